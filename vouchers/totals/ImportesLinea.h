#pragma once
// The one rule of what a voucher line charges, for every letter, list and setting: its unit price as stored,
// with its decimals (the price with its VAT where the line shows VAT: letter B, final prices), times its
// quantity, less its discount taken once, rounded once to the voucher's decimals. The line shows and stores
// that amount and that price, which gives it back; the voucher charges the sum of its lines as shown and
// takes each rate's net and VAT apart from those amounts (clsTotales_Totales.cpp). The line totals
// (TotalizaLinea*) and the voucher totals (Totalizar) take a line's amounts from clsTotales::Importes*, which
// follow this rule.
#include "core/Moneda.h"

#include <QString>

class LineasGrilla;

// The voucher letter is "B" (trimmed, any case): its prices are shown with VAT.
bool EsLetraB(const QString& letra);

// The decimals of a voucher's amounts: the configured ones, the workstation currency's when 0 is configured.
int DecimalesDelComprobante();

// A unit price as its cell shows it (and a rate as its box does): the voucher's decimals, or as many more as it
// holds (never rounded), so the shown price gives the line's amount back.
QString TextoDePrecio(Moneda precio);

// (precio x (100 - porcDto) / 100 + sinDescuento) x cantidad / divisor, exact and rounded once to the
// voucher's decimals: a line's amount (`sinDescuento`: what the shown price holds per unit beside its own
// price, which the discount does not touch). Error 6 outside the amount's range.
Moneda ImporteDeLinea(Moneda precio, Moneda cantidad, double porcDto = 0, int divisor = 1, Moneda sinDescuento = {});

// What a line shows and charges.
struct ImportesDeLinea {
    bool exenta = false;
    bool conIva = false;   // its price and amount hold its VAT
    double tasa = 0;       // its VAT rate (the general one when the line has none)
    Moneda precio;         // the unit price it shows (an article's without the per-unit internal taxes and ITC)
    Moneda bruto;          // precio x quantity, as shown
    Moneda importe;        // what it charges for its price: precio x quantity less the discount, rounded once
    Moneda descuento;      // bruto - importe: the discount as shown
    Moneda internos, itc;  // the internal taxes and ITC of its quantity, as shown
    Moneda total;          // importe + internos + itc: the total it shows
};

// An article line's cells the rule reads.
struct EntradaArticulo {
    Moneda sinIva;              // unit price without VAT (AuxPrecioSinIVA)
    bool listaConIva = false;   // its list price includes VAT (AuxListaConIVA "-1")
    Moneda conIvaLista;         // that price with VAT, as the list gives it (AuxPrecioConIVA)
    double porcDto = 0;
    Moneda cantidad;
    double tasa = 0;            // 0: the general rate
    bool exenta = false;        // AuxEsExento's leading number is not 0
    Moneda impuesto, itc;       // per unit
};
EntradaArticulo LeerEntradaArticulo(const LineasGrilla& g, int fila);
