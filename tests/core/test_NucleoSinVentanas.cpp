// The core links no widget module and needs no application: this program, made of the core and its tests
// alone, loads neither Qt Gui nor Qt Widgets; its boxes, with nothing to show them, take their default answers,
// and a program with windows shows them through the interface it installs.
#include "core/Prompt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <fstream>
#include <sstream>

using namespace vb;

namespace {

TEST(NucleoSinVentanas, ElProgramaNoCargaModulosDeVentanas) {
    std::ifstream mapas("/proc/self/maps");
    ASSERT_TRUE(mapas.is_open());
    std::stringstream texto;
    texto << mapas.rdbuf();
    const std::string cargado = texto.str();
    ASSERT_NE(cargado.find("libQt6Core"), std::string::npos) << "the walk sees the Qt libraries";
    for (const char* modulo : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libQt6OpenGL"})
        EXPECT_EQ(cargado.find(modulo), std::string::npos) << modulo;
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}

// What shows the boxes, as a program with windows installs it: it is told what it shows, and answers.
struct PresentadorDePrueba : PresentadorMensajes {
    bool pantalla = true;
    int veces = 0;
    QString texto, titulo;
    bool HayPantalla() const override { return pantalla; }
    int MsgBox(const QString& t, int, const QString& ti) override {
        ++veces;
        texto = t;
        titulo = ti;
        return vbRetry;
    }
    std::optional<QString> InputBox(const QString& t, const QString& ti, const QString&) override {
        ++veces;
        texto = t;
        titulo = ti;
        return QStringLiteral("tecleado");
    }
    bool PedirLogin(QString& usuario, QString& clave, const QString&) override {
        ++veces;
        usuario = QStringLiteral("ana");
        clave = QStringLiteral("secreta");
        return true;
    }
};

class MensajesDelNucleo : public ::testing::Test {
protected:
    void SetUp() override {
        ServicioMensajes::DejarDeGuionizar();
        ServicioMensajes::LimpiarMostrados();
    }
    void TearDown() override {
        ServicioMensajes::FijarPresentador(nullptr);
        ServicioMensajes::FijarTituloPrograma({});
        ServicioMensajes::DejarDeGuionizar();
        ServicioMensajes::LimpiarMostrados();
    }
};

TEST_F(MensajesDelNucleo, SinNadaQueLasMuestreCadaCajaTomaSuRespuestaPorDefecto) {
    EXPECT_EQ(ServicioMensajes::MsgBox(QStringLiteral("¿Borrar?"), vbYesNo + vbDefaultButton2), vbNo);
    EXPECT_EQ(ServicioMensajes::InputBox(QStringLiteral("Número"), {}, QStringLiteral("12")), QStringLiteral("12"));
    QString usuario = QStringLiteral("juan"), clave;
    EXPECT_TRUE(ServicioMensajes::PedirLogin(usuario, clave));
    EXPECT_EQ(usuario, QStringLiteral("juan"));
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 3u);
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].respuesta, vbNo);
}

TEST_F(MensajesDelNucleo, UnPresentadorMuestraLoQueNadieGuionizo) {
    PresentadorDePrueba p;
    EXPECT_EQ(ServicioMensajes::FijarPresentador(&p), nullptr);
    ServicioMensajes::FijarTituloPrograma(QStringLiteral("Carga de Relvanta"));
    EXPECT_EQ(ServicioMensajes::MsgBox(QStringLiteral("uno\r\ndos"), vbAbortRetryIgnore), vbRetry);
    EXPECT_EQ(p.texto, QStringLiteral("uno\ndos"));
    EXPECT_EQ(p.titulo, QStringLiteral("Carga de Relvanta"));
    EXPECT_EQ(ServicioMensajes::InputBox(QStringLiteral("Nombre"), QStringLiteral("Alta")), QStringLiteral("tecleado"));
    EXPECT_EQ(p.titulo, QStringLiteral("Alta"));
    QString usuario, clave;
    EXPECT_TRUE(ServicioMensajes::PedirLogin(usuario, clave));
    EXPECT_EQ(usuario, QStringLiteral("ana"));
    EXPECT_EQ(p.veces, 3);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty()) << "a box a person saw is not a scripted one";

    // Scripted, or with no screen, the presenter is not asked.
    ServicioMensajes::Guionizar({vbIgnore});
    EXPECT_EQ(ServicioMensajes::MsgBox(QStringLiteral("x"), vbAbortRetryIgnore), vbIgnore);
    ServicioMensajes::DejarDeGuionizar();
    p.pantalla = false;
    EXPECT_EQ(ServicioMensajes::MsgBox(QStringLiteral("x"), vbOKCancel + vbDefaultButton2), vbCancel);
    EXPECT_EQ(p.veces, 3);
    EXPECT_EQ(ServicioMensajes::FijarPresentador(nullptr), &p);
}

}  // namespace
