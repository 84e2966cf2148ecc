#pragma once
// The two selectors of the relvanta header: the price list (or list group) the relvanta is priced
// against, and the stock group whose best sellers the "TOP x" insertion reads.
//
// A price-list entry is the text of one item of dpdLista: the header row's name, 100 blanks and its
// IdLista. Rows whose IdLista is "||||" stand for a group of lists (the group code is the entry's
// first ten characters, trimmed) and the row whose IdLista is "*|*|" for no list at all. The markers
// are data of the header table; the program never makes them up.
#include <QString>
#include <QStringList>

class ComboBox;

enum class TipoEntradaLista {
    Lista,      // one price list
    Grupo,      // a group of price lists
    SinLista,   // the entry that names no list (also an empty selector)
};

class EntradaListaPrecios {
public:
    static inline const QString MarcaGrupo = QStringLiteral("||||");
    static inline const QString MarcaSinLista = QStringLiteral("*|*|");
    static constexpr int AnchoRelleno = 100;
    static constexpr int LargoCodigoGrupo = 10;

    EntradaListaPrecios() = default;   // no list

    // Reads an entry as the selector holds it. The last four characters decide: "||||" a group,
    // "*|*|" no list, anything else a list whose code is those characters trimmed (an entry whose
    // last four characters are blank names no list either).
    static EntradaListaPrecios Leer(const QString& entrada);
    // The entry of one header row: name + 100 blanks + IdLista, nothing trimmed.
    static QString Armar(const QString& nombre, const QString& idLista);

    TipoEntradaLista Tipo() const { return tipo_; }
    bool EsLista() const { return tipo_ == TipoEntradaLista::Lista; }
    bool EsGrupo() const { return tipo_ == TipoEntradaLista::Grupo; }
    bool EsSinLista() const { return tipo_ == TipoEntradaLista::SinLista; }

    // The list code, trimmed ("" unless EsLista), and right-aligned to 4 as list codes are stored.
    QString CodigoLista() const { return EsLista() ? codigo_ : QString(); }
    QString CodigoListaAlineado() const;
    // The group code, trimmed ("" unless EsGrupo).
    QString CodigoGrupo() const { return EsGrupo() ? codigo_ : QString(); }
    // The list or group code, whichever the entry names.
    QString Codigo() const { return codigo_; }
    // The entry's name part: the text before the filler, blanks on the right trimmed.
    QString Nombre() const { return nombre_; }
    // The entry as it was read.
    QString Texto() const { return texto_; }

    // Index of the first entry of `entradas` of the given kind whose code equals `codigo` (trimmed,
    // case ignored); -1 when none.
    static int Buscar(const QStringList& entradas, TipoEntradaLista tipo, const QString& codigo);

private:
    TipoEntradaLista tipo_ = TipoEntradaLista::SinLista;
    QString codigo_;
    QString nombre_;
    QString texto_;
};

// The stock group chosen in dpdGrupo: its number n (1 to 4, the position of the item) names the keys
// STOCK_GRUPOn_NOMBRE and STOCK_GRUPOn_DEPOSITOS; its name is the item's text. Numero 0: none chosen.
struct GrupoStock {
    int Numero = 0;
    QString Nombre;
    QString ClaveDepositos() const;   // "STOCK_GRUPO" + n + "_DEPOSITOS"; "" when none chosen
};

// The configuration keys of the four stock-group names, group 1 first.
QStringList ClavesNombreGrupoStock();

// Fills both selectors: dpdLista is emptied and gets one entry per sale-list header row (in the order
// the query gives them), the first entry chosen; then dpdGrupo gets the four stock-group names as the
// configuration gives them (a missing key makes an item of one blank), the first chosen. dpdGrupo is not
// emptied first. No error trap: a failure (a query that fails, a header table without sale rows, whose
// first entry cannot be chosen) reaches the caller, leaving the selectors filled as far as they got.
void CargarListasYGrupos(ComboBox& dpdLista, ComboBox& dpdGrupo);

// What a selector's item says.
EntradaListaPrecios EntradaElegida(const ComboBox& dpdLista);
GrupoStock GrupoElegido(const ComboBox& dpdGrupo);
QStringList EntradasDe(const ComboBox& selector);
