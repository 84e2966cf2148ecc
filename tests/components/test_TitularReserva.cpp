// Whose number a reservation row holds (core/TitularReserva.h): the lock file beside the database is
// never reached through a link, a run is taken for gone only when its lock proves it (whoever's it was), and a
// holder is shown to a person without its run.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/AccesoDatos.h"
#include "core/TitularReserva.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/CorridasPrueba.h"

namespace {

QByteArray Leer(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se lee>");
}

// What may stand under the lock file's name, put there by another user of the folder.
enum class Plantado { EnlaceAUnoQueFalta, EnlaceAUnoAjeno, Tuberia, Carpeta };

// A link, a pipe or a folder under "<db>-corridas": the run takes no lock through it, makes nothing, changes
// nothing, and a holder's life cannot be told through it (so its numbers are kept). A pipe never blocks.
TEST(TitularReserva, ElArchivoDeCorridasNoSeAlcanzaPorUnEnlaceNiEsOtraCosaQueUnArchivo) {
    AplicacionDePrueba();
    for (const Plantado p : {Plantado::EnlaceAUnoQueFalta, Plantado::EnlaceAUnoAjeno, Plantado::Tuberia, Plantado::Carpeta}) {
        SCOPED_TRACE(static_cast<int>(p));
        BaseDePrueba base;
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        // The company file shared by everyone: its lock file would be made writable by all.
        ASSERT_EQ(::chmod(QFile::encodeName(base.Ruta()).constData(), 0666), 0);
        QTemporaryDir ajena;   // another user's folder
        ASSERT_TRUE(ajena.isValid());
        const QString objetivo = ajena.filePath(QStringLiteral(".profile"));
        const QByteArray corridas = QFile::encodeName(base.Ruta() + QStringLiteral("-corridas"));
        switch (p) {
        case Plantado::EnlaceAUnoQueFalta:
            ASSERT_EQ(::symlink(QFile::encodeName(objetivo).constData(), corridas.constData()), 0);
            break;
        case Plantado::EnlaceAUnoAjeno: {
            QFile f(objetivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("export PATH=/usr/bin\n");
            f.close();
            ASSERT_EQ(::chmod(QFile::encodeName(objetivo).constData(), 0600), 0);
            ASSERT_EQ(::symlink(QFile::encodeName(objetivo).constData(), corridas.constData()), 0);
            break;
        }
        case Plantado::Tuberia:
            ASSERT_EQ(::mkfifo(corridas.constData(), 0666), 0);
            break;
        case Plantado::Carpeta:
            ASSERT_TRUE(QDir().mkdir(QFile::decodeName(corridas)));
            break;
        }
        const bool habia = QFileInfo::exists(objetivo);
        const QByteArray antes = habia ? Leer(objetivo) : QByteArray();

        auto datos = base.Abrir();
        ASSERT_TRUE(datos);
        // This run holds no lock there: it says so in its holder text.
        EXPECT_TRUE(titular::Corrida(*datos).startsWith(QLatin1Char('?'))) << titular::Corrida(*datos).toStdString();
        {
            titular::SenalDeVida senal(*datos);
            EXPECT_FALSE(senal.Tomada());
        }
        // A run of the database named by a holder cannot be told alive or gone through what stands there.
        const QString otra = titular::PropietarioCorrida(QStringLiteral("PC9"), QStringLiteral("ana"), QStringLiteral("@4242"));
        EXPECT_FALSE(titular::SenalDeVida::Viva(*datos, 4242).has_value());
        EXPECT_FALSE(titular::Abandonada(*datos, otra, titular::DeEsteProceso(QStringLiteral("demo"))));

        EXPECT_EQ(QFileInfo::exists(objetivo), habia);
        if (habia) {
            EXPECT_EQ(Leer(objetivo), antes);
            EXPECT_EQ(QFileInfo(objetivo).permissions() & (QFileDevice::WriteOther | QFileDevice::ReadOther), 0);
        }
        struct stat st {};
        ASSERT_EQ(::lstat(corridas.constData(), &st), 0);   // still what was planted
        EXPECT_EQ(S_ISLNK(st.st_mode), p == Plantado::EnlaceAUnoQueFalta || p == Plantado::EnlaceAUnoAjeno);
        EXPECT_EQ(S_ISFIFO(st.st_mode), p == Plantado::Tuberia);
        EXPECT_EQ(S_ISDIR(st.st_mode), p == Plantado::Carpeta);
    }
}

// With nothing planted the file is made, as a plain file with the database's permissions, and the lock taken.
TEST(TitularReserva, ElArchivoDeCorridasSeHaceComoArchivoComun) {
    AplicacionDePrueba();
    BaseDePrueba base;
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(base.Ruta()).constData(), 0660), 0);
    auto datos = base.Abrir();
    ASSERT_TRUE(datos);
    EXPECT_TRUE(titular::Corrida(*datos).startsWith(QLatin1Char('@')));
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(base.Ruta() + QStringLiteral("-corridas")).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0660u);
}

// A database, a connection to it, this run's holder and another run that goes on.
class ConOtraCorrida : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacionDePrueba();
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        datos = base.Abrir();
        ASSERT_TRUE(datos);
        yo = titular::DeEsteProceso(QStringLiteral("demo"));
        viva.emplace(*datos);
    }
    BaseDePrueba base;
    std::unique_ptr<AccesoDatos> datos;
    QString yo;
    std::optional<CorridaViva> viva;
};

// A reservation is abandoned exactly when its holder names a run that held its lock ("@") and nobody holds that
// lock now, and it is not the asking run's own: whatever workstation and user it names.
TEST_F(ConOtraCorrida, UnaCorridaMuertaEsAbandonadaParaCualquieraSoloSiSuCandadoLoPrueba) {
    const QString terminada = TitularDeCorridaTerminada(*datos, QStringLiteral("ana"), QStringLiteral("PC9"));
    const QString numeroTerminada = terminada.section(QLatin1Char('|'), -1).mid(1);
    struct Caso {
        QString titular;
        bool abandonada;
    };
    const Caso casos[] = {
        {terminada, true},                                                                   // another user, another workstation
        {TitularDeCorridaTerminada(*datos, QStringLiteral("demo")), true},                   // this user and workstation
        {TitularDeCorridaTerminada(*datos, QStringLiteral("DEMO"), QStringLiteral("pc9")) + QStringLiteral("   "), true},
        {viva->Titular(QStringLiteral("ana"), QStringLiteral("PC9")), false},                 // running
        {viva->Titular(QStringLiteral("demo")), false},
        {QStringLiteral("PC9|ana|?") + numeroTerminada, false},                               // held no lock
        {QStringLiteral("PC9|ana|") + numeroTerminada, false},                                // a process id: no proof
        {QStringLiteral("PC9|ana"), false},                                                   // names no run
        {yo, false},
        {yo.toLower() + QStringLiteral("  "), false},
        {QString(), false},
        {QStringLiteral("   "), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.titular.toStdString());
        EXPECT_EQ(titular::Abandonada(*datos, c.titular, yo), c.abandonada);
    }
}

// While a run holds its lock, another user of the shared folder swaps the lock file for one of their own (made
// by handing it to "nobody"; the test runs as the superuser): no run's life is told through it, so the live
// run's numbers stay held, no run takes its lock in it, and a start refuses the database, naming the file and
// its owner.
TEST_F(ConOtraCorrida, ElArchivoDeCorridasDeOtroUsuarioNoDiceQuienVive) {
    const QString suyo = viva->Titular(QStringLiteral("ana"), QStringLiteral("PC9"));
    const quint64 numero = suyo.section(QLatin1Char('|'), -1).mid(1).toULongLong();
    ASSERT_TRUE(suyo.section(QLatin1Char('|'), -1).startsWith(QLatin1Char('@'))) << suyo.toStdString();
    ASSERT_EQ(titular::SenalDeVida::Viva(*datos, numero), std::optional<bool>(true));
    if (::geteuid() != 0) {
        std::fprintf(stderr, "[TitularReserva] not run by the superuser: no file of another user can be made; the owner "
                             "rule is checked on its own (test_core, ArchivosAjenos)\n");
        return;
    }
    const QString corridas = base.Ruta() + QStringLiteral("-corridas");
    ASSERT_TRUE(QFile::remove(corridas));
    {
        QFile f(corridas);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(corridas).constData(), 0666), 0);
    ASSERT_EQ(::chown(QFile::encodeName(corridas).constData(), 65534, 65534), 0);

    EXPECT_FALSE(titular::SenalDeVida::Viva(*datos, numero).has_value());
    EXPECT_FALSE(titular::Abandonada(*datos, suyo, yo));
    {
        titular::SenalDeVida otra(*datos);
        EXPECT_FALSE(otra.Tomada());
    }
    AccesoDatos arranque;
    EXPECT_FALSE(base.Conectar(arranque));
    ASSERT_FALSE(arranque.Errores().Vacia());
    const QString error = arranque.Errores().Item(arranque.Errores().Count() - 1).Descripcion;
    EXPECT_TRUE(error.contains(QLatin1Char('"') + corridas + QLatin1Char('"')) && error.contains(QStringLiteral("65534")))
        << error.toStdString();
}

// Whether some process holds a lock on the database's shared bytes, as each connection to it in WAL mode does.
// Asked by a child: a descriptor of the file opened and closed here would drop this process's own locks.
bool CompartidaTomada(const QString& ruta) {
    const QByteArray nombre = QFile::encodeName(ruta);
    const pid_t hijo = ::fork();
    if (hijo == 0) {
        const int fd = ::open(nombre.constData(), O_RDONLY | O_CLOEXEC);
        struct flock l {};
        l.l_type = F_WRLCK;
        l.l_whence = SEEK_SET;
        l.l_start = 0x40000002;   // SQLite's shared bytes
        l.l_len = 510;
        ::_exit(fd >= 0 && ::fcntl(fd, F_GETLK, &l) == 0 && l.l_type != F_UNLCK ? 0 : 1);
    }
    int estado = 0;
    return hijo > 0 && ::waitpid(hijo, &estado, 0) == hijo && WIFEXITED(estado) && WEXITSTATUS(estado) == 0;
}

// The lock file swapped for a hard link to the database itself: no run takes its lock in it nor is told alive or
// gone through it, and the connection keeps its own locks on the database (a descriptor of the database opened
// and closed as the lock file would have dropped them, and another run's close could then take the connection's
// log for unused); a start refuses the database, naming the file.
TEST_F(ConOtraCorrida, UnArchivoDeCorridasQueEsLaBaseNoLeQuitaSusCandados) {
    const QString suyo = viva->Titular(QStringLiteral("ana"), QStringLiteral("PC9"));
    const quint64 numero = suyo.section(QLatin1Char('|'), -1).mid(1).toULongLong();
    ASSERT_TRUE(CompartidaTomada(base.Ruta()));
    const QString corridas = base.Ruta() + QStringLiteral("-corridas");
    ASSERT_TRUE(QFile::remove(corridas));
    ASSERT_EQ(::link(QFile::encodeName(base.Ruta()).constData(), QFile::encodeName(corridas).constData()), 0);

    EXPECT_FALSE(titular::SenalDeVida::Viva(*datos, numero).has_value());
    {
        titular::SenalDeVida otra(*datos);
        EXPECT_FALSE(otra.Tomada());
    }
    EXPECT_TRUE(CompartidaTomada(base.Ruta()));
    AccesoDatos arranque;
    EXPECT_FALSE(base.Conectar(arranque));
    ASSERT_FALSE(arranque.Errores().Vacia());
    const QString error = arranque.Errores().Item(arranque.Errores().Count() - 1).Descripcion;
    EXPECT_TRUE(error.contains(QLatin1Char('"') + corridas + QLatin1Char('"'))) << error.toStdString();
}

// A person is told the workstation and the user holding a number, never the run's token.
TEST(TitularReserva, SeMuestraElEquipoYElUsuarioSinLaCorrida) {
    const std::pair<const char*, const char*> casos[] = {
        {"vm|demo|@276757037023893275", "vm|demo"},
        {"vm|demo|?276757037023893275", "vm|demo"},
        {"PC1|ana|4711", "PC1|ana"},
        {"PC1|ana", "PC1|ana"},
        {"CAJA|NORTE|ana|@12", "CAJA|NORTE|ana"},
        {"PC1|ana|@12   ", "PC1|ana"},
        {"", ""},
    };
    for (const auto& [titular, mostrado] : casos)
        EXPECT_EQ(titular::ParaMostrar(QString::fromUtf8(titular)), QString::fromUtf8(mostrado)) << titular;
}

}  // namespace
