#pragma once
// The program's folder and its workstation INI file: what the start-up and the statistics database both
// read, kept here so that neither of them includes the other.
#include <QString>

// The program's folder with its trailing separator, as the start-up took it (the executable's folder,
// unless a host or a test fixed another with FijarCarpetaAplicacion; empty: back to the executable's).
QString CarpetaAplicacion();
void FijarCarpetaAplicacion(const QString& carpeta);
// The start-up's first step: takes the folder now (the one fixed, else the executable's).
void TomarCarpetaAplicacion();

// The INI file of the workstation settings, a bare name looked up by ArchivoIni.
inline constexpr const char* ArchivoIniPrograma = "KM400qt.INI";
