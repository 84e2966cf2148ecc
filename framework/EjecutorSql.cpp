#include "framework/EjecutorSql.h"

#include "core/AccesoDatos.h"
#include "core/Terminal.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <vector>

namespace {

constexpr QChar CR = u'\r';

// The errors of the failed call: the connection's collection, or the raised error itself when the
// collection is empty (a closed connection, an error of the driver), so no failure passes as success.
std::vector<ErrorConexion> ErroresDe(AccesoDatos& datos, std::exception_ptr ep) {
    std::vector<ErrorConexion> errores(datos.Errores().begin(), datos.Errores().end());
    const ErrorVB e = ComoErrorVB(ep);
    const long numero = e.NumeroNativo != 0 ? e.NumeroNativo : e.Numero;
    if (errores.empty())
        errores.push_back({numero, e.Descripcion, QString()});
    // An error with no native number (a closed connection) still carries the raised error's number.
    for (ErrorConexion& err : errores)
        if (err.NumeroNativo == 0)
            err.NumeroNativo = numero;
    return errores;
}

std::vector<ExplicacionLote>& Explicaciones() {
    static std::vector<ExplicacionLote> e;
    return e;
}

}  // namespace

void AgregarExplicacionLote(ExplicacionLote explicacion) { Explicaciones().push_back(std::move(explicacion)); }

QString ExplicarLote(const QString& lote, long nativo) {
    for (const ExplicacionLote& e : Explicaciones())
        if (QString texto = e(lote, nativo); !texto.isEmpty()) return texto;
    return {};
}

QString TextoSinEscritura(AccesoDatos& datos, long nativo) {
    if (datos.SinEspacio(nativo))
        return QStringLiteral("No queda espacio libre en el disco de la base de datos (o se llegó al límite de tamaño "
                              "de sus archivos): no se grabó nada de esta operación. Libere espacio y vuelva a "
                              "intentarlo.");
    if (datos.ArchivoMovido(nativo))
        return datos.TextoArchivoMovido();
    return {};
}

QString TextoErroresLote(const std::vector<ErrorConexion>& errores) {
    QString mensaje;
    const size_t lineas = errores.size() <= 1 ? errores.size() : errores.size() - 1;
    for (size_t i = 0; i < lineas; ++i)
        mensaje += QString::number(errores[i].NumeroNativo) + QStringLiteral(" : ") + errores[i].Descripcion +
                   QStringLiteral("\r\n");
    return mensaje;
}

void GActualizarDatoScript(const QStringList& sentencias, bool& fallo, qint32& numeroError, bool silenciarDuplicados,
                           bool silenciarRestricciones, QString& lote, QString& descripcion, bool mostrarMensaje,
                           qint64* idGenerado) {
    fallo = false;
    if (idGenerado)
        *idGenerado = 0;

    QStringList usadas;
    for (const QString& s : sentencias)
        if (!vb::Trim(s).isEmpty())
            usadas << s;
    if (usadas.isEmpty())
        return;

    QString cuerpo;
    for (const QString& s : usadas)
        cuerpo += CR + s;
    lote = QStringLiteral("BEGIN TRANSACTION ") + CR + CR + cuerpo + CR;

    AccesoDatos& datos = gDatos();
    std::vector<ErrorConexion> errores;
    qint64 id = 0;
    try {
        TransaccionDatos transaccion(datos);   // rolls back on every path that does not commit
        try {
            if (idGenerado) {
                // The key is read with the insert itself: the last statement goes on its own.
                QString antes;
                for (qsizetype i = 0; i + 1 < usadas.size(); ++i)
                    antes += CR + usadas.at(i);
                if (!antes.isEmpty())
                    datos.Ejecutar(antes + CR);
                id = datos.EjecutarInsercion(usadas.last());
            } else {
                datos.Ejecutar(cuerpo + CR);
            }
            transaccion.Confirmar();
        } catch (...) {
            errores = ErroresDe(datos, std::current_exception());
        }
    } catch (...) {
        errores = ErroresDe(datos, std::current_exception());   // the transaction could not begin
    }

    if (errores.empty()) {
        numeroError = 0;
        if (idGenerado)
            *idGenerado = id;
        return;
    }

    fallo = true;
    numeroError = static_cast<qint32>(errores.front().NumeroNativo);
    QString mensaje = TextoErroresLote(errores);
    descripcion = mensaje;
    if ((silenciarDuplicados && numeroError == NativoClaveDuplicada) ||
        (silenciarRestricciones && numeroError == NativoConflictoRestriccion)) {
        descripcion = errores.front().Descripcion;
        mensaje.clear();
    }

    QString proceso = NombreEjecutable();
    GrabaError(lote, proceso, numeroError, mensaje);
    // A statement put in the batch to fail it is told by what it guards, never by the key it broke.
    if (const QString propio = ExplicarLote(lote, numeroError); !propio.isEmpty()) {
        descripcion = propio;
        if (!mensaje.isEmpty()) mensaje = propio;
    }
    if (numeroError == NativoBaseOcupada && !mensaje.isEmpty())
        mensaje += AvisoBaseOcupada();
    // A batch no write could take is told in the program's words (the engine's "13 : database or disk is
    // full" tells the operator nothing); the error row keeps the engine's.
    if (!mensaje.isEmpty()) {
        if (const QString propio = TextoSinEscritura(datos, numeroError); !propio.isEmpty())
            mensaje = propio;
    }
    if (mostrarMensaje && !vb::Trim(mensaje).isEmpty())
        ServicioMensajes::MsgBox(mensaje, vb::vbCritical | vb::vbOKOnly, TituloAvisoOperador);
}

bool GrabaError(const QString& lote, QString& proceso, qint32 numeroError, const QString& descripcion) {
    if (proceso.isEmpty())
        proceso = NombreEjecutable();
    AccesoDatos& datos = gDatos();
    try {
        datos.Ejecutar(QStringLiteral("INSERT INTO AUX_ERR (Proceso,Fecha,Error,Descripcion,SQL,PC,Usuario) "
                                      "VALUES (?,?,?,?,?,?,?)"),
                       {NombreEjecutable(), FechaHoraRegistro(), numeroError, gUtil().LimitarTexto(descripcion, 250),
                        lote, gTerminal().NombreEquipo(), datos.Usuario()});
        return true;
    } catch (...) {
        // The error row is lost: its text goes to the log instead.
        qWarning("GrabaError; no se guardó en AUX_ERR el error %d de %s (%s): %s", numeroError, qUtf8Printable(proceso),
                 qUtf8Printable(descripcion), qUtf8Printable(ComoErrorVB(std::current_exception()).Descripcion));
        datos.Errores().Clear();
        return false;
    }
}
