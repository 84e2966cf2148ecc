// The status-bar description of the current article line and the control totals of a voucher window on a
// real X server: a stand-in program shows the window, keys and clicks go through the server, and what the
// window holds is read from the file the program rewrites after every event.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/PantallaX.h"
#include "SustitutoEnPantalla.h"

namespace {

const QString kTitulo = QStringLiteral("Comprobante de prueba");
const QString kResumen = QString::number(255 + 256 * 255 + 65536 * 192);
const QString kDesglose = QString::number(255 + 256 * 224 + 65536 * 192);
const QString kAzul = QString::number(65536 * 255);

class TotalesEnPantalla : public SustitutoEnPantalla {
protected:
    TotalesEnPantalla() : SustitutoEnPantalla(QStringLiteral("relvanta-totalizador"), {}) {}
    QStringList Lineas(const QString& prefijo) const {
        QFile f(resultados);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        QStringList r;
        for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (l.startsWith(prefijo + QLatin1Char(' '))) r << l.mid(prefijo.size() + 1);
        return r;
    }
    // Waits until the program has handled at least `n` events and is at rest, then for `condicion`.
    bool Esperar(int n) {
        return PantallaX::Esperar([&] { return Lineas(QStringLiteral("hechos")).value(0).toInt() >= n; }) &&
               x.EsperarReposo();
    }
    int Hechos() const { return Lineas(QStringLiteral("hechos")).value(0).toInt(); }
    // Keys sent with no pause between them, as a barcode scanner sends them.
    void Rafaga(const QStringList& teclas) {
        x.Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + teclas);
    }

};

TEST_F(TotalesEnPantalla, DetalleDeLaLineaYTotalesDeControl) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(Esperar(1)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(QStringLiteral("paneles")).value(0), QStringLiteral("|Stock: 10||A01 - Tornillo"));
    EXPECT_EQ(Lineas(QStringLiteral("cortado")), QStringList());

    // Three rows down and the totals, typed ahead with no pause: every key lands where it was meant.
    int antes = Hechos();
    Rafaga({QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("F5")});
    ASSERT_TRUE(Esperar(antes + 4)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(QStringLiteral("fila")).value(0), QStringLiteral("4"));
    EXPECT_EQ(Lineas(QStringLiteral("paneles")).value(0),
              QStringLiteral("|Stock: 12.25||A04 - Clavo de 2 pulgadas"));
    const QStringList todas = {
        QStringLiteral("Servicios|2|4:15|") + kResumen,  QStringLiteral("Artículos|5|13.5|") + kResumen,
        QStringLiteral("-||4|") + kDesglose,            QStringLiteral("A-||3.5|") + kDesglose,
        QStringLiteral("B-||6|") + kDesglose,           QStringLiteral("Otros Conceptos|1||") + kResumen,
        QStringLiteral("||") + QLatin1Char('|') + kAzul,
    };
    EXPECT_EQ(Lineas(QStringLiteral("total")), todas);
    EXPECT_EQ(Lineas(QStringLiteral("cortado")), QStringList());

    // Up twice at a person's pace, then the services tab hidden and the totals again.
    antes = Hechos();
    x.Teclas({QStringLiteral("Up"), QStringLiteral("Up"), QStringLiteral("F6"), QStringLiteral("F5")});
    ASSERT_TRUE(Esperar(antes + 4)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(QStringLiteral("paneles")).value(0), QStringLiteral("|Stock: 7.5||A02 - Tuerca"));
    QStringList sinServicios = todas.mid(1);
    EXPECT_EQ(Lineas(QStringLiteral("total")), sinServicios);

    // The other concepts' tab, clicked where the program says it is drawn.
    QStringList pestana;
    for (const QString& l : Lineas(QStringLiteral("pestana")))
        if (l.startsWith(QStringLiteral("2 "))) pestana = l.split(QLatin1Char(' '));
    ASSERT_EQ(pestana.size(), 3);
    antes = Hechos();
    ASSERT_TRUE(x.ClicEnVentana(pestana[1].toInt(), pestana[2].toInt()));
    ASSERT_TRUE(Esperar(antes + 1));
    EXPECT_EQ(Lineas(QStringLiteral("cortado")), QStringList());

    // A quantity beyond the amounts' range in the second line: the totals ask what to do. Retry asks again,
    // Ignore leaves out that line's quantity alone: the line still counts once, every group keeps its sum.
    antes = Hechos();
    x.Teclas({QStringLiteral("F7"), QStringLiteral("F5")});
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Operador"))) << x.SalidaPrograma().toStdString();
    x.Tecla(QStringLiteral("alt+r"));
    ASSERT_TRUE(x.EsperarReposo());
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Operador"))) << x.SalidaPrograma().toStdString();
    x.Tecla(QStringLiteral("alt+o"));
    ASSERT_TRUE(Esperar(antes + 2)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(QStringLiteral("total")),
              (QStringList{QStringLiteral("Artículos|5|8.5|") + kResumen, QStringLiteral("-||4|") + kDesglose,
                           QStringLiteral("A-||3.5|") + kDesglose, QStringLiteral("B-||1|") + kDesglose,
                           QStringLiteral("Otros Conceptos|1||") + kResumen, QStringLiteral("||") + QLatin1Char('|') + kAzul}));

    x.Tecla(QStringLiteral("Escape"));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

}  // namespace
