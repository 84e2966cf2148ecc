#include "framework/Senales.h"

#include "core/FuncionesSqlite.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <csignal>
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

// Closes the window when there is one to close; otherwise the request waits.
void IntentarCerrar() {
    if (!gPendiente) return;
    if (!gVentana || !gVentana->isVisible()) return;   // not shown yet (start-up, load): later
    gCerrando = true;
    const bool cerrada = gVentana->close() && !gVentana->isVisible();
    gCerrando = false;
    if (cerrada) {
        gPendiente = false;
        gReintento->stop();
        return;
    }
    if (++gIntentos >= kMaxIntentos) {
        // The window would not unload: the process ends all the same, from the event loop, so no write
        // is cut halfway.
        gPendiente = false;
        gReintento->stop();
        QCoreApplication::exit(0);
    }
}

void AtenderSenal() {
    char buf[16];
    while (::read(gTubo[0], buf, sizeof buf) > 0) ++gAtendidas;
    gPendiente = true;
    gIntentos = 0;
    // A loading window is not visible yet: the timer acts once it shows.
    IntentarCerrar();
    if (gPendiente && !gReintento->isActive()) gReintento->start();
}

bool Instalar() {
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
