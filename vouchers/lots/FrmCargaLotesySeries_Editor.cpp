// The cell editor of the serials and lots dialog: the borderless box laid over the current cell, its keys,
// the check of a typed value, and the toolbar that fills or blanks a column. Text left in the box reaches
// the grid only through the check, whichever way the user leaves it (a key, the mouse, the accept).
#include "vouchers/lots/FrmCargaLotesySeries.h"

#include "components/Utilidades.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/numbering/ClsCmnCptes.h"

namespace {

// Sets the column when the grid has it (a move to a column it lacks changes nothing).
void ColumnaSiHay(FlexGrid& g, int c) {
    if (c >= 0 && c < g.Cols())
        g.Col(c);
}

}  // namespace

void FrmCargaLotesySeries::Text_Propiedades(TextBox& Texto, int Columna) {
    Texto.DataField(QString());
    // A code's limit counts characters (the box would count UTF-16 units and cut one in two).
    Texto.MaxLength(0);
    LimitarEditor(lotes::kLargoCodigo);
    Texto.Tag(QString());
    if (EsConsultaDeSerieLote && (Columna == kColStock || Columna == kColCantidad)) {
        Texto.DataField(QStringLiteral("Cantidad"));
        LimitarEditor(0);
    }
}

void FrmCargaLotesySeries::MsflexGridEdt(FlexGrid& Grilla, TextBox& Texto, int& KeyAscii) {
    Text_Propiedades(Texto, Grilla.Col());
    // Escape belongs to the window's Cancel button; only the value cells open the editor.
    if (KeyAscii == vb::vbKeyEscape || Grilla.Row() < Grilla.FixedRows())
        return;
    if (Grilla.Col() != (EsConsultaDeSerieLote ? kColCantidad : kColValor))
        return;
    lotes::AbrirEditor(Grilla, Texto, KeyAscii, TextoTecla());
    KeyAscii = 0;
}

void FrmCargaLotesySeries::CampoValida(TextBox& Texto) {
    mHuboError = false;
    auto rechazar = [this](const QString& mensaje) { Rechazar(mensaje); };
    const bool termino = EjecutarPasosCpte(QStringLiteral("CampoValida"), {{[&] {
        FlexGrid& g = *MSFlexGrid1;
        const QString texto = vb::Trim(Texto.Text());
        if (vb::IgualTexto(vb::Trim(Texto.DataField()), QStringLiteral("Cantidad"))) {
            if (!EsConsultaDeSerieLote)
                return;
            const std::optional<Moneda> leida = lotes::LeerCantidadEditor(Texto, rechazar);
            if (!leida)
                return;
            const Moneda v = *leida;
            if (v < Moneda())
                return rechazar(QStringLiteral("La Cantidad no puede ser Menor a Cero"));
            if (v != v.Redondear(0))
                return rechazar(QStringLiteral("No Puede Informase Cantidades que no Sean Enteras"));
            if (!Deposito.isEmpty())
                IdDeposito = Deposito;
            else if (vb::Trim(IdDeposito).isEmpty())
                IdDeposito = ClsCmnCptes::kIgnorar;
            QString lote = g.TextMatrix(g.Row(), kColLote);
            QString serie = g.TextMatrix(g.Row(), kColSerie);
            if (!EsSerieYLote) {
                if (EsLote)
                    serie = ClsCmnCptes::kIgnorar;
                if (EsSerie)
                    lote = ClsCmnCptes::kIgnorar;
            }
            const Moneda disponible = gUtil().TextoAImporte(g.TextMatrix(g.Row(), kColStock));
            if (v > disponible && !lote.isEmpty() && vb::IgualTexto(serie, ClsCmnCptes::kIgnorar))
                return rechazar(QStringLiteral("La Cantidad supera a la cantidad disponible en Stock"));
            return lotes::CantidadTomada(Texto, v);
        }
        if (const QString motivo = lotes::MotivoCodigoNoValido(Texto.Text()); !motivo.isEmpty())
            return rechazar(motivo);
        if (g.Row() == g.FixedRows()) {
            g.TextMatrix(g.Row(), g.Col(), texto);
            CompletaTodoIgual();
        }
    }}});
    // A check that could not end never lets the value through.
    if (!termino)
        mHuboError = true;
}

void FrmCargaLotesySeries::EditKeyCode(FlexGrid& Grilla, TextBox& Texto, int KeyCode, int) {
    (void)Texto;
    switch (KeyCode) {
    case vb::vbKeyReturn: {
        ConfirmarEdicion();
        // No event loop runs here: keys typed ahead wait, queued, for the row this key moves to. (Even
        // one that holds them back can leave them queued with nothing to wake it until the next event.)
        Grilla.SetFocus();
        int ultima = 2;
        if (EsSerieYLote)
            ultima = 3;
        if (EsConsultaDeSerieLote)
            ultima = 3;
        if (EsSerie)
            ultima = 2;
        if (Grilla.Cols() == 2)
            ultima = 1;
        if (Grilla.Col() == ultima) {
            if (Grilla.Row() < Grilla.Rows() - 1)
                Grilla.Row(Grilla.Row() + 1);
            else
                ColumnaSiHay(Grilla, 1);
            if (EsSerieYLote)
                ColumnaSiHay(Grilla, 2);
            if (EsConsultaDeSerieLote)
                ColumnaSiHay(Grilla, kColCantidad);
        } else {
            if (EsSerieYLote && Grilla.Col() < Grilla.Cols() - 1)
                ColumnaSiHay(Grilla, Grilla.Col() + 1);
            if (EsConsultaDeSerieLote)
                ColumnaSiHay(Grilla, kColCantidad);
        }
        break;
    }
    default:
        // Down keeps the column, so that typing goes on in the same column of the next row.
        MoverDesdeEditor(Grilla, KeyCode, -1);
        break;
    }
    lotes::DesplazarSiHaceFalta(Grilla);
}

void FrmCargaLotesySeries::Toolbar1_ButtonClick(int Index) {
    if (!ConfirmarEdicion())
        return;
    FlexGrid& g = *MSFlexGrid1;
    const int fila = g.Row(), columna = g.Col();
    if (fila < 0 || columna < 0)
        return;
    const QString valor = Index == 1 ? vb::Trim(g.TextMatrix(fila, columna)) : QString();
    if (Index != 1 && Index != 2)
        return;
    for (int f = fila + 1; f < g.Rows(); ++f)
        g.TextMatrix(f, columna, valor);
}
