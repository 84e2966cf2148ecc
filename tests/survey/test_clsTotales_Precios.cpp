// List price of an article (ImporteLista) and currency conversion (ImporteMoneda) on a small database.
#include "PruebaPrecios.h"

#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/totals/clsTotales.h"

#include <QDate>

#include <deque>
#include <tuple>

using namespace prueba_precios;

namespace {

// Articles: A1 (cost 50, classes 100 / 80), EX (exempt), SOLO (only in the master, class 1 99.999 and no class-2
// price), DOL (master prices in dollars). Lists: L001 VAT-included, L002 net with an offer period from 1 to 15
// March 2024, L003 in dollars, L004 with final prices (taxes 5), C001 a provider list with conditions.
// Dollar rate 1000.5 on 15 March 2024 only.
const QString kFixture = QStringLiteral(R"(
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PIVA', '21'), ('PIVARec', '10.5'), ('CONDIVA', '1'),
    ('ClasePrecioOferta', '2'), ('CantidadDecimales', '2');
INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES ('1', 'PESOS'), ('2', 'DOLARES');
INSERT INTO ta_cotizacion (ID, fecha_hora, Moneda2, Moneda3) VALUES (7, '2024-03-15', 1000.5, 0);
INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, COSTO, PRECIO1, PRECIO2, Moneda, Exento, Impuestos) VALUES
    (printf('%25s', 'A1'),   'ARTICULO UNO', 50, 100, 80, '1', 0, 0),
    (printf('%25s', 'EX'),   'EXENTO', 60, 121, 0, '1', 1, 0),
    (printf('%25s', 'SOLO'), 'SOLO EN EL MAESTRO', 40, 99.999, 0, '1', 0, 0),
    (printf('%25s', 'DOL'),  'EN DOLARES', 1, 2, 0, '2', 0, 0);
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IdMoneda, coniva, COSTO, Precio1, Precio2,
                          FHOFERTADESDE, FHOFERTAHASTA, Impuestos, IDARTICULOPROVEEDOR) VALUES
    ('L001', 'V', printf('%25s', 'A1'), '1', 1, 50, 121, 96.8, NULL, NULL, NULL, 'PROV-A1'),
    ('L001', 'V', printf('%25s', 'EX'), '1', 1, 60, 121, 0, NULL, NULL, NULL, NULL),
    ('L002', 'V', printf('%25s', 'A1'), '1', 0, 50, 100, 90, '2024-03-01', '2024-03-15', NULL, NULL),
    ('L003', 'V', printf('%25s', 'A1'), '2', 0, 0.05, 2.5, 2, NULL, NULL, NULL, NULL),
    ('L004', 'V', printf('%25s', 'A1'), '1', 0, 50, 100, 90, NULL, NULL, 5, NULL);
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IdMoneda, coniva, Precio1, FhDtoDesde, FhDtoHasta,
                          Dto4, Dto5, Dto6, Dto7, Dto8, Dto9, Rec1, Rec2, Rec3) VALUES
    ('C001', 'C', printf('%25s', 'A1'), '1', 0, 200, NULL, NULL, 10, NULL, NULL, 5, NULL, NULL, 10, NULL, NULL),
    ('C001', 'C', printf('%25s', 'EX'), '1', 0, 200, '2020-01-01', NULL, 10, NULL, NULL, 5, NULL, NULL, 10, NULL, NULL);
)");

// One ImporteLista call on a sale list (type V): the inputs, with defaults so each case names only
// what it changes, and the expected outputs; the designated initializers in CasosLista must name
// fields in this declaration order.
struct CasoLista {
    const char* nombre;
    QString lista;
    int clase;
    QString articulo;
    double tasa = 0;
    QString fecha = QStringLiteral("10/01/2025");
    // Passed as the last argument. With it set, an article missing from the list comes back at 0
    // with no notice, where without it the master price is taken with a notice; a missing master
    // still raises a load error either way.
    bool sinMensaje = false;
    // Copied into gUsaMultilesMonedas; a list in another currency is converted only when it is on.
    bool variasMonedas = false;
    // Currency of the voucher: a list already in this currency is not converted.
    QString monedaCpte = QStringLiteral("1");
    double recargo = 0;
    QString configuracion = {};   // SQLite run before the instance is made
    // expected
    const char* precio = "0";
    int claseSalida = -100;   // -100: as passed
    bool tieneIva = false;
    const char* precioConIva = "0";
    QString titulo = {};      // title of the one message expected; empty: no message
};
void PrintTo(const CasoLista& c, std::ostream* os) { *os << c.nombre; }

// The two ways of pricing: the price reads its own list row, or it is handed the row from the list rows of
// several articles read at once (clsTotales::SqlFilasLista), as a bulk run reads them.
enum class Lectura { Propia, DeVarios };
// Label for SCOPED_TRACE, so a failure tells which reading path it came from.
const char* Nombre(Lectura l) { return l == Lectura::Propia ? "fila propia" : "fila de varios"; }

// The rows of list `lista` (type `tipo`) of every article of the fixture, read at once, and the article's
// row among them: null when the list has none for it.
struct FilasDeVarios {
    // Owns the rows; Leer returns a pointer into it, so an instance must outlive every use of that
    // pointer, as varios does in the loop bodies below.
    Recordset rs;
    const Recordset* Leer(const QString& lista, const QString& tipo, const QString& articulo) {
        // Every article of the fixture plus NADA, which has no row anywhere; codes and list are
        // padded through AlinearCodigo to the widths the fixture stores them with.
        const QStringList codigos = {"NADA", "DOL", "SOLO", "EX", "A1"};
        QVariantList valores{gUtil().AlinearCodigo(lista, 4), tipo};
        for (const QString& c : codigos)
            valores << gUtil().AlinearCodigo(c, 25);
        // SqlFilasLista is told how many article codes follow the list and type, and that count
        // must match the values bound.
        gDatos().ObtenerRecordset(clsTotales::SqlFilasLista(static_cast<int>(codigos.size())), valores, rs, 0, 1);
        // A read with no rows would make every DeVarios run look like a missing row and hide a
        // broken query.
        EXPECT_GT(rs.RecordCount(), 0) << lista.toStdString();
        // Matches on the trimmed code ignoring case, so "  a1" finds the stored A1; the recordset
        // is left on that row for ImporteLista.
        for (; rs.HayFila(); rs.MoveNext())
            if (vb::Trim(rs.Texto(QStringLiteral("IDARTICULO"))).compare(vb::Trim(articulo), Qt::CaseInsensitive) == 0)
                return &rs;
        // No row for the article: ImporteLista is handed null, as a bulk run would be for an
        // article the list lacks.
        return nullptr;
    }
};

class ListaDePrecios : public PruebaPrecios, public ::testing::WithParamInterface<CasoLista> {};

// Each case runs twice on a fresh clsTotales, once reading its own row and once handed the row
// from the bulk read, and both must give the same outputs and messages.
TEST_P(ListaDePrecios, PrecioYArgumentosDeSalida) {
    const CasoLista& c = GetParam();
    Preparar({kFixture});
    if (!c.configuracion.isEmpty())
        Ejecutar(c.configuracion);
    gUsaMultilesMonedas = c.variasMonedas;
    for (const Lectura lectura : {Lectura::Propia, Lectura::DeVarios}) {
        SCOPED_TRACE(Nombre(lectura));
        clsTotales t;
        FilasDeVarios varios;
        // A blank list means the article master, so no bulk read is made and both paths pass null.
        const Recordset* fila = lectura == Lectura::DeVarios && !vb::Trim(c.lista).isEmpty()
                                    ? varios.Leer(c.lista, QStringLiteral("V"), c.articulo)
                                    : nullptr;
        // Cleared after construction and the bulk read, so only the messages raised by
        // ImporteLista are counted.
        LimpiarMensajes();

        // These locals go to ImporteLista as in/out arguments and are read back by the checks
        // below.
        qint16 clase = static_cast<qint16>(c.clase);
        QString articulo = c.articulo;
        bool tieneIva = false;
        Moneda precioConIva;
        QString fecha = c.fecha;
        QString codArtPro = QStringLiteral("sin tocar");
        Moneda precioLista;
        const Moneda precio =
            lectura == Lectura::Propia
                ? t.ImporteLista(c.lista, clase, articulo, tieneIva, precioConIva, QStringLiteral("V"), c.tasa, fecha,
                                 c.recargo, c.monedaCpte, codArtPro, precioLista, false, nullptr, c.sinMensaje)
                : t.ImporteLista(fila, c.lista, clase, articulo, tieneIva, precioConIva, QStringLiteral("V"), c.tasa,
                                 fecha, c.recargo, c.monedaCpte, codArtPro, precioLista, false, nullptr, c.sinMensaje);
        EXPECT_EQ(precio, M(c.precio)) << c.nombre;
        // An offer in force writes the offer class (2 here) back into clase; -100 in the case
        // means it must stay as passed.
        EXPECT_EQ(clase, c.claseSalida == -100 ? c.clase : c.claseSalida) << c.nombre;
        EXPECT_EQ(tieneIva, c.tieneIva) << c.nombre;
        EXPECT_EQ(precioConIva, M(c.precioConIva)) << c.nombre;
        // In every sale case the list price stays zero; only the purchase cases below expect it
        // filled.
        EXPECT_TRUE(precioLista.EsCero()) << c.nombre;
        if (c.titulo.isEmpty()) {
            // The streamed text is evaluated only when the expectation fails, that is when a
            // message exists, so front() is never taken on an empty list.
            EXPECT_TRUE(Mensajes().empty()) << c.nombre << ": " << Mensajes().front().texto.toStdString();
        } else {
            ASSERT_EQ(Mensajes().size(), 1u) << c.nombre;
            EXPECT_EQ(Mensajes()[0].titulo, c.titulo) << c.nombre;
        }
    }
}

// The titles that tell the notices apart: a load error, a notice to the operator, and the same
// notice with exclamation marks raised when a currency rate is missing.
const QString kErrorCarga = QStringLiteral("Error de Carga!!!");
const QString kAviso = QStringLiteral("Aviso al operador");
const QString kAvisoCotizacion = QStringLiteral("Aviso al operador!!!");

std::vector<CasoLista> CasosLista() {
    std::vector<CasoLista> v;
    auto caso = [&v](CasoLista c) { v.push_back(std::move(c)); };
    // VAT of a VAT-including list
    caso({.nombre = "lista con IVA y tasa 0", .lista = "L001", .clase = 1, .articulo = "A1", .precio = "121",
          .tieneIva = true, .precioConIva = "121"});
    // L001 stores 121 with VAT included: at rate 21 the price is 121 / 1.21 = 100 and the
    // VAT-included price stays 121; at rate 0 both are 121.
    caso({.nombre = "lista con IVA y tasa 21", .lista = "L001", .clase = 1, .articulo = "A1", .tasa = 21,
          .precio = "100", .tieneIva = true, .precioConIva = "121"});
    // Class 0 is the cost, 50, which is not divided by 1.21 and carries no VAT flag.
    caso({.nombre = "el costo no descuenta IVA", .lista = "L001", .clase = 0, .articulo = "A1", .tasa = 21,
          .precio = "50"});
    // An exempt article keeps 121 and is not marked as carrying VAT.
    caso({.nombre = "exento en lista con IVA", .lista = "L001", .clase = 1, .articulo = "EX", .tasa = 21,
          .precio = "121"});
    // The code is padded and matched without case, so "  a1" prices like A1.
    caso({.nombre = "codigo sin alinear", .lista = "L001", .clase = 1, .articulo = "  a1", .tasa = 21,
          .precio = "100", .tieneIva = true, .precioConIva = "121"});
    // offer period of the list row, by whole days
    caso({.nombre = "oferta vigente", .lista = "L002", .clase = 1, .articulo = "A1", .fecha = "10/03/2024",
          .precio = "90", .claseSalida = 2});
    // The L002 offer runs 1 to 15 March 2024 by whole days, any time on the 15th included, with
    // dates in day/month/year or ISO form; inside it the price is Precio2, 90, and clase becomes
    // 2, outside it stays Precio1, 100. Without the ClasePrecioOferta key the offer is not
    // applied.
    caso({.nombre = "oferta en su ultimo dia", .lista = "L002", .clase = 1, .articulo = "A1",
          .fecha = "15/03/2024", .precio = "90", .claseSalida = 2});
    caso({.nombre = "oferta en su ultimo dia con hora", .lista = "L002", .clase = 1, .articulo = "A1",
          .fecha = "15/03/2024 18:30:00", .precio = "90", .claseSalida = 2});
    caso({.nombre = "oferta en su primer dia, fecha ISO", .lista = "L002", .clase = 1, .articulo = "A1",
          .fecha = "2024-03-01", .precio = "90", .claseSalida = 2});
    caso({.nombre = "oferta terminada el dia anterior", .lista = "L002", .clase = 1, .articulo = "A1",
          .fecha = "16/03/2024", .precio = "100"});
    caso({.nombre = "oferta que aun no empieza", .lista = "L002", .clase = 1, .articulo = "A1",
          .fecha = "29/02/2024", .precio = "100"});
    caso({.nombre = "oferta sin clase de oferta toma la pedida", .lista = "L002", .clase = 1, .articulo = "A1",
          .fecha = "10/03/2024", .configuracion = "DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'ClasePrecioOferta';",
          .precio = "100"});
    // class check
    caso({.nombre = "clase 9", .lista = "L001", .clase = 9, .articulo = "A1", .titulo = kErrorCarga});
    // A class outside the ones the call accepts, here -1 and 9, gives 0 and a load error.
    caso({.nombre = "clase -1", .lista = "L001", .clase = -1, .articulo = "A1", .titulo = kErrorCarga});
    // missing rows
    caso({.nombre = "codigo vacio", .lista = "L001", .clase = 1, .articulo = "   "});
    // SOLO has no L001 row.
    caso({.nombre = "falta en la lista, sin mensaje", .lista = "L001", .clase = 1, .articulo = "SOLO",
          .sinMensaje = true});
    // Without sinMensaje the master price 99.999 is taken and rounded to 100, with a notice; taken
    // straight from the master with no list, it stays 99.999.
    caso({.nombre = "falta en la lista, precio del maestro redondeado", .lista = "L001", .clase = 1,
          .articulo = "SOLO", .precio = "100", .titulo = kAviso});
    // NADA has no row in the list nor in the master, which is a load error even with sinMensaje.
    caso({.nombre = "falta en la lista y en el maestro", .lista = "L001", .clase = 1, .articulo = "NADA",
          .sinMensaje = true, .titulo = kErrorCarga});
    caso({.nombre = "lista de blancos sigue las reglas del maestro", .lista = "    ", .clase = 1, .articulo = "A1",
          .sinMensaje = true, .titulo = kErrorCarga});
    // article master
    caso({.nombre = "maestro con precio de oferta", .lista = "", .clase = 1, .articulo = "A1", .precio = "80",
          .claseSalida = 2});
    // SOLO has no class-2 price, so no offer applies; the master is not VAT-included unless
    // configured, so rate 21 leaves 99.999.
    caso({.nombre = "maestro sin precio de oferta", .lista = "", .clase = 1, .articulo = "SOLO", .tasa = 21,
          .precio = "99.999"});
    // With MaestroArticuloConIVA, 99.999 / 1.21 = 82.643801... gives 82.6438 and the VAT-included
    // price is the stored 99.999.
    caso({.nombre = "maestro con IVA", .lista = "", .clase = 1, .articulo = "SOLO", .tasa = 21,
          .configuracion = "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MaestroArticuloConIVA', 'SI');",
          .precio = "82.6438", .tieneIva = true, .precioConIva = "99.999"});
    // The cost, 40, is not treated as VAT-included even with that key.
    caso({.nombre = "maestro con IVA no lo quita del costo", .lista = "", .clase = 0, .articulo = "SOLO",
          .tasa = 21,
          .configuracion = "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('MaestroArticuloConIVA', 'SI');",
          .precio = "40"});
    // With Clase2ConIVA, A1's class-2 price 80 / 1.21 = 66.115702... gives 66.1157, and the
    // VAT-included price is 80.
    caso({.nombre = "clase 2 del maestro con IVA", .lista = "", .clase = 2, .articulo = "A1", .tasa = 21,
          .configuracion = "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('Clase2ConIVA', 'SI');",
          .precio = "66.1157", .claseSalida = 2, .tieneIva = true, .precioConIva = "80"});
    caso({.nombre = "maestro inexistente", .lista = "", .clase = 1, .articulo = "NADA", .titulo = kErrorCarga});
    // currencies
    caso({.nombre = "lista en dolares con cotizacion", .lista = "L003", .clase = 1, .articulo = "A1",
          .fecha = "15/03/2024", .variasMonedas = true, .precio = "2501.25"});
    // L003 is in dollars: on 15 March the rate 1000.5 makes 2.5 into 2501.25; on the 16th there is
    // no rate, so the price is 0 with the rate notice.
    caso({.nombre = "lista en dolares sin cotizacion", .lista = "L003", .clase = 1, .articulo = "A1",
          .fecha = "16/03/2024", .variasMonedas = true, .titulo = kAvisoCotizacion});
    // A voucher in the list's own currency keeps 2.5, with no rate needed.
    caso({.nombre = "comprobante en dolares no convierte", .lista = "L003", .clase = 1, .articulo = "A1",
          .fecha = "16/03/2024", .variasMonedas = true, .monedaCpte = "2", .precio = "2.5"});
    // With multiple currencies off there is no conversion, so the missing rate raises nothing.
    caso({.nombre = "sin varias monedas no convierte", .lista = "L003", .clase = 1, .articulo = "A1",
          .fecha = "16/03/2024", .precio = "2.5"});
    // DOL is missing from L001, so its master price of 2 dollars is taken and converted, 2 x
    // 1000.5 = 2001, with the missing-row notice.
    caso({.nombre = "maestro en dolares desde la lista que no lo tiene", .lista = "L001", .clase = 1,
          .articulo = "DOL", .fecha = "15/03/2024", .variasMonedas = true, .precio = "2001", .titulo = kAviso});
    // final prices and surcharge
    caso({.nombre = "precios finales descuentan impuestos", .lista = "L004", .clase = 1, .articulo = "A1",
          .configuracion = "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('PreciosFinales', 'SI');",
          .precio = "95"});
    // On 10 January 2025 the L002 offer is over, so 100 plus 10 % gives 110; in the case above,
    // PreciosFinales takes L004's Impuestos of 5 off 100, giving 95.
    caso({.nombre = "recargo", .lista = "L002", .clase = 1, .articulo = "A1", .recargo = 10, .precio = "110"});
    // The surcharge goes on both prices: 121 without VAT is 100, so 110, and 121 x 1.10 = 133.1.
    caso({.nombre = "recargo tambien al precio con IVA", .lista = "L001", .clase = 1, .articulo = "A1", .tasa = 21,
          .recargo = 10, .precio = "110", .tieneIva = true, .precioConIva = "133.1"});
    return v;
}

// ValuesIn copies the vector, so CasosLista runs once when the suite is registered.
INSTANTIATE_TEST_SUITE_P(Casos, ListaDePrecios, ::testing::ValuesIn(CasosLista()));

// An empty date is filled in by the call with a date CDate can read and equal to today, and the
// provider's own code comes back from the row's IDARTICULOPROVEEDOR.
TEST_F(PruebaPrecios, ListaConFechaVaciaUsaLaDelServidorYDevuelveElCodigoDelProveedor) {
    Preparar({kFixture});
    clsTotales t;
    qint16 clase = 1;
    QString articulo = QStringLiteral("A1");
    bool tieneIva = false;
    Moneda precioConIva, precioLista;
    QString fecha, codArtPro;
    t.ImporteLista(QStringLiteral("L001"), clase, articulo, tieneIva, precioConIva, QStringLiteral("V"), 0, fecha, 0,
                   QStringLiteral("1"), codArtPro, precioLista, false, nullptr, false);
    const auto leida = vb::CDate(fecha);
    ASSERT_TRUE(leida.has_value()) << fecha.toStdString();
    EXPECT_EQ(leida->date(), QDate::currentDate());
    EXPECT_EQ(codArtPro, QStringLiteral("PROV-A1"));

    // For a blank article code the date is still filled in.
    QString vacio;
    QString blanco = QStringLiteral("  ");
    t.ImporteLista(QStringLiteral("L001"), clase, blanco, tieneIva, precioConIva, QStringLiteral("V"), 0, vacio, 0,
                   QStringLiteral("1"), codArtPro, precioLista, false, nullptr, false);
    EXPECT_FALSE(vacio.isEmpty());   // filled even for an empty code
}

// Dropping VT_MA_PRECIOS_ARTICULOS makes the list read fail; the scripted vbAbort answers the
// error dialog, the price comes back 0 and the single message names the operation.
TEST_F(PruebaPrecios, UnErrorDeLecturaVaAlInformeDeErroresConElNombreDeLaOperacion) {
    Preparar({kFixture});
    clsTotales t;
    Ejecutar(QStringLiteral("DROP VIEW VT_MA_PRECIOS_ARTICULOS;"));
    ServicioMensajes::Guionizar({vb::vbAbort});
    qint16 clase = 1;
    QString articulo = QStringLiteral("A1");
    bool tieneIva = false;
    Moneda precioConIva, precioLista;
    QString fecha, codArtPro;
    const Moneda precio = t.ImporteLista(QStringLiteral("L001"), clase, articulo, tieneIva, precioConIva,
                                         QStringLiteral("V"), 0, fecha, 0, QStringLiteral("1"), codArtPro, precioLista,
                                         false, nullptr, false);
    EXPECT_TRUE(precio.EsCero());
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("ImporteLista"))) << Mensajes()[0].texto.toStdString();
}

// ---- purchase side ----

struct CasoCompra {
    const char* nombre;
    QString articulo;
    QString configuracion;
    // Whether the grid is passed; without it the line discount in column 47 is not applied.
    bool conGrilla = false;
    // Expected price after the provider's conditions.
    const char* precio;
    // Expected list price: the row's Precio1 before any condition.
    const char* precioLista;
    QString titulo;
    bool grillaEscrita;   // the conditions reach columns 50-58
};
void PrintTo(const CasoCompra& c, std::ostream* os) { *os << c.nombre; }

class ListaDeCompras : public PruebaPrecios, public ::testing::WithParamInterface<CasoCompra> {};

// Purchase list C001 (type C, proveedores true) is read both ways. The grid has 60 columns and 3
// rows with row 2 current, and column 47 of that row holds a line discount of 10 %.
TEST_P(ListaDeCompras, CondicionesDelProveedor) {
    const CasoCompra& c = GetParam();
    Preparar({kFixture});
    if (!c.configuracion.isEmpty())
        Ejecutar(c.configuracion);
    for (const Lectura lectura : {Lectura::Propia, Lectura::DeVarios}) {
        SCOPED_TRACE(Nombre(lectura));
        clsTotales t;
        FilasDeVarios varios;
        const Recordset* fila =
            lectura == Lectura::DeVarios ? varios.Leer(QStringLiteral("C001"), QStringLiteral("C"), c.articulo) : nullptr;
        LimpiarMensajes();
        FlexGrid grilla;
        grilla.Cols(60);
        grilla.Rows(3);
        grilla.Row(2);
        // Only seen by the call when the case passes the grid.
        grilla.TextMatrix(2, 47, QStringLiteral("10"));
        qint16 clase = 1;
        QString articulo = c.articulo;
        bool tieneIva = false;
        Moneda precioConIva, precioLista;
        QString fecha = QStringLiteral("10/01/2025"), codArtPro;
        FlexGrid* g = c.conGrilla ? &grilla : nullptr;
        const QString tipo = QStringLiteral("C"), lista = QStringLiteral("C001"), moneda = QStringLiteral("1");
        const Moneda precio =
            lectura == Lectura::Propia
                ? t.ImporteLista(lista, clase, articulo, tieneIva, precioConIva, tipo, 0, fecha, 0, moneda, codArtPro,
                                 precioLista, true, g, false)
                : t.ImporteLista(fila, lista, clase, articulo, tieneIva, precioConIva, tipo, 0, fecha, 0, moneda,
                                 codArtPro, precioLista, true, g, false);
        EXPECT_EQ(precio, M(c.precio)) << c.nombre;
        EXPECT_EQ(precioLista, M(c.precioLista)) << c.nombre;
        if (c.titulo.isEmpty()) {
            EXPECT_TRUE(Mensajes().empty()) << c.nombre;
        } else {
            ASSERT_EQ(Mensajes().size(), 1u) << c.nombre;
            EXPECT_EQ(Mensajes()[0].titulo, c.titulo);
        }
        // Columns 50 to 58 get Dto4 to Dto9 and then Rec1 to Rec3 of the list row, an empty
        // condition written as 0; row 1 stays empty because only the current row is written.
        if (c.grillaEscrita) {
            const QStringList esperado = {"10", "0", "0", "5", "0", "0", "10", "0", "0"};
            for (int i = 0; i < esperado.size(); ++i)
                EXPECT_EQ(grilla.TextMatrix(2, 50 + i), esperado[i]) << "columna " << 50 + i;
            EXPECT_TRUE(grilla.TextMatrix(1, 50).isEmpty());
        } else {
            EXPECT_TRUE(grilla.TextMatrix(2, 50).isEmpty());
        }
    }
}

// A period from 2020 to today covers the date, so the dated Dto4 applies again (188.1); ending
// yesterday leaves it out (209). CompraImporteListaBruto returns the gross 200 and writes no
// conditions to the grid; with CompraSoloLoDeLista, SOLO, which C001 lacks, gives 0 and a notice.
const CasoCompra kCompras[] = {
    // 200 - 10 % (Dto4) = 180, - 5 % (Dto7) = 171, + 10 % (Rec1) = 188.10
    {"sin fechas los descuentos fechados valen", "A1", "", false, "188.1", "200", "", false},
    // the line's 10 % first: 180, 162, 153.90, 169.29
    {"descuentos de la linea y condiciones a la grilla", "A1", "", true, "169.29", "200", "", true},
    // only one date: Dto4 is left out, Dto7 and Rec1 stay: 190, 209
    {"con una sola fecha no valen los fechados", "EX", "", false, "209", "200", "", false},
    {"periodo que incluye hoy", "EX",
     "UPDATE V_MA_PRECIOS SET FhDtoHasta = date('now', 'localtime') WHERE IDLISTA = 'C001';", false, "188.1", "200",
     "", false},
    {"periodo que termino ayer", "EX",
     "UPDATE V_MA_PRECIOS SET FhDtoHasta = date('now', 'localtime', '-1 days') WHERE IDLISTA = 'C001';", false, "209",
     "200", "", false},
    {"importe de lista bruto", "A1",
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CompraImporteListaBruto', 'SI');", true, "200", "200", "",
     false},
    {"solo lo de lista", "SOLO",
     "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CompraSoloLoDeLista', 'SI');", false, "0", "0",
     "Aviso al operador", false},
};

INSTANTIATE_TEST_SUITE_P(Casos, ListaDeCompras, ::testing::ValuesIn(kCompras));

// A price step that fails (error 6 on a percentage, 11 on a rate of -100 %) after it changed part of what it
// fills: whatever the answers (Retry any number of times, then Ignore), the price, the price with VAT and the
// list price are those of one run without that step's values, never one where part of the step (or the same
// part twice) went in. One case per step that changes them bit by bit.
TEST_F(PruebaPrecios, UnPasoQueFallaAMitadNoDejaNadaAMedias) {
    const struct Caso {
        const char* nombre;
        QString lista, tipo;
        bool proveedores;
        QString falla;     // SQLite that makes the step fail half way
        QString sinPaso;   // SQLite that takes the step's values out
        QStringList grilla, grillaSinPaso;   // columns 47-49 of the line
        // Surcharge for the failing runs and for the reference run.
        double recargo, recargoSinPaso;
        // VAT rate of every run; the -100 % of the last case is what makes taking VAT out fail.
        double tasa = 21;
    } casos[] = {
        {"descuentos de la linea", "C001", "C", true, "", "", {"10", "1000000000000000", "5"}, {"", "", ""}, 0, 0},
        {"descuentos fechados", "C001", "C", true,
         "UPDATE V_MA_PRECIOS SET Dto5 = 1000000000000000, Dto6 = 3 WHERE IDLISTA = 'C001';",
         "UPDATE V_MA_PRECIOS SET Dto4 = NULL, Dto5 = NULL, Dto6 = NULL WHERE IDLISTA = 'C001';", {}, {}, 0, 0},
        {"descuentos fijos", "C001", "C", true,
         "UPDATE V_MA_PRECIOS SET Dto8 = 1000000000000000 WHERE IDLISTA = 'C001';",
         "UPDATE V_MA_PRECIOS SET Dto7 = NULL, Dto8 = NULL WHERE IDLISTA = 'C001';", {}, {}, 0, 0},
        {"recargos de la lista", "C001", "C", true,
         "UPDATE V_MA_PRECIOS SET Rec2 = 1000000000000000 WHERE IDLISTA = 'C001';",
         "UPDATE V_MA_PRECIOS SET Rec1 = NULL, Rec2 = NULL WHERE IDLISTA = 'C001';", {}, {}, 0, 0},
        // 800000000000000 % on the price without VAT, 100, fits; on the price with VAT, 121, it does not.
        {"recargo del pedido sobre el precio con IVA", "L001", "V", false, "", "", {}, {}, 8e14, 0},
        // A rate of -100 %: the VAT cannot be taken out of the price (error 11); the price stays as read, and
        // without VAT, as from a list whose prices do not include it.
        {"IVA incluido que no se puede quitar", "L001", "V", false, "",
         "UPDATE V_MA_PRECIOS SET coniva = 0 WHERE IDLISTA = 'L001';", {}, {}, 0, 0, -100},
    };
    // Each case starts from a fresh fixture with its failing values, prices A1 three times with 0,
    // 1 and 2 Retry answers before Ignore, then takes the step's values out and prices once more
    // as the reference all three must match.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Preparar({kFixture});
        if (!c.falla.isEmpty())
            Ejecutar(c.falla);
        // Builds a new grid and a new clsTotales on every call, with A1, class 1 and 10 January
        // 2025, so no run inherits state from the one before.
        const auto precio = [&](const QStringList& celdas, double recargo, Moneda& conIva, Moneda& deLista,
                                bool& tieneIva) {
            FlexGrid grilla;
            grilla.Cols(60);
            grilla.Rows(3);
            grilla.Row(2);
            for (int i = 0; i < celdas.size(); ++i) grilla.TextMatrix(2, 47 + i, celdas[i]);
            clsTotales t;
            qint16 clase = 1;
            QString articulo = QStringLiteral("A1"), fecha = QStringLiteral("10/01/2025"), codArtPro;
            return t.ImporteLista(c.lista, clase, articulo, tieneIva, conIva, c.tipo, c.tasa, fecha, recargo,
                                  QStringLiteral("1"), codArtPro, deLista, c.proveedores, &grilla, false);
        };
        std::vector<std::tuple<Moneda, Moneda, Moneda, bool>> obtenidos;
        for (int reintentos = 0; reintentos <= 2; ++reintentos) {
            // With reintentos 2 the script is Retry, Retry, Ignore; each answer closes one dialog,
            // so three messages are expected, each naming ImporteLista.
            std::deque<int> respuestas(static_cast<size_t>(reintentos), vb::vbRetry);
            respuestas.push_back(vb::vbIgnore);
            ServicioMensajes::Guionizar(respuestas);
            Moneda conIva, deLista;
            bool tieneIva = false;
            const Moneda p = precio(c.grilla, c.recargo, conIva, deLista, tieneIva);
            obtenidos.emplace_back(p, conIva, deLista, tieneIva);
            ASSERT_EQ(Mensajes().size(), respuestas.size()) << reintentos;
            EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("ImporteLista"))) << Mensajes()[0].texto.toStdString();
        }
        if (!c.sinPaso.isEmpty())
            Ejecutar(c.sinPaso);
        // No scripted answers: the reference run must raise no dialog at all.
        ServicioMensajes::Guionizar();
        Moneda conIva, deLista;
        bool tieneIva = false;
        const Moneda p = precio(c.grillaSinPaso, c.recargoSinPaso, conIva, deLista, tieneIva);
        EXPECT_TRUE(Mensajes().empty());
        // Every retry count must match the reference exactly, the VAT flag included, so a retried
        // step cannot have applied part of itself once or twice.
        for (size_t i = 0; i < obtenidos.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(std::get<0>(obtenidos[i]), p);
            EXPECT_EQ(std::get<1>(obtenidos[i]), conIva);
            EXPECT_EQ(std::get<2>(obtenidos[i]), deLista);
            EXPECT_EQ(std::get<3>(obtenidos[i]), tieneIva);
        }
    }
}

// ---- ImporteMoneda ----

TEST_F(PruebaPrecios, ImporteMonedaConvierteConLaCotizacionDelDia) {
    // " 1 " is trimmed to the local currency: the amount is kept and the rate written back as 1.
    Preparar({kFixture});
    clsTotales t;
    LimpiarMensajes();
    bool error = false;
    qint32 id = -5;

    Moneda cotizacion = Moneda::DesdeEntero(-1);
    QString fecha = QStringLiteral("15/03/2024");
    EXPECT_EQ(t.ImporteMoneda(M("10"), error, QStringLiteral(" 1 "), cotizacion, id, fecha), M("10"));
    EXPECT_EQ(cotizacion, M("1"));

    // A given rate is used as is, 10 x 3.5 = 35, without reading the table, so id keeps -5.
    cotizacion = M("3.5");
    fecha = QStringLiteral("01/01/1999");   // no row that day: a given rate needs none
    EXPECT_EQ(t.ImporteMoneda(M("10"), error, QStringLiteral("2"), cotizacion, id, fecha), M("35"));
    EXPECT_EQ(id, -5);

    // A rate of -1 is replaced by the day's row, found by date even with a time: 10 x 1000.5 =
    // 10005, id 7.
    cotizacion = Moneda::DesdeEntero(-1);
    fecha = QStringLiteral("2024-03-15 17:45:00");
    EXPECT_EQ(t.ImporteMoneda(M("10"), error, QStringLiteral("2"), cotizacion, id, fecha), M("10005"));
    EXPECT_EQ(cotizacion, M("1000.5"));
    EXPECT_EQ(id, 7);

    // Currency 3's stored rate is 0, taken as 1, so 10 stays 10, and neither the flag nor a
    // message is raised.
    cotizacion = Moneda::DesdeEntero(-1);
    EXPECT_EQ(t.ImporteMoneda(M("10"), error, QStringLiteral("3"), cotizacion, id, fecha), M("10"));   // stored 0
    EXPECT_EQ(cotizacion, M("1"));
    EXPECT_FALSE(error);
    EXPECT_TRUE(Mensajes().empty());
}

// With no rate for 16 March the result is 0, the flag is set, id is cleared to 0, the passed rate
// is left at -1 and one notice names the currency's description and the date.
TEST_F(PruebaPrecios, ImporteMonedaSinCotizacionAvisaYDevuelveCero) {
    Preparar({kFixture});
    clsTotales t;
    LimpiarMensajes();
    bool error = false;
    qint32 id = -5;
    Moneda cotizacion = Moneda::DesdeEntero(-1);
    QString fecha = QStringLiteral("16/03/2024");
    EXPECT_TRUE(t.ImporteMoneda(M("10"), error, QStringLiteral("2"), cotizacion, id, fecha).EsCero());
    EXPECT_TRUE(error);
    EXPECT_EQ(id, 0);
    EXPECT_EQ(cotizacion, Moneda::DesdeEntero(-1));
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].texto,
              QStringLiteral("No se ha informado la cotización de DOLARES, para el dia 16/03/2024 "
                             "por favor carguelo y vuelvalo a intentar!!!"));
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Aviso al operador!!!"));

    // A blank date is the server's, and the flag is never set back to false.
    QString blanco = QStringLiteral("  ");
    // A given rate still converts after the failure, 10 x 2 = 20, and the blank date is replaced
    // by a real date.
    cotizacion = M("2");
    EXPECT_EQ(t.ImporteMoneda(M("10"), error, QStringLiteral("2"), cotizacion, id, blanco), M("20"));
    EXPECT_TRUE(vb::IsDate(blanco));
    EXPECT_TRUE(error);
}

}  // namespace
