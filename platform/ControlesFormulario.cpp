/*
 * Implements the window every form derives from. Load is raised once by Cargar, from Show or the
 * first show. Descargar goes through close(), so closeEvent raises QueryUnload and Unload and can
 * veto the close; cargado_ and cerrandoPorCodigo_ carry the life-cycle state between these calls.
 * Geometry is kept in pixels and converted to twips on each call. Each border property stores its
 * value and then rebuilds the window flags in AplicarBordes. The tab order and the start-up
 * position are applied on the first show. Edge-aligned children are re-placed on every resize,
 * before Resize is raised.
 */
#include "platform/ControlesFormulario.h"

#include "platform/Colores.h"
#include "platform/Controles.h"
#include "platform/Dialogos.h"
#include "platform/Eventos.h"
#include "platform/Twips.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFont>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

namespace {
// The designed fonts are narrow; where they are missing, a narrow installed one stands in, so that labels
// fit the places they were designed for.
void SustituirFuentesDeDiseno() {
    // The static initialiser makes the substitutions run only once per process, for the first
    // window built, however many windows follow.
    static const bool hecho = [] {
        const QStringList angostas = {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Arial"),
                                      QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")};
        for (const char* disenada : {"MS Sans Serif", "Tahoma"})
            QFont::insertSubstitutions(QString::fromLatin1(disenada), angostas);
        return true;
    }();
    (void)hecho;
}
}  // namespace

FormularioVB::FormularioVB(QWidget* padre, const QString& nombre) : QDialog(padre) {
    SustituirFuentesDeDiseno();
    if (!nombre.isEmpty())
        setObjectName(nombre);
    {
        // A new window's font, which its controls take unless they have their own: the places of the
        // controls were designed for it.
        QFont f = font();
        f.setFamily(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        setFont(f);
    }
    // A window of its own even when it has an owner; a plain window unless shown modal.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);
    InstalarFiltroEntrada();
}

FormularioVB::~FormularioVB() = default;

// cargado_ is set before Load runs, so a Show or Cargar from inside the Load handler does not
// raise Load again. A Descargar inside Load clears the flag again.
void FormularioVB::Cargar() {
    if (cargado_)
        return;
    cargado_ = true;
    Disparar(Load);
}

// Returns the dialog runner's result for vbModal and 0 for a modeless show.
int FormularioVB::Show(int modal) {
    Cargar();
    if (!cargado_)
        return QDialog::Rejected;   // the Load handler unloaded the window
    AplicarBordes();
    if (modal == vb::vbModal) {
        setWindowModality(Qt::ApplicationModal);
        return EjecutarDialogo(*this);
    }
    setWindowModality(Qt::NonModal);
    // estadoInicial_ is whatever WindowState stored while the window was hidden.
    if (estadoInicial_ == vb::vbMaximized)
        showMaximized();
    else if (estadoInicial_ == vb::vbMinimized)
        showMinimized();
    else
        show();
    raise();
    activateWindow();
    return 0;
}

// A window that was never loaded counts as closed and raises no events. The flag lasts only for
// the close() call, so closeEvent can tell a close from code apart from one by the window system.
bool FormularioVB::Descargar() {
    if (!cargado_)
        return true;
    cerrandoPorCodigo_ = true;
    const bool cerrado = close();
    cerrandoPorCodigo_ = false;
    return cerrado;
}

void FormularioVB::closeEvent(QCloseEvent* e) {
    if (!cargado_) {
        QDialog::closeEvent(e);
        return;
    }
    int cancel = 0;
    // A close from code, or any non-spontaneous close event, reports vbFormCode. A spontaneous
    // close, such as the title bar's close button, reports vbFormControlMenu.
    const int modo = cerrandoPorCodigo_ || !e->spontaneous() ? vb::vbFormCode : vb::vbFormControlMenu;
    Disparar(QueryUnload, cancel, modo);
    // Unload runs only when QueryUnload left Cancel at 0. A Cancel from either handler ignores the
    // event, which makes close() and Descargar return false and keeps the window loaded.
    if (!cancel)
        Disparar(Unload, cancel);
    if (cancel) {
        e->ignore();
        return;
    }
    // Cleared before hiding, so a later Show raises Load again.
    cargado_ = false;
    if (isVisible())
        QDialog::closeEvent(e);   // hides the window and ends a modal run
    else
        e->accept();
}

void FormularioVB::showEvent(QShowEvent* e) {
    // Covers a plain show() that bypassed Show, so Load still comes first.
    Cargar();
    if (!ordenAplicado_)
        AplicarOrdenTabulacion();
    if (!posicionado_) {
        posicionado_ = true;
        QWidget* ref = nullptr;
        // With no owner, ref stays null and the window centres on its screen instead. Manual and
        // WindowsDefault leave the position alone.
        if (startUp_ == vb::vbStartUpOwner)
            ref = parentWidget() ? parentWidget()->window() : nullptr;
        if (startUp_ == vb::vbStartUpOwner || startUp_ == vb::vbStartUpScreen) {
            const QRect zona = ref ? ref->frameGeometry() : (screen() ? screen()->availableGeometry() : QRect());
            if (zona.isValid())
                move(zona.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
        }
    }
    QDialog::showEvent(e);
}

void FormularioVB::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // The aligned children are placed first, so the Resize handler sees their final geometry.
    ColocarAlineados();
    Disparar(Resize);
}

bool FormularioVB::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate)
        Disparar(Activate);
    else if (e->type() == QEvent::WindowDeactivate)
        Disparar(Deactivate);
    return QDialog::event(e);
}

void FormularioVB::keyPressEvent(QKeyEvent* e) {
    // Keys that no control used reach the window: Enter presses the focused button or the Default one,
    // Escape the Cancel one. Never Qt's dialog handling (Escape would close any window).
    const bool sinModificador = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (sinModificador && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // A focused CommandButton takes Enter before the Default button does.
        if (auto* b = dynamic_cast<CommandButton*>(focusWidget()); b && b->isEnabled()) {
            b->click();
            e->accept();
            return;
        }
        if (CommandButton* b = BotonPredeterminado(); b && b->isEnabled() && b->isVisible()) {
            b->click();
            e->accept();
            return;
        }
    }
    if (sinModificador && e->key() == Qt::Key_Escape) {
        if (CommandButton* b = BotonCancelar(); b && b->isEnabled() && b->isVisible()) {
            b->click();
            e->accept();
            return;
        }
    }
    // Ignoring the event passes the key on to the parent. QDialog::keyPressEvent is never called.
    e->ignore();
}

void FormularioVB::mouseReleaseEvent(QMouseEvent* e) {
    // Click is raised only for a left-button release inside the client area, not for one dragged
    // outside it.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Disparar(Click);
    QDialog::mouseReleaseEvent(e);
}

void FormularioVB::mouseDoubleClickEvent(QMouseEvent* e) {
    Disparar(DblClick);
    QDialog::mouseDoubleClickEvent(e);
}

// ---------------------------------------------------------------------------------------------------

int FormularioVB::ScaleWidth() const { return PixelesATwipsX(width()); }
int FormularioVB::ScaleHeight() const { return PixelesATwipsY(height()); }
int FormularioVB::Width() const { return PixelesATwipsX(frameGeometry().width()); }
int FormularioVB::Height() const { return PixelesATwipsY(frameGeometry().height()); }

// marco is the frame width, the outer width minus the inner width. With a frame of 816 px around
// an 800 px inner area, marco is 16. A twips value that converts to 400 px then gives an inner
// width of 384. The result is clamped at 0.
void FormularioVB::Width(int t) {
    if (t < 0)
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
    const int marco = frameGeometry().width() - width();
    Redimensionar(std::max(0, TwipsAPixelesX(t) - marco), height());
}

void FormularioVB::Height(int t) {
    if (t < 0)
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
    const int marco = frameGeometry().height() - height();
    Redimensionar(width(), std::max(0, TwipsAPixelesY(t) - marco));
}

// Equal minimum and maximum sizes mark a fixed border. resize alone would be clamped back by those
// limits, so setFixedSize moves both limits to the new size.
void FormularioVB::Redimensionar(int ancho, int alto) {
    if (minimumSize() == maximumSize())
        setFixedSize(ancho, alto);   // a fixed border keeps the size it is given
    else
        resize(ancho, alto);
}

// Left is always applied. Width or Height can still throw on a negative value after Left and Top
// have already moved the window.
void FormularioVB::Move(int left, std::optional<int> top, std::optional<int> width, std::optional<int> height) {
    Left(left);
    if (top)
        Top(*top);
    if (width)
        Width(*width);
    if (height)
        Height(*height);
}

// While visible the actual state is read from the window. While hidden, the value stored for the
// next Show is returned.
int FormularioVB::WindowState() const {
    if (isVisible()) {
        if (isMaximized())
            return vb::vbMaximized;
        if (isMinimized())
            return vb::vbMinimized;
        return vb::vbNormal;
    }
    return estadoInicial_;
}

void FormularioVB::WindowState(int estado) {
    estadoInicial_ = estado;
    if (!isVisible())
        return;
    if (estado == vb::vbMaximized)
        showMaximized();
    else if (estado == vb::vbMinimized)
        showMinimized();
    else
        showNormal();
}

// Only values 0 to 5 are accepted. Fixed dialog and tool-window styles clear both min and max
// buttons.
void FormularioVB::BorderStyle(int estilo) {
    if (estilo < vb::vbBSNone || estilo > vb::vbSizableToolWindow)
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
    borderStyle_ = estilo;
    if (estilo == vb::vbFixedDialog || estilo == vb::vbFixedToolWindow || estilo == vb::vbSizableToolWindow)
        minButton_ = maxButton_ = false;
    AplicarBordes();
}

void FormularioVB::MinButton(bool v) {
    minButton_ = v;
    AplicarBordes();
}

void FormularioVB::MaxButton(bool v) {
    maxButton_ = v;
    AplicarBordes();
}

void FormularioVB::ControlBox(bool v) {
    controlBox_ = v;
    AplicarBordes();
}

void FormularioVB::ShowInTaskbar(bool v) {
    showInTaskbar_ = v;
    AplicarBordes();
}

void FormularioVB::AplicarBordes() {
    // A dialog-type window with an owner stays out of the task bar.
    Qt::WindowFlags f = showInTaskbar_ ? Qt::Window : Qt::Dialog;
    if (borderStyle_ == vb::vbBSNone) {
        f |= Qt::FramelessWindowHint;
    } else {
        if (borderStyle_ == vb::vbFixedToolWindow || borderStyle_ == vb::vbSizableToolWindow)
            f = Qt::Tool;
        f |= Qt::WindowTitleHint;
        if (controlBox_) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (minButton_)
                f |= Qt::WindowMinimizeButtonHint;
            if (maxButton_)
                f |= Qt::WindowMaximizeButtonHint;
        }
    }
    const bool visible = isVisible();
    if (windowFlags() != f) {
        // setWindowFlags hides a visible window, so it is shown again. The flags are only set when
        // they changed, which avoids a needless hide and show.
        setWindowFlags(f);
        if (visible)
            show();
    }
    const bool fijo = borderStyle_ == vb::vbFixedSingle || borderStyle_ == vb::vbFixedDialog ||
                      borderStyle_ == vb::vbFixedToolWindow;
    // Fixed styles lock the current size. vbBSNone and the sizable styles lift every size limit.
    if (fijo)
        setFixedSize(size());
    else
    {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// ---------------------------------------------------------------------------------------------------

std::vector<ControlVB*> FormularioVB::Controles() const {
    std::vector<ControlVB*> r;
    // findChildren searches all descendants. The window() test leaves out controls that belong to
    // a nested window.
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* c = dynamic_cast<ControlVB*>(w); c && c->Widget()->window() == this)
            r.push_back(c);
    return r;
}

ControlVB* FormularioVB::Control(const QString& nombre, int indice) const {
    // A negative indice matches any index, and the first control with that name is returned.
    for (ControlVB* c : Controles())
        if (c->Name().compare(nombre, Qt::CaseInsensitive) == 0 && (indice < 0 || c->Index() == indice))
            return c;
    return nullptr;
}

void FormularioVB::AplicarOrdenTabulacion() {
    ordenAplicado_ = true;
    struct Elemento {
        QWidget* w;
        int indice;
        int creacion;
    };
    std::vector<Elemento> lista;
    int n = 0;
    // Only focusable widgets of this window take part. A plain widget is included only when it
    // carries the rvTabIndex property.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->window() != this || w->focusPolicy() == Qt::NoFocus)
            continue;
        int indice = -1;
        if (auto* c = dynamic_cast<ControlVB*>(w))
            indice = c->TabIndex();
        else if (const QVariant v = w->property("rvTabIndex"); v.isValid())
            indice = v.toInt();
        else
            continue;
        lista.push_back({w, indice, n++});
    }
    // Numbered widgets come first in ascending TabIndex, then unnumbered ones in discovery order.
    // With A=2, B=-1, C=0 and D=-1, the order is C, A, B, D. The stable sort keeps duplicate
    // indices in discovery order.
    std::stable_sort(lista.begin(), lista.end(), [](const Elemento& a, const Elemento& b) {
        const bool an = a.indice >= 0, bn = b.indice >= 0;
        if (an != bn)
            return an;   // numbered first
        return an ? a.indice < b.indice : a.creacion < b.creacion;
    });
    for (size_t i = 1; i < lista.size(); ++i)
        QWidget::setTabOrder(lista[i - 1].w, lista[i].w);
}

// Returns false when the focus is not inside this window. Resolving the pending Validate may move
// the focus back, so the result compares the focus after validation with the focus before the
// move.
bool FormularioVB::MoverFoco(bool atras) {
    QWidget* antes = QApplication::focusWidget();
    if (!antes || antes->window() != this)
        return false;
    focusNextPrevChild(!atras);
    ResolverValidacionPendiente();
    return QApplication::focusWidget() != antes;
}

// When several buttons are Default, the first one findChildren yields wins; BotonCancelar works
// the same way.
CommandButton* FormularioVB::BotonPredeterminado() const {
    for (CommandButton* b : findChildren<CommandButton*>())
        if (b->Default() && b->window() == this)
            return b;
    return nullptr;
}

CommandButton* FormularioVB::BotonCancelar() const {
    for (CommandButton* b : findChildren<CommandButton*>())
        if (b->Cancel() && b->window() == this)
            return b;
    return nullptr;
}

void FormularioVB::Alinear(QWidget* hijo, int alineacion) {
    // Removes this child's old entry and any entry whose widget was deleted. A re-aligned child
    // goes to the end of the list and so gets the space its predecessors left over; vbAlignNone
    // only removes the entry.
    alineados_.erase(std::remove_if(alineados_.begin(), alineados_.end(),
                                    [hijo](const auto& a) { return !a.first || a.first == hijo; }),
                     alineados_.end());
    if (alineacion != vb::vbAlignNone)
        alineados_.emplace_back(hijo, alineacion);
    ColocarAlineados();
}

void FormularioVB::ColocarAlineados() {
    // Each visible child takes a strip of libre in list order; hidden children are skipped and
    // take no space. In an 800x600 client area, a 30 px top bar gets (0,0,800,30) and libre starts
    // at y=30. A 20 px bottom bar then gets y = 599+1-20 = 580, since QRect's bottom is inclusive.
    QRect libre = rect();
    for (auto& [w, a] : alineados_) {
        if (!w || w->isHidden())
            continue;
        switch (a) {
        case vb::vbAlignTop:
            w->setGeometry(libre.left(), libre.top(), libre.width(), w->height());
            libre.setTop(libre.top() + w->height());
            break;
        case vb::vbAlignBottom:
            w->setGeometry(libre.left(), libre.bottom() + 1 - w->height(), libre.width(), w->height());
            libre.setBottom(libre.bottom() - w->height());
            break;
        case vb::vbAlignLeft:
            w->setGeometry(libre.left(), libre.top(), w->width(), libre.height());
            libre.setLeft(libre.left() + w->width());
            break;
        case vb::vbAlignRight:
            w->setGeometry(libre.right() + 1 - w->width(), libre.top(), w->width(), libre.height());
            libre.setRight(libre.right() - w->width());
            break;
        default:
            break;
        }
    }
}
