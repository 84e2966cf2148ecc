// A fatal signal (a fault, or one sent by another process) says in the program's log, its standard error, which
// signal ended it and the backtrace of the thread it came on, and the process still ends by that signal, as
// it would have without a word.
#include <gtest/gtest.h>

#include <QString>

#include <csignal>
#include <cstdint>
#include <sys/resource.h>

#include "framework/Senales.h"
#include "support/AplicacionPrueba.h"

namespace {

struct CasoFatal {
    int senal;
    const char* nombre;
    bool falla;   // a real fault (the instruction runs again), not a signal sent
};

[[noreturn]] void Provocar(const CasoFatal& c) {
    const rlimit sinVolcado {0, 0};
    ::setrlimit(RLIMIT_CORE, &sinVolcado);
    AplicacionDePrueba();
    CerrarAlRecibirSenal(nullptr);
    if (c.falla) {
        volatile std::uintptr_t direccion = 8;
        *reinterpret_cast<volatile int*>(direccion) = 1;
    }
    ::raise(c.senal);
    ::_exit(0);   // never reached: the signal ended the process
}

}  // namespace

TEST(SenalesFatales, LaSenalYSuTrazaQuedanEnElRegistroAntesDelFin) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const CasoFatal casos[] = {
        {SIGSEGV, "SIGSEGV", false}, {SIGSEGV, "SIGSEGV", true}, {SIGBUS, "SIGBUS", false},
        {SIGABRT, "SIGABRT", false}, {SIGFPE, "SIGFPE", false},  {SIGILL, "SIGILL", false},
    };
    for (const CasoFatal& c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + (c.falla ? " (fault)" : " (sent)"));
        // The signal by number and name, then the frames (each with its address), then the trace's end.
        const std::string registro = std::string("por la se.+al ") + std::to_string(c.senal) + " " + c.nombre +
                                     ".*Traza:.*\\[0x[0-9a-f]+\\].*\\(fin de la traza\\)";
        EXPECT_EXIT(Provocar(c), ::testing::KilledBySignal(c.senal), registro);
    }
}
