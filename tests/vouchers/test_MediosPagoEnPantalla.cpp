// The currency and card-data windows on a real X server: a stand-in payment row program asks for a dollar
// amount and then twice for card data; keys typed through the server fill the windows, and what came back
// is read from the file the program writes after each window. The quantity and rate go in by keys (a rate
// of 0 refused, an ambiguous one refused, one with thousands and decimals taken, Alt+A), the card reader's
// text is typed as fast as a scanner sends it, and Escape cancels.
#include <gtest/gtest.h>

#include <QFile>

#include "SustitutoEnPantalla.h"

namespace {

const QString kCotiz = QStringLiteral("Ingrese Moneda y Cotización");
const QString kTarjeta = QStringLiteral("Datos Tarjeta de Crédito");
const QString kLector = QStringLiteral("%B4509950000001234&PEREZ/JUAN&2812101");

class MediosPagoEnPantalla : public SustitutoEnPantalla {
protected:
    MediosPagoEnPantalla() : SustitutoEnPantalla(QStringLiteral("relvanta-mediospago"), {QStringLiteral("vouchers_pagos.sql")}) {}

    static QStringList Lineas(const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    bool EsperarLineas(int n) {
        return PantallaX::Esperar([&] { return Lineas(resultados).size() >= n; });
    }
    // The captions of a window that cannot be read whole, once the program painted it.
    QStringList Cortados(const QString& ventana) {
        const QString ruta = resultados + u'.' + ventana;
        EXPECT_TRUE(PantallaX::Esperar([&] { return QFile::exists(ruta); })) << ventana.toStdString() << " never painted";
        return Lineas(ruta);
    }
    // Waits for a new window with that title: the last one keeps its title for a moment after it hid.
    bool EsperarVentanaNueva(const QString& titulo) {
        const bool hay = PantallaX::Esperar(
            [&] {
                const QString id = x.Xdo({QStringLiteral("getactivewindow")});
                return !id.isEmpty() && id != anterior && x.VentanaActiva() == titulo;
            },
            30000);
        anterior = x.Xdo({QStringLiteral("getactivewindow")});
        return hay && x.EsperarReposo();
    }
    QString anterior;
};

TEST_F(MediosPagoEnPantalla, MonedaYTarjetaPorTeclado) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados}));

    // The currency window opens on the proposed rate. A rate of 0, Enter, a quantity, Enter, Alt+A: refused.
    ASSERT_TRUE(EsperarVentanaNueva(kCotiz)) << x.SalidaPrograma().toStdString();
    EXPECT_TRUE(Cortados(QStringLiteral("FrmCotiz")).isEmpty()) << Cortados(QStringLiteral("FrmCotiz")).join(u'\n').toStdString();
    x.Tecla(QStringLiteral("ctrl+a"));
    x.Escribir(QStringLiteral("0"));
    x.Tecla(QStringLiteral("Return"));
    x.Escribir(QStringLiteral("3"));
    x.Teclas({QStringLiteral("Return"), QStringLiteral("alt+a")});
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al operador"))) << x.VentanaActiva().toStdString();
    x.Tecla(QStringLiteral("Return"));
    // Back on the rate, chosen: typing replaces it. At a scanner's pace "1,050", which may be a thousand and
    // fifty or one and five hundredths, is refused; "1.050,5" is a thousand and fifty and a half, and Alt+A
    // accepts with the amount of 3 x 1050.5.
    ASSERT_TRUE(x.EsperarVentanaActiva(kCotiz));
    ASSERT_TRUE(x.EsperarReposo());
    x.Escribir(QStringLiteral("1,050"), 0);
    x.Tecla(QStringLiteral("alt+a"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al operador"))) << x.VentanaActiva().toStdString();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kCotiz));
    ASSERT_TRUE(x.EsperarReposo());
    x.Escribir(QStringLiteral("1.050,5"), 0);
    x.Tecla(QStringLiteral("alt+a"));
    ASSERT_TRUE(EsperarLineas(1)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(resultados).value(0), QStringLiteral("COTIZ 1 2|1050.5|3|3151.50"));

    // The card window: the reader's text and Enter as a scanner sends them, then the coupon, instalments
    // and authorisation, each with Enter, and Alt+A. Only the safe form of the number comes back.
    ASSERT_TRUE(EsperarVentanaNueva(kTarjeta)) << x.SalidaPrograma().toStdString();
    EXPECT_TRUE(Cortados(QStringLiteral("FrmDatosTarjeta")).isEmpty())
        << Cortados(QStringLiteral("FrmDatosTarjeta")).join(u'\n').toStdString();
    x.Escribir(kLector, 0);
    x.Teclas({QStringLiteral("Return"), QStringLiteral("7"), QStringLiteral("7"), QStringLiteral("Return"),
              QStringLiteral("3"), QStringLiteral("Return"), QStringLiteral("A"), QStringLiteral("B"),
              QStringLiteral("Return"), QStringLiteral("alt+a")},
             0);
    ASSERT_TRUE(EsperarLineas(2)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(resultados).value(1), QStringLiteral("TARJETA 1 450995******1234|77|3|AB|PEREZ/JUAN"));

    // Again, the reader's text at a scanner's speed and then Escape: cancelled, nothing comes back.
    ASSERT_TRUE(EsperarVentanaNueva(kTarjeta)) << x.SalidaPrograma().toStdString();
    x.Escribir(kLector, 0);
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Escape")}, 0);
    ASSERT_TRUE(EsperarLineas(3)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(resultados).value(2), QStringLiteral("TARJETA 0 ||||"));
    for (const QString& l : Lineas(resultados)) EXPECT_FALSE(l.contains(QStringLiteral("4509950000001234")));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

}  // namespace
