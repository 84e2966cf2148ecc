#include "platform/BarraEstado.h"

#include "platform/ControlesFormulario.h"
#include "platform/Twips.h"

#include <QHBoxLayout>
#include <QMouseEvent>

namespace {
[[noreturn]] void FueraDeLimites() {
    throw ErrorVB(ErrCtl::FueraDeLimites, QStringLiteral("Índice fuera de los límites"));
}
}

// ---------------------------------------------------------------------------------------------------
// Panel

Panel::Panel(BarraEstado* barra, QLabel* etiqueta) : barra_(barra), etiqueta_(etiqueta) {
    etiqueta_->setTextFormat(Qt::PlainText);
    Mostrar();
}

void Panel::Mostrar() {
    etiqueta_->setText(texto_);
    etiqueta_->setEnabled(enabled_);
    etiqueta_->setVisible(visible_ && barra_->Style() == 0);
    Qt::Alignment a = alineacion_ == vb::sbrRight ? Qt::AlignRight : alineacion_ == vb::sbrCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    etiqueta_->setAlignment(a | Qt::AlignVCenter);
    etiqueta_->setFrameShape(bevel_ == vb::sbrNoBevel ? QFrame::NoFrame : QFrame::Panel);
    etiqueta_->setFrameShadow(bevel_ == vb::sbrRaised ? QFrame::Raised : QFrame::Sunken);
    const int minimo = TwipsAPixelesX(minWidth_);
    switch (autoSize_) {
    case vb::sbrSpring:
        etiqueta_->setMinimumWidth(minimo);
        etiqueta_->setMaximumWidth(QWIDGETSIZE_MAX);
        etiqueta_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        break;
    case vb::sbrContents:
        etiqueta_->setMinimumWidth(std::max(minimo, etiqueta_->sizeHint().width()));
        etiqueta_->setMaximumWidth(QWIDGETSIZE_MAX);
        etiqueta_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        break;
    default:
        etiqueta_->setFixedWidth(std::max(minimo, TwipsAPixelesX(width_)));
        break;
    }
    barra_->Redistribuir();
}

void Panel::Text(const QString& t) {
    texto_ = t;
    Mostrar();
}

void Panel::Key(const QString& k) {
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
    return 0;
}

int Panel::Width() const {
    return autoSize_ == vb::sbrNoAutoSize ? width_ : PixelesATwipsX(etiqueta_->width());
}

void Panel::Width(int twips) {
    if (twips < 0)
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
    width_ = twips;
    Mostrar();
}

void Panel::MinWidth(int twips) {
    minWidth_ = std::max(0, twips);
    Mostrar();
}

void Panel::AutoSize(int a) {
    autoSize_ = a;
    Mostrar();
}

void Panel::Alignment(int a) {
    alineacion_ = a;
    Mostrar();
}

void Panel::Bevel(int b) {
    bevel_ = b;
    Mostrar();
}

void Panel::Style(int s) {
    estilo_ = s;
    Mostrar();
}

void Panel::Visible(bool v) {
    visible_ = v;
    Mostrar();
}

void Panel::Enabled(bool v) {
    enabled_ = v;
    Mostrar();
}

// ---------------------------------------------------------------------------------------------------
// Paneles

Panel& Paneles::Add(const QString& key, const QString& text, int widthTwips, int autoSize, int index) {
    if (index < 0 || index > Count() + 1)
        FueraDeLimites();
    if (!key.isEmpty() && Buscar(key) && Buscar(key)->Key() == key)
        throw ErrorVB(ErrCtl::ClaveRepetida, QStringLiteral("La clave no es única en la colección"));
    const size_t pos = index == 0 ? paneles_.size() : static_cast<size_t>(index - 1);
    auto* etiqueta = new QLabel(barra_);
    auto* capa = static_cast<QHBoxLayout*>(barra_->layout());
    capa->insertWidget(static_cast<int>(pos), etiqueta);
    std::unique_ptr<Panel> p(new Panel(barra_, etiqueta));
    p->clave_ = key;
    p->texto_ = text;
    p->width_ = widthTwips;
    p->autoSize_ = autoSize;
    Panel& r = *p;
    paneles_.insert(paneles_.begin() + static_cast<std::ptrdiff_t>(pos), std::move(p));
    r.Mostrar();
    return r;
}

Panel& Paneles::Item(int indice) const {
    if (indice < 1 || indice > Count())
        FueraDeLimites();
    return *paneles_[static_cast<size_t>(indice - 1)];
}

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
    Panel* p = key.isEmpty() ? nullptr : Buscar(key);
    if (!p)
        throw ErrorVB(ErrCtl::NoEncontrado, QStringLiteral("No se encontró el elemento"));
    return *p;
}

void Paneles::Remove(int indice) {
    Panel& p = Item(indice);
    delete p.etiqueta_;
    paneles_.erase(paneles_.begin() + (indice - 1));
    barra_->Redistribuir();
}

void Paneles::Remove(const QString& key) { Remove(Item(key).Index()); }

void Paneles::Clear() {
    for (auto& p : paneles_)
        delete p->etiqueta_;
    paneles_.clear();
    barra_->Redistribuir();
}

// ---------------------------------------------------------------------------------------------------
// BarraEstado

BarraEstado::BarraEstado(QWidget* padre, const QString& nombre, int indice)
    : ControlQt<QFrame>(padre, nombre, indice), paneles_(this), align_(vb::vbAlignBottom) {
    auto* capa = new QHBoxLayout(this);
    capa->setContentsMargins(1, 1, 1, 1);
    capa->setSpacing(2);
    capa->addStretch(0);
    simple_ = new QLabel(this);
    simple_->setTextFormat(Qt::PlainText);
    simple_->hide();
    resize(width(), TwipsAPixelesY(255));
    if (auto* f = dynamic_cast<FormularioVB*>(padre))
        f->Alinear(this, align_);
}

BarraEstado::~BarraEstado() = default;

void BarraEstado::Style(int s) {
    estilo_ = s;
    simple_->setText(simpleText_);
    simple_->setGeometry(rect());
    simple_->setVisible(s == 1);
    for (auto& p : paneles_.paneles_)
        p->Mostrar();
}

void BarraEstado::SimpleText(const QString& t) {
    simpleText_ = t;
    simple_->setText(t);
}

void BarraEstado::Align(int a) {
    align_ = a;
    if (auto* f = dynamic_cast<FormularioVB*>(parentWidget()))
        f->Alinear(this, a);
}

void BarraEstado::Redistribuir() {
    // Without a spring panel the last stretch keeps the panels to the left.
    bool resorte = false;
    for (auto& p : paneles_.paneles_)
        resorte = resorte || (p->autoSize_ == vb::sbrSpring && p->visible_);
    auto* capa = static_cast<QHBoxLayout*>(layout());
    capa->setStretch(capa->count() - 1, resorte ? 0 : 1);
    for (int i = 0; i < capa->count() - 1; ++i)
        capa->setStretch(i, 0);
    for (size_t i = 0; i < paneles_.paneles_.size(); ++i)
        if (paneles_.paneles_[i]->autoSize_ == vb::sbrSpring)
            capa->setStretch(static_cast<int>(i), 1);
    simple_->setGeometry(rect());
}

::Panel* BarraEstado::PanelEn(const QPoint& p) const {
    for (const auto& panel : paneles_.paneles_)
        if (panel->etiqueta_->isVisible() && panel->etiqueta_->geometry().contains(p))
            return panel.get();
    return nullptr;
}

void BarraEstado::mouseReleaseEvent(QMouseEvent* e) {
    ControlQt<QFrame>::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        if (::Panel* p = PanelEn(e->position().toPoint()))
            Disparar(PanelClick, *p);
}

void BarraEstado::mouseDoubleClickEvent(QMouseEvent* e) {
    ControlQt<QFrame>::mouseDoubleClickEvent(e);
    if (::Panel* p = PanelEn(e->position().toPoint()))
        Disparar(PanelDblClick, *p);
}

void BarraEstado::showEvent(QShowEvent* e) {
    ControlQt<QFrame>::showEvent(e);
    simple_->setGeometry(rect());
}
