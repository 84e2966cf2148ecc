/*
 * Works out how much of each stored article line a load carries over. ReglaDeCantidad picks one
 * rule for the whole load. LeerPendientes or LeerAplicadas then fill a CantidadesPorArticulo keyed
 * by the trimmed, case-folded code. CantidadDeLinea reads a line's deduction from those maps
 * without changing them. UsarCantidades then consumes what the line took, so a later line of the
 * same article sees only what is left. CantidadACargar turns the result into the text the row
 * receives.
 */
#include "vouchers/detail/CantidadesCarga.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "core/Vb.h"
#include "vouchers/numbering/TipoComprobante.h"


#include <algorithm>
#include <optional>

namespace {
bool Es(const QString& valor, const char* codigo) { return vb::IgualTexto(valor, QString::fromLatin1(codigo)); }
}

// Traced cases: "RM" with partial delivery on, no stock discharge and IdReparto 5 gives Aplicada,
// and with IdReparto -1 gives Pendiente. "FC" with IdReparto 0 gives Ninguna, because it returns
// before the Preparada test. Any other type with IdReparto 0 gives Preparada.
ReglaCantidad ReglaDeCantidad(const QString& tc, bool compras, bool entregaParcial, bool descargaStock,
                              const QVariant& idReparto) {
    if (compras) return ReglaCantidad::Ninguna;
    const QString tipo = vb::Trim(tc);
    std::optional<double> reparto;
    // A null IdReparto leaves `reparto` empty, so neither the -1 test nor the 0 test can match it.
    if (!idReparto.isNull()) reparto = gUtil().TextoADoble(gUtil().ValorCampo(idReparto));
    const bool repartoPendiente = reparto && *reparto == -1;
    if ((Es(tipo, "RM") || Es(tipo, "NP")) && entregaParcial && !descargaStock)
        return repartoPendiente ? ReglaCantidad::Pendiente : ReglaCantidad::Aplicada;
    if (Es(tipo, "FP") || Es(tipo, "FC")) return repartoPendiente ? ReglaCantidad::Pendiente : ReglaCantidad::Ninguna;
    // This is reached by other types, and by RM or NP when partial delivery is off or stock is
    // discharged. A pending IdReparto still means Pendiente unless stock is discharged.
    if (repartoPendiente && !descargaStock) return ReglaCantidad::Pendiente;
    if (reparto && *reparto == 0) return ReglaCantidad::Preparada;
    return ReglaCantidad::Ninguna;
}

QString CantidadesPorArticulo::Clave(const QString& articulo) {
    // Right-aligned codes are equal exactly when their trimmed texts are.
    return vb::Trim(articulo).toCaseFolded();
}

void CantidadesPorArticulo::Fijar(const QString& articulo, double cantidad) {
    const QString k = Clave(articulo);
    // The ordered view may return several rows for one article; only the first is kept.
    if (!valores_.contains(k)) valores_.insert(k, cantidad);
}

double CantidadesPorArticulo::Valor(const QString& articulo) const { return valores_.value(Clave(articulo), 0.0); }

CantidadesPorArticulo CantidadesPorArticulo::Pendientes(const CantidadesPorArticulo& ordenado,
                                                        const CantidadesPorArticulo& movido) {
    CantidadesPorArticulo r;
    for (auto it = ordenado.valores_.cbegin(); it != ordenado.valores_.cend(); ++it) {
        // For example, ordered 10 and moved 4 gives 6, while moved 12 gives 0. An ordered article
        // that never moved keeps its whole quantity.
        const double o = it.value(), e = movido.valores_.value(it.key(), 0.0);
        r.valores_.insert(it.key(), o >= e ? o - e : 0.0);
    }
    // Moved without an ordered row: nothing is pending (the map's default).
    return r;
}

void CantidadesPorArticulo::Consumir(const QString& articulo, double usado) {
    // An empty map means the rule did not read it, and then nothing is looked up. An article
    // without an entry stays absent, so Valor keeps giving 0.
    if (usado == 0 || valores_.isEmpty()) return;
    auto it = valores_.find(Clave(articulo));
    if (it != valores_.end()) *it -= usado;
}

CantidadesPorArticulo LeerPendientes(const QString& tc, const QString& SucNroLetra, const QString& articulo) {
    auto& datos = gDatos();
    QString condicion = QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ?");
    // The type is normalized and the number trimmed. The article filter is right-aligned to 25,
    // the way codes are stored.
    QVariantList p = {NormalizarTipoCpte(tc), vb::Trim(SucNroLetra)};
    if (!articulo.isNull()) {
        condicion += QStringLiteral(" AND IDARTICULO = ?");
        p << gUtil().AlinearCodigo(vb::Trim(articulo), 25);
    }
    Recordset pedidos, movidos;
    // Both views are filtered by the same condition and parameters, so ordered and moved cover the
    // same voucher and articles.
    datos.ObtenerRecordset(QStringLiteral("SELECT IDARTICULO, Cantidad FROM VT_V_MV_CPTEINSUMOS_CONS2") + condicion,
                           p, pedidos);
    datos.ObtenerRecordset(QStringLiteral("SELECT IDARTICULO, SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons") +
                               condicion + QStringLiteral(" GROUP BY IDARTICULO"),
                           p, movidos);
    // Ordered: the first row of each article; moved: its sum. NULL counts as 0.
    CantidadesPorArticulo ordenado, movido;
    for (pedidos.MoveFirst(); !pedidos.Eof(); pedidos.MoveNext())
        ordenado.Fijar(pedidos.Texto(0), pedidos.Valor(1).isNull() ? 0.0 : pedidos.Valor(1).toDouble());
    for (movidos.MoveFirst(); !movidos.Eof(); movidos.MoveNext())
        movido.Fijar(movidos.Texto(0), movidos.Valor(1).isNull() ? 0.0 : movidos.Valor(1).toDouble());
    return CantidadesPorArticulo::Pendientes(ordenado, movido);
}

CantidadesPorArticulo LeerAplicadas(const QString& SucNroLetra) {
    Recordset rs;
    // This takes applications whose origin is any RM or NP with this number, whatever the source
    // type of the load.
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IDARTICULO, CantidadAplicada FROM VT_V_MV_INSUMOS_APLICACION "
                                             "WHERE TCO_ORIGEN IN (?, ?) AND IDCOMPROBANTEORIGEN = ?"),
                              {NormalizarTipoCpte(QStringLiteral("RM")), NormalizarTipoCpte(QStringLiteral("NP")),
                               vb::Trim(SucNroLetra)},
                              rs);
    CantidadesPorArticulo r;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        r.Fijar(rs.Texto(0), gUtil().TextoAImporte(rs.Texto(1)).ToDouble());
    return r;
}

CamposLinea::CamposLinea(const Recordset& rs)
    : IdArticulo(rs.IndiceCampo(QStringLiteral("IdArticulo"))),
      Descripcion(rs.IndiceCampo(QStringLiteral("Descripcion"))),
      IdUnidad(rs.IndiceCampo(QStringLiteral("IdUnidad"))),
      Secuencia(rs.IndiceCampo(QStringLiteral("Secuencia"))),
      Cantidad(rs.IndiceCampo(QStringLiteral("Cantidad"))),
      CantidadPreparada(rs.IndiceCampo(QStringLiteral("CANTIDADPREPARADA"))) {}

LineaArticulo CantidadDeLinea(const Recordset& linea, const CamposLinea& campos, ReglaCantidad regla,
                              const CantidadesPorArticulo& pendientes, const CantidadesPorArticulo& aplicadas) {
    const QVariant cantidad = linea.Valor(campos.Cantidad);
    if (cantidad.isNull()) throw ErrorVB(94, QStringLiteral("Uso no válido de Null: la línea no tiene cantidad"));
    LineaArticulo r;
    r.Cantidad = gUtil().TextoADoble(gUtil().ValorCampo(cantidad));
    const double c = r.Cantidad;
    switch (regla) {
    case ReglaCantidad::Pendiente: {
        const QString articulo = linea.Texto(campos.IdArticulo);
        const double p = pendientes.Valor(articulo);
        // For example, with c=5 and pending 3, 3 is loaded, 2 is deducted and UsaPendiente is 3.
        // With pending 8, all 5 are loaded and 0 is deducted. With c=-2, UsaPendiente is 0.
        const double aCargar = p > c ? c : p;
        r.CantidadDescontar = c - aCargar;
        r.Articulo = articulo;
        r.UsaPendiente = std::max(aCargar, 0.0);
        break;
    }
    case ReglaCantidad::Aplicada: {
        const QString articulo = linea.Texto(campos.IdArticulo);
        const double a = aplicadas.Valor(articulo);
        // The whole applied amount is deducted, but the line takes at most its own non-negative
        // quantity. For example, with applied 7 and c=5, 7 is deducted and UsaAplicada is 5, so 2
        // remain for the article's next line.
        r.CantidadDescontar = a;
        r.Articulo = articulo;
        r.UsaAplicada = std::min(a, std::max(c, 0.0));
        break;
    }
    case ReglaCantidad::Preparada: {
        const QVariant preparada = linea.Valor(campos.CantidadPreparada);
        // A line never prepared (NULL) deducts nothing.
        r.CantidadDescontar = preparada.isNull() ? 0.0 : gUtil().TextoADoble(gUtil().ValorCampo(preparada));
        break;
    }
    case ReglaCantidad::Ninguna:
        break;
    }
    return r;
}

void UsarCantidades(const LineaArticulo& linea, CantidadesPorArticulo& pendientes, CantidadesPorArticulo& aplicadas) {
    pendientes.Consumir(linea.Articulo, linea.UsaPendiente);
    aplicadas.Consumir(linea.Articulo, linea.UsaAplicada);
}

QString CantidadACargar(const QString& tc, bool invierteSigno, LineaArticulo& linea) {
    const double resto = linea.Cantidad - linea.CantidadDescontar;
    QString texto = vb::CStr(resto);
    // For example, 5 less 7 gives -2, which becomes "0". An RM line stored as -3 with nothing
    // deducted keeps "-3".
    const bool devolucion = Es(tc, "RM") && linea.Cantidad < 0 && linea.CantidadDescontar == 0;
    if (gUtil().TextoAImporte(texto).Signo() < 0 && !devolucion) texto = QStringLiteral("0");
    if (invierteSigno) {
        // A reversed load carries the same quantity with its sign changed, never more than remains.
        linea.CantidadDescontar = -linea.CantidadDescontar;
        // The text, already clamped, is negated, so "3" becomes "-3".
        texto = vb::CStr(-gUtil().TextoADoble(texto));
    }
    return texto;
}
