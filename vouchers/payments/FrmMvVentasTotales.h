#pragma once
// The totals dialog of the voucher library: a totals tab (discounts, taxable bases, VAT at three rates and
// the surcharge, perceptions, internal taxes, ITC, total) and a payment-means tab. The totals class is its
// only caller: it fills the exchange record (RegistroTotales, owned by the class), shows the dialog modal
// and reads the record back. The dialog works on that record; its widgets exist once it is made, its
// load step runs when it is first shown (or Cargar is called).
//
// Where its code lives (vouchers/payments/):
//   FrmMvVentasTotales.cpp              the window and its controls, the box and label tables
//   FrmMvVentasTotales_Carga.cpp        load, activation, the window's keys, the tab switch, cancel,
//                                       the payment grid's set-up
//   FrmMvVentasTotales_Calculo.cpp      CalcularTotales in its steps, and its percentage helpers
//   FrmMvVentasTotales_Validacion.cpp   CampoValida on the totals boxes
//   FrmMvVentasTotales_Campos.cpp       the totals boxes' focus, keys, highlighting and hand-typed total
//   FrmMvVentasTotales_Aceptar.cpp      accept, the acceptance checks, the copy of the boxes, the refresh
//                                       of a kept dialog
//   FrmMvVentasTotales_Numeracion.cpp   numbering and accounting lookups, the receipt number
//   FrmMvVentasTotales_Pagos.cpp        payment rows, their totals and withholdings
//   FrmMvVentasTotales_Edicion.cpp      the payment grid's in-cell editing and the payment cells' checks
//   FrmMvVentasTotales_Cheques.cpp      a cheque taken from the portfolio
//   FrmMvVentasTotales_Consultas.cpp    the F5 lookups of the payment tab
#include "core/Moneda.h"
#include "core/NumeroTecleado.h"
#include "platform/Controles.h"
#include "platform/ControlesArreglo.h"
#include "platform/ControlesFormulario.h"
#include "vouchers/totals/PartesTotales.h"
#include "vouchers/totals/RegistroTotales.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class FlexGrid;
class Pestanas;

class FrmMvVentasTotales : public FormularioVB {
    Q_OBJECT
public:
    // `registro` outlives the dialog (the totals class owns both).
    explicit FrmMvVentasTotales(RegistroTotales& registro, QWidget* padre = nullptr);
    ~FrmMvVentasTotales() override;

    // ---- the exchange record: the public members, in their declared order ----
    RegistroTotales& Registro() { return mRegistro; }
    const RegistroTotales& Registro() const { return mRegistro; }

    // ---- controls ----
    Frame* FrmBtn = nullptr;
    CommandButton* cmdAceptar = nullptr;    // "[F2]  Aceptar"
    CommandButton* cmdCancelar = nullptr;   // "[ESC] Cancelar", the window's cancel button
    Pestanas* SSTab1 = nullptr;             // tab 0 the totals, tab 1 the payment means
    // Tab 0.
    Frame* FrameTot = nullptr;
    ArregloControles<TextBox> txtFields{QStringLiteral("txtFields")};   // 0 to 37, found by DataField
    ArregloControles<Label> lblTotales{QStringLiteral("lblTotales")};
    Label* lbldescServicios = nullptr;
    Label* lbldescArticulos = nullptr;
    Label* LblOtrosConceptos = nullptr;
    ArregloControles<Label> lblPorcDto{QStringLiteral("lblPorcDto")};
    Frame* Frame1 = nullptr;                // the chained purchase discounts
    Label* Label1 = nullptr;
    Label* Label3 = nullptr;
    Label* lblTotalDescontado = nullptr;
    Label* lblLineaDtos = nullptr;
    // Tab 1.
    Label* Label2 = nullptr;
    FlexGrid* MSFlexGrid2 = nullptr;        // the payment-means grid, 18 columns
    TextBox* txtEdit2 = nullptr;            // its in-cell editor, hidden until used
    CommandButton* CmdConsulta = nullptr;
    CheckBox* ChkImprimeCobranza = nullptr;
    Frame* FrmTotales = nullptr;
    TextBox* TxtTot_Debitos = nullptr;
    TextBox* TxtTot_Cobrado = nullptr;
    TextBox* TxtTot_Creditos = nullptr;
    TextBox* TxtTot_Descuentos = nullptr;
    TextBox* TxtAnticipo = nullptr;

    // ---- public operations, in the order of the dialog's interface ----
    // Each marked with the file that defines it.
    // `Cheque`: the series, "-" and the number; bank, series and number are compared each on its own.
    bool PagoCpteMPDuplicado(const QString& Tco, const QString& Banco, const QString& Cheque, int& Enfila);   // _Pagos
    void CalcularTotales(bool CalcularIVA, bool ReCalcularNeto);
    void MediosPagoDefault();                                                                  // _Pagos
    void PintarImportes();                                                                     // _Pagos
    void TxtFields_KeyDown(int Index, int& KeyCode, int Shift);
    void CampoValida(TextBox& Texto);
    bool DatosValidos();                                                                       // _Aceptar
    void Aceptar();                                                                            // _Aceptar
    void CargarValores();                                                                      // _Aceptar
    void AsignarNumeroComprobante();                                                           // _Numeracion
    void MsflexKey(FlexGrid& MsFlexGrid, int& KeyCode);                                        // _Edicion
    void EditKeyCode(FlexGrid& MsFlexGrid, TextBox& Edt, int KeyCode, int Shift);             // _Edicion
    void MsflexGridEdt(FlexGrid& MsFlexGrid, TextBox& Edt, int KeyAscii);                     // _Edicion
    void TextPropiedades(TextBox& Texto, long Columna);                                        // _Edicion
    void ObtieneTotales();                                                                     // _Pagos
    void Tot_Retenciones();                                                                    // _Pagos
    QString FNTC();                                                                            // _Numeracion
    void BlanqueaFila(FlexGrid& MsFlexGrid, long Fila, long Desde = 0);                        // _Numeracion
    QString ObtieneEQCpteCont(const QString& tc);                                              // _Numeracion
    QString ObtieneTipoRegCont();                                                              // _Numeracion
    QString NumerarEnBaseA(QString tc);                                                        // _Numeracion
    void PagoCpteMPVaciaLinea(int Enfila);                                                     // _Pagos
    void AgregaCheque(const QString& CodBanco, const QString& NroCheque);                     // _Cheques
    void cmdConsultar();                                                                       // _Consultas
    bool CargoMediosDePago();                                                                  // _Pagos
    // Something collected: a payment row with its account, or discounts granted that count (a discount of
    // the whole balance collects it with no row). What the accept hands the caller as payments held.
    bool CobroCargado();                                                                       // _Pagos
    Moneda ImportePorcentajeDto(Moneda Importe, double PorcDto) const;
    Moneda ImporteMenosPorcDto(Moneda Importe, double PorcDto) const;
    void InicializaGrids();
    void Resalta(int lIndex, bool Resaltado);
    bool EsBiendeUso(const QString& QueCuenta, QString* CDAcum = nullptr, QString* CdEjer = nullptr);   // _Numeracion

    // ---- events of the window (raised by the platform; public so a caller or test can raise them) ----
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int& KeyCode, int Shift);
    void SSTab1_Click(int PreviousTab);
    void cmdAceptar_Click();
    void cmdCancelar_Click();
    void CmdConsulta_Click();

    // Whether the last field validation refused its value.
    bool ErrorValidacion() const { return mErrorValidacion; }
    // Index of the totals box that last took the focus.
    // The current user may grant a 100 % discount (read at load from the user's row).
    bool DerechoDescuentoTotal() const { return mDerechoDescuentoTotal; }
    void DerechoDescuentoTotal(bool v) { mDerechoDescuentoTotal = v; }
    // Index of a totals box by its data field (case ignored); ErrorVB 340 for a field no box has.
    TextBox& Campo(const QString& DataField) const;
    // A totals box as a field that takes a number, by its data field (FrmMvVentasTotales_Validacion.cpp):
    // the amounts keep the configured decimals, the rates and percentages four, their own.
    static CampoNumerico CampoDeCaja(const QString& DataField);

    // A kept dialog shown again (FrmMvVentasTotales_Aceptar.cpp): its totals rebuilt from the record as
    // the load step builds them, the payment rows kept, the payment totals taken again.
    void Refrescar();

    // The receipt number (FrmMvVentasTotales_Numeracion.cpp). AsignarNumeroComprobante takes the customer
    // account from CuentaCliente and reserves the next "CB" number for this run; the branch, number and
    // letter come back here. A new AsignarNumeroComprobante gives the reserved number back, and so does a
    // cancel, unless an accept closed the dialog since the number was taken (it is the accepted voucher's).
    QString CuentaCliente;
    QString SucursalRecibo, NumeroRecibo, LetraRecibo;
    bool ReciboReservado() const { return mReciboReservado; }
    void LiberarNumeroRecibo();   // nothing for a number an accept closed with

protected:
    void showEvent(QShowEvent* e) override;

private:

    // Building the window (FrmMvVentasTotales.cpp).
    void CrearPestanaTotales(QWidget* pagina);
    void CrearPestanaPagos(QWidget* pagina);
    void ConectarCampos();
    // What the load takes from the record, again when a kept dialog is refreshed (_Carga.cpp): the nets
    // as received with the rows of rates that show, and the subtotals the discounts apply to.
    void TomarNetosRecibidos();
    void TomarSubtotalesRecibidos();
    // The boxes' texts as the load leaves them: the earlier values a validation tells a change by.
    void TomarAnteriores();
    // Events of the totals boxes (FrmMvVentasTotales_Campos.cpp).
    void txtFields_GotFocus(int Index);
    void txtFields_KeyPress(int Index, int& KeyAscii);
    void txtFields_LostFocus(int Index);
    void txtFields_Validate(int Index);
    void DerivarNetoDeTotal(const QString& texto);   // the total as typed and taken
    void ValidarAlSalir(TextBox& caja);   // the check every way out of a box runs
    bool ValidarCajaConFoco();            // that check on the focused box, for the accept; false: refused
    void EnfocarPrimeraCaja();            // the focus on the current tab's first box, once shown
    // The recomputation (FrmMvVentasTotales_Calculo.cpp): the boxes and state read into the totals
    // engine's inputs, and its parts shown.
    EntradasTotales Entradas(bool CalcularIVA, bool ReCalcularNeto);
    void Mostrar(const EntradasTotales& e, const PartesTotales& p);
    // The hand-typed total mode: the total box opened and the partial rebuilt from the kinds' subtotals
    // (_Campos.cpp); at activation the focus then goes to the first box that takes typing.
    void PrepararTotalManual();
    void EnfocarTotalManual();
    // Validation (FrmMvVentasTotales_Validacion.cpp): ValidarCampo reads the box once and hands it to its
    // rule; each rule answers whether the box is one of its own.
    struct CajaLeida;
    void ValidarCampo(TextBox& Texto);
    bool ValidarTasa(CajaLeida& c);
    bool ValidarImporteDeImpuesto(CajaLeida& c);
    bool ValidarTotal(CajaLeida& c);
    bool ValidarImporteDescuento(CajaLeida& c);
    bool ValidarPorcentajeDescuento(CajaLeida& c);
    bool ValidarNeto(CajaLeida& c);
    bool ValidarParcial(CajaLeida& c);
    bool ValidarDescuentoEncadenado(CajaLeida& c);
    bool ValidarSubtotal(CajaLeida& c);
    void Rechazar(const QString& mensaje);
    void Recalcular(bool CalcularIVA, bool ReCalcularNeto);
    double DescuentoEfectivo(double general, const std::array<double, 3>& porClase) const;
    // The payment grid (FrmMvVentasTotales_Edicion.cpp, _Pagos.cpp).
    void ConectarPagos();
    void ValidarCampoPago(const QString& campo, const QString& texto);
    void ValidarCuentaPago(const QString& texto);
    void ValidarImportePago(const QString& texto);
    void ValidarNumeroPago(const QString& texto);
    void ValidarBancoPago(const QString& texto);
    void ValidarClearingPago(const QString& texto);
    // Payment refusals name the row while the dialog is accepted (FrmMvVentasTotales_Edicion.cpp).
    void RechazarPago(const QString& mensaje);
    // The open editor left, whichever way: its cell's check runs; accepted, the text goes into the cell it
    // covers and the payment totals are taken again. False when refused: the editor stays open. A refusal
    // is told once for one user action, however many of its events come here.
    bool DejarEditor();
    // The payment tab's part of the accept: the discounts granted, the open editor, every row with an
    // account checked as its cells are (named by row), its columns those of its account, an amount in every
    // such row, and the sums within range; then the amounts written as on entry.
    bool PagosValidos();
    // The row's description, payment type, currency and rate are its account's ("" when they are).
    QString FilaSinSuCuenta(int fila);
    // The discounts granted checked: an amount, not negative, not above the balance still open (named by the
    // box). `propuesta`: the row of the untouched cash proposal, when the caller knows it better than the
    // cells do (the accept's checks put them in their plain form); else FilaPropuesta.
    bool DescuentosOtorgadosValidos(std::optional<int> propuesta = std::nullopt);
    // The discounts granted that count: 0 for an empty box, none for a text the check refuses.
    std::optional<Moneda> DescuentosOtorgados() const;
    // The first row (-1: the discounts granted) at which a payment sum (collected, or one withholding) would
    // leave the range of an amount, 0 when none does; `fila` counted as `importe` when given.
    int FilaFueraDeRango(int fila = 0, const Moneda* importe = nullptr) const;
    void txtEdit2_KeyDown(int& KeyCode, int Shift);
    void EnlazarEditor();
    void EscribirEditor(FlexGrid& MsFlexGrid, TextBox& Edt);
    void AbrirEditor(FlexGrid& MsFlexGrid, TextBox& Edt, int KeyAscii);
    void SiguienteFila(FlexGrid& MsFlexGrid);
    // Another data row holds the cheque (bank, series and number each compared); `Enfila` is that row.
    bool FilaConCheque(const QString& Banco, const QString& Serie, const QString& Numero, int& Enfila) const;
    // Focus moved only where it can go (the window shown, the control visible and enabled).
    static bool Enfocar(QWidget* w);
    // Runs a handler's body as one step of EjecutarPasos under the connection's error service (named
    // `procedimiento`), as every handler of the dialog reports: a failure is told and the body stops there.
    void Atrapar(const QString& procedimiento, const std::function<void()>& cuerpo);

    RegistroTotales& mRegistro;
    bool mActivacionPendiente = false;   // shown and not yet activated

    // ---- private state shared by the dialog's parts ----
    int mIndiceFoco = 0;
    bool mErrorValidacion = false;
    bool mAceptando = false;
    int mIntentosAceptar = 0;
    QString mCuentaContado;
    bool mUsaMultiplesDescuentosCompras = false;
    bool mRecalcularIVA = false, mRecalcularIVARec = false, mRecalcularIVA2 = false, mRecalcularIVA3 = false;
    QString mAntPorcentDescuento, mAntPorcentDescuento1, mAntPorcentDescuento2, mAntPorcentDescuento3;
    QString mAntAlicIva, mAntAlicIvaRec, mAntAlicIVA2, mAntAlicIVA3;
    QString mAntImporteIVA, mAntImpIVARec, mAntImpIVA2, mAntImpIVA3, mAntImpuestoInt, mAntPercepIVA, mAntPercepIb;
    Moneda mBaseParcial;
    Moneda mBaseNetoGravado, mBaseNetoGravado2, mBaseNetoGravado3, mBaseNetoNoGravado;
    // The nets' texts as the last recomputation showed them (discounts and advance already off).
    QString mNetoGravadoMostrado, mNetoNoGravadoMostrado;
    Moneda mSubServicios, mSubArticulos, mSubOtrosConceptos;
    std::optional<Moneda> mTotalTecleado;   // the total typed by hand and taken (hand-typed total mode)
    bool mRecargoTecleado = false;          // the surcharge rate was typed: it applies to the whole taxed net
    TextBox* mControlActivo = nullptr;
    int mFilaEditor = 0, mColEditor = 0;   // the cell the open editor covers
    bool mChequeandoCelda = false;         // a payment cell's check is running (its own moves write nothing)
    bool mRechazoReciente = false;         // the editor's check refused during the current key or click
    int mFilaFueraDeRango = 0;             // set by ObtieneTotales: see FilaFueraDeRango

    bool mDerechoDescuentoTotal = false;
    bool mCancelado = false;          // hidden by a cancel: no box validates any more until shown again
    std::array<bool, 38> mPorValidar{};   // the box took the focus and is still to be validated on leaving
    // The cash row the dialog proposed, its cells as the proposal left them: while nobody types into it, it
    // is the open balance and follows it (FrmMvVentasTotales_Pagos.cpp).
    std::optional<std::vector<QString>> mFilaPropuesta;
    int FilaPropuesta() const;   // the row that still holds it unchanged; 0 when none does
    void TecleadoEnFila(int fila);   // something typed into that row: it is no proposal any more
    void SeguirSaldo();          // that row takes the open balance again (none when the balance is 0)
    // The payment tab as the last completed accept left it: a cancel puts it back, so what the caller read
    // then stays true of the dialog it keeps.
    struct EstadoPagos {
        std::vector<std::vector<QString>> filas;
        QString descuentos;
        int imprimir = 0;
        std::optional<std::vector<QString>> propuesta;
    };
    std::optional<EstadoPagos> mPagosAceptados;
    void GuardarPagosAceptados();
    void VolverAPagosAceptados();
    // A cash invoice is paid whole: what the payments collect is its total ("" when it is, else why not).
    QString MotivoContado() const;
    // The last refusal told (box, text and message): the same refusal of the same text is not told again.
    QString mRechazoDicho;
    bool mReciboReservado = false;        // SucursalRecibo/NumeroRecibo/LetraRecibo are held for this run
    bool mReciboAceptado = false;         // ... and belong to an accepted display: a later cancel keeps them
    void OlvidarNumeroRecibo();           // the held number dropped here, left to whoever holds it
    bool AlicuotasIVAValidas();
};
