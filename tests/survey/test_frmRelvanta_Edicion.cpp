// The relvanta window's in-grid editing, article check and finalizing, driven through the grid's and the
// editor's events on the real window over the demo database: a code typed and Enter fills the row with its
// own price and offer, competitor prices follow with Enter, finalizing writes the price list; unknown and
// repeated codes are refused with nothing stored; finalizing stores the editor's text first and leaves the
// box cleared when it is refused or the batch fails.
#include "PruebaRelvanta.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <csignal>

#include "grid/QvDbGrid.h"
#include "platform/FlexGrid.h"
#include "platform/PruebaVentanas.h"
#include "core/Vb.h"
#include "support/RegistroCapturado.h"
#include "survey/DatosRelvanta.h"

using namespace prueba_relvanta;
namespace Col = DatosRelvanta::Columna;

namespace {

constexpr long kVerdeOferta = vb::RGB(192, 255, 192);

class Edicion : public PruebaRelvanta {
protected:
    FlexGrid& G() { return *V().QvDbGrid1->MsFlexGrid; }
    TextBox& Editor() { return *V().QvDbGrid1->TxtEdit; }
    long Contar(const QString& sql) { return Valor(sql).toLongLong(); }

    // A new relvanta (number 3) loaded on the first list entry.
    void CargarNueva() {
        V().txtFields(frmRelvanta::kCompetidor1).Text(QStringLiteral("Uno"));
        V().cmdFiltrar_Click();
        ASSERT_FALSE(V().cmdFiltrar->isEnabled());
    }
    // Types `texto` into the current cell as the user does: the first key opens the editor, then Enter.
    void Escribir(const QString& texto) {
        int tecla = texto.isEmpty() ? vb::vbKeySpace : texto.at(0).unicode();
        V().QvDbGrid1_MSFlexGridKeyPress(tecla);
        Editor().Text(texto);
        int codigo = vb::vbKeyReturn, shift = 0;
        V().QvDbGrid1_txtEditKeyDown(codigo, shift);
    }
    void IrA(int fila, int columna) {
        G().Row(fila);
        G().Col(columna);
    }
    double PrecioLista(const QString& lista, const QString& columna, const QString& articulo) {
        return Valor(QStringLiteral("SELECT %1 FROM V_MA_PRECIOS WHERE IDLISTA = '%2' AND TIPOLISTA = 'V' "
                                    "AND trim(IDARTICULO) = '%3'")
                         .arg(columna, lista, articulo))
            .toDouble();
    }
    long FilasGuardadas() { return Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3")); }
};

}  // namespace

// The main road: a code and Enter fill the row (own price, offer in green) and store it, the competitor
// prices follow with Enter, finalizing carries the lowest one into the list's class-3 price.
TEST_F(Edicion, CargarUnArticuloSusPreciosYFinalizar) {
    Preparar();
    frmRelvanta& v = Abrir();
    // The number typed and the field left: a free number, written with eight digits.
    v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("3"));
    bool cancel = false;
    v.txtFields_Validate(frmRelvanta::kNumero, cancel);
    ASSERT_FALSE(cancel);
    ASSERT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    CargarNueva();
    ServicioMensajes::Guionizar();

    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1001"));
    ASSERT_TRUE(Textos().empty()) << Textos()[0].toStdString();
    EXPECT_FALSE(Editor().Visible());
    EXPECT_EQ(G().TextMatrix(1, Col::IdArticulo), QStringLiteral("%1").arg(QStringLiteral("1001"), 25));
    EXPECT_EQ(G().TextMatrix(1, Col::DescripcionArticulo).trimmed(),
              Valor(QStringLiteral("SELECT Descripcion FROM V_MA_ARTICULOS WHERE trim(IDARTICULO) = '1001'"))
                  .toString()
                  .trimmed());
    EXPECT_FALSE(G().TextMatrix(1, Col::DatosOferta).trimmed().isEmpty());
    EXPECT_EQ(v.LblDatosOferta->Caption(), G().TextMatrix(1, Col::DatosOferta));
    G().Col(Col::Precio);
    EXPECT_EQ(G().CellBackColor(), kVerdeOferta);
    EXPECT_EQ(FilasGuardadas(), 1);
    const double oferta = PrecioLista(QStringLiteral("0001"), QStringLiteral("Precio2"), QStringLiteral("1001"));
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT Precio FROM V_MV_RELVANTA WHERE IdRelvanta = 3")).toDouble(), oferta);

    // Enter after a valid code goes to the first competitor price.
    IrA(1, Col::Relvanta1);
    Escribir(QStringLiteral("950"));
    EXPECT_EQ(G().Col(), Col::Relvanta2);
    Escribir(QStringLiteral("900"));
    EXPECT_EQ(G().Col(), Col::Relvanta3);
    Escribir(QStringLiteral("1000"));
    // Column 9 of the last row of the last page: a new empty row, its code cell current.
    EXPECT_EQ(G().Rows(), 3);
    EXPECT_EQ(G().Row(), 2);
    EXPECT_EQ(G().Col(), Col::IdArticulo);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT Relvanta2 FROM V_MV_RELVANTA WHERE IdRelvanta = 3")).toDouble(), 900);
    EXPECT_TRUE(Textos().empty());

    const double otraLista = PrecioLista(QStringLiteral("0002"), QStringLiteral("Precio3"), QStringLiteral("1001"));
    ServicioMensajes::Guionizar({vb::vbYes});
    v.ChkFinalizar->Value(vb::vbChecked);
    EXPECT_TRUE(v.lblFinalizada->Visible());
    EXPECT_EQ(v.ChkFinalizar->Value(), vb::vbChecked);
    EXPECT_FALSE(v.HuboError());
    EXPECT_DOUBLE_EQ(PrecioLista(QStringLiteral("0001"), QStringLiteral("Precio3"), QStringLiteral("1001")), 900);
    EXPECT_EQ(Valor(QStringLiteral("SELECT IdRelvanta FROM V_MA_PRECIOS WHERE IDLISTA = '0001' AND TIPOLISTA = 'V' "
                                   "AND trim(IDARTICULO) = '1001'"))
                  .toInt(),
              3);
    EXPECT_DOUBLE_EQ(PrecioLista(QStringLiteral("0002"), QStringLiteral("Precio3"), QStringLiteral("1001")), otraLista);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3 AND Finalizado = 1")), 1);

    // A finalized relvanta opens no editor and is not finalized twice.
    IrA(2, Col::IdArticulo);
    int tecla = '5';
    v.QvDbGrid1_MSFlexGridKeyPress(tecla);
    EXPECT_FALSE(Editor().Visible());
    ServicioMensajes::Guionizar();
    v.ChkFinalizar->Value(vb::vbUnchecked);
    ASSERT_EQ(Textos().size(), 1u);
    EXPECT_EQ(Textos()[0], QStringLiteral("La Relvanta: 00000003 Ya esta finalizado\r\nNO puede modificar"));
}

// One save per edit: a row's code and its three competitor prices, each typed into the editor and stored
// with Enter, are four writes of the row, and four entries in the change log that the other workstations'
// grids follow.
TEST_F(Edicion, CadaCeldaSeGuardaUnaSolaVez) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    ServicioMensajes::Guionizar();
    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1001"));
    ASSERT_EQ(G().Col(), Col::Relvanta1);
    for (const char* precio : {"950", "900", "1000"}) {
        ASSERT_TRUE(v.isActiveWindow());
        Escribir(QString::fromLatin1(precio));
    }
    EXPECT_TRUE(Textos().empty());
    const qint64 id = Valor(QStringLiteral("SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = 3")).toLongLong();
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT Relvanta3 FROM V_MV_RELVANTA WHERE ID = %1").arg(id)).toDouble(), 1000);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM QV_CAMBIOS WHERE Tabla = 'V_MV_RELVANTA' AND Fila = %1").arg(id)), 4);
}

// A signal closes the window while a competitor price waits in the editor: nobody is there to be told, so a
// text that is not stored (refused, or its write failed) goes to the log with the column, row and relvanta
// it was typed in; one that is stored leaves no line.
TEST_F(Edicion, AlCerrarPorSenalLoQueNoSeGuardaQuedaEnElRegistro) {
    const struct {
        const char* texto;
        bool falla;            // the database refuses every change of the row
        double guardado;       // Relvanta2 afterwards
        const char* motivo;    // in the log; nullptr when nothing is logged
    } casos[] = {
        {"77", false, 77, nullptr},
        {"999999999999", false, 0, "demasiado grande"},
        {"-5", false, 0, "negativo"},
        {"88", true, 0, "disco lleno"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        Preparar();
        frmRelvanta& v = Abrir();
        CargarNueva();
        IrA(1, Col::IdArticulo);
        Escribir(QStringLiteral("1001"));
        IrA(1, Col::Relvanta2);
        int tecla = '1';
        v.QvDbGrid1_MSFlexGridKeyPress(tecla);
        ASSERT_TRUE(Editor().Visible());
        Editor().Text(QString::fromLatin1(c.texto));
        if (c.falla)
            Ejecutar(QStringLiteral("CREATE TRIGGER PRUEBA_LLENO BEFORE UPDATE ON V_MV_RELVANTA BEGIN "
                                    "SELECT RAISE(ABORT, 'disco lleno'); END;"));
        ServicioMensajes::Guionizar();
        RegistroCapturado registro;
        CerrarAlRecibirSenal(&v);
        ::raise(SIGTERM);
        for (int i = 0; i < 200 && !v.Descargada(); ++i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        CerrarAlRecibirSenal(nullptr);
        ASSERT_TRUE(v.Descargada());
        EXPECT_TRUE(Textos().empty());
        EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT Relvanta2 FROM V_MV_RELVANTA WHERE IdRelvanta = 3")).toDouble(),
                         c.guardado);
        const QStringList perdido = RegistroCapturado::Con(
            {QStringLiteral("no se guardó \"%1\"").arg(QString::fromLatin1(c.texto)), QStringLiteral("\"Relvanta 2\""),
             QStringLiteral("fila 1"), QStringLiteral("1001"), QStringLiteral("00000003")});
        if (!c.motivo) {
            EXPECT_TRUE(perdido.isEmpty()) << perdido.join(QLatin1Char('\n')).toStdString();
        } else {
            EXPECT_FALSE(RegistroCapturado::Con({QStringLiteral("no se guardó \"%1\"").arg(QString::fromLatin1(c.texto)),
                                                 QString::fromUtf8(c.motivo)})
                             .isEmpty())
                << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(perdido.isEmpty()) << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
        }
        ventana_.reset();
        RestablecerValoresGlobales();
    }
}

// Unknown, lent-out and repeated codes are refused with their message: nothing stored, the editor kept open.
TEST_F(Edicion, CodigosInexistentesORepetidosSeRechazan) {
    Preparar();
    Abrir();
    CargarNueva();
    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1002"));
    ASSERT_EQ(FilasGuardadas(), 1);
    IrA(1, Col::Relvanta3);
    Escribir(QStringLiteral("1"));   // appends row 2
    ASSERT_EQ(G().Row(), 2);

    struct Caso {
        QString codigo, mensaje;
    };
    for (const Caso& c : {Caso{QStringLiteral("777777"), QStringLiteral("Articulo inexistente")},
                          Caso{QStringLiteral("9004"), QStringLiteral("Articulo inexistente")},
                          Caso{QStringLiteral(" 1002"), QStringLiteral("Articulo duplicado en la carga")}}) {
        SCOPED_TRACE(c.codigo.toStdString());
        ServicioMensajes::Guionizar();
        IrA(2, Col::IdArticulo);
        Escribir(c.codigo);
        ASSERT_EQ(Textos().size(), 1u);
        EXPECT_EQ(Textos()[0], c.mensaje);
        EXPECT_TRUE(Editor().Visible());
        EXPECT_EQ(G().Col(), Col::IdArticulo);
        EXPECT_TRUE(G().TextMatrix(2, Col::IdArticulo).isEmpty());
        EXPECT_EQ(FilasGuardadas(), 1);
        int esc = vb::vbKeyEscape, shift = 0;
        V().QvDbGrid1_txtEditKeyDown(esc, shift);
        EXPECT_FALSE(Editor().Visible());
    }
}

// The editor's text is stored before finalizing, so the price written is the one typed.
TEST_F(Edicion, FinalizarGuardaAntesElTextoDelEditor) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1002"));
    IrA(1, Col::Relvanta1);
    int tecla = '8';
    v.QvDbGrid1_MSFlexGridKeyPress(tecla);
    Editor().Text(QStringLiteral("812"));
    ServicioMensajes::Guionizar({vb::vbYes});
    v.ChkFinalizar->Value(vb::vbChecked);
    EXPECT_TRUE(v.lblFinalizada->Visible());
    EXPECT_FALSE(Editor().Visible());
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE IdRelvanta = 3")).toDouble(), 812);
    EXPECT_DOUBLE_EQ(PrecioLista(QStringLiteral("0001"), QStringLiteral("Precio3"), QStringLiteral("1002")), 812);
}

// A No, no list chosen, or a batch the database refuses: the box is cleared, the label stays hidden and
// nothing is finalized.
TEST_F(Edicion, FinalizarRechazadoDejaLaCasillaVacia) {
    enum class Caso { No, SinLista, FalloLote };
    for (Caso caso : {Caso::No, Caso::SinLista, Caso::FalloLote}) {
        SCOPED_TRACE(static_cast<int>(caso));
        Preparar();
        frmRelvanta& v = Abrir();
        CargarNueva();
        IrA(1, Col::IdArticulo);
        Escribir(QStringLiteral("1002"));
        IrA(1, Col::Relvanta1);
        Escribir(QStringLiteral("700"));
        const double antes = PrecioLista(QStringLiteral("0001"), QStringLiteral("Precio3"), QStringLiteral("1002"));
        if (caso == Caso::SinLista) {
            for (int i = 0; i < v.dpdLista->ListCount(); ++i)
                if (v.dpdLista->List(i).endsWith(QStringLiteral("*|*|")))
                    v.dpdLista->ListIndex(i);
        }
        if (caso == Caso::FalloLote)
            Ejecutar(QStringLiteral("CREATE TRIGGER rechazo BEFORE UPDATE ON V_MA_PRECIOS "
                                    "BEGIN SELECT RAISE(ABORT, 'precio rechazado'); END;"));
        ServicioMensajes::Guionizar(caso == Caso::No ? std::deque<int>{vb::vbNo} : std::deque<int>{vb::vbYes});
        v.ChkFinalizar->Value(vb::vbChecked);
        EXPECT_EQ(v.ChkFinalizar->Value(), vb::vbUnchecked);
        EXPECT_FALSE(v.lblFinalizada->Visible());
        EXPECT_EQ(v.HuboError(), caso == Caso::FalloLote);
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE Finalizado = 1 AND IdRelvanta = 3")), 0);
        EXPECT_DOUBLE_EQ(PrecioLista(QStringLiteral("0001"), QStringLiteral("Precio3"), QStringLiteral("1002")), antes);
        if (caso == Caso::SinLista) {
            EXPECT_FALSE(Textos().empty());
        }
        v.close();
    }
}

// In header mode nothing is loaded: finalizing is refused and nothing is written.
TEST_F(Edicion, FinalizarSinCargarSeRechaza) {
    Preparar();
    frmRelvanta& v = Abrir();
    ServicioMensajes::Guionizar({vb::vbYes});
    v.ChkFinalizar->Value(vb::vbChecked);
    ASSERT_EQ(Textos().size(), 1u);
    EXPECT_EQ(Textos()[0], QStringLiteral("Debe cargar la Relvanta antes de finalizarla."));
    EXPECT_EQ(v.ChkFinalizar->Value(), vb::vbUnchecked);
    EXPECT_FALSE(v.lblFinalizada->Visible());
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MA_PRECIOS WHERE IdRelvanta = 3")), 0);
}

// Insert appends an empty row only on the last page; elsewhere it says why and adds nothing.
TEST_F(Edicion, InsertarAgregaUnaFilaSoloEnLaUltimaPagina) {
    // Relvanta 2 with 25 rows: two pages of 20.
    Preparar({QStringLiteral(
        "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, IdRelvanta, Fechacarga, IdLista, Grupo, "
        "Finalizado, Usuario, Competidor1) "
        "WITH RECURSIVE seq(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM seq WHERE n < 15) "
        "SELECT printf('%25s', 1100 + n), 'ARTICULO ' || n, 2, Fechacarga, IdLista, Grupo, 0, Usuario, Competidor1 "
        "FROM seq, (SELECT * FROM V_MV_RELVANTA WHERE IdRelvanta = 2 LIMIT 1);")});
    frmRelvanta& v = Abrir();
    v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("2"));
    bool cancel = false;
    v.txtFields_Validate(frmRelvanta::kNumero, cancel);
    ASSERT_FALSE(AccesoRelvanta::Nuevo(v));
    ASSERT_EQ(v.QvDbGrid1->UltimaPagina(), 2);
    ServicioMensajes::Guionizar();

    const int filas = G().Rows();
    int ins = vb::vbKeyInsert, shift = 0;
    v.QvDbGrid1_MSFlexGridKeyDown(ins, shift);
    EXPECT_EQ(G().Rows(), filas);
    ASSERT_EQ(Textos().size(), 1u);
    EXPECT_EQ(Textos()[0], QStringLiteral("Para agregar artículos a la lista deberá moverse al final de la misma.\r\n"
                                          "Una vez allí vuelva a intentarlo."));

    int pagina = 2;
    v.QvDbGrid1->CargarPagina(pagina);
    const int ultimas = G().Rows();
    ins = vb::vbKeyInsert;
    v.QvDbGrid1_MSFlexGridKeyDown(ins, shift);
    EXPECT_EQ(G().Rows(), ultimas + 1);
    EXPECT_TRUE(G().TextMatrix(ultimas, Col::IdArticulo).isEmpty());
    EXPECT_EQ(Textos().size(), 1u);
}

// Text typed and left by moving to another cell is stored as Enter stores it; a refused text is dropped
// after its message, never left on show as if stored.
TEST_F(Edicion, SalirDeLaCeldaGuardaLoEscrito) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1002"));
    ServicioMensajes::Guionizar();
    for (const auto& [texto, guardado] : {std::pair{QStringLiteral("640"), 640.0}, std::pair{QStringLiteral("x1"), 640.0}}) {
        SCOPED_TRACE(texto.toStdString());
        IrA(1, Col::Relvanta1);
        int tecla = texto.at(0).unicode();
        v.QvDbGrid1_MSFlexGridKeyPress(tecla);
        ASSERT_TRUE(Editor().Visible());
        v.QvDbGrid1_txtEditGotFocus();   // the box takes the focus the key gave it
        Editor().Text(texto);
        G().Col(Col::Relvanta2);
        EXPECT_FALSE(Editor().Visible());
        EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE IdRelvanta = 3")).toDouble(),
                         guardado);
        EXPECT_DOUBLE_EQ(G().TextMatrix(1, Col::Relvanta1).toDouble(), guardado);
    }
    EXPECT_EQ(Textos().size(), 1u);   // the refusal of "x1"
}

// Keys typed into the editor: no column drops a character as it is typed (a competitor price's second
// separator is a thousands or decimal sign, a letter is refused by the save, never taken away to leave
// another number). A key on the grid trims the box's text.
TEST_F(Edicion, FiltroDeTeclasDelEditor) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1002"));
    struct Caso {
        int columna;
        QString previo;
        QChar tecla;
        bool pasa;
    };
    const Caso casos[] = {
        {Col::Relvanta1, QString(), QLatin1Char('7'), true},       {Col::Relvanta1, QStringLiteral("1"), QLatin1Char('a'), true},
        {Col::Relvanta2, QStringLiteral("1"), QLatin1Char('.'), true}, {Col::Relvanta2, QStringLiteral("1.234"), QLatin1Char(','), true},
        {Col::Relvanta3, QStringLiteral("1,234"), QLatin1Char('.'), true}, {Col::Relvanta3, QStringLiteral("2"), QLatin1Char(','), true},
        {Col::Relvanta3, QStringLiteral("2"), QLatin1Char('-'), true},    {Col::Relvanta1, QStringLiteral("2"), QLatin1Char(' '), true},
        {Col::Comentario, QString(), QLatin1Char('a'), true},
        {Col::Comentario, QStringLiteral("x"), QLatin1Char('\''), true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 '%2' + '%3'").arg(c.columna).arg(c.previo).arg(c.tecla).toStdString());
        IrA(1, c.columna);
        Editor().Text(c.previo);
        Editor().SelStart(c.previo.size());
        int tecla = c.tecla.unicode();
        v.QvDbGrid1_txtEditKeyPress(tecla);
        EXPECT_EQ(tecla != 0, c.pasa);
    }
    // With the whole text selected, a decimal point replaces it and passes.
    IrA(1, Col::Relvanta1);
    Editor().Text(QStringLiteral("1.5"));
    Editor().SelStart(0);
    Editor().SelLength(3);
    int punto = '.';
    v.QvDbGrid1_txtEditKeyPress(punto);
    EXPECT_EQ(punto, '.');
    int backspace = vb::vbKeyBack;
    v.QvDbGrid1_txtEditKeyPress(backspace);
    EXPECT_EQ(backspace, vb::vbKeyBack);

    Editor().Text(QStringLiteral("  12  "));
    int derecha = vb::vbKeyRight, shift = 0;
    v.QvDbGrid1_MSFlexGridKeyDown(derecha, shift);
    EXPECT_EQ(Editor().Text(), QStringLiteral("12"));
}

// A competitor price typed key by key into the cell, as a clerk (or a scanner) types it, is stored as the
// number written or refused with a message: the thousands and decimal signs are both kept as they are typed
// and read as they stand, never taken for a number a thousand times off nor rounded to four decimals.
TEST_F(Edicion, UnPrecioTecleadoTeclaPorTeclaSeGuardaComoSeEscribio) {
    Preparar();
    Abrir();
    CargarNueva();
    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1001"));
    ServicioMensajes::Guionizar();
    const struct {
        int columna;
        const char* texto;
        const char* guardado;   // nullptr: refused, nothing stored
        const char* dice;
    } casos[] = {
        {Col::Relvanta1, "1.234,56", "1234.56", nullptr},
        {Col::Relvanta2, "1,234.56", "1234.56", nullptr},
        {Col::Relvanta3, "1.234", nullptr, "es ambiguo"},
        {Col::Relvanta3, "1.23456", nullptr, "admite hasta 4 decimales"},
        {Col::Relvanta3, "12a5", nullptr, "no es un número válido"},
        {Col::Relvanta3, "2.500.000,5", "2500000.5", nullptr},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        ServicioMensajes::Guionizar();
        IrA(1, c.columna);
        G().SetFocus();
        DoEvents();
        prueba::Escribir(QString::fromLatin1(c.texto));
        EXPECT_EQ(Editor().Text(), QString::fromLatin1(c.texto));   // every key typed stands in the cell
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
        DoEvents();
        const QString columna = QStringLiteral("Relvanta%1").arg(c.columna - Col::Relvanta1 + 1);
        const QVariant guardado = Valor(QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE IdRelvanta = 3").arg(columna));
        if (c.guardado) {
            EXPECT_TRUE(Textos().empty()) << Textos()[0].toStdString();
            EXPECT_EQ(Moneda::DesdeTexto(guardado.toString()), Moneda::DesdeTexto(QString::fromLatin1(c.guardado)));
        } else {
            ASSERT_EQ(Textos().size(), 1u);
            EXPECT_TRUE(Textos()[0].contains(QString::fromUtf8(c.dice))) << Textos()[0].toStdString();
            EXPECT_TRUE(Textos()[0].contains(QStringLiteral("\"Relvanta 3\""))) << Textos()[0].toStdString();
            EXPECT_TRUE(Editor().Visible());   // the box stays open with the text to mend
            EXPECT_EQ(Moneda::DesdeTexto(guardado.toString().isEmpty() ? QStringLiteral("0") : guardado.toString()), Moneda());
            prueba::Tecla(Qt::Key_Escape, QString(QChar(27)));
            DoEvents();
        }
    }
}

// A key typed on a cell that cannot be edited opens the next editable cell of the row with it, so the whole
// text typed reaches one cell (the own price passed over after the comment: the first competitor takes
// "1234,5", not "234,5"). Where no cell of the row is next ("Proxima Fila" moves down, the hidden columns) or
// the relvanta is finalized, the key is refused with a message naming it, and no editor opens.
TEST_F(Edicion, UnaTeclaEnUnaCeldaQueNoSeEditaVaEnteraALaSiguiente) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1001"));
    const struct {
        int columna;
        bool proximaFila;
        int abre;            // the column whose editor opens; 0: refused
        const char* dice;    // the refusal names the cell and the key
    } casos[] = {
        {Col::Precio, false, Col::Relvanta1, nullptr},
        {Col::DescripcionArticulo, false, Col::Comentario, nullptr},
        {Col::Marca, false, Col::Comentario, nullptr},
        {Col::Precio, true, 0, "El precio propio no se puede modificar: no se tomó «7»."},
        {Col::DatosOferta, false, 0, "no se tomó «7»"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.columna);
        ServicioMensajes::Guionizar();
        v.chkRetorno->Value(c.proximaFila ? vb::vbChecked : vb::vbUnchecked);
        Editor().Visible(false);
        IrA(1, c.columna);
        int tecla = '7';
        v.QvDbGrid1_MSFlexGridKeyPress(tecla);
        if (c.abre) {
            EXPECT_TRUE(Textos().empty()) << Textos()[0].toStdString();
            EXPECT_TRUE(Editor().Visible());
            EXPECT_EQ(G().Col(), c.abre);
            EXPECT_EQ(Editor().Text(), QStringLiteral("7"));
        } else {
            ASSERT_EQ(Textos().size(), 1u);
            EXPECT_TRUE(Textos()[0].contains(QString::fromUtf8(c.dice))) << Textos()[0].toStdString();
            EXPECT_FALSE(Editor().Visible());
            EXPECT_EQ(G().Col(), c.columna);
        }
    }
    v.chkRetorno->Value(vb::vbUnchecked);
    Editor().Visible(false);

    // Finalized: refused on any cell, the comment's included.
    ServicioMensajes::Guionizar({vb::vbYes});
    v.ChkFinalizar->Value(vb::vbChecked);
    ASSERT_TRUE(v.lblFinalizada->Visible());
    for (const int columna : {Col::Comentario, Col::Precio}) {
        ServicioMensajes::Guionizar();
        IrA(1, columna);
        int tecla = '7';
        v.QvDbGrid1_MSFlexGridKeyPress(tecla);
        ASSERT_EQ(Textos().size(), 1u);
        EXPECT_TRUE(Textos()[0].contains(QStringLiteral("está finalizada"))) << Textos()[0].toStdString();
        EXPECT_FALSE(Editor().Visible());
    }
}
