// The voucher lookup dialog's search, from the click on Buscar until its last row is in the list and painted, for
// 10,000 and 100,000 stored vouchers: invoices ("FC") and purchase orders ("OC", each with the number of
// the receipt made from it); and the same search again with the list sorted by a header click (dates).
// The baseline, in the same run, reads the same rows with the same statement through bare SQLite and puts
// their texts into a plain QTreeWidget (sorting off), painted likewise.
//
// Both sizes live in one database file, as two sets of vouchers of the same type told apart by their
// number ("A..." and "B..." invoices, "1..." and "2..." orders); the dialog's own caller filter picks one
// set (IDCOMPROBANTE below or from the first number of the small set), which the type's index reads as a
// range, so neither size walks the other's rows. Each size has its own dialog and its own tree, kept for
// the run; one connection for the program and one for the baseline, opened once; every side runs once,
// untimed, before the timed loop. In the loop the two sizes are timed alternately (which goes first
// swaps every iteration, and the program's pair and the baseline's pair swap every other iteration).
//
// Goals: no more than 3x the baseline at each size; the cost per row at both sizes the same: the median
// of the per-iteration ratios (time per row at 100,000) / (time per row at 10,000) at most 1.25, or at
// most 1.1 times the baseline's own median ratio when the baseline is further from linear than that.
#include "Medicion.h"

#include "core/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "platform/VistaLista.h"
#include "support/BaseDePrueba.h"
#include "vouchers/detail/ConsultaComprobante.h"
#include "vouchers/detail/ListaConsulta.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <tuple>

namespace {

using medicion::BaseCruda;
using medicion::Par;

constexpr int kChico = 10000, kGrande = 100000;
constexpr int kIteraciones = 9;

// One set of `n` invoices and `n` orders (half of them received), numbered from `serie`: invoices
// "<serie><12 digits>", orders "<digit><8 digits>".
QString Datos(int n, const char* letra, const char* digito) {
    return QStringLiteral(
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < @N@)"
               " INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Nombre, FECHA, Importe, ANULADA,"
               " APROBADO, OBSERVACIONES) SELECT '  FC', printf('@L@%012d', i), i % 3, printf('C%05d', i % 997), i,"
               " 'CLIENTE ' || (i % 997), date('2020-01-01', '+' || (i * 7919 % 2000) || ' days'), i * 1.5,"
               " i % 50 = 0, i % 3 = 0, 'observacion ' || i FROM s;"
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < @N@)"
               " INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, ID, NOMBRE, FECHA, Importe, ANULADA, APROBADO,"
               " FINALIZADA, comentarios, Garantia) SELECT '  OC', printf('@D@%08d', i), printf('P%03d', i % 100), i,"
               " 'PROVEEDOR ' || (i % 100), date('2020-01-01', '+' || (i * 7919 % 2000) || ' days'), i * 2.25, 0, 1,"
               " 0, 'comentario ' || i, i % 2 FROM s;"
               "WITH RECURSIVE s(i) AS (SELECT 2 UNION ALL SELECT i + 2 FROM s WHERE i < @N@)"
               " INSERT INTO V_MV_STOCK (TC, IdComprobante, Tc_Origen, IdComprobante_Origen, IdArticulo, Cantidad)"
               " SELECT '  IR', printf('R@D@%08d', i), '  OC', printf('@D@%08d', i), 'ART', 1 FROM s;")
        .replace(QStringLiteral("@N@"), QString::number(n))
        .replace(QStringLiteral("@L@"), QString::fromLatin1(letra))
        .replace(QStringLiteral("@D@"), QString::fromLatin1(digito));
}

// The one database of the run, and its two connections (the program's and the baseline's), opened once.
struct Base {
    BaseDePrueba base{QStringList{}, QStringList{Datos(kGrande, "A", "1"), Datos(kChico, "B", "2")}};
    BaseCruda cruda;
    Base() {
        medicion::Conectar(base, cruda);
    }
};
Base& LaBase() {
    static Base b;
    return b;
}

// The dialog's statement with its values written in, for the bare reader.
QString Literal(const SentenciaConsulta& s) {
    QString sql;
    int p = 0;
    for (const QChar c : s.Sql) {
        if (c == u'?')
            sql += AccesoDatos::ValorSql(s.Parametros.value(p++), MarcaSql::Texto);
        else
            sql += c;
    }
    // The bare reader is SQLite itself: the server's lock hint goes, as the program's rewriter drops it.
    return sql.replace(QStringLiteral(" with(nolock)"), QString());
}

// Reads the rows and puts their texts into a plain tree: the dialog's columns, sorting off.
int LlenarArbol(const BaseCruda& cruda, const QString& sql, QTreeWidget& arbol, int columnas) {
    arbol.clear();
    const QByteArray texto = sql.toUtf8();
    medicion::Preparada st(cruda, texto.constData());
    QList<QTreeWidgetItem*> items;
    while (st.Fila()) {
        auto* it = new QTreeWidgetItem;
        for (int c = 0; c < columnas; ++c) it->setText(c, QString::fromUtf8(st.Texto(c)));
        items << it;
    }
    arbol.addTopLevelItems(items);
    return static_cast<int>(items.size());
}

void Pintar(QWidget& w) {
    w.repaint();
    QApplication::processEvents();
}

// One size: its dialog, narrowed to its set by the caller's filter, and the baseline's tree.
struct Lado {
    int n;
    std::unique_ptr<FrmConsComprobantes> d = std::make_unique<FrmConsComprobantes>();
    QTreeWidget arbol;
    QString sql;
    int filasBase = 0;

    Lado(int filas, bool ordenes, bool ordenada) : n(filas) {
        using Op = CondicionConsulta::Operador;
        d->tc = ordenes ? QStringLiteral("OC") : QStringLiteral("FC");
        // The small set's numbers start at "B" (invoices) or "2" (orders).
        d->Filtro = {{QStringLiteral("IDCOMPROBANTE"), n == kChico ? Op::MayorOIgual : Op::Menor,
                      ordenes ? QStringLiteral("2") : QStringLiteral("B")}};
        d->show();
        d->EsperarLlenado();
        QApplication::processEvents();
        if (ordenada) emit d->ListView1->header()->sectionClicked(0);
        sql = Literal(d->UltimaSentencia());
        arbol.setColumnCount(6);
        arbol.resize(d->ListView1->size());
        arbol.show();
    }
    ~Lado() { d->hide(); }
    // The search runs behind the window: timed until its last row is in the list and painted.
    void Programa() {
        d->CmdBuscar->Value(true);
        while (d->Llenando()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        Pintar(*d);
    }
    void Baseline() {
        filasBase = LlenarArbol(LaBase().cruda, sql, arbol, 6);
        Pintar(arbol);
    }
    bool Completo() const { return d->ListView1->ListItems().Count() == n && filasBase == n; }
};

// Every iteration's seconds of each side, under the search's key plus "P100", "P10", "B100", "B10".
std::map<std::string, std::vector<double>>& Tiempos() {
    static std::map<std::string, std::vector<double>> t;
    return t;
}

std::string Clave(bool ordenes, bool ordenada) { return std::string(ordenes ? "OC" : "FC") + (ordenada ? "/ordenada/" : "/"); }

void BM_Consulta(benchmark::State& state) {
    const bool ordenes = state.range(0) == 1;
    const bool ordenada = state.range(1) == 1;
    LaBase();
    const std::string clave = Clave(ordenes, ordenada);
    Lado chico(kChico, ordenes, ordenada), grande(kGrande, ordenes, ordenada);
    // Warm both sides (pages, the statement caches, the allocator) before anything is timed.
    for (Lado* l : {&grande, &chico}) {
        l->Programa();
        l->Baseline();
    }
    if (!chico.Completo() || !grande.Completo()) {
        state.SkipWithError("the list does not hold every row");
        return;
    }
    medicion::Cocientes().erase(clave + "programa");
    medicion::Cocientes().erase(clave + "base");
    for (const char* lado : {"P100", "P10", "B100", "B10"}) Tiempos().erase(clave + lado);
    Par parChico, parGrande;
    parChico.elementos = kChico;
    parGrande.elementos = kGrande;
    const double escala = double(kChico) / kGrande;
    int k = 0;
    for (auto _ : state) {
        medicion::Alternado p, b;
        const auto programa = [&] {
            p = medicion::Alternar(state, clave + "programa", [&] { grande.Programa(); }, [&] { chico.Programa(); }, escala);
        };
        const auto base = [&] {
            b = medicion::Alternar(state, clave + "base", [&] { grande.Baseline(); }, [&] { chico.Baseline(); }, escala);
        };
        if ((k++ / 2) % 2 == 0) {
            programa();
            base();
        } else {
            base();
            programa();
        }
        state.SetIterationTime(p.arriba + p.abajo + b.arriba + b.abajo);
        Tiempos()[clave + "P100"].push_back(p.arriba);
        Tiempos()[clave + "P10"].push_back(p.abajo);
        Tiempos()[clave + "B100"].push_back(b.arriba);
        Tiempos()[clave + "B10"].push_back(b.abajo);
        for (auto [par, pr, pc, br, bc] : {std::tuple{&parGrande, p.arriba, p.cpuArriba, b.arriba, b.cpuArriba},
                                            std::tuple{&parChico, p.abajo, p.cpuAbajo, b.abajo, b.cpuAbajo}}) {
            par->programa += pr;
            par->programaCpu += pc;
            par->base += br;
            par->baseCpu += bc;
            ++par->iteraciones;
        }
        if (!chico.Completo() || !grande.Completo()) {
            state.SkipWithError("the list does not hold every row");
            break;
        }
    }
    if (ordenes) {
        // The receipt numbers came with the rows: the second order of each set has one, the first none.
        for (Lado* l : {&chico, &grande}) {
            const QString segunda = l == &chico ? QStringLiteral("200000002") : QStringLiteral("100000002");
            const QString primera = l == &chico ? QStringLiteral("200000001") : QStringLiteral("100000001");
            auto& items = l->d->ListView1->ListItems();
            int vistas = 0;
            for (int i = 1; i <= items.Count(); ++i) {
                const FilaConsulta it = items.Item(i);
                if (it.text(2) == segunda) vistas += it.text(5) == QLatin1Char('R') + segunda;
                if (it.text(2) == primera) vistas += it.text(5).isEmpty();
            }
            if (vistas != 2) state.SkipWithError("the receipt number is missing");
        }
    }
    state.counters["programa_ms_10000"] = parChico.ProgramaMs();
    state.counters["programa_ms_100000"] = parGrande.ProgramaMs();
    state.counters["base_ms_10000"] = parChico.BaseMs();
    state.counters["base_ms_100000"] = parGrande.BaseMs();
    medicion::Resultados()[clave + std::to_string(kChico)] = parChico;
    medicion::Resultados()[clave + std::to_string(kGrande)] = parGrande;
}
BENCHMARK(BM_Consulta)
    ->ArgNames({"OC", "ordenada"})
    ->Args({0, 0})->Args({1, 0})->Args({0, 1})
    ->Iterations(kIteraciones)->UseManualTime()->Unit(benchmark::kMillisecond);

// The goal on the cost per row of one search: the program's median ratio beside the baseline's.
void MetaPorFila(const std::string& clave) {
    const auto& c = medicion::Cocientes();
    const auto p = c.find(clave + "programa"), b = c.find(clave + "base");
    if (p == c.end() || b == c.end() || p->second.empty() || b->second.empty()) return;
    const double programa = medicion::Mediana(p->second), base = medicion::Mediana(b->second);
    const auto [pMin, pMax] = std::minmax_element(p->second.begin(), p->second.end());
    const auto [bMin, bMax] = std::minmax_element(b->second.begin(), b->second.end());
    std::printf("\n%s per row at 100,000 over per row at 10,000, median of %zu alternated ratios: program %.2fx "
                "(%.2f-%.2f), baseline %.2fx (%.2f-%.2f)\n",
                clave.c_str(), p->second.size(), programa, *pMin, *pMax, base, *bMin, *bMax);
    // Linear is 1.25 at most; a baseline further from linear than that lends its own ratio, 10% over.
    medicion::Meta(clave + " cost per row at 100,000 against 10,000", programa, std::max(1.25, base * 1.1));
    // In one process the small search also pays for the allocator's state the large one leaves behind (free
    // lists of millions of small blocks), which lowers the ratio. The fastest small search against the
    // median large one is a figure that state cannot lower: printed beside, for the reader.
    auto& t = Tiempos();
    const auto cota = [&](const char* grande, const char* chico) {
        const auto& g = t[clave + grande];
        const auto& c = t[clave + chico];
        if (g.empty() || c.empty()) return 0.0;
        return medicion::Mediana(g) / kGrande / (*std::min_element(c.begin(), c.end()) / kChico);
    };
    std::printf("%s the same, fastest 10,000-row search against the median 100,000-row one: program %.2fx, "
                "baseline %.2fx\n",
                clave.c_str(), cota("P100", "P10"), cota("B100", "B10"));
}

}  // namespace

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        LiberarDatos();
        medicion::ImprimirResumen("The voucher lookup's search, filled and shown (both sizes on one database, alternated)");
        medicion::ImprimirMetas("a bare SELECT of the same rows into a plain QTreeWidget", 3.0);
        for (bool ordenes : {false, true})
            for (bool ordenada : {false, true})
                MetaPorFila(Clave(ordenes, ordenada));
    });
}
