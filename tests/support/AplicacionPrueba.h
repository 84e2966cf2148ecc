#pragma once
// The QApplication of a test program: made on the first call, named after the test program, headless
// unless the environment names a platform, and kept for the whole run (windows of several tests share it).
// The message boxes are then the platform's windows (platform/MensajesEnVentanas.h), as in the program.
#include <QApplication>
#include <QProcess>

// Null, and the running test failed, when something made a plain QCoreApplication before (no window can
// be shown then): a test's result may not depend on which tests ran before it.
QApplication* AplicacionDePrueba();

// A program of the same build, by its path under the build folder ("app/relvanta",
// "tests/robot/relvanta-robot"); "" when it is not built.
QString ProgramaDeLaConstruccion(const QString& ruta);

// Prepares `proceso` to run one of the build's programs headless, its settings in `carpetaConfiguracion`
// (never the user's).
void EntornoDelPrograma(QProcess& proceso, const QString& carpetaConfiguracion);
