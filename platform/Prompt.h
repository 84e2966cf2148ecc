#pragma once
// Every message box, input box and login prompt of the program goes through here, so tests can
// script the answers and read back what was shown.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <deque>

class QWidget;

// Buttons and icons, with the values of the platform's message box flags so they can be or-ed.
namespace vb {
constexpr int vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5;
constexpr int vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64;
constexpr int vbDefaultButton1 = 0, vbDefaultButton2 = 256, vbDefaultButton3 = 512;
// Answers.
constexpr int vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7;
}

struct MensajeMostrado {
    QString texto;
    QString titulo;
    int estilo = 0;   // buttons | icon | default button
    int respuesta = 0;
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
    // each box gets its default button. Every box is recorded.
    static void Guionizar(std::deque<int> respuestas = {});
    static void GuionizarEntradas(std::deque<std::optional<QString>> entradas);
    static void DejarDeGuionizar();
    static bool Guionizado();
    static const std::vector<MensajeMostrado>& Mostrados();
    static void LimpiarMostrados();
};

// Default answer of a box with the given style (what Enter would choose).
int RespuestaPorDefecto(int estilo);
