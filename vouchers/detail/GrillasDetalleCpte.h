#pragma once
// Column numbers of the four voucher detail grids (the layout InicializaGrids gives them). Most columns
// are hidden and carry per-line data that the loading, the grid helpers, the lots prompts, the stock
// posting, the unit conversion and the totals read and write by number: every one of them uses these
// names, never a bare number. Row 0 is the header row; lines are rows 1 to Rows - 1.
//
// A name that ends in a header text (AuxNroLote ...) is that column's header; the others are named after
// what the column holds.

// Task (service) lines: `GrillaTareas`, the window's MSFlexGrid1.
namespace GrillaTareas {
enum Columna : int {
    Codigo = 0,              // "Código": task code (IdTarea)
    Descripcion = 1,         // "Descripción"
    Cantidad = 2,            // "Cantidad": hours
    Importe = 3,             // "Importe": price per hour
    Total = 4,               // "Total": line total
    AuxEsExento = 5,         // VAT-exempt flag
    ImporteSinIVA = 6,       // price per hour without VAT
    AuxObservAdic = 7,       // additional description
    AuxFechaInicio = 8,      // estimated start
    AuxFechaFin = 9,         // estimated end
    AuxIdTecnico = 10,       // technician
    CodigoOriginal = 11,     // task code as loaded
    AuxFechaREALInicio = 12,
    AuxFechaREALFin = 13,
    AuxCuentaContable = 14,  // accounting account
    Prioridad = 15,
    Usuario = 16,
    AuxFhPresentacion = 17,
    AuxFhEmision = 18,
    AuxNroExp = 19,          // file number
    AuxFhEntrega = 20,       // delivery date
    Libre21 = 21,            // not written by the layout
    Libre22 = 22,
    AuxTasaIVA = 23,         // VAT rate
};
constexpr int kColumnas = 24;
}  // namespace GrillaTareas

// Article lines: `GrillaArticulos`, the window's MSFlexGrid2 (also the differences grid "MSFlexGridDif").
namespace GrillaArticulos {
enum Columna : int {
    Articulo = 0,                    // article code (IdArticulo); a line counts when it is set and Cantidad is not 0
    Descripcion = 1,                 // "Descripción"
    Lista = 2,                       // "Lista": price list of the line
    Espesor = 3,                     // thickness (lumber sales)
    Ancho = 4,                       // width (lumber sales)
    Unidad = 5,                      // "UD": unit of the line (IdUnidad)
    Deposito = 6,                    // "Dep.": deposit of the line; empty means the voucher's deposit
    Cantidad = 7,                    // "Cant.": quantity, may be negative
    AuxCoeficiente = 8,              // factor from the line's unit to the base unit; "Largo" in lumber sales
    UDEquiv = 9,                     // "UDEquiv": equivalent unit
    CantEquiv = 10,                  // "Cant. Equiv": quantity in the equivalent unit
    PorcDto = 11,                    // "% Dto.": line discount
    UdPrecio = 12,                   // "UD": unit of the price (Ud_Pr)
    ImporteUd = 13,                  // price per unit of the price (Importe_Ud)
    Importe = 14,                    // "Importe": unit price
    Total = 15,                      // "Total": line total
    AuxEsExento = 16,                // -1: exempt
    AuxPrecioSinIVA = 17,            // unit price without VAT
    TotalVisible = 18,               // "TOTAL": the visible line total
    AuxPideSerie = 19,               // switch: the line takes serials
    AuxPidelote = 20,                // switch: the line takes lots
    AuxNroLote = 21,                 // lot list ("Nro. Lote" where shown)
    AuxNroSerie = 22,                // serial list, or the quantities parallel to AuxNroLote ("Nro. Serie")
    AuxRestoPorAplicar = 23,         // quantity still to apply
    AuxTipoArticulo = 24,
    AuxRubroArticulo = 25,
    AuxListaConIVA = 26,             // the list price includes VAT
    AuxPrecioConIVA = 27,
    AuxCantidadInsumo = 28,          // "-1" on the rows a production order produces
    AuxImporteDescuentoArticulo = 29,
    AuxTipoCoeficiente = 30,
    AuxStockDisponible = 31,
    AuxStockMinimo = 32,
    AuxTasaIVA = 33,                 // VAT rate
    AuxCpteOrigen = 34,              // originating voucher: type in characters 1-4, SucNroLetra from 5
    AuxIdCpteOrigen = 35,            // originating line
    Lote_Origen = 36,                // origin code (IdOrigen of the stock row)
    Lote_Aduana = 37,                // control lot, customs (ControladoPor of the stock row)
    CostoUnitario = 38,              // unit cost
    Libre39 = 39,
    Impuestos = 40,                  // "Impuestos": internal taxes
    UnidadBase = 41,                 // base unit of the article
    Libre42 = 42,
    Libre43 = 43,
    Libre44 = 44,
    TasaIVA2 = 45,                   // second VAT rate
    Auxesperecedero = 46,            // switch: perishable, AuxNroLote holds one lot
    // 47 to 58: purchase conditions of the list price (in 47-49, out 50-58)
    DescripcionTipoArticulo = 59,
    Presentacion = 60,
    AuxPideTalle = 61,               // switch: size line, its items carry their quantities in AuxNroSerie
    CantidadM3 = 62,                 // quantity in the cubic-metre unit
    CantidadBL = 63,                 // quantity in the BL unit
    CantidadKG = 64,                 // quantity in the kilogram unit
    Libre65 = 65,
    Libre66 = 66,
    UnidadCopia = 67,                // copy of Unidad
    Aux_InsumosPorPorcentaje = 68,   // switch: component quantities are percentages of the line quantity
    NumeroCpteFuente = 69,           // voucher number of the source line
    Libre70 = 70,
    Libre71 = 71,
    Libre72 = 72,
    Libre73 = 73,
    CantidadUdBase = 74,             // quantity in the base unit
    CodigoProveedor = 75,            // supplier's article code
    UsaCantidadUdBase = 76,          // switch: CantidadUdBase applies (the article is weighed)
    CodigoBarras = 77,
    Libre78 = 78,
    PrecioListaCompra = 79,          // list price (purchases)
    IdInsert = 80,                   // insertion identifier of the line
    IdRelvanta = 81,                 // survey document of the line
    Libre82 = 82,
    PideMedidas = 83,
    LargoAnt = 84,
    Oferta = 85,                     // offer mark of the line
    MotivoStock = 86,                // stock motive of the line
    ControladoPor = 87,              // control lot of the line
    EnComodato = 88,                 // numeric value 1: goods on loan
    MKBaseFamilia = 89,
    CodError = 90,
    Moneda = 91,
    Cotizacion = 92,
    ITC = 93,                        // "ITC": fuel transfer tax
    AuxPideEquivalencia = 94,
    AuxSecuenciaOrigen = 95,
    AuxCodigoPercepcion = 96,
};
constexpr int kColumnas = 97;
// The purchase conditions of the current row that the list price reads and writes.
constexpr int kCondicionCompraPrimera = 47;
constexpr int kCondicionCompraUltima = 58;
}  // namespace GrillaArticulos

// Other-concept lines: `GrillaOtrosConceptos`, the window's MSFlexGrid3.
namespace GrillaOtrosConceptos {
enum Columna : int {
    Detalle = 0,        // "Detalle": concept (OCDescripcion)
    ImporteSinIva = 1,  // "Importe S/Iva"
    Importe = 2,        // "Importe"
    Cuenta = 3,         // "Cuenta": account
    Libre4 = 4,
    Libre5 = 5,
    TasaIVA = 6,        // VAT rate (read by the totals)
};
constexpr int kColumnas = 7;
}  // namespace GrillaOtrosConceptos

// Control totals: `GrillaTotalizador`, the window's MSFlexGrid4 (4 data rows).
namespace GrillaTotalizador {
enum Columna : int {
    Descripcion = 0,     // "Descripcion"
    CantidadItems = 1,   // "Cantidad ITEM'S"
    Cantidad = 2,        // "Cantidad"
};
constexpr int kColumnas = 3;
constexpr int kFilas = 5;
}  // namespace GrillaTotalizador
