// Paging by keys on SQLite, and the page selector's entries.
//
// An offset costs the rows it skips, and an ordering by a column without an index sorts every row for
// each page. Instead the row ids of the SELECT's rows are read once in the pages' total order (the
// count is their number), and a page is the rows of its slice, looked up by row id: every page costs
// the same. The list is read again whenever the key query changes (another order, find or SELECT); the
// few rows written since it was read (a price stored, a row added or deleted) are moved within the list
// instead, each placed by a handful of two-row comparisons in the view's own order, so a page always shows
// the rows as they are, as the offset did. This connection's own writes are told by its connection; those
// of other connections (another workstation's save) by the change log QV_CAMBIOS, which the schema's
// triggers fill for the tables the grid shows. A table without it, or more rows than a few, read the list
// again, behind, the pages coming by their offset query meanwhile. The count follows the list: every page
// served from a list read or moved again shows its count; a page that comes by its offset query, and Next,
// Last and the selector, first count again what was written since the count was taken.
//
// Reading the list sorts the whole view (seconds on a million rows), so a new order or find does not
// wait for it: its count and its pages near the start are taken by COUNT(*) and the offset query (SQLite
// sorts only the rows up to the page), while the list is read on a connection of its own on another
// thread; a count that costs more than a moment is left to that list (see the end of this file). The
// list is taken only if no other connection committed since it was asked for; the rows this connection
// wrote meanwhile are then placed as above, whether the reader saw them or not.
#include "grid/QvDbGrid.h"

#include "grid/LectoresSqlite.h"

#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "platform/ControlesLista.h"
#include "core/Errores.h"
#include "platform/Eventos.h"

#include <QAbstractListModel>
#include <QKeyEvent>
#include <QListView>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>

#include <sqlite3.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

using namespace QvDbGridSql;

// One entry per page, "1" to "n", made when the list shows it: filling the selector costs the same for
// ten pages as for ten thousand. While the count is pending, one entry more, "...", for the pages after.
class ModeloPaginas : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& padre = {}) const override {
        return padre.isValid() ? 0 : paginas_ + (pendientes_ ? 1 : 0);
    }
    QVariant data(const QModelIndex& i, int rol) const override {
        if (!i.isValid() || i.row() >= rowCount() || (rol != Qt::DisplayRole && rol != Qt::EditRole))
            return {};
        return i.row() == paginas_ ? QStringLiteral("...") : QString::number(i.row() + 1);
    }
    void Fijar(int paginas, bool pendientes) {
        if (paginas == paginas_ && pendientes == pendientes_)
            return;
        beginResetModel();
        paginas_ = paginas;
        pendientes_ = pendientes;
        endResetModel();
    }

private:
    int paginas_ = 0;
    bool pendientes_ = false;
};

namespace {

// Before the selector opens or moves (click, key, wheel), a pending count is waited for, so that it
// offers every page.
class AntesDelSelector : public QObject {
public:
    AntesDelSelector(QObject* padre, std::function<void()> antes) : QObject(padre), antes_(std::move(antes)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto t = e->type();
        if (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::Wheel ||
            (t == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() != Qt::Key_Tab &&
             static_cast<QKeyEvent*>(e)->key() != Qt::Key_Backtab))
            antes_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> antes_;
};

// Commits by other connections since the last read change it; -1 when it cannot be read.
qint64 VersionDatos(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    qint64 v = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        v = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return v;
}

// Whether the table has a unique key other than its row id.
bool ClaveUnicaPropia(sqlite3* db, const char* esquema, const char* tabla) {
    sqlite3_stmt* st = nullptr;
    bool hay = true;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM pragma_index_list(?2, ?1) WHERE \"unique\"", -1, &st, nullptr) ==
        SQLITE_OK) {
        sqlite3_bind_text(st, 1, esquema, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, tabla, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            hay = sqlite3_column_int(st, 0) > 0;
    }
    sqlite3_finalize(st);
    return hay;
}

// Whether the change log covers `tabla`: its three triggers are there.
bool ConRegistroCambios(sqlite3* db, const char* esquema, const char* tabla) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QByteArray("SELECT count(*) FROM \"") + QByteArray(esquema).replace('"', "\"\"") +
                           "\".sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE AND name IN "
                           "('QV_CAMBIOS_' || ?1 || '_I', 'QV_CAMBIOS_' || ?1 || '_U', 'QV_CAMBIOS_' || ?1 || '_D') "
                           "COLLATE NOCASE";
    bool hay = false;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, tabla, -1, SQLITE_TRANSIENT);
        hay = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 3;
    }
    sqlite3_finalize(st);
    return hay;
}

// The last number the log ever gave (0 before its first entry), read where emptying or pruning the log
// cannot take it back: its AUTOINCREMENT counter. -1 when it cannot be read (a log without that counter).
qint64 UltimoCambio(sqlite3* db, const QByteArray& esquema) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = QByteArray("SELECT coalesce((SELECT seq FROM \"") + QByteArray(esquema).replace('"', "\"\"") +
                           "\".sqlite_sequence WHERE name = 'QV_CAMBIOS' COLLATE NOCASE), 0)";
    qint64 r = -1;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        r = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return r;
}

// A read transaction over a few statements of the connection, when it has none of its own: they all see
// the data as of one moment.
class LecturaUnica {
public:
    explicit LecturaUnica(sqlite3* db) : db_(db) {
        if (sqlite3_get_autocommit(db_))
            abierta_ = sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~LecturaUnica() {
        if (abierta_)
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }
    LecturaUnica(const LecturaUnica&) = delete;
    LecturaUnica& operator=(const LecturaUnica&) = delete;

private:
    sqlite3* db_;
    bool abierta_ = false;
};

// A statement of the program's SQL whose one parameter takes the row ids `filas` (FilasDeLista); null when it cannot
// be prepared or has any other parameter.
sqlite3_stmt* ConLista(sqlite3* db, const QString& sql, const std::vector<qint64>& filas) {
    const QByteArray texto = gDatos().PrepararSql(sql).toUtf8();
    const QByteArray lista = ListaJson(filas.data(), static_cast<qsizetype>(filas.size()));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) != SQLITE_OK || !st ||
        sqlite3_bind_parameter_count(st) != 1 ||
        sqlite3_bind_text(st, 1, lista.constData(), static_cast<int>(lista.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

// The first column of each row of `sql` (the program's SQL, one parameter taking the row ids `filas`) on connection
// `db`, as integers. False when it fails.
bool LeerConLista(sqlite3* db, const QString& sql, const std::vector<qint64>& filas, std::vector<qint64>& valores) {
    valores.clear();
    sqlite3_stmt* st = db ? ConLista(db, sql, filas) : nullptr;
    int rc = SQLITE_ERROR;
    if (st) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            valores.push_back(sqlite3_column_int64(st, 0));
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// The one table a statement's rows come from (its first column's), when the rows written into it can be followed
// one by one: no other table read (no subquery), and no unique key but the row id (a REPLACE on another key deletes
// a row unseen). `secuencia` receives the change log's last entry when the log covers the table, else -1.
bool TablaSeguible(sqlite3* db, sqlite3_stmt* st, const QString& preparada, QByteArray& esquema, QByteArray& tabla,
                   qint64& secuencia) {
    static const QRegularExpression select(QStringLiteral("\\bSELECT\\b"), QRegularExpression::CaseInsensitiveOption);
    secuencia = -1;
    const char* t = sqlite3_column_table_name(st, 0);
    const char* e = sqlite3_column_database_name(st, 0);
    if (!t || !e || preparada.count(select) != 1 || ClaveUnicaPropia(db, e, t))
        return false;
    esquema = e;
    tabla = t;
    if (ConRegistroCambios(db, e, t))
        secuencia = UltimoCambio(db, esquema);
    return true;
}

// CPU time of the calling thread, in nanoseconds.
qint64 TiempoHilo() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<qint64>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

}  // namespace

// The list read on a read-only connection of its own, on its own thread.
struct QvDbGrid::LecturaClaves {
    ListaClaves lista;   // what it answers (filled when asked for); its keys once read
    // Read again after writes the list at hand could not follow: never waited for, the pages come by their
    // offset query meanwhile.
    bool relectura = false;
    QByteArray ruta, texto;
    std::function<void()> prueba, inicio;
    std::thread hilo;
    LecturaPrestada conexion;
    bool bien = false;
    bool movida = false;   // the name led to another file than the one read by the end of the read
    std::atomic<bool> terminada{false};
    // Held before it begins while the page it is read for is taken in parts, so that those take the
    // processors first; let go by Soltar (a wait for it, a cancel).
    std::mutex m;
    std::condition_variable cv;
    bool retenida = false;
    bool detras = true;   // behind the window's own work (a lower priority); false: a page may wait for it

    // A read that ended has nothing more to do with this object once it let go of its lock (its last touch): its
    // thread ends on its own, and the window never waits for that (a thread behind the window's work may wait a
    // long while for a processor before it ends). One still reading is cancelled and waited for.
    ~LecturaClaves() {
        Cancelar();
        if (!hilo.joinable())
            return;
        { std::lock_guard<std::mutex> l(m); }
        if (terminada.load(std::memory_order_acquire))
            hilo.detach();
        else
            hilo.join();
    }
    void Cancelar() {
        conexion.Cancelar();
        Soltar();
    }
    void Soltar() {
        {
            std::lock_guard<std::mutex> l(m);
            retenida = false;
        }
        cv.notify_all();
    }
    // Let go at once, at the window's own priority.
    void Adelantar() {
        {
            std::lock_guard<std::mutex> l(m);
            retenida = false;
            detras = false;
        }
        cv.notify_all();
    }
    void Leer() {
        bool atras = true;
        {
            std::unique_lock<std::mutex> l(m);
            cv.wait(l, [this] { return !retenida; });
            atras = detras;
        }
        // Behind the window's own work: on a busy machine the page asked for meanwhile comes first.
        if (atras)
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
        sqlite3* c = conexion.Abrir(ruta);
        bool ok = c != nullptr;
        std::vector<qint64> claves;
        if (ok) {
            sqlite3_stmt* st = nullptr;
            int rc = sqlite3_prepare_v2(c, texto.constData(), static_cast<int>(texto.size()), &st, nullptr);
            if (rc == SQLITE_OK && st) {
                if (inicio)
                    inicio();
                rc = sqlite3_step(st);
                if (prueba)
                    prueba();
                for (; rc == SQLITE_ROW; rc = sqlite3_step(st))
                    claves.push_back(sqlite3_column_int64(st, 0));
            }
            ok = rc == SQLITE_DONE;
            sqlite3_finalize(st);
            movida = FuncionesSqlite::ArchivoMovido(c);
        }
        conexion.Cerrar();
        lista.claves = std::move(claves);
        bien = ok && !movida && !conexion.Cancelada();
        std::lock_guard<std::mutex> l(m);
        terminada.store(true, std::memory_order_release);
        cv.notify_all();
    }
    // Until the read has ended (not its thread).
    void EsperarFin() {
        std::unique_lock<std::mutex> l(m);
        cv.wait(l, [this] { return terminada.load(std::memory_order_acquire); });
    }
};

void QvDbGrid::LlenarSelector(qint64 paginas, bool pendientes) {
    if (!modeloPaginas_) {
        modeloPaginas_ = new ModeloPaginas(cboPagSelect);
        cboPagSelect->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        cboPagSelect->setMinimumContentsLength(3);
        if (auto* vista = qobject_cast<QListView*>(cboPagSelect->view()))
            vista->setUniformItemSizes(true);
        seleccionando_ = true;
        cboPagSelect->setModel(modeloPaginas_);
        seleccionando_ = false;
        cboPagSelect->installEventFilter(new AntesDelSelector(cboPagSelect, [this] {
            const int antes = paginaActual_;
            EsperarCuentaPendiente();
            CargarSiSeAcorto(antes);
        }));
    }
    seleccionando_ = true;
    // An empty count still shows page "1".
    modeloPaginas_->Fijar(static_cast<int>(std::clamp<qint64>(paginas, 1, std::numeric_limits<int>::max() - 1)), pendientes);
    cboPagSelect->ListIndex(-1);
    seleccionando_ = false;
}

bool QvDbGrid::PaginaPorClaves() const {
    return !desempate_.isEmpty() && MotorEnUso() == Motor::Sqlite && gDatos().ManejadorSqlite();
}

void QvDbGrid::OlvidarClaves() {
    claves_ = {};
    aparte_ = {};
    cuentaRegistro_ = {};
    DescartarCuenta();
    DescartarLectura();
}

void QvDbGrid::ApartarClaves(const QString& consulta) {
    if (claves_.version >= 0 && claves_.consulta != consulta)
        aparte_ = std::move(claves_);
    claves_ = {};
}

bool QvDbGrid::SinEscriturasDesde(const ListaClaves& lista) const {
    sqlite3* db = PaginaPorClaves() ? gDatos().ManejadorSqlite() : nullptr;
    if (!db || lista.version < 0 || lista.conexion != db)
        return false;
    const char* nombre = sqlite3_db_filename(db, "main");
    if (lista.archivo != QString::fromUtf8(nombre ? nombre : ""))
        return false;
    const AccesoDatos::MarcaCambios ahora = gDatos().MarcarCambios();
    return VersionDatos(db) == lista.version && lista.marca.totales == ahora.totales &&
           lista.marca.secuencia == ahora.secuencia && lista.marca.deshechas == ahora.deshechas;
}

bool QvDbGrid::ListaSinEscrituras() const {
    // The list being read behind (its description is the window thread's; only its keys are the reader's).
    return SinEscriturasDesde(claves_) || (lectura_ && SinEscriturasDesde(lectura_->lista));
}

bool QvDbGrid::AlAlcance(qint64 pagina, qint64 tamano) const {
    return pagina >= 1 && tamano >= 1 && (pagina - 1) * tamano < alcance_;
}

// A read no longer wanted is interrupted and left to end on its own (a sort in progress may take a
// while to notice); the ones ended are let go.
void QvDbGrid::DescartarLectura() {
    if (lectura_) {
        lectura_->Cancelar();
        dejadas_.push_back(std::move(lectura_));
        lectura_.reset();
    }
    dejadas_.erase(std::remove_if(dejadas_.begin(), dejadas_.end(),
                                  [](const std::shared_ptr<LecturaClaves>& l) {
                                      return l->terminada.load(std::memory_order_acquire);
                                  }),
                   dejadas_.end());
}

void QvDbGrid::DejarLecturas() {
    DescartarCuenta();
    DescartarLectura();
    // The connections kept for the next reads go too: nothing of the grid holds the file once those reads end.
    if (lectores_)
        lectores_->Vaciar();
}

const std::shared_ptr<LectoresSqlite>& QvDbGrid::Lectores() {
    // As many idle as run at once: the parts of a page (half the processors, eight at most), a list, a count.
    if (!lectores_)
        lectores_ = std::make_shared<LectoresSqlite>(std::min(8u, std::max(2u, std::thread::hardware_concurrency() / 2)) + 2);
    return lectores_;
}

size_t QvDbGrid::DejadasEnCurso(size_t* filas) const {
    size_t enCurso = 0;
    for (const auto& l : dejadas_) {
        if (!l->terminada.load(std::memory_order_acquire))
            ++enCurso;
        else if (filas)
            *filas += l->lista.claves.size();
    }
    return enCurso;
}

void QvDbGrid::EsperarLectura() {
    SoltarLectura();
    if (lectura_ && lectura_->hilo.joinable())
        lectura_->hilo.join();
}

bool QvDbGrid::AdelantarLectura(const QString& consulta) {
    if (!lectura_ || lectura_->lista.consulta != consulta)
        return false;
    lectura_->Adelantar();
    return true;
}

void QvDbGrid::SoltarLectura() {
    if (lectura_)
        lectura_->Soltar();
}

// The list read behind becomes the grid's when it answers `consulta` and no other connection committed
// since it was asked for (`version` is the data version now); otherwise it is dropped at once, so that a
// fresh one can start. `esperar`: waits for it to end.
void QvDbGrid::TomarLectura(const QString& consulta, qint64 version, bool esperar) {
    if (!lectura_)
        return;
    // Another query now, or another connection committed since it began and the log cannot tell what: it
    // is of no use any more. With the log it is taken, and brought up to date from it.
    if (lectura_->lista.consulta != consulta ||
        (lectura_->lista.version != version && lectura_->lista.secuencia < 0)) {
        DescartarLectura();
        return;
    }
    if (!esperar && !lectura_->terminada.load(std::memory_order_acquire))
        return;
    lectura_->Soltar();
    if (!lectura_->terminada.load(std::memory_order_acquire)) {
        // Held here while it is waited for: nothing let go meanwhile can end it under the wait.
        const std::shared_ptr<LecturaClaves> l = lectura_;
        if (!HacerDetras([l] { l->EsperarFin(); }, [l] { l->Cancelar(); })) {
            if (lectura_ == l)
                DescartarLectura();   // cancelled by the clerk
            return;
        }
        if (lectura_ != l)
            return;   // let go meanwhile
    }
    std::shared_ptr<LecturaClaves> l = std::move(lectura_);
    lectura_.reset();
    ApartarClaves(l->lista.consulta);
    // Read by the file's name: of use only while the name still leads to the program's file (the reader saw it
    // lead to the one it read at its end).
    if (!l->bien || version < 0 || l->lista.conexion != gDatos().ManejadorSqlite() ||
        FuncionesSqlite::ArchivoMovido(gDatos().ManejadorSqlite()))
        return;
    claves_ = std::move(l->lista);
    ++lecturasClaves_;
}

// Starts reading `lista` (described, not yet read) behind; false when that cannot be: a file with no
// name, or one its name no longer leads to, a journal that would make the reader hold up writes, or an open
// transaction of this connection, whose rows the reader could not see though they are counted as seen.
bool QvDbGrid::LanzarLectura(ListaClaves&& lista, const QString& preparada, bool relectura) {
    if (lista.archivo.isEmpty() || !LecturaAparteValida())
        return false;
    DescartarLectura();
    auto l = std::make_shared<LecturaClaves>();
    l->lista = std::move(lista);
    l->ruta = l->lista.archivo.toUtf8();
    l->conexion.Usar(Lectores());
    l->texto = preparada.toUtf8();
    l->prueba = pruebaLectura_;
    l->inicio = pruebaInicio_;
    l->retenida = retenerLectura_;
    l->relectura = relectura;
    LecturaClaves* f = l.get();
    l->hilo = std::thread([f] { f->Leer(); });
    lectura_ = std::move(l);
    return true;
}

const std::vector<qint64>* QvDbGrid::LeerClaves(const PedidoPagina& p, bool basta) {
    sqlite3* db = gDatos().ManejadorSqlite();
    if (!db)
        return nullptr;
    const QString consulta = ConsultaClaves(p);
    const qint64 version = VersionDatos(db);
    const char* nombre = sqlite3_db_filename(db, "main");
    const QString archivo = QString::fromUtf8(nombre ? nombre : "");
    // The list of this query kept apart (the view came back to it) is taken again, and brought up to date below
    // as the one at hand is; the one at hand is kept apart in its place.
    if (claves_.consulta != consulta && aparte_.consulta == consulta && aparte_.conexion == db && aparte_.archivo == archivo)
        std::swap(claves_, aparte_);
    if (lectura_ && lectura_->relectura && lectura_->lista.consulta == consulta)
        basta = true;
    const int cancelaciones = cancelacionesDetras_;
    TomarLectura(consulta, version, !basta);
    if (cancelarCarga_ || cancelacionesDetras_ != cancelaciones)
        return nullptr;
    // The list of this query was at hand: when what was written since cannot be followed, it is read again
    // behind, and no page waits for it.
    bool teniaLista = false;
    if (version >= 0 && claves_.version >= 0 && claves_.conexion == db && claves_.archivo == archivo &&
        claves_.consulta == consulta) {
        teniaLista = true;
        if (ListaAlDia(db, version))
            return &claves_.claves;
        basta = true;
    }
    if (basta && lectura_)
        return nullptr;   // still being read for this query
    ApartarClaves(consulta);
    DescartarLectura();
    const AccesoDatos::MarcaCambios marca = gDatos().MarcarCambios();
    const QString preparada = gDatos().PrepararSql(consulta);
    const QByteArray texto = preparada.toUtf8();
    sqlite3_stmt* st = nullptr;
    const char* resto = nullptr;
    if (sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, &resto) != SQLITE_OK || !st) {
        sqlite3_finalize(st);
        return nullptr;
    }
    ListaClaves nueva;
    nueva.enTransaccion = !sqlite3_get_autocommit(db);
    nueva.consulta = consulta;
    nueva.conexion = db;
    nueva.archivo = archivo;
    nueva.version = version;
    nueva.marca = marca;
    // Written rows are followed one by one only in a table that lets them be (TablaSeguible). The log's point, taken
    // before the list: entries after it may be in the list already, and placing such a row again changes nothing.
    TablaSeguible(db, st, preparada, nueva.esquema, nueva.tabla, nueva.secuencia);
    // The same condition and order as the key query, over two given rows: which of them the view holds,
    // and which comes first.
    const QString where = ArmarWhere(p.condicion, p.filtro);
    nueva.filas = p.tabla + where;
    nueva.conBusqueda = !vb::Trim(p.filtro).isEmpty();
    nueva.entreDos = QStringLiteral("SELECT rowid FROM ") + p.tabla +
                     (where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND ")) +
                     QStringLiteral("rowid IN (?, ?) ") + p.orden;
    const QString deLaVista = VistaEntreFilas(p);
    nueva.ordenEntre = QStringLiteral("SELECT rowid FROM ") + deLaVista + QLatin1Char(' ') + p.orden;
    nueva.cuantasEntre = QStringLiteral("SELECT count(*) FROM ") + deLaVista;
    // The same rows in another order at hand: taken in this one (the statement is not needed for it).
    if (version >= 0 && !nueva.filas.isEmpty() && aparte_.filas == nueva.filas) {
        sqlite3_finalize(st);
        bool cancelada = false;
        if (Reordenar(nueva, p, version, cancelada))
            return &claves_.claves;
        if (cancelada)
            return nullptr;
        if (sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) != SQLITE_OK || !st) {
            sqlite3_finalize(st);
            return nullptr;
        }
    }
    if (basta && version >= 0 && LanzarLectura(std::move(nueva), preparada, teniaLista)) {
        sqlite3_finalize(st);
        return nullptr;
    }
    std::vector<qint64> claves;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        claves.push_back(sqlite3_column_int64(st, 0));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE || version < 0)
        return nullptr;
    ++lecturasClaves_;
    nueva.claves = std::move(claves);
    claves_ = std::move(nueva);
    return &claves_.claves;
}

bool QvDbGrid::ListaAlDia(sqlite3* db, qint64 version) {
    const AccesoDatos::MarcaCambios ahora = gDatos().MarcarCambios();
    const bool deshecha = claves_.marca.deshechas != ahora.deshechas;
    // Out of any transaction with none rolled back since: what the list holds is committed.
    if (!deshecha && sqlite3_get_autocommit(db))
        claves_.enTransaccion = false;
    // A transaction of this connection whose rows the list holds, rolled back: read again.
    if (deshecha && claves_.enTransaccion)
        return false;
    if (claves_.version == version) {
        // Nothing written since: neither counted nor seen (a statement undone by its failure is seen only).
        if (claves_.marca.totales == ahora.totales && claves_.marca.secuencia == ahora.secuencia)
            return true;
        if (SeguirEscrituras())
            return true;
    }
    // Another connection committed (or this one's writes could not be told): the log tells the rows.
    return SeguirRegistro(version);
}

bool QvDbGrid::SeguirEscrituras() {
    sqlite3* db = gDatos().ManejadorSqlite();
    std::vector<qint64> filas;
    if (!db || claves_.tabla.isEmpty() ||
        !gDatos().FilasCambiadasDesde(claves_.marca, claves_.esquema, claves_.tabla, filas))
        return false;
    const AccesoDatos::MarcaCambios marca = gDatos().MarcarCambios();
    if (!ColocarFilas(std::move(filas)))
        return false;
    claves_.marca = marca;
    // The log's entries after the list's point are then this connection's own (no other connection committed
    // since the list's data version, read before its point): once committed, the point passes them, so that
    // they are not read and placed again when another connection writes.
    if (claves_.secuencia >= 0 && sqlite3_get_autocommit(db)) {
        const qint64 ultimo = UltimoCambio(db, claves_.esquema);
        if (ultimo >= claves_.secuencia && VersionDatos(db) == claves_.version)
            claves_.secuencia = ultimo;
    }
    return true;
}

bool QvDbGrid::SeguirRegistro(qint64 version) {
    sqlite3* db = gDatos().ManejadorSqlite();
    if (!db || claves_.tabla.isEmpty() || claves_.secuencia < 0)
        return false;
    // Inside a transaction of this connection that wrote, the log holds its own entries not committed yet, whose
    // numbers a rollback gives to the next commits: the rows are placed, the point and the version stay. One that only
    // read so far (several statements of one moment) holds none.
    const bool confirmadas = sqlite3_txn_state(db, nullptr) != SQLITE_TXN_WRITE;
    const Sello sello = SelloAhora();
    const LecturaUnica una(db);
    // Every number given after the point must still be in the log: one emptied (even with nothing newer left),
    // pruned past the point or thinned cannot tell every row written since. The last number given is read
    // from the log's counter, which deleting entries never takes back.
    const qint64 ultimo = UltimoCambio(db, claves_.esquema);
    if (ultimo < claves_.secuencia)
        return false;
    if (!EntradasQueSirven(db, QByteArray(claves_.esquema).replace('"', "\"\""), ultimo - claves_.secuencia))
        return false;
    const AccesoDatos::MarcaCambios marca = gDatos().MarcarCambios();
    // Every entry after the point is read: a row written again and again counts once, and more rows than can be
    // placed read the list again (the count follows them still).
    std::vector<qint64> filas;
    if (!FilasEscritas(db, claves_.esquema, claves_.tabla, claves_.secuencia, ultimo, filas))
        return false;
    if (filas.size() > maximoColocadas_) {
        if (confirmadas)
            AnotarCuentaPorRegistro(std::move(filas), sello, ultimo);
        return false;
    }
    // This connection's own writes, committed or not, are in the log as well (it reads its own).
    if (!ColocarFilas(std::move(filas)))
        return false;
    if (confirmadas) {
        claves_.secuencia = ultimo;
        claves_.version = version;
    }
    claves_.marca = marca;
    ++seguidasRegistro_;
    return true;
}

bool QvDbGrid::FilasEscritas(sqlite3* db, const QByteArray& esquema, const QByteArray& tabla, qint64 desde, qint64 hasta,
                             std::vector<qint64>& filas) {
    filas.clear();
    if (hasta <= desde)
        return hasta == desde;
    // The log's own collation ignores case: the bytes first (the name as the triggers write it), the collation only
    // when they differ (an OR would run both).
    const QByteArray sql = "SELECT Fila, CASE WHEN Tabla = ?3 COLLATE BINARY THEN 1 ELSE Tabla = ?3 END FROM \"" +
                           QByteArray(esquema).replace('"', "\"\"") + "\".QV_CAMBIOS WHERE Secuencia > ?1 AND Secuencia <= ?2";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        return false;
    }
    sqlite3_bind_int64(st, 1, desde);
    sqlite3_bind_int64(st, 2, hasta);
    sqlite3_bind_text(st, 3, tabla.constData(), static_cast<int>(tabla.size()), SQLITE_TRANSIENT);
    qint64 entradas = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++entradas;
        if (sqlite3_column_int(st, 1))
            filas.push_back(sqlite3_column_int64(st, 0));
    }
    sqlite3_finalize(st);
    entradasLeidas_ += entradas;
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    // Every number given after the point is still in the log: one pruned past it or thinned cannot tell every row.
    return rc == SQLITE_DONE && entradas == hasta - desde;
}

bool QvDbGrid::EntradasQueSirven(sqlite3* db, const QByteArray& esquema, qint64 entradas) const {
    const qint64 colocadas = static_cast<qint64>(maximoColocadas_);
    if (entradas <= colocadas)
        return true;
    // Entries enough for more rows than the list places, however many times each was written, in a view with no
    // find: reading them costs more than COUNT(*) of the view, which the count then takes anyway (the count by the
    // log pays only with a find, or with few rows written beside the view's), and the list is read again.
    if (entradas > 4 * colocadas && !claves_.conBusqueda && filasPorBusqueda_ > 0 &&
        entradas * filasPorBusqueda_ > static_cast<qint64>(claves_.claves.size()))
        return false;
    // A log pruned past the point (its oldest entries go first) is told by its first entry after it, without
    // reading the others; one thinned otherwise, once they are read.
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = "SELECT min(Secuencia) FROM \"" + esquema + "\".QV_CAMBIOS WHERE Secuencia > ?1";
    bool entera = false;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_int64(st, 1, claves_.secuencia);
        entera = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int64(st, 0) == claves_.secuencia + 1;
    }
    sqlite3_finalize(st);
    return entera;
}

void QvDbGrid::AnotarCuentaPorRegistro(std::vector<qint64> filas, const Sello& sello, qint64 hasta) {
    cuentaRegistro_ = {};
    if (filas.empty() || claves_.cuantasEntre.isEmpty())
        return;
    // Those the list held: a bit per row id over the rows written (row ids far apart: looked up).
    const qint64 menor = filas.front(), mayor = filas.back();
    qint64 tenia = 0;
    // The span as unsigned: row ids may be negative, and two far apart overflow a signed difference.
    if (static_cast<quint64>(mayor) - static_cast<quint64>(menor) < (quint64{1} << 26)) {
        std::vector<bool> escrita(static_cast<size_t>(mayor - menor + 1));
        for (const qint64 f : filas)
            escrita[static_cast<size_t>(f - menor)] = true;
        for (const qint64 k : claves_.claves)
            tenia += k >= menor && k <= mayor && escrita[static_cast<size_t>(k - menor)];
    } else {
        for (const qint64 k : claves_.claves)
            tenia += std::binary_search(filas.begin(), filas.end(), k);
    }
    cuentaRegistro_.vista = claves_.filas;
    cuentaRegistro_.consulta = claves_.cuantasEntre;
    cuentaRegistro_.lista = ListaJson(filas.data(), static_cast<qsizetype>(filas.size()));
    cuentaRegistro_.sinEscribir = static_cast<qint64>(claves_.claves.size()) - tenia;
    cuentaRegistro_.escritas = static_cast<qint64>(filas.size());
    cuentaRegistro_.sello = sello;
    cuentaRegistro_.vigente = [esquema = claves_.esquema, hasta](sqlite3* c) { return UltimoCambio(c, esquema) == hasta; };
}

const QvDbGrid::CuentaRegistro* QvDbGrid::CuentaRegistroPara(const PedidoPagina& p) const {
    if (cuentaRegistro_.consulta.isEmpty() || cuentaRegistro_.vista != p.tabla + ArmarWhere(p.condicion, p.filtro) ||
        !MismoSello(cuentaRegistro_.sello, SelloAhora()))
        return nullptr;
    // Without a find COUNT(*) goes through an index of the condition: a row looked up costs about as much as
    // filasPorBusqueda_ counted there.
    if (vb::Trim(p.filtro).isEmpty() &&
        cuentaRegistro_.escritas * filasPorBusqueda_ > cuentaRegistro_.sinEscribir + cuentaRegistro_.escritas)
        return nullptr;
    return &cuentaRegistro_;
}

bool QvDbGrid::ColocarFilas(std::vector<qint64> filas) {
    sqlite3* db = gDatos().ManejadorSqlite();
    if (!db)
        return false;
    std::sort(filas.begin(), filas.end());
    filas.erase(std::unique(filas.begin(), filas.end()), filas.end());
    if (filas.size() > maximoColocadas_)
        return false;   // beyond a few hundred rows, reading the list again costs less
    if (filas.empty())
        return true;
    if (sqlite3_txn_state(db, nullptr) == SQLITE_TXN_WRITE)
        claves_.enTransaccion = true;
    std::vector<qint64>& v = claves_.claves;
    // The written rows the view holds now, in its order: one query.
    std::vector<qint64> enVista;
    if (claves_.ordenEntre.isEmpty() || !LeerConLista(db, claves_.ordenEntre, filas, enVista)) {
        claves_ = {};
        return false;
    }
    const QByteArray texto = gDatos().PrepararSql(claves_.entreDos).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) != SQLITE_OK || !st ||
        sqlite3_bind_parameter_count(st) != 2) {
        sqlite3_finalize(st);
        return false;
    }
    // The first of the two rows in the view's order; 0 when neither is in the view, -1 on a failure.
    auto primera = [st](qint64 a, qint64 b) -> qint64 {
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, a);
        sqlite3_bind_int64(st, 2, b);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE)
            return 0;
        return rc == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    };
    v.erase(std::remove_if(v.begin(), v.end(), [&](qint64 k) { return std::binary_search(filas.begin(), filas.end(), k); }),
            v.end());
    // The rows left are in the view's order: each written row goes before the first of them that follows it.
    // Taken in the view's order, their places never go back, so each search starts at the last place and all
    // go in at once.
    std::vector<size_t> lugares;
    lugares.reserve(enVista.size());
    bool bien = true;
    size_t desde = 0;
    for (const qint64 r : enVista) {
        size_t hasta = v.size();
        while (bien && desde < hasta) {
            const size_t medio = desde + (hasta - desde) / 2;
            const qint64 p = primera(v[medio], r);
            if (p == r)
                hasta = medio;
            else if (p == v[medio])
                desde = medio + 1;
            else
                bien = false;
        }
        if (!bien)
            break;
        lugares.push_back(desde);
    }
    sqlite3_finalize(st);
    if (!bien) {
        claves_ = {};   // the list no longer matches the view: of no use
        return false;
    }
    std::vector<qint64> nueva;
    nueva.reserve(v.size() + enVista.size());
    size_t i = 0;
    for (size_t k = 0; k < enVista.size(); ++k) {
        nueva.insert(nueva.end(), v.begin() + static_cast<std::ptrdiff_t>(i), v.begin() + static_cast<std::ptrdiff_t>(lugares[k]));
        i = lugares[k];
        nueva.push_back(enVista[k]);
    }
    nueva.insert(nueva.end(), v.begin() + static_cast<std::ptrdiff_t>(i), v.end());
    v = std::move(nueva);
    return true;
}

QString QvDbGrid::ConsultaPorClaves(const PedidoPagina& p, const QString& lista, Sello* cuentaDiferida, bool* diferida) {
    if (diferida)
        *diferida = false;
    if (!PaginaPorClaves())
        return {};
    const Sello antes = SelloAhora();
    // With no list at hand a page does not wait for one: near the start, or read behind, its offset query does.
    const std::vector<qint64>* claves = LeerClaves(p, AlAlcance(p.pagina, p.tamano) || LecturaAparteValida());
    if (!claves) {
        // The page comes by its offset query: its number within the pages there are now.
        if (cuentaDiferida && diferida && CuentaPorSeguir()) {
            *cuentaDiferida = antes;
            *diferida = true;
        } else if (!cancelarCarga_) {
            SeguirCuentaSinLista(p, antes);
        }
        return {};
    }
    SeguirCuenta(static_cast<qint64>(claves->size()));
    if (!cuentaPendiente_)
        selloCuenta_ = antes;
    const qint64 desde = (static_cast<qint64>(std::max(1, paginaActual_)) - 1) * p.tamano;
    if (desde < 0 || desde >= static_cast<qint64>(claves->size()))
        return {};
    const qint64 cantidad = std::min<qint64>(p.tamano, static_cast<qint64>(claves->size()) - desde);
    return ConsultaPaginaPorClaves(p.tabla, lista, claves->data() + desde, cantidad);
}

// ---------------------------------------------------------------------------------------------------
// A count left to the list read behind
//
// A find over every column of a large view costs its count a pass over every row (seconds on a million),
// while its first page stops at the page's rows. When the count outlasts a short budget of CPU time it is
// given up: page 1 is shown from its offset query at once, the label reads "Página 1 de ..." and the
// selector "1" and "...", and the count (with the selector's entries) comes from the list being read behind
// for the same view. A page 1 that is not full gives the count itself. Any other page, the last one, the
// "..." entry and UltimaPagina() wait for the list.

qint64 QvDbGrid::VersionDeDatos() const {
    sqlite3* db = PaginaPorClaves() ? gDatos().ManejadorSqlite() : nullptr;
    return db ? VersionDatos(db) : -1;
}

QvDbGrid::Sello QvDbGrid::SelloAhora() const {
    return {VersionDeDatos(), gDatos().MarcarCambios()};
}

bool QvDbGrid::MismoSello(const Sello& a, const Sello& b) {
    return a.version == b.version && a.marca.secuencia == b.marca.secuencia && a.marca.totales == b.marca.totales &&
           a.marca.deshechas == b.marca.deshechas;
}

bool QvDbGrid::CuentaAlDia() const {
    return selloCuenta_.version >= 0 && MismoSello(selloCuenta_, SelloAhora());
}

// Only a count taken for these rows (not one pending, nor one never taken) is followed.
bool QvDbGrid::CuentaPorSeguir() const {
    return !(cuentaPendiente_ || selloCuenta_.version < 0 || CuentaAlDia());
}

void QvDbGrid::SeguirCuentaSinLista(const PedidoPagina& p, const Sello& antes) {
    if (!CuentaPorSeguir())
        return;
    qint64 filas = 0;
    if (!ContarEntera(p, filas))
        return;
    SeguirCuenta(filas);
    selloCuenta_ = antes;
}

bool QvDbGrid::ContarEntera(const PedidoPagina& p, qint64& filas) {
    filas = 0;
    // The count noted from the change log, when it still answers: the rows written looked up, not the view's all.
    CuentaAlLado c = CuentaParaLeer(p);
    // Behind the window when a connection of its own sees the same rows; a count that fails there is taken
    // again here, where its error is shown.
    if (LecturaAparteValida()) {
        std::vector<std::vector<qint64>> v;
        const int cancelaciones = cancelacionesDetras_;
        if (LeerAparte({c.consulta}, v, -1, nullptr, c.lista, nullptr, &c) && v[0].size() == 1) {
            filas = v[0][0] + c.mas;
            return true;
        }
        if (cancelarCarga_ || cancelacionesDetras_ != cancelaciones)
            return false;
    }
    // Here, at this moment: the count noted answers while nothing was written since.
    const CuentaRegistro* r = CuentaRegistroPara(p);
    Recordset rs;
    return EjecutarPasos({{[&] {
                              if (r)
                                  gDatos().ObtenerRecordset(r->consulta, {QString::fromUtf8(r->lista)}, rs, 0, 1);
                              else
                                  gDatos().ObtenerRecordset(ConsultaCuenta(p.tabla, p.condicion, p.filtro), rs, 0, 1);
                              if (rs.HayFila())
                                  filas = rs.Valor(0).toLongLong() + (r ? r->sinEscribir : 0);
                          }},
                          {[&] { gDatos().CerrarRecordset(rs); }}},
                         gUtil().Servicio());
}

QvDbGrid::Cuenta QvDbGrid::ContarConTope(const PedidoPagina& p, qint64& filas) {
    sqlite3* db = gDatos().ManejadorSqlite();
    if (!db)
        return Cuenta::Fallida;
    if (LecturaAparteValida()) {
        std::vector<std::vector<qint64>> v;
        bool agotada = false;
        if (LeerAparte({ConsultaCuenta(p.tabla, p.condicion, p.filtro)}, v, topeCuentaNs_, &agotada) && v[0].size() == 1) {
            filas = v[0][0];
            return Cuenta::Hecha;
        }
        // Cancelled or failed there: the caller takes it as it can (cancelled, nothing; failed, where it is shown).
        return agotada ? Cuenta::Costosa : Cuenta::Fallida;
    }
    std::vector<qint64> v;
    const int rc = LeerConTope(ConsultaCuenta(p.tabla, p.condicion, p.filtro), v, topeCuentaNs_);
    if (rc == SQLITE_DONE && v.size() == 1) {
        filas = v[0];
        return Cuenta::Hecha;
    }
    return rc == SQLITE_INTERRUPT ? Cuenta::Costosa : Cuenta::Fallida;
}

int QvDbGrid::LeerConTope(const QString& consulta, std::vector<qint64>& valores, qint64 topeNs, const QByteArray& lista) {
    valores.clear();
    sqlite3* db = gDatos().ManejadorSqlite();
    const QByteArray texto = gDatos().PrepararSql(consulta).toUtf8();
    sqlite3_stmt* st = nullptr;
    if (!db || sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) != SQLITE_OK || !st ||
        (sqlite3_bind_parameter_count(st) > 0 &&
         sqlite3_bind_text(st, 1, lista.constData(), static_cast<int>(lista.size()), SQLITE_STATIC) != SQLITE_OK)) {
        sqlite3_finalize(st);
        return SQLITE_ERROR;
    }
    const qint64 fin = TiempoHilo() + topeNs;
    gDatos().FijarTope([fin] { return TiempoHilo() >= fin; });
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        valores.push_back(sqlite3_column_int64(st, 0));
    gDatos().FijarTope({});
    sqlite3_finalize(st);
    return rc;
}

void QvDbGrid::EmpezarPaginaHecha() {
    hecha_ = {};
    sqlite3* db = PaginaPorClaves() ? gDatos().ManejadorSqlite() : nullptr;
    if (!db)
        return;
    hecha_.secuencia = UltimoCambio(db, QByteArrayLiteral("main"));
    hecha_.deshechas = gDatos().MarcarCambios().deshechas;
}

bool QvDbGrid::PaginaAlDia(Recordset& rs, QString& consulta, const QString& lista) {
    sqlite3* db = gDatos().ManejadorSqlite();
    if (!db || hecha_.de == PaginaHecha::De::Una || hecha_.secuencia < 0 || FuncionesSqlite::ArchivoMovido(db))
        return false;
    const PedidoPagina p = ArmarPedido(orderBy_);
    const LecturaUnica una(db);
    const Sello ahora = SelloAhora();
    // A transaction of the grid's connection rolled back meanwhile may have given the log's numbers again.
    if (ahora.marca.deshechas != hecha_.deshechas)
        return false;
    std::vector<qint64> pagina;
    qint64 cuenta = -1;
    if (hecha_.de == PaginaHecha::De::Lista) {
        // The list brought to this moment gives the page and the count.
        if (claves_.version < 0 || claves_.conexion != db || claves_.consulta != ConsultaClaves(p) ||
            !ListaAlDia(db, ahora.version))
            return false;
        cuenta = static_cast<qint64>(claves_.claves.size());
        const qint64 desde = (static_cast<qint64>(std::max(1, paginaActual_)) - 1) * p.tamano;
        if (desde >= cuenta)
            return false;
        pagina.assign(claves_.claves.begin() + desde, claves_.claves.begin() + std::min(cuenta, desde + p.tamano));
    } else {
        // The rows written since the reads began, every one told by the change log, few enough to look up.
        const QString preparada = gDatos().PrepararSql(ConsultaClaves(p));
        const QByteArray texto = preparada.toUtf8();
        sqlite3_stmt* st = nullptr;
        QByteArray esquema, tabla;
        qint64 ultimo = -1;
        const bool seguible = sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) ==
                                  SQLITE_OK &&
                              st && TablaSeguible(db, st, preparada, esquema, tabla, ultimo);
        sqlite3_finalize(st);
        std::vector<qint64> escritas;
        if (!seguible || esquema != "main" || ultimo < hecha_.secuencia ||
            !FilasEscritas(db, esquema, tabla, hecha_.secuencia, ultimo, escritas) || escritas.size() > maximoAlDia_)
            return false;
        const auto escrita = [&escritas](qint64 f) { return std::binary_search(escritas.begin(), escritas.end(), f); };
        const QString enOrden = QStringLiteral("SELECT rowid FROM ") + VistaEntreFilas(p) + QLatin1Char(' ') + p.orden;
        if (hecha_.de == PaginaHecha::De::Detras) {
            const std::vector<qint64>& leida = hecha_.filas;
            if (leida.empty() || !hecha_.momentoPagina || std::any_of(leida.begin(), leida.end(), escrita))
                return false;
            // The rows written before the page's first row, in the view then and now, are as many; none is now between
            // its first and last rows, nor after the last of a page that was the view's end: the page is where it was.
            std::vector<qint64> filas = escritas, entonces, hoy;
            filas.push_back(leida.front());
            if (!LeerConLista(hecha_.momentoPagina, enOrden, filas, entonces))
                return false;
            filas.push_back(leida.back());
            if (!LeerConLista(db, enOrden, filas, hoy))
                return false;
            const auto lugar = [](const std::vector<qint64>& v, qint64 f) {
                return static_cast<qint64>(std::find(v.begin(), v.end(), f) - v.begin());
            };
            const qint64 antes = lugar(entonces, leida.front()), primera = lugar(hoy, leida.front()),
                         ultima = lugar(hoy, leida.back());
            const bool corta = static_cast<qint64>(leida.size()) < p.tamano;
            if (antes == static_cast<qint64>(entonces.size()) || ultima == static_cast<qint64>(hoy.size()) ||
                antes != primera || ultima != primera + (leida.size() > 1 ? 1 : 0) ||
                (corta && ultima + 1 != static_cast<qint64>(hoy.size())))
                return false;
            pagina = leida;
        } else {
            // The page is among the parts' candidates and the rows written, when none of those was written.
            std::vector<qint64> filas = hecha_.filas;
            if (std::any_of(filas.begin(), filas.end(), escrita))
                return false;
            filas.insert(filas.end(), escritas.begin(), escritas.end());
            if (!PaginaEntre(db, p, filas, pagina) || pagina.empty())
                return false;
        }
        // The count read beside follows the rows written: those the view held then go, those it holds now come. One
        // through the change log (the rows of an older list) cannot: it is followed behind once the page is in.
        if (hecha_.filasCuenta >= 0 && hecha_.momentoCuenta) {
            std::vector<qint64> entonces, hoy;
            const QString cuantas = QStringLiteral("SELECT count(*) FROM ") + VistaEntreFilas(p);
            if (!LeerConLista(hecha_.momentoCuenta, cuantas, escritas, entonces) || !LeerConLista(db, cuantas, escritas, hoy) ||
                entonces.size() != 1 || hoy.size() != 1)
                return false;
            cuenta = hecha_.filasCuenta - entonces[0] + hoy[0];
        }
    }
    if (cuenta >= 0) {
        if (CantidadPaginas(cuenta, p.tamano) < std::max(1, paginaActual_))
            return false;
        SeguirCuenta(cuenta);
        if (!cuentaPendiente_)
            selloCuenta_ = ahora;
    }
    // The page's rows read again at this moment.
    consulta = ConsultaPaginaPorClaves(p.tabla, lista, pagina.data(), static_cast<qsizetype>(pagina.size()));
    gDatos().CerrarRecordset(rs);
    gDatos().ObtenerRecordset(consulta, rs, 0, 1);
    ++paginasAlDia_;
    return true;
}

QvDbGrid::Vacia QvDbGrid::PaginaDeUnMomento(Recordset& rs, const QString& lista, bool& abierto) {
    const Sello antes = SelloAhora();
    sqlite3* db = gDatos().ManejadorSqlite();
    const std::unique_ptr<LecturaUnica> una = db ? std::make_unique<LecturaUnica>(db) : nullptr;
    const PedidoPagina p = ArmarPedido(orderBy_);
    qint64 filas = 0;
    Recordset cuenta;
    if (!EjecutarPasos({{[&] {
                            gDatos().ObtenerRecordset(ConsultaCuenta(p.tabla, p.condicion, p.filtro), cuenta, 0, 1);
                            if (cuenta.HayFila())
                                filas = cuenta.Valor(0).toLongLong();
                        }},
                        {[&] { gDatos().CerrarRecordset(cuenta); }}},
                       gUtil().Servicio()))
        return Vacia::Mostrar;   // the count failed (its error shown): the empty page stands
    if (!TomarRecuento(filas, antes))
        return Vacia::SinBusqueda;
    gDatos().CerrarRecordset(rs);
    abierto = EjecutarPasos({{[&] { gDatos().ObtenerRecordset(ConsultaPagina(ArmarPedido(orderBy_), lista), rs, 0, 1); }}},
                            gUtil().Servicio());
    gDatos().Errores().Clear();
    return Vacia::Mostrar;
}

void QvDbGrid::FijarCuenta(qint64 filas) {
    cuentaPendiente_ = false;
    DescartarCuenta();
    if (esperaCuenta_)
        esperaCuenta_->stop();
    cantRegistros_ = filas;
    contado_ = filas > 0;
    const qint64 paginas = std::min<qint64>(CantidadPaginas(filas, pageSize_), std::numeric_limits<int>::max());
    LlenarSelector(paginas);
    ultimaPagina_ = static_cast<int>(paginas);
    MostrarPagina();
}

void QvDbGrid::LanzarCuenta(const PedidoPagina& p) {
    DescartarCuenta();
    sqlite3* db = gDatos().ManejadorSqlite();
    const char* nombre = db ? sqlite3_db_filename(db, "main") : nullptr;
    if (!db || !nombre || !*nombre || !LecturaAparteValida())
        return;
    auto l = std::make_shared<LecturaClaves>();
    const Sello sello = SelloAhora();
    l->lista.consulta = ConsultaCuenta(p.tabla, p.condicion, p.filtro);
    l->lista.conexion = db;
    l->lista.archivo = QString::fromUtf8(nombre);
    l->lista.version = sello.version;
    l->lista.marca = sello.marca;
    l->ruta = QByteArray(nombre);
    l->conexion.Usar(Lectores());
    l->texto = gDatos().PrepararSql(l->lista.consulta).toUtf8();
    l->detras = false;   // what the label waits for: at the window's own priority
    LecturaClaves* f = l.get();
    l->hilo = std::thread([f] { f->Leer(); });
    cuentaDetras_ = std::move(l);
}

void QvDbGrid::DescartarCuenta() {
    if (cuentaDetras_) {
        cuentaDetras_->Cancelar();
        dejadas_.push_back(std::move(cuentaDetras_));
        cuentaDetras_.reset();
    }
}

bool QvDbGrid::TomarCuenta(const PedidoPagina& p, bool esperar) {
    const std::shared_ptr<LecturaClaves> l = cuentaDetras_;
    if (!l)
        return false;
    if (l->lista.consulta != ConsultaCuenta(p.tabla, p.condicion, p.filtro)) {
        DescartarCuenta();   // of another view
        return false;
    }
    if (!l->terminada.load(std::memory_order_acquire)) {
        if (!esperar)
            return false;
        if (!HacerDetras([l] { l->EsperarFin(); }, [l] { l->Cancelar(); })) {
            if (cuentaDetras_ == l)
                DescartarCuenta();   // cancelled by the clerk
            return false;
        }
        if (cuentaDetras_ != l)
            return false;   // let go meanwhile
    }
    cuentaDetras_.reset();
    // Read by the file's name: of use only while it still leads to the program's file.
    sqlite3* db = gDatos().ManejadorSqlite();
    if (!l->bien || l->lista.claves.size() != 1 || l->lista.conexion != db || FuncionesSqlite::ArchivoMovido(db))
        return false;
    FijarCuenta(l->lista.claves[0]);
    // Of the moment it was asked for at the latest: anything written since is followed before the next move.
    selloCuenta_ = {l->lista.version, l->lista.marca};
    return true;
}

bool QvDbGrid::CompletarCuenta(bool esperar) {
    if (!cuentaPendiente_)
        return true;
    const PedidoPagina p = ArmarPedido(orderBy_);
    const Sello sello = SelloAhora();
    // The count read behind on its own, waited for rather than the list when the move needs it now.
    const int cancelaciones = cancelacionesDetras_;
    if (TomarCuenta(p, esperar))
        return true;
    if (cancelacionesDetras_ != cancelaciones)
        return false;
    if (PaginaPorClaves()) {
        const LecturaClaves* antes = lectura_.get();
        const int cancelaciones = cancelacionesDetras_;
        if (const auto* claves = LeerClaves(p, !esperar)) {
            FijarCuenta(static_cast<qint64>(claves->size()));
            selloCuenta_ = sello;
            return true;
        }
        if (cancelacionesDetras_ != cancelaciones)
            return false;   // the clerk cancelled the wait: no count now
        // A list read again and again (overtaken by other connections' commits, or failing) is not
        // waited for any longer: the count is taken at once below.
        if (!esperar && lectura_ && (lectura_.get() == antes || ++relecturasCuenta_ < 3))
            return false;
    }
    // The list cannot be had: the count is taken as before.
    qint64 filas = 0;
    if (!ContarEntera(p, filas))
        return false;
    FijarCuenta(filas);
    selloCuenta_ = sello;
    return true;
}

// Waits for a pending count before a move that needs it (another page, the last one). A count known is
// brought up to date first when anything was written since it was taken (another connection's commit, the
// grid's own connection's writes), so that the rows added can be reached and no page beyond the last is.
void QvDbGrid::EsperarCuentaPendiente(bool diferible) {
    if (cargando_ || detras_)
        return;
    if (!cuentaPendiente_) {
        if (PaginaPorClaves() && selloCuenta_.version >= 0 && !CuentaAlDia()) {
            const Sello antes = SelloAhora();
            const PedidoPagina p = ArmarPedido(orderBy_);
            if (const auto* claves = LeerClaves(p, true)) {
                SeguirCuenta(static_cast<qint64>(claves->size()));
                selloCuenta_ = antes;
            } else if (!diferible || !LecturaAparteValida()) {
                SeguirCuentaSinLista(p, antes);
            }
        }
        return;
    }
    PunteroEspera espera;
    CompletarCuenta(true);
}

// A count already known follows the list's size: the pages, the selector and the label; a page beyond the
// new last one becomes the last.
void QvDbGrid::SeguirCuenta(qint64 filas) {
    if (cuentaPendiente_ || filas < 0)
        return;
    const qint64 paginas = std::min<qint64>(CantidadPaginas(filas, pageSize_), std::numeric_limits<int>::max());
    // None still shows page 1 of 1.
    const int ultima = static_cast<int>(std::max<qint64>(1, paginas));
    if (filas == cantRegistros_ && ultimaPagina_ == ultima && paginaActual_ <= ultima)
        return;
    cantRegistros_ = filas;
    contado_ = filas > 0;
    LlenarSelector(paginas);
    ultimaPagina_ = ultima;
    if (paginaActual_ > ultimaPagina_)
        paginaActual_ = ultimaPagina_;
    MostrarPagina();
}


int QvDbGrid::UltimaPagina() const {
    // A host asking for the last page means the real one; the page shown, when it lies beyond it now, becomes it.
    auto* yo = const_cast<QvDbGrid*>(this);
    const int antes = paginaActual_;
    yo->EsperarCuentaPendiente();
    yo->CargarSiSeAcorto(antes);
    return ultimaPagina_;
}

void QvDbGrid::VigilarCuentaPendiente() {
    if (!esperaCuenta_) {
        esperaCuenta_ = new QTimer(this);
        esperaCuenta_->setInterval(10);
        QObject::connect(esperaCuenta_, &QTimer::timeout, this, [this] {
            if (!cuentaPendiente_)
                esperaCuenta_->stop();
            else if (!cargando_ && !detras_)
                CompletarCuenta(false);
        });
    }
    esperaCuenta_->start();
}

// ---------------------------------------------------------------------------------------------------
// A page near the start taken in parts
//
// While the list is read behind, a page near the start comes from the rows up to it in the view's order.
// One query has to go through every row of the table when the order has no index (a text column, a find
// over every column): seconds on a million rows. The table is cut instead into ranges of row ids, each
// read on a read-only connection of its own on a thread of its own (the rows up to the page's end in the
// view's order, within its range), and the page is then taken from those few rows on the program's
// connection, the condition and the find applied to them once more. Each part reads at a moment of its own:
// the page load takes the page again by its offset query when another connection committed meanwhile. The
// parts use half the machine's processors at most. Nothing of it is kept: the list read behind still gives
// the pages after.

bool QvDbGrid::ExtremosDeFilas(const QString& tabla, qint64& minimo, qint64& maximo) const {
    sqlite3* db = gDatos().ManejadorSqlite();
    if (!db)
        return false;
    // One aggregate per query: SQLite reads min() or max() of the row id from the table's ends only when it is
    // the query's one aggregate; both in one query scan the whole table.
    const QByteArray texto = gDatos()
                                 .PrepararSql(QStringLiteral("SELECT (SELECT min(rowid) FROM ") + tabla +
                                              QStringLiteral("), (SELECT max(rowid) FROM ") + tabla + QStringLiteral(")"))
                                 .toUtf8();
    sqlite3_stmt* st = nullptr;
    bool hay = false;
    if (sqlite3_prepare_v2(db, texto.constData(), static_cast<int>(texto.size()), &st, nullptr) == SQLITE_OK && st &&
        sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL) {
        minimo = sqlite3_column_int64(st, 0);
        maximo = sqlite3_column_int64(st, 1);
        hay = maximo >= minimo;
    }
    sqlite3_finalize(st);
    return hay;
}

QString QvDbGrid::ConsultaEnPartes(const PedidoPagina& p, const QString& lista, const Sello* cuentaDiferida, bool& contada) {
    contada = false;
    sqlite3* db = gDatos().ManejadorSqlite();
    // Half the machine's processors at most (the calling thread included): the other half is left to
    // whatever else runs on it, as a workstation runs other programs.
    const unsigned procesadores = procesadores_ ? procesadores_ : std::thread::hardware_concurrency();
    const unsigned hilosMaximos = std::min(8u, procesadores / 2);
    // Other connections would not see this one's rows not committed yet.
    if (!LecturaAparteValida() || hilosMaximos < 2 || p.tamano < 1 || p.pagina < 1)
        return {};
    qint64 minimo = 0, maximo = -1;
    if (!ExtremosDeFilas(p.tabla, minimo, maximo))
        return {};
    // The span in unsigned arithmetic: row ids far apart (one negative) would overflow it.
    const quint64 tramo = static_cast<quint64>(maximo) - static_cast<quint64>(minimo);
    if (tramo < static_cast<quint64>(filasPorParte_))
        return {};
    const qint64 hasta = p.pagina * p.tamano;
    const QString where = ArmarWhere(p.condicion, p.filtro);
    // NOT INDEXED: each part goes through its own range of the table, never through an index over all of it.
    const QString antes = QStringLiteral("SELECT rowid FROM ") + p.tabla + QStringLiteral(" NOT INDEXED") +
                          (where.isEmpty() ? QStringLiteral(" WHERE ") : where + QStringLiteral(" AND ")) +
                          QStringLiteral("rowid BETWEEN ");
    const QString despues = QStringLiteral(" ") + p.orden + QStringLiteral(" LIMIT ") + QString::number(hasta);
    const int cuantas = static_cast<int>(std::min<quint64>(hilosMaximos, tramo / static_cast<quint64>(filasPorParte_) + 1));
    hilosEnPartes_ = cuantas;
    const quint64 paso = tramo / static_cast<quint64>(cuantas) + 1;
    std::vector<QString> partes;
    for (int i = 0; i < cuantas; ++i) {
        const quint64 desde = static_cast<quint64>(minimo) + paso * static_cast<quint64>(i);
        const qint64 fin = i + 1 == cuantas ? maximo : static_cast<qint64>(desde + paso - 1);
        partes.push_back(antes + QString::number(static_cast<qint64>(desde)) + QStringLiteral(" AND ") + QString::number(fin) +
                         despues);
    }
    // The count to come with the page, read beside the parts.
    CuentaAlLado cuenta = cuentaDiferida ? CuentaParaLeer(p) : CuentaAlLado{};
    if (cuentaDiferida)
        partes.push_back(cuenta.consulta);
    std::vector<std::vector<qint64>> filas;
    std::vector<std::shared_ptr<LecturaAparte>> momentos;
    if (!LeerAparte(partes, filas, -1, nullptr, cuenta.lista, &momentos, &cuenta))
        return {};
    if (cuentaDiferida) {
        contada = true;
        TomarCuentaAlLado(cuenta, filas.back(), momentos.back(), *cuentaDiferida);
        filas.pop_back();
        // A page beyond the new last one became the last: it is read otherwise.
        if (std::max(1, paginaActual_) != p.pagina)
            return {};
    }
    std::vector<qint64> candidatas;
    for (const std::vector<qint64>& parte : filas)
        candidatas.insert(candidatas.end(), parte.begin(), parte.end());
    if (candidatas.empty())
        return {};
    // The page among them, in the view's order, on the data as they are now.
    std::vector<qint64> pagina;
    if (!PaginaEntre(db, p, candidatas, pagina) || pagina.empty())
        return {};
    ++paginasEnPartes_;
    hecha_.de = PaginaHecha::De::Partes;
    hecha_.filas = std::move(candidatas);
    return ConsultaPaginaPorClaves(p.tabla, lista, pagina.data(), static_cast<qsizetype>(pagina.size()));
}

bool QvDbGrid::PaginaEntre(sqlite3* db, const PedidoPagina& p, const std::vector<qint64>& filas, std::vector<qint64>& pagina) {
    const qint64 hasta = std::max<qint64>(1, p.pagina) * p.tamano;
    return LeerConLista(db,
                        QStringLiteral("SELECT rowid FROM ") + VistaEntreFilas(p) + QLatin1Char(' ') + p.orden +
                            QStringLiteral(" LIMIT %1 OFFSET %2").arg(p.tamano).arg(hasta - p.tamano),
                        filas, pagina);
}
