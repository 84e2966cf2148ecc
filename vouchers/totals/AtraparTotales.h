#pragma once
// The error service of the totals class's voucher operations, shared by its source files.
#include "components/Utilidades.h"
#include "platform/Errores.h"

#include <QString>

#include <exception>

namespace totales {

constexpr long kErrorVentanaModal = 402;
constexpr int kMaxReintentos = 100;

// One group of statements under the error service of `procedimiento`: true to go on after it (it ran,
// or the answer was to go on with the next step), false to leave the operation. The refusal to show a
// modal window over another one is passed over.
template <class F>
bool Atrapar(const QString& procedimiento, F&& f) {
    for (int reintentos = 0;;) {
        try {
            f();
            return true;
        } catch (...) {
            const ErrorVB e = ComoErrorVB(std::current_exception());
            if (e.Numero == kErrorVentanaModal)
                return true;
            const int r = gUtil().ReportarError(e, procedimiento);
            if (r == RespuestaReintentar && reintentos++ < kMaxReintentos)
                continue;
            return r == RespuestaContinuar;
        }
    }
}

}  // namespace totales
