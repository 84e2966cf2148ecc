#pragma once

#include <QIcon>
#include <QStyle>

#include <vector>

// The tool bars' and buttons' standard pictures are Qt's own built-in images, the same on every desktop as
// the window's bitmaps were, and the same pixels the style gives when the desktop's icon theme has none.
// The style is asked only for a picture not among them.
QIcon IconoEstandar(QStyle::StandardPixmap cual);

// The pictures taken from the built-in images.
std::vector<QStyle::StandardPixmap> IconosEstandarPropios();
