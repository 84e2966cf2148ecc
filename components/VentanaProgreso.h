#pragma once
// The family's progress window: one shared instance, opened with a title (and a "Cancelar" button when
// the caller allows cancelling), updated with a title, a message and a counter text, and closed. Each update
// lets the pending window events run, so the window is painted and its cancel button can be pressed, while
// keyboard and mouse input to every other window of the program is dropped until it closes: the user cannot
// start another command, or close a window, under the loop that drives it.
#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class BloqueoEntrada;

class VentanaProgreso : public QWidget {
    Q_OBJECT
public:
    VentanaProgreso();
    ~VentanaProgreso() override;

    // Shows the window (or re-titles it when already open) and forgets any earlier cancel. `maximo` > 0
    // shows a bar from 0 to it, moved by Avance.
    void Abrir(const QString& titulo, bool permiteCancelar = false, int maximo = 0);
    // Shows the texts and lets the pending events run; `cancelado` says whether "Cancelar" was pressed since
    // the previous update. On a closed window it opens it again, with the cancel setting of the last Abrir.
    void Actualizar(bool& cancelado, const QString& titulo, const QString& mensaje = {}, const QString& contador = {});
    bool Actualizar(const QString& titulo, const QString& mensaje = {}, const QString& contador = {});
    // Moves the bar (and the message when one is given); returns whether cancel was pressed since the last update.
    bool Avance(int valor, const QString& mensaje = {});
    // Closes the window; harmless when none is open.
    void Cerrar();

    bool Abierta() const { return abierta_; }
    bool PermiteCancelar() const { return permiteCancelar_; }
    QString Titulo() const;
    QString Mensaje() const;
    QString Contador() const;
    int Valor() const;
    QPushButton* BotonCancelar() const { return cancelar_; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void mostrar();
    void pedirCancelacion();

    QLabel* titulo_ = nullptr;
    QLabel* mensaje_ = nullptr;
    QLabel* contador_ = nullptr;
    QProgressBar* barra_ = nullptr;
    QPushButton* cancelar_ = nullptr;
    std::unique_ptr<BloqueoEntrada> bloqueo_;
    bool abierta_ = false;
    bool permiteCancelar_ = false;
    bool cancelado_ = false;
    QString textoMensaje_, textoContador_;   // the latest texts (on screen at the next paint)
    QElapsedTimer pintado_;                  // since the texts last reached the screen
    static constexpr qint64 kIntervaloMs = 40;
};

// The shared instance, created on first use.
VentanaProgreso& gProgreso();
// Releases the shared instance (shut-down); the next gProgreso() creates a new one.
void LiberarProgreso();
