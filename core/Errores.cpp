/*
 * Turns any exception into an ErrorVB and drives trapped step lists with an error service's
 * answers. EjecutarPasos catches each step's exception, converts it with ComoErrorVB and asks the
 * service while still inside its handler, which is what lets PasarDeLargo rethrow that same
 * exception. The retry count spans the whole list, not each step.
 */
#include "core/Errores.h"

#include <QtGlobal>

const char* ErrorVB::what() const noexcept {
    // Rebuilt on each call into a mutable member, so the pointer stays valid until the next what()
    // on the same object.
    whatText_ = QStringLiteral("%1: %2").arg(Numero).arg(Descripcion).toStdString();
    return whatText_.c_str();
}

ErrorVB ComoErrorVB(std::exception_ptr ep) {
    try {
        std::rethrow_exception(ep);
    } catch (const ErrorVB& e) {
        return e;
    } catch (const std::exception& e) {
        // Any other exception becomes error 5, keeping its message.
        return ErrorVB(5, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        return ErrorVB(5, QStringLiteral("Error desconocido"));
    }
}

bool EjecutarPasos(const std::vector<Paso>& pasos, const ServicioError& servicio, int maxReintentos, int* omitidos) {
    int reintentos = 0;
    // i moves on only after a success or an answer of 5; a retry keeps i. With maxReintentos 2 and
    // answers of 4 to three failures, the third failure returns false.
    for (size_t i = 0; i < pasos.size();) {
        try {
            pasos[i].accion();
            ++i;
        } catch (...) {
            ErrorVB err = ComoErrorVB(std::current_exception());
            // With no service the answer is 0, so the first error leaves.
            int r = servicio ? servicio(err) : 0;
            if (r == RespuestaReintentar && reintentos < maxReintentos) {
                ++reintentos;
                continue;
            }
            if (r == RespuestaContinuar) {
                ++i;
                if (omitidos)
                    ++*omitidos;
                continue;
            }
            return false;
        }
    }
    return true;
}

int PasarDeLargo(const ErrorVB&) {
    try {
        // Outside a handler there is no exception to rethrow, and std::terminate is called.
        throw;   // the step's exception, which EjecutarPasos is handling while it asks
    } catch (const ErrorVB&) {
        return RespuestaContinuar;
    }
}

ServicioError SoloAlRegistro(const QString& donde, int respuesta) {
    return [donde, respuesta](const ErrorVB& e) {
        qWarning("Error %ld en %s (%s): %s", e.Numero, qUtf8Printable(donde),
                 respuesta == RespuestaContinuar ? "se sigue" : "se deja", qUtf8Printable(e.Descripcion));
        return respuesta;
    };
}
