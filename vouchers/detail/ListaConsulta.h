#pragma once
// The list of the voucher lookup dialog. A lookup may list a hundred thousand vouchers: the rows are kept
// compact (every cell's text one after the other in large pages, each row a few numbers beside them), shown
// by a view that asks only for the rows on screen, sorted as an order of row numbers, and filled by batches
// made off the window's thread (LoteFilas). It offers what the dialog and its callers use of a list view:
// column headers by type of sort, items with their text, subitems, picture and check box, selection, a
// header click that sorts and flips the order on every click, Enter and a double click to accept.
#include <QAbstractTableModel>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ListaImagenes;
class ListaConsulta;

// Rows made on any thread, added to the list on the window's: the texts of every cell one after the other,
// the length of each cell, the picture of each row.
class LoteFilas {
public:
    explicit LoteFilas(int columnas = 0) : columnas_(columnas) {}
    static constexpr qsizetype kLargoCelda = 65535;
    int Columnas() const { return columnas_; }
    int Filas() const { return static_cast<int>(imagenes_.size()); }
    bool Vacio() const { return imagenes_.empty(); }
    // Cells of the row being made, from column 0; the row ends with its picture (0: none). Cells not given
    // are empty; cells beyond the columns are left out; a cell shows at most kLargoCelda characters.
    void Celda(const QString& texto);
    void CerrarFila(int imagen);

private:
    friend class ModeloConsulta;
    int columnas_;
    int enFila_ = 0;
    QString textos_;
    std::vector<uint16_t> largos_;
    std::vector<uint8_t> imagenes_;
};

// Blocks of fixed size: growing never moves what is there, and never leaves more than one block unused.
template <class T>
class Bloques {
public:
    static constexpr int kBits = 12;
    static constexpr size_t kTamano = size_t(1) << kBits;
    size_t size() const { return n_; }
    T& operator[](size_t i) { return bloques_[i >> kBits][i & (kTamano - 1)]; }
    const T& operator[](size_t i) const { return bloques_[i >> kBits][i & (kTamano - 1)]; }
    void push_back(const T& v) {
        if ((n_ >> kBits) >= bloques_.size()) bloques_.push_back(std::make_unique<T[]>(kTamano));
        (*this)[n_++] = v;
    }
    void clear() {
        bloques_.clear();
        n_ = 0;
    }
    size_t Bytes() const { return bloques_.size() * kTamano * sizeof(T); }

private:
    std::vector<std::unique_ptr<T[]>> bloques_;
    size_t n_ = 0;
};

class ModeloConsulta : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Columna {
        QString titulo;
        int tipoOrden = 0;   // vb::lvwOrdenTexto, lvwOrdenNumero, lvwOrdenFecha
    };

    explicit ModeloConsulta(QObject* padre = nullptr);
    ~ModeloConsulta() override;

    // ---- columns and rows ----
    void FijarColumnas(std::vector<Columna> columnas);   // the rows go too
    const std::vector<Columna>& Columnas() const { return columnas_; }
    void Vaciar();
    // Adds the batch's rows at the end, or in their places when the list is sorted.
    void Agregar(const LoteFilas& lote);
    int Filas() const { return static_cast<int>(orden_.size()); }
    // Text of a cell of view row `fila` (0-based, in the list's order).
    QStringView Texto(int fila, int columna) const;
    int Imagen(int fila) const;
    bool Marcada(int fila) const;
    void Marcar(int fila, bool marcada);
    void CasillasVisibles(bool v);
    bool CasillasVisibles() const { return casillas_; }
    void FijarImagenes(ListaImagenes* imagenes);

    // ---- order ----
    // Sorts by `columna` (its type's key, else its text, case ignored), stable: rows of equal keys keep the
    // order they had. Later batches go into their places.
    void Ordenar(int columna, bool descendente);
    int ColumnaOrden() const { return columnaOrden_; }
    bool Descendente() const { return descendente_; }

    // Bytes held for the rows (texts, lengths, pictures, marks and the order), for the benchmark's account.
    size_t BytesFilas() const;

    // ---- QAbstractTableModel ----
    int rowCount(const QModelIndex& padre = {}) const override;
    int columnCount(const QModelIndex& padre = {}) const override;
    QVariant data(const QModelIndex& indice, int rol) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int rol) override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol) const override;

private:
    // Text of a cell of stored row `r`.
    QStringView textoGuardado(int32_t r, int columna) const;
    QChar* lugar(qsizetype largo, uint32_t& pagina, uint32_t& inicio);
    // The order between two stored rows under the current sort.
    bool menor(int32_t a, int32_t b) const;
    bool menorTexto(QStringView a, QStringView b) const;
    // The text of the sort column of every stored row, while a sort needs them (empty otherwise).
    std::vector<QStringView> vistasOrden_;
    int columnaEfectiva() const;
    void prepararClaves(size_t desde);
    // Replaces the order, keeping the view's persistent indexes (selection, current row) on their rows.
    void reordenar(std::vector<int32_t> nuevo);

    std::vector<Columna> columnas_;
    static constexpr qsizetype kPagina = qsizetype(1) << 16;   // characters
    std::vector<std::unique_ptr<QChar[]>> paginas_;
    qsizetype usadoUltima_ = kPagina;
    size_t bytesPaginas_ = 0;
    Bloques<uint32_t> pagina_, inicio_;
    Bloques<uint16_t> largos_;   // Columnas() per row
    Bloques<uint8_t> imagen_, marcada_;
    std::vector<int32_t> orden_;   // view row -> stored row
    bool ordenada_ = false, descendente_ = false;
    int columnaOrden_ = 0;
    Bloques<double> claves_;   // the sort column's typed key per stored row (NaN: none); texts have none
    bool casillas_ = false;
    QPointer<ListaImagenes> imagenes_;
    mutable std::vector<QIcon> iconos_;
};

// An item of the list, by its position in the list's current order.
class FilaConsulta {
public:
    FilaConsulta(ListaConsulta* lista, int fila) : lista_(lista), fila_(fila) {}
    QString text(int columna) const;
    QString Text() const { return text(0); }
    QString SubItems(int i) const;   // 1 .. columns - 1, else ErrorVB 380
    int SmallIcon() const;
    bool Checked() const;
    void Checked(bool v);
    void Selected(bool v);
    int Index() const { return fila_ + 1; }
    int Fila() const { return fila_; }

private:
    ListaConsulta* lista_;
    int fila_;
};

class ListaConsulta : public QTableView {
    Q_OBJECT
public:
    explicit ListaConsulta(QWidget* padre, const QString& nombre = {});
    ~ListaConsulta() override;

    ModeloConsulta& Modelo() { return modelo_; }
    const ModeloConsulta& Modelo() const { return modelo_; }

    // ---- columns ----
    struct Encabezado {
        QString texto;
        int tipoOrden = 0;
        QString Text() const { return texto; }
        int TipoOrden() const { return tipoOrden; }
    };
    class Encabezados {
    public:
        explicit Encabezados(ListaConsulta& l) : l_(l) {}
        int Count() const { return static_cast<int>(l_.modelo_.Columnas().size()); }
        Encabezado Item(int i) const;   // 1-based; ErrorVB 35600 outside
        void Clear();
        // `anchoTwips`: the column's width in twips.
        void Add(const QString& titulo, int anchoTwips, int tipoOrden);

    private:
        ListaConsulta& l_;
    };
    Encabezados& ColumnHeaders() { return encabezados_; }
    Encabezado ColumnHeaders(int i) const { return encabezados_.Item(i); }

    // ---- items ----
    class Items {
    public:
        explicit Items(ListaConsulta& l) : l_(l) {}
        int Count() const { return l_.modelo_.Filas(); }
        FilaConsulta Item(int i) const;   // 1-based, in the list's order; ErrorVB 35600 outside
        void Clear() { l_.modelo_.Vaciar(); }

    private:
        ListaConsulta& l_;
    };
    Items& ListItems() { return items_; }
    FilaConsulta ListItems(int i) { return items_.Item(i); }

    // The selected item, if any; SelectedItem(nullptr) leaves none selected.
    std::optional<FilaConsulta> SelectedItem();
    void SelectedItem(std::nullptr_t);
    void Seleccionar(int fila);   // 0-based view row

    bool Checkboxes() const { return modelo_.CasillasVisibles(); }
    void Checkboxes(bool v) { modelo_.CasillasVisibles(v); }
    void SmallIcons(ListaImagenes* imagenes) { modelo_.FijarImagenes(imagenes); }

    // The column headers (the list shows no row headers).
    QHeaderView* header() const { return horizontalHeader(); }

    // A header click sorts by that column and flips the order, on every click whichever column.
    void ClicEncabezado(int columna);
    int SortKey() const { return modelo_.ColumnaOrden(); }
    // Items cannot be edited: nothing opens.
    void StartLabelEdit() {}

    // Where a row is drawn (in the view's viewport); empty when it is not on screen.
    QRect RectFila(int fila) const;

    // Enter (no modifier) or a double click on an item.
    std::function<void()> AlAceptar;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // As a list moves: Home and End to the first and last row, left and right scroll the columns.
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers modificadores) override;

private:
    friend class FilaConsulta;
    ModeloConsulta modelo_;
    Encabezados encabezados_{*this};
    Items items_{*this};
};
