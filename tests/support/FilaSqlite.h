#pragma once
// The row a statement stands on, each column as a QVariant (NULL as a null QVariant): what the tests that
// read an SQLite file directly compare.
#include <QString>
#include <QVariant>

#include <sqlite3.h>

#include <vector>

inline std::vector<QVariant> FilaSqlite(sqlite3_stmt* st) {
    std::vector<QVariant> fila;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_NULL: fila.emplace_back(); break;
        case SQLITE_INTEGER: fila.emplace_back(static_cast<qlonglong>(sqlite3_column_int64(st, c))); break;
        case SQLITE_FLOAT: fila.emplace_back(sqlite3_column_double(st, c)); break;
        default: fila.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
        }
    }
    return fila;
}
