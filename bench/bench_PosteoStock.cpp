// Stock posting of a delivery note in direct mode (every line with two lots: two stock rows per line, and
// the accounting entry), beside the bare INSERTs of the same rows in one transaction, in the same run.
// Goals, checked in the summary: at 1,000 lines the posting costs at most 2 times the bare INSERTs; the
// cost per line at 5,000 lines is within 20% of the cost per line at 100.
#include "Medicion.h"

#include "components/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "support/BaseDePrueba.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

namespace A = GrillaArticulos;
using medicion::BaseCruda;
using medicion::Par;

// `n` articles with their stock account, supplier account and cost.
QString Articulos(int n) {
    return QStringLiteral(
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, cuentacontableC, cuentaproveedor) "
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
               "SELECT printf('%25s', 'B' || i), 'ARTICULO ' || i, '  UN', 10 + i % 7, '1.1.0' || (i % 5), 'PROV' "
               "FROM s;")
        .arg(n);
}

struct Entorno {
    explicit Entorno(int n)
        : base({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"}, {Articulos(n)}) {
        if (!base.Valida() || !base.Conectar(gDatos())) {
            std::fprintf(stderr, "base: %s\n", qPrintable(base.Error()));
            std::abort();
        }
        cruda.Abrir(base.Ruta());
        gUsuario = QStringLiteral("bench");
        gUnidadNegocio = QStringLiteral("   1");
        gCaja = QStringLiteral("1");
        gPeriodo = 2026;
        cptes = std::make_unique<ClsCmnCptes>();
        grilla.Cols(A::kColumnas);
        grilla.Rows(n + 1);
        grilla.FixedRows(1);
        for (int f = 1; f <= n; ++f) {
            grilla.TextMatrix(f, A::Articulo, QStringLiteral("B%1").arg(f));
            grilla.TextMatrix(f, A::Descripcion, QStringLiteral("ARTICULO %1").arg(f));
            grilla.TextMatrix(f, A::Unidad, QStringLiteral("UN"));
            grilla.TextMatrix(f, A::UnidadBase, QStringLiteral("UN"));
            grilla.TextMatrix(f, A::Cantidad, QStringLiteral("3"));
            grilla.TextMatrix(f, A::CostoUnitario, QStringLiteral("12.5"));
            grilla.TextMatrix(f, A::Importe, QStringLiteral("20"));
            for (int c : {int(A::AuxPideSerie), int(A::AuxPideTalle), int(A::Auxesperecedero)})
                grilla.TextMatrix(f, c, QStringLiteral("0"));
            grilla.TextMatrix(f, A::AuxNroLote, QStringLiteral("|L%1A|L%1B|").arg(f));
            grilla.TextMatrix(f, A::AuxNroSerie, QStringLiteral("|1|2|"));
        }
    }
    ~Entorno() { LiberarDatos(); }

    // Posts voucher `numero` of type RM; statement-text mode returns the statements instead.
    bool Postear(int numero, bool texto, QString& sql) {
        QString fecha = QStringLiteral("2026-12-14"), deposito = QStringLiteral("1"), destino, motivo, tcOrigen,
                cpteOrigen, cuenta = QStringLiteral("PorDefault"), tecnico = QStringLiteral("Null"), loteFijo, aduana,
                loteOrigen, vendedor;
        bool error = false;
        sql.clear();
        cptes->ActualizaStock(grilla, QStringLiteral("RM"),
                             QStringLiteral("0001%1R").arg(numero, 8, 10, QLatin1Char('0')), QString(), fecha,
                             deposito, destino, motivo, tcOrigen, cpteOrigen, false, cuenta, texto, sql, error, tecnico,
                             loteFijo, aduana, loteOrigen, 0, false, vendedor, 0);
        return !error;
    }

    BaseDePrueba base;
    BaseCruda cruda;
    FlexGrid grilla;
    std::unique_ptr<ClsCmnCptes> cptes;
};

// The statements a posting would run, as plain SQLite text: one transaction of bare INSERTs.
QString ComoLote(const QString& texto) {
    QString r = QStringLiteral("BEGIN IMMEDIATE;");
    for (const QString& s : texto.split(QLatin1Char('\r'), Qt::SkipEmptyParts)) {
        const QString t = s.trimmed();
        if (!t.isEmpty()) r += t + QLatin1Char(';');
    }
    return r + QStringLiteral("COMMIT;");
}

void BM_PosteoStock(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Entorno entorno(n);
    Par par;
    par.elementos = n;
    int numero = 0;
    for (auto _ : state) {
        // The baseline's rows are those of another voucher number, built untimed by the same posting.
        QString textoBase;
        ++numero;
        if (!entorno.Postear(1000000 + numero, true, textoBase)) {
            state.SkipWithError("the posting failed");
            break;
        }
        const QString lote = ComoLote(textoBase);
        bool ok = true;
        QString nada;
        medicion::Iteracion(state, par, [&] { entorno.cruda.Ejecutar(lote); },
                            [&] { ok = entorno.Postear(numero, false, nada); });
        if (!ok || entorno.cruda.Numero(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE IdComprobante = '0001%1R'")
                                            .arg(numero, 8, 10, QLatin1Char('0'))) != 2 * n) {
            state.SkipWithError("not every row was posted");
            break;
        }
    }
    medicion::Informar(state, par, "posteo/" + std::to_string(n));
}

}  // namespace

BENCHMARK(BM_PosteoStock)->Arg(100)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosteoStock)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosteoStock)->Arg(5000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        medicion::ImprimirResumen("Stock posting (direct mode) beside the bare INSERTs of its rows");
        const auto& r = medicion::Resultados();
        const auto chico = r.find("posteo/100"), medio = r.find("posteo/1000"), grande = r.find("posteo/5000");
        if (medio != r.end())
            std::printf("\n1,000 lines: %.2f times the bare INSERTs; goal at most 2: %s", medio->second.Ratio(),
                        medio->second.Ratio() <= 2.0 ? "MET" : "MISSED");
        if (chico != r.end() && grande != r.end()) {
            // Each voucher also pays a fixed part (its settings, numbers and entry queries, one commit),
            // which weighs on the small voucher's figure per line.
            for (bool cpu : {false, true}) {
                auto porLinea = [cpu](const Par& p) { return (cpu ? p.ProgramaCpuMs() : p.ProgramaMs()) * 1e3 / p.elementos; };
                const double a = porLinea(chico->second), b = porLinea(grande->second);
                const double cambio = (b - a) / a * 100.0;
                std::printf("\nPer line (%s): %.1f us at 100, %.1f us at 5,000 (%+.1f%%); goal the same within 20%%: %s",
                            cpu ? "CPU" : "wall", a, b, cambio, std::fabs(cambio) <= 20.0 ? "MET" : "MISSED");
            }
        }
        if (medio != r.end() && grande != r.end()) {
            const double a = medio->second.ProgramaMs() * 1e3 / medio->second.elementos;
            const double b = grande->second.ProgramaMs() * 1e3 / grande->second.elementos;
            std::printf("\nPer line (wall): %.1f us at 1,000, %.1f us at 5,000 (%+.1f%%)", a, b, (b - a) / a * 100.0);
        }
        std::printf("\n");
    });
}
