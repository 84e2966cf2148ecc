/*
 * Makes and removes a fresh SQLite database for each test. The constructor builds prueba.db in a
 * temporary folder by running the schema, then the fixture files, then the texts. Any failure is
 * kept in error_ and reported to gtest without stopping the test, so callers check Valida().
 * Conectar and Abrir attach an AccesoDatos to the file, while EjecutarSqlite works on it through a
 * plain SQLite connection.
 */
#include "support/RutaFuente.h"
#include "BaseDePrueba.h"

#include "core/FuncionesSqlite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

QString BaseDePrueba::RutaEsquema() { return (RutaFuente() + QStringLiteral("/db/schema.sql")); }

QString BaseDePrueba::RutaFixture(const QString& nombre) {
    // Example: "clientes.sql" becomes <fuente>/tests/fixtures/clientes.sql.
    if (QFileInfo(nombre).isAbsolute()) return nombre;
    return (RutaFuente() + QStringLiteral("/tests/fixtures/")) + nombre;
}

BaseDePrueba::BaseDePrueba(const QStringList& archivos, const QStringList& textos, bool conEsquema) {
    if (!dir_.isValid()) {
        error_ = QStringLiteral("No se pudo crear la carpeta temporal");
        ADD_FAILURE() << error_.toStdString();
        // ruta_ stays empty here, so the destructor deletes nothing.
        return;
    }
    ruta_ = dir_.filePath(QStringLiteral("prueba.db"));
    QStringList scripts;
    // A missing schema file is skipped without an error.
    if (conEsquema && QFileInfo::exists(RutaEsquema())) scripts << RutaEsquema();
    for (const QString& a : archivos) scripts << RutaFixture(a);
    if (!FuncionesSqlite::CrearBaseSqlite(ruta_, scripts, &error_, textos)) {
        // Gives a fallback message so that Valida() is false even when the failure came without
        // text.
        if (error_.isEmpty()) error_ = QStringLiteral("No se pudo crear la base de prueba");
        ADD_FAILURE() << error_.toStdString();
    }
}

BaseDePrueba::~BaseDePrueba() {
    if (!ruta_.isEmpty()) FuncionesSqlite::BorrarBaseSqlite(ruta_);
}

bool BaseDePrueba::Conectar(AccesoDatos& datos, const QString& usuario) const {
    datos.setServidor(QStringLiteral("local"));
    datos.setBaseDatos(ruta_);
    datos.setUsuario(usuario);
    return datos.Conectar(false, 3, QString(), true, false);
}

std::unique_ptr<AccesoDatos> BaseDePrueba::Abrir(const QString& usuario) const {
    auto d = std::make_unique<AccesoDatos>();
    // The instance is returned even when it failed, so the test can read its errors; an empty
    // error list gives an empty reason.
    if (!Conectar(*d, usuario))
        ADD_FAILURE() << "No se pudo abrir la base de prueba: "
                      << (d->Errores().Vacia() ? std::string() : d->Errores()[0].Descripcion.toStdString());
    return d;
}

bool BaseDePrueba::EjecutarSqlite(const QString& texto, QString* error) const {
    sqlite3* db = nullptr;
    QString e;
    // The steps stop at the first failure, and the program's functions and settings are in place
    // before the text runs.
    bool ok = sqlite3_open_v2(QFile::encodeName(ruta_).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              FuncionesSqlite::Registrar(db, &e) && FuncionesSqlite::Configurar(db, &e) &&
              FuncionesSqlite::EjecutarTextoSqlite(db, texto, &e);
    if (!ok && e.isEmpty() && db) e = QString::fromUtf8(sqlite3_errmsg(db));
    // Also runs after a failed open, since sqlite3_open_v2 can hand back a handle even then.
    sqlite3_close(db);
    if (error) *error = e;
    return ok;
}
