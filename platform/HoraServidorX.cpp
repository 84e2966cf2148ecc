#include "platform/HoraServidorX.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// A connection of its own: the program's is read by Qt's own thread, which would take the event that
// carries the time. The server stamps a property change on a window nobody sees.
struct RelojX {
    xcb_connection_t* c = nullptr;
    xcb_window_t ventana = 0;
    xcb_atom_t atomo = 0;
    bool fallo = false;

    bool Abrir() {
        if (c || fallo)
            return c != nullptr;
        int pantalla = 0;
        c = xcb_connect(nullptr, &pantalla);
        if (!c || xcb_connection_has_error(c))
            return Fallar();
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (; it.rem && pantalla > 0; --pantalla)
            xcb_screen_next(&it);
        if (!it.rem)
            return Fallar();
        ventana = xcb_generate_id(c);
        const uint32_t mascara = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, ventana, it.data->root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mascara);
        const char nombre[] = "RV_HORA_SERVIDOR";
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(nombre)), nombre), nullptr);
        if (!r)
            return Fallar();
        atomo = r->atom;
        std::free(r);
        return true;
    }
    bool Fallar() {
        if (c)
            xcb_disconnect(c);
        c = nullptr;
        fallo = true;
        return false;
    }
    std::optional<quint32> Hora() {
        if (!Abrir())
            return std::nullopt;
        xcb_change_property(c, XCB_PROP_MODE_APPEND, ventana, atomo, XCB_ATOM_STRING, 8, 0, nullptr);
        xcb_flush(c);
        while (xcb_generic_event_t* e = xcb_wait_for_event(c)) {
            const bool es = (e->response_type & 0x7f) == XCB_PROPERTY_NOTIFY;
            const quint32 hora = es ? reinterpret_cast<xcb_property_notify_event_t*>(e)->time : 0;
            std::free(e);
            if (es)
                return hora;
        }
        Fallar();
        return std::nullopt;
    }
};

}  // namespace

std::optional<quint32> HoraServidorX() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return std::nullopt;
    // A round trip on the program's own connection: what it drew has reached the server.
    xcb_connection_t* programa = x11->connection();
    std::free(xcb_get_input_focus_reply(programa, xcb_get_input_focus(programa), nullptr));
    static RelojX reloj;
    return reloj.Hora();
}
