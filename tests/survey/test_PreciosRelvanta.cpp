// Own and offer price of an article for a price list or a list group (BuscaPrecioEnGrupo).
#include "PruebaPrecios.h"

#include "framework/ModGlobal.h"
#include "core/Vb.h"
#include "survey/PreciosRelvanta.h"

#include <QDate>

using namespace prueba_precios;

namespace {

// Group GRUPO1 holds GA01 and GA02, group VACIO holds no list; GB01 is a list of no group. Offers are dated
// around 15 March 2024, the load date of most cases; the list rows' offer periods do not cover today, so
// the list price itself is always class 1.
const QString kFixture = QStringLiteral(R"(
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21'), ('ClasePrecioOferta', '2'),
    ('ClasePrecioVenta', '1'), ('CLASEPRECIORELVANTA', '3'), ('CantidadDecimales', '2');
INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES
    ('||||', 'GRUPO1    LISTAS DEL GRUPO UNO', NULL, 'V'),
    ('GA02', 'GRUPO UNO B', 'GRUPO1', 'V'),
    ('GA01', 'GRUPO UNO A', 'GRUPO1', 'V'),
    ('||||', 'VACIO     GRUPO SIN LISTAS', NULL, 'V'),
    ('GB01', 'LISTA SUELTA', NULL, 'V');
INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, COSTO, PRECIO1, PRECIO2, Moneda)
SELECT printf('%25s', c), 'ARTICULO ' || c, 1, 999, 0, '1'
FROM (SELECT 'X1' AS c UNION ALL SELECT 'X2' UNION ALL SELECT 'X3' UNION ALL SELECT 'X4' UNION ALL SELECT 'X5'
      UNION ALL SELECT 'X6' UNION ALL SELECT 'X7' UNION ALL SELECT 'X8' UNION ALL SELECT 'X9' UNION ALL SELECT 'X10');
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, coniva, Precio1, Precio2, FHOFERTADESDE, FHOFERTAHASTA)
VALUES
    ('GA02', 'V', printf('%25s', 'X1'), 0, 120, 0, NULL, NULL),
    ('GA01', 'V', printf('%25s', 'X2'), 0, 100, 0, NULL, NULL),
    ('GA02', 'V', printf('%25s', 'X2'), 0, 150, 140, '2024-03-01', '2024-03-20'),
    ('GA01', 'V', printf('%25s', 'X3'), 0, 100, 60, '2024-03-10', '2024-03-15'),
    ('GA01', 'V', printf('%25s', 'X4'), 0, 100, 130, '2024-03-10', '2024-03-15'),
    ('GA01', 'V', printf('%25s', 'X5'), 0, 0, 0, NULL, NULL),
    ('GA02', 'V', printf('%25s', 'X5'), 0, 50, 0, NULL, NULL),
    ('GA01', 'V', printf('%25s', 'X6'), 0, 0, 0, NULL, NULL),
    ('GA02', 'V', printf('%25s', 'X6'), 0, 80, 0, NULL, NULL),
    ('GA01', 'V', printf('%25s', 'X7'), 0, 100, 0, NULL, NULL),
    ('GA01', 'V', printf('%25s', 'X8'), 0, 100, 0, NULL, NULL),
    ('GA01', 'V', printf('%25s', 'X9'), 0, 0, 0, NULL, NULL),
    ('GA02', 'V', printf('%25s', 'X9'), 0, 120, 0, NULL, NULL),
    ('GA01', 'V', printf('%25s', 'X10'), 0, 100, 0, NULL, NULL),
    ('GB01', 'V', printf('%25s', 'X1'), 0, 10, 0, NULL, NULL);
INSERT INTO V_MV_INSERT (idinsert, IDARTICULO, VIGENCIADESDE, VIGENCIAHASTA, FINALIZADO, IDLISTA, GRUPO, PrecioOferta)
VALUES
    (2, printf('%25s', 'X2'), '2024-03-01', '2024-03-31', 1, 'GA01', NULL, 0),
    (3, printf('%25s', 'X3'), '2024-03-10', '2024-03-15', 1, 'GA01', NULL, 70),
    (6, printf('%25s', 'X6'), '2024-03-01', '2024-03-31', 1, 'GA02', NULL, 0),
    (7, printf('%25s', 'X7'), '2024-03-15 09:00:00', '2024-03-15', 1, 'GA01', NULL, 90),
    (8, printf('%25s', 'X8'), '2024-03-01', '2024-03-31', 1, NULL, 'GA01', 85),
    (9, printf('%25s', 'X8'), '2024-03-01', '2024-03-31', 0, 'GA01', NULL, 1),
    (10, printf('%25s', 'X10'), '2024-03-01', '2024-03-31', 1, 'GA01', NULL, NULL);
)");

// Finaliza 3, Venta 1 and Oferta 2, the same classes the fixture stores under CLASEPRECIORELVANTA,
// ClasePrecioVenta and ClasePrecioOferta. The offer class is what lets the list row's own offer be
// read, as the test with Oferta 0 shows.
const ClasesPrecioRelvanta kClases{3, 1, 2};
// The load date is 15 March 2024. The X3 and X4 list offers end on it and X7's insert starts and
// ends on it, so the cases dated the 16th check that the last day still counts and the next one
// does not.
const QDate kCarga(2024, 3, 15);

// One case of the parameterised test: the call's inputs, then the result fields expected of
// BuscaPrecioEnGrupo. Cases are written positionally in kPropios, so the field order here is the
// order of each row there.
struct CasoPropio {
    const char* nombre;
    QString articulo;
    SeleccionListaPrecios seleccion;
    QDate carga = kCarga;
    // expected
    const char* precio;
    QString lista;
    QString datosOferta;
    bool hayOferta = false;
    // Expected PrecioLista, the list's price before any offer. X2 gives 150 here although the own
    // price is 140.
    const char* precioLista = "0";
    // The number of messages recorded during the call. Only the single-list case with a missing
    // article expects one.
    int mensajes = 0;
};
// gtest calls this to name a parameter in its output, so failures show the case's name instead of
// raw bytes.
void PrintTo(const CasoPropio& c, std::ostream* os) { *os << c.nombre; }

class PrecioPropioDeArticulo : public PruebaPrecios, public ::testing::WithParamInterface<CasoPropio> {};

TEST_P(PrecioPropioDeArticulo, ListaGrupoYOfertas) {
    const CasoPropio& c = GetParam();
    // Each case loads kFixture before the call, so no case depends on another's data.
    Preparar({kFixture});
    std::unique_ptr<clsTotales> totales;
    const PrecioPropio r = BuscaPrecioEnGrupo(c.articulo, c.seleccion, c.carga, kClases, totales);
    EXPECT_EQ(r.Precio, M(c.precio)) << c.nombre;
    EXPECT_EQ(r.Lista, c.lista) << c.nombre;
    EXPECT_EQ(r.DatosOferta, c.datosOferta) << c.nombre;
    EXPECT_EQ(r.HayOferta, c.hayOferta) << c.nombre;
    // PrecioOferta is only meaningful with an offer. It then equals the own price, e.g. 70 for X3
    // where the insert beats the list price of 100.
    if (c.hayOferta) {
        EXPECT_EQ(r.PrecioOferta, M(c.precio)) << c.nombre;
    }
    EXPECT_EQ(r.PrecioLista, M(c.precioLista)) << c.nombre;
    EXPECT_EQ(static_cast<int>(Mensajes().size()), c.mensajes) << c.nombre;
    EXPECT_TRUE(totales != nullptr) << c.nombre;
}

// The group selection tries GA01 and then GA02, while kGA01 names one list alone. The two behave
// differently when the article is missing or its price is zero.
const auto kGrupo1 = SeleccionListaPrecios::Grupo(QStringLiteral("GRUPO1"));
const auto kGA01 = SeleccionListaPrecios::Lista(QStringLiteral("GA01"));

// X5 alone in GA01 stays at 0 because a single list is never followed by another. X6 gives 0 from
// both lists, yet keeps GA02 and its insert's text with PrecioLista 80. X1 alone in GA01 falls
// back to the master PRECIO1 of 999 and records one message.
const CasoPropio kPropios[] = {
    // X1 is missing from GA01 (no message in a group) and costs 120 in GA02.
    {"grupo cuya primera lista no lo tiene", "X1", kGrupo1, kCarga, "120", "GA02", "", false, "120"},
    // X9 costs 0 in GA01 and 120 in GA02.
    {"grupo cuya primera lista da cero", "X9", kGrupo1, kCarga, "120", "GA02", "", false, "120"},
    // An insert offer of 0 makes GA01 give 0: GA02's list offer (140 over 150) is taken, with its text.
    {"oferta insert de cero pasa a la lista siguiente", "X2", kGrupo1, kCarga, "140", "GA02",
     "Precio de Oferta: Vigencia= 2024-03-01 / 2024-03-20", true, "150"},
    {"el insert gana a la oferta de la lista", "X3", kGA01, kCarga, "70", "GA01",
     "Precio de Oferta: Insert =3 Vigencia=2024-03-10 / 2024-03-15", true, "100"},
    {"oferta de la lista mayor que el precio", "X4", kGA01, kCarga, "130", "GA01",
     "Precio de Oferta: Vigencia= 2024-03-10 / 2024-03-15", true, "100"},
    {"oferta de la lista terminada el dia anterior", "X4", kGA01, QDate(2024, 3, 16), "100", "GA01", "", false,
     "100"},
    {"una sola lista con precio cero no prueba otras", "X5", kGA01, kCarga, "0", "GA01", "", false, "0"},
    {"todas las listas en cero dejan el texto de la ultima", "X6", kGrupo1, kCarga, "0", "GA02",
     "Precio de Oferta: Insert =6 Vigencia=2024-03-01 / 2024-03-31", true, "80"},
    {"insert que empieza y termina el dia de carga", "X7", kGA01, kCarga, "90", "GA01",
     "Precio de Oferta: Insert =7 Vigencia=2024-03-15 09:00:00 / 2024-03-15", true, "100"},
    {"insert terminado el dia anterior", "X7", kGA01, QDate(2024, 3, 16), "100", "GA01", "", false, "100"},
    {"insert por la columna grupo con el codigo de la lista", "X8", kGA01, kCarga, "85", "GA01",
     "Precio de Oferta: Insert =8 Vigencia=2024-03-01 / 2024-03-31", true, "100"},
    {"una lista sola muestra el aviso de articulo ausente", "X1", kGA01, kCarga, "999", "GA01", "", false, "999", 1},
};

INSTANTIATE_TEST_SUITE_P(Casos, PrecioPropioDeArticulo, ::testing::ValuesIn(kPropios));

// VACIO is a group row with no member lists. The result is all empty, and no totals object is made
// because no list was read.
TEST_F(PruebaPrecios, GrupoSinListasDaCeroSinCrearLaClaseDeTotales) {
    Preparar({kFixture});
    std::unique_ptr<clsTotales> totales;
    const PrecioPropio r =
        BuscaPrecioEnGrupo(QStringLiteral("X1"), SeleccionListaPrecios::Grupo(QStringLiteral("VACIO")), kCarga,
                           kClases, totales);
    EXPECT_TRUE(r.Precio.EsCero());
    EXPECT_TRUE(r.DatosOferta.isEmpty());
    EXPECT_TRUE(r.Lista.isEmpty());
    EXPECT_EQ(totales, nullptr);
}

// The second call, for another article and selection, must reuse the object the first one made
// rather than replace it.
TEST_F(PruebaPrecios, LaClaseDeTotalesSeCreaUnaVezYSeConserva) {
    Preparar({kFixture});
    std::unique_ptr<clsTotales> totales;
    BuscaPrecioEnGrupo(QStringLiteral("X1"), kGrupo1, kCarga, kClases, totales);
    clsTotales* primera = totales.get();
    ASSERT_NE(primera, nullptr);
    BuscaPrecioEnGrupo(QStringLiteral("X4"), kGA01, kCarga, kClases, totales);
    EXPECT_EQ(totales.get(), primera);
}

// With Oferta 0, X4's list offer of 130 is ignored and the list price 100 is kept, but X3's insert
// offer of 70 still applies.
TEST_F(PruebaPrecios, SinClaseDeOfertaNoSeLeeLaOfertaDeLaListaPeroSiElInsert) {
    Preparar({kFixture});
    std::unique_ptr<clsTotales> totales;
    const ClasesPrecioRelvanta sinOferta{3, 1, 0};
    EXPECT_EQ(BuscaPrecioEnGrupo(QStringLiteral("X4"), kGA01, kCarga, sinOferta, totales).Precio, M("100"));
    EXPECT_EQ(BuscaPrecioEnGrupo(QStringLiteral("X3"), kGA01, kCarga, sinOferta, totales).Precio, M("70"));
}

// Checks the VB-style error number each bad call raises into the caller.
TEST_F(PruebaPrecios, FallasQueLleganAlLlamador) {
    Preparar({kFixture});
    std::unique_ptr<clsTotales> totales;
    // Returns the Numero of the ErrorVB thrown, or 0 when the call returns normally. An assertion
    // expecting an error therefore fails on 0 instead of aborting.
    auto numero = [&](auto&& llamada) -> long {
        try {
            llamada();
        } catch (const ErrorVB& e) {
            return e.Numero;
        }
        return 0;
    };
    // An insert offer without a price.
    EXPECT_EQ(numero([&] { BuscaPrecioEnGrupo(QStringLiteral("X10"), kGA01, kCarga, kClases, totales); }), 94);
    // No load date, no list, an offer class that names no column.
    EXPECT_EQ(numero([&] { BuscaPrecioEnGrupo(QStringLiteral("X4"), kGA01, QDate(), kClases, totales); }),
              vb::ErrTiposNoCoinciden);
    // An empty SeleccionListaPrecios names neither a list nor a group.
    EXPECT_EQ(numero([&] { BuscaPrecioEnGrupo(QStringLiteral("X4"), {}, kCarga, kClases, totales); }),
              vb::ErrLlamadaNoValida);
    // Offer class 9 is accepted by the type but names no price column, so the call is refused.
    EXPECT_EQ(numero([&] { BuscaPrecioEnGrupo(QStringLiteral("X4"), kGA01, kCarga, {3, 1, 9}, totales); }),
              vb::ErrLlamadaNoValida);
}

// ---- configured classes ----

struct CasoClases {
    const char* nombre;
    QString finaliza, venta, oferta;   // "" deletes the key
    bool valida;
    ClasesPrecioRelvanta esperadas;
    // The configuration keys expected to be named in the messages, one message each, in the order
    // finaliza, venta, oferta.
    QStringList clavesAvisadas;
};
void PrintTo(const CasoClases& c, std::ostream* os) { *os << c.nombre; }

class ClasesConfiguradas : public PruebaPrecios, public ::testing::WithParamInterface<CasoClases> {};

TEST_P(ClasesConfiguradas, SeCompruebanAntesDeSerColumnas) {
    const CasoClases& c = GetParam();
    Preparar({kFixture});
    // Each case overwrites or deletes all three keys after the fixture, so a case only sees the
    // values it lists.
    const std::pair<QString, QString> claves[] = {
        {"CLASEPRECIORELVANTA", c.finaliza}, {"ClasePrecioVenta", c.venta}, {"ClasePrecioOferta", c.oferta}};
    for (const auto& [clave, valor] : claves) {
        if (valor.isEmpty())
            BorrarClave(clave);
        else
            FijarClave(clave, valor);
    }
    // Reading twice shows both that the result does not change and, through the count below, that
    // a second read adds no message for an already reported key.
    for (int vez = 0; vez < 2; ++vez) {
        const auto clases = LeerClasesPrecioRelvanta();
        // ASSERT stops the case here, so a wrong validity is not followed by meaningless field
        // comparisons.
        ASSERT_EQ(clases.has_value(), c.valida) << c.nombre;
        if (clases) {
            EXPECT_EQ(clases->Finaliza, c.esperadas.Finaliza) << c.nombre;
            EXPECT_EQ(clases->Venta, c.esperadas.Venta) << c.nombre;
            EXPECT_EQ(clases->Oferta, c.esperadas.Oferta) << c.nombre;
        }
    }
    // One message per wrong key, however often the keys are read.
    ASSERT_EQ(Mensajes().size(), static_cast<size_t>(c.clavesAvisadas.size())) << c.nombre;
    // Message i must mention key i. For example, "fuera de rango y con texto" expects
    // CLASEPRECIORELVANTA before ClasePrecioVenta.
    for (qsizetype i = 0; i < c.clavesAvisadas.size(); ++i)
        EXPECT_TRUE(Mensajes()[i].texto.contains(c.clavesAvisadas[i])) << c.nombre;
}

// Venta and Oferta may be 0, as in "venta al costo", but Finaliza may not. An out-of-range 9,
// non-numeric text and a decimal are each rejected and reported under their own key.
const CasoClases kClasesCasos[] = {
    {"las del demo", "3", "1", "2", true, {3, 1, 2}, {}},
    {"sin clase de oferta", "3", "1", "", true, {3, 1, 0}, {}},
    {"venta al costo", "4", "0", "0", true, {4, 0, 0}, {}},
    {"falta la de finalizar", "", "1", "2", false, {}, {"CLASEPRECIORELVANTA"}},
    {"falta la de venta", "3", "", "2", false, {}, {"ClasePrecioVenta"}},
    {"finalizar no escribe el costo", "0", "1", "2", false, {}, {"CLASEPRECIORELVANTA"}},
    {"fuera de rango y con texto", "9", "1; DROP TABLE X", "2", false, {}, {"CLASEPRECIORELVANTA", "ClasePrecioVenta"}},
    {"decimal", "3", "1.5", "2", false, {}, {"ClasePrecioVenta"}},
};

// One gtest instance per row of kClasesCasos, named through PrintTo by its nombre.
INSTANTIATE_TEST_SUITE_P(Casos, ClasesConfiguradas, ::testing::ValuesIn(kClasesCasos));

}  // namespace
