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

void Poner(const FrmMvVentasTotales& d, const char* campo, const QString& texto) {
    d.Campo(QString::fromLatin1(campo)).Text(texto);
}

}  // namespace

Moneda FrmMvVentasTotales::ImportePorcentajeDto(Moneda Importe, double PorcDto) const {
    return Porcentaje(Importe, PorcDto);
}

Moneda FrmMvVentasTotales::ImporteMenosPorcDto(Moneda Importe, double PorcDto) const {
    return Importe - Porcentaje(Importe, PorcDto);
}

// What the steps of one recomputation hand on to the next.
struct FrmMvVentasTotales::CalculoTotales {
    Moneda anticipo;              // the advance still to come off: the taxed net first, then the untaxed
    bool cadena = false;          // the chained purchase discounts ran: the rates' nets are theirs
    Moneda netosCadena[3];
    bool desdeRecibidos = false;  // a sale's nets start from those received
    double porClase[3] = {};      // the discount percentages of each kind of line
    std::array<double, 3> tasas{};
    Moneda gravado;               // the taxed net shown
    Moneda neto[3];               // each rate's net
};

void FrmMvVentasTotales::CalcularTotales(bool CalcularIVA, bool ReCalcularNeto) {
    const RegistroTotales& r = mRegistro;
    CalculoTotales c;
    c.anticipo = r.pImporteFCAnticipo;
    mUsaMultiplesDescuentosCompras =
        vb::IgualTexto(vb::Trim(Cfg(QStringLiteral("UsaMultiplesDescuentosCompras"))), QStringLiteral("SI"));
    if (r.pEsProveedores && mUsaMultiplesDescuentosCompras)
        DescuentosEncadenados(c);
    DescuentosGenerales();
    NetosGravados(c, ReCalcularNeto);
    NetoNoGravado(c);
    ImportesDeIva(c, CalcularIVA);
    TotalMostrado();
}

// The chained purchase discounts, each on the subtotal the ones before it left. The rates' nets go down the
// same chain (kept here only), so each VAT is on the net shown.
void FrmMvVentasTotales::DescuentosEncadenados(CalculoTotales& c) {
    RegistroTotales& r = mRegistro;
    Utilidades& u = gUtil();
    c.cadena = true;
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
    c.netosCadena[0] = r.pNetoGravado1;
    c.netosCadena[1] = r.pNetoGravado2;
    c.netosCadena[2] = r.pNetoGravado3;
    Moneda descontado;
    for (int i = 0; i < 5; ++i) {
        // Each discount rounded to the configured decimals.
        *importes[i] = u.TextoAImporte(Fmt(ImportePorcentajeDto(r.pParcial, porc[i])));
        descontado += *importes[i];
        r.pParcial = mBaseParcial - descontado;
        Campo(QStringLiteral("ImpMDescuento%1").arg(i + 1)).Text(r.pParcial.ToString());
        r.pNetoGravado = ImporteMenosPorcDto(r.pNetoGravado, porc[i]);
        r.pNetoNoGravado = ImporteMenosPorcDto(r.pNetoNoGravado, porc[i]);
        for (Moneda& n : c.netosCadena) n = ImporteMenosPorcDto(n, porc[i]);
    }
    lblTotalDescontado->Caption(descontado.ToString());
    if (porc[0] + porc[1] + porc[2] + porc[3] + porc[4] > 0)
        mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = true;
}

// The discounts of each kind of line, on the subtotals as received, then the general one on what they
// leave; the subtotal after them and the advance.
void FrmMvVentasTotales::DescuentosGenerales() {
    RegistroTotales& r = mRegistro;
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
        mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = true;

    Poner(*this, "Parcial", Fmt(r.pParcial));
    Poner(*this, "PorcentDescuento", FmtPorcentaje(r.pDescuento));
    r.pImporteDescuento = Porcentaje(r.pParcial, r.pDescuento);
    if (r.pDescuento != 0 || r.pImporteFCAnticipo > Moneda())
        mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = mRecalcularIVA3 = true;
    Poner(*this, "ImpDescuento", Fmt(r.pImporteDescuento));
    Poner(*this, "PorcentDescuento1", FmtPorcentaje(r.pDescuento1));
    Poner(*this, "PorcentDescuento2", FmtPorcentaje(r.pDescuento2));
    Poner(*this, "PorcentDescuento3", FmtPorcentaje(r.pDescuento3));
    Poner(*this, "ImpDescuento1", Fmt(r.pImporteDescuento1));
    Poner(*this, "ImpDescuento2", Fmt(r.pImporteDescuento2));
    Poner(*this, "ImpDescuento3", Fmt(r.pImporteDescuento3));
    Poner(*this, "SubTOTAL", Fmt(r.pParcial - r.pImporteDescuento - r.pImporteFCAnticipo));
}

// Taxed nets. On a sale from the nets as received: an accept that leaves the dialog open has copied the
// discounted boxes into the members, and starting from those would take every discount again.
void FrmMvVentasTotales::NetosGravados(CalculoTotales& c, bool ReCalcularNeto) {
    const RegistroTotales& r = mRegistro;
    c.desdeRecibidos = !r.pEsProveedores && !r.pTotalManual;
    const Moneda gravadoInicial = c.desdeRecibidos ? mBaseNetoGravado : r.pNetoGravado;
    c.gravado = gravadoInicial;
    c.neto[0] = r.pNetoGravado1;
    c.neto[1] = r.pNetoGravado2;
    c.neto[2] = r.pNetoGravado3;
    if (c.cadena)
        std::copy(std::begin(c.netosCadena), std::end(c.netosCadena), std::begin(c.neto));
    c.porClase[0] = r.pDescuento1;
    c.porClase[1] = r.pDescuento2;
    c.porClase[2] = r.pDescuento3;
    c.tasas = {Tasa(r.pAlicIVA), Tasa(r.pAlicIVA2), Tasa(r.pAlicIVA3)};
    const auto& partes = r.pNetoGravadoPorClaseYTasa;
    bool hayPartes = false;
    for (const auto& clase : partes)
        for (const Moneda& m : clase) hayPartes = hayPartes || !m.EsCero();
    // On a sale the nets are never typed: they always show the discounts and the advance, whichever box
    // asked for the recomputation (left as received, a discount would lower the subtotal but not the
    // taxed net, its VAT or the total).
    if (!r.pTotalManual && (ReCalcularNeto || !r.pEsProveedores)) {
        if (c.desdeRecibidos && hayPartes)
            NetosDeLasPartes(c, gravadoInicial);
        else
            NetosDescontados(c, gravadoInicial, hayPartes);
    }
    Poner(*this, "NetoGravado", Fmt(c.gravado));
}

// A sale the totals class handed with each kind's share of each rate: the rates' nets, with the kinds' and
// the general discount and the advance taken off, make the taxed net shown.
void FrmMvVentasTotales::NetosDeLasPartes(CalculoTotales& c, Moneda gravadoInicial) {
    const RegistroTotales& r = mRegistro;
    Moneda enPartes;
    for (const auto& clase : r.pNetoGravadoPorClaseYTasa)
        for (const Moneda& m : clase) enPartes += m;
    const auto netos = NetosPorTasa(r, c.tasas, {c.porClase[0], c.porClase[1], c.porClase[2]}, r.pDescuento,
                                    c.anticipo, &c.anticipo);
    // What was handed outside the shares (rounding of the hand-over) stays as it came.
    c.gravado = gravadoInicial - enPartes;
    for (int s = 0; s < 3; ++s) {
        c.neto[s] = netos[static_cast<size_t>(s)].neto;
        c.gravado += c.neto[s];
    }
}

// The taxed net less each kind's discount, the general one and the advance, and each rate's net with it.
void FrmMvVentasTotales::NetosDescontados(CalculoTotales& c, Moneda gravadoInicial, bool hayPartes) {
    const RegistroTotales& r = mRegistro;
    const auto& partes = r.pNetoGravadoPorClaseYTasa;
    const double* porClase = c.porClase;
    Moneda& gravado = c.gravado;
    const Moneda gravadoClase[3] = {r.pNetoGravadoServicios, r.pNetoGravadoInsumos, r.pNetoGravadoOtrosC};
    for (int k = 0; k < 3; ++k)
        if (porClase[k] != 0 && !gravado.EsCero())
            gravado -= Porcentaje(gravadoClase[k], porClase[k]);
    // A kind's discount lowers only that kind's share of each rate's net: from the shares the totals class
    // handed over, or, without them, in the proportion the taxed net was lowered.
    if (porClase[0] != 0 || porClase[1] != 0 || porClase[2] != 0) {
        for (int s = 0; s < 3; ++s) {
            if (c.neto[s].EsCero())
                continue;
            if (hayPartes) {
                c.neto[s] = Moneda();
                for (int k = 0; k < 3; ++k) c.neto[s] += ImporteMenosPorcDto(partes[k][s], porClase[k]);
            } else if (!gravadoInicial.EsCero()) {
                c.neto[s] = Moneda::DesdeDouble(c.neto[s].ToDouble() * gravado.ToDouble() / gravadoInicial.ToDouble());
            }
        }
    }
    gravado -= Porcentaje(gravado, r.pDescuento);
    for (Moneda& n : c.neto)
        if (!n.EsCero())
            n -= Porcentaje(n, r.pDescuento);
    // The advance comes off a net above 0 only (a credit's net is never raised by it), and off the rates'
    // nets too, in slot order, so no VAT is charged on it.
    if (gravado > Moneda() && c.anticipo > Moneda()) {
        const Moneda quitado = std::min(gravado, c.anticipo);
        gravado -= quitado;
        c.anticipo -= quitado;
        Moneda resto = quitado;
        for (Moneda& n : c.neto) {
            if (n > Moneda() && resto > Moneda()) {
                const Moneda parte = std::min(n, resto);
                n -= parte;
                resto -= parte;
            }
        }
    }
}

// Untaxed net, whatever the switches say.
void FrmMvVentasTotales::NetoNoGravado(CalculoTotales& c) {
    const RegistroTotales& r = mRegistro;
    Moneda noGravado = c.desdeRecibidos ? mBaseNetoNoGravado : r.pNetoNoGravado;
    const Moneda noGravadoClase[3] = {r.pNetoNOGravadoServicios, r.pNetoNOGravadoInsumos, r.pNetoNOGravadoOtrosC};
    for (int k = 0; k < 3; ++k)
        if (c.porClase[k] != 0 && !noGravado.EsCero())
            noGravado -= Porcentaje(noGravadoClase[k], c.porClase[k]);
    noGravado -= Porcentaje(noGravado, r.pDescuento);
    if (noGravado > Moneda() && c.anticipo > Moneda()) {
        const Moneda quitado = std::min(noGravado, c.anticipo);
        noGravado -= quitado;
        c.anticipo -= quitado;
    }
    Poner(*this, "NetoNoGravado", Fmt(noGravado));
}

// VAT amounts, each rate's on its own net (IvaDeTasa, the rule the totals class follows). Only a record that
// never carried the rates' nets takes them on the whole taxed net. The rate box shows the rate read once
// from its text, never an SQL literal.
void FrmMvVentasTotales::ImportesDeIva(const CalculoTotales& c, bool CalcularIVA) {
    RegistroTotales& r = mRegistro;
    if (r.pTieneTasaIVADiferencial && !r.pEsProveedores)
        r.pImporteIVA -= Porcentaje(r.pImporteIVA, r.pDescuento);
    const bool puerta = CalcularIVA || (!r.pTieneTasaIVADiferencial && !r.pEsProveedores);
    const bool sinNetosPorTasa = !TieneNetosPorTasa(r);
    const auto base = [&](int s) { return sinNetosPorTasa ? c.gravado : c.neto[s]; };
    Poner(*this, "AlicIva", TextoDeTasa(c.tasas[0]));
    if (puerta && mRecalcularIVA) {
        r.pImporteIVA = IvaDeTasa(base(0), c.tasas[0]);
        mAntImporteIVA = r.pImporteIVA.ToString();
    }
    Poner(*this, "ImporteIVA", Fmt(r.pImporteIVA));
    Poner(*this, "AlicIVARec", r.pAlicIVARec);
    if (puerta && mRecalcularIVARec) {
        r.pImporteIVARec = IvaDeTasa(c.gravado, Tasa(r.pAlicIVARec));
        mAntImpIVARec = r.pImporteIVARec.ToString();
    }
    Poner(*this, "ImpIVARec", Fmt(r.pImporteIVARec));
    Poner(*this, "AlicIVA2", r.pAlicIVA2);
    if (puerta && mRecalcularIVA2) {
        r.pImporteIVA2 = IvaDeTasa(base(1), c.tasas[1]);
        mAntImpIVA2 = r.pImporteIVA2.ToString();
    }
    Poner(*this, "ImpIVA2", Fmt(r.pImporteIVA2));
    Poner(*this, "AlicIVA3", r.pAlicIVA3);
    if (puerta && mRecalcularIVA3) {
        r.pImporteIVA3 = IvaDeTasa(base(2), c.tasas[2]);
        mAntImpIVA3 = r.pImporteIVA3.ToString();
    }
    Poner(*this, "ImpIVA3", Fmt(r.pImporteIVA3));
}

// The other amounts as received, and the total: the sum of the amounts as shown.
void FrmMvVentasTotales::TotalMostrado() {
    RegistroTotales& r = mRegistro;
    const std::pair<const char*, Moneda> recibidos[] = {
        {"PercepIVA", r.pPercepcionIVA},       {"PercepIb", r.pPercepcionIBrutos},   {"ImpuestoInt", r.pImpuestoInterno},
        {"ITC", r.pimpuestoITC},               {"SubServicios", r.pServiciosSinIVA}, {"SubArticulos", r.pRepuestosSinIVA},
        {"SubOtrosConceptos", r.pOtrosSinIVA}};
    for (const auto& [campo, importe] : recibidos)
        Poner(*this, campo, Fmt(importe));

    Moneda total;
    for (const char* c : {"NetoGravado", "NetoNoGravado", "ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpIVA3", "ImpuestoInt",
                          "ITC", "PercepIVA", "PercepIb"})
        total += gUtil().TextoAImporte(Campo(QString::fromLatin1(c)).Text());
    r.pTotal = total;
    Poner(*this, "TOTAL", Fmt(r.pTotal));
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
