// The load filter's SQL on the demo database: the articles each filter selects, the lists a selector code
// stands for, and typed codes that try to be SQL.
#include "support/RutaFuente.h"
#include <gtest/gtest.h>

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "core/Errores.h"
#include "support/BaseDePrueba.h"
#include "survey/FiltrosCarga.h"

#include <algorithm>
#include <memory>

namespace {

// A lent-out article (9004) priced in list 0001, so that the loan condition has something to drop.
const QString kComodatoEnLista = QStringLiteral(
    "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, Precio4) "
    "VALUES ('0001', 'V', printf('%25s', '9004'), 'LISTA GENERAL MINORISTA', 0);");

// Builds the demo script's path from the source tree root, so every test loads the same
// db/demo.sql wherever the test binary runs.
QString RutaDemo() { return (RutaFuente() + QStringLiteral("/db/demo.sql")); }

// The trimmed article codes of the rows, sorted (repeats kept).
QStringList Codigos(AccesoDatos& datos, const QString& sql, const QString& campo = QStringLiteral("IdArticulo")) {
    // Runs the query and reads one field per row. Trimming undoes the 25-wide right-justification
    // the article codes are stored with (printf('%25s', ...)), so expected lists can be written as
    // "1001". Sorting makes the comparison independent of the order the statement returns. Repeats
    // are kept so a case can show one row per price list.
    Recordset rs;
    datos.ObtenerRecordset(sql, rs);
    QStringList r;
    for (; rs.HayFila(); rs.MoveNext())
        r << rs.Texto(campo).trimmed();
    // A case never depends on an ORDER BY in the generated SQL, because the codes are sorted here.
    std::sort(r.begin(), r.end());
    return r;
}

// Turns UTF-8 literals into a QStringList so the case table stays short. Empty strings are kept as
// entries, which is how the "coma final" and "solo comas" cases feed empty codes.
QStringList Lista(std::initializer_list<const char*> codigos) {
    QStringList r;
    for (const char* c : codigos)
        r << QString::fromUtf8(c);
    return r;
}

// Every test of this fixture shares one database, built once from the demo script plus the
// loan-row insert. The tests shown here only read it, so sharing it does not tie their results
// together.
class FiltrosCargaDemo : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        base_ = std::make_unique<BaseDePrueba>(QStringList{RutaDemo()}, QStringList{kComodatoEnLista});
        // If the database fails to load, the message carries its error and the fixture never opens
        // a connection.
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        datos_ = base_->Abrir();
    }
    // The connection is released before the database it was opened from.
    static void TearDownTestSuite() {
        datos_.reset();
        base_.reset();
    }
    // Valid only between SetUpTestSuite and TearDownTestSuite, since it dereferences the shared
    // connection.
    AccesoDatos& Datos() { return *datos_; }

    static inline std::unique_ptr<BaseDePrueba> base_;
    static inline std::unique_ptr<AccesoDatos> datos_;
};

// One named case: a filter, the price lists handed to SqlArticulosFiltroCarga, and the codes it
// must select.
struct CasoSeleccion {
    const char* nombre;
    FiltroCarga filtro;
    QStringList listas;
    QStringList esperados;   // trimmed codes, sorted, one per price row
};

// Worked out from db/demo.sql (article 1000 + n: product ((n-1) mod 40) + 1, brand
// (((n-1) div 40) + ((n-1) mod 40)) mod 10 + 1; 0001 lacks the multiples of 97, 0003 every tenth).
std::vector<CasoSeleccion> CasosSeleccion() {
    const QStringList l1{QStringLiteral("0001")};
    const QStringList l2{QStringLiteral("0002")};
    // The two lists that the selector code MAYORISTA resolves to in ListasDeSeleccion.
    const QStringList grupo{QStringLiteral("0003"), QStringLiteral("0004")};
    // Starts from a default FiltroCarga and applies the adjuster, so each case sets only the
    // fields it tests.
    auto f = [](auto&& ajustar) {
        FiltroCarga x;
        ajustar(x);
        return x;
    };
    // The cases cover several rules. Family codes ignore case. Brand and rubro codes match with or
    // without their 4-wide padding. A list group yields one row per list (1019 and 9002 twice).
    // Empty entries are skipped, and a filter of only empty entries selects nothing. SinComodato
    // drops 9004 but keeps articles whose flag is null. No lists means no rows.
    return {
        {"familia y marca", f([](FiltroCarga& x) { x.Familias = Lista({"YER"}); x.Marcas = Lista({"1"}); }), l1,
         Lista({"1001", "1284", "9001"})},
        {"mayusculas no cuentan", f([](FiltroCarga& x) { x.Familias = Lista({"yer"}); x.Marcas = Lista({"1"}); }), l1,
         Lista({"1001", "1284", "9001"})},
        {"dos marcas y un rubro", f([](FiltroCarga& x) { x.Marcas = Lista({"1", "2"}); x.Rubros = Lista({"2"}); }), l1,
         Lista({"1060", "1099", "1100", "1138", "1139", "1177", "1178", "1217"})},
        {"codigos ya alineados", f([](FiltroCarga& x) { x.Marcas = Lista({"   1", "   2"}); x.Rubros = Lista({"   2"}); }),
         l1, Lista({"1060", "1099", "1100", "1138", "1139", "1177", "1178", "1217"})},
        {"proveedor en el grupo, una fila por lista",
         f([](FiltroCarga& x) { x.Familias = Lista({"AGU"}); x.Proveedores = Lista({"pr003"}); }), grupo,
         Lista({"1019", "1019", "1300", "9002", "9002"})},
        {"articulos de una lista", f([](FiltroCarga& x) { x.Articulos = Lista({"1001", "1067", "9005"}); }), l1,
         Lista({"1001", "9005"})},
        {"articulos de otra lista", f([](FiltroCarga& x) { x.Articulos = Lista({"1001", "1067", "9005"}); }), l2,
         Lista({"1001", "1067", "9005"})},
        {"coma final", f([](FiltroCarga& x) { x.Familias = Lista({"YER", ""}); x.Marcas = Lista({"1"}); }), l1,
         Lista({"1001", "1284", "9001"})},
        {"solo comas", f([](FiltroCarga& x) { x.Familias = Lista({"", ""}); }), l1, {}},
        {"en comodato", f([](FiltroCarga& x) { x.Familias = Lista({"HEL"}); x.Marcas = Lista({"4"}); }), l1,
         Lista({"1200", "1239", "9004"})},
        {"sin comodato (nulo pasa)",
         f([](FiltroCarga& x) { x.Familias = Lista({"HEL"}); x.Marcas = Lista({"4"}); x.SinComodato = true; }), l1,
         Lista({"1200", "1239"})},
        {"lista especial",
         f([](FiltroCarga& x) {
             // The padded item " 6900 " is accepted. Together with family YER and brand 1, the
             // condition on the price column keeps 1001 and 1284 and drops 9001.
             x.Especiales = Lista({"4200", " 6900 "});
             x.ColumnaEspecial = QStringLiteral("V_MA_ARTICULOS.PRECIO1");
             x.Familias = Lista({"YER"});
             x.Marcas = Lista({"1"});
         }),
         l1, Lista({"1001", "1284"})},
        {"sin lista no hay nada", f([](FiltroCarga& x) { x.Familias = Lista({"YER"}); }), {}, {}},
    };
}

}  // namespace

// SCOPED_TRACE names the failing case, and the generated SQL is printed beside any mismatch.
TEST_F(FiltrosCargaDemo, CadaFiltroEligeLosArticulosEsperados) {
    for (const CasoSeleccion& c : CasosSeleccion()) {
        SCOPED_TRACE(c.nombre);
        const QString sql = SqlArticulosFiltroCarga(c.filtro, c.listas);
        EXPECT_EQ(Codigos(Datos(), sql), c.esperados) << sql.toStdString();
    }
}

// Even the empty filter restricts to the chosen list.
TEST_F(FiltrosCargaDemo, SinFiltroEsTodaLaListaYLaListaSiempreFiltra) {
    // No condition of the dialog: still only the sale rows of the chosen list (301 priced articles of 0001
    // plus the lent-out one of the fixture).
    EXPECT_EQ(Codigos(Datos(), SqlArticulosFiltroCarga(FiltroCarga(), {QStringLiteral("0001")})).size(), 302);
    // SinComodato alone removes only the fixture's lent-out 9004: 302 rows become 301.
    FiltroCarga sinComodato;
    sinComodato.SinComodato = true;
    EXPECT_EQ(Codigos(Datos(), SqlArticulosFiltroCarga(sinComodato, {QStringLiteral("0001")})).size(), 301);
    // The provider list C001 of the same articles is never offered.
    EXPECT_TRUE(Codigos(Datos(), SqlArticulosFiltroCarga(FiltroCarga(), {QStringLiteral("C001")})).isEmpty());
}

// Checks the columns the insertion step reads. IdArticulo comes back untrimmed at width 25. A
// missing brand or presentation arrives as null rather than dropping the row.
TEST_F(FiltrosCargaDemo, LaSeleccionTraeLosCamposQueLeeLaInsercion) {
    FiltroCarga f;
    f.Articulos = Lista({"9005"});
    Recordset rs;
    Datos().ObtenerRecordset(SqlArticulosFiltroCarga(f, {QStringLiteral("0001")}), rs);
    // One article in one list gives exactly one row.
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Texto(QStringLiteral("IdArticulo")), QStringLiteral("9005").rightJustified(25, u' '));
    EXPECT_EQ(rs.Texto(QStringLiteral("cuentaproveedor")), QStringLiteral("PR001"));
    EXPECT_EQ(rs.Texto(QStringLiteral("Descripcion")), QStringLiteral("BOLSA DE CARBÓN VEGETAL"));
    EXPECT_TRUE(rs.EsNulo(QStringLiteral("Presentacion")));
    EXPECT_TRUE(rs.EsNulo(QStringLiteral("marca")));   // no brand: the left join keeps the article
    EXPECT_EQ(rs.Texto(QStringLiteral("Precio")), QStringLiteral("1940"));

    // The same Recordset is reused. The second query replaces its rows, here for an article that
    // has a brand and a presentation.
    f.Articulos = Lista({"1001"});
    Datos().ObtenerRecordset(SqlArticulosFiltroCarga(f, {QStringLiteral("0001")}), rs);
    ASSERT_EQ(rs.RecordCount(), 1);
    EXPECT_EQ(rs.Texto(QStringLiteral("marca")), QStringLiteral("LA PAMPEANA"));
    EXPECT_EQ(rs.Texto(QStringLiteral("Presentacion")), QStringLiteral("1 KG"));
}

// SqlListaArticulosFiltro takes no price list and reads IDARTICULO from the article master.
// Unfiltered, it returns all 305 articles, against the 302 priced in 0001.
TEST_F(FiltrosCargaDemo, ListaDeArticulosDelDialogo) {
    FiltroCarga f;
    f.Familias = Lista({"HEL"});
    f.Marcas = Lista({"4"});
    EXPECT_EQ(Codigos(Datos(), SqlListaArticulosFiltro(f), QStringLiteral("IDARTICULO")), Lista({"1200", "1239", "9004"}));
    f.SinComodato = true;
    EXPECT_EQ(Codigos(Datos(), SqlListaArticulosFiltro(f), QStringLiteral("IDARTICULO")), Lista({"1200", "1239"}));
    EXPECT_EQ(Codigos(Datos(), SqlListaArticulosFiltro(FiltroCarga()), QStringLiteral("IDARTICULO")).size(), 305);
}

// ListasDeSeleccion turns a selector code into lists. A group name, in any case, gives its lists.
// A list code gives itself, and a blank code gives nothing. Any other code comes back unchanged as
// a single list.
TEST_F(FiltrosCargaDemo, ListasDeUnCodigoDelSelector) {
    EXPECT_EQ(ListasDeSeleccion(Datos(), QStringLiteral("MAYORISTA")), Lista({"0003", "0004"}));
    EXPECT_EQ(ListasDeSeleccion(Datos(), QStringLiteral("mayorista")), Lista({"0003", "0004"}));
    EXPECT_EQ(ListasDeSeleccion(Datos(), QStringLiteral("0001")), Lista({"0001"}));
    EXPECT_TRUE(ListasDeSeleccion(Datos(), QStringLiteral("  ")).isEmpty());
    // A code carrying quotes and OR is returned as one list name, and using it as a list selects
    // no rows. This shows it is compared as a literal.
    const QString hostil = QStringLiteral("X' OR '1'='1");
    EXPECT_EQ(ListasDeSeleccion(Datos(), hostil), QStringList{hostil});
    EXPECT_TRUE(Codigos(Datos(), SqlArticulosFiltroCarga(FiltroCarga(), {hostil})).isEmpty());
}

// An empty filter is Vacio and yields no WHERE at all. SinComodato alone already counts as a
// condition, and its clause lets a null EnComodato through.
TEST(FiltrosCargaTexto, CondicionesCerradasConColumnasDelProgramaYLiteralesDuplicados) {
    EXPECT_TRUE(FiltroCarga().Vacio());
    EXPECT_EQ(WhereFiltroCarga(FiltroCarga()), QString());

    FiltroCarga soloComodato;
    soloComodato.SinComodato = true;
    EXPECT_FALSE(soloComodato.Vacio());
    EXPECT_EQ(WhereFiltroCarga(soloComodato),
              QStringLiteral(" where (V_MA_ARTICULOS.EnComodato = 0 or V_MA_ARTICULOS.EnComodato is null) "));

    // Each kind aligned as stored; a code naming a column stays a literal (no replacement inside it).
    FiltroCarga f;
    // Quotes are doubled ('O''Brien'). "IDTIPO" stays a quoted literal, not a column. The brand
    // "7" is padded to width 4 and the article to width 25. Conditions come out in the order
    // family, brand (idtipo), article.
    f.Familias = Lista({"O'Brien", "IDTIPO"});
    f.Marcas = Lista({"7"});
    f.Articulos = Lista({"1001"});
    EXPECT_EQ(CondicionesFiltroCarga(f),
              QStringList({QStringLiteral("V_MA_ARTICULOS.idfamilia in ('O''Brien', 'IDTIPO')"),
                           QStringLiteral("V_MA_ARTICULOS.idtipo in ('   7')"),
                           QStringLiteral("V_MA_ARTICULOS.IDARTICULO in ('") + QStringLiteral("1001").rightJustified(25, u' ') +
                               QStringLiteral("')")}));
}

// Special items go in unquoted as numbers and empty items are skipped, giving "IdForm in (12, 7)".
// A non-numeric item or a column that is not a plain name raises ErrorVB.
TEST(FiltrosCargaTexto, ListaEspecialSoloNumerosYColumnaConNombreSimple) {
    FiltroCarga f;
    f.ColumnaEspecial = QStringLiteral("IdForm");
    f.Especiales = Lista({"12", "", "7"});
    EXPECT_EQ(CondicionesFiltroCarga(f), QStringList{QStringLiteral("IdForm in (12, 7)")});

    f.Especiales = Lista({"12", "1 or 1=1"});
    // try/catch is used instead of EXPECT_THROW so the error number can be checked too.
    // ADD_FAILURE fires if nothing is thrown.
    try {
        CondicionesFiltroCarga(f);
        ADD_FAILURE() << "a special item that is no number was taken";
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.Numero, ErrNum::TipoNoCoincide);
    }

    f.Especiales = Lista({"12"});
    // A column text with a parenthesis and spaces is refused with ErrorVB.
    f.ColumnaEspecial = QStringLiteral("IdForm) or (1=1");
    EXPECT_THROW(CondicionesFiltroCarga(f), ErrorVB);
}

// Typed codes that hold SQL are literals: each selects nothing, the statement runs and every table stays.
TEST(FiltrosCargaHostil, CodigosConSqlNoEligenNadaNiRompenNada) {
    // Uses a separate demo database instead of the suite's shared one, so whatever these
    // statements do stays within this test. The counts at the end check that the tables survived.
    BaseDePrueba base({RutaDemo()});
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    auto datos = base.Abrir();
    const QStringList hostiles{
        QStringLiteral("x');DROP TABLE V_MA_ARTICULOS;--"),
        QStringLiteral("1' OR '1'='1"),
        QStringLiteral("YER'--"),
        QStringLiteral("[YER]"),
        QStringLiteral("]);DELETE FROM V_MA_PRECIOS;--"),
        QStringLiteral("1001;"),
        QStringLiteral("--"),
        QStringLiteral("';"),
        QStringLiteral("/*"),
        QStringLiteral("IDTIPO"),
        QStringLiteral("\"YER\""),
    };
    // Tries each hostile code in each of the five code lists in turn, 11 × 5 runs.
    for (const QString& h : hostiles) {
        for (int tipo = 0; tipo < 5; ++tipo) {
            SCOPED_TRACE(h.toStdString() + " en el tipo " + std::to_string(tipo));
            FiltroCarga f;
            // The lists tipo can point to. Only the chosen one gets the code, and the others stay
            // empty.
            QStringList* destino[] = {&f.Familias, &f.Marcas, &f.Proveedores, &f.Rubros, &f.Articulos};
            *destino[tipo] = QStringList{h};
            QStringList filas;
            // Both generated statements must run without throwing and must select nothing.
            EXPECT_NO_THROW(filas = Codigos(*datos, SqlArticulosFiltroCarga(f, {QStringLiteral("0001")})));
            EXPECT_TRUE(filas.isEmpty());
            EXPECT_NO_THROW(filas = Codigos(*datos, SqlListaArticulosFiltro(f), QStringLiteral("IDARTICULO")));
            EXPECT_TRUE(filas.isEmpty());
        }
    }
    // After every run, the article master must still hold its 305 rows and the price table must
    // not be empty.
    Recordset rs;
    datos->ObtenerRecordset(QStringLiteral("SELECT (SELECT COUNT(*) FROM V_MA_ARTICULOS) AS a, "
                                           "(SELECT COUNT(*) FROM V_MA_PRECIOS) AS p"),
                            rs);
    EXPECT_EQ(rs.Texto(QStringLiteral("a")), QStringLiteral("305"));
    EXPECT_NE(rs.Texto(QStringLiteral("p")), QStringLiteral("0"));
}
