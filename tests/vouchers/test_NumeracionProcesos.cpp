// Several runs of one user on one workstation taking numbers of one type, branch and letter at the same
// moment, many times over, never get the same number.
#include "ArnesComprobante.h"

#include "vouchers/numbering/ast.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

namespace {

constexpr int kVueltas = 100;
// The runs meet at a barrier before each round: every number of a round is taken after every number of
// the round before, by any run, however the machine schedules them. Within a round they contend freely.
constexpr int kRondas = 10;
constexpr int kPorRonda = kVueltas / kRondas;
const QString kUsuario = QStringLiteral("prueba");
const QStringList kHijos{"uno", "dos", "tres", "cuatro"};

bool EsperarArchivo(const QString& ruta, int msMax) {
    QDeadlineTimer limite(msMax);
    while (!QFile::exists(ruta)) {
        if (limite.hasExpired()) return false;
        QThread::msleep(2);   // polling for the file, not waiting for time to pass
    }
    return true;
}

class NumeracionProcesos : public ArnesComprobante {};

// The child: run only when the parent below starts this program with the environment naming the base.
TEST_F(NumeracionProcesos, DISABLED_Hijo) {
    const QString base = qEnvironmentVariable("RV_NUMERACION_BASE");
    const QString carpeta = qEnvironmentVariable("RV_NUMERACION_CARPETA");
    const QString usuario = qEnvironmentVariable("RV_NUMERACION_USUARIO");
    const QString nombre = qEnvironmentVariable("RV_NUMERACION_NOMBRE");
    if (base.isEmpty()) GTEST_SKIP();
    gDatos().setServidor("local");
    gDatos().setBaseDatos(base);
    gDatos().setUsuario(usuario);
    ASSERT_TRUE(gDatos().Conectar(false, 3, QString(), true, false));
    gUsuario = usuario;
    QFile(carpeta + "/listo-" + nombre).open(QIODevice::WriteOnly);
    ASSERT_TRUE(EsperarArchivo(carpeta + "/ya", 60000));
    for (int i = 0; i < kVueltas; ++i) {
        const int ronda = i / kPorRonda;
        if (i % kPorRonda == 0) {
            QFile(carpeta + QStringLiteral("/ronda-%1-").arg(ronda) + nombre).open(QIODevice::WriteOnly);
            for (const QString& otro : kHijos)
                ASSERT_TRUE(EsperarArchivo(carpeta + QStringLiteral("/ronda-%1-").arg(ronda) + otro, 60000)) << ronda;
        }
        QString suc, num, letra = "X";
        ASSERT_TRUE(TomarNumeroComprobante("CMV", suc, num, letra, "")) << TextosMostrados().join(" / ").toStdString();
        printf("NUMERO %d %s\n", ronda, qPrintable(suc + num + letra));
        fflush(stdout);
        // A voucher is filled in between two numbers: the other run takes the write lock meanwhile, instead
        // of waiting out one whole run in the database's busy wait.
        QThread::msleep(1);
    }
}

TEST_F(NumeracionProcesos, CorridasDelMismoUsuarioYEquipoNuncaTomanElMismoNumero) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql"}));
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    std::vector<std::unique_ptr<QProcess>> hijos;
    const QStringList& nombres = kHijos;
    for (const QString& nombre : nombres) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", carpeta.path());
        env.insert("RV_NUMERACION_BASE", Base().Ruta());
        env.insert("RV_NUMERACION_CARPETA", carpeta.path());
        env.insert("RV_NUMERACION_USUARIO", kUsuario);
        env.insert("RV_NUMERACION_NOMBRE", nombre);
        // make test runs this program in shards: the child runs its one test whatever shard the parent is in.
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        p->setProcessEnvironment(env);
        p->start(QCoreApplication::applicationFilePath(),
                 {"--gtest_also_run_disabled_tests", "--gtest_filter=NumeracionProcesos.DISABLED_Hijo"});
        ASSERT_TRUE(p->waitForStarted(10000));
        hijos.push_back(std::move(p));
    }
    for (const QString& nombre : nombres) ASSERT_TRUE(EsperarArchivo(carpeta.path() + "/listo-" + nombre, 30000));
    QFile(carpeta.path() + "/ya").open(QIODevice::WriteOnly);   // all start at once

    QStringList numeros;
    std::vector<QStringList> deCadaUno;
    std::vector<QStringList> porRonda(kRondas);
    for (auto& p : hijos) {
        ASSERT_TRUE(p->waitForFinished(300000));
        const QString salida = QString::fromUtf8(p->readAllStandardOutput());
        EXPECT_EQ(p->exitCode(), 0) << salida.toStdString();
        QStringList propios;
        for (const QString& linea : salida.split('\n')) {
            const QStringList partes = linea.trimmed().split(' ');
            if (partes.size() != 3 || partes[0] != "NUMERO") continue;
            const int ronda = partes[1].toInt();
            ASSERT_TRUE(ronda >= 0 && ronda < kRondas) << linea.toStdString();
            propios << partes[2];
            porRonda[ronda] << partes[2];
        }
        numeros << propios;
        std::sort(propios.begin(), propios.end());
        deCadaUno.push_back(propios);
    }
    const int total = static_cast<int>(nombres.size()) * kVueltas;
    ASSERT_EQ(numeros.size(), total);
    // Every run took its share of every round, and each round's numbers all follow the round before's:
    // the runs were all taking numbers in each round, and a number taken later is never a smaller one.
    for (int r = 0; r < kRondas; ++r) {
        ASSERT_EQ(porRonda[r].size(), nombres.size() * kPorRonda) << r;
        std::sort(porRonda[r].begin(), porRonda[r].end());
        if (r > 0) {
            EXPECT_LT(porRonda[r - 1].last(), porRonda[r].first()) << r;
        }
    }
    // Hence each run took numbers between two numbers of each other run.
    for (size_t i = 0; i < deCadaUno.size(); ++i)
        for (size_t j = 0; j < deCadaUno.size(); ++j)
            if (i != j) {
                EXPECT_LT(deCadaUno[i].first(), deCadaUno[j].last()) << i << " " << j;
            }
    EXPECT_EQ(QSet<QString>(numeros.begin(), numeros.end()).size(), numeros.size());
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = ' CMV'"), total);
    // Each run held its numbers under a holder of its own.
    EXPECT_EQ(Valor("SELECT COUNT(DISTINCT USUARIO) FROM V_MV_CTROL_CPTE WHERE TC = ' CMV'").toInt(), nombres.size());
    // From 101 on (100 is booked already), none skipped; the counter offers the next one.
    std::sort(numeros.begin(), numeros.end());
    EXPECT_EQ(numeros.first(), "000100000101X");
    EXPECT_EQ(numeros.last(), QString("0001%1X").arg(100 + total, 8, 10, QChar('0')));
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = ' CMV'").toInt(), 101 + total);
}

}  // namespace
