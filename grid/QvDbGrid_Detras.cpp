// Reads that may take long, run behind the window.
//
// A count or a page taken by its offset query after writes the list of keys cannot follow, the list
// itself when a page waits for it, and the parts of a page near the start sort or count the whole view:
// a second and more on a million rows. They run on threads of their own, on read-only connections of
// their own (both kept from one read to the next: grid/LectoresSqlite.h), while the window keeps its events:
// it paints, the cancel button answers, and after a moment the grid says it is reading. The clerk's other
// input is held off, as during any load, so nothing asked meanwhile finds the grid half way. A connection of
// its own sees what the program's sees only out of the program's own transactions, on a named file in WAL
// mode: otherwise the read stays where it was. It opens the file by its name, so it reads the program's file
// only while that name leads to it: a file replaced under the program (renamed over, deleted) would give a count
// or row ids of another file than the one the page's rows come from. The name is checked before the read, by the reader at its end, and after it:
// a read that may have been on another file is not used, and the grid reads on the program's connection.
#include "grid/QvDbGrid.h"

#include "grid/LectoresSqlite.h"

#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"
#include "platform/Controles.h"
#include "platform/Eventos.h"

#include <QElapsedTimer>
#include <QProgressBar>

#include <atomic>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <time.h>

#include <sqlite3.h>

using namespace QvDbGridSql;

namespace {

// CPU time of the calling thread, in nanoseconds.
qint64 TiempoDelHilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

// The first column of every row of one statement, as integers.
struct QvDbGrid::LecturaAparte {
    QByteArray ruta, texto;
    QByteArray lista;   // bound to the statement's parameter, when it has one
    std::vector<qint64> valores;
    bool bien = false;
    LecturaPrestada conexion;
    std::function<void()> prueba, despues;
    bool movida = false;   // the name led to another file than the one read by the end of the read
    // Given up once the statement has used this much of its thread's CPU time (negative: never); `agotada` then.
    qint64 topeNs = -1, fin = 0;
    std::atomic<bool> agotada{false};
    // Kept after a good read in the read transaction it read in, its moment, until let go (Soltar): what it saw is
    // asked again there (the rows another workstation wrote meanwhile).
    bool retener = false;
    sqlite3* momento = nullptr;
    // A count through the change log holds only while nothing was written after the log's point it followed to:
    // where `vigente` says otherwise at the read's moment, `entera` (the view's COUNT(*)) is read instead, then.
    std::function<bool(sqlite3*)> vigente;
    QByteArray entera;
    bool leidaEntera = false;

    ~LecturaAparte() { Soltar(); }
    void Soltar() {
        if (!momento)
            return;
        sqlite3_exec(momento, "COMMIT", nullptr, nullptr, nullptr);
        momento = nullptr;
        conexion.Cerrar();
    }

    // The connection's progress check, the cancel's and the budget's.
    static int Progreso(void* yo) {
        auto* l = static_cast<LecturaAparte*>(yo);
        if (l->conexion.Cancelada())
            return 1;
        if (TiempoDelHilo() < l->fin)
            return 0;
        l->agotada.store(true);
        return 1;
    }

    void Leer() {
        sqlite3* c = conexion.Abrir(ruta);
        int rc = SQLITE_ERROR;
        if (c && topeNs >= 0) {
            fin = TiempoDelHilo() + topeNs;
            sqlite3_progress_handler(c, 1000, &LecturaAparte::Progreso, this);
        }
        if (c && prueba)
            prueba();
        const bool enMomento = c && (retener || vigente) && sqlite3_exec(c, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
        leidaEntera = c && vigente && (!enMomento || !vigente(c));
        const QByteArray& sql = leidaEntera ? entera : texto;
        if (c) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(c, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) == SQLITE_OK && st &&
                (sqlite3_bind_parameter_count(st) == 0 ||
                 sqlite3_bind_text(st, 1, lista.constData(), static_cast<int>(lista.size()), SQLITE_STATIC) == SQLITE_OK)) {
                while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                    valores.push_back(sqlite3_column_int64(st, 0));
            }
            sqlite3_finalize(st);
            if (despues)
                despues();
            movida = FuncionesSqlite::ArchivoMovido(c);
        }
        bien = rc == SQLITE_DONE && !movida && !conexion.Cancelada() && !agotada.load();
        if (enMomento && bien && retener) {
            // Nothing of this read's budget or hooks runs on what is asked there later, on another thread.
            sqlite3_progress_handler(c, 0, nullptr, nullptr);
            momento = c;
            return;
        }
        if (enMomento)
            sqlite3_exec(c, "COMMIT", nullptr, nullptr, nullptr);
        conexion.Cerrar();
    }
};

bool QvDbGrid::LecturaAparteValida() const {
    sqlite3* db = PaginaPorClaves() ? gDatos().ManejadorSqlite() : nullptr;
    if (!db || !sqlite3_get_autocommit(db) || !FuncionesSqlite::EnWal(db))
        return false;
    const char* nombre = sqlite3_db_filename(db, "main");
    return nombre && *nombre && !FuncionesSqlite::ArchivoMovido(db);
}

bool QvDbGrid::HacerDetras(const std::function<void()>& trabajo, const std::function<void()>& cancelar) {
    // Outside a load a cancel answers this wait only.
    if (!cargando_)
        cancelarCarga_ = false;
    if (cancelarCarga_)
        return false;
    // Shared with the thread, which tells its end under the lock, its last touch of anything: the window then
    // goes on without waiting for the thread to be free again, and nothing of this frame is touched after.
    struct Fin {
        std::mutex m;
        std::condition_variable cv;
        bool hecho = false;
    };
    const auto fin = std::make_shared<Fin>();
    Lectores()->Correr([fin, &trabajo] {
        trabajo();
        std::lock_guard<std::mutex> l(fin->m);
        fin->hecho = true;
        fin->cv.notify_all();
    });
    // Outside a load (Next waiting for its count) nothing else holds the clerk's input off.
    std::unique_ptr<BloqueoEntrada> propio;
    if (!bloqueo_) {
        propio = std::make_unique<BloqueoEntrada>(std::initializer_list<QWidget*>{}, std::initializer_list<QWidget*>{CmdCancel});
        propio->ConservarTeclas();
    }
    const bool antes = detras_;
    detras_ = true;
    QElapsedTimer reloj;
    reloj.start();
    bool avisado = false, cancelado = false, cancelVisible = false;
    QString leyenda;
    for (;;) {
        {
            std::unique_lock<std::mutex> l(fin->m);
            if (fin->cv.wait_for(l, std::chrono::milliseconds(4), [&] { return fin->hecho; }))
                break;
        }
        if (!avisado && reloj.elapsed() >= 60) {
            avisado = true;
            leyenda = lblPaginas->Caption();
            lblPaginas->Caption(QStringLiteral("        Leyendo..."));
            cancelVisible = CmdCancel->isVisible();
            CmdCancel->Visible(true);
        }
        // All events, as a load's own cancel check takes them: the guard drops the clerk's input but the
        // cancel button's, which must answer now, not after the read.
        DoEvents();
        if (cancelarCarga_ && !cancelado) {
            cancelado = true;
            cancelar();
        }
    }
    detras_ = antes;
    if (!cargando_)
        cancelarCarga_ = false;
    if (avisado) {
        lblPaginas->Caption(leyenda);
        if (!cancelVisible && !bloqueo_)
            CmdCancel->Visible(false);
    }
    ++lecturasDetras_;
    if (cancelado)
        ++cancelacionesDetras_;
    return !cancelado;
}

bool QvDbGrid::LeerAparte(const std::vector<QString>& consultas, std::vector<std::vector<qint64>>& valores, qint64 topeNs,
                          bool* agotada, const QByteArray& lista, std::vector<std::shared_ptr<LecturaAparte>>* momentos,
                          CuentaAlLado* cuenta) {
    valores.assign(consultas.size(), {});
    if (agotada)
        *agotada = false;
    if (consultas.empty() || !LecturaAparteValida())
        return false;
    const QByteArray ruta = sqlite3_db_filename(gDatos().ManejadorSqlite(), "main");
    std::vector<std::shared_ptr<LecturaAparte>> lecturas;
    for (const QString& c : consultas) {
        auto l = std::make_shared<LecturaAparte>();
        l->retener = momentos != nullptr;
        l->ruta = ruta;
        l->conexion.Usar(Lectores());
        l->texto = gDatos().PrepararSql(c).toUtf8();
        l->lista = lista;
        l->prueba = pruebaDetras_;
        l->despues = pruebaTrasDetras_;
        l->topeNs = topeNs;
        lecturas.push_back(std::move(l));
    }
    if (cuenta && cuenta->porRegistro) {
        lecturas.back()->vigente = cuenta->vigente;
        lecturas.back()->entera = gDatos().PrepararSql(cuenta->entera).toUtf8();
    }
    LectoresSqlite& lectores = *Lectores();
    const bool seguir = HacerDetras(
        [&] {
            // The others at once, each on a thread of the pool; this one reads the first.
            struct Pendientes {
                std::mutex m;
                std::condition_variable cv;
                size_t quedan = 0;
            } pendientes;
            pendientes.quedan = lecturas.size() - 1;
            for (size_t i = 1; i < lecturas.size(); ++i)
                lectores.Correr([l = lecturas[i].get(), &pendientes] {
                    l->Leer();
                    std::lock_guard<std::mutex> g(pendientes.m);
                    --pendientes.quedan;
                    pendientes.cv.notify_all();
                });
            lecturas[0]->Leer();
            std::unique_lock<std::mutex> g(pendientes.m);
            pendientes.cv.wait(g, [&] { return pendientes.quedan == 0; });
        },
        [&] {
            for (auto& l : lecturas)
                l->conexion.Cancelar();
        });
    // The name still leads to the program's file after the reads (each reader saw it lead to its own at the end
    // of its read): they read that file.
    if (!seguir || FuncionesSqlite::ArchivoMovido(gDatos().ManejadorSqlite()))
        return false;
    for (size_t i = 0; i < lecturas.size(); ++i) {
        if (agotada && lecturas[i]->agotada.load())
            *agotada = true;
        if (!lecturas[i]->bien)
            return false;
        valores[i] = std::move(lecturas[i]->valores);
    }
    if (cuenta && lecturas.back()->leidaEntera) {
        cuenta->mas = 0;
        cuenta->porRegistro = false;
    }
    if (momentos)
        *momentos = std::move(lecturas);
    return true;
}

QString QvDbGrid::PaginaAparte(const PedidoPagina& pedido, const QString& lista, const Sello* cuentaDiferida) {
    if (!LecturaAparteValida()) {
        if (cuentaDiferida)
            SeguirCuentaSinLista(pedido, *cuentaDiferida);
        return {};
    }
    PedidoPagina p = pedido;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        const qint64 desde = (std::max<qint64>(1, p.pagina) - 1) * p.tamano;
        std::vector<QString> consultas{ConsultaClaves(p) + QStringLiteral(" LIMIT %1 OFFSET %2").arg(p.tamano).arg(desde)};
        // The count beside the page (the page's statement has no parameter for the count's rows).
        CuentaAlLado cuenta = cuentaDiferida ? CuentaParaLeer(p) : CuentaAlLado{};
        if (cuentaDiferida)
            consultas.push_back(cuenta.consulta);
        std::vector<std::vector<qint64>> v;
        std::vector<std::shared_ptr<LecturaAparte>> momentos;
        if (!LeerAparte(consultas, v, -1, nullptr, cuenta.lista, &momentos, &cuenta)) {
            if (cuentaDiferida && !cancelarCarga_)
                SeguirCuentaSinLista(p, *cuentaDiferida);
            return {};
        }
        if (cuentaDiferida) {
            const Sello sello = *cuentaDiferida;
            cuentaDiferida = nullptr;
            TomarCuentaAlLado(cuenta, v[1], momentos[1], sello);
            // A page beyond the new last one became the last: that one is read.
            if (std::max(1, paginaActual_) != p.pagina) {
                p.pagina = std::max(1, paginaActual_);
                continue;
            }
        }
        if (v[0].empty())
            return {};
        hecha_.de = PaginaHecha::De::Detras;
        hecha_.filas = v[0];
        hecha_.lectorPagina = momentos[0];
        hecha_.momentoPagina = momentos[0]->momento;
        return ConsultaPaginaPorClaves(p.tabla, lista, v[0].data(), static_cast<qsizetype>(v[0].size()));
    }
    return {};
}

QvDbGrid::CuentaAlLado QvDbGrid::CuentaParaLeer(const PedidoPagina& p) {
    CuentaAlLado c;
    const CuentaRegistro* r = CuentaRegistroPara(p);
    c.consulta = r ? r->consulta : ConsultaCuenta(p.tabla, p.condicion, p.filtro);
    c.mas = r ? r->sinEscribir : 0;
    c.lista = r ? r->lista : QByteArray();
    c.porRegistro = r != nullptr;
    if (r) {
        c.vigente = r->vigente;
        c.entera = ConsultaCuenta(p.tabla, p.condicion, p.filtro);
    }
    cuentasPorRegistro_ += r ? 1 : 0;
    return c;
}

void QvDbGrid::TomarCuentaAlLado(const CuentaAlLado& c, const std::vector<qint64>& valores,
                                 const std::shared_ptr<LecturaAparte>& lector, const Sello& sello) {
    if (valores.size() != 1)
        return;
    SeguirCuenta(valores[0] + c.mas);
    selloCuenta_ = sello;
    // The page's check adjusts a whole count of its reader's moment; one through the change log adds the rows of an
    // older list, which the check cannot follow.
    if (!c.porRegistro && lector) {
        hecha_.filasCuenta = valores[0];
        hecha_.lectorCuenta = lector;
        hecha_.momentoCuenta = lector->momento;
    }
}

bool QvDbGrid::PocasFilas(qint64 filas, const QString& tabla) const {
    const auto partes = static_cast<quint64>(std::max<qint64>(1, partesDeLaTabla_));
    qint64 minimo = 0, maximo = -1;
    // The span of the row ids (in unsigned arithmetic: row ids far apart, one negative, would overflow it) is at
    // least the table's rows: rows that are many beside it are many beside the table, known from its two ends.
    if (filas < 0 || !ExtremosDeFilas(tabla, minimo, maximo) ||
        static_cast<quint64>(filas) > (static_cast<quint64>(maximo) - static_cast<quint64>(minimo)) / partes)
        return false;
    // One row id far from the others makes the span say nothing: the table's rows are counted (SQLite counts the
    // pages of its smallest index, not its rows).
    sqlite3* db = gDatos().ManejadorSqlite();
    const QByteArray texto = gDatos().PrepararSql(QStringLiteral("SELECT count(*) FROM ") + tabla).toUtf8();
    sqlite3_stmt* st = nullptr;
    qint64 total = -1;
    if (db && sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) == SQLITE_OK && st &&
        sqlite3_step(st) == SQLITE_ROW)
        total = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return total >= 0 && static_cast<quint64>(filas) <= static_cast<quint64>(total) / partes;
}

bool QvDbGrid::Reordenar(ListaClaves& nueva, const PedidoPagina& p, qint64 version, bool& cancelada) {
    cancelada = false;
    sqlite3* db = gDatos().ManejadorSqlite();
    if (!db || aparte_.version < 0 || aparte_.conexion != nueva.conexion || aparte_.archivo != nueva.archivo ||
        !LecturaAparteValida())
        return false;
    if (!PocasFilas(static_cast<qint64>(aparte_.claves.size()), p.tabla))
        return false;
    // Brought up to date first, as the list at hand would be: it holds the view's rows as they are now.
    std::swap(claves_, aparte_);
    const bool alDia = ListaAlDia(db, version);
    std::swap(claves_, aparte_);
    if (!alDia)
        return false;
    const QByteArray filas = ListaJson(aparte_.claves.data(), static_cast<qsizetype>(aparte_.claves.size()));
    const QString consulta = QStringLiteral("SELECT rowid FROM ") + VistaEntreFilas(p) + QLatin1Char(' ') + p.orden;
    const int cancelaciones = cancelacionesDetras_;
    std::vector<std::vector<qint64>> v;
    if (!LeerAparte({consulta}, v, -1, nullptr, filas)) {
        cancelada = cancelarCarga_ || cancelacionesDetras_ != cancelaciones;
        return false;
    }
    // Read at a moment of its own: what was written since the old list's point is followed from there, by the
    // change log for another connection's commits; without it, only while nobody else committed.
    if (nueva.secuencia < 0 && VersionDeDatos() != aparte_.version)
        return false;
    nueva.version = aparte_.version;
    nueva.marca = aparte_.marca;
    nueva.secuencia = aparte_.secuencia;
    nueva.enTransaccion = false;
    nueva.claves = std::move(v[0]);
    claves_ = std::move(nueva);
    // What was written during the read is followed now, before a count or a page is taken from it: rows added then
    // are not in it yet, and its size would be a count of no moment.
    if (!ListaAlDia(db, VersionDeDatos())) {
        claves_ = {};
        return false;
    }
    ++listasReordenadas_;
    return true;
}
