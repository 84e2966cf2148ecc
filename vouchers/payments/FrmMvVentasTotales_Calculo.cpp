// The totals recomputation: every amount of the totals tab rewritten from the dialog's members, in one
// fixed order (later steps read what earlier ones wrote; the total adds the amounts as shown).
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Formatos.h"
#include "platform/Vb.h"
#include "vouchers/totals/clsTotales.h"

#include <QFont>

#include <algorithm>

namespace {

QString Fmt(Moneda m) { return FmtMoneda(m, DecimalesMoneda::Configurados); }

// A percentage shown as the discount boxes show it: read as an amount, with the configured decimals.
QString FmtPorcentaje(double p) { return Fmt(Moneda::DesdeDouble(p)); }

// The percentage p of an amount, as an amount (0 for a zero amount or percentage).
Moneda Porcentaje(Moneda importe, double p) {
    if (p == 0 || importe.EsCero())
        return Moneda();
    return clsTotales::PorcentajeDe(importe, p);
}

double Tasa(const QString& texto) { return TasaDeTexto(texto).value_or(0); }

}  // namespace

Moneda FrmMvVentasTotales::ImportePorcentajeDto(Moneda Importe, double PorcDto) const {
    return Porcentaje(Importe, PorcDto);
}

Moneda FrmMvVentasTotales::ImporteMenosPorcDto(Moneda Importe, double PorcDto) const {
    return Importe - Porcentaje(Importe, PorcDto);
}

void FrmMvVentasTotales::CalcularTotales(bool CalcularIVA, bool ReCalcularNeto) {
    RegistroTotales& r = mRegistro;
    Utilidades& u = gUtil();
    const auto poner = [this](const char* campo, const QString& texto) { Campo(QString::fromLatin1(campo)).Text(texto); };
    const auto todas = [this] { mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = true; };

    Moneda anticipo = r.pImporteFCAnticipo;
    mUsaMultiplesDescuentosCompras =
        vb::IgualTexto(vb::Trim(Cfg(QStringLiteral("UsaMultiplesDescuentosCompras"))), QStringLiteral("SI"));

    // The chained purchase discounts, each on the subtotal the ones before it left. The rates' nets go
    // down the same chain (kept here only), so each VAT is on the net shown.
    bool cadena = false;
    Moneda netosCadena[3];
    if (r.pEsProveedores && mUsaMultiplesDescuentosCompras) {
        cadena = true;
        mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = true;
        const double porc[5] = {r.PorcMDescuento1, r.PorcMDescuento2, r.PorcMDescuento3, r.PorcMDescuento4,
                                r.PorcMDescuento5};
        Moneda* importes[5] = {&r.ImpMDescuento1, &r.ImpMDescuento2, &r.ImpMDescuento3, &r.ImpMDescuento4,
                               &r.ImpMDescuento5};
        for (int i = 0; i < 5; ++i)
            Campo(QStringLiteral("PorcMDescuento%1").arg(i + 1)).Text(vb::CStr(porc[i]));
        r.pParcial = mBaseParcial;
        r.pNetoGravado = mBaseNetoGravado;
        r.pNetoGravado2 = mBaseNetoGravado2;
        r.pNetoGravado3 = mBaseNetoGravado3;
        r.pNetoNoGravado = mBaseNetoNoGravado;
        netosCadena[0] = r.pNetoGravado1;
        netosCadena[1] = r.pNetoGravado2;
        netosCadena[2] = r.pNetoGravado3;
        Moneda descontado;
        for (int i = 0; i < 5; ++i) {
            // Each discount rounded to the configured decimals.
            *importes[i] = u.TextoAImporte(Fmt(ImportePorcentajeDto(r.pParcial, porc[i])));
            descontado += *importes[i];
            r.pParcial = mBaseParcial - descontado;
            Campo(QStringLiteral("ImpMDescuento%1").arg(i + 1)).Text(r.pParcial.ToString());
            r.pNetoGravado = ImporteMenosPorcDto(r.pNetoGravado, porc[i]);
            r.pNetoNoGravado = ImporteMenosPorcDto(r.pNetoNoGravado, porc[i]);
            for (Moneda& n : netosCadena) n = ImporteMenosPorcDto(n, porc[i]);
        }
        lblTotalDescontado->Caption(descontado.ToString());
        if (porc[0] + porc[1] + porc[2] + porc[3] + porc[4] > 0)
            todas();
    }

    // The discounts of each kind of line, on the subtotals as received.
    r.pParcial = mBaseParcial;
    r.pImporteDescuento1 = Porcentaje(mSubServicios, r.pDescuento1);
    r.pParcial -= r.pImporteDescuento1;
    r.pImporteDescuento2 = Porcentaje(mSubArticulos, r.pDescuento2);
    r.pParcial -= r.pImporteDescuento2;
    r.pImporteDescuento3 = Porcentaje(mSubOtrosConceptos, r.pDescuento3);
    r.pParcial -= r.pImporteDescuento3;
    if (r.pTieneTasaIVADiferencial)
        r.pImporteIVA = ImporteMenosPorcDto(r.pImporteIvaServicios, r.pDescuento1) +
                        ImporteMenosPorcDto(r.pImporteIvaInsumos, r.pDescuento2) +
                        ImporteMenosPorcDto(r.pImporteIvaOtrosC, r.pDescuento3);
    if (r.pDescuento1 != 0 || r.pDescuento2 != 0 || r.pDescuento3 != 0 || r.pTotalManual)
        todas();

    poner("Parcial", Fmt(r.pParcial));
    poner("PorcentDescuento", FmtPorcentaje(r.pDescuento));
    r.pImporteDescuento = Porcentaje(r.pParcial, r.pDescuento);
    if (r.pDescuento != 0 || r.pImporteFCAnticipo > Moneda())
        todas();
    poner("ImpDescuento", Fmt(r.pImporteDescuento));
    poner("PorcentDescuento1", FmtPorcentaje(r.pDescuento1));
    poner("PorcentDescuento2", FmtPorcentaje(r.pDescuento2));
    poner("PorcentDescuento3", FmtPorcentaje(r.pDescuento3));
    poner("ImpDescuento1", Fmt(r.pImporteDescuento1));
    poner("ImpDescuento2", Fmt(r.pImporteDescuento2));
    poner("ImpDescuento3", Fmt(r.pImporteDescuento3));
    poner("SubTOTAL", Fmt(r.pParcial - r.pImporteDescuento - r.pImporteFCAnticipo));

    // Taxed nets. On a sale from the nets as received: an accept that leaves the dialog open has copied the
    // discounted boxes into the members, and starting from those would take every discount again.
    const bool desdeRecibidos = !r.pEsProveedores && !r.pTotalManual;
    const Moneda gravadoInicial = desdeRecibidos ? mBaseNetoGravado : r.pNetoGravado;
    Moneda gravado = gravadoInicial;
    Moneda neto[3] = {r.pNetoGravado1, r.pNetoGravado2, r.pNetoGravado3};
    if (cadena)
        std::copy(std::begin(netosCadena), std::end(netosCadena), std::begin(neto));
    const double porClase[3] = {r.pDescuento1, r.pDescuento2, r.pDescuento3};
    const std::array<double, 3> tasas = {Tasa(r.pAlicIVA), Tasa(r.pAlicIVA2), Tasa(r.pAlicIVA3)};
    const auto& partes = r.pNetoGravadoPorClaseYTasa;
    bool hayPartes = false;
    for (const auto& clase : partes)
        for (const Moneda& m : clase) hayPartes = hayPartes || !m.EsCero();
    // On a sale the nets are never typed: they always show the discounts and the advance, whichever box
    // asked for the recomputation (left as received, a discount would lower the subtotal but not the
    // taxed net, its VAT or the total).
    if (!r.pTotalManual && (ReCalcularNeto || !r.pEsProveedores)) {
        if (desdeRecibidos && hayPartes) {
            // A sale the totals class handed with each kind's share of each rate: the rates' nets, with
            // the kinds' and the general discount and the advance taken off, make the taxed net shown.
            Moneda enPartes;
            for (const auto& clase : partes)
                for (const Moneda& m : clase) enPartes += m;
            const auto netos = NetosPorTasa(r, tasas, {porClase[0], porClase[1], porClase[2]}, r.pDescuento,
                                            anticipo, &anticipo);
            // What was handed outside the shares (rounding of the hand-over) stays as it came.
            gravado = gravadoInicial - enPartes;
            for (int s = 0; s < 3; ++s) {
                neto[s] = netos[static_cast<size_t>(s)].neto;
                gravado += neto[s];
            }
        } else {
            const Moneda gravadoClase[3] = {r.pNetoGravadoServicios, r.pNetoGravadoInsumos, r.pNetoGravadoOtrosC};
            for (int k = 0; k < 3; ++k)
                if (porClase[k] != 0 && !gravado.EsCero())
                    gravado -= Porcentaje(gravadoClase[k], porClase[k]);
            // A kind's discount lowers only that kind's share of each rate's net: from the shares the totals
            // class handed over, or, without them, in the proportion the taxed net was lowered.
            if (porClase[0] != 0 || porClase[1] != 0 || porClase[2] != 0) {
                for (int s = 0; s < 3; ++s) {
                    if (neto[s].EsCero())
                        continue;
                    if (hayPartes) {
                        neto[s] = Moneda();
                        for (int k = 0; k < 3; ++k) neto[s] += ImporteMenosPorcDto(partes[k][s], porClase[k]);
                    } else if (!gravadoInicial.EsCero()) {
                        neto[s] = Moneda::DesdeDouble(neto[s].ToDouble() * gravado.ToDouble() / gravadoInicial.ToDouble());
                    }
                }
            }
            gravado -= Porcentaje(gravado, r.pDescuento);
            for (Moneda& n : neto)
                if (!n.EsCero())
                    n -= Porcentaje(n, r.pDescuento);
            // The advance comes off a net above 0 only (a credit's net is never raised by it), and off the
            // rates' nets too, in slot order, so no VAT is charged on it.
            if (gravado > Moneda() && anticipo > Moneda()) {
                const Moneda quitado = std::min(gravado, anticipo);
                gravado -= quitado;
                anticipo -= quitado;
                Moneda resto = quitado;
                for (Moneda& n : neto) {
                    if (n > Moneda() && resto > Moneda()) {
                        const Moneda parte = std::min(n, resto);
                        n -= parte;
                        resto -= parte;
                    }
                }
            }
        }
    }
    poner("NetoGravado", Fmt(gravado));

    // Untaxed net, whatever the switches say.
    Moneda noGravado = desdeRecibidos ? mBaseNetoNoGravado : r.pNetoNoGravado;
    const Moneda noGravadoClase[3] = {r.pNetoNOGravadoServicios, r.pNetoNOGravadoInsumos, r.pNetoNOGravadoOtrosC};
    for (int k = 0; k < 3; ++k)
        if (porClase[k] != 0 && !noGravado.EsCero())
            noGravado -= Porcentaje(noGravadoClase[k], porClase[k]);
    noGravado -= Porcentaje(noGravado, r.pDescuento);
    if (noGravado > Moneda() && anticipo > Moneda()) {
        const Moneda quitado = std::min(noGravado, anticipo);
        noGravado -= quitado;
        anticipo -= quitado;
    }
    poner("NetoNoGravado", Fmt(noGravado));

    if (r.pTieneTasaIVADiferencial && !r.pEsProveedores)
        r.pImporteIVA -= Porcentaje(r.pImporteIVA, r.pDescuento);

    // VAT amounts, each rate's on its own net (IvaDeTasa, the rule the totals class follows). Only a record
    // that never carried the rates' nets takes them on the whole taxed net. The rate box shows the rate
    // read once from its text, never an SQL literal.
    const bool puerta = CalcularIVA || (!r.pTieneTasaIVADiferencial && !r.pEsProveedores);
    const bool sinNetosPorTasa = !TieneNetosPorTasa(r);
    const auto base = [&](int s) { return sinNetosPorTasa ? gravado : neto[s]; };
    poner("AlicIva", TextoDeTasa(tasas[0]));
    if (puerta && mRecalcularIVA) {
        r.pImporteIVA = IvaDeTasa(base(0), tasas[0]);
        mAntImporteIVA = r.pImporteIVA.ToString();
    }
    poner("ImporteIVA", Fmt(r.pImporteIVA));
    poner("AlicIVARec", r.pAlicIVARec);
    if (puerta && mRecalcularIVARec) {
        r.pImporteIVARec = IvaDeTasa(gravado, Tasa(r.pAlicIVARec));
        mAntImpIVARec = r.pImporteIVARec.ToString();
    }
    poner("ImpIVARec", Fmt(r.pImporteIVARec));
    poner("AlicIVA2", r.pAlicIVA2);
    if (puerta && mRecalcularIVA2) {
        r.pImporteIVA2 = IvaDeTasa(base(1), tasas[1]);
        mAntImpIVA2 = r.pImporteIVA2.ToString();
    }
    poner("ImpIVA2", Fmt(r.pImporteIVA2));
    poner("AlicIVA3", r.pAlicIVA3);
    if (puerta && mRecalcularIVA3) {
        r.pImporteIVA3 = IvaDeTasa(base(2), tasas[2]);
        mAntImpIVA3 = r.pImporteIVA3.ToString();
    }
    poner("ImpIVA3", Fmt(r.pImporteIVA3));

    poner("PercepIVA", Fmt(r.pPercepcionIVA));
    poner("PercepIb", Fmt(r.pPercepcionIBrutos));
    poner("ImpuestoInt", Fmt(r.pImpuestoInterno));
    poner("ITC", Fmt(r.pimpuestoITC));
    poner("SubServicios", Fmt(r.pServiciosSinIVA));
    poner("SubArticulos", Fmt(r.pRepuestosSinIVA));
    poner("SubOtrosConceptos", Fmt(r.pOtrosSinIVA));

    // The total is the sum of the amounts as shown.
    Moneda total;
    for (const char* c : {"NetoGravado", "NetoNoGravado", "ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpIVA3", "ImpuestoInt",
                          "ITC", "PercepIVA", "PercepIb"})
        total += u.TextoAImporte(Campo(QString::fromLatin1(c)).Text());
    r.pTotal = total;
    poner("TOTAL", Fmt(r.pTotal));
    TxtTot_Debitos->Text(Fmt(r.pTotal));
    mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = false;

    if (r.pImporteFCAnticipo > Moneda()) {
        Label& aviso = lblTotales(2);
        aviso.ForeColor(vb::vbYellow);
        aviso.FontSize(9);
        aviso.FontItalic(false);
        aviso.Caption(QStringLiteral("(Incluye Anticipo: ") + Fmt(r.pImporteFCAnticipo) + QStringLiteral(")  SUBTOTAL: "));
    }
}
