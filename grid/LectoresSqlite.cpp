/*
 * Pools idle read-only SQLite connections by file path and runs read tasks on worker threads that
 * are added only when needed. Tomar lends an idle connection of the same path, newest first, or
 * opens a fresh one, and records it in prestadas_. Devolver moves it back to libres_ only when it
 * is clean, belongs to the current generation and there is room; otherwise it closes it. Vaciar
 * raises the generation, so every connection lent before that call is closed when it comes back.
 * m_ guards the connection lists, and mh_ guards the task queue, the threads and the idle count.
 */
#include "grid/LectoresSqlite.h"

#include "core/FuncionesSqlite.h"

#include <algorithm>

#include <sqlite3.h>

LectoresSqlite::~LectoresSqlite() {
    {
        // fin_ is set under mh_, so a worker cannot miss it between its check and its wait.
        std::lock_guard<std::mutex> l(mh_);
        fin_ = true;
    }
    cvh_.notify_all();
    for (std::thread& h : hilos_)
        h.join();
    for (const Conexion& l : libres_)
        sqlite3_close(l.c);
}

void LectoresSqlite::Correr(std::function<void()> tarea) {
    std::lock_guard<std::mutex> l(mh_);
    tareas_.push_back(std::move(tarea));
    // A thread is started only when the waiting threads are fewer than the queued tasks. With one
    // waiting and two tasks queued after the push, a second thread is started.
    if (esperando_ >= tareas_.size())
        cvh_.notify_one();
    else
        hilos_.emplace_back([this] { Trabajar(); });
}

void LectoresSqlite::Trabajar() {
    std::unique_lock<std::mutex> l(mh_);
    for (;;) {
        // Queued tasks are taken before fin_ is looked at, so tasks already queued still run
        // before the destructor's join returns.
        if (!tareas_.empty()) {
            std::function<void()> tarea = std::move(tareas_.front());
            tareas_.pop_front();
            l.unlock();
            tarea();
            tarea = nullptr;   // what it holds goes on this thread, before the next wait
            l.lock();
            continue;
        }
        if (fin_)
            return;
        // While counted here, Correr wakes this thread instead of starting another one. A spurious
        // wakeup just loops back to the checks.
        ++esperando_;
        cvh_.wait(l);
        --esperando_;
    }
}

sqlite3* LectoresSqlite::Tomar(const QByteArray& ruta, QString* error) {
    std::vector<sqlite3*> cerrar;
    sqlite3* c = nullptr;
    {
        std::lock_guard<std::mutex> l(m_);
        // The newest first: its pages are the likeliest still in its cache.
        while (!libres_.empty() && !c) {
            Conexion libre = libres_.back();
            libres_.pop_back();
            // Of another file, or of a file no longer under its name: of no use any more.
            if (libre.ruta != ruta || FuncionesSqlite::ArchivoMovido(libre.c)) {
                // These are closed after m_ is released, so other threads are not held up by
                // sqlite3_close.
                cerrar.push_back(libre.c);
                continue;
            }
            c = libre.c;
            prestadas_.push_back(libre);
        }
    }
    for (sqlite3* v : cerrar)
        sqlite3_close(v);
    if (c)
        return c;
    // Opening happens outside the lock. abiertas_ counts only connections opened afresh, never
    // reused ones.
    c = FuncionesSqlite::AbrirSoloLectura(ruta, error);
    if (!c)
        return nullptr;
    abiertas_.fetch_add(1);
    std::lock_guard<std::mutex> l(m_);
    prestadas_.push_back({c, ruta, generacion_});
    return c;
}

void LectoresSqlite::Devolver(sqlite3* c) {
    if (!c)
        return;
    // Clean: no statement left and no transaction open, nothing of the read's own handler.
    sqlite3_progress_handler(c, 0, nullptr, nullptr);
    const bool limpia = sqlite3_next_stmt(c, nullptr) == nullptr && sqlite3_get_autocommit(c);
    bool guardar = false;
    {
        std::lock_guard<std::mutex> l(m_);
        // A pointer that was never lent by this pool is not in prestadas_, so it is simply closed.
        const auto p = std::find_if(prestadas_.begin(), prestadas_.end(), [c](const Conexion& x) { return x.c == c; });
        if (p != prestadas_.end()) {
            // With maximo_ 4 and four connections already idle, a clean connection of the current
            // generation is still closed.
            guardar = limpia && p->generacion == generacion_ && libres_.size() < maximo_;
            if (guardar)
                libres_.push_back(*p);
            prestadas_.erase(p);
        }
    }
    if (!guardar)
        sqlite3_close(c);
}

void LectoresSqlite::Vaciar() {
    std::vector<Conexion> cerrar;
    {
        std::lock_guard<std::mutex> l(m_);
        ++generacion_;
        // The swap empties libres_ under the lock, and the closes then run outside it.
        cerrar.swap(libres_);
    }
    for (const Conexion& l : cerrar)
        sqlite3_close(l.c);
}

size_t LectoresSqlite::Libres() const {
    std::lock_guard<std::mutex> l(m_);
    return libres_.size();
}

