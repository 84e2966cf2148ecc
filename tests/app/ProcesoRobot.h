#pragma once
// The scripted driver (tests/robot) run as a process of its own, and a plain SQLite look at the file it
// worked on: what the process tests share.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryFile>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

#include "core/FuncionesSqlite.h"
#include "support/AplicacionPrueba.h"
#include "support/FilaSqlite.h"

namespace proceso_robot {

// The scripted driver of the same build ("" when it is not built).
inline QString Robot() { return ProgramaDeLaConstruccion(QStringLiteral("tests/robot/relvanta-robot")); }

inline QString Conexion(const QString& base, const QString& usuario = QStringLiteral("demo")) {
    return QStringLiteral("@Server=local;@DbName=%1;@Usuario=%2;@Password=;@UsuarioLogeado=%2;@Caja=1;")
        .arg(base, usuario);
}

// One run of the driver on a script.
class Corrida {
public:
    Corrida() { proceso_.setProcessChannelMode(QProcess::SeparateChannels); }
    ~Corrida() {
        if (proceso_.state() != QProcess::NotRunning) {
            proceso_.kill();
            proceso_.waitForFinished(10000);
        }
    }
    Corrida(const Corrida&) = delete;
    Corrida& operator=(const Corrida&) = delete;

    // Starts the driver on `acciones` (one action a line) against `base`; `config` is the user's
    // configuration folder.
    bool Iniciar(const QStringList& acciones, const QString& base, const QString& config,
                 const QString& usuario = QStringLiteral("demo")) {
        guion_ = std::make_unique<QTemporaryFile>();
        if (!guion_->open())
            return false;
        guion_->write(acciones.join(QLatin1Char('\n')).toUtf8());
        guion_->flush();
        EntornoDelPrograma(proceso_, config);
        proceso_.start(Robot(), {guion_->fileName(), Conexion(base, usuario)});
        return proceso_.waitForStarted(10000);
    }

    // Reads lines until one starts with `prefijo` (true) or the process ends or `msMax` pass (false).
    bool Esperar(const QString& prefijo, int msMax = 60000) {
        QElapsedTimer t;
        t.start();
        for (;;) {
            while (siguiente_ < lineas_.size())
                if (lineas_[siguiente_++].startsWith(prefijo))
                    return true;
            const qint64 quedan = msMax - t.elapsed();
            if (quedan <= 0 || proceso_.state() == QProcess::NotRunning) {
                // What the process wrote so far, without waiting.
                Leer();
                while (siguiente_ < lineas_.size())
                    if (lineas_[siguiente_++].startsWith(prefijo))
                        return true;
                return false;
            }
            proceso_.waitForReadyRead(static_cast<int>(std::min<qint64>(quedan, 200)));
            Leer();
        }
    }
    // Waits for the end; false when it did not end in time.
    bool Terminar(int msMax = 60000) {
        const bool ok = proceso_.state() == QProcess::NotRunning || proceso_.waitForFinished(msMax);
        Leer();
        return ok;
    }
    void Matar() {
        proceso_.kill();   // SIGKILL
        proceso_.waitForFinished(10000);
        Leer();
    }
    bool TerminoBien() const {
        return proceso_.state() == QProcess::NotRunning && proceso_.exitStatus() == QProcess::NormalExit &&
               proceso_.exitCode() == 0;
    }
    const QStringList& Lineas() const { return lineas_; }
    // Lines starting with `prefijo`, without it.
    QStringList Con(const QString& prefijo) const {
        QStringList r;
        for (const QString& l : lineas_)
            if (l.startsWith(prefijo))
                r << l.mid(prefijo.size());
        return r;
    }
    QString Todo() const { return lineas_.join(QLatin1Char('\n')) + QStringLiteral("\n[stderr]\n") + error_; }
    qint64 Pid() const { return proceso_.processId(); }

private:
    void Leer() {
        pendiente_ += QString::fromUtf8(proceso_.readAllStandardOutput());
        error_ += QString::fromUtf8(proceso_.readAllStandardError());
        qsizetype fin;
        while ((fin = pendiente_.indexOf(QLatin1Char('\n'))) >= 0) {
            lineas_ << pendiente_.left(fin);
            pendiente_.remove(0, fin + 1);
        }
    }
    QProcess proceso_;
    std::unique_ptr<QTemporaryFile> guion_;
    QStringList lineas_;
    QString pendiente_, error_;
    qsizetype siguiente_ = 0;
};

// A plain connection to an SQLite file (the program's collation and functions registered), for checks.
class Sqlite {
public:
    explicit Sqlite(const QString& ruta) {
        if (sqlite3_open_v2(ruta.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            error_ = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QStringLiteral("open failed");
            return;
        }
        FuncionesSqlite::Registrar(db_);
        sqlite3_busy_timeout(db_, 10000);
    }
    ~Sqlite() { sqlite3_close(db_); }
    Sqlite(const Sqlite&) = delete;
    Sqlite& operator=(const Sqlite&) = delete;
    bool Valida() const { return error_.isEmpty(); }
    const QString& Error() const { return error_; }

    // Every row of a query, each as its column values (NULL as a null QVariant).
    std::vector<std::vector<QVariant>> Filas(const QString& sql) {
        std::vector<std::vector<QVariant>> r;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            error_ = QString::fromUtf8(sqlite3_errmsg(db_));
            ADD_FAILURE() << sql.toStdString() << ": " << error_.toStdString();
            return r;
        }
        while (sqlite3_step(st) == SQLITE_ROW)
            r.push_back(FilaSqlite(st));
        sqlite3_finalize(st);
        return r;
    }
    QVariant Valor(const QString& sql) {
        const auto f = Filas(sql);
        return f.empty() || f[0].empty() ? QVariant() : f[0][0];
    }
    bool Ejecutar(const QString& sql) {
        char* e = nullptr;
        const bool ok = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &e) == SQLITE_OK;
        if (!ok) {
            ADD_FAILURE() << sql.toStdString() << ": " << (e ? e : "");
            sqlite3_free(e);
        }
        return ok;
    }
    // Whether another connection holds the write lock now: a write transaction cannot begin without waiting.
    bool EscrituraTomada() {
        sqlite3_busy_timeout(db_, 0);
        const int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_busy_timeout(db_, 10000);
        return (rc & 0xff) == SQLITE_BUSY;
    }
    // "ok", or what PRAGMA integrity_check found.
    QString Integridad() {
        QStringList r;
        for (const auto& f : Filas(QStringLiteral("PRAGMA integrity_check")))
            r << f.at(0).toString();
        return r.join(QLatin1Char('\n'));
    }

private:
    sqlite3* db_ = nullptr;
    QString error_;
};

// Copies an SQLite file (and its write-ahead log, when there is one) to `destino`.
inline bool CopiarBase(const QString& origen, const QString& destino) {
    for (const char* sufijo : {"", "-wal"}) {
        const QString o = origen + QLatin1String(sufijo), d = destino + QLatin1String(sufijo);
        QFile::remove(d);
        if (QFileInfo::exists(o) && !QFile::copy(o, d))
            return false;
    }
    return true;
}

}  // namespace proceso_robot
