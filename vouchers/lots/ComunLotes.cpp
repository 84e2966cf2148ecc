/*
 * Implements what the lots dialogs share: the toolbar widget, which passes each button's click on
 * as the ButtonClick callback, and the free functions in lotes that open and place the cell
 * editor, count characters by code point, check codes and quantities, and spread or compare
 * quantities in a grid. Quantities move between cell text and Moneda through CantidadDeCelda and
 * TextoCantidad, so checking, proposing and comparing read the same number. Every message goes
 * through ServicioMensajes under one of the two shared titles.
 */
#include "vouchers/lots/ComunLotes.h"

#include "core/NumeroTecleado.h"
#include "components/Utilidades.h"
#include "platform/Controles.h"
#include "core/Errores.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "platform/Twips.h"
#include "core/Vb.h"

#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>

// Buttons are made in tooltip order and numbered from 1; the first three get pictures, and any
// further button shows its own number, so a fourth reads "4".
BarraLotes::BarraLotes(QWidget* padre, const QStringList& tooltips) : QWidget(padre) {
    setObjectName(QStringLiteral("Toolbar1"));
    auto* disposicion = new QHBoxLayout(this);
    disposicion->setContentsMargins(2, 2, 2, 2);
    disposicion->setSpacing(2);
    // The pictures of the buttons: fill down, blank down, propose.
    static const QString kDibujos[] = {QStringLiteral("\u21D3"), QStringLiteral("\u2205"), QStringLiteral("\u2699")};
    for (int i = 0; i < tooltips.size(); ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QStringLiteral("Button%1").arg(i + 1));
        b->setText(i < 3 ? kDibujos[i] : QString::number(i + 1));
        b->setToolTip(tooltips[i]);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        const int indice = i + 1;
        // The index is captured by value, so each button reports its own number, and the click
        // goes through Pulsar so that a disabled bar raises nothing.
        connect(b, &QToolButton::clicked, this, [this, indice] { Pulsar(indice); });
        disposicion->addWidget(b);
        botones_.push_back(b);
    }
    disposicion->addStretch(1);
    setFixedHeight(TwipsAPixelesY(420));
}

QToolButton* BarraLotes::Boton(int Index) const {
    if (Index < 1 || Index > Count())
        return nullptr;
    return botones_[static_cast<size_t>(Index - 1)];
}

// Both the bar and the button must be enabled; only then are ButtonClick and the index handed to
// Disparar.
bool BarraLotes::Pulsar(int Index) {
    QToolButton* b = Boton(Index);
    if (!b || !isEnabled() || !b->isEnabled())
        return false;
    Disparar(ButtonClick, Index);
    return true;
}

namespace lotes {

void Aviso(const QString& texto) {
    ServicioMensajes::MsgBox(texto, vb::vbOKOnly | vb::vbCritical, kTituloAviso);
}

void DesplazarSiHaceFalta(FlexGrid& grilla) {
    // Scrolls only while a row lies past TopRow, so TopRow stays inside the grid: with 5 rows and
    // TopRow 4, 4 + 1 < 5 fails and nothing moves.
    if (grilla.Height() < grilla.CellTop() + grilla.CellHeight() && grilla.TopRow() + 1 < grilla.Rows())
        grilla.TopRow(grilla.TopRow() + 1);
}

// A high half followed by a low half advances two units and counts once; any other unit counts
// once, so "a" plus one pair (3 units) gives 2.
qsizetype Caracteres(const QString& texto) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); ++i, ++n)
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
    return n;
}

// Whole pairs are skipped together, so any surrogate met here is alone: a high half without a low
// one after it, or a stray low half.
bool TieneMedioCaracter(const QString& texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate())
            ++i;
        else if (texto[i].isSurrogate())
            return true;
    }
    return false;
}

void AbrirEditor(FlexGrid& grilla, TextBox& editor, int KeyAscii, const QString& textoTecla) {
    // Codes 0 to 32 (control keys and the space) keep the cell's text; any other key replaces it.
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        editor.Text(grilla.TextMatrix(grilla.Row(), grilla.Col()));
    } else if (!QChar::isSurrogate(static_cast<char32_t>(KeyAscii))) {
        editor.Text(QString(QChar(KeyAscii)));
    } else if (QChar::isHighSurrogate(static_cast<char32_t>(KeyAscii)) && textoTecla.size() >= 2 &&
               textoTecla[0].unicode() == KeyAscii && textoTecla[1].isLowSurrogate()) {
        editor.Text(textoTecla.left(2));
    } else {
        editor.Text(QString());
    }
    // The caret goes after the last UTF-16 unit, so an opened pair leaves it after both halves.
    editor.SelStart(static_cast<int>(editor.Text().size()));
    editor.Move(grilla.Left() + grilla.CellLeft(), grilla.Top() + grilla.CellTop(), grilla.CellWidth(),
                grilla.CellHeight());
    editor.ZOrder(0);
    editor.Visible(true);
    DesplazarSiHaceFalta(grilla);
    editor.SetFocus();
}

void AjustarAnchoColumnas(FlexGrid& grilla, const QFont& fuente) {
    for (int c = 0; c < grilla.Cols(); ++c) {
        qsizetype largo = 0;
        // Rows start at 0, so fixed header rows count, and lengths are UTF-16 units: a longest
        // text of 6 units gives the width of "XXXXXX".
        for (int r = 0; r < grilla.Rows(); ++r)
            largo = std::max(largo, grilla.TextMatrix(r, c).size());
        if (largo > 0)
            grilla.ColWidth(c, AnchoTextoTw(fuente, QString(largo, QLatin1Char('X'))));
    }
}

QString NombrePropio(const QString& texto) {
    // Everything is lowered first; a letter or digit is raised only after a non-alphanumeric
    // character other than an apostrophe, so "O'BRIEN" becomes "O'brien" and "juan-pérez 2a"
    // becomes "Juan-Pérez 2a".
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c.isLetterOrNumber()) {
            if (inicio)
                c = c.toUpper();
            inicio = false;
        } else {
            inicio = c != QLatin1Char('\'');
        }
    }
    return r;
}

QString MotivoCodigoNoValido(const QString& texto) {
    // The rules are checked in order (forbidden characters, halves, length) and the first that
    // fails gives the message; the length is taken on the trimmed text in Caracteres, so 25
    // characters beyond the basic plane pass although they take 50 units.
    for (QChar c : texto) {
        if (c == QLatin1Char('|') || c == kSeparadorPar || c.category() == QChar::Other_Control)
            return QStringLiteral("El valor no puede contener el carácter \"|\", el carácter 255 (\"ÿ\") "
                                  "ni caracteres de control");
    }
    if (TieneMedioCaracter(texto))
        return QStringLiteral("El valor tiene un carácter incompleto");
    if (Caracteres(vb::Trim(texto)) > kLargoCodigo)
        return QStringLiteral("El valor no puede tener más de %1 caracteres").arg(kLargoCodigo);
    return {};
}

QString MotivoCantidadNoValida(const QString& texto) {
    // A blank text is accepted; a text LeerTexto does not take gives "not a valid number".
    const QString t = vb::Trim(texto);
    if (t.isEmpty())
        return {};
    try {
        if (Moneda::LeerTexto(t))
            return {};
    } catch (const ErrorVB& e) {
        // A number no quantity holds is a reason the accept tells, not an error that stops it.
        if (e.Numero != vb::ErrDesbordamiento)
            throw;
        return QStringLiteral("La Cantidad informada es demasiado grande");
    }
    return QStringLiteral("La Cantidad informada no es un número válido");
}

std::optional<Moneda> LeerCantidadEditor(const TextBox& editor, const std::function<void(const QString&)>& rechazar) {
    const NumeroLeido n = LeerNumero(editor, {QStringLiteral("Cantidad"), 4, true});
    // The refusal's text reaches the caller only through rechazar, and the empty optional tells it
    // the value must not be used.
    if (n.Rechazado()) {
        rechazar(n.aviso);
        return std::nullopt;
    }
    return n.valor;
}

void CantidadTomada(TextBox& editor, Moneda cantidad) {
    // A blank box and a box already in the cells' form are left alone, so the text is only
    // rewritten when its form differs.
    if (!vb::Trim(editor.Text()).isEmpty() && editor.Text() != TextoCantidad(cantidad))
        editor.Text(TextoCantidad(cantidad));
}

QString MotivoCantidadPedida(double cantidad, bool admiteNegativa, bool cuentaFilas) {
    // The same bound as the amounts the dialogs add up; NaN fails every comparison.
    if (!(std::abs(cantidad) < 9e14))
        return QStringLiteral("La Cantidad de la línea no es un número válido");
    if (cantidad < 0 && !admiteNegativa)
        return QStringLiteral("La Cantidad no puede ser Menor a Cero");
    // Counted on the absolute value after vb::RedondearPar, so a line of 12345 or of -12345 is
    // refused when rows are counted.
    if (cuentaFilas && vb::RedondearPar(std::abs(cantidad)) > kFilasMaximas)
        return QStringLiteral("No pueden informarse Series o Lotes de más de %1 unidades en una línea")
            .arg(kFilasMaximas);
    return {};
}

QString MotivoCeldasCantidad(const FlexGrid& grilla, int columna, int columnaNombre) {
    // Header rows are skipped; a cell that reads as a number but whose leading number is below
    // zero is refused too, and the first bad row ends the search with its name and text appended.
    for (int f = grilla.FixedRows(); f < grilla.Rows(); ++f) {
        const QString texto = vb::Trim(grilla.TextMatrix(f, columna));
        QString motivo = MotivoCantidadNoValida(texto);
        if (motivo.isEmpty() && Moneda::DesdeNumeroInicial(texto) < Moneda())
            motivo = QStringLiteral("La Cantidad no puede ser Menor a Cero");
        if (!motivo.isEmpty())
            return motivo + QStringLiteral(" (") + vb::Trim(grilla.TextMatrix(f, columnaNombre)) +
                   QStringLiteral(": ") + texto + QStringLiteral(")");
    }
    return {};
}

Moneda CantidadDeCelda(const QString& texto) {
    return Moneda::DesdeNumeroInicial(texto);
}

QString TextoCantidad(Moneda cantidad) {
    return cantidad.ToString();
}

// A column past the grid's last gives 0; each cell is read through gUtil().TextoAImporte.
Moneda SumaColumna(const FlexGrid& grilla, int columna, int menosCual) {
    Moneda suma;
    if (columna >= grilla.Cols())
        return suma;
    for (int f = grilla.FixedRows(); f < grilla.Rows(); ++f)
        if (f != menosCual)
            suma += gUtil().TextoAImporte(grilla.TextMatrix(f, columna));
    return suma;
}

// Requesting 5 over rows available 3 and 4, both empty: row one cannot take 5, so it is set to 3
// and resto becomes 5 minus the column's sum, 2; row two takes 2 and resto reaches zero. Because
// resto is recomputed from the whole column, quantities already typed in other rows count toward
// the request.
void Proponer(FlexGrid& grilla, int columnaDisponible, int columnaCantidad, Moneda pedida) {
    if (pedida <= Moneda())
        return;
    Moneda resto = pedida;
    for (int f = grilla.FixedRows(); f < grilla.Rows() && !resto.EsCero(); ++f) {
        const Moneda tiene = CantidadDeCelda(grilla.TextMatrix(f, columnaCantidad));
        const Moneda disponible = std::max(CantidadDeCelda(grilla.TextMatrix(f, columnaDisponible)), Moneda());
        if (tiene + resto <= disponible) {
            grilla.TextMatrix(f, columnaCantidad, TextoCantidad(tiene + resto));
            resto = Moneda();
        } else {
            grilla.TextMatrix(f, columnaCantidad, TextoCantidad(disponible));
            resto = pedida - SumaColumna(grilla, columnaCantidad, -1);
        }
    }
}

// The double becomes an amount first, so equality is judged at the amount's precision rather than
// as floating point.
std::strong_ordering CompararConPedida(Moneda total, double cantidad) { return total <=> Moneda::DesdeDouble(cantidad); }

Suma CompararSuma(Moneda total, double& cantidad, bool preguntarSiMenor, const QString& avisoMenor) {
    const std::strong_ordering orden = CompararConPedida(total, cantidad);
    if (orden == 0)
        return Suma::Igual;
    if (orden < 0 && !preguntarSiMenor) {
        ServicioMensajes::MsgBox(avisoMenor, vb::vbOKOnly | vb::vbInformation, kTituloPregunta);
        return Suma::Rechazada;
    }
    const QString primera =
        orden > 0
            ? QStringLiteral("La suma de las cantidades Informadas, supera a la solicitada en el Formulario de Carga de Datos")
            : QStringLiteral("La suma de las cantidades Informadas, Es Menor a la solicitada en el Formulario de Carga de Datos");
    const int r = ServicioMensajes::MsgBox(
        primera + QStringLiteral("\r\n") + QStringLiteral("¿Desea Ajustar la Cantidad Solicitada en el Formulario?"),
        vb::vbYesNo | vb::vbQuestion, kTituloPregunta);
    // Yes puts the total into the caller's quantity as a double, and Ajustada tells it to use the
    // new value.
    if (r == vb::vbYes) {
        cantidad = total.ToDouble();
        return Suma::Ajustada;
    }
    // No leaves the quantity as it was and names it in the warning.
    Aviso(QStringLiteral("Debe Ajustar la suma de las cantidades a :") + vb::CStr(cantidad));
    return Suma::Rechazada;
}

}  // namespace lotes
