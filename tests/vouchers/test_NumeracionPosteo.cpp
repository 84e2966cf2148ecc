// The numbers a stock posting in statement-text mode takes (the internal "PE" voucher of its components and
// its accounting entry): two vouchers built before either one's statements run never share them, in
// whatever order the caller then runs them; and a number is spent only by a batch that runs.
#include "ArnesComprobante.h"

#include "components/TitularReserva.h"
#include "support/CorridasPrueba.h"
#include "framework/ModGlobal.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/ast.h"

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
    // Nothing is written until a batch runs: each records its own number, with its reservation row.
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 0);
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 41);
    // Run in the other order than built.
    Correr(b);
    Correr(a);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 2);
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 44);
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

// A number reserved by a run that was killed before its voucher was saved goes back at the next start: its
// reservation row goes and its booklet offers it again, unless a later number was taken meanwhile (then it
// stays a gap, its row kept). Another workstation's reservation stays.
TEST_F(NumeracionPosteo, LoQueReservoUnaCorridaMuertaVuelveAlArrancar) {
    // This workstation and user, with no live run behind it.
    const QString muerta = TitularDeCorridaTerminada(gDatos(), gUsuario);
    auto siguiente = [] {
        QString suc = "0001", letra = "X";
        return AsignarNumeroComprobante("PE", suc, letra);
    };
    QString suc = "0001", letra = "X";
    ASSERT_EQ(TomarNumeroComprobanteStock("PE", suc, letra), "000100000042X");   // 42 reserved, never used
    EjecutarSqlite("UPDATE V_MV_CTROL_CPTE SET USUARIO = '" + muerta + "'");
    EjecutarSqlite("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('  PE', '0001', "
                   "'00000050', 'X', 'otra|juan|77')");
    EXPECT_EQ(siguiente(), "000100000043X");
    EXPECT_EQ(LiberarNumerosAbandonados(), 1);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 1);
    EXPECT_EQ(siguiente(), "000100000042X");
    // Passed over by a later voucher: the number stays a gap, and its row with it.
    ASSERT_EQ(TomarNumeroComprobanteStock("PE", suc, letra), "000100000042X");
    EjecutarSqlite("UPDATE V_MV_CTROL_CPTE SET USUARIO = '" + muerta + "' WHERE NUMERO = '00000042'");
    ASSERT_EQ(TomarNumeroComprobanteStock("PE", suc, letra), "000100000043X");   // this run's
    EXPECT_EQ(LiberarNumerosAbandonados(), 0);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE' AND NUMERO = '00000042'"), 1);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE' AND NUMERO = '00000043'"), 1);
    EXPECT_EQ(siguiente(), "000100000044X");
}

// A number goes back to the booklet that gave it: one of the same type in the other table of booklets, whose
// counter happens to stand one past it, keeps its counter.
TEST_F(NumeracionPosteo, UnNumeroVuelveSoloASuTalonario) {
    EjecutarSqlite("INSERT INTO TA_Comprobantes (CODIGO, SISTEMA, TALONARIO, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, "
                   "X_NRO_HASTA) VALUES ('  PE', 'STOCK', 1, 1, 43, 1, 1000)");
    QString suc = "0001", letra = "X";
    const QString pe = TomarNumeroComprobanteStock("PE", suc, letra);
    ASSERT_EQ(pe, "000100000042X");
    DevolverNumeroReservado("PE", "STOCK", pe);
    // Back where it stood before the number was taken (41 is used: it offers 42 again).
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 41);
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM TA_Comprobantes WHERE CODIGO = '  PE'").toInt(), 43);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 0);
}

// A posting refused (a motive without account) or stopped by an overflow answered Abort, at once or after two
// retries, in either mode, leaves the PE counter where it stood and no reservation; so does a good posting in
// statement-text mode whose caller's batch then fails: the next voucher takes the same number. One whose
// batch committed keeps its number, recorded with its reservation row.
TEST_F(NumeracionPosteo, UnPosteoDetenidoOUnLoteFallidoNoGastanElNumeroPE) {
    const long long antes = Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toLongLong();
    auto contador = [&] { return Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toLongLong(); };
    auto postear = [&](bool texto, QString& sql) {
        QString fecha = "2026-12-14", deposito = "1", destino, motivo, tcOrigen, cpteOrigen, cuenta = "PorDefault",
                tecnico = "Null", loteFijo, aduana, loteOrigen, vendedor;
        bool error = false;
        Cptes().ActualizaStock(Articulos(), "RM", "000100000001R", QString(), fecha, deposito, destino, motivo,
                               tcOrigen, cpteOrigen, false, cuenta, texto, sql, error, tecnico, loteFijo, aduana,
                               loteOrigen, 0, false, vendedor, 0);
        return !error;
    };
    struct Caso {
        const char* nombre;
        QString sentencia;           // what makes the posting stop
        std::deque<int> respuestas;  // to the error box
        QString mensaje;             // part of what was shown
    };
    const Caso casos[] = {
        {"motivo sin cuenta", "UPDATE TA_CONFIGURACION SET VALOR = '3' WHERE CLAVE = 'MotivoStockRemito'", {},
         "no tiene cuenta contable"},
        {"desbordamiento: Abortar", "", {vb::vbAbort}, "Desbordamiento"},
        {"desbordamiento: Reintentar, Reintentar, Abortar", "", {vb::vbRetry, vb::vbRetry, vb::vbAbort}, "Desbordamiento"},
    };
    for (bool texto : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (texto ? " (texto)" : " (directo)"));
            if (!c.sentencia.isEmpty()) EjecutarSqlite(c.sentencia);
            // The entry's cost of this line overflows an amount after the components took their number.
            if (c.sentencia.isEmpty()) {
                Articulos().TextMatrix(1, A::CostoUnitario, "900000000000000");
                Articulos().TextMatrix(1, A::Cantidad, "2");
            }
            Responder(c.respuestas);
            QString sql;
            EXPECT_FALSE(postear(texto, sql));
            EXPECT_TRUE(TextosMostrados().join(" | ").contains(c.mensaje)) << TextosMostrados().join(" | ").toStdString();
            EXPECT_EQ(TextosMostrados().size(), qsizetype(std::max<size_t>(1, c.respuestas.size())));
            EXPECT_EQ(contador(), antes);
            EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 0);
            EXPECT_EQ(Contar("V_MV_STOCK WHERE TC = '  PE' AND IdComprobante > '000100000041X'"), 0);
            EjecutarSqlite("UPDATE TA_CONFIGURACION SET VALOR = '1' WHERE CLAVE = 'MotivoStockRemito'");
            Articulos().TextMatrix(1, A::CostoUnitario, "40");
            Articulos().TextMatrix(1, A::Cantidad, "1");
        }
    }
    // The caller's batch fails: nothing of the number is left, and the next voucher takes it.
    QString sql;
    ASSERT_TRUE(postear(true, sql));
    {
        TransaccionDatos t(gDatos());
        EXPECT_THROW(gDatos().Ejecutar(sql + "\r INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)"), ErrorVB);
    }
    gDatos().Errores().Clear();
    EXPECT_EQ(contador(), antes);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 0);
    // It runs: the number is used, with its reservation row.
    sql.clear();
    ASSERT_TRUE(postear(true, sql));
    Correr(sql);
    EXPECT_EQ(NumerosPE("000100000001R"), "000100000042X");
    EXPECT_EQ(contador(), 43);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE' AND NUMERO = '00000042'"), 1);
}

}  // namespace
