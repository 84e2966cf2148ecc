#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "core/AccesoDatos.h"
#include "core/ArchivoIni.h"
#include "core/FuncionesSqlite.h"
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
    // A start that finds the statistics file unfit (after opening it ahead when `anticipada`): it goes on without
    // statistics (timeout 360) and says nothing to the person.
    void ArrancarSinEstadisticas(bool anticipada) {
        gTimeOut = 5;
        if (anticipada)
            gDatosEstadisticas().AnticiparApertura(rutaEst);
        ConectarEstadisticas();
        EXPECT_FALSE(gDatosEstadisticas().Conectado());
        EXPECT_EQ(gTimeOut, 360);
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
        LiberarDatosEstadisticas();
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

QByteArray Contenido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se lee>");
}

// A link planted where the statistics file goes, to another SQLite file of the same shape (another user's, in
// the rollback journal): the start goes on without statistics (timeout 360), and the other file is not
// touched, its journal mode included; a dangling link makes nothing where it points. Also when the start
// opened the statistics file ahead (AnticiparApertura).
TEST_F(Estadisticas, UnEnlaceEnLugarDelArchivoDeEstadisticasNoSeSigue) {
    QTemporaryDir ajena;
    ASSERT_TRUE(ajena.isValid());
    const QString otra = ajena.filePath(QStringLiteral("suya.db"));
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(otra).constData(), &db), SQLITE_OK);
        QString error;
        ASSERT_TRUE(FuncionesSqlite::Registrar(db, &error)) << error.toStdString();
        EXPECT_TRUE(FuncionesSqlite::EjecutarScriptSqlite(db, ScriptEstadisticasSqlite(), &error)) << error.toStdString();
        sqlite3_exec(db, "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, Grupo) VALUES ('SUYA', 'x', 'y')", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    const QByteArray antes = Contenido(otra);
    ASSERT_EQ(antes.mid(18, 2), QByteArray("\x01\x01", 2));   // rollback journal, not WAL
    for (const bool anticipada : {false, true}) {
        for (const bool colgando : {false, true}) {
            SCOPED_TRACE(testing::Message() << (anticipada ? "opened ahead, " : "") << (colgando ? "dangling" : "to a file"));
            const QString destino = colgando ? ajena.filePath(QStringLiteral("no-esta.db")) : otra;
            QFile::remove(rutaEst);
            ASSERT_EQ(::symlink(QFile::encodeName(destino).constData(), QFile::encodeName(rutaEst).constData()), 0);
            ArrancarSinEstadisticas(anticipada);
            EXPECT_EQ(Contenido(otra), antes);
            EXPECT_FALSE(QFileInfo::exists(otra + QStringLiteral("-wal")));
            EXPECT_FALSE(QFileInfo::exists(ajena.filePath(QStringLiteral("no-esta.db"))));
            EXPECT_TRUE(QFileInfo(rutaEst).isSymLink());
        }
    }
    // The link gone, the start makes its own file again.
    QFile::remove(rutaEst);
    ConectarEstadisticas();
    EXPECT_TRUE(gDatosEstadisticas().Conectado());
    EXPECT_TRUE(FuncionesSqlite::EsArchivoComun(rutaEst));
}

// What stands where the statistics file goes, put there before the program made it: another name of the company
// file itself (a hard link: its statistics connection would write the company file through a log of its own, which
// the company connection never reads), or a statistics file another user made (handed to "nobody" where the test
// runs as the superuser) holding a timeout of theirs. The start goes on without statistics (timeout 360), nothing
// is written to either file, and no log is made beside them. Also when the start opened the file ahead.
TEST_F(Estadisticas, UnArchivoDeEstadisticasQueEsLaBaseODeOtroUsuarioNoSeUsa) {
    const bool raiz = ::geteuid() == 0;
    for (const bool deOtro : {false, true}) {
        if (deOtro && !raiz) {
            std::fprintf(stderr, "[Estadisticas] not run by the superuser: no file of another user can be made\n");
            break;
        }
        for (const bool anticipada : {false, true}) {
            SCOPED_TRACE(testing::Message() << (deOtro ? "another user's file" : "the company file's other name")
                                            << (anticipada ? ", opened ahead" : ""));
            for (const char* lado : {"", "-wal", "-shm"})
                QFile::remove(rutaEst + QLatin1String(lado));
            if (deOtro) {
                PrepararClave(QStringLiteral("5"));
                ASSERT_EQ(::chown(QFile::encodeName(rutaEst).constData(), 65534, 65534), 0);
                ASSERT_EQ(::chmod(QFile::encodeName(rutaEst).constData(), 0666), 0);
            } else {
                ASSERT_EQ(::link(QFile::encodeName(base.Ruta()).constData(), QFile::encodeName(rutaEst).constData()), 0);
            }
            const QByteArray antes = Contenido(rutaEst);
            ArrancarSinEstadisticas(anticipada);
            EXPECT_EQ(Contenido(rutaEst), antes);
            EXPECT_FALSE(QFileInfo::exists(rutaEst + QStringLiteral("-wal")));
        }
    }
    // Gone, the start makes its own file again.
    QFile::remove(rutaEst);
    ConectarEstadisticas();
    EXPECT_TRUE(gDatosEstadisticas().Conectado());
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

namespace {

// The creation script's folder is a shared one (the temporary folder): whatever another user planted under
// "CDB7.SQL" (a link to one of the operator's files, a dangling link, a folder) is never followed nor written
// through: the file it points to keeps its bytes and permissions, nothing is made where a dangling link
// points, and no file is left under another name. A plain file there is replaced whole by the new script,
// readable by its owner only.
TEST(EstadisticasScript, UnEnlaceEnLaCarpetaTemporalNoSeSigue) {
    AplicacionDePrueba();
    QTemporaryDir programa, temporal, operador;
    ASSERT_TRUE(programa.isValid() && temporal.isValid() && operador.isValid());
    FijarCarpetaAplicacion(programa.path());
    {
        QFile f(programa.filePath(QStringLiteral("completoqve.sql")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QByteArray temp = qgetenv("TEMP");
    qputenv("TEMP", temporal.path().toUtf8());
    ServicioMensajes::Guionizar();
    const QString script = temporal.filePath(QStringLiteral("CDB7.SQL"));
    const QString suyo = operador.filePath(QStringLiteral(".bashrc"));
    const QByteArray kSuyo = "alias ll='ls -l'\n";

    enum class Plantado { Enlace, EnlaceColgando, Carpeta, ArchivoViejo };
    for (const Plantado p : {Plantado::Enlace, Plantado::EnlaceColgando, Plantado::Carpeta, Plantado::ArchivoViejo}) {
        SCOPED_TRACE(static_cast<int>(p));
        QFile::remove(suyo);
        QFile::remove(script);
        QDir(script).removeRecursively();
        if (p == Plantado::Enlace) {
            QFile f(suyo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kSuyo);
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(suyo).constData(), 0644), 0);
        }
        if (p == Plantado::Enlace || p == Plantado::EnlaceColgando) {
            ASSERT_EQ(::symlink(QFile::encodeName(suyo).constData(), QFile::encodeName(script).constData()), 0);
        }
        if (p == Plantado::Carpeta) {
            ASSERT_TRUE(QDir().mkdir(script));
        }
        if (p == Plantado::ArchivoViejo) {
            QFile f(script);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("viejo");
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(script).constData(), 0644), 0);
        }

        QString base = QStringLiteral("VE_DORIVOVAVIZU");
        CreaBaseDeDatos(QStringLiteral("srv"), QStringLiteral("estad"), QStringLiteral("S3creta!"), base);

        struct stat st {};
        ASSERT_EQ(::lstat(QFile::encodeName(script).constData(), &st), 0);
        switch (p) {
        case Plantado::Enlace:
            EXPECT_EQ(Contenido(suyo), kSuyo);
            EXPECT_EQ(QFileInfo(suyo).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                      QFileDevice::ReadOther | QFileDevice::ReadGroup);
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            break;
        case Plantado::EnlaceColgando:
            EXPECT_FALSE(QFileInfo::exists(suyo));
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            break;
        case Plantado::Carpeta:
            EXPECT_TRUE(S_ISDIR(st.st_mode));
            break;
        case Plantado::ArchivoViejo:
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            EXPECT_TRUE(Contenido(script).startsWith("Create Database [VE_DORIVOVAVIZU]"));
            break;
        }
        // Nothing left beside it under a name of its own.
        EXPECT_EQ(QDir(temporal.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                  QStringList{QStringLiteral("CDB7.SQL")});
    }

    LiberarDatosEstadisticas();
    FijarCarpetaAplicacion(QString());
    if (temp.isNull()) qunsetenv("TEMP");
    else qputenv("TEMP", temp);
    ServicioMensajes::DejarDeGuionizar();
}

}  // namespace
