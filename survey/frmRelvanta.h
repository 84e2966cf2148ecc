#pragma once
// frmRelvanta: the program's start-up window and its only working window. It shows one relvanta at a
// time: the header (number, load date, competitors, observations, price list or group, stock group),
// the paged grid of its article rows, the toolbar, the footer with the bulk-insertion buttons and the
// status bar. Loading it starts the program (IniciaSistema); unloading it releases this run's
// reservations and ends the program.
//
// Two modes: header mode (header fields and selectors enabled, grid disabled) and grid mode (header
// frozen, grid live); DetalleOn switches them.
//
// Source files by topic:
//   frmRelvanta.cpp             controls, start-up, reset, modes, layout, keys, shut-down, toolbar dispatch
//   frmRelvanta_Numero.cpp      the relvanta number: proposal, reservation with its retry, release
//   frmRelvanta_Comandos.cpp    the load button, the toolbar's commands, opening a stored relvanta, the
//                               grid's binding and captions, and the save of the edited cell
//   frmRelvanta_Validacion.cpp  the number field, the article code typed in the grid, the header boxes
//   frmRelvanta_Edicion.cpp     in-grid editing: the editor box, the grid's keys, rows appended, finalizing
//   frmRelvanta_Listas.cpp      the lookup list that belongs to a field
//   frmRelvanta_Valores.cpp     the values behind the grid's comment and price cells, and how they show
//   frmRelvanta_Carga.cpp       the commands over many rows: bulk insertion, re-pricing, copy down, delete
//   survey/SelectorListas       the price-list and stock-group selectors and the price-list entry
#include "platform/Controles.h"
#include "platform/ControlesArreglo.h"
#include "platform/ControlesFormulario.h"
#include "platform/ControlesLista.h"
#include "core/Recordset.h"
#include "core/TitularReserva.h"
#include "survey/DatosRelvanta.h"
#include "survey/SelectorListas.h"

#include <QDate>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>

#include <memory>
#include <optional>
#include <vector>

class AccesoDatos;
class BarraEstado;
class QvDbGrid;
class TulvaBar;
class clsTotales;
struct ClasesPrecioRelvanta;
struct frmRelvantaAccesoPruebas;

// ---------------------------------------------------------------------------------------------------
// The relvanta number and its reservation row in V_MV_CTROL_CPTE (type "FRRV", branch "0001", letter
// "X", USUARIO the owner text while held, NULL once released). Every function works on the connection
// it is given, so that two connections can be set against each other.
namespace NumeroRelvanta {

constexpr qint32 Maximo = 99999999;          // the widest number the reservation row takes (8 digits)
constexpr int MaxIntentosReserva = 1000;     // numbers tried by one reservation before it gives up
inline const QString TipoReserva = QStringLiteral("FRRV");
inline const QString SucursalReserva = QStringLiteral("0001");
inline const QString LetraReserva = QStringLiteral("X");

// The number with at least eight digits ("00000045").
QString Formatear(qint64 numero);
// The number a field's text holds: blanks around ignored, digits only, from 1 to Maximo. Nothing for
// anything else (a sign, a decimal point, letters, 0, more than Maximo, an empty text).
std::optional<qint32> Leer(const QString& texto);
// The owner texts of a workstation and user, of one run, and whether a run's reservation was abandoned
// (core/TitularReserva.h).
using titular::Abandonada;
using titular::Propietario;
using titular::PropietarioCorrida;

// The proposed number (eight digits): one above the highest stored relvanta, skipping numbers whose
// reservation is held by anyone; a released reservation met on the way is deleted and its number
// proposed. Reserves nothing. A failed read of the highest number counts as none; a failed read of a
// reservation ends the search at that number. "" when every number up to Maximo is taken.
QString Proponer(AccesoDatos& datos);

// The holder of a number's reservation: "" when there is no row or it is released. Throws ErrorVB when
// the row cannot be read.
QString Titular(AccesoDatos& datos, qint32 numero);
// Whether a holder keeps `propietario` from the number: a held row of someone else, another running
// run of the same workstation and user included (and one that cannot be proven gone). A row held by
// `propietario` itself, or abandoned by a run that is proven gone on the database of `datos` (Abandonada),
// whoever's it was, does not.
bool Bloquea(AccesoDatos& datos, const QString& titular, const QString& propietario);

enum class EstadoReserva {
    Reservada,        // the row is held by `propietario` under `numero`
    NumeroInvalido,   // the number is outside 1 .. Maximo (also after moving on)
    Agotada,          // MaxIntentosReserva numbers were refused as taken
    Fallo,            // the insert failed for another reason (`nativo`, `descripcion`)
};
struct ResultadoReserva {
    EstadoReserva estado = EstadoReserva::Fallo;
    qint32 numero = 0;   // the number reserved, or the last one tried
    long nativo = 0;
    QString descripcion;
};
// Inserts the held row for `numero`; a duplicate key (2627) moves on to the next number, silently, at
// most `maxIntentos` times. A row of that number already held by `propietario` counts as reserved, and so
// does one abandoned by a run proven gone (it passes to `propietario`). A released row still blocks its
// number, and so do stored rows of the number: held, a number with stored rows moves on too (a row this call
// inserted for it stays, released). A failed read of the stored rows gives Fallo. `alMover`, when given, is told each number tried after the
// first. The connection's error collection is left empty.
ResultadoReserva Reservar(AccesoDatos& datos, qint32 numero, const QString& propietario,
                          int maxIntentos = MaxIntentosReserva,
                          const std::function<void(qint32)>& alMover = {});
// Reservar on the number a field holds, the field showing each number as it moves on.
ResultadoReserva ReservarEnCampo(AccesoDatos& datos, TextBox& campo, const QString& propietario,
                                 int maxIntentos = MaxIntentosReserva);

// Releases every held "FRRV" row of `propietario` (all of them, not only one number), and those abandoned
// by runs that are proven gone without releasing them (killed, or the machine went down), whoever's they
// were: USUARIO becomes NULL, the rows stay. Throws ErrorVB on failure.
void Liberar(AccesoDatos& datos, const QString& propietario);
// Releases only the rows abandoned by runs other than `propietario`'s that are proven gone (Abandonada).
// Throws ErrorVB on failure.
void LiberarAbandonadas(AccesoDatos& datos, const QString& propietario);

// The statement that deletes the reservation of a relvanta with the relvanta itself (whoever holds it),
// for the deletion batch.
QString SentenciaBorrarReserva(qint32 numero);

}  // namespace NumeroRelvanta

// ---------------------------------------------------------------------------------------------------

class frmRelvanta : public FormularioVB {
    Q_OBJECT
public:
    explicit frmRelvanta(QWidget* padre = nullptr);
    ~frmRelvanta() override;

    static inline const QString TituloPrograma = QStringLiteral("Carga de Relvanta");
    static inline const QString TituloAviso = QStringLiteral("Aviso al operador...");
    static inline const QString TablaRelvanta = QStringLiteral("V_MV_RELVANTA");
    static inline const QString ReporteRelvanta = QStringLiteral("RP_RELVANTA");

    // Indexes of the header fields in txtFields (fixed by design; IndiceCampo finds them by data field).
    enum CampoEncabezado {
        kNumero = 0, kFechaCarga = 1, kCodigoDesde = 2, kCodigoHasta = 3, kDescripcion = 4, kRubroDesde = 5,
        kRubroHasta = 6, kTipoDesde = 7, kTipoHasta = 8, kProveedorDesde = 9, kProveedorHasta = 10,
        kFamiliaDesde = 11, kFamiliaHasta = 12, kObservaciones = 13, kCompetidor1 = 14, kCompetidor2 = 15,
        kCompetidor3 = 16,
    };
    // Insertion buttons of the footer (CmdOpcion).
    enum OpcionInsertar { kConFiltros = 0, kTop = 1, kTodos = 2, kOtraRelvanta = 3 };

    // ---- controls (names, captions and places as designed; twips) ----
    TulvaBar* TulvaBar1 = nullptr;
    Frame* frmEncabezado = nullptr;
    ArregloControles<TextBox> txtFields{QStringLiteral("txtFields")};
    ArregloControles<Label> Label1{QStringLiteral("Label1")};   // the header fields' labels, by field index
    Label* lblLista = nullptr;
    Label* lblGrupo = nullptr;
    ComboBox* dpdLista = nullptr;
    ComboBox* dpdGrupo = nullptr;
    CommandButton* cmdFiltrar = nullptr;
    CheckBox* ChkFinalizar = nullptr;
    Label* lblFinalizada = nullptr;
    Label* LblDetalle = nullptr;
    CheckBox* chkRetorno = nullptr;
    CommandButton* CmdActualizaPrecios = nullptr;
    CommandButton* cmdCompletar = nullptr;
    QvDbGrid* QvDbGrid1 = nullptr;
    Frame* FrmPie = nullptr;
    ArregloControles<Label> Label3{QStringLiteral("Label3")};   // item 9: "Insertar"
    ArregloControles<CommandButton> CmdOpcion{QStringLiteral("CmdOpcion")};
    Label* LblDatosOferta = nullptr;
    BarraEstado* sbStatusBar = nullptr;
    Frame* Frame1 = nullptr;

    // ---- life cycle, modes, layout, keys ----
    void Form_Load();
    void AbrirRecordset(const QString& lTablaActiva);
    // Resets the window to a new relvanta in header mode with a proposed number.
    void Inicializa();
    // True: grid mode; False: header mode.
    void DetalleOn(bool on);
    void Form_Resize();
    void Form_KeyDown(int& KeyCode, int Shift);
    // Shut-down: releases this run's reservations, saves the window state and ends the program's
    // run (exit time in the access log). Runs once; closing the window, CERRAR and a termination signal
    // all come here through the window's Unload.
    void Form_Unload(int& Cancel);

    // ---- selectors ----
    void CargarListasYGrupos();
    void dpdLista_KeyPress(int& KeyAscii);
    void dpdGrupo_KeyPress(int& KeyAscii);
    EntradaListaPrecios ListaElegida() const { return EntradaElegida(*dpdLista); }
    GrupoStock GrupoStockElegido() const { return GrupoElegido(*dpdGrupo); }

    // ---- the relvanta number (frmRelvanta_Numero.cpp) ----
    // Writes the proposed number into the number field; reports nothing.
    void ProponerNumeroRelvanta();
    // The number in the number field, when it is a valid relvanta number (1 to 99,999,999).
    std::optional<qint32> NumeroEnCampo() const;
    // Checks the number field; a text that is no valid number is refused with a message.
    bool ValidarNumeroRelvanta();
    // Reserves the number in the number field for a new relvanta, moving it on while taken. On any
    // failure the user is told why, the window is (or stays) in header mode and the result is false:
    // a relvanta is never filled without its reservation.
    bool ReservarNumeroRelvanta();
    // Releases every reservation of this run (and those abandoned by ended runs of this workstation and
    // user). Throws ErrorVB; callers trap it.
    void LiberarReservas();
    // The reservation owner text of this run: workstation, user and run (core/TitularReserva.h).
    QString PropietarioReserva() const;

    // ---- header values ----
    TextBox& Campo(const QString& dataField) const;   // by data field, case ignored; ErrorVB 340 when none
    int IndiceCampo(const QString& dataField) const { return txtFields.IndicePorDataField(dataField); }
    // The load date the header shows; an invalid date when the field holds none.
    QDate FechaCarga() const;

    // ---- toolbar ----
    void TulvaBar1_Click(const QString& Key);

    // ---- handlers of the commands, rows, validation, editing, insertion and finalizing ----
    // (empty until their own files take them over)
    void cmdFiltrar_Click();
    void TulvaBar1_Borrar();
    void TulvaBar1_Grabar();
    void TulvaBar1_Consultar();
    void TulvaBar1_Reporte();
    void TulvaBar1_Cancelar();
    void txtFields_GotFocus(int Index);
    void txtFields_LostFocus(int Index);
    void txtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_MouseDown(int Index, int Button, int Shift, double X, double Y);
    void txtFields_Validate(int Index, bool& Cancel);
    void cmdCompletar_Click();
    void CmdOpcion_Click(int Index);
    void ChkFinalizar_Click();
    void CmdActualizaPrecios_Click();
    void QvDbGrid1_PaginaCargada(int& PageNumber);
    void QvDbGrid1_MsFlexGridClick();
    void QvDbGrid1_MsFlexGridDblClick();
    void QvDbGrid1_MsFlexGridGotFocus();
    void QvDbGrid1_MsFlexGridEnterCell();
    void QvDbGrid1_MSFlexGridKeyDown(int& KeyCode, int& Shift);
    void QvDbGrid1_MSFlexGridKeyPress(int& KeyAscii);
    void QvDbGrid1_MSFlexGridLeaveCell();
    void QvDbGrid1_MSFlexGridMouseDown(int& Button, int& Shift, float& X, float& Y);
    void QvDbGrid1_MSFlexGridRowColChange();
    void QvDbGrid1_txtEditChange();
    // A person's edit of the editor box (typed, pasted by keys or by its menu, dropped), even one that leaves its
    // text as it was (a price typed or pasted over itself): the clerk's entry. Keys that only select or copy
    // make none.
    void QvDbGrid1_txtEditEditado();
    void QvDbGrid1_txtEditGotFocus();
    void QvDbGrid1_txtEditKeyDown(int& KeyCode, int& Shift);
    void QvDbGrid1_txtEditKeyPress(int& KeyAscii);

    // ---- commands, opening a stored relvanta and cell saving (frmRelvanta_Comandos.cpp) ----
    // Validates every header field in index order through CampoValida; false at the first refusal.
    bool DatosValidos(bool& xNumero);
    // Runs the pending deletion of the open relvanta (mBorrar) with its reservation, in one transaction;
    // with nothing pending it says so. mHuboError tells how it went.
    void ActualizarDatos();
    // Shows the stored relvanta whose number the number field holds: header values, its list or group in
    // dpdLista (no entry, and dpdLista left enabled, when it no longer exists), the finalized mark, the
    // grid bound to its rows, grid mode.
    void AsignarDatos();
    // What the number check does for a stored number: mNuevo off, header mode, then AsignarDatos, and the
    // number written back with eight digits. The load button does the same for a stored number.
    void AbrirRelvantaGuardada();
    // Binds the grid to the rows of relvanta `numero` and loads page 1.
    void EnlazarGrilla(qint32 numero);
    // Saves the text of `Texto` (the grid's editor box) into the grid's current row, in the column its
    // DataField names: UPDATE of a stored row or INSERT of a new one (its ID then goes to column 11).
    // A refusal or failure sets mHuboError; a row deleted meanwhile is told and the page reloaded.
    DatosRelvanta::EstadoGuardado UpdateaCampo(TextBox& Texto);
    // The header values a new row stores, as the header shows them.
    DatosRelvanta::EncabezadoRelvanta EncabezadoVentana() const;
    // Whether the grid's editor box is open with the clerk's entry or a text its cell does not show.
    bool EdicionPendiente() const;
    // Before a command leaves the cell being edited: with an edit pending the user is asked whether to
    // store it (Yes: validated and stored; No: dropped; Cancel: the command stops). False when the
    // command must not go on (Cancel, or the text could not be stored). `descartarRechazado` (closing):
    // a text the save refused is dropped after its message, and the command goes on.
    bool ConfirmarEdicionPendiente(bool descartarRechazado = false);
    // Validates and stores the editor's text into the current cell, writes it into the cell and closes the
    // editor. False when it was refused (the editor stays open with its text).
    bool GuardarCeldaEditada();
    // The same with nobody there to answer (a close asked by a signal): the text is stored only when no
    // message or question is needed for it; true when stored. An article code is not taken this way (its
    // lookups may ask).
    bool GuardarEdicionSinAvisos();
    // The field validator (number check, article check); a hook until the validation takes it over.
    void CampoValida(TextBox& Texto, bool& xNumero);
    bool HuboError() const { return mHuboError; }

    // Validation, in-grid editing and finalizing
    // (frmRelvanta_Validacion.cpp, frmRelvanta_Edicion.cpp)
    // Whether a cell may be edited: the code of a row without one, the comment and the competitor prices.
    bool ColEdit(int Columna, int Fila) const;
    // Binds the editor box to a grid column: its data field, width and lookup table.
    void TextPropiedades(TextBox& Texto, int Columna);
    // Opens the editor over the current cell with a typed key (0 to 32: the cell's text). On a cell that
    // cannot be edited a typed character opens the next editable cell of the row with it (none, or a
    // finalized relvanta: refused with a message); any other key moves on.
    void MsflexGridEdt(int KeyAscii);
    // The editable cell of the current row after the current column, where a character typed on a cell that
    // cannot be edited goes; none with "Proxima Fila" ticked.
    std::optional<int> SiguienteCeldaEditable() const;
    // The move after a key that closed the editor (Enter, Escape, Up, Down).
    void EditKeyCode(int KeyCode);
    // The grid's own keys: Insert appends an empty row on the last page.
    void MsflexKey(int KeyCode);
    // Whether the trimmed code stands in column 1 of a grid row other than `Fila` (-1: every row).
    bool ExisteArticuloEnGrid(const QString& Articulo, int Fila, int& FilaEncontrada) const;
private:
    void ValidarArticulo(TextBox& Texto, QString& mensaje);
    void EnlazarEditor();
    void CerrarEditorAlSalir();
    void MostrarDatosOferta();
    bool EnUltimaPagina() const;
    void AgregarFilaVacia();
    void PasoDesplazamiento();
    bool mEditorConFoco = false;   // the user was typing in the editor box
    // The editor box holds the clerk's entry (typed, pasted, chosen from a list, copied down), not only the text of
    // its cell it opened with: such a text is set against what is stored now, even when the cell shows it.
    bool mEditorDelOperador = false;
    bool mGuardandoCelda = false;   // GuardarCeldaEditada is running
    // Copy down is storing its rows: a row found deleted meanwhile reloads the page only once the copy is over, so
    // that the rows still to copy stay the ones selected, each set against the value the clerk saw there.
    bool mCopiando = false;
    bool mRecargarAlTerminar = false;
    DatosRelvanta::OrigenTexto OrigenEditor() const;

    // The values behind the grid's cells (frmRelvanta_Valores.cpp). The cells of the comment and the prices
    // show them in the workstation's writing (DatosRelvanta::TextoPrecio); a save takes them, never the cells'
    // text, and writes only over what they say is stored; the export takes them as numbers.
    struct ValoresDeFilaGrilla {
        std::optional<DatosRelvanta::ValoresFila> valores;   // as read with its page, or as this screen stored them
        std::optional<Moneda> precioPropio;                  // found by the validation of `articulo`, not stored
        QString articulo;
    };
    std::vector<ValoresDeFilaGrilla> mValoresFilas;   // by grid row
    // The stored values of grid row `fila`, while they are those of the row shown there (its ID).
    std::optional<DatosRelvanta::ValoresFila> ValoresDeFila(int fila) const;
    // The own price found for the article the row shows, while it is not stored.
    std::optional<Moneda> PrecioPropioDeFila(int fila) const;
public:
    // Grid row `fila` with the values the screen holds for it.
    DatosRelvanta::FilaGrilla FilaConValores(int fila) const;
    // The value behind a price cell (columns 6 to 9); nothing for any other cell or one without a value.
    std::optional<Moneda> ValorCelda(int fila, int columna) const;
private:
    void GuardarValoresFila(int fila, const DatosRelvanta::ValoresFila& valores);
    void GuardarPrecioPropio(int fila, const QString& articulo, const std::optional<Moneda>& precio);
    // Writes the comment and price cells of row `fila` from its values.
    void MostrarValoresFila(int fila);
    // After a page load: reads the stored values of the page's rows and shows them.
    void LeerValoresPagina();
public:

    // Whether the shut-down ran.
    bool Descargada() const { return descargada_; }

private:
    friend struct frmRelvantaAccesoPruebas;

    // The error services of the window's trapped steps (EjecutarPasos): PasarDeLargo (core/Errores.h)
    // for a step that sets one control or frees what the next start frees again, and ServicioClick for the
    // load button's and the toolbar's steps: error 5 goes on with the next step without a report; any other
    // is reported with the procedure's name.
    static ServicioError ServicioClick(const QString& procedimiento);

    void CargarVentana();
    void CrearControles();
    void CrearEncabezado();
    void CrearFiltros();
    void CrearPie();
    void ConectarEventos();
    void ConfigurarGrilla();
    // Clears the header fields for a new row of the window's table.
    void PrepararCampos();
    // The toolbar's NUEVO: release, reset.
    void TulvaBar1_Nuevo();
    // Whether relvanta `numero` has stored rows.
    bool RelvantaGuardada(qint32 numero);

    // ---- private state ----
    QString mTablaActiva;              // the window's table, "V_MV_RELVANTA"
    Recordset mRsTabla;                // one row of the window's table, kept open while the window lives
    bool mNuevo = false;               // the relvanta shown is new (its number is not stored)
    bool mBorrar = false;              // the user confirmed deleting the open relvanta
    bool mGrabando = false;            // a save or deletion of the toolbar is running
    bool mHuboError = false;           // the last validation or statement batch failed
    bool mEditaAjena = false;          // the user took over a number held by someone else: no reservation
    QString mNumeroPropuesto;          // the number the window proposed last, as written in the field
    QPointer<TextBox> mCampoActivo;    // the text box being edited (header field or the grid's editor)
    bool mCargado = false;             // Form_Load has finished
    qint16 mClaseFinaliza = 0;         // CLASEPRECIORELVANTA: the class finalizing writes
    QString mClaseVenta;               // ClasePrecioVenta, as configured
    QString mClaseOferta;              // ClasePrecioOferta, as configured
    std::shared_ptr<ClasesPrecioRelvanta> mClases;   // the three classes checked at start-up; null when wrong
    QString mReporte;                  // report name, "RP_RELVANTA"
    std::unique_ptr<clsTotales> mTotales;   // list prices, made on first use

    bool descargada_ = false;
    bool cargando_ = false;         // inside Form_Load
    bool cierrePendiente_ = false;  // a close asked for during the load, done when it ends

    // Lookup lists, copy down, deleting rows and bulk commands
    // (frmRelvanta_Carga.cpp: the insertion buttons, re-pricing, copy down and deleting rows;
    //  frmRelvanta_Listas.cpp: the lookup lists of the fields)
public:
    // Deletes the stored rows of the grid rows from the current row to the selection's end row, after the
    // user confirms (No by default), in one transaction addressed by ID and relvanta; the grid is reloaded
    // with a recount. Refused on a finalized relvanta.
    void EliminarFilasSeleccionadas();
    // The article codes of the grid rows not stored yet (empty ID cell), trimmed.
    QStringList ArticulosPendientes() const;
    // Whether a bulk insertion, re-pricing, copy down or deletion is running: the window takes no other
    // command meanwhile.
    bool ProcesoEnCurso() const { return mProcesoEnCurso; }
    // Passed to the bulk runs as their progress callback (tests act in the middle of a run from here).
    std::function<void(int)> AlAvanzarProceso;
    // The lookup list of the active field, by its Tag: the value chosen is written into the field and Enter
    // is handled there. A field without a list (no Tag, the number, the load date, the grid's editor off
    // the article column) does nothing; a cancelled list keeps the text.
    void cmdConsultar();
    void cmdConsultar(TextBox& campo);   // the same for a given field

private:
    // Before a command writes the relvanta's rows: whether any stored row of it is finalized (a failed read,
    // reported, counts as finalized). Finalized by another workstation while this window shows it open: told as
    // every write tells it (AvisarFinalizadaEnOtra), `queNoSeHizo` naming what was not done.
    bool FinalizadaAntesDeEscribir(const QString& queNoSeHizo);
    // A write found the relvanta finalized by another workstation: the clerk is told so, `queNoSeHizo` naming
    // what was not done, and the window shows it finalized (MostrarFinalizada).
    void AvisarFinalizadaEnOtra(const QString& queNoSeHizo);
    // The window shows the relvanta finalized, and opens no cell editor any more.
    void MostrarFinalizada();
    // Reloads the grid after rows were added or removed: recount, page `pagina` (0: the last), ordinals.
    void RecargarGrilla(int pagina);
    // What a bulk command needs before it runs: a loaded relvanta (else `sinCargar` under `titulo`), valid
    // price classes and no editor text left pending.
    bool PuedeCorrerProceso(const QString& sinCargar, const QString& titulo);
    bool mProcesoEnCurso = false;
    // The load-filter dialog kept between rounds (a cancelled round keeps its texts); made on first use.
    std::shared_ptr<std::unique_ptr<class FrmFiltrosCarga>> mFiltrosCarga;
};
