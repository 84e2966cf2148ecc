#pragma once
// An amount: a signed 64-bit count of ten-thousandths, as the platform's currency type keeps it.
// Sums and differences are exact; every operation that leaves the range raises error 6
// ("Desbordamiento"); every rounding goes to the even digit on a tie and is done on the exact value.
#include <QMetaType>
#include <QString>
#include <compare>
#include <concepts>
#include <cstdint>
#include <iosfwd>
#include <optional>

class Moneda {
public:
    static constexpr int64_t kEscala = 10000;

    constexpr Moneda() = default;
    // A whole number of units (Moneda(5) is 5.0000). Error 6 when out of range.
    template <std::integral T>
    explicit Moneda(T unidades) : v_(DesdeEntero(static_cast<long long>(unidades)).v_) {}

    // The raw count of ten-thousandths.
    static constexpr Moneda DesdeDiezmilesimos(int64_t diezmilesimos) { Moneda m; m.v_ = diezmilesimos; return m; }
    static Moneda DesdeEntero(long long unidades);
    // A double taken "as an amount": its shortest decimal form (the one that reads back as the same
    // double) rounded to four decimals, halves to the even digit. Error 6 for NaN, infinity or out of range.
    static Moneda DesdeDouble(double valor);
    // A text read exactly, without a double: the whole text as vb::NumeroCompleto reads it ("." or ","
    // as decimal point, blanks around), more than four decimals rounded half to even. Error 13 when the
    // text is not a number, 6 when out of range.
    static Moneda DesdeTexto(const QString& texto);
    // As DesdeTexto, but nothing instead of error 13.
    static std::optional<Moneda> LeerTexto(const QString& texto);
    // As LeerTexto, but nothing as well for a text of more than four decimals: what a column of amounts,
    // quantities or entry numbers cannot keep is refused, never rounded without a word.
    static std::optional<Moneda> LeerTextoExacto(const QString& texto);
    // The leading number of a text (vb::NumeroInicial: "." as decimal point, 0 when there is none), exactly.
    static Moneda DesdeNumeroInicial(const QString& texto);

    static constexpr Moneda Maximo() { return DesdeDiezmilesimos(INT64_MAX); }
    static constexpr Moneda Minimo() { return DesdeDiezmilesimos(INT64_MIN); }

    constexpr int64_t Diezmilesimos() const { return v_; }
    constexpr bool EsCero() const { return v_ == 0; }
    constexpr int Signo() const { return v_ < 0 ? -1 : (v_ > 0 ? 1 : 0); }

    // The nearest double.
    double ToDouble() const;
    // Plain text: "." as decimal point, no thousands separator, no trailing zeros ("1234.5", "-0.0001", "0").
    QString ToString() const;
    // Exactly `decimales` decimals (0 gives no separator), the exact value rounded half to even when
    // fewer than four; a value that rounds to zero has no sign. Error 5 for negative `decimales`.
    QString ToString(int decimales, QChar separadorDecimal = u'.') const;

    // The exact value rounded to `decimales` decimals (0 to 4; 4 or more leaves it as it is), halves to
    // the even digit. Error 5 for negative `decimales`.
    Moneda Redondear(int decimales) const;
    Moneda Abs() const;

    Moneda operator-() const;
    Moneda& operator+=(Moneda o);
    Moneda& operator-=(Moneda o);
    friend Moneda operator+(Moneda a, Moneda b) { return a += b; }
    friend Moneda operator-(Moneda a, Moneda b) { return a -= b; }

    // Amount times amount and amount over amount: exact, rounded half to even to four decimals.
    friend Moneda operator*(Moneda a, Moneda b);
    friend Moneda operator/(Moneda a, Moneda b);   // error 11 when b is zero
    // (a * b) / c rounded where the two operators round, without holding the product to the range: a
    // share of an amount in proportion (a part of b's whole c) needs only its result in range.
    static Moneda Proporcional(Moneda a, Moneda b, Moneda c);
    // The one rounding of an exact quotient: num / den ten-thousandths rounded once, halves to the even
    // digit, to `decimales` decimals (0 to 4). Error 11 when den is 0, 6 out of range (or a denominator past
    // 10^34 with fewer than four decimals), 5 for negative decimals.
    static Moneda Cociente(__int128 num, __int128 den, int decimales = 4);
    // A finite double as the decimal it reads as (its shortest form that reads back as the same double),
    // exactly num / den with den a power of ten; nothing for NaN, infinity, or one too large or too small
    // for that form.
    struct Fraccion {
        __int128 num = 0, den = 1;
    };
    static std::optional<Fraccion> FraccionDeDouble(double valor);
    // Times or over a double: the double taken as the decimal it reads as (FraccionDeDouble), the product
    // or quotient exact and rounded once, halves to the even digit. A double past that form is computed in
    // double precision and taken as an amount (DesdeDouble).
    friend Moneda operator*(Moneda a, double d);
    friend Moneda operator*(double d, Moneda a) { return a * d; }
    friend Moneda operator/(Moneda a, double d);   // error 11 when d is zero
    // Times a whole number: exact.
    template <std::integral T>
    friend Moneda operator*(Moneda a, T n) { return a.PorEntero(static_cast<long long>(n)); }
    template <std::integral T>
    friend Moneda operator*(T n, Moneda a) { return a.PorEntero(static_cast<long long>(n)); }

    friend constexpr bool operator==(Moneda a, Moneda b) = default;
    friend constexpr std::strong_ordering operator<=>(Moneda a, Moneda b) = default;

private:
    Moneda PorEntero(long long n) const;
    int64_t v_ = 0;
};

std::ostream& operator<<(std::ostream& os, const Moneda& m);

Q_DECLARE_METATYPE(Moneda)
