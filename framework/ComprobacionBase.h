#pragma once
// SQLite's integrity check of the company database, run at start-up in the background on a read connection
// of its own, so that neither the window nor the first writes wait for it. It reads every page, and every
// index against its table. A damaged file is reported in a message as soon as the check finds it, and from
// then on every write is refused (nothing more is written into a damaged file); writes made while it still
// runs go through, as SQLite itself refuses a page it finds damaged.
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

// The program's start: a check started after RetenerComprobacionBase waits, before it reads the file, for
// SoltarComprobacionBase (the window's first paint) or kRetencionMaximaMs, whichever comes first, so that
// it does not compete with the window being built and drawn. Nothing else changes: writes go ahead
// meanwhile as while it runs, and a damaged file is reported once it has been read. A test may hold it
// longer (`limiteMs`), so that only a release it makes ends the hold.
inline constexpr int kRetencionMaximaMs = 2000;
void RetenerComprobacionBase(int limiteMs = kRetencionMaximaMs);
void SoltarComprobacionBase();

// Tests: how the hold of the check started last ended: let go (or never held), past its limit, or not yet.
enum class FinRetencion { Ninguno, Soltada, PorTiempo };
FinRetencion FinDeRetencion();
// Waits until the check started last waits in its hold (true), or is past it or ended (false).
bool EsperarComprobacionRetenida();

// Waits for the running check; "" when the file passed (or no check ran), else what the check found.
// The program itself never waits for it.
QString EsperarComprobacionBase();

// Whether the check started last has ended (true when none runs).
bool ComprobacionBaseTerminada();

// The close: a check still reading is stopped and its connection closed, so that the program's connection,
// closed next, is the file's last and takes the WAL back into the file (a reader still open would leave the
// run's writes in "-wal" alone). Nothing is reported of a check stopped half way.
void DetenerComprobacionBase();

// Tests: while held, a check waits once it is inside its read (its read lock on the file taken) until it is
// let go or stopped; EsperarComprobacionEnLectura waits until it is there (true) or has ended (false).
void RetenerComprobacionEnLectura(bool retener);
bool EsperarComprobacionEnLectura();

inline const char* const kTituloBaseDaniada = "Base de datos dañada";

// The check's thread: its name, and its scheduling priority (nice) below the window's.
inline const char* const kHiloComprobacion = "rv-comprobacion";
inline constexpr int kPrioridadComprobacion = 10;
