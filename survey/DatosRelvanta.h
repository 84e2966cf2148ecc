#pragma once
// The stored side of a relvanta: its rows in V_MV_RELVANTA (one per article, the header values repeated on
// every row), the save of one edited cell (an UPDATE of one column of a stored row, or the INSERT of the
// whole row with the header values), the reading of a stored relvanta's header, the grid's SELECT and the
// deletion of a relvanta with its reservation in one transaction.
//
// The window owns the controls: it reads the grid row and the header into the structures below, calls these
// functions and writes back what they return (the new row's ID into grid column 11, the header fields, the
// selector entry). Every value reaches SQL as a bound parameter or as a checked number; column names come
// from a fixed set.
#include "core/AccesoDatos.h"
#include "core/Moneda.h"
#include "core/NumeroTecleado.h"
#include "core/Errores.h"
#include "survey/SelectorListas.h"

#include <QDate>
#include <QString>
#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <optional>
#include <vector>

class BolsaPropiedades;
class ComboBox;
class FlexGrid;

namespace DatosRelvanta {

inline const QString Tabla = QStringLiteral("V_MV_RELVANTA");

// Columns of the relvanta grid: the grid's running ordinal, then the SELECT's columns in order. The paged
// grid appends its key column ("ID") once more after them, as column 12; the window hides 11 and 12.
namespace Columna {
constexpr int Ordinal = 0, IdArticulo = 1, DescripcionArticulo = 2, Presentacion = 3, Marca = 4, Comentario = 5,
              Precio = 6, Relvanta1 = 7, Relvanta2 = 8, Relvanta3 = 9, DatosOferta = 10, Id = 11;
}  // namespace Columna

// The columns a cell save may write. A data field names one of them or none.
enum class ColumnaEditable {
    IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, Relvanta1, Relvanta2, Relvanta3
};
// The column a data field names (trimmed, case ignored): "IDARTICULO", "DescripcionArticulo" (also the
// editor's "Descripcion"), "Presentacion", "Marca", "Comentario", "Precio", "Relvanta1" to "Relvanta3".
// Nothing for any other text.
std::optional<ColumnaEditable> ColumnaPorDataField(const QString& dataField);
QString NombreColumna(ColumnaEditable columna);   // the table's column name
int ColumnaDeGrilla(ColumnaEditable columna);     // the grid column that shows it
bool EsImporte(ColumnaEditable columna);          // Precio and the competitor prices

// A stored row's columns a person edits (and its own price), as this screen last read them from the database
// or stored them: each as the database gives it (a price as its exact text, NULL as a null). The cells show
// them (TextoPrecio); a save of one of them writes only a value that differs, and only over this one.
struct ValoresFila {
    qint64 Id = 0;
    QVariant IdArticulo, Comentario, Precio, Relvanta1, Relvanta2, Relvanta3;

    QVariant Guardado(ColumnaEditable columna) const;   // the stored value; null for a column not kept here
    void Guardado(ColumnaEditable columna, const QVariant& valor);
    Moneda Importe(ColumnaEditable columna) const;      // a price's amount (NULL and what is no price: 0)
    QString Texto(ColumnaEditable columna) const;       // a text's text ("" for NULL)
};
// The values of rows `ids` of relvanta `numero`, by ID (a row no longer there is left out). Throws ErrorVB.
QHash<qint64, ValoresFila> LeerValoresFilas(AccesoDatos& datos, qint32 numero, const QList<qint64>& ids);

// How a price is shown: the one writer of amounts in the workstation's writing (FmtMoneda), with the
// configured decimals or as many as the value needs, and four where three would follow one to three digits
// ("12,345" is ambiguous to the reader of typed numbers); with the point where the workstation's decimal sign
// is neither "." nor ",". The text the reader of typed numbers takes back as the very same value.
QString TextoPrecio(const Moneda& valor);

// One grid row as its cells read (columns 1 to 11).
struct FilaGrilla {
    QString IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, Relvanta1, Relvanta2,
        Relvanta3, DatosOferta;
    QString Id;   // column 11: empty (or "0") while the row is not stored
    // The stored values this screen holds for the row (its ID's): a price not being typed is taken from them,
    // never from its cell's text, and a save writes only over what they say is stored.
    std::optional<ValoresFila> Valores;
    // The own price the validation of the row's article found (it stands in column 6 until stored).
    std::optional<Moneda> PrecioPropio;

    // The text of grid column 1 to 11; "" for any other.
    QString Celda(int columna) const;
    void Celda(int columna, const QString& texto);
    // The row's stored ID: 0 when column 11 is empty, "0" or not a whole number above 0.
    qint64 IdGuardado() const;
};
// Reads row `fila` of the grid (ErrorVB 381 when the row or a column lies outside it).
FilaGrilla LeerFilaGrilla(const FlexGrid& grilla, int fila);

// The header values of a relvanta, as the header shows them (to save a new row) or as a stored row holds
// them (read by LeerEncabezado).
struct EncabezadoRelvanta {
    qint32 IdRelvanta = 0;
    QDate FechaCarga;           // stored as an ISO date
    QString Competidor1, Competidor2, Competidor3;
    QString Observaciones;
    QString Usuario;            // who inserts the row (gUsuario); read: who inserted the first row
    // Read only (a new row takes them from the selector entry):
    QString IdLista;            // as stored, "" for NULL
    QString Grupo;              // as stored, "" for NULL (a single list)
    QString FechaCargaTexto;    // as stored
    bool Finalizada = false;    // any stored row of the relvanta is finalized

};

// ---------------------------------------------------------------------------------------------------
// A finalized relvanta takes no write

// What every write to a relvanta's rows adds to its WHERE (an UPDATE or DELETE of its rows, the INSERT ...
// SELECT of a new one, the deletion of the relvanta with its reservation): none of the relvanta's rows is
// finalized when the statement runs. So another workstation's finalizing between this screen's read and its
// write stops the write in the statement itself. With one "?", the relvanta's number bound after the
// statement's own values; or with `numero` written in, for a statement batch's text.
QString CondicionSinFinalizar();
QString CondicionSinFinalizar(qint32 numero);
// Whether any stored row of relvanta `numero` is finalized. Throws ErrorVB when the read fails.
bool RelvantaFinalizada(AccesoDatos& datos, qint32 numero);
// What the clerk is told when a write met the relvanta finalized by another workstation; `queNoSeHizo`, a
// second line, says what was not stored ("" leaves it out).
QString AvisoFinalizadaEnOtra(qint32 numero, const QString& queNoSeHizo = {});
// The error a write of many rows raises inside its transaction when its statement met the relvanta finalized
// (the transaction is then rolled back whole), and how it is told apart.
ErrorVB ErrorFinalizadaEnOtra(qint32 numero);
bool EsFinalizadaEnOtra(const ErrorVB& error);

// ---------------------------------------------------------------------------------------------------
// Saving one cell

enum class EstadoGuardado {
    Actualizada,         // the stored row's column was updated
    SinCambios,          // a cell passed over, its value the one this screen holds as stored: nothing written
    CambiadaEnOtra,      // another workstation stored another value since this screen read it, and the clerk
                         // (asked, naming both) kept it: nothing written
    Insertada,           // the row was inserted with the header values; Id holds its new ID
    ArticuloRepetido,    // a stored row of the relvanta holds that article: message shown, nothing stored
    ImporteInvalido,     // a price that is not a number: message shown, nothing stored
    TextoLargo,          // a text longer than its column (comment, or a new row's header texts): message shown
    FilaInexistente,     // the stored row is gone (deleted meanwhile): message shown, nothing stored
    Finalizada,          // another workstation finalized the relvanta since this screen read it: message
                         // shown, nothing stored
    SinLista,            // a new row with no list or group chosen: message shown, nothing stored
    EncabezadoInvalido,  // a new row with a relvanta number or load date that is not valid: message shown
    ColumnaInvalida,     // the data field names no column the save writes: nothing stored, nothing shown
    Fallo,               // a statement failed; the error service was asked and the save ended
};

struct ResultadoGuardado {
    EstadoGuardado Estado = EstadoGuardado::Fallo;
    qint64 Id = 0;   // Insertada: the ID the database gave this very insert; Actualizada: the row's ID
    // Insertada, Actualizada, SinCambios, CambiadaEnOtra: the row's values as now stored (what the cells show).
    std::optional<ValoresFila> Valores;
    bool Guardada() const {
        return Estado == EstadoGuardado::Actualizada || Estado == EstadoGuardado::Insertada ||
               Estado == EstadoGuardado::SinCambios;
    }
};

// Where the editor's text came from. Only a cell passed over is taken as unchanged without reading its row: a
// value the clerk entered is set against what is stored now, even when it is what the screen showed.
enum class OrigenTexto {
    Celda,      // the editor opened with its cell's text and nobody changed it (Enter, Enter: a cell passed over)
    Operador,   // the clerk's: typed, pasted, chosen from a list or copied down
};

// Saves the edited cell of one grid row: `texto` is the editor's text, `columna` the column it edits.
//  - A stored row (fila.IdGuardado() above 0): one UPDATE of that column, by the row's ID and relvanta number;
//    no row met means the row was deleted meanwhile (FilaInexistente, the window reloads the page). Saving the
//    article code of a stored row also writes the columns its validation filled (description, presentation,
//    brand, own price, offer text). A cell passed over (`origen` Celda) whose value is the one held in the row's
//    values (fila.Valores), or without them whose text is its cell's, is not written (SinCambios). With the
//    values, any other value is written only while the database still holds the value held. When another workstation stored something else meanwhile, the clerk is asked,
//    with both values named, whether to replace it: No (or nobody to ask) keeps it (CambiadaEnOtra). So a value
//    the clerk typed on a stale screen is asked about even when it is the one the screen showed.
//  - A new row: the INSERT of the whole row with `fila`'s cells (the edited one taken from `texto`), the header
//    values of `encabezado` and the list or group of `lista`; Finalizado is always 0. The ID of that insert
//    comes back.
//  - Either statement writes only while the relvanta is not finalized (CondicionSinFinalizar); when another
//    workstation finalized it meanwhile nothing is written and the clerk is told (Finalizada).
// Prices: blank is 0; a text that is not a number is refused before any SQL. Texts are stored as typed (the
// article code trimmed and right-aligned to 25; description, competitors and observations trimmed); a blank
// text column of an UPDATE stores NULL. Before an article code is saved (or a new row with one is inserted),
// a stored row of the same relvanta with that code refuses the save (ArticuloRepetido: the window empties the
// article cell and the editor).
// Statement errors go to `servicio` (default: the error reporter under "UpdateaCampo"): retry runs the step
// again, continue goes on with the next one, any other answer ends the save; a failed write stores nothing
// and gives no ID.
ResultadoGuardado UpdateaCampo(AccesoDatos& datos, const EncabezadoRelvanta& encabezado,
                               const EntradaListaPrecios& lista, const FilaGrilla& fila, ColumnaEditable columna,
                               const QString& texto, const ServicioError& servicio = {},
                               OrigenTexto origen = OrigenTexto::Operador);
// While one lives, the messages of UpdateaCampo are kept here instead of shown: a caller that saves inside
// its own write transaction shows (or drops) them once the transaction has ended, so that no box keeps the
// database locked while it waits for a person.
class AvisosRetenidos {
public:
    AvisosRetenidos();
    ~AvisosRetenidos();
    AvisosRetenidos(const AvisosRetenidos&) = delete;
    AvisosRetenidos& operator=(const AvisosRetenidos&) = delete;
    const QStringList& Textos() const { return textos_; }
    static AvisosRetenidos* Activos();

private:
    QStringList textos_;
    AvisosRetenidos* anteriores_ = nullptr;
    friend void RetenerAviso(const QString& texto);
};
void RetenerAviso(const QString& texto);

// The same with the editor's data field; a data field that names no column gives ColumnaInvalida.
ResultadoGuardado UpdateaCampo(AccesoDatos& datos, const EncabezadoRelvanta& encabezado,
                               const EntradaListaPrecios& lista, const FilaGrilla& fila, const QString& dataField,
                               const QString& texto, const ServicioError& servicio = {},
                               OrigenTexto origen = OrigenTexto::Operador);

// The new rows of a bulk load, each stored as the save of a new row whose article code was entered stores it
// (the same INSERT with the same values), the statement prepared once for all of them. The caller holds the
// write transaction. A row whose article a stored row of the relvanta holds (codes compared as the database
// compares them), or that an earlier row of `filas` holds, is not stored: its ID is 0, no message. The
// stored rows are read once per chunk of codes, not per row. Returns the IDs in the order of `filas`; nothing
// when the save would refuse any of the rows (its message, as the save gives it), before anything is written.
// Statement errors throw ErrorVB; a relvanta finalized meanwhile throws ErrorFinalizadaEnOtra (the caller's
// transaction then stores none of them).
std::optional<std::vector<qint64>> InsertarFilasNuevas(AccesoDatos& datos, const EncabezadoRelvanta& encabezado,
                                                       const EntradaListaPrecios& lista,
                                                       const std::vector<FilaGrilla>& filas);

// Widths of the text columns a person types into, in characters of the text trimmed of blanks, counted as
// the schema's width check counts them (textos::Caracteres: an emoji is one). A longer text is refused with
// a message, never cut.
namespace Ancho {
constexpr int Competidor = 50, Observaciones = 250, Comentario = 50;
}
// The refusal of a text that no column of `ancho` takes, naming the field: longer than `ancho` (trimmed of
// blanks), or holding a control character or half a character (textos::TieneNoAdmitidos); "" when it fits.
QString AvisoTextoLargo(const QString& campo, const QString& texto, int ancho);
// The first refusal among the header texts a new row stores (competitors, observations); "" when all fit.
QString AvisoEncabezadoLargo(const EncabezadoRelvanta& encabezado);

// A price cell's text as the grid holds it (written by the program, or a typed text a save already took) as
// an amount: blank is 0; nothing when it is not a number (or out of range: the amount must stay below
// ImporteMaximo in size, so that its fifteen digits survive any engine's column).
constexpr qint64 ImporteMaximo = 100000000000;   // 10^11
std::optional<Moneda> LeerImporte(const QString& texto);

// A price column as the clerk types into it (core/NumeroTecleado.h): four decimals, none below 0, below
// ImporteMaximo; `titulo` names it in a refusal (TituloImporte).
CampoNumerico CampoPrecio(const QString& titulo);
// The caption the clerk sees over a price column: "Precio", or the competitor's (TituloCompetidor).
QString TituloImporte(ColumnaEditable columna, const EncabezadoRelvanta& encabezado);

// The IdLista and Grupo a new row stores for a selector entry: a list gives its code right-aligned to 4 and
// no group; a group gives one sale list of the group (the lowest code, right-aligned to 4; "" when the group
// has none) and the group code. Nothing for the entry that names no list. Throws ErrorVB when the lookup fails.
struct ListaDeFila {
    QString IdLista;
    QString Grupo;   // "" for a single list (stored as NULL)
};
std::optional<ListaDeFila> ListaParaFilaNueva(AccesoDatos& datos, const EntradaListaPrecios& lista);

// ---------------------------------------------------------------------------------------------------
// Opening a stored relvanta

enum class EstadoLectura {
    Encontrada,   // the relvanta has rows; Encabezado holds the first one's header values
    SinFilas,     // no row carries that number (deleted after the number check)
    Fallo,        // the read failed; the error service was asked
};
struct RelvantaGuardada {
    EstadoLectura Estado = EstadoLectura::Fallo;
    EncabezadoRelvanta Encabezado;
};
// Reads the header values of relvanta `numero` from its first row (by ID); NULLs read as empty texts, the
// load date as stored (ISO, or the short date of older rows); Finalizada when any of its rows is. Errors go to
// `servicio` (default: the error reporter under "Asignar Datos"); retry reads again.
RelvantaGuardada LeerEncabezado(AccesoDatos& datos, qint32 numero, const ServicioError& servicio = {});

// The selector entry a stored relvanta reopens on: with a group stored, the entry of that group; otherwise
// the entry of its list (codes compared trimmed, case ignored). -1 when that list or group is no longer
// offered, or the relvanta names neither.
int IndiceEntradaDeRelvanta(const QStringList& entradas, const EncabezadoRelvanta& encabezado);
// Puts dpdLista on that entry and returns true; when there is none, chooses no entry (ListIndex -1, so the
// window refuses finalizing, re-pricing and bulk insertion until one is chosen), tells the user and returns
// false.
bool ElegirListaDeRelvanta(ComboBox& dpdLista, const EncabezadoRelvanta& encabezado);

// ---------------------------------------------------------------------------------------------------
// The grid

struct ConsultaGrilla {
    QString Sql;     // single-table SELECT of the relvanta's rows, columns in grid order (1 to 11)
    QString Clave;   // the grid's key column, "ID" (unique)
};
// The grid's design settings on the survey window: keyed by ID (an article code may stand twice in a
// relvanta, and paging by a key that repeats skips or repeats rows), 20 rows a page, no query yet.
void PropiedadesGrilla(BolsaPropiedades& b);
// Every row of relvanta `numero`, finalized or not, ordered by ID. The column names are fixed
// (IdArticulo ... Relvanta1, Relvanta2, Relvanta3, DatosOferta, ID): the competitors' names are captions.
ConsultaGrilla ConsultaGrillaRelvanta(qint32 numero);
// The caption of competitor column n (1 to 3): the name as typed, "Relvanta n" when it is empty.
QString TituloCompetidor(int n, const QString& nombre);
// Writes the three captions over the grid's header row (columns 7 to 9); the grid's page loads rewrite the
// header, so the window calls this after each one.
void PonerTitulosCompetidores(FlexGrid& grilla, const QString& competidor1, const QString& competidor2,
                              const QString& competidor3);

// ---------------------------------------------------------------------------------------------------
// Deleting a relvanta

enum class EstadoBorrado {
    Borrada,          // rows and reservation deleted, committed
    Finalizada,       // refused: a stored row of the relvanta is finalized (also when another workstation
                      // finalized it while the batch was on its way: its statements delete nothing); message shown
    NumeroInvalido,   // refused: the number is outside 1 .. 99,999,999; nothing run
    Abandonada,       // the finalized check could not be read and the error service said leave
    FalloLote,        // the database refused the batch: rolled back (both stay), AUX_ERR row, runner's box shown
};
struct ResultadoBorrado {
    EstadoBorrado Estado = EstadoBorrado::Abandonada;
    qint32 NumeroError = 0;   // FalloLote: native number of the first error
    QString Lote;             // the batch as sent
    bool Borrada() const { return Estado == EstadoBorrado::Borrada; }
};
// The deletion batch: the relvanta's reservation row ("FRRV", "0001", the number as eight digits, whoever
// holds it) and every row of the relvanta, run by the statement runner on gDatos() as one transaction
// (nothing muted, its own message on failure). A finalized relvanta is refused first. Errors of the check go
// to `servicio` (default: the error reporter without a procedure name).
ResultadoBorrado BorrarRelvanta(qint32 numero, const ServicioError& servicio = {});
// The batch's statements, reservation first.
QStringList SentenciasBorrado(qint32 numero);

namespace Textos {
inline const QString TituloAviso = QStringLiteral("Aviso al Operador");
inline const QString ArticuloRepetido = QStringLiteral("El articulo Informado ya existe en la Relvanta actual");
inline const QString SinLista = QStringLiteral("Debe seleccionar una lista o un grupo de listas!");
inline const QString RelvantaFinalizada = QStringLiteral("No puede eliminar una relvanta finalizada!!!");
}  // namespace Textos

}  // namespace DatosRelvanta
