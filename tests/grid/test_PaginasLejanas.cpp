// Two ways a page comes without the page's own ranked query: a find at a page far into the view waits for its
// list (one pass over the table gives the count and every page); an order over the same rows takes them from the
// list at hand by their row ids. Either way the page is the view's. Cases drawn from a fixed seed (orders, finds,
// far pages, writes by another workstation and by the grid's own connection, before a click or while its read runs
// behind) check each page, its number and its count against the view read bare, in plain SQL.
#include "PruebaGrilla.h"

#include "core/FuncionesSqlite.h"

#include <QFile>

#include <sqlite3.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <utility>

using namespace prueba_grilla;

namespace {

constexpr int kFilasLejanas = 2000;
constexpr int kPorPaginaLejanas = 20;

// The grid's columns (the SELECT's order) and the field behind each.
struct ColumnaDeOrden {
    int col;
    const char* campo;
};
const ColumnaDeOrden kColumnasDeOrden[] = {{1, "IdArticulo"}, {2, "DescripcionArticulo"}, {3, "Marca"}, {4, "Precio"}};

// A find as the clerk types it, and its rows in plain SQL.
struct BusquedaDeCaso {
    const char* campo;
    const char* texto;
    const char* sql;
};
const BusquedaDeCaso kBusquedasAlAzar[] = {
    {"DescripcionArticulo", "ulo 19", "DescripcionArticulo LIKE '%ulo 19%'"},   // a twentieth of the rows
    {"DescripcionArticulo", "arb", "DescripcionArticulo LIKE '%arb%'"},         // the collation's ties, a few rows
    {"Marca", "m1", "Marca LIKE '%m1%'"},                                       // a quarter
    {"IdArticulo", "A1", "IdArticulo LIKE '%A1%'"},                             // more than half
    {"Precio", "3", "CAST(Precio AS TEXT) LIKE '%3%'"},                         // a tenth
};

class PaginasLejanas : public PruebaGrilla {
protected:
    void SetUp() override {
        PruebaGrilla::SetUp();
        grilla_.reset();
        LiberarDatos();
        // Brands and prices that tie, NULLs, and texts the collation ties (case, trailing blanks) or keeps apart.
        base_ = std::make_unique<BaseDePrueba>(
            QStringList{},
            QStringList{QStringLiteral(
                            "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta, "
                            "Fechacarga) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "SELECT i, 'A' || i, printf('Articulo %04d', i), CASE WHEN i % 97 = 0 THEN NULL ELSE "
                            "'M' || ((i * 7) % 4) END, CASE WHEN i % 89 = 0 THEN NULL ELSE (i * 13) % 10 END, 7, "
                            "'2024-05-01' FROM n;"
                            "UPDATE V_MV_RELVANTA SET DescripcionArticulo = CASE ID % 3 WHEN 0 THEN 'árbol' WHEN 1 "
                            "THEN 'ARBOL  ' ELSE 'Arbol' END WHERE ID % 211 = 0;"
                            "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Marca, Precio, IdRelvanta) "
                            "VALUES (9001, 'B1', 'M1', 3, 8), (9002, 'B2', 'M0', 1, 8);")
                            .arg(kFilasLejanas)});
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        ASSERT_TRUE(base_->Conectar(gDatos()));
        QString e;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base_->Ruta()).constData(), &bare_, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        ASSERT_TRUE(FuncionesSqlite::Registrar(bare_, &e) && FuncionesSqlite::Configurar(bare_, 10000, &e))
            << e.toStdString();
        grilla_ = std::make_unique<QvDbGrid>(nullptr);
        grilla_->ReadProperties(AjustesEncuesta());
        G().PageSize(kPorPaginaLejanas);
        G().SQL(kSelect);
        G().LoadQvDBGrid();
    }
    void TearDown() override {
        Acceso::PruebaDetras(G(), {});
        Acceso::PruebaLectura(G(), {});
        sqlite3_close(bare_);
        PruebaGrilla::TearDown();
    }

    // Another workstation's statements, committed on a connection of their own.
    void Otra(const QString& sql) {
        char* e = nullptr;
        EXPECT_EQ(sqlite3_exec(bare_, sql.toUtf8().constData(), nullptr, nullptr, &e), SQLITE_OK) << (e ? e : "") << " in "
                                                                                                    << sql.toStdString();
        sqlite3_free(e);
    }

    // The view's keys in its order, read bare: relvanta 7 under the find, by `campo` (none: the key), ties by ID.
    std::vector<int> Vista(const char* campo, bool desc, const char* busqueda) {
        const QByteArray sql = (QStringLiteral("SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7") +
                                (busqueda ? QStringLiteral(" AND ") + QString::fromUtf8(busqueda) : QString()) +
                                QStringLiteral(" ORDER BY ") +
                                (campo ? QString::fromUtf8(campo) + (desc ? QStringLiteral(" DESC, ") : QStringLiteral(", "))
                                       : QString()) +
                                QStringLiteral("ID"))
                                   .toUtf8();
        std::vector<int> r;
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(bare_, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(bare_);
        while (st && sqlite3_step(st) == SQLITE_ROW)
            r.push_back(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
        return r;
    }

    // The page shown is page `pagina` of `vista` (the last when there are fewer), with its number and its count.
    void ComoLaVista(const std::vector<int>& vista, int pagina, const std::string& caso) {
        const int paginas = std::max<int>(1, (static_cast<int>(vista.size()) + kPorPaginaLejanas - 1) / kPorPaginaLejanas);
        pagina = std::min(pagina, paginas);
        EXPECT_EQ(G().PaginaActual(), pagina) << caso;
        EXPECT_EQ(Acceso::Etiqueta(G())->Caption().simplified(), QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas))
            << caso;
        const auto desde = vista.begin() + std::min<qsizetype>(qsizetype(pagina - 1) * kPorPaginaLejanas, qsizetype(vista.size()));
        const std::vector<int> esperadas(desde, vista.begin() + std::min<qsizetype>(qsizetype(pagina) * kPorPaginaLejanas,
                                                                                      qsizetype(vista.size())));
        EXPECT_EQ(Claves(), esperadas) << caso << ", page " << pagina;
    }

    void Ordenar(const ColumnaDeOrden& c, bool desc) {
        Grilla().Col(c.col);
        if (desc)
            G().ImgOrdenDesc_Click();
        else
            G().ImgOrdenAsc_Click();
    }

    sqlite3* bare_ = nullptr;
};

// Writes of another workstation drawn from `azar`: rows moved in the orders and into or out of the finds, rows
// added and deleted; or, unless `soloOtra`, the grid's own connection pricing a few rows.
std::function<void()> EscriturasAlAzar(std::mt19937& azar, const std::function<void(const QString&)>& otra, int& nuevas,
                                 std::string& que, bool soloOtra = false) {
    const int tipo = static_cast<int>(azar() % (soloOtra ? 4 : 5));
    const int a = static_cast<int>(azar() % kFilasLejanas) + 1, b = static_cast<int>(azar() % 40) + 1;
    switch (tipo) {
    case 0: que = "no write"; return [] {};
    case 1:
        que = "another workstation moves rows in the orders and the finds";
        return [otra, a, b] {
            otra(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M' || ((ID + %3) % 5), Precio = (ID + %3) % 11, "
                                "DescripcionArticulo = CASE WHEN ID % 2 = 0 THEN 'Articulo 19 arbol ' || ID ELSE 'Roble ' || "
                                "ID END, IdArticulo = CASE WHEN ID % 3 = 0 THEN 'A1x' || ID ELSE 'Z' || ID END "
                                "WHERE ID BETWEEN %1 AND %2")
                     .arg(a)
                     .arg(a + b)
                     .arg(b));
        };
    case 2: {
        que = "another workstation adds rows and deletes others";
        const int desde = 3000 + nuevas;
        nuevas += b;
        return [otra, a, b, desde] {
            otra(QStringLiteral("INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta) "
                                "WITH RECURSIVE n(i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
                                "SELECT i, 'A1' || i, 'Articulo 19 arbol nuevo ' || i, 'M' || (i % 4), i % 10, 7 FROM n;"
                                "DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN %3 AND %4;")
                     .arg(desde)
                     .arg(desde + b - 1)
                     .arg(a)
                     .arg(a + b / 2));
        };
    }
    case 3:
        que = "another workstation moves more rows than the list places one by one";
        return [otra, a] {
            otra(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = (ID * 7 + %1) % 10 WHERE ID % 3 = %1 % 3").arg(a));
        };
    default:
        que = "the grid's own connection prices rows";
        return [a, b] {
            gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = %3, Marca = 'M%4' WHERE ID BETWEEN %1 AND %2")
                                  .arg(a)
                                  .arg(a + b)
                                  .arg(b % 10)
                                  .arg(b % 4));
        };
    }
}

// Cases drawn from a fixed seed, every row small enough beside the table for the shortcuts: an order at a far page,
// a find there (its list waited for), an order over those rows (taken from the list at hand), and a page near the
// start in the key's order; writes between the clicks or while the read behind a click runs.
TEST_F(PaginasLejanas, CadaPaginaEsLaDeLaVista) {
    Acceso::PartesDeLaTabla(G(), 1);
    std::mt19937 azar(79);
    int nuevas = 0;
    const auto otra = [this](const QString& sql) { Otra(sql); };
    int reordenadas = 0, conLista = 0;
    for (int vez = 0; vez < 16; ++vez) {
        const ColumnaDeOrden& c1 = kColumnasDeOrden[azar() % 4];
        const ColumnaDeOrden& c2 = kColumnasDeOrden[azar() % 4];
        const bool d1 = azar() % 2, d2 = c1.col == c2.col ? !d1 : bool(azar() % 2);
        const BusquedaDeCaso& b = kBusquedasAlAzar[azar() % 5];
        const int lejana = 51 + static_cast<int>(azar() % 50), cercana = 1 + static_cast<int>(azar() % 5);
        std::string q1, q2, q3;
        const auto antesDeBuscar = EscriturasAlAzar(azar, otra, nuevas, q1);
        const auto antesDeOrdenar = EscriturasAlAzar(azar, otra, nuevas, q2);
        // Run once on the thread of the read behind the click; a read that outlives the case finds it spent.
        const auto durante = std::make_shared<std::function<void()>>(EscriturasAlAzar(azar, otra, nuevas, q3, true));
        const auto unaVez = [durante] {
            if (auto f = std::exchange(*durante, {}))
                f();
        };
        const int cuando = static_cast<int>(azar() % 3);   // during the find's list, the order's read, or neither
        const std::string caso = "case " + std::to_string(vez) + ": " + c1.campo + (d1 ? " desc" : "") + ", find of \"" +
                                 b.texto + "\", then " + c2.campo + (d2 ? " desc" : "") + "; " + q1 + "; " + q2 + "; " +
                                 (cuando == 2 ? "nothing during the reads" : q3 + (cuando ? " during the order" : " during the find"));

        Acceso::Actualizar(G());
        Ordenar(c1, d1);
        Acceso::EsperarLectura(G());
        int p = lejana;
        G().CargarPagina(p);
        G().CargarGrid();
        ComoLaVista(Vista(c1.campo, d1, nullptr), lejana, caso + ", the order at a far page");

        antesDeBuscar();
        if (cuando == 0)
            Acceso::PruebaLectura(G(), unaVez);
        const int listas = Acceso::LecturasDeClaves(G());
        BuscarEnBarra(G(), QString::fromUtf8(b.campo), QString::fromUtf8(b.texto));
        Acceso::PruebaLectura(G(), {});
        conLista += Acceso::LecturasDeClaves(G()) > listas;
        const int paginaBusqueda = G().PaginaActual();
        ComoLaVista(Vista(c1.campo, d1, b.sql), lejana, caso + ", the find");
        if (HasFatalFailure())
            return;

        antesDeOrdenar();
        if (cuando == 1)
            Acceso::PruebaDetras(G(), unaVez);
        const int antes = Acceso::ListasReordenadas(G());
        Ordenar(c2, d2);
        Acceso::PruebaDetras(G(), {});
        reordenadas += Acceso::ListasReordenadas(G()) > antes;
        ComoLaVista(Vista(c2.campo, d2, b.sql), paginaBusqueda, caso + ", the order after the find");
        Acceso::EsperarLectura(G());
        G().CargarGrid();
        ComoLaVista(Vista(c2.campo, d2, b.sql), paginaBusqueda, caso + ", the same page again");
        Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
        ComoLaVista(Vista(c2.campo, d2, b.sql), 1 << 20, caso + ", Last");

        G().findChild<Image*>(QStringLiteral("ImgOrdenN"))->Click();
        p = cercana;
        G().CargarPagina(p);
        ComoLaVista(Vista(nullptr, false, b.sql), cercana, caso + ", the key's order near the start");
    }
    // The shortcuts were taken, not only the ways around them.
    EXPECT_GE(reordenadas, 8);
    EXPECT_GE(conLista, 8);
}

// A new order takes the list kept apart (the same rows in another order) only when its rows are few beside the
// table's rows, whatever their row ids: one row of another relvanta whose row id is 2^62 leaves the span of the row
// ids no measure of how many there are. The whole relvanta (2,000 of the table's 2,002 rows) is read again in the new
// order; a find of a twentieth of them (100) is taken from the list.
TEST_F(PaginasLejanas, PocasFilasSonPocasAnteLasDeLaTabla) {
    struct Caso {
        bool lejana;           // the row of another relvanta far from the others by its row id
        const char* busqueda;  // the find's text on the description (none: the whole relvanta)
        const char* sql;       // the find in plain SQL
        bool reordenada;
    };
    const Caso casos[] = {
        {false, nullptr, nullptr, false},
        {true, nullptr, nullptr, false},
        {false, "ulo 19", "DescripcionArticulo LIKE '%ulo 19%'", true},
        {true, "ulo 19", "DescripcionArticulo LIKE '%ulo 19%'", true},
    };
    const ColumnaDeOrden& marca = kColumnasDeOrden[2];
    for (const Caso& c : casos) {
        const std::string caso = std::string(c.lejana ? "a row id of 2^62 in the table" : "row ids close together") +
                                 (c.busqueda ? ", a find of 100 rows" : ", the whole relvanta");
        Otra(c.lejana ? QStringLiteral("INSERT INTO V_MV_RELVANTA (ID, IdArticulo, IdRelvanta) VALUES (4611686018427387904, 'L', 8)")
                      : QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = 4611686018427387904"));
        Acceso::Actualizar(G());
        Ordenar(marca, false);
        if (c.busqueda)
            BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QString::fromUtf8(c.busqueda));
        Acceso::EsperarLectura(G());
        int lejana = 4;
        G().CargarPagina(lejana);
        G().CargarGrid();
        const int antes = Acceso::ListasReordenadas(G());
        Ordenar(marca, true);
        EXPECT_EQ(Acceso::ListasReordenadas(G()) > antes, c.reordenada) << caso;
        ComoLaVista(Vista(marca.campo, true, c.sql), lejana, caso);
    }
}

}  // namespace
