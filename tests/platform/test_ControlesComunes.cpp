// Status bar, tab control and list view.
#include "support/NumeroDeError.h"
#include "PruebaVentanas.h"
#include "platform/BarraEstado.h"
#include "platform/ControlesFormulario.h"
#include "platform/Pestanas.h"
#include "platform/Twips.h"
#include "platform/VistaLista.h"

#include <QHeaderView>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace vb;

namespace {

class Comunes : public ::testing::Test {
protected:
    static void SetUpTestSuite() { AplicacionDePrueba(); }
    void SetUp() override {
        FijarDpiLogico(96);
        f = std::make_unique<FormularioVB>(nullptr, "frmPrueba");
        f->resize(600, 400);
    }
    void TearDown() override {
        // The form goes first, while 96 DPI still holds. The controls the tests create with new
        // take it as their parent and are never deleted by the tests themselves.
        f.reset();
        // Sets the logical DPI back to 0 once the form is gone, so the fixed 96 does not carry
        // into other suites.
        FijarDpiLogico(0);
    }
    std::unique_ptr<FormularioVB> f;
};

// ---------------------------------------------------------------------------------------------------
// Status bar

TEST_F(Comunes, PanelesPorIndiceDesdeUnoYPorClave) {
    auto* sb = new BarraEstado(f.get(), "sbStatusBar");
    for (const char* k : {"MENSAJE", "SERVER", "BASEDEDATOS", "USUARIO", "CAJA", "VERSION"})
        sb->Panels().Add(k);
    EXPECT_EQ(sb->Panels().Count(), 6);
    sb->Panels("SERVER").Text("Srv: local");
    sb->Panels("SERVER").ToolTipText(sb->Panels("SERVER").Text());
    // Panels are numbered from 1 in the order added, so SERVER, the second added, is panel 2.
    EXPECT_EQ(sb->Panels(2).Text(), "Srv: local");
    // The panel's label widget shows the same text that Text returns.
    EXPECT_EQ(sb->Panels(2).Etiqueta()->text(), "Srv: local");
    EXPECT_EQ(sb->Panels("VERSION").Index(), 6);
    // With six panels only 1 to 6 are valid, so both 0 and 7 fall outside.
    EXPECT_EQ(NumeroDeError([&] { sb->Panels(0); }), ErrCtl::FueraDeLimites);
    EXPECT_EQ(NumeroDeError([&] { sb->Panels(7); }), ErrCtl::FueraDeLimites);
    EXPECT_EQ(NumeroDeError([&] { sb->Panels("STOCK"); }), ErrCtl::NoEncontrado);
    EXPECT_EQ(NumeroDeError([&] { sb->Panels().Add("CAJA"); }), ErrCtl::ClaveRepetida);
    // Panels inserted at a position move the others.
    sb->Panels().Add("PRIMERO", "", 1440, sbrNoAutoSize, 1);
    // PRIMERO was inserted at position 1, so MENSAJE moves from 1 to 2. Removing it moves MENSAJE
    // back to 1.
    EXPECT_EQ(sb->Panels("MENSAJE").Index(), 2);
    sb->Panels().Remove("PRIMERO");
    EXPECT_EQ(sb->Panels(1).Key(), "MENSAJE");
}

TEST_F(Comunes, ClavesQueSoloDifierenEnMayusculasSonDistintas) {
    auto* sb = new BarraEstado(f.get());
    sb->Panels().Add("MENSAJE");
    sb->Panels().Add("stock");
    sb->Panels().Add("Stock");
    // An exact key wins even though "stock", an earlier panel, also matches without case.
    EXPECT_EQ(sb->Panels("Stock").Index(), 3);
    EXPECT_EQ(sb->Panels("stock").Index(), 2);
    EXPECT_EQ(sb->Panels("STOCK").Index(), 2);   // no exact key: the first that matches without case
}

TEST_F(Comunes, LaBarraQuedaAbajoConSusAnchosEnTwips) {
    auto* sb = new BarraEstado(f.get());
    Panel& p = sb->Panels().Add("MENSAJE", "hola", 2880);
    sb->Panels().Add("RESTO", "", 0, sbrSpring);
    prueba::Mostrar(*f);
    f->resize(500, 300);
    DoEvents();
    // In Qt, bottom() is y + height - 1, so the bar's last row is the form's last row after the
    // form is resized to 500 by 300.
    EXPECT_EQ(sb->geometry().bottom(), f->height() - 1);
    EXPECT_EQ(sb->width(), f->width());
    EXPECT_EQ(p.Width(), 2880);
    // 2880 twips × 96 / 1440 = 192 pixels.
    EXPECT_EQ(p.Etiqueta()->width(), 192);
    int clics = 0;
    // The handler adds the clicked panel's Index, so a total of 1 shows the event was raised once,
    // for the first panel.
    sb->PanelClick = [&](Panel& q) { clics += q.Index(); };
    prueba::Clic(p.Etiqueta());
    EXPECT_EQ(clics, 1);
}

// ---------------------------------------------------------------------------------------------------
// Tab control

TEST_F(Comunes, PestanasConTituloVisibilidadYClickConLaAnterior) {
    auto* tab = new Pestanas(f.get(), "SSTab1", -1, 2);
    tab->TabCaption(0, "&Totales");
    tab->TabCaption(1, "Carga de &Medios de pago");
    std::vector<int> previas;
    tab->Click = [&](int PreviousTab) { previas.push_back(PreviousTab); };
    EXPECT_EQ(tab->Tabs(), 2);
    EXPECT_EQ(tab->Tab(), 0);
    // The second Tab(1) selects the tab already shown and raises no Click, so only two previous
    // tabs are recorded: 0, then 1.
    tab->Tab(1);
    tab->Tab(1);
    tab->Tab(0);
    EXPECT_EQ(previas, (std::vector<int>{0, 1}));
    // Hiding a tab leaves its caption as it was.
    tab->TabVisible(1, false);
    EXPECT_FALSE(tab->TabVisible(1));
    EXPECT_TRUE(tab->TabVisible(0));
    EXPECT_EQ(tab->TabCaption(1), "Carga de &Medios de pago");
    // Unlike panels, tabs count from 0, so with two tabs only 0 and 1 are valid.
    EXPECT_EQ(NumeroDeError([&] { tab->TabCaption(2); }), ErrNum::ValorPropiedadNoValido);
    EXPECT_EQ(NumeroDeError([&] { tab->Tab(-1); }), ErrNum::ValorPropiedadNoValido);
    EXPECT_NE(tab->Pagina(1), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// List view

class Lista : public Comunes {
protected:
    // Three columns whose widths are given in twips, and three rows whose PROVEEDOR values differ
    // in case, so the sort tests can show that case is ignored.
    void SetUp() override {
        Comunes::SetUp();
        lv = new VistaLista(f.get(), "ListView1");
        lv->resize(500, 300);
        lv->ColumnHeaders().Add(0, "", "FECHA", 1300);
        lv->ColumnHeaders().Add(0, "", "PROVEEDOR", 1300);
        lv->ColumnHeaders().Add(0, "", "COMPROBANTE", 1700, lvwColumnRight);
        Agregar("01/03/25", "Acme", "12");
        Agregar("02/03/25", "beta", "5");
        Agregar("03/03/25", "Zeta", "9");
    }
    ListItem& Agregar(const QString& a, const QString& b, const QString& c) {
        // The text passed to Add is column 0. SubItems 1 and 2 fill the other two columns.
        ListItem& it = lv->ListItems().Add(0, "", a);
        it.SubItems(1, b);
        it.SubItems(2, c);
        return it;
    }
    // Reads column c of every item in the current display order, from 1 up. Column 0 is read as
    // the item's own Text.
    std::vector<QString> Columna(int c) {
        std::vector<QString> r;
        for (int i = 1; i <= lv->ListItems().Count(); ++i)
            r.push_back(c == 0 ? lv->ListItems(i).Text() : lv->ListItems(i).SubItems(c));
        return r;
    }
    VistaLista* lv = nullptr;
};

TEST_F(Lista, ColumnasYSubitems) {
    EXPECT_EQ(lv->ColumnHeaders().Count(), 3);
    EXPECT_EQ(lv->ColumnHeaders(2).Text(), "PROVEEDOR");
    // 1700 twips / 15 = 113.3 pixels, and only whole pixels are kept.
    EXPECT_EQ(lv->ColumnHeaders(3).Width(), 1695);   // whole pixels: 113 x 15
    EXPECT_EQ(lv->ListItems(2).SubItems(1), "beta");
    EXPECT_EQ(lv->ListItems(2).textAlignment(2) & Qt::AlignRight, Qt::AlignRight);
    // Three columns give each item only subitems 1 and 2.
    EXPECT_EQ(NumeroDeError([&] { lv->ListItems(1).SubItems(3); }), ErrNum::ValorPropiedadNoValido);
    // Column 0 is the item's text, so it cannot be set as a subitem.
    EXPECT_EQ(NumeroDeError([&] { lv->ListItems(1).SubItems(0, "x"); }), ErrNum::ValorPropiedadNoValido);
    EXPECT_EQ(NumeroDeError([&] { lv->ListItems(4); }), ErrCtl::FueraDeLimites);
    // Headers cleared and added again (a new layout) keep the items.
    lv->ColumnHeaders().Clear();
    lv->ColumnHeaders().Add(0, "", "Nº Int.", 700);
    EXPECT_EQ(lv->ColumnHeaders().Count(), 1);
    EXPECT_EQ(lv->ListItems().Count(), 3);
}

TEST_F(Lista, ClicEnElEncabezadoOrdenaPorEsaColumnaYAlternaElSentido) {
    lv->OrdenarAlPulsarEncabezado(true);
    std::vector<int> columnas;
    lv->ColumnClick = [&](ColumnHeader& c) { columnas.push_back(c.Index()); };
    // Header sections count from 0 while ColumnHeader indexes count from 1, so section 1 is column
    // 2. The list below records 2, 2, 3.
    emit lv->header()->sectionClicked(1);   // PROVEEDOR; the order flips from ascending
    EXPECT_EQ(lv->SortOrder(), lvwDescending);
    EXPECT_EQ(Columna(1), (std::vector<QString>{"Zeta", "beta", "Acme"}));
    emit lv->header()->sectionClicked(1);
    EXPECT_EQ(Columna(1), (std::vector<QString>{"Acme", "beta", "Zeta"}));   // case ignored
    // COMPROBANTE is compared as text, so "12" sorts below "5" and "9". After this click the order
    // is descending.
    emit lv->header()->sectionClicked(2);
    EXPECT_EQ(Columna(2), (std::vector<QString>{"9", "5", "12"}));   // by text
    EXPECT_EQ(columnas, (std::vector<int>{2, 2, 3}));
    // Items added later take their place in the order.
    Agregar("04/03/25", "Delta", "7");
    // In descending text order, "7" lands between "9" and "5".
    EXPECT_EQ(Columna(2), (std::vector<QString>{"9", "7", "5", "12"}));
}

TEST_F(Lista, CasillasMarcadasEnElOrdenActualYElegidoNuloSinSeleccion) {
    lv->Checkboxes(true);
    lv->ListItems(1).Checked(true);
    lv->ListItems(3).Checked(true);
    // SortKey counts subitems from 0, so key 2 is COMPROBANTE. Ascending text order puts the rows
    // as "12", "5", "9", and the ticked items (originally rows 1 and 3) read "12,9".
    lv->SortKey(2);
    lv->SortOrder(lvwAscending);
    lv->Sorted(true);
    QStringList marcados;
    for (int i = 1; i <= lv->ListItems().Count(); ++i)
        if (lv->ListItems(i).Checked())
            marcados << lv->ListItems(i).SubItems(2);
    EXPECT_EQ(marcados.join(","), "12,9");
    // After the sort, row 1 is the ticked "12" item, and its Checked state shows as Qt's check
    // state in column 0.
    EXPECT_EQ(lv->ListItems(1).checkState(0), Qt::Checked);
    EXPECT_EQ(lv->SelectedItem(), nullptr);
    lv->ListItems(2).Selected(true);
    ASSERT_NE(lv->SelectedItem(), nullptr);
    // Row 2 in the sorted order is the "5" item.
    EXPECT_EQ(lv->SelectedItem()->SubItems(2), "5");
    // A user's tick raises ItemCheck; code does not.
    int marcas = 0;
    lv->ItemCheck = [&](ListItem&) { ++marcas; };
    // Setting Checked from code raises no ItemCheck. Only the setCheckState call below counts.
    lv->ListItems(2).Checked(true);
    lv->ListItems(3).setCheckState(0, Qt::Unchecked);   // what the user's click does
    EXPECT_EQ(marcas, 1);
    EXPECT_FALSE(lv->ListItems(3).Checked());
}

TEST_F(Lista, LaEdicionDelRotuloSePuedeCancelar) {
    lv->BeforeLabelEdit = [](int& Cancel) { Cancel = 1; };
    lv->setCurrentItem(&lv->ListItems(1));
    lv->StartLabelEdit();
    // A cancelled edit opens no editor and leaves the text unchanged.
    EXPECT_EQ(lv->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(lv->ListItems(1).Text(), "01/03/25");
    // Allowed: the handler after the edit sees and may change the new text.
    lv->BeforeLabelEdit = nullptr;
    lv->AfterLabelEdit = [](int&, QString& NewString) { NewString = NewString.toUpper(); };
    lv->StartLabelEdit();
    auto* editor = lv->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("nuevo");
    // Return commits the editor. DoEvents lets that commit run, and AfterLabelEdit upper-cases the
    // new text.
    prueba::Tecla(Qt::Key_Return, "\r", Qt::NoModifier, editor);
    DoEvents();
    EXPECT_EQ(lv->ListItems(1).Text(), "NUEVO");
}

TEST_F(Lista, ImagenesPorClaveDeLaListaDeImagenes) {
    ListaImagenes imagenes(f.get(), "ImageList1");
    QPixmap p(16, 16);
    p.fill(Qt::red);
    imagenes.Add(p, "", "PR");
    imagenes.Add(p, "OC", "OC");
    lv->SmallIcons(&imagenes);
    lv->ListItems(1).SmallIcon("OC");
    // Key "OC" resolves to the second image, since images are numbered from 1.
    EXPECT_EQ(lv->ListItems(1).SmallIcon(), 2);
    EXPECT_FALSE(lv->ListItems(1).icon(0).isNull());
    EXPECT_EQ(imagenes.Item(1).Tag, "PR");
    // An unknown key gives 0 from IndiceDeClave, but raises NoEncontrado from Item.
    EXPECT_EQ(imagenes.IndiceDeClave("nada"), 0);
    EXPECT_EQ(NumeroDeError([&] { imagenes.Item("nada"); }), ErrCtl::NoEncontrado);
}

TEST_F(Lista, ClavesDeElementos) {
    lv->ListItems().Add(0, "K1", "uno");
    EXPECT_EQ(lv->ListItems("K1").Text(), "uno");
    // Item keys are matched without regard to case.
    EXPECT_EQ(lv->ListItems("k1").Text(), "uno");
    EXPECT_EQ(NumeroDeError([&] { lv->ListItems().Add(0, "K1", "otro"); }), ErrCtl::ClaveRepetida);
    // Remove takes the item's index, so the key is first turned into its Index.
    lv->ListItems().Remove(lv->ListItems("K1").Index());
    EXPECT_EQ(lv->ListItems().Count(), 3);
    lv->ListItems().Clear();
    EXPECT_EQ(lv->ListItems().Count(), 0);
}

}  // namespace
