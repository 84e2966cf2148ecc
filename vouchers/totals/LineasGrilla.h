#pragma once
// The cells of a voucher line grid as the totals read them: a row count (row 0 is the header) and cell
// texts. A FlexGrid is read through LineasDeFlexGrid; TablaLineas holds the cells without any widget, so
// the totals-only path runs in a process that has no display and builds no window.
#include <QString>

#include <vector>

class FlexGrid;

class LineasGrilla {
public:
    virtual ~LineasGrilla() = default;
    virtual int Rows() const = 0;
    virtual QString TextMatrix(int fila, int columna) const = 0;   // error 381 outside the grid
};

class LineasDeFlexGrid final : public LineasGrilla {
public:
    explicit LineasDeFlexGrid(const FlexGrid& grilla) : g_(grilla) {}
    int Rows() const override;
    QString TextMatrix(int fila, int columna) const override;

private:
    const FlexGrid& g_;
};

// Rows of cells; a row shorter than the column asked reads as empty there.
class TablaLineas final : public LineasGrilla {
public:
    TablaLineas() : filas_(1) {}   // the header row
    // Adds a data row whose cells are given as (column, text) pairs.
    void Agregar(const std::vector<std::pair<int, QString>>& celdas);
    int Rows() const override { return static_cast<int>(filas_.size()); }
    QString TextMatrix(int fila, int columna) const override;

private:
    std::vector<std::vector<QString>> filas_;
};
