// The shipped program on a real X server, driven only by keys and clicks sent through the server, as a
// person at the keyboard drives it; what it did is read back from the database.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "app/ProcesoRobot.h"
#include "support/AplicacionPrueba.h"
#include "support/PantallaX.h"
#include "support/RutaFuente.h"

namespace {

const QString kPrincipal = QStringLiteral("Carga de Relvanta");
const QString kFiltros = QStringLiteral("Filtros de Carga");
const QString kAvisoOperador = QStringLiteral("Aviso al Operador");

class RecorridoReal : public ::testing::Test {
protected:
    void SetUp() override {
        programa = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta"));
        const QString crear = ProgramaDeLaConstruccion(QStringLiteral("app/relvanta-creardb"));
        if (programa.isEmpty() || crear.isEmpty())
            GTEST_SKIP() << "the programs are not built";
        if (const QString f = PantallaX::Faltantes(); !f.isEmpty())
            GTEST_SKIP() << "no X server tools (scripts/install-deps.sh installs them): " << f.toStdString();
        ASSERT_TRUE(dir.isValid());
        base = dir.filePath(QStringLiteral("demo.db"));
        QProcess p;
        p.start(crear, {base, RutaFuente() + QStringLiteral("/db/schema.sql"), RutaFuente() + QStringLiteral("/db/demo.sql")});
        ASSERT_TRUE(p.waitForFinished(60000) && p.exitCode() == 0) << p.readAllStandardError().toStdString();
        ASSERT_TRUE(x.Iniciar()) << x.Error().toStdString();
        ASSERT_TRUE(x.IniciarPrograma(programa, {proceso_robot::Conexion(base)}));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal, 30000)) << x.SalidaPrograma().toStdString();
    }

    // Waits until the query's first value reads `esperado`.
    bool EsperarValor(const QString& sql, const QVariant& esperado, int msMax = 20000) {
        proceso_robot::Sqlite db(base);
        QVariant ultimo;
        const bool ok = PantallaX::Esperar([&] { return (ultimo = db.Valor(sql)).toString() == esperado.toString(); }, msMax);
        if (!ok)
            ADD_FAILURE() << sql.toStdString() << " gave " << ultimo.toString().toStdString() << ", not "
                          << esperado.toString().toStdString();
        return ok;
    }
    // The competitor prices of the relvanta's rows in grid order, as "code:p1/p2/p3".
    QStringList Precios(int relvanta) {
        proceso_robot::Sqlite db(base);
        QStringList r;
        for (const auto& f : db.Filas(QStringLiteral("SELECT trim(IdArticulo), Relvanta1, Relvanta2, Relvanta3 FROM "
                                                     "V_MV_RELVANTA WHERE IdRelvanta = %1 ORDER BY ID").arg(relvanta)))
            r << QStringLiteral("%1:%2/%3/%4").arg(f[0].toString(), f[1].toString(), f[2].toString(), f[3].toString());
        return r;
    }

    QTemporaryDir dir;
    QString programa, base;
    PantallaX x;
};

TEST_F(RecorridoReal, LaEncuestaEnteraDesdeElTecladoQuedaEnLaBase) {
    proceso_robot::Sqlite db(base);
    const int numero = db.Valor(QStringLiteral("SELECT COALESCE(MAX(IdRelvanta), 0) + 1 FROM V_MV_RELVANTA")).toInt();
    const QString nro8 = QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));

    // Header, field by field with Enter: number, date, list, competitor 1 and 2, group, competitor 3,
    // observations; Enter on the load button loads.
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
    x.Escribir(QStringLiteral("Coto"));
    x.Tecla(QStringLiteral("Return"));
    x.Escribir(QStringLiteral("Disco"));
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return")});
    x.Escribir(QStringLiteral("Vea"));
    x.Tecla(QStringLiteral("Return"));
    x.Escribir(QStringLiteral("ronda de diciembre"));
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return")});
    ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT trim(USUARIO) <> '' FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND NUMERO = '%1'").arg(nro8), 1));

    // Two articles typed by code on the empty row, prices cell by cell with Enter ("Proxima Fila" off):
    // Enter after a code goes to the first competitor, after the third one to the next row's code.
    x.Escribir(QStringLiteral("1001"));
    x.Tecla(QStringLiteral("Return"));
    for (const char* p : {"2500", "2600", "2700"}) {
        x.Escribir(QString::fromLatin1(p));
        x.Tecla(QStringLiteral("Return"));
    }
    x.Escribir(QStringLiteral("1002"));
    x.Tecla(QStringLiteral("Return"));
    x.Escribir(QStringLiteral("1300,5"));
    x.Tecla(QStringLiteral("Return"));
    EXPECT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND trim(IdArticulo) = '1002'").arg(numero), 1300.5));
    EXPECT_EQ(Precios(numero), (QStringList{QStringLiteral("1001:2500/2600/2700"), QStringLiteral("1002:1300.5/0/0")}));

    // Escape leaves the filter dialog; F6 opens it once again; a family typed and Alt+A loads it.
    x.Tecla(QStringLiteral("F6"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kFiltros));
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    ASSERT_TRUE(x.EsperarSinVentana(kFiltros));
    x.Tecla(QStringLiteral("F6"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kFiltros));
    x.Escribir(QStringLiteral("YER"));
    x.Tecla(QStringLiteral("alt+a"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kAvisoOperador, 60000));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
    // The family's articles came in (those without a price in the list stay out), each once.
    const QString filas = QStringLiteral("FROM V_MV_RELVANTA r JOIN V_MA_ARTICULOS a ON a.IDARTICULO = r.IdArticulo WHERE r.IdRelvanta = %1").arg(numero);
    EXPECT_GT(db.Valor(QStringLiteral("SELECT COUNT(*) ") + filas).toInt(), 10);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT r.IdArticulo) ") + filas).toInt(), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) ") + filas + QStringLiteral(" AND a.idfamilia <> 'YER' AND trim(a.IDARTICULO) NOT IN ('1001', '1002')")).toInt(), 0);
    EXPECT_TRUE(x.EsperarSinVentana(kFiltros));

    // The close box: the reservation is released and the access log closed.
    int fx = 0, fy = 0, fa = 0, fh = 0;
    ASSERT_TRUE(x.MarcoVentanaActiva(fx, fy, fa, fh));
    x.Clic(fx + fa - 10, fy + 8);
    ASSERT_TRUE(x.ProgramaTerminado(30000)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND NUMERO = '%1' AND USUARIO IS NOT NULL").arg(nro8)).toInt(), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt(), 0);
    EXPECT_GE(db.Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt(), 1);
}

}  // namespace
