#include "framework/ControlAcceso.h"

#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"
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

// The grant of `nombreProceso` to gUsuario, its task in `tarea`. A grant query that cannot be run counts as
// "no grant", and the log says why. A login holding NUL has none: no stored name holds one, and the literal
// would end inside the statement.
bool TieneConcesion(AccesoDatos& datos, const QString& nombreProceso, QString& tarea) {
    if (gUsuario.contains(QChar(u'\0')))
        return false;
    bool concedido = false;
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
    return concedido;
}

// Without a grant: the main menu passes, and so does whoever PasaSinConcesion lets pass (its task then the
// executable's name).
bool PasaSinTarea(AccesoDatos& datos, const QString& ejecutable, QString& tarea) {
    if (vb::IgualTexto(ejecutable, QStringLiteral("KM400QT"))) {
        tarea = QStringLiteral("Menu Principal");
        return true;
    }
    bool pasa = false;
    EjecutarPasos({{[&] { pasa = PasaSinConcesion(datos); }}},
                  SoloAlRegistro(QStringLiteral("ControlAcceso; no se pudo ver si pasa sin permiso, no pasa")));
    if (pasa)
        tarea = ejecutable;
    return pasa;
}

// The run's entry row. Every value is an outside text (names from the system, the login, the database):
// stored as it is, apostrophes doubled, so gUsuario keeps the login as typed.
struct FilaIngreso {
    QString maquina, ingreso, usuario, formulario, tarea;
    // What the row holds, for the log when it is not written: the run's entry, and later its exit, are lost.
    QString Texto() const {
        return QStringLiteral("Maquina \"%1\", Usuario \"%2\", Formulario \"%3\", Tarea \"%4\", Ingreso %5")
            .arg(maquina, usuario, formulario, tarea, ingreso);
    }
};

FilaIngreso ArmarFilaIngreso(const QString& nombreProceso, const QString& tarea) {
    return {vb::UCase(vb::Trim(gTerminal().NombreEquipo())), FechaHoraRegistro(), vb::UCase(vb::Trim(gUsuario)),
            vb::UCase(vb::Trim(nombreProceso)), vb::UCase(vb::Trim(tarea))};
}

// How the entry row's write ended.
struct IngresoEscrito {
    bool ocupada = false;      // another workstation held the database through every try
    bool abandonada = false;   // the user gave up waiting for the database
    bool escrita = false;
    bool sinEscrituras = false;   // the database takes no write at all
    QString fallo;             // any other failure, for the log
};

// The INSERT of the entry row, as the statement runner takes it.
QStringList SentenciasIngreso(const FilaIngreso& f) {
    const QString texto = MarcaSql::Texto;
    QStringList sentencias{QString()};
    AgregaCampoTexto(QStringLiteral("Maquina"), f.maquina, texto, true);
    AgregaCampoTexto(QStringLiteral("Usuario"), f.usuario, texto, false);
    AgregaCampoTexto(QStringLiteral("Formulario"), f.formulario, texto, false);
    AgregaCampoTexto(QStringLiteral("Tarea"), f.tarea, texto, false);
    AgregaCampoTexto(QStringLiteral("Ingreso"), f.ingreso, texto, false);
    AgregaCampoTexto(QStringLiteral("NombreUsuario"), gUsuario, texto, false);
    QString condicion;
    ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("Control_Acceso"), false, condicion, false);
    return sentencias;
}

// Writes the entry row and sets gIdControlAcceso to its key. Another workstation holding the database is
// waited for (the connection's own wait, a few times) and the user is told at once, with a way to give up;
// any other failure is shown.
void EscribirIngreso(AccesoDatos& datos, const FilaIngreso& f, IngresoEscrito& r) {
    QStringList sentencias = SentenciasIngreso(f);
    bool falla = false;
    qint32 numeroError = 0;
    QString lote, descripcion;
    qint64 id = 0;
    // The key of this very insert; Oracle gives none back, so there the row is found again by what was just
    // written into it.
    const bool conClave = datos.Motor() != MotorDatos::Oracle;
    bool intentada = false;   // a try ended other than on the busy database
    r.abandonada = EscribirAvisandoEspera([&](const std::atomic<bool>& dejar) {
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
                r.ocupada = true;
                return;
            }
        }
    });
    if (r.abandonada) {
        // Written all the same before the thread was done: its exit time closes it.
        if (intentada && !falla)
            gIdControlAcceso = conClave ? id : BuscarEntrada(datos, f.maquina, gUsuario, f.ingreso);
        return;
    }
    if (r.ocupada)
        return;
    if (falla) {
        r.sinEscrituras = datos.SinEscrituras(numeroError);
        if (r.sinEscrituras)
            ServicioMensajes::MsgBox(MensajeBaseSinEscrituras(vb::Trim(descripcion)), vb::vbCritical | vb::vbOKOnly,
                                     QStringLiteral("ATENCION!"));
        else if (!vb::Trim(descripcion).isEmpty())
            ServicioMensajes::MsgBox(descripcion, vb::vbCritical | vb::vbOKOnly, TituloAvisoOperador);
        r.fallo = QStringLiteral("error %1: %2").arg(numeroError).arg(vb::Trim(descripcion));
        return;
    }
    r.escrita = true;
    if (!conClave)
        id = BuscarEntrada(datos, f.maquina, gUsuario, f.ingreso);
    gIdControlAcceso = id;
}

// What follows the entry row's write: a start that gave up or found the database busy or unwritable ends
// here; an entry without its row's key leaves its text for the exit's log line.
void ConcluirIngreso(const IngresoEscrito& r, const QString& fila, const QString& perdida) {
    if (r.abandonada) {
        qWarning("%s: se dejó de esperar a que otra estación de trabajo liberara la base de datos", qUtf8Printable(perdida));
        // The try under way wrote the row all the same: closed, as the program ends without a window.
        if (gIdControlAcceso > 0)
            RegistraEgresoAcceso();
        TerminarProceso(CodigoSalidaBaseOcupada);
        return;
    }
    if (r.ocupada) {
        ServicioMensajes::MsgBox(MensajeBaseOcupadaAlIniciar, vb::vbCritical | vb::vbOKOnly, QStringLiteral("ATENCION!"));
        TerminarProceso(CodigoSalidaBaseOcupada);
        return;
    }
    if (!r.fallo.isEmpty())
        qWarning("%s: %s", qUtf8Printable(perdida), qUtf8Printable(QString(r.fallo).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    // A database that takes no write at all: the window would only take work that could not be kept.
    if (r.sinEscrituras) {
        TerminarProceso(CodigoSalidaSinEscrituras);
        return;
    }
    // Without the row's key its exit cannot be written either: the exit says so in the log.
    if (gIdControlAcceso <= 0)
        IngresoSinFila() = r.escrita ? fila + QStringLiteral(" (escrita, sin su clave)") : fila;
}

}  // namespace

void ControlAcceso(const QString& proceso) {
    const QString ejecutable = NombreEjecutable();
    const QString nombreProceso = proceso.isEmpty() ? ejecutable : proceso;
    AccesoDatos& datos = gDatos();
    gUsuario = datos.Usuario();

    QString tarea;
    if (!TieneConcesion(datos, nombreProceso, tarea) && !PasaSinTarea(datos, ejecutable, tarea)) {
        ServicioMensajes::MsgBox(MensajeSinAcceso, vb::vbCritical | vb::vbOKOnly, QStringLiteral("ATENCION!"));
        TerminarProceso(CodigoSalidaSinAcceso);
        return;
    }

    gIdControlAcceso = 0;
    IngresoSinFila().clear();
    const FilaIngreso fila = ArmarFilaIngreso(nombreProceso, tarea);
    const QString perdida = QStringLiteral("ControlAcceso; no se registró el ingreso (%1)").arg(fila.Texto());
    IngresoEscrito r;
    EjecutarPasos({{[&] { EscribirIngreso(datos, fila, r); }}}, SoloAlRegistro(perdida, vb::vbAbort));
    ConcluirIngreso(r, fila.Texto(), perdida);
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
