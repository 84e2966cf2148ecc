// The executable started with hostile command lines: a line that names a granted user starts, and a
// termination signal closes it cleanly; any other ends by itself with its message and a failure code. Never
// a crash, and the database stays whole (no table lost, integrity ok, no file created for a path given).
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/Omitir.h"

namespace {

const QString kPermisos = QStringLiteral(
    "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('0310', 'relvanta', 'Carga de Relvanta');"
    "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('demo', '0310');");

class TextosHostilesProceso : public ::testing::Test {
protected:
    void SetUp() override {
        programa = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta"));
        if (programa.isEmpty())
            RV_OMITIR_SIN("the relvanta executable is not built");
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(config.isValid());
    }

    // Runs the program with `argumentos`; when it reaches its window (the run's entry row is written) it is
    // sent a termination signal. The exit code, or -1 when it did not end normally.
    int Correr(const QStringList& argumentos, bool* llegoALaVentana, QString* salida) {
        QProcess proceso;
        EntornoDelPrograma(proceso, config.path());
        proceso.setProcessChannelMode(QProcess::MergedChannels);
        const size_t filasAntes = FilasAcceso();
        proceso.start(programa, argumentos);
        if (!proceso.waitForStarted(10000))
            return -1;
        *llegoALaVentana = false;
        for (int i = 0; i < 600 && proceso.state() != QProcess::NotRunning; ++i) {
            if (FilasAcceso() > filasAntes) {
                *llegoALaVentana = true;
                QThread::msleep(100);
                ::kill(static_cast<pid_t>(proceso.processId()), SIGTERM);
                break;
            }
            proceso.waitForFinished(50);
        }
        if (proceso.state() != QProcess::NotRunning && !proceso.waitForFinished(30000)) {
            proceso.kill();
            proceso.waitForFinished(10000);
            return -1;
        }
        *salida = QString::fromUtf8(proceso.readAll());
        return proceso.exitStatus() == QProcess::NormalExit ? proceso.exitCode() : -1;
    }

    size_t FilasAcceso() const {
        auto d = base.Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso"), rs);
        return rs.HayFila() ? rs.Valor(0).toULongLong() : 0;
    }

    void BaseIntacta() const {
        auto d = base.Abrir();
        ASSERT_TRUE(d);
        for (const char* tabla : {"V_MV_RELVANTA", "Control_Acceso", "TA_TAREAS", "TA_USUARIOS", "AUX_ERR"}) {
            Recordset rs;
            d->ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
                                {QString::fromLatin1(tabla)}, rs);
            EXPECT_EQ(rs.Valor(0).toInt(), 1) << tabla;
        }
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("PRAGMA integrity_check"), rs);
        EXPECT_EQ(rs.Valor(0).toString(), QStringLiteral("ok"));
        Recordset err;
        d->ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"), err);
        EXPECT_EQ(err.Valor(0).toInt(), 0);
    }

    QString Linea(const QString& usuario, const QString& resto = {}) const {
        return QStringLiteral("@Server=local;@DbName=") + base.Ruta() + QStringLiteral(";@Usuario=") + usuario +
               QStringLiteral(";@Password=;@UsuarioLogeado=") + usuario + QStringLiteral(";") + resto;
    }

    BaseDePrueba base{{}, {kPermisos}};
    QTemporaryDir config;
    QString programa;
};

}  // namespace

TEST_F(TextosHostilesProceso, ArrancaYCierraOTerminaConSuMensaje) {
    QTemporaryDir otra;
    // A ";" ends the value (the line's rule): the first path reaches the server engine cut, the second
    // names an SQLite file that does not exist.
    const QString rutaHostil = otra.filePath(QStringLiteral("x'; DROP TABLE V_MV_RELVANTA; --.db"));
    const QString rutaSqlite = otra.filePath(QString::fromUtf8("x' OR '1'='1 --[%_]\u05e9\U0001F600.db"));
    struct Caso {
        const char* nombre;
        QStringList argumentos;
        bool arranca;   // reaches its window (a granted user)
    };
    const Caso casos[] = {
        {"usuario con SQL", {Linea(QStringLiteral("'; DROP TABLE TA_TAREAS; --"))}, false},
        {"usuario demo con comentario y apostrofo", {Linea(QStringLiteral("demo' --"))}, false},
        {"usuario demo, caja y menu hostiles",
         {Linea(QStringLiteral("demo"),
                QStringLiteral("@Caja=1' OR 1=1 --;@Menu=%s%n{0};@ParametroAdicional=||||\t\x01;"))},
         true},
        {"argumentos sueltos alrededor", {QStringLiteral("|||"), Linea(QStringLiteral("demo")), QStringLiteral("%1 %s")}, true},
        {"usuario hebreo y emoji", {Linea(QString::fromUtf8("\u05e9\u05dc\u05d5\u05dd\U0001F600"))}, false},
        {"base con SQL en la ruta", {QStringLiteral("@Server=local;@DbName=") + rutaHostil + QStringLiteral(";@Usuario=demo;")},
         false},
        {"base SQLite inexistente con SQL en el nombre",
         {QStringLiteral("@Server=local;@DbName=") + rutaSqlite + QStringLiteral(";@Usuario=demo;")}, false},
        {"linea de 100000 caracteres", {QString(100000, QLatin1Char('x'))}, false},
        {"usuario de 10000 caracteres", {Linea(QString(10000, QLatin1Char('\'')))}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        bool llego = false;
        QString salida;
        const int codigo = Correr(c.argumentos, &llego, &salida);
        ASSERT_NE(codigo, -1) << "did not end normally\n" << salida.toStdString();
        EXPECT_EQ(llego, c.arranca) << salida.toStdString();
        if (c.arranca) {
            EXPECT_EQ(codigo, 0) << salida.toStdString();
        } else {
            EXPECT_NE(codigo, 0) << salida.toStdString();
            // It says why: the box nobody can see offscreen goes to the log.
            EXPECT_TRUE(salida.contains(QStringLiteral("NO TIENE ACCESO")) ||
                        salida.contains(QStringLiteral("Error de conexión")) ||
                        salida.contains(QStringLiteral("no existe")))
                << salida.toStdString();
        }
        BaseIntacta();
    }
    EXPECT_FALSE(QFileInfo::exists(rutaHostil));
    EXPECT_FALSE(QFileInfo::exists(rutaSqlite));
    EXPECT_TRUE(QDir(otra.path()).isEmpty());
}
