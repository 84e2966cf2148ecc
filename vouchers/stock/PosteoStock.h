#pragma once
// The working state of one stock posting (ClsCmnCptes::ActualizaStock): its arguments as typed values,
// the running sequence number, the statements built so far, and the master data of the grid's articles
// read once. The posting (ClsCmnCptes_Stock.cpp), its movement rows (FilaStock.cpp) and the discharge of
// components (DescargaInsumos.cpp) share it for the length of one call; nothing outlives the call.
#include "core/Moneda.h"
#include "framework/ModGlobal.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class ClsCmnCptes;
class FlexGrid;
namespace grabacion {
struct Carga;
}
struct RegInsumo;
class ValoresEnlace;

// One value of a row, kept typed until it is used: the literal formatter writes it into a statement's text,
// or it is bound as the value that text would store (NULL, a text, a whole or a decimal number).
class ValorFila {
public:
    ValorFila() = default;   // NULL
    // A literal made already ("NULL", "1", a formatted date): bound as the value it reads as.
    ValorFila(QString literal) : tipo_(Tipo::Literal), texto_(std::move(literal)) {}
    static ValorFila Texto(QString texto);
    static ValorFila Entero(qlonglong valor);
    static ValorFila Decimal(double valor);   // error 13 when it is no finite number
    static ValorFila Importe(const Moneda& valor);

    QString Literal() const;
    QVariant Valor() const;
    // Sets position `i` of a bound row to Valor().
    void Enlazar(ValoresEnlace& valores, int i) const;

private:
    enum class Tipo : quint8 { Nulo, Literal, Texto, Entero, Decimal, Importe };
    Tipo tipo_ = Tipo::Nulo;
    QString texto_;
    union {
        qlonglong entero_ = 0;
        double decimal_;
        qint64 diezmilesimos_;
    };
};

// The field list of one INSERT. Each row has its own, so an event handled while a posting runs can
// never see or change a row half built.
class FilaSql {
public:
    FilaSql() = default;
    FilaSql(const FilaSql&) = default;
    FilaSql& operator=(const FilaSql&) = default;
    FilaSql(FilaSql&&) = default;
    FilaSql& operator=(FilaSql&&) = default;
    ~FilaSql();

    void Agregar(const QString& campo, ValorFila valor) {
        if (campos_.capacity() == 0) reservar();
        campos_.push_back({campo, std::move(valor)});
    }
    bool Vacia() const { return campos_.empty(); }
    qsizetype Cantidad() const { return static_cast<qsizetype>(campos_.size()); }
    // "INSERT INTO <tabla>(c,...) VALUES (v,...)".
    QString Insert(const QString& tabla) const;

    // For binding: the fields, and the values to bind to an INSERT of them in order, each the value its
    // literal would store.
    QStringList Campos() const;
    bool TieneCampos(const QStringList& campos) const;
    // Moves the values of the named fields into `valores`, emptied first (its room is kept), in order.
    void SacarValores(std::vector<ValorFila>& valores);
    // "INSERT INTO <tabla>(c,...) VALUES (?,...)".
    static QString InsertEnlazado(const QString& tabla, const QStringList& campos);

    struct Campo {
        QString nombre;
        ValorFila valor;
    };

private:
    // A posting builds thousands of rows one after the other: each takes the room the last one left
    // (emptied) instead of asking the allocator for it again.
    void reservar();

    std::vector<Campo> campos_;
};

// The movement rows of a posting kept as values only (direct mode on SQLite): each row's typed values, bound
// as they are, and each field list, with its INSERT, once for all the rows that have it. A row is built on
// its own and kept once it is complete.
class ValoresDeFilas {
public:
    ValoresDeFilas() = default;
    ValoresDeFilas(const ValoresDeFilas&) = delete;
    ValoresDeFilas& operator=(const ValoresDeFilas&) = delete;
    ~ValoresDeFilas();

    // The number of the row kept; the row's values move here.
    int Guardar(FilaSql& fila, const QString& tabla);
    const QString& Insert(int fila) const { return listas_[filas_[size_t(fila)].lista].insert; }
    // Sets the row's values in order; how many.
    int Enlazar(int fila, ValoresEnlace& valores) const;

private:
    struct Lista {
        QString tabla;
        QStringList campos;
        QString insert;
    };
    struct Fila {
        std::vector<ValorFila> valores;
        size_t lista = 0;
    };
    std::vector<Lista> listas_;
    std::deque<Fila> filas_;   // never moved to grow
};

// One statement of a posting: its text, or a movement row kept in the posting's ValoresDeFilas, which direct
// mode on SQLite binds to one prepared INSERT instead of having a text rewritten and parsed for every row.
struct SentenciaStock {
    SentenciaStock(QString t) : texto(std::move(t)) {}   // any other statement is its text alone
    explicit SentenciaStock(int f) : fila(f) {}
    // A check of the batch (vouchers/numbering/ControlGrabacion.h): it writes no table a posting's kept reads read.
    static SentenciaStock Control(QString t) {
        SentenciaStock s(std::move(t));
        s.control = true;
        return s;
    }
    // A check of what the caller's batch found: in a text it goes before the caller's own statements.
    static SentenciaStock Previa(QString t) {
        SentenciaStock s = Control(std::move(t));
        s.previa = true;
        return s;
    }
    QString texto;
    int fila = -1;   // the row's number in the ValoresDeFilas; -1 for a text
    bool control = false;
    bool previa = false;
};

// The values of the posting's rows, typed; their literals are those of `litstock`.
namespace valfila {
inline ValorFila Nulo() { return {}; }
inline ValorFila Texto(const QString& valor) { return ValorFila::Texto(valor); }
// NULL for a blank text, else the text.
ValorFila TextoONulo(const QString& valor);
// The code right-aligned to `ancho` as a text.
ValorFila Codigo(const QString& codigo, int ancho);
// Whole values (sequence numbers, counts) as whole numbers.
ValorFila Numero(double valor);
inline ValorFila Importe(const Moneda& valor) { return ValorFila::Importe(valor); }
// A cell that should hold a number: the number, NULL when it holds none.
ValorFila NumeroDeCelda(const QString& celda);
}   // namespace valfila

// The last code aligned for one field of a posting's rows: consecutive rows mostly repeat it, and the same
// text always gives the same value, so it is aligned again only when it changes.
class UltimoCodigo {
public:
    // The code as a value: the text Utilidades::AlinearCodigo gives.
    const ValorFila& operator()(const QString& codigo, int ancho) {
        alinear(codigo, ancho);
        return valor_;
    }
    const QString& Alineado(const QString& codigo, int ancho) {
        alinear(codigo, ancho);
        return alineado_;
    }

private:
    void alinear(const QString& codigo, int ancho);

    QString visto_, alineado_;
    int ancho_ = -1;
    ValorFila valor_;
};

// Cells read as numbers, by column: the lines of a voucher often repeat a text in a column (the items of
// one line always do), and a text always reads the same, so a cell is read again only when its text changes.
class NumerosDeCeldas {
public:
    // Utilidades::TextoAImporte of the text.
    Moneda Importe(int columna, const QString& texto);
    // Utilidades::TextoADoble of the text.
    double Doble(int columna, const QString& texto);
    // valfila::NumeroDeCelda of the text.
    ValorFila Numero(int columna, const QString& texto);

private:
    template <typename T>
    struct Ultimo {
        QString texto;
        T valor;
        bool leido = false;
    };
    std::vector<Ultimo<Moneda>> importes_;
    std::vector<Ultimo<double>> dobles_;
    std::vector<Ultimo<ValorFila>> numeros_;
};

// The items of a line's lot or serial list, split once while the list stays the same: the posting reads
// them one by one, item n as ClsCmnCptes::ExtraeSerieLote gives it.
class ItemsDeLista {
public:
    const QString& operator()(const QString& lista, int n);
    // How many items the list holds, repeated ones included.
    int Cantidad(const QString& lista);

private:
    void leer(const QString& lista);

    QString lista_, vacio_;
    QStringList items_;
    bool leida_ = false;
};

// Literals of the posting; every value goes through the one literal formatter.
namespace litstock {
QString Texto(const QString& valor);
// NULL for a blank text, else the text literal.
QString TextoONulo(const QString& valor);
// The code right-aligned to `ancho` as a text literal.
QString Codigo(const QString& codigo, int ancho);
QString Numero(double valor);
QString Importe(const Moneda& valor);
// A cell that should hold a number: its plain decimal form, NULL when it holds none.
QString NumeroDeCelda(const QString& celda);
}   // namespace litstock

// The master rows of the articles a posting names, read in a few queries instead of one per line.
struct ArticuloDelPosteo {
    QString descripcion;
    QString cuentaProveedor;
    QString cuentaContable;   // cuentacontableC: the stock account of the accounting entry
    Moneda costo;
    bool tieneInsumos = false;
};

class MaestroArticulos {
public:
    // Reads every code of the list that is not yet held (codes as the grid holds them).
    void Cargar(const QStringList& codigos);
    // The article's row; nullptr when the master has none. A code not loaded yet is read on its own.
    const ArticuloDelPosteo* Buscar(const QString& codigo);
    // The same, for a code aligned to 25 already (as Utilidades::AlinearCodigo gives it).
    const ArticuloDelPosteo* BuscarAlineado(const QString& alineado);

    static QString Clave(const QString& codigo);

private:
    struct Hash {
        size_t operator()(const QString& s) const noexcept { return qHash(s); }
    };
    std::unordered_map<QString, ArticuloDelPosteo, Hash> filas_;   // its rows stay where they are as it grows
    // The last code looked up, as the rows of one line repeat it: what a code finds never changes.
    QString ultimoCodigo_;
    const ArticuloDelPosteo* ultimo_ = nullptr;
    QSet<QString> leidos_;
};

// Article codes of column 0 of every line of the grid that counts (code set, quantity not 0).
QStringList ArticulosDeGrilla(FlexGrid& grilla);

// The cells of the article grid a posting rewrites, with what they held before: a posting that is refused
// or fails puts them back, so the grid stays as the database does.
class CeldasCambiadas {
public:
    void Escribir(FlexGrid& grilla, int fila, int columna, const QString& texto);
    // Puts back every cell written, last first.
    void Deshacer(FlexGrid& grilla);

private:
    struct Celda {
        int fila, columna;
        QString antes;
    };
    std::vector<Celda> celdas_;
};

// What postings read and no posting writes: settings, the voucher type's sign and system, the stock motive's
// account, the type's sub-journal, the units that exist. Kept from one direct posting to the next while the
// connection's data mark (AccesoDatos::MarcaDatos) shows no commit in between but those postings' own, whose
// bound rows go to other tables: a commit by another workstation, or any other write through this
// connection, drops them all and the next posting reads them again. A read that failed or found nothing
// to keep is read again every time.
class LecturasPosteo {
public:
    // The kept reads of the process's postings (on gDatos(): the mark tells its connections apart).
    static LecturasPosteo& DelProceso();

    // At the start of a direct posting, inside the transaction the posting began itself, before it wrote:
    // what was kept under another mark, or by a posting that never confirmed, goes. Any other posting passes 0: it reads afresh and keeps nothing.
    void Iniciar(quint64 marca);
    // After the posting committed: the mark its own commit left, or 0 when it wrote anything but its rows.
    void Confirmar(quint64 marca);

    // The value kept under `clave`, else what `leer` gives, kept when `leer` sets `guardar`.
    QVariant Leer(const QString& clave, const std::function<QVariant(bool& guardar)>& leer);
    // Cfg(clave); a blank value is kept, an empty one (a stored NULL, or a failed read) is not.
    QString Cfg(const QString& clave);

private:
    QHash<QString, QVariant> valores_;
    quint64 marca_ = 0;
    bool activas_ = false;
};

// One posting. The arguments of ActualizaStock arrive in the constructor; Construir builds every statement
// of the posting into `Sentencias` (in the order they must run), or reports why it cannot and returns false.
class PosteoStock {
public:
    struct Argumentos {
        QString tc, SucNroLetra, IdComplemento, Fecha;
        QString IdDeposito, IdDepositoDestino, IdMotivoStock, TcOrigen, ComprobanteOrigen;
        bool EsTransferencia = false;
        QString Cuenta;
        bool GeneraSentenciaSQL = false;
        QString IdTecnico, LoteFijo, Aduana, LoteOrigen;
        int SignoRemota = 0;
        bool MuestraCartel = false;
        QString IdVendedor;
        double SecuenciaFija = 0;
        QString LoteDelQueLlama;   // statement-text mode: the caller's batch as it stood before this posting
    };

    PosteoStock(ClsCmnCptes& cptes, FlexGrid& grilla, Argumentos args, CeldasCambiadas& cambios);

    bool Construir();

    // The statements, each one text (the accounting entry is one text of several statements), or a bound
    // movement row of `Filas` when FilasEnlazadas.
    std::vector<SentenciaStock> Sentencias;
    ValoresDeFilas Filas;
    // Direct mode on SQLite: movement rows are kept as columns and values, without their text.
    const bool FilasEnlazadas;

    // The arguments as the caller sees them afterwards (prepared literals, bare motive and origin type).
    const Argumentos& Salida() const { return a_; }
    // What it reserved for this run as it was built (type and value): the PE number its components went under
    // ("PE"), the automatic lot of its entries (kTipoReservaLote).
    const std::vector<std::pair<QString, QString>>& Reservas() const { return reservas_; }
    // The save mark its statements write over the voucher; "" when they write none.
    const QString& MarcaNueva() const { return marcaNueva_; }
    // The load of the voucher this window made, which the posting saves again; nullptr for a voucher entered anew.
    grabacion::Carga* CargaGuardada() const { return carga_; }

    // The supplier a posting's arguments name for a purchase: its account (`Cuenta`) when it names one, else its
    // complement when that is no number (a purchase is referred to by its supplier, not by a complement); "" when
    // neither does. A posting that names none saves the purchase its window loaded, when it loaded one of that number.
    static QString ProveedorNombrado(const QString& cuenta, const QString& complemento);

private:
    friend class DescargaInsumos;

    // ---- the posting ----
    bool prepararArgumentos();
    bool elegirSigno();
    // The automatic lot, reserved, with the statements that check it in the batch.
    bool reservarLote();
    // The voucher's whole key: the load it saves again, and a purchase's supplier.
    void elegirClave();
    // The file keeps vouchers' whole keys (grabacion::BaseConClaveCompleta), read once while the posting's reads are
    // kept.
    bool claveCompleta();
    // The checks of the voucher's own number and of a loaded voucher's mark, run before its rows; the mark it writes.
    void agregarControles();
    bool recorrerPasadas();
    bool postearFila(int fila, int cantidadFilas);
    // The items of the line; `parcial` when the line stops before its last item (as a production order
    // with its own stock takes no negative item). Its steps:
    bool postearItems(int fila, int cantidadFilas, bool& parcial);
    // What the line's items are read by: its switches and how many items its lists hold.
    struct LineaDeItems {
        int fila = 0;
        bool talle = false, serie = false, perecedero = false;
        bool recibida = false;   // read as a receipt's (an incoming line that is no transfer's second pass)
        qint32 items = 0;
    };
    LineaDeItems leerLineaDeItems(int fila);
    // A received line of several lots: one unit per lot, what the list leaves over in one row.
    bool postearUnidadPorLote(int fila);
    // Item `n`'s lot, serial and quantity: of a received line, or of a line whose items come from its lot list (going
    // out, or a transfer coming in). `omitir`: it moves nothing; `cantidadPropia`: its quantity is its own.
    bool leerItemRecibido(const LineaDeItems& l, int n, bool& omitir, bool& cantidadPropia);
    bool leerItemDeLista(const LineaDeItems& l, int n, bool& omitir, bool& cantidadPropia);
    // The item's quantity `n` of the line's list of quantities: read as the line's is, and refused, naming the lot,
    // when it is no quantity (read as 0 it would drop the lot without a word). An empty item moves nothing.
    bool cantidadDeLista(int fila, int n, const QString& lote, double& cantidad);
    // The item's own quantity moves the line's way, or the posting is refused.
    bool sentidoDeLaLinea(int fila, int n);
    // The item's row built (or, for a production order with its own stock, a negative item ends the line: `parcial`).
    bool escribirItem(int fila, int cantidadFilas, bool& parcial);
    int elegirTipoMov() const;
    bool agregarAsiento(int tipoMov);
    bool rechazar(const QString& texto);

    // ---- what a posting refuses before it builds anything ----
    // A quantity (a line's, its base unit's, a lot's) is a number of at most the decimals the posting keeps;
    // nothing for any other text.
    static constexpr int kDecimalesCantidad = 4;
    static std::optional<Moneda> LeerCantidad(const QString& texto);
    // "in the line 3 (article X), <que> has "<texto>", which is no number / has more decimals than kept".
    bool rechazarCantidad(int fila, const QString& que, const QString& texto);
    // The caller's text arguments: no half character.
    bool validarArgumentos();
    // The movement date read once: refused when it is no date, kept in its ISO form.
    bool leerFecha();
    // Every line that counts: a quantity that is a number, a description that fits its column, units that
    // fit and exist, and a usable factor for a line in another unit than its base one.
    bool validarLineas();
    // "the line 3 (article X)" as the messages name a line.
    QString nombreLinea(int fila) const;
    bool rechazarCelda(int fila, const QString& celda, const QString& texto);
    // A code of the line that must fit `ancho` characters and, when `tabla` is given, exist in it.
    bool validarCodigo(int fila, const QString& celda, const QString& codigo, int ancho, const QString& tabla,
                       const QString& campo, const QString& nombreTabla);
    bool existeCodigo(const QString& tabla, const QString& campo, const QString& alineado);
    // A lot or serial code the row stores: no pair separator, NUL or half character in it.
    bool validarCodigoLote(int fila, const QString& celda, const QString& codigo);
    // Lets the window paint now and then while the posting runs (its input is blocked meanwhile).
    void ceder();

    // ---- the movement row ----
    // Builds the row of the current item and adds it to the statements.
    bool armarFilaStock(int fila);
    // Its steps, each adding its columns to the row.
    struct MaestroDeFila;
    void agregarComprobanteFila(FilaSql& f);
    // The part of the voucher's key a row carries after its type and number: a sale's complement, a purchase's
    // supplier (where the file keeps it).
    void agregarClaveFila(FilaSql& f);
    bool agregarDepositoFila(int fila, FilaSql& f);
    bool agregarArticuloFila(int fila, const QString& articuloAlineado, FilaSql& f);
    // Gives the quantity the row moves, signed.
    double agregarCantidadFila(int fila, bool hayLoteOSerie, FilaSql& f, double& cantidadUdItem,
                               bool& itemConvertido);
    void agregarCantidadUdBaseFila(int fila, bool cantidadPropia, double cantidadMovimiento, double cantidadUdItem,
                                   bool itemConvertido, FilaSql& f);
    void agregarCuentaYPreciosFila(int fila, MaestroDeFila& maestro, FilaSql& f);
    void agregarOrigenEImpuestosFila(int fila, FilaSql& f);
    void agregarFila(FilaSql&& f);
    bool depositoDeFila(int fila, QString& deposito);
    void escribirCelda(int fila, int columna, const QString& texto) { cambios_.Escribir(g_, fila, columna, texto); }

    // The deposit a posting falls back on: the key "DepositoDefault" aligned, "" when it is blank.
    QString depositoPorDefecto();

    ClsCmnCptes& c_;
    FlexGrid& g_;
    CeldasCambiadas& cambios_;
    std::vector<std::pair<QString, QString>> reservas_;
    QString marcaNueva_;
    grabacion::Carga* carga_ = nullptr;
    QString proveedor_;     // a purchase's supplier, as named or loaded ("" none)
    QString claveCompra_;   // the supplier its rows, entry and checks carry: where the file keeps it ("" none)
    QString soltarLote_;   // the statement that drops the automatic lot's reservation once its rows are in
    QElapsedTimer reloj_;
    Argumentos a_;
    MaestroArticulos maestro_;
    LecturasPosteo& lecturas_ = LecturasPosteo::DelProceso();

    // prepared values (bare codes; "" is none)
    QString deposito_, depositoDestino_, motivo_, tcOrigen_, cpteOrigen_;
    bool cpteOrigenNulo_ = true;
    bool depositoDelGrid_ = false, motivoDelGrid_ = false, tcOrigenDelGrid_ = false, cpteOrigenDelGrid_ = false;

    // working values of the call
    const bool empresaSinIva_;   // the company charges no VAT: its rows store a rate of 0
    bool esOP_ = false, conSPNL_ = false, esCompras_ = false, confirmaEquivalencia_ = false;
    int signo_ = 0;
    int pasada_ = 1, cantidadPasadas_ = 1;
    double secuencia_ = 0;
    // A production order's text numbers its rows when its batch runs (SecuenciaAlCorrer): the count read when it
    // was built, and the count of the last row built (-1 before the first).
    bool secuenciaAlCorrer_ = false;
    double secuenciaLeida_ = 0, secuenciaAnterior_ = -1;
    ValorFila valorSecuencia();
    bool hayComodato_ = false;
    QString cuentaMovimiento_;
    std::map<int, QString> depositoOrigenDeFila_;   // deposit each grid row left on the first pass
    // What the posting's rows built so far move, by deposit, article and lot (signed): the lots a later
    // line's components are taken from hold what the earlier lines left them.
    std::map<QString, double> movidoPorLote_;
    static QString claveLote(const QString& deposito, const QString& articulo, const QString& lote);
    void anotarMovido(const QString& deposito, const QString& articulo, const QString& lote, double cantidad);
    double movido(const QString& deposito, const QString& articulo, const QString& lote) const;
    QString depositoFila_;   // the deposit of the row being built
    double posteadoLinea_ = 0;   // what the rows of the current line move, in the line's unit
    std::set<QString> seriesPosteadas_;   // "sign|article|serial" of every serial row built

    // codes of the rows, aligned once while they repeat
    struct {
        UltimoCodigo deposito, caja, origen, unidad, unidadBase, motivo, tecnico, udPrecio, unegocio, moneda, articulo;
    } codigos_;
    NumerosDeCeldas numeros_;
    ValorFila tipo_;   // the voucher type of every row, normalised once
    bool tipoListo_ = false;

    // the current item
    ItemsDeLista listaLotes_, listaSeries_;
    QString lote_, serie_;
    double cantidadItem_ = 0;
    bool itemDeLista_ = false;   // the lot or serial came from the line's list (not the whole line)
};

// The component discharge of a posting (the step of ActualizaStock after its passes): rows of the internal
// voucher "PE" for every posted line whose article has components.
class DescargaInsumos {
public:
    explicit DescargaInsumos(PosteoStock& p) : p_(p) {}
    // A transfer runs twice (source deposit out, destination in) under one PE number; any other
    // voucher once. False when it stopped (message shown).
    bool Ejecutar();

private:
    // A grid line whose article is made of components, as its rows are written.
    struct Linea {
        int fila = 0;
        bool destino = false;   // the destination's pass of a transfer
        int signo = 0;
        QString articulo;
        QString deposito;
        bool porPorcentaje = false;   // the components are a percentage of the line's quantity (production)
        double cantidad = 0;          // the line's quantity (in its base unit when by percentage)
    };

    bool correr(bool destino, int signo);
    bool fila(int filaGrilla, bool destino, int signo);
    // The PE number, taken with the first row of the components, and its recording.
    bool tomarNumeroPE();
    bool elegirDeposito(Linea& l);
    // The produced article itself, moving against its components.
    bool escribirProducido(const Linea& l);
    // The rows of component `i`: one per lot it takes, or one without a lot.
    bool escribirInsumo(const Linea& l, size_t i, const RegInsumo& insumo, QString& textoInsumo);
    // The columns every row of the PE shares, those of its account and motive, and those naming the line.
    bool agregarComunes(FilaSql& f, const Linea& l);
    void agregarCuenta(FilaSql& f, const QString& codigoCuenta);
    void agregarOrigen(FilaSql& f, const Linea& l);
    bool escribir(FilaSql& f);

    // What each component of a transferred line took out of the source deposit (grid row, component):
    // the destination receives exactly those lots and quantities.
    struct Salida {
        bool conLotes = false;
        std::vector<std::pair<QString, double>> lotes;   // (lot, quantity); one row without lot when !conLotes
    };
    std::map<std::pair<int, size_t>, Salida> salidas_;

    PosteoStock& p_;
    QString nroPE_;
};
