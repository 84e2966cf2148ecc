#pragma once
// Stock reference queries of the voucher library: numbers of the internal stock vouchers, lots with
// stock and how a quantity spreads over them, components, units and their equivalences. The detail grids,
// the lots dialogs and the stock posting all use them, so they sit below those, here.
//
//   vouchers/numbering/Stock_Numeros.cpp    AsignarNumeroComprobante, the number and the automatic lot a
//                                           posting reserves and what its texts hold until they run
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
// letter. `sucursal` and `letra` come back as the booklet's, `hasta` (when asked) as its last number ("" when the
// type has no booklet); the booklets up to TALONARIO `despuesDe` are passed over as full. "" when it failed or
// every booklet is full.
QString AsignarNumeroComprobante(const QString& tc, QString& sucursal, QString& letra, int despuesDe = 0,
                                 QString* hasta = nullptr);
// The number a stock posting takes for a new internal stock voucher of type `tc`, in either mode (one rule):
// AsignarNumeroComprobante's, passed on while V_MV_STOCK uses it or a reservation row holds it (a number
// taken for a text not yet run, by any run of any workstation, however many there are), and reserved for this run
// at once in
// V_MV_CTROL_CPTE: inside the caller's transaction when one is open (a direct posting: written or undone with
// its rows), else in a commit of its own that every run sees. A reservation whose run is proven gone and
// whose number no voucher uses was never spent: it is taken over. The booklet's counter stays where it is:
// the voucher's statements record the number. The number stays within its booklet's range: when every number of
// the booklet up to its last one is used or held, the next booklet that has room is taken. "" when none could be
// taken: the booklets are called used up (their message shown) only when every number up to each one's last is
// used or held. Traps nothing: an error reaches the caller.
QString ReservarNumeroComprobanteStock(const QString& tc, QString& sucursal, QString& letra);
// The reservation of a number this run reserved and no voucher used goes: the next posting takes the number
// again. One that V_MV_STOCK uses stays, the record of the number. A lot (kTipoReservaLote) no entry stored
// goes the same way.
void DevolverNumeroComprobanteStock(const QString& tc, const QString& sucNroLetra);
// A statement for a batch that records `sucNroLetra` after its reservation row: it fails, on that row's key,
// when V_MV_STOCK holds rows of that voucher already (a number someone used meanwhile is never shared). The
// voucher posted under it (`tcCpte`, `cpte`) is the one a failed batch's message names. `registro`, the
// statements that record the number (written again its reservation row when it went), is named the same way.
QString SentenciaNumeroStockLibre(const QString& tc, const QString& sucNroLetra, const QString& tcCpte,
                                  const QString& cpte, const QString& registro = QString());
// The automatic lot of an entry: one more than the highest lot stored (all digits, as a number of any length)
// or reserved for a posting whose statements have not run.
QString SiguienteLoteAutomatico();
// The automatic lot a posting takes, in either mode (one rule, as its PE number): SiguienteLoteAutomatico,
// reserved for this run at once in V_MV_CTROL_CPTE (inside the caller's transaction when one is open, else in a
// commit of its own), so that no other posting of any window, run or process space takes it while this one's
// statements wait to run. A lot a run proven gone reserved and no entry stored was never spent: it is taken over.
// `titular` receives the holder written. "" when none could be taken. Traps nothing.
QString ReservarLoteAutomatico(QString& titular);
// The statements a posting that uses the reserved lot runs before its rows (the reservation written again if it
// went, failing the batch when another run holds it; failing it when an entry stored the lot meanwhile), and the
// one it runs after them (the reservation goes: the stored rows are the lot's record). `tc` and `cpte`: the
// voucher posted, named by a failed batch's message.
QStringList SentenciasLoteReservado(const QString& lote, const QString& titular, const QString& tc, const QString& cpte);
QString SentenciaSoltarLote(const QString& lote, const QString& titular);
// The type under which a lot's reservation row is kept (no voucher type; letter "L", no booklet's).
inline const QString kTipoReservaLote = QStringLiteral("LOTE");

// `quien`'s statement text, handed over, holds `sucNroLetra` until `quien` posts again into a batch that
// does not hold it, or goes (SoltarNumerosApartados). `quien` null: no text holds it any more (a direct
// posting's number, used or undone with its transaction). The same for a lot, with the type kTipoReservaLote.
void ApartarNumeroComprobanteStock(const QString& tc, const QString& sucNroLetra, const void* quien);
// Whether this run reserved the number (type, or its numbering type, and 13-character number) for a posting
// whose statements have not run (being built, or a text handed over): its reservation is that posting's,
// never released by offering the number again, and recording it writes the row again only if it went.
bool NumeroStockApartado(const QString& tc, const QString& sucNroLetra);
// `quien` posts into the batch `lote` (empty: a direct posting, or `quien` goes): the texts it handed over
// that `lote` does not hold have run or been dropped, and the numbers they held that no voucher used go back
// (DevolverNumeroComprobanteStock), so this posting takes them again.
void SoltarNumerosApartados(const void* quien, const QString& lote);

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
