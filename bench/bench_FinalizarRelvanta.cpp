// Finalizing a relvanta of 10,000 articles over a group of 3 price lists (one transaction) beside the bare
// upsert SQL of the same rows in the same run: mark the rows finalized, UPDATE the lists' existing price
// rows with each article's lowest competitor price and INSERT the ones missing. Goal: no more than 3x.
#include "Medicion.h"

#include "core/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "support/BaseDePrueba.h"
#include "survey/FinalizarRelvanta.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using medicion::BaseCruda;
using medicion::Par;

constexpr qint32 kRelvanta = 12;

// `n` articles stored in relvanta 12 with three competitor prices, each priced in the group GRP's three sale
// lists G001..G003 and in a list of another group; relvanta 13 holds the same articles (untouched).
QString Datos(int n) {
    return QStringLiteral(
               "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CLASEPRECIORELVANTA', '3');"
               "INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES"
               " ('||||', 'GRP       GRUPO', NULL, 'V'), ('G001', 'G1', 'GRP', 'V'), ('G002', 'G2', 'GRP', 'V'),"
               " ('G003', 'G3', 'GRP', 'V'), ('G009', 'G9', 'OTRO', 'V');"
               "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Relvanta1, Relvanta2, Relvanta3, IdRelvanta,"
               " Finalizado) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1)"
               " SELECT printf('%25s', 'A' || i), 'ARTICULO ' || i, 100 + i % 37, 90 + i % 53,"
               " CASE WHEN i % 5 = 0 THEN 0 ELSE 95 + i % 11 END, r.n, 0 FROM s, (SELECT 12 AS n UNION ALL SELECT 13) r;"
               "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO, Precio1, Precio3)"
               " SELECT l.c, 'V', R.IdArticulo, l.c, l.g, R.DescripcionArticulo, 150, 150 FROM V_MV_RELVANTA R,"
               " (SELECT 'G001' AS c, 'GRP' AS g UNION ALL SELECT 'G002', 'GRP' UNION ALL SELECT 'G003', 'GRP'"
               "  UNION ALL SELECT 'G009', 'OTRO') l WHERE R.IdRelvanta = 12;")
        .arg(n);
}

// The lowest competitor price above 0 of a stored row (alias R), NULL when none is.
const char* kMinimo =
    "NULLIF(min(CASE WHEN R.Relvanta1 > 0 THEN R.Relvanta1 ELSE 1e308 END, CASE WHEN R.Relvanta2 > 0 THEN "
    "R.Relvanta2 ELSE 1e308 END, CASE WHEN R.Relvanta3 > 0 THEN R.Relvanta3 ELSE 1e308 END), 1e308)";

// The bare upsert of the same rows, in one transaction.
QString Upsert(qint32 numero) {
    const QString minimos = QStringLiteral(
                                "(SELECT R.IdArticulo AS IdArticulo, MIN(%2) AS Minimo, MAX(R.DescripcionArticulo) AS "
                                "Descripcion FROM V_MV_RELVANTA R WHERE R.IdRelvanta = %1 GROUP BY R.IdArticulo "
                                "HAVING MIN(%2) IS NOT NULL) M")
                                .arg(numero)
                                .arg(QLatin1String(kMinimo));
    return QStringLiteral(
               "BEGIN;"
               "UPDATE V_MV_RELVANTA SET Finalizado = 1 WHERE IdRelvanta = %1;"
               "UPDATE V_MA_PRECIOS SET Precio3 = M.Minimo, IdRelvanta = %1 FROM %2 WHERE V_MA_PRECIOS.IDARTICULO ="
               " M.IdArticulo AND V_MA_PRECIOS.TIPOLISTA = 'V' AND V_MA_PRECIOS.IDLISTA IN ('G001', 'G002', 'G003');"
               "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, NOMBRE, IDARTICULO, DESCRIPCIONARTICULO, Precio3, IdRelvanta)"
               " SELECT l.c, 'V', l.c, M.IdArticulo, M.Descripcion, M.Minimo, %1 FROM %2,"
               " (SELECT 'G001' AS c UNION ALL SELECT 'G002' UNION ALL SELECT 'G003') l WHERE NOT EXISTS (SELECT 1 FROM"
               " V_MA_PRECIOS P WHERE P.IDLISTA = l.c AND P.TIPOLISTA = 'V' AND P.IDARTICULO = M.IdArticulo);"
               "COMMIT;")
        .arg(numero)
        .arg(minimos);
}

void BM_FinalizarGrupo(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    BaseDePrueba base({}, {Datos(n)});
    if (!base.Valida() || !base.Conectar(gDatos())) {
        std::fprintf(stderr, "base: %s\n", qPrintable(base.Error()));
        std::abort();
    }
    BaseCruda cruda(base.Ruta());
    const EntradaListaPrecios grupo =
        EntradaListaPrecios::Leer(EntradaListaPrecios::Armar(QStringLiteral("GRP       GRUPO"), QStringLiteral("||||")));
    const QString upsert = Upsert(kRelvanta);
    const QString restablecer = QStringLiteral(
        "UPDATE V_MA_PRECIOS SET Precio3 = 150, IdRelvanta = NULL; UPDATE V_MV_RELVANTA SET Finalizado = 0;");
    Par par;
    par.elementos = n;
    for (auto _ : state) {
        ResultadoFinalizar r;
        const QString contar = QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE IdRelvanta = 12");
        qint64 escritosBase = 0;
        int preparadas = 0;
        medicion::Iteracion(
            state, par, [&] { cruda.Ejecutar(upsert); }, [&] { r = FinalizarRelvanta(kRelvanta, grupo); },
            [&] {
                if (preparadas++ == 1)
                    escritosBase = cruda.Numero(contar);
                cruda.Ejecutar(restablecer);
            });
        const qint64 escritos = cruda.Numero(contar);
        if (!r.Finalizada() || r.PreciosActualizados != 3 * n || escritos != 3 * n || escritosBase != 3 * n) {
            state.SkipWithError("the prices were not all written");
            break;
        }
    }
    medicion::Informar(state, par, "finalizar/" + std::to_string(n));
}
BENCHMARK(BM_FinalizarGrupo)->Arg(10000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        LiberarDatos();
        medicion::ImprimirResumen("Finalizing a relvanta over a group of 3 lists");
        medicion::ImprimirMetas("the bare upsert", 3.0);
    });
}
