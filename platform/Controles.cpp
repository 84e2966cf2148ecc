/*
 * Implements the platform's form controls on Qt widgets: each one derives from ControlQt over a Qt
 * widget and reports its events through Disparar. The text box is the involved part. A validator
 * sends every edit through Admite, which lets code's own edits pass (codigo_ counts them) and
 * refuses any person's edit that would add control characters or grow past MaxLength. It keeps the
 * first warning in rechazo_, and DecirRechazo shows it once the outermost event of the box
 * returns, or on a queued call when the edit came from another object's event. The textos helpers
 * count characters the way the stored text will hold them.
 */
#include "platform/Controles.h"

#include "core/NumeroTecleado.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "platform/Colores.h"
#include "platform/ControlesFormulario.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QPainter>
#include <QValidator>

#include <limits>
#include <utility>

// ---------------------------------------------------------------------------------------------------
// TextBox

namespace {
// Any value other than right or centre maps to left.
Qt::Alignment AlineacionQt(int a) {
    switch (a) {
    case vb::vbRightJustify: return Qt::AlignRight;
    case vb::vbCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

// Right is tested first, so a mixed alignment reads as right-justified.
int AlineacionVB(Qt::Alignment a) {
    if (a & Qt::AlignRight)
        return vb::vbRightJustify;
    if (a & Qt::AlignHCenter)
        return vb::vbCenter;
    return vb::vbLeftJustify;
}

// Both bounds are inclusive.
void ComprobarRango(int v, int minimo, int maximo) {
    if (v < minimo || v > maximo)
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
}
}  // namespace

namespace textos {

// Trailing spaces are not counted and a surrogate pair counts once: "a", one pair and two spaces
// give 2.
qsizetype Caracteres(const QString& t) {
    qsizetype n = t.size();
    // Only the space character is dropped here; a trailing tab is counted.
    while (n > 0 && t.at(n - 1) == QLatin1Char(' '))
        --n;
    qsizetype c = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // A whole pair is one character; half of one counts as one, as SQLite reads it (a replacement).
        if (QChar::isHighSurrogate(t.at(i).unicode()) && i + 1 < n && QChar::isLowSurrogate(t.at(i + 1).unicode()))
            ++i;
        ++c;
    }
    return c;
}

qsizetype CaracteresGuardados(const QString& t) { return Caracteres(vb::Trim(t)); }

// Flags C0 controls, DEL and the C1 range, the line and paragraph separators, and any lone
// surrogate; "a\tb" is flagged because of the tab at 0x09.
bool TieneNoAdmitidos(const QString& t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029)
            return true;
        if (QChar::isHighSurrogate(c)) {
            // A high surrogate at the end, or one followed by anything but a low surrogate, is
            // flagged; a valid pair skips its low half.
            if (i + 1 >= t.size() || !QChar::isLowSurrogate(t.at(i + 1).unicode()))
                return true;
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return true;
        }
    }
    return false;
}

QString AvisoLargo(const QString& campo, qsizetype caracteres, int maximo) {
    return QStringLiteral("%1 tendría %2 caracteres: el máximo es %3.\r\nNo se tomó el texto; acórtelo.")
        .arg(campo)
        .arg(caracteres)
        .arg(maximo);
}

QString AvisoNoAdmitidos(const QString& campo) {
    return QStringLiteral("%1 no admite caracteres de control (tabulación, salto de línea, NUL...) ni caracteres "
                          "incompletos.\r\nNo se tomó el texto.")
        .arg(campo);
}

}  // namespace textos

// The box's own length limit stays out of the way (it would cut what is pasted): every edit of the person's
// is offered to this check instead, which refuses it whole. Qt undoes a refused edit before anything sees it.
class ValidadorTextBox : public QValidator {
public:
    // Parented to the box, so it is deleted with it.
    explicit ValidadorTextBox(TextBox* caja) : QValidator(caja), caja_(caja) {}
    // Invalid makes QLineEdit reject the whole edit; the cursor position is not used.
    State validate(QString& texto, int&) const override { return caja_->Admite(texto) ? Acceptable : Invalid; }

private:
    TextBox* caja_;
};

TextBox::TextBox(QWidget* padre, const QString& nombre, int indice) : ControlQt<QLineEdit>(padre, nombre, indice) {
    // With no limit of its own, Qt never truncates a paste before Admite sees it.
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new ValidadorTextBox(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        // Undoing a refused edit emits textChanged with the previous text, which matches
        // anterior_.
        if (t == anterior_)
            return;   // a refused edit undone: nothing changed
        anterior_ = t;
        // A change counts as typed only when no code edit is under way.
        tecleado_ = codigo_ == 0;
        Disparar(Change);
    });
}

// Uses the explicit field name, else DataField, else the object name.
QString TextBox::NombreCampo() const {
    if (!nombreCampo_.isEmpty())
        return nombreCampo_;
    return DataField().isEmpty() ? objectName() : DataField();
}

// Every change that code did not make is the person's, whatever brought it: the box's menu runs its Paste
// from the menu's own event, not the box's. Only what grows a fault is refused: a text code put in longer
// than the limit can still be shortened, and one that holds a control character can be edited elsewhere.
bool TextBox::Admite(const QString& propuesto) {
    // Code edits and edits that leave the text as it was always pass.
    if (codigo_ > 0 || propuesto == anterior_)
        return true;
    QString aviso;
    // Refused only when the previous text was free of such characters, so text that code put in
    // with them stays editable.
    if (textos::TieneNoAdmitidos(propuesto) && !textos::TieneNoAdmitidos(anterior_)) {
        aviso = textos::AvisoNoAdmitidos(NombreCampo());
    } else if (maxLength_ > 0) {
        const qsizetype n = textos::CaracteresGuardados(propuesto);
        // An edit must be both over the limit and longer than before: with limit 10 and 12
        // characters set by code, deleting down to 11 passes but typing up to 13 is refused.
        if (n > maxLength_ && n > textos::CaracteresGuardados(anterior_))
            aviso = textos::AvisoLargo(NombreCampo(), n, maxLength_);
    }
    if (aviso.isEmpty())
        return true;
    // The first warning is kept until it is shown; later refusals in between add none.
    if (rechazo_.isEmpty()) {
        rechazo_ = aviso;
        // Brought by another object's event (the menu): told once that event is over.
        if (enEvento_ == 0)
            QMetaObject::invokeMethod(this, [this] { DecirRechazo(); }, Qt::QueuedConnection);
    }
    return false;
}

void TextBox::DecirRechazo() {
    if (rechazo_.isEmpty())
        return;
    // Clearing rechazo_ before the modal box opens keeps nested events from showing the same
    // warning again.
    const QString aviso = std::exchange(rechazo_, QString());
    ServicioMensajes::MsgBox(aviso, vb::vbOKOnly | vb::vbExclamation, TituloRechazo);
}

bool TextBox::event(QEvent* e) {
    // Counts nested events, so only the outermost one shows the warning.
    ++enEvento_;
    const bool r = ControlQt<QLineEdit>::event(e);
    --enEvento_;
    if (enEvento_ == 0)
        DecirRechazo();
    return r;
}

void TextBox::Text(const QString& t) {
    // Code that only trims the blanks around what the person typed leaves it the person's.
    const bool suyo = tecleado_ && vb::Trim(t) == vb::Trim(text());
    // Raised so that Admite lets the text through and the textChanged handler treats it as code's.
    ++codigo_;
    QLineEdit::setText(t);
    --codigo_;
    tecleado_ = suyo;
}

void TextBox::MaxLength(int n) {
    // Range is 0 to 32767, inclusive.
    ComprobarRango(n, 0, 32767);
    maxLength_ = n;
}

// With a selection this is its start, otherwise the cursor position.
int TextBox::SelStart() const { return hasSelectedText() ? selectionStart() : cursorPosition(); }

void TextBox::SelStart(int n) {
    deselect();
    // Clamped to 0 through the text length.
    setCursorPosition(std::clamp(n, 0, static_cast<int>(text().size())));
}

int TextBox::SelLength() const { return hasSelectedText() ? static_cast<int>(selectedText().size()) : 0; }

void TextBox::SelLength(int n) {
    const int inicio = SelStart();
    // Clamped to what follows the start: with text length 5, start 3 and n 10, the length becomes
    // 2.
    const int largo = std::clamp(n, 0, static_cast<int>(text().size()) - inicio);
    // A zero length clears the selection and leaves the cursor at the start.
    if (largo == 0) {
        SelStart(inicio);
        return;
    }
    setSelection(inicio, largo);
}

void TextBox::SelText(const QString& t) {
    ++codigo_;
    // insert replaces any selection; the raised codigo_ makes it a code edit.
    insert(t);
    --codigo_;
}

int TextBox::Alignment() const { return AlineacionVB(alignment()); }
void TextBox::Alignment(int a) { setAlignment(AlineacionQt(a) | Qt::AlignVCenter); }

NumeroLeido LeerNumero(const TextBox& caja, const CampoNumerico& campo) {
    // The reader is chosen by whether the person typed the current text.
    return caja.Tecleado() ? LeerNumeroTecleado(caja.Text(), campo) : LeerNumeroEscrito(caja.Text(), campo);
}

// ---------------------------------------------------------------------------------------------------
// Label

Label::Label(QWidget* padre, const QString& nombre, int indice) : ControlQt<QLabel>(padre, nombre, indice) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The background is filled until BackStyle 0 turns this off.
    setAutoFillBackground(true);
}

void Label::Mostrar() {
    QString t = caption_;
    if (useMnemonic_) {
        // "Save && &Exit" becomes "Save & Exit": doubled ampersands are kept as one, single ones
        // are dropped.
        t.replace(QLatin1String("&&"), QString(QChar(0xE000)));
        t.remove(QLatin1Char('&'));
        t.replace(QChar(0xE000), QLatin1Char('&'));
    }
    setText(t);
    // With AutoSize on, the label is resized to each new text.
    if (autoSize_)
        adjustSize();
}

void Label::Caption(const QString& c) {
    caption_ = c;
    Mostrar();
}

int Label::Alignment() const { return AlineacionVB(alignment()); }
void Label::Alignment(int a) { setAlignment(AlineacionQt(a) | Qt::AlignTop); }

void Label::AutoSize(bool v) {
    autoSize_ = v;
    if (v)
        adjustSize();
}

void Label::BackStyle(int b) { setAutoFillBackground(b != 0); }

void Label::BorderStyle(int b) {
    // Any nonzero value draws a sunken panel frame.
    setFrameShape(b ? QFrame::Panel : QFrame::NoFrame);
    setFrameShadow(QFrame::Sunken);
}

void Label::UseMnemonic(bool v) {
    useMnemonic_ = v;
    Mostrar();
}

// ---------------------------------------------------------------------------------------------------
// CommandButton

CommandButton::CommandButton(QWidget* padre, const QString& nombre, int indice)
    : ControlQt<QPushButton>(padre, nombre, indice) {
    // Enter and Escape are the window's (FormularioVB), not Qt's dialog defaults.
    setAutoDefault(false);
    // Default and Cancel live in default_ and cancel_, which only this code sets.
    setDefault(false);
    connect(this, &QAbstractButton::clicked, this, [this] { Disparar(Click); });
}

void CommandButton::Default(bool v) {
    // Clears the flag on every button in the window, this one included, so at most one is default.
    if (v)
        for (CommandButton* b : window()->findChildren<CommandButton*>())
            b->default_ = false;
    default_ = v;
}

void CommandButton::Cancel(bool v) {
    if (v)
        for (CommandButton* b : window()->findChildren<CommandButton*>())
            b->cancel_ = false;
    cancel_ = v;
}

// False does nothing; true fires a click, and with it the Click event.
void CommandButton::Value(bool v) {
    if (v)
        click();
}

// ---------------------------------------------------------------------------------------------------
// CheckBox, OptionButton

CheckBox::CheckBox(QWidget* padre, const QString& nombre, int indice) : ControlQt<QCheckBox>(padre, nombre, indice) {
    // Tristate lets code set the grayed value.
    setTristate(true);
    // BackColor fills the box's own area; a check box fills with its button colour otherwise.
    setBackgroundRole(QPalette::Window);
    // stateChanged fires for changes made by code too, so those raise Click as well.
    connect(this, &QCheckBox::stateChanged, this, [this](int) { Disparar(Click); });
}

int CheckBox::Value() const {
    switch (checkState()) {
    case Qt::Checked: return vb::vbChecked;
    case Qt::PartiallyChecked: return vb::vbGrayed;
    default: return vb::vbUnchecked;
    }
}

void CheckBox::Value(int v) {
    ComprobarRango(v, vb::vbUnchecked, vb::vbGrayed);
    setCheckState(v == vb::vbChecked ? Qt::Checked : v == vb::vbGrayed ? Qt::PartiallyChecked : Qt::Unchecked);
}

// A user click goes from checked to unchecked and from unchecked or grayed to checked, never to
// grayed.
void CheckBox::nextCheckState() { setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked); }

OptionButton::OptionButton(QWidget* padre, const QString& nombre, int indice)
    : ControlQt<QRadioButton>(padre, nombre, indice) {
    connect(this, &QAbstractButton::toggled, this, [this](bool elegido) {
        // toggled fires on both the button turning off and the one turning on; only the one
        // turning on raises Click.
        if (elegido)
            Disparar(Click);
    });
}

// ---------------------------------------------------------------------------------------------------
// Frame

namespace {
// A frame without border draws nothing but its background.
class FrameSinBorde : public QObject {
public:
    using QObject::QObject;
    // Swallowing Paint when BorderStyle is 0 keeps QGroupBox from drawing its frame and title.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            auto* f = static_cast<Frame*>(o);
            if (f->BorderStyle() == 0)
                return true;
        }
        return false;
    }
};
}  // namespace

Frame::Frame(QWidget* padre, const QString& nombre, int indice) : ControlQt<QGroupBox>(padre, nombre, indice) {
    // Parented to the frame, so it is deleted with it.
    installEventFilter(new FrameSinBorde(this));
}

void Frame::BorderStyle(int b) {
    // Any nonzero value is stored as 1.
    borderStyle_ = b ? 1 : 0;
    update();
}

// ---------------------------------------------------------------------------------------------------
// Image

Image::Image(QWidget* padre, const QString& nombre, int indice) : ControlQt<QLabel>(padre, nombre, indice) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void Image::Picture(const QPixmap& p) {
    picture_ = p;
    setPixmap(p);
    // Unless stretched, the widget takes the picture's size; a null picture leaves the size as it
    // was.
    if (!stretch_ && !p.isNull())
        resize(p.size());
}

void Image::Stretch(bool v) {
    stretch_ = v;
    setScaledContents(v);
}

// ---------------------------------------------------------------------------------------------------
// Shape, Line

Shape::Shape(QWidget* padre, const QString& nombre, int indice) : ControlQt<QWidget>(padre, nombre, indice) {
    // Mouse events pass through to the widgets below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Shape::BorderColor(long c) {
    borderColor_ = c;
    update();
}
void Shape::BorderWidth(int p) {
    // Range is 1 to 8192, inclusive.
    ComprobarRango(p, 1, 8192);
    borderWidth_ = p;
    update();
}
void Shape::BackStyle(int b) {
    backStyle_ = b ? vb::vbOpaque : vb::vbTransparent;
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Insets by half the pen so the stroke stays inside the widget: width 4 moves each edge in by
    // 2 px.
    const QRectF r =
        QRectF(rect()).adjusted(borderWidth_ / 2.0, borderWidth_ / 2.0, -borderWidth_ / 2.0, -borderWidth_ / 2.0);
    // The fill is drawn first, so the border is painted over its edge.
    if (backStyle_ == vb::vbOpaque) {
        p.setPen(Qt::NoPen);
        p.setBrush(vb::ColorDesdeVB(BackColor()));
        p.drawRect(r);
    }
    p.setPen(QPen(vb::ColorDesdeVB(borderColor_), borderWidth_, Qt::SolidLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

Line::Line(QWidget* padre, const QString& nombre, int indice) : ControlQt<QWidget>(padre, nombre, indice) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void Line::X2(int t) { Extremos(x1_, y1_, t, y2_); }

void Line::Extremos(int x1, int y1, int x2, int y2) {
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    // Endpoints are kept in twips and converted only when placing and painting.
    Colocar();
}

void Line::Colocar() {
    const int ax = TwipsAPixelesX(x1_), ay = TwipsAPixelesY(y1_);
    const int bx = TwipsAPixelesX(x2_), by = TwipsAPixelesY(y2_);
    const int m = 1;   // the pen's width
    // The widget covers both endpoints plus one pixel around them: from (10,10) to (50,10) px it
    // gets x 9, y 9, width 43 and height 3.
    setGeometry(std::min(ax, bx) - m, std::min(ay, by) - m, std::abs(bx - ax) + 2 * m + 1, std::abs(by - ay) + 2 * m + 1);
    update();
}

void Line::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(vb::ColorDesdeVB(vb::vbBlack), 1, Qt::SolidLine));
    const QPoint origen = pos();
    // The endpoints are made relative to the widget's own position before drawing.
    p.drawLine(QPoint(TwipsAPixelesX(x1_), TwipsAPixelesY(y1_)) - origen,
               QPoint(TwipsAPixelesX(x2_), TwipsAPixelesY(y2_)) - origen);
}
