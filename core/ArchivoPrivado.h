#pragma once
// A file the program writes in a folder others may use (the temporary folder, a folder the user chose), built
// where nobody else reaches it and given its name only once it is whole.
//
// While it is written it has no name (O_TMPFILE) where the file system allows, else a hidden one of its own,
// ".<name>.relvanta-XXXXXX"; either way it is held locked (flock) from the moment it has a name until this
// object goes. A folder that gives no locks takes no file: a hidden one nobody held could be swept from under
// its writer, and nobody's sweep could take it away. A run killed half way leaves nothing, or such a hidden file no longer locked, which the next
// writer in that folder sweeps away (BarrerSobrantes). A library that opens the file by name is given the path
// of the open descriptor (RutaAbierta), which reaches this very file whatever stands under any name meanwhile.
#include <QString>

#include <sys/types.h>

class ArchivoPrivado {
public:
    // `modo`: the permissions asked for when it is made; the umask takes its part, as for any file made.
    explicit ArchivoPrivado(mode_t modo) : modo_(modo) {}
    ~ArchivoPrivado();   // a file not placed is removed
    ArchivoPrivado(const ArchivoPrivado&) = delete;
    ArchivoPrivado& operator=(const ArchivoPrivado&) = delete;

    // A new file in `carpeta` for the final name `nombre` (no folder in it). False with Error() when it cannot be made.
    bool Crear(const QString& carpeta, const QString& nombre);
    int Descriptor() const { return fd_; }
    // "/proc/self/fd/N": this file, never another put under a name; "" where the system offers no such path.
    QString RutaAbierta() const;
    // What was written is on the disk, and the file holds exactly `largo` bytes when that is given.
    bool Asentado(qint64 largo = -1);
    // `datos` written as the whole file, on the disk, and read back the same.
    bool EscribirEntero(const QByteArray& datos);
    // Gives the file the name `destino` (in the folder it was made in). `reemplazar`: whatever stands there is
    // replaced (never written through); otherwise an existing name is left alone and false comes with errno EEXIST.
    bool Colocar(const QString& destino, bool reemplazar);
    QString Error() const { return error_; }

    // As on a file system without nameless files (a network share): every new file has its hidden name from
    // the start. For tests.
    static void SoloConNombre(bool si);
    // As on a share without its lock service: every lock asked for fails (ENOLCK). For tests.
    static void SinBloqueos(bool si);

private:
    bool fallar(const QString& que);
    void quitar();

    mode_t modo_;
    int fd_ = -1;
    int carpetaFd_ = -1;
    QByteArray privado_;   // the hidden name in the folder, "" while it has none
    bool colocado_ = false;
    QString error_;
};

// Letters and digits drawn at random, for a name nobody can guess.
QString LetrasAlAzar(int cuantas);

// Whether a folder entry's name is that of a writer's hidden file (".<name>.relvanta-XXXXXX").
bool EsNombrePrivado(const QString& nombre);

// Removes from `carpeta` the hidden files of writers that are gone: only names of that form, plain files (never
// a link, a folder or a fifo, never through a link), of this user, with one name, that no writer holds locked.
// Returns how many went.
int BarrerSobrantes(const QString& carpeta);
