#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/AccesoDatos.h"
#include "core/ArchivoIni.h"
#include "framework/Configuracion.h"
#include "framework/Estadisticas.h"
#include "framework/Inicio.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"

namespace {

QString ValorEstadistica(const QString& ruta, const QString& clave) {
    AccesoDatos d;
    d.setBaseDatos(ruta);
    if (!d.Conectar(false, 3, QString(), true, false)) return QStringLiteral("<sin conexión>");
    Recordset rs;
    d.ObtenerRecordset(QStringLiteral("SELECT CLAVE, VALOR, Grupo FROM TA_CONFIGURACION WHERE CLAVE = ?"), {clave}, rs);
    if (!rs.HayFila()) return QStringLiteral("<falta>");
    return rs.Texto(QStringLiteral("VALOR")) + QLatin1Char('|') + rs.Texto(QStringLiteral("Grupo"));
}

class Estadisticas : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacionDePrueba();
        RestablecerValoresGlobales();
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(ini.isValid());
        gIni().FijarCarpetaConfiguracion(ini.path());
        ASSERT_TRUE(base.Conectar(gDatos()));
        rutaEst = RutaBaseEstadisticasSqlite(base.Ruta());
        ServicioMensajes::Guionizar();
    }
    void TearDown() override {
        LiberarDatosEstadisticas();
        LiberarDatos();
        gIni().FijarCarpetaConfiguracion(QString());
        ServicioMensajes::DejarDeGuionizar();
        RestablecerValoresGlobales();
    }
    // A statistics database that already holds the key with this value.
    void PrepararClave(const QString& valor) {
        ConectarEstadisticas();
        ASSERT_TRUE(gDatosEstadisticas().Conectado());
        gDatosEstadisticas().Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = ? WHERE CLAVE = 'TIMEOUT'"),
                                      {valor});
        LiberarDatosEstadisticas();
    }
    BaseDePrueba base;
    QTemporaryDir ini;
    QString rutaEst;
};

}  // namespace

TEST(EstadisticasRuta, ElArchivoVaJuntoALaBaseDeLaEmpresa) {
    const std::pair<const char*, const char*> casos[] = {
        {"/datos/empresa.db", "/datos/empresa.estadisticas.db"},
        {"/datos/Empresa.SQLITE", "/datos/Empresa.estadisticas.db"},
        {"file:/datos/demo.db?mode=rw", "/datos/demo.estadisticas.db"},
        {"file:///datos/demo.db", "/datos/demo.estadisticas.db"},
        {"EMPRESA", ""},
        {"", ""},
    };
    for (auto [empresa, esperada] : casos)
        EXPECT_EQ(RutaBaseEstadisticasSqlite(QString::fromUtf8(empresa)), QString::fromUtf8(esperada)) << empresa;
}

TEST_F(Estadisticas, UnaBaseNuevaSeCreaYGuardaElTiempoDeEsperaEnCero) {
    ASSERT_FALSE(QFileInfo::exists(rutaEst));
    gTimeOut = 5;
    ConectarEstadisticas();
    EXPECT_TRUE(gDatosEstadisticas().Conectado());
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_TRUE(QFileInfo(rutaEst).isFile());
    EXPECT_EQ(ValorEstadistica(rutaEst, QStringLiteral("TimeOut")), QStringLiteral("0|BaseDeDatos"));
    // a second start finds it and leaves one row
    LiberarDatosEstadisticas();
    ConectarEstadisticas();
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(Estadisticas, ElValorGuardadoDecideElTiempoDeEspera) {
    struct Caso {
        const char* guardado;
        int tiempo;
        const char* queda;
    };
    const Caso casos[] = {
        {"600", 600, "600|BaseDeDatos"},
        {" 90.5", 90, " 90.5|BaseDeDatos"},      // halves to even
        {"abc", 360, "0|BaseDeDatos"},           // no number: stored again as 0
        {"0", 360, "0|BaseDeDatos"},
        {"99999", 360, "99999|BaseDeDatos"},     // past 16 bits: the default, nothing stored
        {"-5", 360, "-5|BaseDeDatos"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.guardado);
        PrepararClave(QString::fromUtf8(c.guardado));
        ConectarEstadisticas();
        EXPECT_EQ(gTimeOut, c.tiempo);
        EXPECT_EQ(ValorEstadistica(rutaEst, QStringLiteral("TIMEOUT")), QString::fromUtf8(c.queda));
        LiberarDatosEstadisticas();
    }
}

TEST_F(Estadisticas, ElTiempoDeEsperaSeGrabaSoloSiLoGuardadoCambia) {
    struct Caso {
        const char* valor;
        const char* grupo;
        int politica;
        bool graba;
    };
    const Caso casos[] = {
        {"0", "BaseDeDatos", 0, false},   // as the previous start left it
        {"abc", "BaseDeDatos", 0, true},
        {"", "BaseDeDatos", 0, true},
        {"0", "Otro", 0, true},
        {"0", "BaseDeDatos", 1, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor + std::string("|") + c.grupo + "|" + std::to_string(c.politica));
        ConectarEstadisticas();
        AccesoDatos& est = gDatosEstadisticas();
        ASSERT_TRUE(est.Conectado());
        est.Ejecutar(QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = ?, Grupo = ?, PoliticaNegocio = ? "
                                    "WHERE CLAVE = 'TIMEOUT'"),
                     {QString::fromUtf8(c.valor), QString::fromUtf8(c.grupo), c.politica});
        est.Ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS Grabaciones (n INTEGER)"));
        est.Ejecutar(QStringLiteral("CREATE TRIGGER IF NOT EXISTS GrabaTiempo AFTER UPDATE ON TA_CONFIGURACION "
                                    "BEGIN INSERT INTO Grabaciones VALUES (1); END"));
        est.Ejecutar(QStringLiteral("DELETE FROM Grabaciones"));
        LiberarDatosEstadisticas();

        ConectarEstadisticas();
        EXPECT_EQ(gTimeOut, 360);
        Recordset rs;
        gDatosEstadisticas().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) AS n FROM Grabaciones"), rs);
        ASSERT_TRUE(rs.HayFila());
        EXPECT_EQ(rs.Valor(QStringLiteral("n")).toInt(), c.graba ? 1 : 0);
        LiberarDatosEstadisticas();
        EXPECT_EQ(ValorEstadistica(rutaEst, QStringLiteral("TIMEOUT")), QStringLiteral("0|BaseDeDatos"));
    }
}

TEST_F(Estadisticas, SinBaseDeEstadisticasSeSigueConElValorPorDefecto) {
    // something in the way of the file: it cannot be created
    ASSERT_TRUE(QDir().mkpath(rutaEst));
    ConectarEstadisticas();
    EXPECT_FALSE(gDatosEstadisticas().Conectado());
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST(EstadisticasScript, NoLlevaClaveNiRolesDeServidor) {
    const QString s = TextoScriptCreacion(QStringLiteral("VE_DORIVOVAVIZU"), QStringLiteral("est]ad"));
    const QStringList lineas = s.split(QStringLiteral("\r\n"));
    ASSERT_GE(lineas.size(), 4);
    EXPECT_EQ(lineas[0], QStringLiteral("Create Database [VE_DORIVOVAVIZU] COLLATE Latin1_General_CI_AI \r"));
    EXPECT_EQ(lineas[1], QStringLiteral("GO\r"));
    EXPECT_EQ(lineas[2], QStringLiteral("USE [VE_DORIVOVAVIZU]\r"));
    EXPECT_TRUE(s.contains(QStringLiteral("[est]]ad]")));
    EXPECT_TRUE(s.contains(QStringLiteral("$(ClaveEstadisticas)")));
    for (const char* prohibido : {"sysadmin", "securityadmin", "serveradmin", "dbcreator", "db_owner", "sp_addlogin"})
        EXPECT_FALSE(s.contains(QLatin1String(prohibido), Qt::CaseInsensitive)) << prohibido;
    EXPECT_TRUE(s.endsWith(QStringLiteral("\r\n")));
}

TEST(EstadisticasScript, SeEscribeSoloSiEstaElEsquemaYSinLaClave) {
    AplicacionDePrueba();
    QTemporaryDir programa, temporal;
    ASSERT_TRUE(programa.isValid() && temporal.isValid());
    FijarCarpetaAplicacion(programa.path());
    const QByteArray temp = qgetenv("TEMP");
    qputenv("TEMP", temporal.path().toUtf8());
    ServicioMensajes::Guionizar();

    QString base = QStringLiteral("  VE_DORIVOVAVIZU ");
    CreaBaseDeDatos(QStringLiteral("srv"), QStringLiteral("estad"), QStringLiteral("S3creta!"), base);
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.startsWith(QStringLiteral("No se encuentra el archivo ")));
    EXPECT_FALSE(QFileInfo::exists(temporal.filePath(QStringLiteral("CDB7.SQL"))));
    EXPECT_EQ(base, QStringLiteral("  VE_DORIVOVAVIZU "));

    {
        QFile f(programa.filePath(QStringLiteral("completoqve.sql")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ServicioMensajes::LimpiarMostrados();
    CreaBaseDeDatos(QStringLiteral("srv"), QStringLiteral("estad"), QStringLiteral("S3creta!"), base);
    EXPECT_EQ(base, QStringLiteral("VE_DORIVOVAVIZU"));
    QFile script(temporal.filePath(QStringLiteral("CDB7.SQL")));
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray texto = script.readAll();
    EXPECT_TRUE(texto.startsWith("Create Database [VE_DORIVOVAVIZU]"));
    EXPECT_FALSE(texto.contains("S3creta"));
    EXPECT_EQ(script.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther), 0);
    EXPECT_FALSE(gDatosEstadisticas().Conectado());

    LiberarDatosEstadisticas();
    FijarCarpetaAplicacion(QString());
    if (temp.isNull()) qunsetenv("TEMP");
    else qputenv("TEMP", temp);
    ServicioMensajes::DejarDeGuionizar();
}
