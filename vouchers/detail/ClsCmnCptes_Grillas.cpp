// The detail grids' layout for a voucher type and the binding of their edit boxes.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "framework/Configuracion.h"
#include "framework/ModGlobal.h"
#include "platform/Controles.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <QWidget>

// Returns a measure that holds the window pointer, so the window must outlive every Disposicion
// built from it. Each width it returns comes from AnchoTextoTw for that window, which is why the
// layouts below measure text rather than fix numbers.
MedidaTexto MedidaDeVentana(const QWidget* ventana) {
    return [ventana](const QString& texto) { return AnchoTextoTw(ventana, texto); };
}

namespace {


// First letter of every word in capitals, the rest in small letters.
QString TipoTitulo(const QString& texto) {
    // Lower-cases the whole text first, then capitalises each character that follows whitespace or
    // starts the text. For example, "CÓDIGO de artículo" becomes "Código De Artículo". A leading
    // punctuation mark takes the capital instead, so "(art)" stays "(art)".
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c.isSpace()) {
            inicio = true;
        } else if (inicio) {
            c = c.toUpper();
            inicio = false;
        }
    }
    return r;
}

// Widths, headers and alignment of one grid, measured with the window's measure.
class Disposicion {
public:
    // Holds the grid and the measure by reference and owns neither, so both must outlive it; each
    // Disponer function keeps it local for that reason.
    Disposicion(FlexGrid& g, const MedidaTexto& medida) : g_(g), medida_(medida) {}
    // Widths are given in letters and turned into the width of that many 'X' characters, so a
    // column scales with the window's font. W(7) is the width of "XXXXXXX".
    int W(int letras) const { return medida_(QString(letras, QLatin1Char('X'))); }
    int W(const QString& texto) const { return medida_(texto); }
    int Ancho(int c) const { return g_.ColWidth(c); }
    void Ancho(int c, int twips) { g_.ColWidth(c, twips); }
    // Adds to the column's current width; a negative amount takes width away, which is how the
    // layouts move space from one column to another.
    void Sumar(int c, int twips) { g_.ColWidth(c, g_.ColWidth(c) + twips); }
    void Encabezado(int c, const QString& texto) { g_.TextArray(c, texto); }
    void Columna(int c, int twips, const QString& texto) {
        Ancho(c, twips);
        Encabezado(c, texto);
    }
    // Hides a column by giving it width 0. The header may still be set, and it stays empty when
    // none is given.
    void Oculta(int c, const QString& texto = QString()) { Columna(c, 0, texto); }
    void Izquierda(int c) { g_.ColAlignment(c, vb::flexAlignLeftCenter); }
    // Clear comes before the row and column counts so that a grid laid out again for another
    // voucher type starts empty.
    void Iniciar(int filas, int columnas) {
        g_.Clear();
        g_.Rows(filas);
        g_.Cols(columnas);
    }

private:
    FlexGrid& g_;
    const MedidaTexto& medida_;
};

// The three switches compare the same system text with different words, so at most one of stock,
// ventas and compras holds. An empty system makes all three false.
struct Conmutadores {
    QString sistema;
    bool importesOcultos = false;
    bool deposito = false;
    bool stock() const { return vb::IgualTexto(sistema, QStringLiteral("STOCK")); }
    bool ventas() const { return vb::IgualTexto(sistema, QStringLiteral("VENTAS")); }
    bool compras() const { return vb::IgualTexto(sistema, QStringLiteral("Compras")); }
};

void DisponerTareas(FlexGrid& grilla, const MedidaTexto& medida, const Conmutadores& s, const QString& tc) {
    namespace T = GrillaTareas;
    Disposicion d(grilla, medida);
    // Two rows are set: the header row and one empty row to type into.
    d.Iniciar(2, T::kColumnas);
    d.Columna(T::Codigo, d.W(7), QStringLiteral("Código"));
    d.Columna(T::Descripcion, d.W(37), QStringLiteral("Descripción"));
    d.Izquierda(T::Descripcion);
    d.Columna(T::Cantidad, d.W(7), QStringLiteral("Cantidad"));
    d.Columna(T::Importe, d.W(11), QStringLiteral("Importe"));
    d.Columna(T::Total, d.W(11), QStringLiteral("Total"));
    // The widths of the hidden amount columns go to Descripcion, so the grid keeps its overall
    // width. For OT the quantity is hidden as well, and its width also goes to Descripcion.
    if (s.importesOcultos) {
        const int libre = d.Ancho(T::Importe) + d.Ancho(T::Total);
        d.Ancho(T::Importe, 0);
        d.Ancho(T::Total, 0);
        d.Sumar(T::Descripcion, libre);
        if (vb::IgualTexto(vb::Trim(tc), QStringLiteral("OT"))) {
            d.Sumar(T::Descripcion, d.Ancho(T::Cantidad));
            d.Ancho(T::Cantidad, 0);
        }
    }
    const char* ocultas[] = {"AuxEsExento",        "ImporteSinIVA",     "AuxObservAdic",    "AuxFechaInicio",
                             "AuxFechaFin",        "AuxIdTecnico",      "CodigoOriginal",   "AuxFechaREALInicio",
                             "AuxFechaREALFin",    "AuxCuentaContable", "Prioridad",        "Usuario",
                             "AuxFhPresentacion",  "AuxFhEmision",      "AuxNroExp",        "AuxFhEntrega"};
    // Headers go to consecutive column numbers starting at AuxEsExento. The sixteen names must
    // therefore match the grid's column order exactly, or each header lands on the wrong column.
    int c = T::AuxEsExento;
    for (const char* nombre : ocultas) d.Oculta(c++, QString::fromLatin1(nombre));
    d.Oculta(T::AuxTasaIVA, QStringLiteral("AuxTasaIVA"));
    // Columns no layout sizes would otherwise show, headless, at whatever width the design gave them.
    d.Oculta(T::Libre21);
    d.Oculta(T::Libre22);
    grilla.Refresh();
}

void DisponerArticulos(FlexGrid& grilla, const MedidaTexto& medida, const Conmutadores& s, const QString& tc,
                       const QString& titulo) {
    namespace A = GrillaArticulos;
    // The price-list column only applies to sales vouchers. Discount and fuel-tax options are read
    // only when the voucher is not a stock voucher.
    const bool lista = CfgEsSi(QStringLiteral("V_ListaPreciosPorItemArticulos")) && s.ventas();
    const bool equivalencias = CfgEsSi(QStringLiteral("ConfirmaUDEquiv"));
    bool descuento = false, itc = false;
    if (!s.stock()) {
        const bool dtoVentas = CfgEsSi(QStringLiteral("V_DescuentoPorArticulos"));
        const bool dtoCompras = CfgEsSi(QStringLiteral("ComprasDescuentoPorArticulo"));
        itc = CfgEsSi(QStringLiteral("TransporteCombustibles"));
        descuento = (dtoVentas && s.ventas()) || (s.compras() && dtoCompras);
    }
    const bool maderera = s.ventas() && gMaderera;

    Disposicion d(grilla, medida);
    d.Iniciar(2, A::kColumnas);
    d.Columna(A::Articulo, d.W(15), titulo);
    d.Izquierda(A::Articulo);
    d.Columna(A::Descripcion, s.stock() ? d.W(39) : d.W(29), QStringLiteral("Descripción"));
    d.Izquierda(A::Descripcion);
    d.Columna(A::Lista, 0, QStringLiteral("Lista"));
    // Showing the list takes one letter from Articulo and three from Descripcion to give Lista
    // four letters, so the visible total stays about the same.
    if (lista) {
        d.Sumar(A::Articulo, -d.W(1));
        d.Sumar(A::Descripcion, -d.W(3));
        d.Ancho(A::Lista, d.W(4));
    }
    d.Columna(A::Unidad, d.W(4), QStringLiteral("UD"));
    d.Columna(A::Cantidad, d.W(6), QStringLiteral("Cant."));
    // The equivalence columns start at width 0 with no header and get both only when
    // ConfirmaUDEquiv is set.
    d.Ancho(A::UDEquiv, 0);
    d.Ancho(A::CantEquiv, 0);
    if (equivalencias) {
        d.Columna(A::UDEquiv, d.W(7), QStringLiteral("UDEquiv"));
        d.Columna(A::CantEquiv, d.W(9), QStringLiteral("Cant. Equiv"));
    }
    d.Columna(A::Deposito, s.deposito ? d.W(4) : 0, QStringLiteral("Dep."));
    d.Columna(A::Importe, d.W(11), QStringLiteral("Importe"));
    if (!s.stock()) {
        d.Columna(A::PorcDto, 0, QStringLiteral("% Dto."));
        // The discount column takes one letter each from Importe and Articulo and three from
        // Descripcion, and gets five letters itself.
        if (descuento) {
            d.Sumar(A::Importe, -d.W(1));
            d.Sumar(A::Articulo, -d.W(1));
            d.Sumar(A::Descripcion, -d.W(3));
            d.Ancho(A::PorcDto, d.W(5));
        }
    } else {
        d.Oculta(A::PorcDto);
    }
    d.Oculta(A::Total, QStringLiteral("Total"));
    if (!s.stock())
        d.Columna(A::TotalVisible, d.W(10), QStringLiteral("TOTAL"));
    else
        d.Oculta(A::TotalVisible);
    // Total was already hidden, so only Importe's and TotalVisible's widths actually move into
    // Descripcion here.
    if (s.importesOcultos) {
        const int libre = d.Ancho(A::Importe) + d.Ancho(A::Total) + d.Ancho(A::TotalVisible);
        d.Ancho(A::Importe, 0);
        d.Ancho(A::Total, 0);
        d.Ancho(A::TotalVisible, 0);
        d.Sumar(A::Descripcion, libre);
    }
    d.Oculta(A::AuxEsExento, QStringLiteral("AuxEsExento"));
    d.Oculta(A::AuxPrecioSinIVA, QStringLiteral("AuxPrecioSinIVA"));
    if (!s.stock()) {
        d.Columna(A::Impuestos, d.W(10), QStringLiteral("Impuestos"));
        d.Columna(A::ITC, itc ? d.W(10) : 0, QStringLiteral("ITC"));
    } else {
        d.Oculta(A::Impuestos);
        // No stock voucher carries the fuel tax; hidden rather than shown headless at the design's width.
        d.Oculta(A::ITC);
    }
    d.Oculta(A::AuxPideSerie, QStringLiteral("AuxPideSerie"));
    d.Oculta(A::AuxPidelote, QStringLiteral("AuxPidelote"));
    // Only DVPE shows serial and lot columns, each as wide as its longer header text, "Nro. de
    // Serie" or "Nro. de Lote".
    if (vb::IgualTexto(tc, QStringLiteral("DVPE"))) {
        d.Columna(A::AuxNroSerie, d.W(QStringLiteral("Nro. de Serie")), QStringLiteral("Nro. Serie"));
        d.Columna(A::AuxNroLote, d.W(QStringLiteral("Nro. de Lote")), QStringLiteral("Nro. Lote"));
    } else {
        d.Oculta(A::AuxNroSerie, QStringLiteral("AuxNroSerie"));
        d.Oculta(A::AuxNroLote, QStringLiteral("AuxNroLote"));
    }
    d.Oculta(A::AuxRestoPorAplicar, QStringLiteral("AuxRestoPorAplicar"));
    if (s.stock()) {
        // On stock vouchers Descripcion takes Importe's width less 480 twips. With Importe at 1320
        // twips, Descripcion gains 840 and Importe drops to 0. Unit and quantity then widen by
        // four and seven letters.
        d.Sumar(A::Descripcion, d.Ancho(A::Importe) - 480);
        d.Ancho(A::Importe, 0);
        d.Sumar(A::Descripcion, d.Ancho(A::Total));
        d.Ancho(A::Total, 0);
        d.Sumar(A::Unidad, d.W(4));
        d.Sumar(A::Cantidad, d.W(7));
    }
    const char* auxiliares[] = {"AuxTipoArticulo",    "AuxRubroArticulo",  "AuxListaConIVA",
                                "AuxPrecioConIVA",    "AuxCantidadInsumo", "AuxImporteDescuentoArticulo",
                                "AuxTipoCoeficiente", "AuxStockDisponible", "AuxStockMinimo",
                                "AuxTasaIVA",         "AuxCpteOrigen",     "AuxIdCpteOrigen",
                                "Lote_Origen",        "Lote_Aduana"};
    // As in the tasks grid, the fourteen names are laid on consecutive columns from
    // AuxTipoArticulo, so their order must follow the grid's.
    int c = A::AuxTipoArticulo;
    for (const char* nombre : auxiliares) d.Oculta(c++, QString::fromLatin1(nombre));
    d.Oculta(A::AuxCoeficiente, QStringLiteral("AuxCoeficiente"));
    d.Oculta(A::AuxCodigoPercepcion, QStringLiteral("AuxCodigoPercepcion"));
    d.Oculta(A::CostoUnitario);
    d.Oculta(A::Libre39);
    // Every column from UnidadBase to Libre82 inclusive is hidden with no header.
    for (int col = A::UnidadBase; col <= A::Libre82; ++col) d.Oculta(col);
    d.Oculta(A::MotivoStock);
    d.Oculta(A::ControladoPor);
    d.Oculta(A::AuxPideEquivalencia);
    // The timber layout shows Largo in the AuxCoeficiente column that was hidden a few lines
    // above. That hiding has to come first, or it would hide Largo again. The per-unit amount then
    // replaces Importe, which goes to width 0.
    if (maderera) {
        d.Columna(A::Espesor, d.W(7), QStringLiteral("Espesor"));
        d.Columna(A::Ancho, d.W(7), QStringLiteral("Ancho"));
        d.Columna(A::AuxCoeficiente, d.W(7), QStringLiteral("Largo"));
        d.Columna(A::UdPrecio, d.W(4), QStringLiteral("UD"));
        d.Columna(A::ImporteUd, d.W(9), QStringLiteral("Importe"));
        d.Ancho(A::Importe, 0);
    } else {
        d.Ancho(A::Espesor, 0);
        d.Ancho(A::Ancho, 0);
        d.Ancho(A::UdPrecio, 0);
        d.Ancho(A::ImporteUd, 0);
    }
    d.Oculta(A::PideMedidas, QStringLiteral("PideMedidas"));
    d.Oculta(A::LargoAnt, QStringLiteral("LargoAnt"));
    d.Oculta(A::Oferta);
    d.Oculta(A::EnComodato, QStringLiteral("EnComodato"));
    d.Oculta(A::MKBaseFamilia, QStringLiteral("MKBaseFamilia"));
    d.Oculta(A::CodError, QStringLiteral("CodError"));
    d.Oculta(A::Moneda, QStringLiteral("Moneda"));
    d.Oculta(A::Cotizacion, QStringLiteral("Cotizacion"));
    d.Oculta(A::AuxSecuenciaOrigen, QStringLiteral("AuxSecuenciaOrigen"));
    grilla.Refresh();
}

void DisponerOtrosConceptos(FlexGrid& grilla, const MedidaTexto& medida, const Conmutadores& s) {
    namespace O = GrillaOtrosConceptos;
    Disposicion d(grilla, medida);
    // As with the other detail grids, two rows are set: the header and one row for input.
    d.Iniciar(2, O::kColumnas);
    d.Columna(O::Detalle, d.W(49), QStringLiteral("Detalle"));
    d.Izquierda(O::Detalle);
    d.Columna(O::ImporteSinIva, d.W(11), QStringLiteral("Importe S/Iva"));
    d.Columna(O::Importe, d.W(11), QStringLiteral("Importe"));
    // Cuenta gets a header but width 0, so it holds data without showing.
    d.Columna(O::Cuenta, 0, QStringLiteral("Cuenta"));
    // With amounts hidden, both amount widths go to Detalle, keeping the grid's overall width.
    if (s.importesOcultos) {
        const int libre = d.Ancho(O::ImporteSinIva) + d.Ancho(O::Importe);
        d.Ancho(O::ImporteSinIva, 0);
        d.Ancho(O::Importe, 0);
        d.Sumar(O::Detalle, libre);
    }
    d.Oculta(O::Libre5);
    d.Oculta(O::Libre4);
    d.Oculta(O::TasaIVA);   // data for the totals, never a visible column
}

void DisponerTotalizador(FlexGrid& grilla, const MedidaTexto& medida) {
    namespace Z = GrillaTotalizador;
    Disposicion d(grilla, medida);
    // Unlike the detail grids, the totals grid takes its row count from GrillaTotalizador.
    d.Iniciar(Z::kFilas, Z::kColumnas);
    d.Columna(Z::Descripcion, d.W(50), QStringLiteral("Descripcion"));
    d.Izquierda(Z::Descripcion);
    d.Columna(Z::CantidadItems, d.W(15), QStringLiteral("Cantidad ITEM'S"));
    d.Columna(Z::Cantidad, d.W(10), QStringLiteral("Cantidad"));
}

}  // namespace

void ClsCmnCptes::InicializaGrids(FlexGrid* MSFlexGrid1, FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3,
                                  TextBox* TxtEdit, TextBox* txtEdit2, TextBox* txtEdit3, const MedidaTexto& Obj,
                                  const QString& tc, FlexGrid* MSFlexGrid4) {
    Conmutadores s;
    {
        Recordset rs;
        // The voucher type is normalised before the lookup, and only the first row's SISTEMA is
        // read.
        gDatos().ObtenerRecordset(QStringLiteral("SELECT SISTEMA FROM V_TA_CPTE with(nolock) WHERE CODIGO = ?"),
                                  {NormalizarTipoCpte(tc)}, rs);
        // A type missing from the table has no system: none of the system's columns shows.
        if (rs.HayFila()) s.sistema = vb::Trim(rs.Texto(0));
    }
    // Whether a depot column shows comes from configuration. OT and PR never show it, OP always
    // hides amounts, and OT hides amounts only when NoMostrarImportesEnOT is set.
    const bool pideDeposito = CfgEsSi(QStringLiteral("PideDepositoEnCptes"));
    s.deposito = pideDeposito;
    if (vb::IgualTexto(tc, QStringLiteral("OP"))) {
        s.importesOcultos = true;
    } else if (vb::IgualTexto(tc, QStringLiteral("OT"))) {
        s.importesOcultos = CfgEsSi(QStringLiteral("NoMostrarImportesEnOT"));
        s.deposito = false;
    } else if (vb::IgualTexto(tc, QStringLiteral("PR"))) {
        s.deposito = false;
    }

    // Each grid is optional; a null grid is skipped along with its edit box. The first two edit
    // boxes are hidden after their grid is laid out, while the third box is only emptied.
    if (MSFlexGrid1) {
        DisponerTareas(*MSFlexGrid1, Obj, s, tc);
        if (TxtEdit) TxtEdit->Visible(false);
    }

    // The article column's header comes from configuration, falls back to "Código" when blank, and
    // is title-cased. For example, "ARTICULOS" becomes "Articulos".
    QString titulo = Cfg(QStringLiteral("NombreArticulos"));
    if (vb::Trim(titulo).isEmpty()) titulo = QStringLiteral("Código");
    titulo = TipoTitulo(titulo);

    if (MSFlexGrid2) {
        DisponerArticulos(*MSFlexGrid2, Obj, s, tc, titulo);
        if (txtEdit2) txtEdit2->Visible(false);
    }
    if (MSFlexGrid3) {
        if (txtEdit3) txtEdit3->Text(QString());
        DisponerOtrosConceptos(*MSFlexGrid3, Obj, s);
    }
    if (MSFlexGrid4) DisponerTotalizador(*MSFlexGrid4, Obj);
}

// ---------------------------------------------------------------------------------------------
// Edit boxes
// ---------------------------------------------------------------------------------------------

namespace {

// Binds a grid column to a field. The tabla text ends up in the box's Tag, and largo becomes its
// MaxLength. An empty tabla with largo 0 leaves the Tag empty and MaxLength at the reset value of
// 0.
struct Enlace {
    int columna;
    const char* campo;
    const char* tabla;
    int largo;
};

constexpr Enlace kEnlacesTareas[] = {
    {GrillaTareas::Codigo, "IdTarea", "v_ta_tareas", 4},
    {GrillaTareas::Descripcion, "Descripcion", "", 0},
    {GrillaTareas::Cantidad, "HorasEstimadas", "", 0},
    {GrillaTareas::Importe, "ValorHora", "", 0},
    {GrillaTareas::Total, "Total", "", 0},
};

constexpr Enlace kEnlacesArticulos[] = {
    {GrillaArticulos::Articulo, "IdArticulo", "v_ma_articulos", 35},
    {GrillaArticulos::Descripcion, "Descripcion", "", 50},
    {GrillaArticulos::Lista, "IdListaPrecioArticulo", "V_MA_PRECIOS", 4},
    {GrillaArticulos::Espesor, "Espesor", "", 0},
    {GrillaArticulos::Ancho, "Ancho", "", 0},
    {GrillaArticulos::Unidad, "IdUnidad", "V_TA_UNIDAD", 4},
    {GrillaArticulos::Deposito, "IdDepositoArt", "V_TA_DEPOSITO", 4},
    {GrillaArticulos::Cantidad, "Cantidad", "", 0},
    {GrillaArticulos::AuxCoeficiente, "Largo", "", 0},
    {GrillaArticulos::UDEquiv, "IdUnidadEquiv", "V_TA_UNIDAD", 4},
    {GrillaArticulos::CantEquiv, "CantidadEquiv", "", 0},
    {GrillaArticulos::PorcDto, "PorcDtoArticulo", "", 0},
    {GrillaArticulos::UdPrecio, "Ud_Pr", "V_TA_UNIDAD", 4},
    {GrillaArticulos::ImporteUd, "Importe_Ud", "", 0},
    {GrillaArticulos::Importe, "ArtImporte", "", 0},
    {GrillaArticulos::Total, "Total", "", 0},
    {GrillaArticulos::Impuestos, "Impuestos", "", 0},
    {GrillaArticulos::ITC, "ITC", "", 0},
};

constexpr Enlace kEnlacesOtrosConceptos[] = {
    {GrillaOtrosConceptos::Detalle, "OCDescripcion", "MA_CUENTAS/SOLOIMPUTABLES", 200},
    {GrillaOtrosConceptos::ImporteSinIva, "OCImporteSinIva", "", 0},
    {GrillaOtrosConceptos::Importe, "OCImporte", "", 0},
};

// Scans the whole table and returns the first entry for the column, or nullptr when the column has
// no binding.
template <size_t N>
const Enlace* Buscar(const Enlace (&tabla)[N], int columna) {
    for (const Enlace& e : tabla)
        if (e.columna == columna) return &e;
    return nullptr;
}

}  // namespace

void ClsCmnCptes::TextPropiedades(TextBox& Texto, int Columna) {
    // Reset first: a box never keeps the binding of the column it served before.
    Texto.DataField(QString());
    // Each reset happens before the lookup, so a box moved to an unbound column ends with no
    // field, no tag and MaxLength 0.
    Texto.MaxLength(0);
    Texto.Tag(QString());
    const QString nombre = vb::Trim(Texto.Name());
    // Box names are compared after trimming. The three auxiliary boxes share the articles'
    // bindings.
    auto es = [&](const char* n) { return vb::IgualTexto(nombre, QString::fromLatin1(n)); };
    const Enlace* e = nullptr;
    if (es("TxtEdit"))
        e = Buscar(kEnlacesTareas, Columna);
    else if (es("TxtEdit2") || es("TXTAUX1") || es("TXTAUX2") || es("TXTAUX3"))
        e = Buscar(kEnlacesArticulos, Columna);
    else if (es("TxtEdit3"))
        e = Buscar(kEnlacesOtrosConceptos, Columna);
    // An unknown box name or an unbound column keeps the cleared state. For example, TxtEdit2 on
    // the Lista column gets field IdListaPrecioArticulo, Tag V_MA_PRECIOS and MaxLength 4.
    if (!e) return;
    Texto.DataField(QString::fromLatin1(e->campo));
    Texto.Tag(QString::fromLatin1(e->tabla));
    Texto.MaxLength(e->largo);
}
