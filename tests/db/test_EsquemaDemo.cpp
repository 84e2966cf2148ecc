// The company and statistics databases built from db/*.sql with the program's own loader and
// collation: what the survey relies on must hold there, not only under the Python emulation.
#include "support/RutaFuente.h"
#include "core/FuncionesSqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QFile>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdlib>
#include "support/Omitir.h"

namespace {

// The trailing '/' lets script names be appended directly to the folder.
const QString kDb = (RutaFuente() + QStringLiteral("/db/"));

class Base {
public:
    // The file is opened read-write without the create flag, so a missing file makes the open fail
    // instead of producing an empty database. The program's own SQL functions and connection
    // settings are then applied, so the queries run under the same rules as the program. Failures
    // are only recorded, and the object is still built.
    explicit Base(const QString& ruta) {
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        QString e;
        EXPECT_TRUE(FuncionesSqlite::Registrar(db_, &e)) << e.toStdString();
        EXPECT_TRUE(FuncionesSqlite::Configurar(db_, 1000, &e)) << e.toStdString();
    }
    ~Base() { sqlite3_close_v2(db_); }
    // Copying is disabled so the one connection is closed only once, by the destructor.
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;

    // Rows of a query, each row its columns joined by "|" (NULL as "<null>").
    QStringList filas(const QString& sql) {
        // If preparing the statement fails, a test failure is recorded and an empty list is
        // returned.
        QStringList r;
        sqlite3_stmt* st = nullptr;
        const QByteArray t = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, t.constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << t.constData();
            return r;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cols << (sqlite3_column_type(st, i) == SQLITE_NULL
                             ? QStringLiteral("<null>")
                             : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            r << cols.join(u'|');
        }
        sqlite3_finalize(st);
        return r;
    }

    QString uno(const QString& sql) {
        const QStringList r = filas(sql);
        // With no rows this returns a null QString, which never equals the expected texts.
        return r.isEmpty() ? QString() : r.first();
    }

    // The extended result code of a statement (SQLITE_OK when it ran).
    int ejecutar(const QString& sql) {
        const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, nullptr);
        // The extended code tells a primary-key clash, a unique clash and a CHECK failure apart.
        // The plain code would report all three as SQLITE_CONSTRAINT.
        return rc == SQLITE_OK ? rc : sqlite3_extended_errcode(db_);
    }

private:
    sqlite3* db_ = nullptr;
};

class EsquemaDemo : public ::testing::Test {
protected:
    // Both databases are built once for the whole suite in a temporary folder. The demo database
    // loads schema.sql before demo.sql, so the data finds its tables already made.
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        QString e;
        ASSERT_TRUE(FuncionesSqlite::CrearBaseSqlite(dir_->filePath("demo.db"),
                                                     {kDb + "schema.sql", kDb + "demo.sql"}, &e))
            << e.toStdString();
        ASSERT_TRUE(FuncionesSqlite::CrearBaseSqlite(dir_->filePath("estadisticas.db"),
                                                     {kDb + "estadisticas.sql"}, &e))
            << e.toStdString();
    }
    static void TearDownTestSuite() {
        // Deleting the temporary folder also removes every copy made by copia().
        delete dir_;
        dir_ = nullptr;
    }

    // A fresh copy of the demo database for a test that writes.
    QString copia() {
        // Each call bumps the shared counter, so every writing test gets a file name of its own.
        // The copy's result is not checked; if it fails, Base's open fails because it does not
        // create files.
        const QString destino = dir_->filePath(QStringLiteral("copia%1.db").arg(++copias_));
        QFile::copy(dir_->filePath("demo.db"), destino);
        return destino;
    }

    static QTemporaryDir* dir_;
    static int copias_;
};

QTemporaryDir* EsquemaDemo::dir_ = nullptr;
int EsquemaDemo::copias_ = 0;

TEST_F(EsquemaDemo, SurveyTablesHoldDemoRows) {
    Base b(dir_->filePath("demo.db"));
    // These are lower bounds, so the demo data can grow without breaking the test.
    const struct { const char* tabla; int minimo; } casos[] = {
        {"TA_CONFIGURACION", 60}, {"ta_usuarios", 2}, {"TA_TAREAS", 2}, {"TA_MENU", 2},
        {"V_TA_Cajas", 1}, {"ta_cotizacion", 100}, {"V_MA_PRECIOSCAB", 6}, {"V_MA_PRECIOS", 1000},
        {"VT_MA_PRECIOS_ARTICULOS", 1000}, {"V_MA_ARTICULOS", 300}, {"V_TA_TipoArticulo", 10},
        {"V_TA_RUBROS", 8}, {"V_TA_FAMILIAS", 10}, {"VT_PROVEEDORES", 5}, {"V_MV_INSERT", 5},
        {"ac_ventasmes", 500}, {"V_TA_DEPOSITO", 5}, {"V_MV_RELVANTA", 20}, {"V_MV_CTROL_CPTE", 2},
    };
    for (const auto& c : casos)
        EXPECT_GE(b.uno(QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.tabla)).toInt(), c.minimo) << c.tabla;
}

TEST_F(EsquemaDemo, AccessCheckGrantsDemoAndRefusesCajero) {
    Base b(dir_->filePath("demo.db"));
    // The user is written with a trailing blank, and the process is wrapped in the LIKE wildcards
    // left around %2 once arg fills it in. The expected counts show that users match regardless of
    // case and trailing blanks, and that "cajero" has no row.
    const QString consulta = QStringLiteral(
        "SELECT TA_TAREAS.USUARIO, TA_MENU.Proceso, TA_MENU.Clave , TA_MENU.Nombre "
        " FROM TA_TAREAS  INNER JOIN TA_MENU ON TA_TAREAS.TAREA = TA_MENU.Clave "
        " WHERE (TA_TAREAS.USUARIO = '%1 ') AND (TA_MENU.Proceso LIKE '%%2%')");
    EXPECT_EQ(b.filas(consulta.arg("demo", "relvanta")).size(), 1);
    EXPECT_EQ(b.filas(consulta.arg("DEMO", "RELVANTA")).size(), 1);
    EXPECT_EQ(b.filas(consulta.arg("vendedor", "relvanta")).size(), 1);
    EXPECT_EQ(b.filas(consulta.arg("cajero", "relvanta")).size(), 0);
    // The fourth column, section 3 of the joined row, is TA_MENU.Nombre.
    EXPECT_EQ(b.uno(consulta.arg("demo", "relvanta")).section(u'|', 3).toUpper(), QStringLiteral("CARGA DE RELVANTA"));
}

TEST_F(EsquemaDemo, KeysRefuseWhatTheServerRefuses) {
    Base b(copia());
    const struct { const char* sql; int esperado; } casos[] = {
        // reservation: type, branch, number and letter, case and trailing blanks ignored
        {"INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) VALUES ('FRRV','0001','00000002','X','PC|demo')",
         SQLITE_CONSTRAINT_PRIMARYKEY},
        {"INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA) VALUES ('frrv','0001','00000001 ','x')",
         SQLITE_CONSTRAINT_PRIMARYKEY},
        {"INSERT INTO V_MV_CTROL_CPTE (TC,SUCURSAL,NUMERO,LETRA,USUARIO) VALUES ('FRRV','0001','00000003','X','PC|demo')",
         SQLITE_OK},
        // configuration keys compare without regard to case
        {"INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('clasepreciorelvanta', '4')", SQLITE_CONSTRAINT_PRIMARYKEY},
        // one price row per list, article and list type; an insert without type is a sale row
        {"INSERT INTO v_ma_Precios (IDLISTA,NOMBRE,IDARTICULO,DESCRIPCIONARTICULO,Precio3,IdRelvanta)"
         " VALUES ('0001','X','                     1001','X',10,'3')",
         SQLITE_CONSTRAINT_UNIQUE},
        // cash boxes: leading blanks count, trailing ones do not
        {"INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES ('   1  ','CAJA 1')", SQLITE_CONSTRAINT_PRIMARYKEY},
        {"INSERT INTO V_TA_Cajas (IDCAJAS,DESCRIPCION) VALUES ('   7','CAJA 7')", SQLITE_OK},
        // widths the server enforces
        {"INSERT INTO V_MV_RELVANTA (IdArticulo) VALUES ('12345678901234567890123456')", SQLITE_CONSTRAINT_CHECK},
        {"INSERT INTO V_MV_RELVANTA (IdArticulo) VALUES ('                     1001   ')", SQLITE_OK},
    };
    // Each statement runs on its own, so a row that one case inserts is present for the cases that
    // follow.
    for (const auto& c : casos) EXPECT_EQ(b.ejecutar(QString::fromUtf8(c.sql)), c.esperado) << c.sql;
}

TEST_F(EsquemaDemo, QuotedNumbersTakeNumericAffinity) {
    Base b(copia());
    ASSERT_EQ(b.ejecutar("INSERT INTO V_MV_RELVANTA (IdArticulo, Precio, IdRelvanta, Finalizado)"
                         " VALUES ('                     1001', '10.5', '12', '0')"),
              SQLITE_OK);
    // The quoted '12' and '0' are stored as integers, and the lookup by '12' still finds the row.
    EXPECT_EQ(b.uno("SELECT typeof(IdRelvanta), typeof(Finalizado) FROM V_MV_RELVANTA WHERE IdRelvanta = '12'"),
              QStringLiteral("integer|integer"));
    EXPECT_EQ(b.uno("SELECT IDRELVANTA FROM V_MV_relvanta ORDER BY IDRELVANTA DESC LIMIT 1"), QStringLiteral("12"));
}

TEST_F(EsquemaDemo, GroupCodeAndAccentedTextsCompareWithoutCase) {
    Base b(dir_->filePath("demo.db"));
    // The trailing blank and the lower case in 'mayorista ' still match lists 0003 and 0004.
    // IdRubro comes back with its stored leading blanks, as "   6".
    EXPECT_EQ(b.filas("SELECT IdLista FROM V_MA_PRECIOSCAB WHERE GRUPO = 'mayorista ' ORDER BY IdLista"),
              (QStringList{"0003", "0004"}));
    EXPECT_EQ(b.uno("SELECT IdRubro FROM V_TA_RUBROS WHERE Descripcion = 'perfumería'"), QStringLiteral("   6"));
    EXPECT_EQ(b.uno("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE Descripcion LIKE '%azúcar%'"),
              b.uno("SELECT COUNT(*) FROM V_MA_ARTICULOS WHERE Descripcion LIKE '%AZÚCAR%'"));
}

// The statistics database is built from its own script, and its configuration keys also ignore
// case. 'TimeOut' clashes with 'TIMEOUT', and the later lookup returns the first row's '0'.
TEST_F(EsquemaDemo, StatisticsTimeoutKeyIsOneRow) {
    Base b(dir_->filePath("estadisticas.db"));
    EXPECT_EQ(b.ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo, PoliticaNegocio)"
                         " VALUES ('TIMEOUT', '0', 'BaseDeDatos', 0)"),
              SQLITE_OK);
    EXPECT_EQ(b.ejecutar("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('TimeOut', '600')"),
              SQLITE_CONSTRAINT_PRIMARYKEY);
    EXPECT_EQ(b.filas("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'TimeOut'"), QStringList{"0"});
}

// The broader checks of tests/db/check_schema.py (demo data against the survey's statements).
TEST(EsquemaDemoPython, CheckScriptPasses) {
    // The test is skipped when python3 cannot be found on the path.
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) RV_OMITIR_SIN("python3 is not installed");
    const QString orden = QStringLiteral("\"%1\" \"%2/tests/db/check_schema.py\" \"%2\" >/dev/null 2>&1")
                              .arg(python, RutaFuente());
    // The script's output is discarded, so only its exit status decides the result: std::system
    // returns 0 when the shell command exits with 0.
    EXPECT_EQ(std::system(orden.toLocal8Bit().constData()), 0)
        << "run: python3 tests/db/check_schema.py  (from the repository root) to see the failures";
}

}  // namespace
