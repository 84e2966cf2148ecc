// The program under a file-size limit (ulimit -f: RLIMIT_FSIZE set in the child before it starts) that a
// bulk load runs into: the process is not killed (SIGXFSZ), the load stops and says so as it says a full disk,
// the process ends normally, and the file is sound with whole transactions stored.
#include "support/RutaFuente.h"
#include "ProcesoRobot.h"

#include <QTemporaryDir>
#include <QTemporaryFile>

#include <sys/resource.h>

#include "support/BaseDePrueba.h"
#include "support/Omitir.h"

using namespace proceso_robot;

namespace {

constexpr int kArticulos = 3000;
constexpr int kFilasPorTransaccion = 1000;   // the bulk run's unit
// Any file's size limit: the load's log (the WAL) outgrows it within its first transactions, while the start's
// writes and the statistics file stay well under it.
constexpr qint64 kLimite = 512 * 1024;

// Articles "30001"..., family LIM, priced in the demo's list 0001.
QString Articulos() {
    return QStringLiteral(
               "INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('LIM', 'ARTICULOS DEL LIMITE');"
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, IdRubro, idfamilia, "
               "cuentaproveedor, EnComodato, COSTO, PRECIO1, PRECIO2, Moneda, IDUNIDAD) "
               "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
               "SELECT printf('%25s', 30000 + n), 'ARTICULO DEL LIMITE DE TAMANO ' || n, '1 U', '   1', '   1', 'LIM', "
               "'PR001', 0, 100, 200 + n % 50, 0, '1', '  UN' FROM s;"
               "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, DESCRIPCIONARTICULO, idunidad, IdMoneda, "
               "coniva, COSTO, Precio1) SELECT '0001', 'V', a.IDARTICULO, 'LISTA GENERAL MINORISTA', a.Descripcion, "
               "a.IDUNIDAD, '1', 1, a.COSTO, a.PRECIO1 FROM V_MA_ARTICULOS a WHERE a.idfamilia = 'LIM';")
        .arg(kArticulos);
}

TEST(LimiteDeTamano, UnaCargaQueLlegaAlLimiteDeTamanoLoDiceComoUnDiscoLlenoYNoMata) {
    if (Robot().isEmpty())
        RV_OMITIR_SIN("the test driver is not built");
    BaseDePrueba base({RutaFuente() + QStringLiteral("/db/demo.sql")}, {Articulos()});
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    QTemporaryDir config;
    QTemporaryFile guion;
    ASSERT_TRUE(config.isValid() && guion.open());
    guion.write(QStringList{QStringLiteral("numero 5"), QStringLiteral("lista 0001"), QStringLiteral("competidor Uno"),
                            QStringLiteral("cargar"), QStringLiteral("filtros LIM"), QStringLiteral("cerrar")}
                    .join(QLatin1Char('\n'))
                    .toUtf8());
    guion.flush();

    const qint64 limite = kLimite;
    QProcess p;
    EntornoDelPrograma(p, config.path());
    p.setChildProcessModifier([limite] {
        const struct rlimit r {static_cast<rlim_t>(limite), static_cast<rlim_t>(limite)};
        ::setrlimit(RLIMIT_FSIZE, &r);
    });
    p.start(Robot(), {guion.fileName(), Conexion(base.Ruta())});
    ASSERT_TRUE(p.waitForFinished(180000));
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    const QString todo = salida + QStringLiteral("\n[stderr]\n") + QString::fromUtf8(p.readAllStandardError());

    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << "killed by signal " << p.exitCode() << "\n" << todo.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << todo.toStdString();
    QStringList cierre;
    for (const QString& l : salida.split(QLatin1Char('\n')))
        if (l.startsWith(QStringLiteral("CAJA ")) && l.section(u'|', 1, 1) == QStringLiteral("Aviso al Operador"))
            cierre << l;   // the bulk run's closing message
    ASSERT_EQ(cierre.size(), 1) << todo.toStdString();
    const QString texto = cierre[0].section(u'|', 2, -1);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("El disco donde está la base de datos está lleno"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("satisfactoriamente"))) << texto.toStdString();
    EXPECT_TRUE(salida.contains(QStringLiteral("HECHO cerrar"))) << todo.toStdString();

    Sqlite db(base.Ruta());
    ASSERT_TRUE(db.Valida());
    EXPECT_EQ(db.Integridad(), QStringLiteral("ok"));
    const int filas = db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 5")).toInt();
    EXPECT_LT(filas, kArticulos) << "the limit was never met";
    EXPECT_EQ(filas % kFilasPorTransaccion, 0) << filas << " rows stored";
}

}  // namespace
