#pragma once
// Data access of the program: one instance is one connection (SQLite file, SQL Server or Oracle
// through ODBC). The program's SQL is SQL Server's dialect; on SQLite it goes through the rewriter
// of SqlSqlite.h. Failures throw ErrorVB (Numero ErrNum::BaseDeDatos, NumeroNativo the server's
// number) and are also left in the connection's error collection, which callers read and clear.
#include "core/Recordset.h"
#include "core/Errores.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;
namespace CacheSqlite { class Cache; struct Columna; struct Preparada; }
namespace SqlSqlite { struct Sentencia; }
namespace FuncionesSqlite { struct AperturaArchivo; }

enum class MotorDatos { SQLite, SqlServer, Oracle };

struct ErrorConexion {
    long NumeroNativo = 0;
    QString Descripcion;
    QString EstadoSql;   // ODBC state when known ("23000")
};

// The connection's error collection: the errors of the last operation that failed, in the order
// the engine reported them. Every operation that runs SQL starts by clearing it.
class ErroresConexion {
public:
    int Count() const { return static_cast<int>(lista_.size()); }
    bool Vacia() const { return lista_.empty(); }
    const ErrorConexion& Item(int indice) const;   // ErrorVB 3265 outside 0..Count()-1
    const ErrorConexion& operator[](int indice) const { return Item(indice); }
    void Clear() { lista_.clear(); }
    void Agregar(ErrorConexion e) { lista_.push_back(std::move(e)); }
    std::vector<ErrorConexion>::const_iterator begin() const { return lista_.begin(); }
    std::vector<ErrorConexion>::const_iterator end() const { return lista_.end(); }

private:
    std::vector<ErrorConexion> lista_;
};

// Literal marks of ValorSql.
namespace MarcaSql {
inline const QString Texto = QStringLiteral("'");
inline const QString Numero = QStringLiteral("@");
inline const QString Fecha = QStringLiteral("#");
}

// Type codes accepted by ExisteValor and BuscarValor for the key value.
namespace TipoValor {
constexpr int Entero = 2, Largo = 3, Simple = 4, Doble = 5, Moneda = 6, Fecha = 7, Texto = 8, Logico = 11,
              Decimal = 14;
}

// The values of one row of AccesoDatos::EjecutarFilas, set by position from 0: NULL, a text (empty, never
// NULL, when the QString is null), a whole number, a real, or any value Ejecutar binds.
class ValoresEnlace {
public:
    virtual void Nulo(int i) = 0;
    virtual void Texto(int i, const QString& texto) = 0;
    virtual void Entero(int i, qlonglong valor) = 0;
    virtual void Real(int i, double valor) = 0;
    virtual void Valor(int i, const QVariant& valor) = 0;

protected:
    ~ValoresEnlace() = default;
};

class AccesoDatos {
public:
    AccesoDatos();
    ~AccesoDatos();
    AccesoDatos(const AccesoDatos&) = delete;
    AccesoDatos& operator=(const AccesoDatos&) = delete;

    // ---- connection parameters ----
    QString Servidor() const { return servidor_; }
    void setServidor(const QString& s) { servidor_ = s; }
    QString BaseDatos() const { return baseDatos_; }
    void setBaseDatos(const QString& b) { baseDatos_ = b; }
    QString Usuario() const { return usuario_; }
    void setUsuario(const QString& u) { usuario_ = u; }
    // The password is write-only: it goes to the driver when connecting and is then forgotten.
    void setClave(const QString& c);
    bool TieneClave() const { return !clave_.isEmpty(); }
    QString ProveedorDatos() const { return proveedor_; }
    void setProveedorDatos(const QString& p) { proveedor_ = p; }
    // Connection text with the password masked ("PWD=****").
    QString CadenaConexion() const;
    // "SQLITE", "SQLSERVER" or "ORACLE": the engine in use (or that the parameters select).
    QString MotorBase() const;
    MotorDatos Motor() const;
    // What "@admin_" stands for in table names and SQL texts; empty unless set.
    QString PrefijoAdmin() const { return prefijoAdmin_; }
    void setPrefijoAdmin(const QString& p) { prefijoAdmin_ = p; }

    // Engine rule: a database name that names an SQLite file (".db", ".sqlite", "file:...") selects
    // SQLite whatever the server says; a server starting with "#", a provider or connection text
    // naming Oracle selects Oracle; anything else SQL Server.
    static MotorDatos MotorSegun(const QString& servidor, const QString& baseDatos, const QString& proveedor = {},
                                 const QString& cadena = {});
    static bool EsArchivoSqlite(const QString& baseDatos);

    // ---- connecting ----
    bool Conectado() const { return conectado_; }
    // Opens from the parameters, or from `cadenaConexion` when given (ODBC "DRIVER=/DSN=" texts, or
    // provider texts "Provider=...;Data Source=...;User Id=...;Password=..."). `pedirLogin` asks the
    // user and password through ServicioMensajes::PedirLogin (cancel: not connected). Cursors are
    // always client side. `reabrir` false keeps an open connection as it is; `mostrarError` shows a
    // failure in a message box. Returns Conectado().
    bool Conectar(bool pedirLogin = false, int ubicacionCursor = 3, const QString& cadenaConexion = QString(),
                  bool reabrir = true, bool mostrarError = true);
    void Desconectar();
    // The start-up, before the window is built: opens the SQLite file `base` now and has its schema read
    // on the helper thread (HiloAuxiliar), which Conectar awaits when it opens that same file and takes
    // the connection over; a failure there is reported by Conectar as if it had met it itself. Dropped
    // unused by a Conectar to anything else, and by the instance's end. Nothing when the instance is
    // connected or `base` names no SQLite file that can be opened.
    void AnticiparApertura(const QString& base);
    // SQLite: the tables (or views) a file must hold to be taken, as the start-up knows its databases. Checked
    // by Conectar once the schema is read, before anything is written to the file (its journal mode included):
    // a file without one is refused with "<file> no es <queEs>". None (the default): any SQLite database.
    void ExigirTablas(const QStringList& tablas, const QString& queEs) {
        tablasExigidas_ = tablas;
        queEsExigido_ = queEs;
    }

    // SQLite: the file is refused when its name is a link (whatever it points to), anything but a plain file or
    // a file with other names (a hard link: the company file's, say), and so is one put under the name while it
    // was being opened: for a file the program keeps beside another in
    // a folder others may write (the statistics file), which is never reached through a link. Checked before the
    // file is read or written. Off by default (the company file is the one the command line names).
    void RehusarEnlaces(bool rehusar) { rehusarEnlaces_ = rehusar; }

    ErroresConexion& Errores() { return errores_; }
    const ErroresConexion& Errores() const { return errores_; }

    // ---- transactions (SQLite: BEGIN IMMEDIATE; nested begins count, as on SQL Server) ----
    void IniciarTransaccion();
    void ConfirmarTransaccion();
    void DeshacerTransaccion();   // no error when none is open
    bool EnTransaccion() const;
    // A run of many reads (SQLite): they share one snapshot and take the file's read lock once, until
    // TerminarLectura, a write transaction or a statement that writes ends it. Other engines: nothing.
    void IniciarLectura();
    void TerminarLectura();

    // ---- running SQL ----
    // A statement or a batch (statements on separate lines or separated by ";"). A batch may carry
    // "BEGIN TRANSACTION"; COMMIT/ROLLBACK TRANSACTION may come later as texts of their own. On
    // SQLite the batch stops at the first failing statement; an open transaction stays open.
    void Ejecutar(const QString& sql, long* filasAfectadas = nullptr);
    // One statement with "?" placeholders bound in order (QString, numbers, bool, QDate, QDateTime,
    // QByteArray; a null QVariant binds NULL).
    void Ejecutar(const QString& sql, const QVariantList& parametros, long* filasAfectadas = nullptr);
    // One statement with "?" placeholders run once per row, row `i` bound to `valores(i)`, for `filas` rows in
    // order; stops at the first row that fails. On SQLite the statement is looked up and prepared once for the
    // run and each row is only bound and stepped; elsewhere each row runs through Ejecutar.
    void EjecutarFilas(const QString& sql, qsizetype filas, const std::function<const QVariantList&(qsizetype)>& valores,
                       long* filasAfectadas = nullptr);
    // The same, row `i`'s values set by `enlazar(i, valores)`, which returns how many it set.
    void EjecutarFilas(const QString& sql, qsizetype filas, const std::function<int(qsizetype, ValoresEnlace&)>& enlazar,
                       long* filasAfectadas = nullptr);
    // Runs an INSERT and returns the key the database generated for it on this connection; 0 when it inserted
    // no row (an INSERT ... SELECT whose condition held for none).
    qlonglong EjecutarInsercion(const QString& sql, const QVariantList& parametros = {});
    // An INSERT run once per row as EjecutarFilas runs it (SQLite: prepared once, each row only bound and
    // stepped); the key the database generated for each row (0 for a row it did not insert) is appended to
    // `ids`, in order. Stops at the first row that fails.
    void EjecutarInserciones(const QString& sql, qsizetype filas,
                             const std::function<int(qsizetype, ValoresEnlace&)>& enlazar, std::vector<qlonglong>& ids);
    // Key generated by the last INSERT of this connection (SQLite: last_insert_rowid; SQL Server:
    // SCOPE_IDENTITY() of the last EjecutarInsercion).
    qlonglong UltimoIdGenerado() const;

    // Opens `rs` on the first result of the text, fully read. Cursor and lock types are kept on the
    // recordset for callers that test them; rows are never changed through it.
    void ObtenerRecordset(const QString& sql, Recordset& rs, int tipoCursor = 0, int tipoBloqueo = 1);
    void ObtenerRecordset(const QString& sql, const QVariantList& parametros, Recordset& rs, int tipoCursor = 0,
                          int tipoBloqueo = 1);
    void CerrarRecordset(Recordset& rs) { rs.Cerrar(); }

    // ---- lookups (table and field names must be plain names; values become literals) ----
    QVariant ValorMaximo(const QString& tabla, const QString& campo);
    // Whether a row has `campo` equal to `valor` (and meets `criterio`, an SQL condition the program
    // writes). With `rs`, the recordset is left open on that row.
    bool ExisteValor(const QString& tabla, const QVariant& valor, const QString& campo, Recordset* rs = nullptr,
                     int tipo = TipoValor::Texto, const QString& criterio = QString(), bool soloLectura = true);
    // `campoResultado` of the first row whose `campoClave` equals `valorClave` (compared as stored:
    // case and trailing blanks ignored, leading blanks significant); "" when there is none, a null
    // QVariant when the value is NULL.
    QVariant BuscarValor(const QString& tabla, const QVariant& valorClave, const QString& campoResultado,
                         const QString& campoClave, int tipo = TipoValor::Texto, const QString& criterio = QString(),
                         bool soloLectura = true, bool reservado = false);
    QString BuscarDescripcion(const QString& tabla, const QVariant& valorClave, const QString& campoClave,
                              const QString& campoDescripcion, const QString& filtro = QString());

    // ---- SQL text ----
    // The one literal formatter: "'" a quoted text (apostrophes doubled), "@" a plain decimal
    // number ("." point, checked: anything else throws ErrorVB 13), "#" an ISO date. A null value
    // (or a blank number) gives NULL. Any other mark throws ErrorVB 5.
    static QString ValorSql(const QVariant& valor, const QString& marca);
    // "?, ?, ..." : `cantidad` parameter marks for a VALUES or IN list.
    static QString MarcasParametros(qsizetype cantidad);
    // The text adapted to the engine in use (SQLite: rewritten; SQL Server: "@admin_" only;
    // Oracle: LEN -> LENGTH and the like).
    QString PrepararSql(const QString& sql) const;

    // Error service of the voucher subsystems: shows the error (Abort, Retry, Ignore) and returns
    // 4 to retry the statement, 5 to go on with the next, anything else to leave.
    int ManejarError(const ErrorVB& error, const QString& procedimiento = QString());

    // ---- session settings ----
    void setTiempoEsperaComando(int segundos);   // 0: no limit
    // Read uncommitted (SQL Server); no effect on SQLite, whose readers see committed data only.
    void setLecturaSinConfirmar(bool valor);
    void EstablecerBaseDefecto(const QString& base);   // SQL Server USE; nothing elsewhere

    // Called before every statement run by Ejecutar or EjecutarInsercion outside a transaction (a
    // transaction's BEGIN included): it may wait, or refuse the write by throwing. None by default.
    void FijarGuardiaEscritura(std::function<void()> guardia) { guardiaEscritura_ = std::move(guardia); }

    // SQLite: a mark of the data this connection sees. It changes with every commit to the file: this
    // connection's at once, another's when this connection next starts a read or a transaction; and with
    // every new connection. A rollback leaves it as it was, even one that undid writes. Taken inside a transaction that has not
    // written, the data read under it are those of every later moment the mark is the same. 0 where it cannot
    // be told (other engines, no connection).
    quint64 MarcaDatos();

    // ---- for the SQLite helpers ----
    sqlite3* ManejadorSqlite() const { return sqlite_; }
    // SQLite: while set, asked every thousand or so steps of any statement of this connection; true
    // interrupts the statement (it fails with SQLITE_INTERRUPT). Cleared by an empty function.
    void FijarTope(std::function<bool()> tope) { tope_ = std::move(tope); }

    // ---- rows written through this connection (SQLite) ----
    // A point in the log of the rows this connection inserted, updated or deleted.
    struct MarcaCambios {
        quint64 secuencia = 0;
        qint64 totales = -1;   // SQLite's count of changed rows at that point
        quint64 deshechas = 0;  // transactions that wrote and were rolled back, up to that point
    };
    MarcaCambios MarcarCambios() const;
    // The row ids of table `tabla` of schema `esquema` written since `desde` (repeats possible; writes of
    // other tables left out). False when that cannot be told row by row: the log dropped its oldest rows,
    // or some change was not reported one row at a time (a trigger's, a cascade's, a whole table
    // emptied at once, a statement undone by its failure, a transaction rolled back after writing).
    bool FilasCambiadasDesde(const MarcaCambios& desde, const QByteArray& esquema, const QByteArray& tabla,
                             std::vector<qint64>& filas) const;
    struct RegistroCambios;   // the log itself (AccesoDatos_Cambios.h)
    QString NombreConexionQt() const { return nombreQt_; }
    // Native number that an SQLite failure maps to (2627 duplicate key, 547 constraint, 515 NULL in a
    // NOT NULL column, 8152 value too long, 8134 division by zero, 207 no such column, 208 no such
    // table, 102 syntax, 1222 lock timeout, -2 command timeout).
    static long NativoDeSqlite(int codigoExtendido, const QString& mensaje);
    // Whether a failed write's native number says the database takes no write at all (read-only, full, its
    // file failing, removed or moved), rather than refusing this one statement.
    bool SinEscrituras(long nativo) const;
    // Whether a failed write's native number says there is no room: a full disk, a quota or a file-size limit
    // (SQLite: 13, every such refusal is reported so), SQL Server's data file or log full (1105, 9002).
    bool SinEspacio(long nativo) const;

    // ---- the SQLite file still in its place ----
    // A write into a file removed or renamed while it was open would go where no later run finds it (or into a
    // copy put back under its name): on SQLite every write that would commit (a statement outside a
    // transaction, BEGIN, the COMMIT that ends one) is refused first, with NativoArchivoMovido, when the file is
    // no longer the one its name gives. The refused transaction stays open for its caller's rollback. What was
    // committed before goes into the file the connection has open (renamed: it keeps it), never left in a log
    // under the old name that a copy put back there would take for its own.
    static constexpr long NativoArchivoMovido = 1032;   // SQLITE_READONLY_DBMOVED
    bool ArchivoMovido(long nativo) const;
    // False when the connection's SQLite file is no longer the one its name gives (removed, renamed or replaced);
    // true for anything else (another engine, no connection, a database in memory). For a caller about to tell
    // that something was stored.
    bool ArchivoEnSuLugar() const;
    // The message of a write refused because the file is no longer in its place.
    QString TextoArchivoMovido() const;
    // The text with any password it carries masked.
    QString Enmascarar(const QString& texto) const;

private:
    friend int progresoSqlite(void*);

    bool abrirSqlite(QString& error, long& nativo);
    static bool archivoSqlite(const QString& base, QString& ruta, QString& uri, bool& enMemoria, QString& error,
                              bool rehusarEnlaces);
    static QString abrirConexionQtSqlite(QSqlDatabase& db, sqlite3*& h, const QString& nombre, const QString& uri,
                                         const QString& ruta, FuncionesSqlite::AperturaArchivo& apertura);
    void seguirCambios(bool seguir);
    bool abrirOdbc(MotorDatos motor, QString& error, long& nativo);
    void aplicarCadena(const QString& cadena);
    QString textoOdbc(MotorDatos motor, bool mascara) const;
    void olvidarClave();

    void exigirConexion(const char* operacion);
    [[noreturn]] void fallar(long nativo, const QString& descripcion, const QString& estado = QString());
    [[noreturn]] void fallarSqlite();   // the connection's last SQLite error
    // A statement that writes ends IniciarLectura's snapshot first: a write never holds the write lock
    // inside a read snapshot.
    void antesDeEscribir(bool soloLectura);
    // Refuses (NativoArchivoMovido) what would commit into a file no longer in its place: a statement that
    // writes outside a transaction, or, with `siempre`, a BEGIN or the COMMIT that ends a transaction.
    void exigirArchivoEnSuLugar(bool soloLectura, bool siempre = false);
    // After a statement: refuses (NativoArchivoMovido) rows it read (`leyo`) that may have taken another connection's
    // commits through the log of a name that now leads to another file (a copy compacted or restored put in its
    // place): frames of that log are the copy's, and the rows may mix the two files' pages. A write (let through only
    // on a file in its place) notes the file's changes as its own.
    void exigirLecturaDeSuArchivo(bool leyo);
    // The SQLite file is no longer under its name, and nothing else is: SQLite leaves its log (named after the
    // file) unwritten into it at the close, where a copy later put back under the name would take it for its
    // own. The frames committed go into the file the connection has open, and the log is emptied. Nothing while
    // a transaction is open, or while another file stands under the name (its connections may share the log).
    void vaciarDiarioDeArchivoMovido();

    void ejecutarSqlite(const QString& sql, const QVariantList& parametros, long* filas, Recordset* rs, int tipoCursor,
                        int tipoBloqueo);
    // The steps of ejecutarSqlite.
    struct CorridaSqlite;
    void exigirSentenciaUnica(const std::vector<SqlSqlite::Sentencia>& lote);
    void sentenciaSqlite(CorridaSqlite& c, const SqlSqlite::Sentencia& s);
    void iniciarTransaccionSqlite(CorridaSqlite& c);
    void confirmarSqlite(CorridaSqlite& c);
    void deshacerSqlite(CorridaSqlite& c);
    // Runs one SQLite text; the first column of the first row goes to `escalar` when given.
    void correrSqlite(CorridaSqlite& c, const QString& texto, bool conParametros, qlonglong* escalar);
    // Runs one prepared statement; `p` (when kept) also holds what its result columns read as.
    void pasoSqlite(CorridaSqlite& c, sqlite3_stmt* st, CacheSqlite::Preparada* p, bool conParametros,
                    qlonglong* escalar);
    void enlazarParametros(CorridaSqlite& c, sqlite3_stmt* st);
    std::vector<std::vector<QVariant>> leerFilasSqlite(sqlite3_stmt* st, bool leer, int columnas,
                                                       const std::vector<CacheSqlite::Columna>& cols,
                                                       qlonglong* escalar);
    void ejecutarOdbc(const QString& sql, const QVariantList& parametros, long* filas, Recordset* rs, int tipoCursor,
                      int tipoBloqueo);
    // EjecutarFilas on SQLite; false when the text is no single statement that can be kept (then each row
    // runs through Ejecutar).
    bool filasSqlite(const QString& sql, qsizetype filas, const std::function<int(qsizetype, ValoresEnlace&)>& enlazar,
                     long* filasAfectadas, std::vector<qlonglong>* ids = nullptr);
    QString textoSegunMotor(const QString& sql) const;
    // The ODBC driver names its engine: an SQLite file reached through the SQLite ODBC driver takes
    // SQLite's words for what SQL Server does with its own session statements.
    static QString nombreMotorOdbc(const QSqlDatabase& db);

    QString servidor_, baseDatos_, usuario_, clave_, proveedor_, prefijoAdmin_;
    QString cadenaOdbcPropia_;   // an ODBC text the caller gave, used as given
    QString cadenaMostrada_;     // masked text of the open connection

    QString nombreQt_;
    QSqlDatabase db_;
    sqlite3* sqlite_ = nullptr;
    bool conectado_ = false;
    MotorDatos motor_ = MotorDatos::SQLite;
    bool odbcSqlite_ = false;   // connected through ODBC to an SQLite file

    ErroresConexion errores_;
    int nivelTransaccion_ = 0;
    std::function<void()> guardiaEscritura_;
    std::function<bool()> tope_;
    qlonglong ultimoId_ = 0;
    int tiempoEspera_ = 0;
    bool lecturaSinConfirmar_ = false;
    QElapsedTimer reloj_;
    bool enConsulta_ = false;
    std::unique_ptr<CacheSqlite::Cache> cache_;
    std::unique_ptr<RegistroCambios> cambios_;   // SQLite: the rows written, fed by the update hook
    bool lecturaAbierta_ = false;   // IniciarLectura's snapshot is open   // SQLite: statements kept between runs
    unsigned int versionLeida_ = 0;   // SQLite: the file's data version last seen in its place
    struct Anticipada;
    std::unique_ptr<Anticipada> anticipada_;   // opened by AnticiparApertura, not yet taken over
    QStringList tablasExigidas_;
    QString queEsExigido_;
    bool rehusarEnlaces_ = false;
};

// Process-wide instances, made on first use: the company database and the statistics database.
AccesoDatos& gDatos();
AccesoDatos& gDatosEstadisticas();
// Releases an instance (closing its connection); the next call of gDatos() makes a new, unconnected one.
void LiberarDatos();
void LiberarDatosEstadisticas();

// Closes a transaction on every path: rolls back in the destructor unless Confirmar() was called.
class TransaccionDatos {
public:
    explicit TransaccionDatos(AccesoDatos& datos) : datos_(datos) { datos_.IniciarTransaccion(); }
    ~TransaccionDatos();
    void Confirmar();
    TransaccionDatos(const TransaccionDatos&) = delete;
    TransaccionDatos& operator=(const TransaccionDatos&) = delete;

private:
    AccesoDatos& datos_;
    bool cerrada_ = false;
};

// A statement of an SQLite connection of its own (a reader on another thread), read and bound as AccesoDatos
// reads and binds its own: a declared decimal as its exact text, a date as a date, a flag as 0 or 1. Touches
// no instance of AccesoDatos, so any thread may use it on the statements it owns.
class FilaSqlite {
public:
    explicit FilaSqlite(sqlite3_stmt* st);   // the columns and their declared types, read once
    int Columnas() const { return static_cast<int>(categorias_.size()); }
    QString Nombre(int i) const;
    QVariant Valor(int i) const;   // of the row the statement stands on
    // Binds `valor` to parameter `i` (from 1) of `st`; its bytes are copied. An SQLite result code.
    static int Enlazar(sqlite3_stmt* st, int i, const QVariant& valor);

private:
    sqlite3_stmt* st_;
    std::vector<int> categorias_;
};
