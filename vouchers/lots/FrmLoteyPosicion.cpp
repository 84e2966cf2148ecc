// The positions and lots dialog: its form, the balance rows of the deposit, the automatic proposal, the
// quantity editor and its checks, the toolbar, and the accept that builds the two parallel lists.
#include "vouchers/lots/FrmLoteyPosicion.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Stock.h"

#include <algorithm>

// Three toolbar buttons: 1 copies the current quantity down, 2 zeroes the quantities below it, 3
// clears all quantities and proposes again.
FrmLoteyPosicion::FrmLoteyPosicion(QWidget* padre)
    : DialogoLotes(padre, QStringLiteral("FrmLoteyPosicion"), QStringLiteral("Posiciones"),
                   {QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"),
                    QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada"),
                    QStringLiteral("Proponer Automaticamente")},
                   QStringLiteral("&Aceptar")) {}

FrmLoteyPosicion::~FrmLoteyPosicion() = default;

// ---------------------------------------------------------------------------------------------------
// Loading

void FrmLoteyPosicion::CargaDatos() {
    // Cargar first; EsPosicionYLote must be set before the caption, the grid headers and the lot
    // column of the query.
    Cargar();
    EjecutarPasos(
        {
            {[this] { EsPosicionYLote = EsPosicion && EsLote; }},
            {[this] {
                const QString deposito = QStringLiteral(" (Deposito: ") + Deposito + QStringLiteral(")");
                if (EsPosicionYLote)
                    Caption(QStringLiteral("Posiciones y Lotes") + deposito);
                else if (EsPosicion)
                    Caption(QStringLiteral("Posiciones") + deposito);
                else if (EsLote)
                    Caption(QStringLiteral("Números de Lote") + deposito);
            }},
            {[this] { lblArticulo->Caption(lotes::NombrePropio(ArticuloDescripcion)); }},
            {[this] { InicializaGrid(); }},
            {[this] { VerificaAnteriores(); }},
            {[this] {
                // The last row is the deposit's stock without position when that exists, so the
                // cursor starts on its quantity.
                MSFlexGrid1->Row(MSFlexGrid1->Rows() - 1);
                MSFlexGrid1->Col(kColCantidad);
            }},
            {[this] { AjustaAnchoColumnas(); }},
        },
        PasarDeLargo);
}

void FrmLoteyPosicion::InicializaGrid() {
    FlexGrid& g = *MSFlexGrid1;
    g.Clear();
    // Five columns with one fixed; mFilaDeposito goes back to -1, meaning no deposit row, until
    // VerificaAnteriores adds one.
    g.Cols(5);
    g.Rows(1);
    g.FixedRows(1);
    g.FixedCols(1);
    mFilaDeposito = -1;
    // An article without positions keeps a grid with the header row only, and its accept is
    // refused.
    if (!EsPosicion)
        return;
    g.TextMatrix(0, kColPosicion, QStringLiteral("POSICION"));
    if (EsPosicionYLote)
        g.TextMatrix(0, kColLote, QStringLiteral("LOTE"));
    g.TextMatrix(0, kColUnidad, QStringLiteral("UNIDAD"));
    g.TextMatrix(0, kColDisponible, QStringLiteral("DISPONIBLE"));
    g.TextMatrix(0, kColCantidad, QStringLiteral("CANT."));
    g.ColAlignment(kColPosicion, vb::flexAlignCenterCenter);
    g.ColAlignment(kColLote, vb::flexAlignCenterCenter);
    // The lot column stays in the grid but is hidden (width 0), so the column numbers are the same
    // in both cases.
    if (!EsPosicionYLote)
        g.ColWidth(kColLote, 0);
}

void FrmLoteyPosicion::AgregarFila(const QString& posicion, const QString& lote, const QString& unidad,
                                   const QString& disponible) {
    FlexGrid& g = *MSFlexGrid1;
    const int f = g.Rows();
    g.Rows(f + 1);
    g.TextMatrix(f, kColPosicion, posicion);
    g.TextMatrix(f, kColLote, lote);
    g.TextMatrix(f, kColUnidad, unidad);
    g.TextMatrix(f, kColDisponible, disponible);
    // Each new row starts with quantity "0", which the accept skips when it builds the lists.
    g.TextMatrix(f, kColCantidad, QStringLiteral("0"));
}

// Every balance, the deposit's stock without position included, is shown in the line's unit.
void FrmLoteyPosicion::VerificaAnteriores() {
    // An article not stored by positions has no rows here: it cannot be given positions.
    if (!EsPosicion)
        return;
    FlexGrid& g = *MSFlexGrid1;
    QStringList posiciones, cantidades, lotesAnt;
    // The earlier lists are split only when they are being queried again; otherwise the parallel
    // lists stay empty and the rows are proposed.
    if (EsConsultaDePosicionLote)
        Cmn().DescomponePosicionCantidadLote(PosicionesAnteriores, LotesAnteriores, posiciones, cantidades, lotesAnt);

    auto& u = gUtil();
    const QVariantList clave{u.AlinearCodigo(Deposito, 4), u.AlinearCodigo(Articulo, 25)};
    // The lot is selected only for a position-and-lot article; the order is lot, then the
    // position's entry order, then position, and ProponeAutomaticamente fills rows in that order.
    const QString conLote = EsPosicionYLote ? QStringLiteral("AC_SALDOSLAYOUT.nrolote AS NroLote, ") : QString();
    Recordset rs;
    gDatos().ObtenerRecordset(
        QStringLiteral("SELECT AC_SALDOSLAYOUT.idposicion AS IdPosicion, ") + conLote +
            QStringLiteral("AC_SALDOSLAYOUT.idunidadbase AS IdUnidadBase, ISNULL(AC_SALDOSLAYOUT.saldo, 0) AS disponible "
                           "FROM AC_SALDOSLAYOUT INNER JOIN ma_posiciones "
                           "ON AC_SALDOSLAYOUT.iddeposito = ma_posiciones.iddeposito "
                           "AND AC_SALDOSLAYOUT.idposicion = ma_posiciones.idposicion "
                           "WHERE AC_SALDOSLAYOUT.iddeposito = ? AND AC_SALDOSLAYOUT.idarticulo = ? "
                           "AND AC_SALDOSLAYOUT.saldo > 0 "
                           "ORDER BY AC_SALDOSLAYOUT.nrolote, ma_posiciones.ordeningreso, AC_SALDOSLAYOUT.idposicion"),
        clave, rs);
    // The base unit is right-aligned to 4 before CantidadEquivalente converts the balance into
    // IUNIDAD; the result is stored as text in the available column.
    auto enUnidad = [&](const QVariant& unidadBase, const QVariant& cantidad) {
        QString desde = u.AlinearCodigo(u.ValorCampo(unidadBase), 4);
        return vb::CStr(CantidadEquivalente(Articulo, desde, u.TextoADoble(u.ValorCampo(cantidad)), IUNIDAD));
    };
    for (; rs.HayFila(); rs.MoveNext())
        AgregarFila(vb::Trim(u.ValorCampo(rs.Valor(QStringLiteral("IdPosicion")))),
                    EsPosicionYLote ? vb::Trim(u.ValorCampo(rs.Valor(QStringLiteral("NroLote")))) : QString(), IUNIDAD,
                    enUnidad(rs.Valor(QStringLiteral("IdUnidadBase")), rs.Valor(QStringLiteral("disponible"))));

    Recordset deposito;
    gDatos().ObtenerRecordset(
        QStringLiteral("SELECT ISNULL(saldo, 0) AS Saldo, idunidadbase AS IdUnidadBase FROM AC_SALDOSLAYOUT "
                       "WHERE iddeposito = ? AND idarticulo = ? AND idposicion IS NULL"),
        clave, deposito);
    // Only the first row this query returns is read, and it has no positive-balance filter, so a
    // zero balance still adds the deposit row.
    if (deposito.HayFila()) {
        AgregarFila(QStringLiteral("DEPOSITO ") + Deposito, QString(), IUNIDAD,
                    enUnidad(deposito.Valor(QStringLiteral("IdUnidadBase")), deposito.Valor(QStringLiteral("Saldo"))));
        // The deposit row's index marks it for the proposal, for earlier items without position,
        // and for the accept, which writes it without position or lot.
        mFilaDeposito = g.Rows() - 1;
    }

    if (!EsConsultaDePosicionLote) {
        ProponeAutomaticamente();
        return;
    }
    // The earlier choices back on their rows; an item without position goes only to the deposit row,
    // and one whose row is gone is dropped.
    for (int k = 0; k + 1 < posiciones.size(); ++k) {
        const QString posicion = vb::Trim(posiciones[k]);
        const QString lote = k + 1 < lotesAnt.size() ? vb::Trim(lotesAnt[k]) : QString();
        const QString cantidad = k < cantidades.size() ? vb::Trim(cantidades[k]) : QString();
        if (posicion.isEmpty()) {
            // The header is row 0, so any deposit row has an index above 0, and -1 means there is
            // none.
            if (mFilaDeposito > 0)
                g.TextMatrix(mFilaDeposito, kColCantidad, cantidad);
            continue;
        }
        // The first matching row takes the quantity; the deposit row is never matched by position,
        // and a later item with the same position and lot overwrites it.
        for (int f = g.FixedRows(); f < g.Rows(); ++f) {
            if (f == mFilaDeposito)
                continue;
            if (vb::IgualTexto(g.TextMatrix(f, kColPosicion), posicion) &&
                (!EsPosicionYLote || vb::IgualTexto(g.TextMatrix(f, kColLote), lote))) {
                g.TextMatrix(f, kColCantidad, cantidad);
                break;
            }
        }
    }
}

// Rows are filled in query order, each up to what it has available, the stock without position last.
void FrmLoteyPosicion::ProponeAutomaticamente() {
    // Cantidad1 is the requested quantity, converted to Moneda before the rows are filled.
    lotes::Proponer(*MSFlexGrid1, kColDisponible, kColCantidad, Moneda::DesdeDouble(Cantidad1));
}

void FrmLoteyPosicion::AjustaAnchoColumnas() {
    lotes::AjustarAnchoColumnas(*MSFlexGrid1, font());
}

Moneda FrmLoteyPosicion::SumaFilas(int MenosCual) const {
    return lotes::SumaColumna(*MSFlexGrid1, kColCantidad, MenosCual);
}

// ---------------------------------------------------------------------------------------------------
// The quantity editor

void FrmLoteyPosicion::Text_Propiedades(TextBox& Texto, int Columna) {
    Texto.DataField(QString());
    // A code's limit counts characters (the box would count UTF-16 units and cut one in two).
    Texto.MaxLength(0);
    LimitarEditor(lotes::kLargoCodigo);
    Texto.Tag(QString());
    // A DataField of "Cantidad" is the mark CampoValida checks for; it is set only for the
    // quantity column, where the character limit is removed.
    if (Columna == kColCantidad) {
        Texto.DataField(QStringLiteral("Cantidad"));
        LimitarEditor(0);
    }
}

void FrmLoteyPosicion::MsflexGridEdt(FlexGrid& Grilla, TextBox& Texto, int& KeyAscii) {
    // Escape is left to the Cancel button; only quantity cells of data rows open the editor.
    if (KeyAscii == vb::vbKeyEscape || Grilla.Col() != kColCantidad || Grilla.Row() < Grilla.FixedRows())
        return;
    Text_Propiedades(Texto, Grilla.Col());
    // AbrirEditor receives the key and the whole text of the key; zeroing KeyAscii afterwards
    // keeps the grid from handling it too.
    lotes::AbrirEditor(Grilla, Texto, KeyAscii, TextoTecla());
    KeyAscii = 0;
}

void FrmLoteyPosicion::CampoValida(TextBox& Texto) {
    mHuboError = false;
    auto rechazar = [this](const QString& mensaje) { Rechazar(mensaje); };
    const bool termino = EjecutarPasosCpte(QStringLiteral("CampoValida"), {{[&] {
        // Text from any other column passes with no check.
        if (!vb::IgualTexto(vb::Trim(Texto.DataField()), QStringLiteral("Cantidad")))
            return;
        const std::optional<Moneda> leida = lotes::LeerCantidadEditor(Texto, rechazar);
        // When the text cannot be read as a quantity, the check ends here and stores nothing.
        if (!leida)
            return;
        const Moneda v = *leida;
        if (v < Moneda())
            return rechazar(QStringLiteral("La Cantidad no puede ser Menor a Cero"));
        const FlexGrid& g = *MSFlexGrid1;
        // The limit is the row's available balance in the line's unit, e.g. 10 available refuses
        // 12; fractions are accepted here.
        if (v > gUtil().TextoAImporte(g.TextMatrix(g.Row(), kColDisponible)))
            return rechazar(QStringLiteral("No hay disponible para esa posicion"));
        lotes::CantidadTomada(Texto, v);
    }}});
    // A check that could not end never lets the value through.
    if (!termino)
        mHuboError = true;
}

void FrmLoteyPosicion::EditKeyCode(FlexGrid& Grilla, TextBox&, int KeyCode, int) {
    switch (KeyCode) {
    case vb::vbKeyReturn:
        // The result is not used: a refused text still leaves the grid with the focus, and the row
        // still moves.
        ConfirmarEdicion();
        // No event loop runs here: keys typed ahead wait, queued, for the row this key moves to. (Even
        // one that holds them back can leave them queued with nothing to wake it until the next event.)
        Grilla.SetFocus();
        // From the quantity column, Return moves one row down; on the last row it moves the focus
        // to the accept button.
        if (Grilla.Col() == kColCantidad) {
            if (Grilla.Row() < Grilla.Rows() - 1)
                Grilla.Row(Grilla.Row() + 1);
            else
                CmdAceptar->SetFocus();
        }
        if (EsPosicionYLote)
            Grilla.Col(kColCantidad);
        break;
    default:
        // Down goes to the position column of the next row.
        MoverDesdeEditor(Grilla, KeyCode, kColPosicion);
        break;
    }
    lotes::DesplazarSiHaceFalta(Grilla);
}

void FrmLoteyPosicion::Toolbar1_ButtonClick(int Index) {
    // The pending text is checked first; a refusal leaves the toolbar's action undone.
    if (!ConfirmarEdicion())
        return;
    FlexGrid& g = *MSFlexGrid1;
    switch (Index) {
    case 1:
    case 2: {
        // Copy and blank act only from the quantity column, and only on the rows below the current
        // one.
        if (g.Col() != kColCantidad)
            return;
        const QString valor = Index == 1 ? vb::Trim(g.TextMatrix(g.Row(), kColCantidad)) : QStringLiteral("0");
        for (int f = g.Row() + 1; f < g.Rows(); ++f)
            g.TextMatrix(f, kColCantidad, valor);
        break;
    }
    // Every quantity is cleared first, so the proposal starts from zero; the cursor then goes to
    // the last row, as at load.
    case 3:
        for (int f = g.FixedRows(); f < g.Rows(); ++f)
            g.TextMatrix(f, kColCantidad, QStringLiteral("0"));
        ProponeAutomaticamente();
        g.Row(g.Rows() - 1);
        g.Col(kColCantidad);
        break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------------
// Accept and cancel

void FrmLoteyPosicion::cmdAceptar_Click() {
    if (!ConfirmarEdicion())
        return;
    // kSinPosiciones is reported and nothing is stored.
    if (!EsPosicion) {
        lotes::Aviso(kSinPosiciones);
        return;
    }
    const FlexGrid& g = *MSFlexGrid1;
    // Earlier lists come back as they were: a quantity that is not a number, or one below zero, is told
    // as a typed one would be, and never reaches the result.
    QString motivo = lotes::MotivoCantidadPedida(Cantidad1, false, false);
    if (motivo.isEmpty())
        motivo = lotes::MotivoCeldasCantidad(g, kColCantidad, kColPosicion);
    if (!motivo.isEmpty()) {
        lotes::Aviso(motivo);
        return;
    }
    EjecutarPasosCpte(QString(), {{[&] {
        // As in the serials dialog, the sum is compared on a copy; Cantidad1 changes only when
        // everything below succeeds.
        double cantidad = Cantidad1;
        if (lotes::CompararSuma(SumaFilas(-1), cantidad, MostrarForm,
                                QStringLiteral("La suma de cantidades informadas es Menor a la cantidad solicitada ")) ==
            lotes::Suma::Rechazada)
            return;
        QString posiciones = lotes::kPipe, lotesElegidos = lotes::kPipe;
        for (int f = g.FixedRows(); f < g.Rows(); ++f) {
            const QString cantidadFila = vb::Trim(g.TextMatrix(f, kColCantidad));
            // Only empty cells and the exact text "0" are skipped; any other text is written to
            // the lists.
            if (cantidadFila.isEmpty() || cantidadFila == QStringLiteral("0"))
                continue;
            const bool deposito = f == mFilaDeposito;
            // Each item is position, '*' and quantity; the deposit row has no position. Example:
            // P01 with 3 and the deposit with 2 give "|P01*3|*2|", with lots "|L1||" in parallel.
            posiciones += (deposito ? QString() : vb::Trim(g.TextMatrix(f, kColPosicion))) + QLatin1Char('*') +
                          cantidadFila + lotes::kPipe;
            lotesElegidos += (deposito ? QString() : vb::Trim(g.TextMatrix(f, kColLote))) + lotes::kPipe;
        }
        Cantidad1 = cantidad;
        Posiciones = posiciones;
        // Lots are returned only for a position-and-lot article; otherwise Lotes is cleared.
        Lotes = EsPosicionYLote ? lotesElegidos : QString();
        Aceptado = true;
        Hide();
    }}}, ModoPasos::Escritura);
}
