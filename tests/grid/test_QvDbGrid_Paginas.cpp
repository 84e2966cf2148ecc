// Paging through the real widget on the 45-row fixture: pages by row keys, orderings, rows per page, the
// empty SELECT, recounting, failures, and the refusals while a load runs.
#include "PruebaGrilla.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QProgressBar>
#include <QTimer>

using namespace prueba_grilla;

using PaginasGrilla = PruebaGrilla;

TEST_F(PaginasGrilla, TresPaginasDeVeinteConSusClaves) {
    int eventos = 0;
    G().PaginaCargada = [&](int&) { ++eventos; };
    Cargar();
    EXPECT_TRUE(G().isEnabled());
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(G().UltimaPagina(), 3);
    ComboBox* selector = Acceso::Selector(G());
    ASSERT_EQ(selector->ListCount(), 3);
    EXPECT_EQ(selector->List(0), QStringLiteral("1"));
    EXPECT_EQ(selector->List(2), QStringLiteral("3"));
    EXPECT_EQ(Acceso::Etiqueta(G())->Caption(), QStringLiteral("        Página        1 de 3"));
    EXPECT_EQ(Claves(), Rango(1, 20));
    // Columns: the running number, the SELECT's five columns and the key the grid appends.
    EXPECT_EQ(Grilla().Cols(), 7);
    EXPECT_EQ(Grilla().TextMatrix(0, 3), QStringLiteral("Marca"));
    EXPECT_EQ(Grilla().TextMatrix(1, 0), QStringLiteral("1"));

    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    EXPECT_EQ(G().PaginaActual(), 2);
    EXPECT_EQ(Claves(), Rango(21, 40));
    EXPECT_EQ(Grilla().TextMatrix(1, 0), QStringLiteral("21"));
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    EXPECT_EQ(Claves(), Rango(41, 45));
    EXPECT_EQ(Grilla().Rows(), 6);
    EXPECT_EQ(Acceso::Etiqueta(G())->Caption(), QStringLiteral("        Página        3 de 3"));
    Acceso::Boton(G(), QStringLiteral("cmdPrimero"))->click();
    EXPECT_EQ(Claves(), Rango(1, 20));
    EXPECT_EQ(eventos, 4);
    // The rows of the other relvanta never show.
    EXPECT_EQ(TodasLasPaginas(), Rango(1, 45));
}

TEST_F(PaginasGrilla, LosBordesNoCarganNada) {
    Cargar();
    int eventos = 0;
    G().PaginaCargada = [&](int&) { ++eventos; };
    Acceso::Boton(G(), QStringLiteral("cmdAnterior"))->click();
    Acceso::Boton(G(), QStringLiteral("cmdPrimero"))->click();
    int cuatro = 4, actual = 1, cero = 0;
    G().CargarPagina(cuatro);   // beyond the last page
    G().CargarPagina(actual);   // the page shown: its entry is already selected
    G().CargarPagina(cero);
    EXPECT_EQ(eventos, 0);
    EXPECT_EQ(G().PaginaActual(), 1);
    int tres = 3;
    G().CargarPagina(tres);
    EXPECT_EQ(eventos, 1);
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(Claves(), Rango(41, 45));
}

// The key closes every ordering, so ties on the ordering column never repeat or drop a row across pages.
TEST_F(PaginasGrilla, OrdenesTotalesPorClaves) {
    Cargar();
    struct Caso {
        const char* nombre;
        std::function<void()> ordenar;
        std::vector<int> esperado;
    };
    const std::vector<Caso> casos = {
        {"ascendente por marca",
         [&] {
             Grilla().Col(3);
             G().ImgOrdenAsc_Click();
         },
         Ordenadas([](int a, int b) { return Marca(a) < Marca(b); })},
        {"descendente por precio",
         [&] {
             Grilla().Col(4);
             G().ImgOrdenDesc_Click();
         },
         Ordenadas([](int a, int b) { return Precio(a) > Precio(b); })},
        {"multiple: marca ascendente, luego precio descendente",
         [&] {
             Acceso::MenuOrden(G(), 2);
             Grilla().Col(3);
             G().ImgOrdenAsc_Click();
             Grilla().Col(4);
             G().ImgOrdenDesc_Click();
         },
         Ordenadas([](int a, int b) {
             if (Marca(a) != Marca(b))
                 return Marca(a) < Marca(b);
             return Precio(a) > Precio(b);
         })},
    };
    for (const auto& c : casos) {
        G().OrderBy(QString());
        c.ordenar();
        EXPECT_EQ(TodasLasPaginas(), c.esperado) << c.nombre;
    }
    EXPECT_EQ(G().Order(), 2);
    EXPECT_TRUE(G().OrderBy().contains(QStringLiteral("[Precio] Desc")));
}

TEST_F(PaginasGrilla, ElOrdenNaturalDelSelectSeCierraConLaClave) {
    G().OrdenSent(0);
    Cargar(kSelect + QStringLiteral(" ORDER BY Marca DESC"));
    EXPECT_EQ(G().OrderBy().trimmed(), QStringLiteral("ORDER BY Marca DESC"));
    EXPECT_EQ(TodasLasPaginas(), Ordenadas([](int a, int b) { return Marca(a) > Marca(b); }));
}

// A key column that repeats (an article stored twice) still shows every row once.
TEST_F(PaginasGrilla, UnaClaveRepetidaNoPierdeFilas) {
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("UPDATE V_MV_RELVANTA SET IdArticulo = 'A10' WHERE ID IN (10, 30, 41)")));
    grilla_->ReadProperties(AjustesEncuesta(QStringLiteral("IdArticulo")));
    Cargar(QStringLiteral("SELECT IdArticulo, Marca, ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7"));
    std::vector<int> todas = TodasLasPaginas();
    ASSERT_EQ(todas.size(), 45u);
    std::sort(todas.begin(), todas.end());
    EXPECT_EQ(todas, Rango(1, 45));
}

TEST_F(PaginasGrilla, RegistrosPorPagina) {
    Cargar();
    ComboBox* registros = Acceso::Registros(G());
    EXPECT_EQ(registros->Text(), QStringLiteral("20"));
    auto escribirYEnter = [&](const QString& texto) {
        registros->Text(texto);
        QKeyEvent baja(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(registros->lineEdit(), &baja);
        QKeyEvent sube(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(registros->lineEdit(), &sube);
    };

    // Page 2 kept when the new size still reaches it.
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    escribirYEnter(QStringLiteral("15"));
    EXPECT_EQ(G().PageSize(), 15);
    EXPECT_EQ(G().UltimaPagina(), 3);
    EXPECT_EQ(G().PaginaActual(), 2);
    EXPECT_EQ(Claves(), Rango(16, 30));

    // 50 rows a page while on page 3 gives page 1 of 1.
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    escribirYEnter(QStringLiteral("50"));
    EXPECT_EQ(G().UltimaPagina(), 1);
    EXPECT_EQ(G().PaginaActual(), 1);
    EXPECT_EQ(Claves(), Rango(1, 45));

    struct Caso {
        const char* texto;
        int paginaEsperada;
        const char* mensaje;
    } casos[] = {
        {"0", 1, "El tamaño de la página en registos no puede ser menor a 1 por página."},
        {"", 1, "El tamaño de la página en registos no puede ser menor a 1 por página."},
        {"2500", 2000, "El tamaño de la página en registros no puede superar los 2000 por página."},
    };
    for (const auto& c : casos) {
        ServicioMensajes::LimpiarMostrados();
        escribirYEnter(QString::fromUtf8(c.texto));
        EXPECT_EQ(G().PageSize(), c.paginaEsperada) << c.texto;
        ASSERT_EQ(Mensajes().size(), 1u) << c.texto;
        EXPECT_EQ(Mensajes()[0], QString::fromUtf8(c.mensaje));
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, QStringLiteral("Aviso al Usuario"));
    }
    EXPECT_EQ(G().UltimaPagina(), 1);

    // Letters and Backspace never reach the box.
    int tecla = 'a';
    registros->KeyPress(tecla);
    EXPECT_EQ(tecla, 0);
    tecla = 8;
    registros->KeyPress(tecla);
    EXPECT_EQ(tecla, 0);
    tecla = '7';
    registros->KeyPress(tecla);
    EXPECT_EQ(tecla, '7');

    // Choosing an entry of the list.
    registros->ListIndex(1);   // "10"
    EXPECT_EQ(G().PageSize(), 10);
    EXPECT_EQ(G().UltimaPagina(), 5);
}

TEST_F(PaginasGrilla, SelectVacio) {
    Cargar(QStringLiteral("SELECT IdArticulo, Marca, ID FROM V_MV_RELVANTA WHERE IdRelvanta = 99"));
    ComboBox* selector = Acceso::Selector(G());
    ASSERT_EQ(selector->ListCount(), 1);
    EXPECT_EQ(selector->List(0), QStringLiteral("1"));
    EXPECT_EQ(G().PaginaActual(), 1);
    EXPECT_EQ(G().UltimaPagina(), 1);
    EXPECT_EQ(Acceso::Etiqueta(G())->Caption(), QStringLiteral("        Página        1 de 1"));
    ASSERT_EQ(Grilla().Rows(), 2);
    ASSERT_EQ(Grilla().Cols(), 5);
    EXPECT_EQ(Grilla().TextMatrix(0, 1), QStringLiteral("IdArticulo"));
    EXPECT_EQ(Grilla().TextMatrix(0, 4), QStringLiteral("ID"));
    for (int c = 1; c < Grilla().Cols(); ++c)
        EXPECT_TRUE(Grilla().TextMatrix(1, c).isEmpty());
    EXPECT_EQ(Grilla().TextMatrix(1, 0), QStringLiteral("1"));
}

// An own condition with OR is narrowed whole by the find filter.
TEST_F(PaginasGrilla, FiltroYCondicionPropiaEntreParentesis) {
    Cargar(QStringLiteral("SELECT IdArticulo, Marca, ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7 OR IdRelvanta = 8"));
    EXPECT_EQ(TodasLasPaginas().size(), 49u);
    Acceso::AgregarFiltro(G(), QStringLiteral("Marca = 'M0'"));
    std::vector<int> esperado;
    for (int i = 1; i <= 45; ++i)
        if (Marca(i) == QStringLiteral("M0"))
            esperado.push_back(i);
    for (int i = 101; i <= 104; ++i)
        esperado.push_back(i);
    EXPECT_EQ(TodasLasPaginas(), esperado);
    // A second find narrows further; "Actualizar" brings every row back.
    Acceso::AgregarFiltro(G(), QStringLiteral("ID < 100"));
    EXPECT_EQ(TodasLasPaginas().size(), esperado.size() - 4);
    Acceso::Actualizar(G());
    EXPECT_TRUE(Acceso::Filtro(G()).isEmpty());
    EXPECT_EQ(TodasLasPaginas().size(), 49u);
    // A find that leaves no row is dropped, the clerk told, and the pages are those of the rows shown.
    EXPECT_TRUE(Mensajes().empty());
    Acceso::AgregarFiltro(G(), QStringLiteral("Marca = 'ninguna'"));
    EXPECT_TRUE(Acceso::Filtro(G()).isEmpty());
    EXPECT_EQ(G().UltimaPagina(), 3);
    EXPECT_EQ(Claves().size(), 9u);   // page 3 of the 49 rows
    EXPECT_EQ(Mensajes(), std::vector<QString>{QStringLiteral(
                              "Ningún registro coincide con la búsqueda: se muestran todos los registros.")});
}

// The host deletes rows and calls CargarPaginas: the pages are counted again.
TEST_F(PaginasGrilla, RecuentoTrasBorrarFilas) {
    Cargar();
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    ASSERT_EQ(G().PaginaActual(), 3);
    gDatos().Ejecutar(QStringLiteral("DELETE V_Mv_RELVANTA WHERE ID > 18"));
    G().SQL(kSelect);
    G().CargarPaginas();
    EXPECT_EQ(G().UltimaPagina(), 1);
    EXPECT_EQ(G().PaginaActual(), 1);
    EXPECT_EQ(Acceso::Selector(G())->ListCount(), 1);
    EXPECT_EQ(Claves(), Rango(1, 18));
}

// The host adds rows and recounts straight onto a page: that page (or the last, when there are fewer) is
// loaded once, whatever page was shown.
TEST_F(PaginasGrilla, RecuentoConPaginaLaCargaUnaVez) {
    struct Caso { int desde; int pedida; int pagina; int primera; int ultima; };
    const Caso casos[] = {
        {1, 3, 3, 41, 45}, {3, 2, 2, 21, 40}, {1, 99, 3, 41, 45}, {2, 2, 2, 21, 40}, {3, 0, 3, 41, 45},
    };
    for (const Caso& c : casos) {
        Cargar();
        int desde = c.desde;
        G().CargarPagina(desde);
        ASSERT_EQ(G().PaginaActual(), c.desde);
        int eventos = 0;
        G().PaginaCargada = [&](int&) { ++eventos; };
        G().CargarPaginas(c.pedida);
        EXPECT_EQ(eventos, 1) << c.pedida;
        EXPECT_EQ(G().UltimaPagina(), 3);
        EXPECT_EQ(G().PaginaActual(), c.pagina) << c.pedida;
        EXPECT_EQ(Claves(), Rango(c.primera, c.ultima)) << c.pedida;
        G().PaginaCargada = nullptr;
    }
    // Fewer rows than the page asked for: the last page there is.
    gDatos().Ejecutar(QStringLiteral("DELETE V_Mv_RELVANTA WHERE ID > 18"));
    G().SQL(kSelect);
    G().CargarPaginas(3);
    EXPECT_EQ(G().UltimaPagina(), 1);
    EXPECT_EQ(G().PaginaActual(), 1);
    EXPECT_EQ(Claves(), Rango(1, 18));
}

// Loading a page on a shown grid paints the page with the window's next paint, once: the load's progress
// steps do not each paint the whole window on the spot.
TEST_F(PaginasGrilla, UnaPaginaSePintaUnaVezAlCargarla) {
    struct Pinturas : QObject {
        int n = 0;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::Paint)
                ++n;
            return QObject::eventFilter(o, e);
        }
    } pinturas;
    G().resize(700, 400);
    G().show();
    Cargar();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    QWidget* vista = Grilla().findChild<QAbstractItemView*>()->viewport();
    ASSERT_TRUE(vista->isVisible());
    vista->installEventFilter(&pinturas);
    for (int pagina : {2, 3, 1}) {
        pinturas.n = 0;
        G().CargarPaginas(pagina);
        EXPECT_EQ(pinturas.n, 0) << pagina;   // nothing painted inside the load
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        EXPECT_EQ(pinturas.n, 1) << pagina;
        EXPECT_EQ(G().PaginaActual(), pagina);
    }
    vista->removeEventFilter(&pinturas);

    // A load while the window holds its paints leaves the bar painted again once the window lets them go.
    auto* barra = G().findChild<QProgressBar*>(QStringLiteral("Pbar"));
    ASSERT_NE(barra, nullptr);
    G().setUpdatesEnabled(false);
    G().CargarPaginas(2);
    G().setUpdatesEnabled(true);
    EXPECT_TRUE(barra->updatesEnabled());
}

// A page query that fails shows its error and an empty page, never the whole SELECT unpaged.
TEST_F(PaginasGrilla, UnaConsultaDePaginaFallidaMuestraUnaPaginaVacia) {
    grilla_->ReadProperties(AjustesEncuesta(QStringLiteral("NoExiste")));
    ServicioMensajes::Guionizar({vb::vbIgnore});
    Cargar();
    ASSERT_FALSE(ServicioMensajes::Mostrados().empty());
    EXPECT_TRUE(Mensajes().back().contains(QStringLiteral("NoExiste"), Qt::CaseInsensitive)) << Mensajes().back().toStdString();
    EXPECT_EQ(Grilla().Rows(), 2);
    EXPECT_TRUE(Claves().empty());
    for (int c = 1; c < Grilla().Cols(); ++c)
        EXPECT_TRUE(Grilla().TextMatrix(1, c).isEmpty());
    EXPECT_EQ(Grilla().TextMatrix(0, 3), QStringLiteral("Marca"));
    // The count itself did not fail: the pages are there.
    EXPECT_EQ(G().UltimaPagina(), 3);
}

TEST_F(PaginasGrilla, UnaColumnaOcultaSigueOcultaAlPaginar) {
    G().PaginaCargada = nullptr;
    Cargar();
    Grilla().ColWidth(5, 0);
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    EXPECT_EQ(Grilla().ColWidth(5), 0);
    G().AjustarColumnas();
    EXPECT_EQ(Grilla().ColWidth(5), 0);
    EXPECT_GT(Grilla().ColWidth(4), 0);
    // A new SELECT shows its columns again.
    Cargar();
    EXPECT_NE(Grilla().ColWidth(5), 0);
}

TEST_F(PaginasGrilla, TeclasDePagina) {
    Cargar();
    TeclaGrilla(Qt::Key_PageDown);
    EXPECT_EQ(G().PaginaActual(), 2);
    TeclaGrilla(Qt::Key_PageUp);
    EXPECT_EQ(G().PaginaActual(), 1);

    // Down on the last row: the first press only counts, the second moves; an Up in between resets.
    Grilla().Row(Grilla().Rows() - 1);
    TeclaGrilla(Qt::Key_Down);
    EXPECT_EQ(G().PaginaActual(), 1);
    TeclaGrilla(Qt::Key_Up);
    Grilla().Row(Grilla().Rows() - 1);
    TeclaGrilla(Qt::Key_Down);
    EXPECT_EQ(G().PaginaActual(), 1);
    Grilla().Row(Grilla().Rows() - 1);
    TeclaGrilla(Qt::Key_Down);
    EXPECT_EQ(G().PaginaActual(), 2);

    // The host's key-down handler sees the key first; a code set to 0 stops the paging.
    std::vector<int> vistas;
    G().MSFlexGridKeyDown = [&](int& KeyCode, int&) {
        vistas.push_back(KeyCode);
        KeyCode = 0;
    };
    TeclaGrilla(Qt::Key_PageDown);
    EXPECT_EQ(G().PaginaActual(), 2);
    EXPECT_EQ(vistas, std::vector<int>{vb::vbKeyPageDown});
}

// "Cancelar carga..." stops a load: nothing is loaded, and the next load runs normally.
TEST_F(PaginasGrilla, CancelarCargaDetieneLaCarga) {
    int eventos = 0;
    G().PaginaCargada = [&](int&) { ++eventos; };
    QTimer::singleShot(0, Acceso::Cancelar(G()), [this] { Acceso::Cancelar(G())->click(); });
    Cargar();
    EXPECT_EQ(eventos, 0);
    EXPECT_TRUE(Claves().empty());
    EXPECT_FALSE(G().CargaEnCurso());
    EXPECT_FALSE(Acceso::Cancelar(G())->Visible());
    G().CargarPaginas();
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(Claves(), Rango(1, 20));
}

// A page move asked for while a load runs is refused, not run inside it.
TEST_F(PaginasGrilla, MovimientosDuranteUnaCargaSeRechazan) {
    Cargar();
    int eventos = 0;
    bool enCarga = false;
    G().PaginaCargada = [&](int&) { ++eventos; };
    QTimer::singleShot(0, &G(), [&] {
        enCarga = G().CargaEnCurso();
        int tres = 3;
        G().CargarPagina(tres);
        Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
        G().CargarGrid();
    });
    G().CargarPaginas();
    EXPECT_TRUE(enCarga);
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(G().PaginaActual(), 1);
    EXPECT_EQ(Claves(), Rango(1, 20));
    // The host's handler runs after the load, so it may start another.
    G().PaginaCargada = [&](int&) {
        if (++eventos == 2) {
            int dos = 2;
            G().CargarPagina(dos);
        }
    };
    G().CargarGrid();
    EXPECT_EQ(G().PaginaActual(), 2);
    EXPECT_EQ(Claves(), Rango(21, 40));
}

TEST_F(PaginasGrilla, LaPaginaDelEventoEsLaPaginaActual) {
    Cargar();
    G().PaginaCargada = [](int& PageNumber) { PageNumber = 3; };
    G().CargarGrid();
    EXPECT_EQ(G().PaginaActual(), 3);
}

TEST_F(PaginasGrilla, SelectsRechazados) {
    struct Caso {
        const char* sql;
        const char* mensaje;   // "" when accepted
    } casos[] = {
        {"SELECT a.ID FROM V_MV_RELVANTA a INNER JOIN V_MA_ARTICULOS b ON a.IdArticulo = b.IdArticulo", "''JOIN''"},
        {"SELECT ID FROM V_MV_RELVANTA LEFT OUTER JOIN X ON 1=1", "''JOIN''"},
        {"SELECT Marca, COUNT(*) AS N FROM V_MV_RELVANTA GROUP BY Marca", "''GROUP BY''"},
        {"SELECT Marca FROM V_MV_RELVANTA group  by Marca", ""},
        {"SELECT ID, IdArticulo AS joinder FROM V_MV_RELVANTA", ""},
        {"exec sp_algo", "''EXEC''"},
    };
    for (const auto& c : casos) {
        ServicioMensajes::LimpiarMostrados();
        G().SQL(QString::fromUtf8(c.sql));
        G().LoadQvDBGrid();
        const std::string m = c.mensaje;
        if (m.empty()) {
            EXPECT_TRUE(ServicioMensajes::Mostrados().empty() ||
                        !Mensajes()[0].contains(QStringLiteral("no admite"))) << c.sql;
            continue;
        }
        ASSERT_EQ(Mensajes().size(), 1u) << c.sql;
        EXPECT_TRUE(Mensajes()[0].contains(QString::fromUtf8(c.mensaje))) << c.sql;
        EXPECT_TRUE(Mensajes()[0].startsWith(QStringLiteral("El objeto QvDbGrid no admite la palabra reservada")) ||
                    m == "''EXEC''");
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, QStringLiteral("Aviso al Usuario"));
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].estilo, vb::vbInformation);
    }
    // A refused SQL changes nothing.
    Cargar();
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    const auto antes = Claves();
    G().SQL(QStringLiteral("SELECT ID FROM V_MV_RELVANTA a JOIN b ON 1=1"));
    G().LoadQvDBGrid();
    EXPECT_EQ(Claves(), antes);
    EXPECT_EQ(G().PaginaActual(), 2);
}

TEST_F(PaginasGrilla, CargarDosVecesDaLoMismo) {
    Cargar(kSelect + QStringLiteral(" ORDER BY Marca"));
    EXPECT_EQ(Acceso::Tabla(G()), QStringLiteral("V_MV_RELVANTA"));
    const QString campos = G().Campos();
    const QString visibles = Acceso::CamposVisibles(G());
    const QString sqlAntes = G().SQL();
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    G().LoadQvDBGrid();
    EXPECT_EQ(G().PaginaActual(), 1);
    EXPECT_EQ(G().Campos(), campos);
    EXPECT_EQ(Acceso::CamposVisibles(G()), visibles);
    EXPECT_EQ(G().SQL(), sqlAntes + QLatin1Char(' '));
    EXPECT_EQ(Acceso::FiltroCampo(G())->ListCount(), 6);   // "Todos" and the five columns
    EXPECT_EQ(Acceso::FiltroCampo(G())->List(0), QStringLiteral("Todos"));
}

// After a descending ordering by column 3 the header of column 3 is light mauve and the current cell is
// row 1, column 3, so the next page keeps the ordering column.
TEST_F(PaginasGrilla, ColorDeLaColumnaDeOrden) {
    Cargar();
    Grilla().Col(3);
    G().ImgOrdenDesc_Click();
    EXPECT_EQ(Grilla().Row(), 1);
    EXPECT_EQ(Grilla().Col(), 3);
    Grilla().Row(0);
    EXPECT_EQ(Grilla().CellBackColor(), vb::RGB(238, 214, 238));
}

// Long text and binary columns are left out; a date column is shown in the date style and ordered by
// the date itself, not by its text.
TEST_F(PaginasGrilla, ColumnasDeFechaYColumnasLargas) {
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
        "CREATE TABLE T_PRUEBA (ID INTEGER PRIMARY KEY, Nombre TEXT, Notas NTEXT, Foto BLOB, Alta DATETIME);"
        "INSERT INTO T_PRUEBA VALUES (1, 'uno', 'n', x'00', '2024-01-15 00:00:00');"
        "INSERT INTO T_PRUEBA VALUES (2, 'dos', 'n', x'00', '2023-12-31 00:00:00');"
        "INSERT INTO T_PRUEBA VALUES (3, 'tres', 'n', x'00', '2024-02-01 00:00:00');")));
    Cargar(QStringLiteral("SELECT * FROM T_PRUEBA"));
    EXPECT_EQ(G().Campos(), QStringLiteral("[ID], [Nombre], CONVERT(NVARCHAR,[Alta],103) AS [Alta], ID"));
    EXPECT_EQ(Acceso::CamposVisibles(G()), QStringLiteral("[ID], [Nombre],[Alta], ID"));
    EXPECT_EQ(Acceso::CamposFecha(G()), QStringLiteral("|4|"));
    ASSERT_EQ(Grilla().Cols(), 5);
    EXPECT_EQ(Grilla().TextMatrix(0, 3), QStringLiteral("Alta"));
    EXPECT_EQ(Grilla().TextMatrix(1, 3), QStringLiteral("15/01/2024"));
    Grilla().Col(3);
    G().ImgOrdenAsc_Click();
    EXPECT_EQ(Claves(), (std::vector<int>{2, 1, 3}));
}

// A field that fails as the field list is read, answered Retry: the list is read again from where it was,
// each field once. The search box, the columns, the select list and the date columns are those of a load
// without the failure, whichever field failed.
TEST_F(PaginasGrilla, ReintentarLaListaDeCamposNoRepiteCampos) {
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
        "CREATE TABLE T_PRUEBA (ID INTEGER PRIMARY KEY, Nombre TEXT, Notas NTEXT, Alta DATETIME, Precio INTEGER);"
        "INSERT INTO T_PRUEBA VALUES (1, 'uno', 'n', '2024-01-15 00:00:00', 5);")));
    const QString sql = QStringLiteral("SELECT * FROM T_PRUEBA");
    auto buscables = [&] {
        QStringList r;
        for (int i = 0; i < Acceso::FiltroCampo(G())->ListCount(); ++i)
            r << Acceso::FiltroCampo(G())->List(i);
        return r;
    };
    Cargar(sql);
    const QStringList items = buscables();
    const QString campos = G().Campos(), visibles = Acceso::CamposVisibles(G()), fechas = Acceso::CamposFecha(G());
    const int columnas = Grilla().Cols();
    ASSERT_EQ(items, (QStringList{"Todos", "ID", "Nombre", "Alta", "Precio"}));
    ASSERT_EQ(fechas, QStringLiteral("|3|"));
    for (const int falla : {0, 1, 3, 4}) {
        bool fallo = false;
        Acceso::PruebaCampo(G(), [&](int i) {
            if (i != falla || fallo)
                return;
            fallo = true;
            // Each case its own error: the error service stops retrying one error that keeps coming.
            throw ErrorVB(3265, QStringLiteral("campo %1 ilegible").arg(falla));
        });
        ServicioMensajes::Guionizar({vb::vbRetry});
        Cargar(sql);
        EXPECT_TRUE(fallo) << falla;
        EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u) << falla;
        EXPECT_EQ(buscables(), items) << falla;
        EXPECT_EQ(G().Campos(), campos) << falla;
        EXPECT_EQ(Acceso::CamposVisibles(G()), visibles) << falla;
        EXPECT_EQ(Acceso::CamposFecha(G()), fechas) << falla;
        EXPECT_EQ(Grilla().Cols(), columnas) << falla;
        EXPECT_EQ(Claves(), std::vector<int>{1}) << falla;
        Acceso::PruebaCampo(G(), {});
    }
}
