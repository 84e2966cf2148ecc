// Related vouchers and real charges: answers a voucher window asks about a customer's real charges and
// about the vouchers made from a stored one.
#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "platform/Dialogos.h"
#include "core/Vb.h"
#include "vouchers/detail/VentanaCargosReales.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/TipoComprobante.h"

namespace {
// A stored amount; NULL (or an empty text) counts as 0.
Moneda Importe(const QVariant& v) {
    // TextoDeValor gives the value as text, and only a text that is not blank is parsed.
    const QString t = TextoDeValor(v);
    return vb::Trim(t).isEmpty() ? Moneda() : Moneda::DesdeTexto(t);
}
}  // namespace

std::optional<Moneda> ClsCmnCptes::ImporteCargosReales(const QString& Cuenta) {
    std::optional<Moneda> importe;
    // A failure is reported and gives nothing: it never reads as an account without charges.
    EjecutarPasosCpte(QStringLiteral("ImporteCargosReales@"), {{[&] {
                          Recordset rs;
                          gDatos().ObtenerRecordset(
                              QStringLiteral("SELECT SUM(SALDO) AS IMPORTE FROM V_MV_CargosAplicados with(nolock) "
                                             "WHERE CUENTA = ?"),
                              {vb::Trim(Cuenta)}, rs, 0, 1);
                          // An aggregate over no rows still gives one row, with a NULL sum, which
                          // Importe reads as 0; so an account without charges gives 0, and nothing
                          // comes back only when the step fails.
                          importe = rs.HayFila() ? Importe(rs.Valor(QStringLiteral("Importe"))) : Moneda();
                      }}});
    return importe;
}

void ClsCmnCptes::ControlDeCargosReales(VentanaCargosReales& FrmCtrlCargosReales, const QString& Cliente,
                                        const QString& Matricula) {
    FrmCtrlCargosReales.Cliente(Cliente);
    FrmCtrlCargosReales.Matricula(Matricula);
    EjecutarDialogo(FrmCtrlCargosReales.Dialogo());
}

// True when at least one voucher names this type, number and complement as its origin; cancelled
// ones count only when TenerEnCuentaAnulados is set.
bool ClsCmnCptes::EstaRelacionadoAOtroComprobante(const QString& tc, const QString& SucNroLetra,
                                                   const QString& Complemento, bool TenerEnCuentaAnulados) {
    QString sql = QStringLiteral("SELECT 1 FROM V_MV_CPTE with(nolock) WHERE TCORIGEN = ? AND COMPROBANTEORIGEN = ? "
                                 "AND COMPLEMENTOORIGEN = ?");
    if (!TenerEnCuentaAnulados) sql += QStringLiteral(" AND ANULADA = 0");
    Recordset rs;
    // The type is compared in its stored, normalised form and the number is trimmed; the
    // complement goes as given, so its spacing has to match the stored one.
    gDatos().ObtenerRecordset(sql, {NormalizarTipoCpte(tc), vb::Trim(SucNroLetra), Complemento}, rs, 0, 1);
    return rs.HayFila();
}

Moneda ClsCmnCptes::ObtieneImporteCptesAsociados(const QString& tc, const QString& SucNroLetra) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT Importe FROM V_MV_CPTE with(nolock) WHERE TCORIGEN = ? AND "
                                             "COMPROBANTEORIGEN = ? AND ANULADA = 0"),
                              {NormalizarTipoCpte(tc), vb::Trim(SucNroLetra)}, rs, 0, 1);
    Moneda total;
    // Adds the amount of every non-cancelled voucher made from this one, whatever its complement;
    // with none, the total stays 0.
    for (; rs.HayFila(); rs.MoveNext()) total += Importe(rs.Valor(0));
    return total;
}
