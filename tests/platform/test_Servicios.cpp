// Prompt service, dialog runner and exit hook.
#include "PruebaVentanas.h"
#include "platform/Controles.h"
#include "platform/ControlesFormulario.h"
#include "platform/Dialogos.h"
#include "core/Prompt.h"
#include "core/Salida.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace vb;

namespace {

// Each test starts with the message service scripted with no answers, a fixed program title, and
// no dialog hooks or record of dialogs run. TearDown unscripts the service, clears the title and
// drops any hooks left, so later suites see none.
class Servicios : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AplicacionDePrueba(); }
    void SetUp() override {
        ServicioMensajes::Guionizar();
        ServicioMensajes::FijarTituloPrograma(QStringLiteral("Carga de Relvanta"));
        LimpiarGanchosDialogo();
        LimpiarDialogosEjecutados();
    }
    void TearDown() override {
        ServicioMensajes::DejarDeGuionizar();
        ServicioMensajes::FijarTituloPrograma({});
        LimpiarGanchosDialogo();
    }
};

// ---------------------------------------------------------------------------------------------------
// Prompts

TEST(RespuestaPorDefecto, EsElBotonQueEligeEnter) {
    // Each style is the sum of a button set, an optional icon and an optional default-button flag;
    // esperado is the answer Enter would give.
    struct Caso {
        int estilo;
        int esperado;
    } casos[] = {
        {vbOKOnly, vbOK},
        {vbOKCancel, vbOK},
        {vbOKCancel + vbDefaultButton2, vbCancel},
        {vbYesNo + vbCritical + vbDefaultButton2, vbNo},
        {vbYesNo + vbQuestion, vbYes},
        {vbYesNoCancel + vbDefaultButton3, vbCancel},
        {vbAbortRetryIgnore + vbDefaultButton2, vbRetry},
        {vbRetryCancel + vbExclamation, vbRetry},
        // A default button past the last one falls back to the first.
        {vbYesNo + vbDefaultButton3, vbYes},
        {vbOKOnly + vbDefaultButton4, vbOK},
    };
    // The style is printed with any failure, since every case shares one assertion.
    for (const Caso& c : casos)
        EXPECT_EQ(RespuestaPorDefecto(c.estilo), c.esperado) << "estilo " << c.estilo;
}

// Scripted answers are consumed one per box, in order. Once they are used up, each box returns its
// default button, so vbYesNo + vbDefaultButton2 gives vbNo and a plain box gives vbOK.
TEST_F(Servicios, MsgBoxGuionizadoTomaRespuestasEnOrdenYLuegoElPredeterminado) {
    ServicioMensajes::Guionizar({vbYes, vbNo});
    EXPECT_EQ(ServicioMensajes::MsgBox("¿Finalizar?", vbYesNo + vbQuestion, "ATENCION!"), vbYes);
    EXPECT_EQ(ServicioMensajes::MsgBox("¿Borrar?", vbYesNo + vbCritical + vbDefaultButton2), vbNo);
    // Answers spent: the default button.
    EXPECT_EQ(ServicioMensajes::MsgBox("¿Abandonar?", vbYesNo + vbDefaultButton2), vbNo);
    EXPECT_EQ(ServicioMensajes::MsgBox("Listo"), vbOK);

    // Every box shown is recorded with its text, title, style and the answer it returned.
    const auto& m = ServicioMensajes::Mostrados();
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].texto, "¿Finalizar?");
    EXPECT_EQ(m[0].titulo, "ATENCION!");
    EXPECT_EQ(m[0].estilo, vbYesNo + vbQuestion);
    EXPECT_EQ(m[0].respuesta, vbYes);
    // Without a title of its own a box carries the program's title.
    EXPECT_EQ(m[1].titulo, "Carga de Relvanta");
    EXPECT_EQ(m[2].respuesta, vbNo);
    EXPECT_EQ(m[3].respuesta, vbOK);
}

// Scripting again clears the record of earlier boxes, so counting starts fresh from the new
// script.
TEST_F(Servicios, GuionizarEmpiezaUnRegistroNuevo) {
    ServicioMensajes::MsgBox("uno");
    ServicioMensajes::Guionizar({vbCancel});
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    EXPECT_EQ(ServicioMensajes::MsgBox("dos", vbOKCancel), vbCancel);
    EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
}

// Input answers are consumed in order, with nullopt meaning Cancel; when none are left the box
// returns its initial value, "20". The record stores vbOK for an accepted entry and vbCancel for a
// cancelled one, and an empty title is replaced by the program title.
TEST_F(Servicios, InputBoxGuionizadoDevuelveTextoOCancelaYLuegoAceptaElValorInicial) {
    ServicioMensajes::GuionizarEntradas({QStringLiteral("coca"), std::nullopt});
    EXPECT_EQ(ServicioMensajes::InputBox("Ingrese el texto", "Buscar"), std::optional<QString>("coca"));
    EXPECT_EQ(ServicioMensajes::InputBox("Ingrese el texto", "Buscar"), std::nullopt);
    EXPECT_EQ(ServicioMensajes::InputBox("Ingrese el texto", "", "20"), std::optional<QString>("20"));

    const auto& m = ServicioMensajes::Mostrados();
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(m[0].tipo, TipoMensaje::Entrada);
    EXPECT_EQ(m[0].entrada, "coca");
    EXPECT_EQ(m[0].respuesta, vbOK);
    EXPECT_EQ(m[1].respuesta, vbCancel);
    EXPECT_EQ(m[2].titulo, "Carga de Relvanta");
}

// A scripted login fills both the user and the password, while a nullopt answer returns false and
// leaves both arguments untouched. The record keeps the user name as the entry, and the password
// appears in none of the recorded fields.
TEST_F(Servicios, LoginGuionizadoNoGuardaLaClave) {
    ServicioMensajes::GuionizarLogins({std::make_pair(QStringLiteral("juan"), QStringLiteral("s3creta")), std::nullopt});
    QString usuario, clave;
    EXPECT_TRUE(ServicioMensajes::PedirLogin(usuario, clave, "Conexión"));
    EXPECT_EQ(usuario, "juan");
    EXPECT_EQ(clave, "s3creta");
    QString u2 = "ana", c2 = "x";
    EXPECT_FALSE(ServicioMensajes::PedirLogin(u2, c2));
    EXPECT_EQ(u2, "ana");   // a cancelled prompt leaves the values alone
    for (const MensajeMostrado& m : ServicioMensajes::Mostrados()) {
        EXPECT_FALSE(m.texto.contains("s3creta"));
        EXPECT_FALSE(m.entrada.contains("s3creta"));
        EXPECT_FALSE(m.titulo.contains("s3creta"));
    }
    EXPECT_EQ(ServicioMensajes::Mostrados().at(0).entrada, "juan");
}

// With no script and no display, a box returns its default button without waiting and is still
// recorded.
TEST_F(Servicios, SinGuionYSinPantallaCadaCajaRecibeSuRespuestaPorDefecto) {
    ServicioMensajes::DejarDeGuionizar();
    ServicioMensajes::LimpiarMostrados();
    ASSERT_TRUE(EntornoSinPantalla());
    EXPECT_EQ(ServicioMensajes::MsgBox("¿Borrar?", vbYesNo + vbDefaultButton2), vbNo);
    EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// Dialog runner

// A small dialog with a text field and OK/Cancel.
struct DialogoNombre : QDialog {
    // Kept as members so hooks can reach the field and the buttons through a cast.
    QLineEdit* txt;
    QDialogButtonBox* botones;
    // Counted in showEvent, so tests can check how many times the runner showed the dialog.
    int vecesMostrado = 0;
    // accepted and rejected are wired to accept and reject, so clicking OK or Cancel ends the
    // dialog's loop with that result.
    DialogoNombre() {
        setObjectName("dlgNombre");
        txt = new QLineEdit(this);
        txt->setObjectName("txtNombre");
        botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* capa = new QVBoxLayout(this);
        capa->addWidget(txt);
        capa->addWidget(botones);
    }
    void showEvent(QShowEvent* e) override {
        ++vecesMostrado;
        QDialog::showEvent(e);
    }
};

// The hook runs while the dialog is already visible, inside its modal loop; it fills the field and
// clicks OK. The runner therefore returns Accepted after showing the dialog once, leaves it
// hidden, and records its object name.
TEST_F(Servicios, ElGanchoLlenaElDialogoYLoAceptaDesdeAdentroDeSuBucle) {
    DialogoNombre d;
    bool visibleEnGancho = false;
    GanchoDialogoTemporal g([&](QDialog& dlg) {
        visibleEnGancho = dlg.isVisible();
        dlg.findChild<QLineEdit*>("txtNombre")->setText("Competidor A");
        static_cast<DialogoNombre&>(dlg).botones->button(QDialogButtonBox::Ok)->click();
    });
    EXPECT_EQ(EjecutarDialogo(d), QDialog::Accepted);
    EXPECT_TRUE(visibleEnGancho);
    EXPECT_EQ(d.vecesMostrado, 1);
    EXPECT_EQ(d.txt->text(), "Competidor A");
    EXPECT_FALSE(d.isVisible());
    ASSERT_EQ(DialogosEjecutados().size(), 1u);
    EXPECT_EQ(DialogosEjecutados()[0], "dlgNombre");
}

// A hook that returns without closing the dialog makes the runner end it as Rejected rather than
// wait.
TEST_F(Servicios, UnGanchoQueNoCierraDejaElDialogoRechazado) {
    DialogoNombre d;
    GanchoDialogoTemporal g([](QDialog&) {});
    EXPECT_EQ(EjecutarDialogo(d), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
}

// An error thrown by the hook propagates out of EjecutarDialogo, and the dialog is no longer
// visible afterwards.
TEST_F(Servicios, UnaExcepcionDelGanchoCierraElDialogoYSaleDelEjecutor) {
    DialogoNombre d;
    GanchoDialogoTemporal g([](QDialog&) { throw ErrorVB(13, "tipo"); });
    EXPECT_THROW(EjecutarDialogo(d), ErrorVB);
    EXPECT_FALSE(d.isVisible());
}

// Queued hooks are used one per dialog run, in queue order. The first goes to the outer dialog and
// clicks OK, whose accepted handler runs the inner dialog; the inner one takes the second hook and
// cancels. Both runs are recorded.
TEST_F(Servicios, LosGanchosDeUnaVezSeUsanEnOrdenYDentroDeOtroDialogo) {
    // The first dialog opens a second one from its OK button; each gets its own hook.
    DialogoNombre interno;
    DialogoNombre externo;
    int resultadoInterno = -1;
    // This connection comes after the constructor's link to accept, so Qt calls accept first and
    // then runs the inner dialog from within the outer dialog's OK handling.
    QObject::connect(externo.botones, &QDialogButtonBox::accepted, &externo,
                     [&] { resultadoInterno = EjecutarDialogo(interno); });
    EncolarGanchoDialogo([](QDialog& d) { static_cast<DialogoNombre&>(d).botones->button(QDialogButtonBox::Ok)->click(); });
    EncolarGanchoDialogo([](QDialog& d) {
        static_cast<DialogoNombre&>(d).txt->setText("adentro");
        static_cast<DialogoNombre&>(d).botones->button(QDialogButtonBox::Cancel)->click();
    });
    EXPECT_EQ(EjecutarDialogo(externo), QDialog::Accepted);
    EXPECT_EQ(resultadoInterno, QDialog::Rejected);
    EXPECT_EQ(interno.txt->text(), "adentro");
    EXPECT_EQ(DialogosEjecutados().size(), 2u);
}

// With no hook on a display-less platform, the runner shows the dialog once and rejects it instead
// of blocking.
TEST_F(Servicios, SinGanchoEnPantallaNulaElDialogoSeRechazaSinColgarse) {
    DialogoNombre d;
    EXPECT_EQ(EjecutarDialogo(d), QDialog::Rejected);
    EXPECT_EQ(d.vecesMostrado, 1);
}

// A form shown modally goes through the same runner. Load runs before the hook, and the hook
// clicks the button whose Click hides the form, ending the modal run. The form stays loaded until
// Descargar, which raises Unload.
TEST_F(Servicios, UnaVentanaModalPasaPorElEjecutorConSusEventosDeCargaYDescarga) {
    FormularioVB f(nullptr, "FrmFiltro");
    auto* aceptar = new CommandButton(&f, "cmdAceptar");
    std::vector<std::string> eventos;
    f.Load = [&] { eventos.push_back("Load"); };
    f.Unload = [&](int&) { eventos.push_back("Unload"); };
    aceptar->Click = [&] {
        eventos.push_back("Click");
        f.Hide();   // hiding ends the modal run, as on the platform
    };
    GanchoDialogoTemporal g([](QDialog& d) { d.findChild<CommandButton*>("cmdAceptar")->click(); });
    f.Show(vbModal);
    EXPECT_EQ(eventos, (std::vector<std::string>{"Load", "Click"}));
    EXPECT_TRUE(f.Cargado());
    EXPECT_TRUE(f.Descargar());
    EXPECT_EQ(eventos.back(), "Unload");
    EXPECT_FALSE(f.Cargado());
}

// ---------------------------------------------------------------------------------------------------
// Exit hook

TEST(Salida, ElGanchoDePruebaRegistraYCortaElCamino) {
    // Under the default interception, TerminarProceso records its code and throws
    // ProcesoTerminado, so the statement after it never runs.
    SalidaInterceptada salida;
    bool siguio = false;
    auto procedimiento = [&] {
        TerminarProceso(3);
        siguio = true;
    };
    EXPECT_THROW(procedimiento(), ProcesoTerminado);
    EXPECT_FALSE(siguio);
    EXPECT_TRUE(salida.Termino());
    EXPECT_EQ(salida.Codigos(), std::vector<int>{3});
}

TEST(Salida, UnGanchoQueSoloRegistraDevuelveElControl) {
    // Static, because the action is a captureless lambda that still has to set a flag the test
    // reads.
    static bool accion = false;
    RegistrarAccionSalida([] { accion = true; });
    {
        // Passing false makes the interception record the code and return, so the next line runs.
        SalidaInterceptada salida(false);
        TerminarProceso(1);
        EXPECT_EQ(salida.Codigos(), std::vector<int>{1});
    }
    EXPECT_FALSE(accion);   // the ending's own actions run only when the process really ends
}

// TerminarProceso called inside a Click handler reaches the caller as ProcesoTerminado and shows
// no message box on the way.
TEST_F(Servicios, ElFinDelProcesoAtraviesaLosManejadoresDeEventos) {
    // An event handler that ends the process must not have that swallowed as an ordinary error.
    SalidaInterceptada salida;
    FormularioVB f;
    auto* b = new CommandButton(&f, "cmdCerrar");
    b->Click = [] { TerminarProceso(0); };
    // Value(true) raises the button's Click handler.
    EXPECT_THROW(b->Value(true), ProcesoTerminado);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

}  // namespace
