#include <QApplication>

#include "components/AccesoDatos.h"
#include "framework/Inicio.h"
#include "framework/Senales.h"
#include "framework/VentanaCarga.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("relvanta"));
    QApplication::setApplicationVersion(QLatin1String(VersionPrograma));

    // The command line of the process; a failed connection or a refused user ends the process inside.
    QString cadenaConexion;
    IniciaSistema(false, QString(), cadenaConexion, 3);
    if (!gDatos().Conectado()) return 1;

    VentanaCarga ventana;
    CerrarAlRecibirSenal(&ventana);
    ventana.Show();
    const int codigo = app.exec();
    CerrarAlRecibirSenal(nullptr);
    return codigo;
}
