// The totals class: configuration read by the constructor, Inicializa, the amount helpers and MuestraImporte.
#include "PruebaPrecios.h"

#include "framework/IdentidadPrograma.h"
#include "framework/ModGlobal.h"
#include "platform/BarraEstado.h"
#include "platform/Controles.h"
#include "vouchers/totals/clsTotales.h"

#include <QWidget>

#include <functional>

using namespace prueba_precios;

namespace {

// The configuration every test here loads first through Preparar: VAT rate 21, recovery rate 10.5,
// VAT condition 1, offer class 2 and two decimals; the configuration cases then change or delete
// single keys on top of it.
const QString kConfiguracion = QStringLiteral(
    "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21'), ('PIVARec', '10.5'), ('CONDIVA', '1'), "
    "('ClasePrecioOferta', '2'), ('CantidadDecimales', '2');");

// ---- amount helpers ----

enum class Ayudante { ConIva, SinAlicIva, PorcentajeDto, MenosPorcDto };

// One row of the amount table: the helper to call, the amount as decimal text that M turns into an
// exact Moneda, the percentage as a double, and the expected result as text so it is compared
// exactly rather than through a double.
struct CasoImporte {
    const char* nombre;
    Ayudante ayudante;
    const char* importe;
    double porcentaje;
    const char* esperado;
};
// gtest finds this through argument-dependent lookup, so test names and failures show the case
// name instead of the raw bytes of the struct.
void PrintTo(const CasoImporte& c, std::ostream* os) { *os << c.nombre; }

// Sends the case to the clsTotales member its enum value names; the final return only runs for a
// value outside the four enumerators.
Moneda Aplicar(const clsTotales& t, const CasoImporte& c) {
    const Moneda importe = M(c.importe);
    switch (c.ayudante) {
    case Ayudante::ConIva: return t.ImporteConIva(importe, c.porcentaje);
    case Ayudante::SinAlicIva: return t.ImporteSinAlicIva(importe, c.porcentaje);
    case Ayudante::PorcentajeDto: return t.ImportePorcentajeDto(importe, c.porcentaje);
    case Ayudante::MenosPorcDto: return t.ImporteMenosPorcDto(importe, c.porcentaje);
    }
    return Moneda();
}

// Ties are decided on the exact value: 0.2150 x 21 / 100 = 0.04515 goes to 0.0452, 2.2450 x 21 / 100 =
// 0.47145 to 0.4714, although their double products lie on the other side of the half.
const CasoImporte kImportes[] = {
    {"con IVA al 21", Ayudante::ConIva, "100", 21, "121"},
    {"con IVA a tasa 0", Ayudante::ConIva, "100.1234", 0, "100.1234"},
    {"con IVA al 10.5", Ayudante::ConIva, "10", 10.5, "11.05"},
    {"con IVA empate hacia arriba", Ayudante::ConIva, "0.2150", 21, "0.2602"},
    {"con IVA negativo", Ayudante::ConIva, "-100", 21, "-121"},
    {"sin IVA al 21", Ayudante::SinAlicIva, "121", 21, "100"},
    {"sin IVA a tasa 0", Ayudante::SinAlicIva, "121.4567", 0, "121.4567"},
    {"sin IVA redondea", Ayudante::SinAlicIva, "99.999", 21, "82.6438"},
    {"sin IVA empate al par de abajo", Ayudante::SinAlicIva, "0.0001", 100, "0"},
    {"sin IVA empate al par de arriba", Ayudante::SinAlicIva, "0.0003", 100, "0.0002"},
    {"porcentaje", Ayudante::PorcentajeDto, "200", 15, "30"},
    {"porcentaje de importe cero", Ayudante::PorcentajeDto, "0", 15, "0"},
    {"porcentaje cero", Ayudante::PorcentajeDto, "200", 0, "0"},
    {"porcentaje empate al par de arriba", Ayudante::PorcentajeDto, "0.2150", 21, "0.0452"},
    {"porcentaje empate al par de abajo", Ayudante::PorcentajeDto, "2.2450", 21, "0.4714"},
    {"porcentaje negativo", Ayudante::PorcentajeDto, "-0.0030", 5, "-0.0002"},
    {"menos porcentaje", Ayudante::MenosPorcDto, "100", 10, "90"},
    {"menos porcentaje negativo sube", Ayudante::MenosPorcDto, "100", -10, "110"},
    {"menos porcentaje cero", Ayudante::MenosPorcDto, "100.5", 0, "100.5"},
    {"menos porcentaje de cero", Ayudante::MenosPorcDto, "0", 10, "0"},
    {"menos porcentaje empate", Ayudante::MenosPorcDto, "1.0550", 21, "0.8334"},
    {"porcentaje con decimales largos", Ayudante::PorcentajeDto, "300", 33.333333333333336, "100"},
};

class ImportesTotales : public PruebaPrecios, public ::testing::WithParamInterface<CasoImporte> {};

// Results keep four decimals, rounded once on the exact value with a tie going to the even last
// digit: 99.999 / 1.21 = 82.643801... gives 82.6438, 0.0001 at 100 % is 0.00005 and gives 0,
// 0.0003 gives 0.00015 and then 0.0002, 1.0550 less 21 % is 0.83345 and gives 0.8334, and 300 x
// 33.333333333333336 % lands on 100.
TEST_P(ImportesTotales, RedondeaUnaVezAlParSobreElValorExacto) {
    // The instance reads the configuration when it is built, so the rows go in before clsTotales
    // is constructed.
    Preparar({kConfiguracion});
    clsTotales t;
    const CasoImporte& c = GetParam();
    EXPECT_EQ(Aplicar(t, c), M(c.esperado)) << c.nombre;
}

INSTANTIATE_TEST_SUITE_P(Casos, ImportesTotales, ::testing::ValuesIn(kImportes));

// Three inputs with no valid result: a rate of -100 % leaves nothing to divide by when VAT is
// taken out, adding 50 % to the largest Moneda overflows, and an infinite percentage overflows
// too; each must throw ErrorVB with the matching number.
TEST_F(PruebaPrecios, AyudantesFallanConDivisionPorCeroYDesbordamiento) {
    Preparar({kConfiguracion});
    clsTotales t;
    try {
        t.ImporteSinAlicIva(M("100"), -100);
        // FAIL() records the failure and returns from the test, so it only runs when the helper
        // returned instead of throwing.
        FAIL() << "sin error";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, vb::ErrDivisionPorCero);
    }
    try {
        t.ImporteConIva(Moneda::Maximo(), 50);
        FAIL() << "sin error";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, vb::ErrDesbordamiento);
    }
    try {
        t.ImportePorcentajeDto(M("1"), std::numeric_limits<double>::infinity());
        FAIL() << "sin error";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, vb::ErrDesbordamiento);
    }
}

// ---- configuration ----

struct CasoConfiguracion {
    const char* nombre;
    QString programa;                          // the program's declared identity ("" for this one)
    std::vector<std::pair<QString, QString>> claves;   // value "" deletes the key
    // Run on the instance after the identity and executable name are set back, so the checks see
    // only what construction read.
    std::function<void(const clsTotales&)> comprobar;
    // Number of operator messages the construction must raise; zero unless a case says otherwise.
    int mensajes = 0;
};
void PrintTo(const CasoConfiguracion& c, std::ostream* os) { *os << c.nombre; }

class ConfiguracionTotales : public PruebaPrecios, public ::testing::WithParamInterface<CasoConfiguracion> {};

TEST_P(ConfiguracionTotales, ElConstructorLeeLasClaves) {
    const CasoConfiguracion& c = GetParam();
    Preparar({kConfiguracion});
    for (const auto& [clave, valor] : c.claves) {
        // An empty value deletes the key instead of setting it, so cases can try missing keys
        // without a separate field.
        if (valor.isEmpty())
            BorrarClave(clave);
        else
            FijarClave(clave, valor);
    }
    // The executable's name decides nothing: a file named as another program keeps this one's rules.
    FijarNombreEjecutable(QStringLiteral("compras"));
    // The identity is set only around the construction and cleared right after, so it carries into
    // no other case and the values checked are those the constructor read.
    FijarIdentidadDelPrograma(c.programa);
    const clsTotales t;
    FijarIdentidadDelPrograma(QString());
    FijarNombreEjecutable(QString());
    c.comprobar(t);
    EXPECT_EQ(static_cast<int>(Mensajes().size()), c.mensajes) << c.nombre;
}

// The rules these cases pin down: conditions 5 and 7 zero both rates, missing VAT keys read as 0
// with no message, the offer class is trimmed and an out-of-range or non-numeric value gives 0
// with one message, a switch is on only for SI in any letter case, and the identity COMPRAS forces
// PreciosFinales off while PUNTODEVENTA forces it on whatever the key says.
const CasoConfiguracion kConfiguraciones[] = {
    {"tasas y clase de oferta", "", {},
     [](const clsTotales& t) {
         EXPECT_EQ(t.gAlicIVA, 21);
         EXPECT_EQ(t.gAlicIvaRec, 10.5);
         EXPECT_EQ(t.ClasePrecioOferta(), 2);
         EXPECT_FALSE(t.PreciosFinales());
         EXPECT_TRUE(t.MpNombreEfectivo.isEmpty());
         EXPECT_TRUE(t.MpNombreTarjeta.isEmpty());
         EXPECT_FALSE(t.FrmMvVTotales);
     }},
    {"condicion 5 anula las tasas", "", {{"CONDIVA", "5"}},
     [](const clsTotales& t) {
         EXPECT_EQ(t.gAlicIVA, 0);
         EXPECT_EQ(t.gAlicIvaRec, 0);
     }},
    {"condicion 7 anula las tasas", "", {{"CONDIVA", "7"}},
     [](const clsTotales& t) { EXPECT_EQ(t.gAlicIVA, 0); }},
    {"sin claves de IVA", "", {{"PIVA", ""}, {"PIVARec", ""}, {"CONDIVA", ""}},
     [](const clsTotales& t) {
         EXPECT_EQ(t.gAlicIVA, 0);
         EXPECT_EQ(t.gAlicIvaRec, 0);
     }},
    {"clase de oferta entre blancos", "", {{"ClasePrecioOferta", " 3 "}},
     [](const clsTotales& t) { EXPECT_EQ(t.ClasePrecioOferta(), 3); }},
    {"sin clase de oferta", "", {{"ClasePrecioOferta", ""}},
     [](const clsTotales& t) { EXPECT_EQ(t.ClasePrecioOferta(), 0); }},
    {"clase de oferta fuera de rango", "", {{"ClasePrecioOferta", "9"}},
     [](const clsTotales& t) { EXPECT_EQ(t.ClasePrecioOferta(), 0); }, 1},
    {"clase de oferta que no es numero", "", {{"ClasePrecioOferta", "2 OR 1=1"}},
     [](const clsTotales& t) { EXPECT_EQ(t.ClasePrecioOferta(), 0); }, 1},
    {"interruptores en cualquier caja", "",
     {{"PreciosFinales", "sI"}, {"Clase2ConIVA", "si"}, {"MaestroArticuloConIVA", "Si"},
      {"CompraSoloLoDeLista", "SI"}, {"CompraImporteListaBruto", "SI"}, {"UsaMultiplesDescuentosCompras", "SI"}},
     [](const clsTotales& t) {
         EXPECT_TRUE(t.PreciosFinales());
         EXPECT_TRUE(t.Clase2ConIVA());
         EXPECT_TRUE(t.MaestroArticuloConIVA());
         EXPECT_TRUE(t.CompraSoloLoDeLista());
         EXPECT_TRUE(t.CompraImporteListaBruto());
         EXPECT_TRUE(t.UsaMultiplesDescuentosCompras());
     }},
    {"otro valor no enciende", "", {{"PreciosFinales", "S"}, {"Clase2ConIVA", "NO"}},
     [](const clsTotales& t) {
         EXPECT_FALSE(t.PreciosFinales());
         EXPECT_FALSE(t.Clase2ConIVA());
     }},
    {"el programa de compras apaga precios finales", "COMPRAS", {{"PreciosFinales", "SI"}},
     [](const clsTotales& t) { EXPECT_FALSE(t.PreciosFinales()); }},
    {"un archivo llamado como el de compras no apaga nada", "", {{"PreciosFinales", "SI"}},
     [](const clsTotales& t) { EXPECT_TRUE(t.PreciosFinales()); }},
    {"el punto de venta enciende precios finales", "PUNTODEVENTA", {{"PreciosFinales", "NO"}},
     [](const clsTotales& t) { EXPECT_TRUE(t.PreciosFinales()); }},
};

INSTANTIATE_TEST_SUITE_P(Casos, ConfiguracionTotales, ::testing::ValuesIn(kConfiguraciones));

// Two instances built over the same bad offer class leave a single message in total, naming both
// the key and its value, while the second instance still reads the class as 0.
TEST_F(PruebaPrecios, UnaClaseDeOfertaMalaSeAvisaUnaSolaVez) {
    Preparar({kConfiguracion});
    FijarClave(QStringLiteral("ClasePrecioOferta"), QStringLiteral("Precio2"));
    clsTotales primera;
    clsTotales segunda;
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("ClasePrecioOferta")));
    EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("Precio2")));
    EXPECT_EQ(segunda.ClasePrecioOferta(), 0);
}

// Inicializa sets the running amounts back to zero but leaves the collected amounts, the VAT rate
// text, the first discount percentage, the provider flag and the rates read from configuration, so
// amounts restart while settings stay.
TEST_F(PruebaPrecios, InicializaLimpiaLosImportesYDejaLoDemas) {
    Preparar({kConfiguracion});
    clsTotales t;
    t.mDescuento = 5;
    t.mDescuento3 = 7;
    t.mTotal = M("10");
    t.mPercepcionIVA = M("3");
    t.mRetencionGanancias = M("4");
    t.mImporteIVAInsumos = M("2");
    t.mTotalKG = M("8");
    t.mTotalCobrarComanda = M("50");
    t.mTotalCobrado = M("60");
    t.mAlicIVA = QStringLiteral("21");
    t.MPorcMDescuento1 = 3;
    t.mEsProveedores = true;
    t.Inicializa();
    EXPECT_EQ(t.mDescuento, 0);
    EXPECT_EQ(t.mDescuento3, 0);
    EXPECT_TRUE(t.mTotal.EsCero());
    EXPECT_TRUE(t.mPercepcionIVA.EsCero());
    EXPECT_TRUE(t.mRetencionGanancias.EsCero());
    EXPECT_TRUE(t.mImporteIVAInsumos.EsCero());
    EXPECT_TRUE(t.mTotalKG.EsCero());
    EXPECT_EQ(t.mTotalCobrarComanda, M("50"));
    EXPECT_EQ(t.mTotalCobrado, M("60"));
    EXPECT_EQ(t.mAlicIVA, QStringLiteral("21"));
    EXPECT_EQ(t.MPorcMDescuento1, 3);
    EXPECT_TRUE(t.mEsProveedores);
    EXPECT_EQ(t.gAlicIVA, 21);
}

// ---- MuestraImporte ----

TEST_F(PruebaPrecios, MuestraImporteDejaElImporteEnElUltimoPanelAunqueSeaDeUnidades) {
    // Panels are numbered from 1 in the order added: the message panel keeps its text, the M3 and
    // BL panels get labelled unit totals, and the amount overwrites the last panel, here the one
    // added for KG, and also becomes the label's caption.
    Preparar({kConfiguracion});
    clsTotales t;
    t.mTotalM3 = M("1.5");
    t.mTotalBL = M("3");
    t.mTotalKG = M("12.345");
    QWidget ventana;
    BarraEstado barra(&ventana);
    barra.Panels().Add(QStringLiteral("MENSAJE"), QStringLiteral("hola"));
    barra.Panels().Add(QStringLiteral("m3"));
    barra.Panels().Add(QStringLiteral("BL"));
    barra.Panels().Add(QStringLiteral("KG"));
    Label etiqueta(&ventana);
    t.MuestraImporte(QStringLiteral("1234.565"), &barra, &etiqueta);
    EXPECT_EQ(barra.Panels(1).Text(), QStringLiteral("hola"));
    // Only the start and the end are checked, leaving free whatever separator sits between them:
    // 1.5 shows as 1 and 50, with two decimals.
    EXPECT_TRUE(barra.Panels(2).Text().startsWith(QStringLiteral("M3: 1")));
    EXPECT_TRUE(barra.Panels(2).Text().endsWith(QStringLiteral("50")));
    EXPECT_TRUE(barra.Panels(3).Text().startsWith(QStringLiteral("BL: 3")));
    EXPECT_TRUE(barra.Panels(4).Text().endsWith(QStringLiteral("56")));   // 1234.565 to 2 decimals, half to even
    EXPECT_EQ(barra.Panels(4).Text(), etiqueta.Caption());
    EXPECT_FALSE(barra.Panels(4).Text().startsWith(QStringLiteral("KG")));
}

// With neither bar nor label the call does nothing; a bar with no panels has no last panel to
// write, so the call throws ErrorVB.
TEST_F(PruebaPrecios, MuestraImporteSinBarraNiEtiquetaNoHaceNadaYUnaBarraSinPanelesFalla) {
    Preparar({kConfiguracion});
    clsTotales t;
    EXPECT_NO_THROW(t.MuestraImporte(QStringLiteral("10"), nullptr, nullptr));
    QWidget ventana;
    BarraEstado barra(&ventana);
    EXPECT_THROW(t.MuestraImporte(QStringLiteral("10"), &barra, nullptr), ErrorVB);
}

}  // namespace
