#pragma once
// A run of one of the programs under tests/vouchers/proceso/ that take commands on their standard input,
// one a line, and answer each with one line (relvanta-numeros, relvanta-posteo): asked one command at a
// time, or several runs at once (Enviar on each, then Respuesta on each). A run may be started in a process
// space of its own, where it is process 1 and sees no other process.
#include "components/TitularReserva.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

// How a run is started in a process space of its own: the command before the program, or nothing when the
// system refuses every form (the runs then share one space; the proof of life never looks at processes).
inline QStringList EspacioPropio() {
    static const QStringList prefijo = [] {
        const QList<QStringList> formas{{"unshare", "--pid", "--fork", "--kill-child"},
                                        {"unshare", "--user", "--map-root-user", "--pid", "--fork", "--kill-child"}};
        for (const QStringList& f : formas) {
            QProcess p;
            p.start(f[0], f.mid(1) + QStringList{"sh", "-c", "test $$ -eq 1"});
            if (p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return f;
        }
        return QStringList();
    }();
    return prefijo;
}

class CorridaPrograma {
public:
    CorridaPrograma(const QString& programa, const QStringList& argumentos, const QString& configuracion,
                    bool espacioPropio) {
        EntornoDelPrograma(p_, configuracion);
        const QStringList espacio = espacioPropio ? EspacioPropio() : QStringList();
        if (espacio.isEmpty()) p_.start(programa, argumentos);
        else p_.start(espacio[0], espacio.mid(1) + QStringList{programa} + argumentos);
        iniciada_ = p_.waitForStarted(10000);
    }
    ~CorridaPrograma() { Matar(); }
    CorridaPrograma(const CorridaPrograma&) = delete;
    CorridaPrograma& operator=(const CorridaPrograma&) = delete;

    bool Iniciada() const { return iniciada_; }
    bool Viva() const { return p_.state() != QProcess::NotRunning; }

    void Enviar(const QString& orden) {
        p_.write((orden + QLatin1Char('\n')).toUtf8());
        p_.waitForBytesWritten(10000);
    }
    // The next answer line, its first word left out.
    QString Respuesta() {
        QDeadlineTimer limite(60000);
        while (!salida_.contains('\n') && !limite.hasExpired() && p_.state() != QProcess::NotRunning)
            if (p_.waitForReadyRead(200)) salida_ += p_.readAllStandardOutput();
        salida_ += p_.readAllStandardOutput();
        const qsizetype fin = salida_.indexOf('\n');
        if (fin < 0) return QStringLiteral("<sin respuesta: %1>").arg(QString::fromUtf8(p_.readAllStandardError()));
        const QString linea = QString::fromUtf8(salida_.left(fin)).trimmed();
        salida_.remove(0, fin + 1);
        return linea.section(QLatin1Char(' '), 1);
    }
    QString Pedir(const QString& orden) {
        Enviar(orden);
        return Respuesta();
    }
    // Killed: no chance to release anything.
    void Matar() {
        if (p_.state() == QProcess::NotRunning) return;
        p_.kill();
        p_.waitForFinished(10000);
    }

private:
    QProcess p_;
    QByteArray salida_;
    bool iniciada_ = false;
};

// Whether the run named by a holder text still holds its lock on the database, as any run would ask.
inline std::optional<bool> SigueViva(const BaseDePrueba& base, const QString& titular) {
    auto d = base.Abrir();
    return titular::SenalDeVida::Viva(*d, titular.section(QLatin1Char('|'), -1).mid(1).toULongLong());
}

// Waits (a bounded while) for a killed run's lock to go with its process.
inline bool EsperarMuerte(const BaseDePrueba& base, const QString& titular) {
    QDeadlineTimer limite(20000);
    while (!limite.hasExpired()) {
        if (SigueViva(base, titular) == std::optional<bool>(false)) return true;
        QThread::msleep(20);   // polling for the kernel to drop the lock, not waiting for time to pass
    }
    return false;
}
