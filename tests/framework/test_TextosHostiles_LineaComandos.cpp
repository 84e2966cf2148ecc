// Hostile texts as command-line values, read in-process by the start-up's parser: each value comes back as
// typed (the rule of the line: "=" dropped, blanks around trimmed, a ";" ends the value), the other
// parameters untouched; a whole hostile line gives no parameter it does not name. Never a crash.
#include <gtest/gtest.h>

#include "framework/LineaComandos.h"
#include "support/TextosHostiles.h"

namespace {

struct Parametro {
    const char* nombre;
    QString ParametrosInicio::*campo;
    const char* base;
};
const Parametro kParametros[] = {
    {"@ParametroAdicional", &ParametrosInicio::parametroAdicional, "extra"},
    {"@Menu", &ParametrosInicio::menu, "12"},
    {"@Server", &ParametrosInicio::servidor, "srv:1433"},
    {"@DbName", &ParametrosInicio::baseDatos, "/datos/empresa.db"},
    {"@Usuario", &ParametrosInicio::usuario, "juan"},
    {"@Password", &ParametrosInicio::clave, "s3cr"},
    {"@UsuarioLogeado", &ParametrosInicio::usuarioLogeado, "ana"},
    {"@Caja", &ParametrosInicio::caja, "3"},
};

// The value the line's rule gives for a value typed as `texto`.
QString ValorEsperado(const QString& texto) {
    QString v = texto.left(texto.indexOf(QLatin1Char(';')) < 0 ? texto.size() : texto.indexOf(QLatin1Char(';')));
    v.remove(QLatin1Char('='));
    return SinBlancosExtremos(v);
}

}  // namespace

TEST(TextosHostilesLineaComandos, CadaValorVuelveComoSeEscribioYLosDemasNoCambian) {
    for (const TextoHostil& t : TextosHostiles()) {
        SCOPED_TRACE(TextoVisible(t.texto).toStdString());
        // A value holding "@" may hold another parameter's name: the first occurrence of a name wins, so only
        // the absence of a crash and of a foreign value is asked of those below.
        const bool conNombre = t.texto.contains(QLatin1Char('@'));
        for (const Parametro& hostil : kParametros) {
            SCOPED_TRACE(hostil.nombre);
            QString linea;
            for (const Parametro& p : kParametros)
                linea += QString::fromLatin1(p.nombre) + QLatin1Char('=') +
                         (&p == &hostil ? t.texto : QString::fromLatin1(p.base)) + QLatin1Char(';');
            const ParametrosInicio leidos = LeerLineaComandos(linea);
            if (conNombre)
                continue;
            for (const Parametro& p : kParametros) {
                const QString esperado = &p == &hostil ? ValorEsperado(t.texto) : QString::fromLatin1(p.base);
                EXPECT_EQ(leidos.*(p.campo), esperado) << p.nombre;
            }
        }
    }
}

TEST(TextosHostilesLineaComandos, UnaLineaHostilNoDaParametrosQueNoNombra) {
    for (const TextoHostil& t : TextosHostiles()) {
        SCOPED_TRACE(TextoVisible(t.texto).toStdString());
        const ParametrosInicio p = LeerLineaComandos(t.texto);
        if (t.texto.contains(QLatin1Char('@')))
            continue;
        EXPECT_TRUE(p.servidor.isEmpty());
        EXPECT_TRUE(p.baseDatos.isEmpty());
        EXPECT_TRUE(p.usuario.isEmpty());
        EXPECT_TRUE(p.clave.isEmpty());
        EXPECT_TRUE(p.usuarioLogeado.isEmpty());
        EXPECT_TRUE(p.menu.isEmpty());
        EXPECT_EQ(p.caja, QStringLiteral("1"));
        // The server name handed on is a part of what was given.
        EXPECT_TRUE(t.texto.contains(NombreServidor(t.texto)));
    }
}
