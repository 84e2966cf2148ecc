/*
 * Converts between twips and pixels using the primary screen's logical DPI, or a fixed DPI set for
 * tests, and applies those conversions to a widget's place and size and to text measurements. The
 * twip/pixel conversions round to whole numbers, so a round trip can drift: at 96 DPI, 7 twips
 * become 0 pixels and read back as 0. Width and height setters reject negative twips with an
 * ErrorVB before the widget changes.
 */
#include "platform/Twips.h"

#include "core/Errores.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace {
// Zero or negative means the screen's DPI is used.
double g_dpiFijo = 0;

double DpiPantalla(bool x) {
    if (g_dpiFijo > 0)
        return g_dpiFijo;
    if (QScreen* s = QGuiApplication::primaryScreen()) {
        const double d = x ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
        if (d > 0)
            return d;
    }
    // With no screen, or a zero reading, 96 DPI is assumed, which gives 15 twips per pixel.
    return 96.0;
}

// std::lround rounds halves away from zero: 7.5 becomes 8 and -7.5 becomes -8.
int Redondear(double v) { return static_cast<int>(std::lround(v)); }

void ComprobarTamano(int twips) {
    if (twips < 0)
        throw ErrorVB(ErrNum::ValorPropiedadNoValido, QStringLiteral("El valor de la propiedad no es válido"));
}
}  // namespace

double DpiLogicoX() { return DpiPantalla(true); }
double DpiLogicoY() { return DpiPantalla(false); }
void FijarDpiLogico(double dpi) { g_dpiFijo = dpi; }
double TwipsPorPixelX() { return 1440.0 / DpiLogicoX(); }
double TwipsPorPixelY() { return 1440.0 / DpiLogicoY(); }

int TwipsAPixelesX(double twips) { return Redondear(twips * DpiLogicoX() / 1440.0); }
int TwipsAPixelesY(double twips) { return Redondear(twips * DpiLogicoY() / 1440.0); }
int PixelesATwipsX(double pixeles) { return Redondear(pixeles * 1440.0 / DpiLogicoX()); }
int PixelesATwipsY(double pixeles) { return Redondear(pixeles * 1440.0 / DpiLogicoY()); }

// A top-level window is placed by its outer frame, so Left and Top include the window manager's
// decoration, while Width and Height measure only the client area.
int LeftTw(const QWidget* w) { return PixelesATwipsX(w->isWindow() ? w->frameGeometry().x() : w->x()); }
int TopTw(const QWidget* w) { return PixelesATwipsY(w->isWindow() ? w->frameGeometry().y() : w->y()); }
int WidthTw(const QWidget* w) { return PixelesATwipsX(w->width()); }
int HeightTw(const QWidget* w) { return PixelesATwipsY(w->height()); }

void FijarLeftTw(QWidget* w, int twips) { w->move(TwipsAPixelesX(twips), w->y()); }
void FijarTopTw(QWidget* w, int twips) { w->move(w->x(), TwipsAPixelesY(twips)); }

void FijarWidthTw(QWidget* w, int twips) {
    ComprobarTamano(twips);
    w->resize(TwipsAPixelesX(twips), w->height());
}

void FijarHeightTw(QWidget* w, int twips) {
    ComprobarTamano(twips);
    w->resize(w->width(), TwipsAPixelesY(twips));
}

// Sizes are checked before anything moves, so a bad width leaves the widget untouched; omitted
// values keep the current pixel geometry.
void MoverTw(QWidget* w, int left, std::optional<int> top, std::optional<int> width, std::optional<int> height) {
    if (width)
        ComprobarTamano(*width);
    if (height)
        ComprobarTamano(*height);
    const int x = TwipsAPixelesX(left);
    const int y = top ? TwipsAPixelesY(*top) : w->y();
    const int an = width ? TwipsAPixelesX(*width) : w->width();
    const int al = height ? TwipsAPixelesY(*height) : w->height();
    w->setGeometry(x, y, an, al);
}

int AnchoTextoTw(const QFont& fuente, const QString& texto) {
    return PixelesATwipsX(QFontMetricsF(fuente).horizontalAdvance(texto));
}
int AnchoTextoTw(const QWidget* w, const QString& texto) { return AnchoTextoTw(w->font(), texto); }

int AltoTextoTw(const QFont& fuente, const QString& texto) {
    const QStringList lineas = texto.split(QLatin1Char('\n'));
    // An empty text still counts as one line; "a\nb" is two lines of the font's line spacing.
    return PixelesATwipsY(QFontMetricsF(fuente).lineSpacing() * std::max<qsizetype>(1, lineas.size()));
}
int AltoTextoTw(const QWidget* w, const QString& texto) { return AltoTextoTw(w->font(), texto); }
