#pragma once
// What every control wrapper shares: the platform's key, shift, mouse and colour constants, events with
// by-reference arguments, the focus rules (GotFocus, LostFocus, Validate with Cancel) and the base
// ControlVB mixed into each Qt widget by ControlQt<Base>.
#include "core/Errores.h"
#include "core/Prompt.h"
#include "platform/Twips.h"
#include "core/Vb.h"

#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

class QKeyEvent;
class QMouseEvent;
class QFocusEvent;
class FormularioVB;

namespace vb {
// Key codes.
constexpr int vbKeyLButton = 1, vbKeyRButton = 2, vbKeyCancel = 3, vbKeyMButton = 4;
constexpr int vbKeyBack = 8, vbKeyTab = 9, vbKeyClear = 12, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17,
              vbKeyMenu = 18, vbKeyPause = 19, vbKeyCapital = 20, vbKeyEscape = 27, vbKeySpace = 32,
              vbKeyPageUp = 33, vbKeyPageDown = 34, vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38,
              vbKeyRight = 39, vbKeyDown = 40, vbKeySelect = 41, vbKeyPrint = 42, vbKeyExecute = 43,
              vbKeySnapshot = 44, vbKeyInsert = 45, vbKeyDelete = 46, vbKeyHelp = 47, vbKeyNumlock = 144,
              vbKeyScrollLock = 145;
constexpr int vbKey0 = 48, vbKey1 = 49, vbKey2 = 50, vbKey3 = 51, vbKey4 = 52, vbKey5 = 53, vbKey6 = 54,
              vbKey7 = 55, vbKey8 = 56, vbKey9 = 57;
constexpr int vbKeyA = 65, vbKeyB = 66, vbKeyC = 67, vbKeyD = 68, vbKeyE = 69, vbKeyF = 70, vbKeyG = 71,
              vbKeyH = 72, vbKeyI = 73, vbKeyJ = 74, vbKeyK = 75, vbKeyL = 76, vbKeyM = 77, vbKeyN = 78,
              vbKeyO = 79, vbKeyP = 80, vbKeyQ = 81, vbKeyR = 82, vbKeyS = 83, vbKeyT = 84, vbKeyU = 85,
              vbKeyV = 86, vbKeyW = 87, vbKeyX = 88, vbKeyY = 89, vbKeyZ = 90;
constexpr int vbKeyNumpad0 = 96, vbKeyNumpad1 = 97, vbKeyNumpad2 = 98, vbKeyNumpad3 = 99, vbKeyNumpad4 = 100,
              vbKeyNumpad5 = 101, vbKeyNumpad6 = 102, vbKeyNumpad7 = 103, vbKeyNumpad8 = 104, vbKeyNumpad9 = 105,
              vbKeyMultiply = 106, vbKeyAdd = 107, vbKeySeparator = 108, vbKeySubtract = 109, vbKeyDecimal = 110,
              vbKeyDivide = 111;
constexpr int vbKeyF1 = 112, vbKeyF2 = 113, vbKeyF3 = 114, vbKeyF4 = 115, vbKeyF5 = 116, vbKeyF6 = 117,
              vbKeyF7 = 118, vbKeyF8 = 119, vbKeyF9 = 120, vbKeyF10 = 121, vbKeyF11 = 122, vbKeyF12 = 123,
              vbKeyF13 = 124, vbKeyF14 = 125, vbKeyF15 = 126, vbKeyF16 = 127;
// Shift state and mouse buttons.
constexpr int vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4;
constexpr int vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4;
// Check box values, show modes, alignment, mouse pointers.
constexpr int vbUnchecked = 0, vbChecked = 1, vbGrayed = 2;
constexpr int vbModeless = 0, vbModal = 1;
constexpr int vbLeftJustify = 0, vbRightJustify = 1, vbCenter = 2;
constexpr int vbNormal = 0, vbMinimized = 1, vbMaximized = 2;
constexpr int vbFormControlMenu = 0, vbFormCode = 1;
// Colours: blue-green-red values (red in the low byte); the high bit marks a system colour.
constexpr long RGB(int r, int g, int b) {
    return static_cast<long>(r & 0xFF) | (static_cast<long>(g & 0xFF) << 8) | (static_cast<long>(b & 0xFF) << 16);
}
constexpr long vbBlack = 0x000000, vbRed = 0x0000FF, vbGreen = 0x00FF00, vbYellow = 0x00FFFF, vbBlue = 0xFF0000,
               vbMagenta = 0xFF00FF, vbCyan = 0xFFFF00, vbWhite = 0xFFFFFF;
constexpr long vbButtonFace = 0x8000000FL, vbWindowBackground = 0x80000005L, vbWindowText = 0x80000008L,
               vbButtonText = 0x80000012L, vbHighlight = 0x8000000DL, vbHighlightText = 0x8000000EL,
               vbGrayText = 0x80000011L, vbInfoBackground = 0x80000018L, vbInfoText = 0x80000017L;
}  // namespace vb

// Error numbers raised by the controls (beside those of Errores.h).
// (5, an invalid call such as the focus to a control that cannot take it, is vb::ErrLlamadaNoValida.)
namespace ErrCtl {
constexpr long ElementoInexistente = 340;      // control array element does not exist
constexpr long SoloLectura = 383;              // 'Text' of a drop-down list that is not an item
constexpr long FueraDeLimites = 35600;         // collection index out of bounds
constexpr long NoEncontrado = 35601;           // collection key not found
constexpr long ClaveRepetida = 35602;          // key is not unique in the collection
}

// Key code of the platform for a Qt key event (0 when the key has none), and the shift state 1/2/4.
int CodigoTeclaVB(const QKeyEvent* e);
int CodigoTeclaVB(int teclaQt, Qt::KeyboardModifiers mods = Qt::NoModifier);
int EstadoShiftVB(Qt::KeyboardModifiers mods);
int TeclaQtDesdeVB(int codigoVB);          // Qt::Key for a platform key code (0 when none)
int AsciiDeTecla(const QKeyEvent* e);       // the character a key types (KeyAscii), 0 when none
int BotonVB(Qt::MouseButton b);
int BotonesVB(Qt::MouseButtons b);

// Keyboard events with by-reference arguments. KeyCode 0 after KeyDown stops the widget's own handling of
// the key (a typed character still goes through KeyPress); KeyAscii 0 after KeyPress swallows the character,
// another value types that character instead.
struct EventosTeclado {
    std::function<void(int& KeyCode, int Shift)> KeyDown;
    std::function<void(int& KeyAscii)> KeyPress;
    std::function<void(int& KeyCode, int Shift)> KeyUp;
    virtual ~EventosTeclado() = default;
};

// Gives keyboard events to a widget that is not a wrapper (an inner grid view ...): they are raised after
// the window's KeyPreview, like a wrapper's. The events object must outlive the widget or be unlinked
// with nullptr.
void AsociarEventosTeclado(QWidget* w, EventosTeclado* eventos);

// CausesValidation of any widget: false when it or the nearest ancestor that says so has it false.
// Moving the focus into a widget that causes validation raises Validate on the control that had it.
void FijarCausesValidation(QWidget* w, bool valor);
bool CausaValidacion(const QWidget* w);

// TabIndex of a widget that is not a wrapper, for the window's tab order.
void FijarTabIndex(QWidget* w, int indice);

// An exception that escapes an event handler is reported here instead of reaching the window system.
// Default: a critical message box with the number and description. ProcesoTerminado passes through.
using ManejadorExcepcionEvento = std::function<void(const ErrorVB&)>;
ManejadorExcepcionEvento FijarManejadorExcepcionEvento(ManejadorExcepcionEvento m);
void ReportarExcepcionEvento(std::exception_ptr ep);

// Raises an event: calls the handler when there is one, reporting what it throws.
template <class F, class... A>
void Disparar(const F& manejador, A&&... args) {
    if (!manejador)
        return;
    try {
        manejador(std::forward<A>(args)...);
    } catch (...) {
        ReportarExcepcionEvento(std::current_exception());
    }
}

// A focus move that needs a Validate runs it once the move's own focus events are over (at the latest
// before the next key or mouse press is handled, or by DoEvents). Runs it now; false when Cancel kept the
// focus where it was.
bool ResolverValidacionPendiente();

// The part of every wrapper that is not Qt's: names, array index, data binding, tab order, geometry in
// twips, colours as blue-green-red values and the common events.
class ControlVB : public EventosTeclado, public GeometriaTw<ControlVB> {
public:
    explicit ControlVB(QWidget* yo);
    ~ControlVB() override;
    ControlVB(const ControlVB&) = delete;
    ControlVB& operator=(const ControlVB&) = delete;

    QWidget* Widget() const { return yo_; }
    FormularioVB* Formulario() const;   // the window that holds the control (nullptr when none)

    QString Name() const;
    void Name(const QString& nombre);
    int Index() const { return indice_; }   // -1 when not in a control array
    void Index(int indice) { indice_ = indice; }
    QString Tag() const { return tag_; }
    void Tag(const QString& t) { tag_ = t; }
    QString DataField() const { return dataField_; }
    void DataField(const QString& d) { dataField_ = d; }
    int TabIndex() const { return tabIndex_; }   // -1: after the numbered ones, in creation order
    void TabIndex(int i);
    bool CausesValidation() const;
    void CausesValidation(bool v);

    bool Enabled() const;
    void Enabled(bool v);
    bool Visible() const;   // the control's own setting, also while its window is hidden
    void Visible(bool v);
    QWidget* WidgetTw() const { return yo_; }   // Left, Top, Width, Height and Move (GeometriaTw)
    long BackColor() const;
    void BackColor(long color);
    long ForeColor() const;
    void ForeColor(long color);
    QString ToolTipText() const;
    void ToolTipText(const QString& t);
    QString FontName() const;
    void FontName(const QString& n);
    double FontSize() const;
    void FontSize(double puntos);
    bool FontBold() const;
    void FontBold(bool v);
    bool FontItalic() const;
    void FontItalic(bool v);

    // Gives the control the focus and runs the Validate this needs; throws ErrorVB 5 when the control
    // cannot take the focus (hidden, disabled, its window not shown).
    void SetFocus();
    void ZOrder(int posicion = 0);   // 0 to the front, 1 to the back

    // Whether the control has the focus as its window's events see it (after GotFocus, before LostFocus).
    bool TieneFoco() const { return tieneFoco_; }

    // Events (Click, DblClick and Change are raised by the kinds that have them).
    std::function<void()> GotFocus, LostFocus, Click, DblClick;
    std::function<void(bool& Cancel)> Validate;
    // Button and Shift as the platform gives them; X and Y in twips from the control's top left corner.
    std::function<void(int Button, int Shift, double X, double Y)> MouseDown, MouseUp, MouseMove;

    // Whether key events go to this control (false for frames, labels, images, shapes).
    virtual bool RecibeTeclado() const { return true; }

protected:
    virtual QPalette::ColorRole RolFondo() const { return QPalette::Window; }
    virtual QPalette::ColorRole RolTexto() const { return QPalette::WindowText; }
    // Whether a mouse release over the control raises Click (labels, images, frames, text boxes).
    virtual bool ClickPorRaton() const { return false; }

    // Called by ControlQt from the widget's event handlers.
    void AlEntrarFoco(QFocusEvent* e);
    void AlSalirFoco(QFocusEvent* e);
    void AlRaton(QMouseEvent* e);

private:
    friend bool ResolverValidacionPendiente();
    friend struct GestorFocoVB;
    QWidget* yo_;
    int indice_ = -1;
    QString tag_;
    QString dataField_;
    int tabIndex_ = -1;
    std::optional<long> backColor_;
    std::optional<long> foreColor_;
    bool tieneFoco_ = false;
    bool pulsado_ = false;
};

// A Qt widget with the wrapper's part. Every wrapper is one of these.
template <class Base>
class ControlQt : public Base, public ControlVB {
public:
    explicit ControlQt(QWidget* padre, const QString& nombre = {}, int indice = -1) : Base(padre), ControlVB(this) {
        if (!nombre.isEmpty())
            this->setObjectName(nombre);
        Index(indice);
        this->setMouseTracking(true);
    }

protected:
    void focusInEvent(QFocusEvent* e) override {
        Base::focusInEvent(e);
        AlEntrarFoco(e);
    }
    void focusOutEvent(QFocusEvent* e) override {
        Base::focusOutEvent(e);
        AlSalirFoco(e);
    }
    void mousePressEvent(QMouseEvent* e) override {
        AlRaton(e);
        Base::mousePressEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        AlRaton(e);
        Base::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        AlRaton(e);
        Base::mouseDoubleClickEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        AlRaton(e);
        Base::mouseMoveEvent(e);
    }
};

// Internal: the window-wide handling of key and mouse events (installed on the application by the first
// wrapper or window). Returns true when the event is eaten.
bool ProcesarEventoVB(QObject* receptor, QEvent* evento);
