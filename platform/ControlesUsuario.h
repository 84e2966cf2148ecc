#pragma once
// The generic parts of a user control (a child control made of other controls, placed in a host window):
// settings kept with the host's design and read back by name with a default, and a change notice to the
// host. Its events to the host are std::function members with by-reference arguments, raised
// synchronously (Disparar): what the host's handler changes is what the control sees afterwards.
#include "platform/ControlesBase.h"

#include <QVariant>
#include <vector>

// The saved settings of one control: names in writing order.
class BolsaPropiedades {
public:
    // The value saved under the name, or the default when there is none.
    QVariant ReadProperty(const QString& nombre, const QVariant& porDefecto = {}) const;
    // Saves the value; a value equal to the default is left out (and an older entry removed).
    void WriteProperty(const QString& nombre, const QVariant& valor, const QVariant& porDefecto = {});
    QStringList Nombres() const;
    void Limpiar() { entradas_.clear(); }

private:
    std::vector<std::pair<QString, QVariant>> entradas_;
};

class ControlUsuario : public ControlQt<QWidget> {
public:
    explicit ControlUsuario(QWidget* padre, const QString& nombre = {}, int indice = -1);
    ~ControlUsuario() override;

    // A freshly placed control: its settings take their design defaults.
    virtual void InitProperties() {}
    // The host window is created with the control's saved settings.
    virtual void ReadProperties(const BolsaPropiedades&) {}
    // The host's design is saved.
    virtual void WriteProperties(BolsaPropiedades&) const {}

    // Tells the host that a setting changed, so that its saved design is written again.
    void PropertyChanged(const QString& nombre) { Disparar(AlCambiarPropiedad, nombre); }
    std::function<void(const QString& nombre)> AlCambiarPropiedad;

    // The control's own Resize and Terminate (Terminate runs when it is destroyed).
    std::function<void()> Resize, Terminate;

protected:
    void resizeEvent(QResizeEvent* e) override;
};
