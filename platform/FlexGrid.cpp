/*
 * Wraps a QTableView over a FlexGridModelo, keeping its own current cell (row_, col_) and
 * selection corner (rowSel_, colSel_) in whole-grid coordinates that count the fixed rows and
 * columns. The rows and columns the model shifts out (desplF, desplC) are drawn by the view's two
 * headers, and indiceQt subtracts those offsets to reach a Qt index. Each property setter checks
 * its subscripts, changes the model, then calls trasReinicio or mostrarSeleccion to push the
 * stored twips sizes, hidden sections and selection back onto the view. Key, mouse and focus
 * events from the view, and presses on the header viewports, go to tecla, raton and
 * focoEntra/focoSale, which move the cell through moverCelda or ponerSeleccion and raise the
 * host's handlers. After each handler a QPointer is checked, since the handler may close the
 * window.
 */
#include "platform/FlexGrid.h"

#include "platform/ControlesBase.h"
#include "core/Errores.h"
#include "platform/FlexGridModelo.h"
#include "platform/Twips.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTableView>

#include <map>
#include <utility>

namespace {

// Runs what a user's key, mouse or focus event sets off; an exception of an event handler is reported, as
// for every control, instead of reaching the window system.
template <class F>
void Protegido(F&& f) {
    // catch (...) also takes exceptions not derived from std::exception; std::current_exception
    // keeps the thrown object for the report.
    try {
        f();
    } catch (...) {
        ReportarExcepcionEvento(std::current_exception());
    }
}

// Used whenever a column's stored width is negative (the default), before it is turned into
// pixels.
constexpr int kAnchoDefectoTwips = 960;

// Never returns, so callers need no else branch after it; origen names the property in the error.
[[noreturn]] void SubindiceNoValido(const char* origen) {
    throw ErrorVB(ErrNum::SubindiceNoValido, QStringLiteral("Subíndice fuera del intervalo"), 0,
                  QString::fromLatin1(origen));
}

// Same as SubindiceNoValido, but for a value outside a property's range.
[[noreturn]] void ValorNoValido(const char* origen) {
    throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("Valor de propiedad no válido"), 0,
                  QString::fromLatin1(origen));
}

}  // namespace

// Gives the grid's key events to the window's key handling, which raises them after its KeyPreview.
struct FlexGrid::Teclado : EventosTeclado {
    // Each lambda forwards only when the host has set that handler; codigo and ascii are passed by
    // reference, so a handler may change the key it is given. The raw pointer g stays valid
    // because ~FlexGrid detaches this object from the view first.
    explicit Teclado(FlexGrid* g) {
        KeyDown = [g](int& codigo, int shift) {
            if (g->KeyDown) g->KeyDown(codigo, shift);
        };
        KeyPress = [g](int& ascii) {
            if (g->KeyPress) g->KeyPress(ascii);
        };
        KeyUp = [g](int& codigo, int shift) {
            if (g->KeyUp) g->KeyUp(codigo, shift);
        };
    }
};

// The inner table: key, mouse and focus events go to the grid, which keeps its own current cell and
// selection; Qt's item navigation and selection are not used.
class FlexGridVista : public QTableView {
public:
    explicit FlexGridVista(FlexGrid* grid) : QTableView(grid), grid_(grid) {}
    // The grid is being destroyed: the focus it gives up on the way (QWidget's destructor moves it)
    // must not reach a grid that is no longer one.
    void Soltar() { grid_ = nullptr; }
    // The view's geometry and its header layout can lag behind the grid's; rowAt,
    // columnViewportPosition and scrollTo measure against them, so rectCelda and TopRow call this
    // before they measure.
    void asegurarGeometria() {
        if (geometry() != grid_->rect()) setGeometry(grid_->rect());
        updateGeometries();
    }

protected:
    // The base class is never called, so QTableView's own cursor movement never runs; tecla either
    // handles the key or ignores it.
    void keyPressEvent(QKeyEvent* e) override {
        if (grid_) grid_->tecla(e);
    }
    // None of the mouse handlers call the base class, so Qt never changes its current index or
    // selection on a click or drag.
    void mousePressEvent(QMouseEvent* e) override { raton(e); }
    void mouseMoveEvent(QMouseEvent* e) override { raton(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { raton(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { raton(e); }
    // The base handler runs first so the view repaints its focus state; grid_ is null once Soltar
    // has run during destruction.
    void focusInEvent(QFocusEvent* e) override {
        QTableView::focusInEvent(e);
        if (grid_) grid_->focoEntra(e->reason());
    }
    void focusOutEvent(QFocusEvent* e) override {
        QTableView::focusOutEvent(e);
        if (grid_) grid_->focoSale(e->reason());
    }

private:
    // celdaEnVista leaves r and c at -1 for a point past the last row or column; the position is
    // mapped from the viewport to the grid so that MouseDown/MouseUp get coordinates in the
    // control.
    void raton(QMouseEvent* e) {
        if (!grid_) return;
        const QPoint pos = e->position().toPoint();
        int r = -1, c = -1;
        grid_->celdaEnVista(pos, r, c);
        grid_->raton(e, viewport()->mapTo(grid_, pos), r, c, false);
    }
    FlexGrid* grid_;
};

// The headers that draw the fixed cells. A section with a background of its own (the fixed cells' button
// colour, a colour a host gives a header cell) gets a palette with that brush for its paint; the style keys
// its cached drawing of a section by the palette's identity, and a palette changed afresh for every paint is
// a new identity each time: every repaint of a page left strings and pixmaps in the style's cache, without
// end. Each brush gets one palette, kept and given again while the header's own palette stays.
class CabeceraFlexGrid : public QHeaderView {
public:
    using QHeaderView::QHeaderView;

protected:
    // A section whose option still carries the header's own palette (no colour of its own), or
    // whose brushes are not solid, is left alone. Otherwise the option's palette is swapped for
    // the one kept under the pair (button colour, window colour). For example, every section
    // painted with the same two colours gets the same QPalette object, and therefore the same
    // cacheKey.
    void initStyleOptionForIndex(QStyleOptionHeader* opcion, int seccion) const override {
        QHeaderView::initStyleOptionForIndex(opcion, seccion);
        const QPalette& propia = palette();
        const QBrush boton = opcion->palette.brush(QPalette::Button), ventana = opcion->palette.brush(QPalette::Window);
        if (opcion->palette.cacheKey() == propia.cacheKey() || boton.style() != Qt::SolidPattern ||
            ventana.style() != Qt::SolidPattern)
            return;
        // The cache starts again when the header's palette changes, since palettes made under the
        // old one would carry its other roles. It also starts again when it grows past the limit;
        // because the check runs before emplace, the map holds at most 65 palettes.
        if (base_ != propia.cacheKey() || paletas_.size() > kMaximoPaletas) {
            paletas_.clear();
            base_ = propia.cacheKey();
        }
        const auto clave = std::make_pair(boton.color().rgba64(), ventana.color().rgba64());
        auto it = paletas_.find(clave);
        if (it == paletas_.end())
            it = paletas_.emplace(clave, opcion->palette).first;
        opcion->palette = it->second;
    }

private:
    // Colours a grid's header shows at once are few; past these the kept palettes start again.
    static constexpr size_t kMaximoPaletas = 64;
    // cacheKey of the header palette that the kept palettes were made under. Both members are
    // mutable because initStyleOptionForIndex is const.
    mutable qint64 base_ = 0;
    mutable std::map<std::pair<quint64, quint64>, QPalette> paletas_;
};

// The model and view are created as children of the grid, and Qt deletes them with it.
FlexGrid::FlexGrid(QWidget* padre, const QString& nombre) : QWidget(padre) {
    if (!nombre.isEmpty()) setObjectName(nombre);
    modelo_ = new FlexGridModelo(this);
    vista_ = new FlexGridVista(this);
    vista_->setObjectName(QStringLiteral("vista"));
    // Both headers are replaced before setModel, so the headers that draw the fixed cells are the
    // ones the model is attached to.
    vista_->setHorizontalHeader(new CabeceraFlexGrid(Qt::Horizontal, vista_));
    vista_->setVerticalHeader(new CabeceraFlexGrid(Qt::Vertical, vista_));
    vista_->setModel(modelo_);
    // Qt's selection, editing, tab navigation and auto-scroll are turned off: mostrarSeleccion
    // writes the selection model directly from row_/col_.
    vista_->setSelectionMode(QAbstractItemView::NoSelection);
    vista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vista_->setTabKeyNavigation(false);
    vista_->setAutoScroll(false);
    vista_->setCornerButtonEnabled(false);
    vista_->setWordWrap(false);
    vista_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    vista_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Resizing starts Fixed; AllowUserResizing switches each header to Interactive. Section clicks
    // are off because eventFilter handles presses on the header viewports.
    for (QHeaderView* h : {vista_->horizontalHeader(), vista_->verticalHeader()}) {
        h->setSectionsClickable(false);
        h->setHighlightSections(false);
        h->setSectionResizeMode(QHeaderView::Fixed);
        h->setMinimumSectionSize(1);
        h->setStretchLastSection(false);
        h->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Lets eventFilter see presses on the fixed cells before the header does.
        h->viewport()->installEventFilter(this);
        connect(h, &QHeaderView::sectionResized, this, [this, h](int seccion, int, int nuevo) {
            seccionRedimensionada(h->orientation(), seccion, nuevo);
        });
    }
    // Rows with no stored height take this size, which matches the fallback in aplicarFila and
    // RowHeight.
    vista_->verticalHeader()->setDefaultSectionSize(altoDefectoPx());
    // Any change of either scroll bar, whether from the user or from scrollTo or setValue in this
    // code, raises Scroll.
    for (QScrollBar* b : {vista_->verticalScrollBar(), vista_->horizontalScrollBar()})
        connect(b, &QScrollBar::valueChanged, this, [this] { Protegido([this] { if (Scroll) Scroll(); }); });
    // Focus given to the grid goes to the view, whose focusIn/focusOut events drive GotFocus and
    // LostFocus.
    setFocusProxy(vista_);
    teclado_ = std::make_unique<Teclado>(this);
    AsociarEventosTeclado(vista_, teclado_.get());
    // resizeEvent keeps the view covering the whole grid after this first placement.
    vista_->setGeometry(rect());
    trasReinicio();
}

// teclado_ is destroyed with the members, before ~QWidget deletes the view, so the view is
// detached from it first. Soltar stops the focus events raised during the view's deletion from
// calling back into the grid.
FlexGrid::~FlexGrid() {
    AsociarEventosTeclado(vista_, nullptr);
    vista_->Soltar();
}

QTableView* FlexGrid::Vista() const { return vista_; }

// ---------------------------------------------------------------------------------------------
// Checks and conversions
// ---------------------------------------------------------------------------------------------

void FlexGrid::comprobarFila(int r) const {
    // Subscripts count the whole grid, fixed rows and columns included: valid values run from 0 to
    // count − 1.
    if (r < 0 || r >= modelo_->filas()) SubindiceNoValido("FlexGrid.Row");
}

void FlexGrid::comprobarColumna(int c) const {
    if (c < 0 || c >= modelo_->columnas()) SubindiceNoValido("FlexGrid.Col");
}

void FlexGrid::comprobarCelda(int r, int c) const {
    comprobarFila(r);
    comprobarColumna(c);
}

// Default row height in pixels: the font's line height plus 4.
int FlexGrid::altoDefectoPx() const { return fontMetrics().height() + 4; }

// Example: with desplF 1, grid row 3 is model row 2. A cell in the rows or columns the headers
// draw gives an invalid index.
QModelIndex FlexGrid::indiceQt(int r, int c) const {
    const int qr = r - modelo_->desplF(), qc = c - modelo_->desplC();
    if (qr < 0 || qc < 0) return {};
    return modelo_->index(qr, qc);
}

// Returns false, with r and c both set to -1, when the point lies past the last row or column.
bool FlexGrid::celdaEnVista(const QPoint& posVista, int& r, int& c) const {
    const int qr = vista_->rowAt(posVista.y()), qc = vista_->columnAt(posVista.x());
    if (qr < 0 || qc < 0) {
        r = c = -1;
        return false;
    }
    r = qr + modelo_->desplF();
    c = qc + modelo_->desplC();
    return true;
}

// The cell's rectangle in the control's pixels (fixed cells are drawn by the view's headers).
QRect FlexGrid::rectCelda(int r, int c) const {
    // A column before dc is given the whole vertical header's span, and a row before dr the whole
    // horizontal header's span; a hidden header or section gives a size of 0. Other cells use
    // viewport positions, offset by the viewport's and the view's own positions in the grid.
    vista_->asegurarGeometria();
    const int dr = modelo_->desplF(), dc = modelo_->desplC();
    const QPoint vp = vista_->viewport()->geometry().topLeft() + vista_->geometry().topLeft();
    int x, w, y, h;
    if (c < dc) {
        const QHeaderView* vh = vista_->verticalHeader();
        x = vista_->geometry().x() + vh->geometry().x();
        w = vh->isHidden() ? 0 : vh->width();
    } else {
        const int qc = c - dc;
        x = vp.x() + vista_->columnViewportPosition(qc);
        w = vista_->isColumnHidden(qc) ? 0 : vista_->columnWidth(qc);
    }
    if (r < dr) {
        const QHeaderView* hh = vista_->horizontalHeader();
        y = vista_->geometry().y() + hh->geometry().y();
        h = hh->isHidden() ? 0 : hh->height();
    } else {
        const int qr = r - dr;
        y = vp.y() + vista_->rowViewportPosition(qr);
        h = vista_->isRowHidden(qr) ? 0 : vista_->rowHeight(qr);
    }
    return QRect(x, y, w, h);
}

// ---------------------------------------------------------------------------------------------
// Shape
// ---------------------------------------------------------------------------------------------

int FlexGrid::Rows() const { return modelo_->filas(); }
int FlexGrid::Cols() const { return modelo_->columnas(); }
int FlexGrid::FixedRows() const { return modelo_->fijasF(); }
int FlexGrid::FixedCols() const { return modelo_->fijasC(); }

// Shrinking below FixedRows lowers the fixed rows as well. cambiaMapa is true only for n == 0
// while there were fixed rows, and only then are sizes and headers fully reapplied; for example,
// Rows(5) on a 10-row grid only clamps the cell to row 4 and redraws the selection.
void FlexGrid::Rows(int n) {
    if (n < 0) ValorNoValido("FlexGrid.Rows");
    if (n == Rows()) return;
    const bool cambiaMapa = n < FixedRows() && n == 0;
    if (n < FixedRows()) modelo_->ponerFijas(n, FixedCols());
    modelo_->ponerFilas(n);
    recortarTrasCambio();
    if (cambiaMapa)
        trasReinicio();
    else
        mostrarSeleccion();
}

// Changing the column count always reapplies every width, hidden column and header width.
void FlexGrid::Cols(int n) {
    if (n < 0) ValorNoValido("FlexGrid.Cols");
    if (n == Cols()) return;
    if (n < FixedCols()) modelo_->ponerFijas(FixedRows(), n);
    modelo_->ponerColumnas(n);
    recortarTrasCambio();
    trasReinicio();
}

// n may equal Rows(). If the current cell falls inside the new fixed area and a scrollable row
// exists, the cell moves to the first one; for example, FixedRows(2) with row_ 0 and 5 rows gives
// row_ = rowSel_ = 2.
void FlexGrid::FixedRows(int n) {
    if (n < 0 || n > Rows()) ValorNoValido("FlexGrid.FixedRows");
    modelo_->ponerFijas(n, FixedCols());
    if (row_ < n && n < Rows()) row_ = rowSel_ = n;
    trasReinicio();
}

void FlexGrid::FixedCols(int n) {
    if (n < 0 || n > Cols()) ValorNoValido("FlexGrid.FixedCols");
    modelo_->ponerFijas(FixedRows(), n);
    if (col_ < n && n < Cols()) col_ = colSel_ = n;
    trasReinicio();
}

// Keeps the cell and the selection corner within the last row and column; on an empty grid they
// become 0, and mostrarSeleccion then finds no cell to show.
void FlexGrid::recortarTrasCambio() {
    const int maxR = std::max(0, Rows() - 1), maxC = std::max(0, Cols() - 1);
    row_ = std::min(row_, maxR);
    rowSel_ = std::min(rowSel_, maxR);
    col_ = std::min(col_, maxC);
    colSel_ = std::min(colSel_, maxC);
}

// After a model reset the view has forgotten widths, heights, hidden columns and the selection.
void FlexGrid::trasReinicio() {
    // Columns go first, because aplicarColumna hides or sizes the vertical header that
    // aplicarFilas' rows sit beside; the selection is shown last, on the final layout.
    aplicarColumnas();
    aplicarFilas();
    mostrarSeleccion();
}

// ---------------------------------------------------------------------------------------------
// Current cell and selection
// ---------------------------------------------------------------------------------------------

int FlexGrid::Row() const { return row_; }
int FlexGrid::Col() const { return col_; }
int FlexGrid::RowSel() const { return rowSel_; }
int FlexGrid::ColSel() const { return colSel_; }

// Moving the current cell also collapses the selection onto it (see moverCelda).
void FlexGrid::Row(int r) {
    comprobarFila(r);
    moverCelda(r, col_);
}

void FlexGrid::Col(int c) {
    comprobarColumna(c);
    moverCelda(row_, c);
}

void FlexGrid::RowSel(int r) {
    comprobarFila(r);
    ponerSeleccion(r, colSel_);
}

void FlexGrid::ColSel(int c) {
    comprobarColumna(c);
    ponerSeleccion(rowSel_, c);
}

// cambia is true when the current cell moves; cambiaSel is also true when only the far selection
// corner differs. For example, row_ 2, rowSel_ 4 and moverCelda(2, col_) raise only SelChange.
// LeaveCell runs before any state changes. If the grid is gone, or the handler shrank it below the
// target, the move is dropped.
void FlexGrid::moverCelda(int r, int c) {
    const bool cambia = r != row_ || c != col_;
    const bool cambiaSel = cambia || rowSel_ != r || colSel_ != c;
    QPointer<FlexGrid> yo(this);
    if (cambia && LeaveCell) {
        LeaveCell();
        // The handler may have closed the window or changed the shape.
        if (!yo || r >= Rows() || c >= Cols()) return;
    }
    row_ = rowSel_ = r;
    col_ = colSel_ = c;
    mostrarSeleccion();
    if (cambia) {
        if (EnterCell) {
            EnterCell();
            if (!yo) return;
        }
        if (RowColChange) {
            RowColChange();
            if (!yo) return;
        }
    }
    if (cambiaSel && SelChange) SelChange();
}

// Moves only the far corner, keeping the current cell; setting the same corner again raises
// nothing.
void FlexGrid::ponerSeleccion(int rowSel, int colSel) {
    if (rowSel == rowSel_ && colSel == colSel_) return;
    rowSel_ = rowSel;
    colSel_ = colSel;
    mostrarSeleccion();
    if (SelChange) SelChange();
}

// The current index is set with NoUpdate, so the focus frame follows row_/col_ without touching
// the selection; a fixed current cell gives an invalid index and so no frame.
void FlexGrid::mostrarSeleccion() {
    QItemSelectionModel* sm = vista_->selectionModel();
    if (!sm) return;
    const int filas = Rows(), cols = Cols();
    const bool hayCelda = row_ < filas && col_ < cols;
    sm->setCurrentIndex(hayCelda ? indiceQt(row_, col_) : QModelIndex(), QItemSelectionModel::NoUpdate);
    if (highLight_ == vb::flexHighlightNever || !hayCelda) {
        sm->clearSelection();
        return;
    }
    // Example: row_ 3, rowSel_ 1, col_ 2, colSel_ 5 in free mode selects rows 1–3 and columns 2–5,
    // then clipped to the non-fixed area. By row or by column, the full width or height is taken
    // even for a single cell.
    int r1 = std::min(row_, rowSel_), r2 = std::max(row_, rowSel_);
    int c1 = std::min(col_, colSel_), c2 = std::max(col_, colSel_);
    if (selectionMode_ == vb::flexSelectionByRow) {
        c1 = FixedCols();
        c2 = cols - 1;
    } else if (selectionMode_ == vb::flexSelectionByColumn) {
        r1 = FixedRows();
        r2 = filas - 1;
    } else if (r1 == r2 && c1 == c2) {
        // A single cell shows only the focus frame.
        sm->clearSelection();
        return;
    }
    r1 = std::max(r1, FixedRows());
    c1 = std::max(c1, FixedCols());
    // The range lay wholly inside the fixed area: nothing is selected.
    if (r1 > r2 || c1 > c2) {
        sm->clearSelection();
        return;
    }
    sm->select(QItemSelection(indiceQt(r1, c1), indiceQt(r2, c2)), QItemSelectionModel::ClearAndSelect);
}

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

QString FlexGrid::TextMatrix(int r, int c) const {
    comprobarCelda(r, c);
    return modelo_->celda(r, c).texto;
}

void FlexGrid::TextMatrix(int r, int c, const QString& texto) {
    comprobarCelda(r, c);
    modelo_->ponerTexto(r, c, texto);
}

// The flat index runs across each row in turn: with 4 columns, index 9 is row 2, column 1. Cols()
// == 0 is tested first so that the division below never divides by zero.
QString FlexGrid::TextArray(int indice) const {
    if (Cols() == 0 || indice < 0 || indice >= Rows() * Cols()) SubindiceNoValido("FlexGrid.TextArray");
    return modelo_->celda(indice / Cols(), indice % Cols()).texto;
}

void FlexGrid::TextArray(int indice, const QString& texto) {
    if (Cols() == 0 || indice < 0 || indice >= Rows() * Cols()) SubindiceNoValido("FlexGrid.TextArray");
    modelo_->ponerTexto(indice / Cols(), indice % Cols(), texto);
}

// Reads the current cell through TextMatrix, so on an empty grid it throws the same subscript
// error.
QString FlexGrid::Text() const { return TextMatrix(row_, col_); }

void FlexGrid::Text(const QString& texto) { TextMatrix(row_, col_, texto); }

// ---------------------------------------------------------------------------------------------
// Sizes, alignment, colours
// ---------------------------------------------------------------------------------------------

int FlexGrid::ColWidth(int c) const {
    // Returns the stored twips as they are, so a column left at the default reads -1; RowHeight,
    // in contrast, turns its default into twips.
    comprobarColumna(c);
    return modelo_->ancho(c);
}

void FlexGrid::ColWidth(int c, int twips) {
    comprobarColumna(c);
    // -1 restores the default width, 0 hides the column, and anything below -1 is rejected.
    if (twips < -1) ValorNoValido("FlexGrid.ColWidth");
    modelo_->ponerAncho(c, twips);
    aplicarColumna(c);
}

int FlexGrid::RowHeight(int r) const {
    comprobarFila(r);
    const int alto = modelo_->alto(r);
    // A row at the default height reports the default pixel height converted to twips.
    return alto >= 0 ? alto : PixelesATwipsY(altoDefectoPx());
}

void FlexGrid::RowHeight(int r, int twips) {
    comprobarFila(r);
    if (twips < -1) ValorNoValido("FlexGrid.RowHeight");
    modelo_->ponerAlto(r, twips);
    aplicarFila(r);
}

int FlexGrid::ColAlignment(int c) const {
    comprobarColumna(c);
    return modelo_->alineacion(c);
}

void FlexGrid::ColAlignment(int c, int alineacion) {
    comprobarColumna(c);
    // Values 0 to 9 are stored; the model alone decides how each one aligns the text.
    if (alineacion < 0 || alineacion > 9) ValorNoValido("FlexGrid.ColAlignment");
    modelo_->ponerAlineacion(c, alineacion);
}


long FlexGrid::CellBackColor() const {
    // Reads and writes the current cell only, never the selected range.
    comprobarCelda(row_, col_);
    return modelo_->celda(row_, col_).fondo;
}

void FlexGrid::CellBackColor(long color) {
    comprobarCelda(row_, col_);
    modelo_->ponerFondo(row_, col_, color);
}

long FlexGrid::CellForeColor() const {
    comprobarCelda(row_, col_);
    return modelo_->celda(row_, col_).letra;
}

void FlexGrid::CellForeColor(long color) {
    comprobarCelda(row_, col_);
    modelo_->ponerLetra(row_, col_, color);
}

void FlexGrid::aplicarColumna(int c) {
    // aplicando_ makes seccionRedimensionada ignore the sectionResized signals these calls raise,
    // so widths set here are not stored back as user drags. Example: a stored width of -1 becomes
    // 960 twips before conversion to pixels.
    aplicando_ = true;
    const int ancho = modelo_->ancho(c);
    const int px = TwipsAPixelesX(ancho < 0 ? kAnchoDefectoTwips : ancho);
    const int dc = modelo_->desplC();
    // A column drawn by the vertical header sets that header's width: it is hidden at width 0 and
    // otherwise kept at least 1 pixel wide.
    if (c < dc) {
        QHeaderView* vh = vista_->verticalHeader();
        vh->setVisible(ancho != 0);
        vh->setFixedWidth(std::max(px, 1));
    } else {
        const int qc = c - dc;
        vista_->setColumnHidden(qc, ancho == 0);
        if (ancho != 0) vista_->setColumnWidth(qc, px);
    }
    aplicando_ = false;
}

void FlexGrid::aplicarColumnas() {
    // With no header columns the vertical header is hidden outright; otherwise aplicarColumna sets
    // its width and visibility.
    if (!modelo_->desplC()) vista_->verticalHeader()->setVisible(false);
    for (int c = 0; c < Cols(); ++c) aplicarColumna(c);
}

void FlexGrid::aplicarFila(int r) {
    aplicando_ = true;
    const int alto = modelo_->alto(r);
    // The default height is already in pixels, so it skips the twips conversion.
    const int px = alto < 0 ? altoDefectoPx() : TwipsAPixelesY(alto);
    const int dr = modelo_->desplF();
    if (r < dr) {
        QHeaderView* hh = vista_->horizontalHeader();
        hh->setVisible(alto != 0);
        hh->setFixedHeight(std::max(px, 1));
    } else {
        const int qr = r - dr;
        vista_->setRowHidden(qr, alto == 0);
        if (alto != 0) vista_->setRowHeight(qr, px);
    }
    aplicando_ = false;
}

void FlexGrid::aplicarFilas() {
    // The horizontal header's height follows row 0 alone.
    if (modelo_->desplF())
        aplicarFila(0);
    else
        vista_->horizontalHeader()->setVisible(false);
    // Rows without a stored height already take the header's default section size, so only rows
    // with one are visited, and none at all when the model reports no heights.
    if (!modelo_->hayAltos()) return;
    for (int r = modelo_->desplF(); r < Rows(); ++r)
        if (modelo_->alto(r) >= 0) aplicarFila(r);
}

// The user dragged a column or row edge.
void FlexGrid::seccionRedimensionada(Qt::Orientation o, int seccion, int nuevo) {
    // Section numbers are Qt's; adding desplC/desplF gives grid indices. A hidden section (stored
    // size 0) is never overwritten, so it stays hidden.
    if (aplicando_) return;
    if (o == Qt::Horizontal) {
        const int c = seccion + modelo_->desplC();
        if (c < Cols() && modelo_->ancho(c) != 0) modelo_->ponerAncho(c, PixelesATwipsX(nuevo));
    } else {
        const int r = seccion + modelo_->desplF();
        if (r < Rows() && modelo_->alto(r) != 0) modelo_->ponerAlto(r, PixelesATwipsY(nuevo));
    }
}

// ---------------------------------------------------------------------------------------------
// Scrolling and geometry
// ---------------------------------------------------------------------------------------------

int FlexGrid::TopRow() const {
    // rowAt(0) is the row at the top of the viewport. The result never falls below the first
    // non-fixed row, or below the last row when every row is fixed; an empty view returns that
    // same minimum.
    vista_->asegurarGeometria();
    const int qr = vista_->rowAt(0);
    const int minimo = std::min(FixedRows(), std::max(0, Rows() - 1));
    if (qr < 0) return minimo;
    return std::max(qr + modelo_->desplF(), minimo);
}

void FlexGrid::TopRow(int r) {
    comprobarFila(r);
    // A fixed row is rounded up to the first scrollable one; when no such row exists nothing
    // scrolls.
    const int objetivo = std::max(r, FixedRows());
    if (objetivo >= Rows()) return;
    vista_->asegurarGeometria();
    // Scroll by rows only: the columns stay where they are.
    QScrollBar* hb = vista_->horizontalScrollBar();
    const int h = hb->value();
    int qc = 0;
    while (qc < modelo_->columnCount() - 1 && vista_->isColumnHidden(qc)) ++qc;
    const QModelIndex i = modelo_->index(objetivo - modelo_->desplF(), qc);
    if (i.isValid()) vista_->scrollTo(i, QAbstractItemView::PositionAtTop);
    hb->setValue(h);
}

int FlexGrid::CellLeft() const {
    // The Cell* properties measure the current cell in twips, relative to the control, through
    // rectCelda.
    comprobarCelda(row_, col_);
    return PixelesATwipsX(rectCelda(row_, col_).x());
}

int FlexGrid::CellTop() const {
    comprobarCelda(row_, col_);
    return PixelesATwipsY(rectCelda(row_, col_).y());
}

int FlexGrid::CellWidth() const {
    comprobarCelda(row_, col_);
    return PixelesATwipsX(rectCelda(row_, col_).width());
}

int FlexGrid::CellHeight() const {
    comprobarCelda(row_, col_);
    return PixelesATwipsY(rectCelda(row_, col_).height());
}

void FlexGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Keeps the inner view covering the grid.
    vista_->setGeometry(rect());
}

// ---------------------------------------------------------------------------------------------
// Rows and bulk loading
// ---------------------------------------------------------------------------------------------

void FlexGrid::AddItem(const QString& elemento) { AddItem(elemento, Rows()); }

// indice == Rows() appends. The string is split on tabs into the row's cells. An insert among the
// rows the headers draw reapplies the whole layout; any other insert only redraws the selection.
void FlexGrid::AddItem(const QString& elemento, int indice) {
    if (indice < 0 || indice > Rows()) SubindiceNoValido("FlexGrid.AddItem");
    const bool cabecera = indice < modelo_->desplF();
    modelo_->insertarFila(indice, elemento.split(QLatin1Char('\t')));
    if (cabecera)
        trasReinicio();
    else
        mostrarSeleccion();
}

void FlexGrid::RemoveItem(int indice) {
    if (indice < 0 || indice >= Rows()) SubindiceNoValido("FlexGrid.RemoveItem");
    // Fixed rows cannot be removed; after a removal the cell and the selection corner are clamped
    // to the shorter grid.
    if (indice < FixedRows())
        throw ErrorVB(vb::ErrLlamadaNoValida, QStringLiteral("No se puede quitar una fila fija"), 0,
                      QStringLiteral("FlexGrid.RemoveItem"));
    modelo_->quitarFila(indice);
    recortarTrasCambio();
    mostrarSeleccion();
}

// Delegated to the model; row_, col_ and the selection corner are left as they were.
void FlexGrid::Clear() { modelo_->limpiar(); }

// Repaints the cells' viewport only; the headers are not asked to repaint.
void FlexGrid::Refresh() { vista_->viewport()->update(); }

// Replaces the model's contents in one step. The current cell goes to the first non-fixed cell, or
// to the last one when every row or column is fixed, and both scroll bars return to the start.
void FlexGrid::CargarDatos(const QStringList& encabezado, std::vector<QStringList> filas) {
    modelo_->cargar(encabezado, std::move(filas));
    row_ = rowSel_ = std::min(FixedRows(), std::max(0, Rows() - 1));
    col_ = colSel_ = std::min(FixedCols(), std::max(0, Cols() - 1));
    trasReinicio();
    vista_->verticalScrollBar()->setValue(0);
    vista_->horizontalScrollBar()->setValue(0);
}

// Each value becomes text through the model's TextoDeValor, then the load goes through the text
// overload.
void FlexGrid::CargarDatos(const QStringList& encabezado, const std::vector<std::vector<QVariant>>& filas) {
    std::vector<QStringList> textos;
    textos.reserve(filas.size());
    for (const auto& fila : filas) {
        QStringList t;
        t.reserve(static_cast<qsizetype>(fila.size()));
        for (const QVariant& v : fila) t.append(FlexGridModelo::TextoDeValor(v));
        textos.push_back(std::move(t));
    }
    CargarDatos(encabezado, std::move(textos));
}

// ---------------------------------------------------------------------------------------------
// Settings
// ---------------------------------------------------------------------------------------------

void FlexGrid::SelectionMode(int modo) {
    // Accepted modes are 0 to 2; mostrarSeleccion tests flexSelectionByRow and
    // flexSelectionByColumn, and any other mode selects freely.
    if (modo < 0 || modo > 2) ValorNoValido("FlexGrid.SelectionMode");
    selectionMode_ = modo;
    mostrarSeleccion();
}

void FlexGrid::AllowUserResizing(int modo) {
    // Bit 1 lets the user drag column edges, bit 2 row edges, and 3 allows both; the drags come
    // back through sectionResized.
    if (modo < 0 || modo > 3) ValorNoValido("FlexGrid.AllowUserResizing");
    allowUserResizing_ = modo;
    vista_->horizontalHeader()->setSectionResizeMode(modo & 1 ? QHeaderView::Interactive : QHeaderView::Fixed);
    vista_->verticalHeader()->setSectionResizeMode(modo & 2 ? QHeaderView::Interactive : QHeaderView::Fixed);
}

void FlexGrid::HighLight(int modo) {
    // The value is not range-checked; mostrarSeleccion only compares it with flexHighlightNever.
    highLight_ = modo;
    mostrarSeleccion();
}

// Repeating the current state does nothing. Otherwise the model is told to go quiet while redraw
// is false, and the view's painting is switched off with it.
void FlexGrid::Redraw(bool redraw) {
    if (redraw == redraw_) return;
    redraw_ = redraw;
    modelo_->ponerSilencio(!redraw);
    vista_->setUpdatesEnabled(redraw);
}

void FlexGrid::SetFocus() {
    // A disabled grid, or one hidden within its window, cannot take the focus and raises an error.
    if (!isEnabled() || !isVisibleTo(window()))
        throw ErrorVB(vb::ErrLlamadaNoValida, QStringLiteral("No se puede dar el foco a la grilla"), 0,
                      QStringLiteral("FlexGrid.SetFocus"));
    vista_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------------------------
// Keyboard, mouse and focus
// ---------------------------------------------------------------------------------------------

// KeyDown and KeyPress were raised by the window's key handling; a key that reaches the view is one whose
// code the handlers left alone.
void FlexGrid::tecla(QKeyEvent* e) {
    // Only the codes from vbKeyPageUp to vbKeyDown are handled; any other key is ignored, so Qt
    // passes it on to the parent.
    const int codigo = CodigoTeclaVB(e);
    if (codigo < vb::vbKeyPageUp || codigo > vb::vbKeyDown) {
        e->ignore();
        return;
    }
    e->accept();
    const int shift = EstadoShiftVB(e->modifiers());
    Protegido([&] { navegar(codigo, shift); });
}

void FlexGrid::navegar(int codigo, int shift) {
    // With no non-fixed cell there is nowhere to move.
    if (Rows() <= FixedRows() || Cols() <= FixedCols()) return;
    const bool extender = shift & vb::vbShiftMask;
    int r = extender ? rowSel_ : row_;
    int c = extender ? colSel_ : col_;
    const int minR = FixedRows(), maxR = Rows() - 1, minC = FixedCols(), maxC = Cols() - 1;
    // A page is the number of default-height rows that fit in the viewport, minus one, and at
    // least 1: a 200-pixel viewport with 20-pixel rows moves 9 rows.
    const int pagina = std::max(1, vista_->viewport()->height() / std::max(1, altoDefectoPx()) - 1);
    switch (codigo) {
    case vb::vbKeyLeft: --c; break;
    case vb::vbKeyRight: ++c; break;
    case vb::vbKeyUp: --r; break;
    case vb::vbKeyDown: ++r; break;
    case vb::vbKeyPageUp: r -= pagina; break;
    case vb::vbKeyPageDown: r += pagina; break;
    case vb::vbKeyHome:
        c = minC;
        if (shift & vb::vbCtrlMask) r = minR;
        break;
    case vb::vbKeyEnd:
        c = maxC;
        if (shift & vb::vbCtrlMask) r = maxR;
        break;
    default:
        return;
    }
    // Every move stops at the edge of the non-fixed area, so a key there leaves the position
    // unchanged.
    r = std::clamp(r, minR, maxR);
    c = std::clamp(c, minC, maxC);
    QPointer<FlexGrid> yo(this);
    if (extender)
        ponerSeleccion(r, c);
    else
        moverCelda(r, c);
    // A handler raised by the move may have destroyed the grid; otherwise the view scrolls to the
    // cell the key reached.
    if (!yo) return;
    const QModelIndex i = indiceQt(r, c);
    if (i.isValid()) vista_->scrollTo(i);
}

// mouseRow_/mouseCol_ record the cell under the pointer for every mouse event, with -1 for none; x
// and y go to the handlers in twips, relative to the grid.
void FlexGrid::raton(QMouseEvent* e, const QPoint& posControl, int r, int c, bool enCabecera) {
    Protegido([&] {
        QPointer<FlexGrid> yo(this);
        const int boton = BotonVB(e->button());
        const int shift = EstadoShiftVB(e->modifiers());
        const double x = PixelesATwipsX(posControl.x());
        const double y = PixelesATwipsY(posControl.y());
        mouseRow_ = r;
        mouseCol_ = c;
        const bool celda = r >= 0 && c >= 0;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
            // The view is focused before any handler runs, and GotFocus may close the window,
            // hence the check that follows.
            if (vista_->focusPolicy() != Qt::NoFocus && isEnabled() && !vista_->hasFocus()) {
                vista_->setFocus(Qt::MouseFocusReason);
                if (!yo) return;
            }
            // Only a left press arms the Click raised on release.
            pulsadoEnCeldas_ = boton == vb::vbLeftButton;
            if (boton == vb::vbLeftButton && celda) {
                if (enCabecera) {
                    // A fixed cell selects its whole column (header row) or row (fixed column).
                    if (r < FixedRows() && c >= FixedCols() && Rows() > FixedRows()) {
                        moverCelda(FixedRows(), c);
                        if (!yo) return;
                        ponerSeleccion(Rows() - 1, c);
                    } else if (c < FixedCols() && r >= FixedRows() && Cols() > FixedCols()) {
                        moverCelda(r, FixedCols());
                        if (!yo) return;
                        ponerSeleccion(r, Cols() - 1);
                    }
                } else if (r >= FixedRows() && c >= FixedCols()) {
                    if (shift & vb::vbShiftMask)
                        ponerSeleccion(r, c);
                    else
                        moverCelda(r, c);
                    arrastrando_ = true;
                }
                if (!yo) return;
            }
            if (MouseDown) MouseDown(boton, shift, x, y);
            break;
        case QEvent::MouseMove:
            // While the left button is held, the drag extends the selection, clamped out of the
            // fixed area.
            if (arrastrando_ && (e->buttons() & Qt::LeftButton) && celda)
                ponerSeleccion(std::max(r, FixedRows()), std::max(c, FixedCols()));
            break;
        case QEvent::MouseButtonRelease: {
            // Click needs a left press seen by this grid; the flags are cleared before MouseUp, so
            // the next press starts afresh.
            const bool clic = boton == vb::vbLeftButton && pulsadoEnCeldas_;
            arrastrando_ = false;
            pulsadoEnCeldas_ = false;
            if (MouseUp) {
                MouseUp(boton, shift, x, y);
                if (!yo) return;
            }
            if (clic && Click) Click();
            break;
        }
        case QEvent::MouseButtonDblClick:
            // Clearing the flag means the release that follows a double click raises no Click.
            pulsadoEnCeldas_ = false;
            if (boton == vb::vbLeftButton && DblClick) DblClick();
            break;
        default:
            break;
        }
    });
}

// Mouse presses on the fixed cells, which the view's headers draw.
bool FlexGrid::eventFilter(QObject* obj, QEvent* e) {
    // Only presses, releases and double clicks on the header viewports are taken; every other
    // event, including moves over the headers, goes on as usual.
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(obj, e);
    QHeaderView* cabecera = nullptr;
    for (QHeaderView* h : {vista_->horizontalHeader(), vista_->verticalHeader()})
        if (obj == h->viewport()) cabecera = h;
    if (!cabecera) return QWidget::eventFilter(obj, e);
    auto* me = static_cast<QMouseEvent*>(e);
    const QPoint pos = me->position().toPoint();
    const bool horizontal = cabecera->orientation() == Qt::Horizontal;
    const int p = horizontal ? pos.x() : pos.y();
    const int seccion = cabecera->logicalIndexAt(p);
    int r = -1, c = -1;
    if (seccion >= 0) {
        // The horizontal header stands for row 0 and the vertical header for column 0; the section
        // number, plus the offset, gives the other index.
        r = horizontal ? 0 : seccion + modelo_->desplF();
        c = horizontal ? seccion + modelo_->desplC() : 0;
    }
    // A press on a section's edge that the user may drag resizes it and selects nothing.
    const bool redimensiona = allowUserResizing_ & (horizontal ? vb::flexResizeColumns : vb::flexResizeRows);
    if (t == QEvent::MouseButtonPress && redimensiona && seccion >= 0) {
        const int inicio = cabecera->sectionViewportPosition(seccion);
        const int fin = inicio + cabecera->sectionSize(seccion);
        // Example: a section spanning 100 to 180 pixels treats a press at 177 as its edge. The
        // left edge of the first section does not count.
        if (std::abs(p - fin) <= 4 || (seccion > 0 && std::abs(p - inicio) <= 4)) {
            mouseRow_ = r;
            mouseCol_ = c;
            return false;
        }
    }
    raton(me, cabecera->viewport()->mapTo(this, pos), r, c, true);
    // Always returns false, so the header still gets the event and draws or resizes as usual.
    return false;
}

void FlexGrid::focoEntra(Qt::FocusReason razon) {
    // The selection is redrawn on every focus-in. GotFocus is raised only on the first focus-in
    // after a real loss, and never for a popup.
    mostrarSeleccion();
    if (tieneFoco_ || razon == Qt::PopupFocusReason) return;
    tieneFoco_ = true;
    Protegido([this] { if (GotFocus) GotFocus(); });
}

void FlexGrid::focoSale(Qt::FocusReason razon) {
    // Another window taking the activation is no move of the focus inside this one.
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) return;
    if (!tieneFoco_) return;
    tieneFoco_ = false;
    Protegido([this] { if (LostFocus) LostFocus(); });
}
