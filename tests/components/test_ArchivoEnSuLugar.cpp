// A company file removed, renamed or replaced while the connection has it open: no write that would commit
// reaches it (a statement on its own, a transaction begun, the COMMIT of one begun before), each is refused
// with the file's own message; reads go on, and the file put back in its place takes writes again. A read that
// would take, through the name's log, what was committed into a copy put in the file's place is refused the same way.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include <sqlite3.h>

#include "app/ProcesoRobot.h"
#include "core/AccesoDatos.h"
#include "core/FuncionesSqlite.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/EscritoresMuertos.h"

namespace {

enum class Quitado { Borrado, Renombrado, Reemplazado };
enum class Escritura { Sentencia, Fila, Transaccion, ConfirmarLaEmpezada, Lote };

const char* Nombre(Quitado q) {
    switch (q) {
    case Quitado::Borrado: return "removed";
    case Quitado::Renombrado: return "renamed";
    case Quitado::Reemplazado: return "replaced by a copy";
    }
    return "";
}

// Rows of table T in the file at `ruta` as a new connection finds them.
int FilasEnArchivo(const QString& ruta) {
    return proceso_robot::Sqlite(ruta).Valor(QStringLiteral("SELECT COUNT(*) FROM T")).toInt();
}

TEST(ArchivoEnSuLugar, NingunaEscrituraLlegaAUnArchivoQueYaNoEstaEnSuLugar) {
    AplicacionDePrueba();
    for (const Quitado q : {Quitado::Borrado, Quitado::Renombrado, Quitado::Reemplazado}) {
        for (const Escritura w : {Escritura::Sentencia, Escritura::Fila, Escritura::Transaccion,
                                  Escritura::ConfirmarLaEmpezada, Escritura::Lote}) {
            SCOPED_TRACE(testing::Message() << Nombre(q) << ", write " << static_cast<int>(w));
            BaseDePrueba base({}, {QStringLiteral("CREATE TABLE T (A TEXT); INSERT INTO T VALUES ('antes');")}, false);
            ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
            auto d = base.Abrir();
            ASSERT_TRUE(d);
            const QString ruta = base.Ruta();
            const QString movido = ruta + QStringLiteral(".movido");
            EXPECT_TRUE(d->ArchivoEnSuLugar());

            if (w == Escritura::ConfirmarLaEmpezada) {
                d->IniciarTransaccion();
                d->Ejecutar(QStringLiteral("INSERT INTO T VALUES ('en la transaccion')"));
            }
            switch (q) {
            case Quitado::Borrado:
                ASSERT_TRUE(QFile::remove(ruta));
                break;
            case Quitado::Renombrado:
                ASSERT_TRUE(QFile::rename(ruta, movido));
                break;
            case Quitado::Reemplazado:
                ASSERT_TRUE(QFile::copy(ruta, movido));
                ASSERT_EQ(::rename(QFile::encodeName(movido).constData(), QFile::encodeName(ruta).constData()), 0);
                break;
            }
            EXPECT_FALSE(d->ArchivoEnSuLugar());

            ErrorVB error;
            bool fallo = false;
            try {
                switch (w) {
                case Escritura::Sentencia: d->Ejecutar(QStringLiteral("INSERT INTO T VALUES ('despues')")); break;
                case Escritura::Fila:
                    d->EjecutarFilas(QStringLiteral("INSERT INTO T VALUES (?)"), 3,
                                     [](qsizetype, ValoresEnlace& v) {
                                         v.Texto(0, QStringLiteral("fila"));
                                         return 1;
                                     });
                    break;
                case Escritura::Transaccion: {
                    TransaccionDatos t(*d);
                    d->Ejecutar(QStringLiteral("INSERT INTO T VALUES ('despues')"));
                    t.Confirmar();
                    break;
                }
                case Escritura::ConfirmarLaEmpezada: d->ConfirmarTransaccion(); break;
                case Escritura::Lote:
                    d->Ejecutar(QStringLiteral("BEGIN TRANSACTION\rINSERT INTO T VALUES ('lote')\rCOMMIT TRANSACTION"));
                    break;
                }
            } catch (const ErrorVB& e) {
                fallo = true;
                error = e;
            }
            ASSERT_TRUE(fallo);
            EXPECT_EQ(error.Numero, ErrNum::BaseDeDatos);
            EXPECT_EQ(error.NumeroNativo, AccesoDatos::NativoArchivoMovido);
            EXPECT_TRUE(d->ArchivoMovido(error.NumeroNativo));
            EXPECT_TRUE(d->SinEscrituras(error.NumeroNativo));
            EXPECT_FALSE(d->SinEspacio(error.NumeroNativo));
            EXPECT_TRUE(error.Descripcion.contains(QStringLiteral("ya no está en su lugar"))) << error.Descripcion.toStdString();
            EXPECT_TRUE(error.Descripcion.contains(QFileInfo(ruta).fileName())) << error.Descripcion.toStdString();
            ASSERT_FALSE(d->Errores().Vacia());
            EXPECT_EQ(d->Errores()[0].NumeroNativo, AccesoDatos::NativoArchivoMovido);
            d->DeshacerTransaccion();
            EXPECT_FALSE(d->EnTransaccion());

            // Reads go on, on the file as it was.
            Recordset rs;
            d->ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM T"), rs);
            EXPECT_EQ(rs.Valor(0).toInt(), 1);
            // Nothing reached the copy now under the name; nor the file where it went, which no other connection
            // opens by its new name while this one holds it by the old (its rows are counted once it is back).
            if (q == Quitado::Reemplazado) {
                EXPECT_EQ(FilasEnArchivo(ruta), 1);
            }

            // Put back in its place, the same file takes writes again.
            if (q == Quitado::Renombrado) {
                ASSERT_TRUE(QFile::rename(movido, ruta));
                EXPECT_TRUE(d->ArchivoEnSuLugar());
                EXPECT_NO_THROW(d->Ejecutar(QStringLiteral("INSERT INTO T VALUES ('de vuelta')")));
                d.reset();
                EXPECT_EQ(FilasEnArchivo(ruta), 2);
            }
        }
    }
}

const char* const kVariableCopia = "RV_COPIA_EN_SU_LUGAR";

// Run by the test below, in a process of its own, on the file named in the environment: a copy of it compacted
// (VACUUM INTO) is renamed over it, turned to WAL as the program's opening turns it, and every price raised by 1000 in
// it, its writer gone with the change still in the log under the name.
TEST(ArchivoEnSuLugar, DISABLED_CopiaPuestaEnSuLugar) {
    const QString ruta = qEnvironmentVariable(kVariableCopia);
    if (ruta.isEmpty())
        GTEST_SKIP() << "run only by the test below";
    const QString copia = ruta + QStringLiteral(".copia");
    {
        proceso_robot::Sqlite viejo(ruta);
        ASSERT_TRUE(viejo.Valida()) << viejo.Error().toStdString();
        ASSERT_TRUE(viejo.Ejecutar(QStringLiteral("VACUUM INTO '%1'").arg(copia)));
    }
    ASSERT_EQ(::rename(QFile::encodeName(copia).constData(), QFile::encodeName(ruta).constData()), 0);
    sqlite3* nuevo = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ruta).constData(), &nuevo, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(nuevo, 10000);
    ASSERT_TRUE(FuncionesSqlite::ActivarWal(nuevo));
    sqlite3_db_config(nuevo, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(nuevo, "UPDATE T SET P = P + 1000", nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(nuevo);
    sqlite3_close(nuevo);
    std::printf("REEMPLAZADO\n");
}

// The program reads its file; a copy compacted is put in its place and written by another process, its commits left
// in the log under the name, which the program's connection shares. Every read of the program after it (a sum, a
// count by an index, a few rows) is refused as a file no longer in its place: none gives rows of the copy's log over
// the pages of the file the connection holds. Closed, the program leaves the copy with all its writer stored.
TEST(ArchivoEnSuLugar, UnaLecturaNoTomaLoQueSeGraboEnUnaCopiaPuestaEnSuLugar) {
    AplicacionDePrueba();
    BaseDePrueba base({}, {QStringLiteral("CREATE TABLE T (N INTEGER, P INTEGER, X TEXT); CREATE INDEX IX_T ON T (N, P);"
                                          "INSERT INTO T WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                          "WHERE i < 2000) SELECT i, i, printf('%0100d', i) FROM c;")},
                      false);
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    auto d = base.Abrir();
    ASSERT_TRUE(d);
    Recordset rs;
    d->ObtenerRecordset(QStringLiteral("SELECT SUM(P) FROM T"), rs);
    ASSERT_EQ(rs.Valor(0).toLongLong(), 2001000);

    const std::unique_ptr<QProcess> otro =
        OtraCorrida(QStringLiteral("ArchivoEnSuLugar.DISABLED_CopiaPuestaEnSuLugar"), kVariableCopia, base.Ruta());
    ASSERT_TRUE(otro->waitForFinished(120000));
    const QString salida = QString::fromUtf8(otro->readAllStandardOutput() + otro->readAllStandardError());
    ASSERT_TRUE(salida.contains(QStringLiteral("REEMPLAZADO"))) << salida.toStdString();

    for (const QString& lectura : {QStringLiteral("SELECT SUM(P) FROM T"),
                                   QStringLiteral("SELECT COUNT(*) FROM T INDEXED BY IX_T WHERE N > 0 AND P > 1000"),
                                   QStringLiteral("SELECT N, P FROM T WHERE N BETWEEN 100 AND 105")}) {
        SCOPED_TRACE(lectura.toStdString());
        ErrorVB error;
        try {
            d->ObtenerRecordset(lectura, rs);
            ADD_FAILURE() << "read: " << rs.Texto(0).toStdString();
        } catch (const ErrorVB& e) {
            error = e;
        }
        EXPECT_EQ(error.NumeroNativo, AccesoDatos::NativoArchivoMovido);
        EXPECT_TRUE(error.Descripcion.contains(QStringLiteral("ya no está en su lugar"))) << error.Descripcion.toStdString();
    }
    d.reset();
    EXPECT_EQ(proceso_robot::Sqlite(base.Ruta()).Valor(QStringLiteral("SELECT SUM(P) FROM T")).toLongLong(), 4001000);
}

// A database in memory has no file to lose: it is always in its place.
TEST(ArchivoEnSuLugar, UnaBaseEnMemoriaSiempreEstaEnSuLugar) {
    AplicacionDePrueba();
    AccesoDatos d;
    d.setBaseDatos(QStringLiteral("file::memory:?mode=memory"));
    ASSERT_TRUE(d.Conectar(false, 3, QString(), true, false)) << (d.Errores().Vacia() ? "" : d.Errores()[0].Descripcion.toStdString());
    d.Ejecutar(QStringLiteral("CREATE TABLE T (A TEXT)"));
    d.Ejecutar(QStringLiteral("INSERT INTO T VALUES ('x')"));
    EXPECT_TRUE(d.ArchivoEnSuLugar());
    EXPECT_TRUE(FuncionesSqlite::ArchivoEnSuLugar(nullptr));
}

}  // namespace
