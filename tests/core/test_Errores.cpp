// The steps of a trapped procedure and the service that only logs.
#include "core/Errores.h"
#include "core/Prompt.h"
#include "support/RegistroCapturado.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

TEST(SoloAlRegistro, CadaFalloQuedaEnElRegistroYSigueElPasoSiguiente) {
    ServicioMensajes::Guionizar();
    RegistroCapturado registro;
    std::vector<int> corridos;
    const bool completo = EjecutarPasos(
        {
            {[&] {
                 corridos.push_back(1);
                 throw ErrorVB(91, QStringLiteral("sin icono"));
             }},
            {[&] {
                 corridos.push_back(2);
                 throw std::runtime_error("sin panel");
             }},
            {[&] { corridos.push_back(3); }},
        },
        SoloAlRegistro(QStringLiteral("ConfigurarFormulario")));
    EXPECT_TRUE(completo);
    EXPECT_EQ(corridos, (std::vector<int>{1, 2, 3}));   // each failing step once, never retried
    ASSERT_EQ(RegistroCapturado::lineas().size(), 2);
    EXPECT_TRUE(RegistroCapturado::lineas()[0].contains(QStringLiteral("91")));
    EXPECT_TRUE(RegistroCapturado::lineas()[0].contains(QStringLiteral("ConfigurarFormulario")));
    EXPECT_TRUE(RegistroCapturado::lineas()[0].contains(QStringLiteral("sin icono")));
    EXPECT_TRUE(RegistroCapturado::lineas()[1].contains(QStringLiteral("sin panel")));
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());   // nobody is asked
    ServicioMensajes::DejarDeGuionizar();
}

// Given another answer, the failure is logged and the procedure leaves: no later step runs.
TEST(SoloAlRegistro, ConOtraRespuestaSeAnotaYSeDeja) {
    RegistroCapturado registro;
    std::vector<int> corridos;
    EXPECT_FALSE(EjecutarPasos({{[&] {
                                    corridos.push_back(1);
                                    throw ErrorVB(3021, QStringLiteral("sin fila"));
                                }},
                                {[&] { corridos.push_back(2); }}},
                               SoloAlRegistro(QStringLiteral("Cierre; no se guardó \"77\""), RespuestaContinuar + 1)));
    EXPECT_EQ(corridos, std::vector<int>{1});
    ASSERT_EQ(RegistroCapturado::lineas().size(), 1);
    EXPECT_TRUE(RegistroCapturado::lineas()[0].contains(QStringLiteral("no se guardó \"77\"")));
    EXPECT_TRUE(RegistroCapturado::lineas()[0].contains(QStringLiteral("sin fila")));
}

TEST(SoloAlRegistro, SinFallosNoEscribeNada) {
    RegistroCapturado registro;
    int corridos = 0;
    EXPECT_TRUE(EjecutarPasos({{[&] { ++corridos; }}, {[&] { ++corridos; }}}, SoloAlRegistro(QStringLiteral("X"))));
    EXPECT_EQ(corridos, 2);
    EXPECT_TRUE(RegistroCapturado::lineas().isEmpty());
}

// What each answer of the service does to a list of three steps whose second fails once: the call's result,
// the steps that ran to their end, and the count of steps passed over.
TEST(EjecutarPasos, CadaRespuestaDelServicio) {
    struct Caso {
        int respuesta;
        bool completo;
        std::vector<int> hechos;
        int omitidos;
    };
    const Caso casos[] = {
        {RespuestaReintentar, true, {1, 2, 3}, 0},   // the failing step again, then on
        {RespuestaContinuar, true, {1, 3}, 1},       // passed over: counted
        {3, false, {1}, 0},                          // left
        {0, false, {1}, 0},
    };
    for (const Caso& c : casos) {
        std::vector<int> hechos;
        bool fallo = true;
        int omitidos = 0;
        const bool completo = EjecutarPasos({{[&] { hechos.push_back(1); }},
                                             {[&] {
                                                  if (std::exchange(fallo, false))
                                                      throw ErrorVB(3021, QStringLiteral("sin fila"));
                                                  hechos.push_back(2);
                                              }},
                                             {[&] { hechos.push_back(3); }}},
                                            [&](const ErrorVB&) { return c.respuesta; }, kMaxReintentosPasos, &omitidos);
        EXPECT_EQ(completo, c.completo) << c.respuesta;
        EXPECT_EQ(hechos, c.hechos) << c.respuesta;
        EXPECT_EQ(omitidos, c.omitidos) << c.respuesta;
    }
}

// A retry answered over and over stops at the bound: the call leaves.
TEST(EjecutarPasos, ReintentarTieneTope) {
    int intentos = 0;
    EXPECT_FALSE(EjecutarPasos({{[&] {
                                   ++intentos;
                                   throw ErrorVB(3021, QStringLiteral("sin fila"));
                               }}},
                               [](const ErrorVB&) { return RespuestaReintentar; }, 3));
    EXPECT_EQ(intentos, 4);
}

}  // namespace
