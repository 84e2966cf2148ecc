#pragma once
// Combo box and list box: items counted from 0, ListIndex -1 when none is chosen, a long of ItemData per
// item, optional sorting that ignores case. Setting ListIndex from code raises Click, as a user's choice does.
#include "platform/ControlesBase.h"

#include <QComboBox>
#include <QListWidget>

namespace vb {
constexpr int vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2;
constexpr int vbMultiSelectNone = 0, vbMultiSelectSimple = 1, vbMultiSelectExtended = 2;
}

class ComboBox : public ControlQt<QComboBox> {
public:
    // estilo: vbComboDropdown (typed text allowed), vbComboSimple, vbComboDropdownList (items only).
    explicit ComboBox(QWidget* padre, const QString& nombre = {}, int indice = -1, int estilo = vb::vbComboDropdown);

    int Style() const { return estilo_; }
    void Style(int estilo);
    void AddItem(const QString& texto, int indice = -1);   // -1 at the end (or in order when Sorted)
    void RemoveItem(int indice);                            // ErrorVB 5 when there is no such item
    void Clear();                                           // also the typed text
    int ListCount() const { return count(); }
    QString List(int indice) const;                         // "" outside the list
    void List(int indice, const QString& texto);            // ErrorVB 381 outside the list
    int ListIndex() const { return currentIndex(); }
    void ListIndex(int indice);                             // -1..ListCount-1, else ErrorVB 380
    long ItemData(int indice) const;                        // ErrorVB 381 outside the list
    void ItemData(int indice, long valor);
    int NewIndex() const { return newIndex_; }              // index of the item added last
    bool Sorted() const { return sorted_; }
    void Sorted(bool v);
    QString Text() const { return currentText(); }
    // Editable styles: the typed text (raises Change). Drop-down list: chooses the item with that text
    // (case ignored); a text that is no item throws ErrorVB 383.
    void Text(const QString& t);

    std::function<void()> Change;    // typed text changed (editable styles)
    std::function<void()> DropDown;  // the list opens

protected:
    void showPopup() override;
    QPalette::ColorRole RolFondo() const override { return QPalette::Base; }
    QPalette::ColorRole RolTexto() const override { return QPalette::Text; }

private:
    int PosicionOrdenada(const QString& texto) const;
    int estilo_;
    bool sorted_ = false;
    int newIndex_ = -1;
    bool codigo_ = false;   // an index change made by the wrapper itself (no Click)
};

class ListBox : public ControlQt<QListWidget> {
public:
    explicit ListBox(QWidget* padre, const QString& nombre = {}, int indice = -1,
                     int multiSelect = vb::vbMultiSelectNone);

    int MultiSelect() const { return multiSelect_; }
    void MultiSelect(int m);   // vbMultiSelectNone, vbMultiSelectSimple, vbMultiSelectExtended (Shift, Ctrl)
    void AddItem(const QString& texto, int indice = -1);
    void RemoveItem(int indice);
    void Clear();
    int ListCount() const { return count(); }
    QString List(int indice) const;
    void List(int indice, const QString& texto);
    int ListIndex() const { return currentRow(); }
    void ListIndex(int indice);   // -1 clears the choice; else ErrorVB 380 outside the list
    int NewIndex() const { return newIndex_; }
    bool Selected(int indice) const;          // ErrorVB 381 outside the list
    void Selected(int indice, bool v);
    int SelCount() const;

protected:
    QPalette::ColorRole RolFondo() const override { return QPalette::Base; }
    QPalette::ColorRole RolTexto() const override { return QPalette::Text; }

private:
    int multiSelect_ = vb::vbMultiSelectNone;
    int newIndex_ = -1;
};
