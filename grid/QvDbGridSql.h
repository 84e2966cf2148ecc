#pragma once
// The SQL texts of the paged grid: reading the parts of a single-table SELECT, the alias table, the
// select list, the ordering clause, the condition, and the page and count queries of each engine.
// Pure text work, kept apart from the widget so that every form can be checked as text.
#include "core/PatronContiene.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <vector>

namespace QvDbGridSql {

enum class Motor { SqlServer, Oracle, Sqlite };

// ---------------------------------------------------------------------------------------------
// Reading a SELECT
// ---------------------------------------------------------------------------------------------

// Position (0-based) of the first keyword `palabra` (a whole word, any case) at parenthesis depth 0,
// outside string literals, quoted or bracketed names and comments, searching from `desde`; -1 when
// absent. "ORDER BY" and "GROUP BY" are found with any white space between the two words.
qsizetype BuscarPalabraClave(const QString& sql, const QString& palabra, qsizetype desde = 0);

// The top-level parts of a single-table SELECT.
struct PartesSelect {
    bool tieneFrom = false;
    QString tabla;          // the name after FROM, up to the next blank ("[A B]" kept whole)
    QString condicion;      // the text between WHERE and ORDER BY, without the word WHERE; "" when none
    QString ordenNatural;   // " " followed by the text from ORDER BY to the end; "" when none
};
PartesSelect AnalizarSelect(const QString& sql);

// The query that reads the field list: the SELECT before its ORDER BY, limited to one row ("TOP 1"
// after SELECT [DISTINCT]). A stored-procedure call ("exec ") is returned unchanged.
QString ConsultaCampos(const QString& sql);

// The items of a list cut at every comma outside parentheses, literals and delimited names, trimmed.
QStringList ItemsDeLista(const QString& lista);
// The column name each item of a select list gives: the alias after the last " AS ", else the item,
// without brackets ("[Nombre] as [Razon Social]" gives "Razon Social", "ID" gives "ID").
QString NombreDeItem(const QString& item);
// A name between brackets, any "]" in it doubled.
QString EntreCorchetes(const QString& nombre);
QString SinCorchetes(const QString& nombre);

// ---------------------------------------------------------------------------------------------
// Alias table
// ---------------------------------------------------------------------------------------------

struct Equivalencia {
    QString expresion;   // "[Nombre]"
    QString alias;       // "[Razon Social]"
};

class TablaEquivalencias {
public:
    // Rebuilt from the SQL's " as " items, in the order found, followed by one empty pair.
    void Armar(const QString& sql);
    // False: alias -> expression; true: expression -> alias. Case is ignored; the first match wins;
    // with no match the text comes back unchanged.
    QString EquiCampo(const QString& campo, bool equivalencia) const;
    // A ", "-joined list with every alias item written as expression " as " alias.
    QString ArmarCampos(QString lista) const;
    const std::vector<Equivalencia>& Pares() const { return pares_; }
    void Limpiar() { pares_.clear(); }

private:
    std::vector<Equivalencia> pares_;
};

// ---------------------------------------------------------------------------------------------
// Ordering
// ---------------------------------------------------------------------------------------------

// The column names of an ORDER BY text, in order, without direction words and brackets.
QStringList TerminosOrden(const QString& orderBy);

// The ordering clause closed by the key, so the order is total: " Order by K " when `orderBy` is
// blank, otherwise `orderBy` followed by ", K" unless K is already one of its terms. `desempate` (SQLite's
// rowid) is appended last the same way when given, for a key that is not unique.
QString OrdenTotal(const QString& orderBy, const QString& clave, const QString& desempate = {});

// The single or multiple ordering clause for one column expression `e` (already bracketed):
// sentido 1 ascending, 2 descending; orden 1 single, 2 multiple (the column moves to the end).
QString ArmarOrdenColumna(const QString& orderByActual, const QString& e, int sentido, int orden);

// ---------------------------------------------------------------------------------------------
// Condition, page and count queries
// ---------------------------------------------------------------------------------------------

// " WHERE (condicion) AND (filtro)", either part left out when blank; "" when both are.
QString ArmarWhere(const QString& condicion, const QString& filtro);

struct PedidoPagina {
    Motor motor = Motor::SqlServer;
    QString tabla;
    QString clave;                 // never empty (the grid puts "ID" in its place)
    qint64 tamano = 20;            // rows per page
    qint64 pagina = 1;             // from 1
    QString condicion;             // the SELECT's own condition
    QString filtro;                // the find condition; "" when none
    bool filtroEnSubconsulta = true;   // false when finding on the current page only
    QString orden;                 // the total ordering clause (OrdenTotal)
};

// The FROM part of the page query for SQL Server (TOP and NOT IN) and Oracle (ROWNUM).
QString ArmarPaginacion(const PedidoPagina& p);

// The whole page query with the select list `lista`: for SQL Server and Oracle the outer SELECT over
// ArmarPaginacion; for SQLite the page taken with LIMIT and OFFSET in the same total order.
QString ConsultaPagina(const PedidoPagina& p, const QString& lista);

// SQLite, keyed paging: the row ids of the rows the pages show (the condition and the find), in the
// pages' total order. Read once per order, find and change of the data, a page is then its slice.
QString ConsultaClaves(const PedidoPagina& p);

// SQLite: the rows with the row ids `claves`, in that order, with the select list `lista`. The rows are
// looked up one by one, so a page costs the same wherever it lies.
QString ConsultaPaginaPorClaves(const QString& tabla, const QString& lista, const qint64* claves, qsizetype cantidad);

// SQLite: rows named by their row ids, the ids bound as one JSON array to the statement's one parameter. A list of
// thousands costs its statement nothing to parse or rewrite, and NOT INDEXED before it looks each row up by its row id.
QString FilasDeLista();
QByteArray ListaJson(const qint64* filas, qsizetype cantidad);
// SQLite: the FROM and WHERE of the view's rows among those so named: "<table> NOT INDEXED WHERE <condition and find>
// AND <FilasDeLista>", each row looked up by its row id, never the table walked through an index of the condition.
QString VistaEntreFilas(const PedidoPagina& p);

// One COUNT over the table with the same condition as the pages.
QString ConsultaCuenta(const QString& tabla, const QString& condicion, const QString& filtro);

// Pages for a row count: the count divided by the page size, rounded up (0 for no rows).
qint64 CantidadPaginas(qint64 filas, qint64 tamano);

// ---------------------------------------------------------------------------------------------
// Find conditions. A typed text is a value, never SQL: it reaches the condition only through the
// literal formatter of AccesoDatos, and in a LIKE pattern its wildcards stand for themselves.
// ---------------------------------------------------------------------------------------------

// The escape character and the "contains" pattern: core/PatronContiene.h.

// The column, as text, contains `texto` (case is ignored by the database's comparison):
// "CONVERT(NVARCHAR(MAX),e) LIKE '%...%' ESCAPE '\'". The full length, because a bare NVARCHAR
// is 30 characters on SQL Server and would miss what a longer text holds past them.
QString CondicionContiene(const QString& expresion, const QString& texto);

// The date column holds the day `fecha` (any time of that day), or exactly the moment when the text
// carried a time. ISO literals, so the result does not depend on the server's date format.
QString CondicionFecha(const QString& expresion, const QDateTime& fecha);

}  // namespace QvDbGridSql
