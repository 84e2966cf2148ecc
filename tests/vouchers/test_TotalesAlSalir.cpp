// The totals dialog's boxes left every way a user leaves them (Enter, Tab, a click elsewhere, F2, the
// accept button): the same check runs each way, a refused value never reaches the record, a hand-typed
// total reaches the caller with its net; numbers past any amount get the box's own message; the chained
// purchase discounts are percentages; a rate's row shows while it holds an amount; the dialog opens with
// the focus in its first box.
#include "ArnesComprobante.h"
#include "ImportesPrueba.h"

#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Eventos.h"
#include "platform/PruebaVentanas.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace {

const QString kRangoPorcentaje = QStringLiteral("El Porcentaje debe ser >= 0 y <= 100");

class TotalesAlSalir : public ArnesComprobante {
protected:
    // A voucher of 1000 at 21 % (VAT 210) as the totals class hands it, without its payment tab; `ajustar`
    // changes the record before the dialog loads. Shown and active, as a user finds it.
    void Abrir(const std::function<void(RegistroTotales&)>& ajustar = {}, const QStringList& textos = {}) {
        d.reset();
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_totales.sql")}, textos));
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(50);
        r = RegistroTotales{};
        r.pParcial = r.pRepuestosSinIVA = r.pNetoGravado = r.pNetoGravado1 = r.pNetoGravadoInsumos = M("1000");
        r.pNetoGravadoPorClaseYTasa[1][0] = M("1000");
        r.pAlicIVA = QStringLiteral("21.00");
        r.pAlicIVA2 = r.pAlicIVA3 = QStringLiteral("0.00");
        r.pImporteIVA = M("210");
        r.pCondicionIVA = QStringLiteral("1");
        r.pNoHabilitarMediosDePago = true;
        if (ajustar)
            ajustar(r);
        d = std::make_unique<FrmMvVentasTotales>(r);
        prueba::Mostrar(*d);
        ServicioMensajes::LimpiarMostrados();
    }
    void TearDown() override {
        d.reset();
        ArnesComprobante::TearDown();
    }
    TextBox& Caja(const char* campo) const { return d->Campo(QString::fromLatin1(campo)); }
    QString Texto(const char* campo) const { return Caja(campo).Text(); }
    QString Foco() const {
        auto* t = dynamic_cast<TextBox*>(QApplication::focusWidget());
        return t ? t->DataField() : (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    static void Tecla(int tecla, const QString& texto = {}) {
        prueba::Tecla(tecla, texto);
        DoEvents();
    }
    void Escribir(const char* campo, const QString& texto) {
        Caja(campo).SetFocus();
        DoEvents();
        Caja(campo).selectAll();
        prueba::Escribir(texto);
    }
    // The ways out of a box, and the two ways to accept.
    enum class Salida { Enter, Tab, Clic, F2, Boton };
    void Salir(Salida s, const char* otra) {
        switch (s) {
        case Salida::Enter: Tecla(Qt::Key_Return, QStringLiteral("\r")); break;
        case Salida::Tab: Tecla(Qt::Key_Tab, QStringLiteral("\t")); break;
        case Salida::Clic:
            // What the press does first: the focus to the box clicked.
            Caja(otra).setFocus(Qt::MouseFocusReason);
            prueba::Clic(&Caja(otra));
            DoEvents();
            break;
        case Salida::F2: Tecla(Qt::Key_F2); break;
        case Salida::Boton: prueba::Clic(d->cmdAceptar); DoEvents(); break;
        }
    }
    void Aceptar(bool conBoton) {
        if (conBoton) {
            prueba::Clic(d->cmdAceptar);
            DoEvents();
        } else {
            Tecla(Qt::Key_F2);
        }
    }
    QStringList Mensajes() const {
        QStringList m;
        for (const auto& x : ServicioMensajes::Mostrados()) m << x.texto;
        return m;
    }

    RegistroTotales r;
    std::unique_ptr<FrmMvVentasTotales> d;
};

// A total typed by hand on a sale reaches the caller, taken apart as a final price is (its net and that
// net's VAT at 21 %), whichever way the box is left and whichever way the dialog is accepted; on a purchase,
// with the net it leaves over the VAT as typed.
TEST_F(TotalesAlSalir, ElTotalTecleadoLlegaAlQueLlama) {
    struct Caso {
        const char* nombre;
        Salida salida;
        bool conBoton;
    } casos[] = {
        {"Enter y F2", Salida::Enter, false},     {"Enter y el boton", Salida::Enter, true},
        {"Tab y F2", Salida::Tab, false},         {"clic en otra caja y F2", Salida::Clic, false},
        {"F2 sin salir de la caja", Salida::F2, false}, {"el boton sin salir de la caja", Salida::Boton, true},
    };
    for (bool compra : {false, true})
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(compra ? "compra, " : "venta, ") + c.nombre);
            ASSERT_NO_FATAL_FAILURE(Abrir([&](RegistroTotales& r) {
                r.pTotalManual = true;
                r.pEsProveedores = compra;
            }));
            ASSERT_FALSE(Caja("TOTAL").Locked());
            Escribir("TOTAL", QStringLiteral("1100"));
            Salir(c.salida, "NetoNoGravado");
            if (d->isVisible())
                Aceptar(c.conBoton);
            EXPECT_FALSE(d->isVisible()) << Mensajes().join(" / ").toStdString();
            EXPECT_TRUE(r.pAcepto);
            EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(" / ").toStdString();
            EXPECT_EQ(r.pTotal, M("1100"));
            EXPECT_EQ(r.pNetoGravado, M(compra ? "890" : "909.09"));
            EXPECT_EQ(r.pImporteIVA, M(compra ? "210" : "190.91"));
        }
}

// On a purchase a text the taxed net refuses ("-", a letter, a number past any amount) never reaches the
// record, whichever way the box is left: the total keeps the received net, and the accept hands it back.
TEST_F(TotalesAlSalir, UnValorRechazadoNuncaLlegaAlRegistro) {
    const Salida salidas[] = {Salida::Enter, Salida::Tab, Salida::Clic, Salida::F2, Salida::Boton};
    const QString textos[] = {QStringLiteral("-"), QStringLiteral("12abc"), QString(400, u'9')};
    for (const QString& texto : textos)
        for (Salida s : salidas) {
            SCOPED_TRACE(texto.left(12).toStdString() + " salida " + std::to_string(static_cast<int>(s)));
            ASSERT_NO_FATAL_FAILURE(Abrir([](RegistroTotales& r) { r.pEsProveedores = true; }));
            Escribir("NetoGravado", texto);
            Salir(s, "NetoNoGravado");
            // Refused (an accept included: it stays open), and told with the box's message only.
            EXPECT_TRUE(d->isVisible());
            EXPECT_FALSE(r.pAcepto);
            ASSERT_FALSE(Mensajes().isEmpty());
            EXPECT_EQ(Mensajes().filter(kNumerico).size(), Mensajes().size()) << Mensajes().join(" / ").toStdString();
            EXPECT_EQ(r.pNetoGravado, M("1000"));
            // The untaxed net typed next (leaving the refused box once more on the way): the total follows
            // from the net the record holds.
            Escribir("NetoNoGravado", QStringLiteral("5"));
            Tecla(Qt::Key_Return, QStringLiteral("\r"));
            EXPECT_EQ(Texto("TOTAL"), QStringLiteral("1215.00"));
            EXPECT_EQ(r.pNetoGravado, M("1000"));
            EXPECT_EQ(Mensajes().filter(kNumerico).size(), Mensajes().size()) << Mensajes().join(" / ").toStdString();
            ServicioMensajes::LimpiarMostrados();
            Aceptar(false);
            EXPECT_FALSE(d->isVisible()) << Mensajes().join(" / ").toStdString();
            EXPECT_TRUE(r.pAcepto);
            EXPECT_EQ(r.pNetoGravado, M("1000"));
            EXPECT_EQ(r.pTotal, M("1215"));
        }
    // A category subtotal typed on a purchase is checked as well.
    ASSERT_NO_FATAL_FAILURE(Abrir([](RegistroTotales& r) { r.pEsProveedores = true; }));
    Caja("SubArticulos").Text(QStringLiteral("abc"));
    d->CampoValida(Caja("SubArticulos"));
    EXPECT_TRUE(d->ErrorValidacion());
    EXPECT_EQ(r.pRepuestosSinIVA, M("1000"));
}

// Numbers no amount holds, pasted or typed into a box: the box's own message (for an amount, followed by
// what it holds at most), nothing stored, never the error service's box; a number with more decimals than
// the box keeps, or an exponent, is refused as well, never taken as 0.
TEST_F(TotalesAlSalir, NumerosFueraDeRangoConElMensajeDeLaCaja) {
    const QString nueves(5000, u'9');
    struct Caso {
        const char* campo;
        QString texto;
        bool compra;
        QString mensaje;   // empty: taken
        const char* muestra = nullptr;
        const char* total = "1210.00";
    };
    const Caso casos[] = {
        {"PorcentDescuento", nueves, false, kRangoPorcentaje},
        {"PorcentDescuento", QStringLiteral("-") + nueves, false, kRangoPorcentaje},
        {"PorcentDescuento", QStringLiteral("1e400"), false, kNumerico},
        {"ImpDescuento", nueves, false, kNumerico},
        {"AlicIva", nueves, false, kRangoTasa},
        {"AlicIVARec", nueves, false, kRangoTasa},
        {"ImporteIVA", nueves, true, kNumericoTasa},
        {"PercepIVA", nueves, true, kNumerico},
        {"NetoNoGravado", nueves, true, kNumerico},
        {"Parcial", nueves, true, kNumerico},
        {"PorcMDescuento1", nueves, true, kRangoPorcentaje},
        {"ImpDescuento", QStringLiteral("1e-320"), false, kNumerico},
        {"PorcentDescuento", QStringLiteral("1e-320"), false, kNumerico},
        {"ImporteIVA", QStringLiteral("0,0000001"), true, QStringLiteral("\"Importe de IVA\" admite hasta 2 decimales")},
        // A purchase's VAT typed as nothing: 0, and the total follows.
        {"ImporteIVA", QStringLiteral("0,00"), true, QString(), "0.00", "1000.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto.left(10).toStdString());
        ASSERT_NO_FATAL_FAILURE(Abrir([&](RegistroTotales& r) { r.pEsProveedores = c.compra; }));
        Caja(c.campo).selectAll();
        Caja(c.campo).insert(c.texto);   // pasted
        d->CampoValida(Caja(c.campo));
        EXPECT_EQ(d->ErrorValidacion(), !c.mensaje.isEmpty());
        ASSERT_EQ(Mensajes().size(), c.mensaje.isEmpty() ? 0 : 1);
        if (!c.mensaje.isEmpty()) {
            EXPECT_TRUE(Mensajes()[0].startsWith(c.mensaje)) << Mensajes()[0].toStdString();
        }
        if (c.muestra) {
            EXPECT_EQ(Texto(c.campo), QString::fromLatin1(c.muestra));
        }
        EXPECT_DOUBLE_EQ(r.pDescuento, 0);
        EXPECT_EQ(r.pAlicIVA, QStringLiteral("21.00"));
        EXPECT_EQ(Texto("TOTAL"), QString::fromLatin1(c.total));
        EXPECT_DOUBLE_EQ(r.PorcMDescuento1, 0);
    }
    // Typed, and left with Enter: the same message, the focus kept.
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Escribir("PorcentDescuento", QString(400, u'9'));
    Tecla(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(Mensajes(), QStringList{kRangoPorcentaje});
    EXPECT_EQ(Foco(), QStringLiteral("PorcentDescuento"));
    EXPECT_DOUBLE_EQ(r.pDescuento, 0);
}

// The chained purchase discounts take a percentage from 0 to 100 and nothing else; a refused one leaves
// the chain and the total as they were, and later edits show no error.
TEST_F(TotalesAlSalir, LosDescuentosEncadenadosSonPorcentajes) {
    ASSERT_NO_FATAL_FAILURE(Abrir(
        [](RegistroTotales& r) {
            r.pEsProveedores = true;
            r.PorcMDescuento1 = 10;
        },
        {QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UsaMultiplesDescuentosCompras', 'SI')")}));
    ASSERT_EQ(Texto("TOTAL"), QStringLiteral("1089.00"));
    for (const char* texto : {"150", "1.234,56", "1e300", "-1", "100.01"}) {
        SCOPED_TRACE(texto);
        ServicioMensajes::LimpiarMostrados();
        Caja("PorcMDescuento2").Text(QString::fromLatin1(texto));
        d->CampoValida(Caja("PorcMDescuento2"));
        EXPECT_EQ(Mensajes(), QStringList{kRangoPorcentaje});
        EXPECT_DOUBLE_EQ(r.PorcMDescuento2, 0);
        EXPECT_EQ(Texto("TOTAL"), QStringLiteral("1089.00"));
    }
    ServicioMensajes::LimpiarMostrados();
    Caja("PorcMDescuento2").Text(QStringLiteral("12,5"));
    d->CampoValida(Caja("PorcMDescuento2"));
    EXPECT_FALSE(d->ErrorValidacion());
    EXPECT_DOUBLE_EQ(r.PorcMDescuento2, 12.5);
    // 1000 less 10 % is 900, less 12.5 % is 787.50; VAT 165.38.
    EXPECT_EQ(Texto("NetoGravado"), QStringLiteral("787.50"));
    EXPECT_EQ(Texto("TOTAL"), QStringLiteral("952.88"));
    Caja("PercepIb").Text(QStringLiteral("1"));
    d->CampoValida(Caja("PercepIb"));
    EXPECT_TRUE(Mensajes().isEmpty()) << Mensajes().join(" / ").toStdString();
}

// A rate whose VAT is below 0 (a return at that rate) shows its row: its amount is in the total.
TEST_F(TotalesAlSalir, UnaTasaConIvaNegativoSeMuestra) {
    struct Caso {
        const char* nombre;
        const char* neto2;
        const char* iva2;
        bool visible;
    } casos[] = {{"devolucion", "-100", "-10.5", true}, {"venta", "100", "10.5", true}, {"sin tasa", "0", "0", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(Abrir([&](RegistroTotales& r) {
            r.pNetoGravado = M("1000") + M(c.neto2);
            r.pNetoGravado2 = r.pNetoGravadoPorClaseYTasa[1][1] = M(c.neto2);
            r.pAlicIVA2 = Moneda::DesdeTexto(QString::fromLatin1(c.iva2)).EsCero() ? QStringLiteral("0.00")
                                                                                   : QStringLiteral("10.50");
            r.pImporteIVA2 = M(c.iva2);
        }));
        EXPECT_EQ(Caja("ImpIVA2").isVisibleTo(d.get()), c.visible);
        EXPECT_EQ(Caja("AlicIVA2").isVisibleTo(d.get()), c.visible);
        EXPECT_EQ(d->lblTotales(21).isVisibleTo(d.get()), c.visible);
        EXPECT_EQ(Texto("ImpIVA2"), FmtMoneda(QString::fromLatin1(c.iva2), 2));
        EXPECT_EQ(r.pTotal, M("1210") + M(c.neto2) + M(c.iva2));
    }
}

// Shown without its payment tab, the dialog has the focus in the general discount: digits typed at once
// are the discount, and Enter takes it and moves on without accepting.
TEST_F(TotalesAlSalir, AlMostrarseElFocoEstaEnLaPrimeraCaja) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    EXPECT_EQ(Foco(), QStringLiteral("PorcentDescuento"));
    Caja("PorcentDescuento").selectAll();
    prueba::Escribir(QStringLiteral("25"));
    Tecla(Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(r.pAcepto);
    EXPECT_DOUBLE_EQ(r.pDescuento, 25);
    EXPECT_EQ(Foco(), QStringLiteral("ImpDescuento"));
    // Enter on in the boxes never accepts either.
    for (int i = 0; i < 3; ++i) {
        Tecla(Qt::Key_Return, QStringLiteral("\r"));
        EXPECT_TRUE(d->isVisible());
        EXPECT_NE(QApplication::focusWidget(), d->cmdAceptar);
    }
    EXPECT_FALSE(r.pAcepto);
}

}  // namespace
