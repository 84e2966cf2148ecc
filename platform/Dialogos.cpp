#include "platform/Dialogos.h"

#include "core/Prompt.h"
#include "platform/Eventos.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <deque>
#include <exception>
#include <memory>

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

// A modal run of a dialog whose windows behind hand it the keys typed ahead. Qt's own modality drops a key
// that reaches a window it blocks, and the keys a scanner typed on while the dialog was being opened (and
// until the window system gives it the focus) reach the window that had it: so the dialog runs unblocked,
// and this filter keeps the windows behind from taking any input, queues the keys that come to them and
// hands them to the dialog's focused control once it has the focus.
//
// With `noTomada` it runs a box the other way: the keys that come to the windows behind are nobody's answer;
// each press is handed to `noTomada` (which names it) and none reaches the box.
class TecleoAnticipado : public QObject {
public:
    explicit TecleoAnticipado(QDialog& d, std::function<void(const QKeyEvent&)> noTomada = {})
        : d_(&d), noTomada_(std::move(noTomada)) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != &d)
                detras_.emplace_back(w);
        qApp->installEventFilter(this);
    }
    ~TecleoAnticipado() override { qApp->removeEventFilter(this); }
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
        return resultado;
    }

    bool eventFilter(QObject* o, QEvent* e) override {
        if (!d_ || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        const QEvent::Type t = e->type();
        if (w == d_ && t == QEvent::Hide) {
            if (fin_)
                fin_->quit();
            return false;
        }
        if ((w == d_ && t == QEvent::WindowActivate) || (t == QEvent::FocusIn && (w == d_ || d_->isAncestorOf(w)))) {
            // Once its focus is set: the keys that waited go first.
            QTimer::singleShot(0, this, [this] { Entregar(); });
            return false;
        }
        if (!Detras(w)) {
            // A key of the dialog's own comes after those typed before it.
            if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) && d_->isAncestorOf(w) && !cola_.empty())
                Entregar();
            return false;
        }
        switch (t) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* k = static_cast<QKeyEvent*>(e);
            if (noTomada_) {
                if (TeclasConservadasPara(w))
                    return false;   // a load's guard keeps it for afterwards
                if (t == QEvent::KeyPress && e->spontaneous())
                    noTomada_(*k);
                return true;
            }
            // A release whose press did not come here (the key that opened the dialog) is nobody's.
            if (t == QEvent::KeyRelease && !pulsadas_.removeOne(k->key()))
                return true;
            if (t == QEvent::KeyPress && !k->isAutoRepeat())
                pulsadas_.append(k->key());
            cola_.push_back(std::make_unique<QKeyEvent>(t, k->key(), k->modifiers(), k->nativeScanCode(),
                                                        k->nativeVirtualKey(), k->nativeModifiers(), k->text(),
                                                        k->isAutoRepeat(), k->count()));
            Entregar();
            return true;
        }
        case QEvent::ShortcutOverride:
            e->accept();   // no shortcut of the windows behind fires either
            return true;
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
        if (ventana == d_)
            return false;
        for (const auto& v : detras_)
            if (v && v == ventana)
                return true;
        return false;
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
            return;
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

    QPointer<QDialog> d_;
    std::function<void(const QKeyEvent&)> noTomada_;
    std::vector<QPointer<QWidget>> detras_;
    std::deque<std::unique_ptr<QKeyEvent>> cola_;
    QList<int> pulsadas_;
    QEventLoop* fin_ = nullptr;
    bool entregando_ = false;
};

}  // namespace

int EjecutarSinTecleoAnticipado(QDialog& dialogo, const std::function<void(const QKeyEvent&)>& noTomada) {
    return TecleoAnticipado(dialogo, noTomada ? noTomada : [](const QKeyEvent&) {}).Ejecutar();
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
