#pragma once
// The workstation's INI files, read and written by our own reader (no platform INI service):
//  - "[section]" lines open a section; the name is the text between the first "[" and the last "]",
//    without outer blanks, and may hold any character ("|" included);
//  - "key=value" lines: the key is the text before the first "=", the value the text after it, both
//    without outer blanks; a value wholly between double quotes loses them;
//  - lines starting with ";" or "#" are comments; other lines are passed over;
//  - sections and keys are compared without regard to case; the first occurrence of a key in the
//    file wins (in the first section of that name that holds it);
//  - UTF-8 (with or without a byte-order mark); a file that is not valid UTF-8 is read as Latin-1.
// A bare file name (no folder) is looked up in the user's configuration folder, $XDG_CONFIG_HOME/relvanta/
// (normally ~/.config/relvanta/), and then in the system's (/etc/xdg/relvanta/); the file name is matched
// without regard to case when no file of the exact name exists. Written files go to the user's folder.
#include <QString>
#include <QStringList>

class ArchivoIni {
public:
    // The value of a key, or `porDefecto` when the file, the section or the key is missing.
    QString LeerValor(const QString& archivo, const QString& seccion, const QString& clave,
                      const QString& porDefecto = QString()) const;
    // Writes a key (replacing its first occurrence, or adding it at the end of the section, which is
    // added at the end of the file when missing). The file is replaced whole at once, and only once the new one
    // is on the disk whole. False on failure (logged), the file left as it was; a file that stands but cannot
    // be read is never written over.
    bool EscribirValor(const QString& archivo, const QString& seccion, const QString& clave, const QString& valor);

    // The user's configuration folder with its trailing separator (created when written to).
    QString CarpetaConfiguracion() const;
    // Tests and installations may point the reader at another folder; an empty text restores the default
    // (and the system folder lookup).
    void FijarCarpetaConfiguracion(const QString& carpeta);
    // The path a file name stands for when read (an existing file when there is one).
    QString RutaLectura(const QString& archivo) const;
    // The path a file name stands for when written.
    QString RutaEscritura(const QString& archivo) const;

private:
    QString carpeta_;   // empty: the default folders
};

// The shared instance, made on first use; LiberarIni releases it (a later use makes a new one).
ArchivoIni& gIni();
void LiberarIni();
