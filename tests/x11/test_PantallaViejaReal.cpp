// Two workstations on one database, each the shipped program on a display of its own, under each workstation
// locale (C keeping prices with no decimals, es_AR with three): B's screen still shows prices that A changed
// since. What B enters there at a scanner's pace, the old price typed again, pasted or copied down over A's rows,
// is set against what is stored now: asked about, naming both prices (No, the default, keeps A's, which B's cell
// then shows; Yes stores B's); a cell B only passes over (copying what it shows) asks nothing. Delete on a
// relvanta A finalized tells B so, and B's window shows it finalized. Checked in the database.
#include "PreciosEnPantalla.h"

#include "core/Moneda.h"

namespace pantalla_vieja_real {

using namespace grilla_en_pantalla;

const QString kPregunta = QStringLiteral("Aviso al Operador");   // the question between two workstations
const QString kAvisoVentana = QStringLiteral("Aviso al operador...");

class PantallaViejaReal : public PreciosEnPantalla {
protected:
    void AntesDeIniciar() override {
        ASSERT_TRUE(proceso_robot::Sqlite(base).Ejecutar(
            QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'CantidadDecimales';").arg(ComaDecimal() ? 3 : 0)));
    }
    // Relvanta 2's first three rows at 12.5 for the first competitor; then B (x) and A (y) open it.
    void AbrirEnDos(PantallaX& y) {
        ASSERT_TRUE(proceso_robot::Sqlite(base).Ejecutar(
            QStringLiteral("UPDATE V_MV_RELVANTA SET Relvanta1 = 12.5 WHERE ID IN (SELECT ID FROM V_MV_RELVANTA "
                           "WHERE IdRelvanta = 2 ORDER BY ID LIMIT 3);")));
        ASSERT_TRUE(AbrirRelvanta(2));
        ASSERT_NO_FATAL_FAILURE(SegundaTerminal(y));
    }
    // The first competitor's price of row `fila` as an exact text ("12.5").
    QString Precio(int fila) {
        return Moneda::DesdeTexto(proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT Relvanta1") + DeLaFila(fila)).toString())
            .ToString();
    }
    // A stores `precio` for the first competitor of row `fila`, typed on its own screen.
    void AGuarda(PantallaX& y, int fila, const QString& precio) {
        ASSERT_NO_FATAL_FAILURE(ACelda(y, 7, fila));
        y.Teclas(TeclasDe(precio));
        ASSERT_TRUE(PantallaX::Esperar([&] { return Precio(fila) == precio; })) << Precio(fila).toStdString();
    }
    // The old price as B writes it.
    QString DoceYMedio() const { return ComaDecimal() ? QStringLiteral("12,5") : QStringLiteral("12.5"); }
    // Once the box `titulo` shows on B's screen, `tecla` answers it.
    void Responder(const QString& titulo, const QString& tecla) {
        ASSERT_TRUE(x.EsperarVentanaActiva(titulo)) << x.VentanaActiva().toStdString();
        x.Tecla(tecla);
    }
    // B's window is back, at rest.
    void DeVuelta() {
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal)) << x.VentanaActiva().toStdString();
        ASSERT_TRUE(EsperarQuieto());
    }
    // B's `teclas`, in one burst on the first competitor's cell of row 1, are asked about over A's `precio`: No
    // (Return, the default) keeps it, and B's cell then shows it.
    void SeQuedaLoDeA(const QStringList& teclas, const QString& precio) {
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        ASSERT_TRUE(x.Teclas(teclas, 0));
        ASSERT_NO_FATAL_FAILURE(Responder(kPregunta, QStringLiteral("Return")));
        ASSERT_NO_FATAL_FAILURE(DeVuelta());
        EXPECT_EQ(Precio(1), precio);
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        MuestraElPrecio(TextoDeCelda(), precio);
    }
    // B's program, at rest, shows no box.
    void SinAviso() {
        ASSERT_TRUE(EsperarQuieto());
        ASSERT_EQ(x.VentanaActiva().toStdString(), kPrincipal.toStdString());
    }
    // The ID of row `fila`.
    QString Id(int fila) { return proceso_robot::Sqlite(base).Valor(QStringLiteral("SELECT ID") + DeLaFila(fila)).toString(); }
    QString PrecioDe(const QString& id) {
        return Moneda::DesdeTexto(proceso_robot::Sqlite(base)
                                      .Valor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE ID = ") + id)
                                      .toString())
            .ToString();
    }
};

}  // namespace pantalla_vieja_real

using pantalla_vieja_real::PantallaViejaReal;

// A stores 4321 over 12.5; B, whose cell still shows 12.5, types "12,5⏎" in one burst: asked, No (the default)
// keeps 4321, which B's cell then shows. A stores 777; B's "12,5⏎" again, answered Yes, stores 12.5.
TEST_P(PantallaViejaReal, ElPrecioVistoTecleadoSobreElDeOtraTerminalSePregunta) {
    using namespace pantalla_vieja_real;
    PantallaX y;
    ASSERT_NO_FATAL_FAILURE(AbrirEnDos(y));
    ASSERT_NO_FATAL_FAILURE(AGuarda(y, 1, QStringLiteral("4321")));

    ASSERT_NO_FATAL_FAILURE(SeQuedaLoDeA(TeclasDe(DoceYMedio()), QStringLiteral("4321")));

    ASSERT_NO_FATAL_FAILURE(AGuarda(y, 1, QStringLiteral("777")));
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    ASSERT_TRUE(x.Teclas(TeclasDe(DoceYMedio()), 0));
    ASSERT_NO_FATAL_FAILURE(Responder(kPregunta, QStringLiteral("alt+s")));
    ASSERT_TRUE(PantallaX::Esperar([&] { return Precio(1) == QStringLiteral("12.5"); })) << Precio(1).toStdString();
}

// A stores 999, 777 and 888 on rows 1 to 3, all at 12.5 on B's screen. B selects the three (shift and Down, in
// one burst) and copies row 1's 12.5 down: row 1, passed over, keeps 999 unasked; row 2 is asked about and
// answered Yes (12.5 stored); row 3 answered No keeps 888, which B's cell then shows.
TEST_P(PantallaViejaReal, CompletarSobreFilasDeOtraTerminalPregunta) {
    using namespace pantalla_vieja_real;
    PantallaX y;
    ASSERT_NO_FATAL_FAILURE(AbrirEnDos(y));
    ASSERT_NO_FATAL_FAILURE(AGuarda(y, 1, QStringLiteral("999")));
    ASSERT_NO_FATAL_FAILURE(AGuarda(y, 2, QStringLiteral("777")));
    ASSERT_NO_FATAL_FAILURE(AGuarda(y, 3, QStringLiteral("888")));

    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    ASSERT_TRUE(x.Teclas({QStringLiteral("shift+Down"), QStringLiteral("shift+Down"), QStringLiteral("alt+m")}, 0));
    ASSERT_NO_FATAL_FAILURE(Responder(QStringLiteral("Atención!"), QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(Responder(kPregunta, QStringLiteral("alt+s")));
    ASSERT_TRUE(PantallaX::Esperar([&] { return Precio(2) == QStringLiteral("12.5"); })) << Precio(2).toStdString();
    ASSERT_NO_FATAL_FAILURE(Responder(kPregunta, QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(Responder(QStringLiteral("Aviso al Usuario"), QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(DeVuelta());
    EXPECT_EQ(Precio(1), QStringLiteral("999"));
    EXPECT_EQ(Precio(2), QStringLiteral("12.5"));
    EXPECT_EQ(Precio(3), QStringLiteral("888"));
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7, 3));
    MuestraElPrecio(TextoDeCelda(), QStringLiteral("888"));
}

// A finalizes relvanta 2 through its check box. B, whose window still shows it open, moves down a row and
// presses Delete in one burst: told that another workstation finalized it, no row goes, and B's window shows
// it finalized (a price typed on a cell is then refused).
TEST_P(PantallaViejaReal, SuprimirEnUnaRelvantaFinalizadaEnOtraTerminalLoDice) {
    using namespace pantalla_vieja_real;
    PantallaX y;
    ASSERT_NO_FATAL_FAILURE(AbrirEnDos(y));
    const QString filas = QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 2");
    const int antes = proceso_robot::Sqlite(base).Valor(filas).toInt();
    ASSERT_NO_FATAL_FAILURE(FinalizarEn(y));

    x.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
    ASSERT_TRUE(x.EsperarReposo());
    ASSERT_TRUE(x.Teclas({QStringLiteral("Down"), QStringLiteral("Delete")}, 0));
    ASSERT_NO_FATAL_FAILURE(Responder(kAvisoVentana, QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(DeVuelta());
    EXPECT_EQ(proceso_robot::Sqlite(base).Valor(filas).toInt(), antes);
    // The window shows it finalized: a price typed on a cell is refused, not opened.
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7, 2));
    x.Tecla(QStringLiteral("5"));
    ASSERT_NO_FATAL_FAILURE(Responder(kAvisoVentana, QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(DeVuelta());
    EXPECT_EQ(proceso_robot::Sqlite(base).Valor(filas).toInt(), antes);
}

// A stores 1234.5 over 12.5. B passes over the cell, copying what it shows: Enter, Ctrl+A, Ctrl+C and Down in one
// burst ask nothing, and A's price stays (what B copied is the old price, as B's cell showed it). Back on the cell,
// B pastes that very text over what it shows (Enter, Ctrl+A, Ctrl+V, Enter in one burst): the clerk's entry, asked
// about; No (the default) keeps A's price, which B's cell then shows. A stores 99: B copies what the cell shows
// and pastes it over itself through the box's menu, then Enter: asked about too, No keeping 99.
TEST_P(PantallaViejaReal, PasarPorUnaCeldaCopiandolaNoPreguntaYPegarlaSi) {
    using namespace pantalla_vieja_real;
    PantallaX y;
    ASSERT_NO_FATAL_FAILURE(AbrirEnDos(y));
    ASSERT_NO_FATAL_FAILURE(AGuarda(y, 1, QStringLiteral("1234.5")));

    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    ASSERT_TRUE(x.Teclas({QStringLiteral("Return"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c"), QStringLiteral("Down")}, 0));
    ASSERT_NO_FATAL_FAILURE(SinAviso());
    EXPECT_EQ(Precio(1), QStringLiteral("1234.5"));
    MuestraElPrecio(x.Portapapeles(), QStringLiteral("12.5"));

    ASSERT_NO_FATAL_FAILURE(SeQuedaLoDeA(
        {QStringLiteral("Return"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+v"), QStringLiteral("Return")},
        QStringLiteral("1234.5")));

    ASSERT_NO_FATAL_FAILURE(AGuarda(y, 1, QStringLiteral("99")));
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    ASSERT_TRUE(x.Teclas({QStringLiteral("Return"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c"), QStringLiteral("Menu")}, 0));
    ASSERT_TRUE(x.EsperarDesplegable(true));
    x.Tecla(QStringLiteral("p"));
    ASSERT_TRUE(x.EsperarDesplegable(false));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_NO_FATAL_FAILURE(Responder(kPregunta, QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(DeVuelta());
    EXPECT_EQ(Precio(1), QStringLiteral("99"));
}

// A stores 777 on row 3 and deletes row 2 (Delete, answered Yes), rows 1 to 3 at 12.5 on B's screen. B selects rows
// 1 to 4 and copies row 1 down in one burst: row 2's loss is told, row 3 is asked about (No keeps 777), row 4
// takes 12.5, and row 5, outside the selection, keeps its price. B's grid then shows what is stored.
TEST_P(PantallaViejaReal, CompletarSobreUnaFilaBorradaEnOtraTerminalSigueEnLasElegidas) {
    using namespace pantalla_vieja_real;
    PantallaX y;
    ASSERT_NO_FATAL_FAILURE(AbrirEnDos(y));
    const QString id2 = Id(2), id3 = Id(3), id4 = Id(4), id5 = Id(5);
    const QString quinta = PrecioDe(id5);
    ASSERT_NE(quinta, QStringLiteral("12.5"));
    ASSERT_NE(PrecioDe(id4), QStringLiteral("12.5"));
    ASSERT_NO_FATAL_FAILURE(AGuarda(y, 3, QStringLiteral("777")));
    ASSERT_NO_FATAL_FAILURE(ACelda(y, 1, 2));
    y.Tecla(QStringLiteral("Delete"));
    ASSERT_TRUE(y.EsperarVentanaActiva(QStringLiteral("Atención!")));
    y.Tecla(QStringLiteral("alt+s"));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE ID = ") + id2, 0));

    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
    ASSERT_TRUE(x.Teclas({QStringLiteral("shift+Down"), QStringLiteral("shift+Down"), QStringLiteral("shift+Down"),
                          QStringLiteral("alt+m")},
                         0));
    ASSERT_NO_FATAL_FAILURE(Responder(QStringLiteral("Atención!"), QStringLiteral("Return")));
    // Each box of the copy (the row gone, the question about row 3) answered with Return (No), until its end.
    const QString fin = QStringLiteral("Aviso al Usuario");
    int cajas = 0;
    for (;;) {
        ASSERT_TRUE(PantallaX::Esperar([&] {
            const QString v = x.VentanaActiva();
            return v == kPregunta || v == fin;
        })) << x.VentanaActiva().toStdString();
        if (x.VentanaActiva() == fin)
            break;
        // A box takes no answer until a person could have read it.
        ASSERT_TRUE(x.EsperarReposo());
        const QString caja = x.Xdo({QStringLiteral("getactivewindow")});
        x.Tecla(QStringLiteral("Return"));
        ASSERT_TRUE(PantallaX::Esperar([&] { return x.Xdo({QStringLiteral("getactivewindow")}) != caja; }));
        ASSERT_LT(++cajas, 5);
    }
    ASSERT_NO_FATAL_FAILURE(Responder(fin, QStringLiteral("Return")));
    ASSERT_NO_FATAL_FAILURE(DeVuelta());
    EXPECT_EQ(cajas, 2);
    EXPECT_EQ(PrecioDe(id3), QStringLiteral("777"));
    EXPECT_EQ(PrecioDe(id4), QStringLiteral("12.5"));
    EXPECT_EQ(PrecioDe(id5), quinta);
    ASSERT_EQ(Id(2), id3);
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 7, 2));
    MuestraElPrecio(TextoDeCelda(), QStringLiteral("777"));
}

// Insert on the last row appends one; a comment typed there ("nota") stores a row without an article. Back on that
// cell, emptied (Enter, Ctrl+A, BackSpace, Enter): stored empty, no box, all in one burst.
TEST_P(PantallaViejaReal, LaCeldaVaciadaDeUnaFilaSinArticuloSeGuarda) {
    using namespace pantalla_vieja_real;
    ASSERT_TRUE(AbrirRelvanta(2));
    const QString sinArticulo = QStringLiteral(
        "SELECT COALESCE(Comentario, 'NULL') FROM V_MV_RELVANTA WHERE IdRelvanta = 2 AND trim(IdArticulo) = ''");
    ASSERT_NO_FATAL_FAILURE(ACelda(x, 1, 10));
    QStringList teclas{QStringLiteral("Insert"), QStringLiteral("Down")};
    teclas << QStringList(4, QStringLiteral("Right")) << TeclasDe(QStringLiteral("nota")) << QStringLiteral("Left")
           << QStringLiteral("Return") << QStringLiteral("ctrl+a") << QStringLiteral("BackSpace") << QStringLiteral("Return");
    ASSERT_TRUE(x.Teclas(teclas, 0));
    ASSERT_NO_FATAL_FAILURE(SinAviso());
    EXPECT_EQ(proceso_robot::Sqlite(base).Valor(sinArticulo).toString(), QStringLiteral("NULL"));
}

// Row 1's comment empty as this program stores it (""). A types "abc" there, then empties it again (stored NULL):
// what B's screen shows, held in another form. B's "x" typed on that cell in one burst is stored without a question.
TEST_P(PantallaViejaReal, ElComentarioQueOtraTerminalDejoComoEstabaNoSePregunta) {
    using namespace pantalla_vieja_real;
    ASSERT_TRUE(proceso_robot::Sqlite(base).Ejecutar(
        QStringLiteral("UPDATE V_MV_RELVANTA SET Comentario = '' WHERE ID = %1;").arg(Id(1))));
    PantallaX y;
    ASSERT_NO_FATAL_FAILURE(AbrirEnDos(y));
    const QString comentario = QStringLiteral("SELECT COALESCE(Comentario, 'NULL')") + DeLaFila(1);
    ASSERT_NO_FATAL_FAILURE(ACelda(y, 5));
    y.Teclas(TeclasDe(QStringLiteral("abc")));
    ASSERT_TRUE(EsperarValor(comentario, QStringLiteral("abc")));
    ASSERT_NO_FATAL_FAILURE(ACelda(y, 5));
    y.Teclas({QStringLiteral("Return"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace"), QStringLiteral("Return")});
    ASSERT_TRUE(EsperarValor(comentario, QStringLiteral("NULL")));

    ASSERT_NO_FATAL_FAILURE(ACelda(x, 5));
    ASSERT_TRUE(x.Teclas(TeclasDe(QStringLiteral("x")), 0));
    ASSERT_NO_FATAL_FAILURE(SinAviso());
    EXPECT_EQ(proceso_robot::Sqlite(base).Valor(comentario).toString(), QStringLiteral("x"));
}

INSTANTIATE_TEST_SUITE_P(Locales, PantallaViejaReal, ::testing::ValuesIn(kLocalesEstacion), NombreLocale);
