#pragma once
// The voucher class of the voucher library. A voucher window holds one instance with its four detail
// grids and calls it to number, check, prompt for and post the voucher; each lots dialog makes one of its
// own for the pipe-list helpers. The settings are read once, when the instance is made.
//
// One class, declared here and defined across the voucher folders by subject: each block below names the
// file that holds it, and docs/architecture.md ("The voucher folders") has the whole map. The constructor,
// the settings and the error convention are in vouchers/numbering/ClsCmnCptes.cpp.
// The module procedures that go with it: vouchers/numbering/ast.h (booklets, used numbers, accounting
// entry numbers) and vouchers/numbering/Stock.h (stock voucher numbers, lots, components, units).
#include "core/Errores.h"
#include "core/Moneda.h"
#include "vouchers/numbering/CargaCpte.h"
#include "vouchers/numbering/ControlGrabacion.h"
#include "vouchers/numbering/FiltroConsulta.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

class BarraEstado;
class FlexGrid;
class FilaSql;
class LecturasPosteo;
class MaestroArticulos;
class Pestanas;
class QWidget;
class TextBox;
class VentanaCargosReales;

// ---- error convention of the library's trapped operations ----

// A trapped operation runs as a list of steps. Each error goes to the data-access error handler
// (gDatos().ManejarError) with the operation's name: 4 repeats the failing step, 5 goes on with the next
// one, anything else leaves. A write path (Escritura) never goes on past a failed step: 5 leaves as well,
// so half-built statements are never run. Returns true when every step ran to its end.
enum class ModoPasos { Lectura, Escritura };
bool EjecutarPasosCpte(const QString& procedimiento, const std::vector<Paso>& pasos,
                       ModoPasos modo = ModoPasos::Lectura);

class ClsCmnCptes {
public:
    // Reads PIVA, PIVARec, AsientosXStock and LenDescripcion from the configuration table.
    ClsCmnCptes();
    ~ClsCmnCptes();
    ClsCmnCptes(const ClsCmnCptes&) = delete;
    ClsCmnCptes& operator=(const ClsCmnCptes&) = delete;

    // ---- public members ----
    bool DebitoProveedor = false;   // "ND" counts -1 in the VAT-book sign while set
    int gLenDesc = kLenDescDefecto;   // longest description a stock row keeps (1 .. kLenDescMaxima)
    QString NPP_Cliente;   // account of an NP order loaded into an FC/FP with more lines than a page
    QString NPP_IDCpte;    // that order's SucNroLetra; set and cleared with NPP_Cliente

    static constexpr int kLenDescDefecto = 100;
    static constexpr int kLenDescMaxima = 255;

    // ---- settings read on creation ----
    double PIVA() const { return mPIVA; }
    double PIVARec() const { return mPIVARec; }
    bool AsientosXStock() const { return mAsientosXStock; }

    // =====================================================================================
    // Pipe lists of lots, serials and positions (vouchers/lots/ClsCmnCptes_Listas.cpp)
    // A list is "|A|B|C|"; readers trim it, drop one leading "|" and take the pieces ending at each "|".
    // Arrays come back zero-based with one empty element at the end (n items: n + 1 elements).
    // =====================================================================================

    // Next automatic lot number: one more than the highest stored lot that is all digits.
    QString ObtieneLoteAutomatico();
    // The distinct non-blank items (case ignored), each preceded by a blank; "" for a text without "|".
    QString StrSerieLote(const QString& Serie_Lote);
    // Splits the list into `arreglo`. A text without "|" is one item; an unterminated last item is
    // reported and left out.
    void DescomponeSerieLote(const QString& Serie_Lote, QStringList& arreglo);
    // Splits "|pos*cant|..." into positions and quantities (at the first "*"), and the lots list.
    void DescomponePosicionCantidadLote(const QString& Posicion_Lote, const QString& PIPELotes,
                                        QStringList& ArrPosiciones, QStringList& ArrCantidades,
                                        QStringList& ArrLote);
    // Stock rows a line needs: distinct non-blank serials (or lots when no serials), or every item with
    // `SinConsolidar`.
    qint32 Cuenta_Series_Lotes(const QString& PipeSeries, const QString& PIPELotes, bool SinConsolidar = false);
    // Item at the 1-based position, untrimmed; "" outside the list.
    QString ExtraeSerieLote(const QString& Serie_Lote, int QuePosicion);
    // Every item ExtraeSerieLote reads, in order: a caller reading several splits the list once.
    static QStringList ItemsSerieLote(const QString& Serie_Lote);
    // Number of items (a text without "|" is one).
    qint32 Cantidad_Series_Lotes(const QString& Pipes);
    // "|" + the text from its second character with every "|" turned into CHR(255) + "|".
    QString InsertaCHR255(const QString& iPipe);
    // 1-based position of the value (trimmed, case ignored); item count + 1 when absent; 0 for a text
    // without "|" or a malformed list.
    qint32 Busca_Lotes_Series(const QString& PipeSeriesLotes, const QString& QueSerieLote);

    // =====================================================================================
    // Voucher-type signs (vouchers/numbering/ClsCmnCptes_Signos.cpp)
    // =====================================================================================

    // A stock voucher of type "SPNL" was already made on account of this voucher.
    bool TieneSPNL(const QString& Tcp, const QString& IdCptep);
    // Stock sign (1 entry, -1 exit) or, with `LibroIVA`, the VAT-book sign; 0 with a message when the
    // type is not in V_TA_CPTE.
    int ObtieneSignoComprobante(const QString& tc, bool LibroIVA = false);

    // =====================================================================================
    // Stock balances (vouchers/stock/ClsCmnCptes_Saldos.cpp)
    // "Ignorar" leaves a criterion out; it is every optional argument's default.
    // =====================================================================================

    static inline const QString kIgnorar = QStringLiteral("Ignorar");
    void ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, QString& UdBase,
                            const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv);
    double ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote);
    // Writes the codes it used into `IdDeposito` and `IdUnidad` when it fills them in.
    double ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote = kIgnorar,
                        const QString& NroSerie = kIgnorar, const QString& IdPosicion = kIgnorar);
    double ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote,
                        const QString& NroSerie, const QString& IdPosicion, QString& IdUnidad);

    // =====================================================================================
    // Lot, serial and position prompts (vouchers/lots/ClsCmnCptes_Pedidos.cpp)
    // Each opens its dialog for one article line and hands back the lists the window keeps in the line's
    // columns 21 and 22. Whatever did not end in an accept leaves the outputs holding the line's earlier
    // lists, so a cancel never erases them; the result says how the prompt ended.
    // =====================================================================================

    enum class ResultadoPedido {
        Aceptado,     // the dialog was accepted: the outputs hold its lists
        Cancelado,    // the user cancelled: the outputs hold the earlier lists
        Rechazado,    // the lists could not be made (the unseen choice could not cover the quantity, a line
                      // too small for a row, an article without positions, an error): earlier lists, said
        SinDialogo    // a quantity of 0: no dialog
    };

    // Entry of the serials or lots of an incoming line (the values typed one per unit).
    ResultadoPedido PideSerieLote(const QString& Articulo, double Cantidad, const QString& SerieAnt,
                                  const QString& LoteAnt, QString& SerieNvo, QString& LoteNvo, bool Serie = false,
                                  bool Lote = false, bool Talle = false);
    // Choice of lots and serials with stock for an outgoing line, shown or (MostrarForm false) unseen.
    // An empty `Deposito` is replaced by the configured default, in the caller's variable too.
    ResultadoPedido PideSerieLote_Salidas(FlexGrid& Grilla, const QString& Articulo, const QString& Descripcion,
                                          double& Cantidad, const QString& SeriesLoteAnt, const QString& CantidadANT,
                                          QString& SeriesLoteNvo, QString& CantidadesNvo, bool Lote, bool Serie,
                                          bool Talle, QString* Deposito = nullptr, bool MostrarForm = true);
    // The lot lists (column 21) and their quantities (column 22) of every grid row of the article, joined
    // into one list each.
    void CuentaLotesEnGrilla(FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                             QString& CantidadesEnGrid);
    // Choice of storage positions (and their lots) with stock for a line.
    ResultadoPedido PidePosicionLote(const QString& Articulo, const QString& IdUnidad, double Cantidad,
                                     const QString& Deposito, const QString& PosicionAnt, const QString& LoteAnt,
                                     QString& PosicionNVO, QString& LoteNvo, bool Posicion = true, bool Lote = false);

    // =====================================================================================
    // Stock posting (vouchers/stock/ClsCmnCptes_Stock.cpp) and its accounting entry
    // (vouchers/stock/ClsCmnCptes_Asiento.cpp)
    // =====================================================================================

    // The article lines of `MSFlexGrid2` become V_MV_STOCK rows: run at once (direct mode) or appended
    // to `SQLTemp` (statement-text mode, `GeneraSentenciaSQL`; the check of a loaded voucher's header goes before
    // what `SQLTemp` held). `HayError` is true when it stopped. The PE
    // number of its components is reserved for this run at once; a text's stays held for this window until it
    // posts into a batch that does not hold that text, or goes (vouchers/numbering/Stock.h).
    void ActualizaStock(FlexGrid& MSFlexGrid2, const QString& tc, const QString& SucNroLetra,
                        const QString& IdComplemento, QString& Fecha, QString& IdDeposito,
                        QString& IdDepositoDestino, QString& IdMotivoStock, QString& TcOrigen,
                        QString& ComprobanteOrigen, bool EsTransferencia, QString& Cuenta, bool GeneraSentenciaSQL,
                        QString& SQLTemp, bool& HayError, QString& IdTecnico, QString& LoteFijo, QString& Aduana,
                        QString& LoteOrigen, int SignoRemota, bool MuestraCartel, QString& IdVendedor,
                        double SecuenciaFija);
    // The stock accounting entry of the grid as statement text (each statement preceded by CR LF); ""
    // when nothing is to be written. `maestro`: the article master rows a posting has read already (the
    // rest are read here). `filas`: the entry's INSERTs are added there as rows, to be bound, and left out of
    // the text. `lecturas`: a posting's kept reads (settings, the motive's account, the type's sub-journal).
    // `loteDelQueLlama`: the batch a text goes to, as it stands; when it removes the voucher's entry first (a save
    // again), an entry stored now is no refusal here (the text's batch checks it where it runs). `proveedor`: a
    // purchase's supplier, where the file keeps it: its lines carry it, and another supplier's entry of the same
    // number is not this voucher's.
    QString GeneraAsientoStock(FlexGrid& Grid, QString& eMotivoStock, QString& tc, QString& Suc, QString& Nro,
                               QString& Letra, const QString& Fecha, bool& EsDebito, int TipoMov,
                               qint32 SoloRegistro, int& Secuencia, MaestroArticulos* maestro = nullptr,
                               std::vector<FilaSql>* filas = nullptr, LecturasPosteo* lecturas = nullptr,
                               const QString* loteDelQueLlama = nullptr, const QString& proveedor = QString());
    // Why the last GeneraAsientoStock gave no entry though the voucher needed one (its set-up is missing,
    // or the voucher is booked already); "" when it built the entry or none was due. Already shown to
    // the user; a posting stops on it.
    const QString& FaltaAsiento() const { return mFaltaAsiento; }
    // The stored vouchers this window loaded (AsignarDatosComprobante), with the header and the save mark read as
    // each was loaded: a posting of one of them saves it again, refused in its batch when somebody deleted, voided
    // or saved it in between (vouchers/numbering/ControlGrabacion.h).
    grabacion::CargasVentana& Cargas() { return mCargas; }

    // =====================================================================================
    // Detail grids: layout, loading, lookup and grid helpers (vouchers/detail/)
    // Column numbers: vouchers/detail/GrillasDetalleCpte.h.
    // Declared by the detail-grid work in this block: TextPropiedades, InicializaGrids, ActualizaBuchon,
    // ConsultaComprobante, ImporteCargosReales, ControlDeCargosReales, EstaRelacionadoAOtroComprobante,
    // ObtieneImporteCptesAsociados, CantRepartoPend, AsignarDatosComprobante, ValidaCantidadLineasCpte,
    // CuentaItems, MuestraDetalleTareas, MuestraDetalleArticulos, MuestraDetalleOtrosConceptos,
    // MuestraDetalle, TotalizadorControl, PintarFila, PintarColuma, TareaRepetida, ArticuloRepetido,
    // OtrosConceptosRepetidos, NumeroEsFraccion.
    // =====================================================================================

    // Lays out the four detail grids for voucher type `tc`: shape, headers, widths measured with `Obj`,
    // visible columns and the description columns' alignment. A grid given as nullptr is left alone,
    // with its edit box. Each line grid ends with one empty line, the control totals with four.
    // (vouchers/detail/ClsCmnCptes_Grillas.cpp)
    void InicializaGrids(FlexGrid* MSFlexGrid1, FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3, TextBox* TxtEdit,
                         TextBox* txtEdit2, TextBox* txtEdit3, const MedidaTexto& Obj, const QString& tc,
                         FlexGrid* MSFlexGrid4);
    // Binds an edit box to a grid column: its DataField, lookup table (Tag) and MaxLength. The box's
    // name says which grid it serves; any other box, or a column without a binding, gets none.
    void TextPropiedades(TextBox& Texto, int Columna);

    // Quantity of the article still to deliver on the voucher: ordered less moved in stock, never below 0.
    // (vouchers/detail/ClsCmnCptes_Carga.cpp)
    double CantRepartoPend(const QString& tc, const QString& SucNroLetra, const QString& IdArticulo);
    // Loads the stored voucher (`tc`, `SucNroLetra`, `IdComplemento`; with `Compras` the purchases tables
    // and `Proveedor` instead of the complement) into the task, article and other-concept grids, for a
    // voucher of type `CpteDestino` and letter `LetraDestino` (an empty letter of an "FC" becomes "A").
    // Article quantities are reduced to what is still to carry over; the article lines stop at one
    // printed page of the destination. `IdRepartoRM` -98 reverses the quantities' sign; it comes back
    // as the header's IdReparto (sales types). The header comes back in `LrcsCpte` when given.
    // Nothing reaches the grids unless the load completes or the user chose to go on past a failure.
    ResultadoCarga AsignarDatosComprobante(const QString& tc, const QString& SucNroLetra,
                                           const QString& IdComplemento, FlexGrid& MSFlexGrid1,
                                           FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3, bool Inicializar,
                                           FilaCampos* LrcsCpte, bool Compras, const QString& Proveedor,
                                           int& IdRepartoRM, bool ConvertirMoneda, const FiltroTareas& WhrTareas,
                                           const QString& CpteDestino, QString& LetraDestino);

    // ---- line limit and item counts (vouchers/detail/ClsCmnCptes_Conteos.cpp) ----
    // Whether the used rows of the grids given (tasks, articles, other concepts; a null grid adds none)
    // plus `Agragarle` still fit one printed page of `tc` and `Letra`. `CantLineas` receives the lines
    // per page (0: no limit) unless `LineasAnteriores`, when it is taken as given; `CantLineasUsadas` the
    // used rows (not written when there is no limit). A failure the user leaves gives false.
    bool ValidaCantidadLineasCpte(const QString& tc, const QString& Letra, FlexGrid* MSFlexGrid1,
                                  FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3, qint16& CantLineas,
                                  qint16& CantLineasUsadas, qint32 Agragarle, bool LineasAnteriores);
    // Used rows of each grid given and the article units: the quantities added exactly, rounded once
    // (halves to even) at the end. Returns the rows of the three grids together; 0 when the user leaves.
    qint32 CuentaItems(FlexGrid* MSFlexGrid1, FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3, qint32& CantTareas,
                       qint32& CantArticulos, qint32& CantOtrosConceptos, qint32& TotUnidades);
    // Whether the number read from the value's text has a fractional part (any size).
    bool NumeroEsFraccion(const QVariant& Numero);

    // ---- row helpers (vouchers/detail/ClsCmnCptes_Filas.cpp) ----
    // Status-bar description of the current row: tasks and other concepts in panel 4, articles in
    // panel `Columna` with the available stock in the first panel keyed "Stock" (case ignored).
    void MuestraDetalle(const QString& Detalle, BarraEstado& StatB, qint32 Columna);
    void MuestraDetalleTareas(FlexGrid& MSFlexGrid1, BarraEstado& StatB);
    void MuestraDetalleArticulos(FlexGrid& MSFlexGrid2, BarraEstado& StatB, qint32 Columna);   // ignores errors
    void MuestraDetalleOtrosConceptos(FlexGrid& MSFlexGrid3, BarraEstado& StatB);
    // Background of every cell of a row / of rows `FilaDesde` to `FilaHasta` (-1: first, last) of a
    // column. Colours are red + 256 x green + 65536 x blue. PintarColuma ignores errors.
    void PintarFila(qint32 Fila, FlexGrid& MsFlexGrid, qint32 Color);
    void PintarColuma(qint32 Columna, FlexGrid& MsFlexGrid, qint32 FilaDesde, qint32 FilaHasta, qint32 Color);
    // The first data row other than `FilaIgnorar` whose code (column 0) equals the code, trimmed and
    // case ignored; `FilaEncontrada` is left alone when there is none.
    bool TareaRepetida(FlexGrid& MSFlexGrid1, const QString& Tarea, qint32 FilaIgnorar, qint32& FilaEncontrada);
    bool ArticuloRepetido(FlexGrid& MSFlexGrid2, const QString& Articulo, qint32 FilaIgnorar,
                          qint32& FilaEncontrada);
    bool OtrosConceptosRepetidos(FlexGrid& MSFlexGrid3, const QString& OtroConcepto, qint32 FilaIgnorar,
                                 qint32& FilaEncontrada);

    // ---- control totals (vouchers/detail/ClsCmnCptes_Totalizador.cpp) ----
    // Fills the control-totals grid: one summary row per visible tab of `SSTab1` (services with their
    // time, articles with their quantity and its breakdown by category, type or article code, other
    // concepts), then a blue closing row. The breakdown stays in gListaTotalizador.
    void TotalizadorControl(FlexGrid& MSFlexGrid1, FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3,
                            FlexGrid& MSFlexGrid4, Pestanas& SSTab1, bool AbiertoPorRubro, bool AbiertoPorTipo);

    // The lookup dialog for `tc` (a type or a pseudo type such as "RM/PENDIENTES"), narrowed by `Filtro`:
    // the chosen number ("" when none; orders: the ticked ones joined by ","), complement and supplier.
    // (vouchers/detail/ConsultaComprobante.cpp)
    void ConsultaComprobante(const QString& tc, QString& Respuesta, const FiltroConsulta& Filtro,
                             QString& IdComplemento, QString& Proveedor);
    // The audit row of an action on a stored voucher (creation, change or deletion), run at once or handed
    // back in `SentenciaSQL` as statement text. False when it could not be built or the database refused
    // it (said through the error service and the error row when running at once). A type longer than 4, a
    // number longer than 13, a complement beyond 32 bits, and an entry number that is no number, lies
    // beyond the amounts' range or has more than 15 significant digits are refused in both ways, by name.
    // (vouchers/detail/AccionComprobante.cpp)
    bool ActualizaBuchon(const QString& tc, const QString& SucNroLetra, const QString& IdComplemento, bool lEsAlta,
                         bool lEsModificacion, bool GeneraSentencia, QString& SentenciaSQL, const QString& NroAsiento);
    // Related vouchers and real charges (vouchers/detail/ComprobantesRelacionados.cpp).
    // Balance of the real charges applied to the account; nothing when it could not be read (reported).
    std::optional<Moneda> ImporteCargosReales(const QString& Cuenta);
    // Shows the caller's real-charges window for the customer and registration, modal.
    void ControlDeCargosReales(VentanaCargosReales& FrmCtrlCargosReales, const QString& Cliente,
                               const QString& Matricula);
    // Whether a voucher made from this one (same complement) is stored; annulled ones count when asked.
    bool EstaRelacionadoAOtroComprobante(const QString& tc, const QString& SucNroLetra, const QString& Complemento,
                                         bool TenerEnCuentaAnulados);
    // Total amount of the vouchers not annulled made from this number (any complement); NULL counts 0.
    Moneda ObtieneImporteCptesAsociados(const QString& tc, const QString& SucNroLetra);

private:
    double mPIVA = 0;
    double mPIVARec = 0;
    bool mAsientosXStock = false;
    double mUltimoAsiento = 0;   // last entry number GeneraAsientoStock assigned on this instance
    QString mClaveUltimoAsiento;   // month, period and record type of mUltimoAsiento
    QString mFaltaAsiento;
    grabacion::CargasVentana mCargas;
};

// The settings of a new instance as the constructor reads them (exposed for the tests).
int LenDescripcionDeConfiguracion(const QString& valor);
