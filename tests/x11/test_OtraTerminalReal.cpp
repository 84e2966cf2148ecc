// The survey grid on the shipped program after another workstation wrote to the same relvanta: the clerk
// moves through X (buttons, page keys, the page selector, an ordering image, Refresh), and Delete on the
// first row of the page then shown tells which row the grid put there. The reference is the offset query
// of the view at that moment, `... ORDER BY <order>, ID LIMIT 20 OFFSET k`; the other workstation is a
// connection of the test's own on the same file.
#include <QSet>

#include <functional>
#include <memory>

#include "GrillaEnPantalla.h"

namespace {

using namespace grilla_en_pantalla;

constexpr int kFilasPagina = 20;

class OtraTerminalReal : public GrillaEnPantalla {
protected:
    // The view the grid shows: the relvanta's rows, the find's condition, the order.
    struct Vista {
        int numero = 0;
        QString busqueda;   // "" or an SQL condition
        QString orden;      // the terms before ID
        int columna = 1;    // the grid column it orders (1 the code)
    };
    static QString DeLaRelvanta(int numero) { return QStringLiteral(" FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(numero); }
    static QString Donde(const Vista& v) {
        return DeLaRelvanta(v.numero) +
               (v.busqueda.isEmpty() ? QString() : QStringLiteral(" AND (") + v.busqueda + QLatin1Char(')'));
    }
    // The view's row ids in its order, now.
    QList<qlonglong> Ids(const Vista& v) {
        QList<qlonglong> r;
        const QString orden = v.orden.isEmpty() ? QStringLiteral("ID") : v.orden + QStringLiteral(", ID");
        for (const auto& f : Otra().Filas(QStringLiteral("SELECT ID") + Donde(v) + QStringLiteral(" ORDER BY ") + orden))
            r << f[0].toLongLong();
        return r;
    }
    // The row the offset query puts first on page `pagina` now (0: none).
    qlonglong PrimeraDePagina(const Vista& v, int pagina) {
        const QString orden = v.orden.isEmpty() ? QStringLiteral("ID") : v.orden + QStringLiteral(", ID");
        return Otra().Valor(QStringLiteral("SELECT ID") + Donde(v) + QStringLiteral(" ORDER BY ") + orden +
                          QStringLiteral(" LIMIT %1 OFFSET %2").arg(kFilasPagina).arg((pagina - 1) * kFilasPagina))
            .toLongLong();
    }
    int UltimaPagina(const Vista& v) {
        const int filas = Otra().Valor(QStringLiteral("SELECT COUNT(*)") + Donde(v)).toInt();
        return std::max(1, (filas + kFilasPagina - 1) / kFilasPagina);
    }
    // Where a row stands in the view `ids`, for a failure's message.
    static std::string Lugar(const QList<qlonglong>& ids, qlonglong id) {
        const qsizetype i = ids.indexOf(id);
        if (i < 0)
            return "a row outside the view";
        return QStringLiteral("the view's row %1 (page %2, place %3)").arg(i + 1).arg(i / kFilasPagina + 1).arg(i % kFilasPagina + 1).toStdString();
    }

    // The keys after a click on the first row that bring the current cell back to the ordering column, so that
    // the page loaded after a Delete keeps the order (it is the current column's).
    static QStringList HastaLaColumna(const Vista& v) { return QStringList(v.columna - 1, QStringLiteral("Right")); }

    // `borrar` removes with Delete the first row of the page the grid shows (`como`: how the clerk got there):
    // it must be the first of page `pagina` of the view as the offset query gives it now.
    void ComprobarPrimera(const Vista& v, int pagina, const std::string& como, const std::function<void()>& borrar) {
        const QList<qlonglong> ids = Ids(v);
        const qlonglong esperada = PrimeraDePagina(v, pagina);
        ASSERT_GT(esperada, 0) << "page " << pagina << " of " << UltimaPagina(v) << " holds no row";
        const QString todas = DeLaRelvanta(v.numero);
        QSet<qlonglong> quedan;
        for (const auto& f : Otra().Filas(QStringLiteral("SELECT ID") + todas))
            quedan.insert(f[0].toLongLong());
        ASSERT_NO_FATAL_FAILURE(borrar());
        ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + todas, quedan.size() - 1))
            << "Delete removed no row: " << como << " showed none where page " << pagina << " begins";
        for (const auto& f : Otra().Filas(QStringLiteral("SELECT ID") + todas))
            quedan.remove(f[0].toLongLong());
        ASSERT_EQ(quedan.size(), 1);
        const qlonglong borrada = *quedan.begin();
        EXPECT_EQ(borrada, esperada) << como << " showed " << Lugar(ids, borrada) << " first where page " << pagina
                                     << " of " << (ids.size() + kFilasPagina - 1) / kFilasPagina << " begins";
        ASSERT_TRUE(EsperarQuieto());
    }
    // Delete on the first row of the page shown (clicked): page `pagina` of the view now.
    void BorrarPrimeraDe(const Vista& v, int pagina) {
        ComprobarPrimera(v, pagina, "the grid", [&] {
            x.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
            BorrarFila(HastaLaColumna(v));
        });
    }
    // Delete on the first row of the selector's last entry: the view's real last page.
    void BorrarPrimeraDeLaUltima(const Vista& v) {
        ComprobarPrimera(v, UltimaPagina(v), "the selector's last entry",
                         [&] { BorrarPrimeraDeLaUltimaPagina(mh, HastaLaColumna(v)); });
    }

    // The relvanta opened, its frame's height kept for the places in the command bar.
    void Abrir(int numero) {
        ASSERT_TRUE(AbrirRelvanta(numero));
        int mx = 0, my = 0, ma = 0;
        ASSERT_TRUE(x.MarcoVentanaActiva(mx, my, ma, mh));
    }
    // Ordered by the view's column from the ordering image `imagen`: the first row clicked, the column reached
    // with the arrow key.
    void Ordenar(const Vista& v, int imagen) {
        x.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
        x.Teclas(HastaLaColumna(v));
        x.ClicEnVentana(ImagenOrden(mh, imagen).x(), ImagenOrden(mh, imagen).y());
        ASSERT_TRUE(EsperarQuieto());
    }
    void Clic(const QPoint& p) {
        x.ClicEnVentana(p.x(), p.y());
        ASSERT_TRUE(EsperarQuieto());
    }
    void Tecla(const QString& tecla) {
        x.Tecla(tecla);
        ASSERT_TRUE(EsperarQuieto());
    }

    // Another workstation: 200 descriptions moved to the end of the order, 80 rows added among the first
    // descriptions left, 30 taken from there, in one transaction.
    void EscrituraGrande(int numero) {
        ASSERT_TRUE(Otra().Ejecutar(
            QStringLiteral("BEGIN;"
                           "UPDATE V_MV_RELVANTA SET DescripcionArticulo = 'ARTICULO Z' || substr(DescripcionArticulo, 10) "
                           "WHERE IdRelvanta = %1 AND CAST(substr(DescripcionArticulo, 10) AS INTEGER) < 200;"
                           "INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Precio, "
                           "IdRelvanta, Fechacarga, IdLista, Finalizado, Usuario, Competidor1, Observaciones) "
                           "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 79) "
                           "SELECT printf('%25s', 'N' || i), 'ARTICULO ' || printf('%04d', 200 + 3 * i) || 'B', 'UN', "
                           "'MARCA', 100, %1, '2026-12-01', '0001', 0, 'otra', 'Coto', '' FROM n;"
                           "DELETE FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND DescripcionArticulo NOT LIKE '%B' "
                           "AND CAST(substr(DescripcionArticulo, 10) AS INTEGER) BETWEEN 205 AND 234;"
                           "COMMIT;")
                .arg(numero)));
        ASSERT_EQ(Otra().Valor(QStringLiteral("SELECT COUNT(*)") + DeLaRelvanta(numero)).toInt(), 1550);
    }

    // The other workstation's connection, opened once the file is there.
    proceso_robot::Sqlite& Otra() {
        if (!otra_)
            otra_ = std::make_unique<proceso_robot::Sqlite>(base);
        return *otra_;
    }

    int mh = 0;

private:
    std::unique_ptr<proceso_robot::Sqlite> otra_;
};

// Ordered by description; another workstation then writes well over 64 rows in one commit. Next (the
// button) shows page 2 of the view as it is now, and the selector's last entry its new last page.
TEST_F(OtraTerminalReal, SiguienteTrasUnaEscrituraGrandeDeOtraTerminal) {
    const int numero = RelvantaGuardada(1500);
    const Vista v{numero, {}, QStringLiteral("DescripcionArticulo"), 2};
    ASSERT_NO_FATAL_FAILURE(Abrir(numero));
    ASSERT_NO_FATAL_FAILURE(Ordenar(v, kAscendente));
    ASSERT_NO_FATAL_FAILURE(EscrituraGrande(numero));
    ASSERT_NO_FATAL_FAILURE(Clic(BotonSiguiente(mh)));
    ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDe(v, 2));
    ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDeLaUltima(v));
}

// The same write in a descending order; the clerk then goes to the last page, by the Last button or by the
// selector's last entry: the first press reaches the new last page (78 of 78, not 75).
class UltimaTrasOtraTerminal : public OtraTerminalReal, public ::testing::WithParamInterface<bool> {};

TEST_P(UltimaTrasOtraTerminal, LlegaALaNuevaUltimaPagina) {
    const int numero = RelvantaGuardada(1500);
    const Vista v{numero, {}, QStringLiteral("DescripcionArticulo DESC"), 2};
    ASSERT_NO_FATAL_FAILURE(Abrir(numero));
    ASSERT_NO_FATAL_FAILURE(Ordenar(v, kDescendente));
    ASSERT_NO_FATAL_FAILURE(EscrituraGrande(numero));
    ASSERT_EQ(UltimaPagina(v), 78);
    if (GetParam()) {
        ASSERT_NO_FATAL_FAILURE(Clic(BotonUltima(mh)));
        ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDe(v, 78));
    } else {
        ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDeLaUltima(v));
    }
}

INSTANTIATE_TEST_SUITE_P(OtraTerminalReal, UltimaTrasOtraTerminal, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "BotonUltima" : "Selector"); });

// A find of 214 rows (11 pages), the clerk on page 5; another workstation takes 170 of them out of the find in
// one statement. Reloaded from the natural order's image, the grid shows page 3 of 3 with the find kept.
// Refresh ("Actualizar" in the grid's tool bar) shows every row again, by design: the find dropped, the page
// kept (5 of 75).
class BusquedaTrasOtraTerminal : public OtraTerminalReal, public ::testing::WithParamInterface<bool> {};

TEST_P(BusquedaTrasOtraTerminal, LaPaginaSigueALaVista) {
    const bool refrescar = GetParam();
    const int numero = RelvantaGuardada(1500);
    ASSERT_TRUE(Otra().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = DescripcionArticulo || ' ZQX' "
                                               "WHERE IdRelvanta = %1 AND CAST(substr(trim(IdArticulo), 2) AS INTEGER) % 7 = 3")
                                    .arg(numero)));
    const Vista halladas{numero, QStringLiteral("DescripcionArticulo LIKE '%ZQX%'"), {}};
    const Vista todas{numero, {}, {}};
    ASSERT_EQ(UltimaPagina(halladas), 11);
    ASSERT_NO_FATAL_FAILURE(Abrir(numero));
    // The find typed as fast as a scanner sends it.
    x.ClicEnVentana(kBuscar.x(), kBuscar.y());
    ASSERT_TRUE(x.Teclas({QStringLiteral("Z"), QStringLiteral("Q"), QStringLiteral("X"), QStringLiteral("Return")}, 0));
    ASSERT_TRUE(EsperarQuieto());
    ASSERT_NO_FATAL_FAILURE(Clic(kPrimeraFila));
    for (int i = 0; i < 4; ++i)
        ASSERT_NO_FATAL_FAILURE(Tecla(QStringLiteral("Next")));
    ASSERT_TRUE(Otra().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET DescripcionArticulo = replace(DescripcionArticulo, ' ZQX', '') "
                                               "WHERE ID IN (SELECT ID") +
                                Donde(halladas) + QStringLiteral(" ORDER BY ID LIMIT 170 OFFSET 20)")));
    ASSERT_EQ(UltimaPagina(halladas), 3);
    if (!refrescar) {
        ASSERT_NO_FATAL_FAILURE(Clic(ImagenOrdenNatural(mh)));
        ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDe(halladas, 3));
        ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDeLaUltima(halladas));
    } else {
        ASSERT_NO_FATAL_FAILURE(Clic(kActualizar));
        ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDe(todas, 5));
        ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDeLaUltima(todas));
    }
}

INSTANTIATE_TEST_SUITE_P(OtraTerminalReal, BusquedaTrasOtraTerminal, ::testing::Bool(),
                         [](const auto& i) { return std::string(i.param ? "Actualizar" : "Recarga"); });

// Ordered by the first competitor's price, the clerk on page 2; another workstation types the three prices of
// 50 rows, one saved statement a cell (150 commits), row by row from the 50th to the 1st. Page Up shows page 1 as it is now
// (the priced rows gone after the rows without a price), Page Down page 2, the selector's last entry the last.
TEST_F(OtraTerminalReal, PreciosDeOtraTerminalCeldaPorCelda) {
    const int numero = RelvantaGuardada(1500);
    const Vista v{numero, {}, QStringLiteral("Relvanta1"), 7};
    ASSERT_NO_FATAL_FAILURE(Abrir(numero));
    ASSERT_NO_FATAL_FAILURE(Ordenar(v, kAscendente));
    ASSERT_NO_FATAL_FAILURE(Tecla(QStringLiteral("Next")));
    const auto filas = Otra().Filas(QStringLiteral("SELECT ID") + DeLaRelvanta(numero) + QStringLiteral(" ORDER BY ID DESC"));
    ASSERT_EQ(filas.size(), 1500u);
    for (int i = 1450; i < 1500; ++i) {   // the first 50 rows, the 50th first
        const qlonglong id = filas[i][0].toLongLong();
        for (int c = 1; c <= 3; ++c)
            ASSERT_TRUE(Otra().Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Relvanta%1 = %2 WHERE ID = %3")
                                            .arg(c).arg(1000 + (i * 7919 + c) % 500).arg(id)));
    }
    ASSERT_EQ(Otra().Valor(QStringLiteral("SELECT COUNT(*)") + Donde(v) + QStringLiteral(" AND Relvanta3 IS NOT NULL")).toInt(), 50);
    ASSERT_NO_FATAL_FAILURE(Tecla(QStringLiteral("Prior")));
    ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDe(v, 1));
    ASSERT_NO_FATAL_FAILURE(Tecla(QStringLiteral("Next")));
    ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDe(v, 2));
    ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDeLaUltima(v));
}

}  // namespace
