// A company file whose locks cannot be had is not called unusable: another program holding it in exclusive locking
// mode, or a system that gives no lock (a network share whose lock service is down or fails now and then: here every
// lock the process asks for, or some of SQLite's, fails with ENOLCK, by a filter of its system calls), each gets the program's own words for what
// happened, the holder named where it runs on this machine, and without the wait a statement gives another
// workstation's commit. The file is sound: let go, it opens. How long the opening waits is read from what SQLite asks
// to sleep (its busy wait counts its own sleeps, not the clock), with the sleeps themselves skipped: a busy machine
// waits the same.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"
#include "support/BaseDePrueba.h"
#include "support/EscritoresMuertos.h"
#include "support/LlamadasRehusadas.h"
#include "support/Omitir.h"

namespace base_retenida {

const char* const kVariable = "RV_BASE_RETENIDA";

// What the system refuses (ENOLCK), as on a share whose lock service is down or fails now and then: every lock, or
// only some of the calls SQLite makes for its own (the locks of a file's names given).
struct Rehusados {
    const char* nombre;
    std::vector<unsigned> comandos;
};
const Rehusados kRehusados[] = {
    {"todos", {F_GETLK, F_SETLK, F_SETLKW, F_OFD_GETLK, F_OFD_SETLK, F_OFD_SETLKW}},
    {"propios", {F_GETLK, F_SETLK, F_SETLKW}},
    {"tomar", {F_SETLK, F_SETLKW}},
    {"preguntar", {F_GETLK}},
};

// From now on the file locks of `comandos` (fcntl's) and flock's that this process asks for fail with ENOLCK. False
// where the filter cannot be set.
bool SinBloqueosEnEsteProceso(const std::vector<unsigned>& comandos) {
    return RehusarLlamadas({SYS_flock}, comandos, ENOLCK);
}

// While it stands, every sleep SQLite asks for in this process (a busy wait's, between its tries for a lock) is
// counted and not slept: what a connection waited is what it asked to sleep, whatever the machine's load.
class SuenosContados {
public:
    SuenosContados() : vfs_(sqlite3_vfs_find(nullptr)), previo_(vfs_->xSleep) {
        total_ = 0;
        vfs_->xSleep = &Contar;
    }
    ~SuenosContados() { vfs_->xSleep = previo_; }
    SuenosContados(const SuenosContados&) = delete;
    SuenosContados& operator=(const SuenosContados&) = delete;
    long long Ms() const { return total_ / 1000; }

private:
    static int Contar(sqlite3_vfs*, int microsegundos) {
        total_ += microsegundos;
        return microsegundos;
    }
    static inline std::atomic<long long> total_{0};
    sqlite3_vfs* vfs_;
    int (*previo_)(sqlite3_vfs*, int);
};

// The program's connection to `ruta`, opened ahead as the start does it or not: its error ("" when it opened) and
// how long it waited for locks.
QString Conectar(const QString& ruta, bool anticipada, long long& ms) {
    AccesoDatos datos;
    datos.setServidor(QStringLiteral("local"));
    datos.setBaseDatos(ruta);
    datos.setUsuario(QStringLiteral("prueba"));
    const SuenosContados suenos;
    if (anticipada)
        datos.AnticiparApertura(ruta);
    const bool ok = datos.Conectar(false, 3, QString(), true, false);
    ms = suenos.Ms();
    return ok ? QString() : datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
}

// Run by the tests below, in a process of its own ("<file>|<what>"): "retener": the file held as another program
// holds it in exclusive locking mode, a row written, "TOMADA" printed, held until its input ends; "sinbloqueos|<which>":
// the program's connection with the locks of kRehusados <which> refused by the system, "MS <ms waited>" and its error
// printed ("SIN FILTRO" where the system calls cannot be filtered).
TEST(BaseRetenida, DISABLED_Corrida) {
    const QString guion = qEnvironmentVariable(kVariable);
    if (guion.isEmpty())
        GTEST_SKIP() << "run only by the tests below";
    const QString ruta = guion.section(u'|', 0, 0);
    if (guion.section(u'|', 1, 1) == QStringLiteral("retener")) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "PRAGMA locking_mode = EXCLUSIVE; CREATE TABLE RETENIDA (N); INSERT INTO RETENIDA VALUES (1)",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK)
            << sqlite3_errmsg(db);
        std::printf("TOMADA\n");
        std::fflush(stdout);
        char c;
        while (::read(0, &c, 1) > 0) {
        }
        sqlite3_close(db);
        return;
    }
    const QString cuales = guion.section(u'|', 2, 2);
    const auto rehusados = std::find_if(std::begin(kRehusados), std::end(kRehusados),
                                        [&](const Rehusados& r) { return cuales == QLatin1String(r.nombre); });
    ASSERT_NE(rehusados, std::end(kRehusados)) << cuales.toStdString();
    if (!SinBloqueosEnEsteProceso(rehusados->comandos)) {
        std::printf("SIN FILTRO\n");
        return;
    }
    long long ms = 0;
    const QString error = Conectar(ruta, true, ms);
    std::printf("MS %lld %s\n", static_cast<long long>(ms), qUtf8Printable(error));
}

std::unique_ptr<QProcess> Corrida(const QString& ruta, const char* que) {
    return OtraCorrida(QStringLiteral("BaseRetenida.DISABLED_Corrida"), kVariable, ruta + QLatin1Char('|') + QLatin1String(que));
}

// What the refusal must not say: the database's own words, or that the file is unusable or damaged.
void SinPalabrasDeDanio(const QString& error) {
    for (const char* palabra : {"utilizable", "locked", "dañada", "restaure"})
        EXPECT_FALSE(error.contains(QLatin1String(palabra))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("no está dañada"))) << error.toStdString();
}

// Another program holds the file in exclusive locking mode: the start (its connection opened ahead, or not) says the
// file is in use by another program, naming it, well before a statement's wait for a commit; let go, the file opens.
TEST(BaseRetenida, UnaBaseTomadaPorOtroProgramaSeNombraEnPocosSegundos) {
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    const std::unique_ptr<QProcess> otro = Corrida(base.Ruta(), "retener");
    ASSERT_TRUE(otro->waitForStarted(30000));
    QByteArray salida;
    while (!salida.contains("TOMADA\n") && otro->waitForReadyRead(120000))
        salida += otro->readAllStandardOutput();
    ASSERT_TRUE(salida.contains("TOMADA")) << salida.toStdString() << otro->readAllStandardError().toStdString();
    for (const bool anticipada : {false, true}) {
        SCOPED_TRACE(anticipada ? "opened ahead" : "opened by the connection");
        long long ms = 0;
        const QString error = Conectar(base.Ruta(), anticipada, ms);
        EXPECT_TRUE(error.contains(QStringLiteral("en uso por otro programa")) &&
                    error.contains(QStringLiteral("proceso %1").arg(otro->processId())))
            << error.toStdString();
        SinPalabrasDeDanio(error);
        // The lock waited for once, as long as an opening waits, not as long as for another workstation's commit
        // (what it waited before, and more than once).
        EXPECT_GT(ms, 0);
        EXPECT_LE(ms, FuncionesSqlite::kEsperaAlAbrirMs);
    }
    otro->closeWriteChannel();
    ASSERT_TRUE(otro->waitForFinished(60000));
    long long ms = 0;
    EXPECT_EQ(Conectar(base.Ruta(), false, ms), QString());
}

// Every lock refused by the system, or some of SQLite's own (a lock service that fails now and then): the folder is
// said to take no locks, never that another program holds the file or that it is unusable; where no lock at all
// comes, at once, and nothing is left beside the file.
TEST(BaseRetenida, UnaCarpetaSinBloqueosSeDiceAsiYEnseguida) {
    for (const Rehusados& rehusados : kRehusados) {
        SCOPED_TRACE(rehusados.nombre);
        BaseDePrueba base;
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        const std::unique_ptr<QProcess> p = Corrida(base.Ruta(), (QByteArrayLiteral("sinbloqueos|") + rehusados.nombre).constData());
        ASSERT_TRUE(p->waitForFinished(120000));
        const QString salida = QString::fromUtf8(p->readAllStandardOutput());
        ASSERT_EQ(p->exitCode(), 0) << salida.toStdString() << p->readAllStandardError().toStdString();
        if (salida.contains(QStringLiteral("SIN FILTRO")))
            RV_OMITIR_SIN("a filter of the process's system calls (seccomp, on x86-64), to refuse its locks");
        ASSERT_TRUE(salida.contains(QStringLiteral("MS "))) << salida.toStdString();
        const QString error = salida.section(QStringLiteral("MS "), 1).section(u' ', 1).trimmed();
        EXPECT_TRUE(error.contains(QStringLiteral("no admite bloqueos"))) << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("otro programa"))) << error.toStdString();
        SinPalabrasDeDanio(error);
        const long long ms = salida.section(QStringLiteral("MS "), 1).section(u' ', 0, 0).toLongLong();
        EXPECT_LE(ms, FuncionesSqlite::kEsperaAlAbrirMs);
        if (rehusados.comandos.size() == std::size(kRehusados[0].comandos)) {
            // No lock will come: none waited for.
            EXPECT_EQ(ms, 0);
            for (const char* lado : {"-wal", "-shm", "-journal"})
                EXPECT_FALSE(QFile::exists(base.Ruta() + QLatin1String(lado))) << lado;
        }
        long long sinEspera = 0;
        EXPECT_EQ(Conectar(base.Ruta(), false, sinEspera), QString());
    }
}

}  // namespace base_retenida
