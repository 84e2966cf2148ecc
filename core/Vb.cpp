/*
 * Implements the platform's conversions between text, numbers and dates on top of Qt and the C++
 * charconv functions. Text is read as a number by NumeroInicial (the leading part of a text) or
 * NumeroCompleto (the whole text, with either separator). Both feed their digit strings into
 * Normalizar to form an exact NumeroDecimal, and only ADouble turns that into a double, so
 * rounding happens once. Invalid arguments, non-numbers and overflow raise ErrorVB through the
 * Lanzar functions, with the calling function's name as origin. Format first splits a pattern into
 * tokens and then renders them, while CDate tries three fixed regular expressions in turn.
 */
#include "core/Vb.h"

#include "core/Errores.h"

#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>

namespace vb {

// Each Lanzar function throws ErrorVB with one of the header's error numbers, its fixed message
// and the caller's name as origin; none of them returns.
void LanzarLlamadaNoValida(const QString& origen) {
    throw ErrorVB(ErrLlamadaNoValida, QStringLiteral("Llamada a procedimiento o argumento no válidos"), 0, origen);
}
void LanzarDesbordamiento(const QString& origen) {
    throw ErrorVB(ErrDesbordamiento, QStringLiteral("Desbordamiento"), 0, origen);
}
void LanzarDivisionPorCero(const QString& origen) {
    throw ErrorVB(ErrDivisionPorCero, QStringLiteral("División por cero"), 0, origen);
}
void LanzarTiposNoCoinciden(const QString& origen) {
    throw ErrorVB(ErrTiposNoCoinciden, QStringLiteral("No coinciden los tipos"), 0, origen);
}

// ---------------------------------------------------------------------------------------------
// Numbers
// ---------------------------------------------------------------------------------------------

namespace {

bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }
bool EsBlanco(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// Builds a NumeroDecimal from the digits before and after the decimal point and a power of ten,
// dropping leading and trailing zeros. Exponents far beyond any double are clamped: they only
// matter for saying "too large" or "zero".
NumeroDecimal Normalizar(bool negativo, const std::string& entera, const std::string& fraccion, long long exp10) {
    // Worked example: entera "0120", fraccion "50" and exp10 0 give d "012050" and e -2. Dropping
    // the leading zero leaves "12050", the one trailing zero raises e to -1, and the result is
    // 1205 x 10^-1 = 120.5.
    NumeroDecimal n;
    std::string d = entera + fraccion;
    long long e = exp10 - static_cast<long long>(fraccion.size());
    size_t ini = d.find_first_not_of('0');
    if (ini == std::string::npos)
        return n;   // zero, sign dropped
    d.erase(0, ini);
    size_t fin = d.find_last_not_of('0');
    // Each trailing zero removed is put back as one more power of ten, so the value is unchanged.
    e += static_cast<long long>(d.size() - 1 - fin);
    d.erase(fin + 1);
    constexpr long long kLimite = 100000;
    if (e > kLimite) e = kLimite;
    if (e < -kLimite) e = -kLimite;
    n.negativo = negativo;
    n.digitos = std::move(d);
    n.exponente = static_cast<int>(e);
    return n;
}

// Reads an exponent "E[+-]digits" at position i; returns the characters used (0 when there is none).
qsizetype LeerExponente(const QString& t, qsizetype i, long long& exp10) {
    const qsizetype n = t.size();
    if (i >= n || (t[i] != u'E' && t[i] != u'e'))
        return 0;
    qsizetype j = i + 1;
    bool neg = false;
    if (j < n && (t[j] == u'+' || t[j] == u'-')) {
        neg = t[j] == u'-';
        ++j;
    }
    // An "E" with no digit after it, as in "2E" or "2E+", is not an exponent: 0 is returned and
    // exp10 keeps its value, so the caller stops before the "E".
    if (j >= n || !EsDigito(t[j]))
        return 0;
    long long v = 0;
    // Once the value reaches a billion it stops growing, but the remaining digits are still
    // consumed so the whole exponent counts as used.
    while (j < n && EsDigito(t[j])) {
        if (v < 1000000000LL)
            v = v * 10 + (t[j].unicode() - u'0');
        ++j;
    }
    exp10 = neg ? -v : v;
    return j - i;
}

}  // namespace

double NumeroDecimal::ADouble() const {
    if (EsCero())
        return 0.0;
    // Rebuilding the number as decimal text ("125" with exponent -2 becomes "125e-2") lets
    // from_chars do the one correctly rounded conversion, here to 1.25.
    const std::string s = digitos + "e" + std::to_string(exponente);
    double v = 0.0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // from_chars reports both overflow and underflow this way. Which one it was is told by where the
        // leading digit stands (5000 nines have an exponent of 0 and are far too large, not too small).
        const long long magnitud = static_cast<long long>(digitos.size()) + exponente;
        v = magnitud > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negativo ? -v : v;
}

std::string NumeroDecimal::ATexto() const {
    if (EsCero())
        return "0";
    std::string s;
    const long long len = static_cast<long long>(digitos.size());
    // Three layouts: digits "3" with exponent 2 give "300"; "1205" with exponent -2 splits inside
    // the digits as "12.05"; "12" with exponent -5 needs three zeros after "0." and gives
    // "0.00012".
    if (exponente >= 0) {
        s = digitos + std::string(static_cast<size_t>(exponente), '0');
    } else if (-exponente < len) {
        s = digitos.substr(0, static_cast<size_t>(len + exponente)) + "." +
            digitos.substr(static_cast<size_t>(len + exponente));
    } else {
        s = "0." + std::string(static_cast<size_t>(-exponente - len), '0') + digitos;
    }
    return negativo ? "-" + s : s;
}

NumeroDecimal NumeroInicial(const QString& t, qsizetype* usados) {
    // usados stays 0 on every path that returns before a digit is found, including a lone sign or
    // point.
    if (usados)
        *usados = 0;
    const qsizetype n = t.size();
    qsizetype i = 0;
    while (i < n && EsBlanco(t[i]))
        ++i;
    bool neg = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        neg = t[i] == u'-';
        ++i;
        while (i < n && EsBlanco(t[i]))
            ++i;
    }
    std::string entera, fraccion;
    // Only ASCII digits are taken, so narrowing each code unit to char loses nothing.
    while (i < n && EsDigito(t[i]))
        entera += static_cast<char>(t[i++].unicode());
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && EsDigito(t[i]))
            fraccion += static_cast<char>(t[i++].unicode());
    }
    // A sign or point with no digit is zero with nothing used, which is why "-" and "." read as 0.
    if (entera.empty() && fraccion.empty())
        return {};
    long long exp10 = 0;
    // The exponent's characters count as used only when LeerExponente found a complete one.
    i += LeerExponente(t, i, exp10);
    if (usados)
        *usados = i;
    return Normalizar(neg, entera, fraccion, exp10);
}

QChar SignoDecimal() {
    const QString s = QLocale().decimalPoint();
    // Only the first character of the locale's decimal point is kept; an empty one falls back to
    // ".".
    return s.isEmpty() ? QChar(u'.') : s.front();
}

std::optional<NumeroDecimal> NumeroCompleto(const QString& texto) {
    // trimmed() removes any whitespace at both ends, but after the sign only blanks are skipped.
    const QString t = texto.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    bool neg = false;
    if (i < n && (t[i] == u'+' || t[i] == u'-')) {
        neg = t[i] == u'-';
        ++i;
        while (i < n && t[i] == u' ')
            ++i;
    }
    // The mantissa: digits and separators up to an exponent or the end. The workstation's own decimal sign
    // is asked for only when a character is none of the others.
    std::optional<QChar> propio;
    // The locale is asked lazily and at most once per call. A locale sign that is already "." or
    // "," is stored as a null QChar so that it never counts as a separate own sign.
    const auto esPropio = [&](QChar c) {
        if (!propio) {
            const QChar s = SignoDecimal();
            propio = s == u'.' || s == u',' ? QChar() : s;
        }
        return !propio->isNull() && c == *propio;
    };
    qsizetype ini = i;
    qsizetype propios = 0;
    // The scan stops at the first other character; unless that begins a valid exponent running to
    // the end, the text is rejected below.
    while (i < n && (EsDigito(t[i]) || t[i] == u'.' || t[i] == u',' || esPropio(t[i]))) {
        if (!EsDigito(t[i]) && t[i] != u'.' && t[i] != u',')
            ++propios;
        ++i;
    }
    const QString mantisa = t.mid(ini, i - ini);
    long long exp10 = 0;
    i += LeerExponente(t, i, exp10);
    // Anything left after the exponent, or no mantissa at all as in "E5", means the whole text is
    // not a number.
    if (i != n || mantisa.isEmpty())
        return std::nullopt;

    const qsizetype puntos = mantisa.count(u'.');
    const qsizetype comas = mantisa.count(u',');
    QChar decimal;   // null: no decimal separator
    QChar grupo;
    if (propios > 0) {
        // The workstation's own sign is only ever the decimal point: once, and alone.
        if (propios > 1 || puntos > 0 || comas > 0)
            return std::nullopt;
        decimal = *propio;
    } else if (puntos > 0 && comas > 0) {
        decimal = mantisa.lastIndexOf(u'.') > mantisa.lastIndexOf(u',') ? QChar(u'.') : QChar(u',');
        grupo = decimal == u'.' ? QChar(u',') : QChar(u'.');
        if (mantisa.count(decimal) != 1)
            return std::nullopt;
        if (mantisa.lastIndexOf(grupo) > mantisa.indexOf(decimal))
            return std::nullopt;
    } else if (puntos == 1 || comas == 1) {
        decimal = puntos == 1 ? QChar(u'.') : QChar(u',');
    } else if (puntos > 1 || comas > 1) {
        grupo = puntos > 1 ? QChar(u'.') : QChar(u',');
    }
    std::string entera, fraccion;
    bool enFraccion = false;
    // Every non-digit in the mantissa is by now either the decimal or the group mark, so only
    // digits reach the narrowing cast.
    for (QChar c : mantisa) {
        if (!decimal.isNull() && c == decimal) {
            enFraccion = true;
        } else if (!grupo.isNull() && c == grupo) {
            if (enFraccion)
                return std::nullopt;
        } else {
            (enFraccion ? fraccion : entera) += static_cast<char>(c.unicode());
        }
    }
    // A mantissa of separators only, such as "." or ",,", holds no digit and is refused.
    if (entera.empty() && fraccion.empty())
        return std::nullopt;
    return Normalizar(neg, entera, fraccion, exp10);
}

double Val(const QString& texto) {
    // Every text gives a value: trailing characters are ignored and a text without a leading
    // number is 0. Only overflow raises error 6, while underflow becomes 0.
    const double v = NumeroInicial(texto).ADouble();
    if (std::isinf(v))
        LanzarDesbordamiento(QStringLiteral("Val"));
    return v;
}

bool IsNumeric(const QString& texto) {
    return NumeroCompleto(texto).has_value();
}

double CDbl(const QString& texto) {
    // Error 13 is checked before the range, so "abc" raises 13 and "1E400" raises 6.
    auto n = NumeroCompleto(texto);
    if (!n)
        LanzarTiposNoCoinciden(QStringLiteral("CDbl"));
    const double v = n->ADouble();
    if (std::isinf(v))
        LanzarDesbordamiento(QStringLiteral("CDbl"));
    return v;
}

// Worked example: 2.5 and -2.5 both leave a remainder of 0.5, and their floors 2 and -3 lead to 2
// and -2, while 3.5 goes to 4. NaN and infinities are returned as they are.
double RedondearPar(double valor) {
    if (!std::isfinite(valor))
        return valor;
    const double piso = std::floor(valor);
    const double resto = valor - piso;   // exact for doubles of this size
    if (resto > 0.5)
        return piso + 1.0;
    if (resto < 0.5)
        return piso;
    return std::fmod(piso, 2.0) == 0.0 ? piso : piso + 1.0;
}

int32_t CLng(double valor) {
    const double r = RedondearPar(valor);
    // The negated range test makes NaN, which fails every comparison, raise error 6 too.
    // 2147483647.5 rounds to 2147483648 and overflows; the cast runs only after the range is
    // known.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        LanzarDesbordamiento(QStringLiteral("CLng"));
    return static_cast<int32_t>(r);
}

int16_t CInt(double valor) {
    const double r = RedondearPar(valor);
    // Same negated test as CLng: 32767.5 rounds to the even 32768 and raises error 6.
    if (!(r >= -32768.0 && r <= 32767.0))
        LanzarDesbordamiento(QStringLiteral("CInt"));
    return static_cast<int16_t>(r);
}

QString CStr(double valor) {
    if (std::isnan(valor))
        return QStringLiteral("NaN");
    if (std::isinf(valor))
        return valor > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    // 0.0 and -0.0 compare equal here, so negative zero is written "0".
    if (valor == 0.0)
        return QStringLiteral("0");
    char buf[64];
    // General format with precision 15 behaves like printf's %.15g: at most 15 significant digits,
    // trailing zeros removed, and exponent form for very large or very small magnitudes.
    auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::general, 15);
    std::string s(buf, r.ptr);
    // "1e+20" -> "1E+20", "1e-5" -> "1E-05" as the platform writes them.
    const size_t e = s.find('e');
    // The exponent is rebuilt with an upper-case "E", its sign kept and its digits padded to at
    // least two.
    if (e != std::string::npos) {
        std::string mant = s.substr(0, e);
        char signo = s[e + 1];
        std::string digs = s.substr(e + 2);
        while (digs.size() < 2)
            digs.insert(digs.begin(), '0');
        s = mant + "E" + signo + digs;
    }
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QString CStr(long long valor) {
    return QString::number(valor);
}

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

QString LTrim(const QString& texto) {
    qsizetype i = 0;
    while (i < texto.size() && texto[i] == u' ')
        ++i;
    return texto.mid(i);
}

QString RTrim(const QString& texto) {
    qsizetype n = texto.size();
    while (n > 0 && texto[n - 1] == u' ')
        --n;
    return texto.left(n);
}

QString Trim(const QString& texto) {
    // Both ends in one pass: one copy at most, none when there is nothing to remove.
    qsizetype inicio = 0, fin = texto.size();
    // The end is trimmed first, so an all-blank text stops inicio at fin and yields an empty text.
    while (fin > 0 && texto[fin - 1] == u' ')
        --fin;
    while (inicio < fin && texto[inicio] == u' ')
        ++inicio;
    if (inicio == 0 && fin == texto.size())
        return texto;
    return texto.mid(inicio, fin - inicio);
}

QString Left(const QString& texto, qsizetype n) {
    if (n < 0)
        LanzarLlamadaNoValida(QStringLiteral("Left"));
    // A count beyond the length gives the whole text.
    return texto.left(n);
}

QString Right(const QString& texto, qsizetype n) {
    if (n < 0)
        LanzarLlamadaNoValida(QStringLiteral("Right"));
    return n >= texto.size() ? texto : texto.right(n);
}

QString Mid(const QString& texto, qsizetype inicio, qsizetype largo) {
    if (inicio < 1)
        LanzarLlamadaNoValida(QStringLiteral("Mid"));
    // Positions are 1-based: an inicio equal to the length gives the last character, and one past
    // it gives "".
    if (inicio > texto.size())
        return {};
    // The 1-based start is shifted to Qt's 0-based index, and any negative length becomes -1,
    // QString::mid's "to the end".
    return texto.mid(inicio - 1, largo < 0 ? -1 : largo);
}

qsizetype Len(const QString& texto) {
    return texto.size();
}

static Qt::CaseSensitivity Sensibilidad(Comparacion c) {
    return c == Comparacion::Texto ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

qsizetype InStr(qsizetype inicio, const QString& texto, const QString& buscado, Comparacion c) {
    if (inicio < 1)
        LanzarLlamadaNoValida(QStringLiteral("InStr"));
    // Worked example: for an empty search in "abc", inicio 4 (one past the end) returns 4 and
    // inicio 5 returns 0.
    if (buscado.isEmpty())
        return inicio <= texto.size() + 1 ? inicio : 0;
    if (inicio > texto.size())
        return 0;
    const qsizetype p = texto.indexOf(buscado, inicio - 1, Sensibilidad(c));
    // QString::indexOf is 0-based and gives -1 when absent; adding one turns that into the 1-based
    // position or 0.
    return p < 0 ? 0 : p + 1;
}

qsizetype InStr(const QString& texto, const QString& buscado, Comparacion c) {
    return InStr(1, texto, buscado, c);
}

qsizetype InStrRev(const QString& texto, const QString& buscado, Comparacion c) {
    // An empty search gives the length itself, not one past it as InStr does.
    if (buscado.isEmpty())
        return texto.size();
    // A start of -1 searches from the last character, so an occurrence that ends the text is
    // found.
    const qsizetype p = texto.lastIndexOf(buscado, -1, Sensibilidad(c));
    return p < 0 ? 0 : p + 1;
}

QString UCase(const QString& texto) { return texto.toUpper(); }
QString LCase(const QString& texto) { return texto.toLower(); }

QString Replace(const QString& texto, const QString& de, const QString& a, Comparacion c) {
    if (de.isEmpty())
        return texto;
    // The copy is needed because QString::replace changes its own object.
    QString r = texto;
    return r.replace(de, a, Sensibilidad(c));
}

bool IgualTexto(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

int StrComp(const QString& a, const QString& b, Comparacion c) {
    const int r = QString::compare(a, b, Sensibilidad(c));
    // QString::compare may return a value of any size, so it is clamped to -1, 0 or 1.
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

QString Space(qsizetype n) {
    if (n < 0)
        LanzarLlamadaNoValida(QStringLiteral("Space"));
    return QString(n, u' ');
}

QString String(qsizetype n, QChar c) {
    if (n < 0)
        LanzarLlamadaNoValida(QStringLiteral("String"));
    return QString(n, c);
}

QString String(qsizetype n, const QString& c) {
    // The empty text is refused before n is looked at, so String(0, "") still raises error 5.
    if (c.isEmpty())
        LanzarLlamadaNoValida(QStringLiteral("String"));
    return String(n, c[0]);
}

int Asc(const QString& texto) {
    if (texto.isEmpty())
        LanzarLlamadaNoValida(QStringLiteral("Asc"));
    // The value is the first UTF-16 code unit, so a character outside the basic plane gives its
    // high surrogate.
    return texto[0].unicode();
}

QString Chr(int codigo) {
    // Only one UTF-16 code unit can be built, hence the upper bound of 0xFFFF.
    if (codigo < 0 || codigo > 0xFFFF)
        LanzarLlamadaNoValida(QStringLiteral("Chr"));
    return QString(QChar(static_cast<char16_t>(codigo)));
}

// ---------------------------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------------------------

namespace {

// Pads with "0" to a width of 2; values with more digits are written whole.
QString DosDigitos(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

// A token of the parsed pattern: either a run of one lower-case letter with its length, or, when
// letra is null, literal text to copy.
struct Ficha {
    QChar letra;   // d m y h n s, or null for literal text
    int largo = 0;
    QString literal;
};

}  // namespace

QString Format(const QDateTime& fh, const QString& patron) {
    // Split the pattern into runs of letters and literal text first, so the "m" rule can look around.
    std::vector<Ficha> fichas;
    for (qsizetype i = 0; i < patron.size();) {
        const QChar c = patron[i];
        const QChar l = c.toLower();
        // Letters match in either case, and a run groups equal consecutive letters, so "DDmm" is a
        // d run of 2 followed by an m run of 2.
        if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u'n' || l == u's') {
            qsizetype j = i;
            while (j < patron.size() && patron[j].toLower() == l)
                ++j;
            fichas.push_back({l, static_cast<int>(j - i), {}});
            i = j;
        } else if (c == u'\\' && i + 1 < patron.size()) {
            fichas.push_back({QChar(), 0, QString(patron[i + 1])});
            i += 2;
        } else if (c == u'"') {
            // A quote with no closing partner takes the rest of the pattern as literal text.
            qsizetype j = patron.indexOf(u'"', i + 1);
            if (j < 0)
                j = patron.size();
            fichas.push_back({QChar(), 0, patron.mid(i + 1, j - i - 1)});
            i = j + 1;
        } else {
            fichas.push_back({QChar(), 0, QString(c)});
            ++i;
        }
    }
    const QDate f = fh.date();
    const QTime t = fh.time();
    QString r;
    for (size_t k = 0; k < fichas.size(); ++k) {
        const Ficha& fi = fichas[k];
        if (fi.letra.isNull()) {
            r += fi.literal;
            continue;
        }
        const int n = fi.largo;
        switch (fi.letra.unicode()) {
        case u'd':
            r += n >= 2 ? DosDigitos(f.day()) : QString::number(f.day());
            break;
        case u'y':
            // Three or more y give the year padded to four digits; one or two give its last two
            // digits, so "y" alone is also two digits.
            r += n >= 3 ? QStringLiteral("%1").arg(f.year(), 4, 10, QLatin1Char('0')) : DosDigitos(f.year() % 100);
            break;
        case u'h':
            r += n >= 2 ? DosDigitos(t.hour()) : QString::number(t.hour());
            break;
        case u'n':
            r += n >= 2 ? DosDigitos(t.minute()) : QString::number(t.minute());
            break;
        case u's':
            r += n >= 2 ? DosDigitos(t.second()) : QString::number(t.second());
            break;
        // Worked example: in "hh:mm" the nearest letter run before m is h, so it means minutes. In
        // "dd/mm/yy" that run is d and the next one is y, so it means the month. In "mm:ss" no run
        // comes before and s follows, so it means minutes. Literal text between runs is passed
        // over.
        case u'm': {
            bool minutos = false;
            for (size_t a = k; a-- > 0;) {
                if (!fichas[a].letra.isNull()) {
                    minutos = fichas[a].letra == u'h';
                    break;
                }
            }
            for (size_t b = k + 1; !minutos && b < fichas.size(); ++b) {
                if (!fichas[b].letra.isNull()) {
                    minutos = fichas[b].letra == u's';
                    break;
                }
            }
            const int v = minutos ? t.minute() : f.month();
            r += n >= 2 ? DosDigitos(v) : QString::number(v);
            break;
        }
        default:
            break;
        }
    }
    return r;
}

QString Format(const QDate& fecha, const QString& patron) {
    // The date is taken at midnight, so hour, minute and second letters give zeros.
    return Format(QDateTime(fecha, QTime(0, 0)), patron);
}

std::optional<QDateTime> CDate(const QString& texto) {
    // Compiled once and shared by every call. The backreference \2 forces both date separators to
    // be equal, so "1/2-2024" is refused.
    static const QRegularExpression reDma(QStringLiteral(
        R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?$)"));
    static const QRegularExpression reIso(QStringLiteral(
        R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?$)"));
    static const QRegularExpression reHora(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2}))?$)"));

    const QString t = texto.trimmed();
    // Checking QDate and QTime validity rejects impossible values such as 31/02 or hour 24, giving
    // nothing rather than a shifted date.
    auto armar = [](int y, int mo, int d, int h, int mi, int s, int ms) -> std::optional<QDateTime> {
        const QDate f(y, mo, d);
        const QTime ti(h, mi, s, ms);
        if (!f.isValid() || !ti.isValid())
            return std::nullopt;
        return QDateTime(f, ti);
    };
    // Optional groups that did not take part read as 0, so missing seconds mean 0 seconds.
    auto num = [](const QRegularExpressionMatch& m, int i) { return m.captured(i).isEmpty() ? 0 : m.captured(i).toInt(); };

    if (auto m = reDma.match(t); m.hasMatch()) {
        int y = m.captured(4).toInt();
        // Worked example: "05/03/29" gives the year 2029 and "05/03/30" gives 1930; the day comes
        // from group 1 and the month from group 3.
        if (m.captured(4).size() == 2)
            y += y < 30 ? 2000 : 1900;
        return armar(y, num(m, 3), num(m, 1), num(m, 5), num(m, 6), num(m, 7), 0);
    }
    // The day-first pattern needs a one- or two-digit start, so a four-digit ISO year never
    // matches it and falls through to here.
    if (auto m = reIso.match(t); m.hasMatch()) {
        int ms = 0;
        // Fraction digits past the third are dropped by the pattern, and fewer are padded on the
        // right, so ".5" is 500 ms and ".05" is 50 ms.
        if (!m.captured(7).isEmpty())
            ms = m.captured(7).leftJustified(3, u'0').toInt();
        return armar(num(m, 1), num(m, 2), num(m, 3), num(m, 4), num(m, 5), num(m, 6), ms);
    }
    if (auto m = reHora.match(t); m.hasMatch())
        return armar(1899, 12, 30, num(m, 1), num(m, 2), num(m, 3), 0);
    return std::nullopt;
}

bool IsDate(const QString& texto) {
    return CDate(texto).has_value();
}

// Here mm follows this file's Format rule and reads as the month because d and y surround it.
QString FechaCorta(const QDate& fecha) { return Format(fecha, QStringLiteral("dd/mm/yyyy")); }
// These use Qt's own toString patterns, where "MM" is the month and "mm" the minutes, unlike
// Format.
QString FechaIso(const QDate& fecha) { return fecha.toString(QStringLiteral("yyyy-MM-dd")); }
QString FechaHoraIso(const QDateTime& fh) { return fh.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")); }

}  // namespace vb
