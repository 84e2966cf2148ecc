#pragma once
// Every modal dialog of the program is shown through EjecutarDialogo, so that tests can drive it:
// a test hook receives the dialog once it is showing, fills it, clicks its buttons and lets it close.
#include <QString>
#include <functional>
#include <vector>

class QDialog;
class QKeyEvent;

using GanchoDialogo = std::function<void(QDialog&)>;

// Shows the dialog modal and returns its result (QDialog::Accepted, QDialog::Rejected or the code given
// to done()). With a hook installed, the hook runs inside the dialog's own modal loop once it is showing;
// when the hook returns and the dialog is still open, the dialog is rejected. An exception thrown by the
// hook closes the dialog and is thrown again from here.
// Without a hook on a display-less platform (offscreen, minimal) nobody can answer: the dialog is shown,
// its pending events run, and it is rejected.
// On a display it takes the keys typed ahead: those typed before it showed, which the windows behind it would
// otherwise drop (they take no input while it is open), reach it once it has the focus, and every key reaches
// its focused control strictly in the order typed, whatever the pauses: none while an earlier one is still
// being handled. Keys left when it closes go back to the window that had the focus before, ahead of those
// typed after. Every other input to the windows behind is dropped, as a modal dialog drops it.
int EjecutarDialogo(QDialog& dialogo);

// A box that only a key a person pressed in reply answers (a message box): the keys on their way to the windows
// behind when it opened (a scanner typing on), those still waiting for a dialog behind it and those given back to
// a window behind (DevolverTeclas) and not handed on yet answer nothing;
// nor does a key that reaches the box within a person's reaction time of its showing (AtencionCaja: its X server
// time stamp against the server's time once that time had passed since the box was painted), nor one that
// continues a burst under way (a press at a reader's pace after the one before, wherever that one went). Each
// such press goes to `noTomada`, which names it in the box: the box stays until a later key or a click answers
// it, and those keys go nowhere else (the window behind takes the focus back by the answer, and may not be
// where they were typed for). A click before the box takes answers does nothing. While it does not take one
// its X window says so (MarcarAtencionX). Keys a guard keeps for after a load (BloqueoEntrada::ConservarTeclas)
// stay that guard's. Keys that reach it once answered were typed for the window it was over: they go there, in
// their order. Returns what exec() would. For a real display only; no hook runs.
int EjecutarSinTecleoAnticipado(QDialog& dialogo, const std::function<void(const QKeyEvent&)>& noTomada);

// Closes, as Escape would, every window that waits for an answer: the message boxes and dialogs run above
// (modal or not) and the menus or lists dropped down. Their runs return at once, rejected; the number closed.
// For the end of the program (a termination signal): nobody is there to answer them.
int RechazarDialogosEnEspera();

// Hook for every dialog shown (empty: none). Returns the previous one.
GanchoDialogo FijarGanchoDialogo(GanchoDialogo gancho);
// One-shot hooks, used in order before the permanent one.
void EncolarGanchoDialogo(GanchoDialogo gancho);
void LimpiarGanchosDialogo();
// Names (objectName, else the class name) of the dialogs shown so far, in order.
const std::vector<QString>& DialogosEjecutados();
void LimpiarDialogosEjecutados();

// Installs a permanent hook for its lifetime and puts the previous one back afterwards.
class GanchoDialogoTemporal {
public:
    explicit GanchoDialogoTemporal(GanchoDialogo gancho);
    ~GanchoDialogoTemporal();
    GanchoDialogoTemporal(const GanchoDialogoTemporal&) = delete;
    GanchoDialogoTemporal& operator=(const GanchoDialogoTemporal&) = delete;
private:
    GanchoDialogo anterior_;
};

// True on a platform without a display where nobody can answer a window (offscreen, minimal).
bool EntornoSinPantalla();
