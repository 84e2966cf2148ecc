/*
 * Builds SQL text from parts. It checks table and column names against a plain-name pattern. It
 * collects field and value pairs in the shared gListaCampos and turns them into INSERT or UPDATE
 * statements. It also builds a repeated condition over a list of values and rewrites a TOP query
 * for Oracle. The Agrega functions add pairs with each value already made a literal by
 * AccesoDatos::ValorSql, and names are checked only when ArmaSentenciaSql or ArmaSentenciaInsert
 * consume the list, which then reset it or clear it.
 */
#include "framework/ConstructorSql.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "core/Errores.h"
#include "core/Vb.h"

#include <QRegularExpression>

bool EsNombreSql(const QString& nombre) {
    // A name is one or more parts joined by dots. Each part is either a bare identifier or a
    // bracketed one, in which "]]" stands for a bracket. Only the first bare part may begin with @
    // or #. For example, "dbo.[Mi Tabla]" passes, while "a b" and "t;--" fail.
    static const QRegularExpression re(
        QStringLiteral(R"(^(?:[A-Za-z_@#][A-Za-z0-9_@#$]*|\[(?:[^\]]|\]\])+\])(?:\.(?:[A-Za-z_][A-Za-z0-9_@#$]*|\[(?:[^\]]|\]\])+\]))*$)"));
    return re.match(nombre).hasMatch();
}

namespace {

[[noreturn]] void ErrorConstructor(long numero, const QString& texto, const char* origen) {
    throw ErrorVB(numero, texto, 0, QString::fromLatin1(origen));
}

void ExigirNombre(const QString& nombre, const char* origen) {
    if (!EsNombreSql(nombre))
        ErrorConstructor(5, QStringLiteral("\"%1\" no es un nombre de tabla o columna válido").arg(nombre), origen);
}

// Makes room for the new pair and returns it; the field name is set before the literal is made, so a
// failing literal leaves the pair with its field and an empty value.
CampoValor& NuevoPar(const QString& campo, bool nuevaLista) {
    // A new list holds just this pair. assign leaves one empty element, and back() below fills it.
    if (nuevaLista) {
        gListaCampos.assign(1, CampoValor{});
    } else {
        // Appending needs a list that already exists. A list reset by ArmaSentenciaSql still has
        // its empty pair, but one cleared by ArmaSentenciaInsert must be restarted with
        // nuevaLista.
        if (gListaCampos.empty())
            ErrorConstructor(ErrNum::IndiceFueraDeRango, QStringLiteral("Subíndice fuera del intervalo"),
                             "AgregaCampoValor");
        gListaCampos.emplace_back();
    }
    CampoValor& par = gListaCampos.back();
    par.Campo = campo;
    return par;
}

}  // namespace

void AgregaCampoValor(const QString& campo, QString& valor, const QString& marca, bool nuevaLista) {
    CampoValor& par = NuevoPar(campo, nuevaLista);
    // The quotes are stripped from the caller's own string, before the NULL test. So "'null'"
    // still becomes Null, and "O'Brien" is stored as "OBrien". AgregaCampoTexto keeps them.
    valor.remove(u'\'');
    if (valor.toUpper() == QStringLiteral("NULL"))
        par.Valor = QStringLiteral("Null");
    else
        par.Valor = AccesoDatos::ValorSql(valor, marca);
}

void AgregaCampoValor(const QString& campo, const QString& valor, const QString& marca, bool nuevaLista) {
    QString copia = valor;
    AgregaCampoValor(campo, copia, marca, nuevaLista);
}

void AgregaCampoTexto(const QString& campo, const QString& valor, const QString& marca, bool nuevaLista) {
    CampoValor& par = NuevoPar(campo, nuevaLista);
    par.Valor = AccesoDatos::ValorSql(valor, marca);
}

void AgregaCampoNulo(const QString& campo, bool nuevaLista) {
    NuevoPar(campo, nuevaLista).Valor = QStringLiteral("Null");
}

namespace {

// The pairs that take part: the empty reset pair is left out; every other field must be a plain name.
std::vector<const CampoValor*> ParesUsados(const std::vector<CampoValor>& lista, const char* origen) {
    std::vector<const CampoValor*> usados;
    for (const CampoValor& p : lista) {
        if (p.Campo.isEmpty())
            continue;
        // The field is checked trimmed, but its untrimmed text is what goes into the statement.
        ExigirNombre(vb::Trim(p.Campo), origen);
        usados.push_back(&p);
    }
    if (usados.empty())
        ErrorConstructor(5, QStringLiteral("La lista de campos está vacía"), origen);
    return usados;
}

QString ColumnasYValores(const std::vector<const CampoValor*>& pares) {
    QStringList campos, valores;
    for (const CampoValor* p : pares) {
        campos << p->Campo;
        valores << p->Valor;
    }
    return u'(' + campos.join(u',') + QStringLiteral(") VALUES (") + valores.join(u',') + u')';
}

bool EmpiezaConWhere(const QString& condicion) {
    static const QRegularExpression re(QStringLiteral(R"(^\s*where\b)"), QRegularExpression::CaseInsensitiveOption);
    return re.match(condicion).hasMatch();
}

}  // namespace

void ArmaSentenciaSql(std::vector<CampoValor>& lista, QStringList& sentencias, const QString& tabla, bool actualizar,
                      QString& condicion, bool conservar) {
    ExigirNombre(tabla, "ArmaSentenciaSql");
    const auto pares = ParesUsados(lista, "ArmaSentenciaSql");
    QString sentencia;
    if (actualizar) {
        QStringList asignaciones;
        for (const CampoValor* p : pares)
            asignaciones << p->Campo + QStringLiteral(" = ") + p->Valor;
        // condicion is written back with its prefix. For example, "ID = 3" becomes " WHERE ID = 3"
        // for the caller as well.
        if (!EmpiezaConWhere(condicion))
            condicion = QStringLiteral(" WHERE ") + condicion;
        sentencia = QStringLiteral("UPDATE ") + tabla + QStringLiteral(" SET ") + asignaciones.join(u',') + u' ' +
                    condicion;
    } else {
        sentencia = QStringLiteral("INSERT INTO ") + tabla + u' ' + ColumnasYValores(pares);
    }
    sentencias << sentencia << QString();
    // The reset leaves one empty pair, so the next Agrega call can append without starting a new
    // list.
    if (!conservar)
        lista.assign(1, CampoValor{});
}

void ArmaSentenciaInsert(QString& texto, std::vector<CampoValor>& lista, bool limpiar) {
    texto += ColumnasYValores(ParesUsados(lista, "ArmaSentenciaInsert"));
    if (limpiar)
        lista.clear();
}

QString ArmaCondicionLista(const QString& campo, const QString& operador, const QStringList& valores,
                           const QString& conector, const QString& comillas, bool incluirNulos, bool omitirVacios) {
    static const QStringList operadores = {QStringLiteral("="),    QStringLiteral("<>"), QStringLiteral("!="),
                                           QStringLiteral("<"),    QStringLiteral(">"),  QStringLiteral("<="),
                                           QStringLiteral(">="),   QStringLiteral("LIKE"),
                                           QStringLiteral("NOT LIKE")};
    static const QStringList conectores = {QStringLiteral("OR"), QStringLiteral("AND")};
    try {
        // A refused input yields CondicionImposible instead of an error. The operator and
        // connector are checked trimmed but spliced as given, with no spaces added. The caller
        // therefore passes " OR " rather than "OR" to keep the words apart.
        if (valores.isEmpty() || !EsNombreSql(vb::Trim(campo)) ||
            !operadores.contains(vb::Trim(operador).toUpper()) || !conectores.contains(vb::Trim(conector).toUpper()))
            return CondicionImposible;
        QString marca;
        if (comillas == QStringLiteral("'"))
            marca = MarcaSql::Texto;
        else if (comillas.isEmpty())
            marca = MarcaSql::Numero;
        else
            return CondicionImposible;

        QString resultado = campo + operador + AccesoDatos::ValorSql(valores.at(0), marca);
        for (qsizetype i = 1; i < valores.size(); ++i) {
            // Only values after the first can be skipped. The first always gives a comparison.
            if (omitirVacios && vb::Trim(valores.at(i)).isEmpty())
                continue;
            resultado += conector + campo + operador + AccesoDatos::ValorSql(valores.at(i), marca);
        }
        if (incluirNulos)
            resultado += conector + campo + QStringLiteral(" is null ");
        return resultado;
    } catch (const ErrorVB& e) {
        // A value the literal formatter refuses (a number that is not one): the contract says so, no row.
        // Any other failure is no answer about the values and goes on to the caller's service.
        if (e.Numero != ErrNum::TipoNoCoincide)
            throw;
        return CondicionImposible;
    }
}

QString AdaptaSqlMotor(const QString& sql) {
    if (gDatos().Motor() != MotorDatos::Oracle)
        return sql;
    return AdaptaSqlMotorOracle(sql);
}

QString AdaptaSqlMotorOracle(const QString& sql) {
    // Text of one word is not a query. Only LEN, in any case, is renamed.
    if (gUtil().CantidadPalabras(sql) <= 1)
        return sql.toUpper() == QStringLiteral("LEN") ? QStringLiteral("LENGTH") : sql;

    // The first word "top" outside a literal.
    qsizetype inicio = -1;
    bool enLiteral = false;
    // Each quote flips the literal state, so a doubled quote inside a literal flips twice and the
    // state stays right. A match needs a non-word character or the start before it and whitespace
    // after it, so "stop" or "top(" are not taken.
    for (qsizetype i = 0; i + 3 <= sql.size(); ++i) {
        if (sql[i] == u'\'') {
            enLiteral = !enLiteral;
            continue;
        }
        if (enLiteral || sql.mid(i, 3).compare(QStringLiteral("top"), Qt::CaseInsensitive) != 0)
            continue;
        const bool antes = i == 0 || !(sql[i - 1].isLetterOrNumber() || sql[i - 1] == u'_');
        const bool despues = i + 3 < sql.size() && sql[i + 3].isSpace();
        if (antes && despues) {
            inicio = i;
            break;
        }
    }
    if (inicio < 0)
        return sql;

    // The count must be whitespace, digits, whitespace. "TOP (5)" or "TOP 5" at the very end match
    // nothing and raise error 5.
    static const QRegularExpression cuenta(QStringLiteral(R"(^\s+(\d+)\s)"));
    const auto m = cuenta.match(sql.mid(inicio + 3));
    if (!m.hasMatch())
        ErrorConstructor(5, QStringLiteral("Llamada a procedimiento o argumento no válidos"), "AdaptaSqlMotor");
    // Oracle has no TOP: the statement without it becomes an inline view limited by ROWNUM, which keeps
    // its own WHERE and ORDER BY intact.
    const QString resto = sql.mid(inicio + 3 + m.capturedLength(0) - 1);
    return QStringLiteral("SELECT * FROM (") + sql.left(inicio) + resto + QStringLiteral(") WHERE ROWNUM <= ") +
           m.captured(1);
}
