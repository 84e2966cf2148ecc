#pragma once
// The part of a stored article line's quantity a load does not carry over: already delivered, applied
// to other vouchers or prepared. The quantities come from the voucher's views, read once per load for
// every article of the voucher; an article on several lines uses them up once, in line order.
#include <QHash>
#include <QString>
#include <QVariant>

class Recordset;

// Which rule reduces a voucher's lines: decided once per load from the source type, the purchases
// switch, the configuration and the header's IdReparto (a null IdReparto matches neither -1 nor 0).
enum class ReglaCantidad {
    Ninguna,     // the whole quantity is loaded
    Pendiente,   // what is still to deliver (ordered less moved in stock), capped at the line
    Aplicada,    // less what other vouchers already applied of it
    Preparada,   // less the line's prepared quantity
};
ReglaCantidad ReglaDeCantidad(const QString& tc, bool compras, bool entregaParcial, bool descargaStock,
                              const QVariant& idReparto);

// A quantity per article code (codes compared as stored: trimmed, right-aligned to 25, case ignored).
class CantidadesPorArticulo {
public:
    // Keeps the first value given for an article.
    void Fijar(const QString& articulo, double cantidad);
    // What is left of the article's quantity; 0 for an article without one.
    double Valor(const QString& articulo) const;
    void Consumir(const QString& articulo, double usado);
    int Cantidad() const { return static_cast<int>(valores_.size()); }
    // Per article: ordered less moved, never below 0.
    static CantidadesPorArticulo Pendientes(const CantidadesPorArticulo& ordenado,
                                            const CantidadesPorArticulo& movido);

private:
    static QString Clave(const QString& articulo);
    QHash<QString, double> valores_;
};

// Still to deliver per article of the voucher (only `articulo` when given): ordered less moved in
// stock, never below 0. A missing row or a NULL quantity counts as 0.
CantidadesPorArticulo LeerPendientes(const QString& tc, const QString& SucNroLetra,
                                     const QString& articulo = QString());
// Applied to other vouchers per article of the delivery note or order; an article never applied has 0.
CantidadesPorArticulo LeerAplicadas(const QString& SucNroLetra);

// Positions of the article-line fields, found once per load (a missing field fails where it is read).
struct CamposLinea {
    explicit CamposLinea(const Recordset& rs);
    int IdArticulo, Descripcion, IdUnidad, Secuencia, Cantidad, CantidadPreparada;
};

struct LineaArticulo {
    double Cantidad = 0;            // the stored quantity
    double CantidadDescontar = 0;   // the part not loaded
    // What the line takes of its article's pending or applied quantity, once its row is built.
    QString Articulo;
    double UsaPendiente = 0;
    double UsaAplicada = 0;
};
// The stored line under the rule. Nothing is used up here: a line that fails later (and is retried or
// left out) must not take another line's quantity. A NULL quantity is an error.
LineaArticulo CantidadDeLinea(const Recordset& linea, const CamposLinea& campos, ReglaCantidad regla,
                              const CantidadesPorArticulo& pendientes, const CantidadesPorArticulo& aplicadas);
// Uses up what the line takes; called once, when the line's row is in the grid.
void UsarCantidades(const LineaArticulo& linea, CantidadesPorArticulo& pendientes, CantidadesPorArticulo& aplicadas);
// The quantity a row receives: what remains, 0 when that is below 0 (a delivery-note line stored
// negative with nothing deducted keeps its sign), negated when the load reverses signs; with
// `invierteSigno` the deduction changes sign as well, for the rest of the row.
QString CantidadACargar(const QString& tc, bool invierteSigno, LineaArticulo& linea);
