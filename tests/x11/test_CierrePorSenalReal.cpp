// A termination signal (a service manager's stop, a shutdown) while a competitor price waits in the grid's
// editor, typed without Enter: the shipped program on a real X server stores a valid one as leaving the cell
// would, drops one it would refuse without waiting for anybody (saying in its log what it dropped), and ends.
// A fatal signal instead ends it at once, the signal and a backtrace written to its log first.
#include <csignal>

#include "ProgramaEnPantalla.h"

namespace {

using CierrePorSenalReal = ProgramaEnPantalla;

TEST_F(CierrePorSenalReal, UnPrecioEnElEditorSeGuardaSiEsValido) {
    const struct {
        const char* tecleado;
        QVariant guardado;   // Relvanta2 of the row afterwards
    } casos[] = {
        {"77", 77},
        {"999999999999", 0},   // above the largest amount: refused, dropped
    };
    bool primero = true;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tecleado);
        if (!primero) {
            ASSERT_TRUE(x.IniciarPrograma(programa, {proceso_robot::Conexion(base)}));
            ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal, 30000)) << x.SalidaPrograma().toStdString();
        }
        primero = false;
        const int numero = ProximoNumero();
        EncabezadoNuevo();
        ASSERT_TRUE(PantallaX::Esperar([&] { return Reservas(Numero8(numero)) == 1; })) << x.VentanaActiva().toStdString();
        ASSERT_TRUE(x.EsperarReposo());
        // Typed ahead as a scanner sends: the code, the first price, then the second one left in the editor.
        x.Escribir(QStringLiteral("1001"));
        x.Tecla(QStringLiteral("Return"));
        x.Escribir(QStringLiteral("2500"));
        x.Tecla(QStringLiteral("Return"));
        x.Escribir(QString::fromLatin1(c.tecleado));
        const QString fila = QStringLiteral(" FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND trim(IdArticulo) = '1001'").arg(numero);
        ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + fila, 2500));
        ASSERT_TRUE(x.EsperarReposo());
        proceso_robot::Sqlite db(base);
        ASSERT_EQ(db.Valor(QStringLiteral("SELECT Relvanta2") + fila).toDouble(), 0.0);   // still in the editor

        ::kill(static_cast<pid_t>(x.Programa().processId()), SIGTERM);
        ASSERT_TRUE(x.ProgramaTerminado(30000)) << x.SalidaPrograma().toStdString();
        const QString salida = x.SalidaPrograma();
        EXPECT_EQ(x.Programa().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(x.Programa().exitCode(), 0) << salida.toStdString();
        EXPECT_EQ(db.Valor(QStringLiteral("SELECT Relvanta2") + fila).toDouble(), c.guardado.toDouble());
        // A dropped price is in the program's log, with the column it was typed in.
        const QString perdido = QStringLiteral("no se guardó \"%1\" en la columna \"Disco\"").arg(QLatin1String(c.tecleado));
        EXPECT_EQ(salida.contains(perdido), c.guardado.toDouble() == 0) << salida.toStdString();
        EXPECT_EQ(db.Valor(QStringLiteral("SELECT Relvanta1") + fila).toDouble(), 2500.0);
        // Its number released, its access row closed.
        EXPECT_EQ(Reservas(Numero8(numero)), 0);
        EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt(), 0);
    }
}

// A termination signal while a message box waits over the window (an article code that does not exist): the
// box is closed as Escape would, and the window closes as its close box does: the number is released and the
// access-log entry gets its exit time.
TEST_F(CierrePorSenalReal, UnaSenalConUnAvisoEnPantallaCierraIgual) {
    const int numero = ProximoNumero();
    EncabezadoNuevo();
    ASSERT_TRUE(PantallaX::Esperar([&] { return Reservas(Numero8(numero)) == 1; })) << x.VentanaActiva().toStdString();
    ASSERT_TRUE(x.EsperarReposo());
    x.Escribir(QStringLiteral("NOEXISTE"), 0);
    x.Tecla(QStringLiteral("Return"));
    QString aviso;
    ASSERT_TRUE(PantallaX::Esperar([&] {
        aviso = x.VentanaActiva();
        return !aviso.isEmpty() && aviso != kPrincipal;
    })) << "no box came";
    ASSERT_TRUE(x.EsperarReposo());

    ::kill(static_cast<pid_t>(x.Programa().processId()), SIGTERM);
    ASSERT_TRUE(x.ProgramaTerminado(30000)) << "still running at " << aviso.toStdString();
    const QString salida = x.SalidaPrograma();
    EXPECT_EQ(x.Programa().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(x.Programa().exitCode(), 0) << salida.toStdString();
    proceso_robot::Sqlite db(base);
    EXPECT_EQ(Reservas(Numero8(numero)), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt(), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE trim(IdArticulo) = 'NOEXISTE'")).toInt(), 0);
}

// The program ended by a fatal signal (a fault while a price is typed, here sent by another process): its log
// says which and where, and the number it held is freed by the next start, as for any run that died.
TEST_F(CierrePorSenalReal, UnaSenalFatalDejaSuTrazaYElNumeroVuelve) {
    const int numero = ProximoNumero();
    EncabezadoNuevo();
    ASSERT_TRUE(PantallaX::Esperar([&] { return Reservas(Numero8(numero)) == 1; })) << x.VentanaActiva().toStdString();
    ASSERT_TRUE(x.EsperarReposo());
    x.Escribir(QStringLiteral("1001"));
    ASSERT_TRUE(x.EsperarReposo());

    ::kill(static_cast<pid_t>(x.Programa().processId()), SIGSEGV);
    ASSERT_TRUE(x.ProgramaTerminado(30000)) << x.SalidaPrograma().toStdString();
    const QString salida = x.SalidaPrograma();
    EXPECT_EQ(x.Programa().exitStatus(), QProcess::CrashExit);
    EXPECT_TRUE(salida.contains(QStringLiteral("terminó por la señal 11 SIGSEGV"))) << salida.toStdString();
    const qsizetype traza = salida.indexOf(QStringLiteral("Traza:"));
    ASSERT_GE(traza, 0) << salida.toStdString();
    EXPECT_TRUE(salida.indexOf(QStringLiteral("[0x"), traza) > traza) << salida.toStdString();
    EXPECT_TRUE(salida.indexOf(QStringLiteral("(fin de la traza)"), traza) > traza) << salida.toStdString();
    EXPECT_EQ(Reservas(Numero8(numero)), 1);   // the dead run's, until a start finds it gone

    ASSERT_TRUE(x.IniciarPrograma(programa, {proceso_robot::Conexion(base)}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal, 30000)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Reservas(Numero8(numero)), 0);
}

}  // namespace
