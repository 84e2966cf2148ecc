#pragma once
// Texts a person cannot read whole on a window: captions, labels, button texts and grid column headers
// wider than the place they have, or covered by a control over them. One line per text, naming the widget.
#include <QStringList>

class QWidget;

QStringList TextosCortados(const QWidget* ventana);
