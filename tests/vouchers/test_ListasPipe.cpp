// Pipe lists of lots, serials and positions: splitting, counting, searching (malformed lists included),
// and the automatic lot number.
#include "ArnesComprobante.h"

namespace {

const QString kFF = QString(QChar(0xFF));

class ListasPipe : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar());
    }
    // Error reports shown since the last call (a malformed list is reported, never silently cut).
    size_t Reportes() {
        const size_t n = Mostrados().size();
        ServicioMensajes::LimpiarMostrados();
        return n;
    }
};

TEST_F(ListasPipe, DescomponeYCuenta) {
    const struct {
        const char* lista;
        QStringList items;   // without the closing empty element
        bool malformada;
    } casos[] = {
        {"|A|B|", {"A", "B"}, false},
        {"A|B|", {"A", "B"}, false},
        {"  |A|B|  ", {"A", "B"}, false},
        {"||A|", {"", "A"}, false},
        {"| a |B|", {"a", "B"}, false},
        {"A", {"A"}, false},
        {"|A", {"A"}, false},
        {"", {}, false},
        {"   ", {}, false},
        {"|", {}, false},
        {"|A|B|C", {"A", "B"}, true},
        {"|-|-|", {"-", "-"}, false},
    };
    for (const auto& c : casos) {
        QStringList arreglo{"basura"};
        Cptes().DescomponeSerieLote(c.lista, arreglo);
        QStringList esperado = c.items;
        esperado << QString();
        EXPECT_EQ(arreglo, esperado) << c.lista;
        EXPECT_EQ(Reportes(), c.malformada ? 1u : 0u) << c.lista;
        EXPECT_EQ(Cptes().Cantidad_Series_Lotes(c.lista), c.items.size()) << c.lista;
        Reportes();
    }
}

TEST_F(ListasPipe, ExtraeStrYBusca) {
    ClsCmnCptes& c = Cptes();
    const struct {
        const char* lista;
        int posicion;
        const char* item;
    } extrae[] = {
        {"| A |B|", 1, " A "}, {"| A |B|", 2, "B"}, {"| A |B|", 3, ""}, {"| A |B|", 0, ""}, {"| A |B|", -1, ""},
        {"A|B", 2, ""},        {"A|B", 1, "A"},     {"A", 1, "A"},      {"", 1, ""},         {"|A|B|C", 3, ""},
    };
    for (const auto& e : extrae) EXPECT_EQ(c.ExtraeSerieLote(e.lista, e.posicion), e.item) << e.lista << " " << e.posicion;

    const struct {
        const char* lista;
        const char* resultado;
    } str[] = {{"|a|B|A| |b|", " a B"}, {"A", ""}, {"", ""}, {"|X|Y|Z", " X Y"}, {"|A|A|", " A"}};
    for (const auto& s : str) EXPECT_EQ(c.StrSerieLote(s.lista), s.resultado) << s.lista;

    const struct {
        const char* lista;
        const char* buscado;
        int posicion;
        bool reporta;
    } busca[] = {
        {"|L1|L2|", "l2", 2, false}, {"|L1|L2|", " L1 ", 1, false}, {"|L1|L2|", "L9", 3, false},
        {"L1", "L1", 0, false},      {"", "", 0, false},            {"|L1|L2", "L1", 1, false},
        {"|L1|L2", "L9", 0, true},
    };
    for (const auto& b : busca) {
        EXPECT_EQ(c.Busca_Lotes_Series(b.lista, b.buscado), b.posicion) << b.lista << " " << b.buscado;
        EXPECT_EQ(Reportes(), b.reporta ? 1u : 0u) << b.lista;
    }
    EXPECT_EQ(c.InsertaCHR255("|A|B|"), "|A" + kFF + "|B" + kFF + "|");
    EXPECT_EQ(c.InsertaCHR255(""), "|");
}

TEST_F(ListasPipe, CuentaSeriesYLotes) {
    const struct {
        const char* series;
        const char* lotes;
        bool sinConsolidar;
        int filas;
    } casos[] = {
        {"|S1|S2|S1|", "|L1|L2|L3|", false, 2},
        {"|S1|S2|S1|", "|L1|L2|L3|", true, 3},
        {"", "|L1|L1|L2|", false, 2},
        {"", "|l1|L1 | |", false, 1},
        {"", "|L1|L1|L2|", true, 3},
        {"", "", false, 0},
        {"| | |", "", false, 0},
    };
    for (const auto& c : casos)
        EXPECT_EQ(Cptes().Cuenta_Series_Lotes(c.series, c.lotes, c.sinConsolidar), c.filas)
            << c.series << " / " << c.lotes << " " << c.sinConsolidar;
}

TEST_F(ListasPipe, PosicionesConCantidades) {
    QStringList pos, cant, lotes;
    Cptes().DescomponePosicionCantidadLote("|P1*5|P2*2.5|", "|L1|L2|", pos, cant, lotes);
    EXPECT_EQ(pos, (QStringList{"P1", "P2", ""}));
    EXPECT_EQ(cant, (QStringList{"5", "2.5", ""}));
    EXPECT_EQ(lotes, (QStringList{"L1", "L2", ""}));

    Cptes().DescomponePosicionCantidadLote("|P1*5*2|", "", pos, cant, lotes);
    EXPECT_EQ(pos, (QStringList{"P1", ""}));
    EXPECT_EQ(cant, (QStringList{"5*2", ""}));
    EXPECT_EQ(lotes, (QStringList{""}));

    // A single position without its pipes is not taken; the lots still are.
    Cptes().DescomponePosicionCantidadLote("P1*5", "|L1|", pos, cant, lotes);
    EXPECT_EQ(pos, (QStringList{""}));
    EXPECT_EQ(lotes, (QStringList{"L1", ""}));
    EXPECT_EQ(Reportes(), 0u);

    // A position without quantity is reported; what came before it is kept.
    Cptes().DescomponePosicionCantidadLote("|P1*5|P2|", "|L1|L2|", pos, cant, lotes);
    EXPECT_EQ(pos, (QStringList{"P1", ""}));
    EXPECT_EQ(cant, (QStringList{"5", ""}));
    EXPECT_EQ(Reportes(), 1u);
}

// The next automatic lot: one above the highest stored lot that is a number, whatever typed lots sort
// above it (a letter, a lot with leading zeros, a lot longer than any number).
TEST_F(ListasPipe, LoteAutomatico) {
    EXPECT_EQ(Cptes().ObtieneLoteAutomatico(), "1");
    const QStringList lotes = {"9", "123", "0007", "ABC", "12A", " ", "Z9"};
    for (const QString& l : lotes)
        EjecutarSqlite(QStringLiteral("INSERT INTO V_MV_STOCK (TC, IdComprobante, NroLote) VALUES ('  IR', "
                                      "'000100000001X', printf('%25s', '%1'))")
                           .arg(l));
    EjecutarSqlite("INSERT INTO V_MV_STOCK (TC, IdComprobante, NroLote) VALUES ('  IR', '000100000001X', "
                   "printf('%-25s', 'X999'))");   // typed without alignment: no leading blank
    EXPECT_EQ(Cptes().ObtieneLoteAutomatico(), "124");
    EjecutarSqlite("INSERT INTO V_MV_STOCK (TC, IdComprobante, NroLote) VALUES ('  IR', '000100000001X', "
                   "printf('%25s', '99999999999999999999'))");
    EXPECT_EQ(Cptes().ObtieneLoteAutomatico(), "100000000000000000000");
}

}  // namespace
