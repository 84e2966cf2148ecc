#pragma once
// The read-only connections of the grid's reads behind, kept open from one read to the next.
//
// A connection opened afresh costs its read more than many a read costs: the file opened, the program's
// functions registered, and the whole schema parsed at its first statement (2 to 5 ms of processor, more on a
// busy machine), paid by every count, page and part read behind, several to a click. A connection that ended
// its read is kept idle for the next one instead, as many as the reads that run at once. Idle, it holds no
// read transaction and no statement: it holds up no writer and no checkpoint, as the program's own connection
// does not between its statements. A connection is given out only while its file is still the one its name
// leads to (a file replaced or renamed under the program closes it), and it comes back only clean (no
// transaction, no statement, no handler of its last read).
#include "core/FuncionesSqlite.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

struct sqlite3;

class LectoresSqlite : public FuncionesSqlite::LecturaCancelable::Origen {
public:
    // `maximo`: the idle connections kept at most.
    explicit LectoresSqlite(size_t maximo) : maximo_(maximo) {}
    ~LectoresSqlite() override;
    LectoresSqlite(const LectoresSqlite&) = delete;
    LectoresSqlite& operator=(const LectoresSqlite&) = delete;

    // A connection to the file named `ruta`: an idle one of it, else one opened by FuncionesSqlite::AbrirSoloLectura.
    // nullptr when none can be opened (the reason in `error`).
    sqlite3* Tomar(const QByteArray& ruta, QString* error = nullptr) override;
    // Back from its read: kept idle when clean, given out since the last Vaciar and there is room; closed otherwise.
    void Devolver(sqlite3* c) override;
    // Every idle connection closed; those out now are closed when they come back. Nothing of the pool then holds
    // the file once the reads under way have ended.
    void Vaciar();
    // Connections opened so far, and those idle now (tests).
    int Abiertas() const { return abiertas_.load(); }
    size_t Libres() const;

    // Runs `tarea` on one of the threads kept for the reads: an idle one is woken, else one more is started. A
    // thread started afresh waits longer for a processor on a busy machine than one woken from a wait, and every
    // click reads behind. They end with the pool, which waits for them (a task under way ends first).
    void Correr(std::function<void()> tarea);

private:
    void Trabajar();
    struct Conexion {
        sqlite3* c = nullptr;
        QByteArray ruta;
        unsigned generacion = 0;
    };
    mutable std::mutex m_;
    std::vector<Conexion> libres_, prestadas_;
    size_t maximo_;
    unsigned generacion_ = 0;
    std::atomic<int> abiertas_{0};

    std::mutex mh_;
    std::condition_variable cvh_;
    std::deque<std::function<void()>> tareas_;
    std::vector<std::thread> hilos_;
    size_t esperando_ = 0;   // threads idle, waiting for a task
    bool fin_ = false;
};

// A read's connection, taken from the pool and given back, which any other thread may cancel at once.
using LecturaPrestada = FuncionesSqlite::LecturaCancelable;
