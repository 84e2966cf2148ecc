// Article lots, components and unit equivalences.
#include "vouchers/numbering/Stock.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Talonarios.h"

#include <QDebug>

#include <algorithm>

using namespace talonarios;

namespace {

// The marker deposit for which ArticuloTieneLotes looks up no lots at all; it is compared trimmed.
const QString kElDelGrid = QStringLiteral("ELDELGRID");

// Unit codes are compared with the blanks around them ignored, so "KG " and " KG" are one unit and
// need no equivalence.
bool MismaUnidad(const QString& a, const QString& b) { return vb::IgualTexto(vb::Trim(a), vb::Trim(b)); }

}  // namespace

bool ArticuloTieneLotes(const QString& articulo, const QString& deposito, std::vector<RegInsumo>& lotes,
                        double cantidad, const std::function<double(const QString& lote)>& movido) {
    // The marker deposit returns false before any query, leaving `lotes` as the caller passed it.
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
        // The list starts over as one blank element: each lot fills the last element and appends a
        // fresh one, so earlier contents never survive a call.
        lotes.assign(1, RegInsumo{});
        double total = 0;
        tiene = rs.HayFila();
        if (tiene) {
            for (; !rs.Eof(); rs.MoveNext()) {
                RegInsumo& e = lotes.back();
                e.IdArticuloInsumo = gUtil().ValorCampo(rs.Valor(QStringLiteral("NroLote")));
                e.IdUnidadInsumo.clear();
                double q = gUtil().TextoADoble(gUtil().ValorCampo(rs.Valor(QStringLiteral("CANTIDAD"))));
                // What unrun statements moved of a lot is added to its stored stock, and the sum
                // is floored at 0, so a lot already drawn past its stock gives nothing.
                if (movido) q = std::max(0.0, q + movido(e.IdArticuloInsumo));
                // Lots are taken whole in NROLOTE order until the next one would pass `cantidad`,
                // and only the rest is taken from that one: for 5 asked with lots A=4 and B=3, A
                // gives 4 and B gives 1, then the loop stops.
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
        // What the listed lots cannot cover goes in as an element with no lot, so the quantities
        // add up to `cantidad`.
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
        // The list starts over as one blank element. Each component row fills it and appends
        // another, so a full read always ends in a blank element. With `soloPrueba` the list stays
        // that single blank element.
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
    // An unknown article raises error 3021 rather than giving an empty unit; callers through
    // IdArticuloTieneEquivalencias get that error too.
    if (!rs.HayFila())
        throw ErrorVB(3021, QStringLiteral("No hay ningún registro actual (artículo ") + vb::Trim(articulo) +
                                QStringLiteral(")"));
    return vb::Trim(gUtil().ValorCampo(rs.Valor(0)));
}

bool IdArticuloTieneEquivalencias(const QString& articulo, const QString& otraUnidad, QString& operador,
                                  QString& unidadBase, double& coeficiente, bool& sinUnidad) {
    bool hay = false;
    EjecutarPasosCpte(QStringLiteral("IdArticuloTieneEquivalencias"), {{[&] {
        // The outputs are reset first, so a failed lookup leaves a coefficient of 0 and never the
        // one from an earlier call.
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
            // This returns false, so a zero row (base, other) still lets the reverse row (other,
            // base) be tried.
            if (c == 0) {
                // A zero coefficient converts nothing: it counts as no equivalence.
                qWarning("Equivalencia con coeficiente 0 ignorada: artículo %s, %s -> %s", qUtf8Printable(vb::Trim(articulo)),
                         qUtf8Printable(vb::Trim(de)), qUtf8Printable(vb::Trim(a)));
                return false;
            }
            coeficiente = c;
            return true;
        };
        // The row (base, other) is looked up first and wins when both exist; only its absence
        // leads to the reverse row and operator "*".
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
    // A zero quantity returns 0 before any database read, so it never reaches UnidadArticulo and
    // its error.
    if (cantidad == 0) return 0;
    if (MismaUnidad(desde, hasta)) return cantidad;
    QString operador;
    double coeficiente = 0;
    bool sinUnidad = false;
    // `desde` is passed as the base unit, so a blank `desde` comes back to the caller holding the
    // article's unit.
    if (!IdArticuloTieneEquivalencias(articulo, hasta, operador, desde, coeficiente, sinUnidad))
        return directa ? cantidad : 0;
    // For a row (desde, hasta) with coefficient 12, the operator is "/". The direct conversion
    // then divides, 24 → 2, and the inverse multiplies, 24 → 288. For a row (hasta, desde) the
    // operator is "*", and the direct conversion multiplies, 2 → 24.
    const bool multiplica = (operador == QLatin1String("*")) == directa;
    return multiplica ? cantidad * coeficiente : cantidad / coeficiente;
}

}  // namespace

// Converts a quantity in `desde` to `hasta`; without an equivalence the quantity comes back
// unchanged.
double CantidadEquivalente(const QString& articulo, QString& desde, double cantidad, const QString& hasta) {
    return Convertir(articulo, desde, cantidad, hasta, true);
}

// Undoes CantidadEquivalente with the same units; without an equivalence it gives 0.
double CantidadEquivalenteInversa(const QString& articulo, QString& desde, double cantidad, const QString& hasta) {
    return Convertir(articulo, desde, cantidad, hasta, false);
}
