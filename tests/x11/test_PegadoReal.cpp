// Texts typed and pasted through the X server's clipboard into the survey's text fields (a competitor's
// name in the header, the comment cell of the grid), on the shipped program: what passes a field's limit,
// or holds a control character, is refused whole with the field's message and nothing of it is stored;
// what fits is stored whole, a character outside the basic plane (an emoji) counted as one.
#include "ProgramaEnPantalla.h"

#include <QPoint>
#include <QStandardPaths>

namespace {

class PegadoReal : public ProgramaEnPantalla {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            RV_SIN_PANTALLA_X("xclip");
        ProgramaEnPantalla::SetUp();
    }

    // The X clipboard holds `texto` (xclip owns it, as another program would), then Ctrl+V pastes it.
    void Pegar(const QString& texto) {
        ASSERT_NO_FATAL_FAILURE(AlPortapapeles(texto));
        x.Tecla(QStringLiteral("ctrl+v"));
    }
    // The same through the box's own menu, opened by the menu key or (at `clic`, in the window) by the right
    // button, and its Paste chosen with its access key.
    void PegarConMenu(const QString& texto, const QPoint& clic = {}) {
        ASSERT_NO_FATAL_FAILURE(AlPortapapeles(texto));
        if (clic.isNull())
            x.Tecla(QStringLiteral("Menu"));
        else
            x.ClicEnVentana(clic.x(), clic.y(), 3);
        ASSERT_TRUE(x.EsperarReposo());
        x.Tecla(QStringLiteral("p"));
    }
    void AlPortapapeles(const QString& texto) {
        ASSERT_TRUE(x.AlPortapapeles(texto));
        ASSERT_TRUE(x.EsperarReposo());
    }

    // From the header's last box: to the load button, which loads relvanta `numero`; then article 1001 typed
    // into row 1 and stored. `fila` receives the FROM and WHERE that read that row.
    void CargarYFila1001(int numero, QString& fila) {
        x.Teclas({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
        ASSERT_TRUE(PantallaX::Esperar([&] { return Reservas(Numero8(numero)) == 1; })) << x.VentanaActiva().toStdString();
        ASSERT_TRUE(x.EsperarReposo());
        x.Escribir(QStringLiteral("1001"));
        x.Tecla(QStringLiteral("Return"));
        fila = QStringLiteral(" FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND trim(IdArticulo) = '1001'").arg(numero);
        ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + fila, 1));
    }

    // The refusal's box is shown and answered, back to `ventana`; false when none came.
    bool Rechazo(const QString& ventana = kPrincipal) {
        const bool vino = x.EsperarVentanaActiva(TextoRechazo(), 10000);
        if (vino) {
            x.Tecla(QStringLiteral("Return"));
            x.EsperarVentanaActiva(ventana);
        }
        return vino;
    }
    static QString TextoRechazo() { return QStringLiteral("Aviso al Operador"); }

    // Nothing but the main window is shown, after the program settled.
    bool SinAviso() { return x.EsperarReposo() && x.VentanaActiva() == kPrincipal; }

    static QString Hex(const QString& t) { return QString::fromLatin1(t.toUtf8().toHex().toUpper()); }
};

TEST_F(PegadoReal, LoQueNoCabeOTieneControlesSeRechazaEnteroYLoQueCabeSeGuardaEntero) {
    proceso_robot::Sqlite db(base);
    const int numero = ProximoNumero();
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    const QString nombre = QString(49, QLatin1Char('x')) + emoji;   // 50 characters

    // Header: number, date and list left as offered; competitor 1.
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
    x.Escribir(QStringLiteral("Coto"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(SinAviso());

    // Competitor 2. Sixty keys at a scanner's speed: the 51st is refused with the field's message, the rest
    // come to the message box; the box keeps fifty.
    x.Escribir(QString(60, QLatin1Char('k')), 0);
    EXPECT_TRUE(Rechazo());
    ASSERT_TRUE(SinAviso());
    x.Teclas({QStringLiteral("Home"), QStringLiteral("shift+End"), QStringLiteral("BackSpace")});
    // Pasted: 60 and 5,000 characters, a tab, a line end, \x01 and ESC: each refused whole.
    for (const QString& t : {QString(60, QLatin1Char('p')), QString(5000, QLatin1Char('q')), QStringLiteral("Co\tto"),
                             QStringLiteral("Co\nto"), QStringLiteral("Co") + QChar(1) + QStringLiteral("to"),
                             QStringLiteral("Co") + QChar(27) + QStringLiteral("to")}) {
        Pegar(t);
        EXPECT_TRUE(Rechazo()) << t.size();
    }
    // 49 letters and an emoji: 50 characters, taken whole; one more is refused.
    Pegar(nombre);
    ASSERT_TRUE(SinAviso()) << x.VentanaActiva().toStdString();
    x.Escribir(QStringLiteral("z"), 0);
    EXPECT_TRUE(Rechazo());
    // The rest of the header, and the load button.
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return")});
    x.Escribir(QStringLiteral("Vea"));
    QString fila;
    ASSERT_NO_FATAL_FAILURE(CargarYFila1001(numero, fila));
    // Row 1: an article, then its comment cell (two to the left of the first competitor's price).
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT hex(Competidor2)") + fila).toString(), Hex(nombre));
    ASSERT_TRUE(x.EsperarReposo());
    x.Teclas({QStringLiteral("Left"), QStringLiteral("Left")});
    // A key opens the cell's editor; it is taken back, and what is pasted is all the editor holds.
    x.Escribir(QStringLiteral("c"));
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla(QStringLiteral("BackSpace"));
    for (const QString& t : {QString(60, QLatin1Char('p')), QString(5000, QLatin1Char('q')), QStringLiteral("a\tb"),
                             QStringLiteral("a") + QChar(27) + QStringLiteral("b")}) {
        Pegar(t);
        EXPECT_TRUE(Rechazo()) << t.size();
    }
    Pegar(nombre);
    ASSERT_TRUE(SinAviso());
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT hex(Comentario)") + fila, Hex(nombre)));
    // Fifty emoji fit where fifty characters fit: typed over the comment again, pasted.
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla(QStringLiteral("Left"));
    x.Escribir(QStringLiteral("c"));
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla(QStringLiteral("BackSpace"));
    Pegar(emoji.repeated(50));
    ASSERT_TRUE(SinAviso());
    x.Tecla(QStringLiteral("Return"));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT hex(Comentario)") + fila, Hex(emoji.repeated(50))));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT length(Comentario)") + fila).toInt(), 50);
    // Nothing refused was stored anywhere.
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE Comentario LIKE '%p%' OR Comentario LIKE '%q%' "
                                      "OR Competidor2 LIKE '%k%' OR instr(Comentario, char(9)) OR instr(Competidor2, char(9))"))
                  .toInt(),
              0);
}

// The box's own menu (the right button, or the menu key, then P for Paste) pastes through the same check
// as the keys: in a header box, the comment cell's editor and the load filter a text the field would refuse
// is refused whole with its message, and what the box held stays; what fits is taken. Blanks around a text
// are not counted, as the save trims them.
TEST_F(PegadoReal, ElPegarDelMenuPasaPorLaMismaComprobacion) {
    proceso_robot::Sqlite db(base);
    const int numero = ProximoNumero();
    const QString largo = QString(60, QLatin1Char('p'));

    // Competitor 1, then competitor 2 typed: the menu's Paste, opened by the menu key and by the right
    // button on the box, refuses each bad text and the box keeps "Disco".
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
    x.Escribir(QStringLiteral("Coto"));
    x.Tecla(QStringLiteral("Return"));
    x.Escribir(QStringLiteral("Disco"));
    ASSERT_TRUE(SinAviso());
    // Competitor 2's box, in the window: the header frame's top (600 twips) plus the box's own (600).
    const QPoint competidor2(4725 / 15 + 40, (600 + 600) / 15 + 10);
    for (const QPoint& clic : {QPoint(), competidor2})
        for (const QString& t : {largo, QStringLiteral("Di\tsco"), QStringLiteral("Di\nsco")}) {
            PegarConMenu(t, clic);
            EXPECT_TRUE(Rechazo()) << t.size() << (clic.isNull() ? " menu key" : " right button");
        }
    // Competitor 3 after the group: three blanks and fifty letters, typed at a scanner's speed, fit fifty.
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return")});
    x.Escribir(QStringLiteral("   ") + QString(50, QLatin1Char('v')), 0);
    ASSERT_TRUE(SinAviso()) << x.VentanaActiva().toStdString();
    QString fila;
    ASSERT_NO_FATAL_FAILURE(CargarYFila1001(numero, fila));
    // Row 1's comment: typed, then pasted onto from the editor's menu.
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT Competidor2") + fila).toString(), QStringLiteral("Disco"));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT Competidor3") + fila).toString(), QString(50, QLatin1Char('v')));
    ASSERT_TRUE(x.EsperarReposo());
    x.Teclas({QStringLiteral("Left"), QStringLiteral("Left")});
    x.Escribir(QStringLiteral("bueno"));
    ASSERT_TRUE(x.EsperarReposo());
    for (const QString& t : {largo, QString(10000, QLatin1Char('q')), QStringLiteral("a\tb"), QStringLiteral("a") + QChar(27)}) {
        PegarConMenu(t);
        EXPECT_TRUE(Rechazo()) << t.size();
    }
    PegarConMenu(QStringLiteral(" precio"));
    ASSERT_TRUE(SinAviso()) << x.VentanaActiva().toStdString();
    x.Tecla(QStringLiteral("Return"));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT Comentario") + fila, QStringLiteral("bueno precio")));

    // The load filter (F6 from the grid): a family typed, a tab pasted from the menu refused, the family
    // loaded as typed.
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla(QStringLiteral("F6"));
    const QString filtros = QStringLiteral("Filtros de Carga");
    ASSERT_TRUE(x.EsperarVentanaActiva(filtros));
    x.Escribir(QStringLiteral("YER"));
    for (const QString& t : {QStringLiteral("\tx"), QStringLiteral("x\ny")}) {
        PegarConMenu(t);
        EXPECT_TRUE(Rechazo(filtros)) << x.VentanaActiva().toStdString();
    }
    // Alt+A loads it; the load tells what came in.
    x.Tecla(QStringLiteral("alt+a"));
    ASSERT_TRUE(x.EsperarVentanaActiva(TextoRechazo(), 60000)) << x.VentanaActiva().toStdString();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    const QString yerba = QStringLiteral(" FROM V_MV_RELVANTA r JOIN V_MA_ARTICULOS a ON a.IDARTICULO = r.IdArticulo "
                                         "WHERE r.IdRelvanta = %1 AND a.idfamilia = 'YER'").arg(numero);
    EXPECT_TRUE(PantallaX::Esperar([&] { return db.Valor(QStringLiteral("SELECT COUNT(*)") + yerba).toInt() > 10; }, 60000));
    // Nothing refused was stored anywhere.
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND (Comentario LIKE '%pp%' "
                                      "OR Comentario LIKE '%qq%' OR instr(Comentario, char(9)) OR instr(Comentario, char(27)) "
                                      "OR Competidor2 <> 'Disco')")
                           .arg(numero))
                  .toInt(),
              0);
}

// Competitor prices typed at a scanner's pace into the grid of the shipped program: "1.234,56" and
// "1,234.56" are both one thousand two hundred and thirty-four and fifty-six hundredths in the database; a
// bare "1.234", which may be either a thousand and more or one and a bit, is refused with the refusal's box
// (its words, naming the competitor and saying how to write the number, are checked offscreen:
// Edicion.UnPrecioTecleadoTeclaPorTeclaSeGuardaComoSeEscribio), and nothing is stored; typed over as meant,
// it is.
TEST_F(PegadoReal, PreciosConSeparadoresDeMilesATodaVelocidad) {
    proceso_robot::Sqlite db(base);
    const int numero = ProximoNumero();
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
    x.Escribir(QStringLiteral("Coto"));
    x.Tecla(QStringLiteral("Return"));
    x.Escribir(QStringLiteral("Disco"));
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return")});
    x.Escribir(QStringLiteral("Vea"));
    QString fila;
    ASSERT_NO_FATAL_FAILURE(CargarYFila1001(numero, fila));
    // Enter after the code went on to the first competitor's price.
    ASSERT_TRUE(x.EsperarReposo());
    x.Escribir(QStringLiteral("1.234,56"), 0);
    x.Teclas({QStringLiteral("Return")}, 0);
    x.Escribir(QStringLiteral("1,234.56"), 0);
    x.Teclas({QStringLiteral("Return")}, 0);
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1") + fila, 1234.56));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta2") + fila, 1234.56));
    ASSERT_TRUE(SinAviso()) << x.VentanaActiva().toStdString();
    // The third competitor's price: ambiguous.
    x.Escribir(QStringLiteral("1.234"), 0);
    x.Teclas({QStringLiteral("Return")}, 0);
    ASSERT_TRUE(x.EsperarVentanaActiva(TextoRechazo(), 10000)) << x.VentanaActiva().toStdString();
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(x.EsperarReposo());
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT Relvanta3") + fila).toDouble(), 0);
    // The text stays in the cell to be mended: typed over as the clerk meant it, it is stored.
    x.Teclas({QStringLiteral("Home"), QStringLiteral("shift+End"), QStringLiteral("BackSpace")});
    x.Escribir(QStringLiteral("1234"), 0);
    x.Teclas({QStringLiteral("Return")}, 0);
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta3") + fila, 1234));
    EXPECT_TRUE(SinAviso()) << x.VentanaActiva().toStdString();
}

}  // namespace
