// A cheque taken from the portfolio fills the current payment row.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"

namespace {
constexpr int kColCuenta = 0, kColDescripcion = 1, kColBanco = 2, kColNombreBanco = 3, kColSerie = 4,
              kColNumero = 5, kColVencimiento = 6, kColImporte = 7, kColClearing = 8, kColCuentaOrigen = 14,
              kColMedioDePago = 15, kColMoneda = 16, kColCotizacion = 17;
}  // namespace

void FrmMvVentasTotales::AgregaCheque(const QString& CodBanco, const QString& NroCheque) {
    FlexGrid& g = *MSFlexGrid2;
    Utilidades& u = gUtil();
    AccesoDatos& datos = gDatos();
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT * FROM V_ChequesEnCartera with(nolock) WHERE IdBanco = ? AND "
                                          "NroComprobanteBancario = ? ORDER BY ID"),
                           QVariantList{u.AlinearCodigo(CodBanco, 4), vb::Trim(NroCheque)}, rs);
    if (!rs.HayFila()) {
        datos.CerrarRecordset(rs);
        return;
    }
    const int fila = g.Row();
    // A portfolio number without "-" is all number.
    const qsizetype guion = NroCheque.indexOf(QLatin1Char('-'));
    const QString serie = guion < 0 ? QString() : NroCheque.left(guion);
    const QString numero = guion < 0 ? NroCheque : NroCheque.mid(guion + 1);

    // Nothing of what the row held before stays (a stale type, currency or card data).
    BlanqueaFila(g, fila, kColDescripcion);
    g.TextMatrix(fila, kColBanco, CodBanco);
    g.TextMatrix(fila, kColSerie, serie);
    g.TextMatrix(fila, kColNumero, numero);
    g.TextMatrix(fila, kColImporte, rs.Texto(QStringLiteral("Importe")));
    const QString vence = rs.Texto(QStringLiteral("Vencimiento"));
    const auto fecha = vb::CDate(vence);
    g.TextMatrix(fila, kColVencimiento, fecha ? vb::FechaCorta(fecha->date()) : vence);
    g.TextMatrix(fila, kColClearing, rs.Texto(QStringLiteral("Clearing")));
    g.TextMatrix(fila, kColNombreBanco,
                 u.ValorCampo(datos.BuscarValor(QStringLiteral("V_TA_BANCOS"), CodBanco, QStringLiteral("DESCRIPCION"),
                                                QStringLiteral("IDBANCO"))));
    // The account that holds the cheque, with its description, type and currency.
    Recordset cuenta;
    datos.ObtenerRecordset(QStringLiteral("SELECT CodigoOpcional, Descripcion, MedioDePago, Moneda FROM MA_CUENTAS "
                                          "WHERE Codigo = ? ORDER BY Codigo"),
                           QVariantList{rs.Texto(QStringLiteral("Cuenta"))}, cuenta);
    if (cuenta.HayFila()) {
        g.TextMatrix(fila, kColCuenta, cuenta.Texto(QStringLiteral("CodigoOpcional")));
        g.TextMatrix(fila, kColDescripcion, cuenta.Texto(QStringLiteral("Descripcion")));
        g.TextMatrix(fila, kColMedioDePago, cuenta.Texto(QStringLiteral("MedioDePago")));
        g.TextMatrix(fila, kColMoneda, cuenta.Texto(QStringLiteral("Moneda")));
    } else {
        g.TextMatrix(fila, kColCuenta, QString());
    }
    g.TextMatrix(fila, kColCotizacion, QStringLiteral("1"));
    g.TextMatrix(fila, kColCuentaOrigen, u.ValorCampo(rs.Valor(QStringLiteral("CuentaOrigen"))));
    datos.CerrarRecordset(rs);
    g.Rows(g.Rows() + 1);

    // The amount counts at once (and is written as the other amounts are).
    ObtieneTotales();
    int otra = 0;
    if (FilaConCheque(vb::Trim(g.TextMatrix(fila, kColBanco)), vb::Trim(g.TextMatrix(fila, kColSerie)),
                      vb::Trim(g.TextMatrix(fila, kColNumero)), otra)) {
        ServicioMensajes::MsgBox(QStringLiteral("El Cheque Informado Ya fue Cargado en la Fila ") + QString::number(otra),
                                 vb::vbOKOnly);
        PagoCpteMPVaciaLinea(otra);
        // The row just filled moved up with the removal: the cursor follows it. An open editor holds what
        // the row already shows (the number checked), so it is closed without being written elsewhere.
        if (otra < fila) {
            txtEdit2->Visible(false);
            g.Row(fila - 1);
        }
    }
}
