// The values behind the relvanta grid's cells. The grid holds text; the window keeps, by grid row, the stored
// values of each row (read with its page, or as this screen stored them) and the own price an article's
// validation found for a row not stored yet. The comment and price cells show those values, prices in the
// workstation's writing, the same whether typed or read; saves and the export take the values.
#include "survey/frmRelvanta.h"

#include "components/AccesoDatos.h"
#include "components/Utilidades.h"
#include "grid/ModExportarExcel.h"
#include "grid/QvDbGrid.h"
#include "platform/Errores.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"

namespace {

namespace Col = DatosRelvanta::Columna;
using DatosRelvanta::ColumnaEditable;

std::optional<ColumnaEditable> ColumnaDeImporte(int columna) {
    switch (columna) {
    case Col::Precio: return ColumnaEditable::Precio;
    case Col::Relvanta1: return ColumnaEditable::Relvanta1;
    case Col::Relvanta2: return ColumnaEditable::Relvanta2;
    case Col::Relvanta3: return ColumnaEditable::Relvanta3;
    default: return std::nullopt;
    }
}

}  // namespace

std::optional<DatosRelvanta::ValoresFila> frmRelvanta::ValoresDeFila(int fila) const {
    const FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    if (fila < g.FixedRows() || fila >= g.Rows() || fila >= static_cast<int>(mValoresFilas.size()) ||
        g.Cols() <= Col::Id)
        return std::nullopt;
    const auto& v = mValoresFilas[static_cast<size_t>(fila)].valores;
    DatosRelvanta::FilaGrilla f;
    f.Id = g.TextMatrix(fila, Col::Id);
    if (!v || f.IdGuardado() <= 0 || v->Id != f.IdGuardado())
        return std::nullopt;
    return v;
}

std::optional<Moneda> frmRelvanta::PrecioPropioDeFila(int fila) const {
    const FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    if (fila < g.FixedRows() || fila >= g.Rows() || fila >= static_cast<int>(mValoresFilas.size()))
        return std::nullopt;
    const ValoresDeFilaGrilla& v = mValoresFilas[static_cast<size_t>(fila)];
    if (!v.precioPropio || v.articulo != vb::Trim(g.TextMatrix(fila, Col::IdArticulo)))
        return std::nullopt;
    return v.precioPropio;
}

DatosRelvanta::FilaGrilla frmRelvanta::FilaConValores(int fila) const {
    DatosRelvanta::FilaGrilla f = DatosRelvanta::LeerFilaGrilla(*QvDbGrid1->MsFlexGrid, fila);
    f.Valores = ValoresDeFila(fila);
    f.PrecioPropio = PrecioPropioDeFila(fila);
    return f;
}

std::optional<Moneda> frmRelvanta::ValorCelda(int fila, int columna) const {
    const auto c = ColumnaDeImporte(columna);
    if (!c)
        return std::nullopt;
    if (*c == ColumnaEditable::Precio)
        if (const auto p = PrecioPropioDeFila(fila))
            return p;
    if (const auto v = ValoresDeFila(fila))
        return v->Importe(*c);
    return std::nullopt;
}

void frmRelvanta::GuardarValoresFila(int fila, const DatosRelvanta::ValoresFila& valores) {
    if (fila < 0)
        return;
    if (fila >= static_cast<int>(mValoresFilas.size()))
        mValoresFilas.resize(static_cast<size_t>(fila) + 1);
    ValoresDeFilaGrilla& v = mValoresFilas[static_cast<size_t>(fila)];
    v.valores = valores;
    v.precioPropio.reset();   // stored with the row now
    v.articulo.clear();
}

void frmRelvanta::GuardarPrecioPropio(int fila, const QString& articulo, const std::optional<Moneda>& precio) {
    if (fila < 0)
        return;
    if (fila >= static_cast<int>(mValoresFilas.size()))
        mValoresFilas.resize(static_cast<size_t>(fila) + 1);
    ValoresDeFilaGrilla& v = mValoresFilas[static_cast<size_t>(fila)];
    v.precioPropio = precio;
    v.articulo = vb::Trim(articulo);
}

void frmRelvanta::MostrarValoresFila(int fila) {
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    if (g.Cols() <= Col::Relvanta3)
        return;
    if (const auto v = ValoresDeFila(fila)) {
        g.TextMatrix(fila, Col::Comentario, v->Texto(ColumnaEditable::Comentario));
        for (int c : {Col::Precio, Col::Relvanta1, Col::Relvanta2, Col::Relvanta3})
            g.TextMatrix(fila, c, DatosRelvanta::TextoPrecio(v->Importe(*ColumnaDeImporte(c))));
    }
    if (const auto p = PrecioPropioDeFila(fila))
        g.TextMatrix(fila, Col::Precio, DatosRelvanta::TextoPrecio(*p));
}

void frmRelvanta::LeerValoresPagina() {
    mValoresFilas.clear();
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    const auto numero = NumeroEnCampo();
    if (!numero || g.Cols() <= Col::Id)
        return;
    QList<qint64> ids;
    for (int f = g.FixedRows(); f < g.Rows(); ++f) {
        DatosRelvanta::FilaGrilla fila;
        fila.Id = g.TextMatrix(f, Col::Id);
        if (fila.IdGuardado() > 0)
            ids << fila.IdGuardado();
    }
    // A page whose values cannot be read keeps the cells as the grid wrote them, and its saves write as before
    // this screen read anything (the error was told).
    QHash<qint64, DatosRelvanta::ValoresFila> leidos;
    EjecutarPasos({{[&] { leidos = DatosRelvanta::LeerValoresFilas(gDatos(), *numero, ids); }}},
                  gUtil().Servicio(QStringLiteral("QvDbGrid1_PaginaCargada")));
    gDatos().Errores().Clear();
    mValoresFilas.resize(static_cast<size_t>(g.Rows()));
    for (int f = g.FixedRows(); f < g.Rows(); ++f) {
        DatosRelvanta::FilaGrilla fila;
        fila.Id = g.TextMatrix(f, Col::Id);
        const auto it = leidos.constFind(fila.IdGuardado());
        if (it == leidos.constEnd())
            continue;
        mValoresFilas[static_cast<size_t>(f)].valores = *it;
        MostrarValoresFila(f);
    }
}
