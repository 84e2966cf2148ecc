#include "platform/Dialogos.h"

#include "core/Prompt.h"
#include "platform/AtencionCaja.h"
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
std::vector<TecleoAnticipado*> g_corridas;   // the dialogs and boxes running, in the order they opened

bool EsTecla(QEvent::Type t) {
    return t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::ShortcutOverride;
}

bool EsClic(QEvent::Type t) {
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
}

// The run of every dialog and box shown to a person. Qt's own modality drops a key that reaches a window it
// blocks before any filter sees it, and the keys a scanner typed on while the dialog was being opened (and
// until the window system gives it the focus) reach the window that had it: so the dialog runs unblocked,
// and this filter keeps the windows behind from taking any input. Every key the window system brings to the
// dialog or to the windows behind goes into one queue, and the queue is handed, a key at a time and in its
// order, to the dialog's focused control: only once the dialog has the focus, and never while a key handed
// earlier is still being handled (a handler that waits in a loop of its own). So no key overtakes one typed
// before it, whatever the pauses between them. Keys left when the dialog closes go back to the window the
// typing was going to before it opened, ahead of the keys typed after.
//
// With `noTomada` it runs a box the other way: the keys that come to the windows behind are nobody's answer,
// and a key that reaches the box answers it only when a person could have pressed it in reply (AtencionCaja:
// not within the reaction time of its showing, not in a burst under way). Each other press is handed to
// `noTomada` (which names it); a click before the box takes answers does nothing either.
class TecleoAnticipado : public QObject {
public:
    explicit TecleoAnticipado(QDialog& d, std::function<void(const QKeyEvent&)> noTomada = {})
        : d_(&d), noTomada_(std::move(noTomada)), anterior_(QApplication::activeWindow()),
          enX_(noTomada_ && HoraServidorX().has_value()), atencion_(enX_ ? UltimaPulsacion() : std::nullopt) {
        reloj_.start();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &d)
                detras_.emplace_back(w);
        if (noTomada_) {
            // Keys waiting for a dialog behind the box were typed before the box showed: nobody's either.
            for (TecleoAnticipado* otro : g_corridas)
                otro->Ceder(noTomada_);
            // So were the keys given back to the window behind and not handed on yet (read with the answer of a
            // box that closed just before this one opened): left there, they would reach it once this one is
            // answered, apart from those typed after them, which this one names. A load's guard keeps its own.
            if (std::none_of(detras_.begin(), detras_.end(), [](const QPointer<QWidget>& w) { return TeclasConservadasPara(w); }))
                for (const auto& k : TomarTeclasGuardadas())
                    if (k->type() == QEvent::KeyPress)
                        noTomada_(*k);
            // And those a run that opens it dropped meanwhile: typed on before it showed.
            for (const auto& k : TomarTeclasDescartadas())
                noTomada_(*k);
        } else {
            // Keys still waiting for the window behind (given back, or after the key of a dialog's queue being
            // handled, which opened this one) were typed after the key that opened it: they are this one's. Left
            // there they would wait until it closed, and reach the wrong window.
            std::vector<std::unique_ptr<QKeyEvent>> esperando = TomarTeclasGuardadas();
            for (TecleoAnticipado* otra : g_corridas)
                if (!otra->noTomada_ && otra->entregando_)
                    for (auto& k : otra->cola_)
                        esperando.push_back(std::move(k));
            for (TecleoAnticipado* otra : g_corridas)
                if (!otra->noTomada_ && otra->entregando_)
                    otra->cola_.clear();
            for (auto& k : esperando) {
                if (k->type() == QEvent::KeyPress && !k->isAutoRepeat())
                    pulsadas_.append(k->key());
                else if (k->type() == QEvent::KeyRelease)
                    pulsadas_.removeOne(k->key());
                cola_.push_back(std::move(k));
            }
        }
        g_corridas.push_back(this);
        AgregarFiltroAplicacion(this);
    }
    ~TecleoAnticipado() override {
        QuitarFiltroAplicacion(this);
        g_corridas.erase(std::remove(g_corridas.begin(), g_corridas.end(), this), g_corridas.end());
    }
    TecleoAnticipado(const TecleoAnticipado&) = delete;
    TecleoAnticipado& operator=(const TecleoAnticipado&) = delete;

    int Ejecutar() {
        QDialog& d = *d_;
        QEventLoop bucle;
        fin_ = &bucle;
        d.setWindowModality(Qt::NonModal);
        d.setResult(0);
        // Over a modal window (the window behind would block it otherwise), kept above it.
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

    bool eventFilter(QObject* o, QEvent* e) override {
        if (!d_)
            return false;
        if (const QWidget* w = DestinoEnVentana(o, e))
            return w->window() == d_ ? ClicTemprano(e->type()) : Detras(w);   // dropped before it moves the focus
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        const QEvent::Type t = e->type();
        if (w == d_ && t == QEvent::WindowDeactivate && d_->isHidden()) {
            // Closing with the keyboard (Qt deactivates it before its window goes), it hands the keyboard
            // back first: keys a scanner types on reach the window behind, not the gap until the window
            // manager gives it. A box answered too: the clerk types on at the window it was over.
            if (PasarTecladoX(d_, anterior_))
                QTimer::singleShot(0, qApp, [detras = anterior_] {
                    // That window is the active one, as the server has it: the window system says nothing when
                    // the keyboard never left it (a window manager that did not give it to this one), and the
                    // keys that wait for it would wait for ever.
                    if (detras && detras->isVisible() && QApplication::activeWindow() != detras->window())
                        QApplication::setActiveWindow(detras->window());
                });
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
        if (detras && t == QEvent::WindowActivate && w->isWindow()) {
            // A click on a window behind it: the window manager gave that window the keyboard. As a modal one
            // would, it takes it back, with the keys the server sent there meanwhile.
            RecobrarTeclado(w);
            return false;
        }
        if (EsTecla(t)) {
            // The program's own keys, and those this filter hands on, pass (a key handed on is tried as a
            // shortcut then, as a non-spontaneous ShortcutOverride).
            if (!e->spontaneous())
                return false;
            auto* k = static_cast<QKeyEvent*>(e);
            if (noTomada_)
                return d_->isHidden() ? TrasLaCaja(w, *k) : detras ? DetrasDeLaCaja(w, *k) : EnLaCaja(*k);
            return EnLaCola(*k, detras);
        }
        if (propia && ClicTemprano(t))
            return true;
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
    // A window behind: one of those shown when it opened that is no dialog or box opened after it.
    bool Detras(const QWidget* w) const {
        const QWidget* ventana = w->window();
        for (auto it = std::find(g_corridas.begin(), g_corridas.end(), this); it != g_corridas.end(); ++it)
            if (*it != this && (*it)->d_ && ((*it)->d_ == ventana || (*it)->d_->isAncestorOf(ventana)))
                return false;
        for (const auto& v : detras_)
            if (v && v == ventana)
                return true;
        return false;
    }
    // A click at the box as it shows: it answers nothing either (the pointer was there before).
    bool ClicTemprano(QEvent::Type t) const { return noTomada_ && EsClic(t) && !atencion_.Atiende(); }
    // Whether a press of `tecla` waits in the queue (its release came once the keyboard moved on).
    bool EnCola(int tecla) const {
        return std::any_of(cola_.begin(), cola_.end(),
                           [tecla](const auto& k) { return k->type() == QEvent::KeyPress && k->key() == tecla; });
    }
    // A key for the dialog, or typed at a window behind it: into the queue.
    bool EnLaCola(QKeyEvent& k, bool detras) {
        const QEvent::Type t = k.type();
        if (t == QEvent::ShortcutOverride) {
            k.accept();   // no shortcut fires ahead of the keys typed before it
            return true;
        }
        // A release whose press did not come here (the key that opened the dialog) is nobody's.
        if (detras && t == QEvent::KeyRelease && !pulsadas_.removeOne(k.key()) && !EnCola(k.key()))
            return true;
        if (detras && t == QEvent::KeyPress && !k.isAutoRepeat())
            pulsadas_.append(k.key());
        cola_.emplace_back(static_cast<QKeyEvent*>(k.clone()));
        Entregar();
        return true;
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
        for (auto& k : tras_)
            resto.push_back(std::move(k));
        tras_.clear();
        // Back to the window behind: into its own queue when it is a dialog running, else kept for it.
        if (TecleoAnticipado* detras = DialogoDe(anterior_)) {
            for (auto& k : resto)
                detras->cola_.push_back(std::move(k));
            QTimer::singleShot(0, detras, [detras] { detras->Entregar(); });
        } else {
            DevolverTeclas(anterior_, std::move(resto));
        }
    }
    // `ventana`, behind it, took the keyboard while it shows (a click there): it goes back to this one, the
    // last opened, once that window's activation is over.
    void RecobrarTeclado(QWidget* ventana) {
        if (!d_ || !d_->isVisible() || g_corridas.empty() || g_corridas.back() != this)
            return;
        QTimer::singleShot(0, this, [this, de = QPointer<QWidget>(ventana)] {
            if (!d_ || !d_->isVisible() || QApplication::activeWindow() == d_)
                return;
            PasarTecladoX(de, d_);
            d_->raise();
            QApplication::setActiveWindow(d_);
        });
    }
    // The run of the dialog `ventana`, when it is one running.
    static TecleoAnticipado* DialogoDe(const QWidget* ventana) {
        for (TecleoAnticipado* otra : g_corridas)
            if (!otra->noTomada_ && otra->d_ && otra->d_ == ventana)
                return otra;
        return nullptr;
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
    // The time on the clock the keys are stamped with: the X server's, or off X11 the program's own.
    std::optional<quint32> Ahora() const {
        if (enX_)
            return HoraServidorX();
        return static_cast<quint32>(reloj_.elapsed());
    }
    quint32 HoraDe(const QKeyEvent& k) const {
        return enX_ ? static_cast<quint32>(k.timestamp()) : static_cast<quint32>(reloj_.elapsed());
    }
    // Painted and on the screen: a person's reaction time from now on, it takes an answer.
    void MarcarVista() {
        if (!d_ || !d_->isVisible())
            return;
        MarcarAtencionX(d_, false);
        QTimer::singleShot(AtencionCaja::kReaccionMs, this, [this] {
            if (!d_ || !d_->isVisible())
                return;
            if (const std::optional<quint32> ahora = Ahora()) {
                atencion_.Atender(*ahora);
                MarcarAtencionX(d_, true);
            }
        });
    }
    bool EnLaCaja(QKeyEvent& k) {
        const QEvent::Type t = k.type();
        if (AtencionCaja::EsModificador(k.key()))
            return false;   // answers nothing by itself; the key it goes with decides
        if (t == QEvent::KeyRelease) {
            atencion_.Soltada(HoraDe(k), k.key());
            return !tomadas_.removeOne(k.key());   // only the release of a key the box took reaches it
        }
        if (atencion_.Contesta(HoraDe(k), k.key(), k.isAutoRepeat())) {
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
    // A key that reached the box or a window behind it once it was answered (read with the answer, before its
    // window went, or sent by the server to the window the keyboard went back to): typed for the window it was
    // over, after the answer; it goes there in its order.
    bool TrasLaCaja(QWidget* w, QKeyEvent& k) {
        if (w->window() != d_ && TeclasConservadasPara(w))
            return false;   // a load's guard keeps it for afterwards
        if (k.type() == QEvent::ShortcutOverride) {
            k.accept();
            return true;
        }
        if (k.type() == QEvent::KeyRelease && tomadas_.removeOne(k.key()))
            return true;   // the release of the key that answered it
        if (TecleoAnticipado* detras = DialogoDe(anterior_)) {
            detras->cola_.emplace_back(static_cast<QKeyEvent*>(k.clone()));
            QTimer::singleShot(0, detras, [detras] { detras->Entregar(); });
            return true;
        }
        tras_.emplace_back(static_cast<QKeyEvent*>(k.clone()));
        return true;
    }
    // A key at a window behind the box while it shows (on its way there as the box opened, or pressed once a click
    // behind gave that window the keyboard, before the box took it back): the box's key as well. One a person
    // pressed in reply answers it, as if pressed at the box; any other is named.
    bool DetrasDeLaCaja(QWidget* w, QKeyEvent& k) {
        const bool pulsada = k.type() == QEvent::KeyPress && !AtencionCaja::EsModificador(k.key());
        if (TeclasConservadasPara(w)) {
            if (pulsada)
                atencion_.Pulsada(HoraDe(k));   // kept for afterwards, and a key of the burst all the same
            return false;   // a load's guard keeps it for afterwards
        }
        if (k.type() == QEvent::ShortcutOverride) {
            k.accept();   // no shortcut of the windows behind fires either
        } else if (k.type() == QEvent::KeyRelease) {
            atencion_.Soltada(HoraDe(k), k.key());
            tomadas_.removeOne(k.key());
        } else if (pulsada && atencion_.Contesta(HoraDe(k), k.key(), k.isAutoRepeat())) {
            if (!k.isAutoRepeat())
                tomadas_.append(k.key());
            const std::unique_ptr<QKeyEvent> suya(static_cast<QKeyEvent*>(k.clone()));
            QCoreApplication::sendEvent(d_->focusWidget() ? d_->focusWidget() : d_.data(), suya.get());
        } else if (pulsada) {
            noTomada_(k);
        }
        return true;
    }

    QPointer<QDialog> d_;
    std::function<void(const QKeyEvent&)> noTomada_;
    QPointer<QWidget> anterior_;
    std::vector<QPointer<QWidget>> detras_;
    std::deque<std::unique_ptr<QKeyEvent>> cola_;
    QList<int> pulsadas_;
    QEventLoop* fin_ = nullptr;
    bool entregando_ = false;
    bool pintada_ = false;
    bool enX_ = false;
    QElapsedTimer reloj_;
    AtencionCaja atencion_;
    QList<int> tomadas_;
    std::vector<std::unique_ptr<QKeyEvent>> tras_;   // typed after its answer, for the window behind
};

}  // namespace

int EjecutarSinTecleoAnticipado(QDialog& dialogo, const std::function<void(const QKeyEvent&)>& noTomada) {
    return TecleoAnticipado(dialogo, noTomada ? noTomada : [](const QKeyEvent&) {}).Ejecutar();
}

int EjecutarDialogo(QDialog& dialogo) {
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
        if (!EntornoSinPantalla())
            return TecleoAnticipado(dialogo).Ejecutar();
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
