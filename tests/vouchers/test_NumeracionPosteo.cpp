// The numbers a stock posting in statement-text mode takes (the internal "PE" voucher of its components and
// its accounting entry): two vouchers built before either one's statements run never share them, in
// whatever order the caller then runs them.
#include "ArnesComprobante.h"

#include "framework/ModGlobal.h"
#include "vouchers/numbering/ClsCmnCptes.h"

namespace A = GrillaArticulos;

namespace {

class NumeracionPosteo : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"}));
        gUnidadNegocio = QStringLiteral("   1");
        gCaja = QStringLiteral("1");
        gPeriodo = 2026;
        // A line whose article has components, so that the posting discharges them under a PE voucher.
        CargarArticulos({{{A::Articulo, "COMBO"}, {A::Descripcion, "Combo"}, {A::Unidad, "UN"}, {A::UnidadBase, "UN"},
                          {A::Cantidad, "1"}, {A::CostoUnitario, "40"}, {A::AuxPideSerie, "0"}, {A::AuxPideTalle, "0"},
                          {A::Auxesperecedero, "0"}}});
    }
    // A delivery note posted as statement text by `c`; its statements are not run.
    QString ComoTexto(ClsCmnCptes& c, const QString& sucNroLetra) {
        QString fecha = "2026-12-14", deposito = "1", destino, motivo, tcOrigen, cpteOrigen, cuenta = "PorDefault",
                tecnico = "Null", loteFijo, aduana, loteOrigen, vendedor, sql;
        bool error = false;
        c.ActualizaStock(Articulos(), "RM", sucNroLetra, QString(), fecha, deposito, destino, motivo, tcOrigen,
                         cpteOrigen, false, cuenta, true, sql, error, tecnico, loteFijo, aduana, loteOrigen, 0, false,
                         vendedor, 0);
        EXPECT_FALSE(error) << TextosMostrados().join(" | ").toStdString();
        return sql;
    }
    void Correr(const QString& sql) {
        TransaccionDatos t(gDatos());
        gDatos().Ejecutar(sql);
        t.Confirmar();
    }
    // The PE numbers the voucher's components went out under, and its entry numbers.
    QString NumerosPE(const QString& sucNroLetra) const {
        return Valor("SELECT group_concat(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE TC = '  PE' AND "
                     "IdComprobante_Origen = ?",
                     {sucNroLetra})
            .toString();
    }
    QString NumerosAsiento(const QString& numero) const {
        return Valor("SELECT group_concat(DISTINCT [Numero Asiento]) FROM MV_ASIENTOS WHERE TC = '  RM' AND NUMERO = ?",
                     {numero})
            .toString();
    }
};

TEST_F(NumeracionPosteo, DosComprobantesArmadosAntesDeCorrerNoCompartenNumeros) {
    // Two windows (two voucher classes) of one run, each building its voucher before either is run.
    auto otra = NuevaClase();
    const QString a = ComoTexto(Cptes(), "000100000001R");
    const QString b = ComoTexto(*otra, "000100000002R");
    ASSERT_FALSE(a.isEmpty() || b.isEmpty());
    // The PE numbers are taken for this run as they are built.
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 2);
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 44);
    // Run in the other order than built.
    Correr(b);
    Correr(a);
    EXPECT_EQ(NumerosPE("000100000001R"), "000100000042X");
    EXPECT_EQ(NumerosPE("000100000002R"), "000100000043X");
    EXPECT_EQ(NumerosAsiento("00000002"), "1");
    EXPECT_EQ(NumerosAsiento("00000001"), "2");
    // Each entry stays whole and balanced under its one number.
    for (const char* numero : {"00000001", "00000002"})
        EXPECT_EQ(Valor("SELECT sum(CASE [DEBE-HABER] WHEN 'D' THEN Importe ELSE -Importe END) FROM MV_ASIENTOS "
                        "WHERE NUMERO = ?",
                        {QString(numero)})
                      .toDouble(),
                  0.0)
            << numero;
    // A PE number a later voucher takes passes over both.
    const QString c = ComoTexto(Cptes(), "000100000003R");
    Correr(c);
    EXPECT_EQ(NumerosPE("000100000003R"), "000100000044X");
    EXPECT_EQ(NumerosAsiento("00000003"), "3");
}

// A PE number reserved by another run meanwhile is passed over; numbers stored in V_MV_STOCK too.
TEST_F(NumeracionPosteo, PasaPorAltoLosNumerosReservadosOUsados) {
    EjecutarSqlite("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('  PE', '0001', "
                   "'00000042', 'X', 'otra|juan|77')");
    const QString a = ComoTexto(Cptes(), "000100000001R");
    Correr(a);
    EXPECT_EQ(NumerosPE("000100000001R"), "000100000043X");
    EXPECT_EQ(Valor("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = '  PE' AND NUMERO = '00000042'").toString(),
              "otra|juan|77");
}

}  // namespace
