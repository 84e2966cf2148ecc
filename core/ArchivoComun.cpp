/*
 * Opens and reads files only when they are plain regular files, never symbolic links, fifos,
 * sockets or devices. Leer and Abrir rely on AbrirEn, which refuses any other type with EINVAL.
 * AbrirAlLado first holds the name with an O_PATH handle, checks its type, link count and owner
 * there, then reopens that same handle. An owner counts as accepted beside a base file when
 * AdmitidoJuntoA, reading the base's POSIX access list, and DuenoAdmitido find that owner could
 * write the base.
 */
#include "core/ArchivoComun.h"

#include <QFile>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <vector>

namespace archivo_comun {

namespace {

// A mode matching none of the types, such as 0, gets the last, generic phrase.
QString EnPalabras(mode_t modo) {
    if (S_ISLNK(modo)) return QStringLiteral("un enlace simbólico");
    if (S_ISFIFO(modo)) return QStringLiteral("una tubería (fifo)");
    if (S_ISSOCK(modo)) return QStringLiteral("un socket");
    if (S_ISDIR(modo)) return QStringLiteral("una carpeta");
    if (S_ISCHR(modo) || S_ISBLK(modo)) return QStringLiteral("un dispositivo");
    return QStringLiteral("algo que no es un archivo común");
}

// The entry of user `uid` in the user database (its name and first group); false when it has none.
bool Usuario(uid_t uid, QByteArray& nombre, gid_t& grupo) {
    // sysconf may give -1, so 16384 bytes are used then; on ERANGE the buffer doubles up to 1 MiB,
    // and an entry that still does not fit counts as not found.
    long largo = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(static_cast<size_t>(largo > 0 ? largo : 16384));
    struct passwd pw {};
    struct passwd* hallado = nullptr;
    while (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &hallado) == ERANGE && buf.size() < (1u << 20))
        buf.resize(buf.size() * 2);
    if (!hallado) return false;
    nombre = QByteArray(pw.pw_name);
    grupo = pw.pw_gid;
    return true;
}

// An unknown uid belongs to no group; otherwise its first group or any supplementary group
// getgrouplist lists for its name counts.
bool EnGrupo(uid_t uid, gid_t grupo) {
    QByteArray nombre;
    gid_t primero = 0;
    if (!Usuario(uid, nombre, primero)) return false;
    if (primero == grupo) return true;
    int cuantos = 64;
    std::vector<gid_t> grupos(static_cast<size_t>(cuantos));
    // getgrouplist returns -1 and stores the needed count when the array is too small; a failure
    // that asks for no more room ends the loop.
    while (::getgrouplist(nombre.constData(), primero, grupos.data(), &cuantos) < 0 && cuantos > static_cast<int>(grupos.size()))
        grupos.resize(static_cast<size_t>(cuantos));
    for (int i = 0; i < cuantos && i < static_cast<int>(grupos.size()); ++i)
        if (grupos[static_cast<size_t>(i)] == grupo) return true;
    return false;
}

}  // namespace

int Abrir(const char* ruta, int flags, mode_t modo, bool carpeta) { return AbrirEn(AT_FDCWD, ruta, flags, modo, carpeta); }

int AbrirEn(int carpetaFd, const char* nombre, int flags, mode_t modo, bool carpeta) {
    // O_NONBLOCK: opening a fifo with no writer (or a device) would wait; a plain file ignores it.
    const int fd = ::openat(carpetaFd, nombre, flags | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, modo);
    // O_NOFOLLOW makes a symbolic link as the last name fail here with ELOOP.
    if (fd < 0) return -1;
    struct stat st {};
    // A directory passes only when carpeta is set; any other type, or a failed fstat, becomes
    // EINVAL so callers can tell a wrong kind from a missing file.
    const bool comun = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (carpeta && S_ISDIR(st.st_mode)));
    if (!comun) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // O_NONBLOCK served only the open itself and is dropped unless the caller asked for it.
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// datos is empty whenever Leido is not returned; motivo gets a description for NoEsArchivo and the
// system message for Error.
Lectura Leer(const QString& ruta, QByteArray& datos, QString* motivo) {
    datos.clear();
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = Abrir(nombre, O_RDONLY);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT) return Lectura::Falta;
        // A socket refuses to be opened (ENXIO) rather than being found out by fstat.
        const QString hay = QueHay(ruta);
        // ELOOP means O_NOFOLLOW met a link and EINVAL means AbrirEn's type check failed.
        if (!hay.isEmpty() || e == ELOOP || e == EINVAL) {
            // Swapped for a plain file meanwhile: nothing read all the same.
            if (motivo) *motivo = hay.isEmpty() ? EnPalabras(0) : hay;
            return Lectura::NoEsArchivo;
        }
        if (motivo) *motivo = QString::fromLocal8Bit(std::strerror(e));
        return Lectura::Error;
    }
    char buf[16384];
    for (;;) {
        // Reads 16 KiB at a time until read returns 0; an interrupted read is retried.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            datos.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            if (motivo) *motivo = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            datos.clear();
            return Lectura::Error;
        }
        break;
    }
    ::close(fd);
    return Lectura::Leido;
}

// lstat describes a link rather than its target; a regular file, an empty path or one that cannot
// be examined gives an empty string.
QString QueHay(const QString& ruta) {
    struct stat st {};
    if (ruta.isEmpty() || ::lstat(QFile::encodeName(ruta).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return EnPalabras(st.st_mode);
}

bool EsComun(const QString& ruta) {
    struct stat st {};
    return !ruta.isEmpty() && ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// acl is the raw access list value: a 4-byte version that must be 2, then 8-byte little-endian
// entries of tag, permission and id.
bool DuenoAdmitido(uid_t dueno, const struct stat& base, const QByteArray& acl) {
    if (dueno == ::geteuid() || dueno == base.st_uid || dueno == 0) return true;
    // As the system decides a write for anyone else: where the file has an access list, its group bits are the
    // list's mask, not what its group may do.
    constexpr quint16 kUsuario = 0x02, kGrupoDueno = 0x04, kGrupo = 0x08, kMascara = 0x10, kOtros = 0x20, kEscribir = 2;
    const qsizetype entradas = acl.size() >= 4 ? (acl.size() - 4) / 8 : 0;
    // A missing or misshapen list falls back to mode bits; 28 bytes hold 3 entries, while 30 bytes
    // fail the remainder check.
    if (entradas == 0 || (acl.size() - 4) % 8 != 0 || qFromLittleEndian<quint32>(acl.constData()) != 2) {
        if (EnGrupo(dueno, base.st_gid)) return base.st_mode & S_IWGRP;
        return base.st_mode & S_IWOTH;
    }
    const auto etiqueta = [&](qsizetype i) { return qFromLittleEndian<quint16>(acl.constData() + 4 + 8 * i); };
    const auto permiso = [&](qsizetype i) { return qFromLittleEndian<quint16>(acl.constData() + 6 + 8 * i); };
    const auto id = [&](qsizetype i) { return qFromLittleEndian<quint32>(acl.constData() + 8 + 8 * i); };
    quint16 mascara = 7;
    for (qsizetype i = 0; i < entradas; ++i)
        if (etiqueta(i) == kMascara) mascara = permiso(i);
    // A named user entry decides alone: permission 6 with mask 4 gives 6 & 4 & 2 = 0, no write.
    for (qsizetype i = 0; i < entradas; ++i)
        if (etiqueta(i) == kUsuario && id(i) == dueno) return permiso(i) & mascara & kEscribir;
    bool enAlguno = false, escribe = false;
    // One writable group match is enough, but matching only groups without write denies, and the
    // other entry is then ignored.
    for (qsizetype i = 0; i < entradas; ++i) {
        const bool miembro = (etiqueta(i) == kGrupoDueno && EnGrupo(dueno, base.st_gid)) ||
                             (etiqueta(i) == kGrupo && EnGrupo(dueno, static_cast<gid_t>(id(i))));
        enAlguno = enAlguno || miembro;
        escribe = escribe || (miembro && (permiso(i) & mascara & kEscribir));
    }
    if (enAlguno) return escribe;
    // The other entry applies only when no user or group entry matched, and is not masked.
    for (qsizetype i = 0; i < entradas; ++i)
        if (etiqueta(i) == kOtros) return permiso(i) & kEscribir;
    return false;
}

// stat follows links; a base that cannot be examined accepts any owner.
bool AdmitidoJuntoA(uid_t dueno, const QString& base) {
    const QByteArray nombre = QFile::encodeName(base);
    struct stat principal {};
    if (::stat(nombre.constData(), &principal) != 0) return true;
    if (dueno == ::geteuid() || dueno == principal.st_uid || dueno == 0) return true;   // no list to read
    QByteArray acl;
    // The list may grow between size query and read, failing with ERANGE; no list or any other
    // error leaves acl empty so mode bits decide.
    for (int intento = 0; intento < 4; ++intento) {
        const ssize_t largo = ::getxattr(nombre.constData(), "system.posix_acl_access", nullptr, 0);
        if (largo <= 0) {
            acl.clear();
            break;
        }
        acl.resize(largo);
        const ssize_t leido = ::getxattr(nombre.constData(), "system.posix_acl_access", acl.data(), static_cast<size_t>(largo));
        if (leido >= 0) {
            acl.resize(leido);
            break;
        }
        acl.clear();
        if (errno != ERANGE) break;
    }
    return DuenoAdmitido(dueno, principal, acl);
}

std::optional<uid_t> DuenoAjeno(const QString& lado, const QString& base) {
    struct stat st {};
    // lstat does not follow a link; an entry that cannot be examined reports no owner.
    if (::lstat(QFile::encodeName(lado).constData(), &st) != 0 || AdmitidoJuntoA(st.st_uid, base)) return std::nullopt;
    return st.st_uid;
}

nlink_t OtrosNombres(const QString& lado) {
    struct stat st {};
    // A nonzero result means other names share the same regular file.
    return ::lstat(QFile::encodeName(lado).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink > 1 ? st.st_nlink : 0;
}

int AbrirAlLado(const char* ruta, int flags, mode_t modo, const QString& base) {
    // A few times at most: only a name made and removed again between two looks sends it round.
    for (int intento = 0; intento < 8; ++intento) {
        const int camino = ::open(ruta, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (camino < 0) {
            // A missing name is created exclusively, so a file made meanwhile is not taken over;
            // on EEXIST without the caller's own O_EXCL the loop examines that new file instead.
            if (errno != ENOENT || !(flags & O_CREAT)) return -1;
            const int fd = Abrir(ruta, flags | O_EXCL, modo);
            if (fd >= 0 || errno != EEXIST || (flags & O_EXCL)) return fd;
            continue;
        }
        struct stat st {};
        if (::fstat(camino, &st) != 0 || !S_ISREG(st.st_mode)) {
            // With O_PATH and O_NOFOLLOW a link is reached itself and becomes ELOOP; a failed
            // fstat leaves mode 0 and gives EINVAL.
            const int e = S_ISLNK(st.st_mode) ? ELOOP : EINVAL;
            ::close(camino);
            errno = e;
            return -1;
        }
        if (st.st_nlink > 1 || !AdmitidoJuntoA(st.st_uid, base)) {
            ::close(camino);
            errno = EPERM;
            return -1;
        }
        // The very file looked at, reached through its descriptor, whatever stands under the name by now.
        const QByteArray propio = QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(camino);
        // O_NOFOLLOW would refuse the /proc entry, itself a link, and O_CREAT or O_EXCL no longer
        // apply to an existing file.
        int fd = ::open(propio.constData(), (flags & ~(O_CREAT | O_EXCL | O_NOFOLLOW)) | O_NOCTTY | O_CLOEXEC);
        bool otro = false;
        if (fd < 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0) {
            // No /proc: by its name once more, never followed, and looked at again.
            fd = Abrir(ruta, flags & ~(O_CREAT | O_EXCL), modo);
            struct stat abierto {};
            // Device and inode must match what camino showed; a different file means the name was
            // swapped, so the loop starts over.
            otro = fd >= 0 && (::fstat(fd, &abierto) != 0 || abierto.st_dev != st.st_dev || abierto.st_ino != st.st_ino);
            if (otro) ::close(fd);
        }
        const int e = errno;
        ::close(camino);
        if (otro) continue;
        errno = e;
        return fd;
    }
    errno = EAGAIN;
    return -1;
}

// Gives, for instance, root (0), or only the number when the user database has no entry.
QString NombreDeUsuario(uid_t uid) {
    QByteArray nombre;
    gid_t grupo = 0;
    if (!Usuario(uid, nombre, grupo)) return QString::number(uid);
    return QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(nombre)).arg(uid);
}

}  // namespace archivo_comun
