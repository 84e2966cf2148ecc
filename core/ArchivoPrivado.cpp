#include "core/ArchivoPrivado.h"

#include "core/ArchivoComun.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kIntentosNombre = 100;
std::atomic<bool> g_soloConNombre{false};
std::atomic<bool> g_sinBloqueos{false};

int Bloquear(int fd, int operacion) {
    if (g_sinBloqueos) {
        errno = ENOLCK;
        return -1;
    }
    return ::flock(fd, operacion);
}

// A lock refused because another holds it, not because the folder gives none.
bool Ocupado(int e) { return e == EWOULDBLOCK || e == EAGAIN || e == EINTR; }

// Bytes a name may take (NAME_MAX), less the hidden name's own: "." before, ".relvanta-XXXXXX" after.
constexpr qsizetype kLargoNombreVisible = 255 - 1 - 16;

bool MismoArchivo(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

QByteArray RutaDescriptor(int fd) { return QByteArrayLiteral("/proc/self/fd/") + QByteArray::number(fd); }

// Whether the descriptor's path reaches this very file (a system without /proc has none).
bool DescriptorConRuta(int fd) {
    struct stat abierto {}, porRuta {};
    return ::fstat(fd, &abierto) == 0 && ::stat(RutaDescriptor(fd).constData(), &porRuta) == 0 && MismoArchivo(abierto, porRuta);
}

// Whether the entry `nombre` of the folder is still the file open on `fd`.
bool NombreDelArchivo(int carpetaFd, const QByteArray& nombre, int fd) {
    struct stat abierto {}, nombrado {};
    return ::fstat(fd, &abierto) == 0 && ::fstatat(carpetaFd, nombre.constData(), &nombrado, AT_SYMLINK_NOFOLLOW) == 0 &&
           MismoArchivo(abierto, nombrado);
}

QByteArray NombreOculto(const QString& nombre) {
    QString visible = nombre;
    while (QFile::encodeName(visible).size() > kLargoNombreVisible)
        visible.chop(1);
    return QFile::encodeName(QStringLiteral(".%1.relvanta-%2").arg(visible, LetrasAlAzar(6)));
}

QString TextoErrno(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// The first `largo` bytes of the file written from `datos` (or read into it); false with errno otherwise.
bool Entero(int fd, char* datos, qsizetype largo, bool escribir) {
    for (qsizetype hecho = 0; hecho < largo;) {
        const auto resto = static_cast<size_t>(largo - hecho);
        const ssize_t n = escribir ? ::pwrite(fd, datos + hecho, resto, hecho) : ::pread(fd, datos + hecho, resto, hecho);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        hecho += n;
    }
    return true;
}

}  // namespace

QString LetrasAlAzar(int cuantas) {
    static const char kLetras[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString r;
    for (int i = 0; i < cuantas; ++i)
        r += QLatin1Char(kLetras[QRandomGenerator::system()->bounded(static_cast<int>(sizeof kLetras - 1))]);
    return r;
}

bool EsNombrePrivado(const QString& nombre) {
    static const QRegularExpression forma(QStringLiteral("^\\..+\\.relvanta-[A-Za-z0-9]{6}$"),
                                          QRegularExpression::DotMatchesEverythingOption);
    return forma.match(nombre).hasMatch();
}

ArchivoPrivado::~ArchivoPrivado() { quitar(); }

void ArchivoPrivado::SoloConNombre(bool si) { g_soloConNombre = si; }

void ArchivoPrivado::SinBloqueos(bool si) { g_sinBloqueos = si; }

bool ArchivoPrivado::fallar(const QString& que) {
    const int e = errno;
    error_ = QStringLiteral("%1: %2").arg(que, TextoErrno(e));
    errno = e;
    return false;
}

void ArchivoPrivado::quitar() {
    if (!colocado_ && !privado_.isEmpty() && fd_ >= 0 && NombreDelArchivo(carpetaFd_, privado_, fd_))
        ::unlinkat(carpetaFd_, privado_.constData(), 0);
    if (fd_ >= 0)
        ::close(fd_);   // the lock goes with it
    if (carpetaFd_ >= 0)
        ::close(carpetaFd_);
    fd_ = carpetaFd_ = -1;
    privado_.clear();
    colocado_ = false;
}

bool ArchivoPrivado::Crear(const QString& carpeta, const QString& nombre) {
    quitar();
    error_.clear();
    carpetaFd_ = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpetaFd_ < 0)
        return fallar(QStringLiteral("No se puede usar la carpeta \"%1\"").arg(carpeta));
    // Without a name while it is written, where the file system allows it and it can take one at the end.
    fd_ = g_soloConNombre ? -1 : ::openat(carpetaFd_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, modo_);
    if (fd_ >= 0) {
        if (Bloquear(fd_, LOCK_EX) == 0 && DescriptorConRuta(fd_))
            return true;
        ::close(fd_);
        fd_ = -1;
    }
    const QString no = QStringLiteral("No se puede crear un archivo en la carpeta \"%1\"").arg(carpeta);
    for (int i = 0; i < kIntentosNombre; ++i) {
        const QByteArray oculto = NombreOculto(nombre);
        const int fd = ::openat(carpetaFd_, oculto.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo_);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fallar(no);
        }
        // Locked, and still the file under that name: another run's sweep may have taken it in between.
        const bool bloqueado = Bloquear(fd, LOCK_EX | LOCK_NB) == 0;
        const int motivo = errno;
        if (bloqueado && NombreDelArchivo(carpetaFd_, oculto, fd)) {
            fd_ = fd;
            privado_ = oculto;
            return true;
        }
        // Not left behind: unlocked, no sweep would ever take it away.
        if (NombreDelArchivo(carpetaFd_, oculto, fd))
            ::unlinkat(carpetaFd_, oculto.constData(), 0);
        ::close(fd);
        if (!bloqueado && !Ocupado(motivo)) {
            errno = motivo;
            return fallar(no + QStringLiteral(": la carpeta no da bloqueos de archivos"));
        }
    }
    errno = EEXIST;
    return fallar(no);
}

QString ArchivoPrivado::RutaAbierta() const {
    return fd_ >= 0 && DescriptorConRuta(fd_) ? QString::fromLatin1(RutaDescriptor(fd_)) : QString();
}

bool ArchivoPrivado::Asentado(qint64 largo) {
    struct stat st {};
    if (fd_ < 0 || ::fsync(fd_) != 0 || ::fstat(fd_, &st) != 0)
        return fallar(QStringLiteral("No se pudo escribir el archivo"));
    if (largo >= 0 && st.st_size != largo) {
        error_ = QStringLiteral("El archivo tiene %1 bytes de %2").arg(st.st_size).arg(largo);
        return false;
    }
    return true;
}

bool ArchivoPrivado::EscribirEntero(const QByteArray& datos) {
    if (fd_ < 0 || ::ftruncate(fd_, 0) != 0 || !Entero(fd_, const_cast<char*>(datos.constData()), datos.size(), true))
        return fallar(QStringLiteral("No se pudo escribir el archivo"));
    if (!Asentado(datos.size()))
        return false;
    QByteArray leido(datos.size(), Qt::Uninitialized);
    if (!Entero(fd_, leido.data(), leido.size(), false))
        return fallar(QStringLiteral("No se pudo leer lo escrito"));
    if (leido != datos) {
        error_ = QStringLiteral("Lo escrito no se lee igual");
        return false;
    }
    return true;
}

bool ArchivoPrivado::Colocar(const QString& destino, bool reemplazar) {
    const QByteArray nombre = QFile::encodeName(destino.section(u'/', -1));
    const QString no = QStringLiteral("No se pudo guardar \"%1\"").arg(destino);
    if (fd_ < 0 || colocado_) {
        errno = EBADF;
        return fallar(no);
    }
    if (privado_.isEmpty()) {
        const QByteArray propio = RutaDescriptor(fd_);
        // A link never replaces: where the name must be kept, the file takes it at once.
        if (!reemplazar) {
            if (::linkat(AT_FDCWD, propio.constData(), carpetaFd_, nombre.constData(), AT_SYMLINK_FOLLOW) != 0)
                return fallar(no);
            colocado_ = true;
            return true;
        }
        // A hidden name first (the file is locked already), then renamed onto the name.
        for (int i = 0; i < kIntentosNombre && privado_.isEmpty(); ++i) {
            const QByteArray oculto = NombreOculto(QFile::decodeName(nombre));
            if (::linkat(AT_FDCWD, propio.constData(), carpetaFd_, oculto.constData(), AT_SYMLINK_FOLLOW) == 0)
                privado_ = oculto;
            else if (errno != EEXIST)
                return fallar(no);
        }
        if (privado_.isEmpty())
            return fallar(no);
    }
    // Still this file under its hidden name: what another put there is never carried onto the name.
    if (!NombreDelArchivo(carpetaFd_, privado_, fd_)) {
        errno = ENOENT;
        return fallar(no);
    }
    if (reemplazar) {
        if (::renameat(carpetaFd_, privado_.constData(), carpetaFd_, nombre.constData()) != 0)
            return fallar(no);
    } else if (::renameat2(carpetaFd_, privado_.constData(), carpetaFd_, nombre.constData(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS)
            return fallar(no);
        // A file system without it: a link never replaces.
        if (::linkat(carpetaFd_, privado_.constData(), carpetaFd_, nombre.constData(), 0) != 0)
            return fallar(no);
        ::unlinkat(carpetaFd_, privado_.constData(), 0);
    }
    privado_.clear();
    colocado_ = true;
    return true;
}

int BarrerSobrantes(const QString& carpeta) {
    const int carpetaFd = ::open(QFile::encodeName(carpeta).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (carpetaFd < 0)
        return 0;
    QList<QByteArray> nombres;
    const int lista = ::dup(carpetaFd);
    if (DIR* d = lista >= 0 ? ::fdopendir(lista) : nullptr) {
        while (const dirent* e = ::readdir(d))
            if (EsNombrePrivado(QFile::decodeName(e->d_name)))
                nombres << QByteArray(e->d_name);
        ::closedir(d);
    } else if (lista >= 0) {
        ::close(lista);
    }
    int quitados = 0;
    for (const QByteArray& n : nombres) {
        struct stat nombrado {};
        if (::fstatat(carpetaFd, n.constData(), &nombrado, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(nombrado.st_mode) ||
            nombrado.st_uid != ::geteuid() || nombrado.st_nlink != 1)
            continue;
        const int fd = archivo_comun::AbrirEn(carpetaFd, n.constData(), O_RDONLY);
        if (fd < 0)
            continue;
        struct stat abierto {};
        // Not held by a live writer, and still the entry looked at.
        if (::fstat(fd, &abierto) == 0 && MismoArchivo(abierto, nombrado) && Bloquear(fd, LOCK_EX | LOCK_NB) == 0 &&
            NombreDelArchivo(carpetaFd, n, fd) && ::unlinkat(carpetaFd, n.constData(), 0) == 0)
            ++quitados;
        ::close(fd);
    }
    ::close(carpetaFd);
    return quitados;
}
