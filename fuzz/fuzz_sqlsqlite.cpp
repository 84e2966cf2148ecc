// The SQL Server -> SQLite rewriter on any text: no crash, no sanitizer report, and
//  - the token reader loses nothing: resolving "@admin_" to itself gives the text back;
//  - a text whose literals, names and comments are closed is rewritten into one whose are too, and
//    every string literal of the SQLite text is one of the text's own (nothing inside one is touched), a
//    literal holding a NUL written with a character it lacks in their place, which one replace() turns back;
//  - no SQLite text holds a "--" comment (SQLite ends it only at a line feed, SQL Server at a carriage
//    return too, so it could swallow a WHERE or the ";" that follows it).
// (Rewriting twice is not checked: a second TOP at one level, which is not SQL, keeps its TOP.)
#include "core/SqlSqlite.h"
#include "fuzz/FuzzComun.h"

#include <cstddef>
#include <cstdint>

using namespace SqlSqlite;

namespace {
void RevisarSentencias(const std::vector<Sentencia>& lote, const QString& entrada) {
    for (const Sentencia& s : lote) {
        if (s.tipo == TipoSentencia::Normal)
            RV_EXIGIR(!LeerFinSql(s.texto).hayComentarioLinea, Mostrar("entrada", entrada), Mostrar("sentencia", s.texto));
        if (s.tipo == TipoSentencia::Condicional)
            RV_EXIGIR(!LeerFinSql(s.condicion).hayComentarioLinea, Mostrar("entrada", entrada), Mostrar("condicion", s.condicion));
        RevisarSentencias(s.entonces, entrada);
        RevisarSentencias(s.sino, entrada);
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    const QString mismo = ResolverPrefijoAdmin(sql, QStringLiteral("@admin_"));
    RV_EXIGIR(mismo.compare(sql, Qt::CaseInsensitive) == 0, Mostrar("entrada", sql), Mostrar("salida", mismo));

    const std::vector<Sentencia> lote = Reescribir(sql, QStringLiteral("dbo."));
    RevisarSentencias(lote, sql);

    const QString texto = ReescribirTexto(sql, QStringLiteral("dbo."));
    if (LeerFinSql(sql).cerrado) {
        RV_EXIGIR(LeerFinSql(texto).cerrado, Mostrar("entrada", sql), Mostrar("salida", texto));
        // The input may hold that replace() form itself: it reads either way.
        const QStringList propios = Literales(sql) + LiteralesReunidos(sql);
        for (const QString& l : LiteralesReunidos(texto))
            RV_EXIGIR(propios.contains(l), Mostrar("entrada", sql), Mostrar("salida", texto), Mostrar("literal", l));
    }

    (void)AdaptarOracle(sql, QStringLiteral("dbo."));
    return 0;
}
