// The lots dialog of an incoming line on a real X server: a stand-in voucher window program asks for the
// line's lots through the voucher class, and keys typed through the server fill the dialog; what came back
// to the line is read from the file the program writes after each round. The toolbar buttons are clicked
// with the mouse where the program says they are drawn.
#include <gtest/gtest.h>

#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/PantallaX.h"

namespace {

const QString kLotes = QStringLiteral("Números de Lote (Deposito: )");

class LotesEnPantalla : public ::testing::Test {
protected:
    void SetUp() override {
        programa = ProgramaDeLaConstruccion(QStringLiteral("tests/vouchers/proceso/relvanta-lotes"));
        ASSERT_FALSE(programa.isEmpty()) << "relvanta-lotes is not built";
        if (const QString f = PantallaX::Faltantes(); !f.isEmpty())
            RV_SIN_PANTALLA_X(f.toStdString());
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(dir.isValid());
        resultados = dir.filePath(QStringLiteral("resultados.txt"));
        ASSERT_TRUE(x.Iniciar()) << x.Error().toStdString();
    }

    // The lines the program wrote so far, one per finished round.
    QStringList Rondas() const {
        QFile f(resultados);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // Clicks toolbar button `n` of the active dialog where the program says it is.
    bool ClicBoton(int n) {
        QPoint centro;
        const bool hay = PantallaX::Esperar([&] {
            QFile f(resultados + QStringLiteral(".botones"));
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
            for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                const QStringList p = l.split(QLatin1Char(' '));
                if (p.size() == 3 && p[0].toInt() == n) {
                    centro = QPoint(p[1].toInt(), p[2].toInt());
                    return true;
                }
            }
            return false;
        });
        return hay && x.ClicEnVentana(centro.x(), centro.y()) && x.EsperarReposo();
    }
    bool EsperarRondas(int n) {
        return PantallaX::Esperar([&] { return Rondas().size() >= n; });
    }

    BaseDePrueba base{{QStringLiteral("vouchers_lotes_dialogos.sql")}};
    QTemporaryDir dir;
    QString programa, resultados;
    PantallaX x;
};

TEST_F(LotesEnPantalla, LotesTecleadosVuelvenALaLineaYUnaCancelacionLosConserva) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("4")}));

    // Round 1: A, A, B typed cell by cell with Enter, accepted with F2.
    ASSERT_TRUE(x.EsperarVentanaActiva(kLotes, 30000)) << x.SalidaPrograma().toStdString();
    for (const char* lote : {"A", "A", "B"}) {
        x.Escribir(QString::fromLatin1(lote));
        x.Tecla(QStringLiteral("Return"));
    }
    x.Tecla(QStringLiteral("F2"));
    ASSERT_TRUE(EsperarRondas(1)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Rondas().value(0), QStringLiteral("ACEPTADO |A|A|B| "));

    // Round 2: the same line again; a cell changed, then Escape: the line keeps its lots.
    ASSERT_TRUE(x.EsperarVentanaActiva(kLotes));
    x.Escribir(QStringLiteral("Q"));
    x.Tecla(QStringLiteral("Return"));
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(EsperarRondas(2)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Rondas().value(1), QStringLiteral("CANCELADO |A|A|B| "));

    // Round 3: the blank button, by mouse, on the first row empties the rows below it; the second gets C,
    // and the accept fills the third, left blank, with the first row's lot (a B left there would stay).
    ASSERT_TRUE(x.EsperarVentanaActiva(kLotes));
    ASSERT_TRUE(ClicBoton(2));
    x.Tecla(QStringLiteral("Down"));
    x.Escribir(QStringLiteral("C"));
    x.Teclas({QStringLiteral("Return"), QStringLiteral("F2")});
    ASSERT_TRUE(EsperarRondas(3)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Rondas().value(2), QStringLiteral("ACEPTADO |A|C|A| "));

    // Round 4: the fill button, by mouse, on the second row copies its lot to the row below.
    ASSERT_TRUE(x.EsperarVentanaActiva(kLotes));
    x.Tecla(QStringLiteral("Down"));
    ASSERT_TRUE(ClicBoton(1));
    x.Tecla(QStringLiteral("F2"));
    ASSERT_TRUE(EsperarRondas(4)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Rondas().value(3), QStringLiteral("ACEPTADO |A|C|C| "));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

}  // namespace
