// Stock and VAT-book signs of a voucher type; stock vouchers made on account of another voucher.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/numbering/TipoComprobante.h"

namespace {

// The type code as the caller passed it (not trimmed: " FC" is no "FC" here), case ignored.
bool EnLista(const QString& tc, std::initializer_list<const char*> tipos) {
    // Scans in list order and stops at the first match; an empty list gives false.
    for (const char* t : tipos)
        if (vb::IgualTexto(tc, QLatin1String(t))) return true;
    return false;
}

}  // namespace

// True when an SPNL stock movement names this voucher as its origin; at most one row is read,
// since only its existence matters.
bool ClsCmnCptes::TieneSPNL(const QString& Tcp, const QString& IdCptep) {
    // The origin type is stored aligned by the posting, or trimmed when it came from a grid cell.
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT TC FROM v_mv_stock WHERE TC = 'SPNL' AND (Tc_Origen = ? OR "
                                             "Tc_Origen = ?) AND IdComprobante_Origen = ?"),
                              {NormalizarTipoCpte(Tcp), vb::Trim(Tcp), IdCptep}, rs, 0, 1);
    return rs.HayFila();
}

// Reads the type's first row by TALONARIO from V_TA_CPTE in one step, then derives the sign in the
// next; both steps run through EjecutarPasosCpte, sharing `rs` and `signo` by reference.
int ClsCmnCptes::ObtieneSignoComprobante(const QString& tc, bool LibroIVA) {
    int signo = 0;
    Recordset rs;
    EjecutarPasosCpte(QStringLiteral("ObtieneSignoComprobante%"),
                      {{[&] {
                           gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM V_TA_CPTE with(nolock) WHERE CODIGO = ") +
                                                         TipoCpteSql(tc) + QStringLiteral(" ORDER BY TALONARIO"),
                                                     rs, 0, 1);
                       }},
                       {[&] {
                           // An unknown type warns the operator and returns 0, the only path that
                           // leaves the result at 0.
                           if (!rs.HayFila()) {
                               ServicioMensajes::MsgBox(
                                   QStringLiteral("El Tipo de Comprobante informado no existe en la tabla de comprobantes"),
                                   vb::vbOKOnly | vb::vbCritical, QStringLiteral("Aviso al operador!!!"));
                               signo = 0;
                               rs.Cerrar();
                               return;
                           }
                           const QVariant signoTabla = rs.Valor(QStringLiteral("Signo"));
                           // Signo is converted through text and double, so a stored "-1.00" gives
                           // -1; it is read only for types that fall back on the table.
                           const auto signoGuardado = [&] { return static_cast<int>(vb::CInt(vb::CDbl(signoTabla.toString()))); };
                           if (LibroIVA) {
                               // For the VAT book, ND follows DebitoProveedor (-1 when set);
                               // listed invoice types are always +1; credit notes default to -1
                               // and other types to +1 when Signo is null.
                               if (EnLista(tc, {"ND"}))
                                   signo = DebitoProveedor ? -1 : 1;
                               else if (EnLista(tc, {"FCC", "NDC", "FC", "TK", "TKFC", "FP", "FPC"}))
                                   signo = 1;
                               else if (EnLista(tc, {"NC", "NCC", "NCP", "NCCP"}))
                                   signo = signoTabla.isNull() ? -1 : signoGuardado();
                               else
                                   signo = signoTabla.isNull() ? 1 : signoGuardado();
                           } else {
                               // For stock, ES decides: "E" gives +1 and "S" gives -1; with
                               // neither, the listed types count as outgoing, so FC with a blank
                               // ES gives -1.
                               const QString es = vb::Trim(gUtil().ValorCampo(rs.Valor(QStringLiteral("ES"))));
                               if (vb::IgualTexto(es, QStringLiteral("E")))
                                   signo = 1;
                               else if (vb::IgualTexto(es, QStringLiteral("S")))
                                   signo = -1;
                               else if (EnLista(tc, {"VS", "AJN", "FC", "ND", "FP", "NCC", "RM", "TR"}))
                                   signo = -1;
                               else
                                   signo = 1;
                           }
                           // A stored Signo of 0 becomes +1, so any type found yields a nonzero
                           // sign.
                           if (signo == 0) signo = 1;
                       }}});
    return signo;
}
