// What a start finds beside the company file and on its disk, with the program in processes of its own (the
// scripted driver): the temporary files of a statistics file whose building was killed go at the next start,
// while those of a building still alive in another process stay; a full disk is named as such; a fifo under
// a name the start opens never holds it.
#include "ProcesoRobot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>

#include "core/ArchivoComun.h"
#include "framework/Estadisticas.h"
#include "support/ArchivoAjeno.h"
#include "support/BaseDePrueba.h"
#include "support/Omitir.h"
#include "support/RutaFuente.h"

using namespace proceso_robot;

namespace {

const QString kPermisos = QStringLiteral(
    "INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES ('0310', 'relvanta', 'Carga de Relvanta');"
    "INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES ('demo', '0310');");

// Polls `condicion` until it holds (true) or `msMax` pass (false).
bool Esperar(const std::function<bool()>& condicion, int msMax = 60000) {
    QElapsedTimer reloj;
    reloj.start();
    while (!condicion()) {
        if (reloj.elapsed() > msMax)
            return false;
        QThread::msleep(20);
    }
    return true;
}

class ArchivosDelArranque : public ::testing::Test {
protected:
    void SetUp() override {
        if (Robot().isEmpty())
            RV_OMITIR_SIN("the scripted driver is not built");
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(config.isValid() && trabajo.isValid());
    }
    // A start of the program on the company file: the driver with nothing to play; its lines.
    QString Arrancar() {
        Corrida c;
        EXPECT_TRUE(c.Iniciar({}, base.Ruta(), config.path()));
        EXPECT_TRUE(c.Terminar(120000));
        EXPECT_TRUE(c.TerminoBien()) << c.Todo().toStdString();
        return c.Todo();
    }

    BaseDePrueba base{{}, {kPermisos}};
    QTemporaryDir config, trabajo;
};

// Another process builds the statistics file (the demo-database tool, as slow as a large script makes it) and
// is stopped half way, its temporary file and log beside the company file: a start meanwhile leaves them, and
// the building, let go on, ends by itself and removes them. Killed half way instead, it leaves them for good
// until the next start, which removes them all.
TEST_F(ArchivosDelArranque, LoQueDejaUnaCreacionMuertaSeBorraYLaDeOtraVivaNo) {
    const QString crear = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta-creardb"));
    if (crear.isEmpty())
        RV_OMITIR_SIN("relvanta-creardb is not built");
    const QString estadisticas = RutaBaseEstadisticasSqlite(base.Ruta());
    const QString lento = trabajo.filePath(QStringLiteral("lento.sql"));
    {
        QFile f(lento);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("CREATE TABLE TA_CONFIGURACION (CLAVE TEXT, VALOR TEXT);\n"
                "CREATE TABLE relleno (x);\n"
                "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 5000000) "
                "INSERT INTO relleno SELECT i FROM c;\n");
    }
    const QDir carpeta = QFileInfo(estadisticas).dir();
    const auto temporales = [&] {
        return carpeta.entryList({QFileInfo(estadisticas).fileName() + QStringLiteral(".*.nueva*")}, QDir::Files | QDir::Hidden,
                                 QDir::Name);
    };
    // Half way: its temporary file and the log SQLite writes the rows into.
    const auto aMitad = [&](QProcess& p) {
        p.start(crear, {estadisticas, lento});
        EXPECT_TRUE(p.waitForStarted(10000));
        return Esperar([&] { return temporales().filter(QStringLiteral("-wal")).size() == 1; });
    };

    QProcess vivo;
    ASSERT_TRUE(aMitad(vivo)) << temporales().join(QLatin1Char(' ')).toStdString();
    ::kill(static_cast<pid_t>(vivo.processId()), SIGSTOP);
    const QStringList suyos = temporales();
    Arrancar();
    EXPECT_EQ(temporales(), suyos);
    EXPECT_TRUE(QFileInfo::exists(estadisticas));   // the start built its own meanwhile
    // Let go on, it ends by itself (the file it built is not put in place: the start's is there) and takes its
    // temporary files with it.
    ::kill(static_cast<pid_t>(vivo.processId()), SIGCONT);
    ASSERT_TRUE(vivo.waitForFinished(120000));
    EXPECT_TRUE(QString::fromLocal8Bit(vivo.readAllStandardError()).contains(QStringLiteral("ya existe")));
    EXPECT_TRUE(temporales().isEmpty()) << temporales().join(QLatin1Char(' ')).toStdString();

    FuncionesSqlite::BorrarBaseSqlite(estadisticas);
    QProcess muerto;
    ASSERT_TRUE(aMitad(muerto));
    muerto.kill();   // SIGKILL
    ASSERT_TRUE(muerto.waitForFinished(10000));
    ASSERT_FALSE(temporales().isEmpty());
    Arrancar();
    EXPECT_TRUE(temporales().isEmpty()) << temporales().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Sqlite(estadisticas).Integridad(), QStringLiteral("ok"));
}

// A fifo another user made (where the test can) under a name the start opens: in the company folder, named
// like an abandoned building of the statistics file or like the journal of either file; in the user's
// configuration folder, as the INI file or the window places. No start waits on it. The company file's journal
// stops the start with one message naming what is in the way; anything else is passed over, said in the log,
// and the program runs and closes as always. The fifo is left as it stands.
TEST_F(ArchivosDelArranque, UnaTuberiaEnLugarDeUnArchivoNoDetieneElArranque) {
    const QString estadisticas = RutaBaseEstadisticasSqlite(base.Ruta());
    const QString carpetaIni = config.path() + QStringLiteral("/relvanta");
    ASSERT_TRUE(QDir().mkpath(carpetaIni));
    const struct {
        QString ruta;
        bool sigue;   // the start goes on
    } casos[] = {
        {estadisticas + QStringLiteral(".4242-0.nueva"), true},
        {base.Ruta() + QStringLiteral("-journal"), false},
        {estadisticas + QStringLiteral("-journal"), true},
        {carpetaIni + QStringLiteral("/KM400qt.INI"), true},
        {carpetaIni + QStringLiteral("/ventanas.ini"), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.ruta.toStdString());
        bool ajena = false;
        QFile::remove(c.ruta);   // what an earlier start wrote there
        ASSERT_TRUE(PlantarTuberia(c.ruta, &ajena));
        Corrida corrida;
        ASSERT_TRUE(corrida.Iniciar({}, base.Ruta(), config.path()));
        // A start held on the fifo ends only when it is killed.
        const bool termino = corrida.Terminar(120000);
        if (!termino)
            corrida.Matar();
        ASSERT_TRUE(termino) << "the start waited on the fifo (planted by " << (ajena ? "another user" : "this one") << ")";
        const QString todo = corrida.Todo();
        EXPECT_EQ(corrida.TerminoBien(), c.sigue) << todo.toStdString();
        if (!c.sigue) {
            const QStringList cajas = corrida.Con(QStringLiteral("CAJA "));
            ASSERT_EQ(cajas.size(), 1) << todo.toStdString();
            EXPECT_TRUE(cajas[0].contains(c.ruta + QStringLiteral("\" de la base de datos hay una tubería (fifo)")))
                << cajas[0].toStdString();
        } else if (!c.ruta.contains(QStringLiteral(".nueva"))) {
            EXPECT_TRUE(todo.contains(c.ruta)) << "the log does not say what was passed over: " << todo.toStdString();
        }
        EXPECT_EQ(archivo_comun::QueHay(c.ruta), QStringLiteral("una tubería (fifo)"));
        ASSERT_EQ(::unlink(QFile::encodeName(c.ruta).constData()), 0);
    }
}

// Another user of a shared folder (opened to everyone, with its sticky bit) leaves beside the company file a log
// made on a copy of it (SupervisorAcceso their own login, every price 0.01), a hot journal of such a copy, a
// shared memory or a run lock of their own. The start replays, rolls back or trusts none: it says so in one
// message naming the file and its owner, and ends; the company file keeps every byte.
TEST_F(ArchivosDelArranque, LoQueOtroUsuarioDejaJuntoALaBaseNoSeToma) {
    if (::geteuid() != 0)
        RV_OMITIR_SIN("the superuser, to hand a file to another user");
    const QByteArray carpeta = QFile::encodeName(QFileInfo(base.Ruta()).absolutePath());
    ASSERT_EQ(::chmod(carpeta.constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(base.Ruta()).constData(), 0644), 0);
    const char* const cambio = "INSERT OR REPLACE INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SupervisorAcceso', 'intruso');"
                               "UPDATE V_MV_RELVANTA SET Precio = 0.01";
    QTemporaryDir suya;
    ASSERT_TRUE(suya.isValid());
    const QByteArray log = LogDeUnaCopia(base.Ruta(), suya.filePath(QStringLiteral("log.db")), cambio);
    const QByteArray diario = DiarioDeUnaCopia(base.Ruta(), suya.filePath(QStringLiteral("diario.db")), cambio,
                                               "DELETE FROM TA_CONFIGURACION");
    ASSERT_FALSE(log.isEmpty());
    ASSERT_FALSE(diario.isEmpty());
    const struct {
        const char* lado;
        QByteArray contenido;
    } casos[] = {{"-wal", log}, {"-journal", diario}, {"-shm", QByteArray()}, {"-corridas", QByteArray()}};
    for (const auto& c : casos) {
        const QString ruta = base.Ruta() + QLatin1String(c.lado);
        SCOPED_TRACE(ruta.toStdString());
        const QByteArray antes = ContenidoDe(base.Ruta());
        QFile::remove(ruta);
        ASSERT_TRUE(PonerDe(ruta, c.contenido, 65534));
        Corrida corrida;
        ASSERT_TRUE(corrida.Iniciar({}, base.Ruta(), config.path()));
        ASSERT_TRUE(corrida.Terminar(120000));
        EXPECT_FALSE(corrida.TerminoBien());
        const QStringList cajas = corrida.Con(QStringLiteral("CAJA "));
        ASSERT_EQ(cajas.size(), 1) << corrida.Todo().toStdString();
        EXPECT_TRUE(cajas[0].contains(QStringLiteral("\"%1\" junto a la base de datos es del usuario %2")
                                          .arg(ruta, archivo_comun::NombreDeUsuario(65534))))
            << cajas[0].toStdString();
        EXPECT_TRUE(ContenidoDe(base.Ruta()) == antes) << "the company file changed";
        EXPECT_TRUE(ContenidoDe(ruta) == c.contenido);
        ASSERT_TRUE(QFile::remove(ruta));
    }
    // What the log held would have been taken: the same log of the company file's owner is replayed.
    ASSERT_TRUE(PonerDe(base.Ruta() + QStringLiteral("-wal"), log, ::geteuid()));
    Arrancar();
    EXPECT_EQ(Sqlite(base.Ruta()).Filas(QStringLiteral("SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'SupervisorAcceso'")),
              (std::vector<std::vector<QVariant>>{{QStringLiteral("intruso")}}));
}

// The company file on a disk with no room left: the start names the lack of space, in one message, and ends.
// The disk is a small memory file system of a mount namespace of its own (unshare), filled up.
TEST_F(ArchivosDelArranque, ConElDiscoLlenoElArranqueLoDice) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        RV_OMITIR_SIN("unshare (util-linux)");
    const QString guion = trabajo.filePath(QStringLiteral("guion.txt"));
    {
        QFile f(guion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString montaje = trabajo.filePath(QStringLiteral("disco"));
    ASSERT_TRUE(QDir().mkpath(montaje));
    const qint64 tamano = QFileInfo(base.Ruta()).size() + 512 * 1024;
    const QString empresa = montaje + QStringLiteral("/empresa.db");
    QProcess p;
    EntornoDelPrograma(p, config.path());
    QProcessEnvironment env = p.processEnvironment();
    env.insert(QStringLiteral("RV_MONTAJE"), montaje);
    env.insert(QStringLiteral("RV_BASE"), base.Ruta());
    env.insert(QStringLiteral("RV_TAMANO"), QString::number(tamano));
    env.insert(QStringLiteral("RV_ROBOT"), Robot());
    env.insert(QStringLiteral("RV_GUION"), guion);
    env.insert(QStringLiteral("RV_CONEXION"), Conexion(empresa));
    p.setProcessEnvironment(env);
    p.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount -t tmpfs -o size=$RV_TAMANO tmpfs \"$RV_MONTAJE\" || exit 77; "
                                     "cp \"$RV_BASE\" \"$RV_MONTAJE/empresa.db\" || exit 78; "
                                     "dd if=/dev/zero of=\"$RV_MONTAJE/relleno\" bs=4096 2>/dev/null; "
                                     "exec \"$RV_ROBOT\" \"$RV_GUION\" \"$RV_CONEXION\"")});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitCode() == 77)
        RV_OMITIR_SIN("no mount namespace of its own with a memory file system here: " +
                      QString::fromUtf8(p.readAllStandardError()).toStdString());
    QStringList cajas;
    for (const QString& l : salida.split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("CAJA ")))
            cajas << l;
    ASSERT_EQ(cajas.size(), 1) << salida.toStdString();
    EXPECT_TRUE(cajas[0].contains(QStringLiteral("No queda espacio libre en el disco"))) << cajas[0].toStdString();
    EXPECT_FALSE(cajas[0].contains(QStringLiteral("no es una base de datos utilizable"))) << cajas[0].toStdString();
    EXPECT_EQ(p.exitCode(), 1) << salida.toStdString();
}

// The company file alone mounted into another folder (as a container is given it) while a run holds it by its own
// name: a start by the mounted name shows one box saying the file is open under another name and ends, nothing made
// beside that name (a log of its own there lost what one run stored); once the run has closed, the mounted name
// starts as any other.
TEST_F(ArchivosDelArranque, UnArranquePorOtroNombreDelArchivoAbiertoSeRehusa) {
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        RV_OMITIR_SIN("unshare (util-linux)");
    const QString guion = trabajo.filePath(QStringLiteral("guion.txt"));
    {
        QFile f(guion);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString montaje = trabajo.filePath(QStringLiteral("montado"));
    ASSERT_TRUE(QDir().mkpath(montaje));
    const QString otro = montaje + QStringLiteral("/empresa.db");
    {
        QFile punto(otro);
        ASSERT_TRUE(punto.open(QIODevice::WriteOnly));
    }
    // A start by the mounted name, in a mount namespace of its own: its boxes, or nothing when none can be had.
    const auto porElOtroNombre = [&](int& salidaDelProceso) {
        QProcess p;
        EntornoDelPrograma(p, config.path());
        QProcessEnvironment env = p.processEnvironment();
        env.insert(QStringLiteral("RV_ARCHIVO"), base.Ruta());
        env.insert(QStringLiteral("RV_MONTAJE"), otro);
        env.insert(QStringLiteral("RV_ROBOT"), Robot());
        env.insert(QStringLiteral("RV_GUION"), guion);
        env.insert(QStringLiteral("RV_CONEXION"), Conexion(otro));
        p.setProcessEnvironment(env);
        p.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                          QStringLiteral("mount --bind \"$RV_ARCHIVO\" \"$RV_MONTAJE\" || exit 77; "
                                         "exec \"$RV_ROBOT\" \"$RV_GUION\" \"$RV_CONEXION\"")});
        EXPECT_TRUE(p.waitForFinished(120000));
        salidaDelProceso = p.exitCode();
        const QString salida = QString::fromUtf8(p.readAllStandardOutput());
        QStringList cajas;
        for (const QString& l : salida.split(QLatin1Char('\n')))
            if (l.startsWith(QStringLiteral("CAJA ")))
                cajas << l;
        return cajas;
    };

    const QString soltar = trabajo.filePath(QStringLiteral("soltar"));
    Corrida propia;
    ASSERT_TRUE(propia.Iniciar({QStringLiteral("barrera ") + soltar, QStringLiteral("cerrar")}, base.Ruta(), config.path()));
    ASSERT_TRUE(propia.Esperar(QStringLiteral("FASE barrera"), 120000)) << propia.Todo().toStdString();
    int salida = 0;
    const QStringList cajas = porElOtroNombre(salida);
    if (salida == 77)
        RV_OMITIR_SIN("no mount namespace of its own here");
    ASSERT_EQ(cajas.size(), 1) << cajas.join(u'\n').toStdString();
    EXPECT_TRUE(cajas[0].contains(QStringLiteral("Error de conexión")) && cajas[0].contains(QStringLiteral("otro nombre")))
        << cajas[0].toStdString();
    EXPECT_EQ(salida, 1);
    EXPECT_EQ(QDir(montaje).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{QStringLiteral("empresa.db")});

    {
        QFile f(soltar);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(propia.Terminar(120000));
    EXPECT_TRUE(propia.TerminoBien()) << propia.Todo().toStdString();
    const QStringList despues = porElOtroNombre(salida);
    EXPECT_FALSE(despues.join(u'\n').contains(QStringLiteral("otro nombre"))) << despues.join(u'\n').toStdString();
    EXPECT_EQ(salida, 0);
}

}  // namespace
