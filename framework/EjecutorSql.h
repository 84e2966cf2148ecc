#pragma once
// The statement runner: a list of statements sent to the company database as one batch in one
// transaction, and the error row (AUX_ERR) of a failed batch.
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

#include "core/AccesoDatos.h"

// Native numbers the callers may mute.
constexpr long NativoClaveDuplicada = 2627;
constexpr long NativoConflictoRestriccion = 547;

// Runs `sentencias` (blank entries are skipped wherever they stand; the others are sent untrimmed) on
// gDatos() in one transaction, committed only when the batch and the commit succeed and rolled back on
// every other path, so nothing of a failed batch stays. When no entry is left nothing is sent and
// `numeroError`, `lote` and `descripcion` keep their values.
//   fallo           false on entry; true when the batch failed (any error of the execute call or the commit)
//   numeroError     native number of the first error, 0 when none
//   silenciar...    a first error 2627 (duplicates) or 547 (constraints) shows no box and leaves
//                   `descripcion` with its description alone; the error row is written all the same
//   lote            the batch text: "BEGIN TRANSACTION " CR CR, then CR and each statement, then CR
//   descripcion     one line per error (native number, " : ", description, CR LF), the last error left out
//                   when there are several; untouched when there was no error
//   mostrarMensaje  show the lines in a box titled "Aviso al Operador!" on failure (a full disk or a company
//                   file moved away: TextoSinEscritura instead)
// A failed batch writes one AUX_ERR row (GrabaError) after the rollback.
// `idGenerado`, when given, receives the key the database generated for the batch's last statement (an
// INSERT), or 0 when the batch failed.
void GActualizarDatoScript(const QStringList& sentencias, bool& fallo, qint32& numeroError, bool silenciarDuplicados,
                           bool silenciarRestricciones, QString& lote, QString& descripcion, bool mostrarMensaje,
                           qint64* idGenerado = nullptr);

// Writes the error row: Proceso (the executable's name), Fecha (workstation time), Error, Descripcion (cut
// to 250 characters), SQL (the whole batch), PC (workstation name), Usuario (gDatos().Usuario()). An empty
// `proceso` receives the executable's name. Shows nothing; returns false when the row was lost, which the
// program's log then holds.
bool GrabaError(const QString& lote, QString& proceso, qint32 numeroError, const QString& descripcion);

// The runner's message for the errors of a failed batch: one line per error (native number, " : ",
// description, CR LF); with several errors the last one (the server's closing notice) is left out.
QString TextoErroresLote(const std::vector<ErrorConexion>& errores);

// What the runner's box says, in the program's words, when a batch failed because no write could be taken: no
// room on the disk (a quota, a file-size limit) or the company file removed or moved while open. "" for any
// other native number (the box then shows the error lines).
QString TextoSinEscritura(AccesoDatos& datos, long nativo);

// Why a failed batch failed, in the program's words, when it failed on a statement a library put in it to fail
// it (a voucher saved twice, a number another run took meanwhile): each explanation is asked, after the rollback,
// with the batch's text and the first error's native number, and gives its text or "" when it does not know the
// failure. The runner's box and `descripcion` then say it; the error row keeps the database's words.
using ExplicacionLote = std::function<QString(const QString& lote, long nativo)>;
void AgregarExplicacionLote(ExplicacionLote explicacion);
// The first explanation's text that is not empty; "" when none knows the failure.
QString ExplicarLote(const QString& lote, long nativo);

// Title of the runner's box.
inline const QString TituloAvisoOperador = QStringLiteral("Aviso al Operador!");
