// The connection opened while the integrity check of another file, started before it, is held (the
// program's start holds its check until the window is first drawn): the held check is dropped at once, so
// the connection opens as fast as with no check about. Baseline: the same connection and the check of its
// own file started, with no other check held. Goal: no more than 2x (a connection waiting for the other
// check's hold would take its whole limit, kRetencionMaximaMs, hundreds of times the baseline).
#include "Medicion.h"

#include "components/AccesoDatos.h"
#include "framework/ComprobacionBase.h"
#include "framework/ModGlobal.h"
#include "support/BaseDePrueba.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

using medicion::Par;

void BM_ConexionConOtraComprobacionRetenida(benchmark::State& state) {
    BaseDePrueba base, otra;
    if (!base.Valida() || !otra.Valida()) {
        std::fprintf(stderr, "base: %s %s\n", qPrintable(base.Error()), qPrintable(otra.Error()));
        std::abort();
    }
    // Before each side, untimed: the last side's check let go and ended, its connection closed; the hold
    // set again, and before the program's side the other file's check started (held).
    int lado = 0;
    const auto preparar = [&] {
        SoltarComprobacionBase();
        (void)EsperarComprobacionBase();
        LiberarDatos();
        RetenerComprobacionBase();
        if (lado++ % 2 == 1)
            AdelantarComprobacionBase(otra.Ruta());
    };
    const auto conectar = [&] {
        if (!base.Conectar(gDatos()))
            std::abort();
        IniciarComprobacionBase(gDatos());
    };
    Par par;
    for (auto _ : state)
        medicion::Iteracion(state, par, conectar, conectar, preparar);
    SoltarComprobacionBase();
    (void)EsperarComprobacionBase();
    LiberarDatos();
    medicion::Informar(state, par, "conexion/otra-comprobacion-retenida");
}
BENCHMARK(BM_ConexionConOtraComprobacionRetenida)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        medicion::ImprimirResumen("The connection opened past another file's held integrity check");
        medicion::ImprimirMetas("the connection with no other check held", 2.0);
    });
}
