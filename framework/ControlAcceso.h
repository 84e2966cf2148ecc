#pragma once
// Access check at the end of the start-up and the access log (Control_Acceso): one entry row per run
// that passes, closed with its exit time at shut-down.
#include <QString>

// Checks that the connected user (gDatos().Usuario(), also stored in gUsuario) is granted the process
// (empty: the running executable's name): a TA_TAREAS/TA_MENU grant whose Proceso contains the name.
// Without a grant the user passes only when the executable is the main menu "KM400QT", when the user name
// equals the database name, or when it equals the installation's supervisor login: configuration key
// "SupervisorAcceso" of TA_CONFIGURACION (no built-in value; blank or missing means none). Anyone else
// sees "NO TIENE ACCESO A ESTE PROCESO, UTILICE EL MENU CORRESPONDIENTE!!!" and the process ends through
// TerminarProceso with a non-zero code; no row is written. A user who passes gets the entry row, written
// by the statement runner, and gIdControlAcceso receives its generated key (0 when the row failed).
void ControlAcceso(const QString& proceso = QString());

// Exit code of a refused start.
constexpr int CodigoSalidaSinAcceso = 3;
// The entry row could not be written while another workstation kept the database busy: a window says at once
// that the start waits, with a button to give up; after as long as this many of the connection's waits the
// process ends with this code and a message (at once, and without one, when the user gave up).
constexpr int IntentosBaseOcupada = 3;
constexpr int CodigoSalidaBaseOcupada = 4;
inline const QString TituloEsperaBaseOcupada = QStringLiteral("Base de datos ocupada");
inline const QString MensajeEsperaBaseOcupada = QStringLiteral(
    "Otra estación de trabajo está usando la base de datos.\n"
    "Se espera a que la libere para registrar el ingreso al sistema...");
inline const QString MensajeBaseOcupadaAlIniciar = QStringLiteral(
    "Otra estación de trabajo mantiene ocupada la base de datos y no se pudo registrar el ingreso al sistema.\n"
    "El programa se cerrará sin haber guardado nada; vuelva a abrirlo en unos minutos.");

// The entry row was refused by a database that takes no write at all (read-only, full, its file failing):
// the process ends with this code after one message, and no window is shown.
constexpr int CodigoSalidaSinEscrituras = 5;
inline QString MensajeBaseSinEscrituras(const QString& motivo) {
    return QStringLiteral("La base de datos no admite escrituras y no se pudo registrar el ingreso al sistema (%1).\n"
                          "El programa se cerrará sin haber guardado nada; avise al administrador.")
        .arg(motivo);
}

inline const QString MensajeSinAcceso =
    QStringLiteral("NO TIENE ACCESO A ESTE PROCESO, UTILICE EL MENU CORRESPONDIENTE!!!");

// Writes the exit time into the row this run inserted (gIdControlAcceso), only while its exit time is
// empty; nothing when this run wrote no row. A failure shows its text in a box and returns.
void RegistraEgresoAcceso();
