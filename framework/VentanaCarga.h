#pragma once
// The program's main window until the survey window takes its place: an empty window captioned
// "Carga de Relvanta" with the status bar of the family (panels MENSAJE, SERVER, BASEDEDATOS, USUARIO,
// CAJA, VERSION). Its load applies the common set-up and fills the status bar; closing it, by its close
// box, by Escape or by a termination signal, runs the framework's shut-down once.
#include "platform/ControlesFormulario.h"

class BarraEstado;

class VentanaCarga : public FormularioVB {
    Q_OBJECT
public:
    explicit VentanaCarga(QWidget* padre = nullptr);
    ~VentanaCarga() override;

    BarraEstado& Barra() const { return *barra_; }
    bool Finalizada() const { return finalizada_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void Finalizar();
    BarraEstado* barra_;
    bool finalizada_ = false;
    bool cerrando_ = false;   // inside close(): the dialog's own reject hides the window
};
