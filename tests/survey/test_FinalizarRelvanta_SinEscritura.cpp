// Finalizing when no write can be taken: a full disk is told in the program's words (never the engine's
// "13 : database or disk is full"), and a company file removed or renamed before the batch or after its commit
// is a failure told, never "Relvanta Finalizada Correctamente".
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include "PruebaPrecios.h"
#include "app/ProcesoRobot.h"
#include "core/AccesoDatos.h"
#include "framework/EjecutorSql.h"
#include "survey/FinalizarRelvanta.h"

namespace {

constexpr qint32 kRelvantaSinEscritura = 12;
constexpr int kArticulosSinEscritura = 300;

// Relvanta 12: 300 articles with a competitor price and a long description; list L001 prices none of them,
// so finalizing inserts a row for each.
const QString kFijoSinEscritura = QStringLiteral(
    "INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('CLASEPRECIORELVANTA', '3');"
    "INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA) VALUES ('L001', 'LISTA UNO', NULL, 'V');"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
    " INSERT INTO V_MV_RELVANTA (IdArticulo, DescripcionArticulo, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, Finalizado)"
    " SELECT printf('%25s', 'F' || i), 'ARTICULO DE DESCRIPCION LARGA NUMERO ' || i, 10 + i, 0, 0, %2, 0 FROM n;");

int FinalizadasEn(const QString& ruta) {
    return proceso_robot::Sqlite(ruta).Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE Finalizado <> 0")).toInt();
}

// Renames the file at the first commit the connection writes to its WAL.
struct RenombrarAlConfirmar {
    QString de, a;
    bool hecho = false;
    static int Gancho(void* yo, sqlite3*, const char*, int) {
        auto* r = static_cast<RenombrarAlConfirmar*>(yo);
        if (!r->hecho)
            r->hecho = QFile::rename(r->de, r->a);
        return SQLITE_OK;
    }
};

class FinalizarSinEscritura : public prueba_precios::PruebaPrecios {
protected:
    void SetUp() override {
        PruebaPrecios::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({kFijoSinEscritura.arg(kArticulosSinEscritura).arg(kRelvantaSinEscritura)}));
        LimpiarMensajes();
    }
    static EntradaListaPrecios ListaUno() {
        return EntradaListaPrecios::Leer(EntradaListaPrecios::Armar(QStringLiteral("LISTA UNO"), QStringLiteral("L001")));
    }
};

}  // namespace

TEST_F(FinalizarSinEscritura, ConElDiscoLlenoSeDiceConPalabrasDelPrograma) {
    sqlite3* h = gDatos().ManejadorSqlite();
    ASSERT_TRUE(h);
    // The file may not grow by one page: as if the disk were full.
    ASSERT_EQ(sqlite3_exec(h, "PRAGMA max_page_count = 1", nullptr, nullptr, nullptr), SQLITE_OK);

    const ResultadoFinalizar r = FinalizarRelvanta(kRelvantaSinEscritura, ListaUno());
    EXPECT_EQ(r.Estado, EstadoFinalizar::FalloLote);
    EXPECT_TRUE(gDatos().SinEspacio(r.NumeroError)) << r.NumeroError;
    ASSERT_EQ(Mensajes().size(), 1u);
    const MensajeMostrado& m = Mensajes().front();
    EXPECT_EQ(m.titulo, TituloAvisoOperador);
    EXPECT_TRUE(m.texto.startsWith(QStringLiteral("No queda espacio libre en el disco de la base de datos"))) << m.texto.toStdString();
    EXPECT_FALSE(m.texto.contains(QStringLiteral("13 :"))) << m.texto.toStdString();
    EXPECT_FALSE(m.texto.contains(QStringLiteral("disk is full"))) << m.texto.toStdString();
    LiberarDatos();
    EXPECT_EQ(FinalizadasEn(base_->Ruta()), 0);
}

TEST_F(FinalizarSinEscritura, UnArchivoMovidoAntesDelLoteODespuesDeConfirmarloNoSeDaPorFinalizado) {
    for (const bool despues : {false, true}) {
        SCOPED_TRACE(despues ? "renamed after the commit" : "renamed before the batch");
        if (despues) {
            LiberarDatos();
            ASSERT_NO_FATAL_FAILURE(Preparar({kFijoSinEscritura.arg(kArticulosSinEscritura).arg(kRelvantaSinEscritura)}));
            LimpiarMensajes();
        }
        const QString ruta = base_->Ruta();
        const QString movido = ruta + QStringLiteral(".movido");
        RenombrarAlConfirmar gancho{ruta, movido};
        if (despues) {
            sqlite3_wal_hook(gDatos().ManejadorSqlite(), &RenombrarAlConfirmar::Gancho, &gancho);
        } else {
            ASSERT_TRUE(QFile::rename(ruta, movido));
        }

        const ResultadoFinalizar r = FinalizarRelvanta(kRelvantaSinEscritura, ListaUno());
        EXPECT_EQ(r.Estado, EstadoFinalizar::FalloLote);
        EXPECT_FALSE(r.Finalizada());
        EXPECT_EQ(r.NumeroError, AccesoDatos::NativoArchivoMovido);
        ASSERT_EQ(Mensajes().size(), 1u);
        const MensajeMostrado& m = Mensajes().front();
        EXPECT_TRUE(m.texto.startsWith(QStringLiteral("La base de datos \"%1\" ya no está en su lugar").arg(ruta))) << m.texto.toStdString();
        EXPECT_FALSE(m.texto.contains(QStringLiteral("Correctamente"))) << m.texto.toStdString();
        EXPECT_EQ(m.estilo & vb::vbCritical, vb::vbCritical);

        LiberarDatos();
        EXPECT_FALSE(QFileInfo::exists(ruta));
        // Before the batch nothing went into the file; after the commit, the file took it where it went.
        EXPECT_EQ(FinalizadasEn(movido), despues ? kArticulosSinEscritura : 0);
    }
}
