// The paged grid on a relvanta of 100,000 rows, bound as the survey window binds it (its design settings,
// the relvanta's SELECT keyed by ID): the first, a middle and the last page loaded through the widget and
// the row count, each beside the plain SELECT ... LIMIT/OFFSET of the same page and COUNT(*) in the same
// run. Another relvanta's rows share the table, as they do in use.
#include "Medicion.h"

#include "components/AccesoDatos.h"
#include "grid/QvDbGrid.h"
#include "platform/ControlesUsuario.h"
#include "platform/Prompt.h"
#include "support/BaseDePrueba.h"
#include "survey/DatosRelvanta.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

// The grid's row count alone (the count its loads run).
struct QvDbGridAccesoPruebas {
    static bool Contar(QvDbGrid& g) { return g.Contar(); }
};

namespace {

using medicion::BaseCruda;
using medicion::Par;

constexpr int kFilas = 100000;
constexpr int kPorPagina = 20;
constexpr qint32 kRelvanta = 7;

struct Entorno {
    std::unique_ptr<BaseDePrueba> base;
    std::unique_ptr<BaseCruda> cruda;
    std::unique_ptr<QvDbGrid> grilla;
};

// The window's design settings of its grid, then its binding to the relvanta.
std::unique_ptr<QvDbGrid> GrillaComoLaVentana(qint32 numero) {
    auto g = std::make_unique<QvDbGrid>(nullptr);
    BolsaPropiedades b;
    b.WriteProperty(QStringLiteral("PrimaryKey"), QStringLiteral("ID"));
    b.WriteProperty(QStringLiteral("PageSize"), kPorPagina);
    b.WriteProperty(QStringLiteral("FormatDate"), 103);
    b.WriteProperty(QStringLiteral("AnchoColFijo"), false);
    b.WriteProperty(QStringLiteral("Columnas"), false);
    b.WriteProperty(QStringLiteral("OcultarOrdenar"), false);
    b.WriteProperty(QStringLiteral("OrdenSent"), 0);
    for (const char* vacio : {"SQL", "CamposSel", "Campos", "OrdinalSel", "OrderBy"})
        b.WriteProperty(QString::fromLatin1(vacio), QString());
    g->ReadProperties(b);
    const DatosRelvanta::ConsultaGrilla q = DatosRelvanta::ConsultaGrillaRelvanta(numero);
    g->PrimaryKey(q.Clave);
    g->SQL(q.Sql);
    g->OcultarOrdenar(false);
    g->LoadQvDBGrid();
    return g;
}

Entorno& E() {
    static Entorno e = [] {
        Entorno n;
        ServicioMensajes::Guionizar();
        n.base = std::make_unique<BaseDePrueba>();
        // 100,000 rows of relvanta 7 and 5,000 of relvanta 3, interleaved as two surveys typed at once are.
        const QString filas = QStringLiteral(
            "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, "
            "Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga, Usuario, IdLista, DatosOferta) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT printf('%25s', 'A' || i), 'ARTICULO ' || i, 'UN', 'MARCA ' || (i % 7), NULL, 100 + i % 100, "
            "90 + i % 50, NULL, 95, CASE WHEN i % 21 = 0 THEN 3 ELSE %2 END, '2026-12-01', 'demo', '0001', '' FROM n;")
                                  .arg(kFilas + kFilas / 20)
                                  .arg(kRelvanta);
        if (!n.base->Valida() || !n.base->EjecutarSqlite(filas) || !n.base->Conectar(gDatos())) {
            std::fprintf(stderr, "no se pudo preparar la base: %s\n", qPrintable(n.base->Error()));
            std::abort();
        }
        n.cruda = std::make_unique<BaseCruda>(n.base->Ruta());
        n.grilla = GrillaComoLaVentana(kRelvanta);
        return n;
    }();
    return e;
}

const char* kColumnas = "IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, Relvanta1, "
                        "Relvanta2, Relvanta3, DatosOferta, ID";

// A page loaded through the widget (page query, rows into the grid, widths, ordinals) beside the plain
// query of the same page.
void BM_Pagina(benchmark::State& state) {
    QvDbGrid& g = *E().grilla;
    int pagina = static_cast<int>(state.range(0));
    g.CargarPagina(pagina);
    if (g.PaginaActual() != pagina)
        state.SkipWithError("no se llegó a la página");
    const QString plana = QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE IdRelvanta = %2 ORDER BY ID LIMIT %3 OFFSET %4")
                              .arg(QLatin1String(kColumnas))
                              .arg(kRelvanta)
                              .arg(kPorPagina)
                              .arg((pagina - 1) * kPorPagina);
    Par par;
    par.elementos = 1;
    for (auto _ : state)
        medicion::Iteracion(
            state, par, [&] { benchmark::DoNotOptimize(E().cruda->Leer(plana)); }, [&] { g.CargarGrid(); });
    state.SetLabel(QStringLiteral("page %1 of %2").arg(pagina).arg(g.UltimaPagina()).toStdString());
    const char* nombre = pagina == 1 ? "pagina/primera" : pagina == g.UltimaPagina() ? "pagina/ultima" : "pagina/media";
    medicion::Informar(state, par, nombre);
}
BENCHMARK(BM_Pagina)
    ->Arg(1)
    ->Arg(kFilas / kPorPagina / 2)
    ->Arg(kFilas / kPorPagina)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The grid's count beside COUNT(*).
void BM_Cuenta(benchmark::State& state) {
    QvDbGrid& g = *E().grilla;
    const QString plana = QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(kRelvanta);
    Par par;
    bool ok = true;
    for (auto _ : state)
        medicion::Iteracion(
            state, par, [&] { benchmark::DoNotOptimize(E().cruda->Numero(plana)); },
            [&] { ok = QvDbGridAccesoPruebas::Contar(g) && ok; });
    if (!ok || g.UltimaPagina() != kFilas / kPorPagina)
        state.SkipWithError("cuenta inesperada");
    medicion::Informar(state, par, "cuenta");
}
BENCHMARK(BM_Cuenta)->UseManualTime()->Unit(benchmark::kMillisecond);

// A whole recount as the window asks for it after changing rows (count, page list, current page) beside
// COUNT(*) and the plain query of the current page.
void BM_Recuento(benchmark::State& state) {
    QvDbGrid& g = *E().grilla;
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(kRelvanta);
    Par par;
    for (auto _ : state) {
        const QString pagina = QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE IdRelvanta = %2 ORDER BY ID LIMIT %3 OFFSET %4")
                                   .arg(QLatin1String(kColumnas))
                                   .arg(kRelvanta)
                                   .arg(kPorPagina)
                                   .arg((g.PaginaActual() - 1) * kPorPagina);
        medicion::Iteracion(
            state, par,
            [&] {
                benchmark::DoNotOptimize(E().cruda->Numero(cuenta));
                benchmark::DoNotOptimize(E().cruda->Leer(pagina));
            },
            [&] { g.CargarPaginas(); });
    }
    if (g.UltimaPagina() != kFilas / kPorPagina)
        state.SkipWithError("cantidad de páginas inesperada");
    medicion::Informar(state, par, "recuento");
}
BENCHMARK(BM_Recuento)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        E().grilla.reset();
        E().cruda.reset();
        LiberarDatos();
        medicion::ImprimirResumen("Grid on a relvanta of 100,000 rows");
        // The goals this program covers (pages in ID order; the window's own painting, orders and finds are
        // not measured here).
        const auto& r = medicion::Resultados();
        std::printf("\nGoals\n");
        for (const char* nombre : {"pagina/primera", "pagina/media", "pagina/ultima"})
            if (const auto it = r.find(nombre); it != r.end())
                medicion::Meta(std::string(nombre) + " in ID order", it->second.ProgramaMs(), 50.0, " ms");
        const auto primera = r.find("pagina/primera"), ultima = r.find("pagina/ultima");
        if (primera != r.end() && ultima != r.end())
            medicion::Meta("last page over the first", ultima->second.ProgramaMs() / primera->second.ProgramaMs(), 1.5);
    });
}
