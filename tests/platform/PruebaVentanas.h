#pragma once
// Helpers for the window tests: one QApplication for the test program, keys and clicks sent as the user's.
#include "platform/Eventos.h"
#include "support/AplicacionPrueba.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace prueba {

// Shows the window and makes it the active one, so that focus moves as for a user.
inline void Mostrar(QWidget& ventana) {
    ventana.show();
    QApplication::setActiveWindow(&ventana);
    DoEvents();
}

// A key pressed and released on the widget that has the focus (or on `destino`).
inline void Tecla(int teclaQt, const QString& texto = {}, Qt::KeyboardModifiers mods = Qt::NoModifier,
                  QWidget* destino = nullptr) {
    QWidget* w = destino ? destino : QApplication::focusWidget();
    if (!w)
        return;
    QKeyEvent baja(QEvent::KeyPress, teclaQt, mods, texto);
    QApplication::sendEvent(w, &baja);
    QKeyEvent sube(QEvent::KeyRelease, teclaQt, mods, texto);
    QApplication::sendEvent(w, &sube);
}

inline void Escribir(const QString& texto) {
    for (QChar c : texto) {
        const QChar u = c.toUpper();
        Tecla(u.unicode() < 127 ? u.unicode() : 0, QString(c));
    }
}

// A left click in the middle of the widget.
inline void Clic(QWidget* w) {
    const QPointF centro(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(centro);
    QMouseEvent baja(QEvent::MouseButtonPress, centro, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &baja);
    QMouseEvent sube(QEvent::MouseButtonRelease, centro, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &sube);
}

}  // namespace prueba
