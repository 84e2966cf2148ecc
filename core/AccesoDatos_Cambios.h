#pragma once
// The log of the rows one SQLite connection writes, fed by SQLite's update hook: what lets a reader that
// keeps rows of its own (the grid's list of row ids) follow a few written rows instead of reading all again.
#include "core/AccesoDatos.h"

#include <QByteArray>

#include <vector>

struct AccesoDatos::RegistroCambios {
    // Room for the rows of many small writes; a larger run of writes drops the log (readers read again).
    static constexpr size_t kMaximo = 4096;
    struct Fila {
        quint32 tabla;   // index in `tablas`
        qint64 rowid;
    };
    struct Tabla {
        QByteArray esquema, nombre;
    };
    std::vector<Tabla> tablas;
    std::vector<Fila> filas;
    quint64 base = 0;        // the sequence number of filas[0]
    quint64 secuencia = 0;   // the next one: always base + filas.size()
    // Transactions rolled back after writing: the rows they wrote are back as they were, unseen by the hook.
    quint64 deshechas = 0;
    bool escribiendo = false;   // rows written since the last commit or rollback

    void Anotar(const char* esquema, const char* tabla, qint64 rowid);
};
