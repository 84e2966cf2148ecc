// Accounting entry numbers and sub-journals.
#include "vouchers/numbering/ast.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/ControlGrabacion.h"
#include "vouchers/numbering/Talonarios.h"
#include "vouchers/numbering/TipoComprobante.h"

using namespace talonarios;

namespace {

// A field's text formatted with `digitos` digits; "" for a null or empty field.
QString Digitos(const QVariant& valor, int digitos) {
    // The field is read as text first, so a null field and a blank one both give "" rather than a
    // formatted zero; any other text goes through Numero and Formato with the given digit count.
    const QString t = gUtil().ValorCampo(valor);
    return vb::Trim(t).isEmpty() ? QString() : Formato(Numero(t), digitos);
}

}  // namespace

bool ExisteAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                   QString& asiento, const QString& cuenta, bool sinBloqueo, const QString& proveedor) {
    // "OC" vouchers are never looked up here: the result is false at once and `asiento` keeps
    // whatever the caller passed.
    if (vb::IgualTexto(tc, QStringLiteral("OC"))) return false;
    // Bound values: the text is the same for every voucher, so the connection prepares it once.
    QString sql = QStringLiteral("SELECT * FROM MV_ASIENTOS") + (sinBloqueo ? QStringLiteral(" with(nolock)") : QString()) +
                  QStringLiteral(" WHERE TC = ? AND SUCURSAL = ? AND NUMERO = ? AND LETRA = ?");
    // Only the type is normalized to its stored right-aligned form; branch, number and letter are
    // bound as passed, so the caller must pass them as MV_ASIENTOS stores them.
    QVariantList parametros{NormalizarTipoCpte(tc), sucursal, numero, letra};
    // An empty account matches the voucher's lines on every account.
    if (!cuenta.isEmpty()) {
        sql += QStringLiteral(" AND CUENTA = ?");
        parametros << cuenta;
    }
    // A purchase's: its supplier's lines, and those stored without a supplier (they may be its own).
    if (const QString p = grabacion::ClaveProveedor(proveedor); !p.isEmpty()) {
        sql += QStringLiteral(" AND (CuentaCpte IS NULL OR CuentaCpte = ?)");
        parametros << p;
    }
    Recordset rs;
    gDatos().ObtenerRecordset(sql, parametros, rs, 0, 1);
    // With no matching line the result is false and `asiento` is left as passed.
    if (!rs.HayFila()) return false;
    // The entry text comes from the first row read: month in 2 digits and entry number in 6,
    // joined by " - ".
    asiento = Digitos(rs.Valor(QStringLiteral("Mes_Operativo")), 2) + QStringLiteral(" - ") +
              Digitos(rs.Valor(QStringLiteral("Numero Asiento")), 6);
    return true;
}

QString ObtieneTipoRegCont(const QString& tc) {
    // `resultado` is set only as the step's last action, so a step that stops early (the Null
    // error below) leaves "", which is how callers tell a failed lookup from "no sub-journal".
    QString resultado;
    EjecutarPasosCpte(QStringLiteral("ObtieneTipoRegCont$"), {{[&] {
        const QString blancos(4, u' ');
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT Subdiario FROM MA_SUBDIARIOSCOMPROBANTES with(nolock) WHERE TC = ") +
                                      TipoCpteSql(tc),
                                  rs, 0, 1);
        // A type with no row in MA_SUBDIARIOSCOMPROBANTES has no sub-journal: four blanks.
        if (!rs.HayFila()) {
            resultado = blancos;
            return;
        }
        const QVariant subdiario = rs.Valor(0);
        // A mapping row whose Subdiario is null raises error 94 instead of answering blanks.
        if (subdiario.isNull()) throw ErrorVB(94, QStringLiteral("Uso no válido de Null"));
        Recordset sub;
        // The mapped code must also exist in MA_SUBDIARIOS; a code missing there also yields four
        // blanks.
        gDatos().ObtenerRecordset(QStringLiteral("SELECT CODIGO FROM MA_SUBDIARIOS with(nolock) WHERE CODIGO = ") +
                                      Lit(subdiario.toString()),
                                  sub, 0, 1);
        resultado = sub.HayFila() ? gUtil().ValorCampo(subdiario) : blancos;
    }}});
    return resultado;
}

namespace {

// The rows of a month, period and record type; types without sub-journal have an empty (or blank) record
// type, or the character 255 and "RS".
QString CondicionRegistracion(const QString& mes, const QString& periodo, const QString& tipo, QVariantList* parametros) {
    // Month and period are always written into the text as numbers; only the record type is bound,
    // and only when `parametros` is given.
    QString sql = QStringLiteral(" MES_OPERATIVO = ") + AccesoDatos::ValorSql(vb::Trim(mes), MarcaSql::Numero);
    const QString valor = tipo.isEmpty() ? QString(QChar(0xFF)) + QStringLiteral("RS") : tipo;
    // With `parametros` the type becomes a "?" and its value is appended to the list. Without it
    // (ExpresionNumeroAsiento) the value goes in as a literal, because that text runs later in
    // another batch.
    const QString marca = parametros ? QStringLiteral("?") : Lit(valor);
    if (parametros) *parametros << valor;
    sql += tipo.isEmpty() ? QStringLiteral(" AND (TIPO_REG = ") + marca + QStringLiteral(" OR TIPO_REG = '')")
                          : QStringLiteral(" AND TIPO_REG = ") + marca;
    // A period that is not numeric counts as 0: "12" gives PERIODO = 12, while "" gives PERIODO =
    // 0.
    const double nPeriodo = vb::IsNumeric(periodo) ? vb::CDbl(periodo) : 0;
    return sql + QStringLiteral(" AND PERIODO = ") + AccesoDatos::ValorSql(vb::CStr(nPeriodo), MarcaSql::Numero);
}

}  // namespace

QString ExpresionNumeroAsiento(int mes, const QString& periodo, const QString& tipoRegistro, const QString& tc,
                               const QString& sucursal, const QString& numero, const QString& letra,
                               const QString& proveedor) {
    // The record type is trimmed here, so a blank type takes the no-sub-journal branch of the
    // condition.
    const QString condicion = CondicionRegistracion(QString::number(mes), periodo, vb::Trim(tipoRegistro), nullptr);
    // A purchase's lines are its supplier's: another supplier's voucher of the number has an entry of its own.
    const QString p = grabacion::ClaveProveedor(proveedor);
    const QString delProveedor = p.isEmpty() ? QString() : QStringLiteral(" AND CuentaCpte = ") + Lit(p);
    // ISNULL picks the voucher's own entry number when its lines already exist for that month,
    // period and type. Otherwise it takes one past the highest in @ADMIN_MV_ASIENTOS. Example: no
    // lines yet and a highest of 41 gives 42; a later line of the same voucher then finds 42 in
    // its own lines.
    return QStringLiteral("ISNULL((SELECT MAX([NUMERO ASIENTO]) FROM MV_ASIENTOS WHERE TC = ") + TipoCpteSql(tc) +
           QStringLiteral(" AND SUCURSAL = ") + Lit(sucursal) + QStringLiteral(" AND NUMERO = ") + Lit(numero) +
           QStringLiteral(" AND LETRA = ") + Lit(letra) + delProveedor + QStringLiteral(" AND") + condicion +
           QStringLiteral("), (SELECT ISNULL(MAX([NUMERO ASIENTO]), 0) + 1 FROM @ADMIN_MV_ASIENTOS WHERE") + condicion +
           QStringLiteral("))");
}

qint32 ValidaTCRegistraciones(const QVariant& mes, const QVariant& periodo, const QVariant& tipoRegistro) {
    // Stays 0 when the step does not finish.
    qint32 resultado = 0;
    EjecutarPasosCpte(QStringLiteral("ValidaTCRegistraciones"), {{[&] {
        // Trimmed so a blank record type reaches the condition as empty and uses the
        // no-sub-journal match.
        const QString tipo = vb::Trim(gUtil().ValorATexto(tipoRegistro));
        QVariantList parametros;
        const QString sql = QStringLiteral("SELECT MAX([NUMERO ASIENTO]) AS NRO_ASIENTO FROM @ADMIN_MV_ASIENTOS with(nolock) "
                                           "WHERE") +
                            CondicionRegistracion(gUtil().ValorATexto(mes), gUtil().ValorATexto(periodo), tipo, &parametros);
        Recordset rs;
        gDatos().ObtenerRecordset(sql, parametros, rs, 0, 1);
        // No row, or a null MAX (no entry yet), gives 1. Otherwise the highest plus one: a highest
        // of 41 gives 42.
        resultado = (!rs.HayFila() || rs.Valor(0).isNull()) ? 1 : static_cast<qint32>(Numero(rs.Valor(0)) + 1);
    }}});
    return resultado;
}
