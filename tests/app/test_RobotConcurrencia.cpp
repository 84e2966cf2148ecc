// Eight runs of the program on one database file at the same time, all of one user on one workstation (the
// hardest case: one owner name for every reservation): each creates and fills three relvantas by hand and
// leaves them with GRABAR or the close box. No two relvantas share a number, every run's rows are all there,
// every reservation is released at the end, and no run showed a box beyond the save question and its answer.
#include "support/RutaFuente.h"
#include "ProcesoRobot.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <QFile>

#include <limits>
#include <map>
#include <set>

#include "support/BaseDePrueba.h"
#include "support/Omitir.h"

using namespace proceso_robot;

namespace {

constexpr int kProcesos = 8;
constexpr int kRelvantas = 3;        // per run
constexpr int kArticulosPorRelvanta = 2;

// The article of run p, relvanta r, line k (codes of the demo list 0001 that it prices).
int Articulo(int p, int r, int k) { return 1101 + (p * kRelvantas + r) * kArticulosPorRelvanta + k; }
int Precio(int p, int r, int k, int competidor) { return 1000 + p * 100 + r * 10 + k * 3 + competidor; }
QString Competidor(int p, int r) { return QStringLiteral("P%1R%2").arg(p).arg(r); }

QStringList Guion(int p, const QString& barrera, const QString& cargadas) {
    QStringList g{QStringLiteral("barrera ") + barrera};
    for (int r = 0; r < kRelvantas; ++r) {
        g << QStringLiteral("lista 0001") << QStringLiteral("competidor ") + Competidor(p, r) << QStringLiteral("cargar");
        // Every run's first load is under way before any run saves, however the machine schedules them.
        if (r == 0)
            g << QStringLiteral("barrera ") + cargadas;
        for (int k = 0; k < kArticulosPorRelvanta; ++k)
            g << QStringLiteral("articulo %1").arg(Articulo(p, r, k))
              << QStringLiteral("precios %1 %2 %3").arg(Precio(p, r, k, 1)).arg(Precio(p, r, k, 2)).arg(Precio(p, r, k, 3));
        // The last one is left through the close box, the others saved.
        if (r + 1 < kRelvantas)
            g << QStringLiteral("grabar");
    }
    g << QStringLiteral("cerrar");
    return g;
}

}  // namespace

TEST(RobotConcurrencia, OchoCorridasDeUnUsuarioEnUnEquipoNoCompartenNumerosNiPierdenFilas) {
    if (Robot().isEmpty())
        RV_OMITIR_SIN("the test driver is not built");
    BaseDePrueba base({(RutaFuente() + QStringLiteral("/db/demo.sql"))});
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    QTemporaryDir config;   // one user on one workstation: one configuration folder
    ASSERT_TRUE(config.isValid());
    int antes = 0;
    {
        Sqlite db(base.Ruta());
        antes = db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA")).toInt();
    }

    // Every run waits with its window up until all are up: their work then overlaps.
    QTemporaryDir senal;
    const QString barrera = senal.filePath(QStringLiteral("todos"));
    const QString cargadas = senal.filePath(QStringLiteral("cargadas"));
    std::vector<std::unique_ptr<Corrida>> corridas;
    for (int p = 0; p < kProcesos; ++p) {
        corridas.push_back(std::make_unique<Corrida>());
        ASSERT_TRUE(corridas.back()->Iniciar(Guion(p, barrera, cargadas), base.Ruta(), config.path()));
    }
    for (auto& c : corridas)
        ASSERT_TRUE(c->Esperar(QStringLiteral("FASE barrera"))) << c->Todo().toStdString();
    {
        QFile abierta(barrera);
        ASSERT_TRUE(abierta.open(QIODevice::WriteOnly));
    }
    for (auto& c : corridas)
        ASSERT_TRUE(c->Esperar(QStringLiteral("FASE barrera"))) << c->Todo().toStdString();
    {
        QFile abierta(cargadas);
        ASSERT_TRUE(abierta.open(QIODevice::WriteOnly));
    }
    for (auto& c : corridas)
        ASSERT_TRUE(c->Terminar(80000)) << c->Todo().toStdString();

    // The runs overlapped: each one's first load began before any run's last save ended.
    auto hora = [](const Corrida& c, const QString& prefijo, bool ultima) -> qint64 {
        qint64 h = -1;
        for (const QString& l : c.Lineas())
            if (l.startsWith(prefijo) && (ultima || h < 0))
                h = l.section(QStringLiteral(" @"), -1).toLongLong();
        return h;
    };
    qint64 ultimoComienzo = 0, primerFin = std::numeric_limits<qint64>::max();
    for (const auto& c : corridas) {
        const qint64 comienzo = hora(*c, QStringLiteral("FASE cargar"), false);
        const qint64 fin = hora(*c, QStringLiteral("HECHO grabar"), true);
        ASSERT_GT(comienzo, 0) << c->Todo().toStdString();
        ASSERT_GT(fin, 0) << c->Todo().toStdString();
        ultimoComienzo = std::max(ultimoComienzo, comienzo);
        primerFin = std::min(primerFin, fin);
    }
    EXPECT_LT(ultimoComienzo, primerFin) << "the runs did not overlap";

    // Every run ended well, showed only the save question, and loaded three numbers.
    std::map<QString, std::pair<int, int>> duenos;   // number -> (run, relvanta)
    for (int p = 0; p < kProcesos; ++p) {
        const Corrida& c = *corridas[p];
        SCOPED_TRACE(testing::Message() << "run " << p << "\n" << c.Todo().toStdString());
        EXPECT_TRUE(c.TerminoBien());
        EXPECT_TRUE(c.Con(QStringLiteral("FALLA ")).isEmpty());
        // GRABAR asks first, and then says a relvanta stored cell by cell leaves nothing pending.
        for (const QString& caja : c.Con(QStringLiteral("CAJA "))) {
            const QString texto = caja.section(QLatin1Char('|'), 2);
            EXPECT_TRUE(texto.startsWith(QStringLiteral("¿Está seguro que desea Grabar")) ||
                        texto == QStringLiteral("No se detectaron movimientos.\\nImposible generar La Preparacion."))
                << caja.toStdString();
        }
        const QStringList numeros = c.Con(QStringLiteral("NUMERO "));
        ASSERT_EQ(numeros.size(), kRelvantas);
        for (int r = 0; r < kRelvantas; ++r) {
            const auto [it, nuevo] = duenos.emplace(numeros[r], std::make_pair(p, r));
            EXPECT_TRUE(nuevo) << "number " << numeros[r].toStdString() << " loaded by run " << it->second.first
                               << " and run " << p;
        }
    }
    ASSERT_EQ(static_cast<int>(duenos.size()), kProcesos * kRelvantas);

    Sqlite db(base.Ruta());
    ASSERT_TRUE(db.Valida());
    EXPECT_EQ(db.Integridad(), QStringLiteral("ok"));
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA")).toInt(),
              antes + kProcesos * kRelvantas * kArticulosPorRelvanta);
    // Each relvanta holds exactly its run's rows, with their prices and its competitor.
    for (const auto& [numero, pr] : duenos) {
        const auto [p, r] = pr;
        SCOPED_TRACE(testing::Message() << "relvanta " << numero.toStdString() << " of run " << p);
        const auto filas = db.Filas(QStringLiteral("SELECT trim(IdArticulo), Relvanta1, Relvanta2, Relvanta3, Competidor1 "
                                                   "FROM V_MV_RELVANTA WHERE IdRelvanta = %1 ORDER BY trim(IdArticulo)")
                                        .arg(numero.toInt()));
        ASSERT_EQ(static_cast<int>(filas.size()), kArticulosPorRelvanta);
        for (int k = 0; k < kArticulosPorRelvanta; ++k) {
            EXPECT_EQ(filas[k][0].toString(), QString::number(Articulo(p, r, k)));
            for (int c = 1; c <= 3; ++c)
                EXPECT_EQ(filas[k][c].toDouble(), Precio(p, r, k, c));
            EXPECT_EQ(filas[k][4].toString(), Competidor(p, r));
        }
    }
    // Every reservation is released; every number loaded has its row.
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND USUARIO IS NOT NULL")).toInt(),
              0);
    for (const auto& [numero, pr] : duenos)
        EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND NUMERO = '%1'")
                               .arg(numero))
                      .toInt(),
                  1)
            << numero.toStdString();
}
