/*
 * Turns Qt input into the platform's codes and events: key codes, shift masks, mouse buttons and
 * twips positions, and widget properties (keyboard handlers, CausesValidation, TabIndex) that any
 * widget can carry. Exceptions that escape an event handler go to a replaceable handler, or else
 * to a message box. Focus events are ordered by the one GestorFocoVB: when a control loses the
 * focus to one that causes validation, AlSalirFoco only marks a pending Validate and queues
 * ResolverValidacionPendiente. That call then raises Validate, LostFocus and GotFocus, or sends
 * the focus back on Cancel; a mouse press, a key press or SetFocus runs it at once instead.
 * ProcesarEventoVB takes keys and mouse presses, and ProcesarTecla runs KeyDown, KeyPress and
 * KeyUp, first on the window (KeyPreview) and then on the control.
 */
#include "platform/ControlesBase.h"

#include "platform/Colores.h"
#include "platform/Controles.h"
#include "platform/ControlesFormulario.h"
#include "platform/Eventos.h"
#include "core/Salida.h"
#include "platform/Twips.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <map>

// ---------------------------------------------------------------------------------------------------
// Keys, buttons, colours

int CodigoTeclaVB(int k, Qt::KeyboardModifiers mods) {
    // On the keypad the digits map to the numpad codes: Qt::Key_5 with KeypadModifier gives
    // vbKeyNumpad0 + 5, and without it vbKey0 + 5.
    const bool teclado = mods.testFlag(Qt::KeypadModifier);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return teclado ? vb::vbKeyNumpad0 + (k - Qt::Key_0) : vb::vbKey0 + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return vb::vbKeyA + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F16)
        return vb::vbKeyF1 + (k - Qt::Key_F1);
    switch (k) {
    case Qt::Key_Backspace: return vb::vbKeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return vb::vbKeyTab;
    case Qt::Key_Clear: return vb::vbKeyClear;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vb::vbKeyReturn;
    case Qt::Key_Shift: return vb::vbKeyShift;
    case Qt::Key_Control: return vb::vbKeyControl;
    case Qt::Key_Alt: return vb::vbKeyMenu;
    case Qt::Key_Pause: return vb::vbKeyPause;
    case Qt::Key_CapsLock: return vb::vbKeyCapital;
    case Qt::Key_Escape: return vb::vbKeyEscape;
    case Qt::Key_Space: return vb::vbKeySpace;
    case Qt::Key_PageUp: return vb::vbKeyPageUp;
    case Qt::Key_PageDown: return vb::vbKeyPageDown;
    case Qt::Key_End: return vb::vbKeyEnd;
    case Qt::Key_Home: return vb::vbKeyHome;
    case Qt::Key_Left: return vb::vbKeyLeft;
    case Qt::Key_Up: return vb::vbKeyUp;
    case Qt::Key_Right: return vb::vbKeyRight;
    case Qt::Key_Down: return vb::vbKeyDown;
    case Qt::Key_Select: return vb::vbKeySelect;
    case Qt::Key_Print: return vb::vbKeySnapshot;
    case Qt::Key_Execute: return vb::vbKeyExecute;
    case Qt::Key_Insert: return vb::vbKeyInsert;
    case Qt::Key_Delete: return vb::vbKeyDelete;
    case Qt::Key_Help: return vb::vbKeyHelp;
    case Qt::Key_NumLock: return vb::vbKeyNumlock;
    case Qt::Key_ScrollLock: return vb::vbKeyScrollLock;
    // Off the keypad the asterisk reports vbKey8, like the shifted digits below, and plus, minus,
    // slash, period and comma return fixed codes in place of the keypad's.
    case Qt::Key_Asterisk: return teclado ? vb::vbKeyMultiply : vb::vbKey8;
    case Qt::Key_Plus: return teclado ? vb::vbKeyAdd : 187;
    case Qt::Key_Minus: return teclado ? vb::vbKeySubtract : 189;
    case Qt::Key_Slash: return teclado ? vb::vbKeyDivide : 191;
    case Qt::Key_Period: return teclado ? vb::vbKeyDecimal : 190;
    case Qt::Key_Comma: return teclado ? vb::vbKeySeparator : 188;
    case Qt::Key_Semicolon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_QuoteLeft: return 192;
    case Qt::Key_BracketLeft: return 219;
    case Qt::Key_Backslash: return 220;
    case Qt::Key_BracketRight: return 221;
    case Qt::Key_Apostrophe: return 222;
    case Qt::Key_Ntilde: return 192;
    // Shifted digits of the usual layout report the digit's key.
    case Qt::Key_Exclam: return vb::vbKey1;
    case Qt::Key_At: return vb::vbKey2;
    case Qt::Key_NumberSign: return vb::vbKey3;
    case Qt::Key_Dollar: return vb::vbKey4;
    case Qt::Key_Percent: return vb::vbKey5;
    case Qt::Key_AsciiCircum: return vb::vbKey6;
    case Qt::Key_Ampersand: return vb::vbKey7;
    case Qt::Key_ParenLeft: return vb::vbKey9;
    case Qt::Key_ParenRight: return vb::vbKey0;
    // A key not listed gives 0, which ProcesarTecla takes as a key with no KeyDown and no KeyUp.
    default: return 0;
    }
}

int CodigoTeclaVB(const QKeyEvent* e) { return CodigoTeclaVB(e->key(), e->modifiers()); }

// The masks add up: Shift with Ctrl held gives vbShiftMask | vbCtrlMask, and Alt adds vbAltMask.
int EstadoShiftVB(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m.testFlag(Qt::ShiftModifier))
        s |= vb::vbShiftMask;
    if (m.testFlag(Qt::ControlModifier))
        s |= vb::vbCtrlMask;
    if (m.testFlag(Qt::AltModifier))
        s |= vb::vbAltMask;
    return s;
}

// The reverse mapping returns numpad digits as plain digit keys with no keypad flag, so
// vbKeyNumpad3 and vbKey3 both give Qt::Key_3.
int TeclaQtDesdeVB(int c) {
    if (c >= vb::vbKey0 && c <= vb::vbKey9)
        return Qt::Key_0 + (c - vb::vbKey0);
    if (c >= vb::vbKeyA && c <= vb::vbKeyZ)
        return Qt::Key_A + (c - vb::vbKeyA);
    if (c >= vb::vbKeyF1 && c <= vb::vbKeyF16)
        return Qt::Key_F1 + (c - vb::vbKeyF1);
    if (c >= vb::vbKeyNumpad0 && c <= vb::vbKeyNumpad9)
        return Qt::Key_0 + (c - vb::vbKeyNumpad0);
    switch (c) {
    case vb::vbKeyBack: return Qt::Key_Backspace;
    case vb::vbKeyTab: return Qt::Key_Tab;
    case vb::vbKeyClear: return Qt::Key_Clear;
    case vb::vbKeyReturn: return Qt::Key_Return;
    case vb::vbKeyShift: return Qt::Key_Shift;
    case vb::vbKeyControl: return Qt::Key_Control;
    case vb::vbKeyMenu: return Qt::Key_Alt;
    case vb::vbKeyPause: return Qt::Key_Pause;
    case vb::vbKeyCapital: return Qt::Key_CapsLock;
    case vb::vbKeyEscape: return Qt::Key_Escape;
    case vb::vbKeySpace: return Qt::Key_Space;
    case vb::vbKeyPageUp: return Qt::Key_PageUp;
    case vb::vbKeyPageDown: return Qt::Key_PageDown;
    case vb::vbKeyEnd: return Qt::Key_End;
    case vb::vbKeyHome: return Qt::Key_Home;
    case vb::vbKeyLeft: return Qt::Key_Left;
    case vb::vbKeyUp: return Qt::Key_Up;
    case vb::vbKeyRight: return Qt::Key_Right;
    case vb::vbKeyDown: return Qt::Key_Down;
    case vb::vbKeyInsert: return Qt::Key_Insert;
    case vb::vbKeyDelete: return Qt::Key_Delete;
    case vb::vbKeyHelp: return Qt::Key_Help;
    case vb::vbKeyMultiply: return Qt::Key_Asterisk;
    case vb::vbKeyAdd: return Qt::Key_Plus;
    case vb::vbKeySubtract: return Qt::Key_Minus;
    case vb::vbKeyDecimal: return Qt::Key_Period;
    case vb::vbKeyDivide: return Qt::Key_Slash;
    default: return 0;
    }
}

// The character is the first UTF-16 unit of the event's text; a key that types nothing (an arrow
// key) and Delete (127) both give 0, so they raise no KeyPress.
int AsciiDeTecla(const QKeyEvent* e) {
    const QString t = e->text();
    if (t.isEmpty())
        return 0;
    const int c = t.at(0).unicode();
    if (c == 127)   // Delete types nothing
        return 0;
    return c;
}

int BotonVB(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return vb::vbLeftButton;
    case Qt::RightButton: return vb::vbRightButton;
    case Qt::MiddleButton: return vb::vbMiddleButton;
    default: return 0;
    }
}

// Gives the set of buttons held, for MouseMove; BotonVB above gives the single button of a press
// or release.
int BotonesVB(Qt::MouseButtons b) {
    int r = 0;
    if (b.testFlag(Qt::LeftButton))
        r |= vb::vbLeftButton;
    if (b.testFlag(Qt::RightButton))
        r |= vb::vbRightButton;
    if (b.testFlag(Qt::MiddleButton))
        r |= vb::vbMiddleButton;
    return r;
}


// ---------------------------------------------------------------------------------------------------
// Properties any widget can carry

namespace {
// Names of dynamic properties, so a widget that is no ControlVB can still take part in keys,
// validation and tab order.
const char* const kEventosTeclado = "rvEventosTeclado";
const char* const kCausesValidation = "rvCausesValidation";
const char* const kTabIndex = "rvTabIndex";
}

void AsociarEventosTeclado(QWidget* w, EventosTeclado* eventos) {
    // The pointer is kept as an integer and is not owned; passing null removes the property, and
    // EventosDe then looks past this widget.
    w->setProperty(kEventosTeclado, eventos ? QVariant::fromValue(reinterpret_cast<quintptr>(eventos)) : QVariant());
    InstalarFiltroEntrada();
}

void FijarCausesValidation(QWidget* w, bool valor) { w->setProperty(kCausesValidation, valor); }

// The nearest widget up to the window that has the property decides: a container set to false with
// an unset child gives false. When none has it, the answer is true.
bool CausaValidacion(const QWidget* w) {
    for (const QWidget* x = w; x; x = x->parentWidget()) {
        const QVariant v = x->property(kCausesValidation);
        if (v.isValid())
            return v.toBool();
        if (x->isWindow())
            break;
    }
    return true;
}

void FijarTabIndex(QWidget* w, int indice) { w->setProperty(kTabIndex, indice); }

// ---------------------------------------------------------------------------------------------------
// Exceptions escaping event handlers

namespace {
// A single handler for the whole process; when it is empty, ReportarExcepcionEvento shows a
// message box.
ManejadorExcepcionEvento g_manejadorExcepcion;
}

// Returns the handler it replaces, so a caller can put it back.
ManejadorExcepcionEvento FijarManejadorExcepcionEvento(ManejadorExcepcionEvento m) {
    auto anterior = std::move(g_manejadorExcepcion);
    g_manejadorExcepcion = std::move(m);
    return anterior;
}

// The end of the process is rethrown to the caller; any other exception is turned into an ErrorVB
// and reported here.
void ReportarExcepcionEvento(std::exception_ptr ep) {
    try {
        std::rethrow_exception(ep);
    } catch (const ProcesoTerminado&) {
        throw;
    } catch (...) {
        // Only the end of the process goes on up; any other error is reported just below.
    }
    const ErrorVB err = ComoErrorVB(ep);
    if (g_manejadorExcepcion) {
        g_manejadorExcepcion(err);
        return;
    }
    // The message is the number, " : " and the description, so error 380 shows "380 : " followed
    // by its text, titled with the error's Origen.
    QString texto = QString::number(err.Numero) + QStringLiteral(" : ") + err.Descripcion;
    ServicioMensajes::MsgBox(texto, vb::vbCritical, err.Origen);
}

// ---------------------------------------------------------------------------------------------------
// Focus: GotFocus, LostFocus and Validate in the platform's order

struct GestorFocoVB {
    // Set by AlSalirFoco and cleared by ResolverValidacionPendiente before it raises Validate.
    bool pendiente = false;      // a move waits for the Validate of `origen`
    bool validando = false;      // a Validate handler is running
    bool suprimir = false;       // the focus goes back after a Cancel: no events
    QPointer<QWidget> origen;
    // Keyed by the window, so each window remembers its own focused control while another window
    // is active.
    std::map<const QWidget*, QPointer<QWidget>> focoPorVentana;   // control that holds each window's focus

    // One instance for the process, built on first use.
    static GestorFocoVB& G() {
        static GestorFocoVB g;
        return g;
    }

    // Raises LostFocus once per time the control has the focus, and drops the window's record only
    // when the record points at this control.
    static void Perder(ControlVB* c) {
        if (!c->tieneFoco_)
            return;
        c->tieneFoco_ = false;
        auto it = G().focoPorVentana.find(c->yo_->window());
        if (it != G().focoPorVentana.end() && it->second == c->yo_)
            G().focoPorVentana.erase(it);
        Disparar(c->LostFocus);
    }

    // Before GotFocus, a control of the same window still marked as holding the focus gets its
    // LostFocus, so a window never has two controls marked.
    static void Ganar(ControlVB* c) {
        if (c->tieneFoco_)
            return;
        // A control of the same window still holding the focus (the focus moved while the window was
        // inactive) loses it first.
        auto it = G().focoPorVentana.find(c->yo_->window());
        if (it != G().focoPorVentana.end() && it->second && it->second != c->yo_) {
            if (auto* previo = dynamic_cast<ControlVB*>(it->second.data()))
                Perder(previo);
        }
        c->tieneFoco_ = true;
        G().focoPorVentana[c->yo_->window()] = c->yo_;
        Disparar(c->GotFocus);
    }
};

namespace {
// Only the focus widget itself counts: a child inside a composite control gives null.
ControlVB* ControlConFoco() {
    QWidget* f = QApplication::focusWidget();
    return f ? dynamic_cast<ControlVB*>(f) : nullptr;
}
}

// Returns false only when a Cancel sent the focus back and it stayed there; in every other case,
// and when nothing is pending or a Validate is already running, it returns true.
bool ResolverValidacionPendiente() {
    auto& g = GestorFocoVB::G();
    if (!g.pendiente || g.validando)
        return true;
    g.pendiente = false;
    // The origin is copied and cleared before Validate runs, so a focus move made by the handler
    // can set a new pending one.
    QPointer<QWidget> origen = g.origen;
    g.origen = nullptr;
    if (origen) {
        auto* a = dynamic_cast<ControlVB*>(origen.data());
        bool cancel = false;
        g.validando = true;
        // The handler may set cancel to true, which keeps the focus on the origin.
        Disparar(a->Validate, cancel);
        g.validando = false;
        // The QPointer is checked again because the Validate handler may have destroyed the
        // control.
        if (origen) {
            QWidget* w = origen;
            QWidget* actual = QApplication::focusWidget();
            // The focus goes back only when it moved elsewhere and the control can take it; a
            // button left down by the mouse press that moved the focus is released.
            if (cancel && actual != w && w->isVisible() && w->isEnabled()) {
                if (auto* b = qobject_cast<QAbstractButton*>(actual))
                    b->setDown(false);
                // While suprimir is set, AlEntrarFoco and AlSalirFoco raise nothing for this
                // return of the focus.
                g.suprimir = true;
                w->setFocus(Qt::OtherFocusReason);
                g.suprimir = false;
                if (QApplication::focusWidget() == w)
                    return false;
            }
            // LostFocus is raised when Validate did not cancel, or when the focus could not be
            // brought back.
            if (!cancel || QApplication::focusWidget() != w)
                GestorFocoVB::Perder(a);
        }
    }
    // The GotFocus held back while the Validate was pending goes to whichever control holds the
    // focus now.
    if (ControlVB* c = ControlConFoco())
        GestorFocoVB::Ganar(c);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// ControlVB

ControlVB::ControlVB(QWidget* yo) : yo_(yo) { InstalarFiltroEntrada(); }

// Drops this control from its window's record so the map keeps no entry for a dead control.
ControlVB::~ControlVB() {
    auto& g = GestorFocoVB::G();
    auto it = g.focoPorVentana.find(yo_->window());
    if (it != g.focoPorVentana.end() && it->second == yo_)
        g.focoPorVentana.erase(it);
}

// Null when the top-level window is not a FormularioVB.
FormularioVB* ControlVB::Formulario() const { return dynamic_cast<FormularioVB*>(yo_->window()); }

QString ControlVB::Name() const { return yo_->objectName(); }
void ControlVB::Name(const QString& nombre) { yo_->setObjectName(nombre); }

// Before the form is loaded the index is only stored; once it is loaded the whole tab order is
// applied again.
void ControlVB::TabIndex(int i) {
    tabIndex_ = i;
    if (FormularioVB* f = Formulario(); f && f->Cargado())
        f->AplicarOrdenTabulacion();
}

// Reads only this widget and gives true when it is unset, where CausaValidacion also walks up the
// parents.
bool ControlVB::CausesValidation() const {
    const QVariant v = yo_->property(kCausesValidation);
    return !v.isValid() || v.toBool();
}
void ControlVB::CausesValidation(bool v) { FijarCausesValidation(yo_, v); }

bool ControlVB::Enabled() const { return yo_->isEnabled(); }
void ControlVB::Enabled(bool v) { yo_->setEnabled(v); }
bool ControlVB::Visible() const { return !yo_->isHidden(); }
void ControlVB::Visible(bool v) { yo_->setVisible(v); }

// A colour set by code is returned as it was set; otherwise the palette's colour for the control's
// role is read.
long ControlVB::BackColor() const { return backColor_ ? *backColor_ : vb::ColorAVB(yo_->palette().color(RolFondo())); }

void ControlVB::BackColor(long color) {
    backColor_ = color;
    QPalette p = yo_->palette();
    p.setColor(RolFondo(), vb::ColorDesdeVB(color));
    yo_->setPalette(p);
    // The background is filled automatically only for the Window and Button roles; for other roles
    // the widget's own painting shows the colour.
    if (RolFondo() == QPalette::Window || RolFondo() == QPalette::Button)
        yo_->setAutoFillBackground(true);
}

long ControlVB::ForeColor() const { return foreColor_ ? *foreColor_ : vb::ColorAVB(yo_->palette().color(RolTexto())); }

void ControlVB::ForeColor(long color) {
    foreColor_ = color;
    QPalette p = yo_->palette();
    p.setColor(RolTexto(), vb::ColorDesdeVB(color));
    yo_->setPalette(p);
}

QString ControlVB::ToolTipText() const { return yo_->toolTip(); }
void ControlVB::ToolTipText(const QString& t) { yo_->setToolTip(t); }

QString ControlVB::FontName() const { return yo_->font().family(); }
void ControlVB::FontName(const QString& n) {
    QFont f = yo_->font();
    f.setFamily(n);
    yo_->setFont(f);
}
double ControlVB::FontSize() const { return yo_->font().pointSizeF(); }
void ControlVB::FontSize(double puntos) {
    QFont f = yo_->font();
    f.setPointSizeF(puntos);
    yo_->setFont(f);
}
bool ControlVB::FontBold() const { return yo_->font().bold(); }
void ControlVB::FontBold(bool v) {
    QFont f = yo_->font();
    f.setBold(v);
    yo_->setFont(f);
}
bool ControlVB::FontItalic() const { return yo_->font().italic(); }
void ControlVB::FontItalic(bool v) {
    QFont f = yo_->font();
    f.setItalic(v);
    yo_->setFont(f);
}

// Refuses a hidden, disabled or unfocusable control, then resolves any pending Validate at once,
// so Validate, LostFocus and GotFocus have run before SetFocus returns.
void ControlVB::SetFocus() {
    if (!yo_->isVisible() || !yo_->isEnabled() || yo_->focusPolicy() == Qt::NoFocus)
        throw ErrorVB(vb::ErrLlamadaNoValida, QStringLiteral("Llamada a procedimiento o argumento no válido"));
    yo_->setFocus(Qt::OtherFocusReason);
    ResolverValidacionPendiente();
}

// 0 brings the control to the front, and any other value sends it to the back.
void ControlVB::ZOrder(int posicion) {
    if (posicion == 0)
        yo_->raise();
    else
        yo_->lower();
}

// While a Validate is pending or running, GotFocus is left to ResolverValidacionPendiente.
void ControlVB::AlEntrarFoco(QFocusEvent*) {
    auto& g = GestorFocoVB::G();
    if (g.suprimir || g.pendiente || g.validando)
        return;   // the pending Validate raises GotFocus afterwards
    GestorFocoVB::Ganar(this);
}

// Changing the active window or opening a popup raises nothing, so leaving the window and coming
// back moves no focus events.
void ControlVB::AlSalirFoco(QFocusEvent* e) {
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;   // another window took the focus: not a move between controls
    auto& g = GestorFocoVB::G();
    if (g.suprimir || !tieneFoco_)
        return;
    QWidget* nuevo = QApplication::focusWidget();
    // When the focus goes to another window, tieneFoco_ stays set; Ganar later clears it through
    // focoPorVentana.
    if (nuevo && nuevo->window() != yo_->window())
        return;
    // Validate is deferred only when a handler exists, nothing is pending or running, the new
    // focus is outside this control and causes validation; the queued call lets Qt finish the
    // focus change first.
    if (Validate && !g.validando && !g.pendiente && nuevo && nuevo != yo_ && !yo_->isAncestorOf(nuevo) &&
        CausaValidacion(nuevo)) {
        g.pendiente = true;
        g.origen = yo_;
        QMetaObject::invokeMethod(qApp, [] { ResolverValidacionPendiente(); }, Qt::QueuedConnection);
        return;
    }
    // With no Validate to wait for, LostFocus is raised at once.
    GestorFocoVB::Perder(this);
}

// Positions are turned from pixels into twips with the screen's factors before the events are
// raised.
void ControlVB::AlRaton(QMouseEvent* e) {
    const int shift = EstadoShiftVB(e->modifiers());
    const double x = e->position().x() * TwipsPorPixelX();
    const double y = e->position().y() * TwipsPorPixelY();
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        pulsado_ = true;
        Disparar(MouseDown, BotonVB(e->button()), shift, x, y);
        break;
    case QEvent::MouseButtonRelease: {
        // Click needs a left-button release inside the control after a press on it: a press, a
        // drag outside and a release raise MouseUp but no Click.
        const bool click = pulsado_ && e->button() == Qt::LeftButton && yo_->rect().contains(e->position().toPoint());
        pulsado_ = false;
        Disparar(MouseUp, BotonVB(e->button()), shift, x, y);
        if (click && ClickPorRaton())
            Disparar(Click);
        break;
    }
    case QEvent::MouseButtonDblClick:
        // A double click sets pulsado_ again, so the release that follows it raises a Click as
        // well.
        pulsado_ = true;
        Disparar(DblClick);
        break;
    case QEvent::MouseMove:
        Disparar(MouseMove, BotonesVB(e->buttons()), shift, x, y);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Keys: window's KeyPreview, then the control; KeyDown, then KeyPress

namespace {
// Lets the replacement event built in ProcesarTecla pass ProcesarEventoVB untouched.
bool g_reenviando = false;   // a replacement character we send ourselves

// The nearest ControlVB decides, and one with RecibeTeclado off (Label, Frame, Image) gives null;
// a registered widget gives its handlers; a form gives itself only when it is the receiving
// widget.
EventosTeclado* EventosDe(QWidget* w) {
    for (QWidget* x = w; x; x = x->parentWidget()) {
        if (auto* c = dynamic_cast<ControlVB*>(x))
            return c->RecibeTeclado() ? c : nullptr;
        const QVariant v = x->property(kEventosTeclado);
        if (v.isValid())
            return reinterpret_cast<EventosTeclado*>(v.value<quintptr>());
        if (auto* f = dynamic_cast<FormularioVB*>(x))
            return x == w ? f : nullptr;
        if (x->isWindow())
            return nullptr;
    }
    return nullptr;
}

// Maps a character set by KeyPress back to a Qt key: 'b' gives Qt::Key_B, and 'A' (65) gives 65,
// which is Qt::Key_A. Any other character keeps the original key.
int TeclaQtDeAscii(int a, int teclaOriginal) {
    if (a == 13)
        return Qt::Key_Return;
    if (a == 8)
        return Qt::Key_Backspace;
    if (a == 27)
        return Qt::Key_Escape;
    if (a >= 'a' && a <= 'z')
        return Qt::Key_A + (a - 'a');
    if (a >= 32 && a < 127)
        return a;   // Qt's keys for printable ASCII are the character codes (upper-case letters)
    return teclaOriginal;
}

// A key event that a widget ignores goes on to its parents; the filter sees it again each time. Only the
// first delivery runs the platform's events. The address alone does not tell a propagation: the window
// system builds its key events one after another at the same address, so the next key to the same widget
// (or to the parent that gets the focus after a child editor closes) comes at the address of the last one.
// A propagation goes to a strict ancestor of the last receiver, with the very same key data.
struct EntregaTecla {
    // The event address alone cannot tell a propagation, so the key's own data is kept to compare
    // with the next delivery.
    const QEvent* evento = nullptr;
    QPointer<QWidget> receptor;
    QEvent::Type tipo = QEvent::None;
    int tecla = 0;
    Qt::KeyboardModifiers mods;
    quint64 instante = 0;
    quint32 codigoNativo = 0;
    bool repeticion = false;
};
EntregaTecla g_ultima;

// Returns false only for the same event object delivered again to a strict ancestor of the last
// receiver with identical key data; every first delivery replaces the record.
bool PrimeraEntrega(QWidget* w, const QKeyEvent* e) {
    const EntregaTecla& u = g_ultima;
    if (e == u.evento && u.receptor && w != u.receptor && w->isAncestorOf(u.receptor) && e->type() == u.tipo &&
        e->key() == u.tecla && e->modifiers() == u.mods && e->timestamp() == u.instante &&
        e->nativeScanCode() == u.codigoNativo && e->isAutoRepeat() == u.repeticion)
        return false;
    g_ultima = {e, w, e->type(), e->key(), e->modifiers(), e->timestamp(), e->nativeScanCode(), e->isAutoRepeat()};
    return true;
}

// Returns true when the key is consumed: a handler set it to 0, KeyPress replaced the character,
// or the widget died.
bool ProcesarTecla(QWidget* w, QKeyEvent* e) {
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) &&
        !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;   // focus navigation
    auto* forma = dynamic_cast<FormularioVB*>(w->window());
    EventosTeclado* control = EventosDe(w);
    // The window's handlers run first only with KeyPreview on, and not when the window is itself
    // the receiver, so they never run twice.
    EventosTeclado* previa = (forma && forma->KeyPreview() && control != forma) ? forma : nullptr;
    if (!previa && !control)
        return false;
    const int codigo = CodigoTeclaVB(e);
    const int shift = EstadoShiftVB(e->modifiers());
    // A handler may close the form; the QPointer tells the rest of the steps to stop.
    QPointer<QWidget> vivo(w);

    if (e->type() == QEvent::KeyRelease) {
        // Auto-repeat releases and keys with no code raise no KeyUp.
        if (e->isAutoRepeat() || codigo == 0)
            return false;
        // The code is passed by reference: the control sees what the window's handler left, and 0
        // stops the chain.
        int k = codigo;
        if (previa)
            Disparar(previa->KeyUp, k, shift);
        if (k && control && vivo)
            Disparar(control->KeyUp, k, shift);
        return k == 0 || !vivo;
    }

    bool teclaPropia = true;   // the widget's own handling of the key
    if (codigo) {
        int k = codigo;
        if (previa)
            Disparar(previa->KeyDown, k, shift);
        if (k && control && vivo)
            Disparar(control->KeyDown, k, shift);
        // A KeyDown that sets 0 takes the key from the widget, but KeyPress still runs.
        teclaPropia = k != 0;
    }
    if (!vivo)
        return true;
    const int ascii = AsciiDeTecla(e);
    // A key with no character is consumed only when KeyDown set it to 0.
    if (!ascii)
        return !teclaPropia;
    int a = ascii;
    if (previa)
        Disparar(previa->KeyPress, a);
    if (a && control && vivo)
        Disparar(control->KeyPress, a);
    if (!vivo || a == 0)
        return true;
    // A KeyDown set to 0 holds back only control characters such as Enter (13); a printable
    // character still reaches the widget unless KeyPress sets it to 0.
    if (!teclaPropia && a < 32)
        return true;   // a swallowed Enter, Escape or Backspace
    // A changed character is sent as a new event: KeyPress turning 'a' into 'A' sends key 65 with
    // the text "A", and the original is consumed.
    if (a != ascii) {
        QKeyEvent otro(QEvent::KeyPress, TeclaQtDeAscii(a, e->key()), e->modifiers(), QString(QChar(a)),
                       e->isAutoRepeat(), static_cast<quint16>(e->count()));
        g_reenviando = true;
        QCoreApplication::sendEvent(w, &otro);
        g_reenviando = false;
        return true;
    }
    return false;
}
}  // namespace

// Returns true to stop the event from reaching its receiver.
bool ProcesarEventoVB(QObject* receptor, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // A press while a Validate is pending resolves it now; when a Cancel kept the focus, the
        // press is swallowed so the clicked control does not act.
        if (GestorFocoVB::G().pendiente && receptor->isWidgetType())
            return !ResolverValidacionPendiente();
        return false;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        if (g_reenviando || !receptor->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(receptor);
        if (!PrimeraEntrega(w, static_cast<QKeyEvent*>(e)))
            return false;
        // A key press is dropped when the pending Validate cancelled, or when the focus left the
        // widget it was meant for.
        if (e->type() == QEvent::KeyPress && GestorFocoVB::G().pendiente) {
            if (!ResolverValidacionPendiente() || QApplication::focusWidget() != w)
                return true;   // the key belonged to a control that did not keep the focus
        }
        // A handler may run a modal loop whose own keys replace the record; the key then goes on to the
        // parents of `w` and must still be known there.
        const EntregaTecla esta = g_ultima;
        const bool comida = ProcesarTecla(w, static_cast<QKeyEvent*>(e));
        g_ultima = esta;
        return comida;
    }
    default:
        return false;
    }
}
