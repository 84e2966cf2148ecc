#pragma once
// A fresh SQLite database for one test: db/schema.sql plus optional fixture files and texts, in a
// temporary folder that goes away with the object.
#include "core/AccesoDatos.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class BaseDePrueba {
public:
    // `archivos`: SQL files run after the schema, in order; a relative name is looked up in
    // tests/fixtures/. `textos`: SQL texts run after them. `conEsquema` false starts empty.
    explicit BaseDePrueba(const QStringList& archivos = {}, const QStringList& textos = {}, bool conEsquema = true);
    ~BaseDePrueba();
    BaseDePrueba(const BaseDePrueba&) = delete;
    BaseDePrueba& operator=(const BaseDePrueba&) = delete;

    bool Valida() const { return error_.isEmpty(); }
    const QString& Error() const { return error_; }
    const QString& Ruta() const { return ruta_; }

    // Connects an instance to this database (no prompt, no message box). False with the reason in
    // the instance's error collection.
    bool Conectar(AccesoDatos& datos, const QString& usuario = QStringLiteral("prueba")) const;
    // A new connected instance.
    std::unique_ptr<AccesoDatos> Abrir(const QString& usuario = QStringLiteral("prueba")) const;

    // Runs SQLite text directly on the file (no rewriting), for arranging a test.
    bool EjecutarSqlite(const QString& texto, QString* error = nullptr) const;

    static QString RutaEsquema();
    static QString RutaFixture(const QString& nombre);

private:
    QTemporaryDir dir_;
    QString ruta_;
    QString error_;
};
