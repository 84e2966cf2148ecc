// The voucher class's lot, serial and position prompts, as the voucher window uses them: from a line of its
// article grid, through the dialog run modal (driven by a script on its real widgets) or unseen, back into
// the line's lot and serial columns.
#include "PruebaLotes.h"

using namespace prueba_lotes;
using Resultado = ClsCmnCptes::ResultadoPedido;

namespace {

// Fixture for the lot, serial and position prompts; each test loads article lines with
// CargarArticulos, queues a script on the dialog with AlMostrar when one should open, and then
// checks the result code, the returned lists, the messages shown and how many dialogs ran.
class PedidosLotes : public PruebaLotes {
protected:
    // What the voucher window does for an incoming line: asks for its lots (or serials) and keeps them in
    // the line's columns.
    Resultado PedirLotesDeLinea(int fila, bool serie, bool lote) {
        FlexGrid& g = Articulos();
        QString series = g.TextMatrix(fila, GrillaArticulos::AuxNroSerie);
        QString lotes = g.TextMatrix(fila, GrillaArticulos::AuxNroLote);
        // The line's current lists are passed both as the earlier choice and as the outputs, so
        // the prompt starts from what the line holds and writes into the same variables. A cancel
        // or refusal leaves them as they were, and the next two lines store them back unchanged. A
        // quantity cell that is not a number reads as 0, which gives SinDialogo.
        const Resultado r = Cptes().PideSerieLote(g.TextMatrix(fila, GrillaArticulos::Articulo),
                                                  g.TextMatrix(fila, GrillaArticulos::Cantidad).toDouble(), series,
                                                  lotes, series, lotes, serie, lote);
        g.TextMatrix(fila, GrillaArticulos::AuxNroSerie, series);
        g.TextMatrix(fila, GrillaArticulos::AuxNroLote, lotes);
        return r;
    }
};

// Lists are pipe-delimited, with a pipe at each end and one entry per unit: three units with lots
// A, A, B give "|A|A|B|".
TEST_F(PedidosLotes, UnaLineaDeTresConLotesAABVuelveALaGrilla) {
    CargarArticulos({{{GrillaArticulos::Articulo, "LOTEA"}, {GrillaArticulos::Cantidad, "3"}}});
    AlMostrar<FrmCargaLotesySeries>([](FrmCargaLotesySeries& f) {
        EXPECT_EQ(f.lblArticulo->Caption(), "LOTEA");
        FlexGrid& g = *f.MSFlexGrid1;
        TeclearCelda(g, 1, 1, "A");   // the first row fills the others
        EXPECT_EQ(Columna(g, 1), (QStringList{"A", "A", "A"}));
        TeclearCelda(g, 3, 1, "B");
        F2();
    });
    // Only lots are asked for here (serie false), so the serial column stays empty.
    EXPECT_EQ(PedirLotesDeLinea(1, false, true), Resultado::Aceptado);
    EXPECT_EQ(Articulos().TextMatrix(1, GrillaArticulos::AuxNroLote), "|A|A|B|");
    EXPECT_EQ(Articulos().TextMatrix(1, GrillaArticulos::AuxNroSerie), "");
    EXPECT_EQ(DialogosEjecutados().back(), "FrmCargaLotesySeries");

    // Opened again, the lots come back; cancelled with Escape, the line keeps them.
    AlMostrar<FrmCargaLotesySeries>([](FrmCargaLotesySeries& f) {
        EXPECT_EQ(Columna(*f.MSFlexGrid1, 1), (QStringList{"A", "A", "B"}));
        TeclearCelda(*f.MSFlexGrid1, 2, 1, "Q");
        // Moving off row 2 before Escape takes the typed Q out of the cell editor. The check below
        // shows the cancel still drops it, so the line keeps "|A|A|B|".
        IrACelda(*f.MSFlexGrid1, 1, 1);
        Escape();
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(PedirLotesDeLinea(1, false, true), Resultado::Cancelado);
    EXPECT_EQ(Articulos().TextMatrix(1, GrillaArticulos::AuxNroLote), "|A|A|B|");
}

TEST_F(PedidosLotes, LosPedidosQueNoTerminanEnAceptarDejanLasListasAnteriores) {
    const QString aviso = "La Cantidad de la línea debe ser de al menos una unidad para informar Series o Lotes";
    struct Caso {
        const char* nombre;
        double cantidad;
        Resultado resultado;
        QString series, lotes;
        QStringList mensajes;
    };
    // Worked cases: quantity 0 opens nothing and returns empty lists. 0.4 is refused with the
    // warning, and the earlier "|S1|"/"|L1|" are copied to the outputs. 2 opens the dialog, which
    // the hook cancels, so the outputs again equal the earlier lists.
    const Caso casos[] = {
        {"cantidad cero: sin diálogo y sin listas", 0, Resultado::SinDialogo, "", "", {}},
        {"menos de una fila", 0.4, Resultado::Rechazado, "|S1|", "|L1|", {aviso}},
        {"cancelado", 2, Resultado::Cancelado, "|S1|", "|L1|", {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        LimpiarDialogosEjecutados();
        // The hook is queued in every case but only the cancelled one opens a dialog. Clearing the
        // hooks after the call keeps an unused hook from answering a later case.
        AlMostrar<FrmCargaLotesySeries>([](FrmCargaLotesySeries& f) { f.CmdCancelar->click(); });
        QString series, lotes;
        EXPECT_EQ(Cptes().PideSerieLote("SERIEA", c.cantidad, "|S1|", "|L1|", series, lotes, true), c.resultado);
        LimpiarGanchosDialogo();
        EXPECT_EQ(series, c.series);
        EXPECT_EQ(lotes, c.lotes);
        EXPECT_EQ(TextosMostrados(), c.mensajes);
        EXPECT_EQ(DialogosEjecutados().size(), c.resultado == Resultado::Cancelado ? 1u : 0u);
    }
}

TEST_F(PedidosLotes, LasSalidasEligenSinMostrarOMostradas) {
    // The first line already takes one unit of lot B, with its quantity kept in the serial column.
    // The second line, "lotea" with 5, is a line of the same article written in lower case.
    CargarArticulos({{{GrillaArticulos::Articulo, "LOTEA"}, {GrillaArticulos::Cantidad, "1"},
                      {GrillaArticulos::AuxNroLote, L("|Bÿ|")}, {GrillaArticulos::AuxNroSerie, "|1|"}},
                     {{GrillaArticulos::Articulo, "lotea"}, {GrillaArticulos::Cantidad, "5"}}});
    struct Caso {
        const char* nombre;
        double cantidad;
        QString lotesAnt, seriesAnt;
        bool mostrar;
        std::function<void(FrmCargaLotesySeries&)> guion;
        Resultado resultado;
        QString lotes, series;
        double cantidadFinal;
        QStringList mensajes;
    };
    auto escape = [](FrmCargaLotesySeries& f) {
        IrACelda(*f.MSFlexGrid1, 1, 3);
        Escape();
        EXPECT_FALSE(f.isVisible());
    };
    // Another line of the article already takes 1 of lot B: 3 of B are left for this one.
    const Caso casos[] = {
        {"sin mostrar, la propuesta", 5, "", "", false, nullptr, Resultado::Aceptado, L("|Aÿ|Bÿ|ÿ|"), "|2|3|0|", 5, {}},
        {"sin mostrar, sin stock suficiente", 6, L("|Aÿ|"), "|2|", false, nullptr, Resultado::Rechazado, L("|Aÿ|"),
         "|2|", 6, {"El Stock es Menor a la cantidad solicitada "}},
        {"mostrado y aceptado con F2", 4, "", "", true, [](FrmCargaLotesySeries&) { F2(); }, Resultado::Aceptado,
         L("|Aÿ|Bÿ|ÿ|"), "|2|2|0|", 4, {}},
        {"mostrado y cancelado con Escape", 4, L("|Aÿ|"), "|2|", true, escape, Resultado::Cancelado, L("|Aÿ|"), "|2|",
         4, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        LimpiarDialogosEjecutados();
        if (c.guion)
            AlMostrar<FrmCargaLotesySeries>(c.guion);
        // The quantity goes in by reference; in every case here it comes back as it was given.
        double cantidad = c.cantidad;
        QString deposito, lotes, series;
        EXPECT_EQ(Cptes().PideSerieLote_Salidas(Articulos(), "LOTEA", "Yerba", cantidad, c.lotesAnt, c.seriesAnt,
                                                lotes, series, true, false, false, &deposito, c.mostrar),
                  c.resultado);
        // The warehouse is written even when the request is refused or cancelled.
        EXPECT_EQ(deposito, "1");   // the configured default, written back
        EXPECT_EQ(lotes, c.lotes);
        EXPECT_EQ(series, c.series);
        EXPECT_DOUBLE_EQ(cantidad, c.cantidadFinal);
        EXPECT_EQ(TextosMostrados(), c.mensajes);
        // With mostrar false the choice is made without any dialog, accepted or not.
        EXPECT_EQ(DialogosEjecutados().size(), c.mostrar ? 1u : 0u);
    }
}

TEST_F(PedidosLotes, LasPosicionesSeEligenOSeConservan) {
    struct Caso {
        const char* nombre;
        bool posicion;
        std::function<void(FrmLoteyPosicion&)> guion;
        Resultado resultado;
        QString posiciones, lotes;
        QStringList mensajes;
    };
    // Positions are "position*quantity" entries paired with the lot list by order. The earlier
    // "|B2*4|" puts 4 on the third dialog row. After the proposal button, acceptance yields A1
    // with 3 and C3 with 1 on lots 7 and 9. Without positions the call is refused with
    // kSinPosiciones and opens no dialog.
    const Caso casos[] = {
        {"aceptado", true, [](FrmLoteyPosicion& f) { f.CmdAceptar->click(); }, Resultado::Aceptado,
         "|A1*3|C3*1|", "|7|9|", {}},
        {"cancelado con Escape", true,
         [](FrmLoteyPosicion& f) {
             IrACelda(*f.MSFlexGrid1, 1, 4);
             Escape();
             EXPECT_FALSE(f.isVisible());
         },
         Resultado::Cancelado, "|B2*4|", "|9|", {}},
        {"lotes sin posiciones", false, nullptr, Resultado::Rechazado, "|B2*4|", "|9|",
         {FrmLoteyPosicion::kSinPosiciones}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        // A hook is queued only for the cases that open the dialog; it captures the current case
        // by reference, which stays valid for the call made in the same iteration.
        if (c.guion)
            AlMostrar<FrmLoteyPosicion>([&c](FrmLoteyPosicion& f) {
                // The earlier choice is shown; the proposal button spreads the quantity anew.
                EXPECT_EQ(Columna(*f.MSFlexGrid1, 4), (QStringList{"0", "0", "4", "0"}));
                f.Toolbar1->Boton(3)->click();
                c.guion(f);
            });
        QString posiciones, lotes;
        EXPECT_EQ(Cptes().PidePosicionLote("POSI", "UN", 4, "1", "|B2*4|", "|9|", posiciones, lotes, c.posicion, true),
                  c.resultado);
        EXPECT_EQ(posiciones, c.posiciones);
        EXPECT_EQ(lotes, c.lotes);
        EXPECT_EQ(TextosMostrados(), c.mensajes);
    }
}

TEST_F(PedidosLotes, LasListasDeLaGrillaSeUnenSinPerderCaracteres) {
    struct Caso {
        const char* nombre;
        std::vector<std::pair<QString, QString>> filas;   // (lots, quantities) of the rows of article LOTEA
        QString lotes, cantidades;
    };
    // Each row's list is joined to the previous one with a single pipe. A missing leading or
    // trailing pipe is supplied, empty rows add nothing, and no rows at all give empty strings.
    // For example "|L1|" followed by "L2|L3|" becomes "|L1|L2|L3|".
    const Caso casos[] = {
        {"dos filas", {{"|L1|", "|1|"}, {"|L2|", "|2|"}}, "|L1|L2|", "|1|2|"},
        {"una lista sin el | inicial", {{"|L1|", "|1|"}, {"L2|L3|", "2|3|"}}, "|L1|L2|L3|", "|1|2|3|"},
        {"una primera fila vacía", {{"", ""}, {"L2|", "2|"}}, "|L2|", "|2|"},
        {"una lista sin el | final", {{"|L1", "|1"}, {"|L2|", "|2|"}}, "|L1|L2|", "|1|2|"},
        {"ninguna", {{"", ""}}, "", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<Celdas> lineas;
        for (const auto& [lotes, cantidades] : c.filas)
            lineas.push_back({{GrillaArticulos::Articulo, "LOTEA"}, {GrillaArticulos::AuxNroLote, lotes},
                              {GrillaArticulos::AuxNroSerie, cantidades}});
        // A line of another article is added last, and its "|X|"/"|9|" never appear in the
        // results.
        lineas.push_back({{GrillaArticulos::Articulo, "OTRO"}, {GrillaArticulos::AuxNroLote, "|X|"},
                          {GrillaArticulos::AuxNroSerie, "|9|"}});
        CargarArticulos(lineas);
        QString lotes, cantidades;
        // The lower-case article code still gathers the LOTEA rows.
        Cptes().CuentaLotesEnGrilla(Articulos(), "lotea", lotes, cantidades);
        EXPECT_EQ(lotes, c.lotes);
        EXPECT_EQ(cantidades, c.cantidades);
    }
}

}  // namespace
