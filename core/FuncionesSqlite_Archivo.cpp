// The file under a connection: whether it is still in its place, whether a name is a plain file, and which
// refused writes are a lack of room.
#include "core/FuncionesSqlite.h"

#include "core/ArchivoComun.h"

#include <QFile>

#include <sqlite3.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace FuncionesSqlite {

namespace {

std::atomic<int> gLimitesDeTamano{0};
static_assert(std::atomic<int>::is_always_lock_free, "touched from a signal handler");

// The errno the unix VFS kept for the last failure of one of the connection's files.
int UltimoErrno(sqlite3_file* archivo) {
    int e = 0;
    if (archivo && archivo->pMethods && archivo->pMethods->xFileControl)
        archivo->pMethods->xFileControl(archivo, SQLITE_FCNTL_LAST_ERRNO, &e);
    return e;
}

bool SinLugar(int e) { return e == ENOSPC || e == EDQUOT || e == EFBIG; }

// The open() of SQLite's file layer: every file it opens (the database, its journal, its WAL and shared
// memory, the folder it syncs) is opened only as the plain file (or folder) it names, so that a fifo planted
// under a side file's name (another user's, in the company folder) never holds a connection in open() or in
// its first read; SQLite then reports the file as one it cannot open. Its two devices pass as they are.
// A side file (journal, WAL, shared memory) another user owns is refused the same way, whatever a check before
// the open saw: its pages would be rolled back or replayed into the database; so is one with other names (a hard
// link to the database or another file), which the side file's writes and truncation would reach. Either is
// refused before it is opened for reading or writing: closing it then would drop the database's locks.
int AbrirParaSqlite(const char* ruta, int flags, int modo) {
    if (std::strcmp(ruta, "/dev/urandom") == 0 || std::strcmp(ruta, "/dev/null") == 0) return ::open(ruta, flags, modo);
    const QString nombre = QFile::decodeName(ruta);
    for (const char* sufijo : {"-journal", "-wal", "-shm"})
        if (nombre.endsWith(QLatin1String(sufijo)))
            return archivo_comun::AbrirAlLado(ruta, flags, static_cast<mode_t>(modo),
                                              nombre.chopped(static_cast<qsizetype>(std::strlen(sufijo))));
    const bool carpeta = (flags & O_ACCMODE) == O_RDONLY && !(flags & O_CREAT);
    return archivo_comun::Abrir(ruta, flags, static_cast<mode_t>(modo), carpeta);
}

// Set once, before any file is opened (at load, one thread): the layer's system calls are process-wide, for
// Qt's driver and the program's own connections alike (one SQLite library).
bool InstalarAperturaComun() {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    return vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall &&
           vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&AbrirParaSqlite)) == SQLITE_OK;
}
const bool gAperturaComun = InstalarAperturaComun();

}  // namespace

bool AbreSoloArchivosComunes() { return gAperturaComun; }

bool ArchivoEnSuLugar(sqlite3* db) {
    if (!db) return true;
    int movido = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &movido) != SQLITE_OK) return true;
    return movido == 0;
}

bool EsArchivoComun(const QString& ruta) { return archivo_comun::EsComun(ruta); }

bool FaltaEspacio(sqlite3* db, int codigo) {
    if ((codigo & 0xff) == SQLITE_FULL) return true;
    // Only a failure of a file says anything of room (the errnos below stay from one failure to the next).
    if ((codigo & 0xff) != SQLITE_IOERR && (codigo & 0xff) != SQLITE_CANTOPEN) return false;
    // SIGXFSZ came while the statement wrote: the write it stopped is what failed.
    if (gLimitesDeTamano.exchange(0, std::memory_order_relaxed) > 0) return true;
    if (!db) return false;
    if (SinLugar(sqlite3_system_errno(db))) return true;
    // The failed write was to the file itself or to its journal (the WAL): each keeps its errno, which SQLite's
    // own sqlite3_system_errno() may have lost to a later call.
    sqlite3_file* principal = nullptr;
    sqlite3_file* diario = nullptr;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &principal);
    sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &diario);
    return SinLugar(UltimoErrno(principal)) || SinLugar(UltimoErrno(diario));
}

void AnotarLimiteDeTamano() noexcept { gLimitesDeTamano.fetch_add(1, std::memory_order_relaxed); }

}  // namespace FuncionesSqlite
