#pragma once
// Values the detail-grid operations of the voucher class take and give: the text measure of the grid
// layout, the typed condition on task lines and what loading a stored voucher hands back. They stand beside
// the class's declaration, which names them; their code is in vouchers/detail/.
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

// Width, in twips, of a text in the window's font. The layout sizes every column with it, so a test can
// give a measure of its own (100 per character) and check the arithmetic.
using MedidaTexto = std::function<int(const QString&)>;
// The measure of a window in its current font.
MedidaTexto MedidaDeVentana(const QWidget* ventana);

// One row of fields read from the database, owned by whoever holds it (the header of a loaded voucher).
class FilaCampos {
public:
    FilaCampos() = default;
    FilaCampos(std::vector<QString> nombres, std::vector<QVariant> valores)
        : nombres_(std::move(nombres)), valores_(std::move(valores)) {}

    bool Vacia() const { return nombres_.empty(); }
    int Cantidad() const { return static_cast<int>(nombres_.size()); }
    const QString& Nombre(int i) const { return nombres_.at(static_cast<size_t>(i)); }
    bool Existe(const QString& nombre) const { return indice(nombre) >= 0; }
    // The value of the field (names compared without regard to case); ErrorVB 3265 when there is none.
    QVariant Valor(const QString& nombre) const;
    // Null-safe text: "" for NULL.
    QString Texto(const QString& nombre) const;

private:
    int indice(const QString& nombre) const;
    std::vector<QString> nombres_;
    std::vector<QVariant> valores_;
};

// A condition the caller puts on the task lines of a loaded voucher: a column of the task-line table, an
// operator and a value that goes to the statement as a bound parameter. The column must be one of the
// table's own; anything else is refused before any statement runs.
struct CondicionTarea {
    enum class Operador { Igual, Distinto, Menor, MenorOIgual, Mayor, MayorOIgual, EsNulo, NoEsNulo };
    QString Columna;
    Operador Op = Operador::Igual;
    QVariant Valor;
};
using FiltroTareas = std::vector<CondicionTarea>;

// How a load of a stored voucher ended.
enum class EstadoCarga {
    Completa,       // every step ran; the grids hold the voucher's lines
    ConOmisiones,   // some step failed and the user chose to go on: the grids hold what could be read
    Abandonada,     // a step failed and the load stopped: the grids are as they were before the call
};

struct ResultadoCarga {
    EstadoCarga Estado = EstadoCarga::Abandonada;
    int LineasArticulos = 0;   // article lines taken (at most one printed page of the destination)
    int LineasTareas = 0;
    int LineasObservaciones = 0;
    int LineasPorHoja = 9999;  // printed lines per page of the destination type and letter
    int Hojas = 0;             // pages an order needs when it does not fit one; 0 otherwise
    explicit operator bool() const { return Estado == EstadoCarga::Completa; }
};
