// The serials and lots dialog: its form, loading for the two modes, the quantity proposal, and the accept
// and cancel steps. The cell editor is in FrmCargaLotesySeries_Editor.cpp.
#include "vouchers/lots/FrmCargaLotesySeries.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Varios.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <algorithm>

// The two toolbar buttons are passed in order, so Toolbar1_ButtonClick sees 1 for "fill the other
// cells" and 2 for "blank from the selected cell"; the accept caption names F2, which Form_KeyDown
// handles.
FrmCargaLotesySeries::FrmCargaLotesySeries(QWidget* padre)
    : DialogoLotes(padre, QStringLiteral("FrmCargaLotesySeries"), QStringLiteral("Numeros de Serie"),
                   {QStringLiteral("Llenar las demas celdas con el valor de las seleccionadas"),
                    QStringLiteral("Blanquear las Celdas a partir de la celda seleccionada")},
                   QStringLiteral("F2 &Aceptar")) {
    // With key preview on, the form's KeyDown sees F2 before whichever control has the focus, so
    // F2 accepts from the grid and from the open editor alike.
    KeyPreview(true);
    KeyDown = [this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); };
}

FrmCargaLotesySeries::~FrmCargaLotesySeries() = default;

void FrmCargaLotesySeries::Form_Load() {
    DialogoLotes::Form_Load();
    // The asterisk setting is read once at load; only the entry-mode accept of a serial article
    // consults it.
    EjecutarPasos({{[this] {
        mFormatoSerieAsterisco = CfgEsSi(QStringLiteral("ART_FormatoSerieAsterisco"));
    }}}, PasarDeLargo);
}

void FrmCargaLotesySeries::Form_KeyDown(int& KeyCode, int) {
    // KeyCode is set to 0 before accepting so that no control handles the F2 as well; the accept
    // then takes the same path as the button, including the check of the editor's pending text.
    if (KeyCode == vb::vbKeyF2) {
        KeyCode = 0;
        cmdAceptar_Click();
    }
}

// Example: -3.5 gives 3.5, rounded half to even to 4, so four data rows; 2.5 gives 2.
int FrmCargaLotesySeries::FilasDeEntrada(double cantidad) {
    const double filas = vb::RedondearPar(std::abs(cantidad));
    // A quantity that is no number makes the rounded value NaN, which fails this test and yields 0
    // rows.
    if (!(filas >= 0))
        return 0;
    return filas > lotes::kFilasMaximas ? lotes::kFilasMaximas + 1 : static_cast<int>(filas);
}

// The entry mode counts rows and takes a negative line (a return has its units too); choosing takes
// units out of stock, so a quantity below zero has nothing to choose.
QString FrmCargaLotesySeries::MotivoCantidad() const {
    // The two flags are the same here: both are true in entry mode and both false in choose mode.
    return lotes::MotivoCantidadPedida(Cantidad, !EsConsultaDeSerieLote, !EsConsultaDeSerieLote);
}

// ---------------------------------------------------------------------------------------------------
// Loading

void FrmCargaLotesySeries::CargaDatos() {
    // Cargar comes first; each later step relies on an earlier one: EsSerieYLote before the
    // caption, the grid's shape before its rows, the rows before stock is discounted and before
    // widths are fitted.
    Cargar();
    EjecutarPasos(
        {
            {[this] { EsSerieYLote = EsSerie && EsLote; }},
            {[this] {
                const QString deposito = QStringLiteral(" (Deposito: ") + Deposito + QStringLiteral(")");
                if (EsTalle) {
                    Caption(QStringLiteral("Talles, Colores, Sexo") + deposito);
                    // Only when serial and lot were both set are EsSerieYLote and EsLote cleared;
                    // EsSerie stays true, so the accept puts the list in Series and Return moves
                    // as it does for one value column.
                    if (EsSerieYLote) {
                        EsSerieYLote = false;
                        EsLote = false;
                    }
                } else if (EsSerieYLote) {
                    Caption(QStringLiteral("Números de Lote y Serie") + deposito);
                } else if (EsSerie) {
                    Caption(QStringLiteral("Números de Serie") + deposito);
                } else if (EsLote) {
                    Caption(QStringLiteral("Números de Lote") + deposito);
                }
            }},
            {[this] { lblArticulo->Caption(lotes::NombrePropio(ArticuloDescripcion)); }},
            {[this] { InicializaGrid(); }},
            {[this] { VerificaAnteriores(); }},
            {[this] { VerificaExistenciasEnGrilla(); }},
            {[this] { AjustaAnchoColumnas(); }},
        },
        PasarDeLargo);
}

void FrmCargaLotesySeries::InicializaGrid() {
    FlexGrid& g = *MSFlexGrid1;
    // Choose mode: two fixed columns keep lot and serial as labels; VerificaAnteriores adds the
    // data rows below the header.
    if (EsConsultaDeSerieLote) {
        g.Clear();
        g.Rows(1);
        g.Cols(4);
        g.FixedRows(1);
        g.FixedCols(2);
        g.TextMatrix(0, kColLote, EsTalle ? QStringLiteral("TALLE-COLOR-SEXO") : QStringLiteral("LOTE"));
        g.TextMatrix(0, kColSerie, QStringLiteral("SERIE"));
        g.TextMatrix(0, kColStock, QStringLiteral("CANT. STOCK"));
        g.TextMatrix(0, kColCantidad, QStringLiteral("CANT. "));
        g.ColAlignment(kColLote, vb::flexAlignCenterTop);
        g.ColAlignment(kColSerie, vb::flexAlignCenterTop);
        return;
    }
    // Entry mode: one data row per unit plus the header, e.g. Cantidad 3 gives 4 rows; a refused
    // quantity leaves the header alone.
    g.Rows((MotivoCantidad().isEmpty() ? FilasDeEntrada(Cantidad) : 0) + 1);
    if (EsSerie)
        g.TextMatrix(0, kColValor, QStringLiteral("Número de Serie"));
    else if (EsTalle)
        g.TextMatrix(0, kColValor, QStringLiteral("Talle-Color-Sexo"));
    else if (EsLote)
        g.TextMatrix(0, kColValor, QStringLiteral("Número de Lote"));
    // Column 0 is hidden (width 0), leaving kColValor as the only visible cell of each row.
    g.ColWidth(0, 0);
}

void FrmCargaLotesySeries::VerificaAnteriores() {
    FlexGrid& g = *MSFlexGrid1;
    if (!EsConsultaDeSerieLote) {
        // Except for a serial-and-lot article, the two earlier lists are joined, so whichever of
        // them holds values fills the rows.
        const QString lista = EsSerieYLote ? SeriesAnteriores : SeriesAnteriores + LotesAnteriores;
        // A list made only of pipes and blanks counts as empty, and the rows stay blank.
        if (vb::Trim(QString(lista).remove(QLatin1Char('|'))).isEmpty())
            return;
        QString resto = vb::Trim(lista);
        if (resto.startsWith(lotes::kPipe))
            resto.remove(0, 1);
        int fila = g.FixedRows();
        // Each piece up to the next pipe fills the next row; a trailing piece with no closing pipe
        // is dropped, and extra pieces are dropped once the rows run out. Example: "|A|B|" with
        // one data row puts A in row 1 and stops.
        while (!vb::Trim(resto).isEmpty()) {
            const qsizetype p = resto.indexOf(QLatin1Char('|'));
            if (p < 0 || fila >= g.Rows())
                break;
            g.TextMatrix(fila++, kColValor, resto.left(p));
            resto.remove(0, p + 1);
        }
        return;
    }

    // The lots and serials with stock in the warehouse.
    Recordset rs;
    // Only positive stock in this warehouse, ordered by lot then serial; that order is the one
    // ProponeCantidades fills in.
    gDatos().ObtenerRecordset(
        QStringLiteral("SELECT NroLote, NroSerie, Cantidad FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ? "
                       "AND CANTIDAD > 0 AND IDDEPOSITO = ? ORDER BY NROLOTE, NROSERIE"),
        {gUtil().AlinearCodigo(Articulo, 25), Deposito}, rs);
    // Counts stock rows only; rows added below for earlier choices are not counted.
    int leidas = 0;
    auto& u = gUtil();
    for (; rs.HayFila(); rs.MoveNext()) {
        const int f = g.Rows();
        g.Rows(f + 1);
        g.TextMatrix(f, kColLote, vb::Trim(u.ValorCampo(rs.Valor(QStringLiteral("NroLote")))));
        g.TextMatrix(f, kColSerie, vb::Trim(u.ValorCampo(rs.Valor(QStringLiteral("NroSerie")))));
        g.TextMatrix(f, kColStock, u.ValorCampo(rs.Valor(QStringLiteral("Cantidad"))));
        ++leidas;
    }

    // What was chosen earlier and has no stock row any more comes back as a row of its own.
    QStringList elegidos;
    Cmn().DescomponeSerieLote(Lotes, elegidos);
    for (int i = 0; i + 1 < elegidos.size(); ++i) {
        const QString item = vb::Trim(elegidos[i]);
        // An item that is only the separator is the pair of the row without lot or serial; that
        // row is added separately below.
        if (item == QString(lotes::kSeparadorPar))
            continue;
        // An item with no separator is taken whole as the lot, with an empty serial.
        const qsizetype corte = item.indexOf(lotes::kSeparadorPar);
        const QString lote = vb::Trim(corte < 0 ? item : item.left(corte));
        const QString serie = corte < 0 ? QString() : vb::Trim(item.mid(corte + 1));
        bool hay = false;
        for (int f = g.FixedRows(); f < g.Rows() && !hay; ++f)
            hay = vb::IgualTexto(g.TextMatrix(f, kColLote), lote) && vb::IgualTexto(g.TextMatrix(f, kColSerie), serie);
        // Such a row shows stock 0 and quantity 0, so an earlier choice stays visible even after
        // its stock is gone.
        if (!hay) {
            const int f = g.Rows();
            g.Rows(f + 1);
            g.TextMatrix(f, kColLote, lote);
            g.TextMatrix(f, kColSerie, serie);
            g.TextMatrix(f, kColStock, QStringLiteral("0"));
            g.TextMatrix(f, kColCantidad, QStringLiteral("0"));
        }
    }

    // With no stock rows there is no row for a quantity without lot or serial, and no quantities
    // are set here.
    if (leidas == 0)
        return;
    // Its pair is only the separator, which is the item skipped when the lists are read back.
    g.Rows(g.Rows() + 1);   // the row for a quantity without lot or serial
    if (Lotes.isEmpty()) {
        CompletaCantidades();
        return;
    }
    // Each row's pair is looked up in the earlier pairs; a position above zero reads the quantity
    // at the same position of Series, the parallel list. A row not found gets the cell value of an
    // empty text.
    for (int f = g.FixedRows(); f < g.Rows(); ++f) {
        const QString par = vb::Trim(g.TextMatrix(f, kColLote)) + lotes::kSeparadorPar + vb::Trim(g.TextMatrix(f, kColSerie));
        const qint32 posicion = Cmn().Busca_Lotes_Series(Lotes, par);
        const QString cantidad = posicion > 0 ? Cmn().ExtraeSerieLote(Series, posicion) : QString();
        g.TextMatrix(f, kColCantidad, lotes::TextoCantidad(lotes::CantidadDeCelda(cantidad)));
    }
}

void FrmCargaLotesySeries::VerificaExistenciasEnGrilla() {
    if (!EsConsultaDeSerieLote)
        return;
    FlexGrid& g = *MSFlexGrid1;
    // What the voucher's other lines took already comes off each row's stock, a pair at a time.
    const auto descontarTomadas = [&] {
        // The pairs and the quantities come from two parallel lists; a pair with no row in the
        // grid is skipped, and a pair listed twice is subtracted twice.
        if (LotesExistentes.isEmpty())
            return;
        QStringList pares, cantidades, filas;
        Cmn().DescomponeSerieLote(LotesExistentes, pares);
        Cmn().DescomponeSerieLote(SeriesExistentes, cantidades);
        for (int f = g.FixedRows(); f < g.Rows(); ++f)
            filas << vb::Trim(g.TextMatrix(f, kColLote)) + lotes::kSeparadorPar + vb::Trim(g.TextMatrix(f, kColSerie));
        for (int i = 0; i + 1 < pares.size(); ++i) {
            const auto descontar = [&] {
                const int indice = BuscaEnArreglo(filas, vb::Trim(pares[i]), 0);
                if (indice < 0)
                    return;
                // BuscaEnArreglo indexes the list of data rows from 0, so the header rows are
                // added back to get the grid row.
                const int f = indice + g.FixedRows();
                const Moneda tomada = lotes::CantidadDeCelda(i < cantidades.size() ? cantidades[i] : QString());
                // The result is not clamped: stock 5 with 7 taken shows -2.
                g.TextMatrix(f, kColStock, lotes::TextoCantidad(lotes::CantidadDeCelda(g.TextMatrix(f, kColStock)) - tomada));
            };
            EjecutarPasos({{descontar}}, PasarDeLargo);
        }
    };
    EjecutarPasos({{descontarTomadas},
                   {[&] {
                       if (!Lotes.isEmpty())
                           return;
                       // Without earlier pairs, every quantity cell is zeroed before the proposal,
                       // so the cells hold only what the proposal sets.
                       for (int f = g.FixedRows(); f < g.Rows(); ++f)
                           g.TextMatrix(f, kColCantidad, QStringLiteral("0"));
                       ProponeCantidades();
                   }}},
                  PasarDeLargo);
}

// Rows are taken in the order of the stock query, each up to what it has available.
void FrmCargaLotesySeries::ProponeCantidades() {
    lotes::Proponer(*MSFlexGrid1, kColStock, kColCantidad, Moneda::DesdeDouble(Cantidad));
}

void FrmCargaLotesySeries::CompletaCantidades() {
    FlexGrid& g = *MSFlexGrid1;
    // Each row takes its stock or what is left, whichever is less; a row with stock zero takes all
    // that is left. Example: Cantidad 7 with stocks 5 and 3 gives 5 and 2, then stops; rows after
    // the stop keep their text.
    Moneda resto = Moneda::DesdeDouble(Cantidad);
    for (int f = g.FixedRows(); f < g.Rows(); ++f) {
        Moneda q = gUtil().TextoAImporte(g.TextMatrix(f, kColStock));
        if (q > resto)
            q = resto;
        if (q.EsCero() && resto > Moneda())
            q = resto;
        resto -= q;
        g.TextMatrix(f, kColCantidad, lotes::TextoCantidad(q));
        if (resto <= Moneda())
            break;
    }
}

void FrmCargaLotesySeries::CompletaTodoIgual() {
    FlexGrid& g = *MSFlexGrid1;
    // With no data rows there is no first value to copy.
    if (g.Rows() <= g.FixedRows())
        return;
    // Every blank value cell gets the first data row's value; filled cells keep theirs.
    const QString primero = vb::Trim(g.TextMatrix(g.FixedRows(), kColValor));
    for (int f = g.FixedRows(); f < g.Rows(); ++f)
        if (vb::Trim(g.TextMatrix(f, kColValor)).isEmpty())
            g.TextMatrix(f, kColValor, primero);
}

void FrmCargaLotesySeries::AjustaAnchoColumnas() {
    lotes::AjustarAnchoColumnas(*MSFlexGrid1, font());
}

Moneda FrmCargaLotesySeries::SumaFilas(int MenosCual) const {
    return lotes::SumaColumna(*MSFlexGrid1, kColCantidad, MenosCual);
}

// ---------------------------------------------------------------------------------------------------
// Result lists

QString FrmCargaLotesySeries::ListaDeColumna(int columna) const {
    const FlexGrid& g = *MSFlexGrid1;
    // Example: values "A", blank, "C" give "|A|-|C|"; a blank item is written as "-" so that it
    // still holds its place in the list.
    QString lista = lotes::kPipe;
    for (int f = g.FixedRows(); f < g.Rows(); ++f) {
        const QString item = vb::Trim(g.TextMatrix(f, columna));
        lista += (item.isEmpty() ? QStringLiteral("-") : item) + lotes::kPipe;
    }
    // A grid with no data rows gives an empty list instead of a lone "|".
    return g.Rows() > g.FixedRows() ? lista : QString();
}

QString FrmCargaLotesySeries::ListaDePares() const {
    const FlexGrid& g = *MSFlexGrid1;
    QString lista = lotes::kPipe;
    // Blank lots and serials stay empty here, so the row without either gives just the separator
    // between two pipes.
    for (int f = g.FixedRows(); f < g.Rows(); ++f)
        lista += vb::Trim(g.TextMatrix(f, kColLote)) + lotes::kSeparadorPar + vb::Trim(g.TextMatrix(f, kColSerie)) + lotes::kPipe;
    return g.Rows() > g.FixedRows() ? lista : QString();
}

QString FrmCargaLotesySeries::ValoresNoValidos() const {
    const FlexGrid& g = *MSFlexGrid1;
    for (int f = g.FixedRows(); f < g.Rows(); ++f) {
        // Rows are checked top down, and only the first bad value is reported.
        const QString motivo = lotes::MotivoCodigoNoValido(g.TextMatrix(f, kColValor));
        if (!motivo.isEmpty())
            return motivo;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------------
// Accept and cancel

void FrmCargaLotesySeries::cmdAceptar_Click() {
    // A refused edit stops the accept; the editor stays open with its text.
    if (!ConfirmarEdicion())
        return;
    FlexGrid& g = *MSFlexGrid1;
    QString motivo = MotivoCantidad();
    // The quantity itself is checked first; the cell check of choose mode runs only when the
    // quantity passes.
    if (motivo.isEmpty() && EsConsultaDeSerieLote)
        motivo = lotes::MotivoCeldasCantidad(g, kColCantidad, kColLote);
    if (!motivo.isEmpty()) {
        lotes::Aviso(motivo);
        return;
    }
    // Nothing is stored until every check has passed: a refusal leaves the members as the caller set them.
    EjecutarPasosCpte(QString(), {{[&] {
        if (EsConsultaDeSerieLote) {
            // CompararSuma works on a copy, so a refused sum leaves Cantidad as it was; an
            // accepted adjustment reaches Cantidad together with the lists.
            double cantidad = Cantidad;
            if (lotes::CompararSuma(SumaFilas(-1), cantidad, MostrarForm,
                                    QStringLiteral("El Stock es Menor a la cantidad solicitada ")) == lotes::Suma::Rechazada)
                return;
            // Both lists are built before any member is written, so the pairs in Lotes and the
            // quantities in Series stay parallel row for row.
            const QString pares = ListaDePares();
            const QString cantidades = ListaDeColumna(kColCantidad);
            Cantidad = cantidad;
            Lotes = pares;
            Series = cantidades;
        } else {
            // Blank cells are filled before the checks and before the list is built, so a blank
            // left below a filled first row is not sent as "-".
            CompletaTodoIgual();
            if (EsSerie && mFormatoSerieAsterisco) {
                for (int f = g.FixedRows(); f < g.Rows(); ++f) {
                    const QString valor = vb::Trim(g.TextMatrix(f, kColValor));
                    // With the asterisk setting, every non-blank serial must hold a '*'; the first
                    // one without it stops the accept before anything is stored.
                    if (!valor.isEmpty() && !valor.contains(QLatin1Char('*'))) {
                        ServicioMensajes::MsgBox(
                            QStringLiteral("Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\n"
                                           "Verifique la configuracion del sistema - Stock / Otros"),
                            vb::vbOKOnly);
                        return;
                    }
                }
            }
            if (const QString motivo = ValoresNoValidos(); !motivo.isEmpty()) {
                lotes::Aviso(motivo);
                return;
            }
            const QString lista = ListaDeColumna(kColValor);
            // Only a lots-only article returns its list in Lotes; serials, sizes and
            // serial-and-lot articles return it in Series, and the other list is cleared.
            const bool soloLotes = EsLote && !EsSerie;
            Lotes = soloLotes ? lista : QString();
            Series = soloLotes ? QString() : lista;
        }
        // Set last, so any refusal above leaves Aceptado false and the dialog shown.
        Aceptado = true;
        Hide();
    }}}, ModoPasos::Escritura);
}
