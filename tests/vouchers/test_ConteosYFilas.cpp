// The line limit of a printed page, the item and unit counts, the fraction test, and the row helpers of
// the detail grids: the status-bar description, painting, and the search for a repeated line.
#include "ArnesComprobante.h"
#include "CantidadesAlAzar.h"

#include "components/Utilidades.h"

#include <optional>
#include <random>

namespace {

namespace A = GrillaArticulos;

// Builds on the voucher harness. Tareas, Articulos, OtrosConceptos and Totalizador are the
// harness's grids and are shared by every case of a test, so each case refills or resets them
// before calling the method under test.
class ConteosYFilas : public ArnesComprobante {
protected:
    // `n` used rows (code in column 0) then, when asked, one row with a blank code but other cells set.
    static void Llenar(FlexGrid& g, int n, bool conBlanca = false) {
        g.Clear();
        // The rows are the header, the n used rows, the optional blank-code row and one empty row
        // at the end. For n = 2 with the blank row that makes 5 rows: row 0 is the header, rows
        // 1-2 hold "C1" and "C2", row 3 is the blank-code row and row 4 is empty.
        g.Rows(1 + n + (conBlanca ? 1 : 0) + 1);
        for (int r = 1; r <= n; ++r) g.TextMatrix(r, 0, QStringLiteral("C%1").arg(r));
        if (conBlanca) {
            // The code is only blanks while column 1 holds text. The counts below show that a row
            // is judged used by its trimmed code alone, not by other cells being filled.
            g.TextMatrix(n + 1, 0, "   ");
            g.TextMatrix(n + 1, 1, "datos");
        }
    }
    // Reads one cell's back colour by making that cell current, then puts Row and Col back.
    // Checking colours therefore never moves the cursor that the painting test asserts on.
    static long Fondo(FlexGrid& g, int fila, int columna) {
        const int f = g.Row(), c = g.Col();
        g.Row(fila);
        g.Col(columna);
        const long color = g.CellBackColor();
        g.Row(f);
        g.Col(c);
        return color;
    }
};

TEST_F(ConteosYFilas, LineasDeUnaHojaImpresa) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql"}));
    // The CANTLINEAS values hit each branch: null, past 16 bits (40000), a half (7.5 becomes 8),
    // negative (-3), and a negative that rounds to 0 (-0.4). The type codes carry leading blanks,
    // yet "NC" and "ND" still find them. The FC rows come from the loaded script: by the
    // expectations, FC A gives 10 from its lowest ID and FC B gives 0.
    EjecutarSqlite("INSERT INTO TA_CONFIG_IMP_CPTE (ID, TC, LETRA, CANTLINEAS) VALUES "
                   "(10, '  NC', 'A', 20), (11, '  NC', 'B', NULL), (12, '  ND', 'A', 40000), (13, '  ND', 'B', 7.5), "
                   "(14, '  NC', 'C', -3), (15, '  ND', 'C', -0.4)");
    const struct Caso {
        const char* nombre;
        const char* tc;
        const char* letra;
        int tareas, articulos, otros;   // used rows; -1: no grid
        qint32 agregar;
        bool anteriores;
        // Passed in as lineas. With anteriores set it is taken as the page limit and the table is
        // not read: 5 limits the page, while 0 or a negative means no limit and comes back
        // unchanged.
        qint16 lineasAntes;
        bool resultado;
        qint16 lineas;
        qint16 usadas;   // -1: left as it was (77)
    } casos[] = {
        {"sin fila para la letra", "NC", "E", 10, 10, 10, 100, false, 0, true, 0, -1},
        {"CANTLINEAS negativa: sin limite", "NC", "C", 10, 10, 10, 100, false, 0, true, 0, -1},
        {"CANTLINEAS que redondea a 0", "ND", "C", 10, 10, 10, 100, false, 0, true, 0, -1},
        {"leidas antes: negativas, sin limite", "FC", "A", 50, 50, 50, 0, true, -4, true, -4, -1},
        {"CANTLINEAS nula", "NC", "B", 10, 10, 10, 100, false, 0, true, 0, -1},
        {"CANTLINEAS 0", "FC", "B", 10, 10, 10, 100, false, 0, true, 0, -1},
        {"la fila de menor ID", "FC", "A", 2, 6, 0, 2, false, 0, true, 10, 8},
        {"la fila de menor ID, una de mas", "FC", "A", 2, 6, 0, 3, false, 0, false, 10, 8},
        {"20 por hoja, 18 usadas, 2 mas", "NC", "A", 6, 6, 6, 2, false, 0, true, 20, 18},
        {"20 por hoja, 18 usadas, 3 mas", "NC", "A", 6, 6, 6, 3, false, 0, false, 20, 18},
        {"tipo escrito de otra forma", " fc ", "A", 0, 10, 0, 0, false, 0, true, 10, 10},
        {"media linea se redondea al par", "ND", "B", 0, 8, 0, 0, false, 0, true, 8, 8},
        {"leidas antes: 0 sin limite, la tabla no se lee", "FC", "A", 50, 50, 50, 0, true, 0, true, 0, -1},
        {"leidas antes: 5", "FC", "A", 0, 6, 0, 0, true, 5, false, 5, 6},
        {"sin grillas", "NC", "A", -1, -1, -1, 20, false, 0, true, 20, 0},
        {"sin grillas, una de mas", "NC", "A", -1, -1, -1, 21, false, 0, false, 20, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each grid also gets the blank-code row. A negative count still fills an empty grid but
        // passes nullptr, so both a missing grid and an empty one occur among the cases.
        Llenar(Tareas(), std::max(c.tareas, 0), true);
        Llenar(Articulos(), std::max(c.articulos, 0), true);
        Llenar(OtrosConceptos(), std::max(c.otros, 0), true);
        // usadas starts at 77 so each case can tell whether the method wrote it. Every case
        // without a limit expects it left at 77.
        qint16 lineas = c.lineasAntes, usadas = 77;
        // Used lines are the three grids' used rows, with a missing grid counting 0, and the call
        // passes while used plus agregar stays within the limit. Example: NC A allows 20 and 6+6+6
        // = 18 are used, so adding 2 gives 20 and passes, while adding 3 gives 21 and fails. When
        // the table gives no limit, lineas comes back 0.
        const bool r = Cptes().ValidaCantidadLineasCpte(
            c.tc, c.letra, c.tareas < 0 ? nullptr : &Tareas(), c.articulos < 0 ? nullptr : &Articulos(),
            c.otros < 0 ? nullptr : &OtrosConceptos(), lineas, usadas, c.agregar, c.anteriores);
        EXPECT_EQ(r, c.resultado);
        EXPECT_EQ(lineas, c.lineas);
        EXPECT_EQ(usadas, c.usadas < 0 ? 77 : c.usadas);
        EXPECT_TRUE(TextosMostrados().isEmpty());
    }
    // Lines per page beyond 16 bits: an error the user is asked about; leaving gives false.
    Responder({vb::vbAbort});
    // ND A holds 40000, past the 32767 a qint16 takes. The one message shown is answered by the
    // queued Abort, and usadas is never written.
    qint16 lineas = 3, usadas = 77;
    EXPECT_FALSE(Cptes().ValidaCantidadLineasCpte("ND", "A", &Tareas(), nullptr, nullptr, lineas, usadas, 0, false));
    EXPECT_EQ(TextosMostrados().size(), 1);
    EXPECT_EQ(usadas, 77);
}

TEST_F(ConteosYFilas, ItemsYUnidades) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    const struct Caso {
        const char* nombre;
        std::vector<const char*> cantidades;   // one used article row each
        int tareas, otros;                     // used rows; -1: no grid
        bool articulos;                        // the article grid is given
        qint32 unidades;
    } casos[] = {
        {"2 y 3, la fila sin codigo no cuenta", {"2", " 3 "}, 1, 2, true, 5},
        {"medio y medio: se redondea una vez", {"0.5", "0.5"}, 0, 0, true, 1},
        {"uno y medio dos veces", {"1.5", "1.5"}, 0, 0, true, 3},
        {"2.5: al par", {"2.5"}, 0, 0, true, 2},
        {"3.5: al par", {"3.5"}, 0, 0, true, 4},
        {"negativas", {"-1.25", "4", "-0.5"}, 0, 0, true, 2},
        {"cuatro decimales exactos", {"0.1", "0.2", "0.2"}, 0, 0, true, 0},
        {"sin cantidad", {"", "abc"}, 0, 0, true, 0},
        {"sin grillas", {}, -1, -1, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Llenar(Tareas(), std::max(c.tareas, 0), true);
        Llenar(OtrosConceptos(), std::max(c.otros, 0), true);
        Llenar(Articulos(), static_cast<int>(c.cantidades.size()), true);
        for (size_t i = 0; i < c.cantidades.size(); ++i)
            Articulos().TextMatrix(static_cast<int>(i) + 1, A::Cantidad, c.cantidades[i]);
        // A counter that took rows by any filled cell would add these 7 units. Every expected unit
        // count leaves them out.
        Articulos().TextMatrix(static_cast<int>(c.cantidades.size()) + 1, A::Cantidad, "7");   // the blank-code row
        // The outputs start at -1, so each case proves the method writes all four, even when a
        // grid is missing.
        qint32 t = -1, a = -1, o = -1, u = -1;
        const qint32 total = Cptes().CuentaItems(c.tareas < 0 ? nullptr : &Tareas(), c.articulos ? &Articulos() : nullptr,
                                                 c.otros < 0 ? nullptr : &OtrosConceptos(), t, a, o, u);
        const qint32 articulos = c.articulos ? static_cast<qint32>(c.cantidades.size()) : 0;
        EXPECT_EQ(t, std::max(c.tareas, 0));
        EXPECT_EQ(a, articulos);
        EXPECT_EQ(o, std::max(c.otros, 0));
        // Units are the quantities summed exactly and rounded once, half to even. So 0.5+0.5 gives
        // 1 (rounding each line would give 0), 1.5+1.5 gives 3 (not 4), 2.5 gives 2 and 3.5 gives
        // 4. Likewise -1.25+4-0.5 = 2.25 gives 2, and 0.1+0.2+0.2 is exactly 0.5, which gives 0.
        // Empty or unreadable quantities add nothing, while their rows still count.
        EXPECT_EQ(u, c.unidades);
        EXPECT_EQ(total, std::max(c.tareas, 0) + articulos + std::max(c.otros, 0));
    }
    // Units beyond 32 bits: reported, and leaving gives 0 with what the counts had reached.
    Llenar(Articulos(), 2);
    // 2,000,000,000 twice is 4,000,000,000, past the 2,147,483,647 a qint32 holds. The expected a
    // = 2 shows both rows were counted before the sum failed.
    Articulos().TextMatrix(1, A::Cantidad, "2000000000");
    Articulos().TextMatrix(2, A::Cantidad, "2000000000");
    // The Abort answers the overflow message; no other message is expected.
    Responder({vb::vbAbort});
    qint32 t, a, o, u;
    EXPECT_EQ(Cptes().CuentaItems(&Tareas(), &Articulos(), nullptr, t, a, o, u), 0);
    EXPECT_EQ(TextosMostrados().size(), 1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(u, 0);
}

// A line whose quantity cannot be read, answered Retry any number of times and then Ignore, gives what one
// run that leaves out that quantity gives: every line counted once, the other quantities summed; Abort
// leaves the counts as far as they went, the failing line counted. Many grids from a fixed seed against
// counts made here by hand.
TEST_F(ConteosYFilas, ReintentarYOmitirDanLoDeUnaSolaPasada) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    // A fixed seed builds the same 300 grids on every run, so a failing case number can be
    // replayed.
    std::mt19937 g(4646);
    for (int caso = 0; caso < 300; ++caso) {
        SCOPED_TRACE(caso);
        const int tareas = std::uniform_int_distribution<int>(0, 3)(g);
        const int otros = std::uniform_int_distribution<int>(0, 3)(g);
        const int lineas = std::uniform_int_distribution<int>(0, 9)(g);
        Llenar(Tareas(), tareas);
        Llenar(OtrosConceptos(), otros);
        FlexGrid& a = Articulos();
        a.Clear();
        a.Rows(lineas + 2);
        std::deque<int> respuestas;
        int usadas = 0, usadasAlAnular = -1;
        int64_t suma = 0;
        for (int r = 1; r <= lineas; ++r) {
            // About one row in five gets a blank code and is not counted. Its quantity is still
            // written, so a count made by quantity alone would break the expectations.
            const bool usada = std::uniform_int_distribution<int>(0, 4)(g) != 0;
            // Gives the text written to the cell, whether reading it fails, and, when it reads,
            // its value in ten-thousandths, which the expected sum adds exactly.
            const azar::Cantidad q = azar::UnaCantidad(g, 4);
            a.TextMatrix(r, A::Articulo, usada ? QStringLiteral(" C%1 ").arg(r) : QStringLiteral("  "));
            a.TextMatrix(r, A::Cantidad, q.texto);
            // Rows after an Abort add nothing to the expected counts, because the method stops at
            // the aborted line.
            if (!usada || usadasAlAnular >= 0) continue;
            ++usadas;
            if (!q.falla) {
                suma += q.diezmilesimos;
                continue;
            }
            // Retry 0 to 3 times, then Ignore; now and then Abort instead.
            for (int k = std::uniform_int_distribution<int>(0, 3)(g); k > 0; --k) respuestas.push_back(vb::vbRetry);
            if (std::uniform_int_distribution<int>(0, 9)(g) == 0) {
                respuestas.push_back(vb::vbAbort);
                // The count kept at Abort includes the failing line itself.
                usadasAlAnular = usadas;
            } else {
                respuestas.push_back(vb::vbIgnore);
            }
        }
        const int cajas = static_cast<int>(respuestas.size());
        Responder(respuestas);
        qint32 t = -1, n = -1, o = -1, u = -1;
        const qint32 total = Cptes().CuentaItems(&Tareas(), &Articulos(), &OtrosConceptos(), t, n, o, u);
        EXPECT_EQ(static_cast<int>(Mostrados().size()), cajas);
        EXPECT_EQ(t, tareas);
        // On Abort the total is 0 and the tasks keep their count, articles stop at the failing
        // line and other concepts stay 0. This shows tasks are counted before articles and other
        // concepts after them.
        if (usadasAlAnular >= 0) {
            EXPECT_EQ(total, 0);
            EXPECT_EQ(n, usadasAlAnular);
            EXPECT_EQ(u, 0);
            EXPECT_EQ(o, 0);
        } else {
            EXPECT_EQ(n, usadas);
            // The expected units are the exact ten-thousandths sum of the readable quantities,
            // rounded once to whole units.
            EXPECT_EQ(u, azar::RedondeoPar(suma));
            EXPECT_EQ(o, otros);
            EXPECT_EQ(total, tareas + usadas + otros);
        }
    }
}

TEST_F(ConteosYFilas, NumeroConFraccion) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    // Any non-zero fractional part counts, whatever the size: 40000.5 and -0.25 are fractions,
    // while 40000 and 1e12 are not. " 7,5", with a leading blank and a decimal comma, is one;
    // empty, "abc" and a null QVariant are not.
    const std::vector<std::pair<QVariant, bool>> casos = {
        {"2", false},       {"2.5", true},   {"-0.25", true}, {"32767", false},
        {"40000", false},   {"40000.5", true}, {"1e12", false}, {"", false},
        {"abc", false},     {QVariant(2.75), true}, {QVariant(), false}, {" 7,5", true},
    };
    for (const auto& [numero, fraccion] : casos)
        EXPECT_EQ(Cptes().NumeroEsFraccion(numero), fraccion) << numero.toString().toStdString();
}

TEST_F(ConteosYFilas, DetalleEnLaBarraDeEstado) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    // Panels are indexed from 1.
    Paneles& p = Barra().Panels();
    auto textos = [&] {
        QStringList t;
        for (int i = 1; i <= p.Count(); ++i) t << p.Item(i).Text();
        return t;
    };
    auto limpiar = [&] {
        // Every panel is set to "x", so a panel the method leaves alone stays visible in the
        // expected lists.
        for (int i = 1; i <= p.Count(); ++i) p.Item(i).Text("x");
    };
    Llenar(Articulos(), 2);
    Articulos().TextMatrix(2, A::Articulo, "  A01   ");
    Articulos().TextMatrix(2, A::Descripcion, " Tornillo ");
    Articulos().TextMatrix(2, A::AuxStockDisponible, " 12.50");
    // The method describes the grid's current row, so row 2 is made current.
    Articulos().Row(2);
    const struct Caso {
        const char* nombre;
        qint32 panel;
        const char* stock;   // column 31
        QStringList esperados;
    } casos[] = {
        {"codigo y descripcion; el stock al primer panel Stock", 1, " 12.50",
         {"A01 - Tornillo", "Stock: 12.5", "x", "x"}},
        {"en el panel 4", 4, "-3", {"x", "Stock: -3", "x", "A01 - Tornillo"}},
        {"panel que no existe: el stock igual", 9, "1234567.25", {"x", "Stock: 1234567.25", "x", "x"}},
        {"stock que no es numero", 3, "abc", {"x", "Stock: 0", "A01 - Tornillo", "x"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        limpiar();
        Articulos().TextMatrix(2, A::AuxStockDisponible, c.stock);
        // The description (trimmed code and text joined by " - ") goes to the panel given, and a
        // panel number past the end drops it without error. The stock goes to the panel keyed
        // "Stock" (panel 2 here), whatever panel is given. It is read as a number, so " 12.50"
        // shows 12.5 and "abc" shows 0.
        Cptes().MuestraDetalleArticulos(Articulos(), Barra(), c.panel);
        EXPECT_EQ(textos(), c.esperados);
        EXPECT_EQ(Articulos().TextMatrix(2, A::Articulo), "  A01   ");   // no cell changed
    }
    // Without a panel keyed "Stock" only the description is written.
    p.Item(2).Key("otro");
    // With the stock panel unkeyed, the cells are read as before but only the description is
    // written.
    p.Item(3).Key("otro2");
    limpiar();
    Cptes().MuestraDetalleArticulos(Articulos(), Barra(), 1);
    EXPECT_EQ(textos(), QStringList({"A01 - Tornillo", "x", "x", "x"}));

    // Tasks and other concepts go to panel 4; a missing panel reaches the caller.
    Llenar(Tareas(), 1);
    Tareas().TextMatrix(1, GrillaTareas::Descripcion, "  Armado ");
    Tareas().Row(1);
    // Tasks show the row's code and trimmed description, "C1 - Armado"; other concepts show only
    // column 0 trimmed, "Flete".
    Cptes().MuestraDetalleTareas(Tareas(), Barra());
    EXPECT_EQ(p.Item(4).Text(), "C1 - Armado");
    Llenar(OtrosConceptos(), 1);
    OtrosConceptos().TextMatrix(1, 0, " Flete ");
    OtrosConceptos().Row(1);
    Cptes().MuestraDetalleOtrosConceptos(OtrosConceptos(), Barra());
    EXPECT_EQ(p.Item(4).Text(), "Flete");
    // With panel 4 removed, each of the three calls must throw ErrorVB 35600. This differs from
    // the article detail, which passes over a missing panel.
    p.Remove(4);
    for (auto paso : std::vector<std::function<void()>>{
             [&] { Cptes().MuestraDetalleTareas(Tareas(), Barra()); },
             [&] { Cptes().MuestraDetalleOtrosConceptos(OtrosConceptos(), Barra()); },
             [&] { Cptes().MuestraDetalle("t", Barra(), 0); }}) {
        try {
            paso();
            ADD_FAILURE() << "a missing panel must raise an error";
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Numero, 35600);
        }
    }
}

TEST_F(ConteosYFilas, PintarFilasYColumnas) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    FlexGrid& g = Totalizador();
    g.Clear();
    g.Rows(6);
    g.Cols(5);
    // The grid is 6 rows by 5 columns, with column 0 fixed.
    g.FixedCols(1);
    auto fondos = [&] {
        std::vector<std::vector<long>> f;
        for (int r = 0; r < g.Rows(); ++r) {
            f.emplace_back();
            for (int c = 0; c < g.Cols(); ++c) f.back().push_back(Fondo(g, r, c));
        }
        return f;
    };
    const auto inicial = fondos();
    // base is the back colour of an ordinary cell before any painting. Every cell is reset to it
    // before each column case, so a case sees only its own painting.
    const long base = inicial[2][2];

    // A row: every column, fixed one included; the column comes back, the row stays.
    g.Row(1);
    g.Col(3);
    // PintarFila leaves the painted row current but restores the column. All five columns of row 2
    // are painted, the fixed one included, and row 3 keeps its colours.
    Cptes().PintarFila(2, g, 0x00FF00);
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.Col(), 3);
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Fondo(g, 2, c), 0x00FF00) << c;
    for (int c = 0; c < 5; ++c) EXPECT_EQ(Fondo(g, 3, c), inicial[3][c]) << c;
    // Rows -1 and 6 lie outside the 6-row grid. PintarFila raises ErrorVB 381 for them, whereas
    // PintarColuma passes its errors over.
    for (int fila : {-1, 6}) {
        try {
            Cptes().PintarFila(fila, g, 1);
            ADD_FAILURE() << "a row outside the grid must raise an error";
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Numero, 381);
        }
    }

    // A column over a range of rows; errors are passed over.
    const struct Caso {
        const char* nombre;
        // A negative desde starts at row 0, a hasta of -1 runs to the last row, and a larger hasta
        // is cut to row 5. colDespues is the current column after the call.
        qint32 columna, desde, hasta;
        std::vector<int> pintadas;
        int colDespues;
    } casos[] = {
        {"toda la columna, encabezado incluido", 1, -1, -1, {0, 1, 2, 3, 4, 5}, 1},
        {"de 3 a 2: nada", 1, 3, 2, {}, 4},
        {"de 4 al final", 2, 4, -1, {4, 5}, 2},
        {"hasta mucho mas alla del final", 3, 2, 2000000000, {2, 3, 4, 5}, 3},
        {"columna que no existe", 7, -1, -1, {}, 4},
        {"desde antes del principio", 0, -5, 1, {0, 1}, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        for (int r = 0; r < g.Rows(); ++r)
            for (int k = 0; k < g.Cols(); ++k) {
                g.Row(r);
                g.Col(k);
                g.CellBackColor(base);
            }
        g.Row(1);
        g.Col(4);
        // Row 1 always comes back. The column ends on the painted one when any cell is painted,
        // and stays at 4 otherwise: an empty range such as 3 to 2, or column 7 past the five
        // columns, raises nothing.
        Cptes().PintarColuma(c.columna, g, c.desde, c.hasta, 0x0000FF);
        EXPECT_EQ(g.Row(), 1);
        EXPECT_EQ(g.Col(), c.colDespues);
        for (int r = 0; r < g.Rows(); ++r)
            for (int k = 0; k < g.Cols(); ++k) {
                const bool pintada =
                    k == c.columna && std::find(c.pintadas.begin(), c.pintadas.end(), r) != c.pintadas.end();
                EXPECT_EQ(Fondo(g, r, k), pintada ? 0x0000FF : base) << r << "," << k;
            }
    }
}

TEST_F(ConteosYFilas, LineaRepetidaEnCadaGrilla) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    using Busqueda = bool (ClsCmnCptes::*)(FlexGrid&, const QString&, qint32, qint32&);
    const struct Grilla {
        const char* nombre;
        FlexGrid& g;
        Busqueda buscar;
    } grillas[] = {
        {"tareas", Tareas(), &ClsCmnCptes::TareaRepetida},
        {"articulos", Articulos(), &ClsCmnCptes::ArticuloRepetido},
        {"otros conceptos", OtrosConceptos(), &ClsCmnCptes::OtrosConceptosRepetidos},
    };
    const struct Caso {
        const char* nombre;
        const char* codigo;
        qint32 ignorar;
        std::optional<qint32> encontrada;   // nothing: not found, the out value left alone
    } casos[] = {
        {"otra forma y blancos", "ab", 0, 2},
        {"la primera de dos", " AB ", -1, 2},
        {"salteando la propia", "AB", 2, 4},
        {"solo en la fila ignorada", "C1", 1, std::nullopt},
        {"no esta", "ZZ", 0, std::nullopt},
        {"codigo vacio: la primera fila sin uso", "", 0, 3},
        {"codigo vacio, esa fila ignorada", " ", 3, 5},
        {"el encabezado no cuenta", "Codigo", 0, std::nullopt},
    };
    for (const Grilla& gr : grillas) {
        SCOPED_TRACE(gr.nombre);
        FlexGrid& g = gr.g;
        g.Clear();
        g.Rows(6);
        g.TextMatrix(0, 0, "Codigo");
        // Row 0 holds the header "Codigo"; rows 1 to 5 hold "C1", "  AB   ", empty, "ab" and
        // empty.
        const char* codigos[] = {"C1", "  AB   ", "", "ab", ""};
        for (int r = 1; r <= 5; ++r) g.TextMatrix(r, 0, codigos[r - 1]);
        for (const Caso& c : casos) {
            SCOPED_TRACE(c.nombre);
            // -7 marks the out value as untouched when nothing is found.
            qint32 encontrada = -7;
            // Codes are trimmed and compared without case, from row 1 down, skipping the row in
            // ignorar. So "ab" finds row 2, "AB" ignoring 2 finds row 4, and an empty or blank
            // code finds the first empty row, 3, or row 5 when 3 is ignored. The header row is
            // never searched.
            const bool r = (Cptes().*gr.buscar)(g, c.codigo, c.ignorar, encontrada);
            EXPECT_EQ(r, c.encontrada.has_value());
            EXPECT_EQ(encontrada, c.encontrada.value_or(-7));
        }
    }
}

}  // namespace
