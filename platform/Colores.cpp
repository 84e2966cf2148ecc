/*
 * Converts between the platform's colour numbers and QColor: the low byte is red, the next green
 * and the third blue, and a value with the high bit set names a system colour read from the
 * application palette.
 */
#include "platform/Colores.h"

#include <QGuiApplication>
#include <QPalette>

#include <cstdint>

namespace vb {

QColor ColorDesdeVB(long valor) {
    const auto u = static_cast<uint32_t>(valor);
    if (u & 0x80000000u) {
        // Without an application object, a default-constructed QPalette is used.
        const QPalette pal = QGuiApplication::instance() ? QGuiApplication::palette() : QPalette();
        switch (u & 0xFFu) {
        case 0x05: return pal.color(QPalette::Base);
        case 0x08: return pal.color(QPalette::Text);
        case 0x0D: return pal.color(QPalette::Highlight);
        case 0x0E: return pal.color(QPalette::HighlightedText);
        case 0x0F: return pal.color(QPalette::Button);
        case 0x11: return pal.color(QPalette::Disabled, QPalette::Text);
        case 0x12: return pal.color(QPalette::ButtonText);
        case 0x17: return pal.color(QPalette::ToolTipText);
        case 0x18: return pal.color(QPalette::ToolTipBase);
        default: return QColor(Qt::gray);
        }
    }
    // 0x0080FF gives red 255, green 128 and blue 0; the top byte is ignored.
    return QColor(static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF));
}

long ColorAVB(const QColor& color) {
    const QColor c = color.toRgb();
    return static_cast<long>(c.red()) + 256L * c.green() + 65536L * c.blue();
}

}  // namespace vb
