// The program itself on the demo database: it starts into the relvanta window without an error, and a
// termination signal ends it the way closing the window does, releasing this workstation's reservations
// and writing the exit time.
#include "support/RutaFuente.h"
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "core/Terminal.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "survey/frmRelvanta.h"
#include "support/CorridasPrueba.h"
#include "support/Omitir.h"

namespace {

QVariant Valor(const BaseDePrueba& base, const QString& sql) {
    auto d = base.Abrir();
    Recordset rs;
    d->ObtenerRecordset(sql, rs);
    return rs.HayFila() ? rs.Valor(0) : QVariant();
}

}  // namespace

TEST(RelvantaPrograma, ArrancaSobreLaDemoYUnaSenalLiberaLasReservasYEscribeLaSalida) {
    const QString programa = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta"));
    if (programa.isEmpty())
        RV_OMITIR_SIN("the relvanta executable is not built");
    BaseDePrueba base({(RutaFuente() + QStringLiteral("/db/demo.sql"))});
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    // A number left held by a killed run of this user and workstation, and one of another workstation.
    const QString muerta = TitularDeCorridaTerminada(*base.Abrir(), QStringLiteral("demo"), Terminal().NombreEquipo());
    ASSERT_TRUE(base.EjecutarSqlite(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) "
                                                   "VALUES ('FRRV', '0001', '00000008', 'X', '%1'), "
                                                   "('FRRV', '0001', '00000009', 'X', 'OTRA|ana');")
                                        .arg(muerta)));
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());

    QProcess proceso;
    EntornoDelPrograma(proceso, config.path());
    proceso.setProcessChannelMode(QProcess::MergedChannels);
    proceso.start(programa, {QStringLiteral("@Server=local;@DbName=") + base.Ruta() +
                             QStringLiteral(";@Usuario=demo;@Password=;@UsuarioLogeado=demo;@Caja=1;")});
    ASSERT_TRUE(proceso.waitForStarted(10000));

    // The entry row is the start-up's last write; the window loads right after it.
    bool abierta = false;
    for (int i = 0; i < 600 && !abierta && proceso.state() == QProcess::Running; ++i) {
        abierta = Valor(base, QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt() == 1;
        if (!abierta)
            QThread::msleep(50);
    }
    ASSERT_TRUE(abierta) << proceso.readAll().toStdString();
    // A signal during the window's load is kept until the window shows.
    ::kill(static_cast<pid_t>(proceso.processId()), SIGTERM);
    ASSERT_TRUE(proceso.waitForFinished(30000));
    const QString salida = QString::fromLocal8Bit(proceso.readAll());
    EXPECT_EQ(proceso.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(proceso.exitCode(), 0) << salida.toStdString();
    EXPECT_FALSE(salida.contains(QStringLiteral("Error "))) << salida.toStdString();

    EXPECT_TRUE(Valor(base, QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000008'")).isNull());
    EXPECT_EQ(Valor(base, QStringLiteral("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000009'")).toString(),
              QStringLiteral("OTRA|ana"));
    EXPECT_EQ(Valor(base, QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt(), 0);
    EXPECT_EQ(Valor(base, QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt(), 1);
}
