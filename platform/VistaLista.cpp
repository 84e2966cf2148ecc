/*
 * Implements a list view with column headers and an image list on top of QTreeWidget, using
 * 1-based indexes and string keys and raising errors as ErrorVB. ListaImagenes holds pictures that
 * ListItem::AplicarIcono turns into icons. EncabezadosColumna owns one ColumnHeader per tree
 * column and keeps header texts, widths and alignments in step. ElementosLista adds and finds the
 * top-level ListItem rows. Sorting is lazy: a change that can break the order calls Desordenado,
 * which marks the view and queues one AsegurarOrden, and index-based reads call AsegurarOrden
 * first. Changes to the check state made by code set marcandoCheck_, so the itemChanged handler
 * fires no ItemCheck for them.
 */
#include "platform/VistaLista.h"

#include "core/Vb.h"
#include "platform/Colores.h"
#include "platform/Twips.h"

#include <QDate>
#include <QHeaderView>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
[[noreturn]] void FueraDeLimites() {
    throw ErrorVB(ErrCtl::FueraDeLimites, QStringLiteral("Índice fuera de los límites"));
}
[[noreturn]] void NoEncontrado() { throw ErrorVB(ErrCtl::NoEncontrado, QStringLiteral("No se encontró el elemento")); }
[[noreturn]] void ClaveRepetida() {
    throw ErrorVB(ErrCtl::ClaveRepetida, QStringLiteral("La clave no es única en la colección"));
}
[[noreturn]] void ValorNoValido() {
    throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
}

Qt::Alignment AlineacionColumna(int a) {
    switch (a) {
    case vb::lvwColumnRight: return Qt::AlignRight | Qt::AlignVCenter;
    case vb::lvwColumnCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// ListaImagenes

ListaImagenes::ListaImagenes(QObject* padre, const QString& nombre) : QObject(padre) { setObjectName(nombre); }

ListaImagenes::Imagen& ListaImagenes::Add(const QPixmap& picture, const QString& key, const QString& tag, int index) {
    // Index 0 appends, and 1..Count()+1 inserts before that 1-based position, so with 3 images
    // index 4 is the same as 0; any other value throws.
    if (index < 0 || index > Count() + 1)
        FueraDeLimites();
    // Empty keys are never compared, so several images may have no key; a non-empty key must
    // differ exactly, case included, from every existing one.
    if (!key.isEmpty())
        for (const auto& i : imagenes_)
            if (i.Key == key)
                ClaveRepetida();
    const size_t pos = index == 0 ? imagenes_.size() : static_cast<size_t>(index - 1);
    imagenes_.insert(imagenes_.begin() + static_cast<std::ptrdiff_t>(pos), Imagen{key, tag, picture});
    return imagenes_[pos];
}

ListaImagenes::Imagen& ListaImagenes::Item(int indice) {
    if (indice < 1 || indice > Count())
        FueraDeLimites();
    return imagenes_[static_cast<size_t>(indice - 1)];
}

// Returns the 1-based position, or 0 when the key is absent. An exact match anywhere wins over a
// case-insensitive one: with keys "a" then "A", looking up "A" gives 2.
int ListaImagenes::IndiceDeClave(const QString& key) const {
    for (size_t i = 0; i < imagenes_.size(); ++i)
        if (imagenes_[i].Key == key)
            return static_cast<int>(i) + 1;
    for (size_t i = 0; i < imagenes_.size(); ++i)
        if (imagenes_[i].Key.compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

ListaImagenes::Imagen& ListaImagenes::Item(const QString& key) {
    // An empty key is never looked up, so it always throws not found, even when an image was added
    // without a key.
    const int i = key.isEmpty() ? 0 : IndiceDeClave(key);
    if (!i)
        NoEncontrado();
    return imagenes_[static_cast<size_t>(i - 1)];
}

void ListaImagenes::Remove(int indice) {
    // Called only for its range check, so a bad index throws before anything is erased.
    Item(indice);
    imagenes_.erase(imagenes_.begin() + (indice - 1));
}

// Unlike Item, an index out of range gives an empty icon instead of throwing; 0 means no picture.
QIcon ListaImagenes::Icono(int indice) const {
    if (indice < 1 || indice > Count())
        return {};
    return QIcon(imagenes_[static_cast<size_t>(indice - 1)].Picture);
}

// ---------------------------------------------------------------------------------------------------
// Column headers

QString ColumnHeader::Text() const { return vista_->headerItem()->text(SubItemIndex()); }
void ColumnHeader::Text(const QString& t) { vista_->headerItem()->setText(SubItemIndex(), t); }
// The width is stored in pixels, so reading it back converts and rounds: 1000 twips at 96 DPI
// become 67 pixels and read back as 1005.
int ColumnHeader::Width() const { return PixelesATwipsX(vista_->columnWidth(SubItemIndex())); }

void ColumnHeader::Width(int twips) {
    if (twips < 0)
        ValorNoValido();
    vista_->setColumnWidth(SubItemIndex(), TwipsAPixelesX(twips));
}

void ColumnHeader::Alignment(int a) {
    if (a < vb::lvwColumnLeft || a > vb::lvwColumnCenter)
        ValorNoValido();
    // The first column is always kept left-aligned, whatever valid value is asked for.
    alineacion_ = Index() == 1 ? vb::lvwColumnLeft : a;
    vista_->AplicarAlineacion(SubItemIndex());
}

void ColumnHeader::TipoOrden(int tipo) {
    if (tipo < vb::lvwOrdenTexto || tipo > vb::lvwOrdenFecha)
        ValorNoValido();
    tipoOrden_ = tipo;
    // Only a view sorted by this very column needs to sort again; the typed keys are read again in
    // AsegurarOrden.
    if (vista_->sorted_ && vista_->sortKey_ == SubItemIndex())
        vista_->Desordenado();
}

namespace {
// A column's text is written by code: it is read by the one reader of what code writes, which reads back
// every amount the program writes in the workstation's writing.
std::optional<double> NumeroDeTexto(const QString& t) {
    const std::optional<vb::NumeroDecimal> n = vb::NumeroCompleto(t.trimmed());
    if (!n)
        return std::nullopt;
    const double v = n->ADouble();
    // Infinite or NaN results count as no value, like texts that are not numbers.
    if (!std::isfinite(v))
        return std::nullopt;
    return v;
}

// Reads `cuantos` digits starting at `desde`; a missing character or a non-digit clears ok and
// returns 0, and nothing here sets ok back to true, so one failure spoils every later call sharing
// it.
int Digitos(const QString& t, qsizetype desde, qsizetype cuantos, bool& ok) {
    int v = 0;
    for (qsizetype i = desde; i < desde + cuantos; ++i) {
        if (i >= t.size() || !t[i].isDigit()) {
            ok = false;
            return 0;
        }
        v = v * 10 + t[i].digitValue();
    }
    return v;
}

// Accepts year-month-day with '-' or day/month/year with '/', the year in two or four digits,
// optionally followed by "hh:mm" or "hh:mm:ss", and returns seconds from the Julian day number, so
// date and time compare as one number.
std::optional<double> FechaDeTexto(const QString& texto) {
    const QString t = texto.trimmed();
    bool ok = true;
    int d = 0, m = 0, a = 0;
    qsizetype resto = 0;
    if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
        a = Digitos(t, 0, 4, ok), m = Digitos(t, 5, 2, ok), d = Digitos(t, 8, 2, ok);
        resto = 10;
    } else if (t.size() >= 8 && t[2] == u'/' && t[5] == u'/') {
        d = Digitos(t, 0, 2, ok), m = Digitos(t, 3, 2, ok);
        // The year has four digits only when characters 8 and 9 are both digits; in "dd/mm/yy
        // 10:30" character 8 is a space, so two digits are read.
        const bool cuatro = t.size() >= 10 && t[8].isDigit() && t[9].isDigit();
        a = Digitos(t, 6, cuatro ? 4 : 2, ok);
        // Two-digit years pivot at 30: 29 becomes 2029 and 30 becomes 1930.
        if (!cuatro)
            a += a < 30 ? 2000 : 1900;
        resto = cuatro ? 10 : 8;
    } else {
        return std::nullopt;
    }
    // QDate rejects impossible days, such as the 31st of month 2, so such text has no value.
    const QDate fecha(a, m, d);
    if (!ok || !fecha.isValid())
        return std::nullopt;
    int h = 0, mi = 0, se = 0;
    // Every 'T' is removed, so a 'T' separator and a space both work; the time must then have two
    // digits and a ':' at position 2.
    const QString hora = t.mid(resto).trimmed().replace(u'T', QString());
    if (!hora.isEmpty()) {
        if (hora.size() < 5 || hora[2] != u':')
            return std::nullopt;
        h = Digitos(hora, 0, 2, ok), mi = Digitos(hora, 3, 2, ok);
        // Seconds are read only when a second ':' follows the minutes; characters after the last
        // field read are ignored.
        if (hora.size() >= 8 && hora[5] == u':')
            se = Digitos(hora, 6, 2, ok);
        if (!ok)
            return std::nullopt;
    }
    // Example: 10:30:15 adds 36000 + 1800 + 15 = 37815 seconds to the day's multiple of 86400.
    return static_cast<double>(fecha.toJulianDay()) * 86400.0 + h * 3600 + mi * 60 + se;
}
}  // namespace

// Any other sort type, text included, gives no value.
std::optional<double> ValorOrdenVista(const QString& texto, int tipoOrden) {
    switch (tipoOrden) {
    case vb::lvwOrdenNumero: return NumeroDeTexto(texto);
    case vb::lvwOrdenFecha: return FechaDeTexto(texto);
    default: return std::nullopt;
    }
}

// Found by identity in the owning list, so the index changes when columns are inserted before it;
// 0 when the header is not in the list.
int ColumnHeader::Index() const {
    const auto& v = vista_->encabezados_.columnas_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this)
            return static_cast<int>(i) + 1;
    return 0;
}

ColumnHeader& EncabezadosColumna::Add(int index, const QString& key, const QString& text, int widthTwips,
                                      int alignment) {
    // Same rule as for images: 0 appends and 1..Count()+1 inserts before that position.
    if (index < 0 || index > Count() + 1)
        FueraDeLimites();
    if (!key.isEmpty())
        for (const auto& c : columnas_)
            if (c->clave_ == key)
                ClaveRepetida();
    const int pos = index == 0 ? Count() : index - 1;
    // With no headers the tree already has one column, so the first Add keeps the count at 1 and
    // shifts nothing.
    const int n = Count() + 1;
    vista_->setColumnCount(n);
    QTreeWidgetItem* cab = vista_->headerItem();
    // Texts and widths after the new column move one place to the right.
    for (int c = n - 1; c > pos; --c) {
        cab->setText(c, cab->text(c - 1));
        vista_->setColumnWidth(c, vista_->columnWidth(c - 1));
        // Every row's texts shift as well, so each subitem stays under its own header.
        for (int i = 0; i < vista_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = vista_->topLevelItem(i);
            it->setText(c, it->text(c - 1));
        }
    }
    // The new column starts empty in every row.
    for (int i = 0; i < vista_->topLevelItemCount(); ++i)
        vista_->topLevelItem(i)->setText(pos, QString());
    std::unique_ptr<ColumnHeader> col(new ColumnHeader(vista_));
    col->clave_ = key;
    ColumnHeader& r = *col;
    columnas_.insert(columnas_.begin() + pos, std::move(col));
    r.Text(text);
    // A negative width gives 1440 twips, one inch; zero is kept as zero.
    r.Width(widthTwips < 0 ? 1440 : widthTwips);
    // Alignment is stored per row and column, so it does not move with the shifted texts: the loop
    // below applies it again to every column that moved right.
    r.Alignment(alignment);
    for (int c = pos + 1; c < n; ++c)
        vista_->AplicarAlineacion(c);
    return r;
}

ColumnHeader& EncabezadosColumna::Item(int indice) const {
    if (indice < 1 || indice > Count())
        FueraDeLimites();
    return *columnas_[static_cast<size_t>(indice - 1)];
}

// Empty keys always throw; an exact match is preferred over a case-insensitive one.
ColumnHeader& EncabezadosColumna::Item(const QString& key) const {
    if (!key.isEmpty()) {
        for (const auto& c : columnas_)
            if (c->clave_ == key)
                return *c;
        for (const auto& c : columnas_)
            if (c->clave_.compare(key, Qt::CaseInsensitive) == 0)
                return *c;
    }
    NoEncontrado();
}

// The view goes back to the single column it has before any header, with an empty title; rows
// stay.
void EncabezadosColumna::Clear() {
    columnas_.clear();
    vista_->setColumnCount(1);
    vista_->headerItem()->setText(0, QString());
}

// ---------------------------------------------------------------------------------------------------
// ListItem

VistaLista* ListItem::Vista() const { return static_cast<VistaLista*>(treeWidget()); }

// Only column 0, the label, changes; a re-sort is queued when the view sorts by that column.
void ListItem::Text(const QString& t) {
    setText(0, t);
    if (VistaLista* v = Vista(); v && v->sorted_ && v->sortKey_ == 0)
        v->Desordenado();
}

// Subitem i lives in tree column i and exists only for 1..Count()-1, so with three headers 1 and 2
// are valid; a row outside any view throws as well.
QString ListItem::SubItems(int i) const {
    VistaLista* v = Vista();
    if (i < 1 || !v || i >= v->encabezados_.Count())
        ValorNoValido();
    return text(i);
}

void ListItem::SubItems(int i, const QString& t) {
    VistaLista* v = Vista();
    if (i < 1 || !v || i >= v->encabezados_.Count())
        ValorNoValido();
    setText(i, t);
    if (v->sorted_ && v->sortKey_ == i)
        v->Desordenado();
}

// checked_ is kept even without checkboxes, so it shows once they are turned on; the flag keeps
// itemChanged from firing ItemCheck for this change made by code.
void ListItem::Checked(bool valor) {
    checked_ = valor;
    VistaLista* v = Vista();
    if (v && v->checkboxes_) {
        v->marcandoCheck_ = true;
        setCheckState(0, valor ? Qt::Checked : Qt::Unchecked);
        v->marcandoCheck_ = false;
    }
}

void ListItem::Selected(bool valor) {
    VistaLista* v = Vista();
    // In single selection the item is made current first, since there the current item carries the
    // selection.
    if (valor && v && !v->MultiSelect())
        v->setCurrentItem(this);
    setSelected(valor);
}

int ListItem::Index() const {
    VistaLista* v = Vista();
    if (!v)
        return 0;
    // Any queued sort runs first, so the index matches the order the user sees.
    v->AsegurarOrden();
    return v->indexOfTopLevelItem(const_cast<ListItem*>(this)) + 1;
}

void ListItem::AplicarIcono() { AplicarIcono(Vista()); }

void ListItem::AplicarIcono(const VistaLista* v) {
    if (!v)
        return;
    QIcon icono;
    // Index 0, no image list, or an index outside the list all leave the row without an icon.
    if (smallIcon_ && v->smallIcons_)
        icono = v->smallIcons_->Icono(smallIcon_);
    setIcon(0, icono);
}

void ListItem::SmallIcon(int indice) {
    // Negative indexes are stored as 0, meaning no icon.
    smallIcon_ = std::max(0, indice);
    AplicarIcono();
}

void ListItem::SmallIcon(const QString& key) {
    VistaLista* v = Vista();
    // An unknown key gives 0 and clears the icon.
    SmallIcon(v && v->smallIcons_ ? v->smallIcons_->IndiceDeClave(key) : 0);
}

// Qt's sortItems calls this, comparing in the column the view sorts by.
bool ListItem::operator<(const QTreeWidgetItem& otro) const {
    return Menor(static_cast<const ListItem&>(otro), treeWidget() ? treeWidget()->sortColumn() : 0);
}

bool ListItem::Menor(const ListItem& o, int c) const {
    const QTreeWidgetItem& otro = o;
    // The typed path is taken only when both rows were prepared for the same type other than text;
    // otherwise their texts are compared.
    if (tipoOrden_ != vb::lvwOrdenTexto && tipoOrden_ == o.tipoOrden_) {
        const bool sinValor = std::isnan(claveOrden_), otroSinValor = std::isnan(o.claveOrden_);
        // A row whose text did not parse is less than any parsed one, so it comes first ascending
        // and last descending.
        if (sinValor != otroSinValor)
            return sinValor;
        // Equal typed values keep their order (the sort is stable): reading both texts for every tie was
        // most of the time of a sort by date, where many rows share a day.
        if (!sinValor)
            return claveOrden_ < o.claveOrden_;
    }
    // Reached for text columns and for ties between two unparsed rows; case is ignored.
    return QString::compare(text(c), otro.text(c), Qt::CaseInsensitive) < 0;
}

// ---------------------------------------------------------------------------------------------------
// ListItems

ListItem& ElementosLista::Add(int index, const QString& key, const QString& text, int smallIcon) {
    if (index < 0 || index > Count() + 1)
        FueraDeLimites();
    // Duplicates are checked against every row's key, case-sensitively; empty keys are never
    // checked.
    if (!key.isEmpty())
        for (int i = 0; i < vista_->topLevelItemCount(); ++i)
            if (static_cast<ListItem*>(vista_->topLevelItem(i))->clave_ == key)
                ClaveRepetida();
    auto* item = new ListItem;
    item->clave_ = key;
    item->setText(0, text);
    vista_->insertTopLevelItem(index == 0 ? vista_->topLevelItemCount() : index - 1, item);
    // Flags, check state and subitem alignments follow the view's current settings.
    vista_->PrepararItem(item);
    item->smallIcon_ = std::max(0, smallIcon);
    item->AplicarIcono();
    // Adding to a sorted view only queues the sort, so many Add calls in a row cost one sort once
    // the event loop runs.
    if (vista_->sorted_)
        vista_->Desordenado();
    return *item;
}

// Builds a row not yet in any view, for AgregarPreparados; the view is passed to AplicarIcono
// because the row's treeWidget() is still null.
ListItem* ElementosLista::Preparar(const QString& text, int smallIcon) {
    auto* item = new ListItem;
    item->setText(0, text);
    vista_->PrepararItem(item);
    item->smallIcon_ = std::max(0, smallIcon);
    item->AplicarIcono(vista_);
    return item;
}

void ElementosLista::AgregarPreparados(const QList<ListItem*>& items) {
    if (items.isEmpty())
        return;
    QList<QTreeWidgetItem*> lote;
    lote.reserve(items.size());
    for (ListItem* i : items)
        lote << i;
    // A sorted list filled from empty takes its rows already in order: sorting the view afterwards lays
    // out and moves every row a second time.
    const bool enOrden = vista_->sorted_ && vista_->topLevelItemCount() == 0 && !vista_->desordenado_;
    // Holds only when the view is sorted, empty, and no sort is already pending.
    if (enOrden) {
        const int columna = vista_->ColumnaOrden();
        const int tipo = vista_->TipoOrdenColumna(columna);
        for (ListItem* i : items)
            vista_->PrepararClave(i, columna, tipo);
        const bool descendente = vista_->sortOrder_ == vb::lvwDescending;
        // stable_sort keeps equal rows in the order given; descending swaps the arguments rather
        // than negating the result, so ties keep that order there too.
        std::stable_sort(lote.begin(), lote.end(), [&](const QTreeWidgetItem* a, const QTreeWidgetItem* b) {
            const auto* x = static_cast<const ListItem*>(a);
            const auto* y = static_cast<const ListItem*>(b);
            return descendente ? y->Menor(*x, columna) : x->Menor(*y, columna);
        });
    }
    vista_->addTopLevelItems(lote);
    // Otherwise the rows go in as given and one sort is queued.
    if (vista_->sorted_ && !enOrden)
        vista_->Desordenado();
}

int ElementosLista::Count() const { return vista_->topLevelItemCount(); }

ListItem& ElementosLista::Item(int indice) const {
    if (indice < 1 || indice > Count())
        FueraDeLimites();
    // The range check comes first, then any pending sort, so the index refers to the sorted order.
    vista_->AsegurarOrden();
    return *static_cast<ListItem*>(vista_->topLevelItem(indice - 1));
}

ListItem& ElementosLista::Item(const QString& key) const {
    if (!key.isEmpty()) {
        for (int i = 0; i < Count(); ++i)
            if (auto* it = static_cast<ListItem*>(vista_->topLevelItem(i)); it->clave_ == key)
                return *it;
        for (int i = 0; i < Count(); ++i)
            if (auto* it = static_cast<ListItem*>(vista_->topLevelItem(i)); it->clave_.compare(key, Qt::CaseInsensitive) == 0)
                return *it;
    }
    NoEncontrado();
}

// Deleting the row takes it out of the tree; going through Item makes the index refer to the
// sorted order.
void ElementosLista::Remove(int indice) { delete &Item(indice); }

// Removes every row; the column headers stay.
void ElementosLista::Clear() { vista_->clear(); }

// ---------------------------------------------------------------------------------------------------
// VistaLista

VistaLista::VistaLista(QWidget* padre, const QString& nombre, int indice)
    : ControlQt<QTreeWidget>(padre, nombre, indice), encabezados_(this), elementos_(this) {
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setColumnCount(1);
    headerItem()->setText(0, QString());
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    LabelEdit(vb::lvwAutomatic);
    // Clicks outside the headed columns are ignored. With click sorting on, each header click
    // sorts by that column and flips the order, even when the column changes, before ColumnClick
    // fires.
    connect(header(), &QHeaderView::sectionClicked, this, [this](int c) {
        if (c < 0 || c >= encabezados_.Count())
            return;
        if (ordenarAlPulsar_) {
            sortKey_ = c;
            sortOrder_ = sortOrder_ == vb::lvwAscending ? vb::lvwDescending : vb::lvwAscending;
            Sorted(true);
        }
        Disparar(ColumnClick, encabezados_.Item(c + 1));
    });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it, int) {
        Disparar(ItemClick, *static_cast<ListItem*>(it));
    });
    // Changes made by code arrive with marcandoCheck_ set; comparing with checked_ drops
    // itemChanged signals raised by text edits in column 0.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int c) {
        if (c != 0 || !checkboxes_ || marcandoCheck_)
            return;
        auto* item = static_cast<ListItem*>(it);
        const bool marcado = it->checkState(0) == Qt::Checked;
        if (marcado != item->checked_) {
            item->checked_ = marcado;
            Disparar(ItemCheck, *item);
        }
    });
}

VistaLista::~VistaLista() = default;

// Flags are built from scratch, so anything set on the row earlier is replaced.
void VistaLista::PrepararItem(ListItem* item) {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (checkboxes_)
        f |= Qt::ItemIsUserCheckable;
    if (labelEdit_ == vb::lvwAutomatic)
        f |= Qt::ItemIsEditable;
    item->setFlags(f);
    if (checkboxes_) {
        marcandoCheck_ = true;
        item->setCheckState(0, item->checked_ ? Qt::Checked : Qt::Unchecked);
        marcandoCheck_ = false;
    }
    // Subitem alignments follow their headers; column 0 keeps Qt's default.
    for (int c = 1; c < encabezados_.Count(); ++c)
        item->setTextAlignment(c, AlineacionColumna(encabezados_.Item(c + 1).Alignment()));
}

void VistaLista::AplicarAlineacion(int columna) {
    if (columna < 0 || columna >= encabezados_.Count())
        return;
    const Qt::Alignment a = AlineacionColumna(encabezados_.Item(columna + 1).Alignment());
    headerItem()->setTextAlignment(columna, a);
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setTextAlignment(columna, a);
}

// Several changes before the event loop runs share one queued sort; the QPointer skips it when the
// view was deleted meanwhile.
void VistaLista::Desordenado() {
    desordenado_ = true;
    if (ordenPendiente_)
        return;
    ordenPendiente_ = true;
    QPointer<VistaLista> vivo(this);
    QMetaObject::invokeMethod(this, [vivo] {
        if (vivo) {
            vivo->ordenPendiente_ = false;
            vivo->AsegurarOrden();
        }
    }, Qt::QueuedConnection);
}

// A sort key past the last column falls back to the last one: with 3 columns, key 5 sorts column
// 2.
int VistaLista::ColumnaOrden() const { return std::min(sortKey_, std::max(0, columnCount() - 1)); }

int VistaLista::TipoOrdenColumna(int columna) const {
    // Columns without a header sort as text.
    return columna < encabezados_.Count() ? encabezados_.Item(columna + 1).TipoOrden() : vb::lvwOrdenTexto;
}

void VistaLista::PrepararClave(ListItem* it, int columna, int tipo) const {
    it->tipoOrden_ = tipo;
    // Unparsed text becomes NaN, which Menor puts before every value; for text the stored key is
    // left as it was, since it is not read.
    if (tipo != vb::lvwOrdenTexto)
        it->claveOrden_ = ValorOrdenVista(it->text(columna), tipo).value_or(std::numeric_limits<double>::quiet_NaN());
}

// Does nothing unless the view is sorted and marked out of order.
void VistaLista::AsegurarOrden() {
    if (!sorted_ || !desordenado_)
        return;
    desordenado_ = false;
    // The typed key of every item is read once here, not in each comparison.
    const int columna = ColumnaOrden();
    const int tipo = TipoOrdenColumna(columna);
    for (int i = 0; i < topLevelItemCount(); ++i)
        PrepararClave(static_cast<ListItem*>(topLevelItem(i)), columna, tipo);
    sortItems(columna,
              sortOrder_ == vb::lvwDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

// Turning sorting on always sorts now; turning it off leaves the rows in their current order.
void VistaLista::Sorted(bool v) {
    sorted_ = v;
    header()->setSortIndicatorShown(v);
    if (v) {
        desordenado_ = true;
        AsegurarOrden();
    }
}

void VistaLista::SortKey(int columna) {
    // Any key of 0 or more is accepted; ColumnaOrden limits it when sorting.
    if (columna < 0)
        ValorNoValido();
    sortKey_ = columna;
    if (sorted_)
        Sorted(true);
}

void VistaLista::SortOrder(int orden) {
    if (orden != vb::lvwAscending && orden != vb::lvwDescending)
        ValorNoValido();
    sortOrder_ = orden;
    if (sorted_)
        Sorted(true);
}

void VistaLista::Checkboxes(bool v) {
    checkboxes_ = v;
    // The flag is held over the whole loop, so the check states set here fire no ItemCheck;
    // turning checkboxes off also removes the check data, not only the flag.
    marcandoCheck_ = true;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        auto* it = static_cast<ListItem*>(topLevelItem(i));
        if (v) {
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(0, it->checked_ ? Qt::Checked : Qt::Unchecked);
        } else {
            it->setFlags(it->flags() & ~Qt::ItemIsUserCheckable);
            it->setData(0, Qt::CheckStateRole, QVariant());
        }
    }
    marcandoCheck_ = false;
}

void VistaLista::MultiSelect(bool v) {
    setSelectionMode(v ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void VistaLista::LabelEdit(int modo) {
    if (modo != vb::lvwAutomatic && modo != vb::lvwManual)
        ValorNoValido();
    labelEdit_ = modo;
    // In automatic mode editing starts on a click on a selected row or on the edit key; in manual
    // mode only StartLabelEdit opens it.
    setEditTriggers(modo == vb::lvwAutomatic ? (QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed)
                                             : QAbstractItemView::NoEditTriggers);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = topLevelItem(i);
        it->setFlags(modo == vb::lvwAutomatic ? (it->flags() | Qt::ItemIsEditable) : (it->flags() & ~Qt::ItemIsEditable));
    }
}

void VistaLista::StartLabelEdit() {
    if (QTreeWidgetItem* it = currentItem()) {
        // The editable flag is forced, so manual mode can still edit the current row; the flag
        // stays set afterwards.
        it->setFlags(it->flags() | Qt::ItemIsEditable);
        edit(indexFromItem(it, 0), QAbstractItemView::AllEditTriggers, nullptr);
    }
}

bool VistaLista::edit(const QModelIndex& indice, EditTrigger disparador, QEvent* evento) {
    // Overrides Qt's hook so BeforeLabelEdit can cancel. Triggers not asked for, invalid indexes
    // and calls made while already editing go straight to Qt; of the rest only column 0 may be
    // edited.
    const bool pedido = disparador == QAbstractItemView::AllEditTriggers || (editTriggers() & disparador);
    if (!pedido || !indice.isValid() || state() == QAbstractItemView::EditingState)
        return QTreeWidget::edit(indice, disparador, evento);
    if (indice.column() != 0)
        return false;
    int cancel = 0;
    Disparar(BeforeLabelEdit, cancel);
    // A handler that sets cancel to nonzero stops the editor from opening.
    if (cancel)
        return false;
    return QTreeWidget::edit(indice, disparador, evento);
}

void VistaLista::commitData(QWidget* editor) {
    auto* linea = qobject_cast<QLineEdit*>(editor);
    QTreeWidgetItem* it = currentItem();
    if (!linea || !it) {
        QTreeWidget::commitData(editor);
        return;
    }
    // The editor's text goes through AfterLabelEdit, which may change it or cancel; Text then
    // queues a sort when the view sorts by labels. The current item is the row written.
    int cancel = 0;
    QString nuevo = linea->text();
    Disparar(AfterLabelEdit, cancel, nuevo);
    if (!cancel)
        static_cast<ListItem*>(it)->Text(nuevo);
}

void VistaLista::SmallIcons(ListaImagenes* l) {
    smallIcons_ = l;
    // The icon size follows the list's image size; a null list keeps the old size but clears every
    // icon.
    if (l)
        setIconSize(QSize(l->ImageWidth(), l->ImageHeight()));
    for (int i = 0; i < topLevelItemCount(); ++i)
        static_cast<ListItem*>(topLevelItem(i))->AplicarIcono();
}

ListItem* VistaLista::SelectedItem() const {
    const QList<QTreeWidgetItem*> sel = selectedItems();
    if (sel.isEmpty())
        return nullptr;
    // With several rows selected, the current one is preferred when it is selected; otherwise the
    // first that selectedItems returns.
    if (QTreeWidgetItem* c = currentItem(); c && c->isSelected())
        return static_cast<ListItem*>(c);
    return static_cast<ListItem*>(sel.first());
}

void VistaLista::SelectedItem(ListItem* item) {
    // Null clears the whole selection; otherwise the item becomes current and is selected.
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    item->setSelected(true);
}
