#include "core/ArchivoIni.h"
#include "support/EscritoresMuertos.h"
#include "support/ImprimirQt.h"
#include "support/Omitir.h"
#include "support/RegistroCapturado.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The window places of a long session: 200 entries, about 22 KB.
QByteArray DoscientasEntradas() {
    QByteArray r = "[Ventanas]\n";
    for (int i = 0; i < 200; ++i)
        r += "frmVentana" + QByteArray::number(i) + "/Geometria=" + QByteArray(66, char('a' + i % 26)).toBase64() + "\n";
    return r;
}

// Runs `f` on a thread that cannot pass over a file's permissions, as any user but the superuser is: a
// thread's capabilities are its own, so the rest of the process keeps them.
void SinPasarPermisos(const std::function<void()>& f) {
    std::thread hilo([&f] {
        if (::geteuid() == 0) {
            __user_cap_header_struct cabecera{_LINUX_CAPABILITY_VERSION_3, 0};
            __user_cap_data_struct datos[2] {};
            EXPECT_EQ(::syscall(SYS_capget, &cabecera, datos), 0);
            for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH})
                datos[cap / 32].effective &= ~(1u << (cap % 32));
            EXPECT_EQ(::syscall(SYS_capset, &cabecera, datos), 0);
        }
        f();
    });
    hilo.join();
}

QStringList Ocultos(const QString& carpeta) {
    return QDir(carpeta)
        .entryList(QDir::Hidden | QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

const char* const kVariableLugar = "RV_INI_LUGAR";
const char* const kVariableALaVez = "RV_INI_A_LA_VEZ";

class ArchivoIniTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp_.isValid());
        ini_.FijarCarpetaConfiguracion(tmp_.path());
    }
    void Escribir(const QString& nombre, const QByteArray& contenido) {
        QFile f(tmp_.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    QByteArray Leer(const QString& nombre) {
        QFile f(tmp_.filePath(nombre));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir tmp_;
    ArchivoIni ini_;
};

const char* const kEstacion =
    "; workstation settings\r\n"
    "[PC01|JUAN]\r\n"
    "FlatToolbars = 0\r\n"
    "Vacio=\r\n"
    "Citado=\"  x  \"\r\n"
    "Con=Igual=a=b\r\n"
    "# FlatToolbars=7\r\n"
    "linea sin igual\r\n"
    "\r\n"
    "[pc01|juan]\r\n"
    "FlatToolbars=9\r\n"
    "Otra=2\r\n"
    "[PC01|JUANBaseDeDatos]\r\n"
    "Servidor=SRV\r\n"
    "DbName=EMPRESA\r\n"
    "  [ Dup ]  \r\n"
    "k=1\r\n"
    "K=2\r\n"
    "[a]b]\r\n"
    "x=corchete\r\n";

}  // namespace

TEST_F(ArchivoIniTest, LecturaDeClaves) {
    Escribir("KM400qt.INI", kEstacion);
    struct Caso {
        const char* seccion;
        const char* clave;
        const char* porDefecto;
        const char* esperado;
    };
    const Caso casos[] = {
        {"PC01|JUAN", "FlatToolbars", "1", "0"},
        {"pc01|Juan", "flattoolbars", "1", "0"},         // case of section and key
        {"PC01|JUAN", "Otra", "x", "2"},                 // from the second section of that name
        {"PC01|JUAN", "Falta", "def", "def"},
        {"PC01|JUAN", "Vacio", "def", ""},               // present and empty is not missing
        {"PC01|JUAN", "Citado", "", "  x  "},
        {"PC01|JUAN", "Con", "", "Igual=a=b"},
        {"PC01|JUAN", "Servidor", "-", "-"},             // keys of another section do not leak
        {"PC01|JUANBaseDeDatos", "Servidor", "", "SRV"}, // a longer section with the same start
        {"PC01|JUANBASEDEDATOS", "dbname", "", "EMPRESA"},
        {"PC01", "FlatToolbars", "1", "1"},
        {"Dup", "k", "", "1"},                           // the first of duplicate keys wins
        {"a]b", "x", "", "corchete"},
        {"NoHay", "k", "d", "d"},
        {"", "k", "d", "d"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ini_.LeerValor("KM400qt.INI", c.seccion, c.clave, c.porDefecto), QString::fromUtf8(c.esperado))
            << c.seccion << " / " << c.clave;
}

TEST_F(ArchivoIniTest, ArchivoFaltanteDaElValorPorDefecto) {
    EXPECT_EQ(ini_.LeerValor("KM400qt.INI", "S", "FlatToolbars", "1"), "1");
    EXPECT_EQ(ini_.LeerValor(tmp_.filePath("no/existe.ini"), "S", "K", "d"), "d");
    EXPECT_EQ(ini_.LeerValor("KM400qt.INI", "S", "K"), "");
}

TEST_F(ArchivoIniTest, NombreDeArchivoSinMayusculasYRutaCompleta) {
    Escribir("km400qt.ini", "[S]\nK=v\n");
    EXPECT_EQ(ini_.LeerValor("KM400qt.INI", "S", "K", "d"), "v");
    EXPECT_EQ(ini_.LeerValor(tmp_.filePath("km400qt.ini"), "s", "k", "d"), "v");
    EXPECT_EQ(ini_.RutaLectura("KM400qt.INI"), tmp_.filePath("km400qt.ini"));
}

TEST_F(ArchivoIniTest, CodificacionDelArchivo) {
    Escribir("utf8.ini", "\xEF\xBB\xBF[Sección]\nNombre=Peña\n");
    EXPECT_EQ(ini_.LeerValor("utf8.ini", QString::fromUtf8("SECCIÓN"), "nombre"), QString::fromUtf8("Peña"));
    Escribir("latin1.ini", "[S]\nNombre=Pe\xF1" "a\n");
    EXPECT_EQ(ini_.LeerValor("latin1.ini", "S", "Nombre"), QString::fromUtf8("Peña"));
}

TEST_F(ArchivoIniTest, EscrituraConservaElRestoDelArchivo) {
    Escribir("KM400qt.INI", kEstacion);
    ASSERT_TRUE(ini_.EscribirValor("KM400qt.INI", "pc01|juan", "FLATTOOLBARS", "1"));
    ASSERT_TRUE(ini_.EscribirValor("KM400qt.INI", "PC01|JUANBaseDeDatos", "Usuario", "ABCD"));
    ASSERT_TRUE(ini_.EscribirValor("KM400qt.INI", "Nueva|Seccion", "Clave", "  con blancos  "));
    EXPECT_EQ(ini_.LeerValor("KM400qt.INI", "PC01|JUAN", "FlatToolbars"), "1");
    EXPECT_EQ(ini_.LeerValor("KM400qt.INI", "PC01|JUAN", "Otra"), "2");
    EXPECT_EQ(ini_.LeerValor("KM400qt.INI", "PC01|JUANBaseDeDatos", "Usuario"), "ABCD");
    EXPECT_EQ(ini_.LeerValor("KM400qt.INI", "PC01|JUANBaseDeDatos", "Servidor"), "SRV");
    EXPECT_EQ(ini_.LeerValor("KM400qt.INI", "Nueva|Seccion", "Clave"), "  con blancos  ");
    EXPECT_EQ(ini_.LeerValor("KM400qt.INI", "Dup", "k"), "1");
    const QByteArray texto = Leer("KM400qt.INI");
    EXPECT_TRUE(texto.contains("; workstation settings"));
    EXPECT_TRUE(texto.contains("# FlatToolbars=7"));
    // The new key went into its section, before the next one.
    EXPECT_LT(texto.indexOf("Usuario=ABCD"), texto.indexOf("[ Dup ]"));
    EXPECT_GT(texto.indexOf("Usuario=ABCD"), texto.indexOf("DbName=EMPRESA"));
}

TEST_F(ArchivoIniTest, EscrituraCreaCarpetaYArchivo) {
    ini_.FijarCarpetaConfiguracion(tmp_.filePath("sub/relvanta"));
    ASSERT_TRUE(ini_.EscribirValor("nuevo.ini", "S", "K", "v"));
    EXPECT_TRUE(QFile::exists(tmp_.filePath("sub/relvanta/nuevo.ini")));
    EXPECT_EQ(ini_.LeerValor("nuevo.ini", "S", "K"), "v");
}

TEST_F(ArchivoIniTest, EscrituraRechazaLoQueCambiariaOtrasEntradas) {
    EXPECT_FALSE(ini_.EscribirValor("a.ini", "S", "K", "v\n[Otra]\nX=1"));
    EXPECT_FALSE(ini_.EscribirValor("a.ini", "S", "K=1", "v"));
    EXPECT_FALSE(ini_.EscribirValor("a.ini", "S", "[K]", "v"));
    EXPECT_FALSE(ini_.EscribirValor("a.ini", "S", "", "v"));
    EXPECT_FALSE(ini_.EscribirValor("a.ini", "S\nX", "K", "v"));
    EXPECT_FALSE(QFile::exists(tmp_.filePath("a.ini")));
}

TEST(ArchivoIniCarpeta, CarpetaDelUsuario) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QByteArray antes = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());
    ArchivoIni ini;
    EXPECT_EQ(ini.CarpetaConfiguracion(), tmp.path() + "/relvanta/");
    EXPECT_EQ(ini.RutaEscritura("KM400qt.INI"), tmp.path() + "/relvanta/KM400qt.INI");
    if (antes.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", antes);
}

// A settings file that stands but cannot be read (mode 200 or 000: a copy from another machine, a backup tool's)
// is never written over: its entries would be lost for the one being written; nor is one made read-only (its
// user's way of keeping it as it is: replacing it would pass over its permissions). Said in the log; the file
// keeps every byte and its mode. The same file readable and writable takes the entry, and keeps its mode.
TEST_F(ArchivoIniTest, UnArchivoQueNoSeLeeOEsDeSoloLecturaNoSeReescribe) {
    const QByteArray entradas = DoscientasEntradas();
    const QByteArray ruta = QFile::encodeName(tmp_.filePath("ventanas.ini"));
    for (const mode_t modo : {0200, 0000, 0444, 0400, 0500}) {
        SCOPED_TRACE(QString::number(modo, 8).toStdString());
        Escribir("ventanas.ini", entradas);
        ASSERT_EQ(::chmod(ruta.constData(), modo), 0);
        const RegistroCapturado registro;
        bool escrito = true;
        SinPasarPermisos([&] { escrito = ini_.EscribirValor("ventanas.ini", "Ventanas", "frmNueva/Geometria", "AAAA"); });
        EXPECT_FALSE(escrito);
        EXPECT_FALSE(RegistroCapturado::Con({QStringLiteral("No se escribe"), QFile::decodeName(ruta)}).isEmpty())
            << RegistroCapturado::lineas().join(u'\n').toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(ruta.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, modo);
        ASSERT_EQ(::chmod(ruta.constData(), 0600), 0);
        EXPECT_EQ(Leer("ventanas.ini"), entradas);
        EXPECT_TRUE(Ocultos(tmp_.path()).isEmpty()) << Ocultos(tmp_.path()).join(u' ').toStdString();
    }

    bool escrito = false;
    SinPasarPermisos([&] { escrito = ini_.EscribirValor("ventanas.ini", "Ventanas", "frmNueva/Geometria", "AAAA"); });
    EXPECT_TRUE(escrito);
    EXPECT_EQ(Leer("ventanas.ini"), entradas + "frmNueva/Geometria=AAAA\n");
    struct stat st {};
    ASSERT_EQ(::stat(ruta.constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);   // the file replaced keeps its permissions
}

// The superuser writing another user's settings file (the program started with sudo, which keeps the user's home)
// leaves it that user's, with its mode: the user goes on writing it.
TEST_F(ArchivoIniTest, ElSuperusuarioDejaElArchivoASuDueno) {
    if (::geteuid() != 0)
        RV_OMITIR_SIN("the superuser");
    Escribir("ventanas.ini", "[Ventanas]\na=1\n");
    const QByteArray ruta = QFile::encodeName(tmp_.filePath("ventanas.ini"));
    ASSERT_EQ(::chown(ruta.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(ruta.constData(), 0640), 0);
    ASSERT_TRUE(ini_.EscribirValor("ventanas.ini", "Ventanas", "b", "2"));
    struct stat st {};
    ASSERT_EQ(::stat(ruta.constData(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(Leer("ventanas.ini"), QByteArray("[Ventanas]\na=1\nb=2\n"));
}

// Run by the test below, in a process of its own: <count> entries "<prefix><i>" written one by one into
// "ventanas.ini" in the folder named ("<folder>|<prefix>|<count>"), then "RESULTADO <writes that failed>".
TEST(ArchivoIniALaVez, DISABLED_EscribirEntradas) {
    const QString guion = qEnvironmentVariable(kVariableALaVez);
    if (guion.isEmpty())
        GTEST_SKIP();
    ArchivoIni ini;
    ini.FijarCarpetaConfiguracion(guion.section(u'|', 0, 0));
    int fallidas = 0;
    for (int i = 0, n = guion.section(u'|', 2, 2).toInt(); i < n; ++i)
        if (!ini.EscribirValor(QStringLiteral("ventanas.ini"), QStringLiteral("Ventanas"),
                               guion.section(u'|', 1, 1) + QString::number(i), QStringLiteral("v")))
            ++fallidas;
    std::printf("RESULTADO %d\n", fallidas);
    std::fflush(stdout);
}

// Two runs of the program writing their window places at once (two windows of the same user closing together)
// each keep every entry they wrote: neither writes back the file as it read it over the other's entries.
TEST(ArchivoIniALaVez, DosCorridasQueEscribenALaVezNoPierdenEntradas) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    constexpr int kPorCorrida = 150;
    std::vector<std::unique_ptr<QProcess>> corridas;
    for (const char* prefijo : {"a", "b"})
        corridas.push_back(OtraCorrida(QStringLiteral("ArchivoIniALaVez.DISABLED_EscribirEntradas"), kVariableALaVez,
                                       QStringLiteral("%1|%2|%3").arg(dir.path(), QLatin1String(prefijo)).arg(kPorCorrida)));
    for (const auto& p : corridas) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const QString salida = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_TRUE(salida.contains(QStringLiteral("RESULTADO 0"))) << salida.toStdString();
    }
    ArchivoIni ini;
    ini.FijarCarpetaConfiguracion(dir.path());
    QStringList faltan;
    for (const char* prefijo : {"a", "b"})
        for (int i = 0; i < kPorCorrida; ++i)
            if (ini.LeerValor(QStringLiteral("ventanas.ini"), QStringLiteral("Ventanas"), QLatin1String(prefijo) + QString::number(i)) !=
                QStringLiteral("v"))
                faltan << QLatin1String(prefijo) + QString::number(i);
    EXPECT_TRUE(faltan.isEmpty()) << faltan.size() << " entries lost: " << faltan.mid(0, 20).join(u' ').toStdString();
}

// Run by the test below, in a process of its own: one entry written into the 200 of "ventanas.ini" in the folder
// named, under the file-size limit given (bytes; 0: none, as `ulimit -f` sets it), then
// "RESULTADO <written>|<file as before>|<hidden entries left>".
TEST(ArchivoIniLugar, DISABLED_EscribirConPocoLugar) {
    const QString guion = qEnvironmentVariable(kVariableLugar);
    if (guion.isEmpty())
        GTEST_SKIP();
    const QString carpeta = guion.section(u'|', 0, 0);
    const QString ruta = QDir(carpeta).filePath(QStringLiteral("ventanas.ini"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray antes = f.readAll();
    f.close();
    ArchivoIni ini;
    ini.FijarCarpetaConfiguracion(carpeta);
    bool escrito = false;
    {
        const LimiteDeTamano limite(guion.section(u'|', 1, 1).toULongLong());
        ASSERT_TRUE(limite.Valido());
        escrito = ini.EscribirValor(QStringLiteral("ventanas.ini"), QStringLiteral("Ventanas"), QStringLiteral("frmNueva/Geometria"),
                                    QString(88, u'Q'));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray despues = f.readAll();
    std::printf("RESULTADO %d|%d|%d\n", escrito ? 1 : 0, despues == antes ? 1 : 0, static_cast<int>(Ocultos(carpeta).size()));
    std::fflush(stdout);
}

// The window places written where the new file does not fit: under a file-size limit of 4 KiB, and on a disk
// with 8 KB left (a memory file system of a mount namespace of its own). Never called written: the write fails,
// says so in the log, and leaves the file whole as it was, with nothing hidden beside it.
TEST(ArchivoIniLugar, UnArchivoQueNoCabeNoSeDaPorEscrito) {
    const QByteArray entradas = DoscientasEntradas();
    const auto comprobar = [](QProcess& p, const QString& ruta) {
        if (p.state() != QProcess::NotRunning) {
            EXPECT_TRUE(p.waitForFinished(120000));
        }
        const QString salida = QString::fromUtf8(p.readAllStandardOutput());
        const QString error = QString::fromUtf8(p.readAllStandardError());
        EXPECT_TRUE(salida.contains(QStringLiteral("RESULTADO 0|1|0"))) << salida.toStdString() << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("No se escribe \"%1\"").arg(ruta))) << error.toStdString();
        return p.exitCode();
    };
    {
        SCOPED_TRACE("a file-size limit");
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString ruta = dir.filePath(QStringLiteral("ventanas.ini"));
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(entradas) == entradas.size());
        f.close();
        const auto p = OtraCorrida(QStringLiteral("ArchivoIniLugar.DISABLED_EscribirConPocoLugar"), kVariableLugar,
                                   dir.path() + QStringLiteral("|4096"));
        EXPECT_EQ(comprobar(*p, ruta), 0);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), entradas);
    }
    SCOPED_TRACE("a full disk");
    const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
    if (unshare.isEmpty())
        RV_OMITIR_SIN("unshare (util-linux)");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString montaje = dir.filePath(QStringLiteral("disco"));
    ASSERT_TRUE(QDir().mkpath(montaje));
    const QString fuente = dir.filePath(QStringLiteral("ventanas.ini"));
    QFile f(fuente);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(entradas) == entradas.size());
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        env.remove(QString::fromLatin1(v));
    env.insert(QString::fromLatin1(kVariableLugar), montaje + QStringLiteral("|0"));
    env.insert(QStringLiteral("RV_MONTAJE"), montaje);
    env.insert(QStringLiteral("RV_FUENTE"), fuente);
    env.insert(QStringLiteral("RV_PROGRAMA"), QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    p.setProcessEnvironment(env);
    // 64 KiB: the file (24 KiB in pages) and a filler of 32 KiB leave 8 KiB.
    p.start(unshare, {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                      QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$RV_MONTAJE\" || exit 77; "
                                     "cp \"$RV_FUENTE\" \"$RV_MONTAJE/ventanas.ini\" || exit 78; "
                                     "dd if=/dev/zero of=\"$RV_MONTAJE/relleno\" bs=4096 count=8 2>/dev/null || exit 79; "
                                     "exec \"$RV_PROGRAMA\" --gtest_also_run_disabled_tests "
                                     "--gtest_filter=ArchivoIniLugar.DISABLED_EscribirConPocoLugar")});
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(p.waitForFinished(120000));
    if (p.exitCode() == 77)
        RV_OMITIR_SIN("no mount namespace of its own with a memory file system here: " +
                      QString::fromUtf8(p.readAllStandardError()).toStdString());
    EXPECT_EQ(comprobar(p, montaje + QStringLiteral("/ventanas.ini")), 0);
}
