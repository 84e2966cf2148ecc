// Stock posting of a voucher: movement rows, component discharge and the stock accounting entry, in
// direct mode (written in one transaction) and statement-text mode (run by the caller), on a real
// database built from the schema and the voucher fixtures.
#include "PruebaPosteo.h"

#include "core/Recordset.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/TipoComprobante.h"
#include "vouchers/stock/PosteoStock.h"

#include <QChar>

#include <algorithm>
#include <functional>

class PruebaPosteoStockModos : public PruebaPosteoStock, public ::testing::WithParamInterface<bool> {};

// A delivery note with lots, serials, an article with components and a foreign-currency line: the same
// rows, the same PE discharge and one balanced entry in both modes.
TEST_P(PruebaPosteoStockModos, ComprobanteCompletoDaLasFilasYElAsientoEsperados) {
    ASSERT_NO_FATAL_FAILURE(PrepararStock());
    CargarArticulos({
        Linea("LOTE1", "3", {{A::CostoUnitario, "10"}, {A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|1|2|"}}),
        Linea("SERIE1", "2",
              {{A::CostoUnitario, "10"}, {A::AuxNroLote, "|LX" + kFF + "S3|" + kFF + "S1|"}, {A::AuxNroSerie, "|1|1|"}}),
        Linea("COMBO", "2", {{A::CostoUnitario, "40"}}),
        Linea("IMPORT1", "1.5",
              {{A::CostoUnitario, "7.5"}, {A::Importe, "12.3456"}, {A::Moneda, "2"}, {A::Cotizacion, "350"}}),
    });
    Posteo p;
    p.texto = GetParam();
    p.sql = QStringLiteral("SELECT 1");
    PostearYCorrer(p);
    ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();

    EXPECT_EQ(Filas("  RM", "000100000001R"), (QStringList{
                                                  "1 LOTE1 L1 - 1 - -1 -1",
                                                  "2 LOTE1 L2 - 1 - -2 -2",
                                                  "3 SERIE1 LX S3 1 - -1 -1",
                                                  "4 SERIE1 - S1 1 - -1 -1",
                                                  "5 COMBO - - 1 - -2 -2",
                                                  "6 IMPORT1 - - 1 - -1.5 -1.5",
                                              }));
    // Components of COMBO: 2 CAJA1 and 0.5 LOTE1 each, LOTE1 from its first lot with stock in deposit 1.
    EXPECT_EQ(Filas("  PE", "000100000042X"), (QStringList{"1 CAJA1 - - 1 - -4 -", "2 LOTE1 L1 - 1 - -1 -"}));
    // The booklet's counter moves on to the number it offers next.
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 43);
    // The foreign-currency line is stored in local currency, at its price and cost as the grid holds them.
    EXPECT_EQ(Valor("SELECT ARTMONEDA || '|' || ARTCOTIZACION || '|' || PrecioVenta || '|' || Costo FROM V_MV_STOCK "
                    "WHERE IdArticulo = printf('%25s', 'IMPORT1')")
                  .toString(),
              "   1|1.0|12.3456|7.5");
    EXPECT_EQ(Asiento("  RM", "00000001"), (QStringList{"1 5.1.01 D 141.25 1", "2 1.1.05 H 50 1", "3 1.1.06 H 80 1",
                                                        "4 1.1.07 H 11.25 1"}));
    EXPECT_EQ(p.motivo, "   1");
}

// A transfer moves each row out of its own deposit and into the destination once, and its components
// likewise, all under one PE number.
TEST_P(PruebaPosteoStockModos, TransferenciaMueveCadaDepositoUnaVez) {
    // The destination holds a lot of its own and not L1: the components arrive with the lots that left.
    ASSERT_NO_FATAL_FAILURE(PrepararStock(
        {"DELETE FROM STK_SERIES_Y_LOTES WHERE IdDeposito = '   2'",
         "INSERT INTO STK_SERIES_Y_LOTES (IdArticulo, IdDeposito, NroLote, CANTIDAD) VALUES "
         "(printf('%25s', 'LOTE1'), '   2', printf('%25s', 'L9'), 7)"}));
    CargarArticulos({Linea("LOTE1", "2"), Linea("CAJA1", "3", {{A::Deposito, "3"}}), Linea("COMBO", "1")});
    Posteo p;
    p.tc = QStringLiteral("TR");
    p.suc = QStringLiteral("000100000001X");
    p.destino = QStringLiteral("2");
    p.transferencia = true;
    p.texto = GetParam();
    PostearYCorrer(p);
    ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
    EXPECT_EQ(Filas("  TR", "000100000001X"), (QStringList{
                                                  "1 LOTE1 - - 1 2 -2 -2",
                                                  "2 CAJA1 - - 3 2 -3 -3",
                                                  "3 COMBO - - 1 2 -1 -1",
                                                  "4 LOTE1 - - 2 1 2 2",
                                                  "5 CAJA1 - - 2 3 3 3",
                                                  "6 COMBO - - 2 1 1 1",
                                              }));
    EXPECT_EQ(Filas("  PE", "000100000042X"), (QStringList{"7 CAJA1 - - 1 - -2 -", "8 LOTE1 L1 - 1 - -0.5 -",
                                                           "9 CAJA1 - - 2 - 2 -", "10 LOTE1 L1 - 2 - 0.5 -"}));
    EXPECT_EQ(Contar("V_MV_STOCK WHERE TC = '  PE' AND IdComprobante <> '000100000042X' AND IdComprobante > "
                     "'000100000041X'"),
              0);
}

INSTANTIATE_TEST_SUITE_P(Modos, PruebaPosteoStockModos, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "Texto" : "Directo"; });

// How lines expand into rows: each case's rows as "lot:quantity" (in the line's unit) and, for the
// converted case, the base-unit quantity.
TEST_F(PruebaPosteoStock, CadaLineaSePosteaConSuCantidadExacta) {
    struct Caso {
        const char* nombre;
        QString tc;
        Celdas linea;
        QStringList filas;   // "lot qty qtyUD"
    };
    const std::vector<Caso> casos = {
        {"lotes de a uno y un resto sin lote", "IR", Linea("LOTE1", "5", {{A::AuxNroLote, "|A|B|"}}),
         {"A 1 1", "B 1 1", "- 3 3"}},
        {"lotes y resto fraccionario", "IR", Linea("LOTE1", "2.5", {{A::AuxNroLote, "|A|B|"}}),
         {"A 1 1", "B 1 1", "- 0.5 0.5"}},
        {"lotes repetidos", "IR", Linea("LOTE1", "3", {{A::AuxNroLote, "|A|A|B|"}}), {"A 1 1", "A 1 1", "B 1 1"}},
        {"un solo lote lleva toda la linea", "IR", Linea("LOTE1", "3", {{A::AuxNroLote, "|A|"}}), {"A 3 3"}},
        {"series de entrada", "IR", Linea("SERIE1", "2", {{A::AuxPideSerie, "1"}, {A::AuxNroSerie, "|S8|S9|"}}),
         {"- 1 1", "- 1 1"}},
        {"salida en otra unidad", "RM",
         Linea("LOTE1", "2",
               {{A::Unidad, "CJ"}, {A::AuxCoeficiente, "12"}, {A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|12|12|"}}),
         {"L1 -1 -12", "L2 -1 -12"}},
        {"salida de talle sin CHR(255) conserva el lote entero", "RM",
         Linea("LOTE1", "3", {{A::AuxPideTalle, "1"}, {A::AuxNroLote, "|T40|T42|"}, {A::AuxNroSerie, "|1|2|"}}),
         {"T40 -1 -1", "T42 -2 -2"}},
        {"cantidad cero no postea", "RM", Linea("LOTE1", "0"), {}},
        // L1 held in two positions leaves as two items, beside L2 and what has no lot.
        {"un lote desde dos posiciones", "RM",
         Linea("LOTE1", "15",
               {{A::AuxNroLote, "|" + kFF + "|L1" + kFF + "|L1" + kFF + "|L2" + kFF + "|" + kFF + "|"},
                {A::AuxNroSerie, "|2|5|4|4|0|"}}),
         {"- -2 -2", "L1 -5 -5", "L1 -4 -4", "L2 -4 -4"}},
        {"un lote repetido sin posiciones", "RM",
         Linea("LOTE1", "5", {{A::AuxNroLote, "|L1" + kFF + "|L1" + kFF + "|"}, {A::AuxNroSerie, "|2|3|"}}),
         {"L1 -2 -2", "L1 -3 -3"}},
        // A returned line: every lot's quantity has the line's sign, and each comes back in.
        {"una linea negativa con sus lotes negativos", "RM",
         Linea("LOTE1", "-3", {{A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|-1|-2|"}}), {"L1 1 1", "L2 2 2"}},
        // Without lots it comes back in the base unit as well, not as nothing.
        {"una linea negativa sin lotes", "RM", Linea("CAJA1", "-2"), {"- 2 2"}},
        // A character beyond the basic plane is a whole pair of halves: stored as it is.
        {"un lote con un caracter fuera del plano basico", "RM",
         Linea("LOTE1", "1", {{A::AuxNroLote, QString::fromUtf8("|L\xF0\x9F\x93\xA6|")}, {A::AuxNroSerie, "|1|"}}),
         {QString::fromUtf8("L\xF0\x9F\x93\xA6 -1 -1")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(PrepararStock());
        CargarArticulos({c.linea});
        Posteo p;
        p.tc = c.tc;
        p.suc = QStringLiteral("000100000009X");
        Postear(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        QStringList filas;
        for (const QString& f : Filas(NormalizarTipoCpte(c.tc), p.suc)) {
            const QStringList x = f.split(' ');
            filas << x[2] + ' ' + x[6] + ' ' + x[7];
        }
        EXPECT_EQ(filas, c.filas);
    }
}

// A posting that cannot finish writes nothing, says why, and hands back the statement text as it came.
TEST_F(PruebaPosteoStock, UnPosteoQueFallaNoDejaNada) {
    struct Caso {
        const char* nombre;
        QString tc;
        QString deposito;
        std::vector<Celdas> lineas;
        QStringList extra;   // arrangement of the database
        QString mensaje;     // part of the message shown
        bool soloDirecto = false;   // statement-text mode leaves this failure to the caller's batch
        QString fecha = QStringLiteral("2026-12-14");
        QString destino = {};   // a transfer to it when set
        QString loteFijo = {}, aduana = {};   // the caller's arguments
    };
    const QString sinAsientos = QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'AsientosXStock'");
    const QString largo26 = QStringLiteral("L234567890123456789012345X");
    const std::vector<Caso> casos = {
        {"tipo desconocido", "ZZ", "1", {Linea("LOTE1", "1")}, {}, "no existe en la tabla de comprobantes"},
        {"depósito del grid sin depósito en la línea ni por defecto", "RM", "ELDELGRID", {Linea("LOTE1", "1")},
         {"DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'DepositoDefault'"}, "depósito"},
        {"una fila que la base rechaza", "RM", "1",
         {Linea("LOTE1", "1"), Linea("COMBO", "1"), Linea("CAJA1", "1")},
         {"CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_STOCK WHEN NEW.IdArticulo = printf('%25s', 'CAJA1') "
          "BEGIN SELECT RAISE(ABORT, 'rechazada por la base'); END"},
         "rechazada por la base", true},
        {"lotes que no suman la línea", "RM", "1",
         {Linea("CAJA1", "1"),
          Linea("LOTE1", "15",
                {{A::AuxNroLote, "|" + kFF + "|L1" + kFF + "|L1" + kFF + "|L2" + kFF + "|" + kFF + "|"},
                 {A::AuxNroSerie, "|2|5|4|0|0|"}})},
         {}, "línea 2 (artículo LOTE1) mueven 11 y su cantidad es 15"},
        {"otra unidad con factor cero", "RM", "1",
         {Linea("LOTE1", "2",
                {{A::Unidad, "CJ"}, {A::AuxCoeficiente, "0"}, {A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|12|12|"}})},
         {}, "línea 1 (artículo LOTE1), la celda \"factor de equivalencia\" tiene \"0\""},
        {"otra unidad sin factor", "IR", "1", {Linea("CAJA1", "2", {{A::Unidad, "CJ"}})}, {},
         "línea 1 (artículo CAJA1), la celda \"factor de equivalencia\" tiene \"\""},
        {"otra unidad con un factor que no es número", "RM", "1",
         {Linea("CAJA1", "2", {{A::Unidad, "CJ"}, {A::AuxCoeficiente, "doce"}})}, {},
         "la celda \"factor de equivalencia\" tiene \"doce\""},
        {"fecha con texto de más", "RM", "1", {Linea("LOTE1", "1")}, {sinAsientos}, "\"2026-12-14 basura\" no es una fecha",
         false, "2026-12-14 basura"},
        {"fecha que no es fecha", "RM", "1", {Linea("LOTE1", "1")}, {sinAsientos}, "\"abc\" no es una fecha", false, "abc"},
        {"fecha imposible", "RM", "1", {Linea("LOTE1", "1")}, {sinAsientos}, "\"31/02/2026\" no es una fecha", false,
         "31/02/2026"},
        {"una hora sola", "RM", "1", {Linea("LOTE1", "1")}, {}, "\"10:30\" no es una fecha", false, "10:30"},
        {"descripción más larga que su columna", "RM", "1",
         {Linea("CAJA1", "1"), Linea("LOTE1", "1", {{A::Descripcion, QString(101, QLatin1Char('d'))}})}, {},
         "línea 2 (artículo LOTE1), la celda \"Descripción\" tiene 101 caracteres y su columna admite 100"},
        {"unidad más larga que su columna", "RM", "1", {Linea("COMBO", "1", {{A::Unidad, "UNIDADX"}})}, {},
         "línea 1 (artículo COMBO), la celda \"UD\" tiene \"UNIDADX\", de 7 caracteres"},
        {"unidad que no existe", "RM", "1", {Linea("COMBO", "1", {{A::Unidad, "ZZ"}, {A::UnidadBase, "ZZ"}})}, {},
         "la celda \"UD\" tiene \"ZZ\", que no existe en la tabla de unidades"},
        {"depósito más largo que su columna", "RM", "1", {Linea("CAJA1", "1"), Linea("LOTE1", "1", {{A::Deposito, "12345"}})},
         {}, "línea 2 (artículo LOTE1), la celda \"Dep.\" tiene \"12345\", de 5 caracteres"},
        {"depósito de la línea que no existe", "RM", "1", {Linea("CAJA1", "1"), Linea("LOTE1", "1", {{A::Deposito, "9"}})},
         {}, "línea 2 (artículo LOTE1), la celda \"Dep.\" tiene \"9\", que no existe en la tabla de depósitos"},
        {"depósito del comprobante que no existe", "RM", "8", {Linea("LOTE1", "1")}, {},
         "la celda \"Dep.\" tiene \"8\", que no existe"},
        {"depósito de destino que no existe", "TR", "1", {Linea("CAJA1", "1")}, {},
         "línea 1 (artículo CAJA1), la celda \"depósito de destino\" tiene \"7\", que no existe", false, "2026-12-14",
         "7"},
        {"lote más largo que su columna", "IR", "1",
         {Linea("CAJA1", "1"), Linea("LOTE1", "2", {{A::AuxNroLote, "|A|" + largo26 + "|"}})}, {},
         "línea 2 (artículo LOTE1), la celda \"Lote\" tiene \"" + largo26 + "\", de 26 caracteres"},
        // Only the sum was checked: L1 -3 and L2 +1 moved 2 out while L2 came in.
        {"un lote con cantidad negativa en una línea que sale", "RM", "1",
         {Linea("CAJA1", "1"), Linea("LOTE1", "2", {{A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|3|-1|"}})}, {},
         "línea 2 (artículo LOTE1), el lote L2 tiene la cantidad -1 y la línea 2"},
        {"un lote positivo en una línea negativa", "RM", "1",
         {Linea("LOTE1", "-2", {{A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|-3|1|"}})}, {},
         "línea 1 (artículo LOTE1), el lote L2 tiene la cantidad 1 y la línea -2"},
        {"un talle con cantidad negativa en una línea que entra", "IR", "1",
         {Linea("LOTE1", "2", {{A::AuxPideTalle, "1"}, {A::AuxNroLote, "|T40|T42|"}, {A::AuxNroSerie, "|3|-1|"}})}, {},
         "línea 1 (artículo LOTE1), el lote T42 tiene la cantidad -1"},
        // Half of a character: stored, it would read "?".
        {"medio carácter en la lista de lotes", "RM", "1",
         {Linea("CAJA1", "1"), Linea("LOTE1", "1", {{A::AuxNroLote, "|L" + QString(QChar(0xD83D)) + "|"}, {A::AuxNroSerie, "|1|"}})},
         {}, "línea 2 (artículo LOTE1), la celda \"Nro. Lote\" tiene medio carácter"},
        {"medio carácter al final de la lista de series", "IR", "1",
         {Linea("SERIE1", "1", {{A::AuxPideSerie, "1"}, {A::AuxNroSerie, "|S" + QString(QChar(0xDC00)) + "|"}})}, {},
         "línea 1 (artículo SERIE1), la celda \"Nro. Serie\" tiene medio carácter"},
        {"medio carácter en la descripción", "RM", "1",
         {Linea("LOTE1", "1", {{A::Descripcion, "Caja " + QString(QChar(0xD800))}})}, {},
         "la celda \"Descripción\" tiene medio carácter"},
        {"cantidad que no es un número", "RM", "1", {Linea("CAJA1", "1"), Linea("LOTE1", "abc")}, {},
         "línea 2 (artículo LOTE1), la celda \"Cant.\" tiene \"abc\", que no es un número"},
        {"motivo sin cuenta contable", "RM", "1", {Linea("LOTE1", "1", {{A::CostoUnitario, "5"}})},
         {"UPDATE TA_CONFIGURACION SET VALOR = '3' WHERE CLAVE = 'MotivoStockRemito'"}, "no tiene cuenta contable"},
        {"artículos sin cuenta contable", "RM", "1", {Linea("LOTE1", "1", {{A::CostoUnitario, "5"}})},
         {"UPDATE V_MA_ARTICULOS SET cuentacontableC = NULL"}, "no tienen cuenta contable"},
        // Refused after the components took their PE number: the number is given back.
        {"motivo sin cuenta contable con insumos", "RM", "1",
         {Linea("COMBO", "1", {{A::CostoUnitario, "40"}}), Linea("LOTE1", "1", {{A::CostoUnitario, "5"}})},
         {"UPDATE TA_CONFIGURACION SET VALOR = '3' WHERE CLAVE = 'MotivoStockRemito'"}, "no tiene cuenta contable"},
        // A lot or serial code never holds the pair separator or a NUL: it would come in whole and go out split.
        {"lote con el separador de pares al entrar", "IR", "1",
         {Linea("CAJA1", "1"), Linea("LOTE1", "1", {{A::AuxNroLote, "|A" + kFF + "B|"}})}, {},
         "línea 2 (artículo LOTE1), la celda \"Lote\" tiene \"A" + kFF + "B\", con un carácter que un código de lote"},
        {"lote con el carácter nulo al entrar", "IR", "1", {Linea("LOTE1", "1", {{A::AuxNroLote, "|L" + QString(QChar(0)) + "|"}})},
         {}, "la celda \"Lote\" tiene \"L\\0\", con un carácter que un código de lote"},
        {"lote con el carácter nulo al salir", "RM", "1",
         {Linea("LOTE1", "1", {{A::AuxNroLote, "|L" + QString(QChar(0)) + kFF + "|"}, {A::AuxNroSerie, "|1|"}})}, {},
         "la celda \"Lote\" tiene \"L\\0\", con un carácter que un código de lote"},
        {"serie con el separador de pares al salir", "RM", "1",
         {Linea("SERIE1", "1", {{A::AuxNroLote, "|LX" + kFF + "S3" + kFF + "B|"}, {A::AuxNroSerie, "|1|"}})}, {},
         "la celda \"Serie\" tiene \"S3" + kFF + "B\""},
        {"lote fijo con el separador de pares", "IR", "1", {Linea("CAJA1", "1")}, {},
         "la celda \"Lote\" tiene \"F" + kFF + "1\"", false, "2026-12-14", "", "F" + kFF + "1"},
        // Half a character passed by the caller.
        {"medio carácter en el lote fijo", "IR", "1", {Linea("CAJA1", "1")}, {},
         "el valor de lote fijo tiene medio carácter", false, "2026-12-14", "", "F" + QString(QChar(0xD83D))},
        {"medio carácter en la aduana", "IR", "1", {Linea("CAJA1", "1")}, {}, "el valor de aduana tiene medio carácter",
         false, "2026-12-14", "", "", "AD" + QString(QChar(0xDC00))},
        // One reading of a quantity: the digits it keeps, for the line, its base unit and its lots.
        {"cantidad de cinco decimales", "RM", "1", {Linea("CAJA1", "1.00005")}, {},
         "línea 1 (artículo CAJA1), la celda \"Cant.\" tiene \"1.00005\", que tiene más de 4 decimales"},
        {"cantidad de cinco decimales que redondea hacia arriba", "RM", "1", {Linea("CAJA1", "1.00006")}, {},
         "la celda \"Cant.\" tiene \"1.00006\", que tiene más de 4 decimales"},
        {"cantidad que redondea a cero", "RM", "1", {Linea("CAJA1", "0.00004")}, {},
         "la celda \"Cant.\" tiene \"0.00004\", que tiene más de 4 decimales"},
        {"cantidad en unidad base de cinco decimales", "RM", "1",
         {Linea("CAJA1", "1", {{A::UsaCantidadUdBase, "-1"}, {A::CantidadUdBase, "12.00001"}})}, {},
         "la cantidad en unidad base tiene \"12.00001\""},
        {"lotes de cinco decimales", "RM", "1",
         {Linea("LOTE1", "1", {{A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|0.50002|0.50002|"}})}, {},
         "línea 1 (artículo LOTE1), el lote L1 tiene \"0.50002\", que tiene más de 4 decimales"},
        {"cantidad de un lote que no es un número", "RM", "1",
         {Linea("LOTE1", "2", {{A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|abc|2|"}})}, {},
         "línea 1 (artículo LOTE1), el lote L1 tiene \"abc\", que no es un número"},
        // A serial is one unit.
        {"la misma serie dos veces al entrar", "IR", "1",
         {Linea("SERIE1", "2", {{A::AuxPideSerie, "1"}, {A::AuxNroSerie, "|S9|S9|"}})}, {},
         "línea 1 (artículo SERIE1), la celda \"Serie\" repite la serie \"S9\""},
        {"la misma serie en dos líneas al salir", "RM", "1",
         {Linea("SERIE1", "1", {{A::AuxPideSerie, "1"}, {A::AuxNroLote, "|" + kFF + "S1|"}, {A::AuxNroSerie, "|1|"}}),
          Linea("SERIE1", "1", {{A::AuxPideSerie, "1"}, {A::AuxNroLote, "|" + kFF + "S1|"}, {A::AuxNroSerie, "|1|"}})},
         {}, "línea 2 (artículo SERIE1), la celda \"Serie\" repite la serie \"S1\""},
    };
    for (bool texto : {false, true}) {
        for (const Caso& c : casos) {
            if (texto && c.soloDirecto) continue;
            SCOPED_TRACE(std::string(c.nombre) + (texto ? " (texto)" : " (directo)"));
            ASSERT_NO_FATAL_FAILURE(PrepararStock(c.extra));
            CargarArticulos(c.lineas);
            const long long antes = Contar("V_MV_STOCK");
            const long long asientos = Contar("MV_ASIENTOS");
            const QStringList grilla = Grilla();
            Posteo p;
            p.tc = c.tc;
            p.deposito = c.deposito;
            p.fecha = c.fecha;
            p.destino = c.destino;
            p.transferencia = !c.destino.isEmpty();
            p.loteFijo = c.loteFijo;
            p.aduana = c.aduana;
            p.texto = texto;
            p.sql = QStringLiteral("UPDATE X SET Y = 1");
            const long long reservas = Contar("V_MV_CTROL_CPTE");
            Postear(p);
            EXPECT_TRUE(p.error);
            // No number is spent: none reserved, and the PE number a posting takes next is the one it took.
            EXPECT_EQ(Contar("V_MV_CTROL_CPTE"), reservas);
            {
                QString suc = "0001", letra = "X";
                EXPECT_EQ(AsignarNumeroComprobante("PE", suc, letra), "000100000042X");
            }
            // The grid is left as it was, like the database.
            EXPECT_EQ(Grilla(), grilla);
            EXPECT_EQ(p.sql, "UPDATE X SET Y = 1");
            EXPECT_EQ(Contar("V_MV_STOCK"), antes);
            EXPECT_EQ(Contar("MV_ASIENTOS"), asientos);
            EXPECT_TRUE(TextosMostrados().join(" | ").contains(c.mensaje, Qt::CaseInsensitive))
                << TextosMostrados().join(" | ").toStdString();
            TearDown();
            SetUp();
        }
    }
}

// Direct mode binds its movement rows and its entry's lines to prepared INSERTs, statement-text mode writes
// them as literals: on the same voucher both store the same value of the same type in every column of every
// row (the entry's recording time and number only by their type).
TEST_F(PruebaPosteoStock, DirectoYTextoGuardanLasMismasFilasColumnaPorColumna) {
    // The entry's number by its type too: the second posting on one instance takes the next number.
    const QStringList soloTipo{QStringLiteral("FechaHora_Grabacion"), QStringLiteral("Numero Asiento")};
    auto tabla = [&](const QString& nombre, const QString& orden) {
        QStringList columnas;
        auto d = Base().Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(nombre), rs);
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString funcion = soloTipo.contains(rs.Texto(0), Qt::CaseInsensitive) ? QStringLiteral("typeof")
                                                                                        : QStringLiteral("quote");
            columnas << QStringLiteral("%1(\"%2\")").arg(funcion, rs.Texto(0));
        }
        Recordset filas;
        d->ObtenerRecordset(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(" || '|' || ")) +
                                QStringLiteral(" FROM ") + nombre + QStringLiteral(" ORDER BY ") + orden,
                            filas);
        QStringList r;
        for (; !filas.Eof(); filas.MoveNext()) r << nombre + QLatin1Char(':') + filas.Texto(0);
        return r;
    };
    auto todas = [&] {
        return tabla(QStringLiteral("V_MV_STOCK"), QStringLiteral("TC, IdComprobante, Secuencia")) +
               tabla(QStringLiteral("MV_ASIENTOS"), QStringLiteral("TC, NUMERO, Secuencia, Cuenta"));
    };
    for (const QString& vendedor : {QString(), QStringLiteral("O'Neil")}) {
        SCOPED_TRACE(vendedor.toStdString());
        QStringList porModo[2];
        for (const bool texto : {true, false}) {
            ASSERT_NO_FATAL_FAILURE(PrepararStock());
            CargarArticulos({
                Linea("LOTE1", "3", {{A::CostoUnitario, "10"}, {A::AuxNroLote, "|L1|L'2|"}, {A::AuxNroSerie, "|1|2|"}}),
                Linea("SERIE1", "2",
                      {{A::CostoUnitario, "10"}, {A::AuxNroLote, "|LX" + kFF + "S3|" + kFF + "S1|"},
                       {A::AuxNroSerie, "|1|1|"}}),
                Linea("COMBO", "2", {{A::CostoUnitario, "40"}, {A::IdInsert, "7"}, {A::Oferta, "0.1"}}),
                Linea("IMPORT1", "1.3",
                      {{A::CostoUnitario, "7.3333"}, {A::Importe, "12.3456"}, {A::Moneda, "2"}, {A::Cotizacion, "350"}}),
            });
            Posteo p;
            p.texto = texto;
            p.vendedor = vendedor;
            PostearYCorrer(p);
            ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
            porModo[texto] = todas();
        }
        // The voucher's six rows and its two components, beside the fixture's, and its entry's lines.
        EXPECT_GE(porModo[false].filter(QStringLiteral("V_MV_STOCK:")).size(), 8);
        EXPECT_GE(porModo[false].filter(QStringLiteral("MV_ASIENTOS:")).size(), 2);
        EXPECT_EQ(porModo[false], porModo[true]);
    }
}

// Cell texts reach SQL as values, never as SQL: a deposit ending in an apostrophe is stored as typed,
// a number cell holding text is no number.
TEST_F(PruebaPosteoStock, LosTextosDeLaGrillaSonValores) {
    const QString larga = QStringLiteral("O'Brien ") + QString(92, QLatin1Char('x'));   // as long as its column
    for (const bool texto : {false, true}) {
        SCOPED_TRACE(texto ? "texto" : "directo");
        ASSERT_NO_FATAL_FAILURE(PrepararStock({"INSERT INTO V_TA_DEPOSITO (IdDeposito) VALUES ('  1''')"}));
        CargarArticulos({Linea("LOTE1", "1",
                               {{A::Deposito, "1'"},
                                {A::Descripcion, "O'Brien"},
                                {A::IdInsert, "1); DELETE FROM V_MA_ARTICULOS; --"}}),
                         Linea("CAJA1", "1", {{A::Descripcion, larga}})});
        Posteo p;
        p.fecha = QStringLiteral("14/12/2026");
        p.texto = texto;
        PostearYCorrer(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        // Every character kept; the date stored in its ISO form.
        EXPECT_EQ(Valor("SELECT IdDeposito || '|' || ifnull(IDINSERT, 'nulo') || '|' || Descripcion || '|' || Fecha "
                        "FROM V_MV_STOCK WHERE TC = '  RM' AND Secuencia = 1")
                      .toString(),
                  "  1'|nulo|O'Brien|2026-12-14");
        EXPECT_EQ(Valor("SELECT Descripcion FROM V_MV_STOCK WHERE TC = '  RM' AND Secuencia = 2").toString(), larga);
        EXPECT_GT(Contar("V_MA_ARTICULOS"), 0);
        TearDown();
        SetUp();
    }
}

// The receipt date of the purchase order goes with the posting: in statement-text mode it waits in the
// text for the caller's batch. A receipt that names its supplier dates that supplier's order, the codes compared as the
// database compares them: case and trailing blanks aside, leading blanks kept (a right-aligned code is its own).
TEST_F(PruebaPosteoStock, LaFechaDeRecepcionViajaConElPosteo) {
    // A compulsory receipt ("IR_Oblig" set, and not "NO") dates the order itself: the posting does not.
    const struct {
        const char* irOblig;
        const char* fecha;
        const char* delPedido = "P1";            // the order's supplier
        const char* nombrado = "PorDefault";     // the supplier the receipt names
    } casos[] = {{nullptr, "2026-12-14"}, {"NO", "2026-12-14"}, {"no", "2026-12-14"}, {"SI", "no"},
                 {nullptr, "2026-12-14", "P1", "p1  "}, {nullptr, "2026-12-14", "  P1", "  P1"},
                 {nullptr, "no", "P1", "  P1"}, {nullptr, "no", "P2", "P1"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.irOblig ? c.irOblig : "sin clave") + ", pedido de [" + c.delPedido + "], recibido de [" +
                     c.nombrado + "]");
        QStringList extra{QStringLiteral("UPDATE C_MV_CPTE SET CUENTA = '%1' WHERE IDCOMPROBANTE = '000100000005X'")
                              .arg(c.delPedido)};
        if (c.irOblig)
            extra << QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('IR_Oblig', '%1')").arg(c.irOblig);
        ASSERT_NO_FATAL_FAILURE(PrepararStock(extra));
        CargarArticulos({Linea("LOTE1", "1", {{A::AuxPrecioSinIVA, "4"}})});
        Posteo p;
        p.tc = QStringLiteral("RMC");
        p.suc = QStringLiteral("000100000003X");
        p.tcOrigen = QStringLiteral("OC");
        p.cpteOrigen = QStringLiteral("000100000005X");
        p.cuenta = c.nombrado;
        p.texto = true;
        Postear(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        const QString recibida =
            "SELECT ifnull(FechaRecepcion, 'no') FROM C_MV_CPTE WHERE IDCOMPROBANTE = '000100000005X'";
        EXPECT_EQ(Valor(recibida).toString(), "no");
        gDatos().Ejecutar(p.sql);
        EXPECT_EQ(Valor(recibida).toString(), c.fecha);
        EXPECT_EQ(Valor("SELECT Tc_Origen FROM V_MV_STOCK WHERE TC = ' RMC'").toString(), "  OC");
        // Its rows carry the supplier as named, trailing blanks aside.
        EXPECT_EQ(Valor("SELECT ifnull(CuentaCpte, '-') FROM V_MV_STOCK WHERE TC = ' RMC'").toString(),
                  QString(c.nombrado) == "PorDefault" ? QStringLiteral("-") : vb::RTrim(c.nombrado));
    }
}

// The entry balances whatever the signs of its accounts: the header takes the total on the side it
// falls on, each account its sum on the other.
TEST_F(PruebaPosteoStock, ElAsientoSiempreBalancea) {
    struct Caso {
        const char* nombre;
        std::vector<Celdas> lineas;
        QStringList lineasAsiento;   // "seq account side amount"
        int secuencia;               // Secuencia handed back
    };
    const std::vector<Caso> casos = {
        {"cuenta positiva y negativa",
         {Linea("LOTE1", "10", {{A::CostoUnitario, "10"}}), Linea("CAJA1", "-10", {{A::CostoUnitario, "3"}})},
         {"5 5.1.01 D 70", "6 1.1.05 H 100", "7 1.1.06 D 30"},
         8},
        {"una sola cuenta negativa", {Linea("LOTE1", "-10", {{A::CostoUnitario, "10"}})}, {"5 5.1.01 H 100", "6 1.1.05 D 100"}, 7},
        {"una cuenta en cero salta su secuencia",
         {Linea("LOTE1", "0", {{A::CostoUnitario, "10"}}), Linea("CAJA1", "2", {{A::CostoUnitario, "3"}})},
         {"5 5.1.01 D 6", "7 1.1.06 H 6"},
         8},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(PrepararStock());
        CargarArticulos(c.lineas);
        QString motivo = QStringLiteral("'1'"), tc = QStringLiteral("RM"), suc = QStringLiteral("0001"),
                nro = QStringLiteral("00000007"), letra = QStringLiteral("R");
        bool debito = false;
        int secuencia = 5;
        const QString texto = Cptes().GeneraAsientoStock(Articulos(), motivo, tc, suc, nro, letra,
                                                         QStringLiteral("2026-12-14"), debito, 1, 0, secuencia);
        ASSERT_FALSE(texto.isEmpty()) << TextosMostrados().join(" | ").toStdString();
        EXPECT_TRUE(texto.startsWith("\r\n"));
        gDatos().Ejecutar(texto);
        QStringList lineas;
        for (const QString& l : Asiento("  RM", "00000007")) lineas << l.section(' ', 0, 3);
        EXPECT_EQ(lineas, c.lineasAsiento);
        EXPECT_EQ(secuencia, c.secuencia);
        EXPECT_EQ(Valor("SELECT sum(CASE [DEBE-HABER] WHEN 'D' THEN Importe ELSE -Importe END) FROM MV_ASIENTOS "
                        "WHERE NUMERO = '00000007'").toDouble(),
                  0.0);
        TearDown();
        SetUp();
    }
}

// Two vouchers through one instance, neither run yet, never share an entry number.
TEST_F(PruebaPosteoStock, DosAsientosDeUnaInstanciaNoCompartenNumero) {
    ASSERT_NO_FATAL_FAILURE(PrepararStock());
    CargarArticulos({Linea("LOTE1", "1", {{A::CostoUnitario, "10"}})});
    Posteo a, b;
    a.texto = b.texto = true;
    b.suc = QStringLiteral("000100000002R");
    Postear(a);
    Postear(b);
    ASSERT_FALSE(a.error || b.error);
    gDatos().Ejecutar(a.sql);
    gDatos().Ejecutar(b.sql);
    EXPECT_EQ(Valor("SELECT group_concat(DISTINCT [Numero Asiento]) FROM MV_ASIENTOS WHERE NUMERO = '00000001'").toString(), "1");
    EXPECT_EQ(Valor("SELECT group_concat(DISTINCT [Numero Asiento]) FROM MV_ASIENTOS WHERE NUMERO = '00000002'").toString(), "2");
}

namespace {

// Production by percentages: the produced article moves against the posting while its components move
// with it, each at its percentage of the line's base-unit quantity, and every row of the line carries the
// produced article's supplier account. A free-text component ("*" and its text) goes under "*" with that
// text. Column 68 tells such a line from one whose components are quantities per unit.
TEST_F(PruebaPosteoStock, InsumosPorPorcentajeYTextoLibre) {
    const QStringList mezcla = {
        "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, cuentaproveedor) VALUES "
        "(printf('%25s', 'MEZCLA'), 'MEZCLA', '  KG', 8, 'PROV09')",
        "INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES "
        "(printf('%25s', 'MEZCLA'), 'CAJA1', 'UN', 50), (printf('%25s', 'MEZCLA'), '*Aceite', 'KG', 10)"};
    // "sequence article description quantity unit account cost" of the PE rows. A line of 10 KG whose
    // base-unit quantity reads 4; an outgoing posting first writes its own quantity, 10, over that.
    const QString salida = "1 MEZCLA Desc MEZCLA 10 KG PROV09 0|2 CAJA1 ARTÍCULO POR CAJA -5 UN PROV09 3|"
                           "3 * Aceite -1 KG PROV09 0";
    const QString entrada = "1 MEZCLA Desc MEZCLA -10 KG PROV09 0|2 CAJA1 ARTÍCULO POR CAJA 2 UN PROV09 3|"
                            "3 * Aceite 0.4 KG PROV09 0";
    const QString porUnidad = "1 CAJA1 ARTÍCULO POR CAJA -500 UN - 3|2 * Aceite -100 KG - 0";
    const struct Caso {
        const char* tc;
        const char* marca;
        QString filas;
    } casos[] = {{"RM", "", porUnidad},      {"RM", "N", porUnidad},     {"RM", "no", porUnidad},
                 {"RM", "0", porUnidad},     {"RM", "FALSO", porUnidad}, {"RM", "false", porUnidad},
                 {"RM", "S", salida},        {"RM", "1", salida},        {"IR", "s", entrada}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tc) + ", columna 68 '" + c.marca + "'");
        ASSERT_NO_FATAL_FAILURE(PrepararStock(mezcla));
        CargarArticulos({Linea("MEZCLA", "10",
                               {{A::Unidad, "KG"}, {A::UnidadBase, "KG"}, {A::Aux_InsumosPorPorcentaje, c.marca},
                                {A::CantidadUdBase, "4"}, {A::UsaCantidadUdBase, "0"}})});
        Posteo p;
        p.tc = c.tc;
        p.suc = QStringLiteral("000100000009X");
        Postear(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        EXPECT_EQ(Valor("SELECT group_concat(f, '|') FROM (SELECT Secuencia || ' ' || trim(IdArticulo) || ' ' || "
                        "Descripcion || ' ' || printf('%g', Cantidad) || ' ' || trim(IdUnidad) || ' ' || "
                        "ifnull(CuentaProveedor, '-') || ' ' || Costo AS f FROM V_MV_STOCK WHERE TC = '  PE' "
                        "ORDER BY Secuencia)")
                      .toString(),
                  c.filas);
    }
}

}  // namespace

namespace {

// The switches of the posting: an incoming voucher numbers its lot itself when told to; the components
// of a line are not discharged by a production type nor while production discharges them; a purchase
// receipt under a compulsory receipt leaves the order's receipt date alone.
TEST_F(PruebaPosteoStock, LoQueCambiaLaConfiguracion) {
    struct Caso {
        const char* nombre;
        QStringList extra;
        const char* tc;
        const char* loteFijo;
        QString articulo;
        QString lotes;       // the voucher's own rows: lot of each, "-" when none
        long long filasPE;   // rows of the components' voucher
    };
    const auto clave = [](const char* c, const char* v) {
        return QStringLiteral("INSERT OR REPLACE INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('%1', '%2')").arg(c, v);
    };
    const auto tipo = [](const char* c, const char* es) {
        return QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, UNEGOCIO, LETRAS, Sistema, ES) VALUES "
                              "(printf('%4s', '%1'), 1, '   1', 'X', 'STOCK', '%2')").arg(c, es);
    };
    const Caso casos[] = {
        {"lote dado en una entrada", {}, "IR", "L77", "CAJA1", "L77", 0},
        {"lote automático en una entrada", {clave("AsignacionAutomaticaDeLoteING", "si")}, "IR", "L77", "CAJA1", "1", 0},
        {"insumos descargados", {}, "RM", "", "COMBO", "-", 2},
        {"la producción descarga sus insumos", {clave("DescargaInsumosProduccion", "SI")}, "RM", "", "COMBO", "-", 0},
        {"ajuste positivo", {tipo("AJP", "E")}, "AJP", "", "COMBO", "-", 0},
        {"ajuste negativo", {tipo("AJN", "S")}, "AJN", "", "COMBO", "-", 0},
        {"SPL", {tipo("SPL", "S")}, "SPL", "", "COMBO", "-", 0},
        {"orden de producción", {tipo("OP", "S")}, "OP", "", "COMBO", "-", 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(PrepararStock(c.extra));
        CargarArticulos({Linea(c.articulo, "2")});
        Posteo p;
        p.tc = QString::fromLatin1(c.tc);
        p.suc = QStringLiteral("000100000009X");
        p.loteFijo = QString::fromLatin1(c.loteFijo);
        Postear(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        EXPECT_EQ(Valor("SELECT group_concat(ifnull(trim(NroLote), '-'), '|') FROM V_MV_STOCK WHERE TC = ? "
                        "AND IdComprobante = '000100000009X'",
                        {NormalizarTipoCpte(p.tc)})
                      .toString(),
                  c.lotes);
        EXPECT_EQ(Contar("V_MV_STOCK WHERE TC = '  PE' AND IdComprobante = '000100000042X'"), c.filasPE);
    }
}

}  // namespace

namespace {

// A delivery note to the distribution centre's account is booked as a transfer: its entry takes the
// transfers' motive, any other delivery note the delivery notes' one.
TEST_F(PruebaPosteoStock, ElRemitoAlCentroDeDistribucionSeAsientaComoTransferencia) {
    const struct {
        const char* cuenta;
        const char* cabecera;   // the header's line of the entry: sequence, account, side, amount
    } casos[] = {{"CD01", "1 2.1.09 D 20"}, {" cd01 ", "1 2.1.09 D 20"}, {"C7", "1 5.1.01 D 20"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cuenta);
        ASSERT_NO_FATAL_FAILURE(PrepararStock(
            {"INSERT OR REPLACE INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CuentaCtroDist', 'CD01'), "
             "('MotivoStockTransferencias', '2')"}));
        CargarArticulos({Linea("CAJA1", "2", {{A::CostoUnitario, "10"}})});
        Posteo p;
        p.cuenta = QString::fromLatin1(c.cuenta);
        Postear(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        const QStringList asiento = Asiento("  RM", "00000001");
        ASSERT_FALSE(asiento.isEmpty());
        EXPECT_EQ(asiento.first().section(QLatin1Char(' '), 0, 3), c.cabecera);
    }
}

}  // namespace

// Postings keep what they read and never write (settings, the voucher type's sign, the motive's account)
// from one to the next; a change committed in between, by another workstation or through this connection,
// is what the next posting uses.
TEST_F(PruebaPosteoStock, UnCambioEntreDosPosteosLoVeElSiguiente) {
    struct Caso {
        const char* nombre;
        QString cambio;
        bool otraConexion;
        QString esperado;   // the second voucher's "header account|first row's quantity"
    };
    const QString otroMotivo = QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '2' WHERE CLAVE = 'MotivoStockRemito'");
    const std::vector<Caso> casos{
        {"nada cambia", {}, true, "5.1.01|-3.0"},
        {"otro motivo, otro puesto", otroMotivo, true, "2.1.09|-3.0"},
        {"otro motivo, esta conexión", otroMotivo, false, "2.1.09|-3.0"},
        {"otra cuenta del motivo, otro puesto",
         "UPDATE V_TA_MOTIVOSTOCK SET CUENTACONTABLE = '5.9.99' WHERE IDMOTIVOSTOCK = '   1'", true, "5.9.99|-3.0"},
        {"el tipo pasa a entrada, otro puesto", "UPDATE V_TA_CPTE SET ES = 'E' WHERE CODIGO = '  RM'", true,
         "5.1.01|3.0"},
        {"el tipo pasa a entrada, esta conexión", "UPDATE V_TA_CPTE SET ES = 'E' WHERE CODIGO = '  RM'", false,
         "5.1.01|3.0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(PrepararStock());
        QString segundo;
        ASSERT_NO_FATAL_FAILURE(DosPosteos(
            [&] {
                if (c.cambio.isEmpty()) return;
                if (c.otraConexion) EjecutarSqlite(c.cambio);
                else gDatos().Ejecutar(c.cambio);
            },
            segundo));
        EXPECT_EQ(segundo, c.esperado);
    }
}

// What a caller does between two postings without another commit of the file: the next posting reads
// what holds then, not what the previous one kept.
TEST_F(PruebaPosteoStock, LoQueHaceQuienLlamaEntreDosPosteosLoVeElSiguiente) {
    const QString otroMotivo = QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '2' WHERE CLAVE = 'MotivoStockRemito'");
    const QStringList otraTabla{
        QStringLiteral("CREATE TABLE TA_CONFIG_B AS SELECT * FROM TA_CONFIGURACION"),
        QStringLiteral("UPDATE TA_CONFIG_B SET VALOR = '2' WHERE CLAVE = 'MotivoStockRemito'")};
    struct Caso {
        const char* nombre;
        QStringList preparar;
        std::function<void()> cambio;
        QString esperado;   // the second voucher's "header account|first row's quantity"
    };
    const std::vector<Caso> casos{
        {"otra tabla de configuración", otraTabla, [] { gTablaConfiguracion = QStringLiteral("TA_CONFIG_B"); },
         "2.1.09|-3.0"},
        {"la misma tabla escrita de otro modo", otraTabla, [] { gTablaConfiguracion = QStringLiteral("ta_configuracion"); },
         "5.1.01|-3.0"},
        {"otro motivo en una transacción deshecha",
         {},
         [&] {
             TransaccionDatos tx(gDatos());
             gDatos().Ejecutar(otroMotivo);
         },
         "5.1.01|-3.0"},
        {"otro motivo en una transacción confirmada",
         {},
         [&] {
             TransaccionDatos tx(gDatos());
             gDatos().Ejecutar(otroMotivo);
             tx.Confirmar();
         },
         "2.1.09|-3.0"},
        {"la conexión cerrada y abierta de nuevo sobre el archivo cambiado",
         {},
         [&] {
             gDatos().Desconectar();
             EjecutarSqlite(otroMotivo);
             ASSERT_TRUE(Base().Conectar(gDatos()));
         },
         "2.1.09|-3.0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(PrepararStock(c.preparar));
        QString segundo;
        DosPosteos(c.cambio, segundo);
        gTablaConfiguracion.clear();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(segundo, c.esperado);
    }
}

// A posting that ends without committing keeps nothing it read: what it read may be a write of its own
// transaction (made by whatever ran while it waited), and SQLite's mark does not move when a rollback undoes
// it.
TEST_F(PruebaPosteoStock, UnPosteoDeshechoNoDejaLoQueLeyo) {
    ASSERT_NO_FATAL_FAILURE(PrepararStock());
    LecturasPosteo& lecturas = LecturasPosteo::DelProceso();
    const QString clave = QStringLiteral("MotivoStockRemito");
    {
        TransaccionDatos tx(gDatos());
        const quint64 marca = gDatos().MarcaDatos();
        lecturas.Iniciar(marca);
        gDatos().Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '2' WHERE CLAVE = 'MotivoStockRemito'"));
        ASSERT_EQ(vb::Trim(lecturas.Cfg(clave)), "2");
    }   // rolled back, never confirmed
    TransaccionDatos tx(gDatos());
    lecturas.Iniciar(gDatos().MarcaDatos());
    EXPECT_EQ(vb::Trim(lecturas.Cfg(clave)), "1");
    lecturas.Confirmar(0);
}

// The entry's lines stored by a direct posting (bound) and by statement text (literals) are the same values
// of the same types, odd values included.
TEST_F(PruebaPosteoStock, ElAsientoEnlazadoGuardaLoMismoQueElTexto) {
    struct Caso {
        const char* nombre;
        QString cantidad, costo, fecha, unidad, caja;
    };
    const std::vector<Caso> casos{
        {"muchos decimales", "3", "1.23456789", "2026-12-14", "   1", "1"},
        {"cantidad negativa", "-2.5", "0.3333", "2026-12-14", "   1", "1"},
        {"sin unidad de negocio ni caja", "7", "12345678.9876", "1900-01-01", "Null", ""},
        {"fecha al final", "1", "0.0001", "9999-12-31", "   1", "1"},
    };
    const QString columnas =
        "quote(Cuenta)||typeof(Secuencia)||quote(Secuencia)||quote(Mes_Operativo)||quote(Fecha)||quote(FechaSubDiario)"
        "||quote(Detalle)||quote(TC)||quote(SUCURSAL)||quote(LETRA)||typeof(PERIODO)||quote(PERIODO)||quote(Tipo_Reg)"
        "||quote([DEBE-HABER])||quote(USUARIO_LOGEADO)||typeof(Importe)||quote(Importe)||quote(Moneda)"
        "||typeof(Cotizacion)||quote(Cotizacion)||typeof(CABImporte)||quote(CABImporte)||quote(CABCuenta)"
        "||quote(CABNombre)||quote(Unegocio)||quote(IdCajas)||quote(TC_ORIGEN)||quote(CPTE_ORIGEN)"
        "||typeof([Numero Asiento])||typeof(FechaHora_Grabacion)";
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(PrepararStock(
            {"UPDATE V_TA_MOTIVOSTOCK SET Descripcion = 'O''Brien ñandú € ''x''' WHERE IDMOTIVOSTOCK = '   1'"}));
        auto lineas = [&](const QString& nro) {
            return Valor("SELECT group_concat(" + columnas + ", ';') FROM (SELECT * FROM MV_ASIENTOS WHERE NUMERO = ? "
                         "ORDER BY Secuencia)",
                         {nro})
                .toString();
        };
        for (int i = 0; i < 2; ++i) {
            gUnidadNegocio = c.unidad;
            gCaja = c.caja;
            CargarArticulos({Linea("CAJA1", c.cantidad, {{A::CostoUnitario, c.costo}})});
            Posteo p;
            p.fecha = c.fecha;
            p.texto = i == 1;
            p.suc = QStringLiteral("00010000000%1R").arg(i + 1);
            PostearYCorrer(p);
            ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        }
        const QString enlazado = lineas("00000001");
        EXPECT_FALSE(enlazado.isEmpty());
        EXPECT_EQ(enlazado, lineas("00000002"));
    }
}
