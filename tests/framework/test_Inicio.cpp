// The start-up and shut-down road on a test database: command line, connection, statistics, pick-list
// file, access check and entry row, the main window with its status bar, and the shut-down.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <csignal>

#include <sqlite3.h>

#include "core/AccesoDatos.h"
#include "core/ArchivoIni.h"
#include "components/ListaSeleccion.h"
#include "components/TulvaBar.h"
#include "framework/ControlAcceso.h"
#include "framework/Estadisticas.h"
#include "framework/Finalizacion.h"
#include "framework/Inicio.h"
#include "framework/LineaComandos.h"
#include "framework/ModGlobal.h"
#include "framework/Senales.h"
#include "framework/VentanaCarga.h"
#include "platform/BarraEstado.h"
#include "core/Prompt.h"
#include "core/Salida.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"

namespace {

// demo holds R1, whose process is RELVANTA.EXE, the program named in SetUp, and passes the access
// check; intruso holds only Z9 and is refused. demo's UNegocio '   2' later shows that the user's
// configuration was read.
const QString kPermisos = QStringLiteral(
    "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('R1', 'c:\\sistema\\RELVANTA.EXE', 'Carga de relvanta'),"
    " ('Z9', 'otro.exe', 'Otro programa');"
    "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('demo', 'R1'), ('intruso', 'Z9');"
    "INSERT INTO ta_usuarios (Nombre, UNegocio) VALUES ('demo', '   2');");

// One Control_Acceso row; egresoNulo comes from EsNulo, so an open row is told by NULL rather than
// by empty text.
struct FilaAcceso {
    qint64 id;
    QString usuario, tarea, egreso;
    bool egresoNulo;
};

// Each test gets its own test database seeded with kPermisos, plus throw-away program and
// configuration folders. SetUp clears the global values and both connections and points the
// executable name and folders at these. TearDown undoes each step and also clears the window the
// signal handler would close, since a test's window is gone once the test ends.
class Inicio : public ::testing::Test {
protected:
    void SetUp() override {
        // Windows are built in several tests, so an application object must exist.
        ASSERT_NE(AplicacionDePrueba(), nullptr);
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(programa.isValid() && config.isValid());
        RestablecerValoresGlobales();
        LiberarDatos();
        LiberarDatosEstadisticas();
        FijarNombreEjecutable(QStringLiteral("relvanta"));
        FijarCarpetaAplicacion(programa.path());
        gIni().FijarCarpetaConfiguracion(config.path());
        gConsultas().FijarArchivoDefiniciones(QString());
        // Each test starts with an empty script, so every box is recorded and can be read back.
        ServicioMensajes::Guionizar();
    }
    void TearDown() override {
        CerrarAlRecibirSenal(nullptr);
        LiberarDatos();
        LiberarDatosEstadisticas();
        FijarNombreEjecutable(QString());
        FijarCarpetaAplicacion(QString());
        gIni().FijarCarpetaConfiguracion(QString());
        gConsultas().FijarArchivoDefiniciones(QString());
        ServicioMensajes::DejarDeGuionizar();
        RestablecerValoresGlobales();
    }

    // Builds the semicolon-separated @Key=value line the program reads: local server, the test
    // file as database, empty password, the same name as user and logged-in user, and cash box 7
    // unless told otherwise.
    QString Comando(const QString& usuario = QStringLiteral("demo"), const QString& caja = QStringLiteral("7")) const {
        return QStringLiteral("@Server=local;@DbName=") + base.Ruta() + QStringLiteral(";@Usuario=") + usuario +
               QStringLiteral(";@Password=;@UsuarioLogeado=") + usuario + QStringLiteral(";@Caja=") + caja +
               QLatin1Char(';');
    }
    // Runs the start-up, with the connections opened ahead as the program does when `anticipar`; the exit
    // code when the process would have ended, else -1.
    int Iniciar(const QString& comando, bool anticipar = false) {
        // Ending the process surfaces here as ProcesoTerminado with its exit code, caught below,
        // so a refused start returns its code instead of ending the test run.
        SalidaInterceptada salida(true);
        QString cadena;
        try {
            // Opening both connections first follows the program's own order; IniciaSistema then
            // has to take them over.
            if (anticipar)
                AnticiparConexiones(comando);
            IniciaSistema(false, comando, cadena, 3);
        } catch (const ProcesoTerminado& t) {
            return t.codigo;
        }
        return -1;
    }
    // Reads every Control_Acceso row in ID order through a connection of its own; gives an empty
    // list when the file cannot be opened.
    std::vector<FilaAcceso> Accesos() const {
        std::vector<FilaAcceso> r;
        auto d = base.Abrir();
        if (!d) return r;
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT ID, Usuario, Tarea, EGRESO FROM Control_Acceso ORDER BY ID"), rs);
        for (; rs.HayFila(); rs.MoveNext())
            r.push_back({rs.Valor(QStringLiteral("ID")).toLongLong(), rs.Texto(QStringLiteral("Usuario")),
                         rs.Texto(QStringLiteral("Tarea")), rs.Texto(QStringLiteral("EGRESO")),
                         rs.EsNulo(QStringLiteral("EGRESO"))});
        return r;
    }
    // Lists V_TA_Cajas as 'IdCajas|Descripcion'; the ids are stored padded with spaces, as '   7'.
    QStringList Cajas() const {
        QStringList r;
        auto d = base.Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT IdCajas, Descripcion FROM V_TA_Cajas ORDER BY IdCajas"), rs);
        for (; rs.HayFila(); rs.MoveNext())
            r << rs.Texto(QStringLiteral("IdCajas")) + QLatin1Char('|') + rs.Texto(QStringLiteral("Descripcion"));
        return r;
    }
    QStringList TextosMostrados() const {
        QStringList r;
        for (const auto& m : ServicioMensajes::Mostrados()) r << m.texto;
        return r;
    }

    // Seeded with kPermisos only; being a fixture member, it is a new file for each test.
    BaseDePrueba base{{}, {kPermisos}};
    QTemporaryDir programa, config;
};

}  // namespace

TEST_F(Inicio, ElCaminoDeInicioYCierre) {
    // -1 means the start ran through without ending the process; on failure the boxes shown are
    // printed.
    ASSERT_EQ(Iniciar(Comando()), -1) << TextosMostrados().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty()) << TextosMostrados().join(QLatin1Char('\n')).toStdString();

    // connection and process-wide values
    ASSERT_TRUE(gDatos().Conectado());
    EXPECT_EQ(gUsuario, QStringLiteral("demo"));
    EXPECT_EQ(gCaja, QStringLiteral("7"));
    EXPECT_EQ(gTimeOut, 360);
    // The DSN text is built from the database path and the user, with a space before UID.
    EXPECT_EQ(gCadenaDsn, QStringLiteral("DSN=") + base.Ruta() + QStringLiteral("; UID=demo"));
    EXPECT_EQ(gUnidadNegocio, QStringLiteral("   2"));   // the configuration was loaded
    EXPECT_EQ(ArchivoAyuda(), QDir(programa.path()).filePath(QStringLiteral("htmlhelp/tarvexion.chm")));
    // statistics database beside the company's, pick-list file in the program folder
    EXPECT_TRUE(gDatosEstadisticas().Conectado());
    EXPECT_TRUE(QFileInfo(RutaBaseEstadisticasSqlite(base.Ruta())).isFile());
    const QString qvl = QDir(programa.path()).filePath(QStringLiteral("consultas.qvl"));
    EXPECT_EQ(gConsultas().ArchivoDefiniciones(), qvl);
    EXPECT_EQ(QFileInfo(qvl).size(), 11 * 1202);
    EXPECT_TRUE(gConsultas().ModoDefiniciones);

    // the access row is open
    auto filas = Accesos();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].id, gIdControlAcceso);
    // User and task are stored in upper case; the task is R1's name.
    EXPECT_EQ(filas[0].usuario, QStringLiteral("DEMO"));
    EXPECT_EQ(filas[0].tarea, QStringLiteral("CARGA DE RELVANTA"));
    EXPECT_TRUE(filas[0].egresoNulo);

    {
        // Scoped so the window is gone before the shut-down is checked.
        VentanaCarga ventana;
        ventana.Show();
        EXPECT_EQ(ventana.Caption(), QStringLiteral("Carga de Relvanta"));
        BarraEstado& b = ventana.Barra();
        EXPECT_EQ(b.Panels(QStringLiteral("MENSAJE")).Text(), QString());
        EXPECT_EQ(b.Panels(QStringLiteral("SERVER")).Text(), QStringLiteral("Srv: local"));
        EXPECT_EQ(b.Panels(QStringLiteral("USUARIO")).Text(), QStringLiteral("Uid: demo"));
        EXPECT_EQ(b.Panels(QStringLiteral("BASEDEDATOS")).Text(), QStringLiteral("Db: ") + base.Ruta());
        EXPECT_EQ(b.Panels(QStringLiteral("BASEDEDATOS")).ToolTipText(), QStringLiteral("Db: ") + base.Ruta());
        // Cash box 7 is not in V_TA_Cajas, so it is added with the description 'CAJA 7', which the
        // panel shows after the number.
        EXPECT_EQ(b.Panels(QStringLiteral("CAJA")).Text(), QStringLiteral("7 CAJA 7"));
        EXPECT_TRUE(b.Panels(QStringLiteral("VERSION")).Text().startsWith(QStringLiteral("V.")));
        EXPECT_EQ(b.Panels(QStringLiteral("VERSION")).ToolTipText(), QString());
        EXPECT_EQ(Cajas(), QStringList{QStringLiteral("   7|CAJA 7")});

        // Closing the window runs the shut-down: the exit time is written and the company
        // connection released.
        ventana.close();
        EXPECT_TRUE(ventana.Finalizada());
        EXPECT_FALSE(ventana.isVisible());
    }
    // shut-down: the row is closed, the company connection released, the pick list and statistics kept
    filas = Accesos();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_FALSE(filas[0].egresoNulo);
    EXPECT_FALSE(filas[0].egreso.isEmpty());
    EXPECT_FALSE(gDatos().Conectado());
    EXPECT_TRUE(gDatosEstadisticas().Conectado());
    EXPECT_EQ(gConsultas().ArchivoDefiniciones(), qvl);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty()) << TextosMostrados().join(QLatin1Char('\n')).toStdString();
}

// The program opens both connections before its window is built; the start-up takes them over and goes
// on as it does when it opens them itself.
TEST_F(Inicio, LasConexionesAbiertasAntesSonLasQueUsaElInicio) {
    ASSERT_EQ(Iniciar(Comando()), -1);   // the first start makes the statistics file
    const auto primera = Accesos();
    // Globals and both connections are dropped and the connection names already present are noted,
    // so only those opened ahead get counted.
    RestablecerValoresGlobales();
    LiberarDatos();
    LiberarDatosEstadisticas();
    const QStringList antes = QSqlDatabase::connectionNames();

    AnticiparConexiones(Comando());
    QStringList abiertas = QSqlDatabase::connectionNames();
    for (const QString& n : antes)
        abiertas.removeAll(n);
    // Opened ahead: one company connection and one statistics connection.
    EXPECT_EQ(abiertas.size(), 2);
    ASSERT_EQ(Iniciar(Comando()), -1);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty()) << TextosMostrados().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(gDatos().Conectado());
    EXPECT_TRUE(gDatosEstadisticas().Conectado());
    EXPECT_EQ(gTimeOut, 360);
    EXPECT_EQ(gUnidadNegocio, QStringLiteral("   2"));
    QStringList ahora = QSqlDatabase::connectionNames();
    for (const QString& n : antes)
        ahora.removeAll(n);
    abiertas.sort();
    ahora.sort();
    EXPECT_EQ(ahora, abiertas);   // taken over, not opened again
    const auto filas = Accesos();
    // Taking the connections over still writes a new access row, left open.
    ASSERT_EQ(filas.size(), primera.size() + 1);
    EXPECT_EQ(filas.back().id, gIdControlAcceso);
    EXPECT_EQ(filas.back().usuario, QStringLiteral("DEMO"));
    EXPECT_EQ(filas.back().tarea, QStringLiteral("CARGA DE RELVANTA"));
    EXPECT_TRUE(filas.back().egresoNulo);
}

TEST_F(Inicio, DosCorridasSeguidasCierranCadaUnaSuFila) {
    // another workstation's run that is still open
    ASSERT_TRUE(base.EjecutarSqlite(QStringLiteral(
        "INSERT INTO Control_Acceso (Maquina, Usuario, Formulario, Tarea, Ingreso, NombreUsuario) "
        "VALUES ('OTRA', 'ANA', 'RELVANTA', 'X', '2024-01-01 10:00:00', 'ana');")));
    // Each run closes its window, which closes its row and releases the company connection;
    // globals and statistics are cleared by hand before the next run.
    for (int corrida = 0; corrida < 2; ++corrida) {
        SCOPED_TRACE(corrida);
        ASSERT_EQ(Iniciar(Comando()), -1);
        VentanaCarga ventana;
        ventana.Show();
        ventana.close();
        ASSERT_TRUE(ventana.Finalizada());
        RestablecerValoresGlobales();
        LiberarDatosEstadisticas();
    }
    const auto filas = Accesos();
    // The other workstation's row plus one row per run.
    ASSERT_EQ(filas.size(), 3u);
    EXPECT_TRUE(filas[0].egresoNulo);   // not ours: untouched
    EXPECT_FALSE(filas[1].egresoNulo);
    EXPECT_FALSE(filas[2].egresoNulo);
    // the cash box is found at the second start, not inserted again
    EXPECT_EQ(Cajas(), QStringList{QStringLiteral("   7|CAJA 7")});
}

// The refusal ends the process with CodigoSalidaSinAcceso after the fixed message under the title
// 'ATENCION!', and no access row is written.
TEST_F(Inicio, UnUsuarioSinPermisoVeElMensajeYElProcesoTermina) {
    EXPECT_EQ(Iniciar(Comando(QStringLiteral("intruso"))), CodigoSalidaSinAcceso);
    ASSERT_FALSE(ServicioMensajes::Mostrados().empty());
    EXPECT_EQ(ServicioMensajes::Mostrados().back().texto, MensajeSinAcceso);
    EXPECT_EQ(ServicioMensajes::Mostrados().back().titulo, QStringLiteral("ATENCION!"));
    EXPECT_TRUE(Accesos().empty());
}

// With the connections opened ahead or not: the file read by the thread that readies the connection or
// reads its schema, or refused before.
TEST_F(Inicio, SinConexionElProcesoTerminaSinCrearNiTocarNada) {
    // Four unusable databases: a path that does not exist, a text file, a folder, and a SQLite
    // file whose stored schema for V_TA_Cajas is cut short.
    QTemporaryDir dir;
    const QString noExiste = dir.filePath(QStringLiteral("no_existe.db"));
    const QString texto = dir.filePath(QStringLiteral("texto.db"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es una base de datos\n");
    }
    const QString carpeta = dir.filePath(QStringLiteral("carpeta.db"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    BaseDePrueba malFormada;
    // writable_schema lets the schema text in sqlite_master be overwritten, which leaves the
    // file's schema malformed for any later reader.
    ASSERT_TRUE(malFormada.EjecutarSqlite(QStringLiteral(
        "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = 'CREATE TABLE V_TA_Cajas (' "
        "WHERE name = 'V_TA_Cajas'; PRAGMA writable_schema = OFF;")));
    // Side files left by the test database are removed before the listing is taken, so any that
    // appear later were written by the start.
    QFile::remove(malFormada.Ruta() + QStringLiteral("-wal"));
    QFile::remove(malFormada.Ruta() + QStringLiteral("-shm"));
    const QStringList archivosMalFormada = QDir(QFileInfo(malFormada.Ruta()).path()).entryList(QDir::Files);
    struct Caso {
        QString comando;
        const char* mensaje;   // part of the message shown
    };
    const Caso casos[] = {
        {QStringLiteral("@Server=local;@DbName=") + noExiste + QStringLiteral(";@Usuario=demo;"), "No existe"},
        {QStringLiteral("@Server=local;@DbName=") + texto + QStringLiteral(";@Usuario=demo;"), "no es una base"},
        {QStringLiteral("@Server=local;@DbName=") + carpeta + QStringLiteral(";@Usuario=demo;"), "no es un archivo"},
        {QStringLiteral("@Server=local;@DbName=") + malFormada.Ruta() + QStringLiteral(";@Usuario=demo;"),
         "no es una base de datos utilizable: malformed database schema (V_TA_Cajas)"},
    };
    // Each case runs both with the connections opened first and without; either way it expects
    // exit code 1, one critical box with the case's text, and no connection name left behind.
    for (const bool anticipar : {false, true}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.comando.toStdString() + (anticipar ? " (opened ahead)" : ""));
            ServicioMensajes::LimpiarMostrados();
            const QStringList conexiones = QSqlDatabase::connectionNames();
            EXPECT_EQ(Iniciar(c.comando, anticipar), 1);
            ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
            EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QLatin1String(c.mensaje)))
                << ServicioMensajes::Mostrados()[0].texto.toStdString();
            EXPECT_EQ(ServicioMensajes::Mostrados()[0].estilo & vb::vbCritical, vb::vbCritical);
            EXPECT_FALSE(gDatos().Conectado());
            EXPECT_EQ(QSqlDatabase::connectionNames(), conexiones);
        }
    }
    // Nothing was made or touched: no file at the missing path, only the text file in the folder,
    // the malformed database's folder as before, the text file's bytes unchanged, and no pick-list
    // file.
    EXPECT_FALSE(QFileInfo::exists(noExiste));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("texto.db")});
    EXPECT_EQ(QDir(QFileInfo(malFormada.Ruta()).path()).entryList(QDir::Files), archivosMalFormada);
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("esto no es una base de datos\n"));
    EXPECT_FALSE(QFileInfo::exists(QDir(programa.path()).filePath(QStringLiteral("consultas.qvl"))));
}

// A SQLite file that is not one of the program's company databases (another application's, or a statistics
// file named in its place), in either journal mode: one message that says so, the process ends, and nothing is
// written into the file or beside it (no journal mode changed, no side file, no statistics file).
TEST_F(Inicio, UnArchivoAjenoSeRechazaSinTocarloNiEscribirAlLado) {
    // The files are made with the sqlite3 C API directly, not through the program's connection
    // code; one uses WAL, and one is named and shaped like a statistics file.
    struct Caso {
        const char* archivo;
        const char* sql;
    } const casos[] = {
        {"ajena.db", "CREATE TABLE notas (id INTEGER PRIMARY KEY, texto TEXT); INSERT INTO notas (texto) VALUES ('hola');"},
        {"ajena_wal.db", "PRAGMA journal_mode = WAL; CREATE TABLE notas (id INTEGER PRIMARY KEY, texto TEXT);"},
        {"empresa.estadisticas.db", "CREATE TABLE TA_CONFIGURACION (CLAVE TEXT, VALOR TEXT);"},
    };
    for (const bool anticipar : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(c.archivo) + (anticipar ? " (opened ahead)" : ""));
            QTemporaryDir dir;
            const QString ruta = dir.filePath(QString::fromLatin1(c.archivo));
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(ruta).constData(), &db), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray antes = f.readAll();
            f.close();
            // Hidden files are listed too, so a side file of any kind would show up.
            const QStringList archivos = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);

            ServicioMensajes::LimpiarMostrados();
            // Both connections are released before and after each start, so no open connection
            // holds the file when it is read back.
            LiberarDatos();
            LiberarDatosEstadisticas();
            EXPECT_EQ(Iniciar(QStringLiteral("@Server=local;@DbName=") + ruta + QStringLiteral(";@Usuario=demo;"), anticipar), 1);
            ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u) << TextosMostrados().join(QStringLiteral(" / ")).toStdString();
            EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("no es una base de datos de empresa de este programa")))
                << ServicioMensajes::Mostrados()[0].texto.toStdString();
            EXPECT_FALSE(gDatos().Conectado());
            LiberarDatos();
            LiberarDatosEstadisticas();
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll() == antes);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), archivos);
        }
    }
    EXPECT_TRUE(Accesos().empty());
}

// No command line, or one that names neither a server nor a database: said in Spanish, with the form it
// takes, and the process ends; no login is asked for.
TEST_F(Inicio, SinServidorNiBaseSeDiceYSeMuestraLaForma) {
    // Blank values count as missing, and a server given with no database, as in '@Server=#;', also
    // gets the notice.
    for (const char* linea : {"", "hola mundo", "@Usuario=demo;@Password=x;", "@Server= ;@DbName= ;", "@Server=#;"}) {
        SCOPED_TRACE(linea);
        LiberarDatos();
        ServicioMensajes::LimpiarMostrados();
        EXPECT_EQ(Iniciar(QString::fromLatin1(linea)), 1);
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u) << TextosMostrados().join(QStringLiteral(" / ")).toStdString();
        const MensajeMostrado& m = ServicioMensajes::Mostrados()[0];
        EXPECT_EQ(m.texto, AvisoSinConexion());
        EXPECT_TRUE(m.texto.contains(QStringLiteral("no indica el servidor ni la base de datos")));
        EXPECT_TRUE(m.texto.contains(QStringLiteral("@Server=SERVIDOR;@DbName=BASE;")));
        EXPECT_EQ(m.estilo & vb::vbCritical, vb::vbCritical);
        EXPECT_FALSE(gDatos().Conectado());
    }
}

TEST_F(Inicio, UnaLineaDeComandosMalFormadaNuncaRompeElProceso) {
    // Lines with stray separators, empty keys and values, control characters, and a cash box
    // number too large for 32 bits; each must end with code 1 and no connection.
    const char* lineas[] = {"", ";;;===@", "@Server", "@Server=;@DbName=;@Usuario=;", "@DbName=@Usuario=;@Caja",
                            "@@@@Server==#;@DbName=#;", "@Server=#;@Usuario=x;@DbName=;", "\x01\x02 @Caja=99999999999;"};
    for (const char* l : lineas) {
        SCOPED_TRACE(l);
        LiberarDatos();
        const int codigo = Iniciar(QString::fromLatin1(l));
        EXPECT_EQ(codigo, 1);
        EXPECT_FALSE(gDatos().Conectado());
    }
    // None of these starts wrote an access row.
    EXPECT_TRUE(Accesos().empty());
}

TEST_F(Inicio, UnPasoQueFallaSeAvisaYElControlDeAccesoSeHaceIgual) {
    // the users table is gone: the configuration load cannot read the user's row
    ASSERT_TRUE(base.EjecutarSqlite(QStringLiteral("DROP TABLE ta_usuarios;")));
    // A failing step is reported in one box and the start still completes, returning -1.
    ASSERT_EQ(Iniciar(Comando()), -1);
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.startsWith(QStringLiteral("No se pudo completar el inicio")));
    EXPECT_EQ(Accesos().size(), 1u);
}

TEST_F(Inicio, UnaSenalDeTerminacionCierraComoLaCajaDeCierre) {
    ASSERT_EQ(Iniciar(Comando()), -1);
    VentanaCarga ventana;
    ventana.Show();
    // The window to close on a signal is given after it is shown.
    CerrarAlRecibirSenal(&ventana);
    const int antes = SenalesAtendidas();
    ::raise(SIGTERM);
    // Up to 1000 rounds of event processing while waiting for the close the handler queued.
    for (int i = 0; i < 1000 && !ventana.Finalizada(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The handler counted exactly this one signal.
    EXPECT_EQ(SenalesAtendidas(), antes + 1);
    EXPECT_TRUE(ventana.Finalizada());
    EXPECT_FALSE(ventana.isVisible());
    const auto filas = Accesos();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_FALSE(filas[0].egresoNulo);
}

TEST_F(Inicio, UnaSenalDuranteElInicioCierraLaVentanaCuandoAparece) {
    // No window yet: the SIGINT raised now must be held until a window is given.
    CerrarAlRecibirSenal(nullptr);
    ::raise(SIGINT);
    ASSERT_EQ(Iniciar(Comando()), -1);
    // the window's load lets pending events run: the close must wait until it is shown
    VentanaCarga ventana;
    ventana.Show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // After twenty rounds of events while shown, the window is still open and has finished
    // loading, as the CAJA panel shows.
    EXPECT_FALSE(ventana.Finalizada());
    EXPECT_EQ(ventana.Barra().Panels(QStringLiteral("CAJA")).Text(), QStringLiteral("7 CAJA 7"));
    // Giving the window lets the held signal close it.
    CerrarAlRecibirSenal(&ventana);
    for (int i = 0; i < 1000 && !ventana.Finalizada(); ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(ventana.Finalizada());
    EXPECT_FALSE(ventana.isVisible());
    const auto filas = Accesos();
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_FALSE(filas[0].egresoNulo);
}

TEST_F(Inicio, LaBarraDeEstadoSeLlenaUnaSolaVez) {
    // Connected directly to the test database, not through the start-up, with a server name for
    // the SERVER panel.
    ASSERT_TRUE(base.Conectar(gDatos(), QStringLiteral("demo")));
    gDatos().setServidor(QStringLiteral("local"));
    FormularioVB ventana;
    BarraEstado barra(&ventana);
    // Panels are found by key, so only these six get filled.
    for (const char* k : {"MENSAJE", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "VERSION"})
        barra.Panels().Add(QString::fromLatin1(k));

    gCaja.clear();   // an empty cash box is box 1
    IniciarBarraEstado(barra, QStringLiteral("hola"));
    EXPECT_EQ(gCaja, QStringLiteral("1"));
    EXPECT_EQ(barra.Panels(QStringLiteral("MENSAJE")).Text(), QStringLiteral("hola"));
    EXPECT_EQ(barra.Panels(QStringLiteral("CAJA")).Text(), QStringLiteral("1 CAJA 1"));
    EXPECT_EQ(barra.Panels(QStringLiteral("SERVER")).Text(), QStringLiteral("Srv: local"));
    EXPECT_EQ(Cajas(), QStringList{QStringLiteral("   1|CAJA 1")});

    // a second call changes the message only
    gDatos().setServidor(QStringLiteral("otro"));
    gCaja = QStringLiteral("2");
    IniciarBarraEstado(barra, QStringLiteral("chau"));
    EXPECT_EQ(barra.Panels(QStringLiteral("MENSAJE")).Text(), QStringLiteral("chau"));
    EXPECT_EQ(barra.Panels(QStringLiteral("SERVER")).Text(), QStringLiteral("Srv: local"));
    EXPECT_EQ(barra.Panels(QStringLiteral("CAJA")).Text(), QStringLiteral("1 CAJA 1"));
    EXPECT_EQ(Cajas(), QStringList{QStringLiteral("   1|CAJA 1")});

    // a cash box that exists keeps its own description; an apostrophe reaches SQL doubled
    ASSERT_TRUE(base.EjecutarSqlite(QStringLiteral("INSERT INTO V_TA_Cajas VALUES ('   5', 'Mostrador');")));
    BarraEstado otra(&ventana);
    otra.Panels().Add(QStringLiteral("SERVER"));
    otra.Panels().Add(QStringLiteral("CAJA"));
    gCaja = QStringLiteral("5");
    IniciarBarraEstado(otra, QString());
    // Box 5 exists as '   5' and keeps its description.
    EXPECT_EQ(otra.Panels(QStringLiteral("CAJA")).Text(), QStringLiteral("5 Mostrador"));
    BarraEstado tercera(&ventana);
    tercera.Panels().Add(QStringLiteral("CAJA"));
    gCaja = QStringLiteral("9'");
    IniciarBarraEstado(tercera, QString());
    // "9'" is not found and gets a row of its own, so there are three rows now.
    EXPECT_EQ(tercera.Panels(QStringLiteral("CAJA")).Text(), QStringLiteral("9' CAJA 9'"));
    EXPECT_EQ(Cajas().size(), 3);
}

TEST_F(Inicio, ConfigurarFormularioDaElEstiloALaBarraDeHerramientas) {
    // Each style is tried with the bar first set the other way, so only ConfigurarFormulario can
    // give it the value of gFlatToolbars.
    for (double estilo : {0.0, 1.0}) {
        gFlatToolbars = estilo;
        FormularioVB ventana;
        auto* barra = new TulvaBar(&ventana);
        barra->setObjectName(QStringLiteral("TulvaBar1"));
        barra->Style(estilo == 0 ? 1 : 0);
        ConfigurarFormulario(&ventana);
        EXPECT_EQ(barra->Style(), static_cast<int>(estilo));
    }
    // the multiple-document main window gets the icon only
    gFlatToolbars = 1;
    FormularioVB mdi;
    mdi.setObjectName(QStringLiteral("frmMDI"));
    auto* barra = new TulvaBar(&mdi);
    barra->setObjectName(QStringLiteral("TulvaBar1"));
    barra->Style(0);
    ConfigurarFormulario(&mdi);
    // frmMDI's bar keeps style 0 although gFlatToolbars is 1.
    EXPECT_EQ(barra->Style(), 0);
}
