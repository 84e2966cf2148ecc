// The cells of loaded article lines, checked cell by cell against a hand-worked voucher, and the merging
// of repeated lines in the lumber trade.
#include "ArnesComprobante.h"

#include "framework/Formatos.h"
#include "framework/ModGlobal.h"

#include <map>

namespace {

namespace A = GrillaArticulos;

class CargaArticulos : public ArnesComprobante {
protected:
    ResultadoCarga Cargar(const QString& tc, const QString& numero, bool convertir = false) {
        int reparto = 0;
        QString letra;
        return Cptes().AsignarDatosComprobante(tc, numero, "0", Tareas(), Articulos(), OtrosConceptos(), true,
                                               nullptr, false, QString(), reparto, convertir, {}, "FC", letra);
    }
    void LimpiarGrillas() {
        for (FlexGrid* g : {&Tareas(), &Articulos(), &OtrosConceptos()}) {
            g->Clear();
            g->Rows(2);
        }
    }
    // Every cell of the row: the ones listed hold their text, all the others are empty.
    void FilaIgual(int fila, const std::map<int, QString>& esperadas) {
        for (int c = 0; c < A::kColumnas; ++c) {
            const auto it = esperadas.find(c);
            EXPECT_EQ(Articulos().TextMatrix(fila, c), it == esperadas.end() ? QString() : it->second)
                << "fila " << fila << " columna " << c;
        }
    }
};

TEST_F(CargaArticulos, ComprobanteDeReferenciaCeldaPorCelda) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql", "vouchers_carga_articulos.sql"}));
    gCantidadDecimales = "2";
    gUnidadMedidaM3 = "M3";
    gUnidadMedidaBL = "UN";
    gUnidadMedidaKG = "KG";
    const QString numero = "000100000077R";
    ASSERT_TRUE(Cargar("RM", numero));
    ASSERT_EQ(Articulos().Rows(), 4);
    // A VAT-inclusive list price of a line sold to a "B" customer, with lots, serials and a weighed article.
    FilaIgual(1, {{A::Articulo, "GOLD1"}, {A::Descripcion, "Oro"}, {A::Unidad, "CJ"}, {A::UnidadCopia, "CJ"},
                  {A::AuxSecuenciaOrigen, "1"}, {A::Cantidad, "2"}, {A::UDEquiv, "UN"}, {A::CantEquiv, "24"},
                  {A::Importe, FmtMoneda("121", -1)}, {A::AuxPrecioConIVA, "100"}, {A::PorcDto, "10"},
                  {A::Lista, "0001"}, {A::EnComodato, "0"}, {A::Deposito, "1"},
                  {A::DescripcionTipoArticulo, "Tipo uno"}, {A::Presentacion, "Caja"}, {A::AuxEsExento, "0"},
                  {A::AuxPideSerie, "-1"}, {A::AuxPidelote, "0"}, {A::Auxesperecedero, "0"},
                  {A::AuxCoeficiente, "24"}, {A::AuxTipoCoeficiente, "*"}, {A::AuxPideTalle, "0"},
                  {A::AuxPideEquivalencia, "0"}, {A::UsaCantidadUdBase, "-1"}, {A::CodigoBarras, "779"},
                  {A::UnidadBase, "UN"}, {A::CostoUnitario, "60"}, {A::AuxPrecioSinIVA, "100"},
                  {A::Impuestos, "5"}, {A::ITC, "3"}, {A::Total, "242"}, {A::AuxListaConIVA, "-1"},
                  {A::AuxNroLote, "|L1|"}, {A::AuxNroSerie, "|S1|"}, {A::Lote_Aduana, "AD"}, {A::Lote_Origen, "OR"},
                  {A::AuxTasaIVA, "21"}, {A::TotalVisible, "258"}, {A::AuxRestoPorAplicar, "2"},
                  {A::NumeroCpteFuente, numero}, {A::CantidadUdBase, "48"},
                  // 2 boxes: 4 boxes an M3, the equivalent quantity already in units, 5 KG a box.
                  {A::CantidadM3, "0.5"}, {A::CantidadBL, "24"}, {A::CantidadKG, "10"}});
    // An exempt line without list, deposit, base unit or master type.
    FilaIgual(2, {{A::Articulo, "EXE"}, {A::Descripcion, "Exento"}, {A::Unidad, "UN"}, {A::UnidadCopia, "UN"},
                  {A::AuxSecuenciaOrigen, "2"}, {A::Cantidad, "3"}, {A::Importe, "10"}, {A::EnComodato, "0"},
                  {A::AuxEsExento, "-1"}, {A::AuxPideSerie, "0"}, {A::AuxPidelote, "-1"}, {A::Auxesperecedero, "0"},
                  {A::AuxCoeficiente, "1"}, {A::AuxTipoCoeficiente, "*"}, {A::AuxPideTalle, "0"},
                  {A::AuxPideEquivalencia, "0"}, {A::UsaCantidadUdBase, "0"}, {A::UnidadBase, "UN"},
                  {A::CostoUnitario, "0"}, {A::Impuestos, "0"}, {A::ITC, "0"},
                  {A::AuxPrecioSinIVA, "10"}, {A::Total, "30"}, {A::AuxTasaIVA, "0"}, {A::TotalVisible, "30"},
                  {A::AuxRestoPorAplicar, "3"}, {A::NumeroCpteFuente, numero},
                  {A::CantidadM3, "0"}, {A::CantidadBL, "3"}, {A::CantidadKG, "0"}});
    FilaIgual(3, {});
    EXPECT_EQ(OtrosConceptos().TextMatrix(1, GrillaOtrosConceptos::Importe), FmtMoneda("10.5", -1));

    // Converted at the stored rate of 2: amounts multiply, the list's VAT is not looked at.
    LimpiarGrillas();
    ASSERT_TRUE(Cargar("RM", numero, true));
    const std::map<int, QString> convertidas = {{A::Importe, "200"},      {A::AuxPrecioConIVA, "200"},
                                                {A::CostoUnitario, "120"}, {A::AuxPrecioSinIVA, "200"},
                                                {A::Impuestos, "10"},      {A::ITC, "6"},
                                                {A::Total, "400"},         {A::AuxListaConIVA, ""},
                                                {A::TotalVisible, "432"}};
    for (const auto& [c, texto] : convertidas) EXPECT_EQ(Articulos().TextMatrix(1, c), texto) << "columna " << c;
    EXPECT_EQ(OtrosConceptos().TextMatrix(1, GrillaOtrosConceptos::Importe), FmtMoneda("21", -1));
}

TEST_F(CargaArticulos, LineasRepetidasEnMaderera) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql", "vouchers_carga_articulos.sql"}));
    gMadTiras = "TI";
    gUnidadMedidaM3 = "M3";
    gUnidadMedidaBL = "BL";
    gUnidadMedidaKG = "KG";
    const struct Caso {
        const char* nombre;
        bool maderera;
        std::vector<const char*> codigos;   // column 0 of every row, the empty last one included
    } casos[] = {
        {"sin maderera nada se junta", false, {"M1", "M1", "M1", "M1", "m1", "M2", "M2", "*", "*", ""}},
        {"maderera: iguales en una fila", true, {"M1", "M1", "M1", "M2", "*", "*", ""}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        gMaderera = c.maderera;
        LimpiarGrillas();
        ASSERT_TRUE(Cargar("FC", "000100000088A"));
        QStringList esperados, codigos;
        for (const char* e : c.codigos) esperados << e;
        for (int f = 1; f < Articulos().Rows(); ++f) codigos << Articulos().TextMatrix(f, A::Articulo);
        EXPECT_EQ(codigos, esperados);
    }
    // Lines 1, 2 and 5: quantities 2 + 3 + 1, prices and lengths averaged by quantity.
    const std::map<int, QString> fusionada = {
        {A::Cantidad, "6"},        {A::Importe, "16"},   {A::AuxPrecioSinIVA, "16"}, {A::AuxCoeficiente, "3.6"},
        {A::LargoAnt, "3.6"},      {A::Total, "96"},     {A::TotalVisible, "102"},   {A::CostoUnitario, "7.2"},
        {A::Impuestos, "1"},       {A::Espesor, "2"},    {A::Ancho, "4"},            {A::ImporteUd, "50"},
        {A::PideMedidas, "1"},     {A::UdPrecio, "M3"},  {A::CantidadM3, "3"},
        // Worked out from the merged cells: 6 boards of 3.6 weighed, the VAT-inclusive price averaged too.
        {A::CantidadUdBase, "21.6"}, {A::AuxPrecioConIVA, "16"}, {A::UsaCantidadUdBase, "-1"}};
    for (const auto& [c, texto] : fusionada) EXPECT_EQ(Articulos().TextMatrix(1, c), texto) << "columna " << c;
    // Two lines with nothing left to load: nothing to weigh by, the first line's unit values stay.
    EXPECT_EQ(Articulos().TextMatrix(4, A::Cantidad), "0");
    EXPECT_EQ(Articulos().TextMatrix(4, A::Importe), "9");
    EXPECT_EQ(Articulos().TextMatrix(4, A::Total), "0");
    EXPECT_EQ(Articulos().TextMatrix(4, A::PideMedidas), "0");
    // Lines of a second voucher loaded into the same grid join the rows the first left.
    ASSERT_TRUE(Cargar("FC", "000100000089A"));
    EXPECT_EQ(Articulos().TextMatrix(1, A::Cantidad), "10");
    EXPECT_EQ(Articulos().TextMatrix(1, A::Total), "160");
    // The merged row is not the last one, yet its converted quantity follows the sum.
    EXPECT_EQ(Articulos().TextMatrix(1, A::CantidadM3), "5");
    EXPECT_EQ(Articulos().TextMatrix(1, A::CantidadUdBase), "36");
    EXPECT_EQ(Articulos().TextMatrix(1, A::AuxPrecioConIVA), "16");
    // A single weighed line takes its length from the lumber measures, not the unit's factor.
    EXPECT_EQ(Articulos().TextMatrix(2, A::AuxCoeficiente), "3");
    EXPECT_EQ(Articulos().TextMatrix(2, A::CantidadUdBase), "3");
    EXPECT_EQ(Articulos().Rows(), 8);
}

}  // namespace

namespace {

// A line reduced to what is still to deliver carries the total of that quantity, not of the stored one;
// a stored code matches only its own article, never another's barcode.
TEST_F(CargaArticulos, TotalesDeLaCantidadCargadaYCodigoExacto) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql", "vouchers_carga_articulos.sql"},
                                     {"INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, IdReparto) "
                                      "VALUES ('  NP', '000100000055X', 0, 'C1', 1, -1);"
                                      "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, IdArticulo, "
                                      "Cantidad, Importe, Total, Impuestos) VALUES ('  NP', '000100000055X', 0, 1, "
                                      "'                      779', 10, 10, 100, 1);"
                                      "INSERT INTO VT_V_MV_CPTEINSUMOS_CONS2 VALUES ('  NP', '000100000055X', "
                                      "'                      779', 10);"
                                      "INSERT INTO VT_V_MV_Stock_Cons VALUES ('  NP', '000100000055X', "
                                      "'                      779', 4)"}));
    ASSERT_TRUE(Cargar("NP", "000100000055X"));
    EXPECT_EQ(Articulos().TextMatrix(1, A::Cantidad), "6");
    EXPECT_EQ(Articulos().TextMatrix(1, A::Total), "60");
    EXPECT_EQ(Articulos().TextMatrix(1, A::TotalVisible), "66");
    EXPECT_EQ(Articulos().TextMatrix(1, A::AuxRestoPorAplicar), "6");
    // "779" is GOLD1's barcode: the line's own code is not in the master, so no master cell is written.
    EXPECT_EQ(Articulos().TextMatrix(1, A::CodigoBarras), "");
    EXPECT_EQ(Articulos().TextMatrix(1, A::AuxTipoCoeficiente), "");
}

}  // namespace
