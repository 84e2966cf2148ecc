/*
 * Implements the totals class's construction, per-voucher reset, percentage helpers and status-bar
 * display. The constructor reads the offer price class, the VAT rates and the price-list switches
 * from the configuration once, and Inicializa zeroes the per-voucher amounts. Every percentage
 * helper goes through Calcular, which first tries Exacto: integer arithmetic on ten-thousandths
 * with 128-bit intermediates. It falls back to double arithmetic when the percentage has no exact
 * fraction or a product overflows. ImporteDeProducto follows the same exact-then-double pattern
 * for A x B x Porc / 100 / Divisor.
 */
#include "vouchers/totals/clsTotales.h"

#include "components/Utilidades.h"
#include "framework/IdentidadPrograma.h"
#include "framework/Configuracion.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/BarraEstado.h"
#include "platform/Controles.h"
#include "core/Vb.h"
#include "vouchers/totals/ClasesPrecio.h"

#include <cmath>
#include <optional>

namespace {

using Entero128 = __int128;

const QString kOrigen = QStringLiteral("clsTotales");

// A 128-bit product, or nothing on overflow, so callers can drop to the double path instead of
// wrapping.
std::optional<Entero128> Producto(Entero128 a, Entero128 b) {
    Entero128 r;
    if (__builtin_mul_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

std::optional<Entero128> Suma(Entero128 a, Entero128 b) {
    Entero128 r;
    if (__builtin_add_overflow(a, b, &r))
        return std::nullopt;
    return r;
}

// The three percentage formulas as a fraction of the amount: importe x num / den, with the percentage
// p = m x 10^e taken exactly. Nothing when the numbers do not fit the exact form.
enum class Formula { Porcentaje, SinPorcentaje, ConPorcentaje };

// Worked example: if FraccionDeDouble gives 21/1, cienQ is 100 and P100 is 121. Under
// SinPorcentaje, 121.0000 (1210000 ten-thousandths) x 100 / 121 gives 1000000, which is 100.0000.
std::optional<Moneda> Exacto(Moneda importe, double porcentaje, Formula f) {
    // p = P / Q exactly
    const auto d = Moneda::FraccionDeDouble(porcentaje);
    if (!d)
        return std::nullopt;
    const Entero128 P = d->num;
    const auto cienQ = Producto(100, d->den);
    if (!cienQ)
        return std::nullopt;
    // Computed for every formula, so an overflow here sends Porcentaje to the double path too,
    // even though it does not use this value.
    const auto P100 = Suma(P, *cienQ);   // (p + 100) x Q
    if (!P100)
        return std::nullopt;
    Entero128 num = 0, den = 1;
    switch (f) {
    case Formula::Porcentaje: num = P; den = *cienQ; break;         // p / 100
    case Formula::SinPorcentaje: num = *cienQ; den = *P100; break;  // 100 / (p + 100)
    case Formula::ConPorcentaje: num = *P100; den = *cienQ; break;  // (p + 100) / 100
    }
    // The amount stays in ten-thousandths and num/den is a plain ratio, so the quotient is again
    // in ten-thousandths.
    const auto total = Producto(importe.Diezmilesimos(), num);
    if (!total)
        return std::nullopt;
    return Moneda::Cociente(*total, den);
}

Moneda Calcular(Moneda importe, double porcentaje, Formula f) {
    // A non-finite percentage raises the overflow error before either path is tried.
    if (!std::isfinite(porcentaje))
        vb::LanzarDesbordamiento(kOrigen);
    if (const auto m = Exacto(importe, porcentaje, f))
        return *m;
    // Numbers too large for the exact form: the double computation, taken as an amount.
    const double a = importe.ToDouble();
    switch (f) {
    case Formula::Porcentaje: return Moneda::DesdeDouble(a * porcentaje / 100);
    case Formula::SinPorcentaje: {
        const double divisor = porcentaje / 100 + 1;
        // Reached only after the exact form failed. A percentage of -100 makes the divisor 0.
        if (divisor == 0)
            vb::LanzarDivisionPorCero(kOrigen);
        return Moneda::DesdeDouble(a / divisor);
    }
    case Formula::ConPorcentaje: return Moneda::DesdeDouble(a * (porcentaje / 100 + 1));
    }
    // Reached only for a value outside the three enumerators.
    return Moneda();
}


}  // namespace

// ---- construction ----

clsTotales::clsTotales() {
    // Falls back to 0 (no offer class) when the configured class gives no value.
    mClasePrecioOferta = static_cast<qint16>(
        ClasePrecioConfigurada(QStringLiteral("ClasePrecioOferta"), Cfg(QStringLiteral("ClasePrecioOferta")), 0, 8, 0)
            .value_or(0));

    gAlicIVA = gUtil().TextoAImporte(Cfg(QStringLiteral("PIVA"))).ToDouble();
    gAlicIvaRec = gUtil().TextoAImporte(Cfg(QStringLiteral("PIVARec"))).ToDouble();
    // A company without VAT overrides both configured rates, whatever they read.
    if (EmpresaSinIva()) {
        gAlicIVA = 0;
        gAlicIvaRec = 0;
        mEmpresaSinIva = true;
    }

    mUsaMultiplesDescuentosCompras = CfgEsSi(QStringLiteral("UsaMultiplesDescuentosCompras"));
    mClase2ConIVA = CfgEsSi(QStringLiteral("Clase2ConIVA"));
    mMaestroArticuloConIVA = CfgEsSi(QStringLiteral("MaestroArticuloConIVA"));
    mCompraSoloLoDeLista = CfgEsSi(QStringLiteral("CompraSoloLoDeLista"));
    mPreciosFinales = CfgEsSi(QStringLiteral("PreciosFinales"));
    // The program's identity overrides the setting: purchases never uses final prices, point of
    // sale always does.
    if (EsProgramaCompras())
        mPreciosFinales = false;
    else if (EsProgramaPuntoDeVenta())
        mPreciosFinales = true;
    mCompraImporteListaBruto = CfgEsSi(QStringLiteral("CompraImporteListaBruto"));

    MpNombreEfectivo.clear();
    MpNombreTarjeta.clear();
}

clsTotales::~clsTotales() = default;

// The program's declared identity, never its file name: a renamed file keeps its rules.
bool clsTotales::EsProgramaCompras() {
    return IdentidadDelPrograma() == QLatin1String(IdentidadPrograma::Compras);
}

bool clsTotales::EsProgramaPuntoDeVenta() {
    return IdentidadDelPrograma() == QLatin1String(IdentidadPrograma::PuntoDeVenta);
}

// Leaves the rate texts, the chained purchase discounts, the order amount and the payment totals
// as they stand.
void clsTotales::Inicializa() {
    mDescuento = mDescuento1 = mDescuento2 = mDescuento3 = 0;
    for (Moneda* m : {&mImporteFCAnticipo, &mImporteDescuento, &mImporteDescuento1, &mImporteDescuento2,
                      &mImporteDescuento3, &mSubtotal, &mImporteIVA, &mImporteIVARec, &mImporteIVA2, &mImporteIVA3,
                      &mImporteIVAInsumos, &mPercepcionIVA, &mPercepcionIBrutos, &mRetencionGanancias,
                      &mImpuestoInterno, &mImpuestoITC, &mNetoGravado, &mNetoNoGravado, &mTotal, &mServiciosSinIVA,
                      &mRepuestosSinIVA, &mOtrosSinIVA, &mTotalM3, &mTotalBL, &mTotalKG})
        *m = Moneda();
}

// ---- amount helpers ----

Moneda clsTotales::PorcentajeDe(Moneda Importe, double Porc) { return Calcular(Importe, Porc, Formula::Porcentaje); }

Moneda clsTotales::SinPorcentaje(Moneda Importe, double Porc) {
    return Calcular(Importe, Porc, Formula::SinPorcentaje);
}

Moneda clsTotales::ConPorcentaje(Moneda Importe, double Porc) {
    return Calcular(Importe, Porc, Formula::ConPorcentaje);
}

// Both checks run before either path, so a zero divisor fails even when the exact form would have
// fit.
Moneda clsTotales::ImporteDeProducto(Moneda A, Moneda B, double Porc, int Divisor) {
    if (!std::isfinite(Porc))
        vb::LanzarDesbordamiento(kOrigen);
    if (Divisor == 0)
        vb::LanzarDivisionPorCero(kOrigen);
    // In ten-thousandths: A x B x P / (10^4 x 100 x Divisor x Q) for the percentage P / Q.
    if (const auto d = Moneda::FraccionDeDouble(Porc)) {
        auto num = Producto(Entero128(A.Diezmilesimos()), Entero128(B.Diezmilesimos()));
        if (num) num = Producto(*num, d->num);
        // 1000000 is 10^4 x 100. The 10^4 removes the extra scale that comes from multiplying two
        // ten-thousandths amounts. Example: 10.0000 x 3.0000 at 100/1 gives 100000 x 30000 x 100 /
        // 1000000 = 300000, which is 30.0000.
        const auto den = Producto(Entero128(1000000) * Divisor, d->den);
        if (num && den)
            return Moneda::Cociente(*num, *den);
    }
    // Used when the percentage has no exact fraction or a product overflows.
    return Moneda::DesdeDouble(A.ToDouble() * B.ToDouble() * Porc / 100 / Divisor);
}

// A rate of 0 returns the amount untouched, without going through the formula.
Moneda clsTotales::ImporteConIva(Moneda Importe, double Alic) const {
    if (Alic == 0)
        return Importe;
    return Importe + PorcentajeDe(Importe, Alic);
}

Moneda clsTotales::ImporteSinAlicIva(Moneda Importe, double Alic) const {
    if (Alic == 0)
        return Importe;
    return SinPorcentaje(Importe, Alic);
}

// A zero discount or a zero amount gives 0 without computing.
Moneda clsTotales::ImportePorcentajeDto(Moneda Importe, double PorcDto) {
    if (PorcDto == 0 || Importe.EsCero())
        return Moneda();
    return PorcentajeDe(Importe, PorcDto);
}

Moneda clsTotales::ImporteMenosPorcDto(Moneda Importe, double PorcDto) {
    return Importe - ImportePorcentajeDto(Importe, PorcDto);
}

// ---- display ----

void clsTotales::MuestraImporte(const QString& Importe, BarraEstado* StatB, Label* LblBlack) {
    const QString texto = FmtMoneda(Importe, DecimalesMoneda::Configurados);
    if (StatB) {
        Paneles& paneles = StatB->Panels();
        const int cantidad = paneles.Count();
        // The last panel is written before the loop as well as after it.
        paneles.Item(cantidad).Text(texto);   // error 35600 on a bar without panels
        for (int i = 1; i <= cantidad; ++i) {
            ::Panel& panel = paneles.Item(i);
            const QString clave = panel.Key();
            if (vb::IgualTexto(clave, QStringLiteral("M3")))
                panel.Text(QStringLiteral("M3: ") + FmtMoneda(mTotalM3, DecimalesMoneda::Configurados));
            else if (vb::IgualTexto(clave, QStringLiteral("BL")))
                panel.Text(QStringLiteral("BL: ") + FmtMoneda(mTotalBL, DecimalesMoneda::Configurados));
            else if (vb::IgualTexto(clave, QStringLiteral("KG")))
                panel.Text(QStringLiteral("KG: ") + FmtMoneda(mTotalKG, DecimalesMoneda::Configurados));
        }
        // The loop may overwrite the last panel if it is keyed M3, BL or KG; this write puts the
        // amount back there.
        paneles.Item(cantidad).Text(texto);
    }
    if (LblBlack)
        LblBlack->Caption(texto);
}
