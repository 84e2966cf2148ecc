// DoEvents with input blocked, keystrokes sent to the active window, twips.
#include "PruebaVentanas.h"
#include "platform/Controles.h"
#include "platform/ControlesFormulario.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace vb;

// Marks an event as the window system's own, as Qt's test library does: the keys a person types.
class QSpontaneKeyEvent {
public:
    static void setSpontaneous(QEvent* e) { e->setSpontaneous(); }
};

namespace {

// A key typed by the user: pressed and released on `w` as the window system delivers them.
void TeclaDelUsuario(QWidget* w, QChar c) {
    for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent e(t, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(w, &e);
    }
}

// A click by the user at `donde` in `ventana`, as the window system delivers it: to its window, which hands it to
// the control under it.
void ClicDelUsuario(QWidget& ventana, QPoint donde) {
    for (const QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, QPointF(donde), QPointF(ventana.mapToGlobal(donde)), Qt::LeftButton,
                      t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(ventana.windowHandle(), &e);
    }
}

// Runs the event loop (its outermost level, as the program's own) until `listo` holds, at most `vueltas`
// turns of it (each runs every event due, then sleeps 5 ms): counted turns, not a time, so that a loaded
// machine only makes them slower. 200 turns let anything queued run many times over; the positive waits
// give up only after many more.
bool VueltasDelBucle(const std::function<bool()>& listo, int vueltas = 200) {
    for (int i = 0; i < vueltas && !listo(); ++i) {
        QEventLoop bucle;
        QTimer::singleShot(5, &bucle, &QEventLoop::quit);
        bucle.exec();
    }
    return listo();
}

class Bloqueo : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AplicacionDePrueba(); }
    void SetUp() override {
        ServicioMensajes::Guionizar();
        principal = std::make_unique<FormularioVB>(nullptr, "frmRelvanta");
        principal->resize(300, 200);
        borrar = new CommandButton(principal.get(), "cmdBorrar");
        borrar->Move(100, 100, 1200, 400);
        borrar->Click = [this] { ++clicksBorrar; };
        progreso = std::make_unique<FormularioVB>(nullptr, "frmProgreso");
        progreso->resize(200, 100);
        cancelar = new CommandButton(progreso.get(), "cmdCancel");
        cancelar->Move(100, 100, 1200, 400);
        cancelar->Click = [this] { cancelado = true; };
        prueba::Mostrar(*principal);
        progreso->show();
        DoEvents();
    }
    void TearDown() override { ServicioMensajes::DejarDeGuionizar(); }
    // A text box of the main window, with the focus.
    TextBox* CampoConFoco(const char* nombre) {
        auto* txt = new TextBox(principal.get(), nombre);
        txt->show();
        prueba::Mostrar(*principal);
        txt->setFocus();
        DoEvents();
        return txt;
    }

    std::unique_ptr<FormularioVB> principal, progreso;
    CommandButton* borrar = nullptr;
    CommandButton* cancelar = nullptr;
    int clicksBorrar = 0;
    bool cancelado = false;
};

TEST_F(Bloqueo, UnClicEnLaVentanaBloqueadaSeDescartaYElBotonDeCancelarSigueVivo) {
    int vueltas = 0;
    {
        BloqueoEntrada bloqueo({}, {cancelar});   // every window open now, but the cancel button
        for (int fila = 0; fila < 5 && !cancelado; ++fila) {
            ++vueltas;
            if (fila == 1)
                prueba::Clic(borrar);       // the user clicks the window under the loop
            if (fila == 3)
                prueba::Clic(cancelar);     // and then the progress window's cancel button
            DoEvents();
        }
    }
    EXPECT_EQ(clicksBorrar, 0);
    EXPECT_TRUE(cancelado);
    EXPECT_EQ(vueltas, 4);
    // After the loop the window takes input again.
    prueba::Clic(borrar);
    EXPECT_EQ(clicksBorrar, 1);
}

// A click on another field of the blocked window leaves the focus where it was: the field that had it gets the keys
// typed once the loop is over. Afterwards the same click moves it.
TEST_F(Bloqueo, UnClicEnLaVentanaBloqueadaNoMueveElFoco) {
    TextBox* a = CampoConFoco("txtA");
    a->setGeometry(10, 50, 100, 25);
    auto* b = new TextBox(principal.get(), "txtB");
    b->setGeometry(10, 120, 100, 25);
    b->show();
    DoEvents();
    ASSERT_EQ(principal->focusWidget(), a);
    const QPoint enB = b->geometry().center();
    {
        BloqueoEntrada bloqueo({principal.get()});
        ClicDelUsuario(*principal, enB);
        DoEvents();
        EXPECT_EQ(principal->focusWidget(), a);
    }
    ClicDelUsuario(*principal, enB);
    DoEvents();
    EXPECT_EQ(principal->focusWidget(), b);
}

TEST_F(Bloqueo, LasVentanasBloqueadasNoSeCierranPeroSusEventosCorren) {
    bool corrio = false;
    {
        BloqueoEntrada bloqueo({principal.get()});
        QTimer::singleShot(0, principal.get(), [&] { corrio = true; });
        EXPECT_FALSE(principal->close());
        DoEvents();
        EXPECT_TRUE(principal->isVisible());
        EXPECT_TRUE(corrio);
        // Only the windows named are blocked.
        prueba::Clic(cancelar);
        EXPECT_TRUE(cancelado);
        // Code may still press a button: only the user's hands are kept off.
        borrar->Value(true);
        EXPECT_EQ(clicksBorrar, 1);
    }
    EXPECT_TRUE(principal->close());
}

TEST_F(Bloqueo, LasTeclasDeUnaVentanaBloqueadaSeDescartan) {
    TextBox* txt = CampoConFoco("txtFields");
    int teclas = 0;
    txt->KeyDown = [&](int&, int) { ++teclas; };
    {
        BloqueoEntrada bloqueo({principal.get()});
        prueba::Escribir("12");
        EXPECT_EQ(teclas, 0);
        EXPECT_EQ(txt->Text(), "");
    }
    prueba::Escribir("12");
    EXPECT_EQ(teclas, 2);
    EXPECT_EQ(txt->Text(), "12");
}

// A guard that keeps the keys (a short load the user types ahead of): what the user typed meanwhile reaches
// the box after it, in its order, once the event loop comes round with the focus back in that window; never
// inside a handler that lets events run (DoEventsSinEntrada), and never into another window in front. A key typed
// while earlier ones wait (the last one's release included) goes behind them.
TEST_F(Bloqueo, LasTeclasConservadasLleganDespuesYEnSuOrden) {
    TextBox* txt = CampoConFoco("txtFields");
    {
        BloqueoEntrada bloqueo({principal.get()});
        bloqueo.ConservarTeclas();
        TeclaDelUsuario(txt, u'1');
        TeclaDelUsuario(txt, u'2');
        DoEvents();
        EXPECT_EQ(txt->Text(), "");
    }
    DoEventsSinEntrada();
    EXPECT_EQ(txt->Text(), "");
    TeclaDelUsuario(txt, u'3');
    EXPECT_EQ(txt->Text(), "");
    // The progress window in front: they wait for the focus to come back.
    prueba::Mostrar(*progreso);
    cancelar->setFocus();
    VueltasDelBucle([] { return false; });
    EXPECT_EQ(txt->Text(), "");
    prueba::Mostrar(*principal);
    txt->setFocus();
    EXPECT_TRUE(VueltasDelBucle([&] { return txt->Text() == "123"; }, 20000)) << txt->Text().toStdString();
    // Typed now, while the 3's release may still wait its turn: it goes behind, never ahead.
    TeclaDelUsuario(txt, u'4');
    EXPECT_TRUE(VueltasDelBucle([&] { return txt->Text() == "1234"; }, 20000)) << txt->Text().toStdString();

    // A guard that does not keep them drops the user's keys, as before.
    {
        BloqueoEntrada bloqueo({principal.get()});
        TeclaDelUsuario(txt, u'5');
    }
    VueltasDelBucle([] { return false; });
    EXPECT_EQ(txt->Text(), "1234");
}

// Keys given back to a window (a dialog closed before it could take them) and a run that then keeps the user's hands
// off that window, letting events run: the keys were typed before the run, so the run's guard drops none of them.
// They wait while it lasts, for a box that opens to name or for the window once the run is over, in their order.
TEST_F(Bloqueo, LasTeclasDevueltasEsperanAQueTermineLaCorrida) {
    TextBox* txt = CampoConFoco("txtFields");
    std::vector<std::unique_ptr<QKeyEvent>> devueltas;
    for (const QChar c : QStringLiteral("55"))
        for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease})
            devueltas.push_back(std::make_unique<QKeyEvent>(t, c.unicode(), Qt::NoModifier, QString(c)));
    DevolverTeclas(principal.get(), std::move(devueltas));
    {
        BloqueoEntrada bloqueo({principal.get()});
        for (int i = 0; i < 20; ++i)   // a long run lets the windows paint
            DoEvents();
        EXPECT_EQ(txt->Text(), "");
    }
    EXPECT_TRUE(VueltasDelBucle([&] { return txt->Text() == "55"; }, 20000)) << txt->Text().toStdString();
}

// The presses a run's guards drop are kept for a box that opens before the run ends, each once (an ignored key
// goes on to the widget's parents), though the guard that dropped them ended first; once no guard is left they are
// forgotten.
TEST_F(Bloqueo, LasTeclasDescartadasEsperanALaCajaHastaQueTermineLaCorrida) {
    TextBox* txt = CampoConFoco("txtFields");
    const auto tomar = [] {
        QString s;
        for (const auto& k : TomarTeclasDescartadas())
            s += k->text();
        return s;
    };
    {
        BloqueoEntrada corrida({principal.get()});
        {
            BloqueoEntrada recorrido;
            TeclaDelUsuario(txt, u'1');
            TeclaDelUsuario(txt, u'2');
        }
        EXPECT_EQ(tomar(), "12");
        EXPECT_EQ(tomar(), "");
        TeclaDelUsuario(txt, u'3');
    }
    EXPECT_EQ(tomar(), "");
    EXPECT_EQ(txt->Text(), "");
}

TEST_F(Bloqueo, EnviarTeclasLasEntregaDespuesDelManejadorComoTeclasDelUsuario) {
    TextBox* txt = CampoConFoco("txtEdit");
    std::vector<int> codigos;
    txt->KeyDown = [&](int& KeyCode, int) { codigos.push_back(KeyCode); };
    EnviarTeclas("{DOWN}ab{RIGHT}");
    EXPECT_TRUE(codigos.empty());   // queued, not sent at once
    DoEvents();
    EXPECT_EQ(codigos, (std::vector<int>{vbKeyDown, vbKeyA, vbKeyB, vbKeyRight}));
    EXPECT_EQ(txt->Text(), "ab");
}

// ---------------------------------------------------------------------------------------------------
// Twips

class Twips : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AplicacionDePrueba(); }
    void TearDown() override { FijarDpiLogico(0); }
};

TEST_F(Twips, PixelesSonTwipsPorDpiSobre1440) {
    struct Caso {
        double dpi;
        int twips;
        int pixeles;
    } casos[] = {
        {96, 1440, 96}, {96, 15, 1}, {96, 10110, 674}, {96, -60, -4}, {96, 7, 0}, {96, 8, 1},
        {120, 1440, 120}, {120, 255, 21}, {144, 5370, 537},
    };
    for (const Caso& c : casos) {
        FijarDpiLogico(c.dpi);
        EXPECT_EQ(TwipsAPixelesX(c.twips), c.pixeles) << c.dpi << " " << c.twips;
        EXPECT_EQ(TwipsAPixelesY(c.twips), c.pixeles);
    }
    FijarDpiLogico(96);
    EXPECT_EQ(PixelesATwipsX(674), 10110);
    EXPECT_DOUBLE_EQ(TwipsPorPixelX(), 15.0);
    FijarDpiLogico(120);
    EXPECT_EQ(PixelesATwipsY(21), 252);   // back and forth rounds to the pixel
}

TEST_F(Twips, LaGeometriaDeLosControlesVaEnTwips) {
    FijarDpiLogico(96);
    FormularioVB f;
    TextBox t(&f, "txtFields", 0);
    t.Move(1425, 225, 1500, 285);
    EXPECT_EQ(t.geometry(), QRect(95, 15, 100, 19));
    EXPECT_EQ(t.Left(), 1425);
    EXPECT_EQ(t.Width(), 1500);
    t.Left(-75);
    EXPECT_EQ(t.x(), -5);
    try {
        t.Width(-1);
        FAIL();
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, ErrNum::ValorPropiedadNoValido);   // the layout step that fails is skipped
    }
    EXPECT_EQ(AnchoTextoTw(QFont(), QString()), 0);
    EXPECT_GT(AnchoTextoTw(QFont(), "XXXXX"), AnchoTextoTw(QFont(), "XX"));
}

}  // namespace
