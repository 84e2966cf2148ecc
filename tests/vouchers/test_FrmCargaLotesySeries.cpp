// The serials and lots dialog, driven offscreen through its real widgets on the lots fixture: the choose
// grid and its proposal, the accept questions, the entry grid typed cell by cell, the cell checks on every
// way out of the editor, the toolbar, and hostile texts in the value cells.
#include "PruebaLotes.h"

#include "support/TextosHostiles.h"

#include <algorithm>
#include <limits>

using namespace prueba_lotes;

namespace {

class DialogoSeriesLotes : public PruebaLotes {
protected:
    struct Eleccion {
        QString articulo = QStringLiteral("LOTEA");
        double cantidad = 0;
        bool lote = true, serie = false;
        QString deposito = QStringLiteral("   1");
        QString lotes = {}, series = {}, lotesExistentes = {}, seriesExistentes = {};
        bool mostrar = true;
    };
    std::unique_ptr<FrmCargaLotesySeries> Elegir(const Eleccion& e) {
        auto f = std::make_unique<FrmCargaLotesySeries>();
        f->Cantidad = e.cantidad;
        f->Articulo = e.articulo;
        f->EsConsultaDeSerieLote = true;
        f->EsLote = e.lote;
        f->EsSerie = e.serie;
        f->Deposito = e.deposito;
        f->Lotes = e.lotes;
        f->Series = e.series;
        f->LotesExistentes = e.lotesExistentes;
        f->SeriesExistentes = e.seriesExistentes;
        f->CargaDatos();
        f->MostrarForm = e.mostrar;
        return f;
    }
    std::unique_ptr<FrmCargaLotesySeries> Ingresar(double cantidad, bool serie, bool lote = false, bool talle = false) {
        auto f = std::make_unique<FrmCargaLotesySeries>();
        f->Cantidad = cantidad;
        f->EsSerie = serie;
        f->EsLote = lote;
        f->EsTalle = talle;
        f->Articulo = QStringLiteral("SERIEA");
        f->CargaDatos();
        prueba::Mostrar(*f);
        return f;
    }
};

TEST_F(DialogoSeriesLotes, ElGrillaDeElegirMuestraElStockYProponeLaCantidad) {
    struct Caso {
        const char* nombre;
        Eleccion e;
        QStringList lote, serie, stock, cantidad;
        QString lotes, series;
    };
    const Caso casos[] = {
        {"lote por lote en el orden del stock", {.cantidad = 5}, {"A", "B", ""}, {"", "", ""}, {"2", "4", ""},
         {"2", "3", "0"}, L("|Aÿ|Bÿ|ÿ|"), "|2|3|0|"},
        {"lo que otra línea ya tomó", {.cantidad = 5, .lotesExistentes = L("|Bÿ|"), .seriesExistentes = "|1|"},
         {"A", "B", ""}, {"", "", ""}, {"2", "3", ""}, {"2", "3", "0"}, L("|Aÿ|Bÿ|ÿ|"), "|2|3|0|"},
        {"lo elegido antes, también sin stock",
         {.cantidad = 2, .lotes = L("|Bÿ|Xÿ|"), .series = "|1|1|"},
         {"A", "B", "X", ""}, {"", "", "", ""}, {"2", "4", "0", ""}, {"0", "1", "1", "0"},
         L("|Aÿ|Bÿ|Xÿ|ÿ|"), "|0|1|1|0|"},
        {"series", {.articulo = "SERIEA", .cantidad = 2, .lote = false, .serie = true}, {"", "", ""},
         {"S1", "S2", ""}, {"1", "1", ""}, {"1", "1", "0"}, L("|ÿS1|ÿS2|ÿ|"), "|1|1|0|"},
        {"un depósito sin stock", {.cantidad = 1, .deposito = "   3"}, {}, {}, {}, {}, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = Elegir(c.e);
        const FlexGrid& g = *f->MSFlexGrid1;
        EXPECT_EQ(g.TextMatrix(0, 0), "LOTE");
        EXPECT_EQ(g.TextMatrix(0, 3), "CANT. ");
        EXPECT_EQ(Columna(g, 0), c.lote);
        EXPECT_EQ(Columna(g, 1), c.serie);
        EXPECT_EQ(Columna(g, 2), c.stock);
        EXPECT_EQ(Columna(g, 3), c.cantidad);
        if (c.lote.isEmpty())
            continue;
        f->cmdAceptar_Click();
        EXPECT_TRUE(f->Aceptado);
        EXPECT_EQ(f->Lotes, c.lotes);
        EXPECT_EQ(f->Series, c.series);
        EXPECT_TRUE(Mostrados().empty()) << TextosMostrados().join(" / ").toStdString();
    }
}

// Unseen, a stock that cannot cover the request is said, and the caller gets its own lists back.
TEST_F(DialogoSeriesLotes, SinMostrarElStockMenorSeRechazaConElAviso) {
    auto f = Elegir({.cantidad = 7, .lotes = "", .mostrar = false});
    f->cmdAceptar_Click();
    EXPECT_FALSE(f->Aceptado);
    ASSERT_EQ(Mostrados().size(), 1u);
    EXPECT_EQ(Mostrados()[0].texto, "El Stock es Menor a la cantidad solicitada ");
    EXPECT_EQ(Mostrados()[0].titulo, "Aviso al Operador!!!");
    EXPECT_EQ(Mostrados()[0].estilo, vb::vbOKOnly | vb::vbInformation);
    EXPECT_EQ(f->Cantidad, 7);
    EXPECT_EQ(f->Lotes, "");
    EXPECT_EQ(f->Series, "");
}

TEST_F(DialogoSeriesLotes, UnTotalDistintoPreguntaYAjustaOQuedaAbierto) {
    const QString supera = "La suma de las cantidades Informadas, supera a la solicitada en el Formulario de Carga de "
                           "Datos\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?";
    const QString menor = "La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de Carga de "
                          "Datos\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?";
    struct Caso {
        const char* nombre;
        double cantidad;
        QStringList cantidades;
        int respuesta;
        QStringList mensajes;
        bool aceptado;
        double cantidadFinal;
        QString series;
    };
    const Caso casos[] = {
        {"sobra, se ajusta", 5, {"2", "4", "0"}, vb::vbYes, {supera}, true, 6, "|2|4|0|"},
        {"sobra, no se ajusta", 5, {"2", "4", "0"}, vb::vbNo, {supera, "Debe Ajustar la suma de las cantidades a :5"},
         false, 5, ""},
        {"falta, se ajusta", 5, {"1", "3", ""}, vb::vbYes, {menor}, true, 4, "|1|3|-|"},
        {"decimales que suman exacto", 0.3, {"0.1", "0.2", "0"}, vb::vbNo, {}, true, 0.3, "|0.1|0.2|0|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto f = Elegir({.cantidad = c.cantidad});
        prueba::Mostrar(*f);
        for (int i = 0; i < c.cantidades.size(); ++i)
            f->MSFlexGrid1->TextMatrix(i + 1, 3, c.cantidades[i]);
        Responder({c.respuesta});
        f->cmdAceptar_Click();
        EXPECT_EQ(TextosMostrados(), c.mensajes);
        EXPECT_EQ(f->Aceptado, c.aceptado);
        EXPECT_EQ(f->isVisible(), !c.aceptado);
        EXPECT_DOUBLE_EQ(f->Cantidad, c.cantidadFinal);
        EXPECT_EQ(f->Series, c.series);
    }
}

TEST_F(DialogoSeriesLotes, ElIngresoTecleadoDevuelveUnaListaPorFila) {
    struct Caso {
        const char* nombre;
        double cantidad;
        bool serie, lote, talle;
        std::vector<std::pair<int, QString>> tecleado;
        QString caption, encabezado, series, lotes;
    };
    const Caso casos[] = {
        {"la primera fila llena las vacías", 3, true, false, false, {{1, "S1"}}, "Números de Serie (Deposito: )",
         "Número de Serie", "|S1|S1|S1|", ""},
        {"otra fila no copia", 3, true, false, false, {{2, "S2"}}, "Números de Serie (Deposito: )", "Número de Serie",
         "|-|S2|-|", ""},
        {"solo lotes", 2, false, true, false, {{1, "L9"}}, "Números de Lote (Deposito: )", "Número de Lote", "",
         "|L9|L9|"},
        {"lotes y series", 2, true, true, false, {{1, "X"}, {2, "Y"}}, "Números de Lote y Serie (Deposito: )",
         "Número de Serie", "|X|Y|", ""},
        {"talle con series y lotes", 1, true, true, true, {{1, "M-ROJO-F"}}, "Talles, Colores, Sexo (Deposito: )",
         "Número de Serie", "|M-ROJO-F|", ""},
        {"una cantidad negativa da filas", -2, true, false, false, {{1, "S"}, {2, "T"}},
         "Números de Serie (Deposito: )", "Número de Serie", "|S|T|", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto f = Ingresar(c.cantidad, c.serie, c.lote, c.talle);
        FlexGrid& g = *f->MSFlexGrid1;
        EXPECT_EQ(f->Caption(), c.caption);
        EXPECT_EQ(g.TextMatrix(0, 1), c.encabezado);
        EXPECT_EQ(g.ColWidth(0), 0);
        EXPECT_EQ(g.Rows(), static_cast<int>(std::abs(c.cantidad)) + 1);
        for (const auto& [fila, texto] : c.tecleado)
            TeclearCelda(g, fila, 1, texto);
        F2();
        EXPECT_TRUE(f->Aceptado);
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(f->Series, c.series);
        EXPECT_EQ(f->Lotes, c.lotes);
    }
}

// With the serial format "serial * quantity" configured, a filled serial cell without "*" stops the accept.
TEST_F(DialogoSeriesLotes, ConElFormatoConAsteriscoCadaSerieLlevaSuCantidad) {
    Configurar("ART_FormatoSerieAsterisco", "si");
    struct Caso {
        const char* nombre;
        QString texto;
        bool aceptado;
        QString series;
        QStringList mensajes;
    };
    const Caso casos[] = {
        {"serie y cantidad", "S1*2", true, "|-|S1*2|-|", {}},
        {"serie sola", "S1", false, "",
         {"Segun configuracion del sistema, debe informar NRODESERIE * CANTIDAD \r\n"
          "Verifique la configuracion del sistema - Stock / Otros"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = Ingresar(3, true);
        TeclearCelda(*f->MSFlexGrid1, 2, 1, c.texto);
        F2();
        EXPECT_EQ(f->Aceptado, c.aceptado);
        EXPECT_EQ(f->Series, c.series);
        EXPECT_EQ(TextosMostrados(), c.mensajes);
        if (!c.mensajes.isEmpty()) {
            EXPECT_EQ(Mostrados()[0].estilo, vb::vbOKOnly);
        }
    }
}

TEST_F(DialogoSeriesLotes, LosValoresAnterioresVuelvenYEscapeDescarta) {
    auto f = std::make_unique<FrmCargaLotesySeries>();
    f->Cantidad = 3;
    f->EsSerie = true;
    f->SeriesAnteriores = "|S1|S2|";
    f->CargaDatos();
    prueba::Mostrar(*f);
    FlexGrid& g = *f->MSFlexGrid1;
    EXPECT_EQ(Columna(g, 1), (QStringList{"S1", "S2", ""}));
    // A value typed and left with Escape is dropped; a character typed on a cell replaces its text.
    TeclearCelda(g, 2, 1, "Q", false);
    EXPECT_EQ(f->TxtEdit->Text(), "Q");
    Escape();
    EXPECT_FALSE(f->TxtEdit->Visible());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(g.TextMatrix(2, 1), "S2");
    // Enter on a cell opens the editor with the cell's text.
    IrACelda(g, 2, 1);
    Enter();
    EXPECT_TRUE(f->TxtEdit->Visible());
    EXPECT_EQ(f->TxtEdit->Text(), "S2");
}

TEST_F(DialogoSeriesLotes, LaCantidadElegidaSeControlaAlSalirDelEditor) {
    struct Caso {
        const char* nombre;
        QString articulo;
        bool serie;
        int fila;
        QString texto, mensaje;
    };
    const Caso casos[] = {
        {"negativa", "LOTEA", false, 1, "-1", "La Cantidad no puede ser Menor a Cero"},
        {"con decimales", "LOTEA", false, 1, "1.5", "No Puede Informase Cantidades que no Sean Enteras"},
        {"sobre el stock del lote", "LOTEA", false, 2, "5", "La Cantidad supera a la cantidad disponible en Stock"},
        {"el stock del lote", "LOTEA", false, 2, "4", ""},
        {"la fila sin lote", "LOTEA", false, 3, "9", ""},
        {"series sin tope", "SERIEA", true, 1, "3", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = Elegir({.articulo = c.articulo, .cantidad = 1, .lote = !c.serie, .serie = c.serie});
        prueba::Mostrar(*f);
        FlexGrid& g = *f->MSFlexGrid1;
        const QString antes = g.TextMatrix(c.fila, 3);
        TeclearCelda(g, c.fila, 3, c.texto);
        if (c.mensaje.isEmpty()) {
            EXPECT_TRUE(Mostrados().empty());
            EXPECT_FALSE(f->TxtEdit->Visible());
            EXPECT_EQ(g.TextMatrix(c.fila, 3), c.texto);
        } else {
            ASSERT_EQ(TextosMostrados(), QStringList{c.mensaje});
            EXPECT_EQ(Mostrados()[0].titulo, "Aviso al Operador");
            EXPECT_EQ(Mostrados()[0].estilo, vb::vbOKOnly | vb::vbCritical);
            EXPECT_TRUE(f->TxtEdit->Visible());
            EXPECT_EQ(f->TxtEdit->Text(), c.texto);
            EXPECT_EQ(g.TextMatrix(c.fila, 3), antes);
        }
    }
    // The stock column opens no editor.
    auto f = Elegir({.cantidad = 1});
    prueba::Mostrar(*f);
    TeclearCelda(*f->MSFlexGrid1, 1, 2, "7", false);
    EXPECT_FALSE(f->TxtEdit->Visible());
}

// Text left in the editor reaches the result only through the check: with F2, the accept button or a click
// on another cell.
TEST_F(DialogoSeriesLotes, ElTextoDelEditorPasaElControlPorCualquierSalida) {
    struct Caso {
        const char* nombre;
        QString texto;
        std::function<void(FrmCargaLotesySeries&)> salir;
        QStringList mensajes;
        bool aceptado;
        QString fila2;
    };
    const QString supera = "La Cantidad supera a la cantidad disponible en Stock";
    const QString menor = "La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de Carga de "
                          "Datos\r\n¿Desea Ajustar la Cantidad Solicitada en el Formulario?";
    auto f2 = [](FrmCargaLotesySeries&) { F2(); };
    auto boton = [](FrmCargaLotesySeries& f) { f.CmdAceptar->click(); };
    auto clic = [](FrmCargaLotesySeries& f) { ClicCelda(*f.MSFlexGrid1, 1, 3); };
    const Caso casos[] = {
        {"F2 con un valor aceptable", "1", f2, {menor}, true, "1"},
        {"F2 con un valor rechazado", "9", f2, {supera}, false, "3"},
        {"el botón con un valor aceptable", "1", boton, {menor}, true, "1"},
        {"el botón con un valor rechazado", "9", boton, {supera}, false, "3"},
        {"un clic con un valor aceptable", "1", clic, {}, false, "1"},
        {"un clic con un valor rechazado", "9", clic, {supera}, false, "3"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = Elegir({.cantidad = 5});   // A 2, B 3
        prueba::Mostrar(*f);
        TeclearCelda(*f->MSFlexGrid1, 2, 3, c.texto, false);
        Responder({vb::vbYes});
        c.salir(*f);
        EXPECT_EQ(TextosMostrados(), c.mensajes);
        EXPECT_EQ(f->Aceptado, c.aceptado);
        EXPECT_EQ(f->MSFlexGrid1->TextMatrix(2, 3), c.fila2);
        if (c.aceptado) {
            EXPECT_EQ(f->Series, "|2|" + c.texto + "|0|");
        }
    }
    // The click lands on the cell aimed at, past the grid's two fixed columns.
    auto f = Elegir({.cantidad = 5});
    prueba::Mostrar(*f);
    ClicCelda(*f->MSFlexGrid1, 1, 3);
    EXPECT_EQ(f->MSFlexGrid1->Row(), 1);
    EXPECT_EQ(f->MSFlexGrid1->Col(), 3);
}

TEST_F(DialogoSeriesLotes, LaBarraLlenaOBlanqueaLasFilasDeAbajo) {
    auto f = Ingresar(5, true);
    FlexGrid& g = *f->MSFlexGrid1;
    for (int r = 1; r <= 5; ++r)
        g.TextMatrix(r, 1, QString::number(r));
    EXPECT_EQ(f->Toolbar1->Boton(1)->toolTip(), "Llenar las demas celdas con el valor de las seleccionadas");
    EXPECT_EQ(f->Toolbar1->Boton(2)->toolTip(), "Blanquear las Celdas a partir de la celda seleccionada");
    IrACelda(g, 3, 1);
    f->Toolbar1->Boton(2)->click();
    EXPECT_EQ(Columna(g, 1), (QStringList{"1", "2", "3", "", ""}));
    IrACelda(g, 2, 1);
    f->Toolbar1->Boton(1)->click();
    EXPECT_EQ(Columna(g, 1), (QStringList{"1", "2", "2", "2", "2"}));
}

// What a value cell refuses, told apart from the dialog's own check: a "|", the character 255, a control
// character, half of a character, or more than 25 characters (not UTF-16 units) once trimmed of blanks.
bool SeRechaza(const QString& t) {
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'|' || c.unicode() == 0xFF || c.category() == QChar::Other_Control)
            return true;
        if (c.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return SinBlancosExtremos(t).toUcs4().size() > 25;
}

// The first `n` characters of a text, a pair of halves counted once.
QString PrimerosCaracteres(const QString& t, qsizetype n) {
    qsizetype i = 0;
    for (; i < t.size() && n > 0; ++i, --n)
        if (t[i].isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate())
            ++i;
    return t.left(i);
}

// Keys a text box takes as typed text: printable characters, each whole; the line and paragraph
// separators are line ends, which no text box takes.
bool Tecleable(const QString& t) {
    const QList<uint> cps = t.toUcs4();
    return !t.isEmpty() && t.size() <= 60 && std::all_of(cps.begin(), cps.end(), [](uint c) {
               return c != 0xFFFD && c != 0x2028 && c != 0x2029 && QChar::isPrint(char32_t(c));
           });
}

// Whatever reaches a value cell, pasted or typed from its first key or up to the limit, is refused with a
// message exactly when it cannot be a list item, and otherwise comes back as the one item of its row.
TEST_F(DialogoSeriesLotes, LosTextosHostilesSeRechazanOVuelvenExactos) {
    ClsCmnCptes& cmn = Cptes();
    enum class Via { Pegado, PrimeraTecla, EnElTope };
    int rechazados = 0, guardados = 0, guardadosConApostrofo = 0, cortados = 0;
    for (const TextoHostil& h : TextosHostiles()) {
        for (Via via : {Via::Pegado, Via::PrimeraTecla, Via::EnElTope}) {
            if (via != Via::Pegado && !Tecleable(h.texto))
                continue;
            SCOPED_TRACE(TextoVisible(h.nombre).toStdString() + " / via " + std::to_string(int(via)));
            ServicioMensajes::LimpiarMostrados();
            auto f = Ingresar(1, true);
            FlexGrid& g = *f->MSFlexGrid1;
            QString enEditor;   // what the editor must hold before Enter
            switch (via) {
            case Via::Pegado:
                TeclearCelda(g, 1, 1, "x", false);
                f->TxtEdit->Text(h.texto);
                enEditor = h.texto;   // held whole, however long: a text box cuts nothing
                break;
            case Via::PrimeraTecla: {
                IrACelda(g, 1, 1);
                EscribirCaracteres(h.texto);
                // A first blank opens the editor on the cell's text and types nothing.
                const QString escrito = h.texto.startsWith(u' ') ? h.texto.mid(1) : h.texto;
                enEditor = PrimerosCaracteres(escrito, 25);
                break;
            }
            case Via::EnElTope:
                IrACelda(g, 1, 1);
                EscribirCaracteres(QString(24, u'y') + h.texto);
                enEditor = QString(24, u'y') + PrimerosCaracteres(h.texto, 1);
                break;
            }
            if (via != Via::Pegado && !f->TxtEdit->Visible())
                continue;   // a text of blanks only: nothing typed
            ASSERT_TRUE(f->TxtEdit->Text() == enEditor) << TextoVisible(f->TxtEdit->Text()).toStdString();
            cortados += enEditor.size() < (via == Via::EnElTope ? 24 + h.texto.size() : h.texto.size()) ? 1 : 0;
            Enter();
            if (SeRechaza(enEditor)) {
                ++rechazados;
                EXPECT_EQ(Mostrados().size(), 1u);
                EXPECT_TRUE(f->TxtEdit->Visible());
                EXPECT_EQ(g.TextMatrix(1, 1), "");
                continue;
            }
            ASSERT_TRUE(Mostrados().empty()) << TextosMostrados().join(" / ").toStdString();
            ++guardados;
            guardadosConApostrofo += enEditor.contains(u'\'') ? 1 : 0;
            f->cmdAceptar_Click();
            ASSERT_TRUE(f->Aceptado) << TextosMostrados().join(" / ").toStdString();
            QStringList items;
            cmn.DescomponeSerieLote(f->Series, items);
            const QString esperado = SinBlancosExtremos(enEditor).isEmpty() ? "-" : SinBlancosExtremos(enEditor);
            EXPECT_EQ(items, (QStringList{esperado, ""})) << TextoVisible(f->Series).toStdString();
        }
    }
    EXPECT_GT(rechazados, 0);
    EXPECT_GT(guardadosConApostrofo, 10);
    EXPECT_GT(cortados, 10);
}

// An emoji (one character, two UTF-16 halves) typed as the first key, or where one character is left,
// goes in whole; where none is left it is not typed; a lone half never reaches a cell.
TEST_F(DialogoSeriesLotes, UnEmojiTecleadoNoSeCortaALaMitad) {
    const QString e = QString::fromUtf8("\U0001F600");
    const QString medio = e.left(1);
    struct Caso {
        const char* nombre;
        QString tecleado;
        QString series;   // "" when refused
    };
    const Caso casos[] = {
        {"como primera tecla", e, "|" + e + "|"},
        {"a un carácter del tope", QString(24, u'x') + e, "|" + QString(24, u'x') + e + "|"},
        {"en el tope", QString(25, u'x') + e, "|" + QString(25, u'x') + "|"},
        {"25 emoji", e.repeated(26), "|" + e.repeated(25) + "|"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = Ingresar(1, true);
        IrACelda(*f->MSFlexGrid1, 1, 1);
        EscribirCaracteres(c.tecleado);
        Enter();
        F2();
        EXPECT_TRUE(Mostrados().empty()) << TextosMostrados().join(" / ").toStdString();
        EXPECT_TRUE(f->Aceptado);
        EXPECT_EQ(f->Series, c.series);
    }
    // A half pasted, or left over from an earlier list, is told and never stored.
    for (const QString& texto : {medio, "ab" + medio, e.right(1) + "c"}) {
        ServicioMensajes::LimpiarMostrados();
        auto f = Ingresar(1, true);
        TeclearCelda(*f->MSFlexGrid1, 1, 1, "x", false);
        f->TxtEdit->Text(texto);
        Enter();
        EXPECT_EQ(TextosMostrados(), QStringList{"El valor tiene un carácter incompleto"});
        EXPECT_EQ(f->MSFlexGrid1->TextMatrix(1, 1), "");
    }
    ServicioMensajes::LimpiarMostrados();
    auto f = std::make_unique<FrmCargaLotesySeries>();
    f->Cantidad = 1;
    f->EsLote = true;
    f->LotesAnteriores = "|L" + medio + "|";
    f->CargaDatos();
    f->cmdAceptar_Click();
    EXPECT_FALSE(f->Aceptado);
    EXPECT_EQ(TextosMostrados(), QStringList{"El valor tiene un carácter incompleto"});
}

// A quantity cell takes only a number: anything else pasted into it is refused and never reaches the list.
TEST_F(DialogoSeriesLotes, UnaCantidadQueNoEsNumeroSeRechaza) {
    auto f = Elegir({.cantidad = 1});
    prueba::Mostrar(*f);
    FlexGrid& g = *f->MSFlexGrid1;
    for (const TextoHostil& h : TextosHostiles()) {
        SCOPED_TRACE(TextoVisible(h.nombre).toStdString());
        ServicioMensajes::LimpiarMostrados();
        g.TextMatrix(3, 3, "0");
        TeclearCelda(g, 3, 3, "1", false);
        f->TxtEdit->Text(h.texto);
        Enter();
        const QString guardado = g.TextMatrix(3, 3);
        if (Mostrados().empty())
            EXPECT_TRUE(lotes::MotivoCantidadNoValida(guardado).isEmpty()) << TextoVisible(guardado).toStdString();
        else
            EXPECT_EQ(guardado, "0");
        f->TxtEdit->Visible(false);
    }
}

}  // namespace

namespace {

using Resultado = ClsCmnCptes::ResultadoPedido;
const QString kNoEsNumero = QStringLiteral("La Cantidad de la línea no es un número válido");
const QString kNegativa = QStringLiteral("La Cantidad no puede ser Menor a Cero");
const QString kDemasiadas = QStringLiteral("No pueden informarse Series o Lotes de más de 10000 unidades en una línea");

// A line's quantity that is no number, below zero where lots are taken out of stock, or more units than
// the entry grid takes, is told before any dialog opens; the caller keeps its lists.
TEST_F(DialogoSeriesLotes, UnaCantidadPedidaQueNoSePuedeTomarSeDiceAntesDeAbrir) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        const char* nombre;
        bool elegir;   // PideSerieLote_Salidas unseen, else PideSerieLote
        double cantidad;
        QString mensaje;
    };
    const Caso casos[] = {
        {"ingreso, NaN", false, nan, kNoEsNumero},
        {"ingreso, infinito", false, -inf, kNoEsNumero},
        {"ingreso, mil millones", false, 1e9, kDemasiadas},
        {"ingreso, una más que el tope", false, 10000.6, kDemasiadas},
        {"elegir, NaN", true, nan, kNoEsNumero},
        {"elegir, negativa", true, -2, kNegativa},
        {"elegir, fuera de un importe", true, 1e300, kNoEsNumero},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        LimpiarDialogosEjecutados();
        QString lotes = L("|Aÿ|"), series = "|2|";
        double cantidad = c.cantidad;
        const Resultado r = c.elegir ? Cptes().PideSerieLote_Salidas(Articulos(), "LOTEA", "Yerba", cantidad, lotes,
                                                                     series, lotes, series, true, false, false,
                                                                     nullptr, false)
                                     : Cptes().PideSerieLote("LOTEA", cantidad, series, lotes, series, lotes, false,
                                                             true);
        EXPECT_EQ(r, Resultado::Rechazado);
        EXPECT_EQ(TextosMostrados(), QStringList{c.mensaje});
        EXPECT_TRUE(DialogosEjecutados().empty());
        EXPECT_EQ(lotes, L("|Aÿ|"));
        EXPECT_EQ(series, "|2|");
    }
}

// The dialog itself, filled by a caller of its own, builds no rows and proposes nothing for such a
// quantity, and its accept says why; the bound itself is taken.
TEST_F(DialogoSeriesLotes, ElDialogoNoTomaUnaCantidadQueNoSePuede) {
    struct Caso {
        const char* nombre;
        bool elegir;
        double cantidad;
        int filas;
        QString mensaje;
    };
    const Caso casos[] = {
        {"ingreso, NaN", false, std::numeric_limits<double>::quiet_NaN(), 1, kNoEsNumero},
        {"ingreso, mil millones", false, 1e9, 1, kDemasiadas},
        {"ingreso, el tope", false, 10000, 10001, ""},
        {"ingreso, negativa", false, -3, 4, ""},
        {"elegir, negativa", true, -3, 4, kNegativa},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = c.elegir ? Elegir({.cantidad = c.cantidad, .mostrar = false}) : Ingresar(c.cantidad, false, true);
        EXPECT_EQ(f->MSFlexGrid1->Rows(), c.filas);
        if (c.elegir) {
            EXPECT_EQ(Columna(*f->MSFlexGrid1, 3), (QStringList{"0", "0", "0"}));
        } else if (c.filas > 1) {
            f->MSFlexGrid1->TextMatrix(1, 1, "L1");
        }
        f->cmdAceptar_Click();
        EXPECT_EQ(f->Aceptado, c.mensaje.isEmpty());
        EXPECT_EQ(TextosMostrados(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(f->Lotes, "");
        }
    }
}

// Quantities of an earlier choice come back as they were; one below zero is told at the accept, naming
// its lot, as a typed one is.
TEST_F(DialogoSeriesLotes, UnaCantidadAnteriorNegativaSeDiceAlAceptar) {
    auto f = Elegir({.cantidad = 1, .lotes = L("|Aÿ|Bÿ|"), .series = "|-1|2|", .mostrar = false});
    EXPECT_EQ(Columna(*f->MSFlexGrid1, 3), (QStringList{"-1", "2", "0"}));
    f->cmdAceptar_Click();
    EXPECT_FALSE(f->Aceptado);
    EXPECT_EQ(TextosMostrados(), QStringList{kNegativa + " (A: -1)"});
    EXPECT_EQ(f->Series, "|-1|2|");
}

// A cell code filled with a number no quantity holds is told at the accept, naming its lot; the accept
// goes on and the dialog stays open.
TEST_F(DialogoSeriesLotes, UnaCantidadDesmedidaEnUnaCeldaSeDiceAlAceptar) {
    for (const QString& cantidad : {QStringLiteral("- 111111111111111111"), QStringLiteral("1e30")}) {
        SCOPED_TRACE(cantidad.toStdString());
        ServicioMensajes::LimpiarMostrados();
        auto f = Elegir({.cantidad = 1, .lotes = L("|Aÿ|Bÿ|"), .series = "|1|2|", .mostrar = false});
        f->MSFlexGrid1->TextMatrix(1, 3, cantidad);
        f->cmdAceptar_Click();
        EXPECT_FALSE(f->Aceptado);
        EXPECT_EQ(TextosMostrados(), QStringList{"La Cantidad informada es demasiado grande (A: " + cantidad + ")"});
        EXPECT_EQ(f->Series, "|1|2|");
    }
}

// Any text is a quantity or a reason: one that no amount holds is a reason, never an error.
TEST(CantidadDeLista, TodoTextoEsUnaCantidadOUnMotivo) {
    const struct {
        const char* texto;
        const char* motivo;
    } casos[] = {
        {"", ""},
        {" 12,5 ", ""},
        {"-3", ""},
        {"922337203685477.5807", ""},
        {"- 111111111111111111", "La Cantidad informada es demasiado grande"},
        {"922337203685477.5808", "La Cantidad informada es demasiado grande"},
        {"1e400", "La Cantidad informada es demasiado grande"},
        {"1x", "La Cantidad informada no es un número válido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(lotes::MotivoCantidadNoValida(QString::fromUtf8(c.texto)), QString::fromUtf8(c.motivo));
    }
}

}  // namespace

namespace {

// After the load every column is as wide as its longest text, a lot chosen before included; in the entry
// grid the hidden first column has no text and stays hidden.
TEST_F(DialogoSeriesLotes, CadaColumnaTomaElAnchoDeSuTextoMasLargo) {
    {
        SCOPED_TRACE("elegir, con un lote largo elegido antes");
        auto f = Elegir({.cantidad = 2, .lotes = L("|LOTE-2026-12-ZONA-NORTEÿ|"), .series = "|1|"});
        ASSERT_TRUE(Columna(*f->MSFlexGrid1, 0).contains("LOTE-2026-12-ZONA-NORTE"));
        AnchosSegunElTextoMasLargo(*f->MSFlexGrid1, f->font(), {});
    }
    {
        SCOPED_TRACE("ingresar series");
        auto f = Ingresar(3, true);
        AnchosSegunElTextoMasLargo(*f->MSFlexGrid1, f->font(), {0});
    }
}

}  // namespace
