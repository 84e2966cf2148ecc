#pragma once
// A name the program reads or locks in a folder others may write (the company folder, the user's
// configuration folder) is opened only as the plain file it names: never through a link (O_NOFOLLOW), and
// never waiting on a fifo or a device (opened O_NONBLOCK, then looked at with fstat before anything is read).
// Whatever else stands there is named in words, so that a start can say what is in the way.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace archivo_comun {

// The descriptor of the plain file `ruta` names, opened with `flags` (O_CLOEXEC added, O_NONBLOCK taken off
// once it is known to be a plain file); `modo` for O_CREAT. -1 with errno otherwise: ELOOP for a link,
// EINVAL for anything else that is not a plain file (a folder only when `carpeta`), or open's own.
int Abrir(const char* ruta, int flags, mode_t modo = 0, bool carpeta = false);
// The same for the entry `nombre` of the folder open on `carpetaFd` (a writer's sweep of its folder).
int AbrirEn(int carpetaFd, const char* nombre, int flags, mode_t modo = 0, bool carpeta = false);
inline int Abrir(const QByteArray& ruta, int flags, mode_t modo = 0) { return Abrir(ruta.constData(), flags, modo); }

enum class Lectura { Leido, Falta, NoEsArchivo, Error };
// The whole of the plain file `ruta` into `datos`. Falta: nothing under the name; NoEsArchivo: something
// that is not a plain file (`motivo` names it); Error: it could not be read (`motivo` says why).
Lectura Leer(const QString& ruta, QByteArray& datos, QString* motivo = nullptr);

// What stands under `ruta` when it is not a plain file, in words ("una tubería (fifo)", "un enlace
// simbólico", ...); "" for a plain file or nothing at all. The name itself is looked at, never followed.
QString QueHay(const QString& ruta);

// Whether `ruta` names a plain file itself: neither a link (whatever it points to) nor a folder, a device
// or a pipe. False when it does not exist.
bool EsComun(const QString& ruta);

}  // namespace archivo_comun
