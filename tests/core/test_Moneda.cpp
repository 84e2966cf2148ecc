/*
 * Tests an amount type stored as a signed 64-bit count of ten-thousandths. The tests cover reading
 * text, doubles and integers into it, rounding halves to the even digit, writing it back as text,
 * and arithmetic that stays exact within the range. Each failure is checked by running a lambda
 * through NumeroDeError and comparing the result with a vb error constant. Out-of-range results
 * are expected as overflow, and zero divisors as division by zero.
 */
#include "support/NumeroDeError.h"
#include "core/Moneda.h"
#include "core/Errores.h"
#include "core/Vb.h"
#include "support/ImprimirQt.h"

#include <gtest/gtest.h>

#include <QVariant>

#include <cmath>
#include <random>

namespace {

// Short builders for the tables. M reads Latin-1 text through DesdeTexto, so bad text throws just
// as it does in the code under test. D takes the raw count, so D(1) is 0.0001.
Moneda M(const char* texto) { return Moneda::DesdeTexto(QString::fromLatin1(texto)); }
Moneda D(int64_t diezmilesimos) { return Moneda::DesdeDiezmilesimos(diezmilesimos); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------------------------

TEST(MonedaLectura, TextoExactoConMitadesAlPar) {
    // Each pair is text and its expected raw count. Fifth decimals test the tie rule: 0.00015 is
    // 1.5 ten-thousandths and goes up to 2, while 0.00025 is 2.5 and goes down to 2. Either
    // separator works, with the other one read as grouping, so "1.234,56" is 1234.56. The last row
    // ends in half a ten-thousandth below the minimum's 8. Rounding it away from zero would pass
    // INT64_MIN, but rounding to the even 8 keeps it in range.
    const std::pair<const char*, int64_t> casos[] = {
        {"0", 0},
        {"1234.5", 12345000},
        {"-1234.5", -12345000},
        {" 12 ", 120000},
        {"1,5", 15000},
        {"1.234,56", 12345600},
        {"1e3", 10000000},
        {"2.675", 26750},
        {"0.00005", 0},          // tie, 0 is even
        {"0.00015", 2},          // tie, up to the even 2
        {"0.00025", 2},          // tie, down to the even 2
        {"0.000251", 3},         // above the tie
        {"-0.00015", -2},
        {"-0.00025", -2},
        {"0.0000499999999", 0},
        {"1.23456789", 12346},
        {"0.000000000000000000000001", 0},
        {"922337203685477.5807", INT64_MAX},
        {"-922337203685477.5808", INT64_MIN},
        {"922337203685477.58074", INT64_MAX},
        {"-922337203685477.58085", INT64_MIN},   // a tie kept in range by going to the even digit
    };
    for (auto [t, e] : casos)
        EXPECT_EQ(M(t).Diezmilesimos(), e) << t;
}

// DesdeTexto raises type mismatch on empty or non-numeric text, and LeerTexto returns an empty
// optional instead. The text 922337203685477.5808 is one ten-thousandth past the maximum, and
// -922337203685477.58086 rounds below the minimum, so both are overflow. DesdeNumeroInicial takes
// only the leading number and gives zero when there is none.
TEST(MonedaLectura, TextoNoNumericoOFueraDeRango) {
    EXPECT_EQ(NumeroDeError([] { M("abc"); }), vb::ErrTiposNoCoinciden);
    EXPECT_EQ(NumeroDeError([] { M(""); }), vb::ErrTiposNoCoinciden);
    EXPECT_FALSE(Moneda::LeerTexto("12abc").has_value());
    for (const char* t : {"922337203685477.5808", "-922337203685477.58086", "1e30", "99999999999999999999999"})
        EXPECT_EQ(NumeroDeError([&] { M(t); }), vb::ErrDesbordamiento) << t;
    EXPECT_EQ(Moneda::DesdeNumeroInicial("12.5abc"), M("12.5"));
    EXPECT_EQ(Moneda::DesdeNumeroInicial("abc"), Moneda());
    EXPECT_EQ(Moneda::DesdeNumeroInicial("1,5"), M("1"));   // the leading number reads "." only
}

TEST(MonedaLectura, DoubleComoImporte) {
    // A double is read through its shortest decimal form rather than its binary value. That is why
    // 2.675 gives 26750 and 0.00015 counts as a tie. 10.05 * 21 / 100 comes out as 2.1105.
    const std::pair<double, int64_t> casos[] = {
        {0.1, 1000},
        {2.675, 26750},
        {0.00015, 2},       // its shortest form is a tie: to the even digit
        {0.00025, 2},
        {0.00035, 4},
        {-0.00015, -2},
        {1.23456, 12346},
        {100.0 * 21 / 100, 210000},
        {10.05 * 21 / 100, 21105},
        {1e-20, 0},
        {-0.0, 0},
    };
    for (auto [v, e] : casos)
        EXPECT_EQ(Moneda::DesdeDouble(v).Diezmilesimos(), e) << v;
    // NaN and infinity count as overflow, like values past the range, not as type mismatch.
    for (double v : {1e20, -1e20, double(NAN), double(INFINITY)})
        EXPECT_EQ(NumeroDeError([&] { Moneda::DesdeDouble(v); }), vb::ErrDesbordamiento) << v;
}

// An integer becomes that many times 10000 ten-thousandths. So 922337203685477 is the largest
// whole number accepted, and one more passes INT64_MAX.
TEST(MonedaLectura, Enteros) {
    EXPECT_EQ(Moneda(5).Diezmilesimos(), 50000);
    EXPECT_EQ(Moneda(-3LL).Diezmilesimos(), -30000);
    EXPECT_EQ(Moneda(922337203685477LL), M("922337203685477"));
    EXPECT_EQ(NumeroDeError([] { Moneda(922337203685478LL); }), vb::ErrDesbordamiento);
}

// ---------------------------------------------------------------------------------------------
// Rounding and writing
// ---------------------------------------------------------------------------------------------

struct CasoRedondeo {
    // valor is read with M, and decimales is the number of places kept.
    const char* valor;
    int decimales;
    const char* redondeado;   // Redondear, as plain text
    const char* texto;        // ToString(decimales)
};

TEST(MonedaRedondeo, MitadesAlParSobreElValorExacto) {
    // Redondear gives an amount whose plain text drops trailing zeros, while ToString(decimales)
    // pads to exactly that many places. For example, 1.005 to 2 places rounds to 1 and is written
    // as 1.00. Ties are judged on the stored decimal, so 2.675 goes up. A result that rounds to
    // zero has no minus sign.
    const CasoRedondeo casos[] = {
        {"0.125", 2, "0.12", "0.12"},
        {"0.135", 2, "0.14", "0.14"},
        {"2.675", 2, "2.68", "2.68"},       // a double would give 2.67
        {"1.005", 2, "1", "1.00"},
        {"1.015", 2, "1.02", "1.02"},
        {"0.1251", 2, "0.13", "0.13"},
        {"-0.125", 2, "-0.12", "-0.12"},
        {"-0.135", 2, "-0.14", "-0.14"},
        {"12.5", 0, "12", "12"},
        {"13.5", 0, "14", "14"},
        {"-2.5", 0, "-2", "-2"},
        {"12.7", 0, "13", "13"},
        {"0.45", 1, "0.4", "0.4"},
        {"0.55", 1, "0.6", "0.6"},
        {"1234.5", 2, "1234.5", "1234.50"},
        {"-0.001", 2, "0", "0.00"},          // no "-0.00"
        {"-0.4", 0, "0", "0"},
        {"1.2345", 3, "1.234", "1.234"},
        {"1.2355", 3, "1.236", "1.236"},
        {"1.2345", 4, "1.2345", "1.2345"},
        {"1.5", 6, "1.5", "1.500000"},
        {"0", 2, "0", "0.00"},
    };
    for (const auto& c : casos) {
        const Moneda m = M(c.valor);
        EXPECT_EQ(m.Redondear(c.decimales).ToString(), QString::fromLatin1(c.redondeado)) << c.valor << " " << c.decimales;
        EXPECT_EQ(m.ToString(c.decimales), QString::fromLatin1(c.texto)) << c.valor << " " << c.decimales;
    }
    EXPECT_EQ(M("1234.5").ToString(2, u','), "1234,50");
    // Negative places are an invalid call. Rounding Maximo to 0 places would give 922337203685478,
    // past the range, so it is overflow. Writing that rounded value as text still works.
    EXPECT_EQ(NumeroDeError([] { M("1").Redondear(-1); }), vb::ErrLlamadaNoValida);
    EXPECT_EQ(NumeroDeError([] { Moneda::Maximo().Redondear(0); }), vb::ErrDesbordamiento);
    EXPECT_EQ(Moneda::Maximo().ToString(0), "922337203685478");   // writing rounds beyond the range
}

TEST(MonedaTexto, TextoPlano) {
    // Plain text uses '.' with no grouping and no trailing zeros. Each row is also read back,
    // proving the round trip is exact at both limits.
    const std::pair<int64_t, const char*> casos[] = {
        {0, "0"}, {12345000, "1234.5"}, {-1, "-0.0001"}, {10000, "1"}, {-10000, "-1"},
        {1000, "0.1"}, {INT64_MAX, "922337203685477.5807"}, {INT64_MIN, "-922337203685477.5808"},
    };
    for (auto [v, e] : casos) {
        EXPECT_EQ(D(v).ToString(), QString::fromLatin1(e)) << v;
        EXPECT_EQ(M(e).Diezmilesimos(), v) << e;   // reads back exactly
    }
}

TEST(MonedaTexto, ADouble) {
    // Each short decimal here converts to the same double as the literal with that text. The
    // maximum has more digits than a double holds, so it is compared only approximately.
    EXPECT_EQ(M("1234.5").ToDouble(), 1234.5);
    EXPECT_EQ(M("0.1").ToDouble(), 0.1);
    EXPECT_EQ(M("-2.675").ToDouble(), -2.675);
    EXPECT_DOUBLE_EQ(Moneda::Maximo().ToDouble(), 922337203685477.5807);
    // Amounts round-trip through a double as long as it holds them.
    for (const char* t : {"0.0001", "12.3456", "-99999.9999", "123456789.1234"})
        EXPECT_EQ(Moneda::DesdeDouble(M(t).ToDouble()), M(t)) << t;
}

// ---------------------------------------------------------------------------------------------
// Arithmetic
// ---------------------------------------------------------------------------------------------

TEST(MonedaAritmetica, SumasExactas) {
    // Ten additions of 0.1 are ten times 1000 ten-thousandths, with no binary error, so the sum is
    // exactly 1.
    Moneda s;
    for (int i = 0; i < 10; ++i)
        s += M("0.1");
    EXPECT_EQ(s, Moneda(1));
    EXPECT_EQ(M("0.1") + M("0.2"), M("0.3"));
    EXPECT_EQ(M("5") - M("7.25"), M("-2.25"));
    EXPECT_EQ(-M("3"), M("-3"));
    EXPECT_EQ(M("-3").Abs(), M("3"));
    EXPECT_LT(M("-0.0001"), Moneda());
    EXPECT_GT(M("10"), M("9.9999"));
    EXPECT_EQ(M("1.10"), M("1.1"));
}

TEST(MonedaAritmetica, DesbordamientoEsError6) {
    // Negating Minimo or taking its Abs is overflow, because its magnitude is one more than
    // Maximo's. Maximo / 0.5 would be twice the maximum.
    const Moneda unaDiezmilesima = D(1);
    EXPECT_EQ(NumeroDeError([&] { (void)(Moneda::Maximo() + unaDiezmilesima); }), vb::ErrDesbordamiento);
    EXPECT_EQ(NumeroDeError([&] { (void)(Moneda::Minimo() - unaDiezmilesima); }), vb::ErrDesbordamiento);
    EXPECT_EQ(NumeroDeError([&] { (void)(-Moneda::Minimo()); }), vb::ErrDesbordamiento);
    EXPECT_EQ(NumeroDeError([&] { (void)(Moneda::Minimo().Abs()); }), vb::ErrDesbordamiento);
    EXPECT_EQ(NumeroDeError([&] { (void)(Moneda::Maximo() * 2); }), vb::ErrDesbordamiento);
    EXPECT_EQ(NumeroDeError([&] { (void)(Moneda::Maximo() * M("1.0001")); }), vb::ErrDesbordamiento);
    EXPECT_EQ(NumeroDeError([&] { (void)(Moneda::Maximo() * 1.5); }), vb::ErrDesbordamiento);
    EXPECT_EQ(NumeroDeError([&] { (void)(Moneda::Maximo() / M("0.5")); }), vb::ErrDesbordamiento);
    // At the edge, still exact.
    EXPECT_EQ(Moneda::Maximo() - unaDiezmilesima + unaDiezmilesima, Moneda::Maximo());
    // INT64_MIN + INT64_MAX is -1, that is, -0.0001.
    EXPECT_EQ(Moneda::Minimo() + Moneda::Maximo(), D(-1));
}

TEST(MonedaAritmetica, ProductosYCocientes) {
    struct Caso {
        const char* a;
        const char* b;
        const char* producto;
        const char* cociente;
    };
    // Products and quotients are rounded to four places with ties to even. 1 / 3 gives 0.3333 and
    // 2 / 3 gives 0.6667. 121 * 1.21 is exactly 146.41.
    const Caso casos[] = {
        {"1.5", "1.5", "2.25", "1"},
        {"1", "3", "3", "0.3333"},
        {"2", "3", "6", "0.6667"},
        {"-1", "3", "-3", "-0.3333"},
        {"1", "-3", "-3", "-0.3333"},
        {"0.0001", "0.5", "0", "0.0002"},         // 0.00005: tie to 0
        {"0.0003", "0.5", "0.0002", "0.0006"},    // 0.00015: tie to 0.0002
        {"0.0001", "2", "0.0002", "0"},           // 0.00005: tie to 0
        {"0.0003", "2", "0.0006", "0.0002"},      // 0.00015: tie to 0.0002
        {"121", "1.21", "146.41", "100"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(M(c.a) * M(c.b), M(c.producto)) << c.a << " * " << c.b;
        EXPECT_EQ(M(c.a) / M(c.b), M(c.cociente)) << c.a << " / " << c.b;
    }
    // A zero divisor is division by zero whether it is an amount or a double.
    EXPECT_EQ(NumeroDeError([] { (void)(M("1") / Moneda()); }), vb::ErrDivisionPorCero);
    EXPECT_EQ(NumeroDeError([] { (void)(M("1") / 0.0); }), vb::ErrDivisionPorCero);
}

// A share in proportion, (a * b) / c, is what the two operators give whenever the product is in range, and
// stays exact where only the product would leave it (two nets of 100,000,000 sharing a slot's net).
TEST(MonedaAritmetica, ProporcionalComoLosDosOperadoresSinTopeEnElProducto) {
    // The fixed seed gives the same cases on every run. Each round picks a width from 4 to 62 bits
    // and draws three signed amounts below 2 to that power, so both tiny and huge values appear.
    std::mt19937_64 azar(20261215);
    const auto importe = [&](int64_t tope) {
        const int64_t v = static_cast<int64_t>(azar() % static_cast<uint64_t>(tope));
        return D(azar() % 2 ? v : -v);
    };
    int comparados = 0;
    for (int i = 0; i < 20000; ++i) {
        const int64_t tope = int64_t{1} << (4 + static_cast<int>(azar() % 59));
        const Moneda a = importe(tope), b = importe(tope), c = importe(tope);
        // A zero divisor would throw division by zero, which is not what this comparison checks.
        if (c.EsCero())
            continue;
        // A round is compared only when both operators stay in range. The count check after the
        // loop makes sure enough rounds qualify.
        try {
            const Moneda esperado = (a * b) / c;
            EXPECT_EQ(Moneda::Proporcional(a, b, c), esperado) << a << " * " << b << " / " << c;
            ++comparados;
        } catch (const ErrorVB&) {
            // The operators left the range: the share may still be in it, or is error 6 too.
        }
    }
    EXPECT_GT(comparados, 1000);
    // Here a*b is 10^16, which is 10^20 ten-thousandths and past INT64_MAX, yet the share of
    // 50,000,000 fits, so only Proporcional can produce it. Maximo*Maximo/Maximo likewise comes
    // back to Maximo, while Maximo*2/1 stays out of range.
    EXPECT_EQ(Moneda::Proporcional(M("100000000"), M("100000000"), M("200000000")), M("50000000"));
    EXPECT_EQ(Moneda::Proporcional(M("100000000"), M("88105726.8722"), M("200000000")), M("44052863.4361"));
    EXPECT_EQ(Moneda::Proporcional(Moneda::Maximo(), Moneda::Maximo(), Moneda::Maximo()), Moneda::Maximo());
    EXPECT_EQ(NumeroDeError([] { (void)Moneda::Proporcional(Moneda::Maximo(), M("2"), M("1")); }), vb::ErrDesbordamiento);
    EXPECT_EQ(NumeroDeError([] { (void)Moneda::Proporcional(M("1"), M("1"), Moneda()); }), vb::ErrDivisionPorCero);
}

// A double factor or divisor acts on the amount's value, and the result is rounded back to four
// places. For example, 121 / 1.21 gives exactly 100, and 0.0003 * 0.5 ties to 0.0002.
TEST(MonedaAritmetica, PorDoubleComoImporte) {
    // The amount helpers of the totals: amount x rate / 100, taken back as an amount.
    EXPECT_EQ(M("100") * 21.0 / 100.0, M("21"));
    EXPECT_EQ(M("100") + M("100") * 21.0 / 100.0, M("121"));
    EXPECT_EQ(M("121") / (21.0 / 100 + 1), M("100"));
    EXPECT_EQ(M("10.05") * 21.0 / 100.0, M("2.1105"));
    EXPECT_EQ(M("100") * -10.0 / 100.0, M("-10"));
    EXPECT_EQ(M("0.0003") * 0.5, M("0.0002"));
    EXPECT_EQ(2.0 * M("1.25"), M("2.5"));
    // Whole numbers are exact, beyond a double's precision.
    EXPECT_EQ(M("0.0001") * 3, M("0.0003"));
    // An integer factor multiplies the raw count exactly. Here 922337203685477580 times 10 is
    // 9223372036854775800, just under INT64_MAX, a value a double cannot hold exactly.
    EXPECT_EQ(M("92233720368547.7580") * 10, M("922337203685477.58"));
}

TEST(MonedaAritmetica, EnQVariant) {
    // The amount can be stored in a QVariant and read back unchanged.
    const QVariant v = QVariant::fromValue(M("12.5"));
    EXPECT_EQ(v.value<Moneda>(), M("12.5"));
}
