// The totals recomputation: the dialog's boxes and members read into the inputs of the totals engine's one
// rule (PartesDelTotal), and every amount of the totals tab shown as it returns them. Nothing of a total is
// computed here.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "framework/Configuracion.h"
#include "framework/Formatos.h"
#include "core/Vb.h"
#include "vouchers/totals/PartesTotales.h"
#include "vouchers/totals/clsTotales.h"

namespace {

QString Fmt(Moneda m) { return FmtMoneda(m, DecimalesMoneda::Configurados); }

double Tasa(const QString& texto) { return TasaDeTexto(texto).value_or(0); }

void Poner(const FrmMvVentasTotales& d, const char* campo, const QString& texto) {
    d.Campo(QString::fromLatin1(campo)).Text(texto);
}

}  // namespace

// The class's discount helpers, one rule for both.
Moneda FrmMvVentasTotales::ImportePorcentajeDto(Moneda Importe, double PorcDto) const {
    return clsTotales::ImportePorcentajeDto(Importe, PorcDto);
}

Moneda FrmMvVentasTotales::ImporteMenosPorcDto(Moneda Importe, double PorcDto) const {
    return clsTotales::ImporteMenosPorcDto(Importe, PorcDto);
}

void FrmMvVentasTotales::CalcularTotales(bool CalcularIVA, bool ReCalcularNeto) {
    mUsaMultiplesDescuentosCompras =
        CfgEsSi(QStringLiteral("UsaMultiplesDescuentosCompras"));
    const EntradasTotales e = Entradas(CalcularIVA, ReCalcularNeto);
    Mostrar(e, PartesDelTotal(mRegistro, e));
}

// What the boxes and the dialog's state give the one rule: the percentages as they show, the bases as
// received or typed, the rates, the advance, the total typed by hand, and which VAT amounts follow their
// rule (the others stay as they are: typed on a purchase, or not touched by the edit).
EntradasTotales FrmMvVentasTotales::Entradas(bool CalcularIVA, bool ReCalcularNeto) {
    RegistroTotales& r = mRegistro;
    // The percentages are taken as their boxes show them, so the accept hands back what was applied.
    for (double* p : {&r.pDescuento, &r.pDescuento1, &r.pDescuento2, &r.pDescuento3}) *p = PorcentajeTomado(*p);
    EntradasTotales e;
    e.descuento = r.pDescuento;
    e.descuentoClase = {r.pDescuento1, r.pDescuento2, r.pDescuento3};
    e.anticipo = r.pImporteFCAnticipo;
    e.totalTecleado = r.pTotalManual ? mTotalTecleado : std::nullopt;
    e.encadenados = r.pEsProveedores && mUsaMultiplesDescuentosCompras;
    e.porcEncadenados = {r.PorcMDescuento1, r.PorcMDescuento2, r.PorcMDescuento3, r.PorcMDescuento4,
                         r.PorcMDescuento5};
    e.parcial = mBaseParcial;
    e.subtotalClase = {mSubServicios, mSubArticulos, mSubOtrosConceptos};
    // A sale's nets start from those received (an accept that leaves the dialog open has copied the
    // discounted boxes into the members); a purchase's from those typed, or received for the chain.
    e.desdeRecibidos = !r.pEsProveedores;
    const bool recibidos = !r.pEsProveedores || e.encadenados;
    e.netoGravado = recibidos ? mBaseNetoGravado : r.pNetoGravado;
    e.netoNoGravado = recibidos ? mBaseNetoNoGravado : r.pNetoNoGravado;
    e.netoTasa = {r.pNetoGravado1, e.encadenados ? mBaseNetoGravado2 : r.pNetoGravado2,
                  e.encadenados ? mBaseNetoGravado3 : r.pNetoGravado3};
    // On a sale the nets always show the discounts and the advance, whichever box asked; a total typed by
    // hand is then shared among them.
    e.descontarNetos = !r.pEsProveedores || (ReCalcularNeto && !r.pTotalManual);
    e.tasas = {Tasa(r.pAlicIVA), Tasa(r.pAlicIVA2), Tasa(r.pAlicIVA3)};
    e.tasaRecargo = Tasa(r.pAlicIVARec);
    e.recargoDeLasLineas = !mRecargoTecleado;
    e.ivaPorClase = r.pTieneTasaIVADiferencial;
    e.esVenta = !r.pEsProveedores;

    // Which VAT amounts follow their rule: the recompute flags the edits set, and those the discounts,
    // the advance and the typed total set here; behind the gate a purchase's typed amounts stay.
    const auto todas = [this] { mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = true; };
    if (e.encadenados) {
        mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = true;
        double suma = 0;
        for (double p : e.porcEncadenados) suma += p;
        if (suma > 0)
            todas();
    }
    if (r.pDescuento1 != 0 || r.pDescuento2 != 0 || r.pDescuento3 != 0 || r.pTotalManual || r.pDescuento != 0 ||
        r.pImporteFCAnticipo > Moneda())
        todas();
    const bool puerta = CalcularIVA || (!r.pTieneTasaIVADiferencial && !r.pEsProveedores);
    e.recalcularIva = {puerta && mRecalcularIVA, puerta && mRecalcularIVA2, puerta && mRecalcularIVA3};
    e.recalcularRecargo = puerta && mRecalcularIVARec;
    return e;
}

// Every amount of the totals tab as the rule returned it, and the members that hold them.
void FrmMvVentasTotales::Mostrar(const EntradasTotales& e, const PartesTotales& p) {
    RegistroTotales& r = mRegistro;
    if (e.encadenados) {
        const double porc[5] = {r.PorcMDescuento1, r.PorcMDescuento2, r.PorcMDescuento3, r.PorcMDescuento4,
                                r.PorcMDescuento5};
        Moneda* importes[5] = {&r.ImpMDescuento1, &r.ImpMDescuento2, &r.ImpMDescuento3, &r.ImpMDescuento4,
                               &r.ImpMDescuento5};
        Moneda descontado;
        for (size_t i = 0; i < 5; ++i) {
            Campo(QStringLiteral("PorcMDescuento%1").arg(i + 1)).Text(vb::CStr(porc[i]));
            *importes[i] = p.descuentoEncadenado[i];
            descontado += p.descuentoEncadenado[i];
            Campo(QStringLiteral("ImpMDescuento%1").arg(i + 1)).Text(p.subtotalEncadenado[i].ToString());
        }
        lblTotalDescontado->Caption(descontado.ToString());
        r.pNetoGravado = p.netoGravadoCadena;
        r.pNetoNoGravado = p.netoNoGravadoCadena;
        r.pNetoGravado2 = mBaseNetoGravado2;
        r.pNetoGravado3 = mBaseNetoGravado3;
    }
    r.pParcial = p.parcial;
    r.pImporteDescuento1 = p.descuentoClase[0];
    r.pImporteDescuento2 = p.descuentoClase[1];
    r.pImporteDescuento3 = p.descuentoClase[2];
    r.pImporteDescuento = p.descuento;
    Poner(*this, "Parcial", Fmt(p.parcial));
    Poner(*this, "PorcentDescuento", TextoDePorcentaje(r.pDescuento));
    Poner(*this, "ImpDescuento", Fmt(p.descuento));
    Poner(*this, "PorcentDescuento1", TextoDePorcentaje(r.pDescuento1));
    Poner(*this, "PorcentDescuento2", TextoDePorcentaje(r.pDescuento2));
    Poner(*this, "PorcentDescuento3", TextoDePorcentaje(r.pDescuento3));
    Poner(*this, "ImpDescuento1", Fmt(p.descuentoClase[0]));
    Poner(*this, "ImpDescuento2", Fmt(p.descuentoClase[1]));
    Poner(*this, "ImpDescuento3", Fmt(p.descuentoClase[2]));
    Poner(*this, "SubTOTAL", Fmt(p.subtotal));
    mNetoGravadoMostrado = Fmt(p.netoGravado);
    mNetoNoGravadoMostrado = Fmt(p.netoNoGravado);
    Poner(*this, "NetoGravado", mNetoGravadoMostrado);
    Poner(*this, "NetoNoGravado", mNetoNoGravadoMostrado);

    // The VAT amounts; the plain text of each one the rule gave is what a later edit tells a change by.
    Moneda* ivas[3] = {&r.pImporteIVA, &r.pImporteIVA2, &r.pImporteIVA3};
    QString* anteriores[3] = {&mAntImporteIVA, &mAntImpIVA2, &mAntImpIVA3};
    for (size_t s = 0; s < 3; ++s) {
        *ivas[s] = p.iva[s];
        if (e.recalcularIva[s])
            *anteriores[s] = p.iva[s].ToString();
    }
    r.pImporteIVARec = p.recargo;
    if (e.recalcularRecargo)
        mAntImpIVARec = p.recargo.ToString();
    Poner(*this, "AlicIva", TextoDeTasa(e.tasas[0]));
    Poner(*this, "ImporteIVA", Fmt(p.iva[0]));
    Poner(*this, "AlicIVARec", r.pAlicIVARec);
    Poner(*this, "ImpIVARec", Fmt(p.recargo));
    Poner(*this, "AlicIVA2", r.pAlicIVA2);
    Poner(*this, "ImpIVA2", Fmt(p.iva[1]));
    Poner(*this, "AlicIVA3", r.pAlicIVA3);
    Poner(*this, "ImpIVA3", Fmt(p.iva[2]));

    r.pPercepcionIVA = p.percepcionIva;
    r.pPercepcionIBrutos = p.percepcionIb;
    const std::pair<const char*, Moneda> otros[] = {
        {"PercepIVA", p.percepcionIva},       {"PercepIb", p.percepcionIb},         {"ImpuestoInt", p.internos},
        {"ITC", p.itc},                       {"SubServicios", r.pServiciosSinIVA}, {"SubArticulos", r.pRepuestosSinIVA},
        {"SubOtrosConceptos", r.pOtrosSinIVA}};
    for (const auto& [campo, importe] : otros)
        Poner(*this, campo, Fmt(importe));

    r.pTotal = p.total;
    Poner(*this, "TOTAL", Fmt(p.total));
    TxtTot_Debitos->Text(Fmt(p.total));
    mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = false;
    // A cash row proposed and not typed into is the open balance: it follows the new total.
    SeguirSaldo();

    if (r.pImporteFCAnticipo > Moneda()) {
        Label& aviso = lblTotales(2);
        aviso.ForeColor(vb::vbYellow);
        aviso.FontSize(9);
        aviso.FontItalic(false);
        aviso.Caption(QStringLiteral("(Incluye Anticipo: ") + Fmt(r.pImporteFCAnticipo) + QStringLiteral(")  SUBTOTAL: "));
    }
}
