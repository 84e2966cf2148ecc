// The shipped program on a real X server, driven only by keys and clicks sent through the server, as a
// person at the keyboard drives it; what it did is read back from the database.
#include <QDir>
#include <QStandardPaths>
#include <QPoint>

#include "GrillaEnPantalla.h"

namespace {

using namespace grilla_en_pantalla;

const QString kFiltros = QStringLiteral("Filtros de Carga");
const QString kAvisoOperador = QStringLiteral("Aviso al Operador");

// Under each workstation locale the tests cover (C and the users' es_AR.UTF-8).
class RecorridoReal : public EnLocale<GrillaEnPantalla> {
protected:
    // The competitor prices of the relvanta's rows in grid order, as "code:p1/p2/p3".
    QStringList Precios(int relvanta) {
        proceso_robot::Sqlite db(base);
        QStringList r;
        for (const auto& f : db.Filas(QStringLiteral("SELECT trim(IdArticulo), Relvanta1, Relvanta2, Relvanta3 FROM "
                                                     "V_MV_RELVANTA WHERE IdRelvanta = %1 ORDER BY ID").arg(relvanta)))
            r << QStringLiteral("%1:%2/%3/%4").arg(f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString());
        return r;
    }
    // " FROM V_MV_RELVANTA WHERE IdRelvanta = <numero>", and of one article of it.
    static QString DeLaRelvanta(int numero) { return QStringLiteral(" FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(numero); }
    static QString De(int numero, const char* codigo) {
        return DeLaRelvanta(numero) + QStringLiteral(" AND trim(IdArticulo) = '%1'").arg(QLatin1String(codigo));
    }
    // The steps of the whole survey, each driven by keys and clicks and checked in the database.
    void PreciosTecleados(int numero, int ancho);
    void FamiliaCargadaYFilasBorradas(int numero);
    void InformeExportacionYFinalizacion(int numero);
};

// The "Proxima Fila" box of the maximized window's header.
QPoint ProximaFila(int anchoVentana) {
    const int pie = anchoVentana * 15 - 200, completar = pie - 990, actualizar = completar - 990 - 800;
    return {Px(actualizar) - 6, Px(2520 + 105)};   // the end of its caption: the box is as wide as it
}
const QPoint kGrillaVacia(600, 600);   // below the rows: gives the grid the focus, keeps its current cell

// "Proxima Fila" off and on, a pick list, a comment, copy down and the Delete key.
void RecorridoReal::PreciosTecleados(int numero, int ancho) {
    const QString deLaRelvanta = DeLaRelvanta(numero);
    auto de = [&](const char* codigo) { return De(numero, codigo); };
    // "Proxima Fila" off: Enter after a code goes to the first competitor, after the third one to the next
    // row's code; typed ahead with no pause between keys, as a barcode scanner sends them: each Enter's
    // handler must leave the keys after it queued, or they land in the cell it is leaving.
    QStringList escaner;
    for (const QChar c : QStringLiteral("1001\n2500\n2600\n2700\n1002\n1300,5\n"))
        escaner << (c == u'\n' ? QStringLiteral("Return") : c == u',' ? QStringLiteral("comma") : QString(c));
    ASSERT_TRUE(x.Teclas(escaner, 0));
    const bool llego = EsperarValor(QStringLiteral("SELECT Relvanta1") + de("1002"), 1300.5);
    ASSERT_TRUE(llego) << Precios(numero).join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Precios(numero), (QStringList{QStringLiteral("1001:2500/2600/2700"), QStringLiteral("1002:1300.5/0/0")}));

    // "Proxima Fila" on (a click, then a click on the grid to go back to it): Enter goes down the column,
    // appending a row after the last one.
    x.ClicEnVentana(ProximaFila(ancho).x(), ProximaFila(ancho).y());
    x.ClicEnVentana(kGrillaVacia.x(), kGrillaVacia.y());
    x.Tecla(QStringLiteral("Up"));                  // row 1, second competitor
    for (const char* p : {"2650", "1400"}) {
        x.Escribir(QString::fromLatin1(p));
        x.Tecla(QStringLiteral("Return"));
    }
    // Row 3, appended: its code chosen in the articles' pick list (the right button on the grid; the list
    // filtered by typing, Enter chooses and stores), then its price in the same column as the rows above.
    x.Teclas(QStringList(7, QStringLiteral("Left")));
    x.ClicEnVentana(kGrillaVacia.x(), kGrillaVacia.y(), 3);
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("ARTICULOS")));
    x.Escribir(QStringLiteral("HARINA 0000"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + de("1011"), 1));
    x.Tecla(QStringLiteral("Up"));
    x.Teclas(QStringList(7, QStringLiteral("Right")));
    x.Escribir(QStringLiteral("1500"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta2") + de("1011"), 1500));
    EXPECT_EQ(Precios(numero), (QStringList{QStringLiteral("1001:2500/2650/2700"), QStringLiteral("1002:1300.5/1400/0"),
                                            QStringLiteral("1011:0/1500/0")}));

    // A comment on row 3.
    x.Tecla(QStringLiteral("Up"));
    x.Teclas(QStringList(3, QStringLiteral("Left")));
    x.Escribir(QStringLiteral("oferta semanal"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Comentario") + de("1011"), QStringLiteral("oferta semanal")));

    // Copy down: row 1's third competitor over rows 1 to 3 (Alt+M, the question answered with Enter).
    x.Teclas(QStringList(3, QStringLiteral("Up")));
    x.Teclas(QStringList(4, QStringLiteral("Right")));
    x.Teclas({QStringLiteral("shift+Down"), QStringLiteral("shift+Down"), QStringLiteral("alt+m")});
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Atención!")));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Usuario")));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta + QStringLiteral(" AND Relvanta3 = 2700"), 3));

    // Row 2 deleted with the Delete key, the question answered Yes with Alt+S.
    ASSERT_NO_FATAL_FAILURE(BorrarFila({QStringLiteral("Down")}));
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + de("1002"), 0));
    EXPECT_EQ(Precios(numero), (QStringList{QStringLiteral("1001:2500/2650/2700"), QStringLiteral("1011:0/1500/2700")}));
}

// A family loaded from the filter dialog, rows deleted on other pages and on the row a find leaves.
void RecorridoReal::FamiliaCargadaYFilasBorradas(int numero) {
    proceso_robot::Sqlite db(base);
    const QString deLaRelvanta = DeLaRelvanta(numero);
    auto de = [&](const char* codigo) { return De(numero, codigo); };
    // F6 again, from the grid after its editing: a family typed and Alt+A loads it.
    x.Tecla(QStringLiteral("F6"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kFiltros));
    x.Escribir(QStringLiteral("YER"));
    x.Tecla(QStringLiteral("alt+a"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kAvisoOperador, 60000));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    EXPECT_TRUE(x.EsperarSinVentana(kFiltros));
    // The family's articles came in (those without a price in the list stay out), each once.
    const QString filas = QStringLiteral(" FROM V_MV_RELVANTA r JOIN V_MA_ARTICULOS a ON a.IDARTICULO = r.IdArticulo WHERE r.IdRelvanta = %1").arg(numero);
    EXPECT_GT(db.Valor(QStringLiteral("SELECT COUNT(*)") + filas).toInt(), 10);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT r.IdArticulo)") + filas).toInt(), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + filas + QStringLiteral(" AND a.idfamilia <> 'YER' AND trim(a.IDARTICULO) NOT IN ('1001', '1011')")).toInt(), 0);

    // The load left the grid on its last page. Page Up loads the page before it with its first row current
    // (rows in ID order); two rows down, Delete takes the third.
    QList<qlonglong> ids;
    for (const auto& f : db.Filas(QStringLiteral("SELECT ID") + deLaRelvanta + QStringLiteral(" ORDER BY ID")))
        ids << f[0].toLongLong();
    ASSERT_GT(ids.size(), 20);
    const qlonglong borrada = ids[((ids.size() + 19) / 20 - 2) * 20 + 2];
    ASSERT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta +
                       QStringLiteral(" AND ID = %1 AND trim(IdArticulo) IN ('1001', '1011', '1243')").arg(borrada)).toInt(), 0);
    x.Tecla(QStringLiteral("Prior"));
    ASSERT_TRUE(EsperarQuieto());
    ASSERT_NO_FATAL_FAILURE(BorrarFila({QStringLiteral("Down"), QStringLiteral("Down")}));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta + QStringLiteral(" AND ID = %1").arg(borrada), 0));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta).toInt(), ids.size() - 1);

    // The page selector: a click opens its list, End and Enter choose the last page, which loads. A click
    // on its first row and Delete remove that page's first row (the one before it would have another).
    ids.removeOne(borrada);
    const qlonglong primera = ids[(ids.size() - 1) / 20 * 20];
    ASSERT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta +
                       QStringLiteral(" AND ID = %1 AND trim(IdArticulo) IN ('1001', '1011', '1243')").arg(primera)).toInt(), 0);
    int mx = 0, my = 0, ma = 0, mh = 0;
    ASSERT_TRUE(x.MarcoVentanaActiva(mx, my, ma, mh));
    ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDeLaUltimaPagina(mh));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta + QStringLiteral(" AND ID = %1").arg(primera), 0));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta).toInt(), ids.size() - 1);

    // The find box over the grid (a click, a code, Enter) leaves the row that has it; Delete removes it. The find
    // then matches nothing: it is dropped, and the clerk is told so.
    const int antes = db.Valor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta).toInt();
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + de("1243"), 1));
    x.ClicEnVentana(kBuscar.x(), kBuscar.y());
    x.Escribir(QStringLiteral("1243"));
    x.Tecla(QStringLiteral("Return"));
    x.ClicEnVentana(kGrillaVacia.x(), kGrillaVacia.y());
    x.Tecla(QStringLiteral("Delete"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Atención!")));
    x.Tecla(QStringLiteral("alt+s"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Usuario")));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + de("1243"), 0));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta).toInt(), antes - 1);
}

// The report previewed, the grid exported, the relvanta finalized.
void RecorridoReal::InformeExportacionYFinalizacion(int numero) {
    proceso_robot::Sqlite db(base);
    const QString nro8 = Numero8(numero);
    const QString deLaRelvanta = DeLaRelvanta(numero);
    // The report previewed (F7) and closed with Escape.
    x.Tecla(QStringLiteral("F7"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Relvanta ") + nro8));
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));

    // The grid exported: the tool bar's button, the file dialog accepted with Enter. With no program to
    // open the book, a message says where it is.
    x.ClicEnVentana(kExportar.x(), kExportar.y());
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Exportar a Excel")));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(PantallaX::Esperar([&] {
        return !QDir(x.CarpetaPrograma()).entryList({QStringLiteral("Grilla_*.xlsx")}, QDir::Files).isEmpty();
    }));
    if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty()) {
        // Nothing can open the book, so the message comes for sure: wait for it, or a click sent while
        // the main window is still active before the message shows would be lost under the message.
        ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Usuario")));
        x.Tecla(QStringLiteral("Return"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    } else {
        ASSERT_TRUE(PantallaX::Esperar([&] {
            const QString v = x.VentanaActiva();
            if (v == QStringLiteral("Aviso al Usuario"))
                x.Tecla(QStringLiteral("Return"));
            return v == kPrincipal && x.EsperarReposo();
        }));
    }

    // Finalized from the check box, the question answered with Enter: the lowest competitor price goes
    // to the list's price class.
    x.ClicEnVentana(kFinalizar.x(), kFinalizar.y());
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("ATENCIÓN")));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Usuario"), 60000));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT MIN(Finalizado)") + deLaRelvanta, 1));
    const QString lista = QStringLiteral(" FROM V_MA_PRECIOS WHERE IDLISTA = '0001' AND trim(IDARTICULO) = '%1'");
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT Precio3") + lista.arg(QLatin1String("1001"))).toDouble(), 2500);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT IdRelvanta") + lista.arg(QLatin1String("1001"))).toInt(), numero);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT Precio3") + lista.arg(QLatin1String("1011"))).toDouble(), 1500);
}

TEST_P(RecorridoReal, LaEncuestaEnteraDesdeElTecladoQuedaEnLaBase) {
    proceso_robot::Sqlite db(base);
    const int numero = ProximoNumero();
    const QString nro8 = Numero8(numero);
    int cx = 0, cy = 0, ancho = 0, alto = 0;
    ASSERT_TRUE(x.AreaVentanaActiva(cx, cy, ancho, alto));

    // The header typed field by field; Enter on the load button loads (and reserves the number).
    EncabezadoNuevo();
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT trim(USUARIO) <> '' FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND NUMERO = '%1'").arg(nro8), 1));
    ASSERT_TRUE(EsperarQuieto());   // the load over before F6 (keys typed during it would reach the grid after it)

    // F6 with the focus in the grid just after the load opens the filter dialog once; Escape leaves it.
    x.Tecla(QStringLiteral("F6"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kFiltros));
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(x.EsperarSinVentana(kFiltros));

    ASSERT_NO_FATAL_FAILURE(PreciosTecleados(numero, ancho));
    ASSERT_NO_FATAL_FAILURE(FamiliaCargadaYFilasBorradas(numero));
    ASSERT_NO_FATAL_FAILURE(InformeExportacionYFinalizacion(numero));

    // The close box: the reservation is released and the access log closed.
    ASSERT_TRUE(CajaDeCierre());
    ASSERT_TRUE(x.ProgramaTerminado(30000)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND NUMERO = '%1' AND USUARIO IS NOT NULL").arg(nro8)).toInt(), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt(), 0);
    EXPECT_GE(db.Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt(), 1);
}

// A stored relvanta of 1,500 rows opened by its number and ordered by description, descending, from the
// ordering image: its first page comes at once; the last page, chosen in the page selector, lies past the
// first pages the offset query gives, so the grid waits for its list of rows read meanwhile. Delete on
// that page's first row removes the row the order puts there (descriptions in both cases, compared
// ignoring it).
TEST_P(RecorridoReal, UnaRelvantaGrandeOrdenadaMuestraSuUltimaPagina) {
    proceso_robot::Sqlite db(base);
    const int numero = RelvantaGuardada(1500);
    const QString deLaRelvanta = QStringLiteral(" FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(numero);
    // Descending, the last page (75 of 75) begins with the 1,481st row: description number 19.
    const qlonglong esperada =
        db.Valor(QStringLiteral("SELECT ID") + deLaRelvanta + QStringLiteral(" AND substr(DescripcionArticulo, 10) = '0019'"))
            .toLongLong();
    ASSERT_GT(esperada, 0);

    x.Escribir(QString::number(numero));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarQuieto());
    int mx = 0, my = 0, ma = 0, mh = 0;
    ASSERT_TRUE(x.MarcoVentanaActiva(mx, my, ma, mh));
    x.ClicEnVentana(kPrimeraFila.x(), kPrimeraFila.y());
    x.Tecla(QStringLiteral("Right"));   // the description column
    x.ClicEnVentana(ImagenOrden(mh, kDescendente).x(), ImagenOrden(mh, kDescendente).y());
    ASSERT_TRUE(x.EsperarReposo());   // not EsperarQuieto: the selector is chosen while the list is read
    ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDeLaUltimaPagina(mh));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta + QStringLiteral(" AND ID = %1").arg(esperada), 0));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta).toInt(), 1499);
}

// A find on all columns over a stored relvanta of 300,000 rows: its count is a pass over every row, so
// the first page comes at once and the count arrives from the list read behind. The page selector,
// clicked right after, offers every page (it waits for the count if it is still pending); its last page
// shows the last rows found, and Delete on that page's first row removes the row the find puts there.
TEST_P(RecorridoReal, UnaBusquedaEnTodasLasColumnasMuestraSuUltimaPagina) {
    proceso_robot::Sqlite db(base);
    const int numero = ProximoNumero();
    const QString deLaRelvanta = QStringLiteral(" FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(numero);
    ASSERT_TRUE(db.Ejecutar(
        QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Presentacion, Marca, Precio, Relvanta1, "
                       "IdRelvanta, Fechacarga, IdLista, Finalizado, Usuario, Competidor1, Observaciones) "
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300000) "
                       "SELECT printf('%25s', 'H' || i), 'ARTICULO ' || CASE WHEN i % 3 = 0 THEN 'zq' ELSE '' END || i, "
                       "'UN', 'MARCA', 100, 0, %1, '2026-12-01', '0001', 0, 'demo', 'Coto', '' FROM n;")
            .arg(numero)));
    // 100,000 rows found, 5,000 pages of 20: the last page begins with the 99,981st found, in ID order.
    const QString halladas = deLaRelvanta + QStringLiteral(" AND DescripcionArticulo LIKE '%ZQ%'");
    ASSERT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + halladas).toInt(), 100000);
    const qlonglong esperada =
        db.Valor(QStringLiteral("SELECT ID") + halladas + QStringLiteral(" ORDER BY ID LIMIT 1 OFFSET 99980")).toLongLong();
    ASSERT_GT(esperada, 0);

    x.Escribir(QString::number(numero));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarQuieto(60000));
    int mx = 0, my = 0, ma = 0, mh = 0;
    ASSERT_TRUE(x.MarcoVentanaActiva(mx, my, ma, mh));
    x.ClicEnVentana(kBuscar.x(), kBuscar.y());
    x.Escribir(QStringLiteral("ZQ"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarReposo());   // not EsperarQuieto: the count may still be pending
    ASSERT_NO_FATAL_FAILURE(BorrarPrimeraDeLaUltimaPagina(mh));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta + QStringLiteral(" AND ID = %1").arg(esperada), 0));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*)") + deLaRelvanta).toInt(), 299999);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Locales, RecorridoReal, ::testing::ValuesIn(kLocalesEstacion), NombreLocale);
