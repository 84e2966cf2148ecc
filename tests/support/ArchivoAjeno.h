#pragma once
// Another user's private file, in a folder of its own, for tests that plant a link to it where this program
// writes: whether it still holds what it held tells whether anything was written through the link. A fifo
// another user plants where the program reads, with a way to let go a call that got stuck on one. And what
// another user leaves beside an SQLite file: a log or a hot journal made on a copy of it.
#include "core/FuncionesSqlite.h"

#include <sqlite3.h>

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class ArchivoAjeno {
public:
    ArchivoAjeno() : ruta_(dir_.filePath(QStringLiteral(".profile"))) {
        QFile f(ruta_);
        valido_ = dir_.isValid() && f.open(QIODevice::WriteOnly) && f.write(Contenido()) == Contenido().size();
    }
    bool Valido() const { return valido_; }
    const QString& Ruta() const { return ruta_; }
    // What the file holds now ("<no se lee>" when it cannot be read).
    QByteArray Leido() const {
        QFile f(ruta_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se lee>");
    }
    static QByteArray Contenido() { return QByteArrayLiteral("export PATH=/usr/bin\n"); }

private:
    QTemporaryDir dir_;
    QString ruta_;
    bool valido_ = false;
};

// A fifo at `ruta`, made by another user of the machine where the test can (run as root: by "nobody", in the
// folder opened to everyone with its sticky bit, as a shared folder is), else by this one; `*ajena` says which.
// False when none could be made.
inline bool PlantarTuberia(const QString& ruta, bool* ajena = nullptr) {
    const QByteArray nombre = QFile::encodeName(ruta);
    if (ajena)
        *ajena = false;
    const QByteArray carpeta = QFile::encodeName(QFileInfo(ruta).absolutePath());
    if (::geteuid() == 0 && ::chmod(carpeta.constData(), 01777) == 0) {
        const pid_t hijo = ::fork();
        if (hijo == 0) {
            // The child of a process with threads: async-signal-safe calls only.
            const bool ok = ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::mkfifo(nombre.constData(), 0644) == 0;
            ::_exit(ok ? 0 : 1);
        }
        int estado = 0;
        if (hijo > 0 && ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0) {
            if (ajena)
                *ajena = true;
            return true;
        }
    }
    return ::mkfifo(nombre.constData(), 0644) == 0;
}

// Runs `llamada` on a thread of its own and answers whether it came back by itself. A call stuck on one of
// `tuberias` (in open() or a read, waiting for the other end) is let go once a bound only a stuck call reaches
// has passed, the fifos opened and written to until it returns: a fault fails the test instead of holding it.
inline bool VuelveSinTuberias(const std::function<void()>& llamada, const QStringList& tuberias, int msMax = 60000) {
    std::mutex m;
    std::condition_variable cv;
    bool hecho = false;
    std::thread hilo([&] {
        llamada();
        const std::lock_guard<std::mutex> l(m);
        hecho = true;
        cv.notify_all();
    });
    bool sola = false;
    {
        std::unique_lock<std::mutex> l(m);
        sola = cv.wait_for(l, std::chrono::milliseconds(msMax), [&] { return hecho; });
    }
    for (int vuelta = 0; !sola && vuelta < 600; ++vuelta) {
        for (const QString& t : tuberias) {
            const int fd = ::open(QFile::encodeName(t).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0)
                continue;
            static const char ceros[4096] = {};
            [[maybe_unused]] const ssize_t n = ::write(fd, ceros, sizeof ceros);
            ::close(fd);
        }
        std::unique_lock<std::mutex> l(m);
        if (cv.wait_for(l, std::chrono::milliseconds(100), [&] { return hecho; }))
            break;
    }
    hilo.join();
    return sola;
}

// A file at `ruta` holding `contenido`, handed to `dueno` (only the superuser can hand it to another).
inline bool PonerDe(const QString& ruta, const QByteArray& contenido, uid_t dueno) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size())
        return false;
    f.close();
    return dueno == ::geteuid() || ::chown(QFile::encodeName(ruta).constData(), dueno, static_cast<gid_t>(-1)) == 0;
}

// SQLite text run on the file `ruta` by a plain connection (the program's functions registered); "" or the error.
// `abierta`, when given, runs on the connection while it is still open (after the text) and its file is read.
inline QString SqlEnArchivo(const QString& ruta, const char* texto, bool sinPuntoDeControl = false,
                            const std::function<void()>& abierta = {}) {
    sqlite3* db = nullptr;
    QString e;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        FuncionesSqlite::Registrar(db, &e)) {
        if (sinPuntoDeControl)
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (sqlite3_exec(db, texto, nullptr, nullptr, nullptr) != SQLITE_OK)
            e = QString::fromUtf8(sqlite3_errmsg(db));
        else if (abierta)
            abierta();
    } else if (e.isEmpty()) {
        e = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("open");
    }
    sqlite3_close(db);
    return e;
}

inline QByteArray ContenidoDe(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What another user makes of a copy of the SQLite file `base` (at `copia`, a folder of their own) and leaves
// beside it, with `cambio` (SQL) in it: empty when it could not be made.
// The copy's log (WAL), not yet taken into the copy: replayed into any file it lies beside.
inline QByteArray LogDeUnaCopia(const QString& base, const QString& copia, const char* cambio) {
    if (!SqlEnArchivo(base, "PRAGMA journal_mode=WAL").isEmpty() || !QFile::copy(base, copia) ||
        !SqlEnArchivo(copia, cambio, true).isEmpty())
        return {};
    return ContenidoDe(copia + QStringLiteral("-wal"));
}
// A hot journal: the copy's pages as they stood with the change, caught while a later transaction of the copy
// had them journaled (each record counted from the file's size, as with synchronous off): rolled back into any
// file it lies beside.
inline QByteArray DiarioDeUnaCopia(const QString& base, const QString& copia, const char* cambio, const char* despues) {
    if (!QFile::copy(base, copia))
        return {};
    QByteArray diario;
    const QString texto = QStringLiteral("PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF; %1; BEGIN; %2;")
                              .arg(QString::fromUtf8(cambio), QString::fromUtf8(despues));
    const QString e = SqlEnArchivo(copia, texto.toUtf8().constData(), false,
                                   [&] { diario = ContenidoDe(copia + QStringLiteral("-journal")); });
    return e.isEmpty() ? diario : QByteArray();
}
