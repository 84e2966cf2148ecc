// Lots through a posting, in both modes: a transfer brings in every lot, serial and pair with the quantity
// that left; the components of several lines of one posting are taken from the lots each holds after the
// lines before; a loaded line merged into another carries lot quantities that add up to its quantity.
#include "PruebaPosteo.h"

#include "vouchers/numbering/TipoComprobante.h"

#include <map>

namespace {

class PosteoLotes : public PruebaPosteoStock, public ::testing::WithParamInterface<bool> {
protected:
    // The rows of a voucher as "lot serial deposit destination qty qtyUD" (no sequence, no article).
    QStringList Movimientos(const QString& tc, const QString& cpte) const {
        QStringList r;
        for (const QString& f : Filas(tc, cpte)) r << f.section(' ', 2);
        return r;
    }
};

// Each case is the line and the rows it leaves deposit 1 with, "lot serial qty qtyUD"; the destination
// (deposit 2) receives the same rows, the other way.
TEST_P(PosteoLotes, UnaTransferenciaLlegaConCadaLoteYSuCantidad) {
    struct Caso {
        const char* nombre;
        Celdas linea;
        QStringList salen;
    };
    const std::vector<Caso> casos = {
        {"lotes", Linea("LOTE1", "5", {{A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|2|3|"}}), {"L1 - -2 -2", "L2 - -3 -3"}},
        {"pares de lote sin serie", Linea("LOTE1", "5", {{A::AuxNroLote, "|L1" + kFF + "|L2" + kFF + "|"}, {A::AuxNroSerie, "|2|3|"}}),
         {"L1 - -2 -2", "L2 - -3 -3"}},
        {"pares del diálogo con su fila en blanco",
         Linea("LOTE1", "5", {{A::AuxNroLote, "|L1" + kFF + "|L2" + kFF + "|" + kFF + "|"}, {A::AuxNroSerie, "|2|3|0|"}}),
         {"L1 - -2 -2", "L2 - -3 -3"}},
        {"un lote desde dos posiciones",
         Linea("LOTE1", "5", {{A::AuxNroLote, "|L1" + kFF + "|L1" + kFF + "|"}, {A::AuxNroSerie, "|2|3|"}}),
         {"L1 - -2 -2", "L1 - -3 -3"}},
        {"lotes con decimales", Linea("LOTE1", "2.5", {{A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|0.25|2.25|"}}),
         {"L1 - -0.25 -0.25", "L2 - -2.25 -2.25"}},
        {"series", Linea("SERIE1", "2", {{A::AuxPideSerie, "1"}, {A::AuxNroLote, "|LX" + kFF + "S3|" + kFF + "S1|"},
                                         {A::AuxNroSerie, "|1|1|"}}),
         {"LX S3 -1 -1", "- S1 -1 -1"}},
        {"sin lotes", Linea("LOTE1", "4"), {"- - -4 -4"}},
        {"talles", Linea("LOTE1", "3", {{A::AuxPideTalle, "1"}, {A::AuxNroLote, "|T40|T42|"}, {A::AuxNroSerie, "|1|2|"}}),
         {"T40 - -1 -1", "T42 - -2 -2"}},
        {"perecedero", Linea("LOTE1", "5", {{A::Auxesperecedero, "1"}, {A::AuxNroLote, "|L1|L2|"}, {A::AuxNroSerie, "|2|3|"}}),
         {"L1 - -2 -2", "L2 - -3 -3"}},
        // Lots are kept in the base unit: 12 units each, one box each in the line's unit.
        {"otra unidad", Linea("LOTE1", "2", {{A::Unidad, "CJ"}, {A::AuxCoeficiente, "12"}, {A::AuxNroLote, "|L1|L2|"},
                                             {A::AuxNroSerie, "|12|12|"}}),
         {"L1 - -1 -12", "L2 - -1 -12"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(PrepararStock());
        CargarArticulos({c.linea});
        Posteo p;
        p.tc = QStringLiteral("TR");
        p.suc = QStringLiteral("000100000001X");
        p.destino = QStringLiteral("2");
        p.transferencia = true;
        p.texto = GetParam();
        PostearYCorrer(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        EXPECT_TRUE(TextosMostrados().isEmpty()) << TextosMostrados().join(" | ").toStdString();
        QStringList esperadas;
        for (const QString& s : c.salen) {
            const QStringList x = s.split(' ');
            esperadas << x[0] + " " + x[1] + " 1 2 " + x[2] + " " + x[3];
        }
        for (const QString& s : c.salen) {
            const QStringList x = s.split(' ');
            auto opuesto = [](const QString& q) { return q.startsWith('-') ? q.mid(1) : "-" + q; };
            esperadas << x[0] + " " + x[1] + " 2 1 " + opuesto(x[2]) + " " + opuesto(x[3]);
        }
        EXPECT_EQ(Movimientos("  TR", p.suc), esperadas);
    }
}

// COMBO takes 0.5 of LOTE1, which deposit 1 holds in L1 (5) and L2 (10): each line's components come from
// the lots as the lines before (and the posting's own LOTE1 lines) left them, a lot taken whole until the
// quantity is covered and never past what it holds; what no lot covers leaves without a lot.
TEST_P(PosteoLotes, LosInsumosDeVariasLineasNoSacanDeUnLoteMasDeLoQueTiene) {
    struct Caso {
        const char* nombre;
        std::vector<Celdas> lineas;
        QStringList lote1;   // the PE rows of LOTE1: "lot qty"
    };
    const std::vector<Caso> casos = {
        {"una línea de 16", {Linea("COMBO", "16")}, {"L1 -5", "L2 -3"}},
        {"dos líneas de 8", {Linea("COMBO", "8"), Linea("COMBO", "8")}, {"L1 -4", "L1 -1", "L2 -3"}},
        {"tres líneas de 4", {Linea("COMBO", "4"), Linea("COMBO", "4"), Linea("COMBO", "4")},
         {"L1 -2", "L1 -2", "L1 -1", "L2 -1"}},
        {"más de lo que hay", {Linea("COMBO", "20"), Linea("COMBO", "20")}, {"L1 -5", "L2 -5", "L2 -5", "- -5"}},
        {"una línea del mismo artículo antes",
         {Linea("LOTE1", "3", {{A::AuxNroLote, "|L1|"}, {A::AuxNroSerie, "|3|"}}), Linea("COMBO", "8")},
         {"L1 -2", "L2 -2"}},
        {"una devolución del mismo artículo antes",
         {Linea("LOTE1", "-3", {{A::AuxNroLote, "|L1|"}, {A::AuxNroSerie, "|-3|"}}), Linea("COMBO", "16")},
         {"L1 -8"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(PrepararStock());
        CargarArticulos(c.lineas);
        Posteo p;
        p.texto = GetParam();
        PostearYCorrer(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        QStringList lote1;
        for (const QString& f : Filas("  PE", "000100000042X")) {
            const QStringList x = f.split(' ');
            if (x[1] == "LOTE1") lote1 << x[2] + " " + x[6];
        }
        EXPECT_EQ(lote1, c.lote1);
        // Whatever the lines: no lot of deposit 1 ends the posting below nothing.
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM (SELECT s.NroLote, s.CANTIDAD + ifnull((SELECT sum(m.Cantidad) FROM "
                        "V_MV_STOCK m WHERE m.IdArticulo = s.IdArticulo AND m.IdDeposito = s.IdDeposito AND "
                        "m.NroLote = s.NroLote), 0) AS queda FROM STK_SERIES_Y_LOTES s WHERE s.IdDeposito = '   1' "
                        "AND s.NroLote IS NOT NULL) WHERE queda < 0")
                      .toInt(),
                  0);
    }
}

// Lumber trade: two stored lines of one article, section and price per price unit, quantity 2 each, load as
// one row only when its lot quantities can add up to its quantity (each lot the sum of the two lines'); the
// row then posts each lot with that sum. Otherwise the lines stay two rows.
TEST_P(PosteoLotes, DosLineasFusionadasSumanLasCantidadesDeSusLotes) {
    struct Caso {
        const char* nombre;
        QString articulo, lotes, cantidades;
        QStringList filas;         // the loaded rows: "qty lots quantities"
        QStringList movimientos;   // the posted rows "lot serial qty"; none when the grid is not posted
        int lineas = 2;            // stored lines, all alike
    };
    const std::vector<Caso> casos = {
        {"un lote", "LOTE1", "|L1|", "|2|", {"4 |L1| |4|"}, {"L1 - -4"}},
        {"dos lotes", "LOTE1", "|L1|L2|", "|1|1|", {"4 |L1|L2| |2|2|"}, {"L1 - -2", "L2 - -2"}},
        {"pares", "LOTE1", "|L1" + kFF + "|L2" + kFF + "|", "|1.5|0.5|", {"4 |L1" + kFF + "|L2" + kFF + "| |3|1|"},
         {"L1 - -3", "L2 - -1"}},
        {"pares del diálogo con su fila en blanco", "LOTE1", "|L1" + kFF + "|" + kFF + "|", "|2|0|",
         {"4 |L1" + kFF + "|" + kFF + "| |4|0|"}, {"L1 - -4"}},
        {"sin lotes", "LOTE1", "", "", {"4  "}, {"- - -4"}},
        // A third line folds into the same row again.
        {"tres líneas", "LOTE1", "|L1|L2|", "|0.5|1.5|", {"6 |L1|L2| |1.5|4.5|"}, {"L1 - -1.5", "L2 - -4.5"}, 3},
        // A serial is one unit: the same serial twice stays twice.
        {"series", "SERIE1", "|" + kFF + "S1|", "|2|", {"2 |" + kFF + "S1| |2|", "2 |" + kFF + "S1| |2|"}, {}},
        // Lots without quantities, or quantities that do not add up to the line: nothing to add up.
        {"lotes sin cantidades", "LOTE1", "|L1|", "", {"2 |L1| ", "2 |L1| "}, {}},
        {"cantidades que no suman la línea", "LOTE1", "|L1|", "|1|", {"2 |L1| |1|", "2 |L1| |1|"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString linea = QStringLiteral("('  RM', '000100000077R', 0, %1, printf('%25s', '%2'), 'UN', 2, 4, 1, 'UN', 50, 2, "
                                             "10, 20, 6, 0, 0, 0, 0, '%3', '%4', '   1')");
        const QString columnas = QStringLiteral(
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, IdArticulo, IdUnidad, ESPESOR, Ancho, "
            "Equiv_UDBase, Ud_Pr, Importe_Ud, Cantidad, Importe, Total, Costo, Impuestos, iTC, PorcDto, Exento, Nro_Lote, "
            "Nro_Serie, IdDeposito) VALUES ");
        ASSERT_NO_FATAL_FAILURE(PrepararStock(
            {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Cotizacion, Condicioniva) VALUES "
             "('  RM', '000100000077R', 0, 'C1', 1, 1, '1')",
             columnas + [&] {
                 QStringList filas;
                 for (int i = 1; i <= c.lineas; ++i) filas << linea.arg(i).arg(c.articulo, c.lotes, c.cantidades);
                 return filas.join(", ");
             }()}));
        gMaderera = true;
        Articulos().Clear();
        Articulos().Rows(2);
        int reparto = 0;
        QString letra;
        ASSERT_TRUE(Cptes().AsignarDatosComprobante("RM", "000100000077R", "0", Tareas(), Articulos(), OtrosConceptos(),
                                                    true, nullptr, false, QString(), reparto, false, {}, "RM", letra));
        QStringList filas;
        for (int f = 1; f < Articulos().Rows(); ++f)
            if (!Articulos().TextMatrix(f, A::Articulo).isEmpty())
                filas << Articulos().TextMatrix(f, A::Cantidad) + " " + Articulos().TextMatrix(f, A::AuxNroLote) + " " +
                             Articulos().TextMatrix(f, A::AuxNroSerie);
        EXPECT_EQ(filas, c.filas);
        if (c.movimientos.isEmpty()) continue;
        Posteo p;
        p.suc = QStringLiteral("000100000009R");
        p.texto = GetParam();
        PostearYCorrer(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        QStringList movimientos;
        for (const QString& f : Filas("  RM", p.suc)) {
            const QStringList x = f.split(' ');
            movimientos << x[2] + " " + x[3] + " " + x[6];
        }
        EXPECT_EQ(movimientos, c.movimientos);
    }
}

INSTANTIATE_TEST_SUITE_P(Modos, PosteoLotes, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "Texto" : "Directo"; });

}  // namespace
