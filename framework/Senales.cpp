#include "framework/Senales.h"

#include "core/FuncionesSqlite.h"
#include "core/Prompt.h"
#include "platform/Dialogos.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int gTubo[2] = {-1, -1};
QPointer<QWidget> gVentana;
QSocketNotifier* gAviso = nullptr;
QTimer* gReintento = nullptr;
int gAtendidas = 0;
bool gPendiente = false;
bool gCerrando = false;
int gIntentos = 0;
constexpr int kMaxIntentos = 50;   // a close dropped by a busy loop is tried again, 100 ms apart

extern "C" void AlRecibirSenal(int senal) {
    const int guardado = errno;
    const char c = static_cast<char>(senal);
    // Only async-signal-safe calls here: one write; a full pipe means a close is already pending.
    [[maybe_unused]] ssize_t n = ::write(gTubo[1], &c, 1);
    errno = guardado;
}

// A write past the process's file-size limit (ulimit -f): left to itself the signal ends the process without a
// word; handled, the write fails (EFBIG) and the connection tells it as a full disk.
extern "C" void AlSuperarLimiteDeTamano(int) { FuncionesSqlite::AnotarLimiteDeTamano(); }

// ---- fatal signals: said in the log (the program's standard error) before the process ends ----

constexpr int kFatales[] = {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL};
struct sigaction gAnteriores[NSIG];   // what each one did before (a sanitizer's handler, or the default)
std::atomic_flag gInformando = ATOMIC_FLAG_INIT;
alignas(16) char gPilaSenales[64 * 1024];   // a stack overflow's SIGSEGV needs a stack of its own

const char* NombreFatal(int senal) {
    switch (senal) {
    case SIGSEGV: return "SIGSEGV (acceso a memoria no válido)";
    case SIGBUS: return "SIGBUS (error de bus)";
    case SIGABRT: return "SIGABRT (abortado)";
    case SIGFPE: return "SIGFPE (error aritmético)";
    case SIGILL: return "SIGILL (instrucción no válida)";
    default: return "desconocida";
    }
}

void Escribir(const char* texto) {
    for (size_t hecho = 0, largo = std::strlen(texto); hecho < largo;) {
        const ssize_t n = ::write(STDERR_FILENO, texto + hecho, largo - hecho);
        if (n <= 0 && errno != EINTR) return;
        if (n > 0) hecho += static_cast<size_t>(n);
    }
}

void EscribirNumero(long v) {
    char buf[24];
    char* p = buf + sizeof buf;
    *--p = '\0';
    const bool negativo = v < 0;
    unsigned long u = negativo ? 0UL - static_cast<unsigned long>(v) : static_cast<unsigned long>(v);
    do {
        *--p = static_cast<char>('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (negativo) *--p = '-';
    Escribir(p);
}

// Only async-signal-safe calls: write, backtrace (its library loaded at installation), backtrace_symbols_fd,
// sigaction, raise. The signal then does what it did before: the default ends the process (its lock on the
// database goes with it, so its reservations are freed by the next start, as for any run that died).
extern "C" void AlFallar(int senal, siginfo_t* info, void*) {
    const int guardado = errno;
    if (!gInformando.test_and_set()) {
        Escribir(program_invocation_short_name);
        Escribir(": terminó por la señal ");
        EscribirNumero(senal);
        Escribir(" ");
        Escribir(NombreFatal(senal));
        Escribir(" en el hilo ");
        EscribirNumero(static_cast<long>(::gettid()));
        Escribir(". Traza:\n");
        void* marcos[64];
        const int n = ::backtrace(marcos, 64);
        ::backtrace_symbols_fd(marcos, n, STDERR_FILENO);
        Escribir("(fin de la traza)\n");
    }
    ::sigaction(senal, &gAnteriores[senal], nullptr);
    // Sent (kill, abort): delivered again once this returns. A fault comes back by itself as the instruction
    // runs again.
    if (!info || info->si_code <= 0) ::raise(senal);
    errno = guardado;
}

void InstalarFatales() {
    // The first backtrace loads its unwinder (it allocates): done now, not in the handler.
    void* marco[1];
    (void)::backtrace(marco, 1);
    stack_t pila {};
    pila.ss_sp = gPilaSenales;
    pila.ss_size = sizeof gPilaSenales;
    ::sigaltstack(&pila, nullptr);
    struct sigaction sa {};
    sa.sa_sigaction = AlFallar;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int s : kFatales) ::sigaction(s, &sa, &gAnteriores[s]);
}

// ---- termination signals ----

// A try that did not close the shown window; past the last, the process ends all the same, from the event
// loop, so no write is cut halfway.
void IntentoFallido() {
    if (!gVentana || !gVentana->isVisible() || ++gIntentos < kMaxIntentos) return;
    gPendiente = false;
    gReintento->stop();
    QCoreApplication::exit(0);
}

// Closes the window when there is one to close; otherwise the request waits.
void IntentarCerrar() {
    if (!gPendiente) return;
    // A box or dialog still waiting (a start-up box, the login, a dialog over the window) is closed as Escape
    // would close it; the window is closed once their loops have returned, at the next try.
    if (RechazarDialogosEnEspera() > 0) return IntentoFallido();
    if (!gVentana || !gVentana->isVisible()) return;   // not shown yet (start-up, load): later
    gCerrando = true;
    const bool cerrada = gVentana->close() && !gVentana->isVisible();
    gCerrando = false;
    if (cerrada) {
        gPendiente = false;
        ServicioMensajes::FijarNadieResponde(false);
        gReintento->stop();
        return;
    }
    IntentoFallido();
}

void AtenderSenal() {
    char buf[16];
    while (::read(gTubo[0], buf, sizeof buf) > 0) ++gAtendidas;
    gPendiente = true;
    gIntentos = 0;
    // From now on nobody is there to answer: a box the start-up or the close would show takes Escape's answer
    // unseen, and the one waiting now is closed so that the code under it goes on to its end.
    ServicioMensajes::FijarNadieResponde(true);
    if (RechazarDialogosEnEspera() == 0) IntentarCerrar();
    // A loading window is not visible yet: the timer acts once it shows.
    if (gPendiente && !gReintento->isActive()) gReintento->start();
}

bool Instalar() {
    InstalarFatales();
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gTubo) != 0) return false;
    for (int fd : gTubo) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    gAviso = new QSocketNotifier(gTubo[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(gAviso, &QSocketNotifier::activated, [] { AtenderSenal(); });
    gReintento = new QTimer(QCoreApplication::instance());
    gReintento->setInterval(100);
    QObject::connect(gReintento, &QTimer::timeout, [] { IntentarCerrar(); });
    struct sigaction sa {};
    sa.sa_handler = AlRecibirSenal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
    struct sigaction limite {};
    limite.sa_handler = AlSuperarLimiteDeTamano;
    sigemptyset(&limite.sa_mask);
    limite.sa_flags = SA_RESTART;
    ::sigaction(SIGXFSZ, &limite, nullptr);
    return true;
}

}  // namespace

void CerrarAlRecibirSenal(QWidget* ventana) {
    static const bool instalado = Instalar();
    (void)instalado;
    gVentana = ventana;
    if (!gPendiente) return;
    IntentarCerrar();
    if (gPendiente && !gReintento->isActive()) gReintento->start();
}

bool CierrePorSenal() { return gCerrando; }

int SenalesAtendidas() { return gAtendidas; }
