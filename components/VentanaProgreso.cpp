/*
 * Keeps one progress window, made on first use and deleted by LiberarProgreso. Abrir resets the
 * cancel flag, the stored texts and the bar, then calls mostrar. mostrar shows the window the
 * first time only, centred over the active window, and installs a BloqueoEntrada that leaves only
 * the cancel button usable. Actualizar and Avance hand back a pending cancel and clear it, and
 * both reopen a closed window. Cerrar lifts the block and hides the window; closing it any other
 * way becomes a cancel request.
 */
#include "components/VentanaProgreso.h"

#include "platform/Eventos.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
VentanaProgreso* gInstancia = nullptr;
}

VentanaProgreso& gProgreso() {
    if (!gInstancia) gInstancia = new VentanaProgreso();
    return *gInstancia;
}

void LiberarProgreso() {
    delete gInstancia;
    gInstancia = nullptr;
}

VentanaProgreso::VentanaProgreso()
    : QWidget(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("VentanaProgreso"));
    // The window that runs the loop keeps the activation and the focus: no focus events reach its controls
    // because this window came and went.
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto* columna = new QVBoxLayout(this);
    titulo_ = new QLabel(this);
    QFont negrita = titulo_->font();
    negrita.setBold(true);
    titulo_->setFont(negrita);
    mensaje_ = new QLabel(this);
    contador_ = new QLabel(this);
    barra_ = new QProgressBar(this);
    barra_->setTextVisible(false);
    barra_->hide();
    cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
    cancelar_->setObjectName(QStringLiteral("cmdCancelar"));
    connect(cancelar_, &QPushButton::clicked, this, &VentanaProgreso::pedirCancelacion);
    columna->addWidget(titulo_);
    columna->addWidget(mensaje_);
    columna->addWidget(contador_);
    columna->addWidget(barra_);
    auto* pie = new QHBoxLayout();
    pie->addStretch(1);
    pie->addWidget(cancelar_);
    columna->addLayout(pie);
    setMinimumWidth(360);
}

// Drops the input block here, while the window and its cancel button still exist.
VentanaProgreso::~VentanaProgreso() { bloqueo_.reset(); }

void VentanaProgreso::Abrir(const QString& titulo, bool permiteCancelar, int maximo) {
    permiteCancelar_ = permiteCancelar;
    cancelado_ = false;
    setWindowTitle(titulo);
    titulo_->setText(titulo);
    mensaje_->clear();
    contador_->clear();
    textoMensaje_.clear();
    textoContador_.clear();
    pintado_.invalidate();
    // A negative maximum counts as 0: for example, -5 gives the range 0..0 and the bar stays
    // hidden.
    barra_->setRange(0, std::max(0, maximo));
    barra_->setValue(0);
    barra_->setVisible(maximo > 0);
    cancelar_->setVisible(permiteCancelar);
    cancelar_->setEnabled(permiteCancelar);
    mostrar();
}

void VentanaProgreso::mostrar() {
    // A window that is already open is not moved or blocked again: a second Abrir only pumps
    // events, so its new title shows.
    if (abierta_) {
        DoEvents();
        return;
    }
    abierta_ = true;
    adjustSize();
    if (QWidget* activa = QApplication::activeWindow(); activa && activa != this)
        move(activa->geometry().center() - rect().center());
    show();
    raise();
    // Every window open now loses its keyboard and mouse input; only the cancel button keeps it.
    bloqueo_ = std::make_unique<BloqueoEntrada>(std::vector<QWidget*>{}, std::vector<QWidget*>{cancelar_});
    DoEvents();
}

void VentanaProgreso::Actualizar(bool& cancelado, const QString& titulo, const QString& mensaje,
                                 const QString& contador) {
    // Reopening after Cerrar uses the cancel setting kept from the last Abrir; the bar keeps its
    // range and value.
    if (!abierta_) {
        setWindowTitle(titulo);
        cancelar_->setVisible(permiteCancelar_);
        cancelar_->setEnabled(permiteCancelar_);
        mostrar();
    }
    if (titulo_->text() != titulo) {
        titulo_->setText(titulo);
        setWindowTitle(titulo);
    }
    textoMensaje_ = mensaje;
    textoContador_ = contador;
    // A run updates once per item: the texts reach the screen, and the events run, a few times a second at
    // most (a cancel pressed meanwhile is kept until then).
    if (!pintado_.isValid() || pintado_.elapsed() >= kIntervaloMs) {
        mensaje_->setText(textoMensaje_);
        contador_->setText(textoContador_);
        DoEvents();
        pintado_.start();
    }
    // Reading the flag clears it, so each press is reported to one update only.
    cancelado = cancelado_;
    cancelado_ = false;
}

bool VentanaProgreso::Actualizar(const QString& titulo, const QString& mensaje, const QString& contador) {
    bool cancelado = false;
    Actualizar(cancelado, titulo, mensaje, contador);
    return cancelado;
}

bool VentanaProgreso::Avance(int valor, const QString& mensaje) {
    if (!abierta_) mostrar();
    // Out-of-range values are clamped to the range: with maximo 0 the value is always 0.
    barra_->setValue(std::clamp(valor, barra_->minimum(), barra_->maximum()));
    // The default message is a null QString, which leaves the text alone; an empty but non-null
    // one clears it.
    if (!mensaje.isNull()) {
        textoMensaje_ = mensaje;
        mensaje_->setText(mensaje);
    }
    // Unlike Actualizar, Avance is not throttled: it runs the events on every call.
    DoEvents();
    const bool cancelado = cancelado_;
    cancelado_ = false;
    return cancelado;
}

void VentanaProgreso::Cerrar() {
    // Does nothing on a closed window, so the block is never reset twice.
    if (!abierta_) return;
    abierta_ = false;
    cancelado_ = false;
    pintado_.invalidate();
    bloqueo_.reset();
    hide();
}

QString VentanaProgreso::Titulo() const { return titulo_->text(); }
QString VentanaProgreso::Mensaje() const { return textoMensaje_; }
QString VentanaProgreso::Contador() const { return textoContador_; }
int VentanaProgreso::Valor() const { return barra_->value(); }

void VentanaProgreso::pedirCancelacion() {
    // While cancelling is not allowed, presses are dropped, not kept for later.
    if (permiteCancelar_) cancelado_ = true;
}

void VentanaProgreso::closeEvent(QCloseEvent* e) {
    // Only Cerrar closes it; the close box asks for the cancel where cancelling is allowed.
    if (abierta_) {
        e->ignore();
        pedirCancelacion();
        return;
    }
    QWidget::closeEvent(e);
}
