/*
 * Installs Qt's Spanish translation on the running application at most once, keeping the installed
 * translator in a static so that repeated calls return true without loading it again.
 */
#include "platform/TraduccionesQt.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

bool InstalarTraduccionesQt() {
    static QTranslator* instalada = nullptr;
    if (instalada)
        return true;
    if (!QCoreApplication::instance())
        return false;
    // The program speaks Spanish whatever the workstation's locale: "qtbase_es" (its regional variant first).
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Spanish, QLocale::Argentina), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    instalada = t;
    // The translator dies with the application; clearing the static lets a later application
    // install its own.
    QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { instalada = nullptr; });
    return true;
}
