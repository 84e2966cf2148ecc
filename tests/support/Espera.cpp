/*
 * Waits a given time while running the program's events. With no application it just sleeps.
 * Otherwise it runs the pending events once, then sleeps in event loops.
 */
#include "support/Espera.h"

#include "platform/Eventos.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <thread>

void Espera(int milisegundos) {
    QElapsedTimer reloj;
    reloj.start();
    if (!QCoreApplication::instance()) {
        if (milisegundos > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(milisegundos));
        return;
    }
    DoEvents();
    // Each loop's timer is set for the time left, so the wait is never shorter than asked.
    while (reloj.elapsed() < milisegundos) {
        QEventLoop bucle;
        QTimer::singleShot(static_cast<int>(milisegundos - reloj.elapsed()), Qt::PreciseTimer, &bucle,
                           &QEventLoop::quit);
        bucle.exec();
    }
}
