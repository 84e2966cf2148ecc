/*
 * Gives the test programs one shared QApplication and ways to run the build's other programs.
 * AplicacionDePrueba reuses any application that already exists, or else makes one, headless
 * unless the environment names a platform. ProgramaDeLaConstruccion finds a program by its path
 * from the test executable's own path. EntornoDelPrograma gives a child process the offscreen
 * platform and its own settings folder.
 */
#include "AplicacionPrueba.h"

#include "platform/MensajesEnVentanas.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcessEnvironment>

#include <string>

QApplication* AplicacionDePrueba() {
    // The boxes are the windows' from the first window test on, as in the program.
    InstalarMensajesEnVentanas();
    if (QCoreApplication* existente = QCoreApplication::instance()) {
        QApplication* app = qobject_cast<QApplication*>(existente);
        if (!app)
            ADD_FAILURE() << "a plain QCoreApplication was made before this test: no window can be shown";
        return app;
    }
    // Only set when empty, so a run that names a real display still gets its windows.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Static because QApplication keeps argc by reference and the argv pointers for its whole
    // life.
    static std::string nombre = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(u'/', -1).toStdString();
    static int argc = 1;
    static char* argv[] = {nombre.data(), nullptr};
    return new QApplication(argc, argv);   // lives for the whole test program
}

QString ProgramaDeLaConstruccion(const QString& ruta) {
    // Test programs live in <build>/tests/.
    const QString aqui = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    // Example: executable /b/tests/t with "app/relvanta" gives /b/app/relvanta; canonicalFilePath
    // gives "" when that file does not exist.
    return QFileInfo(QFileInfo(aqui).path() + QStringLiteral("/../") + ruta).canonicalFilePath();
}

void EntornoDelPrograma(QProcess& proceso, const QString& carpetaConfiguracion) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Always offscreen here, whatever the caller's environment says, unlike AplicacionDePrueba.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), carpetaConfiguracion);
    proceso.setProcessEnvironment(env);
}
