/*
 * Reads the lines-per-page setting of a voucher type and letter from TA_CONFIG_IMP_CPTE, keeping
 * only the first row by ID.
 */
#include "vouchers/detail/ConfigImpresionCpte.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "core/Vb.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <cmath>

std::optional<int> LineasPorHojaConfiguradas(const QString& tc, const QString& letra) {
    auto& u = gUtil();
    Recordset rs;
    gDatos().ObtenerRecordset(
        QStringLiteral("SELECT CANTLINEAS FROM TA_CONFIG_IMP_CPTE WHERE TC = ? AND LETRA = ? ORDER BY ID"),
        {NormalizarTipoCpte(tc), letra}, rs);
    if (!rs.HayFila()) return std::nullopt;
    // Rounding follows nearbyint: 40.5 gives 40 and 41.5 gives 42.
    const double n = std::nearbyint(u.TextoAImporte(u.ValorCampo(rs.Valor(0))).ToDouble());
    if (n < -32768 || n > 32767) vb::LanzarDesbordamiento(QStringLiteral("TA_CONFIG_IMP_CPTE.CANTLINEAS"));
    // No page holds fewer than no lines: a negative setting limits nothing, as 0 does.
    return n < 0 ? 0 : static_cast<int>(n);
}
