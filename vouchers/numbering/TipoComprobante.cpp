/*
 * Trims a voucher type and aligns it to four characters, alone or quoted as an SQL literal.
 */
#include "vouchers/numbering/TipoComprobante.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "core/Vb.h"

QString NormalizarTipoCpte(const QString& tc) {
    return gUtil().AlinearCodigo(vb::Trim(tc), 4);
}

QString TipoCpteSql(const QString& tc) {
    return AccesoDatos::ValorSql(NormalizarTipoCpte(tc), MarcaSql::Texto);
}
