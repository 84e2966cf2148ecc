#pragma once
// The one rewriter from the program's SQL Server text to SQLite, plus the small token-aware
// adaptations the other engines need (the "@admin_" prefix, Oracle's LEN).
//
// Works on tokens, never on raw text: string literals, bracketed and quoted names, comments and
// parenthesis depth are respected, so nothing inside a literal is ever touched.
#include <QString>
#include <vector>

namespace SqlSqlite {

enum class TipoSentencia {
    Normal,                    // runs as written in `texto`
    IniciarTransaccion,        // BEGIN TRAN[SACTION]: BEGIN IMMEDIATE on SQLite
    Confirmar,                 // COMMIT [TRAN[SACTION]]
    Deshacer,                  // ROLLBACK [TRAN[SACTION]]
    Ignorar,                   // session settings of SQL Server (SET ..., USE ..., GO, PRINT)
    ProcedimientoAlmacenado,   // EXEC ...: not available on SQLite
    Condicional                // IF [NOT] EXISTS (...) branch [ELSE branch]; a branch is a statement or BEGIN ... END
};

struct Sentencia {
    TipoSentencia tipo = TipoSentencia::Normal;
    QString texto;                  // SQLite text (Normal), or the original text for the other kinds
    // Condicional: `condicion` is "SELECT EXISTS (...)" (already rewritten); `negada` for IF NOT EXISTS.
    QString condicion;
    bool negada = false;
    std::vector<Sentencia> entonces;   // the statements of the branch, in order
    std::vector<Sentencia> sino;
};

// Splits a SQL Server text (one statement or a batch) into SQLite statements, rewritten.
// `prefijoAdmin` replaces "@admin_" (any case) at the start of a name outside literals.
std::vector<Sentencia> Reescribir(const QString& sqlServer, const QString& prefijoAdmin = QString());

// The same as one SQLite text: statements joined by ";\n", transaction control in SQLite words,
// session settings dropped, and IF EXISTS constructs turned into their condition read once
// (SELECT rv_recordar(n, EXISTS (...))) and guarded statements (UPDATE ... WHERE (...) AND
// rv_recordado(n); INSERT ... SELECT ... WHERE NOT rv_recordado(n)).
QString ReescribirTexto(const QString& sqlServer, const QString& prefijoAdmin = QString());

// SQL Server: the text unchanged except for the "@admin_" prefix.
QString ResolverPrefijoAdmin(const QString& sql, const QString& prefijoAdmin);

// Oracle: "@admin_" resolved, LEN( -> LENGTH(, ISNULL( -> NVL(, with(nolock) removed.
QString AdaptarOracle(const QString& sql, const QString& prefijoAdmin);

}  // namespace SqlSqlite
