/*
 * Keeps a control's saved settings as name-value pairs looked up by name ignoring case, and raises
 * the control's Resize after each resize and Terminate when it is destroyed.
 */
#include "platform/ControlesUsuario.h"

#include <QResizeEvent>

QVariant BolsaPropiedades::ReadProperty(const QString& nombre, const QVariant& porDefecto) const {
    for (const auto& [n, v] : entradas_)
        if (n.compare(nombre, Qt::CaseInsensitive) == 0)
            return v;
    return porDefecto;
}

void BolsaPropiedades::WriteProperty(const QString& nombre, const QVariant& valor, const QVariant& porDefecto) {
    for (auto it = entradas_.begin(); it != entradas_.end(); ++it) {
        if (it->first.compare(nombre, Qt::CaseInsensitive) == 0) {
            // The earlier entry of the name goes first, so each name appears once, at the end,
            // with its newest spelling.
            entradas_.erase(it);
            break;
        }
    }
    if (porDefecto.isValid() && valor == porDefecto)
        return;
    entradas_.emplace_back(nombre, valor);
}

QStringList BolsaPropiedades::Nombres() const {
    QStringList r;
    for (const auto& e : entradas_)
        r << e.first;
    return r;
}

ControlUsuario::ControlUsuario(QWidget* padre, const QString& nombre, int indice)
    : ControlQt<QWidget>(padre, nombre, indice) {}

ControlUsuario::~ControlUsuario() { Disparar(Terminate); }

void ControlUsuario::resizeEvent(QResizeEvent* e) {
    ControlQt<QWidget>::resizeEvent(e);
    Disparar(Resize);
}
