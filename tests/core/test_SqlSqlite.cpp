// The SQL Server texts the program sends, run on SQLite through the rewriter and checked by the
// rows they leave or return.
#include "support/BaseDePrueba.h"

#include "core/AccesoDatos.h"
#include "core/SqlSqlite.h"

#include <QRegularExpression>

#include <cstdint>

#include <gtest/gtest.h>

namespace {

// Builds the schema and rows that every test here starts from; each test opens its own base from
// it, so no test sees another's changes. The text columns use the collation SQLSRV, and the
// case-insensitive and trailing-blank comparisons in the cases depend on it. The rows are chosen
// to decide the cases. IdTipo mixes case behind leading blanks for the ltrim cases. NroLote holds
// ' 12' and ' 7', so the text MAX is ' 7'. Competencia has a column name holding a closing
// bracket.
const QString kFixture = QStringLiteral(R"SQL(
CREATE TABLE V_MA_ARTICULOS (
    IDARTICULO  TEXT COLLATE SQLSRV PRIMARY KEY,
    DESCRIPCION TEXT COLLATE SQLSRV,
    PRECIO1     NUMERIC,
    IDUNIDAD    TEXT COLLATE SQLSRV,
    UD_TTE      TEXT COLLATE SQLSRV,
    IdTipo      TEXT COLLATE SQLSRV,
    FECHA       DATETIME);
INSERT INTO V_MA_ARTICULOS VALUES
    ('A01', 'Yerba PEÑA 1kg',  10.5, 'UN', NULL,  '   a', '2024-03-15'),
    ('A02', 'Azúcar 1kg',       8.25, 'UN', 'CJ', '   B', '2024-03-16 10:30:00'),
    ('A03', 'Arroz 500g',       4,    'UN', NULL,  '   c', NULL),
    ('A04', 'Fideos',           3.5,  'UN', NULL,  '   a', NULL),
    ('A05', 'Harina',           2.1,  'KG', NULL,  '   d', NULL),
    ('A06', 'Leche',            1.9,  'LT', NULL,  '   e', NULL),
    ('A07', 'Manteca',          6,    'UN', NULL,  '   f', NULL),
    ('A08', 'Queso',           12,    'KG', NULL,  '   g', NULL);

CREATE TABLE V_MV_RELVANTA (
    ID INTEGER PRIMARY KEY AUTOINCREMENT,
    IDRELVANTA INTEGER, IDARTICULO TEXT COLLATE SQLSRV, Precio NUMERIC);
INSERT INTO V_MV_RELVANTA (IDRELVANTA, IDARTICULO, Precio) VALUES (5, 'A01', 10), (5, 'A02', 8), (7, 'A01', 11);

CREATE TABLE V_MV_CTROL_CPTE (
    TC TEXT COLLATE SQLSRV, SUCURSAL TEXT COLLATE SQLSRV, NUMERO TEXT COLLATE SQLSRV, LETRA TEXT COLLATE SQLSRV,
    UNIQUE (TC, SUCURSAL, NUMERO, LETRA));
INSERT INTO V_MV_CTROL_CPTE VALUES ('FRRV', '0001', '00000005', ''), ('FRRV', '0001', '00000007', ''),
                                   ('FC', '0001', '00000005', 'A');

CREATE TABLE V_MA_PRECIOS (
    IDLISTA TEXT COLLATE SQLSRV, NOMBRE TEXT COLLATE SQLSRV, IDARTICULO TEXT COLLATE SQLSRV,
    DESCRIPCIONARTICULO TEXT COLLATE SQLSRV, Precio1 NUMERIC, Precio2 NUMERIC, IdRelvanta INTEGER,
    PRIMARY KEY (IDLISTA, IDARTICULO));
INSERT INTO V_MA_PRECIOS VALUES ('0001', 'Lista 1', 'A01', 'Yerba', 10, 11, 3);

CREATE TABLE V_TA_Cajas (IDCAJAS TEXT COLLATE SQLSRV PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
CREATE TABLE MA_CUENTAS (Codigo TEXT COLLATE SQLSRV PRIMARY KEY, CodigoOpcional TEXT COLLATE SQLSRV,
                         Descripcion TEXT COLLATE SQLSRV);
INSERT INTO MA_CUENTAS VALUES ('C1', '  ab ', 'Caja'), ('C2', 'cd', 'Banco');
CREATE TABLE c_mv_cpte (TC TEXT COLLATE SQLSRV, IDCOMPROBANTE TEXT COLLATE SQLSRV, FechaRecepcion TEXT);
INSERT INTO c_mv_cpte VALUES ('FC', 'X1', NULL), ('FC', 'X2', NULL), ('RM', 'X1', NULL);
CREATE TABLE ac_ventasmes (idarticulo TEXT COLLATE SQLSRV, CONSUMO NUMERIC);
INSERT INTO ac_ventasmes VALUES ('A01', -5), ('A02', -9), ('A01', -6), ('A03', -2), ('A04', -10);
CREATE TABLE v_mv_stock (NroLote TEXT COLLATE SQLSRV);
INSERT INTO v_mv_stock VALUES (' 12'), (' 7'), ('X9');
CREATE TABLE Competencia ("Super]Mercado" NUMERIC, "Otro" NUMERIC);
INSERT INTO Competencia VALUES (99.5, 1);
CREATE TABLE Control_Acceso (ID INTEGER PRIMARY KEY AUTOINCREMENT, Usuario TEXT COLLATE SQLSRV);
INSERT INTO Control_Acceso (Usuario) VALUES ('ANA');
)SQL");

// Reads the whole recordset into one string per row, with the fields' texts joined by '|'. It
// starts with MoveFirst, so a recordset that was already read is read again from the start. A NULL
// field comes out as an empty field, as the LEN(NULL) case shows when it expects "2|4|".
QStringList filas(Recordset& rs) {
    QStringList r;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QStringList campos;
        for (int i = 0; i < rs.FieldCount(); ++i) campos << rs.Texto(i);
        r << campos.join(u'|');
    }
    return r;
}

// One named case. Its texts run in order on a fresh base, and its rows are compared, in order,
// with `esperadas`.
struct Caso {
    const char* nombre;
    QStringList textos;       // SQL Server texts run in order; the last one is read when `verificar` is empty
    QString verificar;        // a SQLite query whose rows are compared, after the texts have run
    QStringList esperadas;    // rows, fields joined by "|"
};

// Line breaks used to build batches the way the program sends them: CR LF, or a carriage return
// alone.
const QString CRLF = QStringLiteral("\r\n");
const QString CR = QStringLiteral("\r");

// Single statements: TOP, ISNULL, CONVERT, with(nolock), brackets.
std::vector<Caso> casosDeSentencias() {
    // Worked example for the page-2 case: ordered by DESCRIPCION, the articles run Arroz A03,
    // Azúcar A02, Fideos A04, Harina A05, Leche A06, Manteca A07, and so on. The inner TOP 3
    // removes the first three, and the outer TOP 3 keeps A05, A06 and A07. In the GROUP BY case
    // the sums of CONSUMO*-1 are A01 11, A02 9, A03 2 and A04 10, so TOP 2 DESC gives A01 and then
    // A04.
    return {
        {"TOP 1 con CONVERT(FLOAT) y ORDER BY",
         {QStringLiteral("SELECT TOP 1 CONVERT(FLOAT,IDRELVANTA) AS IDRELVANTA FROM V_MV_relvanta ORDER BY IDRELVANTA DESC")},
         {}, {QStringLiteral("7")}},
        {"pagina 2 de 3 filas: TOP dentro de NOT IN con ORDER BY",
         {QStringLiteral("SELECT IDARTICULO FROM (SELECT TOP 3 *  FROM V_MA_ARTICULOS WHERE IDARTICULO NOT IN "
                         "(SELECT TOP 3 IDARTICULO FROM V_MA_ARTICULOS   ORDER BY DESCRIPCION) "
                         " ORDER BY DESCRIPCION) AS Paginacion  ORDER BY DESCRIPCION")},
         {}, {QStringLiteral("A05"), QStringLiteral("A06"), QStringLiteral("A07")}},
        {"primera pagina: TOP 0 en la subconsulta",
         {QStringLiteral("SELECT IDARTICULO FROM (SELECT TOP 2 *  FROM V_MA_ARTICULOS WHERE IDARTICULO NOT IN "
                         "(SELECT TOP 0 IDARTICULO FROM V_MA_ARTICULOS  where PRECIO1 > 2 ORDER BY PRECIO1) and PRECIO1 > 2 "
                         "ORDER BY PRECIO1)  Paginacion ")},
         {}, {QStringLiteral("A05"), QStringLiteral("A04")}},
        {"TOP con GROUP BY y ORDER BY de una suma",
         {QStringLiteral("select TOP 2 VT_RankingConsumo.idarticulo from ac_ventasmes as VT_RankingConsumo "
                         "group by VT_RankingConsumo.idarticulo order by sum(CONSUMO*-1) DESC")},
         {}, {QStringLiteral("A01"), QStringLiteral("A04")}},
        {"ISNULL en cualquier caso, IS NULL intacto",
         {QStringLiteral("SELECT IDARTICULO, ISNULL(UD_TTE,IDUNIDAD) AS IDUNIDAD, isnull(UD_TTE,'')as ud FROM V_MA_ARTICULOS "
                         "WHERE IDARTICULO IN ('A01','A02') AND (UD_TTE is null OR UD_TTE IS NOT NULL) ORDER BY IDARTICULO")},
         {}, {QStringLiteral("A01|UN|"), QStringLiteral("A02|CJ|CJ")}},
        {"CONVERT(NVARCHAR,x,103) da dd/mm/yyyy",
         {QStringLiteral("SELECT [IDARTICULO], CONVERT(NVARCHAR,[FECHA],103) AS [FECHA], ID FROM V_MA_ARTICULOS "
                         "JOIN (SELECT 1 AS ID) t WHERE FECHA IS NOT NULL ORDER BY IDARTICULO")},
         {}, {QStringLiteral("A01|15/03/2024|1"), QStringLiteral("A02|16/03/2024|1")}},
        {"CONVERT(NVARCHAR,x) LIKE de un texto",
         {QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE  CONVERT(NVARCHAR,PRECIO1) LIKE '%.5%' ORDER BY 1")},
         {}, {QStringLiteral("A01"), QStringLiteral("A04")}},
        {"with(nolock) en cualquier forma, fuera de literales",
         {QStringLiteral("SELECT Codigo FROM MA_CUENTAS  with(nolock)  WHERE Codigo =  'C1'")
              + QStringLiteral(" UNION SELECT Codigo FROM MA_CUENTAS WITH (NOLOCK) WHERE Codigo='c2'")},
         {}, {QStringLiteral("C1"), QStringLiteral("C2")}},
        {"with(nolock) dentro de un literal queda",
         {QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C9', 'texto with(nolock) y TOP 5 ISNULL( dentro')")},
         QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = 'C9'"),
         {QStringLiteral("texto with(nolock) y TOP 5 ISNULL( dentro")}},
        {"DELETE sin FROM",
         {QStringLiteral("DELETE v_mv_ctrol_cpte WHERE TC='FRRV' and sucursal='0001' and numero='00000005'")},
         QStringLiteral("SELECT TC, NUMERO FROM V_MV_CTROL_CPTE ORDER BY TC, NUMERO"),
         {QStringLiteral("FC|00000005"), QStringLiteral("FRRV|00000007")}},
        {"corchete cerrado doblado",
         {QStringLiteral("SELECT [Super]]Mercado] AS [Precio]]Competidor], [Otro] FROM Competencia")},
         {}, {QStringLiteral("99.5|1")}},
    };
}

// IF EXISTS, batches, comments and the functions and operators SQL Server gives.
std::vector<Caso> casosDeLotes() {
    // Query that reads back V_MA_PRECIOS after the IF EXISTS cases. It is sorted so that the rows
    // compare in a fixed order.
    const QString precios = QStringLiteral("SELECT IDLISTA, IDARTICULO, Precio1, IdRelvanta FROM V_MA_PRECIOS ORDER BY IDLISTA, IDARTICULO");
    // Builds the upsert batch as the program writes it: a CR LF between the IF, the UPDATE and the
    // INSERT, and the @admin_ prefix on the table. %1 is the article and %2 the price. For A01 the
    // row exists, so it is updated to 12.5 with IdRelvanta 9. For A02 the row is inserted and A01
    // keeps 10 and 3.
    auto siExisteSinoInserta = [](const char* articulo, const char* precio) {
        return QStringLiteral(" IF Exists(Select * from @admin_v_ma_Precios where idarticulo='%1' AND idlista='0001')\r\n"
                              " UPDATE @admin_v_ma_Precios set Precio1=%2 , IdRelvanta=9 WHERE idlista='0001' AND idarticulo='%1' ELSE \r\n"
                              " INSERT INTO @admin_v_ma_Precios (IDLISTA,NOMBRE,IDARTICULO,DESCRIPCIONARTICULO,Precio1,IdRelvanta)"
                              " VALUES('0001','Lista 1','%1','x',%2,9)")
            .arg(QLatin1String(articulo), QLatin1String(precio));
    };
    // Some traced results. "dos DELETE" leaves 2 of the 3 control rows and 1 of the 3 relvanta
    // rows, which gives "2/1". Row ID 3 has Precio 11 in a NUMERIC column, so 11 / 2 gives 5.5,
    // while the integer literals give 7 / 2 = 3 and -7 / 2 = -3. MONEY rounds to four decimals
    // away from zero, so 2.00005 becomes 2.0001 and -0.00005 becomes -0.0001. DATEADD of a month
    // from 2024-01-31 stops at 2024-02-29.
    return {
        {"IF EXISTS ... UPDATE ... ELSE INSERT: fila existente",
         {siExisteSinoInserta("A01", "12.5")}, precios, {QStringLiteral("0001|A01|12.5|9")}},
        {"IF EXISTS ... UPDATE ... ELSE INSERT: fila nueva",
         {siExisteSinoInserta("A02", "7")}, precios, {QStringLiteral("0001|A01|10|3"), QStringLiteral("0001|A02|7|9")}},
        {"if exists sin ELSE",
         {QStringLiteral("if exists(select * from c_mv_cpte  with(nolock)  where TC='FC' and fecharecepcion is null) \r\n"
                         " UPDATE c_mv_cpte set FechaRecepcion='2024-03-15' where TC='FC' and IDCOMPROBANTE='X1'")},
         QStringLiteral("SELECT TC, IDCOMPROBANTE, FechaRecepcion FROM c_mv_cpte ORDER BY TC, IDCOMPROBANTE"),
         {QStringLiteral("FC|X1|2024-03-15"), QStringLiteral("FC|X2|"), QStringLiteral("RM|X1|")}},
        {"if not exists sin ELSE no hace nada cuando existe",
         {QStringLiteral("IF NOT EXISTS (SELECT 1 FROM c_mv_cpte WHERE TC='RM') DELETE c_mv_cpte WHERE TC='RM'")},
         QStringLiteral("SELECT count(*) FROM c_mv_cpte"), {QStringLiteral("3")}},
        {"lote con BEGIN TRANSACTION y CR, COMMIT aparte",
         {QStringLiteral("BEGIN TRANSACTION ") + CR + CR + CR +
              QStringLiteral("INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('   1','CAJA 1')") + CR +
              QStringLiteral("INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('   2','CAJA 2')") + CR,
          QStringLiteral("COMMIT TRANSACTION")},
         QStringLiteral("SELECT IDCAJAS, DESCRIPCION FROM V_TA_Cajas ORDER BY 1"),
         {QStringLiteral("   1|CAJA 1"), QStringLiteral("   2|CAJA 2")}},
        {"dos DELETE con blanco delante y CR LF",
         {QStringLiteral(" DELETE v_mv_ctrol_cpte WHERE TC='FRRV' and SUCURSAL='0001' AND NUMERO='00000007'") + CRLF +
          QStringLiteral(" DELETE V_Mv_RELVANTA WHERE IDRELVANTA = 5")},
         QStringLiteral("SELECT (SELECT count(*) FROM V_MV_CTROL_CPTE) || '/' || (SELECT count(*) FROM V_MV_RELVANTA)"),
         {QStringLiteral("2/1")}},
        {"lote con ; y literales que llevan ; y saltos de linea",
         {QStringLiteral("INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C7', 'uno;\r\nDELETE MA_CUENTAS');"
                         "INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C8', 'it''s')")},
         QStringLiteral("SELECT Codigo, Descripcion FROM MA_CUENTAS WHERE Codigo IN ('C7','C8') ORDER BY 1"),
         {QStringLiteral("C7|uno;\r\nDELETE MA_CUENTAS"), QStringLiteral("C8|it's")}},
        {"lote de varias lineas sin ; con SELECT en otra linea del INSERT",
         {QStringLiteral("INSERT INTO V_TA_Cajas (IDCAJAS, DESCRIPCION)\r\nSELECT Codigo, Descripcion FROM MA_CUENTAS\r\n"
                         "WHERE Codigo = 'C1'\r\nUPDATE V_TA_Cajas\r\n SET DESCRIPCION = 'Caja 1'\r\n WHERE IDCAJAS = 'c1'")},
         QStringLiteral("SELECT IDCAJAS, DESCRIPCION FROM V_TA_Cajas"), {QStringLiteral("C1|Caja 1")}},
        {"LTRIM(RTRIM(campo)) compara sin caso",
         {QStringLiteral("SELECT Codigo FROM MA_CUENTAS  with(nolock)  WHERE LTRIM(RTRIM(CodigoOpcional)) ='AB'")},
         {}, {QStringLiteral("C1")}},
        {"ltrim(campo) in (...) compara sin caso",
         {QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE ltrim(IdTipo) in ('A','b') ORDER BY IDARTICULO")},
         {}, {QStringLiteral("A01"), QStringLiteral("A02"), QStringLiteral("A04")}},
        {"SUBSTRING con blanco",
         {QStringLiteral("SELECT MAX(NroLote) AS Maximo From v_mv_stock WHERE (SUBSTRING(NroLote, 1, 1) = ' ') ")},
         {}, {QStringLiteral(" 7")}},
        {"prefijo @admin_ en cualquier caso",
         {QStringLiteral("INSERT INTO @Admin_V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES('   7','CAJA 7')"),
          QStringLiteral("UPDATE @ADMIN_v_ta_cajas SET DESCRIPCION = '@admin_x' WHERE IDCAJAS = '   7'")},
         QStringLiteral("SELECT IDCAJAS, DESCRIPCION FROM V_TA_Cajas"), {QStringLiteral("   7|@admin_x")}},
        {"TOP 1 * con blancos dobles",
         {QStringLiteral("Select TOP 1 * from Control_Acceso  with(nolock) ")}, {}, {QStringLiteral("1|ANA")}},
        {"igualdad sin caso y sin blancos finales",
         {QStringLiteral("SELECT ID FROM Control_Acceso WHERE (Usuario = 'ana ')")}, {}, {QStringLiteral("1")}},
        {"LIKE sin caso sobre Unicode",
         {QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION LIKE '%peña%' OR DESCRIPCION LIKE 'AZÚ%'")},
         {}, {QStringLiteral("A01"), QStringLiteral("A02")}},
        {"LEN sin blancos finales",
         {QStringLiteral("SELECT LEN('ab  '), LEN('  ab'), LEN(NULL)")}, {}, {QStringLiteral("2|4|")}},
        {"N'...' literal",
         {QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE DESCRIPCION = N'Leche'")}, {}, {QStringLiteral("A06")}},
        {"comentarios y ORDER BY con TOP al final tras un comentario",
         {QStringLiteral("SELECT TOP 1 IDARTICULO FROM V_MA_ARTICULOS ORDER BY PRECIO1 DESC -- el mas caro")},
         {}, {QStringLiteral("A08")}},
        // SQLite ends a "--" comment only at a line feed: kept, it would swallow the WHERE after a lone
        // carriage return (every row updated), or the ";" that joins the next statement.
        {"comentario de linea cerrado por un retorno de carro solo",
         {QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 0 -- sin cargo\r WHERE IDARTICULO = 'A01'")},
         QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE PRECIO1 = 0"), {QStringLiteral("1")}},
        {"comentario de linea al final de una sentencia del lote",
         {QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 0 WHERE IDARTICULO = 'A01' -- primera\n"
                         "UPDATE V_MA_ARTICULOS SET PRECIO1 = 0 WHERE IDARTICULO = 'A02' -- segunda")},
         QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE PRECIO1 = 0 ORDER BY 1"),
         {QStringLiteral("A01"), QStringLiteral("A02")}},
        {"IF EXISTS con bloque BEGIN ... END: corre solo cuando se cumple",
         {QStringLiteral("IF EXISTS (SELECT * FROM c_mv_cpte WHERE TC='FC')\r\nBEGIN\r\n"
                         " UPDATE c_mv_cpte SET FechaRecepcion='2024-01-01' WHERE TC='FC'\r\n"
                         " DELETE c_mv_cpte WHERE TC='RM'\r\nEND\r\n"
                         "IF EXISTS (SELECT * FROM c_mv_cpte WHERE TC='ZZ') BEGIN\r\n"
                         " UPDATE c_mv_cpte SET FechaRecepcion='2099-01-01'\r\nEND")},
         QStringLiteral("SELECT TC, IDCOMPROBANTE, FechaRecepcion FROM c_mv_cpte ORDER BY TC, IDCOMPROBANTE"),
         {QStringLiteral("FC|X1|2024-01-01"), QStringLiteral("FC|X2|2024-01-01")}},
        {"IF ... ELSE: el UPDATE que apaga la condicion no trae el INSERT; con bloques, una sola rama",
         {QStringLiteral("IF EXISTS (SELECT * FROM V_MA_PRECIOS WHERE IDARTICULO='A01' AND IdRelvanta=3)\r\n"
                         " UPDATE V_MA_PRECIOS SET IdRelvanta=4 WHERE IDARTICULO='A01' ELSE\r\n"
                         " INSERT INTO V_MA_PRECIOS (IDLISTA,IDARTICULO,Precio1,IdRelvanta) VALUES ('0002','A01',1,5)"),
          QStringLiteral("IF EXISTS (SELECT * FROM V_MA_PRECIOS WHERE IDARTICULO='A01' AND IdRelvanta=3) BEGIN "
                         "UPDATE V_MA_PRECIOS SET IdRelvanta=6 WHERE IDARTICULO='A01' END ELSE BEGIN "
                         "INSERT INTO V_MA_PRECIOS (IDLISTA,IDARTICULO,Precio1,IdRelvanta) VALUES ('0003','A01',2,7) "
                         "UPDATE V_MA_PRECIOS SET Precio1=Precio1+1 WHERE IDLISTA='0003' END")},
         precios, {QStringLiteral("0001|A01|10|4"), QStringLiteral("0003|A01|3|7")}},
        {"importe entero de una columna NUMERIC dividido por 2, y enteros literales",
         {QStringLiteral("SELECT Precio / 2, Precio/ (1 + 1), 7 / 2, -7/2, 2 * 7 / 4 FROM V_MV_RELVANTA WHERE ID = 3")},
         {}, {QStringLiteral("5.5|5.5|3|-3|3.5")}},
        {"CONVERT y CAST a MONEY y DECIMAL redondean como SQL Server",
         {QStringLiteral("SELECT CONVERT(MONEY, 2.00005), CONVERT(MONEY, '1.23454'), CAST(-0.00005 AS MONEY), "
                         "CONVERT(DECIMAL(18,2), 2.345), CONVERT(DECIMAL, 2.5), CONVERT(NUMERIC(10, 1), NULL)")},
         {}, {QStringLiteral("2.0001|1.2345|-0.0001|2.35|3|")}},
        {"CAST a DATETIME y DATEADD dan la fecha de SQL Server",
         {QStringLiteral("SELECT CAST('2024-03-15' AS DATETIME), CAST(FECHA AS DATE), "
                         "DATEADD(month, 1, '2024-01-31'), DATEADD(dd, -1, FECHA), DATEADD(hh, 2, '2024-03-15'), "
                         "DATEADD(yy, 1, '2024-02-29 10:00:00') FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A02'")},
         {}, {QStringLiteral("2024-03-15 00:00:00|2024-03-16|2024-02-29|2024-03-15 10:30:00|2024-03-15 02:00:00|"
                             "2025-02-28 10:00:00")}},
        {"+ entre textos los junta; entre numeros suma",
         {QStringLiteral("SELECT 'Art. ' + IDARTICULO + ' ' + IDUNIDAD, '1' + '2', PRECIO1 + 1, '10' + 1 "
                         "FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A03'")},
         {}, {QStringLiteral("Art. A03 UN|12|5|11")}},
        {"comentario de linea dentro de la condicion de IF EXISTS",
         {QStringLiteral("IF EXISTS (SELECT * FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A03' -- existe?\r)\r"
                         "UPDATE V_MA_ARTICULOS SET PRECIO1 = 0 WHERE IDARTICULO = 'A03'")},
         QStringLiteral("SELECT IDARTICULO FROM V_MA_ARTICULOS WHERE PRECIO1 = 0"), {QStringLiteral("A03")}},
    };
}

// Joins both lists into one, moving each case out of the temporary vector returned by
// casosDeLotes.
std::vector<Caso> casos() {
    std::vector<Caso> r = casosDeSentencias();
    for (Caso& c : casosDeLotes())
        r.push_back(std::move(c));
    return r;
}

// Shows how Reescribir splits and rewrites a text, with the statements joined by " ;; ". It is
// used only in failure traces.
QString verSentencias(const QString& sql) {
    QStringList r;
    for (const auto& s : SqlSqlite::Reescribir(sql)) r << s.texto;
    return r.join(QStringLiteral(" ;; "));
}

// Each case runs twice on a fresh database: through Ejecutar/ObtenerRecordset, and as the text that
// PrepararSql gives (so a rewritten text must survive a second pass unchanged in meaning).
TEST(SqlSqlite, TextosDelProgramaDanLasFilasEsperadas) {
    // Each case runs twice, directly and through PrepararSql, and each run gets a base of its own.
    for (const Caso& c : casos()) {
        for (bool viaPreparar : {false, true}) {
            SCOPED_TRACE(std::string(c.nombre) + (viaPreparar ? " (via PrepararSql)" : "") + "\n" +
                         verSentencias(c.textos.last()).toStdString());
            // A fresh base for every run, so that a DELETE or UPDATE from the direct run cannot
            // change what the PrepararSql run finds.
            BaseDePrueba base({}, {kFixture}, false);
            ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
            auto datos = base.Abrir();
            Recordset rs;
            try {
                for (qsizetype i = 0; i < c.textos.size(); ++i) {
                    // In the PrepararSql run the prepared text goes through Ejecutar or
                    // ObtenerRecordset again, and so it is rewritten a second time.
                    const QString texto = viaPreparar ? datos->PrepararSql(c.textos[i]) : c.textos[i];
                    // Only the last text is read as a recordset, and only when there is no
                    // verifying query. Every earlier text, like every text of a case that has one,
                    // is executed without reading rows.
                    if (c.verificar.isEmpty() && i == c.textos.size() - 1)
                        datos->ObtenerRecordset(texto, rs);
                    else
                        datos->Ejecutar(texto);
                }
                if (!c.verificar.isEmpty()) datos->ObtenerRecordset(c.verificar, rs);
            } catch (const ErrorVB& e) {
                ADD_FAILURE() << e.Descripcion.toStdString();
                continue;
            }
            // Both sides are joined with " / ", so a mismatch shows all the rows of each side on
            // one line.
            EXPECT_EQ(filas(rs).join(QStringLiteral(" / ")).toStdString(), c.esperadas.join(QStringLiteral(" / ")).toStdString());
        }
    }
}

// What SQL Server refuses is refused, with its number, not answered with NULL or 0.
TEST(SqlSqlite, LoQueSqlServerRechazaFallaConSuNumero) {
    // A local case type that shadows the namespace's Caso: the SQL text and the native error
    // number it must raise.
    struct Caso { const char* sql; long nativo; };
    const Caso casos[] = {
        {"SELECT PRECIO1 / 0 FROM V_MA_ARTICULOS", 8134},
        {"SELECT 1 / (PRECIO1 - PRECIO1) FROM V_MA_ARTICULOS", 8134},
        {"UPDATE V_MA_ARTICULOS SET PRECIO1 = PRECIO1 / 0.0 WHERE IDARTICULO = 'A01'", 8134},
    };
    // One base serves all the cases. Each case is expected to throw, so none should leave a change
    // behind for the next.
    BaseDePrueba base({}, {kFixture}, false);
    auto datos = base.Abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        try {
            Recordset rs;
            datos->ObtenerRecordset(QLatin1String(c.sql), rs);
            // Reached only when nothing was thrown. The rows that came back instead, such as NULLs
            // or zeros, are printed with the failure.
            ADD_FAILURE() << "no falló: " << filas(rs).join(u'/').toStdString();
        } catch (const ErrorVB& e) {
            // Each case divides by zero, directly or through PRECIO1 - PRECIO1 or 0.0. The error
            // number must be 8134 in all three, not just any error.
            EXPECT_EQ(e.NumeroNativo, c.nativo) << e.Descripcion.toStdString();
        }
    }
    // A day of 15 with a month of 13 is no date in either order, and the text passed to DATEADD is
    // no date at all. For these only the throw is checked, not its number.
    for (const char* fecha : {"SELECT CAST('15/13/2024' AS DATETIME)", "SELECT DATEADD(day, 1, 'mañana')"}) {
        SCOPED_TRACE(fecha);
        EXPECT_THROW(datos->Ejecutar(QLatin1String(fecha)), ErrorVB);
    }
}

// A BEGIN ... END block under an IF must not be taken for BEGIN TRANSACTION. After the batch no
// transaction is open, and the inserted row is already readable.
TEST(SqlSqlite, UnBloqueBeginEndNoAbreTransaccion) {
    BaseDePrueba base({}, {kFixture}, false);
    auto datos = base.Abrir();
    datos->Ejecutar(QStringLiteral("IF NOT EXISTS (SELECT * FROM MA_CUENTAS WHERE Codigo = 'C3')\r\nBEGIN\r\n"
                                   "  INSERT INTO MA_CUENTAS (Codigo, Descripcion) VALUES ('C3', 'Nueva')\r\nEND"));
    EXPECT_FALSE(datos->EnTransaccion());
    Recordset rs;
    datos->ObtenerRecordset(QStringLiteral("SELECT Descripcion FROM MA_CUENTAS WHERE Codigo = 'C3'"), rs);
    EXPECT_EQ(filas(rs), QStringList{QStringLiteral("Nueva")});
}

// Where one statement of a batch ends and the next begins: each runs once and whole, in the caller's
// transaction, and an IF nested in another keeps its branch and its ELSE (the nearest IF's).
TEST(SqlSqlite, CadaSentenciaDelLoteCorreEnteraYUnaVez) {
    // A NUL character, used to put embedded zeros into the batches below.
    const QChar nul(0);
    const QString sinNul = QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 0 /*a") + nul + QStringLiteral("b*/ WHERE IDARTICULO = 'A04'");
    // Local case: a batch, and the rows it must change. Changes are written as ID=new price, or
    // ID=borrado for a deleted row, space separated, in the order the rows are read before the
    // batch.
    struct Caso {
        const char* nombre;
        QString lote;
        const char* cambiados;   // IDARTICULO=PRECIO1 of the rows whose price is no longer the fixture's
    };
    // Traced examples. In the first nested IF, A01 exists and A99 does not, so the ELSE belongs to
    // the inner IF and only A06 becomes 2. In the second, NOT EXISTS A01 is false, so the first
    // ELSE goes with the inner IF and the second with the outer one, and only A08 becomes 3. In
    // the CASE case, ELSE ... END stays inside the UPDATE, which gives A05=1 and A06=2.
    const Caso casos[] = {
        {"SET NOCOUNT ON y en la linea siguiente UPDATE",
         QStringLiteral("SET NOCOUNT ON\r\nUPDATE V_MA_ARTICULOS SET PRECIO1 = 0 WHERE IDARTICULO = 'A03'"), "A03=0"},
        {"SET NOCOUNT ON y DELETE en la misma linea",
         QStringLiteral("set nocount on delete V_MA_ARTICULOS where IDARTICULO = 'A03'"), "A03=borrado"},
        {"SET XACT_ABORT ON y DELETE despues de ;",
         QStringLiteral("SET XACT_ABORT ON;DELETE FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A03'"), "A03=borrado"},
        {"UPDATE ... WHERE y en la linea siguiente SET NOCOUNT ON",
         QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 1 WHERE IDARTICULO = 'A05'\nSET NOCOUNT ON\n"
                        "UPDATE V_MA_ARTICULOS SET PRECIO1 = 2, IDUNIDAD = 'X' WHERE IDARTICULO = 'A06'"),
         "A05=1 A06=2"},
        {"UPDATE con subconsulta y SET NOCOUNT OFF en la misma linea",
         QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 3 WHERE IDARTICULO IN (SELECT IDARTICULO FROM V_MV_RELVANTA "
                        "WHERE IDRELVANTA = 7) SET NOCOUNT OFF"),
         "A01=3"},
        {"IF anidado: el ELSE es del IF de adentro",
         QStringLiteral("IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A01')\n"
                        "  IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A99')\n"
                        "    UPDATE V_MA_ARTICULOS SET PRECIO1 = 1 WHERE IDARTICULO = 'A05'\n"
                        "  ELSE\n"
                        "    UPDATE V_MA_ARTICULOS SET PRECIO1 = 2 WHERE IDARTICULO = 'A06'"),
         "A06=2"},
        {"IF anidado con bloque: falso afuera, nada corre",
         QStringLiteral("IF NOT EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A01') "
                        "IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A02') BEGIN "
                        "UPDATE V_MA_ARTICULOS SET PRECIO1 = 1 WHERE IDARTICULO = 'A05'; "
                        "UPDATE V_MA_ARTICULOS SET PRECIO1 = 1 WHERE IDARTICULO = 'A06' END "
                        "ELSE UPDATE V_MA_ARTICULOS SET PRECIO1 = 2 WHERE IDARTICULO = 'A07' "
                        "ELSE UPDATE V_MA_ARTICULOS SET PRECIO1 = 3 WHERE IDARTICULO = 'A08'"),
         "A08=3"},
        {"IF anidado con bloque: verdadero, el bloque entero",
         QStringLiteral("IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A01') "
                        "IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A02') BEGIN "
                        "UPDATE V_MA_ARTICULOS SET PRECIO1 = 1 WHERE IDARTICULO = 'A05'\n"
                        "UPDATE V_MA_ARTICULOS SET PRECIO1 = 1 WHERE IDARTICULO = 'A06' END"),
         "A05=1 A06=1"},
        {"IF anidado con su ELSE como rama de un IF con ELSE",
         QStringLiteral("IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A01') "
                        "IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A99') "
                        "UPDATE V_MA_ARTICULOS SET PRECIO1 = 1 WHERE IDARTICULO = 'A05' "
                        "ELSE UPDATE V_MA_ARTICULOS SET PRECIO1 = 2 WHERE IDARTICULO = 'A06' "
                        "ELSE BEGIN UPDATE V_MA_ARTICULOS SET PRECIO1 = 3 WHERE IDARTICULO = 'A07' END"),
         "A06=2"},
        {"el ELSE de un CASE no termina la rama",
         QStringLiteral("IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A01') "
                        "UPDATE V_MA_ARTICULOS SET PRECIO1 = CASE WHEN IDARTICULO = 'A05' THEN 1 ELSE 2 END "
                        "WHERE IDARTICULO IN ('A05', 'A06') "
                        "ELSE UPDATE V_MA_ARTICULOS SET PRECIO1 = CASE IDARTICULO WHEN 'A07' THEN 3 ELSE 4 END "
                        "WHERE IDARTICULO = 'A07'"),
         "A05=1 A06=2"},
        {"IF en la rama ELSE de otro",
         QStringLiteral("IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A99') "
                        "UPDATE V_MA_ARTICULOS SET PRECIO1 = 1 WHERE IDARTICULO = 'A05' "
                        "ELSE IF NOT EXISTS (SELECT 1 FROM V_MA_ARTICULOS WHERE IDARTICULO = 'A98') "
                        "BEGIN UPDATE V_MA_ARTICULOS SET PRECIO1 = 2 WHERE IDARTICULO = 'A06' END "
                        "ELSE UPDATE V_MA_ARTICULOS SET PRECIO1 = 3 WHERE IDARTICULO = 'A07'"),
         "A06=2"},
        {"NUL en un comentario /* */ antes del WHERE", sinNul, "A04=0"},
        // "*<NUL>/" does not close the comment: what follows stays in it.
        {"NUL entre el * y la / de un comentario",
         QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 0 WHERE IDARTICULO = 'A04' /* x *") + nul +
             QStringLiteral("/\nUPDATE V_MA_ARTICULOS SET PRECIO1 = 5 WHERE IDARTICULO = 'A05'"),
         "A04=0"},
    };
    // Each batch runs on a fresh base, and its effect is measured as the difference between two
    // snapshots of IDARTICULO and PRECIO1.
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + "\n" + verSentencias(c.lote).toStdString());
        BaseDePrueba base({}, {kFixture}, false);
        auto datos = base.Abrir();
        Recordset rs;
        // Snapshot before the batch. It is taken outside the transaction, so it shows the
        // fixture's prices.
        datos->ObtenerRecordset(QStringLiteral("SELECT IDARTICULO, PRECIO1 FROM V_MA_ARTICULOS"), rs);
        const QStringList antes = filas(rs);
        // The batch runs inside a transaction that the test opens. The check after it requires
        // that no statement of the batch commit or end that transaction.
        datos->IniciarTransaccion();
        try {
            datos->Ejecutar(c.lote);
        } catch (const ErrorVB& e) {
            ADD_FAILURE() << e.Descripcion.toStdString();
        }
        // A batch that committed, rolled back or restarted the transaction on its own would fail
        // here.
        EXPECT_TRUE(datos->EnTransaccion());
        datos->ObtenerRecordset(QStringLiteral("SELECT IDARTICULO, PRECIO1 FROM V_MA_ARTICULOS"), rs);
        const QStringList despues = filas(rs);
        QStringList cambiados;
        // Only rows that existed before are walked, so any row the batch inserted goes unreported.
        // Each key is looked up anchored as "^KEY\|". Example: "A05|2.1" that now reads "A05|1"
        // yields "A05=1". A key that has no row any more yields "A05=borrado".
        for (const QString& f : antes) {
            const QString clave = f.section(u'|', 0, 0);
            // The keys are used as regex text unescaped. The fixture's keys are letters and digits
            // only.
            const QStringList ahora = despues.filter(QRegularExpression(QStringLiteral("^") + clave + QStringLiteral("\\|")));
            if (ahora.isEmpty()) cambiados << clave + QStringLiteral("=borrado");
            else if (ahora.first() != f) cambiados << clave + u'=' + ahora.first().section(u'|', 1);
        }
        // Only the price column is compared, so in the SET NOCOUNT case the IDUNIDAD change to 'X'
        // does not show, and A06 reads just "A06=2".
        EXPECT_EQ(cambiados.join(u' ').toStdString(), c.cambiados);
        // Ends the transaction the case opened.
        datos->DeshacerTransaccion();
    }
}

// A NUL outside a literal and a comment is no SQL: the statement is refused, never run cut short at it.
TEST(SqlSqlite, UnNulFueraDeTextosYComentariosSeRechaza) {
    // One base for all four texts. Each text must throw and change nothing, so the count of
    // nonzero prices must stay at 8, the fixture's count. Had the statement run, cut short at the
    // NUL, the DELETE would remove every row and the UPDATEs would zero A04 or every row. The
    // texts cover a NUL between clauses, one inside a bracketed name, and one in the branch of an
    // IF.
    BaseDePrueba base({}, {kFixture}, false);
    auto datos = base.Abrir();
    const QChar nul(0);
    for (const QString& sql : {QStringLiteral("UPDATE V_MA_ARTICULOS SET PRECIO1 = 0 ") + nul + QStringLiteral(" WHERE IDARTICULO = 'A04'"),
                               QStringLiteral("DELETE FROM V_MA_ARTICULOS") + nul + QStringLiteral("WHERE IDARTICULO = 'A04'"),
                               QStringLiteral("UPDATE V_MA_ARTICULOS SET [PRE") + nul + QStringLiteral("CIO1] = 0 WHERE IDARTICULO = 'A04'"),
                               QStringLiteral("IF EXISTS (SELECT 1 FROM V_MA_ARTICULOS) DELETE FROM V_MA_ARTICULOS ") + nul +
                                   QStringLiteral(" WHERE IDARTICULO = 'A04'")}) {
        SCOPED_TRACE(verSentencias(sql).toStdString());
        EXPECT_THROW(datos->Ejecutar(sql), ErrorVB);
        Recordset rs;
        datos->ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE PRECIO1 <> 0"), rs);
        EXPECT_EQ(rs.Texto(0), QStringLiteral("8"));
    }
}

// A doubled closing bracket inside brackets gives a name with one bracket, both for the column
// read and for the alias. The field is then found by name in lower case, so lookup by name ignores
// case.
TEST(SqlSqlite, LosCorchetesDobladosDanElNombreConUnCorchete) {
    BaseDePrueba base({}, {kFixture}, false);
    auto datos = base.Abrir();
    Recordset rs;
    datos->ObtenerRecordset(QStringLiteral("SELECT [Super]]Mercado] AS [Precio]]Competidor] FROM Competencia"), rs);
    EXPECT_EQ(rs.Campo(0).Nombre, QStringLiteral("Precio]Competidor"));
    EXPECT_EQ(rs.Texto(QStringLiteral("precio]competidor")), QStringLiteral("99.5"));
}

// Rewrites checked one text at a time. with(nolock) is dropped in any spacing and case, leaving
// blanks, but stays inside a literal. FROM is added to a DELETE only when it is missing. DISTINCT
// TOP (5) becomes LIMIT 5 at the end. Brackets become double quotes, with ]] read as ] and an
// inner " doubled. CONVERT to DATETIME with a style becomes rv_convertir_fecha. getDate is left as
// it is.
TEST(SqlSqlite, ReescrituraDeTextos) {
    struct T { QString entrada, salida; };
    const std::vector<T> tabla = {
        {QStringLiteral("SELECT * FROM T WITH ( NoLock ) WHERE A = 'with(nolock)'"),
         QStringLiteral("SELECT * FROM T   WHERE A = 'with(nolock)'")},
        {QStringLiteral("DELETE [Mi Tabla] WHERE X = 1"), QStringLiteral("DELETE FROM [Mi Tabla] WHERE X = 1")},
        {QStringLiteral("DELETE FROM T WHERE X = 1"), QStringLiteral("DELETE FROM T WHERE X = 1")},
        {QStringLiteral("SELECT DISTINCT TOP (5) A FROM T"), QStringLiteral("SELECT DISTINCT A FROM T LIMIT 5")},
        {QStringLiteral("SELECT [a]]b\"c] FROM T"), QStringLiteral("SELECT \"a]b\"\"c\" FROM T")},
        {QStringLiteral("SELECT CONVERT(DATETIME, '15/03/2024', 103)"),
         QStringLiteral("SELECT rv_convertir_fecha('15/03/2024', 103)")},
        {QStringLiteral("SELECT convert(int, '12')"), QStringLiteral("SELECT CAST('12' AS INTEGER)")},
        {QStringLiteral("select getDate() as fecha"), QStringLiteral("select getDate() as fecha")},
        // Two literals side by side stay two once the N goes.
        {QStringLiteral("SELECT 'a'N'b', N'c'"), QStringLiteral("SELECT 'a' 'b', 'c'")},
    };
    for (const T& t : tabla) EXPECT_EQ(SqlSqlite::ReescribirTexto(t.entrada), t.salida) << t.entrada.toStdString();
}

// The CRs right after BEGIN TRANSACTION yield no statements, which is why eight remain. A line
// break before WHERE, or before the SELECT that follows UNION ALL, continues the statement. A CR
// inside the literal 'x\ry' does not split it. SET NOCOUNT, EXEC, COMMIT and ROLLBACK TRAN are
// told apart by their statement type.
TEST(SqlSqlite, SeparaLotesEnSentenciasYReconoceLasTransacciones) {
    using TS = SqlSqlite::TipoSentencia;
    const auto s = SqlSqlite::Reescribir(QStringLiteral(
        "BEGIN TRANSACTION \r\r\r\r UPDATE T SET A = 1\r WHERE B = 2\r INSERT INTO T (A) VALUES ('x\ry')\r"
        "SET NOCOUNT ON\rSELECT A FROM T UNION ALL\r SELECT B FROM U\rCOMMIT TRANSACTION\r"
        "EXEC sp_algo 1\rROLLBACK TRAN"));
    ASSERT_EQ(s.size(), 8u);
    EXPECT_EQ(s[0].tipo, TS::IniciarTransaccion);
    EXPECT_EQ(s[1].texto, QStringLiteral("UPDATE T SET A = 1\r WHERE B = 2"));
    EXPECT_EQ(s[2].texto, QStringLiteral("INSERT INTO T (A) VALUES ('x\ry')"));
    EXPECT_EQ(s[3].tipo, TS::Ignorar);
    EXPECT_EQ(s[4].texto, QStringLiteral("SELECT A FROM T UNION ALL\r SELECT B FROM U"));
    EXPECT_EQ(s[5].tipo, TS::Confirmar);
    EXPECT_EQ(s[6].tipo, TS::ProcedimientoAlmacenado);
    EXPECT_EQ(s[7].tipo, TS::Deshacer);
}

// A text holding NULs, written into a statement as a literal (the program's own formatter quotes it), reaches
// SQLite whole and is stored byte for byte as its UTF-8, whatever the number of NULs and however they are spread:
// 500 and more of them in a row or apart, at the ends, beside apostrophes and characters of the private use
// area, with the N prefix; the same literal in a WHERE finds the row. Texts drawn from a fixed seed besides.
TEST(SqlSqlite, UnTextoConMuchosNulLlegaEnteroALaBase) {
    const QChar nul(0);
    // Returns `pieza` repeated `veces` times, with zero or fewer giving an empty text.
    auto repetir = [](const QString& pieza, int veces) {
        QString r;
        for (int i = 0; i < veces; ++i)
            r += pieza;
        return r;
    };
    // Fixed texts: all NULs, alternating letters and NULs, NULs at both ends, NULs between
    // apostrophes, and private-use characters beside NULs.
    QStringList textos = {
        QString(500, nul),
        QString(5000, nul),
        repetir(QStringLiteral("a") + nul, 600),
        QString(nul) + QStringLiteral("medio") + QString(nul),
        QStringLiteral("O'Higgins") + QString(700, nul) + QStringLiteral("''"),
        QString(QChar(0xE000)) + nul + QChar(0xE001) + nul + QStringLiteral("ñ"),
        QString(1, nul),
    };
    // Every character of the private use area of the basic plane, and NULs: no free one stands for them.
    QString todos;
    // 0xE000 to 0xF8FF inclusive is 6400 characters. The loop cannot wrap, because 0xF900 still
    // fits in char16_t.
    for (char16_t c = 0xE000; c <= 0xF8FF; ++c)
        todos += QChar(c);
    textos << todos + nul + todos.left(3) + nul;
    // The fixed seed makes the 40 random texts the same on every run, so a failure can be
    // repeated. Each draw takes one linear congruential step, drops the low 8 bits and reduces
    // modulo n.
    std::uint32_t semilla = 20240611;
    auto azar = [&](std::uint32_t n) {
        semilla = semilla * 1103515245u + 12345u;
        return (semilla >> 8) % n;
    };
    // NUL is listed twice, so it is drawn about a quarter of the time. The emoji is two UTF-16
    // units, so a text can end one unit past `largo`. A drawn length of 0 gives an empty text.
    const QString piezas[] = {QString(nul), QString(nul), QStringLiteral("a"), QStringLiteral("'"), QStringLiteral("é"),
                              QString(QChar(0xE000)), QStringLiteral(" "), QString::fromUcs4(U"😀")};
    for (int i = 0; i < 40; ++i) {
        QString t;
        const int largo = static_cast<int>(azar(1500));
        while (t.size() < largo)
            t += piezas[azar(std::size(piezas))];
        textos << t;
    }

    // A bare table without the SQLSRV collation, so that storage and equality are checked on plain
    // text columns.
    BaseDePrueba base({}, {QStringLiteral("CREATE TABLE T (N INTEGER, X TEXT);")}, false);
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    auto datos = base.Abrir();
    for (qsizetype i = 0; i < textos.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "text " << i << " of " << textos[i].size() << " units");
        // The text is quoted by the program's own formatter, the same way the program writes
        // literals into statements.
        const QString literal = AccesoDatos::ValorSql(textos[i], MarcaSql::Texto);
        // Odd indices take the N prefix, so both literal forms are checked across the texts.
        const QString prefijo = i % 2 ? QStringLiteral("N") : QString();
        try {
            datos->Ejecutar(QStringLiteral("INSERT INTO T (N, X) VALUES (%1, %2%3)").arg(i).arg(prefijo, literal));
            Recordset rs;
            // hex(CAST(X AS BLOB)) gives the stored bytes in upper-case hex, compared with the
            // UTF-8 of the original. typeof must say text, so the value must not arrive as a blob.
            datos->ObtenerRecordset(QStringLiteral("SELECT hex(CAST(X AS BLOB)), typeof(X) FROM T WHERE N = %1").arg(i), rs);
            ASSERT_TRUE(rs.HayFila());
            EXPECT_EQ(rs.Texto(0), QString::fromLatin1(textos[i].toUtf8().toHex().toUpper()));
            EXPECT_EQ(rs.Texto(1), QStringLiteral("text"));
            // The same literal used in a WHERE must match the stored value exactly, finding the
            // single row with this N.
            datos->ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM T WHERE N = %1 AND X = %2%3").arg(i).arg(prefijo, literal), rs);
            EXPECT_EQ(rs.Valor(0).toLongLong(), 1);
        } catch (const ErrorVB& e) {
            ADD_FAILURE() << e.Descripcion.toStdString();
        }
    }
}

// @ADMIN_ is replaced by the given prefix in any case, but not inside a literal. With an empty
// prefix the text comes back unchanged, TOP and with(nolock) included. For Oracle, LEN( becomes
// LENGTH( and isnull becomes NVL, and with(nolock) is blanked out. LENGTH_X and the literal 'LEN('
// stay as they are.
TEST(SqlSqlite, OtrosMotores) {
    EXPECT_EQ(SqlSqlite::ResolverPrefijoAdmin(QStringLiteral("SELECT * FROM @ADMIN_V_TA_CAJAS WHERE X='@admin_'"),
                                              QStringLiteral("adm.")),
              QStringLiteral("SELECT * FROM adm.V_TA_CAJAS WHERE X='@admin_'"));
    EXPECT_EQ(SqlSqlite::ResolverPrefijoAdmin(QStringLiteral("SELECT TOP 1 * FROM T with(nolock)"), QString()),
              QStringLiteral("SELECT TOP 1 * FROM T with(nolock)"));
    EXPECT_EQ(SqlSqlite::AdaptarOracle(QStringLiteral("SELECT LEN(A), isnull(B,'LEN(') FROM T  with(nolock)  WHERE LENGTH_X = 1"),
                                       QString()),
              QStringLiteral("SELECT LENGTH(A), NVL(B,'LEN(') FROM T     WHERE LENGTH_X = 1"));
}

}  // namespace
