// The relvanta window's in-grid editing: which cells open the editor box and how it is bound, placed and
// closed, the keys of the grid and of the box (Enter stores the cell and moves on), the rows appended at the
// end of the last page, the offer text of the current row in the footer, and finalizing from the check box.
#include "survey/frmRelvanta.h"

#include "components/TulvaBar.h"
#include "grid/QvDbGrid.h"
#include "core/Errores.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "survey/FinalizarRelvanta.h"

#include <utility>

namespace {

namespace Col = DatosRelvanta::Columna;

const QString kCrLf = QStringLiteral("\r\n");

// The editor box's binding of a grid column: data field and width.
struct Enlace {
    QString DataField;
    int MaxLength;
    bool ConTag;
};

// The cell's name in the message of a refused entry.
QString NombreDeColumna(int columna) {
    switch (columna) {
    case Col::IdArticulo: return QStringLiteral("El código de artículo");
    case Col::DescripcionArticulo: return QStringLiteral("La descripción");
    case Col::Presentacion: return QStringLiteral("La presentación");
    case Col::Marca: return QStringLiteral("La marca");
    case Col::Comentario: return QStringLiteral("El comentario");
    case Col::Precio: return QStringLiteral("El precio propio");
    case Col::Relvanta1:
    case Col::Relvanta2:
    case Col::Relvanta3: return QStringLiteral("El precio");
    default: return QStringLiteral("La celda");
    }
}

Enlace EnlaceDeColumna(int columna) {
    switch (columna) {
    case Col::IdArticulo: return {QStringLiteral("IDARTICULO"), 25, true};
    // The table's own column name: a save of it must name a column that exists.
    case Col::DescripcionArticulo: return {QStringLiteral("DescripcionArticulo"), 25, true};
    case Col::Presentacion: return {QStringLiteral("Presentacion"), 50, true};
    case Col::Marca: return {QStringLiteral("Marca"), 50, true};
    case Col::Comentario: return {QStringLiteral("Comentario"), 50, false};
    case Col::Precio: return {QStringLiteral("Precio"), 25, false};
    case Col::Relvanta1: return {QStringLiteral("Relvanta1"), 25, false};
    case Col::Relvanta2: return {QStringLiteral("Relvanta2"), 25, false};
    case Col::Relvanta3: return {QStringLiteral("Relvanta3"), 25, false};
    default: return {QString(), 25, false};
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Cells and the editor box

bool frmRelvanta::ColEdit(int Columna, int Fila) const {
    const FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    if (Fila < g.FixedRows() || Fila >= g.Rows())
        return false;
    switch (Columna) {
    case Col::IdArticulo: return vb::Trim(g.TextMatrix(Fila, Col::IdArticulo)).isEmpty();
    case Col::Comentario:
    case Col::Relvanta1:
    case Col::Relvanta2:
    case Col::Relvanta3: return true;
    default: return false;
    }
}

void frmRelvanta::TextPropiedades(TextBox& Texto, int Columna) {
    const Enlace e = EnlaceDeColumna(Columna);
    Texto.MaxLength(25);
    Texto.DataField(e.DataField);
    Texto.MaxLength(e.MaxLength);
    Texto.NombreCampo(NombreDeColumna(Columna));
    if (e.ConTag)
        Texto.Tag(QStringLiteral("v_ma_articulos"));
}

void frmRelvanta::EnlazarEditor() {
    TextBox& editor = *QvDbGrid1->TxtEdit;
    mCampoActivo = &editor;
    EjecutarPasos({{[&] { TextPropiedades(editor, QvDbGrid1->MsFlexGrid->Col()); }}}, PasarDeLargo);
}

void frmRelvanta::MostrarDatosOferta() {
    EjecutarPasos({{[this] {
        const FlexGrid& g = *QvDbGrid1->MsFlexGrid;
        if (g.Row() >= g.FixedRows() && g.Cols() > Col::DatosOferta)
            LblDatosOferta->Caption(g.TextMatrix(g.Row(), Col::DatosOferta));
    }}}, PasarDeLargo);
}

bool frmRelvanta::EnUltimaPagina() const {
    return QvDbGrid1->PaginaActual() >= QvDbGrid1->UltimaPagina();
}

void frmRelvanta::AgregarFilaVacia() {
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    g.Rows(g.Rows() + 1);
}

void frmRelvanta::PasoDesplazamiento() {
    EjecutarPasos({{[this] {
        FlexGrid& g = *QvDbGrid1->MsFlexGrid;
        if (g.CellTop() + g.CellHeight() > g.Height() && g.TopRow() + 1 < g.Rows())
            g.TopRow(g.TopRow() + 1);
    }}}, PasarDeLargo);
}

void frmRelvanta::CerrarEditorAlSalir() {
    // The cell shows only what is stored: text typed and left is stored as Enter would store it; a refusal
    // was told and its text is dropped, never left on show as if it were stored.
    // Only a move of the user's (who was typing in the editor) stores; code that moves the cell asks for
    // the text first (ConfirmarEdicionPendiente).
    // Also before a load replaces the rows: the text goes to the row it was typed on, or nowhere.
    TextBox& editor = *QvDbGrid1->TxtEdit;
    bool guardada = false;
    const bool delUsuario = std::exchange(mEditorConFoco, false);   // a load the save itself makes only closes
    if (EdicionPendiente() && delUsuario)
        EjecutarPasos({{[&] { guardada = GuardarCeldaEditada(); }}}, PasarDeLargo);
    if (!guardada)
        editor.Visible(false);
}

void frmRelvanta::MsflexGridEdt(int KeyAscii) {
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    TextBox& editor = *QvDbGrid1->TxtEdit;
    mCampoActivo = &editor;
    if (g.Row() < g.FixedRows())
        return;
    if (ColEdit(g.Col(), g.Row()) && !lblFinalizada->Visible()) {
        editor.Move(g.Left() + g.CellLeft(), g.Top() + g.CellTop(), g.CellWidth(), g.CellHeight());
        editor.Visible(true);
        TextPropiedades(editor, g.Col());
        if (KeyAscii >= 0 && KeyAscii <= 32) {
            editor.Text(g.TextMatrix(g.Row(), g.Col()));
            editor.SelStart(1000);
            mEditorDelOperador = false;
        } else {
            editor.Text(QString(QChar(KeyAscii)));
            editor.SelStart(1);
            mEditorDelOperador = true;
        }
        PasoDesplazamiento();
        editor.SetFocus();
        return;
    }
    // A character typed on a cell that cannot be edited begins what the clerk meant for the next cell that
    // can (the own price passed over after the comment): that cell's editor opens with it, so the whole text
    // typed reaches one cell. With no such cell, or on a finalized relvanta, it is refused with a message.
    if (KeyAscii > 32) {
        const QString tecla(QChar(static_cast<char16_t>(KeyAscii)));
        if (lblFinalizada->Visible()) {
            ServicioMensajes::MsgBox(QStringLiteral("La Relvanta %1 está finalizada: no se puede modificar.\r\n"
                                                    "No se tomó «%2».")
                                         .arg(Campo(QStringLiteral("idRelvanta")).Text(), tecla),
                                     vb::vbOKOnly | vb::vbExclamation, TituloAviso);
            return;
        }
        if (const auto columna = SiguienteCeldaEditable()) {
            g.Col(*columna);
            if (ColEdit(g.Col(), g.Row()))
                MsflexGridEdt(KeyAscii);
            return;
        }
        ServicioMensajes::MsgBox(QStringLiteral("%1 no se puede modificar: no se tomó «%2».").arg(NombreDeColumna(g.Col()), tecla),
                                 vb::vbOKOnly | vb::vbExclamation, TituloAviso);
        return;
    }
    // Any other key on a cell that cannot be edited moves the cursor on.
    const bool ultimaFila = g.Row() == g.Rows() - 1;
    if (chkRetorno->Value() == vb::vbChecked || g.Col() == g.Cols() - 1) {
        if (ultimaFila) {
            if (EnUltimaPagina())
                AgregarFilaVacia();
        } else {
            g.Row(g.Row() + 1);
        }
    } else {
        g.Col(g.Col() + 1);
    }
}

std::optional<int> frmRelvanta::SiguienteCeldaEditable() const {
    // The way the cursor moves on from the cell: down the column with "Proxima Fila", where no cell of an
    // article's row can be edited but its code, which a typed price must not open; else along the row.
    const FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    if (chkRetorno->Value() == vb::vbChecked)
        return std::nullopt;
    for (int c = g.Col() + 1; c < g.Cols(); ++c)
        if (ColEdit(c, g.Row()))
            return c;
    return std::nullopt;
}

void frmRelvanta::EditKeyCode(int KeyCode) {
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    TextBox& editor = *QvDbGrid1->TxtEdit;
    if (KeyCode == vb::vbKeyReturn || KeyCode == vb::vbKeyEscape || KeyCode == vb::vbKeyUp || KeyCode == vb::vbKeyDown)
        mEditorConFoco = false;
    switch (KeyCode) {
    case vb::vbKeyReturn: {
        editor.Visible(false);
        g.SetFocus();
        DoEventsSinEntrada();
        const int fila = g.Row();
        const bool ultimaFila = fila == g.Rows() - 1;
        if (chkRetorno->Value() == vb::vbChecked) {
            if (ultimaFila)
                AgregarFilaVacia();
            g.Row(fila + 1);
            return;
        }
        switch (g.Col()) {
        case Col::Relvanta3:
            if (!ultimaFila) {
                g.Row(fila + 1);
                g.Col(Col::IdArticulo);
            } else if (EnUltimaPagina()) {
                AgregarFilaVacia();
                g.Row(fila + 1);
                g.Col(Col::IdArticulo);
            }
            break;
        case Col::IdArticulo:
            if (!vb::Trim(g.TextMatrix(fila, Col::IdArticulo)).isEmpty())
                g.Col(Col::Relvanta1);
            break;
        default:
            if (g.Col() + 1 < g.Cols())
                g.Col(g.Col() + 1);
            break;
        }
        break;
    }
    case vb::vbKeyEscape:
        editor.Visible(false);
        g.SetFocus();
        return;
    case vb::vbKeyUp:
        editor.Visible(false);
        g.SetFocus();
        DoEventsSinEntrada();
        if (g.Row() > g.FixedRows())
            g.Row(g.Row() - 1);
        break;
    case vb::vbKeyDown:
        editor.Visible(false);
        g.SetFocus();
        DoEventsSinEntrada();
        if (g.Row() < g.Rows() - 1) {
            g.Row(g.Row() + 1);
            g.Col(0);
        }
        break;
    default: break;
    }
    PasoDesplazamiento();
}

void frmRelvanta::MsflexKey(int KeyCode) {
    if (KeyCode == vb::vbKeyDelete) {
        EliminarFilasSeleccionadas();
        return;
    }
    if (KeyCode != vb::vbKeyInsert)
        return;
    if (!EnUltimaPagina()) {
        ServicioMensajes::MsgBox(QStringLiteral("Para agregar artículos a la lista deberá moverse al final de la misma.") +
                                     kCrLf + QStringLiteral("Una vez allí vuelva a intentarlo."),
                                 vb::vbOKOnly | vb::vbInformation, QStringLiteral("Aviso al Usuario"));
        return;
    }
    AgregarFilaVacia();
    QvDbGrid1->AsignarOrdinal();
}

// ---------------------------------------------------------------------------------------------------
// Events of the grid and of its editor box

void frmRelvanta::QvDbGrid1_MsFlexGridClick() { EnlazarEditor(); }

void frmRelvanta::QvDbGrid1_MsFlexGridDblClick() {
    EjecutarPasos({{[this] { MsflexGridEdt(32); }}}, PasarDeLargo);
}

void frmRelvanta::QvDbGrid1_MsFlexGridGotFocus() {
    EnlazarEditor();
    if (!QvDbGrid1->TxtEdit->Visible())
        return;
    CerrarEditorAlSalir();
    MostrarDatosOferta();
}

void frmRelvanta::QvDbGrid1_MsFlexGridEnterCell() {
    EnlazarEditor();
    EjecutarPasos({{[this] {
        const FlexGrid& g = *QvDbGrid1->MsFlexGrid;
        cmdCompletar->Enabled(ColEdit(g.Col(), g.Row()));
    }}}, PasarDeLargo);
}

void frmRelvanta::QvDbGrid1_MSFlexGridKeyDown(int& KeyCode, int&) {
    EjecutarPasos({{[&] { MsflexKey(KeyCode); }}}, PasarDeLargo);
    EnlazarEditor();
    TextBox& editor = *QvDbGrid1->TxtEdit;
    editor.Text(vb::Trim(editor.Text()));
}

void frmRelvanta::QvDbGrid1_MSFlexGridKeyPress(int& KeyAscii) {
    EjecutarPasos({{[&] { MsflexGridEdt(KeyAscii); }}}, PasarDeLargo);
}

void frmRelvanta::QvDbGrid1_MSFlexGridLeaveCell() {
    MostrarDatosOferta();
    if (QvDbGrid1->TxtEdit->Visible())
        CerrarEditorAlSalir();
}

void frmRelvanta::QvDbGrid1_MSFlexGridRowColChange() { MostrarDatosOferta(); }

DatosRelvanta::OrigenTexto frmRelvanta::OrigenEditor() const {
    return mEditorDelOperador ? DatosRelvanta::OrigenTexto::Operador : DatosRelvanta::OrigenTexto::Celda;
}

void frmRelvanta::QvDbGrid1_txtEditChange() { mEditorDelOperador = true; }

void frmRelvanta::QvDbGrid1_txtEditEditado() { mEditorDelOperador = true; }

void frmRelvanta::QvDbGrid1_txtEditGotFocus() {
    mEditorConFoco = true;
    EnlazarEditor();
}

void frmRelvanta::QvDbGrid1_txtEditKeyDown(int& KeyCode, int&) {
    if (KeyCode == vb::vbKeyEscape) {
        EditKeyCode(KeyCode);
        return;
    }
    if (KeyCode != vb::vbKeyReturn && KeyCode != vb::vbKeyUp && KeyCode != vb::vbKeyDown)
        return;
    // Validated and stored first; a refusal keeps the box open with its text and the cursor in place.
    bool guardada = false;
    EjecutarPasos({{[&] { guardada = GuardarCeldaEditada(); }}}, PasarDeLargo);
    if (!guardada)
        return;
    EjecutarPasos({{[&] { EditKeyCode(KeyCode); }}}, PasarDeLargo);
}

void frmRelvanta::QvDbGrid1_txtEditKeyPress(int& KeyAscii) {
    EnlazarEditor();
    // Enter and Escape are handled on key down; the box keeps no line breaks.
    if (KeyAscii == vb::vbKeyReturn || KeyAscii == vb::vbKeyEscape) {
        KeyAscii = 0;
        return;
    }
    // A competitor price shows what was typed, whatever it is: the save reads the whole text and refuses what
    // is no price (a dropped separator would make 1.234,56 another number).
}

// ---------------------------------------------------------------------------------------------------
// Finalizing

void frmRelvanta::ChkFinalizar_Click() {
    if (!mCargado)
        return;
    const QString numero = Campo(QStringLiteral("idRelvanta")).Text();
    if (lblFinalizada->Visible()) {
        ServicioMensajes::MsgBox(QStringLiteral("La Relvanta: ") + numero + QStringLiteral(" Ya esta finalizado") + kCrLf +
                                     QStringLiteral("NO puede modificar"),
                                 vb::vbOKOnly | vb::vbCritical, TextosFinalizar::TituloAtencion);
        return;
    }
    if (ChkFinalizar->Value() != vb::vbChecked)
        return;
    // In header mode no relvanta is loaded: there is nothing to finalize yet.
    if (!QvDbGrid1->MsFlexGrid->Enabled()) {
        ServicioMensajes::MsgBox(QStringLiteral("Debe cargar la Relvanta antes de finalizarla."),
                                 vb::vbOKOnly | vb::vbInformation, TextosFinalizar::TituloAtencion);
        ChkFinalizar->Value(vb::vbUnchecked);
        return;
    }
    // The prices finalizing writes are the stored ones: text left in the editor is stored first.
    if (EdicionPendiente() && !GuardarCeldaEditada()) {
        ChkFinalizar->Value(vb::vbUnchecked);
        return;
    }
    if (ServicioMensajes::MsgBox(QStringLiteral("¿Está seguro que desea Finalizar La Relvanta: ") + numero +
                                     QStringLiteral(" ?") + kCrLf + QStringLiteral("Se actualizara el Precio Venta de") +
                                     kCrLf + QStringLiteral("La lista de Precios para los articulos Seleccionados"),
                                 vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1,
                                 TextosFinalizar::TituloAtencion) != vb::vbYes) {
        // A box left ticked would mark the new rows finalized.
        ChkFinalizar->Value(vb::vbUnchecked);
        return;
    }
    const ResultadoFinalizar r = ::FinalizarRelvanta(NumeroEnCampo().value_or(0), ListaElegida());
    mHuboError = r.Estado == EstadoFinalizar::FalloLote;
    if (r.Finalizada()) {
        MostrarMensajeFinalizada(r);
        lblFinalizada->Visible(true);
    } else {
        ChkFinalizar->Value(vb::vbUnchecked);
    }
}
