/*
 * Tests a SQL text builder that collects column and value pairs in the global gListaCampos through
 * AgregaCampoValor, AgregaCampoTexto and AgregaCampoNulo, then turns them into INSERT or UPDATE
 * text with ArmaSentenciaSql or ArmaSentenciaInsert. Other tests cover ArmaCondicionLista, which
 * builds OR-joined conditions, and AdaptaSqlMotor, which rewrites SQL for the connected engine.
 * Pairs must be added before a build, and a true flag on an add starts a new list. Names, numbers
 * and operators the builder rejects raise ErrorVB or give an impossible condition, so they never
 * reach the SQL text.
 */
#include "PruebaMarco.h"

#include "framework/ConstructorSql.h"

using prueba_marco::PruebaMarco;

namespace {

class ConstructorSql : public PruebaMarco {};

// Adds one pair under column C with the new-list flag set, so back() is that pair, and returns the
// value as the builder stored it, quoted or not.
QString ValorDe(const char* valor, const QString& marca = MarcaSql::Texto) {
    AgregaCampoValor(QStringLiteral("C"), QString::fromUtf8(valor), marca, true);
    return gListaCampos.back().Valor;
}

}  // namespace

TEST_F(ConstructorSql, AgregaCampoValorQuitaApostrofosYReconoceNull) {
    // Apostrophes are stripped before the null check, so "N'ULL" becomes NULL and is stored as an
    // unquoted Null. A leading blank stops the match, so " NULL" stays quoted text, and an empty
    // value becomes ''.
    const std::pair<const char*, const char*> casos[] = {
        {"null", "Null"}, {"Null", "Null"}, {"NULL", "Null"}, {"N'ULL", "Null"},   // cleaned first
        {" NULL", "' NULL'"}, {"abc", "'abc'"}, {"O'Brien", "'OBrien'"}, {"", "''"},
    };
    for (const auto& [valor, esperado] : casos)
        EXPECT_EQ(ValorDe(valor), QString::fromUtf8(esperado)) << valor;
    // With the Numero mark the digits are stored unquoted, and "null" still maps to Null.
    EXPECT_EQ(ValorDe("12.50", MarcaSql::Numero), QStringLiteral("12.50"));
    EXPECT_EQ(ValorDe("null", MarcaSql::Numero), QStringLiteral("Null"));

    // The value is taken by reference and the cleaned text is written back into it. The set flag
    // leaves the list holding only this pair, which is why the size is 1.
    QString variable = QStringLiteral("D'Angelo");
    AgregaCampoValor(QStringLiteral("Nombre"), variable, MarcaSql::Texto, true);
    EXPECT_EQ(variable, QStringLiteral("DAngelo"));   // the caller's variable gets the cleaned text
    EXPECT_EQ(gListaCampos.size(), 1u);
}

// Unlike AgregaCampoValor, AgregaCampoTexto doubles an apostrophe instead of dropping it and never
// reads "NULL" as a null, while AgregaCampoNulo stores Null directly.
TEST_F(ConstructorSql, AgregaCampoTextoGuardaLoEscrito) {
    AgregaCampoTexto(QStringLiteral("Nombre"), QStringLiteral("O'Brien"), MarcaSql::Texto, true);
    AgregaCampoTexto(QStringLiteral("Nota"), QStringLiteral("NULL"), MarcaSql::Texto, false);
    AgregaCampoNulo(QStringLiteral("Baja"), false);
    ASSERT_EQ(gListaCampos.size(), 3u);
    EXPECT_EQ(gListaCampos[0].Valor, QStringLiteral("'O''Brien'"));
    EXPECT_EQ(gListaCampos[1].Valor, QStringLiteral("'NULL'"));   // a text, not a null
    EXPECT_EQ(gListaCampos[2].Valor, QStringLiteral("Null"));
}

// A numeric value that fails the check throws ErrorVB, but the pair is still appended with its
// column name and a null QString as value, so the list grows to 2.
TEST_F(ConstructorSql, UnNumeroQueNoEsNumeroQuedaConValorVacio) {
    AgregaCampoValor(QStringLiteral("A"), QStringLiteral("1"), MarcaSql::Numero, true);
    EXPECT_THROW(AgregaCampoValor(QStringLiteral("B"), QStringLiteral("1; DROP TABLE X"), MarcaSql::Numero, false),
                 ErrorVB);
    ASSERT_EQ(gListaCampos.size(), 2u);
    EXPECT_EQ(gListaCampos[1].Campo, QStringLiteral("B"));
    EXPECT_EQ(gListaCampos[1].Valor, QString());
}

// The condition is rewritten in place: " WHERE " is put in front unless it already begins with
// WHERE, in any case and after optional leading blanks. A WHERE found only inside a subquery does
// not count. The SET part ends in a blank and the condition follows it, so the prefixed form gives
// two blanks before WHERE.
TEST_F(ConstructorSql, ArmaSentenciaSqlUpdate) {
    struct Caso {
        const char* condicion;
        const char* sentencia;
        const char* condicionDespues;
    } const casos[] = {
        {"ID = 5", "UPDATE T SET A = 'x',B = 2  WHERE ID = 5", " WHERE ID = 5"},
        {"where ID = 5", "UPDATE T SET A = 'x',B = 2 where ID = 5", "where ID = 5"},
        {" WHERE ID = 5", "UPDATE T SET A = 'x',B = 2  WHERE ID = 5", " WHERE ID = 5"},
        {"", "UPDATE T SET A = 'x',B = 2  WHERE ", " WHERE "},
        // WHERE only further on (a subquery) still gets its own.
        {"ID IN (SELECT ID FROM U WHERE K = 1)", "UPDATE T SET A = 'x',B = 2  WHERE ID IN (SELECT ID FROM U WHERE K = 1)",
         " WHERE ID IN (SELECT ID FROM U WHERE K = 1)"},
    };
    for (const Caso& c : casos) {
        AgregaCampoValor(QStringLiteral("A"), QStringLiteral("x"), MarcaSql::Texto, true);
        AgregaCampoValor(QStringLiteral("B"), QStringLiteral("2"), MarcaSql::Numero, false);
        // Each successful build appends the statement and then one empty string, so one build
        // turns {""} into {"", statement, ""}.
        QStringList sentencias{QString()};
        QString condicion = QString::fromUtf8(c.condicion);
        ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("T"), true, condicion, false);
        EXPECT_EQ(sentencias, (QStringList{QString(), QString::fromUtf8(c.sentencia), QString()}));
        EXPECT_EQ(condicion, QString::fromUtf8(c.condicionDespues));
    }
}

// A true last argument keeps the pairs so that the next table gets the same columns, and a false
// one resets the list. A table name starting with @ is accepted.
TEST_F(ConstructorSql, ArmaSentenciaSqlInsertYLista) {
    QStringList sentencias{QString()};
    QString condicion;
    AgregaCampoValor(QStringLiteral("A"), QStringLiteral("x"), MarcaSql::Texto, true);
    AgregaCampoValor(QStringLiteral("B"), QStringLiteral("null"), MarcaSql::Numero, false);
    ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("@admin_T"), false, condicion, true);
    EXPECT_EQ(gListaCampos.size(), 2u);   // kept
    ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("U"), false, condicion, false);
    // Two builds of two entries each on top of the starting empty string give 5.
    ASSERT_EQ(sentencias.size(), 5);
    EXPECT_EQ(sentencias[1], QStringLiteral("INSERT INTO @admin_T (A,B) VALUES ('x',Null)"));
    EXPECT_EQ(sentencias[3], QStringLiteral("INSERT INTO U (A,B) VALUES ('x',Null)"));
    EXPECT_TRUE(sentencias[0].isEmpty() && sentencias[2].isEmpty() && sentencias[4].isEmpty());

    // Reset to one empty pair; a pair added without the new-list flag lands after it and the empty pair
    // takes no part in the next statement.
    ASSERT_EQ(gListaCampos.size(), 1u);
    EXPECT_TRUE(gListaCampos[0].Campo.isEmpty() && gListaCampos[0].Valor.isEmpty());
    AgregaCampoValor(QStringLiteral("C"), QStringLiteral("3"), MarcaSql::Numero, false);
    ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("V"), false, condicion, false);
    EXPECT_EQ(sentencias[5], QStringLiteral("INSERT INTO V (C) VALUES (3)"));

    // Nothing but the reset pair: no statement at all.
    EXPECT_THROW(ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("V"), false, condicion, false), ErrorVB);
    // The failing build appends nothing, so the size stays at the 7 reached by the build before
    // it.
    EXPECT_EQ(sentencias.size(), 7);
}

// Table and column names pass EsNombreSql before anything is appended, which is why the list of
// statements stays at size 1. Plain, dotted, bracketed and @-prefixed names are accepted, and
// blanks, semicolons, quotes or an unclosed bracket outside brackets are refused.
TEST_F(ConstructorSql, NombresQueNoSonNombresNoLleganAlSql) {
    QStringList sentencias{QString()};
    QString condicion;
    AgregaCampoValor(QStringLiteral("A"), QStringLiteral("x"), MarcaSql::Texto, true);
    EXPECT_THROW(ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("T; DROP TABLE T"), false, condicion, true),
                 ErrorVB);
    AgregaCampoValor(QStringLiteral("B) VALUES (1); --"), QStringLiteral("x"), MarcaSql::Texto, false);
    EXPECT_THROW(ArmaSentenciaSql(gListaCampos, sentencias, QStringLiteral("T"), false, condicion, true), ErrorVB);
    EXPECT_EQ(sentencias.size(), 1);
    for (const char* n : {"IdArticulo", "V_MV_STOCK", "dbo.T", "[NUMERO ASIENTO]", "[DEBE-HABER]", "@ADMIN_MV_ASIENTOS"})
        EXPECT_TRUE(EsNombreSql(QString::fromUtf8(n))) << n;
    for (const char* n : {"", "A B", "A;", "1=1", "A'", "[A"})
        EXPECT_FALSE(EsNombreSql(QString::fromUtf8(n))) << n;
}

// ArmaSentenciaInsert appends "(columns) VALUES (values)" straight after the given text with no
// blank. It leaves the list truly empty rather than holding one empty pair, so a later add without
// the new-list flag throws ErrorVB with IndiceFueraDeRango.
TEST_F(ConstructorSql, ArmaSentenciaInsertDejaLaListaSinElementos) {
    gListaCampos = {{QStringLiteral("TC"), QStringLiteral("'FC'")}, {QStringLiteral("CANTIDAD"), QStringLiteral("3")}};
    QString texto = QStringLiteral("INSERT INTO V_MV_STOCK");
    ArmaSentenciaInsert(texto, gListaCampos, true);
    EXPECT_EQ(texto, QStringLiteral("INSERT INTO V_MV_STOCK(TC,CANTIDAD) VALUES ('FC',3)"));
    EXPECT_TRUE(gListaCampos.empty());
    try {
        AgregaCampoValor(QStringLiteral("A"), QStringLiteral("x"), MarcaSql::Texto, false);
        ADD_FAILURE() << "appending to a list without elements must fail";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, ErrNum::IndiceFueraDeRango);
    }
}

// Arguments are field, operator, values, joiner, quote, add-null and omit-blank. Each term is
// field, operator and quoted value; apostrophes inside are doubled. Blank values after the first
// are dropped when omitting, and add-null appends an "is null" term. An empty list, an unquoted
// value that is not a number, or a quote other than the apostrophe gives "1=0".
TEST_F(ConstructorSql, ArmaCondicionLista) {
    struct Caso {
        QStringList valores;
        const char* comillas;
        bool nulos, omitir;
        const char* esperado;
    } const casos[] = {
        {{"A1", "B2"}, "'", false, false, " idarticulo ='A1' OR  idarticulo ='B2'"},
        {{"A1", " ", "C3"}, "'", false, true, " idarticulo ='A1' OR  idarticulo ='C3'"},
        {{"A1", " "}, "'", false, false, " idarticulo ='A1' OR  idarticulo =' '"},
        {{"", "B2"}, "'", false, true, " idarticulo ='' OR  idarticulo ='B2'"},   // the first always counts
        {{"A1"}, "'", true, false, " idarticulo ='A1' OR  idarticulo  is null "},
        {{"O'B"}, "'", false, false, " idarticulo ='O''B'"},
        {{"1", "2.5"}, "", false, false, " idarticulo =1 OR  idarticulo =2.5"},
        // Whatever cannot be built matches nothing, never everything.
        {{}, "'", false, false, "1=0"},
        {{"1", "x) OR (1=1"}, "", false, false, "1=0"},
        {{"A1"}, "\"", false, false, "1=0"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(ArmaCondicionLista(QStringLiteral(" idarticulo "), QStringLiteral("="), c.valores,
                                     QStringLiteral(" OR "), QString::fromUtf8(c.comillas), c.nulos, c.omitir),
                  QString::fromUtf8(c.esperado))
            << c.valores.join(u'|').toStdString();
    // A field, operator or joiner that is more than a plain name or operator gives the same
    // impossible condition instead of text.
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral("a; DELETE"), QStringLiteral("="), {QStringLiteral("1")},
                                 QStringLiteral(" OR "), QStringLiteral("'"), false, false),
              CondicionImposible);
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral("a"), QStringLiteral("= 1 OR 1 ="), {QStringLiteral("1")},
                                 QStringLiteral(" OR "), QStringLiteral("'"), false, false),
              CondicionImposible);
    EXPECT_EQ(ArmaCondicionLista(QStringLiteral("a"), QStringLiteral("="), {QStringLiteral("1")},
                                 QStringLiteral(" OR 1=1 OR "), QStringLiteral("'"), false, false),
              CondicionImposible);
}

// Runs built conditions in SQLite. Under the column's SQLSRV collation "a1" matches 'A1', 'O''B'
// matches row 2, and add-null adds row 3, so 3 of the 4 rows count. The empty list matches no row.
TEST_F(ConstructorSql, LaCondicionSeleccionaLoQueDiceEnLaBase) {
    Preparar(QStringLiteral("CREATE TABLE PRUEBA_COND (ID INTEGER PRIMARY KEY, COD TEXT COLLATE SQLSRV);"
                            "INSERT INTO PRUEBA_COND VALUES (1, 'A1'), (2, 'O''B'), (3, NULL), (4, 'Z9');"));
    auto contar = [&](const QString& condicion) {
        return Contar(QStringLiteral("PRUEBA_COND WHERE (") + condicion + QStringLiteral(")"));
    };
    EXPECT_EQ(contar(ArmaCondicionLista(QStringLiteral("COD"), QStringLiteral("="),
                                        {QStringLiteral("a1"), QStringLiteral("O'B")}, QStringLiteral(" OR "),
                                        QStringLiteral("'"), true, false)),
              3);
    EXPECT_EQ(contar(ArmaCondicionLista(QStringLiteral("COD"), QStringLiteral("="), {}, QStringLiteral(" OR "),
                                        QStringLiteral("'"), false, false)),
              0);
}

// Preparar() connects a non-Oracle base, so AdaptaSqlMotor returns every text unchanged.
TEST_F(ConstructorSql, AdaptaSqlMotor) {
    Preparar();
    const QString acceso = QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ");
    for (const QString& t : {acceso, QStringLiteral("len"), QStringLiteral("SELECT LEN(A) FROM T")})
        EXPECT_EQ(AdaptaSqlMotor(t), t);   // not Oracle: unchanged

    // For Oracle only the whole word len, in any case, becomes LENGTH. TOP n is cut out, leaving a
    // double blank, and the query is wrapped in SELECT * FROM (...) WHERE ROWNUM <= n. "top"
    // inside a word or inside a quoted literal is left alone.
    const std::pair<const char*, const char*> oracle[] = {
        {"len", "LENGTH"},
        {"Len", "LENGTH"},
        {"LEN(CODIGO)", "LEN(CODIGO)"},   // one word that only begins with LEN
        {"codigo", "codigo"},
        {"Select TOP 1 * from Control_Acceso  with(nolock) ",
         "SELECT * FROM (Select  * from Control_Acceso  with(nolock) ) WHERE ROWNUM <= 1"},
        {"SELECT top 5 A, B FROM T WHERE X = 1 ORDER BY A",
         "SELECT * FROM (SELECT  A, B FROM T WHERE X = 1 ORDER BY A) WHERE ROWNUM <= 5"},
        {"SELECT * FROM laptop WHERE A = 1", "SELECT * FROM laptop WHERE A = 1"},
        {"SELECT * FROM T WHERE A = 'top 5 '", "SELECT * FROM T WHERE A = 'top 5 '"},
    };
    for (const auto& [texto, esperado] : oracle)
        EXPECT_EQ(AdaptaSqlMotorOracle(QString::fromUtf8(texto)), QString::fromUtf8(esperado)) << texto;
    // A TOP with no number after it throws rather than being passed through.
    EXPECT_THROW(AdaptaSqlMotorOracle(QStringLiteral("SELECT TOP A FROM T")), ErrorVB);
}
