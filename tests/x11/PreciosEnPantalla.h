#pragma once
// Prices on the shipped program's survey grid, under each workstation locale (EnLocale): reaching a cell by
// keys, the keys that type a price, a second workstation (another program on the same database) with a
// relvanta open, and the text a cell shows, read back through its editor and the clipboard.
#include "GrillaEnPantalla.h"

#include <QStandardPaths>

#include "support/ReferenciaNumeroTecleado.h"

class PreciosEnPantalla : public EnLocale<GrillaEnPantalla> {
protected:
    // A cell's text is read back through the clipboard (xclip): without it the test is skipped, said so.
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            RV_SIN_PANTALLA_X("xclip");
        EnLocale<GrillaEnPantalla>::SetUp();
    }
    // Row `n` of the demo's relvanta 2 as its grid orders them (by ID, 1 the first), for a query's FROM.
    static QString DeLaFila(int n) {
        return QStringLiteral(" FROM V_MV_RELVANTA WHERE ID = (SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = 2 ORDER BY "
                              "ID LIMIT 1 OFFSET %1)")
            .arg(n - 1);
    }
    // Relvanta 2, open on `y`, finalized there through its check box, as asked: every row stored finalized.
    void FinalizarEn(PantallaX& y) {
        using namespace grilla_en_pantalla;
        y.ClicEnVentana(kFinalizar.x(), kFinalizar.y());
        ASSERT_TRUE(y.EsperarVentanaActiva(QStringLiteral("ATENCIÓN")));
        y.Tecla(QStringLiteral("Return"));
        ASSERT_TRUE(y.EsperarVentanaActiva(QStringLiteral("Aviso al Usuario"), 60000));
        y.Tecla(QStringLiteral("Return"));
        ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT MIN(Finalizado) FROM V_MV_RELVANTA WHERE IdRelvanta = 2"), 1));
    }
    // The text `p`'s current cell shows: Enter opens its editor with it, which is selected and copied; Escape
    // closes the editor without a change.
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
