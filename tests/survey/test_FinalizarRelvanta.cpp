// Finalizing a relvanta: the relvanta's stored rows marked finalized and each article's lowest competitor
// price written into the configured class of the chosen list, or of the group's lists that price it.
#include "support/RutaFuente.h"
#include <gtest/gtest.h>

#include <QApplication>

#include <map>
#include <optional>
#include <memory>
#include <ostream>
#include <vector>

#include "core/AccesoDatos.h"
#include "core/Moneda.h"
#include "core/Recordset.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "support/BaseDePrueba.h"
#include "PruebaPrecios.h"
#include "survey/FinalizarRelvanta.h"


namespace {

// Builds a selector entry from a display name and a list code with EntradaListaPrecios::Armar; the
// tests turn it back into a choice with EntradaListaPrecios::Leer, as the selector's text would be
// read.
QString Entrada(const QString& nombre, const QString& idLista) { return EntradaListaPrecios::Armar(nombre, idLista); }
const QString kListaUno = Entrada(QStringLiteral("LISTA UNO"), QStringLiteral("L001"));
// The group entry uses the code '||||', as the fixture's group header rows do. Its name starts
// with the group code GRP, which the member lists carry in Grupo. The rejection test shows the
// code ("VACIO") is taken from the start of such a name.
const QString kGrupo = Entrada(QStringLiteral("GRP       GRUPO DE PRUEBA"), QStringLiteral("||||"));
// List "7" is chosen by its short code, while its price rows hold it as "   7". This checks that
// the short code reaches those right-aligned rows.
const QString kListaSiete = Entrada(QStringLiteral("LISTA SIETE"), QStringLiteral("7"));
// Its name matches a header row, but no list names VACIO as its group, so choosing it must be
// refused.
const QString kGrupoVacio = Entrada(QStringLiteral("VACIO     GRUPO SIN LISTAS"), QStringLiteral("||||"));
// Uses the fixture's '*|*|' header row, which must be read as no list chosen at all.
const QString kSinLista = Entrada(QStringLiteral("(SIN LISTA)"), QStringLiteral("*|*|"));

// Relvanta 12 holds articles A1..A8 (A7 stored twice), a row without article and one whose code is not in
// the stored 25-character form; relvanta 13 holds A1 at 1. Lists: L001 single; group GRP of sale lists
// G001..G003 (its purchase list G004 is no sale list); G009 of another group; list "7" stored right-aligned
// in the price rows. Purchase rows ('C') share the sale lists' codes.
const QString kFixture = QStringLiteral(R"(
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CLASEPRECIORELVANTA', '3');
INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES
    ('L001', 'LISTA UNO', NULL, 'V'),
    ('L001', 'PROVEEDOR UNO', NULL, 'C'),
    ('||||', 'GRP       GRUPO DE PRUEBA', NULL, 'V'),
    ('G002', 'GRUPO DOS', 'GRP', 'V'),
    ('G001', 'GRUPO UNO', 'GRP', 'V'),
    ('G003', 'GRUPO TRES', 'GRP', 'V'),
    ('G004', 'COMPRAS DEL GRUPO', 'GRP', 'C'),
    ('G009', 'OTRO GRUPO', 'OTRO', 'V'),
    ('||||', 'VACIO     GRUPO SIN LISTAS', NULL, 'V'),
    ('7', 'LISTA SIETE', NULL, 'V'),
    ('*|*|', '(SIN LISTA)', NULL, 'V');
INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Finalizado)
VALUES
    (printf('%25s', 'A1'), 'ARTICULO A1', NULL, 100, 90, 12, 0),
    (printf('%25s', 'A2'), 'ARTICULO A2', 0, 0, 75, 12, 0),
    (printf('%25s', 'A3'), 'ARTICULO A3', 0, 0, 0, 12, 0),
    (printf('%25s', 'A4'), 'ARTICULO A4', NULL, NULL, NULL, 12, 0),
    (printf('%25s', 'A5'), 'ARTICULO A5', 12.3456, 12.3455, 20, 12, 0),
    (printf('%25s', 'A6'), 'ARTICULO A6', -5, 10, 0, 12, 0),
    (printf('%25s', 'A7'), 'ARTICULO A7', 50, 0, 0, 12, 0),
    (printf('%25s', 'a7'), 'ARTICULO A7', 0, 40, 0, 12, 0),
    (printf('%25s', 'A8'), 'ARTICULO A8', 30, 30, 30, 12, 0),
    (NULL, NULL, 5, 5, 5, 12, 0),
    ('A9', 'ARTICULO A9', 5, 5, 5, 12, 0),
    (printf('%25s', 'A1'), 'ARTICULO A1', 1, 1, 1, 13, 0);
INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO, Precio1, Precio3)
VALUES
    ('L001', 'V', printf('%25s', 'A1'), 'LISTA UNO', NULL, 'ARTICULO A1', 111, 500),
    ('L001', 'C', printf('%25s', 'A1'), 'PROVEEDOR UNO', NULL, 'ARTICULO A1', 7, 7),
    ('L001', 'C', printf('%25s', 'A2'), 'PROVEEDOR UNO', NULL, 'ARTICULO A2', 8, 8),
    ('L001', 'V', printf('%25s', 'A3'), 'LISTA UNO', NULL, 'ARTICULO A3', 3, 300),
    ('L001', 'V', printf('%25s', 'A8'), 'LISTA UNO', NULL, 'ARTICULO A8', 1, 1),
    ('G001', 'V', printf('%25s', 'A1'), 'GRUPO UNO', 'GRP', 'ARTICULO A1', 5, 501),
    ('G001', 'C', printf('%25s', 'A1'), 'GRUPO UNO', 'GRP', 'ARTICULO A1', 5, 601),
    ('G002', 'V', printf('%25s', 'A1'), 'GRUPO DOS', 'GRP', 'ARTICULO A1', 5, 502),
    ('G003', 'V', printf('%25s', 'A5'), 'GRUPO TRES', 'GRP', 'ARTICULO A5', 5, 5),
    ('G004', 'V', printf('%25s', 'A1'), 'COMPRAS DEL GRUPO', 'GRP', 'ARTICULO A1', 5, 504),
    ('G009', 'V', printf('%25s', 'A1'), 'OTRO GRUPO', 'OTRO', 'ARTICULO A1', 5, 509),
    ('   7', 'V', printf('%25s', 'A1'), 'LISTA SIETE', NULL, 'ARTICULO A1', 5, 700);
)");

// One price row as the tests compare it: key "IDLISTA|TIPOLISTA|article" (article trimmed), value
// "NOMBRE|GRUPO|DESCRIPCION|Precio1|Precio3|IdRelvanta" (amounts exact, NULL as "-"). Articles compare
// without regard to case, as the database does.
using TablaPrecios = std::map<QString, QString>;

// Builds the same key format as Precios(), so each expected change replaces or adds exactly the
// entry the snapshot would hold. The article must be given trimmed and in upper case, because
// Precios() normalizes it that way.
QString Clave(const char* lista, const char* tipo, const char* articulo) {
    return QStringLiteral("%1|%2|%3").arg(QLatin1String(lista), QLatin1String(tipo), QLatin1String(articulo));
}

// One price row expected after finalizing, in the TablaPrecios value format, addressed by the
// stored list code, the list type and the article.
struct Cambio {
    const char* lista;
    const char* tipo;
    const char* articulo;
    const char* fila;   // the row after finalizing
};

// One parameter set of FinalizarEnListas. escritos, sinPrecio, sinLista, actualizados and
// insertados are the counts expected in ResultadoFinalizar.
struct Caso {
    const char* nombre;
    QString entrada;
    std::vector<Cambio> cambios;   // price rows changed or added; every other row stays as it was
    // The list codes expected in ResultadoFinalizar::Listas, in the form the price rows store
    // them, e.g. "   7" rather than "7".
    QStringList listas;
    int escritos, sinPrecio, sinLista, actualizados, insertados;
};
// Lets gtest print a failing case by its name rather than as raw bytes.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nombre; }

class FinalizarRelvantaPrueba : public prueba_precios::PruebaPrecios {
protected:
    // Each test starts from the shared fixture rows, with price class 3 configured and every
    // relvanta row unfinalized.
    void SetUp() override {
        PruebaPrecios::SetUp();
        Preparar({kFixture});
    }

    // Runs SQL straight on the test database. An ASSERT inside a void helper only leaves the
    // helper, so a caller goes on after a failed statement unless it checks HasFatalFailure.
    void Sqlite(const QString& texto) {
        QString error;
        ASSERT_TRUE(base_->EjecutarSqlite(texto, &error)) << error.toStdString();
    }
    // Deletes before inserting so that exactly one CLASEPRECIORELVANTA row exists. The value is
    // pasted verbatim between quotes, so it must not contain a single quote; empty and odd texts
    // are stored as given.
    void FijarClase(const QString& valor) {
        Sqlite(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CLASEPRECIORELVANTA';"
                              "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CLASEPRECIORELVANTA', '%1');")
                   .arg(valor));
    }

    // Parses the stored amount into Moneda and prints it back, so the comparison uses Moneda's
    // text form, e.g. "90" and "12.3455" in the expected rows. NULL becomes "-".
    static QString Monto(const Recordset& rs, const char* campo) {
        return rs.EsNulo(QLatin1String(campo)) ? QStringLiteral("-")
                                               : Moneda::DesdeTexto(rs.Texto(QLatin1String(campo))).ToString();
    }
    static QString Txt(const Recordset& rs, const char* campo) {
        return rs.EsNulo(QLatin1String(campo)) ? QStringLiteral("-") : rs.Texto(QLatin1String(campo));
    }
    // Snapshot of every price row, keyed by list, type and article, with the article trimmed and
    // upper-cased. Comparing two snapshots shows any row that was changed, added or removed.
    TablaPrecios Precios() {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT * FROM V_MA_PRECIOS"), rs);
        TablaPrecios t;
        for (; rs.HayFila(); rs.MoveNext())
            t[QStringLiteral("%1|%2|%3").arg(rs.Texto(QStringLiteral("IDLISTA")), rs.Texto(QStringLiteral("TIPOLISTA")),
                                             rs.Texto(QStringLiteral("IDARTICULO")).trimmed().toUpper())] =
                QStringList{Txt(rs, "NOMBRE"), Txt(rs, "GRUPO"), Txt(rs, "DESCRIPCIONARTICULO"), Monto(rs, "Precio1"),
                            Monto(rs, "Precio3"), Txt(rs, "IdRelvanta")}
                    .join(u'|');
        return t;
    }
    // Rows of a relvanta by their finalized flag.
    long Filas(const char* condicion) {
        // The condition is pasted into the WHERE clause as is. Valor(0) is the single COUNT
        // column.
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) AS N FROM V_MV_RELVANTA WHERE %1")
                                      .arg(QLatin1String(condicion)),
                                  rs);
        return rs.Valor(0).toLongLong();
    }
    // AUX_ERR receives the failed SQL and its error text when the batch is refused. Every other
    // failure path checked here must leave it empty.
    long FilasError() {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR"), rs);
        return rs.Valor(0).toLongLong();
    }
    // Nothing written: prices as before, no row of relvanta 12 finalized.
    void NadaEscrito(const TablaPrecios& antes) {
        // Compares the whole price table, so even an untouched-looking insert or update shows up.
        EXPECT_EQ(Precios(), antes);
        // Counts flagged rows across all relvantas, not only 12. Every fixture row starts at 0, so
        // any flag set anywhere fails.
        EXPECT_EQ(Filas("Finalizado <> 0"), 0);
    }
    // Boxes recorded by ServicioMensajes instead of being shown. Tests that call more than once
    // clear them first, so a count refers to one call.
    static const std::vector<MensajeMostrado>& Mensajes() { return ServicioMensajes::Mostrados(); }

};

// Runs the success test once per Caso, each on a fresh fixture.
class FinalizarEnListas : public FinalizarRelvantaPrueba, public ::testing::WithParamInterface<Caso> {};

TEST_P(FinalizarEnListas, EscribeElMenorPrecioYMarcaLaRelvanta) {
    const Caso& c = GetParam();
    // Starts from the current snapshot and overlays each Cambio, so every row not listed in the
    // case must come out unchanged.
    TablaPrecios esperada = Precios();
    for (const Cambio& k : c.cambios)
        esperada[Clave(k.lista, k.tipo, k.articulo)] = QString::fromUtf8(k.fila);

    // Always finalizes relvanta 12. Only the chosen list or group varies between cases.
    const ResultadoFinalizar r = FinalizarRelvanta(12, EntradaListaPrecios::Leer(c.entrada));

    // Stops here on a refusal, printing the error text, since the later counts would then mean
    // nothing.
    ASSERT_EQ(r.Estado, EstadoFinalizar::Finalizada) << r.DescripcionError.toStdString();
    EXPECT_EQ(Precios(), esperada);
    // Relvanta 12 has 11 rows, counting the code-less row and the 'A9' row, and all of them are
    // flagged. Relvanta 13 shares article A1 but must stay open.
    EXPECT_EQ(Filas("IdRelvanta = 12 AND Finalizado = 1"), 11);
    EXPECT_EQ(Filas("IdRelvanta = 13 AND Finalizado = 0"), 1);
    EXPECT_EQ(r.Columna, QStringLiteral("PRECIO3"));
    EXPECT_EQ(r.Listas, c.listas);
    // Eight distinct articles: A1..A8, with 'A7' and 'a7' counted once. The NULL row and 'A9',
    // which lacks the 25-character padding, make up the 2 FilasSinArticulo.
    EXPECT_EQ(r.Articulos, 8);
    EXPECT_EQ(r.ArticulosEscritos, c.escritos);
    EXPECT_EQ(r.ArticulosSinPrecio, c.sinPrecio);
    EXPECT_EQ(r.ArticulosSinLista, c.sinLista);
    EXPECT_EQ(r.FilasSinArticulo, 2);
    // Updates are existing sale rows of the targeted lists. Inserts are new sale rows, created
    // only when a single list is chosen, as the group case expects none.
    EXPECT_EQ(r.PreciosActualizados, c.actualizados);
    EXPECT_EQ(r.PreciosInsertados, c.insertados);
    // Success shows nothing from FinalizarRelvanta; the caller shows r.Mensaje through
    // MostrarMensajeFinalizada.
    EXPECT_TRUE(Mensajes().empty()) << "finalizing itself shows nothing on success";
    EXPECT_EQ(FilasError(), 0);
}

// Worked prices are the lowest competitor value above 0. A1 (NULL,100,90) gives 90, and A5
// (12.3456,12.3455,20) gives 12.3455 exactly. A6 (-5,10,0) gives 10, skipping the negative and
// zero values. A7 takes 40 from its two rows 'A7' (50,0,0) and 'a7' (0,40,0). Inserted rows get
// the list's name, no group and a NULL Precio1. Case names must be valid gtest identifiers, since
// the lambda uses them as test names.
INSTANTIATE_TEST_SUITE_P(
    Casos, FinalizarEnListas,
    ::testing::Values(
        // A1 updated (class 3 and IdRelvanta only; its purchase row untouched), A8 updated, A2 A5 A6 A7
        // inserted as sale rows (A2 beside its purchase row), A3 (all 0) keeps its price, A4 (all empty)
        // gets no row, the code-less and malformed rows write nothing.
        Caso{"ListaUnica",
             kListaUno,
             {{"L001", "V", "A1", "LISTA UNO|-|ARTICULO A1|111|90|12"},
              {"L001", "V", "A2", "LISTA UNO|-|ARTICULO A2|-|75|12"},
              {"L001", "V", "A5", "LISTA UNO|-|ARTICULO A5|-|12.3455|12"},
              {"L001", "V", "A6", "LISTA UNO|-|ARTICULO A6|-|10|12"},
              {"L001", "V", "A7", "LISTA UNO|-|ARTICULO A7|-|40|12"},
              {"L001", "V", "A8", "LISTA UNO|-|ARTICULO A8|1|30|12"}},
             {QStringLiteral("L001")},
             6, 2, 0, 2, 4},
        // Only the group's sale lists that price an article change: A1 in G001 and G002 (not G003, not the
        // group's purchase list G004, not G009 of another group), A5 in G003; nothing is inserted.
        Caso{"GrupoDeListas",
             kGrupo,
             {{"G001", "V", "A1", "GRUPO UNO|GRP|ARTICULO A1|5|90|12"},
              {"G002", "V", "A1", "GRUPO DOS|GRP|ARTICULO A1|5|90|12"},
              {"G003", "V", "A5", "GRUPO TRES|GRP|ARTICULO A5|5|12.3455|12"}},
             {QStringLiteral("G001"), QStringLiteral("G002"), QStringLiteral("G003")},
             2, 2, 4, 3, 0},
        // A list code shorter than four characters addresses its rows right-aligned.
        Caso{"ListaDeCodigoCorto",
             kListaSiete,
             {{"   7", "V", "A1", "LISTA SIETE|-|ARTICULO A1|5|90|12"},
              {"   7", "V", "A2", "LISTA SIETE|-|ARTICULO A2|-|75|12"},
              {"   7", "V", "A5", "LISTA SIETE|-|ARTICULO A5|-|12.3455|12"},
              {"   7", "V", "A6", "LISTA SIETE|-|ARTICULO A6|-|10|12"},
              {"   7", "V", "A7", "LISTA SIETE|-|ARTICULO A7|-|40|12"},
              {"   7", "V", "A8", "LISTA SIETE|-|ARTICULO A8|-|30|12"}},
             {QStringLiteral("   7")},
             6, 2, 0, 1, 5}),
    [](const ::testing::TestParamInfo<Caso>& i) { return std::string(i.param.nombre); });

// Uses the group case's counts: 2 written, 3 modified, 0 added, 2 without price, 4 missing from
// every list of the group, and 2 code-less rows. The message lines are joined with "\r\n".
TEST_F(FinalizarRelvantaPrueba, ElMensajeFinalDaLasCuentas) {
    const ResultadoFinalizar r = FinalizarRelvanta(12, EntradaListaPrecios::Leer(kGrupo));
    ASSERT_TRUE(r.Finalizada());
    EXPECT_TRUE(r.Mensaje.startsWith(QStringLiteral(
        "Relvanta Finalizada Correctamente.\r\nSe han actualizado los precios de Relvanta de los articulos "
        "seleccionados\r\nPara la lista Seleccionada.")));
    EXPECT_TRUE(r.Mensaje.contains(QStringLiteral("Artículos con el precio actualizado: 2 (precios modificados: 3, "
                                                  "agregados: 0).")));
    EXPECT_TRUE(r.Mensaje.contains(QStringLiteral("Artículos sin precio de la competencia, no actualizados: 2.")));
    EXPECT_TRUE(r.Mensaje.contains(QStringLiteral("Artículos que ninguna lista del grupo tiene, no actualizados: 4.")));
    EXPECT_TRUE(r.Mensaje.contains(QStringLiteral("Filas sin código de artículo válido, no actualizadas: 2.")));

    // Only this call shows the box, as an information message with an OK button.
    MostrarMensajeFinalizada(r);
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].texto, r.Mensaje);
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(Mensajes()[0].estilo, vb::vbInformation | vb::vbOKOnly);
}

// Relvanta 99 has no rows, yet it still counts as finalized, with every count at zero and no price
// touched.
TEST_F(FinalizarRelvantaPrueba, UnaRelvantaSinFilasSeFinalizaSinTocarPrecios) {
    const TablaPrecios antes = Precios();
    const ResultadoFinalizar r = FinalizarRelvanta(99, EntradaListaPrecios::Leer(kListaUno));
    ASSERT_TRUE(r.Finalizada());
    EXPECT_EQ(Precios(), antes);
    EXPECT_EQ(r.Articulos + r.FilasSinArticulo + r.PreciosActualizados + r.PreciosInsertados, 0);
    EXPECT_EQ(Filas("Finalizado <> 0"), 0);
}

TEST_F(FinalizarRelvantaPrueba, UnLoteRechazadoNoDejaNadaEscrito) {
    // The insert of A7 is refused after the relvanta and the existing prices were updated in the batch.
    Sqlite(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON V_MA_PRECIOS WHEN upper(trim(NEW.IDARTICULO)) = 'A7' "
                          "BEGIN SELECT RAISE(ABORT, 'precio rechazado'); END;"));
    // Taken after the trigger exists, so the snapshot is the state the refused batch must return
    // to.
    const TablaPrecios antes = Precios();

    // With list L001, A7 is one of the four inserts, so the trigger aborts a later statement of
    // the batch.
    const ResultadoFinalizar r = FinalizarRelvanta(12, EntradaListaPrecios::Leer(kListaUno));

    // FalloLote together with NadaEscrito shows the batch is undone as a whole: the earlier
    // relvanta flags and price updates are gone too.
    EXPECT_EQ(r.Estado, EstadoFinalizar::FalloLote);
    EXPECT_FALSE(r.Finalizada());
    NadaEscrito(antes);
    // One AUX_ERR row is logged. Its SQL holds the batch text, including the finalizado=1 update,
    // and its description holds the trigger's error.
    ASSERT_EQ(FilasError(), 1);
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT SQL, Descripcion FROM AUX_ERR"), rs);
    EXPECT_TRUE(rs.Texto(QStringLiteral("SQL")).contains(QStringLiteral("finalizado=1")));
    EXPECT_TRUE(rs.Texto(QStringLiteral("Descripcion")).contains(QStringLiteral("precio rechazado")));
    // The only box is the batch runner's error box, which carries the database's message.
    ASSERT_EQ(Mensajes().size(), 1u) << "the runner's box only, no success message";
    EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Aviso al Operador!"));
    EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("precio rechazado")));
    EXPECT_TRUE(r.DescripcionError.contains(QStringLiteral("precio rechazado")));
}

// Each value must be refused before anything is written. Accepted classes are the integers 1 to 8;
// here zero, out-of-range, decimal, signed, empty and non-numeric texts are all refused. " 8 " is
// accepted later, so surrounding spaces alone do not make a value invalid.
TEST_F(FinalizarRelvantaPrueba, UnaClaseDePrecioInvalidaSeRechazaConUnMensaje) {
    const TablaPrecios antes = Precios();
    for (const QString& valor : {QString(), QStringLiteral("0"), QStringLiteral("9"), QStringLiteral("3.5"),
                                 QStringLiteral("abc"), QStringLiteral("3,1"), QStringLiteral("-1"),
                                 QStringLiteral("3 OR 1=1"), QStringLiteral("%3")}) {
        SCOPED_TRACE(valor.toStdString());
        FijarClase(valor);
        // Cleared for each value so that the single expected box belongs to this call.
        ServicioMensajes::LimpiarMostrados();
        const ResultadoFinalizar r = FinalizarRelvanta(12, EntradaListaPrecios::Leer(kListaUno));
        EXPECT_EQ(r.Estado, EstadoFinalizar::ClaseInvalida);
        ASSERT_EQ(Mensajes().size(), 1u);
        EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("Error de Configuración"));
        EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("CLASEPRECIORELVANTA")));
        EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("de 1 a 8")));
        // The configured text appears inside double quotes, so an empty value shows as "".
        EXPECT_TRUE(Mensajes()[0].texto.contains(u'"' + valor + u'"')) << "the value as configured";
        NadaEscrito(antes);
    }
    // A missing key too.
    Sqlite(QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CLASEPRECIORELVANTA';"));
    ServicioMensajes::LimpiarMostrados();
    // A missing key is refused the same way as a bad value.
    EXPECT_EQ(FinalizarRelvanta(12, EntradaListaPrecios::Leer(kListaUno)).Estado, EstadoFinalizar::ClaseInvalida);
    EXPECT_EQ(Mensajes().size(), 1u);
    NadaEscrito(antes);
    // Configuration errors show a box but log nothing to AUX_ERR.
    EXPECT_EQ(FilasError(), 0);
}

TEST_F(FinalizarRelvantaPrueba, LaClaseConfiguradaNombraLaColumna) {
    // " 8 " selects column PRECIO8.
    FijarClase(QStringLiteral(" 8 "));
    const ResultadoFinalizar r = FinalizarRelvanta(12, EntradaListaPrecios::Leer(kListaUno));
    ASSERT_TRUE(r.Finalizada());
    EXPECT_EQ(r.Columna, QStringLiteral("PRECIO8"));
    Recordset rs;
    // The article is padded with printf to match the stored 25-character form.
    gDatos().ObtenerRecordset(QStringLiteral("SELECT Precio3, Precio8 FROM V_MA_PRECIOS WHERE IDLISTA = 'L001' AND "
                                             "TIPOLISTA = 'V' AND IDARTICULO = printf('%25s', 'A1')"),
                              rs);
    // Precio3 keeps its 500, so only the configured column receives A1's lowest price of 90.
    EXPECT_EQ(Moneda::DesdeTexto(rs.Texto(0)).ToString(), QStringLiteral("500"));
    EXPECT_EQ(Moneda::DesdeTexto(rs.Texto(1)).ToString(), QStringLiteral("90"));
}

TEST_F(FinalizarRelvantaPrueba, SinListaElegidaSeRechaza) {
    // Three refusals share one check: each shows one box titled "ATENCIÓN", returns that text in
    // r.Mensaje, and writes nothing.
    const TablaPrecios antes = Precios();
    struct Rechazo {
        const char* nombre;
        EntradaListaPrecios entrada;
        EstadoFinalizar estado;
        QString texto;
    };
    const std::vector<Rechazo> casos = {
        {"marca sin lista", EntradaListaPrecios::Leer(kSinLista), EstadoFinalizar::SinLista,
         QStringLiteral("Debe elegir una Lista de Precios o un Grupo de Listas")},
        {"selector vacio", EntradaListaPrecios(), EstadoFinalizar::SinLista,
         QStringLiteral("Debe elegir una Lista de Precios o un Grupo de Listas")},
        {"grupo sin listas", EntradaListaPrecios::Leer(kGrupoVacio), EstadoFinalizar::SinLista,
         QStringLiteral("El grupo de listas \"VACIO\" no tiene listas de precios de venta")},
    };
    for (const Rechazo& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        const ResultadoFinalizar r = FinalizarRelvanta(12, c.entrada);
        EXPECT_EQ(r.Estado, c.estado);
        ASSERT_EQ(Mensajes().size(), 1u);
        EXPECT_TRUE(Mensajes()[0].texto.startsWith(c.texto)) << Mensajes()[0].texto.toStdString();
        EXPECT_EQ(Mensajes()[0].titulo, QStringLiteral("ATENCIÓN"));
        EXPECT_EQ(r.Mensaje, Mensajes()[0].texto);
        NadaEscrito(antes);
    }
    EXPECT_EQ(FilasError(), 0);
}

// 0, a negative number and 100000000 are refused. The numbers accepted in these tests are 2, 12
// and 99.
TEST_F(FinalizarRelvantaPrueba, UnNumeroFueraDeRangoSeRechaza) {
    const TablaPrecios antes = Precios();
    for (qint32 numero : {0, -12, 100000000}) {
        ServicioMensajes::LimpiarMostrados();
        EXPECT_EQ(FinalizarRelvanta(numero, EntradaListaPrecios::Leer(kListaUno)).Estado,
                  EstadoFinalizar::NumeroInvalido);
        EXPECT_EQ(Mensajes().size(), 1u);
    }
    // Checked once after all three calls; any write by one of them would show here.
    NadaEscrito(antes);
}

TEST_F(FinalizarRelvantaPrueba, UnaLecturaFallidaAbandonaSinEscribir) {
    // Without the list headers the group's lists cannot be read.
    Sqlite(QStringLiteral("DROP TABLE V_MA_PRECIOSCAB;"));
    const TablaPrecios antes = Precios();
    const ResultadoFinalizar r = FinalizarRelvanta(12, EntradaListaPrecios::Leer(kGrupo));
    // A failed read gives Abandonada, not FalloLote. It is shown by the error reporter and is not
    // logged to AUX_ERR.
    EXPECT_EQ(r.Estado, EstadoFinalizar::Abandonada);
    EXPECT_FALSE(Mensajes().empty()) << "the error reporter shows the failed read";
    NadaEscrito(antes);
    EXPECT_EQ(FilasError(), 0);
}


// The demo's open relvanta 2 on the wholesale group (lists 0003 and 0004; 0003 lacks every tenth article):
// each priced article gets, in each list of the group that has it, the lowest of its stored competitor
// prices above 0, worked out here with exact amounts.
TEST_F(FinalizarRelvantaPrueba, RelvantaDeLaDemoSobreElGrupoMayorista) {
    // The fixture's data is released before base_ is replaced by a database built from db/demo.sql
    // in the source tree.
    LiberarDatos();
    base_ = std::make_unique<BaseDePrueba>(QStringList{(RutaFuente() + QStringLiteral("/db/demo.sql"))});
    ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
    ASSERT_TRUE(base_->Conectar(gDatos(), QStringLiteral("demo")));

    Recordset rs;
    // Takes the first group header row of the demo. Its name must yield the group code MAYORISTA.
    gDatos().ObtenerRecordset(QStringLiteral("SELECT nombre, IdLista FROM V_MA_PRECIOSCAB WHERE IdLista = '||||'"), rs);
    ASSERT_TRUE(rs.HayFila());
    const EntradaListaPrecios grupo =
        EntradaListaPrecios::Leer(EntradaListaPrecios::Armar(rs.Texto(QStringLiteral("nombre")), QStringLiteral("||||")));
    ASSERT_EQ(grupo.CodigoGrupo(), QStringLiteral("MAYORISTA"));

    // Expected prices are worked out here independently of FinalizarRelvanta. For each row of
    // relvanta 2, it keeps the lowest column above zero and skips empty columns. A row with none
    // counts toward sinPrecio.
    std::map<QString, Moneda> esperado;   // article (trimmed) -> lowest price above 0
    int sinPrecio = 0;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IdArticulo, Relvanta1, Relvanta2, Relvanta3 FROM V_MV_RELVANTA "
                                             "WHERE IdRelvanta = 2"),
                              rs);
    for (; rs.HayFila(); rs.MoveNext()) {
        std::optional<Moneda> menor;
        for (const char* c : {"Relvanta1", "Relvanta2", "Relvanta3"}) {
            const QString t = rs.Texto(QLatin1String(c));
            if (t.isEmpty())
                continue;
            const Moneda m = Moneda::DesdeTexto(t);
            // Moneda() is the zero amount the comparison needs. Values at or below it never become
            // the lowest price.
            if (m > Moneda() && (!menor || m < *menor))
                menor = m;
        }
        if (menor)
            esperado[rs.Texto(QStringLiteral("IdArticulo")).trimmed()] = *menor;
        else
            ++sinPrecio;
    }
    // Without such an article, ArticulosSinPrecio would not be exercised against a nonzero count.
    ASSERT_GE(sinPrecio, 1) << "the demo holds an article without competitor prices";

    const ResultadoFinalizar r = FinalizarRelvanta(2, grupo);
    ASSERT_TRUE(r.Finalizada()) << r.DescripcionError.toStdString();
    EXPECT_EQ(r.Listas, (QStringList{QStringLiteral("0003"), QStringLiteral("0004")}));
    EXPECT_EQ(r.ArticulosSinPrecio, sinPrecio);
    EXPECT_EQ(r.ArticulosEscritos, static_cast<int>(esperado.size()));
    // A group only updates lists that already price the article, so nothing is inserted.
    EXPECT_EQ(r.PreciosInsertados, 0);
    EXPECT_EQ(Filas("IdRelvanta = 2 AND Finalizado = 0"), 0);

    // Every written row is a sale row of the group with the article's lowest price; 0004 has every
    // priced article, 0003 all but the tenths.
    int en0003 = 0, en0004 = 0;
    // Rows carrying IdRelvanta 2 are exactly the ones this finalizing wrote.
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IDLISTA, TIPOLISTA, IDARTICULO, Precio3 FROM V_MA_PRECIOS WHERE "
                                             "IdRelvanta = 2"),
                              rs);
    for (; rs.HayFila(); rs.MoveNext()) {
        const QString articulo = rs.Texto(QStringLiteral("IDARTICULO")).trimmed();
        SCOPED_TRACE(articulo.toStdString());
        EXPECT_EQ(rs.Texto(QStringLiteral("TIPOLISTA")), QStringLiteral("V"));
        // An article written but not expected ends the whole test here.
        ASSERT_TRUE(esperado.count(articulo));
        EXPECT_EQ(Moneda::DesdeTexto(rs.Texto(QStringLiteral("Precio3"))), esperado[articulo]);
        const QString lista = rs.Texto(QStringLiteral("IDLISTA"));
        en0003 += lista == QStringLiteral("0003");
        en0004 += lista == QStringLiteral("0004");
        EXPECT_TRUE(lista == QStringLiteral("0003") || lista == QStringLiteral("0004"));
    }
    int sinDecenas = 0;
    for (const auto& [articulo, precio] : esperado)
        sinDecenas += articulo.toInt() % 10 != 0;
    EXPECT_EQ(en0003, sinDecenas);
    EXPECT_LT(en0003, en0004);
    EXPECT_EQ(en0004, static_cast<int>(esperado.size()));
    // Each written row counts as one update, so both lists' rows together must equal
    // PreciosActualizados.
    EXPECT_EQ(en0003 + en0004, r.PreciosActualizados);
}

}  // namespace
