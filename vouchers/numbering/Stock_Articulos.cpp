// Article lots, components and unit equivalences.
#include "vouchers/numbering/Stock.h"

#include "components/AccesoDatos.h"
#include "components/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Talonarios.h"

#include <QDebug>

using namespace talonarios;

namespace {

const QString kElDelGrid = QStringLiteral("ELDELGRID");

bool MismaUnidad(const QString& a, const QString& b) { return vb::IgualTexto(vb::Trim(a), vb::Trim(b)); }

}  // namespace

bool ArticuloTieneLotes(const QString& articulo, const QString& deposito, std::vector<RegInsumo>& lotes,
                        double cantidad) {
    if (vb::IgualTexto(vb::Trim(deposito), kElDelGrid)) return false;
    bool tiene = false;
    EjecutarPasosCpte(QStringLiteral("ArticuloTieneLotes"), {{[&] {
        Recordset rs;
        // The deposit is compared as the stored, aligned code (a bare number matches no text column).
        gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM STK_SERIES_Y_LOTES WHERE IdArticulo = ") +
                                      LitCodigo(articulo, 25) + QStringLiteral(" AND CANTIDAD > 0 AND IDDEPOSITO = ") +
                                      LitCodigo(deposito, 4) +
                                      QStringLiteral(" and not nrolote is null ORDER BY NROLOTE"),
                                  rs, 0, 1);
        lotes.assign(1, RegInsumo{});
        double total = 0;
        tiene = rs.HayFila();
        if (tiene) {
            for (; !rs.Eof(); rs.MoveNext()) {
                RegInsumo& e = lotes.back();
                e.IdArticuloInsumo = gUtil().ValorCampo(rs.Valor(QStringLiteral("NroLote")));
                e.IdUnidadInsumo.clear();
                const double q = gUtil().TextoADoble(gUtil().ValorCampo(rs.Valor(QStringLiteral("CANTIDAD"))));
                if (total + q > cantidad) {
                    e.Cantidad = cantidad - total;
                    total += e.Cantidad;
                    break;
                }
                e.Cantidad = q;
                total += q;
                lotes.emplace_back();
            }
        } else {
            lotes.back().Cantidad = cantidad;
        }
        if (cantidad > total) lotes.push_back(RegInsumo{QString(), QString(), cantidad - total});
    }}});
    return tiene;
}

bool IdArticuloTieneInsumos(const QString& articulo, std::vector<RegInsumo>& insumos, bool soloPrueba) {
    bool tiene = false;
    EjecutarPasosCpte(QStringLiteral("IdArticuloTieneInsumos"), {{[&] {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM V_MA_INSUMOS with(nolock) WHERE IDARTICULO = ") +
                                      LitCodigo(articulo, 25),
                                  rs, 0, 1);
        insumos.assign(1, RegInsumo{});
        tiene = rs.HayFila();
        if (!tiene || soloPrueba) return;
        for (; !rs.Eof(); rs.MoveNext()) {
            RegInsumo& e = insumos.back();
            e.IdArticuloInsumo = gUtil().ValorCampo(rs.Valor(QStringLiteral("IdArticuloInsumo")));
            e.IdUnidadInsumo = gUtil().ValorCampo(rs.Valor(QStringLiteral("IdUnidadInsumo")));
            e.Cantidad = gUtil().TextoADoble(gUtil().ValorCampo(rs.Valor(QStringLiteral("Cantidad"))));
            insumos.emplace_back();
        }
    }}});
    return tiene;
}

QString UnidadArticulo(const QString& articulo) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IDUNIDAD FROM V_MA_ARTICULOS WHERE IDARTICULO = ") +
                                  LitCodigo(articulo, 25),
                              rs, 0, 1);
    if (!rs.HayFila())
        throw ErrorVB(3021, QStringLiteral("No hay ningún registro actual (artículo ") + vb::Trim(articulo) +
                                QStringLiteral(")"));
    return vb::Trim(gUtil().ValorCampo(rs.Valor(0)));
}

bool IdArticuloTieneEquivalencias(const QString& articulo, const QString& otraUnidad, QString& operador,
                                  QString& unidadBase, double& coeficiente, bool& sinUnidad) {
    bool hay = false;
    EjecutarPasosCpte(QStringLiteral("IdArticuloTieneEquivalencias"), {{[&] {
        coeficiente = 0;
        sinUnidad = false;
        const QString u = vb::Trim(unidadBase).isEmpty() ? UnidadArticulo(articulo) : unidadBase;
        if (vb::Trim(u).isEmpty()) {
            sinUnidad = true;
            return;
        }
        unidadBase = u;
        const auto buscar = [&](const QString& de, const QString& a) {
            Recordset rs;
            gDatos().ObtenerRecordset(QStringLiteral("SELECT Coeficiente FROM S_TA_EQUIV with(nolock) WHERE IdArticulo = ") +
                                          LitCodigo(articulo, 25) + QStringLiteral(" AND IDUNIDAD = ") + LitCodigo(de, 4) +
                                          QStringLiteral(" AND IDUNIDAD_EQUIV = ") + LitCodigo(a, 4),
                                      rs, 0, 1);
            if (!rs.HayFila()) return false;
            const double c = gUtil().TextoADoble(gUtil().ValorCampo(rs.Valor(0)));
            if (c == 0) {
                // A zero coefficient converts nothing: it counts as no equivalence.
                qWarning("Equivalencia con coeficiente 0 ignorada: artículo %s, %s -> %s", qUtf8Printable(vb::Trim(articulo)),
                         qUtf8Printable(vb::Trim(de)), qUtf8Printable(vb::Trim(a)));
                return false;
            }
            coeficiente = c;
            return true;
        };
        if (buscar(u, otraUnidad)) {
            operador = QStringLiteral("/");
            hay = true;
        } else if (buscar(otraUnidad, u)) {
            operador = QStringLiteral("*");
            hay = true;
        }
    }}});
    return hay;
}

namespace {

// A quantity converted with the article's equivalence between the two units: `directa` multiplies on a
// row (to, from) and divides on a row (from, to); the inverse does the opposite. Without an equivalence
// the direct conversion keeps the quantity and the inverse gives 0.
double Convertir(const QString& articulo, QString& desde, double cantidad, const QString& hasta, bool directa) {
    if (cantidad == 0) return 0;
    if (MismaUnidad(desde, hasta)) return cantidad;
    QString operador;
    double coeficiente = 0;
    bool sinUnidad = false;
    if (!IdArticuloTieneEquivalencias(articulo, hasta, operador, desde, coeficiente, sinUnidad))
        return directa ? cantidad : 0;
    const bool multiplica = (operador == QLatin1String("*")) == directa;
    return multiplica ? cantidad * coeficiente : cantidad / coeficiente;
}

}  // namespace

double CantidadEquivalente(const QString& articulo, QString& desde, double cantidad, const QString& hasta) {
    return Convertir(articulo, desde, cantidad, hasta, true);
}

double CantidadEquivalenteInversa(const QString& articulo, QString& desde, double cantidad, const QString& hasta) {
    return Convertir(articulo, desde, cantidad, hasta, false);
}

namespace {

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
