#pragma once
// Reading the start-up's command line: pairs written as name, "=", value and ";".
#include <QString>

struct ParametrosInicio {
    QString parametroAdicional;
    QString menu;
    QString servidor;      // as typed; a leading "#" selects Oracle
    QString baseDatos;
    QString usuario;       // login name
    QString clave;         // password: never logged or shown
    QString usuarioLogeado;
    QString caja = QStringLiteral("1");
};

// The value of one parameter by the start-up's rule; `hayValorSinPuntoYComa` says what an occurrence with no
// ";" after it gives (the rest of the text, or empty).
QString LeerParametro(const QString& comando, const QString& nombre, const QString& porDefecto,
                      bool restoSinPuntoYComa);

ParametrosInicio LeerLineaComandos(const QString& comando);

// The server name handed to the data-access component: the part after the first "/", and of that the part
// before the first ":".
QString NombreServidor(const QString& servidor);
