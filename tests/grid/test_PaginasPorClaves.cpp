// On SQLite the grid takes its pages from the row ids read once per order and find. Every page must be
// what the offset query of the same page gives, cell by cell: in every order (ties, NULLs, case and
// accents under the collation), under a find, and after rows change with or without a recount.
#include "PruebaGrilla.h"

#include "core/FuncionesSqlite.h"
#include "core/Recordset.h"

#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

using namespace prueba_grilla;

namespace {

// NULLs and texts that the collation ties (case, trailing blanks) or keeps apart (accents).
const QString kVariantes = QStringLiteral(
    "UPDATE V_MV_RELVANTA SET Marca = NULL WHERE ID IN (3, 17, 30);\n"
    "UPDATE V_MV_RELVANTA SET Precio = NULL WHERE ID IN (4, 5, 44);\n"
    "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'árbol' WHERE ID IN (7, 41);\n"
    "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARBOL  ' WHERE ID IN (8, 22);\n"
    "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'Arbol' WHERE ID = 9;\n"
    "UPDATE V_MV_RELVANTA SET DescripcionArticulo = NULL WHERE ID = 12;");

class PaginasPorClaves : public PruebaGrilla {
protected:
    // Holds the next list read behind once it has begun (its snapshot taken), or with `alInicio` before its
    // first step: Armar() before the read is asked for, EsperarDentro() until it is held, Soltar() to let it
    // go on. Later reads are not held.
    // The hook shares the state with each read that copied it: a read still inside it when the test has
    // returned (the grid's tear-down waits for it) must not wake on a mutex gone with the test's frame.
    // Whatever failed, a held read is let go when the test ends.
    class LecturaRetenida {
    public:
        explicit LecturaRetenida(QvDbGrid& g, bool alInicio = false) : e_(std::make_shared<Estado>()) {
            (alInicio ? Acceso::PruebaInicio : Acceso::PruebaLectura)(g, [e = e_] {
                std::unique_lock<std::mutex> l(e->m);
                if (!e->armada)
                    return;
                e->armada = false;
                e->dentro = true;
                e->cv.notify_all();
                e->cv.wait(l, [&e] { return e->suelta; });
            });
        }
        ~LecturaRetenida() {
            {
                std::lock_guard<std::mutex> l(e_->m);
                e_->armada = false;
            }
            Soltar();
        }
        LecturaRetenida(const LecturaRetenida&) = delete;
        LecturaRetenida& operator=(const LecturaRetenida&) = delete;
        void Armar() {
            std::lock_guard<std::mutex> l(e_->m);
            e_->armada = true;
            e_->dentro = e_->suelta = false;
        }
        bool Dentro() {
            std::lock_guard<std::mutex> l(e_->m);
            return e_->dentro;
        }
        // False when no read came to be held.
        bool EsperarDentro() {
            std::unique_lock<std::mutex> l(e_->m);
            return e_->cv.wait_for(l, std::chrono::seconds(20), [this] { return e_->dentro; });
        }
        void Soltar() {
            {
                std::lock_guard<std::mutex> l(e_->m);
                e_->suelta = true;
            }
            e_->cv.notify_all();
        }

    private:
        struct Estado {
            std::mutex m;
            std::condition_variable cv;
            bool armada = false, dentro = false, suelta = false;
        };
        std::shared_ptr<Estado> e_;
    };

    void SetUp() override {
        PruebaGrilla::SetUp();
        gDatos().Ejecutar(kVariantes);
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

    // The relvanta ordered by brand, and under a find of "ARB" in the description when `busqueda` (its rows
    // first laid again, for a run that follows one without the find).
    void OrdenadaPorMarca(bool busqueda) {
        if (busqueda) {
            ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA;\n") + FilasRelvanta()));
            gDatos().Ejecutar(kVariantes);
        }
        Cargar();
        Grilla().Col(3);
        G().ImgOrdenAsc_Click();
        if (busqueda)
            BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("ARB"));
    }

    // The rows the grid should count: the relvanta's, under the find when `busqueda`.
    static qint64 FilasEsperadas(bool busqueda) {
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 7") +
                                      (busqueda ? QStringLiteral(" AND DescripcionArticulo LIKE '%ARB%'") : QString()),
                                  rs);
        return rs.Valor(0).toLongLong();
    }

    // Every page, first to last, each against its offset query; the keys seen. The page shown before
    // came by the offset query while the list was read behind; the list is waited for first.
    std::vector<int> RecorrerComparando(const std::string& caso) {
        PaginaComoPorDesplazamiento(caso + ", before the list is read");
        Acceso::EsperarLectura(G());
        G().CargarGrid();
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

    Acceso::EsperarLectura(G());
    G().CargarPaginas();
    EXPECT_EQ(Acceso::ClavesLeidas(G()), 44u);
    EXPECT_EQ(G().UltimaPagina(), 7);
    const std::vector<int> vistas = RecorrerComparando("after the recount");
    EXPECT_EQ(vistas.size(), 44u);
    EXPECT_EQ(vistas.back(), 10);   // M9 last
}

// The grid's own writes (a price stored, a row added or deleted) move only the rows written within the
// list of keys, in a text order and under a find: every page then shows what the offset query shows, and
// the list is not read again. Writes it cannot follow row by row read it again, with the same pages.
TEST_F(PaginasPorClaves, LasEscriturasPropiasSeUbicanSinLeerTodo) {
    Cargar();
    struct Caso {
        const char* nombre;
        QString sql;     // "": a run of `corrida` rows added one by one
        bool seguida;    // followed row by row
        bool falla = false;
        int corrida = 0;
    };
    const std::vector<Caso> casos = {
        {"brand changed, the row moves", "UPDATE V_MV_RELVANTA SET Marca = 'M9' WHERE ID = 10", true},
        {"brand set to NULL, the row goes first", "UPDATE V_MV_RELVANTA SET Marca = NULL WHERE ID = 11", true},
        {"price stored, the row stays", "UPDATE V_MV_RELVANTA SET Precio = 77 WHERE ID = 12", true},
        {"brand tied in another case", "UPDATE V_MV_RELVANTA SET Marca = 'm1  ' WHERE ID = 13", true},
        {"row added", "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta) "
                      "VALUES (70, 'A70', 'ARBOLITO', 'M3', 5, 7)", true},
        {"row of another relvanta added", "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Marca, IdRelvanta) "
                                          "VALUES (71, 'A71', 'M3', 8)", true},
        {"row moved to another relvanta", "UPDATE V_MV_RELVANTA SET IdRelvanta = 8 WHERE ID = 14", true},
        {"rows deleted", "DELETE FROM V_MV_RELVANTA WHERE ID IN (1, 2, 15)", true},
        {"description now found", "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'arbusto' WHERE ID = 16", true},
        {"description no longer found", "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'roble' WHERE ID = 9", true},
        // Undone with its statement: the change log, undone with it, tells that nothing changed.
        {"a write undone half way", "UPDATE V_MV_RELVANTA SET Marca = 'M8', Comentario = CASE WHEN ID = 40 "
                                    "THEN printf('%060d', 1) ELSE 'x' END WHERE IdRelvanta = 7", true, true},
        {"a run of 70 rows added", "", true, false, 70},
        {"a run of 600 rows added", "", false, false, 600},
        {"the table emptied at once", "DELETE FROM V_MV_RELVANTA", false},
    };
    for (const bool busqueda : {false, true}) {
        OrdenadaPorMarca(busqueda);
        if (HasFatalFailure())
            return;
        Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
        Acceso::EsperarLectura(G());
        G().CargarGrid();
        for (const Caso& c : casos) {
            const std::string caso = std::string(c.nombre) + (busqueda ? ", under a find" : "");
            const int lecturas = Acceso::LecturasDeClaves(G());
            if (c.falla) {
                EXPECT_THROW(gDatos().Ejecutar(c.sql), ErrorVB) << caso;
                gDatos().Errores().Clear();
            } else if (c.sql.isEmpty()) {
                for (int i = 0; i < c.corrida; ++i)
                    gDatos().Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Marca, "
                                                     "IdRelvanta) VALUES ('R%1', 'ARBOL %1', 'M%2', 7)").arg(i + c.corrida).arg(i % 3));
            } else {
                gDatos().Ejecutar(c.sql);
            }
            G().CargarGrid();
            PaginaComoPorDesplazamiento(caso);
            // Read again: at once, or behind while this page came by its offset query.
            const bool releida = Acceso::LecturasDeClaves(G()) != lecturas || Acceso::LecturaEnCurso(G());
            EXPECT_EQ(!releida, c.seguida) << caso;
            Acceso::EsperarLectura(G());
            G().CargarPaginas();
            const qint64 filas = FilasEsperadas(busqueda);
            EXPECT_EQ(static_cast<qint64>(Acceso::ClavesLeidas(G())), filas) << caso;
            if (filas > 0)
                RecorrerComparando(caso);
        }
    }
}

// A new order shows its first pages by the offset query while its list is read behind on another
// connection; rows written meanwhile, by the grid's own connection or committed by another, must not show
// stale once the list is taken, nor on any page after.
TEST_F(PaginasPorClaves, LaListaLeidaDetrasNoMuestraFilasViejas) {
    G().PageSize(7);
    Acceso::Alcance(G(), 14);   // pages 1 and 2 near the start, page 5 beyond
    // Holds the read once it has begun until the writes are made.
    LecturaRetenida retenida(G());
    struct Caso {
        const char* nombre;
        std::function<bool()> escribir;
    };
    const std::vector<Caso> casos = {
        {"nothing written", [] { return true; }},
        {"rows written by the grid's connection",
         [] {
             gDatos().Ejecutar(QStringLiteral(
                 "UPDATE V_MV_RELVANTA SET Marca = 'M9' WHERE ID = 10;\n"
                 "UPDATE V_MV_RELVANTA SET Marca = NULL WHERE ID = 40;\n"
                 "DELETE FROM V_MV_RELVANTA WHERE ID IN (1, 2);\n"
                 "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Marca, Precio, IdRelvanta) VALUES (80, 'A80', 'M1', 3, 7);"));
             return true;
         }},
        {"rows committed by another connection",
         [this] {
             return base_->EjecutarSqlite(QStringLiteral(
                 "UPDATE V_MV_RELVANTA SET Marca = 'M9' WHERE ID = 11;\n"
                 "DELETE FROM V_MV_RELVANTA WHERE ID IN (3, 4);\n"
                 "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Marca, Precio, IdRelvanta) VALUES (81, 'A81', 'M0', 3, 7);"));
         }},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        G().OrdenSent(0);
        Cargar();
        Acceso::EsperarLectura(G());
        retenida.Armar();
        Grilla().Col(3);
        G().ImgOrdenAsc_Click();
        ASSERT_TRUE(Acceso::LecturaEnCurso(G())) << caso;
        PaginaComoPorDesplazamiento(caso + ", page 1 while the list is read");
        ASSERT_TRUE(retenida.EsperarDentro()) << caso;
        EXPECT_TRUE(c.escribir()) << caso;
        int dos = 2;
        G().CargarPagina(dos);
        EXPECT_EQ(G().PaginaActual(), 2) << caso;
        PaginaComoPorDesplazamiento(caso + ", page 2 while the list is read");
        EXPECT_TRUE(Acceso::LecturaEnCurso(G())) << caso;
        retenida.Soltar();
        int cinco = 5;
        G().CargarPagina(cinco);   // far from the start too, the page does not wait for the list: read behind
        EXPECT_EQ(G().PaginaActual(), 5) << caso;
        PaginaComoPorDesplazamiento(caso + ", page 5 while the list is read");
        Acceso::EsperarLectura(G());
        G().CargarGrid();
        EXPECT_FALSE(Acceso::LecturaEnCurso(G())) << caso;
        EXPECT_GT(Acceso::ClavesLeidas(G()), 0u) << caso;
        PaginaComoPorDesplazamiento(caso + ", page 5 once the list is taken");
        RecorrerComparando(caso);
    }
}

// Rows another connection commits (another workstation's save) are placed within the list from the change
// log, as the grid's own writes are: the page shows what the offset query shows, the list is not read again,
// and the count follows at once (label, last page, selector), with no recount and no write of the grid's
// own. What the log cannot tell (too many rows, a log pruned past the list or emptied) reads the list again,
// with the same pages.
TEST_F(PaginasPorClaves, LoQueEscribeOtraConexionSeUbicaYLaCuentaLoSigue) {
    struct Caso {
        const char* nombre;
        QString sql;
        bool seguida;
    };
    QString ochenta, seiscientas;
    for (int i = 0; i < 600; ++i)
        (i < 80 ? ochenta : seiscientas) += QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Marca, "
                                                           "IdRelvanta) VALUES ('S%1', 'ARBOL S%1', 'M%2', 7);\n")
                                                .arg(i)
                                                .arg(i % 3);
    QString nuevas;
    for (int i = 0; i < 9; ++i)
        nuevas += QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta) "
                                 "VALUES ('N%1', 'ARBOLEDA %1', 'M%2', %1, 7);\n").arg(i).arg(i % 4);
    const std::vector<Caso> casos = {
        {"brand changed, the row moves", QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M9' WHERE ID = 10"), true},
        {"nine rows added: a page more", nuevas, true},
        {"rows deleted", QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID IN (1, 2, 15, 30)"), true},
        {"row moved to another relvanta", QStringLiteral("UPDATE V_MV_RELVANTA SET IdRelvanta = 8 WHERE ID = 14"), true},
        {"row of another relvanta added",
         QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, Marca, IdRelvanta) VALUES ('O1', 'M3', 8)"), true},
        {"description now found", QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'arbusto' WHERE ID = 16"), true},
        {"eighty rows added", ochenta, true},
        {"520 rows more added", seiscientas, false},
        {"the log pruned past the list",
         QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M0' WHERE ID = 20;\n"
                        "UPDATE V_MV_RELVANTA SET Marca = 'M2' WHERE ID = 22;\n"
                        "DELETE FROM QV_CAMBIOS WHERE Secuencia < (SELECT max(Secuencia) FROM QV_CAMBIOS);"),
         false},
        {"the log emptied", QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M1' WHERE ID = 21; DELETE FROM QV_CAMBIOS;"),
         false},
    };
    for (const bool busqueda : {false, true}) {
        OrdenadaPorMarca(busqueda);
        if (HasFatalFailure())
            return;
        Acceso::EsperarLectura(G());
        G().CargarGrid();
        ASSERT_FALSE(Acceso::CuentaPendiente(G()));
        for (const Caso& c : casos) {
            const std::string caso = std::string(c.nombre) + (busqueda ? ", under a find" : "");
            const int lecturas = Acceso::LecturasDeClaves(G());
            ASSERT_TRUE(base_->EjecutarSqlite(c.sql)) << caso;
            const qint64 filas = FilasEsperadas(busqueda);
            const int paginas = static_cast<int>((filas + 6) / 7);
            // The page shown, loaded again.
            G().CargarGrid();
            PaginaComoPorDesplazamiento(caso + ", the page shown");
            const bool releida = Acceso::LecturasDeClaves(G()) != lecturas || Acceso::LecturaEnCurso(G());
            EXPECT_EQ(!releida, c.seguida) << caso;
            Acceso::EsperarLectura(G());
            // The last page: the rows added past the one counted before are reached.
            int ultima = G().UltimaPagina();
            G().CargarPagina(ultima);
            PaginaComoPorDesplazamiento(caso + ", the last page");
            EXPECT_EQ(static_cast<qint64>(Acceso::ClavesLeidas(G())), filas) << caso;
            EXPECT_EQ(G().UltimaPagina(), paginas) << caso;
            EXPECT_EQ(Acceso::Selector(G())->ListCount(), paginas) << caso;
            EXPECT_TRUE(Acceso::Etiqueta(G())->Caption().endsWith(QStringLiteral(" de %1").arg(paginas)))
                << caso << ": " << Acceso::Etiqueta(G())->Caption().toStdString();
            RecorrerComparando(caso);
            int primera = 1;
            G().CargarPagina(primera);
        }
    }
}

// While a new order's or find's list is read behind, its pages near the start are taken from the table cut
// in ranges read at once on threads of their own: each such page is the offset query's, in every order
// (ties, NULLs, the collation) and under a find over all columns.
TEST_F(PaginasPorClaves, LasPaginasEnPartesSonLasDelDesplazamiento) {
    Acceso::FilasPorParte(G(), 5);   // the 45 rows in four parts
    Cargar();
    Acceso::EsperarLectura(G());
    struct Caso {
        const char* nombre;
        std::function<void()> aplicar;
    };
    const std::vector<Caso> casos = {
        {"brand ascending", [&] { Grilla().Col(3); G().ImgOrdenAsc_Click(); }},
        {"price descending", [&] { Grilla().Col(4); G().ImgOrdenDesc_Click(); }},
        {"description ascending", [&] { Grilla().Col(2); G().ImgOrdenAsc_Click(); }},
        {"find on all columns, then description descending",
         [&] {
             Acceso::Actualizar(G());
             BuscarEnBarra(G(), QStringLiteral("Todos"), QStringLiteral("1"));
             Acceso::EsperarLectura(G());
             Grilla().Col(2);
             G().ImgOrdenDesc_Click();
         }},
    };
    for (const Caso& c : casos) {
        const int antes = Acceso::PaginasEnPartes(G());
        c.aplicar();
        EXPECT_GT(Acceso::PaginasEnPartes(G()), antes) << c.nombre;
        PaginaComoPorDesplazamiento(std::string(c.nombre) + ", page 1 in parts");
        if (G().UltimaPagina() > 1) {
            int dos = 2;
            G().CargarPagina(dos);
            PaginaComoPorDesplazamiento(std::string(c.nombre) + ", page 2");
        }
        RecorrerComparando(c.nombre);
    }
}

// Another connection commits while the user stands on the last page counted: Next reaches the rows it
// added, with no page load in between.
TEST_F(PaginasPorClaves, SiguienteAlcanzaLasFilasDeOtraConexion) {
    Cargar();
    Acceso::EsperarLectura(G());
    int ultima = G().UltimaPagina();
    G().CargarPagina(ultima);
    ASSERT_EQ(G().PaginaActual(), 7);
    QString nuevas;
    for (int i = 0; i < 7; ++i)
        nuevas += QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta) VALUES ('N%1', 7);\n").arg(i);
    ASSERT_TRUE(base_->EjecutarSqlite(nuevas));
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    EXPECT_EQ(G().PaginaActual(), 8);
    EXPECT_EQ(G().UltimaPagina(), 8);
    PaginaComoPorDesplazamiento("the page of the rows another connection added");
}

// Refresh reads the list of row ids again when anything was written since it was read or brought up to date
// (by the grid's connection or another one); with nothing written it would read the same list, and keeps it:
// the one at hand, or the one read behind for a new order and not taken by a page yet.
TEST_F(PaginasPorClaves, ActualizarReleeLaListaSoloTrasEscrituras) {
    Cargar();
    int dos = 2;
    G().CargarPagina(dos);
    Grilla().Col(3);
    const int antes = Acceso::LecturasDeClaves(G());
    G().ImgOrdenAsc_Click();
    Acceso::EsperarLectura(G());
    Acceso::Actualizar(G());
    EXPECT_FALSE(Acceso::LecturaEnCurso(G())) << "the list read behind for the order is taken, none read again";
    EXPECT_EQ(Acceso::LecturasDeClaves(G()) - antes, 1);
    auto actualizar = [&](const std::string& caso) {
        const int leidas = Acceso::LecturasDeClaves(G());
        Acceso::Actualizar(G());
        Acceso::EsperarLectura(G());
        G().CargarGrid();
        EXPECT_EQ(G().PaginaActual(), 2) << caso;
        PaginaComoPorDesplazamiento(caso);
        return Acceso::LecturasDeClaves(G()) - leidas;
    };
    EXPECT_EQ(actualizar("nothing written"), 0);
    gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M9' WHERE ID = 10"));
    EXPECT_EQ(actualizar("the grid's connection wrote"), 1);
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M0' WHERE ID = 11")));
    EXPECT_EQ(actualizar("another connection wrote"), 1);
    EXPECT_EQ(actualizar("nothing written since"), 0);
}

// The view coming back to the one before (an order turned and back, Refresh after a find) takes that view's list
// again, brought up to date with what was written since, by the grid's connection or another one: its pages are
// those of the offset query, and no list is read again unless the writes cannot be followed.
TEST_F(PaginasPorClaves, LaListaDeLaVistaAnteriorVuelveAlDia) {
    Cargar();
    int dos = 2;
    G().CargarPagina(dos);
    Grilla().Col(3);
    G().ImgOrdenAsc_Click();
    Acceso::EsperarLectura(G());
    G().CargarGrid();
    struct Caso {
        const char* nombre;
        std::function<void()> escribir;
        int leidas;   // lists read for the two views
    };
    const std::vector<Caso> casos = {
        {"nothing written", [] {}, 1},
        {"the grid's connection wrote", [] { gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M0' WHERE ID = 12")); }, 0},
        {"another connection wrote",
         [&] { ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = NULL WHERE ID = 13;"
                                                               "DELETE FROM V_MV_RELVANTA WHERE ID = 20"))); },
         0},
    };
    bool primera = true;
    for (const Caso& c : casos) {
        const int antes = Acceso::LecturasDeClaves(G());
        G().ImgOrdenDesc_Click();
        Acceso::EsperarLectura(G());
        G().CargarGrid();
        PaginaComoPorDesplazamiento(std::string(c.nombre) + ", descending");
        c.escribir();
        G().ImgOrdenAsc_Click();
        PaginaComoPorDesplazamiento(std::string(c.nombre) + ", back to ascending");
        Acceso::EsperarLectura(G());
        G().CargarGrid();
        PaginaComoPorDesplazamiento(std::string(c.nombre) + ", back to ascending, nothing read behind left");
        // The descending list is read the first time only; the ascending one never again.
        EXPECT_EQ(Acceso::LecturasDeClaves(G()) - antes, primera ? c.leidas : 0) << c.nombre;
        primera = false;
    }
    // Refresh after a find: the view without it comes back to its list.
    BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("1"));
    Acceso::EsperarLectura(G());
    G().CargarGrid();
    const int antes = Acceso::LecturasDeClaves(G());
    Acceso::Actualizar(G());
    EXPECT_FALSE(Acceso::LecturaEnCurso(G()));
    EXPECT_EQ(Acceso::LecturasDeClaves(G()), antes);
    PaginaComoPorDesplazamiento("refresh after a find");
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

namespace {

// A find whose count costs more than its budget (none here) over 316 rows, the count then left to the list read
// behind (not read again on its own: CuentaAparte).
class CuentaDetras : public PaginasPorClaves {
protected:
    void SetUp() override {
        PaginasPorClaves::SetUp();
        // Rows 46 to 320 as the fixture's (the other relvanta's 101 to 104 left as they are).
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
            "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta, Fechacarga) "
            "WITH RECURSIVE n(i) AS (SELECT 46 UNION ALL SELECT i + 1 FROM n WHERE i < 320) "
            "SELECT i, 'A' || i, 'Articulo ' || i, 'M' || ((i * 7) % 4), (i * 13) % 10, 7, '2024-05-01' FROM n "
            "WHERE i NOT BETWEEN 101 AND 104;")));
        Acceso::TopeCuenta(G(), 0);
        Acceso::ContarDetras(G(), false);
    }

    QStringList Entradas() {
        QStringList r;
        for (int i = 0; i < Acceso::Selector(G())->ListCount(); ++i)
            r << Acceso::Selector(G())->List(i);
        return r;
    }

    // The rows of the view as the file holds them now, and their pages.
    qint64 FilasDeLaVista() {
        Recordset rs;
        const QString filtro = Acceso::Filtro(G());
        gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE (IdRelvanta = 7)") +
                                      (filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + filtro),
                                  rs);
        return rs.Valor(0).toLongLong();
    }
    int PaginasDeLaVista() { return static_cast<int>((FilasDeLaVista() + G().PageSize() - 1) / G().PageSize()); }

    // Page 1 shown, its count pending: the label and the selector say so.
    void Pendiente(const std::string& caso) {
        ASSERT_TRUE(Acceso::CuentaPendiente(G())) << caso;
        EXPECT_EQ(G().PaginaActual(), 1) << caso;
        EXPECT_EQ(Acceso::Etiqueta(G())->Caption(), QStringLiteral("        Página        1 de ...")) << caso;
        EXPECT_EQ(Entradas(), (QStringList{QStringLiteral("1"), QStringLiteral("...")})) << caso;
        EXPECT_EQ(Acceso::Selector(G())->ListIndex(), 0) << caso;
    }

    // The count known: label, selector and last page are those of the rows in the file.
    void Contada(const std::string& caso) {
        EXPECT_FALSE(Acceso::CuentaPendiente(G())) << caso;
        const int paginas = PaginasDeLaVista();
        EXPECT_EQ(Acceso::Etiqueta(G())->Caption(),
                  QStringLiteral("        Página        %1 de %2").arg(G().PaginaActual()).arg(paginas))
            << caso;
        EXPECT_EQ(Acceso::Selector(G())->ListCount(), paginas) << caso;
        EXPECT_EQ(Acceso::Selector(G())->ListIndex(), G().PaginaActual() - 1) << caso;
        EXPECT_EQ(G().UltimaPagina(), paginas) << caso;
    }

    // Holds the list read behind at its first row while `retener_` is set, so what a test sees while the
    // count is pending does not depend on how fast the reading thread runs (one core: it can finish first).
    void RetenerLecturas() {
        Acceso::PruebaLectura(G(), [this] {
            std::unique_lock<std::mutex> l(mRetener_);
            cvRetener_.wait_for(l, std::chrono::seconds(10), [this] { return !retener_; });
        });
    }
    void Retener(bool si) {
        {
            std::lock_guard<std::mutex> l(mRetener_);
            retener_ = si;
        }
        cvRetener_.notify_all();
    }
    std::mutex mRetener_;
    std::condition_variable cvRetener_;
    bool retener_ = false;

    // The relvanta loaded at 7 rows a page in the SELECT's own order, its list read.
    void CargadaDeSiete() {
        G().PageSize(7);
        G().OrdenSent(0);
        Cargar();
        Acceso::EsperarLectura(G());
    }

    // Lets the window's events run until the count arrives.
    bool EsperarCuenta() {
        // A give-up bound only.
        for (int i = 0; i < 4800 && Acceso::CuentaPendiente(G()); ++i)
            EsperarEventos(25);
        return !Acceso::CuentaPendiente(G());
    }
    static void EsperarEventos(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
};

// The find's first page comes at once from its offset query; the count arrives from the list read behind
// and counts the rows written meanwhile, by the grid's connection or committed by another (the list is
// then read again); every page then shows what the offset query shows.
TEST_F(CuentaDetras, LaCuentaLlegaConLaListaYCuentaLoEscrito) {
    LecturaRetenida retenida(G());
    struct Caso {
        const char* nombre;
        std::function<bool()> escribir;
        bool rehecha = false;   // the held read is dropped at once and another one gives the count
    };
    const std::vector<Caso> casos = {
        {"nothing written", [] { return true; }},
        {"rows written by the grid's connection",
         [] {
             gDatos().Ejecutar(QStringLiteral(
                 "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'roble', Marca = 'M0', Precio = 0, IdArticulo = 'X' "
                 "WHERE ID = 21;\n"
                 "DELETE FROM V_MV_RELVANTA WHERE ID IN (1, 10, 111);\n"
                 "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Marca, Precio, IdRelvanta) VALUES (900, 'A900', 'M1', 3, 7);"));
             return true;
         }},
        // The change log tells the rows: the held read is kept and brought up to date once it arrives.
        {"rows committed by another connection",
         [this] {
             return base_->EjecutarSqlite(QStringLiteral(
                 "DELETE FROM V_MV_RELVANTA WHERE ID IN (12, 13, 14, 150);\n"
                 "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Marca, Precio, IdRelvanta) VALUES (901, 'A901', 'M1', 3, 7);"));
         }},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        G().OrdenSent(0);
        Cargar();
        Acceso::EsperarLectura(G());
        retenida.Armar();
        BuscarEnBarra(G(), QStringLiteral("Todos"), QStringLiteral("1"));
        ASSERT_NO_FATAL_FAILURE(Pendiente(caso + ", at once"));
        ASSERT_TRUE(Acceso::LecturaEnCurso(G())) << caso;
        PaginaComoPorDesplazamiento(caso + ", page 1 while counted behind");
        ASSERT_TRUE(retenida.EsperarDentro()) << caso;
        EXPECT_TRUE(c.escribir()) << caso;
        if (c.rehecha) {
            EXPECT_TRUE(EsperarCuenta()) << caso << ": the held read was waited for";
        } else {
            EsperarEventos(100);
            EXPECT_NO_FATAL_FAILURE(Pendiente(caso + ", while the list is held"));
        }
        retenida.Soltar();
        ASSERT_TRUE(EsperarCuenta()) << caso;
        Contada(caso + ", once the list arrived");
        EXPECT_EQ(static_cast<qint64>(Acceso::ClavesLeidas(G())), FilasDeLaVista()) << caso;
        G().CargarGrid();   // as the host does after its writes
        const std::vector<int> vistas = RecorrerComparando(caso);
        EXPECT_EQ(static_cast<qint64>(vistas.size()), FilasDeLaVista()) << caso;
    }
}

// While the count is pending, what needs it waits for it: another page, the last one, the "..." entry,
// a key on the selector (End: the last page, not the "..." entry), the host asking for the last page.
// What holds the count itself does not: a page 1 not full, a find that leaves no row (dropped, as
// before), and a transaction of the grid's connection (the list is read at once, as before).
TEST_F(CuentaDetras, LoQueNecesitaLaCuentaLaEspera) {
    struct Caso {
        const char* nombre;
        const char* texto;
        std::function<void()> hacer;
        int pendiente;   // after the find: 1 pending, 0 counted, -1 either
        int pagina;       // the page shown at the end
        const char* filtro = nullptr;   // the find left, when it is not the text's
    };
    const std::vector<Caso> casos = {
        {"next page", "1", [this] { Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click(); }, 1, 2},
        {"last page", "1", [this] { Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click(); }, 1, -1},
        {"the \"...\" entry", "1", [this] { Acceso::Selector(G())->ListIndex(1); }, 1, 2},
        {"End on the selector", "1",
         [this] {
             ComboBox* s = Acceso::Selector(G());
             QKeyEvent fin(QEvent::KeyPress, Qt::Key_End, Qt::NoModifier);
             QApplication::sendEvent(s, &fin);
         },
         1, -1},
        {"the host asks for the last page", "1", [this] { (void)G().UltimaPagina(); }, 1, 1},
        {"the host loads page 3", "1",
         [this] {
             int tres = 3;
             G().CargarPagina(tres);
         },
         1, 3},
        {"rows per page changed", "1",
         [this] {
             ComboBox* r = Acceso::Registros(G());
             r->Text(QStringLiteral("9"));
             QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
             QApplication::sendEvent(r, &intro);
             EXPECT_EQ(G().PageSize(), 9);
             EXPECT_TRUE(Acceso::CuentaPendiente(G())) << "still pending";
             Retener(false);
             (void)G().UltimaPagina();
         },
         1, 1},
        {"page 1 not full", "ulo 45", [] {}, 0, 1},
        {"a find that leaves no row", "zzz", [this] { (void)G().UltimaPagina(); }, -1, 1, ""},
        {"inside a transaction", "1", [] {}, 0, 1},
    };
    RetenerLecturas();
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        CargadaDeSiete();
        const bool transaccion = caso == "inside a transaction";
        Retener(true);
        if (transaccion)
            gDatos().IniciarTransaccion();
        BuscarEnBarra(G(), QStringLiteral("Todos"), QString::fromUtf8(c.texto));
        if (c.filtro) {
            EXPECT_EQ(Acceso::Filtro(G()), QString::fromUtf8(c.filtro)) << caso;
        }
        if (c.pendiente == 1)
            ASSERT_NO_FATAL_FAILURE(Pendiente(caso));
        else if (c.pendiente == 0)
            Contada(caso + ", at once");
        PaginaComoPorDesplazamiento(caso + ", page 1");
        if (caso != "rows per page changed")
            Retener(false);
        c.hacer();
        Retener(false);
        EXPECT_FALSE(Acceso::CuentaPendiente(G())) << caso;
        EXPECT_EQ(G().PaginaActual(), c.pagina < 0 ? PaginasDeLaVista() : c.pagina) << caso;
        Contada(caso);
        PaginaComoPorDesplazamiento(caso + ", the page shown");
        if (transaccion)
            gDatos().DeshacerTransaccion();
    }
}

}  // namespace

namespace {

// A count given up on its budget goes on behind on its own: it reaches the label, the selector and the last page
// while the list in the view's order is still read behind (held here), and what needs the count waits for it, not
// for the list. Rows written after it are counted before the next move.
class CuentaAparte : public CuentaDetras {
protected:
    void SetUp() override {
        CuentaDetras::SetUp();
        Acceso::ContarDetras(G(), true);
    }
};

TEST_F(CuentaAparte, LaCuentaLlegaSinEsperarLaLista) {
    struct Caso {
        const char* nombre;
        std::function<void()> luego;
        bool ultima;   // on the last page at the end
    };
    const std::vector<Caso> casos = {
        {"the count arrives on its own", [this] { EXPECT_TRUE(EsperarCuenta()); }, false},
        {"Last waits for the count", [this] { Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click(); }, true},
        {"another connection deletes rows after it, then Last",
         [this] {
             EXPECT_TRUE(EsperarCuenta());
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 100 AND 199;")));
             Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
         },
         true},
    };
    RetenerLecturas();
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        CargadaDeSiete();
        Retener(true);
        // Pending at once, or counted already: the count of 316 rows may be read before the find's load ends.
        BuscarEnBarra(G(), QStringLiteral("Todos"), QStringLiteral("1"));
        c.luego();
        EXPECT_TRUE(Acceso::LecturaEnCurso(G())) << caso << ": the list is still held";
        EXPECT_EQ(G().PaginaActual(), c.ultima ? PaginasDeLaVista() : 1) << caso;
        Contada(caso);
        PaginaComoPorDesplazamiento(caso + ", the page shown");
        Retener(false);
    }
}

// Last while the find's count is still pending waits for the list read behind. Cancelled, the click ends
// there: the list is not read again on the window's thread instead, page 1 stays with its count pending; the
// next Last counts and goes there.
TEST_F(CuentaDetras, CancelarLaEsperaDeLaCuentaLaDeja) {
    RetenerLecturas();
    G().PageSize(7);
    Cargar();
    Acceso::EsperarLectura(G());
    Retener(true);
    BuscarEnBarra(G(), QStringLiteral("Todos"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(Pendiente("the find"));
    const int lecturas = Acceso::LecturasDeClaves(G());
    QTimer reloj;
    bool pulsado = false;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (pulsado || Acceso::Etiqueta(G())->Caption().trimmed() != QStringLiteral("Leyendo..."))
            return;
        pulsado = true;
        Acceso::Cancelar(G())->click();
        Retener(false);
    });
    reloj.start(3);
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    reloj.stop();
    Retener(false);
    EXPECT_TRUE(pulsado) << "the wait never said it was reading";
    EXPECT_EQ(Acceso::LecturasDeClaves(G()), lecturas) << "the list read on the window's thread after Cancelar";
    EXPECT_EQ(G().PaginaActual(), 1);
    EXPECT_TRUE(Acceso::CuentaPendiente(G()));
    EXPECT_TRUE(Acceso::Cancelar(G())->isHidden());
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    EXPECT_EQ(G().PaginaActual(), PaginasDeLaVista());
    Contada("Last after a cancelled one");
    PaginaComoPorDesplazamiento("the last page");
}

// Lists overtaken again and again by another connection's commits (a busy shared file without the change
// log, made from an older schema) are not waited for forever: after the third list read again, the pending
// count is taken at once.
TEST_F(CuentaDetras, LasListasRebasadasNoDejanLaCuentaPendiente) {
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DROP TRIGGER QV_CAMBIOS_V_MV_RELVANTA_I; "
                                                     "DROP TRIGGER QV_CAMBIOS_V_MV_RELVANTA_U; "
                                                     "DROP TRIGGER QV_CAMBIOS_V_MV_RELVANTA_D;")));
    // Every read is held until let go. The hook owns the state with each read that copied it: the reads
    // still held when the test returns are let go then and wake after its frame is gone.
    struct Retencion {
        std::mutex m;
        std::condition_variable cv;
        int dentro = 0;
        bool suelta = false;
    };
    const auto r = std::make_shared<Retencion>();
    Acceso::PruebaLectura(G(), [r] {
        std::unique_lock<std::mutex> l(r->m);
        ++r->dentro;
        r->cv.notify_all();
        r->cv.wait(l, [&r] { return r->suelta; });
    });
    auto soltar = [r] {
        {
            std::lock_guard<std::mutex> l(r->m);
            r->suelta = true;
        }
        r->cv.notify_all();
    };
    auto dentro = [r] {
        std::lock_guard<std::mutex> l(r->m);
        return r->dentro;
    };
    // Whatever fails, the held reads end before the grid waits for them.
    const std::unique_ptr<Retencion, std::function<void(Retencion*)>> alSalir(r.get(), [&](Retencion*) { soltar(); });
    Cargar();
    soltar();
    Acceso::EsperarLectura(G());
    {
        std::lock_guard<std::mutex> l(r->m);
        r->suelta = false;
        r->dentro = 0;
    }
    BuscarEnBarra(G(), QStringLiteral("Todos"), QStringLiteral("1"));
    ASSERT_NO_FATAL_FAILURE(Pendiente("at once"));
    for (int vez = 1; vez <= 3; ++vez) {
        {
            std::unique_lock<std::mutex> l(r->m);
            ASSERT_TRUE(r->cv.wait_for(l, std::chrono::seconds(20), [&] { return r->dentro == vez; })) << vez;
        }
        ASSERT_TRUE(base_->EjecutarSqlite(
            QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = %1;").arg(200 + vez)));
        EXPECT_TRUE(Acceso::CuentaPendiente(G())) << vez;
        // The next look drops the overtaken list and reads it again (held too), or counts at once.
        for (int i = 0; i < 400 && Acceso::CuentaPendiente(G()) && dentro() == vez; ++i)
            EsperarEventos(25);
    }
    EXPECT_FALSE(Acceso::CuentaPendiente(G())) << "still pending after three lists overtaken";
    Contada("after three lists overtaken");
}

}  // namespace

namespace {

// A list read behind that is no longer wanted (another order, a find, the grid closed) while its statement
// has not taken its first step yet, over enough rows for a whole read to take a while.
class LecturaCancelada : public PaginasPorClaves {
protected:
    static constexpr int kFilas = 300000;
    void SetUp() override {
        PaginasPorClaves::SetUp();
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
            "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta, Fechacarga) "
            "WITH RECURSIVE n(i) AS (SELECT 1001 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT i, 'A' || i, 'Articulo ' || ((i * 7919) % 100003), 'M' || ((i * 7) % 4), (i * 13) % 10, 7, "
            "'2024-05-01' FROM n;").arg(1000 + kFilas)));
        G().PageSize(20);
    }
};

// The read ends at its first steps once it is no longer wanted, reading none of its rows; the grid (and its
// closing) does not wait for a whole read, and takes only the list it asked for last.
TEST_F(LecturaCancelada, SeDetieneEnSusPrimerosPasos) {
    using Reloj = std::chrono::steady_clock;
    auto ms = [](Reloj::duration d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    LecturaRetenida retenida(G(), true);
    Cargar();
    Acceso::EsperarLectura(G());

    // The read alone, held and let go as below: what a whole read costs here.
    retenida.Armar();
    Grilla().Col(3);
    G().ImgOrdenAsc_Click();
    ASSERT_TRUE(Acceso::LecturaEnCurso(G()));
    ASSERT_TRUE(retenida.EsperarDentro());
    const auto desde = Reloj::now();
    retenida.Soltar();
    Acceso::EsperarLectura(G());
    const auto sola = Reloj::now() - desde;
    G().CargarGrid();
    ASSERT_EQ(Acceso::ClavesLeidas(G()), static_cast<size_t>(45 + kFilas));

    struct Caso {
        const char* nombre;
        std::function<void()> dejar;
    };
    const std::vector<Caso> casos = {
        {"another order", [&] {
             Grilla().Col(2);
             G().ImgOrdenDesc_Click();
         }},
        {"a find", [&] { BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("Articulo 12")); }},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        retenida.Armar();
        Grilla().Col(4);
        G().ImgOrdenAsc_Click();
        ASSERT_TRUE(Acceso::LecturaEnCurso(G())) << caso;
        ASSERT_TRUE(retenida.EsperarDentro()) << caso;
        c.dejar();
        ASSERT_EQ(Acceso::Dejadas(G()), 1u) << caso;
        const auto soltada = Reloj::now();
        retenida.Soltar();
        while (Acceso::DejadasEnCurso(G()) > 0 && Reloj::now() - soltada < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const auto tardo = Reloj::now() - soltada;
        EXPECT_EQ(Acceso::DejadasEnCurso(G()), 0u) << caso;
        // Not a whole read: none of its rows (counted, not timed; the times are only told).
        EXPECT_EQ(Acceso::FilasLeidasPorDejadas(G()), 0u) << caso << ": the dropped read went on";
        std::printf("%s: ended %lld ms after it was let go, a whole read %lld ms\n", caso.c_str(),
                    static_cast<long long>(ms(tardo)), static_cast<long long>(ms(sola)));
        // The list taken is the one asked for last.
        Acceso::EsperarLectura(G());
        G().CargarGrid();
        PaginaComoPorDesplazamiento(caso);
        Recordset rs;
        const QString filtro = Acceso::Filtro(G());
        gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE (IdRelvanta = 7)") +
                                      (filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + filtro),
                                  rs);
        EXPECT_EQ(static_cast<qint64>(Acceso::ClavesLeidas(G())), rs.Valor(0).toLongLong()) << caso;
        Acceso::Actualizar(G());
        Acceso::EsperarLectura(G());
    }

    // The grid closed while it is held: let go a moment later, its closing then ends at once.
    retenida.Armar();
    Grilla().Col(3);
    G().ImgOrdenDesc_Click();
    ASSERT_TRUE(Acceso::LecturaEnCurso(G()));
    ASSERT_TRUE(retenida.EsperarDentro());
    std::atomic<Reloj::rep> soltada{0};
    std::thread soltar([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        soltada = Reloj::now().time_since_epoch().count();
        retenida.Soltar();
    });
    grilla_.reset();
    const auto cerrada = Reloj::now();
    soltar.join();
    const auto tardo = cerrada - Reloj::time_point(Reloj::duration(soltada.load()));
    // The closing drops the read as a new order does (above: none of its rows read); the times are only told.
    std::printf("closed %lld ms after the read was let go, a whole read %lld ms\n", static_cast<long long>(ms(tardo)),
                static_cast<long long>(ms(sola)));
}

}  // namespace

namespace {

// What a clerk sees after other workstations' writes (and the grid's own): each page as the offset query
// gives it at that moment, and the count, label, selector and last page of the rows there are.
class TrasOtrasEscrituras : public PaginasPorClaves {
protected:
    // The relvanta's rows laid again by another connection: IDs 1 to `hasta` (the other relvanta's 101 to
    // 104 left out), as the fixture lays its 45.
    void FilasHasta(int hasta) {
        ASSERT_TRUE(base_->EjecutarSqlite(
            QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta <> 8;\n"
                           "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta, "
                           "Fechacarga) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "SELECT i, 'A' || i, 'Articulo ' || i, 'M' || ((i * 7) % 4), (i * 13) % 10, 7, '2024-05-01' "
                           "FROM n WHERE i NOT BETWEEN 101 AND 104;")
                .arg(hasta)));
    }

    // The rows of relvanta `relvanta_` under the grid's find, as the file holds them now.
    qint64 FilasDeLaVista() {
        Recordset rs;
        const QString filtro = Acceso::Filtro(G());
        gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE (IdRelvanta = %1)").arg(relvanta_) +
                                      (filtro.trimmed().isEmpty() ? QString() : QStringLiteral(" AND ") + filtro),
                                  rs);
        return rs.Valor(0).toLongLong();
    }

    // The page shown is its offset query's; the label, the selector and the last page count the rows there are.
    void Comprobar(const std::string& caso) {
        PaginaComoPorDesplazamiento(caso);
        const int paginas = static_cast<int>(std::max<qint64>(1, (FilasDeLaVista() + G().PageSize() - 1) / G().PageSize()));
        EXPECT_EQ(Acceso::Etiqueta(G())->Caption(),
                  QStringLiteral("        Página        %1 de %2").arg(G().PaginaActual()).arg(paginas))
            << caso;
        EXPECT_EQ(Acceso::Selector(G())->ListCount(), paginas) << caso;
        EXPECT_EQ(G().UltimaPagina(), paginas) << caso;
    }

    void Recorrer(const std::string& caso) {
        TodasLasPaginas([&] { Comprobar(caso + ", walking the pages"); });
    }

    // The list of the view at hand: read and taken.
    void ListaALaMano() {
        Acceso::EsperarLectura(G());
        G().CargarGrid();
    }

    void Siguiente() { Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click(); }
    void Ultima() { Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click(); }
    void PorMarca() {
        Grilla().Col(3);
        G().ImgOrdenAsc_Click();
    }

    int relvanta_ = 7;
    int cuentasPorRegistro_ = 0;
    int seguidas_ = 0;

    // The relvanta of 400 rows by description on page 5, its list at hand; pages 3 on never taken in parts;
    // at most 64 rows written placed in the list, so that a hundred are more than it can place; the count then by
    // the change log even where COUNT(*) would cost less.
    void Preparar() {
        Acceso::MaximoColocadas(G(), 64);
        Acceso::FilasPorBusqueda(G(), 0);
        FilasHasta(404);
        G().PageSize(20);
        Acceso::Alcance(G(), 40);
        Cargar();
        Grilla().Col(2);
        G().ImgOrdenAsc_Click();
        ListaALaMano();
        int cinco = 5;
        G().CargarPagina(cinco);
        ASSERT_EQ(G().PaginaActual(), 5);
    }

    // The relvanta of 400 rows in natural order, its list at hand; a first page in another order taken in
    // parts of 40 row ids.
    void EnPartesDe40() {
        FilasHasta(404);
        G().PageSize(20);
        Acceso::FilasPorParte(G(), 40);
        Cargar();
        ListaALaMano();
    }

    // Another workstation moves 100 rows in the order: more than the list can place after Preparar.
    void MoverCien(int vez) {
        ASSERT_TRUE(base_->EjecutarSqlite(
            QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = printf('Z%1 %05d', (ID * 37) % 400) WHERE ID <= 100;")
                .arg(vez)));
    }

    // Another workstation saving all the time, one row a millisecond: each save moves a row to the top of the
    // description order and stamps the save's number in its price. Stops when it goes.
    class GuardadoContinuo {
    public:
        explicit GuardadoContinuo(const QString& ruta) : ruta_(ruta.toUtf8()) {
            hilo_ = std::thread([this] { Guardar(); });
            while (guardadas_.load() < 40 && !fallo_.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ~GuardadoContinuo() {
            parar_ = true;
            hilo_.join();
        }

    private:
        void Guardar() {
            std::vector<int> ids;
            for (int i = 1; i <= 404; ++i)
                if (i < 101 || i > 104)
                    ids.push_back(i);
            sqlite3* db = nullptr;
            if (sqlite3_open_v2(ruta_.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
                sqlite3_close(db);
                fallo_ = true;
                return;
            }
            sqlite3_busy_timeout(db, 5000);
            for (int k = 1; !parar_.load(); ++k) {
                const int id = ids[static_cast<size_t>(k * 37) % ids.size()];
                const QByteArray sql = QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = printf('!%08d', %1), "
                                                      "Precio = %2 WHERE ID = %3")
                                           .arg(100000000 - k)
                                           .arg(k)
                                           .arg(id)
                                           .toUtf8();
                if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
                    guardadas_.store(k);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            sqlite3_close(db);
        }
        QByteArray ruta_;
        std::atomic<bool> parar_{false}, fallo_{false};
        std::atomic<int> guardadas_{0};
        std::thread hilo_;
    };

    // The page shown (by description) holds `filas` rows whose save numbers follow one another: the rows of
    // one moment.
    void UltimosGuardados(size_t filas, const std::string& caso) {
        std::vector<int> numeros;
        for (int f = 1; f < Grilla().Rows(); ++f)
            numeros.push_back(static_cast<int>(Grilla().TextMatrix(f, 4).toDouble()));
        std::sort(numeros.rbegin(), numeros.rend());
        ASSERT_EQ(numeros.size(), filas) << caso;
        for (size_t i = 1; i < numeros.size(); ++i)
            EXPECT_EQ(numeros[i], numeros[0] - static_cast<int>(i)) << caso << ": a save missing from the page";
    }
};

const QString kSelectCompetidores = QStringLiteral(
    "SELECT IdArticulo, DescripcionArticulo, Marca, Precio, Relvanta1, Relvanta2, Relvanta3, ID FROM V_MV_RELVANTA "
    "WHERE IdRelvanta = 7");

TEST_F(TrasOtrasEscrituras, CadaCasoComoElDesplazamiento) {
    LecturaRetenida retenida(G());
    struct Caso {
        const char* nombre;
        std::function<void()> preparar;   // the view, the page, the list at hand
        std::function<void()> escribir;   // the writes, by another connection or the grid's own
        std::function<void()> accion;     // what the clerk does then
        std::function<void(const std::string&)> despues;   // what is checked beyond Comprobar
    };
    // A find of `texto` in `campo` on page 3 of 1,204 rows (`marcar` run first), its list at hand; another
    // workstation moves rows in and out of it: `pocas` (the list places them one by one), then `muchas` (more than
    // it places: the count follows the change log); Next.
    const auto Movidas = [&](const char* nombre, QString campo, QString texto, QString marcar, QString pocas,
                             QString muchas) -> Caso {
        return {nombre,
                [&, campo, texto, marcar] {
                    FilasHasta(1204);
                    if (!marcar.isEmpty()) {
                        ASSERT_TRUE(base_->EjecutarSqlite(marcar));
                    }
                    G().PageSize(20);
                    Cargar();
                    BuscarEnBarra(G(), campo, texto);
                    ListaALaMano();
                    int tres = 3;
                    G().CargarPagina(tres);
                },
                [&, pocas, muchas] {
                    ASSERT_TRUE(base_->EjecutarSqlite(pocas));
                    seguidas_ = Acceso::SeguidasPorRegistro(G());
                    G().CargarGrid();
                    Comprobar("rows moved in and out of the find");
                    EXPECT_GT(Acceso::SeguidasPorRegistro(G()), seguidas_) << "the rows placed one by one";
                    ASSERT_TRUE(base_->EjecutarSqlite(muchas));
                },
                [&] {
                    cuentasPorRegistro_ = Acceso::CuentasPorRegistro(G());
                    Siguiente();
                },
                [&](const std::string& caso) {
                    EXPECT_GT(Acceso::CuentasPorRegistro(G()), cuentasPorRegistro_) << caso << ": the count followed the log";
                    EXPECT_EQ(G().PaginaActual(), 4) << caso;
                    Recorrer(caso);
                }};
    };
    const std::vector<Caso> casos = {
        {"three competitor prices saved one by one into 50 rows by another workstation, then a row deleted and one added",
         [&] {
             FilasHasta(124);
             G().PageSize(20);
             Cargar(kSelectCompetidores);
             Grilla().Col(5);
             G().ImgOrdenAsc_Click();
             ListaALaMano();
         },
         [&] {
             QString sql;
             for (int fila = 1; fila <= 50; ++fila)
                 for (int c = 1; c <= 3; ++c)
                     sql += QStringLiteral("UPDATE V_MV_RELVANTA SET Relvanta%1 = %2 WHERE ID = %3;\n").arg(c).arg(fila % 9 + c).arg(fila);
             sql += QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = 90;\n"
                                   "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Relvanta1, IdRelvanta) VALUES (130, 'A130', 4, 7);");
             ASSERT_TRUE(base_->EjecutarSqlite(sql));
         },
         [&] { G().CargarGrid(); },
         [&](const std::string& caso) {
             EXPECT_EQ(G().PaginaActual(), 1) << caso;
             Recorrer(caso);
         }},
        // The find's condition holds "%1" (LIKE '%1%'): the rows placed and the count that follows the log are
        // read with it as written.
        Movidas("a find of \"1\" over all columns, 200 and then 600 rows moved in and out of it by another workstation",
                QStringLiteral("Todos"), QStringLiteral("1"), {},
                QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'Roble', IdArticulo = 'R', Marca = 'M0', "
                               "Precio = 0 WHERE ID BETWEEN 200 AND 399;"),
                QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = CASE WHEN ID % 2 THEN 'Roble' ELSE 'Pino 1' "
                               "END, IdArticulo = 'R', Marca = 'M0', Precio = 0 WHERE ID BETWEEN 400 AND 999;")),
        // The written rows' ids are bound to the statements that place and count them; the find's text holds a
        // question mark and an apostrophe, which must stay text, never a parameter or the end of a literal.
        Movidas("a find of \"?'\" over the description, 20 and then 600 rows moved in and out of it by another workstation",
                QStringLiteral("DescripcionArticulo"), QStringLiteral("?'"),
                QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = '¿Mesa?'' ' || ID WHERE ID % 3 = 0;"),
                QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = CASE WHEN ID % 3 = 0 THEN 'Roble' ELSE "
                               "'?'' ' || ID END WHERE ID BETWEEN 40 AND 59;"),
                QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = CASE WHEN ID % 2 THEN 'Roble' ELSE "
                               "'Pino ?''' END WHERE ID BETWEEN 400 AND 999;")),
        {"a find of 214 rows on page 5, 170 of them moved out of it by another workstation in one statement",
         [&] {
             FilasHasta(264);
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                 "UPDATE V_MV_RELVANTA SET DescripcionArticulo = CASE WHEN ID <= 218 THEN 'ARBOL ' ELSE 'Roble ' END || ID "
                 "WHERE IdRelvanta = 7;")));
             G().PageSize(20);
             Cargar();
             BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("ARB"));
             ListaALaMano();
             int cinco = 5;
             G().CargarPagina(cinco);
             ASSERT_EQ(G().PaginaActual(), 5);
         },
         [&] {
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                 "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'Roble' WHERE ID IN (SELECT ID FROM V_MV_RELVANTA "
                 "WHERE IdRelvanta = 7 AND DescripcionArticulo LIKE 'ARBOL%' ORDER BY ID LIMIT 170);")));
         },
         [&] { G().CargarGrid(); },
         [&](const std::string& caso) {
             EXPECT_EQ(G().PaginaActual(), 3) << caso << ": the page within the pages there are";
             EXPECT_FALSE(Acceso::Filtro(G()).trimmed().isEmpty()) << caso << ": the find kept";
             EXPECT_EQ(FilasDeLaVista(), 44) << caso;
             Recorrer(caso);
         }},
        {"a view empty at load, 45 rows added by another workstation",
         [&] {
             relvanta_ = 9;
             G().PageSize(20);
             Cargar(QStringLiteral("SELECT IdArticulo, DescripcionArticulo, Marca, Precio, ID FROM V_MV_RELVANTA "
                                   "WHERE IdRelvanta = 9"));
             ListaALaMano();
         },
         [&] {
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                 "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Marca, IdRelvanta) "
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45) "
                 "SELECT 'V' || i, 'Vacia ' || i, 'M1', 9 FROM n;")));
         },
         [&] { Siguiente(); },
         [&](const std::string& caso) {
             EXPECT_EQ(G().PaginaActual(), 2) << caso << ": Next reaches the rows added";
             Comprobar(caso);
             Ultima();
             EXPECT_EQ(G().PaginaActual(), 3) << caso;
             Recorrer(caso);
         }},
        {"every row of the view deleted by another workstation",
         [&] {
             G().PageSize(20);
             Cargar();
             ListaALaMano();
         },
         [&] { ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = 7;"))); },
         [&] { Siguiente(); },
         [&](const std::string& caso) {
             EXPECT_EQ(G().PaginaActual(), 1) << caso << ": Next finds no page after the first";
             EXPECT_EQ(G().UltimaPagina(), 1) << caso;
             G().CargarGrid();
         }},
        {"600 rows added to 300 by another workstation, the page reloaded while the list is read again",
         [&] {
             FilasHasta(304);
             G().PageSize(20);
             Cargar();
             PorMarca();
             ListaALaMano();
         },
         [&] {
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                 "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Marca, IdRelvanta) "
                 "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                 "SELECT 'N' || i, 'Nueva ' || i, 'M' || (i % 4), 7 FROM n;")));
         },
         [&] {
             retenida.Armar();
             G().CargarGrid();
         },
         [&](const std::string& caso) {
             EXPECT_TRUE(Acceso::LecturaEnCurso(G())) << caso << ": read again behind";
             Comprobar(caso + ", while the list is read");
             Ultima();
             EXPECT_EQ(G().PaginaActual(), 45) << caso << ": Last reaches the last page at once";
             Comprobar(caso + ", the last page while the list is read");
             retenida.Soltar();
             ListaALaMano();
             Recorrer(caso);
         }},
        // Each time in one transaction of the other workstation: the log holds nothing of what it wrote, and
        // the second time nothing newer either.
        {"another workstation empties the log with its writes twice, a new order between",
         [&] {
             FilasHasta(404);
             G().PageSize(20);
             Cargar();
             ListaALaMano();
         },
         [&] {
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                 "BEGIN; UPDATE V_MV_RELVANTA SET Precio = 50 WHERE ID = 7; DELETE FROM QV_CAMBIOS; COMMIT;")));
             Grilla().Col(4);
             G().ImgOrdenDesc_Click();
             ListaALaMano();
             Comprobar("ordered by price, descending");
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                 "BEGIN; INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta) "
                 "WITH RECURSIVE n(i) AS (SELECT 421 UNION ALL SELECT i + 1 FROM n WHERE i < 445) "
                 "SELECT i, 'A' || i, 'Nuevo ' || i, 'M1', 60, 7 FROM n; DELETE FROM QV_CAMBIOS; COMMIT;")));
         },
         [&] { Siguiente(); },
         [&](const std::string& caso) {
             EXPECT_EQ(G().PaginaActual(), 2) << caso;
             EXPECT_EQ(Acceso::Etiqueta(G())->Caption(), QStringLiteral("        Página        2 de 22")) << caso;
             Recorrer(caso);
         }},
        {"the grid's own connection adds a page while the last one is shown",
         [&] {
             Cargar();
             ListaALaMano();
             int ultima = G().UltimaPagina();
             G().CargarPagina(ultima);
             ASSERT_EQ(G().PaginaActual(), 7);
         },
         [&] {
             for (int i = 0; i < 7; ++i)
                 gDatos().Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta) VALUES ('P%1', 7)").arg(i));
         },
         [&] { Siguiente(); },
         [&](const std::string& caso) {
             EXPECT_EQ(G().PaginaActual(), 8) << caso << ": Next reaches the grid's own rows";
             Recorrer(caso);
         }},
        {"a row moved inside the grid's own transaction, then rolled back",
         [&] {
             Cargar();
             PorMarca();
             ListaALaMano();
         },
         [&] {
             gDatos().IniciarTransaccion();
             gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'A0' WHERE ID = 40"));
             G().CargarGrid();
             PaginaComoPorDesplazamiento("inside the transaction");
             gDatos().DeshacerTransaccion();
         },
         [&] { G().CargarGrid(); },
         [&](const std::string& caso) { Recorrer(caso); }},
        {"the log's numbers of the grid's rolled-back transaction taken by another workstation's commit",
         [&] {
             Cargar();
             PorMarca();
             ListaALaMano();
         },
         [&] {
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M2' WHERE ID = 5;")));
             gDatos().IniciarTransaccion();
             gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'A1' WHERE ID IN (41, 42, 43)"));
             G().CargarGrid();
             PaginaComoPorDesplazamiento("inside the transaction");
             gDatos().DeshacerTransaccion();
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'A2' WHERE ID IN (20, 21, 22);")));
         },
         [&] { G().CargarGrid(); },
         [&](const std::string& caso) { Recorrer(caso); }},
        {"70 saves of the grid's own, each followed, then one by another workstation",
         [&] {
             FilasHasta(124);
             Cargar();
             PorMarca();
             ListaALaMano();
         },
         [&] {
             for (int i = 1; i <= 70; ++i) {
                 gDatos().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = %1 WHERE ID = %2").arg(50 + i).arg(i));
                 G().CargarGrid();
             }
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M3' WHERE ID = 2;")));
         },
         [&] {
             const int lecturas = Acceso::LecturasDeClaves(G());
             G().CargarGrid();
             EXPECT_EQ(Acceso::LecturasDeClaves(G()), lecturas) << "the list read again";
             EXPECT_FALSE(Acceso::LecturaEnCurso(G())) << "the list read again behind";
         },
         [&](const std::string& caso) { Recorrer(caso); }},
        {"the last page shown, 90 rows before it deleted by another workstation, then Next and Last",
         [&] {
             FilasHasta(204);
             G().PageSize(20);
             Cargar();
             PorMarca();
             ListaALaMano();
             Ultima();
             ASSERT_EQ(G().PaginaActual(), 10);
         },
         [&] { ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 1 AND 90;"))); },
         [&] { Siguiente(); },
         [&](const std::string& caso) {
             EXPECT_EQ(G().PaginaActual(), 6) << caso << ": the new last page";
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 91 AND 130;")));
             Ultima();
             Comprobar(caso + ", Last after 40 more deleted");
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 131 AND 150;")));
             int tres = 3;
             G().CargarPagina(tres);
             Comprobar(caso + ", page 3 asked for by the host after 20 more deleted");
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 151 AND 180;")));
             EXPECT_EQ(G().UltimaPagina(), 2) << caso;
             PaginaComoPorDesplazamiento(caso + ", the last page asked for by the host after 30 more deleted");
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 181 AND 190;")));
             ComboBox* selector = Acceso::Selector(G());
             QMouseEvent pulsa(QEvent::MouseButtonPress, QPointF(5, 5), selector->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                               Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(selector, &pulsa);
             selector->hidePopup();
             PaginaComoPorDesplazamiento(caso + ", the selector opened after 10 more deleted");
             Recorrer(caso);
         }},
        {"520 rows written by another workstation, then a page beyond the offset's reach",
         [&] {
             FilasHasta(624);
             Cargar();
             PorMarca();
             ListaALaMano();
             Acceso::Alcance(G(), 14);
         },
         [&] {
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                 "UPDATE V_MV_RELVANTA SET Marca = 'M' || (ID % 3) WHERE ID IN (SELECT ID FROM V_MV_RELVANTA "
                 "WHERE IdRelvanta = 7 ORDER BY ID DESC LIMIT 520);")));
         },
         [&] {
             // The list read again is slow to begin: the page must not wait for it.
             Acceso::PruebaInicio(G(), [] { std::this_thread::sleep_for(std::chrono::milliseconds(400)); });
             int cinco = 5;
             G().CargarPagina(cinco);
             Acceso::PruebaInicio(G(), {});
         },
         [&](const std::string& caso) {
             EXPECT_EQ(G().PaginaActual(), 5) << caso;
             EXPECT_TRUE(Acceso::LecturaEnCurso(G())) << caso << ": the list read again inside the click";
             ListaALaMano();
             Recorrer(caso);
             Acceso::Alcance(G(), 1000);
         }},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        relvanta_ = 7;
        G().PageSize(7);
        G().OrdenSent(0);
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA;\n") + FilasRelvanta())) << caso;
        c.preparar();
        if (HasFatalFailure())
            return;
        c.escribir();
        if (HasFatalFailure())
            return;
        c.accion();
        Comprobar(caso);
        c.despues(caso);
        retenida.Soltar();
    }
}

// While another workstation commits all the time, a first page taken in parts (each part read on a
// connection of its own, at a moment of its own) is still the page of one moment. Each save moves a row to
// the top of the description order and stamps the save's number in its price: the first page of any one
// moment holds the rows of the last 20 saves, their numbers one after another.
TEST_F(TrasOtrasEscrituras, UnaPaginaEnPartesEsDeUnSoloMomento) {
    EnPartesDe40();
    Acceso::Procesadores(G(), 8);   // parts on any machine: four threads
    GuardadoContinuo escritor(base_->Ruta());
    for (int vez = 0; vez < 40 && !HasFailure(); ++vez) {
        const std::string caso = "time " + std::to_string(vez);
        G().OrdenSent(0);
        G().CargarGrid();
        Acceso::OlvidarListaAparte(G());   // the description's list, when the click before took it
        const int antes = Acceso::PaginasEnPartes(G());
        Grilla().Col(2);
        G().ImgOrdenAsc_Click();
        // Once, or again when the saves moved it while it was read.
        EXPECT_GT(Acceso::PaginasEnPartes(G()), antes) << caso << ": the page was not taken in parts";
        EXPECT_EQ(Acceso::HilosEnPartes(G()), 4) << caso;
        UltimosGuardados(20, caso);
    }
}

// The same with the page read behind by its offset query (the file without the change log: every commit of
// another connection reads the list again): page 1 and page 2 are each of one moment, and the count is the
// rows there are (the saves move rows, they neither add nor remove any).
TEST_F(TrasOtrasEscrituras, UnaPaginaLeidaDetrasEsDeUnSoloMomento) {
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DROP TRIGGER QV_CAMBIOS_V_MV_RELVANTA_I; "
                                                     "DROP TRIGGER QV_CAMBIOS_V_MV_RELVANTA_U; "
                                                     "DROP TRIGGER QV_CAMBIOS_V_MV_RELVANTA_D;")));
    FilasHasta(404);
    G().PageSize(20);
    Cargar();
    Grilla().Col(2);
    G().ImgOrdenAsc_Click();
    ListaALaMano();
    GuardadoContinuo escritor(base_->Ruta());
    const int antes = Acceso::LecturasDetras(G());
    for (int vez = 0; vez < 30 && !HasFailure(); ++vez) {
        const std::string caso = "time " + std::to_string(vez);
        G().CargarGrid();
        UltimosGuardados(20, caso + ", page 1");
        EXPECT_EQ(Acceso::Etiqueta(G())->Caption(), QStringLiteral("        Página        1 de 20")) << caso;
        Siguiente();
        ASSERT_EQ(G().PaginaActual(), 2) << caso;
        UltimosGuardados(20, caso + ", page 2");
        EXPECT_EQ(Acceso::Etiqueta(G())->Caption(), QStringLiteral("        Página        2 de 20")) << caso;
        int uno = 1;
        G().CargarPagina(uno);
    }
    EXPECT_GT(Acceso::LecturasDetras(G()), antes) << "nothing was read behind";
}

// The parts of a page read on half the processors at most, and never on more than eight threads; with fewer
// than two to spare the page is not taken in parts.
TEST_F(TrasOtrasEscrituras, LasPartesUsanLaMitadDeLosProcesadores) {
    struct Caso {
        unsigned procesadores;
        int hilos;   // 0: not in parts
    };
    const Caso casos[] = {{1, 0}, {3, 0}, {4, 2}, {7, 3}, {16, 8}, {17, 8}, {64, 8}};
    Acceso::FilasPorParte(G(), 2);   // the 45 rows in as many parts as allowed
    Cargar();
    for (const Caso& c : casos) {
        const std::string caso = std::to_string(c.procesadores) + " processors";
        Acceso::Procesadores(G(), c.procesadores);
        G().OrdenSent(0);
        G().CargarGrid();
        ListaALaMano();
        const int antes = Acceso::PaginasEnPartes(G());
        PorMarca();
        EXPECT_EQ(Acceso::PaginasEnPartes(G()) - antes, c.hilos > 0 ? 1 : 0) << caso;
        if (c.hilos > 0) {
            EXPECT_EQ(Acceso::HilosEnPartes(G()), c.hilos) << caso;
        }
        PaginaComoPorDesplazamiento(caso + ", page 1");
    }
}

// A page read behind after writes the list cannot follow (its count follows the change log): while it is
// read the window keeps its events (a timer runs), says that it is reading and offers Cancelar; the page
// that comes is its offset query's. Cancelled, the read stops and the next page load shows the right page.
TEST_F(TrasOtrasEscrituras, UnaLecturaLargaNoDetieneLaVentana) {
    ASSERT_NO_FATAL_FAILURE(Preparar());

    // Held on its thread until the window has shown that it reads (or, cancelling, until Cancelar is pressed).
    struct Estado {
        std::mutex m;
        std::condition_variable cv;
        bool leyendo = false, cancelar = false, cancelado = false;
    };
    auto e = std::make_shared<Estado>();
    Acceso::PruebaDetras(G(), [e] {
        std::unique_lock<std::mutex> l(e->m);
        e->cv.wait_for(l, std::chrono::seconds(20), [&] { return e->leyendo && (!e->cancelar || e->cancelado); });
    });
    QTimer mirador;
    int vueltas = 0;
    bool conCancelar = false;
    QObject::connect(&mirador, &QTimer::timeout, [&] {
        ++vueltas;
        if (Acceso::Etiqueta(G())->Caption().trimmed() != QStringLiteral("Leyendo..."))
            return;
        conCancelar = !Acceso::Cancelar(G())->isHidden();
        std::lock_guard<std::mutex> l(e->m);
        if (e->cancelar && !e->cancelado && conCancelar) {
            Acceso::Cancelar(G())->click();
            e->cancelado = true;
        }
        e->leyendo = true;
        e->cv.notify_all();
    });
    mirador.start(5);

    ASSERT_NO_FATAL_FAILURE(MoverCien(1));
    const int antes = Acceso::LecturasDetras(G());
    Siguiente();
    EXPECT_GT(Acceso::LecturasDetras(G()), antes) << "the page and its count were not read behind";
    EXPECT_TRUE(e->leyendo) << "the window's events did not run while the page was read";
    EXPECT_TRUE(conCancelar) << "no way to cancel while reading";
    EXPECT_GT(Acceso::CuentasPorRegistro(G()), 0) << "the count did not follow the log";
    EXPECT_GT(vueltas, 0);
    EXPECT_EQ(G().PaginaActual(), 6);
    Comprobar("Next after 600 rows moved by another workstation");

    // Cancelled half way: the load stops; the page loaded again is its offset query's.
    {
        std::lock_guard<std::mutex> l(e->m);
        e->leyendo = false;
        e->cancelar = true;
    }
    ASSERT_NO_FATAL_FAILURE(MoverCien(2));
    Siguiente();
    EXPECT_TRUE(e->cancelado);
    Acceso::PruebaDetras(G(), {});
    mirador.stop();
    G().CargarGrid();
    Comprobar("the page loaded again after a cancelled read");
    Recorrer("after a cancelled read");
}

}  // namespace

namespace {

// While a page is read behind (its thread held before its statement, or once it has ended), a timer fires
// and does what a host or another timer may do then. Afterwards the grid shows its offset query's page and
// the count of the rows there are, says nothing of reading, hides Cancelar and takes the clerk's keys again.
class MientrasLeeDetras : public TrasOtrasEscrituras {
protected:
    // `disparar` with the next read behind held (`tras`: once its statement has ended) until `accion` has
    // run from a timer while the window waits for it. False when no read behind was waited for.
    bool Durante(bool tras, const std::function<void()>& disparar, const std::function<void()>& accion) {
        struct Estado {
            std::mutex m;
            std::condition_variable cv;
            bool armada = true, dentro = false, hecha = false;
        };
        auto e = std::make_shared<Estado>();
        const auto gancho = [e] {
            std::unique_lock<std::mutex> l(e->m);
            if (!e->armada)
                return;
            e->armada = false;
            e->dentro = true;
            e->cv.wait_for(l, std::chrono::seconds(20), [&] { return e->hecha; });
        };
        (tras ? Acceso::PruebaTrasDetras : Acceso::PruebaDetras)(G(), gancho);
        bool hecha = false, enAccion = false;
        QTimer reloj;
        QObject::connect(&reloj, &QTimer::timeout, [&] {
            {
                std::lock_guard<std::mutex> l(e->m);
                if (!e->dentro || e->hecha || enAccion)
                    return;
            }
            enAccion = true;
            accion();
            enAccion = false;
            hecha = true;
            {
                std::lock_guard<std::mutex> l(e->m);
                e->hecha = true;
            }
            e->cv.notify_all();
        });
        reloj.start(3);
        disparar();
        reloj.stop();
        Acceso::PruebaDetras(G(), {});
        Acceso::PruebaTrasDetras(G(), {});
        {
            std::lock_guard<std::mutex> l(e->m);
            e->armada = false;
            e->hecha = true;
        }
        e->cv.notify_all();
        return hecha;
    }

    // Nothing of the wait left, the page and count right (cancelled: the page shown before, with its number),
    // and the clerk's Page Down taken.
    void Despues(const std::string& caso, const std::vector<int>* cancelada = nullptr) {
        EXPECT_FALSE(G().CargaEnCurso()) << caso;
        EXPECT_FALSE(Acceso::Etiqueta(G())->Caption().contains(QStringLiteral("Leyendo"))) << caso;
        EXPECT_TRUE(Acceso::Cancelar(G())->isHidden()) << caso << ": Cancelar left shown";
        if (cancelada) {
            EXPECT_EQ(G().PaginaActual(), 5) << caso;
            EXPECT_EQ(Acceso::Etiqueta(G())->Caption(), QStringLiteral("        Página        5 de 20")) << caso;
            EXPECT_EQ(Claves(), *cancelada) << caso << ": not the rows shown before";
        } else {
            Comprobar(caso);
        }
        const int pagina = G().PaginaActual();
        const int ultima = G().UltimaPagina();
        TeclaGrilla(Qt::Key_PageDown);
        EXPECT_EQ(G().PaginaActual(), std::min(pagina + 1, ultima)) << caso << ": Page Down not taken after the wait";
        Comprobar(caso + ", then Page Down");
    }
};

// Next on the last page waits for the count of the rows written since, read behind outside any load (the
// list is being read again). Cancelled, the click ends there: nothing counted on the window's thread instead,
// no page moved; the next Next counts and moves. The host's find asked for meanwhile is refused whole: the
// text stays in the box for the find asked for again.
TEST_F(MientrasLeeDetras, FueraDeUnaCargaLaEsperaDeSiguiente) {
    TextBox* caja = G().findChild<TextBox*>(QStringLiteral("txtBuscar"));
    struct Caso {
        const char* nombre;
        std::function<void()> accion;
        bool cancela;
    };
    const std::vector<Caso> casos = {
        {"Cancelar pressed", [&] { Acceso::Cancelar(G())->click(); }, true},
        {"the find button pressed by the host, a text in the box",
         [&] {
             ElegirCampoDeBusqueda(G(), QStringLiteral("DescripcionArticulo"));
             caja->Text(QStringLiteral("Z"));
             Acceso::Buscar(G());
         },
         false},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        LecturaRetenida retenida(G());
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA;\n") + FilasRelvanta())) << caso;
        G().OrdenSent(0);
        ASSERT_NO_FATAL_FAILURE(Preparar());
        int ultima = G().UltimaPagina();
        G().CargarPagina(ultima);
        ASSERT_EQ(G().PaginaActual(), 20);
        ASSERT_NO_FATAL_FAILURE(MoverCien(1));
        retenida.Armar();
        G().CargarGrid();   // the count follows the log; the list is read again, held
        ASSERT_TRUE(Acceso::LecturaEnCurso(G()));
        // Held before anything goes on: a read behind may not have begun yet on a busy machine, and one the find
        // drops before it begins would leave the hold to the find's own read, which nobody lets go.
        ASSERT_TRUE(retenida.EsperarDentro()) << caso;
        Comprobar(caso + ", the last page reloaded after 100 rows moved");
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
            "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, IdRelvanta) "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30) SELECT 'N' || i, 'ZZ' || i, 7 FROM n;")));
        const int antes = Acceso::LecturasDetras(G());
        const std::vector<int> mostradas = Claves();
        EXPECT_TRUE(Durante(false, [&] { Siguiente(); }, c.accion)) << caso;
        EXPECT_GT(Acceso::LecturasDetras(G()), antes) << caso << ": the count was not read behind";
        EXPECT_TRUE(Acceso::Cancelar(G())->isHidden()) << caso;
        if (c.cancela) {
            EXPECT_EQ(G().PaginaActual(), 20) << caso << ": Next went on after Cancelar";
            EXPECT_EQ(Claves(), mostradas) << caso;
            Siguiente();
        } else {
            EXPECT_EQ(caja->Text(), QStringLiteral("Z")) << caso << ": the find's text gone, the find not made";
            EXPECT_TRUE(Acceso::Filtro(G()).isEmpty()) << caso;
        }
        EXPECT_EQ(G().PaginaActual(), 21) << caso;
        Comprobar(caso + ", Next");
        if (!c.cancela) {
            Acceso::Buscar(G());
            EXPECT_FALSE(Acceso::Filtro(G()).isEmpty()) << caso;
            Comprobar(caso + ", the find asked for again");
        }
        retenida.Soltar();
        ListaALaMano();
        Recorrer(caso);
    }
}

// A find that waits for its own list, read behind and slow to come (held here), leaves the clerk Cancelar; the
// read, interrupted, ends (let go here, as an interrupted statement returns). The find is then not made: the view
// shown before stays whole, its rows, its count and its pages, with no find left over them.
TEST_F(MientrasLeeDetras, LaListaDeUnaBusquedaQueNoLlegaSeCancela) {
    LecturaRetenida retenida(G());
    ASSERT_NO_FATAL_FAILURE(Preparar());
    ElegirCampoDeBusqueda(G(), QStringLiteral("DescripcionArticulo"));
    G().findChild<TextBox*>(QStringLiteral("txtBuscar"))->Text(QStringLiteral("Articulo 1"));
    bool cancelada = false;
    QTimer reloj;
    QObject::connect(&reloj, &QTimer::timeout, [&] {
        if (!cancelada && retenida.Dentro()) {
            cancelada = true;
            Acceso::Cancelar(G())->click();
            retenida.Soltar();
        }
    });
    retenida.Armar();
    reloj.start(3);
    Acceso::Buscar(G());
    reloj.stop();
    ASSERT_TRUE(cancelada) << "the find did not wait for its list";
    EXPECT_TRUE(Acceso::Filtro(G()).isEmpty()) << "the cancelled find left applied";
    EXPECT_EQ(G().PaginaActual(), 5);
    EXPECT_TRUE(Acceso::Cancelar(G())->isHidden());
    Comprobar("the find cancelled while its list was read");
    retenida.Soltar();
    ListaALaMano();
    Recorrer("after the find cancelled");
}

// Where a connection of its own would not see what the grid's sees (a file not in WAL mode, a transaction of
// the grid's connection open), nothing is read behind: the pages and counts are taken on the grid's connection,
// as before, and are still their offset query's.
TEST_F(MientrasLeeDetras, SinWalOEnTransaccionNadaDetras) {
    struct Caso {
        const char* nombre;
        std::function<void()> antes;     // before the view is loaded
        std::function<void()> escribir;  // the writes, then Next
        std::function<void()> despues;
    };
    sqlite3* db = gDatos().ManejadorSqlite();
    const auto diario = [db](const char* modo) {
        const QByteArray sql = QByteArray("PRAGMA journal_mode = ") + modo;
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    };
    const std::vector<Caso> casos = {
        {"a file in rollback journal mode", [&] { diario("DELETE"); }, [&] { MoverCien(1); }, [&] { diario("WAL"); }},
        {"a transaction of the grid's connection open", [] {},
         [&] {
             MoverCien(2);
             gDatos().IniciarTransaccion();
         },
         [&] {
             EXPECT_NO_FATAL_FAILURE(Comprobar("inside the transaction"));
             gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID IN (SELECT ID FROM V_MV_RELVANTA WHERE "
                                              "IdRelvanta = 7 ORDER BY DescripcionArticulo, ID LIMIT 90 OFFSET 10)"));
             Siguiente();
             Comprobar("Next after 90 rows deleted inside the transaction");
             gDatos().DeshacerTransaccion();
             G().CargarGrid();
         }},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA;\n") + FilasRelvanta())) << caso;
        G().OrdenSent(0);
        ASSERT_NO_FATAL_FAILURE(c.antes()) << caso;
        ASSERT_NO_FATAL_FAILURE(Preparar()) << caso;
        ASSERT_NO_FATAL_FAILURE(c.escribir()) << caso;
        const int antes = Acceso::LecturasDetras(G());
        Siguiente();
        EXPECT_EQ(G().PaginaActual(), 6) << caso;
        Comprobar(caso + ", Next");
        Ultima();
        Comprobar(caso + ", Last");
        EXPECT_EQ(Acceso::LecturasDetras(G()), antes) << caso << ": read behind";
        c.despues();
        Comprobar(caso + ", at the end");
        Recorrer(caso);
    }
}

// A new order whose first page is taken in parts, cancelled while the parts are read: the rows shown are still
// those of the order before, and so is every page after; the order asked for again then comes whole.
TEST_F(MientrasLeeDetras, CancelarUnOrdenNuevoLoDeja) {
    EnPartesDe40();
    const std::vector<int> antes = Claves();
    Grilla().Col(2);
    EXPECT_TRUE(Durante(false, [&] { G().ImgOrdenAsc_Click(); }, [&] { Acceso::Cancelar(G())->click(); }));
    EXPECT_EQ(Claves(), antes) << "rows loaded after Cancelar";
    PaginaComoPorDesplazamiento("the page shown after a cancelled order");
    Siguiente();
    Comprobar("Next after a cancelled order");
    Grilla().Col(2);
    G().ImgOrdenAsc_Click();
    Comprobar("the order asked for again");
    ListaALaMano();
    Recorrer("the order asked for again");
}

TEST_F(MientrasLeeDetras, LoQueLlegaDuranteLaEsperaNoDejaNadaAMedias) {
    struct Caso {
        const char* nombre;
        bool tras;                       // held once its statement has ended
        bool cancela;                    // the clerk cancels: page 5 stays
        std::function<void()> accion;    // from the timer, during the wait
        std::function<void()> despues;   // before the checks (a transaction ended ...)
    };
    const auto borrarDeLaPagina = [] {
        // A page's worth of rows from page 6 on, as the order shows them now, deleted through the grid's own
        // connection: one page less.
        gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID IN (SELECT ID FROM V_MV_RELVANTA WHERE "
                                         "IdRelvanta = 7 ORDER BY DescripcionArticulo, ID LIMIT 21 OFFSET 102)"));
    };
    const std::vector<Caso> casos = {
        {"CargarGrid", false, false, [&] { G().CargarGrid(); }, {}},
        {"CargarPagina(3)", false, false, [&] { int tres = 3; G().CargarPagina(tres); }, {}},
        {"UltimaPagina()", false, false, [&] { G().UltimaPagina(); }, {}},
        {"Refresh", false, false, [&] { Acceso::Actualizar(G()); }, {}},
        {"a find", false, false, [&] { BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("Z")); }, {}},
        {"another order", false, false, [&] { G().ImgOrdenDesc_Click(); }, {}},
        {"LoadQvDBGrid", false, false, [&] { G().LoadQvDBGrid(); }, {}},
        {"the grid's window hidden", false, false, [&] { G().hide(); }, [&] { G().show(); }},
        {"the grid's window closed", false, false, [&] { G().close(); }, [&] { G().show(); }},
        {"rows deleted through the grid's connection before the read", false, false, borrarDeLaPagina, {}},
        {"rows deleted through the grid's connection after the read", true, false, borrarDeLaPagina, {}},
        {"rows moved by another workstation after the read", true, false,
         [&] {
             ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                 "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'AAA' || ID WHERE ID IN (SELECT ID FROM V_MV_RELVANTA "
                 "WHERE IdRelvanta = 7 ORDER BY DescripcionArticulo, ID LIMIT 5 OFFSET 200);"
                 "DELETE FROM V_MV_RELVANTA WHERE ID IN (SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7 "
                 "ORDER BY DescripcionArticulo, ID LIMIT 21 OFFSET 10);")));
         },
         {}},
        {"a transaction opened on the grid's connection", false, false, [&] { gDatos().IniciarTransaccion(); },
         [&] { gDatos().ConfirmarTransaccion(); }},
        {"a transaction opened and a row deleted in it after the read", true, false,
         [&] {
             gDatos().IniciarTransaccion();
             borrarDeLaPagina();
         },
         [&] {
             gDatos().DeshacerTransaccion();
             G().CargarGrid();
         }},
        {"Cancelar pressed before the statement", false, true, [&] { Acceso::Cancelar(G())->click(); }, {}},
        {"Cancelar pressed once the statement has ended", true, true, [&] { Acceso::Cancelar(G())->click(); }, {}},
    };
    for (size_t i = 0; i < casos.size(); ++i) {
        const Caso& c = casos[i];
        const std::string caso = c.nombre;
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA;\n") + FilasRelvanta())) << caso;
        G().OrdenSent(0);
        ASSERT_NO_FATAL_FAILURE(Preparar()) << caso;
        ASSERT_NO_FATAL_FAILURE(MoverCien(static_cast<int>(i))) << caso;
        const int antes = Acceso::LecturasDetras(G());
        const std::vector<int> pagina5 = Claves();
        EXPECT_TRUE(Durante(c.tras, [&] { Siguiente(); }, c.accion)) << caso << ": the timer did not fire during a wait";
        EXPECT_GT(Acceso::LecturasDetras(G()), antes) << caso;
        if (c.despues)
            c.despues();
        Despues(caso, c.cancela ? &pagina5 : nullptr);
        Recorrer(caso);
    }
}

}  // namespace
namespace {

// Past the rows the list can place, the count follows the change log (what the list held of the rows written,
// what the view holds of them now): after each kind of write the label, the selector and the last page count
// the rows there are, and each page is its offset query's.
// A page read behind with its count (after more rows written than the list places) takes connections and threads
// kept from the reads before: Next after Next opens no more connections than read at once (the page, its count, the
// list read again after them), whatever the order. Each page and count are those of the rows there are.
TEST_F(TrasOtrasEscrituras, LasLecturasDetrasNoAbrenConexionesNuevas) {
    struct Caso {
        const char* nombre;
        bool porMarca;
    };
    const Caso casos[] = {{"the key's order", false}, {"the brand's order", true}};
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        FilasHasta(2004);
        G().PageSize(20);
        Cargar();
        if (c.porMarca)
            PorMarca();
        ListaALaMano();
        int lejana = 60;   // 1,180 rows skipped: beyond what is walked while the list is read behind
        G().CargarPagina(lejana);
        const int antes = Acceso::ConexionesAbiertas(G());
        for (int vez = 0; vez < 6; ++vez) {
            // The list read again after the click before has ended: none runs beside the click's reads.
            Acceso::EsperarLectura(G());
            ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
                "UPDATE V_MV_RELVANTA SET Precio = Precio + 1 WHERE ID BETWEEN 1 AND 600;"
                "DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN %1 AND %2;")
                                                  .arg(1001 + 10 * vez)
                                                  .arg(1005 + 10 * vez)));
            const int detras = Acceso::LecturasDetras(G());
            Siguiente();
            EXPECT_GT(Acceso::LecturasDetras(G()), detras) << caso << ", Next " << vez << ": not read behind";
            EXPECT_EQ(G().PaginaActual(), 61 + vez) << caso;
            Comprobar(caso + ", Next " + std::to_string(vez));
        }
        EXPECT_LE(Acceso::ConexionesAbiertas(G()) - antes, 3) << caso << ": connections opened afresh for the reads";
        Recorrer(caso);
    }
}

// After another workstation's bulk write the change log's entries are read only where they serve: a view with no
// find, past the rows the list places however many times each was written, is counted by COUNT(*), which costs
// less than reading them; a log pruned past the list's point is told by its first entry. With a find the count
// still comes from the entries. Each page and count are those of the rows there are.
TEST_F(TrasOtrasEscrituras, UnaEscrituraMasivaNoLeeElRegistroEnVano) {
    struct Caso {
        const char* nombre;
        const char* busqueda;   // the find on the description (none: the whole relvanta)
        bool podado;            // the log pruned past the list's point after the write
        bool leidas;            // the entries read
    };
    const Caso casos[] = {
        {"3,000 rows moved, no find", nullptr, false, false},
        {"3,000 rows moved, a find", "Articulo 1", false, true},
        {"3,000 rows moved, a find, the log pruned", "Articulo 1", true, false},
        {"a fifth of the rows deleted, no find", nullptr, false, false},
    };
    // At most 64 rows placed one by one: past 256 entries the rows written are more than the list places.
    Acceso::MaximoColocadas(G(), 64);
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        FilasHasta(4004);
        G().PageSize(20);
        Cargar();
        PorMarca();
        if (c.busqueda)
            BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QString::fromUtf8(c.busqueda));
        ListaALaMano();
        int pagina = 8;
        G().CargarPagina(pagina);
        ASSERT_TRUE(base_->EjecutarSqlite(
            QString::fromUtf8(c.nombre).startsWith(QStringLiteral("a fifth"))
                ? QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = 7 AND ID % 5 = 2;")
                : QStringLiteral("UPDATE V_MV_RELVANTA SET Marca = 'M' || ((ID * 3) % 4) WHERE ID BETWEEN 501 AND 3500;")))
            << caso;
        if (c.podado) {
            ASSERT_TRUE(base_->EjecutarSqlite(
                QStringLiteral("DELETE FROM QV_CAMBIOS WHERE Secuencia <= (SELECT max(Secuencia) - 100 FROM QV_CAMBIOS);")))
                << caso;
        }
        const qint64 antes = Acceso::EntradasLeidas(G());
        Siguiente();
        EXPECT_EQ(Acceso::EntradasLeidas(G()) > antes, c.leidas) << caso << ": " << Acceso::EntradasLeidas(G()) - antes
                                                                   << " entries read";
        EXPECT_EQ(G().PaginaActual(), 9) << caso;
        Comprobar(caso + ", Next");
        Recorrer(caso);
    }
}

// Another workstation saves between a page's reads (its row ids read behind, or taken from the list) and its rows.
// The page is never read again whole on the window's thread for it (a sort of the whole view at a million rows,
// seconds the window is held): it stands when the rows saved, named by the change log, leave it where it was (a
// price stored on another page, a row added after it, whose count follows; a row moved into the first page in another
// order is placed there), and it is read again behind when they move it (a row deleted before it, one of its own rows
// saved). Either way the page and its count are those of the rows there are.
TEST_F(TrasOtrasEscrituras, UnaEscrituraEntreLasLecturasNoReleeLaPagina) {
    FilasHasta(2004);
    G().PageSize(20);
    sqlite3* otra = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base_->Ruta()).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    QString e;
    ASSERT_TRUE(FuncionesSqlite::Registrar(otra, &e) && FuncionesSqlite::Configurar(otra, 10000, &e)) << e.toStdString();
    const auto fila = [otra](const QString& sql) {
        sqlite3_stmt* st = nullptr;
        qint64 v = -1;
        if (sqlite3_prepare_v2(otra, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    };
    enum class De { Detras, Partes, Lista };
    struct Caso {
        const char* nombre;
        De de;
        std::function<QString()> escritura;   // another workstation's statement, chosen before the click
        bool releida;                         // the page read again whole
    };
    // Brands tie in blocks of about 500 rows: page 61 of the brand order (rows 1,200 to 1,219) lies in brand M2.
    const QString enLaPagina61 = QStringLiteral("SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7 ORDER BY Marca, ID LIMIT 1 "
                                                "OFFSET 1205");
    const QString enLaPagina1 = QStringLiteral("SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7 ORDER BY Marca, ID LIMIT 1 "
                                               "OFFSET 5");
    const auto precioDe = [fila](const QString& cual) {
        return [fila, cual] { return QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = Precio + 1 WHERE ID = %1").arg(fila(cual)); };
    };
    const auto texto = [](const char* sql) { return [sql] { return QString::fromUtf8(sql); }; };
    const std::vector<Caso> casos = {
        {"read behind, a price stored on another page", De::Detras, texto("UPDATE V_MV_RELVANTA SET Precio = Precio + 1 WHERE ID = 7"), false},
        {"read behind, a row added after the page", De::Detras,
         texto("INSERT INTO V_MV_RELVANTA (IdArticulo, Marca, Precio, IdRelvanta) VALUES ('N1', 'M3', 1, 7)"), false},
        {"read behind, a row before the page deleted", De::Detras, texto("DELETE FROM V_MV_RELVANTA WHERE ID = 8"), true},
        {"read behind, a row of the page saved", De::Detras, precioDe(enLaPagina61), true},
        {"in parts, a price stored on another page", De::Partes, texto("UPDATE V_MV_RELVANTA SET Precio = Precio + 1 WHERE ID = 7"), false},
        {"in parts, a row moved into the first page", De::Partes, texto("UPDATE V_MV_RELVANTA SET Marca = 'A' WHERE ID = 7"), false},
        {"in parts, a row of the first page saved", De::Partes, precioDe(enLaPagina1), true},
        {"from the list, a row before the page deleted", De::Lista, texto("DELETE FROM V_MV_RELVANTA WHERE ID = 12"), false},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        FilasHasta(2004);
        Acceso::MaximoColocadas(G(), 512);
        Acceso::FilasPorParte(G(), 50000);
        G().OrdenSent(0);
        Cargar();
        ListaALaMano();
        if (c.de != De::Partes) {
            PorMarca();
            ListaALaMano();
            int lejana = 60;
            G().CargarPagina(lejana);
        }
        if (c.de == De::Detras) {
            // More rows written than the list places: it is read again behind, the page read behind with its count.
            Acceso::MaximoColocadas(G(), 16);
            ASSERT_EQ(sqlite3_exec(otra, "UPDATE V_MV_RELVANTA SET Precio = Precio + 1 WHERE ID BETWEEN 1501 AND 1600", nullptr,
                                   nullptr, nullptr),
                      SQLITE_OK);
        }
        if (c.de == De::Partes) {
            // The first page of a new order in four parts while its list is read.
            Acceso::FilasPorParte(G(), 400);
            Acceso::Procesadores(G(), 8);
        }
        const QByteArray sql = c.escritura().toUtf8();
        ASSERT_FALSE(sql.contains("-1")) << caso;
        const auto escribir = [otra, sql] { EXPECT_EQ(sqlite3_exec(otra, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK); };
        // Once: on the thread of the last of the click's reads behind once its statement has ended (the page and its
        // count; the four parts), every one of them at its moment before the write; or from a timer once the list gave
        // the page's rows, before they are read.
        auto una = std::make_shared<std::atomic<bool>>(true);
        auto leidas = std::make_shared<std::atomic<int>>(0);
        const int lecturas = c.de == De::Partes ? 4 : 2;
        Acceso::PruebaTrasDetras(G(), [una, leidas, lecturas, escribir] {
            if (leidas->fetch_add(1) + 1 == lecturas && una->exchange(false))
                escribir();
        });
        QTimer reloj;
        if (c.de == De::Lista)
            QObject::connect(&reloj, &QTimer::timeout, [una, escribir] {
                if (una->exchange(false))
                    escribir();
            });
        reloj.start(0);
        const int rehechas = Acceso::PaginasRehechas(G()), alDia = Acceso::PaginasAlDia(G()),
                  releidas = Acceso::PaginasReleidas(G());
        if (c.de == De::Partes)
            PorMarca();
        else
            Siguiente();
        reloj.stop();
        Acceso::PruebaTrasDetras(G(), {});
        EXPECT_FALSE(una->load()) << caso << ": nothing was written during the click";
        EXPECT_EQ(Acceso::PaginasRehechas(G()), rehechas) << caso << ": read whole on the window's thread";
        EXPECT_EQ(Acceso::PaginasAlDia(G()) - alDia, c.releida ? 0 : 1) << caso;
        EXPECT_EQ(Acceso::PaginasReleidas(G()) - releidas, c.releida ? 1 : 0) << caso;
        EXPECT_EQ(G().PaginaActual(), c.de == De::Partes ? 1 : 61) << caso;
        Comprobar(caso);
        if (HasFatalFailure())
            break;
    }
    sqlite3_close(otra);
}

TEST_F(TrasOtrasEscrituras, LaCuentaPorElRegistroEsLaDeCountAsterisco) {
    Acceso::MaximoColocadas(G(), 64);   // a hundred rows are more than the list places
    Acceso::FilasPorBusqueda(G(), 0);   // the count by the log even where COUNT(*) costs less
    const auto otra = [&](const QString& sql) { ASSERT_TRUE(base_->EjecutarSqlite(sql)); };
    const QString nuevas = QStringLiteral(
        "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Marca, IdRelvanta) "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "SELECT 'N' || i, '%2' || i, 'M' || (i % 4), 7 FROM n;");
    struct Caso {
        const char* nombre;
        bool busqueda;                   // under a find of "ARB" in the description
        std::function<void()> escribir;
        bool porRegistro;                // the count followed the log (not COUNT(*))
        std::function<void()> luego = {};   // what the clerk does after the writes, before Next
    };
    const std::vector<Caso> casos = {
        {"100 rows added", false, [&] { otra(nuevas.arg(100).arg(QStringLiteral("Nueva "))); }, true},
        {"100 rows deleted", false, [&] { otra(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 50 AND 160;")); }, true},
        {"90 rows moved out of the find, 30 into it", true,
         [&] {
             otra(QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'Roble ' || ID WHERE ID BETWEEN 1 AND 90;"
                                 "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARBOL ' || ID WHERE ID BETWEEN 300 AND 329;"));
         },
         true},
        {"one row written 500 times, 70 others once", false,
         [&] {
             QString sql;
             for (int i = 0; i < 500; ++i)
                 sql += QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = %1 WHERE ID = 7;\n").arg(i);
             sql += QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 200 AND 269;");
             otra(sql);
         },
         true},
        {"the same row deleted and added again, with 80 added", false,
         [&] {
             otra(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = 3;"
                                 "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, IdRelvanta) VALUES (3, 'X', 'Otra', 7);"
                                 "DELETE FROM V_MV_RELVANTA WHERE ID = 4;"
                                 "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, IdRelvanta) VALUES (4, 'X', 'Otra', 8);") +
                  nuevas.arg(80).arg(QStringLiteral("Z")));
         },
         true},
        {"100 rows deleted by the grid's own connection", false,
         [&] { gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 20 AND 119")); }, true},
        {"100 rows deleted inside the grid's transaction, rolled back, then 70 added by another workstation", false,
         [&] {
             gDatos().IniciarTransaccion();
             gDatos().Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 20 AND 119"));
             gDatos().DeshacerTransaccion();
             otra(nuevas.arg(70).arg(QStringLiteral("B")));
         },
         true},
        {"the log pruned past the list's point", false,
         [&] {
             QString sql;
             for (int i = 0; i < 52; ++i)
                 sql += QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = %1 WHERE IdRelvanta = 7;\n").arg(i);
             otra(sql + QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 20 AND 60;"));
         },
         false},
        {"rows with row ids far apart", false,
         [&] {
             otra(QStringLiteral("INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, IdRelvanta) VALUES "
                                 "(1099511627776, 'L', 'Lejana', 7), (-4611686018427387910, 'M', 'Menor', 7), "
                                 "(4611686018427387910, 'Y', 'Mayor', 7);") +
                  nuevas.arg(70).arg(QStringLiteral("C")));
         },
         true},
        {"100 rows moved into a find the clerk then asks for", false,
         [&] { otra(QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARBOL ' || ID WHERE ID BETWEEN 1 AND 100;")); },
         false, [&] { BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("ARB")); }},
        {"the find dropped by Refresh after 100 rows moved out of it", true,
         [&] { otra(QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'Roble ' || ID WHERE ID BETWEEN 1 AND 100;")); },
         false, [&] { Acceso::Actualizar(G()); }},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        relvanta_ = 7;
        G().OrdenSent(0);
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA;\n") + FilasRelvanta())) << caso;
        FilasHasta(404);
        if (c.busqueda)
            otra(QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARBOL ' || ID WHERE ID <= 250;"));
        G().PageSize(20);
        Cargar();
        Grilla().Col(2);
        G().ImgOrdenAsc_Click();
        if (c.busqueda)
            BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("ARB"));
        ListaALaMano();
        int dos = 2;
        G().CargarPagina(dos);
        Comprobar(caso + ", before the writes");
        const int antes = Acceso::CuentasPorRegistro(G());
        c.escribir();
        if (HasFatalFailure())
            return;
        const int pagina = G().PaginaActual();
        if (c.luego) {
            c.luego();
            Comprobar(caso + ", the find changed");
        }
        Siguiente();
        EXPECT_EQ(G().PaginaActual(), std::min(pagina + 1, G().UltimaPagina())) << caso;
        Comprobar(caso + ", Next");
        EXPECT_EQ(Acceso::CuentasPorRegistro(G()) > antes, c.porRegistro) << caso;
        Ultima();
        Comprobar(caso + ", Last");
        ListaALaMano();
        Recorrer(caso);
    }
}

// The count through the change log (the list's rows not written, and those written the view holds where the count is
// read) holds only while nothing more is written: another workstation's commit between the click's start and the
// count's read is counted, with the page, at the moment they are read, never half of it (the rows written before
// the click as they are now, the others as they were: a count short of the page asked for). Every reader of the
// click starts after that commit.
TEST_F(TrasOtrasEscrituras, LaCuentaPorElRegistroEsDelMomentoEnQueSeLee) {
    Acceso::MaximoColocadas(G(), 64);   // the 120 rows written before the click are more than the list places
    Acceso::FilasPorBusqueda(G(), 0);
    struct Caso {
        const char* nombre;
        const char* durante;   // another workstation's commit while the click reads
        int pagina;            // Next from it
    };
    // Before the click 90 rows leave the find and 30 come into it: 186 rows, 10 pages.
    const Caso casos[] = {
        {"those 30 rows out of the find again, 60 others into it",
         "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'Pino ' || ID WHERE ID BETWEEN 300 AND 329;"
         "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARBOL ' || ID WHERE ID BETWEEN 340 AND 399;",
         9},
        {"a row outside the find written", "UPDATE V_MV_RELVANTA SET Precio = 3 WHERE ID = 400;", 2},
    };
    for (const Caso& c : casos) {
        const std::string caso = c.nombre;
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_RELVANTA;\n") + FilasRelvanta())) << caso;
        FilasHasta(404);
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARBOL ' || ID WHERE ID <= 250;")));
        G().OrdenSent(0);
        G().PageSize(20);
        Cargar();
        BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("ARB"));
        ListaALaMano();
        int pagina = c.pagina;
        G().CargarPagina(pagina);
        ASSERT_EQ(G().PaginaActual(), c.pagina) << caso;
        ASSERT_TRUE(base_->EjecutarSqlite(
            QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'Roble ' || ID WHERE ID BETWEEN 1 AND 90;"
                           "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARBOL ' || ID WHERE ID BETWEEN 300 AND 329;")));
        // The first reader commits; the others wait for it before they begin.
        auto m = std::make_shared<std::mutex>();
        auto una = std::make_shared<std::atomic<bool>>(true);
        const QString durante = QString::fromUtf8(c.durante);
        Acceso::PruebaDetras(G(), [this, m, una, durante] {
            std::lock_guard<std::mutex> l(*m);
            if (una->exchange(false)) {
                EXPECT_TRUE(base_->EjecutarSqlite(durante));
            }
        });
        const int antes = Acceso::CuentasPorRegistro(G());
        Siguiente();
        Acceso::PruebaDetras(G(), {});
        EXPECT_FALSE(una->load()) << caso << ": nothing read behind";
        EXPECT_GT(Acceso::CuentasPorRegistro(G()), antes) << caso << ": the count did not follow the log";
        EXPECT_EQ(G().PaginaActual(), c.pagina + 1) << caso;
        Comprobar(caso + ", Next");
        Recorrer(caso);
    }
}

}  // namespace
