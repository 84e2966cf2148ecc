#include "core/Terminal.h"

#include <QDir>
#include <QSysInfo>

#include <memory>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace {
std::unique_ptr<Terminal> gInstancia;
}

Terminal& gTerminal() {
    if (!gInstancia)
        gInstancia = std::make_unique<Terminal>();
    return *gInstancia;
}

void LiberarTerminal() {
    gInstancia.reset();
}

QString Terminal::NombreEquipo() const {
    return QSysInfo::machineHostName();
}

QString Terminal::IdentificadorSesion() const {
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty())
        u = qEnvironmentVariable("LOGNAME");
    return u;
}

QString Terminal::CarpetaTemporal() const {
    QString c = QDir::tempPath();
    if (!c.endsWith(u'/'))
        c += u'/';
    return c;
}

int Terminal::DigitosMoneda(const QLocale& locale) const {
    // Amounts are formatted many at a time with one locale: its answer is kept for the next call.
    thread_local std::optional<QLocale> ultimo;
    thread_local int digitosUltimo = 0;
    if (ultimo && *ultimo == locale)
        return digitosUltimo;
    // QLocale keeps the currency's digits only inside its currency formatting: count the digits
    // written after the decimal separator for a value with a fraction.
    const QString t = locale.toCurrencyString(1.5, QStringLiteral("X"));
    const QString dp = locale.decimalPoint();
    const qsizetype p = t.lastIndexOf(dp);
    int n = 0;
    if (p >= 0)
        for (qsizetype i = p + dp.size(); i < t.size() && t[i].isDigit(); ++i)
            ++n;
    ultimo = locale;
    digitosUltimo = n;
    return n;
}

QString Terminal::SeparadorDecimal(const QLocale& locale) const {
    return locale.decimalPoint();
}
