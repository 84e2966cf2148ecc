#pragma once
// Status bar with panels counted from 1 and found by index or key. It keeps itself at the bottom of its
// window (FormularioVB::Alinear).
#include "platform/ControlesBase.h"

#include <QFrame>
#include <QLabel>
#include <QString>
#include <memory>
#include <vector>

namespace vb {
constexpr int sbrNoAutoSize = 0, sbrSpring = 1, sbrContents = 2;
}

// The key of the panel that carries its window's messages (what a box named as not taken stays there).
inline const QString kPanelMensajes = QStringLiteral("MENSAJE");

class BarraEstado;

class Panel {
public:
    QString Text() const { return texto_; }
    void Text(const QString& t);
    QString Key() const { return clave_; }
    void Key(const QString& k);   // ErrorVB 35602 when another panel has it
    QString ToolTipText() const;
    void ToolTipText(const QString& t);
    int Index() const;            // 1-based
    int Width() const;            // twips
    void Width(int twips);
    QLabel* Etiqueta() const { return etiqueta_; }

private:
    friend class BarraEstado;
    friend class Paneles;
    Panel(BarraEstado* barra, QLabel* etiqueta);
    void Mostrar();
    BarraEstado* barra_;
    QLabel* etiqueta_;
    QString texto_, clave_;
    int width_ = 1440, autoSize_ = vb::sbrNoAutoSize;   // autoSize_: sbrNoAutoSize, sbrSpring, sbrContents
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

    int Align() const { return align_; }
    void Align(int a);   // vbAlignBottom by default (also vbAlignTop, vbAlignNone)

    std::function<void(::Panel& panel)> PanelClick, PanelDblClick;

    bool RecibeTeclado() const override { return false; }
    void Redistribuir();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    ::Panel* PanelEn(const QPoint& p) const;
    Paneles paneles_;
    int align_;
};
