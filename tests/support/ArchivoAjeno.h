#pragma once
// Another user's private file, in a folder of its own, for tests that plant a link to it where this program
// writes: whether it still holds what it held tells whether anything was written through the link.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

class ArchivoAjeno {
public:
    ArchivoAjeno() : ruta_(dir_.filePath(QStringLiteral(".profile"))) {
        QFile f(ruta_);
        valido_ = dir_.isValid() && f.open(QIODevice::WriteOnly) && f.write(Contenido()) == Contenido().size();
    }
    bool Valido() const { return valido_; }
    const QString& Ruta() const { return ruta_; }
    // What the file holds now ("<no se lee>" when it cannot be read).
    QByteArray Leido() const {
        QFile f(ruta_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se lee>");
    }
    static QByteArray Contenido() { return QByteArrayLiteral("export PATH=/usr/bin\n"); }

private:
    QTemporaryDir dir_;
    QString ruta_;
    bool valido_ = false;
};
