// ConsultarTabla with the real pick-list dialog on a test database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>

#include "core/AccesoDatos.h"
#include "components/ListaSeleccion.h"
#include "framework/Busquedas.h"
#include "platform/Dialogos.h"
#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"

namespace {

// Picks the given row of the list and accepts; records the headers shown.
GanchoDialogo Elegir(int fila, QStringList* columnas = nullptr) {
    // The hook finds the grid named "grilla", optionally records its column headers, moves to the
    // row `fila` and clicks the cmdAceptar button, so the dialog closes as accepted.
    return [=](QDialog& d) {
        auto* g = d.findChild<QTableView*>(QStringLiteral("grilla"));
        if (columnas)
            for (int c = 0; c < g->model()->columnCount(); ++c)
                *columnas << g->model()->headerData(c, Qt::Horizontal).toString();
        g->setCurrentIndex(g->model()->index(fila, 0));
        d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
    };
}

// Connects gDatos() to a database with two cash boxes, '   1' and '   2', and points gConsultas()
// at a temporary file that only tests calling GeneraArchivoBusquedas create.
class ConsultarTablaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(AplicacionDePrueba(), nullptr);
        ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
        ASSERT_TRUE(base.Conectar(gDatos()));
        ASSERT_TRUE(dir.isValid());
        anterior = gConsultas().ArchivoDefiniciones();
        gConsultas().FijarArchivoDefiniciones(dir.filePath(QStringLiteral("consultas.qvl")));
        // Single selection, so accepting returns the one row that is current.
        gConsultas().MultiSeleccion = false;
        // Hooks and the record of dialogs run are cleared so no queued answer or earlier dialog
        // affects these tests.
        LimpiarGanchosDialogo();
        LimpiarDialogosEjecutados();
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        gConsultas().FijarArchivoDefiniciones(anterior);
        LiberarDatos();
    }
    BaseDePrueba base{{},
                      {QStringLiteral("INSERT INTO V_TA_Cajas (IdCajas, Descripcion) VALUES ('   1','CENTRAL'), "
                                      "('   2','DEPOSITO');")}};
    QTemporaryDir dir;
    QString anterior;
};

}  // namespace

TEST_F(ConsultarTablaTest, ConElArchivoDeDefinicionesSeEligeLaClaveDeLaFila) {
    GeneraArchivoBusquedas();
    QStringList columnas;
    EncolarGanchoDialogo(Elegir(1, &columnas));
    QString tabla = QStringLiteral("v_ta_cajas"), desc, codigo, extra = QStringLiteral("x");
    // Row 1 in IdCajas order is '   2'; the name keeps its spelling, desc becomes DESCRIPCION,
    // extra is emptied, and CampoClave is left as IDCajas.
    ConsultarTabla(tabla, desc, codigo, extra, 0, QStringLiteral("ORDER BY IdCajas"));
    EXPECT_EQ(tabla, QStringLiteral("v_ta_cajas"));
    EXPECT_EQ(desc, QStringLiteral("DESCRIPCION"));
    EXPECT_EQ(extra, QString());
    EXPECT_EQ(codigo, QStringLiteral("   2"));
    EXPECT_EQ(columnas.join(QLatin1Char('|')).toUpper(), QStringLiteral("DESCRIPCION|IDCAJAS"));
    EXPECT_EQ(gConsultas().CampoClave, QStringLiteral("IDCajas"));

    // cancelled: nothing chosen
    EncolarGanchoDialogo([](QDialog& d) { d.reject(); });
    tabla = QStringLiteral("V_TA_Cajas");
    ConsultarTabla(tabla, desc, codigo, extra, 0, QString());
    EXPECT_EQ(codigo, QString());
}

TEST_F(ConsultarTablaTest, SinArchivoYSinPermisoNoSeMuestraNadaYNoHayCodigo) {
    QString tabla = QStringLiteral("V_TA_Cajas"), desc, codigo, extra;
    // With no definitions file and 0 as the fifth argument, no dialog is run and codigo stays
    // empty.
    ConsultarTabla(tabla, desc, codigo, extra, 0, QString());
    EXPECT_EQ(codigo, QString());   // not the column name "IDCajas"
    EXPECT_TRUE(DialogosEjecutados().empty());
}

TEST_F(ConsultarTablaTest, SinArchivoConPermisoYSinDescripcionSeListanTodasLasColumnas) {
    QStringList columnas;
    EncolarGanchoDialogo(Elegir(0, &columnas));
    // a name no convention covers keeps the columns passed
    QString tabla = QStringLiteral("Control_Acceso"), desc, codigo = QStringLiteral("ID"), extra;
    // Control_Acceso has no convention, so the key ID passed in is kept; with 1 as the fifth
    // argument and no description, every column is listed, Maquina included.
    ASSERT_TRUE(base.EjecutarSqlite(QStringLiteral(
        "INSERT INTO Control_Acceso (ID, Maquina, Usuario) VALUES (41, 'PC1', 'ANA');")));
    ConsultarTabla(tabla, desc, codigo, extra, 1, QString());
    EXPECT_EQ(codigo, QStringLiteral("41"));
    EXPECT_TRUE(columnas.contains(QStringLiteral("Maquina")));
}

TEST_F(ConsultarTablaTest, UnNombreQueNoEsSqlNoLlegaALaBase) {
    GeneraArchivoBusquedas();
    QString tabla = QStringLiteral("V_TA_Cajas; DROP TABLE V_TA_Cajas"), desc = QStringLiteral("a"),
            codigo = QStringLiteral("b"), extra;
    // The name with a semicolon is refused with an exception before any dialog, and the table and
    // its row '   1' are still there afterwards.
    EXPECT_ANY_THROW(ConsultarTabla(tabla, desc, codigo, extra, 1, QString()));
    EXPECT_TRUE(DialogosEjecutados().empty());
    EXPECT_TRUE(gDatos().ExisteValor(QStringLiteral("V_TA_Cajas"), QStringLiteral("   1"), QStringLiteral("IdCajas")));
}
