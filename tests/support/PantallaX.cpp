#include "PantallaX.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#define XK_MISCELLANY
#define XK_LATIN1
#include <X11/keysymdef.h>

#include <sys/uio.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {
const char* const kXvfb = "Xvfb";
const char* const kGestor = "openbox";
const char* const kXdo = "xdotool";
const char* const kXprop = "xprop";
const char* const kXwininfo = "xwininfo";
const char* const kXclip = "xclip";
constexpr int kPausaSondeo = 40;   // ms between two looks at a state being awaited
}  // namespace

PantallaX::~PantallaX() {
    if (conexion_)
        xcb_disconnect(conexion_);
    Terminar(programa_);
    Terminar(wm_);
    Terminar(xvfb_);
}

void PantallaX::Terminar(QProcess& p) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
        p.kill();
        p.waitForFinished(5000);
    }
}

QString PantallaX::Faltantes() {
    QStringList f;
    for (const char* p : {kXvfb, kGestor, kXdo, kXprop, kXwininfo})
        if (QStandardPaths::findExecutable(QString::fromLatin1(p)).isEmpty())
            f << QString::fromLatin1(p);
    return f.join(QLatin1String(", "));
}

QProcessEnvironment PantallaX::Entorno() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), config_.path());
    env.insert(QStringLiteral("TMPDIR"), config_.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!locale_.isEmpty()) {
        env.insert(QStringLiteral("LANG"), locale_);
        env.insert(QStringLiteral("LC_ALL"), locale_);
    }
    return env;
}

bool PantallaX::Iniciar(int ancho, int alto) {
    if (const QString f = Faltantes(); !f.isEmpty()) {
        error_ = QStringLiteral("missing: ") + f;
        return false;
    }
    if (!config_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return false;
    }
    // A manager that ends at once (seen on a display a server of another test was leaving) gets a new
    // server and a new manager.
    QString errores;
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        if (IniciarServidorYGestor(ancho, alto))
            return true;
        errores += error_ + QLatin1Char('\n');
        Terminar(wm_);
        Terminar(xvfb_);
        numero_ = -1;
    }
    error_ = errores.trimmed();
    return false;
}

bool PantallaX::IniciarServidorYGestor(int ancho, int alto) {
    // Xvfb picks the free display itself and writes its number once it listens. Two servers started at
    // the same moment can pick the same number, and the loser exits: it is started again.
    QString errores;
    for (int intento = 0; intento < 5 && numero_ < 0; ++intento) {
        xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
        xvfb_.start(QString::fromLatin1(kXvfb),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                     QStringLiteral("%1x%2x24").arg(ancho).arg(alto), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                     // A reset, when its last client leaves, would drop a client that connects meanwhile.
                     QStringLiteral("-noreset")});
        QByteArray salida;
        const bool listo = Esperar([&] {
            xvfb_.waitForReadyRead(kPausaSondeo);
            salida += xvfb_.readAllStandardOutput();
            return salida.contains('\n') || xvfb_.state() == QProcess::NotRunning;
        }, 60000);
        bool ok = false;
        const int numero = salida.trimmed().toInt(&ok);
        if (listo && ok && xvfb_.state() == QProcess::Running) {
            numero_ = numero;
            break;
        }
        errores += QString::fromLocal8Bit(xvfb_.readAllStandardError());
        Terminar(xvfb_);
    }
    if (numero_ < 0) {
        error_ = QStringLiteral("Xvfb did not start: ") + errores;
        return false;
    }
    return IniciarGestor();
}

bool PantallaX::IniciarGestor() {
    // The manager is up once it runs its start-up command, after it has set itself up to frame windows
    // (its check window on the root comes earlier, before it reads its settings).
    const QString listo = config_.filePath(QStringLiteral(".gestor-listo"));
    QFile::remove(listo);
    wm_.setProcessEnvironment(Entorno());
    wm_.setProcessChannelMode(QProcess::MergedChannels);
    wm_.start(QString::fromLatin1(kGestor), {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                                             QStringLiteral("touch '%1'").arg(listo)});
    wm_.waitForStarted(10000);
    if (!Esperar([&] { return QFile::exists(listo) || !GestorVivo(); }, 60000) || !GestorVivo()) {
        error_ = QStringLiteral("the window manager did not start on :%1 (%2)").arg(numero_).arg(EstadoGestor());
        Terminar(wm_);
        return false;
    }
    return true;
}

// waitForFinished(0) takes in the manager's end with no event loop running (a suite that starts its server
// before its application).
bool PantallaX::DetenerGestor(bool detener) {
    return GestorVivo() && ::kill(static_cast<pid_t>(wm_.processId()), detener ? SIGSTOP : SIGCONT) == 0;
}

bool PantallaX::GestorVivo() { return wm_.state() == QProcess::Running && !wm_.waitForFinished(0); }

QString PantallaX::EstadoGestor() {
    if (GestorVivo())
        return QStringLiteral("running");
    const QString salida = QString::fromLocal8Bit(wm_.readAll()).trimmed();
    return QStringLiteral("ended, %1 %2%3")
        .arg(wm_.exitStatus() == QProcess::CrashExit ? QStringLiteral("signal") : QStringLiteral("exit code"))
        .arg(wm_.exitCode())
        .arg(salida.isEmpty() ? QString() : QStringLiteral(": ") + salida);
}

bool PantallaX::IniciarPrograma(const QString& programa, const QStringList& argumentos) {
    // Without its manager the program's window is never framed nor given the focus (a manager that ends
    // while it handles the window's map request leaves it unmapped): a manager that ended is started again.
    if (numero_ >= 0 && !GestorVivo()) {
        std::fprintf(stderr, "[ X ] the window manager on :%d had ended (%s): started again\n", numero_,
                     qPrintable(EstadoGestor()));
        if (!IniciarGestor())
            return false;
    }
    programa_.setProcessEnvironment(Entorno());
    programa_.setProcessChannelMode(QProcess::MergedChannels);
    programa_.start(programa, argumentos);
    ventanaVista_ = false;
    return programa_.waitForStarted(10000);
}

bool PantallaX::ProgramaTerminado(int msMax) {
    return programa_.state() == QProcess::NotRunning || programa_.waitForFinished(msMax);
}

QString PantallaX::SalidaPrograma() { return QString::fromLocal8Bit(programa_.readAll()); }

QString PantallaX::Xdo(const QStringList& argumentos, bool* ok) {
    QProcess p;
    p.setProcessEnvironment(Entorno());
    p.start(QString::fromLatin1(kXdo), argumentos);
    // A bound that only gives up on an xdotool that hangs: on a loaded machine a burst of keys takes seconds.
    const bool bien = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = bien;
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString PantallaX::VentanaActiva() { return Xdo({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")}); }

bool PantallaX::EsperarVentanaActiva(const QString& titulo, int msMax) {
    // A program that ended shows no window any more: no use waiting for one.
    // (waitForFinished(0) takes in the child's end with no event loop running.)
    const auto termino = [this] { return programa_.state() == QProcess::NotRunning || programa_.waitForFinished(0); };
    const bool conPrograma = !termino();
    if (!ventanaVista_)
        msMax = std::max(msMax, kArranqueMs);
    QString vista;
    QElapsedTimer t;
    t.start();
    const bool activa = Esperar(
        [&] {
            vista = VentanaActiva();
            return vista == titulo || (conPrograma && termino());
        },
        msMax) && vista == titulo;
    const qint64 hastaActiva = t.elapsed();
    if (activa && EsperarReposo(msMax)) {
        ventanaVista_ = true;
        return true;
    }
    // Said where the wait gave up, for the run's log: which window had the focus, whether the awaited one
    // was there at all (shown but not given the focus) and whether the program still ran or was at rest.
    const QString patron = QLatin1Char('^') + QRegularExpression::escape(titulo) + QLatin1Char('$');
    const QString ids = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), patron});
    const QString como = activa ? QStringLiteral("active after %1 ms, the program never came to rest").arg(hastaActiva)
                                : QStringLiteral("never the active window");
    std::printf("[ X wait ] gave up on \"%s\" after %lld ms: %s; active window \"%s\"; \"%s\" %s; program %s; "
                "window manager %s\n",
                qPrintable(titulo), static_cast<long long>(t.elapsed()), qPrintable(como), qPrintable(vista),
                qPrintable(titulo), ids.isEmpty() ? "not shown" : "shown",
                termino() ? "ended" : "running", qPrintable(EstadoGestor()));
    return false;
}

bool PantallaX::EsperarReposo(int msMax) {
    const qint64 pid = programa_.processId();
    // A program that ended never comes to rest (its pid names a process that waits for nothing).
    if (pid <= 0 || programa_.state() == QProcess::NotRunning || programa_.waitForFinished(0))
        return false;
    // The kernel names what a sleeping thread waits in; the event loop waits in poll.
    QFile espera(QStringLiteral("/proc/%1/task/%1/wchan").arg(pid));
    int seguidas = 0;
    return Esperar(
               [&] {
                   if (!espera.open(QIODevice::ReadOnly))
                       return false;
                   const bool enPoll = espera.readAll().contains("poll");
                   espera.close();
                   seguidas = enPoll ? seguidas + 1 : 0;
                   return seguidas >= 3;
               },
               msMax) &&
           Esperar([&] { return CajaAtenta(); }, msMax);
}

bool PantallaX::CajaAtenta() {
    xcb_connection_t* c = Conexion();
    if (!c)
        return true;   // nothing to ask: the waits for the program still hold
    const char* nombre = "RV_ATIENDE";
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, static_cast<uint16_t>(std::strlen(nombre)), nombre), nullptr);
    const xcb_atom_t atomo = a ? a->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(a);
    if (atomo == xcb_atom_t{XCB_ATOM_NONE})
        return true;   // no window ever said it
    xcb_get_input_focus_reply_t* f = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    xcb_window_t ventana = f ? f->focus : XCB_NONE;
    std::free(f);
    // The focus may be on the box's window or inside it.
    for (int nivel = 0; nivel < 8 && ventana > XCB_INPUT_FOCUS_POINTER_ROOT; ++nivel) {
        xcb_get_property_reply_t* p =
            xcb_get_property_reply(c, xcb_get_property(c, 0, ventana, atomo, XCB_ATOM_STRING, 0, 1), nullptr);
        const int largo = p ? xcb_get_property_value_length(p) : 0;
        const char valor = largo > 0 ? *static_cast<const char*>(xcb_get_property_value(p)) : '\0';
        std::free(p);
        if (largo > 0)
            return valor != '0';
        xcb_query_tree_reply_t* t = xcb_query_tree_reply(c, xcb_query_tree(c, ventana), nullptr);
        const xcb_window_t padre = t && t->parent != t->root ? t->parent : XCB_NONE;
        std::free(t);
        ventana = padre;
    }
    return true;
}

QString PantallaX::TextoDeCaja(int msMax) {
    // A mark first, so that what is read back is the box's copy and not what the clipboard held.
    const QString marca = QStringLiteral("(sin copiar)");
    if (!AlPortapapeles(marca) || !EsperarReposo(msMax))
        return {};
    QString texto;
    const bool copiado = Esperar(
        [&] {
            Xdo({QStringLiteral("key"), QStringLiteral("ctrl+c")});
            EsperarReposo(msMax);
            texto = Portapapeles();
            return texto != marca;
        },
        msMax);
    return copiado ? texto : QString();
}

bool PantallaX::EsperarSinVentana(const QString& titulo, int msMax) {
    const QString patron = QLatin1Char('^') + QRegularExpression::escape(titulo) + QLatin1Char('$');
    return Esperar(
        [&] {
            bool hay = false;
            const QString s = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), patron}, &hay);
            return !hay || s.isEmpty();
        },
        msMax);
}

bool PantallaX::EsperarDesplegable(bool abierta, int msMax) {
    const QString pid = QString::number(programa_.processId());
    auto hay = [&] {
        const QStringList ids = Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"), pid})
                                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString& id : ids) {
            QProcess p;
            p.setProcessEnvironment(Entorno());
            p.start(QString::fromLatin1(kXwininfo), {QStringLiteral("-id"), id.trimmed()});
            p.waitForFinished(5000);
            if (p.readAllStandardOutput().contains("Override Redirect State: yes"))
                return true;
        }
        return false;
    };
    return Esperar([&] { return hay() == abierta; }, msMax) && EsperarReposo(msMax);
}

bool PantallaX::Esperar(const std::function<bool()>& condicion, int msMax) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (condicion())
            return true;
        if (t.elapsed() > msMax)
            return false;
        QThread::msleep(kPausaSondeo);
    }
}

bool PantallaX::Enviar(const QStringList& argumentos) {
    bool ok = false;
    Xdo(argumentos, &ok);
    // Said here, where the input was lost, not later as a wait that runs out.
    if (!ok)
        ADD_FAILURE() << "xdotool " << argumentos.join(QLatin1Char(' ')).toStdString() << " failed";
    return ok;
}

namespace {

// The keysym of a key in xdotool's names: a character stands for itself, the rest by name.
std::optional<xcb_keysym_t> Keysym(const QString& nombre) {
    // A character, or "U" and its code in hex ("U066B"): Latin-1 keeps its code, the rest are Unicode keysyms.
    const auto deCaracter = [](uint codigo) -> std::optional<xcb_keysym_t> {
        if (codigo < 0x20 || (codigo >= 0x7f && codigo < 0xa0))
            return std::nullopt;
        return codigo <= 0xff ? codigo : 0x1000000 + codigo;
    };
    if (nombre.size() == 1)
        return deCaracter(nombre.at(0).unicode());
    static const QRegularExpression unicode(QStringLiteral("^U([0-9A-Fa-f]{4,6})$"));
    if (const QRegularExpressionMatch m = unicode.match(nombre); m.hasMatch())
        return deCaracter(m.captured(1).toUInt(nullptr, 16));
    static const std::pair<const char*, xcb_keysym_t> nombres[] = {
        {"Return", XK_Return}, {"Escape", XK_Escape}, {"Tab", XK_Tab}, {"BackSpace", XK_BackSpace},
        {"Delete", XK_Delete}, {"Insert", XK_Insert}, {"Home", XK_Home}, {"End", XK_End}, {"Prior", XK_Prior},
        {"Page_Up", XK_Prior}, {"Next", XK_Next}, {"Page_Down", XK_Next}, {"Up", XK_Up}, {"Down", XK_Down},
        {"Left", XK_Left}, {"Right", XK_Right}, {"Menu", XK_Menu}, {"KP_Enter", XK_KP_Enter}, {"space", XK_space},
        {"comma", XK_comma}, {"period", XK_period}, {"minus", XK_minus}, {"plus", XK_plus}, {"slash", XK_slash},
        {"shift", XK_Shift_L}, {"ctrl", XK_Control_L}, {"control", XK_Control_L}, {"alt", XK_Alt_L},
        {"super", XK_Super_L}, {"Shift_L", XK_Shift_L}, {"Control_L", XK_Control_L}, {"Alt_L", XK_Alt_L},
    };
    const auto* hallado = std::find_if(std::begin(nombres), std::end(nombres),
                                       [&](const auto& par) { return nombre == QLatin1String(par.first); });
    if (hallado != std::end(nombres))
        return hallado->second;
    static const QRegularExpression funcion(QStringLiteral("^F([1-9]|1[0-2])$"));
    if (const QRegularExpressionMatch m = funcion.match(nombre); m.hasMatch())
        return XK_F1 + static_cast<xcb_keysym_t>(m.captured(1).toInt() - 1);
    return std::nullopt;
}

// XTEST's request that makes a key go down or up, `demoraMs` after the server takes it in (the server holds this
// connection's later requests back meanwhile).
void PulsarXTest(xcb_connection_t* c, uint8_t tipo, xcb_keycode_t tecla, uint32_t demoraMs) {
    static xcb_extension_t xtest = {"XTEST", 0};
    struct {
        uint8_t mayor, menor;
        uint16_t largo;
        uint8_t tipo, detalle;
        uint8_t relleno0[2];
        uint32_t demora;
        xcb_window_t raiz;
        uint8_t relleno1[8];
        int16_t x, y;
        uint8_t relleno2[7];
        uint8_t dispositivo;
    } pedido{};
    static_assert(sizeof(pedido) == 36);
    pedido.tipo = tipo;
    pedido.detalle = tecla;
    pedido.demora = demoraMs;
    iovec partes[4];
    partes[2].iov_base = &pedido;
    partes[2].iov_len = sizeof(pedido);
    partes[3].iov_base = nullptr;
    partes[3].iov_len = 0;
    const xcb_protocol_request_t como = {2, &xtest, 2 /* FakeInput */, 1};
    xcb_send_request(c, 0, partes + 2, &como);
}

}  // namespace

xcb_connection_t* PantallaX::Conexion() {
    if (!conexion_) {
        conexion_ = xcb_connect(Display().toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(conexion_)) {
            xcb_disconnect(conexion_);
            conexion_ = nullptr;
        }
    }
    return conexion_;
}

bool PantallaX::Teclas(const QStringList& teclas, int pausaMs) {
    const auto fallar = [&](const std::string& por) {
        ADD_FAILURE() << "keys " << teclas.join(QLatin1Char(' ')).toStdString() << " not sent: " << por;
        return false;
    };
    xcb_connection_t* c = Conexion();
    if (!c)
        return fallar("no connection to the server");
    xcb_query_extension_reply_t* ext =
        xcb_query_extension_reply(c, xcb_query_extension(c, 5, "XTEST"), nullptr);
    const bool hayXTest = ext && ext->present;
    std::free(ext);
    if (!hayXTest)
        return fallar("the server has no XTEST");
    // Which key makes each keysym, and whether with Shift (the keyboard's first two levels).
    const xcb_setup_t* setup = xcb_get_setup(c);
    const int primera = setup->min_keycode, cuantas = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapa = xcb_get_keyboard_mapping_reply(
        c, xcb_get_keyboard_mapping(c, setup->min_keycode, static_cast<uint8_t>(cuantas)), nullptr);
    if (!mapa)
        return fallar("no keyboard map");
    std::vector<xcb_keysym_t> simbolos(xcb_get_keyboard_mapping_keysyms(mapa),
                                       xcb_get_keyboard_mapping_keysyms(mapa) + xcb_get_keyboard_mapping_keysyms_length(mapa));
    const int porTecla = mapa->keysyms_per_keycode;
    std::free(mapa);
    // A keysym no key makes gets a key that made nothing, as xdotool lends one, and keeps it: a program reads a
    // change of the map when it comes to it, from the map as the server has it then, which must still hold it.
    const auto prestar = [&](int i, xcb_keysym_t k) {
        std::fill_n(simbolos.begin() + i * porTecla, porTecla, k);
        const std::vector<xcb_keysym_t> fila(static_cast<size_t>(porTecla), k);
        xcb_change_keyboard_mapping(c, 1, static_cast<xcb_keycode_t>(primera + i), static_cast<uint8_t>(porTecla), fila.data());
    };
    const auto buscar = [&](xcb_keysym_t k, bool& conShift) -> xcb_keycode_t {
        for (int nivel = 0; nivel < std::min(porTecla, 2); ++nivel)
            for (int i = 0; i < cuantas; ++i)
                if (simbolos[static_cast<size_t>(i * porTecla + nivel)] == k) {
                    conShift = nivel == 1;
                    return static_cast<xcb_keycode_t>(primera + i);
                }
        for (int i = cuantas - 1; i >= 0; --i)
            if (std::all_of(simbolos.begin() + i * porTecla, simbolos.begin() + (i + 1) * porTecla,
                            [](xcb_keysym_t s) { return s == 0; })) {
                prestar(i, k);
                conShift = false;
                return static_cast<xcb_keycode_t>(primera + i);
            }
        return 0;
    };
    bool shift = false;
    const xcb_keycode_t teclaShift = buscar(XK_Shift_L, shift);
    // Each key as the presses that make it (modifiers first) and their releases in the other order.
    std::vector<std::vector<xcb_keycode_t>> acordes;
    for (const QString& tecla : teclas) {
        std::vector<xcb_keycode_t> acorde;
        for (const QString& parte : tecla.split(QLatin1Char('+'))) {
            const std::optional<xcb_keysym_t> k = Keysym(parte);
            bool conShift = false;
            const xcb_keycode_t codigo = k ? buscar(*k, conShift) : 0;
            if (!codigo || (conShift && !teclaShift))
                return fallar("no key makes \"" + parte.toStdString() + '"');
            if (conShift && std::find(acorde.begin(), acorde.end(), teclaShift) == acorde.end())
                acorde.push_back(teclaShift);
            acorde.push_back(codigo);
        }
        acordes.push_back(std::move(acorde));
    }
    // A key goes down half the pause after the one before went up, and up half the pause later, as a typist's.
    const auto mitad = static_cast<uint32_t>(std::max(0, pausaMs) / 2);
    bool primeraTecla = true;
    for (const auto& acorde : acordes) {
        for (size_t i = 0; i < acorde.size(); ++i) {
            PulsarXTest(c, XCB_KEY_PRESS, acorde[i], i == 0 && !primeraTecla ? mitad : 0);
            primeraTecla = false;
        }
        for (size_t i = acorde.size(); i-- > 0;)
            PulsarXTest(c, XCB_KEY_RELEASE, acorde[i], i + 1 == acorde.size() ? mitad : 0);
    }
    // Answered once the server has made every key before it.
    xcb_get_input_focus_reply_t* hecho = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const bool ok = hecho != nullptr && !xcb_connection_has_error(c);
    std::free(hecho);
    return ok || fallar("the connection to the server failed");
}

bool PantallaX::Escribir(const QString& texto, int pausaMs) {
    return Enviar({QStringLiteral("type"), QStringLiteral("--delay"), QString::number(pausaMs), texto});
}

bool PantallaX::Clic(int x, int y, int boton) {
    if (!Enviar({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                 QString::number(boton)}))
        return false;
    // The pointer must be where the click was meant: a screen smaller than the window clicks elsewhere.
    const QString donde = Xdo({QStringLiteral("getmouselocation"), QStringLiteral("--shell")});
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("X=(-?\\d+)\\s+Y=(-?\\d+)")).match(donde);
    if (!m.hasMatch() || m.captured(1).toInt() != x || m.captured(2).toInt() != y) {
        ADD_FAILURE() << "the click at " << x << "," << y << " landed at " << donde.simplified().toStdString();
        return false;
    }
    return true;
}

QString PantallaX::Portapapeles() {
    QProcess c;
    c.setProcessEnvironment(Entorno());
    c.start(QString::fromLatin1(kXclip), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
    if (!c.waitForFinished(10000))
        return {};
    return QString::fromUtf8(c.readAllStandardOutput());
}

bool PantallaX::AlPortapapeles(const QString& texto, int msMax) {
    QProcess p;
    p.setProcessEnvironment(Entorno());
    p.setStandardOutputFile(QProcess::nullDevice());
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(QString::fromLatin1(kXclip), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "xclip did not start";
        return false;
    }
    p.write(texto.toUtf8());
    p.closeWriteChannel();
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        ADD_FAILURE() << "xclip -i failed";
        return false;
    }
    QString leido;
    if (!Esperar([&] { return (leido = Portapapeles()) == texto; }, msMax)) {
        ADD_FAILURE() << "the clipboard still reads \"" << leido.toStdString() << "\", not \"" << texto.toStdString() << '"';
        return false;
    }
    return true;
}

QByteArray PantallaX::Captura(const QRect& zona) {
    xcb_connection_t* c = Conexion();
    if (!c || zona.isEmpty())
        return {};
    const xcb_window_t raiz = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_image_reply_t* imagen = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, raiz, static_cast<int16_t>(zona.x()), static_cast<int16_t>(zona.y()),
                      static_cast<uint16_t>(zona.width()), static_cast<uint16_t>(zona.height()), ~0u),
        nullptr);
    if (!imagen)
        return {};
    const QByteArray pixeles(reinterpret_cast<const char*>(xcb_get_image_data(imagen)), xcb_get_image_data_length(imagen));
    std::free(imagen);
    return pixeles;
}

bool PantallaX::MarcoVentanaActiva(int& x, int& y, int& ancho, int& alto) {
    int cx = 0, cy = 0, ca = 0, ch = 0;
    if (!AreaVentanaActiva(cx, cy, ca, ch))
        return false;
    QProcess xprop;
    xprop.setProcessEnvironment(Entorno());
    xprop.start(QString::fromLatin1(kXprop), {QStringLiteral("-id"), Xdo({QStringLiteral("getactivewindow")}),
                                               QStringLiteral("_NET_FRAME_EXTENTS")});
    xprop.waitForFinished(5000);
    // "_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom"
    const QStringList b =
        QString::fromLatin1(xprop.readAllStandardOutput()).section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (b.size() != 4)
        return false;
    x = cx - b[0].trimmed().toInt();
    y = cy - b[2].trimmed().toInt();
    ancho = ca + b[0].trimmed().toInt() + b[1].trimmed().toInt();
    alto = ch + b[2].trimmed().toInt() + b[3].trimmed().toInt();
    return true;
}

bool PantallaX::AreaVentanaActiva(int& x, int& y, int& ancho, int& alto) {
    const QString id = Xdo({QStringLiteral("getactivewindow")});
    if (id.isEmpty())
        return false;
    // xwininfo gives the client's place on the screen (xdotool's geometry counts the frame twice).
    QProcess p;
    p.setProcessEnvironment(Entorno());
    p.start(QString::fromLatin1(kXwininfo), {QStringLiteral("-id"), id});
    p.waitForFinished(5000);
    const QString info = QString::fromLatin1(p.readAllStandardOutput());
    auto valor = [&info](const char* nombre, bool* ok) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(nombre)));
        const QRegularExpressionMatch m = re.match(info);
        *ok = *ok && m.hasMatch();
        return m.captured(1).toInt();
    };
    bool ok = true;
    x = valor("Absolute upper-left X", &ok);
    y = valor("Absolute upper-left Y", &ok);
    ancho = valor("Width", &ok);
    alto = valor("Height", &ok);
    return ok;
}

bool PantallaX::ClicEnVentana(int x, int y, int boton) {
    int cx = 0, cy = 0, ca = 0, ch = 0;
    if (!AreaVentanaActiva(cx, cy, ca, ch)) {
        ADD_FAILURE() << "no active window to click in";
        return false;
    }
    if (x < 0 || y < 0 || x >= ca || y >= ch) {
        ADD_FAILURE() << "the click at " << x << "," << y << " falls outside the active window (" << ca << "x" << ch << ")";
        return false;
    }
    return Clic(cx + x, cy + y, boton);
}
