/*
 * Keeps named values as a list of pairs in the order they were first written. Every reader and
 * writer finds a name through one linear search that ignores case. Escribir leaves out an entry
 * equal to a given default, so Guardar writes only values that differ from it. Cargar clears the
 * store and replays each saved pair through Escribir without a default, so every loaded pair is
 * kept. The typed readers convert the stored variant by its type; when the name is absent or the
 * value does not convert, they return false and leave the destination as it was.
 */
#include "grid/AlmacenPropiedades.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <cmath>

// The first match wins. Escribir updates a match in place, so a name differing only in case
// reaches the entry stored under the spelling first written.
qsizetype AlmacenPropiedades::buscar(const QString& nombre) const {
    for (qsizetype i = 0; i < valores_.size(); ++i)
        if (valores_[i].first.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant AlmacenPropiedades::Leer(const QString& nombre, const QVariant& porDefecto) const {
    const qsizetype i = buscar(nombre);
    return i >= 0 ? valores_[i].second : porDefecto;
}

bool AlmacenPropiedades::Contiene(const QString& nombre) const { return buscar(nombre) >= 0; }

void AlmacenPropiedades::Escribir(const QString& nombre, const QVariant& valor, const QVariant& porDefecto) {
    const qsizetype i = buscar(nombre);
    // An invalid default means none was given. A value equal to a given default removes any
    // existing entry instead of being stored; e.g. Escribir("Ancho", 100, 100) leaves no "Ancho"
    // entry.
    if (porDefecto.isValid() && valor == porDefecto) {
        if (i >= 0) valores_.removeAt(i);
        return;
    }
    // Updating in place keeps the entry's position and its first spelling, so Guardar's order does
    // not change when a value is rewritten.
    if (i >= 0)
        valores_[i].second = valor;
    else
        valores_.append({nombre, valor});
}

void AlmacenPropiedades::Quitar(const QString& nombre) {
    const qsizetype i = buscar(nombre);
    if (i >= 0) valores_.removeAt(i);
}

QStringList AlmacenPropiedades::Nombres() const {
    QStringList r;
    for (const auto& p : valores_) r << p.first;
    return r;
}

// A JSON array of [name, value] pairs, so the order written is kept.
QString AlmacenPropiedades::Guardar() const {
    QJsonArray lista;
    for (const auto& p : valores_) lista.append(QJsonArray{p.first, QJsonValue::fromVariant(p.second)});
    return QString::fromUtf8(QJsonDocument(lista).toJson(QJsonDocument::Indented));
}

bool AlmacenPropiedades::Cargar(const QString& texto) {
    // Cleared first, so a failed parse leaves the store empty rather than holding the previous
    // entries.
    valores_.clear();
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(texto.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray()) return false;
    for (const auto& v : doc.array()) {
        const QJsonArray par = v.toArray();
        // One pair that does not have two items or a string name aborts the whole load and
        // discards the pairs already taken.
        if (par.size() != 2 || !par.at(0).isString()) {
            valores_.clear();
            return false;
        }
        // No default is passed, so every value is kept. A repeated name overwrites the earlier
        // value at its first position.
        Escribir(par.at(0).toString(), par.at(1).toVariant());
    }
    return true;
}

bool AlmacenPropiedades::LeerTexto(const QString& nombre, QString& destino) const {
    const qsizetype i = buscar(nombre);
    if (i < 0) return false;
    const QVariant& v = valores_[i].second;
    // A null variant counts as absent, so a JSON null read back by Cargar leaves the destination
    // unchanged.
    if (!v.isValid() || v.isNull() || !v.canConvert<QString>()) return false;
    destino = v.toString();
    return true;
}

bool AlmacenPropiedades::LeerEntero(const QString& nombre, qint64& destino) const {
    const qsizetype i = buscar(nombre);
    if (i < 0) return false;
    const QVariant& v = valores_[i].second;
    bool ok = false;
    qint64 n = 0;
    if (v.typeId() == QMetaType::Bool) {
        // True reads as -1 and false as 0.
        n = v.toBool() ? -1 : 0;
        ok = true;
    } else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // The bound stays below the qint64 limit of about 9.22e18, so llround cannot overflow; NaN
        // and infinities fail. llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives
        // -3.
        ok = std::isfinite(d) && std::abs(d) < 9.2e18;
        n = ok ? static_cast<qint64>(std::llround(d)) : 0;
    } else {
        // Every other type, text included, is read through its text: " 42 " gives 42, while "4.2"
        // or an empty text fails.
        n = v.toString().trimmed().toLongLong(&ok);
    }
    if (!ok) return false;
    destino = n;
    return true;
}

bool AlmacenPropiedades::LeerLogico(const QString& nombre, bool& destino) const {
    const qsizetype i = buscar(nombre);
    if (i < 0) return false;
    const QVariant& v = valores_[i].second;
    if (v.typeId() == QMetaType::Bool) {
        destino = v.toBool();
        return true;
    }
    // Any nonzero number of these types is true. Float and other numeric types fall through to the
    // text reading below.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
        destino = v.toDouble() != 0;
        return true;
    }
    const QString t = v.toString().trimmed();
    // Only True or False (in any case), -1, 1 and 0 are taken. Anything else, e.g. "yes" or "2",
    // returns false.
    if (t.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("-1") || t == QStringLiteral("1")) {
        destino = true;
        return true;
    }
    if (t.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("0")) {
        destino = false;
        return true;
    }
    return false;
}
