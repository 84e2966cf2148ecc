#include "core/SincronizacionDiferida.h"

#include "core/HiloAuxiliar.h"

#include <QByteArray>
#include <QFileInfo>

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <mutex>

namespace FuncionesSqlite {
namespace {

// The one pending sync; awaited before the next starts and when the process ends.
struct Pendiente {
    std::mutex m;
    std::future<void> hecha;
    std::atomic<bool> logSincronizado{false};
    ~Pendiente() { Esperar(); }
    void Esperar() {
        std::lock_guard<std::mutex> l(m);
        if (hecha.valid())
            hecha.get();
    }
};

Pendiente& P() {
    static Pendiente p;
    return p;
}

QByteArray TextoPragma(sqlite3* db, const char* sql) {
    QByteArray r;
    sqlite3_exec(
        db, sql,
        [](void* destino, int, char** valores, char**) {
            if (valores[0])
                *static_cast<QByteArray*>(destino) = QByteArray(valores[0]);
            return 0;
        },
        &r, nullptr);
    return r;
}

// fdatasync of a file by its name, through a descriptor of its own. Only the log and its folder are
// opened here: SQLite holds its locks on the database file and the shared-memory file, and closing a
// descriptor of one of those would drop them.
bool Sincronizar(const QByteArray& ruta, bool carpeta) {
    const int fd = ::open(ruta.constData(), (carpeta ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = (carpeta ? ::fsync(fd) : ::fdatasync(fd)) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

void EscribirSinEsperarDisco(sqlite3* db, const std::function<void()>& escritura) {
    const char* archivo = db ? sqlite3_db_filename(db, "main") : nullptr;
    // A commit left unsynced is safe only in WAL mode (a rollback journal could leave the file damaged);
    // a connection already syncing less than fully is left as it is.
    const bool diferir = archivo && *archivo && sqlite3_get_autocommit(db) &&
                         TextoPragma(db, "PRAGMA journal_mode").compare("wal", Qt::CaseInsensitive) == 0 &&
                         TextoPragma(db, "PRAGMA synchronous").toInt() >= 2;
    if (!diferir) {
        escritura();
        return;
    }
    const QByteArray previo = "PRAGMA synchronous = " + TextoPragma(db, "PRAGMA synchronous");
    const QByteArray log = sqlite3_filename_wal(archivo);
    // At NORMAL SQLite still syncs a log's header (and, for a new file, its folder) when it writes the
    // log's first frame: after a power cut, frames of the log's earlier use lying behind a header that
    // never reached the disk could be taken for valid. A log still empty holds no such frames: whatever
    // part of it reaches the disk, the commit is there whole or not at all, so it skips every sync.
    struct stat datos {};
    const bool logVacio = ::stat(log.constData(), &datos) == 0 ? datos.st_size == 0 : errno == ENOENT;
    sqlite3_exec(db, logVacio ? "PRAGMA synchronous = OFF" : "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    struct Restaurar {
        sqlite3* db;
        const QByteArray& previo;
        ~Restaurar() { sqlite3_exec(db, previo.constData(), nullptr, nullptr, nullptr); }
    } restaurar{db, previo};
    escritura();
    Pendiente& p = P();
    p.Esperar();
    std::lock_guard<std::mutex> l(p.m);
    p.logSincronizado = false;
    p.hecha = EncargarAlHiloAuxiliar([log, carpeta = QFileInfo(QString::fromUtf8(log)).absolutePath().toUtf8()] {
        // The log first (the commit's pages), then its folder (a log created by this write).
        const bool ok = Sincronizar(log, false);
        Sincronizar(carpeta, true);
        P().logSincronizado = ok;
    });
}

bool EsperarSincronizacionDiferida() {
    P().Esperar();
    return P().logSincronizado;
}

}  // namespace FuncionesSqlite
