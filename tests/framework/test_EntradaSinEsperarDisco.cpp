// The start-up's entry row is written before the window first shows: its commit does not wait for the disk
// on the window's thread. The log reaches the disk right after, on a thread of its own; every other write
// keeps the connection's full sync, and the row is there for every other connection at once.
#include "PruebaMarco.h"

#include "components/HiloAuxiliar.h"
#include "components/SincronizacionDiferida.h"
#include "framework/ControlAcceso.h"
#include "platform/Salida.h"

#include <sqlite3.h>

#include <QFileInfo>

#include <atomic>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

using prueba_marco::PruebaMarco;

namespace {

// A VFS over the default one that counts the syncs of "-wal" files asked by any thread but the helper thread,
// whose deferred sync comes after the commit: the window's thread and the entry row's own.
std::atomic<int> gSincronizacionesLog{0};
std::thread::id gHiloDiferido;
sqlite3_vfs* gBase = nullptr;

struct Archivo {
    sqlite3_file base;
    sqlite3_file* real;
    bool esLog;
};

sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f)->real; }

const sqlite3_io_methods kMetodos = {
    3,
    [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xRead(Real(f), b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) { return Real(f)->pMethods->xWrite(Real(f), b, n, o); },
    [](sqlite3_file* f, sqlite3_int64 n) { return Real(f)->pMethods->xTruncate(Real(f), n); },
    [](sqlite3_file* f, int flags) {
        if (reinterpret_cast<Archivo*>(f)->esLog && std::this_thread::get_id() != gHiloDiferido)
            ++gSincronizacionesLog;
        return Real(f)->pMethods->xSync(Real(f), flags);
    },
    [](sqlite3_file* f, sqlite3_int64* n) { return Real(f)->pMethods->xFileSize(Real(f), n); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xLock(Real(f), l); },
    [](sqlite3_file* f, int l) { return Real(f)->pMethods->xUnlock(Real(f), l); },
    [](sqlite3_file* f, int* r) { return Real(f)->pMethods->xCheckReservedLock(Real(f), r); },
    [](sqlite3_file* f, int op, void* a) { return Real(f)->pMethods->xFileControl(Real(f), op, a); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
    [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
    [](sqlite3_file* f, int r, int t, int e, void volatile** p) { return Real(f)->pMethods->xShmMap(Real(f), r, t, e, p); },
    [](sqlite3_file* f, int o, int n, int fl) { return Real(f)->pMethods->xShmLock(Real(f), o, n, fl); },
    [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
    [](sqlite3_file* f, int b) { return Real(f)->pMethods->xShmUnmap(Real(f), b); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return Real(f)->pMethods->xFetch(Real(f), o, n, p); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), o, p); },
};

sqlite3_vfs gContador;

int Abrir(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida) {
    auto* a = reinterpret_cast<Archivo*>(f);
    a->real = reinterpret_cast<sqlite3_file*>(a + 1);
    a->esLog = (flags & SQLITE_OPEN_WAL) != 0;
    a->base.pMethods = nullptr;
    const int rc = gBase->xOpen(gBase, nombre, a->real, flags, salida);
    if (a->real->pMethods)
        a->base.pMethods = &kMetodos;
    return rc;
}

// Made the default VFS while it lives, so that the connections opened meanwhile go through it.
struct VfsContador {
    VfsContador() {
        gBase = sqlite3_vfs_find(nullptr);
        gContador = *gBase;
        gContador.zName = "rv_contador";
        gContador.szOsFile = static_cast<int>(sizeof(Archivo)) + gBase->szOsFile;
        gContador.xOpen = Abrir;
        gContador.pNext = nullptr;
        EncargarAlHiloAuxiliar([] { gHiloDiferido = std::this_thread::get_id(); }).get();
        sqlite3_vfs_register(&gContador, 1);
    }
    ~VfsContador() {
        sqlite3_vfs_unregister(&gContador);
        sqlite3_vfs_register(gBase, 1);
    }
};

const QString kMenuDelPrograma = QStringLiteral(
    "INSERT INTO TA_MENU VALUES ('0100', 'C:\\PROGRAMAS\\RELVANTA.EXE', 'Carga de Relvanta');"
    "INSERT INTO TA_TAREAS VALUES ('JUAN', '0100');");

class EntradaSinEsperarDisco : public PruebaMarco {};

}  // namespace

TEST_F(EntradaSinEsperarDisco, LaFilaDeEntradaNoEsperaElDiscoYLasDemasEscriturasSi) {
    VfsContador vfs;
    Preparar(kMenuDelPrograma);
    auto escribir = [](const char* proceso) {
        gDatos().Ejecutar(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Descripcion) VALUES ('%1', 'x')")
                              .arg(QLatin1String(proceso)));
    };
    auto checkpoint = [](const char* modo) {
        ASSERT_EQ(sqlite3_exec(gDatos().ManejadorSqlite(), (QByteArray("PRAGMA wal_checkpoint(") + modo + ")").constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    };
    // The log as the entry row finds it. Empty (a start after the last connection had ended, whose close
    // removed it): its header is written with the row, and there is nothing of an earlier use of the log
    // behind it, so not even the header waits. Holding frames: the row is appended. Holding frames
    // already copied back, so that the row starts the log over: its header is still synced first, as
    // SQLite wants it, since the older frames lie behind it.
    struct Caso {
        const char* log;
        std::function<void()> preparar;
        bool vacio;
        int sincronizacionesEsperadas;
    };
    const std::vector<Caso> casos = {
        {"empty", [&] { checkpoint("TRUNCATE"); }, true, 0},
        {"holding frames", [&] { escribir("antes"); }, false, 0},
        {"started over", [&] { escribir("antes"); checkpoint("RESTART"); }, false, 1},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.log);
        // Any other commit of the connection syncs the log.
        gSincronizacionesLog = 0;
        escribir("otra");
        ASSERT_GT(gSincronizacionesLog.load(), 0) << "the connection does not go through the counting VFS";
        caso.preparar();
        const char* log = sqlite3_filename_wal(sqlite3_db_filename(gDatos().ManejadorSqlite(), "main"));
        ASSERT_EQ(QFileInfo(QString::fromUtf8(log)).size() == 0, caso.vacio);

        gSincronizacionesLog = 0;
        SalidaInterceptada salida(false);
        ControlAcceso();
        EXPECT_FALSE(salida.Termino());
        ASSERT_GT(gIdControlAcceso, 0);
        EXPECT_EQ(gSincronizacionesLog.load(), caso.sincronizacionesEsperadas)
            << "syncs of the log for the entry row's commit";
        EXPECT_TRUE(FuncionesSqlite::EsperarSincronizacionDiferida()) << "the log was not synced after it";
        // Every other connection sees it at once.
        EXPECT_EQ(Contar(QStringLiteral("Control_Acceso WHERE ID = %1 AND EGRESO IS NULL").arg(gIdControlAcceso)), 1);
        // The connection's own sync is back for every later write, the exit time's included.
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("PRAGMA synchronous"), rs);
        ASSERT_TRUE(rs.HayFila());
        EXPECT_EQ(rs.Valor(0).toInt(), 2);
        gDatos().CerrarRecordset(rs);
        gSincronizacionesLog = 0;
        RegistraEgresoAcceso();
        EXPECT_GT(gSincronizacionesLog.load(), 0);
        EXPECT_EQ(Contar(QStringLiteral("Control_Acceso WHERE ID = %1 AND EGRESO IS NOT NULL").arg(gIdControlAcceso)), 1);
    }
    LiberarDatos();
}
