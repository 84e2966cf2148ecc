// The totals dialog pushed to its limits through its real widgets: values refused half way, amounts
// beyond range, and what each box shows afterwards against the members and amounts worked out by hand.
#include "ArnesComprobante.h"
#include "ImportesPrueba.h"

#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Eventos.h"
#include "platform/PruebaVentanas.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <functional>
#include <memory>

namespace {

const QString kRangoPorcentaje = QStringLiteral("El Porcentaje debe ser >= 0 y <= 100");
const QString kMaximo = QStringLiteral("No se puede ingresar un descuento mayor al 20 %");

class DialogoTotalesAlLimite : public ArnesComprobante {
protected:
    // A sale of articles: partial and taxed net 1000 at 21 %, the maximum discount 20 %; `textos` run on
    // the database before the dialog loads.
    void Abrir(const std::function<void(RegistroTotales&)>& ajustar = {}, const QStringList& textos = {}) {
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_totales.sql")}, textos));
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(20);
        r.pParcial = r.pRepuestosSinIVA = r.pNetoGravado = r.pNetoGravado1 = r.pNetoGravadoInsumos = M("1000");
        r.pAlicIVA = QStringLiteral("21");
        r.pImporteIVA = M("210");
        r.pCondicionIVA = QStringLiteral("1");
        if (ajustar)
            ajustar(r);
        d = std::make_unique<FrmMvVentasTotales>(r);
        d->Cargar();
        prueba::Mostrar(*d);
        if (d->SSTab1->Tab() != 0) {
            d->SSTab1->Tab(0);
            DoEvents();
        }
        ServicioMensajes::LimpiarMostrados();
    }
    void TearDown() override {
        d.reset();
        ArnesComprobante::TearDown();
    }
    QString Texto(const char* campo) const { return d->Campo(QString::fromLatin1(campo)).Text(); }
    TextBox& Caja(const char* campo) const { return d->Campo(QString::fromLatin1(campo)); }
    // The box takes the focus, the text is typed over what it held and Enter pressed.
    void Teclear(const char* campo, const QString& texto) {
        Caja(campo).SetFocus();
        DoEvents();
        Caja(campo).selectAll();
        prueba::Escribir(texto);
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
        DoEvents();
    }

    RegistroTotales r;
    std::unique_ptr<FrmMvVentasTotales> d;
};

// A discount amount whose percentage is refused: the general discount box keeps what it showed, so no box
// shows a discount that the totals do not carry.
TEST_F(DialogoTotalesAlLimite, UnImporteDeDescuentoRechazadoNoDejaSuPorcentaje) {
    struct Caso {
        const char* previo;   // general discount taken before ("": none)
        const char* importe;
        QString mensaje;
        const char* porcentaje, *descuento, *total;
    };
    const Caso casos[] = {
        {"", "-50", kRangoPorcentaje, "0.00", "0.00", "1210.00"},
        {"", "300", kMaximo, "0.00", "0.00", "1210.00"},
        {"", "1500", kRangoPorcentaje, "0.00", "0.00", "1210.00"},
        // 10 % taken first (100 of 1000, total 1089); 250 more would be 25 %.
        {"10", "250", kMaximo, "10.00", "10", "1089.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.previo) + " / " + c.importe);
        d.reset();
        r = RegistroTotales{};
        ASSERT_NO_FATAL_FAILURE(Abrir());
        if (*c.previo)
            Teclear("PorcentDescuento", QString::fromLatin1(c.previo));
        ServicioMensajes::LimpiarMostrados();
        Teclear("ImpDescuento", QString::fromLatin1(c.importe));
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].texto, c.mensaje);
        EXPECT_TRUE(d->ErrorValidacion());
        EXPECT_EQ(Texto("PorcentDescuento"), c.porcentaje);
        EXPECT_DOUBLE_EQ(r.pDescuento, QString::fromLatin1(c.descuento).toDouble());
        EXPECT_EQ(Texto("TOTAL"), c.total);
        // What the general discount box shows passes its own check (as the accept runs it first).
        ServicioMensajes::LimpiarMostrados();
        d->CampoValida(Caja("PorcentDescuento"));
        EXPECT_FALSE(d->ErrorValidacion());
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
        EXPECT_EQ(Texto("TOTAL"), c.total);
    }
}

}  // namespace

namespace {

// A purchase's nets typed in turn, the last ones back to amounts that make the subtotal agree again: the
// total always follows the nets shown (VAT 210 stays as typed on a purchase).
TEST_F(DialogoTotalesAlLimite, UnNetoTecleadoDeVueltaMueveElTotal) {
    ASSERT_NO_FATAL_FAILURE(Abrir([](RegistroTotales& r) { r.pEsProveedores = true; }));
    struct Paso {
        const char* campo;
        const char* texto;
        const char* gravado, *noGravado, *total;
    };
    const Paso pasos[] = {
        {"NetoGravado", "500", "500", "0", "710.00"},
        {"NetoGravado", "1000", "1000", "0", "1210.00"},
        {"NetoNoGravado", "100", "1000", "100", "1310.00"},
        {"NetoNoGravado", "0", "1000", "0", "1210.00"},
        {"NetoGravado", "1000", "1000", "0", "1210.00"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(std::string(p.campo) + " " + p.texto);
        Teclear(p.campo, QString::fromLatin1(p.texto));
        EXPECT_FALSE(d->ErrorValidacion());
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
        EXPECT_EQ(r.pNetoGravado, M(p.gravado));
        EXPECT_EQ(r.pNetoNoGravado, M(p.noGravado));
        EXPECT_EQ(Texto("TOTAL"), p.total);
        EXPECT_EQ(r.pTotal, M(p.total));
    }
}

}  // namespace

namespace {

// A total typed by hand with discounts per kind of line (services 500, articles 500): a kind's percentage
// refused in its box is not taken when the focus leaves the row, so the partial and the subtotal keep it out.
TEST_F(DialogoTotalesAlLimite, ConTotalAManoUnDescuentoPorClaseRechazadoNoSeToma) {
    struct Caso {
        const char* texto;
        bool aceptado;
        double miembro;
        const char* importe, *parcial;
    };
    const Caso casos[] = {
        {"150", false, 0, "0.00", "1000.00"},
        {"-20", false, 0, "0.00", "1000.00"},
        {"90", false, 0, "0.00", "1000.00"},   // 45 % of the whole: over the maximum
        {"10", true, 10, "50.00", "950.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        d.reset();
        r = RegistroTotales{};
        ASSERT_NO_FATAL_FAILURE(Abrir(
            [](RegistroTotales& r) {
                r.pTotalManual = true;
                r.pServiciosSinIVA = r.pRepuestosSinIVA = M("500");
                r.pNetoGravadoServicios = r.pNetoGravadoInsumos = M("500");
                r.pNetoGravadoPorClaseYTasa[0][0] = r.pNetoGravadoPorClaseYTasa[1][0] = M("500");
            },
            {QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UsaDescuentoDiferencialPorSolapa', 'SI')")}));
        ASSERT_TRUE(Caja("PorcentDescuento1").isVisibleTo(d.get()));
        ServicioMensajes::LimpiarMostrados();
        Teclear("PorcentDescuento1", QString::fromLatin1(c.texto));
        EXPECT_EQ(d->ErrorValidacion(), !c.aceptado);
        // The row is left for the articles' subtotal, whose highlight rebuilds the partial.
        Caja("SubArticulos").SetFocus();
        DoEvents();
        EXPECT_DOUBLE_EQ(r.pDescuento1, c.miembro);
        EXPECT_EQ(Texto("ImpDescuento1"), c.importe);
        EXPECT_EQ(Texto("Parcial"), c.parcial);
        EXPECT_EQ(Texto("SubTOTAL"), c.parcial);
    }
}

}  // namespace
