// The control totals of a voucher of 1,000 and 5,000 article lines of distinct codes plus 20 task lines,
// grouped by article code, beside a baseline that reads the same cells, groups them by a plain hash and
// writes the same rows into a plain grid, in the same run.
// Goals: the same cost per line at both sizes (within 1.3x: the median of the per-iteration ratios of both
// sizes alternated in one loop), and no more than 3x the baseline.
#include "Medicion.h"

#include "core/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/Pestanas.h"
#include "support/BaseDePrueba.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <QHash>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using medicion::Par;
namespace A = GrillaArticulos;
namespace Z = GrillaTotalizador;

struct Grillas {
    FlexGrid tareas, articulos, otros, totales;
    Pestanas pestanas{nullptr, QStringLiteral("SSTab1"), -1, 3};
    explicit Grillas(int n) {
        tareas.Cols(GrillaTareas::kColumnas);
        tareas.Rows(22);
        for (int r = 1; r <= 20; ++r) {
            tareas.TextMatrix(r, GrillaTareas::Codigo, QStringLiteral("T%1").arg(r));
            tareas.TextMatrix(r, GrillaTareas::Cantidad, QStringLiteral("%1:%2").arg(r % 9).arg(r * 7 % 60));
        }
        articulos.Cols(A::kColumnas);
        articulos.Rows(n + 2);
        for (int r = 1; r <= n; ++r) {
            articulos.TextMatrix(r, A::Articulo, QStringLiteral("ART%1").arg(r, 6, 10, QLatin1Char('0')));
            articulos.TextMatrix(r, A::Cantidad, QString::number(r % 13 + 0.25));
        }
        otros.Cols(GrillaOtrosConceptos::kColumnas);
        otros.Rows(3);
        otros.TextMatrix(1, 0, QStringLiteral("Flete"));
        totales.Cols(Z::kColumnas);
        totales.Rows(2);
        totales.FixedRows(1);
        for (int i = 0; i < 3; ++i) pestanas.TabCaption(i, QStringLiteral("Tab %1").arg(i));
    }
};

// The same cells read, grouped by a plain hash (exact sums in ten-thousandths) and the same rows written
// into a plain grid.
void Base(Grillas& g, FlexGrid& plana) {
    qint64 minutos = 0;
    int tareas = 0;
    for (int r = 1; r < g.tareas.Rows(); ++r) {
        if (g.tareas.TextMatrix(r, 0).trimmed().isEmpty()) continue;
        const QString h = g.tareas.TextMatrix(r, GrillaTareas::Cantidad);
        const int p = h.indexOf(u':');
        minutos += h.left(p).toInt() * 60 + h.mid(p + 1).toInt();
        ++tareas;
    }
    QHash<QString, int> indice;
    std::vector<std::pair<QString, qint64>> grupos;
    qint64 total = 0;
    int n = 0;
    for (int r = 1; r < g.articulos.Rows(); ++r) {
        const QString codigo = g.articulos.TextMatrix(r, A::Articulo).trimmed();
        if (codigo.isEmpty()) continue;
        const qint64 q = qRound64(g.articulos.TextMatrix(r, A::Cantidad).toDouble() * 10000);
        auto it = indice.constFind(codigo.toCaseFolded());
        if (it == indice.constEnd()) {
            indice.insert(codigo.toCaseFolded(), static_cast<int>(grupos.size()));
            grupos.emplace_back(codigo, q);
        } else {
            grupos[static_cast<size_t>(*it)].second += q;
        }
        total += q;
        ++n;
    }
    plana.Rows(1);
    plana.Rows(static_cast<int>(grupos.size()) + 5);
    int f = 1;
    plana.TextMatrix(f, 0, QStringLiteral("Tab 0"));
    plana.TextMatrix(f, 1, QString::number(tareas));
    plana.TextMatrix(f++, 2, QStringLiteral("%1:%2").arg(minutos / 60).arg(minutos % 60, 2, 10, QLatin1Char('0')));
    plana.TextMatrix(f, 0, QStringLiteral("Tab 1"));
    plana.TextMatrix(f, 1, QString::number(n));
    plana.TextMatrix(f++, 2, QString::number(total / 10000.0));
    for (const auto& [codigo, q] : grupos) {
        plana.TextMatrix(f, 0, codigo + QStringLiteral("-"));
        plana.TextMatrix(f++, 2, QString::number(q / 10000.0));
    }
    plana.TextMatrix(f, 0, QStringLiteral("Tab 2"));
    plana.TextMatrix(f, 1, QStringLiteral("1"));
}

void BM_TotalizadorControl(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BaseDePrueba base;
    if (!base.Valida() || !base.Conectar(gDatos())) {
        std::fprintf(stderr, "base: %s\n", qPrintable(base.Error()));
        std::abort();
    }
    Grillas g(n);
    FlexGrid plana;
    plana.Cols(Z::kColumnas);
    ClsCmnCptes cptes;
    Par par;
    par.elementos = n;
    for (auto _ : state) {
        medicion::Iteracion(
            state, par, [&] { Base(g, plana); },
            [&] { cptes.TotalizadorControl(g.tareas, g.articulos, g.otros, g.totales, g.pestanas, false, false); });
        // A summary per tab, a breakdown row per code, the closing row; the same rows as the baseline's.
        if (g.totales.Rows() != n + 5 || g.totales.TextMatrix(2, Z::CantidadItems) != QString::number(n) ||
            g.totales.TextMatrix(3, Z::Descripcion) != plana.TextMatrix(3, 0) ||
            g.totales.TextMatrix(n + 2, Z::Cantidad) != plana.TextMatrix(n + 2, 2) ||
            g.totales.TextMatrix(1, Z::Cantidad) != plana.TextMatrix(1, 2)) {
            state.SkipWithError("the control totals are not the baseline's");
            break;
        }
    }
    medicion::Informar(state, par, "totales/" + std::to_string(n));
}
BENCHMARK(BM_TotalizadorControl)->Arg(1000)->Arg(5000)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

// Both sizes in one loop, which goes first swapping every iteration, so the machine's load weighs on both.
void BM_PorLineaAlternada(benchmark::State& state) {
    BaseDePrueba base;
    if (!base.Valida() || !base.Conectar(gDatos())) {
        std::fprintf(stderr, "base: %s\n", qPrintable(base.Error()));
        std::abort();
    }
    Grillas chica(1000), grande(5000);
    ClsCmnCptes cptes;
    auto totalizar = [&](Grillas& g) {
        cptes.TotalizadorControl(g.tareas, g.articulos, g.otros, g.totales, g.pestanas, false, false);
    };
    totalizar(chica);
    totalizar(grande);
    for (auto _ : state)
        medicion::Alternar(state, "por-linea-5000-contra-1000", [&] { totalizar(grande); }, [&] { totalizar(chica); },
                           1000.0 / 5000.0);
}
BENCHMARK(BM_PorLineaAlternada)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        LiberarDatos();
        medicion::ImprimirResumen("Control totals of a voucher's lines");
        medicion::ImprimirMetas("the plain hash grouping into a plain grid", 3.0);
        const auto& r = medicion::Resultados();
        const auto a = r.find("totales/1000"), b = r.find("totales/5000");
        if (a != r.end() && b != r.end() && a->second.ProgramaMs() > 0)
            std::printf("\nCost per line at 5,000 over that at 1,000, apart runs: %.2fx\n",
                        (b->second.ProgramaMs() / 5000) / (a->second.ProgramaMs() / 1000));
        if (const auto c = medicion::Cocientes().find("por-linea-5000-contra-1000"); c != medicion::Cocientes().end())
            medicion::Meta("control totals, cost per line at 5,000 over that at 1,000 (median of " +
                               std::to_string(c->second.size()) + " alternated ratios)",
                           medicion::Mediana(c->second), 1.3);
    });
}
