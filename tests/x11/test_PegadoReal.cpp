// Texts typed and pasted through the X server's clipboard into the survey's text fields (a competitor's
// name in the header, the comment cell of the grid), on the shipped program: what passes a field's limit,
// or holds a control character, is refused whole with the field's message and nothing of it is stored;
// what fits is stored whole, a character outside the basic plane (an emoji) counted as one.
#include "ProgramaEnPantalla.h"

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
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), x.Display());
        p.setProcessEnvironment(e);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
        ASSERT_TRUE(p.waitForStarted(10000));
        p.write(texto.toUtf8());
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(10000) && p.exitCode() == 0);
        ASSERT_TRUE(x.EsperarReposo());
        x.Tecla(QStringLiteral("ctrl+v"));
    }

    // The refusal's box is shown and answered; false when none came.
    bool Rechazo() {
        const bool vino = x.EsperarVentanaActiva(TextoRechazo(), 10000);
        if (vino) {
            x.Tecla(QStringLiteral("Return"));
            x.EsperarVentanaActiva(kPrincipal);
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
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
    ASSERT_TRUE(PantallaX::Esperar([&] { return Reservas(Numero8(numero)) == 1; })) << x.VentanaActiva().toStdString();
    ASSERT_TRUE(x.EsperarReposo());

    // Row 1: an article, then its comment cell (two to the left of the first competitor's price).
    x.Escribir(QStringLiteral("1001"));
    x.Tecla(QStringLiteral("Return"));
    const QString fila = QStringLiteral(" FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND trim(IdArticulo) = '1001'").arg(numero);
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + fila, 1));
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

}  // namespace
