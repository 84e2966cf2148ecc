#pragma once
// The workstation: its name, the session's second identifier, the temporary folder and the user
// locale's currency digits (its window look is Utilidades::AspectoFormulario). One shared instance, made on
// first use.
#include <QLocale>
#include <QString>

class Terminal {
public:
    // The host name of the workstation ("" when the system gives none).
    QString NombreEquipo() const;
    // The second identifier of the workstation's INI section: the operating-system login name of the
    // user running the program (from the account database, else $USER or $LOGNAME; "" when none).
    QString IdentificadorSesion() const;
    // A usable temporary folder with its trailing separator: $TMPDIR or the system's, e.g. "/tmp/".
    QString CarpetaTemporal() const;
    // Number of currency digits of the locale (the user's by default): 2 for most, 0 for a currency
    // without decimals.
    int DigitosMoneda(const QLocale& locale = QLocale()) const;
    // The locale's decimal separator, for amounts shown to the user.
    QString SeparadorDecimal(const QLocale& locale = QLocale()) const;
};

// The shared instance, made on first use; LiberarTerminal releases it (a later use makes a new one).
Terminal& gTerminal();
void LiberarTerminal();
