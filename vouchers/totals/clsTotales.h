#pragma once
// The totals class shared by the price survey and the voucher library. One instance holds the discount,
// tax and total amounts of one voucher, the general VAT rates and the price-list switches read from the
// configuration when it is created.
//
// Where its code lives:
//   vouchers/totals/clsTotales.cpp            members, constructor, Inicializa, MuestraImporte, amount helpers
//   vouchers/totals/clsTotales_Precios.cpp    ImporteLista and ImporteMoneda (list price of an article; the
//     survey uses these)
//   vouchers/totals/clsTotales_Totales.cpp    the voucher totals operations declared in the last block
//     below (Totalizar and its helpers).
//   vouchers/totals/clsTotales_Lineas.cpp     what one line shows and charges (Importes*) and the line
//     totals of one row (TotalizaLinea*).
//   vouchers/totals/clsTotales_Dialogo.cpp    the second half of Totalizar: the hand-over to the totals
//     dialog, its display or silent totalling, the values read back and the dialog released or kept.
#include "core/Moneda.h"
#include "vouchers/totals/ImportesLinea.h"
#include "vouchers/totals/LineasGrilla.h"
#include "vouchers/totals/RegistroTotales.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

class BarraEstado;
class FlexGrid;
class FrmMvVentasTotales;
class Label;
class Recordset;

// A date and time as the price lookups take the voucher's (the server's "now" when none is given).
QString TextoFechaHora(const QDateTime& momento);

// The payment tab's totals (mTotalDebitos ... mTotalAnticipo, MpNombreEfectivo, MpNombreTarjeta) are the
// members of TotalesDePagos, as the record holds them.
class clsTotales : public TotalesDePagos {
public:
    // Reads the configuration once (later changes of the table do not reach this instance).
    clsTotales();
    ~clsTotales();
    clsTotales(const clsTotales&) = delete;
    clsTotales& operator=(const clsTotales&) = delete;

    // Tests: runs as each VAT slot's net is about to be derived from final prices (the slot, 0 to 2).
    static inline std::function<void(int)> AlDerivarTasaPrueba;

    // ---- public members, in declaration order ----
    Moneda mTotalCobrarComanda;   // amount of an order to collect (input of the totals dialog)
    double mDescuento = 0;        // general discount percentage
    double mDescuento1 = 0;       // discount percentage of services
    double mDescuento2 = 0;       // discount percentage of articles
    double mDescuento3 = 0;       // discount percentage of other concepts
    Moneda mImporteFCAnticipo;    // advance already invoiced
    Moneda mImporteDescuento;
    Moneda mImporteDescuento1;
    Moneda mImporteDescuento2;
    Moneda mImporteDescuento3;
    Moneda mSubtotal;
    QString mAlicIVA;             // VAT rates as texts
    QString mAlicIVARec;
    QString mAlicIVA2;
    QString mAlicIVA3;
    Moneda mImporteIVA;
    Moneda mImporteIVARec;
    Moneda mImporteIVA2;
    Moneda mImporteIVA3;
    Moneda mImporteIVAInsumos;    // cleared by Inicializa; nothing else uses it
    Moneda mPercepcionIVA;
    Moneda mPercepcionIBrutos;
    Moneda mRetencionGanancias;   // input: income-tax withholding
    Moneda mImpuestoInterno;
    Moneda mImpuestoITC;
    Moneda mNetoGravado;
    Moneda mNetoNoGravado;
    Moneda mTotal;
    Moneda mServiciosSinIVA;
    Moneda mRepuestosSinIVA;
    Moneda mOtrosSinIVA;
    Moneda mTotalM3;              // unit totals of the article lines, shown by MuestraImporte
    Moneda mTotalBL;
    Moneda mTotalKG;
    bool Aceptar = false;         // the totals dialog was accepted (or totals computed without it)
    std::shared_ptr<FrmMvVentasTotales> FrmMvVTotales;   // the totals dialog, made by the totals side
    bool mNoMostrarMediosDePago = false;
    bool mEsProveedores = false;  // purchase voucher
    bool mEsFacturaContado = false;
    bool mTienePagos = false;
    bool mImprimirRecibo = false;
    Moneda mPorcentajeRetGan;
    Moneda mPorcentajeRetIB;
    Moneda mPorcentajeRetIVA;
    double MPorcRecargo = 0;      // not used by the class (ImporteLista takes its own surcharge)
    double MPorcMDescuento1 = 0;  // chained purchase discounts
    double MPorcMDescuento2 = 0;
    double MPorcMDescuento3 = 0;
    double MPorcMDescuento4 = 0;
    double MPorcMDescuento5 = 0;
    Moneda MImpMDescuento1;
    Moneda MImpMDescuento2;
    Moneda MImpMDescuento3;
    Moneda MImpMDescuento4;
    Moneda MImpMDescuento5;
    bool mOcultarTotales = false;
    QString mFechaCpte;           // not used by the class
    double gAlicIVA = 0;          // general VAT rate in percent (PIVA; 0 under CONDIVA 5 or 7)
    double gAlicIvaRec = 0;       // VAT surcharge rate in percent (PIVARec; 0 under CONDIVA 5 or 7)
    // The company charges no VAT (its condition is 5 or 7): its lines carry none, whatever rate an article
    // carries, and its vouchers charge their lines as shown.
    bool mEmpresaSinIva = false;
    bool gDevolucionProveedor = false;   // return to a provider: master prices are not taken as VAT-included
    // A foreign price without a usable rate for the day: ImporteLista shows the missing-rate message when
    // mAvisarFaltaCotizacion is on (a run over many articles turns it off and counts them instead), and
    // sets mSinCotizacion; its result (0) is then no price at all, not a price of 0.
    bool mAvisarFaltaCotizacion = true;
    bool mSinCotizacion = false;
    // What the class and the totals dialog exchange; Totalizar fills its inputs on every call.
    RegistroTotales mRegistro;
    // The last Totalizar met more distinct VAT rates than the three slots hold: no slot dropped a line
    // (its VAT is in the total), and a call that would show the dialog refused instead, with a message.
    bool mTasasExcedidas = false;

    // ---- operations of the survey side ----

    // Clears the discount percentages and the amounts of one voucher.
    void Inicializa();

    // The price of an article: price class `ClasePr` (0 cost, 1 to 8) of the list `IdLista` and type
    // `TipoLista`, or of the article master when `IdLista` is empty; the offer class instead while the list
    // row's offer period covers `FechaCPte` (an empty one is set to the server's date and time: when that
    // cannot be read it stays empty, no offer applies and a foreign price finds no rate); converted
    // to the local currency when several currencies are in use; taxes of final prices and VAT taken out as
    // the configuration says; on the purchase side, less the provider's conditions (grid columns 47-49 of
    // the current row in, 50-58 out) and plus the list's surcharges; finally plus `MPorcRecargo` percent.
    // Messages about an article missing from the list are left out with `SinMensajeError`. Errors go to the
    // error reporter as "ImporteLista"; leaving returns the price as computed so far.
    Moneda ImporteLista(const QString& IdLista, qint16& ClasePr, QString& CodArticulo, bool& TieneIVA,
                        Moneda& PrecioConIVA, const QString& TipoLista, double TasaIVA, QString& FechaCPte,
                        double MPorcRecargo, const QString& MonedaCpte, QString& CodArtPro, Moneda& Precio_Lista,
                        bool esproveedores, FlexGrid* MsFlexGrid, bool SinMensajeError);
    // The same price from the list's row of the article already read, by a run that reads the rows of many
    // articles in one statement (SqlFilasLista) in the snapshot its per-article reads would share: `Fila`
    // positioned on the article's row, null when the list has none for it, nothing to read it here as above.
    // For the article master (an empty `IdLista`) the row is read as above.
    Moneda ImporteLista(std::optional<const Recordset*> Fila, const QString& IdLista, qint16& ClasePr, QString& CodArticulo,
                        bool& TieneIVA, Moneda& PrecioConIVA, const QString& TipoLista, double TasaIVA,
                        QString& FechaCPte, double MPorcRecargo, const QString& MonedaCpte, QString& CodArtPro,
                        Moneda& Precio_Lista, bool esproveedores, FlexGrid* MsFlexGrid, bool SinMensajeError);
    // The statement that reads the list rows ImporteLista reads (the code and the columns its steps read),
    // for `cantidad` articles at once: bound values IdLista (aligned to 4), TipoLista, then the `cantidad`
    // codes (aligned to 25).
    static QString SqlFilasLista(int cantidad);

    // `Importe` converted with the rate of currency `Moneda` on the day of `Fecha` (a blank one is set to
    // the server's date and time; to look up a rate, never to the workstation's clock in its place, see
    // FechaParaCotizacion). `Cotizacion` -1 asks for the stored rate; any other value is used as given. A
    // missing rate row shows a message, sets `lHayError` and gives 0. Errors reach the caller.
    Moneda ImporteMoneda(Moneda Importe, bool& lHayError, const QString& Moneda, ::Moneda& Cotizacion,
                         qint32& IdCotizacion, QString& Fecha);

    // Small amount helpers: the formula is taken on the exact values and rounded once to four decimals,
    // halves to the even digit. The discount ones are the totals dialog's too.
    Moneda ImporteConIva(Moneda Importe, double Alic) const;          // Importe + Importe x Alic / 100
    Moneda ImporteSinAlicIva(Moneda Importe, double Alic) const;      // Importe / (Alic / 100 + 1)
    static Moneda ImportePorcentajeDto(Moneda Importe, double PorcDto);   // Importe x PorcDto / 100
    static Moneda ImporteMenosPorcDto(Moneda Importe, double PorcDto);    // Importe - Importe x PorcDto / 100

    // Shows the amount (formatted with the configured decimals) in the last panel of the status bar, the
    // unit totals in the panels keyed "M3", "BL" and "KG", and the amount in the label; either may be absent.
    void MuestraImporte(const QString& Importe, BarraEstado* StatB, Label* LblBlack);

    // ---- voucher totals and taxes (vouchers/totals/clsTotales_Totales.cpp) ----
    Moneda ObtieneImporte(FlexGrid* MSFlexGrid1, FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3,
                          const QString& CondivaCliente = {}, const QString& Letra = {}, const QString& IDPercIB = {},
                          const QString& IDPercIVA = {}, bool ExIvaServicios = false, bool ExIvaArticulos = false,
                          bool ExIvaOtros = false);
    double ImporteIVA(Moneda Importe, double TasaIVA = 0) const;
    Moneda ImporteProporcionalPercep(FlexGrid& MSFlexGrid1, FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3);
    Moneda ImporteIVAREC(Moneda Importe, Moneda AlicuotaIREC = Moneda());
    // The surcharge rate ImporteIVAREC takes for `AlicuotaIREC` (the configured one for 0 or less);
    // nothing when the customer owes no surcharge.
    std::optional<double> TasaRecargo(Moneda AlicuotaIREC) const;
    void Totalizar(FlexGrid* MSFlexGrid1, FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3, const QString& CondivaCliente,
                   const QString& Letra, bool ExIvaServicios, bool ExIvaArticulos, bool ExIvaOtros,
                   bool MuestraFormTotales, const QString& Proveedor, const QString& CondicionCpra, bool SoloTotalizar,
                   const QString& IDPercIB, const QString& IDPercIVA, bool Totalmanual, const QString& TcCtrol,
                   const QString& Sucursal);
    void TotalizaLineaTareas(FlexGrid& MSFlexGrid1, long Linea, const QString& Letra, const QString& IdTarea,
                             bool TotalFinal = false, bool EsExentoDeIvaServicios = false);
    void TotalizaLineaArticulos(FlexGrid& MSFlexGrid2, long Linea, QString& Letra, const QString& IdArticulo,
                                bool TotalFinal = false, const QVariant& Compras = false,
                                bool EsExentoDeIvaArticulos = false, bool Redondear = true);
    void TotalizaLineaOtrosConceptos(FlexGrid& MSFlexGrid3, long Linea, const QString& Letra, bool TotalFinal = false,
                                     const QVariant& Compras = false, bool ExentoIva = false);
    // An amount without or with VAT by the letter, at the rate the line charges (TasaDeLinea): a price typed
    // with its VAT comes back as the line shows it.
    Moneda ImporteSinIvaSegunLetra(Moneda Importe, QString& Letra, bool Exento = false, bool ClienteExentoIVA = false,
                                   double Alic = 0) const;
    Moneda ImporteConIvaSegunLetra(Moneda Importe, const QString& Letra, bool Exento = false,
                                   bool ClienteExento = false, double Alic = 0) const;
    // The same totals over cells held without any widget (a grid may be absent).
    Moneda ObtieneImporte(const LineasGrilla* Servicios, const LineasGrilla* Articulos, const LineasGrilla* Otros,
                          const QString& CondivaCliente = {}, const QString& Letra = {}, const QString& IDPercIB = {},
                          const QString& IDPercIVA = {}, bool ExIvaServicios = false, bool ExIvaArticulos = false,
                          bool ExIvaOtros = false);
    void TotalizarLineas(const LineasGrilla* Servicios, const LineasGrilla* Articulos, const LineasGrilla* Otros,
                         const QString& CondivaCliente, const QString& Letra, bool ExIvaServicios,
                         bool ExIvaArticulos, bool ExIvaOtros, bool MuestraFormTotales, const QString& Proveedor,
                         const QString& CondicionCpra, bool SoloTotalizar, const QString& IDPercIB,
                         const QString& IDPercIVA, bool Totalmanual, const QString& TcCtrol, const QString& Sucursal);
    // The share of the perceptions and the income-tax withholding that falls on one line (`Grilla` is one
    // of the three grids): in proportion to the line's total among the lines whose total is above 0,
    // the rounding remainder on the last of them; 0 for any other line.
    Moneda ImporteProporcionalPercep(FlexGrid& MSFlexGrid1, FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3,
                                     const FlexGrid& Grilla, long Linea);

    // What one line shows and charges, by the one rule of ImportesLinea.h (clsTotales_Lineas.cpp): `letraB`
    // the voucher shows its prices with VAT (letter B, or final prices); `exenta` (`todasExentas`: the caller
    // declares every line of the kind exempt); a rate of 0 is the general one; `precioMostrado` a final total's
    // price, kept as it stands.
    ImportesDeLinea ImportesArticulo(const EntradaArticulo& e, bool letraB, bool todasExentas,
                                     std::optional<Moneda> precioMostrado = std::nullopt) const;
    ImportesDeLinea ImportesServicio(Moneda precioHora, Moneda minutos, bool exenta, double tasa, bool letraB,
                                     std::optional<Moneda> precioMostrado = std::nullopt) const;
    ImportesDeLinea ImportesOtro(Moneda importe, double tasa, bool exenta, bool letraB) const;
    // The VAT rate a line carries: its own (0: the general one), none when the company charges no VAT.
    double TasaDeLinea(double tasa) const;

    // ---- settings read by the constructor (for the tests and the voucher side) ----
    qint16 ClasePrecioOferta() const { return mClasePrecioOferta; }
    bool UsaMultiplesDescuentosCompras() const { return mUsaMultiplesDescuentosCompras; }
    bool Clase2ConIVA() const { return mClase2ConIVA; }
    bool PreciosFinales() const { return mPreciosFinales; }
    bool MaestroArticuloConIVA() const { return mMaestroArticuloConIVA; }
    bool CompraSoloLoDeLista() const { return mCompraSoloLoDeLista; }
    bool CompraImporteListaBruto() const { return mCompraImporteListaBruto; }

    // The running program is the family's purchases program, or its point-of-sale program, as the program
    // declares itself (framework/IdentidadPrograma.h), whatever its file is named.
    static bool EsProgramaCompras();
    static bool EsProgramaPuntoDeVenta();

    // Exact forms of the percentage formulas (used by the helpers above and by the list price):
    // round(Importe x Porc / 100), round(Importe / (Porc / 100 + 1)), round(Importe x (Porc / 100 + 1)).
    // Error 6 outside the amount's range or for a percentage that is not finite, 11 for a divisor of 0.
    static Moneda PorcentajeDe(Moneda Importe, double Porc);
    static Moneda SinPorcentaje(Moneda Importe, double Porc);
    static Moneda ConPorcentaje(Moneda Importe, double Porc);
    // A x B x Porc / 100 / Divisor, rounded once: a line's net (price x quantity), its VAT (price x
    // quantity x rate), a services line's base (price per hour x minutes / 60). Error 6 outside the
    // amount's range.
    static Moneda ImporteDeProducto(Moneda A, Moneda B, double Porc = 100, int Divisor = 1);

private:
    // The second half of Totalizar (clsTotales_Dialogo.cpp); `tasa1` is the rate of the first slot.
    void EntregarAlDialogo(bool MuestraFormTotales, const QString& Letra, const QString& Proveedor,
                           const QString& CondicionCpra, const QString& TcCtrol, double tasa1);

    qint16 mClasePrecioOferta = 0;            // 0: no offer class
    bool mUsaMultiplesDescuentosCompras = false;
    bool mClase2ConIVA = false;
    bool mPreciosFinales = false;
    bool mMaestroArticuloConIVA = false;
    bool mCompraSoloLoDeLista = false;
    bool mCompraImporteListaBruto = false;
};
