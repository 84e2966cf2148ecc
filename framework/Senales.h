#pragma once
// Termination signals (SIGTERM, SIGINT, SIGHUP) close the program the way its close box does: the signal
// handler only writes one byte into a pipe; the window thread reads it and closes the main window, so
// the exit time is written and the shared instances are released as on a normal close.
class QWidget;

// Installs the handlers (once per process) and makes `ventana` the window to close; a null window, or one
// already destroyed, makes a signal quit the application's event loop instead. Calling it again only
// changes the window.
void CerrarAlRecibirSenal(QWidget* ventana);

// Number of termination signals handled since start (tests).
int SenalesAtendidas();
