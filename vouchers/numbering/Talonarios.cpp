/*
 * Turns booklet letters into column names, parses voucher-number texts and zero-fills numbers,
 * quotes texts as SQL literals, builds the WHERE key of a reservation row in V_MV_CTROL_CPTE,
 * warns that a type's booklets are used up and names this process's reservation holder.
 */
#include "vouchers/numbering/Talonarios.h"

#include "components/AccesoDatos.h"
#include "components/Recordset.h"
#include "components/TitularReserva.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "platform/Prompt.h"
#include "platform/Vb.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <cmath>

namespace talonarios {

bool LetraValida(const QString& letra) {
    const QString l = vb::Trim(letra).toUpper();
    // The letter is trimmed and upper-cased before the lookup, so " x " passes as "X"; the size
    // check rejects "AB" and the empty text.
    return l.size() == 1 && kLetras.split(QLatin1Char(',')).contains(l);
}

QString ColumnaLetra(const QString& letra, const QString& sufijo) {
    if (!LetraValida(letra)) return {};
    return vb::Trim(letra).toUpper() + sufijo;
}

QString ColumnaVence(const QString& letra) {
    if (!LetraValida(letra)) return {};
    return QStringLiteral("Vence") + vb::Trim(letra).toUpper();
}

QVariant Campo(const Recordset& rs, const QString& columna) {
    if (columna.isEmpty() || !rs.ExisteCampo(columna)) return {};
    return rs.Valor(columna);
}

qint64 Numero(const QString& texto) {
    const double v = vb::Val(texto);
    // Values that are not finite or exceed 9e15 raise an overflow instead of reaching the cast;
    // floor rounds down, so "12.7" gives 12 and "-1.5" gives -2.
    if (!std::isfinite(v) || std::fabs(v) > 9e15) vb::LanzarDesbordamiento(QStringLiteral("Numero"));
    return static_cast<qint64>(std::floor(v));
}

qint64 Numero(const QVariant& valor) { return valor.isNull() ? 0 : Numero(gUtil().ValorCampo(valor)); }

// The width is a minimum: Formato(42, 8) gives "00000042", while a number with more digits than
// asked is kept whole.
QString Formato(qint64 n, int digitos) { return QStringLiteral("%1").arg(n, digitos, 10, QLatin1Char('0')); }

QString Lit(const QString& texto) { return AccesoDatos::ValorSql(texto, MarcaSql::Texto); }

QString LitCodigo(const QString& codigo, int ancho) { return Lit(gUtil().AlinearCodigo(codigo, ancho)); }

QString DondeReserva(const QString& tcNumeracion, const QString& sucursal, qint64 numero, const QString& letra) {
    // The branch goes through Numero and Formato, so "1" and "0001" give the same key, and the
    // letter is trimmed and upper-cased.
    return QStringLiteral(" WHERE TC = ") + TipoCpteSql(tcNumeracion) + QStringLiteral(" AND SUCURSAL = ") +
           Lit(Formato(Numero(sucursal), 4)) + QStringLiteral(" AND NUMERO = ") + Lit(Formato(numero, 8)) +
           QStringLiteral(" AND LETRA = ") + Lit(vb::Trim(letra).toUpper());
}

void AvisarTalonariosUsados(const QString& tc) {
    ServicioMensajes::MsgBox(QStringLiteral("Todos los talonarios del comprobante ") + tc +
                                 QStringLiteral(" se encuentran utilizados, debe dar de alta un nuevo talonario "
                                                "para el comprobante ") +
                                 tc,
                             vb::vbOKOnly);
}

QString TitularReserva() { return titular::DeEsteProceso(gUsuario); }

}  // namespace talonarios
