/*
 * Tests a table widget whose rows and columns count its fixed header rows and columns, while the
 * Qt model behind its view holds only the non-fixed cells, so grid cell (r,c) is model index (r -
 * FixedRows, c - FixedCols). The fixture builds and shows a fresh grid for each test and can fill
 * it with "r,c" texts. It records the grid's event callbacks as strings in the order they fire,
 * and drives the grid by sending synthetic key and mouse events straight to its view or the view's
 * viewport. Sizes and positions are in twips and are compared with a tolerance of 15 to allow for
 * whole-pixel rounding.
 */
#include <gtest/gtest.h>

#include "support/NumeroDeError.h"
#include "platform/ControlesFormulario.h"
#include "core/Errores.h"
#include "platform/FlexGrid.h"
#include "support/AplicacionPrueba.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QBrush>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>
#include <functional>
#include <memory>

namespace {

// Each test gets its own grid, while the application object is made once for the whole suite,
// since widgets need it to exist first.
class FlexGridTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AplicacionDePrueba(); }
    // Showing the grid and draining the event queue lets the view lay out its sections, so
    // visualRect and the cell positions read by later tests are real sizes rather than empty ones.
    void SetUp() override {
        grid = std::make_unique<FlexGrid>();
        grid->resize(600, 300);
        grid->show();
        QApplication::processEvents();
    }
    // Grid of r x c with texts "r,c" everywhere.
    void Llenar(int filas, int columnas) {
        // Rows and Cols are set before any text is written, because TextMatrix raises error 381
        // for a cell outside the current shape.
        grid->Rows(filas);
        grid->Cols(columnas);
        for (int r = 0; r < filas; ++r)
            for (int c = 0; c < columnas; ++c) grid->TextMatrix(r, c, QStringLiteral("%1,%2").arg(r).arg(c));
    }
    // Records the events raised, in order.
    void Registrar() {
        // Leave reads Row and Col before the move and Enter reads them after it, so each entry
        // shows the cell that event saw, for example "Leave(1,1)" then "Enter(3,1)".
        grid->LeaveCell = [this] { eventos << QStringLiteral("Leave(%1,%2)").arg(grid->Row()).arg(grid->Col()); };
        grid->EnterCell = [this] { eventos << QStringLiteral("Enter(%1,%2)").arg(grid->Row()).arg(grid->Col()); };
        grid->RowColChange = [this] { eventos << QStringLiteral("RowColChange"); };
        grid->SelChange = [this] { eventos << QStringLiteral("SelChange"); };
        grid->Click = [this] { eventos << QStringLiteral("Click"); };
        grid->DblClick = [this] { eventos << QStringLiteral("DblClick"); };
    }
    // Press and release both go to the view itself rather than the grid, so KeyDown, KeyPress and
    // KeyUp all see the key; texto is the character that KeyPress reports.
    void Tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier, const QString& texto = {}) {
        QKeyEvent pulsa(QEvent::KeyPress, k, m, texto);
        QApplication::sendEvent(grid->Vista(), &pulsa);
        QKeyEvent suelta(QEvent::KeyRelease, k, m, texto);
        QApplication::sendEvent(grid->Vista(), &suelta);
    }
    // With one fixed row and one fixed column, grid cell (3,2) is model index (2,1); the result is
    // the centre of that cell in viewport coordinates.
    QPoint CentroCelda(int r, int c) {
        const QAbstractItemModel* m = grid->Vista()->model();
        return grid->Vista()->visualRect(m->index(r - grid->FixedRows(), c - grid->FixedCols())).center();
    }
    void Raton(QEvent::Type tipo, QWidget* destino, QPoint pos, Qt::MouseButton boton,
               Qt::KeyboardModifiers m = Qt::NoModifier) {
        // A release reports no buttons still held, while a press or a double click holds the one
        // button that acted.
        const Qt::MouseButtons botones = tipo == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(boton);
        // The global position is derived from the target widget, so the event stays consistent
        // wherever the window sits.
        QMouseEvent e(tipo, QPointF(pos), QPointF(destino->mapToGlobal(pos)), boton, botones, m);
        QApplication::sendEvent(destino, &e);
    }
    // Press and release both go to the viewport, where the view handles the mouse, and both land
    // on the same cell centre.
    void Clic(int r, int c, Qt::MouseButton boton = Qt::LeftButton, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* vp = grid->Vista()->viewport();
        Raton(QEvent::MouseButtonPress, vp, CentroCelda(r, c), boton, m);
        Raton(QEvent::MouseButtonRelease, vp, CentroCelda(r, c), boton, m);
    }
    const QAbstractItemModel* Modelo() { return grid->Vista()->model(); }
    // Reads what the view shows for grid cell (r,c) in the given role, using the same fixed-cell
    // offset as CentroCelda.
    QVariant DatoVista(int r, int c, int rol) {
        return Modelo()->index(r - grid->FixedRows(), c - grid->FixedCols()).data(rol);
    }

    std::unique_ptr<FlexGrid> grid;
    QStringList eventos;
};

}  // namespace

// A new grid has 2 rows and 2 columns, one of each fixed, so the current cell (1,1) is its only
// non-fixed cell; ColWidth -1 and a back colour of 0 are what an untouched grid reports.
TEST_F(FlexGridTest, UnaGrillaNuevaTieneLaFormaDeLaPlataforma) {
    EXPECT_EQ(grid->Rows(), 2);
    EXPECT_EQ(grid->Cols(), 2);
    EXPECT_EQ(grid->FixedRows(), 1);
    EXPECT_EQ(grid->FixedCols(), 1);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->ColWidth(1), -1);
    EXPECT_EQ(grid->ColAlignment(1), vb::flexAlignGeneral);
    EXPECT_EQ(grid->CellBackColor(), 0);
}

// Every call that takes a row, a column or a flat index raises error 381 just past either end.
// With 4 rows and 3 columns the flat indexes run from 0 to 11, so TextArray(12) is one past the
// end. AddItem at 5 is past Rows, whereas Rows itself is accepted as the place to append.
TEST_F(FlexGridTest, UnIndiceFueraDeLaGrillaEsElError381) {
    Llenar(4, 3);
    const std::vector<std::pair<const char*, std::function<void()>>> casos = {
        {"TextMatrix fila -1", [&] { grid->TextMatrix(-1, 0); }},
        {"TextMatrix fila Rows", [&] { grid->TextMatrix(4, 0); }},
        {"TextMatrix columna Cols", [&] { grid->TextMatrix(0, 3); }},
        {"setTextMatrix fuera", [&] { grid->TextMatrix(4, 3, "x"); }},
        {"Row = Rows", [&] { grid->Row(4); }},
        {"Col = -1", [&] { grid->Col(-1); }},
        {"RowSel = Rows", [&] { grid->RowSel(4); }},
        {"ColSel = Cols", [&] { grid->ColSel(3); }},
        {"ColWidth(Cols)", [&] { grid->ColWidth(3); }},
        {"setColWidth(Cols)", [&] { grid->ColWidth(3, 100); }},
        {"RowHeight(Rows)", [&] { grid->RowHeight(4); }},
        {"ColAlignment(-1)", [&] { grid->ColAlignment(-1, 1); }},
        {"TextArray(Rows x Cols)", [&] { grid->TextArray(12); }},
        {"TopRow = Rows", [&] { grid->TopRow(4); }},
        {"AddItem en Rows + 1", [&] { grid->AddItem("a", 5); }},
        {"RemoveItem(Rows)", [&] { grid->RemoveItem(4); }},
    };
    // SCOPED_TRACE attaches the case name to any failure, because all cases share the one
    // assertion.
    for (const auto& [nombre, accion] : casos) {
        SCOPED_TRACE(nombre);
        EXPECT_EQ(NumeroDeError(accion), ErrNum::SubindiceNoValido);
    }
    // Nothing changed on the way.
    EXPECT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->TextMatrix(3, 2), "3,2");
    EXPECT_EQ(grid->Row(), 1);
}

// Error 380 is for a property value out of range rather than an index: a negative row count, 3
// fixed rows on a grid of 2 rows, or an alignment code outside the accepted set.
TEST_F(FlexGridTest, ValoresDePropiedadNoValidosSonElError380) {
    EXPECT_EQ(NumeroDeError([&] { grid->Rows(-1); }), ErrNum::ValorPropiedadNoValido);
    EXPECT_EQ(NumeroDeError([&] { grid->FixedRows(3); }), ErrNum::ValorPropiedadNoValido);
    EXPECT_EQ(NumeroDeError([&] { grid->ColAlignment(1, 10); }), ErrNum::ValorPropiedadNoValido);
}

// Growing from 3x3 to 5x4 keeps the existing texts and adds empty cells. The model then has 4 rows
// and 3 columns, because the fixed row and column are headers. Shrinking to 2x2 keeps (1,1) and
// pulls the current cell (2,2) inside the new bounds.
TEST_F(FlexGridTest, CrecerYAchicarConservaLosTextosQueQuedan) {
    Llenar(3, 3);
    grid->Row(2);
    grid->Col(2);
    grid->Rows(5);
    grid->Cols(4);
    EXPECT_EQ(grid->TextMatrix(2, 2), "2,2");
    EXPECT_EQ(grid->TextMatrix(4, 3), "");
    EXPECT_EQ(Modelo()->rowCount(), 4);
    EXPECT_EQ(Modelo()->columnCount(), 3);

    grid->Rows(2);
    grid->Cols(2);
    EXPECT_EQ(grid->TextMatrix(1, 1), "1,1");
    EXPECT_EQ(grid->Row(), 1) << "the current row follows the shrink";
    EXPECT_EQ(grid->Col(), 1);
    // Growing again gives empty cells, not the old ones.
    grid->Rows(3);
    EXPECT_EQ(grid->TextMatrix(2, 1), "");

    // The header row keeps showing row 0.
    EXPECT_EQ(Modelo()->headerData(0, Qt::Horizontal).toString(), "0,1");
    // The vertical header shows column 0 of each non-fixed row, so the header of model row 0 is
    // grid cell (1,0).
    EXPECT_EQ(Modelo()->headerData(0, Qt::Vertical).toString(), "1,0");

    // Rows below FixedRows lowers FixedRows; a header-only grid is allowed.
    grid->Rows(1);
    EXPECT_EQ(grid->FixedRows(), 1);
    // Once the only row is the fixed one, the model has no rows; asking for zero rows also brings
    // FixedRows down to 0.
    EXPECT_EQ(Modelo()->rowCount(), 0);
    grid->Rows(0);
    EXPECT_EQ(grid->FixedRows(), 0);
}

// TextArray takes the flat index r * Cols + c; with 4 columns, index 6 is row 1, column 2, and
// index 11 is the last cell (2,3).
TEST_F(FlexGridTest, TextArrayRecorreLasCeldasPorFilas) {
    Llenar(3, 4);
    EXPECT_EQ(grid->TextArray(0), "0,0");
    EXPECT_EQ(grid->TextArray(3), "0,3");
    EXPECT_EQ(grid->TextArray(4), "1,0");
    EXPECT_EQ(grid->TextArray(11), "2,3");
    grid->TextArray(6, "x");
    EXPECT_EQ(grid->TextMatrix(1, 2), "x");
    grid->Row(2);
    grid->Col(1);
    // Text reads and writes whichever cell is current, here (2,1).
    EXPECT_EQ(grid->Text(), "2,1");
    grid->Text("actual");
    EXPECT_EQ(grid->TextMatrix(2, 1), "actual");
}

// A width of 0 hides the column in the view, as model column 3 - FixedCols = 2. The test then runs
// each call that reshapes, clears or reloads the grid and checks that both the hidden state and
// the stored width 0 survive.
TEST_F(FlexGridTest, UnaColumnaOcultaSigueOcultaTrasCambiosYCargas) {
    Llenar(4, 5);
    grid->ColWidth(3, 0);
    auto oculta = [&] { return grid->Vista()->isColumnHidden(3 - grid->FixedCols()); };
    ASSERT_TRUE(oculta());
    grid->Rows(10);
    grid->Cols(6);
    grid->AddItem("a\tb\tc\td");
    grid->RemoveItem(2);
    grid->Clear();
    EXPECT_TRUE(oculta());
    EXPECT_EQ(grid->ColWidth(3), 0);
    grid->CargarDatos({"A", "B", "C", "D", "E"}, std::vector<QStringList>{{"1", "2", "3", "4", "5"}});
    EXPECT_TRUE(oculta());
    EXPECT_EQ(grid->ColWidth(3), 0);
    grid->Row(1);
    grid->Col(3);
    // A hidden current cell reports a CellWidth of 0 as well.
    EXPECT_EQ(grid->CellWidth(), 0);
    // A user may not drag a hidden column back: the width only changes by code.
    grid->AllowUserResizing(vb::flexResizeColumns);
    EXPECT_TRUE(oculta());
    // A nonzero width set by code shows the column again and is stored as given.
    grid->ColWidth(3, 1200);
    EXPECT_FALSE(oculta());
    EXPECT_EQ(grid->ColWidth(3), 1200);

    // The fixed column hides its header when its width is 0.
    grid->ColWidth(0, 0);
    EXPECT_TRUE(grid->Vista()->verticalHeader()->isHidden());
}

// AddItem splits its text at tabs, one field per column: extra fields are dropped and missing ones
// stay empty. Without a position it appends; with one it inserts there and pushes the later rows
// down, which is why "a b c" moves from row 2 to row 3.
TEST_F(FlexGridTest, AddItemYRemoveItem) {
    grid->Cols(3);
    grid->AddItem("a\tb\tc\tsobra");
    ASSERT_EQ(grid->Rows(), 3);
    EXPECT_EQ(grid->TextMatrix(2, 0), "a");
    EXPECT_EQ(grid->TextMatrix(2, 2), "c");
    grid->AddItem("x\ty", 1);
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->TextMatrix(1, 0), "x");
    EXPECT_EQ(grid->TextMatrix(1, 2), "");
    EXPECT_EQ(grid->TextMatrix(3, 1), "b");
    grid->AddItem("", grid->Rows());
    ASSERT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->TextMatrix(4, 0), "");

    // Removing grid row 1 shifts the rows below it up, so "a" is back at row 2 and the model
    // shrinks to 3 rows.
    grid->RemoveItem(1);
    ASSERT_EQ(grid->Rows(), 4);
    EXPECT_EQ(grid->TextMatrix(2, 0), "a");
    EXPECT_EQ(Modelo()->rowCount(), 3);
    // The fixed row cannot be removed.
    EXPECT_EQ(NumeroDeError([&] { grid->RemoveItem(0); }), 5);
    // Removing the last row lowers the current row with it.
    grid->Row(3);
    // Removing the last row while it holds the current cell moves the current row to the new last
    // row, 2.
    grid->RemoveItem(3);
    EXPECT_EQ(grid->Row(), 2);
}

// Colours are integers with red in the low byte, green in the next and blue in the third. So 192 +
// 255*256 + 192*65536 is red 192, green 255, blue 192, and 0x0000FF is pure red. Each colour
// belongs to the current cell only.
TEST_F(FlexGridTest, LosColoresSonDeCadaCeldaEnOrdenAzulVerdeRojo) {
    Llenar(4, 4);
    grid->Row(2);
    grid->Col(3);
    grid->CellBackColor(0x0000FF);                 // red
    grid->CellForeColor(0xFFFFFF);
    grid->Row(1);
    grid->CellBackColor(192 + 255 * 256 + 192 * 65536);  // light green
    EXPECT_EQ(grid->CellBackColor(), 192 + 255 * 256 + 192 * 65536);
    grid->Row(2);
    EXPECT_EQ(grid->CellBackColor(), 0x0000FF);
    EXPECT_EQ(grid->CellForeColor(), 0xFFFFFF);
    grid->Col(2);
    EXPECT_EQ(grid->CellBackColor(), 0) << "the neighbour keeps the default";

    // The view receives the colours as brushes in BackgroundRole and ForegroundRole; a cell with
    // no colour of its own returns an invalid value, which leaves the view's default in place.
    EXPECT_EQ(DatoVista(2, 3, Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
    EXPECT_EQ(DatoVista(2, 3, Qt::ForegroundRole).value<QBrush>().color(), QColor(255, 255, 255));
    EXPECT_EQ(DatoVista(1, 3, Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 255, 192));
    EXPECT_FALSE(DatoVista(2, 2, Qt::BackgroundRole).isValid());

    // A header cell takes its colour as any other.
    grid->Row(0);
    grid->Col(2);
    grid->CellBackColor(238 + 214 * 256 + 238 * 65536);
    // Grid cell (0,2) is a fixed header cell and appears as horizontal header section 1, so its
    // colour is read back through headerData.
    EXPECT_EQ(Modelo()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QBrush>().color(),
              QColor(238, 214, 238));

    // Colours go with Clear and with a bulk load, texts too.
    grid->Clear();
    grid->Row(2);
    grid->Col(3);
    EXPECT_EQ(grid->CellBackColor(), 0);
    EXPECT_EQ(grid->TextMatrix(2, 3), "");
    EXPECT_EQ(grid->Rows(), 4);
}

// Cell positions are built from the widths in twips, each comparison allowing 15 twips for pixel
// rounding. Column 2 has width 0, so column 3 starts exactly where column 1 ends.
TEST_F(FlexGridTest, LasPosicionesDeCeldaSiguenLosAnchos) {
    Llenar(30, 5);
    grid->ColWidth(0, 600);
    grid->ColWidth(1, 1500);
    grid->ColWidth(2, 0);
    grid->ColWidth(3, 900);
    grid->Row(1);
    grid->Col(0);
    const int x0 = grid->CellLeft(), w0 = grid->CellWidth();
    EXPECT_NEAR(w0, 600, 15);
    grid->Col(1);
    const int x1 = grid->CellLeft(), w1 = grid->CellWidth();
    EXPECT_NEAR(w1, 1500, 15);
    EXPECT_NEAR(x1, x0 + w0, 15);
    grid->Col(3);
    EXPECT_NEAR(grid->CellLeft(), x1 + w1, 15) << "the hidden column takes no room";
    EXPECT_NEAR(grid->CellWidth(), 900, 15);

    // Rows stack the same way, each top being the previous top plus its height, and RowHeight
    // returns the same value as CellHeight for that row.
    grid->Row(0);
    const int y0 = grid->CellTop(), h0 = grid->CellHeight();
    grid->Row(1);
    const int y1 = grid->CellTop(), h1 = grid->CellHeight();
    grid->Row(2);
    EXPECT_NEAR(y1, y0 + h0, 15);
    EXPECT_NEAR(grid->CellTop(), y1 + h1, 15);
    EXPECT_EQ(h1, grid->RowHeight(1));
    grid->RowHeight(2, 600);
    EXPECT_NEAR(grid->CellHeight(), 600, 15);

    // Scrolling moves the cells up; the host compares CellTop + CellHeight with Height.
    grid->Row(20);
    // In a 300-pixel-tall grid, row 20 ends below the control's bottom edge.
    EXPECT_GT(grid->CellTop() + grid->CellHeight(), grid->Height());
    // TopRow 10 scrolls row 10 to the first non-fixed place, just under the header row whose top
    // and height were measured as y0 and h0.
    grid->TopRow(10);
    EXPECT_EQ(grid->TopRow(), 10);
    grid->Row(10);
    EXPECT_NEAR(grid->CellTop(), y1, 15) << "the top row sits right under the header";
    EXPECT_LT(grid->CellTop() + grid->CellHeight(), grid->Height());
}

// Moving the current cell raises LeaveCell at the old position, EnterCell at the new one, then
// RowColChange and SelChange; setting the row it already has raises nothing at all.
TEST_F(FlexGridTest, MoverFilaOColumnaLevantaLosEventosDeCelda) {
    Llenar(5, 4);
    Registrar();
    grid->Row(3);
    EXPECT_EQ(eventos, QStringList({"Leave(1,1)", "Enter(3,1)", "RowColChange", "SelChange"}));
    eventos.clear();
    grid->Row(3);
    EXPECT_TRUE(eventos.isEmpty()) << "the same row is no move";
    grid->Col(2);
    EXPECT_EQ(eventos, QStringList({"Leave(3,1)", "Enter(3,2)", "RowColChange", "SelChange"}));
    eventos.clear();
    // Code may also make a fixed cell current.
    grid->Row(0);
    EXPECT_EQ(grid->Row(), 0);
    // The same four events fire even though row 0 is fixed.
    EXPECT_EQ(eventos.size(), 4);
}

TEST_F(FlexGridTest, LasTeclasMuevenLaCeldaYPasanPorReferencia) {
    Llenar(6, 4);
    Registrar();
    QList<int> codigos;
    grid->KeyDown = [&](int& codigo, int) { codigos << codigo; };
    Tecla(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    // KeyDown receives code 40 for Down, and then the same four cell events follow the move from
    // row 1 to row 2.
    EXPECT_EQ(codigos, QList<int>({40}));
    EXPECT_EQ(eventos, QStringList({"Leave(1,1)", "Enter(2,1)", "RowColChange", "SelChange"}));

    // A handler that sets KeyCode to 0 stops the grid's own handling.
    grid->KeyDown = [](int& codigo, int) { if (codigo == 40) codigo = 0; };
    // KeyDown takes the code by reference, and a handler that sets it to 0 swallows the key, so
    // the row stays 2; a null handler lets keys through again.
    Tecla(Qt::Key_Down);
    EXPECT_EQ(grid->Row(), 2);
    grid->KeyDown = nullptr;
    Tecla(Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 1);

    // The ends of the grid stop the cursor; fixed cells are not entered by keys.
    Tecla(Qt::Key_Up);
    EXPECT_EQ(grid->Row(), 1);
    // Three Rights from column 1 stop at 3, the last column. Ctrl+Home then goes to the first
    // non-fixed cell (1,1) and Ctrl+End to the last cell (5,3).
    Tecla(Qt::Key_Right);
    Tecla(Qt::Key_Right);
    Tecla(Qt::Key_Right);
    EXPECT_EQ(grid->Col(), 3);
    Tecla(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    Tecla(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(grid->Col(), 3);

    // Characters reach KeyPress; Enter is 13, Delete is no character; Shift is reported.
    QList<int> ascii;
    // Starts at -1, so the expected 1 can only come from a KeyDown call.
    int shift = -1;
    grid->KeyPress = [&](int& k) { ascii << k; };
    grid->KeyDown = [&](int&, int s) { shift = s; };
    Tecla(Qt::Key_A, Qt::NoModifier, "a");
    Tecla(Qt::Key_Return, Qt::NoModifier, "\r");
    Tecla(Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
    Tecla(Qt::Key_A, Qt::ShiftModifier, "A");
    // KeyPress receives the character codes of "a", Enter and "A", while Delete's character 127 is
    // not passed on. The last KeyDown, for Shift+A, reports a shift value of 1.
    EXPECT_EQ(ascii, QList<int>({97, 13, 65}));
    EXPECT_EQ(shift, 1);

    // KeyUp carries the code too.
    int suelta = 0;
    grid->KeyUp = [&](int& k, int) { suelta = k; };
    Tecla(Qt::Key_F6);
    // F6 reaches KeyUp as code 117.
    EXPECT_EQ(suelta, 117);
}

// Two Shift+Downs from row 2 move only RowSel, to 4, while Row stays at 2; model row 2 (grid row
// 3) is then selected in the view.
TEST_F(FlexGridTest, ShiftConFlechasExtiendeLaSeleccionSinMoverLaCelda) {
    Llenar(8, 4);
    grid->Row(2);
    Tecla(Qt::Key_Down, Qt::ShiftModifier);
    Tecla(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->RowSel(), 4);
    EXPECT_TRUE(grid->Vista()->selectionModel()->isSelected(Modelo()->index(3 - 1, 0)));
    // Setting Row in code collapses the selection.
    grid->Row(5);
    EXPECT_EQ(grid->RowSel(), 5);
    // A selection made upwards keeps its end above the current row.
    grid->RowSel(3);
    EXPECT_EQ(grid->Row(), 5);
    EXPECT_EQ(grid->RowSel(), 3);
}

// A left click on (3,2) makes that cell current and raises the four cell events before MouseDown
// and Click. MouseRow and MouseCol report the clicked cell, and MouseDown receives button 1.
TEST_F(FlexGridTest, ElRatonEligeLaCeldaYLevantaClickYMouseDown) {
    Llenar(6, 4);
    Registrar();
    int boton = 0;
    double x = -1, y = -1;
    grid->MouseDown = [&](int b, int, double px, double py) {
        boton = b;
        x = px;
        y = py;
        eventos << QStringLiteral("MouseDown");
    };
    Clic(3, 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->MouseRow(), 3);
    EXPECT_EQ(grid->MouseCol(), 2);
    EXPECT_EQ(eventos, QStringList({"Leave(1,1)", "Enter(3,2)", "RowColChange", "SelChange", "MouseDown", "Click"}));
    EXPECT_EQ(boton, 1);
    // The mouse position is in twips from the control's corner, inside the current cell.
    EXPECT_GE(x, grid->CellLeft());
    EXPECT_LE(x, grid->CellLeft() + grid->CellWidth());
    EXPECT_GE(y, grid->CellTop());
    EXPECT_LE(y, grid->CellTop() + grid->CellHeight());

    // The right button reports itself and leaves the current cell alone.
    eventos.clear();
    // The right button is reported as 2 and raises only MouseDown, with no change of cell and no
    // Click.
    Clic(4, 1, Qt::RightButton);
    EXPECT_EQ(boton, 2);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(eventos, QStringList({"MouseDown"}));

    // Shift + click extends the selection from the current cell.
    Clic(5, 3, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->RowSel(), 5);
    EXPECT_EQ(grid->ColSel(), 3);

    // A double click.
    eventos.clear();
    // A lone double-click event raises DblClick and nothing else.
    Raton(QEvent::MouseButtonDblClick, grid->Vista()->viewport(), CentroCelda(3, 2), Qt::LeftButton);
    EXPECT_EQ(eventos, QStringList({"DblClick"}));
}

// A click on the header section of grid column 2 selects the whole column. The current cell moves
// to the first non-fixed row, (1,2), RowSel stretches to the last row 5, and MouseRow 0 shows the
// click landed on the fixed row.
TEST_F(FlexGridTest, UnClicEnLaCabeceraEligeLaColumnaEntera) {
    Llenar(6, 4);
    QHeaderView* cabecera = grid->Vista()->horizontalHeader();
    // Header sections count only non-fixed columns, so grid column 2 is section 1; the click point
    // is that section's middle in the header's viewport.
    const int seccion = 2 - grid->FixedCols();
    const QPoint pos(cabecera->sectionViewportPosition(seccion) + cabecera->sectionSize(seccion) / 2,
                     cabecera->height() / 2);
    Raton(QEvent::MouseButtonPress, cabecera->viewport(), pos, Qt::LeftButton);
    Raton(QEvent::MouseButtonRelease, cabecera->viewport(), pos, Qt::LeftButton);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->RowSel(), 5);
    EXPECT_EQ(grid->ColSel(), 2);
    EXPECT_EQ(grid->MouseRow(), 0);
}

// Loads 1000 rows of 15 values into a grid whose column 1 is hidden, and expects one model reset
// with no per-cell or row-insert signals. The header list becomes row 0 from column 1 on, and each
// value lands one row and one column further on. So filas[999][0] is cell (1000,1), the null at
// filas[5][3] shows "" at (6,4), and 2.5 at filas[6][4] shows "2.5" at (7,5).
TEST_F(FlexGridTest, LaCargaMasivaEsUnSoloReinicioSinAvisosPorCelda) {
    grid->ColWidth(1, 0);
    int cambios = 0, reinicios = 0, altas = 0;
    QObject::connect(Modelo(), &QAbstractItemModel::dataChanged, [&] { ++cambios; });
    QObject::connect(Modelo(), &QAbstractItemModel::modelReset, [&] { ++reinicios; });
    QObject::connect(Modelo(), &QAbstractItemModel::rowsInserted, [&] { ++altas; });
    std::vector<std::vector<QVariant>> filas;
    for (int r = 0; r < 1000; ++r) {
        std::vector<QVariant> fila;
        for (int c = 0; c < 15; ++c) fila.push_back(c == 0 ? QVariant(r) : QVariant(QStringLiteral("t%1").arg(c)));
        filas.push_back(std::move(fila));
    }
    filas[5][3] = QVariant();
    filas[6][4] = QVariant(2.5);
    QStringList encabezado;
    for (int c = 0; c < 15; ++c) encabezado << QStringLiteral("Campo%1").arg(c);
    // The current cell and top row set before the load are expected to be unchanged after it.
    grid->Row(1);
    grid->TopRow(1);
    grid->CargarDatos(encabezado, filas);

    EXPECT_EQ(reinicios, 1);
    EXPECT_EQ(cambios, 0);
    EXPECT_EQ(altas, 0);
    EXPECT_EQ(grid->Rows(), 1001);
    EXPECT_EQ(grid->Cols(), 16);
    EXPECT_EQ(grid->TextMatrix(0, 1), "Campo0");
    EXPECT_EQ(grid->TextMatrix(0, 0), "");
    EXPECT_EQ(grid->TextMatrix(1000, 1), "999");
    EXPECT_EQ(grid->TextMatrix(6, 4), "");
    EXPECT_EQ(grid->TextMatrix(7, 5), "2.5");
    EXPECT_EQ(grid->ColWidth(1), 0) << "widths of the columns that remain are kept";
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->TopRow(), 1);
}

// While Redraw is off, 49 text changes raise no dataChanged. Turning it back on raises a single
// signal covering them all, after which model index (48,0) shows grid cell (49,1).
TEST_F(FlexGridTest, SinRedibujoLosCambiosDeCeldaSeAvisanUnaVez) {
    Llenar(50, 5);
    int cambios = 0;
    QObject::connect(Modelo(), &QAbstractItemModel::dataChanged, [&] { ++cambios; });
    grid->Redraw(false);
    for (int r = 1; r < 50; ++r) grid->TextMatrix(r, 1, QString::number(r));
    EXPECT_EQ(cambios, 0);
    grid->Redraw(true);
    EXPECT_EQ(cambios, 1);
    EXPECT_EQ(Modelo()->index(48, 0).data().toString(), "49");
}

// Under the general alignment a text that reads as a number, such as "12.50", is right-aligned and
// other text is left-aligned; a column alignment set explicitly overrides this for every cell in
// the column.
TEST_F(FlexGridTest, LaAlineacionGeneralPoneLosNumerosALaDerecha) {
    Llenar(3, 3);
    grid->TextMatrix(1, 1, "12.50");
    grid->TextMatrix(2, 1, "Arroz");
    auto alineacion = [&](int r, int c) {
        // Only the horizontal bits are compared, because the role value also carries vertical
        // flags.
        return Qt::Alignment(DatoVista(r, c, Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(alineacion(1, 1), Qt::AlignRight);
    EXPECT_EQ(alineacion(2, 1), Qt::AlignLeft);
    grid->ColAlignment(1, vb::flexAlignLeftCenter);
    EXPECT_EQ(alineacion(1, 1), Qt::AlignLeft);
    grid->ColAlignment(1, vb::flexAlignCenterCenter);
    EXPECT_EQ(alineacion(2, 1), Qt::AlignHCenter);
}

// GotFocus and LostFocus fire when the focus enters or leaves the grid's view within its window.
// Another window becoming active and then the first one again raises neither, and the view still
// holds the focus afterwards. This grid belongs to the local window, not to the fixture.
TEST_F(FlexGridTest, ElFocoSeAvisaAlEntrarYSalirPeroNoAlCambiarDeVentana) {
    QWidget ventana;
    auto* campo = new QLineEdit(&ventana);
    auto* g = new FlexGrid(&ventana, "MSFlexGrid1");
    g->Move(0, 600, 6000, 3000);
    ventana.resize(500, 300);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    campo->setFocus();
    QApplication::processEvents();
    QStringList focos;
    g->GotFocus = [&] { focos << "Got"; };
    g->LostFocus = [&] { focos << "Lost"; };

    g->SetFocus();
    EXPECT_EQ(focos, QStringList({"Got"}));
    g->SetFocus();
    EXPECT_EQ(focos, QStringList({"Got"})) << "no second GotFocus while it has the focus";

    // Another window coming to the front and going away is no move of the focus.
    QWidget otra;
    otra.show();
    QApplication::setActiveWindow(&otra);
    QApplication::processEvents();
    QApplication::setActiveWindow(&ventana);
    QApplication::processEvents();
    EXPECT_EQ(focos, QStringList({"Got"}));
    EXPECT_TRUE(g->Vista()->hasFocus());

    // Moving the focus to the line edit raises LostFocus exactly once.
    campo->setFocus();
    EXPECT_EQ(focos, QStringList({"Got", "Lost"}));
}

// The focus the grid gives up while it is destroyed must not reach it (nor its handlers) any more.
TEST_F(FlexGridTest, DestruirLaGrillaConElFocoNoAvisaLaSalida) {
    // The window owns both widgets; the grid is deleted by hand while its view holds the focus.
    QWidget ventana;
    auto* campo = new QLineEdit(&ventana);
    auto* g = new FlexGrid(&ventana, "MSFlexGrid1");
    ventana.resize(500, 300);
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    QApplication::processEvents();
    QStringList focos;
    g->LostFocus = [&] { focos << "Lost"; };
    g->SetFocus();
    ASSERT_TRUE(g->Vista()->hasFocus());

    delete g;
    QApplication::processEvents();
    EXPECT_TRUE(focos.isEmpty());
    campo->setFocus();
    EXPECT_TRUE(campo->hasFocus());
}

// SetFocus raises error 5 on a disabled grid and on a hidden one, and returns error 0 once both
// are restored.
TEST_F(FlexGridTest, SetFocusFallaConLaGrillaDeshabilitadaUOculta) {
    grid->Enabled(false);
    EXPECT_EQ(NumeroDeError([&] { grid->SetFocus(); }), 5);
    grid->Enabled(true);
    grid->Visible(false);
    EXPECT_EQ(NumeroDeError([&] { grid->SetFocus(); }), 5);
    grid->Visible(true);
    EXPECT_EQ(NumeroDeError([&] { grid->SetFocus(); }), 0);
}

// With KeyPreview on, the form's KeyDown sees each key before the grid's. When the form zeroes the
// code for Down, the grid neither moves nor calls its own KeyDown. Right passes through both
// handlers and moves the grid to column 2.
TEST_F(FlexGridTest, LaVentanaVeLasTeclasAntesQueLaGrilla) {
    FormularioVB forma;
    forma.KeyPreview(true);
    auto* g = new FlexGrid(&forma, "MSFlexGrid1");
    g->Rows(6);
    g->Cols(4);
    g->Move(0, 0, 6000, 3000);
    forma.show();
    QStringList vistas;
    forma.KeyDown = [&](int& codigo, int) {
        vistas << QStringLiteral("forma %1").arg(codigo);
        if (codigo == 40) codigo = 0;   // the window keeps Down for itself
    };
    g->KeyDown = [&](int& codigo, int) { vistas << QStringLiteral("grilla %1").arg(codigo); };
    // A local copy of the key helper, because the fixture's Tecla targets the fixture's grid
    // rather than g.
    auto tecla = [&](Qt::Key k) {
        QKeyEvent pulsa(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(g->Vista(), &pulsa);
        QKeyEvent suelta(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(g->Vista(), &suelta);
    };
    tecla(Qt::Key_Down);
    EXPECT_EQ(g->Row(), 1);
    tecla(Qt::Key_Right);
    EXPECT_EQ(g->Col(), 2);
    EXPECT_EQ(vistas, QStringList({"forma 40", "forma 39", "grilla 39"}));
}

// With FixedCols 0 the model's column count equals Cols and the vertical header is hidden. Column
// 0 is then an ordinary cell that takes widths, texts, colours and key moves, and Left stops at
// it.
TEST_F(FlexGridTest, SinColumnaFijaLaColumnaCeroEsUnaMas) {
    // The voucher grids: a header row and no fixed column.
    grid->FixedCols(0);
    Llenar(4, 3);
    EXPECT_EQ(Modelo()->columnCount(), 3);
    EXPECT_TRUE(grid->Vista()->verticalHeader()->isHidden());
    grid->Row(2);
    grid->Col(0);
    grid->ColWidth(0, 1200);
    EXPECT_NEAR(grid->CellWidth(), 1200, 15);
    EXPECT_EQ(DatoVista(2, 0, Qt::DisplayRole).toString(), "2,0");
    Tecla(Qt::Key_Right);
    Tecla(Qt::Key_Left);
    Tecla(Qt::Key_Left);
    EXPECT_EQ(grid->Col(), 0);
    grid->CellBackColor(0x0000FF);
    EXPECT_EQ(DatoVista(2, 0, Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 0, 0));
}

// In row selection mode, setting Row selects every non-fixed cell of that row in the view and no
// other row; HighLight never then clears the view's selection entirely.
TEST_F(FlexGridTest, LaSeleccionPorFilaMarcaLaFilaEntera) {
    Llenar(5, 4);
    grid->SelectionMode(vb::flexSelectionByRow);
    grid->Row(2);
    const QItemSelectionModel* sm = grid->Vista()->selectionModel();
    for (int c = 1; c < 4; ++c) EXPECT_TRUE(sm->isSelected(Modelo()->index(2 - 1, c - 1)));
    EXPECT_FALSE(sm->isSelected(Modelo()->index(3 - 1, 0)));
    grid->HighLight(vb::flexHighlightNever);
    EXPECT_FALSE(sm->hasSelection());
}
