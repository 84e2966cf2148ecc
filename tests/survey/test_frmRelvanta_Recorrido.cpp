// A typical request from start to end on the real window over the demo database: the program starts with
// the next number proposed, the user fills the header and loads, types an article and its competitor
// prices, adds a family of articles in bulk, prices one of them, prints the report, re-prices the rows,
// finalizes and closes. Each step is checked on the window and in the database.
#include "PruebaRelvanta.h"

#include <QDialog>
#include <QDir>

#include "components/Reportes.h"
#include "components/TulvaBar.h"
#include "framework/ModGlobal.h"
#include "grid/QvDbGrid.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "survey/DatosRelvanta.h"
#include "survey/FrmFiltrosCarga.h"
#include "survey/InsercionMasiva.h"

using namespace prueba_relvanta;
namespace Col = DatosRelvanta::Columna;

namespace {

class Recorrido : public PruebaRelvanta {
protected:
    void TearDown() override {
        LimpiarGanchosDialogo();
        LimpiarDialogosEjecutados();
        LiberarReportes();
        PruebaRelvanta::TearDown();
    }
    FlexGrid& G() { return *V().QvDbGrid1->MsFlexGrid; }
    TextBox& Editor() { return *V().QvDbGrid1->TxtEdit; }
    void IrA(int fila, int columna) {
        G().Row(fila);
        G().Col(columna);
    }
    // The first key opens the editor on the current cell, the text is typed, Enter stores it.
    void Escribir(const QString& texto) {
        int tecla = texto.at(0).unicode();
        V().QvDbGrid1_MSFlexGridKeyPress(tecla);
        ASSERT_TRUE(Editor().Visible());
        Editor().Text(texto);
        int codigo = vb::vbKeyReturn, shift = 0;
        V().QvDbGrid1_txtEditKeyDown(codigo, shift);
    }
    long Contar(const QString& sql) { return Valor(sql).toLongLong(); }
    double PrecioLista(const QString& columna, const QString& articulo) {
        return Valor(QStringLiteral("SELECT %1 FROM V_MA_PRECIOS WHERE IDLISTA = '0001' AND TIPOLISTA = 'V' "
                                    "AND trim(IDARTICULO) = '%2'")
                         .arg(columna, articulo.trimmed()))
            .toDouble();
    }
    int FilaDe(const QString& articulo) {
        for (int f = 1; f < G().Rows(); ++f)
            if (G().TextMatrix(f, Col::IdArticulo).trimmed() == articulo)
                return f;
        return -1;
    }
};

}  // namespace

TEST_F(Recorrido, UnaRelvantaDeInicioAFin) {
    Preparar();
    QTemporaryDir salida;
    LiberarReportes();
    gReportes().setCarpetaSalida(salida.path());
    LimpiarDialogosEjecutados();

    // Start-up: header mode, the next free number in eight digits, today's date, the first list chosen.
    frmRelvanta& v = Abrir();
    ASSERT_TRUE(Textos().empty()) << Textos()[0].toStdString();
    const qlonglong acceso = gIdControlAcceso;
    ASSERT_GT(acceso, 0);
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    EXPECT_FALSE(G().Enabled());
    EXPECT_GT(v.dpdLista->ListCount(), 0);

    // Header and load: the competitor names become the captions of their price columns.
    v.txtFields(frmRelvanta::kCompetidor1).Text(QStringLiteral("Super O'Neil"));
    v.txtFields(frmRelvanta::kCompetidor2).Text(QStringLiteral("Mayorista Sur"));
    v.txtFields(frmRelvanta::kObservaciones).Text(QStringLiteral("zona centro"));
    v.cmdFiltrar_Click();
    ASSERT_TRUE(G().Enabled());
    EXPECT_EQ(G().TextMatrix(0, Col::Relvanta1), QStringLiteral("Super O'Neil"));
    EXPECT_EQ(G().TextMatrix(0, Col::Relvanta3), QStringLiteral("Relvanta 3"));
    EXPECT_EQ(ReservasPorNumero()[QStringLiteral("00000003")].usuario.isEmpty(), false);

    // An article by hand, with two competitor prices.
    IrA(1, Col::IdArticulo);
    Escribir(QStringLiteral("1001"));
    ASSERT_EQ(G().Col(), Col::Relvanta1);
    Escribir(QStringLiteral("950"));
    Escribir(QStringLiteral("900,50"));
    ASSERT_TRUE(Textos().empty()) << Textos()[0].toStdString();
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3 AND trim(IdArticulo) = "
                                    "'1001' AND Relvanta1 = 950 AND Relvanta2 = 900.5 AND Competidor1 = 'Super O''Neil' "
                                    "AND Finalizado = 0")),
              1);

    // A category in bulk through the load-filter dialog: its articles are added once, 1001 is not repeated.
    EncolarGanchoDialogo([](QDialog& q) {
        auto& d = static_cast<FrmFiltrosCarga&>(q);
        d.txtFields(3).Text(QStringLiteral("2"));
        d.cmdAceptar->Click();
    });
    v.CmdOpcion_Click(frmRelvanta::kConFiltros);
    const long filas = Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3"));
    ASSERT_GT(filas, 1);
    ASSERT_FALSE(Textos().empty());
    EXPECT_EQ(Textos().back(), TextosInsercion::Agregados(int(filas - 1)));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3 AND trim(IdArticulo) = "
                                    "'1001'")),
              1);
    // Repeating the run adds nothing and says so.
    ServicioMensajes::Guionizar();
    EncolarGanchoDialogo([](QDialog& q) {
        auto& d = static_cast<FrmFiltrosCarga&>(q);
        d.txtFields(3).Text(QStringLiteral("2"));
        d.cmdAceptar->Click();
    });
    v.CmdOpcion_Click(frmRelvanta::kConFiltros);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3")), filas);
    ASSERT_FALSE(Textos().empty());
    EXPECT_EQ(Textos().back(), TextosInsercion::NoAgregados);

    // A competitor price for one of the bulk rows, on the page shown.
    int fila = -1;
    for (int f = 1; f < G().Rows() && fila < 0; ++f)
        if (!G().TextMatrix(f, Col::Id).isEmpty() && G().TextMatrix(f, Col::IdArticulo).trimmed() != QStringLiteral("1001"))
            fila = f;
    ASSERT_GT(fila, 0);
    const QString otro = G().TextMatrix(fila, Col::IdArticulo).trimmed();
    IrA(fila, Col::Relvanta3);
    ServicioMensajes::Guionizar();
    Escribir(QStringLiteral("480"));
    ASSERT_TRUE(Textos().empty()) << Textos()[0].toStdString();

    // The report of the relvanta.
    v.TulvaBar1_Click(TulvaBar::REPORTE);
    EXPECT_TRUE(Textos().empty());
    EXPECT_EQ(QDir(salida.path()).entryList({QStringLiteral("RP_RELVANTA_3_*.pdf")}).size(), 1);

    // Re-pricing puts back a stored own price that no longer matches the list.
    const QString id = G().TextMatrix(fila, Col::Id);
    const double propio = Valor(QStringLiteral("SELECT Precio FROM V_MV_RELVANTA WHERE ID = ") + id).toDouble();
    Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE ID = ") + id);
    ServicioMensajes::Guionizar({vb::vbYes});
    v.CmdActualizaPrecios_Click();
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT Precio FROM V_MV_RELVANTA WHERE ID = ") + id).toDouble(), propio);

    // Finalizing writes the lowest competitor price of each priced row into the list's class-3 column and
    // leaves the articles without prices alone.
    const double sinPrecio = Valor(QStringLiteral("SELECT p.Precio3 FROM V_MA_PRECIOS p JOIN V_MV_RELVANTA r ON "
                                                  "r.IdArticulo = p.IDARTICULO WHERE p.IDLISTA = '0001' AND "
                                                  "p.TIPOLISTA = 'V' AND r.IdRelvanta = 3 AND r.Relvanta1 = 0 AND "
                                                  "r.Relvanta2 = 0 AND r.Relvanta3 = 0 ORDER BY r.ID LIMIT 1"))
                                 .toDouble();
    const QString sinPrecioArticulo =
        Valor(QStringLiteral("SELECT trim(IdArticulo) FROM V_MV_RELVANTA WHERE IdRelvanta = 3 AND Relvanta1 = 0 AND "
                             "Relvanta2 = 0 AND Relvanta3 = 0 ORDER BY ID LIMIT 1"))
            .toString();
    ServicioMensajes::Guionizar({vb::vbYes});
    v.ChkFinalizar->Value(vb::vbChecked);
    EXPECT_TRUE(v.lblFinalizada->Visible());
    EXPECT_FALSE(v.HuboError());
    EXPECT_DOUBLE_EQ(PrecioLista(QStringLiteral("Precio3"), QStringLiteral("1001")), 900.5);
    EXPECT_DOUBLE_EQ(PrecioLista(QStringLiteral("Precio3"), otro), 480);
    ASSERT_FALSE(sinPrecioArticulo.isEmpty());
    EXPECT_DOUBLE_EQ(PrecioLista(QStringLiteral("Precio3"), sinPrecioArticulo), sinPrecio);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3 AND Finalizado = 0")), 0);
    ASSERT_GE(Textos().size(), 2u);
    EXPECT_TRUE(Textos().back().contains(QStringLiteral("Artículos con el precio actualizado: 2 ")))
        << Textos().back().toStdString();
    EXPECT_TRUE(Textos().back().contains(
        QStringLiteral("Artículos sin precio de la competencia, no actualizados: %1.").arg(filas - 2)))
        << Textos().back().toStdString();

    // Closing: the reservation released, the run's exit time written, nothing else asked.
    ServicioMensajes::Guionizar();
    v.close();
    ASSERT_TRUE(v.Descargada());
    EXPECT_TRUE(Textos().empty());
    EXPECT_TRUE(ReservasPorNumero()[QStringLiteral("00000003")].liberada);
    EXPECT_FALSE(Valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE ID = %1").arg(acceso)).isNull());
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM AUX_ERR")), 0);
}
