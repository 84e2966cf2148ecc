// The error reporter and the window operations of the utility component: they need the prompt service
// and a widget application.
#include "components/Utilidades.h"
#include "core/Prompt.h"
#include "support/AplicacionPrueba.h"
#include "support/RegistroCapturado.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

namespace {

class ReportarErrorTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Releases the shared instance and empties the list of shown messages, so each test starts
        // without state left by earlier ones.
        LiberarUtil();
        ServicioMensajes::LimpiarMostrados();
    }
    void TearDown() override {
        // Stops replaying scripted answers, so later tests get no answers left over from this one.
        ServicioMensajes::DejarDeGuionizar();
        ServicioMensajes::LimpiarMostrados();
        LiberarUtil();
    }
};

}  // namespace

TEST_F(ReportarErrorTest, RespuestaDeLaPersonaDecide) {
    const ErrorVB error(13, "No coinciden los tipos");
    const std::pair<int, int> casos[] = {
        {vb::vbRetry, RespuestaReintentar},
        {vb::vbIgnore, RespuestaContinuar},
        {vb::vbAbort, vb::vbAbort},
    };
    for (auto [boton, respuesta] : casos) {
        // Each Guionizar call starts the shown list over, which is why it holds exactly one
        // message on every pass.
        ServicioMensajes::Guionizar({boton});
        EXPECT_EQ(gUtil().ReportarError(error, "FmtMoneda"), respuesta) << boton;
        EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    }
    // Nobody left to answer: the default button leaves.
    ServicioMensajes::Guionizar({});
    // With no scripted answer left, the box's default button is taken, and that is Abort.
    EXPECT_EQ(gUtil().ReportarError(error, "FmtMoneda"), vb::vbAbort);

    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    const MensajeMostrado& m = ServicioMensajes::Mostrados().front();
    EXPECT_TRUE(m.texto.contains("13"));
    EXPECT_TRUE(m.texto.contains("No coinciden los tipos"));
    EXPECT_TRUE(m.texto.contains("FmtMoneda"));
    // The low four bits of the style hold the button set and the bits in 0x70 hold the icon, so
    // each is checked separately.
    EXPECT_EQ(m.estilo & 0xF, vb::vbAbortRetryIgnore);
    EXPECT_EQ(m.estilo & 0x70, vb::vbCritical);
}

TEST_F(ReportarErrorTest, ErrorDeBaseMuestraElNumeroNativo) {
    ServicioMensajes::Guionizar({vb::vbAbort});
    // The third argument is the database's own error number, and the message must show it.
    gUtil().ReportarError(ErrorVB(ErrNum::BaseDeDatos, "clave duplicada", 2627), "GrabarRelevamiento");
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains("2627"));
}

// A database held by another workstation is said in plain words, with the news that retrying is safe;
// other errors do not say it.
TEST_F(ReportarErrorTest, LaBaseOcupadaSeExplicaConPalabrasSimples) {
    // Only native code 1222 gets the plain explanation and the note that retrying is safe. Code
    // 2627 gets neither.
    for (const auto& [nativo, explica] : {std::pair{1222L, true}, std::pair{2627L, false}}) {
        ServicioMensajes::Guionizar({vb::vbAbort});
        gUtil().ReportarError(ErrorVB(ErrNum::BaseDeDatos, "database is locked", nativo), "UpdateaCampo");
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        const QString& texto = ServicioMensajes::Mostrados()[0].texto;
        EXPECT_EQ(texto.contains(QStringLiteral("Otra estación de trabajo tiene ocupada la base de datos")), explica);
        EXPECT_EQ(texto.contains(QStringLiteral("puede reintentar sin riesgo")), explica);
    }
}

TEST_F(ReportarErrorTest, SinPersonaNoReintentaSinFin) {
    // 50 scripted Retry answers are far more than the retry limit, so any stop must come from the
    // runner's own bound.
    ServicioMensajes::Guionizar(std::deque<int>(50, vb::vbRetry));
    int intentos = 0;
    const bool completo = EjecutarPasos({{[&] {
                                            ++intentos;
                                            throw ErrorVB(5, "falla siempre");
                                        }}},
                                        gUtil().Servicio("Proc"));
    EXPECT_FALSE(completo);
    // The step runs once plus once per allowed retry, but a box is shown only
    // kMaxReintentosSinPersona times, so the last failure is not shown.
    EXPECT_EQ(intentos, Utilidades::kMaxReintentosSinPersona + 1);
    EXPECT_EQ(ServicioMensajes::Mostrados().size(), static_cast<size_t>(Utilidades::kMaxReintentosSinPersona));
}

// Given fixed words, the box says only them (and the plain words of a busy database), titled as a notice;
// the database's own words reach the log only. The answers and the bound of an unattended retry are the same.
TEST_F(ReportarErrorTest, ConPalabrasFijasLasDeLaBaseVanSoloAlRegistro) {
    const QString fijo = QStringLiteral("No se pudo consultar la base de datos.");
    for (const long nativo : {1L, 1222L}) {
        SCOPED_TRACE(nativo);
        ServicioMensajes::LimpiarMostrados();
        ServicioMensajes::Guionizar(std::deque<int>(10, vb::vbRetry));
        // Captures the log for this pass only, so the check below sees just the lines written in
        // this iteration.
        RegistroCapturado registro;
        int intentos = 0;
        EXPECT_FALSE(EjecutarPasos({{[&] {
                                       ++intentos;
                                       throw ErrorVB(ErrNum::BaseDeDatos, "no such table: AUX_SECRETO", nativo);
                                   }}},
                                   gUtil().Servicio("Proc", fijo)));
        EXPECT_EQ(intentos, Utilidades::kMaxReintentosSinPersona + 1);
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), static_cast<size_t>(Utilidades::kMaxReintentosSinPersona));
        for (const MensajeMostrado& m : ServicioMensajes::Mostrados()) {
            EXPECT_TRUE(m.texto.startsWith(fijo)) << m.texto.toStdString();
            EXPECT_FALSE(m.texto.contains(QStringLiteral("AUX_SECRETO")));
            EXPECT_FALSE(m.texto.contains(QStringLiteral("Proc")));
            EXPECT_EQ(m.texto.contains(QStringLiteral("Otra estación de trabajo tiene ocupada")), nativo == 1222);
            EXPECT_EQ(m.titulo, QStringLiteral("Aviso al Operador"));
            EXPECT_EQ(m.estilo & 0xF, vb::vbAbortRetryIgnore);
        }
        // The procedure name and the database's own text, both kept out of the box, must still
        // reach the log.
        EXPECT_FALSE(RegistroCapturado::Con({QStringLiteral("Proc"), QStringLiteral("AUX_SECRETO")}).isEmpty());
    }
}

TEST_F(ReportarErrorTest, ReintentarYContinuarConElRunner) {
    ServicioMensajes::Guionizar({vb::vbRetry, vb::vbIgnore});
    int primero = 0;
    bool tercero = false;
    const bool completo = EjecutarPasos(
        {
            {[&] {
                 // Fails only on the first run, so the scripted Retry runs it again and the second
                 // run succeeds.
                 if (++primero == 1)
                     throw ErrorVB(5, "una vez");
             }},
            {[&] { throw ErrorVB(5, "se pasa por alto"); }},
            {[&] { tercero = true; }},
        },
        gUtil().Servicio("Proc"));
    // True because the failing second step was passed over with Ignore and the third step still
    // ran.
    EXPECT_TRUE(completo);
    EXPECT_EQ(primero, 2);
    EXPECT_TRUE(tercero);
}

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

class VentanasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(AplicacionDePrueba(), nullptr);
        ASSERT_TRUE(tmp_.isValid());
        // Points the window file at a subfolder that does not exist yet, so restoring depends on
        // saving having created it.
        gUtil().FijarArchivoVentanas(tmp_.filePath("conf/ventanas.ini"));
    }
    // An empty path undoes the setting, so other tests do not write into this temporary folder.
    void TearDown() override { gUtil().FijarArchivoVentanas(QString()); }
    QTemporaryDir tmp_;
};

TEST_F(VentanasTest, GuardarYRestaurarGeometria) {
    {
        QWidget w;
        w.setObjectName("frmRelvanta");
        w.setGeometry(60, 70, 420, 310);
        gUtil().GuardarFormulario(&w, "");
    }
    QWidget w;
    w.setObjectName("frmRelvanta");
    w.resize(200, 100);
    gUtil().RestaurarFormulario(&w, "");
    EXPECT_EQ(w.size(), QSize(420, 310));
    EXPECT_EQ(w.pos(), QPoint(60, 70));

    // Another window, or another key, has nothing saved: left as it is.
    QWidget otra;
    otra.setObjectName("frmOtra");
    otra.resize(150, 90);
    // Restoring with no saved entry, for either the default key or the key "x", leaves the size
    // unchanged.
    gUtil().RestaurarFormulario(&otra);
    EXPECT_EQ(otra.size(), QSize(150, 90));
    gUtil().RestaurarFormulario(&otra, "x");
    EXPECT_EQ(otra.size(), QSize(150, 90));
}

TEST_F(VentanasTest, PrepararFormularioCentraLaVentana) {
    QWidget w;
    w.resize(200, 100);
    w.move(0, 0);
    gUtil().PrepararFormulario(&w, false);
    QScreen* pantalla = w.screen();
    ASSERT_NE(pantalla, nullptr);
    const QPoint diferencia = w.frameGeometry().center() - pantalla->availableGeometry().center();
    // Allows up to 2 pixels of difference, to cover rounding when the frame is centred on the
    // available screen area.
    EXPECT_LE(diferencia.manhattanLength(), 2);

    QWidget quieta;
    quieta.resize(200, 100);
    quieta.move(5, 6);
    // With the second argument true, the window is not moved.
    gUtil().PrepararFormulario(&quieta, true);
    EXPECT_EQ(quieta.pos(), QPoint(5, 6));
    // A null widget must be accepted without failing.
    gUtil().PrepararFormulario(nullptr);
}
