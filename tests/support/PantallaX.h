#pragma once
// A real X server for tests that drive the shipped program as a person does: Xvfb on a free display with
// a small window manager, the program started on it, keys and clicks sent through the server's XTEST
// extension (xdotool), windows awaited by polling. Nothing here sleeps a fixed time: every wait polls for
// the state it needs, up to a bound.
#include <QByteArray>
#include <QProcess>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "support/Omitir.h"

#include <functional>
#include <memory>

struct xcb_connection_t;

// For a test's SetUp when the X tools are missing (tests/support/Omitir.h).
#define RV_SIN_PANTALLA_X(faltantes) \
    RV_OMITIR_SIN(std::string("no X server tools (scripts/install-deps.sh installs them): ") + (faltantes))

class PantallaX {
public:
    PantallaX() = default;
    ~PantallaX();
    PantallaX(const PantallaX&) = delete;
    PantallaX& operator=(const PantallaX&) = delete;

    // What is missing to run (Xvfb, the window manager, xdotool), "" when all are there.
    static QString Faltantes();

    // Starts Xvfb on a free display number and the window manager; false with the reason in Error().
    bool Iniciar(int ancho = 1280, int alto = 1024);
    const QString& Error() const { return error_; }
    QString Display() const { return QStringLiteral(":%1").arg(numero_); }
    // The program's own folder for settings and temporary files.
    QString CarpetaPrograma() const { return config_.path(); }

    // The locale the next program starts under (LANG and LC_ALL, as a workstation set to it); "" leaves the
    // environment's.
    void Locale(const QString& locale) { locale_ = locale; }

    // Starts `programa` with `argumentos` on this display (its settings in a folder of its own).
    bool IniciarPrograma(const QString& programa, const QStringList& argumentos);
    QProcess& Programa() { return programa_; }
    bool ProgramaTerminado(int msMax);   // waits for the program to end by itself
    QString SalidaPrograma();

    // xdotool with its arguments on this display; its standard output, trimmed ("" on failure).
    QString Xdo(const QStringList& argumentos, bool* ok = nullptr);

    // The title of the window that has the keyboard focus ("" when none).
    QString VentanaActiva();
    // Waits until the active window's title is `titulo` and the program is at rest (below); false after
    // `msMax`, at once when the program has ended. The program's first window, its start on a loaded machine,
    // gets at least kArranqueMs: a bound that only gives up on a window that never comes.
    bool EsperarVentanaActiva(const QString& titulo, int msMax = 20000);
    static constexpr int kArranqueMs = 120000;
    // Waits until the program's main thread waits in its event loop for a few looks in a row: the work of
    // the last key or click is over, and no loop is dropping the keys that come. A box that has the focus takes
    // an answer by then (it says so once a person could have read it: the property RV_ATIENDE of its window).
    bool EsperarReposo(int msMax = 20000);
    // Whether the window with the keyboard focus takes a key as an answer now: false only for a box that says it
    // does not yet.
    bool CajaAtenta();
    // The text of the box with the focus (its title, text, what it says was not taken, its buttons), as it
    // copies it to the clipboard on Ctrl+C; "" when it gives none. Needs xclip.
    QString TextoDeCaja(int msMax = 20000);
    // Waits until no visible window has the title `titulo`.
    bool EsperarSinVentana(const QString& titulo, int msMax = 20000);
    // Waits until the program shows a drop-down list (a combo box's popup: a window of its own that the
    // window manager does not frame) when `abierta`, or shows none.
    bool EsperarDesplegable(bool abierta, int msMax = 20000);
    // Waits until `condicion` holds, polling; false after `msMax`.
    static bool Esperar(const std::function<bool()>& condicion, int msMax = 20000);

    // Input through XTEST. Each records a test failure at once when the input cannot be sent or a click misses,
    // and answers whether it went through.
    // Keys in xdotool's names ("Return", "F6", "alt+a", "shift+Down", "comma"), one press each, to the focused
    // window, `pausaMs` apart (0: as fast as a barcode scanner sends them). They go in one batch of requests, each
    // carrying its own pause, which the server waits out before it makes the key: a loaded machine that starves
    // this process does not space them out (a sender that waited between keys itself sent a "burst" 40 ms apart
    // and more). A loaded machine still stretches the server's own waits: keys that must stay a burst (under
    // 40 ms apart) go with no pause, made back to back as the server stamps a scanner's. Returns once the server
    // made them all.
    bool Teclas(const QStringList& teclas, int pausaMs = kPausaPersona);
    bool Tecla(const QString& tecla) { return Teclas({tecla}); }
    // Types a text as key presses.
    bool Escribir(const QString& texto, int pausaMs = kPausaPersona);
    // Clicks the button `boton` at (x, y) of the screen.
    bool Clic(int x, int y, int boton = 1);
    // Clicks at (x, y) of the active window's client area; a point outside it is a failure.
    bool ClicEnVentana(int x, int y, int boton = 1);

    static constexpr int kPausaPersona = 30;   // ms between keys, as a quick typist

    // The X clipboard through xclip (a test that uses them checks for it). What the clipboard holds, "" when
    // it cannot be read.
    QString Portapapeles();
    // Puts `texto` on the clipboard, owned by xclip as another program would own it, and waits until the
    // clipboard reads it back: xclip's return does not tell that the server made it the owner yet.
    bool AlPortapapeles(const QString& texto, int msMax = 20000);
    // The pixels of a rectangle of the screen, as the server holds them ("" when it cannot say): to tell whether
    // something was drawn there.
    QByteArray Captura(const QRect& zona);
    // Holds the window manager still (SIGSTOP), as a loaded machine holds it, or lets it go on; false when it
    // is not running.
    bool DetenerGestor(bool detener);

    // The geometry of the frame the window manager put around the active window: x, y, width, height.
    bool MarcoVentanaActiva(int& x, int& y, int& ancho, int& alto);
    // The same of its client area (without the frame).
    bool AreaVentanaActiva(int& x, int& y, int& ancho, int& alto);

private:
    QProcessEnvironment Entorno() const;
    xcb_connection_t* Conexion();   // this process's own connection to the server, opened when first needed
    bool Enviar(const QStringList& argumentos);
    bool IniciarServidorYGestor(int ancho, int alto);
    bool IniciarGestor();
    bool GestorVivo();
    QString EstadoGestor();   // "running", or how it ended and what it said
    void Terminar(QProcess& p);

    QProcess xvfb_, wm_, programa_;
    xcb_connection_t* conexion_ = nullptr;   // to read the windows' properties, opened when first needed
    QTemporaryDir config_;
    int numero_ = -1;
    bool ventanaVista_ = false;   // a window of the program was awaited and came
    QString error_;
    QString locale_;
};
