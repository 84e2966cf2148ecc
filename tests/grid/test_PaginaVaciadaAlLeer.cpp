// Pages emptied while they are read: another workstation deletes the rows of the view's last page during any of
// the click's reads behind (its count, its page, the count taken again), as many times as a case draws. Whatever
// was deleted, the clerk ends on a page of the view as it is, its label and selector counting the view, the find
// kept while it matches a row, and told once when it was dropped. Cases drawn from a fixed seed, checked against
// the view read in plain SQL on a connection of its own.
#include "PruebaGrilla.h"

#include "core/FuncionesSqlite.h"
#include "core/Recordset.h"

#include <QFile>

#include <sqlite3.h>

#include <algorithm>
#include <random>
#include <string>

using namespace prueba_grilla;

namespace {

constexpr int kFilasPorPagina = 5;

class PaginaVaciadaAlLeer : public PruebaGrilla {
protected:
    void SetUp() override {
        PruebaGrilla::SetUp();
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base_->Ruta()).constData(), &otra_, SQLITE_OPEN_READWRITE, nullptr),
                  SQLITE_OK);
        QString e;
        ASSERT_TRUE(FuncionesSqlite::Registrar(otra_, &e) && FuncionesSqlite::Configurar(otra_, 10000, &e))
            << e.toStdString();
    }
    void TearDown() override {
        Acceso::PruebaDetras(G(), {});
        sqlite3_close(otra_);
        PruebaGrilla::TearDown();
    }
    void Otra(const std::string& sql) {
        char* e = nullptr;
        if (sqlite3_exec(otra_, sql.c_str(), nullptr, nullptr, &e) != SQLITE_OK)
            ADD_FAILURE() << sql << ": " << (e ? e : "");
        sqlite3_free(e);
    }
    qint64 Entero(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        qint64 n = -1;
        if (sqlite3_prepare_v2(otra_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        return n;
    }
    // Page `pagina` of the rows `donde` in ID order, as the offset query reads it.
    std::vector<int> Pagina(const std::string& donde, int pagina) {
        std::vector<int> r;
        sqlite3_stmt* s = nullptr;
        const std::string sql = "SELECT ID FROM V_MV_RELVANTA WHERE " + donde + " ORDER BY ID LIMIT " +
                                std::to_string(kFilasPorPagina) + " OFFSET " + std::to_string((pagina - 1) * kFilasPorPagina);
        if (sqlite3_prepare_v2(otra_, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            ADD_FAILURE() << sqlite3_errmsg(otra_);
        while (s && sqlite3_step(s) == SQLITE_ROW)
            r.push_back(sqlite3_column_int(s, 0));
        sqlite3_finalize(s);
        return r;
    }
    // The survey's 45 rows as the fixture has them, the grid loaded over them and its list read.
    void Rehacer() {
        Otra("DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = 7; "
             "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta, Fechacarga) "
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 45) "
             "SELECT i, printf('A%02d', i), printf('Articulo %02d', i), 'M' || (i * 7 % 4), i * 13 % 10, 7, "
             "'2024-05-01' FROM n;");
        G().PageSize(kFilasPorPagina);
        Cargar();
        Acceso::EsperarLectura(G());
        G().CargarGrid();
    }
    sqlite3* otra_ = nullptr;
};

TEST_F(PaginaVaciadaAlLeer, ElEmpleadoTerminaEnUnaPaginaDeLaVista) {
    const std::string vista = "IdRelvanta = 7";
    const std::string conBusqueda = vista + " AND DescripcionArticulo LIKE '%Articulo 1%'";
    const char* const acciones[] = {"Last from page 1", "Next from the page before the last", "the last page chosen"};
    std::mt19937 rng(88);
    for (int caso = 0; caso < 48; ++caso) {
        const bool busca = caso % 2 == 1;
        const int accion = static_cast<int>(rng() % 3);
        // Which of the click's first ten reads behind another workstation empties the view's last page during.
        const unsigned vaciadas = rng() % 1024;
        const std::string nombre = std::string(busca ? "find \"Articulo 1\", " : "") + acciones[accion] +
                                   ", the last page emptied during reads " + std::to_string(vaciadas);
        SCOPED_TRACE(nombre);
        Rehacer();
        if (busca)
            BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("Articulo 1"));
        const std::string donde = busca ? conBusqueda : vista;
        // More rows written elsewhere than the list places: it is read again, the pages read behind meanwhile.
        Acceso::MaximoColocadas(G(), 0);
        Acceso::Alcance(G(), 0);
        Otra("UPDATE V_MV_RELVANTA SET Precio = Precio + 1 WHERE IdRelvanta = 8");
        const int ultima = static_cast<int>((Entero("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE " + donde) + kFilasPorPagina - 1) /
                                            kFilasPorPagina);
        if (accion == 1) {
            int penultima = ultima - 1;
            G().CargarPagina(penultima);
        }
        ServicioMensajes::LimpiarMostrados();
        int lecturas = 0;
        Acceso::PruebaDetras(G(), [&] {
            if ((vaciadas >> lecturas++) & 1u)
                Otra("DELETE FROM V_MV_RELVANTA WHERE ID IN (SELECT ID FROM V_MV_RELVANTA WHERE " + donde +
                     " ORDER BY ID DESC LIMIT " + std::to_string(kFilasPorPagina) + ")");
        });
        if (accion == 0)
            Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
        else if (accion == 1)
            Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
        else
            Acceso::Selector(G())->ListIndex(ultima - 1);
        Acceso::PruebaDetras(G(), {});

        const bool descartada = busca && Acceso::Filtro(G()).isEmpty();
        const qint64 quedan = Entero("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE " + donde);
        EXPECT_EQ(descartada, busca && quedan == 0) << "the find dropped while it matched " << quedan << " rows";
        const std::vector<QString> dichos = Mensajes();
        EXPECT_EQ(std::count(dichos.begin(), dichos.end(),
                             QStringLiteral("Ningún registro coincide con la búsqueda: se muestran todos los registros.")),
                  descartada ? 1 : 0);
        const std::string mostrada = descartada ? vista : donde;
        const qint64 filas = Entero("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE " + mostrada);
        const int paginas = static_cast<int>(std::max<qint64>(1, (filas + kFilasPorPagina - 1) / kFilasPorPagina));
        const int pagina = G().PaginaActual();
        EXPECT_EQ(Acceso::Etiqueta(G())->Caption().simplified(), QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas));
        EXPECT_EQ(Acceso::Selector(G())->ListCount(), paginas);
        EXPECT_TRUE(pagina >= 1 && pagina <= paginas) << "page " << pagina;
        EXPECT_EQ(Claves(), Pagina(mostrada, pagina));
        if (HasFailure())
            return;
    }
}

}  // namespace
