#pragma once
// Termination signals (SIGTERM, SIGINT, SIGHUP) close the program the way its close box does: the signal
// handler only writes one byte into a pipe; the window thread reads it and closes the main window, so
// the exit time is written and the shared instances are released as on a normal close.
//
// A write past the file-size limit (SIGXFSZ) does not end the process: the write fails, and the connection
// tells it as a full disk (FuncionesSqlite::FaltaEspacio).
//
// From the first termination signal on nobody is there to answer: a box or dialog that waits (a start-up
// box, the login, a dialog over the window) is closed as Escape would close it, and any later one takes that
// answer unseen (ServicioMensajes::NadieResponde), so that a start waiting on a person goes on to its end: a
// failed start ends there, one that gets its window closes it as soon as it is shown (so the entry row written
// by the start-up gets its exit time); a close that a busy loop drops is tried again a few times.
//
// A fatal signal (SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL) writes the signal and a backtrace to the
// program's log (its standard error) before the process ends as it would have.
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
