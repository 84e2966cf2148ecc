// The voucher lookup dialog as a user meets it on a large file: 100,000 stored invoices ("FC").
//
//  - Window: from the dialog's creation to its first paint on screen, against the same dialog with no query
//    at all (its load event emptied), alternated in the same iterations. Goal: within 1.2x.
//  - First rows: from the dialog's creation to the first paint of its list holding rows. Goal: 300 ms. The
//    first row of the same statement read through bare SQLite is printed beside it.
//  - Sort: a header click on the full list (a date, a text and a number column) until the list is sorted and
//    painted, against the whole fill of the same list (creation to the last row in the list, painted). Goal:
//    no sort holds the window longer than the fill (at most 1x).
//  - Memory: the process's resident memory gained by one fill of the 100,000 rows (after a smaller fill,
//    closed, has warmed the allocator and the code), against the rows' own size: the texts the list shows,
//    in the program's own form of a text (two bytes a character). Goal: within 2x. The heap in use gained
//    and the list's own account of its bytes are printed beside it.
#include "Medicion.h"

#include "core/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "support/BaseDePrueba.h"
#include "vouchers/detail/ConsultaComprobante.h"
#include "vouchers/detail/ListaConsulta.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kFilas = 100000, kChico = 10000;
constexpr int kIteraciones = 9;

// `n` invoices numbered "<letra><12 digits>", each its own date, customer and amount.
QString Datos(int n, const char* letra) {
    return QStringLiteral(
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < @N@)"
               " INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Nombre, FECHA, Importe, ANULADA,"
               " APROBADO, OBSERVACIONES) SELECT '  FC', printf('@L@%012d', i), i % 3, printf('C%05d', i % 997), i,"
               " 'CLIENTE ' || (i % 997), date('2020-01-01', '+' || (i * 7919 % 2000) || ' days'), i * 1.5,"
               " i % 50 = 0, i % 3 = 0, 'observacion ' || i FROM s;")
        .replace(QStringLiteral("@N@"), QString::number(n))
        .replace(QStringLiteral("@L@"), QString::fromLatin1(letra));
}

struct Base {
    BaseDePrueba base{QStringList{}, QStringList{Datos(kFilas, "A"), Datos(kChico, "B")}};
    medicion::BaseCruda cruda;
    Base() {
        medicion::Conectar(base, cruda);
    }
};
Base& LaBase() {
    static Base b;
    return b;
}

using Reloj = std::chrono::steady_clock;
double Ms(Reloj::time_point desde) { return std::chrono::duration<double, std::milli>(Reloj::now() - desde).count(); }

// Notes when a widget of the dialog is first painted, and when its list is first painted holding rows.
class Pintura : public QObject {
public:
    FrmConsComprobantes* d = nullptr;
    bool ventana = false, filas = false;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !d || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (w->window() != d) return false;
        ventana = true;
        if (w == d->ListView1->viewport() && d->ListView1->ListItems().Count() > 0) filas = true;
        return false;
    }
};

// A dialog over one of the two sets: the large one (below "B") or the small one.
std::unique_ptr<FrmConsComprobantes> Dialogo(bool grande) {
    auto d = std::make_unique<FrmConsComprobantes>();
    d->tc = QStringLiteral("FC");
    d->Filtro = {{QStringLiteral("IDCOMPROBANTE"), grande ? CondicionConsulta::Operador::Menor
                                                        : CondicionConsulta::Operador::MayorOIgual,
                  QStringLiteral("B")}};
    return d;
}

void EsperarFin(FrmConsComprobantes& d) {
    while (d.Llenando()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    d.repaint();
    QApplication::processEvents();
}

long RssKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}
size_t HeapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

struct Figuras {
    std::vector<double> ventana, sinConsulta, primeras, lleno, primeraCruda;
    std::map<std::string, std::vector<double>> orden;
    double memoria = 0, heap = 0, propia = 0, cuenta = 0;
    bool medida = false;
};
Figuras& F() {
    static Figuras f;
    return f;
}

// The memory of one fill, measured before anything else of the run has grown the process.
void BM_Memoria(benchmark::State& state) {
    LaBase();
    {
        auto d = Dialogo(false);
        d->show();
        EsperarFin(*d);
    }
    QApplication::processEvents();
    malloc_trim(0);
    for (auto _ : state) {
        const long rss0 = RssKb();
        const size_t heap0 = HeapBytes();
        const auto t0 = Reloj::now();
        auto d = Dialogo(true);
        d->show();
        EsperarFin(*d);
        state.SetIterationTime(Ms(t0) / 1e3);
        const long rss1 = RssKb();
        const size_t heap1 = HeapBytes();
        double propia = 0;
        const ModeloConsulta& m = d->ListView1->Modelo();
        for (int f = 0; f < m.Filas(); ++f)
            for (int c = 0; c < static_cast<int>(m.Columnas().size()); ++c) propia += 2.0 * m.Texto(f, c).size();
        if (m.Filas() != kFilas) state.SkipWithError("the list does not hold every row");
        Figuras& g = F();
        g.memoria = double(rss1 - rss0) * 1024.0;
        g.heap = double(heap1) - double(heap0);
        g.propia = propia;
        g.cuenta = double(m.BytesFilas());
        g.medida = true;
        state.counters["rss_mb"] = g.memoria / 1e6;
        state.counters["propia_mb"] = propia / 1e6;
    }
}
BENCHMARK(BM_Memoria)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The window with its query beside the same window without one; the first rows and the whole fill.
void BM_Ventana(benchmark::State& state) {
    LaBase();
    Pintura pintura;
    qApp->installEventFilter(&pintura);
    medicion::Par par;
    // The first row of the same statement, read bare: what any reader must wait for.
    const auto primeraCruda = [&] {
        PedidoConsulta pedido;
        pedido.Tipo = QStringLiteral("FC");
        pedido.Filtro = Dialogo(true)->Filtro;
        const SentenciaConsulta s = ArmarSentenciaConsulta(pedido);
        QString sql;
        int p = 0;
        for (const QChar c : s.Sql) sql += c == u'?' ? AccesoDatos::ValorSql(s.Parametros.value(p++), MarcaSql::Texto) : QString(c);
        sql.replace(QStringLiteral(" with(nolock)"), QString());
        const QByteArray texto = (sql + QStringLiteral(" LIMIT 1")).toUtf8();
        const auto t0 = Reloj::now();
        medicion::Preparada st(LaBase().cruda, texto.constData());
        st.Correr();
        return Ms(t0);
    };
    const auto conConsulta = [&] {
        pintura.ventana = pintura.filas = false;
        const auto t0 = Reloj::now();
        auto d = Dialogo(true);
        pintura.d = d.get();
        d->show();
        while (!pintura.ventana) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        F().ventana.push_back(Ms(t0));
        while (!pintura.filas) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        F().primeras.push_back(Ms(t0));
        EsperarFin(*d);
        F().lleno.push_back(Ms(t0));
        pintura.d = nullptr;
        return F().ventana.back();
    };
    const auto sinConsulta = [&] {
        pintura.ventana = false;
        const auto t0 = Reloj::now();
        auto d = Dialogo(true);
        d->Load = nullptr;
        pintura.d = d.get();
        d->show();
        while (!pintura.ventana) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = Ms(t0);
        F().sinConsulta.push_back(ms);
        pintura.d = nullptr;
        return ms;
    };
    conConsulta();
    sinConsulta();
    F().ventana.clear();
    F().sinConsulta.clear();
    F().primeras.clear();
    F().lleno.clear();
    int k = 0;
    for (auto _ : state) {
        double p = 0, b = 0;
        if (k++ % 2 == 0) {
            p = conConsulta();
            b = sinConsulta();
        } else {
            b = sinConsulta();
            p = conConsulta();
        }
        par.programa += p / 1e3;
        par.base += b / 1e3;
        ++par.iteraciones;
        medicion::Cocientes()["ventana"].push_back(p / b);
        F().primeraCruda.push_back(primeraCruda());
        state.SetIterationTime(p / 1e3);
    }
    qApp->removeEventFilter(&pintura);
    medicion::Resultados()["window on screen (100,000 invoices)"] = par;
    state.counters["ventana_ms"] = medicion::Mediana(F().ventana);
    state.counters["sin_consulta_ms"] = medicion::Mediana(F().sinConsulta);
    state.counters["primeras_ms"] = medicion::Mediana(F().primeras);
    state.counters["lleno_ms"] = medicion::Mediana(F().lleno);
}
BENCHMARK(BM_Ventana)->Iterations(kIteraciones)->UseManualTime()->Unit(benchmark::kMillisecond);

// A header click on the full list, each column type, both orders by turns.
void BM_Orden(benchmark::State& state) {
    LaBase();
    auto d = Dialogo(true);
    d->show();
    EsperarFin(*d);
    if (d->ListView1->ListItems().Count() != kFilas) {
        state.SkipWithError("the list does not hold every row");
        return;
    }
    const struct { const char* nombre; int columna; } columnas[] = {{"date", 0}, {"text", 3}, {"number", 4}};
    for (auto _ : state) {
        double total = 0;
        for (const auto& c : columnas) {
            const auto t0 = Reloj::now();
            emit d->ListView1->header()->sectionClicked(c.columna);
            d->repaint();
            QApplication::processEvents();
            const double ms = Ms(t0);
            F().orden[c.nombre].push_back(ms);
            total += ms;
        }
        state.SetIterationTime(total / 1e3);
    }
}
BENCHMARK(BM_Orden)->Iterations(kIteraciones)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        LiberarDatos();
        medicion::ImprimirResumen("The voucher lookup's window on 100,000 invoices (window with its query against the "
                                  "same window without one, alternated)");
        const Figuras& f = F();
        const double ventana = medicion::Mediana(medicion::Cocientes()["ventana"]);
        std::printf("\nWindow on screen, median of %zu alternated runs: with its query %.1f ms, without one %.1f ms\n",
                    f.ventana.size(), medicion::Mediana(f.ventana), medicion::Mediana(f.sinConsulta));
        medicion::Meta("window on screen against the window with no query (median of the alternated ratios)", ventana, 1.2);
        const double primeras = medicion::Mediana(f.primeras);
        std::printf("\nFirst rows painted, median: %.1f ms (the statement's first row read bare: %.1f ms); whole fill "
                    "of 100,000 rows, median: %.1f ms\n",
                    primeras, medicion::Mediana(f.primeraCruda), medicion::Mediana(f.lleno));
        medicion::Meta("first rows on screen at 100,000 rows", primeras, 300, " ms");
        const double lleno = medicion::Mediana(f.lleno);
        for (const auto& [nombre, tiempos] : f.orden) {
            std::printf("\nSort by a %s column of 100,000 rows, median: %.1f ms (slowest %.1f ms)\n", nombre.c_str(),
                        medicion::Mediana(tiempos), *std::max_element(tiempos.begin(), tiempos.end()));
            medicion::Meta("slowest sort by a " + nombre + " column against the whole fill",
                           lleno > 0 ? *std::max_element(tiempos.begin(), tiempos.end()) / lleno : 0, 1.0);
        }
        if (f.medida) {
            std::printf("\nMemory of one fill of 100,000 rows: resident %.1f MB, heap in use %.1f MB, the list's own "
                        "account %.1f MB; the rows' own size %.1f MB\n",
                        f.memoria / 1e6, f.heap / 1e6, f.cuenta / 1e6, f.propia / 1e6);
            medicion::Meta("resident memory of the fill against the rows' own size", f.memoria / f.propia, 2.0);
        }
    });
}
