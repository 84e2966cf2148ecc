/*
 * Computes what a voucher line charges and how its unit price is shown. ImporteDeLinea works on
 * the amounts' ten-thousandths in 128-bit integers and rounds once; if any step overflows, it
 * falls back to doubles. TextoDePrecio keeps extra price decimals only while they hold digits.
 * LeerEntradaArticulo turns an article row's cell texts into the inputs the rule reads, through
 * the shared utilities' conversions.
 */
#include "vouchers/totals/ImportesLinea.h"

#include "components/Utilidades.h"
#include "core/Vb.h"
#include "framework/Formatos.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/totals/LineasGrilla.h"

namespace {

using Entero128 = __int128;

const QString kOrigen = QStringLiteral("ImporteDeLinea");

// On overflow it returns false, and `r` must not be used.
bool Multiplicar(Entero128 a, Entero128 b, Entero128& r) { return !__builtin_mul_overflow(a, b, &r); }

}  // namespace

bool EsLetraB(const QString& letra) { return vb::IgualTexto(vb::Trim(letra), QStringLiteral("B")); }

int DecimalesDelComprobante() { return DecimalesDeMoneda(DecimalesMoneda::Configurados); }

QString TextoDePrecio(Moneda precio) {
    int decimales = 4;
    const int delComprobante = DecimalesDelComprobante();
    // With 2 configured decimals, 1.2500 drops to 2 and is shown as configured, while 1.2345 keeps
    // all 4 because rounding to 3 changes it.
    while (decimales > delComprobante && precio.Redondear(decimales - 1) == precio)
        --decimales;
    return FmtMoneda(precio, decimales > delComprobante ? decimales : DecimalesMoneda::Configurados);
}

Moneda ImporteDeLinea(Moneda precio, Moneda cantidad, double porcDto, int divisor, Moneda sinDescuento) {
    // A zero divisor raises the division error before anything is computed.
    if (divisor == 0)
        vb::LanzarDivisionPorCero(kOrigen);
    const int decimales = DecimalesDelComprobante();
    // In ten-thousandths, with the discount d = D / E exactly:
    // (P x (100E - D) + S x 100E) x C / (10^4 x 100E x divisor).
    if (const auto d = Moneda::FraccionDeDouble(porcDto)) {
        Entero128 cienE, factor, porUnidad, adicional, num, den;
        // Each multiplication, subtraction and addition is checked, so a single overflow skips the
        // exact form.
        if (Multiplicar(100, d->den, cienE) && !__builtin_sub_overflow(cienE, d->num, &factor) &&
            Multiplicar(precio.Diezmilesimos(), factor, porUnidad) &&
            Multiplicar(sinDescuento.Diezmilesimos(), cienE, adicional) &&
            !__builtin_add_overflow(porUnidad, adicional, &porUnidad) &&
            Multiplicar(porUnidad, cantidad.Diezmilesimos(), num) &&
            Multiplicar(cienE, Entero128(Moneda::kEscala) * divisor, den))
            return Moneda::Cociente(num, den, decimales);
    }
    // Numbers too large for the exact form: the double computation, taken as an amount and rounded.
    const double unidad = precio.ToDouble() * (100 - porcDto) / 100 + sinDescuento.ToDouble();
    // This is the only place the amount passes through a double, so it can differ slightly from
    // the exact form.
    return Moneda::DesdeDouble(unidad * cantidad.ToDouble() / divisor).Redondear(decimales);
}

EntradaArticulo LeerEntradaArticulo(const LineasGrilla& g, int fila) {
    namespace A = GrillaArticulos;
    const Utilidades& u = gUtil();
    EntradaArticulo e;
    e.sinIva = u.TextoAImporte(g.TextMatrix(fila, A::AuxPrecioSinIVA));
    // Only the exact text "-1" marks a list price with VAT, so "1" or " -1" read as false.
    e.listaConIva = g.TextMatrix(fila, A::AuxListaConIVA) == QLatin1String("-1");
    e.conIvaLista = u.TextoAImporte(g.TextMatrix(fila, A::AuxPrecioConIVA));
    e.porcDto = u.TextoADoble(g.TextMatrix(fila, A::PorcDto));
    e.cantidad = u.TextoAImporte(g.TextMatrix(fila, A::Cantidad));
    e.tasa = u.TextoADoble(g.TextMatrix(fila, A::AuxTasaIVA));
    e.exenta = vb::Val(vb::Trim(g.TextMatrix(fila, A::AuxEsExento))) != 0;
    e.impuesto = u.TextoAImporte(g.TextMatrix(fila, A::Impuestos));
    e.itc = u.TextoAImporte(g.TextMatrix(fila, A::ITC));
    return e;
}
