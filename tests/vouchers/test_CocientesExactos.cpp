// One rounding of an exact quotient for every amount that is one: an amount times or over a double (the
// double taken as the decimal it reads as), the percentage formulas of the totals class, a currency's
// quantity times its rate, and the discount helpers the class and the totals dialog share. Each checked on
// cases from a fixed seed against the exact fraction rounded once, halves to the even digit
// (tests/vouchers/ReferenciaTotales.h).
#include "ReferenciaTotales.h"

#include "framework/ModGlobal.h"
#include "vouchers/payments/FrmCotiz.h"
#include "vouchers/totals/clsTotales.h"

#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>

namespace {

using referencia::Q;

// The decimal a double reads as (its shortest form), exactly.
Q DecimalDe(double d) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, d);
    std::string s(buf, r.ptr);
    long long exponente = 0;
    if (const size_t e = s.find('e'); e != std::string::npos) {
        exponente = std::stoll(s.substr(e + 1));
        s.resize(e);
    }
    Q q = Q::Leer(QString::fromStdString(s)).value();
    for (; exponente > 0; --exponente) q = q * Q(10);
    for (; exponente < 0; ++exponente) q = q / Q(10);
    return q;
}

// Amounts and factors from a seed: cents and four decimals, ties, either sign, up to large amounts; factors
// as a caller hands them (a rate, a discount, a quantity, a ratio that reads with many digits).
struct Casos {
    explicit Casos(uint32_t semilla) : g(semilla) {}
    Moneda Importe() {
        const int cifras = 1 + static_cast<int>(g() % 14);
        int64_t tope = 1;
        for (int k = 0; k < cifras; ++k) tope *= 10;
        int64_t d = static_cast<int64_t>(g() % static_cast<uint64_t>(tope));
        if (g() % 3 == 0) d = d / 100 * 100 + 50;
        return Moneda::DesdeDiezmilesimos(g() % 4 == 0 ? -d : d);
    }
    double Factor() {
        switch (g() % 5) {
        case 0: return static_cast<double>(g() % 10000) / 100;          // a percentage of two decimals
        case 1: return static_cast<double>(g() % 1000000) / 10000;      // four decimals
        case 2: return 0.5 * static_cast<double>(1 + g() % 9);          // halves
        case 3: return static_cast<double>(1 + g() % 1000) / static_cast<double>(1 + g() % 997);   // a ratio
        default: return -static_cast<double>(g() % 100000) / 1000;
        }
    }
    std::mt19937 g;
};

TEST(CocientesExactos, ImportePorYEntreUnDoubleSeRedondeaUnaVezSobreElValorExacto) {
    Casos casos(6903u);
    int pruebas = 0;
    for (int i = 0; i < 20000; ++i) {
        const Moneda a = casos.Importe();
        const double d = casos.Factor();
        const Q exacto = Q::DeMoneda(a) * DecimalDe(d);
        ASSERT_EQ(Q::DeMoneda(a * d), exacto.Redondeo(4)) << a << " x " << d;
        ASSERT_EQ(Q::DeMoneda(d * a), exacto.Redondeo(4)) << d << " x " << a;
        if (d != 0) {
            ASSERT_EQ(Q::DeMoneda(a / d), (Q::DeMoneda(a) / DecimalDe(d)).Redondeo(4)) << a << " / " << d;
        }
        ++pruebas;
    }
    // Exactly where a double product is not: a large amount times a factor, and ties of the fifth decimal.
    EXPECT_EQ(Moneda::DesdeTexto(QStringLiteral("922337203685.4775")) * 0.5, Moneda::DesdeTexto(QStringLiteral("461168601842.7388")));
    EXPECT_EQ(Moneda::DesdeTexto(QStringLiteral("0.0001")) * 0.5, Moneda());
    EXPECT_EQ(Moneda::DesdeTexto(QStringLiteral("0.0003")) * 0.5, Moneda::DesdeTexto(QStringLiteral("0.0002")));
    EXPECT_EQ(Moneda::DesdeTexto(QStringLiteral("1")) / 3.0, Moneda::DesdeTexto(QStringLiteral("0.3333")));
    EXPECT_GT(pruebas, 10000);
}

TEST(CocientesExactos, ElCocienteRedondeaUnaVezALosDecimalesPedidos) {
    std::mt19937_64 g(6904u);
    for (int i = 0; i < 20000; ++i) {
        const __int128 num = static_cast<__int128>(static_cast<int64_t>(g() >> 2)) * static_cast<int64_t>(g() % 100000) *
                             (g() % 2 ? 1 : -1);
        const __int128 den = 1 + static_cast<__int128>(g() % 1000000) * (g() % 7 == 0 ? 1000000 : 1);
        const int decimales = static_cast<int>(g() % 5);
        const Q exacto = Q::De(num, den) / Q(10000);
        const Q esperado = exacto.Redondeo(decimales);
        if (esperado.Abs() > Q::DeMoneda(Moneda::Maximo()) - Q(1)) continue;
        ASSERT_EQ(Q::DeMoneda(Moneda::Cociente(num, den, decimales)), esperado);
        ASSERT_EQ(Q::DeMoneda(Moneda::Cociente(-num, -den, decimales)), esperado);
    }
}

// The totals class's percentage formulas and the currency window's product: each the exact value rounded
// once (the class's to four decimals, the product to the amounts' decimals).
TEST(CocientesExactos, PorcentajesDeLaClaseYProductoDeLaCotizacion) {
    Casos casos(6905u);
    const QString antes = gCantidadDecimales;
    for (int i = 0; i < 20000; ++i) {
        const Moneda a = casos.Importe(), b = casos.Importe();
        const double p = std::abs(casos.Factor());
        const Q P = DecimalDe(p), A = Q::DeMoneda(a);
        ASSERT_EQ(Q::DeMoneda(clsTotales::PorcentajeDe(a, p)), (A * P / Q(100)).Redondeo(4)) << a << " " << p;
        ASSERT_EQ(Q::DeMoneda(clsTotales::ConPorcentaje(a, p)), (A * (P + Q(100)) / Q(100)).Redondeo(4)) << a << " " << p;
        ASSERT_EQ(Q::DeMoneda(clsTotales::SinPorcentaje(a, p)), (A * Q(100) / (P + Q(100))).Redondeo(4)) << a << " " << p;
        // A price times a quantity of up to a hundred units.
        const Moneda q = Moneda::DesdeDiezmilesimos(b.Diezmilesimos() % 1000000);
        ASSERT_EQ(Q::DeMoneda(clsTotales::ImporteDeProducto(a, q, p, 60)),
                  (A * Q::DeMoneda(q) * P / Q(100) / Q(60)).Redondeo(4))
            << a << " " << q << " " << p;
        const Moneda descuento = clsTotales::ImportePorcentajeDto(a, p);
        ASSERT_EQ(Q::DeMoneda(descuento), p == 0 ? Q() : (A * P / Q(100)).Redondeo(4));
        ASSERT_EQ(clsTotales::ImporteMenosPorcDto(a, p), a - descuento);
        const int decimales = static_cast<int>(casos.g() % 5);
        gCantidadDecimales = QString::number(decimales == 0 ? 4 : decimales);
        const Moneda cantidad = Moneda::DesdeDiezmilesimos(a.Diezmilesimos() % 100000000);
        const Moneda cotizacion = Moneda::DesdeDiezmilesimos(b.Diezmilesimos() % 100000000);
        const std::optional<Moneda> producto = FrmCotiz::ProductoRedondeado(cantidad, cotizacion);
        ASSERT_TRUE(producto);
        ASSERT_EQ(Q::DeMoneda(*producto),
                  (Q::DeMoneda(cantidad) * Q::DeMoneda(cotizacion)).Redondeo(decimales == 0 ? 4 : decimales));
    }
    gCantidadDecimales = antes;
}

}  // namespace
