// The executable itself, started as a person or a service manager would: it logs the entry, keeps its
// window until a termination signal closes it like the close box, and refuses users without the grant.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <QElapsedTimer>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <unistd.h>

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/Omitir.h"

namespace {

const QString kPermisos = QStringLiteral(
    "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('0310', 'relvanta', 'Carga de Relvanta');"
    "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('demo', '0310');");

class RelvantaProceso : public ::testing::Test {
protected:
    void SetUp() override {
        programa = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta"));
        if (programa.isEmpty()) RV_OMITIR_SIN("the relvanta executable is not built");
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(config.isValid());
        EntornoDelPrograma(proceso, config.path());
        proceso.setProcessChannelMode(QProcess::MergedChannels);
    }
    void TearDown() override {
        if (proceso.state() != QProcess::NotRunning) {
            proceso.kill();
            proceso.waitForFinished(10000);
        }
    }
    void Iniciar(const QString& usuario, const QString& baseDatos = {}) {
        proceso.start(programa, {QStringLiteral("@Server=local;@DbName=") + (baseDatos.isEmpty() ? base.Ruta() : baseDatos) +
                                 QStringLiteral(";@Usuario=") + usuario + QStringLiteral(";@Password=;@UsuarioLogeado=") +
                                 usuario + QStringLiteral(";@Caja=1;")});
        ASSERT_TRUE(proceso.waitForStarted(10000));
    }
    // Rows of the access log: (ID, exit time is null).
    std::vector<std::pair<qlonglong, bool>> Accesos() const {
        std::vector<std::pair<qlonglong, bool>> r;
        auto d = base.Abrir();
        if (!d) return r;
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT ID, EGRESO FROM Control_Acceso ORDER BY ID"), rs);
        for (; rs.HayFila(); rs.MoveNext())
            r.emplace_back(rs.Valor(QStringLiteral("ID")).toLongLong(), rs.EsNulo(QStringLiteral("EGRESO")));
        return r;
    }
    // Waits (bounded) until the run's entry row is there, which the start-up writes last.
    bool EsperarFilaAbierta(size_t filas) {
        for (int i = 0; i < 600; ++i) {
            const auto a = Accesos();
            if (a.size() >= filas && a.back().second) return true;
            if (proceso.state() == QProcess::NotRunning) return false;
            QThread::msleep(50);
        }
        return false;
    }

    BaseDePrueba base{{}, {kPermisos}};
    QTemporaryDir config;
    QString programa;
    QProcess proceso;
};

}  // namespace

TEST_F(RelvantaProceso, UnaSenalCierraComoLaCajaDeCierreYDosCorridasCierranSuFila) {
    for (int corrida = 1; corrida <= 2; ++corrida) {
        SCOPED_TRACE(corrida);
        Iniciar(QStringLiteral("demo"));
        ASSERT_TRUE(EsperarFilaAbierta(static_cast<size_t>(corrida))) << proceso.readAll().toStdString();
        ::kill(static_cast<pid_t>(proceso.processId()), corrida == 1 ? SIGTERM : SIGINT);
        ASSERT_TRUE(proceso.waitForFinished(30000)) << proceso.readAll().toStdString();
        EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(proceso.exitCode(), 0) << proceso.readAll().toStdString();
    }
    const auto a = Accesos();
    ASSERT_EQ(a.size(), 2u);
    EXPECT_FALSE(a[0].second);
    EXPECT_FALSE(a[1].second);
}

namespace {

// Whether the process holds a socket: its first one comes with the application object, long after main()
// began and well before the start-up reads the command line.
bool TieneSocket(qint64 pid) {
    const QByteArray carpeta = QStringLiteral("/proc/%1/fd").arg(pid).toLocal8Bit();
    DIR* d = ::opendir(carpeta.constData());
    if (!d) return false;
    bool hay = false;
    while (dirent* e = ::readdir(d)) {
        char destino[64] = {};
        const QByteArray ruta = carpeta + '/' + e->d_name;
        if (::readlink(ruta.constData(), destino, sizeof destino - 1) > 0 && std::strncmp(destino, "socket:", 7) == 0) {
            hay = true;
            break;
        }
    }
    ::closedir(d);
    return hay;
}

// Neither ended nor a zombie waiting to be reaped.
bool SigueVivo(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray stat = f.readAll();
    const qsizetype fin = stat.lastIndexOf(')');
    return fin >= 0 && fin + 2 < stat.size() && stat.at(fin + 2) != 'Z' && stat.at(fin + 2) != 'X';
}

QByteArray LineaDelProceso(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

// The process list read from the first moment of the process: the password is gone before the program does
// anything (it has no socket yet), and what replaces it does not tell how long it was.
TEST_F(RelvantaProceso, LaClaveNoQuedaALaVistaEnLaListaDeProcesos) {
    QList<QByteArray> lineas;
    for (const QString& clave : {QStringLiteral("Cl4ve-Secreta"), QStringLiteral("otra-clave-mucho-mas-larga-que-la-primera")}) {
        SCOPED_TRACE(clave.toStdString());
        QProcess p;
        EntornoDelPrograma(p, config.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(programa, {QStringLiteral("@Server=local;@DbName=") + base.Ruta() + QStringLiteral(";@Usuario=demo;@Password=") +
                           clave + QStringLiteral(";@UsuarioLogeado=demo;@Caja=1;")});
        ASSERT_TRUE(p.waitForStarted(10000));
        const qint64 pid = p.processId();
        QElapsedTimer t;
        t.start();
        qint64 vistaHasta = -1;
        int lecturas = 0;
        bool conSocket = false;
        // Until the start-up has read the command line and written its entry row, and a while more.
        while (t.elapsed() < 20000) {
            // The descriptors first: a socket seen before the line means the line was read after it.
            conSocket = conSocket || TieneSocket(pid);
            const QByteArray linea = LineaDelProceso(pid);
            // Empty also for a moment inside exec (the parent hears of the exec before the kernel has placed the
            // arguments), so only a process that is gone ends the watch.
            if (linea.isEmpty()) {
                if (!SigueVivo(pid)) break;
                continue;
            }
            ++lecturas;
            if (linea.contains(clave.toUtf8())) {
                vistaHasta = t.elapsed();
                ASSERT_FALSE(conSocket) << "the password is still in the process list after " << vistaHasta << " ms, with the "
                                        << "program running: " << linea.toStdString();
            }
            if (conSocket && t.elapsed() > 300 && EsperarFilaAbierta(static_cast<size_t>(lineas.size() + 1))) break;
        }
        std::printf("password visible for %lld ms of the first %d reads\n", static_cast<long long>(vistaHasta), lecturas);
        ASSERT_TRUE(conSocket) << p.readAll().toStdString();
        QByteArray linea = LineaDelProceso(pid);
        EXPECT_TRUE(linea.contains("@DbName=")) << linea.toStdString();
        EXPECT_TRUE(linea.contains(";@Password=*;@UsuarioLogeado=demo;@Caja=1;")) << linea.toStdString();
        while (linea.endsWith('\0')) linea.chop(1);
        lineas << linea;
        ::kill(static_cast<pid_t>(pid), SIGTERM);
        EXPECT_TRUE(p.waitForFinished(30000));
    }
    // Both passwords leave the same line behind.
    EXPECT_EQ(lineas.value(0), lineas.value(1));
}

TEST_F(RelvantaProceso, UnUsuarioSinPermisoTerminaConErrorYSinFila) {
    Iniciar(QStringLiteral("intruso"));
    ASSERT_TRUE(proceso.waitForFinished(30000));
    EXPECT_NE(proceso.exitCode(), 0);
    EXPECT_TRUE(Accesos().empty());
}

TEST_F(RelvantaProceso, UnaBaseQueNoExisteTerminaConErrorSinCrearla) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("no_existe.db"));
    Iniciar(QStringLiteral("demo"), ruta);
    ASSERT_TRUE(proceso.waitForFinished(30000));
    EXPECT_EQ(proceso.exitCode(), 1);
    EXPECT_FALSE(QFileInfo::exists(ruta));
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}
