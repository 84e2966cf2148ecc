#pragma once
// The settings a host window keeps for a control it places: named values read with a default, written
// with a default (an entry equal to its default is left out), in the order written, and saved to or
// loaded from a text the host can keep with its own layout.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class AlmacenPropiedades {
public:
    // The stored value, or `porDefecto` when the name is absent. Names compare without regard to case.
    QVariant Leer(const QString& nombre, const QVariant& porDefecto = QVariant()) const;
    bool Contiene(const QString& nombre) const;

    // Stores the value; when `porDefecto` is given and the value equals it, the entry is left out.
    void Escribir(const QString& nombre, const QVariant& valor, const QVariant& porDefecto = QVariant());
    void Quitar(const QString& nombre);
    void Limpiar() { valores_.clear(); }
    QStringList Nombres() const;
    bool Vacio() const { return valores_.isEmpty(); }

    // A JSON text with the entries in their order; Cargar takes it back (false when the text is not
    // such a list, leaving the store empty).
    QString Guardar() const;
    bool Cargar(const QString& texto);

    // Typed reading: true when the entry exists and converts; the destination is left as it was otherwise.
    bool LeerTexto(const QString& nombre, QString& destino) const;
    bool LeerEntero(const QString& nombre, qint64& destino) const;
    bool LeerLogico(const QString& nombre, bool& destino) const;

private:
    qsizetype buscar(const QString& nombre) const;
    QList<QPair<QString, QVariant>> valores_;
};
