#pragma once
// Every message box, input box and login prompt of the program goes through here, so tests can
// script the answers and read back what was shown. The boxes a person sees are the platform's windows
// (platform/MensajesEnVentanas.h), installed by a program with windows at its start; without them, or on a
// display-less platform, nobody sees a box: each takes its scripted answer or its default, and its text goes
// to the log.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <deque>
#include <utility>
#include <vector>

// Buttons and icons, with the values of the platform's message box flags so they can be or-ed.
namespace vb {
constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5;
constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
constexpr int vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512, vbDefaultButton4 = 768;
// Answers.
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;
}

enum class TipoMensaje { Mensaje, Entrada, Login };

struct MensajeMostrado {
    QString texto;
    QString titulo;   // the title shown: the program's title when the caller gave none
    int estilo = 0;   // buttons | icon | default button
    int respuesta = 0;
    TipoMensaje tipo = TipoMensaje::Mensaje;
    QString entrada;  // input box: the text handed back; login: the user name (never the password)
};

// What shows the boxes to a person. It gets each box's text with "\n" line ends and the title to show.
class PresentadorMensajes {
public:
    virtual ~PresentadorMensajes() = default;
    // Whether a person can see a box now.
    virtual bool HayPantalla() const = 0;
    virtual int MsgBox(const QString& texto, int estilo, const QString& titulo) = 0;
    virtual std::optional<QString> InputBox(const QString& texto, const QString& titulo, const QString& valorInicial) = 0;
    virtual bool PedirLogin(QString& usuario, QString& clave, const QString& titulo) = 0;
};

class ServicioMensajes {
public:
    // A message box; returns the answer (vb::vbOK, vb::vbYes ...).
    static int MsgBox(const QString& texto, int estilo = vb::vbOKOnly, const QString& titulo = QString());
    // An input box; returns std::nullopt when cancelled.
    static std::optional<QString> InputBox(const QString& texto, const QString& titulo = QString(),
                                           const QString& valorInicial = QString());
    // Login prompt: user and password in and out; false when cancelled.
    static bool PedirLogin(QString& usuario, QString& clave, const QString& titulo = QString());

    // Test support: when scripted, nothing is shown; answers are taken in order and, once spent,
    // each box gets its default button. Every box is recorded. Guionizar also empties the record.
    // With nothing to show boxes (no presenter, or a display-less platform such as offscreen) unscripted boxes
    // behave as scripted with no answers left.
    static void Guionizar(std::deque<int> respuestas = {});
    // Input box answers (std::nullopt = Cancel); once spent, the box is accepted with its initial value.
    static void GuionizarEntradas(std::deque<std::optional<QString>> entradas);
    // Login answers (user, password; std::nullopt = Cancel); once spent, accepted with the values given.
    static void GuionizarLogins(std::deque<std::optional<std::pair<QString, QString>>> logins);
    static void DejarDeGuionizar();
    static bool Guionizado();
    static const std::vector<MensajeMostrado>& Mostrados();
    static void LimpiarMostrados();

    // Title of the boxes shown without one of their own.
    static void FijarTituloPrograma(const QString& titulo);

    // What shows the boxes (nullptr: nothing); returns the one it replaces. The presenter outlives its use.
    static PresentadorMensajes* FijarPresentador(PresentadorMensajes* presentador);

    // Nobody is there to answer any more (a termination signal ends the program): while set, a box is not
    // shown and takes the answer of Escape (RespuestaEscape), an input box and a login are cancelled, and the
    // text goes to the log. Scripted answers still come first.
    static void FijarNadieResponde(bool nadie);
    static bool NadieResponde();
};

// Default answer of a box with the given style (what Enter would choose).
int RespuestaPorDefecto(int estilo);
// The answer of a box closed without a button (Escape, or nobody there): Cancel or No when it has one, else
// its first button. Nothing is confirmed by it.
int RespuestaEscape(int estilo);
// The buttons of a style, in the order they are shown.
std::vector<int> BotonesDeEstilo(int estilo);
