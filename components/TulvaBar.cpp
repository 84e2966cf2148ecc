/*
 * Builds the toolbar from one fixed table of button definitions, which also drives the key list,
 * the shortcut lookup and the tooltips, so a button added to the table gets all of them. Each
 * button is stored in botones_ under its upper-case key; the public lookups upper-case the key or
 * compare without case before searching. Mouse clicks, Pulsar and TeclaAtajo all end in pulsado,
 * which checks the switch again and only then raises Click.
 */
#include "components/TulvaBar.h"

#include "platform/ControlesBase.h"
#include "core/Errores.h"
#include "platform/IconosEstandar.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

// clave refers to TulvaBar's static key strings, which live for the whole program, so the table
// holds references rather than copies.
struct DefBoton {
    const QString& clave;
    const char* titulo;
    QStyle::StandardPixmap icono;
    int tecla;   // platform key code of the shortcut, 0 for none
};

// Built once, on the first call; its order is the order of the buttons in the bar and of Claves().
const std::vector<DefBoton>& Definiciones() {
    static const std::vector<DefBoton> defs = {
        {TulvaBar::NUEVO, "Nuevo", QStyle::SP_FileIcon, vb::vbKeyF3},
        {TulvaBar::BORRAR, "Borrar", QStyle::SP_TrashIcon, vb::vbKeyF4},
        {TulvaBar::REPORTE, "Reporte", QStyle::SP_FileDialogDetailedView, vb::vbKeyF7},
        {TulvaBar::CONSULTAR, "Consultar", QStyle::SP_FileDialogContentsView, vb::vbKeyF8},
        {TulvaBar::PLANILLA, "Planilla", QStyle::SP_FileDialogListView, vb::vbKeyF9},
        {TulvaBar::CANCELAR, "Cancelar", QStyle::SP_DialogCancelButton, vb::vbKeyF10},
        {TulvaBar::GRABAR, "Grabar", QStyle::SP_DialogSaveButton, vb::vbKeyF12},
        {TulvaBar::CERRAR, "Cerrar", QStyle::SP_DialogCloseButton, 0},
    };
    return defs;
}

}  // namespace

QStringList TulvaBar::Claves() {
    QStringList claves;
    for (const auto& d : Definiciones()) claves << d.clave;
    return claves;
}

int TulvaBar::TeclaDe(const QString& clave) {
    for (const auto& d : Definiciones())
        if (d.clave.compare(clave, Qt::CaseInsensitive) == 0) return d.tecla;
    return 0;
}

TulvaBar::TulvaBar(QWidget* padre, const QString& nombre) : QWidget(padre) {
    setObjectName(nombre);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(2, 2, 2, 2);
    fila->setSpacing(2);
    for (const auto& d : Definiciones()) {
        auto* b = new QToolButton(this);
        b->setObjectName(d.clave);
        b->setText(QString::fromUtf8(d.titulo));
        b->setIcon(IconoEstandar(d.icono));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFocusPolicy(Qt::NoFocus);
        // The function-key number is the code's distance from vbKeyF1 plus one; a button with no
        // shortcut shows only its title.
        b->setToolTip(d.tecla ? QStringLiteral("%1 [F%2]").arg(b->text()).arg(d.tecla - vb::vbKeyF1 + 1) : b->text());
        b->setEnabled(false);
        const QString clave = d.clave;
        // Exceptions from the Click handler are caught here and reported, so none leaves through
        // Qt's signal dispatch.
        connect(b, &QToolButton::clicked, this, [this, clave] {
            try {
                pulsado(clave);
            } catch (...) {
                ReportarExcepcionEvento(std::current_exception());
            }
        });
        fila->addWidget(b);
        botones_[d.clave] = b;
    }
    fila->addStretch(1);
    Style(vb::tbrStandard);
}

QToolButton* TulvaBar::Boton(const QString& clave) const {
    const auto it = botones_.find(clave.toUpper());
    return it == botones_.end() ? nullptr : it->second;
}

QToolButton* TulvaBar::botonOError(const QString& clave) const {
    QToolButton* b = Boton(clave);
    if (!b)
        throw ErrorVB(ErrCtl::NoEncontrado, QStringLiteral("No se encontró el elemento de la colección: %1").arg(clave),
                      0, objectName());
    return b;
}

// isEnabledTo(this) reads the button's own switch, so a disabled bar or window does not make it
// read as off.
bool TulvaBar::Habilitado(const QString& clave) const { return botonOError(clave)->isEnabledTo(this); }

void TulvaBar::Habilitar(const QString& clave, bool habilitado) { botonOError(clave)->setEnabled(habilitado); }

void TulvaBar::Style(int estilo) {
    // Any value other than tbrFlat falls back to the standard style.
    estilo_ = estilo == vb::tbrFlat ? vb::tbrFlat : vb::tbrStandard;
    for (auto& [clave, b] : botones_) b->setAutoRaise(estilo_ == vb::tbrFlat);
}

void TulvaBar::TeclaAtajo(int& KeyCode) {
    if (KeyCode == 0) return;
    for (const auto& d : Definiciones()) {
        if (d.tecla != KeyCode) continue;
        if (Pulsar(d.clave)) KeyCode = 0;
        return;
    }
}

bool TulvaBar::Pulsar(const QString& clave) {
    QToolButton* b = botonOError(clave);
    // isEnabled also counts a disabled bar, unlike Habilitado, so a disabled bar raises no click.
    if (!b->isEnabled()) return false;
    pulsado(b->objectName());
    return true;
}

void TulvaBar::pulsado(const QString& clave) {
    // The switch is read again: a handler may have turned it off between the press and the release.
    QToolButton* b = Boton(clave);
    if (!b || !b->isEnabled()) return;
    if (Click) Click(clave);
}
