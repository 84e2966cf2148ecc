#pragma once
// SQLite's quick check of the company database, run at start-up in the background on a read connection of
// its own, so the window does not wait for it. A damaged file is reported in a message as soon as the check
// finds it; until the check has passed, every write of the connection waits for it, and after a failed
// check every write is refused (nothing is written into a damaged file).
#include <QString>

class AccesoDatos;

// Starts the check of the SQLite file behind `datos` and puts the write guard on `datos`. Nothing for
// another engine or an in-memory database.
void IniciarComprobacionBase(AccesoDatos& datos);

// Starts the check of the SQLite file `ruta` (one in WAL mode) before the connection opens it, so that it
// runs while the window is built; IniciarComprobacionBase takes it over when the connection opens the same
// file, and only then is a damaged file reported. Nothing for a missing file or one in another mode.
// Only before this process opens the file: its header is read through a descriptor of its own, and closing
// any descriptor of a file drops every lock the process holds on it.
void AdelantarComprobacionBase(const QString& ruta);

// Waits for the running check; "" when the file passed (or no check ran), else what the check found.
QString EsperarComprobacionBase();

inline const char* const kTituloBaseDaniada = "Base de datos dañada";
