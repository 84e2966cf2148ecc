#include "framework/ControlAcceso.h"

#include "components/AccesoDatos.h"
#include "components/PatronContiene.h"
#include "components/SincronizacionDiferida.h"
#include "components/Terminal.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/ConstructorSql.h"
#include "framework/EjecutorSql.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Errores.h"
#include "platform/Prompt.h"
#include "platform/Salida.h"
#include "platform/Vb.h"

#include <utility>

namespace {

// Whether the user may pass without a grant: the database-name user or the installation's supervisor.
// An empty user name never passes.
bool PasaSinConcesion(AccesoDatos& datos) {
    const QString usuario = vb::Trim(datos.Usuario());
    if (usuario.isEmpty())
        return false;
    if (vb::IgualTexto(usuario, vb::Trim(datos.BaseDatos())))
        return true;
    const QString supervisor = vb::Trim(Cfg(QString::fromLatin1(ClaveSupervisorAcceso)));
    return !supervisor.isEmpty() && vb::IgualTexto(usuario, supervisor);
}

// The open entry row just written by this workstation and user at this minute (engines without a
// generated key).
qint64 BuscarEntrada(AccesoDatos& datos, const QString& maquina, const QString& usuario, const QString& ingreso) {
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT MAX(ID) AS ID FROM Control_Acceso WHERE Maquina = ") +
                               AccesoDatos::ValorSql(maquina, MarcaSql::Texto) + QStringLiteral(" AND NombreUsuario = ") +
                               AccesoDatos::ValorSql(usuario, MarcaSql::Texto) + QStringLiteral(" AND Ingreso = ") +
                               AccesoDatos::ValorSql(ingreso, MarcaSql::Texto) + QStringLiteral(" AND EGRESO IS NULL"),
                           rs, 0, 1);
    return rs.HayFila() ? rs.Valor(0).toLongLong() : 0;
}

// The entry of this run that has no row to close (it could not be written), for the exit's log line.
QString& IngresoSinFila() {
    static QString fila;
    return fila;
}

}  // namespace

void ControlAcceso(const QString& proceso) {
    const QString ejecutable = NombreEjecutable();
    const QString nombreProceso = proceso.isEmpty() ? ejecutable : proceso;
    AccesoDatos& datos = gDatos();
    gUsuario = datos.Usuario();

    // A grant query that cannot be run counts as "no grant", and the log says why. A login holding NUL has
    // none: no stored name holds one, and the literal would end inside the statement.
    QString tarea;
    bool concedido = false;
    if (!gUsuario.contains(QChar(u'\0'))) {
        EjecutarPasos({{[&] {
                          Recordset rs;
                          datos.ObtenerRecordset(
                              QStringLiteral("SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre ") +
                                  QStringLiteral(" FROM TA_TAREAS  with(nolock) INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave ") +
                                  QStringLiteral(" WHERE (TA_TAREAS.USUARIO = ") + AccesoDatos::ValorSql(gUsuario + u' ', MarcaSql::Texto) +
                                  QStringLiteral(") AND (TA_MENU.Proceso LIKE ") +
                                  AccesoDatos::ValorSql(PatronContiene(nombreProceso), MarcaSql::Texto) + EscapeLike() +
                                  QStringLiteral(") ORDER BY TA_MENU.Clave"),
                              rs, 0, 1);
                          if (rs.HayFila()) {
                              tarea = gUtil().ValorCampo(rs.Valor(QStringLiteral("Nombre")));
                              concedido = true;
                          }
                          datos.CerrarRecordset(rs);
                      }}},
                      SoloAlRegistro(QStringLiteral("ControlAcceso; los permisos no se pudieron leer, cuenta como sin permiso")));
        datos.Errores().Clear();   // a failed query's errors are no later statement's
    }

    if (!concedido) {
        bool pasa = false;
        if (vb::IgualTexto(ejecutable, QStringLiteral("KM400QT"))) {
            tarea = QStringLiteral("Menu Principal");
            pasa = true;
        } else {
            EjecutarPasos({{[&] { pasa = PasaSinConcesion(datos); }}},
                          SoloAlRegistro(QStringLiteral("ControlAcceso; no se pudo ver si pasa sin permiso, no pasa")));
            if (pasa)
                tarea = ejecutable;
        }
        if (!pasa) {
            ServicioMensajes::MsgBox(MensajeSinAcceso, vb::vbCritical | vb::vbOKOnly, QStringLiteral("ATENCION!"));
            TerminarProceso(CodigoSalidaSinAcceso);
            return;
        }
    }

    // Entry row. Every value is an outside text (names from the system, the login, the database): stored
    // as it is, apostrophes doubled, so gUsuario keeps the login as typed.
    gIdControlAcceso = 0;
    IngresoSinFila().clear();
    const QString texto = MarcaSql::Texto;
    const QString maquina = vb::UCase(vb::Trim(gTerminal().NombreEquipo()));
    const QString ingreso = FechaHoraRegistro();
    const QString usuario = vb::UCase(vb::Trim(gUsuario));
    const QString formulario = vb::UCase(vb::Trim(nombreProceso));
    const QString tareaFila = vb::UCase(vb::Trim(tarea));
    // What the row holds, for the log when it is not written: the run's entry, and later its exit, are lost.
    const QString fila = QStringLiteral("Maquina \"%1\", Usuario \"%2\", Formulario \"%3\", Tarea \"%4\", Ingreso %5")
                             .arg(maquina, usuario, formulario, tareaFila, ingreso);
    const QString perdida = QStringLiteral("ControlAcceso; no se registró el ingreso (%1)").arg(fila);
    bool ocupada = false;
    bool escrita = false;
    bool sinEscrituras = false;
    QString fallo;
    EjecutarPasos(
        {{[&] {
            QStringList sentencias{QString()};
            AgregaCampoTexto(QStringLiteral("Maquina"), maquina, texto, true);
            AgregaCampoTexto(QStringLiteral("Usuario"), usuario, texto, false);
            AgregaCampoTexto(QStringLiteral("Formulario"), formulario, texto, false);
            AgregaCampoTexto(QStringLiteral("Tarea"), tareaFila, texto, false);
            AgregaCampoTexto(QStringLiteral("Ingreso"), ingreso, texto, false);
            AgregaCampoTexto(QStringLiteral("NombreUsuario"), gUsuario, texto, false);
            QString condicion;
            ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("Control_Acceso"), false, condicion, false);

            bool falla = false;
            qint32 numeroError = 0;
            QString lote, descripcion;
            qint64 id = 0;
            // The key of this very insert; Oracle gives none back, so there the row is found again by what
            // was just written into it.
            const bool conClave = datos.Motor() != MotorDatos::Oracle;
            // Another workstation holding the database is waited for; any other failure is shown.
            for (int intento = 1;; ++intento) {
                // Written before the window first shows: its sync to the disk does not hold the window.
                FuncionesSqlite::EscribirSinEsperarDisco(datos.ManejadorSqlite(), [&] {
                    GActualizarDatoScript(sentencias, falla, numeroError, false, false, lote, descripcion, false,
                                          conClave ? &id : nullptr);
                });
                if (!falla || numeroError != NativoBaseOcupada)
                    break;
                if (intento >= IntentosBaseOcupada) {
                    ocupada = true;
                    return;
                }
            }
            if (falla) {
                sinEscrituras = datos.SinEscrituras(numeroError);
                if (sinEscrituras)
                    ServicioMensajes::MsgBox(MensajeBaseSinEscrituras(vb::Trim(descripcion)), vb::vbCritical | vb::vbOKOnly,
                                             QStringLiteral("ATENCION!"));
                else if (!vb::Trim(descripcion).isEmpty())
                    ServicioMensajes::MsgBox(descripcion, vb::vbCritical | vb::vbOKOnly, TituloAvisoOperador);
                fallo = QStringLiteral("error %1: %2").arg(numeroError).arg(vb::Trim(descripcion));
                return;
            }
            escrita = true;
            if (!conClave)
                id = BuscarEntrada(datos, maquina, gUsuario, ingreso);
            gIdControlAcceso = id;
        }}},
        SoloAlRegistro(perdida, vb::vbAbort));
    if (ocupada) {
        ServicioMensajes::MsgBox(MensajeBaseOcupadaAlIniciar, vb::vbCritical | vb::vbOKOnly, QStringLiteral("ATENCION!"));
        TerminarProceso(CodigoSalidaBaseOcupada);
        return;
    }
    if (!fallo.isEmpty())
        qWarning("%s: %s", qUtf8Printable(perdida), qUtf8Printable(QString(fallo).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    // A database that takes no write at all: the window would only take work that could not be kept.
    if (sinEscrituras) {
        TerminarProceso(CodigoSalidaSinEscrituras);
        return;
    }
    // Without the row's key its exit cannot be written either: the exit says so in the log.
    if (gIdControlAcceso <= 0)
        IngresoSinFila() = escrita ? fila + QStringLiteral(" (escrita, sin su clave)") : fila;
}

void RegistraEgresoAcceso() {
    // Only the row this run inserted, and only while it is open; without one there is nothing to close, and
    // the exit time of a run whose entry was lost goes to the log beside it.
    const QString egreso = FechaHoraRegistro();
    if (gIdControlAcceso <= 0) {
        if (!IngresoSinFila().isEmpty())
            qWarning("RegistraEgresoAcceso; no se registró la salida %s del ingreso sin fila (%s)", qUtf8Printable(egreso),
                     qUtf8Printable(std::exchange(IngresoSinFila(), QString())));
        return;
    }
    EjecutarPasos({{[&] {
                      gDatos().Ejecutar(QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = ") +
                                        AccesoDatos::ValorSql(egreso, MarcaSql::Texto) +
                                        QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ") +
                                        QString::number(gIdControlAcceso));
                  }}},
                  [&](const ErrorVB& e) {
                      qWarning("RegistraEgresoAcceso; no se registró la salida %s de la fila %lld de Control_Acceso: %s",
                               qUtf8Printable(egreso), static_cast<long long>(gIdControlAcceso), qUtf8Printable(e.Descripcion));
                      ServicioMensajes::MsgBox(e.Descripcion, vb::vbOKOnly);
                      return vb::vbAbort;
                  });
}
