// A file written apart and named once whole (ArchivoPrivado), and the sweep of what killed writers left
// (BarrerSobrantes). The sweep is checked on folders drawn from a fixed seed against the rule as stated: an
// entry goes exactly when its name is a writer's hidden one (".", a name, ".relvanta-" and six letters or
// digits), it is a plain file of this user with one name, and no live writer holds it locked. A live writer is
// stood for by a lock held here on its own descriptor (flock locks one open file, even within one process);
// another user's file is made by handing it to "nobody" when the test runs as root.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <random>

#include "core/ArchivoPrivado.h"
#include "support/EscritoresMuertos.h"

namespace {

constexpr uid_t kOtroUsuario = 65534;   // nobody

// The hidden name's form, read letter by letter.
bool FormaDeEscritor(const QString& n) {
    const QString marca = QStringLiteral(".relvanta-");
    if (n.size() < 1 + 1 + marca.size() + 6 || n[0] != u'.')
        return false;
    const QString cola = n.right(6);
    for (QChar c : cola)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    return n.mid(n.size() - 6 - marca.size(), marca.size()) == marca;
}

mode_t Modo(const QString& ruta) {
    struct stat st {};
    return ::lstat(QFile::encodeName(ruta).constData(), &st) == 0 ? st.st_mode & 07777 : 07777;
}

// The umask in force for a scope.
class Umask {
public:
    explicit Umask(mode_t m) : antes_(::umask(m)) {}
    ~Umask() { ::umask(antes_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t antes_;
};

QByteArray Leido(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no se lee>");
}

TEST(ArchivoPrivado, SoloSeBarreLoDeUnEscritorMuertoDelUsuario) {
    const bool root = ::geteuid() == 0;
    QTemporaryDir ajena;
    ASSERT_TRUE(ajena.isValid());
    const QString victima = ajena.filePath(QStringLiteral("victima"));
    {
        QFile f(victima);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("intacto") == 7);
    }
    const char* const kNombres[] = {".precios.xlsx.relvanta-Ab12Cd", ".RP_RELVANTA_12_xYz789.pdf.relvanta-000000",
                                    ".x.relvanta-ZZZZZZ",            ".precios.xlsx.relvanta-Ab12C",
                                    ".precios.xlsx.relvanta-Ab12Cd7", "precios.xlsx.relvanta-Ab12Cd",
                                    ".relvanta-Ab12Cd",              ".precios.xlsx.relvanta-Ab_2Cd",
                                    ".precios.xlsx.Relvanta-Ab12Cd", ".precios.xlsx-Ab12Cd",
                                    "RP_RELVANTA_12_Ab12Cd.pdf",     ".precios.xlsx.relvanta-Ab12Cd.bak"};
    enum Clase { Archivo, Carpeta, Enlace, Fifo, DosNombres, kClases };
    std::mt19937 azar(20250611u);
    for (int ronda = 0; ronda < 60; ++ronda) {
        SCOPED_TRACE("round " + std::to_string(ronda));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        struct Entrada {
            QString nombre;
            bool queda;
        };
        std::vector<Entrada> entradas;
        std::vector<int> cerrojos;
        const int cuantas = std::uniform_int_distribution<int>(1, 8)(azar);
        for (int k = 0; k < cuantas; ++k) {
            QString nombre = QString::fromLatin1(kNombres[azar() % std::size(kNombres)]);
            if (azar() % 2)
                nombre.replace(nombre.size() - 6, 6, LetrasAlAzar(6));   // another writer's letters
            // Apart from the others: the number after the dot of a hidden name, else before it.
            nombre = nombre.startsWith(u'.') ? u'.' + QString::number(k) + nombre.mid(1) : QString::number(k) + nombre;
            const QString ruta = dir.filePath(nombre);
            const QByteArray r = QFile::encodeName(ruta);
            const auto clase = static_cast<Clase>(azar() % kClases);
            const bool otro = root && azar() % 4 == 0;
            const bool vivo = azar() % 3 == 0;
            switch (clase) {
            case Archivo:
            case DosNombres: {
                QFile f(ruta);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("parcial") == 7);
                if (clase == DosNombres) {
                    ASSERT_EQ(::link(r.constData(), QFile::encodeName(dir.filePath(QStringLiteral("otro%1").arg(k))).constData()), 0);
                }
                break;
            }
            case Carpeta:
                ASSERT_TRUE(QDir().mkdir(ruta));
                break;
            case Enlace:
                ASSERT_TRUE(QFile::link(victima, ruta));
                break;
            case Fifo:
                ASSERT_EQ(::mkfifo(r.constData(), 0600), 0);
                break;
            default:
                break;
            }
            if (otro) {
                ASSERT_EQ(::lchown(r.constData(), kOtroUsuario, kOtroUsuario), 0);
            }
            if (vivo && (clase == Archivo || clase == DosNombres)) {
                const int fd = ::open(r.constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::flock(fd, LOCK_EX), 0);
                cerrojos.push_back(fd);
            }
            const bool seVa = FormaDeEscritor(nombre) && clase == Archivo && !otro && !vivo;
            entradas.push_back({nombre, !seVa});
        }
        int esperados = 0;
        for (const Entrada& e : entradas)
            esperados += e.queda ? 0 : 1;

        EXPECT_EQ(BarrerSobrantes(dir.path()), esperados);
        for (const Entrada& e : entradas) {
            struct stat st {};
            const bool esta = ::lstat(QFile::encodeName(dir.filePath(e.nombre)).constData(), &st) == 0;
            EXPECT_EQ(esta, e.queda) << e.nombre.toStdString();
        }
        EXPECT_EQ(Leido(victima), QByteArray("intacto"));
        for (int fd : cerrojos)
            ::close(fd);
    }
    if (!root)
        std::printf("[ note ] not root: no entry of another user was planted\n");
}

// Nothing under the final name until it is placed (on a file system with nameless files, nothing at all; on
// one without, a hidden name only); then the name holds the whole file with the mode a file made under the umask
// gets (0666 asked: a file the user saves; 0600: one of their own). Not placed, nothing stays; placed without
// replacing, what stands under the name stays as it was.
class SoloConNombre {
public:
    explicit SoloConNombre(bool si) { ArchivoPrivado::SoloConNombre(si); }
    ~SoloConNombre() { ArchivoPrivado::SoloConNombre(false); }
    SoloConNombre(const SoloConNombre&) = delete;
    SoloConNombre& operator=(const SoloConNombre&) = delete;
};

TEST(ArchivoPrivado, ColocadoEnteroConElModoDelUmask) {
    std::mt19937 azar(77u);
    std::vector<mode_t> mascaras{077, 022, 027, 002, 0};
    for (int i = 0; i < 4; ++i)
        mascaras.push_back(static_cast<mode_t>(azar() % 01000));
    for (const bool conNombre : {false, true}) {
        const SoloConNombre modo(conNombre);
        for (const mode_t mascara : mascaras) {
            for (const mode_t pedido : {mode_t(0666), mode_t(0600)}) {
                SCOPED_TRACE(QStringLiteral("umask %1, asked %2, %3")
                                 .arg(uint(mascara), 3, 8, QLatin1Char('0'))
                                 .arg(uint(pedido), 3, 8, QLatin1Char('0'))
                                 .arg(conNombre ? QStringLiteral("hidden name") : QStringLiteral("nameless"))
                                 .toStdString());
                QTemporaryDir dir;
                ASSERT_TRUE(dir.isValid());
                const QString destino = dir.filePath(QStringLiteral("libro.xlsx"));
                {
                    const Umask u(mascara);
                    ArchivoPrivado a(pedido);
                    ASSERT_TRUE(a.Crear(dir.path(), QStringLiteral("libro.xlsx"))) << a.Error().toStdString();
                    ASSERT_EQ(::write(a.Descriptor(), "0123456789", 10), 10);
                    const QStringList vistos = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                                          QDir::NoDotAndDotDot);
                    ASSERT_EQ(vistos.size(), conNombre ? 1 : 0) << vistos.join(u' ').toStdString();
                    if (conNombre) {
                        EXPECT_TRUE(FormaDeEscritor(vistos[0])) << vistos[0].toStdString();
                        EXPECT_EQ(BarrerSobrantes(dir.path()), 0) << "a live writer's file was swept";
                    }
                    EXPECT_TRUE(a.Asentado(10));
                    EXPECT_FALSE(a.Asentado(9));
                    ASSERT_TRUE(a.Colocar(destino, true)) << a.Error().toStdString();
                }
                EXPECT_EQ(Leido(destino), QByteArray("0123456789"));
                EXPECT_EQ(Modo(destino), pedido & ~mascara);
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                          QStringList{QStringLiteral("libro.xlsx")});
            }
        }
    }

    for (const bool conNombre : {false, true}) {
        SCOPED_TRACE(conNombre ? "hidden name" : "nameless");
        const SoloConNombre modo(conNombre);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString destino = dir.filePath(QStringLiteral("r.pdf"));
        {
            ArchivoPrivado a(0600);
            ASSERT_TRUE(a.Crear(dir.path(), QStringLiteral("r.pdf")));
            ASSERT_EQ(::write(a.Descriptor(), "x", 1), 1);
        }
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
        {
            QFile f(destino);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("anterior") == 8);
        }
        ArchivoPrivado a(0600);
        ASSERT_TRUE(a.Crear(dir.path(), QStringLiteral("r.pdf")));
        ASSERT_EQ(::write(a.Descriptor(), "nuevo", 5), 5);
        EXPECT_FALSE(a.Colocar(destino, false));
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(Leido(destino), QByteArray("anterior"));
        EXPECT_TRUE(a.Colocar(dir.filePath(QStringLiteral("otro.pdf")), false));
        EXPECT_EQ(Leido(dir.filePath(QStringLiteral("otro.pdf"))), QByteArray("nuevo"));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(), 2);
    }
}

// A share with neither nameless files nor locks (a network share without its lock service): no file is made,
// whether the system offers nameless files or not; the failure says the folder gives no locks; and nothing is
// left behind, try after try (the sweep, which needs the same lock, could never take it away).
TEST(ArchivoPrivado, UnaCarpetaSinBloqueosNoTomaArchivosNiLosDeja) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const bool conNombre : {true, false}) {
        SCOPED_TRACE(conNombre ? "hidden names only" : "nameless files offered");
        const CarpetaSinBloqueos compartida;
        ArchivoPrivado::SoloConNombre(conNombre);
        for (int intento = 0; intento < 3; ++intento) {
            ArchivoPrivado a(0666);
            EXPECT_FALSE(a.Crear(dir.path(), QStringLiteral("libro.xlsx")));
            EXPECT_TRUE(a.Error().contains(QStringLiteral("no da bloqueos")) &&
                        a.Error().contains(QString::fromLocal8Bit(std::strerror(ENOLCK))))
                << a.Error().toStdString();
        }
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty())
            << QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size();
    }
    ArchivoPrivado a(0666);
    EXPECT_TRUE(a.Crear(dir.path(), QStringLiteral("libro.xlsx"))) << a.Error().toStdString();
}

}  // namespace
