/*
 * Reads a SELECT on a private connection and thread. Preparar checks the caller's connection and
 * copies the file name, the SQL and the values into a Pedido. The constructor starts a thread that
 * runs leer, which streams rows to porFila_ and calls avisar_. Completa, Error and CodigoError are
 * set on that thread before the last avisar_(true).
 */
#include "core/LecturaFondo.h"

#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"

#include <sqlite3.h>

#include <chrono>
#include <exception>

std::optional<LecturaFondo::Pedido> LecturaFondo::Preparar(AccesoDatos& datos, const QString& sql,
                                                           const QVariantList& parametros) {
    sqlite3* db = datos.ManejadorSqlite();
    // Outside autocommit the caller has a transaction open, whose rows a second connection could
    // not see.
    if (!db || !sqlite3_get_autocommit(db) || !FuncionesSqlite::EnWal(db)) return std::nullopt;
    const char* archivo = sqlite3_db_filename(db, "main");
    // An empty name belongs to an in-memory or temporary database, which another connection cannot
    // open.
    if (!archivo || !*archivo) return std::nullopt;
    Pedido p;
    p.archivo = QByteArray(archivo);
    p.sql = datos.PrepararSql(sql).toUtf8();
    p.parametros = parametros;
    return p;
}

LecturaFondo::LecturaFondo(Pedido pedido, std::function<void(const FilaSqlite&)> porFila, std::function<void(bool fin)> avisar)
    : pedido_(std::move(pedido)), porFila_(std::move(porFila)), avisar_(std::move(avisar)) {
    // Started in the body, so every member leer uses is already built.
    hilo_ = std::thread([this] { leer(); });
}

LecturaFondo::~LecturaFondo() {
    Cancelar();
    Esperar();
}

void LecturaFondo::Cancelar() { conexion_.Cancelar(); }

void LecturaFondo::Esperar() {
    // Joining from the reading thread itself, as from avisar_, would fail, so that case returns
    // without waiting.
    if (hilo_.joinable() && hilo_.get_id() != std::this_thread::get_id()) hilo_.join();
}

void LecturaFondo::leer() {
    QString e;
    sqlite3* c = conexion_.Abrir(pedido_.archivo, &e);
    int rc = c ? SQLITE_OK : SQLITE_CANTOPEN;
    // A scan read once, in order: a small page cache does, and leaves less behind.
    if (rc == SQLITE_OK) sqlite3_exec(c, "PRAGMA cache_size = -512", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (rc == SQLITE_OK && !Cancelada()) {
        // SQLite numbers its parameters from 1; the first bind that fails stops the binding and
        // becomes the error.
        rc = sqlite3_prepare_v2(c, pedido_.sql.constData(), static_cast<int>(pedido_.sql.size()), &st, nullptr);
        for (int i = 0; rc == SQLITE_OK && i < pedido_.parametros.size(); ++i)
            rc = FilaSqlite::Enlazar(st, i + 1, pedido_.parametros[i]);
    }
    if (rc == SQLITE_OK && st && !Cancelada()) {
        const FilaSqlite fila(st);
        using Reloj = std::chrono::steady_clock;
        auto ultimo = Reloj::now();
        qint64 leidas = 0;
        bool avisado = false;
        while (!Cancelada() && (rc = sqlite3_step(st)) == SQLITE_ROW) {
            // Nothing may leave a thread: what the caller's function throws ends the reading as a failure.
            try {
                porFila_(fila);
            } catch (const std::exception& x) {
                e = QString::fromUtf8(x.what());
                rc = SQLITE_ABORT;
                break;
            }
            ++leidas;
            const auto ahora = Reloj::now();
            // With the defaults, the first notice comes at row 100. Later ones come at the first
            // row read 25 ms or more after the last notice, so a pause between rows delays them.
            if ((!avisado && leidas >= pedido_.primerAviso) ||
                (avisado && ahora - ultimo >= std::chrono::milliseconds(pedido_.intervaloMs))) {
                avisar_(false);
                avisado = true;
                ultimo = ahora;
            }
        }
    }
    // The loop ends on SQLITE_ROW only when a cancel is seen before the next step.
    if (rc == SQLITE_ROW) rc = SQLITE_INTERRUPT;   // cancelled between two rows
    completa_ = rc == SQLITE_DONE && !Cancelada();
    if (!completa_ && !Cancelada()) {
        // SQLITE_ABORT from a thrown exception, or a failed open, keeps its own code; otherwise
        // the connection's extended code is used.
        codigo_ = rc == SQLITE_ABORT || !c ? rc : sqlite3_extended_errcode(c);
        error_ = e.isEmpty() ? QString::fromUtf8(c ? sqlite3_errmsg(c) : sqlite3_errstr(rc)) : e;
    }
    sqlite3_finalize(st);
    conexion_.Cerrar();
    // Sent last, once the results are set, so the caller can read them here.
    avisar_(true);
}
