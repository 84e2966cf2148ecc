/*
 * Checks the shared terminal object reached through gTerminal(). It must report a machine name, a
 * session identifier and a temporary folder that exists and ends in '/'. It must give the currency
 * digits and decimal separator for a locale. After LiberarTerminal, the next gTerminal() call must
 * give back a working instance.
 */
#include "core/Terminal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

TEST(Terminal, IdentificacionDelPuesto) {
    EXPECT_FALSE(gTerminal().NombreEquipo().isEmpty());
    EXPECT_FALSE(gTerminal().IdentificadorSesion().isEmpty());
    const QString tmp = gTerminal().CarpetaTemporal();
    EXPECT_TRUE(tmp.endsWith('/'));
    EXPECT_TRUE(QFileInfo(tmp).isDir());
}

TEST(Terminal, DigitosDeMonedaDelLocale) {
    const std::pair<QLocale, int> casos[] = {
        {QLocale(QLocale::Spanish, QLocale::Argentina), 2},
        {QLocale(QLocale::English, QLocale::UnitedStates), 2},
        {QLocale(QLocale::Japanese, QLocale::Japan), 0},
        {QLocale(QLocale::German, QLocale::Germany), 2},
    };
    for (const auto& [locale, digitos] : casos)
        EXPECT_EQ(gTerminal().DigitosMoneda(locale), digitos) << locale.name().toStdString();
    EXPECT_EQ(gTerminal().SeparadorDecimal(QLocale(QLocale::Spanish, QLocale::Argentina)), ",");
}

TEST(Terminal, InstanciaCompartidaSeRehaceTrasLiberar) {
    const QString nombre = gTerminal().NombreEquipo();
    // The call right after the release must build the instance again and report the same machine
    // name as before.
    LiberarTerminal();
    EXPECT_EQ(gTerminal().NombreEquipo(), nombre);
}
