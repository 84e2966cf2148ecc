/*
 * Serves a result set held wholly in memory through one cursor, pos_, which runs from -1 (Bof) to
 * the row count (Eof). Each move or read throws ErrorVB 3704 when the set is closed. Stepping past
 * an end, or reading off the rows, throws 3021. Name lookups fold ASCII case directly and leave
 * other characters to Qt. TextoDeValor turns any value into locale-independent text.
 */
#include "core/Recordset.h"

#include "core/Moneda.h"
#include "core/Errores.h"

#include <QDate>
#include <QDateTime>

#include <charconv>
#include <cmath>

namespace {

[[noreturn]] void errorPosicion() {
    throw ErrorVB(3021, QStringLiteral("No hay registro actual: el recordset está al principio o al final"), 0,
                  QStringLiteral("Recordset"));
}

[[noreturn]] void errorCerrado() {
    throw ErrorVB(3704, QStringLiteral("La operación no está permitida si el objeto está cerrado"), 0,
                  QStringLiteral("Recordset"));
}

}  // namespace

// Wrapping the fields in a shared pointer of their own lets one Abrir serve both fresh field lists
// and ones shared by a kept statement.
void Recordset::Abrir(std::vector<CampoRecordset> campos, std::vector<std::vector<QVariant>> filas, int tipoCursor,
                      int tipoBloqueo) {
    Abrir(std::make_shared<const std::vector<CampoRecordset>>(std::move(campos)), std::move(filas), tipoCursor,
          tipoBloqueo);
}

void Recordset::Abrir(CamposCompartidos campos, std::vector<std::vector<QVariant>> filas, int tipoCursor,
                      int tipoBloqueo) {
    campos_ = std::move(campos);
    filas_ = std::move(filas);
    tipoCursor_ = tipoCursor;
    tipoBloqueo_ = tipoBloqueo;
    // With no rows, pos_ 0 is both Bof and Eof, since both test filas_.empty().
    pos_ = 0;
    abierto_ = true;
}

void Recordset::Cerrar() {
    abierto_ = false;
    campos_.reset();
    filas_.clear();
    pos_ = 0;
}

void Recordset::MoveFirst() {
    if (!abierto_) errorCerrado();
    pos_ = 0;
}

void Recordset::MoveLast() {
    if (!abierto_) errorCerrado();
    // With 5 rows the cursor goes to 4; with none it stays at 0.
    pos_ = filas_.empty() ? 0 : static_cast<long>(filas_.size()) - 1;
}

void Recordset::MoveNext() {
    if (!abierto_) errorCerrado();
    // MoveNext may step from the last row onto Eof (pos_ equal to the row count) but no further;
    // MovePrevious likewise stops at -1.
    if (Eof()) errorPosicion();
    ++pos_;
}

void Recordset::MovePrevious() {
    if (!abierto_) errorCerrado();
    if (Bof()) errorPosicion();
    --pos_;
}

long Recordset::AbsolutePosition() const {
    if (!abierto_) errorCerrado();
    // An empty set reports Desconocida before the Bof and Eof tests; on row index 2 this reports
    // 3.
    if (filas_.empty()) return PosicionRegistro::Desconocida;
    if (pos_ < 0) return PosicionRegistro::Bof;
    if (pos_ >= static_cast<long>(filas_.size())) return PosicionRegistro::Eof;
    return pos_ + 1;
}

void Recordset::SetAbsolutePosition(long posicion) {
    if (!abierto_) errorCerrado();
    // Only 1 to RecordCount is accepted, so Bof and Eof cannot be set this way, and an empty set
    // rejects every value.
    if (posicion < 1 || posicion > static_cast<long>(filas_.size()))
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("Posición de registro fuera de rango"), 0,
                      QStringLiteral("Recordset"));
    pos_ = posicion - 1;
}

const CampoRecordset& Recordset::Campo(int indice) const {
    if (!abierto_) errorCerrado();
    if (indice < 0 || indice >= FieldCount())
        throw ErrorVB(3265, QStringLiteral("No existe el campo número %1").arg(indice), 0, QStringLiteral("Recordset"));
    return (*campos_)[static_cast<size_t>(indice)];
}

// A static empty list lets Campos() return a reference before Abrir and after Cerrar.
const std::vector<CampoRecordset>& Recordset::sinCampos() {
    static const std::vector<CampoRecordset> ninguno;
    return ninguno;
}

namespace {

// Names compared as QString::compare(Qt::CaseInsensitive) compares them, of the same length: ASCII is
// folded here (price steps look up dozens of names per row), anything else by Qt.
bool MismoNombre(const QString& a, const QString& b) {
    const QChar* x = a.constData();
    const QChar* y = b.constData();
    for (qsizetype i = 0, n = a.size(); i < n; ++i) {
        char16_t cx = x[i].unicode(), cy = y[i].unicode();
        if (cx == cy)
            continue;
        // A non-ASCII unit at any differing position hands the whole pair to Qt's comparison,
        // whose answer stands.
        if (cx >= 0x80 || cy >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        // Only A to Z are lowered, by adding 32 ("Q" 0x51 becomes "q" 0x71); other ASCII must
        // match exactly.
        if (cx >= u'A' && cx <= u'Z') cx = static_cast<char16_t>(cx + 32);
        if (cy >= u'A' && cy <= u'Z') cy = static_cast<char16_t>(cy + 32);
        if (cx != cy)
            return false;
    }
    return true;
}

}  // namespace

int Recordset::IndiceCampo(const QString& nombre) const {
    const std::vector<CampoRecordset>& campos = Campos();
    for (size_t i = 0; i < campos.size(); ++i)
        // Case folding here maps one UTF-16 unit to one: names of another length never match.
        if (campos[i].Nombre.size() == nombre.size() && MismoNombre(campos[i].Nombre, nombre))
            return static_cast<int>(i);
    return -1;
}

void Recordset::exigirFila() const {
    if (!abierto_) errorCerrado();
    if (!HayFila()) errorPosicion();
}

QVariant Recordset::Valor(int indice) const {
    // Campo checks the open state and the index first, so a bad index throws 3265 even off the
    // rows.
    Campo(indice);
    exigirFila();
    return filas_[static_cast<size_t>(pos_)][static_cast<size_t>(indice)];
}

QVariant Recordset::Valor(const QString& nombre) const {
    // Checking first means a closed set throws 3704 rather than 3265, since its empty field list
    // would fail every name.
    if (!abierto_) errorCerrado();
    int i = IndiceCampo(nombre);
    if (i < 0)
        throw ErrorVB(3265, QStringLiteral("No existe el campo \"%1\" en el recordset").arg(nombre), 0,
                      QStringLiteral("Recordset"));
    return Valor(i);
}

QString Recordset::Texto(const QString& nombre) const { return TextoDeValor(Valor(nombre)); }
QString Recordset::Texto(int indice) const { return TextoDeValor(Valor(indice)); }

QString TextoDeValor(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QString();
    // Moneda is a user type, so it is matched by its meta type before the switch on built-in ids.
    if (v.metaType() == QMetaType::fromType<Moneda>()) return v.value<Moneda>().ToString();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = v.toDouble();
        if (!std::isfinite(d)) return QString::number(d);
        char buf[400];
        // Fixed notation with the shortest round-trip digits and no exponent: 2.0 gives "2" and
        // 1e20 gives "100000000000000000000". The 400 bytes hold the largest double's 309 integer
        // digits.
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
        return QString::fromLatin1(buf, static_cast<qsizetype>(r.ptr - buf));
    }
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}
