#include "core/Moneda.h"

#include "core/Errores.h"
#include "core/Vb.h"

#include <charconv>
#include <cmath>
#include <ostream>

namespace {

using i128 = __int128;
using u128 = unsigned __int128;

const QString kOrigen = QStringLiteral("Moneda");

int64_t EnRango(i128 v) {
    if (v > static_cast<i128>(INT64_MAX) || v < static_cast<i128>(INT64_MIN))
        vb::LanzarDesbordamiento(kOrigen);
    return static_cast<int64_t>(v);
}

// num / den rounded to the nearest whole number, halves to the even one; den > 0.
i128 DividirPar(i128 num, i128 den) {
    const bool neg = num < 0;
    const u128 m = neg ? static_cast<u128>(-(num + 1)) + 1 : static_cast<u128>(num);
    const u128 d = static_cast<u128>(den);
    u128 q = m / d;
    const u128 r = m % d;
    if (2 * r > d || (2 * r == d && (q & 1)))
        ++q;
    const i128 qs = static_cast<i128>(q);
    return neg ? -qs : qs;
}

i128 Potencia10(int n) {
    i128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// An exact decimal number in ten-thousandths, halves to the even digit.
int64_t AEscala(const vb::NumeroDecimal& n) {
    if (n.EsCero())
        return 0;
    const long long e = static_cast<long long>(n.exponente) + 4;
    const std::string& d = n.digitos;
    u128 mag = 0;
    auto leer = [](const std::string& s) {
        u128 v = 0;
        for (char c : s)
            v = v * 10 + static_cast<unsigned>(c - '0');
        return v;
    };
    if (e >= 0) {
        if (static_cast<long long>(d.size()) + e > 20)
            vb::LanzarDesbordamiento(kOrigen);
        mag = leer(d);
        for (long long i = 0; i < e; ++i)
            mag *= 10;
    } else {
        const size_t quitar = static_cast<size_t>(-e);
        if (quitar <= d.size()) {
            const std::string conservar = d.substr(0, d.size() - quitar);
            if (conservar.size() > 20)
                vb::LanzarDesbordamiento(kOrigen);
            mag = leer(conservar);
            const char primera = d[d.size() - quitar];
            // The digits carry no trailing zeros: anything after the first dropped digit is non-zero.
            const bool masAlla = quitar > 1;
            if (primera > '5' || (primera == '5' && (masAlla || (mag & 1))))
                ++mag;
        }
        // More digits dropped than there are: the value is below half a ten-thousandth.
    }
    const u128 limite = n.negativo ? (static_cast<u128>(1) << 63) : (static_cast<u128>(1) << 63) - 1;
    if (mag > limite)
        vb::LanzarDesbordamiento(kOrigen);
    return n.negativo ? static_cast<int64_t>(-static_cast<i128>(mag)) : static_cast<int64_t>(mag);
}

// A finite double as the decimal it reads as: its shortest form that reads back as the same double.
vb::NumeroDecimal DecimalDeDouble(double valor) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, valor);
    return vb::NumeroInicial(QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf)));
}

// |v| as digits: whole part and the four decimals.
void Partes(int64_t v, u128& entera, int& fraccion) {
    const u128 m = v < 0 ? static_cast<u128>(-static_cast<i128>(v)) : static_cast<u128>(v);
    entera = m / Moneda::kEscala;
    fraccion = static_cast<int>(m % Moneda::kEscala);
}

QString Digitos(u128 v) {
    if (v == 0)
        return QStringLiteral("0");
    QString s;
    while (v > 0) {
        s.prepend(QChar(u'0' + static_cast<int>(v % 10)));
        v /= 10;
    }
    return s;
}

}  // namespace

Moneda Moneda::DesdeEntero(long long unidades) {
    return DesdeDiezmilesimos(EnRango(static_cast<i128>(unidades) * kEscala));
}

Moneda Moneda::DesdeDouble(double valor) {
    if (!std::isfinite(valor))
        vb::LanzarDesbordamiento(kOrigen);
    return DesdeDiezmilesimos(AEscala(DecimalDeDouble(valor)));
}

std::optional<Moneda> Moneda::LeerTexto(const QString& texto) {
    auto n = vb::NumeroCompleto(texto);
    if (!n)
        return std::nullopt;
    return DesdeDiezmilesimos(AEscala(*n));
}

std::optional<Moneda> Moneda::LeerTextoExacto(const QString& texto) {
    auto n = vb::NumeroCompleto(texto);
    // The digits carry no trailing zeros: an exponent below -4 is a fifth decimal that is not zero.
    if (!n || (!n->EsCero() && n->exponente < -4))
        return std::nullopt;
    return DesdeDiezmilesimos(AEscala(*n));
}

Moneda Moneda::DesdeTexto(const QString& texto) {
    auto m = LeerTexto(texto);
    if (!m)
        vb::LanzarTiposNoCoinciden(kOrigen);
    return *m;
}

Moneda Moneda::DesdeNumeroInicial(const QString& texto) {
    return DesdeDiezmilesimos(AEscala(vb::NumeroInicial(texto)));
}

double Moneda::ToDouble() const {
    constexpr int64_t kExacto = int64_t(1) << 53;
    if (v_ > -kExacto && v_ < kExacto)
        return static_cast<double>(v_) / static_cast<double>(kEscala);   // one correctly rounded division
    vb::NumeroDecimal n = vb::NumeroInicial(ToString());
    return n.ADouble();
}

QString Moneda::ToString() const {
    u128 entera;
    int fraccion;
    Partes(v_, entera, fraccion);
    QString s = Digitos(entera);
    if (fraccion != 0) {
        QString f = QStringLiteral("%1").arg(fraccion, 4, 10, QLatin1Char('0'));
        while (f.endsWith(u'0'))
            f.chop(1);
        s += u'.' + f;
    }
    return v_ < 0 ? u'-' + s : s;
}

QString Moneda::ToString(int decimales, QChar separadorDecimal) const {
    if (decimales < 0)
        vb::LanzarLlamadaNoValida(kOrigen);
    // Rounded in 128 bits so that a value at the edge of the range can still be written.
    i128 v = v_;
    int mostrar = decimales < 4 ? decimales : 4;
    if (decimales < 4) {
        const i128 f = Potencia10(4 - decimales);
        v = DividirPar(v, f);
    }
    const bool neg = v < 0;
    const u128 m = neg ? static_cast<u128>(-v) : static_cast<u128>(v);
    const u128 div = static_cast<u128>(Potencia10(mostrar));
    QString s = Digitos(m / div);
    if (decimales > 0) {
        QString f = mostrar > 0 ? Digitos(m % div).rightJustified(mostrar, u'0') : QString();
        f += QString(decimales - mostrar, u'0');
        s += separadorDecimal + f;
    }
    return neg ? u'-' + s : s;
}

Moneda Moneda::Redondear(int decimales) const {
    if (decimales < 0)
        vb::LanzarLlamadaNoValida(kOrigen);
    if (decimales >= 4)
        return *this;
    const i128 f = Potencia10(4 - decimales);
    return DesdeDiezmilesimos(EnRango(DividirPar(v_, f) * f));
}

Moneda Moneda::Abs() const {
    return v_ < 0 ? -*this : *this;
}

Moneda Moneda::operator-() const {
    return DesdeDiezmilesimos(EnRango(-static_cast<i128>(v_)));
}

Moneda& Moneda::operator+=(Moneda o) {
    v_ = EnRango(static_cast<i128>(v_) + o.v_);
    return *this;
}

Moneda& Moneda::operator-=(Moneda o) {
    v_ = EnRango(static_cast<i128>(v_) - o.v_);
    return *this;
}

Moneda Moneda::PorEntero(long long n) const {
    return DesdeDiezmilesimos(EnRango(static_cast<i128>(v_) * n));
}

Moneda operator*(Moneda a, Moneda b) {
    return Moneda::DesdeDiezmilesimos(EnRango(DividirPar(static_cast<i128>(a.v_) * b.v_, Moneda::kEscala)));
}

Moneda operator/(Moneda a, Moneda b) { return Moneda::Cociente(static_cast<i128>(a.v_) * Moneda::kEscala, b.v_); }

Moneda Moneda::Proporcional(Moneda a, Moneda b, Moneda c) {
    // |a * b| < 2^126, and the product rounded to ten-thousandths times the scale stays within 2^127.
    return Cociente(DividirPar(static_cast<i128>(a.v_) * b.v_, Moneda::kEscala) * Moneda::kEscala, c.v_);
}

Moneda Moneda::Cociente(i128 num, i128 den, int decimales) {
    if (decimales < 0)
        vb::LanzarLlamadaNoValida(kOrigen);
    if (den == 0)
        vb::LanzarDivisionPorCero(kOrigen);
    if (den < 0) {
        // -den of the most negative value does not exist, but no caller's denominator comes near it.
        num = -num;
        den = -den;
    }
    if (decimales >= 4)
        return DesdeDiezmilesimos(EnRango(DividirPar(num, den)));
    const i128 f = Potencia10(4 - decimales);
    i128 escalado;
    if (__builtin_mul_overflow(den, f, &escalado))
        vb::LanzarDesbordamiento(kOrigen);   // a denominator past 10^34 rounded to fewer than four decimals
    return DesdeDiezmilesimos(EnRango(DividirPar(num, escalado) * f));
}

std::optional<Moneda::Fraccion> Moneda::FraccionDeDouble(double valor) {
    if (!std::isfinite(valor))
        return std::nullopt;
    const vb::NumeroDecimal n = DecimalDeDouble(valor);
    // Seventeen digits at most; powers of ten up to 10^36 keep num and den within 128 bits.
    if (n.exponente > 20 || n.exponente < -36)
        return n.EsCero() ? std::optional<Fraccion>(Fraccion{}) : std::nullopt;
    Fraccion f;
    for (const char c : n.digitos)
        f.num = f.num * 10 + (c - '0');
    if (n.negativo)
        f.num = -f.num;
    if (n.exponente >= 0)
        f.num *= Potencia10(n.exponente);
    else
        f.den = Potencia10(-n.exponente);
    return f;
}

Moneda operator*(Moneda a, double d) {
    if (const auto f = Moneda::FraccionDeDouble(d)) {
        i128 num;
        if (!__builtin_mul_overflow(static_cast<i128>(a.v_), f->num, &num))
            return Moneda::Cociente(num, f->den);
    }
    return Moneda::DesdeDouble(a.ToDouble() * d);
}

Moneda operator/(Moneda a, double d) {
    if (d == 0.0)
        vb::LanzarDivisionPorCero(kOrigen);
    if (const auto f = Moneda::FraccionDeDouble(d)) {
        i128 num;
        if (!__builtin_mul_overflow(static_cast<i128>(a.v_), f->den, &num))
            return Moneda::Cociente(num, f->num);
    }
    return Moneda::DesdeDouble(a.ToDouble() / d);
}

std::ostream& operator<<(std::ostream& os, const Moneda& m) {
    return os << m.ToString().toStdString();
}
