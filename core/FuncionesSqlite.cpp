#include "core/FuncionesSqlite.h"

#include "core/AccesoDatos.h"
#include "core/ArchivoComun.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace FuncionesSqlite {
namespace {

QString utf8(const unsigned char* p, int n) {
    return QString::fromUtf8(reinterpret_cast<const char*>(p), n);
}

QString textoValor(sqlite3_value* v) {
    return utf8(sqlite3_value_text(v), sqlite3_value_bytes(v));
}

void resultadoTexto(sqlite3_context* ctx, const QString& s) {
    QByteArray b = s.toUtf8();
    sqlite3_result_text(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

int longitudSinBlancosFinales(const char* p, int n) {
    while (n > 0 && p[n - 1] == ' ') --n;
    return n;
}

// Eight ASCII bytes with their upper-case letters in lower case ('A'..'Z' are 0x41..0x5A; no byte carries
// into the next, as none is above 0x7F).
std::uint64_t minusculas(std::uint64_t x) {
    constexpr std::uint64_t kAlto = 0x8080808080808080ULL;
    const std::uint64_t desdeA = x + 0x3F3F3F3F3F3F3F3FULL;   // high bit set where the byte is 'A' or above
    const std::uint64_t trasZ = x + 0x2525252525252525ULL;    // high bit set where the byte is above 'Z'
    return x | (((desdeA & ~trasZ) & kAlto) >> 2);
}

int compararUtf8(const char* a, int na, const char* b, int nb) {
    na = longitudSinBlancosFinales(a, na);
    nb = longitudSinBlancosFinales(b, nb);
    int i = 0;
    // Codes are stored right-aligned, so most comparisons start with a run of equal blanks: ASCII bytes are
    // compared eight at a time, case folded, and the first byte that differs decides (a word that holds a byte
    // beyond ASCII goes on byte by byte).
    const int comun = std::min(na, nb);
    for (; i + 8 <= comun; i += 8) {
        std::uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (((x | y) & 0x8080808080808080ULL) != 0) break;
        if (x == y) continue;
        if constexpr (std::endian::native == std::endian::little) {
            const std::uint64_t fx = minusculas(x), fy = minusculas(y);
            if (fx == fy) continue;
            const int corrimiento = std::countr_zero(fx ^ fy) & ~7;   // the first byte in memory that differs
            return ((fx >> corrimiento) & 0xFF) < ((fy >> corrimiento) & 0xFF) ? -1 : 1;
        } else {
            break;
        }
    }
    for (; i < na && i < nb; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]);
        unsigned char cb = static_cast<unsigned char>(b[i]);
        if (ca >= 0x80 || cb >= 0x80) {
            // Beyond ASCII: the equal prefix is one code unit per byte, so the rests decide.
            QString ra = QString::fromUtf8(a + i, na - i);
            QString rb = QString::fromUtf8(b + i, nb - i);
            return ra.compare(rb, Qt::CaseInsensitive);
        }
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (na == nb) return 0;
    return i < nb ? -1 : 1;
}

int colacionSqlSrv(void*, int na, const void* a, int nb, const void* b) {
    return compararUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// LIKE with % and _ (and an optional escape character), case folded over Unicode. The pattern is
// compiled once per statement; the text is folded code point by code point into a reused buffer, so a
// row costs no allocation. Folding a code point alone gives what QString::toCaseFolded gives it in a
// text (Qt folds one code point to one), which keeps the results of folding whole QStrings.
struct PiezaLike { int tipo; char32_t c; };   // 0 literal, 1 any one, 2 any run

struct PatronLike {
    QByteArray patron;   // the bytes it was compiled from, and the escape's
    QByteArray escape;
    std::vector<PiezaLike> piezas;
};

std::vector<PiezaLike> compilarPatron(const QString& patron, QChar escape, bool hayEscape) {
    std::vector<PiezaLike> p;
    const QList<uint> pu = patron.toCaseFolded().toUcs4();
    for (qsizetype i = 0; i < pu.size(); ++i) {
        char32_t c = pu[i];
        if (hayEscape && c == escape.unicode() && i + 1 < pu.size()) {
            p.push_back({0, pu[++i]});
        } else if (c == U'%') {
            if (p.empty() || p.back().tipo != 2) p.push_back({2, 0});
        } else if (c == U'_') {
            p.push_back({1, 0});
        } else {
            p.push_back({0, c});
        }
    }
    return p;
}

template <typename T>
bool coincidePiezas(const std::vector<PiezaLike>& p, const T* t, size_t n) {
    size_t ip = 0, it = 0, estrella = SIZE_MAX, marca = 0;
    while (it < n) {
        if (ip < p.size() && (p[ip].tipo == 1 || (p[ip].tipo == 0 && p[ip].c == static_cast<char32_t>(t[it])))) {
            ++ip;
            ++it;
        } else if (ip < p.size() && p[ip].tipo == 2) {
            estrella = ip++;
            marca = it;
        } else if (estrella != SIZE_MAX) {
            ip = estrella + 1;
            it = ++marca;
        } else {
            return false;
        }
    }
    while (ip < p.size() && p[ip].tipo == 2) ++ip;
    return ip == p.size();
}

// The code points of UTF-8 bytes, case folded, as QString::fromUtf8(...).toCaseFolded().toUcs4() reads
// them. False for bytes it reads otherwise (a leading byte-order mark, a malformed sequence): those go
// through QString.
bool plegarUtf8(const unsigned char* p, int n, std::vector<char32_t>& r) {
    r.clear();
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) return false;
    auto cont = [&](int i) { return i < n && (p[i] & 0xC0) == 0x80; };
    for (int i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            r.push_back(b >= 'A' && b <= 'Z' ? char32_t(b + 32) : char32_t(b));
            ++i;
            continue;
        }
        char32_t c;
        if (b >= 0xC2 && b <= 0xDF) {
            if (!cont(i + 1)) return false;
            c = (char32_t(b & 0x1F) << 6) | (p[i + 1] & 0x3F);
            i += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (!cont(i + 1) || !cont(i + 2)) return false;
            const unsigned char b1 = p[i + 1];
            if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 > 0x9F)) return false;
            c = (char32_t(b & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | (p[i + 2] & 0x3F);
            i += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return false;
            const unsigned char b1 = p[i + 1];
            if ((b == 0xF0 && b1 < 0x90) || (b == 0xF4 && b1 > 0x8F)) return false;
            c = (char32_t(b & 0x07) << 18) | (char32_t(b1 & 0x3F) << 12) | (char32_t(p[i + 2] & 0x3F) << 6) |
                (p[i + 3] & 0x3F);
            i += 4;
        } else {
            return false;
        }
        r.push_back(QChar::toCaseFolded(c));
    }
    return true;
}

bool mismosBytes(const QByteArray& a, sqlite3_value* v) {
    const int n = sqlite3_value_bytes(v);
    return a.size() == n && (n == 0 || std::memcmp(a.constData(), sqlite3_value_text(v), size_t(n)) == 0);
}

void liberarPatron(void* p) { delete static_cast<PatronLike*>(p); }

void fnLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    auto* patron = static_cast<PatronLike*>(sqlite3_get_auxdata(ctx, 0));
    if (!patron || !mismosBytes(patron->patron, argv[0]) || (argc == 3) != !patron->escape.isNull() ||
        (argc == 3 && !mismosBytes(patron->escape, argv[2]))) {
        QChar escape;
        QByteArray escapeBytes;
        if (argc == 3) {
            QString e = textoValor(argv[2]);
            if (e.size() != 1) {
                sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
                return;
            }
            escape = e.toCaseFolded().at(0);
            escapeBytes = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[2])), sqlite3_value_bytes(argv[2]));
        }
        auto nuevo = std::make_unique<PatronLike>();
        nuevo->patron = QByteArray(reinterpret_cast<const char*>(sqlite3_value_text(argv[0])), sqlite3_value_bytes(argv[0]));
        nuevo->escape = escapeBytes;
        nuevo->piezas = compilarPatron(textoValor(argv[0]), escape, argc == 3);
        patron = nuevo.get();
        // SQLite keeps it for the following rows of the statement, or frees it at once.
        sqlite3_set_auxdata(ctx, 0, nuevo.release(), liberarPatron);
        patron = static_cast<PatronLike*>(sqlite3_get_auxdata(ctx, 0));
        if (!patron) {
            // Not kept (a pattern that changes from row to row): compiled for this row alone.
            PatronLike local;
            local.piezas = compilarPatron(textoValor(argv[0]), escape, argc == 3);
            const QList<uint> t = textoValor(argv[1]).toCaseFolded().toUcs4();
            sqlite3_result_int(ctx, coincidePiezas(local.piezas, t.constData(), size_t(t.size())) ? 1 : 0);
            return;
        }
    }
    thread_local std::vector<char32_t> texto;
    const auto* bytes = sqlite3_value_text(argv[1]);
    const int n = sqlite3_value_bytes(argv[1]);
    bool r;
    if (plegarUtf8(bytes, n, texto)) {
        r = coincidePiezas(patron->piezas, texto.data(), texto.size());
    } else {
        const QList<uint> t = textoValor(argv[1]).toCaseFolded().toUcs4();
        r = coincidePiezas(patron->piezas, t.constData(), size_t(t.size()));
    }
    sqlite3_result_int(ctx, r ? 1 : 0);
}

void fnGetdate(sqlite3_context* ctx, int, sqlite3_value**) {
    resultadoTexto(ctx, QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QString s = textoValor(argv[0]);
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    sqlite3_result_int64(ctx, n);
}

// An ISO date or date-time text ("yyyy-MM-dd", with " hh:mm[:ss[.zzz]]" or "T..." after it).
bool leerIso(const QString& s, QDateTime& r) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{4})-(\d{2})-(\d{2})(?:[ T](\d{2}):(\d{2})(?::(\d{2})(?:\.(\d{1,3})\d*)?)?)?\s*$)"));
    auto m = re.match(s);
    if (!m.hasMatch()) return false;
    QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    QString ms = m.captured(7);
    while (!ms.isEmpty() && ms.size() < 3) ms += u'0';
    QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms.toInt());
    if (!d.isValid() || !t.isValid()) return false;
    r = QDateTime(d, t);
    return true;
}

// A date typed day first ("dd/mm/yyyy", "dd-mm-yy", "dd.mm.yyyy") or month first, with an optional time.
bool leerFechaTexto(const QString& s, bool diaPrimero, QDateTime& r) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*(\d{1,2})[/.\-](\d{1,2})[/.\-](\d{2}|\d{4})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    auto m = re.match(s);
    if (!m.hasMatch()) return false;
    int a = m.captured(1).toInt(), b = m.captured(2).toInt(), y = m.captured(3).toInt();
    if (m.captured(3).size() == 2) y = AnioDeDosCifras(y);
    QDate d = diaPrimero ? QDate(y, b, a) : QDate(y, a, b);
    QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!d.isValid() || !t.isValid()) return false;
    r = QDateTime(d, t);
    return true;
}

// A date written year first, as styles 11, 111, 12 and 112 write it: "yy/MM/dd", "yyyy/MM/dd", "yyMMdd",
// "yyyyMMdd".
bool leerAnioPrimero(const QString& s, int estilo, QDateTime& r) {
    static const QRegularExpression conBarras(QStringLiteral(R"(^\s*(\d{2}|\d{4})/(\d{1,2})/(\d{1,2})\s*$)"));
    static const QRegularExpression seguida(QStringLiteral(R"(^\s*(\d{2}|\d{4})(\d{2})(\d{2})\s*$)"));
    const auto m = (estilo == 11 || estilo == 111 ? conBarras : seguida).match(s);
    if (!m.hasMatch() || m.captured(1).size() != (estilo == 11 || estilo == 12 ? 2 : 4)) return false;
    int y = m.captured(1).toInt();
    if (m.captured(1).size() == 2) y = AnioDeDosCifras(y);
    const QDate d(y, m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid()) return false;
    r = QDateTime(d, QTime(0, 0));
    return true;
}

QString formatoEstilo(int estilo) {
    switch (estilo) {
    case 1: return QStringLiteral("MM/dd/yy");
    case 101: return QStringLiteral("MM/dd/yyyy");
    case 3: return QStringLiteral("dd/MM/yy");
    case 103: return QStringLiteral("dd/MM/yyyy");
    case 4: return QStringLiteral("dd.MM.yy");
    case 104: return QStringLiteral("dd.MM.yyyy");
    case 5: return QStringLiteral("dd-MM-yy");
    case 105: return QStringLiteral("dd-MM-yyyy");
    case 10: return QStringLiteral("MM-dd-yy");
    case 110: return QStringLiteral("MM-dd-yyyy");
    case 11: return QStringLiteral("yy/MM/dd");
    case 111: return QStringLiteral("yyyy/MM/dd");
    case 12: return QStringLiteral("yyMMdd");
    case 112: return QStringLiteral("yyyyMMdd");
    case 8: case 108: return QStringLiteral("HH:mm:ss");
    case 20: case 120: return QStringLiteral("yyyy-MM-dd HH:mm:ss");
    case 21: case 121: return QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz");
    case 23: return QStringLiteral("yyyy-MM-dd");
    case 126: return QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    default: return {};
    }
}

// CONVERT(NVARCHAR, x, style): a stored ISO date in the style's form; any other value as text.
void fnConvertirTexto(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = textoValor(argv[0]);
    const QString formato = formatoEstilo(sqlite3_value_int(argv[1]));
    QDateTime f;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && !formato.isEmpty() && leerIso(s, f))
        resultadoTexto(ctx, f.toString(formato));
    else
        resultadoTexto(ctx, s);
}

// CONVERT(DATETIME, x, style): the ISO text of the date the value stands for.
void fnConvertirFecha(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    const QString s = textoValor(argv[0]);
    const int estilo = sqlite3_value_int(argv[1]);
    const bool mesPrimero = estilo == 1 || estilo == 101 || estilo == 10 || estilo == 110;
    QDateTime f;
    bool ok = false;
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        if (estilo == 11 || estilo == 111 || estilo == 12 || estilo == 112) {
            ok = leerAnioPrimero(s, estilo, f);
        } else {
            ok = leerIso(s, f) || leerFechaTexto(s, !mesPrimero, f);
        }
    }
    if (!ok) {
        sqlite3_result_error(ctx, "Conversion failed when converting date and/or time from character string.", -1);
        return;
    }
    resultadoTexto(ctx, f.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

QString mensaje(sqlite3* db) { return QString::fromUtf8(sqlite3_errmsg(db)); }

}  // namespace

int AnioDeDosCifras(int anio) { return anio + (anio < 50 ? 2000 : 1900); }

int CompararSqlSrv(const QString& a, const QString& b) {
    QByteArray x = a.toUtf8(), y = b.toUtf8();
    int r = compararUtf8(x.constData(), static_cast<int>(x.size()), y.constData(), static_cast<int>(y.size()));
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

bool Registrar(sqlite3* db, QString* error) {
    const int det = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    struct Funcion { const char* nombre; int args; int banderas; void (*f)(sqlite3_context*, int, sqlite3_value**); };
    const Funcion funciones[] = {
        {"like", 2, det, fnLike},
        {"like", 3, det, fnLike},
        {"getdate", 0, SQLITE_UTF8, fnGetdate},
        {"len", 1, det, fnLen},
        {"rv_convertir_texto", 2, det, fnConvertirTexto},
        {"rv_convertir_fecha", 2, det, fnConvertirFecha},
    };
    int rc = sqlite3_create_collation_v2(db, "SQLSRV", SQLITE_UTF8, nullptr, colacionSqlSrv, nullptr);
    for (const Funcion& f : funciones) {
        if (rc != SQLITE_OK) break;
        rc = sqlite3_create_function_v2(db, f.nombre, f.args, f.banderas, nullptr, f.f, nullptr, nullptr, nullptr);
    }
    if (rc == SQLITE_OK && !RegistrarSqlServer(db)) rc = sqlite3_errcode(db);
    if (rc != SQLITE_OK && error) *error = mensaje(db);
    return rc == SQLITE_OK;
}

bool Configurar(sqlite3* db, int esperaOcupadoMs, QString* error) {
    sqlite3_extended_result_codes(db, 1);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_busy_timeout(db, esperaOcupadoMs);
    if (sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
        if (error) *error = mensaje(db);
        return false;
    }
    return true;
}

bool EnWal(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db, "PRAGMA main.journal_mode", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        wal = qstricmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "wal") == 0;
    sqlite3_finalize(st);
    return wal;
}

bool ArchivoMovido(sqlite3* db) {
    const char* nombre = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!nombre || !*nombre)
        return false;
    int movido = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &movido) != SQLITE_OK)
        return true;
    return movido != 0;
}

sqlite3* AbrirSoloLectura(const QByteArray& ruta, QString* error) {
    sqlite3* c = nullptr;
    EmpezarApertura();
    const int rc = sqlite3_open_v2(ruta.constData(), &c, SQLITE_OPEN_READONLY, nullptr);
    const AperturaArchivo apertura = UltimaApertura(rc == SQLITE_OK ? c : nullptr);
    if (rc != SQLITE_OK || apertura.otroNombre) {
        if (error) *error = apertura.otroNombre ? TextoOtroNombre(QFile::decodeName(ruta), apertura)
                                                : QString::fromUtf8(c ? sqlite3_errmsg(c) : "out of memory");
        sqlite3_close(c);
        return nullptr;
    }
    if (!Registrar(c, error) || !Configurar(c, error)) {
        sqlite3_close(c);
        return nullptr;
    }
    return c;
}

sqlite3* LecturaCancelable::Abrir(const QByteArray& ruta, QString* error) {
    if (Cancelada())
        return nullptr;
    sqlite3* c = origen_ ? origen_->Tomar(ruta, error) : AbrirSoloLectura(ruta, error);
    if (!c)
        return nullptr;
    sqlite3_progress_handler(c, 1000, &LecturaCancelable::progreso, this);
    std::lock_guard<std::mutex> l(m_);
    if (Cancelada()) {
        Soltar(c);
        return nullptr;
    }
    db_ = c;
    return c;
}

void LecturaCancelable::Soltar(sqlite3* c) {
    if (!c)
        return;
    sqlite3_progress_handler(c, 0, nullptr, nullptr);
    if (origen_)
        origen_->Devolver(c);
    else
        sqlite3_close(c);
}

void LecturaCancelable::Cerrar() {
    sqlite3* c = nullptr;
    {
        std::lock_guard<std::mutex> l(m_);
        std::swap(c, db_);
    }
    Soltar(c);
}

void LecturaCancelable::Cancelar() {
    cancelada_.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> l(m_);
    if (db_)
        sqlite3_interrupt(db_);
}

int LecturaCancelable::progreso(void* yo) { return static_cast<LecturaCancelable*>(yo)->Cancelada() ? 1 : 0; }

bool ActivarWal(sqlite3* db, QString* error) {
    QString modo;
    auto leer = [](void* destino, int, char** valores, char**) {
        if (valores[0]) *static_cast<QString*>(destino) = QString::fromUtf8(valores[0]);
        return 0;
    };
    if (sqlite3_exec(db, "PRAGMA journal_mode = WAL", leer, &modo, nullptr) != SQLITE_OK) {
        if (error) *error = mensaje(db);
        return false;
    }
    if (modo.compare(QStringLiteral("wal"), Qt::CaseInsensitive) != 0) {
        if (error) *error = QStringLiteral("No se pudo activar el diario WAL (modo %1)").arg(modo);
        return false;
    }
    return true;
}

bool EjecutarTextoSqlite(sqlite3* db, const QString& texto, QString* error) {
    const QByteArray sql = texto.toUtf8();
    const char* inicio = sql.constData();
    const char* resto = inicio;
    while (*resto) {
        sqlite3_stmt* st = nullptr;
        const char* cola = nullptr;
        int rc = sqlite3_prepare_v2(db, resto, -1, &st, &cola);
        if (rc == SQLITE_OK && st) {
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
        }
        if (rc != SQLITE_OK) {
            const QString msg = mensaje(db);
            const char* inicioSentencia = resto;
            while (*inicioSentencia && std::isspace(static_cast<unsigned char>(*inicioSentencia))) ++inicioSentencia;
            const int linea = 1 + static_cast<int>(std::count(inicio, inicioSentencia, '\n'));
            QString sentencia = QString::fromUtf8(resto, static_cast<int>((cola && cola > resto ? cola : resto + qstrlen(resto)) - resto))
                                    .simplified();
            if (sentencia.size() > 160) sentencia = sentencia.left(160) + QStringLiteral("...");
            if (error) *error = QStringLiteral("línea %1: %2 (%3)").arg(linea).arg(msg, sentencia);
            sqlite3_finalize(st);
            return false;
        }
        sqlite3_finalize(st);
        if (!cola || cola == resto) break;
        resto = cola;
    }
    return true;
}

bool EjecutarScriptSqlite(sqlite3* db, const QString& ruta, QString* error) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("No se puede leer el archivo %1: %2").arg(ruta, f.errorString());
        return false;
    }
    QString e;
    if (!EjecutarTextoSqlite(db, QString::fromUtf8(f.readAll()), &e)) {
        if (error) *error = QStringLiteral("%1, %2").arg(ruta, e);
        return false;
    }
    return true;
}

bool EjecutarScriptSqlite(AccesoDatos& datos, const QString& ruta, QString* error) {
    sqlite3* db = datos.ManejadorSqlite();
    if (!db) {
        if (error) *error = QStringLiteral("La conexión no está abierta sobre una base SQLite");
        return false;
    }
    return EjecutarScriptSqlite(db, ruta, error);
}

void BorrarBaseSqlite(const QString& ruta) {
    for (const char* sufijo : {"", "-wal", "-shm", "-journal"}) QFile::remove(ruta + QLatin1String(sufijo));
}

namespace {

// A building's side files go before its own name, which its holder keeps until they are gone: a side file is
// never left without the locked file it belongs to. Only this user's plain files are a building's: a fifo, a
// link or another user's file under such a name in a shared folder is left where it stands.
void BorrarCreacion(const QString& nueva) {
    for (const char* sufijo : {"-wal", "-shm", "-journal", ""}) {
        const QByteArray nombre = QFile::encodeName(nueva + QLatin1String(sufijo));
        struct stat st {};
        if (::lstat(nombre.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid())
            ::unlink(nombre.constData());
    }
}

// Makes the file `ruta` (never one that exists) and holds it locked: made unnamed, locked, then named, so that
// nobody ever finds it under its name without the lock. Where the file system makes no unnamed files it is
// made under its name and locked at once. The descriptor, or -1 with errno set.
int CrearBloqueado(const QString& ruta) {
    const QByteArray nombre = QFile::encodeName(ruta);
    const QByteArray carpeta = QFile::encodeName(QFileInfo(ruta).absolutePath());
    int fd = ::open(carpeta.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (fd >= 0) {
        const QByteArray propio = "/proc/self/fd/" + QByteArray::number(fd);
        if (::flock(fd, LOCK_EX) == 0 && ::linkat(AT_FDCWD, propio.constData(), AT_FDCWD, nombre.constData(), AT_SYMLINK_FOLLOW) == 0)
            return fd;
        const int motivo = errno;
        ::close(fd);
        if (motivo == EEXIST) {
            errno = motivo;
            return -1;
        }
    }
    fd = ::open(nombre.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 && ::flock(fd, LOCK_EX) != 0) {
        const int motivo = errno;
        ::close(fd);
        ::unlink(nombre.constData());
        errno = motivo;
        return -1;
    }
    return fd;
}

// Closes the building's lock when it goes out of scope.
struct Cerrojo {
    int fd = -1;
    ~Cerrojo() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

void LimpiarCreacionesAbandonadas(const QString& ruta) {
    const QFileInfo fi(ruta);
    const QDir carpeta(fi.absolutePath());
    const QRegularExpression patron(QStringLiteral("^(") + QRegularExpression::escape(fi.fileName()) +
                                    QStringLiteral(R"(\.\d+-\d+\.nueva)(?:-wal|-shm|-journal)?$)"));
    QStringList nombres;
    for (const QString& n : carpeta.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = patron.match(n);
        if (m.hasMatch() && !nombres.contains(m.captured(1))) nombres << m.captured(1);
    }
    for (const QString& n : nombres) {
        const QString nueva = carpeta.filePath(n);
        const QByteArray nombre = QFile::encodeName(nueva);
        Cerrojo c;
        // Only a plain file is a building's: anything else under the name (a fifo another user made) is left
        // alone, and never waited on.
        c.fd = archivo_comun::Abrir(nombre, O_RDONLY);
        if (c.fd < 0) {
            // Side files alone: the name is taken, locked, as a building takes it, before they go.
            if (errno != ENOENT || (c.fd = CrearBloqueado(nueva)) < 0) continue;
        } else if (::flock(c.fd, LOCK_EX | LOCK_NB) != 0) {
            continue;   // a live run builds it
        }
        // Still the file under that name (not one removed and made anew meanwhile).
        struct stat abierto {}, nombrado {};
        if (::fstat(c.fd, &abierto) != 0 || ::stat(nombre.constData(), &nombrado) != 0 || abierto.st_ino != nombrado.st_ino ||
            abierto.st_dev != nombrado.st_dev)
            continue;
        BorrarCreacion(nueva);
    }
}

bool CrearBaseSqlite(const QString& ruta, const QStringList& scripts, QString* error, const QStringList& textos) {
    auto fallar = [&](const QString& e) {
        if (error) *error = e;
        return false;
    };
    if (ruta.trimmed().isEmpty()) return fallar(QStringLiteral("Falta el nombre del archivo de la base de datos"));
    const auto existe = [&] {
        return QFileInfo::exists(ruta) || QFileInfo::exists(ruta + QStringLiteral("-wal"));
    };
    const auto yaExiste = [&] { return fallar(QStringLiteral("El archivo %1 ya existe; no se reemplaza").arg(ruta)); };
    if (existe()) return yaExiste();
    // Built under a name of its own beside it and put in place whole at the end: another process that finds
    // the file (a second workstation starting at the same moment) never opens it half built. The name is held
    // locked while it is built: a start that sweeps what dead runs left (LimpiarCreacionesAbandonadas) leaves it.
    static std::atomic<int> serie{0};
    const QString nueva =
        ruta + QStringLiteral(".%1-%2.nueva").arg(QCoreApplication::applicationPid()).arg(serie.fetch_add(1));
    Cerrojo cerrojo;
    // Created exclusively, so an existing file is never opened in its place.
    cerrojo.fd = CrearBloqueado(nueva);
    if (cerrojo.fd < 0)
        return fallar(QStringLiteral("No se puede crear el archivo %1: %2").arg(ruta, QString::fromLocal8Bit(std::strerror(errno))));
    // Side files a dead run of this same name left would be taken for this file's.
    for (const char* sufijo : {"-wal", "-shm", "-journal"}) QFile::remove(nueva + QLatin1String(sufijo));
    sqlite3* db = nullptr;
    QString e;
    bool ok = sqlite3_open_v2(QFile::encodeName(nueva).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK;
    if (!ok) e = db ? mensaje(db) : QStringLiteral("sin memoria");
    ok = ok && Registrar(db, &e) && Configurar(db, &e) && ActivarWal(db, &e);
    // The file is removed on failure, so nothing is lost by not syncing while it is built.
    if (ok) sqlite3_exec(db, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    for (const QString& s : scripts) {
        if (!ok) break;
        ok = EjecutarScriptSqlite(db, s, &e);
    }
    for (const QString& t : textos) {
        if (!ok) break;
        ok = EjecutarTextoSqlite(db, t, &e);
    }
    if (ok && sqlite3_get_autocommit(db) == 0) {
        ok = false;
        e = QStringLiteral("un script dejó una transacción abierta");
    }
    // The last close writes the log back into the file and removes it, to disk before it is put in place:
    // the file alone then holds everything, and keeps its WAL mode under the name it takes.
    if (ok) sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        ok = false;
        e = mensaje(db);
        sqlite3_close_v2(db);
    }
    if (ok && QFileInfo::exists(nueva + QStringLiteral("-wal"))) {
        ok = false;
        e = QStringLiteral("el diario WAL no volvió al archivo");
    }
    if (!ok) {
        BorrarCreacion(nueva);
        return fallar(QStringLiteral("No se pudo crear la base de datos %1: %2").arg(ruta, e));
    }
    // link() never replaces: a file that appeared meanwhile stays as it is.
    const int enlace = ::link(QFile::encodeName(nueva).constData(), QFile::encodeName(ruta).constData());
    const int motivo = errno;
    BorrarCreacion(nueva);
    if (enlace != 0)
        return motivo == EEXIST ? yaExiste()
                                : fallar(QStringLiteral("No se puede crear el archivo %1: %2")
                                             .arg(ruta, QString::fromLocal8Bit(std::strerror(motivo))));
    return true;
}

}  // namespace FuncionesSqlite
