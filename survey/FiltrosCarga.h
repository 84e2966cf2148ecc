#pragma once
// The load filter of the bulk insertion: the codes chosen in the load-filter dialog (families, brands,
// providers, categories, articles and the special list) and the SQL built from them. The codes travel as
// lists, never as SQL text; every code reaches SQL as a literal of AccesoDatos::ValorSql, each aligned as
// its column stores it, and every column is named by the program (qualified by V_MA_ARTICULOS).
#include <QString>
#include <QStringList>

class AccesoDatos;

struct FiltroCarga {
    // Codes as the dialog's fields hold them once cleaned (blanks removed, split at commas). An empty list
    // puts no condition; a list whose items are all empty ("," typed) matches no article.
    QStringList Familias;      // V_MA_ARTICULOS.idfamilia, stored as typed
    QStringList Marcas;        // V_MA_ARTICULOS.idtipo, stored right-aligned to AnchoMarca
    QStringList Proveedores;   // V_MA_ARTICULOS.cuentaproveedor, stored as typed
    QStringList Rubros;        // V_MA_ARTICULOS.IdRubro, stored right-aligned to AnchoRubro
    QStringList Articulos;     // V_MA_ARTICULOS.IDARTICULO, stored right-aligned to AnchoArticulo
    // The special list: numbers, compared with the column ColumnaEspecial (a plain SQL name the program
    // gives, never typed text). Empty items are passed over; any other item that is no number is refused.
    QStringList Especiales;
    QString ColumnaEspecial;
    // Only articles not lent on loan (EnComodato 0 or null).
    bool SinComodato = false;

    static constexpr int AnchoMarca = 4;
    static constexpr int AnchoRubro = 4;
    static constexpr int AnchoArticulo = 25;

    // No condition at all: every article passes.
    bool Vacio() const;
    bool operator==(const FiltroCarga&) const = default;
};

// The conditions of the filter, in the dialog's order (special list, families, brands, providers,
// categories, articles, not on loan), each closed so that it can be joined with " and ". Throws ErrorVB 13
// for a special item that is no number and ErrorVB 5 for a special column that is not a plain SQL name.
QStringList CondicionesFiltroCarga(const FiltroCarga& filtro);

// " where " and the conditions joined by " and "; "" for an empty filter.
QString WhereFiltroCarga(const FiltroCarga& filtro);

// The article pick list of the dialog's article field: description and code of the articles that meet the
// filter (the dialog passes it without its article codes).
QString SqlListaArticulosFiltro(const FiltroCarga& filtro);

// The price lists a selector code stands for: the IdLista of every sale-list header whose Grupo is the
// code, in the order read; when there is none, the code itself (a single list, right-aligned to 4 by the
// caller as list codes are stored). A blank code gives none. Reads on the given connection; a failure
// raises ErrorVB.
QStringList ListasDeSeleccion(AccesoDatos& datos, const QString& codigo);

// The selection of the bulk insertion's filter mode: one record per sale-price row of the given lists of
// an article that meets the filter, with the fields IdArticulo, cuentaproveedor, Descripcion,
// Presentacion, marca (the brand's description) and Precio (the row's Precio4, provisional). No list
// selects nothing. The list condition always applies, whatever the filter holds.
QString SqlArticulosFiltroCarga(const FiltroCarga& filtro, const QStringList& listas);
// The same records with the field IdArticulo alone: what the bulk insertion reads (each article is read
// again, as a typed code is, when its turn comes).
QString SqlCodigosFiltroCarga(const FiltroCarga& filtro, const QStringList& listas);
