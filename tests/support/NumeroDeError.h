#pragma once
// The number of the error a call raises, 0 when it raises none.
#include "core/Errores.h"

template <typename F>
long NumeroDeError(F&& f) {
    try {
        f();
    } catch (const ErrorVB& e) {
        return e.Numero;
    }
    return 0;
}
