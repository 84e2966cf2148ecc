#include "components/TitularReserva.h"

#include "components/Terminal.h"
#include "platform/Vb.h"

#include <QCoreApplication>

#include <cerrno>
#include <csignal>

namespace titular {

namespace {

// A holder text split into its workstation-and-user part and its run (0: none named).
struct Dueno {
    QString base;
    qint64 proceso = 0;
};

Dueno LeerDueno(const QString& texto) {
    Dueno d;
    d.base = vb::RTrim(texto);
    const qsizetype corte = d.base.lastIndexOf(QLatin1Char('|'));
    // "equipo|usuario|proceso": the run is the last part when there are three and it is a number.
    if (corte > 0 && d.base.left(corte).contains(QLatin1Char('|'))) {
        bool ok = false;
        const qint64 n = d.base.mid(corte + 1).toLongLong(&ok);
        if (ok && n > 0) {
            d.proceso = n;
            d.base.truncate(corte);
        }
    }
    return d;
}

// Whether a run of this workstation is still running.
bool Vivo(qint64 proceso) {
    if (proceso == QCoreApplication::applicationPid())
        return true;
    if (proceso <= 0 || proceso > 0x7fffffff)
        return false;
    return ::kill(static_cast<pid_t>(proceso), 0) == 0 || errno == EPERM;
}

}  // namespace

QString Propietario(const QString& equipo, const QString& usuario) { return equipo + QLatin1Char('|') + usuario; }

QString PropietarioProceso(const QString& equipo, const QString& usuario, qint64 proceso) {
    return Propietario(equipo, usuario) + QLatin1Char('|') + QString::number(proceso);
}

QString DeEsteProceso(const QString& usuario) {
    return PropietarioProceso(gTerminal().NombreEquipo(), usuario, QCoreApplication::applicationPid());
}

bool MismoTitular(const QString& a, const QString& b) { return vb::IgualTexto(vb::RTrim(a), vb::RTrim(b)); }

bool Abandonada(const QString& titular, const QString& propietario) {
    if (vb::Trim(titular).isEmpty())
        return false;
    const Dueno t = LeerDueno(titular), p = LeerDueno(propietario);
    if (!vb::IgualTexto(t.base, p.base) || t.proceso == p.proceso)
        return false;
    return t.proceso == 0 || !Vivo(t.proceso);
}

}  // namespace titular
