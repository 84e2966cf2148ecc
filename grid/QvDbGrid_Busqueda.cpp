// The filter bar's toolbar, the find on the page shown and over all pages, the find and ordering menus,
// the ordering images, and the column chooser and spreadsheet export buttons.
#include "grid/QvDbGrid.h"

#include "grid/FrmCampos.h"
#include "grid/ModExportarExcel.h"
#include "platform/Controles.h"
#include "platform/ControlesLista.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <QAction>
#include <QMenu>

#include <optional>
#include <vector>

void QvDbGrid::Toolbar1_ButtonClick(const QString& clave) {
    if (vb::IgualTexto(clave, QStringLiteral("BUSCAR"))) {
        BuscarTexto();
    } else if (vb::IgualTexto(clave, QStringLiteral("ACTUALIZAR"))) {
        if (!IniciarCarga())
            return;
        // What the user asks to see afresh is read afresh: the lists of keys too (read behind), unless nothing at
        // all was written since they were read or brought up to date, when reading them again gives the same lists
        // (a second on a million rows). The view without the find may come back to the list kept apart.
        if (!ListaSinEscrituras())
            OlvidarClaves();
        else if (!SinEscriturasDesde(aparte_))
            aparte_ = {};
        RecontarYTerminar(QString());
    } else if (vb::IgualTexto(clave, QStringLiteral("AJUSTACOL"))) {
        AjustarColumnas();
        Disparar(ColumnasAjustadas);
    } else if (vb::IgualTexto(clave, QStringLiteral("Excel"))) {
        ExportarGrilla();
    }
}

// A find condition over all pages, built by the find from checked names and formatted literals; each one
// narrows the rows further. The rows are counted again and the current page loaded with it.
void QvDbGrid::AgregarFiltro(const QString& condicion) {
    if (!IniciarCarga())
        return;
    QString filtro = filtro_;
    if (!vb::Trim(condicion).isEmpty())
        filtro = vb::Trim(filtro).isEmpty() ? QStringLiteral("(") + condicion.trimmed() + QLatin1Char(')')
                                            : filtro + QStringLiteral(" AND (") + condicion.trimmed() + QLatin1Char(')');
    RecontarYTerminar(filtro);
}

// A recount cancelled leaves the view whose rows are still shown: its find, its count and its pages. A find
// left applied over them would filter the next page while the label and the last page still counted the rows
// without it.
void QvDbGrid::RecontarYTerminar(const QString& filtro) {
    const QString filtroAntes = filtro_;
    const bool contadoAntes = contado_ && !cuentaPendiente_;
    const qint64 cantidadAntes = cantRegistros_;
    const int paginaAntes = paginaActual_, ultimaAntes = ultimaPagina_;
    filtro_ = filtro;
    contado_ = false;
    cantRegistros_ = 0;
    const bool cargada = ArmarPaginas(true);
    if (!cargada) {
        filtro_ = filtroAntes;
        contado_ = contadoAntes;
        cantRegistros_ = contadoAntes ? cantidadAntes : 0;
        if (cuentaPendiente_ || ultimaPagina_ != ultimaAntes || paginaActual_ != paginaAntes) {
            cuentaPendiente_ = false;
            paginaActual_ = paginaAntes;
            ultimaPagina_ = ultimaAntes;
            LlenarSelector(ultimaAntes, false);
            MostrarPagina();
        }
    }
    TerminarCarga(cargada);
}

// A menu entry chooses its mode: it takes the mark "» ", the other entry loses it. The property is set
// without a change notice, as a choice made while the program runs.
namespace {
bool ElegirEntrada(QMenu* menu, int item) {
    const auto items = menu->actions();
    if (item < 1 || item > items.size() || items[item - 1]->text().contains(QStringLiteral("»")))
        return false;
    items[item - 1]->setText(QStringLiteral("» ") + items[item - 1]->text().trimmed());
    QAction* otra = items[item == 1 ? 1 : 0];
    otra->setText(otra->text().replace(QStringLiteral("» "), QStringLiteral("  ")));
    return true;
}
}  // namespace

void QvDbGrid::Toolbar1_ButtonMenuClick(int item) {
    if (ElegirEntrada(mnuBuscar, item))
        find_ = item;
}

void QvDbGrid::Toolbar2_ButtonMenuClick(int item) {
    if (ElegirEntrada(mnuOrden, item))
        order_ = item;
}

void QvDbGrid::ImgOrdenAsc_Click() { Ordenar(1); }

void QvDbGrid::ImgOrdenDesc_Click() { Ordenar(2); }

void QvDbGrid::ImgOrdenN_Click() { Ordenar(0); }

// A new order whose page is not loaded (cancelled while it was read) leaves the order of the rows still shown.
void QvDbGrid::Ordenar(int sentido) {
    if (!IniciarCarga())
        return;
    const int sentidoAntes = ordenSent_, columnaAntes = colOrden_;
    const QString ordenAntes = orderBy_;
    ordenSent_ = sentido;
    const bool cargada = CargarGridInterno();
    if (!cargada) {
        ordenSent_ = sentidoAntes;
        colOrden_ = columnaAntes;
        orderBy_ = ordenAntes;
        MostrarOrden();
    }
    TerminarCarga(cargada);
}

// ---------------------------------------------------------------------------------------------------
// Find

namespace {
const QString kTodos = QStringLiteral("Todos");
const QString kFechaNoValida = QStringLiteral("Debe Ingresar un Formato de Fecha Válido.");
}  // namespace

// The text of the search box, or, when it is blank, the one asked for; then the find of the chosen
// mode. The box is emptied at the end unless a date was refused.
void QvDbGrid::BuscarTexto() {
    // Refused whole while a load runs or a read behind is waited for: the text stays for the find asked again.
    if (Ocupada())
        return;
    QString texto = vb::Trim(txtBuscar->Text());
    if (texto.isEmpty())
        texto = ServicioMensajes::InputBox(QStringLiteral("Campo seleccionado: ") + CboFiltroCampo->Text() +
                                           QStringLiteral("\r\nIngrese el texto que desea buscar para el campo "
                                                          "seleccionado: "))
                    .value_or(QString());
    bool hecha = true;
    if (find_ == 1)
        BuscarEnPagina(texto);
    else
        hecha = BuscarEnTodas(texto);
    if (hecha)
        txtBuscar->Text(QString());
}

bool QvDbGrid::BuscarEnTodosLosCampos() const { return vb::IgualTexto(CboFiltroCampo->Text(), kTodos); }

// The field shown in grid column `columna` (from 1): the name of the page's field behind it, else its
// header text.
QString QvDbGrid::CampoDeColumna(int columna) const {
    if (columna >= 1 && columna - 1 < nombresColumnas_.size() && !nombresColumnas_[columna - 1].isEmpty())
        return nombresColumnas_[columna - 1];
    return MsFlexGrid1->TextMatrix(0, columna);
}

// Whether a field is a date column of the field list, looked up by its name.
bool QvDbGrid::EsCampoFecha(const QString& nombre) const {
    for (const auto& c : camposLista_)
        if (vb::IgualTexto(c.nombre, nombre))
            return c.esFecha;
    return false;
}

// Marks the cells of the page shown that contain the text (case ignored), in every column or in the
// first one of the chosen field; the last match is left as the current cell. Nothing is read.
void QvDbGrid::BuscarEnPagina(const QString& texto) {
    if (texto.isEmpty())
        return;
    const int cols = MsFlexGrid1->Cols();
    std::vector<int> columnas;
    if (BuscarEnTodosLosCampos()) {
        for (int c = 1; c < cols; ++c)
            columnas.push_back(c);
    } else {
        const QString elegido = CboFiltroCampo->Text();
        for (int c = 1; c < cols && columnas.empty(); ++c)
            if (vb::IgualTexto(MsFlexGrid1->TextMatrix(0, c), elegido) || vb::IgualTexto(CampoDeColumna(c), elegido))
                columnas.push_back(c);
    }
    for (int r = 1; r < MsFlexGrid1->Rows(); ++r) {
        for (const int c : columnas) {
            if (vb::InStr(MsFlexGrid1->TextMatrix(r, c), texto, vb::Comparacion::Texto) > 0) {
                MsFlexGrid1->Row(r);
                MsFlexGrid1->Col(c);
                MsFlexGrid1->CellBackColor(vb::RGB(192, 232, 232));
            }
        }
    }
}

// Adds the text's condition to the filter over all pages and loads the rows again. The fields are
// named only by the field list's own names (bracketed, through the alias table) and the text only
// through the literal formatter. False when a date was refused: nothing changes then.
bool QvDbGrid::BuscarEnTodas(const QString& texto) {
    QString condicion;
    if (!vb::Trim(texto).isEmpty()) {
        const std::optional<QDateTime> fecha = vb::CDate(texto);
        if (!BuscarEnTodosLosCampos()) {
            const QString elegido = CboFiltroCampo->Text();
            bool conocido = false;
            for (const auto& c : camposLista_)
                conocido = conocido || vb::IgualTexto(c.nombre, elegido);
            for (int i = 0; i < nombresColumnas_.size() && !conocido; ++i)
                conocido = vb::IgualTexto(nombresColumnas_[i], elegido);
            if (conocido) {
                const QString e = EquiCampo(QvDbGridSql::EntreCorchetes(elegido), false);
                if (!EsCampoFecha(elegido)) {
                    condicion = QvDbGridSql::CondicionContiene(e, texto);
                } else if (fecha) {
                    condicion = QvDbGridSql::CondicionFecha(e, *fecha);
                } else {
                    ServicioMensajes::MsgBox(kFechaNoValida, vb::vbInformation, QStringLiteral("Aviso al Usuario"));
                    return false;
                }
            }
        } else {
            // Every column of the grid, each once; a date column only when the text is a date.
            QStringList expresiones, partes;
            bool soloFechas = true;
            for (int c = 1; c < MsFlexGrid1->Cols(); ++c) {
                const QString campo = CampoDeColumna(c);
                if (vb::Trim(campo).isEmpty())
                    continue;
                const QString e = EquiCampo(QvDbGridSql::EntreCorchetes(campo), false);
                if (expresiones.contains(e, Qt::CaseInsensitive))
                    continue;
                expresiones << e;
                if (!EsCampoFecha(campo)) {
                    soloFechas = false;
                    partes << QvDbGridSql::CondicionContiene(e, texto);
                } else if (fecha) {
                    partes << QvDbGridSql::CondicionFecha(e, *fecha);
                }
            }
            if (partes.isEmpty() && soloFechas && !expresiones.isEmpty()) {
                // Only date columns and a text that is no date: nothing could be searched.
                ServicioMensajes::MsgBox(kFechaNoValida, vb::vbInformation, QStringLiteral("Aviso al Usuario"));
                return false;
            }
            condicion = partes.join(QStringLiteral(" OR "));
        }
    }
    AgregarFiltro(condicion);
    return true;
}

// The column chooser: the chosen columns become the select list, stored when the button is shown, and
// the page is loaded again in natural order.
void QvDbGrid::cmdColumnas_Click() {
    if (Ocupada())
        return;
    PedidoColumnas pedido;
    pedido.camposVisibles = camposVisibles_;
    pedido.camposElegidos = camposElegidos_;
    pedido.ordinalSel = ordinalSel_;
    for (const auto& c : camposLista_)
        if (c.esFecha)
            pedido.columnasFecha << c.nombre;
    pedido.primaryKey = primaryKey_.isEmpty() ? QStringLiteral("ID") : primaryKey_;
    pedido.formatDate = formatDate_;
    const EleccionColumnas eleccion = ElegirColumnas(pedido, window());
    if (eleccion.cancelado)
        return;
    camposSel_ = eleccion.camposSel;
    camposElegidos_ = eleccion.camposElegidos;
    ordinalSel_ = eleccion.ordinalSel;
    campos_ = eleccion.campos;
    CargarCampos();
    if (cmdColumnas->Visible())
        GrabaCampos();
    ordenSent_ = 0;
    CargarGrid();
}

// The inner grid's visible columns to a spreadsheet, with the print preview asked for and no titles.
void QvDbGrid::ExportarGrilla() {
    if (!cargando_)
        ExportarGrillaExcel(*MsFlexGrid1, true, QString(), QString());
}
