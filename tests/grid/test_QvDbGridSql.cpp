// The grid's SQL texts: parts of a SELECT, aliases, ordering, and the page queries of SQL Server and
// Oracle, which can only be checked as texts here.
#include "grid/QvDbGridSql.h"
#include "support/ImprimirQt.h"

#include <gtest/gtest.h>

using namespace QvDbGridSql;

// Each case checks three results of AnalizarSelect. The table comes back without a trailing hint
// such as with(nolock). The condition comes back without the WHERE keyword and without trailing
// blanks. The ORDER BY tail keeps its keyword casing and trailing blanks. A line break before
// ORDER comes back as one leading blank, while the break inside "ORDER\n BY" stays.
TEST(QvDbGridSql, PartesDelSelectSoloANivelSuperior) {
    struct Caso {
        const char* sql;
        const char* tabla;
        const char* condicion;
        const char* orden;
    } casos[] = {
        {"SELECT a, b FROM T WHERE x=1 ", "T", "x=1", ""},
        {"SELECT a FROM T WHERE x=1 Order by a Desc ", "T", "x=1", " Order by a Desc "},
        {"select a from V_MV_RELVANTA with(nolock) where IdRelvanta=3", "V_MV_RELVANTA", "IdRelvanta=3", ""},
        // Words inside literals, brackets and subqueries are not clauses of the SELECT.
        {"SELECT [where], b FROM T WHERE n = 'x order by y' ORDER BY b", "T", "n = 'x order by y'", " ORDER BY b"},
        {"SELECT a FROM T WHERE a IN (SELECT a FROM U WHERE c=1 ORDER BY c)", "T", "a IN (SELECT a FROM U WHERE c=1 ORDER BY c)", ""},
        {"SELECT a FROM [Mi Tabla] WHERE a=1", "[Mi Tabla]", "a=1", ""},
        {"SELECT a FROM T\nORDER\n BY a", "T", "", " ORDER\n BY a"},
        {"SELECT WHEREABOUTS FROM T", "T", "", ""},
    };
    // Streaming c.sql into each expectation names the failing case, since all cases share one
    // test.
    for (const auto& c : casos) {
        const PartesSelect p = AnalizarSelect(QString::fromUtf8(c.sql));
        EXPECT_EQ(p.tabla, QString::fromUtf8(c.tabla)) << c.sql;
        EXPECT_EQ(p.condicion, QString::fromUtf8(c.condicion)) << c.sql;
        EXPECT_EQ(p.ordenNatural, QString::fromUtf8(c.orden)) << c.sql;
    }
    // With no FROM clause there is no table, and tieneFrom reports that instead of an empty table
    // name.
    EXPECT_FALSE(AnalizarSelect(QStringLiteral("SELECT 1")).tieneFrom);
}

// ConsultaCampos puts TOP 1 after SELECT, or after DISTINCT when present, and drops the ORDER BY
// tail. Traced on the first case, "WHERE x=1 ORDER BY a" becomes "WHERE x=1 ", which keeps the
// blank that stood before ORDER.
TEST(QvDbGridSql, ConsultaDeCamposLimitadaAUnaFila) {
    EXPECT_EQ(ConsultaCampos(QStringLiteral("SELECT a, b FROM T WHERE x=1 ORDER BY a")),
              QStringLiteral("SELECT TOP 1 a, b FROM T WHERE x=1 "));
    EXPECT_EQ(ConsultaCampos(QStringLiteral("select distinct a from T")), QStringLiteral("select distinct TOP 1 a from T"));
    // Only the SELECT keyword changes, not a name that contains it.
    EXPECT_EQ(ConsultaCampos(QStringLiteral("SELECT SELECTOR FROM T")), QStringLiteral("SELECT TOP 1 SELECTOR FROM T"));
    // Text that is not a SELECT comes back unchanged, so a stored-procedure call is not altered.
    EXPECT_EQ(ConsultaCampos(QStringLiteral("exec sp_algo 1")), QStringLiteral("exec sp_algo 1"));
}

// TablaEquivalencias::Armar records one pair per aliased item, with both sides in brackets. An
// item that is already bracketed is not bracketed twice, and unaliased items give no pair. Every
// list ends with an empty pair, even for SELECT *.
TEST(QvDbGridSql, TablaDeAliasComoLaEscribeElSelect) {
    struct Caso {
        const char* sql;
        std::vector<std::pair<const char*, const char*>> pares;
    } casos[] = {
        {"SELECT Codigo, Nombre as [Razon Social], Precio as Importe FROM T",
         {{"[Nombre]", "[Razon Social]"}, {"[Precio]", "[Importe]"}, {"", ""}}},
        {"SELECT Codigo as Cod, Nombre FROM T", {{"[Codigo]", "[Cod]"}, {"", ""}}},
        {"SELECT * FROM T", {{"", ""}}},
        {"SELECT [Nombre Largo] as N, x FROM T", {{"[Nombre Largo]", "[N]"}, {"", ""}}},
        {"SELECT a,b as c,d FROM T", {{"[b]", "[c]"}, {"", ""}}},
        // Two blanks before "as": nothing is removed, and the reading still ends.
        {"SELECT a  as b FROM T", {{"[a]", "[b]"}, {"", ""}}},
    };
    for (const auto& c : casos) {
        TablaEquivalencias t;
        t.Armar(QString::fromUtf8(c.sql));
        // ASSERT rather than EXPECT, so that the indexed loop below never reads past the end of
        // Pares().
        ASSERT_EQ(t.Pares().size(), c.pares.size()) << c.sql;
        for (size_t i = 0; i < c.pares.size(); ++i) {
            EXPECT_EQ(t.Pares()[i].expresion, QString::fromUtf8(c.pares[i].first)) << c.sql;
            EXPECT_EQ(t.Pares()[i].alias, QString::fromUtf8(c.pares[i].second)) << c.sql;
        }
    }
}

// Both directions of lookup are covered. With false, an alias maps to its expression; with true,
// an expression maps to its alias. "[b]" finding "[Dos]" shows the match ignores case. An unknown
// name, or an empty one, comes back as given.
TEST(QvDbGridSql, EquiCampoYArmarCampos) {
    TablaEquivalencias t;
    t.Armar(QStringLiteral("SELECT A as Uno, B as Dos FROM T"));
    EXPECT_EQ(t.EquiCampo(QStringLiteral("[Dos]"), false), QStringLiteral("[B]"));
    EXPECT_EQ(t.EquiCampo(QStringLiteral("[b]"), true), QStringLiteral("[Dos]"));
    EXPECT_EQ(t.EquiCampo(QStringLiteral("[Otro]"), false), QStringLiteral("[Otro]"));
    EXPECT_EQ(t.EquiCampo(QString(), false), QString());

    TablaEquivalencias u;
    u.Armar(QStringLiteral("SELECT Codigo, Nombre as [Razon Social], Precio as Importe FROM T"));
    // ArmarCampos turns each alias in the field list into "expression as alias". Plain names such
    // as [Codigo] and the unbracketed key ID pass through untouched.
    EXPECT_EQ(u.ArmarCampos(QStringLiteral("[Codigo], [Razon Social], [Importe], ID")),
              QStringLiteral("[Codigo], [Nombre] as [Razon Social], [Precio] as [Importe], ID"));
    TablaEquivalencias sinAlias;
    sinAlias.Armar(QStringLiteral("SELECT a, b FROM T"));
    // With no aliases in the SELECT, the list comes back unchanged.
    EXPECT_EQ(sinAlias.ArmarCampos(QStringLiteral("[a], [b], ID")), QStringLiteral("[a], [b], ID"));
}

TEST(QvDbGridSql, NombresDeLaListaDeSeleccion) {
    // ItemsDeLista splits only at top-level commas, so the commas inside CONVERT(...) do not
    // split, and "]]" inside brackets is read as one escaped bracket. Four items result.
    const QStringList items =
        ItemsDeLista(QStringLiteral(" CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [Nombre] as [Razon Social], [a]]b], ID"));
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(NombreDeItem(items[0]), QStringLiteral("Fecha"));
    EXPECT_EQ(NombreDeItem(items[1]), QStringLiteral("Razon Social"));
    // NombreDeItem returns the name after AS with its brackets removed and "]]" turned back into
    // "]". An item without AS yields the item itself.
    EXPECT_EQ(NombreDeItem(items[2]), QStringLiteral("a]b"));
    EXPECT_EQ(NombreDeItem(items[3]), QStringLiteral("ID"));
    // AS is still found with no blanks around it, between ")" and "[".
    EXPECT_EQ(NombreDeItem(QStringLiteral("CONVERT(NVARCHAR,[Fecha],103)AS[Fecha]")), QStringLiteral("Fecha"));
    // EntreCorchetes doubles an inner "]" so the bracketed name stays one identifier.
    EXPECT_EQ(EntreCorchetes(QStringLiteral("a]b")), QStringLiteral("[a]]b]"));
}

TEST(QvDbGridSql, ElOrdenLoCierraLaClave) {
    // The key is always appended so that rows with equal sort values keep a fixed order from page
    // to page. With no natural order, the key alone is used.
    EXPECT_EQ(OrdenTotal(QString(), QStringLiteral("ID")), QStringLiteral(" Order by ID "));
    EXPECT_EQ(OrdenTotal(QStringLiteral(" Order by [Nombre] Asc "), QStringLiteral("ID")),
              QStringLiteral(" Order by [Nombre] Asc, ID "));
    // The key already ordered (with or without brackets or a direction) is not repeated: SQL Server
    // refuses a column named twice in an ORDER BY.
    EXPECT_EQ(OrdenTotal(QStringLiteral(" Order by [id] Desc "), QStringLiteral("ID")), QStringLiteral(" Order by [id] Desc "));
    // IDarticulo is already the last term, so only the third argument is appended. The result also
    // gains a trailing blank.
    EXPECT_EQ(OrdenTotal(QStringLiteral(" ORDER BY Marca, IDarticulo"), QStringLiteral("IDarticulo"), QStringLiteral("rowid")),
              QStringLiteral(" ORDER BY Marca, IDarticulo, rowid "));
    // TerminosOrden drops the ORDER BY words, the brackets and Asc/Desc, but keeps an expression
    // such as LOWER(x) as written.
    EXPECT_EQ(TerminosOrden(QStringLiteral(" Order by [B] Asc , [A] Desc , LOWER(x)")),
              (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("LOWER(x)")}));
}

TEST(QvDbGridSql, OrdenSimpleYMultiple) {
    // The third argument picks the direction (1 Asc, 2 Desc). With a fourth argument of 1, the
    // previous order is replaced entirely.
    EXPECT_EQ(ArmarOrdenColumna(QString(), QStringLiteral("[Nombre]"), 1, 1), QStringLiteral(" Order by [Nombre] Asc "));
    EXPECT_EQ(ArmarOrdenColumna(QStringLiteral(" Order by [X] Asc "), QStringLiteral("[Nombre]"), 2, 1),
              QStringLiteral(" Order by [Nombre] Desc "));
    // A ascending, then B ascending, then A descending leaves B ascending, A descending.
    QString ob = ArmarOrdenColumna(QString(), QStringLiteral("[A]"), 1, 2);
    // With a fourth argument of 2, orders accumulate. Choosing a column already present moves it
    // to the end with its new direction, so [A] ends up after [B].
    ob = ArmarOrdenColumna(ob, QStringLiteral("[B]"), 1, 2);
    ob = ArmarOrdenColumna(ob, QStringLiteral("[A]"), 2, 2);
    EXPECT_EQ(TerminosOrden(ob), (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
    EXPECT_TRUE(ob.endsWith(QStringLiteral("[A] Desc ")));
    // A natural key without a direction word is never removed: choosing it adds a second key.
    ob = ArmarOrdenColumna(QStringLiteral(" Order by Nombre"), QStringLiteral("[Nombre]"), 1, 2);
    EXPECT_EQ(ob, QStringLiteral(" Order by Nombre, [Nombre] Asc "));
}

TEST(QvDbGridSql, CondicionYFiltroEntreParentesis) {
    // Condition and filter are each put in parentheses, so an OR inside one cannot bind with the
    // other. When both are empty, no WHERE is produced at all.
    EXPECT_EQ(ArmarWhere(QString(), QString()), QString());
    EXPECT_EQ(ArmarWhere(QStringLiteral("a=1 OR b=2"), QStringLiteral("c LIKE '%x%'")),
              QStringLiteral(" WHERE (a=1 OR b=2) AND (c LIKE '%x%')"));
    EXPECT_EQ(ArmarWhere(QString(), QStringLiteral("c=1")), QStringLiteral(" WHERE (c=1)"));
    EXPECT_EQ(ConsultaCuenta(QStringLiteral("T"), QStringLiteral("a=1 OR b=2"), QString()),
              QStringLiteral("SELECT COUNT(*) AS Cantidad FROM T WHERE (a=1 OR b=2)"));
}

// SQL Server paging takes TOP tamano rows whose key is NOT IN the first (pagina-1)*tamano keys.
// For page 3 of 20, 2*20 = 40 keys are skipped. The doubled blanks are part of the expected text.
TEST(QvDbGridSql, ConsultaDePaginaSqlServer) {
    PedidoPagina p;
    p.motor = Motor::SqlServer;
    p.tabla = QStringLiteral("T");
    p.clave = QStringLiteral("ID");
    p.tamano = 20;
    p.pagina = 3;
    p.orden = OrdenTotal(QString(), p.clave);
    EXPECT_EQ(ArmarPaginacion(p),
              QStringLiteral(" FROM (SELECT TOP 20 *  FROM T WHERE ID NOT IN (SELECT TOP 40 ID FROM T   Order by ID )   "
                             "Order by ID ) AS Paginacion "));
    // On page 1 the skip count is 0 (TOP 0). The combined WHERE then appears in three places:
    // inside NOT IN, appended to the page subquery with lowercase "and" in reverse order (filter
    // first), and on the outer query.
    p.pagina = 1;
    p.condicion = QStringLiteral("a=1 OR b=2");
    p.filtro = QStringLiteral("c=3");
    EXPECT_EQ(ConsultaPagina(p, QStringLiteral("[a], ID")),
              QStringLiteral("SELECT  [a], ID  FROM (SELECT TOP 20 *  FROM T WHERE ID NOT IN (SELECT TOP 0 ID FROM T  "
                             "WHERE (a=1 OR b=2) AND (c=3)  Order by ID )  and (c=3) and (a=1 OR b=2)  Order by ID ) "
                             "AS Paginacion  WHERE (a=1 OR b=2) AND (c=3)  Order by ID "));
    // Finding on the current page keeps the filter out of the page subquery.
    p.filtroEnSubconsulta = false;
    // With filtroEnSubconsulta false, only the lowercase " and (c=3)" disappears. The combined
    // "AND (c=3)" inside NOT IN stays.
    EXPECT_FALSE(ArmarPaginacion(p).contains(QStringLiteral(" and (c=3)")));
    EXPECT_TRUE(ArmarPaginacion(p).contains(QStringLiteral("AND (c=3)")));
}

// Oracle paging uses ROWNUM<=20 on the page and ROWNUM<=40 on the skipped keys. The derived table
// is named without AS, which Oracle does not accept for table aliases.
TEST(QvDbGridSql, ConsultaDePaginaOracle) {
    PedidoPagina p;
    p.motor = Motor::Oracle;
    p.tabla = QStringLiteral("T");
    p.clave = QStringLiteral("ID");
    p.tamano = 20;
    p.pagina = 3;
    p.orden = OrdenTotal(QString(), p.clave);
    EXPECT_EQ(ArmarPaginacion(p), QStringLiteral(" FROM (SELECT *  FROM T WHERE ROWNUM<=20 AND ID NOT IN (SELECT ID FROM T  "
                                                 "WHERE  ROWNUM<=40  Order by ID )   Order by ID )  Paginacion "));
    p.condicion = QStringLiteral("a=1");
    // The condition is placed before ROWNUM in the subquery of skipped keys, joined by AND.
    EXPECT_TRUE(ArmarPaginacion(p).contains(QStringLiteral("FROM T  WHERE (a=1) AND  ROWNUM<=40")));
    EXPECT_FALSE(ArmarPaginacion(p).contains(QStringLiteral("AS Paginacion")));
}

TEST(QvDbGridSql, CantidadDePaginas) {
    // The page count is rounded up: 45 rows at 20 per page is 2 full pages plus 5 rows, giving 3.
    // Exactly 40 rows gives 2, and no rows gives 0 pages.
    EXPECT_EQ(CantidadPaginas(45, 20), 3);
    EXPECT_EQ(CantidadPaginas(40, 20), 2);
    EXPECT_EQ(CantidadPaginas(0, 20), 0);
    EXPECT_EQ(CantidadPaginas(45, 50), 1);
    EXPECT_EQ(CantidadPaginas(100000, 1), 100000);   // beyond 16-bit page numbers
}
