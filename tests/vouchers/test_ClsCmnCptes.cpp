// The voucher class's settings and the error convention of its trapped operations.
#include "ArnesComprobante.h"

#include "components/Utilidades.h"
#include "core/Vb.h"

namespace {

class ClaseComprobante : public ArnesComprobante {};

TEST_F(ClaseComprobante, SinClavesTomaLosValoresPorDefecto) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    auto c = NuevaClase();
    EXPECT_EQ(c->gLenDesc, 100);
    EXPECT_FALSE(c->AsientosXStock());
    EXPECT_EQ(c->PIVA(), 0.0);
    EXPECT_FALSE(c->DebitoProveedor);
    EXPECT_TRUE(c->NPP_Cliente.isEmpty());
}

TEST_F(ClaseComprobante, LeeLasClavesAlCrearse) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    Configurar("PIVA", "21");
    Configurar("PIVARec", "10,5");
    Configurar("AsientosXStock", "si");
    Configurar("LenDescripcion", "40");
    auto primera = NuevaClase();
    EXPECT_DOUBLE_EQ(primera->PIVA(), 21.0);
    EXPECT_DOUBLE_EQ(primera->PIVARec(), 10.5);
    EXPECT_TRUE(primera->AsientosXStock());
    EXPECT_EQ(primera->gLenDesc, 40);
    // A later change reaches only instances made after it.
    Configurar("LenDescripcion", "60");
    Configurar("AsientosXStock", "S");
    auto segunda = NuevaClase();
    EXPECT_EQ(primera->gLenDesc, 40);
    EXPECT_EQ(segunda->gLenDesc, 60);
    EXPECT_FALSE(segunda->AsientosXStock());
}

TEST(LargoDescripcion, ValoresDeConfiguracion) {
    const struct {
        const char* valor;
        int esperado;
    } casos[] = {
        {" ", 100}, {"0", 100}, {"abc", 100}, {"40", 40}, {"40.6", 41}, {"40.5", 40}, {"41.5", 42},
        // Out of the column's width or meaningless: clamped, never a failed constructor.
        {"-5", 100}, {"70000", 255}, {"1e400", 255}, {"1", 1},
    };
    for (const auto& c : casos) EXPECT_EQ(LenDescripcionDeConfiguracion(c.valor), c.esperado) << c.valor;
}

// A write path never goes on past a failed step; a read path may.
TEST_F(ClaseComprobante, PasosDeEscrituraNoSiguenTrasUnError) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    for (ModoPasos modo : {ModoPasos::Lectura, ModoPasos::Escritura}) {
        Responder({vb::vbIgnore});
        int corridos = 0;
        const bool completo = EjecutarPasosCpte(QStringLiteral("Prueba"),
                                                {{[] { throw ErrorVB(5, QStringLiteral("falla")); }},
                                                 {[&] { ++corridos; }}},
                                                modo);
        EXPECT_EQ(corridos, modo == ModoPasos::Lectura ? 1 : 0);
        EXPECT_EQ(completo, modo == ModoPasos::Lectura);
        ASSERT_EQ(Mostrados().size(), 1u);
        EXPECT_TRUE(Mostrados()[0].texto.contains(QStringLiteral("Prueba")));
    }
}

TEST_F(ClaseComprobante, ReintentarSinPersonaNoQuedaEnBucle) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    Responder({vb::vbRetry, vb::vbRetry, vb::vbRetry, vb::vbRetry, vb::vbRetry, vb::vbRetry});
    int intentos = 0;
    EXPECT_FALSE(EjecutarPasosCpte(QStringLiteral("Prueba"),
                                   {{[&] { ++intentos; throw ErrorVB(5, QStringLiteral("falla")); }}},
                                   ModoPasos::Escritura));
    EXPECT_LE(intentos, 1 + Utilidades::kMaxReintentosSinPersona);
}

}  // namespace

namespace {

// The stand-in window holds the four grids with their layouts' column counts, and both classes can be
// made over the fixtures of the numbering and lots tests.
TEST_F(ClaseComprobante, ArnesConSusGrillasYFixtures) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql"}));
    EXPECT_EQ(Articulos().Cols(), GrillaArticulos::kColumnas);
    EXPECT_EQ(Tareas().Cols(), GrillaTareas::kColumnas);
    EXPECT_EQ(OtrosConceptos().Cols(), GrillaOtrosConceptos::kColumnas);
    EXPECT_EQ(Totalizador().Rows(), GrillaTotalizador::kFilas);
    EXPECT_EQ(Contar("V_TA_CPTE WHERE CODIGO = '  FC'"), 2);
    EXPECT_EQ(Contar("STK_SERIES_Y_LOTES WHERE IdArticulo = 'LOTE1'"), 0);   // stored right-aligned
    EXPECT_EQ(Contar("STK_SERIES_Y_LOTES WHERE IdArticulo = printf('%25s', 'LOTE1')"), 4);
    Cptes();
    Totales();
    CargarArticulos({{{GrillaArticulos::Articulo, "A"}, {GrillaArticulos::Cantidad, "2"}}});
    EXPECT_EQ(Articulos().Rows(), 2);
    EXPECT_EQ(Articulos().TextMatrix(1, GrillaArticulos::Cantidad), "2");
}

}  // namespace
