// Running SQL on the open connection: SQLite through the C API on Qt's handle, the ODBC engines
// through QSqlQuery. Transactions and the lookups built on top of them.
#include "core/AccesoDatos.h"

#include "core/CacheSentencias.h"
#include "core/FuncionesSqlite.h"
#include "core/Moneda.h"
#include "core/SqlSqlite.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStringEncoder>

#include <dlfcn.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// ---- SQLite ----

struct Finalizador {
    // Owns a statement prepared for a single run and finalizes it when the scope ends, including
    // on a throw. Setting `st` to nullptr hands the statement to the cache so it is not finalized
    // here. sqlite3_finalize on a null pointer does nothing, so a prepare that produced no
    // statement leaves nothing to free.
    sqlite3_stmt* st = nullptr;
    ~Finalizador() { sqlite3_finalize(st); }
};

// A kept statement taken for one run, given back at its end: reset, its bindings cleared (the texts bound
// belong to the run) and free for the next.
struct Tomada {
    std::shared_ptr<CacheSqlite::Preparada> p;
    // While this object lives, the kept statement carries the `enUso` mark; the destructor clears
    // it only after the reset and the clearing of bindings.
    explicit Tomada(std::shared_ptr<CacheSqlite::Preparada> preparada) : p(std::move(preparada)) { p->enUso = true; }
    ~Tomada() {
        // Also runs during unwinding when a step or bind has thrown, so a failed run still leaves
        // the kept statement reset and without bindings into texts that are about to be freed.
        sqlite3_reset(p->st);
        sqlite3_clear_bindings(p->st);
        p->enUso = false;
    }
};

// How a column's values are read back: Decimal as exact text, Logico as 0/1, Fecha and FechaHora
// parsed from text. Otra and Ninguna keep SQLite's storage class.
enum class Categoria { Ninguna, Decimal, Fecha, FechaHora, Logico, Otra };

// Upper-case declared name without its size, e.g. " nvarchar(50) " gives "NVARCHAR". A null
// declared type, as SQLite reports for an expression column, gives an empty string, which
// infoDeclarado turns into type 0.
QString tipoBase(const char* declarado) {
    if (!declarado) return {};
    QString t = QString::fromUtf8(declarado).trimmed().toUpper();
    qsizetype p = t.indexOf(u'(');
    if (p >= 0) t = t.left(p).trimmed();
    return t;
}

// First number after the opening parenthesis: "DECIMAL(10,2)" gives 10, "VARCHAR(MAX)" gives
// 1073741823, and "TEXT" with no parenthesis gives 0.
long anchoDeclarado(const char* declarado) {
    if (!declarado) return 0;
    static const QRegularExpression re(QStringLiteral(R"(\(\s*(\d+|MAX))"), QRegularExpression::CaseInsensitiveOption);
    auto m = re.match(QString::fromUtf8(declarado));
    if (!m.hasMatch()) return 0;
    return m.captured(1).compare(QStringLiteral("MAX"), Qt::CaseInsensitive) == 0 ? 1073741823 : m.captured(1).toLong();
}

struct InfoTipo {
    int tipo;
    long ancho;
    Categoria cat;
};

InfoTipo infoDeclarado(const char* declarado) {
    const QString t = tipoBase(declarado);
    const long ancho = anchoDeclarado(declarado);
    // The MAX width picks the long variants of VARCHAR, NVARCHAR and VARBINARY.
    const bool maximo = ancho == 1073741823;
    // Type 0 leaves the choice of type to camposDeResultado, which takes it from the column's
    // values.
    if (t.isEmpty()) return {0, 0, Categoria::Ninguna};
    if (t == u"INTEGER" || t == u"INT" || t == u"MEDIUMINT") return {TipoCampo::Integer, 4, Categoria::Otra};
    // Only this test matches by substring, so a declared "UNSIGNED BIG INT" is taken as BigInt.
    // Every other name must equal the base name exactly.
    if (t == u"BIGINT" || t.contains(QStringLiteral("BIG INT"))) return {TipoCampo::BigInt, 8, Categoria::Otra};
    if (t == u"SMALLINT") return {TipoCampo::SmallInt, 2, Categoria::Otra};
    if (t == u"TINYINT") return {TipoCampo::UnsignedTinyInt, 1, Categoria::Otra};
    if (t == u"BIT" || t == u"BOOLEAN" || t == u"BOOL") return {TipoCampo::Boolean, 2, Categoria::Logico};
    if (t == u"REAL" || t == u"FLOAT" || t == u"DOUBLE" || t == u"DOUBLE PRECISION") return {TipoCampo::Double, 8, Categoria::Otra};
    // With no precision given the width is 19. "NUMERIC(10,2)" gets width 10, the precision; the
    // scale is not kept.
    if (t == u"NUMERIC" || t == u"DECIMAL") return {TipoCampo::Numeric, ancho ? ancho : 19, Categoria::Decimal};
    if (t == u"MONEY" || t == u"SMALLMONEY") return {TipoCampo::Currency, 8, Categoria::Decimal};
    if (t == u"DATETIME" || t == u"SMALLDATETIME" || t == u"DATETIME2" || t == u"TIMESTAMP")
        return {TipoCampo::DBTimeStamp, 16, Categoria::FechaHora};
    if (t == u"DATE") return {TipoCampo::DBDate, 6, Categoria::Fecha};
    if (t == u"TIME") return {TipoCampo::DBTime, 6, Categoria::Otra};
    if (t == u"CHAR" || t == u"CHARACTER") return {TipoCampo::Char, ancho, Categoria::Otra};
    if (t == u"NCHAR") return {TipoCampo::WChar, ancho, Categoria::Otra};
    if (t == u"VARCHAR") return {maximo ? TipoCampo::LongVarChar : TipoCampo::VarChar, ancho, Categoria::Otra};
    if (t == u"NVARCHAR") return {maximo ? TipoCampo::LongVarWChar : TipoCampo::VarWChar, ancho, Categoria::Otra};
    if (t == u"TEXT") return {TipoCampo::VarWChar, ancho, Categoria::Otra};
    if (t == u"NTEXT") return {TipoCampo::LongVarWChar, 1073741823, Categoria::Otra};
    if (t == u"CLOB" || t == u"LONGTEXT") return {TipoCampo::LongVarChar, 2147483647, Categoria::Otra};
    if (t == u"BLOB" || t == u"IMAGE") return {TipoCampo::LongVarBinary, 2147483647, Categoria::Otra};
    if (t == u"VARBINARY") return {maximo ? TipoCampo::LongVarBinary : TipoCampo::VarBinary, ancho, Categoria::Otra};
    if (t == u"BINARY") return {TipoCampo::Binary, ancho, Categoria::Otra};
    // Any other declared name is read as wide variable text, with whatever width its parenthesis
    // gave (0 if it has none).
    return {TipoCampo::VarWChar, ancho, Categoria::Otra};
}

QString textoColumna(sqlite3_stmt* st, int i) {
    // sqlite3_column_text is called before sqlite3_column_bytes so that the byte count is that of
    // the UTF-8 text just produced. The length is passed, so a NUL inside the value does not cut
    // it short.
    const unsigned char* p = sqlite3_column_text(st, i);
    return QString::fromUtf8(reinterpret_cast<const char*>(p), sqlite3_column_bytes(st, i));
}

QVariant valorSqlite(sqlite3_stmt* st, int i, Categoria cat) {
    const int clase = sqlite3_column_type(st, i);
    // NULL is tested before the category, so a NULL reads as an empty QVariant in every column.
    if (clase == SQLITE_NULL) return QVariant();
    switch (cat) {
    case Categoria::Decimal:
        // Exact text, as ODBC gives decimals: a REAL 0.1 reads "0.1", not its binary neighbour.
        if (clase == SQLITE_INTEGER || clase == SQLITE_FLOAT || clase == SQLITE_TEXT) return textoColumna(st, i);
        // A value whose storage class does not suit the category (a BLOB in a DECIMAL column, text
        // "yes" in a BOOLEAN one) breaks out of the switch and is read by its storage class in the
        // second switch.
        break;
    case Categoria::Logico:
        // Any nonzero integer reads as 1, so a BIT column holding 5 shows 1.
        if (clase == SQLITE_INTEGER) return QVariant(qlonglong(sqlite3_column_int64(st, i) != 0 ? 1 : 0));
        break;
    case Categoria::Fecha:
    case Categoria::FechaHora:
        if (clase == SQLITE_TEXT) {
            const QString s = textoColumna(st, i).trimmed();
            // Tried in order: ISO form, then date and time separated by a space, then a date alone
            // taken at midnight. A Fecha column keeps only the date part of whatever parsed.
            QDateTime f = QDateTime::fromString(s, Qt::ISODate);
            if (!f.isValid()) f = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!f.isValid()) {
                QDate d = QDate::fromString(s, Qt::ISODate);
                if (d.isValid()) f = QDateTime(d, QTime(0, 0));
            }
            if (f.isValid()) return cat == Categoria::Fecha ? QVariant(f.date()) : QVariant(f);
            // A date text that no format reads is returned trimmed, as text, not as NULL.
            return s;
        }
        break;
    default: break;
    }
    switch (clase) {
    case SQLITE_INTEGER: return QVariant(qlonglong(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT: return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i));
    default: return textoColumna(st, i);
    }
}

int tipoDeValor(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::LongLong: {
        qlonglong n = v.toLongLong();
        // A value inside the 32-bit range types the column as Integer, e.g. 42. A value such as
        // 3000000000 types it as BigInt.
        return (n >= INT32_MIN && n <= INT32_MAX) ? TipoCampo::Integer : TipoCampo::BigInt;
    }
    case QMetaType::Double: return TipoCampo::Double;
    case QMetaType::QByteArray: return TipoCampo::LongVarBinary;
    // Text, and any other type reached here, types the column as wide variable text.
    default: return TipoCampo::VarWChar;
    }
}

// Amounts travel as their exact decimal text; the column's numeric affinity takes it as a number.
QVariant normalizado(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Moneda>()) return v.value<Moneda>().ToString();
    return v;
}

// "yyyy-MM-dd" (and " HH:mm:ss" with `conHora`) of a valid date with a four-digit year; false otherwise.
bool TextoIso(const QDate& d, const QTime& t, bool conHora, char (&iso)[32]) {
    int anio = 0, mes = 0, dia = 0;
    d.getDate(&anio, &mes, &dia);
    // A year outside 1..9999 is refused, which keeps the text at four year digits and the buffer
    // within "yyyy-MM-dd HH:mm:ss" plus its NUL (20 of the 32 bytes). The caller then formats
    // through Qt.
    if (!d.isValid() || anio < 1 || anio > 9999 || (conHora && !t.isValid()))
        return false;
    char* c = iso;
    // Each number with its leading zeros, then the separator that follows it.
    auto poner = [&c](int valor, int ancho, char despues) {
        // Digits are written from right to left with zero padding: poner(7, 2, '-') writes "07-",
        // and year 5 becomes "0005".
        for (int i = ancho - 1; i >= 0; --i, valor /= 10)
            c[i] = static_cast<char>('0' + valor % 10);
        c += ancho;
        *c++ = despues;
    };
    poner(anio, 4, '-');
    poner(mes, 2, '-');
    // Without the time a NUL ends the text after the day; with it, a space leads into the hours.
    poner(dia, 2, conHora ? ' ' : '\0');
    if (conHora) {
        poner(t.hour(), 2, ':');
        poner(t.minute(), 2, ':');
        poner(t.second(), 2, '\0');
    }
    return true;
}

// Texts and blobs are bound in place: `guardados` keeps their bytes until the statement's bindings are cleared.
int enlazar(sqlite3_stmt* st, int i, const QVariant& valor, std::vector<QByteArray>& guardados) {
    const QVariant v = normalizado(valor);
    // Both an invalid variant and a null one are bound as SQL NULL; a Bool goes as the integer 0
    // or 1.
    if (!v.isValid() || v.isNull()) return sqlite3_bind_null(st, i);
    switch (v.typeId()) {
    case QMetaType::Bool: return sqlite3_bind_int(st, i, v.toBool() ? 1 : 0);
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    // Every signed or small integer type goes as a 64-bit integer. Types not listed here, such as
    // ULongLong, take the default branch and are bound as their text.
    case QMetaType::UShort: return sqlite3_bind_int64(st, i, v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: return sqlite3_bind_double(st, i, v.toDouble());
    case QMetaType::QByteArray: {
        // Bound SQLITE_STATIC: the bytes live in `guardados`, whose callers reserve one entry per
        // parameter so later emplace_backs do not move them.
        const QByteArray& b = guardados.emplace_back(v.toByteArray());
        return sqlite3_bind_blob(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_STATIC);
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        char iso[32];
        // The date text lives on the stack, so it is bound SQLITE_TRANSIENT and SQLite copies it.
        // A date outside TextoIso's range is formatted by Qt instead.
        if (TextoIso(d, QTime(), false, iso))   // formatting through the locale costs more than the statement
            return sqlite3_bind_text(st, i, iso, -1, SQLITE_TRANSIENT);
        QByteArray b = d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        return sqlite3_bind_text(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QDateTime: {
        const QDateTime f = v.toDateTime();
        char iso[32];
        if (TextoIso(f.date(), f.time(), true, iso))
            return sqlite3_bind_text(st, i, iso, -1, SQLITE_TRANSIENT);
        QByteArray b = f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toUtf8();
        return sqlite3_bind_text(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    default: {
        // Any other type, strings included, is bound as its UTF-8 text, kept in `guardados` like a
        // blob.
        const QByteArray& b = guardados.emplace_back(v.toString().toUtf8());
        return sqlite3_bind_text(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_STATIC);
    }
    }
}

// A failure of the file under the connection (its pages, log or shared memory), not of the statement.
bool FallaDelArchivo(int codigo) {
    // Masking with 0xff keeps the primary code of an extended one, e.g. SQLITE_IOERR_READ (266)
    // gives SQLITE_IOERR (10).
    switch (codigo & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
    case SQLITE_READONLY: return true;
    default: return false;
    }
}

bool cambiaFilas(sqlite3_stmt* st) {
    // Decided by the statement's leading keyword alone. Such a statement adds its sqlite3_changes
    // to the run's total and may be kept in the cache.
    static const QRegularExpression re(QStringLiteral(R"(^\s*(INSERT|UPDATE|DELETE|REPLACE)\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(QString::fromUtf8(sqlite3_sql(st))).hasMatch();
}

// A statement that neither reads nor changes rows and is no BEGIN (IMMEDIATE and EXCLUSIVE take the write
// lock, so SQLite calls them writers): it may change the schema.
bool puedeCambiarEsquema(sqlite3_stmt* st, bool cambia) {
    static const QRegularExpression inicio(QStringLiteral(R"(^\s*BEGIN\b)"), QRegularExpression::CaseInsensitiveOption);
    // Example: CREATE TABLE is neither a row change nor read-only and gives true; SELECT and BEGIN
    // IMMEDIATE give false.
    return !cambia && !sqlite3_stmt_readonly(st) && !inicio.match(QString::fromUtf8(sqlite3_sql(st))).hasMatch();
}

// ---- ODBC ----

using FnDiagW = short (*)(short, void*, short, char16_t*, int*, char16_t*, short, short*);

FnDiagW diagnosticosOdbc() {
    static FnDiagW f = [] {
        // RTLD_NOLOAD only finds the ODBC driver manager if the process has already loaded it.
        // Otherwise the pointer stays null and errors come from QSqlError alone. The lookup
        // happens once, on the first call.
        void* h = dlopen("libodbc.so.2", RTLD_LAZY | RTLD_NOLOAD);
        return h ? reinterpret_cast<FnDiagW>(dlsym(h, "SQLGetDiagRecW")) : nullptr;
    }();
    return f;
}

using FnInfoW = short (*)(void*, unsigned short, void*, short, short*);

FnInfoW informacionOdbc() {
    static FnInfoW f = [] {
        void* h = dlopen("libodbc.so.2", RTLD_LAZY | RTLD_NOLOAD);
        return h ? reinterpret_cast<FnInfoW>(dlsym(h, "SQLGetInfoW")) : nullptr;
    }();
    return f;
}

// Every diagnostic record of the statement, in order: a batch can fail several times.
std::vector<ErrorConexion> erroresOdbc(const QSqlQuery& q) {
    std::vector<ErrorConexion> r;
    FnDiagW f = diagnosticosOdbc();
    const QSqlResult* res = q.result();
    if (f && res) {
        QVariant h = res->handle();
        // QODBC hands the statement handle as a void* (SQLHANDLE).
        if (h.isValid() && (qstrcmp(h.typeName(), "void*") == 0 || qstrcmp(h.typeName(), "SQLHANDLE") == 0)) {
            void* stmt = *static_cast<void* const*>(h.constData());
            // Records are numbered from 1. Reading stops at the first return other than 0 or 1
            // (success, success with info) or after 99 records.
            for (short n = 1; stmt && n < 100; ++n) {
                char16_t estado[6] = {};
                // The message buffer holds 2048 UTF-16 units. The length reported may be larger
                // when the message was cut, hence the limit of 2047 below.
                char16_t msg[2048] = {};
                int nativo = 0;
                short largo = 0;
                short rc = f(3 /* SQL_HANDLE_STMT */, stmt, n, estado, &nativo, msg, 2048, &largo);
                if (rc != 0 && rc != 1) break;
                r.push_back({nativo, QString::fromUtf16(msg, std::min<int>(largo, 2047)), QString::fromUtf16(estado, 5)});
            }
        }
    }
    // With no diagnostic record (no driver manager, or no statement handle), the single error
    // comes from Qt. The driver's own text is preferred to Qt's summary.
    if (r.empty()) {
        const QSqlError e = q.lastError();
        r.push_back({e.nativeErrorCode().toLong(), e.databaseText().isEmpty() ? e.text() : e.databaseText(), QString()});
    }
    return r;
}

int tipoOdbc(int sqlTipo, QMetaType meta) {
    switch (sqlTipo) {
    case 1: return TipoCampo::Char;
    case 12: return TipoCampo::VarChar;
    case -1: return TipoCampo::LongVarChar;
    case -8: return TipoCampo::WChar;
    case -9: return TipoCampo::VarWChar;
    case -10: return TipoCampo::LongVarWChar;
    case 2:
    case 3: return TipoCampo::Numeric;
    case 5: return TipoCampo::SmallInt;
    case 4: return TipoCampo::Integer;
    case 7: return TipoCampo::Single;
    case 6:
    case 8: return TipoCampo::Double;
    case -7: return TipoCampo::Boolean;
    case -6: return TipoCampo::UnsignedTinyInt;
    case -5: return TipoCampo::BigInt;
    case -2: return TipoCampo::Binary;
    case -3: return TipoCampo::VarBinary;
    case -4: return TipoCampo::LongVarBinary;
    case 91: return TipoCampo::DBDate;
    case 92: return TipoCampo::DBTime;
    case 9:
    case 93: return TipoCampo::DBTimeStamp;
    default: break;
    }
    // A driver type code not in the first switch falls back on the Qt type of the field; a string
    // field gives VarWChar.
    switch (meta.id()) {
    case QMetaType::Int: return TipoCampo::Integer;
    case QMetaType::LongLong: return TipoCampo::BigInt;
    case QMetaType::Double: return TipoCampo::Double;
    case QMetaType::Bool: return TipoCampo::Boolean;
    case QMetaType::QDateTime: return TipoCampo::DBTimeStamp;
    case QMetaType::QDate: return TipoCampo::DBDate;
    case QMetaType::QByteArray: return TipoCampo::LongVarBinary;
    default: return TipoCampo::VarWChar;
    }
}

// ---- lookups ----

bool nombreSeguro(const QString& nombre) {
    // Accepts one name or several joined by dots. Each part is a plain identifier, a [bracketed]
    // name or a "quoted" name, and only the first part may start with @. "dbo.[Mis Clientes]"
    // passes; "Clientes WHERE 1=1" does not.
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(?:@?[\p{L}_#][\p{L}\p{N}_@#$]*|\[[^\]]+\]|"[^"]+")(?:\s*\.\s*(?:[\p{L}_#][\p{L}\p{N}_@#$]*|\[[^\]]+\]|"[^"]+"))*\s*$)"));
    return re.match(nombre).hasMatch();
}

void exigirNombre(const QString& nombre) {
    // Names are pasted into SQL text unquoted, so any that fails this check stops the call with
    // error 5 before any SQL is built.
    if (!nombreSeguro(nombre))
        throw ErrorVB(5, QStringLiteral("Nombre de tabla o campo no válido: \"%1\"").arg(nombre), 0,
                      QStringLiteral("AccesoDatos"));
}

QString literalSegunTipo(const QVariant& v, int tipo) {
    // Dates become date literals; the numeric and logical kinds become number literals; any other
    // type code becomes a quoted text literal.
    switch (tipo) {
    case TipoValor::Fecha: return AccesoDatos::ValorSql(v, MarcaSql::Fecha);
    case TipoValor::Entero:
    case TipoValor::Largo:
    case TipoValor::Simple:
    case TipoValor::Doble:
    case TipoValor::Moneda:
    case TipoValor::Decimal:
    case TipoValor::Logico:
    case TipoCampo::UnsignedTinyInt:
    case TipoCampo::BigInt:
    case TipoCampo::Numeric: return AccesoDatos::ValorSql(v, MarcaSql::Numero);
    default: return AccesoDatos::ValorSql(v, MarcaSql::Texto);
    }
}

// The caller's extra condition, with or without its own leading AND / WHERE.
QString condicionExtra(const QString& criterio) {
    // "AND Activo = 1" and "WHERE Activo = 1" both give " AND (Activo = 1)". An empty or blank
    // criterion gives nothing. The parentheses keep an OR inside the criterion from escaping the
    // key condition.
    static const QRegularExpression inicio(QStringLiteral(R"(^\s*(AND|WHERE)\b)"), QRegularExpression::CaseInsensitiveOption);
    QString c = criterio;
    c.remove(inicio);
    c = c.trimmed();
    return c.isEmpty() ? QString() : QStringLiteral(" AND (") + c + u')';
}

}  // namespace

// ---- a statement of a connection of its own ----

FilaSqlite::FilaSqlite(sqlite3_stmt* st) : st_(st) {
    // Categories are taken once from the declared types, so each later Valor reads the value as
    // its column's declared kind (a DATE text as a QDate).
    const int n = sqlite3_column_count(st);
    categorias_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) categorias_.push_back(static_cast<int>(infoDeclarado(sqlite3_column_decltype(st, i)).cat));
}

QString FilaSqlite::Nombre(int i) const { return QString::fromUtf8(sqlite3_column_name(st_, i)); }

// `i` must lie below the statement's column count; categorias_ is indexed without a check.
QVariant FilaSqlite::Valor(int i) const { return valorSqlite(st_, i, static_cast<Categoria>(categorias_[size_t(i)])); }

int FilaSqlite::Enlazar(sqlite3_stmt* st, int i, const QVariant& valor) {
    std::vector<QByteArray> guardados;
    const int rc = enlazar(st, i, valor, guardados);
    // Dates are already bound as transient copies and leave `guardados` empty; NULLs and numbers
    // need no bytes.
    if (rc != SQLITE_OK || guardados.empty()) return rc;
    // Bound in place by enlazar; here the bytes go with the statement.
    const QByteArray& b = guardados.back();
    // Binding the same index again replaces the binding enlazar made, whose bytes die with
    // `guardados` when this function returns. SQLITE_TRANSIENT makes SQLite copy them first.
    return normalizado(valor).typeId() == QMetaType::QByteArray
               ? sqlite3_bind_blob(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT)
               : sqlite3_bind_text(st, i, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

QString AccesoDatos::nombreMotorOdbc(const QSqlDatabase& db) {
    FnInfoW f = informacionOdbc();
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    if (!f || !h.isValid() || (qstrcmp(h.typeName(), "void*") != 0 && qstrcmp(h.typeName(), "SQLHANDLE") != 0))
        return {};
    // The driver's handle variant holds the connection handle. The buffer size goes in bytes
    // (512), and the length comes back in bytes, so it is halved to UTF-16 units with at most 255
    // kept.
    void* conexion = *static_cast<void* const*>(h.constData());
    char16_t nombre[256] = {};
    short largo = 0;
    const short rc = f(conexion, 17 /* SQL_DBMS_NAME */, nombre, sizeof nombre, &largo);
    if (rc != 0 && rc != 1) return {};
    return QString::fromUtf16(nombre, std::min<int>(largo / 2, 255));
}

long AccesoDatos::NativoDeSqlite(int codigo, const QString& mensaje) {
    // SQLite failures are given SQL Server's native numbers so callers test one set of numbers.
    // Exact extended codes are checked first, then message texts, then primary codes. Example:
    // code 2067 with "UNIQUE constraint failed: T.c" gives 2627.
    switch (codigo) {
    case 1555:   // SQLITE_CONSTRAINT_PRIMARYKEY
    case 2067:   // SQLITE_CONSTRAINT_UNIQUE
        return 2627;
    case 1299:   // SQLITE_CONSTRAINT_NOTNULL: SQL Server's "Cannot insert the value NULL"
        return 515;
    case 275:    // SQLITE_CONSTRAINT_CHECK: the schema's width checks are SQL Server's truncation error
        // Example: "CHECK constraint failed: length(Nombre) <= 50" gives 8152; any other check
        // gives 547.
        return mensaje.contains(QStringLiteral("length("), Qt::CaseInsensitive) ? 8152 : 547;
    case 787:    // SQLITE_CONSTRAINT_FOREIGNKEY
        return 547;
    // An interrupted statement gives -2, and fallarSqlite describes it as a timeout.
    case SQLITE_INTERRUPT: return -2;
    default: break;
    }
    if (mensaje.contains(QStringLiteral("Divide by zero error"), Qt::CaseInsensitive)) return 8134;
    if (mensaje.contains(QStringLiteral("has no column named"), Qt::CaseInsensitive)) return 207;
    // Message tests come before the primary codes. A busy or locked code gives 1222 unless its
    // message was a division by zero or an unknown column in an insert.
    if ((codigo & 0xff) == SQLITE_BUSY || (codigo & 0xff) == SQLITE_LOCKED) return 1222;
    if (mensaje.contains(QStringLiteral("no such column"), Qt::CaseInsensitive)) return 207;
    if (mensaje.contains(QStringLiteral("no such table"), Qt::CaseInsensitive)) return 208;
    if ((codigo & 0xff) == SQLITE_CONSTRAINT) {
        if (mensaje.contains(QStringLiteral("UNIQUE")) || mensaje.contains(QStringLiteral("PRIMARY KEY"))) return 2627;
        if (mensaje.contains(QStringLiteral("NOT NULL"))) return 515;
        return 547;
    }
    if (mensaje.contains(QStringLiteral("syntax error")) || mensaje.contains(QStringLiteral("unrecognized token")) ||
        mensaje.contains(QStringLiteral("incomplete input")))
        return 102;
    // Anything not recognised keeps SQLite's own code as the native number.
    return codigo;
}

bool AccesoDatos::SinEscrituras(long nativo) const {
    if (Motor() == MotorDatos::SQLite) {
        // For SQLite only the primary code counts, so every extended I/O error means writes are no
        // longer possible.
        switch (nativo & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_CORRUPT:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_NOTADB: return true;
        default: return false;
        }
    }
    // SQL Server: a read-only database, a data file or log without room.
    return nativo == 3906 || nativo == 1105 || nativo == 9002;
}

bool AccesoDatos::SinEspacio(long nativo) const {
    // A quota failure also arrives as SQLITE_FULL, because fallarSqlite reports it with that
    // number.
    if (Motor() == MotorDatos::SQLite) return nativo == SQLITE_FULL;
    return nativo == 1105 || nativo == 9002;
}

bool AccesoDatos::ArchivoMovido(long nativo) const {
    return Motor() == MotorDatos::SQLite && nativo == NativoArchivoMovido;
}

bool AccesoDatos::ArchivoEnSuLugar() const {
    // Always true when not connected or not on SQLite: only an SQLite file can leave its place.
    return !conectado_ || motor_ != MotorDatos::SQLite || FuncionesSqlite::ArchivoEnSuLugar(sqlite_);
}

QString AccesoDatos::TextoArchivoMovido() const {
    const char* ruta = sqlite_ ? sqlite3_db_filename(sqlite_, "main") : nullptr;
    // Names the file as SQLite has it open; baseDatos_ is used when the connection has no file
    // name.
    return QStringLiteral("La base de datos \"%1\" ya no está en su lugar: se borró, se movió, se renombró o se reemplazó "
                          "por otro archivo (una copia compactada o restaurada) mientras el programa la usaba. No se grabó "
                          "nada más en ella; cierre el programa y vuelva a abrirlo con el archivo en su lugar.")
        .arg(ruta ? QString::fromUtf8(ruta) : baseDatos_);
}

void AccesoDatos::exigirArchivoEnSuLugar(bool soloLectura, bool siempre) {
    // By default the check applies only to writes outside a transaction. Inside one,
    // confirmarSqlite checks at COMMIT with `siempre` set, and iniciarTransaccionSqlite checks at
    // BEGIN.
    if (!siempre && (soloLectura || !sqlite3_get_autocommit(sqlite_))) return;   // a transaction's COMMIT is checked
    if (FuncionesSqlite::ArchivoEnSuLugar(sqlite_)) return;
    // Before the failure is raised, the log under a name that is gone is written into this file
    // and emptied, so nothing this connection committed stays only there.
    vaciarDiarioDeArchivoMovido();
    fallar(NativoArchivoMovido, TextoArchivoMovido());
}

void AccesoDatos::exigirLecturaDeSuArchivo(bool leyo) {
    constexpr off_t kCabeceraDelDiario = 32;   // a log of this length or less holds no frame
    // Only what another connection committed comes through the log: otherwise nothing but the file's own pages.
    unsigned int version = 0;
    // An unchanged data version means nothing reached this connection from elsewhere since the
    // last check, so there is nothing to test.
    if (sqlite3_file_control(sqlite_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK || version == versionLeida_)
        return;
    // Of a file no longer in its place, only frames in the log under its name can be another file's pages (those a
    // copy's writer committed and has not yet taken into the copy, which closing takes in, and the log goes): the
    // rows are this file's where it holds none, however its log changed (a checkpoint, a copy's writer gone).
    const char* ruta = sqlite3_db_filename(sqlite_, "main");
    struct stat diario {};
    // fallar throws before versionLeida_ is updated, so the next read on the moved file runs this
    // test again.
    if (leyo && !FuncionesSqlite::ArchivoEnSuLugar(sqlite_) && ruta && *ruta &&
        ::stat(sqlite3_filename_wal(ruta), &diario) == 0 && diario.st_size > kCabeceraDelDiario)
        fallar(NativoArchivoMovido, TextoArchivoMovido());
    // Recorded only when the test passed, so each change of version is examined once.
    versionLeida_ = version;
}

void AccesoDatos::vaciarDiarioDeArchivoMovido() {
    // Only outside a transaction, and only for a file no longer in its place.
    if (!sqlite_ || !sqlite3_get_autocommit(sqlite_) || FuncionesSqlite::ArchivoEnSuLugar(sqlite_)) return;
    const char* ruta = sqlite3_db_filename(sqlite_, "main");
    struct stat st {};
    // Goes on only when the name no longer exists at all (lstat fails with ENOENT). A name that
    // another file now occupies keeps its log untouched.
    if (!ruta || !*ruta || ::lstat(ruta, &st) == 0 || errno != ENOENT) return;
    // A TRUNCATE checkpoint copies the log's frames into the file this connection still holds open
    // and cuts the log to zero length.
    sqlite3_wal_checkpoint_v2(sqlite_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void AccesoDatos::exigirConexion(const char* operacion) {
    if (conectado_) return;
    // Also in the collection: callers that read only the collection must see the failure too.
    const QString d = QStringLiteral("La operación no está permitida si la conexión está cerrada (%1)")
                          .arg(QLatin1String(operacion));
    errores_.Agregar({0, d, QString()});
    // 3704 is raised even with an empty message list; the entry added above lets list readers see
    // it.
    throw ErrorVB(3704, d, 0, QStringLiteral("AccesoDatos"));
}

void AccesoDatos::fallar(long nativo, const QString& descripcion, const QString& estado) {
    // Every path through here throws, so callers such as EjecutarInsercion's Oracle branch and the
    // stored-procedure case of sentenciaSqlite never continue past it.
    const QString d = Enmascarar(descripcion);
    errores_.Agregar({nativo, d, estado});
    throw ErrorVB(ErrNum::BaseDeDatos, d, nativo, QStringLiteral("AccesoDatos"));
}

// ---- running ----

void AccesoDatos::Ejecutar(const QString& sql, long* filasAfectadas) { Ejecutar(sql, {}, filasAfectadas); }

void AccesoDatos::Ejecutar(const QString& sql, const QVariantList& parametros, long* filasAfectadas) {
    // The error collection is cleared per call, so after a failure it holds only this statement's
    // errors.
    errores_.Clear();
    if (filasAfectadas) *filasAfectadas = 0;
    exigirConexion("Ejecutar");
    // The write guard runs for every statement outside a transaction, reads included; inside one
    // it was already passed at its start.
    if (guardiaEscritura_ && !EnTransaccion()) guardiaEscritura_();
    if (motor_ == MotorDatos::SQLite)
        ejecutarSqlite(sql, parametros, filasAfectadas, nullptr, 0, 1);
    else
        ejecutarOdbc(sql, parametros, filasAfectadas, nullptr, 0, 1);
}

void AccesoDatos::ObtenerRecordset(const QString& sql, Recordset& rs, int tipoCursor, int tipoBloqueo) {
    ObtenerRecordset(sql, {}, rs, tipoCursor, tipoBloqueo);
}

void AccesoDatos::ObtenerRecordset(const QString& sql, const QVariantList& parametros, Recordset& rs, int tipoCursor,
                                   int tipoBloqueo) {
    // Closed first, so a failure leaves the recordset closed rather than holding a previous
    // result.
    rs.Cerrar();
    errores_.Clear();
    exigirConexion("ObtenerRecordset");
    if (motor_ == MotorDatos::SQLite)
        ejecutarSqlite(sql, parametros, nullptr, &rs, tipoCursor, tipoBloqueo);
    else
        ejecutarOdbc(sql, parametros, nullptr, &rs, tipoCursor, tipoBloqueo);
}

qlonglong AccesoDatos::EjecutarInsercion(const QString& sql, const QVariantList& parametros) {
    errores_.Clear();
    exigirConexion("EjecutarInsercion");
    if (guardiaEscritura_ && !EnTransaccion()) guardiaEscritura_();
    switch (motor_) {
    case MotorDatos::SQLite:
        ejecutarSqlite(sql, parametros, nullptr, nullptr, 0, 1);
        // An INSERT ... SELECT whose condition held for no row inserted nothing: no key of its own.
        ultimoId_ = sqlite3_changes(sqlite_) > 0 ? sqlite3_last_insert_rowid(sqlite_) : 0;
        return ultimoId_;
    case MotorDatos::SqlServer: {
        Recordset rs;
        if (odbcSqlite_) {
            ejecutarOdbc(sql, parametros, nullptr, nullptr, 0, 1);
            // Run as a second statement on the same connection; changes() and last_insert_rowid()
            // are SQLite functions, so this branch reaches an SQLite database through ODBC.
            ejecutarOdbc(QStringLiteral("SELECT CASE WHEN changes() > 0 THEN last_insert_rowid() ELSE 0 END"), {},
                         nullptr, &rs, 0, 1);
            ultimoId_ = rs.HayFila() ? rs.Valor(0).toLongLong() : 0;
            return ultimoId_;
        }
        // SCOPE_IDENTITY belongs to the batch that inserted: it is read in the same one.
        ejecutarOdbc(sql + QStringLiteral("\r\nSELECT CAST(SCOPE_IDENTITY() AS BIGINT) AS ID"), parametros, nullptr, &rs,
                     0, 1);
        ultimoId_ = rs.HayFila() ? rs.Valor(0).toLongLong() : 0;
        return ultimoId_;
    }
    case MotorDatos::Oracle: break;
    }
    fallar(0, QStringLiteral("Oracle no genera claves de inserción: use una secuencia"));
}

qlonglong AccesoDatos::UltimoIdGenerado() const {
    // Asks SQLite itself, which can differ from ultimoId_. After an insert of no rows ultimoId_ is
    // 0, but SQLite still reports the rowid of the last insert that did add one.
    if (conectado_ && motor_ == MotorDatos::SQLite && sqlite_) return sqlite3_last_insert_rowid(sqlite_);
    return ultimoId_;
}

// What the statements of one run of ejecutarSqlite share.
struct AccesoDatos::CorridaSqlite {
    // The caller's list, referenced for the whole run; only Normal statements bind it.
    const QVariantList& parametros;
    Recordset* rs;
    int tipoCursor;
    int tipoBloqueo;
    // Rows changed, summed over every row-changing statement of the batch.
    long total = 0;
    // Only the first statement that returns columns fills the recordset; later ones are stepped
    // without their rows being kept.
    bool conResultado = false;
    // The bytes of the bound texts: they outlive every statement's run (its bindings are cleared after it).
    std::vector<QByteArray> textosEnlazados{};
};

namespace {

// The declared result columns of `st`; a kept statement `p` keeps them for its next runs.
void leerColumnas(sqlite3_stmt* st, int columnas, CacheSqlite::Preparada* p,
                  std::vector<CacheSqlite::Columna>& propias) {
    // Each column's name, type, width, declared text and read category. With a kept statement the
    // list is copied into it, so later runs skip this work.
    for (int i = 0; i < columnas; ++i) {
        const char* declarado = sqlite3_column_decltype(st, i);
        const InfoTipo info = infoDeclarado(declarado);
        propias.push_back({{QString::fromUtf8(sqlite3_column_name(st, i)), info.tipo, info.ancho,
                            QString::fromUtf8(declarado)},
                           static_cast<int>(info.cat)});
    }
    if (p) {
        p->columnas = propias;
        p->columnasLeidas = true;
    }
}

// The type an expression column (no declared type) takes in this result: its first value that is not NULL
// tells; all NULL (or no row) reads as text.
int tipoDeExpresion(const std::vector<std::vector<QVariant>>& datos, size_t c) {
    // Example: a COUNT(*) column whose first non-NULL value is 3 becomes Integer. A column that is
    // all NULL, or a result with no rows, becomes VarWChar.
    for (const auto& fila : datos)
        if (!fila[c].isNull()) return tipoDeValor(fila[c]);
    return TipoCampo::VarWChar;
}

std::vector<CampoRecordset> camposDeResultado(const std::vector<CacheSqlite::Columna>& cols,
                                              const std::vector<std::vector<QVariant>>& datos) {
    std::vector<CampoRecordset> campos;
    campos.reserve(cols.size());
    for (const auto& c : cols) campos.push_back(c.campo);
    for (size_t c = 0; c < campos.size(); ++c)
        if (campos[c].Tipo == 0) campos[c].Tipo = tipoDeExpresion(datos, c);
    return campos;
}

// Whether the kept description still says this result: the declared columns always do; an expression
// column does while its values give the same type.
bool describeResultado(const std::vector<CampoRecordset>& campos, const std::vector<CacheSqlite::Columna>& cols,
                       const std::vector<std::vector<QVariant>>& datos) {
    // Example: a kept description typed a SUM column as Integer. A later run whose first value is
    // 5000000000 gives BigInt, so the description is built again.
    if (campos.size() != cols.size()) return false;
    for (size_t c = 0; c < cols.size(); ++c)
        if (cols[c].campo.Tipo == 0 && campos[c].Tipo != tipoDeExpresion(datos, c)) return false;
    return true;
}

void abrirResultado(Recordset& rs, CacheSqlite::Preparada* p, const std::vector<CacheSqlite::Columna>& cols,
                    std::vector<std::vector<QVariant>> datos, int tipoCursor, int tipoBloqueo) {
    if (!p) {
        rs.Abrir(camposDeResultado(cols, datos), std::move(datos), tipoCursor, tipoBloqueo);
        return;
    }
    // A kept statement's recordsets share one description (a statement run per row, as a price lookup, would
    // otherwise copy every column's name on each run); with expression columns it is made again when their
    // values give another type.
    if (!p->campos || !describeResultado(*p->campos, cols, datos))
        p->campos = std::make_shared<const std::vector<CampoRecordset>>(camposDeResultado(cols, datos));
    // The recordset shares the statement's description; it is replaced, not changed, so recordsets
    // already opened keep the old one.
    rs.Abrir(p->campos, std::move(datos), tipoCursor, tipoBloqueo);
}

}  // namespace

void AccesoDatos::ejecutarSqlite(const QString& sql, const QVariantList& parametros, long* filas, Recordset* rs,
                                 int tipoCursor, int tipoBloqueo) {
    // The cache is made on first use.
    if (!cache_) cache_ = std::make_unique<CacheSqlite::Cache>();
    const auto lotePtr = cache_->Lote(sql, prefijoAdmin_);
    const std::vector<SqlSqlite::Sentencia>& lote = *lotePtr;
    // Parameters bind to one statement only, so a batch is refused before anything runs.
    if (!parametros.isEmpty()) exigirSentenciaUnica(lote);
    CorridaSqlite corrida{parametros, rs, tipoCursor, tipoBloqueo};
    for (const auto& s : lote) sentenciaSqlite(corrida, s);
    // Written only when every statement succeeded; a failure throws and leaves the earlier zero in
    // place.
    if (filas) *filas = corrida.total;
}

void AccesoDatos::exigirSentenciaUnica(const std::vector<SqlSqlite::Sentencia>& lote) {
    int normales = 0;
    for (const auto& s : lote) normales += s.tipo == SqlSqlite::TipoSentencia::Normal ? 1 : 0;
    // Refuses a batch of two statements, or a single one that is a transaction word or a
    // conditional.
    if (normales != 1 || lote.size() != 1)
        fallar(0, QStringLiteral("Los parámetros enlazados necesitan una sola sentencia"));
}

void AccesoDatos::sentenciaSqlite(CorridaSqlite& c, const SqlSqlite::Sentencia& s) {
    using T = SqlSqlite::TipoSentencia;
    switch (s.tipo) {
    // Parameters are bound only when the caller passed some.
    case T::Normal: correrSqlite(c, s.texto, !c.parametros.isEmpty(), nullptr); break;
    case T::IniciarTransaccion: iniciarTransaccionSqlite(c); break;
    case T::Confirmar: confirmarSqlite(c); break;
    case T::Deshacer: deshacerSqlite(c); break;
    case T::Ignorar: break;
    case T::ProcedimientoAlmacenado:
        // fallar throws, so this case needs no break.
        fallar(2812, QStringLiteral("Los procedimientos almacenados no existen en la base SQLite: ") + s.texto);
    case T::Condicional: {
        qlonglong existe = 0;
        correrSqlite(c, s.condicion, false, &existe);
        // The condition runs as a scalar read of its first row. The then-branch runs when
        // existence differs from `negada`: with `negada` set and no row found, `entonces` runs.
        // Branches may hold further conditionals and recurse.
        const auto& rama = ((existe != 0) != s.negada) ? s.entonces : s.sino;
        for (const auto& r : rama) sentenciaSqlite(c, r);
        break;
    }
    }
}

void AccesoDatos::iniciarTransaccionSqlite(CorridaSqlite& c) {
    // A snapshot opened by IniciarLectura is committed first; BEGIN IMMEDIATE cannot run inside
    // it.
    if (lecturaAbierta_) {   // a write transaction starts on its own, never inside a read snapshot
        lecturaAbierta_ = false;
        if (!sqlite3_get_autocommit(sqlite_)) correrSqlite(c, QStringLiteral("COMMIT"), false, nullptr);
    }
    if (sqlite3_get_autocommit(sqlite_)) {
        exigirArchivoEnSuLugar(false, true);
        correrSqlite(c, QStringLiteral("BEGIN IMMEDIATE"), false, nullptr);
        // Nested BEGINs only count levels: BEGIN, BEGIN gives level 2 and a single BEGIN
        // IMMEDIATE. Only the outermost COMMIT reaches SQLite.
        nivelTransaccion_ = 1;
    } else {
        ++nivelTransaccion_;
    }
}

void AccesoDatos::confirmarSqlite(CorridaSqlite& c) {
    // With no transaction, or only a read snapshot open, the COMMIT has nothing to match: the
    // level is reset and error 3902 raised.
    if (sqlite3_get_autocommit(sqlite_) || lecturaAbierta_) {
        nivelTransaccion_ = 0;
        fallar(3902, QStringLiteral("La solicitud COMMIT TRANSACTION no tiene la correspondiente BEGIN TRANSACTION"));
    }
    if (nivelTransaccion_ > 1) {
        --nivelTransaccion_;
    } else {
        // The file is checked before the real COMMIT, since writes inside the transaction skipped
        // that check.
        exigirArchivoEnSuLugar(false, true);
        correrSqlite(c, QStringLiteral("COMMIT"), false, nullptr);
        nivelTransaccion_ = 0;
    }
}

void AccesoDatos::deshacerSqlite(CorridaSqlite& c) {
    lecturaAbierta_ = false;
    if (!sqlite3_get_autocommit(sqlite_)) {
        // One ROLLBACK undoes every nested level at once, so the level goes back to 0 below.
        correrSqlite(c, QStringLiteral("ROLLBACK"), false, nullptr);
        cache_->Vaciar();   // it may have undone a change of the schema
        vaciarDiarioDeArchivoMovido();   // a COMMIT refused for a file moved away leaves it to here
    }
    nivelTransaccion_ = 0;
}

// A text of one statement that reads or changes rows is prepared once and kept for the next run of the same
// text.
void AccesoDatos::correrSqlite(CorridaSqlite& c, const QString& texto, bool conParametros, qlonglong* escalar) {
    // A text already kept skips parsing. It is marked taken for this run and given back, reset,
    // when `t` goes out of scope.
    if (auto p = cache_->Buscar(texto)) {
        antesDeEscribir(p->soloLectura);
        exigirArchivoEnSuLugar(p->soloLectura);
        Tomada t(std::move(p));
        pasoSqlite(c, t.p->st, t.p.get(), conParametros, escalar);
        return;
    }
    const QByteArray u = texto.toUtf8();
    const char* resto = u.constData();
    const char* const finTexto = u.constData() + u.size();
    bool primera = true;
    // By length: a NUL inside the text must not end the statement early.
    while (resto < finTexto) {
        Finalizador f;
        const char* cola = nullptr;
        if (sqlite3_prepare_v2(sqlite_, resto, static_cast<int>(finTexto - resto), &f.st, &cola) != SQLITE_OK)
            fallarSqlite();
        // A remaining text of only blanks or comments prepares no statement and ends the loop.
        if (!f.st) break;
        const char* fin = cola ? cola : finTexto;
        // Only the first statement with nothing after it is kept: "SELECT 1; " qualifies, "SELECT
        // 1; SELECT 2" runs both uncached. The cache key is the whole text, so a kept statement
        // must be the entire text.
        const bool sola = primera && QByteArray(fin, static_cast<qsizetype>(finTexto - fin)).trimmed().isEmpty();
        primera = false;
        const bool cambia = cambiaFilas(f.st);
        const bool soloLectura = sqlite3_stmt_readonly(f.st) != 0;
        antesDeEscribir(soloLectura);
        exigirArchivoEnSuLugar(soloLectura);
        // Schema changes and transaction words are not kept, so a kept statement never describes a
        // schema that has since changed.
        if (sola && (cambia || soloLectura)) {
            Tomada t(cache_->Guardar(texto, f.st, cambia, soloLectura));
            // Ownership has passed to the cache; the Finalizador must not finalize it.
            f.st = nullptr;
            pasoSqlite(c, t.p->st, t.p.get(), conParametros, escalar);
            return;
        }
        pasoSqlite(c, f.st, nullptr, conParametros, escalar);
        // A statement that may change the schema leaves no kept statement describing the old one.
        if (puedeCambiarEsquema(f.st, cambia)) cache_->Vaciar();
        resto = fin;
    }
}

void AccesoDatos::pasoSqlite(CorridaSqlite& c, sqlite3_stmt* st, CacheSqlite::Preparada* p, bool conParametros,
                             qlonglong* escalar) {
    if (conParametros) enlazarParametros(c, st);
    const int columnas = sqlite3_column_count(st);
    // Rows are read only into a recordset that has no result yet, and never for a scalar. A
    // statement with no columns, such as an UPDATE, is only stepped.
    const bool leer = c.rs && !c.conResultado && !escalar && columnas > 0;
    std::vector<CacheSqlite::Columna> propias;
    // A kept statement reads its column descriptions once; an uncached one reads them into
    // `propias` for this run.
    if (leer && !(p && p->columnasLeidas)) leerColumnas(st, columnas, p, propias);
    const std::vector<CacheSqlite::Columna>& cols = p && p->columnasLeidas ? p->columnas : propias;
    std::vector<std::vector<QVariant>> datos = leerFilasSqlite(st, leer, columnas, cols, escalar);
    // Checked after stepping and before the result is handed over; the argument says whether rows
    // were actually read.
    exigirLecturaDeSuArchivo(leer || escalar);
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE. Without this test, a
    // CREATE after an UPDATE would add the UPDATE's rows a second time.
    if (p ? p->cambiaFilas : cambiaFilas(st)) c.total += static_cast<long>(sqlite3_changes(sqlite_));
    if (leer) {
        abrirResultado(*c.rs, p, cols, std::move(datos), c.tipoCursor, c.tipoBloqueo);
        c.conResultado = true;
    }
}

void AccesoDatos::enlazarParametros(CorridaSqlite& c, sqlite3_stmt* st) {
    const int esperados = sqlite3_bind_parameter_count(st);
    // A count mismatch is refused before anything is bound.
    if (esperados != c.parametros.size())
        fallar(0, QStringLiteral("La sentencia espera %1 parámetros y recibió %2")
                      .arg(esperados).arg(c.parametros.size()));
    // The previous statement's bindings are gone by now (reset and cleared, or finalized), so its
    // bytes can be freed.
    c.textosEnlazados.clear();
    c.textosEnlazados.reserve(static_cast<size_t>(esperados));   // no reallocation under a bound pointer
    for (int i = 0; i < esperados; ++i)
        if (enlazar(st, i + 1, c.parametros[i], c.textosEnlazados) != SQLITE_OK) fallarSqlite();
}

std::vector<std::vector<QVariant>> AccesoDatos::leerFilasSqlite(sqlite3_stmt* st, bool leer, int columnas,
                                                                const std::vector<CacheSqlite::Columna>& cols,
                                                                qlonglong* escalar) {
    std::vector<std::vector<QVariant>> datos;
    // Example: with a limit of 0 the timer is not restarted.
    if (tiempoEspera_ > 0) reloj_.start();   // only a limit reads it
    enConsulta_ = true;
    int rc;
    bool primera = true;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        // A scalar takes column 0 of the first row. The remaining rows are still stepped, so the
        // statement runs to its end.
        if (escalar && primera) *escalar = sqlite3_column_int64(st, 0);
        primera = false;
        if (!leer) continue;
        std::vector<QVariant> fila;
        fila.reserve(static_cast<size_t>(columnas));
        for (int i = 0; i < columnas; ++i)
            fila.push_back(valorSqlite(st, i, static_cast<Categoria>(cols[static_cast<size_t>(i)].categoria)));
        datos.push_back(std::move(fila));
    }
    enConsulta_ = false;
    // Any end other than SQLITE_DONE throws through fallarSqlite, which also reads the
    // connection's error.
    if (rc != SQLITE_DONE) fallarSqlite();
    return datos;
}

quint64 AccesoDatos::MarcaDatos() {
    if (!sqlite_) return 0;
    if (!cache_) cache_ = std::make_unique<CacheSqlite::Cache>();
    // SQLite's own count: every commit and every refresh of its pages after another connection's commit
    // raise it; a rollback does not.
    unsigned int version = 0;
    if (sqlite3_file_control(sqlite_, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) return 0;
    // The high 32 bits hold the cache's series and the low 32 SQLite's data version: series 2 with
    // version 7 gives 8589934599. A change in either part changes the mark. It returns 0 without a
    // connection or when the version cannot be read.
    return (cache_->Serie() << 32) | version;
}

void AccesoDatos::antesDeEscribir(bool soloLectura) {
    // A write commits the read snapshot first, so it never runs inside a deferred read. The flag
    // is cleared even when that COMMIT fails.
    if (!lecturaAbierta_ || soloLectura) return;
    lecturaAbierta_ = false;
    if (!sqlite3_get_autocommit(sqlite_) && sqlite3_exec(sqlite_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        fallarSqlite();
}

void AccesoDatos::fallarSqlite() {
    // Code and message are read first, before a checkpoint below could replace the connection's
    // error.
    const int codigo = sqlite3_extended_errcode(sqlite_);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(sqlite_));
    enConsulta_ = false;
    // A read or write the file itself failed, on a file no longer under its name: a copy put in its place (compacted,
    // restored) shares the log and shared memory of that name, and what this connection reads through them mixes two
    // files. Told as what happened, never as damage: the file in place is sound.
    if (FallaDelArchivo(codigo) && !FuncionesSqlite::ArchivoEnSuLugar(sqlite_)) {
        vaciarDiarioDeArchivoMovido();
        fallar(NativoArchivoMovido, TextoArchivoMovido());
    }
    // A quota or a file-size limit stops a write as a full disk does: it is told as one.
    if ((codigo & 0xff) != SQLITE_FULL && FuncionesSqlite::FaltaEspacio(sqlite_, codigo))
        fallar(SQLITE_FULL, QString::fromUtf8(sqlite3_errstr(SQLITE_FULL)) + QStringLiteral(" (") + msg + u')');
    fallar(NativoDeSqlite(codigo, msg), codigo == SQLITE_INTERRUPT ? QStringLiteral("Tiempo de espera agotado") : msg);
}

void AccesoDatos::EjecutarFilas(const QString& sql, qsizetype filas,
                                const std::function<const QVariantList&(qsizetype)>& valores, long* filasAfectadas) {
    EjecutarFilas(
        sql, filas,
        [&](qsizetype fila, ValoresEnlace& e) {
            // Adapts the list form to the binder form; the count returned is the list's size.
            const QVariantList& v = valores(fila);
            for (qsizetype i = 0; i < v.size(); ++i) e.Valor(static_cast<int>(i), v[i]);
            return static_cast<int>(v.size());
        },
        filasAfectadas);
}

namespace {
// A row's values gathered as a list, for a row run through Ejecutar.
class ValoresEnLista final : public ValoresEnlace {
public:
    // The values by position. Slots never given stay as invalid QVariants and are bound as NULL.
    QVariantList lista;
    void Nulo(int i) override { poner(i, QVariant()); }
    // A null QString is stored as an empty one, so a text value always arrives as text.
    void Texto(int i, const QString& texto) override { poner(i, texto.isNull() ? QString(QLatin1String("")) : texto); }
    void Entero(int i, qlonglong valor) override { poner(i, valor); }
    void Real(int i, double valor) override { poner(i, valor); }
    void Valor(int i, const QVariant& valor) override { poner(i, valor); }

private:
    void poner(int i, QVariant v) {
        if (i < 0) return;
        // Example: Valor(2, x) on an empty list gives [null, null, x]. Negative positions are
        // dropped.
        if (i >= lista.size()) lista.resize(i + 1);
        lista[i] = std::move(v);
    }
};

// A row's values bound straight to an SQLite statement. Texts go as UTF-8 into blocks kept from row to row
// (a block never moves while the row runs, so the texts are bound in place) and end in a NUL: bound as such
// (unless the text holds one), SQLite reads them in place where a function (the columns' checks) asks for
// them, instead of copying them to add the terminator.
class ValoresSqlite final : public ValoresEnlace {
public:
    // Bound pointers go into blocks owned here, so this object must outlive every step of the row.
    // filasSqlite builds it before its loop and keeps it until the loop ends.
    ValoresSqlite(sqlite3_stmt* st, int esperados) : st_(st), esperados_(esperados) {
        otros_.reserve(static_cast<size_t>(esperados));   // no reallocation under a bound pointer
    }
    // Before each row: the last row's texts are no longer bound.
    void Empezar() {
        // Blocks are kept and only rewound, so their memory is reused from row to row. Oversized
        // texts and other values are freed here, once no binding still points at them.
        bloque_ = 0;
        usado_ = 0;
        grandes_.clear();
        otros_.clear();
        rc_ = SQLITE_OK;
        recibidos_ = 0;
    }
    int Resultado() const { return rc_; }
    int Recibidos() const { return recibidos_; }

    void Nulo(int i) override {
        if (posicion(i)) fijar(sqlite3_bind_null(st_, i + 1));
    }
    void Texto(int i, const QString& texto) override {
        if (!posicion(i)) return;
        // requiredSpace gives the most bytes the text can take in UTF-8; one more makes room for
        // the NUL.
        char* const inicio = pedir(static_cast<size_t>(utf8_.requiredSpace(texto.size())) + 1);
        char* fin = utf8_.appendToBuffer(inicio, texto);
        if (utf8_.hasError()) {
            // A lone surrogate: sent as every value bound from a list sends it (toUtf8), never in a form of its own.
            utf8_.resetState();
            const QByteArray b = texto.toUtf8();
            std::memcpy(inicio, b.constData(), static_cast<size_t>(b.size()));
            fin = inicio + b.size();
        }
        *fin = '\0';
        const size_t bytes = static_cast<size_t>(fin - inicio);
        // With a NUL inside, the text is bound by length. Otherwise -1 makes SQLite read up to the
        // terminator. Example: "ab", NUL, "c" is bound with length 4.
        fijar(sqlite3_bind_text(st_, i + 1, inicio, std::memchr(inicio, 0, bytes) ? static_cast<int>(bytes) : -1,
                                SQLITE_STATIC));
    }
    void Entero(int i, qlonglong valor) override {
        if (posicion(i)) fijar(sqlite3_bind_int64(st_, i + 1, valor));
    }
    void Real(int i, double valor) override {
        if (posicion(i)) fijar(sqlite3_bind_double(st_, i + 1, valor));
    }
    void Valor(int i, const QVariant& x) override {
        // Strings, 64-bit integers and doubles are read straight from the variant's storage;
        // anything else goes through enlazar, with its bytes kept in otros_.
        if (x.isNull()) Nulo(i);
        else if (x.typeId() == QMetaType::QString) Texto(i, *static_cast<const QString*>(x.constData()));
        else if (x.typeId() == QMetaType::LongLong) Entero(i, *static_cast<const qlonglong*>(x.constData()));
        else if (x.typeId() == QMetaType::Double) Real(i, *static_cast<const double*>(x.constData()));
        else if (posicion(i)) fijar(enlazar(st_, i + 1, x, otros_));
    }

private:
    // Size of one shared block; a text longer than this gets an allocation of its own in grandes_.
    static constexpr size_t kBloque = 16384;
    // Values past the statement's parameters are counted, not bound: the run refuses the row. Nothing is bound
    // after a failure, so the connection still holds its error.
    bool posicion(int i) {
        // Counts the highest position given, even past the parameters. Example: 3 expected and
        // Valor(4, ...) gives 5 received, and filasSqlite refuses the row. A negative position is
        // neither counted nor bound.
        if (i >= recibidos_) recibidos_ = i + 1;
        return rc_ == SQLITE_OK && i >= 0 && i < esperados_;
    }
    void fijar(int rc) {
        // Keeps the first failure; later results do not overwrite it.
        if (rc_ == SQLITE_OK) rc_ = rc;
    }
    char* pedir(size_t n) {
        if (n > kBloque) return grandes_.emplace_back(new char[n]).get();
        if (bloques_.empty()) bloques_.emplace_back(new char[kBloque]);
        // When the current block lacks room the rest of it is left unused and writing moves on to
        // the next block, allocated if needed. Example: 16000 bytes used and 500 asked gives
        // offset 0 of the next block. Earlier blocks never move, so texts already bound stay
        // valid.
        if (usado_ + n > kBloque) {
            if (++bloque_ == bloques_.size()) bloques_.emplace_back(new char[kBloque]);
            usado_ = 0;
        }
        char* const p = bloques_[bloque_].get() + usado_;
        usado_ += n;
        return p;
    }

    sqlite3_stmt* const st_;
    const int esperados_;
    // Stateless encoding treats each text on its own; resetState clears the error that a lone
    // surrogate sets.
    QStringEncoder utf8_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    std::vector<std::unique_ptr<char[]>> bloques_, grandes_;
    size_t bloque_ = 0, usado_ = 0;
    std::vector<QByteArray> otros_;
    int rc_ = SQLITE_OK;
    int recibidos_ = 0;
};
}   // namespace

void AccesoDatos::EjecutarFilas(const QString& sql, qsizetype filas,
                                const std::function<int(qsizetype, ValoresEnlace&)>& enlazar, long* filasAfectadas) {
    errores_.Clear();
    if (filasAfectadas) *filasAfectadas = 0;
    exigirConexion("Ejecutar");
    // Zero or negative rows runs nothing and leaves the count at 0.
    if (filas <= 0) return;
    // SQLite runs the rows on one kept statement. When filasSqlite declines, having run nothing,
    // each row goes through Ejecutar with its values as a list.
    if (motor_ == MotorDatos::SQLite && filasSqlite(sql, filas, enlazar, filasAfectadas)) return;
    long total = 0;
    for (qsizetype i = 0; i < filas; ++i) {
        ValoresEnLista v;
        enlazar(i, v);
        long n = 0;
        // Each row clears the error collection again, so after a failure it holds only the failing
        // row's errors; rows before it have already run.
        Ejecutar(sql, v.lista, &n);
        total += n;
    }
    if (filasAfectadas) *filasAfectadas = total;
}

void AccesoDatos::EjecutarInserciones(const QString& sql, qsizetype filas,
                                      const std::function<int(qsizetype, ValoresEnlace&)>& enlazar,
                                      std::vector<qlonglong>& ids) {
    errores_.Clear();
    exigirConexion("EjecutarInsercion");
    if (filas <= 0) return;
    // `ids` is appended to, not cleared: one id per row, 0 for a row that inserted nothing.
    if (motor_ == MotorDatos::SQLite && filasSqlite(sql, filas, enlazar, nullptr, &ids)) return;
    for (qsizetype i = 0; i < filas; ++i) {
        ValoresEnLista v;
        enlazar(i, v);
        ids.push_back(EjecutarInsercion(sql, v.lista));
    }
}

bool AccesoDatos::filasSqlite(const QString& sql, qsizetype filas,
                              const std::function<int(qsizetype, ValoresEnlace&)>& enlazar, long* filasAfectadas,
                              std::vector<qlonglong>* ids) {
    if (!cache_) cache_ = std::make_unique<CacheSqlite::Cache>();
    const auto lote = cache_->Lote(sql, prefijoAdmin_);
    // Only a text that parses into a single ordinary statement takes this path.
    if (lote->size() != 1 || lote->front().tipo != SqlSqlite::TipoSentencia::Normal) return false;
    const QString& texto = lote->front().texto;
    auto p = cache_->Buscar(texto);
    if (!p) {
        // Anything that cannot be kept (a failure included) runs row by row, which reports it.
        const QByteArray u = texto.toUtf8();
        Finalizador f;
        const char* cola = nullptr;
        // A failed prepare returns false. The row-by-row run then prepares the text again and
        // reports the failure as usual.
        if (sqlite3_prepare_v2(sqlite_, u.constData(), static_cast<int>(u.size()), &f.st, &cola) != SQLITE_OK || !f.st)
            return false;
        const char* fin = u.constData() + u.size();
        if (cola && !QByteArrayView(cola, fin - cola).trimmed().isEmpty()) return false;
        const bool cambia = cambiaFilas(f.st);
        const bool soloLectura = sqlite3_stmt_readonly(f.st) != 0;
        // A statement that neither changes rows nor is read-only (a schema change) is not kept, so
        // it goes row by row.
        if (!cambia && !soloLectura) return false;
        p = cache_->Guardar(texto, f.st, cambia, soloLectura);
        f.st = nullptr;
    }
    const Tomada tomada(std::move(p));
    sqlite3_stmt* const st = tomada.p->st;
    const int esperados = sqlite3_bind_parameter_count(st);
    // Every parameter is bound again for each row, so a reset between rows is enough.
    ValoresSqlite valores(st, esperados);
    long total = 0;
    for (qsizetype fila = 0; fila < filas; ++fila) {
        // Each row passes the same checks that Ejecutar makes: the write guard, the closing of a
        // read snapshot, and the file's place.
        if (guardiaEscritura_ && !EnTransaccion()) guardiaEscritura_();
        antesDeEscribir(tomada.p->soloLectura);
        exigirArchivoEnSuLugar(tomada.p->soloLectura);
        valores.Empezar();
        // Takes the larger of the count the binder returns and the highest position it set.
        // Example: a binder that returns 2 but sets position 3 counts 4 and is refused.
        const int recibidos = std::max(enlazar(fila, valores), valores.Recibidos());
        if (recibidos != esperados)
            fallar(0, QStringLiteral("La sentencia espera %1 parámetros y recibió %2").arg(esperados).arg(recibidos));
        // The first bind failure is raised only after the count check, and the connection still
        // holds its error.
        if (valores.Resultado() != SQLITE_OK) fallarSqlite();
        if (tiempoEspera_ > 0) reloj_.start();   // only a limit reads it
        enConsulta_ = true;
        int rc;
        // Rows the statement returns are stepped through and discarded.
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
        enConsulta_ = false;
        if (rc != SQLITE_DONE) fallarSqlite();
        if (tomada.p->cambiaFilas) total += static_cast<long>(sqlite3_changes(sqlite_));
        // Records 0 for a row that inserted nothing, and keeps ultimoId_ matching the last row.
        if (ids) ids->push_back(ultimoId_ = sqlite3_changes(sqlite_) > 0 ? sqlite3_last_insert_rowid(sqlite_) : 0);
        // Reset before the next row's binds. If a row throws, Tomada's destructor resets the
        // statement and clears its bindings instead.
        sqlite3_reset(st);
    }
    if (filasAfectadas) *filasAfectadas = total;
    return true;
}

void AccesoDatos::ejecutarOdbc(const QString& sql, const QVariantList& parametros, long* filas, Recordset* rs,
                               int tipoCursor, int tipoBloqueo) {
    const QString texto = textoSegunMotor(sql);
    QSqlQuery q(db_);
    q.setForwardOnly(true);
    // High precision has Qt deliver decimals as text, matching the SQLite path's exact decimal
    // text.
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (parametros.isEmpty()) {
        ok = q.exec(texto);
    } else {
        ok = q.prepare(texto);
        for (const QVariant& p : parametros) q.addBindValue(normalizado(p));
        ok = ok && q.exec();
    }
    auto fallarOdbc = [&]() {
        // erroresOdbc always returns at least one entry, so lista[0] exists.
        std::vector<ErrorConexion> lista = erroresOdbc(q);
        if (odbcSqlite_)
            for (ErrorConexion& e : lista) e.NumeroNativo = NativoDeSqlite(int(e.NumeroNativo), e.Descripcion);
        for (const ErrorConexion& e : lista) errores_.Agregar({e.NumeroNativo, Enmascarar(e.Descripcion), e.EstadoSql});
        throw ErrorVB(ErrNum::BaseDeDatos, errores_.Item(0).Descripcion, lista[0].NumeroNativo,
                      QStringLiteral("AccesoDatos"));
    };
    if (!ok) fallarOdbc();
    long total = 0;
    bool conResultado = false;
    while (true) {
        // Only the first result with rows fills the recordset; later ones are passed over unread.
        if (q.isSelect()) {
            if (rs && !conResultado) {
                const QSqlRecord reg = q.record();
                std::vector<CampoRecordset> campos;
                for (int i = 0; i < reg.count(); ++i) {
                    const QSqlField f = reg.field(i);
                    campos.push_back({f.name(), tipoOdbc(f.typeID(), f.metaType()), f.length() > 0 ? long(f.length()) : 0,
                                      QString()});
                }
                std::vector<std::vector<QVariant>> datos;
                while (q.next()) {
                    std::vector<QVariant> fila;
                    for (int i = 0; i < reg.count(); ++i) {
                        QVariant v = q.value(i);
                        if (v.isNull()) v = QVariant();
                        else if (v.typeId() == QMetaType::Bool) v = QVariant(qlonglong(v.toBool() ? 1 : 0));
                        fila.push_back(v);
                    }
                    datos.push_back(std::move(fila));
                }
                if (q.lastError().type() != QSqlError::NoError) fallarOdbc();
                rs->Abrir(std::move(campos), std::move(datos), tipoCursor, tipoBloqueo);
                conResultado = true;
            }
        } else if (q.numRowsAffected() > 0) {
            // A count of -1 (not known) or 0 adds nothing.
            total += q.numRowsAffected();
        }
        if (!q.nextResult()) {
            // When nextResult fails with an error, a later statement of the batch has failed.
            if (q.lastError().type() != QSqlError::NoError) fallarOdbc();
            break;
        }
    }
    if (filas) *filas = total;
}

// ---- transactions ----

void AccesoDatos::IniciarTransaccion() {
    // Oracle transactions go through Qt's transaction API; every other engine goes through a
    // statement.
    if (conectado_ && motor_ == MotorDatos::Oracle) {
        exigirConexion("IniciarTransaccion");
        if (!db_.transaction()) fallar(db_.lastError().nativeErrorCode().toLong(), db_.lastError().text());
        ++nivelTransaccion_;
        return;
    }
    Ejecutar(QStringLiteral("BEGIN TRANSACTION"));
    // On SQLite the level is kept by iniciarTransaccionSqlite, so it is not counted here as well.
    if (motor_ != MotorDatos::SQLite) ++nivelTransaccion_;
}

void AccesoDatos::ConfirmarTransaccion() {
    if (conectado_ && motor_ == MotorDatos::Oracle) {
        if (!db_.commit()) fallar(db_.lastError().nativeErrorCode().toLong(), db_.lastError().text());
        nivelTransaccion_ = 0;
        return;
    }
    Ejecutar(QStringLiteral("COMMIT TRANSACTION"));
    // Never falls below 0, even after a COMMIT that had no BEGIN.
    if (motor_ != MotorDatos::SQLite) nivelTransaccion_ = std::max(0, nivelTransaccion_ - 1);
}

void AccesoDatos::DeshacerTransaccion() {
    // Not connected: nothing to undo, and no error is raised.
    if (!conectado_) return;
    switch (motor_) {
    case MotorDatos::Oracle:
        db_.rollback();
        break;
    case MotorDatos::SqlServer:
        if (!odbcSqlite_) {
            // The server's own count decides, so a rollback with no open transaction runs without
            // error.
            Ejecutar(QStringLiteral("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION"));
        } else if (nivelTransaccion_ > 0) {
            // Over ODBC to SQLite, the rollback is sent only when this object counted an open
            // level.
            Ejecutar(QStringLiteral("ROLLBACK TRANSACTION"));
        }
        break;
    case MotorDatos::SQLite:
        Ejecutar(QStringLiteral("ROLLBACK TRANSACTION"));
        break;
    }
    nivelTransaccion_ = 0;
}

void AccesoDatos::IniciarLectura() {
    // A snapshot is opened only on SQLite, when connected, when none is open and outside any
    // transaction.
    if (!conectado_ || motor_ != MotorDatos::SQLite || lecturaAbierta_ || !sqlite3_get_autocommit(sqlite_)) return;
    // BEGIN DEFERRED takes no lock until the first read. If it fails, no snapshot is marked and
    // reads run as before.
    if (sqlite3_exec(sqlite_, "BEGIN DEFERRED", nullptr, nullptr, nullptr) == SQLITE_OK) lecturaAbierta_ = true;
}

void AccesoDatos::TerminarLectura() {
    if (!lecturaAbierta_) return;
    lecturaAbierta_ = false;
    // COMMIT is sent only if SQLite still reports an open transaction; its result is ignored.
    if (conectado_ && sqlite_ && !sqlite3_get_autocommit(sqlite_))
        sqlite3_exec(sqlite_, "COMMIT", nullptr, nullptr, nullptr);
}

bool AccesoDatos::EnTransaccion() const {
    if (!conectado_) return false;
    // An open read snapshot does not count as a transaction.
    if (motor_ == MotorDatos::SQLite) return sqlite3_get_autocommit(sqlite_) == 0 && !lecturaAbierta_;
    if (motor_ == MotorDatos::SqlServer && !odbcSqlite_) {
        QSqlQuery q(db_);
        // Asks the server on every call. If the query fails, the level counted here decides.
        if (q.exec(QStringLiteral("SELECT @@TRANCOUNT")) && q.next()) return q.value(0).toInt() > 0;
    }
    return nivelTransaccion_ > 0;
}

// ---- lookups ----

QVariant AccesoDatos::ValorMaximo(const QString& tabla, const QString& campo) {
    // Both names are checked before they are pasted into the SQL text.
    exigirNombre(tabla);
    exigirNombre(campo);
    Recordset rs;
    ObtenerRecordset(QStringLiteral("SELECT MAX(%1) AS Maximo FROM %2").arg(campo, tabla), rs);
    // No row gives a null QVariant, and so does a table with no values, since MAX then returns
    // NULL.
    return rs.HayFila() ? rs.Valor(0) : QVariant();
}

bool AccesoDatos::ExisteValor(const QString& tabla, const QVariant& valor, const QString& campo, Recordset* rs, int tipo,
                              const QString& criterio, bool soloLectura) {
    exigirNombre(tabla);
    exigirNombre(campo);
    const bool nulo = !valor.isValid() || valor.isNull();
    // A null value tests IS NULL, because "= NULL" would match no row.
    const QString condicion = nulo ? campo + QStringLiteral(" IS NULL") : campo + QStringLiteral(" = ") + literalSegunTipo(valor, tipo);
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2%3").arg(tabla, condicion, condicionExtra(criterio));
    Recordset propio;
    Recordset& r = rs ? *rs : propio;
    if (!rs) {
        // Only presence is asked: one row is enough.
        sql = Motor() == MotorDatos::Oracle ? sql + QStringLiteral(" AND ROWNUM = 1")
                                            : sql.replace(0, 6, QStringLiteral("SELECT TOP 1"));
    }
    // A caller that writes back gets the recordset with the other cursor and lock kinds.
    ObtenerRecordset(sql, r, soloLectura ? 0 : 2, soloLectura ? 1 : 3);
    return r.HayFila();
}

QVariant AccesoDatos::BuscarValor(const QString& tabla, const QVariant& valorClave, const QString& campoResultado,
                                  const QString& campoClave, int tipo, const QString& criterio, bool, bool) {
    exigirNombre(tabla);
    exigirNombre(campoResultado);
    exigirNombre(campoClave);
    const bool nulo = !valorClave.isValid() || valorClave.isNull();
    const QString condicion =
        nulo ? campoClave + QStringLiteral(" IS NULL") : campoClave + QStringLiteral(" = ") + literalSegunTipo(valorClave, tipo);
    QString sql;
    if (Motor() == MotorDatos::Oracle)
        sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3%4 AND ROWNUM = 1").arg(campoResultado, tabla, condicion, condicionExtra(criterio));
    else
        sql = QStringLiteral("SELECT TOP 1 %1 FROM %2 WHERE %3%4").arg(campoResultado, tabla, condicion, condicionExtra(criterio));
    Recordset rs;
    ObtenerRecordset(sql, rs);
    // No matching row gives an empty text. A row whose field is NULL gives a null QVariant
    // instead.
    if (!rs.HayFila()) return QString(QLatin1String(""));
    return rs.Valor(0);
}

QString AccesoDatos::BuscarDescripcion(const QString& tabla, const QVariant& valorClave, const QString& campoClave,
                                       const QString& campoDescripcion, const QString& filtro) {
    // The key is compared as text, and the result goes through TextoDeValor.
    return TextoDeValor(BuscarValor(tabla, valorClave, campoDescripcion, campoClave, TipoValor::Texto, filtro));
}
