// A side file beside the company file that is another name of the company file itself (a hard link under its
// shared memory's name), on the shipped program on a real X server under each workstation locale: the start says
// it cannot open the database in its connection box and, answered, ends; the company file keeps every byte
// (opened, SQLite would have cut it to its shared memory's size and written its index over it).
#include <QCryptographicHash>
#include <QFile>

#include <unistd.h>

#include "ProgramaEnPantalla.h"

namespace {

QByteArray Huella(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256) : QByteArray();
}

class LadoQueEsLaBaseReal : public EnLocale<ProgramaEnPantalla> {
protected:
    QString VentanaInicial() const override { return QStringLiteral("Error de conexión"); }
    void AntesDeIniciar() override {
        ASSERT_EQ(::link(QFile::encodeName(base).constData(), QFile::encodeName(base + QStringLiteral("-shm")).constData()), 0);
        huella = Huella(base);
        ASSERT_FALSE(huella.isEmpty());
    }
    QByteArray huella;
};

TEST_P(LadoQueEsLaBaseReal, ElArranqueLoRehusaYLaBaseQuedaComoEstaba) {
    // SetUp waited for the connection box.
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.ProgramaTerminado(30000)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(x.Programa().exitCode(), 1);
    EXPECT_EQ(Huella(base), huella);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(base + QStringLiteral("-shm")).constData(), &st), 0);
    EXPECT_EQ(st.st_nlink, 2u) << "the link is left for the administrator";
}

INSTANTIATE_TEST_SUITE_P(Locales, LadoQueEsLaBaseReal, ::testing::ValuesIn(kLocalesEstacion), NombreLocale);

}  // namespace
