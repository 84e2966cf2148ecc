#pragma once
// The holder text written into a reservation row of V_MV_CTROL_CPTE, shared by every kind of reservation
// (the survey's relvanta numbers, the voucher library's booklet numbers). A holder names one run of the
// program: the workstation, the database user and the run ("PC1|ana|@5716..."). One user may run the program
// twice on one workstation, or on two workstations of the same name; each run holds its own numbers and
// releases only its own, or those of a run that is proven gone (killed), whoever's it was.
//
// The proof is a lock each run holds on the database while it lives (SenalDeVida): the system drops it
// when the run ends, however it ends, and another run can ask whether it is held without seeing the
// holder's process. A holder whose lock cannot be asked about (an older holder text, a run that could not
// take its lock, a database where no lock can be asked about) is never taken for gone: a number left held
// is a gap, a number given twice is not mended.
#include <QString>
#include <QtGlobal>

#include <optional>

class AccesoDatos;

namespace titular {

// The workstation and user part: the workstation's name, "|" and the database user.
QString Propietario(const QString& equipo, const QString& usuario);
// The holder of a run (`corrida` as SenalDeVida::Corrida gives it): Propietario, "|" and the run.
QString PropietarioCorrida(const QString& equipo, const QString& usuario, const QString& corrida);
// The number this run goes by: drawn once, at random; it names the run on every database where no live
// run holds it already.
quint64 NumeroDeEsteProceso();
// This run on the database of `datos`: its mark ("@" and its number while it holds its lock there, "?" and
// the number where it cannot, or while `datos` is not connected). The lock is taken on first use and held
// until the process ends.
QString Corrida(AccesoDatos& datos);
// The holder of this run: this workstation, `usuario` and this run on gDatos()'s database.
QString DeEsteProceso(const QString& usuario);
// Two holder texts name the same holder (case and trailing blanks aside, as a fixed-width column
// returns them; a run named with or without its lock is the same run).
bool MismoTitular(const QString& a, const QString& b);
// Whether `titular` is a reservation abandoned by a run other than `propietario`'s, of any workstation and
// user: a run whose lock on the database of `datos` nobody holds. Never for a holder that names no run, or a
// run whose lock cannot be asked about (marked "?", or its lock file missing or refused).
bool Abandonada(AccesoDatos& datos, const QString& titular, const QString& propietario);
// The holder as a person reads it: the workstation and the user ("PC1|ana"), never the run.
QString ParaMostrar(const QString& titular);

// The proof of life of one run on one database, held from construction to destruction (and, whatever
// happens to the process, no longer than it lives).
// SQLite: an exclusive lock on one byte, chosen by the run's number, of the file beside the database named
// like it with "-corridas" (created with the database's permissions, as SQLite creates its journal; a link,
// anything but a plain file, a file of a user who could not write the database, or a file with other names (a
// hard link) under that name is refused, never followed, and the run then holds no lock, nor can tell another
// run gone through it); it is the kind of lock SQLite keeps on the database itself, so it holds wherever the database's own locks hold.
// SQL Server: an exclusive application lock of the connection's session (sp_getapplock), named by the run's
// number. Other engines: none (Tomada false).
class SenalDeVida {
public:
    // Takes the lock of run `numero` (0: a new number, drawn until one no live run holds) on the database
    // `datos` is connected to.
    explicit SenalDeVida(AccesoDatos& datos, quint64 numero = 0);
    ~SenalDeVida();
    SenalDeVida(const SenalDeVida&) = delete;
    SenalDeVida& operator=(const SenalDeVida&) = delete;

    bool Tomada() const { return tomada_; }
    quint64 Numero() const { return numero_; }
    // "@" and the number when the lock is held, "?" and the number otherwise.
    QString Corrida() const;
    // False when the lock file it holds its lock in is no longer the one in place beside the database.
    bool Vigente() const;

    // Whether run `numero` holds its lock on the database of `datos`; nothing when that cannot be told.
    static std::optional<bool> Viva(AccesoDatos& datos, quint64 numero);

private:
    AccesoDatos& datos_;
    QString base_;   // the SQLite file
    quint64 numero_ = 0;
    int archivo_ = -1;
    bool tomada_ = false;
};

}  // namespace titular
