#include "survey/PreciosRelvanta.h"

#include "components/AccesoDatos.h"
#include "components/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "platform/Errores.h"
#include "platform/Vb.h"
#include "vouchers/totals/ClasesPrecio.h"

namespace {

const QString kOrigen = QStringLiteral("BuscaPrecioEnGrupo");

// A value that must be there: a null one is the platform's "invalid use of Null".
QString Requerido(const Recordset& rs, const QString& campo) {
    const QVariant v = rs.Valor(campo);
    if (v.isNull())
        throw ErrorVB(94, QStringLiteral("Uso no válido de Null (%1)").arg(campo), 0, kOrigen);
    return gUtil().ValorCampo(v);
}

struct Oferta {
    Moneda precio;
    QString texto;
};

// The offer of list `lista` valid on `dia`: an insert offer first, else the list's own offer.
std::optional<Oferta> BuscarOferta(const QString& articulo, const QString& lista, const QDate& dia,
                                   const ClasesPrecioRelvanta& clases) {
    const QString a = gUtil().AlinearCodigo(articulo, 25);
    const QString c = gUtil().AlinearCodigo(lista, 4);
    const QDate siguiente = dia.addDays(1);
    Recordset rs;
    // Both bounds by whole days: from any time of its first day to any time of its last day.
    gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM V_MV_INSERT  with(nolock)  WHERE IDARTICULO = ? AND "
                                             "VIGENCIADESDE < ? AND VIGENCIAHASTA >= ? AND FINALIZADO = 1 AND "
                                             "(IDLISTA = ? OR GRUPO = ?) ORDER BY idinsert"),
                              {a, siguiente, dia, c, c}, rs, 0, 1);
    if (rs.HayFila()) {
        Oferta o;
        o.precio = gUtil().TextoAImporte(Requerido(rs, QStringLiteral("PrecioOferta")));
        o.texto = QStringLiteral("Precio de Oferta: Insert =") +
                  gUtil().ValorCampo(rs.Valor(QStringLiteral("idinsert"))) + QStringLiteral(" Vigencia=") + gUtil().ValorCampo(rs.Valor(QStringLiteral("vigenciadesde"))) +
                  QStringLiteral(" / ") + gUtil().ValorCampo(rs.Valor(QStringLiteral("vigenciaHasta")));
        return o;
    }
    rs.Cerrar();
    if (clases.Oferta == 0)   // no offer class: the lists' own offers have no price column to read
        return std::nullopt;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM V_MA_PRECIOS  with(nolock)  WHERE IDLISTA = ? AND "
                                             "TIPOLISTA = 'V' AND IDARTICULO = ? AND FHOFERTADESDE < ? AND "
                                             "FHOFERTAHASTA >= ?"),
                              {c, a, siguiente, dia}, rs, 0, 1);
    if (!rs.HayFila())
        return std::nullopt;
    Oferta o;
    o.precio = gUtil().TextoAImporte(Requerido(rs, ColumnaPrecio(clases.Oferta)));
    o.texto = QStringLiteral("Precio de Oferta: Vigencia= ") +
              gUtil().ValorCampo(rs.Valor(QStringLiteral("fhofertadesde"))) + QStringLiteral(" / ") +
              gUtil().ValorCampo(rs.Valor(QStringLiteral("fhofertahasta")));
    return o;
}

// The list price of one list and the offer that replaces it.
PrecioPropio PrecioDeLista(const QString& articulo, const QString& lista, const QDate& dia,
                           const ClasesPrecioRelvanta& clases, clsTotales& totales, bool sinMensaje,
                           const QString& fechaCorrida) {
    PrecioPropio r;
    r.Lista = lista;
    qint16 clase = static_cast<qint16>(clases.Venta);
    QString codigo = articulo;
    bool tieneIva = false;
    Moneda precioConIva;
    QString fecha = fechaCorrida;
    QString codArtPro;
    Moneda precioLista;
    r.PrecioLista = totales.ImporteLista(lista, clase, codigo, tieneIva, precioConIva, QStringLiteral("V"), 0, fecha,
                                         0, QStringLiteral("1"), codArtPro, precioLista, false, nullptr, sinMensaje);
    r.Precio = r.PrecioLista;
    r.SinCotizacion = totales.mSinCotizacion;
    if (const auto oferta = BuscarOferta(articulo, lista, dia, clases)) {
        r.SinCotizacion = false;   // the offer's own price stands
        r.HayOferta = true;
        r.PrecioOferta = oferta->precio;
        r.Precio = oferta->precio;
        r.DatosOferta = oferta->texto;
    }
    return r;
}

}  // namespace

std::optional<ClasesPrecioRelvanta> LeerClasesPrecioRelvanta() {
    const auto finaliza = ClasePrecioConfigurada(QStringLiteral("CLASEPRECIORELVANTA"),
                                                 Cfg(QStringLiteral("CLASEPRECIORELVANTA")), 1, 8);
    const auto venta =
        ClasePrecioConfigurada(QStringLiteral("ClasePrecioVenta"), Cfg(QStringLiteral("ClasePrecioVenta")), 0, 8);
    const auto oferta = ClasePrecioConfigurada(QStringLiteral("ClasePrecioOferta"),
                                               Cfg(QStringLiteral("ClasePrecioOferta")), 0, 8, 0);
    if (!finaliza || !venta || !oferta)
        return std::nullopt;
    return ClasesPrecioRelvanta{*finaliza, *venta, *oferta};
}

void LeerListasDelGrupo(SeleccionListaPrecios& seleccion) {
    if (seleccion.tipo != SeleccionListaPrecios::Tipo::Grupo)
        return;
    // A fixed order, so that the same list wins on every engine.
    Recordset rs;
    gDatos().ObtenerRecordset(
        QStringLiteral("SELECT * FROM V_MA_PRECIOSCAB  with(nolock)  WHERE GRUPO = ? ORDER BY IdLista"),
        {seleccion.Codigo}, rs, 0, 1);
    auto listas = std::make_shared<QStringList>();
    for (; rs.HayFila(); rs.MoveNext())
        listas->append(Requerido(rs, QStringLiteral("IdLista")));
    seleccion.ListasDelGrupo = std::move(listas);
}

PrecioPropio BuscaPrecioEnGrupo(const QString& IdArticulo, const SeleccionListaPrecios& seleccion,
                                const QDate& FechaCarga, const ClasesPrecioRelvanta& clases,
                                std::unique_ptr<clsTotales>& totales) {
    if (!FechaCarga.isValid())
        throw ErrorVB(vb::ErrTiposNoCoinciden, QStringLiteral("La fecha de carga no es válida"), 0, kOrigen);
    // Checked here too: the offer class names a column.
    ColumnaPrecio(clases.Venta);
    if (clases.Oferta != 0)
        ColumnaPrecio(clases.Oferta);

    switch (seleccion.tipo) {
    case SeleccionListaPrecios::Tipo::Ninguna:
        throw ErrorVB(vb::ErrLlamadaNoValida, QStringLiteral("No se eligió una lista de precios"), 0, kOrigen);
    case SeleccionListaPrecios::Tipo::Lista:
        if (!totales)
            totales = std::make_unique<clsTotales>();
        return PrecioDeLista(IdArticulo, seleccion.Codigo, FechaCarga, clases, *totales, false,
                             seleccion.FechaDeCorrida);
    case SeleccionListaPrecios::Tipo::Grupo: break;
    }

    SeleccionListaPrecios leida = seleccion;
    if (!leida.ListasDelGrupo)
        LeerListasDelGrupo(leida);
    PrecioPropio resultado;
    for (const QString& lista : *leida.ListasDelGrupo) {
        if (!totales)
            totales = std::make_unique<clsTotales>();
        resultado = PrecioDeLista(IdArticulo, lista, FechaCarga, clases, *totales, true, seleccion.FechaDeCorrida);
        if (resultado.Precio.Signo() > 0)
            break;
    }
    return resultado;
}
