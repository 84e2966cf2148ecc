#pragma once
// One thread, started ahead, that runs in turn the short jobs the start-up hands over (reading a schema,
// syncing the log). Starting a thread holds the thread that starts it for a fraction of a millisecond;
// the start-up starts this one from a thread that is not the window's, and the window's thread then only
// queues its jobs.
#include <functional>
#include <future>

// Starts the thread if it is not running yet. Any thread may call it.
void PrepararHiloAuxiliar();

// Runs `trabajo` on that thread after the jobs queued before it (starting the thread first if needed).
// The future is ready once it has run; an exception it throws is carried by the future. At the process's
// end the jobs still queued are run before the thread ends.
std::future<void> EncargarAlHiloAuxiliar(std::function<void()> trabajo);
