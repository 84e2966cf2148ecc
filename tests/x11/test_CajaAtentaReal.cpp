// A box on the shipped program answered only by a key a person pressed in reply, under each workstation locale:
// a key held down (its repeats) answers nothing and is named; a letter that answers it (N for No) acts at once,
// so what is typed right after it reaches the window behind; a box opening right after another names what was
// typed past the first; a burst's Alt+S, Escape and Enter answer nothing and are named as pressed; a click on the
// window behind leaves the keyboard with the box (and with a dialog), and the focus behind where it was; the box grows with what it names, which stays
// on screen and in the log once it is answered.
#include "RelvantaDosEnPantalla.h"


namespace {

using namespace grilla_en_pantalla;

class CajaAtentaReal : public RelvantaDosEnPantalla {
protected:
    static inline const QString kAtencion = QStringLiteral("Atención!");
    // A place on the grid, under its first rows, left of where a box shows over the window.
    static inline const QPoint kDetras{kPrimeraFila.x(), kPrimeraFila.y() + 60};

    // The main window's client area on the screen (it must be the active window).
    QRect Principal() {
        int cx = 0, cy = 0, ca = 0, ch = 0;
        EXPECT_TRUE(x.AreaVentanaActiva(cx, cy, ca, ch));
        return {cx, cy, ca, ch};
    }
    // The pixels of the message panel of the main window's status bar (at the left of its foot), `ventana` its client
    // area on the screen.
    QByteArray PanelDeMensajes(const QRect& ventana) {
        return x.Captura(QRect(ventana.left() + 4, ventana.bottom() - 16, 400, 12));
    }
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
        // The box shows, and no more: while the key is held its repeats keep the program busy.
        ASSERT_TRUE(PantallaX::Esperar([&] { return x.VentanaActiva() == kAviso; })) << x.VentanaActiva().toStdString();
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

// Delete's question, then a click on the grid behind it, as clerks do: the keyboard stays with the question, as with
// a modal box. A key a person presses once the click is over answers it (n, Escape and Enter: No, the row stays) and
// is named nowhere; a burst typed at a scanner's pace right after the click ("55⏎") answers nothing, is named in the
// question, reaches no cell, and Enter pressed later answers it. A click on another control behind the question,
// the load filter or a refusal moves no focus there. The load filter F6 opens keeps the keyboard alike: a family
// code typed after a click behind it reaches its field.
TEST_P(CajaAtentaReal, UnClicDetrasNoLeQuitaElTeclado) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const int filas = Filas();
    const QString r1 = Precio(QStringLiteral("Relvanta1"));
    const QPoint detras = Principal().topLeft() + kDetras, buscar = Principal().topLeft() + kBuscar;
    const struct {
        QStringList teclas;
        int pausa;
        QString nombradas;
    } casos[] = {{{QStringLiteral("n")}, PantallaX::kPausaPersona, {}},
                 {{QStringLiteral("Escape")}, PantallaX::kPausaPersona, {}},
                 {{QStringLiteral("Return")}, PantallaX::kPausaPersona, {}},
                 {TeclasDe(QStringLiteral("55")), 0, QStringLiteral("55[Enter]")}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.teclas.join(u' ').toStdString());
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        x.Tecla(QStringLiteral("Delete"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kAtencion)) << x.VentanaActiva().toStdString();
        ASSERT_TRUE(x.Clic(detras.x(), detras.y()));
        ASSERT_TRUE(x.EsperarReposo());
        x.SalidaPrograma();   // what it logged before
        ASSERT_TRUE(x.Teclas(c.teclas, c.pausa));
        if (!c.nombradas.isEmpty()) {
            ASSERT_TRUE(x.EsperarReposo());
            ASSERT_EQ(x.VentanaActiva(), kAtencion);
            const QString texto = x.TextoDeCaja();
            EXPECT_TRUE(texto.contains(QStringLiteral("\u00ab") + c.nombradas + QStringLiteral("\u00bb"))) << texto.toStdString();
            x.Tecla(QStringLiteral("Return"));
        }
        ASSERT_TRUE(x.EsperarSinVentana(kAtencion));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal)) << x.VentanaActiva().toStdString();
        ASSERT_TRUE(EsperarQuieto());
        EXPECT_EQ(Filas(), filas);
        EXPECT_EQ(Precio(QStringLiteral("Relvanta1")), r1);
        if (c.nombradas.isEmpty()) {
            const QString salida = x.SalidaPrograma();
            EXPECT_FALSE(salida.contains(QStringLiteral("no se tomó"))) << salida.toStdString();
        }
    }
    // A click behind on another control moves the focus of the window behind no more than its keyboard: once the box
    // or the dialog is answered, a price typed at a typist's pace reaches the cell it was typed for, not the find box
    // clicked behind; and the grid clicked behind a refusal does not close the refused cell's editor, which would
    // store its price and be refused again.
    const QString filtros = QStringLiteral("Filtros de Carga");
    const struct {
        QStringList abre;
        QString caja;
        QPoint clic;
        QString contesta;
    } otros[] = {{{QStringLiteral("Delete")}, kAtencion, buscar, QStringLiteral("n")},
                 {{QStringLiteral("F6")}, filtros, buscar, QStringLiteral("Escape")},
                 {TeclasDe(QStringLiteral("1.234")), kAviso, detras, QStringLiteral("Return")},
                 {TeclasDe(QStringLiteral("1.234")), kAviso, detras, QStringLiteral("Escape")}};
    for (int i = 0; i < static_cast<int>(std::size(otros)); ++i) {
        const auto& c = otros[i];
        SCOPED_TRACE(c.caja.toStdString() + ", answered " + c.contesta.toStdString());
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        ASSERT_TRUE(x.Teclas(c.abre));
        ASSERT_TRUE(x.EsperarVentanaActiva(c.caja)) << x.VentanaActiva().toStdString();
        ASSERT_TRUE(x.Clic(c.clic.x(), c.clic.y()));
        ASSERT_TRUE(x.EsperarReposo());
        x.Tecla(c.contesta);
        ASSERT_TRUE(x.EsperarSinVentana(c.caja));
        ASSERT_TRUE(EsperarQuieto());
        ASSERT_EQ(x.VentanaActiva().toStdString(), kPrincipal.toStdString()) << x.TextoDeCaja().toStdString();
        if (c.caja == kAviso) {
            x.Tecla(QStringLiteral("Escape"));   // the refused cell's editor
            ASSERT_TRUE(EsperarQuieto());
        }
        const QString precio = QStringLiteral("3%1,5").arg(i);
        ASSERT_TRUE(x.Teclas(TeclasDe(precio)));
        ASSERT_TRUE(EsperarQuieto());
        ASSERT_EQ(x.VentanaActiva().toStdString(), kPrincipal.toStdString()) << x.TextoDeCaja().toStdString();
        ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + kPrimera, QString(precio).replace(u',', u'.')));
    }
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 1));
    x.Tecla(QStringLiteral("F6"));
    ASSERT_TRUE(x.EsperarVentanaActiva(filtros)) << x.VentanaActiva().toStdString();
    ASSERT_TRUE(x.Clic(detras.x(), detras.y()));
    ASSERT_TRUE(x.EsperarReposo());
    ASSERT_TRUE(x.Teclas(TeclasDe(QStringLiteral("9876"), false)));
    ASSERT_TRUE(x.AlPortapapeles(QStringLiteral("-")));
    x.Teclas({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    ASSERT_TRUE(x.EsperarReposo());
    EXPECT_EQ(x.Portapapeles().toStdString(), "9876");
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(x.EsperarSinVentana(filtros));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal)) << x.VentanaActiva().toStdString();
    ASSERT_TRUE(EsperarQuieto());
    EXPECT_EQ(Filas(), filas);
}

// A refused price ("1.234⏎"), and at the box, once it takes answers, prices typed on: two bursts of prices and Enter
// at a scanner's pace, and digits at a typist's between them (with no Enter, which a person's pace would make an
// answer): each is named, and the box grows with each to show the whole of what it names (one long line of keys is
// wrapped between two of them). Answered later, what it named stays: in the log, and on the main window's
// status bar, since it was typed for a cell. Nothing is stored.
TEST_P(CajaAtentaReal, LaCajaCreceConLoQueNombraYLoDejaEnPantalla) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const QString r1 = Precio(QStringLiteral("Relvanta1"));
    const QRect principal = Principal();
    const QByteArray panelAntes = PanelDeMensajes(principal);
    ASSERT_FALSE(panelAntes.isEmpty());
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    ASSERT_TRUE(x.Teclas(TeclasDe(QStringLiteral("1.234")), 0));
    ASSERT_TRUE(x.EsperarVentanaActiva(kAviso)) << x.VentanaActiva().toStdString();
    x.SalidaPrograma();   // what it logged before
    int cx = 0, cy = 0, ancho = 0, alto = 0;
    ASSERT_TRUE(x.AreaVentanaActiva(cx, cy, ancho, alto));
    QString nombradas;
    for (const int pausa : {0, PantallaX::kPausaPersona, 0}) {
        SCOPED_TRACE(std::to_string(pausa) + " ms a key");
        QStringList teclas;
        for (int i = 0; i < 15; ++i) {
            const QString precio = QStringLiteral("4%1,5").arg(i % 10);
            teclas << TeclasDe(precio, pausa == 0);
            nombradas += precio + (pausa == 0 ? QStringLiteral("[Enter]") : QString());
        }
        ASSERT_TRUE(x.Teclas(teclas, pausa));
        ASSERT_TRUE(x.EsperarReposo());
        ASSERT_EQ(x.VentanaActiva(), kAviso);
        const int antes = alto;
        ASSERT_TRUE(x.AreaVentanaActiva(cx, cy, ancho, alto));
        EXPECT_GT(alto, antes) << "the box did not grow with what it names";
    }
    const QString texto = x.TextoDeCaja();
    EXPECT_TRUE(texto.contains(QStringLiteral("\u00ab") + nombradas + QStringLiteral("\u00bb"))) << texto.toStdString();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal)) << x.VentanaActiva().toStdString();
    const QString salida = x.SalidaPrograma();
    EXPECT_TRUE(salida.contains(QStringLiteral("no se tomó lo escrito mientras se mostraba el aviso: ") + nombradas))
        << salida.toStdString();
    EXPECT_TRUE(PanelDeMensajes(principal) != panelAntes) << "nothing on the status bar";
    x.Tecla(QStringLiteral("Escape"));   // the refused cell's editor
    ASSERT_TRUE(EsperarQuieto());
    EXPECT_EQ(Precio(QStringLiteral("Relvanta1")), r1);
}

INSTANTIATE_TEST_SUITE_P(Locales, CajaAtentaReal, ::testing::ValuesIn(kLocalesEstacion), NombreLocale);

}  // namespace
