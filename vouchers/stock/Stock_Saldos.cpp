// Balance of an article by unit and deposit.
#include "vouchers/stock/SaldosStock.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Talonarios.h"

using namespace talonarios;

// Returns 0 for a blank article without querying; otherwise it builds one SELECT under the voucher
// step service named "ControlStock" and reads the first column of the first row as a number, so a
// query that returns no row gives 0.
double ControlStock(const QString& deposito, const QString& articulo, const QString& unidad) {
    double saldo = 0;
    if (vb::Trim(articulo).isEmpty()) return saldo;
    EjecutarPasosCpte(QStringLiteral("ControlStock"), {{[&] {
        const QString art = LitCodigo(articulo, 25), ud = LitCodigo(unidad, 4);
        QString sql;
        // With a deposit, the STK_STOCK_UDKG query filters by article and deposit only, not by
        // unit, while STK_SALDOS_UNIDADES also filters by the unit code aligned to 4; without one,
        // both add up every deposit's rows.
        if (!vb::Trim(deposito).isEmpty()) {
            sql = gUsaStkStockUdKg
                      ? QStringLiteral("SELECT CantidadUd AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = ") +
                            art + QStringLiteral(" AND IDDEPOSITO = ") + LitCodigo(deposito, 4)
                      : QStringLiteral("SELECT STOCK AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = ") +
                            art + QStringLiteral(" AND EQUIVALENCIA = ") + ud + QStringLiteral(" AND IDDEPOSITO = ") +
                            LitCodigo(deposito, 4);
        } else {
            // Without a deposit: the balance over all deposits.
            sql = gUsaStkStockUdKg
                      ? QStringLiteral("SELECT SUM(CantidadUd) AS STOCK FROM STK_STOCK_UDKG with(nolock) WHERE IDARTICULO = ") +
                            art
                      : QStringLiteral("SELECT SUM(STOCK) AS STOCK FROM STK_SALDOS_UNIDADES with(nolock) WHERE IDARTICULO = ") +
                            art + QStringLiteral(" AND EQUIVALENCIA = ") + ud;
        }
        Recordset rs;
        // Reads at most one row, which is all the balance needs.
        gDatos().ObtenerRecordset(sql, rs, 0, 1);
        saldo = rs.HayFila() ? gUtil().TextoADoble(gUtil().ValorCampo(rs.Valor(0))) : 0;
    }}});
    return saldo;
}
