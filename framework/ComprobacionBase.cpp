#include "framework/ComprobacionBase.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>

#include <sqlite3.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/AccesoDatos.h"
#include "core/ArchivoComun.h"
#include "core/FuncionesSqlite.h"
#include "core/Errores.h"
#include "core/Prompt.h"
#include "core/Vb.h"

namespace {

struct Comprobacion {
    std::mutex m;
    std::condition_variable cv;
    std::thread hilo;
    sqlite3* db = nullptr;   // the check's own connection, while it runs
    bool terminada = true;
    bool retenida = false;   // a check started now waits for SoltarComprobacionBase (at most limiteRetencion)
    std::chrono::milliseconds limiteRetencion{kRetencionMaximaMs};
    bool enRetencion = false;   // the running check waits in its hold now
    FinRetencion finRetencion = FinRetencion::Ninguno;
    bool parar = false;      // the running check is not wanted any more
    bool retenerEnLectura = false;   // tests: the check waits once inside its read
    bool enLectura = false;          // it waits there now
    bool avisada = false;
    bool adoptada = false;   // false while a check started before the connection is not yet the connection's
    QString canonica;        // the checked file, symbolic links resolved
    QString hallazgo;        // "" when the file passed
    QString archivo;

    ~Comprobacion() { Detener(); }
    void Detener() {
        {
            std::lock_guard<std::mutex> l(m);
            parar = true;
            if (db)
                sqlite3_interrupt(db);
        }
        cv.notify_all();
        if (hilo.joinable())
            hilo.join();
        std::lock_guard<std::mutex> l(m);
        parar = false;
    }
};

Comprobacion& C() {
    static Comprobacion c;
    return c;
}

// The check's progress: a check no longer wanted stops at once (an interrupt reaches only a statement under
// way); one held by a test waits here, inside its read, until it is let go or stopped.
int AlLeer(void*) {
    std::unique_lock<std::mutex> l(C().m);
    if (C().retenerEnLectura && !C().parar) {
        C().enLectura = true;
        C().cv.notify_all();
        C().cv.wait(l, [] { return !C().retenerEnLectura || C().parar; });
        C().enLectura = false;
    }
    return C().parar ? 1 : 0;
}

// What PRAGMA integrity_check says of the file, "" for a sound one: the pages and their links as the quick
// check reads them, and every index's entries against its table's rows (a row missing from an index, or an
// entry with no row, which the quick check does not see).
QString Comprobar(const QByteArray& ruta) {
    // Read-only, with the collation the text columns declare, as every reader behind opens the file.
    QString error;
    sqlite3* db = FuncionesSqlite::AbrirSoloLectura(ruta, &error);
    if (!db)
        return error.isEmpty() ? QStringLiteral("no se pudo abrir") : error;
    {
        std::lock_guard<std::mutex> l(C().m);
        C().db = db;
        if (C().parar)   // dropped while it was opening the file
            sqlite3_interrupt(db);
    }
    sqlite3_progress_handler(db, 1000, AlLeer, nullptr);
    QStringList r;
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(11)", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            r << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    }
    if (rc != SQLITE_DONE)
        r << QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(st);
    {
        std::lock_guard<std::mutex> l(C().m);
        C().db = nullptr;
    }
    sqlite3_close(db);
    if (r == QStringList{QStringLiteral("ok")})
        return {};
    if (r.size() > 10)
        r = r.mid(0, 10) << QStringLiteral("...");
    return r.join(QLatin1Char('\n'));
}

QString TextoDaniada(const QString& archivo, const QString& hallazgo) {
    return QStringLiteral("La base de datos %1 está dañada:\n%2\n\nNo se guardará nada en ella. Avise al "
                          "administrador para que la repare o la restaure de una copia.")
        .arg(archivo, hallazgo);
}

// Shows the damage once, in the window thread; true when it did now.
bool Avisar() {
    QString hallazgo, archivo;
    {
        std::lock_guard<std::mutex> l(C().m);
        if (!C().terminada || C().hallazgo.isEmpty() || C().avisada)
            return false;
        C().avisada = true;
        hallazgo = C().hallazgo;
        archivo = C().archivo;
    }
    ServicioMensajes::MsgBox(TextoDaniada(archivo, hallazgo), vb::vbCritical | vb::vbOKOnly,
                             QString::fromUtf8(kTituloBaseDaniada));
    return true;
}

// Starts the check of `ruta` on its own thread; `adoptada` when it already belongs to the connection.
void Lanzar(const QByteArray& ruta, const QString& canonica, bool adoptada) {
    Comprobacion& c = C();
    c.Detener();
    {
        std::lock_guard<std::mutex> l(c.m);
        c.terminada = false;
        c.avisada = false;
        c.enRetencion = false;
        c.finRetencion = FinRetencion::Ninguno;
        c.adoptada = adoptada;
        c.hallazgo.clear();
        c.archivo = QString::fromUtf8(ruta);
        c.canonica = canonica;
    }
    c.hilo = std::thread([ruta] {
        // It starts while the window is built and its first paint is awaited: on a busy machine it yields
        // the processor to the window's thread instead of taking its turn (it holds nothing up, and on an
        // idle machine it runs as fast as before).
        pthread_setname_np(pthread_self(), kHiloComprobacion);
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kPrioridadComprobacion);
        bool parada = false;
        {
            std::unique_lock<std::mutex> l(C().m);
            C().enRetencion = C().retenida && !C().parar;
            C().cv.notify_all();
            const bool soltada = C().cv.wait_for(l, C().limiteRetencion, [] { return !C().retenida || C().parar; });
            C().enRetencion = false;
            C().finRetencion = soltada ? FinRetencion::Soltada : FinRetencion::PorTiempo;
            C().cv.notify_all();
            // Past the longest hold, a check started before the connection waits for the connection to take
            // the file: one it refuses (not writable, not the program's) is never read, as a reader would leave
            // its side files beside it.
            C().cv.wait(l, [] { return !C().retenida || C().parar || C().adoptada; });
            parada = C().parar;
        }
        QString hallazgo = parada ? QString() : Comprobar(ruta);
        bool avisar = false;
        {
            std::lock_guard<std::mutex> l(C().m);
            // Stopped half way (the close): what it read says nothing of the file.
            if (C().parar)
                hallazgo.clear();
            C().hallazgo = hallazgo;
            C().terminada = true;
            avisar = C().adoptada && !hallazgo.isEmpty();
        }
        C().cv.notify_all();
        if (avisar && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { (void)Avisar(); }, Qt::QueuedConnection);
    });
}

// Whether the file is in WAL mode by its header: a reader then never holds up the connection's own
// opening (switching the journal mode would wait for it).
bool EnModoWal(const QString& ruta) {
    // Only the plain file the name leads to: never a fifo swapped in since it was looked at.
    const int fd = archivo_comun::Abrir(QFile::encodeName(QFileInfo(ruta).canonicalFilePath()), O_RDONLY);
    if (fd < 0)
        return false;
    char cabecera[20] = {};
    const bool leida = ::pread(fd, cabecera, sizeof cabecera, 0) == static_cast<ssize_t>(sizeof cabecera);
    ::close(fd);
    return leida && std::memcmp(cabecera, "SQLite format 3", 15) == 0 && cabecera[18] == 2 && cabecera[19] == 2;
}

}  // namespace

void AdelantarComprobacionBase(const QString& ruta) {
    const QFileInfo fi(ruta);
    // A file this process cannot write is refused by the connection: nothing to check.
    if (!fi.isFile() || !fi.isWritable() || !EnModoWal(ruta))
        return;
    Lanzar(QFile::encodeName(fi.absoluteFilePath()), fi.canonicalFilePath(), false);
}

void RetenerComprobacionBase(int limiteMs) {
    std::lock_guard<std::mutex> l(C().m);
    C().retenida = true;
    C().limiteRetencion = std::chrono::milliseconds(limiteMs);
}

FinRetencion FinDeRetencion() {
    std::lock_guard<std::mutex> l(C().m);
    return C().finRetencion;
}

bool EsperarComprobacionRetenida() {
    std::unique_lock<std::mutex> l(C().m);
    C().cv.wait(l, [] { return C().enRetencion || C().finRetencion != FinRetencion::Ninguno || C().terminada; });
    return C().enRetencion;
}

void SoltarComprobacionBase() {
    {
        std::lock_guard<std::mutex> l(C().m);
        C().retenida = false;
    }
    C().cv.notify_all();
}

QString EsperarComprobacionBase() {
    std::unique_lock<std::mutex> l(C().m);
    C().cv.wait(l, [] { return C().terminada; });
    return C().hallazgo;
}

void DetenerComprobacionBase() { C().Detener(); }

void RetenerComprobacionEnLectura(bool retener) {
    {
        std::lock_guard<std::mutex> l(C().m);
        C().retenerEnLectura = retener;
    }
    C().cv.notify_all();
}

bool EsperarComprobacionEnLectura() {
    std::unique_lock<std::mutex> l(C().m);
    C().cv.wait(l, [] { return C().enLectura || C().terminada; });
    return C().enLectura;
}

bool ComprobacionBaseTerminada() {
    std::lock_guard<std::mutex> l(C().m);
    return C().terminada;
}

void IniciarComprobacionBase(AccesoDatos& datos) {
    sqlite3* h = datos.ManejadorSqlite();
    const char* f = h ? sqlite3_db_filename(h, "main") : nullptr;
    if (!f || !*f)
        return;
    Comprobacion& c = C();
    const QString canonica = QFileInfo(QString::fromUtf8(f)).canonicalFilePath();
    // A check of this same file started before the connection is taken over rather than run again.
    bool tomada = false, avisar = false;
    {
        std::lock_guard<std::mutex> l(c.m);
        if (c.hilo.joinable() && !c.adoptada && !canonica.isEmpty() && c.canonica == canonica) {
            c.adoptada = tomada = true;
            c.archivo = QString::fromUtf8(f);
            avisar = c.terminada && !c.hallazgo.isEmpty();
        }
    }
    c.cv.notify_all();
    if (!tomada)
        Lanzar(QByteArray(f), canonica, true);
    else if (avisar && QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { (void)Avisar(); }, Qt::QueuedConnection);
    // Writes do not wait for the check (on a large file it reads for seconds): SQLite refuses by itself any
    // page it finds damaged on the way, and once the check has found damage no write goes through.
    datos.FijarGuardiaEscritura([] {
        QString hallazgo;
        {
            std::lock_guard<std::mutex> l(C().m);
            if (!C().terminada)
                return;
            hallazgo = C().hallazgo;
        }
        if (hallazgo.isEmpty())
            return;
        const bool avisada = Avisar();
        throw ErrorVB(ErrNum::BaseDaniada,
                      QStringLiteral("La base de datos está dañada: no se guarda nada en ella (%1)").arg(hallazgo),
                      avisada ? 1 : 0);
    });
}
