/*
 * Decides whether a key press answers a message box, refusing early, burst and repeated presses,
 * and remembering the last decision so that a press seen twice gets one answer.
 */
#include "platform/AtencionCaja.h"

#include <Qt>

namespace {
// Milliseconds from `desde` to `hasta` on a clock that turns over: negative when `hasta` comes first.
qint64 Entre(quint32 desde, quint32 hasta) { return static_cast<qint32>(hasta - desde); }
}  // namespace

bool AtencionCaja::EsModificador(int tecla) {
    switch (tecla) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

bool AtencionCaja::Contesta(quint32 hora, int tecla, bool repetida) {
    if (horaDecidida_ && *horaDecidida_ == hora && teclaDecidida_ == tecla)
        return contestaDecidida_;
    // Entre reads the difference as signed 32 bits, so stamps across the turnover still compare:
    // from 0xFFFFFFF0 to 0x10 is 32 ms, which is a burst.
    const bool enRafaga = anterior_ && Entre(*anterior_, hora) < kRitmoLectorMs;
    const bool leida = atiendeDesde_ && Entre(*atiendeDesde_, hora) >= 0;
    repetida = repetida || (soltadaHora_ && *soltadaHora_ == hora && teclaSoltada_ == tecla);
    anterior_ = hora;
    horaDecidida_ = hora;
    teclaDecidida_ = tecla;
    contestaDecidida_ = leida && !enRafaga && !repetida;
    return contestaDecidida_;
}

void AtencionCaja::Pulsada(quint32 hora) {
    // Forgets the stored decision, so a box press with this same stamp is decided afresh.
    anterior_ = hora;
    horaDecidida_.reset();
}
