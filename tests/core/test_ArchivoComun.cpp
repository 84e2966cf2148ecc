// A name the program reads in a folder others may write is opened only as the plain file it names: a fifo,
// a link, a folder or a socket planted under it (by another user where the test can) is named and passed
// over, never waited on or followed. Checked on the reader itself, on the INI files, on the sweep of abandoned
// buildings, on SQLite's own opening of a database's side files, and, on cases drawn from a fixed seed, on the
// company connection against the rule: it opens exactly when every side file present is a plain file, and
// otherwise names one that is not, with what it is.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/un.h>

#include <random>

#include "core/AccesoDatos.h"
#include "core/ArchivoComun.h"
#include "core/ArchivoIni.h"
#include "core/FuncionesSqlite.h"
#include "support/ArchivoAjeno.h"
#include "support/BaseDePrueba.h"

namespace {

enum class Clase { Nada, Comun, Tuberia, Enlace, EnlaceATuberia, EnlaceRoto, Carpeta, Socket };

// What the rule calls each: its words, and whether it is a plain file.
struct Referencia {
    Clase clase;
    const char* palabras;   // "" when nothing is said of it
    bool comun;
};
const Referencia kReferencia[] = {
    {Clase::Nada, "", false},
    {Clase::Comun, "", true},
    {Clase::Tuberia, "una tubería (fifo)", false},
    {Clase::Enlace, "un enlace simbólico", false},
    {Clase::EnlaceATuberia, "un enlace simbólico", false},
    {Clase::EnlaceRoto, "un enlace simbólico", false},
    {Clase::Carpeta, "una carpeta", false},
    {Clase::Socket, "un socket", false},
};

const QByteArray kContenido = QByteArrayLiteral("[S]\nK=valor\n");

// Puts a thing of that class at `ruta` (`otra` is a plain file elsewhere, a link's target); its fifo, if any.
// A plain file gets `contenido`.
QString Plantar(Clase c, const QString& ruta, const QString& otra, const QString& tuberiaAparte,
                const QByteArray& contenido = kContenido) {
    const QByteArray n = QFile::encodeName(ruta);
    switch (c) {
    case Clase::Nada: return {};
    case Clase::Comun: {
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(contenido) == contenido.size());
        return {};
    }
    case Clase::Tuberia: EXPECT_TRUE(PlantarTuberia(ruta)); return ruta;
    case Clase::Enlace: EXPECT_EQ(::symlink(QFile::encodeName(otra).constData(), n.constData()), 0); return {};
    case Clase::EnlaceATuberia:
        EXPECT_EQ(::symlink(QFile::encodeName(tuberiaAparte).constData(), n.constData()), 0);
        return tuberiaAparte;
    case Clase::EnlaceRoto: EXPECT_EQ(::symlink("/nada/en/ningun/lado", n.constData()), 0); return {};
    case Clase::Carpeta: EXPECT_TRUE(QDir().mkdir(ruta)); return {};
    case Clase::Socket: {
        const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un dir {};
        dir.sun_family = AF_UNIX;
        EXPECT_LT(n.size(), static_cast<qsizetype>(sizeof dir.sun_path));
        std::memcpy(dir.sun_path, n.constData(), std::min<size_t>(n.size(), sizeof dir.sun_path - 1));
        EXPECT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&dir), sizeof dir), 0);
        ::close(s);
        return {};
    }
    }
    return {};
}

void Quitar(const QString& ruta) {
    if (QFileInfo(ruta).isDir() && !QFileInfo(ruta).isSymLink())
        QDir().rmdir(ruta);
    else
        ::unlink(QFile::encodeName(ruta).constData());
}

class ArchivoComun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid() && aparte.isValid());
        otra = aparte.filePath(QStringLiteral("ajeno.ini"));
        QFile f(otra);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(kContenido) == kContenido.size());
        tuberiaAparte = aparte.filePath(QStringLiteral("tubo"));
        ASSERT_EQ(::mkfifo(QFile::encodeName(tuberiaAparte).constData(), 0600), 0);
    }
    QTemporaryDir dir, aparte;
    QString otra, tuberiaAparte;
};

}  // namespace

// The reader, by class of thing under the name; the INI reader and writer, which go through it.
TEST_F(ArchivoComun, SoloSeLeeUnArchivoComun) {
    for (const Referencia& r : kReferencia) {
        SCOPED_TRACE(static_cast<int>(r.clase));
        const QString ruta = dir.filePath(QStringLiteral("KM400qt.INI"));
        const QString tubo = Plantar(r.clase, ruta, otra, tuberiaAparte);
        QStringList tubos{tuberiaAparte};
        if (!tubo.isEmpty())
            tubos << tubo;

        QByteArray datos;
        QString motivo;
        archivo_comun::Lectura lectura {};
        EXPECT_TRUE(VuelveSinTuberias([&] { lectura = archivo_comun::Leer(ruta, datos, &motivo); }, tubos));
        const archivo_comun::Lectura esperada = r.comun ? archivo_comun::Lectura::Leido
                                                : r.clase == Clase::Nada ? archivo_comun::Lectura::Falta
                                                                         : archivo_comun::Lectura::NoEsArchivo;
        EXPECT_EQ(lectura, esperada);
        EXPECT_EQ(datos, r.comun ? kContenido : QByteArray());
        if (esperada == archivo_comun::Lectura::NoEsArchivo) {
            EXPECT_EQ(motivo, QString::fromUtf8(r.palabras));
        }
        EXPECT_EQ(archivo_comun::QueHay(ruta), QString::fromUtf8(r.palabras));
        EXPECT_EQ(archivo_comun::EsComun(ruta), r.comun);
        // The same opener by the folder's descriptor (a writer's sweep of its folder).
        const int carpeta = ::open(QFile::encodeName(dir.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(carpeta, 0);
        int fd = -1;
        EXPECT_TRUE(VuelveSinTuberias([&] { fd = archivo_comun::AbrirEn(carpeta, "KM400qt.INI", O_RDONLY); }, tubos));
        EXPECT_EQ(fd >= 0, r.comun);
        if (fd >= 0)
            ::close(fd);
        ::close(carpeta);

        // The INI files: a value only from a plain file, and nothing written over anything else.
        ArchivoIni ini;
        ini.FijarCarpetaConfiguracion(dir.path());
        QString valor;
        EXPECT_TRUE(VuelveSinTuberias([&] { valor = ini.LeerValor(QStringLiteral("KM400qt.INI"), "S", "K", "omitido"); }, tubos));
        EXPECT_EQ(valor, r.comun ? QStringLiteral("valor") : QStringLiteral("omitido"));
        bool escrito = false;
        EXPECT_TRUE(VuelveSinTuberias([&] { escrito = ini.EscribirValor(ruta, "S", "Otra", "1"); }, tubos));
        EXPECT_EQ(escrito, r.comun || r.clase == Clase::Nada);
        EXPECT_EQ(archivo_comun::QueHay(ruta), QString::fromUtf8(r.palabras));   // left as it was
        QFile f(otra);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), kContenido);   // a link's target untouched
        Quitar(ruta);
    }
}

// What stands under a name like an abandoned building of the statistics file, or like one's side file: the sweep
// never waits on a fifo, and takes only this user's plain files, a dead building's; a fifo, a link or another
// user's file (where the test can make one) stays as it is.
TEST_F(ArchivoComun, LaLimpiezaSoloQuitaLoDeUnaCreacionMuerta) {
    const QString estadisticas = dir.filePath(QStringLiteral("rv.estadisticas.db"));
    const bool root = ::geteuid() == 0;
    enum class Hay { Tuberia, Enlace, ComunAjeno, Comun };
    const struct {
        const char* nombre;
        Hay hay;
        bool queda;
    } casos[] = {
        {"rv.estadisticas.db.4242-0.nueva", Hay::Tuberia, true},
        {"rv.estadisticas.db.4242-1.nueva-journal", Hay::Tuberia, true},
        {"rv.estadisticas.db.4242-2.nueva-wal", Hay::Enlace, true},
        {"rv.estadisticas.db.4242-3.nueva-shm", Hay::ComunAjeno, true},
        {"rv.estadisticas.db.4242-4.nueva", Hay::ComunAjeno, true},
        {"rv.estadisticas.db.4242-5.nueva-journal", Hay::Comun, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        if (c.hay == Hay::ComunAjeno && !root)
            continue;   // only root can hand a file to another user
        const QString ruta = dir.filePath(QString::fromLatin1(c.nombre));
        QStringList tubos{tuberiaAparte};
        switch (c.hay) {
        case Hay::Tuberia:
            ASSERT_TRUE(PlantarTuberia(ruta));
            tubos << ruta;
            break;
        case Hay::Enlace: ASSERT_EQ(::symlink(QFile::encodeName(otra).constData(), QFile::encodeName(ruta).constData()), 0); break;
        case Hay::ComunAjeno:
        case Hay::Comun:
            Plantar(Clase::Comun, ruta, otra, tuberiaAparte);
            if (c.hay == Hay::ComunAjeno) {
                ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), 65534, 65534), 0);
            }
            break;
        }
        const QString antes = archivo_comun::QueHay(ruta);
        EXPECT_TRUE(VuelveSinTuberias([&] { FuncionesSqlite::LimpiarCreacionesAbandonadas(estadisticas); }, tubos));
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(ruta).constData(), &st) == 0, c.queda);
        if (c.queda) {
            EXPECT_EQ(archivo_comun::QueHay(ruta), antes);
        }
    }
    QFile f(otra);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kContenido);   // a link's target untouched
}

// SQLite's own opening of a database and its side files: a fifo under a side file's name, planted after any
// check the program makes before it opens the file, is refused by the file layer, never waited on.
TEST_F(ArchivoComun, SqliteNoEsperaEnUnaTuberiaJuntoALaBase) {
    ASSERT_TRUE(FuncionesSqlite::AbreSoloArchivosComunes());
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida());
    for (const char* lado : {"-journal", "-wal", "-shm"}) {
        SCOPED_TRACE(lado);
        const QString tubo = base.Ruta() + QLatin1String(lado);
        ASSERT_TRUE(PlantarTuberia(tubo));
        int rc = SQLITE_OK;
        EXPECT_TRUE(VuelveSinTuberias(
            [&] {
                sqlite3* db = nullptr;
                rc = sqlite3_open_v2(QFile::encodeName(base.Ruta()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                if (rc == SQLITE_OK)
                    rc = sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
                sqlite3_close(db);
            },
            {tubo}));
        EXPECT_NE(rc, SQLITE_OK);
        EXPECT_EQ(archivo_comun::QueHay(tubo), QStringLiteral("una tubería (fifo)"));
        Quitar(tubo);
    }
    // Without anything in the way it opens as always.
    EXPECT_NE(base.Abrir(), nullptr);
}

// Cases drawn from a fixed seed: each side file of the company database (journal, WAL, shared memory) absent, a
// plain file, or something else. The connection opens exactly when every one present is a plain file; else it
// refuses before anything is read or written, naming one side file that is not, with what it is.
TEST_F(ArchivoComun, LaBaseSeAbreSoloConSusArchivosAlLadoComunes) {
    const unsigned semilla = qEnvironmentVariableIsSet("RV_SEMILLA") ? qEnvironmentVariableIntValue("RV_SEMILLA") : 20250317u;
    SCOPED_TRACE("seed " + std::to_string(semilla));
    std::mt19937 azar(semilla);
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida());
    const char* const lados[] = {"-journal", "-wal", "-shm"};
    const Clase clases[] = {Clase::Nada, Clase::Nada, Clase::Comun, Clase::Tuberia, Clase::Enlace,
                            Clase::EnlaceATuberia, Clase::Carpeta, Clase::Socket};
    const auto referencia = [](Clase c) {
        for (const Referencia& r : kReferencia)
            if (r.clase == c)
                return r;
        return kReferencia[0];
    };
    for (int caso = 0; caso < 24; ++caso) {
        Clase puestas[3];
        QStringList tubos{tuberiaAparte};
        QString descripcion;
        bool abre = true;
        for (int i = 0; i < 3; ++i) {
            puestas[i] = clases[azar() % std::size(clases)];
            const QString ruta = base.Ruta() + QLatin1String(lados[i]);
            // A side file the program's own runs leave: empty (no journal to roll back).
            if (const QString t = Plantar(puestas[i], ruta, otra, tuberiaAparte, QByteArray()); !t.isEmpty())
                tubos << t;
            abre = abre && (puestas[i] == Clase::Nada || referencia(puestas[i]).comun);
            descripcion += QStringLiteral("%1=%2 ").arg(QLatin1String(lados[i])).arg(static_cast<int>(puestas[i]));
        }
        SCOPED_TRACE(descripcion.toStdString());
        AccesoDatos datos;
        bool conectada = false;
        EXPECT_TRUE(VuelveSinTuberias([&] { conectada = base.Conectar(datos); }, tubos));
        EXPECT_EQ(conectada, abre);
        if (!conectada && !abre) {
            ASSERT_FALSE(datos.Errores().Vacia());
            const QString error = datos.Errores().Item(datos.Errores().Count() - 1).Descripcion;
            bool nombrada = false;
            for (int i = 0; i < 3; ++i)
                nombrada = nombrada || (!referencia(puestas[i]).comun && puestas[i] != Clase::Nada &&
                                        error.contains(base.Ruta() + QLatin1String(lados[i])) &&
                                        error.contains(QString::fromUtf8(referencia(puestas[i]).palabras)));
            EXPECT_TRUE(nombrada) << error.toStdString();
        }
        datos.Desconectar();
        // What stood there is still there as it was; a link's target untouched.
        for (int i = 0; i < 3; ++i) {
            if (puestas[i] != Clase::Comun && puestas[i] != Clase::Nada) {
                EXPECT_EQ(archivo_comun::QueHay(base.Ruta() + QLatin1String(lados[i])),
                          QString::fromUtf8(referencia(puestas[i]).palabras));
            }
        }
        QFile f(otra);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), kContenido);
        for (const char* lado : lados)
            Quitar(base.Ruta() + QLatin1String(lado));
    }
}
