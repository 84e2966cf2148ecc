#include "vouchers/numbering/TipoComprobante.h"

#include "components/AccesoDatos.h"
#include "components/Utilidades.h"
#include "platform/Vb.h"

QString NormalizarTipoCpte(const QString& tc) {
    return gUtil().AlinearCodigo(vb::Trim(tc), 4);
}

QString TipoCpteSql(const QString& tc) {
    return AccesoDatos::ValorSql(NormalizarTipoCpte(tc), MarcaSql::Texto);
}
