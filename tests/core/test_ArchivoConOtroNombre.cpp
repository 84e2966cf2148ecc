// One company file reached by two names at once: SQLite finds the file's log, shared memory and journal by the
// name it was opened by, so a second name gives the file a second log, and the work one of them holds committed is
// lost to the other. A connection by a name that leads to other side files than a connection open now is refused
// before it reads or writes anything, in words that say so; names that lead to the same side files (the same name
// written otherwise, a linked folder) share the file. In one process, names made by links, judged against the rule
// on every pair; and across processes, a file mounted into another folder (a mount namespace of its own), in both
// orders, with what the first run committed found whole afterwards by the other name. A run killed by one name stops
// a start by another until that name has taken its log up, the same path in another folder included; where the file
// system keeps no mark of it, nothing is refused for want of one.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <signal.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"
#include "support/BaseDePrueba.h"
#include "support/EscritoresMuertos.h"
#include "support/LlamadasRehusadas.h"
#include "support/Omitir.h"

namespace otro_nombre {

const char* const kVariable = "RV_OTRO_NOMBRE";

// Systems where the file's extended attributes cannot be kept: one that keeps none (tmpfs without them, a share that
// does not carry them), and one where they are read but this user can neither set nor take one away (a read-only
// file or mount, a share that keeps what another wrote).
struct Sistema {
    const char* nombre;
    std::vector<long> llamadas;
    int error;
};
const Sistema kSistemas[] = {
    {"sinatributos",
     {SYS_setxattr, SYS_lsetxattr, SYS_fsetxattr, SYS_getxattr, SYS_lgetxattr, SYS_fgetxattr, SYS_listxattr,
      SYS_llistxattr, SYS_flistxattr, SYS_removexattr, SYS_lremovexattr, SYS_fremovexattr},
     EOPNOTSUPP},
    {"atributosfijos",
     {SYS_setxattr, SYS_lsetxattr, SYS_fsetxattr, SYS_removexattr, SYS_lremovexattr, SYS_fremovexattr},
     EACCES},
};

QByteArray HuellaDe(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

// The side files a connection by `ruta` would leave there, that stand now.
std::string LadosDe(const QString& ruta) {
    QStringList r;
    for (const char* sufijo : {"-wal", "-shm", "-journal", "-corridas"})
        if (QFileInfo::exists(ruta + QLatin1String(sufijo)))
            r << ruta + QLatin1String(sufijo);
    return r.join(u' ').toStdString();
}

// A connection of the program by `ruta`: whether it opened, and its error.
bool Conectar(AccesoDatos& datos, const QString& ruta, QString& error) {
    datos.setServidor(QStringLiteral("local"));
    datos.setBaseDatos(ruta);
    datos.setUsuario(QStringLiteral("prueba"));
    const bool ok = datos.Conectar(false, 3, QString(), true, false);
    error = datos.Errores().Vacia() ? QString() : datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
    return ok;
}

// A run of the program's connection by `ruta` in a process of its own (DISABLED_Corrida, `que`), with the calls of
// `sistema` refused: its line ("ABIERTA <rows>", "RECHAZADA <why>"), or all it printed where it gave none.
QString Corrida(const QString& ruta, const char* que, const char* sistema = "") {
    const std::unique_ptr<QProcess> p = OtraCorrida(QStringLiteral("ArchivoConOtroNombre.DISABLED_Corrida"), kVariable,
                                                    ruta + u'|' + QLatin1String(que) + u'|' + QLatin1String(sistema));
    EXPECT_TRUE(p->waitForFinished(120000));
    const QString salida = QString::fromUtf8(p->readAllStandardOutput());
    for (const QString& linea : salida.split(u'\n'))
        if (linea.startsWith(QStringLiteral("ABIERTA ")) || linea.startsWith(QStringLiteral("RECHAZADA ")))
            return linea;
    return salida + QString::fromUtf8(p->readAllStandardError());
}

// A run by `ruta`, its calls of `sistema` refused, holding the file with 1,800 rows committed in its log (beside that
// name, not yet in the file) until its input ends; `salida` gets "ABIERTA", or what it printed instead.
std::unique_ptr<QProcess> Teniendo(const QString& ruta, const char* sistema, std::string& salida) {
    std::unique_ptr<QProcess> p = OtraCorrida(QStringLiteral("ArchivoConOtroNombre.DISABLED_Corrida"), kVariable,
                                              ruta + QStringLiteral("|tener|") + QLatin1String(sistema));
    QByteArray todo;
    while (!todo.contains("ABIERTA\n") && !todo.contains("SIN FILTRO\n") && p->waitForReadyRead(120000))
        todo += p->readAllStandardOutput();
    salida = todo.contains("ABIERTA\n") ? "ABIERTA" : (todo + p->readAllStandardError()).toStdString();
    return p;
}

// Such a run killed, its rows left in its log: "ABIERTA", or what it printed instead.
std::string MuertaTeniendo(const QString& ruta, const char* sistema = "") {
    std::string salida;
    const std::unique_ptr<QProcess> muerta = Teniendo(ruta, sistema, salida);
    muerta->kill();
    muerta->waitForFinished(60000);
    return salida;
}

// This test program run again for `prueba` alone in a mount namespace of its own (unshare, root there alone), once
// `montar` (sh, with `variables` set) has mounted there what it needs: exit code 77 where it cannot. Started, not
// waited for.
std::unique_ptr<QProcess> EnSusMontajes(const QString& montar, const char* prueba,
                                        const std::vector<std::pair<QString, QString>>& variables) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = EntornoDeOtraCorrida();
    for (const auto& [nombre, valor] : variables)
        env.insert(nombre, valor);
    env.insert(QStringLiteral("RV_PROGRAMA"), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    p->setProcessEnvironment(env);
    p->start(QStandardPaths::findExecutable(QStringLiteral("unshare")),
             {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
              montar + QStringLiteral("; exec \"$RV_PROGRAMA\" --gtest_also_run_disabled_tests --gtest_filter=") +
                  QLatin1String(prueba)});
    return p;
}

// Every pair of names of one file, the first kept open while the second opens: the second is taken exactly when it
// leads SQLite to the first one's side files (the same file by its name, every link in the way followed), else
// refused with the file named and "otro nombre", and nothing read or made beside its name.
TEST(ArchivoConOtroNombre, UnSegundoNombreDelArchivoSeRehusaSalvoQueLleveAlMismoDiario) {
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    QTemporaryDir otra;
    ASSERT_TRUE(otra.isValid());
    const QFileInfo fi(base.Ruta());
    const QDir carpeta = fi.dir();
    const QString enlaceCarpeta = otra.filePath(QStringLiteral("carpeta"));
    ASSERT_TRUE(QFile::link(carpeta.path(), enlaceCarpeta));
    const QString duroAca = carpeta.filePath(QStringLiteral("otro.db"));
    const QString duroAlla = otra.filePath(QStringLiteral("prueba.db"));
    const QString simbolico = otra.filePath(QStringLiteral("simbolico.db"));
    ASSERT_EQ(::link(QFile::encodeName(base.Ruta()).constData(), QFile::encodeName(duroAca).constData()), 0);
    ASSERT_EQ(::link(QFile::encodeName(base.Ruta()).constData(), QFile::encodeName(duroAlla).constData()), 0);
    ASSERT_TRUE(QFile::link(base.Ruta(), simbolico));
    // Relative names from the other folder, the test's own folder given back whatever happens.
    const struct Carpeta {
        QString previa = QDir::currentPath();
        ~Carpeta() { QDir::setCurrent(previa); }
    } carpetaPrevia;
    ASSERT_TRUE(QDir::setCurrent(otra.path()));
    const QStringList nombres = {base.Ruta(),
                                 carpeta.path() + QStringLiteral("/./") + fi.fileName(),
                                 enlaceCarpeta + QLatin1Char('/') + fi.fileName(),
                                 simbolico,
                                 QStringLiteral("carpeta/") + fi.fileName(),
                                 duroAca,
                                 duroAlla,
                                 QStringLiteral("prueba.db")};
    for (const QString& primero : nombres) {
        for (const QString& segundo : nombres) {
            SCOPED_TRACE((primero + QStringLiteral(" then ") + segundo).toStdString());
            const bool mismoDiario = QFileInfo(primero).canonicalFilePath() == QFileInfo(segundo).canonicalFilePath();
            AccesoDatos a, cerrada;
            QString error;
            ASSERT_TRUE(Conectar(a, primero, error)) << error.toStdString();
            // A second connection by the first name, closed: SQLite keeps its descriptor (the file's locks are held by
            // the first) and hands it to the next connection of the process instead of opening the file again.
            ASSERT_TRUE(Conectar(cerrada, primero, error)) << error.toStdString();
            cerrada.Desconectar();
            const QString canonico = QFileInfo(segundo).canonicalFilePath();
            const std::string ladosAntes = LadosDe(canonico);
            const QByteArray antes = HuellaDe(base.Ruta());
            AccesoDatos b;
            const bool tomada = Conectar(b, segundo, error);
            EXPECT_EQ(tomada, mismoDiario) << error.toStdString();
            if (!tomada) {
                EXPECT_TRUE(error.contains(QStringLiteral("otro nombre")) && error.contains(QFileInfo(segundo).fileName()))
                    << error.toStdString();
                EXPECT_EQ(LadosDe(canonico), ladosAntes);
                EXPECT_EQ(HuellaDe(base.Ruta()), antes);
            }
            b.Desconectar();
            a.Desconectar();
            // One at a time, any name opens the file.
            ASSERT_TRUE(Conectar(b, segundo, error)) << error.toStdString();
            b.Desconectar();
        }
    }
}

// A reader behind the window opens the file by its connection's name and shares it; by another name it is refused.
TEST(ArchivoConOtroNombre, UnLectorPorOtroNombreSeRehusa) {
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    const QString duro = QFileInfo(base.Ruta()).dir().filePath(QStringLiteral("duro.db"));
    ASSERT_EQ(::link(QFile::encodeName(base.Ruta()).constData(), QFile::encodeName(duro).constData()), 0);
    AccesoDatos a;
    QString error;
    ASSERT_TRUE(Conectar(a, base.Ruta(), error)) << error.toStdString();
    sqlite3* mismo = FuncionesSqlite::AbrirSoloLectura(QFile::encodeName(base.Ruta()), &error);
    EXPECT_TRUE(mismo) << error.toStdString();
    sqlite3_close(mismo);
    sqlite3* otro = FuncionesSqlite::AbrirSoloLectura(QFile::encodeName(duro), &error);
    EXPECT_FALSE(otro);
    sqlite3_close(otro);
    EXPECT_TRUE(error.contains(QStringLiteral("otro nombre"))) << error.toStdString();
    EXPECT_EQ(LadosDe(duro), "");
}

// A run by one name killed with 1,800 rows committed in its log (beside that name, not yet in the file): no run holds
// the file now, and a connection by another name would neither see those rows nor be stopped, and its own commits
// would later be overwritten by them. It is refused, naming the name to open the file by, nothing made beside its
// own name; opened once by that name, the rows are in the file, and then the other name opens it too.
TEST(ArchivoConOtroNombre, UnDiarioQueQuedoConOtroNombreNoSePierde) {
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    const QString duro = QFileInfo(base.Ruta()).dir().filePath(QStringLiteral("duro.db"));
    ASSERT_EQ(::link(QFile::encodeName(base.Ruta()).constData(), QFile::encodeName(duro).constData()), 0);
    ASSERT_EQ(MuertaTeniendo(duro), "ABIERTA");
    ASSERT_GT(QFileInfo(duro + QStringLiteral("-wal")).size(), 0);

    const std::string lados = LadosDe(base.Ruta());
    const QByteArray antes = HuellaDe(base.Ruta());
    AccesoDatos datos;
    QString error;
    EXPECT_FALSE(Conectar(datos, base.Ruta(), error));
    datos.Desconectar();
    EXPECT_TRUE(error.contains(QStringLiteral("otro nombre")) && error.contains(QLatin1Char('"') + duro + QLatin1Char('"')))
        << error.toStdString();
    EXPECT_EQ(LadosDe(base.Ruta()), lados);
    EXPECT_EQ(HuellaDe(base.Ruta()), antes);
    sqlite3* lector = FuncionesSqlite::AbrirSoloLectura(QFile::encodeName(base.Ruta()), &error);
    EXPECT_FALSE(lector) << "a reader behind the window by this name";
    sqlite3_close(lector);

    // As the box says: opened once by the name it names, and closed.
    const auto filas = [&](const QString& ruta) {
        AccesoDatos d;
        QString e;
        if (!Conectar(d, ruta, e))
            return QStringLiteral("RECHAZADA ") + e;
        Recordset rs;
        d.ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM HECHO"), rs);
        return rs.Texto(0);
    };
    EXPECT_EQ(filas(duro), QStringLiteral("1800"));
    EXPECT_EQ(filas(base.Ruta()), QStringLiteral("1800"));
    EXPECT_EQ(filas(duro), QStringLiteral("1800"));
}

// Run by the tests here, in a process of its own: the program's connection by the name given
// ("<name>|<what>|<system>"): "tener": opened, rows committed (held in its log while it stays), "ABIERTA" printed,
// held until its input ends; "probar": "ABIERTA <rows>" or "RECHAZADA <why>". With a <system> of kSistemas, its
// calls are refused first ("SIN FILTRO" printed where they cannot be).
TEST(ArchivoConOtroNombre, DISABLED_Corrida) {
    const QString guion = qEnvironmentVariable(kVariable);
    if (guion.isEmpty())
        GTEST_SKIP() << "run only by the tests here";
    const QString sistema = guion.section(u'|', 2, 2);
    if (!sistema.isEmpty()) {
        const auto s = std::find_if(std::begin(kSistemas), std::end(kSistemas),
                                    [&](const Sistema& c) { return sistema == QLatin1String(c.nombre); });
        ASSERT_NE(s, std::end(kSistemas)) << sistema.toStdString();
        if (!RehusarLlamadas(s->llamadas, {}, s->error)) {
            std::printf("SIN FILTRO\n");
            return;
        }
    }
    AccesoDatos datos;
    QString error;
    if (!Conectar(datos, guion.section(u'|', 0, 0), error)) {
        std::printf("RECHAZADA %s\n", qUtf8Printable(error));
        return;
    }
    if (guion.section(u'|', 1, 1) == QStringLiteral("tener")) {
        datos.Ejecutar(QStringLiteral("CREATE TABLE IF NOT EXISTS HECHO (N INTEGER)"));
        datos.Ejecutar(QStringLiteral("INSERT INTO HECHO WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                      "WHERE i < 1800) SELECT i FROM c"));
        std::printf("ABIERTA\n");
        std::fflush(stdout);
        char c;
        while (::read(0, &c, 1) > 0) {
        }
        return;
    }
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM HECHO"), rs);
    std::printf("ABIERTA %s\n", qUtf8Printable(rs.Texto(0)));
}

// Where the file's mark of the name whose log may hold work cannot be kept (kSistemas), the file opens as it did
// without one, and nothing is lost: a run killed by one name is taken up by that name with all it stored, and then
// another name opens the file and finds it all; while a run holds it, another name is still refused (its lock says
// so, not the mark). A mark set before, where it could be, and left standing stops the other name while its name's
// log holds work, and no longer once that name has taken the work up, though nobody could take the mark away.
// `sistema`: the calls every run has refused; nullptr: none, the file system itself keeps no attributes.
void SinMarcaPosible(const Sistema* sistema) {
    const char* refusar = sistema ? sistema->nombre : "";
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    const QString duro = QFileInfo(base.Ruta()).dir().filePath(QStringLiteral("duro.db"));
    ASSERT_EQ(::link(QFile::encodeName(base.Ruta()).constData(), QFile::encodeName(duro).constData()), 0);
    const bool marcaPrevia = sistema && sistema->error == EACCES;
    const std::string muerta = MuertaTeniendo(duro, marcaPrevia ? "" : refusar);
    if (muerta.find("SIN FILTRO") != std::string::npos)
        RV_OMITIR_SIN("a filter of the process's system calls (seccomp, on x86-64), to refuse extended attributes");
    ASSERT_EQ(muerta, "ABIERTA");
    ASSERT_GT(QFileInfo(duro + QStringLiteral("-wal")).size(), 0);
    if (marcaPrevia) {
        const QString rechazo = Corrida(base.Ruta(), "probar", refusar);
        EXPECT_TRUE(rechazo.startsWith(QStringLiteral("RECHAZADA")) &&
                    rechazo.contains(QLatin1Char('"') + duro + QLatin1Char('"')))
            << rechazo.toStdString();
    }
    EXPECT_EQ(Corrida(duro, "probar", refusar).toStdString(), "ABIERTA 1800");
    EXPECT_EQ(Corrida(base.Ruta(), "probar", refusar).toStdString(), "ABIERTA 1800");
    EXPECT_EQ(Corrida(duro, "probar", refusar).toStdString(), "ABIERTA 1800");

    ASSERT_TRUE(base.EjecutarSqlite(QStringLiteral("DROP TABLE HECHO")));
    std::string abierta;
    const std::unique_ptr<QProcess> tiene = Teniendo(duro, refusar, abierta);
    ASSERT_EQ(abierta, "ABIERTA");
    const QString rechazo = Corrida(base.Ruta(), "probar", refusar);
    EXPECT_TRUE(rechazo.startsWith(QStringLiteral("RECHAZADA")) &&
                rechazo.contains(QStringLiteral("en este momento con otro nombre")))
        << rechazo.toStdString();
    tiene->closeWriteChannel();
    ASSERT_TRUE(tiene->waitForFinished(120000));
    EXPECT_EQ(Corrida(base.Ruta(), "probar", refusar).toStdString(), "ABIERTA 1800");
    EXPECT_EQ(Corrida(base.Ruta(), "probar").toStdString(), "ABIERTA 1800");
}

TEST(ArchivoConOtroNombre, DondeNoSePuedeMarcarNadaSeRehusaDeMasNiSePierde) {
    for (const Sistema& sistema : kSistemas) {
        SCOPED_TRACE(sistema.nombre);
        SinMarcaPosible(&sistema);
        if (::testing::Test::IsSkipped())
            return;
    }
}

const char* const kVariableSinAtributos = "RV_SIN_ATRIBUTOS";

// Run by the test below, in a mount namespace of its own whose temporary folder is a file system that keeps no
// extended attributes (ramfs), as the file's folder is for every run.
TEST(ArchivoConOtroNombre, DISABLED_EnUnSistemaSinAtributos) {
    if (qEnvironmentVariable(kVariableSinAtributos).isEmpty())
        GTEST_SKIP() << "run only by the test below";
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const QByteArray prueba = QFile::encodeName(carpeta.filePath(QStringLiteral("prueba")));
    ASSERT_TRUE(QFile(carpeta.filePath(QStringLiteral("prueba"))).open(QIODevice::WriteOnly));
    ASSERT_NE(::setxattr(prueba.constData(), "user.prueba", "1", 1, 0), 0) << "the folder keeps extended attributes";
    SinMarcaPosible(nullptr);
}

// The same on a real file system that keeps no extended attributes, not a filter.
TEST(ArchivoConOtroNombre, EnUnSistemaSinAtributosNadaSeRehusaDeMasNiSePierde) {
    if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
        RV_OMITIR_SIN("unshare (util-linux), to mount a file system without extended attributes");
    QTemporaryDir punto;
    ASSERT_TRUE(punto.isValid());
    const std::unique_ptr<QProcess> p =
        EnSusMontajes(QStringLiteral("mount -t ramfs none \"$RV_RAMFS\" || exit 77; export TMPDIR=\"$RV_RAMFS\""),
                      "ArchivoConOtroNombre.DISABLED_EnUnSistemaSinAtributos",
                      {{QString::fromLatin1(kVariableSinAtributos), QStringLiteral("1")},
                       {QStringLiteral("RV_RAMFS"), punto.path()}});
    ASSERT_TRUE(p->waitForFinished(600000));
    const QString salida = QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError());
    if (p->exitCode() == 77)
        RV_OMITIR_SIN("no mount namespace of its own here: " + salida.toStdString());
    EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("[  PASSED  ] 1 test")) && !salida.contains(QStringLiteral("SKIPPED")))
        << salida.toStdString();
}

class CorridasPorDosNombres : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(montaje.isValid());
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty())
            RV_OMITIR_SIN("unshare (util-linux), to mount the file into another folder");
        otro = montaje.filePath(QStringLiteral("rv.db"));
        QFile punto(otro);
        ASSERT_TRUE(punto.open(QIODevice::WriteOnly));
    }
    // A run by the file's own name.
    std::unique_ptr<QProcess> PorSuNombre(const char* que) {
        return OtraCorrida(QStringLiteral("ArchivoConOtroNombre.DISABLED_Corrida"), kVariable,
                           base.Ruta() + QLatin1Char('|') + QLatin1String(que));
    }
    // A run by the other name: the file mounted over it in a mount namespace of its own (as a container is given it).
    // With `mismoTexto`, that name is the file's own name: the file mounted over montaje's name, and montaje over the
    // file's folder, in that namespace alone (a container given the file alone under the path the host has for it).
    std::unique_ptr<QProcess> PorElOtro(const char* que, bool mismoTexto = false) {
        const QString carpeta = QFileInfo(base.Ruta()).path();
        return EnSusMontajes(
            QStringLiteral("mount --bind \"$RV_ARCHIVO\" \"$RV_MONTAJE\" || exit 77; [ -z \"$RV_CARPETA\" ] || "
                           "mount --rbind \"$RV_CARPETA_MONTAJE\" \"$RV_CARPETA\" || exit 77"),
            "ArchivoConOtroNombre.DISABLED_Corrida",
            {{QString::fromLatin1(kVariable), (mismoTexto ? base.Ruta() : otro) + u'|' + QLatin1String(que)},
             {QStringLiteral("RV_ARCHIVO"), base.Ruta()},
             {QStringLiteral("RV_MONTAJE"), mismoTexto ? montaje.filePath(QFileInfo(base.Ruta()).fileName()) : otro},
             {QStringLiteral("RV_CARPETA"), mismoTexto ? carpeta : QString()},
             {QStringLiteral("RV_CARPETA_MONTAJE"), montaje.path()}});
    }
    // What a run printed once it ended (or, for a holder, once it says it holds the file).
    static QString Salida(QProcess& p, bool tiene) {
        EXPECT_TRUE(p.waitForStarted(30000));
        QByteArray todo;
        while (!todo.contains(tiene ? "ABIERTA\n" : "\n") || (!tiene && p.state() != QProcess::NotRunning)) {
            if (!p.waitForReadyRead(120000) && p.state() == QProcess::NotRunning)
                break;
            todo += p.readAllStandardOutput();
        }
        todo += p.readAllStandardOutput();
        return QString::fromUtf8(todo) + QString::fromUtf8(p.readAllStandardError());
    }
    // A run ("tener") killed once it holds the file, its rows left in its log: "" once killed, "77 <why>" where no
    // mount namespace can be had, or what it printed instead.
    static std::string Matar(QProcess& muerta) {
        const QString tiene = Salida(muerta, true);
        if (muerta.exitCode() == 77)
            return "77 " + tiene.toStdString();
        if (!tiene.contains(QStringLiteral("ABIERTA")))
            return tiene.toStdString();
        // The program's process itself (the mount's shell gave it its place).
        if (::kill(static_cast<pid_t>(muerta.processId()), SIGKILL) != 0 || !muerta.waitForFinished(60000))
            return "not killed";
        return "";
    }
    void Soltar(QProcess& p) {
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0);
    }

    BaseDePrueba base;
    QTemporaryDir montaje;
    QString otro;
};

// A run holds the file by one name, with 1,800 rows committed in its log; a run by the other name is refused with
// the words, nothing made beside its name; in both orders. Once the first has closed, the other name opens the file
// and finds every row.
TEST_F(CorridasPorDosNombres, LaSegundaCorridaPorOtroNombreSeRehusaYNadaSePierde) {
    for (const bool primeroElPropio : {true, false}) {
        SCOPED_TRACE(primeroElPropio ? "its own name first" : "the mounted name first");
        const std::unique_ptr<QProcess> primero = primeroElPropio ? PorSuNombre("tener") : PorElOtro("tener");
        const QString tiene = Salida(*primero, true);
        if (primero->exitCode() == 77)
            RV_OMITIR_SIN("no mount namespace of its own here: " + tiene.toStdString());
        ASSERT_TRUE(tiene.contains(QStringLiteral("ABIERTA"))) << tiene.toStdString();
        const std::string lados = LadosDe(otro);
        const std::unique_ptr<QProcess> segundo = primeroElPropio ? PorElOtro("probar") : PorSuNombre("probar");
        const QString rechazo = Salida(*segundo, false);
        EXPECT_TRUE(rechazo.contains(QStringLiteral("RECHAZADA")) && rechazo.contains(QStringLiteral("otro nombre")))
            << rechazo.toStdString();
        EXPECT_EQ(LadosDe(otro), lados) << "made beside the mounted name";
        Soltar(*primero);
        const std::unique_ptr<QProcess> despues = primeroElPropio ? PorElOtro("probar") : PorSuNombre("probar");
        const QString leido = Salida(*despues, false);
        EXPECT_TRUE(leido.contains(QStringLiteral("ABIERTA 1800"))) << leido.toStdString();
        ASSERT_TRUE(base.EjecutarSqlite(QStringLiteral("DROP TABLE HECHO")));
    }
}

// The container's case: a run by one name of the file (its own, or the file mounted into another folder) killed with
// 1,800 rows in its log; a run by the other name is refused, nothing made beside it; a run by the first name takes
// the rows into the file, and then the other name finds them all. In both orders.
TEST_F(CorridasPorDosNombres, UnaCorridaMuertaPorUnNombreNoPierdeSuTrabajoPorElOtro) {
    for (const bool primeroElPropio : {true, false}) {
        SCOPED_TRACE(primeroElPropio ? "its own name killed" : "the mounted name killed");
        const std::string muerta = Matar(*(primeroElPropio ? PorSuNombre("tener") : PorElOtro("tener")));
        if (muerta.rfind("77 ", 0) == 0)
            RV_OMITIR_SIN("no mount namespace of its own here: " + muerta.substr(3));
        ASSERT_EQ(muerta, "");
        const std::string lados = LadosDe(primeroElPropio ? otro : base.Ruta());
        const std::unique_ptr<QProcess> otra = primeroElPropio ? PorElOtro("probar") : PorSuNombre("probar");
        const QString rechazo = Salida(*otra, false);
        EXPECT_TRUE(rechazo.contains(QStringLiteral("RECHAZADA")) && rechazo.contains(QStringLiteral("otro nombre")))
            << rechazo.toStdString();
        EXPECT_EQ(LadosDe(primeroElPropio ? otro : base.Ruta()), lados) << "made beside the refused name";
        for (const bool porElPrimero : {true, false}) {
            const std::unique_ptr<QProcess> despues =
                porElPrimero == primeroElPropio ? PorSuNombre("probar") : PorElOtro("probar");
            const QString leido = Salida(*despues, false);
            EXPECT_TRUE(leido.contains(QStringLiteral("ABIERTA 1800"))) << leido.toStdString();
        }
        ASSERT_TRUE(base.EjecutarSqlite(QStringLiteral("DROP TABLE HECHO")));
    }
}

// The container's case under the very name the host has for the file, in a folder of the container's own: a run there
// killed with 1,800 rows in its log (beside the file in the container's folder, out of the host's sight). A run on the
// host by that name finds nothing beside it, and is refused all the same, nothing made beside it; the container's run
// takes the rows into the file, and then the host finds them all.
TEST_F(CorridasPorDosNombres, UnaCorridaMuertaConElMismoNombreEnOtraCarpetaNoPierdeSuTrabajo) {
    QFile punto(montaje.filePath(QFileInfo(base.Ruta()).fileName()));
    ASSERT_TRUE(punto.open(QIODevice::WriteOnly));
    punto.close();
    const std::string muerta = Matar(*PorElOtro("tener", true));
    if (muerta.rfind("77 ", 0) == 0)
        RV_OMITIR_SIN("no mount namespace of its own here: " + muerta.substr(3));
    ASSERT_EQ(muerta, "");
    const std::string lados = LadosDe(base.Ruta());
    const QString rechazo = Salida(*PorSuNombre("probar"), false);
    EXPECT_TRUE(rechazo.contains(QStringLiteral("RECHAZADA")) && rechazo.contains(QStringLiteral("otra carpeta")))
        << rechazo.toStdString();
    EXPECT_EQ(LadosDe(base.Ruta()), lados) << "made beside the host's name";
    const QString enElContenedor = Salida(*PorElOtro("probar", true), false);
    EXPECT_TRUE(enElContenedor.contains(QStringLiteral("ABIERTA 1800"))) << enElContenedor.toStdString();
    const QString enElAnfitrion = Salida(*PorSuNombre("probar"), false);
    EXPECT_TRUE(enElAnfitrion.contains(QStringLiteral("ABIERTA 1800"))) << enElAnfitrion.toStdString();
}

}  // namespace otro_nombre
