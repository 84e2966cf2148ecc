#pragma once
// The cells of a flex grid and their Qt model. The grid keeps every cell, fixed ones included, in
// grid coordinates (row 0 is the first fixed row). The first fixed row and the first fixed column are
// shown by the view's headers, so Qt rows and columns are grid rows and columns shifted by one when the
// grid has fixed rows or columns.
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

class FlexGridModelo : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Celda {
        QString texto;
        long fondo = 0;   // colour value (red + 256 green + 65536 blue); 0 = the grid's default
        long letra = 0;
    };
    using Fila = std::vector<Celda>;

    explicit FlexGridModelo(QObject* parent = nullptr);

    // A value as the grid shows it: null as empty, doubles in the platform's plain form, the rest as Qt writes it.
    static QString TextoDeValor(const QVariant& v);

    // Grid shape.
    int filas() const { return static_cast<int>(celdas_.size()); }
    int columnas() const { return columnas_; }
    int fijasF() const { return fijasF_; }
    int fijasC() const { return fijasC_; }
    // Grid rows / columns that sit in the view's headers (0 or 1).
    int desplF() const { return fijasF_ > 0 ? 1 : 0; }
    int desplC() const { return fijasC_ > 0 ? 1 : 0; }

    // These change the shape; the caller has checked the values.
    void ponerFilas(int n);
    void ponerColumnas(int n);
    void ponerFijas(int fijasF, int fijasC);
    void insertarFila(int indice, const QStringList& textos);
    void quitarFila(int indice);
    // Every text and colour emptied; shape, widths and alignments stay.
    void limpiar();
    // Replaces the content in one reset: the header goes into row 0 from column fijasC (when the grid
    // has a fixed row), each row below it, colours reset, widths of the columns that remain kept.
    void cargar(const QStringList& encabezado, std::vector<QStringList>&& filas);

    const Celda& celda(int r, int c) const { return celdas_[r][c]; }
    void ponerTexto(int r, int c, const QString& texto);
    void ponerFondo(int r, int c, long color);
    void ponerLetra(int r, int c, long color);

    // Per column and per row settings (twips; -1 = default).
    int ancho(int c) const { return anchos_[c]; }
    void ponerAncho(int c, int twips) { anchos_[c] = twips; }
    int alineacion(int c) const { return alineaciones_[c]; }
    void ponerAlineacion(int c, int a);
    int alto(int r) const { return altos_[r]; }
    void ponerAlto(int r, int twips);
    bool hayAltos() const { return altosPuestos_ > 0; }

    // While silent, cell changes emit nothing; leaving silence repaints everything once.
    void ponerSilencio(bool silencio);

    // Qt model.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QVariant datoCelda(int r, int c, int role, bool fija) const;
    void avisarCambio(int r, int c);

    std::vector<Fila> celdas_;
    int columnas_ = 2;
    int fijasF_ = 1;
    int fijasC_ = 1;
    std::vector<int> anchos_;
    std::vector<int> alineaciones_;
    std::vector<int> altos_;
    int altosPuestos_ = 0;
    bool silencio_ = false;
    bool sucio_ = false;
};
