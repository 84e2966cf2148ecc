#pragma once
// Stock reference queries of the voucher library: numbers of the internal stock vouchers, lots with
// stock and how a quantity spreads over them, components, units and their equivalences. The detail grids,
// the lots dialogs and the stock posting all use them, so they sit below those, here.
//
//   vouchers/numbering/Stock_Numeros.cpp    AsignarNumeroComprobante, TomarNumeroComprobanteStock, the numbers
//                                           of statements that run later
//   vouchers/numbering/Stock_Articulos.cpp  lots, components, units, conversions
// The balances are the stock posting's (vouchers/stock/SaldosStock.h); the article grid's converted units
// are the detail grids' (vouchers/detail/UnidadesGrilla.h).
#include <QString>

#include <functional>
#include <vector>

// One element of the components and lots arrays: the component article (or the lot), its unit (blank
// for lots) and the quantity (per unit of the article, or taken from the lot).
struct RegInsumo {
    QString IdArticuloInsumo;   // 25 characters
    QString IdUnidadInsumo;     // 4 characters
    double Cantidad = 0;
};

// The 13-character number (branch, 8 digits, letter) of a new internal stock voucher of type `tc`:
// the booklet's next number, moved past the highest one V_MV_STOCK already holds for the branch and
// letter. `sucursal` and `letra` come back as the booklet's. "" when it failed or every booklet is full.
QString AsignarNumeroComprobante(const QString& tc, QString& sucursal, QString& letra);
// The same number taken for this run at once: reserved in V_MV_CTROL_CPTE and recorded in its booklet in
// a transaction of its own (as TomarNumeroComprobante does), so that two vouchers whose statements run
// later never share it; a number reserved meanwhile is passed over. "" when none could be taken.
QString TomarNumeroComprobanteStock(const QString& tc, QString& sucursal, QString& letra);
// A number for statements that run later, in a batch that records it with its reservation row (nothing is
// written here, so a batch that fails or never runs spends nothing): AsignarNumeroComprobante's, passed on
// while a reservation row holds it, V_MV_STOCK uses it, or another asker of this run (a voucher class) set it
// aside for a text not yet run. `quien`'s own earlier number is forgotten: asking again, it has run or dropped
// that text. Two runs that take one number meet at its reservation row: the later batch fails, never
// sharing it. "" when none.
QString ProponerNumeroComprobanteStock(const QString& tc, QString& sucursal, QString& letra, const void* quien);
// Sets `sucNroLetra` aside for `quien`'s statement text (a posting that finished), until `quien` asks again.
void ApartarNumeroComprobanteStock(const QString& tc, const QString& sucNroLetra, const void* quien);
// Forgets what `quien` set aside (a voucher class that goes).
void OlvidarNumerosApartados(const void* quien);

// The lots of the article with stock in the deposit, in lot order, taken whole until `cantidad` is
// covered (an element without lot for what the stock cannot cover). False when there are none, or for
// the marker deposit "ELDELGRID". `movido`, when given, says what statements not yet run have moved of a
// lot (signed; a posting's earlier lines): a lot holds its stock plus that, never less than nothing.
bool ArticuloTieneLotes(const QString& articulo, const QString& deposito, std::vector<RegInsumo>& lotes,
                        double cantidad, const std::function<double(const QString& lote)>& movido = {});
// The components of the article (with `soloPrueba`, only whether it has any).
bool IdArticuloTieneInsumos(const QString& articulo, std::vector<RegInsumo>& insumos, bool soloPrueba);
// The article's unit, trimmed.
QString UnidadArticulo(const QString& articulo);
// The equivalence between the base unit (empty: the article's unit, written back) and `otraUnidad`:
// operator "/" for a row (base, other), "*" for a row (other, base). `sinUnidad` when the article has no
// unit. A coefficient of 0 is no equivalence.
bool IdArticuloTieneEquivalencias(const QString& articulo, const QString& otraUnidad, QString& operador,
                                  QString& unidadBase, double& coeficiente, bool& sinUnidad);
// A quantity converted from one unit to another (and the inverse conversion). Without an equivalence
// the first gives the quantity unchanged, the second 0.
double CantidadEquivalente(const QString& articulo, QString& desde, double cantidad, const QString& hasta);
double CantidadEquivalenteInversa(const QString& articulo, QString& desde, double cantidad, const QString& hasta);
