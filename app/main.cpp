#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QThread>
#include <QTimer>

#include <memory>
#include <thread>
#include <vector>

#ifdef RV_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "components/AccesoDatos.h"
#include "framework/Inicio.h"
#include "framework/LineaComandos.h"
#include "framework/Senales.h"
#include "survey/frmRelvanta.h"

namespace {

// QSettings shares a parsed file only with the readers open on it at the time (its cache of closed files takes
// none as large as this index): the readers stay open until the window's icons have been looked up.
std::vector<std::unique_ptr<QSettings>> LeerIndiceHicolor(QThread* destino) {
    std::vector<std::unique_ptr<QSettings>> abiertos;
    QStringList datos = qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (datos.isEmpty())
        datos = {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")};
    datos.prepend(QDir::homePath() + QStringLiteral("/.local/share"));
    for (const QString& d : std::as_const(datos)) {
        const QString indice = d + QStringLiteral("/icons/hicolor/index.theme");
        if (!QFileInfo::exists(indice)) continue;
        auto lector = std::make_unique<QSettings>(indice, QSettings::IniFormat);
        (void)lector->allKeys();
        lector->moveToThread(destino);
        abiertos.push_back(std::move(lector));
    }
    return abiertos;
}

}  // namespace

int main(int argc, char** argv) {
    // The start-up overwrites the password in these once it has read it (the process list shows them).
    RegistrarArgumentosProceso(argc, argv);
#ifdef RV_FONTCONFIG
    // The font configuration is read the first time the window measures a text; read on a thread of its
    // own it overlaps the connection to the display.
    std::thread fuentes([] { FcInit(); });
#endif
    // The toolbar's first standard icon looks in the icon theme, and every theme's lookups end in
    // "hicolor": its index parsed here overlaps the connection to the display.
    std::vector<std::unique_ptr<QSettings>> indicesIconos;
    std::thread iconos([&indicesIconos, principal = QThread::currentThread()] {
        indicesIconos = LeerIndiceHicolor(principal);
    });
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("relvanta"));
    QApplication::setApplicationVersion(QLatin1String(VersionPrograma));

    // Handlers first: a signal that arrives during the start-up waits in its pipe and closes the window as
    // soon as the event loop runs, so the entry row written by the start-up still gets its exit time.
    CerrarAlRecibirSenal(nullptr);

    // The file's quick check runs while the window is built: the start-up's first write waits for it.
    AdelantarComprobacionArchivo();

#ifdef RV_FONTCONFIG
    fuentes.join();
#endif
    iconos.join();

    // The window's load runs the start-up from the command line of the process; a failed connection or a
    // refused user ends the process inside.
    frmRelvanta ventana;
    indicesIconos.clear();
    ventana.Show();
    if (ventana.Descargada()) return 0;
    if (!gDatos().Conectado()) return 1;
    // Once the event loop runs: a close requested before it would leave the loop with no window to end it.
    QTimer::singleShot(0, &ventana, [&ventana] { CerrarAlRecibirSenal(&ventana); });
    const int codigo = app.exec();
    CerrarAlRecibirSenal(nullptr);
    return codigo;
}
