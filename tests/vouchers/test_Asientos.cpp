// Accounting entries of a voucher, the sub-journal of a voucher type and the next entry number.
#include "ArnesComprobante.h"

#include "vouchers/numbering/ast.h"

namespace {

class Asientos : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql"}));
    }
};

TEST_F(Asientos, ExisteAsientoDelComprobante) {
    EjecutarSqlite("INSERT INTO MV_ASIENTOS (Cuenta, TC, SUCURSAL, NUMERO, LETRA) VALUES ('1', '  OC', '0001', '00000005', 'X')");
    const struct {
        const char* tc;
        const char* numero;
        const char* cuenta;
        bool existe;
        const char* asiento;
    } casos[] = {
        {"CMV", "00000100", "", true, "03 - 000123"},
        {" CMV", "00000100", "5101010101", true, "03 - 000123"},
        {"CMV", "00000100", "9999", false, "previo"},
        {"CMV", "00000101", "", false, "previo"},
        {"oc", "00000005", "", false, "previo"},   // purchase orders never count as booked
    };
    for (const auto& c : casos) {
        QString asiento = "previo";
        EXPECT_EQ(ExisteAsiento(c.tc, "0001", c.numero, "X", asiento, c.cuenta, true), c.existe) << c.tc << " " << c.cuenta;
        EXPECT_EQ(asiento, c.asiento) << c.tc << " " << c.cuenta;
    }
}

TEST_F(Asientos, SubdiarioDelTipo) {
    EjecutarSqlite("INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES ('  NU', NULL)");
    EXPECT_EQ(ObtieneTipoRegCont("CMV"), "STK ");    // as stored, trailing blank included
    EXPECT_EQ(ObtieneTipoRegCont("  FC"), "VENT");
    EXPECT_EQ(ObtieneTipoRegCont("ZZ"), "    ");     // its sub-journal is not in MA_SUBDIARIOS
    EXPECT_EQ(ObtieneTipoRegCont("QQ"), "    ");
    EXPECT_TRUE(Mostrados().empty());
    Responder({vb::vbAbort});
    EXPECT_EQ(ObtieneTipoRegCont("NU"), "");         // a null sub-journal is an error, reported
    EXPECT_EQ(Mostrados().size(), 1u);
}

TEST_F(Asientos, SiguienteNumeroDeAsiento) {
    EjecutarSqlite("INSERT INTO MV_ASIENTOS (Mes_Operativo, [Numero Asiento], PERIODO, Tipo_Reg) VALUES "
                   "(3, 60, 2026, char(255) || 'RS'), (3, 90, 2025, ''), (3, 7, 0, 'STK')");
    const struct {
        QVariant mes, periodo, tipo;
        qint32 siguiente;
    } casos[] = {
        {3, 2026, "STK ", 124},
        {"3", "2026", "stk", 124},
        {4, 2026, "STK", 1},
        {3, 2026, "    ", 61},     // blank, empty and the CHR(255) "RS" record types together
        {3, 2026, "", 61},
        {3, 2025, QVariant(), 91},
        {3, "abc", "STK", 8},      // a period that is no number is period 0
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValidaTCRegistraciones(c.mes, c.periodo, c.tipo), c.siguiente)
            << c.mes.toString().toStdString() << " " << c.periodo.toString().toStdString() << " "
            << c.tipo.toString().toStdString();
    EXPECT_TRUE(Mostrados().empty());
}

}  // namespace
