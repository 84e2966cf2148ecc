#pragma once
// DoEvents and the guard that keeps the user's hands off the windows a loop is changing.
#include <QEvent>
#include <QString>
#include <QPointer>
#include <QWidget>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

// Lets the pending window events run once (paint, resize, posted events, user input not blocked).
void DoEvents();
// The same, with the keys and clicks that came meanwhile left queued for afterwards, in their order: for a
// handler of a key or click, so that keys typed ahead reach the control the handler moves to, not the one
// it is leaving.
void DoEventsSinEntrada();

// A person's input to a window: keys, shortcuts, clicks, wheel, touch, pen, and a close request.
bool EsEntradaDeUsuario(QEvent::Type t);

// The widget a click or a turn of the wheel that reached one of the program's windows is for (the one under the
// pointer); none for any other event. Qt gives that widget the focus before any filter sees the event at it: a
// filter that drops such input drops it here, at the window, or the focus moves all the same.
QWidget* DestinoEnVentana(const QObject* o, const QEvent* e);

// While it lives, keyboard and mouse input and close requests to the given windows (the windows of the
// widgets given; all windows open at its construction when none is given) are dropped, while their other
// events (painting, resizing, posted events) still run inside DoEvents. Widgets made exempt, and their
// children, keep their input: the cancel button of a progress window. Windows opened later (message
// boxes, dialogs) are not blocked.
class BloqueoEntrada {
public:
    BloqueoEntrada(std::initializer_list<QWidget*> ventanas = {}, std::initializer_list<QWidget*> exentos = {});
    BloqueoEntrada(const std::vector<QWidget*>& ventanas, const std::vector<QWidget*>& exentos);
    ~BloqueoEntrada();
    BloqueoEntrada(const BloqueoEntrada&) = delete;
    BloqueoEntrada& operator=(const BloqueoEntrada&) = delete;

    void Exentar(QWidget* w);
    // The keys the user types at its windows meanwhile are kept instead of dropped: once no such guard is left
    // and the event loop runs again, they reach the control that then has the focus (in one of those windows),
    // one at a time and in their order, as if typed then (a short load the user types ahead of).
    void ConservarTeclas() { conservaTeclas_ = true; }
    bool ConservaTeclas() const { return conservaTeclas_; }
    // Whether an input event for this widget is dropped.
    bool Bloquea(const QWidget* w) const;

private:
    void Iniciar(const std::vector<QWidget*>& ventanas, const std::vector<QWidget*>& exentos);
    std::vector<QPointer<QWidget>> ventanas_;
    std::vector<QPointer<QWidget>> exentos_;
    bool conservaTeclas_ = false;
};

// A filter of every event of the application, run ahead of the platform's input rules, for as long as it
// is added. Qt's own application filters cannot be added or removed while an event is being handled: Qt
// puts a new one first in its list, so the filters already run on that event (the platform's key handling
// among them) run on it once more when the handler returns (a key that opened a box handled twice).
void AgregarFiltroAplicacion(QObject* filtro);
void QuitarFiltroAplicacion(QObject* filtro);

// The window system's time stamp of the last key a person pressed at the program's windows (on X11 the X
// server's time), none before the first: a box tells by it whether a key continues a burst already under way.
std::optional<quint32> UltimaPulsacion();

// Keys typed ahead for `ventana` that a window closed before it could take them (a dialog accepted while a
// reader still typed on): they reach the control that then has the focus in `ventana`, in their order and
// ahead of the keys typed after, once the handler that closed that window has returned and the event loop
// now running comes round.
void DevolverTeclas(QWidget* ventana, std::vector<std::unique_ptr<QKeyEvent>> teclas);

// The keys still waiting to be handed on (given back, or kept by a load), in their order, taken away: a
// window that opens over theirs was the next thing they were typed for.
std::vector<std::unique_ptr<QKeyEvent>> TomarTeclasGuardadas();

// The keys a person pressed at the windows of a guard that drops them (a run under way) and that it dropped, in
// their order, taken away; forgotten once no guard is left. A box that opens before then (a run's closing message)
// showed after they were typed: it names them.
std::vector<std::unique_ptr<QKeyEvent>> TomarTeclasDescartadas();

// Whether a guard that keeps keys (BloqueoEntrada::ConservarTeclas) holds this widget's window: a key typed
// at it is kept for afterwards.
bool TeclasConservadasPara(const QWidget* w);

// Keystrokes sent to the active window, handled after the current handler returns, as the user's own
// keys (they raise KeyDown/KeyPress again). Plain characters, and in braces: ENTER (or ~), TAB, ESC,
// BS, DEL, INS, HOME, END, PGUP, PGDN, UP, DOWN, LEFT, RIGHT, F1 to F16; "+", "^" and "%" before a key
// add Shift, Control and Alt. "{+}" and the like send the character itself.
void EnviarTeclas(const QString& teclas);

// The hourglass while it lives (nested guards keep it until the outermost ends).
class PunteroEspera {
public:
    PunteroEspera();
    ~PunteroEspera();
    PunteroEspera(const PunteroEspera&) = delete;
    PunteroEspera& operator=(const PunteroEspera&) = delete;
};

// Installs the application-wide event filter (idempotent). The wrappers and windows do it themselves.
void InstalarFiltroEntrada();
