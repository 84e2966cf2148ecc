/*
 * Helpers for windows and modules: reading flags and numbers from database values and texts,
 * choosing a voucher letter, and looking up, splitting and taking minimums of lists. A bad
 * subscript raises an ErrorVB with IndiceFueraDeRango, as a VB array access would.
 */
#include "framework/Varios.h"

#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "core/Errores.h"
#include "core/Vb.h"

namespace {

[[noreturn]] void SubindiceFueraDeIntervalo(const QString& origen) {
    throw ErrorVB(ErrNum::IndiceFueraDeRango, QStringLiteral("El subíndice está fuera del intervalo"), 0, origen);
}

// The candidate's value by the leading-number rule; nothing for an empty or null candidate.
std::optional<double> ValorCandidato(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    const QString texto = gUtil().ValorCampo(v);
    // Blank-only text counts as empty, so it neither sets the minimum nor counts as a zero.
    if (vb::Trim(texto).isEmpty())
        return std::nullopt;
    return vb::Val(texto);
}

}  // namespace

// The texts are upper-cased first, so "si" matches. With porDefecto true, anything but a listed
// false word is true, so "" gives true; with false, only a listed true word is.
bool ValorLogico(const QString& texto, bool porDefecto) {
    const QString t = vb::UCase(texto);
    if (porDefecto)
        return !(t == u"FALSE" || t == u"FALSO" || t == u"0" || t == u"NO" || t == u"N");
    return t == u"TRUE" || t == u"VERDADERO" || t == u"1" || t == u"SI" || t == u"S";
}

bool BanderaDeBase(const QVariant& v) {
    if (v.isNull()) return false;
    // Numbers as the database hands them over need no text (most flags are stored as integers).
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble() != 0;
    case QMetaType::Bool:
        return v.toBool();
    default:
        break;
    }
    const QString t = vb::Trim(gUtil().ValorCampo(v));
    if (t.isEmpty()) return false;
    bool ok = false;
    const double d = t.toDouble(&ok);
    // Numeric text is compared with zero ("0.0" false, "2" true); other text needs a listed true
    // word, so "S" is true and "X" false.
    return ok ? d != 0 : ValorLogico(t, false);
}

// Only company condition 1 gives A or B: client "3" gives B, client "1" or "" gives A. Any other
// company condition, "" included (Val 0), gives C.
QString LetraComprobante(const QString& condIvaEmpresa, const QString& condIvaCliente) {
    if (vb::Val(condIvaEmpresa) != 1.0)
        return QStringLiteral("C");
    return vb::Val(condIvaCliente) > 2.0 ? QStringLiteral("B") : QStringLiteral("A");
}

// An empty list raises rather than returning -1. The result is the zero-based index of the first
// match.
qint32 BuscaEnLista(const QString& texto) {
    if (gListaTotalizador.empty())
        SubindiceFueraDeIntervalo(QStringLiteral("BuscaEnLista"));
    const QString buscado = vb::Trim(texto);
    for (size_t i = 0; i < gListaTotalizador.size(); ++i) {
        const QString campo =
            vb::Trim(gUtil().QuitarCaracteres(gListaTotalizador[i].Campo, QString(QChar(255)), QString(QChar(0))));
        if (vb::IgualTexto(campo, buscado))
            return static_cast<qint32>(i);
    }
    return -1;
}

// A start at or past the end returns -1 before the negative check.
int BuscaEnArreglo(const QStringList& arreglo, const QString& texto, int inicio) {
    if (inicio >= arreglo.size())
        return -1;
    if (inicio < 0)
        SubindiceFueraDeIntervalo(QStringLiteral("BuscaEnArreglo"));
    for (int i = inicio; i < arreglo.size(); ++i)
        if (vb::IgualTexto(arreglo[i], texto))
            return i;
    return -1;
}

// texto is consumed, and arreglo always ends with one empty entry: "a,b" with "," gives
// ["a","b",""], "a," gives ["a",""], "" gives [""].
void SeparaCadena(QString& texto, const QString& separador, QStringList& arreglo) {
    arreglo = QStringList{QString()};
    while (!texto.isEmpty()) {
        // An empty separator would never consume the text: take it whole.
        const qsizetype p = separador.isEmpty() ? 0 : vb::InStr(texto, separador, vb::Comparacion::Texto);
        if (p == 0) {
            arreglo.last() = texto;
            texto.clear();
        } else {
            arreglo.last() = texto.left(p - 1);
            texto.remove(0, p - 1 + separador.size());
        }
        arreglo.append(QString());
    }
}

std::optional<double> MinimoDeLista(const QVariantList& valores, bool permitirCeros) {
    std::optional<double> minimo;
    bool hayCero = false;
    // The last entry is left out. Zeros are skipped unless allowed, but when only zeros were found
    // the result is 0: {0,"",x} gives 0, {0,5,x} gives 5, no values give nothing.
    for (qsizetype i = 0; i + 1 < valores.size(); ++i) {
        const auto v = ValorCandidato(valores[i]);
        if (!v)
            continue;
        if (*v == 0.0 && !permitirCeros) {
            hayCero = true;
            continue;
        }
        if (!minimo || *v < *minimo)
            minimo = *v;
    }
    if (!minimo && hayCero)
        return 0.0;
    return minimo;
}

std::optional<double> MinimoDeLista(const QStringList& valores, bool permitirCeros) {
    QVariantList v;
    v.reserve(valores.size());
    for (const QString& s : valores)
        v.append(s.isNull() ? QVariant() : QVariant(s));
    return MinimoDeLista(v, permitirCeros);
}

QString LimpiaTexto(const QVariant& valor) {
    const QString texto = gUtil().ValorCampo(valor);
    return vb::Trim(gUtil().QuitarCaracteres(texto, QString(QChar(0)), QString(QChar(255)), QStringLiteral("\n")));
}
