#pragma once
// What the totals class and the totals dialog hand each other: a plain value, owned by the class
// (clsTotales::mRegistro). The class fills the inputs before the dialog loads and reads the outputs
// back after an accept; the dialog works on the same record. Members keep the dialog's names and
// declared order (the payment tab's totals, which the class keeps by the same names, come first, from
// TotalesDePagos). A new record holds false, 0 and empty texts.
#include "core/Moneda.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// A voucher's rate slots: the three the dialog shows (a VAT rate each, in the order rates first appear), and
// after them the lines that carry no VAT (a rate of 0: lines at a general rate of 0, every line of a company
// that charges no VAT), which take none of the three and leave them to the rates that do.
constexpr size_t kTasas = 3;
constexpr size_t kSinIva = 3;
constexpr size_t kCasillas = 4;
template <class T>
using PorCasilla = std::array<T, kCasillas>;

// What the payment tab totals for the caller, by the same names in the record (the dialog writes them
// with the boxes that show them) and in the totals class (which takes them from the record after an
// accept): one list for both.
struct TotalesDePagos {
    Moneda mTotalDebitos;                    // the vouchers to collect ("Comprobantes")
    Moneda mTotalCobrado;                    // the payment rows with an account and the discounts granted
    Moneda mTotalCreditos;
    Moneda mTotalDescuentos;                 // the discounts granted that count (0 when no row pays)
    // Withholdings: sums of the payment rows of their type only. The perceptions of the record are kept
    // apart, so a perception typed on the totals tab never replaces a withholding row's amount.
    Moneda mTotalRetGan;
    Moneda mTotalRetIB;
    Moneda mTotalRetIVA;
    Moneda mTotalAnticipo;                   // the advance to generate
    QString MpNombreEfectivo;
    QString MpNombreTarjeta;
};

struct RegistroTotales : TotalesDePagos {
    bool pNoHabilitarMediosDePago = false;   // the payment tab is hidden
    bool pEsProveedores = false;             // purchase voucher
    bool pEsFacturaContado = false;          // cash invoice
    Moneda pParcial;                         // sum of the line nets before discounts
    Moneda pTotalCobrarComanda;              // order amount still to collect
    QString TcCtrol;                         // voucher type of the caller (kept only)
    double pDescuento = 0;                   // general discount percentage
    double pDescuento1 = 0;                  // services discount percentage
    double pDescuento2 = 0;                  // articles discount percentage
    double pDescuento3 = 0;                  // other-concepts discount percentage
    Moneda pImporteFCAnticipo;               // advance already invoiced
    Moneda pImporteDescuento;
    Moneda pImporteDescuento1;
    Moneda pImporteDescuento2;
    Moneda pImporteDescuento3;
    Moneda pSubtotal;
    QString pAlicIVA;                        // VAT rates as texts (TasaDeTexto / TextoDeTasa)
    QString pAlicIVARec;
    QString pAlicIVA1;                       // carried, given no meaning
    QString pAlicIVA2;
    QString pAlicIVA3;
    Moneda pImporteIVA;                      // VAT of rate slots 1, 2, 3 and the surcharge
    Moneda pImporteIVARec;
    Moneda pImporteIVA2;
    Moneda pImporteIVA3;
    Moneda pPercepcionIVA;                   // perceptions: never mixed with the withholdings below
    Moneda pPercepcionIBrutos;
    Moneda pImpuestoInterno;
    Moneda pimpuestoITC;
    Moneda pNetoGravado;
    Moneda pNetoGravado1;                    // taxed nets of rate slots 1, 2, 3
    Moneda pNetoGravado2;
    Moneda pNetoGravado3;
    Moneda pNetoNoGravado;
    Moneda pTotal;
    QString pCondicionIVA;                   // customer VAT condition; "2" and "6" owe the surcharge
    bool pAcepto = false;
    Moneda pServiciosSinIVA;
    Moneda pRepuestosSinIVA;
    Moneda pOtrosSinIVA;
    bool pCargoMediosDePago = false;         // a payment row has an account
    bool pImprimirRecibo = false;
    double PorcMDescuento1 = 0;              // chained purchase discounts
    double PorcMDescuento2 = 0;
    double PorcMDescuento3 = 0;
    double PorcMDescuento4 = 0;
    double PorcMDescuento5 = 0;
    Moneda ImpMDescuento1;
    Moneda ImpMDescuento2;
    Moneda ImpMDescuento3;
    Moneda ImpMDescuento4;
    Moneda ImpMDescuento5;
    // (the payment tab's totals: TotalesDePagos)
    Moneda pImporteIvaServicios;             // VAT, taxed and untaxed nets by kind of line
    Moneda pImporteIvaInsumos;
    Moneda pImporteIvaOtrosC;
    Moneda pNetoGravadoServicios;
    Moneda pNetoGravadoInsumos;
    Moneda pNetoGravadoOtrosC;
    Moneda pNetoNOGravadoServicios;
    Moneda pNetoNOGravadoInsumos;
    Moneda pNetoNOGravadoOtrosC;
    QString pFechaCpte;                      // voucher date, for the due dates of payment rows
    bool pTotalManual = false;               // the total is typed by hand
    bool pTieneTasaIVADiferencial = false;
    bool YaPaso = false;

    // Beyond the dialog's own members: the taxed net of each kind of line (services, articles, other
    // concepts) in each rate slot (kSinIva: its lines that carry no VAT), so that a discount of one kind
    // lowers only its own share of a slot.
    std::array<PorCasilla<Moneda>, 3> pNetoGravadoPorClaseYTasa{};
    // The surcharge the lines owe, by kind of line, rate slot (kCasillas: a rate no slot holds; lines of no
    // VAT owe none) and surcharge rate (half the line's VAT rate, or the configured one): each group's
    // surcharge is its rate on its share of the slot's net shown. Empty when the customer owes none.
    struct GrupoRecargo {
        int clase = 0, casilla = 0;
        double tasa = 0;
        Moneda neto;
    };
    std::vector<GrupoRecargo> pRecargoPorGrupo;
    // The class handed those groups (none when no line owes a surcharge: lines of no VAT owe none), so the
    // surcharge is theirs; a record without them takes the rate of the surcharge box on the taxed net.
    bool pRecargoDeLasLineas = false;
    // Lines of a rate no slot holds: their taxed net (inside pNetoGravado) and their VAT, as they came.
    Moneda pNetoSinCasilla, pIvaSinCasilla;
    // The perceptions of the voucher's codes (a sale): rate (0: none, the amount handed stays as it is) and
    // non-taxable minimum; `enElPrecio`: a final price holds it while the net it leaves passes the minimum
    // (else it goes on top of the price); `fuera`: a final price whose net, once the perception was taken out
    // of it, did not pass the minimum, so the price holds none.
    struct PercepcionDeCodigo {
        double tasa = 0;
        Moneda minimo;
        bool enElPrecio = false;
        bool fuera = false;
    };
    PercepcionDeCodigo pCodigoPercepcionIva, pCodigoPercepcionIb;
    // Lines that charge their VAT (letter B, final prices): each slot's net, its VAT and its rate as they were
    // taken apart from what the lines charge (the cents that make the parts as shown add back to the lines as
    // shown land on the VATs, at most one each, the last slot's VAT taking any rest). A slot whose net and rate
    // are still those keeps that VAT.
    // What each kind's lines of each slot charge, the price those nets were taken from (a discount takes the
    // parts apart again from the price less the discount).
    bool pNetosDeLosPrecios = false;
    PorCasilla<Moneda> pNetoDeLosPrecios{};
    std::array<Moneda, 3> pIvaDeLosPrecios{};
    std::array<double, 3> pTasaDeLosPrecios{};
    std::array<PorCasilla<Moneda>, 3> pBrutoPorClaseYTasa{};
    // A final-price voucher: the perceptions inside its price that go with those nets (a cent may be on them too).
    bool pPreciosFinales = false;
    Moneda pPercepcionIvaPrecioFinal, pPercepcionIbPrecioFinal;
};

// ---- rules the class and the dialog share on these values ----

// A product or quotient taken in double precision "as an amount": rounded to four decimals, halves to
// the even digit (Moneda::DesdeDouble), at the points where the rules name it.
inline Moneda ComoImporte(double v) { return Moneda::DesdeDouble(v); }

// A VAT rate kept as text (written by code: a member, the last text a box took): the whole text a number,
// read as every text code writes is (vb::NumeroCompleto: "." or "," or the workstation's own sign as its
// decimal point: "10,5", "10.5" and "10٫5" are all 10.5; "100,5" is 100.5, never 100). Nothing for a blank text or one
// that is not a number, so a wrong rate is refused rather than read as 0. A number too large for an amount
// is an infinite rate (out of any range), never an error. A rate a person types is read by the totals box.
std::optional<double> TasaDeTexto(const QString& texto);
// A rate as the rate boxes show it and the record keeps it: a percentage (TextoDePorcentaje), never an
// amount: it keeps its own decimals whatever the amounts and the currency keep (10.5 stays 10.5 where
// amounts have none). TasaDeTexto reads back PorcentajeTomado of it, in any locale.
QString TextoDeTasa(double tasa);
// A discount percentage or a rate as its box shows it and as it is taken: to four decimals, shown with the
// configured decimals or with as many more as it holds (the workstation's decimal sign, FmtMoneda), so the
// box reads back the percentage applied.
double PorcentajeTomado(double porcentaje);
QString TextoDePorcentaje(double porcentaje);

// The one VAT rule of a rate slot: the rate on the slot's net, as an amount. The totals class and the
// totals dialog both take each slot's VAT from here.
Moneda IvaDeTasa(Moneda neto, double tasa);

// A total that already holds VAT and the perceptions that apply, taken apart: the net B, its VAT at
// `iva` percent and each perception on B plus the internal taxes and ITC (`adicionales`), so that
// B + VAT + perceptions + adicionales gives the total back (to the rounding of the fourth decimal).
// Rates of 0 or less take no part.
struct PartesDeTotal {
    Moneda neto, iva, percepcionIva, percepcionIb;
};
PartesDeTotal PartesDeTotalFinal(Moneda total, Moneda adicionales, double iva, double percepcionIva = 0,
                                 double percepcionIb = 0);

// The perceptions on a base (taxed net plus internal taxes and ITC): the VAT one at P percent, the gross
// income one at R percent (the base times R, as an amount, over 100), each as an amount; 0 for a rate of
// 0 or less.
Moneda PercepcionIva(Moneda base, double P);
Moneda PercepcionIb(Moneda base, double R);

// A final-price voucher taken apart by rate slot. `brutos`: what the taxed lines of each slot were
// entered for (net plus VAT, the perceptions that apply inside); `adicionales`: internal taxes and ITC,
// entered once; `aparte`: what is shown beside them and taken apart from nothing (untaxed net, surcharge,
// internal taxes, ITC, each as shown); `entrado`: the whole price entered (all of the above). Each slot's
// net comes back from its own rate; the perceptions that are inside the price (`pIva`, `pIb`, 0 for
// none) are on the nets plus the additional taxes; the perceptions that apply on top of the price
// (`sobreIva`, `sobreIb`) likewise, added after. Each VAT follows IvaDeTasa. Of the nets within a few
// ten-thousandths of the quotient, the last slot's is the one nearest it whose shown parts add back to
// the price entered, as shown (no cent lost or gained by rounding each part); without one, the quotient,
// and the cents that make them add back land on the VATs, last slot first, then on the perceptions inside
// the price, at most a cent each, the last slot's VAT taking any rest (each such part an amount as shown);
// a slot whose rate is 0 (kSinIva) carries no VAT and takes no cent.
// A surcharge inside the price (a total typed by hand for a customer who owes one): `recargos` adds each
// slot's surcharge rate to what its net is taken out with, and `recargo` gives the surcharge of given nets
// (shown beside them, part of the sum that must add back).
struct PartesPorTasa {
    PorCasilla<Moneda> neto{}, iva{};
    Moneda percepcionIva, percepcionIb, recargo;
};
using RecargoDeNetos = std::function<Moneda(const PorCasilla<Moneda>&)>;
PartesPorTasa PartesDeTotalFinalPorTasa(const PorCasilla<Moneda>& brutos, const PorCasilla<double>& tasas,
                                        Moneda adicionales, Moneda aparte, Moneda entrado, double pIva, double pIb,
                                        double sobreIva, double sobreIb, const PorCasilla<double>& recargos = {},
                                        const RecargoDeNetos& recargo = nullptr);

// Which of a price's two perceptions (VAT, gross income; only those that may be: `iva`, `ib`) are inside
// it: each one inside only while the net the price leaves, with those inside, is above its minimum, and
// none left out that would be above its minimum with it put inside too. Both when they can, else the VAT
// one, else the gross income one, else none. `neto` gives the net shown with the perceptions given inside.
struct PercepcionesDentro {
    bool iva = false, ib = false;
};
PercepcionesDentro ElegirPercepcionesDentro(bool iva, Moneda minimoIva, bool ib, Moneda minimoIb,
                                            const std::function<Moneda(bool iva, bool ib)>& neto);

// A discount amount as a percentage of the base it is taken from; nothing when that base is 0.
std::optional<double> PorcentajeDeSuBase(Moneda importe, Moneda base);

// Whether the record carries the taxed net of each rate slot (as the totals class always hands it): only
// a record without them leaves the first slot's VAT to be taken on the whole taxed net.
bool TieneNetosPorTasa(const RegistroTotales& r);
