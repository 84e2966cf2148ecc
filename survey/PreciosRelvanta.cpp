#include "survey/PreciosRelvanta.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/ModGlobal.h"
#include "core/Errores.h"
#include "core/Vb.h"
#include "vouchers/totals/ClasesPrecio.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace {

// A code as the SQLSRV collation compares it: trailing blanks and ASCII case left out; nothing for a code
// beyond ASCII (its comparison is not known here).
std::optional<QByteArray> ClaveColacion(const QString& codigo) {
    qsizetype n = codigo.size();
    while (n > 0 && codigo[n - 1] == u' ')
        --n;
    QByteArray clave(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = codigo[i].unicode();
        if (c >= 0x80)
            return std::nullopt;
        clave[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    }
    return clave;
}

}  // namespace

// The codes of the offers valid on one day, per list, read once. Codes compare as the SQLSRV collation
// compares them: trailing blanks and ASCII case ignored; a code beyond ASCII is never ruled out.
class CandidatosOferta {
public:
    enum Origen { Insert, Lista, kOrigenes };

    // False only when no offer of that origin for list `lista` (aligned) on `dia` can be the article's.
    bool Posible(Origen origen, const QString& lista, const QDate& dia, const QString& articulo) {
        if (dia != dia_) {
            for (auto& l : leidos_)
                l.clear();
            dia_ = dia;
        }
        auto it = leidos_[origen].constFind(lista);
        if (it == leidos_[origen].constEnd())
            it = leidos_[origen].insert(lista, Leer(origen, lista, dia));
        if (it->todos)
            return true;
        const auto clave = ClaveColacion(articulo);
        return !clave || it->claves.contains(*clave);
    }

private:
    struct Codigos {
        bool todos = false;   // a code that cannot be compared here: every article is read
        QSet<QByteArray> claves;
    };

    // The same conditions as the offer reads of one article, without the article.
    static Codigos Leer(Origen origen, const QString& lista, const QDate& dia) {
        Recordset rs;
        if (origen == Insert)
            gDatos().ObtenerRecordset(QStringLiteral("SELECT IDARTICULO FROM V_MV_INSERT  with(nolock)  WHERE "
                                                     "VIGENCIADESDE < ? AND VIGENCIAHASTA >= ? AND FINALIZADO = 1 AND "
                                                     "(IDLISTA = ? OR GRUPO = ?)"),
                                      {dia.addDays(1), dia, lista, lista}, rs, 0, 1);
        else
            gDatos().ObtenerRecordset(QStringLiteral("SELECT IDARTICULO FROM V_MA_PRECIOS  with(nolock)  WHERE IDLISTA = ? "
                                                     "AND TIPOLISTA = 'V' AND FHOFERTADESDE < ? AND FHOFERTAHASTA >= ?"),
                                      {lista, dia.addDays(1), dia}, rs, 0, 1);
        Codigos codigos;
        for (; rs.HayFila() && !codigos.todos; rs.MoveNext()) {
            if (const auto clave = ClaveColacion(rs.Texto(0)))
                codigos.claves.insert(*clave);
            else
                codigos.todos = true;
        }
        return codigos;
    }

    QDate dia_;
    QHash<QString, Codigos> leidos_[kOrigenes];
};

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
    Moneda precio;   // in the currency of `moneda`
    QString texto;
    QString moneda;
};

// The currency an insert offer of list `lista` is in: the article's own row in that list, else the list's.
QString MonedaDeLista(const QString& articulo, const QString& lista) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IdMoneda FROM V_MA_PRECIOS  with(nolock)  WHERE IDLISTA = ? AND "
                                             "TIPOLISTA = 'V' AND IDARTICULO = ?"),
                              {lista, articulo}, rs, 0, 1);
    if (!rs.HayFila()) {
        rs.Cerrar();
        gDatos().ObtenerRecordset(QStringLiteral("SELECT IdMoneda FROM V_MA_PRECIOSCAB  with(nolock)  WHERE IdLista = ? "
                                                 "AND TIPOLISTA = 'V'"),
                                  {lista}, rs, 0, 1);
    }
    return rs.HayFila() ? vb::Trim(rs.Texto(0)) : QString();
}

// The offer of list `lista` valid on `dia`: an insert offer first, else the list's own offer.
std::optional<Oferta> BuscarOferta(const QString& articulo, const QString& lista, const QDate& dia,
                                   const ClasesPrecioRelvanta& clases, CandidatosOferta* candidatos) {
    const QString a = gUtil().AlinearCodigo(articulo, 25);
    const QString c = gUtil().AlinearCodigo(lista, 4);
    const QDate siguiente = dia.addDays(1);
    auto posible = [&](CandidatosOferta::Origen origen) { return !candidatos || candidatos->Posible(origen, c, dia, a); };
    Recordset rs;
    // Both bounds by whole days: from any time of its first day to any time of its last day.
    if (posible(CandidatosOferta::Insert))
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
        rs.Cerrar();
        o.moneda = MonedaDeLista(a, c);
        return o;
    }
    rs.Cerrar();
    if (clases.Oferta == 0)   // no offer class: the lists' own offers have no price column to read
        return std::nullopt;
    if (!posible(CandidatosOferta::Lista))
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
    o.moneda = vb::Trim(rs.Texto(QStringLiteral("IdMoneda")));
    return o;
}

// The list price of one list and the offer that replaces it.
PrecioPropio PrecioDeLista(const QString& articulo, const QString& lista, const QDate& dia,
                           const ClasesPrecioRelvanta& clases, clsTotales& totales, bool sinMensaje,
                           const SeleccionListaPrecios& seleccion) {
    const QString& fechaCorrida = seleccion.FechaDeCorrida;
    PrecioPropio r;
    r.Lista = lista;
    qint16 clase = static_cast<qint16>(clases.Venta);
    QString codigo = articulo;
    bool tieneIva = false;
    Moneda precioConIva;
    QString fecha = fechaCorrida;
    QString codArtPro;
    Moneda precioLista;
    // The list row of a chunk read beforehand, when the run read one; else the lookup reads its own.
    const auto fila = seleccion.Tanda ? seleccion.Tanda->FilaLista(lista, articulo) : std::nullopt;
    r.PrecioLista = totales.ImporteLista(fila, lista, clase, codigo, tieneIva, precioConIva, QStringLiteral("V"), 0,
                                         fecha, 0, QStringLiteral("1"), codArtPro, precioLista, false, nullptr,
                                         sinMensaje);
    r.Precio = r.PrecioLista;
    r.SinCotizacion = totales.mSinCotizacion;
    if (const auto oferta = BuscarOferta(articulo, lista, dia, clases, seleccion.Ofertas.get())) {
        r.HayOferta = true;
        r.DatosOferta = oferta->texto;
        // The offer is in its list's currency: taken to the local one at the rate the list price takes
        // (same day); without that rate it is no price either.
        const std::optional<Moneda> tasa =
            gUsaMultilesMonedas ? TasaAMonedaLocal(oferta->moneda, fecha) : std::optional<Moneda>(Moneda::DesdeEntero(1));
        r.SinCotizacion = !tasa;
        r.PrecioOferta = tasa ? oferta->precio * *tasa : Moneda();
        r.Precio = r.PrecioOferta;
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

std::shared_ptr<CandidatosOferta> CandidatosDeOferta() { return std::make_shared<CandidatosOferta>(); }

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
        return PrecioDeLista(IdArticulo, seleccion.Codigo, FechaCarga, clases, *totales, false, seleccion);
    case SeleccionListaPrecios::Tipo::Grupo: break;
    }

    SeleccionListaPrecios leida = seleccion;
    if (!leida.ListasDelGrupo)
        LeerListasDelGrupo(leida);
    PrecioPropio resultado;
    bool faltoCotizacion = false;
    for (const QString& lista : *leida.ListasDelGrupo) {
        if (!totales)
            totales = std::make_unique<clsTotales>();
        resultado = PrecioDeLista(IdArticulo, lista, FechaCarga, clases, *totales, true, seleccion);
        if (resultado.Precio.Signo() > 0 && !resultado.SinCotizacion)
            break;
        faltoCotizacion = faltoCotizacion || resultado.SinCotizacion;
    }
    // A list of the group that could not price it for want of a rate, and no list with a real price: the
    // article has no price, whatever the later lists (without a row for it) left.
    if (faltoCotizacion && (resultado.Precio.Signo() <= 0 || resultado.SinCotizacion)) {
        resultado.SinCotizacion = true;
        resultado.Precio = Moneda();
    }
    return resultado;
}

namespace {

QString SqlArticulosDonde(const QString& condicion) {
    return QStringLiteral("SELECT v_ma_articulos.idarticulo AS IdArticulo, v_ma_articulos.descripcion AS Descripcion, "
                          "v_ma_articulos.presentacion AS Presentacion, v_ta_tipoarticulo.descripcion AS marca "
                          "FROM v_ma_articulos with(nolock) LEFT JOIN v_ta_tipoarticulo with(nolock) "
                          "ON v_ma_articulos.idtipo = v_ta_tipoarticulo.idtipo "
                          "WHERE v_ma_articulos.idarticulo %1 "
                          "AND (v_ma_articulos.EnComodato = 0 OR v_ma_articulos.EnComodato IS NULL)")
        .arg(condicion);
}

}  // namespace

QString SqlArticuloCargable() { return SqlArticulosDonde(QStringLiteral("= ?")); }

QString SqlArticulosCargables(int cantidad) {
    return SqlArticulosDonde(QStringLiteral("IN (%1)").arg(AccesoDatos::MarcasParametros(cantidad)));
}

// ---------------------------------------------------------------------------------------------------

// One statement's rows of a chunk, by the code's key.
struct TandaArticulos::Lectura {
    Recordset rs;
    QSet<QByteArray> pedidas;
    QHash<QByteArray, long> filas;   // position in `rs`

    // False when a row cannot be told for one code asked: its key is unknown here, not asked, or taken.
    bool Indexar(const QString& campo) {
        const int i = rs.IndiceCampo(campo);
        for (long n = 1; rs.HayFila(); rs.MoveNext(), ++n) {
            const auto clave = ClaveColacion(rs.Texto(i));
            if (!clave || !pedidas.contains(*clave) || filas.contains(*clave))
                return false;
            filas.insert(*clave, n);
        }
        return true;
    }

    std::optional<const Recordset*> Fila(const QString& codigo) {
        const auto clave = ClaveColacion(gUtil().AlinearCodigo(vb::Trim(codigo), 25));
        if (!clave || !pedidas.contains(*clave))
            return std::nullopt;
        const auto it = filas.constFind(*clave);
        if (it == filas.constEnd())
            return nullptr;
        rs.SetAbsolutePosition(*it);
        return &rs;
    }
};

void TandaArticulos::Leer(const QStringList& codigos, const QStringList& listas) {
    Olvidar();
    QSet<QByteArray> pedidas;
    QVariantList valores;
    for (const QString& codigo : codigos) {
        const auto clave = ClaveColacion(codigo);
        if (!clave || pedidas.contains(*clave) || valores.size() >= kMaximo)
            continue;
        pedidas.insert(*clave);
        valores << codigo;
    }
    if (valores.isEmpty())
        return;
    // Always the same number of values: one statement, prepared once, serves every chunk.
    while (valores.size() < kMaximo)
        valores << valores.constLast();
    auto leer = [&](const QString& sql, const QVariantList& parametros, const QString& campo) {
        auto l = std::make_shared<Lectura>();
        l->pedidas = pedidas;
        gDatos().ObtenerRecordset(sql, parametros, l->rs, 0, 1);
        return l->Indexar(campo) ? l : nullptr;
    };
    try {
        articulos_ = leer(SqlArticulosCargables(kMaximo), valores, QStringLiteral("IdArticulo"));
        for (const QString& lista : listas) {
            const QString tipo = QStringLiteral("V");
            if (auto l = leer(clsTotales::SqlFilasLista(kMaximo),
                              QVariantList{gUtil().AlinearCodigo(lista, 4), tipo} + valores, QStringLiteral("IDARTICULO")))
                listas_.emplace_back(lista, std::move(l));
        }
    } catch (const ErrorVB&) {
        // Each article's own reads run (and report the failure) as without a chunk.
        articulos_.reset();
        listas_.clear();
    }
}

void TandaArticulos::Olvidar() {
    articulos_.reset();
    listas_.clear();
}

std::optional<const Recordset*> TandaArticulos::Articulo(const QString& codigo) {
    return articulos_ ? articulos_->Fila(codigo) : std::nullopt;
}

std::optional<const Recordset*> TandaArticulos::FilaLista(const QString& lista, const QString& codigo) {
    for (auto& [nombre, l] : listas_)
        if (nombre == lista)
            return l->Fila(codigo);
    return std::nullopt;
}
