#pragma once
// The real-charges control window a voucher window hands to the voucher class: it is given the customer
// and the registration and shown modal; what it does with them is the window's own.
#include <QString>

class QDialog;

class VentanaCargosReales {
public:
    virtual ~VentanaCargosReales() = default;
    virtual void Cliente(const QString& cuenta) = 0;
    virtual void Matricula(const QString& matricula) = 0;
    // The window itself, shown through the program's dialog runner.
    virtual QDialog& Dialogo() = 0;
};
