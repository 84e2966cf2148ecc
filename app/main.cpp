#include <QApplication>
#include <QRegularExpression>
#include <QTimer>

#include <thread>

#ifdef RV_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

#include "core/AccesoDatos.h"
#include "core/HiloAuxiliar.h"
#include "framework/ComprobacionBase.h"
#include "framework/Inicio.h"
#include "framework/LineaComandos.h"
#include "framework/Senales.h"
#include "platform/MensajesEnVentanas.h"
#include "platform/TraduccionesQt.h"
#include "survey/frmRelvanta.h"

namespace {

// Lets the held integrity check read the file once the window has been drawn for the first time (the
// events of that paint handled).
class SoltarComprobacionTrasPintar : public QObject {
public:
    // A process that ends before the first paint does not let it go: the check is then dropped unread.
    explicit SoltarComprobacionTrasPintar(QWidget* ventana) : ventana_(ventana) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == ventana_) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, [] { SoltarComprobacionBase(); });
        }
        return false;
    }

private:
    QWidget* ventana_;
};

// The first pattern a process compiles pays for setting up the JIT compiler (its code and its executable
// memory), some 2 ms; the start-up's own patterns (names checked, statements told apart) then compile in
// a fraction of that. A pattern of this thread's own: no pattern object is shared between threads.
void PrepararExpresionesRegulares() {
    const QRegularExpression patron(QStringLiteral(R"(^\s*(?:[\p{L}_@#][\p{L}\p{N}_@#$]*|\[(?:[^\]]|\]\])+\])\b)"),
                                    QRegularExpression::CaseInsensitiveOption);
    (void)patron.match(QStringLiteral("SELECT")).hasMatch();
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything else: the process list shows the arguments, so the password is hidden in them now and
    // the program works on a copy (the start-up hides it there too once it has read it).
    argv = ProtegerArgumentosProceso(argc, argv);
    // Done on a thread of its own while this one connects to the display: the start of the helper thread
    // (starting a thread holds the thread that starts it), the font configuration, read the first time the
    // window measures a text, and the regular expressions' one-time start.
    std::thread previo([] {
        PrepararHiloAuxiliar();
#ifdef RV_FONTCONFIG
        FcInit();
#endif
        PrepararExpresionesRegulares();
    });
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    QApplication::setApplicationName(QStringLiteral("relvanta"));
    QApplication::setApplicationVersion(QLatin1String(VersionPrograma));
    InstalarTraduccionesQt();

    // Handlers first: a signal that arrives during the start-up waits in its pipe and closes the window as
    // soon as the event loop runs, so the entry row written by the start-up still gets its exit time.
    CerrarAlRecibirSenal(nullptr);

    // The file's integrity check is started now and runs on in the background; writes go ahead meanwhile,
    // and are refused once it has found damage. It reads the file once the window is first drawn: until
    // then it would only compete with the window's thread.
    RetenerComprobacionBase();
    AdelantarComprobacionArchivo();
    // The connections are opened now (after the check has read the file's header through its own
    // descriptor) and their schemas read beside the window's construction.
    AnticiparConexiones();

    previo.join();

    // The window's load runs the start-up from the command line of the process; a failed connection or a
    // refused user ends the process inside.
    frmRelvanta ventana;
    SoltarComprobacionTrasPintar soltar(&ventana);
    ventana.Show();
    if (ventana.Descargada()) return 0;
    if (!gDatos().Conectado()) return 1;
    // Once the event loop runs: a close requested before it would leave the loop with no window to end it.
    QTimer::singleShot(0, &ventana, [&ventana] { CerrarAlRecibirSenal(&ventana); });
    const int codigo = app.exec();
    CerrarAlRecibirSenal(nullptr);
    return codigo;
}
