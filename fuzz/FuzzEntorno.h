#pragma once
// What the fuzz targets that reach windows, files or the database share: one headless application, a
// private folder that stands for the machine's temporary folder, home and settings (so that every file a
// target writes can be found and checked), and the company database built from db/schema.sql in it,
// connected as gDatos(). Made once per process, on the first call; message boxes take their default answer.
#include "components/AccesoDatos.h"
#include "components/FuncionesSqlite.h"
#include "fuzz/FuzzComun.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef RV_FUZZ_FUENTE
#error "RV_FUZZ_FUENTE (the checkout's folder) must be defined"
#endif

// The private folder: "tmp" is $TMPDIR, "home" is $HOME and holds the settings, "salida" is where a target
// asks for its files. Nothing is written outside it.
struct EntornoFuzz {
    QTemporaryDir raiz{CarpetaTemporal() + QStringLiteral("/rv-fuzz-XXXXXX")};
    QString tmp, home, salida, base;
    QStringList trabajo;   // the working folder's entries at the start

    QString Sub(const QString& nombre) const {
        const QString r = raiz.path() + u'/' + nombre;
        QDir().mkpath(r);
        return r;
    }

    // Every file under `carpeta`, relative to it.
    static QStringList Archivos(const QString& carpeta) {
        QStringList r;
        QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) r << QDir(carpeta).relativeFilePath(it.next());
        r.sort();
        return r;
    }
};

// Sets up the environment before anything reads it: call first, from LLVMFuzzerInitialize. `conBase` builds
// and connects the company database.
inline EntornoFuzz& Entorno(bool conBase = false) {
    static EntornoFuzz* e = [] {
        auto* n = new EntornoFuzz;
        if (!n->raiz.isValid()) {
            std::fprintf(stderr, "no temporary folder\n");
            std::abort();
        }
        n->trabajo = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        n->tmp = n->Sub(QStringLiteral("tmp"));
        n->home = n->Sub(QStringLiteral("home"));
        n->salida = n->Sub(QStringLiteral("salida"));
        qputenv("TMPDIR", QFile::encodeName(n->tmp));
        qputenv("HOME", QFile::encodeName(n->home));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(n->home + QStringLiteral("/.config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(n->home + QStringLiteral("/.local/share")));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(n->home + QStringLiteral("/.cache")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(n->Sub(QStringLiteral("run"))));
        QFile::setPermissions(n->raiz.path() + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char nombre[] = "relvanta-fuzz";
        static char* argv[] = {nombre, nullptr};
        new QApplication(argc, argv);   // lives for the whole run
        // The users' workstations: decimal comma.
        QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
        ServicioMensajes::Guionizar();
        return n;
    }();
    if (conBase && e->base.isEmpty()) {
        e->base = e->Sub(QStringLiteral("db")) + QStringLiteral("/empresa.db");
        QString error;
        if (!FuncionesSqlite::CrearBaseSqlite(e->base, {QStringLiteral(RV_FUZZ_FUENTE "/db/schema.sql")}, &error)) {
            std::fprintf(stderr, "no database: %s\n", qPrintable(error));
            std::abort();
        }
        AccesoDatos& d = gDatos();
        d.setServidor(QStringLiteral("local"));
        d.setBaseDatos(e->base);
        d.setUsuario(QStringLiteral("fuzz"));
        if (!d.Conectar(false, 3, QString(), true, false)) {
            std::fprintf(stderr, "cannot connect: %s\n",
                         d.Errores().Vacia() ? "" : qPrintable(d.Errores()[0].Descripcion));
            std::abort();
        }
    }
    return *e;
}

// Nothing a run wrote is left outside the output folder: the temporary folder is empty, the private home
// holds what it held after the first run (the caches made then) and the working folder has the entries it
// had at the start.
inline void NadaFuera() {
    EntornoFuzz& e = Entorno();
    static QStringList enCasa;
    static bool primera = true;
    RV_EXIGIR(EntornoFuzz::Archivos(e.tmp).isEmpty(), Mostrar("temporal", EntornoFuzz::Archivos(e.tmp).join(u'|')));
    if (primera) {
        enCasa = EntornoFuzz::Archivos(e.home);
        primera = false;
    }
    RV_EXIGIR(EntornoFuzz::Archivos(e.home) == enCasa, Mostrar("casa", EntornoFuzz::Archivos(e.home).join(u'|')));
    const QStringList ahora = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    RV_EXIGIR(ahora == e.trabajo, Mostrar("carpeta de trabajo", ahora.join(u'|')));
}

// fontconfig keeps blocks it allocated while it loads the machine's font configuration (the first window or
// page that draws text) out of LeakSanitizer's sight: not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

// Message boxes shown meanwhile are forgotten: the record would only grow.
inline void OlvidarMensajes() { ServicioMensajes::LimpiarMostrados(); }
