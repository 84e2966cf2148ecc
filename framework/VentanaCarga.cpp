#include "framework/VentanaCarga.h"

#include "framework/Finalizacion.h"
#include "platform/BarraEstado.h"

VentanaCarga::VentanaCarga(QWidget* padre) : FormularioVB(padre, QStringLiteral("frmCarga")) {
    Caption(QStringLiteral("Carga de Relvanta"));
    resize(800, 500);
    barra_ = new BarraEstado(this, QStringLiteral("StatusBar1"));
    Paneles& p = barra_->Panels();
    p.Add(QStringLiteral("MENSAJE"), {}, 2400, vb::sbrSpring);
    p.Add(QStringLiteral("SERVER"), {}, 1800, vb::sbrContents);
    p.Add(QStringLiteral("BASEDEDATOS"), {}, 2400, vb::sbrContents);
    p.Add(QStringLiteral("USUARIO"), {}, 1500, vb::sbrContents);
    p.Add(QStringLiteral("CAJA"), {}, 1500, vb::sbrContents);
    p.Add(QStringLiteral("VERSION"), {}, 1100, vb::sbrContents);
    Load = [this] {
        ConfigurarFormulario(this);
        IniciarBarraEstado(*barra_, QString());
    };
    Unload = [this](int&) { Finalizar(); };
}

VentanaCarga::~VentanaCarga() = default;

void VentanaCarga::Finalizar() {
    if (finalizada_) return;
    finalizada_ = true;
    for (auto& a : alDescargar_) {
        try {
            a();
        } catch (...) {
        }
    }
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
