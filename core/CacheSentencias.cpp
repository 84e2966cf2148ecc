/*
 * Keeps two bounded maps for one connection: batches rewritten from SQL Server texts, valid only
 * for the prefix they were rewritten with, and prepared SQLite statements keyed by their text.
 * Entries are shared pointers, so a statement still held by a run outlives its removal from the
 * map. When a map reaches kMaximo entries it is emptied whole rather than trimmed.
 */
#include "core/CacheSentencias.h"

#include <sqlite3.h>

namespace CacheSqlite {

// Runs only when the last shared owner lets go, so a statement dropped by Vaciar mid-run is
// finalized when that run releases it.
Preparada::~Preparada() { sqlite3_finalize(st); }

std::shared_ptr<const std::vector<SqlSqlite::Sentencia>> Cache::Lote(const QString& sql, const QString& prefijo) {
    // Batches rewritten with another prefix would be wrong for this one, so a change of prefix
    // drops them all.
    if (prefijo != prefijoLotes_) {
        lotes_.clear();
        prefijoLotes_ = prefijo;
    }
    if (auto it = lotes_.constFind(sql); it != lotes_.constEnd())
        return it.value();
    auto lote = std::make_shared<const std::vector<SqlSqlite::Sentencia>>(SqlSqlite::Reescribir(sql, prefijo));
    // Texts that carry their values as literals never repeat: the cache starts over rather than grow.
    if (lotes_.size() >= kMaximo)
        lotes_.clear();
    lotes_.insert(sql, lote);
    return lote;
}

std::shared_ptr<Preparada> Cache::Buscar(const QString& texto) const {
    const auto it = preparadas_.constFind(texto);
    // A statement marked enUso is already stepping, so the caller gets null and prepares its own.
    if (it == preparadas_.constEnd() || it.value()->enUso)
        return nullptr;
    return it.value();
}

std::shared_ptr<Preparada> Cache::Guardar(const QString& texto, sqlite3_stmt* st, bool cambiaFilas, bool soloLectura) {
    auto p = std::make_shared<Preparada>(st);
    p->cambiaFilas = cambiaFilas;
    p->soloLectura = soloLectura;
    // At 256 kept statements the map starts over, dropping all of them before the new one goes in.
    if (preparadas_.size() >= kMaximo)
        preparadas_.clear();
    preparadas_.insert(texto, p);
    return p;
}

void Cache::Vaciar() {
    preparadas_.clear();
    lotes_.clear();
}

}  // namespace CacheSqlite
