#include <gtest/gtest.h>
#include "framework/LineaComandos.h"
#include <string>
#include <vector>

TEST(LineaComandos, LeeLosParametrosPorSuNombre) {
    struct Caso { const char* comando; const char* servidor; const char* base; const char* usuario;
                  const char* clave; const char* logeado; const char* caja; };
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
    ParametrosInicio p = LeerLineaComandos(QStringLiteral("@Server=s;@Menu= 12 "));
    EXPECT_EQ(p.menu, QStringLiteral("12"));
    EXPECT_EQ(p.servidor, QStringLiteral("s"));
}

TEST(LineaComandos, NombreServidor) {
    const std::pair<const char*, const char*> casos[] = {
        {"HOST", "HOST"}, {"HOST:1433", "HOST"}, {"A/HOST:1433", "HOST"}, {"A/B/C", "B/C"}, {"", ""}, {" H ", " H "}};
    for (auto [entrada, esperado] : casos)
        EXPECT_EQ(NombreServidor(QString::fromUtf8(entrada)), QString::fromUtf8(esperado)) << entrada;
}

TEST(LineaComandos, LaClaveSeBorraDeLosArgumentosDelProceso) {
    struct Caso { std::vector<std::string> args; std::vector<std::string> quedan; };
    const Caso casos[] = {
        {{"@Server=s;@Usuario=juan;@Password=s3cr3t;@Caja=1;"}, {"@Server=s;@Usuario=juan;@Password*******;@Caja=1;"}},
        {{"@PASSWORD = a=b;@Caja=1;"}, {"@PASSWORD******;@Caja=1;"}},
        {{"@Server=s;", "@password=dos", "partes;@Caja=2;"}, {"@Server=s;", "@password****", "******;@Caja=2;"}},
        {{"@Password=final"}, {"@Password******"}},
        {{"@Server=s;@Usuario=juan;"}, {"@Server=s;@Usuario=juan;"}},
    };
    for (const auto& c : casos) {
        std::vector<std::string> copia = c.args;
        std::vector<char*> argv{const_cast<char*>("relvanta")};
        for (auto& a : copia) argv.push_back(a.data());
        OcultarClaveEnArgumentos(static_cast<int>(argv.size()), argv.data());
        EXPECT_EQ(copia, c.quedan);
    }
}
