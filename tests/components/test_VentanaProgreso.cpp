/*
 * Drives the shared progress window with simulated clicks and close events. The tests check that a
 * cancel press is reported once, by the next Actualizar. They also check that other windows get no
 * input while it is open, that Actualizar reopens a closed window, and that the bar stops at its
 * maximum. The fixture shows a plain main window with one counting button before each test. It
 * releases the shared progress instance afterwards, so a window one test leaves open cannot block
 * the next.
 */
#include <gtest/gtest.h>

#include "components/VentanaProgreso.h"
#include "support/AplicacionPrueba.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// A click as the user gives it: press and release over the middle of the button, through the application
// (so its input filters see it).
void Clic(QWidget* b) {
    const QPointF centro = QRectF(b->rect()).center();
    // The press has LeftButton held and the release has no button held, as in a real click;
    // QPushButton emits clicked only when the release follows a press over its own area.
    QMouseEvent pulsa(QEvent::MouseButtonPress, centro, b->mapToGlobal(centro), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(b, &pulsa);
    QMouseEvent suelta(QEvent::MouseButtonRelease, centro, b->mapToGlobal(centro), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(b, &suelta);
}

class VentanaProgresoTest : public ::testing::Test {
protected:
    // Calls AplicacionDePrueba once for the whole suite, before SetUp builds any widget.
    static void SetUpTestSuite() { AplicacionDePrueba(); }
    void SetUp() override {
        // The button's parent is the main window, which owns and deletes it; the fixture keeps
        // only a non-owning pointer.
        boton = new QPushButton(QStringLiteral("Otro comando"), &principal);
        principal.resize(300, 200);
        principal.show();
        QObject::connect(boton, &QPushButton::clicked, [this] { ++clicsPrincipal; });
        // Handles the pending show and resize so the window is on screen before the first
        // simulated click.
        QApplication::processEvents();
    }
    // Releasing after every test gives the next test a closed instance; the last test shows that
    // the release also lifts the block on other windows.
    void TearDown() override { LiberarProgreso(); }

    QWidget principal;
    QPushButton* boton = nullptr;
    // Counts clicked signals that reach the main window's button; tests compare it to see whether
    // input got through.
    int clicsPrincipal = 0;
};

}  // namespace

TEST_F(VentanaProgresoTest, ElCancelarSeInformaUnaVezEnLaActualizacionSiguiente) {
    VentanaProgreso& p = gProgreso();
    p.Abrir("Asignando Datos!!!", true);
    ASSERT_TRUE(p.Abierta());
    ASSERT_TRUE(p.isVisible());
    ASSERT_TRUE(p.BotonCancelar()->isVisible());

    // With no press yet, Actualizar reports no cancel.
    EXPECT_FALSE(p.Actualizar("Asignando Datos", "0001", "|"));
    Clic(p.BotonCancelar());
    bool cancelado = false;
    // The flag overload reports the pending press through its out parameter; the next call clears
    // it, while title, message and counter still take the newest values.
    p.Actualizar(cancelado, "Asignando Datos", "0002", "||");
    EXPECT_TRUE(cancelado);
    p.Actualizar(cancelado, "Asignando Datos", "0003", "|||");
    EXPECT_FALSE(cancelado) << "the cancel is reported once";
    EXPECT_EQ(p.Titulo(), "Asignando Datos");
    EXPECT_EQ(p.Mensaje(), "0003");
    EXPECT_EQ(p.Contador(), "|||");

    // A press before a new Abrir is forgotten.
    Clic(p.BotonCancelar());
    // A new Abrir discards the press made before it.
    p.Abrir("Asignando Datos", true);
    EXPECT_FALSE(p.Actualizar("Asignando Datos"));
    p.Cerrar();
    EXPECT_FALSE(p.isVisible());
}

TEST_F(VentanaProgresoTest, SinPermisoDeCancelarNoHayBotonNiCancelacion) {
    VentanaProgreso& p = gProgreso();
    // Without the second argument no cancel button is shown, and nothing can produce a cancel.
    p.Abrir("Eliminando Registros!!!");
    EXPECT_FALSE(p.BotonCancelar()->isVisible());
    // The close box neither closes it nor cancels.
    QCloseEvent cierre;
    QApplication::sendEvent(&p, &cierre);
    EXPECT_TRUE(p.isVisible());
    EXPECT_FALSE(p.Actualizar("Eliminando Registros!!!"));
    p.Cerrar();
}

TEST_F(VentanaProgresoTest, MientrasEstaAbiertaLasOtrasVentanasNoRecibenLaEntrada) {
    Clic(boton);
    ASSERT_EQ(clicsPrincipal, 1);

    VentanaProgreso& p = gProgreso();
    p.Abrir("Asignando Datos!!!", true);
    // This click is swallowed while the window is open, so the counter stays at 1.
    Clic(boton);
    EXPECT_FALSE(p.Actualizar("Asignando Datos"));
    EXPECT_EQ(clicsPrincipal, 1) << "the other window's button did not take the click";
    QCloseEvent cierre;
    QApplication::sendEvent(&principal, &cierre);
    EXPECT_TRUE(principal.isVisible()) << "nor can the window be closed under the loop";

    // Input to the progress window's own cancel button is not blocked.
    Clic(p.BotonCancelar());
    EXPECT_TRUE(p.Actualizar("Asignando Datos")) << "the cancel button keeps its input";

    p.Cerrar();
    // After Cerrar the block is gone, and the counter reaches 2.
    Clic(boton);
    EXPECT_EQ(clicsPrincipal, 2);
}

TEST_F(VentanaProgresoTest, ActualizarConLaVentanaCerradaLaVuelveAAbrir) {
    // A message shown in the middle of a run may have closed it; the run goes on with its window back.
    VentanaProgreso& p = gProgreso();
    p.Abrir("Asignando Datos!!!", true);
    p.Cerrar();
    p.Cerrar();   // harmless
    // Actualizar reopens the window with the cancel button still shown, so the permission given to
    // the earlier Abrir is kept.
    EXPECT_FALSE(p.Actualizar("Asignando Datos", "0004", "||||"));
    EXPECT_TRUE(p.Abierta());
    EXPECT_TRUE(p.BotonCancelar()->isVisible());
    EXPECT_EQ(p.Mensaje(), "0004");
    // The block on other windows comes back with the reopened window.
    Clic(boton);
    EXPECT_EQ(clicsPrincipal, 0);
    p.Cerrar();
}

TEST_F(VentanaProgresoTest, LaBarraAvanzaHastaElMaximo) {
    VentanaProgreso& p = gProgreso();
    p.Abrir("Exportando a Excel", false, 10);
    EXPECT_FALSE(p.Avance(4, "Espere Por Favor"));
    EXPECT_EQ(p.Valor(), 4);
    EXPECT_EQ(p.Mensaje(), "Espere Por Favor");
    // 25 is past the maximum of 10 given to Abrir, so the value is held at 10.
    p.Avance(25);
    EXPECT_EQ(p.Valor(), 10);
    p.Cerrar();
}

TEST_F(VentanaProgresoTest, LaInstanciaCompartidaSeCreaAlUsarlaYSeLibera) {
    VentanaProgreso* primera = &gProgreso();
    EXPECT_EQ(&gProgreso(), primera);
    primera->Abrir("x", true);
    // After the release, the next gProgreso call gives a new instance, which starts closed.
    LiberarProgreso();
    // The block on the other windows went with it.
    Clic(boton);
    EXPECT_EQ(clicsPrincipal, 1);
    EXPECT_FALSE(gProgreso().Abierta());
}
