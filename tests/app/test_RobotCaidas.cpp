// The program killed (SIGKILL) at random moments while it finalizes a relvanta and while it bulk-inserts
// articles, on copies of one database built once: a few thousand articles priced in a group of three lists.
// After every kill the file is sound, finalizing is all or nothing, every stored row is whole and the rows
// stored come in the bulk run's transactions of 1,000; the program starts and closes on the killed file.
// The seed is printed with any failure (RV_SEMILLA replays it).
#include "support/RutaFuente.h"
#include "ProcesoRobot.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <random>

#include <csignal>

#include "support/BaseDePrueba.h"
#include "support/Omitir.h"

using namespace proceso_robot;

namespace {

constexpr int kArticulos = 3000;         // finalizing: all of them
constexpr int kArticulosCarga = 3000;    // the bulk run killed: family ROC, three of its transactions
constexpr int kRelvanta = 5;
constexpr int kFilasPorTransaccion = 1000;   // the bulk run's unit (OpcionesInsercion's default)
constexpr int kIntentosCarga = 20;
constexpr int kIntentosFinalizar = 30;
constexpr double kPrecioInicial = 111;      // class-3 price of every list before finalizing

// The test articles (codes 20001..., families ROC and ROB), priced in the three lists of group ROBOT.
QString Articulos() {
    return QStringLiteral(
               "INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('ROB', 'ARTICULOS DE PRUEBA'), "
               "('ROC', 'MAS ARTICULOS DE PRUEBA');"
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, IdRubro, idfamilia, "
               "cuentaproveedor, EnComodato, COSTO, PRECIO1, PRECIO2, PRECIO4, PRECIO5, Moneda, IDUNIDAD) "
               "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
               "SELECT printf('%25s', 20000 + n), 'ARTICULO DE PRUEBA ' || n, '1 U', '   1', '   1', "
               "CASE WHEN n <= %3 THEN 'ROC' ELSE 'ROB' END, 'PR001', "
               "0, 100, 200 + n % 50, 0, 180, 220, '1', '  UN' FROM s;"
               "INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA, IdMoneda) VALUES "
               "('||||', 'ROBOT     GRUPO DE PRUEBA', NULL, 'V', '1'), ('R001', 'ROBOT UNO', 'ROBOT', 'V', '1'), "
               "('R002', 'ROBOT DOS', 'ROBOT', 'V', '1'), ('R003', 'ROBOT TRES', 'ROBOT', 'V', '1');"
               "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO, idunidad, "
               "IdMoneda, coniva, COSTO, Precio1, Precio3, Precio4, Precio5) "
               "SELECT l.IdLista, 'V', a.IDARTICULO, l.nombre, 'ROBOT', a.Descripcion, a.IDUNIDAD, '1', 1, a.COSTO, "
               "a.PRECIO1, %2, a.PRECIO4, a.PRECIO5 FROM V_MA_ARTICULOS a JOIN V_MA_PRECIOSCAB l ON l.Grupo = 'ROBOT' "
               "WHERE a.idfamilia IN ('ROB', 'ROC');")
        .arg(kArticulos)
        .arg(kPrecioInicial)
        .arg(kArticulosCarga);
}

const QStringList kGuionCarga = {QStringLiteral("numero %1").arg(kRelvanta), QStringLiteral("grupo ROBOT"),
                                 QStringLiteral("competidor Uno"), QStringLiteral("cargar"),
                                 QStringLiteral("filtros ROB,ROC"), QStringLiteral("cerrar")};
const QStringList kGuionCargaParcial = {QStringLiteral("numero %1").arg(kRelvanta), QStringLiteral("grupo ROBOT"),
                                        QStringLiteral("competidor Uno"), QStringLiteral("cargar"),
                                        QStringLiteral("filtros ROC"), QStringLiteral("cerrar")};
const QStringList kGuionFinalizar = {QStringLiteral("numero %1").arg(kRelvanta), QStringLiteral("finalizar"),
                                     QStringLiteral("cerrar")};
const QStringList kGuionReinicio = {QStringLiteral("numero %1").arg(kRelvanta), QStringLiteral("cerrar")};

// A stored row's columns but its ID, as text.
const QString kColumnas = QStringLiteral(
    "IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, Relvanta1, Relvanta2, Relvanta3, "
    "IdRelvanta, Fechacarga, Observaciones, IdLista, Grupo, Finalizado, Usuario, Competidor1, Competidor2, "
    "Competidor3, DatosOferta");

QString TextoFila(const std::vector<QVariant>& f) {
    QStringList r;
    for (const QVariant& v : f)
        r << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    return r.join(QLatin1Char('|'));
}

std::map<QString, QString> FilasRelvanta(Sqlite& db) {
    std::map<QString, QString> r;
    for (const auto& f : db.Filas(QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE IdRelvanta = %2")
                                      .arg(kColumnas)
                                      .arg(kRelvanta)))
        r[f.at(0).toString()] = TextoFila(f);
    return r;
}

class RobotCaidas : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Robot().isEmpty())
            return;
        dir_ = new QTemporaryDir;
        base_ = new BaseDePrueba({(RutaFuente() + QStringLiteral("/db/demo.sql"))}, {Articulos()});
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        ASSERT_TRUE(CopiarBase(base_->Ruta(), Limpia()));

        // The bulk run played once to its end: the rows every kill is compared with, how long it takes, and
        // the relvanta the finalizing runs start from.
        ASSERT_TRUE(CopiarBase(Limpia(), Llena()));
        QTemporaryDir config;
        Corrida c;
        ASSERT_TRUE(c.Iniciar(kGuionCarga, Llena(), config.path()));
        ASSERT_TRUE(c.Esperar(QStringLiteral("FASE filtros"))) << c.Todo().toStdString();
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(c.Esperar(QStringLiteral("HECHO filtros"), 120000)) << c.Todo().toStdString();
        msCarga_ = t.elapsed() * kArticulosCarga / kArticulos;
        ASSERT_TRUE(c.Terminar());
        ASSERT_TRUE(c.TerminoBien()) << c.Todo().toStdString();
        {
            Sqlite db(Llena());
            ASSERT_TRUE(db.Valida());
            *referencia_ = FilasRelvanta(db);
            ASSERT_EQ(static_cast<int>(referencia_->size()), kArticulos) << c.Todo().toStdString();
            // Competitor prices on every row; some rows leave one or two out.
            ASSERT_TRUE(db.Ejecutar(QStringLiteral(
                "UPDATE V_MV_RELVANTA SET Relvanta1 = 300 + ID % 7, Relvanta2 = CASE WHEN ID % 5 = 0 THEN NULL ELSE "
                "290 + ID % 13 END, Relvanta3 = CASE WHEN ID % 3 = 0 THEN 0 ELSE 295 + ID % 11 END "
                "WHERE IdRelvanta = %1").arg(kRelvanta)));
            ASSERT_TRUE(db.Ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
        }

        // Finalizing played once to its end, for its length.
        QTemporaryDir prueba;
        const QString ruta = prueba.filePath(QStringLiteral("rv.db"));
        ASSERT_TRUE(CopiarBase(Llena(), ruta));
        Corrida f;
        ASSERT_TRUE(f.Iniciar(kGuionFinalizar, ruta, config.path()));
        ASSERT_TRUE(f.Esperar(QStringLiteral("FASE finalizar"))) << f.Todo().toStdString();
        t.restart();
        ASSERT_TRUE(f.Esperar(QStringLiteral("HECHO finalizar"))) << f.Todo().toStdString();
        msFinalizar_ = t.elapsed();
        ASSERT_TRUE(f.Terminar());
        ASSERT_TRUE(f.TerminoBien()) << f.Todo().toStdString();
        Sqlite db(ruta);
        ASSERT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND Finalizado = 1")
                               .arg(kRelvanta))
                      .toInt(),
                  kArticulos);
    }
    static void TearDownTestSuite() {
        delete base_;
        delete dir_;
        base_ = nullptr;
        dir_ = nullptr;
    }
    void SetUp() override {
        if (Robot().isEmpty())
            RV_OMITIR_SIN("the test driver is not built");
        ASSERT_NE(dir_, nullptr);
        ASSERT_FALSE(referencia_->empty()) << "the fixture was not built";
        const QByteArray s = qgetenv("RV_SEMILLA");
        semilla_ = s.isEmpty() ? std::random_device{}() : s.toUInt();
        RecordProperty("semilla", static_cast<int>(semilla_));
    }

    static QString Limpia() { return dir_->filePath(QStringLiteral("limpia.db")); }
    static QString Llena() { return dir_->filePath(QStringLiteral("llena.db")); }

    // Plays `guion` on a copy of `origen` and kills it a random time after the phase `fase` begins (up to a
    // little more than the phase takes); the copy is left in `ruta`. True when the kill came before the
    // phase ended.
    bool Matar(const QStringList& guion, const QString& origen, const QString& ruta, const QString& fase,
               qint64 msFase, std::mt19937& azar) {
        EXPECT_TRUE(CopiarBase(origen, ruta));
        QTemporaryDir config;
        Corrida c;
        EXPECT_TRUE(c.Iniciar(guion, ruta, config.path()));
        EXPECT_TRUE(c.Esperar(QStringLiteral("FASE ") + fase)) << c.Todo().toStdString();
        std::uniform_int_distribution<int> espera(0, static_cast<int>(msFase * 6 / 5) + 5);
        QThread::msleep(static_cast<unsigned long>(espera(azar)));
        const bool dentro = !c.Esperar(QStringLiteral("HECHO ") + fase, 0);
        c.Matar();
        return dentro;
    }

    // The file is sound, and the statistics file beside it too when there is one.
    static void Integra(const QString& ruta) {
        for (const QString& r : {ruta, QFileInfo(ruta).path() + QStringLiteral("/rv.estadisticas.db")}) {
            if (!QFileInfo::exists(r))
                continue;
            Sqlite db(r);
            ASSERT_TRUE(db.Valida()) << r.toStdString() << ": " << db.Error().toStdString();
            EXPECT_EQ(db.Integridad(), QStringLiteral("ok")) << r.toStdString();
        }
    }

    // The program starts on the killed file, opens the relvanta and closes without a box, and leaves no
    // reservation held by the killed run.
    static void Reiniciar(const QString& ruta) {
        QTemporaryDir config;
        Corrida c;
        ASSERT_TRUE(c.Iniciar(kGuionReinicio, ruta, config.path()));
        ASSERT_TRUE(c.Terminar());
        EXPECT_TRUE(c.TerminoBien()) << c.Todo().toStdString();
        EXPECT_TRUE(c.Con(QStringLiteral("CAJA ")).isEmpty()) << c.Todo().toStdString();
        Sqlite db(ruta);
        EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE TC = 'FRRV' AND USUARIO IS NOT NULL"))
                      .toInt(),
                  0);
        Integra(ruta);
    }

    static inline QTemporaryDir* dir_ = nullptr;
    static inline BaseDePrueba* base_ = nullptr;
    static inline std::map<QString, QString>* referencia_ = new std::map<QString, QString>;
    static inline qint64 msCarga_ = 0, msFinalizar_ = 0;
    unsigned semilla_ = 0;
};

}  // namespace

TEST_F(RobotCaidas, UnaCargaMasivaMatadaGuardaFilasEnterasDeATransaccionesCompletas) {
    std::mt19937 azar(semilla_);
    int dentro = 0;
    QStringList guardadas;
    for (int i = 0; i < kIntentosCarga; ++i) {
        SCOPED_TRACE(testing::Message() << "seed " << semilla_ << ", trial " << i);
        QTemporaryDir prueba;
        const QString ruta = prueba.filePath(QStringLiteral("rv.db"));
        dentro += Matar(kGuionCargaParcial, Limpia(), ruta, QStringLiteral("filtros"), msCarga_, azar) ? 1 : 0;
        Integra(ruta);
        {
            Sqlite db(ruta);
            const auto filas = FilasRelvanta(db);
            const int n = static_cast<int>(filas.size());
            EXPECT_TRUE(n % kFilasPorTransaccion == 0 || n == kArticulosCarga) << n << " rows stored";
            guardadas << QString::number(n);
            EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(kRelvanta))
                          .toInt(),
                      n)
                << "an article stored twice";
            for (const auto& [articulo, fila] : filas) {
                const auto ref = referencia_->find(articulo);
                ASSERT_NE(ref, referencia_->end()) << articulo.toStdString();
                ASSERT_EQ(fila, ref->second);
            }
        }
        if (i == 0 || i == kIntentosCarga - 1)
            Reiniciar(ruta);
    }
    EXPECT_GT(dentro, 0) << "no kill fell inside the bulk run";
    std::printf("seed %u: %d of %d kills inside the bulk run (%lld ms); rows left: %s\n", semilla_, dentro,
                kIntentosCarga, static_cast<long long>(msCarga_), qPrintable(guardadas.join(QLatin1Char(' '))));
}

TEST_F(RobotCaidas, UnaFinalizacionMatadaEsTodoONada) {
    std::mt19937 azar(semilla_);
    int dentro = 0, hechas = 0;
    // The prices finalizing writes: per article, the lowest competitor price above 0.
    std::map<QString, double> esperado;
    {
        Sqlite db(Llena());
        for (const auto& f : db.Filas(QStringLiteral(
                 "SELECT IdArticulo, MIN(CASE WHEN p > 0 THEN p END) FROM (SELECT IdArticulo, Relvanta1 AS p FROM "
                 "V_MV_RELVANTA WHERE IdRelvanta = %1 UNION ALL SELECT IdArticulo, Relvanta2 FROM V_MV_RELVANTA WHERE "
                 "IdRelvanta = %1 UNION ALL SELECT IdArticulo, Relvanta3 FROM V_MV_RELVANTA WHERE IdRelvanta = %1) "
                 "GROUP BY IdArticulo").arg(kRelvanta)))
            esperado[f.at(0).toString()] = f.at(1).toDouble();
    }
    ASSERT_EQ(static_cast<int>(esperado.size()), kArticulos);
    for (int i = 0; i < kIntentosFinalizar; ++i) {
        SCOPED_TRACE(testing::Message() << "seed " << semilla_ << ", trial " << i);
        QTemporaryDir prueba;
        const QString ruta = prueba.filePath(QStringLiteral("rv.db"));
        dentro += Matar(kGuionFinalizar, Llena(), ruta, QStringLiteral("finalizar"), msFinalizar_, azar) ? 1 : 0;
        Integra(ruta);
        {
            Sqlite db(ruta);
            const int finalizadas =
                db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1 AND Finalizado <> 0")
                             .arg(kRelvanta))
                    .toInt();
            ASSERT_TRUE(finalizadas == 0 || finalizadas == kArticulos) << finalizadas << " rows finalized";
            hechas += finalizadas > 0 ? 1 : 0;
            const auto precios = db.Filas(QStringLiteral("SELECT IDARTICULO, IDLISTA, Precio3, IdRelvanta FROM V_MA_PRECIOS "
                                                         "WHERE TIPOLISTA = 'V' AND IDLISTA IN ('R001', 'R002', 'R003')"));
            ASSERT_EQ(static_cast<int>(precios.size()), 3 * kArticulos);
            int escritos = 0;
            for (const auto& p : precios) {
                const bool escrito = !p.at(3).isNull() && p.at(3).toInt() == kRelvanta;
                escritos += escrito ? 1 : 0;
                const double precio = p.at(2).toDouble();
                if (finalizadas == 0)
                    ASSERT_EQ(precio, kPrecioInicial) << TextoFila(p).toStdString();
                else
                    ASSERT_EQ(precio, esperado.at(p.at(0).toString())) << TextoFila(p).toStdString();
            }
            EXPECT_EQ(escritos, finalizadas == 0 ? 0 : 3 * kArticulos);
        }
        if (i == 0 || i == kIntentosFinalizar - 1)
            Reiniciar(ruta);
    }
    EXPECT_GT(dentro, 0) << "no kill fell inside finalizing";
    std::printf("seed %u: %d of %d kills inside finalizing (%lld ms); finalized: %d\n", semilla_, dentro,
                kIntentosFinalizar, static_cast<long long>(msFinalizar_), hechas);
}

// Killed inside the write itself: the program stops in the commit of a cell save, of GRABAR (the cell left
// in the editor) and of a number reservation, with the write lock held (checked from outside), and is
// killed there. Nothing of that write is in the file, the file is sound, and the program starts on it again.
TEST_F(RobotCaidas, MatadoDentroDeUnaEscrituraNoQuedaNadaAMedias) {
    struct Caso {
        const char* nombre;
        QStringList guion;
        QString cuenta;   // what the killed write would have changed
    };
    const QString fila1001 = QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE trim(IdArticulo) = '1001'");
    const Caso casos[] = {
        {"cell save",
         {QStringLiteral("lista 0001"), QStringLiteral("cargar"), QStringLiteral("pausar"), QStringLiteral("articulo 1001")},
         fila1001},
        {"GRABAR",
         {QStringLiteral("lista 0001"), QStringLiteral("cargar"), QStringLiteral("articulo 1001"),
          QStringLiteral("pendiente relvanta1 77"), QStringLiteral("pausar"), QStringLiteral("grabar")},
         QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE Relvanta1 = 77")},
        {"number reservation", {QStringLiteral("lista 0001"), QStringLiteral("pausar"), QStringLiteral("cargar")},
         QStringLiteral("SELECT COUNT(*) || '/' || COUNT(USUARIO) FROM V_MV_CTROL_CPTE")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QTemporaryDir prueba, config;
        const QString ruta = prueba.filePath(QStringLiteral("rv.db"));
        ASSERT_TRUE(CopiarBase(Limpia(), ruta));
        QString antes;
        {
            Sqlite db(ruta);
            antes = db.Valor(c.cuenta).toString();
        }
        Corrida r;
        ASSERT_TRUE(r.Iniciar(c.guion, ruta, config.path()));
        ASSERT_TRUE(r.Esperar(QStringLiteral("FASE ") + c.guion.last())) << r.Todo().toStdString();
        ASSERT_TRUE(r.Esperar(QStringLiteral("ESCRIBIENDO"))) << r.Todo().toStdString();
        {
            Sqlite db(ruta);
            EXPECT_TRUE(db.EscrituraTomada()) << "the kill must fall inside the write";
        }
        EXPECT_FALSE(r.Esperar(QStringLiteral("HECHO ") + c.guion.last(), 0));
        r.Matar();
        Integra(ruta);
        {
            Sqlite db(ruta);
            EXPECT_EQ(db.Valor(c.cuenta).toString(), antes) << r.Todo().toStdString();
        }
        Reiniciar(ruta);
    }
}

// A termination signal while the article cell's editor holds a code that does not exist: nobody is there to
// answer, the text is dropped, and the program ends as from its close box (reservation released).
TEST_F(RobotCaidas, UnaSenalConUnCodigoInvalidoEnElEditorTerminaElPrograma) {
    QTemporaryDir prueba, config;
    const QString ruta = prueba.filePath(QStringLiteral("rv.db"));
    ASSERT_TRUE(CopiarBase(Limpia(), ruta));
    Corrida r;
    ASSERT_TRUE(r.Iniciar({QStringLiteral("lista 0001"), QStringLiteral("cargar"),
                           QStringLiteral("pendiente articulo NOEXISTE"), QStringLiteral("esperar")},
                          ruta, config.path()));
    ASSERT_TRUE(r.Esperar(QStringLiteral("FASE esperar"))) << r.Todo().toStdString();
    ::kill(static_cast<pid_t>(r.Pid()), SIGTERM);
    ASSERT_TRUE(r.Terminar(30000)) << r.Todo().toStdString();
    EXPECT_TRUE(r.TerminoBien()) << r.Todo().toStdString();
    EXPECT_TRUE(r.Con(QStringLiteral("CAJA ")).isEmpty()) << r.Todo().toStdString();
    Sqlite db(ruta);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE USUARIO IS NOT NULL")).toInt(), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE trim(IdArticulo) = 'NOEXISTE'")).toInt(), 0);
    EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt(), 0);
}
