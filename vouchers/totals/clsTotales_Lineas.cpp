// The line totals of the totals class: what one line of the services, articles or other-concepts grid
// shows and charges (ImportesLinea.h: one rule, which the voucher totals take too), and the cells of one row
// written from it.
#include "vouchers/totals/clsTotales.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "core/Vb.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/totals/ImportesLinea.h"
#include "vouchers/totals/PartesTotales.h"
#include "vouchers/totals/ServicioTotales.h"

#include <optional>

namespace {

namespace T = GrillaTareas;
namespace A = GrillaArticulos;
namespace O = GrillaOtrosConceptos;

constexpr long kSinRegistro = 3021;

}  // namespace

// ---- what one line shows and charges ----

double clsTotales::TasaDeLinea(double tasa) const {
    if (mEmpresaSinIva)
        return 0;
    return tasa != 0 ? tasa : gAlicIVA;
}

ImportesDeLinea clsTotales::ImportesArticulo(const EntradaArticulo& e, bool letraB, bool todasExentas,
                                             std::optional<Moneda> precioMostrado) const {
    ImportesDeLinea l;
    l.exenta = e.exenta || todasExentas;
    l.tasa = TasaDeLinea(e.tasa);
    l.conIva = letraB && !l.exenta;
    // The price the line shows: a list's price with VAT as the list gives it (never one a discount changed,
    // which pricing the line again would discount twice), else the price without VAT with its VAT. A company
    // that charges no VAT has none to take out of a list's price: the list's price is its price on any letter.
    const bool deLista = e.listaConIva && !e.conIvaLista.EsCero() && (l.conIva || (mEmpresaSinIva && !l.exenta));
    if (precioMostrado)
        l.precio = *precioMostrado;
    else if (deLista)
        l.precio = e.conIvaLista;
    else if (!l.conIva)
        l.precio = e.sinIva;
    else
        l.precio = ImporteConIva(e.sinIva, l.tasa);
    l.bruto = ImporteDeLinea(l.precio, e.cantidad);
    l.importe = ImporteDeLinea(l.precio, e.cantidad, e.porcDto);
    l.descuento = l.bruto - l.importe;
    l.itc = ImporteDeLinea(e.itc, e.cantidad);
    if (mPreciosFinales) {
        // The price a final-price line shows holds its internal taxes and ITC per unit: its total is that price
        // times the quantity less the discount of its own price, rounded once, and the internal taxes take
        // what the rounding of the others leaves.
        l.total = ImporteDeLinea(l.precio, e.cantidad, e.porcDto, 1, e.impuesto + e.itc);
        l.internos = l.total - l.importe - l.itc;
    } else {
        l.internos = ImporteDeLinea(e.impuesto, e.cantidad);
        l.total = l.importe + l.internos + l.itc;
    }
    return l;
}

ImportesDeLinea clsTotales::ImportesServicio(Moneda precioHora, Moneda minutos, bool exenta, double tasa, bool letraB,
                                             std::optional<Moneda> precioMostrado) const {
    ImportesDeLinea l;
    l.exenta = exenta;
    l.tasa = TasaDeLinea(tasa);
    l.conIva = letraB && !exenta;
    l.precio = precioMostrado ? *precioMostrado : l.conIva ? ImporteConIva(precioHora, l.tasa) : precioHora;
    // The minutes as they are, never rounded: a line of no time charges nothing.
    l.bruto = l.importe = l.total = ImporteDeLinea(l.precio, minutos, 0, 60);
    return l;
}

ImportesDeLinea clsTotales::ImportesOtro(Moneda importe, double tasa, bool exenta, bool letraB) const {
    ImportesDeLinea l;
    l.exenta = exenta;
    l.tasa = TasaDeLinea(tasa);
    l.conIva = letraB && !exenta;
    // The concept's amount is a line's amount: as shown; with its VAT, the amount as shown with it.
    l.precio = ImporteMostrado(importe);
    l.bruto = l.importe = l.total = l.conIva ? ImporteMostrado(ImporteConIva(l.precio, l.tasa)) : l.precio;
    return l;
}

// ---- line totals ----

void clsTotales::TotalizaLineaTareas(FlexGrid& MSFlexGrid1, long Linea, const QString& Letra, const QString& IdTarea,
                                     bool TotalFinal, bool EsExentoDeIvaServicios) {
    const ServicioError servicio = totales::Servicio(QStringLiteral("TotalizaLineaTareas"));
    Utilidades& u = gUtil();
    FlexGrid& g = MSFlexGrid1;
    const int f = static_cast<int>(Linea);
    double r = 0;
    if (!EjecutarPasos({{[&] { r = u.TextoADoble(g.TextMatrix(f, T::AuxTasaIVA)); }}}, servicio))
        return;
    if (!TotalFinal) {
        // The price per hour the line shows, with its VAT on letter B unless the task is exempt.
        const bool sigue = EjecutarPasos({{[&] {
            const Moneda P = u.TextoAImporte(g.TextMatrix(f, T::ImporteSinIVA));
            Recordset rs;
            gDatos().ObtenerRecordset(
                QStringLiteral("SELECT Exento FROM V_TA_TAREAS WITH (NOLOCK) WHERE IDTAREA = ?"),
                {u.AlinearCodigo(vb::Trim(IdTarea), 4)}, rs);
            if (!rs.HayFila())
                throw ErrorVB(kSinRegistro, QStringLiteral("No existe la tarea ") + vb::Trim(IdTarea));
            const bool exenta = rs.Valor(0).toDouble() != 0;
            const ImportesDeLinea l = ImportesServicio(P, Moneda(), exenta || EsExentoDeIvaServicios, r, EsLetraB(Letra));
            g.TextMatrix(f, T::ImporteSinIVA, P.ToString());
            g.TextMatrix(f, T::AuxEsExento, exenta ? QStringLiteral("1") : QStringLiteral("0"));
            g.TextMatrix(f, T::Importe, TextoDePrecio(l.precio));
        }}}, servicio);
        if (!sigue)
            return;
    }
    // The total follows from the price shown (a final total's as it stands) and the minutes, as the voucher
    // takes them: not rounded.
    EjecutarPasos({{[&] {
        const double M = HoraAMinutos(vb::Trim(g.TextMatrix(f, T::Cantidad)), QString(), QString(), true);
        const Moneda total = ImporteDeLinea(u.TextoAImporte(g.TextMatrix(f, T::Importe)), ComoImporte(M), 0, 60);
        g.TextMatrix(f, T::Total, FmtMoneda(total, DecimalesMoneda::Configurados));
    }}}, servicio);
}

void clsTotales::TotalizaLineaArticulos(FlexGrid& MSFlexGrid2, long Linea, QString& Letra, const QString& IdArticulo,
                                        bool TotalFinal, const QVariant& Compras, bool EsExentoDeIvaArticulos,
                                        bool Redondear) {
    (void)IdArticulo;
    (void)Compras;
    const ServicioError servicio = totales::Servicio(QStringLiteral("TotalizarLineaArticulos"));
    Utilidades& u = gUtil();
    FlexGrid& g = MSFlexGrid2;
    const int f = static_cast<int>(Linea);
    // Amounts are what the rule makes them; `Redondear` only writes them with the voucher's decimals.
    const auto texto = [&](Moneda m) { return Redondear ? TextoDePrecio(m) : m.ToString(); };
    EntradaArticulo e;
    std::optional<Moneda> precioMostrado;
    // The row's values are read whatever TotalFinal says: a final total keeps the shown price (a final price's
    // less the internal taxes and ITC it holds), and the totals still follow the quantity and the discount.
    if (!EjecutarPasos({{[&] {
            if (mPreciosFinales && !EsLetraB(Letra))
                Letra = QStringLiteral("B");
            e = LeerEntradaArticulo(LineasDeFlexGrid(g), f);
            if (TotalFinal)
                precioMostrado = u.TextoAImporte(g.TextMatrix(f, A::Importe)) -
                                 (mPreciosFinales ? e.impuesto + e.itc : Moneda());
        }}}, servicio))
        return;
    // Every cell is worked out first and all are written at the step's end: a step that fails half way (an
    // amount past the range) leaves the row as it found it, never a new total beside an old price.
    EjecutarPasos({{[&] {
        const ImportesDeLinea l = ImportesArticulo(e, EsLetraB(Letra), EsExentoDeIvaArticulos, precioMostrado);
        const Moneda precio = l.precio + (mPreciosFinales ? e.impuesto + e.itc : Moneda());
        // The unit price with VAT after the discount, at the line's effective rate: a list's price with VAT
        // stays the list's, the price the line is priced from again.
        const Moneda descuentoUnidad = ImportePorcentajeDto(e.sinIva, e.porcDto);
        const Moneda conIva = e.listaConIva ? e.conIvaLista
                                            : ImporteConIva(e.sinIva - descuentoUnidad, l.exenta ? 0 : l.tasa);
        if (!TotalFinal) {
            g.TextMatrix(f, A::Importe, gMaderera ? precio.ToString() : texto(precio));
            // The price without VAT of a company that charges none is the price it charges, on any letter: the
            // line stored and loaded again charges it.
            if ((!EsLetraB(Letra) || mEmpresaSinIva) && !gMaderera)
                g.TextMatrix(f, A::AuxPrecioSinIVA, texto(mEmpresaSinIva ? l.precio : e.sinIva));
        }
        g.TextMatrix(f, A::AuxImporteDescuentoArticulo, l.descuento.ToString());
        g.TextMatrix(f, A::Total, l.importe.ToString());
        g.TextMatrix(f, A::AuxPrecioConIVA, conIva.ToString());
        g.TextMatrix(f, A::TotalVisible, texto(l.total));
    }}}, servicio);
}

void clsTotales::TotalizaLineaOtrosConceptos(FlexGrid& MSFlexGrid3, long Linea, const QString& Letra, bool TotalFinal,
                                             const QVariant& Compras, bool ExentoIva) {
    (void)Letra;
    (void)Compras;
    if (TotalFinal)
        return;
    Utilidades& u = gUtil();
    FlexGrid& g = MSFlexGrid3;
    const int f = static_cast<int>(Linea);
    EjecutarPasos({{[&] {
        // The amount with its VAT is always shown, whatever the letter; the line's own rate (0: the general one).
        const ImportesDeLinea l = ImportesOtro(u.TextoAImporte(g.TextMatrix(f, O::ImporteSinIva)),
                                               u.TextoADoble(g.TextMatrix(f, O::TasaIVA)), ExentoIva, true);
        g.TextMatrix(f, O::ImporteSinIva, FmtMoneda(l.precio, DecimalesMoneda::Configurados));
        g.TextMatrix(f, O::Importe, FmtMoneda(l.importe, DecimalesMoneda::Configurados));
    }}}, totales::Servicio(QStringLiteral("TotalizaLineaOtrosConceptos")));
}
