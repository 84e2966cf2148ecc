#pragma once
// List view in report view: column headers, items with text, subitems, check boxes and small pictures
// from a picture list, sorting by a column's text (case ignored) in either order, label editing that a
// handler can cancel. Collections count from 1, as the platform's do; subitems from 1 (column 2).
#include "platform/ControlesBase.h"

#include <QIcon>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QTreeWidget>
#include <memory>
#include <optional>
#include <vector>

namespace vb {
constexpr int lvwAscending = 0, lvwDescending = 1;
constexpr int lvwColumnLeft = 0, lvwColumnRight = 1, lvwColumnCenter = 2;
constexpr int lvwAutomatic = 0, lvwManual = 1;
// What a column sorts by: its text (case ignored), the number it shows, or the date (and time) it shows.
// Texts that are no number or date sort before every value, among themselves by text.
constexpr int lvwOrdenTexto = 0, lvwOrdenNumero = 1, lvwOrdenFecha = 2;
}

class VistaLista;

// Picture list (the platform's image list): pictures counted from 1, each with a key and a tag.
class ListaImagenes : public QObject {
public:
    struct Imagen {
        QString Key;
        QString Tag;
        QPixmap Picture;
    };
    explicit ListaImagenes(QObject* padre = nullptr, const QString& nombre = {});

    Imagen& Add(const QPixmap& picture, const QString& key = {}, const QString& tag = {}, int index = 0);
    int Count() const { return static_cast<int>(imagenes_.size()); }
    Imagen& Item(int indice);               // 1-based; ErrorVB 35600 outside
    Imagen& Item(const QString& key);       // ErrorVB 35601 when no picture has the key
    int IndiceDeClave(const QString& key) const;   // 0 when none
    void Remove(int indice);
    QIcon Icono(int indice) const;          // empty icon for 0 or an index outside
    int ImageWidth() const { return ancho_; }
    void ImageWidth(int pixeles) { ancho_ = pixeles; }
    int ImageHeight() const { return alto_; }
    void ImageHeight(int pixeles) { alto_ = pixeles; }

private:
    std::vector<Imagen> imagenes_;
    int ancho_ = 16, alto_ = 16;
};

class ColumnHeader {
public:
    QString Text() const;
    void Text(const QString& t);
    int Width() const;              // twips
    void Width(int twips);
    int Alignment() const { return alineacion_; }
    void Alignment(int a);          // lvwColumnLeft, lvwColumnRight, lvwColumnCenter (the first column stays left)
    int Index() const;              // 1-based
    int SubItemIndex() const { return Index() - 1; }
    int TipoOrden() const { return tipoOrden_; }
    void TipoOrden(int tipo);       // lvwOrdenTexto, lvwOrdenNumero, lvwOrdenFecha

private:
    friend class EncabezadosColumna;
    explicit ColumnHeader(VistaLista* v) : vista_(v) {}
    VistaLista* vista_;
    QString clave_;
    int alineacion_ = vb::lvwColumnLeft;
    int tipoOrden_ = vb::lvwOrdenTexto;
};

// The value a text of a column sorted by number or date stands for; nullopt when it shows none.
// Numbers take "." or "," as decimal point; dates are "dd/mm/yyyy", "dd/mm/yy" or "yyyy-mm-dd", each
// with an optional "hh:mm" or "hh:mm:ss" after a blank.
std::optional<double> ValorOrdenVista(const QString& texto, int tipoOrden);

// The ColumnHeaders collection.
class EncabezadosColumna {
public:
    // index 0: at the end; width -1: 1440 twips.
    ColumnHeader& Add(int index = 0, const QString& key = {}, const QString& text = {}, int widthTwips = -1,
                      int alignment = vb::lvwColumnLeft);
    int Count() const { return static_cast<int>(columnas_.size()); }
    ColumnHeader& Item(int indice) const;            // 1-based; ErrorVB 35600 outside
    ColumnHeader& Item(const QString& key) const;    // ErrorVB 35601
    void Clear();

private:
    friend class VistaLista;
    friend class ColumnHeader;
    explicit EncabezadosColumna(VistaLista* v) : vista_(v) {}
    VistaLista* vista_;
    std::vector<std::unique_ptr<ColumnHeader>> columnas_;
};

class ListItem : public QTreeWidgetItem {
public:
    QString Text() const { return text(0); }
    void Text(const QString& t);
    QString SubItems(int i) const;           // 1 .. ColumnHeaders.Count-1, else ErrorVB 380
    void SubItems(int i, const QString& t);
    bool Checked() const { return checked_; }
    void Checked(bool v);
    bool Selected() const { return isSelected(); }
    void Selected(bool v);
    int Index() const;                       // 1-based position in the list's current order
    int SmallIcon() const { return smallIcon_; }
    void SmallIcon(int indice);              // picture of the SmallIcons list, 0 none
    void SmallIcon(const QString& key);
    VistaLista* Vista() const;

    bool operator<(const QTreeWidgetItem& otro) const override;
    // The list's order between two items, by column `c`'s typed key or text.
    bool Menor(const ListItem& otro, int c) const;

private:
    friend class ElementosLista;
    friend class VistaLista;
    ListItem() = default;
    void AplicarIcono();
    void AplicarIcono(const VistaLista* v);
    QString clave_;
    // The typed key of the sort column, worked out once per sort (NaN: the text shows no value).
    double claveOrden_ = 0;
    int tipoOrden_ = vb::lvwOrdenTexto;
    int smallIcon_ = 0;
    bool checked_ = false;
};

// The ListItems collection.
class ElementosLista {
public:
    // index 0: at the end, else the 1-based position. smallIcon: a picture of SmallIcons.
    ListItem& Add(int index = 0, const QString& key = {}, const QString& text = {}, int smallIcon = 0);
    int Count() const;
    ListItem& Item(int indice) const;           // 1-based; ErrorVB 35600 outside
    ListItem& Item(const QString& key) const;   // the key as given first, else case ignored; ErrorVB 35601
    void Remove(int indice);
    void Clear();
    // A new item not yet in the list, prepared as Add prepares one (flags, check box, alignment, pictures).
    // Its texts may be set without the list repainting; AgregarPreparados puts it in. Many rows join the list
    // far faster this way than one Add each.
    ListItem* Preparar(const QString& text = {}, int smallIcon = 0);
    // Adds prepared items at the end, in their order, in one change of the list; the list owns them after.
    void AgregarPreparados(const QList<ListItem*>& items);

private:
    friend class VistaLista;
    explicit ElementosLista(VistaLista* v) : vista_(v) {}
    VistaLista* vista_;
};

class VistaLista : public ControlQt<QTreeWidget> {
public:
    explicit VistaLista(QWidget* padre, const QString& nombre = {}, int indice = -1);
    ~VistaLista() override;

    EncabezadosColumna& ColumnHeaders() { return encabezados_; }
    ColumnHeader& ColumnHeaders(int i) { return encabezados_.Item(i); }
    ElementosLista& ListItems() { return elementos_; }
    ListItem& ListItems(int i) { return elementos_.Item(i); }
    ListItem& ListItems(const QString& key) { return elementos_.Item(key); }

    bool Sorted() const { return sorted_; }
    void Sorted(bool v);
    int SortKey() const { return sortKey_; }
    void SortKey(int columna);          // 0 = the item text
    int SortOrder() const { return sortOrder_; }
    void SortOrder(int orden);          // lvwAscending, lvwDescending
    // A click on a column header sorts by that column and flips the order on every click.
    bool OrdenarAlPulsarEncabezado() const { return ordenarAlPulsar_; }
    void OrdenarAlPulsarEncabezado(bool v) { ordenarAlPulsar_ = v; }
    bool Checkboxes() const { return checkboxes_; }
    void Checkboxes(bool v);
    bool MultiSelect() const { return selectionMode() == QAbstractItemView::ExtendedSelection; }
    void MultiSelect(bool v);
    int LabelEdit() const { return labelEdit_; }
    void LabelEdit(int modo);           // lvwAutomatic, lvwManual
    void StartLabelEdit();
    ListaImagenes* SmallIcons() const { return smallIcons_; }
    void SmallIcons(ListaImagenes* l);

    ListItem* SelectedItem() const;     // nullptr when no item is selected
    void SelectedItem(ListItem* item);

    std::function<void(ColumnHeader& columna)> ColumnClick;
    std::function<void(ListItem& item)> ItemClick, ItemCheck;
    std::function<void(int& Cancel)> BeforeLabelEdit;
    std::function<void(int& Cancel, QString& NewString)> AfterLabelEdit;

    // Sorts now when a change left the list out of order (done by itself before the next paint).
    void AsegurarOrden();

protected:
    bool edit(const QModelIndex& indice, EditTrigger disparador, QEvent* evento) override;
    void commitData(QWidget* editor) override;
    QPalette::ColorRole RolFondo() const override { return QPalette::Base; }
    QPalette::ColorRole RolTexto() const override { return QPalette::Text; }

private:
    friend class ListItem;
    friend class ElementosLista;
    friend class EncabezadosColumna;
    friend class ColumnHeader;
    void Desordenado();
    int ColumnaOrden() const;
    int TipoOrdenColumna(int columna) const;
    void PrepararClave(ListItem* it, int columna, int tipo) const;
    void PrepararItem(ListItem* item);
    void AplicarAlineacion(int columna);

    EncabezadosColumna encabezados_;
    ElementosLista elementos_;
    bool sorted_ = false;
    int sortKey_ = 0;
    int sortOrder_ = vb::lvwAscending;
    bool ordenarAlPulsar_ = false;
    bool checkboxes_ = false;
    int labelEdit_ = vb::lvwAutomatic;
    bool desordenado_ = false;
    bool ordenPendiente_ = false;
    bool marcandoCheck_ = false;
    QPointer<ListaImagenes> smallIcons_;
};
