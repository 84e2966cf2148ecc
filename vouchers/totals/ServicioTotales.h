#pragma once
// The error service of the totals class's voucher operations, shared by its source files. They trap
// errors as every procedure does, through EjecutarPasos; only the service is their own.
#include "components/Utilidades.h"
#include "core/Errores.h"

#include <QString>

namespace totales {

constexpr long kErrorVentanaModal = 402;

// Reports the error under `procedimiento` and hands back the answer. The refusal to show a modal window
// over another one is passed over: nothing is shown, and the next step runs.
inline ServicioError Servicio(const QString& procedimiento) {
    return [procedimiento](const ErrorVB& e) {
        if (e.Numero == kErrorVentanaModal)
            return RespuestaContinuar;
        return gUtil().ReportarError(e, procedimiento);
    };
}

}  // namespace totales
