// Bulk insertion through the filter mode at 1,000 and 10,000 articles, beside the plain INSERT ... SELECT
// of the same rows in the same run. The cost per article must not grow with the number of articles: the
// summary printed at the end compares the two sizes (goal: within 20%). Re-pricing the stored rows is
// measured beside the plain UPDATE of the same rows.
#include "Medicion.h"

#include "components/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "platform/Prompt.h"
#include "support/BaseDePrueba.h"
#include "survey/ActualizaPrecios.h"
#include "survey/InsercionMasiva.h"
#include "vouchers/totals/clsTotales.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using medicion::BaseCruda;
using medicion::Par;

// `n` articles of family F, each priced in list L001 (and the group GRP's lists G001 and G002), with a brand.
QString Datos(int n) {
    return QStringLiteral(
               "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('ClasePrecioVenta', '1'), "
               "('ClasePrecioOferta', '2'), ('CLASEPRECIORELVANTA', '3');"
               "INSERT INTO V_TA_TIPOARTICULO (idtipo, descripcion) VALUES ('M1', 'MARCA UNO');"
               "INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES"
               " ('L001', 'L1', NULL, 'V'), ('||||', 'GRP       GRUPO', NULL, 'V'), ('G001', 'G1', 'GRP', 'V'),"
               " ('G002', 'G2', 'GRP', 'V');"
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idfamilia, idtipo, EnComodato, "
               "PRECIO1, Moneda) WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1)"
               " SELECT printf('%25s', 'A' || i), 'ARTICULO ' || i, 'UN', 'F', 'M1', 0, 100 + i, '1' FROM s;"
               "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, IdMoneda, coniva, Precio1, Precio4)"
               " SELECT l.c, 'V', a.IDARTICULO, l.c, '1', 0, a.PRECIO1, a.PRECIO1 FROM V_MA_ARTICULOS a,"
               " (SELECT 'L001' AS c UNION ALL SELECT 'G001' UNION ALL SELECT 'G002') l;")
        .arg(n);
}

struct Entorno {
    explicit Entorno(int n) : base({}, {Datos(n)}), cruda() {
        if (!base.Valida() || !base.Conectar(gDatos())) {
            std::fprintf(stderr, "base: %s\n", qPrintable(base.Error()));
            std::abort();
        }
        cruda.Abrir(base.Ruta());
    }
    ~Entorno() { LiberarDatos(); }
    BaseDePrueba base;
    BaseCruda cruda;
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

// The same rows as the filter mode stores for list L001, written by one statement: the articles of the
// family not lent on loan, priced in the list, not yet in the relvanta, with their brand and own price.
QString InsertSelect(qint32 numero) {
    return QStringLiteral(
               "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, "
               "Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga, Observaciones, IdLista, Grupo, Finalizado, "
               "Usuario, Competidor1, Competidor2, Competidor3, DatosOferta) "
               "SELECT a.IDARTICULO, trim(a.Descripcion), a.presentacion, t.descripcion, '', p.Precio1, NULL, NULL, "
               "NULL, %1, date('now'), '', 'L001', NULL, 0, 'bench', '', '', '', '' "
               "FROM V_MA_PRECIOS p JOIN V_MA_ARTICULOS a ON a.IDARTICULO = p.IDARTICULO "
               "LEFT JOIN V_TA_TIPOARTICULO t ON t.idtipo = a.idtipo "
               "WHERE p.IDLISTA = 'L001' AND p.TIPOLISTA = 'V' AND a.idfamilia = 'F' "
               "AND (a.EnComodato = 0 OR a.EnComodato IS NULL) "
               "AND NOT EXISTS (SELECT 1 FROM V_MV_RELVANTA r WHERE r.IdRelvanta = %1 AND r.IdArticulo = a.IDARTICULO)")
        .arg(numero);
}

constexpr qint32 kNumeroBase = 50000000;   // the baseline's relvantas, apart from the program's

void BM_InsercionConFiltros(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Entorno entorno(n);
    std::unique_ptr<clsTotales> totales;
    qint32 numero = 0;
    FiltroCarga filtro;
    filtro.Familias = {QStringLiteral("F")};
    Par par;
    par.elementos = n;
    for (auto _ : state) {
        ++numero;
        int insertados = 0;
        medicion::Iteracion(
            state, par,
            [&] {
                entorno.cruda.Ejecutar(InsertSelect(kNumeroBase + numero));
                insertados = entorno.cruda.Cambios();
            },
            [&] { insertados += InsertarConFiltros(Destino(numero, kLista), filtro, totales).Insertados; });
        if (insertados != 2 * n) {
            state.SkipWithError("not every article was stored");
            break;
        }
    }
    medicion::Informar(state, par, "insercion/" + std::to_string(n));
}

void BM_ActualizarPrecios(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Entorno entorno(n);
    std::unique_ptr<clsTotales> totales;
    FiltroCarga filtro;
    filtro.Familias = {QStringLiteral("F")};
    InsertarConFiltros(Destino(1, kLista), filtro, totales);
    Par par;
    par.elementos = n;
    for (auto _ : state) {
        entorno.cruda.Ejecutar("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE IdRelvanta = 1");
        int actualizados = 0;
        medicion::Iteracion(
            state, par,
            [&] {
                entorno.cruda.Ejecutar(
                    "UPDATE V_MV_RELVANTA SET Precio = (SELECT p.Precio1 FROM V_MA_PRECIOS p WHERE p.IDLISTA = "
                    "'L001' AND p.TIPOLISTA = 'V' AND p.IDARTICULO = V_MV_RELVANTA.IdArticulo) WHERE IdRelvanta = 1");
                entorno.cruda.Ejecutar("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE IdRelvanta = 1");
            },
            [&] {
                actualizados = static_cast<int>(ActualizarPreciosRelvanta(Destino(1, kLista), totales).Actualizados.size());
            });
        if (actualizados != n) {
            state.SkipWithError("not every row was re-priced");
            break;
        }
    }
    medicion::Informar(state, par, "actualizar_precios/" + std::to_string(n));
}

}  // namespace

BENCHMARK(BM_InsercionConFiltros)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsercionConFiltros)->Arg(10000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ActualizarPrecios)->Arg(1000)->Arg(10000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        medicion::ImprimirResumen("Bulk insertion (filter mode) and re-pricing");
        const auto& r = medicion::Resultados();
        const auto chico = r.find("insercion/1000"), grande = r.find("insercion/10000");
        if (chico == r.end() || grande == r.end())
            return;
        auto porArticulo = [](const Par& p, bool cpu) { return (cpu ? p.ProgramaCpuMs() : p.ProgramaMs()) * 1e3 / p.elementos; };
        for (bool cpu : {false, true}) {
            const double a = porArticulo(chico->second, cpu), b = porArticulo(grande->second, cpu);
            const double cambio = (b - a) / a * 100.0;
            std::printf("\nPer article (%s): %.1f us at 1,000, %.1f us at 10,000 (%+.1f%%); goal linear within 20%%: %s",
                        cpu ? "CPU" : "wall", a, b, cambio, std::fabs(cambio) <= 20.0 ? "met" : "MISSED");
        }
        std::printf("\n");
    });
}
