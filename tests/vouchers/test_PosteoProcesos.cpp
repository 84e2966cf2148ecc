// Stock postings of delivery notes by several runs of the program at once (tests/vouchers/proceso/
// relvanta-posteo, some in a process space of their own), each with two voucher windows posting in direct
// mode or as statement text appended to the window's batch, which runs later or fails; runs are killed at any
// moment, idle or in the middle of a posting or a batch; entries that take the automatic lot and reports of
// production orders are posted among them, and now and then a delivery note under the number of an earlier one.
// After every step, no voucher number is saved twice, no automatic lot is on two entries and no sequence repeats
// within a production order; at the end each voucher is whole or absent, one save per number. The PE numbers of
// the components' vouchers, against the numbering rule:
//   - no PE number is held by two vouchers, and a voucher holds one, with all its rows, or none;
//   - a number a text not yet run holds is never given to another posting, in this run or another;
//   - no number is spent by a failure beyond the one the failing posting took: every number below the highest
//     used that no voucher holds was taken by a posting that did not post;
//   - once every run has ended, nothing holds a number: the next posting takes the one after the highest used,
//     and the booklet's counter stands there.
// The steps are drawn from a fixed seed (RV_SEMILLA_PROCESOS=<n> replays another); what runs at the same
// moment, and where a kill lands within a posting, is up to the machine, and every outcome is checked.
#include "ArnesComprobante.h"
#include "CorridaPrograma.h"

#include "core/TitularReserva.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

namespace {

// Its run stores two entries both built before either ran: an automatic lot not held for the posting
// that read it lands on both.
constexpr std::uint32_t kSemillaProcesos = 3;
constexpr int kCorridas = 3;
constexpr int kPasos = 70;

QString Remito(int n) { return QStringLiteral("0001%1R").arg(n, 8, 10, QLatin1Char('0')); }

class PosteoProcesos : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        programa_ = ProgramaDeLaConstruccion(QStringLiteral("tests/vouchers/proceso/relvanta-posteo"));
        ASSERT_FALSE(programa_.isEmpty()) << "relvanta-posteo no está construido";
        ASSERT_TRUE(config_.isValid());
        // Entries take the automatic lot; production orders are posted report after report, without entries.
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"},
                                         {"INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, UNEGOCIO, LETRAS, Sistema, ES) VALUES "
                                          "('  OP', 1, '   1', 'X', 'STOCK', 'E')",
                                          "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                          "('AsignacionAutomaticaDeLoteING', 'SI')",
                                          "UPDATE TA_CONFIGURACION SET VALOR = 'NO' WHERE CLAVE = 'AsientosXStock'"}));
        gUnidadNegocio = QStringLiteral("   1");
        gCaja = QStringLiteral("1");
        gPeriodo = 2026;
    }
    std::unique_ptr<CorridaPrograma> Nueva(bool espacioPropio) {
        auto c = std::make_unique<CorridaPrograma>(programa_, QStringList{Base().Ruta()}, config_.path(), espacioPropio);
        EXPECT_TRUE(c->Iniciada());
        return c;
    }
    // The PE numbers a voucher's components went under.
    QString NumerosPE(int remito) const {
        return Valor("SELECT ifnull(group_concat(DISTINCT IdComprobante), '') FROM V_MV_STOCK WHERE TC = '  PE' AND "
                     "IdComprobante_Origen = ?",
                     {Remito(remito)})
            .toString();
    }
    // The voucher's own rows, and its components'.
    long long Propias(int remito) const {
        return Valor("SELECT count(*) FROM V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = ?", {Remito(remito)}).toLongLong();
    }
    long long DeInsumos(int remito) const {
        return Valor("SELECT count(*) FROM V_MV_STOCK WHERE TC = '  PE' AND IdComprobante_Origen = ?", {Remito(remito)})
            .toLongLong();
    }
    bool EsperarMuerte(const QString& titular) const { return ::EsperarMuerte(Base(), titular); }
    // The queries: a voucher number saved twice shows as a sequence repeated within it; an automatic lot on
    // two entries.
    QString SecuenciasRepetidas() const {
        return Valor("SELECT ifnull(group_concat(c), '') FROM (SELECT TC || IdComprobante || ':' || (COUNT(*) - "
                     "COUNT(DISTINCT Secuencia)) AS c FROM V_MV_STOCK WHERE TC <> '  PE' GROUP BY TC, IdComprobante "
                     "HAVING COUNT(*) > COUNT(DISTINCT Secuencia))")
            .toString();
    }
    QString LotesEnDosEntradas() const {
        return Valor("SELECT ifnull(group_concat(l), '') FROM (SELECT trim(NroLote) || ':' || COUNT(DISTINCT IdComprobante) "
                     "AS l FROM V_MV_STOCK WHERE TC = '  IR' GROUP BY NroLote HAVING COUNT(DISTINCT IdComprobante) > 1)")
            .toString();
    }

    QString programa_;
    QTemporaryDir config_;
};

// The case: a window builds a delivery note with components as statement text, not yet run; another
// run (in a process space of its own), or another window of the same run, posts one in direct mode; then the
// text's batch runs. Each voucher keeps its own PE number. A run killed with its text not run leaves its number
// to the next posting.
TEST_F(PosteoProcesos, UnTextoSinCorrerYUnPosteoDirectoNoCompartenElNumeroPE) {
    auto a = Nueva(false);
    auto b = Nueva(true);
    EXPECT_EQ(a->Pedir("TEXTO 1 1 1"), "0");
    EXPECT_EQ(b->Pedir("DIRECTO 1 2 1"), "0");
    EXPECT_EQ(a->Pedir("CORRER 1 0"), "0");
    EXPECT_EQ(NumerosPE(1), "000100000042X");
    EXPECT_EQ(NumerosPE(2), "000100000043X");
    // Two windows of one run.
    EXPECT_EQ(a->Pedir("TEXTO 1 3 1"), "0");
    EXPECT_EQ(a->Pedir("DIRECTO 2 4 1"), "0");
    EXPECT_EQ(a->Pedir("CORRER 1 0"), "0");
    EXPECT_EQ(NumerosPE(3), "000100000044X");
    EXPECT_EQ(NumerosPE(4), "000100000045X");
    // Killed with its text not run.
    auto c = Nueva(true);
    const QString titularC = c->Pedir("TITULAR");
    EXPECT_EQ(c->Pedir("TEXTO 1 5 1"), "0");
    c->Matar();
    ASSERT_TRUE(EsperarMuerte(titularC));
    EXPECT_EQ(b->Pedir("DIRECTO 1 6 1"), "0");
    EXPECT_EQ(NumerosPE(5), "");
    EXPECT_EQ(NumerosPE(6), "000100000046X");
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 47);
    EXPECT_EQ(a->Pedir("FIN"), "");
    EXPECT_EQ(b->Pedir("FIN"), "");
    EXPECT_EQ(Valor("SELECT count(*) || '/' || count(DISTINCT NUMERO) FROM V_MV_CTROL_CPTE WHERE TC = '  PE'").toString(),
              "5/5");
}

// What the test knows of one posting.
struct PosteoDeCorrida {
    enum Clase { Remito, Entrada, Orden } clase = Remito;
    int numero = 0;            // the voucher's number
    int combos = 0;            // a delivery note's COMBO lines
    int cajas = 0;             // its CAJA1 quantity: its own, so that its rows tell it from another save of its number
    bool compartido = false;   // another delivery note posting has its number: one of them may be refused
    bool hecho = false;        // it posted (its batch ran)
    bool incierto = false;     // a kill landed while it posted or its batch ran: whole or none
};

TEST_F(PosteoProcesos, VariasCorridasQuePosteanYMuerenNoCompartenNiGastanNumerosPE) {
    const char* s = std::getenv("RV_SEMILLA_PROCESOS");
    const std::uint32_t semilla = s && *s ? static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10)) : kSemillaProcesos;
    std::printf("semilla %u (RV_SEMILLA_PROCESOS=<n> repite otra)\n", semilla);
    SCOPED_TRACE("semilla " + std::to_string(semilla));
    std::mt19937 azar(semilla);
    auto hasta = [&](std::uint32_t n) { return azar() % n; };

    struct Corrida {
        std::unique_ptr<CorridaPrograma> programa;
        std::map<int, std::vector<int>> lotes;   // by window: the postings of its batch not run yet
    };
    std::vector<Corrida> corridas(kCorridas);
    int iniciadas = 0;
    auto iniciar = [&](Corrida& c) {
        c.programa = Nueva(iniciadas++ % 2 == 1);
        c.lotes.clear();
    };
    for (Corrida& c : corridas) iniciar(c);

    std::map<int, PosteoDeCorrida> posteos;   // by the test's own count
    std::map<int, std::vector<int>> deRemito;   // a delivery note number's postings
    int siguiente = 1, siguienteRemito = 1, siguienteEntrada = 1, muertes = 0, muertesEnMedio = 0, lotesFallidos = 0,
        directos = 0, textos = 0, conTextoAjeno = 0, repetidos = 0, rechazados = 0, entradas = 0, partes = 0;
    for (int paso = 0; paso < kPasos; ++paso) {
        // Some runs are given one command each; they work at the same moment.
        struct Orden {
            int corrida;
            QString texto;
            std::vector<int> ids;   // the postings it may post
            bool lote = false, directo = false, falla = false;
        };
        std::vector<Orden> ordenes;
        for (int i = 0; i < kCorridas; ++i) {
            if (hasta(3) == 0) continue;
            Corrida& c = corridas[size_t(i)];
            const int ventana = 1 + int(hasta(2));
            std::vector<int>& lote = c.lotes[ventana];
            Orden o{i, {}, {}};
            if (!lote.empty() && (lote.size() >= 3 || hasta(2) == 0)) {
                o.falla = hasta(5) == 0;
                o.texto = QStringLiteral("CORRER %1 %2").arg(ventana).arg(o.falla ? 1 : 0);
                o.ids = lote;
                o.lote = true;
            } else {
                const bool texto = !lote.empty() || hasta(2) == 0;
                const int id = siguiente++;
                PosteoDeCorrida& p = posteos[id];
                const std::uint32_t clase = hasta(10);
                const QString modo = texto ? QStringLiteral("TEXTO") : QStringLiteral("DIRECTO");
                if (clase < 6) {
                    // A delivery note; now and then under the number of an earlier one.
                    p.clase = PosteoDeCorrida::Remito;
                    const bool repite = siguienteRemito > 1 && hasta(6) == 0;
                    p.numero = repite ? 1 + int(hasta(std::uint32_t(siguienteRemito - 1))) : siguienteRemito++;
                    p.combos = int(hasta(3));
                    p.cajas = id;
                    if (repite) {
                        ++repetidos;
                        for (int otro : deRemito[p.numero]) posteos[otro].compartido = true;
                        p.compartido = true;
                    }
                    deRemito[p.numero].push_back(id);
                    o.texto = QStringLiteral("%1 %2 %3 %4 %5").arg(modo).arg(ventana).arg(p.numero).arg(p.combos).arg(p.cajas);
                    // The case: a posting with components while another run holds a text not yet run.
                    for (int j = 0; j < kCorridas; ++j)
                        for (const auto& [v, pendientes] : corridas[size_t(j)].lotes)
                            for (int r : pendientes)
                                if (j != i && p.combos > 0 && posteos[r].combos > 0) ++conTextoAjeno;
                } else if (clase < 8) {
                    p.clase = PosteoDeCorrida::Entrada;
                    p.numero = siguienteEntrada++;
                    o.texto = QStringLiteral("IR %1 %2 %3").arg(modo).arg(ventana).arg(p.numero);
                    ++entradas;
                } else {
                    // A report of one of three production orders.
                    p.clase = PosteoDeCorrida::Orden;
                    p.numero = 1 + int(hasta(3));
                    o.texto = QStringLiteral("OP %1 %2 %3").arg(modo).arg(ventana).arg(p.numero);
                    ++partes;
                }
                o.ids = {id};
                o.directo = !texto;
                (texto ? textos : directos)++;
            }
            ordenes.push_back(o);
        }
        // Now and then a run is killed: idle, or right after it was given its command.
        const int victima = hasta(8) == 0 ? int(hasta(kCorridas)) : -1;
        for (const Orden& o : ordenes) corridas[size_t(o.corrida)].programa->Enviar(o.texto);
        for (const Orden& o : ordenes) {
            Corrida& c = corridas[size_t(o.corrida)];
            const int campo = o.texto.startsWith("IR") || o.texto.startsWith("OP") ? 2 : 1;
            const int ventana = o.texto.section(' ', campo, campo).toInt();
            if (o.corrida == victima) {
                // Whatever it was doing may or may not have been done.
                ++muertesEnMedio;
                if (o.lote || o.directo)
                    for (int id : o.ids) posteos[id].incierto = true;
                continue;
            }
            // A save of a number another posting has may be refused; nothing else is.
            bool compartido = false;
            for (int id : o.ids) compartido = compartido || posteos[id].compartido;
            const QString respuesta = c.programa->Respuesta();
            const bool fallo = respuesta == "1";
            if (o.falla || !(o.lote || o.directo) || !compartido) {
                ASSERT_EQ(respuesta, o.falla ? "1" : "0") << o.texto.toStdString() << " en la corrida " << o.corrida;
            } else {
                ASSERT_TRUE(respuesta == "0" || respuesta == "1") << o.texto.toStdString() << ": " << respuesta.toStdString();
                if (fallo) ++rechazados;
            }
            if (o.lote) {
                c.lotes[ventana].clear();
                if (fallo) ++lotesFallidos;
                for (int id : o.ids) posteos[id].hecho = !fallo;
            } else if (o.directo) {
                posteos[o.ids.front()].hecho = !fallo;
            } else {
                c.lotes[ventana].push_back(o.ids.front());
            }
        }
        if (victima >= 0) {
            Corrida& c = corridas[size_t(victima)];
            c.programa->Matar();
            ++muertes;
            iniciar(c);
        }
        // After every step: no voucher number saved twice (a repeated sequence within a voucher, production orders
        // included), no automatic lot on two entries.
        ASSERT_EQ(SecuenciasRepetidas(), "") << "paso " << paso;
        ASSERT_EQ(LotesEnDosEntradas(), "") << "paso " << paso;
    }
    for (Corrida& c : corridas) {
        // The batches still open run.
        for (auto& [ventana, lote] : c.lotes) {
            if (lote.empty()) continue;
            bool compartido = false;
            for (int id : lote) compartido = compartido || posteos[id].compartido;
            const QString respuesta = c.programa->Pedir(QStringLiteral("CORRER %1 0").arg(ventana));
            if (!compartido) {
                ASSERT_EQ(respuesta, "0");
            }
            for (int id : lote) posteos[id].hecho = respuesta == "0";
        }
        EXPECT_EQ(c.programa->Pedir("FIN"), "");
    }
    std::printf("%d posteos (%d directos, %d textos; %d entradas, %d partes de orden, %d remitos con el número de otro), "
                "%d rechazados o en lotes fallidos, %d lotes fallidos, %d corridas muertas (%d en medio de una orden), %d "
                "iniciadas; %d veces un posteo con insumos mientras otra corrida tenía un texto con insumos sin correr\n",
                siguiente - 1, directos, textos, entradas, partes, repetidos, rechazados, lotesFallidos, muertes,
                muertesEnMedio, iniciadas, conTextoAjeno);
    EXPECT_GT(conTextoAjeno, 0);
    EXPECT_GT(muertesEnMedio, 0);
    EXPECT_GT(rechazados, 0);
    ASSERT_EQ(SecuenciasRepetidas(), "");
    ASSERT_EQ(LotesEnDosEntradas(), "");

    // Each delivery note number: the rows of one of its postings, whole, or none; one PE number when it discharges.
    std::set<long long> usados;
    int sinPostear = 0;
    for (const auto& [remito, ids] : deRemito) {
        SCOPED_TRACE("remito " + std::to_string(remito));
        const long long propias = Propias(remito), insumos = DeInsumos(remito);
        const QVariant cajas = Valor("SELECT -Cantidad FROM V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = ? AND "
                                     "trim(IdArticulo) = 'CAJA1'",
                                     {Remito(remito)});
        const int ganador = cajas.isNull() ? 0 : cajas.toInt();
        int posteados = 0;
        for (int id : ids) {
            const PosteoDeCorrida& p = posteos[id];
            SCOPED_TRACE("posteo " + std::to_string(id) + " con " + std::to_string(p.combos) + " combos");
            const bool suyo = ganador == p.cajas;
            if (!p.incierto) {
                EXPECT_EQ(suyo, p.hecho);
            }
            if (suyo) {
                ++posteados;
                EXPECT_EQ(propias, p.combos + 1);
                EXPECT_EQ(insumos, 2 * p.combos);
                const QString pe = NumerosPE(remito);
                EXPECT_EQ(pe.isEmpty(), p.combos == 0) << pe.toStdString();
                EXPECT_FALSE(pe.contains(',')) << pe.toStdString();
                if (!pe.isEmpty()) usados.insert(pe.mid(4, 8).toLongLong());
            } else if (p.combos > 0) {
                ++sinPostear;
            }
        }
        EXPECT_EQ(posteados, ganador == 0 ? 0 : 1) << "cajas " << ganador;
        if (ganador == 0) {
            EXPECT_EQ(propias + insumos, 0);
        }
    }
    // Each entry: stored or not as it said, with one lot of its own.
    for (const auto& [id, p] : posteos) {
        if (p.clase != PosteoDeCorrida::Entrada) continue;
        const QString numero = QStringLiteral("0001%1X").arg(p.numero, 8, 10, QLatin1Char('0'));
        const long long filas = Valor("SELECT count(*) FROM V_MV_STOCK WHERE TC = '  IR' AND IdComprobante = ?", {numero})
                                    .toLongLong();
        if (!p.incierto) {
            EXPECT_EQ(filas, p.hecho ? 1 : 0) << "entrada " << p.numero;
        }
    }
    // Each production order: two rows a report stored.
    std::map<int, std::pair<int, int>> reportes;   // order: (stored, uncertain)
    for (const auto& [id, p] : posteos)
        if (p.clase == PosteoDeCorrida::Orden) {
            if (p.incierto) ++reportes[p.numero].second;
            else if (p.hecho) ++reportes[p.numero].first;
        }
    for (const auto& [orden, r] : reportes) {
        const long long filas = Valor("SELECT count(*) FROM V_MV_STOCK WHERE TC = '  OP' AND IdComprobante = ?",
                                      {QStringLiteral("0001%1X").arg(orden, 8, 10, QLatin1Char('0'))})
                                    .toLongLong();
        EXPECT_EQ(filas % 2, 0) << "orden " << orden;
        EXPECT_GE(filas, 2 * r.first) << "orden " << orden;
        EXPECT_LE(filas, 2 * (r.first + r.second)) << "orden " << orden;
    }
    EXPECT_EQ(Valor("SELECT ifnull(group_concat(IdComprobante), '') FROM (SELECT IdComprobante FROM V_MV_STOCK WHERE "
                    "TC = '  PE' GROUP BY IdComprobante HAVING count(DISTINCT Tc_Origen || IdComprobante_Origen) > 1)")
                  .toString(),
              "");
    ASSERT_FALSE(usados.empty());
    // Gaps: only numbers taken by postings that did not post.
    const long long mayor = *usados.rbegin();
    long long huecos = 0;
    for (long long n = 42; n < mayor; ++n) huecos += usados.count(n) ? 0 : 1;
    EXPECT_LE(huecos, sinPostear) << "números PE sin usar por debajo del " << mayor;
    std::printf("números PE del 42 al %lld: %lld sin usar, %d posteos con insumos que no se hicieron\n", mayor, huecos,
                sinPostear);
    // Every run has ended: nothing holds a number or a lot. The next posting takes the PE number after the highest
    // used, and the next entry the lot after the highest stored, whatever killed runs had reserved.
    auto ultima = Nueva(false);
    const int remito = siguienteRemito++;
    EXPECT_EQ(ultima->Pedir(QStringLiteral("TEXTO 1 %1 1").arg(remito)), "0");
    EXPECT_EQ(ultima->Pedir("CORRER 1 0"), "0");
    EXPECT_EQ(NumerosPE(remito), QStringLiteral("0001%1X").arg(mayor + 1, 8, 10, QLatin1Char('0')));
    // (A production order's produced rows take the automatic lot too.)
    const long long lote = Valor("SELECT max(CAST(trim(NroLote) AS INTEGER)) FROM V_MV_STOCK").toLongLong();
    EXPECT_EQ(ultima->Pedir(QStringLiteral("IR DIRECTO 1 %1").arg(siguienteEntrada)), "0");
    EXPECT_EQ(Valor("SELECT trim(NroLote) FROM V_MV_STOCK WHERE TC = '  IR' AND IdComprobante = ?",
                    {QStringLiteral("0001%1X").arg(siguienteEntrada, 8, 10, QLatin1Char('0'))})
                  .toLongLong(),
              lote + 1);
    EXPECT_EQ(ultima->Pedir("FIN"), "");
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toLongLong(), mayor + 2);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = 'LOTE'"), 0);
    EXPECT_EQ(Valor("PRAGMA integrity_check").toString(), "ok");
}

}  // namespace
