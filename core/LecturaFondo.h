#pragma once
// A SELECT read behind: on a read-only SQLite connection of its own and a thread of its own, so the window
// that asked for it stays free while the rows come. Each row goes, on the reading thread, to the caller's
// `porFila`, which keeps what it needs of it; after the first few rows, then every few milliseconds, and
// once at the end with `fin` true (also after a cancel or a failure), the reader calls the caller's
// `avisar`, on the reading thread too, from where the caller hands what it kept to its own thread.
// Cancelar stops it at once: between two rows, or inside a statement still working out its first row (a
// sort), through the connection's progress handler.
//
// It sees what was committed when it starts: a caller with a transaction of its own open, whose rows the
// reader could not see, reads on its own connection instead (Preparar gives nothing then).
#include "core/FuncionesSqlite.h"

#include <QString>
#include <QVariantList>

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class AccesoDatos;
class FilaSqlite;

class LecturaFondo {
public:
    struct Pedido {
        QByteArray archivo;        // the database file
        QByteArray sql;            // SQLite's dialect, "?" for each value
        QVariantList parametros;
        int primerAviso = 100;     // rows before the first notice: the first rows show at once
        int intervaloMs = 25;      // later notices at most this often
    };
    // The statement of `datos` (in its own dialect) made ready for a reader of its own: nothing when `datos`
    // is no SQLite file in WAL mode (a reader would hold up its writers) or has a transaction open.
    static std::optional<Pedido> Preparar(AccesoDatos& datos, const QString& sql, const QVariantList& parametros);

    // Starts the thread. `porFila` and `avisar` run on it.
    LecturaFondo(Pedido pedido, std::function<void(const FilaSqlite&)> porFila, std::function<void(bool fin)> avisar);
    // Cancels and waits for the thread.
    ~LecturaFondo();
    LecturaFondo(const LecturaFondo&) = delete;
    LecturaFondo& operator=(const LecturaFondo&) = delete;

    void Cancelar();
    // Waits for the thread to end (it ends by itself, or after Cancelar).
    void Esperar();
    // Once ended: every row read; or why not (a cancel leaves no error). SQLite's extended code.
    bool Completa() const { return completa_; }
    bool Cancelada() const { return conexion_.Cancelada(); }
    const QString& Error() const { return error_; }
    int CodigoError() const { return codigo_; }

private:
    void leer();

    Pedido pedido_;
    std::function<void(const FilaSqlite&)> porFila_;
    std::function<void(bool fin)> avisar_;
    FuncionesSqlite::LecturaCancelable conexion_;
    bool completa_ = false;
    QString error_;
    int codigo_ = 0;
    std::thread hilo_;
};
