// Loading a stored order of 500 article lines (plus task lines and observations) into the detail grids,
// the quantities still to deliver worked out per line, beside the bare queries that read the same rows in
// the same run: the header, the task lines, the article lines, the observations, the two quantity views,
// the articles' master rows, their list prices and their unit equivalences, one statement each, every
// column of every row read as text. Every loaded row's quantities are converted to the M3, BL and KG units.
// Goal: no more than 3x.
#include "Medicion.h"

#include "core/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "support/BaseDePrueba.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using medicion::BaseCruda;
using medicion::Par;

// The voucher number shared by the data's inserts, every bare query's filter and the program's
// load, so all three read the same order.
const char* kNumero = "000100000001X";

// An order in delivery (IdReparto -1) with `n` article lines of distinct articles, what was ordered and
// what already moved in stock for each, 20 task lines and 5 observations.
QString Datos(int n) {
    // Only the lowest-numbered marker is replaced by each arg, so %1 takes n and %2 takes the
    // number; the higher %25 and %4 markers are left for SQLite's own printf. A new %3 in the text
    // would take the number instead of %2.
    return QStringLiteral(
               "INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Sistema) VALUES ('  NP', 1, 'VENTAS');"
               "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, IdReparto, Cotizacion)"
               " VALUES ('  NP', '%2', 0, 'C1', 1, -1, 1);"
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1)"
               " INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, PALLETS, Secuencia, IdArticulo,"
               " Descripcion, IdUnidad, Cantidad, Cantidadpreparada, Importe, Total)"
               " SELECT '  NP', '%2', 0, i, i, i, printf('%25s', 'A' || i), 'ARTICULO ' || i, 'UN', 10, 2, 12.5, 125"
               " FROM s;"
               "INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('  T1', 'TIPO UNO');"
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, IDUNIDAD, presentacion, idtipo, USASERIE, pesable)"
               " SELECT IdArticulo, Descripcion, '  UN', 'CAJA', '  T1', 0, 0 FROM V_MV_CPTEINSUMOS;"
               "INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente)"
               " SELECT IdArticulo, '  UN', '  CJ', 12 FROM V_MV_CPTEINSUMOS UNION ALL"
               " SELECT IdArticulo, '  M3', '  UN', 1000 FROM V_MV_CPTEINSUMOS;"
               "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, coniva)"
               " SELECT '0001', 'V', IdArticulo, 1 FROM V_MV_CPTEINSUMOS;"
               "UPDATE V_MV_CPTEINSUMOS SET IdLista = '0001', Importe_S_IVA = Importe, TotalFinal = Total * 1.21;"
               "INSERT INTO VT_V_MV_CPTEINSUMOS_CONS2 (TC, IDCOMPROBANTE, IDARTICULO, Cantidad)"
               " SELECT TC, IDCOMPROBANTE, IdArticulo, 10 FROM V_MV_CPTEINSUMOS;"
               "INSERT INTO VT_V_MV_Stock_Cons (TC, IDCOMPROBANTE, IDARTICULO, CANTIDAD)"
               " SELECT TC, IDCOMPROBANTE, IdArticulo, ID % 7 FROM V_MV_CPTEINSUMOS;"
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 20)"
               " INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IdComplemento, ID, IdTarea, Descripcion, Horas,"
               " ValorHora, valorHora_S_Iva, Total, IdTecnico, Usuario) SELECT '  NP', '%2', 0, i, printf('%4s', i),"
               " 'TAREA ' || i, 90, 10.5, 8.68, 15.75, 'T1', 'ana' FROM s;"
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < 5)"
               " INSERT INTO V_MV_CPTE_Observ (TC, IDCOMPROBANTE, IdComplemento, ID, TIPO_OBS, Observacion, Importe,"
               " Importe_S_IVA) SELECT '  NP', '%2', 0, i, 'OC', 'OBSERVACION ' || i, 10.5, 8.68 FROM s;")
        .arg(n)
        .arg(QLatin1String(kNumero));
}

// The same rows, read bare: one statement per table.
void LeerFilas(BaseCruda& cruda) {
    // The filter each per-voucher query shares; IdComplemento is added per table because the two
    // quantity views are read without it.
    const QString w = QStringLiteral(" WHERE TC = '  NP' AND IDCOMPROBANTE = '%1'").arg(QLatin1String(kNumero));
    cruda.Leer(QStringLiteral("SELECT * FROM V_MV_CPTE") + w + QStringLiteral(" AND IdComplemento = 0 ORDER BY ID"));
    cruda.Leer(QStringLiteral("SELECT * FROM V_MV_CPTETAREAS") + w + QStringLiteral(" AND IdComplemento = 0 ORDER BY ID"));
    cruda.Leer(QStringLiteral("SELECT * FROM V_MV_CPTEINSUMOS") + w + QStringLiteral(" AND IdComplemento = 0 ORDER BY ID"));
    cruda.Leer(QStringLiteral("SELECT * FROM V_MV_CPTE_Observ") + w +
               QStringLiteral(" AND IdComplemento = 0 AND TIPO_OBS = 'OC' ORDER BY ID"));
    cruda.Leer(QStringLiteral("SELECT IDARTICULO, Cantidad FROM VT_V_MV_CPTEINSUMOS_CONS2") + w);
    // Restricts the master rows, list prices and unit equivalences to the order's own articles, as
    // the program looks them up.
    const QString articulos = QStringLiteral(" IN (SELECT IdArticulo FROM V_MV_CPTEINSUMOS") + w +
                              QStringLiteral(" AND IdComplemento = 0)");
    cruda.Leer(QStringLiteral("SELECT A.*, T.Descripcion FROM V_MA_ARTICULOS A LEFT JOIN V_TA_TipoArticulo T ON "
                              "T.IdTipo = A.idtipo WHERE A.IDARTICULO") + articulos);
    cruda.Leer(QStringLiteral("SELECT IDARTICULO, IDLISTA, CONIVA FROM VT_MA_PRECIOS_ARTICULOS WHERE TIPOLISTA = 'V' "
                              "AND IDARTICULO") + articulos);
    cruda.Leer(QStringLiteral("SELECT IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente FROM S_TA_EQUIV WHERE IdArticulo") +
               articulos);
    cruda.Leer(QStringLiteral("SELECT IDARTICULO, SUM(CANTIDAD) FROM VT_V_MV_Stock_Cons") + w +
               QStringLiteral(" GROUP BY IDARTICULO"));
}

// n comes from the registered argument (500 lines); the database is built once per benchmark, not
// per iteration.
void BM_CargarComprobante(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BaseDePrueba base({}, {Datos(n)});
    if (!base.Valida() || !base.Conectar(gDatos())) {
        std::fprintf(stderr, "base: %s\n", qPrintable(base.Error()));
        std::abort();
    }
    // The raw connection is opened on the same file once the program's connection has succeeded.
    BaseCruda cruda(base.Ruta());
    FlexGrid tareas, articulos, otros;
    // Each grid paired with its column count for the untimed reset before each side.
    const std::pair<FlexGrid*, int> grillas[] = {{&tareas, GrillaTareas::kColumnas},
                                                 {&articulos, GrillaArticulos::kColumnas},
                                                 {&otros, GrillaOtrosConceptos::kColumnas}};
    // BL is set to CJ because the equivalences give 12 CJ per UN, and M3 takes 1000 UN per M3. The
    // checks below rely on these two coefficients.
    gUnidadMedidaM3 = QStringLiteral("M3");
    gUnidadMedidaBL = QStringLiteral("CJ");
    gUnidadMedidaKG = QStringLiteral("KG");
    // One instance is reused across iterations, so it loads the voucher again each time instead of
    // being built anew.
    ClsCmnCptes cptes;
    Par par;
    // The per-item counter divides the program's milliseconds by these 500 lines.
    par.elementos = n;
    for (auto _ : state) {
        ResultadoCarga r;
        QString letra;
        int reparto = 0;
        // The bare reads run first, then the program's load; the reset runs before each, and only
        // the load's time is the iteration's.
        medicion::Iteracion(
            state, par, [&] { LeerFilas(cruda); },
            [&] {
                r = cptes.AsignarDatosComprobante(QStringLiteral("NP"), QLatin1String(kNumero), QStringLiteral("0"),
                                                  tareas, articulos, otros, false, nullptr, false, QString(), reparto,
                                                  false, {}, QStringLiteral("NC"), letra);
            },
            [&] {
                // Back to two rows each: after a full load the articles grid must hold n + 2 rows.
                // Without this reset the load would add to the rows of the previous iteration.
                for (auto [g, columnas] : grillas) {
                    g->Clear();
                    g->Rows(2);
                    g->Cols(columnas);
                }
            });
        // Every line loaded, each with what is still to deliver (10 ordered less ID % 7 moved), converted.
        if (!r || r.LineasArticulos != n || articulos.Rows() != n + 2 ||
            articulos.TextMatrix(7, GrillaArticulos::Cantidad) != QLatin1String("10") ||
            articulos.TextMatrix(3, GrillaArticulos::Cantidad) != QLatin1String("7") ||
            articulos.TextMatrix(3, GrillaArticulos::CantidadBL) != QLatin1String("84") ||
            articulos.TextMatrix(n, GrillaArticulos::CantidadM3) != QString::number((10 - n % 7) / 1000.0)) {
            // The checks read grid row r as line ID r. Row 3 has 10 ordered less 3 moved, so 7 are
            // still to deliver, which is 84 in BL at 12 per UN. Row 500 has 500 % 7 = 3 moved, so
            // (10 − 3) / 1000 = 0.007 in M3. Any mismatch ends the run before its counters are
            // reported.
            state.SkipWithError("the voucher was not loaded whole");
            break;
        }
    }
    // Stored under "cargar/500" for the summary table and the goal line.
    medicion::Informar(state, par, "cargar/" + std::to_string(n));
}
// A fixed 30 iterations; with manual time, the reported time is the program's load alone, taken
// from Iteracion.
BENCHMARK(BM_CargarComprobante)->Arg(500)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        // The program's data connection is released before the summary prints.
        LiberarDatos();
        medicion::ImprimirResumen("Loading a stored voucher into the detail grids");
        // The goal is checked on the ratio of summed program time to summed bare-query time, which
        // must be at most 3.0.
        medicion::ImprimirMetas("the bare queries of its rows", 3.0);
    });
}
