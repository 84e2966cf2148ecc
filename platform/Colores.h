#pragma once
// The platform's colours: colour values are red + 256 x green + 65536 x blue (the named constants vbRed,
// vbButtonFace ... are in platform/ControlesBase.h). Values with the high bit set (0x80000000 + n) name a
// system colour; the common ones (5 window, 8 window text, 13/14 highlight, 15 button face, 17 grey text,
// 18 button text, 23/24 tooltip) map to the application palette, the rest to grey.
#include <QColor>

namespace vb {

QColor ColorDesdeVB(long valor);
long ColorAVB(const QColor& color);   // alpha is dropped

}  // namespace vb
