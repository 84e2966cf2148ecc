#include "platform/Eventos.h"

#include "platform/AtencionCaja.h"
#include "platform/ControlesBase.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <QShortcutEvent>
#include <QThread>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

namespace {

std::vector<BloqueoEntrada*>& Bloqueos() {
    static std::vector<BloqueoEntrada*> b;
    return b;
}


// The keys typed at the windows of a guard that keeps them, waiting to be handed on.
struct TeclasGuardadas {
    std::deque<std::unique_ptr<QKeyEvent>> teclas;
    std::vector<QPointer<QWidget>> ventanas;   // the windows they were typed at
    bool entregaPedida = false;
    bool entregando = false;
    bool conectada = false;
    // The deepest event loop they may be handed on in: the outermost for a load's keys, the loop of the
    // window they were handed back for.
    int nivel = 1;
};

TeclasGuardadas& Guardadas() {
    static TeclasGuardadas g;
    return g;
}

bool HayBloqueoQueConserva() {
    return std::any_of(Bloqueos().begin(), Bloqueos().end(), [](const BloqueoEntrada* b) { return b->ConservaTeclas(); });
}

// Whether a guard keeps the user's hands off the window of `w`: a key handed on there now would be dropped (by a
// guard that drops them) or kept again behind the later ones (by one that keeps them).
bool BloqueadaPorGuardia(const QWidget* w) {
    return std::any_of(Bloqueos().begin(), Bloqueos().end(), [w](const BloqueoEntrada* b) { return b->Bloquea(w); });
}

bool EsVentanaGuardada(const QWidget* ventana) {
    const auto& v = Guardadas().ventanas;
    return std::any_of(v.begin(), v.end(), [&](const QPointer<QWidget>& p) { return p && p == ventana; });
}

void EntregarTeclaGuardada();

// Hands the next kept key on once the event loop comes round at its outermost level (never inside a handler
// that waits in a loop of its own) with the focus in one of their windows, no guard over it (a run started after they
// were typed) and no other window in front.
void PedirEntrega() {
    TeclasGuardadas& g = Guardadas();
    if (g.teclas.empty() || g.entregaPedida || g.entregando || HayBloqueoQueConserva() ||
        QThread::currentThread()->loopLevel() > g.nivel)
        return;
    g.ventanas.erase(std::remove_if(g.ventanas.begin(), g.ventanas.end(), [](const QPointer<QWidget>& p) { return !p; }),
                     g.ventanas.end());
    if (g.ventanas.empty()) {   // their windows are gone: so are the keys
        g.teclas.clear();
        return;
    }
    QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!foco || !EsVentanaGuardada(foco->window()) || BloqueadaPorGuardia(foco) || QApplication::activePopupWidget())
        return;
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != foco->window())
        return;
    g.entregaPedida = true;
    QMetaObject::invokeMethod(qApp, [] { EntregarTeclaGuardada(); }, Qt::QueuedConnection);
}

void EntregarTeclaGuardada() {
    TeclasGuardadas& g = Guardadas();
    g.entregaPedida = false;
    if (g.teclas.empty() || HayBloqueoQueConserva())
        return;
    QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    if (!foco || !EsVentanaGuardada(foco->window()) || BloqueadaPorGuardia(foco))
        return;   // asked again when the event loop next waits
    std::unique_ptr<QKeyEvent> tecla = std::move(g.teclas.front());
    g.teclas.pop_front();
    // Sent as a key of the program's own: the application still tries it as a shortcut first.
    g.entregando = true;
    QCoreApplication::sendEvent(foco, tecla.get());
    g.entregando = false;
}

// `nivel`: see TeclasGuardadas; none for a key that only goes behind those kept.
void Guardar(QWidget* w, std::unique_ptr<QKeyEvent> e, std::optional<int> nivel) {
    TeclasGuardadas& g = Guardadas();
    if (nivel)
        g.nivel = g.teclas.empty() ? *nivel : std::min(g.nivel, *nivel);
    if (!EsVentanaGuardada(w->window()))
        g.ventanas.emplace_back(w->window());
    g.teclas.push_back(std::move(e));
    if (!g.conectada && QAbstractEventDispatcher::instance()) {
        g.conectada = true;
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, qApp,
                         [] { PedirEntrega(); });
    }
}

// A key typed by the user (not one the program sends) while earlier ones of its window still wait: it goes
// behind them, and its shortcut is not tried before theirs.
bool VaDetrasDeLasGuardadas(QWidget* w, QEvent* e) {
    const TeclasGuardadas& g = Guardadas();
    if (g.teclas.empty() || g.entregando || !EsVentanaGuardada(w->window()))
        return false;
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        e->accept();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        if (!e->spontaneous())
            return false;
        Guardar(w, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(e->clone())), std::nullopt);
        return true;
    default:
        return false;
    }
}

std::optional<quint32> g_ultimaPulsacion;

// The presses the guards dropped, until none is left (a run's guards come and go while it lasts).
std::deque<std::unique_ptr<QKeyEvent>>& Descartadas() {
    static std::deque<std::unique_ptr<QKeyEvent>> d;
    return d;
}

void Descartar(const QKeyEvent& k) {
    if (AtencionCaja::EsModificador(k.key()))
        return;
    auto& d = Descartadas();
    // An ignored press goes on to the parents of the widget it reached: it is one press.
    if (!d.empty() && d.back()->timestamp() == k.timestamp() && d.back()->key() == k.key() &&
        d.back()->isAutoRepeat() == k.isAutoRepeat())
        return;
    d.emplace_back(static_cast<QKeyEvent*>(k.clone()));
}

// A button's mnemonic (Alt+A) clicks it at once, as the mouse does: Qt shows it pressed and clicks it a tenth
// of a second later, and the keys typed after the mnemonic would reach the window before its click (a field
// of the dialog the mnemonic accepts, instead of the window after it).
bool ClicPorAtajo(QObject* o, const QShortcutEvent& e) {
    auto* boton = qobject_cast<QAbstractButton*>(o);
    if (!boton || e.isAmbiguous() || !boton->isEnabled())
        return false;
    if (boton->isCheckable() && (boton->focusPolicy() & Qt::ClickFocus))
        boton->setFocus(Qt::ShortcutFocusReason);
    boton->click();
    return true;
}

std::vector<QPointer<QObject>>& FiltrosAgregados() {
    static std::vector<QPointer<QObject>> f;
    return f;
}

// One filter on the application: the filters added to it (the last added first), the input blocks, then the
// platform's key and focus rules.
class FiltroEntrada : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::KeyPress && e->spontaneous() && o->isWidgetType() &&
            !AtencionCaja::EsModificador(static_cast<QKeyEvent*>(e)->key()))
            g_ultimaPulsacion = static_cast<quint32>(static_cast<QKeyEvent*>(e)->timestamp());
        if (!FiltrosAgregados().empty()) {
            // A filter a handler adds or removes meanwhile changes only the events after this one.
            const std::vector<QPointer<QObject>> filtros = FiltrosAgregados();
            for (auto it = filtros.rbegin(); it != filtros.rend(); ++it) {
                const auto& lista = FiltrosAgregados();
                if (*it && std::find(lista.begin(), lista.end(), *it) != lista.end() && (*it)->eventFilter(o, e))
                    return true;
            }
        }
        const QEvent::Type t = e->type();
        if (!Bloqueos().empty())
            if (const QWidget* w = DestinoEnVentana(o, e); w && BloqueadaPorGuardia(w))
                return true;
        if (!Bloqueos().empty() && EsEntradaDeUsuario(t) && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (t != QEvent::Close || w->isWindow()) {
                for (auto it = Bloqueos().rbegin(); it != Bloqueos().rend(); ++it) {
                    if ((*it)->Bloquea(w)) {
                        if ((t == QEvent::KeyPress || t == QEvent::KeyRelease) && e->spontaneous() &&
                            (*it)->ConservaTeclas()) {
                            Guardar(w, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(e->clone())), 1);
                            return true;
                        }
                        if (t == QEvent::KeyPress && e->spontaneous())
                            Descartar(*static_cast<QKeyEvent*>(e));
                        if (t == QEvent::ShortcutOverride)
                            e->accept();   // no shortcut fires either
                        else
                            e->ignore();
                        return true;
                    }
                }
            }
        }
        if (o->isWidgetType() && VaDetrasDeLasGuardadas(static_cast<QWidget*>(o), e))
            return true;
        if (t == QEvent::Shortcut && ClicPorAtajo(o, *static_cast<QShortcutEvent*>(e)))
            return true;
        if (t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::MouseButtonPress ||
            t == QEvent::MouseButtonDblClick)
            return ProcesarEventoVB(o, e);
        return false;
    }
};

FiltroEntrada* g_filtro = nullptr;

}  // namespace

void DevolverTeclas(QWidget* ventana, std::vector<std::unique_ptr<QKeyEvent>> teclas) {
    if (!ventana || teclas.empty())
        return;
    InstalarFiltroEntrada();
    const int nivel = std::max(1, QThread::currentThread()->loopLevel());
    for (auto& t : teclas)
        Guardar(ventana, std::move(t), nivel);
    PedirEntrega();
}

std::vector<std::unique_ptr<QKeyEvent>> TomarTeclasGuardadas() {
    TeclasGuardadas& g = Guardadas();
    std::vector<std::unique_ptr<QKeyEvent>> teclas;
    for (auto& t : g.teclas)
        teclas.push_back(std::move(t));
    g.teclas.clear();
    return teclas;
}

std::vector<std::unique_ptr<QKeyEvent>> TomarTeclasDescartadas() {
    std::vector<std::unique_ptr<QKeyEvent>> teclas;
    for (auto& k : Descartadas())
        teclas.push_back(std::move(k));
    Descartadas().clear();
    return teclas;
}

std::optional<quint32> UltimaPulsacion() { return g_ultimaPulsacion; }

void AgregarFiltroAplicacion(QObject* filtro) {
    InstalarFiltroEntrada();
    QuitarFiltroAplicacion(filtro);
    FiltrosAgregados().emplace_back(filtro);
}

void QuitarFiltroAplicacion(QObject* filtro) {
    auto& f = FiltrosAgregados();
    f.erase(std::remove_if(f.begin(), f.end(), [filtro](const QPointer<QObject>& p) { return !p || p == filtro; }),
            f.end());
}

void InstalarFiltroEntrada() {
    if (g_filtro || !qApp)
        return;
    g_filtro = new FiltroEntrada;
    g_filtro->setParent(qApp);
    qApp->installEventFilter(g_filtro);
    QObject::connect(qApp, &QObject::destroyed, [] { g_filtro = nullptr; });
}

void DoEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents); }
void DoEventsSinEntrada() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

// ---------------------------------------------------------------------------------------------------

BloqueoEntrada::BloqueoEntrada(std::initializer_list<QWidget*> ventanas, std::initializer_list<QWidget*> exentos) {
    Iniciar(std::vector<QWidget*>(ventanas), std::vector<QWidget*>(exentos));
}

BloqueoEntrada::BloqueoEntrada(const std::vector<QWidget*>& ventanas, const std::vector<QWidget*>& exentos) {
    Iniciar(ventanas, exentos);
}

void BloqueoEntrada::Iniciar(const std::vector<QWidget*>& ventanas, const std::vector<QWidget*>& exentos) {
    InstalarFiltroEntrada();
    if (ventanas.empty()) {
        for (QWidget* w : QApplication::topLevelWidgets())
            ventanas_.emplace_back(w);
    } else {
        for (QWidget* w : ventanas)
            if (w)
                ventanas_.emplace_back(w->window());
    }
    for (QWidget* w : exentos)
        Exentar(w);
    Bloqueos().push_back(this);
}

BloqueoEntrada::~BloqueoEntrada() {
    auto& b = Bloqueos();
    b.erase(std::remove(b.begin(), b.end(), this), b.end());
    if (b.empty())
        Descartadas().clear();
}

bool TeclasConservadasPara(const QWidget* w) {
    return w && std::any_of(Bloqueos().begin(), Bloqueos().end(),
                            [w](const BloqueoEntrada* b) { return b->ConservaTeclas() && b->Bloquea(w); });
}

void BloqueoEntrada::Exentar(QWidget* w) {
    if (w)
        exentos_.emplace_back(w);
}

bool BloqueoEntrada::Bloquea(const QWidget* w) const {
    for (const auto& x : exentos_)
        if (x && (x == w || x->isAncestorOf(w)))
            return false;
    const QWidget* ventana = w->window();
    for (const auto& v : ventanas_)
        if (v && v == ventana)
            return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------

namespace {

struct TeclaEnviada {
    int tecla = 0;
    Qt::KeyboardModifiers mods;
    QString texto;
};

int TeclaConNombre(const QString& n) {
    static const std::pair<const char*, int> nombres[] = {
        {"ENTER", Qt::Key_Return}, {"TAB", Qt::Key_Tab}, {"ESC", Qt::Key_Escape}, {"ESCAPE", Qt::Key_Escape},
        {"BS", Qt::Key_Backspace}, {"BKSP", Qt::Key_Backspace}, {"BACKSPACE", Qt::Key_Backspace},
        {"DEL", Qt::Key_Delete}, {"DELETE", Qt::Key_Delete}, {"INS", Qt::Key_Insert}, {"INSERT", Qt::Key_Insert},
        {"HOME", Qt::Key_Home}, {"END", Qt::Key_End}, {"PGUP", Qt::Key_PageUp}, {"PGDN", Qt::Key_PageDown},
        {"UP", Qt::Key_Up}, {"DOWN", Qt::Key_Down}, {"LEFT", Qt::Key_Left}, {"RIGHT", Qt::Key_Right},
    };
    const QString u = n.toUpper();
    for (const auto& [nombre, tecla] : nombres)
        if (u == QLatin1String(nombre))
            return tecla;
    if (u.size() >= 2 && u.at(0) == QLatin1Char('F')) {
        bool ok = false;
        const int f = u.mid(1).toInt(&ok);
        if (ok && f >= 1 && f <= 16)
            return Qt::Key_F1 + f - 1;
    }
    return 0;
}

QString TextoDeTecla(int tecla) {
    switch (tecla) {
    case Qt::Key_Return: return QStringLiteral("\r");
    case Qt::Key_Escape: return QString(QChar(27));
    case Qt::Key_Backspace: return QStringLiteral("\b");
    case Qt::Key_Tab: return QStringLiteral("\t");
    default: return {};
    }
}

std::vector<TeclaEnviada> Interpretar(const QString& s) {
    std::vector<TeclaEnviada> r;
    Qt::KeyboardModifiers mods;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('+')) { mods |= Qt::ShiftModifier; continue; }
        if (c == QLatin1Char('^')) { mods |= Qt::ControlModifier; continue; }
        if (c == QLatin1Char('%')) { mods |= Qt::AltModifier; continue; }
        TeclaEnviada t;
        t.mods = mods;
        mods = {};
        if (c == QLatin1Char('~')) {
            t.tecla = Qt::Key_Return;
        } else if (c == QLatin1Char('{')) {
            // "{}}" sends the brace itself.
            qsizetype fin = s.indexOf(QLatin1Char('}'), i + 2);
            if (fin < 0)
                fin = s.size();
            const QString nombre = s.mid(i + 1, fin - i - 1);
            i = fin;
            if (nombre.size() == 1) {
                t.texto = nombre;
                t.tecla = CodigoTeclaVB(nombre.at(0).toUpper().unicode()) ? nombre.at(0).toUpper().unicode() : 0;
            } else {
                t.tecla = TeclaConNombre(nombre);
                if (!t.tecla)
                    continue;
            }
        } else {
            t.texto = QString(c);
            const QChar u = c.toUpper();
            t.tecla = u.unicode() < 127 ? u.unicode() : 0;
        }
        if (t.texto.isEmpty())
            t.texto = TextoDeTecla(t.tecla);
        if (t.mods & (Qt::ControlModifier | Qt::AltModifier))
            t.texto.clear();
        r.push_back(t);
    }
    return r;
}

void Enviar(const TeclaEnviada& t) {
    QWidget* destino = QApplication::focusWidget();
    if (!destino)
        destino = QApplication::activeWindow();
    if (!destino)
        return;
    QPointer<QWidget> vivo(destino);
    QKeyEvent baja(QEvent::KeyPress, t.tecla, t.mods, t.texto);
    QCoreApplication::sendEvent(destino, &baja);
    if (!vivo)
        return;
    QKeyEvent sube(QEvent::KeyRelease, t.tecla, t.mods, t.texto);
    QCoreApplication::sendEvent(destino, &sube);
}

}  // namespace

void EnviarTeclas(const QString& teclas) {
    InstalarFiltroEntrada();
    for (const TeclaEnviada& t : Interpretar(teclas))
        QMetaObject::invokeMethod(qApp, [t] { Enviar(t); }, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------------

PunteroEspera::PunteroEspera() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
PunteroEspera::~PunteroEspera() { QGuiApplication::restoreOverrideCursor(); }

QWidget* DestinoEnVentana(const QObject* o, const QEvent* e) {
    if (!o->isWindowType() || !e->spontaneous())
        return nullptr;
    QPointF donde;
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        donde = static_cast<const QMouseEvent*>(e)->position();
        break;
    case QEvent::Wheel:
        donde = static_cast<const QWheelEvent*>(e)->position();
        break;
    default:
        return nullptr;
    }
    for (QWidget* ventana : QApplication::topLevelWidgets())
        if (ventana->windowHandle() == o) {
            QWidget* bajo = ventana->childAt(donde.toPoint());
            return bajo ? bajo : ventana;
        }
    return nullptr;
}

bool EsEntradaDeUsuario(QEvent::Type t) {
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::Close:
        return true;
    default:
        return false;
    }
}
