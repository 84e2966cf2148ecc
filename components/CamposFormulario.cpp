/*
 * Implements the stateless field helper declared in the header. Key handlers call it to test and
 * filter keys, and to move the focus. When the focused widget sits in a FormularioVB, that
 * window's own MoverFoco decides the focus; otherwise the Qt focus chain is walked. Finding a box
 * by its data field is left to the control array. The one instance comes from gFormularios() and
 * is built on the first call.
 */
#include "components/CamposFormulario.h"

#include "platform/Controles.h"
#include "platform/ControlesArreglo.h"
#include "platform/ControlesFormulario.h"
#include "core/Vb.h"

#include <QApplication>

bool gAceptarAutomatico = false;

bool CamposFormulario::EsTeclaAvance(int KeyCode) const {
    switch (KeyCode) {
    case vb::vbKeyReturn:
    case vb::vbKeyEscape:
    case vb::vbKeyUp:
    case vb::vbKeyDown: return true;
    default: return false;
    }
}

void CamposFormulario::FiltrarTecla(const TextBox&, int& KeyAscii) const {
    // These three control characters pass through, so a box can still erase and its key handlers
    // still see Enter and Escape.
    constexpr int kRetroceso = 8, kEnter = 13, kEscape = 27;
    if (KeyAscii == kRetroceso || KeyAscii == kEnter || KeyAscii == kEscape)
        return;
    // This drops the C0 controls below 32 and the block from 127 to 159. For example, Tab (9)
    // becomes 0, while 233 is kept.
    if (KeyAscii < 32 || (KeyAscii >= 127 && KeyAscii < 160))
        KeyAscii = 0;
}

int CamposFormulario::IndiceCampo(const QString& DataField, const ArregloControles<TextBox>& campos) const {
    return campos.IndicePorDataField(DataField);
}

bool CamposFormulario::AvanzarFoco(int KeyCode) const {
    bool atras = false;
    switch (KeyCode) {
    case vb::vbKeyReturn:
    case vb::vbKeyDown: break;
    case vb::vbKeyUp: atras = true; break;
    default: return false;
    }
    QWidget* antes = QApplication::focusWidget();
    if (!antes)
        return false;
    // Our own windows keep their own focus order, so the decision is handed to them.
    if (auto* ventana = dynamic_cast<FormularioVB*>(antes->window()))
        return ventana->MoverFoco(atras);
    // A window that is not one of ours: the next (or previous) control of its focus chain that takes the
    // focus by tab.
    QWidget* w = antes;
    for (;;) {
        w = atras ? w->previousInFocusChain() : w->nextInFocusChain();
        // A null widget, or a return to the starting widget, means the chain was walked round with
        // no control able to take the focus.
        if (!w || w == antes)
            return false;
        if (w->window() == antes->window() && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus) {
            w->setFocus(atras ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            ResolverValidacionPendiente();
            // The result depends on where the focus is after the pending step has run, not on the
            // setFocus call. If the focus is held back at the starting widget, the result is
            // false.
            return QApplication::focusWidget() != antes;
        }
    }
}

void CamposFormulario::SeleccionarTexto(TextBox& caja, bool Seleccionar) const {
    if (Seleccionar) {
        caja.SelStart(0);
        caja.SelLength(static_cast<int>(caja.Text().size()));
    } else {
        caja.SelStart(static_cast<int>(caja.Text().size()));
    }
}

CamposFormulario& gFormularios() {
    static CamposFormulario instancia;
    return instancia;
}
