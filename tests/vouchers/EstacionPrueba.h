#pragma once
// Workstations of other locales, in-process: a test takes one for a while (the locale the program reads as
// the workstation's, QLocale's default, and the C library's numbers), and the kinds of locale Qt offers,
// one locale of each, to try every way a workstation writes a number.
#include "core/Terminal.h"
#include "support/PantallaX.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <clocale>
#include <string>
#include <tuple>
#include <vector>

// The workstation's locale for a while, put back afterwards.
class EnLocale {
public:
    explicit EnLocale(const QLocale& locale) : anterior_(QLocale()) {
        QLocale::setDefault(locale);
        if (const char* c = std::setlocale(LC_NUMERIC, nullptr)) numerico_ = c;
        // The C library's numbers too, when the machine has the locale (the program writes none through it).
        std::setlocale(LC_NUMERIC, (locale.name() + QStringLiteral(".UTF-8")).toLatin1().constData());
    }
    ~EnLocale() {
        QLocale::setDefault(anterior_);
        std::setlocale(LC_NUMERIC, numerico_.c_str());
    }
    EnLocale(const EnLocale&) = delete;
    EnLocale& operator=(const EnLocale&) = delete;

private:
    QLocale anterior_;
    std::string numerico_ = "C";
};

// Every locale Qt offers.
inline QList<QLocale> TodosLosLocales() {
    return QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
}

// A kind of locale: how it writes an amount (its currency's digits, its decimal sign, its thousands sign),
// the first locale of that kind in Qt's list, and how many locales write so.
struct ClaseDeLocale {
    QLocale locale;
    int digitosMoneda = 0;
    QString decimal, grupo;
    int cuantos = 0;
    std::string Nombre() const {
        return locale.name().toStdString() + " (" + std::to_string(digitosMoneda) + " decimales de moneda, decimal U+" +
               QString::number(decimal.isEmpty() ? 0 : decimal.front().unicode(), 16).toStdString() + ", grupo U+" +
               QString::number(grupo.isEmpty() ? 0 : grupo.front().unicode(), 16).toStdString() + ", " +
               std::to_string(cuantos) + " locales)";
    }
};

inline std::vector<ClaseDeLocale> ClasesDeLocale() {
    QMap<std::tuple<int, QString, QString>, ClaseDeLocale> clases;
    for (const QLocale& l : TodosLosLocales()) {
        const int digitos = gTerminal().DigitosMoneda(l);
        ClaseDeLocale& c = clases[{digitos, l.decimalPoint(), l.groupSeparator()}];
        if (c.cuantos++ == 0) {
            c.locale = l;
            c.digitosMoneda = digitos;
            c.decimal = l.decimalPoint();
            c.grupo = l.groupSeparator();
        }
    }
    return std::vector<ClaseDeLocale>(clases.begin(), clases.end());
}

// A workstation a stand-in program runs on under a real X server: the locale of its environment, its decimal
// sign, and the key that types that sign (xdotool's name).
struct EstacionEnPantalla {
    const char* locale;
    QString signo;
    QString tecla;
};
inline const EstacionEnPantalla kEstacionArgentina{"es_AR.UTF-8", QStringLiteral(","), QStringLiteral("comma")};
inline const EstacionEnPantalla kEstacionEgipto{"ar_EG.UTF-8", QString(QChar(0x066B)), QStringLiteral("U066B")};
inline const EstacionEnPantalla kEstacionIran{"fa_IR.UTF-8", QString(QChar(0x066B)), QStringLiteral("U066B")};

// A text as its keys, one each (xdotool's names); the decimal sign by its key.
inline QStringList TeclasDe(const QString& texto, const EstacionEnPantalla& e) {
    QStringList t;
    for (QChar c : texto) t << (QString(c) == e.signo ? e.tecla : QString(c));
    return t;
}

// The workstation's keyboard has a key for its decimal sign, as an Arabic or Persian keyboard has: the
// sign's keysym put on a free key of the server's keymap (keycode 248), so that keys sent at a scanner's pace
// need no change of the keymap on the way (one the program would not have seen yet). False with the reason.
inline bool TeclaDelSigno(PantallaX& x, const EstacionEnPantalla& e, QString& error) {
    if (e.tecla == QLatin1String("comma") || e.tecla == QLatin1String("period")) return true;
    QTemporaryDir dir;
    const QString mapa = dir.filePath(QStringLiteral("mapa.xkb"));
    QProcess p;
    p.start(QStringLiteral("xkbcomp"), {QStringLiteral("-xkb"), x.Display(), mapa});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        error = QStringLiteral("xkbcomp could not read the keymap: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    QFile f(mapa);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString texto = QString::fromUtf8(f.readAll());
    f.close();
    const qsizetype simbolos = texto.indexOf(QStringLiteral("xkb_symbols"));
    const qsizetype llave = simbolos < 0 ? -1 : texto.indexOf(u'{', simbolos);
    if (llave < 0 || !texto.contains(QStringLiteral("<I248>"))) {
        error = QStringLiteral("the keymap has no free key <I248>");
        return false;
    }
    texto.insert(llave + 1, QStringLiteral("\n    key <I248> { [ ") + e.tecla + QStringLiteral(" ] };\n"));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    f.write(texto.toUtf8());
    f.close();
    p.start(QStringLiteral("xkbcomp"), {mapa, x.Display()});
    if (!p.waitForFinished(20000) || p.exitCode() != 0) {
        error = QStringLiteral("xkbcomp could not load the keymap: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// The stand-in program started under the workstation's locale, as the workstation starts it, its keyboard
// with a key for its decimal sign.
inline bool IniciarEnEstacion(PantallaX& x, const EstacionEnPantalla& e, const QString& programa,
                              const QStringList& argumentos) {
    QString error;
    if (!TeclaDelSigno(x, e, error)) {
        ADD_FAILURE() << error.toStdString();
        return false;
    }
    const QString locale = QString::fromLatin1(e.locale);
    return x.IniciarPrograma(QStringLiteral("/usr/bin/env"),
                             QStringList{QStringLiteral("LC_ALL=") + locale, QStringLiteral("LANG=") + locale, programa} +
                                 argumentos);
}
