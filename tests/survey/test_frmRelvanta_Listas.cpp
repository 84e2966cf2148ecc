// The relvanta window's lookup lists, driven on the real window over the demo database.
#include "PruebaRelvanta.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QPushButton>
#include <QTableView>

#include "components/ListaSeleccion.h"
#include "grid/QvDbGrid.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "survey/DatosRelvanta.h"

using namespace prueba_relvanta;

namespace {

class Listas : public PruebaRelvanta {
protected:
    void SetUp() override {
        PruebaRelvanta::SetUp();
        LimpiarGanchosDialogo();
        LimpiarDialogosEjecutados();
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        LimpiarDialogosEjecutados();
        PruebaRelvanta::TearDown();
    }
    // The pick list chooses the row whose first column, trimmed, is `clave` (cancels when "" is given).
    static void Elegir(const QString& clave) {
        EncolarGanchoDialogo([clave](QDialog& d) {
            if (clave.isEmpty()) {
                d.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
                return;
            }
            auto* grilla = d.findChild<QTableView*>(QStringLiteral("grilla"));
            QAbstractItemModel* m = grilla->model();
            for (int f = 0; f < m->rowCount(); ++f)
                if (m->index(f, 0).data().toString().trimmed() == clave)
                    grilla->setCurrentIndex(m->index(f, 0));
            d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
        });
    }
};

}  // namespace

// A field whose Tag names a list gets the value chosen, trimmed; a cancel keeps the text; also after the
// shared list was left in multiple choice.
TEST_F(Listas, ElCampoRecibeElValorElegidoYUnaCancelacionConservaElTexto) {
    Preparar();
    frmRelvanta& v = Abrir();
    TextBox& rubro = v.txtFields(frmRelvanta::kRubroDesde);
    gConsultas().MultiSeleccion = true;
    Elegir(QStringLiteral("2"));
    v.cmdConsultar(rubro);
    EXPECT_EQ(rubro.Text(), QStringLiteral("2"));
    EXPECT_EQ(DialogosEjecutados().size(), 1u);

    Elegir(QString());
    v.cmdConsultar(rubro);
    EXPECT_EQ(rubro.Text(), QStringLiteral("2"));
    EXPECT_EQ(DialogosEjecutados().size(), 2u);
}

// The lists of brands, rubros and families are titled with what a clerk reads, not with the table's name.
TEST_F(Listas, CadaListaLlevaElTituloQueLeeElEmpleado) {
    Preparar();
    frmRelvanta& v = Abrir();
    const std::pair<int, const char*> casos[] = {
        {frmRelvanta::kTipoDesde, "Marcas"}, {frmRelvanta::kRubroDesde, "Rubros"}, {frmRelvanta::kFamiliaDesde, "Familias"}};
    for (const auto& [campo, titulo] : casos) {
        SCOPED_TRACE(titulo);
        QString visto;
        EncolarGanchoDialogo([&visto](QDialog& d) {
            visto = d.windowTitle();
            d.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click();
        });
        v.cmdConsultar(v.txtFields(campo));
        EXPECT_EQ(visto, QString::fromLatin1(titulo));
    }
}

// Fields without a list show none and keep their text: no Tag, the number, the load date.
TEST_F(Listas, UnCampoSinListaNoHaceNada) {
    Preparar();
    frmRelvanta& v = Abrir();
    for (int i : {int(frmRelvanta::kObservaciones), int(frmRelvanta::kCompetidor1), int(frmRelvanta::kNumero),
                  int(frmRelvanta::kFechaCarga)}) {
        SCOPED_TRACE(i);
        TextBox& t = v.txtFields(i);
        const QString antes = t.Text();
        v.cmdConsultar(t);
        EXPECT_EQ(t.Text(), antes);
    }
    EXPECT_TRUE(DialogosEjecutados().empty());
    EXPECT_TRUE(Textos().empty());
}

// The grid's editor offers the article list only on the article column.
TEST_F(Listas, ElEditorSoloOfreceArticulosEnLaColumnaDelCodigo) {
    Preparar();
    frmRelvanta& v = Abrir();
    v.cmdFiltrar_Click();
    ServicioMensajes::Guionizar();
    TextBox& editor = *v.QvDbGrid1->TxtEdit;
    editor.Tag(QStringLiteral("v_ma_articulos"));
    FlexGrid& g = *v.QvDbGrid1->MsFlexGrid;
    g.Row(1);
    g.Col(DatosRelvanta::Columna::DescripcionArticulo);
    editor.Text(QStringLiteral("abc"));
    v.cmdConsultar(editor);
    EXPECT_EQ(editor.Text(), QStringLiteral("abc"));
    EXPECT_TRUE(DialogosEjecutados().empty());

    g.Col(DatosRelvanta::Columna::IdArticulo);
    Elegir(QStringLiteral("1001"));
    v.cmdConsultar(editor);
    // The article check that Enter runs may right-align the code.
    EXPECT_EQ(editor.Text().trimmed(), QStringLiteral("1001"));
    EXPECT_EQ(DialogosEjecutados().size(), 1u);
}

// A list that cannot be read is reported and the field keeps its text.
TEST_F(Listas, UnaListaQueFallaSeInformaYElCampoQuedaComoEstaba) {
    Preparar({QStringLiteral("DROP TABLE V_TA_RUBROS;")});
    frmRelvanta& v = Abrir();
    TextBox& rubro = v.txtFields(frmRelvanta::kRubroDesde);
    rubro.Text(QStringLiteral("7"));
    ServicioMensajes::Guionizar();
    v.cmdConsultar(rubro);
    EXPECT_EQ(rubro.Text(), QStringLiteral("7"));
    EXPECT_EQ(Textos().size(), 1u);
    EXPECT_TRUE(DialogosEjecutados().empty());
}

// The right button on a header box makes it the active field and shows its list; the left button shows none.
TEST_F(Listas, ElBotonDerechoMuestraLaListaDelCampo) {
    Preparar();
    frmRelvanta& v = Abrir();
    TextBox& rubro = v.txtFields(frmRelvanta::kRubroDesde);
    v.txtFields_MouseDown(frmRelvanta::kRubroDesde, vb::vbLeftButton, 0, 0, 0);
    EXPECT_TRUE(DialogosEjecutados().empty());
    Elegir(QStringLiteral("2"));
    v.txtFields_MouseDown(frmRelvanta::kRubroDesde, vb::vbRightButton, 0, 0, 0);
    EXPECT_EQ(rubro.Text(), QStringLiteral("2"));
    EXPECT_EQ(DialogosEjecutados().size(), 1u);
}
