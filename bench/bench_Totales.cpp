// Totalling a voucher of 1,000 and of 10,000 article lines (the totals-only path), beside a baseline that
// reads the same cells, converts their texts to amounts the same way, takes each line's amount by the same
// rule, adds the same sums and takes each rate's VAT on its net by the same rule, in the same run. The two sizes alternate in one loop.
// Goals, checked in the summary: the cost per line at 10,000 lines within 1.3 times the cost per line at
// 1,000 (median of the iterations' ratios of the process's CPU time, which other loads on the machine
// stretch much less than the wall time); the program within 3 times the baseline at both sizes.
#include "Medicion.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "support/BaseDePrueba.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/totals/ImportesLinea.h"
#include "vouchers/totals/RegistroTotales.h"
#include "vouchers/totals/clsTotales.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

namespace A = GrillaArticulos;
using medicion::Par;

// `n` article lines: three rates (one of them the general rate), every seventh line exempt, discounts,
// internal taxes and ITC on some, a VAT-inclusive list price on every fifth.
void Llenar(FlexGrid& g, int n) {
    g.Cols(A::kColumnas);
    g.Rows(n + 2);
    g.FixedRows(1);
    g.FixedCols(0);
    const char* tasas[] = {"0", "21", "10.5"};
    for (int f = 1; f <= n; ++f) {
        g.TextMatrix(f, A::Articulo, QStringLiteral("ART%1").arg(f));
        g.TextMatrix(f, A::Cantidad, QString::number(1 + f % 9));
        g.TextMatrix(f, A::AuxPrecioSinIVA, QStringLiteral("%1.%2").arg(10 + f % 97).arg(f % 100, 2, 10, QLatin1Char('0')));
        g.TextMatrix(f, A::PorcDto, f % 4 == 0 ? QStringLiteral("5") : QString());
        g.TextMatrix(f, A::AuxEsExento, f % 7 == 0 ? QStringLiteral("-1") : QStringLiteral("0"));
        g.TextMatrix(f, A::AuxTasaIVA, QString::fromLatin1(tasas[f % 3]));
        g.TextMatrix(f, A::Impuestos, f % 6 == 0 ? QStringLiteral("0.5") : QStringLiteral("0"));
        g.TextMatrix(f, A::ITC, f % 11 == 0 ? QStringLiteral("1.25") : QStringLiteral("0"));
        const bool lista = f % 5 == 0;
        g.TextMatrix(f, A::AuxListaConIVA, lista ? QStringLiteral("-1") : QStringLiteral("0"));
        g.TextMatrix(f, A::AuxPrecioConIVA, lista ? QStringLiteral("%1").arg(15 + f % 97) : QStringLiteral("0"));
    }
}

// An amount as the voucher shows it: formatted with the configured decimals and read back.
Moneda Mostrado(Moneda m) { return gUtil().TextoAImporte(FmtMoneda(m, DecimalesMoneda::Configurados)); }

// The baseline: the same cells read and converted, each line's amount by the same exact product rounded once
// to the voucher's decimals, the same sums, the taxed nets kept by rate (up to three rates, in the order they
// first appear), each rate's VAT by the one rule on its net and the total as the sum of the parts as shown;
// without the error service, the kinds of line or the record.
Moneda Base(const FlexGrid& g, double general) {
    Utilidades& u = gUtil();
    Moneda parcial, gravado, noGravado, ivaLineas, internos, itc, bl;
    std::array<float, 3> tasas{};
    std::array<Moneda, 3> netos{};
    int casillas = 0;
    Moneda netoSinCasilla, ivaSinCasilla;
    for (int f = 1; f < g.Rows(); ++f) {
        if (vb::Trim(g.TextMatrix(f, A::Articulo)).isEmpty())
            continue;
        const bool exenta = vb::Val(vb::Trim(g.TextMatrix(f, A::AuxEsExento))) != 0;
        const Moneda cantidad = u.TextoAImporte(g.TextMatrix(f, A::Cantidad));
        bl += cantidad;
        const Moneda N = u.TextoAImporte(g.TextMatrix(f, A::AuxPrecioSinIVA));
        const double d = u.TextoADoble(g.TextMatrix(f, A::PorcDto));
        const Moneda t = u.TextoAImporte(g.TextMatrix(f, A::Impuestos));
        const Moneda c = u.TextoAImporte(g.TextMatrix(f, A::ITC));
        const double R = u.TextoADoble(g.TextMatrix(f, A::AuxTasaIVA));
        const double tasa = R != 0 ? R : general;
        const Moneda neto = ImporteDeLinea(N, cantidad, d);
        if (!exenta) {
            const Moneda ivaLinea = IvaDeTasa(neto, tasa);
            ivaLineas += ivaLinea;
            gravado += neto;
            if (!neto.EsCero()) {
                const float r = static_cast<float>(tasa);
                int i = 0;
                while (i < casillas && tasas[static_cast<size_t>(i)] != r) ++i;
                if (i == casillas && casillas < 3)
                    tasas[static_cast<size_t>(casillas++)] = r;
                if (i < casillas) {
                    netos[static_cast<size_t>(i)] += neto;
                } else {
                    netoSinCasilla += neto;
                    ivaSinCasilla += ivaLinea;
                }
            }
        } else {
            noGravado += neto;
        }
        parcial += neto;
        internos += ImporteDeLinea(t, cantidad);
        itc += ImporteDeLinea(c, cantidad);
    }
    benchmark::DoNotOptimize(parcial);
    benchmark::DoNotOptimize(bl);
    benchmark::DoNotOptimize(ivaLineas);
    benchmark::DoNotOptimize(netoSinCasilla);
    Moneda total = Mostrado(gravado) + Mostrado(noGravado) + Mostrado(ivaSinCasilla) + Mostrado(internos) +
                   Mostrado(itc);
    for (int i = 0; i < casillas; ++i) {
        // The rate as its box shows it, read back, as the dialog takes it.
        const double tasa = TasaDeTexto(TextoDeTasa(tasas[static_cast<size_t>(i)])).value_or(0);
        total += Mostrado(IvaDeTasa(netos[static_cast<size_t>(i)], tasa));
    }
    return total;
}

struct Entorno {
    Entorno() : base({"vouchers_totales.sql"}) {
        if (!base.Valida() || !base.Conectar(gDatos())) {
            std::fprintf(stderr, "base: %s\n", qPrintable(base.Error()));
            std::abort();
        }
        gCantidadDecimales = QStringLiteral("2");
        totales = std::make_unique<clsTotales>();
        Llenar(chica, 1000);
        Llenar(grande, 10000);
    }
    BaseDePrueba base;
    std::unique_ptr<clsTotales> totales;
    FlexGrid chica, grande;
};

std::vector<double> g_ratiosPorLinea;

void BM_Totales(benchmark::State& state) {
    Entorno e;
    Par parChica, parGrande;
    parChica.elementos = 1000;
    parGrande.elementos = 10000;
    for (auto _ : state) {
        Moneda esperado, obtenido;
        // The cost per line is taken from a run of the program before the baseline touches the same
        // cells (the baseline would leave a small grid in the cache for the program, a large one not).
        double chica = 0, grande = 0;
        medicion::Segundos([&] { obtenido = e.totales->ObtieneImporte(nullptr, &e.chica, nullptr); }, &chica);
        medicion::Iteracion(state, parChica, [&] { esperado = Base(e.chica, e.totales->gAlicIVA); },
                            [&] { obtenido = e.totales->ObtieneImporte(nullptr, &e.chica, nullptr); });
        if (esperado != obtenido) {
            state.SkipWithError("the totals differ from the baseline's");
            break;
        }
        medicion::Segundos([&] { obtenido = e.totales->ObtieneImporte(nullptr, &e.grande, nullptr); }, &grande);
        medicion::Iteracion(state, parGrande, [&] { esperado = Base(e.grande, e.totales->gAlicIVA); },
                            [&] { obtenido = e.totales->ObtieneImporte(nullptr, &e.grande, nullptr); });
        if (esperado != obtenido) {
            state.SkipWithError("the totals differ from the baseline's");
            break;
        }
        g_ratiosPorLinea.push_back((grande / 10000) / (chica / 1000));
    }
    medicion::Informar(state, parChica, "totales/1000");
    medicion::Informar(state, parGrande, "totales/10000");
}

}  // namespace

BENCHMARK(BM_Totales)->Iterations(31)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        medicion::ImprimirResumen(
            "Voucher totals (totals only) beside the same cells read, converted and added, VAT taken by rate");
        std::printf("\n");
        const auto& r = medicion::Resultados();
        for (const char* n : {"totales/1000", "totales/10000"}) {
            const auto it = r.find(n);
            if (it != r.end())
                medicion::Meta(std::string(n) + " against the baseline", it->second.Ratio(), 3.0);
        }
        if (!g_ratiosPorLinea.empty()) {
            std::vector<double> v = g_ratiosPorLinea;
            std::sort(v.begin(), v.end());
            medicion::Meta("cost per line at 10,000 over 1,000 (median)", v[v.size() / 2], 1.3);
        }
        std::fflush(stdout);
    });
}
