#include "platform/Dialogos.h"

#include "core/Prompt.h"
#include "platform/Eventos.h"
#include "platform/ServidorX.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <exception>
#include <memory>
#include <optional>

namespace {
GanchoDialogo g_permanente;
std::deque<GanchoDialogo> g_unaVez;
std::vector<QString> g_ejecutados;
}

bool EntornoSinPantalla() {
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

GanchoDialogo FijarGanchoDialogo(GanchoDialogo gancho) {
    GanchoDialogo anterior = std::move(g_permanente);
    g_permanente = std::move(gancho);
    return anterior;
}

void EncolarGanchoDialogo(GanchoDialogo gancho) { g_unaVez.push_back(std::move(gancho)); }

void LimpiarGanchosDialogo() {
    g_unaVez.clear();
    g_permanente = nullptr;
}

namespace {
// The dialogs run unblocked by TecleoAnticipado while they wait (modal ones are found by their modality).
std::vector<QPointer<QDialog>>& EnEspera() {
    static std::vector<QPointer<QDialog>> v;
    return v;
}
}  // namespace

int RechazarDialogosEnEspera() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return 0;
    int n = 0;
    // A menu or a list dropped down runs its own loop too; bounded, in case one will not close.
    for (int i = 0; i < 16; ++i) {
        QWidget* p = QApplication::activePopupWidget();
        if (!p)
            break;
        p->close();
        ++n;
    }
    std::vector<QPointer<QDialog>> dialogos(EnEspera().begin(), EnEspera().end());
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            dialogos.emplace_back(d);
    for (const QPointer<QDialog>& d : dialogos)
        if (d && d->isVisible()) {
            d->reject();
            ++n;
        }
    return n;
}

const std::vector<QString>& DialogosEjecutados() { return g_ejecutados; }
void LimpiarDialogosEjecutados() { g_ejecutados.clear(); }

GanchoDialogoTemporal::GanchoDialogoTemporal(GanchoDialogo gancho) : anterior_(FijarGanchoDialogo(std::move(gancho))) {}
GanchoDialogoTemporal::~GanchoDialogoTemporal() { FijarGanchoDialogo(std::move(anterior_)); }

namespace {

class TecleoAnticipado;
std::vector<TecleoAnticipado*> g_anticipados;   // the dialogs running that take keys typed ahead

bool EsTecla(QEvent::Type t) {
    return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride;
}

// A modal run of a dialog whose windows behind hand it the keys typed ahead. Qt's own modality drops a key
// that reaches a window it blocks, and the keys a scanner typed on while the dialog was being opened (and
// until the window system gives it the focus) reach the window that had it: so the dialog runs unblocked,
// and this filter keeps the windows behind from taking any input. Every key the window system brings to the
// dialog or to the windows behind goes into one queue, and the queue is handed, a key at a time and in its
// order, to the dialog's focused control: only once the dialog has the focus, and never while a key handed
// earlier is still being handled (a handler that waits in a loop of its own). So no key overtakes one typed
// before it, whatever the pauses between them. Keys left when the dialog closes go back to the window the
// typing was going to before it opened, ahead of the keys typed after.
//
// With `noTomada` it runs a box the other way: the keys that come to the windows behind are nobody's answer,
// and neither is a key that reaches the box but was pressed before the box could be seen (its X server time
// stamp before the moment the box was painted; off X11, before a short guard after it). Each such press is
// handed to `noTomada` (which names it); none answers the box.
class TecleoAnticipado : public QObject {
public:
    explicit TecleoAnticipado(QDialog& d, std::function<void(const QKeyEvent&)> noTomada = {})
        : d_(&d), noTomada_(std::move(noTomada)), anterior_(QApplication::activeWindow()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &d)
                detras_.emplace_back(w);
        if (noTomada_) {
            // Keys waiting for a dialog behind the box were typed before the box showed: nobody's either.
            for (TecleoAnticipado* otro : g_anticipados)
                otro->Ceder(noTomada_);
        } else {
            g_anticipados.push_back(this);
            // Keys given back to the window behind and still waiting (typed after the key that opened this
            // one) were typed for it: left there they would wait until it closed, and reach the wrong window.
            for (auto& k : TomarTeclasGuardadas()) {
                if (k->type() == QEvent::KeyPress && !k->isAutoRepeat())
                    pulsadas_.append(k->key());
                else if (k->type() == QEvent::KeyRelease)
                    pulsadas_.removeOne(k->key());
                cola_.push_back(std::move(k));
            }
        }
        AgregarFiltroAplicacion(this);
    }
    ~TecleoAnticipado() override {
        QuitarFiltroAplicacion(this);
        g_anticipados.erase(std::remove(g_anticipados.begin(), g_anticipados.end(), this), g_anticipados.end());
    }
    TecleoAnticipado(const TecleoAnticipado&) = delete;
    TecleoAnticipado& operator=(const TecleoAnticipado&) = delete;

    int Ejecutar() {
        QDialog& d = *d_;
        QEventLoop bucle;
        fin_ = &bucle;
        d.setWindowModality(Qt::NonModal);
        d.setResult(0);
        // Over the modal window that opened it (the window behind would block it otherwise), kept above it.
        if (QWindow* modal = QGuiApplication::modalWindow(); modal && !d.parentWidget()) {
            d.winId();
            if (QWindow* w = d.windowHandle())
                w->setTransientParent(modal);
        }
        d.show();
        d.raise();
        d.activateWindow();
        EnEspera().emplace_back(&d);
        if (d.isVisible())
            bucle.exec(QEventLoop::DialogExec);
        std::erase_if(EnEspera(), [&d](const QPointer<QDialog>& p) { return !p || p == &d; });
        fin_ = nullptr;
        const int resultado = d_ ? d_->result() : QDialog::Rejected;
        if (d_)
            d_->setWindowModality(Qt::ApplicationModal);
        Devolver();
        return resultado;
    }
    // A box over a window that runs modal itself: modal as that window, with the same check of its keys.
    int EjecutarModal() {
        const int resultado = d_->exec();
        Devolver();
        return resultado;
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (!d_ || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        const QEvent::Type t = e->type();
        if (w == d_ && t == QEvent::WindowDeactivate && d_->isHidden()) {
            // Closing with the keyboard (Qt deactivates it before its window goes), it hands the keyboard
            // back first: keys a scanner types on reach the window behind, not the gap until the window
            // manager gives it. A box answered too: the clerk types on at the window it was over.
            PasarTecladoX(d_, anterior_);
            return false;
        }
        if (w == d_ && t == QEvent::Hide) {
            if (fin_)
                fin_->quit();
            return false;
        }
        if (w == d_ && t == QEvent::Paint && noTomada_ && !pintada_) {
            // Seen once what it painted reaches the screen: the moment is taken when the painting is over.
            pintada_ = true;
            QTimer::singleShot(0, this, [this] { MarcarVista(); });
            return false;
        }
        const bool propia = w->window() == d_;
        if (!noTomada_ && ((w == d_ && t == QEvent::WindowActivate) || (t == QEvent::FocusIn && propia))) {
            // Once its focus is set: the keys that waited go first.
            QTimer::singleShot(0, this, [this] { Entregar(); });
            return false;
        }
        const bool detras = !propia && Detras(w);
        if (!propia && !detras)
            return false;
        if (EsTecla(t)) {
            // The program's own keys, and those this filter hands on, pass (a key handed on is tried as a
            // shortcut then, as a non-spontaneous ShortcutOverride).
            if (!e->spontaneous())
                return false;
            auto* k = static_cast<QKeyEvent*>(e);
            if (noTomada_)
                return detras ? DetrasDeLaCaja(w, *k) : d_->isHidden() ? TrasLaCaja(*k) : EnLaCaja(*k);
            if (t == QEvent::ShortcutOverride) {
                e->accept();   // no shortcut fires ahead of the keys typed before it
                return true;
            }
            // A release whose press did not come here (the key that opened the dialog) is nobody's.
            if (detras && t == QEvent::KeyRelease && !pulsadas_.removeOne(k->key()) && !EnCola(k->key()))
                return true;
            if (detras && t == QEvent::KeyPress && !k->isAutoRepeat())
                pulsadas_.append(k->key());
            cola_.emplace_back(static_cast<QKeyEvent*>(k->clone()));
            Entregar();
            return true;
        }
        if (!detras)
            return false;
        switch (t) {
        case QEvent::Close:
            if (!w->isWindow())
                return false;
            e->ignore();
            return true;
        default:
            if (!EsEntradaDeUsuario(t))
                return false;
            e->ignore();   // clicks, wheel, touch and shortcuts of the windows behind
            return true;
        }
    }

private:
    bool Detras(const QWidget* w) const {
        const QWidget* ventana = w->window();
        for (const auto& v : detras_)
            if (v && v == ventana)
                return true;
        return false;
    }
    // Whether a press of `tecla` waits in the queue (its release came once the keyboard moved on).
    bool EnCola(int tecla) const {
        return std::any_of(cola_.begin(), cola_.end(),
                           [tecla](const auto& k) { return k->type() == QEvent::KeyPress && k->key() == tecla; });
    }
    // The dialog's control that takes keys: its focused one, once the dialog is the active window.
    QWidget* Destino() const {
        if (!d_ || !d_->isVisible() || QApplication::activeWindow() != d_)
            return nullptr;
        QWidget* foco = QApplication::focusWidget();
        return foco && (foco == d_ || d_->isAncestorOf(foco)) ? foco : nullptr;
    }
    void Entregar() {
        if (entregando_)
            return;   // after the key being handled, by the loop below
        entregando_ = true;
        while (!cola_.empty()) {
            QWidget* destino = Destino();
            if (!destino)
                break;
            const std::unique_ptr<QKeyEvent> k = std::move(cola_.front());
            cola_.pop_front();
            QCoreApplication::sendEvent(destino, k.get());
        }
        entregando_ = false;
    }
    // Closed with keys still waiting (a dialog's queue, or those read with a box's answer): they were typed for
    // what follows it.
    void Devolver() {
        std::vector<std::unique_ptr<QKeyEvent>> resto;
        QList<int> pulsadas;
        for (auto& k : cola_) {
            if (k->type() == QEvent::KeyPress)
                pulsadas.append(k->key());
            else if (!pulsadas.removeOne(k->key()))
                continue;   // the release of a key the dialog took
            resto.push_back(std::move(k));
        }
        cola_.clear();
        DevolverTeclas(anterior_, std::move(resto));
        DevolverTeclas(anterior_, std::move(tras_));
    }
    // A box opened over this dialog: the keys still waiting were typed before it showed.
    void Ceder(const std::function<void(const QKeyEvent&)>& noTomada) {
        for (const auto& k : cola_)
            if (k->type() == QEvent::KeyPress)
                noTomada(*k);
        cola_.clear();
        pulsadas_.clear();
    }

    // ---- a box ----
    void MarcarVista() {
        if (!d_ || !d_->isVisible())
            return;
        horaVista_ = HoraServidorX();
        reloj_.start();
    }
    // Whether a key was pressed once the box could be seen.
    bool DespuesDeVerla(const QKeyEvent& k) const {
        if (!reloj_.isValid())
            return false;
        if (horaVista_)
            return PosteriorEnX(static_cast<quint32>(k.timestamp()), *horaVista_);
        return reloj_.elapsed() >= kGuardaSinHoraMs;
    }
    bool EnLaCaja(QKeyEvent& k) {
        const QEvent::Type t = k.type();
        if (t == QEvent::KeyRelease)
            return !tomadas_.removeOne(k.key());   // only the release of a key the box took reaches it
        if (DespuesDeVerla(k)) {
            if (t == QEvent::KeyPress && !k.isAutoRepeat())
                tomadas_.append(k.key());
            return false;
        }
        if (t == QEvent::ShortcutOverride) {
            k.accept();   // its mnemonic (Alt+S) answers nothing either
            return true;
        }
        noTomada_(k);
        return true;
    }
    // A key that reached the box once it was answered (read with the answer, before its window went): typed
    // for the window it was over, after the answer; it goes there in its order.
    bool TrasLaCaja(QKeyEvent& k) {
        if (k.type() == QEvent::ShortcutOverride) {
            k.accept();
            return true;
        }
        if (k.type() == QEvent::KeyRelease && tomadas_.removeOne(k.key()))
            return true;   // the release of the key that answered it
        for (TecleoAnticipado* otro : g_anticipados)
            if (otro->d_ && otro->d_ == anterior_) {
                otro->cola_.emplace_back(static_cast<QKeyEvent*>(k.clone()));
                QTimer::singleShot(0, otro, [otro] { otro->Entregar(); });
                return true;
            }
        tras_.emplace_back(static_cast<QKeyEvent*>(k.clone()));
        return true;
    }
    bool DetrasDeLaCaja(QWidget* w, QKeyEvent& k) {
        if (TeclasConservadasPara(w))
            return false;   // a load's guard keeps it for afterwards
        if (k.type() == QEvent::ShortcutOverride)
            k.accept();   // no shortcut of the windows behind fires either
        else if (k.type() == QEvent::KeyPress)
            noTomada_(k);
        return true;
    }

    // Off X11 the keys carry no time the box can compare: those that reach it this soon after it was
    // painted were typed before anyone could read it.
    static constexpr int kGuardaSinHoraMs = 300;

    QPointer<QDialog> d_;
    std::function<void(const QKeyEvent&)> noTomada_;
    QPointer<QWidget> anterior_;
    std::vector<QPointer<QWidget>> detras_;
    std::deque<std::unique_ptr<QKeyEvent>> cola_;
    QList<int> pulsadas_;
    QEventLoop* fin_ = nullptr;
    bool entregando_ = false;
    bool pintada_ = false;
    std::optional<quint32> horaVista_;
    QElapsedTimer reloj_;
    QList<int> tomadas_;
    std::vector<std::unique_ptr<QKeyEvent>> tras_;   // typed after its answer, for the window behind
};

}  // namespace

int EjecutarSinTecleoAnticipado(QDialog& dialogo, const std::function<void(const QKeyEvent&)>& noTomada) {
    TecleoAnticipado t(dialogo, noTomada ? noTomada : [](const QKeyEvent&) {});
    return QApplication::activeModalWidget() ? t.EjecutarModal() : t.Ejecutar();
}

int EjecutarDialogo(QDialog& dialogo, bool tecleoAnticipado) {
    GanchoDialogo gancho;
    if (!g_unaVez.empty()) {
        gancho = std::move(g_unaVez.front());
        g_unaVez.pop_front();
    } else {
        gancho = g_permanente;
    }
    g_ejecutados.push_back(dialogo.objectName().isEmpty() ? QString::fromLatin1(dialogo.metaObject()->className())
                                                          : dialogo.objectName());
    if (!gancho) {
        // A termination signal ends the program: nobody is there to answer a dialog.
        if (ServicioMensajes::NadieResponde()) {
            qWarning("EjecutarDialogo: sin respuesta, se rechaza el dialogo %s", qPrintable(g_ejecutados.back()));
            return QDialog::Rejected;
        }
        if (!EntornoSinPantalla() && tecleoAnticipado)
            return TecleoAnticipado(dialogo).Ejecutar();
        if (!EntornoSinPantalla())
            return dialogo.exec();
        qWarning("EjecutarDialogo: sin pantalla y sin gancho, se rechaza el dialogo %s",
                 qPrintable(g_ejecutados.back()));
        gancho = [](QDialog&) {};
    }
    // The hook runs from inside the modal loop, so the dialog is really showing (its show and activate
    // handlers have run) and a click that closes it ends exec() normally.
    std::exception_ptr error;
    QPointer<QDialog> vivo(&dialogo);
    auto enCurso = std::make_shared<bool>(true);   // a dialog that closed itself before the hook ran
    QTimer::singleShot(0, &dialogo, [&error, vivo, enCurso, gancho = std::move(gancho)]() {
        if (!*enCurso || !vivo)
            return;
        try {
            gancho(*vivo);
        } catch (...) {
            error = std::current_exception();
        }
        if (vivo && vivo->isVisible())
            vivo->reject();
    });
    const int resultado = dialogo.exec();
    *enCurso = false;
    if (error)
        std::rethrow_exception(error);
    return resultado;
}
