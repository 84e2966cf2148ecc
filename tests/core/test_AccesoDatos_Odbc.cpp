// The ODBC path of the data access (the one SQL Server and Oracle take), driven through the SQLite
// ODBC driver when the machine has it: text sent unchanged, exact decimals, errors from the
// driver's diagnostics, password kept out of the connection text.
#include "support/BaseDePrueba.h"

#include "core/AccesoDatos.h"

#include "core/FuncionesSqlite.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

#include <gtest/gtest.h>
#include "support/Omitir.h"

namespace {

const char* const kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// The driver manager's configuration of this process: a driver registered by name in odbcinst.ini, a
// system data source and a file data source over one database file. unixODBC reads ODBCSYSINI once,
// so it is set before any test runs.
struct ConfiguracionOdbc {
    QTemporaryDir dir;
    QString base, archivoDsn;
    ConfiguracionOdbc() {
        base = dir.filePath(QStringLiteral("dsn.db"));
        archivoDsn = dir.filePath(QStringLiteral("prueba.dsn"));
        auto escribir = [&](const QString& nombre, const QString& texto) {
            QFile f(dir.filePath(nombre));
            if (f.open(QIODevice::WriteOnly)) f.write(texto.toUtf8());
        };
        escribir(QStringLiteral("odbcinst.ini"), QStringLiteral("[SQLite3 Prueba]\nDriver=%1\n").arg(QLatin1String(kDriver)));
        escribir(QStringLiteral("odbc.ini"),
                 QStringLiteral("[rv_prueba]\nDriver=SQLite3 Prueba\nDatabase=%1\n").arg(base));
        escribir(QStringLiteral("prueba.dsn"), QStringLiteral("[ODBC]\nDriver=SQLite3 Prueba\nDatabase=%1\n").arg(base));
        qputenv("ODBCSYSINI", QFile::encodeName(dir.path()));
    }
};
const ConfiguracionOdbc& configuracionOdbc() {
    static ConfiguracionOdbc c;
    return c;
}
[[maybe_unused]] const bool configurada = (configuracionOdbc(), true);

class AccesoDatosOdbc : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(QLatin1String(kDriver))) {
            RV_OMITIR_SIN(std::string("sin el controlador ODBC de SQLite: ") + kDriver);
        }
        base_ = std::make_unique<BaseDePrueba>(QStringList{}, QStringList{QStringLiteral(
            "CREATE TABLE CAJAS (IDCAJAS TEXT PRIMARY KEY, DESCRIPCION TEXT, IMPORTE NUMERIC(18,4));"
            "INSERT INTO CAJAS VALUES ('   1', 'CAJA 1', 0.1), ('   2', NULL, 12.5);")}, false);
        ASSERT_TRUE(base_->Valida());
        texto_ = QStringLiteral("DRIVER={%1};Database=%2").arg(QLatin1String(kDriver), base_->Ruta());
    }
    std::unique_ptr<BaseDePrueba> base_;
    QString texto_;
};

TEST_F(AccesoDatosOdbc, ConsultaEjecutaYRecogeErrores) {
    AccesoDatos d;
    d.setClave(QStringLiteral("S3creta"));
    ASSERT_TRUE(d.Conectar(false, 3, texto_, true, false)) << d.Errores()[0].Descripcion.toStdString();
    EXPECT_EQ(d.MotorBase(), QStringLiteral("SQLSERVER"));
    EXPECT_TRUE(d.CadenaConexion().contains(QStringLiteral("PWD=****")));
    EXPECT_FALSE(d.CadenaConexion().contains(QStringLiteral("S3creta")));
    EXPECT_FALSE(d.TieneClave());

    Recordset rs;
    d.ObtenerRecordset(QStringLiteral("SELECT IDCAJAS, DESCRIPCION, IMPORTE FROM CAJAS ORDER BY IDCAJAS"), rs);
    ASSERT_EQ(rs.RecordCount(), 2);
    EXPECT_EQ(rs.Campo(0).Nombre, QStringLiteral("IDCAJAS"));
    EXPECT_EQ(rs.Texto(QStringLiteral("descripcion")), QStringLiteral("CAJA 1"));
    EXPECT_EQ(rs.Valor(QStringLiteral("IMPORTE")).toDouble(), 0.1);
    rs.MoveNext();
    EXPECT_TRUE(rs.EsNulo(QStringLiteral("DESCRIPCION")));

    long filas = 0;
    d.Ejecutar(QStringLiteral("UPDATE CAJAS SET DESCRIPCION = 'x' WHERE IDCAJAS > ' '"), &filas);
    EXPECT_EQ(filas, 2);
    d.Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS) VALUES (?)"), {QStringLiteral("   3")});
    d.ObtenerRecordset(QStringLiteral("SELECT count(*) FROM CAJAS WHERE DESCRIPCION IS NULL AND IDCAJAS = ?"),
                       {QStringLiteral("   3")}, rs);
    EXPECT_EQ(rs.Texto(0), QStringLiteral("1"));
    // The SQL Server form goes as written: SQLite refuses TOP, and says so through the driver.
    EXPECT_THROW(d.BuscarValor(QStringLiteral("CAJAS"), QStringLiteral("   3"), QStringLiteral("IDCAJAS"),
                               QStringLiteral("IDCAJAS")),
                 ErrorVB);

    try {
        d.Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS) VALUES ('   1')"));
        FAIL() << "el duplicado no falló";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, ErrNum::BaseDeDatos);
        ASSERT_FALSE(d.Errores().Vacia());
        EXPECT_EQ(e.Descripcion, d.Errores()[0].Descripcion);
        EXPECT_EQ(e.NumeroNativo, d.Errores()[0].NumeroNativo);
        EXPECT_FALSE(e.Descripcion.isEmpty());
        EXPECT_FALSE(d.Errores()[0].EstadoSql.isEmpty());   // read from the driver's diagnostic records
    }
    d.Ejecutar(QStringLiteral("SELECT 1"));
    EXPECT_TRUE(d.Errores().Vacia());
    d.Desconectar();
    EXPECT_FALSE(d.Conectado());
}

// A data source named in the driver manager's configuration, a file data source and a driver looked
// up by name in odbcinst.ini all connect; an unknown source is named in the message.
TEST_F(AccesoDatosOdbc, ConectaPorOrigenDeDatosYPorNombreDeControlador) {
    const ConfiguracionOdbc& c = configuracionOdbc();
    QFile::remove(c.base);
    ASSERT_TRUE(QFile::copy(base_->Ruta(), c.base));
    const QString textos[] = {
        QStringLiteral("DSN=rv_prueba"),
        QStringLiteral("DSN=rv_prueba;UID=juan"),
        QStringLiteral("FILEDSN=") + c.archivoDsn,
        QStringLiteral("DRIVER={SQLite3 Prueba};Database=") + c.base,
    };
    for (const QString& texto : textos) {
        SCOPED_TRACE(texto.toStdString());
        AccesoDatos d;
        ASSERT_TRUE(d.Conectar(false, 3, texto, true, false)) << d.Errores()[0].Descripcion.toStdString();
        Recordset rs;
        d.ObtenerRecordset(QStringLiteral("SELECT DESCRIPCION FROM CAJAS WHERE IDCAJAS = '   1'"), rs);
        EXPECT_EQ(rs.Texto(0), QStringLiteral("CAJA 1"));
    }
    AccesoDatos d;
    EXPECT_FALSE(d.Conectar(false, 3, QStringLiteral("DSN=rv_no_existe"), true, false));
    ASSERT_EQ(d.Errores().Count(), 1);
    EXPECT_TRUE(d.Errores()[0].Descripcion.startsWith(QStringLiteral("No se pudo conectar con rv_no_existe: ")))
        << d.Errores()[0].Descripcion.toStdString();
}

// An SQLite file reached through the driver is known by what it is too: while the program holds it, the driver by
// another name of it (a hard link) is refused with the program's words, nothing written; by its own name it opens.
TEST_F(AccesoDatosOdbc, PorOtroNombreDelArchivoAbiertoSeRehusa) {
    const QString duro = QFileInfo(base_->Ruta()).dir().filePath(QStringLiteral("duro.db"));
    ASSERT_EQ(::link(QFile::encodeName(base_->Ruta()).constData(), QFile::encodeName(duro).constData()), 0);
    const std::unique_ptr<AccesoDatos> propia = base_->Abrir();
    ASSERT_TRUE(propia);
    AccesoDatos d;
    EXPECT_FALSE(d.Conectar(false, 3, QStringLiteral("DRIVER={%1};Database=%2").arg(QLatin1String(kDriver), duro), true, false));
    ASSERT_FALSE(d.Errores().Vacia());
    const QString error = d.Errores().Item(d.Errores().Count() - 1).Descripcion;
    EXPECT_TRUE(error.contains(QStringLiteral("otro nombre")) && error.contains(duro)) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(duro + QStringLiteral("-wal")));
    AccesoDatos mismo;
    ASSERT_TRUE(mismo.Conectar(false, 3, texto_, true, false)) << mismo.Errores()[0].Descripcion.toStdString();
    Recordset rs;
    mismo.ObtenerRecordset(QStringLiteral("SELECT DESCRIPCION FROM CAJAS WHERE IDCAJAS = '   1'"), rs);
    EXPECT_EQ(rs.Texto(0), QStringLiteral("CAJA 1"));
}

// Transactions opened and closed by the data access, the check behind EnTransaccion, the key of an
// insert, several results in one text and the session settings sent on connecting.
TEST_F(AccesoDatosOdbc, TransaccionesClavesResultadosYAjustesDeSesion) {
    base_->EjecutarSqlite(QStringLiteral("CREATE TABLE LOG (ID INTEGER PRIMARY KEY AUTOINCREMENT, TEXTO TEXT);"
                                         "INSERT INTO LOG (TEXTO) VALUES ('a'), ('b');"));
    AccesoDatos d;
    ASSERT_TRUE(d.Conectar(false, 3, texto_, true, false)) << d.Errores()[0].Descripcion.toStdString();
    EXPECT_TRUE(d.Errores().Vacia());   // the session settings of SQL Server were not sent to SQLite
    auto contar = [&] {
        auto otra = base_->Abrir();
        Recordset rs;
        otra->ObtenerRecordset(QStringLiteral("SELECT count(*) FROM CAJAS"), rs);
        return rs.Valor(0).toInt();
    };

    EXPECT_FALSE(d.EnTransaccion());
    {
        TransaccionDatos t(d);
        EXPECT_TRUE(d.EnTransaccion());
        d.Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS) VALUES ('   8')"));
    }   // not confirmed: rolled back
    EXPECT_FALSE(d.EnTransaccion());
    EXPECT_EQ(contar(), 2);
    {
        TransaccionDatos t(d);
        d.Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS) VALUES ('   8')"));
        t.Confirmar();
    }
    EXPECT_FALSE(d.EnTransaccion());
    EXPECT_EQ(contar(), 3);

    EXPECT_EQ(d.EjecutarInsercion(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES (?)"), {QStringLiteral("c")}), 3);
    EXPECT_EQ(d.UltimoIdGenerado(), 3);
    // One whose condition held for no row: no key, not the one before.
    EXPECT_EQ(d.EjecutarInsercion(QStringLiteral("INSERT INTO LOG (TEXTO) SELECT ? WHERE 1 = 0"), {QStringLiteral("d")}), 0);

    // This driver runs one statement per call: a batch is refused as a whole, never run in part.
    Recordset rs;
    EXPECT_THROW(d.ObtenerRecordset(QStringLiteral("UPDATE LOG SET TEXTO = 'x' WHERE ID = 1; SELECT TEXTO FROM LOG"), rs),
                 ErrorVB);
    d.ObtenerRecordset(QStringLiteral("SELECT count(*) FROM LOG WHERE TEXTO = 'x'"), rs);
    EXPECT_EQ(rs.Valor(0).toInt(), 0);

    // The date form the session reads: ISO literals go in and come back as the same day.
    d.Ejecutar(QStringLiteral("UPDATE LOG SET TEXTO = ") + AccesoDatos::ValorSql(QDate(2024, 3, 5), MarcaSql::Fecha) +
               QStringLiteral(" WHERE ID = 2"));
    d.ObtenerRecordset(QStringLiteral("SELECT TEXTO FROM LOG WHERE ID = 2"), rs);
    EXPECT_EQ(rs.Texto(0), QStringLiteral("2024-03-05"));
}

// A write that outwaits another connection's lock fails with SQL Server's lock timeout number, and the
// connection writes again once the lock is gone. (This driver takes its wait from the connection text.)
TEST_F(AccesoDatosOdbc, ElTiempoDeEsperaDeBloqueoAcotaLaEscritura) {
    AccesoDatos d;
    ASSERT_TRUE(d.Conectar(false, 3, texto_ + QStringLiteral(";Timeout=200"), true, false))
        << d.Errores()[0].Descripcion.toStdString();
    d.setTiempoEsperaComando(1);   // SQL Server's statement; nothing this driver would misread
    auto otra = base_->Abrir();
    otra->IniciarTransaccion();   // BEGIN IMMEDIATE: holds the write lock
    otra->Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS) VALUES ('   9')"));
    try {
        d.Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS) VALUES ('  10')"));
        ADD_FAILURE() << "la escritura no esperó el bloqueo";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.NumeroNativo, 1222) << e.Descripcion.toStdString();
    }
    otra->DeshacerTransaccion();
    d.Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS) VALUES ('  10')"));
}

}  // namespace
