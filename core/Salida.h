#pragma once
// "The process ends at once" goes through TerminarProceso, never exit() deep in the code, so tests can
// catch it.
#include <exception>
#include <functional>
#include <vector>

using GanchoSalida = std::function<void(int codigo)>;

// Ends the process with the given code: the actions registered with RegistrarAccionSalida run (last
// registered first), output is flushed and the process ends without returning. With a hook installed the
// hook is called instead; a hook that records and returns makes TerminarProceso return, so callers
// return right after calling it.
void TerminarProceso(int codigo = 0);

// Installs a hook (empty: the default ending). Returns the previous one.
GanchoSalida FijarGanchoSalida(GanchoSalida gancho);

// An action to run before the default ending (closing connections ...). Exceptions are swallowed.
void RegistrarAccionSalida(std::function<void()> accion);

// Thrown by the test hook below.
struct ProcesoTerminado : std::exception {
    int codigo = 0;
    explicit ProcesoTerminado(int c) : codigo(c) {}
    const char* what() const noexcept override { return "proceso terminado"; }
};

// Test support: while it lives, TerminarProceso records the code and, when `lanzar`, throws
// ProcesoTerminado (so the code after the call does not run).
class SalidaInterceptada {
public:
    explicit SalidaInterceptada(bool lanzar = true);
    ~SalidaInterceptada();
    SalidaInterceptada(const SalidaInterceptada&) = delete;
    SalidaInterceptada& operator=(const SalidaInterceptada&) = delete;
    bool Termino() const { return !codigos_.empty(); }
    const std::vector<int>& Codigos() const { return codigos_; }
private:
    std::vector<int> codigos_;
    GanchoSalida anterior_;
};
