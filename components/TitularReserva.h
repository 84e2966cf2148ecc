#pragma once
// The holder text written into a reservation row of V_MV_CTROL_CPTE, shared by every kind of reservation
// (the survey's relvanta numbers, the voucher library's booklet numbers). A holder names one run of the
// program: the workstation, the database user and the process. One user may run the program twice on
// one workstation; each run holds its own numbers and releases only its own, or those of a run of the
// same workstation and user that is gone.
#include <QString>
#include <QtGlobal>

namespace titular {

// The workstation and user part: the workstation's name, "|" and the database user.
QString Propietario(const QString& equipo, const QString& usuario);
// The holder of one run: Propietario, "|" and the run's process id.
QString PropietarioProceso(const QString& equipo, const QString& usuario, qint64 proceso);
// The holder of this run: this workstation, `usuario` and this process.
QString DeEsteProceso(const QString& usuario);
// Two holder texts name the same holder (case and trailing blanks aside, as a fixed-width column
// returns them).
bool MismoTitular(const QString& a, const QString& b);
// Whether `titular` is a reservation abandoned by a run of the same workstation and user as `propietario`:
// a run that is no longer running (its process is gone), or a holder text that names no run.
bool Abandonada(const QString& titular, const QString& propietario);

}  // namespace titular
