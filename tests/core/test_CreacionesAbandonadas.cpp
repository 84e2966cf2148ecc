// What a start removes beside a file it builds (LimpiarCreacionesAbandonadas): the temporary files of a
// building of that file whose run is gone, and nothing else. Checked on folders drawn from a fixed seed against
// the rule as stated: a file goes exactly when its name is a building of that file ("<file>.<pid>-<n>.nueva",
// or it with -wal, -shm or -journal after it) and no live run holds that building's file locked. A live run is
// stood for by a lock held here on its own descriptor (flock locks one open file, even within one process).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <random>

#include "core/FuncionesSqlite.h"

namespace {

constexpr const char* kArchivo = "empresa.estadisticas.db";
const char* const kLados[] = {"", "-wal", "-shm", "-journal"};

// Names beside it that look alike and are none of its buildings.
const char* const kParecidos[] = {"empresa.estadisticas.db", "empresa.estadisticas.db-wal", "empresa.db",
                                  "empresa.estadisticas.db.12-x.nueva", "empresa.estadisticas.db.12-3.nueva.bak",
                                  "empresa.estadisticas.db.12-3.nuevaX", "empresa.estadisticas.db.-3.nueva",
                                  "otra.estadisticas.db.12-3.nueva", "otra.estadisticas.db.12-3.nueva-wal",
                                  "xempresa.estadisticas.db.12-3.nueva", "empresa.estadisticas.db.12-3.nueva-log",
                                  "empresa_estadisticas_db.12-3.nueva"};

bool Crear(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

TEST(CreacionesAbandonadas, SoloSeBorraLoDeUnaCreacionSinDuenoVivo) {
    const unsigned semilla = qEnvironmentVariableIsSet("RV_SEMILLA") ? qEnvironmentVariableIntValue("RV_SEMILLA") : 20240611u;
    std::mt19937 azar(semilla);
    for (int ronda = 0; ronda < 150; ++ronda) {
        SCOPED_TRACE("seed " + std::to_string(semilla) + ", round " + std::to_string(ronda));
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QDir carpeta(dir.path());
        QSet<QString> quedan;
        std::vector<int> cerrojos;
        const int creaciones = std::uniform_int_distribution<int>(0, 6)(azar);
        for (int k = 0; k < creaciones; ++k) {
            const QString nueva = QStringLiteral("%1.%2-%3.nueva")
                                      .arg(QLatin1String(kArchivo))
                                      .arg(std::uniform_int_distribution<int>(1, 99999)(azar))
                                      .arg(k);
            const bool conPrincipal = azar() % 4 != 0;
            const bool viva = conPrincipal && azar() % 2 == 0;
            for (const char* lado : kLados) {
                const bool esPrincipal = *lado == '\0';
                if (esPrincipal ? !conPrincipal : azar() % 2 == 0)
                    continue;
                const QString nombre = nueva + QLatin1String(lado);
                ASSERT_TRUE(Crear(carpeta.filePath(nombre)));
                if (viva)
                    quedan.insert(nombre);
            }
            if (viva) {
                const int fd = ::open(QFile::encodeName(carpeta.filePath(nueva)).constData(), O_RDONLY | O_CLOEXEC);
                ASSERT_GE(fd, 0);
                ASSERT_EQ(::flock(fd, LOCK_EX), 0);
                cerrojos.push_back(fd);
            }
        }
        for (const char* p : kParecidos) {
            if (azar() % 2 == 0)
                continue;
            ASSERT_TRUE(Crear(carpeta.filePath(QLatin1String(p))));
            quedan.insert(QLatin1String(p));
        }

        FuncionesSqlite::LimpiarCreacionesAbandonadas(carpeta.filePath(QLatin1String(kArchivo)));

        const QStringList hay = carpeta.entryList(QDir::Files | QDir::Hidden);
        EXPECT_EQ(QSet<QString>(hay.begin(), hay.end()), quedan) << hay.join(QLatin1Char(' ')).toStdString();
        for (int fd : cerrojos)
            ::close(fd);
    }
}

}  // namespace
