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

// Overwrites, in place, the value of every "@Password" pair in the process's arguments (taken as one text
// joined by blanks, as the start-up reads them), up to its ";" or the end, so that the process list
// (/proc/PID/cmdline) no longer shows it. The names and the other pairs stay.
void OcultarClaveEnArgumentos(int argc, char** argv);

// The arguments main() received, for the start-up to hide the password once it has read it.
void RegistrarArgumentosProceso(int argc, char** argv);
void OcultarClaveDelProceso();
