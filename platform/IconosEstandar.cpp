#include "platform/IconosEstandar.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>

#include <map>

namespace {

struct Imagen {
    QStyle::StandardPixmap cual;
    const char* nombre;
};

// The style's own pictures for these, which it takes from these images when no icon theme has them. Asking
// the style instead walks the icon theme's folders for each name and decodes every size it has.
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

std::map<int, QIcon>& Hechos() {
    static std::map<int, QIcon> hechos;
    return hechos;
}

// Pixmaps must not outlive the application.
void OlvidarIconos() { Hechos().clear(); }

// Every size Qt carries up to twice the largest a tool button draws at this screen's scale: the 128 pixel
// images cost most of the decoding and only a scaled screen needs them.
QIcon Construir(const Imagen& i) {
    const int mayor = qApp->devicePixelRatio() > 1 ? 128 : 32;
    QString nombre = QLatin1String(i.nombre);
    if (i.cual == QStyle::SP_ToolBarHorizontalExtensionButton && QGuiApplication::isRightToLeft())
        nombre += QLatin1String("-rtl");
    QIcon icono;
    for (int lado : {8, 16, 24, 32, 128}) {
        if (lado > mayor) break;
        // A size Qt does not carry fails to open.
        QImage imagen;
        if (QImageReader(QStringLiteral(":/qt-project.org/styles/commonstyle/images/%1-%2.png").arg(nombre).arg(lado)).read(&imagen))
            icono.addPixmap(QPixmap::fromImage(imagen));
    }
    return icono;
}

}  // namespace

QIcon IconoEstandar(QStyle::StandardPixmap cual) {
    std::map<int, QIcon>& hechos = Hechos();
    if (const auto it = hechos.find(cual); it != hechos.end()) return it->second;
    for (const Imagen& i : kImagenes) {
        if (i.cual != cual) continue;
        QIcon icono = Construir(i);
        if (icono.isNull()) break;
        if (hechos.empty()) qAddPostRoutine(OlvidarIconos);
        return hechos.emplace(cual, icono).first->second;
    }
    return QApplication::style()->standardIcon(cual);
}

std::vector<QStyle::StandardPixmap> IconosEstandarPropios() {
    std::vector<QStyle::StandardPixmap> v;
    for (const Imagen& i : kImagenes) v.push_back(i.cual);
    return v;
}
