/*
 * Holds the lookup list's rows in bulk and shows them in a table view. A LoteFilas gathers rows as
 * one run of text plus per-cell lengths and an image byte per row; ModeloConsulta::Agregar copies
 * each batch into large character pages, keeping per stored row its page, start, cell lengths,
 * image and check mark. Display rows map to stored rows through orden_, so sorting rearranges only
 * that vector and marks follow their rows. FilaConsulta and the Encabezados and Items collections
 * give 1-based item access over the model, and ListaConsulta sets up the view and its keys.
 */
#include "vouchers/detail/ListaConsulta.h"

#include "platform/ControlesBase.h"
#include "core/Errores.h"
#include "platform/Twips.h"
#include "platform/VistaLista.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Raised by the 1-based collection accessors when an index is outside 1 to Count.
[[noreturn]] void FueraDeLimites() {
    throw ErrorVB(ErrCtl::FueraDeLimites, QStringLiteral("Índice fuera de los límites"));
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// LoteFilas

void LoteFilas::Celda(const QString& texto) {
    // Cells past the column count are dropped, and a text longer than kLargoCelda keeps only its
    // first kLargoCelda characters.
    if (enFila_ >= columnas_) return;
    const qsizetype n = std::min(texto.size(), kLargoCelda);
    textos_.append(texto.constData(), n);
    largos_.push_back(static_cast<uint16_t>(n));
    ++enFila_;
}

void LoteFilas::CerrarFila(int imagen) {
    // A row closed early gets empty cells for the rest, so every row has exactly columnas_
    // lengths, which Agregar relies on when it steps through largos_ by the column count. The
    // image is clamped to a byte: 300 is kept as 255, -1 as 0.
    for (; enFila_ < columnas_; ++enFila_) largos_.push_back(0);
    imagenes_.push_back(static_cast<uint8_t>(std::clamp(imagen, 0, 255)));
    enFila_ = 0;
}

// ---------------------------------------------------------------------------------------------------
// ModeloConsulta

ModeloConsulta::ModeloConsulta(QObject* padre) : QAbstractTableModel(padre) {}
ModeloConsulta::~ModeloConsulta() = default;

// Any change of columns drops every row, mark, key and the order; the sort column and direction
// stay. usadoUltima_ set to kPagina makes the next row open a new page.
void ModeloConsulta::FijarColumnas(std::vector<Columna> columnas) {
    beginResetModel();
    columnas_ = std::move(columnas);
    paginas_.clear();
    bytesPaginas_ = 0;
    usadoUltima_ = kPagina;
    pagina_.clear();
    inicio_.clear();
    largos_.clear();
    imagen_.clear();
    marcada_.clear();
    claves_.clear();
    orden_ = {};
    endResetModel();
}

// Drops the rows but keeps the columns.
void ModeloConsulta::Vaciar() { FijarColumnas(columnas_); }

// Finds room for a row's concatenated text and reports its page and start, which textoGuardado
// later uses to find the row again.
QChar* ModeloConsulta::lugar(qsizetype largo, uint32_t& pagina, uint32_t& inicio) {
    if (largo > kPagina) {
        // A row longer than a page has a page of its own; the next row starts a new one.
        paginas_.push_back(std::make_unique<QChar[]>(size_t(largo)));
        bytesPaginas_ += size_t(largo) * sizeof(QChar);
        usadoUltima_ = kPagina;
        pagina = static_cast<uint32_t>(paginas_.size() - 1);
        inicio = 0;
        return paginas_.back().get();
    }
    // A row that does not fit in what is left of the last page opens a new one and the rest stays
    // unused: with 10 characters left, a row of 12 starts at 0 of a new page.
    if (kPagina - usadoUltima_ < largo) {
        paginas_.push_back(std::make_unique<QChar[]>(size_t(kPagina)));
        bytesPaginas_ += size_t(kPagina) * sizeof(QChar);
        usadoUltima_ = 0;
    }
    pagina = static_cast<uint32_t>(paginas_.size() - 1);
    inicio = static_cast<uint32_t>(usadoUltima_);
    usadoUltima_ += largo;
    return paginas_.back().get() + inicio;
}

// Rows are copied one by one: the cell lengths of a row add up to its text length, and desde
// advances through the batch's text by that amount.
void ModeloConsulta::Agregar(const LoteFilas& lote) {
    // A batch built for a different column count is ignored whole.
    if (lote.Vacio() || lote.Columnas() != static_cast<int>(columnas_.size())) return;
    const size_t antes = imagen_.size();
    const int c = lote.Columnas();
    qsizetype desde = 0;
    for (int f = 0; f < lote.Filas(); ++f) {
        qsizetype largo = 0;
        for (int k = 0; k < c; ++k) largo += lote.largos_[size_t(f) * c + k];
        uint32_t pagina = 0, inicio = 0;
        QChar* destino = lugar(largo, pagina, inicio);
        if (largo > 0) std::memcpy(static_cast<void*>(destino), lote.textos_.constData() + desde, size_t(largo) * sizeof(QChar));
        desde += largo;
        pagina_.push_back(pagina);
        inicio_.push_back(inicio);
        for (int k = 0; k < c; ++k) largos_.push_back(lote.largos_[size_t(f) * c + k]);
        imagen_.push_back(lote.imagenes_[size_t(f)]);
        marcada_.push_back(0);
    }
    const int32_t nuevos = static_cast<int32_t>(imagen_.size() - antes);
    // The new rows join at the end; a sorted list then puts them in their places.
    const size_t viejas = orden_.size();
    // The view is told of the rows at the end first; when the list is sorted they are then moved
    // with reordenar, so persistent indexes follow.
    beginInsertRows({}, static_cast<int>(viejas), static_cast<int>(viejas) + nuevos - 1);
    orden_.reserve(viejas + size_t(nuevos));
    for (int32_t i = 0; i < nuevos; ++i) orden_.push_back(static_cast<int32_t>(antes) + i);
    endInsertRows();
    if (!ordenada_) return;
    // The new rows, sorted among themselves, are merged in: on equal keys the rows already there come
    // first, as a stable sort of the whole list would leave them.
    prepararClaves(antes);
    const auto comparar = [this](int32_t a, int32_t b) { return descendente_ ? menor(b, a) : menor(a, b); };
    std::stable_sort(orden_.begin() + qsizetype(viejas), orden_.end(), comparar);
    std::vector<int32_t> todo;
    todo.reserve(orden_.size());
    // std::merge takes from the first range on ties, which is what keeps the older rows ahead of
    // equal new ones.
    std::merge(orden_.begin(), orden_.begin() + qsizetype(viejas), orden_.begin() + qsizetype(viejas), orden_.end(),
               std::back_inserter(todo), comparar);
    reordenar(std::move(todo));
}

// A cell starts after the lengths of the cells before it: lengths 3, 5 and 2 put column 2 at the
// row's start plus 8, 2 characters long.
QStringView ModeloConsulta::textoGuardado(int32_t r, int columna) const {
    const size_t c = columnas_.size();
    const size_t base = size_t(r) * c;
    qsizetype desde = inicio_[size_t(r)];
    for (int k = 0; k < columna; ++k) desde += largos_[base + size_t(k)];
    return QStringView(paginas_[pagina_[size_t(r)]].get() + desde, qsizetype(largos_[base + size_t(columna)]));
}

// fila is a display row; orden_ turns it into the stored row, and out-of-range positions give an
// empty text.
QStringView ModeloConsulta::Texto(int fila, int columna) const {
    if (fila < 0 || fila >= Filas() || columna < 0 || columna >= static_cast<int>(columnas_.size())) return {};
    return textoGuardado(orden_[size_t(fila)], columna);
}

int ModeloConsulta::Imagen(int fila) const {
    return fila >= 0 && fila < Filas() ? imagen_[size_t(orden_[size_t(fila)])] : 0;
}

bool ModeloConsulta::Marcada(int fila) const {
    return fila >= 0 && fila < Filas() && marcada_[size_t(orden_[size_t(fila)])] != 0;
}

// The mark is kept on the stored row, so it stays with its row through later sorts.
void ModeloConsulta::Marcar(int fila, bool v) {
    if (fila < 0 || fila >= Filas()) return;
    marcada_[size_t(orden_[size_t(fila)])] = v ? 1 : 0;
    const QModelIndex i = index(fila, 0);
    emit dataChanged(i, i, {Qt::CheckStateRole});
}

// A reset, because the flags and check state of every row's first column change.
void ModeloConsulta::CasillasVisibles(bool v) {
    if (v == casillas_) return;
    beginResetModel();
    casillas_ = v;
    endResetModel();
}

void ModeloConsulta::FijarImagenes(ListaImagenes* imagenes) {
    imagenes_ = imagenes;
    // Icons cached for the previous image list no longer apply.
    iconos_.clear();
}

// ---- order ----

// The sort column as the columns now stand: a list of fewer columns sorts by its last.
int ModeloConsulta::columnaEfectiva() const {
    // A sort column beyond the current columns falls back to the last: column 4 of a three-column
    // list sorts by column 2.
    return std::min(columnaOrden_, std::max(0, static_cast<int>(columnas_.size()) - 1));
}

// Text columns get no keys and menor compares their text. From 0 the keys are rebuilt; otherwise
// only rows past those already keyed get one, a text without a value giving NaN.
void ModeloConsulta::prepararClaves(size_t desde) {
    const int tipo = columnas_.empty() ? vb::lvwOrdenTexto : columnas_[size_t(columnaEfectiva())].tipoOrden;
    if (tipo == vb::lvwOrdenTexto) return;
    if (desde == 0) claves_.clear();
    for (size_t r = claves_.size(); r < imagen_.size(); ++r)
        claves_.push_back(ValorOrdenVista(textoGuardado(static_cast<int32_t>(r), columnaEfectiva()).toString(), tipo)
                              .value_or(std::numeric_limits<double>::quiet_NaN()));
}

// As the list view compares two items: by the typed key (no value before every value; equal values keep
// their order), else by the text, case ignored.
bool ModeloConsulta::menor(int32_t a, int32_t b) const {
    // Keys are used only when they cover both rows; two rows without a value fall through to the
    // text.
    if (claves_.size() > size_t(std::max(a, b))) {
        const double x = claves_[size_t(a)], y = claves_[size_t(b)];
        const bool sinX = std::isnan(x), sinY = std::isnan(y);
        if (sinX != sinY) return sinX;
        if (!sinX) return x < y;
    }
    // vistasOrden_ is filled only during Ordenar; otherwise the text is found again from the
    // pages.
    if (!vistasOrden_.empty()) return menorTexto(vistasOrden_[size_t(a)], vistasOrden_[size_t(b)]);
    const int c = columnaEfectiva();
    return menorTexto(textoGuardado(a, c), textoGuardado(b, c));
}

// Case ignored, as QString compares without case: ASCII folded here, any other character left to Qt.
bool ModeloConsulta::menorTexto(QStringView a, QStringView b) const {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // At the first non-ASCII character the rest of both texts is left to Qt's case-insensitive
        // compare.
        if (x >= 0x80 || y >= 0x80) return a.mid(i).compare(b.mid(i), Qt::CaseInsensitive) < 0;
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return x < y;
    }
    // Equal up to the shorter text: the shorter comes first, so "ab" sorts before "abc".
    return a.size() < b.size();
}

void ModeloConsulta::Ordenar(int columna, bool descendente) {
    if (columna < 0 || columna >= static_cast<int>(columnas_.size())) return;
    // Agregar reads these to place later rows in the same order.
    ordenada_ = true;
    descendente_ = descendente;
    columnaOrden_ = columna;
    claves_.clear();
    prepararClaves(0);
    // The sort column's text of every row found once, not in each comparison.
    vistasOrden_.resize(imagen_.size());
    const int c = columnaEfectiva();
    for (size_t r = 0; r < imagen_.size(); ++r) vistasOrden_[r] = textoGuardado(static_cast<int32_t>(r), c);
    // The current order is sorted stably, so rows equal in the new column keep the order the
    // previous sort gave them.
    std::vector<int32_t> nuevo = orden_;
    std::stable_sort(nuevo.begin(), nuevo.end(),
                     [this](int32_t a, int32_t b) { return descendente_ ? menor(b, a) : menor(a, b); });
    // Emptied and its memory released: menor uses it whenever it is not empty, and it covers only
    // the rows present now.
    std::vector<QStringView>().swap(vistasOrden_);
    reordenar(std::move(nuevo));
}

void ModeloConsulta::reordenar(std::vector<int32_t> nuevo) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Each persistent index is moved to where its stored row now sits: old display row, then
    // stored row through the old orden_, then its new position.
    const QModelIndexList de = persistentIndexList();
    std::vector<int32_t> posicion(imagen_.size(), -1);
    for (size_t i = 0; i < nuevo.size(); ++i) posicion[size_t(nuevo[i])] = static_cast<int32_t>(i);
    QModelIndexList a;
    a.reserve(de.size());
    for (const QModelIndex& i : de)
        a << (i.row() >= 0 && i.row() < static_cast<int>(orden_.size())
                  ? index(posicion[size_t(orden_[size_t(i.row())])], i.column())
                  : QModelIndex());
    orden_ = std::move(nuevo);
    changePersistentIndexList(de, a);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// An estimate of the memory the rows take, pages included.
size_t ModeloConsulta::BytesFilas() const {
    size_t b = pagina_.Bytes() + inicio_.Bytes() + largos_.Bytes() + imagen_.Bytes() + marcada_.Bytes() +
               claves_.Bytes() + orden_.capacity() * sizeof(int32_t);
    return b + bytesPaginas_;
}

// ---- QAbstractTableModel ----

int ModeloConsulta::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : Filas(); }
int ModeloConsulta::columnCount(const QModelIndex& padre) const {
    return padre.isValid() ? 0 : static_cast<int>(columnas_.size());
}

QVariant ModeloConsulta::data(const QModelIndex& i, int rol) const {
    if (!i.isValid() || i.row() >= Filas()) return {};
    switch (rol) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: return Texto(i.row(), i.column()).toString();
    case Qt::DecorationRole: {
        if (i.column() != 0 || !imagenes_) return {};
        const int n = Imagen(i.row());
        if (n <= 0) return {};
        // Icons are made on first use per image number and cached; image 0 shows none.
        if (iconos_.size() <= size_t(n)) iconos_.resize(size_t(n) + 1);
        if (iconos_[size_t(n)].isNull()) iconos_[size_t(n)] = imagenes_->Icono(n);
        return iconos_[size_t(n)];
    }
    case Qt::CheckStateRole:
        if (i.column() == 0 && casillas_) return Marcada(i.row()) ? Qt::Checked : Qt::Unchecked;
        return {};
    default: return {};
    }
}

bool ModeloConsulta::setData(const QModelIndex& i, const QVariant& valor, int rol) {
    // Only the check state of the first column can be set, and only while the check boxes are
    // shown.
    if (rol != Qt::CheckStateRole || !casillas_ || i.column() != 0 || i.row() >= Filas()) return false;
    Marcar(i.row(), valor.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ModeloConsulta::flags(const QModelIndex& i) const {
    if (!i.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (casillas_ && i.column() == 0) f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant ModeloConsulta::headerData(int seccion, Qt::Orientation o, int rol) const {
    if (o != Qt::Horizontal || seccion < 0 || seccion >= static_cast<int>(columnas_.size())) return {};
    if (rol == Qt::DisplayRole) return columnas_[size_t(seccion)].titulo;
    if (rol == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

// ---------------------------------------------------------------------------------------------------
// FilaConsulta

QString FilaConsulta::text(int c) const { return lista_->modelo_.Texto(fila_, c).toString(); }

// A FilaConsulta names a display row, so after a sort the same handle reads whatever row is now at
// that position. Subitems are columns 1 onward; 0 or a column past the last raises an error.
QString FilaConsulta::SubItems(int i) const {
    if (i < 1 || i >= static_cast<int>(lista_->modelo_.Columnas().size()))
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
    return text(i);
}

int FilaConsulta::SmallIcon() const { return lista_->modelo_.Imagen(fila_); }
bool FilaConsulta::Checked() const { return lista_->modelo_.Marcada(fila_); }
void FilaConsulta::Checked(bool v) { lista_->modelo_.Marcar(fila_, v); }

// Deselecting leaves the current row as it is.
void FilaConsulta::Selected(bool v) {
    if (v)
        lista_->Seleccionar(fila_);
    else
        lista_->selectionModel()->select(lista_->modelo_.index(fila_, 0),
                                         QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

// ---------------------------------------------------------------------------------------------------
// ListaConsulta

// A table view keeps nothing per row (a tree view keeps a record of every row it lays out), so a list of a
// hundred thousand rows costs no more than its rows.
ListaConsulta::ListaConsulta(QWidget* padre, const QString& nombre) : QTableView(padre), modelo_(this) {
    setObjectName(nombre);
    setModel(&modelo_);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height(), 16) + 4);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionClicked, this, [this](int c) { ClicEncabezado(c); });
    // A double click on a row accepts it, like Enter.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.isValid() && AlAceptar) AlAceptar();
    });
}

ListaConsulta::~ListaConsulta() = default;

ListaConsulta::Encabezado ListaConsulta::Encabezados::Item(int i) const {
    // Header i is column i - 1.
    if (i < 1 || i > Count()) FueraDeLimites();
    const ModeloConsulta::Columna& c = l_.modelo_.Columnas()[size_t(i - 1)];
    return {c.titulo, c.tipoOrden};
}

// Also drops every row, as any change of columns does.
void ListaConsulta::Encabezados::Clear() { l_.modelo_.FijarColumnas({}); }

void ListaConsulta::Encabezados::Add(const QString& titulo, int anchoTwips, int tipoOrden) {
    std::vector<ModeloConsulta::Columna> c = l_.modelo_.Columnas();
    c.push_back({titulo, tipoOrden});
    // Adding a column goes through FijarColumnas, which empties the list, so all columns must be
    // added before rows arrive. The width comes in twips and is turned into pixels.
    l_.modelo_.FijarColumnas(std::move(c));
    l_.setColumnWidth(Count() - 1, TwipsAPixelesX(anchoTwips));
}

FilaConsulta ListaConsulta::Items::Item(int i) const {
    if (i < 1 || i > Count()) FueraDeLimites();
    return FilaConsulta(&l_, i - 1);
}

std::optional<FilaConsulta> ListaConsulta::SelectedItem() {
    // With single selection the first selected row is the only one; no selection gives nothing.
    const QModelIndexList filas = selectionModel()->selectedRows();
    if (filas.isEmpty()) return std::nullopt;
    return FilaConsulta(this, filas.first().row());
}

void ListaConsulta::SelectedItem(std::nullptr_t) {
    // Clears the current index too, so no row is left current without being chosen.
    selectionModel()->clearSelection();
    selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
}

void ListaConsulta::Seleccionar(int fila) {
    if (fila < 0 || fila >= modelo_.Filas()) return;
    const QModelIndex i = modelo_.index(fila, 0);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(i);
}

void ListaConsulta::ClicEncabezado(int columna) {
    if (columna < 0 || columna >= ColumnHeaders().Count()) return;
    // Each click flips the direction the model holds, whatever column was sorted before.
    const bool descendente = !modelo_.Descendente();
    modelo_.Ordenar(columna, descendente);
    header()->setSortIndicatorShown(true);
    header()->setSortIndicator(columna, descendente ? Qt::DescendingOrder : Qt::AscendingOrder);
}

QRect ListaConsulta::RectFila(int fila) const {
    if (fila < 0 || fila >= modelo_.Filas()) return {};
    const QRect r = visualRect(modelo_.index(fila, 0));
    // A row scrolled out of sight gives an empty rectangle.
    return r.intersects(viewport()->rect()) ? r : QRect();
}

void ListaConsulta::keyPressEvent(QKeyEvent* e) {
    const bool sinModificador = !(e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    // Enter or Return without modifiers accepts the chosen row and is not passed on to the view.
    if (sinModificador && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        e->accept();
        if (AlAceptar) AlAceptar();
        return;
    }
    if (sinModificador && e->key() == Qt::Key_Space && Checkboxes()) {
        // Space ticks the chosen row whichever of its cells has the focus.
        e->accept();
        if (auto f = SelectedItem()) f->Checked(!f->Checked());
        return;
    }
    // A current row that is not selected (the view sets one, unselected, when it takes the focus over rows
    // already there) shows nothing: a move up or down starts from no row, so it chooses the first one (the
    // view would take the current row for chosen and Home on it would choose nothing).
    switch (e->key()) {
    case Qt::Key_Home: case Qt::Key_Up: case Qt::Key_Down: case Qt::Key_PageUp:
        // PageDown and End are not in the list and keep the view's own behaviour.
        if (currentIndex().isValid() && !selectionModel()->isRowSelected(currentIndex().row(), {}))
            selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
        break;
    default: break;
    }
    QTableView::keyPressEvent(e);
}

QModelIndex ListaConsulta::moveCursor(CursorAction accion, Qt::KeyboardModifiers modificadores) {
    const int filas = modelo_.Filas();
    switch (accion) {
    // Home and End go straight to the first or last row, in column 0.
    case MoveHome: return filas > 0 ? modelo_.index(0, 0) : QModelIndex();
    case MoveEnd: return filas > 0 ? modelo_.index(filas - 1, 0) : QModelIndex();
    case MoveLeft:
    case MoveRight: {
        QScrollBar* barra = horizontalScrollBar();
        // Left and Right only scroll sideways, four steps at a time, and keep the current cell,
        // since moving across cells means nothing in a list of whole rows.
        barra->setValue(barra->value() + (accion == MoveLeft ? -1 : 1) * barra->singleStep() * 4);
        return currentIndex();
    }
    default: break;
    }
    const QModelIndex i = QTableView::moveCursor(accion, modificadores);
    // Every other move lands in column 0, the column that carries the check box and the image.
    return i.isValid() ? modelo_.index(i.row(), 0) : i;
}
