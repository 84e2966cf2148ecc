// Files beside the company file that another user of a shared folder left there (a log, a journal, the shared
// memory, the run lock) are neither read nor replayed: the connection refuses, naming the file and its owner,
// and the company file stays byte for byte as it was. The owner rule on its own; cases drawn from a fixed seed
// against it; and a log and a hot journal made on a copy of the file (SupervisorAcceso turned into the
// intruder's login), as another user's, then as the user's running, to show SQLite would take them. Another user's
// file is made by handing it to "nobody" where the test runs as the superuser.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <random>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "core/AccesoDatos.h"
#include "core/ArchivoComun.h"
#include "core/FuncionesSqlite.h"
#include "support/ArchivoAjeno.h"
#include "support/BaseDePrueba.h"
#include "support/Omitir.h"

namespace {

constexpr uid_t kOtro = 65534;   // nobody
const QString kSupervisor = QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SupervisorAcceso', 'jefe')");
const char* const kIntruso = "UPDATE TA_CONFIGURACION SET VALOR = 'intruso' WHERE CLAVE = 'SupervisorAcceso'";

bool Raiz() { return ::geteuid() == 0; }

QByteArray Huella(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

uid_t DuenoDe(const QString& ruta) {
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_uid : static_cast<uid_t>(-1);
}

QString Supervisor(const QString& ruta) {
    sqlite3* db = nullptr;
    QString r = QStringLiteral("<no se lee>");
    sqlite3_stmt* st = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        FuncionesSqlite::Registrar(db) &&
        sqlite3_prepare_v2(db, "SELECT VALOR FROM TA_CONFIGURACION WHERE CLAVE = 'SupervisorAcceso'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        r = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return r;
}

// The rule on its own, whoever runs the test: a file beside the company file is taken when its owner runs the
// program or could write the company file anyway; any other owner's is not.
TEST(ArchivosAjenos, SoloSeAdmiteElDuenoQuePodriaEscribirLaBase) {
    const uid_t yo = ::geteuid();
    // Users other than the one running the test, with no entry in the user database.
    uid_t a = 4001, b = 4002;
    while (a == yo || b == yo || ::getpwuid(a) || ::getpwuid(b)) {
        a += 7;
        b += 7;
    }
    const struct passwd* nadie = ::getpwuid(kOtro);
    const bool nadieEnSuGrupo = nadie && nadie->pw_gid == kOtro;
    struct Caso {
        uid_t dueno;
        uid_t duenoBase;
        gid_t grupoBase;
        mode_t modoBase;
        bool admitido;
    };
    const Caso casos[] = {
        {yo, a, 4100, 0644, true},            // the user running the program
        {a, a, 4100, 0644, true},             // the company file's owner
        {a, a, 4100, 0444, true},             // its owner, who may make it writable
        {0, a, 4100, 0644, true},             // the superuser
        {b, a, 4100, 0644, false},            // anyone else
        {b, a, 4100, 0640, false},
        {b, a, 4100, 0664, false},            // its group may write it, and b is no member
        {b, a, 4100, 0646, true},             // everyone may write it
        {kOtro, a, kOtro, 0664, nadieEnSuGrupo},   // a member of the group that may write it
        {kOtro, a, kOtro, 0644, false},       // a member of a group that may not
        {kOtro, a, 4100, 0660, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QStringLiteral("owner %1, file %2:%3 %4").arg(c.dueno).arg(c.duenoBase).arg(c.grupoBase)
                         .arg(uint(c.modoBase), 4, 8, QLatin1Char('0')).toStdString());
        struct stat base {};
        base.st_uid = c.duenoBase;
        base.st_gid = c.grupoBase;
        base.st_mode = S_IFREG | c.modoBase;
        EXPECT_EQ(archivo_comun::DuenoAdmitido(c.dueno, base), c.admitido);
    }
    EXPECT_TRUE(archivo_comun::NombreDeUsuario(kOtro).contains(QStringLiteral("65534")));
    EXPECT_EQ(archivo_comun::NombreDeUsuario(a), QString::number(a));
}

// Cases drawn from a fixed seed: the company file of the user running the program or of another, writable by
// its owner, its group or everyone; each side file absent, empty, and of the file's owner, of the user running,
// or of a user who could not write the file. The connection opens exactly when every side file present is of
// an admitted owner; otherwise it names one that is not, with its owner, and the file is untouched.
TEST(ArchivosAjenos, LaBaseSeAbreSoloSinArchivosAlLadoDeOtroUsuario) {
    const unsigned semilla = qEnvironmentVariableIsSet("RV_SEMILLA") ? qEnvironmentVariableIntValue("RV_SEMILLA") : 20250612u;
    SCOPED_TRACE("seed " + std::to_string(semilla));
    std::mt19937 azar(semilla);
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    const QByteArray ruta = QFile::encodeName(base.Ruta());
    const char* const lados[] = {"-journal", "-wal", "-shm", "-corridas"};
    const uid_t yo = ::geteuid();
    const struct passwd* nadie = ::getpwuid(kOtro);
    const bool grupoDeNadie = nadie && nadie->pw_gid == kOtro;
    if (!Raiz())
        std::fprintf(stderr, "[ArchivosAjenos] not run by the superuser: every file here is this user's; "
                             "the owner rule is checked on its own\n");
    for (int caso = 0; caso < 32; ++caso) {
        // The file's owner and who may write it.
        const uid_t duenoBase = Raiz() && azar() % 2 ? 4001 : yo;
        const mode_t modos[] = {0644, 0664, 0666, 0600};
        const mode_t modo = modos[azar() % std::size(modos)];
        const gid_t grupo = azar() % 2 ? kOtro : 0;
        if (Raiz()) {
            ASSERT_EQ(::chown(ruta.constData(), duenoBase, grupo), 0);
        }
        ASSERT_EQ(::chmod(ruta.constData(), modo), 0);
        // Admitted: the file's owner or the user running; and whoever could write the file anyway.
        const auto admitido = [&](uid_t u) {
            return u == duenoBase || u == yo || u == 0 || (modo & S_IWOTH) ||
                   ((modo & S_IWGRP) && u == kOtro && grupo == kOtro && grupoDeNadie);
        };
        bool abre = true;
        QStringList ajenos;
        QString descripcion = QStringLiteral("file %1 %2:%3 ").arg(uint(modo), 4, 8, QLatin1Char('0')).arg(duenoBase).arg(grupo);
        for (const char* lado : lados) {
            const QString r = base.Ruta() + QLatin1String(lado);
            const uid_t duenos[] = {duenoBase, yo, kOtro};
            if (azar() % 3 == 0)
                continue;
            const uid_t dueno = Raiz() ? duenos[azar() % std::size(duenos)] : yo;
            ASSERT_TRUE(PonerDe(r, QByteArray(), dueno));
            descripcion += QStringLiteral("%1=%2 ").arg(QLatin1String(lado)).arg(dueno);
            if (!admitido(dueno)) {
                abre = false;
                ajenos << r;
            }
        }
        SCOPED_TRACE(descripcion.toStdString());
        const QByteArray antes = Huella(base.Ruta());
        AccesoDatos datos;
        const bool conectada = base.Conectar(datos);
        EXPECT_EQ(conectada, abre);
        if (!conectada && !abre) {
            ASSERT_FALSE(datos.Errores().Vacia());
            const QString error = datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
            bool nombrado = false;
            for (const QString& r : ajenos)
                nombrado = nombrado || error.contains(QLatin1Char('"') + r + QLatin1Char('"'));
            EXPECT_TRUE(nombrado) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("65534"))) << error.toStdString();
            EXPECT_EQ(Huella(base.Ruta()), antes);
            for (const QString& r : ajenos)
                EXPECT_EQ(DuenoDe(r), kOtro) << r.toStdString();
        }
        datos.Desconectar();
        for (const char* lado : lados)
            QFile::remove(base.Ruta() + QLatin1String(lado));
    }
    if (Raiz()) {
        ASSERT_EQ(::chown(ruta.constData(), 0, 0), 0);
    }
}

// A clerk killed inside a commit leaves the file's log holding work already stored; once the clerk may no longer
// write the file (taken out of its group), the next start refuses that log, as before, but the box never advises
// removing it: it names the log, says it may hold work already stored, and to give it to the file's owner. Doing what
// it says keeps the work: the log handed to the owner, the file opens with every row the clerk stored, none of which
// the file holds without it.
TEST(ArchivosAjenos, ElLogDeQuienYaNoEstaAdmitidoNoSeAconsejaBorrar) {
    if (!Raiz())
        RV_OMITIR_SIN("the superuser, to hand the log to another user");
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    const QByteArray ruta = QFile::encodeName(base.Ruta());
    const QString log = base.Ruta() + QStringLiteral("-wal");
    // The file was the group's, the clerk's among them: the clerk's stored rows, still in the log only.
    ASSERT_EQ(::chown(ruta.constData(), 0, kOtro), 0);
    ASSERT_EQ(::chmod(ruta.constData(), 0664), 0);
    ASSERT_EQ(SqlEnArchivo(base.Ruta(),
                           "CREATE TABLE HECHO (N); INSERT INTO HECHO WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL "
                           "SELECT i + 1 FROM c WHERE i < 1800) SELECT i FROM c",
                           true),
              QString());
    ASSERT_EQ(::chown(QFile::encodeName(log).constData(), kOtro, kOtro), 0);
    const QByteArray contenido = ContenidoDe(log);
    ASSERT_FALSE(contenido.isEmpty());
    // Taken out of the group.
    ASSERT_EQ(::chown(ruta.constData(), 0, 0), 0);
    QTemporaryDir aparte;
    ASSERT_TRUE(aparte.isValid());
    const QString sinLog = aparte.filePath(QStringLiteral("sin-log.db"));
    ASSERT_TRUE(QFile::copy(base.Ruta(), sinLog));
    EXPECT_NE(SqlEnArchivo(sinLog, "SELECT N FROM HECHO"), QString()) << "the rows are in the file without the log";

    AccesoDatos datos;
    EXPECT_FALSE(base.Conectar(datos));
    ASSERT_FALSE(datos.Errores().Vacia());
    const QString error = datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
    for (const QString& dice : {QLatin1Char('"') + log + QLatin1Char('"'), QStringLiteral("65534"),
                                QStringLiteral("trabajo ya grabado"), QStringLiteral("no lo borre"),
                                QStringLiteral("se lo dé al dueño de la base de datos")})
        EXPECT_TRUE(error.contains(dice)) << dice.toStdString() << " not in: " << error.toStdString();
    EXPECT_FALSE(error.contains(QStringLiteral("lo quite"))) << error.toStdString();
    EXPECT_EQ(ContenidoDe(log), contenido);
    datos.Desconectar();

    ASSERT_EQ(::chown(QFile::encodeName(log).constData(), 0, 0), 0);
    ASSERT_TRUE(base.Conectar(datos)) << datos.Errores()[0].Descripcion.toStdString();
    Recordset rs;
    datos.ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM HECHO"), rs);
    EXPECT_EQ(rs.Valor(0).toInt(), 1800);
}

// Whether "nobody" (with its own groups only) may open the file `ruta` to write it: the system's own answer.
bool NadiePuedeEscribir(const QString& ruta) {
    const QByteArray nombre = QFile::encodeName(ruta);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        const gid_t grupos[] = {kOtro};
        if (::setgroups(1, grupos) != 0 || ::setgid(kOtro) != 0 || ::setuid(kOtro) != 0)
            ::_exit(2);
        const int fd = ::open(nombre.constData(), O_WRONLY | O_CLOEXEC);
        ::_exit(fd >= 0 ? 0 : 1);
    }
    int estado = 0;
    return hijo > 0 && ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// An access list as the system keeps it ("system.posix_acl_access"): {tag, permissions, id} each.
QByteArray ListaDeAcceso(std::initializer_list<std::array<quint32, 3>> entradas) {
    QByteArray r(4, '\0');
    qToLittleEndian<quint32>(2, r.data());
    for (const auto& e : entradas) {
        char b[8];
        qToLittleEndian<quint16>(static_cast<quint16>(e[0]), b);
        qToLittleEndian<quint16>(static_cast<quint16>(e[1]), b + 2);
        qToLittleEndian<quint32>(e[2], b + 4);
        r.append(b, 8);
    }
    return r;
}

// A log left beside a company file by "nobody" is taken exactly when the system would let "nobody" write the
// company file itself: its mode's classes (a member of the file's group is judged by the group's bits alone,
// whatever everyone may), and where the file has an access list, that list, whose mask the group bits then show
// (a group member the list lets only read is not let in by the mask's write bit). The reference is the system:
// "nobody" tries to open the file for writing.
TEST(ArchivosAjenos, UnArchivoAlLadoSeAdmiteSoloSiSuDuenoPodriaEscribirLaBase) {
    if (!Raiz())
        RV_OMITIR_SIN("the superuser, to hand the files to other users");
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    const QByteArray ruta = QFile::encodeName(base.Ruta());
    ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(base.Ruta()).absolutePath()).constData(), 01777), 0);
    constexpr quint32 U = 0xffffffffu, kDueno = 0x01, kUsuario = 0x02, kGrupoDueno = 0x04, kGrupo = 0x08, kMascara = 0x10,
                      kOtros = 0x20;
    const struct {
        gid_t grupo;
        mode_t modo;
        QByteArray acl;
    } casos[] = {
        {kOtro, 0664, {}},
        {kOtro, 0644, {}},
        {kOtro, 0646, {}},   // its group may not, everyone else may
        {4100, 0646, {}},
        {4100, 0664, {}},
        // another user may write it; its group, nobody's, only read
        {kOtro, 0, ListaDeAcceso({{kDueno, 6, U}, {kUsuario, 6, 4242}, {kGrupoDueno, 4, U}, {kMascara, 6, U}, {kOtros, 4, U}})},
        {kOtro, 0, ListaDeAcceso({{kDueno, 6, U}, {kUsuario, 6, kOtro}, {kGrupoDueno, 4, U}, {kMascara, 6, U}, {kOtros, 4, U}})},
        {kOtro, 0, ListaDeAcceso({{kDueno, 6, U}, {kUsuario, 6, kOtro}, {kGrupoDueno, 6, U}, {kMascara, 4, U}, {kOtros, 4, U}})},
        {4100, 0, ListaDeAcceso({{kDueno, 6, U}, {kGrupoDueno, 4, U}, {kGrupo, 6, kOtro}, {kMascara, 6, U}, {kOtros, 4, U}})},
        {4100, 0, ListaDeAcceso({{kDueno, 6, U}, {kGrupoDueno, 4, U}, {kGrupo, 4, kOtro}, {kMascara, 6, U}, {kOtros, 6, U}})},
        {4100, 0, ListaDeAcceso({{kDueno, 6, U}, {kGrupoDueno, 6, U}, {kGrupo, 6, 4200}, {kMascara, 4, U}, {kOtros, 6, U}})},
    };
    const QString wal = base.Ruta() + QStringLiteral("-wal");
    for (const auto& c : casos) {
        SCOPED_TRACE(QStringLiteral("group %1, mode %2, list %3").arg(c.grupo).arg(uint(c.modo), 4, 8, QLatin1Char('0'))
                         .arg(QString::fromLatin1(c.acl.toHex())).toStdString());
        for (const char* lado : {"-wal", "-shm", "-journal"})
            QFile::remove(base.Ruta() + QLatin1String(lado));
        ASSERT_EQ(::chown(ruta.constData(), 4001, c.grupo), 0);
        ::removexattr(ruta.constData(), "system.posix_acl_access");
        if (c.acl.isEmpty()) {
            ASSERT_EQ(::chmod(ruta.constData(), c.modo), 0);
        } else if (::setxattr(ruta.constData(), "system.posix_acl_access", c.acl.constData(), c.acl.size(), 0) != 0) {
            RV_OMITIR_SIN("access lists on the temporary folder's file system");
        }
        const bool puede = NadiePuedeEscribir(base.Ruta());
        ASSERT_TRUE(PonerDe(wal, QByteArray(), kOtro));
        const QByteArray antes = Huella(base.Ruta());
        AccesoDatos datos;
        const bool conectada = base.Conectar(datos);
        const QString error = datos.Errores().Vacia() ? QString() : datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
        datos.Desconectar();
        EXPECT_EQ(conectada, puede) << error.toStdString();
        if (!puede) {
            EXPECT_TRUE(error.contains(QLatin1Char('"') + wal + QLatin1Char('"'))) << error.toStdString();
            EXPECT_EQ(Huella(base.Ruta()), antes);
        }
    }
    ::removexattr(ruta.constData(), "system.posix_acl_access");
    ASSERT_EQ(::chown(ruta.constData(), 0, 0), 0);
}

// What another user leaves beside the company file, as the file's own log or journal would be: made on a copy of
// the file in which SupervisorAcceso is the intruder's login.
class LadoDeUnaCopia : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(aparte.isValid());
        ASSERT_EQ(Supervisor(base.Ruta()), QStringLiteral("jefe"));
        log = LogDeUnaCopia(base.Ruta(), aparte.filePath(QStringLiteral("log.db")), kIntruso);
        diario = DiarioDeUnaCopia(base.Ruta(), aparte.filePath(QStringLiteral("diario.db")), kIntruso,
                                  "UPDATE TA_CONFIGURACION SET VALOR = 'otro' WHERE CLAVE = 'SupervisorAcceso'");
        ASSERT_GT(log.size(), 32);
        ASSERT_GT(diario.size(), 512);
    }
    // The start's connection on the file beside `lado` holding `contenido`, owned by `dueno`: whether it opened,
    // and its error.
    bool Conectar(const char* lado, const QByteArray& contenido, uid_t dueno, QString& error) {
        EXPECT_TRUE(PonerDe(base.Ruta() + QLatin1String(lado), contenido, dueno));
        AccesoDatos datos;
        const bool ok = base.Conectar(datos);
        error = datos.Errores().Vacia() ? QString() : datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
        datos.Desconectar();
        return ok;
    }

    // SQLite alone, with no check before the open (as when the file is put there just after it): whether a
    // read of the schema went through.
    bool LeerSinComprobar() {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(QFile::encodeName(base.Ruta()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        if (rc == SQLITE_OK)
            rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return rc == SQLITE_OK;
    }

    BaseDePrueba base{{}, {kSupervisor}};
    QTemporaryDir aparte;
    QByteArray log, diario;   // the copy's log and hot journal
};

// A log or hot journal of another user's beside the file is neither read nor replayed, by the start's check nor
// by SQLite's own opening of it: the file keeps every byte, and what was planted stays as it was. The same of the
// user running is taken (what SQLite does with it), which shows it is one SQLite replays.
TEST_F(LadoDeUnaCopia, ElLogYElDiarioDeOtroUsuarioNoSeToman) {
    for (const auto& [lado, contenido] : {std::pair{"-wal", log}, std::pair{"-journal", diario}}) {
        SCOPED_TRACE(lado);
        const QString ruta = base.Ruta() + QLatin1String(lado);
        QString error;
        if (Raiz()) {
            const QByteArray antes = Huella(base.Ruta());
            EXPECT_FALSE(Conectar(lado, contenido, kOtro, error));
            EXPECT_TRUE(error.contains(QLatin1Char('"') + ruta + QLatin1Char('"')) && error.contains(QStringLiteral("65534")))
                << error.toStdString();
            EXPECT_FALSE(LeerSinComprobar());
            EXPECT_EQ(Huella(base.Ruta()), antes);
            EXPECT_EQ(ContenidoDe(ruta), contenido);
            ASSERT_TRUE(QFile::remove(ruta));
            QFile::remove(base.Ruta() + QStringLiteral("-shm"));
            EXPECT_EQ(Supervisor(base.Ruta()), QStringLiteral("jefe"));
        }
        EXPECT_TRUE(Conectar(lado, contenido, ::geteuid(), error)) << error.toStdString();
        EXPECT_EQ(Supervisor(base.Ruta()), QStringLiteral("intruso")) << "what was made here is nothing SQLite takes";
        // Back as it was, for the next.
        ASSERT_EQ(SqlEnArchivo(base.Ruta(), "UPDATE TA_CONFIGURACION SET VALOR = 'jefe' WHERE CLAVE = 'SupervisorAcceso'"), QString());
    }
}

}  // namespace

namespace {

// A hard link at `enlace` to `objetivo`, made by "nobody" where the test runs as the superuser (who may link only
// what it may read and write, where hard links are protected), else by this user.
bool Enlazar(const QString& objetivo, const QString& enlace, bool comoOtro) {
    const QByteArray o = QFile::encodeName(objetivo), e = QFile::encodeName(enlace);
    if (!comoOtro)
        return ::link(o.constData(), e.constData()) == 0;
    const pid_t hijo = ::fork();
    if (hijo == 0)
        ::_exit(::setgid(kOtro) == 0 && ::setuid(kOtro) == 0 && ::link(o.constData(), e.constData()) == 0 ? 0 : 1);
    int estado = 0;
    return hijo > 0 && ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

}  // namespace

// The company file's log, holding rows already stored (in it alone), reached by a link where the log should be (a
// symbolic link to it, put elsewhere) or with a second name (a hard link kept as a copy): the start refuses it, and
// its box says the work it may hold is not to be deleted, and what keeps it; done as it says, every row is back.
TEST(ArchivosAjenos, UnLogEnlazadoNoSeAconsejaBorrar) {
    for (const bool simbolico : {true, false}) {
        SCOPED_TRACE(simbolico ? "a symbolic link to the log" : "the log with another name");
        BaseDePrueba base;
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        QTemporaryDir aparte;
        ASSERT_TRUE(aparte.isValid());
        const QString log = base.Ruta() + QStringLiteral("-wal");
        const QString otro = aparte.filePath(QStringLiteral("guardado-wal"));
        ASSERT_EQ(SqlEnArchivo(base.Ruta(),
                               "PRAGMA journal_mode=WAL; CREATE TABLE HECHO (N); INSERT INTO HECHO WITH RECURSIVE "
                               "c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 1800) SELECT i FROM c",
                               true),
                  QString());
        const QString sinLog = aparte.filePath(QStringLiteral("sin-log.db"));
        ASSERT_TRUE(QFile::copy(base.Ruta(), sinLog));
        EXPECT_NE(SqlEnArchivo(sinLog, "SELECT N FROM HECHO"), QString()) << "the rows are in the file without the log";
        const QByteArray l = QFile::encodeName(log), o = QFile::encodeName(otro);
        if (simbolico) {
            ASSERT_EQ(::rename(l.constData(), o.constData()), 0);
            ASSERT_EQ(::symlink(o.constData(), l.constData()), 0);
        } else {
            ASSERT_EQ(::link(l.constData(), o.constData()), 0);
        }
        const QByteArray contenido = ContenidoDe(otro);

        AccesoDatos datos;
        EXPECT_FALSE(base.Conectar(datos));
        ASSERT_FALSE(datos.Errores().Vacia());
        const QString error = datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
        datos.Desconectar();
        EXPECT_TRUE(error.contains(QLatin1Char('"') + log + QLatin1Char('"')) && error.contains(QStringLiteral("no lo borre")))
            << error.toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("Pida al administrador que lo quite"))) << error.toStdString();
        EXPECT_EQ(ContenidoDe(otro), contenido);

        // As the box says: the file the link leads to put in its place; the log's other name taken away.
        if (simbolico) {
            ASSERT_EQ(::rename(o.constData(), l.constData()), 0);
        } else {
            ASSERT_EQ(::unlink(o.constData()), 0);
        }
        ASSERT_TRUE(base.Conectar(datos)) << datos.Errores()[0].Descripcion.toStdString();
        Recordset rs;
        datos.ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM HECHO"), rs);
        EXPECT_EQ(rs.Valor(0).toInt(), 1800);
    }
}

// A file beside the company file that is another file too (a hard link) is neither taken nor written: SQLite would
// write its log over the company file, or truncate the company file to its shared memory's size, and would replay
// a log another user wrote into a file of the owner's they may write. Each side file linked to the company file
// itself (an owner's slip, or anyone's where hard links are not protected), and, by "nobody" where the test can,
// to a file of the owner's that everyone may write, holding a log or hot journal made on a copy. SQLite's own
// opening (no check before it, as when the link is made just after it) refuses it too.
TEST_F(LadoDeUnaCopia, UnArchivoAlLadoQueEsOtroArchivoNoSeToma) {
    QTemporaryDir delDueno;   // a folder of the company file's owner, one file of which everyone may write
    ASSERT_TRUE(delDueno.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(delDueno.path()).constData(), 0755), 0);
    const QString notas = delDueno.filePath(QStringLiteral("notas"));
    const struct {
        const char* lado;
        bool aLaBase;
        QByteArray contenido;
    } casos[] = {{"-wal", true, {}},       {"-journal", true, {}},    {"-shm", true, {}},     {"-corridas", true, {}},
                 {"-wal", false, log},     {"-journal", false, diario}, {"-shm", false, QByteArray(32768, 'x')},
                 {"-corridas", false, {}}};
    for (const auto& c : casos) {
        const QString lado = base.Ruta() + QLatin1String(c.lado);
        SCOPED_TRACE(lado.toStdString() + (c.aLaBase ? " = the company file" : " = the owner's other file"));
        // What reading the file left beside it (its log and shared memory, of this user) goes first.
        for (const char* resto : {"-wal", "-shm"})
            QFile::remove(base.Ruta() + QLatin1String(resto));
        if (!c.aLaBase) {
            ASSERT_TRUE(PonerDe(notas, c.contenido, ::geteuid()));
            ASSERT_EQ(::chmod(QFile::encodeName(notas).constData(), 0666), 0);
        }
        const QString objetivo = c.aLaBase ? base.Ruta() : notas;
        // Into the company file's folder as a shared one is: open to everyone, sticky.
        if (Raiz()) {
            ASSERT_EQ(::chmod(QFile::encodeName(QFileInfo(base.Ruta()).absolutePath()).constData(), 01777), 0);
        }
        ASSERT_TRUE(Enlazar(objetivo, lado, Raiz() && !c.aLaBase));
        const QByteArray antes = Huella(base.Ruta());
        const QByteArray otroAntes = ContenidoDe(notas);

        AccesoDatos datos;
        const bool conectada = base.Conectar(datos);
        const QString error = datos.Errores().Vacia() ? QString() : datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
        datos.Desconectar();
        EXPECT_FALSE(conectada);
        EXPECT_TRUE(error.contains(QLatin1Char('"') + lado + QLatin1Char('"')) && error.contains(QStringLiteral("2 nombres")))
            << error.toStdString();
        if (std::strcmp(c.lado, "-corridas") != 0) {
            EXPECT_FALSE(LeerSinComprobar());
        }
        EXPECT_EQ(Huella(base.Ruta()), antes);
        if (!c.aLaBase) {
            EXPECT_EQ(ContenidoDe(notas), otroAntes);
        }
        QFile::remove(lado);   // gone already where SQLite took it for its own
        QFile::remove(notas);
        EXPECT_EQ(Supervisor(base.Ruta()), QStringLiteral("jefe"));
    }
}

// The company file's log or shared memory left read-only gets the file's permissions back at the start; never
// through a link another user of the shared folder swaps in under the name after the start looked at it. Here
// "nobody" puts a read-only file of theirs there and swaps a link to a private file of the user running for it,
// over and over, while the superuser starts again and again: the private file keeps its permissions. Without the
// superuser the race would be this user's against itself: not run.
TEST(ArchivosAjenos, ElPermisoDeUnArchivoAlLadoNoSeDaPorUnEnlace) {
    if (!Raiz())
        RV_OMITIR_SIN("the superuser, to run the other user's side of the race");
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    const QByteArray carpeta = QFile::encodeName(QFileInfo(base.Ruta()).absolutePath());
    ASSERT_EQ(::chmod(carpeta.constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(base.Ruta()).constData(), 0644), 0);
    QTemporaryDir privada;
    ASSERT_TRUE(privada.isValid());
    const QByteArray secreto = QFile::encodeName(privada.filePath(QStringLiteral("secreto")));
    ASSERT_TRUE(PonerDe(QFile::decodeName(secreto), "clave", ::geteuid()));
    ASSERT_EQ(::chmod(secreto.constData(), 0600), 0);
    const QByteArray archivo = carpeta + "/.suyo", enlace = carpeta + "/.enlace";
    for (const char* lado : {"-wal", "-shm"}) {
        SCOPED_TRACE(lado);
        const QByteArray nombre = QFile::encodeName(base.Ruta() + QLatin1String(lado));
        const pid_t otro = ::fork();
        if (otro == 0) {
            if (::setgid(kOtro) != 0 || ::setuid(kOtro) != 0)
                ::_exit(1);
            for (;;) {
                const int fd = ::open(archivo.constData(), O_CREAT | O_EXCL | O_WRONLY, 0444);
                if (fd >= 0)
                    ::close(fd);
                [[maybe_unused]] const int a = ::symlink(secreto.constData(), enlace.constData());
                ::rename(archivo.constData(), nombre.constData());
                ::rename(enlace.constData(), nombre.constData());
                ::unlink(nombre.constData());
            }
        }
        ASSERT_GT(otro, 0);
        struct stat st {};
        for (int vez = 0; vez < 1500 && ::stat(secreto.constData(), &st) == 0 && (st.st_mode & 0777) == 0600; ++vez) {
            AccesoDatos datos;
            base.Conectar(datos);
            datos.Desconectar();
        }
        ::kill(otro, SIGKILL);
        ::waitpid(otro, nullptr, 0);
        ASSERT_EQ(::stat(secreto.constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        ASSERT_EQ(::chmod(secreto.constData(), 0600), 0);
        for (const QByteArray& r : {nombre, archivo, enlace})
            ::unlink(r.constData());
    }
}
