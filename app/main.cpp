#include <QApplication>
#include <QTimer>

#include "components/AccesoDatos.h"
#include "framework/Inicio.h"
#include "framework/Senales.h"
#include "framework/VentanaCarga.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("relvanta"));
    QApplication::setApplicationVersion(QLatin1String(VersionPrograma));

    // Handlers first: a signal that arrives during the start-up waits in its pipe and closes the window as
    // soon as the event loop runs, so the entry row written by the start-up still gets its exit time.
    CerrarAlRecibirSenal(nullptr);

    // The command line of the process; a failed connection or a refused user ends the process inside.
    QString cadenaConexion;
    IniciaSistema(false, QString(), cadenaConexion, 3);
    if (!gDatos().Conectado()) return 1;

    VentanaCarga ventana;
    ventana.Show();
    // Once the event loop runs: a close requested before it would leave the loop with no window to end it.
    QTimer::singleShot(0, &ventana, [&ventana] { CerrarAlRecibirSenal(&ventana); });
    const int codigo = app.exec();
    CerrarAlRecibirSenal(nullptr);
    return codigo;
}
