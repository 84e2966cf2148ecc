// The filter bar's toolbar, the find and ordering menus, the ordering images, and the places where the
// find, the column chooser and the spreadsheet export plug in.
#include "grid/QvDbGrid.h"

#include "grid/FrmCampos.h"
#include "grid/ModExportarExcel.h"
#include "platform/Controles.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"

#include <QAction>
#include <QMenu>

void QvDbGrid::Toolbar1_ButtonClick(const QString& clave) {
    if (vb::IgualTexto(clave, QStringLiteral("BUSCAR"))) {
        BuscarTexto();
    } else if (vb::IgualTexto(clave, QStringLiteral("ACTUALIZAR"))) {
        if (!IniciarCarga())
            return;
        filtro_.clear();
        contado_ = false;
        cantRegistros_ = 0;
        const bool cargada = ArmarPaginas(true);
        TerminarCarga();
        if (cargada)
            AvisarPaginaCargada();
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
    if (!vb::Trim(condicion).isEmpty())
        filtro_ = vb::Trim(filtro_).isEmpty() ? QStringLiteral("(") + condicion.trimmed() + QLatin1Char(')')
                                              : filtro_ + QStringLiteral(" AND (") + condicion.trimmed() + QLatin1Char(')');
    contado_ = false;
    cantRegistros_ = 0;
    const bool cargada = ArmarPaginas(true);
    TerminarCarga();
    if (cargada)
        AvisarPaginaCargada();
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

void QvDbGrid::ImgOrdenAsc_Click() {
    if (cargando_)
        return;
    ordenSent_ = 1;
    CargarGrid();
}

void QvDbGrid::ImgOrdenDesc_Click() {
    if (cargando_)
        return;
    ordenSent_ = 2;
    CargarGrid();
}

void QvDbGrid::ImgOrdenN_Click() {
    if (cargando_)
        return;
    ordenSent_ = 0;
    CargarGrid();
}

// The find on the current page and over all pages plugs in here (over all pages it ends in
// AgregarFiltro); until then the button does nothing.
void QvDbGrid::BuscarTexto() {}

// The column chooser: the chosen columns become the select list, stored when the button is shown, and
// the page is loaded again in natural order.
void QvDbGrid::cmdColumnas_Click() {
    if (cargando_)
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
