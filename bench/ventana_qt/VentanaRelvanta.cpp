// The start-up benchmark's yardstick for the survey window: the same window, with its widgets, fonts and
// design size, shown maximized as the program shows it, but with no start-up behind it (no database, no
// configuration, no lists): what the window alone costs to appear.
#include <QApplication>

#include <thread>

#ifdef RV_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "survey/frmRelvanta.h"

int main(int argc, char** argv) {
#ifdef RV_FONTCONFIG
    // As the program does: the font configuration read while the display is connected.
    std::thread fuentes([] { FcInit(); });
#endif
    QApplication app(argc, argv);
#ifdef RV_FONTCONFIG
    fuentes.join();
#endif
    frmRelvanta ventana;
    ventana.Load = nullptr;
    ventana.Show();
    return app.exec();
}
