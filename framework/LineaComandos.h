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

// Whether the parameters name something to connect to: a server or a database (SQLite takes a file alone).
bool NombraConexion(const ParametrosInicio& p);
// What a start with a command line that names neither says: that, and the form the command line takes.
QString AvisoSinConexion();

// The server name handed to the data-access component: the part after the first "/", and of that the part
// before the first ":".
QString NombreServidor(const QString& servidor);

// The one character a password is replaced with in the process's arguments, whatever its length.
inline constexpr char kMascaraClave = '*';

// Overwrites, in place, the value of every "@Password" pair in the process's arguments (taken as one text
// joined by blanks, as the start-up reads them), from its first character after "=" up to its ";" or the
// end, with one kMascaraClave, so that the process list (/proc/PID/cmdline) shows neither the password nor
// its length. Each argument keeps its storage: what follows the value moves up and the freed bytes at the
// argument's end become terminators. The names and the other pairs stay.
void OcultarClaveEnArgumentos(int argc, char** argv);

// The first call of main(): copies the arguments, hides the password in the process's own ones at once
// (OcultarClaveEnArgumentos) and gives the copy, which the program reads from then on (it lives until the
// process ends); the copy is registered for OcultarClaveDelProceso. `argc` stays as it is.
char** ProtegerArgumentosProceso(int& argc, char** argv);

// The arguments the program reads (main()'s, or the copy), for the start-up to hide the password in them
// once it has read it.
void RegistrarArgumentosProceso(int argc, char** argv);
void OcultarClaveDelProceso();
