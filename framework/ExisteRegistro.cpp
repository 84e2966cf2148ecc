/*
 * Checks whether a table holds a matching row and looks up accounts in MA_CUENTAS. ExisteRegistro
 * builds a SELECT either from a caller's filter or from a field compared with a value in the way
 * `Tipo` picks. It then runs the statement through gDatos() as a chain of trapped steps. Names are
 * checked by ExigirNombre before they enter the text, and values become literals through
 * AccesoDatos::ValorSql. ExisteCuenta runs its own untrapped two-key lookup.
 */
#include "framework/ExisteRegistro.h"

#include "components/Utilidades.h"
#include "core/Errores.h"
#include "core/Vb.h"

#include <QRegularExpression>

namespace {

// Accepts one or more dot-separated parts, each a bracketed name or a word starting with a letter,
// "_" or "#" (the first may also start with "@"), with blanks around them; anything else throws
// ErrLlamadaNoValida. The expression is static, so it is compiled once.
void ExigirNombre(const QString& nombre) {
    static const QRegularExpression re(QStringLiteral(
        R"(^\s*(?:@?[\p{L}_#][\p{L}\p{N}_@#$]*|\[[^\]]+\])(?:\s*\.\s*(?:[\p{L}_#][\p{L}\p{N}_@#$]*|\[[^\]]+\]))*\s*$)"));
    if (!re.match(nombre).hasMatch())
        throw ErrorVB(vb::ErrLlamadaNoValida, QStringLiteral("Nombre de tabla o campo no válido: \"%1\"").arg(nombre), 0,
                      QStringLiteral("ExisteRegistro"));
}

QString LiteralTexto(const QString& v) {
    // A null value is passed as an empty text, so a missing value is compared as an empty quoted
    // literal.
    return AccesoDatos::ValorSql(v.isNull() ? QStringLiteral("") : v, MarcaSql::Texto);
}

// A date value as the callers pass it: a date text, or a ready literal between apostrophes or "#".
QString LiteralFecha(const QString& valor) {
    QString t = vb::Trim(valor);
    // Only one enclosing pair is stripped, so a bare date text and a ready literal both reach
    // vb::CDate in the same form.
    if (t.size() >= 2 && ((t.startsWith(u'\'') && t.endsWith(u'\'')) || (t.startsWith(u'#') && t.endsWith(u'#'))))
        t = vb::Trim(t.mid(1, t.size() - 2));
    const auto f = vb::CDate(t);
    if (!f)
        throw ErrorVB(vb::ErrTiposNoCoinciden, QStringLiteral("No coinciden los tipos: \"%1\" no es una fecha").arg(valor),
                      0, QStringLiteral("ExisteRegistro"));
    // A value at midnight is sent as a date-only literal; any other time keeps its time part.
    return f->time() == QTime(0, 0) ? AccesoDatos::ValorSql(f->date(), MarcaSql::Fecha)
                                    : AccesoDatos::ValorSql(*f, MarcaSql::Fecha);
}

QString TextoConsulta(const QString& tabla, const QString& valor, const QString& campo, int tipo,
                      const QString& filtro) {
    ExigirNombre(tabla);
    // With a filter, `Campo`, `Valor` and `Tipo` play no part and `Campo` is not checked. InStr
    // returns a 1-based position, so > 0 means " WHERE " was found in any case.
    if (!filtro.isEmpty()) {
        const bool conWhere = vb::InStr(filtro, QStringLiteral(" WHERE "), vb::Comparacion::Texto) > 0;
        return QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral(" with(nolock)  ") +
               (conWhere ? QStringLiteral(" ") : QStringLiteral(" WHERE ")) + filtro;
    }
    ExigirNombre(campo);
    const QString inicio = QStringLiteral("SELECT * FROM ") + tabla + QStringLiteral("  with(nolock)  WHERE ");
    switch (tipo) {
    case TipoValor::Texto:
        // Only the column is trimmed, so stored padding is ignored but blanks typed in the value
        // still count.
        return inicio + QStringLiteral("LTRIM(RTRIM(") + campo + QStringLiteral(")) =") + LiteralTexto(valor);
    case TipoValor::Fecha: return inicio + campo + QStringLiteral(" = ") + LiteralFecha(valor) + QStringLiteral(" ");
    case TipoValor::Largo:
    case TipoValor::Simple:
    case TipoValor::Doble:
        // Only the value's leading number is written, in plain digits, never quoted.
        return inicio + campo + QStringLiteral(" = ") + QString::fromStdString(vb::NumeroInicial(valor).ATexto());
    default:
        // The value once stood in the text as written; a number still does, anything else is quoted.
        if (const auto n = vb::NumeroCompleto(valor))
            return inicio + campo + QStringLiteral(" = ") + QString::fromStdString(n->ATexto());
        return inicio + campo + QStringLiteral(" = ") + LiteralTexto(valor);
    }
}

// The person sees a fixed text: a database's own words (names of tables, columns, the statement) go to the
// program's log only.
const QString kTextoError =
    QStringLiteral("No se pudo consultar la base de datos. Reintente, o avise al administrador del sistema.");

}  // namespace

bool ExisteRegistro(const QString& Tabla, const QString& Valor, const QString& Campo, Recordset* Registro, int Tipo,
                    const QString& Filtro, bool SoloLectura) {
    bool resultado = false;
    QString sql;
    Recordset propio;
    Recordset& rs = Registro ? *Registro : propio;
    // A caller's recordset keeps its last cursor and lock types only when not read-only; every
    // other case uses the fixed pair.
    const bool conCursorPropio = Registro && !SoloLectura;
    const int cursor = conCursorPropio ? rs.TipoCursor() : 0;
    const int bloqueo = conCursorPropio ? rs.TipoBloqueo() : 1;

    // The steps must run in this order: build, adapt, close any open cursor, reopen, then test.
    // `resultado` is set only in the fifth step, so leaving earlier returns false. The last step
    // closes the private recordset only.
    const std::vector<Paso> pasos = {
        {[&] { sql = TextoConsulta(Tabla, Valor, Campo, Tipo, Filtro); }},
        {[&] { sql = gDatos().PrepararSql(sql); }},
        {[&] {
             if (rs.Abierto())
                 rs.Cerrar();
         }},
        {[&] { gDatos().ObtenerRecordset(sql, rs, cursor, bloqueo); }},
        {[&] { resultado = rs.HayFila(); }},
        {[&] {
             if (!Registro)
                 propio.Cerrar();
         }},
    };
    EjecutarPasos(pasos, gUtil().Servicio(QStringLiteral("ExisteRegistro"), kTextoError));
    return resultado;
}

bool ExisteCuenta(QString& CodigoCuenta, Recordset& Registro, bool SoloLectura, bool& PorCodigoOpcional) {
    const int cursor = SoloLectura ? 0 : 2;
    const int bloqueo = SoloLectura ? 1 : 3;
    const bool primeroOpcional = PorCodigoOpcional;
    // Tries the key named by `PorCodigoOpcional` first, then the other. For example, false queries
    // Codigo, then CodigoOpcional. Both queries reuse `Registro`.
    for (const bool porOpcional : {primeroOpcional, !primeroOpcional}) {
        const QString sql = QStringLiteral("SELECT * FROM MA_CUENTAS  with(nolock)  WHERE ") +
                            (porOpcional ? QStringLiteral("CodigoOpcional") : QStringLiteral("Codigo")) +
                            QStringLiteral(" =  ") + LiteralTexto(CodigoCuenta) + QStringLiteral(" ORDER BY Codigo");
        gDatos().ObtenerRecordset(sql, Registro, cursor, bloqueo);
        if (Registro.HayFila()) {
            // A match by CodigoOpcional still hands back the account's own Codigo.
            CodigoCuenta = Registro.Texto(QStringLiteral("Codigo"));
            PorCodigoOpcional = porOpcional;
            return true;
        }
    }
    // Neither key matched: `CodigoCuenta` and `PorCodigoOpcional` are unchanged, and `Registro`
    // holds the second, empty query.
    return false;
}
