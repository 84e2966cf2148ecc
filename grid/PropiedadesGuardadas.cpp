/*
 * Turns a control's settings bag into an indented JSON array of [name, value] pairs and back.
 * Converts saved QVariant values to text, integer or boolean, giving nothing when a value does not
 * fit, so the caller keeps its setting. Loading either fills the bag from a well-formed list or
 * leaves it empty.
 */
#include "grid/PropiedadesGuardadas.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <cmath>

QString GuardarPropiedades(const BolsaPropiedades& bolsa) {
    QJsonArray lista;
    for (const QString& nombre : bolsa.Nombres())
        lista.append(QJsonArray{nombre, QJsonValue::fromVariant(bolsa.ReadProperty(nombre))});
    return QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Indented));
}

bool CargarPropiedades(const QString& texto, BolsaPropiedades& bolsa) {
    // The bag is emptied before parsing, so any failure leaves it empty rather than mixed.
    bolsa.Limpiar();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return false;
    for (const auto& v : doc.array()) {
        const QJsonArray par = v.toArray();
        // A pair of the wrong shape also drops the entries already loaded from earlier pairs.
        if (par.size() != 2 || !par.at(0).isString()) {
            bolsa.Limpiar();
            return false;
        }
        bolsa.WriteProperty(par.at(0).toString(), par.at(1).toVariant());
    }
    return true;
}

std::optional<QString> PropiedadTexto(const QVariant& v) {
    if (!v.isValid() || v.isNull() || !v.canConvert<QString>())
        return std::nullopt;
    return v.toString();
}

std::optional<qint64> PropiedadEntero(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    // True is -1 and false 0, the same -1 that PropiedadLogica reads back as true.
    case QMetaType::Bool: return v.toBool() ? -1 : 0;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // 9.0e18 stays below qint64's largest value (about 9.22e18), so the cast cannot overflow.
        // nearbyint uses the current rounding mode; in the default mode 2.5 gives 2 and 3.5 gives
        // 4.
        if (!std::isfinite(d) || std::abs(d) > 9.0e18)
            return std::nullopt;
        return static_cast<qint64>(std::nearbyint(d));
    }
    default: break;
    }
    bool ok = false;
    // Any other type is read through its text: " 12 " gives 12, while "1.5" or "abc" give nothing.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<bool> PropiedadLogica(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    // Any nonzero number is true: 2 or -0.5 give true, 0 gives false.
    case QMetaType::Double: return v.toDouble() != 0;
    default: break;
    }
    const QString t = v.toString().trimmed();
    // Text is matched without regard to case for the words; of the numbers only "-1", "1" and "0"
    // are recognised, so "2" gives nothing.
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("-1") || t == QStringLiteral("1"))
        return true;
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("0"))
        return false;
    return std::nullopt;
}
