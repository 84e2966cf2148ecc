#pragma once
// Tab control: tabs counted from 0, each with a page that holds its controls; TabVisible,
// TabCaption ("&" marks the access key), the current Tab; Click(PreviousTab) whenever the current tab
// changes, also from code.
#include "platform/ControlesBase.h"

#include <QTabWidget>

class Pestanas : public ControlQt<QTabWidget> {
public:
    explicit Pestanas(QWidget* padre, const QString& nombre = {}, int indice = -1, int tabs = 3);

    int Tabs() const { return count(); }
    void Tabs(int n);                            // adds or removes tabs at the end (at least 1)
    int Tab() const { return currentIndex(); }
    void Tab(int i);                             // ErrorVB 380 outside 0..Tabs-1
    QString TabCaption(int i) const;
    void TabCaption(int i, const QString& c);
    bool TabVisible(int i) const;
    void TabVisible(int i, bool v);
    QWidget* Pagina(int i) const;                // the page that holds tab i's controls

    std::function<void(int PreviousTab)> Click;

private:
    void Comprobar(int i) const;
    int anterior_ = 0;
};
