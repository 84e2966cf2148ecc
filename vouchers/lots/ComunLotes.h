#pragma once
// What the two lots dialogs (FrmCargaLotesySeries, FrmLoteyPosicion) share: their toolbar of numbered
// buttons, the edit box laid over the grid's current cell, column widths from the longest texts, the
// check of a code typed into a cell, quantities read as amounts, and the question when the chosen total
// differs from the requested quantity.
#include "core/Moneda.h"
#include "core/Errores.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <compare>
#include <functional>
#include <optional>
#include <vector>

class FlexGrid;
class QFont;
class QToolButton;
class TextBox;

// The dialogs' toolbar: buttons counted from 1, each with its tooltip; a click raises ButtonClick with the
// button's index. The buttons never take the focus, so a click leaves the edit box where it is.
class BarraLotes : public QWidget {
    Q_OBJECT
public:
    BarraLotes(QWidget* padre, const QStringList& tooltips);

    int Count() const { return static_cast<int>(botones_.size()); }
    QToolButton* Boton(int Index) const;   // nullptr outside 1 .. Count
    // Clicks a button as the mouse does; false for an index without a button or a disabled bar.
    bool Pulsar(int Index);

    std::function<void(int Index)> ButtonClick;

private:
    std::vector<QToolButton*> botones_;
};

namespace lotes {

inline const QString kTituloAviso = QStringLiteral("Aviso al Operador");
inline const QString kTituloPregunta = QStringLiteral("Aviso al Operador!!!");
// The character between the lot and the serial of a chosen pair, and the end of every list item.
inline const QChar kSeparadorPar = QChar(0xFF);
inline const QString kPipe = QStringLiteral("|");


// A critical message titled "Aviso al Operador".
void Aviso(const QString& texto);

// The longest lot, serial or size code, in characters (a character beyond the basic plane is one).
inline constexpr int kLargoCodigo = 25;
// The most rows the entry grid builds: one per unit, each typed or scanned by hand. A line above it is a
// slip (a barcode read into the quantity) and would build a grid nobody can fill.
inline constexpr int kFilasMaximas = 10000;

// Characters of a text: a pair of UTF-16 halves counts once, a lone half once.
qsizetype Caracteres(const QString& texto);
// Whether the text holds half of a character without its other half.
bool TieneMedioCaracter(const QString& texto);

// Opens the edit box over the current cell: with a key code from 0 to 32 it takes the cell's text with the
// caret at its end, otherwise the typed character alone; then it is placed over the cell, shown, the grid
// scrolls one row when the cell lies below its bottom, and the box takes the focus. A key code carries one
// UTF-16 unit: for a character beyond the basic plane `textoTecla` (the key's whole text) gives both halves;
// without it the box opens empty rather than with half a character.
void AbrirEditor(FlexGrid& grilla, TextBox& editor, int KeyAscii, const QString& textoTecla = {});
// Scrolls the grid one row when the current cell's bottom lies below the grid's height.
void DesplazarSiHaceFalta(FlexGrid& grilla);

// Every column that holds a text (header included) gets the width of its longest text measured as that
// many capital "X" in the font; a column without text keeps its width (a hidden one stays hidden).
void AjustarAnchoColumnas(FlexGrid& grilla, const QFont& fuente);

// Each word's first letter in upper case and the others in lower case.
QString NombrePropio(const QString& texto);

// Why a text cannot be a lot, serial or size code of a list: a "|" (it ends an item), the character 255
// (it joins a lot and its serial), a control character, half of a character, or more than 25 characters
// once trimmed. "" when it can.
QString MotivoCodigoNoValido(const QString& texto);
// Why a quantity text cannot go into a list: not blank and not a number, or one no amount holds. "" when it can.
QString MotivoCantidadNoValida(const QString& texto);
// The quantity in the dialogs' edit box, as a person typed it (core/NumeroTecleado.h: four decimals,
// either sign, what an amount holds; each dialog's rules then say what else it must be) or as code put it
// there: its value (a blank box is 0), or nothing when it is refused, told through `rechazar`.
std::optional<Moneda> LeerCantidadEditor(const TextBox& editor, const std::function<void(const QString&)>& rechazar);
// A quantity the dialog's rules took: the box shows it as the cells keep it ("1.234,5" becomes "1234.5", a
// blank box stays blank), so the cell holds the number the lists read back.
void CantidadTomada(TextBox& editor, Moneda cantidad);
// Why a line's requested quantity cannot open a lots dialog: not a finite amount, below zero unless
// `admiteNegativa`, or, when `cuentaFilas` (one entry row per unit), more rows than kFilasMaximas.
// "" when it can.
QString MotivoCantidadPedida(double cantidad, bool admiteNegativa, bool cuentaFilas);
// The first quantity cell (column `columna`) of the data rows that cannot go into a list (not a number,
// or below zero), as its message naming the row's `columnaNombre`; "" when none.
QString MotivoCeldasCantidad(const FlexGrid& grilla, int columna, int columnaNombre);

// A quantity cell as an amount: its leading number ("." as decimal point), 0 when there is none.
Moneda CantidadDeCelda(const QString& texto);
// A quantity as the cells show it ("2.5", "3", "-1").
QString TextoCantidad(Moneda cantidad);

// The sum of a quantity column over the data rows but row `menosCual` (-1: none), each cell read as an
// amount.
Moneda SumaColumna(const FlexGrid& grilla, int columna, int menosCual);
// Spreads `pedida` over the data rows in grid order: each row's quantity grows up to what the row has
// available (a negative availability counts as none, so nothing is proposed from it); it stops once the
// request is covered. A request of zero or below proposes nothing.
void Proponer(FlexGrid& grilla, int columnaDisponible, int columnaCantidad, Moneda pedida);

// The chosen total against the requested quantity, both as amounts: below, equal or above it.
std::strong_ordering CompararConPedida(Moneda total, double cantidad);
// The end of the total check of an accept.
enum class Suma { Igual, Ajustada, Rechazada };
// Compares the chosen total with the requested quantity as amounts. Equal: Igual. Above it, or below it
// while `preguntarSiMenor`: asks whether to adjust the request (Yes: `cantidad` becomes the total,
// Ajustada; No: "Debe Ajustar ..." and Rechazada). Below it otherwise: `avisoMenor` (information) and
// Rechazada.
Suma CompararSuma(Moneda total, double& cantidad, bool preguntarSiMenor, const QString& avisoMenor);

}  // namespace lotes
