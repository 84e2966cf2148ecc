// The data-access component on real SQLite files: opening, engines, errors, transactions, lookups,
// literals, the error service, the shared instances and passwords.
#include "support/BaseDePrueba.h"

#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"
#include "core/Moneda.h"
#include "core/Prompt.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

// Schema that each BaseDePrueba given it loads. CAJAS has padded text keys under SQLSRV, and one
// key holds an apostrophe for the quoting tests. PADRE and HIJO carry a foreign key and CHECKs for
// the native error numbers; HIJO's NOMBRE check allows four characters after trailing blanks are
// trimmed. LOG has an AUTOINCREMENT key for the generated-key tests. NUMEROS starts with N = 3, 10
// and 7, which the counts and maxima below rely on.
const QString kTablas = QStringLiteral(R"SQL(
CREATE TABLE CAJAS (IDCAJAS TEXT COLLATE SQLSRV PRIMARY KEY, DESCRIPCION TEXT COLLATE SQLSRV);
INSERT INTO CAJAS VALUES ('   1', 'CAJA 1'), ('   2', NULL), ('x''y', 'con apóstrofo');
CREATE TABLE PADRE (ID INTEGER PRIMARY KEY);
CREATE TABLE HIJO (ID INTEGER PRIMARY KEY, IDPADRE INTEGER REFERENCES PADRE(ID),
                   CANT INTEGER CHECK (CANT >= 0), NOMBRE TEXT COLLATE SQLSRV NOT NULL
                   CHECK (length(rtrim(NOMBRE)) <= 4));
INSERT INTO PADRE VALUES (1);
CREATE TABLE LOG (ID INTEGER PRIMARY KEY AUTOINCREMENT, TEXTO TEXT COLLATE SQLSRV);
CREATE TABLE NUMEROS (N INTEGER, IMPORTE NUMERIC);
INSERT INTO NUMEROS VALUES (3, 1.5), (10, 0.1), (7, NULL);
)SQL");

// SHA-256 of the file's bytes, or an empty array when it can't be opened; equal hashes before and
// after show a failed open left the file unchanged.
QByteArray huella(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Description of the first recorded error, or an empty string when there is none, so a check can
// use contains on a failed Conectar.
QString primerError(const AccesoDatos& d) { return d.Errores().Vacia() ? QString() : d.Errores()[0].Descripcion; }

// Scopes the scripted answers: the deque gives the message service's answers in order, the record
// of shown messages starts empty, and the destructor stops scripting so later tests get no
// leftover answers.
class Guion {
public:
    explicit Guion(std::deque<int> respuestas = {}) {
        ServicioMensajes::Guionizar(std::move(respuestas));
        ServicioMensajes::LimpiarMostrados();
    }
    ~Guion() { ServicioMensajes::DejarDeGuionizar(); }
};

// ---- opening ----

TEST(AccesoDatosApertura, ArchivoQueNoEsBaseUtilizableSeRechazaSinCrearNiTocarNada) {
    QTemporaryDir dir;
    const QString faltante = dir.filePath(QStringLiteral("no_existe.db"));
    const QString texto = dir.filePath(QStringLiteral("texto.db"));
    const QString vacio = dir.filePath(QStringLiteral("vacio.sqlite"));
    {
        QFile f(texto);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("esto no es una base de datos, aunque sea largo ").repeated(10));
        QFile v(vacio);
        ASSERT_TRUE(v.open(QIODevice::WriteOnly));
    }
    struct Caso { QString base; QString mensaje; };
    // Cases: a missing file, a text file, an empty file, a file: URI to the missing file, and a
    // path whose file name is only the extension.
    const std::vector<Caso> casos = {
        {faltante, QStringLiteral("No existe")},
        {texto, QStringLiteral("no es una base de datos")},
        {vacio, QStringLiteral("no es una base de datos")},
        {QStringLiteral("file:") + faltante, QStringLiteral("No existe")},
        {dir.path() + QStringLiteral("/.db"), QStringLiteral("No existe")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.base.toStdString());
        // Hashes are taken per case, so a case that changed a file fails at once and not in a
        // later case.
        const QByteArray antes = huella(texto), antesVacio = huella(vacio);
        AccesoDatos d;
        d.setBaseDatos(c.base);
        d.setServidor(QStringLiteral("SRV01"));
        // The last argument false keeps the failure silent, as the later test of shown messages
        // proves.
        EXPECT_FALSE(d.Conectar(false, 3, QString(), true, false));
        EXPECT_FALSE(d.Conectado());
        EXPECT_TRUE(primerError(d).contains(c.mensaje)) << primerError(d).toStdString();
        // A rejected open must not create the missing file, or the next run would find an empty
        // database there.
        EXPECT_FALSE(QFileInfo::exists(faltante));
        EXPECT_EQ(huella(texto), antes);
        EXPECT_EQ(huella(vacio), antesVacio);
        // The empty file must stay at zero bytes: it is rejected without a database being written
        // into it.
        EXPECT_EQ(QFileInfo(vacio).size(), 0);
        // No WAL, shared-memory or rollback journal side file may be left next to either path.
        for (const char* sufijo : {"-wal", "-shm", "-journal"}) {
            EXPECT_FALSE(QFileInfo::exists(texto + QLatin1String(sufijo)));
            EXPECT_FALSE(QFileInfo::exists(faltante + QLatin1String(sufijo)));
        }
    }
}

// Opening a second connection to a file this process already has open must not drop the first one's
// locks: another process closing its connection would then take the WAL for unused and delete it, and
// what the first connection writes afterwards would be lost to everyone else.
TEST(AccesoDatosApertura, OtraConexionAlMismoArchivoNoLeQuitaLosBloqueosALaPrimera) {
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    auto primera = base.Abrir();
    ASSERT_TRUE(primera);
    // The insert leaves the row in the WAL, which is the data at risk if the WAL were deleted.
    primera->Ejecutar(QStringLiteral("INSERT INTO Control_Acceso (USUARIO) VALUES ('uno')"));
    { auto segunda = base.Abrir(); ASSERT_TRUE(segunda); }

    // Another process opens the file, reads and closes (a fork would share this process's SQLite state).
    QProcess otro;
    otro.start(QStringLiteral("sqlite3"), {base.Ruta(), QStringLiteral("SELECT count(*) FROM Control_Acceso;")});
    ASSERT_TRUE(otro.waitForFinished(30000)) << "sqlite3 (scripts/install-deps.sh) did not run";
    ASSERT_EQ(otro.exitCode(), 0) << otro.readAllStandardError().toStdString();

    // The WAL outliving the other process's close shows the first connection still held its lock
    // after the second connection closed.
    EXPECT_TRUE(QFileInfo::exists(base.Ruta() + QStringLiteral("-wal")));
    primera->Ejecutar(QStringLiteral("INSERT INTO Control_Acceso (USUARIO) VALUES ('dos')"));
    auto otra = base.Abrir();
    Recordset rs;
    // A fresh connection counts the rows, so both inserts must be in what any other connection
    // reads: the count is 2.
    otra->ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE USUARIO IN ('uno', 'dos')"), rs);
    EXPECT_EQ(rs.Valor(0).toInt(), 2);
}

TEST(AccesoDatosApertura, BaseDeSoloLecturaSeRechaza) {
    BaseDePrueba base({}, {kTablas}, false);
    const QByteArray antes = huella(base.Ruta());
    AccesoDatos d;
    // A mode=ro URI opens, but Conectar refuses a connection that cannot write.
    d.setBaseDatos(QStringLiteral("file:") + base.Ruta() + QStringLiteral("?mode=ro"));
    EXPECT_FALSE(d.Conectar(false, 3, QString(), true, false));
    EXPECT_TRUE(primerError(d).contains(QStringLiteral("solo lectura"))) << primerError(d).toStdString();

    // Permission bits don't stop the superuser from writing, so this part would not see a refusal
    // when run as root.
    if (geteuid() != 0) {   // the superuser writes read-only files anyway
        QFile::setPermissions(base.Ruta(), QFileDevice::ReadOwner);
        AccesoDatos d2;
        d2.setBaseDatos(base.Ruta());
        EXPECT_FALSE(d2.Conectar(false, 3, QString(), true, false));
        EXPECT_TRUE(primerError(d2).contains(QStringLiteral("solo lectura"))) << primerError(d2).toStdString();
        // Write permission is given back so the test database can be handled normally once the
        // test ends.
        QFile::setPermissions(base.Ruta(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Neither refused attempt changed the file.
    EXPECT_EQ(huella(base.Ruta()), antes);
}

// A side file made while the file was read-only (a reader then: SQLite gives it the file's permissions) would
// refuse every write once the file is writable again: the connection gives it the file's permissions back.
TEST(AccesoDatosApertura, UnArchivoAuxiliarDeSoloLecturaRecuperaLosPermisosDelArchivo) {
    BaseDePrueba base({}, {kTablas}, false);
    const QString shm = base.Ruta() + QStringLiteral("-shm");
    // The file is made read-only for everyone, so the reader process creates the shared-memory
    // file with read-only permissions too.
    ASSERT_TRUE(QFile::setPermissions(base.Ruta(), QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QProcess lector;
    lector.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), base.Ruta(), QStringLiteral("SELECT count(*) FROM sqlite_master;")});
    ASSERT_TRUE(lector.waitForFinished(30000)) << "sqlite3 (scripts/install-deps.sh) did not run";
    const QFileDevice::Permissions escribible =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(base.Ruta(), escribible));
    ASSERT_TRUE(QFileInfo::exists(shm)) << lector.readAllStandardError().toStdString();
    // Precondition: the side file really cannot be written by its owner before the connection
    // opens.
    ASSERT_FALSE(QFileInfo(shm).permissions() & QFileDevice::WriteOwner);

    AccesoDatos d;
    d.setBaseDatos(base.Ruta());
    ASSERT_TRUE(d.Conectar(false, 3, QString(), true, false)) << primerError(d).toStdString();
    // The user bits describe the running user's own access as Qt reports it, so they are masked
    // out; the rest must equal the file's owner, group and other permissions.
    EXPECT_EQ(QFileInfo(shm).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
              escribible);
    // The insert succeeding shows that writing through the repaired side file works.
    EXPECT_NO_THROW(d.Ejecutar(QStringLiteral("INSERT INTO CAJAS VALUES ('   9', 'nueva')")));
}

TEST(AccesoDatosApertura, FalloDeConexionSeMuestraSoloCuandoSePide) {
    Guion g;
    AccesoDatos d;
    d.setBaseDatos(QStringLiteral("/nada/aqui.db"));
    // With the last argument false, nothing is shown.
    EXPECT_FALSE(d.Conectar(false, 3, QString(), true, false));
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    // With it true, exactly one message is shown, and it names the path that failed.
    EXPECT_FALSE(d.Conectar(false, 3, QString(), true, true));
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("/nada/aqui.db")));
}

TEST(AccesoDatosApertura, ConexionSqliteConfiguraDiarioYClaves) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    ASSERT_TRUE(d->Conectado());
    EXPECT_EQ(d->MotorBase(), QStringLiteral("SQLITE"));
    Recordset rs;
    // The connection switches the file to WAL journaling and turns foreign keys on; the 547 case
    // for HIJO's missing parent depends on the latter.
    d->ObtenerRecordset(QStringLiteral("PRAGMA journal_mode"), rs);
    EXPECT_EQ(rs.Texto(0), QStringLiteral("wal"));
    d->ObtenerRecordset(QStringLiteral("PRAGMA foreign_keys"), rs);
    EXPECT_EQ(rs.Texto(0), QStringLiteral("1"));
    // Each opened connection gets its own Qt connection name, so two connections in one process
    // never share a Qt connection.
    EXPECT_NE(d->NombreConexionQt(), base.Abrir()->NombreConexionQt());
}

TEST(AccesoDatosApertura, PedirLoginCanceladoNoConectaYAceptadoFijaElUsuario) {
    BaseDePrueba base({}, {kTablas}, false);
    Guion g;
    // The first scripted login is a cancel, and the second gives a user and password.
    ServicioMensajes::GuionizarLogins({std::nullopt, std::make_pair(QStringLiteral("ana"), QStringLiteral("x"))});
    AccesoDatos d;
    d.setBaseDatos(base.Ruta());
    // A cancelled login leaves the connection closed rather than trying without credentials.
    EXPECT_FALSE(d.Conectar(true, 3, QString(), true, false));
    EXPECT_FALSE(d.Conectado());
    EXPECT_TRUE(d.Conectar(true, 3, QString(), true, false));
    EXPECT_EQ(d.Usuario(), QStringLiteral("ana"));
    // The accepted password is not kept after the connection is made.
    EXPECT_FALSE(d.TieneClave());
}

TEST(AccesoDatosApertura, MotorSegunParametros) {
    struct Caso { const char* servidor; const char* base; const char* proveedor; MotorDatos motor; };
    // The cases show that a base ending in .db, .DB or .sqlite, or a file: URI, selects SQLite
    // whatever the server is, even "#ORCL". The Oracle value comes from a "#" server with a plain
    // base name, or from the provider text. Anything else gives SqlServer.
    const Caso casos[] = {
        {"SRV01", "EMPRESA", "", MotorDatos::SqlServer},
        {"SRV01", "/datos/demo.db", "", MotorDatos::SQLite},
        {"#ORCL", "/datos/demo.DB", "", MotorDatos::SQLite},
        {"", "demo.sqlite", "", MotorDatos::SQLite},
        {"local", "file:/tmp/x?mode=rw", "", MotorDatos::SQLite},
        {"#ORCL", "ORCL", "", MotorDatos::Oracle},
        {"ORCL", "ORCL", "OraOLEDB.Oracle.1", MotorDatos::Oracle},
        {"HOST:1433", "db_x", "", MotorDatos::SqlServer},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(AccesoDatos::MotorSegun(QLatin1String(c.servidor), QLatin1String(c.base), QLatin1String(c.proveedor)),
                  c.motor)
            << c.servidor << " " << c.base;
    AccesoDatos d;
    d.setServidor(QStringLiteral("#ORCL"));
    d.setBaseDatos(QStringLiteral("ORCL"));
    EXPECT_EQ(d.MotorBase(), QStringLiteral("ORACLE"));
    // For the Oracle engine, PrepararSql rewrites LEN( as LENGTH(.
    EXPECT_EQ(d.PrepararSql(QStringLiteral("SELECT LEN(X) FROM T")), QStringLiteral("SELECT LENGTH(X) FROM T"));
    // With a plain server and the base "ORCL", the engine is SqlServer: LEN and with(nolock) are
    // kept, and @admin_ becomes the empty admin prefix.
    d.setServidor(QStringLiteral("SRV"));
    EXPECT_EQ(d.PrepararSql(QStringLiteral("SELECT TOP 1 LEN(X) FROM @admin_T with(nolock)")),
              QStringLiteral("SELECT TOP 1 LEN(X) FROM T with(nolock)"));
}

// ---- native errors ----

TEST(AccesoDatosErrores, DosConexionesInsertanLaMismaClave) {
    BaseDePrueba base({}, {kTablas}, false);
    auto a = base.Abrir();
    auto b = base.Abrir();
    // This runs outside any transaction, so the row is committed before the second connection
    // tries the same key.
    a->Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS, DESCRIPCION) VALUES ('   9', 'A')"));
    try {
        b->Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS, DESCRIPCION) VALUES ('   9', 'B')"));
        FAIL() << "el duplicado no falló";
    } catch (const ErrorVB& e) {
        // The duplicate key is thrown with native number 2627 and the general BaseDeDatos number.
        EXPECT_EQ(e.NumeroNativo, 2627);
        EXPECT_EQ(e.Numero, ErrNum::BaseDeDatos);
    }
    ASSERT_EQ(b->Errores().Count(), 1);
    EXPECT_EQ(b->Errores()[0].NumeroNativo, 2627);
    // Errors belong to the connection that failed; the other connection's collection stays empty.
    EXPECT_TRUE(a->Errores().Vacia());
    // The next operation starts with a clean collection.
    b->Ejecutar(QStringLiteral("SELECT 1"));
    // A successful operation clears the collection the failed one left.
    EXPECT_TRUE(b->Errores().Vacia());
}

TEST(AccesoDatosErrores, NumerosNativosDeCadaFallo) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    struct Caso { const char* sql; long nativo; };
    // Each case is run on its own and its failure is checked with one recorded error. The second
    // case shows that keys differing only in letter case collide under SQLSRV.
    const Caso casos[] = {
        {"INSERT INTO CAJAS (IDCAJAS) VALUES ('   1 ')", 2627},                 // same key under the collation
        {"INSERT INTO CAJAS (IDCAJAS) VALUES ('CAJAS'); INSERT INTO CAJAS (IDCAJAS) VALUES ('cajas')", 2627},
        {"INSERT INTO HIJO (ID, IDPADRE, CANT, NOMBRE) VALUES (1, 99, 1, 'a')", 547},
        {"INSERT INTO HIJO (ID, IDPADRE, CANT, NOMBRE) VALUES (1, 1, -1, 'a')", 547},
        // SQL Server has numbers of its own for these: a runner that mutes 547 must still see them.
        {"INSERT INTO HIJO (ID, IDPADRE, CANT, NOMBRE) VALUES (1, 1, 1, NULL)", 515},
        {"INSERT INTO HIJO (ID, IDPADRE, CANT, NOMBRE) VALUES (1, 1, 1, 'abcde')", 8152},
        {"INSERT INTO HIJO (ID, IDPADRE, CANT, NOMBRES) VALUES (1, 1, 1, 'a')", 207},
        {"SELECT NOEXISTE FROM CAJAS", 207},
        {"SELECT * FROM NOEXISTE", 208},
        {"SELEC * FROM CAJAS", 102},
        {"EXEC sp_who", 2812},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.sql);
        try {
            d->Ejecutar(QLatin1String(c.sql));
            ADD_FAILURE() << "no falló";
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.NumeroNativo, c.nativo) << e.Descripcion.toStdString();
            ASSERT_EQ(d->Errores().Count(), 1);
            EXPECT_EQ(d->Errores()[0].NumeroNativo, c.nativo);
            EXPECT_FALSE(d->Errores()[0].Descripcion.isEmpty());
        }
    }
    // After Clear, the collection is empty and Item(0) throws instead of giving a default error.
    d->Errores().Clear();
    EXPECT_EQ(d->Errores().Count(), 0);
    EXPECT_THROW(d->Errores().Item(0), ErrorVB);
}

TEST(AccesoDatosErrores, SinConexionFallaCon3704) {
    AccesoDatos d;
    try {
        d.Ejecutar(QStringLiteral("SELECT 1"));
        FAIL();
    } catch (const ErrorVB& e) {
        // Running with no connection throws 3704, and the error is still recorded in the
        // collection.
        EXPECT_EQ(e.Numero, 3704);
    }
    EXPECT_EQ(d.Errores().Count(), 1);
}

TEST(AccesoDatosErrores, TiempoDeEsperaDeComandoInterrumpeLaConsulta) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    // A one-second limit on a recursive CTE that never ends: the query is interrupted with native
    // number -2 instead of hanging the test.
    d->setTiempoEsperaComando(1);
    try {
        d->Ejecutar(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c"));
        FAIL();
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.NumeroNativo, -2);
    }
    // Zero turns the limit off, and the connection stays usable after the interruption.
    d->setTiempoEsperaComando(0);
    EXPECT_NO_THROW(d->Ejecutar(QStringLiteral("SELECT 1")));
}

// ---- transactions ----

long contar(AccesoDatos& d, const QString& sql) {
    Recordset rs;
    d.ObtenerRecordset(sql, rs);
    return rs.Valor(0).toLongLong();
}

TEST(AccesoDatosTransacciones, LoteQueFallaYRollbackNoDejaRastro) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    // Statements are separated by CR, and the blank CR lines between them are skipped. The batch
    // opens a transaction, inserts into LOG, then repeats CAJAS key '   1', which fails.
    const QString lote = QStringLiteral("BEGIN TRANSACTION \r\r\r") +
                         QStringLiteral("\rINSERT INTO LOG (TEXTO) VALUES ('primero')") +
                         QStringLiteral("\rINSERT INTO CAJAS (IDCAJAS) VALUES ('   1')\r");
    EXPECT_THROW(d->Ejecutar(lote), ErrorVB);
    EXPECT_EQ(d->Errores()[0].NumeroNativo, 2627);
    // The failing batch leaves its transaction open, so the caller decides; the explicit ROLLBACK
    // then removes the LOG row, and the count is 0.
    EXPECT_TRUE(d->EnTransaccion());
    d->Ejecutar(QStringLiteral("ROLLBACK TRANSACTION"));
    EXPECT_FALSE(d->EnTransaccion());
    EXPECT_EQ(contar(*d, QStringLiteral("SELECT count(*) FROM LOG")), 0);
    // A second ROLLBACK has nothing to undo and is no error.
    EXPECT_NO_THROW(d->Ejecutar(QStringLiteral("ROLLBACK TRANSACTION")));
}

TEST(AccesoDatosTransacciones, ConfirmarSinIniciarEsError3902) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    try {
        // COMMIT with no open transaction is an error, 3902, instead of being ignored.
        d->Ejecutar(QStringLiteral("COMMIT TRANSACTION"));
        FAIL();
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.NumeroNativo, 3902);
    }
}

TEST(AccesoDatosTransacciones, AnidadasSeConfirmanAlCerrarLaExterior) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    auto otra = base.Abrir();
    d->IniciarTransaccion();
    d->IniciarTransaccion();
    d->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('x')"));
    // The inner commit only closes one level: the transaction stays open, and the other connection
    // still counts 0 until the outer commit makes it 1.
    d->ConfirmarTransaccion();
    EXPECT_TRUE(d->EnTransaccion());
    EXPECT_EQ(contar(*otra, QStringLiteral("SELECT count(*) FROM LOG")), 0);
    d->ConfirmarTransaccion();
    EXPECT_FALSE(d->EnTransaccion());
    EXPECT_EQ(contar(*otra, QStringLiteral("SELECT count(*) FROM LOG")), 1);
}

TEST(AccesoDatosTransacciones, LaEscrituraTomaElBloqueoAlIniciar) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    d->IniciarTransaccion();
    sqlite3* otra = nullptr;
    // A second, raw SQLite connection to the same file, outside AccesoDatos.
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(base.Ruta()).constData(), &otra, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    // A zero busy timeout makes a lock conflict return at once instead of waiting.
    sqlite3_busy_timeout(otra, 0);
    // BEGIN IMMEDIATE needs the write lock; masking with 0xff strips the extended code bits, and
    // BUSY shows IniciarTransaccion took the lock when it started.
    EXPECT_EQ(sqlite3_exec(otra, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) & 0xff, SQLITE_BUSY);
    sqlite3_close(otra);
    d->DeshacerTransaccion();
}

TEST(AccesoDatosTransacciones, GuardaDeshaceSiNoSeConfirma) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    try {
        // TransaccionDatos begins a transaction. If it is left without Confirmar, here because the
        // insert into a missing table throws, it rolls back, so the LOG row is undone.
        TransaccionDatos t(*d);
        d->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('a')"));
        d->Ejecutar(QStringLiteral("INSERT INTO NOEXISTE VALUES (1)"));
        t.Confirmar();
    } catch (const ErrorVB&) {
    }
    EXPECT_FALSE(d->EnTransaccion());
    EXPECT_EQ(contar(*d, QStringLiteral("SELECT count(*) FROM LOG")), 0);
    {
        // With Confirmar reached, leaving the scope keeps the row, and the count becomes 1.
        TransaccionDatos t(*d);
        d->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('b')"));
        t.Confirmar();
    }
    EXPECT_EQ(contar(*d, QStringLiteral("SELECT count(*) FROM LOG")), 1);
}

// ---- running and keys ----

TEST(AccesoDatosEjecucion, SentenciaRepetidaSigueAlEsquemaYNoRetieneBloqueos) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    auto otra = base.Abrir();
    const QString leer = QStringLiteral("SELECT * FROM NUMEROS WHERE N >= ? ORDER BY N");
    for (int vez = 0; vez < 2; ++vez) {
        Recordset rs;
        // With the parameter 7, the rows are N = 7 and N = 10, so each run of the same text gives
        // 2 rows of 2 columns.
        d->ObtenerRecordset(leer, {7}, rs);
        EXPECT_EQ(rs.RecordCount(), 2);
        EXPECT_EQ(rs.Campos().size(), 2u);
    }
    // A row another connection writes is seen by the next run of the same text.
    otra->Ejecutar(QStringLiteral("INSERT INTO NUMEROS VALUES (8, 2)"));
    {
        Recordset rs;
        d->ObtenerRecordset(leer, {7}, rs);
        EXPECT_EQ(rs.RecordCount(), 3);
    }
    // A changed table gives its new columns to the same text.
    d->Ejecutar(QStringLiteral("ALTER TABLE NUMEROS ADD COLUMN NOTA TEXT"));
    {
        Recordset rs;
        // The text is the same, but the added column shows up, so a kept statement does not keep
        // the old column list.
        d->ObtenerRecordset(leer, {7}, rs);
        ASSERT_EQ(rs.Campos().size(), 3u);
        EXPECT_EQ(rs.Campos()[2].Nombre, QStringLiteral("NOTA"));
    }
    // A refused statement, run twice, fails the same way both times and leaves no lock behind.
    for (int vez = 0; vez < 2; ++vez) {
        try {
            // CANT -1 breaks the CHECK each time; the second run must fail with the same 547, not
            // some other error.
            d->Ejecutar(QStringLiteral("INSERT INTO HIJO (IDPADRE, CANT, NOMBRE) VALUES (?, ?, ?)"), {1, -1, QStringLiteral("x")});
            FAIL() << "the check did not refuse the row";
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.NumeroNativo, 547);
        }
    }
    // The other connection can take the write lock and commit, which shows the refused statements
    // left no lock or open transaction behind.
    otra->IniciarTransaccion();
    otra->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('libre')"));
    otra->ConfirmarTransaccion();
}

// The statement the connection keeps for a text, found among the connection's prepared statements; null
// when it keeps none.
sqlite3_stmt* preparadaDe(const AccesoDatos& d, const char* texto) {
    for (sqlite3_stmt* st = sqlite3_next_stmt(d.ManejadorSqlite(), nullptr); st; st = sqlite3_next_stmt(d.ManejadorSqlite(), st))
        if (qstrcmp(sqlite3_sql(st), texto) == 0) return st;
    return nullptr;
}

// A transaction's begin and end leave the kept statements as they are: one prepared before the transaction
// runs inside it and after it. A change of the schema, in or out of a transaction, or a rollback that
// undoes one, drops them, and the same text then reads the table as it is.
TEST(AccesoDatosTransacciones, LasSentenciasPreparadasSobrevivenALaTransaccionNoAlCambioDeEsquema) {
    const char* leer = "SELECT * FROM NUMEROS WHERE N >= ? ORDER BY N";
    auto columnas = [&](AccesoDatos& d) {
        Recordset rs;
        d.ObtenerRecordset(QString::fromLatin1(leer), {7}, rs);
        return rs.Campos().size();
    };
    {
        BaseDePrueba base({}, {kTablas}, false);
        auto d = base.Abrir();
        EXPECT_EQ(columnas(*d), 2u);
        sqlite3_stmt* antes = preparadaDe(*d, leer);
        ASSERT_NE(antes, nullptr);
        // Each pass inserts N = 9 inside a transaction. The committed pass keeps its row and the
        // rolled-back pass drops its own, so the count at the end is 1.
        for (const bool confirmar : {true, false}) {
            SCOPED_TRACE(confirmar ? "confirmada" : "deshecha");
            d->IniciarTransaccion();
            EXPECT_EQ(preparadaDe(*d, leer), antes);
            EXPECT_EQ(columnas(*d), 2u);
            d->Ejecutar(QStringLiteral("INSERT INTO NUMEROS VALUES (9, 1)"));
            EXPECT_EQ(preparadaDe(*d, leer), antes);
            if (confirmar) d->ConfirmarTransaccion();
            else d->DeshacerTransaccion();
            EXPECT_EQ(columnas(*d), 2u);
            // a rollback may undo a change of the schema: it drops them
            if (confirmar) {
                EXPECT_EQ(preparadaDe(*d, leer), antes);
            }
        }
        EXPECT_EQ(contar(*d, QStringLiteral("SELECT count(*) FROM NUMEROS WHERE N = 9")), 1);
    }
    struct Caso {
        const char* nombre;
        // The marker LEER means a read of the kept text at that point, with 3 columns expected,
        // instead of a statement.
        QStringList lote;        // run after the statement was kept, in order
        size_t columnas;         // the columns the same text reads afterwards
    };
    // CREATE TABLE and CREATE INDEX leave NUMEROS at 2 columns but still drop the kept statement.
    // DROP and CREATE gives the new table's 4 columns. An ALTER that is rolled back is read as 3
    // columns inside the transaction and as 2 after it.
    const std::vector<Caso> casos = {
        {"CREATE TABLE", {"CREATE TABLE OTRA (X INTEGER)"}, 2},
        {"CREATE INDEX", {"CREATE INDEX IX_N ON NUMEROS (N)"}, 2},
        {"ALTER TABLE", {"ALTER TABLE NUMEROS ADD COLUMN NOTA TEXT"}, 3},
        {"DROP y CREATE", {"DROP TABLE NUMEROS", "CREATE TABLE NUMEROS (N INTEGER, A TEXT, B TEXT, C TEXT)"}, 4},
        {"ALTER dentro de una transaccion",
         {"BEGIN TRANSACTION", "ALTER TABLE NUMEROS ADD COLUMN NOTA TEXT", "COMMIT TRANSACTION"}, 3},
        {"ALTER deshecho", {"BEGIN TRANSACTION", "ALTER TABLE NUMEROS ADD COLUMN NOTA TEXT", "LEER", "ROLLBACK TRANSACTION"}, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        BaseDePrueba base({}, {kTablas}, false);
        auto d = base.Abrir();
        EXPECT_EQ(columnas(*d), 2u);
        ASSERT_NE(preparadaDe(*d, leer), nullptr);
        for (const QString& s : c.lote) {
            SCOPED_TRACE(s.toStdString());
            if (s == QLatin1String("LEER")) {
                EXPECT_EQ(columnas(*d), 3u);
            } else {
                EXPECT_NO_THROW(d->Ejecutar(s));
            }
        }
        // A LEER step prepares the text again, so a kept statement exists then and the check for
        // none is skipped.
        if (!c.lote.contains(QStringLiteral("LEER"))) {
            EXPECT_EQ(preparadaDe(*d, leer), nullptr);
        }
        EXPECT_EQ(columnas(*d), c.columnas);
    }
}

TEST(AccesoDatosTransacciones, LecturaDeUnaCorridaVeUnaFotoYNuncaRetieneLaEscritura) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    auto otra = base.Abrir();
    const QString cuantas = QStringLiteral("SELECT count(*) FROM LOG");
    // IniciarLectura opens a read snapshot, which EnTransaccion does not count as a transaction.
    d->IniciarLectura();
    EXPECT_FALSE(d->EnTransaccion());
    EXPECT_EQ(contar(*d, cuantas), 0);
    otra->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('otra')"));
    // The other connection's committed row is not seen: reads keep the snapshot taken at the first
    // read, so the count stays 0.
    EXPECT_EQ(contar(*d, cuantas), 0);   // one snapshot for the run's reads
    // A stray commit is still refused.
    try {
        d->Ejecutar(QStringLiteral("COMMIT TRANSACTION"));
        FAIL();
    } catch (const ErrorVB& e) {
        EXPECT_EQ(e.NumeroNativo, 3902);
    }
    // A write transaction ends the snapshot and takes the lock at its start.
    d->IniciarTransaccion();
    EXPECT_TRUE(d->EnTransaccion());
    EXPECT_EQ(contar(*d, cuantas), 1);
    d->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('d')"));
    d->ConfirmarTransaccion();
    EXPECT_FALSE(d->EnTransaccion());
    EXPECT_EQ(contar(*otra, cuantas), 2);
    // A statement that writes ends it too, and is stored at once.
    d->IniciarLectura();
    EXPECT_EQ(contar(*d, cuantas), 2);
    // A write during a snapshot ends it and is committed at once: the other connection counts 3,
    // and its next insert is seen here as 4.
    d->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('suelta')"));
    EXPECT_EQ(contar(*otra, cuantas), 3);
    otra->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('otra 2')"));
    EXPECT_EQ(contar(*d, cuantas), 4);
    d->IniciarLectura();
    // A snapshot started and ended with no reads in between leaves no transaction open.
    d->TerminarLectura();
    EXPECT_FALSE(d->EnTransaccion());
}

TEST(AccesoDatosEjecucion, FilasAfectadasYParametros) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    long filas = -1;
    // CRLF separates the two statements, and the DELETE without FROM runs too. From rows 3, 10 and
    // 7, the UPDATE changes 10 and 7 and the DELETE removes 3, so filas is the total, 3.
    d->Ejecutar(QStringLiteral("UPDATE NUMEROS SET N = N + 1 WHERE N > 3\r\nDELETE NUMEROS WHERE N = 3"), &filas);
    EXPECT_EQ(filas, 3);
    // The Moneda value is bound and read back as the text "0.3", not as a rounded binary double.
    d->Ejecutar(QStringLiteral("INSERT INTO NUMEROS (N, IMPORTE) VALUES (?, ?)"),
                {42, QVariant::fromValue(Moneda::DesdeTexto(QStringLiteral("0.3")))});
    EXPECT_EQ(d->BuscarValor(QStringLiteral("NUMEROS"), 42, QStringLiteral("IMPORTE"), QStringLiteral("N"), TipoValor::Largo),
              QVariant(QStringLiteral("0.3")));
    // The apostrophe in the bound text needs no quoting, and filas counts the single row inserted.
    d->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES (?)"), {QStringLiteral("ÿRS o'k")}, &filas);
    EXPECT_EQ(filas, 1);
    Recordset rs;
    // The search differs from what was stored only in letter case and still finds it, so the
    // comparison of TEXTO ignores case.
    d->ObtenerRecordset(QStringLiteral("SELECT TEXTO FROM LOG WHERE TEXTO = ?"), {QStringLiteral("ÿrs O'K")}, rs);
    EXPECT_EQ(rs.RecordCount(), 1);
    // Parameters are refused for a text of two statements, and for fewer values than placeholders.
    EXPECT_THROW(d->Ejecutar(QStringLiteral("SELECT ?; SELECT ?"), {1, 2}), ErrorVB);
    EXPECT_THROW(d->Ejecutar(QStringLiteral("SELECT ?, ?"), {1}), ErrorVB);
}

// A run of rows bound to one statement stores each row as Ejecutar with the same values does, texts
// growing and shrinking from row to row included; it stops at the first row that fails.
TEST(AccesoDatosEjecucion, FilasEnlazadasGuardanLoMismoQueCadaEjecutar) {
    // Column A has no declared type, so typeof shows the storage class each bound value gets, not
    // one forced by the column.
    BaseDePrueba base({}, {kTablas + QStringLiteral("CREATE TABLE UNO (A, B TEXT, C NUMERIC);"
                                                    "CREATE TABLE OTRO (A, B TEXT, C NUMERIC);"
                                                    "CREATE TABLE TRES (A, B TEXT, C NUMERIC);"
                                                    "CREATE TABLE CUATRO (A, B TEXT, C NUMERIC);")},
                      false);
    auto d = base.Abrir();
    // The rows are: a long text with an apostrophe; a null string, an empty string and an invalid
    // value; a 2^40 integer; a date, a bool and bytes with an embedded NUL; and a typed null
    // string.
    const std::vector<QVariantList> filas = {
        {QStringLiteral("ÿRS o'k ") + QString(300, QLatin1Char('x')), 1, 2.5},
        {QString(), QString(QLatin1String("")), QVariant()},
        {qlonglong(1) << 40, QStringLiteral("ñ"), QVariant::fromValue(Moneda::DesdeTexto(QStringLiteral("0.3")))},
        {QDate(2026, 12, 14), true, QByteArray("a\0b", 3)},
        {QVariant(QMetaType::fromType<QString>()), 0.1, QStringLiteral("12")},
    };
    auto valores = [&](qsizetype i) -> const QVariantList& { return filas[size_t(i)]; };
    long n = 0;
    // n counts the rows inserted, here one per entry.
    d->EjecutarFilas(QStringLiteral("INSERT INTO UNO (A, B, C) VALUES (?, ?, ?)"), qsizetype(filas.size()), valores, &n);
    EXPECT_EQ(n, long(filas.size()));
    for (const QVariantList& f : filas) d->Ejecutar(QStringLiteral("INSERT INTO OTRO (A, B, C) VALUES (?, ?, ?)"), f);
    auto tabla = [&](const char* nombre) {
        Recordset rs;
        // quote() with typeof() shows both the value and the storage class, so any difference
        // between the two ways of binding shows up in the comparison.
        d->ObtenerRecordset(QStringLiteral("SELECT quote(A) || typeof(A), quote(B) || typeof(B), quote(C) || typeof(C) "
                                           "FROM %1 ORDER BY rowid").arg(QLatin1String(nombre)), rs);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) r << rs.Texto(0) + QLatin1Char('|') + rs.Texto(1) + QLatin1Char('|') + rs.Texto(2);
        return r;
    };
    EXPECT_EQ(tabla("UNO"), tabla("OTRO"));
    EXPECT_EQ(tabla("UNO").size(), qsizetype(filas.size()));

    // values set by type store what Ejecutar stores for the same values; a null text is an empty text
    const std::vector<QVariantList> tipadas = {
        {QStringLiteral("o'k ñ") + QString(20000, QLatin1Char('y')), QString(QLatin1String("")), qlonglong(1) << 40},
        {QVariant(), QStringLiteral("x"), 0.1}};
    // The typed setters fill values by index, and the callback returns how many it set: 3 for this
    // statement.
    d->EjecutarFilas(QStringLiteral("INSERT INTO TRES (A, B, C) VALUES (?, ?, ?)"), 2, [&](qsizetype i, ValoresEnlace& e) {
        if (i == 0) {
            e.Texto(0, tipadas[0][0].toString());
            e.Texto(1, QString());
            e.Entero(2, qlonglong(1) << 40);
        } else {
            e.Nulo(0);
            e.Valor(1, QStringLiteral("x"));
            e.Real(2, 0.1);
        }
        return 3;
    });
    for (const QVariantList& f : tipadas) d->Ejecutar(QStringLiteral("INSERT INTO CUATRO (A, B, C) VALUES (?, ?, ?)"), f);
    EXPECT_EQ(tabla("TRES"), tabla("CUATRO"));
    EXPECT_EQ(tabla("TRES").size(), 2);

    // the third row breaks a check: the two before it stay, the error is the connection's
    const std::vector<QVariantList> hijos = {{1, 1, QStringLiteral("a")}, {2, 2, QStringLiteral("b")},
                                             {3, -1, QStringLiteral("c")}, {4, 4, QStringLiteral("d")}};
    EXPECT_THROW(d->EjecutarFilas(QStringLiteral("INSERT INTO HIJO (ID, CANT, NOMBRE) VALUES (?, ?, ?)"), 4,
                                  [&](qsizetype i) -> const QVariantList& { return hijos[size_t(i)]; }),
                 ErrorVB);
    EXPECT_EQ(d->Errores()[0].NumeroNativo, 547);
    // The rows before the failing one stay stored (2), and the row after it never runs.
    EXPECT_EQ(contar(*d, QStringLiteral("SELECT count(*) FROM HIJO")), 2);
    // a row with too few values, and a text of two statements, are refused
    const QVariantList corta = {1};
    EXPECT_THROW(d->EjecutarFilas(QStringLiteral("INSERT INTO NUMEROS (N, IMPORTE) VALUES (?, ?)"), 1,
                                  [&](qsizetype) -> const QVariantList& { return corta; }),
                 ErrorVB);
    EXPECT_THROW(d->EjecutarFilas(QStringLiteral("SELECT ?; SELECT ?"), 1,
                                  [&](qsizetype) -> const QVariantList& { return corta; }),
                 ErrorVB);
    // Setting index 2 on a statement with two placeholders is refused.
    EXPECT_THROW(d->EjecutarFilas(QStringLiteral("INSERT INTO NUMEROS (N, IMPORTE) VALUES (?, ?)"), 1,
                                  [](qsizetype, ValoresEnlace& e) {
                                      for (int i = 0; i < 3; ++i) e.Entero(i, i + 10);
                                      return 3;
                                  }),
                 ErrorVB);
    // NUMEROS still has its 3 rows, so none of the refused runs stored anything.
    EXPECT_EQ(contar(*d, QStringLiteral("SELECT count(*) FROM NUMEROS")), 3);
}

TEST(AccesoDatosEjecucion, ClaveGeneradaPorConexion) {
    BaseDePrueba base({}, {kTablas}, false);
    auto a = base.Abrir();
    auto b = base.Abrir();
    const qlonglong ia = a->EjecutarInsercion(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('a')"));
    const qlonglong ib = b->EjecutarInsercion(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES ('b')"));
    // A's CAJAS insert comes after B's insert, and B's last generated id must still be B's own
    // key.
    a->Ejecutar(QStringLiteral("INSERT INTO CAJAS (IDCAJAS) VALUES ('  50')"));   // no key of its own
    EXPECT_NE(ia, ib);
    EXPECT_EQ(b->UltimoIdGenerado(), ib);
    Recordset rs;
    // A's key leads to A's own row, so the key is tracked per connection and not taken from the
    // latest insert in the file.
    a->ObtenerRecordset(QStringLiteral("SELECT TEXTO FROM LOG WHERE ID = ") + QString::number(ia), rs);
    EXPECT_EQ(rs.Texto(0), QStringLiteral("a"));
}

// An INSERT ... SELECT whose condition holds for no row inserts nothing and gives no key: never the key of
// the connection's insert before it, one by one or row by row.
TEST(AccesoDatosEjecucion, UnaInsercionQueNoInsertaNoDaClave) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    const QString condicional = QStringLiteral("INSERT INTO LOG (TEXTO) SELECT ? WHERE ? = 1");
    const qlonglong primera = d->EjecutarInsercion(condicional, {QStringLiteral("a"), 1});
    EXPECT_GT(primera, 0);
    // The condition 0 = 1 inserts nothing, and the result is 0, not the key of the insert before
    // it.
    EXPECT_EQ(d->EjecutarInsercion(condicional, {QStringLiteral("b"), 0}), 0);
    std::vector<qlonglong> ids;
    d->EjecutarInserciones(condicional, 3,
                           [](qsizetype i, ValoresEnlace& e) {
                               e.Texto(0, QStringLiteral("f%1").arg(i));
                               // Row 1 binds 0, so it inserts nothing, and ids gets 0 in its place
                               // while rows 0 and 2 get new, rising keys.
                               e.Entero(1, i == 1 ? 0 : 1);
                               return 2;
                           },
                           ids);
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_GT(ids[0], primera);
    EXPECT_EQ(ids[1], 0);
    EXPECT_GT(ids[2], ids[0]);
    Recordset rs;
    d->ObtenerRecordset(QStringLiteral("SELECT group_concat(TEXTO, ',') FROM (SELECT TEXTO FROM LOG ORDER BY ID)"), rs);
    // LOG ends with a, f0 and f2 in key order; f1 was never stored.
    EXPECT_EQ(rs.Texto(0), QStringLiteral("a,f0,f2"));
}

// ---- lookups ----

TEST(AccesoDatosBusquedas, BuscarValorExisteValorYMaximo) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    // The key '   1 ' has a trailing blank and still finds '   1', because SQLSRV ignores trailing
    // blanks.
    EXPECT_EQ(d->BuscarValor(QStringLiteral("CAJAS"), QStringLiteral("   1 "), QStringLiteral("Descripcion"),
                             QStringLiteral("IdCajas")).toString(),
              QStringLiteral("CAJA 1"));
    // Leading blanks count: the unaligned code finds nothing, and nothing is "".
    const QVariant nada = d->BuscarValor(QStringLiteral("CAJAS"), QStringLiteral("1"), QStringLiteral("Descripcion"),
                                         QStringLiteral("IdCajas"));
    // A missing row gives a valid, non-null empty string, while a found NULL (key '   2') gives a
    // null QVariant, so a caller can tell the two apart.
    EXPECT_TRUE(nada.isValid() && !nada.isNull());
    EXPECT_EQ(nada.toString(), QString());
    EXPECT_TRUE(d->BuscarValor(QStringLiteral("CAJAS"), QStringLiteral("   2"), QStringLiteral("Descripcion"),
                               QStringLiteral("IdCajas")).isNull());
    EXPECT_EQ(d->BuscarValor(QStringLiteral("CAJAS"), QStringLiteral("x'y"), QStringLiteral("Descripcion"),
                             QStringLiteral("IdCajas")).toString(),
              QStringLiteral("con apóstrofo"));
    // The key is passed as a value, so the OR text matches no row and is not run as SQL.
    EXPECT_FALSE(d->ExisteValor(QStringLiteral("CAJAS"), QStringLiteral("x' OR '1'='1"), QStringLiteral("IdCajas")));
    // The extra condition is appended to the search, and the row has a description, so nothing
    // matches and the result is empty.
    EXPECT_EQ(d->BuscarValor(QStringLiteral("CAJAS"), QStringLiteral("   1"), QStringLiteral("Descripcion"),
                             QStringLiteral("IdCajas"), TipoValor::Texto, QStringLiteral("AND DESCRIPCION IS NULL")).toString(),
              QString());
    EXPECT_EQ(d->BuscarDescripcion(QStringLiteral("CAJAS"), QStringLiteral("   1"), QStringLiteral("IdCajas"),
                                   QStringLiteral("Descripcion"), QStringLiteral("DESCRIPCION LIKE 'caja%'")),
              QStringLiteral("CAJA 1"));

    Recordset rs;
    // When a Recordset is given, it is left on the found row, and column names are found
    // regardless of case.
    EXPECT_TRUE(d->ExisteValor(QStringLiteral("NUMEROS"), 10, QStringLiteral("N"), &rs, TipoValor::Largo));
    EXPECT_TRUE(rs.Abierto());
    EXPECT_EQ(rs.Texto(QStringLiteral("importe")), QStringLiteral("0.1"));
    // A miss leaves the given Recordset at Eof.
    EXPECT_FALSE(d->ExisteValor(QStringLiteral("NUMEROS"), 11, QStringLiteral("N"), &rs, TipoValor::Largo));
    EXPECT_TRUE(rs.Eof());
    // A null key matches a NULL value, here the IMPORTE of the row with N = 7.
    EXPECT_TRUE(d->ExisteValor(QStringLiteral("NUMEROS"), QVariant(), QStringLiteral("IMPORTE")));
    // With TipoValor::Largo, a key that is not a number throws instead of being put into the SQL.
    EXPECT_THROW(d->ExisteValor(QStringLiteral("NUMEROS"), QStringLiteral("1 OR 1=1"), QStringLiteral("N"), nullptr,
                                TipoValor::Largo),
                 ErrorVB);

    // The maximum of N over 3, 10 and 7 is 10; an empty LOG gives a null result.
    EXPECT_EQ(d->ValorMaximo(QStringLiteral("NUMEROS"), QStringLiteral("N")).toLongLong(), 10);
    EXPECT_TRUE(d->ValorMaximo(QStringLiteral("LOG"), QStringLiteral("ID")).isNull());
    // Only plain names may be used as the table: statement separators, comments, subqueries and an
    // empty name are refused.
    for (const char* malo : {"CAJAS; DROP TABLE CAJAS", "CAJAS--", "(SELECT 1)", ""})
        EXPECT_THROW(d->ValorMaximo(QLatin1String(malo), QStringLiteral("IDCAJAS")), ErrorVB) << malo;
    // A schema-qualified name and bracketed names are accepted.
    EXPECT_NO_THROW(d->ValorMaximo(QStringLiteral("main.[CAJAS]"), QStringLiteral("[IDCAJAS]")));
}

TEST(AccesoDatosBusquedas, PrefijoAdminSeResuelveEnNombresYTextos) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    EXPECT_EQ(d->PrefijoAdmin(), QString());
    // The admin prefix is empty by default, and @ADMIN_ is matched in any letter case, so the
    // table read is plain Cajas.
    EXPECT_EQ(d->BuscarValor(QStringLiteral("@ADMIN_Cajas"), QStringLiteral("   1"), QStringLiteral("Descripcion"),
                             QStringLiteral("IdCajas")).toString(),
              QStringLiteral("CAJA 1"));
    d->setPrefijoAdmin(QStringLiteral("main."));
    // With the prefix "main.", @Admin_CAJAS becomes main.CAJAS; the 3 starting rows plus this one
    // give the count of 4.
    d->Ejecutar(QStringLiteral("INSERT INTO @Admin_CAJAS (IDCAJAS,DESCRIPCION) VALUES('   7','CAJA 7')"));
    EXPECT_EQ(contar(*d, QStringLiteral("SELECT count(*) FROM @admin_cajas")), 4);
}

// ---- the literal formatter ----

TEST(AccesoDatosValorSql, LiteralesPorMarca) {
    struct Caso { QVariant valor; QString marca; QString esperado; };
    // For Texto, apostrophes are doubled, null becomes NULL, and the string "NULL" stays a quoted
    // text. For Numero, doubles print as the shortest text that reads back equal, without an
    // exponent, and numeric strings are trimmed and normalised except when they have leading
    // zeros. For Fecha, the result is quoted ISO, with the time only when one is given.
    const std::vector<Caso> casos = {
        {QStringLiteral("O'Brien"), MarcaSql::Texto, QStringLiteral("'O''Brien'")},
        {QStringLiteral(""), MarcaSql::Texto, QStringLiteral("''")},
        {QVariant(), MarcaSql::Texto, QStringLiteral("NULL")},
        {QStringLiteral("NULL"), MarcaSql::Texto, QStringLiteral("'NULL'")},
        {12.5, MarcaSql::Texto, QStringLiteral("'12.5'")},
        {12.5, MarcaSql::Numero, QStringLiteral("12.5")},
        {0.1 + 0.2, MarcaSql::Numero, QStringLiteral("0.30000000000000004")},
        {1e20, MarcaSql::Numero, QStringLiteral("100000000000000000000")},
        {qlonglong(123456789012), MarcaSql::Numero, QStringLiteral("123456789012")},
        {true, MarcaSql::Numero, QStringLiteral("1")},
        {QStringLiteral(" 7 "), MarcaSql::Numero, QStringLiteral("7")},
        {QStringLiteral("-.5"), MarcaSql::Numero, QStringLiteral("-0.5")},
        {QStringLiteral("+3."), MarcaSql::Numero, QStringLiteral("3")},
        {QStringLiteral("0012.50"), MarcaSql::Numero, QStringLiteral("0012.50")},
        {QStringLiteral(""), MarcaSql::Numero, QStringLiteral("NULL")},
        {QVariant(), MarcaSql::Numero, QStringLiteral("NULL")},
        {QDate(2024, 3, 15), MarcaSql::Fecha, QStringLiteral("'2024-03-15'")},
        {QDateTime(QDate(2024, 3, 15), QTime(9, 5, 7)), MarcaSql::Fecha, QStringLiteral("'2024-03-15 09:05:07'")},
        {QStringLiteral("15/03/2024"), MarcaSql::Fecha, QStringLiteral("'2024-03-15'")},
        {QStringLiteral("15/03/24 10:30"), MarcaSql::Fecha, QStringLiteral("'2024-03-15 10:30:00'")},
        {QStringLiteral("2024-03-15"), MarcaSql::Fecha, QStringLiteral("'2024-03-15'")},
        {QVariant::fromValue(Moneda::DesdeTexto(QStringLiteral("-1234.5"))), MarcaSql::Numero, QStringLiteral("-1234.5")},
        {QVariant::fromValue(Moneda::DesdeTexto(QStringLiteral("0.1"))), MarcaSql::Texto, QStringLiteral("'0.1'")},
    };
    // A comma-decimal default locale shows that numbers are always written with a dot.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));   // a comma-decimal workstation
    for (const Caso& c : casos)
        EXPECT_EQ(AccesoDatos::ValorSql(c.valor, c.marca), c.esperado) << c.valor.toString().toStdString();
    // The default locale is put back so later tests are not run under the comma-decimal one.
    QLocale::setDefault(QLocale::c());
}

TEST(AccesoDatosValorSql, NadaQueNoSeaNumeroOFechaLlegaCrudo) {
    struct Caso { QVariant valor; QString marca; long numero; };
    // Decimal commas, exponents, hex, a lone dot, NaN, a date given as a number, an impossible day
    // and a date followed by more SQL all throw TipoNoCoincide; an empty or unknown mark throws 5.
    const std::vector<Caso> casos = {
        {QStringLiteral("12,5"), MarcaSql::Numero, ErrNum::TipoNoCoincide},
        {QStringLiteral("1; DROP TABLE T"), MarcaSql::Numero, ErrNum::TipoNoCoincide},
        {QStringLiteral("1e5"), MarcaSql::Numero, ErrNum::TipoNoCoincide},
        {QStringLiteral("."), MarcaSql::Numero, ErrNum::TipoNoCoincide},
        {QStringLiteral("0x10"), MarcaSql::Numero, ErrNum::TipoNoCoincide},
        {std::numeric_limits<double>::quiet_NaN(), MarcaSql::Numero, ErrNum::TipoNoCoincide},
        {QDate(2024, 1, 1), MarcaSql::Numero, ErrNum::TipoNoCoincide},
        {QStringLiteral("31/02/2024"), MarcaSql::Fecha, ErrNum::TipoNoCoincide},
        {QStringLiteral("2024-03-15'; DELETE"), MarcaSql::Fecha, ErrNum::TipoNoCoincide},
        {QStringLiteral("x"), QStringLiteral(""), 5},
        {QStringLiteral("x"), QStringLiteral("\""), 5},
    };
    for (const Caso& c : casos) {
        try {
            const QString r = AccesoDatos::ValorSql(c.valor, c.marca);
            ADD_FAILURE() << "dio " << r.toStdString() << " para " << c.valor.toString().toStdString();
        } catch (const ErrorVB& e) {
            EXPECT_EQ(e.Numero, c.numero) << c.valor.toString().toStdString();
        }
    }
}

TEST(AccesoDatosValorSql, ElLiteralDeTextoVuelveIgualDeLaBase) {
    BaseDePrueba base({}, {kTablas}, false);
    auto d = base.Abrir();
    const QChar nul(0);
    // Texts with quotes, comment marks, brackets and embedded NUL characters, including a NUL
    // followed by more SQL.
    const QString textos[] = {
        QStringLiteral("O'Brien '' ;\r\n-- with(nolock) [x]] \"q\" ÿRS"),
        QString(nul),
        QStringLiteral("a") + nul + QStringLiteral("'; DELETE FROM LOG; --"),
        QStringLiteral("abc") + nul + nul,
    };
    for (const QString& raro : textos) {
        d->Ejecutar(QStringLiteral("DELETE FROM LOG"));
        // The literal is followed by more of the statement: all of it must run, not only what precedes a NUL.
        d->Ejecutar(QStringLiteral("INSERT INTO LOG (TEXTO) VALUES (") + AccesoDatos::ValorSql(raro, MarcaSql::Texto) +
                    QStringLiteral("); INSERT INTO LOG (TEXTO) VALUES ('fin')"));
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT TEXTO FROM LOG ORDER BY rowid"), rs);
        // The row count is 2 only if the statement after the literal ran as well, so an embedded
        // NUL cut off nothing.
        ASSERT_EQ(rs.RecordCount(), 2) << raro.size();
        // The value read back equals the original, NULs included.
        EXPECT_EQ(rs.Texto(0), raro);
    }
}

// ---- the error service ----

TEST(AccesoDatosManejarError, RespuestasDelOperador) {
    AccesoDatos d;
    const ErrorVB error(ErrNum::BaseDeDatos, QStringLiteral("Violación de clave"), 2627);
    struct Caso { std::deque<int> guion; int esperado; };
    // The scripted Retry maps to RespuestaReintentar, Ignore to RespuestaContinuar, and Abort
    // comes back as vbAbort.
    const Caso casos[] = {{{vb::vbRetry}, RespuestaReintentar}, {{vb::vbIgnore}, RespuestaContinuar}, {{vb::vbAbort}, vb::vbAbort}};
    for (const Caso& c : casos) {
        Guion g(c.guion);
        EXPECT_EQ(d.ManejarError(error, QStringLiteral("ActualizaStock")), c.esperado);
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        const auto& m = ServicioMensajes::Mostrados()[0];
        EXPECT_TRUE(m.texto.contains(QStringLiteral("Violación de clave")));
        // The message shows the description, the native number and the name of the procedure that
        // failed.
        EXPECT_TRUE(m.texto.contains(QStringLiteral("2627")));
        EXPECT_TRUE(m.texto.contains(QStringLiteral("ActualizaStock")));
        // The low four bits of the style select the button set, which must be Abort, Retry and
        // Ignore.
        EXPECT_EQ(m.estilo & 0xf, vb::vbAbortRetryIgnore);
    }
    // Nobody to answer: the default button leaves, so a failing step is never retried forever.
    Guion g;
    int intentos = 0;
    // The single step throws on every attempt; with no scripted answer the default is taken, so
    // EjecutarPasos makes one attempt and reports that it did not finish.
    const bool completo = EjecutarPasos({{[&] { ++intentos; throw error; }}},
                                        [&](const ErrorVB& e) { return d.ManejarError(e, QStringLiteral("P")); });
    EXPECT_FALSE(completo);
    EXPECT_EQ(intentos, 1);
}

// ---- shared instances ----

TEST(AccesoDatosGlobales, LiberarDaUnaInstanciaNuevaSinConectar) {
    BaseDePrueba base({}, {kTablas}, false);
    AccesoDatos* primera = &gDatos();
    EXPECT_EQ(&gDatos(), primera);
    // The statistics instance is a separate object from the main one.
    EXPECT_NE(&gDatosEstadisticas(), primera);
    ASSERT_TRUE(base.Conectar(gDatos()));
    EXPECT_TRUE(gDatos().Conectado());
    LiberarDatos();
    // After LiberarDatos the next gDatos is a new instance: not connected, and with an empty base
    // name.
    EXPECT_FALSE(gDatos().Conectado());
    EXPECT_EQ(gDatos().BaseDatos(), QString());
    // Releasing twice in a row has no effect.
    LiberarDatos();
    LiberarDatosEstadisticas();
}

// ---- passwords ----

class CapturaMensajesQt {
public:
    CapturaMensajesQt() { anterior_ = qInstallMessageHandler(&CapturaMensajesQt::manejar); texto().clear(); }
    ~CapturaMensajesQt() { qInstallMessageHandler(anterior_); }
    static QString& texto() {
        static QString t;
        return t;
    }

private:
    static void manejar(QtMsgType, const QMessageLogContext&, const QString& m) { texto() += m + u'\n'; }
    QtMessageHandler anterior_ = nullptr;
};

TEST(AccesoDatosClaves, LaClaveNoApareceEnNingunTextoNiRegistro) {
    // The password has ';', '}' and '=', which would break a connection string that did not escape
    // them.
    const QString clave = QStringLiteral("Cl4ve;Secreta}=x");
    Guion g;
    CapturaMensajesQt captura;
    AccesoDatos d;
    // Port 1 on the loopback address is refused at once, so the failed attempt adds no wait to the
    // test.
    d.setServidor(QStringLiteral("127.0.0.1,1"));   // nothing listens there: refused at once
    d.setBaseDatos(QStringLiteral("EMPRESA"));
    d.setUsuario(QStringLiteral("juan"));
    d.setClave(clave);
    EXPECT_TRUE(d.TieneClave());
    const QString antes = d.CadenaConexion();
    // Even before connecting, CadenaConexion shows the password masked while the user stays
    // readable.
    EXPECT_TRUE(antes.contains(QStringLiteral("PWD=****"))) << antes.toStdString();
    EXPECT_TRUE(antes.contains(QStringLiteral("UID=juan")));
    EXPECT_FALSE(d.Conectar(false, 3, QString(), true, true));
    // A failed attempt also forgets the password.
    EXPECT_FALSE(d.TieneClave());

    // Every text the attempt produced: both connection strings, the Qt log, the recorded errors
    // and the shown message's text, title and input.
    QStringList textos = {antes, d.CadenaConexion(), CapturaMensajesQt::texto()};
    for (const auto& e : d.Errores()) textos << e.Descripcion;
    for (const auto& m : ServicioMensajes::Mostrados()) textos << m.texto << m.titulo << m.entrada;
    ASSERT_FALSE(d.Errores().Vacia());
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    for (const QString& t : textos) {
        EXPECT_FALSE(t.contains(clave)) << t.toStdString();
        // A fragment is checked too, so a password that was only partly masked would still fail
        // the test.
        EXPECT_FALSE(t.contains(QStringLiteral("Secreta"))) << t.toStdString();
    }

    // A provider text with the password in it: used, then masked and forgotten.
    BaseDePrueba base({}, {kTablas}, false);
    AccesoDatos s;
    ASSERT_TRUE(s.Conectar(false, 3,
                           QStringLiteral("Provider=SQLITE;Data Source=%1;User Id=ana;Password={%2};")
                               .arg(base.Ruta(), QString(clave).replace(QStringLiteral("}"), QStringLiteral("}}"))),
                           true, false));
    EXPECT_EQ(s.Usuario(), QStringLiteral("ana"));
    // The password given in the text is used to connect and then forgotten, and it does not appear
    // in the stored string.
    EXPECT_FALSE(s.TieneClave());
    EXPECT_FALSE(s.CadenaConexion().contains(QStringLiteral("Secreta")));
    // The mask covers the whole braced value, including its ';' and the doubled '}', and leaves
    // the other keys as they are.
    EXPECT_EQ(s.Enmascarar(QStringLiteral("DSN=x; UID=a; PWD={a;b}}c}; X=1")), QStringLiteral("DSN=x; UID=a; PWD=****; X=1"));
}

}  // namespace
