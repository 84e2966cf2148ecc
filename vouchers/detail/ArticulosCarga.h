#pragma once
// What a load reads once about the articles of the stored voucher, instead of once per line: the
// master rows (found by the stored code exactly, never through the typed-input decoding) with their
// type's description, and whether each article's sale price list includes VAT.
#include "core/Moneda.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <optional>
#include <vector>

class FlexGrid;
class Recordset;
struct LineaArticulo;

struct MaestroArticulo {
    QVariant Presentacion, Exento, UsaSerie, UsaLote, Perecedero, UsaTalle, PideEquivalencia, Pesable,
        CodigoBarra, PideMedidas;
    QString DescripcionTipo;
};

class DatosArticulosCarga {
public:
    // `tabla` is the voucher's article-line table and `condicion` with `clave` selects the voucher's lines
    // in it; the price lists are read only when `conListas`.
    void Leer(const QString& tabla, const QString& condicion, const QVariantList& clave, bool conListas);
    const MaestroArticulo* Maestro(const QString& articulo) const;
    // Whether the article's price in the sale list includes VAT; nothing when the list has no price for it.
    std::optional<bool> ConIva(const QString& articulo, const QString& lista) const;

private:
    QHash<QString, MaestroArticulo> maestros_;
    QHash<QString, bool> conIva_;
};

// Fields of the current record by name, each name looked up once per load.
class CamposRegistro {
public:
    explicit CamposRegistro(const Recordset& rs) : rs_(rs) {}
    QVariant Valor(const char* campo) const;   // ErrorVB 3265 for a field the table lacks

private:
    const Recordset& rs_;
    mutable QHash<const char*, int> indices_;
};

// What the cells of one loaded article line depend on besides the line itself.
struct ContextoArticulo {
    QString tc;
    QString SucNroLetra;
    bool EsCompras = false;
    bool InvierteSigno = false;
    bool PideDeposito = false;
    bool EnComodato = false;      // the stored header's EnComodato is "1"
    bool LetraB = false;          // the stored voucher's letter works out to "B"
    std::optional<Moneda> Cotizacion;   // set when converting amounts
    const DatosArticulosCarga* Datos = nullptr;
};

// A grid row being built: the cells written (a later write of a column replaces an earlier one) and the
// cells whose text is to be painted white (measures that do not apply).
class FilaArticulo {
public:
    void Poner(int columna, const QString& texto);
    bool Puesta(int columna) const;
    QString Texto(int columna) const;   // "" when not written
    void Blanquear(int columna) { blancas_.push_back(columna); }
    // Writes the row: cells not given keep their text.
    void Escribir(FlexGrid& g, int fila) const;

private:
    int Lugar(int columna) const;   // index in celdas_, -1 when not written
    std::vector<std::pair<int, QString>> celdas_;
    std::vector<int> lugares_;        // column -> index in celdas_, -1 when not written
    std::vector<int> blancas_;
};

// Every cell of the article line: identity, quantity, units, prices (converted when asked), taxes, VAT,
// lots, master flags, remaining quantity and, in the lumber trade, measures and price per price unit.
FilaArticulo ArmarFilaArticulo(const CamposRegistro& rs, const ContextoArticulo& ctx, LineaArticulo& linea);

// In the lumber trade, a loaded line equal to one already in the grid (same article, unit, section, price
// per price unit, list, deposit, discount, VAT and lots) is folded into it. The index is built from the
// grid's rows once, then kept as rows are added, so each line costs one lookup.
class FusionLineas {
public:
    explicit FusionLineas(FlexGrid& g) : g_(g) {}
    // True when the line went into an earlier row (its row is then not written).
    bool Fusionar(const FilaArticulo& nueva);
    int UltimaFusion() const { return ultima_; }   // the row the last merged line went into
    void Agregada(int fila);

private:
    static QString Clave(const std::function<QString(int)>& texto);
    void Indexar();
    FlexGrid& g_;
    bool indexada_ = false;
    int ultima_ = -1;
    QHash<QString, int> filas_;
};
