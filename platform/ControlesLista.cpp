/*
 * Wraps a Qt combo box and list widget in list properties that check their indexes and throw
 * ErrorVB on bad ones. The combo box sets codigo_ around each change it makes itself, so its
 * currentIndexChanged handler raises Click only for other changes, and AddItem and RemoveItem
 * restore the choice so it shifts instead of moving. Sorted insertion uses a binary search that
 * ignores case. The list box raises Click from row changes in single selection and from selection
 * changes in the multi-select modes.
 */
#include "platform/ControlesLista.h"

#include <QLineEdit>
#include <algorithm>

namespace {
[[noreturn]] void ErrorValor() {
    throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
}
[[noreturn]] void ErrorIndice() {
    throw ErrorVB(ErrNum::SubindiceNoValido, QStringLiteral("Índice de matriz de propiedades no válido"));
}
[[noreturn]] void ErrorLlamada() {
    throw ErrorVB(vb::ErrLlamadaNoValida, QStringLiteral("Llamada a procedimiento o argumento no válido"));
}

// First position whose text sorts after `texto` (case ignored), so equal texts keep their order.
template <class Texto>
int PosicionOrdenadaEn(int cuenta, const QString& texto, Texto textoEn) {
    // Example: texts A, B, B, C and texto "b": medio 2 is B, not after "b", so bajo becomes 3;
    // medio 3 is C, after it, so alto becomes 3; the result 3 falls after both Bs.
    int bajo = 0, alto = cuenta;
    while (bajo < alto) {
        const int medio = (bajo + alto) / 2;
        if (QString::compare(textoEn(medio), texto, Qt::CaseInsensitive) <= 0)
            bajo = medio + 1;
        else
            alto = medio;
    }
    return bajo;
}

struct ItemGuardado {
    QString texto;
    QVariant dato;
};
bool PorTexto(const ItemGuardado& a, const ItemGuardado& b) {
    return QString::compare(a.texto, b.texto, Qt::CaseInsensitive) < 0;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// ComboBox

ComboBox::ComboBox(QWidget* padre, const QString& nombre, int indice, int estilo)
    : ControlQt<QComboBox>(padre, nombre, indice), estilo_(estilo) {
    Style(estilo);
    setInsertPolicy(QComboBox::NoInsert);
    // Index -1 (nothing chosen, as after clear) raises no Click.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!codigo_ && i >= 0)
            Disparar(Click);
    });
}

void ComboBox::Style(int estilo) {
    // The check relies on the three styles being 0, 1 and 2.
    if (estilo < vb::vbComboDropdown || estilo > vb::vbComboDropdownList)
        ErrorValor();
    estilo_ = estilo;
    const bool editable = estilo != vb::vbComboDropdownList;
    // Switching between vbComboDropdown and vbComboSimple only stores the style, since both are
    // editable.
    if (editable == isEditable())
        return;
    // Any index change that setEditable makes must raise no Click.
    codigo_ = true;
    setEditable(editable);
    codigo_ = false;
    if (editable) {
        // Without a completer, typing is not auto-completed; textEdited fires only for typed text,
        // not for setEditText.
        setCompleter(nullptr);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this] { Disparar(Change); });
    }
}

int ComboBox::PosicionOrdenada(const QString& texto) const {
    return PosicionOrdenadaEn(count(), texto, [this](int i) { return itemText(i); });
}

void ComboBox::AddItem(const QString& texto, int indice) {
    if (indice > count() || indice < -1)
        ErrorLlamada();
    // An explicit index wins even when Sorted.
    const int pos = indice >= 0 ? indice : (sorted_ ? PosicionOrdenada(texto) : count());
    const int antes = currentIndex();
    const QString textoAntes = isEditable() ? currentText() : QString();
    codigo_ = true;
    insertItem(pos, texto);
    // Qt chooses the first item added to an empty box; here nothing is chosen until someone chooses.
    const int esperado = antes < 0 ? -1 : (pos <= antes ? antes + 1 : antes);
    if (currentIndex() != esperado)
        setCurrentIndex(esperado);
    // The index changes above can replace an editable box's typed text, so the earlier text is put
    // back.
    if (isEditable() && currentText() != textoAntes)
        setEditText(textoAntes);
    codigo_ = false;
    // NewIndex is the position used, the sorted one when Sorted.
    newIndex_ = pos;
}

void ComboBox::RemoveItem(int indice) {
    if (indice < 0 || indice >= count())
        ErrorLlamada();
    const int antes = currentIndex();
    codigo_ = true;
    removeItem(indice);
    // Removing the chosen item leaves nothing chosen; with item 3 chosen, removing 1 makes it 2.
    const int esperado = antes == indice ? -1 : (indice < antes ? antes - 1 : antes);
    if (currentIndex() != esperado)
        setCurrentIndex(esperado);
    codigo_ = false;
}

void ComboBox::Clear() {
    codigo_ = true;
    clear();
    if (isEditable())
        clearEditText();
    codigo_ = false;
    newIndex_ = -1;
}

QString ComboBox::List(int indice) const {
    // Out of range gives an empty text instead of throwing, unlike the setter.
    return indice >= 0 && indice < count() ? itemText(indice) : QString();
}

void ComboBox::List(int indice, const QString& texto) {
    if (indice < 0 || indice >= count())
        ErrorIndice();
    setItemText(indice, texto);
}

void ComboBox::ListIndex(int indice) {
    if (indice < -1 || indice >= count())
        ErrorValor();
    // No codigo_ here, so a change raises Click.
    setCurrentIndex(indice);
}

long ComboBox::ItemData(int indice) const {
    if (indice < 0 || indice >= count())
        ErrorIndice();
    // An item given no data reads as 0, from toLongLong on an empty QVariant.
    return static_cast<long>(itemData(indice).toLongLong());
}

void ComboBox::ItemData(int indice, long valor) {
    if (indice < 0 || indice >= count())
        ErrorIndice();
    setItemData(indice, QVariant::fromValue<qlonglong>(valor));
}

void ComboBox::Sorted(bool v) {
    // Turning Sorted off keeps the present order; only later additions stop being placed in order.
    sorted_ = v;
    if (!v || count() < 2)
        return;
    std::vector<ItemGuardado> items;
    for (int i = 0; i < count(); ++i)
        items.push_back({itemText(i), itemData(i)});
    const QString elegido = currentIndex() >= 0 ? currentText() : QString();
    const int antes = currentIndex();
    // Stable, so texts equal but for case keep their order; texts and data are then written back
    // in place, keeping count and indexes.
    std::stable_sort(items.begin(), items.end(), PorTexto);
    codigo_ = true;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
        setItemText(i, items[i].texto);
        setItemData(i, items[i].dato);
    }
    if (antes >= 0)
        setCurrentIndex(findText(elegido, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    codigo_ = false;
}

void ComboBox::Text(const QString& t) {
    if (isEditable()) {
        // An unchanged text raises no Change.
        if (currentText() == t)
            return;
        setEditText(t);
        Disparar(Change);
        return;
    }
    if (t.isEmpty()) {
        ListIndex(-1);
        return;
    }
    // MatchFixedString without MatchCaseSensitive ignores case; the first matching item is chosen.
    const int i = findText(t, Qt::MatchFixedString);
    if (i < 0)
        throw ErrorVB(ErrCtl::SoloLectura, QStringLiteral("La propiedad 'Text' es de sólo lectura"));
    ListIndex(i);
}

void ComboBox::showPopup() {
    // Raised before the list opens, so a handler can still fill it.
    Disparar(DropDown);
    QComboBox::showPopup();
}

// ---------------------------------------------------------------------------------------------------
// ListBox

ListBox::ListBox(QWidget* padre, const QString& nombre, int indice, int multiSelect)
    : ControlQt<QListWidget>(padre, nombre, indice) {
    MultiSelect(multiSelect);
    connect(this, &QListWidget::currentRowChanged, this, [this](int fila) {
        // Single selection raises Click from the current row; the multi-select modes raise it from
        // the selection instead.
        if (multiSelect_ == vb::vbMultiSelectNone && fila >= 0)
            Disparar(Click);
    });
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (multiSelect_ != vb::vbMultiSelectNone)
            Disparar(Click);
    });
}

void ListBox::MultiSelect(int m) {
    switch (m) {
    case vb::vbMultiSelectNone: setSelectionMode(QAbstractItemView::SingleSelection); break;
    case vb::vbMultiSelectSimple: setSelectionMode(QAbstractItemView::MultiSelection); break;
    case vb::vbMultiSelectExtended: setSelectionMode(QAbstractItemView::ExtendedSelection); break;
    default: ErrorValor();
    }
    multiSelect_ = m;
}

void ListBox::AddItem(const QString& texto, int indice) {
    if (indice > count() || indice < -1)
        ErrorLlamada();
    // ListBox has no Sorted: -1 always appends.
    const int pos = indice >= 0 ? indice : count();
    insertItem(pos, texto);
    newIndex_ = pos;
}

void ListBox::RemoveItem(int indice) {
    if (indice < 0 || indice >= count())
        ErrorLlamada();
    // takeItem hands the item over to the caller, so it is deleted here.
    delete takeItem(indice);
}

void ListBox::Clear() {
    clear();
    newIndex_ = -1;
}

QString ListBox::List(int indice) const {
    return indice >= 0 && indice < count() ? item(indice)->text() : QString();
}

void ListBox::List(int indice, const QString& texto) {
    if (indice < 0 || indice >= count())
        ErrorIndice();
    item(indice)->setText(texto);
}

void ListBox::ListIndex(int indice) {
    if (indice < -1 || indice >= count())
        ErrorValor();
    if (indice < 0) {
        // Both steps are needed: clearSelection drops the selected items and setCurrentRow(-1) the
        // current row.
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    if (multiSelect_ == vb::vbMultiSelectNone)
        setCurrentRow(indice);
    else
        setCurrentRow(indice, QItemSelectionModel::NoUpdate);
}

bool ListBox::Selected(int indice) const {
    if (indice < 0 || indice >= count())
        ErrorIndice();
    return item(indice)->isSelected();
}

void ListBox::Selected(int indice, bool v) {
    if (indice < 0 || indice >= count())
        ErrorIndice();
    // In single selection, selecting an item makes it current; deselecting clears the choice only
    // when that item is current.
    if (multiSelect_ == vb::vbMultiSelectNone) {
        if (v)
            setCurrentRow(indice);
        else if (currentRow() == indice)
            ListIndex(-1);
        return;
    }
    item(indice)->setSelected(v);
}

int ListBox::SelCount() const { return static_cast<int>(selectedItems().size()); }


