// A box on the shipped program answered only by a key a person pressed in reply, under each workstation locale:
// a key held down (its repeats) answers nothing and is named; a letter that answers it (N for No) acts at once,
// so what is typed right after it reaches the window behind; a box opening right after another names what was
// typed past the first; a burst's Alt+S, Escape and Enter answer nothing and are named as pressed.
#include "RelvantaDosEnPantalla.h"


namespace {

using namespace grilla_en_pantalla;

class CajaAtentaReal : public RelvantaDosEnPantalla {
protected:
    static inline const QString kAtencion = QStringLiteral("Atención!");
};

// Enter held down on a refused price: the box shows, and the key's repeats come on while it takes answers. None
// answers it (each would, and its Enter on the grid open the refusal again): the same box stays once the key is
// let go, says Enter was not taken, and a later Enter answers it. Nothing is stored.
TEST_P(CajaAtentaReal, UnaTeclaSostenidaNoContesta) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const QString r1 = Precio(QStringLiteral("Relvanta1"));
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        ASSERT_TRUE(x.Teclas(TeclasDe(QStringLiteral("1.234"), false), 0));
        bool pulsada = false;
        x.Xdo({QStringLiteral("keydown"), QStringLiteral("Return")}, &pulsada);
        ASSERT_TRUE(pulsada);
        ASSERT_TRUE(x.EsperarVentanaActiva(kAviso)) << x.VentanaActiva().toStdString();
        const QString caja = x.Xdo({QStringLiteral("getactivewindow")});
        // Held on while the box takes answers: the server repeats the key all the while.
        bool soltada = false;
        x.Xdo({QStringLiteral("sleep"), QStringLiteral("1.5"), QStringLiteral("keyup"), QStringLiteral("Return")}, &soltada);
        ASSERT_TRUE(soltada);
        ASSERT_TRUE(x.EsperarReposo());
        ASSERT_EQ(x.VentanaActiva(), kAviso);
        EXPECT_EQ(x.Xdo({QStringLiteral("getactivewindow")}).toStdString(), caja.toStdString()) << "another box";
        const QString texto = x.TextoDeCaja();
        EXPECT_TRUE(texto.contains(QStringLiteral("\u00ab[Enter][Enter]"))) << texto.toStdString();
        x.Tecla(QStringLiteral("Return"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
        x.Tecla(QStringLiteral("Escape"));
        ASSERT_TRUE(EsperarQuieto());
        EXPECT_EQ(Precio(QStringLiteral("Relvanta1")), r1);
    }
}

// Delete's question answered No by its letter N, the price of the row typed right after it at a typist's pace:
// the question goes at once, the row stays, and the price reaches its cell.
TEST_P(CajaAtentaReal, LaLetraQueContestaActuaEnElActo) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const int filas = Filas();
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        x.Tecla(QStringLiteral("Delete"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kAtencion)) << x.VentanaActiva().toStdString();
        const QString precio = QStringLiteral("3%1,5").arg(vez);
        ASSERT_TRUE(x.Teclas(QStringList{QStringLiteral("n")} + TeclasDe(precio), PantallaX::kPausaPersona));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal)) << x.VentanaActiva().toStdString();
        ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + kPrimera, QString(precio).replace(u',', u'.')));
        ASSERT_TRUE(EsperarQuieto());
    }
    EXPECT_EQ(Filas(), filas);
}

// Two boxes in a row: Completar's question answered Enter, and a price typed on at once, in the same burst, while
// the copy runs and "Proceso Finalizado!!!" opens. The keys were typed before the second box showed: it names them
// and stays, none answers it, and none reaches the grid once it is answered (the cell keeps its price). At 15 ms a
// key, and at full speed with the program held still meanwhile, as a loaded machine holds it: it reads the whole
// burst with the first box's answer.
TEST_P(CajaAtentaReal, LaSegundaCajaNombraLoTecleadoTrasLaPrimera) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const QString r1 = Precio(QStringLiteral("Relvanta1"));
    for (const bool detenido : {false, true}) {
        SCOPED_TRACE(detenido ? "program held still" : "15 ms a key");
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        x.Tecla(QStringLiteral("alt+m"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kAtencion)) << x.VentanaActiva().toStdString();
        ASSERT_TRUE(Teclear(QStringList{QStringLiteral("Return")} + TeclasDe(QStringLiteral("55")), detenido ? 0 : 15, detenido));
        ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Usuario"))) << x.VentanaActiva().toStdString();
        const QString texto = x.TextoDeCaja();
        EXPECT_TRUE(texto.contains(QStringLiteral("\u00ab55[Enter]\u00bb"))) << texto.toStdString();
        x.Tecla(QStringLiteral("Return"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
        // An Enter on the grid stores what its cell's editor holds, if a key of the burst opened it.
        x.Tecla(QStringLiteral("Return"));
        ASSERT_TRUE(EsperarQuieto());
        EXPECT_EQ(Precio(QStringLiteral("Relvanta1")), r1);
    }
}

// Delete and, in the same burst, Alt+S (Yes), Escape and Enter: none answers the question, which names them as
// pressed (Alt+S by its name, not as the letter s), and the row stays once it is answered No later. At full speed and at 15 ms a key.
TEST_P(CajaAtentaReal, NiAltNiEscapeDeUnaRafagaContestan) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const int filas = Filas();
    for (const int pausa : {0, 15}) {
        SCOPED_TRACE(std::to_string(pausa) + " ms a key");
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        ASSERT_TRUE(x.Teclas({QStringLiteral("Delete"), QStringLiteral("alt+s"), QStringLiteral("Escape"), QStringLiteral("Return")}, pausa));
        ASSERT_TRUE(x.EsperarVentanaActiva(kAtencion)) << x.VentanaActiva().toStdString();
        const QString texto = x.TextoDeCaja();
        EXPECT_TRUE(texto.contains(QStringLiteral("\u00ab[Alt+S][Esc][Enter]\u00bb"))) << texto.toStdString();
        x.Tecla(QStringLiteral("alt+n"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
        ASSERT_TRUE(EsperarQuieto());
        EXPECT_EQ(Filas(), filas);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, CajaAtentaReal, ::testing::ValuesIn(kLocalesEstacion), NombreLocale);

}  // namespace
