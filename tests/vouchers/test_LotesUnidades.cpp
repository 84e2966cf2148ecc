// Lots with stock and how a quantity spreads over them, components, units and their equivalences,
// the measure columns of an article line, and stock balances.
#include "ArnesComprobante.h"

#include "core/Vb.h"
#include "vouchers/detail/UnidadesGrilla.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/stock/SaldosStock.h"

namespace {

// Fixture for lots, units and balances; SetUp runs the harness setup, then loads
// vouchers_lotes.sql, and the ASSERT_NO_FATAL_FAILURE wrapper makes a failed load end SetUp so the
// test body does not run on a half-built database.
class LotesUnidades : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_lotes.sql"}));
    }
};

using Elementos = std::vector<std::pair<QString, double>>;

// Reduces each RegInsumo to its trimmed article code and quantity, in order, so a whole result
// compares with one EXPECT_EQ and expected codes are written without surrounding blanks.
Elementos Resumen(const std::vector<RegInsumo>& v) {
    Elementos e;
    for (const auto& r : v) e.emplace_back(vb::Trim(r.IdArticuloInsumo), r.Cantidad);
    return e;
}

TEST_F(LotesUnidades, RepartoEnLotes) {
    const struct {
        const char* articulo;
        const char* deposito;
        double cantidad;
        bool tiene;
        Elementos lotes;
    } casos[] = {
        {"LOTE1", "1", 8, true, {{"L1", 5}, {"L2", 3}}},
        {"LOTE1", "   1", 20, true, {{"L1", 5}, {"L2", 10}, {"", 0}, {"", 5}}},
        {"LOTE1", "1", 5, true, {{"L1", 5}, {"L2", 0}}},
        {"LOTE1", "2", 3, true, {{"L1", 3}}},
        {"CAJA1", "1", 4, false, {{"", 4}, {"", 4}}},
        {"LOTE1", "7", 2, false, {{"", 2}, {"", 2}}},
    };
    // Each case checks both the returned flag and every entry written to lotes; e.g. 8 units of
    // LOTE1 in deposit "1" come back as 5 from L1 and 3 from L2, while CAJA1 returns false and
    // still gets two blank entries of 4.
    for (const auto& c : casos) {
        std::vector<RegInsumo> lotes;
        EXPECT_EQ(ArticuloTieneLotes(c.articulo, c.deposito, lotes, c.cantidad), c.tiene) << c.articulo << " " << c.cantidad;
        EXPECT_EQ(Resumen(lotes), c.lotes) << c.articulo << " " << c.cantidad;
    }
    // The prefilled X entry shows that a false result for this deposit leaves the vector
    // untouched, neither cleared nor appended to.
    std::vector<RegInsumo> intactos{RegInsumo{"X", "", 1}};
    EXPECT_FALSE(ArticuloTieneLotes("LOTE1", "eldelgrid", intactos, 3));
    EXPECT_EQ(Resumen(intactos), (Elementos{{"X", 1}}));
    // None of the calls above may have shown an error report.
    EXPECT_TRUE(Mostrados().empty());
}

TEST_F(LotesUnidades, InsumosYUnidad) {
    std::vector<RegInsumo> insumos;
    // The leading blank in " COMBO" is still found, and the third component comes back with an
    // empty code.
    ASSERT_TRUE(IdArticuloTieneInsumos(" COMBO", insumos, false));
    ASSERT_EQ(insumos.size(), 3u);
    EXPECT_EQ(insumos[0].IdArticuloInsumo, "CAJA1");
    EXPECT_EQ(insumos[0].IdUnidadInsumo, "UN");
    EXPECT_EQ(insumos[0].Cantidad, 2);
    EXPECT_EQ(insumos[1].Cantidad, 0.5);
    EXPECT_TRUE(insumos[2].IdArticuloInsumo.isEmpty());
    // The same vector is reused: it holds 1 entry after this call, so the call replaces the
    // earlier 3 rather than appending.
    EXPECT_TRUE(IdArticuloTieneInsumos("COMBO", insumos, true));
    EXPECT_EQ(insumos.size(), 1u);
    EXPECT_FALSE(IdArticuloTieneInsumos("CAJA1", insumos, false));

    // An article with no unit gives an empty text, while an article missing from the master throws
    // ErrorVB.
    EXPECT_EQ(UnidadArticulo("CAJA1"), "UN");
    EXPECT_EQ(UnidadArticulo("SINUD"), "");
    EXPECT_THROW(UnidadArticulo("NOEXISTE"), ErrorVB);
}

// CAJA1: a row (UN, CJ, 12) and a row (UN, PQ, 0).
TEST_F(LotesUnidades, Equivalencias) {
    QString operador, base;
    // Starting values that the calls must overwrite, so a value left untouched would fail the
    // checks.
    double coeficiente = -1;
    bool sinUnidad = true;
    EXPECT_TRUE(IdArticuloTieneEquivalencias("CAJA1", "CJ", operador, base, coeficiente, sinUnidad));
    EXPECT_EQ(base, "UN");   // the article's own unit, written back
    EXPECT_EQ(operador, "/");
    EXPECT_EQ(coeficiente, 12);
    EXPECT_FALSE(sinUnidad);
    // base now holds CJ, and asking for UN flips the operator from "/" to "*".
    base = "CJ";
    EXPECT_TRUE(IdArticuloTieneEquivalencias("CAJA1", "UN", operador, base, coeficiente, sinUnidad));
    EXPECT_EQ(operador, "*");
    base.clear();
    // The PQ row exists but its coefficient 0 counts as no equivalence, so the call returns false.
    EXPECT_FALSE(IdArticuloTieneEquivalencias("CAJA1", "PQ", operador, base, coeficiente, sinUnidad));   // 0: none
    base.clear();
    EXPECT_FALSE(IdArticuloTieneEquivalencias("SINUD", "CJ", operador, base, coeficiente, sinUnidad));
    EXPECT_TRUE(sinUnidad);

    const struct {
        const char* articulo;
        const char* desde;
        double cantidad;
        const char* hasta;
        double directa, inversa;
    } casos[] = {
        {"CAJA1", "CJ", 2, "UN", 24, 2.0 / 12},
        {"CAJA1", "UN", 24, "CJ", 2, 288},
        {"CAJA1", "UN", 2, "CJ", 2.0 / 12, 24},
        {"CAJA1", "box", 7, "BOX", 7, 7},     // same unit: no lookup
        {"CAJA1", "UN", 0, "CJ", 0, 0},
        {"CAJA1", "UN", 5, "PQ", 5, 0},       // zero coefficient: no equivalence, never inf
        {"CAJA1", "UN", 5, "KG", 5, 0},       // no row
        {"SINUD", "", 5, "CJ", 5, 0},
    };
    // Traced: CJ to UN multiplies by 12 (2 gives 24) and the inverse divides (2 gives 2/12); UN to
    // CJ divides (24 gives 2) and its inverse multiplies (24 gives 288).
    for (const auto& c : casos) {
        // Each call gets its own copy of desde because both functions take it by reference and may
        // write it back, as the empty desde turned into UN below shows.
        QString d1 = c.desde, d2 = c.desde;
        EXPECT_DOUBLE_EQ(CantidadEquivalente(c.articulo, d1, c.cantidad, c.hasta), c.directa) << c.desde << ">" << c.hasta;
        EXPECT_DOUBLE_EQ(CantidadEquivalenteInversa(c.articulo, d2, c.cantidad, c.hasta), c.inversa)
            << c.desde << ">" << c.hasta;
    }
    QString desde;
    CantidadEquivalente("CAJA1", desde, 3, "CJ");
    EXPECT_EQ(desde, "UN");
    EXPECT_TRUE(Mostrados().empty());
}

TEST_F(LotesUnidades, ColumnasDeMedidaDeLaLinea) {
    using namespace GrillaArticulos;
    // These globals name the units of the three measure columns; BL is set to CJ, so the BL column
    // receives quantities converted to boxes.
    gUnidadMedidaM3 = "M3";
    gUnidadMedidaBL = "CJ";
    gUnidadMedidaKG = "KG";
    CargarArticulos({{{Articulo, "CAJA1"}, {Unidad, " UN "}, {Cantidad, "24"}, {UDEquiv, "kg"}, {CantEquiv, "3.5"}},
                     {{Articulo, "CAJA1"}, {Unidad, "CJ"}, {Cantidad, "2"}}});
    const struct {
        int fila;
        const char *m3, *bl, *kg;
    } casos[] = {{1, "0.024", "288", "3.5"}, {2, "0", "2", "0"}};
    for (const auto& c : casos) {
        // The conversion works on the grid's current row, so Row must point at the case's row
        // first.
        Articulos().Row(c.fila);
        ConvierteUnidadesGrilla(Articulos());
        EXPECT_EQ(Articulos().TextMatrix(c.fila, CantidadM3), c.m3) << c.fila;
        EXPECT_EQ(Articulos().TextMatrix(c.fila, CantidadBL), c.bl) << c.fila;
        EXPECT_EQ(Articulos().TextMatrix(c.fila, CantidadKG), c.kg) << c.fila;
    }
}

// The conversion of a whole load, from equivalences read once, gives every row what the per-row
// queries give it.
TEST_F(LotesUnidades, ConversionDeTodasLasFilasComoFilaPorFila) {
    using namespace GrillaArticulos;
    gUnidadMedidaM3 = "M3";
    gUnidadMedidaBL = "CJ";
    gUnidadMedidaKG = "KG";
    const std::vector<Celdas> filas = {
        {{Articulo, "CAJA1"}, {Unidad, " UN "}, {Cantidad, "24"}, {UDEquiv, "kg"}, {CantEquiv, "3.5"}},
        {{Articulo, "CAJA1"}, {Unidad, "CJ"}, {Cantidad, "2"}},
        {{Articulo, "CAJA1"}, {Unidad, ""}, {Cantidad, "24"}},          // the article's own unit
        {{Articulo, "caja1"}, {Unidad, "un"}, {Cantidad, "-36"}},       // codes in other letters
        {{Articulo, "CAJA1"}, {Unidad, "UN"}, {Cantidad, "1.23456"}},   // read as an amount
        {{Articulo, "CAJA1"}, {Unidad, "UN"}, {Cantidad, "0"}},
        {{Articulo, "CAJA1"}, {Unidad, "UN"}, {Cantidad, "abc"}},
        {{Articulo, "CAJA1"}, {Unidad, "PQ"}, {Cantidad, "5"}},          // only a zero coefficient
        {{Articulo, "CAJA1"}, {Unidad, "UN"}, {Cantidad, "2"}, {UDEquiv, " cj"}, {CantEquiv, "x"}},
        {{Articulo, "SINUD"}, {Unidad, ""}, {Cantidad, "5"}},
        {{Articulo, "SINUD"}, {Unidad, "UN"}, {Cantidad, "5"}},
        {{Articulo, "LOTE1"}, {Unidad, "KG"}, {Cantidad, "3"}},
        {{Articulo, "NOEXISTE"}, {Unidad, "CJ"}, {Cantidad, "3"}},     // not read: the per-row path
    };
    CargarArticulos(filas);
    const int columnas[] = {CantidadM3, CantidadBL, CantidadKG};
    std::vector<QStringList> filaPorFila;
    for (int f = 1; f <= int(filas.size()); ++f) {
        Articulos().Row(f);
        ConvierteUnidadesGrilla(Articulos());
        QStringList t;
        for (int c : columnas) {
            t << Articulos().TextMatrix(f, c);
            // Every converted cell is overwritten here so the batch pass must write each cell
            // again; a stale value would otherwise match by chance.
            Articulos().TextMatrix(f, c, "sin convertir");
        }
        filaPorFila.push_back(t);
    }
    ConversionUnidadesGrilla conversion;
    // The condition excludes only a code "nada", so the batch reads the equivalences of the
    // articles in the master at once.
    conversion.Leer("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE IDARTICULO <> ?", {"nada"});
    for (int f = 1; f <= int(filas.size()); ++f) {
        // Converts row f from the equivalences read once, to be compared with the per-row result
        // saved for that row.
        conversion.Convertir(Articulos(), f);
        QStringList t;
        for (int c : columnas) t << Articulos().TextMatrix(f, c);
        EXPECT_EQ(t, filaPorFila[f - 1]) << "fila " << f;
    }
    // A few by hand: the (UN, CJ) row multiplies and the (M3, UN) row divides; the equivalent quantity
    // goes as it is.
    EXPECT_EQ(filaPorFila[0], (QStringList{"0.024", "288", "3.5"}));
    // A row with an empty unit converts as the article's own unit, giving the same values as 24
    // UN.
    EXPECT_EQ(filaPorFila[2], (QStringList{"0.024", "288", "0"}));
    // Lowercase codes still match, and a negative quantity converts with its sign: -36 UN gives
    // -432 in CJ.
    EXPECT_EQ(filaPorFila[3], (QStringList{"-0.036", "-432", "0"}));
    // The " cj" equivalent names the BL unit, so its text "x" lands in that column unconverted.
    EXPECT_EQ(filaPorFila[8][1], "x");
    EXPECT_TRUE(Mostrados().empty());
}

TEST_F(LotesUnidades, ControlStock) {
    const struct {
        bool udKg;
        const char *deposito, *articulo, *unidad;
        double saldo;
    } casos[] = {
        {false, "1", "CAJA1", "UN", 24}, {false, "", "CAJA1", "UN", 30}, {false, "   2", "CAJA1", "UN", 6},
        {false, "1", "CAJA1", "CJ", 2},  {false, "1", "", "UN", 0},      {false, "9", "CAJA1", "UN", 0},
        {true, "1", "CAJA1", "CJ", 20},  {true, "", "CAJA1", "UN", 24},  // all deposits, not the blank one
    };
    for (const auto& c : casos) {
        // The global is set on every case because it changes how ControlStock computes the
        // balance, e.g. 2 against 20 for CJ in deposit 1.
        gUsaStkStockUdKg = c.udKg;
        // A blank deposit sums the deposits: 30 against 24 in "1" and 6 in "   2"; an unknown
        // deposit or empty article gives 0.
        EXPECT_DOUBLE_EQ(ControlStock(c.deposito, c.articulo, c.unidad), c.saldo)
            << c.udKg << " " << c.deposito << " " << c.articulo << " " << c.unidad;
    }
}

TEST_F(LotesUnidades, SaldosPorLoteSerieYPosicion) {
    ClsCmnCptes& c = Cptes();
    const QString ign = ClsCmnCptes::kIgnorar;
    // Only the article: the default deposit in the article's unit; the codes used come back.
    QString deposito = ign, unidad = "ignorar";
    // kIgnorar lets the call pick the default deposit and the article's unit; both are written
    // back padded as the tables store them.
    EXPECT_DOUBLE_EQ(c.ObtieneStock("CAJA1", deposito, ign, ign, ign, unidad), 24);
    EXPECT_EQ(deposito, "   1");
    EXPECT_EQ(unidad, "  UN");

    const struct {
        const char *articulo, *deposito, *lote, *serie, *posicion;
        double saldo;
    } casos[] = {
        {"LOTE1", "Ignorar", "L1", "Ignorar", "Ignorar", 12},   // the lot over all deposits
        {"LOTE1", "1", " ", "Ignorar", "Ignorar", 17},          // a blank lot adds no condition
        {"LOTE1", "Ignorar", "L2", "Ignorar", "P2", 10},
        {"LOTE1", "2", "L2", "Ignorar", "Ignorar", 0},
        {"SERIE1", "1", "", "", "Ignorar", 2},                 // serials only: rows without lot
        {"SERIE1", "1", "Ignorar", "S3", "Ignorar", 0},
    };
    for (const auto& k : casos) {
        QString dep = k.deposito;
        // A fresh copy of the deposit per case, since ObtieneStock may write it back.
        EXPECT_DOUBLE_EQ(c.ObtieneStock(k.articulo, dep, k.lote, k.serie, k.posicion), k.saldo)
            << k.articulo << " " << k.deposito << " " << k.lote << " " << k.serie << " " << k.posicion;
    }
    EXPECT_DOUBLE_EQ(c.ObtieneStockLOTE("LOTE1", "1", ""), 2);   // stock without lot
    // " 1" and "1" reach the same deposit here: 5 of L1, out of the 12 that L1 holds across all
    // deposits.
    EXPECT_DOUBLE_EQ(c.ObtieneStockLOTE("LOTE1", " 1", "L1"), 5);

    QString base = "UN";
    double saldoBase = 0, saldoEquiv = -1;
    // saldoBase is the balance in UN (24) and saldoEquiv the same balance in CJ (288); an empty
    // equivalence unit gives 0 below.
    c.ObtieneStockxEquiv("1", "CAJA1", base, "CJ", saldoBase, saldoEquiv);
    EXPECT_DOUBLE_EQ(saldoBase, 24);
    EXPECT_DOUBLE_EQ(saldoEquiv, 288);
    c.ObtieneStockxEquiv("1", "CAJA1", base, "", saldoBase, saldoEquiv);
    EXPECT_DOUBLE_EQ(saldoEquiv, 0);
    EXPECT_TRUE(Mostrados().empty());

    // An article not in the master is reported; the balance stays 0.
    QString dep = "1";
    EXPECT_DOUBLE_EQ(c.ObtieneStock("NOEXISTE", dep, "L1"), 0);
    // The unknown article produces exactly one report, whose text names the method.
    ASSERT_EQ(Mostrados().size(), 1u);
    EXPECT_TRUE(Mostrados()[0].texto.contains("ObtieneStock"));
}

}  // namespace
