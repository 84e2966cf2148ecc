// Control wrappers and the window base: keys with by-reference arguments, KeyPreview, focus events and
// Validate, check box clicks from code, lists, control arrays, Default/Cancel buttons, unloading.
#include "PruebaVentanas.h"
#include "platform/Controles.h"
#include "platform/ControlesArreglo.h"
#include "platform/ControlesFormulario.h"
#include "platform/ControlesLista.h"
#include "platform/Twips.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace vb;

namespace {

// A window with three text boxes in a control array, a button and a check box.
class Ventana : public ::testing::Test {
protected:
    // Builds the test program's single application before any fixture makes a widget, since no
    // QWidget can exist without one.
    static void SetUpTestSuite() { AplicacionDePrueba(); }
    void SetUp() override {
        // From here the messages the code shows go to ServicioMensajes::Mostrados(), which the
        // tests read. A later call empties that list: the long-text tests call it again before
        // each case, and then expect an empty list after an edit that fits.
        ServicioMensajes::Guionizar();
        // The window owns every control made below with `new` on f.get(), so resetting it in
        // TearDown destroys them all through Qt's parent and child ownership.
        f = std::make_unique<FormularioVB>(nullptr, "frmPrueba");
        f->resize(400, 300);
        // The DataField values that the array tests look up with a different case and with blanks
        // around them.
        const char* campos[] = {"idRelvanta", "FECHACARGA", "Observaciones"};
        for (int i = 0; i < 3; ++i) {
            // The third box gets index 13, not 2. That leaves a gap, so txt.Count() is 3 while
            // UBound is 13, iteration gives 0, 1, 13, and txt(2) raises ElementoInexistente.
            auto* t = txt.Agregar(new TextBox(f.get()), i == 2 ? 13 : i);
            t->DataField(campos[i]);
            // The tops are 100, 500 and 900 with a height of 300, so the three boxes never
            // overlap.
            t->Move(100, 100 + 400 * i, 2000, 300);
            // Tab order follows array position. The button's 5 puts it after the boxes.
            // MoverFocoSigueElOrdenDeTabIndex renumbers these.
            t->TabIndex(i);
        }
        boton = new CommandButton(f.get(), "cmdFiltrar");
        boton->Move(100, 2000, 1500, 400);
        boton->TabIndex(5);
        // Every test that checks focus or key routing relies on the window already being shown and
        // active when it starts.
        prueba::Mostrar(*f);
    }
    // The window and its controls are destroyed while messages are still being scripted. Only then
    // does scripting end.
    void TearDown() override {
        f.reset();
        ServicioMensajes::DejarDeGuionizar();
    }
    // OtherFocusReason sets this apart from the mouse-driven focus move in the click test.
    // DoEvents lets the queued focus change and its GotFocus, Validate and LostFocus handlers run
    // before the test checks them.
    void Enfocar(QWidget* w) {
        w->setFocus(Qt::OtherFocusReason);
        DoEvents();
    }

    // Each test gets a fresh window, because SetUp builds one per test.
    std::unique_ptr<FormularioVB> f;
    // Every element reports this name through Name(), whatever its index.
    ArregloControles<TextBox> txt{"txtFields"};
    CommandButton* boton = nullptr;
    // Handlers append labels here so that a test can compare the order in which events were
    // raised.
    std::vector<std::string> eventos;
};

// ---------------------------------------------------------------------------------------------------
// Keys

TEST_F(Ventana, KeyPressEnCeroTragaElCaracterYOtroValorLoCambia) {
    // Trace of "4a-5b": '4' is kept. 'a' (97) becomes 65, 'A'. '-' is neither digit nor letter, so
    // it becomes 0 and is swallowed. '5' is kept and 'b' becomes 'B'. The box ends up with "4A5B".
    TextBox& t = txt(0);
    t.KeyPress = [](int& KeyAscii) {
        if (KeyAscii >= 'a' && KeyAscii <= 'z')
            KeyAscii -= 32;                       // upper case
        else if (KeyAscii < '0' || KeyAscii > '9')
            KeyAscii = 0;                         // digits and letters only
    };
    Enfocar(&t);
    prueba::Escribir("4a-5b");
    EXPECT_EQ(t.Text(), "4A5B");
}

// The Enter press is the same both times. Only the KeyPress handler's setting KeyAscii to 0 stops
// the Default button from receiving it.
TEST_F(Ventana, EnterTragadoEnKeyPressNoLlegaAlBotonPredeterminado) {
    TextBox& t = txt(0);
    int clicks = 0;
    boton->Default(true);
    boton->Click = [&] { ++clicks; };
    Enfocar(&t);
    prueba::Tecla(Qt::Key_Return, "\r");
    EXPECT_EQ(clicks, 1);   // Enter that nobody used presses the Default button
    t.KeyPress = [](int& KeyAscii) {
        if (KeyAscii == 13)
            KeyAscii = 0;
    };
    prueba::Tecla(Qt::Key_Return, "\r");
    EXPECT_EQ(clicks, 1);
}

// The caret sits between '2' and '3'. Delete is zeroed in KeyDown, so it removes nothing.
// Backspace is not zeroed, so it deletes the '2'.
TEST_F(Ventana, KeyDownEnCeroDetieneLaTeclaDelControl) {
    TextBox& t = txt(0);
    t.Text("12345");
    Enfocar(&t);
    t.SelStart(2);
    t.KeyDown = [](int& KeyCode, int) {
        if (KeyCode == vbKeyDelete)
            KeyCode = 0;
    };
    prueba::Tecla(Qt::Key_Delete);
    EXPECT_EQ(t.Text(), "12345");
    prueba::Tecla(Qt::Key_Backspace, "\b");
    EXPECT_EQ(t.Text(), "1345");
}

// Shift+A gives KeyCode 65 with Shift mask 1. The window sees each event before the box. F6 (117)
// is zeroed by the window, so the box never sees it, and having no character it raises no
// KeyPress.
TEST_F(Ventana, KeyPreviewVeLaTeclaAntesQueElControlYPuedeDetenerla) {
    TextBox& t = txt(0);
    f->KeyPreview(true);
    f->KeyDown = [&](int& KeyCode, int Shift) {
        eventos.push_back("Form_KeyDown " + std::to_string(KeyCode) + "/" + std::to_string(Shift));
        if (KeyCode == vbKeyF6)
            KeyCode = 0;
    };
    f->KeyPress = [&](int& KeyAscii) { eventos.push_back("Form_KeyPress " + std::to_string(KeyAscii)); };
    t.KeyDown = [&](int& KeyCode, int) { eventos.push_back("txt_KeyDown " + std::to_string(KeyCode)); };
    t.KeyPress = [&](int& KeyAscii) { eventos.push_back("txt_KeyPress " + std::to_string(KeyAscii)); };
    Enfocar(&t);
    prueba::Tecla(Qt::Key_A, "A", Qt::ShiftModifier);
    prueba::Tecla(Qt::Key_F6);
    EXPECT_EQ(eventos, (std::vector<std::string>{"Form_KeyDown 65/1", "txt_KeyDown 65", "Form_KeyPress 65",
                                                 "txt_KeyPress 65", "Form_KeyDown 117/0"}));
    EXPECT_EQ(t.Text(), "A");
}

// A window system may build each key event at the address of the one before: every press is a key of its
// own. A key that goes up to the parents after its handler ran a loop of other keys runs the handlers once.
TEST_F(Ventana, CadaPulsacionLevantaSusEventosUnaVezAunqueElEventoSeReuse) {
    // The same QKeyEvent object is sent three times and must count as three presses. F6 reaches
    // the window through KeyPreview, and the handler sends an inner Return to the button. When F6
    // then goes on up, the window's handler must not run for it again. The `++f6 > 1` guard only
    // keeps a second run from sending another inner key.
    TextBox& t = txt(0);
    f->KeyPreview(true);
    int f6 = 0, enter = 0;
    f->KeyDown = [&](int& KeyCode, int) {
        if (KeyCode != vbKeyF6 || ++f6 > 1)
            return;
        // Another key inside the handler, as a dialog opened by F6 gets its own keys.
        prueba::Tecla(Qt::Key_Return, "\r", Qt::NoModifier, boton);
    };
    t.KeyDown = [&](int& KeyCode, int) { enter += KeyCode == vbKeyReturn; };
    Enfocar(&t);
    QKeyEvent mismo(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    for (int i = 0; i < 3; ++i)
        QApplication::sendEvent(&t, &mismo);
    EXPECT_EQ(enter, 3);
    prueba::Tecla(Qt::Key_F6);   // the text box leaves F6 to the window after the inner key
    EXPECT_EQ(f6, 1);
}

// KeyPreview is off by default, so the window's KeyDown does not see a key aimed at one of its
// controls.
TEST_F(Ventana, SinKeyPreviewLaVentanaNoVeLasTeclasDeSusControles) {
    int vistas = 0;
    f->KeyDown = [&](int&, int) { ++vistas; };
    Enfocar(&txt(0));
    prueba::Tecla(Qt::Key_F6);
    EXPECT_EQ(vistas, 0);
}

// Each row gives a Qt key, its modifiers and the platform key code expected.
TEST(CodigosDeTecla, LasTeclasDeQtLleganConLosCodigosDeLaPlataforma) {
    struct Caso {
        int qt;
        Qt::KeyboardModifiers mods;
        int vb;
    } casos[] = {
        {Qt::Key_Return, {}, vbKeyReturn},        {Qt::Key_Enter, Qt::KeypadModifier, vbKeyReturn},
        {Qt::Key_Escape, {}, vbKeyEscape},        {Qt::Key_F2, {}, vbKeyF2},
        {Qt::Key_F12, {}, vbKeyF12},              {Qt::Key_Delete, {}, vbKeyDelete},
        {Qt::Key_Insert, {}, vbKeyInsert},        {Qt::Key_Up, {}, vbKeyUp},
        {Qt::Key_Down, {}, vbKeyDown},            {Qt::Key_PageDown, {}, vbKeyPageDown},
        {Qt::Key_7, {}, vbKey7},                  {Qt::Key_7, Qt::KeypadModifier, vbKeyNumpad7},
        {Qt::Key_Z, {}, vbKeyZ},                  {Qt::Key_Shift, {}, vbKeyShift},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(CodigoTeclaVB(c.qt, c.mods), c.vb) << c.qt;
        // The reverse lookup is skipped for keypad and Enter rows. Key_Return and Key_Enter both
        // give vbKeyReturn, and keypad 7 has its own code, so these mappings cannot all be turned
        // back.
        if (!(c.mods & Qt::KeypadModifier) && c.qt != Qt::Key_Enter) {
            EXPECT_EQ(TeclaQtDesdeVB(c.vb), c.qt);
        }
    }
    // Shift and Alt become their masks. The keypad flag adds nothing to the shift state.
    EXPECT_EQ(EstadoShiftVB(Qt::ShiftModifier | Qt::AltModifier), vbShiftMask | vbAltMask);
    EXPECT_EQ(EstadoShiftVB(Qt::ControlModifier | Qt::KeypadModifier), vbCtrlMask);
}

// ---------------------------------------------------------------------------------------------------
// Focus and Validate

TEST_F(Ventana, ElFocoLevantaValidateLostFocusYGotFocusEnEseOrden) {
    // Indices() yields 0, 1 and 13. `n` is captured by value so each handler keeps its own index
    // after the loop ends.
    for (int i : txt.Indices()) {
        TextBox& t = txt(i);
        const std::string n = std::to_string(i);
        t.GotFocus = [this, n] { eventos.push_back("Got" + n); };
        t.LostFocus = [this, n] { eventos.push_back("Lost" + n); };
        t.Validate = [this, n](bool&) { eventos.push_back("Validate" + n); };
    }
    // Focusing the button first and then clearing the list means only the moves into txt(0) and on
    // to txt(1) are recorded. Leaving a box raises Validate before LostFocus.
    Enfocar(boton);
    eventos.clear();
    Enfocar(&txt(0));
    Enfocar(&txt(1));
    EXPECT_EQ(eventos, (std::vector<std::string>{"Got0", "Validate0", "Lost0", "Got1"}));
    EXPECT_TRUE(txt(1).TieneFoco());
    EXPECT_FALSE(txt(0).TieneFoco());
}

// Validate cancels while a's text is blank. The first move to b is refused without LostA or GotB.
// Once "45" is typed, the move goes through and raises all four events.
TEST_F(Ventana, ValidateConCancelDejaElFocoEnElCampo) {
    TextBox& a = txt(0);
    TextBox& b = txt(1);
    a.Validate = [&](bool& Cancel) {
        eventos.push_back("Validate");
        Cancel = a.Text().trimmed().isEmpty();
    };
    a.LostFocus = [&] { eventos.push_back("LostA"); };
    b.GotFocus = [&] { eventos.push_back("GotB"); };
    Enfocar(&a);
    Enfocar(&b);
    EXPECT_EQ(QApplication::focusWidget(), &a);
    EXPECT_EQ(eventos, std::vector<std::string>{"Validate"});
    // Typed keys go to the field that kept the focus.
    prueba::Escribir("45");
    EXPECT_EQ(a.Text(), "45");
    Enfocar(&b);
    EXPECT_EQ(QApplication::focusWidget(), &b);
    EXPECT_EQ(eventos, (std::vector<std::string>{"Validate", "Validate", "LostA", "GotB"}));
}

TEST_F(Ventana, UnClicEnUnBotonNoSeDisparaSiLaValidacionCancela) {
    TextBox& a = txt(0);
    a.Validate = [](bool& Cancel) { Cancel = true; };
    int clicks = 0;
    boton->Click = [&] { ++clicks; };
    Enfocar(&a);
    // A mouse press moves focus before it releases, so the press is simulated with a focus move
    // for the mouse reason. When Validate cancels, the click must not fire.
    boton->setFocus(Qt::MouseFocusReason);   // what the press does first
    prueba::Clic(boton);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(QApplication::focusWidget(), &a);
}

// Validate always cancels here, so focus landing on the button shows that validation was skipped,
// not passed.
TEST_F(Ventana, IrAUnControlQueNoCausaValidacionNoValida) {
    TextBox& a = txt(0);
    int validaciones = 0;
    a.Validate = [&](bool& Cancel) {
        ++validaciones;
        Cancel = true;
    };
    boton->CausesValidation(false);
    Enfocar(&a);
    Enfocar(boton);
    EXPECT_EQ(validaciones, 0);
    EXPECT_EQ(QApplication::focusWidget(), boton);
    // A container that says so covers its children (the grid control).
    auto* contenedor = new QWidget(f.get());
    // The container holds no platform control. The flag set on it must also cover a plain
    // QLineEdit inside it.
    FijarCausesValidation(contenedor, false);
    auto* interno = new QLineEdit(contenedor);
    interno->show();
    contenedor->show();
    Enfocar(&a);
    Enfocar(interno);
    EXPECT_EQ(validaciones, 0);
}

// SetFocus raises Validate at once, with no DoEvents in between. A disabled control must raise
// ErrLlamadaNoValida, not quietly do nothing.
TEST_F(Ventana, SetFocusValidaEnElActoYFallaConError5SiElControlNoPuede) {
    TextBox& a = txt(0);
    a.Validate = [&](bool&) { eventos.push_back("Validate"); };
    a.SetFocus();
    txt(1).SetFocus();
    EXPECT_EQ(eventos, std::vector<std::string>{"Validate"});   // no DoEvents needed
    txt(13).Enabled(false);
    try {
        txt(13).SetFocus();
        FAIL() << "sin error";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, vb::ErrLlamadaNoValida);
    }
}

// The new tab order is txt(1), txt(13), txt(0), applied by AplicarOrdenTabulacion. Forward from
// txt(1) goes to 13 and then 0. MoverFoco(true) goes back to 13.
TEST_F(Ventana, MoverFocoSigueElOrdenDeTabIndex) {
    txt(0).TabIndex(2);
    txt(1).TabIndex(0);
    txt(13).TabIndex(1);
    f->AplicarOrdenTabulacion();
    Enfocar(&txt(1));
    EXPECT_TRUE(f->MoverFoco());
    EXPECT_EQ(QApplication::focusWidget(), &txt(13));
    EXPECT_TRUE(f->MoverFoco());
    EXPECT_EQ(QApplication::focusWidget(), &txt(0));
    EXPECT_TRUE(f->MoverFoco(true));
    EXPECT_EQ(QApplication::focusWidget(), &txt(13));
}

// ---------------------------------------------------------------------------------------------------
// Controls

TEST_F(Ventana, MaxLengthLimitaLoEscritoYCeroEsSinLimite) {
    // Typing "12345" with a limit of 3 keeps "123" and refuses '4' and '5', giving two messages.
    // The first says 4 characters. No NombreCampo is set, so the message names the DataField.
    TextBox& t = txt(0);
    t.MaxLength(3);
    Enfocar(&t);
    prueba::Escribir("12345");
    EXPECT_EQ(t.Text(), "123");
    // Each key past the limit is refused with the field's message (its DataField when it has no name).
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 2u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.startsWith(QStringLiteral("idRelvanta tendría 4 caracteres")));
    ServicioMensajes::Guionizar();
    // Setting Text from code is not checked against MaxLength.
    t.Text("123456789");   // code may put in more, as on the platform
    EXPECT_EQ(t.Text(), "123456789");
    t.Text("12");
    prueba::Escribir("345");
    EXPECT_EQ(t.Text(), "123");
    t.Text("");
    t.MaxLength(0);
    prueba::Escribir("12345");
    EXPECT_EQ(t.Text(), "12345");
}

// What a person types, pastes or drops into a box is taken whole or refused whole, with one message naming
// the field: never cut. Characters count as the save stores them (blanks at both ends trimmed) and as the
// schema's width check counts them (code points); control characters and half characters are refused.
// Checked on texts generated from a fixed seed against that rule written here, typed key by key, pasted
// from the clipboard, dropped, and pasted from the box's own menu (opened by the mouse or the menu key).
namespace {
// Counts code points after trimming U+0020 only from both ends. Other blanks such as tab are not
// trimmed. For example, " ñ😀 " has 4 code points, and once trimmed counts as 2.
qsizetype CaracteresComoCheck(const QString& t) {
    const QList<uint> u = t.toUcs4();
    qsizetype n = u.size(), i = 0;
    while (n > 0 && u[n - 1] == ' ')
        --n;
    while (i < n && u[i] == ' ')
        ++i;
    return n - i;
}
// True if any code point is below 0x20, in 0x7F–0x9F, is U+2028 or U+2029, or is in the surrogate
// range. Among the pieces below, tab, newline, 0, 1, 27, 0x85 and 0x2028 fall in these ranges.
bool ConNoAdmitidos(const QString& t) {
    for (uint c : t.toUcs4())
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || (c >= 0xD800 && c <= 0xDFFF))
            return true;
    return false;
}
// Ctrl+V is sent to the widget that has the focus, so the box must already be focused.
void Pegar(const QString& texto) {
    QApplication::clipboard()->setText(texto);
    prueba::Tecla(Qt::Key_V, {}, Qt::ControlModifier);
}
// The box's context menu, opened as the right button or the menu key opens it, and its Paste chosen with
// its access key; the menu runs it from its own event, after the box's.
void PegarDelMenu(QWidget* w, const QString& texto, bool conTeclado) {
    // The clipboard is filled before the menu opens, so Paste is available when 'p' chooses it.
    QApplication::clipboard()->setText(texto);
    const QPoint punto(w->width() / 2, w->height() / 2);
    QContextMenuEvent abre(conTeclado ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse, punto, w->mapToGlobal(punto));
    QApplication::sendEvent(w, &abre);
    // The popup menu appears through the event loop, so it is looked up only after DoEvents.
    DoEvents();
    QWidget* menu = QApplication::activePopupWidget();
    ASSERT_NE(menu, nullptr);
    prueba::Tecla(Qt::Key_P, QStringLiteral("p"), Qt::NoModifier, menu);
    DoEvents();
    // A failed ASSERT here only leaves this helper. The caller's checks then report the text that
    // was not pasted.
    ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
}
void Soltar(QWidget* w, const QString& texto) {
    QMimeData datos;
    datos.setText(texto);
    // The drop point is near the right edge so that the text goes in after what is already there,
    // as the expected result previo + agregado assumes.
    const QPointF punto(w->width() - 2, w->height() / 2.0);
    QDragEnterEvent entra(punto.toPoint(), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &entra);
    QDragMoveEvent mueve(punto.toPoint(), Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &mueve);
    QDropEvent suelta(punto, Qt::CopyAction, &datos, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &suelta);
}
}  // namespace

// The limit is 10 and the field is named "Competidor 2". Every message must begin with that name.
TEST_F(Ventana, LoQueNoCabeSeRechazaEnteroConAvisoNuncaSeCorta) {
    TextBox& t = txt(13);
    t.MaxLength(10);
    t.NombreCampo(QStringLiteral("Competidor 2"));
    Enfocar(&t);
    // The first four pieces can be typed key by key. The fifth is an emoji, which takes two UTF-16
    // units, so it is only pasted or dropped. The rest are characters the rule refuses or that
    // need quoting.
    const QString piezas[] = {QStringLiteral("a"), QStringLiteral("Z"), QStringLiteral(" "), QStringLiteral("ñ"),
                              QString::fromUcs4(U"\U0001F600"), QStringLiteral("\t"), QStringLiteral("\n"),
                              QString(QChar(1)), QString(QChar(27)), QString(QChar(0)), QString(QChar(0x85)),
                              QString(QChar(0x2028)), QStringLiteral("'"), QStringLiteral("]")};
    std::mt19937 azar(47);
    int rechazos = 0, tomados = 0;
    for (int caso = 0; caso < 300; ++caso) {
        // A text already in the box (taken), then what the person adds at its end.
        QString previo, agregado;
        // previo gets 0 to 8 pieces from the first five, none of them refused. So what is already
        // in the box always fits within 10.
        const int n1 = static_cast<int>(azar() % 9), n2 = 1 + static_cast<int>(azar() % 8);
        for (int i = 0; i < n1; ++i)
            previo += piezas[azar() % 5];
        // Typing draws from the first four pieces only. Escribir sends one key per UTF-16 unit, so
        // typing an emoji would split it into two halves.
        const int via = caso % 4;   // 0 typed (letters, blanks, ñ), 1 pasted, 2 dropped, 3 the menu's Paste (anything)
        for (int i = 0; i < n2; ++i)
            agregado += piezas[azar() % (via == 0 ? 4 : std::size(piezas))];
        t.Text(previo);
        t.SelStart(static_cast<int>(previo.size()));
        ServicioMensajes::Guionizar();
        if (via == 0)
            prueba::Escribir(agregado);
        else if (via == 1)
            Pegar(agregado);
        else if (via == 2)
            Soltar(&t, agregado);
        else
            PegarDelMenu(&t, agregado, caso % 8 == 3);
        DoEvents();
        // Typed, every key is one edit; pasted or dropped, the whole text is one.
        QString esperado = previo;
        int avisos = 0;
        QStringList pasos;
        // For typing, each character is checked on its own. For pasting and dropping, the whole
        // text is one step that is taken or refused as a unit.
        if (via == 0)
            for (QChar c : agregado)
                pasos << QString(c);
        else
            pasos << agregado;
        for (const QString& paso : pasos) {
            const QString propuesto = esperado + paso;
            // Trace: previo "aaaaaaaa" with "ZZ ZZ" typed. 'Z' gives 9 and 'Z' gives 10. ' ' is
            // taken, since trimmed it still counts 10. The next 'Z' would give 12 and is refused,
            // and so is the last. That is two messages and a box holding "aaaaaaaaZZ ".
            const bool malo = (ConNoAdmitidos(propuesto) && !ConNoAdmitidos(esperado)) ||
                              (CaracteresComoCheck(propuesto) > 10 && CaracteresComoCheck(propuesto) > CaracteresComoCheck(esperado));
            if (malo)
                ++avisos;
            else
                esperado = propuesto;
        }
        const std::string ctx = "case " + std::to_string(caso) + " via " + std::to_string(via);
        EXPECT_EQ(t.Text(), esperado) << ctx;
        ASSERT_EQ(static_cast<int>(ServicioMensajes::Mostrados().size()), avisos) << ctx;
        for (const MensajeMostrado& m : ServicioMensajes::Mostrados())
            EXPECT_TRUE(m.texto.startsWith(QStringLiteral("Competidor 2 "))) << ctx << " " << m.texto.toStdString();
        (avisos ? rechazos : tomados) += 1;
    }
    // Both outcomes must occur more than 30 times in 300 cases, so the draw covers taking as well
    // as refusing.
    EXPECT_GT(rechazos, 30);
    EXPECT_GT(tomados, 30);
}

TEST_F(Ventana, CincuentaEmojisCabenDondeCabenCincuentaCaracteres) {
    TextBox& t = txt(13);
    t.MaxLength(50);
    t.NombreCampo(QStringLiteral("Competidor 2"));
    Enfocar(&t);
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // "49 x + 😀" has 50 code points in 51 UTF-16 units. 50 emojis have 100 units. Both fit,
    // because the limit counts code points.
    for (const QString& texto : {QString(49, QLatin1Char('x')) + emoji, emoji.repeated(50)}) {
        t.Text(QString());
        Pegar(texto);
        EXPECT_EQ(t.Text(), texto);
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
        // One more is refused whole: the pair is never halved.
        Pegar(emoji);
        EXPECT_EQ(t.Text(), texto);
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].texto,
                  QStringLiteral("Competidor 2 tendría 51 caracteres: el máximo es 50.\r\nNo se tomó el texto; acórtelo."));
        // This empties the message list, so the next text starts from zero messages.
        ServicioMensajes::Guionizar();
    }
    // 5,000 pasted into an empty box: refused whole, not cut to 50.
    t.Text(QString());
    // The paste is refused whole. The box stays empty rather than keeping the first 50 characters.
    Pegar(QString(5000, QLatin1Char('y')));
    EXPECT_EQ(t.Text(), QString());
    EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    // A box without a limit takes more than the platform's old 32,767 whole.
    ServicioMensajes::Guionizar();
    t.MaxLength(0);
    Pegar(QString(40000, QLatin1Char('z')));
    EXPECT_EQ(t.Text().size(), 40000);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

// SelStart(3) drops the selection length to 0. SelLength(4) then takes indices 3 to 6 of
// "Competidor", which is "peti", and SelStart stays at 3.
TEST_F(Ventana, SelStartYSelLengthSeleccionanElTexto) {
    TextBox& t = txt(0);
    t.Text("Competidor");
    t.SelStart(0);
    t.SelLength(static_cast<int>(t.Text().size()));
    EXPECT_EQ(t.SelText(), "Competidor");
    t.SelStart(3);
    EXPECT_EQ(t.SelLength(), 0);
    t.SelLength(4);
    EXPECT_EQ(t.SelText(), "peti");
    EXPECT_EQ(t.SelStart(), 3);
}

// Change fires for a change made from code, but only when the text really changes. The second "x"
// raises nothing.
TEST_F(Ventana, ChangeSeDisparaTambienDesdeCodigo) {
    int cambios = 0;
    txt(0).Change = [&] { ++cambios; };
    txt(0).Text("x");
    txt(0).Text("x");
    EXPECT_EQ(cambios, 1);
}

// RGB(0,255,255) is stored with red in the low byte and blue in the high one, giving 0xFFFF00. The
// widget's palette still gets the colour as Qt orders it.
TEST_F(Ventana, ColoresComoValoresAzulVerdeRojo) {
    TextBox& t = txt(0);
    t.BackColor(RGB(0, 255, 255));
    EXPECT_EQ(t.BackColor(), 0xFFFF00);
    EXPECT_EQ(t.palette().color(QPalette::Base), QColor(0, 255, 255));
    t.ForeColor(vbRed);
    EXPECT_EQ(t.palette().color(QPalette::Text), QColor(255, 0, 0));
}

// Each change of Value from code raises Click, and an unchanged value raises none. A user's click
// on a grayed box ticks it. Value(3) lies outside the three states and throws.
TEST_F(Ventana, CheckBoxLevantaClickAlCambiarValueDesdeCodigo) {
    auto* chk = new CheckBox(f.get(), "ChkFinalizar");
    std::vector<int> valores;
    chk->Click = [&] { valores.push_back(chk->Value()); };
    chk->Value(vbChecked);
    chk->Value(vbChecked);   // no change, no click
    chk->Value(vbUnchecked);
    chk->Value(vbGrayed);
    chk->click();            // a user's click on a grayed box ticks it
    EXPECT_EQ(valores, (std::vector<int>{vbChecked, vbUnchecked, vbGrayed, vbChecked}));
    EXPECT_THROW(chk->Value(3), ErrorVB);
}

// A dropdown list starts with no choice and raises Click only when an item is chosen. Text must
// match an item's text, ignoring case. Any other text raises SoloLectura. ListIndex(2) with two
// items throws, while List(5) returns "".
TEST_F(Ventana, ComboDeListaEmpiezaSinEleccionYClickSoloAlElegir) {
    auto* cbo = new ComboBox(f.get(), "dpdLista", -1, vbComboDropdownList);
    int clicks = 0;
    cbo->Click = [&] { ++clicks; };
    cbo->AddItem("Lista Mayorista");
    cbo->ItemData(cbo->NewIndex(), 7);
    cbo->AddItem("Lista General");
    cbo->ItemData(cbo->NewIndex(), 1);
    EXPECT_EQ(cbo->ListIndex(), -1);
    EXPECT_EQ(cbo->ListCount(), 2);
    EXPECT_EQ(clicks, 0);
    cbo->ListIndex(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(cbo->Text(), "Lista General");
    EXPECT_EQ(cbo->ItemData(cbo->ListIndex()), 1);
    cbo->Text("lista mayorista");   // an item's text, case ignored, chooses it
    EXPECT_EQ(cbo->ListIndex(), 0);
    EXPECT_EQ(clicks, 2);
    try {
        cbo->Text("otra");
        FAIL();
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, ErrCtl::SoloLectura);
    }
    EXPECT_THROW(cbo->ListIndex(2), ErrorVB);
    EXPECT_EQ(cbo->List(5), "");
    cbo->Clear();
    EXPECT_EQ(cbo->ListIndex(), -1);
    EXPECT_EQ(cbo->ListCount(), 0);
}

// Adding items keeps the typed text and leaves ListIndex at -1. Sorting ignores case, so "Alfa"
// comes before "beta". NewIndex 2 is the sorted slot of the last item added, "gamma".
TEST_F(Ventana, ComboEditableConservaLoEscritoAlAgregarYOrdenaSinMayusculas) {
    auto* cbo = new ComboBox(f.get(), "cboNombre");
    cbo->Text("escrito");
    cbo->Sorted(true);
    cbo->AddItem("beta");
    cbo->AddItem("Alfa");
    cbo->AddItem("gamma");
    EXPECT_EQ(cbo->Text(), "escrito");
    EXPECT_EQ(cbo->ListIndex(), -1);
    EXPECT_EQ(cbo->List(0), "Alfa");
    EXPECT_EQ(cbo->List(1), "beta");
    EXPECT_EQ(cbo->List(2), "gamma");
    EXPECT_EQ(cbo->NewIndex(), 2);
}

// The test asks for at least two clicks rather than an exact count. After RemoveItem(0),
// "Descripcion" moves to index 0 and stays selected. Selected(9) lies past the four items and
// throws.
TEST_F(Ventana, ListBoxConSeleccionExtendida) {
    auto* lst = new ListBox(f.get(), "LstCampos", -1, vbMultiSelectExtended);
    for (const char* c : {"IdArticulo", "Descripcion", "Marca", "Precio"})
        lst->AddItem(c);
    int clicks = 0;
    lst->Click = [&] { ++clicks; };
    lst->Selected(1, true);
    lst->Selected(3, true);
    EXPECT_EQ(lst->SelCount(), 2);
    EXPECT_TRUE(lst->Selected(3));
    EXPECT_FALSE(lst->Selected(2));
    EXPECT_GE(clicks, 2);
    lst->RemoveItem(0);
    EXPECT_TRUE(lst->Selected(0));
    EXPECT_EQ(lst->List(0), "Descripcion");
    EXPECT_THROW(lst->Selected(9), ErrorVB);
}

// IndicePorDataField trims the name and ignores case, and returns -1 for no match. Lookup by name
// through Control() also ignores case.
TEST_F(Ventana, ArregloDeControlesPorIndexYPorDataField) {
    EXPECT_EQ(txt.Count(), 3);
    EXPECT_EQ(txt.LBound(), 0);
    EXPECT_EQ(txt.UBound(), 13);
    EXPECT_EQ(txt(13).Index(), 13);
    EXPECT_EQ(txt(13).Name(), "txtFields");
    EXPECT_EQ(txt.IndicePorDataField(" fechacarga "), 1);
    EXPECT_EQ(txt.PorDataField("OBSERVACIONES"), &txt(13));
    EXPECT_EQ(txt.IndicePorDataField("Competidor1"), -1);
    try {
        txt(2);
        FAIL();
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, ErrCtl::ElementoInexistente);
    }
    std::vector<int> orden;
    for (TextBox* t : txt)
        orden.push_back(t->Index());
    EXPECT_EQ(orden, (std::vector<int>{0, 1, 13}));
    EXPECT_EQ(f->Control("TXTFIELDS", 13), &txt(13));
}

// With no Cancel button, Escape leaves the window open. A button created after the window is shown
// must be shown itself before Escape can reach it as the Cancel button.
TEST_F(Ventana, EscapePulsaElBotonCancelarYNuncaCierraLaVentanaPorSiSolo) {
    Enfocar(&txt(0));
    prueba::Tecla(Qt::Key_Escape, QString(QChar(27)));
    EXPECT_TRUE(f->isVisible());
    auto* cancelar = new CommandButton(f.get(), "cmdCancelar");
    cancelar->Cancel(true);
    cancelar->show();
    cancelar->Click = [&] { f->Hide(); };
    prueba::Tecla(Qt::Key_Escape, QString(QChar(27)));
    EXPECT_FALSE(f->isVisible());
}

// Enter on a focused button clicks that button, not the Default one.
TEST_F(Ventana, EnterEnUnBotonConFocoPulsaEseBoton) {
    auto* otro = new CommandButton(f.get(), "cmdOtro");
    otro->show();
    boton->Default(true);
    int predeterminado = 0, otroClicks = 0;
    boton->Click = [&] { ++predeterminado; };
    otro->Click = [&] { ++otroClicks; };
    Enfocar(otro);
    prueba::Tecla(Qt::Key_Return, "\r");
    EXPECT_EQ(otroClicks, 1);
    EXPECT_EQ(predeterminado, 0);
}

// A nonzero Cancel keeps the window open, both for Descargar and for close(). With 0, Descargar
// returns true and the window is hidden.
TEST_F(Ventana, UnloadConCancelDejaLaVentanaAbierta) {
    int cancelar = 1;
    f->Unload = [&](int& Cancel) { Cancel = cancelar; };
    EXPECT_FALSE(f->Descargar());
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->close());   // the close box goes the same way
    cancelar = 0;
    EXPECT_TRUE(f->Descargar());
    EXPECT_FALSE(f->isVisible());
}

// Setting Value(true) presses the button from code, so its Click runs and throws. The error is
// reported as "number : text" in vbCritical style and is not passed on to the caller.
TEST_F(Ventana, UnaExcepcionEnUnManejadorSeInformaYNoSaleDelEvento) {
    boton->Click = [] { throw ErrorVB(13, "No coinciden los tipos", 0, "cmdFiltrar_Click"); };
    boton->Value(true);
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].texto, "13 : No coinciden los tipos");
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].estilo, vbCritical);
    ErrorVB visto;
    // The previous handler is returned and put back afterwards, so later tests report errors the
    // default way.
    auto anterior = FijarManejadorExcepcionEvento([&](const ErrorVB& e) { visto = e; });
    boton->Value(true);
    FijarManejadorExcepcionEvento(anterior);
    EXPECT_EQ(visto.Origen, "cmdFiltrar_Click");
}

// At 96 dots per inch a pixel is 1440/96 = 15 twips, so 674 pixels give a ScaleWidth of 10110. The
// DPI setting is cleared before the test ends.
TEST_F(Ventana, ResizeYScaleEnTwips) {
    FijarDpiLogico(96);
    int resizes = 0;
    f->Resize = [&] { ++resizes; };
    f->resize(674, 539);
    EXPECT_GE(resizes, 1);
    EXPECT_EQ(f->ScaleWidth(), 674 * 15);
    EXPECT_EQ(f->ScaleHeight(), 539 * 15);
    FijarDpiLogico(0);
}

TEST_F(Ventana, LabelMuestraElCaptionSinElAmpersand) {
    auto* lbl = new Label(f.get(), "Label1");
    // The caption keeps its ampersands. On screen, the single '&' marking the access key goes and
    // "&&" shows as one "&".
    lbl->Caption("&Nombre && Apellido");
    EXPECT_EQ(lbl->Caption(), "&Nombre && Apellido");
    EXPECT_EQ(lbl->text(), "Nombre & Apellido");
    int clicks = 0;
    lbl->Click = [&] { ++clicks; };
    lbl->show();
    prueba::Clic(lbl);
    EXPECT_EQ(clicks, 1);
}

// At 15 twips per pixel the ends are (100,20) and (10,80). The line's box runs from x 10 to 100
// and y 20 to 80, that is 90 by 60, with a one-pixel margin each side plus one more. X2 gives back
// the 150 twips it was set to.
TEST_F(Ventana, LineaYFormaNoTomanElRatonYLaLineaOcupaSuRecuadro) {
    FijarDpiLogico(96);
    auto* linea = new Line(f.get(), "Line1");
    linea->Extremos(1500, 300, 150, 1200);   // right to left, downwards
    EXPECT_EQ(linea->geometry(), QRect(10 - 1, 20 - 1, 90 + 3, 60 + 3));
    EXPECT_EQ(linea->X2(), 150);
    auto* forma = new Shape(f.get(), "Shape1");
    EXPECT_TRUE(forma->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(forma->RecibeTeclado());
    FijarDpiLogico(0);
}

// Option buttons in the same Frame exclude each other. Setting b clears a, and b's Click runs
// once.
TEST_F(Ventana, OpcionesDeUnMismoContenedorSeExcluyen) {
    auto* marco = new Frame(f.get(), "Frame1");
    auto* a = new OptionButton(marco, "optA");
    auto* b = new OptionButton(marco, "optB");
    int clicksB = 0;
    b->Click = [&] { ++clicksB; };
    a->Value(true);
    b->Value(true);
    EXPECT_FALSE(a->Value());
    EXPECT_EQ(clicksB, 1);
}

}  // namespace
