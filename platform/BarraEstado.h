#pragma once
// Status bar with panels counted from 1 and found by index or key. It keeps itself at the bottom of its
// window (FormularioVB::Alinear).
#include "platform/ControlesBase.h"

#include <QFrame>
#include <QLabel>
#include <memory>
#include <vector>

namespace vb {
constexpr int sbrText = 0, sbrCaps = 1, sbrNum = 2, sbrIns = 3, sbrScrl = 4, sbrTime = 5, sbrDate = 6;
constexpr int sbrNoAutoSize = 0, sbrSpring = 1, sbrContents = 2;
constexpr int sbrNoBevel = 0, sbrInset = 1, sbrRaised = 2;
constexpr int sbrLeft = 0, sbrRight = 1, sbrCenter = 2;
}

class BarraEstado;

class Panel {
public:
    QString Text() const { return texto_; }
    void Text(const QString& t);
    QString Key() const { return clave_; }
    void Key(const QString& k);   // ErrorVB 35602 when another panel has it
    QString ToolTipText() const;
    void ToolTipText(const QString& t);
    QString Tag() const { return tag_; }
    void Tag(const QString& t) { tag_ = t; }
    int Index() const;            // 1-based
    int Width() const;            // twips
    void Width(int twips);
    int MinWidth() const { return minWidth_; }
    void MinWidth(int twips);
    int AutoSize() const { return autoSize_; }
    void AutoSize(int a);         // sbrNoAutoSize, sbrSpring, sbrContents
    int Alignment() const { return alineacion_; }
    void Alignment(int a);        // sbrLeft, sbrRight, sbrCenter
    int Bevel() const { return bevel_; }
    void Bevel(int b);
    int Style() const { return estilo_; }
    void Style(int s);
    bool Visible() const { return visible_; }
    void Visible(bool v);
    bool Enabled() const { return enabled_; }
    void Enabled(bool v);
    QLabel* Etiqueta() const { return etiqueta_; }

private:
    friend class BarraEstado;
    friend class Paneles;
    Panel(BarraEstado* barra, QLabel* etiqueta);
    void Mostrar();
    BarraEstado* barra_;
    QLabel* etiqueta_;
    QString texto_, clave_, tag_;
    int width_ = 1440, minWidth_ = 0, autoSize_ = vb::sbrNoAutoSize, alineacion_ = vb::sbrLeft;
    int bevel_ = vb::sbrInset, estilo_ = vb::sbrText;
    bool visible_ = true, enabled_ = true;
};

// The Panels collection.
class Paneles {
public:
    // Adds a panel (index 0: at the end; else 1-based position). Width in twips.
    Panel& Add(const QString& key = {}, const QString& text = {}, int widthTwips = 1440,
               int autoSize = vb::sbrNoAutoSize, int index = 0);
    int Count() const { return static_cast<int>(paneles_.size()); }
    Panel& Item(int indice) const;           // 1-based; ErrorVB 35600 outside
    Panel& Item(const QString& key) const;   // the key as given first, else case ignored; ErrorVB 35601
    Panel* Buscar(const QString& key) const; // nullptr when no panel has the key
    void Remove(int indice);
    void Remove(const QString& key);
    void Clear();

private:
    friend class BarraEstado;
    friend class Panel;
    explicit Paneles(BarraEstado* barra) : barra_(barra) {}
    BarraEstado* barra_;
    std::vector<std::unique_ptr<Panel>> paneles_;
};

// (Inside the class, ::Panel: QFrame has an enumerator of that name.)
class BarraEstado : public ControlQt<QFrame> {
public:
    explicit BarraEstado(QWidget* padre, const QString& nombre = {}, int indice = -1);
    ~BarraEstado() override;

    Paneles& Panels() { return paneles_; }
    ::Panel& Panels(int indice) { return paneles_.Item(indice); }
    ::Panel& Panels(const QString& key) { return paneles_.Item(key); }

    // Style 1 shows SimpleText across the whole bar instead of the panels.
    int Style() const { return estilo_; }
    void Style(int s);
    QString SimpleText() const { return simpleText_; }
    void SimpleText(const QString& t);
    int Align() const { return align_; }
    void Align(int a);   // vbAlignBottom by default (also vbAlignTop, vbAlignNone)

    std::function<void(::Panel& panel)> PanelClick, PanelDblClick;

    bool RecibeTeclado() const override { return false; }
    void Redistribuir();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    ::Panel* PanelEn(const QPoint& p) const;
    Paneles paneles_;
    QLabel* simple_;
    int estilo_ = 0;
    QString simpleText_;
    int align_;
};
