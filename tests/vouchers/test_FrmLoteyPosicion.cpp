// The positions and lots dialog, offscreen through its real widgets on the lots fixture: the balance rows
// in the line's unit, the proposal, earlier choices shown again, the quantity checks on every way out of
// the editor, the toolbar and the accept's lists.
#include "PruebaLotes.h"

#include <limits>
#include <tuple>

using namespace prueba_lotes;

namespace {

class DialogoPosiciones : public PruebaLotes {
protected:
    struct Datos {
        QString articulo = QStringLiteral("POSI");
        double cantidad = 0;
        bool posicion = true, lote = true;
        QString deposito = QStringLiteral("1");
        QString unidad = QStringLiteral("UN");
        QString posicionesAnt = {}, lotesAnt = {};
    };
    std::unique_ptr<FrmLoteyPosicion> Abrir(const Datos& d) {
        auto f = std::make_unique<FrmLoteyPosicion>();
        f->Cantidad1 = d.cantidad;
        f->EsConsultaDePosicionLote = !d.posicionesAnt.isEmpty() || !d.lotesAnt.isEmpty();
        f->EsPosicion = d.posicion;
        f->EsLote = d.lote;
        f->IUNIDAD = d.unidad;
        f->Articulo = d.articulo;
        f->Deposito = d.deposito;
        f->PosicionesAnteriores = d.posicionesAnt;
        f->LotesAnteriores = d.lotesAnt;
        f->CargaDatos();
        prueba::Mostrar(*f);
        return f;
    }
};

TEST_F(DialogoPosiciones, LasFilasDeSaldoYLaPropuesta) {
    struct Caso {
        const char* nombre;
        Datos d;
        QString caption;
        QStringList posicion, lote, disponible, cantidad;
        QString posiciones, lotes;   // after the accept; "-" when it is refused
    };
    const Caso casos[] = {
        {"posiciones y lotes", {.cantidad = 6}, "Posiciones y Lotes (Deposito: 1)",
         {"A1", "C3", "B2", "DEPOSITO 1"}, {"7", "9", "9", ""}, {"3", "2", "5", "4"}, {"3", "2", "1", "0"},
         "|A1*3|C3*2|B2*1|", "|7|9|9|"},
        {"hasta el stock sin posición", {.cantidad = 12}, "Posiciones y Lotes (Deposito: 1)",
         {"A1", "C3", "B2", "DEPOSITO 1"}, {"7", "9", "9", ""}, {"3", "2", "5", "4"}, {"3", "2", "5", "2"},
         "|A1*3|C3*2|B2*5|*2|", "|7|9|9||"},
        {"solo posiciones", {.cantidad = 4, .lote = false}, "Posiciones (Deposito: 1)",
         {"A1", "C3", "B2", "DEPOSITO 1"}, {"", "", "", ""}, {"3", "2", "5", "4"}, {"3", "1", "0", "0"},
         "|A1*3|C3*1|", ""},
        {"más de lo que hay", {.cantidad = 20}, "Posiciones y Lotes (Deposito: 1)",
         {"A1", "C3", "B2", "DEPOSITO 1"}, {"7", "9", "9", ""}, {"3", "2", "5", "4"}, {"3", "2", "5", "4"}, "-", "-"},
        {"una sola fila no pasa su saldo", {.cantidad = 5, .deposito = "2"}, "Posiciones y Lotes (Deposito: 2)",
         {"E5"}, {"7"}, {"2"}, {"2"}, "-", "-"},
        {"todo en la unidad de la línea", {.articulo = "POSCJ", .cantidad = 3, .lote = false, .unidad = "CJ"},
         "Posiciones (Deposito: 1)", {"A1", "B2", "DEPOSITO 1"}, {"", "", ""}, {"2", "1", "1"}, {"2", "1", "0"},
         "|A1*2|B2*1|", ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = Abrir(c.d);
        const FlexGrid& g = *f->MSFlexGrid1;
        EXPECT_EQ(f->Caption(), c.caption);
        EXPECT_EQ(g.TextMatrix(0, 0), "POSICION");
        EXPECT_EQ(g.TextMatrix(0, 4), "CANT.");
        EXPECT_EQ(g.ColWidth(1) == 0, !c.d.lote);
        EXPECT_EQ(Columna(g, 0), c.posicion);
        EXPECT_EQ(Columna(g, 1), c.lote);
        EXPECT_EQ(Columna(g, 3), c.disponible);
        EXPECT_EQ(Columna(g, 4), c.cantidad);
        EXPECT_EQ(g.Row(), g.Rows() - 1);
        EXPECT_EQ(g.Col(), 4);
        f->cmdAceptar_Click();
        if (c.posiciones == "-") {
            EXPECT_FALSE(f->Aceptado);
            EXPECT_EQ(TextosMostrados(),
                      QStringList{"La suma de cantidades informadas es Menor a la cantidad solicitada "});
            EXPECT_TRUE(f->isVisible());
            continue;
        }
        EXPECT_TRUE(f->Aceptado);
        EXPECT_EQ(f->Posiciones, c.posiciones);
        EXPECT_EQ(f->Lotes, c.lotes);
    }
}

// Earlier lists are shown on their rows: an item without position only on the stock without position, an
// item whose row is gone not at all; nothing is proposed.
TEST_F(DialogoPosiciones, LoElegidoAntesVuelveASusFilas) {
    struct Caso {
        const char* nombre;
        Datos d;
        QStringList cantidad;
        QString posiciones, lotes;
    };
    const Caso casos[] = {
        {"posición, lote y depósito", {.cantidad = 3, .posicionesAnt = "|c3*1|*2|", .lotesAnt = "|9||"},
         {"0", "1", "0", "2"}, "|C3*1|*2|", "|9||"},
        {"un lote que no es el de la fila", {.cantidad = 1, .posicionesAnt = "|A1*1|", .lotesAnt = "|9|"},
         {"0", "0", "0", "0"}, "-", "-"},
        {"una posición que ya no tiene saldo", {.cantidad = 1, .posicionesAnt = "|D4*1|B2*1|", .lotesAnt = "|9|9|"},
         {"0", "0", "1", "0"}, "|B2*1|", "|9|"},
        {"sin stock sin posición el ítem sin posición se deja", {.cantidad = 1, .deposito = "2",
         .posicionesAnt = "|*1|", .lotesAnt = "||"}, {"0"}, "-", "-"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = Abrir(c.d);
        EXPECT_EQ(Columna(*f->MSFlexGrid1, 4), c.cantidad);
        f->cmdAceptar_Click();
        EXPECT_EQ(f->Aceptado, c.posiciones != "-");
        if (f->Aceptado) {
            EXPECT_EQ(f->Posiciones, c.posiciones);
            EXPECT_EQ(f->Lotes, c.lotes);
        }
    }
}

TEST_F(DialogoPosiciones, LaCantidadSeControlaPorCualquierSalidaDelEditor) {
    struct Caso {
        const char* nombre;
        QString texto;
        bool conClic;
        QString mensaje;
    };
    const Caso casos[] = {
        {"negativa", "-1", false, "La Cantidad no puede ser Menor a Cero"},
        {"sobre lo disponible", "4", false, "No hay disponible para esa posicion"},
        {"sobre lo disponible, con un clic", "4", true, "No hay disponible para esa posicion"},
        {"lo disponible", "3", false, ""},
        {"lo disponible, con un clic", "3", true, ""},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = Abrir({.cantidad = 1});   // A1 (3 available) gets 1
        FlexGrid& g = *f->MSFlexGrid1;
        TeclearCelda(g, 1, 4, c.texto, !c.conClic);
        if (c.conClic)
            ClicCelda(g, 2, 4);
        EXPECT_EQ(TextosMostrados(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
        EXPECT_EQ(g.TextMatrix(1, 4), c.mensaje.isEmpty() ? c.texto : "1");
        // A refusal by key keeps the editor open with the text; a click leaves the text behind.
        EXPECT_EQ(f->TxtEdit->Visible(), !c.mensaje.isEmpty() && !c.conClic);
    }
    // Only the quantity column opens the editor.
    auto f = Abrir({.cantidad = 1});
    TeclearCelda(*f->MSFlexGrid1, 1, 3, "7", false);
    EXPECT_FALSE(f->TxtEdit->Visible());
    // A decimal comma is typed as it stands (it was dropped as typed, and 2,5 became 25, more than A1 has);
    // the cell keeps the quantity as the lists read it back. An ambiguous one is refused, naming the box.
    for (const auto& [texto, celda, mensaje] : {std::tuple{"2,5", "2.5", ""}, std::tuple{"1,500", "1", "es ambiguo"},
                                                std::tuple{"0,0001", "0.0001", ""}}) {
        SCOPED_TRACE(texto);
        ServicioMensajes::LimpiarMostrados();
        auto g = Abrir({.cantidad = 1});
        TeclearCelda(*g->MSFlexGrid1, 1, 4, texto);
        EXPECT_EQ(g->MSFlexGrid1->TextMatrix(1, 4), QString::fromLatin1(celda));
        if (*mensaje) {
            ASSERT_EQ(TextosMostrados().size(), 1);
            EXPECT_TRUE(TextosMostrados()[0].startsWith(QStringLiteral("\"Cantidad\""))) << TextosMostrados()[0].toStdString();
            EXPECT_TRUE(TextosMostrados()[0].contains(QString::fromLatin1(mensaje))) << TextosMostrados()[0].toStdString();
        } else {
            EXPECT_EQ(TextosMostrados(), QStringList());
        }
    }
}

TEST_F(DialogoPosiciones, LaBarraLlenaBlanqueaYProponeDeNuevo) {
    auto f = Abrir({.cantidad = 6});
    FlexGrid& g = *f->MSFlexGrid1;
    ASSERT_EQ(f->Toolbar1->Count(), 3);
    EXPECT_EQ(f->Toolbar1->Boton(3)->toolTip(), "Proponer Automaticamente");
    IrACelda(g, 1, 4);
    f->Toolbar1->Boton(1)->click();
    EXPECT_EQ(Columna(g, 4), (QStringList{"3", "3", "3", "3"}));
    IrACelda(g, 2, 4);
    f->Toolbar1->Boton(2)->click();
    EXPECT_EQ(Columna(g, 4), (QStringList{"3", "3", "0", "0"}));
    IrACelda(g, 2, 3);   // not the quantity column: nothing
    f->Toolbar1->Boton(2)->click();
    EXPECT_EQ(Columna(g, 4), (QStringList{"3", "3", "0", "0"}));
    f->Toolbar1->Boton(3)->click();
    EXPECT_EQ(Columna(g, 4), (QStringList{"3", "2", "1", "0"}));
    EXPECT_EQ(g.Row(), 4);
}

// Lots without positions have nothing to choose here: the accept never reports an empty success.
TEST_F(DialogoPosiciones, SinPosicionesNoSeAcepta) {
    auto f = Abrir({.cantidad = 2, .posicion = false, .lote = true});
    EXPECT_EQ(f->Caption(), "Números de Lote (Deposito: 1)");
    EXPECT_EQ(f->MSFlexGrid1->Rows(), 1);
    f->cmdAceptar_Click();
    EXPECT_FALSE(f->Aceptado);
    EXPECT_EQ(TextosMostrados(), QStringList{FrmLoteyPosicion::kSinPosiciones});
}

}  // namespace

namespace {

// An earlier list is shown as it was; a quantity in it that is not a number, or is below zero, is told at
// the accept, naming its position, and never reaches the result. A requested quantity below zero or that
// is no number proposes nothing and is told too, by the prompt before any dialog opens.
TEST_F(DialogoPosiciones, UnaCantidadQueNoEsNumeroONegativaNoSeAcepta) {
    struct Caso {
        const char* nombre;
        Datos d;
        QStringList cantidad;
        QString mensaje;
    };
    const Caso casos[] = {
        {"texto", {.cantidad = 1, .posicionesAnt = "|A1*abc|C3*1|", .lotesAnt = "|7|9|"}, {"abc", "1", "0", "0"},
         "La Cantidad informada no es un número válido (A1: abc)"},
        {"número y texto", {.cantidad = 1, .posicionesAnt = "|A1*1x|C3*0|", .lotesAnt = "|7|9|"}, {"1x", "0", "0", "0"},
         "La Cantidad informada no es un número válido (A1: 1x)"},
        {"negativa", {.cantidad = 1, .posicionesAnt = "|C3*2|B2*-1|", .lotesAnt = "|9|9|"}, {"0", "2", "-1", "0"},
         "La Cantidad no puede ser Menor a Cero (B2: -1)"},
        {"pedida negativa", {.cantidad = -2}, {"0", "0", "0", "0"}, "La Cantidad no puede ser Menor a Cero"},
        {"pedida que no es número", {.cantidad = std::numeric_limits<double>::quiet_NaN()}, {"0", "0", "0", "0"},
         "La Cantidad de la línea no es un número válido"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        auto f = Abrir(c.d);
        EXPECT_EQ(Columna(*f->MSFlexGrid1, 4), c.cantidad);
        f->cmdAceptar_Click();
        EXPECT_FALSE(f->Aceptado);
        EXPECT_EQ(TextosMostrados(), QStringList{c.mensaje});
        EXPECT_EQ(f->Posiciones, "");
    }
    for (double cantidad : {-2.0, std::numeric_limits<double>::quiet_NaN()}) {
        ServicioMensajes::LimpiarMostrados();
        LimpiarDialogosEjecutados();
        QString posiciones = "|A1*1|", lotes = "|7|";
        EXPECT_EQ(Cptes().PidePosicionLote("POSI", "UN", cantidad, "1", posiciones, lotes, posiciones, lotes, true, true),
                  ClsCmnCptes::ResultadoPedido::Rechazado);
        EXPECT_EQ(TextosMostrados().size(), 1u);
        EXPECT_TRUE(DialogosEjecutados().empty());
        EXPECT_EQ(posiciones, "|A1*1|");
    }
}

}  // namespace

namespace {

// After the load every column is as wide as its longest text, in both modes; the lot column of the
// positions-only mode has no text and stays hidden.
TEST_F(DialogoPosiciones, CadaColumnaTomaElAnchoDeSuTextoMasLargo) {
    const struct Caso {
        const char* nombre;
        Datos d;
        std::vector<int> ocultas;
    } casos[] = {
        {"posiciones y lotes", {.cantidad = 6}, {}},
        {"solo posiciones", {.cantidad = 4, .lote = false}, {1}},
        {"lo elegido antes", {.cantidad = 2, .posicionesAnt = "|PASILLO-12-NIVEL-3*2|", .lotesAnt = "|LOTE-2026-ZONA-NORTE|"}, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        auto f = Abrir(c.d);
        AnchosSegunElTextoMasLargo(*f->MSFlexGrid1, f->font(), c.ocultas);
    }
}

}  // namespace
