// The totals dialog on a real X server, shown by the totals class from a stand-in voucher program: a
// discount typed and F2 give the class the accepted totals; Escape gives nothing back. What the class
// holds after each display is read from the file the program appends to.
#include <gtest/gtest.h>

#include <QFile>

#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/PantallaX.h"
#include "SustitutoEnPantalla.h"

namespace {

const QString kTitulo = QStringLiteral("Totales");

class TotalizarEnPantalla : public SustitutoEnPantalla {
protected:
    TotalizarEnPantalla()
        : SustitutoEnPantalla(QStringLiteral("relvanta-totalizar"),
                              {QStringLiteral("vouchers_totales.sql"), QStringLiteral("vouchers_totales_dialogo.sql")}) {}
    static QStringList LeerLineas(const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList Rondas() const { return LeerLineas(resultados); }
    QStringList Pantalla() const { return LeerLineas(resultados + QStringLiteral(".pantalla")); }
    bool EsperarRondas(int n) { return PantallaX::Esperar([&] { return Rondas().size() >= n; }); }
    // The next round's dialog: active, painted, at rest (each round makes a window of its own).
    // What the last dialog wrote is dropped before the keys that close it: the next dialog may show and
    // write its own before the test looks.
    void OlvidarPantalla() { QFile::remove(resultados + QStringLiteral(".pantalla")); }
    bool EsperarDialogoNuevo() {
        const bool hay = PantallaX::Esperar(
            [&] {
                const QString id = x.Xdo({QStringLiteral("getactivewindow")});
                return !id.isEmpty() && id != anterior && x.VentanaActiva() == kTitulo &&
                       Pantalla().value(0).startsWith(QStringLiteral("VISTO"));
            },
            30000);
        anterior = x.Xdo({QStringLiteral("getactivewindow")});
        return hay && x.EsperarReposo();
    }
    QString anterior;
};

TEST_F(TotalizarEnPantalla, UnDescuentoAceptadoConF2YUnaCancelacionConEscape) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("2")}));

    // Round 1: the line at 100. The general discount box clicked, its text selected, 10 typed over it and F2, sent with no
    // pause between the keys, as a scanner sends them.
    ASSERT_TRUE(EsperarDialogoNuevo()) << x.SalidaPrograma().toStdString();
    const QStringList visto = Pantalla().value(0).split(QLatin1Char(' '));
    ASSERT_EQ(visto.size(), 3);
    EXPECT_EQ(Pantalla().mid(1), QStringList());   // no caption cut
    ASSERT_TRUE(x.ClicEnVentana(visto[1].toInt(), visto[2].toInt()));
    ASSERT_TRUE(x.EsperarReposo());
    bool ok = false;
    OlvidarPantalla();
    x.Xdo({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), QStringLiteral("Home"),
           QStringLiteral("shift+End"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("F2")},
          &ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(EsperarRondas(1)) << x.VentanaActiva().toStdString() << "\n" << x.SalidaPrograma().toStdString();
    // By hand: 100 less 10 % is 90 taxed, VAT 21 % of 90 is 18.90, total 108.90.
    EXPECT_EQ(Rondas().value(0), QStringLiteral("ACEPTADO 10 10 90 18.9 108.9 0"));

    // Round 2: the line at 200; a discount typed, then Escape: nothing is read back (the total is the
    // class's own pass over the lines).
    ASSERT_TRUE(EsperarDialogoNuevo()) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(x.ClicEnVentana(visto[1].toInt(), visto[2].toInt()));
    x.Teclas({QStringLiteral("Home"), QStringLiteral("shift+End"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("Escape")});
    ASSERT_TRUE(EsperarRondas(2)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Rondas().value(1), QStringLiteral("CANCELADO 10 10 90 18.9 242 0"));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// Shown by the class without its payment tab, the dialog opens with the focus in the general discount:
// digits typed at once, as fast as a scanner sends them, are the discount; Enter takes it and moves on
// without accepting; F2 accepts. Two rounds, each a new dialog.
TEST_F(TotalizarEnPantalla, AlAbrirseLasCifrasVanAlDescuento) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("2")}));
    const char* descuentos[] = {"25", "30"};
    for (int ronda = 1; ronda <= 2; ++ronda) {
        SCOPED_TRACE(ronda);
        ASSERT_TRUE(EsperarDialogoNuevo()) << x.SalidaPrograma().toStdString();
        OlvidarPantalla();
        const QString cifras = QString::fromLatin1(descuentos[ronda - 1]);
        ASSERT_TRUE(x.Teclas({cifras.left(1), cifras.mid(1), QStringLiteral("Return")}, 0));
        ASSERT_TRUE(x.EsperarReposo());
        EXPECT_EQ(Rondas().size(), ronda - 1) << Rondas().join(u'\n').toStdString();
        EXPECT_EQ(x.VentanaActiva(), kTitulo);
        ASSERT_TRUE(x.Tecla(QStringLiteral("F2")));
        ASSERT_TRUE(EsperarRondas(ronda)) << x.VentanaActiva().toStdString() << "\n" << x.SalidaPrograma().toStdString();
    }
    // By hand: 100 less 25 % is 75, VAT 15.75, total 90.75; then 200 less 30 % is 140, VAT 29.40, 169.40.
    EXPECT_EQ(Rondas().value(0), QStringLiteral("ACEPTADO 25 25 75 15.75 90.75 0"));
    EXPECT_EQ(Rondas().value(1), QStringLiteral("ACEPTADO 30 60 140 29.4 169.4 0"));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

}  // namespace
