// Stock postings of delivery notes by several runs of the program at once (tests/vouchers/proceso/
// relvanta-posteo, some in a process space of their own), each with two voucher windows posting in direct mode
// or as statement text appended to the window's batch, which runs later or fails; runs are killed at any moment,
// idle or in the middle of a posting or a batch; entries that take the automatic lot and reports of production
// orders are posted among them, now and then a delivery note under the number of an earlier one, bursts of
// notes whose texts wait in their batches, so that more than fifty PE numbers are held at once, and delivery notes
// received from three suppliers under a few numbers they share. Windows load stored notes and save them again while
// another workstation (the test) deletes or voids them in between, or deletes one and enters a note again under its
// number. After every step, no voucher (its whole key: a received note's supplier too) is saved twice, no automatic
// lot is on two entries and no sequence repeats within a production order; every answer is the one the rules allow:
// a posting or batch is refused only when one of its postings meets a reason to be (its number stored, for a received
// note by its own supplier, posted twice in the batch, a loaded note deleted, voided, entered again or saved by another
// window, or another load of the same window, since it was loaded, or a failure of the caller's own), always when one
// surely does, and its message names that posting's voucher and that reason. At the end each voucher is whole or
// absent, one save per number (per supplier), and each loaded note holds what its last save stored. The PE numbers of
// the components' vouchers, against the numbering rule:
//   - no PE number is held by two vouchers, and a voucher holds one, with all its rows, or none;
//   - a number a text not yet run holds is never given to another posting, in this run or another;
//   - no number is spent by a failure beyond the one the failing posting took: every number below the highest
//     used that no voucher holds was taken by a posting that did not post, or its voucher was saved again or
//     deleted;
//   - once every run has ended, nothing holds a number: the next posting takes the one after the highest used,
//     and the booklet's counter stands there.
// The steps are drawn from a fixed seed (RV_SEMILLA_PROCESOS=<n> replays another; RV_CORRIDAS_PROCESOS and
// RV_PASOS_PROCESOS run more programs at once, or longer); what runs at the same
// moment, and where a kill lands within a posting, is up to the machine, and every outcome is checked.
#include "ArnesComprobante.h"
#include "CorridaPrograma.h"

#include "core/TitularReserva.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace {

// Its run meets every reason of refusal at least twice, suppliers' notes among them, and holds more than fifty PE
// numbers at once.
constexpr std::uint32_t kSemillaProcesos = 11;
constexpr int kCorridas = 3;
constexpr int kPasos = 90;

// A count from the environment (a longer or wider run by hand), else `porOmision`.
int DelEntorno(const char* nombre, int porOmision) {
    const char* v = std::getenv(nombre);
    return v && *v ? std::max(1, std::atoi(v)) : porOmision;
}

QString Remito(int n) { return QStringLiteral("0001%1R").arg(n, 8, 10, QLatin1Char('0')); }
// A stored note windows load and save again.
QString Nota(int n) { return QStringLiteral("0007%1R").arg(n, 8, 10, QLatin1Char('0')); }

// A received note: a supplier's (1 to 3) delivery note under its own number n, "0001" n "X".
QString Proveedor(int p) { return QStringLiteral("PROV0%1").arg(p); }
QString Recepcion(int n) { return QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0')); }

// A refusal's words: the voucher and why.
QString Rechazo(const QString& numero, const QString& porque, const QString& tc = QStringLiteral("RM"),
                const QString& proveedor = QString()) {
    return QStringLiteral("No se pudo grabar el comprobante %1 %2-%3-%4%5: %6. No se grabó nada de esta operación.")
        .arg(tc, numero.left(4), numero.mid(4, 8), numero.mid(12),
             proveedor.isEmpty() ? QString() : QStringLiteral(" del proveedor ") + proveedor, porque);
}
const QString kYaGrabado = QStringLiteral("ese número ya está grabado: otra ventana o estación lo grabó antes");
const QString kDosVeces = QStringLiteral("este mismo lote de sentencias lo graba dos veces");
const QString kGraboDespues = QStringLiteral("otra ventana o estación lo grabó después de que se cargó en esta ventana. "
                                             "Cárguelo de nuevo para ver lo que quedó grabado");
const QString kBorro = QStringLiteral("otra ventana o estación lo borró después de que se cargó en esta ventana");
const QString kAnulo = QStringLiteral("otra ventana o estación lo anuló después de que se cargó en esta ventana");
const QString kGraboLaMisma = QStringLiteral("otra grabación de esta misma ventana quedó grabada después de la versión "
                                             "sobre la que se armó esta. Cárguelo de nuevo para ver lo que quedó grabado");
const QString kDeUnProveedor = QStringLiteral("(de ellos, a notas recibidas de un proveedor)");
const QString kOtraVezIngresado = QStringLiteral(
    "otra ventana o estación lo volvió a grabar como uno nuevo con su número después de que se cargó en esta ventana, así "
    "que el cargado ya no es el que está grabado. Cárguelo de nuevo para ver lo que quedó grabado");

class ModeloPosteos;

class PosteoProcesos : public ArnesComprobante {
public:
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
    // A stored note (header, lines and stock rows of CAJA1 5 and COMBO 1) with no save mark; another workstation
    // deletes it (its mark row too) or voids it (its stock back).
    void AltaNota(int n) const {
        const QString nota = Nota(n);
        EjecutarSqlite("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Cotizacion, Condicioniva) "
                       "VALUES ('  RM', '" + nota + "', 0, 'C1', 1, 1, '1')");
        EjecutarSqlite("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, IdArticulo, IdUnidad, "
                       "Equiv_UDBase, Ud_Pr, Importe_Ud, Cantidad, Importe, Total, Costo, Impuestos, iTC, PorcDto, Exento, "
                       "IdDeposito) VALUES ('  RM', '" + nota + "', 0, 1, printf('%25s', 'CAJA1'), 'UN', 1, 'UN', 3, 5, "
                       "3, 15, 3, 0, 0, 0, 0, '   1'), ('  RM', '" + nota + "', 0, 2, printf('%25s', 'COMBO'), 'UN', 1, "
                       "'UN', 40, 1, 40, 40, 40, 0, 0, 0, 0, '   1')");
        EjecutarSqlite("INSERT INTO V_MV_STOCK (TC, IdComprobante, Secuencia, IdArticulo, Cantidad) VALUES ('  RM', '" +
                       nota + "', 1, printf('%25s', 'CAJA1'), -5), ('  RM', '" + nota +
                       "', 2, printf('%25s', 'COMBO'), -1)");
    }
    void QuitarStockNota(int n) const {
        EjecutarSqlite("DELETE FROM V_MV_STOCK WHERE (TC = '  RM' AND IdComprobante = '" + Nota(n) +
                       "') OR (TC = '  PE' AND IdComprobante_Origen = '" + Nota(n) + "')");
    }
    void BorrarNota(int n) const {
        for (const char* tabla : {"V_MV_CPTE", "V_MV_CPTEINSUMOS"})
            EjecutarSqlite(QStringLiteral("DELETE FROM %1 WHERE TC = '  RM' AND IDCOMPROBANTE = '%2'").arg(tabla, Nota(n)));
        QuitarStockNota(n);
        EjecutarSqlite("DELETE FROM V_MV_CTROL_CPTE WHERE TC = '  RM' AND SUCURSAL = '0007' AND NUMERO = '" +
                       Nota(n).mid(4, 8) + "'");
    }
    void AnularNota(int n) const {
        EjecutarSqlite("UPDATE V_MV_CPTE SET ANULADA = 1 WHERE TC = '  RM' AND IDCOMPROBANTE = '" + Nota(n) + "'");
        QuitarStockNota(n);
    }
    // Another workstation enters a note again under the number of note n, deleted: another customer's, of `cajas`
    // CAJA1 and one COMBO, its stock posted directly by this process's own voucher class.
    void IngresarNota(int n, int cajas) {
        EjecutarSqlite("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Cotizacion, Condicioniva) "
                       "VALUES ('  RM', '" + Nota(n) + "', 0, 'C2', 1, 1, '1')");
        CargarArticulos({Linea("CAJA1", QString::number(cajas), {{GrillaArticulos::CostoUnitario, "3"}}),
                         Linea("COMBO", "1", {{GrillaArticulos::CostoUnitario, "40"}})});
        QString tc = QStringLiteral("RM"), fecha = QStringLiteral("2026-12-14"), deposito = QStringLiteral("1"), destino,
                motivo, tcOrigen, cpteOrigen, cuenta = QStringLiteral("PorDefault"), sql, tecnico = QStringLiteral("Null"),
                loteFijo, aduana, loteOrigen, vendedor;
        bool error = false;
        Cptes().ActualizaStock(Articulos(), tc, Nota(n), QString(), fecha, deposito, destino, motivo, tcOrigen, cpteOrigen,
                               false, cuenta, false, sql, error, tecnico, loteFijo, aduana, loteOrigen, 0, false, vendedor, 0);
        ASSERT_FALSE(error) << TextosMostrados().join(" | ").toStdString();
    }
    // The CAJA1 supplier p's received note n brings in, and its rows: "<cajas> x<rows>", "" without rows.
    QString DeRecepcion(int p, int n) const {
        return Valor("SELECT ifnull(sum(Cantidad) || ' x' || count(*), '') FROM V_MV_STOCK WHERE TC = ' RMC' AND "
                     "IdComprobante = ? AND CuentaCpte = ?",
                     {Recepcion(n), Proveedor(p)})
            .toString();
    }
    // The CAJA1 a note's stock rows take out; 0 without rows.
    long long CajasDeNota(int n) const {
        return Valor("SELECT ifnull(-sum(Cantidad), 0) FROM V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = ? AND "
                     "trim(IdArticulo) = 'CAJA1'",
                     {Nota(n)})
            .toLongLong();
    }
    long long MayorPE() const {
        return Valor("SELECT ifnull(max(CAST(substr(IdComprobante, 5, 8) AS INTEGER)), 0) FROM V_MV_STOCK WHERE TC = '  PE'")
            .toLongLong();
    }
    // What must always hold: a voucher saved twice shows as a sequence repeated within it (a voucher: its type, number
    // and a received note's supplier); an automatic lot on two entries.
    QString SecuenciasRepetidas() const {
        return Valor("SELECT ifnull(group_concat(c), '') FROM (SELECT TC || IdComprobante || ifnull(CuentaCpte, '') || ':' "
                     "|| (COUNT(*) - COUNT(DISTINCT Secuencia)) AS c FROM V_MV_STOCK WHERE TC <> '  PE' GROUP BY TC, "
                     "IdComprobante, CuentaCpte HAVING COUNT(*) > COUNT(DISTINCT Secuencia))")
            .toString();
    }
    QString LotesEnDosEntradas() const {
        return Valor("SELECT ifnull(group_concat(l), '') FROM (SELECT trim(NroLote) || ':' || COUNT(DISTINCT IdComprobante) "
                     "AS l FROM V_MV_STOCK WHERE TC = '  IR' GROUP BY NroLote HAVING COUNT(DISTINCT IdComprobante) > 1)")
            .toString();
    }

    // The end of the property run: each delivery note number, each loaded note, entry and production order as the
    // postings left them, and the PE numbers.
    void ComprobarRemitos(const ModeloPosteos& m, const std::map<int, std::vector<int>>& deRemito);
    void ComprobarRecepciones(const ModeloPosteos& m, const std::map<std::pair<int, int>, std::vector<int>>& deRecepcion);
    void ComprobarNotas(const ModeloPosteos& m);
    void ComprobarEntradasYOrdenes(const ModeloPosteos& m);
    void ComprobarNumerosPE(const ModeloPosteos& m, int remito, int entrada, int cambiosAjenos);

protected:
    QString programa_;
    QTemporaryDir config_;
    long long mayorPE_ = 0;   // the highest PE number a voucher ever held
    int sinPostear_ = 0;      // postings with components that did not post
};

// The case that failed: a window builds a delivery note with components as statement text, not yet run; another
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

// Three runs hold 15, 20 and 15 notes with components as texts not yet run: fifty PE numbers held. Each run posts
// one more as text and a fourth run one directly: every one takes a number of its own past those held, the batches
// run, and the numbers run from 42 on without a gap.
TEST_F(PosteoProcesos, CincuentaNumerosRetenidosPorTextosNoDetienenNingunPosteo) {
    std::vector<std::unique_ptr<CorridaPrograma>> corridas;
    for (int i = 0; i < 4; ++i) corridas.push_back(Nueva(i % 2 == 1));
    int remito = 1;
    for (int i = 0; i < 3; ++i) {
        const int cuantos = i == 1 ? 20 : 15;
        EXPECT_EQ(corridas[size_t(i)]->Pedir(QStringLiteral("TEXTOS 1 %1 %2").arg(remito).arg(cuantos)), "0");
        remito += cuantos;
    }
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), 50);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(corridas[size_t(i)]->Pedir(QStringLiteral("TEXTO 1 %1 1").arg(remito++)), "0");
    EXPECT_EQ(corridas[3]->Pedir(QStringLiteral("DIRECTO 1 %1 1").arg(remito++)), "0");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(corridas[size_t(i)]->Pedir("CORRER 1 0"), "0");
    EXPECT_EQ(Valor("SELECT count(DISTINCT IdComprobante) || ' ' || min(IdComprobante) || ' ' || max(IdComprobante) FROM "
                    "V_MV_STOCK WHERE TC = '  PE' AND IdComprobante_Origen LIKE '0001%'")
                  .toString(),
              "54 000100000042X 000100000095X");
    EXPECT_EQ(Valor("SELECT count(*) FROM (SELECT IdComprobante FROM V_MV_STOCK WHERE TC = '  PE' GROUP BY IdComprobante "
                    "HAVING count(DISTINCT IdComprobante_Origen) > 1)")
                  .toInt(),
              0);
    for (auto& c : corridas) EXPECT_EQ(c->Pedir("FIN"), "");
}

// Two runs receive two suppliers' delivery notes of one number, one as text run later, the other directly: both are
// stored, each its supplier's. A second posting of either supplier's note, by the other run, is refused naming it.
TEST_F(PosteoProcesos, DosCorridasRecibenElMismoNumeroDeDosProveedores) {
    auto a = Nueva(false), b = Nueva(true);
    EXPECT_EQ(a->Pedir("RECIBIR TEXTO 1 PROV01 123 3"), "0");
    EXPECT_EQ(b->Pedir("RECIBIR DIRECTO 1 PROV02 123 4"), "0");
    EXPECT_EQ(a->Pedir("CORRER 1 0"), "0");
    EXPECT_EQ(b->Pedir("RECIBIR TEXTO 1 PROV01 123 5"), "0");
    EXPECT_EQ(b->Pedir("CORRER 1 0"), "1 " + Rechazo(Recepcion(123), kYaGrabado, "RMC", "PROV01"));
    EXPECT_EQ(a->Pedir("RECIBIR DIRECTO 1 PROV02 123 6"), "1 " + Rechazo(Recepcion(123), kYaGrabado, "RMC", "PROV02"));
    EXPECT_EQ(DeRecepcion(1, 123) + "|" + DeRecepcion(2, 123), "3.0 x1|4.0 x1");
    EXPECT_EQ(a->Pedir("FIN"), "");
    EXPECT_EQ(b->Pedir("FIN"), "");
}

// A run's window loads a stored delivery note; this process (another workstation) deletes it and enters a note again
// under its number; the window's save, as text or directly, is refused naming the note, and the note keeps what was
// entered. Loaded again, it saves.
TEST_F(PosteoProcesos, UnaNotaVueltaAIngresarEnOtraTerminalNoTomaLaGrabacionVieja) {
    for (const bool texto : {false, true}) {
        SCOPED_TRACE(texto ? "texto" : "directo");
        const int n = texto ? 2 : 1;
        AltaNota(n);
        auto corrida = Nueva(false);
        ASSERT_EQ(corrida->Pedir(QStringLiteral("CARGAR 1 %1").arg(n)), "0");
        BorrarNota(n);
        ASSERT_NO_FATAL_FAILURE(IngresarNota(n, 11));
        const QString rechazo = "1 " + Rechazo(Nota(n), kOtraVezIngresado);
        if (texto) {
            EXPECT_EQ(corrida->Pedir(QStringLiteral("GUARDAR TEXTO 1 %1 12").arg(n)), "0");
            EXPECT_EQ(corrida->Pedir("CORRER 1 0"), rechazo);
        } else {
            EXPECT_EQ(corrida->Pedir(QStringLiteral("GUARDAR DIRECTO 1 %1 12").arg(n)), rechazo);
        }
        EXPECT_EQ(CajasDeNota(n), 11);
        ASSERT_EQ(corrida->Pedir(QStringLiteral("CARGAR 1 %1").arg(n)), "0");
        EXPECT_EQ(corrida->Pedir(QStringLiteral("GUARDAR DIRECTO 1 %1 12").arg(n)), "0");
        EXPECT_EQ(CajasDeNota(n), 12);
        EXPECT_EQ(corrida->Pedir("FIN"), "");
    }
}

// What the test knows of one posting.
struct PosteoDeCorrida {
    enum Clase { Remito, Entrada, Orden, Guardado, Recibido } clase = Remito;
    int numero = 0;            // the voucher's number (a loaded note's for Guardado)
    int proveedor = 0;         // Recibido: the supplier whose note it is
    int combos = 0;            // a delivery note's COMBO lines
    int cajas = 0;             // its CAJA1 quantity: its own, so that its rows tell it from another save of its number
    int carga = -1;            // Guardado: the load it saves over
    bool hecho = false;        // it posted (its batch ran)
    bool incierto = false;     // a kill landed while it posted or its batch ran: whole or none
};

// A window's load of a stored note: the note, and how many saves of it had been stored then.
struct CargaDeNota {
    int nota = 0;
    size_t vista = 0;
    int ventana = 0;   // the window that loaded it (a run started again has new windows)
};

// A stored note windows load, as another workstation left it, and the loads whose saves were stored, in order
// (kIngresada: another workstation deleted it and entered a note again under its number).
struct NotaCargable {
    enum Estado { Vigente, Borrada, Anulada } estado = Vigente;
    std::vector<int> guardados;
    int cajas = 5;   // what its stock rows take out
    static constexpr int kIngresada = -1;
};

// What the rules allow for the answer to a posting or a batch: refused surely, or maybe, with one of these
// messages (the database's own words when the caller's statement failed it).
struct RespuestaPermitida {
    bool seguro = false;
    QStringList mensajes;
    bool delQueLlama = false;
};

// The runs' postings as the test knows them, and the rules their answers follow.
class ModeloPosteos {
public:
    explicit ModeloPosteos(const PosteoProcesos* prueba) : prueba_(*prueba) {}

    std::map<int, PosteoDeCorrida> posteos;   // by the test's own count
    std::vector<CargaDeNota> cargas;
    std::map<int, NotaCargable> notas;
    std::map<QString, int> rechazos;          // refusals seen, by reason

    // What the postings `ids` (a batch in order, or one direct posting) may meet when they run now, while other
    // runs post the delivery notes `remitos`, save the loaded notes `guardadas` and receive the suppliers' notes
    // `recibidas` (supplier, number); `falla`: the caller's statement after them fails.
    RespuestaPermitida Esperar(const std::vector<int>& ids, bool falla, const std::set<int>& remitos,
                               const std::set<int>& guardadas, const std::set<std::pair<int, int>>& recibidas) const {
        RespuestaPermitida e;
        // A loaded note's header is checked before the batch's other statements, the last save's first: a note
        // deleted or voided by another workstation refuses the batch before anything else can.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            const PosteoDeCorrida& p = posteos.at(*it);
            if (p.clase != PosteoDeCorrida::Guardado) continue;
            const NotaCargable& n = notas.at(cargas[size_t(p.carga)].nota);
            if (n.estado == NotaCargable::Vigente) continue;
            e.mensajes << Rechazo(Nota(p.numero), n.estado == NotaCargable::Borrada ? kBorro : kAnulo);
            e.seguro = true;
            return e;
        }
        std::set<int> antes;                      // delivery notes posted earlier in the batch
        std::set<std::pair<int, int>> recibidasAntes;   // and suppliers' notes received
        for (int id : ids) {
            const PosteoDeCorrida& p = posteos.at(id);
            QString porque;
            bool seguro = true;
            if (p.clase == PosteoDeCorrida::Recibido) {
                // Another supplier's note of the number is no reason: only this supplier's.
                const std::pair<int, int> clave{p.proveedor, p.numero};
                if (recibidasAntes.count(clave)) porque = kDosVeces;
                else if (!prueba_.DeRecepcion(p.proveedor, p.numero).isEmpty()) porque = kYaGrabado;
                else if (recibidas.count(clave)) porque = kYaGrabado, seguro = false;
                recibidasAntes.insert(clave);
            } else if (p.clase == PosteoDeCorrida::Remito) {
                if (antes.count(p.numero)) porque = kDosVeces;
                else if (prueba_.Propias(p.numero) > 0) porque = kYaGrabado;
                else if (remitos.count(p.numero)) porque = kYaGrabado, seguro = false;
                antes.insert(p.numero);
            } else if (p.clase == PosteoDeCorrida::Guardado) {
                const CargaDeNota& k = cargas[size_t(p.carga)];
                const NotaCargable& n = notas.at(k.nota);
                const bool otra = std::any_of(n.guardados.begin() + std::ptrdiff_t(k.vista), n.guardados.end(),
                                              [&](int g) { return g != p.carga; });
                // Told by who wrote the mark stored now: another workstation that entered the note again, another
                // load of this same window, or another window (another run's save of this step, when it comes first).
                if (otra && n.guardados.back() == NotaCargable::kIngresada) porque = kOtraVezIngresado;
                else if (otra) porque = cargas[size_t(n.guardados.back())].ventana == k.ventana ? kGraboLaMisma : kGraboDespues;
                else if (guardadas.count(k.nota)) porque = kGraboDespues, seguro = false;
                if (otra && guardadas.count(k.nota) && porque != kGraboDespues)
                    e.mensajes << Rechazo(Nota(p.numero), kGraboDespues);
            }
            if (porque.isEmpty()) continue;
            if (p.clase == PosteoDeCorrida::Recibido)
                e.mensajes << Rechazo(Recepcion(p.numero), porque, QStringLiteral("RMC"), Proveedor(p.proveedor));
            else
                e.mensajes << Rechazo(p.clase == PosteoDeCorrida::Guardado ? Nota(p.numero) : Remito(p.numero), porque);
            if (seguro) {
                e.seguro = true;
                return e;
            }
        }
        e.seguro = e.delQueLlama = falla;
        return e;
    }
    // The answer ("0", or "1 <message>") is one `e` allows.
    void Verificar(const QString& respuesta, const RespuestaPermitida& e, const QString& orden, const std::vector<int>& ids) {
        QStringList cuales;   // the postings in order: R<delivery note>, G<loaded note>, E<entry>, O<order>, C<received>
        for (int id : ids) cuales << QStringLiteral("%1%2").arg(QChar("REOGC"[posteos.at(id).clase])).arg(posteos.at(id).numero);
        SCOPED_TRACE(orden.toStdString() + " [" + cuales.join(' ').toStdString() + "] -> " + respuesta.toStdString());
        const bool fallo = respuesta.startsWith(QLatin1String("1 "));
        ASSERT_TRUE(fallo || respuesta == "0");
        if (!fallo) {
            EXPECT_FALSE(e.seguro) << "tenía que rechazarse: " << e.mensajes.join(" / ").toStdString();
            return;
        }
        const QString motivo = respuesta.mid(2);
        const bool permitido = e.mensajes.contains(motivo) || (e.delQueLlama && motivo.contains("TABLA_QUE_NO_EXISTE"));
        EXPECT_TRUE(permitido) << "permitidos: " << e.mensajes.join(" / ").toStdString();
        for (const QString& r : {kYaGrabado, kDosVeces, kGraboDespues, kGraboLaMisma, kBorro, kAnulo, kOtraVezIngresado})
            if (motivo.contains(r)) ++rechazos[r];
        if (motivo.contains(QStringLiteral(" del proveedor "))) ++rechazos[kDeUnProveedor];
    }
    // The postings ran, whole (`hecho`) or not at all.
    void Corrieron(const std::vector<int>& ids, bool hecho) {
        for (int id : ids) {
            PosteoDeCorrida& p = posteos[id];
            p.hecho = hecho;
            if (!hecho || p.clase != PosteoDeCorrida::Guardado) continue;
            NotaCargable& n = notas[cargas[size_t(p.carga)].nota];
            n.guardados.push_back(p.carga);
            n.cajas = p.cajas;
        }
    }
    // A killed run's postings that were running: a batch is whole or absent, and a loaded note's save in it tells.
    void Resolver(const std::vector<int>& ids) {
        for (int id : ids) posteos[id].incierto = true;
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
            const PosteoDeCorrida& p = posteos[*it];
            if (p.clase != PosteoDeCorrida::Guardado) continue;
            Corrieron(ids, prueba_.CajasDeNota(p.numero) == p.cajas);
            return;
        }
    }

private:
    const PosteoProcesos& prueba_;
};

// A run, its windows' batches not run yet and the loads of its windows (note -> load).
struct CorridaConVentanas {
    std::unique_ptr<CorridaPrograma> programa;
    int inicio = 0;   // which start of the program it is
    std::map<int, std::vector<int>> lotes;
    std::map<int, std::map<int, int>> cargas;
    // By window: a note it loaded that it saves next directly, in a transaction its caller then undoes
    // (`deshacer`), and right after that once more.
    struct Plan {
        int nota = 0;
        bool deshacer = false;
    };
    std::map<int, Plan> planes;
};

// One command to one run in a step.
struct OrdenDeCorrida {
    int corrida = 0, ventana = 1;
    QString texto;
    std::vector<int> ids;   // the postings it runs or builds
    bool lote = false, directo = false, falla = false;
    int carga = -1;         // CARGAR: the note loaded
    RespuestaPermitida esperado;
};

// The commands of the steps, drawn from the seed, and what was drawn.
class GeneradorPosteos {
public:
    GeneradorPosteos(std::uint32_t semilla, ModeloPosteos& m) : azar_(semilla), recibos_(semilla + 1), m_(m) {}
    std::uint32_t Hasta(std::uint32_t n) { return azar_() % n; }
    // Drawn apart, so that the other commands are drawn from the seed as they were before suppliers' notes came in.
    std::uint32_t HastaAparte(std::uint32_t n) { return recibos_() % n; }

    // Run `i`'s command this step, or nothing. Half the times nothing else is drawn, a third window of the run receives
    // a supplier's note, or runs its batch of them.
    std::optional<OrdenDeCorrida> Siguiente(int i, CorridaConVentanas& c) {
        if (Hasta(3) == 0) {
            if (HastaAparte(2) == 0) return std::nullopt;
            return Recepciones(i, c);
        }
        OrdenDeCorrida o;
        o.corrida = i;
        o.ventana = 1 + int(Hasta(2));
        const std::vector<int>& lote = c.lotes[o.ventana];
        const std::map<int, int>& cargadas = c.cargas[o.ventana];
        if (const auto plan = c.planes.find(o.ventana); plan != c.planes.end()) {
            const CorridaConVentanas::Plan pl = plan->second;
            c.planes.erase(plan);
            if (lote.empty() && cargadas.count(pl.nota)) {
                if (pl.deshacer) c.planes[o.ventana] = {pl.nota, false};
                else ++otraVezGuardados;
                Guardar(o, *cargadas.find(pl.nota), false, pl.deshacer);
                return o;
            }
        }
        // A batch holding a burst waits longer before it runs.
        if (!lote.empty() && Hasta(lote.size() >= 10 ? 8 : 2) == 0) {
            o.falla = Hasta(5) == 0;
            o.texto = QStringLiteral("CORRER %1 %2").arg(o.ventana).arg(o.falla ? 1 : 0);
            o.ids = lote;
            o.lote = true;
            return o;
        }
        const bool texto = !lote.empty() || Hasta(2) == 0;
        const QString modo = texto ? QStringLiteral("TEXTO") : QStringLiteral("DIRECTO");
        std::uint32_t clase = Hasta(16);
        if (clase >= 12 && cargadas.empty()) clase = 10;
        if (clase < 5) {
            NuevoRemito(o, modo);
        } else if (clase == 5) {
            Rafaga(o);
            ++textos;
            return o;
        } else if (clase < 10) {
            const bool entrada = clase < 8;
            PosteoDeCorrida& p = Nuevo(o, entrada ? PosteoDeCorrida::Entrada : PosteoDeCorrida::Orden);
            p.numero = entrada ? siguienteEntrada++ : 1 + int(Hasta(3));   // one of three production orders
            o.texto = QStringLiteral("%1 %2 %3 %4")
                          .arg(entrada ? QStringLiteral("IR") : QStringLiteral("OP"), modo)
                          .arg(o.ventana)
                          .arg(p.numero);
            (entrada ? entradas : partes)++;
        } else if (clase < 12) {
            std::vector<int> vigentes;
            for (const auto& [n, nota] : m_.notas)
                if (nota.estado == NotaCargable::Vigente) vigentes.push_back(n);
            o.carga = vigentes[Hasta(std::uint32_t(vigentes.size()))];
            // Half the time the note loaded last, so that several windows hold one note.
            if (!m_.cargas.empty() && m_.notas[m_.cargas.back().nota].estado == NotaCargable::Vigente && Hasta(2) == 0)
                o.carga = m_.cargas.back().nota;
            o.texto = QStringLiteral("CARGAR %1 %2").arg(o.ventana).arg(o.carga);
            if (Hasta(3) == 0) c.planes[o.ventana] = {o.carga, true};
            return o;
        } else {
            // Mostly a note still there: a deleted or voided one is refused the same way every time.
            std::vector<std::pair<const int, int>> vigentes;
            for (const auto& carga : cargadas)
                if (m_.notas[carga.first].estado == NotaCargable::Vigente) vigentes.push_back(carga);
            if (vigentes.empty() || Hasta(4) == 0)
                Guardar(o, *std::next(cargadas.begin(), std::ptrdiff_t(Hasta(std::uint32_t(cargadas.size())))), texto, false);
            else
                Guardar(o, vigentes[Hasta(std::uint32_t(vigentes.size()))], texto, false);
            return o;
        }
        o.directo = !texto;
        (o.directo ? directos : textos)++;
        return o;
    }

    std::map<int, std::vector<int>> deRemito;   // a delivery note number's postings
    std::map<std::pair<int, int>, std::vector<int>> deRecepcion;   // a supplier's received note's postings
    int siguiente = 1, siguienteRemito = 1, siguienteEntrada = 1;
    int directos = 0, textos = 0, repetidos = 0, entradas = 0, partes = 0, guardados = 0, rafagas = 0, recibidas = 0;
    int otraVezGuardados = 0;   // saves of a note right after the same window's save its caller undid

private:
    PosteoDeCorrida& Nuevo(OrdenDeCorrida& o, PosteoDeCorrida::Clase clase) {
        const int id = siguiente++;
        o.ids.push_back(id);
        PosteoDeCorrida& p = m_.posteos[id];
        p.clase = clase;
        return p;
    }
    // The window saves the note it loaded (note, load) again, as text or directly, its caller's transaction failing
    // after it when `falla`.
    void Guardar(OrdenDeCorrida& o, const std::pair<const int, int>& carga, bool texto, bool falla) {
        PosteoDeCorrida& p = Nuevo(o, PosteoDeCorrida::Guardado);
        p.numero = carga.first;
        p.combos = 1;
        p.cajas = 200000 + o.ids.front();
        p.carga = carga.second;
        o.falla = falla;
        o.directo = !texto;
        o.texto = QStringLiteral("GUARDAR %1 %2 %3 %4 %5")
                      .arg(texto ? QStringLiteral("TEXTO") : QStringLiteral("DIRECTO"))
                      .arg(o.ventana)
                      .arg(p.numero)
                      .arg(p.cajas)
                      .arg(falla ? 1 : 0);
        (o.directo ? directos : textos)++;
        ++guardados;
    }
    // A delivery note; now and then under the number of an earlier one.
    void NuevoRemito(OrdenDeCorrida& o, const QString& modo) {
        const bool repite = siguienteRemito > 1 && Hasta(4) == 0;
        const int numero = repite ? 1 + int(Hasta(std::uint32_t(siguienteRemito - 1))) : siguienteRemito++;
        PosteoDeCorrida& p = Nuevo(o, PosteoDeCorrida::Remito);
        p.numero = numero;
        p.combos = int(Hasta(3));
        p.cajas = 100000 + o.ids.front();
        if (repite) ++repetidos;
        deRemito[numero].push_back(o.ids.front());
        o.texto = QStringLiteral("%1 %2 %3 %4 %5").arg(modo).arg(o.ventana).arg(numero).arg(p.combos).arg(p.cajas);
    }
    // The command of the run's window of suppliers' notes: its batch run, or a note received, as text while it has a
    // batch waiting.
    OrdenDeCorrida Recepciones(int i, CorridaConVentanas& c) {
        OrdenDeCorrida o;
        o.corrida = i;
        o.ventana = kVentanaRecepciones;
        const std::vector<int>& lote = c.lotes[o.ventana];
        if (!lote.empty() && HastaAparte(3) == 0) {
            o.falla = HastaAparte(5) == 0;
            o.texto = QStringLiteral("CORRER %1 %2").arg(o.ventana).arg(o.falla ? 1 : 0);
            o.ids = lote;
            o.lote = true;
            return o;
        }
        const bool texto = !lote.empty() || HastaAparte(2) == 0;
        NuevaRecepcion(o, texto ? QStringLiteral("TEXTO") : QStringLiteral("DIRECTO"));
        o.directo = !texto;
        (o.directo ? directos : textos)++;
        return o;
    }
    static constexpr int kVentanaRecepciones = 3;
    // A supplier's delivery note received: one of three suppliers, under one of four numbers they all use.
    void NuevaRecepcion(OrdenDeCorrida& o, const QString& modo) {
        PosteoDeCorrida& p = Nuevo(o, PosteoDeCorrida::Recibido);
        p.proveedor = 1 + int(HastaAparte(3));
        p.numero = 1 + int(HastaAparte(4));
        p.cajas = 300000 + o.ids.front();
        deRecepcion[{p.proveedor, p.numero}].push_back(o.ids.front());
        ++recibidas;
        o.texto = QStringLiteral("RECIBIR %1 %2 %3 %4 %5").arg(modo).arg(o.ventana).arg(Proveedor(p.proveedor)).arg(p.numero).arg(p.cajas);
    }
    // 15 to 30 notes of one COMBO each, appended as texts, each with as many CAJA1 as its number.
    void Rafaga(OrdenDeCorrida& o) {
        const int cuantos = 15 + int(Hasta(16));
        o.texto = QStringLiteral("TEXTOS %1 %2 %3").arg(o.ventana).arg(siguienteRemito).arg(cuantos);
        for (int k = 0; k < cuantos; ++k) {
            PosteoDeCorrida& p = Nuevo(o, PosteoDeCorrida::Remito);
            p.numero = siguienteRemito++;
            p.combos = 1;
            p.cajas = p.numero;
            deRemito[p.numero].push_back(o.ids.back());
        }
        ++rafagas;
    }

    std::mt19937 azar_, recibos_;
    ModeloPosteos& m_;
};

TEST_F(PosteoProcesos, VariasCorridasQuePosteanYMuerenNoCompartenNiGastanNumerosPE) {
    const char* s = std::getenv("RV_SEMILLA_PROCESOS");
    const std::uint32_t semilla = s && *s ? static_cast<std::uint32_t>(std::strtoul(s, nullptr, 10)) : kSemillaProcesos;
    std::printf("semilla %u (RV_SEMILLA_PROCESOS=<n> repite otra)\n", semilla);
    SCOPED_TRACE("semilla " + std::to_string(semilla));
    ModeloPosteos m(this);
    GeneradorPosteos g(semilla, m);
    const bool traza = std::getenv("RV_TRAZA_PROCESOS") != nullptr;   // each command and its answer
    // RV_CORRIDAS_PROCESOS=<n> and RV_PASOS_PROCESOS=<n> run more programs at once, or longer.
    const int nCorridas = DelEntorno("RV_CORRIDAS_PROCESOS", kCorridas), nPasos = DelEntorno("RV_PASOS_PROCESOS", kPasos);
    std::vector<CorridaConVentanas> corridas(static_cast<size_t>(nCorridas));
    int iniciadas = 0;
    auto iniciar = [&](CorridaConVentanas& c) {
        c.inicio = iniciadas;
        c.programa = Nueva(iniciadas++ % 2 == 1);
        c.lotes.clear();
        c.cargas.clear();
        c.planes.clear();
    };
    for (CorridaConVentanas& c : corridas) iniciar(c);
    int siguienteNota = 1, muertes = 0, muertesEnMedio = 0, retenidos = 0, cambiosAjenos = 0, ingresadas = 0;
    int borradasOAnuladas = 0;
    auto altaNota = [&] {
        AltaNota(siguienteNota);
        m.notas[siguienteNota++];
    };
    for (int i = 0; i < 3; ++i) altaNota();

    for (int paso = 0; paso < nPasos; ++paso) {
        SCOPED_TRACE("paso " + std::to_string(paso));
        std::vector<OrdenDeCorrida> ordenes;
        for (int i = 0; i < nCorridas; ++i)
            if (std::optional<OrdenDeCorrida> o = g.Siguiente(i, corridas[size_t(i)])) ordenes.push_back(*o);
        // A load at the moment another run saves the note may read it before or after: none is drawn.
        std::erase_if(ordenes, [&](const OrdenDeCorrida& o) {
            return o.carga > 0 && std::any_of(ordenes.begin(), ordenes.end(), [&](const OrdenDeCorrida& otra) {
                       return (otra.lote || otra.directo) && std::any_of(otra.ids.begin(), otra.ids.end(), [&](int id) {
                                  const PosteoDeCorrida& p = m.posteos[id];
                                  return p.clase == PosteoDeCorrida::Guardado && p.numero == o.carga;
                              });
                   });
        });
        // What each command that runs postings may meet, other runs' postings of this step included.
        for (OrdenDeCorrida& o : ordenes) {
            if (!o.lote && !o.directo) continue;
            std::set<int> remitos, guardadas;
            std::set<std::pair<int, int>> recibidas;
            for (const OrdenDeCorrida& otra : ordenes)
                if (otra.corrida != o.corrida && (otra.lote || otra.directo))
                    for (int id : otra.ids) {
                        const PosteoDeCorrida& p = m.posteos[id];
                        if (p.clase == PosteoDeCorrida::Remito) remitos.insert(p.numero);
                        if (p.clase == PosteoDeCorrida::Guardado) guardadas.insert(p.numero);
                        if (p.clase == PosteoDeCorrida::Recibido) recibidas.insert({p.proveedor, p.numero});
                    }
            o.esperado = m.Esperar(o.ids, o.falla, remitos, guardadas, recibidas);
        }
        // Now and then a run is killed: idle, or right after it was given its command.
        const int victima = g.Hasta(8) == 0 ? int(g.Hasta(std::uint32_t(nCorridas))) : -1;
        for (const OrdenDeCorrida& o : ordenes) corridas[size_t(o.corrida)].programa->Enviar(o.texto);
        for (const OrdenDeCorrida& o : ordenes) {
            CorridaConVentanas& c = corridas[size_t(o.corrida)];
            if (o.corrida == victima) {
                ++muertesEnMedio;
                continue;
            }
            const QString respuesta = c.programa->Respuesta();
            if (traza) std::printf("paso %d corrida %d: %s -> %s\n", paso, o.corrida, qUtf8Printable(o.texto), qUtf8Printable(respuesta));
            if (o.lote || o.directo) {
                ASSERT_NO_FATAL_FAILURE(m.Verificar(respuesta, o.esperado, o.texto, o.ids));
                m.Corrieron(o.ids, respuesta == "0");
                if (o.lote) c.lotes[o.ventana].clear();
                continue;
            }
            // Building a text and loading a note refuse nothing.
            ASSERT_EQ(respuesta, "0") << o.texto.toStdString() << " en la corrida " << o.corrida;
            if (o.carga > 0) {
                m.cargas.push_back({o.carga, m.notas[o.carga].guardados.size(), 10 * c.inicio + o.ventana});
                c.cargas[o.ventana][o.carga] = int(m.cargas.size() - 1);
            } else {
                c.lotes[o.ventana].insert(c.lotes[o.ventana].end(), o.ids.begin(), o.ids.end());
            }
        }
        if (victima >= 0) {
            CorridaConVentanas& c = corridas[size_t(victima)];
            c.programa->Matar();
            ++muertes;
            for (const OrdenDeCorrida& o : ordenes)
                if (o.corrida == victima && (o.lote || o.directo)) m.Resolver(o.ids);
            iniciar(c);
        }
        // After every step: no voucher number saved twice (a repeated sequence within a voucher, production orders
        // included), no automatic lot on two entries.
        ASSERT_EQ(SecuenciasRepetidas(), "");
        ASSERT_EQ(LotesEnDosEntradas(), "");
        mayorPE_ = std::max(mayorPE_, MayorPE());
        // The PE numbers held by texts not yet run.
        int ahora = 0;
        for (const CorridaConVentanas& c : corridas)
            for (const auto& [v, lote] : c.lotes)
                for (int id : lote) ahora += m.posteos[id].combos > 0 ? 1 : 0;
        retenidos = std::max(retenidos, ahora);
        // Every ninth step another workstation deletes or voids (in turn) a note, half the time one a live window
        // loaded, between its loads and their saves; four steps later it deletes one (half the time one a live window
        // loaded) and enters a note again under its number.
        if (paso % 9 == 8 || paso % 9 == 3) {
            std::vector<int> vigentes, cargadas;
            for (const auto& [n, nota] : m.notas)
                if (nota.estado == NotaCargable::Vigente) vigentes.push_back(n);
            for (const CorridaConVentanas& c : corridas)
                for (const auto& [v, notas] : c.cargas)
                    for (const auto& [n, carga] : notas)
                        if (m.notas[n].estado == NotaCargable::Vigente) cargadas.push_back(n);
            if (paso % 9 == 3) {
                const std::vector<int>& entre = cargadas.empty() || g.HastaAparte(2) == 0 ? vigentes : cargadas;
                const int n = entre[g.HastaAparte(std::uint32_t(entre.size()))];
                NotaCargable& nota = m.notas[n];
                BorrarNota(n);
                nota.cajas = 500000 + paso;
                ASSERT_NO_FATAL_FAILURE(IngresarNota(n, nota.cajas));
                nota.guardados.push_back(NotaCargable::kIngresada);
                ++ingresadas;
                ++cambiosAjenos;
                continue;
            }
            const std::vector<int>& entre = cargadas.empty() || g.Hasta(2) == 0 ? vigentes : cargadas;
            const int n = entre[g.Hasta(std::uint32_t(entre.size()))];
            const bool borrar = borradasOAnuladas++ % 2 == 0;
            borrar ? BorrarNota(n) : AnularNota(n);
            m.notas[n].estado = borrar ? NotaCargable::Borrada : NotaCargable::Anulada;
            ++cambiosAjenos;
            if (vigentes.size() <= 3) altaNota();
        }
    }
    for (CorridaConVentanas& c : corridas) {
        // The batches still open run, one after the other.
        for (auto& [ventana, lote] : c.lotes) {
            if (lote.empty()) continue;
            const QString orden = QStringLiteral("CORRER %1 0").arg(ventana);
            const RespuestaPermitida esperado = m.Esperar(lote, false, {}, {}, {});
            const QString respuesta = c.programa->Pedir(orden);
            ASSERT_NO_FATAL_FAILURE(m.Verificar(respuesta, esperado, orden, lote));
            m.Corrieron(lote, respuesta == "0");
        }
        EXPECT_EQ(c.programa->Pedir("FIN"), "");
    }
    mayorPE_ = std::max(mayorPE_, MayorPE());
    std::printf("%d posteos (%d directos, %d textos; %d ráfagas, %d entradas, %d partes de orden, %d remitos con el número "
                "de otro, %d notas recibidas de proveedores, %d grabaciones de notas cargadas, %d de ellas tras una "
                "deshecha por el que llama), %d notas borradas, anuladas o vueltas a ingresar (%d), %d corridas muertas (%d "
                "en medio de una orden), %d iniciadas; hasta %d números PE retenidos por textos sin correr\n",
                g.siguiente - 1, g.directos, g.textos, g.rafagas, g.entradas, g.partes, g.repetidos, g.recibidas,
                g.guardados, g.otraVezGuardados, cambiosAjenos, ingresadas, muertes, muertesEnMedio, iniciadas, retenidos);
    for (const auto& [motivo, veces] : m.rechazos) std::printf("  %d rechazos: %s\n", veces, qUtf8Printable(motivo));
    EXPECT_GT(retenidos, 50);
    EXPECT_GT(muertesEnMedio, 0);
    EXPECT_GT(g.otraVezGuardados, 0);
    for (const QString& r : {kYaGrabado, kGraboDespues, kBorro, kAnulo, kOtraVezIngresado, kDeUnProveedor})
        EXPECT_GT(m.rechazos[r], 0) << r.toStdString();
    ASSERT_EQ(SecuenciasRepetidas(), "");
    ASSERT_EQ(LotesEnDosEntradas(), "");
    ASSERT_NO_FATAL_FAILURE(ComprobarRemitos(m, g.deRemito));
    ASSERT_NO_FATAL_FAILURE(ComprobarRecepciones(m, g.deRecepcion));
    ASSERT_NO_FATAL_FAILURE(ComprobarNotas(m));
    ASSERT_NO_FATAL_FAILURE(ComprobarEntradasYOrdenes(m));
    ASSERT_NO_FATAL_FAILURE(ComprobarNumerosPE(m, g.siguienteRemito, g.siguienteEntrada, cambiosAjenos));
}

void PosteoProcesos::ComprobarRemitos(const ModeloPosteos& m, const std::map<int, std::vector<int>>& deRemito) {
    // Each delivery note number: the rows of one of its postings, whole, or none; one PE number when it discharges.
    for (const auto& [remito, ids] : deRemito) {
        SCOPED_TRACE("remito " + std::to_string(remito));
        const long long propias = Propias(remito), insumos = DeInsumos(remito);
        const QVariant cajas = Valor("SELECT -Cantidad FROM V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = ? AND "
                                     "trim(IdArticulo) = 'CAJA1'",
                                     {Remito(remito)});
        const int ganador = cajas.isNull() ? 0 : cajas.toInt();
        int posteados = 0;
        for (int id : ids) {
            const PosteoDeCorrida& p = m.posteos.at(id);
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
            } else if (p.combos > 0) {
                ++sinPostear_;
            }
        }
        EXPECT_EQ(posteados, ganador == 0 ? 0 : 1) << "cajas " << ganador;
        if (ganador == 0) {
            EXPECT_EQ(propias + insumos, 0);
        }
    }
}

void PosteoProcesos::ComprobarRecepciones(const ModeloPosteos& m,
                                          const std::map<std::pair<int, int>, std::vector<int>>& deRecepcion) {
    // Each supplier's received note: the rows of one of its postings, whole, or none, whatever other suppliers' notes
    // of its number hold.
    std::map<int, int> proveedoresDelNumero;
    for (const auto& [clave, ids] : deRecepcion) {
        SCOPED_TRACE("recepción " + Proveedor(clave.first).toStdString() + " " + std::to_string(clave.second));
        const QString filas = DeRecepcion(clave.first, clave.second);
        int posteados = 0;
        for (int id : ids) {
            const PosteoDeCorrida& p = m.posteos.at(id);
            const bool suyo = filas == QStringLiteral("%1.0 x1").arg(p.cajas);
            if (!p.incierto) {
                EXPECT_EQ(suyo, p.hecho) << "posteo " << id;
            }
            posteados += suyo ? 1 : 0;
        }
        EXPECT_EQ(posteados, filas.isEmpty() ? 0 : 1) << filas.toStdString();
        if (!filas.isEmpty()) ++proveedoresDelNumero[clave.second];
    }
    EXPECT_EQ(Contar("V_MV_STOCK WHERE TC = ' RMC' AND CuentaCpte IS NULL"), 0);
    const auto compartidos = std::count_if(proveedoresDelNumero.begin(), proveedoresDelNumero.end(),
                                           [](const auto& n) { return n.second > 1; });
    EXPECT_GT(compartidos, 0) << "ningún número guardado por dos proveedores";
}

void PosteoProcesos::ComprobarNotas(const ModeloPosteos& m) {
    // Each loaded note as another workstation left it, or holding what its last save stored: its two rows, and the
    // two of its components once a window saved it.
    for (const auto& [n, nota] : m.notas) {
        SCOPED_TRACE("nota " + std::to_string(n));
        const QString numero = Nota(n);
        const long long filas = Contar("V_MV_STOCK WHERE (TC = '  RM' AND IdComprobante = '" + numero +
                                       "') OR (TC = '  PE' AND IdComprobante_Origen = '" + numero + "')");
        const QVariant anulada = Valor("SELECT ifnull(ANULADA, 0) FROM V_MV_CPTE WHERE TC = '  RM' AND IDCOMPROBANTE = ?",
                                       {numero});
        switch (nota.estado) {
        case NotaCargable::Borrada:
            EXPECT_TRUE(anulada.isNull());
            EXPECT_EQ(filas, 0);
            break;
        case NotaCargable::Anulada:
            EXPECT_EQ(anulada.toInt(), 1);
            EXPECT_EQ(filas, 0);
            break;
        case NotaCargable::Vigente:
            EXPECT_EQ(anulada.toInt(), 0);
            EXPECT_EQ(CajasDeNota(n), nota.cajas);
            EXPECT_EQ(filas, nota.guardados.empty() ? 2 : 4);
            break;
        }
    }
}

void PosteoProcesos::ComprobarEntradasYOrdenes(const ModeloPosteos& m) {
    // Each entry: stored or not as it said, with one lot of its own.
    std::map<int, std::pair<int, int>> reportes;   // production order: (stored, uncertain)
    for (const auto& [id, p] : m.posteos) {
        if (p.clase == PosteoDeCorrida::Orden) {
            if (p.incierto) ++reportes[p.numero].second;
            else if (p.hecho) ++reportes[p.numero].first;
        }
        if (p.clase != PosteoDeCorrida::Entrada) continue;
        const QString numero = QStringLiteral("0001%1X").arg(p.numero, 8, 10, QLatin1Char('0'));
        const long long filas = Valor("SELECT count(*) FROM V_MV_STOCK WHERE TC = '  IR' AND IdComprobante = ?", {numero})
                                    .toLongLong();
        if (!p.incierto) {
            EXPECT_EQ(filas, p.hecho ? 1 : 0) << "entrada " << p.numero;
        }
    }
    // Each production order: two rows a report stored.
    for (const auto& [orden, r] : reportes) {
        const long long filas = Valor("SELECT count(*) FROM V_MV_STOCK WHERE TC = '  OP' AND IdComprobante = ?",
                                      {QStringLiteral("0001%1X").arg(orden, 8, 10, QLatin1Char('0'))})
                                    .toLongLong();
        EXPECT_EQ(filas % 2, 0) << "orden " << orden;
        EXPECT_GE(filas, 2 * r.first) << "orden " << orden;
        EXPECT_LE(filas, 2 * (r.first + r.second)) << "orden " << orden;
    }
}

void PosteoProcesos::ComprobarNumerosPE(const ModeloPosteos& m, int remito, int entrada, int cambiosAjenos) {
    EXPECT_EQ(Valor("SELECT ifnull(group_concat(IdComprobante), '') FROM (SELECT IdComprobante FROM V_MV_STOCK WHERE "
                    "TC = '  PE' GROUP BY IdComprobante HAVING count(DISTINCT Tc_Origen || IdComprobante_Origen) > 1)")
                  .toString(),
              "");
    ASSERT_GT(mayorPE_, 41);
    // Gaps: only numbers taken by postings that did not post, or held by a loaded note's save that a later save or a
    // delete or void of the note replaced.
    std::set<long long> usados;
    {
        const QStringList numeros = Valor("SELECT ifnull(group_concat(DISTINCT substr(IdComprobante, 5, 8)), '') FROM "
                                          "V_MV_STOCK WHERE TC = '  PE'")
                                        .toString()
                                        .split(',', Qt::SkipEmptyParts);
        for (const QString& n : numeros) usados.insert(n.toLongLong());
    }
    long long huecos = 0;
    for (long long n = 42; n < mayorPE_; ++n) huecos += usados.count(n) ? 0 : 1;
    int guardados = 0;
    for (const auto& [id, p] : m.posteos) guardados += p.clase == PosteoDeCorrida::Guardado ? 1 : 0;
    EXPECT_LE(huecos, sinPostear_ + guardados + cambiosAjenos) << "números PE sin usar por debajo del " << mayorPE_;
    std::printf("números PE del 42 al %lld: %lld sin usar; %d posteos con insumos que no se hicieron, %d grabaciones de "
                "notas cargadas, %d notas borradas o anuladas\n",
                mayorPE_, huecos, sinPostear_, guardados, cambiosAjenos);
    // Every run has ended: nothing holds a number or a lot. The next posting takes the PE number after the highest
    // used, and the next entry the lot after the highest stored, whatever killed runs had reserved. When another
    // workstation deleted or voided the note that held the highest number ever used, that number (and those below it
    // down to the highest still used) may have gone back to the booklet: the next is then one of them, never one in
    // use or below it, never one past it.
    const long long enUso = MayorPE();
    auto ultima = Nueva(false);
    EXPECT_EQ(ultima->Pedir(QStringLiteral("TEXTO 1 %1 1").arg(remito)), "0");
    EXPECT_EQ(ultima->Pedir("CORRER 1 0"), "0");
    const QString pe = NumerosPE(remito);
    bool esNumero = false;
    const long long siguiente = pe.mid(4, 8).toLongLong(&esNumero);
    ASSERT_TRUE(esNumero && pe == QStringLiteral("0001%1X").arg(siguiente, 8, 10, QLatin1Char('0'))) << pe.toStdString();
    EXPECT_GT(siguiente, enUso);
    EXPECT_LE(siguiente, mayorPE_ + 1);
    if (enUso == mayorPE_) {
        EXPECT_EQ(siguiente, mayorPE_ + 1);
    }
    // (A production order's produced rows take the automatic lot too.)
    const long long lote = Valor("SELECT max(CAST(trim(NroLote) AS INTEGER)) FROM V_MV_STOCK").toLongLong();
    EXPECT_EQ(ultima->Pedir(QStringLiteral("IR DIRECTO 1 %1").arg(entrada)), "0");
    EXPECT_EQ(Valor("SELECT trim(NroLote) FROM V_MV_STOCK WHERE TC = '  IR' AND IdComprobante = ?",
                    {QStringLiteral("0001%1X").arg(entrada, 8, 10, QLatin1Char('0'))})
                  .toLongLong(),
              lote + 1);
    EXPECT_EQ(ultima->Pedir("FIN"), "");
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toLongLong(), siguiente + 1);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = 'LOTE'"), 0);
    EXPECT_EQ(Valor("PRAGMA integrity_check").toString(), "ok");
}

}  // namespace
