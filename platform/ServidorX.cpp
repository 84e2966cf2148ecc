#include "platform/ServidorX.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The atom named `nombre` on `c`; 0 when the server cannot say.
xcb_atom_t Atomo(xcb_connection_t* c, const char* nombre) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(nombre)), nombre), nullptr);
    const xcb_atom_t atomo = r ? r->atom : 0;
    std::free(r);
    return atomo;
}

// A window nobody sees, on `raiz`, that only carries events (`mascara`: those it asks for).
xcb_window_t VentanaInvisible(xcb_connection_t* c, xcb_window_t raiz, uint32_t mascara) {
    const xcb_window_t ventana = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, ventana, raiz, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mascara);
    return ventana;
}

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
        ventana = VentanaInvisible(c, it.data->root, XCB_EVENT_MASK_PROPERTY_CHANGE);
        atomo = Atomo(c, "RV_HORA_SERVIDOR");
        return atomo ? true : Fallar();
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

// While a window closes, the keyboard handed on: the keys the server sent the closing window before it
// had the keyboard no more reach the window it went to, in their order. A mark the program sends itself
// right behind the handover ends it: the server puts the mark behind every key it sent before. The mark is a
// key press of its own (to a window nobody sees): a loop that leaves the keys for later (a load's, between
// two boxes) leaves it with them, in its place; any other mark it would read first, and the keys it left,
// read once the closing window is gone, would reach no window at all. One per application and connection,
// gone with the application.
class RelevoTecladoX : public QObject, public QAbstractNativeEventFilter {
public:
    static RelevoTecladoX* De(xcb_connection_t* c) {
        static QPointer<RelevoTecladoX> relevo;
        if (!relevo || relevo->c_ != c) {
            delete relevo.data();
            relevo = new RelevoTecladoX(c);
            if (!relevo->Abrir()) {
                delete relevo.data();
                return nullptr;
            }
        }
        return relevo;
    }
    void Pasar(xcb_window_t de, xcb_window_t a) {
        xcb_set_input_focus(c_, XCB_INPUT_FOCUS_PARENT, a, XCB_CURRENT_TIME);
        const quint32 n = ++marcas_;
        xcb_key_press_event_t ev{};
        ev.response_type = XCB_KEY_PRESS;
        ev.event = ventana_;
        ev.root = raiz_;
        ev.time = n;   // which mark: it stamps nothing
        // With no event mask the server sends it to the window's maker: this program.
        xcb_send_event(c_, 0, ventana_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ev));
        xcb_flush(c_);
        relevos_.push_back({de, a, n, {}});
        // Should the mark never come, the window's number may be given again later.
        QTimer::singleShot(10000, this, [this, n] { Terminar(n); });
    }
    bool nativeEventFilter(const QByteArray& tipo, void* mensaje, qintptr*) override {
        if (tipo != "xcb_generic_event_t")
            return false;
        auto* e = static_cast<xcb_generic_event_t*>(mensaje);
        const uint8_t t = e->response_type & 0x7f;
        if (t != XCB_KEY_PRESS && t != XCB_KEY_RELEASE)
            return false;
        auto* k = reinterpret_cast<xcb_key_press_event_t*>(e);
        if (k->event == ventana_) {
            if ((e->response_type & 0x80) && t == XCB_KEY_PRESS)
                Terminar(k->time);
            return true;
        }
        for (Relevo& r : relevos_) {
            if (k->event != r.de)
                continue;
            if (t == XCB_KEY_PRESS) {
                r.pulsadas.append(k->detail);
            } else if (!r.pulsadas.removeOne(k->detail)) {
                return true;   // the release of a key the closing window took
            }
            k->event = r.a;
            k->child = XCB_NONE;
            return false;
        }
        return false;
    }

private:
    struct Relevo {
        xcb_window_t de;
        xcb_window_t a;
        quint32 marca;
        QList<uint8_t> pulsadas;
    };

    explicit RelevoTecladoX(xcb_connection_t* c) : QObject(QCoreApplication::instance()), c_(c) {}
    bool Abrir() {
        const xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        if (!it.rem)
            return false;
        raiz_ = it.data->root;
        ventana_ = VentanaInvisible(c_, raiz_, XCB_EVENT_MASK_NO_EVENT);
        QCoreApplication::instance()->installNativeEventFilter(this);
        return true;
    }
    void Terminar(quint32 marca) {
        relevos_.erase(std::remove_if(relevos_.begin(), relevos_.end(), [marca](const Relevo& r) { return r.marca == marca; }),
                       relevos_.end());
    }

    xcb_connection_t* c_;
    xcb_window_t ventana_ = 0;
    xcb_window_t raiz_ = 0;
    quint32 marcas_ = 0;
    std::vector<Relevo> relevos_;
};

xcb_connection_t* ConexionPrograma() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

}  // namespace

bool PasarTecladoX(QWidget* de, QWidget* a) {
    xcb_connection_t* c = ConexionPrograma();
    if (!c || !de || !a || !a->window()->isVisible() || !de->window()->testAttribute(Qt::WA_WState_Created))
        return false;
    RelevoTecladoX* relevo = RelevoTecladoX::De(c);
    if (!relevo)
        return false;
    const auto destino = static_cast<xcb_window_t>(a->window()->winId());
    relevo->Pasar(static_cast<xcb_window_t>(de->window()->winId()), destino);
    xcb_get_input_focus_reply_t* foco = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool tiene = foco && foco->focus == destino;
    std::free(foco);
    return tiene;
}

std::optional<quint32> HoraServidorX() {
    xcb_connection_t* programa = ConexionPrograma();
    if (!programa)
        return std::nullopt;
    // A round trip on the program's own connection: what it drew has reached the server.
    std::free(xcb_get_input_focus_reply(programa, xcb_get_input_focus(programa), nullptr));
    static RelojX reloj;
    return reloj.Hora();
}

void MarcarAtencionX(QWidget* ventana, bool atiende) {
    xcb_connection_t* c = ConexionPrograma();
    if (!c || !ventana || !ventana->window()->testAttribute(Qt::WA_WState_Created))
        return;
    static xcb_connection_t* de = nullptr;
    static xcb_atom_t atomo = 0;
    if (de != c) {
        de = c;
        atomo = Atomo(c, "RV_ATIENDE");
    }
    if (!atomo)
        return;
    const char valor = atiende ? '1' : '0';
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(ventana->window()->winId()), atomo,
                        XCB_ATOM_STRING, 8, 1, &valor);
    xcb_flush(c);
}
