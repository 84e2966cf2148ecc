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

#include <csignal>

#include "components/AccesoDatos.h"
#include "components/Recordset.h"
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

TEST_F(RelvantaProceso, LaClaveNoQuedaALaVistaEnLaListaDeProcesos) {
    const QString clave = QStringLiteral("Cl4ve-Secreta");
    proceso.start(programa, {QStringLiteral("@Server=local;@DbName=") + base.Ruta() +
                             QStringLiteral(";@Usuario=demo;@Password=") + clave +
                             QStringLiteral(";@UsuarioLogeado=demo;@Caja=1;")});
    ASSERT_TRUE(proceso.waitForStarted(10000));
    ASSERT_TRUE(EsperarFilaAbierta(1)) << proceso.readAll().toStdString();
    QFile f(QStringLiteral("/proc/%1/cmdline").arg(proceso.processId()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray linea = f.readAll();
    EXPECT_TRUE(linea.contains("@DbName=")) << linea.toStdString();
    EXPECT_FALSE(linea.contains(clave.toUtf8())) << linea.toStdString();
    ::kill(static_cast<pid_t>(proceso.processId()), SIGTERM);
    EXPECT_TRUE(proceso.waitForFinished(30000));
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
