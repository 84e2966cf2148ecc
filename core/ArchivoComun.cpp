#include "core/ArchivoComun.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace archivo_comun {

namespace {

QString EnPalabras(mode_t modo) {
    if (S_ISLNK(modo)) return QStringLiteral("un enlace simbólico");
    if (S_ISFIFO(modo)) return QStringLiteral("una tubería (fifo)");
    if (S_ISSOCK(modo)) return QStringLiteral("un socket");
    if (S_ISDIR(modo)) return QStringLiteral("una carpeta");
    if (S_ISCHR(modo) || S_ISBLK(modo)) return QStringLiteral("un dispositivo");
    return QStringLiteral("algo que no es un archivo común");
}

}  // namespace

int Abrir(const char* ruta, int flags, mode_t modo, bool carpeta) { return AbrirEn(AT_FDCWD, ruta, flags, modo, carpeta); }

int AbrirEn(int carpetaFd, const char* nombre, int flags, mode_t modo, bool carpeta) {
    // O_NONBLOCK: opening a fifo with no writer (or a device) would wait; a plain file ignores it.
    const int fd = ::openat(carpetaFd, nombre, flags | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, modo);
    if (fd < 0) return -1;
    struct stat st {};
    const bool comun = ::fstat(fd, &st) == 0 && (S_ISREG(st.st_mode) || (carpeta && S_ISDIR(st.st_mode)));
    if (!comun) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

Lectura Leer(const QString& ruta, QByteArray& datos, QString* motivo) {
    datos.clear();
    const QByteArray nombre = QFile::encodeName(ruta);
    const int fd = Abrir(nombre, O_RDONLY);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT) return Lectura::Falta;
        // A socket refuses to be opened (ENXIO) rather than being found out by fstat.
        const QString hay = QueHay(ruta);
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

QString QueHay(const QString& ruta) {
    struct stat st {};
    if (ruta.isEmpty() || ::lstat(QFile::encodeName(ruta).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
    return EnPalabras(st.st_mode);
}

bool EsComun(const QString& ruta) {
    struct stat st {};
    return !ruta.isEmpty() && ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace archivo_comun
