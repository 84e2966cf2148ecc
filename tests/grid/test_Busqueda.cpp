// Find and ordering through the real widget on the 45-row fixture: the find over all pages (cumulative,
// refreshed away, typed texts taken as literals), the date rule, the find on the page shown, the find and
// ordering menus, and column fitting. Rows are checked by their keys.
#include "PruebaGrilla.h"

#include "grid/QvDbGridSql.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

#include <map>

using namespace prueba_grilla;

namespace {

class BusquedaGrilla : public PruebaGrilla {
protected:
    TextBox* Caja() { return G().findChild<TextBox*>(QStringLiteral("txtBuscar")); }
    QToolButton* BotonBuscar() { return G().findChild<QToolButton*>(QStringLiteral("BUSCAR")); }
    QAction* Accion(const QString& clave) { return G().findChild<QAction*>(clave); }

    void ElegirCampo(const QString& campo) { ElegirCampoDeBusqueda(G(), campo); }
    void Buscar(const QString& campo, const QString& texto) { BuscarEnBarra(G(), campo, texto); }

    void Actualizar() { Accion(QStringLiteral("ACTUALIZAR"))->trigger(); }

    // Keys of all pages, sorted (the natural order of the fixture is by key anyway).
    std::vector<int> Encontradas() {
        std::vector<int> r = TodasLasPaginas();
        std::sort(r.begin(), r.end());
        return r;
    }

    // The fixture's keys (1..45) whose row meets a condition.
    template <class Pred>
    static std::vector<int> Donde(Pred pred) {
        std::vector<int> r;
        for (int i = 1; i <= 45; ++i)
            if (pred(i))
                r.push_back(i);
        return r;
    }
    static QString IdArticulo(int i) { return QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')); }
    static QString Descripcion(int i) { return QStringLiteral("Articulo %1").arg(i, 2, 10, QLatin1Char('0')); }
};

bool Contiene(const QString& texto, const QString& buscado) { return texto.contains(buscado, Qt::CaseInsensitive); }

}  // namespace

// Each find over all pages narrows the rows left by the one before; "Actualizar" brings them all back.
TEST_F(BusquedaGrilla, EnTodasLasPaginasAcumulaYActualizarRestaura) {
    Cargar();
    ASSERT_EQ(G().Find(), 2);
    int eventos = 0;
    G().PaginaCargada = [&](int&) { ++eventos; };

    Buscar(QStringLiteral("Marca"), QStringLiteral("m1"));
    const auto conM1 = Donde([](int i) { return Marca(i) == QStringLiteral("M1"); });
    EXPECT_EQ(eventos, 1);
    EXPECT_TRUE(Caja()->Text().isEmpty());
    EXPECT_EQ(G().PaginaActual(), 1);
    EXPECT_EQ(Encontradas(), conM1);

    // The second find, on another field, keeps the first.
    Buscar(QStringLiteral("DescripcionArticulo"), QStringLiteral("articulo 1"));
    const auto ambas = Donde([](int i) { return Marca(i) == QStringLiteral("M1") && Contiene(Descripcion(i), QStringLiteral("articulo 1")); });
    ASSERT_FALSE(ambas.empty());
    ASSERT_LT(ambas.size(), conM1.size());
    EXPECT_EQ(Encontradas(), ambas);
    EXPECT_EQ(G().UltimaPagina(), 1);

    Actualizar();
    EXPECT_TRUE(Acceso::Filtro(G()).isEmpty());
    EXPECT_EQ(G().UltimaPagina(), 3);
    EXPECT_EQ(Encontradas(), Rango(1, 45));
}

// "Todos" looks in every column of the grid; the button does what Enter does.
TEST_F(BusquedaGrilla, TodosLosCamposConElBoton) {
    Cargar();
    ElegirCampo(QStringLiteral("Todos"));
    Caja()->Text(QStringLiteral("2"));
    BotonBuscar()->click();
    EXPECT_EQ(Encontradas(), Donde([](int i) {
                  return Contiene(IdArticulo(i), QStringLiteral("2")) || Contiene(Descripcion(i), QStringLiteral("2")) ||
                         Contiene(Marca(i), QStringLiteral("2")) || Precio(i) == 2 || QString::number(i).contains(u'2');
              }));
    EXPECT_TRUE(Caja()->Text().isEmpty());
}

// A field shown under an alias is found through the column behind it; on the page shown a caption the
// host wrote over the header does not hide the field.
TEST_F(BusquedaGrilla, CamposConAlias) {
    Cargar(QStringLiteral("SELECT IdArticulo, DescripcionArticulo AS [Descripcion del Articulo], Marca as Fabricante, "
                          "Precio, ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7"));
    Buscar(QStringLiteral("Fabricante"), QStringLiteral("M1"));
    Buscar(QStringLiteral("Descripcion del Articulo"), QStringLiteral("articulo 1"));
    EXPECT_EQ(Encontradas(), Donde([](int i) {
                  return Marca(i) == QStringLiteral("M1") && Contiene(Descripcion(i), QStringLiteral("articulo 1"));
              }));
    Actualizar();
    Buscar(QStringLiteral("Todos"), QStringLiteral("m2"));
    EXPECT_EQ(Encontradas(), Donde([](int i) { return Marca(i) == QStringLiteral("M2"); }));
    Actualizar();

    BotonBuscar()->menu()->actions()[0]->trigger();
    Grilla().TextMatrix(0, 3, QStringLiteral("Competidor"));
    Buscar(QStringLiteral("Fabricante"), QStringLiteral("M3"));
    EXPECT_EQ(Grilla().Col(), 3);
    EXPECT_EQ(Grilla().Row(), 17);
    EXPECT_EQ(Grilla().CellBackColor(), vb::RGB(192, 232, 232));
}

// A blank search box asks for the text. Over all pages a cancelled answer leaves the filter and loads
// the rows again.
TEST_F(BusquedaGrilla, CajaVaciaPideElTexto) {
    Cargar();
    Buscar(QStringLiteral("Marca"), QStringLiteral("M2"));
    const auto conM2 = Donde([](int i) { return Marca(i) == QStringLiteral("M2"); });
    ASSERT_EQ(Encontradas(), conM2);

    ServicioMensajes::GuionizarEntradas({std::nullopt, QStringLiteral("articulo 2")});
    int eventos = 0;
    G().PaginaCargada = [&](int&) { ++eventos; };
    Buscar(QStringLiteral("Marca"), QStringLiteral("   "));
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    const auto& caja = ServicioMensajes::Mostrados()[0];
    EXPECT_EQ(caja.tipo, TipoMensaje::Entrada);
    EXPECT_EQ(caja.texto, QStringLiteral("Campo seleccionado: Marca\r\nIngrese el texto que desea buscar para el campo "
                                         "seleccionado: "));
    EXPECT_EQ(eventos, 1);
    EXPECT_EQ(Encontradas(), conM2);

    // The answer given is the text searched.
    Buscar(QStringLiteral("DescripcionArticulo"), QString());
    EXPECT_EQ(Encontradas(), Donde([](int i) {
                  return Marca(i) == QStringLiteral("M2") && Contiene(Descripcion(i), QStringLiteral("articulo 2"));
              }));
}

// The typed text is a value: apostrophes, wildcards, brackets, comment and statement marks find exactly
// the rows whose text holds them, in one field and in all of them, and break nothing.
TEST_F(BusquedaGrilla, TextosHostilesSonLiterales) {
    std::map<int, QString> descripciones;
    for (int i = 1; i <= 45; ++i)
        descripciones[i] = Descripcion(i);
    const QStringList hostiles = {
        QStringLiteral("O'Brien"),      QStringLiteral("50% dto"),  QStringLiteral("500 dto"),
        QStringLiteral("a_b"),          QStringLiteral("axb"),      QStringLiteral("caja [x] 1"),
        QStringLiteral("fin] y"),       QStringLiteral("uno -- dos"), QStringLiteral("a;b"),
        QStringLiteral("c:\\tmp"),      QStringLiteral("'; DROP TABLE V_MV_RELVANTA; --"),
    };
    QString sql;
    for (int k = 0; k < hostiles.size(); ++k) {
        const int id = 201 + k;
        descripciones[id] = hostiles[k];
        QString d = hostiles[k];
        d.replace(QStringLiteral("'"), QStringLiteral("''"));
        sql += QStringLiteral("INSERT INTO V_MV_RELVANTA (ID, IdArticulo, DescripcionArticulo, Marca, Precio, IdRelvanta) "
                              "VALUES (%1, 'H%2', '%3', 'MH', 0, 7);")
                   .arg(id)
                   .arg(k)
                   .arg(d);
    }
    ASSERT_TRUE(base_->EjecutarSqlite(sql));
    G().PageSize(100);
    Cargar();
    ASSERT_EQ(Encontradas().size(), 45u + hostiles.size());

    const QStringList textos = {QStringLiteral("'"),  QStringLiteral("O'Brien"), QStringLiteral("50%"),
                                QStringLiteral("%"),  QStringLiteral("_"),       QStringLiteral("a_b"),
                                QStringLiteral("["),  QStringLiteral("[x]"),     QStringLiteral("]"),
                                QStringLiteral("--"), QStringLiteral(";"),       QStringLiteral("\\"),
                                QStringLiteral("'; DROP TABLE V_MV_RELVANTA; --")};
    for (const QString& campo : {QStringLiteral("DescripcionArticulo"), QStringLiteral("Todos")}) {
        for (const QString& t : textos) {
            std::vector<int> esperado;
            for (const auto& [id, d] : descripciones)
                if (Contiene(d, t))
                    esperado.push_back(id);
            ASSERT_FALSE(esperado.empty()) << t.toStdString();
            ServicioMensajes::LimpiarMostrados();
            Buscar(campo, t);
            EXPECT_TRUE(ServicioMensajes::Mostrados().empty()) << campo.toStdString() << " " << t.toStdString();
            EXPECT_EQ(Encontradas(), esperado) << campo.toStdString() << " " << t.toStdString();
            Actualizar();
        }
    }
    EXPECT_EQ(Encontradas().size(), 45u + hostiles.size());
}

// The condition as sent to SQL Server: the literal formatter's doubled apostrophes, the wildcards escaped
// and the ESCAPE clause; a date as an ISO range over its day, or the moment when a time was typed.
TEST(BusquedaSql, CondicionesDeBusqueda) {
    EXPECT_EQ(QvDbGridSql::CondicionContiene(QStringLiteral("[Nombre]"), QStringLiteral("50%'_[x]\\")),
              QStringLiteral("CONVERT(NVARCHAR(MAX),[Nombre]) LIKE '%50\\%''\\_\\[x]\\\\%' ESCAPE '\\'"));
    EXPECT_EQ(QvDbGridSql::CondicionContiene(QStringLiteral("[A]"), QStringLiteral("]--;")),
              QStringLiteral("CONVERT(NVARCHAR(MAX),[A]) LIKE '%]--;%' ESCAPE '\\'"));
    EXPECT_EQ(QvDbGridSql::CondicionFecha(QStringLiteral("[Alta]"), QDateTime(QDate(2024, 12, 31), QTime(0, 0))),
              QStringLiteral("([Alta] >= '2024-12-31' AND [Alta] < '2025-01-01')"));
    EXPECT_EQ(QvDbGridSql::CondicionFecha(QStringLiteral("[Alta]"), QDateTime(QDate(2024, 1, 15), QTime(10, 30))),
              QStringLiteral("[Alta] = '2024-01-15 10:30:00'"));
}

namespace {

// A table with a date column (declared DATETIME, so the field list reports a date) after a long text
// column that the field list leaves out, and a text column after the date.
class BusquedaFechas : public BusquedaGrilla {
protected:
    void SetUp() override {
        BusquedaGrilla::SetUp();
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
            "CREATE TABLE T_FECHAS (ID INTEGER PRIMARY KEY, Notas NTEXT, Nombre TEXT COLLATE SQLSRV, Alta DATETIME, "
            "Codigo TEXT COLLATE SQLSRV);"
            "INSERT INTO T_FECHAS VALUES (1, 'n', 'uno', '2024-01-15 00:00:00', 'C1');"
            "INSERT INTO T_FECHAS VALUES (2, 'n', 'dos', '2024-01-15 10:30:00', 'C2');"
            "INSERT INTO T_FECHAS VALUES (3, 'n', 'tres', '2024-01-16 00:00:00', 'C3');"
            "INSERT INTO T_FECHAS VALUES (4, 'n', 'cuatro 15/01/2024', '2023-05-01 00:00:00', 'C14');")));
        Cargar(QStringLiteral("SELECT * FROM T_FECHAS"));
        ASSERT_EQ(Encontradas(), Rango(1, 4));
    }
};

}  // namespace

// One date field with a text that is no date: the message, and nothing changes, the box keeps the text.
TEST_F(BusquedaFechas, UnaFechaNoValidaSeRechaza) {
    Buscar(QStringLiteral("Codigo"), QStringLiteral("C1"));
    ASSERT_EQ(Encontradas(), (std::vector<int>{1, 4}));
    int eventos = 0;
    G().PaginaCargada = [&](int&) { ++eventos; };
    const QString filtro = Acceso::Filtro(G());
    ServicioMensajes::LimpiarMostrados();

    Buscar(QStringLiteral("Alta"), QStringLiteral("15 de enero"));
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    const auto& m = ServicioMensajes::Mostrados()[0];
    EXPECT_EQ(m.texto, QStringLiteral("Debe Ingresar un Formato de Fecha Válido."));
    EXPECT_EQ(m.titulo, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(m.estilo, vb::vbInformation);
    EXPECT_EQ(Caja()->Text(), QStringLiteral("15 de enero"));
    EXPECT_EQ(eventos, 0);
    EXPECT_EQ(Acceso::Filtro(G()), filtro);
    EXPECT_EQ(Encontradas(), (std::vector<int>{1, 4}));
}

// A date finds its whole day, or the moment typed; the field after the date column is a text field
// (dates are known by name, not by a position that counts the columns left out).
TEST_F(BusquedaFechas, FechasYCamposDeTexto) {
    struct Caso {
        const char* campo;
        const char* texto;
        std::vector<int> esperado;
    } casos[] = {
        {"Alta", "15/01/2024", {1, 2}},
        {"Alta", "2024-01-16", {3}},
        {"Alta", "15/01/2024 10:30", {2}},
        {"Codigo", "C1", {1, 4}},
        // "Todos" with a date: the date column joins by its day, the text columns by their text.
        {"Todos", "15/01/2024", {1, 2, 4}},
        // "Todos" with no date: the date column is left out.
        {"Todos", "2024", {4}},
        {"Todos", "tres", {3}},
    };
    for (const auto& c : casos) {
        ServicioMensajes::LimpiarMostrados();
        Buscar(QString::fromUtf8(c.campo), QString::fromUtf8(c.texto));
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty()) << c.campo << " " << c.texto;
        EXPECT_EQ(Encontradas(), c.esperado) << c.campo << " " << c.texto;
        EXPECT_TRUE(Caja()->Text().isEmpty());
        Actualizar();
    }
}

// On the page shown: the matching cells are marked, the last one is the current cell, nothing is read;
// marks stay until the page is loaded again.
TEST_F(BusquedaGrilla, EnLaPaginaActualMarcaCeldas) {
    Cargar();
    BotonBuscar()->menu()->actions()[0]->trigger();
    ASSERT_EQ(G().Find(), 1);
    int eventos = 0;
    G().PaginaCargada = [&](int&) { ++eventos; };
    const long marca = vb::RGB(192, 232, 232);
    auto marcada = [&](int r, int c) {
        Grilla().Row(r);
        Grilla().Col(c);
        return Grilla().CellBackColor() == marca;
    };

    // One field: only its column. Marca is column 3; rows 1..20 of page 1.
    Buscar(QStringLiteral("Marca"), QStringLiteral("m3"));
    EXPECT_EQ(eventos, 0);
    EXPECT_TRUE(Caja()->Text().isEmpty());
    const auto conM3 = Donde([](int i) { return i <= 20 && Marca(i) == QStringLiteral("M3"); });
    ASSERT_FALSE(conM3.empty());
    EXPECT_EQ(Grilla().Row(), conM3.back());
    EXPECT_EQ(Grilla().Col(), 3);
    for (int r = 1; r <= 20; ++r)
        for (int c = 1; c < Grilla().Cols(); ++c)
            EXPECT_EQ(marcada(r, c), c == 3 && Marca(r) == QStringLiteral("M3")) << r << "," << c;

    // "Todos": every column; the earlier marks stay.
    Buscar(QStringLiteral("Todos"), QStringLiteral("a07"));
    EXPECT_EQ(Grilla().Row(), 7);
    EXPECT_EQ(Grilla().Col(), 1);
    EXPECT_TRUE(marcada(7, 1));
    EXPECT_FALSE(marcada(7, 2));
    EXPECT_TRUE(marcada(conM3.front(), 3));

    // A blank text (the input box cancelled) marks nothing.
    ServicioMensajes::GuionizarEntradas({std::nullopt});
    Grilla().Row(1);
    Grilla().Col(2);
    Buscar(QStringLiteral("Todos"), QString());
    EXPECT_EQ(Grilla().Row(), 1);
    EXPECT_EQ(Grilla().Col(), 2);
    EXPECT_EQ(eventos, 0);
    EXPECT_TRUE(Acceso::Filtro(G()).isEmpty());

    // A page load clears the marks.
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    Acceso::Boton(G(), QStringLiteral("cmdAnterior"))->click();
    EXPECT_FALSE(marcada(7, 1));
    EXPECT_FALSE(marcada(conM3.front(), 3));
}

// The menus choose the mode and mark it; the entry already marked changes nothing.
TEST_F(BusquedaGrilla, MenusDeBusquedaYOrden) {
    Cargar();
    struct Caso {
        QMenu* menu;
        std::function<int()> modo;
        QString textos[2];
    };
    const Caso casos[] = {
        {BotonBuscar()->menu(), [&] { return G().Find(); },
         {QStringLiteral("Buscar en Página Actual"), QStringLiteral("Buscar en todas las Páginas")}},
        {G().findChild<QToolButton*>(QStringLiteral("Orden"))->menu(), [&] { return G().Order(); },
         {QStringLiteral("Ordemaniento Individual"), QStringLiteral("Ordenamiento Múltiple")}},
    };
    for (const auto& c : casos) {
        const auto items = c.menu->actions();
        const int inicial = c.modo();
        items[inicial - 1]->trigger();   // already marked
        EXPECT_EQ(c.modo(), inicial);
        EXPECT_EQ(items[inicial - 1]->text(), QStringLiteral("» ") + c.textos[inicial - 1]);
        for (int elegido : {1, 2, 1}) {
            items[elegido - 1]->trigger();
            EXPECT_EQ(c.modo(), elegido);
            EXPECT_EQ(items[elegido - 1]->text(), QStringLiteral("» ") + c.textos[elegido - 1]);
            EXPECT_EQ(items[2 - elegido]->text().trimmed(), c.textos[2 - elegido]);
            EXPECT_FALSE(items[2 - elegido]->text().contains(QStringLiteral("»")));
        }
    }
}

// A find over all pages keeps the ordering chosen; ordering a found set pages it in that order.
TEST_F(BusquedaGrilla, OrdenarLoEncontrado) {
    Cargar();
    Buscar(QStringLiteral("Marca"), QStringLiteral("M0"));
    Grilla().Col(4);   // Precio
    G().ImgOrdenDesc_Click();
    std::vector<int> esperado = Donde([](int i) { return Marca(i) == QStringLiteral("M0"); });
    std::stable_sort(esperado.begin(), esperado.end(), [](int a, int b) { return Precio(a) > Precio(b); });
    EXPECT_EQ(TodasLasPaginas(), esperado);
    Buscar(QStringLiteral("Precio"), QStringLiteral("0"));
    esperado.erase(std::remove_if(esperado.begin(), esperado.end(), [](int i) { return Precio(i) != 0; }), esperado.end());
    ASSERT_FALSE(esperado.empty());
    EXPECT_EQ(TodasLasPaginas(), esperado);
    // Natural order again: by key.
    G().findChild<Image*>(QStringLiteral("ImgOrdenN"))->Click();
    std::sort(esperado.begin(), esperado.end());
    EXPECT_EQ(TodasLasPaginas(), esperado);
}

// "Ajustar Columnas" fits the widths to the texts and tells the host.
TEST_F(BusquedaGrilla, AjustarColumnas) {
    Cargar();
    int avisos = 0;
    G().ColumnasAjustadas = [&] { ++avisos; };
    Grilla().ColWidth(2, 100);
    Grilla().ColWidth(3, 9000);
    Accion(QStringLiteral("AJUSTACOL"))->trigger();
    EXPECT_EQ(avisos, 1);
    // "DescripcionArticulo" (19 letters) is the longest text of column 2; "Marca" (5) of column 3.
    EXPECT_EQ(Grilla().ColWidth(2), Acceso::AnchoX(G(), 19) + 500);
    EXPECT_EQ(Grilla().ColWidth(3), Acceso::AnchoX(G(), 5) + 500);
}
