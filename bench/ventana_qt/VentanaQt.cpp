// The start-up benchmark's yardstick: a bare Qt Widgets window with the survey window's title and design
// size, shown maximized as the survey window is; nothing else.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget ventana;
    ventana.setWindowTitle(QStringLiteral("Carga de Relvanta"));
    // 10110 x 8085 twips at the screen's logical resolution.
    ventana.resize(10110 * ventana.logicalDpiX() / 1440, 8085 * ventana.logicalDpiY() / 1440);
    ventana.showMaximized();
    return app.exec();
}
