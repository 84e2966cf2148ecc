#pragma once
// Statements an SQLite connection keeps between runs: a bulk run repeats the same few texts once per
// article, and rewriting and preparing them each time cost more than running them. Private to AccesoDatos.
#include "core/Recordset.h"
#include "core/SqlSqlite.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace CacheSqlite {

// What a result column reads as: the recordset's field and how its values are converted.
struct Columna {
    CampoRecordset campo;
    int categoria = 0;
};

struct Preparada {
    explicit Preparada(sqlite3_stmt* s) : st(s) {}
    ~Preparada();
    Preparada(const Preparada&) = delete;
    Preparada& operator=(const Preparada&) = delete;
    sqlite3_stmt* st = nullptr;
    bool cambiaFilas = false;          // INSERT, UPDATE, DELETE or REPLACE: its changes are counted
    bool soloLectura = true;
    bool columnasLeidas = false;
    std::vector<Columna> columnas;     // filled on the first read of a result
    CamposCompartidos campos;          // the recordsets' fields (an expression column: as its last values typed it)
    bool enUso = false;                // a statement run inside another (a callback) prepares its own
};

class Cache {
public:
    Cache() = default;
    ~Cache() { Vaciar(); }
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // The batch of a SQL Server text, rewritten once per text and prefix.
    std::shared_ptr<const std::vector<SqlSqlite::Sentencia>> Lote(const QString& sql, const QString& prefijo);
    // The kept statement of one SQLite text, reset and with no values bound; null when there is none or it
    // is running (a statement run from inside another prepares its own).
    std::shared_ptr<Preparada> Buscar(const QString& texto) const;
    // Keeps a statement just prepared (it then belongs to the cache).
    std::shared_ptr<Preparada> Guardar(const QString& texto, sqlite3_stmt* st, bool cambiaFilas, bool soloLectura);
    // Drops every statement kept (before the connection closes, or after the schema changed); one running
    // is finalized when its run ends.
    void Vaciar();
    // Tells this connection's cache from any other of the process, past ones included (one per connection).
    quint64 Serie() const { return serie_; }

private:
    static constexpr int kMaximo = 256;
    static inline std::atomic<quint64> series_{0};
    const quint64 serie_ = ++series_;
    QHash<QString, std::shared_ptr<const std::vector<SqlSqlite::Sentencia>>> lotes_;
    QString prefijoLotes_;
    QHash<QString, std::shared_ptr<Preparada>> preparadas_;
};

}  // namespace CacheSqlite
