// A purchase's nets as the totals dialog shows them already have the discounts and the advance off: walking
// through the boxes (each box's check and highlight) or accepting never takes them as the base again, so
// the discount is never taken twice and the total stays what it was.
#include "ArnesComprobante.h"
#include "ImportesPrueba.h"

#include "framework/ModGlobal.h"
#include "platform/Eventos.h"
#include "platform/PruebaVentanas.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <memory>

namespace {

class CompraNetosMostrados : public ArnesComprobante {
protected:
    void TearDown() override {
        d.reset();
        ArnesComprobante::TearDown();
    }
    QString Texto(const char* campo) const { return d->Campo(QString::fromLatin1(campo)).Text(); }
    RegistroTotales r;
    std::unique_ptr<FrmMvVentasTotales> d;
};

TEST_F(CompraNetosMostrados, RecorrerLasCajasNoDescuentaDosVeces) {
    struct Caso {
        const char* nombre;
        double descuento;
        const char* anticipo;
        const char* gravado, *noGravado, *total;
    } casos[] = {
        // Taxed 1000 at 21 % and untaxed 500, 10 % off: 900 + 450 + VAT 189.
        {"descuento", 10, "0", "900.00", "450.00", "1539.00"},
        // An advance of 100 off the taxed net: 900 + 500 + VAT 189.
        {"anticipo", 0, "100", "900.00", "500.00", "1589.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_totales.sql")}, {}));
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(20);
        r = RegistroTotales();
        r.pParcial = r.pRepuestosSinIVA = M("1500");
        r.pNetoGravado = r.pNetoGravado1 = r.pNetoGravadoInsumos = M("1000");
        r.pNetoNoGravado = r.pNetoNOGravadoInsumos = M("500");
        r.pAlicIVA = QStringLiteral("21");
        r.pAlicIVA2 = r.pAlicIVA3 = QStringLiteral("0.00");
        r.pImporteIVA = M("210");
        r.pCondicionIVA = QStringLiteral("1");
        r.pEsProveedores = true;
        r.pDescuento = c.descuento;
        r.pImporteFCAnticipo = M(c.anticipo);
        d = std::make_unique<FrmMvVentasTotales>(r);
        d->Cargar();
        prueba::Mostrar(*d);
        d->SSTab1->Tab(0);
        DoEvents();
        EXPECT_EQ(Texto("NetoGravado"), c.gravado);
        EXPECT_EQ(Texto("TOTAL"), c.total);
        for (int vuelta = 0; vuelta < 3; ++vuelta) {
            SCOPED_TRACE(vuelta);
            for (const char* campo : {"NetoGravado", "NetoNoGravado", "PorcentDescuento", "ImporteIVA"}) {
                d->Campo(QString::fromLatin1(campo)).SetFocus();
                DoEvents();
            }
            EXPECT_EQ(Texto("NetoGravado"), c.gravado);
            EXPECT_EQ(Texto("NetoNoGravado"), c.noGravado);
            EXPECT_EQ(Texto("TOTAL"), c.total);
        }
        int k = vb::vbKeyF2;
        d->Form_KeyDown(k, 0);
        DoEvents();
        EXPECT_TRUE(r.pAcepto);
        EXPECT_EQ(r.pNetoGravado, M(c.gravado));
        EXPECT_EQ(r.pNetoNoGravado, M(c.noGravado));
        EXPECT_EQ(r.pTotal, M(c.total));
        TearDown();
        SetUp();
    }
}

}  // namespace
