/*
 * Wraps a QTabWidget as a tab control whose tab count, current tab, captions and visibility are
 * read and set by index, each index checked first so a bad one raises ErrorVB. The constructor
 * sizes the tabs, then keeps the last current index so each change of tab fires Click with the tab
 * that was left.
 */
#include "platform/Pestanas.h"

#include <QTabBar>

Pestanas::Pestanas(QWidget* padre, const QString& nombre, int indice, int tabs)
    : ControlQt<QTabWidget>(padre, nombre, indice) {
    Tabs(tabs);
    // Read after Tabs(tabs), so the handler below starts from the tab Qt made current while the
    // pages were added.
    anterior_ = currentIndex();
    connect(this, &QTabWidget::currentChanged, this, [this](int actual) {
        const int previa = anterior_;
        anterior_ = actual;
        // A change to -1 (no current tab) or a repeat of the same index fires nothing; only a real
        // move to a tab reports the previous one.
        if (actual >= 0 && actual != previa)
            Disparar(Click, previa);
    });
}

void Pestanas::Comprobar(int i) const {
    if (i < 0 || i >= count())
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
}

void Pestanas::Tabs(int n) {
    if (n < 1)
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
    while (count() < n) {
        const int i = count();
        auto* pagina = new QWidget;
        pagina->setObjectName(QStringLiteral("%1_Pagina%2").arg(objectName()).arg(i));
        addTab(pagina, QStringLiteral("Tab %1").arg(i));
    }
    // removeTab only takes the page off the bar, so each removed page is deleted here with the
    // controls it holds.
    while (count() > n) {
        QWidget* pagina = widget(count() - 1);
        removeTab(count() - 1);
        delete pagina;
    }
}

void Pestanas::Tab(int i) {
    Comprobar(i);
    setCurrentIndex(i);
}

QString Pestanas::TabCaption(int i) const {
    Comprobar(i);
    return tabText(i);
}

void Pestanas::TabCaption(int i, const QString& c) {
    Comprobar(i);
    setTabText(i, c);
}

bool Pestanas::TabVisible(int i) const {
    Comprobar(i);
    return isTabVisible(i);
}

void Pestanas::TabVisible(int i, bool v) {
    Comprobar(i);
    setTabVisible(i, v);
}

QWidget* Pestanas::Pagina(int i) const {
    Comprobar(i);
    return widget(i);
}
