/*
 * Tests BuscaArticulo against a fresh SQLite database holding a few articles and price-list rows,
 * stored right-aligned in 25 characters. A table of cases drives the input forms: a quantity
 * prefix before an asterisk, a lot prefix before an A, weighing barcodes read through a mask, and
 * the lookups by code, barcode, second barcode, DUN and provider. Other tests cover refused scale
 * decimals, the cursor of the plain call, reuse of an open recordset, a failing query reaching the
 * caller, and the demo database. Each case assigns every global the call reads before calling, and
 * the fixture's TearDown empties the scale mask and decimals.
 */
#include "support/RutaFuente.h"
#include "PruebaMarco.h"

#include "framework/BuscaArticulo.h"
#include "framework/ModGlobal.h"
#include "core/Errores.h"
#include "core/Vb.h"

namespace {

using prueba_marco::PruebaMarco;

// Codes, barcodes and units stored right-aligned, as the program stores them.
const char* kArticulos = R"(
INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, IDUNIDAD, codigobarra, CODIGOBARRADUN, UD_TTE,
                            CODIGOBARRA2, UMCB2, CodigoArtProveedor, cuentaproveedor) VALUES
  (printf('%25s','123'),           'Yerba 1 kg',        '  UN', printf('%25s','7790001112223'), NULL, NULL, NULL, NULL, NULL, NULL),
  (printf('%25s','123456'),        'Queso por kilo',    '  KG', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (printf('%25s','1234'),          'Jamón por importe', '  KG', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (printf('%25s','FIJO'),          'Pieza de peso fijo','  UN', printf('%25s','2123456012345'), NULL, NULL, NULL, NULL, NULL, NULL),
  (printf('%25s','7790009990001'), 'Código igual a una barra', '  UN', NULL, NULL, NULL, NULL, NULL, NULL, NULL),
  (printf('%25s','BARRA'),         'Con la barra de otro código', '  UN', printf('%25s','7790009990001'), NULL, NULL, NULL, NULL, NULL, NULL),
  (printf('%25s','B2'),            'Sólo por la segunda barra', '  UN', NULL, NULL, NULL, printf('%25s','7790000000022'), '  CJ', NULL, NULL),
  (printf('%25s','DUN1'),          'Sólo por DUN',      '  UN', NULL, printf('%25s','17790000000011'), NULL, NULL, NULL, NULL, NULL),
  (printf('%25s','PRV1'),          'Sólo por código del proveedor', '  UN', NULL, NULL, NULL, NULL, NULL, printf('%25s','X-77'), '2001'),
  (printf('%25s','O''NEIL'),       'Con apóstrofo',     '  UN', NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IDARTICULOPROVEEDOR, idunidad) VALUES
  ('   9', 'C', printf('%25s','PRV1'),  printf('%25s','P-555'), '  CJ'),
  ('   9', 'C', printf('%25s','GHOST'), printf('%25s','P-999'), '  BL'),
  ('   8', 'V', printf('%25s','123'),   printf('%25s','P-111'), '  UN');
)";

// One row of the table: the input and the globals to set, then what the call must leave behind.
// The expected defaults match the values the test writes before each call (7, 0.5, L0), so a case
// that leaves them out checks they were not touched.
struct Caso {
    const char* nombre;
    // input and settings
    const char* entrada;
    bool barraPrimero = false;
    // Copied into gAsignacionAutomaticaDeLoteING; the lot-prefix cases only parse "15A123" when it
    // is true, and "sin lotes automáticos" shows the whole input kept when it is false.
    bool loteAutomatico = false;
    const char* mascara = "";
    const char* decimales = "";
    const char* proveedor = "";
    const char* lista = "";
    // Set as the executable name for the call; the "maarticulos" case expects "3*123" to stay
    // whole with no quantity read, even with lots on.
    const char* programa = "relvanta";
    // expected
    bool encontrado = false;
    const char* codigo = "";        // CodigoArticulo afterwards, trimmed
    double cantidad = 7;            // 7: untouched
    const char* importe = "0.5";    // "0.5": untouched
    const char* lote = "L0";        // "L0": untouched
    const char* unidad = "";        // UnidadBase, trimmed
    const char* unidadBarra = "-";  // UDBARRA of the row held, trimmed; "-" no such column
    bool barraPrimeroDespues = false;
};

// One table of the input forms, weighing masks and the resolution chain.
const Caso kCasos[] = {
    // -- plain codes and the chain
    {.nombre = "por código", .entrada = "123", .encontrado = true, .codigo = "123", .unidad = "UN"},
    {.nombre = "por barra", .entrada = "7790001112223", .encontrado = true, .codigo = "123", .unidad = "UN"},
    {.nombre = "código con apóstrofo", .entrada = "o'neil", .encontrado = true, .codigo = "O'NEIL", .unidad = "UN"},
    {.nombre = "inexistente", .entrada = "NADA", .codigo = "NADA"},
    {.nombre = "sólo por CODIGOBARRA2: unidad de la barra aparte", .entrada = "7790000000022", .encontrado = true,
     .codigo = "B2", .unidad = "UN", .unidadBarra = "CJ"},
    {.nombre = "sólo por DUN sin unidad propia", .entrada = "17790000000011", .encontrado = true, .codigo = "DUN1",
     .unidad = "UN", .unidadBarra = "UN"},
    {.nombre = "código primero", .entrada = "7790009990001", .encontrado = true, .codigo = "7790009990001",
     .unidad = "UN"},
    {.nombre = "barra primero", .entrada = "7790009990001", .barraPrimero = true, .encontrado = true, .codigo = "BARRA",
     .unidad = "UN", .barraPrimeroDespues = true},
    {.nombre = "3 caracteres nunca barra primero", .entrada = "123", .barraPrimero = true, .encontrado = true,
     .codigo = "123", .unidad = "UN", .barraPrimeroDespues = false},
    // -- quantity prefix
    {.nombre = "cantidad", .entrada = "3*123", .encontrado = true, .codigo = "123", .cantidad = 3, .unidad = "UN"},
    {.nombre = "cantidad decimal y blancos", .entrada = "1.5 * 123", .encontrado = true, .codigo = "123",
     .cantidad = 1.5, .unidad = "UN"},
    {.nombre = "cantidad 0: entrada entera", .entrada = "0*123", .codigo = "0*123", .cantidad = 0},
    {.nombre = "nada antes del asterisco", .entrada = "*123", .codigo = "*123", .cantidad = 0},
    {.nombre = "programa maestro: sin prefijos", .entrada = "3*123", .loteAutomatico = true, .programa = "maarticulos",
     .codigo = "3*123"},
    // -- lot prefix
    {.nombre = "lote", .entrada = "15A123", .loteAutomatico = true, .encontrado = true, .codigo = "123", .lote = "15",
     .unidad = "UN"},
    {.nombre = "lote con a minúscula", .entrada = "15a123", .loteAutomatico = true, .encontrado = true, .codigo = "123",
     .lote = "15", .unidad = "UN"},
    {.nombre = "A inicial: lote vacío", .entrada = "A123", .loteAutomatico = true, .encontrado = true, .codigo = "123",
     .lote = "", .unidad = "UN"},
    {.nombre = "no número antes de la A", .entrada = "XA123", .loteAutomatico = true, .codigo = "XA123"},
    {.nombre = "no número después de la A", .entrada = "15AB", .loteAutomatico = true, .codigo = "15AB"},
    {.nombre = "sin lotes automáticos", .entrada = "15A123", .codigo = "15A123"},
    {.nombre = "cantidad y lote", .entrada = "2*15A123", .loteAutomatico = true, .encontrado = true, .codigo = "123",
     .cantidad = 2, .lote = "15", .unidad = "UN"},
    // -- weighing barcodes
    {.nombre = "13 dígitos con 2 sin máscara: por barra", .entrada = "2123456012345", .encontrado = true,
     .codigo = "FIJO", .unidad = "UN"},
    {.nombre = "peso CCCCCCPPPPP", .entrada = "2123456012341", .mascara = "CCCCCCPPPPP", .decimales = "3",
     .encontrado = true, .codigo = "123456", .cantidad = 1.234, .unidad = "KG"},
    {.nombre = "peso negativo -2", .entrada = "-2123456012341", .mascara = "CCCCCCPPPPP", .decimales = "3",
     .encontrado = true, .codigo = "123456", .cantidad = -1.234, .unidad = "KG"},
    {.nombre = "máscara sin mayúsculas", .entrada = "2123456012341", .mascara = "ccccccppppp", .decimales = "3",
     .encontrado = true, .codigo = "123456", .cantidad = 1.234, .unidad = "KG"},
    {.nombre = "importe CCCCTTTTT", .entrada = "2991234012507", .mascara = "CCCCTTTTT", .decimales = "2",
     .encontrado = true, .codigo = "1234", .cantidad = 1, .importe = "12.50", .unidad = "KG"},
    {.nombre = "importe con signo: la cantidad lo lleva", .entrada = "-2991234012507", .mascara = "CCCCTTTTT",
     .decimales = "2", .encontrado = true, .codigo = "1234", .cantidad = -1, .importe = "12.50", .unidad = "KG"},
    {.nombre = "00CCCCPPPPP sin decimales", .entrada = "2001234000057", .mascara = "00CCCCPPPPP",
     .encontrado = true, .codigo = "1234", .cantidad = 5, .unidad = "KG"},
    {.nombre = "0CCCCCQQQQQ", .entrada = "2012345000259", .mascara = "0CCCCCQQQQQ", .decimales = "1",
     .codigo = "12345", .cantidad = 2.5},
    {.nombre = "CCCCC0PPPPP no toca cantidad", .entrada = "2123450999997", .mascara = "CCCCC0PPPPP",
     .decimales = "9", .codigo = "12345"},
    {.nombre = "máscara desconocida", .entrada = "2123456012341", .mascara = "XXXX", .decimales = "3",
     .codigo = "2123456012341"},
    {.nombre = "12 dígitos no es de balanza", .entrada = "212345601234", .mascara = "CCCCCCPPPPP",
     .decimales = "3", .codigo = "212345601234"},
    // -- provider steps
    {.nombre = "código de proveedor sin proveedor", .entrada = "X-77", .codigo = "X-77"},
    {.nombre = "código de proveedor", .entrada = "X-77", .proveedor = "2001", .encontrado = true, .codigo = "PRV1",
     .unidad = "UN"},
    {.nombre = "código de proveedor de otro proveedor", .entrada = "X-77", .proveedor = "2002", .codigo = "X-77"},
    {.nombre = "lista del proveedor", .entrada = "P-555", .proveedor = "2001", .lista = "9", .encontrado = true,
     .codigo = "PRV1", .unidad = "UN"},
    {.nombre = "lista sin la fila: código del proveedor", .entrada = "X-77", .proveedor = "2001", .lista = "9",
     .encontrado = true, .codigo = "PRV1", .unidad = "UN"},
    {.nombre = "fila de lista sin artículo", .entrada = "P-999", .proveedor = "2001", .lista = "9",
     .codigo = "GHOST", .unidad = "BL"},
    {.nombre = "lista de venta no cuenta", .entrada = "P-111", .proveedor = "2001", .lista = "8", .codigo = "P-111"},
    {.nombre = "proveedor con apóstrofo", .entrada = "X-77", .proveedor = "20'01", .codigo = "X-77"},
};

// Each test starts from the schema plus kArticulos, so cases that rename tables or reuse
// recordsets cannot leak into the next test.
class BuscaArticuloPrueba : public PruebaMarco {
protected:
    void SetUp() override {
        PruebaMarco::SetUp();
        Preparar(QString::fromUtf8(kArticulos));
    }
    void TearDown() override {
        // The scale mask and decimals are globals set directly by these tests, so they are emptied
        // here before the base TearDown.
        gMascaraBalanza.clear();
        gDecimalesBalanza.clear();
        PruebaMarco::TearDown();
    }
};

// All cases run one after another on the same connection, so each iteration reassigns every
// global; otherwise a mask left by a weighing case would change how the later plain codes are
// read.
TEST_F(BuscaArticuloPrueba, TablaDeEntradas) {
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nombre);
        gAsignacionAutomaticaDeLoteING = c.loteAutomatico;
        gMascaraBalanza = QString::fromUtf8(c.mascara);
        gDecimalesBalanza = QString::fromUtf8(c.decimales);
        // The default "relvanta" is written back for ordinary cases after a case has switched to
        // "maarticulos".
        FijarNombreEjecutable(QString::fromUtf8(c.programa));

        QString codigo = QString::fromUtf8(c.entrada);
        Recordset rs;
        bool barraPrimero = c.barraPrimero;
        QString descripcion = QStringLiteral("sin cambio");
        // Not a sentinel the table keeps: every case expects the unit overwritten, blank when
        // nothing is found, so "basura" must never survive the call.
        QString unidad = QStringLiteral("basura");
        double cantidad = 7;
        Moneda importe = Moneda::DesdeTexto(QStringLiteral("0.5"));
        QString lote = QStringLiteral("L0");
        // codigo and barraPrimero are read and written by the call; when found, codigo becomes the
        // stored 25-character key, which is why it is trimmed before comparing.
        const bool encontrado =
            BuscaArticulo(codigo, rs, true, barraPrimero, descripcion, QString::fromUtf8(c.proveedor), unidad,
                          QString::fromUtf8(c.lista), cantidad, importe, lote);

        // Example "fila de lista sin artículo": P-999 matches list 9's row whose article GHOST has
        // no row in V_MA_ARTICULOS, so nothing is found, yet codigo becomes GHOST and the unit BL.
        EXPECT_EQ(encontrado, c.encontrado);
        EXPECT_EQ(vb::Trim(codigo), QString::fromUtf8(c.codigo));
        EXPECT_DOUBLE_EQ(cantidad, c.cantidad);
        EXPECT_EQ(importe, Moneda::DesdeTexto(QString::fromUtf8(c.importe)));
        EXPECT_EQ(lote, QString::fromUtf8(c.lote));
        EXPECT_EQ(vb::Trim(unidad), QString::fromUtf8(c.unidad));
        // The flag comes back true only in the "barra primero" case; a 3-character input clears it
        // even when passed true, and a false flag stays false.
        EXPECT_EQ(barraPrimero, c.barraPrimeroDespues);
        // The recordset is open whether or not an article was found; the found flag and HayFila
        // must agree.
        ASSERT_TRUE(rs.Abierto());
        EXPECT_EQ(rs.HayFila(), c.encontrado);
        if (c.encontrado) {
            // 25 is the printf('%25s') width of the fixture, so the code is the key as stored,
            // padded on the left.
            EXPECT_EQ(codigo.size(), 25);   // the stored, right-aligned code
            EXPECT_EQ(codigo, rs.Texto(QStringLiteral("IDARTICULO")));
            EXPECT_EQ(descripcion, rs.Texto(QStringLiteral("Descripcion")));
            EXPECT_EQ(vb::Trim(rs.Texto(QStringLiteral("UDBASE"))), QString::fromUtf8(c.unidad));
            // IDUNIDAD stays the article's unit.
            EXPECT_EQ(rs.Texto(QStringLiteral("IDUNIDAD")), rs.Texto(QStringLiteral("UDBASE")));
            // UDBARRA is present only on rows reached through the second barcode or the DUN: B2
            // gives its UMCB2 unit CJ, while DUN1, whose UD_TTE is NULL, gives its own unit UN;
            // every other path has no such column and is recorded as "-".
            const QString barra = rs.ExisteCampo(QStringLiteral("UDBARRA"))
                                      ? vb::Trim(rs.Texto(QStringLiteral("UDBARRA")))
                                      : QStringLiteral("-");
            EXPECT_EQ(barra, QString::fromUtf8(c.unidadBarra));
        } else {
            // A miss leaves the description as it was, while quantity, amount and lot follow their
            // own expectations in the table.
            EXPECT_EQ(descripcion, QStringLiteral("sin cambio"));
        }
    }
}

// With the same mask and input as the "peso CCCCCCPPPPP" case, which succeeds with 3 decimals,
// only the decimals differ: five, a negative, a fraction and a word are each refused with ErrorVB.
TEST_F(BuscaArticuloPrueba, DecimalesDeBalanzaFueraDeRangoSeRechazan) {
    gMascaraBalanza = QStringLiteral("CCCCCCPPPPP");
    for (const char* decimales : {"5", "-1", "1.5", "dos"}) {
        SCOPED_TRACE(decimales);
        gDecimalesBalanza = QString::fromUtf8(decimales);
        QString codigo = QStringLiteral("2123456012341");
        Recordset rs;
        // Only code and recordset are passed; the remaining parameters take their defaults.
        EXPECT_THROW(BuscaArticulo(codigo, rs), ErrorVB);
    }
}

// The third argument false gives a recordset with cursor type 2 and lock type 3; a second call
// with the defaults reuses the same, already open Recordset.
TEST_F(BuscaArticuloPrueba, LlamadaComunYCursorEditable) {
    QString codigo = QStringLiteral("7790001112223");
    Recordset rs;
    ASSERT_TRUE(BuscaArticulo(codigo, rs, false));
    EXPECT_EQ(vb::Trim(codigo), QStringLiteral("123"));
    EXPECT_EQ(rs.TipoCursor(), 2);
    EXPECT_EQ(rs.TipoBloqueo(), 3);

    // A recordset already open is reused for the next lookup.
    QString otro = QStringLiteral("NADA");
    // The reused recordset is open again with cursor type 0 and no row, so callers may pass the
    // same object lookup after lookup.
    EXPECT_FALSE(BuscaArticulo(otro, rs));
    EXPECT_TRUE(rs.Abierto());
    EXPECT_FALSE(rs.HayFila());
    EXPECT_EQ(rs.TipoCursor(), 0);
}

// Renaming the articles table through the test's own SQLite access makes every article query on
// gDatos() fail.
TEST_F(BuscaArticuloPrueba, ErrorDeConsultaLlegaAlLlamador) {
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("ALTER TABLE V_MA_ARTICULOS RENAME TO V_MA_ARTICULOS_X;")));
    QString codigo = QStringLiteral("3*123");
    Recordset rs;
    double cantidad = 0;
    Moneda importe;
    QString descripcion, unidad, lote;
    bool barraPrimero = false;
    // "3*" is parsed before any query, so cantidad already holds 3 when ErrorVB propagates;
    // prompts are scripted and none was shown, meaning the error goes to the caller rather than to
    // a message.
    EXPECT_THROW(BuscaArticulo(codigo, rs, true, barraPrimero, descripcion, QString(), unidad, QString(), cantidad,
                               importe, lote),
                 ErrorVB);
    EXPECT_EQ(cantidad, 3);   // outputs set before the failure stay
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

}  // namespace

namespace {

// The demo's articles that only one way of the lookup finds are found that way (the demo stores
// barcodes and provider codes as the lookup compares them).
TEST(BuscaArticuloDemo, CadaCaminoHallaSuArticulo) {
    // Not a PruebaMarco test: application, scripted prompts and connection are set up here and
    // released by hand at the end.
    prueba_marco::Aplicacion();
    ServicioMensajes::Guionizar();
    // Loads db/demo.sql from the source tree instead of the fixture above.
    BaseDePrueba base({(RutaFuente() + QStringLiteral("/db/demo.sql"))});
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    // Any connection left by an earlier test is released before gDatos() is connected to the demo.
    LiberarDatos();
    ASSERT_TRUE(base.Conectar(gDatos()));
    struct Caso {
        const char* entrada;
        const char* proveedor;
        const char* codigo;
        const char* unidadBarra;
    };
    // Each demo article is expected to be found by exactly the path its input uses: a barcode
    // (UDBARRA UN), a DUN (UDBARRA CJ), a provider code with provider PR001, and a quantity prefix
    // on a plain code.
    const Caso casos[] = {
        {"7791234090013", "", "9001", "UN"},
        {"17791234090020", "", "9002", "CJ"},
        {"LIT-9003", "PR001", "9003", "-"},
        {"3*9004", "", "9004", "-"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.entrada);
        QString codigo = QString::fromUtf8(c.entrada);
        Recordset rs;
        bool barraPrimero = false;
        QString descripcion, unidad, lote;
        double cantidad = 0;
        Moneda importe;
        EXPECT_TRUE(BuscaArticulo(codigo, rs, true, barraPrimero, descripcion, QString::fromUtf8(c.proveedor), unidad,
                                  QString(), cantidad, importe, lote));
        EXPECT_EQ(vb::Trim(codigo), QString::fromUtf8(c.codigo));
        EXPECT_FALSE(descripcion.isEmpty());
        const QString barra = rs.ExisteCampo(QStringLiteral("UDBARRA")) ? vb::Trim(rs.Texto(QStringLiteral("UDBARRA")))
                                                                         : QStringLiteral("-");
        EXPECT_EQ(barra, QString::fromUtf8(c.unidadBarra));
    }
    LiberarDatos();
    ServicioMensajes::DejarDeGuionizar();
}

}  // namespace
