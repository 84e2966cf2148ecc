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
#include "platform/Prompt.h"
#include "platform/Salida.h"
#include "platform/Vb.h"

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

}  // namespace

void ControlAcceso(const QString& proceso) {
    const QString ejecutable = NombreEjecutable();
    const QString nombreProceso = proceso.isEmpty() ? ejecutable : proceso;
    AccesoDatos& datos = gDatos();
    gUsuario = datos.Usuario();

    // A grant query that cannot be run counts as "no grant". A login holding NUL has none: no stored name
    // holds one, and the literal would end inside the statement.
    QString tarea;
    bool concedido = false;
    if (!gUsuario.contains(QChar(u'\0'))) {
        try {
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
        } catch (...) {
            datos.Errores().Clear();
        }
    }

    if (!concedido) {
        bool pasa = false;
        if (vb::IgualTexto(ejecutable, QStringLiteral("KM400QT"))) {
            tarea = QStringLiteral("Menu Principal");
            pasa = true;
        } else {
            try {
                pasa = PasaSinConcesion(datos);
            } catch (...) {
                pasa = false;
            }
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
    try {
        QStringList sentencias{QString()};
        const QString texto = MarcaSql::Texto;
        const QString maquina = vb::UCase(vb::Trim(gTerminal().NombreEquipo()));
        const QString ingreso = FechaHoraRegistro();
        AgregaCampoTexto(QStringLiteral("Maquina"), maquina, texto, true);
        AgregaCampoTexto(QStringLiteral("Usuario"), vb::UCase(vb::Trim(gUsuario)), texto, false);
        AgregaCampoTexto(QStringLiteral("Formulario"), vb::UCase(vb::Trim(nombreProceso)), texto, false);
        AgregaCampoTexto(QStringLiteral("Tarea"), vb::UCase(vb::Trim(tarea)), texto, false);
        AgregaCampoTexto(QStringLiteral("Ingreso"), ingreso, texto, false);
        AgregaCampoTexto(QStringLiteral("NombreUsuario"), gUsuario, texto, false);
        QString condicion;
        ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("Control_Acceso"), false, condicion, false);

        bool fallo = false;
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
                GActualizarDatoScript(sentencias, fallo, numeroError, false, false, lote, descripcion, false,
                                      conClave ? &id : nullptr);
            });
            if (!fallo || numeroError != NativoBaseOcupada)
                break;
            if (intento >= IntentosBaseOcupada) {
                ServicioMensajes::MsgBox(MensajeBaseOcupadaAlIniciar, vb::vbCritical | vb::vbOKOnly,
                                         QStringLiteral("ATENCION!"));
                TerminarProceso(CodigoSalidaBaseOcupada);
                return;
            }
        }
        if (fallo && !vb::Trim(descripcion).isEmpty())
            ServicioMensajes::MsgBox(descripcion, vb::vbCritical | vb::vbOKOnly, TituloAvisoOperador);
        if (!fallo && !conClave)
            id = BuscarEntrada(datos, maquina, gUsuario, ingreso);
        gIdControlAcceso = fallo ? 0 : id;
    } catch (...) {
        gIdControlAcceso = 0;
    }
}

void RegistraEgresoAcceso() {
    // Only the row this run inserted, and only while it is open; without one there is nothing to close.
    if (gIdControlAcceso <= 0)
        return;
    try {
        gDatos().Ejecutar(QStringLiteral("UPDATE CONTROL_ACCESO ") + QStringLiteral(" SET EGRESO = ") +
                          AccesoDatos::ValorSql(FechaHoraRegistro(), MarcaSql::Texto) +
                          QStringLiteral(" WHERE EGRESO IS NULL AND ") + QStringLiteral(" ID = ") +
                          QString::number(gIdControlAcceso));
    } catch (...) {
        ServicioMensajes::MsgBox(ComoErrorVB(std::current_exception()).Descripcion, vb::vbOKOnly);
    }
}
