// The file under a connection: whether it is still in its place, whether a name is a plain file, and which
// refused writes are a lack of room.
#include "core/FuncionesSqlite.h"

#include "core/ArchivoComun.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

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

// The bytes of a database file whose locks tell the names it is open by: one byte per name, far above any page
// SQLite writes or locks (a lock there stops no write, even where locks are mandatory).
constexpr off_t kNombresDesde = off_t(1) << 48;
constexpr off_t kNombres = off_t(1) << 32;
// SQLite's own lock bytes on the file: the pending byte, the reserved one and the shared range.
constexpr off_t kBloqueosSqlite = 0x40000000;
constexpr off_t kBytesSqlite = 512;
// A byte nobody locks (below the names' bytes, far above SQLite's): where this process tries a lock of its own, as
// SQLite takes its locks, to learn whether the system gives it any.
constexpr off_t kByteDePrueba = kNombresDesde - 1;

thread_local AperturaArchivo tApertura;

// The descriptors of database files SQLite's layer holds open in this process, each with the byte of the name it was
// opened by: SQLite may hand a new connection a descriptor it kept (one closed while another connection of the
// process held the file's locks) instead of opening the file again, and that one was looked at under its own name.
struct Nombrado {
    int fd;
    dev_t dispositivo;
    ino_t nodo;
    off_t byte;
    QByteArray ruta;   // the name it was opened by
};
std::mutex gNombradosM;
std::vector<Nombrado> gNombrados;

// The byte of the name `ruta` gives the file `archivo`: the folder holding the name, as the system knows it
// (every name of one folder leads SQLite to the same side files), and the name in it. The folder's device counts
// only where it is not the file's own: every workstation reaching a shared file numbers that device its own way.
off_t ByteDelNombre(const char* ruta, const struct stat& archivo) {
    const char* barra = std::strrchr(ruta, '/');
    const QByteArray carpeta = !barra ? QByteArray(".") : barra == ruta ? QByteArray("/") : QByteArray(ruta, barra - ruta);
    struct stat st {};
    if (::stat(carpeta.constData(), &st) != 0)
        return -1;
    // FNV-1a over the folder and the name.
    std::uint64_t h = 0xcbf29ce484222325ULL;
    const auto mezclar = [&h](const void* datos, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<const unsigned char*>(datos)[i];
            h *= 0x100000001b3ULL;
        }
    };
    const std::uint64_t nodo = st.st_ino, dispositivo = st.st_dev == archivo.st_dev ? 0 : st.st_dev;
    mezclar(&nodo, sizeof nodo);
    mezclar(&dispositivo, sizeof dispositivo);
    const char* nombre = barra ? barra + 1 : ruta;
    mezclar(nombre, std::strlen(nombre));
    return kNombresDesde + static_cast<off_t>(h % static_cast<std::uint64_t>(kNombres));
}

// Whether a descriptor this process named still holds the file `st` (not closed, its number not taken by another).
bool Vigente(const Nombrado& n, const struct stat& st) {
    struct stat ahora {};
    return n.dispositivo == st.st_dev && n.nodo == st.st_ino && ::fstat(n.fd, &ahora) == 0 && ahora.st_dev == st.st_dev &&
           ahora.st_ino == st.st_ino;
}

// A lock stands only while a run lives: a run killed by one name leaves its log (commits not yet in the file) beside
// that name, and a run by another name would neither see them nor be stopped, and its own commits would later be
// overwritten by them. So the file itself (an extended attribute, which every name of it reaches) names the name
// whose log may hold work: set by every opening, taken away by the last descriptor of that name to close when it
// leaves no log or journal with anything in it. "<name's byte> <file's inode>\n<name>": the inode tells a copy
// (cp -a, a restored backup) from the file the mark was set on.
constexpr const char* kMarca = "user.relvanta.diario";

struct Marca {
    off_t byte = -1;
    ino_t nodo = 0;
    QByteArray ruta;
};

// The file's mark; false where it has none or the system keeps none (no extended attributes there).
bool LeerMarca(int fd, Marca& m) {
    char buf[4096];
    const ssize_t n = ::fgetxattr(fd, kMarca, buf, sizeof buf);
    if (n <= 0)
        return false;
    const QByteArray texto(buf, n);
    const qsizetype salto = texto.indexOf('\n');
    const QList<QByteArray> numeros = texto.left(salto).split(' ');
    bool a = false, b = false;
    if (salto < 0 || numeros.size() != 2)
        return false;
    m.byte = numeros[0].toLongLong(&a);
    m.nodo = numeros[1].toULongLong(&b);
    m.ruta = texto.mid(salto + 1);
    return a && b;
}

void PonerMarca(int fd, off_t byte, const struct stat& st, const char* ruta) {
    const QByteArray texto = QByteArray::number(static_cast<qlonglong>(byte)) + ' ' +
                             QByteArray::number(static_cast<qulonglong>(st.st_ino)) + '\n' + ruta;
    ::fsetxattr(fd, kMarca, texto.constData(), static_cast<size_t>(texto.size()), 0);   // none kept: nothing marked
}

// Whether a log or journal with anything in it (or anything but a plain file) stands beside the name `ruta`.
bool AlgoAlLado(const QByteArray& ruta) {
    for (const char* sufijo : {"-wal", "-journal"}) {
        struct stat lado {};
        if (::lstat((ruta + sufijo).constData(), &lado) == 0 && (!S_ISREG(lado.st_mode) || lado.st_size > 0))
            return true;
    }
    return false;
}

// Whether the name `ruta` (of byte `byte` where it was opened) of the file `st` may have left work in its log or
// journal: it leads to no file here, or to another (a name of another machine or container, or a name the file no
// longer has), or to this file through another folder than the one it was opened in (a container given the file alone
// under the very path this machine has for it: its log lies in the container's folder, out of sight here), or a log
// or journal with anything in it stands beside it.
bool DiarioPendiente(const QByteArray& ruta, off_t byte, const struct stat& st) {
    struct stat nombrado {};
    if (::stat(ruta.constData(), &nombrado) != 0 || nombrado.st_dev != st.st_dev || nombrado.st_ino != st.st_ino ||
        ByteDelNombre(ruta.constData(), st) != byte)
        return true;
    return AlgoAlLado(ruta);
}

// Whether a lock of the name of byte `byte` stands on the file, held by any descriptor but `fd`'s.
bool NombreTomado(int fd, off_t byte) {
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = byte;
    l.l_len = 1;
    return ::fcntl(fd, F_OFD_GETLK, &l) != 0 || l.l_type != F_UNLCK;
}

// A descriptor of the file `st` by name `ruta` (byte `byte`) is closing: where no other descriptor, in any process,
// holds that name and nothing is left beside it, the file's mark of that name goes. Beside it as this run sees the
// name, whether or not the name still leads to the file: a file renamed or removed while open had its log emptied
// into it by the connection's close. Looked at again once gone: a run that took the name meanwhile found the mark
// still there and did not set it.
void QuitarMarca(int fd, off_t byte, const struct stat& st, const QByteArray& ruta) {
    Marca m;
    if (!LeerMarca(fd, m) || m.byte != byte || m.nodo != st.st_ino || NombreTomado(fd, byte) || AlgoAlLado(ruta))
        return;
    ::fremovexattr(fd, kMarca);
    if (NombreTomado(fd, byte))
        PonerMarca(fd, byte, st, ruta.constData());
}

// A database file SQLite's layer has just opened by `ruta`: its descriptor takes the lock of that name (an open file
// description's own lock: it lives as long as the descriptor, and closing any other drops none of it), unless a lock
// of another name stands, here or in any process: then false, and the opening is told (UltimaApertura).
bool NombrarApertura(int fd, const char* ruta) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    tApertura = AperturaArchivo{fd, st.st_dev, st.st_ino, false, false, {}};
    const off_t propio = ByteDelNombre(ruta, st);
    if (propio < 0)
        return true;
    struct flock l {};
    l.l_type = F_RDLCK;
    l.l_whence = SEEK_SET;
    l.l_start = propio;
    l.l_len = 1;
    if (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
        tApertura.sinBloqueos = errno == ENOLCK;
        return true;
    }
    for (const auto& [desde, hasta] : {std::pair{kNombresDesde, propio}, std::pair{propio + 1, kNombresDesde + kNombres}}) {
        struct flock otro {};
        otro.l_type = F_WRLCK;
        otro.l_whence = SEEK_SET;
        otro.l_start = desde;
        otro.l_len = hasta - desde;
        if (otro.l_len > 0 && ::fcntl(fd, F_OFD_GETLK, &otro) == 0 && otro.l_type == F_RDLCK)
            tApertura.otroNombre = true;
    }
    // No run holds it by another name now; the last one by another name may have left work beside that name.
    Marca m;
    if (!tApertura.otroNombre) {
        if (LeerMarca(fd, m) && m.nodo == st.st_ino && m.byte != propio && DiarioPendiente(m.ruta, m.byte, st)) {
            tApertura.otroNombre = true;
            tApertura.ultimoNombre = QFile::decodeName(m.ruta);
        } else if (m.byte != propio || m.nodo != st.st_ino) {
            PonerMarca(fd, propio, st, ruta);
        }
    }
    const std::lock_guard<std::mutex> g(gNombradosM);
    if (tApertura.otroNombre) {
        l.l_type = F_UNLCK;
        ::fcntl(fd, F_OFD_SETLK, &l);
        return false;
    }
    std::erase_if(gNombrados, [&](const Nombrado& n) { return n.fd == fd; });
    gNombrados.push_back({fd, st.st_dev, st.st_ino, propio, QByteArray(ruta)});
    return true;
}

// A descriptor refused for another name is never handed to SQLite. Closed at once unless this process holds the file
// through another descriptor: closing any would drop every lock the process holds on the file, so it is kept open.
void Rehusar(int fd) {
    struct stat st {};
    bool otros = false;
    {
        const std::lock_guard<std::mutex> g(gNombradosM);
        otros = ::fstat(fd, &st) == 0 &&
                std::any_of(gNombrados.begin(), gNombrados.end(), [&](const Nombrado& n) { return n.fd != fd && Vigente(n, st); });
    }
    if (!otros)
        ::close(fd);
}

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
    const int fd = archivo_comun::Abrir(ruta, flags, static_cast<mode_t>(modo), carpeta);
    // A database (not a temporary file of SQLite's own, made anew, nor a folder it syncs) open under another name is
    // not opened: SQLite reports a file it cannot open, and the opening says why (UltimaApertura).
    if (fd >= 0 && !(flags & O_EXCL) && !NombrarApertura(fd, ruta)) {
        Rehusar(fd);
        errno = EBUSY;
        return -1;
    }
    return fd;
}

// The close() of SQLite's file layer: a descriptor it lets go is no longer one of the file's names here, and the last
// of its name leaves no mark of it where it leaves nothing beside it.
int CerrarParaSqlite(int fd) {
    std::vector<Nombrado> cerrado;
    {
        const std::lock_guard<std::mutex> g(gNombradosM);
        for (auto i = gNombrados.begin(); i != gNombrados.end();) {
            if (i->fd == fd) {
                cerrado.push_back(std::move(*i));
                i = gNombrados.erase(i);
            } else {
                ++i;
            }
        }
    }
    struct stat st {};
    for (const Nombrado& n : cerrado)
        if (::fstat(fd, &st) == 0 && st.st_dev == n.dispositivo && st.st_ino == n.nodo)
            QuitarMarca(fd, n.byte, st, n.ruta);
    return ::close(fd);
}

// Set once, before any file is opened (at load, one thread): the layer's system calls are process-wide, for
// Qt's driver and the program's own connections alike (one SQLite library).
bool InstalarAperturaComun() {
    sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
    const bool abre = vfs && vfs->iVersion >= 3 && vfs->xSetSystemCall &&
                      vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&AbrirParaSqlite)) == SQLITE_OK;
    if (abre)
        vfs->xSetSystemCall(vfs, "close", reinterpret_cast<sqlite3_syscall_ptr>(&CerrarParaSqlite));
    return abre;
}
const bool gAperturaComun = InstalarAperturaComun();

}  // namespace

bool AbreSoloArchivosComunes() { return gAperturaComun; }

void EmpezarApertura() { tApertura = AperturaArchivo{}; }

AperturaArchivo UltimaApertura(sqlite3* db) {
    AperturaArchivo a = tApertura;
    const char* ruta = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (a.fd >= 0 || a.otroNombre || !ruta || !*ruta)
        return a;
    // SQLite handed the connection a descriptor it kept: named when it was opened, maybe under another name.
    struct stat st {};
    if (::stat(ruta, &st) != 0)
        return a;
    const off_t propio = ByteDelNombre(ruta, st);
    const std::lock_guard<std::mutex> g(gNombradosM);
    for (const Nombrado& n : gNombrados) {
        if (!Vigente(n, st))
            continue;
        a.otroNombre = a.otroNombre || n.byte != propio;
        a.fd = n.fd;
        a.dispositivo = st.st_dev;
        a.nodo = st.st_ino;
    }
    return a;
}

QString TextoOtroNombre(const QString& ruta, const AperturaArchivo& apertura) {
    // That name is this one as another machine or a container has it: the same path, another folder.
    const auto comoRuta = [](const QString& r) {
        const QFileInfo fi(r);
        return fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
    };
    if (!apertura.ultimoNombre.isEmpty() && comoRuta(apertura.ultimoNombre) == comoRuta(ruta))
        return QStringLiteral("La base de datos \"%1\" se usó por última vez con este mismo nombre pero en otra carpeta (otro "
                              "equipo, o un contenedor al que se le dio el archivo solo con este nombre), y lo que se grabó "
                              "allí puede estar todavía en su diario, junto al archivo en aquella carpeta (el programa no se "
                              "cerró bien): desde aquí no se vería y se perdería. No se abrió ni se modificó. Ábrala una vez "
                              "allí y ciérrela, que lo grabado vuelve al archivo; después se abre también desde aquí.")
            .arg(ruta);
    if (!apertura.ultimoNombre.isEmpty())
        return QStringLiteral("La base de datos \"%1\" se usó por última vez con otro nombre, \"%2\", y lo que se grabó con "
                              "aquel nombre puede estar todavía en su diario, junto a él (el programa no se cerró bien): con "
                              "este nombre no se vería y se perdería. No se abrió ni se modificó. Ábrala una vez con aquel "
                              "nombre y ciérrela, que lo grabado vuelve al archivo; después se abre también con este.")
            .arg(ruta, apertura.ultimoNombre);
    return QStringLiteral("La base de datos \"%1\" está abierta en este momento con otro nombre: es el mismo archivo, que "
                          "otro programa o equipo usa desde otra carpeta o con otro nombre (un montaje, un enlace). Con "
                          "dos nombres tendría dos diarios y se perdería lo grabado: no se abrió ni se modificó. Ábrala "
                          "con el mismo nombre con que la usan los demás.")
        .arg(ruta);
}

pid_t QuienLaRetiene(const AperturaArchivo& apertura, bool* sinBloqueos) {
    if (sinBloqueos)
        *sinBloqueos = apertura.sinBloqueos;
    struct stat st {};
    // Still the file it opened (a descriptor closed since may number another file now).
    if (apertura.fd < 0 || ::fstat(apertura.fd, &st) != 0 || st.st_dev != apertura.dispositivo || st.st_ino != apertura.nodo)
        return -1;
    // A process's own lock (F_GETLK, not the open file description's): another process's is told with its number.
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = kBloqueosSqlite;
    l.l_len = kBytesSqlite;
    if (::fcntl(apertura.fd, F_GETLK, &l) != 0) {
        if (sinBloqueos && errno == ENOLCK)
            *sinBloqueos = true;
        return -1;
    }
    if (l.l_type != F_UNLCK)
        return std::max<pid_t>(l.l_pid, 0);
    // Nobody holds the file now: let go since, or SQLite's own locks (this process's, not its descriptors') are
    // what the system refuses, where a lock of a name was given.
    struct flock prueba {};
    prueba.l_type = F_RDLCK;
    prueba.l_whence = SEEK_SET;
    prueba.l_start = kByteDePrueba;
    prueba.l_len = 1;
    if (::fcntl(apertura.fd, F_SETLK, &prueba) == 0) {
        prueba.l_type = F_UNLCK;
        ::fcntl(apertura.fd, F_SETLK, &prueba);
    } else if (sinBloqueos && errno == ENOLCK) {
        *sinBloqueos = true;
    }
    return -1;
}

bool FaltanBloqueos(sqlite3* db, int codigo) {
    if (!db || ((codigo & 0xff) != SQLITE_IOERR && (codigo & 0xff) != SQLITE_BUSY))
        return false;
    sqlite3_file* principal = nullptr;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &principal);
    return sqlite3_system_errno(db) == ENOLCK || UltimoErrno(principal) == ENOLCK;
}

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
