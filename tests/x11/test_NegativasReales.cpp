// The survey's refusals that keep the database sound, on the shipped program on a real X server, driven
// only by keys and clicks sent through the server; what was stored is read back from the database.
#include "ProgramaEnPantalla.h"

namespace {

using NegativasReales = ProgramaEnPantalla;

// A load date that is no real date stops the load button before a number is reserved and puts the focus
// back on the date; a code that is no article, left in a cell when the window is closed, is refused and
// dropped and the program ends with nothing of it stored and its number released.
TEST_F(NegativasReales, FechaImposibleYCodigoInexistenteAlCerrar) {
    proceso_robot::Sqlite db(base);
    const int numero = ProximoNumero();
    const QString nro8 = Numero8(numero);
    const int reservadasAntes = Reservas();
    const QString kInexistente = QStringLiteral("9999");
    ASSERT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '%1'").arg(kInexistente)).toInt(), 0);

    EncabezadoNuevo(QStringLiteral("31/02/20"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al operador..."))) << x.VentanaActiva().toStdString();
    EXPECT_EQ(Reservas(nro8), 0);
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    EXPECT_EQ(Reservas(nro8), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(numero)).toInt(), 0);

    // The date box has the focus, its text selected: a real date typed over it, Enter through the rest
    // of the header as it was (seven boxes) and on the load button, and the load goes on.
    x.Escribir(QStringLiteral("01/12/26"));
    x.Teclas(QStringList(8, QStringLiteral("Return")));
    ASSERT_TRUE(PantallaX::Esperar([&] { return Reservas(nro8) == 1; })) << x.VentanaActiva().toStdString();
    ASSERT_TRUE(x.EsperarReposo());
    for (const char* t : {"1001", "2500", "2600", "2700"}) {
        x.Escribir(QString::fromLatin1(t));
        x.Tecla(QStringLiteral("Return"));
    }
    const QString fila = QStringLiteral(" FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND trim(IdArticulo) = '%2'").arg(numero);
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta3") + fila.arg(QLatin1String("1001")), 2700));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT Fechacarga") + fila.arg(QLatin1String("1001"))).toString(), QStringLiteral("2026-12-01"));

    // The next row's code cell: a code that is no article typed, then the close box. Every box is answered
    // with Enter (keep the text: refused, dropped) until the program has ended by itself.
    ASSERT_TRUE(x.EsperarReposo());
    x.Escribir(kInexistente);
    ASSERT_TRUE(x.EsperarReposo());
    ASSERT_TRUE(CajaDeCierre());
    int cajas = 0;
    const bool termino = PantallaX::Esperar([&] {
        if (x.ProgramaTerminado(0))
            return true;
        const QString v = x.VentanaActiva();
        if (!v.isEmpty() && v != kPrincipal && x.EsperarReposo(2000)) {
            ++cajas;
            x.Tecla(QStringLiteral("Return"));
        }
        return false;
    }, 30000);
    ASSERT_TRUE(termino && x.ProgramaTerminado(5000)) << x.SalidaPrograma().toStdString();
    EXPECT_GE(cajas, 2);   // the question, then the refusal
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE trim(IdArticulo) = '%1'").arg(kInexistente)).toInt(), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(numero)).toInt(), 1);
    EXPECT_EQ(Reservas(), reservadasAntes);
}

}  // namespace
