/*
 * Runs queued jobs in order, one at a time, on a single worker thread shared by the whole process
 * through a function-local static and started on first need. EncargarAlHiloAuxiliar wraps each job
 * in a packaged_task, queues it under the mutex and wakes the thread. Once the static's destructor
 * has set `fin`, new jobs run on the caller's thread instead. The destructor wakes and joins the
 * thread, which empties the queue before returning.
 */
#include "core/HiloAuxiliar.h"

#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

struct Auxiliar {
    std::mutex m;
    std::condition_variable cv;
    std::deque<std::packaged_task<void()>> cola;
    std::thread hilo;
    bool fin = false;

    // Under `m`.
    void arrancar() {
        if (hilo.joinable())
            return;
        hilo = std::thread([this] {
            pthread_setname_np(pthread_self(), "rv-auxiliar");
            for (;;) {
                std::packaged_task<void()> t;
                {
                    std::unique_lock<std::mutex> l(m);
                    cv.wait(l, [this] { return fin || !cola.empty(); });
                    // The thread returns only with `fin` set and nothing left, so jobs queued
                    // before the end still run.
                    if (cola.empty())
                        return;
                    t = std::move(cola.front());
                    cola.pop_front();
                }
                // Runs outside the lock so others can queue meanwhile; the packaged_task stores
                // any exception in its future.
                t();
            }
        });
    }

    ~Auxiliar() {
        {
            std::lock_guard<std::mutex> l(m);
            fin = true;
        }
        cv.notify_all();
        if (hilo.joinable())
            hilo.join();
    }
};

Auxiliar& A() {
    static Auxiliar a;
    return a;
}

}  // namespace

void PrepararHiloAuxiliar() {
    Auxiliar& a = A();
    std::lock_guard<std::mutex> l(a.m);
    a.arrancar();
}

std::future<void> EncargarAlHiloAuxiliar(std::function<void()> trabajo) {
    Auxiliar& a = A();
    std::packaged_task<void()> t(std::move(trabajo));
    std::future<void> f = t.get_future();
    {
        std::lock_guard<std::mutex> l(a.m);
        if (!a.fin) {
            a.arrancar();
            a.cola.push_back(std::move(t));
        }
    }
    // A task still valid was never moved into the queue, which happens only after `fin`.
    if (t.valid())
        t();   // the process is ending: run here
    else
        a.cv.notify_one();
    return f;
}
