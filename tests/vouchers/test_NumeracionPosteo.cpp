// The numbers a stock posting takes (the internal "PE" voucher of its components and its accounting entry):
// two vouchers built before either one's statements run never share them, in whatever order the caller then
// runs them, whether they go to two batches or one, and whatever a posting in the other mode takes meanwhile;
// a collision found when a batch runs fails that batch; and a number is spent only by a batch that runs.
#include "ArnesComprobante.h"

#include "core/TitularReserva.h"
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
    // A delivery note posted by `c` as statement text appended to `lote` (its statements are not run), or
    // at once.
    QString ComoTexto(ClsCmnCptes& c, const QString& sucNroLetra, const QString& lote = QString()) {
        QString sql = lote;
        EXPECT_TRUE(Postear(c, sucNroLetra, true, sql)) << TextosMostrados().join(" | ").toStdString();
        return sql;
    }
    bool Directo(ClsCmnCptes& c, const QString& sucNroLetra) {
        QString sql;
        return Postear(c, sucNroLetra, false, sql);
    }
    bool Postear(ClsCmnCptes& c, const QString& sucNroLetra, bool texto, QString& sql) {
        QString fecha = "2026-12-14", deposito = "1", destino, motivo, tcOrigen, cpteOrigen, cuenta = "PorDefault",
                tecnico = "Null", loteFijo, aduana, loteOrigen, vendedor;
        bool error = false;
        c.ActualizaStock(Articulos(), "RM", sucNroLetra, QString(), fecha, deposito, destino, motivo, tcOrigen,
                         cpteOrigen, false, cuenta, texto, sql, error, tecnico, loteFijo, aduana, loteOrigen, 0, false,
                         vendedor, 0);
        return !error;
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
    // Each number is reserved for this run at once, so no other run takes it; the booklet records it only
    // when its batch runs.
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 2);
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

// A PE number that a run proven gone (killed) reserved for a text it never ran was never spent: the next
// posting takes it over, whatever the workstation and user of that run. One whose run cannot be proven gone
// (a holder naming no run, an old one naming a process) is passed over.
TEST_F(NumeracionPosteo, ElNumeroQueReservoUnaCorridaMuertaLoTomaElSiguiente) {
    const QString muerta = TitularDeCorridaTerminada(gDatos(), "otro", "OTRAPC");
    auto reservar = [&](const QString& numero, const QString& titular) {
        EjecutarSqlite("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('  PE', '0001', '" +
                       numero + "', 'X', '" + titular + "')");
    };
    reservar("00000042", muerta);
    reservar("00000043", "OTRAPC|otro");
    reservar("00000044", "OTRAPC|otro|4711");
    Correr(ComoTexto(Cptes(), "000100000001R"));
    EXPECT_EQ(NumerosPE("000100000001R"), "000100000042X");
    EXPECT_EQ(Valor("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = '  PE' AND NUMERO = '00000042'").toString(),
              titular::DeEsteProceso(gUsuario));
    Correr(ComoTexto(Cptes(), "000100000002R"));
    EXPECT_EQ(NumerosPE("000100000002R"), "000100000045X");
    for (const char* n : {"00000043", "00000044"})
        EXPECT_NE(Valor("SELECT USUARIO FROM V_MV_CTROL_CPTE WHERE TC = '  PE' AND NUMERO = ?", {QString(n)}).toString(),
                  titular::DeEsteProceso(gUsuario))
            << n;
}

// A number goes back to the booklet that gave it: one of the same type in the other table of booklets, whose
// counter happens to stand one past it, keeps its counter.
TEST_F(NumeracionPosteo, UnNumeroVuelveSoloASuTalonario) {
    EjecutarSqlite("INSERT INTO TA_Comprobantes (CODIGO, SISTEMA, TALONARIO, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, "
                   "X_NRO_HASTA) VALUES ('  PE', 'STOCK', 1, 1, 43, 1, 1000)");
    QString suc = "0001", numero, letra = "X";
    ASSERT_TRUE(ReservarNumeroPropuesto(
        "PE", "STOCK",
        [](QString& s, QString& n, QString& l) {
            const QString pe = AsignarNumeroComprobante("PE", s, l);
            n = pe.mid(4, 8);
            return pe.size() == 13;
        },
        suc, numero, letra));
    const QString pe = suc + numero + letra;
    ASSERT_EQ(pe, "000100000042X");
    DevolverNumeroReservado("PE", "STOCK", pe);
    // Back where it stood before the number was taken (41 is used: it offers 42 again).
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 41);
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM TA_Comprobantes WHERE CODIGO = '  PE'").toInt(), 43);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 0);
}

// A posting refused (a motive without account) or stopped by an overflow answered Abort, at once or after two
// retries, in either mode, leaves the PE counter where it stood and no reservation. A good posting in
// statement-text mode whose caller's batch then fails leaves the counter too: the window's next posting (into
// a new batch) takes the same number, and its reservation is held for it meanwhile. One whose batch committed
// keeps its number, recorded with its reservation row.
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
    // The caller's batch fails: the counter stands, the number is held for the window's next posting, which
    // takes it.
    QString sql;
    ASSERT_TRUE(postear(true, sql));
    {
        TransaccionDatos t(gDatos());
        EXPECT_THROW(gDatos().Ejecutar(sql + "\r INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)"), ErrorVB);
    }
    gDatos().Errores().Clear();
    EXPECT_EQ(contador(), antes);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE' AND NUMERO = '00000042'"), 1);
    // It runs: the number is used, with its reservation row.
    sql.clear();
    ASSERT_TRUE(postear(true, sql));
    Correr(sql);
    EXPECT_EQ(NumerosPE("000100000001R"), "000100000042X");
    EXPECT_EQ(contador(), 43);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE' AND NUMERO = '00000042'"), 1);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 1);
}

// Issue point 1: a window builds a voucher as statement text and, before its batch runs, another window posts
// one in direct mode: the direct posting never takes the number the text holds, and the batch then runs.
// The same with the direct posting first, and with the text's window closed before its batch runs.
TEST_F(NumeracionPosteo, UnPosteoDirectoNoTomaElNumeroDeUnTextoSinCorrer) {
    auto otra = NuevaClase();
    const QString a = ComoTexto(Cptes(), "000100000001R");
    ASSERT_TRUE(Directo(*otra, "000100000002R"));
    Correr(a);
    EXPECT_EQ(NumerosPE("000100000001R"), "000100000042X");
    EXPECT_EQ(NumerosPE("000100000002R"), "000100000043X");
    // Direct first, then a text built and run.
    ASSERT_TRUE(Directo(*otra, "000100000003R"));
    Correr(ComoTexto(Cptes(), "000100000004R"));
    EXPECT_EQ(NumerosPE("000100000003R"), "000100000044X");
    EXPECT_EQ(NumerosPE("000100000004R"), "000100000045X");
    // A text whose window closes before its batch runs: its number goes back, and the batch takes it again
    // when nobody took it meanwhile.
    {
        auto cerrada = NuevaClase();
        const QString texto = ComoTexto(*cerrada, "000100000005R");
        cerrada.reset();
        EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE' AND NUMERO = '00000046'"), 0);
        Correr(texto);
    }
    EXPECT_EQ(NumerosPE("000100000005R"), "000100000046X");
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 47);
    // One reservation each, one voucher each.
    EXPECT_EQ(Valor("SELECT count(*) || '/' || count(DISTINCT NUMERO) FROM V_MV_CTROL_CPTE WHERE TC = '  PE'").toString(),
              "5/5");
    EXPECT_EQ(Contar("(SELECT IdComprobante FROM V_MV_STOCK WHERE TC = '  PE' GROUP BY IdComprobante HAVING "
                     "count(DISTINCT IdComprobante_Origen) > 1)"),
              0);
}

// Issue point 2: a window appends two accepted postings to one batch (and two windows to one batch): each
// gets its own number and the batch runs. Posted again into a new batch after it failed, they take the same
// numbers again.
TEST_F(NumeracionPosteo, DosTextosDeUnLoteTienenCadaUnoSuNumero) {
    QString lote = ComoTexto(Cptes(), "000100000001R");
    lote = ComoTexto(Cptes(), "000100000002R", lote);
    {
        TransaccionDatos t(gDatos());
        EXPECT_THROW(gDatos().Ejecutar(lote + "\r INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)"), ErrorVB);
    }
    gDatos().Errores().Clear();
    lote = ComoTexto(Cptes(), "000100000001R");
    lote = ComoTexto(Cptes(), "000100000002R", lote);
    Correr(lote);
    EXPECT_EQ(NumerosPE("000100000001R"), "000100000042X");
    EXPECT_EQ(NumerosPE("000100000002R"), "000100000043X");
    auto otra = NuevaClase();
    lote = ComoTexto(Cptes(), "000100000003R");
    lote = ComoTexto(*otra, "000100000004R", lote);
    lote = ComoTexto(Cptes(), "000100000005R", lote);
    Correr(lote);
    EXPECT_EQ(NumerosPE("000100000003R"), "000100000044X");
    EXPECT_EQ(NumerosPE("000100000004R"), "000100000045X");
    EXPECT_EQ(NumerosPE("000100000005R"), "000100000046X");
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 47);
}

// A collision found when a batch runs: the number its text holds was used meanwhile by a voucher of another
// program (rows with no reservation), or its reservation went and another run holds it now. The batch fails
// and writes nothing; the voucher posted again into a new batch takes the next free number.
TEST_F(NumeracionPosteo, UnaColisionAlCorrerElLoteLoHaceFallar) {
    const struct Caso {
        const char* nombre;
        QString choque;
        const char* siguiente;
    } casos[] = {
        {"filas PE de otro programa",
         "INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, Cantidad, Tc_Origen, IdComprobante_Origen) "
         "VALUES ('  PE', '000100000042X', 1, printf('%25s', 'CAJA1'), 1, '  XX', '000100000099X')",
         "000100000043X"},
        {"la reserva es de otra corrida",
         "UPDATE V_MV_CTROL_CPTE SET USUARIO = 'OTRAPC|otro|4711' WHERE TC = '  PE' AND NUMERO = '00000042'",
         "000100000043X"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString texto = ComoTexto(Cptes(), "000100000001R");
        EjecutarSqlite(c.choque);
        const long long filas = Contar("V_MV_STOCK");
        {
            TransaccionDatos t(gDatos());
            EXPECT_THROW(gDatos().Ejecutar(texto), ErrorVB);
        }
        gDatos().Errores().Clear();
        EXPECT_EQ(Contar("V_MV_STOCK"), filas);
        EXPECT_EQ(NumerosPE("000100000001R"), "");
        Correr(ComoTexto(Cptes(), "000100000001R"));
        EXPECT_EQ(NumerosPE("000100000001R"), c.siguiente);
        EXPECT_EQ(Contar("(SELECT IdComprobante FROM V_MV_STOCK WHERE TC = '  PE' GROUP BY IdComprobante HAVING "
                         "count(DISTINCT IdComprobante_Origen) > 1)"),
                  0);
        TearDown();
        SetUp();
    }
}

// Numbers held by texts not yet run never stop the numbering, however many: one window appends 70 notes with
// components to one batch, each taking its own PE number past the ones held before it, and the batch runs. A
// booklet is called used up only when every number up to its last one is held or used; with one left, a posting
// takes it. A number past a booklet's last one is never taken: the next booklet with room gives it, from its own
// counter.
TEST_F(NumeracionPosteo, LosNumerosQueTienenLosTextosSinCorrerNoAgotanElTalonario) {
    QString lote;
    for (int n = 1; n <= 70; ++n)
        ASSERT_TRUE(Postear(Cptes(), QStringLiteral("0001%1R").arg(n, 8, 10, QLatin1Char('0')), true, lote))
            << "posteo " << n << ": " << TextosMostrados().join(" | ").toStdString();
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 70);
    Correr(lote);
    EXPECT_EQ(Valor("SELECT count(DISTINCT IdComprobante) || ' ' || min(IdComprobante) || ' ' || max(IdComprobante) FROM "
                    "V_MV_STOCK WHERE TC = '  PE' AND IdComprobante_Origen LIKE '0001%R'")
                  .toString(),
              "70 000100000042X 000100000111X");
    EXPECT_FALSE(TextosMostrados().join(" | ").contains("talonarios")) << TextosMostrados().join(" | ").toStdString();

    // Other runs hold numbers that cannot be proven free, from the booklet's counter on: 60 of them, then all
    // but the last, then every one; the same in a booklet that ends at 300, alone or followed by one of 301 to 400.
    struct Caso {
        const char* nombre;
        long long contador;                  // the booklet's counter: the next number it offers
        long long desde, hasta;              // the numbers held
        const char* toma;                    // the number the posting takes ("" none)
        long long ultimo = 99999999;         // the booklet's last number
        long long siguiente = 0;             // the counter of a booklet of 301 to 400 after it (0: none)
    };
    const Caso casos[] = {
        {"sesenta números tomados por otra corrida", 112, 112, 171, "000100000172X"},
        {"todos menos el último", 99999901, 99999901, 99999998, "000199999999X"},
        {"todos hasta el último", 99999901, 99999901, 99999999, ""},
        {"todos menos el último de un talonario corto", 290, 290, 299, "000100000300X", 300},
        {"todos hasta el último de un talonario corto", 290, 290, 300, "", 300},
        {"un talonario corto lleno y otro después", 290, 290, 300, "000100000350X", 300, 350},
    };
    int remito = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EjecutarSqlite(QStringLiteral("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = %1, X_NRO_HASTA = %2 WHERE CODIGO = '  PE'")
                           .arg(c.contador)
                           .arg(c.ultimo));
        EjecutarSqlite("DELETE FROM V_TA_CPTE WHERE CODIGO = '  PE' AND TALONARIO = 2");
        if (c.siguiente > 0)
            EjecutarSqlite(QStringLiteral("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, UNEGOCIO, LETRAS, Sistema, Externo, "
                                          "Modificanumeracion, X_SUC_DEFAULT, X_ULTIMO_NRO, X_NRO_DESDE, X_NRO_HASTA) "
                                          "VALUES ('  PE', 2, '   1', 'X', 'STOCK', 0, 0, 1, %1, 301, 400)")
                               .arg(c.siguiente));
        EjecutarSqlite(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                      "INSERT OR IGNORE INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) SELECT "
                                      "'  PE', '0001', printf('%08d', i), 'X', 'OTRAPC|otro' FROM n")
                           .arg(c.desde)
                           .arg(c.hasta));
        const QString numero = QStringLiteral("0001%1R").arg(++remito, 8, 10, QLatin1Char('0'));
        QString sql;
        const qsizetype mostrados = TextosMostrados().size();
        const bool ok = Postear(Cptes(), numero, false, sql);
        EXPECT_EQ(ok, QString(c.toma) != "");
        EXPECT_EQ(NumerosPE(numero), c.toma);
        const QStringList nuevos = TextosMostrados().mid(mostrados);
        if (ok) {
            EXPECT_TRUE(nuevos.isEmpty()) << nuevos.join(" | ").toStdString();
        } else {
            EXPECT_TRUE(nuevos.join(" | ").contains("Todos los talonarios del comprobante PE se encuentran utilizados"))
                << nuevos.join(" | ").toStdString();
        }
    }
}

}  // namespace
