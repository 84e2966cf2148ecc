#include "core/ArchivoIni.h"
#include "support/ImprimirQt.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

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
