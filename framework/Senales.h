#pragma once
// Termination signals (SIGTERM, SIGINT, SIGHUP) close the program the way its close box does: the signal
// handler only writes one byte into a pipe; the window thread reads it and closes the main window, so
// the exit time is written and the shared instances are released as on a normal close.
//
// A write past the file-size limit (SIGXFSZ) does not end the process: the write fails, and the connection
// tells it as a full disk (FuncionesSqlite::FaltaEspacio).
//
// A signal that comes while there is no window to close yet (during the start-up, or while the window
// is loading) is kept and acted on as soon as the window is shown; a close that a busy loop drops is
// tried again a few times.
class QWidget;

// Installs the handlers (once per process) and makes `ventana` the window to close; null means "no window
// yet". Give the main window once it is shown and the event loop runs (a window closed before the loop
// starts would leave the loop without a window to end it). Calling it again only changes the window.
void CerrarAlRecibirSenal(QWidget* ventana);

// True while a termination signal is closing the window: nobody may be there to answer a box, so the
// window drops what would need a question (text left in an editor) instead of asking.
bool CierrePorSenal();

// Number of termination signals read since start (tests).
int SenalesAtendidas();
