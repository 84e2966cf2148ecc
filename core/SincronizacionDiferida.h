#pragma once
// A write whose commit does not wait for the disk: for the start-up's entry row, written before the
// window first shows. The commit reaches the WAL log (other connections see it at once) but its sync to
// the disk runs right after on the helper thread (HiloAuxiliar), instead of holding the window's thread
// while the disk answers. Only the file's WAL mode makes this safe: a commit not yet synced can be lost
// to a power cut, never leave the file damaged. Every other commit keeps the connection's own sync.
#include <functional>

struct sqlite3;

namespace FuncionesSqlite {

// Runs `escritura` (a few rows) on `db` with its commits written without waiting for the disk (nor, while
// the log is still empty, for its header), then queues the sync of the log and of its folder on the
// helper thread and gives back the connection's sync setting (also when `escritura` throws). For a
// handle that is not a file in WAL mode with full sync, runs it as is.
void EscribirSinEsperarDisco(sqlite3* db, const std::function<void()>& escritura);

// Waits for a background sync started by EscribirSinEsperarDisco (none running: returns at once); true
// when the last one synced the log.
bool EsperarSincronizacionDiferida();

}  // namespace FuncionesSqlite
