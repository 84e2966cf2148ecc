#pragma once
// The simple controls: text box, label, command button, check box, option button, frame, image, shape
// and line. Sizes in twips, colours as blue-green-red values; events as in ControlesBase.h.
#include "platform/ControlesBase.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

class QValidator;
struct CampoNumerico;
struct NumeroLeido;

// Texts as a column stores them. Characters are counted as the database's width check counts them
// (length(rtrim(x)): code points, trailing blanks left out), so a character outside the basic plane (an
// emoji) is one, as it is there.
namespace textos {
qsizetype Caracteres(const QString& t);
// The characters a save stores of a typed text: it trims the blanks at both ends, then the column counts the
// rest (Caracteres). The one count of a box's limit and of the save's width check.
qsizetype CaracteresGuardados(const QString& t);
// A control character (C0, DEL, C1, the line and paragraph separators) or half of a surrogate pair: no
// column of the program takes one.
bool TieneNoAdmitidos(const QString& t);
// The refusals of a field's text, naming the field: longer than `maximo`, or holding what no column takes.
QString AvisoLargo(const QString& campo, qsizetype caracteres, int maximo);
QString AvisoNoAdmitidos(const QString& campo);
}  // namespace textos

// What a person types, pastes, drops or composes into the box is checked whole before it enters, whichever
// way it comes (keys, the clipboard's keys, the middle button, a drop, the box's own menu, an input method):
// a text that would pass MaxLength (counted as the save counts, textos::CaracteresGuardados), or that holds
// a control character or half a character, is refused as a whole (the box keeps what it had, nothing is cut)
// and a message naming the field says why. Text put in by code (Text, SelText, setText) is taken as it is.
class TextBox : public ControlQt<QLineEdit> {
public:
    explicit TextBox(QWidget* padre, const QString& nombre = {}, int indice = -1);

    QString Text() const { return text(); }
    void Text(const QString& t);   // raises Change when the text changes; not checked, as typing is
    // Code that reaches for the line edit's own setter puts text in as code too.
    void setText(const QString& t) { Text(t); }
    int MaxLength() const { return maxLength_; }
    void MaxLength(int n);   // 0: no limit; counted in characters (textos::Caracteres)
    // The field's name in the message of a refused entry; when empty, the DataField, else the control's name.
    QString NombreCampo() const;
    void NombreCampo(const QString& nombre) { nombreCampo_ = nombre; }
    // The title of that message (the save's refusals carry the same).
    static inline const QString TituloRechazo = QStringLiteral("Aviso al Operador");
    int SelStart() const;
    void SelStart(int n);   // moves the caret and clears the selection
    int SelLength() const;
    void SelLength(int n);   // selects n characters from SelStart
    QString SelText() const { return selectedText(); }
    void SelText(const QString& t);
    bool Locked() const { return isReadOnly(); }
    void Locked(bool v) { setReadOnly(v); }
    int Alignment() const;
    void Alignment(int a);   // vbLeftJustify, vbRightJustify, vbCenter
    int BorderStyle() const { return hasFrame() ? 1 : 0; }
    void BorderStyle(int b) { setFrame(b != 0); }

    // Whether the text it holds is the person's (typed, pasted, dropped) rather than code's (Text, SelText):
    // the last change decides. A number a person typed is read by its own rule (core/NumeroTecleado.h).
    bool Tecleado() const { return tecleado_; }

    std::function<void()> Change;

protected:
    QPalette::ColorRole RolFondo() const override { return QPalette::Base; }
    QPalette::ColorRole RolTexto() const override { return QPalette::Text; }
    bool ClickPorRaton() const override { return true; }
    bool event(QEvent* e) override;

private:
    friend class ValidadorTextBox;
    // Whether the box takes `propuesto` in place of what it holds; a refusal is told once the event that
    // brought it is over (the box's own, or the menu's whose Paste brought it).
    bool Admite(const QString& propuesto);
    void DecirRechazo();
    int maxLength_ = 0;
    QString nombreCampo_;
    QString anterior_;          // the text last taken
    int enEvento_ = 0;          // inside the box's own events: a refusal waits for their end to be told
    int codigo_ = 0;            // code sets the text (Text, SelText): taken as it is; any other change is the person's
    QString rechazo_;           // the message of a refusal not told yet
    bool tecleado_ = false;     // the last change was the person's
};

// A box's text as a number of `campo`: what the person typed (Tecleado) by the rule of a typed number
// (LeerNumeroTecleado), otherwise as code wrote it (LeerNumeroEscrito); both in core/NumeroTecleado.h.
NumeroLeido LeerNumero(const TextBox& caja, const CampoNumerico& campo);

class Label : public ControlQt<QLabel> {
public:
    explicit Label(QWidget* padre, const QString& nombre = {}, int indice = -1);

    QString Caption() const { return caption_; }
    void Caption(const QString& c);   // "&" marks the access key unless UseMnemonic is off
    int Alignment() const;
    void Alignment(int a);
    bool AutoSize() const { return autoSize_; }
    void AutoSize(bool v);
    int BackStyle() const { return autoFillBackground() ? 1 : 0; }
    void BackStyle(int b);   // 0 transparent, 1 opaque
    bool WordWrap() const { return wordWrap(); }
    void WordWrap(bool v) { setWordWrap(v); }
    int BorderStyle() const { return frameShape() == QFrame::NoFrame ? 0 : 1; }
    void BorderStyle(int b);
    bool UseMnemonic() const { return useMnemonic_; }
    void UseMnemonic(bool v);
    bool RecibeTeclado() const override { return false; }

protected:
    bool ClickPorRaton() const override { return true; }

private:
    void Mostrar();
    QString caption_;
    bool autoSize_ = false;
    bool useMnemonic_ = true;
};

class CommandButton : public ControlQt<QPushButton> {
public:
    explicit CommandButton(QWidget* padre, const QString& nombre = {}, int indice = -1);

    QString Caption() const { return text(); }
    void Caption(const QString& c) { setText(c); }
    // Enter in the window presses the Default button (unless another button has the focus); Escape
    // presses the Cancel button. One of each per window: setting one clears the others.
    bool Default() const { return default_; }
    void Default(bool v);
    bool Cancel() const { return cancel_; }
    void Cancel(bool v);
    void Value(bool v);   // True presses the button (raises Click)

protected:
    QPalette::ColorRole RolFondo() const override { return QPalette::Button; }
    QPalette::ColorRole RolTexto() const override { return QPalette::ButtonText; }

private:
    bool default_ = false;
    bool cancel_ = false;
};

// Value 0 unticked, 1 ticked, 2 grayed. Click is raised whenever Value changes, also from code.
class CheckBox : public ControlQt<QCheckBox> {
public:
    explicit CheckBox(QWidget* padre, const QString& nombre = {}, int indice = -1);

    QString Caption() const { return text(); }
    void Caption(const QString& c) { setText(c); }
    int Value() const;
    void Value(int v);   // throws ErrorVB 380 outside 0..2

protected:
    void nextCheckState() override;   // a click ticks a grayed box
    QPalette::ColorRole RolTexto() const override { return QPalette::WindowText; }
};

// Value True when chosen; the options of one container exclude each other. Click when it becomes chosen.
class OptionButton : public ControlQt<QRadioButton> {
public:
    explicit OptionButton(QWidget* padre, const QString& nombre = {}, int indice = -1);

    bool Value() const { return isChecked(); }
    void Value(bool v) { setChecked(v); }
};

class Frame : public ControlQt<QGroupBox> {
public:
    explicit Frame(QWidget* padre, const QString& nombre = {}, int indice = -1);

    QString Caption() const { return title(); }
    void Caption(const QString& c) { setTitle(c); }
    int BorderStyle() const { return borderStyle_; }
    void BorderStyle(int b);   // 0: no border and no caption line
    bool RecibeTeclado() const override { return false; }

protected:
    bool ClickPorRaton() const override { return true; }

private:
    int borderStyle_ = 1;
};

class Image : public ControlQt<QLabel> {
public:
    explicit Image(QWidget* padre, const QString& nombre = {}, int indice = -1);

    QPixmap Picture() const { return picture_; }
    void Picture(const QPixmap& p);   // without Stretch the control takes the picture's size
    bool Stretch() const { return stretch_; }
    void Stretch(bool v);
    bool RecibeTeclado() const override { return false; }

protected:
    bool ClickPorRaton() const override { return true; }

private:
    QPixmap picture_;
    bool stretch_ = false;
};

namespace vb {
constexpr int vbTransparent = 0, vbOpaque = 1;   // BackStyle
}

// A painted rectangle with a solid border; it takes no mouse or keyboard input.
class Shape : public ControlQt<QWidget> {
public:
    explicit Shape(QWidget* padre, const QString& nombre = {}, int indice = -1);

    long BorderColor() const { return borderColor_; }
    void BorderColor(long c);
    int BorderWidth() const { return borderWidth_; }
    void BorderWidth(int pixeles);
    int BackStyle() const { return backStyle_; }
    void BackStyle(int b);   // vbTransparent, vbOpaque (BackColor fills the shape)
    bool RecibeTeclado() const override { return false; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    long borderColor_ = vb::vbBlack;
    int borderWidth_ = 1;
    int backStyle_ = vb::vbTransparent;
};

// A black line one pixel wide between (X1, Y1) and (X2, Y2), in twips in its container.
class Line : public ControlQt<QWidget> {
public:
    explicit Line(QWidget* padre, const QString& nombre = {}, int indice = -1);

    int X2() const { return x2_; }
    void X2(int t);
    void Extremos(int x1, int y1, int x2, int y2);
    bool RecibeTeclado() const override { return false; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void Colocar();
    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
};
