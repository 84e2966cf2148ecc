#pragma once
// The article grid's quantities in the m3, BL and KG units (the units the settings name), converted from the
// row's quantity with the article's equivalences (vouchers/numbering/Stock.h).
#include <QHash>
#include <QString>
#include <QVariantList>

class FlexGrid;

// Fills the current row's quantities in the m3, BL and KG units of the article grid.
void ConvierteUnidadesGrilla(FlexGrid& grilla);

// The same conversion for many rows of one load: the articles' units and equivalences are read once,
// then each row is filled with what ConvierteUnidadesGrilla gives it, without a query. An article that
// was not read goes through the per-row queries.
class ConversionUnidadesGrilla {
public:
    // `articulos` selects the article codes (one column) with `clave` as its bound values.
    void Leer(const QString& articulos, const QVariantList& clave);
    void Convertir(FlexGrid& grilla, int fila) const;

    // Article, unit, other unit, as the database compares codes.
    struct ClaveEquivalencia {
        QString articulo, de, a;
        bool operator==(const ClaveEquivalencia&) const = default;
    };

private:
    double Inversa(const QString& articulo, const QString& art, const QString& desde, double cantidad,
                   const QString& hasta) const;
    const QString& ClaveUnidad(const QString& unidad) const;
    QHash<QString, QString> unidades_;                  // article -> its unit, trimmed
    QHash<ClaveEquivalencia, double> coeficientes_;     // article, unit, other unit -> coefficient
    mutable QHash<QString, QString> clavesUnidad_;      // a unit as typed -> its key (few units, many rows)
};
size_t qHash(const ConversionUnidadesGrilla::ClaveEquivalencia& k, size_t semilla = 0) noexcept;
