#pragma once
// A test's wait for the program's events.

// Waits at least `milisegundos` while the program's events run (they run at least once), so that
// handlers such as a mouse-up run before the test goes on. No busy loop: the wait sleeps in an event
// loop until its timer fires. It runs every pending event, typed keys included: tests only, never a
// key handler of the program (those use DoEventsSinEntrada).
void Espera(int milisegundos);
