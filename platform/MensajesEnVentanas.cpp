#include "platform/MensajesEnVentanas.h"

#include "core/Prompt.h"
#include "platform/AtencionCaja.h"
#include "platform/BarraEstado.h"
#include "platform/Dialogos.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <vector>

namespace {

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

QWidget* Dueno() { return QApplication::activeWindow(); }

// A message box that names what was typed and not taken: the keys on their way to the window behind when it
// opened (a scanner typing on past a refusal) and those typed at it that answer nothing (a digit).
class CajaMensaje : public QMessageBox {
public:
    explicit CajaMensaje(QWidget* padre) : QMessageBox(padre) {}
    void Anotar(const QKeyEvent& k) {
        QString t;
        switch (k.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: t = QStringLiteral("[Enter]"); break;
        case Qt::Key_Tab: t = QStringLiteral("[Tab]"); break;
        case Qt::Key_Escape: t = QStringLiteral("[Esc]"); break;
        case Qt::Key_Backspace: t = QStringLiteral("[Retroceso]"); break;
        default:
            if (AtencionCaja::EsModificador(k.key()))
                return;   // named with the key it goes with
            // A chord (Alt+S) by its name, not by the letter it carries: it was no letter typed.
            if (!(k.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier)))
                for (const QChar c : k.text())
                    if (c.isPrint())
                        t += c;
            escrito_ = escrito_ || !t.isEmpty();
            // A key that writes nothing (F2, an arrow) or a chord: by its name.
            if (t.isEmpty())
                t = QLatin1Char('[') + QKeySequence(k.keyCombination()).toString(QKeySequence::NativeText) +
                    QLatin1Char(']');
        }
        if (t == QLatin1String("[]"))
            return;
        noTomado_ += t;
        // Shown with a break allowed between two keys (an invisible space): a scanner's keys make one long word,
        // which would not wrap.
        nota_ += (nota_.isEmpty() ? QString() : QString(kEntreTeclas)) + t;
        setInformativeText(QStringLiteral("No se tomó lo escrito mientras se abría o se mostraba este aviso: \u00ab%1\u00bb.")
                               .arg(nota_));
        // Its size follows at once, not a loop turn later: a look in between would find the note cut.
        QCoreApplication::sendPostedEvents(this, QEvent::LayoutRequest);
    }
    const QString& NoTomado() const { return noTomado_; }
    // Whether what it names holds text typed for a field, not only keys such as Enter or a chord.
    bool NombraTexto() const { return escrito_; }

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Copy)) {
            // Ctrl+C copies what the box says, what it did not take included, as the text of a box copies
            // elsewhere: to keep it, or hand it on.
            QStringList partes{windowTitle(), text()};
            if (!informativeText().isEmpty())
                partes << QString(informativeText()).remove(kEntreTeclas);
            QGuiApplication::clipboard()->setText(partes.join(QLatin1Char('\n')));
            e->accept();
            return;
        }
        if (QAbstractButton* b = BotonDeLetra(*e)) {
            // A button's letter (N for No) clicks it at once, as its Alt+N does: Qt would click it a tenth of a
            // second later, and the keys typed right after would reach the box, not the window behind.
            b->click();
            e->accept();
            return;
        }
        QMessageBox::keyPressEvent(e);
        if (!e->isAccepted())
            Anotar(*e);
    }

private:
    // The button whose mnemonic is this key pressed alone, as QMessageBox takes it.
    QAbstractButton* BotonDeLetra(const QKeyEvent& e) const {
        if (e.modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))
            return nullptr;
        for (QAbstractButton* b : buttons()) {
            const QKeySequence atajo = b->shortcut();
            if (b->isEnabled() && b->isVisible() && !atajo.isEmpty() && atajo[0].key() == e.key())
                return b;
        }
        return nullptr;
    }

    static constexpr QChar kEntreTeclas{0x200B};
    QString noTomado_;
    QString nota_;   // the same, as shown
    bool escrito_ = false;
};

// What a box named as not taken stays on screen once it is answered, when it holds text the clerk typed for a field:
// in the message panel of the status bar of the window it was over, else of another window showing (the main window
// behind a dialog), the whole of it in the panel's tool tip. The next such box replaces it.
void DejarEnPantalla(QWidget* sobre, const QString& texto) {
    std::vector<QWidget*> ventanas;
    if (sobre)
        ventanas.push_back(sobre->window());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            ventanas.push_back(w);
    for (QWidget* v : ventanas)
        for (QWidget* w : v->findChildren<QWidget*>()) {   // (the controls carry no meta-object of their own)
            auto* barra = dynamic_cast<BarraEstado*>(w);
            if (Panel* panel = barra ? barra->Panels().Buscar(kPanelMensajes) : nullptr) {
                panel->Text(texto);
                panel->ToolTipText(texto);
                return;
            }
        }
}

// `f` run on the windows' thread, the calling one waiting for its result.
template <class F>
auto EnElHiloDeVentanas(F f) -> decltype(f()) {
    QCoreApplication* app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread())
        return f();
    decltype(f()) r{};
    QMetaObject::invokeMethod(app, [&] { r = f(); }, Qt::BlockingQueuedConnection);
    return r;
}

class VentanasDeMensajes : public PresentadorMensajes {
public:
    bool HayPantalla() const override {
        return qobject_cast<QApplication*>(QCoreApplication::instance()) && !EntornoSinPantalla();
    }
    // A box asked for on another thread (a write a worker makes, refused) is shown by the windows' thread, which
    // runs it once its event loop comes round; the asking thread waits for the answer. Windows live on that
    // thread only.
    int MsgBox(const QString& texto, int estilo, const QString& titulo) override {
        return EnElHiloDeVentanas([&] { return Mensaje(texto, estilo, titulo); });
    }
    std::optional<QString> InputBox(const QString& texto, const QString& titulo, const QString& valorInicial) override {
        return EnElHiloDeVentanas([&] { return Entrada(texto, titulo, valorInicial); });
    }
    bool PedirLogin(QString& usuario, QString& clave, const QString& titulo) override {
        return EnElHiloDeVentanas([&] { return Login(usuario, clave, titulo); });
    }

private:
    int Mensaje(const QString& texto, int estilo, const QString& titulo);
    std::optional<QString> Entrada(const QString& texto, const QString& titulo, const QString& valorInicial);
    bool Login(QString& usuario, QString& clave, const QString& titulo);
};

}  // namespace

int VentanasDeMensajes::Mensaje(const QString& texto, int estilo, const QString& titulo) {
    const QPointer<QWidget> sobre = Dueno();
    CajaMensaje caja(sobre);
    caja.setWindowTitle(titulo);
    caja.setText(texto);
    caja.setTextFormat(Qt::PlainText);
    switch (estilo & 0x70) {
    case vb::vbCritical: caja.setIcon(QMessageBox::Critical); break;
    case vb::vbQuestion: caja.setIcon(QMessageBox::Question); break;
    case vb::vbExclamation: caja.setIcon(QMessageBox::Warning); break;
    case vb::vbInformation: caja.setIcon(QMessageBox::Information); break;
    default: caja.setIcon(QMessageBox::NoIcon); break;
    }
    const std::vector<int> botones = BotonesDeEstilo(estilo);
    std::vector<std::pair<QAbstractButton*, int>> mapa;
    for (int r : botones) {
        QPushButton* b = caja.addButton(BotonQt(r));
        b->setText(TextoBoton(r));
        mapa.emplace_back(b, r);
    }
    const int porDefecto = RespuestaPorDefecto(estilo);
    for (auto& [b, r] : mapa)
        if (r == porDefecto)
            caja.setDefaultButton(static_cast<QPushButton*>(b));
    // Answered only by a key pressed once it could be seen; what was typed and not taken is named in it (it
    // stays until answered), and logged.
    EjecutarSinTecleoAnticipado(caja, [&caja](const QKeyEvent& k) { caja.Anotar(k); });
    if (!caja.NoTomado().isEmpty())
        qWarning("%s: no se tomó lo escrito mientras se mostraba el aviso: %s", qUtf8Printable(titulo),
                 qUtf8Printable(caja.NoTomado()));
    if (caja.NombraTexto())
        DejarEnPantalla(sobre, QStringLiteral("No se tomó lo escrito mientras se abría o se mostraba el aviso \u00ab%1\u00bb: "
                                              "\u00ab%2\u00bb.")
                                   .arg(titulo, caja.NoTomado()));
    QAbstractButton* pulsado = caja.clickedButton();
    for (auto& [b, r] : mapa)
        if (b == pulsado)
            return r;
    // Closed without a button (Escape, or a termination signal): the answer of the button Escape stands for.
    return RespuestaEscape(estilo);
}

std::optional<QString> VentanasDeMensajes::Entrada(const QString& texto, const QString& titulo,
                                                    const QString& valorInicial) {
    QInputDialog dlg(Dueno());
    dlg.setObjectName(QStringLiteral("InputBox"));
    dlg.setWindowTitle(titulo);
    dlg.setLabelText(texto);
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setTextValue(valorInicial);
    dlg.setOkButtonText(QStringLiteral("Aceptar"));
    dlg.setCancelButtonText(QStringLiteral("Cancelar"));
    if (EjecutarDialogo(dlg) != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

bool VentanasDeMensajes::Login(QString& usuario, QString& clave, const QString& titulo) {
    QDialog dlg(Dueno());
    dlg.setObjectName(QStringLiteral("dlgLogin"));
    dlg.setWindowTitle(titulo);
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
    txtClave->clear();
    return aceptado;
}

void InstalarMensajesEnVentanas() {
    static VentanasDeMensajes ventanas;
    ServicioMensajes::FijarPresentador(&ventanas);
}
