#pragma once
// What the batch that saves a voucher's stock checks when it runs, and why such a batch failed, in the
// program's words. A statement text is built well before its batch runs, and another window, run or
// workstation may save meanwhile: what the text read when it was built is checked again in the batch itself,
// by a statement that fails the batch on the key of V_MV_CTROL_CPTE (a form both engines run alike):
//   - the voucher's number is not stored already, nor booked in the stock entries: a second save of a number is
//     refused, while a caller that removes the stored rows (and the entry) earlier in the same batch saves it again;
//   - a stored voucher this window loaded is still there, not voided, and posted by nobody since it was loaded:
//     its header row is present and not voided as the caller's batch found it (the check goes before the caller's
//     own text, which may rewrite the header; a direct posting inside its caller's transaction sees what that
//     transaction did, so such a caller rewrites the header after the posting), and its save mark, which every
//     posting of the voucher sets (a save of a loaded one, or one entered anew: deleted and entered again under its
//     number), is still the one read with it or one this window wrote;
//   - the PE number and the automatic lot reserved for the posting are still its own and stored by nobody
//     (vouchers/numbering/Stock.h).
// A voucher is known by its header's whole key: a purchase's by its supplier too (two suppliers' receipts may share a
// type and number), where the posting names the supplier and the company file keeps it (BaseConClaveCompleta).
// Each such statement is registered with what it guards. When a batch that holds one fails on a key, the
// statement runner (framework/EjecutorSql.h) and the direct posting name the voucher and the reason, found
// again in the database after the rollback: the statement that failed when the caller knows it (a direct posting),
// else the first in the batch whose reason holds.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace grabacion {

// "RM 0001-00000001-R", as the messages name a voucher; a purchase "RMC 0001-00000001-X del proveedor PROV01".
QString NombreComprobante(const QString& tc, const QString& sucNroLetra, const QString& proveedor = QString());

// Whether the company file keeps a voucher's whole key where a posting writes it: a purchase's supplier on its stock
// rows and entry lines (CuentaCpte of V_MV_STOCK and MV_ASIENTOS), and every voucher's save mark by its whole key
// (V_MV_MARCA_CPTE). A file made before holds none of them and works as it did: its purchases are told apart by type
// and number alone, and a mark is the holder of the voucher's reservation row (V_MV_CTROL_CPTE).
bool BaseConClaveCompleta();
// A supplier's code as the database compares it, and as a voucher's rows, entry lines and save mark keep it: its
// trailing blanks aside, its leading ones kept (a right-aligned code is its own); "" for none.
QString ClaveProveedor(const QString& proveedor);
// Whether two codes name one supplier, as the database compares them: case and trailing blanks aside.
bool MismoProveedor(const QString& a, const QString& b);
// " AND (<columna> IS NULL OR <columna> = '<proveedor>')": the rows of the purchase of supplier `proveedor`, and the
// rows stored without a supplier (before it was kept: they may be its own); "" for no supplier.
QString CondicionProveedor(const QString& proveedor, const QString& columna = QStringLiteral("CuentaCpte"));

// An INSERT into V_MV_CTROL_CPTE that fails its batch on the table's key whenever `origen` (" FROM ... WHERE ..."
// or " WHERE ...") yields a row: the row `valores` (TC, SUCURSAL, NUMERO, LETRA, USUARIO as literals) goes in
// twice for each.
QString SentenciaQueFallaSi(const QString& valores, const QString& origen);

// The statement that fails its batch when V_MV_STOCK holds rows of the voucher (of its supplier `proveedor`, for a
// purchase that names one): any row, or, for a posting that continues the voucher's sequence from `desde` (above 0), a
// row numbered above it. Registered.
QString SentenciaNoGrabado(const QString& tc, const QString& sucNroLetra, double desde,
                           const QString& proveedor = QString());

// Whether a statement of `lote` removes the accounting entry (MV_ASIENTOS) of voucher `tc` of branch `suc`, number
// `nro` and letter `letra`, as a caller that saves the voucher again does.
bool QuitaAsiento(const QString& lote, const QString& tc, const QString& suc, const QString& nro, const QString& letra);
// The statement that fails the batch when MV_ASIENTOS holds the stock entry of voucher `tc` (branch, number, letter;
// of supplier `proveedor`, for a purchase that names one) where it runs: a text is checked for an entry when it is
// built (unless its caller's batch removes the entry first) and again where it runs. Registered.
QString SentenciaSinAsiento(const QString& tc, const QString& suc, const QString& nro, const QString& letra,
                            const QString& proveedor = QString());

// The save mark of a stored voucher, when it has one: the text the last posting of it wrote (by its whole key), or, in
// a file made before, the holder of its number's reservation row.
struct Marca {
    bool conFila = false;
    QString titular;
    bool ingreso = false;    // written by a posting of the voucher entered anew, not by a save of a loaded one
    bool completa = false;   // read by the voucher's whole key (BaseConClaveCompleta)
};
// `cuenta`: a purchase's supplier, "" for any other voucher.
Marca LeerMarca(const QString& tc, const QString& sucNroLetra, const QString& cuenta = QString());

// The header row a stored voucher was loaded from, and whether it was voided then.
struct Cabecera {
    bool leida = false;          // none known: nothing to check
    bool compras = false;        // a purchase: in C_MV_CPTE, keyed by its supplier; else in V_MV_CPTE, by complement
    QString cuenta;
    qlonglong complemento = 0;
    bool anulada = false;
    // The supplier a purchase is known by; "" for any other voucher.
    QString Proveedor() const { return compras ? cuenta : QString(); }
};

// A stored voucher a window loaded: its header, the mark read as it was loaded, and the marks this window's own
// saves of it wrote since, in order, whether or not their statements ran (its own save is no change by somebody
// else). `escritas`: every mark the window's saves of it wrote, over all its loads, shared with the statements
// built before, so that a save of this window older than the one stored is told as such.
struct Carga {
    QString tc, sucNroLetra;
    Cabecera cabecera;
    Marca leida;
    QStringList propias;
    std::shared_ptr<QStringList> escritas = std::make_shared<QStringList>();
};

// The vouchers one window (one voucher class) loaded.
class CargasVentana {
public:
    // The voucher was loaded from `cabecera` with mark `marca` (read before its rows): it replaces an earlier load
    // of it (a purchase: of the same supplier's).
    void Recordar(const QString& tc, const QString& sucNroLetra, const Marca& marca, const Cabecera& cabecera = {});
    // The load of the voucher a posting names, by type, number and the supplier it names ("" when it names none): a
    // purchase loaded from that supplier's header, or any other voucher loaded under that type and number. Naming
    // no supplier, the one load of that type and number. nullptr when this window did not load it (or loaded
    // several that the posting does not tell apart).
    Carga* Buscar(const QString& tc, const QString& sucNroLetra, const QString& proveedor = QString());

private:
    std::vector<Carga> cargas_;
};

// The mark stored now, when it is one this window wrote, is the load's from then on: the save that wrote it is
// committed, and the ones this window wrote before it can no longer come. Only with no transaction open (what
// a caller's transaction holds may still be undone).
void Asentar(Carga& carga);

// The statement that fails the batch when the header row `carga` was loaded from is gone or voided where it runs, for
// the save that writes mark `nueva` (SentenciasMarca); "" when no header is known. In a text it goes before the
// caller's own statements. Registered.
QString SentenciaCabecera(const Carga& carga, const QString& nueva);

// The statements that save `carga` again: they fail the batch when the voucher's mark is neither the one read nor
// one this window wrote (another posting came in between), and write the new mark `nueva`, unique to this save.
// Registered.
QStringList SentenciasMarca(const Carga& carga, QString& nueva);

// The statements of a posting of a voucher no window of it loaded (entered anew, or saved again by its caller): they
// write its new mark `nueva`, so that a window that loaded the voucher before is refused its save. A purchase naming no
// supplier marks every supplier's voucher of its number (it may be any of them). Only for a file that keeps marks by
// the whole key (BaseConClaveCompleta): in a file made before, only a save of a loaded voucher writes its mark, as it
// did.
QStringList SentenciasMarcaIngreso(const QString& tc, const QString& sucNroLetra, const QString& proveedor,
                                   QString& nueva);

// A statement that fails its batch on purpose, with the voucher it saves and the reason it guards: `porque` looks
// at the database after the rollback and gives the reason when it held where the statement ran ("" otherwise).
// `lote` is the batch, `en` where in it the statement stands. `propia`: the reason when the statement is known to
// have failed and the database after the rollback shows none: the caller's own statements before it, undone with
// the rest, made it fail.
struct Control {
    QString tc, sucNroLetra;
    std::function<QString(const QString& lote, qsizetype en)> porque;
    QString propia = {};
    QString proveedor = {};   // a purchase's supplier, which the message names
};
void Registrar(const QString& sentencia, Control control);

// The program's words for a batch that failed (native `nativo`) on one of the registered statements it holds: the
// statement that failed (`fallida`, one text of the batch, when the caller knows it: "" when it was none of
// theirs), else the first in the batch whose reason holds; "" when none does.
QString Explicar(const QString& lote, long nativo, const std::optional<QString>& fallida = std::nullopt);

}  // namespace grabacion
