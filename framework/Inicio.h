#pragma once
// The program's start-up: command line (or the workstation's INI file), company connection, statistics
// connection, pick-list and configuration set-up, access check and the access log's entry row.
#include <QString>

#include "framework/CarpetaAplicacion.h"

// Runs the start-up once, before the main window is shown.
//   permitirIni       with an empty command line, read the connection from the INI file's section
//                     "<WORKSTATION>|<SESSION>BaseDeDatos" (Servidor, DbName, Usuario, UserPassWord)
//   comando           replaces the process's command line when not empty
//   cadenaConexion    connection text handed to the connect (in and out: filled for an Oracle server)
//   ubicacionCursor   handed to the connect unchanged (3: client-side cursors)
// When no connection can be made the process ends through the exit hook (TerminarProceso) after a
// message that says why; a user without the grant is refused the same way by the access check. A later
// step that fails is reported in one warning and the rest of the set-up is skipped, but the access check
// is still made.
void IniciaSistema(bool permitirIni, const QString& comando, QString& cadenaConexion, int ubicacionCursor);

// Before the main window is built: starts the quick check of the SQLite file the process's command line
// names, so that it runs while the window is built (the start-up takes it over once connected to that file).
void AdelantarComprobacionArchivo();

// Right after it: opens the connections to the SQLite file the command line names and to its statistics
// file (when there is one), and has their schemas read on threads of their own while the window is
// built; the start-up takes them over (AccesoDatos::AnticiparApertura). `comando` replaces the process's
// command line when not empty, as in IniciaSistema.
void AnticiparConexiones(const QString& comando = QString());

// The process's own command line: its arguments after the program's name, joined by blanks.
QString LineaComandosProceso();

// The help file of the program's windows (set by the start-up).
QString ArchivoAyuda();

// The program's version as the status bar shows it ("V.1.0.0"): the application's version when it has
// one of the form major.minor.revision, else VersionPrograma.
QString TextoVersion();
inline constexpr const char* VersionPrograma = "1.0.0";
