#include "platform/Dialogos.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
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

const std::vector<QString>& DialogosEjecutados() { return g_ejecutados; }
void LimpiarDialogosEjecutados() { g_ejecutados.clear(); }

GanchoDialogoTemporal::GanchoDialogoTemporal(GanchoDialogo gancho) : anterior_(FijarGanchoDialogo(std::move(gancho))) {}
GanchoDialogoTemporal::~GanchoDialogoTemporal() { FijarGanchoDialogo(std::move(anterior_)); }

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
