#pragma once
// Sizes and places are kept in twips (1/1440 inch), as the windows are designed:
// pixels = twips x logical DPI / 1440, and back.
#include <QString>
#include <optional>

class QFont;
class QWidget;

double DpiLogicoX();
double DpiLogicoY();
// Fixes the DPI (tests, for sizes that do not depend on the screen); 0 goes back to the screen's.
void FijarDpiLogico(double dpi);

double TwipsPorPixelX();   // 15 at 96 DPI
double TwipsPorPixelY();

int TwipsAPixelesX(double twips);
int TwipsAPixelesY(double twips);
int PixelesATwipsX(double pixeles);
int PixelesATwipsY(double pixeles);

// Geometry of any widget in twips, relative to its parent (to the screen for a window).
// A negative width or height throws ErrorVB 380 (invalid property value), as the platform does.
int LeftTw(const QWidget* w);
int TopTw(const QWidget* w);
int WidthTw(const QWidget* w);
int HeightTw(const QWidget* w);
void FijarLeftTw(QWidget* w, int twips);
void FijarTopTw(QWidget* w, int twips);
void FijarWidthTw(QWidget* w, int twips);
void FijarHeightTw(QWidget* w, int twips);
void MoverTw(QWidget* w, int left, std::optional<int> top = std::nullopt, std::optional<int> width = std::nullopt,
             std::optional<int> height = std::nullopt);

// The place-and-size properties of a control, in twips, over the widget that `D::WidgetTw()` gives: one
// copy for every wrapper. A window that measures itself another way hides the members it changes.
template <class D>
class GeometriaTw {
public:
    int Left() const { return LeftTw(Yo()); }
    void Left(int twips) { FijarLeftTw(Yo(), twips); }
    int Top() const { return TopTw(Yo()); }
    void Top(int twips) { FijarTopTw(Yo(), twips); }
    int Width() const { return WidthTw(Yo()); }
    void Width(int twips) { FijarWidthTw(Yo(), twips); }
    int Height() const { return HeightTw(Yo()); }
    void Height(int twips) { FijarHeightTw(Yo(), twips); }
    void Move(int left, std::optional<int> top = std::nullopt, std::optional<int> width = std::nullopt,
              std::optional<int> height = std::nullopt) {
        MoverTw(Yo(), left, top, width, height);
    }

private:
    QWidget* Yo() const { return static_cast<const D*>(this)->WidgetTw(); }
};

// Width and height of a text in a font (a widget's own font), in twips.
int AnchoTextoTw(const QFont& fuente, const QString& texto);
int AnchoTextoTw(const QWidget* w, const QString& texto);
int AltoTextoTw(const QFont& fuente, const QString& texto = QStringLiteral("X"));
int AltoTextoTw(const QWidget* w, const QString& texto = QStringLiteral("X"));
