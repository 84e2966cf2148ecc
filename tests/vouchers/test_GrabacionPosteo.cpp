// A stock posting built as statement text runs later, in its caller's batch, maybe after another window, run or
// workstation saved: what it read when it was built is held for it, or checked again when it runs, in both modes.
//   - every entry takes its own automatic lot;
//   - a voucher number is saved once (a caller that removes its stored rows in the same batch saves it again);
//   - the reports of one production order number their rows apart;
//   - a loaded voucher is saved again only over what was loaded;
//   - a batch refused on such a check says, in the program's words, which voucher and why.
#include "PruebaGrabacion.h"

#include "support/CorridasPrueba.h"

#include "framework/EjecutorSql.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <map>
#include <memory>

namespace {

// Entries of an article with lots, typed without one, with the automatic lot on: each posting takes its own lot,
// whether its text shares a batch with another, goes to another window's batch, or waits while another window
// posts directly; a batch runs in any order. No lot is left reserved once the batches ran.
TEST_F(GrabacionPosteo, CadaEntradaTomaSuLoteAutomatico) {
    Configurar("AsignacionAutomaticaDeLoteING", "SI");
    struct Paso {
        Estacion ventana;
        bool texto;
    };
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
        std::vector<Estacion> corren;   // the windows whose batches then run, in this order
    };
    const Caso casos[] = {
        {"dos textos en el lote de una ventana", {{kA, true}, {kA, true}}, {kA}},
        {"un texto en cada ventana, corridos al revés", {{kA, true}, {kB, true}}, {kB, kA}},
        {"un texto, un posteo directo de la otra ventana, el texto", {{kA, true}, {kB, false}}, {kA}},
        {"un posteo directo y un texto de la misma ventana", {{kA, false}, {kA, true}}, {kA}},
        {"dos posteos directos", {{kA, false}, {kB, false}}, {}},
    };
    int numero = 0;
    std::map<QString, QString> loteDe;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const Paso& paso : c.pasos) {
            CargarArticulos({Linea("LOTE1", "2")});
            Posteo p;
            p.tc = "IR";
            p.suc = NumeroEntrada(++numero);
            p.texto = paso.texto;
            ASSERT_TRUE(PostearEn(paso.ventana, p)) << TextosMostrados().join(" | ").toStdString();
        }
        for (Estacion v : c.corren) {
            const Lote l = CorrerLote(v);
            ASSERT_FALSE(l.fallo) << l.descripcion.toStdString();
        }
        EXPECT_EQ(LotesEnDosEntradas(), "");
    }
    // Every entry stored with one lot of its own: the lots 1 to n, none skipped, none left reserved.
    QStringList lotes;
    for (int n = 1; n <= numero; ++n) {
        const QString l = Valor("SELECT group_concat(DISTINCT trim(NroLote)) FROM V_MV_STOCK WHERE TC = '  IR' AND "
                                "IdComprobante = ?",
                                {NumeroEntrada(n)})
                              .toString();
        lotes << l;
    }
    std::sort(lotes.begin(), lotes.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QStringList esperados;
    for (int n = 1; n <= numero; ++n) esperados << QString::number(n);
    EXPECT_EQ(lotes, esperados);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = 'LOTE'"), 0);
}

// A lot an entry stored after the text took it (a lot typed by hand, another program) fails the text's batch,
// which says so; nothing of it is stored, and the next posting of the window takes the next lot.
TEST_F(GrabacionPosteo, UnLoteQueOtraEntradaGuardoFallaElLoteYLoDice) {
    Configurar("AsignacionAutomaticaDeLoteING", "SI");
    CargarArticulos({Linea("LOTE1", "2")});
    Posteo p;
    p.tc = "IR";
    p.suc = NumeroEntrada(1);
    p.texto = true;
    ASSERT_TRUE(PostearEn(kA, p));
    EjecutarSqlite("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, NroLote, Cantidad) VALUES ('  IR', "
                   "'000100000099X', 1, printf('%25s', 'LOTE1'), printf('%25s', '1'), 1)");
    const Lote l = CorrerLote(kA, {}, true);
    EXPECT_TRUE(l.fallo);
    const QString esperado = "No se pudo grabar el comprobante IR 0001-00000001-X: el lote automático 1 ya lo tiene otra "
                             "entrada de stock. No se grabó nada de esta operación.";
    EXPECT_EQ(UltimoMensaje(), esperado);
    EXPECT_EQ(l.descripcion, esperado);
    EXPECT_EQ(Contar("V_MV_STOCK WHERE IdComprobante = '000100000001X'"), 0);
    // The error row keeps the database's own words.
    EXPECT_EQ(Contar("AUX_ERR WHERE Descripcion LIKE '%UNIQUE%'"), 1);
    Posteo otra;
    otra.tc = "IR";
    otra.suc = NumeroEntrada(1);
    otra.texto = true;
    ASSERT_TRUE(PostearEn(kA, otra));
    ASSERT_FALSE(CorrerLote(kA).fallo);
    EXPECT_EQ(Valor("SELECT group_concat(DISTINCT trim(NroLote)) FROM V_MV_STOCK WHERE IdComprobante = ?", {NumeroEntrada(1)}),
              "2");
}

// A posting whose batch fails (its number stored meanwhile) after it took the automatic lot spends no lot: the
// window's next posting takes the same lot again, in either mode, and no reservation of it is left.
TEST_F(GrabacionPosteo, UnLoteQueFallaDevuelveSuLoteAutomatico) {
    Configurar("AsignacionAutomaticaDeLoteING", "SI");
    const auto ocupar = [this](const QString& suc) {
        EjecutarSqlite("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, NroLote, Cantidad) VALUES ('  IR', '" +
                       suc + "', 1, printf('%25s', 'CAJA1'), '', 1)");
    };
    int numero = 0, guardadas = 0;
    for (const bool texto : {true, false}) {
        SCOPED_TRACE(texto ? "texto" : "directo");
        const QString lote = QString::number(++guardadas);   // the lot the failed posting took
        CargarArticulos({Linea("LOTE1", "2")});
        Posteo p;
        p.tc = "IR";
        p.suc = NumeroEntrada(++numero);
        p.texto = texto;
        if (texto) {
            ASSERT_TRUE(PostearEn(kA, p));
            ocupar(p.suc);
            ASSERT_TRUE(CorrerLote(kA).fallo);
        } else {
            ocupar(p.suc);
            ASSERT_FALSE(PostearEn(kA, p));
        }
        CargarArticulos({Linea("LOTE1", "2")});
        Posteo otra;
        otra.tc = "IR";
        otra.suc = NumeroEntrada(++numero);
        otra.texto = texto;
        ASSERT_TRUE(PostearEn(kA, otra)) << TextosMostrados().join(" | ").toStdString();
        if (texto) {
            ASSERT_FALSE(CorrerLote(kA).fallo);
        }
        EXPECT_EQ(Valor("SELECT group_concat(DISTINCT trim(NroLote)) FROM V_MV_STOCK WHERE IdComprobante = ?", {otra.suc}),
                  lote);
        EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = 'LOTE'"), 0);
    }
}

// A caller that saves a stored voucher again removes its rows first: when that batch fails further on, the refusal
// names what failed it (the PE number a voucher used meanwhile, or the database's words for a statement of its
// own), never the voucher's number as stored by somebody else.
TEST_F(GrabacionPosteo, GuardarOtraVezQueFallaMasAdelanteNoCulpaAlNumero) {
    Configurar("AsientosXStock", "NO");
    const QString numero = NumeroRemito(1);
    const QString borrar = "DELETE FROM V_MV_STOCK WHERE (TC = '  RM' AND IdComprobante = '" + numero +
                           "') OR (TC = '  PE' AND IdComprobante_Origen = '" + numero + "')";
    const QString duplicada = "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('  ZZ', '0001', "
                              "'00000001', 'A', 'otro')";
    struct Caso {
        const char* nombre;
        bool peUsado;           // a voucher uses the text's PE number before its batch runs
        QStringList despues;    // the caller's statements after the text
    };
    const Caso casos[] = {
        {"el número PE usado por otro comprobante", true, {}},
        {"una sentencia del que llama falla por su clave", false, {duplicada, duplicada}},
    };
    CargarArticulos({Linea("CAJA1", "5", {{A::CostoUnitario, "3"}}), Linea("COMBO", "1", {{A::CostoUnitario, "40"}})});
    Posteo guardado;
    guardado.suc = numero;
    ASSERT_TRUE(PostearEn(kA, guardado)) << TextosMostrados().join(" | ").toStdString();
    const QString almacenado = Movimientos("  RM", numero);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        CargarArticulos({Linea("CAJA1", "7", {{A::CostoUnitario, "3"}}), Linea("COMBO", "1", {{A::CostoUnitario, "40"}})});
        Posteo p;
        p.suc = numero;
        p.texto = true;
        ASSERT_TRUE(PostearEn(kB, p)) << TextosMostrados().join(" | ").toStdString();
        // The PE number the text holds: reserved by this run, used by no voucher yet.
        const QString pe = Valor("SELECT SUCURSAL || NUMERO || LETRA FROM V_MV_CTROL_CPTE WHERE TC = '  PE' AND NOT EXISTS "
                                 "(SELECT * FROM V_MV_STOCK WHERE TC = '  PE' AND IdComprobante = SUCURSAL || NUMERO || "
                                 "LETRA)")
                               .toString();
        ASSERT_EQ(pe.size(), 13);
        if (c.peUsado)
            EjecutarSqlite("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, Cantidad) VALUES ('  PE', '" + pe +
                           "', 1, printf('%25s', 'CAJA1'), 1)");
        const Lote l = CorrerLote(kB, {borrar}, true, c.despues);
        ASSERT_TRUE(l.fallo);
        if (c.peUsado) {
            EXPECT_EQ(l.descripcion, "No se pudo grabar el comprobante RM 0001-00000001-R: el número " + pe +
                                         " del comprobante interno de stock (PE) ya lo usa otro comprobante. No se grabó "
                                         "nada de esta operación.");
            EjecutarSqlite("DELETE FROM V_MV_STOCK WHERE TC = '  PE' AND IdComprobante = '" + pe + "'");
        } else {
            EXPECT_TRUE(l.descripcion.contains("UNIQUE")) << l.descripcion.toStdString();
        }
        EXPECT_EQ(UltimoMensaje(), l.descripcion);
        EXPECT_FALSE(l.descripcion.contains("ya está grabado")) << l.descripcion.toStdString();
        EXPECT_EQ(Movimientos("  RM", numero), almacenado);
    }
}

// What a script of postings and batch runs did: the refusals shown (a direct posting refused, a batch failed), in
// order, each with whether the runner's description said the same.
struct Accion {
    enum { Postear, Correr } que;
    Estacion ventana;
    bool texto = false;
    const char* cantidad = "";
};

// A second save of a stored voucher number is refused whatever the type, setting and mode: posted directly after
// the first was stored, run as text after it, built before a direct posting of it, or in one batch with the first.
// The voucher keeps the rows of the save that came first, and the refusal names it.
TEST_F(GrabacionPosteo, UnNumeroGuardadoNoSeGuardaOtraVez) {
    const QString yaGrabado = "ese número ya está grabado: otra ventana o estación lo grabó antes";
    struct Caso {
        const char* tc;
        const char* asientos;
        std::vector<Accion> acciones;
        const char* queda;   // the quantity of the save stored ("" none)
        QString porque;
    };
    using X = Accion;
    const Caso casos[] = {
        {"RM", "NO", {{X::Postear, kA, false, "3"}, {X::Postear, kB, false, "4"}}, "3", yaGrabado},
        {"RM", "NO", {{X::Postear, kA, false, "3"}, {X::Postear, kB, true, "4"}, {X::Correr, kB}}, "3", yaGrabado},
        {"RM", "NO", {{X::Postear, kA, true, "3"}, {X::Postear, kB, true, "4"}, {X::Correr, kA}, {X::Correr, kB}}, "3",
         yaGrabado},
        {"RM", "NO", {{X::Postear, kA, true, "3"}, {X::Postear, kB, false, "4"}, {X::Correr, kA}}, "4", yaGrabado},
        {"RM", "NO", {{X::Postear, kA, true, "3"}, {X::Postear, kA, true, "4"}, {X::Correr, kA}}, "",
         "este mismo lote de sentencias lo graba dos veces"},
        {"RM", "SI", {{X::Postear, kA, true, "3"}, {X::Postear, kB, true, "4"}, {X::Correr, kB}, {X::Correr, kA}}, "4",
         yaGrabado},
        {"RMC", "SI", {{X::Postear, kA, true, "3"}, {X::Postear, kB, true, "4"}, {X::Correr, kA}, {X::Correr, kB}}, "3",
         yaGrabado},
        {"RMC", "NO", {{X::Postear, kA, false, "3"}, {X::Postear, kB, false, "4"}}, "3", yaGrabado},
        {"IR", "NO", {{X::Postear, kA, true, "3"}, {X::Postear, kB, true, "4"}, {X::Correr, kA}, {X::Correr, kB}}, "3",
         yaGrabado},
        {"IR", "NO", {{X::Postear, kA, false, "3"}, {X::Postear, kB, true, "4"}, {X::Correr, kB}}, "3", yaGrabado},
        {"TR", "NO", {{X::Postear, kA, true, "3"}, {X::Postear, kB, true, "4"}, {X::Correr, kB}, {X::Correr, kA}}, "4",
         yaGrabado},
    };
    int n = 0;
    for (const Caso& c : casos) {
        const QString numero = QStringLiteral("0001%1X").arg(++n, 8, 10, QLatin1Char('0'));
        SCOPED_TRACE(QStringLiteral("caso %1: %2 AsientosXStock %3").arg(n).arg(c.tc, c.asientos).toStdString());
        Configurar("AsientosXStock", c.asientos);
        Cerrar();
        const bool transferencia = QString(c.tc) == "TR";
        QStringList rechazos;
        for (const Accion& a : c.acciones) {
            const size_t mostrados = Mostrados().size();
            if (a.que == Accion::Correr) {
                const Lote l = CorrerLote(a.ventana, {}, true);
                if (l.fallo) rechazos << UltimoMensaje() + (l.descripcion == UltimoMensaje() ? "" : " / " + l.descripcion);
                continue;
            }
            CargarArticulos({Linea("CAJA1", a.cantidad, {{A::CostoUnitario, "3"}})});
            Posteo p;
            p.tc = c.tc;
            p.suc = numero;
            p.texto = a.texto;
            p.transferencia = transferencia;
            if (transferencia) p.destino = "2";
            if (!PostearEn(a.ventana, p)) rechazos << (Mostrados().size() > mostrados ? UltimoMensaje() : "sin mensaje");
        }
        EXPECT_EQ(rechazos, QStringList{QStringLiteral("No se pudo grabar el comprobante %1 0001-%2-X: ")
                                            .arg(c.tc)
                                            .arg(n, 8, 10, QLatin1Char('0')) +
                                        c.porque + ". No se grabó nada de esta operación."});
        const QString q = c.queda;
        const QString queda = q.isEmpty()             ? QString()
                              : transferencia         ? "1:-" + q + ".0 2:" + q + ".0"
                              : QString(c.tc) == "RM" ? "1:-" + q + ".0"
                                                      : "1:" + q + ".0";
        EXPECT_EQ(Movimientos(NormalizarTipoCpte(c.tc), numero), queda);
    }
    EXPECT_EQ(SecuenciasRepetidas(), "");
}

// A caller that saves a stored voucher again removes its rows in the same batch first: not refused, in either
// mode. A voucher posted in two calls whose second continues the first's sequence (SecuenciaFija) is one save.
TEST_F(GrabacionPosteo, GuardarOtraVezBorrandoLoGuardadoEnElMismoLote) {
    Configurar("AsientosXStock", "NO");
    const QString borrar = "DELETE FROM V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = '" + NumeroRemito(1) + "'";
    auto posteo = [](const QString& suc, bool texto) {
        Posteo p;
        p.suc = suc;
        p.texto = texto;
        return p;
    };
    CargarArticulos({Linea("CAJA1", "3")});
    Posteo p = posteo(NumeroRemito(1), false);
    ASSERT_TRUE(PostearEn(kA, p));
    // As text, after the caller's delete.
    CargarArticulos({Linea("CAJA1", "4")});
    p = posteo(NumeroRemito(1), true);
    ASSERT_TRUE(PostearEn(kA, p));
    const Lote l = CorrerLote(kA, {borrar});
    ASSERT_FALSE(l.fallo) << l.descripcion.toStdString();
    EXPECT_EQ(Movimientos("  RM", NumeroRemito(1)), "1:-4.0");
    // Directly, inside the caller's transaction that deleted.
    CargarArticulos({Linea("CAJA1", "5")});
    p = posteo(NumeroRemito(1), false);
    {
        TransaccionDatos t(gDatos());
        gDatos().Ejecutar(borrar);
        ASSERT_TRUE(PostearEn(kA, p)) << TextosMostrados().join(" | ").toStdString();
        t.Confirmar();
    }
    EXPECT_EQ(Movimientos("  RM", NumeroRemito(1)), "1:-5.0");

    // Two calls into one batch, the second numbering after the first.
    p = posteo(NumeroRemito(2), true);
    CargarArticulos({Linea("CAJA1", "1"), Linea("CAJA1", "2")});
    ASSERT_TRUE(PostearEn(kA, p));
    p = posteo(NumeroRemito(2), true);
    CargarArticulos({Linea("CAJA1", "3")});
    Clase(kA).ActualizaStock(Articulos(), p.tc, p.suc, QString(), p.fecha, p.deposito, p.destino, p.motivo, p.tcOrigen,
                             p.cpteOrigen, false, p.cuenta, true, lotes_[kA], p.error, p.tecnico, p.loteFijo, p.aduana,
                             p.loteOrigen, 0, false, p.vendedor, 2);
    ASSERT_FALSE(p.error);
    ASSERT_FALSE(CorrerLote(kA).fallo);
    EXPECT_EQ(Movimientos("  RM", NumeroRemito(2)), "1:-1.0 2:-2.0 3:-3.0");
    // The same continuation once more: its numbers are stored.
    p = posteo(NumeroRemito(2), false);
    Clase(kA).ActualizaStock(Articulos(), p.tc, p.suc, QString(), p.fecha, p.deposito, p.destino, p.motivo, p.tcOrigen,
                             p.cpteOrigen, false, p.cuenta, false, lotes_[kB], p.error, p.tecnico, p.loteFijo, p.aduana,
                             p.loteOrigen, 0, false, p.vendedor, 2);
    EXPECT_TRUE(p.error);
    EXPECT_EQ(Movimientos("  RM", NumeroRemito(2)), "1:-1.0 2:-2.0 3:-3.0");
    EXPECT_EQ(SecuenciasRepetidas(), "");
}

// With stock entries on, a caller that saves a loaded voucher again removes its stock rows and its entry earlier in
// the same batch, or transaction: the save goes through in either mode with one entry, of the new amounts. A text
// whose batch removes only the stock rows, run after another window posted the voucher and booked its entry, is
// refused for that entry instead of booking a second one.
TEST_F(GrabacionPosteo, ConAsientosGuardarOtraVezQuitaElAsientoEnElMismoLote) {
    Configurar("AsientosXStock", "SI");
    const QString numero = "000700000001R";
    const QString quitarAsiento = "DELETE FROM MV_ASIENTOS WHERE TC = '  RM' AND SUCURSAL = '0007' AND NUMERO = '00000001' "
                                  "AND LETRA = 'R'";
    const auto asiento = [&](const QString& suc, const QString& nro) {
        return Valor("SELECT count(DISTINCT [Numero Asiento]) || ':' || group_concat(Importe) FROM MV_ASIENTOS WHERE TC = "
                     "'  RM' AND SUCURSAL = ? AND NUMERO = ?",
                     {suc, nro})
            .toString();
    };
    for (const bool texto : {true, false}) {
        SCOPED_TRACE(texto ? "texto" : "directo");
        EjecutarSqlite(quitarAsiento);
        ASSERT_NO_FATAL_FAILURE(NotaCargable(numero, false));
        ASSERT_EQ(asiento("0007", "00000001"), "1:55,55");
        ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
        EXPECT_EQ(GuardarCargada(kB, numero, "9", texto, {}, {quitarAsiento}), "ok");
        EXPECT_EQ(Movimientos("  RM", numero, "CAJA1"), "1:-9.0");
        EXPECT_EQ(asiento("0007", "00000001"), "1:67,67");
    }
    // Removing the entry of another type with the same number is no removal of this one's.
    QString otroTipo = quitarAsiento;
    otroTipo.replace("'  RM'", "'  FC'");
    ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
    const QString rechazo = GuardarCargada(kB, numero, "2", true, {}, {otroTipo});
    EXPECT_TRUE(rechazo.startsWith("rechazado al armar: El comprobante ya ha Sido Cargado. Asiento ")) << rechazo.toStdString();
    lotes_[kB].clear();
    EXPECT_EQ(asiento("0007", "00000001"), "1:67,67");
    // A new delivery note whose text's batch removes its stock rows as it saves; another window posts the same number
    // before the batch runs.
    const QString remito = NumeroRemito(5);
    CargarArticulos({Linea("CAJA1", "3", {{A::CostoUnitario, "3"}})});
    Posteo p;
    p.suc = remito;
    p.texto = true;
    lotes_[kA] = BorrarStock(remito);
    ASSERT_TRUE(PostearEn(kA, p)) << TextosMostrados().join(" | ").toStdString();
    CargarArticulos({Linea("CAJA1", "4", {{A::CostoUnitario, "3"}})});
    Posteo q;
    q.suc = remito;
    ASSERT_TRUE(PostearEn(kB, q)) << TextosMostrados().join(" | ").toStdString();
    EXPECT_TRUE(CorrerLote(kA, {}, true).fallo);
    EXPECT_EQ(UltimoMensaje(), "No se pudo grabar el comprobante RM 0001-00000005-R: ya tiene su asiento de stock: otra "
                               "ventana o estación lo asentó antes. No se grabó nada de esta operación.");
    EXPECT_EQ(Movimientos("  RM", remito, "CAJA1"), "1:-4.0");
    EXPECT_EQ(asiento("0001", "00000005"), "1:12,12");
}

// Reports of one production order (AsientosXStock NO): each numbers its rows after those stored when its
// statements run, as a direct report does (1, 2, then 4, 5), whichever report was built first.
TEST_F(GrabacionPosteo, LosPartesDeUnaOrdenNumeranSusFilasAparte) {
    Configurar("AsientosXStock", "NO");
    struct Paso {
        enum { Texto, Directo, Correr } que;
        Estacion ventana;
    };
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
        const char* secuencias;
    };
    const Caso casos[] = {
        {"dos textos, corridos en orden",
         {{Paso::Texto, kA}, {Paso::Texto, kB}, {Paso::Correr, kA}, {Paso::Correr, kB}},
         "1 2 4 5"},
        {"dos textos, corridos al revés",
         {{Paso::Texto, kA}, {Paso::Texto, kB}, {Paso::Correr, kB}, {Paso::Correr, kA}},
         "1 2 4 5"},
        {"dos textos en un lote", {{Paso::Texto, kA}, {Paso::Texto, kA}, {Paso::Correr, kA}}, "1 2 4 5"},
        {"un texto, un parte directo, el texto", {{Paso::Texto, kA}, {Paso::Directo, kB}, {Paso::Correr, kA}}, "1 2 4 5"},
        {"un parte guardado, un texto, otro directo, el texto",
         {{Paso::Directo, kB}, {Paso::Texto, kA}, {Paso::Directo, kB}, {Paso::Correr, kA}},
         "1 2 4 5 7 8"},
        {"dos partes directos", {{Paso::Directo, kA}, {Paso::Directo, kB}}, "1 2 4 5"},
    };
    int n = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const QString orden = QStringLiteral("0001%1X").arg(++n, 8, 10, QLatin1Char('0'));
        for (const Paso& paso : c.pasos) {
            if (paso.que == Paso::Correr) {
                const Lote l = CorrerLote(paso.ventana);
                ASSERT_FALSE(l.fallo) << l.descripcion.toStdString();
                continue;
            }
            // One article produced (column 28 "-1", in), one consumed (out).
            CargarArticulos({Linea("CAJA1", "1", {{A::AuxCantidadInsumo, "-1"}}), Linea("LOTE1", "1")});
            Posteo p;
            p.tc = "OP";
            p.suc = orden;
            p.texto = paso.que == Paso::Texto;
            ASSERT_TRUE(PostearEn(paso.ventana, p)) << TextosMostrados().join(" | ").toStdString();
        }
        EXPECT_EQ(Valor("SELECT group_concat(Secuencia, ' ') FROM (SELECT Secuencia FROM V_MV_STOCK WHERE TC = '  OP' AND "
                        "IdComprobante = ? ORDER BY Secuencia)",
                        {orden})
                      .toString(),
                  c.secuencias);
    }
    EXPECT_EQ(SecuenciasRepetidas(), "");
}

// A stored delivery note (CAJA1 5, COMBO 1) loaded by two windows, each changing CAJA1 and saving it again as a window
// saves a changed voucher (its stored rows removed in the same batch, or in the transaction of its direct
// posting): the first save replaces the note; the other window's is refused with a message naming it, and what
// the first stored stays. A window's own save since it loaded is no change by somebody else (a direct posting that
// committed itself included), and a window that loads after a save saves over it. A save over a version that another save of the same window replaced (a later
// one stored first, or an older text run after the window loaded the note again) is refused too, told as this
// window's own.
TEST_F(GrabacionPosteo, UnComprobanteCargadoSeGuardaSoloSobreLoCargado) {
    Configurar("AsientosXStock", "NO");
    const QString numero = "000700000001R";
    const QString borrar = BorrarStock(numero);
    const QString cambiado = "No se pudo grabar el comprobante RM 0007-00000001-R: otra ventana o estación lo grabó después "
                             "de que se cargó en esta ventana. Cárguelo de nuevo para ver lo que quedó grabado. No se grabó "
                             "nada de esta operación.";
    const QString propia = "No se pudo grabar el comprobante RM 0007-00000001-R: otra grabación de esta misma ventana "
                           "quedó grabada después de la versión sobre la que se armó esta. Cárguelo de nuevo para ver lo "
                           "que quedó grabado. No se grabó nada de esta operación.";
    struct Paso {
        // Apartar: the window's batch waits aside, a new one begins; CorrerApartado: the batch set aside runs. Propio:
        // a direct posting that commits itself, its caller having removed the stored rows in a commit of its own.
        enum { Cargar, Texto, Directo, Propio, Correr, Apartar, CorrerApartado } que;
        Estacion ventana;
        const char* cantidad = "";
    };
    struct Caso {
        const char* nombre;
        std::vector<Paso> pasos;
        const char* queda;   // CAJA1 as stored at the end
        int rechazos;        // the last ones refused
        const QString* rechazo = nullptr;   // their message: another window's save when none
    };
    using P = Paso;
    const Caso casos[] = {
        {"dos textos, corridos en orden",
         {{P::Cargar, kA}, {P::Cargar, kB}, {P::Texto, kA, "7"}, {P::Texto, kB, "9"}, {P::Correr, kA}, {P::Correr, kB}},
         "-7.0", 1},
        {"dos textos, corridos al revés",
         {{P::Cargar, kA}, {P::Cargar, kB}, {P::Texto, kA, "7"}, {P::Texto, kB, "9"}, {P::Correr, kB}, {P::Correr, kA}},
         "-9.0", 1},
        {"dos posteos directos", {{P::Cargar, kA}, {P::Cargar, kB}, {P::Directo, kA, "7"}, {P::Directo, kB, "9"}}, "-7.0",
         1},
        {"un texto armado, un posteo directo de la otra, el texto",
         {{P::Cargar, kA}, {P::Cargar, kB}, {P::Texto, kA, "7"}, {P::Directo, kB, "9"}, {P::Correr, kA}},
         "-9.0", 1},
        {"la misma ventana guarda dos veces, la otra después",
         {{P::Cargar, kA},
          {P::Cargar, kB},
          {P::Texto, kA, "7"},
          {P::Correr, kA},
          {P::Directo, kA, "8"},
          {P::Texto, kA, "6"},
          {P::Correr, kA},
          {P::Directo, kB, "9"}},
         "-6.0", 1},
        {"la misma ventana guarda dos veces con posteos que se confirman solos, la otra después",
         {{P::Cargar, kA}, {P::Cargar, kB}, {P::Propio, kA, "7"}, {P::Propio, kA, "8"}, {P::Directo, kB, "9"}}, "-8.0", 1},
        {"la otra ventana carga después de guardada y guarda",
         {{P::Cargar, kA}, {P::Texto, kA, "7"}, {P::Correr, kA}, {P::Cargar, kB}, {P::Texto, kB, "9"}, {P::Correr, kB}},
         "-9.0", 0},
        {"un texto viejo de la misma ventana después de uno nuevo",
         {{P::Cargar, kA}, {P::Texto, kA, "7"}, {P::Apartar, kA}, {P::Texto, kA, "8"}, {P::Correr, kA},
          {P::CorrerApartado, kA}},
         "-8.0", 1, &propia},
        {"un texto viejo de la misma ventana después de su posteo directo, cargada otra vez",
         {{P::Cargar, kA}, {P::Texto, kA, "7"}, {P::Apartar, kA}, {P::Directo, kA, "8"}, {P::Cargar, kA},
          {P::CorrerApartado, kA}},
         "-8.0", 1, &propia},
        {"un texto de la misma ventana que corre después de cargarla otra vez",
         {{P::Cargar, kA}, {P::Texto, kA, "7"}, {P::Apartar, kA}, {P::Cargar, kA}, {P::CorrerApartado, kA},
          {P::Directo, kA, "8"}},
         "-7.0", 1, &propia},
        {"un texto viejo de la misma ventana después de una grabación de la otra sobre la suya",
         {{P::Cargar, kA}, {P::Texto, kA, "7"}, {P::Apartar, kA}, {P::Texto, kA, "8"}, {P::Correr, kA}, {P::Cargar, kB},
          {P::Directo, kB, "9"}, {P::CorrerApartado, kA}},
         "-9.0", 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(NotaCargable(numero, false));
        QStringList resultados;   // "ok" or the message, for each save that runs
        std::map<Estacion, QString> aparte;
        for (const Paso& paso : c.pasos) {
            if (paso.que == P::Cargar) {
                ASSERT_NO_FATAL_FAILURE(CargarEn(paso.ventana, numero));
                continue;
            }
            if (paso.que == P::Apartar) {
                aparte[paso.ventana] = lotes_[paso.ventana];
                lotes_[paso.ventana].clear();
                continue;
            }
            if (paso.que == P::CorrerApartado) lotes_[paso.ventana] = aparte[paso.ventana];
            if (paso.que == P::Correr || paso.que == P::CorrerApartado) {
                const Lote l = CorrerLote(paso.ventana, {borrar}, true);
                resultados << (l.fallo ? UltimoMensaje() : QStringLiteral("ok"));
                continue;
            }
            if (paso.que == P::Directo) {
                resultados << GuardarCargada(paso.ventana, numero, paso.cantidad, false);
                continue;
            }
            if (paso.que == P::Propio) EjecutarSqlite(borrar);
            CargarLineas(paso.cantidad);
            Posteo p;
            p.suc = numero;
            p.texto = paso.que == P::Texto;
            if (paso.que == P::Propio) {
                resultados << (PostearEn(paso.ventana, p) ? QStringLiteral("ok") : UltimoMensaje());
                continue;
            }
            ASSERT_TRUE(PostearEn(paso.ventana, p)) << TextosMostrados().join(" | ").toStdString();
        }
        QStringList esperados;
        for (int i = 0; i < resultados.size(); ++i)
            esperados << (i < resultados.size() - c.rechazos ? QStringLiteral("ok") : c.rechazo ? *c.rechazo : cambiado);
        EXPECT_EQ(resultados, esperados);
        EXPECT_EQ(Movimientos("  RM", numero, "CAJA1"), QStringLiteral("1:") + c.queda);
        EXPECT_EQ(Movimientos("  RM", numero, "COMBO"), "2:-1.0");
        EXPECT_EQ(Contar("V_MV_STOCK WHERE TC = '  PE' AND IdComprobante_Origen = '000700000001R'"), 2);
    }
}

// A direct posting refused by such a check says it as a batch does.
TEST_F(GrabacionPosteo, UnPosteoDirectoRechazadoLoDiceConLasPalabrasDelPrograma) {
    Configurar("AsientosXStock", "NO");
    CargarArticulos({Linea("CAJA1", "3")});
    Posteo p, q;
    p.suc = q.suc = NumeroRemito(5);
    ASSERT_TRUE(PostearEn(kA, p));
    ASSERT_FALSE(PostearEn(kB, q));
    EXPECT_EQ(UltimoMensaje(), "No se pudo grabar el comprobante RM 0001-00000005-R: ese número ya está grabado: otra "
                               "ventana o estación lo grabó antes. No se grabó nada de esta operación.");
    EXPECT_FALSE(UltimoMensaje().contains("UNIQUE"));
}

// A note one window loaded and another workstation then deleted (loaded with or without a save mark) or voided
// (its stock returned) is not brought back by the window's save, as text or directly: the save is refused naming
// the note and what happened to it, and nothing of it is written.
TEST_F(GrabacionPosteo, UnComprobanteBorradoOAnuladoNoVuelvePorUnaCargaVieja) {
    Configurar("AsientosXStock", "NO");
    const QString numero = "000700000001R";
    const QString borrado = "No se pudo grabar el comprobante RM 0007-00000001-R: otra ventana o estación lo borró "
                            "después de que se cargó en esta ventana. No se grabó nada de esta operación.";
    const QString anulado = "No se pudo grabar el comprobante RM 0007-00000001-R: otra ventana o estación lo anuló "
                            "después de que se cargó en esta ventana. No se grabó nada de esta operación.";
    const QStringList borrar{"DELETE FROM V_MV_CPTE WHERE TC = '  RM' AND IDCOMPROBANTE = '" + numero + "'",
                             "DELETE FROM V_MV_CPTEINSUMOS WHERE TC = '  RM' AND IDCOMPROBANTE = '" + numero + "'",
                             BorrarStock(numero),
                             "DELETE FROM V_MV_MARCA_CPTE WHERE TC = '  RM' AND IDCOMPROBANTE = '" + numero + "'"};
    const QStringList anular{"UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = '  RM' AND IDCOMPROBANTE = '" + numero + "'",
                             BorrarStock(numero)};
    struct Caso {
        const char* nombre;
        bool conMarca;
        QStringList otraEstacion;
        QString mensaje;
    };
    const Caso casos[] = {
        {"borrado, cargado sin marca", false, borrar, borrado},
        {"borrado, cargado con marca", true, borrar, borrado},
        {"anulado, cargado sin marca", false, anular, anulado},
        {"anulado, cargado con marca", true, anular, anulado},
    };
    for (const bool texto : {true, false}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.nombre) + (texto ? " (texto)" : " (directo)"));
            ASSERT_NO_FATAL_FAILURE(NotaCargable(numero, c.conMarca));
            ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
            for (const QString& s : c.otraEstacion) EjecutarSqlite(s);
            const long long marcas = Contar("V_MV_MARCA_CPTE WHERE TC = '  RM'");
            EXPECT_EQ(GuardarCargada(kB, numero, "9", texto), c.mensaje);
            EXPECT_EQ(Contar("V_MV_STOCK WHERE IdComprobante = '" + numero + "' OR IdComprobante_Origen = '" + numero + "'"),
                      0);
            EXPECT_EQ(Contar("V_MV_MARCA_CPTE WHERE TC = '  RM'"), marcas);
        }
    }
    // In a batch that also posts another note twice, the voided note's save comes first: it is what the refusal
    // names, not the second posting after it.
    ASSERT_NO_FATAL_FAILURE(NotaCargable(numero, false));
    ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
    for (const QString& s : anular) EjecutarSqlite(s);
    for (const QString& suc : {NumeroRemito(9), numero, NumeroRemito(9)}) {
        Posteo p;
        p.suc = suc;
        p.texto = true;
        if (suc == numero) {
            CargarLineas("9");
            lotes_[kB] += "\r" + BorrarStock(numero);
        } else {
            CargarArticulos({Linea("CAJA1", "1")});
        }
        ASSERT_TRUE(PostearEn(kB, p)) << TextosMostrados().join(" | ").toStdString();
    }
    EXPECT_TRUE(CorrerLote(kB, {}, true).fallo);
    EXPECT_EQ(UltimoMensaje(), anulado);
    // Untouched by anybody, the same load saves.
    ASSERT_NO_FATAL_FAILURE(NotaCargable(numero, true));
    ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
    EXPECT_EQ(GuardarCargada(kB, numero, "9", false), "ok");
    EXPECT_EQ(Movimientos("  RM", numero, "CAJA1"), "1:-9.0");
}

// A window saves again a note it loaded without a save mark while its caller rewrites the note's header in the same
// operation: before the posting, around it (removed before, written again after) or after it. The check sees the
// header as the operation found it: a text is refused only when another workstation deleted the note meanwhile,
// whatever the caller does with the header; a direct posting inside the caller's transaction is refused, naming
// the caller's own removal, when that transaction removed the header before the posting, and for another
// workstation's delete when the caller writes the header after it.
TEST_F(GrabacionPosteo, LaCabeceraQueReescribeElQueLlamaNoTapaNiFingeUnBorrado) {
    Configurar("AsientosXStock", "NO");
    const QString numero = "000700000001R";
    const QString borrarCabecera = "DELETE FROM V_MV_CPTE WHERE TC = '  RM' AND IDCOMPROBANTE = '" + numero + "'";
    const QString ponerCabecera = "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Cotizacion, "
                                  "Condicioniva) VALUES ('  RM', '" + numero + "', 0, 'C1', 1, 1, '1')";
    const QString borrado = "No se pudo grabar el comprobante RM 0007-00000001-R: otra ventana o estación lo borró después "
                            "de que se cargó en esta ventana. No se grabó nada de esta operación.";
    const QString propio = "No se pudo grabar el comprobante RM 0007-00000001-R: la misma operación que lo graba borró o "
                           "anuló su cabecera antes de grabar su stock. No se grabó nada de esta operación.";
    enum Orden { Antes, Alrededor, Despues };
    struct Caso {
        bool texto;
        bool borradaPorOtra;
        Orden orden;
        QString resultado;   // "ok" or the refusal
    };
    const Caso casos[] = {
        {true, false, Antes, "ok"},         {true, false, Alrededor, "ok"},        {true, false, Despues, "ok"},
        {true, true, Antes, borrado},       {true, true, Alrededor, borrado},      {true, true, Despues, borrado},
        {false, false, Antes, "ok"},        {false, false, Alrededor, propio},     {false, false, Despues, "ok"},
        {false, true, Alrededor, borrado},  {false, true, Despues, borrado},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("%1, %2, cabecera %3")
                         .arg(c.texto ? "texto" : "directo", c.borradaPorOtra ? "borrada por otra estación" : "sin tocar",
                              QStringList{"antes", "alrededor", "después"}[c.orden])
                         .toStdString());
        ASSERT_NO_FATAL_FAILURE(NotaCargable(numero, false));
        ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
        if (c.borradaPorOtra)
            for (const QString& s : {borrarCabecera, BorrarStock(numero)}) EjecutarSqlite(s);
        const QString antes = Movimientos("  RM", numero);
        QStringList previas{BorrarStock(numero)}, posteriores;
        if (c.orden == Antes) previas << borrarCabecera << ponerCabecera;
        if (c.orden == Alrededor) previas << borrarCabecera, posteriores << ponerCabecera;
        if (c.orden == Despues) posteriores << borrarCabecera << ponerCabecera;
        CargarLineas("9");
        Posteo p;
        p.suc = numero;
        p.texto = c.texto;
        QString resultado = "ok";
        if (c.texto) {
            lotes_[kB] = previas.join('\r');
            ASSERT_TRUE(PostearEn(kB, p)) << TextosMostrados().join(" | ").toStdString();
            if (CorrerLote(kB, {}, true, posteriores).fallo) resultado = UltimoMensaje();
        } else {
            TransaccionDatos t(gDatos());
            for (const QString& s : previas) gDatos().Ejecutar(s);
            if (!PostearEn(kB, p)) {
                resultado = UltimoMensaje();
            } else {
                for (const QString& s : posteriores) gDatos().Ejecutar(s);
                t.Confirmar();
            }
        }
        EXPECT_EQ(resultado, c.resultado);
        EXPECT_EQ(Movimientos("  RM", numero), c.resultado == "ok" ? "1:-9.0 2:-1.0" : antes);
    }
}

// A purchase is loaded from its supplier's header, a key that may hold a quote: another supplier's voucher of the same
// number voided is no void of this one, and the save goes on; this supplier's header deleted refuses it.
TEST_F(GrabacionPosteo, UnaCompraCargadaSeReconocePorSuProveedor) {
    Configurar("AsientosXStock", "NO");
    const QString numero = "000700000001X";
    EjecutarSqlite("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, ID, Cotizacion) VALUES (' RMC', '" + numero +
                   "', 'PROV''1', 1, 1), (' RMC', '" + numero + "', 'PROV2', 1, 1)");
    EjecutarSqlite("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IdComplemento, ID, IdArticulo, IdUnidad, "
                   "Equiv_UDBase, Importe_Ud, Cantidad, Importe, Total, Costo, Impuestos, iTC, PorcDto, Exento, IdDeposito) "
                   "VALUES (' RMC', '" + numero + "', 'PROV''1', 0, 1, printf('%25s', 'CAJA1'), 'UN', 1, 3, 5, 3, 15, 3, 0, "
                   "0, 0, 0, '   1')");
    const auto cargar = [&] {
        int reparto = 0;
        QString letra;
        EXPECT_TRUE(Clase(kB).AsignarDatosComprobante("RMC", numero, "0", Tareas(), Articulos(), OtrosConceptos(), true,
                                                      nullptr, true, "PROV'1", reparto, false, {}, "RMC", letra));
    };
    const auto guardar = [&](const char* cajas) {
        CargarArticulos({Linea("CAJA1", cajas, {{A::CostoUnitario, "3"}})});
        Posteo p;
        p.tc = "RMC";
        p.suc = numero;
        TransaccionDatos t(gDatos());
        gDatos().Ejecutar("DELETE FROM V_MV_STOCK WHERE TC = ' RMC' AND IdComprobante = '" + numero + "'");
        if (!PostearEn(kB, p)) return UltimoMensaje();
        t.Confirmar();
        return QStringLiteral("ok");
    };
    cargar();
    EjecutarSqlite("UPDATE C_MV_CPTE SET ANULADA = 1 WHERE CUENTA = 'PROV2'");
    EXPECT_EQ(guardar("4"), "ok");
    EXPECT_EQ(Movimientos(" RMC", numero), "1:4.0");
    cargar();
    EjecutarSqlite("DELETE FROM C_MV_CPTE WHERE CUENTA = 'PROV''1'");
    EXPECT_EQ(guardar("6"), "No se pudo grabar el comprobante RMC 0007-00000001-X del proveedor PROV'1: otra ventana o "
                            "estación lo borró después de que se cargó en esta ventana. No se grabó nada de esta "
                            "operación.");
    EXPECT_EQ(Movimientos(" RMC", numero), "1:4.0");
}

// A window saves the note it loaded directly inside its caller's transaction, which then fails further on and is
// undone whole: nobody saved the note, so the same window's next save, and another window's that loaded it before,
// are accepted. Once a caller commits such a save, the window saves again over it, and the other window that loaded
// before it is refused.
TEST_F(GrabacionPosteo, UnaGrabacionDeshechaPorElQueLlamaNoCambiaLaMarcaCargada) {
    Configurar("AsientosXStock", "NO");
    const QString numero = "000700000001R";
    const QString falla = "INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)";
    const QString cambiado = "No se pudo grabar el comprobante RM 0007-00000001-R: otra ventana o estación lo grabó después "
                             "de que se cargó en esta ventana. Cárguelo de nuevo para ver lo que quedó grabado. No se grabó "
                             "nada de esta operación.";
    for (const bool conMarca : {false, true}) {
        for (const bool texto : {true, false}) {
            SCOPED_TRACE(std::string(conMarca ? "con marca" : "sin marca") + (texto ? ", luego texto" : ", luego directo"));
            ASSERT_NO_FATAL_FAILURE(NotaCargable(numero, conMarca));
            ASSERT_NO_FATAL_FAILURE(CargarEn(kA, numero));
            ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
            const QString marca = Valor("SELECT ifnull(max(MARCA), '-') FROM V_MV_MARCA_CPTE WHERE TC = '  RM'").toString();
            EXPECT_TRUE(GuardarCargada(kA, numero, "7", false, {falla}).startsWith("falla del que llama"));
            EXPECT_EQ(Valor("SELECT ifnull(max(MARCA), '-') FROM V_MV_MARCA_CPTE WHERE TC = '  RM'").toString(), marca);
            EXPECT_EQ(Movimientos("  RM", numero, "CAJA1"), "1:-5.0");
            EXPECT_EQ(GuardarCargada(kA, numero, "6", texto), "ok");
            EXPECT_EQ(GuardarCargada(kA, numero, "8", texto), "ok");
            EXPECT_EQ(GuardarCargada(kB, numero, "9", texto), cambiado);
            EXPECT_EQ(Movimientos("  RM", numero, "CAJA1"), "1:-8.0");
            // The other window, had it saved right after the undone save, would have been accepted.
            ASSERT_NO_FATAL_FAILURE(NotaCargable(numero, conMarca));
            ASSERT_NO_FATAL_FAILURE(CargarEn(kA, numero));
            ASSERT_NO_FATAL_FAILURE(CargarEn(kB, numero));
            EXPECT_TRUE(GuardarCargada(kA, numero, "7", false, {falla}).startsWith("falla del que llama"));
            EXPECT_EQ(GuardarCargada(kB, numero, "9", texto), "ok");
            EXPECT_EQ(GuardarCargada(kA, numero, "6", texto), cambiado);
            EXPECT_EQ(Movimientos("  RM", numero, "CAJA1"), "1:-9.0");
        }
    }
}

// A posting refused names the check that failed it, whatever else the rollback puts back: an entry whose number is
// stored, posted again while a killed run's reservation of the next automatic lot waits to be taken over, is refused
// for its number, in either mode, and the killed run's reservation is as it was; the same for a delivery note whose
// components would take a killed run's PE number.
TEST_F(GrabacionPosteo, UnRechazoNombraLaComprobacionQueFallo) {
    Configurar("AsientosXStock", "NO");
    Configurar("AsignacionAutomaticaDeLoteING", "SI");
    const QString muerta = TitularDeCorridaTerminada(gDatos(), "otro", "OTRAPC");
    struct Caso {
        const char* tc;
        const char* numero;
        const char* articulo;
        QString reserva;   // the killed run's row
    };
    const Caso casos[] = {
        {"IR", "007300000001X", "LOTE1",
         "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('LOTE', '0000', '2', 'L', '" + muerta + "')"},
        {"RM", "007300000001R", "COMBO",
         "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('  PE', '0001', '00000043', 'X', '" +
             muerta + "')"},
    };
    for (const Caso& c : casos) {
        const QString nombre = QStringLiteral("%1 %2-%3-%4").arg(c.tc, QString(c.numero).left(4), QString(c.numero).mid(4, 8),
                                                                 QString(c.numero).mid(12));
        Cerrar();   // a fresh window: nothing held for an earlier case's text
        CargarArticulos({Linea(c.articulo, "1", {{A::CostoUnitario, "3"}})});
        Posteo guardado;
        guardado.tc = c.tc;
        guardado.suc = c.numero;
        ASSERT_TRUE(PostearEn(kA, guardado)) << TextosMostrados().join(" | ").toStdString();
        EjecutarSqlite(c.reserva);
        const QString reservas = Valor("SELECT group_concat(TC || NUMERO || USUARIO) FROM V_MV_CTROL_CPTE").toString();
        const QString filas = Movimientos(NormalizarTipoCpte(c.tc), c.numero);
        for (const bool texto : {false, true}) {
            SCOPED_TRACE(nombre.toStdString() + (texto ? " (texto)" : " (directo)"));
            CargarArticulos({Linea(c.articulo, "1", {{A::CostoUnitario, "3"}})});
            Posteo p;
            p.tc = c.tc;
            p.suc = c.numero;
            p.texto = texto;
            const bool armado = PostearEn(kB, p);
            if (texto) {
                ASSERT_TRUE(armado);
                ASSERT_TRUE(CorrerLote(kB, {}, true).fallo);
            } else {
                EXPECT_FALSE(armado);
            }
            EXPECT_EQ(UltimoMensaje(), "No se pudo grabar el comprobante " + nombre +
                                           ": ese número ya está grabado: otra ventana o estación lo grabó antes. No se "
                                           "grabó nada de esta operación.");
            EXPECT_EQ(Movimientos(NormalizarTipoCpte(c.tc), c.numero), filas);
            if (!texto) {
                EXPECT_EQ(Valor("SELECT group_concat(TC || NUMERO || USUARIO) FROM V_MV_CTROL_CPTE").toString(), reservas);
            }
        }
    }
}

// A posting the disk cannot take (the file at its size limit) is refused in the program's words, naming the voucher
// in direct mode, and leaves nothing: no row, the PE booklet's counter as it was; once there is room, the same
// posting takes the same PE number.
TEST_F(GrabacionPosteo, UnPosteoQueNoCabeEnElDiscoLoDiceYNoDejaNada) {
    Configurar("AsientosXStock", "NO");
    const QString sinEspacio = "No queda espacio libre en el disco de la base de datos (o se llegó al límite de tamaño de "
                               "sus archivos): no se grabó nada de esta operación. Libere espacio y vuelva a intentarlo.";
    std::vector<Celdas> lineas;
    for (int i = 0; i < 300; ++i) lineas.push_back(Linea(i % 3 == 0 ? "COMBO" : "CAJA1", "1", {{A::CostoUnitario, "3"}}));
    for (const bool texto : {false, true}) {
        SCOPED_TRACE(texto ? "texto" : "directo");
        Cerrar();
        const QString numero = NumeroRemito(texto ? 2 : 1);
        const QString contador = Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toString();
        const long long siguiente =
            Valor("SELECT max(CAST(substr(IdComprobante, 5, 8) AS INTEGER)) + 1 FROM V_MV_STOCK WHERE TC = '  PE'").toLongLong();
        gDatos().Ejecutar(QStringLiteral("PRAGMA max_page_count = %1").arg(Valor("PRAGMA page_count").toInt()));
        CargarArticulos(lineas);
        Posteo p;
        p.suc = numero;
        p.texto = texto;
        const bool armado = PostearEn(kA, p);
        EXPECT_EQ(armado, texto);
        if (armado) {
            EXPECT_TRUE(CorrerLote(kA, {}, true).fallo);
        }
        EXPECT_EQ(UltimoMensaje(), texto ? sinEspacio
                                         : "No se pudo grabar el comprobante RM " + numero.left(4) + "-" + numero.mid(4, 8) +
                                               "-R. " + sinEspacio);
        EXPECT_EQ(Contar("V_MV_STOCK WHERE IdComprobante = '" + numero + "' OR IdComprobante_Origen = '" + numero + "'"), 0);
        EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toString(), contador);
        gDatos().Ejecutar(QStringLiteral("PRAGMA max_page_count = 1073741823"));
        CargarArticulos(lineas);
        Posteo q;
        q.suc = numero;
        q.texto = texto;
        ASSERT_TRUE(PostearEn(kA, q)) << TextosMostrados().join(" | ").toStdString();
        if (texto) {
            ASSERT_FALSE(CorrerLote(kA).fallo);
        }
        EXPECT_EQ(Valor("SELECT group_concat(DISTINCT IdComprobante) FROM V_MV_STOCK WHERE TC = '  PE' AND "
                        "IdComprobante_Origen = ?",
                        {numero})
                      .toString(),
                  QStringLiteral("0001%1X").arg(siguiente, 8, 10, QLatin1Char('0')));
    }
}

}  // namespace
