// Pipe lists of lots, serials and positions: splitting, counting, searching (malformed lists included),
// and the automatic lot number.
#include "ArnesComprobante.h"

#include "core/Vb.h"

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
    } str[] = {{"|a|B|A| |b|", " a B"}, {"A", ""}, {"", ""}, {"|X|Y|Z", " X Y"}, {"|A|A|", " A"}, {"|A", " A"}};
    for (const auto& s : str) EXPECT_EQ(c.StrSerieLote(s.lista), s.resultado) << s.lista;

    const struct {
        const char* lista;
        const char* buscado;
        int posicion;
        bool reporta;
    } busca[] = {
        {"|L1|L2|", "l2", 2, false}, {"|L1|L2|", " L1 ", 1, false}, {"|L1|L2|", "L9", 3, false},
        {"L1", "L1", 0, false},      {"", "", 0, false},            {"|L1|L2", "L1", 1, false},
        {"|L1|L2", "L9", 0, true},   {"|L1", "l1", 1, false},       {"|L1", "L9", 2, false},
    };
    for (const auto& b : busca) {
        EXPECT_EQ(c.Busca_Lotes_Series(b.lista, b.buscado), b.posicion) << b.lista << " " << b.buscado;
        EXPECT_EQ(Reportes(), b.reporta ? 1u : 0u) << b.lista;
    }
    EXPECT_EQ(c.InsertaCHR255("|A|B|"), "|A" + kFF + "|B" + kFF + "|");
    EXPECT_EQ(c.InsertaCHR255(""), "|");
}

// Every reader takes a list as the counts do: as many items as Cantidad_Series_Lotes says, item n the
// same for DescomponeSerieLote, ExtraeSerieLote (and so the stock posting) and Busca_Lotes_Series. A list
// without its closing "|" keeps its last item when that item is the only one.
TEST_F(ListasPipe, TodosLosLectoresVenLosMismosItems) {
    ClsCmnCptes& c = Cptes();
    const char* listas[] = {"|A",   " | A ", "|A|",   "A",     " A ",     "|A|B|", "A|B|", "||A|", "| |",
                            "|A|A", "|",     "",      "   ",   "|A|B|C",  "|" "\xc3\xbf" "L1"};
    for (const char* texto : listas) {
        const QString lista = QString::fromUtf8(texto);
        SCOPED_TRACE(lista.toStdString());
        QStringList partes;
        c.DescomponeSerieLote(lista, partes);
        const int n = c.Cantidad_Series_Lotes(lista);
        ASSERT_EQ(partes.size(), n + 1);
        EXPECT_EQ(ClsCmnCptes::ItemsSerieLote(lista).size(), n);
        for (int i = 1; i <= n; ++i) {
            EXPECT_EQ(vb::Trim(c.ExtraeSerieLote(lista, i)), partes[i - 1]) << i;
            if (!partes[i - 1].isEmpty() && lista.contains(u'|')) {   // a text without "|" is searched as no list
                EXPECT_EQ(c.Busca_Lotes_Series(lista, partes[i - 1]), partes.indexOf(partes[i - 1]) + 1) << i;
            }
        }
        EXPECT_EQ(c.ExtraeSerieLote(lista, n + 1), "");
        Reportes();
    }
    // The one item of "|A" is a lot: posted with it, shown again on its row.
    EXPECT_EQ(c.ExtraeSerieLote("|A", 1), "A");
    EXPECT_EQ(c.Cuenta_Series_Lotes("", "|A"), 1);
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

namespace {

namespace A = GrillaArticulos;

// A receipt line of 3 whose lot list lacks its closing "|" is posted with its lot, in both modes.
class ListaSinCierreAlPostear : public ArnesComprobante, public ::testing::WithParamInterface<bool> {};

TEST_P(ListaSinCierreAlPostear, ElLoteLlegaAlStock) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"}));
    gUnidadNegocio = QStringLiteral("   1");
    gCaja = QStringLiteral("1");
    gPeriodo = 2026;
    for (const char* lista : {"|A", "| A "}) {
        SCOPED_TRACE(lista);
        EjecutarSqlite("DELETE FROM V_MV_STOCK WHERE TC = '  IR'");
        CargarArticulos({{{A::Articulo, "LOTE1"}, {A::Descripcion, "Lote uno"}, {A::Unidad, "UN"},
                          {A::UnidadBase, "UN"}, {A::Cantidad, "3"}, {A::AuxPideSerie, "0"}, {A::AuxPideTalle, "0"},
                          {A::Auxesperecedero, "0"}, {A::AuxNroLote, lista}}});
        QString sql = GetParam() ? QStringLiteral("SELECT 1") : QString();
        QString fecha = "2026-12-14", deposito = "1", cuenta = "PorDefault", tecnico = "Null", vacio[8];
        bool error = false;
        Cptes().ActualizaStock(Articulos(), "IR", "000100000009X", QString(), fecha, deposito, vacio[0], vacio[1],
                               vacio[2], vacio[3], false, cuenta, GetParam(), sql, error, tecnico, vacio[4], vacio[5],
                               vacio[6], 0, false, vacio[7], 0);
        ASSERT_FALSE(error) << TextosMostrados().join(" | ").toStdString();
        if (GetParam()) {
            TransaccionDatos tx(gDatos());
            gDatos().Ejecutar(sql);
            tx.Confirmar();
        }
        EXPECT_EQ(Valor("SELECT group_concat(trim(NroLote) || ' ' || printf('%g', Cantidad), ', ') FROM V_MV_STOCK "
                        "WHERE TC = '  IR' AND IdComprobante = '000100000009X'")
                      .toString(),
                  "A 3");
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, ListaSinCierreAlPostear, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("Texto") : std::string("Directo"); });

}  // namespace
