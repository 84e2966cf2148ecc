#pragma once
// What the programs that only tests start share: the library's connection to the database file a test
// built, as the user "prueba" of business unit 1.
#include "core/AccesoDatos.h"
#include "framework/ModGlobal.h"

#include <QSaveFile>
#include <QString>

inline bool ConectarBaseDePrueba(const char* archivo) {
    AccesoDatos& datos = gDatos();
    datos.setServidor(QStringLiteral("local"));
    datos.setBaseDatos(QString::fromLocal8Bit(archivo));
    datos.setUsuario(QStringLiteral("prueba"));
    if (!datos.Conectar(false, 3, QString(), true, false))
        return false;
    gUsuario = QStringLiteral("prueba");
    gUnidadNegocio = QStringLiteral("   1");
    return true;
}

// A report for the test replaced whole or not at all: a test reading it mid-write would see an empty
// screen and miss the point it meant to click.
inline void EscribirEntero(const QString& ruta, const QString& texto) {
    QSaveFile f(ruta);
    if (f.open(QIODevice::WriteOnly | QIODevice::Text)) {
        f.write(texto.toUtf8());
        f.commit();
    }
}
