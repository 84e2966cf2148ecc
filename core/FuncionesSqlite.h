#pragma once
// What every SQLite connection of the program needs before it runs the program's SQL: the SQLSRV
// collation, SQL Server's functions (getdate, len), a like() that folds case over Unicode and the
// helpers the rewriter emits; plus running and creating SQLite scripts and database files.
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>

#include <sys/types.h>

struct sqlite3;
class AccesoDatos;

namespace FuncionesSqlite {

// Registers the collation and the functions on a handle. False (with the reason) when SQLite refuses.
bool Registrar(sqlite3* db, QString* error = nullptr);
// The part of it that gives SQL Server's results where SQLite's operators differ (division, rounding
// conversions, DATEADD, IF conditions read once); Registrar calls it.
bool RegistrarSqlServer(sqlite3* db);

// How long a statement waits for another connection's lock before it fails (busy): one commit of another
// workstation, however large, ends well within it.
constexpr int kEsperaOcupadoMs = 10000;
// While the file is being opened, how long a lock another holds on it is waited for before the opening names what
// holds it: far less than a statement waits once the file is taken (a start does not sit silent for seconds).
constexpr int kEsperaAlAbrirMs = 3000;
// Connection settings of the program: extended result codes, double-quoted names never read as
// texts, busy timeout (kEsperaOcupadoMs unless given), foreign keys on. The WAL journal is set by `ActivarWal`,
// which writes.
bool Configurar(sqlite3* db, int esperaOcupadoMs, QString* error = nullptr);
inline bool Configurar(sqlite3* db, QString* error = nullptr) { return Configurar(db, kEsperaOcupadoMs, error); }
bool ActivarWal(sqlite3* db, QString* error = nullptr);
// Whether the file's journal is WAL: only then does a reader on a connection of its own see what the
// program's connection commits without holding up its writes.
bool EnWal(sqlite3* db);
// Whether the file a connection holds is no longer the one its name leads to (renamed, replaced by
// another file, deleted): what it reads or writes then is not what a connection opened by the name sees.
// SQLite's own test (the inode the name leads to now against the one held). False for a connection with no
// file of its name (in memory, temporary); true when the file's layer cannot answer, nothing being told then.
bool ArchivoMovido(sqlite3* db);
// A read-only connection of its own on the file, with the program's functions and settings, for a reader
// beside the program's connection (the grid's pages, the lookup's rows). nullptr when it cannot be
// opened, with the reason in `error`.
sqlite3* AbrirSoloLectura(const QByteArray& ruta, QString* error = nullptr);

// Such a connection for a reader on a thread of its own, which any other thread may cancel at once: a
// statement running is interrupted, and the flag is looked at all along by the connection's progress
// handler (an interrupt reaches only a statement already running; the next first step clears it).
class LecturaCancelable {
public:
    // Where the connection comes from and goes back to (a pool of them); without one it is opened by
    // AbrirSoloLectura and closed.
    class Origen {
    public:
        virtual ~Origen() = default;
        virtual sqlite3* Tomar(const QByteArray& ruta, QString* error) = 0;
        // Given back with no handler of its read.
        virtual void Devolver(sqlite3* c) = 0;
    };

    explicit LecturaCancelable(std::shared_ptr<Origen> origen = {}) : origen_(std::move(origen)) {}
    ~LecturaCancelable() { Cerrar(); }
    LecturaCancelable(const LecturaCancelable&) = delete;
    LecturaCancelable& operator=(const LecturaCancelable&) = delete;

    void Usar(std::shared_ptr<Origen> origen) { origen_ = std::move(origen); }
    // On the reader's thread: a connection to the file; nullptr when none can be had (the reason in `error`) or
    // the read was cancelled first.
    sqlite3* Abrir(const QByteArray& ruta, QString* error = nullptr);
    // On the reader's thread (or the one it handed the connection to), once done with it: closed or given back,
    // out of a cancel's reach.
    void Cerrar();
    // From any thread.
    void Cancelar();
    bool Cancelada() const { return cancelada_.load(std::memory_order_acquire); }

private:
    static int progreso(void* yo);
    void Soltar(sqlite3* c);

    std::shared_ptr<Origen> origen_;
    std::mutex m_;
    sqlite3* db_ = nullptr;   // while open, so that a cancel can interrupt it
    std::atomic<bool> cancelada_{false};
};

// ---- the file under a connection, and what the system refuses to write into it (FuncionesSqlite_Archivo.cpp) ----

// Whether the main file of `db` is still the file its name gives: not removed, renamed or replaced under that
// name since it was opened (SQLite's own test, SQLITE_FCNTL_HAS_MOVED: one stat of the name). True where it
// cannot be told (a database in memory or a temporary one).
bool ArchivoEnSuLugar(sqlite3* db);
// Whether `ruta` names a plain file itself: neither a link (whatever it points to) nor a folder, a device or
// a pipe. False when it does not exist (archivo_comun::EsComun).
bool EsArchivoComun(const QString& ruta);
// Whether SQLite's file layer opens only plain files in this process (set when the library is loaded): a fifo,
// a link or a device under the name of a database or of one of its side files is refused, never waited on.
bool AbreSoloArchivosComunes();

// A database file is known by what it is, not by the name it is opened by: SQLite finds its log, shared memory
// and journal by that name, so two names of one file (the file mounted into another folder, a hard link, a rename)
// would give it two logs, and what one of them holds committed would be lost to the other. Every connection SQLite's
// layer opens on a database file in this process holds, shared, a lock of its name on the file itself (one byte
// far above its pages, chosen by the folder holding the name, as the system knows it, and the name in it), which
// every process and workstation reaching the file sees. What that layer met when it last opened a database file on
// this thread (EmpezarApertura before sqlite3_open, UltimaApertura right after: a file open under another name is
// not opened at all, and a descriptor SQLite kept and hands the connection again is judged by the name it was opened
// by):
struct AperturaArchivo {
    int fd = -1;                // SQLite's descriptor of the file; -1 when it opened none (it took one it kept)
    dev_t dispositivo = 0;
    ino_t nodo = 0;
    bool otroNombre = false;    // the file is open under another name: nothing of it may be read or written
    bool sinBloqueos = false;   // the system takes no lock on it (ENOLCK: a share without its lock service)
    // Set with otroNombre where no run holds the file now but the last one by another name (this one) did not leave
    // it whole: that name's log or journal may hold work already stored, which this name would not see.
    QString ultimoNombre;
};
void EmpezarApertura();
AperturaArchivo UltimaApertura(sqlite3* db);
// The process holding a lock on the file `apertura` opened that keeps a connection from reading or writing it (its
// number; 0 when it cannot be told, as from another workstation); -1 when none stands. `sinBloqueos`, when given,
// says whether the system takes no lock on the file at all.
pid_t QuienLaRetiene(const AperturaArchivo& apertura, bool* sinBloqueos = nullptr);
// Whether the last failure of `db` (its result code `codigo`) is a lock the system refused to give at all (ENOLCK:
// a share without its lock service), not one another holds.
bool FaltanBloqueos(sqlite3* db, int codigo);
// Why a file open under another name (or left with its log under another name) is neither read nor written, in the
// words a person reads.
QString TextoOtroNombre(const QString& ruta, const AperturaArchivo& apertura);
// Whether the last failure of `db` (its result code `codigo`) is a write the system refused for want of room:
// SQLite's full disk, or an I/O error whose file failed for a full disk, a quota or a file-size limit
// (ENOSPC, EDQUOT, EFBIG), or while a file-size limit was met (AnotarLimiteDeTamano). Each such limit reaches
// the same message as a full disk.
bool FaltaEspacio(sqlite3* db, int codigo);
// Notes that a write met the process's file-size limit (the handler of SIGXFSZ calls it: async-signal-safe).
// The next FaltaEspacio of an I/O error takes it, once.
void AnotarLimiteDeTamano() noexcept;

// Compares two texts the way the SQLSRV collation does (<0, 0, >0): case ignored over Unicode,
// trailing blanks ignored, leading blanks significant.
int CompararSqlSrv(const QString& a, const QString& b);

// The year SQL Server reads in a two-digit year (0 to 99) of a date text: 00 to 49 are 2000 to 2049, 50 to 99
// are 1950 to 1999 (its two-digit year cutoff, 2049).
int AnioDeDosCifras(int anio);

// Runs a whole SQLite script (a file, or a text) as written: no rewriting.
bool EjecutarTextoSqlite(sqlite3* db, const QString& texto, QString* error = nullptr);
bool EjecutarScriptSqlite(sqlite3* db, const QString& ruta, QString* error = nullptr);
bool EjecutarScriptSqlite(AccesoDatos& datos, const QString& ruta, QString* error = nullptr);

// Creates a new database file and runs the scripts on it in order. Refuses an existing file; on any
// failure removes what it created and returns false with the reason. It is built beside `ruta` under a name
// of its own ("<ruta>.<pid>-<n>.nueva"), which the run holds locked (flock) from before the name exists until
// it is gone, and put in place whole.
bool CrearBaseSqlite(const QString& ruta, const QStringList& scripts, QString* error = nullptr,
                     const QStringList& textos = {});

// Removes what runs that died while building `ruta` (CrearBaseSqlite) left beside it: their temporary file
// with its -wal, -shm and -journal. Only files of that name's building are touched, and only those no live
// run holds: one being built, by this process or another, is left alone.
void LimpiarCreacionesAbandonadas(const QString& ruta);

// Removes a database file with its -wal, -shm and -journal companions.
void BorrarBaseSqlite(const QString& ruta);

}  // namespace FuncionesSqlite
