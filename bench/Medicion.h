#pragma once
// What the benchmarks share: a plain SQLite connection for the baselines (the same file, only the
// collation and functions the schema needs registered, no rewriting, no recordsets), and the timing of a
// program path beside its baseline in the same iterations, reported as counters:
//   programa_ms  the program's path, per iteration (also the benchmark's own time: manual timing)
//   base_ms      the baseline, per iteration
//   ratio        programa / base
//   programa_cpu_ms  the process's CPU time over the program's path (other loads on the machine stretch the
//                    wall time, much less this)
// plus a summary kept per benchmark name that main() prints after the run, with the goals checked.
#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QFile>
#include <QString>
#include <QtGlobal>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace medicion {

// A raw connection to a database file: the baselines' plainest SQL.
class BaseCruda {
public:
    BaseCruda() = default;
    explicit BaseCruda(const QString& ruta) { Abrir(ruta); }
    ~BaseCruda() { Cerrar(); }
    BaseCruda(const BaseCruda&) = delete;
    BaseCruda& operator=(const BaseCruda&) = delete;

    void Abrir(const QString& ruta) {
        Cerrar();
        QString e;
        if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
            !FuncionesSqlite::Registrar(db_, &e) || !FuncionesSqlite::Configurar(db_, 10000, &e))
            Fallar(e.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db_)) : e);
    }
    void Cerrar() {
        if (db_)
            sqlite3_close(db_);
        db_ = nullptr;
    }

    // Runs statements that return nothing (several, separated by semicolons).
    void Ejecutar(const char* sql) {
        char* e = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &e) != SQLITE_OK)
            Fallar(QString::fromUtf8(e ? e : "?") + QStringLiteral(" in: ") + QString::fromUtf8(sql));
    }
    void Ejecutar(const QString& sql) { Ejecutar(sql.toUtf8().constData()); }

    // Reads every row and every column as text, as a reader of the rows would; the rows read.
    int Leer(const QString& sql) {
        const QByteArray texto = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, texto.constData(), -1, &st, nullptr) != SQLITE_OK)
            Fallar(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in: ") + sql);
        int filas = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            ++filas;
            for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        }
        if (rc != SQLITE_DONE)
            Fallar(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in: ") + sql);
        sqlite3_finalize(st);
        return filas;
    }
    // The first column of the first row as a number.
    qint64 Numero(const QString& sql) {
        const QByteArray texto = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, texto.constData(), -1, &st, nullptr) != SQLITE_OK)
            Fallar(QString::fromUtf8(sqlite3_errmsg(db_)) + QStringLiteral(" in: ") + sql);
        const qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return v;
    }
    int Cambios() const { return sqlite3_changes(db_); }
    sqlite3* Manejador() const { return db_; }

private:
    [[noreturn]] static void Fallar(const QString& e) {
        std::fprintf(stderr, "baseline: %s\n", qPrintable(e));
        std::abort();
    }
    sqlite3* db_ = nullptr;
};

// The program's connection to the run's database (a BaseDePrueba) and the baseline's raw one to the same
// file; a database that cannot be made ends the run.
template <class Base>
void Conectar(Base& base, BaseCruda& cruda) {
    if (!base.Valida() || !base.Conectar(gDatos())) {
        std::fprintf(stderr, "base: %s\n", qPrintable(base.Error()));
        std::abort();
    }
    cruda.Abrir(base.Ruta());
}

// A statement prepared once and run many times with new values, as the bare baselines run their SQL.
class Preparada {
public:
    Preparada(const BaseCruda& base, const char* sql) : db_(base.Manejador()) {
        if (sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr) != SQLITE_OK)
            Fallar(sql);
    }
    ~Preparada() { sqlite3_finalize(st_); }
    Preparada(const Preparada&) = delete;
    Preparada& operator=(const Preparada&) = delete;

    // Binds the values in order (texts as UTF-8, whole numbers, doubles).
    template <typename... T>
    Preparada& Con(const T&... valores) {
        sqlite3_reset(st_);
        int i = 0;
        (Enlazar(++i, valores), ...);
        return *this;
    }
    // Binds `primero` and then every value of `resto`, in order (texts).
    template <typename Primero>
    Preparada& ConLista(const Primero& primero, const std::vector<QByteArray>& resto) {
        sqlite3_reset(st_);
        int i = 0;
        Enlazar(++i, primero);
        for (const QByteArray& v : resto)
            Enlazar(++i, v);
        return *this;
    }
    // The next row (every column read as text, as a reader of the rows would), false at the end.
    bool Fila() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) {
            for (int c = 0, n = sqlite3_column_count(st_); c < n; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(st_, c));
            return true;
        }
        if (rc != SQLITE_DONE)
            Fallar(sqlite3_sql(st_));
        return false;
    }
    // Runs it to its end.
    void Correr() {
        while (Fila()) {
        }
    }
    QByteArray Texto(int c) const {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st_, c)), sqlite3_column_bytes(st_, c));
    }
    qint64 Entero(int c) const { return sqlite3_column_int64(st_, c); }
    double Doble(int c) const { return sqlite3_column_double(st_, c); }

private:
    void Enlazar(int i, const QByteArray& v) { sqlite3_bind_text(st_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }
    void Enlazar(int i, const char* v) { sqlite3_bind_text(st_, i, v, -1, SQLITE_TRANSIENT); }
    void Enlazar(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
    void Enlazar(int i, int v) { sqlite3_bind_int64(st_, i, v); }
    void Enlazar(int i, double v) { sqlite3_bind_double(st_, i, v); }
    [[noreturn]] void Fallar(const char* sql) const {
        std::fprintf(stderr, "baseline: %s in: %s\n", sqlite3_errmsg(db_), sql);
        std::abort();
    }
    sqlite3* db_ = nullptr;
    sqlite3_stmt* st_ = nullptr;
};

inline double SegundosCpu() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Wall seconds of `f`; `cpu` (when given) receives its CPU seconds.
inline double Segundos(const std::function<void()>& f, double* cpu = nullptr) {
    const double c0 = SegundosCpu();
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (cpu)
        *cpu = SegundosCpu() - c0;
    return s;
}

// Sums of one benchmark's iterations.
struct Par {
    double programa = 0, base = 0, programaCpu = 0, baseCpu = 0;
    qint64 iteraciones = 0;
    qint64 elementos = 1;   // items per iteration (articles, rows): the per-item figures divide by it
    double retencionMs = -1;   // the longest the window's events waited in any iteration (-1: not measured)
    double retencionCpuMs = -1;   // the window's thread's own CPU time within that longest wait
    double retencionColaMs = -1;  // the time it was ready to run but waited for a processor, within it
    double ProgramaMs() const { return iteraciones ? programa * 1e3 / iteraciones : 0; }
    double BaseMs() const { return iteraciones ? base * 1e3 / iteraciones : 0; }
    double ProgramaCpuMs() const { return iteraciones ? programaCpu * 1e3 / iteraciones : 0; }
    double BaseCpuMs() const { return iteraciones ? baseCpu * 1e3 / iteraciones : 0; }
    double Ratio() const { return base > 0 ? programa / base : 0; }
    double RatioCpu() const { return baseCpu > 0 ? programaCpu / baseCpu : 0; }
};

inline std::map<std::string, Par>& Resultados() {
    static std::map<std::string, Par> r;
    return r;
}

// One iteration: the baseline, then the program's path; the program's time is the iteration's time.
// `preparar`, untimed, runs before each of the two (both start from the same state).
inline void Iteracion(benchmark::State& state, Par& par, const std::function<void()>& base,
                      const std::function<void()>& programa, const std::function<void()>& preparar = {}) {
    if (preparar)
        preparar();
    double cpuBase = 0;
    par.base += Segundos(base, &cpuBase);
    par.baseCpu += cpuBase;
    if (preparar)
        preparar();
    double cpu = 0;
    const double p = Segundos(programa, &cpu);
    par.programa += p;
    par.programaCpu += cpu;
    ++par.iteraciones;
    state.SetIterationTime(p);
}

inline qint64 CpuDelHiloNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The calling thread's time ready to run but waiting for a processor so far (the scheduler's own count), in
// nanoseconds; -1 when the system does not tell.
inline qint64 EsperaDeProcesadorNs() {
    qint64 corrido = 0, esperado = -1;
    if (FILE* f = std::fopen("/proc/thread-self/schedstat", "r")) {
        long long a = 0, b = 0;
        if (std::fscanf(f, "%lld %lld", &a, &b) == 2) {
            corrido = a;
            esperado = b;
        }
        std::fclose(f);
    }
    (void)corrido;
    return esperado;
}

// Runs `f` on the window's thread and notes in `par` the longest its events waited meanwhile: a timer due
// every millisecond notes each gap between its runs, from the start and to the end. With it, the CPU time the
// window's thread itself used within that gap: a gap much longer than that is the thread waiting for a
// processor (a loaded machine), not the program's work on it.
inline void Retenida(Par& par, const std::function<void()>& f) {
    QElapsedTimer reloj;
    qint64 ultimo = 0, maximo = 0, cpuUltimo = CpuDelHiloNs(), cpuMaximo = 0, colaUltima = EsperaDeProcesadorNs(),
           colaMaxima = -1;
    QTimer t;
    t.setTimerType(Qt::PreciseTimer);
    t.setInterval(1);
    auto notar = [&] {
        const qint64 ahora = reloj.nsecsElapsed(), cpu = CpuDelHiloNs(), cola = EsperaDeProcesadorNs();
        if (ahora - ultimo > maximo) {
            maximo = ahora - ultimo;
            cpuMaximo = cpu - cpuUltimo;
            colaMaxima = cola >= 0 && colaUltima >= 0 ? cola - colaUltima : -1;
        }
        ultimo = ahora;
        cpuUltimo = cpu;
        colaUltima = cola;
    };
    QObject::connect(&t, &QTimer::timeout, notar);
    reloj.start();
    t.start();
    f();
    t.stop();
    notar();
    if (static_cast<double>(maximo) / 1e6 > par.retencionMs) {
        par.retencionMs = static_cast<double>(maximo) / 1e6;
        par.retencionCpuMs = static_cast<double>(cpuMaximo) / 1e6;
        par.retencionColaMs = colaMaxima >= 0 ? static_cast<double>(colaMaxima) / 1e6 : -1;
    }
}

// The machine's load average over the last minute (-1 when it cannot be read).
inline double Carga() {
    double c = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &c) != 1)
            c = -1;
        std::fclose(f);
    }
    return c;
}

// Ratios of two figures timed in the same iterations, one ratio per iteration, the two alternated (which
// goes first swaps every iteration): the median ratio is what a goal comparing two sizes or two pages
// checks, so a slow moment of a loaded machine falls on one ratio, not on one side.
inline std::map<std::string, std::vector<double>>& Cocientes() {
    static std::map<std::string, std::vector<double>> r;
    return r;
}
inline double Mediana(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}
// One alternated iteration: `arriba` and `abajo` timed (wall), their ratio kept under `nombre`, scaled by
// `escala` (per item figures: items of `abajo` over items of `arriba`). `preparar` runs untimed before each.
// Returns both sides' wall and CPU seconds.
struct Alternado {
    double arriba = 0, abajo = 0, cpuArriba = 0, cpuAbajo = 0;
};
inline Alternado Alternar(benchmark::State& state, const std::string& nombre, const std::function<void()>& arriba,
                          const std::function<void()>& abajo, double escala = 1.0,
                          const std::function<void()>& preparar = {}) {
    const bool primeroArriba = Cocientes()[nombre].size() % 2 == 0;
    Alternado r;
    for (int lado = 0; lado < 2; ++lado) {
        if (preparar)
            preparar();
        if ((lado == 0) == primeroArriba)
            r.arriba = Segundos(arriba, &r.cpuArriba);
        else
            r.abajo = Segundos(abajo, &r.cpuAbajo);
    }
    if (r.abajo > 0)
        Cocientes()[nombre].push_back(r.arriba / r.abajo * escala);
    state.SetIterationTime(r.arriba + r.abajo);
    return r;
}

// Counters of the benchmark, and the summary entry under `nombre`.
inline void Informar(benchmark::State& state, const Par& par, const std::string& nombre) {
    state.counters["programa_ms"] = par.ProgramaMs();
    state.counters["base_ms"] = par.BaseMs();
    state.counters["programa_cpu_ms"] = par.ProgramaCpuMs();
    state.counters["ratio"] = par.Ratio();
    state.counters["ratio_cpu"] = par.RatioCpu();
    if (par.retencionMs >= 0) {
        state.counters["retencion_max_ms"] = par.retencionMs;
        state.counters["retencion_cpu_ms"] = par.retencionCpuMs;
        state.counters["retencion_cola_ms"] = par.retencionColaMs;
    }
    if (par.elementos > 1) {
        state.counters["programa_us_por_item"] = par.ProgramaMs() * 1e3 / par.elementos;
        state.SetItemsProcessed(state.iterations() * par.elementos);
    }
    Resultados()[nombre] = par;
}

// Drops the offscreen platform's notice that it cannot raise a window (once per window shown).
inline void SilenciarAvisosQt() {
    static QtMessageHandler anterior = nullptr;
    anterior = qInstallMessageHandler([](QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
        if (texto.contains(QLatin1String("does not support raise()")))
            return;
        if (anterior)
            anterior(tipo, contexto, texto);
    });
}

// A benchmark program's main: headless unless a platform is named, Qt's raise() notices dropped, boxes
// scripted, the process named as the program (access rules go by that name); the benchmarks run, then
// `alTerminar` (release what they hold, print the summary and the goals). 1 when an argument is not the
// benchmark library's.
inline int Principal(int argc, char** argv, const std::function<void()>& alTerminar) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilenciarAvisosQt();
    ServicioMensajes::Guionizar();
    FijarNombreEjecutable(QStringLiteral("relvanta"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    alTerminar();
    return 0;
}

// One goal's line of the summary: the figure against its limit, MET or MISSED. False when missed.
inline bool Meta(const std::string& que, double valor, double limite, const char* unidad = "x") {
    const bool cumple = valor <= limite;
    std::printf("%s: %.2f%s (goal at most %.2f%s): %s\n", que.c_str(), valor, unidad, limite, unidad,
                cumple ? "MET" : "MISSED");
    return cumple;
}

// The summary table (markdown) of every benchmark run.
inline void ImprimirResumen(const char* titulo) {
    std::printf("\n%s\n\n| benchmark | program (ms) | program CPU (ms) | baseline (ms) | baseline CPU (ms) | ratio |"
                " ratio CPU |\n|---|---:|---:|---:|---:|---:|---:|\n",
                titulo);
    for (const auto& [nombre, par] : Resultados())
        std::printf("| %s | %.3f | %.3f | %.3f | %.3f | %.2f | %.2f |\n", nombre.c_str(), par.ProgramaMs(),
                    par.ProgramaCpuMs(), par.BaseMs(), par.BaseCpuMs(), par.Ratio(), par.RatioCpu());
    std::fflush(stdout);
}

// After the summary: one line per benchmark with its ratio against the goal, MET or MISSED.
inline void ImprimirMetas(const char* contra, double meta) {
    for (const auto& [nombre, par] : Resultados())
        std::printf("\n%s: %.2fx %s; goal no more than %gx: %s\n", nombre.c_str(), par.Ratio(), contra, meta,
                    par.Ratio() <= meta ? "MET" : "MISSED");
    std::fflush(stdout);
}

}  // namespace medicion
