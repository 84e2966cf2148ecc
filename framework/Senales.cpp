#include "framework/Senales.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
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
int gAtendidas = 0;

extern "C" void AlRecibirSenal(int senal) {
    const int guardado = errno;
    const char c = static_cast<char>(senal);
    // Only async-signal-safe calls here: one write; a full pipe means a close is already pending.
    [[maybe_unused]] ssize_t n = ::write(gTubo[1], &c, 1);
    errno = guardado;
}

void AtenderSenal() {
    char buf[16];
    while (::read(gTubo[0], buf, sizeof buf) > 0) {
    }
    ++gAtendidas;
    if (gVentana) gVentana->close();
    else if (QCoreApplication::instance()) QCoreApplication::quit();
}

bool Instalar() {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gTubo) != 0) return false;
    for (int fd : gTubo) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    gAviso = new QSocketNotifier(gTubo[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(gAviso, &QSocketNotifier::activated, [] { AtenderSenal(); });
    struct sigaction sa {};
    sa.sa_handler = AlRecibirSenal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
    return true;
}

}  // namespace

void CerrarAlRecibirSenal(QWidget* ventana) {
    static const bool instalado = Instalar();
    (void)instalado;
    gVentana = ventana;
}

int SenalesAtendidas() { return gAtendidas; }
