#pragma once
// The frame the two lots dialogs share (FrmCargaLotesySeries, FrmLoteyPosicion): the toolbar, the article
// label, the grid with its borderless cell editor, the accept and cancel buttons, the dialog's own voucher
// class, and the editor's round trip. A key that moves on from the editor runs the dialog's CampoValida and,
// unless it refused, its EditKeyCode; text left in the editor otherwise (the grid takes the focus or
// another cell, the accept, the toolbar) goes into the current cell only through the same check.
#include "platform/Controles.h"
#include "platform/ControlesFormulario.h"

#include <memory>

class BarraLotes;
class ClsCmnCptes;
class FlexGrid;

class DialogoLotes : public FormularioVB {
    Q_OBJECT
public:
    ~DialogoLotes() override;

    // True once an accept has stored the result lists; false after a cancel or a refused accept.
    bool Aceptado = false;

    // ---- controls ----
    BarraLotes* Toolbar1 = nullptr;
    Label* lblArticulo = nullptr;
    FlexGrid* MSFlexGrid1 = nullptr;
    TextBox* TxtEdit = nullptr;
    CommandButton* CmdAceptar = nullptr;
    CommandButton* CmdCancelar = nullptr;

    virtual void cmdAceptar_Click() = 0;
    // Hides the dialog; the editor's text is dropped and the results stay as they were.
    void CmdCancelar_Click();
    virtual void MsflexGridEdt(FlexGrid& Grilla, TextBox& Texto, int& KeyAscii) = 0;
    virtual void CampoValida(TextBox& Texto) = 0;
    virtual void EditKeyCode(FlexGrid& Grilla, TextBox& Texto, int KeyCode, int Shift) = 0;
    virtual void Toolbar1_ButtonClick(int Index) = 0;

    // Text still in the open editor goes through CampoValida into the current cell (trimmed); false when
    // refused (the editor then stays open with its text).
    bool ConfirmarEdicion();
    bool HuboError() const { return mHuboError; }

protected:
    DialogoLotes(QWidget* padre, const QString& nombre, const QString& caption, const QStringList& botones,
                 const QString& captionAceptar);
    // Form load: the common window set-up.
    virtual void Form_Load();
    // The grid takes the cell back: the text is stored when the check takes it; a refused text was told
    // and is dropped, so it never stands in a cell.
    void CerrarEditor(bool guardar);
    // The editor's Escape, Up and Down: Escape drops the text; Up and Down store it and move one row up or
    // down (Down then to column `columnaAlBajar`, or the same column when it is -1). The grid takes the focus.
    void MoverDesdeEditor(FlexGrid& Grilla, int KeyCode, int columnaAlBajar);
    // A check's refusal: the flag and the critical message.
    void Rechazar(const QString& mensaje);
    ClsCmnCptes& Cmn();
    // The editor takes typed keys up to `caracteres` characters (0: no limit). Counted here and not by the
    // box, whose limit counts UTF-16 units and would cut a character in two.
    void LimitarEditor(int caracteres) { mLargoEditor = caracteres; }
    // The whole text of the key being handled: a key code carries only its first UTF-16 unit.
    const QString& TextoTecla() const { return mTextoTecla; }

    bool mHuboError = false;

private:
    class TeclaEntera;
    std::unique_ptr<ClsCmnCptes> mCmnCptes;
    bool mConfirmando = false;   // the editor's text is being checked and stored
    int mLargoEditor = 0;
    QString mTextoTecla;
    TeclaEntera* mTeclaEntera = nullptr;
};
