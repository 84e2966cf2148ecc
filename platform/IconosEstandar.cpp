#include "platform/IconosEstandar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <future>
#include <map>
#include <mutex>
#include <optional>

namespace {

struct Imagen {
    QStyle::StandardPixmap cual;
    const char* nombre;
};

// The style's own pictures for these, which it takes from these images when no icon theme has them. Asking
// the style instead walks the icon theme's folders for each name and decodes on the main thread.
constexpr Imagen kImagenes[] = {
    {QStyle::SP_FileIcon, "file"},
    {QStyle::SP_TrashIcon, "trash"},
    {QStyle::SP_FileDialogDetailedView, "viewdetailed"},
    {QStyle::SP_FileDialogContentsView, "filecontents"},
    {QStyle::SP_FileDialogListView, "viewlist"},
    {QStyle::SP_DialogCancelButton, "standardbutton-cancel"},
    {QStyle::SP_DialogSaveButton, "standardbutton-save"},
    {QStyle::SP_DialogCloseButton, "standardbutton-close"},
    {QStyle::SP_BrowserReload, "refresh"},
    {QStyle::SP_MediaSkipBackward, "media-skip-backward"},
    {QStyle::SP_MediaSeekBackward, "media-seek-backward"},
    {QStyle::SP_MediaSeekForward, "media-seek-forward"},
    {QStyle::SP_MediaSkipForward, "media-skip-forward"},
    {QStyle::SP_ToolBarHorizontalExtensionButton, "toolbar-ext-h"},
    {QStyle::SP_ArrowUp, "up"},
    {QStyle::SP_ArrowDown, "down"},
};
constexpr int kLados[] = {8, 16, 24, 32, 128};

using Imagenes = std::map<int, std::vector<QImage>>;

// QImage and its reader may be used off the main thread; pixmaps and icons may not.
Imagenes Decodificar(bool derechaAIzquierda) {
    Imagenes hechas;
    for (const Imagen& i : kImagenes) {
        QString nombre = QLatin1String(i.nombre);
        if (derechaAIzquierda && i.cual == QStyle::SP_ToolBarHorizontalExtensionButton)
            nombre += QLatin1String("-rtl");
        std::vector<QImage>& v = hechas[i.cual];
        for (int lado : kLados) {
            QImageReader lector(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(nombre).arg(lado));
            QImage imagen;
            if (lector.read(&imagen)) v.push_back(std::move(imagen));   // a size Qt does not carry fails to open
        }
    }
    return hechas;
}

struct Estado {
    std::mutex m;
    std::future<Imagenes> pendiente;
    std::optional<Imagenes> imagenes;
    std::map<int, QIcon> iconos;
};

Estado& E() {
    static Estado e;
    return e;
}

bool DerechaAIzquierda() { return QGuiApplication::isRightToLeft(); }

// Pixmaps must not outlive the application.
void OlvidarIconos() {
    std::lock_guard<std::mutex> l(E().m);
    E().iconos.clear();
}

}  // namespace

void PrepararIconosEstandar() {
    Estado& e = E();
    std::lock_guard<std::mutex> l(e.m);
    if (e.pendiente.valid() || e.imagenes) return;
    e.pendiente = std::async(std::launch::async, Decodificar, DerechaAIzquierda());
}

QIcon IconoEstandar(QStyle::StandardPixmap cual) {
    Estado& e = E();
    {
        std::lock_guard<std::mutex> l(e.m);
        if (const auto it = e.iconos.find(cual); it != e.iconos.end()) return it->second;
        if (!e.imagenes) {
            e.imagenes = e.pendiente.valid() ? e.pendiente.get() : Decodificar(DerechaAIzquierda());
            qAddPostRoutine(OlvidarIconos);
        }
        if (const auto it = e.imagenes->find(cual); it != e.imagenes->end() && !it->second.empty()) {
            QIcon icono;
            for (const QImage& imagen : it->second) icono.addPixmap(QPixmap::fromImage(imagen));
            e.imagenes->erase(it);   // the icon keeps its own pixels
            return e.iconos.emplace(cual, icono).first->second;
        }
    }
    return QApplication::style()->standardIcon(cual);
}

std::vector<QStyle::StandardPixmap> IconosEstandarPropios() {
    std::vector<QStyle::StandardPixmap> v;
    for (const Imagen& i : kImagenes) v.push_back(i.cual);
    return v;
}
