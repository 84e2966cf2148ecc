// A process killed (SIGKILL) at a random moment while it posts a delivery note in direct mode leaves
// the whole posting or none of it: its stock rows, its component discharge with the PE booklet, and its
// accounting entry; the database file stays sound.
#include "core/Recordset.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr int kLineas = 100;
constexpr int kMuertes = 30;

struct Estado {
    long long filas = 0, pe = 0, asiento = 0, contador = 0;
    bool operator==(const Estado&) const = default;
};

class Caidas : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacionDePrueba();
        base_ = std::make_unique<BaseDePrueba>(
            QStringList{"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"});
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        programa_ = ProgramaDeLaConstruccion(QStringLiteral("tests/vouchers/proceso/relvanta-posteo"));
        ASSERT_FALSE(programa_.isEmpty()) << "relvanta-posteo no está construido";
    }

    // Starts a posting of voucher `numero`; returns once it reports it is posting.
    void Iniciar(QProcess& p, int numero) {
        EntornoDelPrograma(p, config_.path());
        p.start(programa_, {base_->Ruta(), QString::number(numero), QString::number(kLineas)});
        ASSERT_TRUE(p.waitForStarted(10000));
        QByteArray salida;
        const QDeadlineTimer limite(20000);
        while (!salida.contains("POSTEANDO") && !limite.hasExpired() && p.state() != QProcess::NotRunning)
            if (p.waitForReadyRead(200)) salida += p.readAllStandardOutput();
        ASSERT_TRUE(salida.contains("POSTEANDO")) << salida.toStdString() << p.readAllStandardError().toStdString();
    }

    Estado Leer(int numero) const {
        auto d = base_->Abrir();
        const QString cpte = QStringLiteral("0001%1R").arg(numero, 8, 10, QLatin1Char('0'));
        auto contar = [&](const QString& sql, const QVariantList& params) {
            Recordset rs;
            d->ObtenerRecordset(sql, params, rs);
            return rs.Valor(0).toLongLong();
        };
        Estado e;
        e.filas = contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = ?"), {cpte});
        e.pe = contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE TC = '  PE' AND IdComprobante_Origen = ?"),
                      {cpte});
        e.asiento = contar(QStringLiteral("SELECT COUNT(*) FROM MV_ASIENTOS WHERE TC = '  RM' AND NUMERO = ?"),
                           {cpte.mid(4, 8)});
        e.contador = contar(QStringLiteral("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'"), {});
        return e;
    }

    QString Integridad() const {
        auto d = base_->Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("PRAGMA integrity_check"), rs);
        return rs.Texto(0);
    }

    std::unique_ptr<BaseDePrueba> base_;
    QString programa_;
    QTemporaryDir config_;
};

TEST_F(Caidas, UnPosteoMatadoQuedaEnteroONoQueda) {
    // One posting played to its end: what a whole posting leaves, and how long it takes.
    QElapsedTimer reloj;
    QProcess completo;
    ASSERT_NO_FATAL_FAILURE(Iniciar(completo, 1));
    reloj.start();
    ASSERT_TRUE(completo.waitForFinished(60000));
    const qint64 duracion = std::max<qint64>(reloj.elapsed(), 1);
    ASSERT_EQ(completo.exitCode(), 0) << completo.readAllStandardOutput().toStdString();
    const Estado entero = Leer(1);
    ASSERT_EQ(entero.filas, kLineas / 10 * 9 * 2 + kLineas / 10);
    ASSERT_GT(entero.pe, 0);
    ASSERT_GT(entero.asiento, 0);

    const quint32 semilla = QRandomGenerator::global()->generate();
    QRandomGenerator azar(semilla);
    int dentro = 0;
    long long contador = entero.contador;
    for (int i = 0; i < kMuertes; ++i) {
        const int numero = i + 2;
        SCOPED_TRACE("semilla " + std::to_string(semilla) + ", muerte " + std::to_string(i));
        QProcess p;
        ASSERT_NO_FATAL_FAILURE(Iniciar(p, numero));
        // Anywhere from the start of the posting to a little past its usual end.
        QThread::msleep(azar.bounded(static_cast<quint32>(duracion * 12 / 10 + 1)));
        p.kill();
        ASSERT_TRUE(p.waitForFinished(10000));
        const Estado e = Leer(numero);
        const bool posteado = e.filas != 0;
        if (!posteado) ++dentro;
        Estado esperado = posteado ? Estado{entero.filas, entero.pe, entero.asiento, contador + 1}
                                   : Estado{0, 0, 0, contador};
        EXPECT_EQ(e, esperado) << "filas " << e.filas << ", PE " << e.pe << ", asiento " << e.asiento << ", contador "
                               << e.contador;
        contador = e.contador;
        ASSERT_EQ(Integridad(), "ok");
    }
    std::printf("semilla %u: %d de %d muertes antes de terminar el posteo (%lld ms)\n", semilla, dentro, kMuertes,
                static_cast<long long>(duracion));
    // Both outcomes were tried: kills that cut a posting short, and postings that got to their end.
    EXPECT_GT(dentro, 0) << "semilla " << semilla << ": ninguna muerte cayó dentro del posteo";
    EXPECT_LT(dentro, kMuertes) << "semilla " << semilla << ": ningún posteo llegó a terminar";
}

}   // namespace
