/*
 * Builds the load window and its family status bar. Loading applies the common set-up and fills
 * the bar, and unloading calls Finalizar. Escape is routed through close() so it also passes
 * through Unload.
 */
#include "framework/VentanaCarga.h"

#include "framework/Finalizacion.h"
#include "platform/BarraEstado.h"

VentanaCarga::VentanaCarga(QWidget* padre) : FormularioVB(padre, QStringLiteral("frmCarga")) {
    Caption(QStringLiteral("Carga de Relvanta"));
    resize(800, 500);
    barra_ = new BarraEstado(this, QStringLiteral("StatusBar1"));
    AgregarPanelesFamilia(*barra_);
    Load = [this] {
        ConfigurarFormulario(this);
        IniciarBarraEstado(*barra_, QString());
    };
    Unload = [this](int&) { Finalizar(); };
}

VentanaCarga::~VentanaCarga() = default;

void VentanaCarga::Finalizar() {
    // A repeated call returns here, so FinalizaSistema runs only once.
    if (finalizada_) return;
    finalizada_ = true;
    FinalizaSistema();
}

void VentanaCarga::closeEvent(QCloseEvent* e) {
    const bool antes = cerrando_;
    cerrando_ = true;
    FormularioVB::closeEvent(e);
    cerrando_ = antes;
}

void VentanaCarga::reject() {
    // Escape closes the window the same way as its close box, through Unload.
    if (cerrando_) {
        FormularioVB::reject();
        return;
    }
    close();
}
