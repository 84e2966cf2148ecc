#pragma once
// Shared by the lots dialogs' tests: the stand-in voucher window on the lots fixture, keys and clicks sent
// to the dialogs' real widgets as a user's, and modal runs of a dialog driven by a script.
#include "ArnesComprobante.h"

#include "platform/Dialogos.h"
#include "platform/Eventos.h"
#include "platform/PruebaVentanas.h"
#include "platform/Twips.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/lots/FrmCargaLotesySeries.h"
#include "vouchers/lots/FrmLoteyPosicion.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <vector>

namespace prueba_lotes {

inline const QChar Y = QChar(0xFF);   // between a lot and its serial

// "|a|b|" with the character 255 written as "ÿ" in the source.
inline QString L(const char* utf8) { return QString::fromUtf8(utf8); }

inline void Enter() { prueba::Tecla(Qt::Key_Return, QStringLiteral("\r")); }
inline void Escape() { prueba::Tecla(Qt::Key_Escape, QString(QChar(27))); }
inline void F2() { prueba::Tecla(Qt::Key_F2); }
inline void Abajo() { prueba::Tecla(Qt::Key_Down); }

// Types the text one character at a time as a keyboard does: a character beyond the basic plane is one
// key whose text holds both of its UTF-16 halves.
inline void EscribirCaracteres(const QString& texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const qsizetype largo = texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate() ? 2 : 1;
        const QString tecla = texto.mid(i, largo);
        const QChar u = tecla[0].toUpper();
        prueba::Tecla(u.unicode() < 127 ? u.unicode() : 0, tecla);
        i += largo - 1;
    }
}

// Makes (r, c) the grid's current cell and gives the grid the focus, as a click there would.
inline void IrACelda(FlexGrid& g, int r, int c) {
    g.Row(r);
    g.Col(c);
    g.SetFocus();
    DoEvents();
}

// Types the text into cell (r, c): the first key opens the editor, the others go on into it; then Enter.
inline void TeclearCelda(FlexGrid& g, int r, int c, const QString& texto, bool conEnter = true) {
    IrACelda(g, r, c);
    prueba::Escribir(texto);
    if (conEnter)
        Enter();
}

// A left click in the middle of a data cell. Only the first fixed row and column sit in the view's
// headers; further fixed ones (the choose grid has two fixed columns) are cells of the view.
inline void ClicCelda(FlexGrid& g, int r, int c) {
    QTableView* v = g.Vista();
    const QPoint p =
        v->visualRect(v->model()->index(r - std::min(g.FixedRows(), 1), c - std::min(g.FixedCols(), 1))).center();
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent e(t, QPointF(p), QPointF(v->viewport()->mapToGlobal(p)), Qt::LeftButton,
                      t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                      Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &e);
    }
    DoEvents();
}

inline QStringList Columna(const FlexGrid& g, int c) {
    QStringList r;
    for (int f = g.FixedRows(); f < g.Rows(); ++f)
        r << g.TextMatrix(f, c);
    return r;
}

// The next modal run of a dialog of type D gets the script, once it is showing and active.
template <class D>
void AlMostrar(std::function<void(D&)> guion) {
    EncolarGanchoDialogo([guion](QDialog& q) {
        auto* d = dynamic_cast<D*>(&q);
        ASSERT_NE(d, nullptr);
        QApplication::setActiveWindow(d);
        DoEvents();
        guion(*d);
    });
}

// The widths a dialog leaves after its load: a column holding any text, header included, is as wide as its
// longest text written in capital X, so no lot, serial or position shows cut; a column with no text keeps
// the width it had, so a hidden one stays hidden.
inline void AnchosSegunElTextoMasLargo(const FlexGrid& g, const QFont& fuente, const std::vector<int>& ocultas) {
    for (int c = 0; c < g.Cols(); ++c) {
        qsizetype largo = 0;
        for (int r = 0; r < g.Rows(); ++r)
            largo = std::max(largo, g.TextMatrix(r, c).size());
        if (largo > 0) {
            EXPECT_EQ(g.ColWidth(c), AnchoTextoTw(fuente, QString(largo, QLatin1Char('X')))) << "columna " << c;
        } else if (std::find(ocultas.begin(), ocultas.end(), c) != ocultas.end()) {
            EXPECT_EQ(g.ColWidth(c), 0) << "columna " << c;
        }
    }
}

class PruebaLotes : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_lotes_dialogos.sql")}));
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        ArnesComprobante::TearDown();
    }
};

}  // namespace prueba_lotes
