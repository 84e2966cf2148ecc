#pragma once
// Bulk insertion of articles into the open relvanta: the articles chosen by the load filters, the best
// sellers of last month in the business units of a stock group, or the articles of another relvanta.
// Every selected article not yet stored in the relvanta is validated as a typed article code is (it must
// be in the article master and not lent on loan), priced with its own and offer price, and stored as a new
// row of V_MV_RELVANTA with the header values of the relvanta, as the save of a new row whose article code
// was entered stores it (DatosRelvanta::InsertarFilasNuevas: one INSERT prepared once, the stored codes read
// once per chunk).
//
// The run works on the table, not on the grid: the articles already stored are read once as a set, rows are
// written in short transactions holding only the inserts (no prompt ever waits inside one), and the caller
// reloads its grid once at the end. Articles refused (missing, lent out, a price that cannot be looked up,
// a row the database refused) are not stored and are listed in the one closing message. A progress window
// with a cancel button runs while it works; input to every other window is blocked meanwhile. A cancel or
// an error answered "leave" keeps the rows stored until then.
#include "core/Moneda.h"
#include "survey/DatosRelvanta.h"
#include "survey/FiltrosCarga.h"
#include "survey/PreciosRelvanta.h"
#include "survey/SelectorListas.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class clsTotales;

// The relvanta the rows go into (or whose rows are re-priced), as the window's header holds it.
struct RelvantaDestino {
    // Number, load date (offers valid on it apply), competitors, observations and user: the header values
    // every new row carries.
    DatosRelvanta::EncabezadoRelvanta Encabezado;
    EntradaListaPrecios Lista;     // the chosen price list or list group (dpdLista)
    ClasesPrecioRelvanta Clases;   // the price classes checked at start-up
};

enum class ModoInsercion { Filtros, MasVendidos, OtraRelvanta };

// The mode a CmdOpcion member's Tag names ("Filtros", "Top200", "OtraRelvanta", case ignored); nothing for
// any other Tag (the hidden "TodosLosArticulos" member selects nothing).
std::optional<ModoInsercion> ModoDeOpcion(const QString& tag);

// Settings of one run.
struct OpcionesInsercion {
    // The day "last month" is counted from; the server's date (read once) when not given.
    std::optional<QDate> Hoy;
    // Article codes that the grid holds in rows not stored yet: taken as already present.
    QStringList ArticulosPendientes;
    // Rows written per transaction.
    int FilasPorTransaccion = 1000;
    // Called after each selected record has been handled, with the count gone through (tests press the
    // progress window's cancel button from here).
    std::function<void(int)> AlAvanzar;
};

enum class EstadoInsercion {
    Completa,       // the selection was gone through to its end
    Cancelada,      // the user cancelled in the progress window; the rows stored until then remain
    Interrumpida,   // an error was answered "leave"; the rows stored until then remain
    Rechazada,      // refused before selecting anything (message shown): no list or group, no valid
                    // relvanta number, a finalized relvanta, no business unit in the stock group
    SinSeleccion,   // nothing to select: no amount above zero, no relvanta chosen (nothing shown)
};

struct ArticuloRechazado {
    QString IdArticulo;   // trimmed
    QString Motivo;
};

// A row the run stored, as the grid shows it.
struct FilaInsertada {
    qlonglong ID = 0;
    QString IdArticulo;   // as stored (right-aligned to 25)
    QString Descripcion, Presentacion, Marca;
    Moneda Precio;
    QString DatosOferta;
};

// The row as the grid's save of a new row takes it.
DatosRelvanta::FilaGrilla ComoFilaGrilla(const FilaInsertada& f);

struct ResultadoInsercion {
    EstadoInsercion Estado = EstadoInsercion::SinSeleccion;
    int Registros = 0;                           // articles of the selection gone through (a group's
                                                 // selection has a record per list: each article counts once)
    int Insertados = 0;                          // rows stored
    int YaPresentes = 0;                         // records skipped: the relvanta (or this run) already has the article
    std::vector<ArticuloRechazado> Rechazados;   // not stored, with the reason
    int SinCotizacion = 0;                       // of those, the ones without a rate for their list's currency
    int SinRecorrer = 0;                         // articles never gone through: the run was interrupted first
    bool DiscoLleno = false;                     // the run stopped because the database's disk was full
    bool FinalizadaEnOtra = false;               // another workstation finalized the relvanta while the run went:
                                                 // the run stopped, and the rows of the write that met it stay out
    bool ArchivoMovido = false;                  // the company file was removed or moved while the run wrote:
                                                 // the run stopped, and nothing is told as stored
    std::vector<FilaInsertada> Filas;            // the rows stored, in order
    QString Mensaje;                             // the closing message shown ("" when none was)
};

// ---- the three modes (each shows its own closing message) ----

// Filter mode: the articles that meet `filtro` (only those not lent on loan, whatever it says) and have a
// sale price row in the chosen list, or in the lists of the chosen group.
ResultadoInsercion InsertarConFiltros(const RelvantaDestino& destino, const FiltroCarga& filtro,
                                      std::unique_ptr<clsTotales>& totales, const OpcionesInsercion& opciones = {});

// Best-sellers mode: the `cantidad` articles with the largest quantity sold last month (MesAnterior of
// the day) in the business units of the deposits of `grupo`, largest first.
ResultadoInsercion InsertarMasVendidos(const RelvantaDestino& destino, int cantidad, const GrupoStock& grupo,
                                       std::unique_ptr<clsTotales>& totales, const OpcionesInsercion& opciones = {});

// Other-relvanta mode: the articles stored in relvanta `otra`, in the order of their code.
ResultadoInsercion InsertarDeOtraRelvanta(const RelvantaDestino& destino, qint32 otra,
                                          std::unique_ptr<clsTotales>& totales, const OpcionesInsercion& opciones = {});

// ---- what the modes ask the user ----

// The input box of the best-sellers mode (default "200"). The whole part of the amount typed; nothing when
// it is not above zero, not an amount, or the box was cancelled.
std::optional<int> PedirCantidadMasVendidos();
// Reads the amount as PedirCantidadMasVendidos does.
std::optional<int> LeerCantidadMasVendidos(const QString& texto);

// The pick list of stored relvantas (single choice). Nothing when none was chosen.
std::optional<qint32> ElegirOtraRelvanta();

// ---- parts of the modes, exposed for the window and the tests ----

// "m/yyyy" of the month before the day's month (January gives December of the year before).
QString MesAnterior(const QDate& hoy);

// The business units of the group's deposits (configuration key STOCK_GRUPOn_DEPOSITOS, codes separated
// by commas, each right-aligned to 4 and looked up in V_TA_DEPOSITO), each once, in the order of the key.
// A missing key, a group not chosen or deposits not in the table give none. Throws ErrorVB on a failed read.
QStringList UnidadesDeGrupoStock(const GrupoStock& grupo);

// A statement with its bound values.
struct ConsultaSql {
    QString Sql;
    QVariantList Parametros;
};
// The best-sellers selection: record field "IdArticulo", largest quantity first, then by code.
ConsultaSql ConsultaMasVendidos(int cantidad, const QStringList& unidades, const QString& mes);
// The other-relvanta selection: record field "IdArticulo", by code.
ConsultaSql ConsultaOtraRelvanta(qint32 otra);

// Pieces that bulk insertion and re-pricing share.
namespace ProcesoMasivo {

constexpr qint32 NumeroMaximo = 99999999;

// Whether any stored row of the relvanta is finalized (DatosRelvanta::RelvantaFinalizada on gDatos()). Throws
// ErrorVB on a failed read.
bool RelvantaFinalizada(qint32 idRelvanta);

// The selection of the price lookup for a selector entry (a list code right-aligned to 4, or a group code),
// with the server's date and time the run prices at.
SeleccionListaPrecios SeleccionDe(const EntradaListaPrecios& lista);

// The shared progress window of a run, with its cancel button; closed when the object goes.
class Avance {
public:
    Avance(const QString& titulo, const QString& tituloAvance);
    ~Avance();
    Avance(const Avance&) = delete;
    Avance& operator=(const Avance&) = delete;
    // Shows the message with the next counter (0 to 39 bars) and lets window events run. When cancel was
    // pressed, the window closes and the user is asked "Desea Cancelar el Proceso?" (Yes default): Yes gives
    // false; No opens the window again and gives true (the current record goes on).
    bool Seguir(const QString& mensaje);

private:
    QString tituloAvance_;
    int paso_ = 0;
};

// How one step of a run ended.
enum class FinPaso { Hecho, Fallido, Salir };
// Runs the step. A database error goes to the error reporter: Retry runs it again, Ignore gives Fallido,
// anything else Salir. A full disk (a quota, a file-size limit) gives Salir at once, without the reporter's
// box (nothing can be stored until space is freed; the closing message says so): `discoLleno`, when given, is
// set. So does a company file removed or moved while open (nothing can be stored in it): `archivoMovido`,
// when given, is set. Any other error gives Fallido at once, without a box (the item is listed in the closing
// message). `motivo` receives the error's description (for a full disk, TextosInsercion::MotivoDiscoLleno;
// for a file moved, TextosInsercion::MotivoArchivoMovido).
// So does a write that met the relvanta finalized by another workstation (DatosRelvanta::EsFinalizadaEnOtra):
// `finalizadaEnOtra`, when given, is set, and `motivo` is TextosInsercion::MotivoFinalizadaEnOtra.
FinPaso Intentar(const std::function<void()>& paso, QString& motivo, bool* discoLleno = nullptr,
                 bool* archivoMovido = nullptr, bool* finalizadaEnOtra = nullptr);

// Whether a database error says the disk (or the database's allotted space) is full.
bool EsDiscoLleno(const ErrorVB& error);
// Whether a database error says the company file was removed or moved while open.
bool EsArchivoMovido(const ErrorVB& error);

// Lines of the closing message listing items left out: `encabezado` (its "%1" is the count) and one line per
// item, the first `maximo` of them; "" when there are none.
QString Resumen(const QString& encabezado, const std::vector<ArticuloRechazado>& items, int maximo = 20);

}   // namespace ProcesoMasivo

namespace TextosInsercion {
inline const QString TituloOperador = QStringLiteral("Aviso al Operador");
inline const QString TituloUsuario = QStringLiteral("Aviso al Usuario");
inline const QString TituloAtencion = QStringLiteral("Atención!");
inline const QString TituloProgreso = QStringLiteral("Asignando Datos!!!");
inline const QString TituloAvance = QStringLiteral("Asignando Datos");
inline const QString PreguntaCancelar = QStringLiteral("Desea Cancelar el Proceso?");
inline const QString SinLista = QStringLiteral("Debe seleccionar una lista o un grupo de listas!");
inline const QString Finalizada = QStringLiteral("No puede agregar artículos a una relvanta finalizada!!!");
inline const QString NumeroInvalido = QStringLiteral("No hay una relvanta cargada a la que agregar artículos.");
inline const QString NoExisten = QStringLiteral("No existen Items, con los criterios seleccionados");
inline const QString NoAgregados = QStringLiteral(
    "No se han agregado Items, Posiblemente los Artículos ya existían en la lista, en el proceso el sistema "
    "solamente agrega Artículos que no existen en la lista!");
inline const QString ArticuloInexistente = QStringLiteral("Articulo inexistente");
inline const QString MotivoSinCotizacion = QStringLiteral("sin cotización del día para la moneda de su lista");
inline const QString MotivoDiscoLleno = QStringLiteral("el disco está lleno");
inline const QString DiscoLleno = QStringLiteral(
    "El disco donde está la base de datos está lleno: el proceso se detuvo y los artículos que faltaban no se "
    "agregaron. Libere espacio en el disco y vuelva a ejecutarlo (los artículos ya agregados no se repiten).");
// "Se agregaron n Items antes de que se llenara el disco."
QString AgregadosAntesDeLlenarse(int cantidad);
inline const QString MotivoArchivoMovido = QStringLiteral("la base de datos ya no está en su lugar");
inline const QString MotivoFinalizadaEnOtra = QStringLiteral("otra estación de trabajo finalizó la Relvanta");
// The run's closing message when the company file was removed or moved while it wrote: `ruta`'s text (the
// connection's), and the rows written before, which went into that file and not into the one its name gives.
QString ArchivoMovido(const QString& textoArchivo, int agregadosAntes);
// The one line of a run that names how many articles had no rate: "" for none.
QString SinCotizacion(int cantidad, const QString& queSeHizo);
inline const QString PromptCantidad = QStringLiteral("Ingrese la cantidad de articulos... TOP ");
inline const QString TituloCantidad = QStringLiteral("Se toma la venta del mes anterior");
inline const QString CantidadPorDefecto = QStringLiteral("200");
inline const QString SqlListaRelvantas =
    QStringLiteral("SELECT distinct idrelvanta,fechacarga, finalizado, usuario, idlista,grupo FROM v_mv_relvanta");
// "Se agregaron satisfactoriamente " + n + " Items"
QString Agregados(int cantidad);
// "No se ha podido agregar articulos!" CR LF "Revise la conformacion del grupo: " + name + CR LF ...
QString GrupoSinDepositos(const QString& nombreGrupo);
// The list of articles not stored, for the closing message: "" when there are none.
// `sinRecorrer`: records of the selection the run never reached, counted among those not added.
QString ResumenRechazados(const std::vector<ArticuloRechazado>& rechazados, int sinRecorrer = 0);
}   // namespace TextosInsercion
