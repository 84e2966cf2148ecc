// A box's number: what the person typed is read by the rule of a typed number, what code wrote as written.
#include "PruebaVentanas.h"
#include "core/NumeroTecleado.h"
#include "platform/Controles.h"

#include <gtest/gtest.h>

namespace {

using E = NumeroLeido::Estado;

const CampoNumerico kImporte{QStringLiteral("Importe"), 2, true};

// A box tells the person's text from code's: what was typed, pasted or dropped is read by the rule, what code
// wrote as written; code that only trims the blanks around the person's text leaves it theirs.
TEST(NumeroTecleado, UnaCajaDistingueLoTecleadoDeLoEscrito) {
    AplicacionDePrueba();
    TextBox caja(nullptr, QStringLiteral("txtImporte"));
    prueba::Mostrar(caja);
    caja.setFocus();
    caja.Text(QStringLiteral("1.500"));
    EXPECT_FALSE(caja.Tecleado());
    EXPECT_EQ(LeerNumero(caja, kImporte).valor, Moneda::DesdeTexto(QStringLiteral("1.5")));
    caja.selectAll();
    for (QChar c : QStringLiteral(" 1.500 "))
        prueba::Tecla(c.unicode(), QString(c), Qt::NoModifier, &caja);
    EXPECT_TRUE(caja.Tecleado());
    EXPECT_EQ(LeerNumero(caja, kImporte).estado, E::Ambiguo);
    caja.Text(QStringLiteral("1.500"));   // code trims the blanks around what was typed
    EXPECT_TRUE(caja.Tecleado());
    caja.Text(QStringLiteral("1.5000"));
    EXPECT_FALSE(caja.Tecleado());
    caja.SelText(QStringLiteral("0"));
    EXPECT_FALSE(caja.Tecleado());
    caja.Text(QString());
    caja.insert(QStringLiteral("2.500"));   // the box's own edit, as a paste makes it
    EXPECT_TRUE(caja.Tecleado());
    EXPECT_EQ(LeerNumero(caja, kImporte).estado, E::Ambiguo);
}

}  // namespace
