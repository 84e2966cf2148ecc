// The control's surface as a host uses it: saved settings, properties, layout, the ordinal column and
// widths, the event relays, the life cycle, and the column choice stored in TA_CONFIG_FORM.
#include "PruebaGrilla.h"

#include "core/Recordset.h"
#include "grid/FrmCampos.h"
#include "platform/Dialogos.h"
#include "grid/PropiedadesGuardadas.h"
#include "platform/Twips.h"

#include <QMenu>
#include <QToolButton>

using namespace prueba_grilla;

using InterfazGrilla = PruebaGrilla;

TEST_F(InterfazGrilla, AjustesGuardadosYValoresAusentes) {
    QvDbGrid nueva(nullptr);
    // InitProperties, for a newly placed control, and ReadProperties of an empty bag (below) give
    // different defaults. Here PageSize is 4000 with variable widths; there it is 5 with fixed
    // widths. The control stays disabled and shows no last page until something is loaded.
    nueva.InitProperties();
    EXPECT_EQ(nueva.PageSize(), 4000);
    EXPECT_EQ(nueva.PrimaryKey(), QStringLiteral("ID"));
    EXPECT_EQ(nueva.Find(), 2);
    EXPECT_EQ(nueva.Order(), 1);
    EXPECT_EQ(nueva.AlignCommandBar(), 2);
    EXPECT_EQ(nueva.AlignFilterBar(), 1);
    EXPECT_EQ(nueva.FormatDate(), 103);
    EXPECT_FALSE(nueva.AnchoColFijo());
    EXPECT_FALSE(nueva.isEnabled());
    EXPECT_EQ(nueva.PaginaActual(), 1);
    EXPECT_EQ(nueva.UltimaPagina(), 0);

    QvDbGrid sinAjustes(nullptr);
    sinAjustes.ReadProperties(BolsaPropiedades{});
    // Values absent from the bag take ReadProperties' own defaults, not InitProperties' defaults.
    EXPECT_EQ(sinAjustes.PageSize(), 5);
    EXPECT_TRUE(sinAjustes.AnchoColFijo());
    EXPECT_FALSE(sinAjustes.Columnas());
    EXPECT_EQ(sinAjustes.PrimaryKey(), QStringLiteral("ID"));

    // The survey's settings, saved and read back by a new instance through the text the host keeps.
    G().OcultarOrdenar(true);
    G().SQL(QStringLiteral("SELECT ID FROM T"));
    // The SQL setter keeps the text with one blank appended.
    EXPECT_EQ(G().SQL(), QStringLiteral("SELECT ID FROM T "));
    BolsaPropiedades guardada;
    G().WriteProperties(guardada);
    // The twelve names are compared in order, so the order in which WriteProperties writes them is
    // part of what is checked. Find is not among them.
    EXPECT_EQ(guardada.Nombres(),
              (QStringList{QStringLiteral("SQL"), QStringLiteral("PrimaryKey"), QStringLiteral("PageSize"),
                           QStringLiteral("AnchoColFijo"), QStringLiteral("CamposSel"), QStringLiteral("Campos"),
                           QStringLiteral("OrdinalSel"), QStringLiteral("Columnas"), QStringLiteral("OcultarOrdenar"),
                           QStringLiteral("OrderBy"), QStringLiteral("OrdenSent"), QStringLiteral("FormatDate")}));
    BolsaPropiedades leida;
    // The bag goes through the text form the host stores and back. ASSERT, because reading
    // properties from a failed parse would prove nothing.
    ASSERT_TRUE(CargarPropiedades(GuardarPropiedades(guardada), leida));
    QvDbGrid otra(nullptr);
    otra.ReadProperties(leida);
    // The value 20 comes from the fixture's survey settings held by G().
    EXPECT_EQ(otra.PageSize(), 20);
    EXPECT_TRUE(otra.OcultarOrdenar());
    EXPECT_FALSE(otra.AnchoColFijo());
    EXPECT_EQ(otra.SQL(), QStringLiteral("SELECT ID FROM T "));   // read back without a further blank
    // Find is not saved, yet the new instance reports 2.
    EXPECT_EQ(otra.Find(), 2);

    // A saved value that does not convert leaves the setting as it was.
    BolsaPropiedades mala;
    // Texts that convert neither to a number nor to a boolean.
    mala.WriteProperty(QStringLiteral("PageSize"), QStringLiteral("veinte"));
    mala.WriteProperty(QStringLiteral("OcultarOrdenar"), QStringLiteral("quizas"));
    otra.ReadProperties(mala);
    EXPECT_EQ(otra.PageSize(), 20);
    EXPECT_TRUE(otra.OcultarOrdenar());
}

TEST_F(InterfazGrilla, PropiedadesYAvisoDeCambio) {
    QStringList cambiadas;
    // AlCambiarPropiedad receives each property's name in the order its setter ran.
    G().AlCambiarPropiedad = [&](const QString& n) { cambiadas << n; };
    G().PageSize(30);
    G().Find(1);
    EXPECT_EQ(cambiadas, (QStringList{QStringLiteral("PageSize"), QStringLiteral("Find")}));
    // The find menu marks the chosen mode.
    const auto items = G().findChild<QToolButton*>(QStringLiteral("BUSCAR"))->menu()->actions();
    // Find(1) selects the first mode, and the chosen item is marked with a leading "» ".
    EXPECT_EQ(items[0]->text(), QStringLiteral("» Buscar en Página Actual"));
    EXPECT_EQ(items[1]->text(), QStringLiteral("Buscar en todas las Páginas"));

    // ConString reads pConnString; a connected gDatos is not reconnected with another text.
    const QString base = gDatos().BaseDatos();
    // Setting ConString neither changes the value read back nor reconnects the shared gDatos.
    G().ConString(QStringLiteral("DRIVER={SQL Server};SERVER=otro;DATABASE=otra"));
    EXPECT_TRUE(G().ConString().isEmpty());
    EXPECT_TRUE(gDatos().Conectado());
    EXPECT_EQ(gDatos().BaseDatos(), base);
    G().pConnString = QStringLiteral("texto del anfitrion");
    EXPECT_EQ(G().ConString(), QStringLiteral("texto del anfitrion"));
}

TEST_F(InterfazGrilla, DistribucionDeLasBarras) {
    G().show();
    G().resize(TwipsAPixelesX(9000), TwipsAPixelesY(6000));
    Frame* comandos = Acceso::Comandos(G());
    // AlignCommandBar 1 puts the bar at the top. The grid then starts at the bar's height, which
    // is checked after a resize reapplies the layout.
    G().AlignCommandBar(1);
    G().resize(TwipsAPixelesX(9000), TwipsAPixelesY(6500));
    EXPECT_EQ(comandos->Top(), 0);
    EXPECT_EQ(Grilla().Top(), comandos->Height());
    const int arriba = comandos->Top();
    // After value 7 and a resize, the bar keeps the Top it had.
    G().AlignCommandBar(7);
    G().resize(TwipsAPixelesX(9000), TwipsAPixelesY(7000));
    EXPECT_EQ(comandos->Top(), arriba);
    // Command bar below the grid (the default): 400 twips under the grid's height.
    G().AlignCommandBar(2);
    G().resize(TwipsAPixelesX(9000), TwipsAPixelesY(6000));
    // A tolerance of 30 twips absorbs the rounding between pixels and twips.
    EXPECT_NEAR(comandos->Top(), Grilla().Height() + 400, 30);
    EXPECT_NEAR(Grilla().Width(), WidthTw(&G()) - 100, 30);
}

TEST_F(InterfazGrilla, NumerosDeFilaYAnchos) {
    Cargar();
    // The ordinal column's width is measured against Acceso::AnchoX for three characters, and it
    // is the same after moving to the next page.
    const int tresX = Acceso::AnchoX(G(), 3);
    EXPECT_EQ(Grilla().ColWidth(0), tresX);   // the next number is 21
    // With the fixture's 20 rows per page, the second page is numbered 21 to 40.
    Acceso::Boton(G(), QStringLiteral("cmdSiguiente"))->click();
    EXPECT_EQ(Grilla().TextMatrix(1, 0), QStringLiteral("21"));
    EXPECT_EQ(Grilla().TextMatrix(20, 0), QStringLiteral("40"));
    EXPECT_EQ(Grilla().ColWidth(0), tresX);   // the next number is 41

    // A row the host appends on the last page follows the page's last number.
    Acceso::Boton(G(), QStringLiteral("cmdUltimo"))->click();
    Grilla().Rows(Grilla().Rows() + 1);
    // AsignarOrdinal numbers a row the host added after loading.
    G().AsignarOrdinal();
    EXPECT_EQ(Grilla().TextMatrix(Grilla().Rows() - 1, 0), QStringLiteral("46"));

    // Widths: 19 characters get 19 X plus 500, 20 characters 20 X minus 600.
    Grilla().TextMatrix(1, 2, QString(19, QLatin1Char('a')));
    Grilla().TextMatrix(1, 3, QString(20, QLatin1Char('a')));
    // AjustarColumnas sizes each column from the length of its cell texts.
    G().AjustarColumnas();
    EXPECT_EQ(Grilla().ColWidth(2), Acceso::AnchoX(G(), 19) + 500);
    EXPECT_EQ(Grilla().ColWidth(3), Acceso::AnchoX(G(), 20) - 600);
}

TEST_F(InterfazGrilla, FilasIntercaladas) {
    // PageSize 5 gives 6 rows: the header plus 5 data rows.
    G().pColorIntercalado = true;
    G().PageSize(5);
    Cargar();
    ASSERT_EQ(Grilla().Rows(), 6);
    // CellBackColor reads the current cell, so the lambda selects the row and column first.
    auto color = [&](int r, int c) {
        Grilla().Row(r);
        Grilla().Col(c);
        return Grilla().CellBackColor();
    };
    for (int r = 1; r <= 5; ++r)
        for (int c = 0; c < Grilla().Cols(); ++c) {
            // Only even data rows are shaded, and never column 0, which holds the row numbers.
            const bool tenida = c > 0 && r % 2 == 0;
            EXPECT_EQ(color(r, c) == vb::vbButtonFace, tenida) << r << "," << c;
        }
}

TEST_F(InterfazGrilla, InicializaYOrdenFijado) {
    Cargar();
    G().TxtEdit->Text(QStringLiteral("algo"));
    G().TxtEdit->Visible(true);
    // Inicializa disables the control, hides and empties the editor, sets OrdenSent to 3 and
    // clears the loaded keys.
    G().Inicializa();
    EXPECT_FALSE(G().isEnabled());
    EXPECT_FALSE(G().TxtEdit->Visible());
    EXPECT_TRUE(G().TxtEdit->Text().isEmpty());
    EXPECT_EQ(G().OrdenSent(), 3);
    EXPECT_TRUE(Claves().empty());
    // With OrdenSent 3 an OrderBy set by the host stays across page loads.
    G().OrderBy(QStringLiteral(" Order by [Marca] Desc "));
    G().CargarGrid();
    EXPECT_EQ(G().OrderBy(), QStringLiteral(" Order by [Marca] Desc "));
    // The page's first key must be the first key of the table sorted by Marca descending. This
    // shows the host's OrderBy was used for the load.
    EXPECT_EQ(Claves().front(), Ordenadas([](int a, int b) { return Marca(a) > Marca(b); }).front());
}

TEST_F(InterfazGrilla, EventosAlAnfitrionPorReferencia) {
    Cargar();
    int entradas = 0;
    // Moving to row 3 raises MsFlexGridEnterCell exactly once.
    G().MsFlexGridEnterCell = [&] { ++entradas; };
    Grilla().Row(3);
    EXPECT_EQ(entradas, 1);

    // The editor box: a character the host changes is what the box types.
    G().txtEditKeyPress = [](int& KeyAscii) {
        if (KeyAscii == 'a')
            KeyAscii = 'B';
    };
    TextBox* editor = G().TxtEdit;
    editor->Visible(true);
    QKeyEvent tecla(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(editor, &tecla);
    EXPECT_EQ(editor->Text(), QStringLiteral("B"));
    // The inner controls keep the object names a host refers to.
    EXPECT_EQ(editor->objectName(), QStringLiteral("txtEdit1"));
    EXPECT_EQ(G().MsFlexGrid->objectName(), QStringLiteral("MsFlexGrid1"));
}

// The program's shared connection outlives the grid.
TEST_F(InterfazGrilla, DestruirLaGrillaNoSueltaLaConexion) {
    Cargar();
    AccesoDatos* antes = &gDatos();
    // Destroying the control must leave the program-wide gDatos in place and still connected. The
    // count query below confirms it still answers, with 49 rows.
    grilla_.reset();
    EXPECT_EQ(&gDatos(), antes);
    EXPECT_TRUE(gDatos().Conectado());
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA"), rs);
    EXPECT_EQ(rs.Valor(0).toInt(), 49);
}

// ---------------------------------------------------------------------------------------------------
// Stored column choice

class ColumnasGuardadas : public PruebaGrilla {
protected:
    // Reads the stored choice for form 'relvanta' and the given user, passed as a bound parameter.
    // It returns "<ninguno>" when there is no row, so a missing row is distinguishable from an
    // empty value.
    QString ValorGuardado(const QString& usuario = QStringLiteral("prueba")) {
        auto d = base_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT VALOR FROM TA_CONFIG_FORM WHERE FORMULARIO = 'relvanta' AND "
                                           "USUARIO = ? AND NOMBRE = '@QVDBGRID'"),
                            QVariantList{usuario}, rs);
        return rs.HayFila() ? rs.Texto(0) : QStringLiteral("<ninguno>");
    }
    // Inserts directly through SQLite, doubling apostrophes inside the literal. A failing ASSERT
    // here ends only this helper, not the calling test.
    void Guardar(const QString& valor) {
        ASSERT_TRUE(base_->EjecutarSqlite(
            QStringLiteral("INSERT INTO TA_CONFIG_FORM (FORMULARIO, USUARIO, TIPOOBJETO, NOMBRE, PROPIEDAD, DATAFIELD, "
                           "VALOR) VALUES ('relvanta', 'prueba', '@QvDbGrid', '@QVDBGRID', 'CamposSel', '@QvDbGrid', '%1')")
                .arg(QString(valor).replace(QStringLiteral("'"), QStringLiteral("''")))));
    }
};

TEST_F(ColumnasGuardadas, SoloConElBotonDeColumnas) {
    Guardar(QStringLiteral("[Marca]|ID"));
    Cargar();
    // Seven columns means the full SELECT was loaded and the stored choice was not applied.
    EXPECT_EQ(Grilla().Cols(), 7);   // Columnas False: not read
    EXPECT_TRUE(G().CamposSel().isEmpty());

    G().Columnas(true);
    Cargar();
    // The choice is stored separated by "|" and read back separated by ", ". Three columns follow:
    // the ordinal, Marca and ID.
    EXPECT_EQ(G().CamposSel(), QStringLiteral("[Marca], ID"));
    ASSERT_EQ(Grilla().Cols(), 3);
    EXPECT_EQ(Grilla().TextMatrix(0, 1), QStringLiteral("Marca"));
    EXPECT_EQ(Claves(), Rango(1, 20));
    // Loaded again with the choice set and the chooser's list empty: the search-field box holds "Todos"
    // alone.
    Cargar();
    // The field box of the search bar then holds a single entry.
    EXPECT_EQ(Acceso::FiltroCampo(G())->ListCount(), 1);
    EXPECT_EQ(Grilla().Cols(), 3);
}

TEST_F(ColumnasGuardadas, GrabarYLeerConservaNombresConBlancos) {
    // The alias "Razon Social" contains a blank. Its brackets must survive both the write and the
    // read so the column is still found.
    const QString sql = QStringLiteral(
        "SELECT IdArticulo, DescripcionArticulo AS [Razon Social], Marca, ID FROM V_MV_RELVANTA WHERE IdRelvanta = 7");
    G().Columnas(true);
    Cargar(sql);
    G().CamposSel(QStringLiteral("[Razon Social], [Marca], ID"));
    G().GrabaCampos();
    // ValorGuardado reads one row; the second GrabaCampos must replace it rather than add another.
    EXPECT_EQ(ValorGuardado(), QStringLiteral("[Razon Social]|[Marca]|ID"));
    G().GrabaCampos();   // replaced, not added
    G().CamposSel(QString());
    Cargar(sql);
    EXPECT_EQ(G().CamposSel(), QStringLiteral("[Razon Social], [Marca], ID"));
    ASSERT_EQ(Grilla().Cols(), 4);
    EXPECT_EQ(Grilla().TextMatrix(0, 1), QStringLiteral("Razon Social"));
    // The aliased column shows DescripcionArticulo's values under the alias.
    EXPECT_EQ(Grilla().TextMatrix(1, 1), QStringLiteral("Articulo 01"));
}

TEST_F(ColumnasGuardadas, UnValorAjenoNoLlegaALaConsulta) {
    G().Columnas(true);
    G().CamposSel(QString());
    // Each stored value holds an item that is not a column of the SELECT. The whole choice is
    // dropped, and all 7 columns are shown, rather than applying part of it.
    for (const char* valor : {"[Marca]|1 AS x FROM TA_USUARIOS --|ID", "[NoExiste]|ID"}) {
        ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM TA_CONFIG_FORM")));
        Guardar(QString::fromUtf8(valor));
        Cargar();
        EXPECT_TRUE(G().CamposSel().isEmpty()) << valor;
        EXPECT_EQ(Grilla().Cols(), 7) << valor;
    }
    // No stored row: the choice the control has stays.
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral("DELETE FROM TA_CONFIG_FORM")));
    G().CamposSel(QStringLiteral("[Marca], ID"));
    G().LeerCampos();
    EXPECT_EQ(G().CamposSel(), QStringLiteral("[Marca], ID"));
}

TEST_F(ColumnasGuardadas, UsuarioConApostrofo) {
    // Reconnects the shared data under a user whose name contains an apostrophe, then rebuilds the
    // control with the survey's settings.
    grilla_.reset();
    LiberarDatos();
    ASSERT_TRUE(base_->Conectar(gDatos(), QStringLiteral("o'brien")));
    grilla_ = std::make_unique<QvDbGrid>(nullptr);
    grilla_->ReadProperties(AjustesEncuesta());
    G().Columnas(true);
    Cargar();
    G().CamposSel(QStringLiteral("[Marca], ID"));
    G().GrabaCampos();
    EXPECT_EQ(ValorGuardado(QStringLiteral("o'brien")), QStringLiteral("[Marca]|ID"));
    G().CamposSel(QString());
    G().LeerCampos();
    EXPECT_EQ(G().CamposSel(), QStringLiteral("[Marca], ID"));
}

// A choice that cannot be stored is told (Abort, Retry, Ignore); the row stored before stays, whole and once,
// and a retry runs the whole replacement again.
TEST_F(ColumnasGuardadas, UnaEleccionQueNoSeGuardaSeAvisa) {
    // A trigger makes every insert into TA_CONFIG_FORM fail, while the earlier row is already
    // stored.
    G().Columnas(true);
    Cargar();
    Guardar(QStringLiteral("[Marca]|ID"));
    ASSERT_TRUE(base_->EjecutarSqlite(QStringLiteral(
        "CREATE TRIGGER SinGuardar BEFORE INSERT ON TA_CONFIG_FORM BEGIN SELECT RAISE(ABORT, 'disco lleno'); END")));
    G().CamposSel(QStringLiteral("[DescripcionArticulo], ID"));
    // Abort shows the message once. Retry runs the replacement again, fails on the trigger again
    // and shows a second message, which Ignore then ends. The message count therefore equals the
    // number of scripted answers.
    for (const auto& respuestas : {std::deque<int>{vb::vbAbort}, std::deque<int>{vb::vbRetry, vb::vbIgnore}}) {
        ServicioMensajes::Guionizar(respuestas);
        G().GrabaCampos();
        const auto& mostrados = ServicioMensajes::Mostrados();
        ASSERT_EQ(mostrados.size(), respuestas.size());
        for (const auto& m : mostrados) {
            EXPECT_TRUE(m.texto.contains(QStringLiteral("disco lleno"))) << m.texto.toStdString();
            EXPECT_TRUE(m.texto.contains(QStringLiteral("GrabaCampos"))) << m.texto.toStdString();
        }
        EXPECT_EQ(ValorGuardado(), QStringLiteral("[Marca]|ID"));
        auto d = base_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIG_FORM"), rs);
        // One row remains after each failed replacement.
        EXPECT_EQ(rs.Texto(0), QStringLiteral("1"));
    }
    EXPECT_EQ(G().CamposSel(), QStringLiteral("[DescripcionArticulo], ID"));   // shown for this session
}

// The "Columnas" button runs the chooser; the choice is shown and stored.
TEST_F(ColumnasGuardadas, ElSelectorDeColumnasAplicaYGuarda) {
    G().Columnas(true);
    Cargar();
    CommandButton* boton = Acceso::Boton(G(), QStringLiteral("cmdColumnas"));
    ASSERT_TRUE(boton->Visible());
    // The hook acts on the chooser the click opens: it selects only Marca and applies.
    EncolarGanchoDialogo([](QDialog& d) {
        auto& f = dynamic_cast<FrmCampos&>(d);
        for (int i = 0; i < f.LstCampos->ListCount(); ++i)
            f.LstCampos->Selected(i, f.LstCampos->List(i) == QStringLiteral("Marca"));
        f.cmdAplicar_Click();
    });
    boton->click();
    EXPECT_EQ(G().CamposSel(), QStringLiteral("[Marca], ID"));
    ASSERT_EQ(Grilla().Cols(), 3);
    EXPECT_EQ(Grilla().TextMatrix(0, 1), QStringLiteral("Marca"));
    // Applying a choice leaves OrdenSent at 0 and stores the choice at once.
    EXPECT_EQ(G().OrdenSent(), 0);
    EXPECT_EQ(ValorGuardado(), QStringLiteral("[Marca]|ID"));
    // Closing the chooser changes nothing.
    EncolarGanchoDialogo([](QDialog& d) { dynamic_cast<FrmCampos&>(d).ImgCancelar_Click(); });
    boton->click();
    EXPECT_EQ(G().CamposSel(), QStringLiteral("[Marca], ID"));
}
