// Whether the lines entered still fit one printed page, and how many items and units they hold.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "core/Moneda.h"
#include "components/Utilidades.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/detail/ConfigImpresionCpte.h"

#include <cmath>
#include <limits>

namespace {

bool Usada(const FlexGrid& g, int fila) { return !vb::Trim(g.TextMatrix(fila, 0)).isEmpty(); }

// A count that must stay within its width: one more, or error 6.
template <typename T>
void Uno(T& n, const char* origen) {
    if (n == std::numeric_limits<T>::max()) vb::LanzarDesbordamiento(QString::fromLatin1(origen));
    ++n;
}

}  // namespace

bool ClsCmnCptes::ValidaCantidadLineasCpte(const QString& tc, const QString& Letra, FlexGrid* MSFlexGrid1,
                                           FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3, qint16& CantLineas,
                                           qint16& CantLineasUsadas, qint32 Agragarle, bool LineasAnteriores) {
    bool resultado = false, sinLimite = false;
    std::vector<Paso> pasos = {
        {[&] {
            if (!LineasAnteriores)
                CantLineas = static_cast<qint16>(LineasPorHojaConfiguradas(tc, Letra).value_or(0));
        }},
        {[&] {
            // 0 is no limit, and so is a negative count (a page cannot hold fewer than no lines).
            sinLimite = CantLineas <= 0;
            if (sinLimite) resultado = true;
        }},
    };
    // Each grid a step of its own: going on past one still counts the others. A grid's rows are counted
    // apart and added at the end of its step, so a retried step counts them once.
    pasos.push_back({[&] {
        if (!sinLimite) CantLineasUsadas = 0;
    }});
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3})
        pasos.push_back({[&, g] {
            if (sinLimite || !g) return;
            qint16 usadas = CantLineasUsadas;
            for (int r = 1, filas = g->Rows(); r < filas; ++r)
                if (Usada(*g, r)) Uno(usadas, "ValidaCantidadLineasCpte");
            CantLineasUsadas = usadas;
        }});
    pasos.push_back({[&] {
        if (!sinLimite) resultado = static_cast<qint64>(CantLineasUsadas) + Agragarle <= CantLineas;
    }});
    if (!EjecutarPasosCpte(QStringLiteral("ValidaCantidadLineasCpte"), pasos)) return false;
    return resultado;
}

qint32 ClsCmnCptes::CuentaItems(FlexGrid* MSFlexGrid1, FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3,
                                qint32& CantTareas, qint32& CantArticulos, qint32& CantOtrosConceptos,
                                qint32& TotUnidades) {
    auto& u = gUtil();
    const QString procedimiento = QStringLiteral("CuentaItems&");
    Moneda unidades;
    int r = 0;
    // Every row is its own steps: a failing row is retried from what the rows before it left, or passed
    // over, and the counts are what one run over the rows that could be read gives.
    auto contar = [&](FlexGrid* g, qint32& n) {
        if (!g) return true;
        const std::vector<Paso> fila = {{[&] { Uno(n, "CuentaItems"); }}};
        for (r = 1; r < g->Rows(); ++r)
            if (Usada(*g, r) && !EjecutarPasosCpte(procedimiento, fila)) return false;
        return true;
    };
    if (!EjecutarPasosCpte(procedimiento, {{[&] { CantTareas = CantArticulos = CantOtrosConceptos = TotUnidades = 0; }}}) ||
        !contar(MSFlexGrid1, CantTareas))
        return 0;
    if (MSFlexGrid2) {
        // The line counts as an item whatever its quantity; the quantity is a step of its own, added exactly
        // (rounding a running total drifts) and rounded once, after the last row.
        const std::vector<Paso> articulo = {
            {[&] { Uno(CantArticulos, "CuentaItems"); }},
            {[&] { unidades = unidades + u.TextoAImporte(vb::Trim(MSFlexGrid2->TextMatrix(r, 7))); }},
        };
        for (r = 1; r < MSFlexGrid2->Rows(); ++r)
            if (Usada(*MSFlexGrid2, r) && !EjecutarPasosCpte(procedimiento, articulo)) return 0;
        if (!EjecutarPasosCpte(procedimiento, {{[&] {
                               const double total = std::nearbyint(unidades.ToDouble());
                               if (total < std::numeric_limits<qint32>::min() ||
                                   total > std::numeric_limits<qint32>::max())
                                   vb::LanzarDesbordamiento(QStringLiteral("CuentaItems"));
                               TotUnidades = static_cast<qint32>(total);
                           }}}))
            return 0;
    }
    if (!contar(MSFlexGrid3, CantOtrosConceptos)) return 0;
    const qint64 total = static_cast<qint64>(CantTareas) + CantArticulos + CantOtrosConceptos;
    if (total > std::numeric_limits<qint32>::max()) return 0;   // cannot happen with grids of int rows
    return static_cast<qint32>(total);
}

bool ClsCmnCptes::NumeroEsFraccion(const QVariant& Numero) {
    const double x = gUtil().TextoADoble(gUtil().ValorCampo(Numero));
    return std::isfinite(x) && x != std::trunc(x);
}
