// The paged grid on a relvanta of 100,000 rows, shown as the survey window shows it: the control with
// the window's design settings, bound to the relvanta's SELECT keyed by ID, in a shown top-level widget
// of the window's grid size, every figure taken until the grid is painted (repaint, events run). Another
// relvanta's rows share the table, as they do in use.
//
// For each view (ID order; ordered by ID descending, DescripcionArticulo, Marca, Precio; a find on one
// column and on all columns): applying it and showing its first page, and its first, middle and last
// pages. Beside each, in the same iterations, a baseline doing the same work bare: a shown QTableWidget
// of the same size and columns, filled with the rows of the plainest query of the same page. A page's
// baseline reads the page's rows by their keys (the view's ordered keys read beforehand, untimed);
// applying a view's baseline is the plain ranked query of its first page (ORDER BY ... LIMIT, the find's
// condition in its WHERE) after its COUNT(*) taken as the program takes it: given up, as the program gives
// it up, once it has used the program's budget of CPU time (the program then shows the first page with
// its count pending and takes the count from the list it reads behind). The page selector is timed alone
// at 10 and 10,000 pages.
#include "Medicion.h"

#include "core/AccesoDatos.h"
#include "grid/FrmCampos.h"
#include "grid/QvDbGrid.h"
#include "platform/Controles.h"
#include "platform/ControlesLista.h"
#include "platform/ControlesUsuario.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "support/BaseDePrueba.h"
#include "survey/DatosRelvanta.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <thread>
#include <memory>
#include <vector>

#include <malloc.h>
#include <time.h>

struct QvDbGridAccesoPruebas {
    static void Buscar(QvDbGrid& g, const QString& campo, const QString& texto) {
        for (int i = 0; i < g.CboFiltroCampo->ListCount(); ++i)
            if (g.CboFiltroCampo->List(i) == campo)
                g.CboFiltroCampo->ListIndex(i);
        g.txtBuscar->Text(texto);
        g.BuscarTexto();
    }
    static void Actualizar(QvDbGrid& g) { g.Toolbar1_ButtonClick(QStringLiteral("ACTUALIZAR")); }
    static void OrdenNatural(QvDbGrid& g) { g.ImgOrdenN_Click(); }
    // What a recount does to the page selector: its entries, then the current page's chosen.
    static void Selector(QvDbGrid& g, int paginas) {
        g.LlenarSelector(paginas);
        g.MostrarPagina();
    }
    static QComboBox* CajaSelector(QvDbGrid& g) { return g.cboPagSelect; }
    static qint64 TopeCuenta(QvDbGrid& g) { return g.topeCuentaNs_; }
    static void TopeCuenta(QvDbGrid& g, qint64 ns) { g.topeCuentaNs_ = ns; }
    static bool CuentaPendiente(QvDbGrid& g) { return g.cuentaPendiente_; }
    static void EsperarLista(QvDbGrid& g) { g.EsperarLectura(); }
    // The page chosen in the selector, as the clerk chooses it.
    static void ElegirPagina(QvDbGrid& g, int pagina) { g.cboPagSelect->ListIndex(pagina - 1); }
    static void Siguiente(QvDbGrid& g) { g.cmdSiguiente_Click(); }
    static void Ultima(QvDbGrid& g) { g.cmdUltimo_Click(); }
    static void Columnas(QvDbGrid& g) { g.cmdColumnas_Click(); }
    // The list of the view before, kept apart, forgotten: the next new view has no list at hand.
    static void OlvidarListaAparte(QvDbGrid& g) { g.aparte_ = {}; }
    static void PrimeraPagina(QvDbGrid& g) { g.cmdPrimero_Click(); }
};
using Acceso = QvDbGridAccesoPruebas;

namespace {

using medicion::BaseCruda;
using medicion::Par;

#ifndef RV_GRILLA_FILAS
#define RV_GRILLA_FILAS 100000
#endif
constexpr int kFilas = RV_GRILLA_FILAS;
// The goals by size: a page after a write (the grid's own or another connection's), and an order or find
// applied with its first page (a find over all columns followed by an order, too).
constexpr double kMetaPaginaEscrita = kFilas > 100000 ? 100.0 : 50.0;
constexpr double kMetaAplicar = kFilas > 100000 ? 500.0 : 300.0;
constexpr int kPorPagina = 20;
constexpr qint32 kRelvanta = 7;
const char* kColumnas = "IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, Relvanta1, "
                        "Relvanta2, Relvanta3, DatosOferta, ID";

// A view of the rows: an ordering (grid column by its header, 1 ascending, 2 descending; none: the
// SELECT's own ID order) and a find (field, text; none). `orden` and `filtro` are the same in plain SQL
// for the baselines.
struct Vista {
    const char* nombre;
    const char* columna;
    int sentido;
    const char* campo;
    const char* texto;
    const char* orden;
    const char* filtro;
};
const char* const kTodas =
    "(CAST(IdArticulo AS TEXT) LIKE '%77%' ESCAPE '\\' OR CAST(DescripcionArticulo AS TEXT) LIKE '%77%' ESCAPE '\\' "
    "OR CAST(Presentacion AS TEXT) LIKE '%77%' ESCAPE '\\' OR CAST(Marca AS TEXT) LIKE '%77%' ESCAPE '\\' "
    "OR CAST(Comentario AS TEXT) LIKE '%77%' ESCAPE '\\' OR CAST(Precio AS TEXT) LIKE '%77%' ESCAPE '\\' "
    "OR CAST(Relvanta1 AS TEXT) LIKE '%77%' ESCAPE '\\' OR CAST(Relvanta2 AS TEXT) LIKE '%77%' ESCAPE '\\' "
    "OR CAST(Relvanta3 AS TEXT) LIKE '%77%' ESCAPE '\\' OR CAST(DatosOferta AS TEXT) LIKE '%77%' ESCAPE '\\' "
    "OR CAST(ID AS TEXT) LIKE '%77%' ESCAPE '\\')";
const Vista kVistas[] = {
    {"id", nullptr, 0, nullptr, nullptr, "ID", ""},
    {"id-desc", "ID", 2, nullptr, nullptr, "ID DESC", ""},
    {"descripcion", "DescripcionArticulo", 1, nullptr, nullptr, "DescripcionArticulo, ID", ""},
    {"marca", "Marca", 1, nullptr, nullptr, "Marca, ID", ""},
    {"precio-desc", "Precio", 2, nullptr, nullptr, "Precio DESC, ID", ""},
    {"busqueda-columna", nullptr, 0, "DescripcionArticulo", "ulo 9", "ID",
     " AND CAST(DescripcionArticulo AS TEXT) LIKE '%ulo 9%' ESCAPE '\\'"},
    {"busqueda-todas", nullptr, 0, "Todos", "77", "ID", nullptr},
};
constexpr int kCantVistas = sizeof(kVistas) / sizeof(kVistas[0]);

QString FiltroSql(const Vista& v) {
    return v.filtro ? QString::fromUtf8(v.filtro) : QStringLiteral(" AND ") + QString::fromUtf8(kTodas);
}

// The window's grid as it shows it, and the bare table of the baselines beside it, same size.
struct Entorno {
    std::unique_ptr<BaseDePrueba> base;
    std::unique_ptr<BaseCruda> cruda;
    std::unique_ptr<QWidget> ventana;
    QvDbGrid* grilla = nullptr;
    std::unique_ptr<QTableWidget> tabla;
    std::unique_ptr<QComboBox> combo;
    int vista = -1;
    std::vector<qint64> claves;   // the current view's keys in its order, for the baselines
};

Entorno& E();

void Pintar(QWidget& w) {
    w.repaint();
    QCoreApplication::processEvents();
}

QvDbGrid& G() { return *E().grilla; }

int ColumnaTitulada(const char* titulo) {
    FlexGrid& f = *G().MsFlexGrid;
    for (int c = 1; c < f.Cols(); ++c)
        if (f.TextMatrix(0, c) == QLatin1String(titulo))
            return c;
    std::fprintf(stderr, "no column %s\n", titulo);
    std::abort();
}

// The grid brought to view `i` from any other (untimed when called to prepare).
void AplicarVista(int i) {
    const Vista& v = kVistas[i];
    if (v.columna) {
        G().MsFlexGrid->Col(ColumnaTitulada(v.columna));
        if (v.sentido == 1)
            G().ImgOrdenAsc_Click();
        else
            G().ImgOrdenDesc_Click();
    } else if (v.campo) {
        Acceso::Buscar(G(), QString::fromUtf8(v.campo), QString::fromUtf8(v.texto));
    }
    Pintar(*E().ventana);
}

// Back to the SELECT's own order, no find, page 1.
void VistaInicial() {
    Acceso::Actualizar(G());
    Acceso::OrdenNatural(G());
    int uno = 1;
    G().CargarPagina(uno);
    E().vista = 0;
}

// The first column of a query's rows as keys, read bare.
std::vector<qint64> Claves(const QString& sql) {
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(E().cruda->Manejador(), texto.constData(), -1, &st, nullptr);
    std::vector<qint64> r;
    while (sqlite3_step(st) == SQLITE_ROW)
        r.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    return r;
}

// The keys of view `i` in its order, read bare.
std::vector<qint64> ClavesDe(int i) {
    const Vista& v = kVistas[i];
    return Claves(QStringLiteral("SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = %1%2 ORDER BY %3")
                      .arg(kRelvanta)
                      .arg(FiltroSql(v), QString::fromUtf8(v.orden)));
}

// The first page of the relvanta under a filter (" AND ..." or empty) in an order, and the count of its rows.
std::pair<QString, QString> PrimeraPaginaYCuenta(const QString& filtro, const char* orden) {
    return {QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE IdRelvanta = %2%3 ORDER BY %4 LIMIT %5")
                .arg(QLatin1String(kColumnas))
                .arg(kRelvanta)
                .arg(filtro, QString::fromUtf8(orden))
                .arg(kPorPagina),
            QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1%2").arg(kRelvanta).arg(filtro)};
}

// The bare table filled with the rows of a query (every column as text) and painted.
void LlenarTabla(const QString& sql) {
    QTableWidget& t = *E().tabla;
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(E().cruda->Manejador(), texto.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "baseline: %s in %s\n", sqlite3_errmsg(E().cruda->Manejador()), texto.constData());
        std::abort();
    }
    t.clearContents();
    int fila = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        if (fila >= t.rowCount())
            t.setRowCount(fila + 1);
        for (int c = 0, n = sqlite3_column_count(st); c < n; ++c)
            t.setItem(fila, c + 1,
                      new QTableWidgetItem(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                                             sqlite3_column_bytes(st, c))));
        t.setItem(fila, 0, new QTableWidgetItem(QString::number(fila + 1)));
        ++fila;
    }
    t.setRowCount(fila);
    sqlite3_finalize(st);
    Pintar(t);
}

qint64 TiempoHilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// The count as the program takes it before the first page: on the bare connection, given up once it has
// used `topeNs` of the thread's CPU time (checked every 1,000 steps, as the program's connection does).
// True when it ended within the budget.
bool CuentaConTope(const QString& sql, qint64 topeNs) {
    sqlite3* db = E().cruda->Manejador();
    const QByteArray texto = sql.toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, texto.constData(), -1, &st, nullptr) != SQLITE_OK)
        std::abort();
    qint64 fin = TiempoHilo() + topeNs;
    sqlite3_progress_handler(db, 1000, [](void* p) { return TiempoHilo() >= *static_cast<qint64*>(p) ? 1 : 0; }, &fin);
    const int rc = sqlite3_step(st);
    sqlite3_progress_handler(db, 0, nullptr, nullptr);
    benchmark::DoNotOptimize(rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0);
    sqlite3_finalize(st);
    return rc == SQLITE_ROW;
}

// The baseline's first page: the count taken as the program takes it (whether it was done within the
// budget), then the page's rows in the bare table.
bool PrimeraPaginaBase(const std::pair<QString, QString>& consultas, qint64 topeNs) {
    const bool contada = CuentaConTope(consultas.second, topeNs);
    LlenarTabla(consultas.first);
    return contada;
}

QString ConsultaPorClaves(const std::vector<qint64>& claves, qint64 desde) {
    QString lista;
    for (qint64 i = desde; i < std::min<qint64>(desde + kPorPagina, static_cast<qint64>(claves.size())); ++i)
        lista += (lista.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(claves[static_cast<size_t>(i)]);
    return QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE ID IN (%2)").arg(QLatin1String(kColumnas), lista);
}

Entorno& E() {
    static Entorno e = [] {
        Entorno n;
        ServicioMensajes::Guionizar();
        n.base = std::make_unique<BaseDePrueba>();
        // 100,000 rows of relvanta 7 and 5,000 of relvanta 3, interleaved as two surveys typed at once are.
        const QString filas = QStringLiteral(
            "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, "
            "Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga, Usuario, IdLista, DatosOferta) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT printf('%25s', 'A' || i), 'ARTICULO ' || i, 'UN', 'MARCA ' || (i % 7), NULL, 100 + i % 100, "
            "90 + i % 50, NULL, 95, CASE WHEN i % 21 = 0 THEN 3 ELSE %2 END, '2026-12-01', 'demo', '0001', '' FROM n;")
                                  .arg(kFilas + kFilas / 20)
                                  .arg(kRelvanta);
        if (!n.base->Valida() || !n.base->EjecutarSqlite(filas) || !n.base->Conectar(gDatos())) {
            std::fprintf(stderr, "no se pudo preparar la base: %s\n", qPrintable(n.base->Error()));
            std::abort();
        }
        n.cruda = std::make_unique<BaseCruda>(n.base->Ruta());

        // The survey window's grid: 10140 x 4665 twips at 96 dots an inch.
        const QSize tamano(676, 311);
        n.ventana = std::make_unique<QWidget>();
        n.ventana->resize(tamano);
        auto* g = new QvDbGrid(n.ventana.get());
        g->resize(tamano);
        BolsaPropiedades b;
        DatosRelvanta::PropiedadesGrilla(b);
        g->ReadProperties(b);
        n.ventana->show();
        const DatosRelvanta::ConsultaGrilla q = DatosRelvanta::ConsultaGrillaRelvanta(kRelvanta);
        g->PrimaryKey(q.Clave);
        g->SQL(q.Sql);
        g->OcultarOrdenar(false);
        // RV_GRILLA_CUENTA_ENTERA=1: every count taken whole before the first page, as the grid did
        // before it left a costly count to the list read behind (to compare the two in one build).
        if (qEnvironmentVariableIntValue("RV_GRILLA_CUENTA_ENTERA") == 1)
            Acceso::TopeCuenta(*g, std::numeric_limits<qint64>::max() / 2);
        g->LoadQvDBGrid();
        n.grilla = g;

        n.tabla = std::make_unique<QTableWidget>(kPorPagina, 12);
        n.tabla->resize(tamano);
        n.tabla->show();
        n.combo = std::make_unique<QComboBox>();
        n.combo->show();
        QCoreApplication::processEvents();
        // Warm: the selector's first fill sets up its list once.
        for (int paginas : {10, 10000, 1})
            Acceso::Selector(*g, paginas);
        return n;
    }();
    return e;
}

void Preparar(int vista) {
    if (E().vista != vista) {
        VistaInicial();
        AplicarVista(vista);
        // Pages are timed on a settled view: until the list of row keys read behind is taken, a page near the
        // start comes from the offset query, which sorts the view up to it (timed by the apply goal).
        Acceso::EsperarLista(G());
        E().vista = vista;
        E().claves = ClavesDe(vista);
    }
}

// Applying a view from the SELECT's own order and showing its first page, beside the plain ranked query
// of that page and its count taken as the program takes it (given up past the program's budget).
void BM_Aplicar(benchmark::State& state) {
    const int i = static_cast<int>(state.range(0));
    const Vista& v = kVistas[i];
    E();
    const auto consultas = PrimeraPaginaYCuenta(FiltroSql(v), v.orden);
    const qint64 tope = Acceso::TopeCuenta(G());
    Par par;
    int pendientes = 0, contadasBase = 0, vueltas = 0;
    for (auto _ : state) {
        VistaInicial();
        Pintar(*E().ventana);
        medicion::Iteracion(
            state, par,
            [&] { contadasBase += PrimeraPaginaBase(consultas, tope) ? 1 : 0; },
            [&] {
                medicion::Retenida(par, [&] {
                    if (i == 0) {
                        // The SELECT's own order is applied by binding it: the window's load of a relvanta.
                        G().LoadQvDBGrid();
                        Pintar(*E().ventana);
                    } else {
                        AplicarVista(i);
                    }
                });
            });
        pendientes += Acceso::CuentaPendiente(G()) ? 1 : 0;
        ++vueltas;
        E().vista = i;
    }
    E().claves = ClavesDe(i);
    if (G().PaginaActual() != 1 || G().UltimaPagina() != (static_cast<int>(E().claves.size()) + kPorPagina - 1) / kPorPagina)
        state.SkipWithError("unexpected pages");
    // The first page shown (taken before the view's list was read) is the view's first rows.
    {
        FlexGrid& f = *G().MsFlexGrid;
        const int id = ColumnaTitulada("ID");
        for (int r = 1; r < f.Rows(); ++r)
            if (static_cast<size_t>(r - 1) >= E().claves.size() ||
                f.TextMatrix(r, id).toLongLong() != E().claves[static_cast<size_t>(r - 1)]) {
                state.SkipWithError("the first page differs from the view's");
                break;
            }
    }
    state.SetLabel(QStringLiteral("%1 pages; count pending at the paint %2 of %3 (baseline counted %4 of %3)")
                       .arg(G().UltimaPagina())
                       .arg(pendientes)
                       .arg(vueltas)
                       .arg(contadasBase)
                       .toStdString());
    medicion::Informar(state, par, std::string("aplicar/") + v.nombre);
}

// A page of a view (0 first, 1 middle, 2 last) loaded and painted, beside its rows read by their keys
// into the bare table.
void BM_Pagina(benchmark::State& state) {
    const int i = static_cast<int>(state.range(0));
    Preparar(i);
    const int ultima = G().UltimaPagina();
    int pagina = state.range(1) == 0 ? 1 : state.range(1) == 1 ? (ultima + 1) / 2 : ultima;
    if (pagina != G().PaginaActual())
        G().CargarPagina(pagina);
    if (G().PaginaActual() != pagina)
        state.SkipWithError("page not reached");
    const QString base = ConsultaPorClaves(E().claves, static_cast<qint64>(pagina - 1) * kPorPagina);
    // The grid's shown keys are those of the baseline, in order.
    {
        FlexGrid& f = *G().MsFlexGrid;
        const int id = ColumnaTitulada("ID");
        for (int r = 1; r < f.Rows(); ++r)
            if (f.TextMatrix(r, id).toLongLong() != E().claves[static_cast<size_t>((pagina - 1) * kPorPagina + r - 1)]) {
                state.SkipWithError("the grid's rows differ from the view's");
                break;
            }
    }
    Par par;
    for (auto _ : state)
        medicion::Iteracion(
            state, par, [&] { LlenarTabla(base); },
            [&] {
                medicion::Retenida(par, [&] {
                    G().CargarGrid();
                    Pintar(*E().ventana);
                });
            });
    state.SetLabel(QStringLiteral("page %1 of %2").arg(pagina).arg(ultima).toStdString());
    const char* cual[] = {"primera", "media", "ultima"};
    medicion::Informar(state, par, std::string("pagina/") + kVistas[i].nombre + "/" + cual[state.range(1)]);
}

void ArgsPaginas(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < kCantVistas; ++i)
        for (int p = 0; p < 3; ++p)
            b->Args({i, p});
}

// The last page over the first of a view, alternated in one loop (which goes first swaps every
// iteration); the goal checks the median of the per-iteration ratios.
void BM_UltimaSobrePrimera(benchmark::State& state) {
    const int i = static_cast<int>(state.range(0));
    Preparar(i);
    int ultima = G().UltimaPagina();
    int primera = 1;
    auto pagina = [](int n) {
        return [n] {
            int p = n;
            G().CargarPagina(p);
            Pintar(*E().ventana);
        };
    };
    // Each side starts from the middle page (untimed): with the order swapped every iteration, a side
    // would otherwise follow the same page and load nothing.
    const int media = (ultima + 1) / 2;
    for (auto _ : state)
        medicion::Alternar(state, std::string("ultima-sobre-primera/") + kVistas[i].nombre, pagina(ultima), pagina(primera),
                           1.0, [&] {
                               int m = media;
                               G().CargarPagina(m);
                               Pintar(*E().ventana);
                           });
    if (G().PaginaActual() != primera && G().PaginaActual() != ultima)
        state.SkipWithError("page not reached");
}

// Whether the page shown holds the view's keys at its place, as last read into E().claves.
bool PaginaComoLaVista() {
    FlexGrid& f = *G().MsFlexGrid;
    const int id = ColumnaTitulada("ID");
    const qint64 desde = static_cast<qint64>(G().PaginaActual() - 1) * kPorPagina;
    for (int r = 1; r < f.Rows(); ++r)
        if (desde + r - 1 >= static_cast<qint64>(E().claves.size()) ||
            f.TextMatrix(r, id).toLongLong() != E().claves[static_cast<size_t>(desde + r - 1)])
            return false;
    return true;
}

// The page shown after a write of the grid's own connection, as the window shows it: a price stored on
// the page (then the page loaded again), a row added or a row deleted (then the window's recount: count,
// page list and the page). Beside it, the same write on the same connection (so the grid sees it as its
// own) and the page's rows, read by their keys afterwards untimed, filled into the bare table. After the
// run the page shown is checked against the view's keys read afresh.
void BM_TrasEscritura(benchmark::State& state) {
    const int i = static_cast<int>(state.range(0));
    const int tipo = static_cast<int>(state.range(1));   // 0 price stored, 1 row added, 2 row deleted
    Preparar(i);
    int media = (G().UltimaPagina() + 1) / 2;
    G().CargarPagina(media);
    sqlite3* propia = gDatos().ManejadorSqlite();
    static int vez = 0;
    Par par;
    for (auto _ : state) {
        ++vez;
        // A row of the page shown, and one more for the baseline, each written once.
        FlexGrid& f = *G().MsFlexGrid;
        const int id = ColumnaTitulada("ID");
        const qint64 filaPrograma = f.TextMatrix(1 + vez % std::max(1, f.Rows() - 2), id).toLongLong();
        const qint64 filaBase = f.TextMatrix(f.Rows() - 1, id).toLongLong();
        auto escritura = [&](qint64 fila, int n) {
            switch (tipo) {
            case 0: return QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = %1, DatosOferta = '' WHERE ID = %2 AND IdRelvanta = %3")
                           .arg(100 + n % 90).arg(fila).arg(kRelvanta);
            case 1: return QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, "
                                          "Precio, IdRelvanta, Fechacarga, Usuario, IdLista, DatosOferta) VALUES "
                                          "('N%1', 'ARTICULO NUEVO %1', 'UN', 'MARCA %2', %3, %4, '2026-12-01', 'demo', '0001', '')")
                           .arg(n).arg(n % 7).arg(100 + n % 90).arg(kRelvanta);
            default: return QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = %1 AND IdRelvanta = %2").arg(fila).arg(kRelvanta);
            }
        };
        const QByteArray base = escritura(filaBase, 2 * vez).toUtf8();
        const QString programa = escritura(filaPrograma, 2 * vez + 1);
        par.base += medicion::Segundos([&] {
            sqlite3_exec(propia, base.constData(), nullptr, nullptr, nullptr);
            LlenarTabla(ConsultaPorClaves(E().claves, static_cast<qint64>(G().PaginaActual() - 1) * kPorPagina));
        });
        double cpu = 0;
        const double t = medicion::Segundos(
            [&] {
                gDatos().Ejecutar(programa);
                medicion::Retenida(par, [&] {
                    if (tipo == 0)
                        G().CargarGrid();
                    else
                        G().CargarPaginas();
                    Pintar(*E().ventana);
                });
            },
            &cpu);
        par.programa += t;
        par.programaCpu += cpu;
        ++par.iteraciones;
        state.SetIterationTime(t);
    }
    // The page shown is the view's, as read afresh.
    E().claves = ClavesDe(i);
    if (!PaginaComoLaVista())
        state.SkipWithError("the grid's rows differ from the view's after the writes");
    const char* cual[] = {"precio", "alta", "baja"};
    medicion::Informar(state, par, std::string("tras-escritura/") + kVistas[i].nombre + "/" + cual[tipo]);
}

// One iteration of a move: the baseline's query into the bare table (after `cuenta`, the view's COUNT(*), when
// given), then the grid moved to `pagina`, painted.
void MoverComparado(benchmark::State& state, Par& par, const QString& base, int pagina, const QString& cuenta = {}) {
    medicion::Iteracion(
        state, par,
        [&] {
            if (!cuenta.isEmpty())
                benchmark::DoNotOptimize(E().cruda->Numero(cuenta));
            LlenarTabla(base);
        },
        [&] {
            medicion::Retenida(par, [&] {
                int p = pagina;
                G().CargarPagina(p);
                Pintar(*E().ventana);
            });
        });
    if (G().PaginaActual() != pagina)
        state.SkipWithError("page not reached");
}

// After the writes: the page shown and the count are those of view `i`, as read afresh.
void ComprobarTrasEscrituras(benchmark::State& state, int i) {
    E().claves = ClavesDe(i);
    if (!PaginaComoLaVista())
        state.SkipWithError("the grid's rows differ from the view's after the writes");
    if (G().UltimaPagina() != static_cast<int>((E().claves.size() + kPorPagina - 1) / kPorPagina))
        state.SkipWithError("the page count differs from the view's after the writes");
}

// The page shown after another connection's write (another workstation's save: a price stored, a row
// added, a row deleted, committed on the bare connection), alternated with the same write made on the grid's
// own connection (the window's save). Each iteration moves to the other of two neighbouring pages, as a user
// paging on does; the write is untimed, the page is timed. Beside each, the page's rows read by their keys
// into the bare table. After the run the page and the count are checked against the view read afresh.
void BM_TrasEscrituraAjena(benchmark::State& state) {
    const int i = static_cast<int>(state.range(0));
    const int tipo = static_cast<int>(state.range(1));   // 0 price stored, 1 row added, 2 row deleted
    Preparar(i);
    const int media = (G().UltimaPagina() + 1) / 2;
    int pagina = media;
    G().CargarPagina(pagina);
    static int vez = 1000;
    Par ajena, propia;
    int vuelta = 0;
    for (auto _ : state) {
        ++vez;
        const bool deOtra = vuelta++ % 2 == 0;
        FlexGrid& f = *G().MsFlexGrid;
        const int id = ColumnaTitulada("ID");
        const qint64 fila = f.TextMatrix(1 + vez % std::max(1, f.Rows() - 2), id).toLongLong();
        QString sql;
        switch (tipo) {
        case 0: sql = QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARTICULO %1 B', Marca = 'MARCA %2', "
                                     "Precio = %3 WHERE ID = %4 AND IdRelvanta = %5")
                          .arg(vez).arg(vez % 7).arg(100 + vez % 90).arg(fila).arg(kRelvanta);
            break;
        case 1: sql = QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, "
                                     "Precio, IdRelvanta, Fechacarga, Usuario, IdLista, DatosOferta) VALUES "
                                     "('M%1', 'ARTICULO %1', 'UN', 'MARCA %2', %3, %4, '2026-12-01', 'demo', '0001', '')")
                          .arg(vez).arg(vez % 7).arg(100 + vez % 90).arg(kRelvanta);
            break;
        default: sql = QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = %1 AND IdRelvanta = %2").arg(fila).arg(kRelvanta);
            break;
        }
        if (deOtra)
            E().cruda->Ejecutar(sql);
        else
            gDatos().Ejecutar(sql);
        pagina = pagina == media ? media + 1 : media;
        E().claves = ClavesDe(i);   // untimed: the baseline's keys of the view as it now is
        const QString base = ConsultaPorClaves(E().claves, static_cast<qint64>(pagina - 1) * kPorPagina);
        Par& par = deOtra ? ajena : propia;
        MoverComparado(state, par, base, pagina);
    }
    ComprobarTrasEscrituras(state, i);
    const char* cual[] = {"precio", "alta", "baja"};
    medicion::Informar(state, propia, std::string("tras-escritura-propia-alternada/") + kVistas[i].nombre + "/" + cual[tipo]);
    medicion::Informar(state, ajena, std::string("tras-escritura-ajena/") + kVistas[i].nombre + "/" + cual[tipo]);
}

// The page after a write the list of keys cannot follow row by row, as the user pages on: 65 or 5,000 rows
// written by another connection in one statement, or 70 saves of the grid's own connection (each followed by
// the page loaded again, as the window does) and then one save of another connection. The write is untimed;
// the move to the neighbouring page is timed until painted (the list is then read again behind, never
// inside the click, and the page comes by its offset query meanwhile). Baseline: the bare queries the move
// needs, the view's COUNT(*) and one ranked page query (ORDER BY ... LIMIT 20 OFFSET k) of the same page into
// the bare table. Between iterations, untimed, the list read behind is let end and taken. After the run the page and the count are checked against the view.
void BM_TrasEscrituraGrande(benchmark::State& state) {
    const int i = static_cast<int>(state.range(0));
    const int caso = static_cast<int>(state.range(1));   // 0: 65 rows, 1: 5,000 rows, 2: 70 own saves then one
    const Vista& v = kVistas[i];
    Preparar(i);
    const int media = (G().UltimaPagina() + 1) / 2;
    int pagina = media;
    G().CargarPagina(pagina);
    static int vez = 5000;
    Par par;
    for (auto _ : state) {
        ++vez;
        const int filas = caso == 1 ? 5000 : 65;
        const QString tocar = QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARTICULO ' || ID || ' %1', "
                                             "Marca = 'MARCA ' || ((ID + %1) % 7) WHERE ID IN (SELECT ID FROM V_MV_RELVANTA "
                                             "WHERE IdRelvanta = %2 ORDER BY ID LIMIT %3 OFFSET %4)")
                                  .arg(vez)
                                  .arg(kRelvanta)
                                  .arg(filas)
                                  .arg((vez * 7919) % (kFilas - filas));
        if (caso == 2) {
            for (int k = 0; k < 70; ++k) {
                gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Relvanta1 = %1 WHERE ID = %2")
                                      .arg(vez % 100 + k)
                                      .arg(1 + (vez * 131 + k * 977) % kFilas));
                G().CargarGrid();
            }
            E().cruda->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = %1 WHERE ID = %2").arg(vez % 90).arg(1 + vez % kFilas));
        } else {
            E().cruda->Ejecutar(tocar);
        }
        pagina = pagina == media ? media + 1 : media;
        const QString base = QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE IdRelvanta = %2%3 ORDER BY %4 LIMIT %5 OFFSET %6")
                                 .arg(QLatin1String(kColumnas))
                                 .arg(kRelvanta)
                                 .arg(v.campo ? FiltroSql(v) : QString(), QString::fromUtf8(v.orden))
                                 .arg(kPorPagina)
                                 .arg(static_cast<qint64>(pagina - 1) * kPorPagina);
        // The move after writes needs the page and the count of the rows there are now.
        MoverComparado(state, par, base, pagina,
                       QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1%2")
                           .arg(kRelvanta)
                           .arg(v.campo ? FiltroSql(v) : QString()));
        // Untimed: the list read behind ends and is taken, as it is while the user reads the page.
        state.PauseTiming();
        Acceso::EsperarLista(G());
        G().CargarGrid();
        state.ResumeTiming();
    }
    ComprobarTrasEscrituras(state, i);
    const char* cual[] = {"65", "5000", "propias-y-una"};
    medicion::Informar(state, par, std::string("tras-escritura-grande/") + v.nombre + "/" + cual[caso]);
}

void ArgsEscriturasGrandes(benchmark::internal::Benchmark* b) {
    for (int i : {2, 0})   // a text order (description) and the SELECT's own
        for (int c = 0; c < 3; ++c)
            b->Args({i, c});
}

void ArgsEscriturasAjenas(benchmark::internal::Benchmark* b) {
    for (int i : {2, 3, 0})   // text orders (description, brand) and the SELECT's own
        for (int t = 0; t < 3; ++t)
            b->Args({i, t});
}

// A find over all columns, then an order by a column (description, brand, price descending), each applied as
// the user applies it from the SELECT's own order: the find and the ordered first page together. Beside it,
// the bare queries the view needs: its COUNT(*) and the plain ranked query of that page (the find's condition
// in its WHERE, ORDER BY ... LIMIT).
void BM_BuscarYOrdenar(benchmark::State& state) {
    E();
    const int orden = static_cast<int>(state.range(0));   // the view giving the order: 2 description, 3 brand, 4 price
    // 1: half the machine's processors kept busy by other work (a thread each, spinning) the whole run.
    const bool ocupada = state.range(1) == 1;
    std::atomic<bool> parar{false};
    std::vector<std::thread> ocupantes;
    if (ocupada)
        for (unsigned n = 0; n < std::max(1u, std::thread::hardware_concurrency() / 2); ++n)
            ocupantes.emplace_back([&parar] {
                volatile unsigned long x = 0;
                while (!parar.load(std::memory_order_relaxed))
                    x = x + 1;
            });
    const Vista& o = kVistas[orden];
    const QString filtro = QStringLiteral(" AND ") + QString::fromUtf8(kTodas);
    const auto consultas = PrimeraPaginaYCuenta(filtro, o.orden);
    Par par;
    for (auto _ : state) {
        VistaInicial();
        Pintar(*E().ventana);
        medicion::Iteracion(
            state, par,
            [&] {
                benchmark::DoNotOptimize(E().cruda->Numero(consultas.second));
                LlenarTabla(consultas.first);
            },
            [&] {
                medicion::Retenida(par, [&] {
                    AplicarVista(6);   // find "77" over all columns
                    AplicarVista(orden);
                });
            });
        E().vista = -1;
    }
    // The first page shown is the first of the view read afresh.
    {
        const QString sql = QStringLiteral("SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = %1%2 ORDER BY %3 LIMIT %4")
                                .arg(kRelvanta)
                                .arg(filtro, QString::fromUtf8(o.orden))
                                .arg(kPorPagina);
        const std::vector<qint64> ids = Claves(sql);
        FlexGrid& f = *G().MsFlexGrid;
        const int id = ColumnaTitulada("ID");
        for (int r = 1; r < f.Rows(); ++r)
            if (static_cast<size_t>(r - 1) >= ids.size() || f.TextMatrix(r, id).toLongLong() != ids[static_cast<size_t>(r - 1)]) {
                state.SkipWithError("the first page differs from the view's");
                break;
            }
    }
    parar = true;
    for (std::thread& t : ocupantes)
        t.join();
    Acceso::EsperarLista(G());
    medicion::Informar(state, par, std::string("buscar-todas-y-ordenar/") + o.nombre + (ocupada ? "/ocupada" : ""));
}

void ArgsEscrituras(benchmark::internal::Benchmark* b) {
    for (int i = 0; i < kCantVistas; ++i)
        for (int t = 0; t < 3; ++t)
            b->Args({i, t});
}

// The page selector on a recount: its entries and the current one chosen, painted. At 10,000 pages
// beside the same at 10 pages, alternated in the same iterations (the goal's ratio), and beside a bare
// combo box given its 10,000 entries (what filling it entry by entry costs).
void BM_Selector(benchmark::State& state) {
    const bool contraCombo = state.range(0) == 1;
    E();
    QStringList entradas;
    for (int p = 1; p <= 10000; ++p)
        entradas << QString::number(p);
    auto selector = [](int paginas) {
        Acceso::Selector(G(), paginas);
        Pintar(*Acceso::CajaSelector(G()));
    };
    Par par;
    for (auto _ : state)
        medicion::Iteracion(
            state, par,
            [&] {
                if (!contraCombo) {
                    selector(10);
                    return;
                }
                E().combo->clear();
                E().combo->addItems(entradas);
                E().combo->setCurrentIndex(0);
                Pintar(*E().combo);
            },
            [&] { selector(10000); }, [&] { Acceso::Selector(G(), 1); });
    medicion::Informar(state, par, contraCombo ? "selector/10000-contra-combo" : "selector/10000-contra-10");
}

// The whole recount the window asks for after changing rows (count, page list, current page) beside
// COUNT(*) and the current page's rows by their keys.
void BM_Recuento(benchmark::State& state) {
    Preparar(0);
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(kRelvanta);
    Par par;
    for (auto _ : state) {
        const QString pagina = ConsultaPorClaves(E().claves, static_cast<qint64>(G().PaginaActual() - 1) * kPorPagina);
        medicion::Iteracion(
            state, par,
            [&] {
                benchmark::DoNotOptimize(E().cruda->Numero(cuenta));
                LlenarTabla(pagina);
            },
            [&] {
                medicion::Retenida(par, [&] {
                    G().CargarPaginas();
                    Pintar(*E().ventana);
                });
            });
    }
    if (G().UltimaPagina() != kFilas / kPorPagina)
        state.SkipWithError("unexpected page count");
    medicion::Informar(state, par, "recuento");
}

// Memory as a clerk pages on: 10,000 pages in the SELECT's own order (Next, and back to the first after the
// last), each painted. The heap in use (glibc's arenas and mapped blocks) after 1,000 pages, after 5,000 and
// after 10,000: what the first pages set up once is there by the first figure; after it, nothing is to grow.
struct Memoria {
    double inicioMb = -1, milMb = -1, mitadMb = -1, finMb = -1;
};
Memoria& MemoriaPaginando() {
    static Memoria m;
    return m;
}

double HeapMb() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

void BM_Memoria(benchmark::State& state) {
    Preparar(0);
    Memoria& m = MemoriaPaginando();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        m.inicioMb = HeapMb();
        for (int i = 1; i <= 10000; ++i) {
            if (G().PaginaActual() < G().UltimaPagina()) {
                Acceso::Siguiente(G());
            } else {
                int uno = 1;
                G().CargarPagina(uno);
            }
            Pintar(*E().ventana);
            if (i == 1000)
                m.milMb = HeapMb();
            else if (i == 5000)
                m.mitadMb = HeapMb();
        }
        m.finMb = HeapMb();
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["heap_inicio_mb"] = m.inicioMb;
    state.counters["heap_1000_mb"] = m.milMb;
    state.counters["heap_5000_mb"] = m.mitadMb;
    state.counters["heap_10000_mb"] = m.finMb;
    E().vista = -1;
}

// The clicks a clerk makes on a page three quarters of the way in, each from a set-up of its own (untimed, the
// same before the baseline and the program), the view's list at hand unless said otherwise: in the brand order,
// Refresh, the order turned descending and back ascending, a find on the description (the page stays, or becomes
// the find's last), the order turned descending with that find applied, Last, a page chosen in the selector and
// Next pressed while the list of an order just asked for is still read behind, Next right after another
// connection wrote 5,000 rows and Next again while the list is read again behind; in the SELECT's own order,
// Refresh, four columns chosen in the column chooser and back to all of them (timed from the chooser's accept);
// those four columns chosen in the brand order, the SELECT's own order read before it (the chooser brings that
// order back); the brand order turned back ascending after descending, its list kept from before; a find on the
// first competitor's price matching a fiftieth of the rows, and the order turned descending with it applied. Near
// the start (page 3): the SELECT's own order chosen from the brand order, and the column chooser's clicks above.
// Every other click's view has no list at hand from before (the one kept apart is forgotten in the set-up).
// Then: Refresh on page 1 of the brand order after a find made at a far page (the find cleared), timed until the
// label has the count, after finds of a sixth, a thousandth and a fiftieth of the rows; in the SELECT's own order,
// that order chosen back at a far page of the brand order (its list kept apart from before), right after another
// connection's 5,000 rows and with none, and Next right after them; a page three fifths in chosen in the selector
// just after the SELECT's own order was chosen (its list still read behind); Next at a far page right after another
// connection deleted a fifth of the rows (in the brand order and in the SELECT's own) or loaded a fifth more.
// Each click is timed until painted, with the longest its events were held. Beside it, the bare queries the
// click needs, in the same iterations: the ranked page (`ORDER BY ... LIMIT 20 OFFSET k`, with the find's
// condition and the columns shown) into the bare table, after the view's `COUNT(*)` for the clicks that count
// (Refresh, the find, every click after another connection's writes).
// Some clicks run a second time with one row of another relvanta whose row id is far from the others' (2^62): the
// span of the row ids then says nothing of how many rows the table holds. Some run again while another workstation
// saves all the while (a price every 10 ms, 2,000 rows every second): writes overtake the reads behind the click.
enum Clic {
    kActualizar,
    kActualizarNatural,
    kOrdenDesc,
    kOrdenAsc,
    kBusqueda,
    kOrdenTrasBusqueda,
    kUltima,
    kPaginaLejana,
    kSiguienteTrasOrden,
    kSiguienteTrasEscritura,
    kDuranteLectura,
    kClicColumnas,
    kClicTodasLasColumnas,
    kClicColumnasTrasOrden,
    kOrdenDeVuelta,
    kBusquedaEscasa,
    kOrdenTrasBusquedaEscasa,
    kNaturalInicio,
    kColumnasInicio,
    kColumnasTodasInicio,
    kColumnasTrasOrdenInicio,
    kActualizarTrasBusqueda,
    kNaturalTrasEscritura,
    kSiguienteTrasEscrituraNatural,
    kPaginaLejanaNatural,
    kNaturalDeVuelta,
    kSiguienteTrasBorrado,
    kSiguienteTrasBorradoNatural,
    kSiguienteTrasCarga,
    kActualizarTrasBusquedaMinima,
    kActualizarTrasBusquedaEscasa,
    kCantClics
};
const char* const kNombresClic[] = {"actualizar",         "actualizar-natural",       "orden-desc",      "orden-asc",
                                    "busqueda",           "orden-tras-busqueda",      "ultima",          "pagina-lejana",
                                    "siguiente-tras-orden", "siguiente-tras-escritura", "durante-lectura", "columnas",
                                    "columnas-todas",     "columnas-tras-orden",      "orden-de-vuelta", "busqueda-escasa",
                                    "orden-tras-busqueda-escasa", "natural-inicio", "columnas-inicio", "columnas-todas-inicio",
                                    "columnas-tras-orden-inicio", "actualizar-tras-busqueda", "natural-tras-escritura",
                                    "siguiente-tras-escritura-natural", "pagina-lejana-natural", "natural-de-vuelta",
                                    "siguiente-tras-borrado", "siguiente-tras-borrado-natural", "siguiente-tras-carga",
                                    "actualizar-tras-busqueda-minima", "actualizar-tras-busqueda-escasa"};
static_assert(sizeof(kNombresClic) / sizeof(kNombresClic[0]) == kCantClics);
// The clicks near the start of the view: their page, and their goal (their bare query takes a millisecond or two,
// so the goal is the click's own time).
constexpr int kPaginaInicio = 3;
constexpr double kMetaInicioMs = 20.0;
bool CercaDelInicio(Clic c) {
    return c == kNaturalInicio || c == kColumnasInicio || c == kColumnasTodasInicio || c == kColumnasTrasOrdenInicio;
}
// The columns the chooser keeps (the key is always shown).
const char* const kColumnasElegidas = "IdArticulo, DescripcionArticulo, Precio, ID";

// The column chooser, answered at once: the four columns above chosen, or none (every column of the SELECT).
// `aceptada` receives the moment the chooser's accept is pressed.
void ElegirColumnas(bool cuatro, std::chrono::steady_clock::time_point* aceptada = nullptr) {
    EncolarGanchoDialogo([cuatro, aceptada](QDialog& d) {
        auto& f = dynamic_cast<FrmCampos&>(d);
        for (int i = 0; i < f.LstCampos->ListCount(); ++i) {
            const QString c = f.LstCampos->List(i);
            f.LstCampos->Selected(i, cuatro && (c == QLatin1String("IdArticulo") || c == QLatin1String("DescripcionArticulo") ||
                                                c == QLatin1String("Precio")));
        }
        if (aceptada)
            *aceptada = std::chrono::steady_clock::now();
        f.cmdAplicar_Click();
    });
    Acceso::Columnas(G());
}

// The clicks run again with a row id far from the others.
bool ConFilaLejana(Clic c) {
    return c == kOrdenDesc || c == kOrdenAsc || c == kOrdenTrasBusqueda || c == kPaginaLejana || c == kSiguienteTrasEscritura ||
           c == kNaturalTrasEscritura || c == kOrdenDeVuelta;
}
// The clicks run again while another workstation saves all the while.
bool Guardando(Clic c) {
    return c == kActualizar || c == kOrdenDesc || c == kPaginaLejana || c == kSiguienteTrasEscritura ||
           c == kSiguienteTrasEscrituraNatural || c == kPaginaLejanaNatural || c == kSiguienteTrasBorrado;
}
void ArgsClics(benchmark::internal::Benchmark* b) {
    for (int c = 0; c < kCantClics; ++c) {
        b->Args({c, 0});
        if (ConFilaLejana(static_cast<Clic>(c)))
            b->Args({c, 1});
        if (Guardando(static_cast<Clic>(c)))
            b->Args({c, 2});
    }
}

// Another workstation saving all the while, on a connection of its own: a price every 10 ms, and every second a
// bulk save of 2,000 rows' third competitor price. Neither moves a row in any view the clicks show. Stops when it goes.
class OtraGuardando {
public:
    explicit OtraGuardando(const QString& ruta) {
        hilo_ = std::thread([this, r = ruta] { Guardar(r); });
    }
    ~OtraGuardando() {
        parar_ = true;
        hilo_.join();
    }
    int Guardadas() const { return guardadas_.load(); }

private:
    void Guardar(const QString& ruta) {
        BaseCruda otra(ruta);
        for (int k = 1; !parar_.load(); ++k) {
            const qint64 fila = 1 + (static_cast<qint64>(k) * 7919) % kFilas;
            otra.Ejecutar(k % 100 == 0 ? QStringLiteral("UPDATE V_MV_RELVANTA SET Relvanta3 = %1 WHERE ID BETWEEN %2 AND %3")
                                             .arg(k % 50)
                                             .arg(fila)
                                             .arg(fila + 1999)
                                       : QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = %1 WHERE ID = %2").arg(100 + k % 90).arg(fila));
            guardadas_.store(k);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::atomic<bool> parar_{false};
    std::atomic<int> guardadas_{0};
    std::thread hilo_;
};
constexpr qint64 kFilaLejana = qint64{1} << 62;

void BM_Clic(benchmark::State& state) {
    const Clic clic = static_cast<Clic>(state.range(0));
    const bool filaLejana = state.range(1) == 1;
    const bool guardando = state.range(1) == 2;
    E();
    // One row of another relvanta far from the others by its row id, for the clicks' second run.
    if (filaLejana)
        E().cruda->Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, IdRelvanta) "
                                           "VALUES (%1, 'LEJANA', 'ARTICULO LEJANO', 'MARCA 0', 3)")
                                .arg(kFilaLejana));
    // A find on the description matching about a sixth of the rows, or a thousandth ("ARTICULO 123"), or one on the
    // first competitor's price matching a fiftieth (its prices run 90 to 139).
    const bool escasa = clic == kBusquedaEscasa || clic == kOrdenTrasBusquedaEscasa || clic == kActualizarTrasBusquedaEscasa;
    const bool minima = clic == kActualizarTrasBusquedaMinima;
    const char* const campoBusqueda = escasa ? "Relvanta1" : "DescripcionArticulo";
    const char* const busqueda = escasa ? "95" : minima ? "ARTICULO 123" : "ARTICULO 1";
    const QString filtroBusqueda = QStringLiteral(" AND CAST(%1 AS TEXT) LIKE '%%2%' ESCAPE '\\'")
                                       .arg(QLatin1String(campoBusqueda), QLatin1String(busqueda));
    const qint64 filasBusqueda =
        E().cruda->Numero(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1%2").arg(kRelvanta).arg(filtroBusqueda));
    const int paginas = (kFilas + kPorPagina - 1) / kPorPagina;
    const int paginasBusqueda = static_cast<int>((filasBusqueda + kPorPagina - 1) / kPorPagina);
    const bool inicio = CercaDelInicio(clic);
    const int lejana = inicio ? kPaginaInicio : paginas * 3 / 4, otra = paginas * 3 / 5,
              lejanaBusqueda = paginasBusqueda * 3 / 4;
    const bool natural = clic == kActualizarNatural || clic == kClicColumnas || clic == kClicTodasLasColumnas ||
                         clic == kColumnasInicio || clic == kColumnasTodasInicio || clic == kSiguienteTrasEscrituraNatural ||
                         clic == kSiguienteTrasBorradoNatural;
    const bool actualizarTrasBusqueda =
        clic == kActualizarTrasBusqueda || clic == kActualizarTrasBusquedaMinima || clic == kActualizarTrasBusquedaEscasa;
    const bool masiva = clic == kSiguienteTrasBorrado || clic == kSiguienteTrasBorradoNatural || clic == kSiguienteTrasCarga;
    const bool eligeCuatro = clic == kClicColumnas || clic == kClicColumnasTrasOrden || clic == kColumnasInicio ||
                             clic == kColumnasTrasOrdenInicio;
    const bool todas = clic == kClicTodasLasColumnas || clic == kColumnasTodasInicio;
    const bool trasOrden = clic == kClicColumnasTrasOrden || clic == kColumnasTrasOrdenInicio;
    const bool buscada = clic == kBusqueda || clic == kOrdenTrasBusqueda || clic == kBusquedaEscasa || clic == kOrdenTrasBusquedaEscasa;
    const bool ordenTrasBusqueda = clic == kOrdenTrasBusqueda || clic == kOrdenTrasBusquedaEscasa;
    static int vez = 20000;
    // The other connection's 5,000 rows: their brand changed, so they move within the order.
    auto escribir = [&] {
        ++vez;
        E().cruda->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'MARCA ' || ((ID + %1) % 7) WHERE ID IN "
                                           "(SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = %2 ORDER BY ID LIMIT 5000 "
                                           "OFFSET %3)")
                                .arg(vez)
                                .arg(kRelvanta)
                                .arg((vez * 7919) % (kFilas - 5000)));
    };
    // Another connection's bulk delete (a fifth of the rows, spread over the view) or bulk load (a fifth more rows,
    // spread over the brand order), and what puts the rows back as they were.
    qint64 cargadasDesde = -1;
    bool borradas = false;
    auto deshacerMasiva = [&] {
        if (borradas)
            E().cruda->Ejecutar("INSERT INTO V_MV_RELVANTA SELECT * FROM temp.borradas; DROP TABLE temp.borradas");
        if (cargadasDesde >= 0)
            E().cruda->Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID > %1 AND ID < %2").arg(cargadasDesde).arg(kFilaLejana));
        borradas = false;
        cargadasDesde = -1;
    };
    auto masivaAjena = [&] {
        if (clic == kSiguienteTrasCarga) {
            cargadasDesde = E().cruda->Numero(QStringLiteral("SELECT max(ID) FROM V_MV_RELVANTA WHERE ID < %1").arg(kFilaLejana));
            E().cruda->Ejecutar(
                QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Precio, "
                               "Relvanta1, Relvanta3, IdRelvanta, Fechacarga, Usuario, IdLista, DatosOferta) "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "SELECT printf('%25s', 'C' || i), 'ARTICULO C' || i, 'UN', 'MARCA ' || (i % 7), 100 + i % 100, "
                               "90 + i % 50, 95, %2, '2026-12-01', 'demo', '0001', '' FROM n")
                    .arg(kFilas / 5)
                    .arg(kRelvanta));
        } else {
            E().cruda->Ejecutar(QStringLiteral("CREATE TEMP TABLE borradas AS SELECT * FROM V_MV_RELVANTA WHERE IdRelvanta = %1 "
                                               "AND ID % 5 = 2; DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND ID % 5 = 2")
                                    .arg(kRelvanta));
            borradas = true;
        }
    };
    // The grid on its order (the brand's, descending for the click that turns it ascending, or the SELECT's own
    // with every column or the chooser's four), its list at hand, on the far page; the click's own untimed start
    // after it.
    auto preparar = [&] {
        deshacerMasiva();
        Acceso::Actualizar(G());
        if (actualizarTrasBusqueda) {
            // A find at a far page of the SELECT's own order, its list waited for; the brand order; page 1.
            Acceso::OrdenNatural(G());
            Acceso::EsperarLista(G());
            int p = lejana;
            G().CargarPagina(p);
            Acceso::Buscar(G(), QString::fromUtf8(campoBusqueda), QString::fromUtf8(busqueda));
            G().MsFlexGrid->Col(ColumnaTitulada("Marca"));
            G().ImgOrdenAsc_Click();
            Acceso::EsperarLista(G());
            Acceso::PrimeraPagina(G());
            Pintar(*E().ventana);
            E().vista = -1;
            return;
        }
        if (clic == kNaturalTrasEscritura || clic == kNaturalDeVuelta) {
            // The SELECT's own order's list at hand, then kept apart by the brand order at a far page.
            Acceso::OrdenNatural(G());
            Acceso::EsperarLista(G());
            G().CargarGrid();
        }
        if (eligeCuatro || todas)
            ElegirColumnas(todas);
        if (natural || trasOrden) {
            Acceso::OrdenNatural(G());
            Acceso::EsperarLista(G());
            G().CargarGrid();
        }
        if (!natural) {
            G().MsFlexGrid->Col(ColumnaTitulada("Marca"));
            if (clic == kOrdenAsc)
                G().ImgOrdenDesc_Click();
            else
                G().ImgOrdenAsc_Click();
        }
        if (clic == kOrdenDeVuelta) {
            Acceso::EsperarLista(G());
            G().CargarGrid();
            G().ImgOrdenDesc_Click();
        }
        if (ordenTrasBusqueda)
            Acceso::Buscar(G(), QString::fromUtf8(campoBusqueda), QString::fromUtf8(busqueda));
        Acceso::EsperarLista(G());
        int p = ordenTrasBusqueda ? lejanaBusqueda : lejana;
        G().CargarPagina(p);
        G().CargarGrid();   // the list read behind taken, also when the page was already the one shown
        if (!natural)
            G().MsFlexGrid->Col(ColumnaTitulada("Marca"));
        if (!trasOrden && clic != kOrdenDeVuelta && clic != kNaturalTrasEscritura && clic != kNaturalDeVuelta)
            Acceso::OlvidarListaAparte(G());
        Pintar(*E().ventana);
        if (clic == kPaginaLejana || clic == kSiguienteTrasOrden) {
            G().ImgOrdenDesc_Click();   // its list is read behind from now on
            Pintar(*E().ventana);
        } else if (clic == kPaginaLejanaNatural) {
            Acceso::OrdenNatural(G());   // its list is read behind from now on
            Pintar(*E().ventana);
        } else if (masiva) {
            masivaAjena();
        } else if (clic == kSiguienteTrasEscritura || clic == kNaturalTrasEscritura || clic == kSiguienteTrasEscrituraNatural) {
            escribir();
        } else if (clic == kDuranteLectura) {
            escribir();
            Acceso::Siguiente(G());   // the list is read again behind from now on
            Pintar(*E().ventana);
        }
        E().vista = -1;
    };
    // What the click shows: its page, order, find and columns.
    const char* orden = natural || trasOrden || clic == kNaturalInicio || clic == kNaturalTrasEscritura ||
                                clic == kPaginaLejanaNatural || clic == kNaturalDeVuelta
                            ? "ID"
                        : clic == kOrdenAsc || clic == kOrdenDeVuelta                              ? "Marca, ID"
                        : clic == kOrdenDesc || ordenTrasBusqueda || clic == kPaginaLejana ||
                                  clic == kSiguienteTrasOrden
                            ? "Marca DESC, ID"
                            : "Marca, ID";
    const bool cuenta = clic == kActualizar || clic == kActualizarNatural || clic == kBusqueda ||
                        clic == kBusquedaEscasa || clic == kSiguienteTrasEscritura || clic == kActualizarTrasBusqueda ||
                        clic == kNaturalTrasEscritura || clic == kSiguienteTrasEscrituraNatural || masiva ||
                        actualizarTrasBusqueda;
    const QString filtro = buscada ? filtroBusqueda : QString();
    const int paginasVista = buscada ? paginasBusqueda : paginas;
    int pagina = std::min(lejana, paginasVista);
    switch (clic) {
    case kOrdenTrasBusqueda:
    case kOrdenTrasBusquedaEscasa: pagina = lejanaBusqueda; break;
    case kUltima: pagina = paginas; break;
    case kPaginaLejana:
    case kPaginaLejanaNatural: pagina = otra; break;
    case kSiguienteTrasOrden:
    case kSiguienteTrasEscritura:
    case kSiguienteTrasEscrituraNatural:
    case kSiguienteTrasBorrado:
    case kSiguienteTrasBorradoNatural:
    case kSiguienteTrasCarga: pagina = lejana + 1; break;
    case kActualizarTrasBusqueda:
    case kActualizarTrasBusquedaMinima:
    case kActualizarTrasBusquedaEscasa: pagina = 1; break;
    case kDuranteLectura: pagina = lejana + 2; break;
    default: break;
    }
    const QString columnas = QLatin1String(eligeCuatro ? kColumnasElegidas : kColumnas);
    const QString rango = QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE IdRelvanta = %2%3 ORDER BY %4 LIMIT %5 OFFSET %6")
                              .arg(columnas)
                              .arg(kRelvanta)
                              .arg(filtro, QString::fromUtf8(orden))
                              .arg(kPorPagina)
                              .arg(static_cast<qint64>(pagina - 1) * kPorPagina);
    const QString contar = QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1%2").arg(kRelvanta).arg(filtro);
    Par par;
    double antesDeAceptar = 0;   // the column chooser's own time before its accept, left out of the click's
    std::unique_ptr<OtraGuardando> guardan;
    if (guardando)
        guardan = std::make_unique<OtraGuardando>(E().base->Ruta());
    for (auto _ : state) {
        std::chrono::steady_clock::time_point inicio, aceptada;
        medicion::Iteracion(
            state, par,
            [&] {
                if (cuenta)
                    benchmark::DoNotOptimize(E().cruda->Numero(contar));
                LlenarTabla(rango);
            },
            [&] {
                medicion::Retenida(par, [&] {
                    inicio = std::chrono::steady_clock::now();
                    switch (clic) {
                    case kActualizar:
                    case kActualizarNatural: Acceso::Actualizar(G()); break;
                    case kActualizarTrasBusqueda:
                    case kActualizarTrasBusquedaMinima:
                    case kActualizarTrasBusquedaEscasa:
                        Acceso::Actualizar(G());
                        // Until the label has the count (a count left behind arrives by the grid's own timer).
                        while (Acceso::CuentaPendiente(G()))
                            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
                        break;
                    case kNaturalTrasEscritura:
                    case kNaturalDeVuelta: Acceso::OrdenNatural(G()); break;
                    case kOrdenDesc:
                    case kOrdenTrasBusqueda:
                    case kOrdenTrasBusquedaEscasa: G().ImgOrdenDesc_Click(); break;
                    case kOrdenAsc:
                    case kOrdenDeVuelta: G().ImgOrdenAsc_Click(); break;
                    case kBusqueda:
                    case kBusquedaEscasa:
                        Acceso::Buscar(G(), QString::fromUtf8(campoBusqueda), QString::fromUtf8(busqueda));
                        break;
                    case kUltima: Acceso::Ultima(G()); break;
                    case kPaginaLejana:
                    case kPaginaLejanaNatural: Acceso::ElegirPagina(G(), otra); break;
                    case kNaturalInicio: Acceso::OrdenNatural(G()); break;
                    case kClicColumnas:
                    case kClicColumnasTrasOrden:
                    case kClicTodasLasColumnas:
                    case kColumnasInicio:
                    case kColumnasTodasInicio:
                    case kColumnasTrasOrdenInicio: ElegirColumnas(eligeCuatro, &aceptada); break;
                    default: Acceso::Siguiente(G()); break;
                    }
                    Pintar(*E().ventana);
                });
            },
            preparar);
        if (eligeCuatro || todas) {
            const double s = std::chrono::duration<double>(aceptada - inicio).count();
            antesDeAceptar += s;
            par.programa -= s;
        }
    }
    const int guardadas = guardan ? guardan->Guardadas() : 0;
    guardan.reset();
    // The page shown is the view's, as read afresh, with the columns asked for.
    const std::vector<qint64> ids =
        Claves(QStringLiteral("SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = %1%2 ORDER BY %3 LIMIT %4 OFFSET %5")
                   .arg(kRelvanta)
                   .arg(filtro, QString::fromUtf8(orden))
                   .arg(kPorPagina)
                   .arg(static_cast<qint64>(pagina - 1) * kPorPagina));
    FlexGrid& f = *G().MsFlexGrid;
    const int id = ColumnaTitulada("ID");
    if (G().PaginaActual() != pagina)
        state.SkipWithError("not on the page asked for");
    for (int r = 1; r < f.Rows(); ++r)
        if (static_cast<size_t>(r - 1) >= ids.size() || f.TextMatrix(r, id).toLongLong() != ids[static_cast<size_t>(r - 1)]) {
            state.SkipWithError("the page differs from the view's");
            break;
        }
    // Every column of the SELECT is shown with the key once more after them (the grid's select list of all its
    // columns ends with the key); the chooser's ends with the key once.
    QStringList titulos, esperados = columnas.split(QStringLiteral(", "));
    if (!eligeCuatro)
        esperados << QStringLiteral("ID");
    for (int c = 1; c < f.Cols(); ++c)
        titulos << f.TextMatrix(0, c);
    if (titulos != esperados)
        state.SkipWithError("not the columns asked for");
    // After a bulk write the view's pages are those of its rows now.
    const int paginasAhora =
        masiva ? static_cast<int>((E().cruda->Numero(contar) + kPorPagina - 1) / kPorPagina) : paginasVista;
    QString etiqueta = QStringLiteral("page %1 of %2").arg(pagina).arg(paginasAhora);
    if (antesDeAceptar > 0)
        etiqueta += QStringLiteral("; the chooser before its accept %1 ms a click, left out")
                        .arg(antesDeAceptar * 1e3 / std::max<qint64>(1, par.iteraciones), 0, 'f', 1);
    if (guardando)
        etiqueta += QStringLiteral("; %1 saves of the other workstation").arg(guardadas);
    if (G().UltimaPagina() != paginasAhora)
        state.SkipWithError("not the count of the view");
    state.SetLabel(etiqueta.toStdString());
    if (eligeCuatro)
        ElegirColumnas(false);
    if (filaLejana)
        E().cruda->Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = %1").arg(kFilaLejana));
    deshacerMasiva();
    Acceso::Actualizar(G());
    Acceso::EsperarLista(G());
    medicion::Informar(state, par,
                       std::string("clic/") + kNombresClic[clic] + (filaLejana ? "/fila-lejana" : guardando ? "/guardando" : ""));
}

}  // namespace

BENCHMARK(BM_Aplicar)->DenseRange(0, kCantVistas - 1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pagina)->Apply(ArgsPaginas)->MinTime(0.2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UltimaSobrePrimera)->DenseRange(0, kCantVistas - 1)->Iterations(11)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrasEscritura)->Apply(ArgsEscrituras)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrasEscrituraAjena)->Apply(ArgsEscriturasAjenas)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TrasEscrituraGrande)->Apply(ArgsEscriturasGrandes)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscarYOrdenar)->ArgsProduct({{2, 3, 4}, {0, 1}})->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Selector)->Arg(0)->Arg(1)->MinTime(0.5)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Recuento)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memoria)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_Clic)->Apply(ArgsClics)->Iterations(kFilas > 100000 ? 5 : 9)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        E().combo.reset();
        E().tabla.reset();
        E().ventana.reset();
        E().cruda.reset();
        LiberarDatos();
        medicion::ImprimirResumen(("Grid on a relvanta of " + std::to_string(kFilas) + " rows, shown").c_str());
        const auto& r = medicion::Resultados();
        std::printf("\nGoals\n");
        // Every line of the summary against its goals: a page, an order or find applied, a page after a write,
        // each within its time; every click within 1.2x the bare queries it needs, or within a frame (16 ms) of
        // them where that is more, and never holding the window's events more than 100 ms but for a processor.
        const std::string tamano = kFilas > 100000 ? "1,000,000 rows" : "100,000 rows";
        // A hold past the goal says why: how much of it the window's thread itself ran, the rest it waited for a
        // processor (the machine's load at the summary).
        const double carga = medicion::Carga();
        auto porque = [carga](const Par& par) {
            std::printf("  why: of those %.1f ms the window's thread ran %.1f ms, was ready to run but waited for a "
                        "processor %.1f ms, and was asleep the other %.1f ms (load average %.1f on %u processors)\n",
                        par.retencionMs, par.retencionCpuMs, par.retencionColaMs,
                        par.retencionMs - par.retencionCpuMs - std::max(0.0, par.retencionColaMs), carga,
                        std::thread::hardware_concurrency());
        };
        auto retenida = [porque](const std::string& que, const Par& par) {
            if (par.retencionMs < 0)
                return;
            if (!medicion::Meta(que + ", the window's events held at most", par.retencionMs, 100.0, " ms"))
                porque(par);
        };
        // A click's hold: all but the time its thread waited for a processor (the machine's load, not the program's
        // work or a wait of its own).
        auto retenidaClic = [porque](const std::string& que, const Par& par) {
            if (par.retencionMs < 0)
                return;
            const double propia = par.retencionMs - std::max(0.0, par.retencionColaMs);
            const bool cumple = propia <= 100.0;
            std::printf("%s, the window's events held at most: %.2f ms, %.2f ms of it not waiting for a processor (goal at "
                        "most 100.00 ms not waiting for a processor): %s\n",
                        que.c_str(), par.retencionMs, propia, cumple ? "MET" : "MISSED");
            if (!cumple || par.retencionMs > 100.0)
                porque(par);
        };
        // A click over the bare queries it needs: 1.2x, or a frame (16 ms) more where that is more.
        auto sobreLaBase = [](const std::string& que, const Par& par) {
            const double sobra = par.ProgramaMs() - par.BaseMs();
            const bool cumple = par.Ratio() <= 1.2 || sobra <= 16.0;
            std::printf("%s, over the bare queries it needs: %.2fx, %.1f ms over them (goal at most 1.20x, or at most "
                        "16 ms over them): %s\n",
                        que.c_str(), par.Ratio(), sobra, cumple ? "MET" : "MISSED");
        };
        auto empieza = [](const std::string& n, const char* prefijo) { return n.rfind(prefijo, 0) == 0; };
        for (const auto& [n, par] : r) {
            const std::string que = n + " (" + tamano + ")";
            if (empieza(n, "pagina/")) {
                medicion::Meta(que + ", a page", par.ProgramaMs(), 50.0, " ms");
            } else if (empieza(n, "aplicar/")) {
                medicion::Meta(que + ", applied with its first page", par.ProgramaMs(), kMetaAplicar, " ms");
            } else if (empieza(n, "tras-escritura/") || empieza(n, "tras-escritura-ajena/") ||
                       empieza(n, "tras-escritura-propia-alternada/")) {
                medicion::Meta(que + ", the page after the write", par.ProgramaMs(), kMetaPaginaEscrita, " ms");
            } else if (empieza(n, "tras-escritura-grande/")) {
                medicion::Meta(que + ", over its COUNT(*) and ranked page query", par.Ratio(), 1.2);
            } else if (empieza(n, "buscar-todas-y-ordenar/")) {
                medicion::Meta(que + ", first page", par.ProgramaMs(), kMetaAplicar, " ms");
                medicion::Meta(que + ", over its COUNT(*) and ranked page query", par.Ratio(), 1.2);
            } else if (empieza(n, "clic/") && n.size() > 7 && n.compare(n.size() - 7, 7, "-inicio") == 0) {
                medicion::Meta(que + ", near the start", par.ProgramaMs(), kMetaInicioMs, " ms");
                retenidaClic(que, par);
                continue;
            } else if (empieza(n, "clic/")) {
                sobreLaBase(que, par);
                retenidaClic(que, par);
                continue;
            } else if (n == "recuento") {
                medicion::Meta(que + ", over COUNT(*) and the page by its keys", par.Ratio(), 1.2);
            } else if (n == "selector/10000-contra-10") {
                medicion::Meta(que + ", 10,000 pages over 10", par.Ratio(), 1.2);
            } else if (n == "selector/10000-contra-combo") {
                medicion::Meta(que + ", 10,000 pages over a bare combo box given them", par.Ratio(), 1.0);
            } else {
                std::printf("%s: no goal: MISSED\n", que.c_str());
            }
            retenida(que, par);
        }
        if (const Memoria& m = MemoriaPaginando(); m.finMb >= 0) {
            std::printf("memoria/10000-paginas (%s): heap in use %.1f MB at the start, %.1f MB after 1,000 pages, %.1f MB "
                        "after 5,000, %.1f MB after 10,000\n",
                        tamano.c_str(), m.inicioMb, m.milMb, m.mitadMb, m.finMb);
            medicion::Meta("memoria/10000-paginas (" + tamano + "), the heap's growth from page 1,000 to page 10,000",
                           m.finMb - m.milMb, 2.0, " MB");
        }
        for (const Vista& v : kVistas)
            if (const auto c = medicion::Cocientes().find("ultima-sobre-primera/" + std::string(v.nombre));
                c != medicion::Cocientes().end())
                medicion::Meta("ultima-sobre-primera/" + std::string(v.nombre) + " (" + tamano + "), last page over the first (median of " +
                                   std::to_string(c->second.size()) + " alternated ratios)",
                               medicion::Mediana(c->second), 1.5);
    });
}
