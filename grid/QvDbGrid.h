#pragma once
// QvDbGrid: the paged database grid. A host places it, gives it a single-table SELECT (no JOIN, no
// GROUP BY) and a key column, and the control shows the rows a page at a time in its inner flex grid,
// with page navigation, rows per page, ordering, column fitting and a hidden editor box that the host
// uses to edit cells in place. Every query runs on the program's shared connection gDatos(), which the
// control never releases.
//
// Events are std::function members raised synchronously with by-reference arguments: what the host's
// handler changes is what the control sees afterwards.
//
// Source files by topic: QvDbGrid.cpp (children, layout, properties, settings, relays),
// QvDbGrid_Campos.cpp (alias table and field list), QvDbGrid_Carga.cpp (loading, counting, pages,
// navigation), QvDbGrid_Presentacion.cpp (ordinal column, widths, ordering clause),
// QvDbGrid_ColumnasGuardadas.cpp (stored column choice), QvDbGrid_Busqueda.cpp (find, ordering menus,
// column chooser and export hooks), QvDbGrid_Claves.cpp (pages by row ids on SQLite, the page selector's
// entries).
#include "core/AccesoDatos.h"
#include "grid/QvDbGridSql.h"
#include "platform/ControlesUsuario.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class CommandButton;
class ComboBox;
class FlexGrid;
class Frame;
class Image;
class Label;
class Shape;
class TextBox;
class QAction;
class QMenu;
class QProgressBar;
class QTimer;
class QToolBar;
class QToolButton;
struct sqlite3;
class BarraEstado;
class BloqueoEntrada;
class ModeloPaginas;
class LectoresSqlite;
struct QvDbGridAccesoPruebas;

class QvDbGrid : public ControlUsuario {
public:
    explicit QvDbGrid(QWidget* padre = nullptr, const QString& nombre = QStringLiteral("QvDbGrid1"), int indice = -1);
    ~QvDbGrid() override;

    // ---- public variables ----
    FlexGrid* MsFlexGrid = nullptr;   // the inner grid "MsFlexGrid1"
    TextBox* TxtEdit = nullptr;       // the hidden editor box "txtEdit1"
    QString pConnString;              // returned by ConString; the control never writes it
    bool pColorIntercalado = false;   // tint every second row (AsignarOrdinal)

    // ---- properties ----
    QString ConString() const { return pConnString; }
    // Connects gDatos() with the text when it is not connected; nothing more when it is.
    void ConString(const QString& cadena);
    QString SQL() const { return sql_; }
    void SQL(const QString& texto);   // stored with one blank appended
    QString PrimaryKey() const { return primaryKey_; }
    void PrimaryKey(const QString& clave);
    int Find() const { return find_; }
    void Find(int modo);    // 1 find on the current page, 2 over all pages; marks the find menu
    // The reads behind the window (a list of keys, a count) are no longer wanted: interrupted, not waited for.
    // A window that unloads calls it, so no read of its holds the file past the close.
    void DejarLecturas();
    int Order() const { return order_; }
    void Order(int modo);   // 1 single-column ordering, 2 multiple; marks the ordering menu
    int AlignCommandBar() const { return alignCommandBar_; }
    void AlignCommandBar(int valor);
    int AlignFilterBar() const { return alignFilterBar_; }
    void AlignFilterBar(int valor);
    int PageSize() const { return pageSize_; }
    void PageSize(int filas);   // not range-checked: any size the host sets stands
    bool AnchoColFijo() const { return anchoColFijo_; }
    void AnchoColFijo(bool valor);
    QString CamposSel() const { return camposSel_; }
    void CamposSel(const QString& lista);
    QString Campos() const { return campos_; }
    void Campos(const QString& lista);
    QString OrdinalSel() const { return ordinalSel_; }
    void OrdinalSel(const QString& lista);
    bool Columnas() const { return columnas_; }
    void Columnas(bool valor);
    bool OcultarOrdenar() const { return ocultarOrdenar_; }
    void OcultarOrdenar(bool valor);
    QString OrderBy() const { return orderBy_; }
    void OrderBy(const QString& texto);
    int OrdenSent() const { return ordenSent_; }
    void OrdenSent(int valor);   // 0 natural, 1 ascending, 2 descending, 3 none (OrderBy kept)
    int PaginaActual() const { return paginaActual_; }
    // While the count of a costly find is still being read behind, waits for it. When the rows went so that the
    // page shown lies beyond the last one, the last page is loaded.
    int UltimaPagina() const;
    int FormatDate() const { return formatDate_; }
    void FormatDate(int estilo);

    // ---- saved settings (the host's design) ----
    void InitProperties() override;
    void ReadProperties(const BolsaPropiedades& bolsa) override;
    void WriteProperties(BolsaPropiedades& bolsa) const override;

    // ---- public methods ----
    // Checks the SQL, resets the paging, reads the field list (and the stored column choice when the
    // chooser is on), counts the rows and shows page 1.
    void LoadQvDBGrid();
    // Alias to expression (false) or expression to alias (true); the text itself when none matches.
    QString EquiCampo(const QString& Campo, bool Equivalencia) const;
    // Clears the inner grid, disables the control, empties and hides the editor box, OrdenSent 3.
    void Inicializa();
    void LeerCampos();    // reads the stored column choice
    void GrabaCampos();   // stores the column choice
    void ImgOrdenAsc_Click();
    void ImgOrdenDesc_Click();
    // Loads the current page (PaginaActual).
    void CargarGrid();
    // Numbers column 0 across pages, tints every second row when asked, fits column 0.
    void AsignarOrdinal();
    // Fits the column widths to their texts; a column the host hid (width 0) stays hidden.
    void AjustarColumnas();
    // Goes to page Cual (nothing when it lies outside 1 .. UltimaPagina or is the page shown).
    void CargarPagina(int& Cual);
    // Counts the rows again, rebuilds the page list and reloads the current page: the host calls it
    // after it has changed rows (deleted, inserted).
    void CargarPaginas();
    // The same, loading page `pagina` (the last page when there are fewer) instead of the current one: one
    // page loaded where counting and then moving loads two. 0 or less: the current page.
    void CargarPaginas(int pagina);
    // Reads the field list of the SQL and fills the search-field box.
    void CargarCampos();

    // Whether a load is running (a page move asked for meanwhile is refused).
    bool CargaEnCurso() const { return cargando_; }

    // ---- events ----
    std::function<void(int& PageNumber)> PaginaCargada;
    // Raised before a load replaces the rows while the editor box is open: the host closes it (stores or
    // drops its text) over the row it was opened on. The box is hidden afterwards in any case.
    std::function<void()> AntesDeCargar;
    std::function<void()> ColumnasAjustadas;
    std::function<void()> MsFlexGridClick, MsFlexGridDblClick, MsFlexGridGotFocus, MsFlexGridLostFocus,
        MsFlexGridEnterCell;
    std::function<void(int& KeyCode, int& Shift)> MSFlexGridKeyDown;
    std::function<void(int& KeyAscii)> MSFlexGridKeyPress;
    std::function<void()> MSFlexGridLeaveCell;
    std::function<void(int& Button, int& Shift, float& X, float& Y)> MSFlexGridMouseDown;
    std::function<void()> MSFlexGridRowColChange;
    std::function<void(int& KeyCode, int& Shift)> MSFlexGridKeyUp;
    std::function<void()> txtEditChange, txtEditClick, txtEditDblClick, txtEditGotFocus, txtEditLostFocus;
    std::function<void(int& KeyCode, int& Shift)> txtEditKeyDown;
    std::function<void(int& KeyAscii)> txtEditKeyPress;
    // Raised by the mouse moving over the editor box, as the original control did.
    std::function<void(int& Button, int& Shift, float& X, float& Y)> txtEditMouseDown;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    friend struct QvDbGridAccesoPruebas;
    // One statement read behind on a read-only connection of its own (QvDbGrid_Detras.cpp).
    struct LecturaAparte;

    // The steps that lay the control out, present a page and carry its settings run with PasarDeLargo
    // (core/Errores.h): nothing is shown, as a message at every resize or page would tell the user
    // nothing to act on.

    // children and layout (QvDbGrid.cpp)
    void CrearControles();
    void CrearFiltros();
    void CrearComandos();
    void CrearPie();
    QFont FuenteNegrita() const;
    void ConectarEventos();
    void Distribuir();
    void MarcarMenu(QMenu* menu, int elegido);

    // field list (QvDbGrid_Campos.cpp)
    void ArmarEquivalencias();
    QString ArmarCampos(const QString& lista) const;
    bool EsMotor(QvDbGridSql::Motor m) const;
    bool TieneRowid(const QString& tabla) const;
    QvDbGridSql::Motor MotorEnUso() const;

    // loading (QvDbGrid_Carga.cpp)
    bool IniciarCarga();
    // A load runs, or a read behind is waited for (outside a load: a move's count): whatever would load a page
    // is refused whole.
    bool Ocupada() const { return cargando_ || detras_; }
    // Ends the load IniciarCarga began. When it loaded a page the host's PaginaCargada runs then, with the
    // load over, so that its handler may start another one.
    void TerminarCarga(bool cargada);
    // The end of a load that changed which rows the view holds: the count is taken again and the current
    // page loaded with it (QvDbGrid_Busqueda.cpp).
    void RecontarYTerminar(const QString& filtro);   // the view under `filtro`, counted again
    bool Cancelado();
    void Avanzar(int valor);
    bool ArmarPaginas(bool recontar);
    bool Contar();
    bool CargarGridInterno();
    void MostrarGrillaVacia(const QStringList& nombres);
    bool MostrarPagina();
    bool SeleccionarPagina(int indice);
    void MoverAPagina(int pagina);
    // Loads the page chosen (its number already shown); when it is not loaded, the number goes back to
    // `anterior`, the page whose rows are still shown.
    bool CargarOVolver(int anterior);
    // After a move's count was brought up to date: when the rows went so that the page shown (`antes`) lies
    // beyond the new last one, the number became the last page's and its rows are loaded.
    void CargarSiSeAcorto(int antes);
    void ActualizarControles();
    void cboPagSelect_Click();
    void cmdPrimero_Click();
    void cmdAnterior_Click();
    void cmdSiguiente_Click();
    void cmdUltimo_Click();
    void CboRegistros_Click();
    void CboRegistros_KeyPress(int& KeyAscii);
    void CboRegistros_KeyDown(int& KeyCode, int Shift);
    void CambiarTamanoPagina(int filas);
    void MsFlexGrid1_KeyDown(int& KeyCode, int Shift);

    // The page request of the current page with the ordering clause `orderBy` (QvDbGrid_Carga.cpp).
    QvDbGridSql::PedidoPagina ArmarPedido(const QString& orderBy) const;

    // keyed paging on SQLite (QvDbGrid_Claves.cpp): the pages are slices of the row ids read once
    // per order, find and change of the data.
    bool PaginaPorClaves() const;
    // The row ids of the key query, read again when the query changed or another connection committed
    // since the last read; nullptr when they cannot be read (the page is then taken by its offset).
    // `basta`: the caller can do with the offset query for now (a page near the start, a count): when
    // the list is not at hand it is read on a thread of its own and nullptr returned meanwhile.
    const std::vector<qint64>* LeerClaves(const QvDbGridSql::PedidoPagina& p, bool basta = false);
    // Whether page `pagina` of `tamano` rows lies near enough to the start for its offset query.
    bool AlAlcance(qint64 pagina, qint64 tamano) const;
    // The list read on its own thread: taken when it answers the key query on the data as they are.
    struct LecturaClaves;
    struct ListaClaves;
    // Nothing at all was written since the list at hand was read or brought up to date, or since the list being
    // read behind was asked for (no other connection committed, this one wrote nothing, on the same file): read
    // again for its query, it is the same.
    bool ListaSinEscrituras() const;
    bool SinEscriturasDesde(const ListaClaves& lista) const;
    // `relectura`: the list of the same query read again after writes it could not follow (never waited for).
    bool LanzarLectura(ListaClaves&& lista, const QString& preparada, bool relectura = false);
    void TomarLectura(const QString& consulta, qint64 version, bool esperar);
    void DescartarLectura();
    void EsperarLectura();
    void SoltarLectura();   // a read held before it begins goes on
    // The list of `consulta` being read behind, held before it begins, goes on at once at the window's own
    // priority: a page will wait for it. False when no such list is being read.
    bool AdelantarLectura(const QString& consulta);
    // The reads no longer wanted that have not ended yet; `filas`: the rows those ended read.
    size_t DejadasEnCurso(size_t* filas = nullptr) const;
    // The list at hand (claves_), of this connection's file, brought up to date with what was written since it was
    // read or followed (`version`: the data version now). False when it cannot be: it is then to be read again.
    bool ListaAlDia(sqlite3* db, qint64 version);
    // The rows this connection wrote since the list was read, each taken out of the list and put back
    // where the view's order places it, if it still belongs to the view. False: the list must be read again.
    bool SeguirEscrituras();
    // The same for the rows any connection wrote since the list's point in the change log (QV_CAMBIOS);
    // `version` is the data version now. False: the list must be read again.
    bool SeguirRegistro(qint64 version);
    // Whether the log's `entradas` entries after the list's point are worth reading: all of them still there (a log
    // pruned past the point cannot tell every row written), and few enough for the list to place their rows or for
    // the count to come from them.
    bool EntradasQueSirven(sqlite3* db, const QByteArray& esquema, qint64 entradas) const;
    // The rows of `tabla` (of schema `esquema`) the change log names in its entries after `desde` up to `hasta`, sorted,
    // each once. False when it cannot tell them all: an entry missing (the log pruned past `desde`, thinned).
    bool FilasEscritas(sqlite3* db, const QByteArray& esquema, const QByteArray& tabla, qint64 desde, qint64 hasta,
                       std::vector<qint64>& filas);
    // Takes the rows out of the list and puts back those still in the view where its order places them.
    size_t maximoColocadas_ = 512;   // rows written placed one by one at most; past them the list is read again
    bool ColocarFilas(std::vector<qint64> filas);
    // The count known follows the list's size `filas` (pages, selector, label); a page beyond the new last
    // one becomes the last.
    void SeguirCuenta(qint64 filas);
    // The data as this connection sees them: other connections' commits, its own writes. A count taken
    // keeps the seal of the moment before it; one that no longer matches is taken again before it is used.
    struct Sello {
        qint64 version = -1;
        AccesoDatos::MarcaCambios marca;
    };
    Sello SelloAhora() const;
    // Nothing written between the two seals' moments.
    static bool MismoSello(const Sello& a, const Sello& b);
    bool CuentaAlDia() const;
    // More rows written than can be placed: the count still follows from the list and the rows written
    // (`filas`, sorted, every one since the list's point): those it held go, those the view holds now come. Noted
    // here, from the list about to be read again; the rows the view holds now are counted where the count is read
    // (behind, beside the page), while nothing more is written.
    struct CuentaRegistro {
        QString vista;        // the view's rows it counts: the table, condition and find
        QString consulta;     // how many of the rows listed (the parameter) the view holds now
        QByteArray lista;     // the rows written, for the parameter
        qint64 sinEscribir = 0;   // the list's rows not written since its point
        qint64 escritas = 0;      // the rows written
        Sello sello;          // the data it answers
        // Where it is read: nothing written since its point (the log's last number still the one it followed to).
        std::function<bool(sqlite3*)> vigente;
    };
    void AnotarCuentaPorRegistro(std::vector<qint64> filas, const Sello& sello, qint64 hasta);
    // The count noted for the view of `p`, when nothing was written since and it costs less than COUNT(*) (a find, or
    // few rows written beside the view's); null otherwise (COUNT(*) then).
    const CuentaRegistro* CuentaRegistroPara(const QvDbGridSql::PedidoPagina& p) const;
    // The count brought up to date with what was written since it was taken (`antes`: the seal now), from
    // the list when it is at hand, else by COUNT(*).
    void SeguirCuentaSinLista(const QvDbGridSql::PedidoPagina& p, const Sello& antes);
    // COUNT(*) of the request's rows, whole, errors through the error service. False when it failed.
    bool ContarEntera(const QvDbGridSql::PedidoPagina& p, qint64& filas);
    // Other connections' commits so far (PRAGMA data_version); -1 when not on SQLite.
    qint64 VersionDeDatos() const;
    // Whether the count known must be taken again before it is used (written since; not pending, taken once).
    bool CuentaPorSeguir() const;
    // The page by the row ids of its slice; empty when the page lies beyond them or they cannot be read.
    // With no list at hand the count follows first, or, given `cuentaDiferida`, is left there (its seal)
    // for the caller to take together with the page.
    QString ConsultaPorClaves(const QvDbGridSql::PedidoPagina& p, const QString& lista, Sello* cuentaDiferida = nullptr,
                              bool* diferida = nullptr);
    // The page by its offset query, its row ids read behind (and the count to follow, given its seal, at
    // the same time), the rows then taken by those ids; empty when that cannot be done.
    QString PaginaAparte(const QvDbGridSql::PedidoPagina& p, const QString& lista, const Sello* cuentaDiferida);
    // The count read beside a page: its query (the one noted from the change log when it still answers, else COUNT(*)),
    // the rows it adds to what it reads, and the row ids it binds.
    struct CuentaAlLado {
        QString consulta;
        qint64 mas = 0;
        QByteArray lista;
        bool porRegistro = false;
        // Through the change log: whether it still holds where it is read, and the view's COUNT(*) read there instead.
        std::function<bool(sqlite3*)> vigente;
        QString entera;
    };
    CuentaAlLado CuentaParaLeer(const QvDbGridSql::PedidoPagina& p);
    // The count so read (`valores`: its query's one value) becomes the count known, of the moment `sello`; its reader,
    // still at the moment it read, is noted for the page's check.
    void TomarCuentaAlLado(const CuentaAlLado& c, const std::vector<qint64>& valores,
                           const std::shared_ptr<LecturaAparte>& lector, const Sello& sello);

    // A page made of several reads (its row ids, then its rows by them) is of one moment only when nothing was written
    // between them. How it was made is kept until it is opened: when something was written meanwhile (another
    // workstation saving all the while), the rows written, told by the change log, are looked up at the moment it was
    // read and now, and the page stands when they leave it where it was; else it is read again whole.
    struct PaginaHecha {
        enum class De { Una, Lista, Detras, Partes };
        De de = De::Una;
        qint64 secuencia = -1;   // the change log's last entry before its reads
        quint64 deshechas = 0;   // the grid's connection's transactions rolled back then
        std::vector<qint64> filas;   // Detras: the page's row ids; Partes: the candidates the parts gave
        // The readers still in the read transaction of their moment (held until this goes): the page's (Detras), the
        // count's read beside it, with the count then (-1: none to adjust: none read, or one through the change log).
        std::shared_ptr<LecturaAparte> lectorPagina, lectorCuenta;
        sqlite3* momentoPagina = nullptr;
        sqlite3* momentoCuenta = nullptr;
        qint64 filasCuenta = -1;
    };
    PaginaHecha hecha_;
    // Before a page's reads: what is told of them starts afresh, from the change log's point now.
    void EmpezarPaginaHecha();
    // The page opened after reads another write overtook, brought to one moment: in one read transaction now, the
    // rows written since its reads began are looked up there and where the page was read; when they leave the page
    // where it was, its rows are read again now (`consulta` becomes their query) and its count follows them. False
    // when that cannot be told: the page is then read again whole.
    bool PaginaAlDia(Recordset& rs, QString& consulta, const QString& lista);

    // page load (QvDbGrid_Carga.cpp)
    // The steps of a page load: the page's query (false: the load is to stop), the query opened (false: it
    // failed, its error shown), and the rows into the inner grid. Given `rehacer`, a page of several reads that writes
    // overtook and moved is not read whole on the window's thread: `rehacer` says it is to be read again behind.
    bool ConsultaDePagina(QString& lista, QString& consulta, Sello& selloAntes, bool& variasLecturas);
    bool AbrirPagina(Recordset& rs, QString consulta, const QString& lista, const Sello& selloAntes, bool variasLecturas,
                     bool* rehacer = nullptr);
    void LlenarPagina(Recordset& rs);
    // A page that came back empty, by what the view holds now: a page beyond its last becomes the last, its count
    // taken again (Recargar: the page is asked again); a find that leaves no row is to be dropped (SinBusqueda);
    // an empty view shows page 1 of 1 (Mostrar; also when the count failed).
    enum class Vacia { Mostrar, Recargar, SinBusqueda };
    Vacia PaginaVacia();
    // The view's rows counted again at `antes`: taken as the count, the page moved back within it; false (nothing
    // taken) when a find is on and matches nothing.
    bool TomarRecuento(qint64 filas, const Sello& antes);
    // The last try after pages overtaken again and again: the count and the page read on the window's thread in one
    // read transaction, so that they are of one moment (Mostrar or SinBusqueda). `abierto`: whether the page opened.
    Vacia PaginaDeUnMomento(Recordset& rs, const QString& lista, bool& abierto);
    // The view's count now: the list at hand brought up to date, else COUNT(*). False when it failed.
    bool RecontarVista(qint64& filas);
    // The find is dropped; the clerk is told once the load is over.
    void DescartarBusqueda();

    // reads behind the window (QvDbGrid_Detras.cpp)
    // Runs `trabajo` on a thread of the readers' pool while the window keeps its events (painting, the cancel
    // button; the clerk's other input is held off as during a load); after a moment the grid says it is
    // reading. `cancelar` interrupts it from the window's thread; it is always let end. False: cancelled.
    bool HacerDetras(const std::function<void()>& trabajo, const std::function<void()>& cancelar);
    // Whether a read-only connection of its own sees what the program's connection sees: a named file in
    // WAL mode, no transaction of the program's open.
    bool LecturaAparteValida() const;
    // The first column of each query's rows, the queries read at once behind, each on a connection of its
    // own. False when one failed or the clerk cancelled; or, given `topeNs`, when one used that much of its
    // thread's CPU time (`agotada` then says so).
    // `lista`, when given, is bound to the statements' first parameter (a JSON array of row ids). Given `momentos`, each
    // reader is kept there, after a good read, in the read transaction of its moment (until it goes).
    // Given `cuenta` through the change log, the last query is its: where another workstation wrote after the log's
    // point it follows, the view's COUNT(*) is read instead in the same read transaction, and `cuenta` says so.
    bool LeerAparte(const std::vector<QString>& consultas, std::vector<std::vector<qint64>>& valores, qint64 topeNs = -1,
                    bool* agotada = nullptr, const QByteArray& lista = {},
                    std::vector<std::shared_ptr<LecturaAparte>>* momentos = nullptr, CuentaAlLado* cuenta = nullptr);
    // The list kept apart holds the view's rows (the same table, condition and find) in another order: when they
    // are few beside the table, `nueva` (described, not read) takes them in its order by their row ids, read
    // behind, instead of the whole table read and sorted again. False when that cannot be; `cancelada` then
    // says whether the clerk cancelled it.
    bool Reordenar(ListaClaves& nueva, const QvDbGridSql::PedidoPagina& p, qint64 version, bool& cancelada);
    // The table's lowest and highest row ids, read from the ends of its row ids. False when it is empty or they
    // cannot be read.
    bool ExtremosDeFilas(const QString& tabla, qint64& minimo, qint64& maximo) const;
    // Whether `filas` rows are a small part of the table's rows (partesDeLaTabla_): looked up one by one, or sorted
    // whole, they cost less than a pass over the table, which every read of the view makes.
    bool PocasFilas(qint64 filas, const QString& tabla) const;
    // A page near the start while the list is read behind: the table cut into ranges of row ids read at
    // once on threads of their own, the page taken from the rows they give. Empty when it cannot be had
    // that way (a small table, this connection's own transaction open ...): the page's offset query then.
    // Given `cuentaDiferida` (its seal), the count to come with the page is read beside the parts (`contada` then).
    QString ConsultaEnPartes(const QvDbGridSql::PedidoPagina& p, const QString& lista, const Sello* cuentaDiferida,
                             bool& contada);
    // The page of `p` among the rows `filas`, in the view's order, on connection `db`: the row ids. False when it fails.
    static bool PaginaEntre(sqlite3* db, const QvDbGridSql::PedidoPagina& p, const std::vector<qint64>& filas,
                            std::vector<qint64>& pagina);
    void OlvidarClaves();   // both lists, and the one being read
    // The list at hand, of another query than `consulta`, kept apart (the one kept before goes); the list at hand
    // is then none.
    void ApartarClaves(const QString& consulta);
    // The page selector's entries: one per page, made when shown; `pendientes`: then one more, "...",
    // for the pages not counted yet.
    void LlenarSelector(qint64 paginas, bool pendientes = false);

    // A count that costs more than a short while is left to the list read behind (QvDbGrid_Claves.cpp):
    // page 1 is shown at once from its offset query and the count arrives later.
    enum class Cuenta { Hecha, Costosa, Fallida };
    // COUNT(*) of the request's rows, given up once it has used the budget: behind the window when a connection
    // of its own sees the rows, else on the program's connection.
    Cuenta ContarConTope(const QvDbGridSql::PedidoPagina& p, qint64& filas);
    // The first column of each row of `consulta` read on the program's connection, given up once the window's
    // thread has used `topeNs` of its CPU time on it: SQLITE_DONE, SQLITE_INTERRUPT (given up) or the failure.
    int LeerConTope(const QString& consulta, std::vector<qint64>& valores, qint64 topeNs, const QByteArray& lista = {});
    // Takes the count from the list once it is read; `esperar`: waits for it (or counts at once).
    // False while it is still pending.
    bool CompletarCuenta(bool esperar);
    // A count given up on its budget goes on behind, on a connection and thread of its own, not waited for
    // (cuentaDetras_): taken by CompletarCuenta once it has ended, while it answers the view shown; `esperar` waits
    // for it. False when it is not (yet) to be had. DescartarCuenta lets it go.
    void LanzarCuenta(const QvDbGridSql::PedidoPagina& p);
    bool TomarCuenta(const QvDbGridSql::PedidoPagina& p, bool esperar);
    void DescartarCuenta();
    // The count known: the pages, the selector and the label follow it.
    void FijarCuenta(qint64 filas);
    // `diferible`: the move asked for lies within the count known, so a count to be taken again by COUNT(*)
    // is left to the page load, which takes it with the page.
    void EsperarCuentaPendiente(bool diferible = false);
    struct CuentaConLaPagina;
    // Looks for the pending count now and then, between loads.
    void VigilarCuentaPendiente();

    // presentation and ordering (QvDbGrid_Presentacion.cpp)
    void ArmarOrden();
    void MostrarOrden();   // the ordering clause in the status bar
    // The ordering clause the next page load builds (ArmarOrden's result, nothing changed).
    QString OrdenPrevisto() const;
    int AnchoX(int letras) const;

    // find, menus, column chooser and export (QvDbGrid_Busqueda.cpp). The find over all pages adds its
    // condition with AgregarFiltro.
    void AgregarFiltro(const QString& condicion);
    void BuscarEnPagina(const QString& texto);
    bool BuscarEnTodas(const QString& texto);
    bool BuscarEnTodosLosCampos() const;
    QString CampoDeColumna(int columna) const;
    bool EsCampoFecha(const QString& nombre) const;
    struct CampoLista {
        QString nombre;
        bool esFecha = false;
    };
    void Toolbar1_ButtonClick(const QString& clave);
    void Toolbar1_ButtonMenuClick(int item);
    void Toolbar2_ButtonMenuClick(int item);
    void ImgOrdenN_Click();
    void Ordenar(int sentido);   // OrdenSent `sentido`, the page loaded in that order
    void BuscarTexto();
    void cmdColumnas_Click();
    void ExportarGrilla();

    // ---- children ----
    Frame* FrmFiltros = nullptr;
    Label* Label1 = nullptr;
    ComboBox* CboRegistros = nullptr;
    Label* Label2 = nullptr;
    ComboBox* CboFiltroCampo = nullptr;
    QToolBar* Toolbar1 = nullptr;
    QToolButton* btnBuscar = nullptr;
    QMenu* mnuBuscar = nullptr;
    TextBox* txtBuscar = nullptr;
    FlexGrid* MsFlexGrid1 = nullptr;
    Frame* FrmComandos = nullptr;
    CommandButton* cmdPrimero = nullptr;
    CommandButton* cmdAnterior = nullptr;
    CommandButton* cmdSiguiente = nullptr;
    CommandButton* cmdUltimo = nullptr;
    Shape* Shape1 = nullptr;
    Label* lblPaginas = nullptr;
    Label* lblPagSelect = nullptr;
    ComboBox* cboPagSelect = nullptr;
    QToolBar* Toolbar2 = nullptr;
    QToolButton* btnOrden = nullptr;
    QMenu* mnuOrden = nullptr;
    Image* ImgOrdenAsc = nullptr;
    Image* ImgOrdenDesc = nullptr;
    Image* ImgOrdenN = nullptr;
    CommandButton* cmdColumnas = nullptr;
    BarraEstado* StatusBar1 = nullptr;
    QProgressBar* Pbar = nullptr;
    CommandButton* CmdCancel = nullptr;
    TextBox* txtEdit1 = nullptr;

    // ---- properties ----
    QString sql_;
    QString primaryKey_;
    int find_ = 0;
    int order_ = 0;
    int alignCommandBar_ = 0;
    int alignFilterBar_ = 0;
    int pageSize_ = 0;
    bool anchoColFijo_ = false;
    QString camposSel_;
    QString campos_;
    QString ordinalSel_;
    bool columnas_ = false;
    bool ocultarOrdenar_ = false;
    QString orderBy_;
    int ordenSent_ = 0;
    int formatDate_ = 0;

    // ---- paging state ----
    int paginaActual_ = 1;
    int ultimaPagina_ = 0;
    qint64 cantRegistros_ = 0;   // row count of the last count; 0: count again
    bool contado_ = false;       // the count above is valid
    QString filtro_;             // find condition over all pages
    QString where_;              // " WHERE (own condition) AND (filter)" of the last page load
    int colOrden_ = 0;
    QString tabla_;                  // table of the SQL, for the column chooser
    QString camposVisibles_;         // every displayable column, bracketed, then the key
    QString camposElegidos_;         // the chooser's last choice, same form
    QString camposFecha_;            // "|i|" for each date column of the field list
    std::vector<CampoLista> camposLista_;   // the fields read for the field list (203/205 left out)
    QStringList nombresColumnas_;    // the field behind each grid column of the page shown (column 1 first)
    QvDbGridSql::TablaEquivalencias equivalencias_;
    QString desempate_;          // SQLite: rowid, when the table has one
    struct ListaClaves {
        QString consulta;        // the key query they answer
        const void* conexion = nullptr;   // on this connection to this file
        QString archivo;
        qint64 version = -1;     // the file's data version when read (other connections' commits)
        AccesoDatos::MarcaCambios marca;   // the connection's own writes seen so far
        // The one table the key query reads, when its written rows can be placed one by one; empty: any
        // write of the connection reads the list again.
        QByteArray esquema, tabla;
        QString filas;           // the view's rows without their order: the table, condition and find
        bool conBusqueda = false;   // a find narrows them
        QString entreDos;        // the view's rows among two row ids, in the view's order
        // Which of the rows listed the view holds, in its order; and how many: the row ids are bound to the one
        // parameter (never written into the text, which holds the clerk's find).
        QString ordenEntre, cuantasEntre;
        qint64 secuencia = -1;   // the change log's last entry when read; -1: the table has no log
        // Rows of a transaction of this connection not committed yet are in it: its rollback (a change of
        // marca.deshechas) puts them back where the list does not know.
        bool enTransaccion = false;
        std::vector<qint64> claves;
    };
    ListaClaves claves_;
    // The list of the view before (another order, find or column choice), while nothing else replaced it: a view
    // coming back to it (an order turned and back, the chooser's natural order, Refresh after a find) has its
    // list at hand, brought up to date as any list is. Two lists at most are kept.
    ListaClaves aparte_;
    int lecturasClaves_ = 0;     // whole reads of the list so far
    int seguidasRegistro_ = 0;   // lists brought up to date from the change log
    qint64 entradasLeidas_ = 0;  // the change log's entries read so far
    int paginasEnPartes_ = 0;    // pages taken in parts while their list was read behind
    int listasReordenadas_ = 0;  // lists taken from the one of the same rows in another order
    qint64 partesDeLaTabla_ = 16;   // a list is taken in another order when it holds at most this part of the table
    qint64 filasPorParte_ = 50000;   // rows of a part; a table with fewer takes one query
    bool retenerLectura_ = false;    // a read launched now waits to begin until let go
    // While it lives, a list launched waits to begin; at its end whatever waits is let go.
    struct RetenerLectura {
        QvDbGrid* g;
        bool antes;
        explicit RetenerLectura(QvDbGrid* grilla) : g(grilla), antes(grilla->retenerLectura_) { g->retenerLectura_ = true; }
        ~RetenerLectura() {
            g->retenerLectura_ = antes;
            if (!antes)
                g->SoltarLectura();
        }
        RetenerLectura(const RetenerLectura&) = delete;
        RetenerLectura& operator=(const RetenerLectura&) = delete;
    };
    // The read-only connections of the reads behind, kept open from one read to the next (grid/LectoresSqlite.h).
    std::shared_ptr<LectoresSqlite> lectores_;
    const std::shared_ptr<LectoresSqlite>& Lectores();
    std::shared_ptr<LecturaClaves> lectura_;                // the list being read behind, if any
    std::shared_ptr<LecturaClaves> cuentaDetras_;           // a costly count read behind, if any
    bool contarDetras_ = true;   // a costly count goes on behind (tests of the count from the list turn it off)
    std::vector<std::shared_ptr<LecturaClaves>> dejadas_;   // reads no longer wanted, left to end
    qint64 alcance_ = 1000;      // rows an offset page may skip while the list is read behind
    std::function<void()> pruebaLectura_;   // tests: run on the reading thread once its read has begun
    std::function<void()> pruebaInicio_;    // tests: run there with its statement prepared, before its first step
    std::function<void(int)> pruebaCampo_;  // tests: run as each field of the field list has been read
    std::function<void()> pruebaDetras_;    // tests: run on the thread of a count, page or part read behind, before it
    std::function<void()> pruebaTrasDetras_;   // tests: run there once its statement has ended
    bool cuentaPendiente_ = false;   // page 1 shown, its count still being read behind
    qint64 topeCuentaNs_ = 40'000'000;   // CPU time a count may take before it is left to the list
    int filasPagina_ = -1;           // rows of the page last loaded (-1: it failed)
    int relecturasCuenta_ = 0;       // lists read again while the count is pending
    Sello selloCuenta_;              // the data the count known answers
    int paginasRehechas_ = 0;        // pages of several reads taken again by their offset query
    int paginasAlDia_ = 0;           // pages of several reads overtaken and brought to one moment by the change log
    size_t maximoAlDia_ = 4096;      // rows written meanwhile looked up at most for that; past them the page is read again
    int paginasReleidas_ = 0;        // pages of several reads overtaken, moved, and read again behind
    int hilosEnPartes_ = 0;          // the threads the last page in parts used
    unsigned procesadores_ = 0;      // the processors the parts count on; 0: the machine's
    QTimer* esperaCuenta_ = nullptr;   // looks for the pending count's arrival
    bool detras_ = false;            // a read behind is being waited for
    int lecturasDetras_ = 0;         // waits for reads behind so far
    // Waits for reads behind the clerk cancelled so far: outside a load the cancel flag is cleared when the wait
    // ends, and what waited must not then do the same work on the window's thread instead.
    int cancelacionesDetras_ = 0;
    int cuentasPorRegistro_ = 0;     // counts followed through the change log past the rows it could place
    CuentaRegistro cuentaRegistro_;
    qint64 filasPorBusqueda_ = 25;   // rows COUNT(*) counts in an index for the cost of one row looked up
    ModeloPaginas* modeloPaginas_ = nullptr;   // the page selector's entries, owned by the selector
    bool cancelarCarga_ = false;
    int contArriba_ = 0;
    int contAbajo_ = 0;
    bool cargando_ = false;
    bool busquedaDescartada_ = false;   // a find matching nothing was dropped in this load: told at its end
    bool seleccionando_ = false;   // the selector is being set by the control itself
    BloqueoEntrada* bloqueo_ = nullptr;
};
