#pragma once
// The own price of an article on a relvanta: the sale price of the chosen price list, or of the first list
// of the chosen list group that has one, replaced by an offer valid on the relvanta's load date.
#include "core/Moneda.h"
#include "vouchers/totals/clsTotales.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CandidatosOferta;
class Recordset;
class TandaArticulos;

// The list or the list group the price is looked up in, as the price-list selector's entry names it
// (survey/SelectorListas.h reads the entry).
struct SeleccionListaPrecios {
    enum class Tipo { Ninguna, Lista, Grupo };
    Tipo tipo = Tipo::Ninguna;
    QString Codigo;   // the list code, or the group code
    // A group's lists in the order they are tried, read once for a run over many articles
    // (LeerListasDelGrupo); null: read on every call.
    std::shared_ptr<const QStringList> ListasDelGrupo = {};
    // The server's date and time a run over many articles prices at, read once (TextoFechaHora form); empty:
    // read by every lookup.
    QString FechaDeCorrida = {};
    // The articles that may have an offer, read once per list for a run over many articles
    // (CandidatosDeOferta); null: every lookup reads both offers.
    std::shared_ptr<CandidatosOferta> Ofertas = {};
    // The rows of the articles of a run read a chunk at a time (TandaArticulos): a lookup takes its list row
    // from there when the chunk read it; null: every lookup reads its own.
    std::shared_ptr<TandaArticulos> Tanda = {};

    static SeleccionListaPrecios Lista(const QString& codigo) { return {Tipo::Lista, codigo}; }
    static SeleccionListaPrecios Grupo(const QString& codigo) { return {Tipo::Grupo, codigo}; }
};

// For a run over many articles on SQLite: which articles may have an offer valid on the load date, read once
// per list from the offers' codes. An article ruled out skips both offer reads; any other is read as always.
std::shared_ptr<CandidatosOferta> CandidatosDeOferta();

// Reads a group selection's lists once (ordered by IdLista); other selections are left as they are.
void LeerListasDelGrupo(SeleccionListaPrecios& seleccion);

// The survey's three price classes, read from the configuration and checked once at start-up.
struct ClasesPrecioRelvanta {
    int Finaliza = 0;   // CLASEPRECIORELVANTA: the class finalizing writes, 1 to 8
    int Venta = 1;      // ClasePrecioVenta: the own-price class, 0 (cost) to 8
    int Oferta = 0;     // ClasePrecioOferta: the offer price class, 1 to 8; 0 (or missing) = no offer class
};
// Nothing when any key is missing or wrong; each wrong key is reported once by a message.
std::optional<ClasesPrecioRelvanta> LeerClasesPrecioRelvanta();

// The own price of one article.
struct PrecioPropio {
    Moneda Precio;          // the effective price: the offer's when one applies, else the list price
    Moneda PrecioLista;     // the list price of the list that gave Precio, before any offer
    bool HayOferta = false;
    Moneda PrecioOferta;    // the offer's price when HayOferta
    QString DatosOferta;    // the offer text, "" when no offer applies
    QString Lista;          // the list that gave the price: the last list tried ("" for a group without lists)
    // No price: the list's currency has no rate for the day (Precio is 0 and means nothing); for a group,
    // no list gave a real price and at least one lacked its rate. A price of 0 computed from a real price
    // leaves it false.
    bool SinCotizacion = false;
};

// Looks up the own price of `IdArticulo` (the code as stored) for the selection: one list, or each list of
// the group (in list-code order) until one whose effective price is above zero. After each list price, an
// insert offer of the list (V_MV_INSERT) valid on `FechaCarga`, else the list's own offer (V_MA_PRECIOS),
// replaces that price whatever its amount; both bounds are whole days, so an offer whose last day is the load
// date applies. An offer is in its list's currency and is taken to the local one at the day's rate, as the
// list price is; without that rate there is no price. The list price comes from `totales` (created on first use) with the messages of a missing
// article shown for a single list and left out for a group. Failures (a query, an invalid load date, an
// offer without price) reach the caller as ErrorVB.
PrecioPropio BuscaPrecioEnGrupo(const QString& IdArticulo, const SeleccionListaPrecios& seleccion,
                                const QDate& FechaCarga, const ClasesPrecioRelvanta& clases,
                                std::unique_ptr<clsTotales>& totales);

// The query of an article as a typed code names it: in the master and not lent on loan. One parameter, the
// code; columns IdArticulo, Descripcion, Presentacion and marca.
QString SqlArticuloCargable();

// The rows a run over many articles reads a chunk at a time instead of one statement per article: the
// articles as SqlArticuloCargable reads them and their rows in the price lists (clsTotales::SqlFilasLista).
// Read inside the snapshot the per-article reads would share, and forgotten before the next write. Codes
// compare as the SQLSRV collation compares them (trailing blanks and ASCII case ignored); an article whose
// code is beyond ASCII, or a chunk whose rows cannot be told apart that way, is left to its own reads.
class TandaArticulos {
public:
    // At most this many codes per statement (both engines bind them as parameters).
    static constexpr int kMaximo = 200;

    // Reads the rows of `codigos` (as stored: right-aligned to 25; at most kMaximo) in the article master
    // and in each of `listas`. A failed read leaves every article to its own reads (which report it).
    void Leer(const QStringList& codigos, const QStringList& listas);
    // Forgets what was read (a write ends the snapshot it was read in).
    void Olvidar();
    // The article's row as SqlArticuloCargable reads it, or its row in `lista`: nothing when the chunk did
    // not read it; null when there is none; else the chunk's recordset on that row.
    std::optional<const Recordset*> Articulo(const QString& codigo);
    std::optional<const Recordset*> FilaLista(const QString& lista, const QString& codigo);

private:
    struct Lectura;
    std::shared_ptr<Lectura> articulos_;
    std::vector<std::pair<QString, std::shared_ptr<Lectura>>> listas_;
};

// The query of SqlArticuloCargable for `cantidad` codes at once (bound in order).
QString SqlArticulosCargables(int cantidad);
