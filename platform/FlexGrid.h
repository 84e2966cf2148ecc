#pragma once
// The flex grid control: a table of text cells with fixed header rows and columns, a current cell and a
// rectangular selection, column widths in twips, per-cell colours and the events of the platform's grid.
// Rows and columns count from 0 and include the fixed ones; an index outside the grid raises ErrorVB 381.
//
// Events are plain callbacks, raised synchronously; by-reference arguments are read back after the
// handler returns (a KeyDown handler that sets KeyCode to 0 stops the grid's own key handling). The keys go
// through the window's KeyPreview first, as for every other control.
#include "platform/Twips.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class FlexGridModelo;
class FlexGridVista;
class QTableView;

namespace vb {
// ColAlignment / FixedAlignment values.
constexpr int flexAlignLeftTop = 0, flexAlignLeftCenter = 1, flexAlignLeftBottom = 2, flexAlignCenterTop = 3,
              flexAlignCenterCenter = 4, flexAlignCenterBottom = 5, flexAlignRightTop = 6,
              flexAlignRightCenter = 7, flexAlignRightBottom = 8, flexAlignGeneral = 9;
// SelectionMode.
constexpr int flexSelectionFree = 0, flexSelectionByRow = 1, flexSelectionByColumn = 2;
// AllowUserResizing.
constexpr int flexResizeNone = 0, flexResizeColumns = 1, flexResizeRows = 2, flexResizeBoth = 3;
// HighLight.
constexpr int flexHighlightNever = 0, flexHighlightAlways = 1, flexHighlightWithFocus = 2;
}  // namespace vb

class FlexGrid : public QWidget, public GeometriaTw<FlexGrid> {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* padre = nullptr, const QString& nombre = {});
    ~FlexGrid() override;

    // Properties read as X() and set as X(value), as the other controls do.

    // Shape. A new grid has 2 rows, 2 columns, 1 fixed row and 1 fixed column, current cell (1, 1).
    int Rows() const;
    void Rows(int n);               // growing appends empty rows; fewer rows than FixedRows lowers FixedRows
    int Cols() const;
    void Cols(int n);
    int FixedRows() const;
    void FixedRows(int n);          // 0 .. Rows, else error 380
    int FixedCols() const;
    void FixedCols(int n);          // 0 .. Cols, else error 380

    // Current cell and selection (the selection runs from Row/Col to RowSel/ColSel, either way).
    // Setting Row or Col raises LeaveCell, EnterCell, RowColChange and SelChange when the cell changes, and
    // collapses the selection to the current cell. Code may make a fixed cell current.
    int Row() const;
    void Row(int r);
    int Col() const;
    void Col(int c);
    int RowSel() const;
    void RowSel(int r);
    int ColSel() const;
    void ColSel(int c);
    // Cell under the mouse at the last mouse event (-1 outside the cells).
    int MouseRow() const { return mouseRow_; }
    int MouseCol() const { return mouseCol_; }

    // Texts.
    QString TextMatrix(int r, int c) const;
    void TextMatrix(int r, int c, const QString& texto);
    QString TextArray(int indice) const;           // indice = row x Cols + column
    void TextArray(int indice, const QString& texto);
    QString Text() const;                          // the current cell
    void Text(const QString& texto);

    // Sizes in twips. ColWidth -1 is the default width and reads back as -1; 0 hides the column (the user
    // cannot drag it open again).
    int ColWidth(int c) const;
    void ColWidth(int c, int twips);
    int RowHeight(int r) const;                    // the height in use
    void RowHeight(int r, int twips);              // -1 default, 0 hides the row
    int ColAlignment(int c) const;                 // vb::flexAlign*; a new column is flexAlignGeneral
    void ColAlignment(int c, int alineacion);   // fixed cells align left

    // Colours of the current cell, as colour values (red + 256 green + 65536 blue); 0 is the default colour.
    long CellBackColor() const;
    void CellBackColor(long color);
    long CellForeColor() const;
    void CellForeColor(long color);

    // Scrolling: the first non-fixed row in view.
    int TopRow() const;
    void TopRow(int r);

    // Place and size of the current cell in twips, relative to the control's top left corner.
    int CellLeft() const;
    int CellTop() const;
    int CellWidth() const;
    int CellHeight() const;

    // Place and size of the control in its parent, in twips: Left, Top, Width, Height, Move (GeometriaTw).
    QWidget* WidgetTw() const { return const_cast<FlexGrid*>(this); }

    // Rows. AddItem fills the new row from column 0 with the tab-separated items; the row goes before
    // `indice` (0 .. Rows), at the end without it. A fixed row cannot be removed (error 5).
    void AddItem(const QString& elemento);
    void AddItem(const QString& elemento, int indice);
    void RemoveItem(int indice);
    // Empties every cell (texts and colours); shape, widths and alignments stay.
    void Clear();
    void Refresh();

    // Bulk fill, in one model reset: Rows becomes FixedRows + the rows given, the header texts go into
    // row 0 and each row's values into the cells from column FixedCols; Cols grows when a row is wider.
    // Cell colours are reset, column widths of the columns that remain are kept, the current cell becomes
    // the first non-fixed cell and the grid scrolls to the top. No cell events are raised.
    void CargarDatos(const QStringList& encabezado, std::vector<QStringList> filas);
    // Values as text: null as empty, doubles in the platform's plain form ("2.5"), the rest as Qt writes them.
    void CargarDatos(const QStringList& encabezado, const std::vector<std::vector<QVariant>>& filas);

    // Settings.
    int SelectionMode() const { return selectionMode_; }
    void SelectionMode(int modo);
    int AllowUserResizing() const { return allowUserResizing_; }
    void AllowUserResizing(int modo);
    int HighLight() const { return highLight_; }
    void HighLight(int modo);
    // False stops repainting and cell notifications to the view until set back to True.
    bool Redraw() const { return redraw_; }
    void Redraw(bool redraw);

    bool Enabled() const { return isEnabled(); }
    void Enabled(bool v) { setEnabled(v); }
    bool Visible() const { return !isHidden(); }
    void Visible(bool v) { setVisible(v); }
    QString Name() const { return objectName(); }
    void Name(const QString& nombre) { setObjectName(nombre); }
    // Error 5 when the grid is disabled or hidden.
    void SetFocus();

    // The inner view (it has the focus and gets the keys), for styling and tests.
    QTableView* Vista() const;

    // Events. Those raised by the user's keys, mouse and focus report an exception of their handler (as every
    // control does); those raised by code (setting Row or Col) let it reach the code that set the property.
    std::function<void()> Click;
    std::function<void()> DblClick;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> EnterCell;
    std::function<void()> LeaveCell;
    std::function<void()> RowColChange;
    std::function<void()> SelChange;
    std::function<void()> Scroll;
    // Raised after the window's KeyPreview. KeyCode 0 stops the grid's own handling of the key; KeyAscii 0
    // swallows the character.
    std::function<void(int& KeyCode, int Shift)> KeyDown;
    std::function<void(int& KeyCode, int Shift)> KeyUp;
    std::function<void(int& KeyAscii)> KeyPress;
    // Button 1 left, 2 right, 4 middle; Shift 1 shift, 2 ctrl, 4 alt; X and Y in twips from the control's corner.
    std::function<void(int Button, int Shift, double X, double Y)> MouseDown;
    std::function<void(int Button, int Shift, double X, double Y)> MouseUp;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    friend class FlexGridVista;
    struct Teclado;

    void comprobarFila(int r) const;
    void comprobarColumna(int c) const;
    void comprobarCelda(int r, int c) const;
    int altoDefectoPx() const;
    QRect rectCelda(int r, int c) const;
    QModelIndex indiceQt(int r, int c) const;
    bool celdaEnVista(const QPoint& posVista, int& r, int& c) const;

    void moverCelda(int r, int c);
    void ponerSeleccion(int rowSel, int colSel);
    void recortarTrasCambio();
    void trasReinicio();
    void mostrarSeleccion();
    void aplicarColumnas();
    void aplicarFilas();
    void aplicarColumna(int c);
    void aplicarFila(int r);
    void tecla(QKeyEvent* e);
    void navegar(int codigo, int shift);
    void raton(QMouseEvent* e, const QPoint& posControl, int r, int c, bool enCabecera);
    void focoEntra(Qt::FocusReason razon);
    void focoSale(Qt::FocusReason razon);
    void seccionRedimensionada(Qt::Orientation o, int seccion, int nuevo);

    FlexGridModelo* modelo_ = nullptr;
    FlexGridVista* vista_ = nullptr;
    std::unique_ptr<Teclado> teclado_;
    int row_ = 1, col_ = 1, rowSel_ = 1, colSel_ = 1;
    int mouseRow_ = -1, mouseCol_ = -1;
    int selectionMode_ = 0;
    int allowUserResizing_ = 0;
    int highLight_ = 1;
    bool redraw_ = true;
    bool aplicando_ = false;      // sizes being set by code, not by the user
    bool arrastrando_ = false;    // left button held over the cells
    bool pulsadoEnCeldas_ = false;
    bool tieneFoco_ = false;
};
