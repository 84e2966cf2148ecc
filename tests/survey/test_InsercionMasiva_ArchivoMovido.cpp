// The company file removed or renamed while a bulk run writes into it: the run stops at the first write after
// it, never says it added anything ("Se agregaron satisfactoriamente ..."), and says in its closing message that
// the file is no longer in its place, also when the file went after the run's last write and before that
// message. A renamed file holds exactly the transactions committed before it went.
#include "PruebaInsercionMasiva.h"

#include "core/AccesoDatos.h"
#include "framework/EjecutorSql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/ProcesoRobot.h"

using namespace prueba_masiva;

namespace {

constexpr int kArticulosMovidos = 30;
constexpr int kPorTransaccion = 5;
constexpr qint32 kOrigenMovido = 60;
constexpr qint32 kDestinoMovido = 70;

// Articles "M1".."M30", priced in list 0001, all of them in relvanta 60.
const QString kArticulosOrigen = QStringLiteral(
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
    " INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, EnComodato, PRECIO1, PRECIO2, Moneda)"
    " SELECT printf('%25s', 'M' || i), 'M' || i, '1 U', '   1', 0, i, 0, '1' FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
    " INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IdMoneda, coniva, Precio1)"
    " SELECT '0001', 'V', printf('%25s', 'M' || i), '1', 0, 100 + i FROM n;"
    "INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Finalizado) SELECT IDARTICULO, %2, 0 FROM V_MA_ARTICULOS "
    "WHERE trim(IDARTICULO) LIKE 'M%' ORDER BY IDARTICULO;");

int FilasEn(const QString& ruta, qint32 relvanta) {
    return proceso_robot::Sqlite(ruta)
        .Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(relvanta))
        .toInt();
}

class InsercionMasivaArchivoMovido : public PruebaMasiva {};

}   // namespace

TEST_F(InsercionMasivaArchivoMovido, UnArchivoBorradoORenombradoAMitadDeLaCargaNoSeDaPorGuardado) {
    struct Caso {
        bool renombrado;
        int trasRegistro;   // the file goes once this many records were handled
        int guardadas;      // rows committed before it went
    };
    const Caso casos[] = {
        {false, 1, 0}, {false, 12, 10}, {false, kArticulosMovidos, kArticulosMovidos},
        {true, 1, 0},  {true, 12, 10},  {true, kArticulosMovidos, kArticulosMovidos},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << (c.renombrado ? "renamed" : "removed") << " after record " << c.trasRegistro);
        ASSERT_NO_FATAL_FAILURE(PrepararDemo({kArticulosOrigen.arg(kArticulosMovidos).arg(kOrigenMovido)}));
        LimpiarMensajes();
        const QString ruta = base_->Ruta();
        const QString movido = ruta + QStringLiteral(".movido");
        OpcionesInsercion o;
        o.FilasPorTransaccion = kPorTransaccion;
        o.AlAvanzar = [&](int n) {
            if (n != c.trasRegistro)
                return;
            if (c.renombrado)
                ASSERT_TRUE(QFile::rename(ruta, movido));
            else
                ASSERT_TRUE(QFile::remove(ruta));
        };
        const ResultadoInsercion r = InsertarDeOtraRelvanta(Destino(kDestinoMovido, Lista0001()), kOrigenMovido, totales_, o);

        EXPECT_TRUE(r.ArchivoMovido);
        EXPECT_EQ(r.Insertados, c.guardadas);
        ASSERT_EQ(Mensajes().size(), 1u);
        const MensajeMostrado& m = Mensajes().back();
        EXPECT_FALSE(m.texto.contains(QStringLiteral("satisfactoriamente"))) << m.texto.toStdString();
        EXPECT_TRUE(m.texto.startsWith(QStringLiteral("La base de datos \"%1\" ya no está en su lugar").arg(ruta)))
            << m.texto.toStdString();
        EXPECT_EQ(m.estilo & vb::vbCritical, vb::vbCritical);
        EXPECT_EQ(m.titulo, TituloAvisoOperador);
        EXPECT_EQ(m.texto.contains(QStringLiteral("Los %1 Items grabados antes").arg(c.guardadas)), c.guardadas > 0)
            << m.texto.toStdString();
        EXPECT_EQ(r.Mensaje, m.texto);

        // Closed, the connection leaves what it committed in the file it had open.
        LiberarDatos();
        EXPECT_FALSE(QFileInfo::exists(ruta)) << "something made the name anew";
        if (c.renombrado) {
            EXPECT_EQ(FilasEn(movido, kDestinoMovido), c.guardadas);
        }
        totales_.reset();
    }
}
