#include "core/NumeroTecleado.h"

#include "core/Errores.h"
#include "core/Vb.h"

#include <QStringList>

#include <algorithm>
#include <optional>

namespace {

bool EsDigito(QChar c) { return c >= u'0' && c <= u'9'; }

bool SoloDigitos(const QString& s) {
    for (QChar c : s)
        if (!EsDigito(c))
            return false;
    return true;
}

// Where a thousands group may start a number: 1 to 3 digits, the first not 0.
bool PrimerGrupo(const QString& g) { return !g.isEmpty() && g.size() <= 3 && g.at(0) != u'0' && SoloDigitos(g); }

// The whole part written with `grupo` between thousands, its groups joined; nothing when they are not well formed.
std::optional<QString> SinGrupos(const QString& entera, QChar grupo) {
    const QStringList grupos = entera.split(grupo);
    if (!PrimerGrupo(grupos.front()))
        return std::nullopt;
    for (qsizetype i = 1; i < grupos.size(); ++i)
        if (grupos.at(i).size() != 3 || !SoloDigitos(grupos.at(i)))
            return std::nullopt;
    return grupos.join(QString());
}

struct Forma {
    bool negativo = false;
    QString entera, fraccion;   // digits only, as written
};

// The form of a typed number: its sign, whole digits and decimal digits; or why it is none.
NumeroLeido::Estado LeerForma(const QString& t, Forma& f) {
    QString cuerpo = t;
    if (cuerpo.startsWith(u'+') || cuerpo.startsWith(u'-')) {
        f.negativo = cuerpo.at(0) == u'-';
        cuerpo.remove(0, 1);
    }
    // The workstation's own decimal sign when it is neither "." nor "," ("٫"): only ever the decimal point.
    const QChar signo = vb::SignoDecimal();
    const QChar propio = signo == u'.' || signo == u',' ? QChar() : signo;
    bool conDigito = false;
    for (QChar c : cuerpo) {
        if (EsDigito(c))
            conDigito = true;
        else if (c != u'.' && c != u',' && (propio.isNull() || c != propio))
            return NumeroLeido::NoEsNumero;
    }
    if (!conDigito)
        return NumeroLeido::NoEsNumero;
    const qsizetype puntos = cuerpo.count(u'.'), comas = cuerpo.count(u',');
    if (!propio.isNull() && cuerpo.contains(propio)) {
        // Written once, with no other sign beside it.
        if (cuerpo.count(propio) != 1 || puntos + comas > 0)
            return NumeroLeido::NoEsNumero;
        const qsizetype k = cuerpo.indexOf(propio);
        f.entera = cuerpo.left(k);
        f.fraccion = cuerpo.mid(k + 1);
    } else if (puntos > 0 && comas > 0) {
        const QChar decimal = cuerpo.lastIndexOf(u'.') > cuerpo.lastIndexOf(u',') ? QChar(u'.') : QChar(u',');
        const QChar grupo = decimal == u'.' ? QChar(u',') : QChar(u'.');
        if (cuerpo.count(decimal) != 1)
            return NumeroLeido::NoEsNumero;
        const qsizetype k = cuerpo.indexOf(decimal);
        const auto entera = SinGrupos(cuerpo.left(k), grupo);
        if (!entera)
            return NumeroLeido::NoEsNumero;
        f.entera = *entera;
        f.fraccion = cuerpo.mid(k + 1);
    } else if (puntos + comas > 1) {
        const auto entera = SinGrupos(cuerpo, puntos > 0 ? QChar(u'.') : QChar(u','));
        if (!entera)
            return NumeroLeido::NoEsNumero;
        f.entera = *entera;
    } else if (puntos + comas == 1) {
        const qsizetype k = cuerpo.indexOf(puntos > 0 ? QChar(u'.') : QChar(u','));
        f.entera = cuerpo.left(k);
        f.fraccion = cuerpo.mid(k + 1);
        if (PrimerGrupo(f.entera) && f.fraccion.size() == 3)
            return NumeroLeido::Ambiguo;
    } else {
        f.entera = cuerpo;
    }
    return NumeroLeido::Numero;
}

QString SinCerosIzquierda(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s.at(i) == u'0')
        ++i;
    return s.mid(i);
}

QString SinCerosDerecha(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == u'0')
        --n;
    return s.left(n);
}

// The ten-thousandths of digits whose decimals are at most four; nothing beyond 64 bits.
std::optional<qint64> Diezmilesimos(const QString& entera, const QString& fraccion) {
    if (entera.size() > 15)
        return std::nullopt;
    __int128 v = 0;
    for (QChar c : entera)
        v = v * 10 + (c.unicode() - u'0');
    QString f = fraccion.leftJustified(4, u'0');
    for (QChar c : f)
        v = v * 10 + (c.unicode() - u'0');
    if (v > INT64_MAX)
        return std::nullopt;
    return static_cast<qint64>(v);
}

// The size of a value (ten-thousandths, not below 0) under the field's bound.
bool DentroDelMaximo(qint64 diezmilesimos, const CampoNumerico& campo) {
    return diezmilesimos < campo.maximo.Diezmilesimos();
}

NumeroLeido Rechazo(NumeroLeido::Estado estado, const QString& texto, const CampoNumerico& campo, QString escrito = {}) {
    NumeroLeido r;
    r.estado = estado;
    r.escrito = std::move(escrito);
    if (estado == NumeroLeido::NoEsNumero)
        r.motivo = MotivoNoEsNumero(texto, campo);
    r.aviso = AvisoNumero(estado, texto, campo);
    return r;
}

// A refusal quotes the text by its start when it is too long for a message box; one with as many digits as a
// card number it never repeats (a card number is shown nowhere whole).
constexpr qsizetype kLargoMostrado = 40, kDigitosMostrados = 12;

qsizetype DigitosDe(const QString& t) {
    qsizetype digitos = 0;
    for (const char32_t c : t.toUcs4())
        digitos += QChar::isDigit(c) ? 1 : 0;
    return digitos;
}

}  // namespace

namespace {

// A number's sign and digits judged by the field: its sign, its decimals and its bound. `entera` without
// leading zeros, `fraccion` without trailing ones.
NumeroLeido Juzgar(bool negativo, const QString& entera, const QString& fraccion, const QString& t,
                   const CampoNumerico& campo) {
    negativo = negativo && !(entera.isEmpty() && fraccion.isEmpty());
    const QString escrito = (negativo ? QStringLiteral("-") : QString()) + (entera.isEmpty() ? QStringLiteral("0") : entera) +
                            (fraccion.isEmpty() ? QString() : QLatin1Char('.') + fraccion);
    if (negativo && !campo.admiteNegativo)
        return Rechazo(NumeroLeido::Negativo, t, campo, escrito);
    if (fraccion.size() > campo.decimales)
        return Rechazo(NumeroLeido::DemasiadosDecimales, t, campo, escrito);
    const std::optional<qint64> v = Diezmilesimos(entera, fraccion);
    if (!v || !DentroDelMaximo(*v, campo))
        return Rechazo(NumeroLeido::FueraDeRango, t, campo, escrito);
    NumeroLeido r;
    r.estado = NumeroLeido::Numero;
    r.valor = Moneda::DesdeDiezmilesimos(negativo ? -*v : *v);
    r.escrito = escrito;
    return r;
}

}  // namespace

NumeroLeido LeerNumeroTecleado(const QString& texto, const CampoNumerico& campo) {
    const QString t = vb::Trim(texto);
    if (t.isEmpty())
        return {};
    Forma f;
    if (const NumeroLeido::Estado e = LeerForma(t, f); e != NumeroLeido::Numero)
        return Rechazo(e, t, campo);
    return Juzgar(f.negativo, SinCerosIzquierda(f.entera), SinCerosDerecha(f.fraccion), t, campo);
}

NumeroLeido LeerNumeroEscrito(const QString& texto, const CampoNumerico& campo) {
    const QString t = vb::Trim(texto);
    if (t.isEmpty())
        return {};
    const auto n = vb::NumeroCompleto(t);
    if (!n)
        return Rechazo(NumeroLeido::NoEsNumero, t, campo);
    // digits x 10^exponent, the digits with no zero at either end: the whole digits and the decimals, held
    // to sizes that already tell the judgement (an exponent may ask for any number of zeros).
    const QString digitos = QString::fromStdString(n->digitos);
    const qsizetype enteros = digitos.size() + n->exponente;
    QString entera, fraccion;
    if (enteros > 20) {
        entera = QString(21, u'9');
    } else if (n->exponente >= 0) {
        entera = digitos + QString(n->exponente, u'0');
    } else if (enteros > 0) {
        entera = digitos.left(enteros);
        fraccion = digitos.mid(enteros);
    } else {
        // Past ten zeros it has more decimals than any field keeps, whatever its digits.
        fraccion = -enteros > 10 ? QString(10, u'0') + QLatin1Char('1') : QString(-enteros, u'0') + digitos;
    }
    return Juzgar(n->negativo, entera, SinCerosDerecha(fraccion), t, campo);
}

QString AvisoNumero(const NumeroLeido& leido, const CampoNumerico& campo, const QString& noEsNumero) {
    switch (leido.estado) {
    case NumeroLeido::Vacio: return noEsNumero + QStringLiteral("\r\n") + ComoEscribirNumero(campo);
    case NumeroLeido::NoEsNumero:
        return noEsNumero + QStringLiteral("\r\n") +
               (leido.motivo.isEmpty() ? QString() : leido.motivo + QStringLiteral("\r\n")) + ComoEscribirNumero(campo);
    case NumeroLeido::FueraDeRango: return noEsNumero + QStringLiteral("\r\n") + leido.aviso;
    default: return leido.aviso;
    }
}

QString MaximoDeCampo(const CampoNumerico& campo) {
    // The bound less one unit of the field's last decimal.
    const int decimales = std::clamp(campo.decimales, 0, 4);
    qint64 paso = 1;
    for (int i = decimales; i < 4; ++i)
        paso *= 10;
    const qint64 tope = campo.maximo.Diezmilesimos();
    qint64 mayor = (tope - 1) / paso * paso;
    return Moneda::DesdeDiezmilesimos(mayor).ToString(decimales);
}

QString ComoEscribirNumero(const CampoNumerico& campo) {
    // The digits are named: one who typed the digits of another script (Arabic-Indic, Persian) typed digits.
    const QString signo = campo.admiteNegativo ? QStringLiteral(", con un - delante si es negativo") : QString();
    if (campo.decimales <= 0)
        return QStringLiteral("Escríbalo solo con los dígitos 0 a 9, sin decimales%1 (por ejemplo 1234, o 1.234.567 "
                              "con separador de miles).")
            .arg(signo);
    // The workstation's own decimal sign, when it is another, is offered first.
    const QChar propio = vb::SignoDecimal();
    if (propio != u'.' && propio != u',')
        return QStringLiteral("Escríbalo con los dígitos 0 a 9 y, si lleva decimales (hasta %1), el signo decimal %2, "
                              "una coma o un punto%3 (por ejemplo %4; 1234,5 o 1234.5).")
            .arg(QString::number(campo.decimales), QString(propio), signo, QStringLiteral("1234") + propio + u'5');
    return QStringLiteral("Escríbalo con los dígitos 0 a 9 y, si lleva decimales (hasta %1), una coma o un punto "
                          "decimal%2 (por ejemplo 1234,5; 1234.5; 1.234,50 o 1,234.50).")
        .arg(QString::number(campo.decimales), signo);
}

QString MotivoNoEsNumero(const QString& texto, const CampoNumerico& campo) {
    const QString t = vb::Trim(texto);
    const char32_t propio = vb::SignoDecimal().unicode();
    // Each character no number holds, once, in the order written (whole characters, never half of a pair):
    // digits of another script, blanks and the rest apart.
    QList<char32_t> digitos, otros;
    QString convertido;
    bool blancos = false;
    for (const char32_t c : t.toUcs4()) {
        if ((c >= U'0' && c <= U'9') || c == U'.' || c == U',' || c == U'+' || c == U'-' || c == propio) {
            convertido += QChar(static_cast<char16_t>(c));
            continue;
        }
        if (QChar::isDigit(c)) {
            if (!digitos.contains(c))
                digitos << c;
            convertido += QChar(u'0' + QChar::digitValue(c));
            continue;
        }
        if (QChar::isSpace(c))
            blancos = true;
        else if (!otros.contains(c))
            otros << c;
        convertido += QString::fromUcs4(&c, 1);
    }
    if (digitos.isEmpty() && otros.isEmpty() && !blancos)
        return {};
    // A handful of them is enough to see which.
    constexpr qsizetype kNombrados = 8;
    // One that shows nothing on its own (a direction mark pasted from right-to-left text, a zero-width
    // space, a lone accent) is named by its code, so the message says which.
    const auto nombre = [](char32_t c) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Other_Surrogate:
        case QChar::Other_PrivateUse:
        case QChar::Other_NotAssigned:
        case QChar::Mark_NonSpacing:
        case QChar::Mark_Enclosing:
            return QStringLiteral("U+%1").arg(static_cast<uint>(c), 4, 16, QLatin1Char('0')).toUpper();
        default: return QString::fromUcs4(&c, 1);
        }
    };
    const auto lista = [&nombre](const QList<char32_t>& cs) {
        QStringList l;
        for (const char32_t c : cs.mid(0, kNombrados)) l << nombre(c);
        return l.join(QLatin1Char(' ')) + (cs.size() > kNombrados ? QStringLiteral(" ...") : QString());
    };
    QStringList partes;
    if (!digitos.isEmpty())
        partes << QStringLiteral("los dígitos %1 (solo los dígitos 0 a 9)").arg(lista(digitos));
    if (!otros.isEmpty())
        partes << (otros.size() == 1 ? QStringLiteral("el carácter %1") : QStringLiteral("los caracteres %1")).arg(lista(otros));
    if (blancos)
        partes << QStringLiteral("blancos entre las cifras");
    QString motivo = QStringLiteral("El campo no toma %1.").arg(partes.join(QStringLiteral(", ni ")));
    // Only its digits were foreign: the number it says, written with 0 to 9 (never a card number's digits).
    if (!digitos.isEmpty() && otros.isEmpty() && !blancos && DigitosDe(t) <= kDigitosMostrados &&
        LeerNumeroTecleado(convertido, campo).EsNumero())
        motivo += QStringLiteral(" Con los dígitos 0 a 9 se escribe %1.").arg(convertido);
    return motivo;
}

QString AvisoNumero(NumeroLeido::Estado estado, const QString& texto, const CampoNumerico& campo) {
    // The text is quoted as typed (kLargoMostrado, kDigitosMostrados). Each message is filled in one .arg()
    // call: a field's name (a competitor's, as typed) may hold a "%2" of its own.
    QString t = vb::Trim(texto);
    if (t.size() > kLargoMostrado) {
        // Cut between whole characters, never inside a pair.
        qsizetype corte = kLargoMostrado - 3;
        if (t.at(corte - 1).isHighSurrogate())
            --corte;
        t = t.left(corte) + QStringLiteral("...");
    }
    const QString cita = DigitosDe(t) > kDigitosMostrados ? QStringLiteral("lo escrito") : QLatin1Char('"') + t + QLatin1Char('"');
    const QString como = ComoEscribirNumero(campo);
    switch (estado) {
    case NumeroLeido::Vacio:
    case NumeroLeido::Numero: return {};
    case NumeroLeido::Ambiguo: {
        qsizetype k = t.indexOf(u'.');
        if (k < 0)
            k = t.indexOf(u',');
        const QString entera = t.left(k), fraccion = t.mid(k + 1);
        const QString miles = entera + fraccion;
        // The other meaning, written so that it is the only one: a decimal more.
        const QString decimales = entera + t.at(k) + fraccion + QLatin1Char('0');
        const QString aviso = QStringLiteral("\"%1\": \"%2\" es ambiguo: puede ser %3 o %4.\r\nEscríbalo sin separador de miles (%3)")
                                  .arg(campo.nombre, t, miles, decimales);
        if (SinCerosDerecha(fraccion).size() > campo.decimales)
            return aviso + QStringLiteral("; \"%1\" admite hasta %2 decimales.")
                               .arg(campo.nombre, QString::number(campo.decimales));
        return aviso + QStringLiteral(" o con un decimal más (%1).").arg(decimales);
    }
    case NumeroLeido::Negativo:
        return QStringLiteral("\"%1\" no admite números negativos: %2.\r\nEscriba un número de 0 en adelante.")
            .arg(campo.nombre, cita);
    case NumeroLeido::DemasiadosDecimales:
        if (campo.decimales <= 0)
            return QStringLiteral("\"%1\" no admite decimales: %2.\r\nEscriba un número entero; no se redondea.")
                .arg(campo.nombre, cita);
        return QStringLiteral("\"%1\" admite hasta %2 decimales: %3 tiene más.\r\nEscríbalo con %2 decimales como "
                              "máximo; no se redondea.")
            .arg(campo.nombre, QString::number(campo.decimales), cita);
    case NumeroLeido::FueraDeRango:
        return QStringLiteral("\"%1\": %2 es demasiado grande (el máximo es %3).").arg(campo.nombre, cita, MaximoDeCampo(campo));
    case NumeroLeido::NoEsNumero: break;
    }
    const QString motivo = MotivoNoEsNumero(texto, campo);
    return QStringLiteral("\"%1\": %2 no es un número válido.\r\n%3%4")
        .arg(campo.nombre, cita, motivo.isEmpty() ? QString() : motivo + QStringLiteral("\r\n"), como);
}
