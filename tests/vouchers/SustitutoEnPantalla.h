#pragma once
// The common ground of the tests that drive a voucher window's stand-in program (tests/vouchers/proceso/)
// on a real X server: the program found in the build, a fresh database with the test's fixtures, a
// results file the program writes back to, and the server with its window manager.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/PantallaX.h"

class SustitutoEnPantalla : public ::testing::Test {
protected:
    // `nombre`: the program under tests/vouchers/proceso/; `fixtures`: files of tests/fixtures/.
    SustitutoEnPantalla(const QString& nombre, const QStringList& fixtures) : nombre_(nombre), base(fixtures) {}

    void SetUp() override {
        programa = ProgramaDeLaConstruccion(QStringLiteral("tests/vouchers/proceso/") + nombre_);
        ASSERT_FALSE(programa.isEmpty()) << nombre_.toStdString() << " is not built";
        if (const QString f = PantallaX::Faltantes(); !f.isEmpty())
            RV_SIN_PANTALLA_X(f.toStdString());
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(dir.isValid());
        resultados = dir.filePath(QStringLiteral("resultados.txt"));
        ASSERT_TRUE(x.Iniciar()) << x.Error().toStdString();
    }

private:
    QString nombre_;

protected:
    BaseDePrueba base;
    QTemporaryDir dir;
    QString programa, resultados;
    PantallaX x;
};
