// The database file replaced under the program while the clerk pages: another process checkpoints it,
// writes a copy with VACUUM INTO, renames the copy over the file and changes rows in it. The program's
// connection still holds the file it opened; a reader opening the file by its name gets the other one. What
// the clerk sees after each click must come from one file: the page label's count, the page count, the
// selector and the page's rows all those of the file the program's connection holds (nothing writes it any
// more, so its view is the one read before the replacement).
#include "PruebaGrilla.h"

#include "core/FuncionesSqlite.h"
#include "support/EscritoresMuertos.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <sqlite3.h>

#include <cstdio>

using namespace prueba_grilla;

namespace {

constexpr int kFilas = 2000;
constexpr int kPorPagina = 20;
const char* const kVariable = "RV_GRILLA_REEMPLAZAR";

// The rows of relvanta 7 in one order and find, read on a connection that holds the file it opened.
std::vector<int> Vista(sqlite3* db, const QString& orden, const QString& filtro = QString()) {
    const QByteArray sql = (QStringLiteral("SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7") +
                            (filtro.isEmpty() ? QString() : QStringLiteral(" AND ") + filtro) + QStringLiteral(" ORDER BY ") +
                            orden + QStringLiteral(", ID"))
                               .toUtf8();
    std::vector<int> r;
    sqlite3_stmt* st = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (st && sqlite3_step(st) == SQLITE_ROW)
        r.push_back(sqlite3_column_int(st, 0));
    sqlite3_finalize(st);
    return r;
}

sqlite3* Abrir(const QString& ruta, int modo) {
    sqlite3* db = nullptr;
    QString e;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, modo, nullptr) != SQLITE_OK ||
        !FuncionesSqlite::Registrar(db, &e) || !FuncionesSqlite::Configurar(db, 10000, &e)) {
        ADD_FAILURE() << "open " << ruta.toStdString() << ": " << (e.isEmpty() ? sqlite3_errmsg(db) : e.toStdString());
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

bool Ejecutar(sqlite3* db, const QString& sql) {
    char* e = nullptr;
    const bool ok = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &e) == SQLITE_OK;
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", qPrintable(sql), e ? e : "?");
    sqlite3_free(e);
    return ok;
}

class ArchivoReemplazado : public PruebaGrilla {
protected:
    void SetUp() override {
        PruebaGrilla::SetUp();
        grilla_.reset();
        LiberarDatos();
        // Rows of relvanta 7 as the shared fixture's (ties on brand and price), and a few of another.
        base_ = std::make_unique<BaseDePrueba>(
            QStringList{},
            QStringList{QStringLiteral(
                            "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta, "
                            "Fechacarga) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                            "SELECT i, printf('A%02d', i), printf('Articulo %02d', i), 'M' || ((i * 7) % 4), (i * 13) % 10, 7, "
                            "'2024-05-01' FROM n;"
                            "INSERT INTO V_MV_RELVANTA (ID, IdArticulo, Marca, Precio, IdRelvanta) "
                            "VALUES (9001, 'B1', 'M0', 1, 8), (9002, 'B2', 'M0', 1, 8);")
                            .arg(kFilas)});
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        ASSERT_TRUE(base_->Conectar(gDatos()));
        grilla_ = std::make_unique<QvDbGrid>(nullptr);
        grilla_->ReadProperties(AjustesEncuesta());
    }

    // The grid loaded with its reads behind, ordered by price and at page `p`.
    void EnLaPaginaPorPrecio(int p) {
        Acceso::Procesadores(G(), 4);
        Acceso::FilasPorParte(G(), 300);
        Cargar();
        Grilla().Col(4);   // Precio
        G().ImgOrdenAsc_Click();
        Acceso::EsperarLectura(G());
        G().CargarPagina(p);
        ASSERT_EQ(G().PaginaActual(), p);
    }

    // The other process: the file checkpointed, copied, the copy renamed over it, then rows changed in it.
    void ReemplazarEnOtroProceso(bool wal = false) {
        const std::unique_ptr<QProcess> p =
            OtraCorrida(QStringLiteral("ArchivoReemplazado.DISABLED_OtroProceso"), kVariable,
                        base_->Ruta() + (wal ? QStringLiteral("|wal") : QString()));
        ASSERT_TRUE(p->waitForStarted(30000));
        ASSERT_TRUE(p->waitForFinished(300000));
        const QString salida = QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError());
        ASSERT_EQ(p->exitCode(), 0) << salida.toStdString();
        ASSERT_TRUE(salida.contains(QStringLiteral("REEMPLAZADO"))) << salida.toStdString();
    }

    // The page shown, its number, the page count and the label: those of `vista` (the view on the file the
    // program holds) at page `pagina`.
    void ComoLaVista(const std::vector<int>& vista, int pagina, const std::string& clic) {
        const int paginas = std::max<int>(1, (static_cast<int>(vista.size()) + kPorPagina - 1) / kPorPagina);
        EXPECT_EQ(G().PaginaActual(), pagina) << clic;
        EXPECT_EQ(G().UltimaPagina(), paginas) << clic;
        EXPECT_EQ(Acceso::Selector(G())->ListCount(), paginas) << clic;
        EXPECT_EQ(Acceso::Etiqueta(G())->Caption().simplified(), QStringLiteral("Página %1 de %2").arg(pagina).arg(paginas))
            << clic;
        const auto desde = vista.begin() + std::min<qsizetype>((pagina - 1) * kPorPagina, vista.size());
        const std::vector<int> esperadas(desde, vista.begin() + std::min<qsizetype>(pagina * kPorPagina, vista.size()));
        EXPECT_EQ(Claves(), esperadas) << clic << ", page " << pagina;
    }
};

// Run only by the tests below, in a process of its own, with the file named in the environment ("|wal" after it: the
// copy turned to WAL and its writer's log left as a connection that stays leaves it).
TEST_F(ArchivoReemplazado, DISABLED_OtroProceso) {
    const QString ruta = qEnvironmentVariable(kVariable).section(QLatin1Char('|'), 0, 0);
    const bool wal = qEnvironmentVariable(kVariable).endsWith(QStringLiteral("|wal"));
    if (ruta.isEmpty())
        GTEST_SKIP() << "run only by ReemplazarEnOtroProceso, which names the file in " << kVariable;
    grilla_.reset();
    LiberarDatos();
    const QString copia = ruta + QStringLiteral(".copia");
    sqlite3* db = Abrir(ruta, SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(db);
    ASSERT_TRUE(Ejecutar(db, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    ASSERT_TRUE(Ejecutar(db, QStringLiteral("VACUUM INTO '%1'").arg(QString(copia).replace(QLatin1Char('\''), QStringLiteral("''")))));
    sqlite3_close(db);
    ASSERT_EQ(std::rename(QFile::encodeName(copia).constData(), QFile::encodeName(ruta).constData()), 0);
    db = Abrir(ruta, SQLITE_OPEN_READWRITE);
    ASSERT_TRUE(db);
    if (wal) {
        ASSERT_TRUE(FuncionesSqlite::ActivarWal(db));
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    // Rows added (some the find below takes), deleted and priced again: another count, other pages.
    QString sql = QStringLiteral("BEGIN;");
    for (int i = 3001; i <= 3170; ++i)
        sql += QStringLiteral("INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta) "
                              "VALUES (%1, 'N%1', 'Articulo 19%1', 'M1', %2, 7);")
                   .arg(i)
                   .arg(i % 10);
    sql += QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID BETWEEN 1000 AND 1030;"
                          "UPDATE V_MV_RELVANTA SET Precio = (ID * 7) % 10 WHERE ID <= 300; COMMIT;");
    ASSERT_TRUE(Ejecutar(db, sql));
    sqlite3_close(db);
    std::printf("REEMPLAZADO\n");
}

// At page 75 of 2,000 rows ordered by price, the file is replaced; then the clerk's clicks. Every page, count
// and label after each is the file's the program holds, whichever click: a recount, the last page, moves, a
// page chosen, another order (near the start, read in parts when the reads behind are used), a find, Refresh.
TEST_F(ArchivoReemplazado, CadaClicMuestraUnSoloArchivo) {
    int p = 75;
    ASSERT_NO_FATAL_FAILURE(EnLaPaginaPorPrecio(p));

    // The view of the file the program holds, read before it is replaced (nothing writes that file after).
    sqlite3* propio = Abrir(base_->Ruta(), SQLITE_OPEN_READONLY);
    ASSERT_TRUE(propio);
    const QString busqueda = QStringLiteral("DescripcionArticulo LIKE '%rticulo 19%'");
    const std::vector<int> porPrecio = Vista(propio, QStringLiteral("Precio")),
                           porPrecioDesc = Vista(propio, QStringLiteral("Precio DESC")),
                           porMarca = Vista(propio, QStringLiteral("Marca")),
                           buscadas = Vista(propio, QStringLiteral("Marca"), busqueda);
    sqlite3_close(propio);
    ASSERT_EQ(porPrecio.size(), size_t{kFilas});

    ASSERT_NO_FATAL_FAILURE(ReemplazarEnOtroProceso());
    ASSERT_TRUE(FuncionesSqlite::ArchivoMovido(gDatos().ManejadorSqlite()));
    {
        // The file the name leads to now differs: a count or a page taken there would show.
        sqlite3* otro = Abrir(base_->Ruta(), SQLITE_OPEN_READONLY);
        ASSERT_TRUE(otro);
        ASSERT_NE(Vista(otro, QStringLiteral("Precio")).size(), porPrecio.size());
        ASSERT_NE(Vista(otro, QStringLiteral("Marca"), busqueda).size(), buscadas.size());
        sqlite3_close(otro);
    }
    const int ultima = kFilas / kPorPagina;

    Acceso::Actualizar(G());
    ComoLaVista(porPrecio, 75, "Refresh");
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    ComoLaVista(porPrecio, ultima, "Last");
    Acceso::Boton(G(), QStringLiteral("cmdAnterior"))->click();
    ComoLaVista(porPrecio, ultima - 1, "Previous");
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    ComoLaVista(porPrecio, ultima, "Next");
    Acceso::Selector(G())->ListIndex(49);
    ComoLaVista(porPrecio, 50, "page 50 chosen");
    G().ImgOrdenDesc_Click();
    ComoLaVista(porPrecioDesc, 50, "descending");
    Acceso::Boton(G(), QStringLiteral("cmdPrimero"))->click();
    ComoLaVista(porPrecioDesc, 1, "First");
    Grilla().Col(3);   // Marca, read in parts near the start while its list is read behind
    G().ImgOrdenAsc_Click();
    ComoLaVista(porMarca, 1, "brand order");
    BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("rticulo 19"));
    ComoLaVista(buscadas, 1, "find");
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    ComoLaVista(buscadas, static_cast<int>((buscadas.size() + kPorPagina - 1) / kPorPagina), "Last of the find");
    Acceso::Actualizar(G());
    ComoLaVista(porMarca, static_cast<int>((buscadas.size() + kPorPagina - 1) / kPorPagina), "Refresh after the find");
    Acceso::EsperarLectura(G());
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    ComoLaVista(porMarca, ultima, "Last, the list read");
}

// The same replacement, the copy then turned to WAL (as the program's own opening does on the next workstation)
// and written by a connection that stays (its log not yet taken into the file), and without WAL: the log and shared
// memory of the name are now the copy's, and a read of the program's connection that meets them fails. After every
// click the grid shows a page of one file under its own label, or no page and no page's label; the clerk is never
// told the file is damaged (nor to restore it), only that it is no longer in its place, once for the click.
class ArchivoReemplazadoConDiario : public ArchivoReemplazado, public ::testing::WithParamInterface<bool> {};

TEST_P(ArchivoReemplazadoConDiario, UnaLecturaQueFallaDiceQueSeReemplazoYNoMuestraUnaPaginaVacia) {
    const bool wal = GetParam();
    int p = 75;
    ASSERT_NO_FATAL_FAILURE(EnLaPaginaPorPrecio(p));
    sqlite3* propio = Abrir(base_->Ruta(), SQLITE_OPEN_READONLY);
    ASSERT_TRUE(propio);
    const QString busqueda = QStringLiteral("DescripcionArticulo LIKE '%rticulo 19%'");
    const std::vector<std::vector<int>> vistas = {Vista(propio, QStringLiteral("Precio")), Vista(propio, QStringLiteral("Precio DESC")),
                                                  Vista(propio, QStringLiteral("Marca")),
                                                  Vista(propio, QStringLiteral("Marca"), busqueda)};
    sqlite3_close(propio);
    ASSERT_NO_FATAL_FAILURE(ReemplazarEnOtroProceso(wal));
    ServicioMensajes::LimpiarMostrados();

    int fallidas = 0;
    const auto comprobar = [&](const std::string& clic) {
        SCOPED_TRACE(clic);
        // Told once for the click, whichever of its reads failed, with nothing to retry: no read brings the file back.
        EXPECT_LE(ServicioMensajes::Mostrados().size(), 1u);
        for (const MensajeMostrado& m : ServicioMensajes::Mostrados()) {
            EXPECT_FALSE(m.texto.contains(QStringLiteral("dañada")) || m.texto.contains(QStringLiteral("restaure")))
                << m.texto.toStdString();
            EXPECT_TRUE(m.texto.contains(QStringLiteral("ya no está en su lugar"))) << m.texto.toStdString();
            EXPECT_EQ(m.estilo & 7, vb::vbOKOnly) << m.texto.toStdString();
            ++fallidas;
        }
        ServicioMensajes::LimpiarMostrados();
        const QString etiqueta = Acceso::Etiqueta(G())->Caption().simplified();
        const std::vector<int> claves = Claves();
        if (claves.empty()) {
            EXPECT_FALSE(etiqueta.startsWith(QStringLiteral("Página"))) << "an empty grid under " << etiqueta.toStdString();
            return;
        }
        // The rows are the page the label names, of one view of the file the program holds.
        bool una = false;
        for (const std::vector<int>& v : vistas) {
            const int paginas = static_cast<int>((v.size() + kPorPagina - 1) / kPorPagina);
            for (int n = 1; n <= paginas && !una; ++n) {
                const auto desde = v.begin() + (n - 1) * kPorPagina;
                una = etiqueta == QStringLiteral("Página %1 de %2").arg(n).arg(paginas) &&
                      claves == std::vector<int>(desde, v.begin() + std::min<qsizetype>(n * kPorPagina, v.size()));
            }
        }
        EXPECT_TRUE(una) << etiqueta.toStdString() << " over " << claves.size() << " rows of no view";
    };
    Acceso::Actualizar(G());
    comprobar("Refresh");
    for (const char* boton : {"cmdUltimo", "cmdAnterior", "cmdSiguiente"}) {
        Acceso::Boton(G(), QString::fromLatin1(boton))->click();
        comprobar(boton);
    }
    Acceso::Selector(G())->ListIndex(49);
    comprobar("page 50 chosen");
    G().ImgOrdenDesc_Click();
    comprobar("descending");
    Acceso::Boton(G(), QStringLiteral("cmdPrimero"))->click();
    comprobar("First");
    Grilla().Col(3);   // Marca
    G().ImgOrdenAsc_Click();
    comprobar("brand order");
    BuscarEnBarra(G(), QStringLiteral("DescripcionArticulo"), QStringLiteral("rticulo 19"));
    comprobar("find");
    Acceso::Actualizar(G());
    comprobar("Refresh after the find");
    // With the copy's log under the name the reads do fail (else this shows nothing).
    if (wal) {
        EXPECT_GT(fallidas, 0);
    }
    // The program closed, the file under the name still holds everything its writer stored.
    sqlite3* otro = Abrir(base_->Ruta(), SQLITE_OPEN_READONLY);
    ASSERT_TRUE(otro);
    const size_t antes = Vista(otro, QStringLiteral("ID")).size();
    sqlite3_close(otro);
    grilla_.reset();
    LiberarDatos();
    otro = Abrir(base_->Ruta(), SQLITE_OPEN_READONLY);
    ASSERT_TRUE(otro);
    EXPECT_EQ(Vista(otro, QStringLiteral("ID")).size(), antes);
    EXPECT_EQ(antes, size_t{kFilas + 170 - 31});
    sqlite3_close(otro);
}

INSTANTIATE_TEST_SUITE_P(ArchivoReemplazado, ArchivoReemplazadoConDiario, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "ConWal" : "SinWal"; });

}  // namespace
