// The lots dialog of an incoming line on a real X server: a stand-in voucher window program asks for the
// line's lots through the voucher class, and keys typed through the server fill the dialog; what came back
// to the line is read from the file the program writes after each round. The toolbar buttons are clicked
// with the mouse where the program says they are drawn.
#include <gtest/gtest.h>

#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/PantallaX.h"
#include "SustitutoEnPantalla.h"

namespace {

const QString kLotes = QStringLiteral("Números de Lote (Deposito: )");

class LotesEnPantalla : public SustitutoEnPantalla {
protected:
    LotesEnPantalla() : SustitutoEnPantalla(QStringLiteral("relvanta-lotes"), {QStringLiteral("vouchers_lotes_dialogos.sql")}) {}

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
    // Waits for the next round's dialog: each round makes a window of its own, and the last round's one
    // keeps the same title for a moment after it hid, so a key sent then would be lost with it.
    bool EsperarDialogoNuevo() {
        const bool hay = PantallaX::Esperar(
            [&] {
                const QString id = x.Xdo({QStringLiteral("getactivewindow")});
                return !id.isEmpty() && id != dialogoAnterior && x.VentanaActiva() == kLotes;
            },
            30000);
        dialogoAnterior = x.Xdo({QStringLiteral("getactivewindow")});
        return hay && x.EsperarReposo();
    }

    QString dialogoAnterior;
};

TEST_F(LotesEnPantalla, LotesTecleadosVuelvenALaLineaYUnaCancelacionLosConserva) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("4")}));

    // Round 1: A, A, B typed cell by cell with Enter, accepted with F2.
    ASSERT_TRUE(EsperarDialogoNuevo()) << x.SalidaPrograma().toStdString();
    for (const char* lote : {"A", "A", "B"}) {
        x.Escribir(QString::fromLatin1(lote));
        x.Tecla(QStringLiteral("Return"));
    }
    x.Tecla(QStringLiteral("F2"));
    ASSERT_TRUE(EsperarRondas(1)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Rondas().value(0), QStringLiteral("ACEPTADO |A|A|B| "));

    // Round 2: the same line again; a cell changed, then Escape: the line keeps its lots.
    ASSERT_TRUE(EsperarDialogoNuevo());
    x.Escribir(QStringLiteral("Q"));
    x.Tecla(QStringLiteral("Return"));
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(EsperarRondas(2)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Rondas().value(1), QStringLiteral("CANCELADO |A|A|B| "));

    // Round 3: the blank button, by mouse, on the first row empties the rows below it; the second gets C,
    // and the accept fills the third, left blank, with the first row's lot (a B left there would stay).
    ASSERT_TRUE(EsperarDialogoNuevo());
    ASSERT_TRUE(ClicBoton(2));
    x.Tecla(QStringLiteral("Down"));
    x.Escribir(QStringLiteral("C"));
    x.Teclas({QStringLiteral("Return"), QStringLiteral("F2")});
    ASSERT_TRUE(EsperarRondas(3)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Rondas().value(2), QStringLiteral("ACEPTADO |A|C|A| "));

    // Round 4: the fill button, by mouse, on the second row copies its lot to the row below.
    ASSERT_TRUE(EsperarDialogoNuevo());
    x.Tecla(QStringLiteral("Down"));
    ASSERT_TRUE(ClicBoton(1));
    x.Tecla(QStringLiteral("F2"));
    ASSERT_TRUE(EsperarRondas(4)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Rondas().value(3), QStringLiteral("ACEPTADO |A|C|C| "));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// A scanner sends its keys with no pause between them: every key must still land on the row it was
// typed for. Rounds with no delay, a few milliseconds, and a person's pace, each from a line without lots.
TEST_F(LotesEnPantalla, LotesEnviadosSinPausaVanASuFila) {
    const std::vector<int> demoras = {0, 0, 0, 0, 0, 0, 5, 5, 150};
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QString::number(demoras.size()),
                                             QStringLiteral("nuevo")}));
    for (size_t i = 0; i < demoras.size(); ++i) {
        SCOPED_TRACE("round " + std::to_string(i + 1) + ", " + std::to_string(demoras[i]) + " ms between keys");
        ASSERT_TRUE(EsperarDialogoNuevo()) << x.SalidaPrograma().toStdString();
        bool ok = false;
        x.Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QString::number(demoras[i]), QStringLiteral("A"),
               QStringLiteral("Return"), QStringLiteral("A"), QStringLiteral("Return"), QStringLiteral("B"),
               QStringLiteral("Return"), QStringLiteral("F2")},
              &ok);
        ASSERT_TRUE(ok);
        ASSERT_TRUE(EsperarRondas(static_cast<int>(i) + 1))
            << "active window: " << x.VentanaActiva().toStdString() << "\n" << x.SalidaPrograma().toStdString();
        EXPECT_EQ(Rondas().value(static_cast<int>(i)), QStringLiteral("ACEPTADO |A|A|B| "));
    }
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

}  // namespace
