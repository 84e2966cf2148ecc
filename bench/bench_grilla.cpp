// The paged grid on a 100,000-row table keyed by an indexed integer (SQLite): loading the first, a
// middle and the last page through the widget, the row count alone, and a whole recount.
#include "components/AccesoDatos.h"
#include "components/Recordset.h"
#include "grid/QvDbGrid.h"
#include "grid/QvDbGridSql.h"
#include "platform/ControlesUsuario.h"
#include "platform/Prompt.h"
#include "support/BaseDePrueba.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kFilas = 100000;
constexpr int kPorPagina = 20;

// The whole table, and the same rows through a condition that an index of another column serves.
const QString kSelect = QStringLiteral("SELECT IdArticulo, DescripcionArticulo, Marca, Precio, ID FROM V_MV_RELVANTA");
const QString kSelectCondicion = kSelect + QStringLiteral(" WHERE IdRelvanta = 7");

struct Entorno {
    std::unique_ptr<BaseDePrueba> base;
    std::unique_ptr<QvDbGrid> grilla;
    std::unique_ptr<QvDbGrid> grillaCondicion;
};

std::unique_ptr<QvDbGrid> NuevaGrilla(const QString& sql) {
    auto g = std::make_unique<QvDbGrid>(nullptr);
    BolsaPropiedades b;
    b.WriteProperty(QStringLiteral("PrimaryKey"), QStringLiteral("ID"));
    b.WriteProperty(QStringLiteral("PageSize"), kPorPagina);
    b.WriteProperty(QStringLiteral("AnchoColFijo"), false);
    g->ReadProperties(b);
    g->SQL(sql);
    g->LoadQvDBGrid();
    return g;
}

Entorno& E() {
    static Entorno e = [] {
        Entorno n;
        ServicioMensajes::Guionizar();
        n.base = std::make_unique<BaseDePrueba>();
        const QString filas = QStringLiteral(
            "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT i, printf('A%06d', i), 'Articulo ' || i, 'M' || (i % 7), i % 100, 7 FROM n;")
                                  .arg(kFilas);
        if (!n.base->Valida() || !n.base->EjecutarSqlite(filas) || !n.base->Conectar(gDatos())) {
            std::fprintf(stderr, "no se pudo preparar la base: %s\n", qPrintable(n.base->Error()));
            std::abort();
        }
        n.grilla = NuevaGrilla(kSelect);
        n.grillaCondicion = NuevaGrilla(kSelectCondicion);
        return n;
    }();
    return e;
}

// One page load (page query, rows into the grid, widths, ordinals) of the page given.
void CargarPagina(benchmark::State& state, QvDbGrid& g) {
    int pagina = static_cast<int>(state.range(0));
    g.CargarPagina(pagina);
    if (g.PaginaActual() != pagina)
        state.SkipWithError("no se llegó a la página");
    for (auto _ : state)
        g.CargarGrid();
    state.SetLabel(QStringLiteral("página %1 de %2").arg(pagina).arg(g.UltimaPagina()).toStdString());
}
void BM_CargarPagina(benchmark::State& state) { CargarPagina(state, *E().grilla); }
void BM_CargarPaginaConCondicion(benchmark::State& state) { CargarPagina(state, *E().grillaCondicion); }
BENCHMARK(BM_CargarPagina)->Arg(1)->Arg(kFilas / kPorPagina / 2)->Arg(kFilas / kPorPagina)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CargarPaginaConCondicion)->Arg(1)->Arg(kFilas / kPorPagina / 2)->Arg(kFilas / kPorPagina)->Unit(benchmark::kMillisecond);

// The page query alone (whole table), without the widget.
void BM_ConsultaPagina(benchmark::State& state) {
    E();
    QvDbGridSql::PedidoPagina p;
    p.motor = QvDbGridSql::Motor::Sqlite;
    p.tabla = QStringLiteral("V_MV_RELVANTA");
    p.clave = QStringLiteral("ID");
    p.tamano = kPorPagina;
    p.pagina = state.range(0);
    p.orden = QvDbGridSql::OrdenTotal(QString(), p.clave, QStringLiteral("rowid"));
    const QString consulta = QvDbGridSql::ConsultaPagina(
        p, QStringLiteral("[IdArticulo], [DescripcionArticulo], [Marca], [Precio], [ID], ID"));
    for (auto _ : state) {
        Recordset rs;
        gDatos().ObtenerRecordset(consulta, rs);
        benchmark::DoNotOptimize(rs.RecordCount());
    }
}
BENCHMARK(BM_ConsultaPagina)->Arg(1)->Arg(kFilas / kPorPagina / 2)->Arg(kFilas / kPorPagina)->Unit(benchmark::kMillisecond);

// The COUNT query alone.
void BM_ContarFilas(benchmark::State& state) {
    E();
    const QString consulta = QvDbGridSql::ConsultaCuenta(QStringLiteral("V_MV_RELVANTA"), {}, {});
    for (auto _ : state) {
        Recordset rs;
        gDatos().ObtenerRecordset(consulta, rs);
        benchmark::DoNotOptimize(rs.Valor(0));
    }
}
BENCHMARK(BM_ContarFilas)->Unit(benchmark::kMillisecond);

// A whole recount as the host asks for it after changing rows: count, page list, current page.
void BM_CargarPaginas(benchmark::State& state) {
    QvDbGrid& g = *E().grilla;
    for (auto _ : state)
        g.CargarPaginas();
    if (g.UltimaPagina() != kFilas / kPorPagina)
        state.SkipWithError("cantidad de páginas inesperada");
}
BENCHMARK(BM_CargarPaginas)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    E().grilla.reset();
    E().grillaCondicion.reset();
    LiberarDatos();
    benchmark::Shutdown();
    return 0;
}
