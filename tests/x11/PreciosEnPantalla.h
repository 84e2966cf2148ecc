#pragma once
// Prices on the shipped program's survey grid, under each workstation locale (EnLocale): reaching a cell by
// keys, the keys that type a price, a second workstation (another program on the same database) with a
// relvanta open, and the text a cell shows, read back through its editor and the clipboard.
#include "GrillaEnPantalla.h"

#include <QStandardPaths>

#include "support/ReferenciaNumeroTecleado.h"

class PreciosEnPantalla : public EnLocale<GrillaEnPantalla> {
protected:
    // `p`'s grid to the cell of column `columna` (1 the code, 7 the first competitor) of row `fila`.
    static void ACelda(PantallaX& p, int columna, int fila = 1) {
        using namespace grilla_en_pantalla;
        p.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
        ASSERT_TRUE(p.EsperarReposo());
        p.Teclas(QStringList(fila - 1, QStringLiteral("Down")) + QStringList(columna - 1, QStringLiteral("Right")));
        ASSERT_TRUE(p.EsperarReposo());
    }
    // The keys that type `texto` (xdotool's names), Enter after it when `enter`.
    static QStringList TeclasDe(const QString& texto, bool enter = true) {
        QStringList t;
        for (const QChar c : texto)
            t << (c == QLatin1Char(',') ? QStringLiteral("comma") : c == QLatin1Char('.') ? QStringLiteral("period") : QString(c));
        if (enter)
            t << QStringLiteral("Return");
        return t;
    }
    // A second workstation on the same database, relvanta `numero` open on it.
    void SegundaTerminal(PantallaX& y, int numero = 2) {
        ASSERT_TRUE(y.Iniciar()) << y.Error().toStdString();
        y.Locale(Locale());
        ASSERT_TRUE(y.IniciarPrograma(programa, {proceso_robot::Conexion(base)}));
        ASSERT_TRUE(y.EsperarVentanaActiva(kPrincipal, 30000)) << y.SalidaPrograma().toStdString();
        ASSERT_TRUE(y.Teclas(TeclasDe(QString::number(numero)), 0));
        ASSERT_TRUE(y.EsperarReposo(60000));
    }
    // The text `p`'s current cell shows: Enter opens its editor with it, which is selected and copied; Escape
    // closes the editor without a change. Needs xclip (SaltarSinPortapapeles).
    static QString TextoDeCelda(PantallaX& p) {
        p.Tecla(QStringLiteral("Return"));
        EXPECT_TRUE(p.EsperarReposo());
        p.Teclas({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        EXPECT_TRUE(p.EsperarReposo());
        const QString t = p.Portapapeles();
        p.Tecla(QStringLiteral("Escape"));
        EXPECT_TRUE(p.EsperarReposo());
        return t;
    }
    QString TextoDeCelda() { return TextoDeCelda(x); }
    // The clipboard is read through xclip: without it the test is skipped, said so.
    static bool HayPortapapeles() { return !QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty(); }
    // The text shows the stored price in the workstation's writing, and the reader of typed numbers (the
    // reference written apart) takes it back as that very price.
    void MuestraElPrecio(const QString& texto, const QString& guardado) {
        const ref_tecleo::Lectura l = ref_tecleo::Leer(texto, 4, false, QStringLiteral("100000000000"));
        EXPECT_EQ(l.estado, ref_tecleo::Estado::Numero) << texto.toStdString();
        EXPECT_EQ(l.valor, guardado) << texto.toStdString();
        if (guardado.contains(QLatin1Char('.')) || texto.contains(QLatin1Char(',')) || texto.contains(QLatin1Char('.'))) {
            EXPECT_TRUE(texto.contains(ComaDecimal() ? QLatin1Char(',') : QLatin1Char('.'))) << texto.toStdString();
        }
    }
};
