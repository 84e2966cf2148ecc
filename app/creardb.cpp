// relvanta-creardb OUT.db script1.sql [script2.sql ...]
// Creates a new SQLite database file for the program and runs the scripts on it in order, with the
// program's collation and functions registered. Refuses an existing file; on any failure nothing
// is left behind and the exit status is 1.
#include "core/FuncionesSqlite.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: relvanta-creardb ARCHIVO.db script.sql [script.sql ...]\n");
        return 2;
    }
    QString error;
    if (!FuncionesSqlite::CrearBaseSqlite(args.front(), args.mid(1), &error)) {
        std::fprintf(stderr, "relvanta-creardb: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
