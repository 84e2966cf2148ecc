#pragma once
// Holds a program still the moment it shows its next window, before it can paint it: the window manager
// still maps the window and gives it the focus, so keys typed then reach it before anybody could have seen
// it, as on a loaded machine where the box opens while a scanner types on. The program goes on (SIGCONT)
// when asked, or when this object goes.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <xcb/xcb.h>

#include <cstdlib>

class CongelarAlAbrir {
public:
    CongelarAlAbrir(const QString& display, qint64 pid) : pid_(static_cast<pid_t>(pid)) {
        int pantalla = 0;
        c_ = xcb_connect(display.toLocal8Bit().constData(), &pantalla);
        if (!c_ || xcb_connection_has_error(c_))
            return;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (; it.rem && pantalla > 0; --pantalla)
            xcb_screen_next(&it);
        if (!it.rem)
            return;
        raiz_ = it.data->root;
        const uint32_t mascara = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, raiz_, XCB_CW_EVENT_MASK, &mascara);
        // Once this round trip is back the server reports every window made from here on.
        std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
        listo_ = true;
    }
    ~CongelarAlAbrir() {
        Seguir();
        if (c_)
            xcb_disconnect(c_);
    }
    CongelarAlAbrir(const CongelarAlAbrir&) = delete;
    CongelarAlAbrir& operator=(const CongelarAlAbrir&) = delete;

    bool Listo() const { return listo_; }

    // Sends `teclas` (xdotool's arguments) without waiting for xdotool, and stops the program as soon as the
    // window manager takes in a window it shows. False when none came within `msMax`.
    bool TeclearYDetener(const QString& display, const QStringList& teclas, int msMax = 60000) {
        if (!listo_)
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        xdo_.setProcessEnvironment(env);
        xdo_.start(QStringLiteral("xdotool"), teclas);
        pollfd p{xcb_get_file_descriptor(c_), POLLIN, 0};
        int esperado = 0;
        while (esperado < msMax) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(c_)) {
                // The window manager takes a new window into its frame once the program asked to show it,
                // before it maps it: the program gets no Expose, and paints nothing, until after that.
                const bool hecha = (e->response_type & 0x7f) == XCB_REPARENT_NOTIFY &&
                                   reinterpret_cast<xcb_reparent_notify_event_t*>(e)->parent != raiz_;
                std::free(e);
                if (hecha) {
                    detenido_ = ::kill(pid_, SIGSTOP) == 0;
                    xdo_.waitForFinished(15000);
                    return detenido_;
                }
            }
            if (xcb_connection_has_error(c_))
                return false;
            ::poll(&p, 1, 50);
            esperado += 50;
        }
        xdo_.waitForFinished(15000);
        return false;
    }
    void Seguir() {
        if (detenido_)
            ::kill(pid_, SIGCONT);
        detenido_ = false;
    }

private:
    pid_t pid_;
    xcb_connection_t* c_ = nullptr;
    xcb_window_t raiz_ = 0;
    bool listo_ = false;
    bool detenido_ = false;
    QProcess xdo_;
};
