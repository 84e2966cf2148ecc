#include "vouchers/detail/CantidadesCarga.h"

#include "components/AccesoDatos.h"
#include "components/Recordset.h"
#include "components/Utilidades.h"
#include "platform/Vb.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

namespace {
bool Es(const QString& valor, const char* codigo) { return vb::IgualTexto(valor, QString::fromLatin1(codigo)); }
}

ReglaCantidad ReglaDeCantidad(const QString& tc, bool compras, bool entregaParcial, bool descargaStock,
                              const QVariant& idReparto) {
    if (compras) return ReglaCantidad::Ninguna;
    const QString tipo = vb::Trim(tc);
    std::optional<double> reparto;
    if (!idReparto.isNull()) reparto = gUtil().TextoADoble(gUtil().ValorCampo(idReparto));
    const bool repartoPendiente = reparto && *reparto == -1;
    if ((Es(tipo, "RM") || Es(tipo, "NP")) && entregaParcial && !descargaStock)
        return repartoPendiente ? ReglaCantidad::Pendiente : ReglaCantidad::Aplicada;
    if (Es(tipo, "FP") || Es(tipo, "FC")) return repartoPendiente ? ReglaCantidad::Pendiente : ReglaCantidad::Ninguna;
    if (repartoPendiente && !descargaStock) return ReglaCantidad::Pendiente;
    if (reparto && *reparto == 0) return ReglaCantidad::Preparada;
    return ReglaCantidad::Ninguna;
}

QString CantidadesPorArticulo::Clave(const QString& articulo) {
    return gUtil().AlinearCodigo(vb::Trim(articulo), 25).toCaseFolded();
}

void CantidadesPorArticulo::Fijar(const QString& articulo, double cantidad) {
    const QString k = Clave(articulo);
    if (!valores_.contains(k)) valores_.insert(k, cantidad);
}

double CantidadesPorArticulo::Valor(const QString& articulo) const { return valores_.value(Clave(articulo), 0.0); }

void CantidadesPorArticulo::Consumir(const QString& articulo, double usado) {
    auto it = valores_.find(Clave(articulo));
    if (it != valores_.end()) *it -= usado;
}

namespace {

// The first row of each article (rows in the order the view gives them), NULL as 0.
void PrimeraPorArticulo(Recordset& r, QHash<QString, double>& destino, QSet<QString>& vistos,
                        const std::function<QString(const QString&)>& clave) {
    for (r.MoveFirst(); !r.Eof(); r.MoveNext()) {
        const QString k = clave(r.Texto(0));
        if (vistos.contains(k)) continue;
        vistos.insert(k);
        destino.insert(k, r.EsNulo(r.Campo(1).Nombre) ? 0.0 : r.Valor(1).toDouble());
    }
}

}  // namespace

CantidadesPorArticulo LeerPendientes(const QString& tc, const QString& SucNroLetra, const QString& articulo) {
    auto& datos = gDatos();
    auto& u = gUtil();
    QString condicion = QStringLiteral(" WHERE TC = ? AND IDCOMPROBANTE = ?");
    QVariantList p = {NormalizarTipoCpte(tc), vb::Trim(SucNroLetra)};
    if (!articulo.isNull()) {
        condicion += QStringLiteral(" AND IDARTICULO = ?");
        p << u.AlinearCodigo(vb::Trim(articulo), 25);
    }
    Recordset pedidos, movidos;
    datos.ObtenerRecordset(QStringLiteral("SELECT IDARTICULO, Cantidad FROM VT_V_MV_CPTEINSUMOS_CONS2") + condicion,
                           p, pedidos);
    datos.ObtenerRecordset(QStringLiteral("SELECT IDARTICULO, SUM(CANTIDAD) AS CANTIDAD FROM VT_V_MV_Stock_Cons") +
                               condicion + QStringLiteral(" GROUP BY IDARTICULO"),
                           p, movidos);
    CantidadesPorArticulo r;
    QHash<QString, double> ordenado, entregado;
    QHash<QString, QString> codigos;
    auto clave = [&](const QString& codigo) {
        const QString k = u.AlinearCodigo(vb::Trim(codigo), 25).toCaseFolded();
        if (!codigos.contains(k)) codigos.insert(k, codigo);
        return k;
    };
    QSet<QString> vistos1, vistos2;
    PrimeraPorArticulo(pedidos, ordenado, vistos1, clave);
    PrimeraPorArticulo(movidos, entregado, vistos2, clave);
    for (auto it = codigos.cbegin(); it != codigos.cend(); ++it) {
        const double o = ordenado.value(it.key(), 0.0), e = entregado.value(it.key(), 0.0);
        r.Fijar(it.value(), o >= e ? o - e : 0.0);
    }
    return r;
}

CantidadesPorArticulo LeerAplicadas(const QString& SucNroLetra) {
    Recordset rs;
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

LineaArticulo CantidadDeLinea(const Recordset& linea, ReglaCantidad regla, CantidadesPorArticulo& pendientes,
                              CantidadesPorArticulo& aplicadas) {
    if (linea.EsNulo(QStringLiteral("Cantidad")))
        throw ErrorVB(94, QStringLiteral("Uso no válido de Null: la línea no tiene cantidad"));
    LineaArticulo r;
    r.Cantidad = gUtil().TextoADoble(linea.Texto(QStringLiteral("Cantidad")));
    const QString articulo = linea.Texto(QStringLiteral("IdArticulo"));
    const double c = r.Cantidad;
    switch (regla) {
    case ReglaCantidad::Pendiente: {
        const double p = pendientes.Valor(articulo);
        const double aCargar = p > c ? c : p;
        r.CantidadDescontar = c - aCargar;
        pendientes.Consumir(articulo, std::max(aCargar, 0.0));
        break;
    }
    case ReglaCantidad::Aplicada: {
        const double a = aplicadas.Valor(articulo);
        r.CantidadDescontar = a;
        aplicadas.Consumir(articulo, std::min(a, std::max(c, 0.0)));
        break;
    }
    case ReglaCantidad::Preparada:
        r.CantidadDescontar = linea.EsNulo(QStringLiteral("CANTIDADPREPARADA"))
                                  ? 0.0
                                  : gUtil().TextoADoble(linea.Texto(QStringLiteral("CANTIDADPREPARADA")));
        break;
    case ReglaCantidad::Ninguna:
        break;
    }
    return r;
}

QString CantidadACargar(const QString& tc, bool invierteSigno, LineaArticulo& linea) {
    const double resto = linea.Cantidad - linea.CantidadDescontar;
    QString texto = vb::CStr(resto);
    const bool devolucion = Es(tc, "RM") && linea.Cantidad < 0 && linea.CantidadDescontar == 0;
    if (gUtil().TextoAImporte(texto).Signo() < 0 && !devolucion) texto = QStringLiteral("0");
    if (invierteSigno) {
        // A reversed load carries the same quantity with its sign changed, never more than remains.
        linea.CantidadDescontar = -linea.CantidadDescontar;
        texto = vb::CStr(-gUtil().TextoADoble(texto));
    }
    return texto;
}
