// Bulk insertion and re-pricing at 1,000 and 10,000 articles: the cost per article must not grow with the
// number of articles (compare items_per_second of the two sizes).
#include "components/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "platform/Prompt.h"
#include "support/BaseDePrueba.h"
#include "survey/ActualizaPrecios.h"
#include "survey/InsercionMasiva.h"
#include "survey/clsTotales.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// `n` articles, each priced in list L001 (and the group GRP's lists G001 and G002).
QString Datos(int n) {
    return QStringLiteral(
               "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ClasePrecioVenta', '1'), "
               "('ClasePrecioOferta', '2'), ('CLASEPRECIORELVANTA', '3');"
               "INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES"
               " ('L001', 'L1', NULL, 'V'), ('||||', 'GRP       GRUPO', NULL, 'V'), ('G001', 'G1', 'GRP', 'V'),"
               " ('G002', 'G2', 'GRP', 'V');"
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idfamilia, EnComodato, PRECIO1, "
               "Moneda) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1)"
               " SELECT printf('%25s', 'A' || i), 'ARTICULO ' || i, 'UN', 'F', 0, 100 + i, '1' FROM s;"
               "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, IdMoneda, coniva, Precio1)"
               " SELECT l.c, 'V', a.IDARTICULO, l.c, '1', 0, a.PRECIO1 FROM V_MA_ARTICULOS a,"
               " (SELECT 'L001' AS c UNION ALL SELECT 'G001' UNION ALL SELECT 'G002') l;")
        .arg(n);
}

struct Entorno {
    explicit Entorno(int n) : base({}, {Datos(n)}) {
        if (!base.Valida() || !base.Conectar(gDatos())) {
            std::fprintf(stderr, "base: %s\n", qPrintable(base.Error()));
            std::abort();
        }
    }
    ~Entorno() { LiberarDatos(); }
    BaseDePrueba base;
};

RelvantaDestino Destino(qint32 numero, const QString& entrada) {
    RelvantaDestino d;
    d.Encabezado.IdRelvanta = numero;
    d.Encabezado.FechaCarga = QDate::currentDate();
    d.Encabezado.Usuario = QStringLiteral("bench");
    d.Lista = EntradaListaPrecios::Leer(entrada);
    d.Clases = ClasesPrecioRelvanta{3, 1, 2};
    return d;
}

const QString kLista = EntradaListaPrecios::Armar(QStringLiteral("L1"), QStringLiteral("L001"));
const QString kGrupo = EntradaListaPrecios::Armar(QStringLiteral("GRP       GRUPO"), QStringLiteral("||||"));

void Insertar(benchmark::State& state, const QString& entrada) {
    const int n = static_cast<int>(state.range(0));
    Entorno entorno(n);
    std::unique_ptr<clsTotales> totales;
    qint32 numero = 0;
    FiltroCarga filtro;
    filtro.Familias = {QStringLiteral("F")};
    for (auto _ : state) {
        const ResultadoInsercion r = InsertarConFiltros(Destino(++numero, entrada), filtro, totales);
        if (r.Insertados != n) {
            state.SkipWithError("not every article was stored");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_InsercionConFiltrosLista(benchmark::State& state) { Insertar(state, kLista); }
void BM_InsercionConFiltrosGrupo(benchmark::State& state) { Insertar(state, kGrupo); }

void BM_ActualizarPrecios(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Entorno entorno(n);
    std::unique_ptr<clsTotales> totales;
    FiltroCarga filtro;
    filtro.Familias = {QStringLiteral("F")};
    InsertarConFiltros(Destino(1, kLista), filtro, totales);
    for (auto _ : state) {
        state.PauseTiming();
        gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE IdRelvanta = 1"));
        state.ResumeTiming();
        const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Destino(1, kLista), totales);
        if (static_cast<int>(r.Actualizados.size()) != n) {
            state.SkipWithError("not every row was re-priced");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_InsercionConFiltrosLista)->Arg(1000)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsercionConFiltrosGrupo)->Arg(1000)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActualizarPrecios)->Arg(1000)->Arg(10000)->Iterations(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ServicioMensajes::Guionizar();
    FijarNombreEjecutable(QStringLiteral("relvanta"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
