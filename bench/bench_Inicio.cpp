// Start-up as whole processes on a real X server (Xvfb with the openbox window manager, as the X tests
// run the program): from starting the process to its main window mapped on the server, and to its first
// complete paint. Alternated in one run: the shipped `relvanta` on a fresh copy of the demo database and
// of the demo database with 1,000,000 survey rows, a bare Qt Widgets window of the same title and size
// (bench-ventana-qt), and the survey window itself with no database (bench-ventana-relvanta). Each start
// is timed from the fork to the MapNotify of the process's top-level window with the expected title, and
// to the moment the window's drawn area (the DAMAGE extension's rectangles since the window was created)
// first covers the whole window at its size then, watched through a second X connection; then the
// process is asked to end (SIGTERM) and awaited, untimed.
#include "Medicion.h"

#include "support/PantallaX.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/types.h>

// Last: Xlib's macros (None, Status, KeyPress...) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

namespace {

using Reloj = std::chrono::steady_clock;

const QString kTitulo = QStringLiteral("Carga de Relvanta");

// Watches the windows the clients create on the root and tells when the one of a given process, with a
// given title, is mapped.
class VigiaVentanas {
public:
    ~VigiaVentanas() {
        if (dpy_)
            XCloseDisplay(dpy_);
    }

    bool Abrir(const QString& display) {
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });   // a window gone before it is read
        dpy_ = XOpenDisplay(display.toLocal8Bit().constData());
        if (!dpy_)
            return false;
        raiz_ = DefaultRootWindow(dpy_);
        pid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
        nombre_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
        utf8_ = XInternAtom(dpy_, "UTF8_STRING", False);
        int error = 0;
        if (!XDamageQueryExtension(dpy_, &damage_, &error))
            return false;
        XSelectInput(dpy_, raiz_, SubstructureNotifyMask);
        XSync(dpy_, False);
        return true;
    }

    // Forgets what came before a start.
    void Vaciar() {
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
        }
        vigiladas_.clear();
        for (auto& [w, d] : dibujado_) {
            XDamageDestroy(dpy_, d.damage);
            XDestroyRegion(d.region);
        }
        dibujado_.clear();
        XSync(dpy_, False);
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
        }
    }

    // Waits until a top-level window of process `pid` titled `titulo` is mapped, then until it is first
    // drawn whole; `mapa` and `pintada` receive the moments those were read. False after `msMax` or when
    // `sigue` says the process ended.
    template <typename F>
    bool Esperar(qint64 pid, const QString& titulo, int msMax, Reloj::time_point& mapa, Reloj::time_point& pintada,
                 F&& sigue) {
        const auto limite = Reloj::now() + std::chrono::milliseconds(msMax);
        Window suya = 0;
        for (;;) {
            while (XPending(dpy_)) {
                XEvent e;
                XNextEvent(dpy_, &e);
                const auto ahora = Reloj::now();
                Window mapeada = 0, cambiada = 0;
                if (e.type == CreateNotify && e.xcreatewindow.parent == raiz_ && !e.xcreatewindow.override_redirect) {
                    // Its own MapNotify comes wherever the window manager puts it; one mapped before the
                    // selection took effect is seen mapped now. What is drawn in it is followed from now.
                    const Window w = e.xcreatewindow.window;
                    XSelectInput(dpy_, w, StructureNotifyMask);
                    vigiladas_.insert(w);
                    Dibujo& d = dibujado_[w];
                    d.damage = XDamageCreate(dpy_, w, XDamageReportRawRectangles);
                    d.region = XCreateRegion();
                    XWindowAttributes a{};
                    if (XGetWindowAttributes(dpy_, w, &a) && a.map_state != IsUnmapped)
                        mapeada = w;
                } else if (e.type == MapNotify && e.xmap.event == e.xmap.window && vigiladas_.count(e.xmap.window)) {
                    mapeada = e.xmap.window;
                } else if (e.type == damage_ + XDamageNotify) {
                    const auto& de = reinterpret_cast<const XDamageNotifyEvent&>(e);
                    if (auto it = dibujado_.find(de.drawable); it != dibujado_.end()) {
                        XRectangle r{de.area.x, de.area.y, de.area.width, de.area.height};
                        XUnionRectWithRegion(&r, it->second.region, it->second.region);
                        cambiada = de.drawable;
                    }
                } else if (e.type == ConfigureNotify && e.xconfigure.event == e.xconfigure.window) {
                    cambiada = e.xconfigure.window;
                }
                if (!suya && mapeada && Pid(mapeada) == pid && Titulo(mapeada) == titulo) {
                    mapa = ahora;
                    suya = mapeada;
                    cambiada = suya;
                }
                if (suya && cambiada == suya && Entera(suya)) {
                    pintada = ahora;
                    return true;
                }
            }
            const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite - Reloj::now()).count();
            if (resta <= 0 || !sigue())
                return false;
            pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::min<long long>(resta, 100)));
        }
    }

private:
    // Whether what was drawn in the window covers it whole at its present size.
    bool Entera(Window w) {
        const auto it = dibujado_.find(w);
        XWindowAttributes a{};
        if (it == dibujado_.end() || !XGetWindowAttributes(dpy_, w, &a) || a.width <= 0 || a.height <= 0)
            return false;
        return XRectInRegion(it->second.region, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height)) ==
               RectangleIn;
    }

    qint64 Pid(Window w) {
        Atom tipo = 0;
        int formato = 0;
        unsigned long n = 0, resto = 0;
        unsigned char* datos = nullptr;
        qint64 r = -1;
        if (XGetWindowProperty(dpy_, w, pid_, 0, 1, False, XA_CARDINAL, &tipo, &formato, &n, &resto, &datos) == Success &&
            datos && n == 1 && formato == 32)
            r = static_cast<qint64>(*reinterpret_cast<unsigned long*>(datos));
        if (datos)
            XFree(datos);
        return r;
    }
    QString Titulo(Window w) {
        Atom tipo = 0;
        int formato = 0;
        unsigned long n = 0, resto = 0;
        unsigned char* datos = nullptr;
        QString r;
        if (XGetWindowProperty(dpy_, w, nombre_, 0, 256, False, utf8_, &tipo, &formato, &n, &resto, &datos) == Success &&
            datos && formato == 8)
            r = QString::fromUtf8(reinterpret_cast<const char*>(datos), static_cast<int>(n));
        if (datos)
            XFree(datos);
        return r;
    }

    Display* dpy_ = nullptr;
    Window raiz_ = 0;
    Atom pid_ = 0, nombre_ = 0, utf8_ = 0;
    int damage_ = 0;   // the DAMAGE extension's first event
    std::set<Window> vigiladas_;
    struct Dibujo {
        Damage damage = 0;
        Region region = nullptr;   // the union of what was drawn since the window was created
    };
    std::map<Window, Dibujo> dibujado_;
};

// CPU time the process's threads have run so far (the scheduler's count, in nanoseconds).
double CpuProcesoMs(qint64 pid) {
    double ns = 0;
    const QDir tareas(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString& t : tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tareas.filePath(t + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly))
            ns += f.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

struct Muestras {
    std::vector<double> ms, cpuMs;   // to the map
    std::vector<double> pintadoMs;   // to the first complete paint
};

double Mediana(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

// Survey rows in the large company file: ten relvantas of 100,000 rows.
constexpr int kFilasGrande = 1000000;

struct Entorno {
    PantallaX x;
    VigiaVentanas vigia;
    QTemporaryDir plantilla, trabajo, plantillaGrande;
    QString error;
    Muestras programa, desnuda, grande, misma;
    // Per iteration: the large file's start over the demo file's; each over the same window with no
    // database started in the same iteration.
    std::vector<double> grandeSobreDemo, demoSobreMisma, grandeSobreMisma;

    QString Base() const { return trabajo.filePath(QStringLiteral("demo.db")); }

    // The demo database with `kFilasGrande` survey rows more, as a company file grows.
    bool PrepararGrande() {
        const QString ruta = plantillaGrande.filePath(QStringLiteral("demo.db"));
        if (!QFile::copy(plantilla.filePath(QStringLiteral("demo.db")), ruta))
            return Fallar(QStringLiteral("cannot copy the demo database"));
        medicion::BaseCruda b(ruta);
        b.Ejecutar(QStringLiteral(
                       "BEGIN; INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, "
                       "Precio, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga, Observaciones, IdLista, Finalizado, "
                       "Usuario, Competidor1, Competidor2, Competidor3, DatosOferta) "
                       "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "SELECT printf('%25s', 'A' || (i % 20000)), 'ARTICULO ' || (i % 20000), 'UN', 'MARCA ' || (i % 7), '', "
                       "100 + i % 100, 90 + i % 50, NULL, 95, 900000 + i / 100000, '2026-12-01', '', '0001', 1, 'demo', '', "
                       "'', '', '' FROM n; COMMIT; PRAGMA wal_checkpoint(TRUNCATE);")
                       .arg(kFilasGrande - 1));
        return true;
    }

    // Xvfb, the window manager, the watcher, and the demo database as `make demo-db` makes it.
    bool Preparar() {
        if (const QString f = PantallaX::Faltantes(); !f.isEmpty())
            return Fallar(QStringLiteral("missing: ") + f);
        if (!x.Iniciar())
            return Fallar(x.Error());
        if (!vigia.Abrir(x.Display()))
            return Fallar(QStringLiteral("cannot open ") + x.Display());
        const int codigo = QProcess::execute(QStringLiteral(RV_CREARDB),
                                             {plantilla.filePath(QStringLiteral("demo.db")),
                                              QStringLiteral(RV_SOURCE_DIR "/db/schema.sql"),
                                              QStringLiteral(RV_SOURCE_DIR "/db/demo.sql")});
        if (codigo != 0)
            return Fallar(QStringLiteral("relvanta-creardb failed"));
        return true;
    }

    bool Fallar(const QString& e) {
        error = e;
        return false;
    }

    // The working folder becomes a copy of the template's files: every start finds the same database.
    bool Copiar(bool grande = false) {
        const QDir t(trabajo.path()), p(grande ? plantillaGrande.path() : plantilla.path());
        for (const QString& f : t.entryList(QDir::Files))
            QFile::remove(t.filePath(f));
        for (const QString& f : p.entryList(QDir::Files))
            if (!QFile::copy(p.filePath(f), t.filePath(f)))
                return false;
        return true;
    }

    // One start: from the fork to the window mapped; then the process is ended.
    bool Arrancar(const QString& programa, const QStringList& argumentos, Muestras* m) {
        vigia.Vaciar();
        const auto t0 = Reloj::now();
        if (!x.IniciarPrograma(programa, argumentos))
            return Fallar(programa + QStringLiteral(" did not start"));
        const qint64 pid = x.Programa().processId();
        Reloj::time_point t1, t2;
        // A process that ends before mapping its window is seen at once (QProcess notes the end only
        // when asked).
        QProcess& proceso = x.Programa();
        const bool visto = vigia.Esperar(pid, kTitulo, 60000, t1, t2, [&] {
            return proceso.state() != QProcess::NotRunning && !proceso.waitForFinished(0);
        });
        const double cpu = visto ? CpuProcesoMs(pid) : 0;
        proceso.terminate();
        if (!proceso.waitForFinished(20000)) {
            proceso.kill();
            proceso.waitForFinished(5000);
        }
        if (!visto)
            return Fallar(programa + QStringLiteral(" mapped no window \"") + kTitulo + QStringLiteral("\": ") +
                          QString::fromLocal8Bit(proceso.readAll()) + QStringLiteral(" (or it was never drawn whole)"));
        if (m) {
            m->ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
            m->pintadoMs.push_back(std::chrono::duration<double, std::milli>(t2 - t0).count());
            m->cpuMs.push_back(cpu);
        }
        return true;
    }

    // The program started: the one built beside the benchmark unless RV_INICIO_PROGRAMA names another build
    // of it (to compare two builds in one run's conditions).
    static QString Programa() {
        const QString otro = qEnvironmentVariable("RV_INICIO_PROGRAMA");
        return otro.isEmpty() ? QStringLiteral(RV_RELVANTA) : otro;
    }

    bool Relvanta(Muestras* m, bool enGrande = false) {
        return Copiar(enGrande) && Arrancar(Programa(),
                                            {QStringLiteral("@Server=local;@DbName=") + Base() +
                                             QStringLiteral(";@Usuario=demo;@Password=;@UsuarioLogeado=demo;@Caja=1;")},
                                            m);
    }
    bool Desnuda(Muestras* m) { return Arrancar(QStringLiteral(RV_VENTANA_QT), {}, m); }
    bool Misma(Muestras* m) { return Arrancar(QStringLiteral(RV_VENTANA_RELVANTA), {}, m); }

    // The first start of the program makes the statistics database beside the company one and stores the
    // window's place: it runs on the template, so every timed start is an ordinary later one.
    bool PrimerInicio() {
        for (const QTemporaryDir* d : {&plantilla, &plantillaGrande}) {
            const QString base = d->filePath(QStringLiteral("demo.db"));
            if (!Arrancar(Programa(),
                          {QStringLiteral("@Server=local;@DbName=") + base +
                           QStringLiteral(";@Usuario=demo;@Password=;@UsuarioLogeado=demo;@Caja=1;")},
                          nullptr))
                return false;
        }
        return true;
    }
};

std::unique_ptr<Entorno>& Unico() {
    static std::unique_ptr<Entorno> e;
    return e;
}
Entorno& E() {
    if (!Unico())
        Unico() = std::make_unique<Entorno>();
    return *Unico();
}

constexpr int kVeces = 32;   // a multiple of 4: each order as often

void BM_InicioProcesos(benchmark::State& state) {
    Entorno& e = E();
    if (!e.Preparar() || !e.PrepararGrande() || !e.PrimerInicio() || !e.Desnuda(nullptr) || !e.Misma(nullptr) || !e.Relvanta(nullptr)) {
        state.SkipWithError(qPrintable(e.error));
        return;
    }
    for (auto _ : state) {
        // The demo and the large file alternate which starts first, and the window with no database starts
        // before both in one iteration and after both in the next: no side always follows the other.
        const size_t vuelta = e.programa.ms.size();
        const bool demoPrimero = vuelta % 2 == 0;
        const bool mismaPrimero = vuelta % 4 < 2;
        if (!e.Desnuda(&e.desnuda) || (mismaPrimero && !e.Misma(&e.misma)) ||
            !e.Relvanta(demoPrimero ? &e.programa : &e.grande, !demoPrimero) ||
            !e.Relvanta(demoPrimero ? &e.grande : &e.programa, demoPrimero) || (!mismaPrimero && !e.Misma(&e.misma))) {
            state.SkipWithError(qPrintable(e.error));
            return;
        }
        // The goals go by the first complete paint.
        e.grandeSobreDemo.push_back(e.grande.pintadoMs.back() / e.programa.pintadoMs.back());
        e.demoSobreMisma.push_back(e.programa.pintadoMs.back() / e.misma.pintadoMs.back());
        e.grandeSobreMisma.push_back(e.grande.pintadoMs.back() / e.misma.pintadoMs.back());
        state.SetIterationTime(e.programa.pintadoMs.back() / 1e3);
    }
    state.counters["programa_ms"] = Mediana(e.programa.pintadoMs);
    state.counters["base_ms"] = Mediana(e.desnuda.pintadoMs);
    state.counters["programa_cpu_ms"] = Mediana(e.programa.cpuMs);
    state.counters["base_cpu_ms"] = Mediana(e.desnuda.cpuMs);
    state.counters["ratio"] =
        Mediana(e.desnuda.pintadoMs) > 0 ? Mediana(e.programa.pintadoMs) / Mediana(e.desnuda.pintadoMs) : 0;
}
BENCHMARK(BM_InicioProcesos)->Iterations(kVeces)->UseManualTime()->Unit(benchmark::kMillisecond);

void Resumen() {
    const Entorno& e = E();
    std::printf("\nStart-up to the window mapped and to its first complete paint, whole processes on Xvfb + openbox "
                "(%zu starts each, alternated)\n\n",
                e.programa.ms.size());
    if (e.programa.ms.empty() || e.desnuda.ms.empty()) {
        std::printf("not measured: %s\n", qPrintable(e.error));
        std::fflush(stdout);
        return;
    }
    auto fila = [](const char* que, const Muestras& m) {
        std::printf("| %s | %.1f | %.1f | %.1f | %.1f | %.1f | %.1f |\n", que, Mediana(m.ms),
                    *std::min_element(m.ms.begin(), m.ms.end()), *std::max_element(m.ms.begin(), m.ms.end()),
                    Mediana(m.pintadoMs), *std::min_element(m.pintadoMs.begin(), m.pintadoMs.end()),
                    Mediana(m.cpuMs));
    };
    std::printf("| process | mapped, median (ms) | min (ms) | max (ms) | painted whole, median (ms) | min (ms) | "
                "CPU to the map, median (ms) |\n|---|---:|---:|---:|---:|---:|---:|\n");
    fila("relvanta on the demo database", e.programa);
    if (!e.grande.ms.empty())
        fila("relvanta on the demo database with 1,000,000 survey rows", e.grande);
    fila("bare Qt window", e.desnuda);
    if (!e.misma.ms.empty())
        fila("the survey window with no database (bench-ventana-relvanta)", e.misma);
    std::printf("\n");
    // No goal: the window itself, not the data, is most of this gap; the goal is against the same window with
    // no database, below.
    std::printf("start-up to the first complete paint, relvanta against a bare Qt window (medians): %.2fx\n",
                Mediana(e.programa.pintadoMs) / Mediana(e.desnuda.pintadoMs));
    std::printf("(CPU to the map, medians: %.2fx)\n", Mediana(e.programa.cpuMs) / Mediana(e.desnuda.cpuMs));
    if (!e.grandeSobreDemo.empty())
        medicion::Meta("start-up to the first complete paint, 1,000,000 survey rows against the demo file (median of " +
                           std::to_string(e.grandeSobreDemo.size()) + " alternated ratios)",
                       Mediana(e.grandeSobreDemo), 1.2);
    if (!e.demoSobreMisma.empty()) {
        medicion::Meta("start-up to the first complete paint on the demo file against the same window with no database "
                       "(median of alternated ratios)",
                       Mediana(e.demoSobreMisma), 1.1);
        medicion::Meta("start-up to the first complete paint on 1,000,000 survey rows against the same window with no "
                       "database (median of "
                       "alternated ratios)",
                       Mediana(e.grandeSobreMisma), 1.1);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        Resumen();
        Unico().reset();   // the X server and its window manager end while Qt is still up
    });
}
