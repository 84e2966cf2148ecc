// The field component's services the totals boxes use: a box found by its data field, the focus moved by
// an advance key, the text selected, and the automatic-accept switch.
#include "components/CamposFormulario.h"
#include "platform/Controles.h"
#include "platform/ControlesArreglo.h"
#include "platform/ControlesFormulario.h"
#include "platform/Eventos.h"
#include "core/Prompt.h"
#include "support/AplicacionPrueba.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>

namespace {

// Builds a shown, active form holding three boxes in one control array at indices 0, 1 and 12, so
// each test runs the form-wide field services against real focus and selection.
class CamposTotales : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacionDePrueba();
        ServicioMensajes::Guionizar();
        f = std::make_unique<FormularioVB>(nullptr, QStringLiteral("FrmMvVentasTotales"));
        f->resize(400, 300);
        const char* campos[] = {"Parcial", "PorcentDescuento", "TOTAL"};
        // The gap between 1 and 12 lets the tests tell an array index from a position: a lookup of
        // TOTAL must answer 12.
        const int indices[] = {0, 1, 12};
        for (int i = 0; i < 3; ++i) {
            auto* t = txt.Agregar(new TextBox(f.get()), indices[i]);
            t->DataField(QString::fromLatin1(campos[i]));
            t->Move(100, 100 + 400 * i, 2000, 300);
            // Tab order follows array order, so the box after index 1 is index 12.
            t->TabIndex(i);
        }
        f->show();
        // Activating the window and flushing events lets SetFocus move QApplication's focus
        // widget, which the focus test reads.
        QApplication::setActiveWindow(f.get());
        DoEvents();
    }
    void TearDown() override {
        f.reset();
        ServicioMensajes::DejarDeGuionizar();
    }
    std::unique_ptr<FormularioVB> f;
    ArregloControles<TextBox> txt{"txtFields"};
};

TEST_F(CamposTotales, UnaCajaSeHallaPorSuCampoSinMirarMayusculas) {
    const CamposFormulario& c = gFormularios();
    // Surrounding spaces and letter case are ignored: " total " still finds index 12.
    for (const char* nombre : {"TOTAL", "Total", " total "}) EXPECT_EQ(c.IndiceCampo(nombre, txt), 12) << nombre;
    EXPECT_EQ(c.IndiceCampo("porcentdescuento", txt), 1);
    // A field no box carries: no index, and the array refuses it instead of reaching past its end.
    EXPECT_EQ(c.IndiceCampo("CABCUENTA", txt), -1);
    EXPECT_THROW(txt(c.IndiceCampo("CABCUENTA", txt)), ErrorVB);
}

TEST_F(CamposTotales, LasTeclasDeAvanceMuevenElFoco) {
    const CamposFormulario& c = gFormularios();
    txt(0).SetFocus();
    EXPECT_TRUE(c.AvanzarFoco(vb::vbKeyReturn));
    EXPECT_EQ(QApplication::focusWidget(), &txt(1));
    // Down from index 1 lands on 12, the next box in tab order; Up then goes back.
    EXPECT_TRUE(c.AvanzarFoco(vb::vbKeyDown));
    EXPECT_EQ(QApplication::focusWidget(), &txt(12));
    EXPECT_TRUE(c.AvanzarFoco(vb::vbKeyUp));
    EXPECT_EQ(QApplication::focusWidget(), &txt(1));
    // Keys that are not advance keys answer false and leave the focus where it was.
    EXPECT_FALSE(c.AvanzarFoco(vb::vbKeyA));
    EXPECT_FALSE(c.AvanzarFoco(vb::vbKeyEscape));
    EXPECT_EQ(QApplication::focusWidget(), &txt(1));
}

TEST_F(CamposTotales, SeleccionarTextoYAceptarAutomatico) {
    TextBox& t = txt(12);
    t.Text(QStringLiteral("1210.00"));
    gFormularios().SeleccionarTexto(t, true);
    EXPECT_EQ(t.SelText(), QStringLiteral("1210.00"));
    gFormularios().SeleccionarTexto(t, false);
    EXPECT_EQ(t.SelText(), QString());
    // With false the selection is emptied and the caret sits after the seventh character, the end
    // of "1210.00".
    EXPECT_EQ(t.SelStart(), 7);
    EXPECT_FALSE(gAceptarAutomatico);
}

}  // namespace
