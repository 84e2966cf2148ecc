// A termination signal (a service manager's stop, Ctrl+C in the terminal that started it, that terminal
// closed) while the start waits on a person: the shipped program on a real X server ends, cleanly, whichever
// box or dialog is up. A start that cannot go on ends there with nothing written; one that can goes on to its
// window and closes it as its close box would: its access-log entry gets its exit time, no number stays held
// and the file's log goes back into it.
#include <csignal>

#include <QFileInfo>

#include "ProgramaEnPantalla.h"

namespace {

struct CasoInicio {
    const char* espera;   // what the start waits on
    int senal;
};
// In the order they run: each start after the first is made by the test.
const CasoInicio kCasos[] = {
    {"Error de conexión", SIGTERM},   // no server nor file named
    {"login", SIGINT},                // a file named, no login: the login dialog
    {"Aviso al Operador", SIGHUP},    // a step of the start-up failed (no users' table), the start goes on
};

class SenalAlIniciarReal : public EnLocale<ProgramaEnPantalla> {
protected:
    QStringList ArgumentosIniciales() const override { return Argumentos(kCasos[0]); }
    QString VentanaInicial() const override { return Ventana(kCasos[0]); }

    QStringList Argumentos(const CasoInicio& c) const {
        const QString que = QString::fromUtf8(c.espera);
        if (que == QLatin1String("login"))
            return {QStringLiteral("@DbName=%1;@Caja=1;").arg(base)};
        if (que == QLatin1String("Aviso al Operador"))
            return {proceso_robot::Conexion(base)};
        return {QStringLiteral("@Caja=1;")};
    }
    QString Ventana(const CasoInicio& c) const {
        const QString que = QString::fromUtf8(c.espera);
        return que == QLatin1String("login") ? QStringLiteral("Conexión a %1").arg(base) : que;
    }
    int Filas(const QString& condicion = QStringLiteral("1 = 1")) {
        return proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE ") + condicion).toInt();
    }
};

TEST_P(SenalAlIniciarReal, UnaSenalTerminaElArranqueQueEspera) {
    bool primero = true;
    for (const CasoInicio& c : kCasos) {
        SCOPED_TRACE(std::string(c.espera) + ", signal " + std::to_string(c.senal));
        const bool sigue = QString::fromUtf8(c.espera) == QLatin1String("Aviso al Operador");
        if (sigue) {
            ASSERT_TRUE(proceso_robot::Sqlite(base).Ejecutar(QStringLiteral("DROP TABLE ta_usuarios")));
        }
        const int filasAntes = Filas();
        if (!primero) {
            ASSERT_TRUE(x.IniciarPrograma(programa, Argumentos(c)));
            ASSERT_TRUE(x.EsperarVentanaActiva(Ventana(c), 30000)) << x.VentanaActiva().toStdString() << " "
                                                                   << x.SalidaPrograma().toStdString();
        }
        primero = false;
        ::kill(static_cast<pid_t>(x.Programa().processId()), c.senal);
        ASSERT_TRUE(x.ProgramaTerminado(60000)) << "still running at " << x.VentanaActiva().toStdString();
        const QString salida = x.SalidaPrograma();
        EXPECT_EQ(x.Programa().exitStatus(), QProcess::NormalExit) << salida.toStdString();
        // A start that goes on ends as a close does; one that cannot, as its refusal does.
        EXPECT_EQ(x.Programa().exitCode(), sigue ? 0 : 1) << salida.toStdString();
        EXPECT_EQ(Filas(), filasAntes + (sigue ? 1 : 0));
        EXPECT_EQ(Filas(QStringLiteral("EGRESO IS NULL")), 0);
        EXPECT_EQ(Reservas(), 0);
        EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("-wal")));
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, SenalAlIniciarReal, ::testing::ValuesIn(kLocalesEstacion), NombreLocale);

}  // namespace
