/*
 * Holds every grid cell, fixed ones included, in grid coordinates and serves them to Qt shifted by
 * desplF/desplC, so that grid row 0 and column 0 become the view's headers when the grid has fixed
 * rows or columns. Shape changes send the narrowest notice that keeps that mapping true: row
 * insertions or removals when only body rows move, and a full reset when a header row moves or the
 * shift itself changes. Cell edits go through avisarCambio to headerDataChanged or dataChanged.
 * While the model is silent, edits only set sucio_, and leaving silence repaints everything once.
 * Colours and alignment are worked out at read time in datoCelda.
 */
#include "platform/FlexGridModelo.h"

#include "core/Vb.h"
#include "platform/Colores.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

namespace {

constexpr int kAlineacionGeneral = 9;

// Values 0 to 8 map to the nine fixed placements; 9 and any other value mean General, decided per
// text: "12.5" goes right and "abc" goes left, both vertically centred.
Qt::Alignment AlineacionQt(int a, const QString& texto) {
    switch (a) {
    case 0: return Qt::AlignLeft | Qt::AlignTop;
    case 1: return Qt::AlignLeft | Qt::AlignVCenter;
    case 2: return Qt::AlignLeft | Qt::AlignBottom;
    case 3: return Qt::AlignHCenter | Qt::AlignTop;
    case 4: return Qt::AlignHCenter | Qt::AlignVCenter;
    case 5: return Qt::AlignHCenter | Qt::AlignBottom;
    case 6: return Qt::AlignRight | Qt::AlignTop;
    case 7: return Qt::AlignRight | Qt::AlignVCenter;
    case 8: return Qt::AlignRight | Qt::AlignBottom;
    default:
        // General: numbers to the right, any other text to the left.
        return (vb::IsNumeric(texto) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
}

}  // namespace

// A Float is widened to double so that both go through vb::CStr.
QString FlexGridModelo::TextoDeValor(const QVariant& v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) return vb::CStr(v.toDouble());
    return v.toString();
}

// Matches the shape of a new grid: 2 rows of columnas_ (2) cells, default heights and widths (-1)
// and General alignment.
FlexGridModelo::FlexGridModelo(QObject* parent) : QAbstractTableModel(parent) {
    celdas_.assign(2, Fila(columnas_));
    altos_.assign(2, -1);
    anchos_.assign(columnas_, -1);
    alineaciones_.assign(columnas_, kAlineacionGeneral);
}

// Qt row numbers are grid rows minus d. With 1 fixed row, growing from 2 to 5 rows inserts Qt rows
// 1..3. Shrinking first uncounts the removed rows that had a height set, so hayAltos stays right.
void FlexGridModelo::ponerFilas(int n) {
    const int viejo = filas();
    if (n == viejo) return;
    const int d = desplF();
    if (n > viejo) {
        beginInsertRows(QModelIndex(), viejo - d, n - 1 - d);
        celdas_.resize(n, Fila(columnas_));
        altos_.resize(n, -1);
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), n - d, viejo - 1 - d);
        for (int r = n; r < viejo; ++r)
            if (altos_[r] >= 0) --altosPuestos_;
        celdas_.resize(n);
        altos_.resize(n);
        endRemoveRows();
    }
}

// A reset, because every row's length changes; new columns get width -1 and General alignment, and
// shrinking drops their cells.
void FlexGridModelo::ponerColumnas(int n) {
    if (n == columnas_) return;
    beginResetModel();
    for (auto& fila : celdas_) fila.resize(n);
    anchos_.resize(n, -1);
    alineaciones_.resize(n, kAlineacionGeneral);
    columnas_ = n;
    endResetModel();
}

// A reset is needed only when a count crosses between 0 and more, because then every Qt index
// points at another grid cell. Going from 1 to 2 fixed rows keeps the mapping and only changes
// shading and alignment, so one dataChanged over everything is enough.
void FlexGridModelo::ponerFijas(int fijasF, int fijasC) {
    if (fijasF == fijasF_ && fijasC == fijasC_) return;
    const bool cambiaMapa = (fijasF > 0) != (fijasF_ > 0) || (fijasC > 0) != (fijasC_ > 0);
    if (cambiaMapa) {
        beginResetModel();
        fijasF_ = fijasF;
        fijasC_ = fijasC;
        endResetModel();
        return;
    }
    fijasF_ = fijasF;
    fijasC_ = fijasC;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

// Texts past columnas_ are dropped; missing ones leave empty cells.
void FlexGridModelo::insertarFila(int indice, const QStringList& textos) {
    Fila fila(columnas_);
    const int n = std::min<int>(textos.size(), columnas_);
    for (int c = 0; c < n; ++c) fila[c].texto = textos[c];
    const int d = desplF();
    // With a fixed row, d is 1, so this is only indice 0.
    if (indice < d) {
        // A new first row lands in the header: the mapping of every row moves.
        beginResetModel();
        celdas_.insert(celdas_.begin() + indice, std::move(fila));
        altos_.insert(altos_.begin() + indice, -1);
        endResetModel();
        return;
    }
    beginInsertRows(QModelIndex(), indice - d, indice - d);
    celdas_.insert(celdas_.begin() + indice, std::move(fila));
    altos_.insert(altos_.begin() + indice, -1);
    endInsertRows();
}

void FlexGridModelo::quitarFila(int indice) {
    const int d = desplF();
    const bool cabecera = indice < d;
    if (cabecera)
        beginResetModel();
    else
        beginRemoveRows(QModelIndex(), indice - d, indice - d);
    if (altos_[indice] >= 0) --altosPuestos_;
    celdas_.erase(celdas_.begin() + indice);
    altos_.erase(altos_.begin() + indice);
    if (cabecera)
        endResetModel();
    else
        endRemoveRows();
}

// When not silent, ponerSilencio(false) sends the whole repaint at once; while silent it waits for
// silence to end.
void FlexGridModelo::limpiar() {
    for (auto& fila : celdas_)
        for (auto& c : fila) c = Celda{};
    sucio_ = true;
    if (!silencio_) ponerSilencio(false);
}

// Columns only grow. Example: 2 columns, 1 fixed column and a header of 3 texts give max(2, 1 + 3)
// = 4 columns. Fixed rows after row 0 stay empty.
void FlexGridModelo::cargar(const QStringList& encabezado, std::vector<QStringList>&& filas) {
    qsizetype ancho = encabezado.size();
    for (const auto& f : filas) ancho = std::max(ancho, f.size());
    const int nuevasColumnas = std::max<int>(columnas_, fijasC_ + static_cast<int>(ancho));
    // With no fixed row, the header has no row to go into and is dropped.
    const int primeraFila = fijasF_ > 0 ? fijasF_ : 0;
    beginResetModel();
    columnas_ = nuevasColumnas;
    anchos_.resize(columnas_, -1);
    alineaciones_.resize(columnas_, kAlineacionGeneral);
    std::vector<Fila> nuevas;
    nuevas.reserve(primeraFila + filas.size());
    for (int r = 0; r < primeraFila; ++r) {
        Fila fija(columnas_);
        if (r == 0)
            for (qsizetype i = 0; i < encabezado.size(); ++i) fija[fijasC_ + i].texto = encabezado[i];
        nuevas.push_back(std::move(fija));
    }
    for (auto& f : filas) {
        Fila fila(columnas_);
        for (qsizetype i = 0; i < f.size(); ++i) fila[fijasC_ + i].texto = std::move(f[i]);
        nuevas.push_back(std::move(fila));
    }
    celdas_ = std::move(nuevas);
    altos_.assign(celdas_.size(), -1);
    altosPuestos_ = 0;
    // The reset repaints everything, so nothing pending is left.
    sucio_ = false;
    endResetModel();
}

// An unchanged text sends no notice.
void FlexGridModelo::ponerTexto(int r, int c, const QString& texto) {
    Celda& celda = celdas_[r][c];
    if (celda.texto == texto) return;
    celda.texto = texto;
    avisarCambio(r, c);
}

void FlexGridModelo::ponerFondo(int r, int c, long color) {
    Celda& celda = celdas_[r][c];
    if (celda.fondo == color) return;
    celda.fondo = color;
    avisarCambio(r, c);
}

void FlexGridModelo::ponerLetra(int r, int c, long color) {
    Celda& celda = celdas_[r][c];
    if (celda.letra == color) return;
    celda.letra = color;
    avisarCambio(r, c);
}

void FlexGridModelo::ponerAlineacion(int c, int a) {
    if (alineaciones_[c] == a) return;
    alineaciones_[c] = a;
    sucio_ = true;
    if (!silencio_) ponerSilencio(false);
}

// altosPuestos_ counts rows whose height is 0 or more, including hidden ones. It changes only when
// a row crosses between default and set: -1 to 300 adds 1, 300 to 200 adds nothing, 200 to -1
// subtracts 1.
void FlexGridModelo::ponerAlto(int r, int twips) {
    if ((altos_[r] >= 0) != (twips >= 0)) altosPuestos_ += twips >= 0 ? 1 : -1;
    altos_[r] = twips;
}

// Entering silence sends nothing. Leaving it sends one dataChanged over the body and one
// headerDataChanged per header, and only when something changed meanwhile.
void FlexGridModelo::ponerSilencio(bool silencio) {
    silencio_ = silencio;
    if (silencio_ || !sucio_) return;
    sucio_ = false;
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    if (columnCount() > 0) emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    if (rowCount() > 0) emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

// With 1 fixed row and 1 fixed column: grid cell (0, 3) is horizontal header section 2, (4, 0) is
// vertical section 3 and (2, 2) is Qt cell (1, 1). The corner cell (0, 0) is shown by neither
// header, so it sends nothing.
void FlexGridModelo::avisarCambio(int r, int c) {
    if (silencio_) {
        sucio_ = true;
        return;
    }
    const int dr = desplF(), dc = desplC();
    if (r < dr) {
        if (c >= dc) emit headerDataChanged(Qt::Horizontal, c - dc, c - dc);
        return;
    }
    if (c < dc) {
        emit headerDataChanged(Qt::Vertical, r - dr, r - dr);
        return;
    }
    const QModelIndex i = index(r - dr, c - dc);
    emit dataChanged(i, i);
}

// Clamped at 0 for a grid with no rows.
int FlexGridModelo::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, filas() - desplF());
}

int FlexGridModelo::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, columnas_ - desplC());
}

// A fixed cell without its own colour gets the palette's button brush. Cell colour 0 means the
// grid's default.
QVariant FlexGridModelo::datoCelda(int r, int c, int role, bool fija) const {
    const Celda& celda = celdas_[r][c];
    switch (role) {
    case Qt::DisplayRole:
        return celda.texto;
    case Qt::BackgroundRole:
        if (celda.fondo != 0) return QBrush(vb::ColorDesdeVB(celda.fondo));
        if (fija) return QGuiApplication::palette().brush(QPalette::Button);
        return {};
    case Qt::ForegroundRole:
        if (celda.letra != 0) return QBrush(vb::ColorDesdeVB(celda.letra));
        return {};
    case Qt::TextAlignmentRole: {
        // A fixed cell aligns left (flexAlignLeftCenter).
        const int a = fija ? 1 : alineaciones_[c];
        return QVariant::fromValue(AlineacionQt(a, celda.texto));
    }
    default:
        return {};
    }
}

QVariant FlexGridModelo::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int r = index.row() + desplF(), c = index.column() + desplC();
    if (r >= filas() || c >= columnas_) return {};
    return datoCelda(r, c, role, r < fijasF_ || c < fijasC_);
}

// The horizontal header shows grid row 0 and the vertical header shows grid column 0. Neither
// exists without fixed rows or columns, respectively.
QVariant FlexGridModelo::headerData(int section, Qt::Orientation orientation, int role) const {
    int r, c;
    if (orientation == Qt::Horizontal) {
        if (!desplF()) return {};
        r = 0;
        c = section + desplC();
    } else {
        if (!desplC()) return {};
        r = section + desplF();
        c = 0;
    }
    if (r >= filas() || c >= columnas_) return {};
    return datoCelda(r, c, role, true);
}

// Fixed cells shown in the body, such as a second fixed row, can be clicked but not selected.
Qt::ItemFlags FlexGridModelo::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    const int r = index.row() + desplF(), c = index.column() + desplC();
    if (r < fijasF_ || c < fijasC_) return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}
