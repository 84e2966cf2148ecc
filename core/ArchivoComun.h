#pragma once
// A name the program reads or locks in a folder others may write (the company folder, the user's
// configuration folder) is opened only as the plain file it names: never through a link (O_NOFOLLOW), and
// never waiting on a fifo or a device (opened O_NONBLOCK, then looked at with fstat before anything is read).
// Whatever else stands there is named in words, so that a start can say what is in the way.
#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/stat.h>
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

// Whether a file beside the file `base` (a database's log, journal or run lock), owned by `dueno`, may be taken
// as part of it: its owner runs this program, or could write `base` itself anyway (its owner, the superuser, or
// anyone the system lets write it: a member of its group where the group may, anyone else where everyone may, as
// its access list `acl` says where it has one: the raw "system.posix_acl_access", whose mask its group bits then
// show). Another user's file there would be replayed, rolled back or trusted into a file that user may not write.
bool DuenoAdmitido(uid_t dueno, const struct stat& base, const QByteArray& acl = {});
// The same of the file named `base` as it stands now (its access list read); true when it does not stand.
bool AdmitidoJuntoA(uid_t dueno, const QString& base);
// The owner of the file named by `lado` (never followed) when the file `base` stands and that owner may not be
// taken beside it; nothing otherwise (no file, no `base`, an owner admitted).
std::optional<uid_t> DuenoAjeno(const QString& lado, const QString& base);
// The number of names of the plain file `lado` (never followed) when it has more than one: a hard link to another
// file (the database itself, another of its owner's), which SQLite would write, truncate or lock as if it were the
// side file. 0 otherwise (one name, no file, or no plain file).
nlink_t OtrosNombres(const QString& lado);
// The file `ruta` beside the file `base` (a database's journal, log, shared memory, run lock), opened with `flags`
// as Abrir opens it, only once it has been looked at through a descriptor that reads and writes nothing
// (O_PATH): a file of an owner DuenoAdmitido refuses, or with other names, is never opened for reading or writing
// (-1, errno EPERM). Closing such a descriptor would drop every POSIX lock this process holds on the file: on a
// hard link to the database, the database's own locks. With O_CREAT a missing file is made, this user's.
int AbrirAlLado(const char* ruta, int flags, mode_t modo, const QString& base);
// A user as a person reads it: "nobody (65534)", or the number alone when it has no name.
QString NombreDeUsuario(uid_t uid);

}  // namespace archivo_comun
