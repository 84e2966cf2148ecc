/*
 * Keeps one process-wide state behind E() that every box call reads: the scripted answer queues,
 * the record of boxes answered without a person, the presenter and the nobody-answers flag.
 * MsgBox, InputBox and PedirLogin each first check whether nobody answers or no person can see a
 * box. In that case they take a queued answer or a default and record the box. Otherwise they hand
 * the box to the presenter, and that box is not recorded.
 */
#include "core/Prompt.h"

#include <QCoreApplication>

namespace {

// avisoSinPersona is never reset, so the no-display warning is logged at most once per process.
struct Estado {
    bool guionizado = false;
    bool avisoSinPersona = false;
    std::deque<int> respuestas;
    std::deque<std::optional<QString>> entradas;
    std::deque<std::optional<std::pair<QString, QString>>> logins;
    std::vector<MensajeMostrado> mostrados;
    QString tituloPrograma;
    PresentadorMensajes* presentador = nullptr;
    bool nadieResponde = false;
};

// A function-local static is built on first use, whatever order the files' static objects are
// initialized in.
Estado& E() {
    static Estado e;
    return e;
}

// Nobody can answer a real box: scripted, nothing to show it, or a display-less platform (then every box gets
// its default).
bool SinPersona() {
    if (E().guionizado)
        return true;
    // Only a presenter that reports a display lets a box be shown; with none installed, the code
    // falls through to the warning.
    if (E().presentador && E().presentador->HayPantalla())
        return false;
    if (!E().avisoSinPersona) {
        qWarning(E().presentador ? "ServicioMensajes: sin pantalla; cada mensaje recibe su respuesta por defecto"
                                 : "ServicioMensajes: sin ventanas de mensajes; cada mensaje recibe su respuesta por "
                                   "defecto");
        E().avisoSinPersona = true;
    }
    return true;
}

// Uses the caller's title, else the one set by FijarTituloPrograma, else Qt's application name.
QString Titulo(const QString& titulo) {
    if (!titulo.isEmpty())
        return titulo;
    if (!E().tituloPrograma.isEmpty())
        return E().tituloPrograma;
    return QCoreApplication::applicationName();
}

// Message texts carry CR LF line ends.
QString TextoMostrable(QString t) {
    // CR LF is replaced before lone CR, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

}  // namespace

std::vector<int> BotonesDeEstilo(int estilo) {
    // Only the low three bits choose the buttons; the icon and default-button bits are ignored,
    // and 0, 6 and 7 all give OK alone.
    switch (estilo & 7) {
    case vb::vbOKCancel: return {vb::vbOK, vb::vbCancel};
    case vb::vbAbortRetryIgnore: return {vb::vbAbort, vb::vbRetry, vb::vbIgnore};
    case vb::vbYesNoCancel: return {vb::vbYes, vb::vbNo, vb::vbCancel};
    case vb::vbYesNo: return {vb::vbYes, vb::vbNo};
    case vb::vbRetryCancel: return {vb::vbRetry, vb::vbCancel};
    default: return {vb::vbOK};
    }
}

int RespuestaPorDefecto(int estilo) {
    const std::vector<int> botones = BotonesDeEstilo(estilo);
    // Bits 8 and 9 index the default button: vbYesNo|vbDefaultButton2 (4|256) gives index 1, vbNo;
    // vbDefaultButton3 on vbYesNo is past the buttons and falls back to vbYes.
    const size_t i = static_cast<size_t>((estilo >> 8) & 3);
    return i < botones.size() ? botones[i] : botones.front();
}

int RespuestaEscape(int estilo) {
    const std::vector<int> botones = BotonesDeEstilo(estilo);
    // The first Cancel or No in display order wins, so vbYesNoCancel answers vbNo.
    for (int r : botones)
        if (r == vb::vbCancel || r == vb::vbNo)
            return r;
    return botones.front();
}

int ServicioMensajes::MsgBox(const QString& texto, int estilo, const QString& titulo) {
    MensajeMostrado m;
    // The record keeps the caller's text as given; only the log and the presenter see it with LF
    // line ends.
    m.texto = texto;
    m.titulo = Titulo(titulo);
    m.estilo = estilo;
    m.tipo = TipoMensaje::Mensaje;
    // When nadieResponde is set, SinPersona is not called, so its one-time warning is skipped.
    if (E().nadieResponde || SinPersona()) {
        if (!E().respuestas.empty()) {
            m.respuesta = E().respuestas.front();
            E().respuestas.pop_front();
        } else {
            // Escape's answer applies only when nobody answers and nothing is scripted; a spent
            // script, or a run with no display, gets the default button.
            m.respuesta = E().nadieResponde && !E().guionizado ? RespuestaEscape(estilo) : RespuestaPorDefecto(estilo);
        }
        // Nobody reads the box: its text goes to the log, so a run that ends says why.
        if (!E().guionizado)
            qWarning("%s: %s", qUtf8Printable(m.titulo), qUtf8Printable(TextoMostrable(texto)));
        E().mostrados.push_back(m);
        return m.respuesta;
    }
    return E().presentador->MsgBox(TextoMostrable(texto), estilo, m.titulo);
}

std::optional<QString> ServicioMensajes::InputBox(const QString& texto, const QString& titulo,
                                                  const QString& valorInicial) {
    // Unlike MsgBox, an unscripted input box while nobody answers is neither recorded nor given
    // its initial value: it is cancelled.
    if (E().nadieResponde && !E().guionizado) {
        qWarning("%s: %s (sin respuesta: se cancela)", qUtf8Printable(Titulo(titulo)), qUtf8Printable(TextoMostrable(texto)));
        return std::nullopt;
    }
    if (SinPersona()) {
        MensajeMostrado m;
        m.texto = texto;
        m.titulo = Titulo(titulo);
        m.estilo = vb::vbOKCancel;
        m.tipo = TipoMensaje::Entrada;
        // With no queued answer, the box is accepted with its initial value; a queued nullopt is
        // recorded as vbCancel with an empty entrada.
        std::optional<QString> r = valorInicial;
        if (!E().entradas.empty()) {
            r = E().entradas.front();
            E().entradas.pop_front();
        }
        m.respuesta = r ? vb::vbOK : vb::vbCancel;
        m.entrada = r.value_or(QString());
        E().mostrados.push_back(m);
        return r;
    }
    return E().presentador->InputBox(TextoMostrable(texto), Titulo(titulo), valorInicial);
}

bool ServicioMensajes::PedirLogin(QString& usuario, QString& clave, const QString& titulo) {
    if (E().nadieResponde && !E().guionizado) {
        qWarning("%s: sin respuesta, no se pide el usuario", qUtf8Printable(Titulo(titulo)));
        return false;
    }
    if (SinPersona()) {
        MensajeMostrado m;
        m.texto = QStringLiteral("Usuario y contraseña");
        m.titulo = Titulo(titulo);
        m.estilo = vb::vbOKCancel;
        m.tipo = TipoMensaje::Login;
        // An empty queue accepts the usuario and clave passed in; a queued nullopt leaves both
        // untouched and cancels.
        bool aceptado = true;
        if (!E().logins.empty()) {
            auto r = E().logins.front();
            E().logins.pop_front();
            aceptado = r.has_value();
            if (r) {
                usuario = r->first;
                clave = r->second;
            }
        }
        m.respuesta = aceptado ? vb::vbOK : vb::vbCancel;
        m.entrada = aceptado ? usuario : QString();
        E().mostrados.push_back(m);
        return aceptado;
    }
    return E().presentador->PedirLogin(usuario, clave, Titulo(titulo));
}

// Only Guionizar empties the record; the entry and login setters and DejarDeGuionizar leave it for
// the test to read.
void ServicioMensajes::Guionizar(std::deque<int> respuestas) {
    E().guionizado = true;
    E().respuestas = std::move(respuestas);
    E().mostrados.clear();
}

void ServicioMensajes::GuionizarEntradas(std::deque<std::optional<QString>> entradas) {
    E().guionizado = true;
    E().entradas = std::move(entradas);
}

void ServicioMensajes::GuionizarLogins(std::deque<std::optional<std::pair<QString, QString>>> logins) {
    E().guionizado = true;
    E().logins = std::move(logins);
}

void ServicioMensajes::DejarDeGuionizar() {
    E().guionizado = false;
    E().respuestas.clear();
    E().entradas.clear();
    E().logins.clear();
}

bool ServicioMensajes::Guionizado() { return E().guionizado; }
const std::vector<MensajeMostrado>& ServicioMensajes::Mostrados() { return E().mostrados; }
void ServicioMensajes::LimpiarMostrados() { E().mostrados.clear(); }
void ServicioMensajes::FijarTituloPrograma(const QString& titulo) { E().tituloPrograma = titulo; }

void ServicioMensajes::FijarNadieResponde(bool nadie) { E().nadieResponde = nadie; }
bool ServicioMensajes::NadieResponde() { return E().nadieResponde; }

// std::exchange hands back the previous presenter so it can be put back; nothing here deletes
// either one.
PresentadorMensajes* ServicioMensajes::FijarPresentador(PresentadorMensajes* presentador) {
    return std::exchange(E().presentador, presentador);
}
