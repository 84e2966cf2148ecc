#include "components/CamposFormulario.h"

#include "platform/Controles.h"
#include "platform/Vb.h"

bool CamposFormulario::EsTeclaAvance(int KeyCode) const {
    switch (KeyCode) {
    case vb::vbKeyReturn:
    case vb::vbKeyEscape:
    case vb::vbKeyUp:
    case vb::vbKeyDown: return true;
    default: return false;
    }
}

void CamposFormulario::FiltrarTecla(const TextBox& caja, int& KeyAscii) const {
    constexpr int kRetroceso = 8, kEnter = 13, kEscape = 27;
    if (KeyAscii == kRetroceso || KeyAscii == kEnter || KeyAscii == kEscape)
        return;
    if (KeyAscii < 32 || (KeyAscii >= 127 && KeyAscii < 160)) {
        KeyAscii = 0;
        return;
    }
    if (vb::IgualTexto(vb::Trim(caja.DataField()), QStringLiteral("Cantidad"))) {
        const bool numero =
            (KeyAscii >= '0' && KeyAscii <= '9') || KeyAscii == '.' || KeyAscii == '-' || KeyAscii == '+';
        if (!numero)
            KeyAscii = 0;
    }
}

CamposFormulario& gFormularios() {
    static CamposFormulario instancia;
    return instancia;
}
