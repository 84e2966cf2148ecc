// Whether the lines entered still fit one printed page, and how many items and units they hold.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "components/AccesoDatos.h"
#include "components/Moneda.h"
#include "components/Utilidades.h"
#include "platform/FlexGrid.h"
#include "platform/Prompt.h"
#include "platform/Vb.h"
#include "vouchers/detail/ConfigImpresionCpte.h"

#include <cmath>
#include <limits>

namespace {

bool Usada(const FlexGrid& g, int fila) { return !vb::Trim(g.TextMatrix(fila, 0)).isEmpty(); }

int Reintentos() { return ServicioMensajes::Guionizado() ? Utilidades::kMaxReintentosSinPersona : 100; }

ServicioError Manejador(const QString& nombre) {
    return [nombre](const ErrorVB& e) { return gDatos().ManejarError(e, nombre); };
}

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
            sinLimite = CantLineas == 0;
            if (sinLimite) resultado = true;
        }},
    };
    // Each grid a step of its own: going on past one still counts the others.
    pasos.push_back({[&] {
        if (!sinLimite) CantLineasUsadas = 0;
    }});
    for (FlexGrid* g : {MSFlexGrid1, MSFlexGrid2, MSFlexGrid3})
        pasos.push_back({[&, g] {
            if (sinLimite || !g) return;
            const int filas = g->Rows();
            for (int r = 1; r < filas; ++r)
                if (Usada(*g, r)) Uno(CantLineasUsadas, "ValidaCantidadLineasCpte");
        }});
    pasos.push_back({[&] {
        if (!sinLimite) resultado = static_cast<qint64>(CantLineasUsadas) + Agragarle <= CantLineas;
    }});
    if (!EjecutarPasos(pasos, Manejador(QStringLiteral("ValidaCantidadLineasCpte")), Reintentos())) return false;
    return resultado;
}

qint32 ClsCmnCptes::CuentaItems(FlexGrid* MSFlexGrid1, FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3,
                                qint32& CantTareas, qint32& CantArticulos, qint32& CantOtrosConceptos,
                                qint32& TotUnidades) {
    auto& u = gUtil();
    Moneda unidades;
    const std::vector<Paso> pasos = {
        {[&] { CantTareas = CantArticulos = CantOtrosConceptos = TotUnidades = 0; }},
        {[&] {
            if (!MSFlexGrid1) return;
            for (int r = 1, filas = MSFlexGrid1->Rows(); r < filas; ++r)
                if (Usada(*MSFlexGrid1, r)) Uno(CantTareas, "CuentaItems");
        }},
        {[&] {
            if (!MSFlexGrid2) return;
            // The quantities are added exactly and rounded once: rounding a running total drifts.
            for (int r = 1, filas = MSFlexGrid2->Rows(); r < filas; ++r) {
                if (!Usada(*MSFlexGrid2, r)) continue;
                Uno(CantArticulos, "CuentaItems");
                unidades = unidades + u.TextoAImporte(vb::Trim(MSFlexGrid2->TextMatrix(r, 7)));
            }
            const double total = std::nearbyint(unidades.ToDouble());
            if (total < std::numeric_limits<qint32>::min() || total > std::numeric_limits<qint32>::max())
                vb::LanzarDesbordamiento(QStringLiteral("CuentaItems"));
            TotUnidades = static_cast<qint32>(total);
        }},
        {[&] {
            if (!MSFlexGrid3) return;
            for (int r = 1, filas = MSFlexGrid3->Rows(); r < filas; ++r)
                if (Usada(*MSFlexGrid3, r)) Uno(CantOtrosConceptos, "CuentaItems");
        }},
    };
    if (!EjecutarPasos(pasos, Manejador(QStringLiteral("CuentaItems&")), Reintentos())) return 0;
    const qint64 total = static_cast<qint64>(CantTareas) + CantArticulos + CantOtrosConceptos;
    if (total > std::numeric_limits<qint32>::max()) return 0;   // cannot happen with grids of int rows
    return static_cast<qint32>(total);
}

bool ClsCmnCptes::NumeroEsFraccion(const QVariant& Numero) {
    const double x = gUtil().TextoADoble(gUtil().ValorCampo(Numero));
    return std::isfinite(x) && x != std::trunc(x);
}
