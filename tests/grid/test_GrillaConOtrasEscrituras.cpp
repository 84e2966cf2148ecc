// Another workstation writes into the survey the clerk is paging through. After each batch of its commits
// (now and then with saves of the grid's own connection, or a transaction of it undone), whatever the clerk
// does next must show the page, the page count and the label that the plain offset query and a COUNT(*)
// give at that moment on a connection of their own. With the change log and without it.
//
// The reference is written from what the clerk must see, not from how the grid gets it: the rows of the view
// `WHERE IdRelvanta = 7 [AND DescripcionArticulo LIKE '%word%' ...] ORDER BY <column> [DESC], ID`,
// 20 a page; the page count ceil(COUNT(*) / 20), at least 1. The page label is read in `lblPaginas`
// ("Página P de N"), the count in `UltimaPagina()` and in the page selector's entries.
//
// The page each action must show, of the rows there are at that moment: a reload, the host's recount, a new
// order, a find and Refresh keep the page (the last one when there are fewer); Next the next page and Last
// the last one (when there is none beyond, they may load nothing); a page chosen in the selector that page
// (the last one when there are fewer). A find is kept until Refresh; only a find whose view has no row left
// may be dropped.
//
// The other workstation also empties the change log now and then: in the transaction of its writes (nothing
// newer left), as a maintenance delete of its own, twice in a row, right after the clerk changed the order.
// What the grid knew of the log is then gone; what the clerk sees must not tell. Some batches start with the
// clerk on a page about three quarters of the way in, so that Refresh, a new order, a find and a page chosen
// are made far from page 1. In some a second click comes while the first one waits for a read behind (from a
// timer): it is refused whole or made after the first, so the page shown is the first click's or the second
// one's made from there, never a mixture; in others the list stays being read behind over two clicks.
//
// A run is repeated from its seed: RV_SEMILLA=<seed> in the environment (the timing of the grid's readers
// behind may still differ).
#include "PruebaGrilla.h"

#include "core/FuncionesSqlite.h"
#include "support/FilaSqlite.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTimer>

#include <sqlite3.h>
#include <sys/resource.h>
#include <ctime>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <thread>

using namespace prueba_grilla;

namespace {

constexpr int kPorPagina = 20;
constexpr quint32 kSemilla = 914237;
// The soak's round (`make soak` runs round n with RV_REMOJO=n; 0 under `make test`): each round its own seed.
int RondaRemojo() { return std::max(0, qEnvironmentVariableIntValue("RV_REMOJO")); }

const QString kSelectEncuesta = QStringLiteral(
    "SELECT IdArticulo, DescripcionArticulo, Marca, Precio, Relvanta1, Relvanta2, Relvanta3, ID FROM V_MV_RELVANTA "
    "WHERE IdRelvanta = 7 ORDER BY ID");

// What the clerk is told when a find is dropped because no row is left under it.
const QString kSinCoincidencias =
    QStringLiteral("Ningún registro coincide con la búsqueda: se muestran todos los registros.");

const QStringList kPalabras = {QStringLiteral("ARBOL"), QStringLiteral("MESA"), QStringLiteral("SILLA"),
                               QStringLiteral("LAMPARA"), QStringLiteral("CAMA")};
const QStringList kColores = {QStringLiteral("ROJO"), QStringLiteral("VERDE"), QStringLiteral("AZUL"),
                              QStringLiteral("NEGRO")};

qint64 CpuHiloNs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000000000LL + t.tv_nsec;
}

double CpuSegundos() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A connection of its own on the test's file, as another workstation's program has one: the program's
// collation and functions, no rewriting. Statements are kept prepared by their text.
class Conexion {
public:
    Conexion(const QString& ruta, bool escribe) {
        QString e;
        const bool ok =
            sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db_,
                            escribe ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            FuncionesSqlite::Registrar(db_, &e) && FuncionesSqlite::Configurar(db_, 10000, &e);
        if (!ok)
            ADD_FAILURE() << "connection: " << (e.isEmpty() ? sqlite3_errmsg(db_) : e.toStdString());
        // What another workstation commits need not reach the disk for this test.
        if (escribe)
            sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    }
    ~Conexion() {
        for (sqlite3_stmt* s : preparadas_)
            sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    Conexion(const Conexion&) = delete;
    Conexion& operator=(const Conexion&) = delete;

    // Runs `sql` with `valores` bound in order; the rows, each value a QVariant (null for NULL).
    std::vector<std::vector<QVariant>> Filas(const QString& sql, const QVariantList& valores = {}) {
        std::vector<std::vector<QVariant>> r;
        sqlite3_stmt* s = Preparada(sql);
        if (!s)
            return r;
        for (int i = 0; i < valores.size(); ++i) {
            const QVariant& v = valores[i];
            if (v.isNull())
                sqlite3_bind_null(s, i + 1);
            else if (v.typeId() == QMetaType::Double)
                sqlite3_bind_double(s, i + 1, v.toDouble());
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(s, i + 1, v.toLongLong());
            else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(s, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        int rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW)
            r.push_back(FilaSqlite(s));
        if (rc != SQLITE_DONE)
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db_);
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        return r;
    }
    void Ejecutar(const QString& sql, const QVariantList& valores = {}) { Filas(sql, valores); }
    qint64 Entero(const QString& sql, const QVariantList& valores = {}) {
        const auto f = Filas(sql, valores);
        return f.empty() || f[0].empty() ? 0 : f[0][0].toLongLong();
    }
    qint64 UltimoId() const { return sqlite3_last_insert_rowid(db_); }

private:
    sqlite3_stmt* Preparada(const QString& sql) {
        if (sqlite3_stmt* s = preparadas_.value(sql))
            return s;
        sqlite3_stmt* s = nullptr;
        const QByteArray t = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, t.constData(), static_cast<int>(t.size()), &s, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sql.toStdString() << ": " << sqlite3_errmsg(db_);
            return nullptr;
        }
        preparadas_.insert(sql, s);
        return s;
    }

    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> preparadas_;
};

// What the clerk has asked the grid to show: the order and the words found.
struct Vista {
    QString campo;   // the ordered column; empty: the survey's own order (ID)
    bool descendente = false;
    QStringList busquedas;   // each a find over all pages on the description

    QString Donde() const {
        QString w = QStringLiteral("IdRelvanta = 7");
        for (const QString& b : busquedas)
            w += QStringLiteral(" AND DescripcionArticulo LIKE '%") + b + QStringLiteral("%'");
        return w;
    }
    QString Orden() const {
        return campo.isEmpty() ? QStringLiteral("ID")
                               : campo + (descendente ? QStringLiteral(" DESC, ID") : QStringLiteral(" ASC, ID"));
    }
    std::string Texto() const {
        QString t = campo.isEmpty() ? QStringLiteral("natural order")
                                    : QStringLiteral("ordered by ") + campo + (descendente ? " desc" : " asc");
        for (const QString& b : busquedas)
            t += QStringLiteral(", find \"") + b + QStringLiteral("\"");
        return t.toStdString();
    }
};

// One row of the survey as stored.
struct Fila {
    QVariant articulo, descripcion, marca, precio, r1, r2, r3;
};

class GrillaConOtrasEscrituras : public PruebaGrilla {
protected:
    void TearDown() override {
        escritor_.reset();
        referencia_.reset();
        PruebaGrilla::TearDown();
    }

    // ---- the file, the two connections, the grid ----

    // A new file holding `filas` rows of survey 7 (the one shown), made by `fila`, and 250 of survey 8; without
    // the change log when asked. A new grid is placed over it and loaded in the survey's own order.
    void NuevaBase(int filas, bool conRegistro, const std::function<Fila(int)>& fila) {
        grilla_.reset();
        escritor_.reset();
        referencia_.reset();
        LiberarDatos();
        base_ = std::make_unique<BaseDePrueba>();
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        if (!conRegistro) {
            ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                "DROP TRIGGER QV_CAMBIOS_V_MV_RELVANTA_I; DROP TRIGGER QV_CAMBIOS_V_MV_RELVANTA_U; "
                "DROP TRIGGER QV_CAMBIOS_V_MV_RELVANTA_D; DROP TRIGGER QV_CAMBIOS_PODA; DROP TABLE QV_CAMBIOS;")));
        }
        escritor_ = std::make_unique<Conexion>(base_->Ruta(), true);
        referencia_ = std::make_unique<Conexion>(base_->Ruta(), false);
        registro_ = conRegistro;
        vivas_.clear();
        otras_.clear();
        escritor_->Ejecutar(QStringLiteral("BEGIN"));
        for (int i = 0; i < filas; ++i)
            vivas_.push_back(Insertar(7, fila(i)));
        for (int i = 0; i < 250; ++i)
            otras_.push_back(Insertar(8, FilaAlAzar()));
        escritor_->Ejecutar(QStringLiteral("COMMIT"));
        ASSERT_TRUE(base_->Conectar(gDatos()));
        // Nor what the grid's connection commits: what is seen is the subject here, not what survives.
        sqlite3_exec(gDatos().ManejadorSqlite(), "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
        grilla_ = std::make_unique<QvDbGrid>(nullptr);
        grilla_->ReadProperties(AjustesEncuesta());
        grilla_->PaginaCargada = [this](int&) { ++cargas_; };
        vista_ = Vista{};
        Cargar(kSelectEncuesta);
    }

    qint64 Insertar(int encuesta, const Fila& f) {
        escritor_->Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Marca, Precio, "
                                           "Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Fechacarga) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, '2024-05-01')"),
                            {f.articulo, f.descripcion, f.marca, f.precio, f.r1, f.r2, f.r3, encuesta});
        return escritor_->UltimoId();
    }

    int ColumnaDe(const QString& campo) {
        for (int c = 1; c < Grilla().Cols(); ++c)
            if (Grilla().TextMatrix(0, c).compare(campo, Qt::CaseInsensitive) == 0)
                return c;
        ADD_FAILURE() << "no column " << campo.toStdString();
        return 1;
    }

    // ---- values as a clerk types them: ties, NULLs, case and trailing blanks the collation ties ----

    int Azar(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool Probable(int porCiento) { return Azar(100) < porCiento; }

    QVariant Marca() {
        static const char* const marcas[] = {"M0", "M1", "M2", "M3", "m1", "M2  ", "Mé", "ME", "B7", nullptr};
        const char* m = marcas[Azar(10)];
        return m ? QVariant(QString::fromUtf8(m)) : QVariant();
    }
    QVariant Descripcion() {
        if (Probable(6))
            return {};
        QString w = kPalabras[Azar(kPalabras.size())];
        if (Probable(15))
            w = w.toLower();
        return QStringLiteral("%1 %2 %3").arg(w, kColores[Azar(kColores.size())]).arg(Azar(1000));
    }
    QVariant Articulo() { return QStringLiteral("A%1").arg(Azar(100000), 5, 10, QLatin1Char('0')); }
    QVariant Precio() {
        if (Probable(5))
            return {};
        return Probable(50) ? QVariant(static_cast<qint64>(Azar(60))) : QVariant(Azar(6000) / 100.0);
    }
    QVariant PrecioCompetidor() { return Probable(40) ? QVariant() : QVariant(Azar(6000) / 100.0); }
    Fila FilaAlAzar() {
        return {Articulo(), Descripcion(), Marca(), Precio(), PrecioCompetidor(), PrecioCompetidor(), PrecioCompetidor()};
    }
    QVariant ValorDe(const QString& campo) {
        if (campo == QLatin1String("IdArticulo"))
            return Articulo();
        if (campo == QLatin1String("DescripcionArticulo"))
            return Descripcion();
        if (campo == QLatin1String("Marca"))
            return Marca();
        if (campo == QLatin1String("Precio"))
            return Precio();
        return PrecioCompetidor();
    }

    // ---- another workstation ----

    qint64 Elegir(std::vector<qint64>& filas) { return filas[static_cast<size_t>(Azar(static_cast<int>(filas.size())))]; }
    static void Quitar(std::vector<qint64>& filas, qint64 id) {
        auto it = std::find(filas.begin(), filas.end(), id);
        if (it != filas.end()) {
            *it = filas.back();
            filas.pop_back();
        }
    }

    // One operation of another workstation: a row added or deleted, the ordered or the found column moved,
    // a price saved as the survey saves a cell, a row moved to the other survey or back, one statement over
    // many rows. The survey shown stays near `objetivo_` rows.
    void Operacion() {
        const QString ordenada = vista_.campo.isEmpty() ? QStringLiteral("Marca") : vista_.campo;
        const size_t n = vivas_.size();
        const bool pocas = n < static_cast<size_t>(objetivo_) * 9 / 10, muchas = n > static_cast<size_t>(objetivo_) * 11 / 10;
        const int pesos[] = {
            pocas ? 22 : (muchas ? 4 : 12),   // 0 add
            n == 0 ? 0 : (muchas ? 22 : (pocas ? 3 : 10)),   // 1 delete
            n == 0 ? 0 : 20,   // 2 the ordered column
            n == 0 ? 0 : 14,   // 3 the found column
            n == 0 ? 0 : 24,   // 4 a price saved
            5,                 // 5 to the other survey or back
            n == 0 ? 0 : 2,    // 6 one statement over many rows
            3,                 // 7 a row of the other survey added or deleted
        };
        int total = 0;
        for (int p : pesos)
            total += p;
        int r = Azar(total), tipo = 0;
        while (r >= pesos[tipo])
            r -= pesos[tipo++];
        const QString poner = QStringLiteral("UPDATE V_MV_RELVANTA SET %1 = ? WHERE ID = ?");
        switch (tipo) {
        case 0:
            vivas_.push_back(Insertar(7, FilaAlAzar()));
            break;
        case 1: {
            const qint64 id = Elegir(vivas_);
            escritor_->Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = ?"), {id});
            Quitar(vivas_, id);
            break;
        }
        case 2:
            escritor_->Ejecutar(poner.arg(ordenada), {ValorDe(ordenada), Elegir(vivas_)});
            break;
        case 3:
            escritor_->Ejecutar(poner.arg(QStringLiteral("DescripcionArticulo")), {Descripcion(), Elegir(vivas_)});
            break;
        case 4: {
            static const char* const precios[] = {"Precio", "Relvanta1", "Relvanta2", "Relvanta3"};
            const QString campo = QString::fromLatin1(precios[Azar(4)]);
            escritor_->Ejecutar(poner.arg(campo), {campo == QLatin1String("Precio") ? Precio() : PrecioCompetidor(),
                                                   Elegir(vivas_)});
            break;
        }
        case 5: {
            const bool fuera = !vivas_.empty() && (otras_.size() < 200 || (!pocas && Probable(50)));
            std::vector<qint64>& de = fuera ? vivas_ : otras_;
            std::vector<qint64>& a = fuera ? otras_ : vivas_;
            if (de.empty())
                break;
            const qint64 id = Elegir(de);
            escritor_->Ejecutar(poner.arg(QStringLiteral("IdRelvanta")), {fuera ? 8 : 7, id});
            Quitar(de, id);
            a.push_back(id);
            break;
        }
        case 6: {
            const int k = 10 + Azar(std::min<int>(200, static_cast<int>(n)));
            std::vector<qint64> ids;
            for (int i = 0; i < k; ++i)
                ids.push_back(Elegir(vivas_));
            std::sort(ids.begin(), ids.end());
            ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
            QStringList lista;
            for (qint64 id : ids)
                lista << QString::number(id);
            const QString en = QStringLiteral(" WHERE ID IN (") + lista.join(QLatin1Char(',')) + QLatin1Char(')');
            const int que = Azar(3);
            if (que == 0) {   // one value for all: ties
                escritor_->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET ") + ordenada + QStringLiteral(" = ?") + en,
                                    {ValorDe(ordenada)});
            } else if (que == 1) {   // out of the find, or into it
                escritor_->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = ?") + en, {Descripcion()});
            } else if (!pocas) {   // out of the survey
                escritor_->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET IdRelvanta = 8") + en);
                for (qint64 id : ids) {
                    Quitar(vivas_, id);
                    otras_.push_back(id);
                }
            }
            break;
        }
        default:
            if (otras_.size() > 200 && Probable(50)) {
                const qint64 id = Elegir(otras_);
                escritor_->Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = ?"), {id});
                Quitar(otras_, id);
            } else {
                otras_.push_back(Insertar(8, FilaAlAzar()));
            }
        }
    }

    // The change log emptied, as a database administrator's script does (the numbers it gave are not reset).
    void VaciarRegistro() {
        if (registro_)
            escritor_->Ejecutar(QStringLiteral("DELETE FROM QV_CAMBIOS"));
    }

    // Writes to rows the grid never shows until the change log has pruned every entry the grid may still need.
    void PasarLaPoda() {
        while (otras_.size() < 200)
            otras_.push_back(Insertar(8, FilaAlAzar()));
        escritor_->Ejecutar(QStringLiteral("BEGIN"));
        for (size_t hechas = 0; hechas < 21500; hechas += otras_.size())
            escritor_->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Comentario = ? WHERE IdRelvanta = 8"),
                                {QStringLiteral("p%1").arg(hechas)});
        escritor_->Ejecutar(QStringLiteral("COMMIT"));
    }

    // ---- the grid's own connection ----

    // A competitor's price saved as the survey saves a cell: one UPDATE committed on its own.
    void GuardarCelda(qint64 id, int competidor, const QVariant& precio) {
        gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Relvanta%1 = %2 WHERE ID = %3")
                              .arg(competidor)
                              .arg(precio.isNull() ? QStringLiteral("NULL") : QString::number(precio.toDouble()))
                              .arg(id));
    }

    std::string EscriturasPropias() {
        const int cuantas = std::vector<int>{1, 5, 65}[static_cast<size_t>(Azar(3))];
        for (int i = 0; i < cuantas && !vivas_.empty(); ++i)
            GuardarCelda(Elegir(vivas_), 1 + Azar(3), PrecioCompetidor());
        std::string r = std::to_string(cuantas) + " cells saved by the grid's connection";
        if (Probable(30)) {   // a row added and one deleted by the survey itself
            gDatos().Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Marca, Precio, "
                                             "IdRelvanta) VALUES ('P%1', 'ARBOL NEGRO %1', 'M1', 5, 7)").arg(Azar(1000)));
            vivas_.push_back(referencia_->Entero(QStringLiteral("SELECT max(ID) FROM V_MV_RELVANTA")));
            if (!vivas_.empty()) {
                const qint64 id = Elegir(vivas_);
                gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = %1").arg(id));
                Quitar(vivas_, id);
            }
            r += ", a row added and one deleted";
        }
        return r;
    }

    // A transaction of the grid's connection that moves rows of the ordered and found columns, adds and
    // deletes, loads the page inside it and is undone.
    std::string TransaccionDeshecha() {
        const QString ordenada = vista_.campo.isEmpty() ? QStringLiteral("Marca") : vista_.campo;
        gDatos().IniciarTransaccion();
        const int cuantas = 1 + Azar(70);
        for (int i = 0; i < cuantas && !vivas_.empty(); ++i) {
            const qint64 id = Elegir(vivas_);
            const QVariant v = ValorDe(ordenada);
            QString lit = v.isNull() ? QStringLiteral("NULL")
                                     : (v.typeId() == QMetaType::QString ? QLatin1Char('\'') + v.toString() + QLatin1Char('\'')
                                                                        : v.toString());
            gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET %1 = %2, DescripcionArticulo = 'ZZ' WHERE ID = %3")
                                  .arg(ordenada, lit)
                                  .arg(id));
        }
        gDatos().Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, Marca, IdRelvanta) VALUES ('T1', 'M0', 7)"));
        if (!vivas_.empty())
            gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = %1").arg(Elegir(vivas_)));
        // Inside the transaction the find may match nothing: the grid then drops it, and says so.
        qint64 dentro = -1;
        if (!vista_.busquedas.isEmpty()) {
            Recordset rs;
            gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE ") + vista_.Donde(), rs);
            dentro = rs.Valor(0).toLongLong();
            gDatos().CerrarRecordset(rs);
        }
        G().CargarGrid();
        gDatos().DeshacerTransaccion();
        std::string r = std::to_string(cuantas) + " rows moved by the grid's connection, a page loaded, undone";
        if (dentro == 0 && Acceso::Filtro(G()).trimmed().isEmpty() && ServicioMensajes::Mostrados().size() == 1 &&
            ServicioMensajes::Mostrados()[0].texto == kSinCoincidencias) {
            ServicioMensajes::LimpiarMostrados();
            vista_.busquedas.clear();
            r += " (the find, matching nothing in it, dropped and told)";
        }
        return r;
    }

    // ---- what the clerk sees against the reference ----

    qint64 Cuenta(const Vista& v) {
        return referencia_->Entero(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE ") + v.Donde());
    }
    static int Paginas(qint64 filas) { return static_cast<int>(std::max<qint64>(1, (filas + kPorPagina - 1) / kPorPagina)); }
    std::vector<std::vector<QVariant>> PaginaDeReferencia(const Vista& v, int pagina) {
        return referencia_->Filas(QStringLiteral("SELECT ID, IdArticulo, DescripcionArticulo, Marca, Precio, Relvanta1 "
                                                 "FROM V_MV_RELVANTA WHERE ") +
                                  v.Donde() + QStringLiteral(" ORDER BY ") + v.Orden() +
                                  QStringLiteral(" LIMIT %1 OFFSET %2").arg(kPorPagina).arg(qint64(pagina - 1) * kPorPagina));
    }
    static std::string TextoFila(const std::vector<QVariant>& f) {
        QStringList t;
        for (const QVariant& v : f)
            t << (v.isNull() ? QStringLiteral("NULL") : v.toString());
        return ("ID " + t.join(QStringLiteral(", "))).toStdString();
    }
    std::string FilaMostrada(int fila) {
        QStringList t;
        for (int c = 1; c < Grilla().Cols(); ++c)
            t << Grilla().TextMatrix(fila, c);
        return ("[" + t.join(QStringLiteral(" | ")) + "]").toStdString();
    }

    struct Desacuerdo {
        std::string tipo;   // "rows", "page", "count", "label", "find", "message", "error"
        std::string texto;
    };

    // The grid after an action, against `v` now. `esperada`: the page the action must show (clamped to the
    // pages there are); `libre`: the action may also load nothing (a Next or Last with no page beyond).
    // Each difference found, the rows first.
    std::vector<Desacuerdo> Comparar(Vista v, int esperada, bool libre, bool cargada) {
        std::vector<Desacuerdo> r;
        // A find whose rows are all gone is dropped, the clerk told once; the grid then shows the rows without it.
        const auto& mostrados = ServicioMensajes::Mostrados();
        const bool descartada = !v.busquedas.isEmpty() && Acceso::Filtro(G()).trimmed().isEmpty() && Cuenta(v) == 0;
        if (descartada && mostrados.size() == 1 && mostrados[0].texto == kSinCoincidencias)
            v.busquedas.clear();
        else
            for (const auto& m : mostrados)
                r.push_back({"message", "a message was shown: " + m.texto.toStdString()});
        ServicioMensajes::LimpiarMostrados();
        const qint64 filas = Cuenta(v);
        const int paginas = Paginas(filas);
        esperada = std::clamp(esperada, 1, paginas);
        if (!cargada) {
            if (!libre)
                r.push_back({"page", "no page loaded, page " + std::to_string(esperada) + " of " +
                                         std::to_string(paginas) + " expected (still on " +
                                         std::to_string(G().PaginaActual()) + ")"});
            return r;
        }
        const int pagina = G().PaginaActual();
        // The rows of the page the grid says it shows.
        const auto referencia = PaginaDeReferencia(v, pagina);
        const std::vector<int> mostradas = Claves();
        for (size_t i = 0; i < std::max(referencia.size(), mostradas.size()); ++i) {
            const qint64 esp = i < referencia.size() ? referencia[i][0].toLongLong() : -1;
            const qint64 mos = i < mostradas.size() ? mostradas[i] : -1;
            if (esp != mos) {
                r.push_back({"rows", "page " + std::to_string(pagina) + " row " + std::to_string(i + 1) + ": expected " +
                                         (esp < 0 ? std::string("no row") : TextoFila(referencia[i])) + ", shown " +
                                         (mos < 0 ? std::string("no row") : FilaMostrada(static_cast<int>(i) + 1)) +
                                         " (" + std::to_string(referencia.size()) + " rows expected, " +
                                         std::to_string(mostradas.size()) + " shown)"});
                break;
            }
        }
        if (pagina != esperada)
            r.push_back({"page", "page " + std::to_string(pagina) + " shown, " + std::to_string(esperada) + " of " +
                                     std::to_string(paginas) + " expected"});
        // The label, once a count read behind has arrived.
        static const QRegularExpression re(QStringLiteral("(\\d+) de (\\d+|\\.\\.\\.)\\s*$"));
        QString etiqueta = Acceso::Etiqueta(G())->Caption();
        if (etiqueta.endsWith(QStringLiteral("...")))
            (void)G().UltimaPagina();
        etiqueta = Acceso::Etiqueta(G())->Caption();
        const auto m = re.match(etiqueta);
        if (!m.hasMatch() || m.captured(1).toInt() != pagina || m.captured(2).toInt() != paginas)
            r.push_back({"label", "label \"" + etiqueta.simplified().toStdString() + "\" on page " +
                                      std::to_string(pagina) + " of " + std::to_string(paginas) + " (" +
                                      std::to_string(filas) + " rows)"});
        if (G().UltimaPagina() != paginas)
            r.push_back({"count", "UltimaPagina " + std::to_string(G().UltimaPagina()) + ", " +
                                      std::to_string(paginas) + " expected (" + std::to_string(filas) + " rows)"});
        ComboBox* selector = Acceso::Selector(G());
        if (selector->ListCount() != paginas || selector->ListIndex() != pagina - 1)
            r.push_back({"count", "page selector: " + std::to_string(selector->ListCount()) + " entries, entry " +
                                      std::to_string(selector->ListIndex() + 1) + " chosen; " + std::to_string(paginas) +
                                      " entries, entry " + std::to_string(pagina) + " expected"});
        const bool conFiltro = !Acceso::Filtro(G()).trimmed().isEmpty();
        if (conFiltro != !v.busquedas.isEmpty() && !(filas == 0 && !conFiltro))
            r.push_back({"find", conFiltro ? "a find the clerk did not ask for" : "the find was dropped"});
        return r;
    }

    // ---- the clerk ----

    enum class Accion { Recargar, Recontar, Siguiente, Ultima, Selector, Buscar, Ordenar, Actualizar };

    // Runs one action chosen at random, or `forzada` (an order then by a column, `sentido` 0 ascending,
    // 1 descending); `vista_` follows what it asks for. The page it must show, whether it may load nothing,
    // its description and the action made.
    struct Hecha {
        int esperada;
        bool libre;
        std::string texto;
        Accion accion = Accion::Recargar;
    };
    Hecha Actuar(std::optional<Accion> forzada = std::nullopt, int sentido = -1) {
        Accion a = Accion::Recargar;
        if (forzada) {
            a = *forzada;
        } else {
            static const Accion acciones[] = {Accion::Recargar, Accion::Recontar, Accion::Siguiente, Accion::Ultima,
                                              Accion::Selector, Accion::Buscar,   Accion::Ordenar,   Accion::Actualizar};
            static const int pesos[] = {18, 8, 16, 10, 16, 8, 14, 10};
            int r = Azar(100), i = 0;
            while (r >= pesos[i])
                r -= pesos[i++];
            a = acciones[i];
        }
        Hecha h = Hacer(a, sentido);
        h.accion = a;
        return h;
    }
    Hecha Hacer(Accion& a, int sentido) {
        const int antes = G().PaginaActual();
        const std::string desde = " (from page " + std::to_string(antes) + ")";
        QString palabra;
        if (a == Accion::Buscar) {
            if (vista_.busquedas.size() >= 2) {
                a = Accion::Actualizar;
            } else {
                const QStringList& de = vista_.busquedas.isEmpty() ? kPalabras : kColores;
                palabra = de[Azar(de.size())];
                Vista con = vista_;
                con.busquedas << palabra;
                if (Cuenta(con) == 0)   // a find that leaves no row is dropped at once: not this test's subject
                    a = Accion::Recargar;
            }
        }
        if (a == Accion::Selector && Acceso::Selector(G())->ListCount() < 2)
            a = Accion::Recargar;
        const int paginas = Paginas(Cuenta(vista_));
        switch (a) {
        case Accion::Recargar:
            G().CargarGrid();
            return {antes, false, "reload" + desde};
        case Accion::Recontar:
            G().CargarPaginas();
            return {antes, false, "recount by the host" + desde};
        case Accion::Siguiente:
            Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
            return {antes < paginas ? antes + 1 : antes, antes >= paginas, "Next" + desde};
        case Accion::Ultima:
            Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
            return {paginas, antes >= paginas, "Last" + desde};
        case Accion::Selector: {
            ComboBox* s = Acceso::Selector(G());
            std::vector<int> entradas;
            for (int e = 0; e < s->ListCount(); ++e)
                if (e != s->ListIndex() && s->List(e).toInt() > 0)
                    entradas.push_back(e);
            if (entradas.empty()) {
                G().CargarGrid();
                return {antes, false, "reload" + desde};
            }
            const int e = entradas[static_cast<size_t>(Azar(static_cast<int>(entradas.size())))];
            const int elegida = s->List(e).toInt();
            s->ListIndex(e);
            return {elegida, false, "page " + std::to_string(elegida) + " chosen in the selector" + desde};
        }
        case Accion::Buscar:
            vista_.busquedas << palabra;
            BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), palabra);
            // Counted again, the page kept (the last one when there are fewer).
            return {antes, false, "find \"" + palabra.toStdString() + "\"" + desde};
        case Accion::Ordenar: {
            static const char* const campos[] = {nullptr, "IdArticulo", "DescripcionArticulo", "Marca", "Precio", "Relvanta1"};
            const char* campo = sentido < 0 ? campos[Azar(6)] : campos[1 + Azar(5)];
            if (!campo) {
                vista_.campo.clear();
                vista_.descendente = false;
                G().OrdenSent(0);
                G().CargarGrid();
                return {antes, false, "natural order" + desde};
            }
            vista_.campo = QString::fromLatin1(campo);
            vista_.descendente = sentido < 0 ? Probable(40) : sentido == 1;
            Grilla().Col(ColumnaDe(vista_.campo));
            if (vista_.descendente)
                G().ImgOrdenDesc_Click();
            else
                G().ImgOrdenAsc_Click();
            return {antes, false, std::string("ordered by ") + campo + (vista_.descendente ? " desc" : " asc") + desde};
        }
        case Accion::Actualizar:
            vista_.busquedas.clear();
            Acceso::Actualizar(G());
            return {antes, false, "Refresh" + desde};
        }
        return {antes, false, "?"};
    }

    // ---- clicks far in, and clicks that come while the grid reads behind ----

    // The clerk goes to a page about three quarters of the way in, by the selector or the host's CargarPagina,
    // checked as any move (its differences added to `d`). What was done; nothing when the view has few pages.
    std::string ALaPaginaLejana(std::vector<Desacuerdo>& d) {
        const int paginas = Paginas(Cuenta(vista_));
        if (paginas < 4)
            return {};
        const int lejana = std::clamp((paginas * 3 + 2) / 4 + Azar(3) - 1, 2, paginas);
        const std::string en = "the clerk on page " + std::to_string(lejana) + " of " + std::to_string(paginas);
        if (lejana == G().PaginaActual())
            return en + "; then ";
        ComboBox* selector = Acceso::Selector(G());
        const bool porSelector = Probable(50) && selector->ListCount() >= lejana;
        cargas_ = 0;
        if (porSelector) {
            selector->ListIndex(lejana - 1);
        } else {
            int p = lejana;
            G().CargarPagina(p);
        }
        for (const Desacuerdo& x : Comparar(vista_, lejana, false, cargas_ > 0))
            d.push_back({x.tipo, "page " + std::to_string(lejana) + (porSelector ? " chosen in the selector" : " by CargarPagina") +
                                     " before the writes: " + x.texto});
        return en + " (moved there first); then ";
    }

    // The change log emptied by maintenance, a transaction of its own; twice: with a few writes between.
    std::string Mantenimiento(int veces) {
        VaciarRegistro();
        if (veces < 2)
            return "the change log emptied by maintenance";
        const int k = 1 + Azar(25);
        escritor_->Ejecutar(QStringLiteral("BEGIN"));
        for (int i = 0; i < k; ++i)
            Operacion();
        escritor_->Ejecutar(QStringLiteral("COMMIT"));
        VaciarRegistro();
        return "the change log emptied by maintenance, " + std::to_string(k) +
               " operations by another connection in one transaction, the log emptied again";
    }

    static constexpr const char* kSegundas[] = {"Next", "Previous", "Last", "Refresh"};
    void SegundoClic(int cual) {
        switch (cual) {
        case 0:
            Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
            break;
        case 1:
            Acceso::Boton(G(), QStringLiteral("cmdAnterior"))->click();
            break;
        case 2:
            Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
            break;
        default:
            Acceso::Actualizar(G());
        }
    }

    // A click sent by a timer while the window waits for a read behind: the read's thread is held before its
    // statement until the click has been made (200 ms at most; a grid that does not wait is only slower).
    class ClicDurante {
    public:
        ClicDurante(QvDbGrid& g, std::function<void()> clic) : g_(g) {
            Acceso::PruebaDetras(g_, [e = e_] {
                std::unique_lock<std::mutex> l(e->m);
                if (!e->armada)
                    return;
                e->armada = false;
                e->dentro = true;
                e->cv.wait_for(l, std::chrono::milliseconds(200), [&] { return e->hecha; });
            });
            QObject::connect(&reloj_, &QTimer::timeout, [this, clic = std::move(clic)] {
                {
                    std::lock_guard<std::mutex> l(e_->m);
                    if (!e_->dentro || e_->hecha || enClic_)
                        return;
                }
                enClic_ = true;
                clic();
                enClic_ = false;
                hecho_ = true;
                Soltar();
            });
            reloj_.start(2);
        }
        ~ClicDurante() { Terminar(); }
        ClicDurante(const ClicDurante&) = delete;
        ClicDurante& operator=(const ClicDurante&) = delete;
        // Whether the click was made; nothing more is held or sent after.
        bool Terminar() {
            reloj_.stop();
            Acceso::PruebaDetras(g_, {});
            Soltar();
            return hecho_;
        }

    private:
        struct Estado {
            std::mutex m;
            std::condition_variable cv;
            bool armada = true, dentro = false, hecha = false;
        };
        void Soltar() {
            {
                std::lock_guard<std::mutex> l(e_->m);
                e_->armada = false;
                e_->hecha = true;
            }
            e_->cv.notify_all();
        }
        QvDbGrid& g_;
        std::shared_ptr<Estado> e_ = std::make_shared<Estado>();
        QTimer reloj_;
        bool enClic_ = false, hecho_ = false;
    };

    // The first click's differences `d`, unless the page shown is the one the second click `cual` makes from
    // the first one's page, right in every other way (the second click made after the first).
    std::vector<Desacuerdo> ConLaSegunda(std::vector<Desacuerdo> d, const Hecha& h, int cual) {
        for (const Desacuerdo& x : d)
            if (x.tipo == "message" || x.tipo == "error")
                return d;
        Vista v = vista_;
        const int paginas = Paginas(Cuenta(v));
        const int primera = std::clamp(h.esperada, 1, paginas);
        int pagina = primera;
        if (cual == 0)
            pagina = std::min(primera + 1, paginas);
        else if (cual == 1)
            pagina = std::max(primera - 1, 1);
        else if (cual == 2)
            pagina = paginas;
        else
            v.busquedas.clear();
        if (!Comparar(v, pagina, false, cargas_ > 0).empty())
            return d;
        vista_ = v;
        return {};
    }

    // The click's differences `d`, unless the page shown is the one the click makes with the count of either moment
    // it may have read (`previas`: the pages before another connection's commit during its read; the page and the
    // count are those of the rows now): the page asked for beyond the last then, or Next and Last with the rows
    // added by the commit counted before the move.
    std::vector<Desacuerdo> ConEscriturasDurante(std::vector<Desacuerdo> d, const Hecha& h, int antes, int previas) {
        for (const Desacuerdo& x : d)
            if (x.tipo == "message" || x.tipo == "error")
                return d;
        const bool mueve = h.accion == Accion::Siguiente || h.accion == Accion::Ultima;
        // Rows deleted before the move's count was read leave the clerk on the last page: nothing to load, as when
        // they were deleted before the click.
        const bool libre = h.libre || (mueve && antes >= Paginas(Cuenta(vista_)));
        std::vector<int> paginas{std::min(h.esperada, previas)};
        if (h.accion == Accion::Siguiente)
            paginas.push_back(antes + 1);
        else if (h.accion == Accion::Ultima)
            paginas.push_back(1 << 20);
        for (const int p : paginas)
            if (Comparar(vista_, p, libre, cargas_ > 0).empty())
                return {};
        return d;
    }

    // The list, when one is read behind from now on, held on its thread for 100 ms at most, until let go.
    std::shared_ptr<std::atomic<bool>> RetenerLista() {
        auto suelta = std::make_shared<std::atomic<bool>>(false);
        Acceso::PruebaLectura(G(), [suelta] {
            for (int i = 0; i < 20 && !suelta->load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
        return suelta;
    }
    void SoltarLista(const std::shared_ptr<std::atomic<bool>>& suelta) {
        suelta->store(true);
        Acceso::PruebaLectura(G(), {});
    }

    // ---- the property run ----

public:
    // Surveys of `filas` rows, `lotes` batches over each.
    struct Tramo {
        int filas;
        int lotes;
    };

protected:
    struct Cuentas {
        int lotes = 0, desacuerdos = 0;
        int vaciados = 0, lejanas = 0, segundas = 0, retenidas = 0, durante = 0;   // what the batches did, told in the summary
        int lejosDeVaciados = 0;   // batches that disagree with no emptying in them nor in the batch before
        std::map<std::string, int> porTipo;
        std::vector<std::string> detalles;
    };

    void Correr(bool conRegistro, const std::vector<Tramo>& tramos) {
        const QByteArray s = qgetenv("RV_SEMILLA");
        const quint32 semilla = s.isEmpty() ? kSemilla + static_cast<quint32>(RondaRemojo()) : s.toUInt();
        rng_.seed(semilla);
        Cuentas total;
        std::string resumen;
        for (const Tramo& t : tramos) {
            objetivo_ = t.filas;
            NuevaBase(t.filas, conRegistro, [this](int) { return FilaAlAzar(); });
            if (HasFatalFailure())
                return;
            QElapsedTimer reloj;
            reloj.start();
            const double cpu = CpuSegundos();
            Cuentas c;
            qint64 nsEscribir = 0, nsActuar = 0, nsComparar = 0;
            qint64 parte = 0;
            Accion ultima = Accion::Recargar;   // the clerk's last action
            bool vaciadoAntes = false;           // the batch before emptied the change log
            for (int lote = 1; lote <= t.lotes; ++lote) {
                std::string hecho;
                std::vector<Desacuerdo> d;
                // Now and then the clerk first goes to a page about three quarters of the way in; the action after
                // the writes is then one made there: Refresh, a new order either way, a find, a page chosen.
                static const Accion lejanas[] = {Accion::Actualizar, Accion::Ordenar, Accion::Ordenar, Accion::Buscar,
                                                 Accion::Selector};
                const int lejana = Probable(20) ? Azar(5) : -1;
                if (lejana >= 0) {
                    parte = CpuHiloNs();
                    try {
                        hecho = ALaPaginaLejana(d);
                    } catch (const ErrorVB& e) {
                        gDatos().Errores().Clear();
                        d.push_back({"error", std::string("error going to a far page: ") + e.what()});
                    }
                    c.lejanas += hecho.empty() ? 0 : 1;
                    nsActuar += CpuHiloNs() - parte;
                }
                // Another workstation's batch, and now and then the grid's own writes before or after it.
                const int propias = Azar(100);
                const bool propiasAntes = Probable(50);
                auto propiasAhora = [&] {
                    std::string p;
                    if (propias < 12)
                        p = EscriturasPropias();
                    else if (propias < 17)
                        p = TransaccionDeshecha();
                    if (!p.empty())
                        hecho = propiasAntes ? hecho + p + "; then " : hecho + "; then " + p;
                };
                // The change log emptied: in the transaction of the writes (nothing newer left, or a few writes
                // after it), or by maintenance on its own, once or twice; more often right after a new order.
                const bool trasOrden = ultima == Accion::Ordenar;
                const bool vaciarJunto = conRegistro && Probable(trasOrden ? 60 : 30);
                const int mantenimiento = conRegistro && Probable(trasOrden ? 25 : 7) ? (Probable(30) ? 2 : 1) : 0;
                const bool mantenimientoAntes = Probable(50);
                // A second click sent by a timer while the action waits for a read behind (Next, Previous, Last,
                // Refresh); or the list held being read behind over this action and one more.
                const int segunda = Probable(10) ? Azar(4) : -1;
                const bool retenida = Probable(6);
                // Or another connection's operations committed while the action reads behind (on the thread of its
                // first read): rows deleted under the page asked for, a find emptied, more than the list follows.
                static const int kDurante[] = {1, 3, 40, 600};
                const int durante = segunda < 0 && Probable(12) ? kDurante[Azar(4)] : 0;
                c.vaciados += (vaciarJunto ? 1 : 0) + mantenimiento;
                parte = CpuHiloNs();
                try {
                    if (propiasAntes)
                        propiasAhora();
                    if (mantenimiento && mantenimientoAntes)
                        hecho += Mantenimiento(mantenimiento) + "; then ";
                    static const int tamanos[] = {1, 10, 63, 64, 65, 500, 512, 513, 700};
                    static const int pesosTamano[] = {20, 15, 10, 10, 10, 10, 10, 10, 5};
                    int r = Azar(100), k = 0;
                    while (r >= pesosTamano[k])
                        r -= pesosTamano[k++];
                    const bool juntas = Probable(50);
                    const int n = tamanos[k];
                    // Emptied with the writes, the last operation at least shares the emptying's transaction.
                    const int desde = juntas ? 0 : (vaciarJunto ? n - 1 : n);
                    const int tras = vaciarJunto && Probable(20) ? 1 + Azar(3) : 0;
                    for (int i = 0; i < n; ++i) {
                        if (i == desde)
                            escritor_->Ejecutar(QStringLiteral("BEGIN"));
                        Operacion();
                    }
                    if (vaciarJunto) {
                        VaciarRegistro();
                        for (int i = 0; i < tras; ++i)
                            Operacion();
                    }
                    if (desde < n)
                        escritor_->Ejecutar(QStringLiteral("COMMIT"));
                    hecho += std::to_string(n) + " operations by another connection" +
                             (juntas ? " in one transaction" : ", each committed");
                    if (vaciarJunto)
                        hecho += std::string(juntas || n == 1 ? ", the change log emptied in it"
                                                              : ", the last one with the change log emptied in its transaction") +
                                 (tras ? ", then " + std::to_string(tras) + " more operations in it" : "");
                    if (conRegistro && Azar(1000) < 15) {
                        PasarLaPoda();
                        hecho += ", then enough writes to pass the change log's pruning";
                    }
                    if (mantenimiento && !mantenimientoAntes)
                        hecho += "; then " + Mantenimiento(mantenimiento);
                    if (!propiasAntes)
                        propiasAhora();
                } catch (const ErrorVB& e) {
                    gDatos().DeshacerTransaccion();
                    gDatos().Errores().Clear();
                    ADD_FAILURE() << "batch " << lote << ": " << e.what();
                    return;
                }
                const Vista antes = vista_;
                Hecha h{1, false, "?"};
                cargas_ = 0;
                std::optional<ClicDurante> clic;
                std::shared_ptr<std::atomic<bool>> suelta;
                const auto pendientes = std::make_shared<std::atomic<bool>>(durante > 0);
                const auto previas = std::make_shared<std::atomic<int>>(0);   // the pages just before those writes
                const int paginaAntes = G().PaginaActual();
                try {
                    nsEscribir += CpuHiloNs() - parte;
                    parte = CpuHiloNs();
                    if (segunda >= 0)
                        clic.emplace(G(), [this, segunda] { SegundoClic(segunda); });
                    if (retenida)
                        suelta = RetenerLista();
                    if (durante > 0)
                        Acceso::PruebaDetras(G(), [this, durante, pendientes, previas] {
                            if (!pendientes->exchange(false))
                                return;
                            previas->store(Paginas(Cuenta(vista_)));
                            escritor_->Ejecutar(QStringLiteral("BEGIN"));
                            for (int i = 0; i < durante; ++i)
                                Operacion();
                            escritor_->Ejecutar(QStringLiteral("COMMIT"));
                        });
                    h = lejana >= 0 ? Actuar(lejanas[lejana], lejana == 2 ? 1 : 0) : Actuar();
                    Acceso::PruebaDetras(G(), {});
                    const bool conSegunda = clic && clic->Terminar();
                    nsActuar += CpuHiloNs() - parte;
                    parte = CpuHiloNs();
                    std::vector<Desacuerdo> e = Comparar(vista_, h.esperada, h.libre, cargas_ > 0);
                    if (conSegunda) {
                        ++c.segundas;
                        h.texto += std::string(", a second click (") + kSegundas[segunda] + ") sent while it read behind";
                        if (!e.empty())
                            e = ConLaSegunda(std::move(e), h, segunda);
                    }
                    if (durante > 0 && !pendientes->load()) {
                        ++c.durante;
                        h.texto += ", " + std::to_string(durante) + " operations by another connection committed while it "
                                   "read behind";
                        if (!e.empty())
                            e = ConEscriturasDurante(std::move(e), h, paginaAntes, previas->load());
                    }
                    d.insert(d.end(), e.begin(), e.end());
                    nsComparar += CpuHiloNs() - parte;
                    if (retenida) {
                        ++c.retenidas;
                        if (Acceso::Filtro(G()).trimmed().isEmpty())
                            vista_.busquedas.clear();
                        cargas_ = 0;
                        const Hecha h2 = Actuar();
                        for (const Desacuerdo& x : Comparar(vista_, h2.esperada, h2.libre, cargas_ > 0))
                            d.push_back({x.tipo, "then " + h2.texto + ": " + x.texto});
                        h.texto += "; then, the list still held behind, " + h2.texto;
                        h.accion = h2.accion;
                    }
                } catch (const ErrorVB& e) {
                    gDatos().Errores().Clear();
                    d.push_back({"error", std::string("error ") + e.what()});
                }
                Acceso::PruebaDetras(G(), {});
                if (clic)
                    clic->Terminar();
                if (suelta)
                    SoltarLista(suelta);
                ultima = h.accion;
                const bool vaciadoAhora = vaciarJunto || mantenimiento > 0;
                if (!d.empty() && !vaciadoAhora && !vaciadoAntes)
                    ++c.lejosDeVaciados;
                vaciadoAntes = vaciadoAhora;
                // The model follows a find dropped over an empty view, and any find dropped once told.
                if (Acceso::Filtro(G()).trimmed().isEmpty())
                    vista_.busquedas.clear();
                ++c.lotes;
                if (!d.empty()) {
                    ++c.desacuerdos;
                    std::set<std::string> tipos;
                    for (const Desacuerdo& x : d)
                        tipos.insert(x.tipo);
                    for (const std::string& x : tipos)
                        ++c.porTipo[x];
                    if (c.detalles.size() < 8) {
                        std::string det = "seed " + std::to_string(semilla) + ", " + std::to_string(t.filas) + " rows " +
                                          (conRegistro ? "with" : "without") + " the change log, batch " +
                                          std::to_string(lote) + " (" + hecho + "), " + antes.Texto() + ", action: " + h.texto + ":";
                        for (const Desacuerdo& x : d)
                            det += "\n    " + x.tipo + ": " + x.texto;
                        c.detalles.push_back(det);
                    }
                }
            }
            std::cout << "[ time     ] CPU of the test's thread: writes " << nsEscribir / 1e9 << " s, actions " << nsActuar / 1e9 << " s, reference "
                      << nsComparar / 1e9 << " s" << std::endl;
            std::string porTipo;
            for (const auto& [tipo, n] : c.porTipo)
                porTipo += " " + tipo + " " + std::to_string(n);
            const std::string linea = std::to_string(t.filas) + " rows: " + std::to_string(c.desacuerdos) +
                                      " batches of " + std::to_string(c.lotes) + " disagree (" + porTipo + " ; " +
                                      std::to_string(c.lejosDeVaciados) + " of them not after an emptying), " +
                                      std::to_string(c.vaciados) + " emptyings of the change log, " +
                                      std::to_string(c.lejanas) + " batches from a far page, " +
                                      std::to_string(c.segundas) + " second clicks during a read behind, " +
                                      std::to_string(c.retenidas) + " with the list held behind, " +
                                      std::to_string(c.durante) + " with writes committed during a read behind, " +
                                      std::to_string(reloj.elapsed() / 1000.0) + " s, " +
                                      std::to_string(CpuSegundos() - cpu) + " s of CPU";
            std::cout << "[ run      ] " << (conRegistro ? "with" : "without") << " the change log, " << linea << std::endl;
            resumen += "\n  " + linea;
            total.lotes += c.lotes;
            total.desacuerdos += c.desacuerdos;
            for (std::string& x : c.detalles)
                total.detalles.push_back(std::move(x));
        }
        std::string detalles;
        for (const std::string& x : total.detalles)
            detalles += "\n  " + x;
        EXPECT_EQ(total.desacuerdos, 0) << "seed " << semilla << ", " << (conRegistro ? "with" : "without")
                                        << " the change log:" << resumen << "\nfirst ones:" << detalles;
    }

    std::unique_ptr<Conexion> escritor_;     // another workstation
    std::unique_ptr<Conexion> referencia_;   // reads the reference
    std::mt19937 rng_{kSemilla};
    std::vector<qint64> vivas_;   // rows of the survey shown
    std::vector<qint64> otras_;   // rows of the other survey
    int objetivo_ = 0;
    bool registro_ = true;   // the file has the change log
    Vista vista_;
    int cargas_ = 0;   // pages loaded (PaginaCargada) since the count was set to 0
};

// The cases a clerk met, one by one, each with the change log and without it: the action's page and count,
// then every page from the first to the last, against the reference.
class CasosContados : public GrillaConOtrasEscrituras {
protected:
    // Row i of a plain survey: no competitor's price, brands M0 to M3, one description.
    static Fila Simple(int i) {
        return {QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("MESA AZUL %1").arg(i),
                QStringLiteral("M%1").arg((i * 7) % 4), static_cast<qint64>((i * 13) % 10), QVariant(), QVariant(),
                QVariant()};
    }

    void Ordenar(const QString& campo, bool descendente = false) {
        vista_.campo = campo;
        vista_.descendente = descendente;
        Grilla().Col(ColumnaDe(campo));
        if (descendente)
            G().ImgOrdenDesc_Click();
        else
            G().ImgOrdenAsc_Click();
    }
    // An action of the clerk amid the writes, checked as the case's own.
    void Comprobada(const Hecha& h) {
        for (const Desacuerdo& d : Comparar(vista_, h.esperada, h.libre, cargas_ > 0))
            previas_.push_back(h.texto + " (amid the writes): " + d.tipo + ": " + d.texto);
    }
    std::vector<std::string> previas_;
    // The list of the view at hand, as after a while of paging.
    void Asentar() {
        Acceso::EsperarLectura(G());
        G().CargarGrid();
    }
    void Agregar(int cuantas, bool juntas, int desde = 0) {
        if (juntas)
            escritor_->Ejecutar(QStringLiteral("BEGIN"));
        for (int i = 0; i < cuantas; ++i)
            vivas_.push_back(Insertar(7, Simple(desde + i)));
        if (juntas)
            escritor_->Ejecutar(QStringLiteral("COMMIT"));
    }
    Hecha Recargar() {
        const int antes = G().PaginaActual();
        G().CargarGrid();
        return {antes, false, "reload"};
    }
    Hecha Siguiente() {
        const int antes = G().PaginaActual();
        Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
        return {antes + 1, false, "Next"};
    }
    Hecha Ultima() {
        Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
        return {1 << 20, false, "Last"};
    }

    // Every page, first to last by Next, against the reference; the differences told.
    std::vector<std::string> TodasLasPaginas() {
        std::vector<std::string> r;
        cargas_ = 0;
        if (G().PaginaActual() == 1)
            G().CargarGrid();
        else
            Acceso::Boton(G(), QStringLiteral("cmdPrimero"))->click();
        for (int pagina = 1;; ++pagina) {
            for (const Desacuerdo& d : Comparar(vista_, pagina, false, cargas_ > 0))
                r.push_back("page " + std::to_string(pagina) + " by Next: " + d.tipo + ": " + d.texto);
            if (pagina >= Paginas(Cuenta(vista_)) || pagina > 200 || !r.empty())
                return r;
            cargas_ = 0;
            Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
        }
    }
};

TEST_F(CasosContados, LoQueVioElEmpleado) {
    struct Caso {
        std::string nombre;
        int filas;
        std::function<Fila(int)> fila;
        std::function<void()> preparar;   // the clerk's view before the writes
        std::function<void()> escribir;
        std::function<Hecha()> accion;
        int pagina, paginas;   // what the action must show
        bool retenida = false;   // a list the action reads behind is held a while (a large survey's read)
    };
    auto nada = [] {};
    auto aLaPaginaQuince = [this] {
        Asentar();
        int quince = 15;
        G().CargarPagina(quince);
    };
    auto ochentaPropias = [this] {
        for (int i = 0; i < 80; ++i)
            gDatos().Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Marca, Precio, "
                                             "IdRelvanta) VALUES ('P%1', 'MESA NEGRA', 'M2', 4, 7)").arg(i));
    };
    // The ordered rows moved inside a transaction of the grid's connection, a page loaded inside it, undone.
    auto deshecha = [this] {
        gDatos().IniciarTransaccion();
        for (int i = 0; i < 10; ++i)
            gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'ZZ' WHERE ID = %1").arg(vivas_[i]));
        G().CargarGrid();
        gDatos().DeshacerTransaccion();
    };
    // Another workstation types the three competitors' prices into the first 50 rows, row by row, each cell
    // committed as the survey saves it.
    auto tresPrecios = [this] {
        for (int i = 0; i < 50; ++i)
            for (int c = 1; c <= 3; ++c)
                escritor_->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Relvanta%1 = ? WHERE ID = ?").arg(c),
                                    {(i * 3 + c) / 10.0, vivas_[i]});
    };
    // The change log emptied twice around a new order: a price saved and the log emptied in its transaction
    // (or by maintenance after it); the clerk orders by price descending; 25 rows of the highest price added and
    // the log emptied again (by maintenance: twice). The grid knew the log's numbers before each emptying.
    const auto vaciadoDosVeces = [this](bool junto) {
        return [this, junto] {
            escritor_->Ejecutar(QStringLiteral("BEGIN"));
            escritor_->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 5 WHERE ID = ?"), {vivas_[10]});
            if (junto)
                VaciarRegistro();
            escritor_->Ejecutar(QStringLiteral("COMMIT"));
            if (!junto)
                VaciarRegistro();
            cargas_ = 0;
            const int pagina = G().PaginaActual();
            Ordenar(QStringLiteral("Precio"), true);
            Comprobada({pagina, false, "ordered by price descending"});
            escritor_->Ejecutar(QStringLiteral("BEGIN"));
            for (int i = 0; i < 25; ++i) {
                Fila f = Simple(3000 + i);
                f.precio = 99;
                vivas_.push_back(Insertar(7, f));
            }
            if (junto)
                VaciarRegistro();
            escritor_->Ejecutar(QStringLiteral("COMMIT"));
            if (!junto) {
                VaciarRegistro();
                VaciarRegistro();
            }
        };
    };
    struct Lejana {
        const char* nombre;
        bool desdeQuince;   // from page 15 of 20, else from page 1
        std::function<Hecha()> accion;
        int pagina, paginas;
    };
    const std::vector<Lejana> trasVaciados = {
        {"Next", false, [this] { return Siguiente(); }, 2, 22},
        {"Next", true, [this] { return Siguiente(); }, 16, 22},
        {"Refresh", true,
         [this] {
             Acceso::Actualizar(G());
             return Hecha{15, false, "Refresh"};
         },
         15, 22},
        {"ordered by price ascending", true,
         [this] {
             Ordenar(QStringLiteral("Precio"));
             return Hecha{15, false, "ordered by price ascending"};
         },
         15, 22},
        {"a find of 111 rows", true,
         [this] {
             vista_.busquedas = {QStringLiteral("AZUL 1")};
             BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("AZUL 1"));
             return Hecha{15, false, "find \"AZUL 1\""};
         },
         6, 6},
        {"page 18 chosen in the selector", true,
         [this] {
             Acceso::Selector(G())->ListIndex(17);
             return Hecha{18, false, "page 18 chosen"};
         },
         18, 22},
    };
    std::vector<Caso> casos = {
        {"another workstation types 3 prices into 50 rows, a save a cell, then deletes one and adds 20; ordered by "
         "the first competitor's price, reload",
         200, Simple, [this] { Ordenar(QStringLiteral("Relvanta1")); Asentar(); },
         [&, this] {
             tresPrecios();
             escritor_->Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = ?"), {vivas_[100]});
             Quitar(vivas_, vivas_[100]);
             Agregar(20, false, 1000);
         },
         [this] { return Recargar(); }, 1, 11},
        {"a find of 214 rows, the clerk on page 5, 170 of them moved out of the find in one statement, reload", 400,
         [](int i) {
             Fila f = Simple(i);
             if (i < 214)
                 f.descripcion = QStringLiteral("ARBOL ROJO %1").arg(i);
             return f;
         },
         [this] {
             vista_.busquedas = {QStringLiteral("ARBOL")};
             BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("ARBOL"));
             Asentar();
             int cinco = 5;
             G().CargarPagina(cinco);
         },
         [this] {
             escritor_->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'MESA VERDE' "
                                                "WHERE IdRelvanta = 7 AND ID <= ?"), {vivas_[169]});
         },
         [this] { return Recargar(); }, 3, 3},
        {"a page loaded inside the grid's own transaction, undone; reload", 100, Simple,
         [this] { Ordenar(QStringLiteral("Marca")); Asentar(); }, deshecha, [this] { return Recargar(); }, 1, 5},
        {"a page loaded inside the grid's own transaction, undone; then another workstation moves 5 rows and adds "
         "2; reload",
         100, Simple, [this] { Ordenar(QStringLiteral("Marca")); Asentar(); },
         [&, this] {
             deshecha();
             for (int i = 50; i < 55; ++i)
                 escritor_->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'A0' WHERE ID = ?"), {vivas_[i]});
             for (int i = 0; i < 2; ++i) {
                 Fila f = Simple(2000 + i);
                 f.marca = QStringLiteral("A1");
                 vivas_.push_back(Insertar(7, f));
             }
         },
         [this] { return Recargar(); }, 1, 6},
        {"another workstation types 3 prices into 50 rows, a save a cell; ordered by the first competitor's price, "
         "Refresh",
         200, Simple, [this] { Ordenar(QStringLiteral("Relvanta1")); Asentar(); },
         tresPrecios,
         [this] {
             Acceso::Actualizar(G());
             return Hecha{1, false, "Refresh"};
         },
         1, 10},
        {"45 rows added to an empty view, Next", 0, Simple, nada, [this] { Agregar(45, false); },
         [this] { return Siguiente(); }, 2, 3},
        {"45 rows added to an empty view, Last", 0, Simple, nada, [this] { Agregar(45, true); },
         [this] { return Ultima(); }, 3, 3},
        {"45 rows added to an empty view, reload", 0, Simple, nada, [this] { Agregar(45, false); },
         [this] { return Recargar(); }, 1, 3},
        {"the 30 rows of the view deleted, reload", 30, Simple, [this] { Asentar(); },
         [this] { escritor_->Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = 7")); },
         [this] { return Recargar(); }, 1, 1},
        {"the 30 rows of the view deleted, Next", 30, Simple, [this] { Asentar(); },
         [this] { escritor_->Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = 7")); },
         [this] {
             Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
             return Hecha{1, true, "Next"};
         },
         1, 1},
        {"80 rows added to 300, reload", 300, Simple, [this] { Asentar(); }, [this] { Agregar(80, true); },
         [this] { return Recargar(); }, 1, 19},
        {"80 rows added to 300, Last", 300, Simple, [this] { Asentar(); }, [this] { Agregar(80, true); },
         [this] { return Ultima(); }, 19, 19},
        {"80 rows added to 300, reload and Last while the list is read again behind", 300, Simple,
         [this] { Asentar(); }, [this] { Agregar(80, true); },
         [this] {
             G().CargarGrid();
             Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
             return Hecha{1 << 20, false, "reload, then Last"};
         },
         19, 19, true},
        {"80 rows added to 300, reload while the list is read again behind", 300, Simple, [this] { Asentar(); },
         [this] { Agregar(80, true); }, [this] { return Recargar(); }, 1, 19, true},
        {"80 rows added to 300 by the grid's own connection, Last", 300, Simple, [this] { Asentar(); },
         ochentaPropias, [this] { return Ultima(); }, 19, 19},
        {"80 rows added to 300 by the grid's own connection, Next from page 15", 300, Simple, aLaPaginaQuince,
         ochentaPropias, [this] { return Siguiente(); }, 16, 19},
    };
    for (const bool junto : {true, false})
        for (const Lejana& l : trasVaciados)
            casos.push_back({std::string("400 rows in ID order") + (l.desdeQuince ? ", on page 15" : "") +
                                 ", a price saved and the change log emptied " +
                                 (junto ? "in its transaction" : "by maintenance") +
                                 ", ordered by price descending, 25 rows added and the log emptied again " +
                                 (junto ? "in their transaction" : "twice by maintenance") + ", " + l.nombre,
                             400, Simple, l.desdeQuince ? std::function<void()>(aLaPaginaQuince) : [this] { Asentar(); },
                             vaciadoDosVeces(junto), l.accion, l.pagina, l.paginas});
    // The last page holds one row and the clerk is on the page before; another workstation has just changed 600
    // prices elsewhere (more than the list places one by one: it is read again behind, the pages come by their
    // offset query meanwhile). While the click's page is read behind, another workstation deletes that one row,
    // or every row of the find: the page asked for is beyond the last, or the find matches nothing.
    const auto mesas = [](int i) {
        Fila f = Simple(i);
        if (i % 17 != 0 || i >= 690)
            f.descripcion = QStringLiteral("SILLA ROJO %1").arg(i);
        return f;
    };
    // 600 prices of the rows out of the find, or of the first rows when there is none.
    const auto seiscientos = [this] {
        escritor_->Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = coalesce(Precio, 0) + 1 WHERE ID IN (SELECT "
                                           "ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7 AND (DescripcionArticulo NOT LIKE "
                                           "'%MESA%' OR ?) ORDER BY ID LIMIT 600)"),
                            {vista_.busquedas.isEmpty() ? 1 : 0});
    };
    const QString ultimaMesa = QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = (SELECT max(ID) FROM V_MV_RELVANTA "
                                              "WHERE IdRelvanta = 7 AND DescripcionArticulo LIKE '%MESA%')");
    const QString ultimaFila =
        QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = (SELECT max(ID) FROM V_MV_RELVANTA WHERE IdRelvanta = 7)");
    const QString todasLasMesas =
        QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = 7 AND DescripcionArticulo LIKE '%MESA%'");
    // The click with `sql` committed by another connection once, on the thread of the first read behind it.
    const auto borrandoDurante = [this](QString sql, std::function<Hecha()> clic) {
        return [this, sql, clic] {
            const auto una = std::make_shared<std::atomic<bool>>(true);
            Acceso::PruebaDetras(G(), [this, sql, una] {
                if (una->exchange(false))
                    escritor_->Ejecutar(sql);
            });
            Hecha h = clic();
            Acceso::PruebaDetras(G(), {});
            if (una->load())
                previas_.push_back(h.texto + ": no read behind ran during the click");
            vivas_ = {};   // not needed after: the pages are checked against the file
            // Deleted while the count is read, before the page: the clerk is on the last page already.
            h.libre = true;
            return h;
        };
    };
    // Every page but the first is far in (its offset query read behind), as at 24,000 rows of a million.
    const auto enLaPenultima = [this](int pagina, bool conBusqueda) {
        return [this, pagina, conBusqueda] {
            Acceso::Alcance(G(), kPorPagina);
            if (conBusqueda) {
                vista_.busquedas = {QStringLiteral("MESA")};
                BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("MESA"));
            }
            Asentar();
            int p = pagina;
            G().CargarPagina(p);
        };
    };
    struct ClicAlFinal {
        const char* nombre;
        std::function<Hecha()> clic;
    };
    const ClicAlFinal alFinal[] = {
        {"Next", [this] { return Siguiente(); }},
        {"Last", [this] { return Ultima(); }},
        {"the last page chosen in the selector",
         [this] {
             ComboBox* s = Acceso::Selector(G());
             s->ListIndex(s->ListCount() - 1);
             return Hecha{s->ListCount(), false, "the last page chosen"};
         }},
    };
    for (const ClicAlFinal& a : alFinal) {
        casos.push_back({std::string("a find of 41 rows on page 2 of 3, 600 prices changed elsewhere; ") + a.nombre +
                             ", the last page's one row deleted while its page is read behind",
                         700, mesas, enLaPenultima(2, true), seiscientos, borrandoDurante(ultimaMesa, a.clic), 2, 2});
        casos.push_back({std::string("681 rows, on page 34 of 35, 600 prices changed; ") + a.nombre +
                             ", the last page's one row deleted while its page is read behind",
                         681, Simple, enLaPenultima(34, false), seiscientos, borrandoDurante(ultimaFila, a.clic), 34, 34});
    }
    // Every row of the find deleted during the click: the find is dropped, the clerk told, the rows without it shown.
    casos.push_back({"a find of 41 rows on page 2 of 3, 600 prices changed elsewhere; Next, every row of the find "
                     "deleted while its page is read behind",
                     700, mesas, enLaPenultima(2, true), seiscientos,
                     [this, f = borrandoDurante(todasLasMesas, [this] { return Siguiente(); })] {
                         const Hecha h = f();
                         const auto m = Mensajes();
                         if (m != std::vector<QString>{kSinCoincidencias})
                             previas_.push_back(h.texto + ": " + std::to_string(m.size()) + " messages, one telling the "
                                                "find was dropped expected");
                         ServicioMensajes::LimpiarMostrados();
                         vista_.busquedas.clear();
                         return h;
                     },
                     3, 33});
    int desacuerdos = 0;
    for (const bool conRegistro : {true, false}) {
        for (const Caso& c : casos) {
            const std::string caso = std::string(c.nombre) + (conRegistro ? "" : ", without the change log");
            NuevaBase(c.filas, conRegistro, c.fila);
            if (HasFatalFailure())
                return;
            c.preparar();
            c.escribir();
            cargas_ = 0;
            ServicioMensajes::LimpiarMostrados();
            // Held on its own thread until the action has been checked, or for a second and a half at most
            // (a grid that waits for it is only slower). The hook shares the flag with each read that copied it.
            const auto suelta = std::make_shared<std::atomic<bool>>(false);
            if (c.retenida)
                Acceso::PruebaLectura(G(), [suelta] {
                    for (int i = 0; i < 300 && !suelta->load(); ++i)
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                });
            const Hecha h = c.accion();
            std::vector<std::string> r = std::move(previas_);
            previas_.clear();
            for (const Desacuerdo& d : Comparar(vista_, h.esperada, h.libre, cargas_ > 0))
                r.push_back(h.texto + ": " + d.tipo + ": " + d.texto);
            if (G().PaginaActual() != c.pagina || Paginas(Cuenta(vista_)) != c.paginas)
                r.push_back("page " + std::to_string(G().PaginaActual()) + " of " + std::to_string(Paginas(Cuenta(vista_))) +
                            " rows' pages; " + std::to_string(c.pagina) + " of " + std::to_string(c.paginas) + " expected");
            suelta->store(true);
            Acceso::PruebaLectura(G(), {});
            if (r.empty())
                r = TodasLasPaginas();
            for (const std::string& x : r)
                ADD_FAILURE() << caso << ": " << x;
            desacuerdos += r.empty() ? 0 : 1;
        }
    }
    std::cout << "[ cases    ] " << desacuerdos << " of " << 2 * casos.size() << " cases disagree" << std::endl;
}

// Sized by work: a few seconds of processor each (12 s and 6 s on a machine loaded twice over), every kind of
// batch (emptyings of the log, far pages, second clicks, the list held behind) coming up in the run. The long
// run, 100,000 rows and several times as many batches, is the soak's: a round of it (a few minutes each on two
// cores) for each round `make soak` runs, or RV_REMOJO=<round> in the environment.
#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers (`make asan`) every step is several times slower: fewer batches, the same mix.
const std::vector<GrillaConOtrasEscrituras::Tramo> kTramosCortos = {{200, 10}, {5000, 15}, {20000, 4}};
#else
const std::vector<GrillaConOtrasEscrituras::Tramo> kTramosCortos = {{200, 20}, {5000, 30}, {20000, 8}};
#endif
const std::vector<GrillaConOtrasEscrituras::Tramo> kTramosRemojo = {{200, 60}, {5000, 250}, {100000, 40}};
const std::vector<GrillaConOtrasEscrituras::Tramo>& kTramos = RondaRemojo() > 0 ? kTramosRemojo : kTramosCortos;

TEST_F(GrillaConOtrasEscrituras, ConElRegistroDeCambios) { Correr(true, kTramos); }

TEST_F(GrillaConOtrasEscrituras, SinElRegistroDeCambios) { Correr(false, kTramos); }

}  // namespace
