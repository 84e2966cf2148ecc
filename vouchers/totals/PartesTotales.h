#pragma once
// The one rule of a voucher's totals: every part the totals dialog shows (partial, discounts, nets by rate,
// taxed and untaxed net, VAT of each rate, surcharge, perceptions, internal taxes, ITC, the total), from the
// voucher as the totals class hands it (RegistroTotales) and what the dialog's boxes hold. The totals
// class takes its own totals from here with the voucher as entered; the dialog only reads its boxes,
// calls this and shows what it returns.
#include "core/Moneda.h"
#include "vouchers/totals/RegistroTotales.h"

#include <array>
#include <optional>

struct EntradasTotales {
    double descuento = 0;                     // general discount percentage
    std::array<double, 3> descuentoClase{};   // services, articles, other concepts
    Moneda anticipo;                          // advance already invoiced
    std::optional<Moneda> totalTecleado;      // a total typed by hand: the taxed net follows from it
    // The chained purchase discounts, each on the subtotal the ones before it left.
    bool encadenados = false;
    std::array<double, 5> porcEncadenados{};
    // What the amounts start from: as received, or as typed on a purchase.
    Moneda parcial;
    std::array<Moneda, 3> subtotalClase{};
    Moneda netoGravado, netoNoGravado;
    std::array<Moneda, 3> netoTasa{};
    bool descontarNetos = true;               // false: the taxed nets stay as they start
    bool desdeRecibidos = false;              // a sale: the nets start from the shares of each kind and rate
    std::array<double, 3> tasas{};            // the rates of the three slots
    double tasaRecargo = 0;                   // the surcharge rate box; 0: none
    bool recargoDeLasLineas = true;           // that box as handed: each line's own surcharge rate applies
    // Which amounts follow their rule; the others stay as the voucher holds them (pImporteIVA ...).
    std::array<bool, 3> recalcularIva{true, true, true};
    bool recalcularRecargo = true;
    bool ivaPorClase = false;                 // VAT carried by kind of line (pTieneTasaIVADiferencial)
    bool esVenta = true;
};

struct PartesTotales {
    Moneda parcial;                            // after the discounts of each kind
    std::array<Moneda, 3> descuentoClase{};
    Moneda descuento;                          // the general discount
    Moneda subtotal;                           // partial - general discount - advance
    std::array<Moneda, 5> subtotalEncadenado{};   // the running subtotal after each chained discount
    std::array<Moneda, 5> descuentoEncadenado{};
    Moneda netoGravadoCadena, netoNoGravadoCadena;
    std::array<Moneda, 3> netoTasaCadena{};
    std::array<Moneda, 3> netoTasa{};
    Moneda netoGravado, netoNoGravado;
    std::array<Moneda, 3> iva{};
    Moneda recargo, ivaSinCasilla, percepcionIva, percepcionIb, internos, itc;
    bool aplicaPercepcionIva = false, aplicaPercepcionIb = false;   // charged by the voucher's codes
    Moneda total;                              // the sum of the parts as shown
};

// Lines that charge their VAT (letter B, final prices): what each kind's lines of each slot charge (kSinIva:
// those of no VAT), each kind's discount already off its own; what they are taken apart from.
struct PreciosConIva {
    std::array<PorCasilla<Moneda>, 3> bruto{};
    double descuento = 0;                        // the general discount, off what each slot's lines charge
    std::array<double, 3> tasas{};
    Moneda noGravado, internos, itc;             // beside them, as charged
    Moneda netoSinCasilla;                       // lines of a rate no slot holds, as they came
    // Final prices: the perceptions of the voucher's codes, inside the price while the net passes their
    // minimum (RegistroTotales::PercepcionDeCodigo::enElPrecio), or on top of it.
    bool finales = false;
    RegistroTotales::PercepcionDeCodigo iva, ib;
};

// Those prices taken apart (PartesDeTotalFinalPorTasa): each slot's net and VAT, the parts as shown adding up
// to what the lines charge as shown; each kind's share of each slot's net in proportion to what its lines
// charge (the last kind taking what rounding leaves); the perceptions on those nets, and which are inside.
struct PreciosAparte {
    std::array<PorCasilla<Moneda>, 3> neto{};
    PorCasilla<Moneda> netoTasa{};
    std::array<Moneda, 3> iva{};
    Moneda netoSinCasilla, percepcionIva, percepcionIb;
    bool ivaDentro = false, ibDentro = false;
    Moneda Gravado() const;
};
PreciosAparte TomarAparteLosPrecios(const PreciosConIva& p);

// The inputs that leave the voucher as the totals class handed it: no discount, no advance, the rates
// and surcharge it carries, every amount by its rule.
EntradasTotales EntradasDelComprobante(const RegistroTotales& v);

PartesTotales PartesDelTotal(const RegistroTotales& v, const EntradasTotales& e);

// An amount as the totals boxes show it: rounded to the configured decimals.
Moneda ImporteMostrado(Moneda m);
