// The rows written through an SQLite connection, told row by row (see AccesoDatos_Cambios.h).
#include "core/AccesoDatos_Cambios.h"

#include <sqlite3.h>

#include <cstring>

namespace {

void anotarCambio(void* registro, int, const char* esquema, const char* tabla, sqlite3_int64 rowid) {
    static_cast<AccesoDatos::RegistroCambios*>(registro)->Anotar(esquema, tabla, rowid);
}

int alConfirmar(void* registro) {
    static_cast<AccesoDatos::RegistroCambios*>(registro)->escribiendo = false;
    return 0;
}

void alDeshacer(void* registro) {
    auto* r = static_cast<AccesoDatos::RegistroCambios*>(registro);
    if (r->escribiendo)
        ++r->deshechas;
    r->escribiendo = false;
}

}  // namespace

void AccesoDatos::RegistroCambios::Anotar(const char* esquema, const char* tabla, qint64 rowid) {
    ++secuencia;
    escribiendo = true;
    if (filas.size() >= kMaximo) {
        filas.clear();
        base = secuencia;
        return;
    }
    quint32 i = 0;
    const auto n = static_cast<quint32>(tablas.size());
    while (i < n && !(std::strcmp(tablas[i].nombre.constData(), tabla) == 0 &&
                      std::strcmp(tablas[i].esquema.constData(), esquema) == 0))
        ++i;
    if (i == n)
        tablas.push_back({QByteArray(esquema), QByteArray(tabla)});
    filas.push_back({i, rowid});
}

void AccesoDatos::seguirCambios(bool seguir) {
    if (!sqlite_)
        return;
    if (seguir) {
        cambios_ = std::make_unique<RegistroCambios>();
        sqlite3_update_hook(sqlite_, anotarCambio, cambios_.get());
        sqlite3_commit_hook(sqlite_, alConfirmar, cambios_.get());
        sqlite3_rollback_hook(sqlite_, alDeshacer, cambios_.get());
    } else {
        sqlite3_update_hook(sqlite_, nullptr, nullptr);
        sqlite3_commit_hook(sqlite_, nullptr, nullptr);
        sqlite3_rollback_hook(sqlite_, nullptr, nullptr);
        cambios_.reset();
    }
}

AccesoDatos::MarcaCambios AccesoDatos::MarcarCambios() const {
    if (!sqlite_)
        return {};
    return {cambios_ ? cambios_->secuencia : 0, static_cast<qint64>(sqlite3_total_changes64(sqlite_)),
            cambios_ ? cambios_->deshechas : 0};
}

bool AccesoDatos::FilasCambiadasDesde(const MarcaCambios& desde, const QByteArray& esquema, const QByteArray& tabla,
                                      std::vector<qint64>& filas) const {
    filas.clear();
    if (!sqlite_ || !cambios_ || desde.totales < 0 || desde.secuencia < cambios_->base ||
        desde.secuencia > cambios_->secuencia || desde.deshechas != cambios_->deshechas)
        return false;
    // SQLite counts the rows each statement changed itself; the hook saw every row it wrote. Equal counts:
    // no row changed unseen (an emptied table is counted and not seen) nor seen and then undone with its
    // statement, and no trigger or cascade wrote (seen, not counted).
    const qint64 contadas = static_cast<qint64>(sqlite3_total_changes64(sqlite_)) - desde.totales;
    if (contadas != static_cast<qint64>(cambios_->secuencia - desde.secuencia))
        return false;
    for (size_t i = desde.secuencia - cambios_->base; i < cambios_->filas.size(); ++i) {
        const RegistroCambios::Fila& f = cambios_->filas[i];
        const RegistroCambios::Tabla& t = cambios_->tablas[f.tabla];
        if (t.nombre == tabla && t.esquema == esquema)
            filas.push_back(f.rowid);
    }
    return true;
}
