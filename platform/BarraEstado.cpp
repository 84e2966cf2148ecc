/*
 * Builds a status bar on a horizontal layout that holds one label per panel, in the same order as
 * Paneles::paneles_, followed by one trailing stretch item. Each Panel setter stores its value and
 * calls Mostrar, which reapplies text, frame and sizing and then has the bar recompute stretch
 * factors in Redistribuir. Paneles owns the Panel objects through unique_ptr, while the labels are
 * Qt children of the bar, so removing a panel deletes its label explicitly. Left-button releases
 * and double clicks find the visible label under the pointer and fire PanelClick or PanelDblClick
 * with its panel.
 */
#include "platform/BarraEstado.h"

#include "platform/ControlesFormulario.h"
#include "platform/Twips.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>

namespace {
[[noreturn]] void FueraDeLimites() {
    throw ErrorVB(ErrCtl::FueraDeLimites, QStringLiteral("Índice fuera de los límites"));
}

// A panel's label. A spring panel gives way to the others: its text is drawn cut short with "…" to the width it gets
// (a long message would push the panels after it off, or run over them), the whole text staying the panel's.
class EtiquetaPanel : public QLabel {
public:
    using QLabel::QLabel;
    // Keeps the whole text, so a later resize can cut it again to the new width.
    void Texto(const QString& texto, bool resorte) {
        completo_ = texto;
        resorte_ = resorte;
        Dibujar();
    }

protected:
    void resizeEvent(QResizeEvent* e) override {
        QLabel::resizeEvent(e);
        if (resorte_)
            Dibujar();
    }

private:
    void Dibujar() {
        if (!resorte_) {
            setText(completo_);
            return;
        }
        // QLabel indents a framed label's text by half an x.
        const int sangria = indent() >= 0 ? indent() : frameWidth() > 0 ? fontMetrics().horizontalAdvance(u'x') / 2 : 0;
        // With a 100 px contents rect, no margin and a 3 px indent, the text is cut to 97 px.
        const int ancho = contentsRect().width() - 2 * margin() - sangria;
        // A label squeezed narrower than its margins gives a negative width, which is held at 0.
        setText(fontMetrics().elidedText(completo_, Qt::ElideRight, std::max(0, ancho)));
    }

    QString completo_;
    bool resorte_ = false;
};
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Panel

Panel::Panel(BarraEstado* barra, QLabel* etiqueta) : barra_(barra), etiqueta_(etiqueta) {
    // Panel text is shown literally, never read as rich text.
    etiqueta_->setTextFormat(Qt::PlainText);
    // Applies the defaults at once; Add sets the real fields afterwards and calls Mostrar again.
    Mostrar();
}

void Panel::Mostrar() {
    // Every label comes from Paneles::Add, which creates an EtiquetaPanel, so the cast holds.
    static_cast<EtiquetaPanel*>(etiqueta_)->Texto(texto_, autoSize_ == vb::sbrSpring);
    etiqueta_->setVisible(true);
    etiqueta_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    etiqueta_->setFrameShape(QFrame::Panel);
    etiqueta_->setFrameShadow(QFrame::Sunken);
    switch (autoSize_) {
    case vb::sbrSpring:
        etiqueta_->setMinimumWidth(0);
        etiqueta_->setMaximumWidth(QWIDGETSIZE_MAX);
        etiqueta_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);   // the room left, whatever its text
        break;
    case vb::sbrContents:
        // The minimum is the size hint of the text just set, so the panel never gets narrower than
        // its contents.
        etiqueta_->setMinimumWidth(etiqueta_->sizeHint().width());
        etiqueta_->setMaximumWidth(QWIDGETSIZE_MAX);
        etiqueta_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        break;
    default:
        // Any value other than spring or contents gets a fixed width from width_ in twips.
        etiqueta_->setFixedWidth(TwipsAPixelesX(width_));
        break;
    }
    barra_->Redistribuir();
}

void Panel::Text(const QString& t) {
    texto_ = t;
    Mostrar();
}

void Panel::Key(const QString& k) {
    // The comparison is exact and skips this panel; an empty key never clashes, so any number of
    // panels can have no key.
    for (const auto& p : barra_->Panels().paneles_)
        if (p.get() != this && !k.isEmpty() && p->clave_ == k)
            throw ErrorVB(ErrCtl::ClaveRepetida, QStringLiteral("La clave no es única en la colección"));
    clave_ = k;
}

QString Panel::ToolTipText() const { return etiqueta_->toolTip(); }
void Panel::ToolTipText(const QString& t) { etiqueta_->setToolTip(t); }

int Panel::Index() const {
    const auto& v = barra_->Panels().paneles_;
    for (size_t i = 0; i < v.size(); ++i)
        if (v[i].get() == this)
            return static_cast<int>(i) + 1;
    // Returns 0 for a panel no longer in the collection.
    return 0;
}

int Panel::Width() const {
    // Sized panels report the width the layout actually gave their label.
    return autoSize_ == vb::sbrNoAutoSize ? width_ : PixelesATwipsX(etiqueta_->width());
}

void Panel::Width(int twips) {
    if (twips < 0)
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
    width_ = twips;
    Mostrar();
}

// ---------------------------------------------------------------------------------------------------
// Paneles

Panel& Paneles::Add(const QString& key, const QString& text, int widthTwips, int autoSize, int index) {
    // Valid indexes run from 0 to Count()+1; both 0 and Count()+1 append.
    if (index < 0 || index > Count() + 1)
        FueraDeLimites();
    // Buscar can return a case-insensitive match, and only an exact one is refused: with "Uno"
    // present, "UNO" is accepted and "Uno" throws.
    if (!key.isEmpty() && Buscar(key) && Buscar(key)->Key() == key)
        throw ErrorVB(ErrCtl::ClaveRepetida, QStringLiteral("La clave no es única en la colección"));
    const size_t pos = index == 0 ? paneles_.size() : static_cast<size_t>(index - 1);
    auto* etiqueta = new EtiquetaPanel(barra_);
    auto* capa = static_cast<QHBoxLayout*>(barra_->layout());
    // Labels come before the trailing stretch, so the layout position equals the vector position.
    capa->insertWidget(static_cast<int>(pos), etiqueta);
    std::unique_ptr<Panel> p(new Panel(barra_, etiqueta));
    p->clave_ = key;
    p->texto_ = text;
    p->width_ = widthTwips;
    p->autoSize_ = autoSize;
    Panel& r = *p;
    paneles_.insert(paneles_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(p));
    // The constructor's Mostrar ran before the panel was in paneles_; this call sees it in place,
    // so Redistribuir's stretch indexes match the layout.
    r.Mostrar();
    return r;
}

Panel& Paneles::Item(int indice) const {
    if (indice < 1 || indice > Count())
        FueraDeLimites();
    return *paneles_[static_cast<size_t>(indice - 1)];
}

// The exact pass runs first, so with both "uno" and "UNO" present, "UNO" finds its own panel.
Panel* Paneles::Buscar(const QString& key) const {
    for (const auto& p : paneles_)
        if (p->clave_ == key)
            return p.get();
    for (const auto& p : paneles_)
        if (p->clave_.compare(key, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

Panel& Paneles::Item(const QString& key) const {
    // An empty key is never found, even when some panel has an empty key.
    Panel* p = key.isEmpty() ? nullptr : Buscar(key);
    if (!p)
        throw ErrorVB(ErrCtl::NoEncontrado, QStringLiteral("No se encontró el elemento"));
    return *p;
}

void Paneles::Remove(int indice) {
    Panel& p = Item(indice);
    // The label is deleted while p is still valid, and Qt drops a deleted widget from its layout;
    // erase then destroys the Panel itself.
    delete p.etiqueta_;
    paneles_.erase(paneles_.begin() + (indice - 1));
    barra_->Redistribuir();
}

void Paneles::Remove(const QString& key) { Remove(Item(key).Index()); }

// ---------------------------------------------------------------------------------------------------
// BarraEstado

BarraEstado::BarraEstado(QWidget* padre, const QString& nombre, int indice)
    : ControlQt<QFrame>(padre, nombre, indice), paneles_(this), align_(vb::vbAlignBottom) {
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(1, 1, 1, 1);
    capa->setSpacing(2);
    // This stretch is always the last layout item, and Redistribuir relies on that.
    capa->addStretch(0);
    resize(width(), TwipsAPixelesY(255));
    if (auto* f = dynamic_cast<FormularioVB*>(padre))
        f->Alinear(this, align_);
}

BarraEstado::~BarraEstado() = default;

void BarraEstado::Align(int a) {
    align_ = a;
    if (auto* f = dynamic_cast<FormularioVB*>(parentWidget()))
        f->Alinear(this, a);
}

void BarraEstado::Redistribuir() {
    // Without a spring panel the last stretch keeps the panels to the left.
    bool resorte = false;
    for (auto& p : paneles_.paneles_)
        resorte = resorte || p->autoSize_ == vb::sbrSpring;
    auto* capa = static_cast<QHBoxLayout*>(layout());
    // For panels [fixed, spring, fixed] the stretches become 0, 1, 0 and the trailing one 0; with
    // no spring panel the trailing one is 1.
    capa->setStretch(capa->count() - 1, resorte ? 0 : 1);
    for (int i = 0; i < capa->count() - 1; ++i)
        capa->setStretch(i, 0);
    for (size_t i = 0; i < paneles_.paneles_.size(); ++i)
        if (paneles_.paneles_[i]->autoSize_ == vb::sbrSpring)
            capa->setStretch(static_cast<int>(i), 1);
}

::Panel* BarraEstado::PanelEn(const QPoint& p) const {
    for (const auto& panel : paneles_.paneles_)
        if (panel->etiqueta_->isVisible() && panel->etiqueta_->geometry().contains(p))
            return panel.get();
    return nullptr;
}

void BarraEstado::mouseReleaseEvent(QMouseEvent* e) {
    ControlQt<QFrame>::mouseReleaseEvent(e);
    // Only the left button clicks a panel; a double click with any button reaches PanelDblClick.
    if (e->button() == Qt::LeftButton)
        if (::Panel* p = PanelEn(e->position().toPoint()))
            Disparar(PanelClick, *p);
}

void BarraEstado::mouseDoubleClickEvent(QMouseEvent* e) {
    ControlQt<QFrame>::mouseDoubleClickEvent(e);
    if (::Panel* p = PanelEn(e->position().toPoint()))
        Disparar(PanelDblClick, *p);
}

