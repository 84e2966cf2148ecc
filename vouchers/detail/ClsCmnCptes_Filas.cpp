// Row helpers of the detail grids: the current row described in the status bar, painting a row or a
// column, and the search for a repeated line.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "components/Utilidades.h"
#include "platform/BarraEstado.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"

#include <algorithm>

namespace {

QString Celda(const FlexGrid& g, int fila, int columna) { return vb::Trim(g.TextMatrix(fila, columna)); }


bool Repetida(const FlexGrid& g, const QString& codigo, qint32 FilaIgnorar, qint32& FilaEncontrada) {
    const QString buscado = vb::Trim(codigo);
    const int filas = g.Rows();
    for (int r = 1; r < filas; ++r) {
        if (r == FilaIgnorar) continue;
        if (vb::IgualTexto(Celda(g, r, 0), buscado)) {
            FilaEncontrada = r;
            return true;
        }
    }
    return false;
}

}  // namespace

void ClsCmnCptes::MuestraDetalle(const QString& Detalle, BarraEstado& StatB, qint32 Columna) {
    StatB.Panels(Columna).Text(Detalle);
}

void ClsCmnCptes::MuestraDetalleTareas(FlexGrid& MSFlexGrid1, BarraEstado& StatB) {
    const int r = MSFlexGrid1.Row();
    MuestraDetalle(Celda(MSFlexGrid1, r, GrillaTareas::Codigo) + QStringLiteral(" - ") +
                       Celda(MSFlexGrid1, r, GrillaTareas::Descripcion),
                   StatB, 4);
}

void ClsCmnCptes::MuestraDetalleOtrosConceptos(FlexGrid& MSFlexGrid3, BarraEstado& StatB) {
    MuestraDetalle(Celda(MSFlexGrid3, MSFlexGrid3.Row(), GrillaOtrosConceptos::Detalle), StatB, 4);
}

void ClsCmnCptes::MuestraDetalleArticulos(FlexGrid& MSFlexGrid2, BarraEstado& StatB, qint32 Columna) {
    namespace A = GrillaArticulos;
    // These helpers only describe or paint: an error is passed over without a word, and the next row move
    // describes or paints again. A description that could not be made shows as none (it is set at the
    // step's end only).
    QString detalle;
    EjecutarPasos({{[&] {
        const int r = MSFlexGrid2.Row();
        detalle = Celda(MSFlexGrid2, r, A::Articulo) + QStringLiteral(" - ") + Celda(MSFlexGrid2, r, A::Descripcion);
    }}}, PasarDeLargo);
    EjecutarPasos({{[&] { MuestraDetalle(detalle, StatB, Columna); }}}, PasarDeLargo);
    EjecutarPasos({{[&] {
        Paneles& paneles = StatB.Panels();
        const int n = paneles.Count();
        for (int b = 1; b <= n; ++b) {
            if (!vb::IgualTexto(paneles.Item(b).Key(), QStringLiteral("Stock"))) continue;
            const double stock =
                gUtil().TextoADoble(MSFlexGrid2.TextMatrix(MSFlexGrid2.Row(), A::AuxStockDisponible));
            paneles.Item(b).Text(QStringLiteral("Stock: ") + vb::CStr(stock));
            break;
        }
    }}}, PasarDeLargo);
}

void ClsCmnCptes::PintarFila(qint32 Fila, FlexGrid& MsFlexGrid, qint32 Color) {
    const int columna = MsFlexGrid.Col();
    const int columnas = MsFlexGrid.Cols();
    MsFlexGrid.Row(Fila);
    for (int c = 0; c < columnas; ++c) {
        MsFlexGrid.Col(c);
        MsFlexGrid.CellBackColor(Color);
    }
    MsFlexGrid.Col(columna);
}

void ClsCmnCptes::PintarColuma(qint32 Columna, FlexGrid& MsFlexGrid, qint32 FilaDesde, qint32 FilaHasta,
                               qint32 Color) {
    int fila = -1;
    EjecutarPasos({{[&] { fila = MsFlexGrid.Row(); }}}, PasarDeLargo);
    if (fila < 0) return;
    const qint64 desde = FilaDesde == -1 ? 0 : FilaDesde;
    const qint64 hasta = FilaHasta == -1 ? static_cast<qint64>(MsFlexGrid.Rows()) - 1 : FilaHasta;
    // A row outside the grid could only fail and be skipped: the loop keeps to the grid's rows, so a
    // huge range costs nothing.
    const qint64 primera = std::max<qint64>(desde, 0);
    const qint64 ultima = std::min<qint64>(hasta, static_cast<qint64>(MsFlexGrid.Rows()) - 1);
    for (qint64 r = primera; r <= ultima; ++r)
        EjecutarPasos({{[&] {
            MsFlexGrid.Row(static_cast<int>(r));
            MsFlexGrid.Col(Columna);
            MsFlexGrid.CellBackColor(Color);
        }}}, PasarDeLargo);
    EjecutarPasos({{[&] { MsFlexGrid.Row(fila); }}}, PasarDeLargo);
}

bool ClsCmnCptes::TareaRepetida(FlexGrid& MSFlexGrid1, const QString& Tarea, qint32 FilaIgnorar,
                                qint32& FilaEncontrada) {
    return Repetida(MSFlexGrid1, Tarea, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::ArticuloRepetido(FlexGrid& MSFlexGrid2, const QString& Articulo, qint32 FilaIgnorar,
                                   qint32& FilaEncontrada) {
    return Repetida(MSFlexGrid2, Articulo, FilaIgnorar, FilaEncontrada);
}

bool ClsCmnCptes::OtrosConceptosRepetidos(FlexGrid& MSFlexGrid3, const QString& OtroConcepto, qint32 FilaIgnorar,
                                          qint32& FilaEncontrada) {
    return Repetida(MSFlexGrid3, OtroConcepto, FilaIgnorar, FilaEncontrada);
}
