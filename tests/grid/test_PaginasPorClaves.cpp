// On SQLite the grid takes its pages from the row ids read once per order and find. Every page must be
// what the offset query of the same page gives, cell by cell: in every order (ties, NULLs, case and
// accents under the collation), under a find, and after rows change with or without a recount.
#include "PruebaGrilla.h"

#include "components/Recordset.h"

using namespace prueba_grilla;

namespace {

class PaginasPorClaves : public PruebaGrilla {
protected:
    void SetUp() override {
        PruebaGrilla::SetUp();
        // NULLs and texts that the collation ties (case, trailing blanks) or keeps apart (accents).
        gDatos().Ejecutar(QStringLiteral(
            "UPDATE V_MV_RELVANTA SET Marca = NULL WHERE ID IN (3, 17, 30);\n"
            "UPDATE V_MV_RELVANTA SET Precio = NULL WHERE ID IN (4, 5, 44);\n"
            "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'árbol' WHERE ID IN (7, 41);\n"
            "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARBOL  ' WHERE ID IN (8, 22);\n"
            "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'Arbol' WHERE ID = 9;\n"
            "UPDATE V_MV_RELVANTA SET DescripcionArticulo = NULL WHERE ID = 12;"));
        G().PageSize(7);
    }

    // The cells of the page shown against the rows of its offset query.
    void PaginaComoPorDesplazamiento(const std::string& caso) {
        Recordset rs;
        gDatos().ObtenerRecordset(Acceso::ConsultaPorDesplazamiento(G()), rs);
        std::vector<QStringList> esperado;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QStringList fila;
            for (int i = 0; i < rs.FieldCount(); ++i)
                fila << rs.Texto(i);
            esperado.push_back(fila);
        }
        std::vector<QStringList> mostrado;
        for (int f = 1; f < Grilla().Rows() && !esperado.empty(); ++f) {
            QStringList fila;
            for (int c = 1; c < Grilla().Cols(); ++c)
                fila << Grilla().TextMatrix(f, c);
            mostrado.push_back(fila);
        }
        EXPECT_EQ(mostrado, esperado) << caso << ", page " << G().PaginaActual();
    }

    // Every page, first to last, each against its offset query; the keys seen.
    std::vector<int> RecorrerComparando(const std::string& caso) {
        return TodasLasPaginas([&] {
            EXPECT_GT(Acceso::ClavesLeidas(G()), 0u) << caso << ": not paged by keys";
            PaginaComoPorDesplazamiento(caso);
        });
    }
};

TEST_F(PaginasPorClaves, CadaOrdenYBusquedaComoElDesplazamiento) {
    Cargar();
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;
        size_t filas;
    };
    const std::vector<Caso> casos = {
        {"natural order", [] {}, 45},
        {"brand ascending (ties, NULLs)",
         [&] {
             Grilla().Col(3);
             G().ImgOrdenAsc_Click();
         },
         45},
        {"price descending (ties, NULLs)",
         [&] {
             Grilla().Col(4);
             G().ImgOrdenDesc_Click();
         },
         45},
        {"description ascending (collation)",
         [&] {
             Grilla().Col(2);
             G().ImgOrdenAsc_Click();
         },
         45},
        {"find on one column, ordered by brand",
         [&] {
             Grilla().Col(3);
             G().ImgOrdenAsc_Click();
             BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("ARB"));
         },
         3},
        {"find on all columns, ordered by description",
         [&] {
             Acceso::Actualizar(G());
             Grilla().Col(2);
             G().ImgOrdenDesc_Click();
             BuscarEnBarra(G(), QStringLiteral("Todos"), QStringLiteral("1"));
         },
         0},
    };
    for (const Caso& c : casos) {
        c.preparar();
        const std::vector<int> vistas = RecorrerComparando(c.nombre);
        std::vector<int> unicas = vistas;
        std::sort(unicas.begin(), unicas.end());
        EXPECT_EQ(std::unique(unicas.begin(), unicas.end()), unicas.end()) << c.nombre << ": a row shown twice";
        if (c.filas > 0) {
            EXPECT_EQ(vistas.size(), c.filas) << c.nombre;
        }
        EXPECT_EQ(static_cast<int>(Acceso::ClavesLeidas(G())), static_cast<int>(vistas.size())) << c.nombre;
    }
}

// Rows changed behind the grid, by its own connection or by another, show on the next page load as the
// offset query shows them, before any recount; a recount then counts them.
TEST_F(PaginasPorClaves, LosCambiosDeFilasSeVenSinRecontar) {
    Cargar();
    Grilla().Col(3);
    G().ImgOrdenAsc_Click();
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    PaginaComoPorDesplazamiento("before");

    gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID IN (1, 2, 6)"));
    G().CargarGrid();
    PaginaComoPorDesplazamiento("deleted by the grid's connection");

    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
        "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Marca, Precio, IdRelvanta) VALUES (60, 'A60', 'M0', 1, 7), "
        "(61, 'A61', NULL, 2, 7);")));
    G().CargarGrid();
    PaginaComoPorDesplazamiento("inserted by another connection");

    gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M9' WHERE ID = 10"));
    G().CargarGrid();
    PaginaComoPorDesplazamiento("brand changed");

    G().CargarPaginas();
    EXPECT_EQ(Acceso::ClavesLeidas(G()), 44u);
    EXPECT_EQ(G().UltimaPagina(), 7);
    const std::vector<int> vistas = RecorrerComparando("after the recount");
    EXPECT_EQ(vistas.size(), 44u);
    EXPECT_EQ(vistas.back(), 10);   // M9 last
}

// The page selector holds one entry per page whatever their number, and choosing one loads it.
TEST_F(PaginasPorClaves, SelectorConMuchasPaginas) {
    G().PageSize(1);
    Cargar();
    ComboBox* selector = Acceso::Selector(G());
    ASSERT_EQ(selector->ListCount(), 45);
    EXPECT_EQ(selector->List(0), QStringLiteral("1"));
    EXPECT_EQ(selector->List(44), QStringLiteral("45"));
    EXPECT_EQ(selector->List(45), QString());
    selector->ListIndex(29);   // as the user's choice
    EXPECT_EQ(G().PaginaActual(), 30);
    EXPECT_EQ(Claves(), std::vector<int>{30});
    EXPECT_EQ(Acceso::Etiqueta(G())->Caption(), QStringLiteral("        Página        30 de 45"));
}

}  // namespace
