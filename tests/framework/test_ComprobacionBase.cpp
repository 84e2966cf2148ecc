// The start-up's check of the database file, in the background: a file damaged where the session does not
// read (a page, or an index whose entries no longer match its table) is reported once, and no write reaches
// it once found; a sound file is written as always, and writes never wait for the check.
#include "PruebaMarco.h"

#include "core/FuncionesSqlite.h"
#include "framework/ComprobacionBase.h"
#include "framework/Finalizacion.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

using prueba_marco::PruebaMarco;

namespace {

// Old rows no start-up reads, on pages of their own.
const QString kArchivo = QStringLiteral(
    "CREATE TABLE ARCHIVO_VIEJO (ID INTEGER PRIMARY KEY, TEXTO TEXT);"
    "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 500) "
    "INSERT INTO ARCHIVO_VIEJO SELECT n, printf('%0200d', n) FROM s;");

// Writes garbage over the header of the old table's root page (the file closed meanwhile).
bool Daniar(const QString& ruta) {
    sqlite3* db = nullptr;
    int raiz = 0, pagina = 0;
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master "
                           "WHERE name = 'ARCHIVO_VIEJO'", -1, &st, nullptr);
    if (sqlite3_step(st) == SQLITE_ROW) {
        raiz = sqlite3_column_int(st, 0);
        pagina = sqlite3_column_int(st, 1);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    QFile f(ruta);
    if (raiz < 2 || pagina <= 0 || !f.open(QIODevice::ReadWrite) || !f.seek(qint64(raiz - 1) * pagina))
        return false;
    return f.write(QByteArray(8, '\xff')) == 8;
}

// Rewrites the old table's index definition to another column: its pages stay sound (the quick check
// passes) but its entries no longer match the rows.
bool DaniarIndice(const QString& ruta) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        return false;
    const int rc = sqlite3_exec(db,
                                "CREATE INDEX IX_ARCHIVO_VIEJO ON ARCHIVO_VIEJO (ID, TEXTO); PRAGMA writable_schema = ON; "
                                "UPDATE sqlite_master SET sql = 'CREATE INDEX IX_ARCHIVO_VIEJO ON ARCHIVO_VIEJO (TEXTO, ID)' "
                                "WHERE name = 'IX_ARCHIVO_VIEJO'; PRAGMA writable_schema = OFF;",
                                nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        ADD_FAILURE() << sqlite3_errmsg(db);
    sqlite3_close(db);
    if (rc != SQLITE_OK)
        return false;
    // The quick check cannot see it.
    sqlite3_open_v2(ruta.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    FuncionesSqlite::Registrar(db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &st, nullptr);
    const bool oculto = sqlite3_step(st) == SQLITE_ROW &&
                        qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok") == 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return oculto;
}

enum class Danio { Ninguno, Pagina, Indice };

class ComprobacionBase : public PruebaMarco {};

}  // namespace

// The check may also start before the connection, on the file the command line names: the connection
// takes it over when it opens that same file (a finished or a running check alike), and one of another
// file is never reported nor holds a write.
TEST_F(ComprobacionBase, UnArchivoDaniadoSeAvisaUnaVezYNoSeEscribe) {
    enum Adelantada { Ninguna, MismoTerminada, MismoEnCurso, Otro };
    for (const Adelantada adelantada : {Ninguna, MismoTerminada, MismoEnCurso, Otro}) {
    for (const Danio danio : {Danio::Ninguno, Danio::Pagina, Danio::Indice}) {
        const bool daniado = danio != Danio::Ninguno;
        SCOPED_TRACE("damage " + std::to_string(int(danio)) + ", started early: " + std::to_string(int(adelantada)));
        base_ = std::make_unique<BaseDePrueba>(QStringList{}, QStringList{kArchivo});
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        if (danio == Danio::Pagina) {
            ASSERT_TRUE(Daniar(base_->Ruta()));
        } else if (danio == Danio::Indice) {
            ASSERT_TRUE(DaniarIndice(base_->Ruta()));
        }
        // Another file, damaged, checked early and then not connected to.
        BaseDePrueba otra(QStringList{}, QStringList{kArchivo});
        ASSERT_TRUE(otra.Valida() && Daniar(otra.Ruta()));
        ServicioMensajes::LimpiarMostrados();
        if (adelantada == Otro)
            AdelantarComprobacionBase(otra.Ruta());
        else if (adelantada != Ninguna)
            AdelantarComprobacionBase(base_->Ruta());
        // The early check ran on the file it was given.
        if (adelantada == MismoTerminada) {
            EXPECT_EQ(EsperarComprobacionBase().isEmpty(), !daniado);
        } else if (adelantada == Otro) {
            EXPECT_FALSE(EsperarComprobacionBase().isEmpty());
        }
        ASSERT_TRUE(base_->Conectar(gDatos(), QStringLiteral("juan")));
        IniciarComprobacionBase(gDatos());
        EXPECT_EQ(EsperarComprobacionBase().isEmpty(), !daniado);
        QCoreApplication::processEvents();

        const auto escribir = [] {
            gDatos().Ejecutar(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Descripcion) VALUES ('prueba', 'x')"));
        };
        if (daniado) {
            EXPECT_THROW(escribir(), ErrorVB);
            EXPECT_THROW(escribir(), ErrorVB);
            ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
            EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, QString::fromUtf8(kTituloBaseDaniada));
            EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("está dañada")));
            EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(base_->Ruta().section(u'/', -1)));
        } else {
            EXPECT_NO_THROW(escribir());
            EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
        }
        // Reads go on either way.
        Recordset rs;
        EXPECT_NO_THROW(gDatos().ObtenerRecordset(QStringLiteral("SELECT COUNT(*) FROM TA_CONFIGURACION"), rs));
        EXPECT_EQ(Contar(QStringLiteral("AUX_ERR WHERE Proceso = 'prueba'")), daniado ? 0 : 1);
        LiberarDatos();
    }
    }
}

// On a large file the check reads for a while: the first writes go through meanwhile, and the check still
// ends and finds the file sound.
TEST_F(ComprobacionBase, LasEscriturasNoEsperanLaComprobacion) {
    const QString grande = QStringLiteral(
        "CREATE TABLE ARCHIVO_GRANDE (ID INTEGER PRIMARY KEY, A TEXT, B TEXT);"
        "CREATE INDEX IX_GRANDE_A ON ARCHIVO_GRANDE (A, ID); CREATE INDEX IX_GRANDE_B ON ARCHIVO_GRANDE (B, A);"
        "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < 300000) "
        "INSERT INTO ARCHIVO_GRANDE SELECT n, printf('%080d', n * 7919 % 300000), printf('%080d', n) FROM s;");
    base_ = std::make_unique<BaseDePrueba>(QStringList{}, QStringList{grande});
    ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
    ServicioMensajes::LimpiarMostrados();
    ASSERT_TRUE(base_->Conectar(gDatos(), QStringLiteral("juan")));
    IniciarComprobacionBase(gDatos());
    gDatos().Ejecutar(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Descripcion) VALUES ('prueba', 'x')"));
    EXPECT_FALSE(ComprobacionBaseTerminada()) << "the write waited for the check";
    EXPECT_TRUE(EsperarComprobacionBase().isEmpty());
    EXPECT_EQ(Contar(QStringLiteral("AUX_ERR WHERE Proceso = 'prueba'")), 1);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    LiberarDatos();
}

namespace {

// The nice value of this process's thread named `nombre` (-100 when there is none).
int PrioridadDelHilo(const char* nombre) {
    const QDir tareas(QStringLiteral("/proc/self/task"));
    for (const QString& t : tareas.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tareas.filePath(t + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != nombre)
            continue;
        QFile stat(tareas.filePath(t + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // After the name's closing parenthesis: state is field 3, nice field 19.
        const QByteArray s = stat.readAll();
        const QList<QByteArray> campos = s.mid(s.lastIndexOf(')') + 2).split(' ');
        return campos.size() > 16 ? campos[16].toInt() : -100;
    }
    return -100;
}

}  // namespace

// The program holds the check started at its start until the window is first drawn: held, it waits in its
// hold without reading the file (writes go ahead) and its thread already yields to the window's; let go, or
// past the longest hold, it reads the file and a damaged one is reported and written to no more. A held
// check of another file is dropped at once when the connection opens this one, which is held in turn.
TEST_F(ComprobacionBase, RetenidaHastaElPrimerPintadoLeeElArchivoAlSoltarla) {
    // Let go by the test, the hold's limit is a minute: past it, the release was not heard.
    constexpr int kLimiteAlSoltarMs = 60000;
    struct Caso {
        bool otroArchivo;
        FinRetencion fin;
    } const casos[] = {{false, FinRetencion::Soltada}, {true, FinRetencion::Soltada}, {false, FinRetencion::PorTiempo}};
    for (const Caso& c : casos) {
        const bool soltada = c.fin == FinRetencion::Soltada;
        SCOPED_TRACE(std::string("another file first: ") + (c.otroArchivo ? "yes" : "no") +
                     (soltada ? ", let go" : ", never let go"));
        base_ = std::make_unique<BaseDePrueba>(QStringList{}, QStringList{kArchivo});
        ASSERT_TRUE(base_->Valida() && Daniar(base_->Ruta()));
        BaseDePrueba otra(QStringList{}, QStringList{kArchivo});
        ASSERT_TRUE(otra.Valida());
        ServicioMensajes::LimpiarMostrados();
        RetenerComprobacionBase(soltada ? kLimiteAlSoltarMs : kRetencionMaximaMs);
        AdelantarComprobacionBase(c.otroArchivo ? otra.Ruta() : base_->Ruta());
        QElapsedTimer reloj;
        reloj.start();
        ASSERT_TRUE(base_->Conectar(gDatos(), QStringLiteral("juan")));
        IniciarComprobacionBase(gDatos());
        gDatos().Ejecutar(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Descripcion) VALUES ('antes', 'x')"));
        if (soltada) {
            ASSERT_TRUE(EsperarComprobacionRetenida()) << "the check went on to read the file while held";
            EXPECT_EQ(PrioridadDelHilo(kHiloComprobacion), kPrioridadComprobacion);
            SoltarComprobacionBase();
        }
        EXPECT_FALSE(EsperarComprobacionBase().isEmpty());
        // It read the file only once its hold ended as the case ends it: let go, or past the longest hold (a
        // time no sooner than the limit, which a loaded machine only lengthens). How soon the connection opens
        // past another file's held check is a speed, not asserted here.
        EXPECT_EQ(FinDeRetencion(), c.fin);
        if (!soltada) {
            EXPECT_GE(reloj.elapsed(), kRetencionMaximaMs);
        }
        QCoreApplication::processEvents();
        EXPECT_THROW(gDatos().Ejecutar(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Descripcion) VALUES ('despues', 'x')")),
                     ErrorVB);
        EXPECT_EQ(Contar(QStringLiteral("AUX_ERR WHERE Proceso = 'antes'")), 1);
        EXPECT_EQ(Contar(QStringLiteral("AUX_ERR WHERE Proceso = 'despues'")), 0);
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, QString::fromUtf8(kTituloBaseDaniada));
        SoltarComprobacionBase();
        LiberarDatos();
    }
}

// A close while the check still reads (a short session on a large file): the close stops it, so that the
// program's connection is the file's last and takes the run's writes back into the file. No "-wal" is left
// beside it, the file alone (copied with the program closed) holds them, and nothing is said of the check
// stopped half way.
TEST_F(ComprobacionBase, UnCierreDuranteLaComprobacionDejaLoEscritoEnElArchivo) {
    Preparar();
    ServicioMensajes::LimpiarMostrados();
    RetenerComprobacionEnLectura(true);
    IniciarComprobacionBase(gDatos());
    ASSERT_TRUE(EsperarComprobacionEnLectura()) << "the check ended before it was held in its read";
    gDatos().Ejecutar(QStringLiteral("INSERT INTO AUX_ERR (Proceso, Descripcion) VALUES ('cierre', 'x')"));
    const QString wal = base_->Ruta() + QStringLiteral("-wal");
    ASSERT_TRUE(QFileInfo::exists(wal));
    FinalizaSistema();
    const bool quedaWal = QFileInfo::exists(wal);
    const bool terminada = ComprobacionBaseTerminada();
    RetenerComprobacionEnLectura(false);
    EXPECT_TRUE(terminada) << "the close left the check reading";
    EXPECT_FALSE(quedaWal) << "the run's writes were left in the WAL";
    EXPECT_TRUE(EsperarComprobacionBase().isEmpty());

    QTemporaryDir copia;
    ASSERT_TRUE(copia.isValid());
    const QString sola = copia.filePath(QStringLiteral("sola.db"));
    ASSERT_TRUE(QFile::copy(base_->Ruta(), sola));
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(sola).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    FuncionesSqlite::Registrar(db);
    sqlite3_stmt* st = nullptr;
    int filas = -1;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM AUX_ERR WHERE Proceso = 'cierre'", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        filas = sqlite3_column_int(st, 0);
    const std::string error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(filas, 1) << error;
    QCoreApplication::processEvents();
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}
