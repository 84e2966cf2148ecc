/*
 * Checks the start-up's command-line handling: LeerLineaComandos turns a line of "@Name=value;"
 * pairs into ParametrosInicio fields, NombreServidor cuts a server text down to a host name, and
 * the password is kept out of the process's own arguments. ProtegerArgumentosProceso must run
 * first. It blanks the password in argv in place and returns a copy that still holds it for
 * parsing. A later OcultarClaveDelProceso then hides it in that copy too.
 */
#include <gtest/gtest.h>
#include "framework/LineaComandos.h"
#include <string>
#include <vector>

TEST(LineaComandos, LeeLosParametrosPorSuNombre) {
    struct Caso { const char* comando; const char* servidor; const char* base; const char* usuario;
                  const char* clave; const char* logeado; const char* caja; };
    // Names match without regard to case and only as whole names, so "@UsuarioLogeado" never fills
    // usuario. Each "=" is dropped from a value ("a=b==c" gives "abc") and blanks around it are
    // trimmed. Caja is "1" when absent, yet a last @Caja pair with no closing ";" comes back
    // empty, and a name with no "=" yields nothing.
    const Caso casos[] = {
        {"@Server=SRV01;@DbName=EMPRESA;@Usuario=juan;@Caja=3;@Password=s3cr;", "SRV01", "EMPRESA", "juan", "s3cr", "", "3"},
        {"@UsuarioLogeado=ana;@Usuario=juan;", "", "", "juan", "", "ana", "1"},
        {"@UsuarioLogeado=ana;", "", "", "", "", "ana", "1"},
        {"@SERVER=x;@dbname = EMPRESA ;", "x", "EMPRESA", "", "", "", "1"},
        {"@Server=a;@Caja=7", "a", "", "", "", "", ""},
        {"@Server=a=b==c;", "abc", "", "", "", "", "1"},
        {"@DbName=/home/ana/datos/demo.db;@Server=local;", "local", "/home/ana/datos/demo.db", "", "", "", "1"},
        {"@Usuario=José Núñez;@Password='; DROP--;", "", "", "José Núñez", "'", "", "1"},
        {"", "", "", "", "", "", "1"},
        {";;;===@", "", "", "", "", "", "1"},
        {"@Server", "", "", "", "", "", "1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.comando);
        ParametrosInicio p = LeerLineaComandos(QString::fromUtf8(c.comando));
        EXPECT_EQ(p.servidor, QString::fromUtf8(c.servidor));
        EXPECT_EQ(p.baseDatos, QString::fromUtf8(c.base));
        EXPECT_EQ(p.usuario, QString::fromUtf8(c.usuario));
        EXPECT_EQ(p.clave, QString::fromUtf8(c.clave));
        EXPECT_EQ(p.usuarioLogeado, QString::fromUtf8(c.logeado));
        EXPECT_EQ(p.caja, QString::fromUtf8(c.caja));
    }
}

TEST(LineaComandos, LosDosPrimerosTomanElRestoSinPuntoYComa) {
    // Unlike @Caja above, @Menu at the line's end is read to the end without a ";", and " 12 "
    // comes back trimmed as "12".
    ParametrosInicio p = LeerLineaComandos(QStringLiteral("@Server=s;@Menu= 12 "));
    EXPECT_EQ(p.menu, QStringLiteral("12"));
    EXPECT_EQ(p.servidor, QStringLiteral("s"));
}

TEST(LineaComandos, NombreServidor) {
    // The part after a ":" is dropped, and so is everything up to the first "/" only ("A/B/C"
    // keeps "B/C"); surrounding blanks are kept.
    const std::pair<const char*, const char*> casos[] = {
        {"HOST", "HOST"}, {"HOST:1433", "HOST"}, {"A/HOST:1433", "HOST"}, {"A/B/C", "B/C"}, {"", ""}, {" H ", " H "}};
    for (auto [entrada, esperado] : casos)
        EXPECT_EQ(NombreServidor(QString::fromUtf8(entrada)), QString::fromUtf8(esperado)) << entrada;
}

TEST(LineaComandos, LaClaveSeBorraDeLosArgumentosDelProceso) {
    // Each argument as it reads afterwards (up to its first terminator); its storage keeps its size and
    // holds only terminators after that.
    struct Caso { std::vector<std::string> args; std::vector<std::string> quedan; };
    // The "*" goes where the value starts, even in the next argument, and the value's later
    // arguments are blanked up to their ";", or wholly when there is none. Every occurrence is
    // hidden in any case, blanks around "=" are kept, and an empty value is left alone.
    const Caso casos[] = {
        {{"@Server=s;@Usuario=juan;@Password=s3cr3t;@Caja=1;"}, {"@Server=s;@Usuario=juan;@Password=*;@Caja=1;"}},
        {{"@Server=s;@Password=una-clave-bastante-mas-larga;@Caja=1;"}, {"@Server=s;@Password=*;@Caja=1;"}},
        {{"@Server=s;@Password=x;@Caja=1;"}, {"@Server=s;@Password=*;@Caja=1;"}},
        {{"@PASSWORD = a=b;@Caja=1;"}, {"@PASSWORD = *;@Caja=1;"}},
        {{"@Server=s;", "@password=dos", "partes;@Caja=2;"}, {"@Server=s;", "@password=*", ";@Caja=2;"}},
        {{"@Password=", "sola", "@Caja=3"}, {"@Password=", "*", ""}},
        {{"@Password=final"}, {"@Password=*"}},
        {{"@Password=uno;@password=otra;"}, {"@Password=*;@password=*;"}},
        {{"@Server=s;@Password=;@Caja=1;"}, {"@Server=s;@Password=;@Caja=1;"}},
        {{"@Server=s;@Usuario=juan;"}, {"@Server=s;@Usuario=juan;"}},
    };
    for (const auto& c : casos) {
        // The hiding writes into the argument buffers, so each case works on a writable copy of
        // its strings.
        std::vector<std::string> copia = c.args;
        std::vector<char*> argv{const_cast<char*>("relvanta")};
        for (auto& a : copia) argv.push_back(a.data());
        OcultarClaveEnArgumentos(static_cast<int>(argv.size()), argv.data());
        ASSERT_EQ(copia.size(), c.quedan.size());
        for (size_t i = 0; i < copia.size(); ++i) {
            EXPECT_EQ(std::string(copia[i].c_str()), c.quedan[i]) << c.args[i];
            ASSERT_EQ(copia[i].size(), c.args[i].size());
            // Past the visible text only NUL bytes may remain, so no piece of the password stays
            // in the buffer.
            EXPECT_EQ(copia[i].find_first_not_of('\0', c.quedan[i].size()), std::string::npos) << c.args[i];
        }
    }
}

// main()'s first call: the process's own arguments lose the password at once, the program reads the copy
// with it, and the start-up's later call hides it in the copy as well.
TEST(LineaComandos, LaCopiaDeLosArgumentosGuardaLaClaveYElOriginalNo) {
    std::string programa = "relvanta";
    std::string linea = "@Server=local;@Password=Cl4ve-Secreta;@Caja=1;";
    // The array ends in a null like a real main's argv, and the returned copy must keep that
    // ending too.
    std::vector<char*> argv{programa.data(), linea.data(), nullptr};
    int argc = 2;
    char** copia = ProtegerArgumentosProceso(argc, argv.data());
    ASSERT_NE(copia, argv.data());
    EXPECT_EQ(argc, 2);
    EXPECT_STREQ(linea.c_str(), "@Server=local;@Password=*;@Caja=1;");
    EXPECT_STREQ(copia[0], "relvanta");
    EXPECT_STREQ(copia[1], "@Server=local;@Password=Cl4ve-Secreta;@Caja=1;");
    EXPECT_EQ(copia[2], nullptr);
    EXPECT_EQ(LeerLineaComandos(QString::fromLocal8Bit(copia[1])).clave, QStringLiteral("Cl4ve-Secreta"));
    OcultarClaveDelProceso();
    EXPECT_STREQ(copia[1], "@Server=local;@Password=*;@Caja=1;");
}
