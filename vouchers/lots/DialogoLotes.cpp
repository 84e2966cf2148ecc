/*
 * Builds the body the lots dialogs share (toolbar, article caption, grid, accept and cancel
 * buttons, and an edit box laid over the grid) and its cell-editing cycle: a key on the grid opens
 * TxtEdit, an advance key checks it through CampoValida and moves, and leaving the cell or
 * focusing the grid writes or drops the edit. mHuboError, which Rechazar sets, stops a write;
 * mConfirmando keeps the check from running again inside itself. TeclaEntera keeps each key's
 * whole text, so the length limit can count a character beyond the basic plane as one.
 */
#include "vouchers/lots/DialogoLotes.h"

#include "components/CamposFormulario.h"
#include "components/Utilidades.h"
#include "framework/Finalizacion.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <QApplication>
#include <QKeyEvent>

// Keeps the whole text of each key pressed in the dialog before the window's key handling turns it into a
// key code. Added to the application's filters, which run ahead of the window's key handling; it only reads.
class DialogoLotes::TeclaEntera : public QObject {
public:
    // Registered when made and removed when destroyed; as the dialog's child it lives no longer
    // than the dialog.
    explicit TeclaEntera(DialogoLotes* d) : QObject(d), d_(d) { AgregarFiltroAplicacion(this); }
    ~TeclaEntera() override { QuitarFiltroAplicacion(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        // Only key presses in widgets whose window is this dialog are kept, so typing in other
        // windows never overwrites mTextoTecla, and returning false lets every event go on.
        if (e->type() == QEvent::KeyPress && o->isWidgetType() && static_cast<QWidget*>(o)->window() == d_)
            d_->mTextoTecla = static_cast<QKeyEvent*>(e)->text();
        return false;
    }

private:
    DialogoLotes* d_;
};

DialogoLotes::DialogoLotes(QWidget* padre, const QString& nombre, const QString& caption, const QStringList& botones,
                           const QString& captionAceptar)
    : FormularioVB(padre, nombre) {
    Caption(caption);
    BorderStyle(vb::vbFixedToolWindow);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    Width(6675);
    Height(4005);
    Toolbar1 = new BarraLotes(this, botones);
    Alinear(Toolbar1, vb::vbAlignTop);
    lblArticulo = new Label(this, QStringLiteral("lblArticulo"));
    lblArticulo->UseMnemonic(false);   // a description may hold "&"
    lblArticulo->Caption(QStringLiteral("Artículo-Descripción"));
    lblArticulo->Alignment(vb::vbCenter);
    lblArticulo->BackStyle(1);
    lblArticulo->BackColor(vb::RGB(192, 255, 192));
    lblArticulo->FontName(QStringLiteral("Times New Roman"));
    lblArticulo->FontSize(9);
    lblArticulo->FontItalic(true);
    lblArticulo->Move(0, 480, 6615, 255);
    MSFlexGrid1 = new FlexGrid(this, QStringLiteral("MSFlexGrid1"));
    MSFlexGrid1->Move(0, 720, 6615, 2895);
    CmdAceptar = new CommandButton(this, QStringLiteral("CmdAceptar"));
    CmdAceptar->Caption(captionAceptar);
    CmdAceptar->Move(1080, 3720, 1695, 255);
    CmdCancelar = new CommandButton(this, QStringLiteral("CmdCancelar"));
    CmdCancelar->Caption(QStringLiteral("&Cancelar"));
    CmdCancelar->Move(3720, 3720, 1695, 255);
    CmdCancelar->Cancel(true);
    // Made last, so that it lies over the grid.
    TxtEdit = new TextBox(this, QStringLiteral("TxtEdit"));
    TxtEdit->BorderStyle(0);
    TxtEdit->Move(0, 0, 855, 285);
    TxtEdit->Visible(false);

    // The grid comes first in the tab order, so the dialog opens with the focus on the grid rather
    // than on a button.
    FijarTabIndex(MSFlexGrid1, 0);
    CmdAceptar->TabIndex(1);
    CmdCancelar->TabIndex(2);

    Load = [this] { Form_Load(); };
    MSFlexGrid1->KeyPress = [this](int& KeyAscii) { MsflexGridEdt(*MSFlexGrid1, *TxtEdit, KeyAscii); };
    // Moving to another cell, or the grid taking the focus back, writes the open edit to its cell.
    MSFlexGrid1->LeaveCell = [this] { CerrarEditor(true); };
    MSFlexGrid1->GotFocus = [this] { CerrarEditor(true); };
    TxtEdit->KeyDown = [this](int& KeyCode, int) {
        if (!gFormularios().EsTeclaAvance(KeyCode))
            return;
        const int tecla = KeyCode;
        KeyCode = 0;   // the editor's own: never the window's Cancel button
        // EditKeyCode moves only when the check raised no error, so a refused value keeps the box
        // open on its cell.
        CampoValida(*TxtEdit);
        if (!mHuboError)
            EditKeyCode(*MSFlexGrid1, *TxtEdit, tecla, 0);
    };
    TxtEdit->KeyPress = [this](int& KeyAscii) {
        gFormularios().FiltrarTecla(*TxtEdit, KeyAscii);
        // Control keys and an editor without a limit (mLargoEditor at zero or below) pass
        // unchecked.
        if (KeyAscii < 32 || mLargoEditor <= 0)
            return;
        // What would remain once the key replaces the selection, in characters.
        QString resto = TxtEdit->text();
        if (TxtEdit->hasSelectedText())
            resto.remove(TxtEdit->selectionStart(), TxtEdit->selectedText().size());
        const QString tecla =
            !mTextoTecla.isEmpty() && mTextoTecla[0].unicode() == KeyAscii ? mTextoTecla : QString(QChar(KeyAscii));
        // With a limit of 25, a text of 25 characters with 3 selected leaves 22, plus the key's 1
        // gives 23 and the key is kept; a pair from mTextoTecla also counts as 1.
        if (lotes::Caracteres(resto) + lotes::Caracteres(tecla) > mLargoEditor)
            KeyAscii = 0;
    };
    mTeclaEntera = new TeclaEntera(this);
    Toolbar1->ButtonClick = [this](int Index) { Toolbar1_ButtonClick(Index); };
    CmdAceptar->Click = [this] { cmdAceptar_Click(); };
    CmdCancelar->Click = [this] { CmdCancelar_Click(); };
}

DialogoLotes::~DialogoLotes() = default;

void DialogoLotes::Form_Load() {
    EjecutarPasos({{[this] { gUtil().PrepararFormulario(this, false); }}, {[this] { ConfigurarFormulario(this); }}},
                  PasarDeLargo);
}

// Made on first use and owned by the dialog, which destroys it with itself.
ClsCmnCptes& DialogoLotes::Cmn() {
    if (!mCmnCptes)
        mCmnCptes = std::make_unique<ClsCmnCptes>();
    return *mCmnCptes;
}

void DialogoLotes::Rechazar(const QString& mensaje) {
    mHuboError = true;
    lotes::Aviso(mensaje);
}

bool DialogoLotes::ConfirmarEdicion() {
    if (!TxtEdit->Visible())
        return true;
    // A call made while the check is running, such as one from a focus change the check causes,
    // returns false without checking again.
    if (mConfirmando)
        return false;
    mConfirmando = true;
    CampoValida(*TxtEdit);
    mConfirmando = false;
    if (mHuboError)
        return false;
    // The cell takes the trimmed text only after a check without error; after an error the box
    // stays open.
    MSFlexGrid1->Text(vb::Trim(TxtEdit->Text()));
    TxtEdit->Visible(false);
    return true;
}

void DialogoLotes::CerrarEditor(bool guardar) {
    // While a write is being checked, focus events must not close the box under it.
    if (!TxtEdit->Visible() || mConfirmando)
        return;
    // When guardar is false, or the write is refused, the box is hidden without changing the cell.
    if (guardar && ConfirmarEdicion())
        return;
    TxtEdit->Visible(false);
}

void DialogoLotes::MoverDesdeEditor(FlexGrid& Grilla, int KeyCode, int columnaAlBajar) {
    switch (KeyCode) {
    case vb::vbKeyEscape:
        CerrarEditor(false);
        Grilla.SetFocus();
        break;
    case vb::vbKeyUp:
    case vb::vbKeyDown:
        ConfirmarEdicion();
        // No event loop runs here: keys typed ahead wait, queued, for the row this key moves to. (Even
        // one that holds them back can leave them queued with nothing to wake it until the next event.)
        Grilla.SetFocus();
        // Row moves stay between the first data row and the last row, and a column is chosen only
        // when moving down and columnaAlBajar is not negative.
        if (KeyCode == vb::vbKeyUp && Grilla.Row() > Grilla.FixedRows()) {
            Grilla.Row(Grilla.Row() - 1);
        } else if (KeyCode == vb::vbKeyDown && Grilla.Row() < Grilla.Rows() - 1) {
            Grilla.Row(Grilla.Row() + 1);
            if (columnaAlBajar >= 0)
                Grilla.Col(columnaAlBajar);
        }
        break;
    default: break;
    }
}

// Hides the dialog rather than closing it; any open edit is dropped, never written to its cell.
void DialogoLotes::CmdCancelar_Click() {
    CerrarEditor(false);
    Hide();
}
