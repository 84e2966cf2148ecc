// The collation and functions registered on every SQLite connection, scripts and new database files.
#include "support/BaseDePrueba.h"
#include "support/RutaFuente.h"

#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cctype>
#include <cstdint>

namespace {

TEST(FuncionesSqlite, ColacionSqlSrv) {
    struct Caso { const char* a; const char* b; int signo; };
    const Caso casos[] = {
        {"abc", "ABC", 0},     {"a  ", "A", 0},      {"", "   ", 0},     {" a", "a", -1},
        {"Peña", "PEÑA", 0},   {"ÁRBOL", "árbol", 0}, {"b", "A", 1},     {"a", "B", -1},
        {"   7", "  10", -1},  {"  10", "   9", 1},  {"ab", "abc", -1},  {"Ñ", "N", 1},
        {"straße", "STRASSE", 1}, {"a\tb", "a b", -1},
        // Longer than a word: right-aligned codes, a case or accent beyond the first eight bytes.
        {"                    30001", "                    30002", -1},
        {"                    abc", "                    ABC   ", 0},
        {"ABCDEFGHIJ", "abcdefghij", 0},   {"abcdefghij", "abcdefghiJK", -1},
        {"        Peña", "        PEÑA", 0}, {"12345678é", "12345678E", 1},
        {"1234567é12345678", "1234567É12345679", -1}, {"12345678", "1234567", 1},
        // Case and order decided inside a word of eight: the first byte that differs, once folded.
        {"aaaaaaaB", "AAAAAAAa", 1},       {"Xbcdefgh", "xBCDEFGZ", -1},   {"@@@@@@@@", "````````", -1},
        {"[[[[[[[[", "{{{{{{{{", -1},     {"ZZZZZZZZ9", "zzzzzzzz9", 0},  {"a_______", "A^______", 1},
        {"0000000a1", "0000000A2", -1},
    };
    for (const Caso& c : casos) {
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(FuncionesSqlite::CompararSqlSrv(a, b), c.signo) << c.a << " / " << c.b;
        EXPECT_EQ(FuncionesSqlite::CompararSqlSrv(b, a), -c.signo) << c.b << " / " << c.a;
    }
}

// Over random ASCII texts (letters of both cases, the bytes around them, blanks), the same order as a byte by
// byte comparison that folds each letter.
TEST(FuncionesSqlite, ColacionComoByteAByte) {
    auto byteAByte = [](QByteArray x, QByteArray y) {
        while (x.endsWith(' ')) x.chop(1);
        while (y.endsWith(' ')) y.chop(1);
        const QByteArray fx = x.toLower(), fy = y.toLower();
        return fx == fy ? 0 : (fx < fy ? -1 : 1);
    };
    const char alfabeto[] = " @AZaz[`{09_^Mm";
    std::uint32_t semilla = 12345;
    auto azar = [&](std::uint32_t n) {
        semilla = semilla * 1103515245u + 12345u;
        return (semilla >> 8) % n;
    };
    for (int caso = 0; caso < 20000; ++caso) {
        QByteArray x, y;
        const int largo = 1 + static_cast<int>(azar(30));
        for (int i = 0; i < largo; ++i)
            x += alfabeto[azar(sizeof alfabeto - 1)];
        y = x;
        // A few bytes changed, a case changed, or the length changed.
        for (int k = static_cast<int>(azar(3)); k >= 0; --k) {
            const int i = static_cast<int>(azar(static_cast<std::uint32_t>(y.size())));
            y[i] = azar(2) ? alfabeto[azar(sizeof alfabeto - 1)] : static_cast<char>(std::toupper(y[i]));
        }
        if (azar(5) == 0)
            y.chop(static_cast<int>(azar(static_cast<std::uint32_t>(y.size()))));
        ASSERT_EQ(FuncionesSqlite::CompararSqlSrv(QString::fromLatin1(x), QString::fromLatin1(y)), byteAByte(x, y))
            << x.constData() << " / " << y.constData();
    }
}

// Texts of 0 to 40 units mixing ASCII around the case bounds, NUL, blanks inside and at the end, and letters
// beyond ASCII (accents, the Kelvin sign, the sharp s): the collation is a total order on them (each sign the
// opposite of the swapped pair's, and every pair of a sorted list in order).
TEST(FuncionesSqlite, ColacionEsUnOrdenTotal) {
    const QString piezas[] = {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("Z"),
                              QStringLiteral("@"), QStringLiteral("["), QStringLiteral("`"), QStringLiteral("{"),
                              QStringLiteral(" "), QStringLiteral("_"), QString(QChar(0)), QStringLiteral("\x7f"),
                              QStringLiteral("k"), QStringLiteral("K"), QString(QChar(0x212A)), QStringLiteral("\u00df"),
                              QStringLiteral("ss"), QStringLiteral("\u00e9"), QStringLiteral("\u00c9"), QStringLiteral("1")};
    std::uint32_t semilla = 777;
    auto azar = [&](std::uint32_t n) {
        semilla = semilla * 1103515245u + 12345u;
        return (semilla >> 8) % n;
    };
    QStringList textos{QString()};
    for (int i = 0; i < 600; ++i) {
        QString t;
        const int largo = static_cast<int>(azar(41));
        while (t.size() < largo)
            t += piezas[azar(std::size(piezas))];
        textos << t << (azar(2) ? t.toUpper() : t + QStringLiteral("  "));
    }
    for (const QString& a : textos)
        for (int j = 0; j < 40; ++j) {
            const QString& b = textos[static_cast<qsizetype>(azar(static_cast<std::uint32_t>(textos.size())))];
            ASSERT_EQ(FuncionesSqlite::CompararSqlSrv(a, b), -FuncionesSqlite::CompararSqlSrv(b, a))
                << a.toStdString() << " / " << b.toStdString();
        }
    std::stable_sort(textos.begin(), textos.end(),
                     [](const QString& a, const QString& b) { return FuncionesSqlite::CompararSqlSrv(a, b) < 0; });
    for (qsizetype i = 0; i < textos.size(); ++i)
        for (qsizetype j = i + 1; j < textos.size(); ++j)
            ASSERT_LE(FuncionesSqlite::CompararSqlSrv(textos[i], textos[j]), 0)
                << textos[i].toStdString() << " / " << textos[j].toStdString();
}

TEST(FuncionesSqlite, ColacionEnClavesOrdenYAgrupacion) {
    BaseDePrueba base({}, {QStringLiteral(
        "CREATE TABLE U (NOMBRE TEXT COLLATE SQLSRV PRIMARY KEY);"
        "INSERT INTO U VALUES ('peña'), ('Bruno'), ('alba'), ('   7'), ('  10');")}, false);
    auto d = base.Abrir();
    EXPECT_THROW(d->Ejecutar(QStringLiteral("INSERT INTO U VALUES ('PEÑA  ')")), ErrorVB);
    EXPECT_EQ(d->Errores()[0].NumeroNativo, 2627);
    Recordset rs;
    d->ObtenerRecordset(QStringLiteral("SELECT group_concat(NOMBRE, '|') FROM (SELECT NOMBRE FROM U ORDER BY NOMBRE)"), rs);
    EXPECT_EQ(rs.Texto(0), QStringLiteral("   7|  10|alba|Bruno|peña"));
    d->ObtenerRecordset(QStringLiteral("SELECT MAX(NOMBRE), count(*) FROM U WHERE NOMBRE IN ('ALBA', 'bruno ', '7')"), rs);
    EXPECT_EQ(rs.Texto(0), QStringLiteral("Bruno"));
    EXPECT_EQ(rs.Texto(1), QStringLiteral("2"));
}

TEST(FuncionesSqlite, FuncionesRegistradas) {
    BaseDePrueba base({}, {}, false);
    auto d = base.Abrir();
    struct Caso { const char* sql; const char* esperado; };
    const Caso casos[] = {
        {"SELECT 'Yerba PEÑA' LIKE '%peña%'", "1"},
        {"SELECT 'Árbol' LIKE 'á_bol'", "1"},
        {"SELECT 'abc' LIKE 'a%d'", "0"},
        {"SELECT '50% off' LIKE '50!%%' ESCAPE '!'", "1"},
        {"SELECT '500 off' LIKE '50!%%' ESCAPE '!'", "0"},
        {"SELECT 'aXbXc' LIKE '%x%x%'", "1"},
        {"SELECT NULL LIKE 'a'", ""},
        // Folding over Unicode, beyond the BMP too; accents stay significant.
        {"SELECT 'ΣΑΣ' LIKE '%σας%'", "1"},
        {"SELECT '𐐀X' LIKE '𐐨x'", "1"},
        {"SELECT 'Peña' LIKE 'pena'", "0"},
        {"SELECT 'straße' LIKE 'STRASSE'", "0"},
        // A text that is not valid UTF-8 reads as Qt reads it (the bad byte a replacement character).
        {"SELECT CAST(X'C328' AS TEXT) LIKE '_('", "1"},
        {"SELECT CAST(X'EFBBBF61' AS TEXT) LIKE 'a'", "1"},
        // One pattern over many rows, and a pattern that changes from row to row.
        {"SELECT group_concat(column1, '|') FROM (VALUES ('Año'), ('ANO'), ('año nuevo')) WHERE column1 LIKE '%AÑO%'",
         "Año|año nuevo"},
        {"SELECT count(*) FROM (VALUES ('abc', '%B%'), ('abc', '%d%'), ('a%c', 'a\\%c')) WHERE like(column2, column1, '\\')",
         "2"},
        {"SELECT len('ab  ')", "2"},
        {"SELECT len('  ab')", "4"},
        {"SELECT len('ñandú ')", "5"},
        {"SELECT len(12.5)", "4"},
        {"SELECT len('')", "0"},
        {"SELECT rv_convertir_texto('2024-03-05 10:00:00', 103)", "05/03/2024"},
        {"SELECT rv_convertir_texto('2024-03-05', 112)", "20240305"},
        {"SELECT rv_convertir_texto('no es fecha', 103)", "no es fecha"},
        {"SELECT rv_convertir_texto(12.5, 103)", "12.5"},
        {"SELECT rv_convertir_fecha('05/03/2024', 103)", "2024-03-05 00:00:00"},
        {"SELECT rv_convertir_fecha('03/05/2024', 101)", "2024-03-05 00:00:00"},
        {"SELECT rv_convertir_fecha('2024-03-05T08:09', 0)", "2024-03-05 08:09:00"},
    };
    for (const Caso& c : casos) {
        Recordset rs;
        d->ObtenerRecordset(QString::fromUtf8(c.sql), rs);
        EXPECT_EQ(rs.Texto(0), QString::fromUtf8(c.esperado)) << c.sql;
    }
    EXPECT_THROW(d->Ejecutar(QStringLiteral("SELECT rv_convertir_fecha('31/02/2024', 103)")), ErrorVB);
    Recordset rs;
    d->ObtenerRecordset(QStringLiteral("select getDate() as fecha"), rs);
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$)")).match(rs.Texto(0)).hasMatch())
        << rs.Texto(0).toStdString();
}

// Every reader of a two-digit year takes the same century: SQL Server's, 00-49 in 2000-2049 and 50-99 in
// 1950-1999. Each style's text of the 15th of November of every two-digit year, read back; and a date typed
// for a statement's literal.
TEST(FuncionesSqlite, UnAnioDeDosCifrasSeLeeIgualEnCadaEstilo) {
    BaseDePrueba base({}, {}, false);
    auto d = base.Abrir();
    struct Estilo { int numero; const char* patron; };
    const Estilo estilos[] = {{1, "MM/dd/yy"},  {3, "dd/MM/yy"}, {4, "dd.MM.yy"}, {5, "dd-MM-yy"},
                              {10, "MM-dd-yy"}, {11, "yy/MM/dd"}, {12, "yyMMdd"}};
    for (int dosCifras = 0; dosCifras < 100; ++dosCifras) {
        const QDate fecha((dosCifras < 50 ? 2000 : 1900) + dosCifras, 11, 15);
        const QString iso = fecha.toString(QStringLiteral("yyyy-MM-dd"));
        for (const Estilo& e : estilos) {
            const QString texto = fecha.toString(QLatin1String(e.patron));
            Recordset rs;
            d->ObtenerRecordset(QStringLiteral("SELECT rv_convertir_fecha('%1', %2)").arg(texto).arg(e.numero), rs);
            EXPECT_EQ(rs.Texto(0), iso + QStringLiteral(" 00:00:00")) << "estilo " << e.numero << ": " << texto.toStdString();
        }
        const QString tecleada = fecha.toString(QStringLiteral("dd/MM/yy"));
        EXPECT_EQ(AccesoDatos::ValorSql(tecleada, MarcaSql::Fecha), u'\'' + iso + u'\'') << tecleada.toStdString();
    }
    // The four-digit forms of the year-first styles, and what they refuse.
    struct Caso { const char* texto; int estilo; const char* esperado; };
    const Caso casos[] = {
        {"2009/11/29", 111, "2009-11-29 00:00:00"}, {"20091129", 112, "2009-11-29 00:00:00"},
        {" 091129 ", 12, "2009-11-29 00:00:00"},    {"2009/11/29", 11, nullptr}, {"20091129", 12, nullptr},
        {"091131", 12, nullptr},                    {"09/11/29", 111, nullptr},  {"0911299", 12, nullptr},
    };
    for (const Caso& c : casos) {
        const QString sql = QStringLiteral("SELECT rv_convertir_fecha('%1', %2)").arg(QLatin1String(c.texto)).arg(c.estilo);
        if (!c.esperado) {
            EXPECT_THROW(d->Ejecutar(sql), ErrorVB) << sql.toStdString();
            continue;
        }
        Recordset rs;
        d->ObtenerRecordset(sql, rs);
        EXPECT_EQ(rs.Texto(0), QLatin1String(c.esperado)) << sql.toStdString();
    }
}

TEST(FuncionesSqlite, CrearBaseNoPisaNiDejaRestos) {
    QTemporaryDir dir;
    const QString bueno = dir.filePath(QStringLiteral("bueno.sql"));
    const QString malo = dir.filePath(QStringLiteral("malo.sql"));
    {
        QFile f(bueno);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE A (X TEXT COLLATE SQLSRV PRIMARY KEY);\nINSERT INTO A VALUES ('uno');\n");
        QFile m(malo);
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write("INSERT INTO A VALUES ('dos');\n\nINSERT INTO NOEXISTE VALUES (1);\n");
    }
    const QString ruta = dir.filePath(QStringLiteral("nueva.db"));
    QString error;
    EXPECT_FALSE(FuncionesSqlite::CrearBaseSqlite(ruta, {bueno, malo}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("malo.sql"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("línea 3"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("NOEXISTE"))) << error.toStdString();
    for (const char* s : {"", "-wal", "-shm", "-journal"}) EXPECT_FALSE(QFileInfo::exists(ruta + QLatin1String(s)));

    EXPECT_FALSE(FuncionesSqlite::CrearBaseSqlite(ruta, {dir.filePath(QStringLiteral("falta.sql"))}, &error));
    EXPECT_FALSE(QFileInfo::exists(ruta));

    ASSERT_TRUE(FuncionesSqlite::CrearBaseSqlite(ruta, {bueno}, &error)) << error.toStdString();
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    EXPECT_FALSE(FuncionesSqlite::CrearBaseSqlite(ruta, {bueno}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("ya existe")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), antes);

    AccesoDatos d;
    d.setBaseDatos(ruta);
    ASSERT_TRUE(d.Conectar(false, 3, QString(), true, false));
    EXPECT_EQ(d.BuscarValor(QStringLiteral("A"), QStringLiteral("UNO"), QStringLiteral("X"), QStringLiteral("X")).toString(),
              QStringLiteral("uno"));
    QString e2;
    EXPECT_TRUE(FuncionesSqlite::EjecutarScriptSqlite(d, malo, &e2) == false);
    EXPECT_TRUE(e2.contains(QStringLiteral("NOEXISTE")));
}

TEST(FuncionesSqlite, BaseDePruebaConElEsquemaDelPrograma) {
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    auto d = base.Abrir();
    EXPECT_TRUE(d->Conectado());
    // Every table of db/schema.sql is there, by name, and nothing else.
    QFile esquema(RutaFuente() + QStringLiteral("/db/schema.sql"));
    ASSERT_TRUE(esquema.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString texto = QString::fromUtf8(esquema.readAll());
    static const QRegularExpression crear(QStringLiteral(R"(CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?["\[]?(\w+))"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList esperadas;
    for (auto it = crear.globalMatch(texto); it.hasNext();)
        esperadas << it.next().captured(1).toUpper();
    esperadas.sort();
    ASSERT_GT(esperadas.size(), 100);
    Recordset rs;
    d->ObtenerRecordset(QStringLiteral("SELECT upper(name) FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY 1"), rs);
    QStringList halladas;
    for (; !rs.Eof(); rs.MoveNext())
        halladas << rs.Valor(0).toString();
    halladas.sort();
    EXPECT_EQ(halladas, esperadas);
}

}  // namespace

// A file being created is never seen half built: another process starting at the same moment (a second
// workstation's first start) finds no file, or the whole one, in WAL mode.
TEST(FuncionesSqlite, UnaBaseEnCreacionNoSeVeAMedias) {
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("largo.sql"));
    {
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 300; ++i)
            f.write(QStringLiteral("CREATE TABLE T%1 (X TEXT);\nINSERT INTO T%1 VALUES ('%1');\n").arg(i).toUtf8());
        f.write("CREATE TABLE ULTIMA (X TEXT);\n");
    }
    for (int vez = 0; vez < 5; ++vez) {
        const QString ruta = dir.filePath(QStringLiteral("nueva%1.db").arg(vez));
        std::atomic<bool> listo{false};
        std::atomic<int> vistasAMedias{0}, vistasEnteras{0};
        // It looks until the creation has returned, and once more after that: the last look is at the finished file,
        // however little of the creation a loaded machine let it see.
        std::thread mirador([&] {
            const QByteArray r = QFile::encodeName(ruta);
            for (bool ultima = false; !ultima;) {
                ultima = listo.load();
                if (!QFileInfo::exists(ruta))
                    continue;
                sqlite3* db = nullptr;
                if (sqlite3_open_v2(r.constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
                    sqlite3_busy_timeout(db, 5000);
                    sqlite3_stmt* st = nullptr;
                    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'ULTIMA'", -1, &st, nullptr) ==
                            SQLITE_OK &&
                        sqlite3_step(st) == SQLITE_ROW)
                        (sqlite3_column_int(st, 0) == 1 ? vistasEnteras : vistasAMedias)++;
                    else
                        ++vistasAMedias;
                    sqlite3_finalize(st);
                }
                sqlite3_close(db);
            }
        });
        QString error;
        const bool creada = FuncionesSqlite::CrearBaseSqlite(ruta, {script}, &error);
        listo = true;
        mirador.join();
        ASSERT_TRUE(creada) << error.toStdString();
        EXPECT_EQ(vistasAMedias.load(), 0) << "time " << vez;
        EXPECT_GT(vistasEnteras.load(), 0) << "time " << vez;
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        EXPECT_TRUE(FuncionesSqlite::EnWal(db)) << "time " << vez;
        sqlite3_close(db);
        EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("*.nueva*")}, QDir::Files).size(), 0) << "time " << vez;
    }
}

// SQL Server functions the SQLite engine does not give, through the program's connection (its rewriting and
// functions): the reason SQLite gives, as docs/sqlserver-sqlite.md says it. A date part written as a bare word
// is read as a column, so those are refused for that column; FORMAT is SQLite's own format(), printf's, and
// runs with that meaning.
TEST(FuncionesSqlite, LoQueSqliteNoDaDiceSuMotivo) {
    BaseDePrueba base({}, {}, false);
    auto d = base.Abrir();
    struct Caso {
        const char* sql;
        const char* motivo;   // nullptr: it runs
    };
    const Caso casos[] = {
        {"SELECT DATEADD(ms, 1, '2024-01-01')", "no such column: ms"},
        {"SELECT DATEADD(millisecond, 1, '2024-01-01')", "no such column: millisecond"},
        {"SELECT DATEDIFF(day, '2024-01-01', '2024-01-02')", "no such column: day"},
        {"SELECT DATEPART(year, '2024-01-01')", "no such column: year"},
        {"SELECT DATENAME(month, '2024-01-01')", "no such column: month"},
        {"SELECT YEAR('2024-01-01')", "no such function: YEAR"},
        {"SELECT MONTH('2024-01-01')", "no such function: MONTH"},
        {"SELECT CHARINDEX('a', 'ba')", "no such function: CHARINDEX"},
        {"SELECT STUFF('abc', 1, 1, 'x')", "no such function: STUFF"},
        {"SELECT REPLICATE('a', 3)", "no such function: REPLICATE"},
        {"SELECT SPACE(3)", "no such function: SPACE"},
        {"SELECT FORMAT('%d', 7)", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        QString motivo;
        try {
            Recordset rs;
            d->ObtenerRecordset(QString::fromUtf8(c.sql), rs);
        } catch (const ErrorVB& e) {
            motivo = e.Descripcion;
        }
        if (c.motivo)
            EXPECT_TRUE(motivo.contains(QString::fromUtf8(c.motivo))) << motivo.toStdString();
        else
            EXPECT_TRUE(motivo.isEmpty()) << motivo.toStdString();
    }
}
