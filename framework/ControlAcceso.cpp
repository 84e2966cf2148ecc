#include "framework/ControlAcceso.h"

#include "core/AccesoDatos.h"
#include "core/PatronContiene.h"
#include "core/SincronizacionDiferida.h"
#include "core/Terminal.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/ConstructorSql.h"
#include "framework/EjecutorSql.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "core/Errores.h"
#include "platform/Eventos.h"
#include "core/Prompt.h"
#include "core/Salida.h"
#include "core/Vb.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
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

// A write that takes longer than this is waiting for a database another workstation holds (an ordinary one
// ends well before, even on a loaded machine).
constexpr int kAvisoEsperaMs = 1000;

// Shown while the start waits for the database another workstation holds: says so, and its button (Escape,
// its close box) gives up.
class VentanaEsperaBase : public QDialog {
public:
    VentanaEsperaBase() {
        setObjectName(QStringLiteral("frmEsperaBaseOcupada"));
        setWindowTitle(TituloEsperaBaseOcupada);
        auto* texto = new QLabel(MensajeEsperaBaseOcupada, this);
        texto->setWordWrap(true);
        auto* boton = new QPushButton(QStringLiteral("&Dejar de esperar"), this);
        boton->setObjectName(QStringLiteral("cmdDejarDeEsperar"));
        boton->setDefault(true);
        connect(boton, &QPushButton::clicked, this, &QDialog::reject);
        auto* capa = new QVBoxLayout(this);
        capa->addWidget(texto);
        capa->addWidget(boton, 0, Qt::AlignCenter);
        setMinimumWidth(420);
    }
};

// Runs `escribir` (the entry row's write and its tries, which wait while another workstation holds the
// database) on a thread of its own while this one keeps its events: when it has not ended in a moment, a
// window says at once that the start waits, with a button to give up. Nothing else touches the connection
// meanwhile: the user's input reaches only that window. True when the user gave up (the write may still have
// ended, either way, before the thread was done). `escribir` reads `dejar` before each try.
bool EscribirAvisandoEspera(const std::function<void(const std::atomic<bool>& dejar)>& escribir) {
    struct Estado {
        std::mutex m;
        std::condition_variable fin;
        bool hecho = false;
    };
    auto estado = std::make_shared<Estado>();
    std::atomic<bool> dejar{false};
    QEventLoop bucle;
    QPointer<QEventLoop> vivo(&bucle);
    std::exception_ptr error;
    std::thread hilo([&, estado] {
        try {
            escribir(dejar);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard<std::mutex> l(estado->m);
            estado->hecho = true;
        }
        estado->fin.notify_all();
        QMetaObject::invokeMethod(qApp, [vivo] { if (vivo) vivo->quit(); }, Qt::QueuedConnection);
    });
    const auto hecho = [&] {
        const std::lock_guard<std::mutex> l(estado->m);
        return estado->hecho;
    };
    // An ordinary write ends at once: no event of the window's runs meanwhile, as before there was a thread.
    {
        std::unique_lock<std::mutex> l(estado->m);
        estado->fin.wait_for(l, std::chrono::milliseconds(kAvisoEsperaMs), [&] { return estado->hecho; });
    }
    bool abandonada = false;
    if (!hecho()) {
        // Modal: the windows behind take no input meanwhile; a close asked by code (a signal) still reaches them.
        VentanaEsperaBase ventana;
        ventana.setWindowModality(Qt::ApplicationModal);
        QObject::connect(&ventana, &QDialog::rejected, &bucle, [&] {
            abandonada = true;
            dejar = true;
            // The try under way cannot be called off: the window says so until it ends.
            ventana.setWindowTitle(TituloEsperaBaseOcupada + QStringLiteral(" - dejando de esperar"));
            if (auto* b = ventana.findChild<QPushButton*>())
                b->setEnabled(false);
            ventana.show();
        });
        ventana.show();
        ventana.raise();
        ventana.activateWindow();
        while (!hecho())
            bucle.exec();
    }
    hilo.join();
    if (error)
        std::rethrow_exception(error);
    return abandonada;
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
    bool abandonada = false;   // the user gave up waiting for the database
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
            // Another workstation holding the database is waited for (the connection's own wait, a few times)
            // and the user is told at once, with a way to give up; any other failure is shown.
            bool intentada = false;   // a try ended other than on the busy database
            abandonada = EscribirAvisandoEspera([&](const std::atomic<bool>& dejar) {
                for (int intento = 1; !dejar; ++intento) {
                    // Written before the window first shows: its sync to the disk does not hold the window.
                    FuncionesSqlite::EscribirSinEsperarDisco(datos.ManejadorSqlite(), [&] {
                        GActualizarDatoScript(sentencias, falla, numeroError, false, false, lote, descripcion, false,
                                              conClave ? &id : nullptr);
                    });
                    if (!falla || numeroError != NativoBaseOcupada) {
                        intentada = true;
                        break;
                    }
                    if (intento >= IntentosBaseOcupada) {
                        ocupada = true;
                        return;
                    }
                }
            });
            if (abandonada) {
                // Written all the same before the thread was done: its exit time closes it.
                if (intentada && !falla)
                    gIdControlAcceso = conClave ? id : BuscarEntrada(datos, maquina, gUsuario, ingreso);
                return;
            }
            if (ocupada)
                return;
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
    if (abandonada) {
        qWarning("%s: se dejó de esperar a que otra estación de trabajo liberara la base de datos", qUtf8Printable(perdida));
        // The try under way wrote the row all the same: closed, as the program ends without a window.
        if (gIdControlAcceso > 0)
            RegistraEgresoAcceso();
        TerminarProceso(CodigoSalidaBaseOcupada);
        return;
    }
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
