/*
 * Two function-local statics hold the folder a host fixed and the folder in use;
 * TomarCarpetaAplicacion rebuilds the latter from the fixed one or the executable's.
 */
#include "framework/CarpetaAplicacion.h"

#include <QCoreApplication>

#include "components/Utilidades.h"

namespace {

QString& Carpeta() {
    static QString c;
    return c;
}
QString& CarpetaFijada() {
    static QString c;
    return c;
}

}  // namespace

QString CarpetaAplicacion() { return Carpeta(); }

void FijarCarpetaAplicacion(const QString& carpeta) {
    CarpetaFijada() = carpeta;
    // An empty folder only clears the fixed one.
    if (!carpeta.isEmpty()) Carpeta() = gUtil().CarpetaDeRuta(carpeta);
}

void TomarCarpetaAplicacion() {
    QString app = CarpetaFijada();
    if (app.isEmpty() && QCoreApplication::instance()) app = QCoreApplication::applicationDirPath();
    Carpeta() = gUtil().CarpetaDeRuta(app);
}
