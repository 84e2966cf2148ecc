// Bulk loads and re-pricing played by the scripted driver on the real program and a real database, where a
// list is in dollars: a day without its rate leaves an article without a price (never a price of 0, in a
// list group too), an offer on that list is taken to pesos at the day's rate as the list price is, and a
// disk that fills up during a load into a group is said plainly with the articles counted once.
#include "support/RutaFuente.h"
#include "ProcesoRobot.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "support/BaseDePrueba.h"
#include "support/Omitir.h"

using namespace proceso_robot;

namespace {

constexpr double kTasa = 1000;   // pesos per dollar, today

// Family DOL in group DOLAR: G005 in dollars (tried first), G105 in pesos. D1 only in G005, D2 in both, D3
// only in G105. Family DOF in list U001 (dollars, on its own): D4 with a list offer of 0.70 dollars, D5 with
// an insert offer of 1.50 dollars, D6 without an offer. Family LLE: many articles in the three lists of group
// LLENO (pesos).
const QString kDatos = QStringLiteral(
    "UPDATE ta_cotizacion SET Moneda2 = %1 WHERE fecha_hora = date('now', 'localtime');"
    "INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('DOL', 'EN DOLARES'), ('DOF', 'OFERTAS EN DOLARES'), "
    "('LLE', 'MUCHOS ARTICULOS');"
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, IdRubro, idfamilia, cuentaproveedor, "
    "EnComodato, COSTO, PRECIO1, PRECIO2, PRECIO4, PRECIO5, Moneda, IDUNIDAD) VALUES "
    "(printf('%25s', 'D1'), 'SOLO EN DOLARES', '1 U', '   1', '   1', 'DOL', 'PR001', 0, 1, 1, 0, 1, 1, '1', '  UN'),"
    "(printf('%25s', 'D2'), 'EN LAS DOS', '1 U', '   1', '   1', 'DOL', 'PR001', 0, 1, 1, 0, 1, 1, '1', '  UN'),"
    "(printf('%25s', 'D3'), 'SOLO EN PESOS', '1 U', '   1', '   1', 'DOL', 'PR001', 0, 1, 1, 0, 1, 1, '1', '  UN'),"
    "(printf('%25s', 'D4'), 'OFERTA DE LISTA', '1 U', '   1', '   1', 'DOF', 'PR001', 0, 1, 1, 0, 1, 1, '1', '  UN'),"
    "(printf('%25s', 'D5'), 'OFERTA INSERT', '1 U', '   1', '   1', 'DOF', 'PR001', 0, 1, 1, 0, 1, 1, '1', '  UN'),"
    "(printf('%25s', 'D6'), 'SIN OFERTA', '1 U', '   1', '   1', 'DOF', 'PR001', 0, 1, 1, 0, 1, 1, '1', '  UN');"
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, IdRubro, idfamilia, cuentaproveedor, "
    "EnComodato, COSTO, PRECIO1, PRECIO2, PRECIO4, PRECIO5, Moneda, IDUNIDAD) "
    "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %2) "
    "SELECT printf('%25s', 30000 + n), 'ARTICULO NUMERO ' || n || ' CON UNA DESCRIPCION LARGA', '1 U', '   1', '   1', "
    "'LLE', 'PR001', 0, 100, 200, 0, 180, 220, '1', '  UN' FROM s;"
    "INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA, IdMoneda) VALUES "
    "('||||', 'DOLAR     GRUPO CON DOLARES', NULL, 'V', '1'), ('G005', 'DOLARES DEL GRUPO', 'DOLAR', 'V', '2'), "
    "('G105', 'PESOS DEL GRUPO', 'DOLAR', 'V', '1'), ('U001', 'UNA LISTA EN DOLARES', NULL, 'V', '2'), "
    "('||||', 'LLENO     GRUPO DE TRES', NULL, 'V', '1'), ('L001', 'LLENO UNO', 'LLENO', 'V', '1'), "
    "('L002', 'LLENO DOS', 'LLENO', 'V', '1'), ('L003', 'LLENO TRES', 'LLENO', 'V', '1');"
    "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, idunidad, IdMoneda, coniva, COSTO, "
    "Precio1, Precio2, FHOFERTADESDE, FHOFERTAHASTA) VALUES "
    "('G005', 'V', printf('%25s', 'D1'), 'DOLARES DEL GRUPO', 'DOLAR', '  UN', '2', 0, 1, 5, NULL, NULL, NULL),"
    "('G005', 'V', printf('%25s', 'D2'), 'DOLARES DEL GRUPO', 'DOLAR', '  UN', '2', 0, 1, 2, NULL, NULL, NULL),"
    "('G105', 'V', printf('%25s', 'D2'), 'PESOS DEL GRUPO', 'DOLAR', '  UN', '1', 0, 1, 1234, NULL, NULL, NULL),"
    "('G105', 'V', printf('%25s', 'D3'), 'PESOS DEL GRUPO', 'DOLAR', '  UN', '1', 0, 1, 800, NULL, NULL, NULL),"
    "('U001', 'V', printf('%25s', 'D4'), 'UNA LISTA EN DOLARES', NULL, '  UN', '2', 0, 1, 4.2, 0.7, "
    "date('now', 'localtime', '-2 days'), date('now', 'localtime', '+5 days')),"
    "('U001', 'V', printf('%25s', 'D5'), 'UNA LISTA EN DOLARES', NULL, '  UN', '2', 0, 1, 2, NULL, NULL, NULL),"
    "('U001', 'V', printf('%25s', 'D6'), 'UNA LISTA EN DOLARES', NULL, '  UN', '2', 0, 1, 4, NULL, NULL, NULL);"
    "INSERT INTO V_MV_INSERT (idinsert, IDARTICULO, Descripcion, VIGENCIADESDE, VIGENCIAHASTA, FINALIZADO, IDLISTA, "
    "GRUPO, PrecioOferta) VALUES (901, printf('%25s', 'D5'), 'Oferta en dolares', date('now', 'localtime', '-1 days'), "
    "date('now', 'localtime', '+3 days'), 1, 'U001', NULL, 1.5);"
    "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, GRUPO, DESCRIPCIONARTICULO, idunidad, IdMoneda, "
    "coniva, COSTO, Precio1) SELECT l.IdLista, 'V', a.IDARTICULO, l.nombre, 'LLENO', a.Descripcion, a.IDUNIDAD, '1', 0, "
    "a.COSTO, a.PRECIO1 FROM V_MA_ARTICULOS a JOIN V_MA_PRECIOSCAB l ON l.Grupo = 'LLENO' WHERE a.idfamilia = 'LLE';");

constexpr int kLlenos = 2500;   // more than one transaction of the bulk run (1,000 rows)

const QString kSinCotizacionHoy = QStringLiteral("DELETE FROM ta_cotizacion WHERE fecha_hora = date('now', 'localtime')");

class RobotPreciosCotizacion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (Robot().isEmpty())
            return;
        base_ = new BaseDePrueba({RutaFuente() + QStringLiteral("/db/demo.sql")}, {kDatos.arg(kTasa).arg(kLlenos)});
    }
    static void TearDownTestSuite() {
        delete base_;
        base_ = nullptr;
    }
    void SetUp() override {
        if (Robot().isEmpty())
            RV_OMITIR_SIN("the scripted driver is not built");
        ASSERT_TRUE(base_->Valida()) << base_->Error().toStdString();
        ASSERT_TRUE(dir_.isValid() && config_.isValid());
        ruta_ = dir_.filePath(QStringLiteral("rv.db"));
        ASSERT_TRUE(CopiarBase(base_->Ruta(), ruta_));
    }

    // Plays the script to its end; the driver's lines.
    Corrida& Jugar(const QStringList& guion, const std::function<void()>& enLaBarrera = {}) {
        corrida_ = std::make_unique<Corrida>();
        EXPECT_TRUE(corrida_->Iniciar(guion, ruta_, config_.path()));
        if (enLaBarrera) {
            EXPECT_TRUE(corrida_->Esperar(QStringLiteral("FASE barrera"), 120000)) << corrida_->Todo().toStdString();
            enLaBarrera();
            QFile f(Barrera());
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        EXPECT_TRUE(corrida_->Terminar(180000)) << corrida_->Todo().toStdString();
        EXPECT_TRUE(corrida_->TerminoBien()) << corrida_->Todo().toStdString();
        return *corrida_;
    }
    QString Barrera() const { return dir_.filePath(QStringLiteral("barrera")); }
    // The stored price of each article of the relvanta the driver loaded, as "code=price".
    QStringList Precios() {
        const QStringList numeros = corrida_ ? corrida_->Con(QStringLiteral("NUMERO ")) : QStringList();
        EXPECT_FALSE(numeros.isEmpty());
        Sqlite db(ruta_);
        QStringList r;
        for (const auto& f : db.Filas(QStringLiteral("SELECT trim(IdArticulo), Precio FROM V_MV_RELVANTA WHERE IdRelvanta = "
                                                     "%1 ORDER BY IdArticulo").arg(numeros.value(0).toInt())))
            r << f[0].toString() + u'=' + QString::number(f[1].toDouble());
        return r;
    }
    void Ejecutar(const QString& sql) {
        Sqlite db(ruta_);
        ASSERT_TRUE(db.Ejecutar(sql));
    }
    // The boxes the driver printed whose text contains `texto`.
    static QStringList Cajas(const Corrida& c, const QString& texto) { return c.Con(QStringLiteral("CAJA ")).filter(texto); }

    static inline BaseDePrueba* base_ = nullptr;
    QTemporaryDir dir_, config_;
    QString ruta_;
    std::unique_ptr<Corrida> corrida_;
};

QStringList Guion(const QString& seleccion, const QString& familia, const QStringList& despues = {}) {
    return QStringList{seleccion, QStringLiteral("competidor Uno"), QStringLiteral("cargar"),
                       QStringLiteral("filtros ") + familia} +
           despues + QStringList{QStringLiteral("cerrar")};
}

}  // namespace

// A group whose dollar list has no rate today: the article only that list prices gets no price (not 0) and
// is counted; the others are priced by the pesos list. Loaded with the rate, then re-priced without it: that
// article keeps its price.
TEST_F(RobotPreciosCotizacion, EnUnGrupoSinCotizacionElArticuloQuedaSinPrecio) {
    Ejecutar(kSinCotizacionHoy);
    Corrida& c = Jugar(Guion(QStringLiteral("grupo DOLAR"), QStringLiteral("DOL")));
    EXPECT_EQ(Precios(), (QStringList{QStringLiteral("D2=1234"), QStringLiteral("D3=800")}));
    const QStringList cierre = Cajas(c, QStringLiteral("Se agregaron satisfactoriamente 2 Items"));
    ASSERT_EQ(cierre.size(), 1) << c.Todo().toStdString();
    EXPECT_TRUE(cierre[0].contains(QStringLiteral("1 artículos sin precio (no se agregaron)"))) << cierre[0].toStdString();
    EXPECT_TRUE(cierre[0].contains(QStringLiteral("D1: sin cotización del día"))) << cierre[0].toStdString();
}

TEST_F(RobotPreciosCotizacion, EnUnGrupoSinCotizacionNoSeRepreciaACero) {
    Corrida& c = Jugar(Guion(QStringLiteral("grupo DOLAR"), QStringLiteral("DOL"),
                             {QStringLiteral("barrera ") + Barrera(), QStringLiteral("actualizar")}),
                       [&] {
                           EXPECT_EQ(Precios(), (QStringList{QStringLiteral("D1=5000"), QStringLiteral("D2=2000"),
                                                             QStringLiteral("D3=800")}));
                           Ejecutar(kSinCotizacionHoy);
                       });
    // D1 keeps its price; D2 is priced by the pesos list now.
    EXPECT_EQ(Precios(), (QStringList{QStringLiteral("D1=5000"), QStringLiteral("D2=1234"), QStringLiteral("D3=800")}));
    const QStringList cierre = Cajas(c, QStringLiteral("Precios actualizados: 1"));
    ASSERT_EQ(cierre.size(), 1) << c.Todo().toStdString();
    EXPECT_TRUE(cierre[0].contains(QStringLiteral("1 artículos sin precio (conservan su precio)"))) << cierre[0].toStdString();
}

// Offers on a dollar list are dollars too: taken to pesos at the day's rate; without it, no price at all,
// on a load and on re-pricing.
TEST_F(RobotPreciosCotizacion, LaOfertaDeUnaListaEnDolaresSeConvierte) {
    Corrida& c = Jugar(Guion(QStringLiteral("lista U001"), QStringLiteral("DOF"),
                             {QStringLiteral("barrera ") + Barrera(), QStringLiteral("actualizar")}),
                       [&] {
                           EXPECT_EQ(Precios(), (QStringList{QStringLiteral("D4=700"), QStringLiteral("D5=1500"),
                                                             QStringLiteral("D6=4000")}));
                           Sqlite db(ruta_);
                           EXPECT_EQ(db.Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE DatosOferta LIKE "
                                                             "'Precio de Oferta%'")).toInt(), 2);
                           Ejecutar(kSinCotizacionHoy);
                       });
    EXPECT_EQ(Precios(), (QStringList{QStringLiteral("D4=700"), QStringLiteral("D5=1500"), QStringLiteral("D6=4000")}));
    const QStringList cierre = Cajas(c, QStringLiteral("Precios actualizados: 0"));
    ASSERT_EQ(cierre.size(), 1) << c.Todo().toStdString();
    EXPECT_TRUE(cierre[0].contains(QStringLiteral("3 artículos sin precio (conservan su precio)"))) << cierre[0].toStdString();
}

TEST_F(RobotPreciosCotizacion, SinCotizacionLaOfertaEnDolaresNoSeGuarda) {
    Ejecutar(kSinCotizacionHoy);
    Corrida& c = Jugar(Guion(QStringLiteral("lista U001"), QStringLiteral("DOF")));
    EXPECT_EQ(Precios(), QStringList());
    EXPECT_EQ(Cajas(c, QStringLiteral("3 artículos sin precio (no se agregaron)")).size(), 1) << c.Todo().toStdString();
}

// The disk fills up during a load into a group of three lists: no raw error box, the closing message says
// the disk is full and counts articles, each once.
TEST_F(RobotPreciosCotizacion, ConElDiscoLlenoEnUnGrupoSeDiceYSeCuentanArticulos) {
    Corrida& c = Jugar({QStringLiteral("grupo LLENO"), QStringLiteral("competidor Uno"), QStringLiteral("cargar"),
                        QStringLiteral("espacio 4"), QStringLiteral("filtros LLE"), QStringLiteral("cerrar")});
    const int guardados = Precios().size();
    EXPECT_LT(guardados, kLlenos);
    EXPECT_TRUE(Cajas(c, QStringLiteral("-2147217900")).isEmpty()) << c.Todo().toStdString();
    const QStringList cierre = Cajas(c, QStringLiteral("No se agregaron "));
    ASSERT_EQ(cierre.size(), 1) << c.Todo().toStdString();
    const QString texto = cierre[0].section(u'|', 2, -1);
    EXPECT_TRUE(texto.startsWith(QStringLiteral("El disco donde está la base de datos está lleno"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("Posiblemente"))) << texto.toStdString();
    EXPECT_FALSE(texto.contains(QStringLiteral("satisfactoriamente"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("No se agregaron %1 artículos:").arg(kLlenos - guardados))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("no se pudo grabar: el disco está lleno"))) << texto.toStdString();
    // The file is sound.
    Sqlite db(ruta_);
    EXPECT_EQ(db.Integridad(), QStringLiteral("ok"));
}
