// The ODBC path of the data access (the one SQL Server and Oracle take), driven through the SQLite
// ODBC driver when the machine has it: text sent unchanged, exact decimals, errors from the
// driver's diagnostics, password kept out of the connection text.
#include "support/BaseDePrueba.h"

#include "components/AccesoDatos.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const char* const kDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

class AccesoDatosOdbc : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(QLatin1String(kDriver))) GTEST_SKIP() << "sin el controlador ODBC de SQLite";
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

}  // namespace
