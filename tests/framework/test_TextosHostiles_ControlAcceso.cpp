// The login of the command line (or of the login prompt) is a hostile text too: it reaches the grant query
// and the access log's entry row. Each corpus text as a granted login: the run passes and the entry row
// keeps the login exactly (NombreUsuario as typed, Usuario trimmed and upper-cased), or it is refused with
// the access message and nothing is written (a login holding NUL: no stored name holds one). Never an error
// box or an AUX_ERR row.
#include "PruebaMarco.h"

#include "framework/ControlAcceso.h"
#include "core/Salida.h"
#include "core/Vb.h"
#include "support/TextosHostiles.h"

using prueba_marco::PruebaMarco;

namespace {

class TextosHostilesAcceso : public PruebaMarco {};

}  // namespace

TEST_F(TextosHostilesAcceso, ElLoginSeGuardaExactoOSeRechaza) {
    Preparar(QStringLiteral("INSERT INTO TA_MENU VALUES ('0100', 'RELVANTA.EXE', 'Carga de Relvanta');"));
    auto escritor = base_->Abrir();
    ASSERT_TRUE(escritor);
    for (const TextoHostil& t : TextosHostiles()) {
        SCOPED_TRACE(TextoVisible(t.texto).toStdString());
        // The grant of this very login, stored through a bound parameter as an administrator would.
        escritor->Ejecutar(QStringLiteral("DELETE FROM TA_TAREAS"));
        escritor->Ejecutar(QStringLiteral("INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES (?, '0100')"), {t.texto});
        const long long antes = Contar(QStringLiteral("Control_Acceso"));

        LiberarDatos();
        ASSERT_TRUE(base_->Conectar(gDatos(), t.texto));
        ServicioMensajes::Guionizar();
        SalidaInterceptada salida(false);
        ControlAcceso();

        EXPECT_EQ(salida.Termino(), t.texto.contains(QChar(u'\0')));
        if (salida.Termino()) {
            EXPECT_EQ(salida.Codigos().front(), CodigoSalidaSinAcceso);
            ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
            EXPECT_EQ(ServicioMensajes::Mostrados()[0].texto, MensajeSinAcceso);
            EXPECT_EQ(Contar(QStringLiteral("Control_Acceso")), antes);
        } else {
            EXPECT_TRUE(ServicioMensajes::Mostrados().empty())
                << TextoVisible(ServicioMensajes::Mostrados()[0].texto, 200).toStdString();
            ASSERT_GT(gIdControlAcceso, 0);
            EXPECT_EQ(Valor(QStringLiteral("SELECT NombreUsuario FROM Control_Acceso WHERE ID = ?"), {gIdControlAcceso})
                          .toString(),
                      t.texto);
            EXPECT_EQ(Valor(QStringLiteral("SELECT Usuario FROM Control_Acceso WHERE ID = ?"), {gIdControlAcceso}).toString(),
                      vb::UCase(vb::Trim(t.texto)));
            EXPECT_EQ(gUsuario, t.texto);
        }
        EXPECT_EQ(Contar(QStringLiteral("AUX_ERR")), 0);
    }
    EXPECT_EQ(Valor(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}
