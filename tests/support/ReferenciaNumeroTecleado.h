#pragma once
// How a number a person types into a box or a grid cell is read, written apart from the program's reader so
// that tests can hold the two against each other; and a generator of typed spellings of amounts, each with
// the amount its writer meant.
//
// The rule:
// - Blanks at both ends are ignored (what QString::trimmed removes); nothing left is `Vacio` (the field
//   decides what an empty box means). Only ASCII digits, "." and "," may follow one optional leading sign
//   "+" or "-"; anything else (a blank inside, a letter, an exponent, a second sign) is `NoEsNumero`.
// - Both separators present: the last one is the decimal point and must appear exactly once; the other
//   groups thousands. One separator twice or more: it groups thousands and there is no decimal part.
//   Groups are well formed: the first holds 1 to 3 digits and does not start with 0, every later one
//   exactly 3 digits; otherwise `NoEsNumero`.
// - One separator once: between 1 to 3 digits (the first not 0) and exactly 3 digits it could be either
//   sign, and the text is `Ambiguo`; otherwise it is the decimal point ("12,5", ",5", "5." which is 5).
// - The workstation's own decimal sign, when its locale's is neither "." nor "," ("٫" U+066B), may stand
//   where the decimal point stands, once and with no "." or "," in the text; it is never a thousands sign,
//   so never ambiguous ("1٫234" is 1.234).
// - Then, in this order: a non-zero value with "-" in a field that takes no negatives is `Negativo`
//   ("-0,00" is 0); non-zero decimals past the field's `decimales` are `DemasiadosDecimales`, never
//   rounded (trailing zeros do not count); an absolute value not below `maximoExclusivo` is `FueraDeRango`.
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <iterator>
#include <random>
#include <vector>

namespace ref_tecleo {

enum class Estado { Vacio, Numero, NoEsNumero, Ambiguo, Negativo, DemasiadosDecimales, FueraDeRango };

// valor, only for Numero: optional "-", no leading zeros but a single "0" before the point, "." as the
// point, no trailing zeros, no point when integral ("1234.56", "0.5", "-3", "0"). Empty otherwise.
struct Lectura {
    Estado estado;
    QString valor;
};

// significado: the canonical amount the writer of texto meant; "" when texto is no number at all
// (letters, a lone separator, an empty box).
struct Caso {
    QString texto;
    QString significado;
};

namespace detalle {

inline bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// The workstation's own decimal sign when its locale's is neither "." nor ","; null otherwise.
inline QChar SignoPropio() {
    const QString s = QLocale().decimalPoint();
    return s.size() == 1 && s != QLatin1String(".") && s != QLatin1String(",") ? s.front() : QChar();
}

inline bool SoloDigitos(const QString& s) {
    for (QChar c : s)
        if (!EsDigito(c)) return false;
    return true;
}

inline QString SinCerosIzquierda(const QString& s) {
    int i = 0;
    while (i < s.size() - 1 && s[i] == u'0') ++i;
    return s.isEmpty() ? QStringLiteral("0") : s.mid(i);
}

inline QString SinCerosDerecha(const QString& s) {
    int n = s.size();
    while (n > 0 && s[n - 1] == u'0') --n;
    return s.left(n);
}

// An amount split as the canonical text writes it: entero without leading zeros ("0" for none), fraccion
// without trailing zeros; zero is never negative.
struct Partes {
    bool negativo = false;
    QString entero = QStringLiteral("0");
    QString fraccion;
};

inline Partes Normalizar(bool negativo, const QString& entero, const QString& fraccion) {
    Partes p;
    p.entero = SinCerosIzquierda(entero);
    p.fraccion = SinCerosDerecha(fraccion);
    p.negativo = negativo && !(p.entero == QLatin1String("0") && p.fraccion.isEmpty());
    return p;
}

inline QString Texto(const Partes& p) {
    QString t = p.negativo ? QStringLiteral("-") : QString();
    t += p.entero;
    if (!p.fraccion.isEmpty()) t += QChar(u'.') + p.fraccion;
    return t;
}

// A plain decimal text, as code writes one: optional "-", digits, optional "." and digits.
inline bool LeerPlano(const QString& texto, Partes& p) {
    QString t = texto;
    bool negativo = false;
    if (t.startsWith(u'-')) {
        negativo = true;
        t.remove(0, 1);
    }
    const int punto = t.indexOf(u'.');
    const QString entero = punto < 0 ? t : t.left(punto);
    const QString fraccion = punto < 0 ? QString() : t.mid(punto + 1);
    if (entero.isEmpty() && fraccion.isEmpty()) return false;
    if (!SoloDigitos(entero) || !SoloDigitos(fraccion)) return false;
    p = Normalizar(negativo, entero, fraccion);
    return true;
}

// Compares absolute values.
inline int CompararAbsolutos(const Partes& a, const Partes& b) {
    if (a.entero.size() != b.entero.size()) return a.entero.size() < b.entero.size() ? -1 : 1;
    if (const int c = a.entero.compare(b.entero)) return c < 0 ? -1 : 1;
    const int n = qMax(a.fraccion.size(), b.fraccion.size());
    const QString fa = a.fraccion.leftJustified(n, u'0'), fb = b.fraccion.leftJustified(n, u'0');
    if (const int c = fa.compare(fb)) return c < 0 ? -1 : 1;
    return 0;
}

// The digits of a grouped whole part, or false when its groups are not well formed.
inline bool Desagrupar(const QString& texto, QChar separador, QString& digitos) {
    const QStringList grupos = texto.split(separador);
    for (int i = 0; i < grupos.size(); ++i) {
        const QString& g = grupos[i];
        if (!SoloDigitos(g)) return false;
        if (i == 0 ? (g.isEmpty() || g.size() > 3 || g[0] == u'0') : g.size() != 3) return false;
    }
    digitos = grupos.join(QString());
    return true;
}

}  // namespace detalle

inline Lectura Leer(const QString& texto, int decimales, bool admiteNegativo, const QString& maximoExclusivo) {
    using namespace detalle;
    const Lectura noEs{Estado::NoEsNumero, QString()};
    const QChar propio = SignoPropio();
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {Estado::Vacio, QString()};

    bool negativo = false;
    QString cuerpo = t;
    if (cuerpo[0] == u'+' || cuerpo[0] == u'-') {
        negativo = cuerpo[0] == u'-';
        cuerpo.remove(0, 1);
    }
    bool hayDigito = false;
    for (QChar c : cuerpo) {
        if (EsDigito(c))
            hayDigito = true;
        else if (c != u'.' && c != u',' && (propio.isNull() || c != propio))
            return noEs;
    }
    if (!hayDigito) return noEs;

    const int puntos = cuerpo.count(u'.'), comas = cuerpo.count(u',');
    QString entero, fraccion;
    if (!propio.isNull() && cuerpo.contains(propio)) {
        if (cuerpo.count(propio) != 1 || puntos + comas > 0) return noEs;
        const int pos = cuerpo.indexOf(propio);
        entero = cuerpo.left(pos);
        fraccion = cuerpo.mid(pos + 1);
    } else if (puntos > 0 && comas > 0) {
        const int pos = qMax(cuerpo.lastIndexOf(u'.'), cuerpo.lastIndexOf(u','));
        const QChar decimal = cuerpo[pos];
        if (cuerpo.count(decimal) != 1) return noEs;
        if (!Desagrupar(cuerpo.left(pos), decimal == u'.' ? u',' : u'.', entero)) return noEs;
        fraccion = cuerpo.mid(pos + 1);
    } else if (puntos > 1 || comas > 1) {
        if (!Desagrupar(cuerpo, puntos > 1 ? u'.' : u',', entero)) return noEs;
    } else if (puntos == 1 || comas == 1) {
        const int pos = puntos == 1 ? cuerpo.indexOf(u'.') : cuerpo.indexOf(u',');
        entero = cuerpo.left(pos);
        fraccion = cuerpo.mid(pos + 1);
        if (entero.size() >= 1 && entero.size() <= 3 && entero[0] != u'0' && fraccion.size() == 3)
            return {Estado::Ambiguo, QString()};
    } else {
        entero = cuerpo;
    }

    const Partes p = Normalizar(negativo, entero, fraccion);
    if (p.negativo && !admiteNegativo) return {Estado::Negativo, QString()};
    if (p.fraccion.size() > qMax(decimales, 0)) return {Estado::DemasiadosDecimales, QString()};
    Partes tope;
    if (LeerPlano(maximoExclusivo, tope) && CompararAbsolutos(p, tope) >= 0)
        return {Estado::FueraDeRango, QString()};
    return {Estado::Numero, Texto(p)};
}

// Whether two plain decimal texts ("-0012.50" and "-12.5") are the same amount; texts that are not plain
// decimals are the same only when equal.
inline bool MismoValor(const QString& a, const QString& b) {
    detalle::Partes pa, pb;
    if (!detalle::LeerPlano(a, pa) || !detalle::LeerPlano(b, pb)) return a == b;
    return pa.negativo == pb.negativo && detalle::CompararAbsolutos(pa, pb) == 0;
}

namespace detalle {

// Draws by modulo on the engine's own output, the same on every standard library.
class Dado {
public:
    explicit Dado(quint32 semilla) : motor_(semilla) {}
    int Hasta(int n) { return n <= 1 ? 0 : int(motor_() % quint32(n)); }  // 0 .. n-1
    bool Uno(int n) { return Hasta(n) == 0; }                              // one time in n
    QChar Digito() { return QChar(u'0' + Hasta(10)); }
    QChar NoCero() { return QChar(u'1' + Hasta(9)); }
    QString Digitos(int n, bool primeroNoCero) {
        QString s;
        for (int i = 0; i < n; ++i) s += (i == 0 && primeroNoCero) ? NoCero() : Digito();
        return s;
    }

private:
    std::mt19937 motor_;
};

// The amount times 10^escala, as digits.
inline QString Escalar(const Partes& p, int escala) {
    return SinCerosIzquierda(p.entero + p.fraccion.leftJustified(escala, u'0'));
}

inline Partes Desescalar(bool negativo, const QString& digitos, int escala) {
    const QString d = digitos.rightJustified(escala + 1, u'0');
    return Normalizar(negativo, d.left(d.size() - escala), d.right(escala));
}

inline QString SumarUno(QString d) {
    int i = d.size() - 1;
    while (i >= 0 && d[i] == u'9') d[i--] = u'0';
    if (i < 0) return QChar(u'1') + d;
    d[i] = QChar(d[i].unicode() + 1);
    return d;
}

inline QString RestarUno(QString d) {  // d > 0
    int i = d.size() - 1;
    while (d[i] == u'0') d[i--] = u'9';
    d[i] = QChar(d[i].unicode() - 1);
    return SinCerosIzquierda(d);
}

// An amount of any size: zero, small, up to and past the bound, with up to two decimals more than the
// field keeps.
inline Partes Monto(Dado& dado, int decimales, const Partes& tope, bool hayTope) {
    const bool negativo = dado.Uno(4);
    const int largoTope = hayTope ? tope.entero.size() : 12;
    const int k = dado.Hasta(100);
    if (k < 8) return Normalizar(negativo, QStringLiteral("0"), dado.Uno(3) ? dado.Digitos(1, true) : QString());
    if (hayTope && k >= 70 && k < 84) {
        // Around the bound: one unit of the field's last decimal below it, the bound, one unit above.
        const int escala = qMax(decimales, tope.fraccion.size());
        const QString t = Escalar(tope, escala);
        const int lado = dado.Hasta(3);
        if (lado == 0 && t != QLatin1String("0")) return Desescalar(negativo, RestarUno(t), escala);
        if (lado == 1) return Normalizar(negativo, tope.entero, tope.fraccion);
        return Desescalar(negativo, SumarUno(t), escala);
    }
    int cifras;
    if (k < 30)
        cifras = 1 + dado.Hasta(3);
    else if (k < 55)
        cifras = 4 + dado.Hasta(3);
    else if (k < 70)
        cifras = 7 + dado.Hasta(qMax(largoTope - 7, 1));
    else
        cifras = 1 + dado.Hasta(largoTope + 2);
    const QString entero = dado.Digitos(cifras, true);
    QString fraccion;
    const int f = dado.Hasta(10);
    int n = 0;
    if (f >= 4 && f < 8 && decimales > 0) n = 1 + dado.Hasta(decimales);
    if (f >= 8) n = decimales + 1 + dado.Hasta(2);
    if (n > 0) {
        fraccion = dado.Digitos(n - 1, false);
        fraccion += dado.NoCero();  // apart: the order of the operands of + is not fixed
    }
    return Normalizar(negativo, entero, fraccion);
}

inline QChar Otro(QChar separador) { return separador == u'.' ? u',' : u'.'; }

// The whole part in groups of three from the right, joined by separador.
inline QString EnGrupos(const QString& entero, QChar separador) {
    QString s;
    const int primero = entero.size() % 3 == 0 ? 3 : entero.size() % 3;
    for (int i = 0; i < entero.size(); ++i) {
        if (i > 0 && (i - primero) % 3 == 0) s += separador;
        s += entero[i];
    }
    return s;
}

// A spelling of the amount, without sign or blanks. Every spelling that the rule reads as a number reads as
// the amount meant: a form the rule reads as another amount is never written. So a whole part grouped with
// one separator once and no decimal sign is always the well-formed (ambiguous) "1.234", never an ill-formed
// "1234.567" or "01.234", which read as decimals; groups of both kinds are always followed by a decimal sign,
// which then appears twice ("1.234,567" alone would read 1234.567); the grouping sign doubles as the
// decimal sign only when the decimal part shown is not three digits ("1,234,5"; "1,234,567" would read
// 1234567).
inline QString Deletrear(Dado& dado, const Partes& m, int decimales) {
    // On a workstation with a decimal sign of its own, a person writes that one half the time: plain,
    // never grouped (no other sign may stand beside it).
    if (const QChar propio = SignoPropio(); !propio.isNull() && dado.Uno(2)) {
        QString fraccion = m.fraccion;
        if (dado.Uno(3)) fraccion = fraccion.leftJustified(qMax(decimales, fraccion.size()) + dado.Hasta(3), u'0');
        const bool conDecimal = !fraccion.isEmpty() || dado.Uno(6);
        return (dado.Uno(4) ? QStringLiteral("0") : QString()) + m.entero + (conDecimal ? propio + fraccion : QString());
    }
    const QChar decimal = dado.Uno(2) ? u'.' : u',';
    QString fraccion = m.fraccion;
    if (dado.Uno(3)) {  // trailing zeros, up to the field's decimals or past them
        const int hasta = qMax(decimales, fraccion.size()) + dado.Hasta(3);
        fraccion = fraccion.leftJustified(hasta, u'0');
    }
    const bool conDecimal = !fraccion.isEmpty() || dado.Uno(6);  // "5." is 5
    const QString colaDecimal = conDecimal ? decimal + fraccion : QString();

    switch (dado.Hasta(8)) {
    case 0:
    case 1: {  // plain
        QString entero = m.entero;
        if (entero == QLatin1String("0") && !fraccion.isEmpty() && dado.Uno(3)) entero.clear();  // ",5"
        return entero + colaDecimal;
    }
    case 2:  // leading zeros: with the first digit 0 a single separator is always the point
        return QStringLiteral("00").left(1 + dado.Hasta(2)) + m.entero + colaDecimal;
    case 3:
    case 4:  // grouped by the other sign
        return EnGrupos(m.entero, Otro(decimal)) + colaDecimal;
    case 5: {  // groups of both kinds, then the decimal sign
        if (m.entero.size() < 7) return EnGrupos(m.entero, Otro(decimal)) + colaDecimal;
        const QChar primero = dado.Uno(2) ? u'.' : u',';
        QString s = EnGrupos(m.entero, primero);
        s[s.lastIndexOf(primero)] = Otro(primero);
        return s + decimal + fraccion;
    }
    case 6: {  // one sign for both groups and decimals
        if (m.entero.size() < 4 || fraccion.size() == 3) return EnGrupos(m.entero, Otro(decimal)) + colaDecimal;
        return EnGrupos(m.entero, decimal) + decimal + fraccion;
    }
    default: {  // ill-formed groups: random sizes, or a first group starting with 0
        const QString digitos = dado.Uno(3) ? QChar(u'0') + m.entero : m.entero;
        const QChar grupo = Otro(decimal);
        QString s;
        int separadores = 0;
        for (int i = 0; i < digitos.size();) {
            const int largo = 1 + dado.Hasta(5);
            if (i > 0) {
                s += grupo;
                ++separadores;
            }
            s += digitos.mid(i, largo);
            i += largo;
        }
        if (separadores == 1 && !conDecimal) return s + decimal;  // "1234.567" alone would read 1234.567
        return s + colaDecimal;
    }
    }
}

// An interior position of t: after the first character, before the last.
inline int Dentro(Dado& dado, const QString& t) { return 1 + dado.Hasta(t.size() - 1); }

}  // namespace detalle

// Cases from a fixed seed: amounts of every size, each spelled one of many ways (plain, "." or "," point,
// grouped by either sign or both, well- and ill-formed groups, blanks at the ends and inside, signs,
// ambiguous forms, exponents, letters, doubled separators, a separator at either end). The same seed gives
// the same cases on every platform. When Leer reads a case as a number, that number is its significado.
inline std::vector<Caso> Generar(quint32 semilla, int cuantos, int decimales, bool admiteNegativo,
                                 const QString& maximoExclusivo) {
    using namespace detalle;
    Q_UNUSED(admiteNegativo);  // negative amounts are written for every field: "-0" is read as 0 by all
    Dado dado(semilla);
    Partes tope;
    const bool hayTope = LeerPlano(maximoExclusivo, tope);
    std::vector<Caso> casos;
    casos.reserve(size_t(qMax(cuantos, 0)));
    static const QString sinNumero[] = {
        QString(), QStringLiteral("   "), QStringLiteral("."), QStringLiteral(","), QStringLiteral("-"),
        QStringLiteral("+"), QStringLiteral("+."), QStringLiteral("-,"), QStringLiteral(".,"),
        QStringLiteral("abc"), QStringLiteral("e3"), QStringLiteral("NaN"), QStringLiteral("inf"),
        QStringLiteral("0x1A"), QStringLiteral("\t"),
    };
    static const QString letras = QStringLiteral("aeEOlxZ$%#/_'");
    for (int n = 0; n < cuantos; ++n) {
        if (dado.Uno(25)) {
            casos.push_back({sinNumero[dado.Hasta(int(std::size(sinNumero)))], QString()});
            continue;
        }
        const Partes m = Monto(dado, decimales, tope, hayTope);
        QString significado = Texto(m);
        QString cuerpo = Deletrear(dado, m, decimales);
        const bool cero = m.entero == QLatin1String("0") && m.fraccion.isEmpty();
        QString signo = m.negativo || (cero && dado.Uno(3)) ? QStringLiteral("-") : QString();  // "-0" is 0
        if (signo.isEmpty() && dado.Uno(8)) signo = QStringLiteral("+");
        bool esNumero = true;
        switch (dado.Hasta(20)) {
        case 0:  // exponent, worth the same: "1.5e0", "12e3" for 12000
            if (m.fraccion.isEmpty() && m.entero.endsWith(u'0') && !cero) {
                const QString sinCeros = SinCerosDerecha(m.entero);
                cuerpo = sinCeros + (dado.Uno(2) ? u'e' : u'E') + QString::number(m.entero.size() - sinCeros.size());
            } else {
                cuerpo += dado.Uno(2) ? QStringLiteral("e0") : QStringLiteral("E+00");
            }
            break;
        case 1: {  // a letter or a symbol anywhere
            const int donde = dado.Hasta(int(cuerpo.size()) + 1);
            cuerpo.insert(donde, letras[dado.Hasta(int(letras.size()))]);
            esNumero = false;
            break;
        }
        case 2:  // a blank inside (sign included)
            cuerpo = signo + cuerpo;
            signo.clear();
            if (cuerpo.size() >= 2) {
                const int donde = Dentro(dado, cuerpo);
                cuerpo.insert(donde, dado.Uno(4) ? QChar(0xA0) : QChar(u' '));
            }
            break;
        case 3: {  // a separator doubled: always an empty group or a second decimal sign
            QList<int> seps;
            for (int i = 0; i < cuerpo.size(); ++i)
                if (cuerpo[i] == u'.' || cuerpo[i] == u',' || cuerpo[i] == SignoPropio()) seps.append(i);
            if (!seps.isEmpty()) {
                const int i = seps[dado.Hasta(int(seps.size()))];
                cuerpo.insert(i, cuerpo[i]);
            }
            break;
        }
        case 4:  // a second sign, or the sign at the end
            if (dado.Uno(2)) {
                signo = QChar(dado.Uno(2) ? u'+' : u'-') + (signo.isEmpty() ? QStringLiteral("-") : signo);
            } else if (!signo.isEmpty()) {
                cuerpo += signo;
                signo.clear();
            }
            break;
        case 5:  // a separator before a whole part: ".1.234" (an empty first group), or ",12"
            if (m.entero != QLatin1String("0")) {
                // Whoever writes ",12" means 0.12, not the 12 drawn: that is the case's amount.
                if (SoloDigitos(cuerpo)) significado = Texto(Normalizar(m.negativo, QStringLiteral("0"), cuerpo));
                cuerpo.prepend(dado.Uno(2) ? u'.' : u',');
            }
            break;
        default:
            break;
        }
        QString texto = signo + cuerpo;
        if (dado.Uno(3)) texto = QString(dado.Hasta(3) + 1, u' ') + texto;
        if (dado.Uno(3)) texto += QString(dado.Hasta(3) + 1, u' ');
        casos.push_back({texto, esNumero ? significado : QString()});
    }
    return casos;
}

}  // namespace ref_tecleo
