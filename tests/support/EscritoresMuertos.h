#pragma once
// For tests of a writer killed or stopped half way: this test program run again for one of its DISABLED_ tests
// (the writer, told what to do through an environment variable), and what writers leave beside a name in a
// folder: one that died long ago (a hidden file of the writer's form nobody holds) and one alive (its file held
// locked here, as its run holds it). And a share that gives neither nameless files nor locks.
#include "core/ArchivoPrivado.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <memory>

// The environment of this test program run again, headless. Out of ctest's shards: with this run's shard it would
// run nothing when the test falls in another one.
inline QProcessEnvironment EntornoDeOtraCorrida() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        env.remove(QString::fromLatin1(v));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// `prueba` ("Suite.DISABLED_Name") alone (EntornoDeOtraCorrida), with `variable` set to `valor`; started, not waited
// for.
inline std::unique_ptr<QProcess> OtraCorrida(const QString& prueba, const char* variable, const QString& valor) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = EntornoDeOtraCorrida();
    env.insert(QString::fromLatin1(variable), valor);
    p->setProcessEnvironment(env);
    // A test program without an application (the core's) is found through /proc.
    const QString programa = QCoreApplication::instance() ? QCoreApplication::applicationFilePath()
                                                          : QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    p->start(programa,
             {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=") + prueba});
    return p;
}

class SobrantesDeEscritores {
public:
    // Beside `nombre` in `carpeta`, each holding `contenido`.
    SobrantesDeEscritores(const QString& carpeta, const QString& nombre, const QByteArray& contenido)
        : muerto_(QDir(carpeta).filePath(QStringLiteral(".%1.relvanta-Ab12Cd").arg(nombre))),
          vivo_(QDir(carpeta).filePath(QStringLiteral(".%1.relvanta-Zz98Yx").arg(nombre))) {
        bool ok = true;
        for (const QString& r : {muerto_, vivo_}) {
            QFile f(r);
            ok = ok && f.open(QIODevice::WriteOnly) && f.write(contenido) == contenido.size();
        }
        cerrojo_ = ::open(QFile::encodeName(vivo_).constData(), O_RDONLY | O_CLOEXEC);
        valido_ = ok && cerrojo_ >= 0 && ::flock(cerrojo_, LOCK_EX) == 0;
    }
    ~SobrantesDeEscritores() {
        if (cerrojo_ >= 0)
            ::close(cerrojo_);
    }
    SobrantesDeEscritores(const SobrantesDeEscritores&) = delete;
    SobrantesDeEscritores& operator=(const SobrantesDeEscritores&) = delete;

    bool Valido() const { return valido_; }
    const QString& Muerto() const { return muerto_; }
    const QString& Vivo() const { return vivo_; }

private:
    QString muerto_;
    QString vivo_;
    int cerrojo_ = -1;
    bool valido_ = false;
};

// While it lives, every writer's folder is as a network share without nameless files and without its lock
// service shows it: every lock asked for fails.
class CarpetaSinBloqueos {
public:
    CarpetaSinBloqueos() {
        ArchivoPrivado::SoloConNombre(true);
        ArchivoPrivado::SinBloqueos(true);
    }
    ~CarpetaSinBloqueos() {
        ArchivoPrivado::SinBloqueos(false);
        ArchivoPrivado::SoloConNombre(false);
    }
    CarpetaSinBloqueos(const CarpetaSinBloqueos&) = delete;
    CarpetaSinBloqueos& operator=(const CarpetaSinBloqueos&) = delete;
};

// The file-size limit (the soft RLIMIT_FSIZE, as `ulimit -f` sets it) at `bytes` while it lives (0: none), with
// SIGXFSZ ignored as the program's own handler does: a write past the limit fails instead of ending the process.
class LimiteDeTamano {
public:
    explicit LimiteDeTamano(rlim_t bytes) {
        ::signal(SIGXFSZ, SIG_IGN);
        valido_ = ::getrlimit(RLIMIT_FSIZE, &antes_) == 0;
        struct rlimit limite = antes_;
        limite.rlim_cur = bytes > 0 ? bytes : antes_.rlim_max;
        valido_ = valido_ && ::setrlimit(RLIMIT_FSIZE, &limite) == 0;
    }
    ~LimiteDeTamano() { ::setrlimit(RLIMIT_FSIZE, &antes_); }
    LimiteDeTamano(const LimiteDeTamano&) = delete;
    LimiteDeTamano& operator=(const LimiteDeTamano&) = delete;
    bool Valido() const { return valido_; }

private:
    struct rlimit antes_ {};
    bool valido_ = false;
};
