/*
 * Every message, input and login box either shows as a Qt window or, when scripted or on a
 * platform without a display, is answered at once from queued answers held in one shared Estado.
 * Guionizar and its siblings fill the queues and switch scripting on; each box of a kind then
 * takes the front entry of its queue, or its default when that queue is empty, and is appended to
 * mostrados. DejarDeGuionizar empties the queues but leaves mostrados for a test to read.
 */
#include "platform/Prompt.h"

#include "platform/Dialogos.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The process-wide state that all the static members share: each deque is spent from the front,
// one entry per box of its kind, and mostrados grows until Guionizar or LimpiarMostrados clears
// it.
struct Estado {
    bool guionizado = false;
    bool avisoSinPantalla = false;
    std::deque<int> respuestas;
    std::deque<std::optional<QString>> entradas;
    std::deque<std::optional<std::pair<QString, QString>>> logins;
    std::vector<MensajeMostrado> mostrados;
    QString tituloPrograma;
};

// A function-local static, built on first use, so the state exists whichever member is called
// first.
Estado& E() {
    static Estado e;
    return e;
}

// Nobody can answer a real box: scripted, or a display-less platform (then every box gets its default).
bool SinPersona() {
    if (E().guionizado)
        return true;
    if (EntornoSinPantalla()) {
        // The flag is never reset, so the warning is logged once per run however many boxes
        // follow.
        if (!E().avisoSinPantalla) {
            qWarning("ServicioMensajes: sin pantalla; cada mensaje recibe su respuesta por defecto");
            E().avisoSinPantalla = true;
        }
        return true;
    }
    return false;
}

// The title falls back in order: the one given, then the program title set by FijarTituloPrograma,
// then the application name.
QString Titulo(const QString& titulo) {
    if (!titulo.isEmpty())
        return titulo;
    if (!E().tituloPrograma.isEmpty())
        return E().tituloPrograma;
    return QCoreApplication::applicationName();
}

// The buttons of a style, in the order they are shown.
std::vector<int> Botones(int estilo) {
    // Only the low three bits choose the buttons: vbYesNo|vbQuestion|vbDefaultButton2 is 292, and
    // 292 & 7 = 4 gives Yes then No; the values 6 and 7 fall to OK alone.
    switch (estilo & 7) {
    case vb::vbOKCancel: return {vb::vbOK, vb::vbCancel};
    case vb::vbAbortRetryIgnore: return {vb::vbAbort, vb::vbRetry, vb::vbIgnore};
    case vb::vbYesNoCancel: return {vb::vbYes, vb::vbNo, vb::vbCancel};
    case vb::vbYesNo: return {vb::vbYes, vb::vbNo};
    case vb::vbRetryCancel: return {vb::vbRetry, vb::vbCancel};
    default: return {vb::vbOK};
    }
}

QMessageBox::StandardButton BotonQt(int respuesta) {
    switch (respuesta) {
    case vb::vbOK: return QMessageBox::Ok;
    case vb::vbCancel: return QMessageBox::Cancel;
    case vb::vbAbort: return QMessageBox::Abort;
    case vb::vbRetry: return QMessageBox::Retry;
    case vb::vbIgnore: return QMessageBox::Ignore;
    case vb::vbYes: return QMessageBox::Yes;
    case vb::vbNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

QString TextoBoton(int respuesta) {
    switch (respuesta) {
    case vb::vbOK: return QStringLiteral("Aceptar");
    case vb::vbCancel: return QStringLiteral("Cancelar");
    case vb::vbAbort: return QStringLiteral("&Anular");
    case vb::vbRetry: return QStringLiteral("&Reintentar");
    case vb::vbIgnore: return QStringLiteral("&Omitir");
    case vb::vbYes: return QStringLiteral("&Sí");
    case vb::vbNo: return QStringLiteral("&No");
    default: return {};
    }
}

// Message texts carry CR LF line ends.
QString TextoMostrable(QString t) {
    // CR LF goes first so the pair becomes one break, not two; a lone CR left afterwards becomes a
    // break too, so "a\r\nb\rc" shows as three lines.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QWidget* Dueno() { return QApplication::activeWindow(); }

// A message box that names what was typed and not taken: the keys on their way to the window behind when it
// opened (a scanner typing on past a refusal) and those typed at it that answer nothing (a digit).
class CajaMensaje : public QMessageBox {
public:
    explicit CajaMensaje(QWidget* padre) : QMessageBox(padre) {}
    // Enter, Tab, Escape and Backspace are named in brackets; any other key keeps only its
    // printable characters, so a modifier or an arrow alone adds nothing and is dropped below.
    void Anotar(const QKeyEvent& k) {
        QString t;
        switch (k.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: t = QStringLiteral("[Enter]"); break;
        case Qt::Key_Tab: t = QStringLiteral("[Tab]"); break;
        case Qt::Key_Escape: t = QStringLiteral("[Esc]"); break;
        case Qt::Key_Backspace: t = QStringLiteral("[Retroceso]"); break;
        default:
            for (const QChar c : k.text())
                if (c.isPrint())
                    t += c;
        }
        if (t.isEmpty())
            return;
        noTomado_ += t;
        // The note is rebuilt from everything gathered so far each time, so it grows key by key
        // while the box is open.
        setInformativeText(QStringLiteral("No se tomó lo escrito mientras se abría o se mostraba este aviso: \u00ab%1\u00bb.")
                               .arg(noTomado_));
    }
    const QString& NoTomado() const { return noTomado_; }

protected:
    // The base class acts first on keys that answer or move within the box; only a key it leaves
    // unaccepted is recorded as not taken.
    void keyPressEvent(QKeyEvent* e) override {
        QMessageBox::keyPressEvent(e);
        if (!e->isAccepted())
            Anotar(*e);
    }

private:
    QString noTomado_;
};

int MostrarMsgBox(const QString& texto, int estilo, const QString& titulo) {
    CajaMensaje caja(Dueno());
    caja.setWindowTitle(titulo);
    caja.setText(TextoMostrable(texto));
    caja.setTextFormat(Qt::PlainText);
    // Bits 4 to 6 choose the icon: for 292, 292 & 0x70 = 32 gives the question icon.
    switch (estilo & 0x70) {
    case vb::vbCritical: caja.setIcon(QMessageBox::Critical); break;
    case vb::vbQuestion: caja.setIcon(QMessageBox::Question); break;
    case vb::vbExclamation: caja.setIcon(QMessageBox::Warning); break;
    case vb::vbInformation: caja.setIcon(QMessageBox::Information); break;
    default: caja.setIcon(QMessageBox::NoIcon); break;
    }
    const std::vector<int> botones = Botones(estilo);
    std::vector<std::pair<QAbstractButton*, int>> mapa;
    // Buttons are added in the order Botones gives, and mapa pairs each Qt button with its answer
    // so the one clicked can be turned back into a vb value.
    for (int r : botones) {
        QPushButton* b = caja.addButton(BotonQt(r));
        b->setText(TextoBoton(r));
        mapa.emplace_back(b, r);
    }
    // RespuestaPorDefecto uses the same button order, so its answer is always one of the buttons
    // just added and marks it as the default.
    const int porDefecto = RespuestaPorDefecto(estilo);
    for (auto& [b, r] : mapa)
        if (r == porDefecto)
            caja.setDefaultButton(static_cast<QPushButton*>(b));
    // Answered only by a key pressed once it shows; what was typed and not taken is named in it, and logged.
    // Over a window that runs modal itself (a dialog's own refusal), the box runs modal as that window does:
    // the window system hands the focus back to it only so.
    if (QApplication::activeModalWidget())
        caja.exec();
    else
        EjecutarSinTecleoAnticipado(caja, [&caja](const QKeyEvent& k) { caja.Anotar(k); });
    if (!caja.NoTomado().isEmpty())
        qWarning("%s: no se tomó lo escrito mientras se mostraba el aviso: %s", qUtf8Printable(titulo),
                 qUtf8Printable(caja.NoTomado()));
    // clickedButton is null when the box closed without a button, which makes the loop below find
    // no match.
    QAbstractButton* pulsado = caja.clickedButton();
    for (auto& [b, r] : mapa)
        if (b == pulsado)
            return r;
    // Closed without a button (Escape): the answer of the button that Escape stands for.
    for (int r : botones)
        if (r == vb::vbCancel || r == vb::vbNo)
            return r;
    // With no Cancel or No button the first one is the answer: OK for OK alone, Abort for Abort,
    // Retry, Ignore.
    return botones.front();
}

}  // namespace

// Bits 8 and 9 give the default button's position: vbDefaultButton2 (256) yields i = 1, the second
// button; a position past the last button, such as vbDefaultButton3 on Yes/No (i = 2 of 2), falls
// back to the first.
int RespuestaPorDefecto(int estilo) {
    const std::vector<int> botones = Botones(estilo);
    const size_t i = static_cast<size_t>((estilo >> 8) & 3);
    return i < botones.size() ? botones[i] : botones.front();
}

// The record is built before the branch, but it is appended to mostrados only when nobody answers;
// a box really shown is not recorded.
int ServicioMensajes::MsgBox(const QString& texto, int estilo, const QString& titulo) {
    MensajeMostrado m;
    m.texto = texto;
    m.titulo = Titulo(titulo);
    m.estilo = estilo;
    m.tipo = TipoMensaje::Mensaje;
    if (SinPersona()) {
        // Queued answers are spent one per box in order; once the queue is empty each box gets its
        // default, so vbYesNo|vbDefaultButton2 answers vbNo.
        if (!E().respuestas.empty()) {
            m.respuesta = E().respuestas.front();
            E().respuestas.pop_front();
        } else {
            m.respuesta = RespuestaPorDefecto(estilo);
        }
        // With no display nobody reads the box: its text goes to the log, so a run that ends says why.
        if (!E().guionizado)
            qWarning("%s: %s", qUtf8Printable(m.titulo), qUtf8Printable(TextoMostrable(texto)));
        E().mostrados.push_back(m);
        return m.respuesta;
    }
    return MostrarMsgBox(texto, estilo, m.titulo);
}

std::optional<QString> ServicioMensajes::InputBox(const QString& texto, const QString& titulo,
                                                  const QString& valorInicial) {
    if (SinPersona()) {
        MensajeMostrado m;
        m.texto = texto;
        m.titulo = Titulo(titulo);
        m.estilo = vb::vbOKCancel;
        m.tipo = TipoMensaje::Entrada;
        // With no queued entry the box takes its initial value, as if OK were pressed; a queued
        // std::nullopt stands for Cancel and is recorded with an empty entrada.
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
    // Closed in any way other than Aceptar, the box returns std::nullopt; accepted, it returns the
    // text as typed, empty included.
    QInputDialog dlg(Dueno());
    dlg.setObjectName(QStringLiteral("InputBox"));
    dlg.setWindowTitle(Titulo(titulo));
    dlg.setLabelText(TextoMostrable(texto));
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setTextValue(valorInicial);
    dlg.setOkButtonText(QStringLiteral("Aceptar"));
    dlg.setCancelButtonText(QStringLiteral("Cancelar"));
    if (EjecutarDialogo(dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

bool ServicioMensajes::PedirLogin(QString& usuario, QString& clave, const QString& titulo) {
    if (SinPersona()) {
        MensajeMostrado m;
        m.texto = QStringLiteral("Usuario y contraseña");
        m.titulo = Titulo(titulo);
        m.estilo = vb::vbOKCancel;
        m.tipo = TipoMensaje::Login;
        // With no queued login the prompt counts as accepted, with usuario and clave left as the
        // caller passed them.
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
    QDialog dlg(Dueno());
    dlg.setObjectName(QStringLiteral("dlgLogin"));
    dlg.setWindowTitle(Titulo(titulo));
    auto* txtUsuario = new QLineEdit(usuario, &dlg);
    txtUsuario->setObjectName(QStringLiteral("txtUsuario"));
    auto* txtClave = new QLineEdit(&dlg);
    txtClave->setObjectName(QStringLiteral("txtClave"));
    txtClave->setEchoMode(QLineEdit::Password);
    auto* formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("&Usuario:"), txtUsuario);
    formulario->addRow(QStringLiteral("&Contraseña:"), txtClave);
    auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    QObject::connect(botones, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    auto* capa = new QVBoxLayout(&dlg);
    capa->addLayout(formulario);
    capa->addWidget(botones);
    (usuario.isEmpty() ? txtUsuario : txtClave)->setFocus();
    const bool aceptado = EjecutarDialogo(dlg) == QDialog::Accepted;
    if (aceptado) {
        usuario = txtUsuario->text();
        clave = txtClave->text();
    }
    // The password field is emptied after its text is copied out, on Cancel as well as on Aceptar.
    txtClave->clear();
    return aceptado;
}

// Only this call and LimpiarMostrados clear mostrados; the entry and login queues are left as they
// are, so GuionizarEntradas or GuionizarLogins may come before or after it.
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

// The queues are cleared but mostrados is kept, so a test can still read what was shown after
// scripting stops.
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
QString ServicioMensajes::TituloPrograma() { return E().tituloPrograma; }
