// Functions the rewriter emits where SQLite's own operators give another result than SQL Server's:
// division (a fraction, and an error on zero), CONVERT to MONEY or DECIMAL (rounded), DATEADD, and the
// condition of an IF read once for both branches.
#include "core/FuncionesSqlite.h"

#include <QDateTime>
#include <QRegularExpression>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <map>

namespace FuncionesSqlite {
namespace {

QString texto(sqlite3_value* v) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)), sqlite3_value_bytes(v));
}

void resultadoTexto(sqlite3_context* ctx, const QString& s) {
    const QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

bool esNulo(sqlite3_value* v) { return sqlite3_value_type(v) == SQLITE_NULL; }

// The value as a number the way SQL Server converts a text: digits with an optional point and
// exponent, blanks around; false for anything else.
bool numero(sqlite3_value* v, double& r) {
    if (sqlite3_value_type(v) == SQLITE_INTEGER || sqlite3_value_type(v) == SQLITE_FLOAT) {
        r = sqlite3_value_double(v);
        return true;
    }
    bool ok = false;
    r = texto(v).trimmed().toDouble(&ok);
    return ok;
}

// rv_divisor(x, entero): the right side of "/". Zero is SQL Server's error 8134; a whole divisor
// becomes a fraction's divisor (amounts are NUMERIC and keep their decimals) unless both sides were
// whole literals, which SQL Server divides as integers.
void fnDivisor(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (esNulo(argv[0])) { sqlite3_result_null(ctx); return; }
    double d = 0;
    if (!numero(argv[0], d)) {
        sqlite3_result_error(ctx, "Error converting data type varchar to numeric.", -1);
        return;
    }
    if (d == 0) {
        sqlite3_result_error(ctx, "Divide by zero error encountered.", -1);
        return;
    }
    if (sqlite3_value_int(argv[1]) != 0 && sqlite3_value_type(argv[0]) == SQLITE_INTEGER)
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
    else
        sqlite3_result_double(ctx, d);
}

// The decimal text of `s` rounded to `escala` decimals, half away from zero (SQL Server's rounding
// on conversion), worked on the digits so that 2.00005 gives 2.0001.
QString redondearTexto(const QString& s, int escala) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*([+-]?)(\d*)(?:\.(\d*))?\s*$)"));
    const auto m = re.match(s);
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty())) return {};
    QString entero = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    QString decimales = m.captured(3);
    const bool subir = decimales.size() > escala && decimales[escala] >= u'5';
    decimales = decimales.left(escala).leftJustified(escala, u'0');
    QString digitos = entero + decimales;
    if (subir) {
        qsizetype i = digitos.size() - 1;
        for (; i >= 0; --i) {
            if (digitos[i] == u'9') { digitos[i] = u'0'; continue; }
            digitos[i] = QChar(digitos[i].unicode() + 1);
            break;
        }
        if (i < 0) digitos.prepend(u'1');
    }
    QString r = digitos.left(digitos.size() - escala);
    if (escala > 0) r += u'.' + digitos.right(escala);
    return (m.captured(1) == u"-" ? QStringLiteral("-") : QString()) + r;
}

// rv_redondear(x, escala): CONVERT(MONEY, x) (four decimals) and CONVERT(DECIMAL(p, s), x).
void fnRedondear(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (esNulo(argv[0])) { sqlite3_result_null(ctx); return; }
    const int escala = std::clamp(sqlite3_value_int(argv[1]), 0, 38);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
        sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0]));
        return;
    }
    QString r = redondearTexto(texto(argv[0]), escala);
    if (r.isEmpty()) {
        double d = 0;
        if (!numero(argv[0], d) || !std::isfinite(d)) {
            sqlite3_result_error(ctx, "Error converting data type varchar to numeric.", -1);
            return;
        }
        const double f = std::pow(10.0, escala);
        r = redondearTexto(QString::number(std::round(d * f) / f, 'f', escala), escala);
    }
    if (escala == 0)
        sqlite3_result_int64(ctx, r.toLongLong());
    else
        sqlite3_result_double(ctx, r.toDouble());
}

// rv_dateadd(part, n, date): SQL Server's DATEADD, the part coded by the rewriter (1 year, 2 quarter,
// 3 month, 4 day, 5 week, 6 hour, 7 minute, 8 second); a month added to the 31st gives the month's last day.
void fnDateadd(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (esNulo(argv[1]) || esNulo(argv[2])) { sqlite3_result_null(ctx); return; }
    double dn = 0;
    if (!numero(argv[1], dn)) {
        sqlite3_result_error(ctx, "Conversion failed when converting the value to data type int.", -1);
        return;
    }
    const qint64 n = static_cast<qint64>(std::trunc(dn));
    const QString s = texto(argv[2]).trimmed();
    const QDate dia = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
    const bool soloFecha = dia.isValid();
    QDateTime f = soloFecha ? QDateTime(dia, QTime(0, 0)) : QDateTime::fromString(s, Qt::ISODate);
    if (!f.isValid()) f = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!f.isValid()) f = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!f.isValid()) {
        sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.", -1);
        return;
    }
    const int parte = sqlite3_value_int(argv[0]);
    switch (parte) {
    case 1: f = f.addYears(static_cast<int>(n)); break;
    case 2: f = f.addMonths(static_cast<int>(n * 3)); break;
    case 3: f = f.addMonths(static_cast<int>(n)); break;
    case 4: f = f.addDays(n); break;
    case 5: f = f.addDays(n * 7); break;
    case 6: f = f.addSecs(n * 3600); break;
    case 7: f = f.addSecs(n * 60); break;
    case 8: f = f.addSecs(n); break;
    default: sqlite3_result_error(ctx, "DATEADD: parte de fecha no reconocida", -1); return;
    }
    // A date stays a date, so that it still compares equal with the stored dates.
    const bool conHora = parte >= 6;
    resultadoTexto(ctx, f.toString(soloFecha && !conHora ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The IF conditions of one connection, by the number the rewriter gave them.
struct Condiciones {
    std::map<qint64, bool> valores;
};

void fnRecordar(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* c = static_cast<Condiciones*>(sqlite3_user_data(ctx));
    const bool v = sqlite3_value_int(argv[1]) != 0;
    c->valores[sqlite3_value_int64(argv[0])] = v;
    sqlite3_result_int(ctx, v ? 1 : 0);
}

void fnRecordado(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto* c = static_cast<Condiciones*>(sqlite3_user_data(ctx));
    const auto it = c->valores.find(sqlite3_value_int64(argv[0]));
    if (it == c->valores.end()) {
        sqlite3_result_error(ctx, "La condición del IF no se evaluó antes de su rama", -1);
        return;
    }
    sqlite3_result_int(ctx, it->second ? 1 : 0);
}

}  // namespace

bool RegistrarSqlServer(sqlite3* db) {
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    int rc = sqlite3_create_function_v2(db, "rv_divisor", 2, det, nullptr, fnDivisor, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "rv_redondear", 2, det, nullptr, fnRedondear, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "rv_dateadd", 3, det, nullptr, fnDateadd, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return false;
    // One state per connection, released with it (by the function that owns it).
    auto* condiciones = new Condiciones;
    rc = sqlite3_create_function_v2(db, "rv_recordar", 2, SQLITE_UTF8, condiciones, fnRecordar, nullptr, nullptr,
                                    [](void* p) { delete static_cast<Condiciones*>(p); });
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "rv_recordado", 1, SQLITE_UTF8, condiciones, fnRecordado, nullptr, nullptr,
                                        nullptr);
    return rc == SQLITE_OK;
}

}  // namespace FuncionesSqlite
