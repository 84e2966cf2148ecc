#pragma once
// Quantities of article lines made from a fixed seed for the tests of rules, with what the reference
// computes from them by hand: every amount is a whole count of ten-thousandths, so sums are exact here and
// never go through the code under test.
#include <QString>

#include <cstdint>
#include <random>

namespace azar {

// A cell quantity: its text, its value in ten-thousandths, and whether reading it as an amount fails
// (beyond the amounts' range: error 6).
struct Cantidad {
    QString texto;
    int64_t diezmilesimos = 0;
    bool falla = false;
};

// The plain text of an amount: "." as point, no trailing zeros, "-" before a negative one.
inline QString TextoImporte(int64_t d) {
    const bool negativo = d < 0;
    const uint64_t a = negativo ? uint64_t(0) - uint64_t(d) : uint64_t(d);
    QString s = QString::number(a / 10000);
    if (const uint64_t f = a % 10000; f != 0) {
        QString frac = QStringLiteral("%1").arg(f, 4, 10, QLatin1Char('0'));
        while (frac.endsWith(u'0')) frac.chop(1);
        s += u'.' + frac;
    }
    return negativo ? u'-' + s : s;
}

// Whole number nearest to d ten-thousandths, halves to the even one.
inline int64_t RedondeoPar(int64_t d) {
    int64_t q = d / 10000, r = d % 10000;
    if (r < 0) {
        r += 10000;
        --q;
    }
    if (r > 5000 || (r == 5000 && (q % 2 != 0))) ++q;
    return q;
}

// One in `fallan` quantities is beyond the range; the others whole, halves or up to four decimals, some
// negative, some blank (0).
inline Cantidad UnaCantidad(std::mt19937& g, int fallan) {
    Cantidad c;
    if (fallan > 0 && std::uniform_int_distribution<int>(1, fallan)(g) == 1) {
        c.falla = true;
        c.texto = std::uniform_int_distribution<int>(0, 1)(g) ? QStringLiteral("999999999999999")
                                                             : QStringLiteral("-1000000000000000");
        return c;
    }
    switch (std::uniform_int_distribution<int>(0, 4)(g)) {
    case 0: c.diezmilesimos = std::uniform_int_distribution<int>(0, 20)(g) * 10000; break;
    case 1: c.diezmilesimos = std::uniform_int_distribution<int>(-4, 9)(g) * 5000; break;
    case 2: c.diezmilesimos = std::uniform_int_distribution<int>(-99999, 999999)(g); break;
    case 3: c.diezmilesimos = 0; c.texto = QString(); return c;
    default: c.diezmilesimos = std::uniform_int_distribution<int>(1, 3)(g) * 10000; break;
    }
    c.texto = TextoImporte(c.diezmilesimos);
    return c;
}

}  // namespace azar
