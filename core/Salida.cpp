#include "core/Salida.h"

#include "core/Errores.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {
GanchoSalida g_gancho;
std::vector<std::function<void()>>& Acciones() {
    static std::vector<std::function<void()>> a;
    return a;
}
}

GanchoSalida FijarGanchoSalida(GanchoSalida gancho) {
    GanchoSalida anterior = std::move(g_gancho);
    g_gancho = std::move(gancho);
    return anterior;
}

void RegistrarAccionSalida(std::function<void()> accion) { Acciones().push_back(std::move(accion)); }

void TerminarProceso(int codigo) {
    if (g_gancho) {
        g_gancho(codigo);
        return;
    }
    auto acciones = std::move(Acciones());
    Acciones().clear();
    // Last registered first; one that fails is logged and the others still run: the process ends either way.
    std::vector<Paso> pasos;
    for (auto it = acciones.rbegin(); it != acciones.rend(); ++it)
        if (*it)
            pasos.push_back({*it});
    EjecutarPasos(pasos, SoloAlRegistro(QStringLiteral("TerminarProceso")));
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // Not exit(): the windows and the application object live on the stack of main and the event loop
    // may be running below us; static destructors would run under them.
    std::_Exit(codigo);
}

SalidaInterceptada::SalidaInterceptada(bool lanzar) {
    anterior_ = FijarGanchoSalida([this, lanzar](int codigo) {
        codigos_.push_back(codigo);
        if (lanzar)
            throw ProcesoTerminado(codigo);
    });
}

SalidaInterceptada::~SalidaInterceptada() { FijarGanchoSalida(std::move(anterior_)); }
