/*
 * Tests the bar of eight command buttons: their order, their enable switches, and how a mouse
 * click, a call to Pulsar and a shortcut key each reach the Click callback. The fixture puts the
 * bar and a line edit in a shown window and records every key that Click reports, so each test
 * compares that list against the expected one. Tests also cover unknown keys, the flat style,
 * keeping the focus in the field, and where an exception thrown by the callback ends up.
 */
#include <gtest/gtest.h>

#include "components/TulvaBar.h"
#include "platform/ControlesBase.h"
#include "core/Errores.h"
#include "support/AplicacionPrueba.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

class TulvaBarTest : public ::testing::Test {
protected:
    // The test application is built once for the whole suite, because widgets cannot be created
    // without one.
    static void SetUpTestSuite() { AplicacionDePrueba(); }
    void SetUp() override {
        // The window is the parent of the bar and the field, so both are deleted along with it at
        // the end of each test.
        barra = new TulvaBar(&ventana);
        auto* columna = new QVBoxLayout(&ventana);
        columna->addWidget(barra);
        campo = new QLineEdit(&ventana);
        columna->addWidget(campo);
        ventana.show();
        // Events are processed so the window is laid out and each button has a real rect before
        // ClicRaton aims at its centre.
        QApplication::processEvents();
        barra->Click = [this](const QString& clave) { pulsados << clave; };
    }
    // A real click: press and release over the button.
    void ClicRaton(const QString& clave) {
        QToolButton* b = barra->Boton(clave);
        const QPointF centro = QRectF(b->rect()).center();
        // sendEvent delivers the event synchronously, so Click has already run, or been refused,
        // by the time ClicRaton returns.
        QMouseEvent pulsa(QEvent::MouseButtonPress, centro, b->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(b, &pulsa);
        QMouseEvent suelta(QEvent::MouseButtonRelease, centro, b->mapToGlobal(centro), Qt::LeftButton, Qt::NoButton,
                           Qt::NoModifier);
        QApplication::sendEvent(b, &suelta);
    }

    // Declared before the two pointers so it exists when SetUp hands it to them as their parent.
    QWidget ventana;
    TulvaBar* barra = nullptr;
    QLineEdit* campo = nullptr;
    QStringList pulsados;
};

}  // namespace

TEST_F(TulvaBarTest, OchoBotonesEnOrdenYTodosApagadosAlCrearse) {
    EXPECT_EQ(TulvaBar::Claves(), QStringList({"NUEVO", "BORRAR", "REPORTE", "CONSULTAR", "PLANILLA", "CANCELAR",
                                               "GRABAR", "CERRAR"}));
    for (const QString& clave : TulvaBar::Claves()) {
        SCOPED_TRACE(clave.toStdString());
        ASSERT_NE(barra->Boton(clave), nullptr);
        // A new bar starts with every button switched off, so a test must enable a button before
        // it can fire.
        EXPECT_FALSE(barra->Habilitado(clave));
        EXPECT_FALSE(barra->Boton(clave)->icon().isNull());
    }
    EXPECT_EQ(barra->objectName(), "TulvaBar1");
    EXPECT_EQ(barra->Style(), vb::tbrStandard);
}

TEST_F(TulvaBarTest, LasLlavesDeLosInterruptoresMandanSobreSuBoton) {
    const std::vector<std::pair<const char*, QString>> llaves = {
        {"nuevoenabled", TulvaBar::NUEVO},         {"borrarenabled", TulvaBar::BORRAR},
        {"reporteenabled", TulvaBar::REPORTE},     {"consultaenabled", TulvaBar::CONSULTAR},
        {"planillaenabled", TulvaBar::PLANILLA},   {"cancelarenabled", TulvaBar::CANCELAR},
        {"grabarenabled", TulvaBar::GRABAR},       {"cerrarenabled", TulvaBar::CERRAR},
    };
    for (const auto& [llave, clave] : llaves) {
        SCOPED_TRACE(llave);
        // setProperty returns true only for a declared property, so this also checks that each
        // switch is exposed by name.
        ASSERT_TRUE(barra->setProperty(llave, true));
        EXPECT_TRUE(barra->Habilitado(clave));
        EXPECT_TRUE(barra->property(llave).toBool());
        // Only its own button changed.
        int encendidos = 0;
        // Counts how many buttons are on. Exactly one means the switch touched its own button and
        // no other.
        for (const QString& k : TulvaBar::Claves()) encendidos += barra->Habilitado(k) ? 1 : 0;
        EXPECT_EQ(encendidos, 1);
        barra->setProperty(llave, false);
        EXPECT_FALSE(barra->Habilitado(clave));
    }
    barra->grabarenabled(true);
    EXPECT_TRUE(barra->Habilitado("grabar")) << "keys are found without regard to case";
}

TEST_F(TulvaBarTest, UnBotonApagadoNoLevantaNadaNiConRatonNiConTecla) {
    ClicRaton(TulvaBar::GRABAR);
    // Pulsar reports whether the button fired. For a disabled one it gives false and does not call
    // Click.
    EXPECT_FALSE(barra->Pulsar(TulvaBar::GRABAR));
    int codigo = 123;   // F12
    barra->TeclaAtajo(codigo);
    // An unused shortcut leaves the code unchanged. A used one sets it to 0, which is what stops
    // the window from handling it again.
    EXPECT_EQ(codigo, 123) << "the key goes on to the window";
    EXPECT_TRUE(pulsados.isEmpty());

    barra->grabarenabled(true);
    ClicRaton(TulvaBar::GRABAR);
    EXPECT_TRUE(barra->Pulsar(TulvaBar::GRABAR));
    barra->TeclaAtajo(codigo);
    EXPECT_EQ(codigo, 0) << "a shortcut used up is no longer seen by the window";
    // Three entries, one each from the mouse click, Pulsar and the shortcut.
    EXPECT_EQ(pulsados, QStringList({"GRABAR", "GRABAR", "GRABAR"}));

    // A disabled bar disables every button, whatever its switch says.
    pulsados.clear();
    barra->setEnabled(false);
    // Habilitado reports only the button's own switch, which stays on even though the bar as a
    // whole is disabled.
    EXPECT_TRUE(barra->Habilitado(TulvaBar::GRABAR));
    EXPECT_FALSE(barra->Pulsar(TulvaBar::GRABAR));
    codigo = 123;
    barra->TeclaAtajo(codigo);
    EXPECT_EQ(codigo, 123);
    EXPECT_TRUE(pulsados.isEmpty());
}

TEST_F(TulvaBarTest, CadaAtajoPulsaSuBotonYLasTeclasDeLaVentanaPasan) {
    // Every button is switched on, so a key that passes through below shows that it has no
    // shortcut, not that its button is off.
    for (const QString& clave : TulvaBar::Claves()) barra->Habilitar(clave, true);
    const std::vector<std::pair<int, QString>> atajos = {
        {114, "NUEVO"}, {115, "BORRAR"}, {118, "REPORTE"}, {119, "CONSULTAR"},
        {120, "PLANILLA"}, {121, "CANCELAR"}, {123, "GRABAR"},
    };
    for (const auto& [tecla, clave] : atajos) {
        SCOPED_TRACE(clave.toStdString());
        pulsados.clear();
        int codigo = tecla;
        barra->TeclaAtajo(codigo);
        EXPECT_EQ(codigo, 0);
        EXPECT_EQ(pulsados, QStringList({clave}));
        // TeclaDe maps a key back to its shortcut code, the inverse of TeclaAtajo.
        EXPECT_EQ(TulvaBar::TeclaDe(clave), tecla);
    }
    // F2 accepts, F5 looks up, F6 opens the load filters; Enter, Escape, Insert, Delete and the arrows belong to
    // the fields and the grid. None of them is taken.
    pulsados.clear();
    // 0 is included: a code already used up by an earlier handler must not fire any button.
    for (int tecla : {113, 116, 117, 13, 27, 45, 46, 38, 40, 65, 0}) {
        int codigo = tecla;
        barra->TeclaAtajo(codigo);
        EXPECT_EQ(codigo, tecla);
    }
    EXPECT_TRUE(pulsados.isEmpty());
    // CERRAR has no shortcut, and TeclaDe reports that as 0.
    EXPECT_EQ(TulvaBar::TeclaDe(TulvaBar::CERRAR), 0);
}

TEST_F(TulvaBarTest, UnaClaveDesconocidaEsElError35601) {
    try {
        // Habilitar throws for an unknown key, while Boton below just returns nullptr for the same
        // key.
        barra->Habilitar("IMPRIMIR", true);
        FAIL() << "no error";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, ErrCtl::NoEncontrado);
    }
    EXPECT_EQ(barra->Boton("IMPRIMIR"), nullptr);
}

TEST_F(TulvaBarTest, ElEstiloPlanoEsElDeLaEstacion) {
    barra->Style(vb::tbrFlat);
    EXPECT_EQ(barra->Style(), vb::tbrFlat);
    // Flat style turns on autoRaise. NUEVO and CERRAR are checked so the change is seen on both
    // ends of the bar.
    EXPECT_TRUE(barra->Boton(TulvaBar::NUEVO)->autoRaise());
    barra->Style(vb::tbrStandard);
    EXPECT_FALSE(barra->Boton(TulvaBar::CERRAR)->autoRaise());
}

TEST_F(TulvaBarTest, UnClicNoQuitaElFocoAlCampoQueLoTiene) {
    // The window must be active before the field can really hold the focus that the click is then
    // expected to leave alone.
    QApplication::setActiveWindow(&ventana);
    campo->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(campo->hasFocus());
    barra->nuevoenabled(true);
    ClicRaton(TulvaBar::NUEVO);
    EXPECT_EQ(pulsados, QStringList({"NUEVO"}));
    EXPECT_TRUE(campo->hasFocus());
}

TEST_F(TulvaBarTest, UnErrorDelManejadorDeUnClicSeInformaSinSalirDelBucle) {
    QList<long> informados;
    // Swaps in a recorder for exceptions raised inside event delivery and keeps the previous
    // handler so it can be put back at the end.
    auto anterior = FijarManejadorExcepcionEvento([&](const ErrorVB& e) { informados << e.Numero; });
    barra->borrarenabled(true);
    barra->Click = [](const QString&) { throw ErrorVB(13, "No coinciden los tipos"); };
    ClicRaton(TulvaBar::BORRAR);
    // The exception from a mouse click is caught in event delivery and handed to the handler with
    // its number (13), instead of escaping the event loop.
    EXPECT_EQ(informados, QList<long>({13}));
    // Called by code, the error goes back to the caller.
    EXPECT_THROW(barra->Pulsar(TulvaBar::BORRAR), ErrorVB);
    FijarManejadorExcepcionEvento(anterior);
}
