// The totals dialog through its real widgets: each box typed as a user does (focus, keys, Enter), the
// totals that follow against amounts worked out by hand, refusals and their messages, the keys moving
// over the boxes with the focused row highlighted, the hand-typed total, the window's keys and the tabs.
#include "ArnesComprobante.h"
#include "ImportesPrueba.h"

#include "components/CamposFormulario.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Eventos.h"
#include "platform/PruebaVentanas.h"
#include "support/TextosHostiles.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QApplication>

#include "components/Utilidades.h"

#include <cmath>

#include <functional>
#include <memory>

namespace {

const QString kMaximo = QStringLiteral("No se puede ingresar un descuento mayor al 20 %");

class DialogoTotales : public ArnesComprobante {
protected:
    // A sale of articles: partial 1000, taxed net 1000 at 21 % (VAT 210), customer condition 1; the
    // maximum discount 20 %. `ajustar` changes the record before the dialog loads.
    // The totals tab is brought to the front unless `enPagos`.
    void Abrir(const std::function<void(RegistroTotales&)>& ajustar = {}, const QStringList& textos = {},
               bool enPagos = false) {
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_totales.sql")}, textos));
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(20);
        r.pParcial = M("1000");
        r.pRepuestosSinIVA = M("1000");
        r.pNetoGravado = M("1000");
        r.pNetoGravado1 = M("1000");
        r.pNetoGravadoInsumos = M("1000");
        r.pAlicIVA = QStringLiteral("21");
        // The class always hands over the other two rates, formatted (empty boxes are refused on accept).
        r.pAlicIVA2 = r.pAlicIVA3 = QStringLiteral("0.00");
        r.pImporteIVA = M("210");
        r.pCondicionIVA = QStringLiteral("1");
        if (ajustar)
            ajustar(r);
        d = std::make_unique<FrmMvVentasTotales>(r);
        d->Cargar();
        prueba::Mostrar(*d);
        if (!enPagos && d->SSTab1->Tab() != 0) {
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
    QString Foco() const {
        auto* t = dynamic_cast<TextBox*>(QApplication::focusWidget());
        return t ? t->DataField() : (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    void Enfocar(const char* campo) {
        Caja(campo).SetFocus();
        DoEvents();
    }
    static void Tecla(int tecla, const QString& texto = {}, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        prueba::Tecla(tecla, texto, mods);
        DoEvents();
    }
    static void Enter() { Tecla(Qt::Key_Return, QStringLiteral("\r")); }
    // The box takes the focus (its text selected), the text is typed over it and Enter pressed.
    void Teclear(const char* campo, const QString& texto) {
        Enfocar(campo);
        Caja(campo).selectAll();   // as on taking the focus, also for the box that kept it
        prueba::Escribir(texto);
        Enter();
    }

    RegistroTotales r;
    std::unique_ptr<FrmMvVentasTotales> d;
};

TEST_F(DialogoTotales, LaCargaMuestraLosImportesRecibidosRecalculados) {
    ASSERT_NO_FATAL_FAILURE(Abrir({}, {}, true));
    EXPECT_EQ(Texto("Parcial"), "1000.00");
    EXPECT_EQ(Texto("SubTOTAL"), "1000.00");
    EXPECT_EQ(Texto("NetoGravado"), "1000.00");
    EXPECT_EQ(Texto("AlicIva"), "21.00");
    EXPECT_EQ(Texto("ImporteIVA"), "210.00");
    EXPECT_EQ(Texto("AlicIVARec"), "0");   // condition 1 owes no surcharge
    EXPECT_EQ(Texto("TOTAL"), "1210.00");
    EXPECT_EQ(d->TxtTot_Debitos->Text(), "1210.00");
    EXPECT_EQ(r.pTotal, M("1210"));
    EXPECT_EQ(r.pAlicIVARec, "0");
    EXPECT_FALSE(r.YaPaso);
    // The payment tab is shown and current; the second and third rates are hidden without their VAT.
    EXPECT_EQ(d->SSTab1->Tab(), 1);
    EXPECT_EQ(d->Caption(), "Totales - Carga de Medios de Pago");
    EXPECT_FALSE(Caja("AlicIVA2").isVisibleTo(d.get()));
    EXPECT_FALSE(d->lblTotales(21).isVisibleTo(d.get()));
    EXPECT_FALSE(Caja("Parcial").isEnabled());
    EXPECT_TRUE(Caja("ImporteIVA").Locked());
    // The payment grid: one empty row, the 18 titles, the card and carrier columns hidden.
    EXPECT_EQ(d->MSFlexGrid2->Rows(), 2);
    EXPECT_EQ(d->MSFlexGrid2->Cols(), 18);
    EXPECT_EQ(d->MSFlexGrid2->TextMatrix(0, 1), QStringLiteral("Descripción"));
    EXPECT_EQ(d->MSFlexGrid2->TextMatrix(0, 2), QStringLiteral("Cod.Bco."));
    EXPECT_EQ(d->MSFlexGrid2->TextMatrix(0, 17), QStringLiteral("Cotizacion"));
    for (int c = 9; c <= 17; ++c) EXPECT_EQ(d->MSFlexGrid2->ColWidth(c), 0) << c;
    EXPECT_GT(d->MSFlexGrid2->ColWidth(1), d->MSFlexGrid2->ColWidth(0));
}

TEST_F(DialogoTotales, UnaTasaConComaSeMuestraYSeAplicaComoNumero) {
    // A rate kept with a decimal comma is shown as the rate it is, never as 105.
    ASSERT_NO_FATAL_FAILURE(Abrir([](RegistroTotales& r) { r.pAlicIVA = QStringLiteral("10,5"); }));
    EXPECT_EQ(Texto("AlicIva"), "10.50");
    EXPECT_EQ(Texto("ImporteIVA"), "105.00");
    EXPECT_EQ(Texto("TOTAL"), "1105.00");
}

// Each box typed in turn, the totals after each worked out by hand.
TEST_F(DialogoTotales, CadaCajaTecleadaRecalculaLosTotales) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    struct Paso {
        const char* campo;
        const char* texto;
        const char* porcentaje, *descuento, *subtotal, *gravado, *iva, *total;
    };
    const Paso pasos[] = {
        // 10 % of 1000; the net 900 at 21 %.
        {"PorcentDescuento", "10", "10.00", "100.00", "900.00", "900.00", "189.00", "1089.00"},
        // 50 is 5 % of the partial 1000.
        {"ImpDescuento", "50", "5.00", "50.00", "950.00", "950.00", "199.50", "1149.50"},
        // A new rate on the discounted net.
        {"AlicIva", "10.5", "5.00", "50.00", "950.00", "950.00", "99.75", "1049.75"},
        {"AlicIva", "21", "5.00", "50.00", "950.00", "950.00", "199.50", "1149.50"},
        {"PorcentDescuento", "0", "0.00", "0.00", "1000.00", "1000.00", "210.00", "1210.00"},
        {"PorcentDescuento", "20", "20.00", "200.00", "800.00", "800.00", "168.00", "968.00"},
    };
    for (const Paso& p : pasos) {
        SCOPED_TRACE(std::string(p.campo) + " " + p.texto);
        Teclear(p.campo, QString::fromLatin1(p.texto));
        EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
        EXPECT_EQ(Texto("PorcentDescuento"), p.porcentaje);
        EXPECT_EQ(Texto("ImpDescuento"), p.descuento);
        EXPECT_EQ(Texto("SubTOTAL"), p.subtotal);
        EXPECT_EQ(Texto("NetoGravado"), p.gravado);
        EXPECT_EQ(Texto("ImporteIVA"), p.iva);
        EXPECT_EQ(Texto("TOTAL"), p.total);
        EXPECT_EQ(r.pTotal, Moneda::DesdeTexto(QString::fromLatin1(p.total)));
    }
    EXPECT_DOUBLE_EQ(r.pDescuento, 20);
    EXPECT_EQ(r.pImporteDescuento, M("200"));
    EXPECT_EQ(r.pAlicIVA, "21.00");
}

// Refused values: the message, the focus kept in the box, the member left as it was.
TEST_F(DialogoTotales, UnValorRechazadoSeAvisaNoSeGuardaYElFocoQueda) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    struct Caso {
        const char* campo;
        const char* texto;
        QString mensaje;
    };
    const Caso casos[] = {
        {"AlicIva", "100.01", kRangoTasa},
        {"AlicIva", "-1", kRangoTasa},
        {"AlicIva", "100,5", kRangoTasa},   // read whole: 100.5, not the 100 it begins with
        {"AlicIva", "abc", kNumericoTasa},
        {"AlicIVARec", "abc", kNumericoTasa},
        {"PorcentDescuento", "abc", kNumerico},
        {"PorcentDescuento", "101", QStringLiteral("El Porcentaje debe ser >= 0 y <= 100")},
        {"PorcentDescuento", "20.5", kMaximo},
        {"ImpDescuento", "x", kNumerico},
        // 300 would be 30 % of the partial: over the maximum as well.
        {"ImpDescuento", "300", kMaximo},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.texto);
        ServicioMensajes::LimpiarMostrados();
        Teclear(c.campo, QString::fromLatin1(c.texto));
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
        // The rule's words first (a text that is no number then says how to write one).
        EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.startsWith(c.mensaje)) << ServicioMensajes::Mostrados()[0].texto.toStdString();
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].texto == c.mensaje, c.mensaje != kNumerico && c.mensaje != kNumericoTasa);
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, kAviso);
        EXPECT_EQ(ServicioMensajes::Mostrados()[0].estilo, vb::vbCritical);
        EXPECT_TRUE(d->ErrorValidacion());
        EXPECT_EQ(Foco(), QString::fromLatin1(c.campo));
        EXPECT_EQ(TasaDeTexto(r.pAlicIVA), 21.0);
        EXPECT_EQ(TasaDeTexto(r.pAlicIVARec), 0.0);
        EXPECT_DOUBLE_EQ(r.pDescuento, 0);
        EXPECT_EQ(Texto("TOTAL") == "1210.00" || QString::fromLatin1(c.campo) == "TOTAL", true);
        // Put back as it was, so leaving the box (which validates it again) tells nothing more.
        Caja(c.campo).Text(QString::fromLatin1(QString::fromLatin1(c.campo) == "TOTAL" ? "1210.00" : "0"));
        if (QString::fromLatin1(c.campo) == "AlicIva")
            Caja(c.campo).Text(QStringLiteral("21"));
    }
    // The same refused discount typed again is refused again, and nothing was recomputed.
    ServicioMensajes::LimpiarMostrados();
    Teclear("PorcentDescuento", QStringLiteral("20.5"));
    EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(r.pImporteDescuento.EsCero());
    EXPECT_EQ(Texto("TOTAL"), "1210.00");
}

// The whole amount as a discount: beyond any maximum only for a user with the right, refused otherwise.
TEST_F(DialogoTotales, ElDescuentoTotalSoloConElDerecho) {
    struct Caso {
        const char* nombre;
        QStringList textos;
        bool aceptado;
    };
    const Caso casos[] = {
        {"sin fila", {}, false},
        {"sin derecho", {QStringLiteral("INSERT INTO TA_Usuarios (Nombre, V_Descuentos) VALUES ('prueba', 0)")}, false},
        {"con derecho", {QStringLiteral("INSERT INTO TA_Usuarios (Nombre, V_Descuentos) VALUES ('prueba', 1)")}, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        d.reset();
        r = RegistroTotales{};
        ASSERT_NO_FATAL_FAILURE(Abrir({}, c.textos));
        EXPECT_EQ(d->DerechoDescuentoTotal(), c.aceptado);
        Teclear("PorcentDescuento", QStringLiteral("100"));
        EXPECT_EQ(d->ErrorValidacion(), !c.aceptado);
        EXPECT_EQ(ServicioMensajes::Mostrados().size(), c.aceptado ? 0u : 1u);
        EXPECT_DOUBLE_EQ(r.pDescuento, c.aceptado ? 100 : 0);
        EXPECT_EQ(Texto("TOTAL"), c.aceptado ? "0.00" : "1210.00");
    }
}

// Discounts of each kind of line count together with the general one against the maximum.
TEST_F(DialogoTotales, ElMaximoValeParaElDescuentoEfectivo) {
    ASSERT_NO_FATAL_FAILURE(Abrir(
        [](RegistroTotales& r) {
            r.pServiciosSinIVA = M("500");
            r.pRepuestosSinIVA = M("500");
            r.pNetoGravadoServicios = M("500");
            r.pNetoGravadoInsumos = M("500");
            r.pNetoGravadoPorClaseYTasa[0][0] = M("500");
            r.pNetoGravadoPorClaseYTasa[1][0] = M("500");
        },
        {QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UsaDescuentoDiferencialPorSolapa', 'SI')")}));
    ASSERT_TRUE(Caja("PorcentDescuento1").isVisibleTo(d.get()));
    // Services 30 %: 150 of 1000, 15 % in all.
    Teclear("PorcentDescuento1", QStringLiteral("30"));
    EXPECT_FALSE(d->ErrorValidacion());
    EXPECT_EQ(Texto("ImpDescuento1"), "150.00");
    EXPECT_EQ(Texto("NetoGravado"), "850.00");
    // A general 10 % on the 850 left makes 235 of 1000: over 20 %, refused and not kept.
    Teclear("PorcentDescuento", QStringLiteral("10"));
    EXPECT_TRUE(d->ErrorValidacion());
    EXPECT_EQ(ServicioMensajes::Mostrados().back().texto, kMaximo);
    EXPECT_DOUBLE_EQ(r.pDescuento, 0);
    // 5 % makes 192.50 of 1000: taken. The VAT is on the net shown: the services' discount lowers only
    // their share of the rate's net.
    Teclear("PorcentDescuento", QStringLiteral("5"));
    EXPECT_FALSE(d->ErrorValidacion());
    EXPECT_EQ(Texto("NetoGravado"), "807.50");
    EXPECT_EQ(Texto("ImporteIVA"), "169.58");   // 21 % of 807.50 is 169.575
    EXPECT_EQ(Texto("TOTAL"), "977.08");
}

// The advance already invoiced comes off the nets, and no VAT is charged on it; the subtotal takes off what
// the nets took (an advance above them shows no subtotal below 0).
TEST_F(DialogoTotales, ElAnticipoSaleDeLosNetosSinIva) {
    struct Caso {
        const char* anticipo;
        const char* gravado, *noGravado, *iva, *subtotal, *total;
    };
    const Caso casos[] = {
        {"300", "700.00", "200.00", "147.00", "900.00", "1047.00"},
        {"1100", "0.00", "100.00", "0.00", "100.00", "100.00"},
        {"1300", "0.00", "0.00", "0.00", "0.00", "0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.anticipo);
        d.reset();
        r = RegistroTotales{};
        ASSERT_NO_FATAL_FAILURE(Abrir([&](RegistroTotales& r) {
            r.pParcial = M("1200");
            r.pNetoNoGravado = M("200");
            r.pImporteFCAnticipo = Moneda::DesdeTexto(QString::fromLatin1(c.anticipo));
        }));
        EXPECT_EQ(Texto("NetoGravado"), c.gravado);
        EXPECT_EQ(Texto("NetoNoGravado"), c.noGravado);
        EXPECT_EQ(Texto("ImporteIVA"), c.iva);
        EXPECT_EQ(Texto("SubTOTAL"), c.subtotal);
        EXPECT_EQ(Texto("TOTAL"), c.total);
        EXPECT_TRUE(d->lblTotales(2).Caption().startsWith(QStringLiteral("(Incluye Anticipo: ")));
    }
}

// Enter, Down and Up move over the boxes in their order once the value is taken; the focused row's label
// is shown bold and blue.
TEST_F(DialogoTotales, LasTeclasRecorrenLasCajasYResaltanLaFila) {
    ASSERT_NO_FATAL_FAILURE(Abrir({}, {}, true));
    Tecla(Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);   // to the totals tab
    ASSERT_EQ(d->SSTab1->Tab(), 0);
    EXPECT_EQ(Foco(), "PorcentDescuento");
    Label& subtotal = d->lblTotales(1);
    Label& gravado = d->lblTotales(8);
    Enter();
    EXPECT_EQ(Foco(), "ImpDescuento");
    Enter();
    EXPECT_EQ(Foco(), "SubTOTAL");
    EXPECT_TRUE(subtotal.FontBold());
    EXPECT_EQ(subtotal.ForeColor(), vb::vbBlue);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Foco(), "NetoGravado");
    EXPECT_TRUE(gravado.FontBold());
    EXPECT_FALSE(subtotal.FontBold());
    EXPECT_EQ(subtotal.ForeColor(), vb::vbBlack);
    Tecla(Qt::Key_Up);
    EXPECT_EQ(Foco(), "SubTOTAL");
    EXPECT_FALSE(gravado.FontBold());
    // The focused box takes the edit colours, and gives them back on leaving.
    EXPECT_EQ(Caja("SubTOTAL").BackColor(), gColorFondo);
    Tecla(Qt::Key_Down);
    EXPECT_EQ(Caja("SubTOTAL").BackColor(), vb::vbWhite);
    // Enter never lands in a box as text.
    EXPECT_EQ(Texto("NetoGravado"), "1000.00");
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

// Escape on a box holding a refused value: the dialog cancels and no box validates after it closed.
TEST_F(DialogoTotales, EscapeCancelaSinValidarLaCaja) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Enfocar("AlicIva");
    prueba::Escribir(QStringLiteral("100.01"));
    r.pAcepto = true;
    Tecla(Qt::Key_Escape, QString(QChar(27)));
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(r.pAcepto);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
    EXPECT_EQ(r.pAlicIVA, "21");
    // Moving the focus elsewhere afterwards validates nothing either.
    Ventana().show();
    QApplication::setActiveWindow(&Ventana());
    DoEvents();
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

// F2 accepts (the discount box checked first), Shift+Enter turns the tabs round, Enter alone does not.
TEST_F(DialogoTotales, LasTeclasDeLaVentana) {
    ASSERT_NO_FATAL_FAILURE(Abrir({}, {}, true));
    EXPECT_EQ(d->SSTab1->Tab(), 1);
    Tecla(Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
    EXPECT_EQ(d->SSTab1->Tab(), 0);
    EXPECT_EQ(d->Caption(), "Totales");
    EXPECT_EQ(d->Width(), 5895);
    Tecla(Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
    EXPECT_EQ(d->SSTab1->Tab(), 1);
    EXPECT_EQ(d->Caption(), "Totales - Carga de Medios de Pago");
    EXPECT_EQ(d->Width(), 9495);
    Tecla(Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
    ASSERT_EQ(d->SSTab1->Tab(), 0);
    // F2 with a discount over the maximum left in the box: refused, the dialog stays.
    prueba::Escribir(QStringLiteral("25"));
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    Teclear("PorcentDescuento", QStringLiteral("10"));
    // With no payment row, the payment tab is offered twice; the third F2 closes.
    for (int vez = 1; vez <= 3; ++vez) {
        Tecla(Qt::Key_F2);
        EXPECT_EQ(d->isVisible(), vez < 3) << vez << " " << TextosMostrados().join(" / ").toStdString();
    }
    EXPECT_TRUE(r.pAcepto);
    EXPECT_DOUBLE_EQ(r.pDescuento, 10);
}

// A total typed by hand: the total is unlocked and the focus starts on the first box that takes typing (the
// articles' subtotal is locked on a sale); the total is then taken apart as a final price is, its net and
// that net's VAT at 21 %, and the total shown is what the parts add up to: the total typed.
TEST_F(DialogoTotales, ElTotalTecleadoAManoDaElNetoGravado) {
    ASSERT_NO_FATAL_FAILURE(Abrir([](RegistroTotales& r) { r.pTotalManual = true; }, {}, true));
    EXPECT_EQ(d->SSTab1->Tab(), 0);
    EXPECT_EQ(Foco(), "PorcentDescuento");
    EXPECT_FALSE(Caja("TOTAL").Locked());
    struct Caso {
        const char* total;
        const char* gravado;
        const char* iva;
        const char* mostrado;
    };
    for (const Caso& c : {Caso{"1100", "909.09", "190.91", "1100.00"}, Caso{"1210", "1000.00", "210.00", "1210.00"},
                          Caso{"150", "123.97", "26.03", "150.00"}}) {
        SCOPED_TRACE(c.total);
        Teclear("TOTAL", QString::fromLatin1(c.total));
        EXPECT_EQ(Texto("TOTAL"), c.mostrado);
        EXPECT_EQ(Texto("NetoGravado"), c.gravado);
        EXPECT_EQ(Texto("ImporteIVA"), c.iva);
        EXPECT_EQ(QApplication::focusWidget(), d->cmdAceptar);
    }
    // An unlocked total takes no negative amount, nor a text.
    Teclear("TOTAL", QStringLiteral("-5"));
    EXPECT_EQ(ServicioMensajes::Mostrados().back().texto, QStringLiteral("Debe ingresar un positivo."));
    EXPECT_EQ(Foco(), "TOTAL");
    Teclear("TOTAL", QStringLiteral("abc"));
    EXPECT_TRUE(ServicioMensajes::Mostrados().back().texto.startsWith(QStringLiteral("Debe Ingresar un valor numérico.\r\n")));
    EXPECT_EQ(Foco(), "TOTAL");
}

// A failure inside the validation refuses the value through the error service; none escapes the key.
TEST_F(DialogoTotales, UnaFallaAlValidarRechazaElValor) {
    // A discount amount with no partial to take it from.
    ASSERT_NO_FATAL_FAILURE(Abrir([](RegistroTotales& r) {
        r.pParcial = Moneda();
        r.pRepuestosSinIVA = Moneda();
    }));
    Teclear("ImpDescuento", QStringLiteral("50"));
    EXPECT_TRUE(d->ErrorValidacion());
    EXPECT_EQ(Foco(), "ImpDescuento");
    ASSERT_FALSE(ServicioMensajes::Mostrados().empty());
    EXPECT_EQ(ServicioMensajes::Mostrados().back().estilo & 0xF, vb::vbAbortRetryIgnore);
    EXPECT_EQ(Texto("PorcentDescuento"), "0.00");
    EXPECT_DOUBLE_EQ(r.pDescuento, 0);
    // An amount out of range while recomputing: the rate is refused, the dialog stays with its boxes.
    d.reset();
    r = RegistroTotales{};
    ASSERT_NO_FATAL_FAILURE(Abrir([](RegistroTotales& r) {
        r.pNetoGravado = r.pNetoGravado1 = M("500000000000000");
        r.pImporteIVA = M("105000000000000");
    }));
    Teclear("AlicIva", QStringLiteral("100"));
    EXPECT_TRUE(d->ErrorValidacion());
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(Foco(), "AlicIva");
}

// A purchase with chained discounts 10 and 5 on a partial and taxed net of 1000: each discount on what the
// one before left; the tax boxes are editable, the third rate's VAT and ITC are not.
TEST_F(DialogoTotales, UnaCompraEncadenaSusDescuentos) {
    ASSERT_NO_FATAL_FAILURE(Abrir(
        [](RegistroTotales& r) {
            r.pEsProveedores = true;
            r.PorcMDescuento1 = 10;
            r.PorcMDescuento2 = 5;
        },
        {QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UsaMultiplesDescuentosCompras', 'SI')")},
        true));
    Tecla(Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
    ASSERT_EQ(d->SSTab1->Tab(), 0);
    EXPECT_EQ(d->Width(), 9495);
    EXPECT_TRUE(d->Frame1->isVisibleTo(d.get()));
    EXPECT_EQ(r.ImpMDescuento1, M("100"));
    EXPECT_EQ(r.ImpMDescuento2, M("45"));
    const char* subtotales[] = {"900", "855", "855", "855", "855"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Texto(QStringLiteral("ImpMDescuento%1").arg(i + 1).toLatin1().constData()), subtotales[i]) << i;
    EXPECT_EQ(d->lblTotalDescontado->Caption(), "145");
    EXPECT_EQ(r.pNetoGravado, M("855"));
    EXPECT_EQ(Texto("Parcial"), "1000.00");
    EXPECT_EQ(Texto("ImporteIVA"), "179.55");
    EXPECT_FALSE(Caja("ImporteIVA").Locked());
    EXPECT_FALSE(Caja("PercepIb").Locked());
    EXPECT_TRUE(Caja("ImpIVA3").Locked());
    EXPECT_TRUE(Caja("ITC").Locked());
    EXPECT_TRUE(Caja("Parcial").isEnabled());
    // A chained discount is a percentage: 150 is refused and the chain stays.
    Teclear("PorcMDescuento3", QStringLiteral("150"));
    EXPECT_TRUE(d->ErrorValidacion());
    EXPECT_EQ(ServicioMensajes::Mostrados().back().texto, QStringLiteral("El Porcentaje debe ser >= 0 y <= 100"));
    EXPECT_DOUBLE_EQ(r.PorcMDescuento3, 0);
    EXPECT_TRUE(r.ImpMDescuento3.EsCero());
    // A third chained discount typed: the chain starts again from the amounts received.
    Teclear("PorcMDescuento3", QStringLiteral("50"));
    EXPECT_FALSE(d->ErrorValidacion());
    EXPECT_EQ(r.ImpMDescuento3, M("427.5"));
    // On a purchase a typed perception is stored and the total follows; Enter goes on to the total.
    Teclear("PercepIb", QStringLiteral("10"));
    EXPECT_EQ(r.pPercepcionIBrutos, M("10"));
    EXPECT_TRUE(r.mTotalRetIB.EsCero());
    EXPECT_EQ(Foco(), "TOTAL");
    // Typed back to the amount it had at load, the total follows as well.
    const Moneda conPercepcion = gUtil().TextoAImporte(Texto("TOTAL"));
    Teclear("PercepIb", QStringLiteral("0"));
    EXPECT_EQ(gUtil().TextoAImporte(Texto("TOTAL")), conPercepcion - M("10"));
}

// The close box of the window cancels as the cancel button does, and the dialog stays loaded.
TEST_F(DialogoTotales, LaCajaDeCierreCancela) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    r.pAcepto = true;
    r.pImprimirRecibo = true;
    int cancelar = 0;
    d->QueryUnload(cancelar, vb::vbFormControlMenu);
    EXPECT_EQ(cancelar, 1);
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(r.pAcepto);
    EXPECT_FALSE(r.pImprimirRecibo);
    EXPECT_TRUE(d->Cargado());
}

// Whatever is typed into an editable box, nothing escapes and the dialog stays whole: a value either is
// refused or taken, and the total is always the sum of the amounts shown.
TEST_F(DialogoTotales, TextosHostilesEnCadaCaja) {
    ASSERT_NO_FATAL_FAILURE(Abrir([](RegistroTotales& r) { r.pEsProveedores = true; }));
    std::vector<QString> textos = {QStringLiteral("1e400"), QStringLiteral("99999999999999999999"),
                                   QStringLiteral("-0"), QStringLiteral("1.234.567"), QStringLiteral("0,0001"),
                                   QStringLiteral(" 5 "), QStringLiteral("922337203685477"), QStringLiteral("-100")};
    for (const TextoHostil& h : TextosHostiles()) textos.push_back(h.texto);
    Utilidades& u = gUtil();
    for (const char* campo : {"PorcentDescuento", "ImpDescuento", "AlicIva", "AlicIVARec", "ImporteIVA", "PercepIVA",
                              "PercepIb", "ImpuestoInt", "NetoGravado", "NetoNoGravado", "Parcial", "TOTAL"}) {
        for (const QString& texto : textos) {
            SCOPED_TRACE(std::string(campo) + " " + TextoVisible(texto).toStdString());
            TextBox& caja = Caja(campo);
            caja.Text(texto);
            EXPECT_NO_THROW(d->CampoValida(caja));
            const QString nombre = QString::fromLatin1(campo);
            if (nombre != "TOTAL" && nombre != "NetoGravado" && nombre != "NetoNoGravado" && !d->ErrorValidacion()) {
                Moneda suma;
                for (const char* c : {"NetoGravado", "NetoNoGravado", "ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpIVA3",
                                      "ImpuestoInt", "ITC", "PercepIVA", "PercepIb"})
                    suma += u.TextoAImporte(Texto(c));
                EXPECT_EQ(u.TextoAImporte(Texto("TOTAL")), suma);
            }
            EXPECT_TRUE(std::isfinite(r.pDescuento));
            EXPECT_GE(r.pDescuento, 0);
            EXPECT_LE(r.pDescuento, 100);
            EXPECT_TRUE(TasaDeTexto(r.pAlicIVA).has_value());
        }
        // Back to a plain value before the next box.
        d.reset();
        r = RegistroTotales{};
        ASSERT_NO_FATAL_FAILURE(Abrir([](RegistroTotales& r) { r.pEsProveedores = true; }));
    }
}

// A host program that asks for it: the dialog accepts itself when it shows.
TEST_F(DialogoTotales, ElAceptarAutomaticoAceptaAlMostrarse) {
    gAceptarAutomatico = true;
    // Without the payment tab, so that the one accept closes.
    Abrir([](RegistroTotales& r) { r.pNoHabilitarMediosDePago = true; });
    gAceptarAutomatico = false;
    EXPECT_FALSE(d->isVisible()) << TextosMostrados().join(" / ").toStdString();
    EXPECT_TRUE(r.pAcepto);
}

}  // namespace

namespace {
// An accept that leaves the dialog open (the payment tab offered) copies the boxes into the members; the
// next accept must not take the discount again.
TEST_F(DialogoTotales, UnAceptarQueSigueAbiertoNoVuelveATomarElDescuento) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Teclear("PorcentDescuento", QStringLiteral("10"));
    ASSERT_EQ(d->Campo(QStringLiteral("TOTAL")).Text(), QStringLiteral("1089.00"));
    for (int vez = 1; vez <= 3; ++vez) {
        d->SSTab1->Tab(0);
        Tecla(Qt::Key_F2);
        EXPECT_EQ(d->Campo(QStringLiteral("NetoGravado")).Text(), QStringLiteral("900.00")) << vez;
        EXPECT_EQ(d->Campo(QStringLiteral("TOTAL")).Text(), QStringLiteral("1089.00")) << vez;
    }
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(r.pTotal, M("1089"));
    EXPECT_EQ(r.pNetoGravado, M("900"));
}
}  // namespace

namespace {

// The rows of the three kinds take their captions from the configuration, trimmed and in proper case; a
// missing key leaves its caption empty.
TEST_F(DialogoTotales, LosRotulosDeLasClasesSalenDeLaConfiguracion) {
    ASSERT_NO_FATAL_FAILURE(Abrir({}, {QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES "
                                                      "('SolapaServicios', '  MANO DE obra '), "
                                                      "('SolapaArticulos', 'repuestos y ACCESORIOS')")}));
    EXPECT_EQ(d->lbldescServicios->Caption(), "Mano De Obra");
    EXPECT_EQ(d->lbldescArticulos->Caption(), "Repuestos Y Accesorios");
    EXPECT_EQ(d->LblOtrosConceptos->Caption(), "");
}

// A discount over the maximum is told once: Enter refuses it with its message and keeps the focus in the
// box; the focus then leaving it for the payment tab, and F2, refuse it again without telling it again (F2
// brings the focus back to the box). Another refused text is told again, and so is the first one once a
// taken value came between.
TEST_F(DialogoTotales, UnDescuentoRechazadoSeDiceUnaVez) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Teclear("PorcentDescuento", QStringLiteral("25"));
    EXPECT_EQ(TextosMostrados(), QStringList({kMaximo}));
    EXPECT_EQ(Foco(), "PorcentDescuento");
    Tecla(Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);
    EXPECT_EQ(d->SSTab1->Tab(), 1);
    Tecla(Qt::Key_F2);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(r.pAcepto);
    EXPECT_EQ(d->SSTab1->Tab(), 0);
    EXPECT_EQ(Foco(), "PorcentDescuento");
    EXPECT_EQ(TextosMostrados(), QStringList({kMaximo}));
    Teclear("PorcentDescuento", QStringLiteral("30"));
    EXPECT_EQ(TextosMostrados(), QStringList({kMaximo, kMaximo}));
    Teclear("PorcentDescuento", QStringLiteral("10"));
    Teclear("PorcentDescuento", QStringLiteral("30"));
    EXPECT_EQ(TextosMostrados(), QStringList({kMaximo, kMaximo, kMaximo}));
    EXPECT_EQ(Texto("TOTAL"), "1089.00");
}

}  // namespace
