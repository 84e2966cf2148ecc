// The article grid's quantities in the m3, BL and KG units, converted with the articles' equivalences.
#include "vouchers/detail/UnidadesGrilla.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/Stock.h"

namespace {

bool MismaUnidad(const QString& a, const QString& b) { return vb::IgualTexto(vb::Trim(a), vb::Trim(b)); }

// Fills the m3, BL and KG quantities of one row; `inversa` converts the row's quantity to a unit.
template <class Inversa>
void LlenarUnidades(FlexGrid& grilla, int fila, const Inversa& inversa) {
    using namespace GrillaArticulos;
    const std::pair<const QString*, int> destinos[] = {
        {&gUnidadMedidaBL, CantidadBL}, {&gUnidadMedidaM3, CantidadM3}, {&gUnidadMedidaKG, CantidadKG}};
    // The row's cells are read once: writing the converted columns does not change them.
    const QString equivalente = grilla.TextMatrix(fila, UDEquiv);
    const QString articulo = grilla.TextMatrix(fila, Articulo);
    const QString desde = vb::Trim(grilla.TextMatrix(fila, Unidad));
    const double cantidad = gUtil().TextoAImporte(grilla.TextMatrix(fila, Cantidad)).ToDouble();
    for (const auto& [unidad, columna] : destinos) {
        if (MismaUnidad(equivalente, *unidad))
            grilla.TextMatrix(fila, columna, grilla.TextMatrix(fila, CantEquiv));
        else
            grilla.TextMatrix(fila, columna, vb::CStr(inversa(articulo, desde, cantidad, *unidad)));
    }
}

// A code as the database compares it with the literal of a `ancho`-wide code: case and trailing blanks
// ignored, leading blanks kept.
QString ClaveCodigo(const QString& almacenado) {
    qsizetype n = almacenado.size();
    while (n > 0 && almacenado.at(n - 1).isSpace()) --n;
    return almacenado.left(n).toCaseFolded();
}
QString ClaveLiteral(const QString& codigo, int ancho) { return ClaveCodigo(gUtil().AlinearCodigo(codigo, ancho)); }

}  // namespace

void ConvierteUnidadesGrilla(FlexGrid& grilla) {
    LlenarUnidades(grilla, grilla.Row(), [](const QString& articulo, QString desde, double cantidad, const QString& hasta) {
        return CantidadEquivalenteInversa(articulo, desde, cantidad, hasta);
    });
}

void ConversionUnidadesGrilla::Leer(const QString& articulos, const QVariantList& clave) {
    unidades_.clear();
    coeficientes_.clear();
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT A.IDARTICULO, A.IDUNIDAD, E.IDUNIDAD, E.IDUNIDAD_EQUIV, E.Coeficiente "
                                             "FROM V_MA_ARTICULOS A LEFT JOIN S_TA_EQUIV E ON E.IdArticulo = A.IDARTICULO "
                                             "WHERE A.IDARTICULO IN (") + articulos + QStringLiteral(")"),
                              clave, rs);
    auto& u = gUtil();
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const QString articulo = ClaveCodigo(rs.Texto(0));
        if (!unidades_.contains(articulo)) unidades_.insert(articulo, vb::Trim(u.ValorCampo(rs.Valor(1))));
        if (rs.Valor(2).isNull()) continue;
        ClaveEquivalencia k{articulo, ClaveCodigo(rs.Texto(2)), ClaveCodigo(rs.Texto(3))};
        if (!coeficientes_.contains(k)) coeficientes_.insert(std::move(k), u.TextoADoble(u.ValorCampo(rs.Valor(4))));
    }
}

size_t qHash(const ConversionUnidadesGrilla::ClaveEquivalencia& k, size_t semilla) noexcept {
    return qHashMulti(semilla, k.articulo, k.de, k.a);
}

const QString& ConversionUnidadesGrilla::ClaveUnidad(const QString& unidad) const {
    auto it = clavesUnidad_.constFind(unidad);
    if (it == clavesUnidad_.constEnd()) it = clavesUnidad_.insert(unidad, ClaveLiteral(unidad, 4));
    return *it;
}

// `art` is the article's key, worked out once for the row's units.
double ConversionUnidadesGrilla::Inversa(const QString& articulo, const QString& art, const QString& desde,
                                         double cantidad, const QString& hasta) const {
    if (cantidad == 0) return 0;
    if (MismaUnidad(desde, hasta)) return cantidad;
    auto unidad = unidades_.constFind(art);
    if (unidad == unidades_.constEnd()) {
        QString d = desde;
        return CantidadEquivalenteInversa(articulo, d, cantidad, hasta);
    }
    const QString base = vb::Trim(desde).isEmpty() ? *unidad : desde;
    if (vb::Trim(base).isEmpty()) return 0;
    // As the queries: a row (base, other) multiplies, else a row (other, base) divides; a zero
    // coefficient is no equivalence.
    const auto coeficiente = [&](const QString& de, const QString& a) {
        return coeficientes_.value(ClaveEquivalencia{art, ClaveUnidad(de), ClaveUnidad(a)}, 0.0);
    };
    if (const double c = coeficiente(base, hasta); c != 0) return cantidad * c;
    if (const double c = coeficiente(hasta, base); c != 0) return cantidad / c;
    return 0;
}

void ConversionUnidadesGrilla::Convertir(FlexGrid& grilla, int fila) const {
    const QString art = ClaveLiteral(grilla.TextMatrix(fila, GrillaArticulos::Articulo), 25);
    LlenarUnidades(grilla, fila, [&](const QString& articulo, const QString& desde, double cantidad,
                                     const QString& hasta) { return Inversa(articulo, art, desde, cantidad, hasta); });
}
