// One rule for every part of a total: vouchers worked out by hand, totalled by the totals class and shown by
// the totals dialog on the class's record, then edited (discounts, the advance), accepted, and what came
// back read: the surcharge of each line at half its rate on the net shown, perceptions that follow the net
// they are charged on, a final price never charged above the price entered, the accepted values those
// shown, and the focus of the hand-typed total mode. Two decimals, VAT 21 %, surcharge 10.5 %.
#include "ArnesComprobante.h"
#include "ImportesPrueba.h"

#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "platform/Dialogos.h"
#include "core/Prompt.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "framework/Formatos.h"

#include <QApplication>

#include <map>
#include <memory>
#include <tuple>

namespace {

namespace A = GrillaArticulos;

// An amount as the boxes show it (two decimals).
Moneda Mostrado(Moneda m) { return Moneda::DesdeTexto(FmtMoneda(m, 2)); }

class TotalesUnaRegla : public ArnesComprobante {
protected:
    void TearDown() override {
        d.reset();
        ArnesComprobante::TearDown();
    }
    void Abrir() {
        ASSERT_NO_FATAL_FAILURE(
            Preparar({"vouchers_totales.sql", "vouchers_totales_dialogo.sql"}, {}, QStringLiteral("nulo")));
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(50);
    }
    static Celdas Articulo(const char* codigo, const char* precio, const char* tasa = "", Celdas mas = {}) {
        Celdas c = {{A::Articulo, codigo}, {A::Cantidad, "1"}, {A::AuxPrecioSinIVA, precio}, {A::AuxTasaIVA, tasa}};
        c.insert(c.end(), mas.begin(), mas.end());
        return c;
    }
    // A line entered for its final price `precio` (its net `neto`, its own VAT the rest).
    static Celdas Final(const char* neto, const char* precio) {
        return Articulo("F1", neto, "", {{A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, precio}});
    }
    // The voucher totalled by the class (totals only), then its record shown by a new dialog.
    Moneda Totalizar(const std::vector<Celdas>& lineas, const char* condicion = "1", const char* percIva = "") {
        CargarArticulos(lineas);
        const Moneda total = Totales().ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(),
                                                      QString::fromLatin1(condicion), QStringLiteral("A"), QString(),
                                                      QString::fromLatin1(percIva));
        return total;
    }
    void Mostrar() {
        RegistroTotales& r = Totales().mRegistro;
        r.pNoHabilitarMediosDePago = true;
        d = std::make_unique<FrmMvVentasTotales>(r);
        d->Show();
        QApplication::processEvents();
    }
    void Escribir(const char* campo, const char* texto) {
        TextBox& t = d->Campo(QString::fromLatin1(campo));
        t.Text(QString::fromLatin1(texto));
        d->CampoValida(t);
    }
    QString Caja(const char* campo) const { return d->Campo(QString::fromLatin1(campo)).Text(); }
    void Aceptar() {
        int k = vb::vbKeyF2;
        d->Form_KeyDown(k, 0);
    }
    std::unique_ptr<FrmMvVentasTotales> d;
};

// A surcharge customer (condition 2): each line's surcharge is half its rate, on the net the voucher shows;
// a discount lowers it with the net, never the configured rate on the whole taxed net.
TEST_F(TotalesUnaRegla, ElRecargoDeCadaLineaSigueAlNetoMostrado) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    // 200 + VAT 10.50 + 21 + surcharge 5.25 + 10.50.
    EXPECT_EQ(Totalizar({Articulo("A1", "100", "10.5"), Articulo("A2", "100", "21")}, "2"), M("247.25"));
    ASSERT_NO_FATAL_FAILURE(Mostrar());
    EXPECT_EQ(Caja("TOTAL"), "247.25");
    EXPECT_EQ(Caja("ImpIVARec"), "15.75");
    // 10 %: net 180, VAT 9.45 + 18.90, surcharge 4.725 + 9.45 shown as 14.18.
    Escribir("PorcentDescuento", "10");
    EXPECT_EQ(Caja("NetoGravado"), "180.00");
    EXPECT_EQ(Caja("ImpIVARec"), "14.18");
    EXPECT_EQ(Caja("TOTAL"), "222.53");
    // No discount and an advance of 80 off the first rate's net: 120 + VAT 2.10 + 21 + surcharge 1.05 + 10.50.
    Escribir("PorcentDescuento", "0");
    Totales().mRegistro.pImporteFCAnticipo = M("80");
    d->CalcularTotales(true, true);
    EXPECT_EQ(Caja("ImpIVARec"), "11.55");
    EXPECT_EQ(Caja("TOTAL"), "154.65");
    Aceptar();
    EXPECT_TRUE(Totales().mRegistro.pAcepto);
    EXPECT_EQ(Totales().mRegistro.pImporteIVARec, M("11.55"));
    EXPECT_EQ(Totales().mRegistro.pTotal, M("154.65"));
}

// A perception follows the net it is charged on: its minimum judged on the net shown after a discount, and
// its amount on that net.
TEST_F(TotalesUnaRegla, LasPercepcionesSiguenAlNetoDescontado) {
    struct Caso {
        const char* nombre;
        std::vector<Celdas> lineas;
        bool finales;
        const char* percIva;
        const char* total;      // as totalled
        const char* descuento;
        const char* descontado;   // the total after the discount
        const char* percepcion;
    } casos[] = {
        // 3 % over a minimum of 100: 100.01 pays it, 99.01 after 1 % does not.
        {"minimo", {Articulo("A1", "100.01")}, false, "1", "124.01", "1", "119.80", "0.00"},
        // Final prices 3 x 100 and an exempt 40: net 241.93 + 50.81 + 7.26 + 40; 10 % off, the perception on
        // the discounted net: 217.74 + 45.73 + 6.53 + 36.
        {"precios finales",
         {Final("82.6446", "100"), Final("82.6446", "100"), Final("82.6446", "100"),
          Articulo("E1", "40", "", {{A::AuxEsExento, "-1"}})},
         true, "1", "340.00", "10", "306.00", "6.53"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(Abrir());
        if (c.finales)
            Configurar(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
        EXPECT_EQ(Totalizar(c.lineas, "1", c.percIva), M(c.total));
        ASSERT_NO_FATAL_FAILURE(Mostrar());
        EXPECT_EQ(Caja("TOTAL"), QString::fromLatin1(c.total));
        Escribir("PorcentDescuento", c.descuento);
        EXPECT_EQ(Caja("PercepIVA"), QString::fromLatin1(c.percepcion));
        EXPECT_EQ(Caja("TOTAL"), QString::fromLatin1(c.descontado));
        Aceptar();
        EXPECT_EQ(Totales().mRegistro.pPercepcionIVA, M(c.percepcion));
        EXPECT_EQ(Totales().mRegistro.pTotal, M(c.descontado));
        TearDown();
        SetUp();
    }
}

// A final price with a VAT perception of 3 % inside it is never charged above the price entered: when no net
// makes the parts as shown add back to it, the cent lands on the last rate's VAT. And a perception whose
// minimum the net shown does not pass is not in the price.
TEST_F(TotalesUnaRegla, UnPrecioFinalNoSeCobraUnCentavoDeMas) {
    struct Caso {
        const char* nombre;
        Celdas linea;
        const char* percIva;
        const char* neto, *iva, *percepcion;
    } casos[] = {
        // 121.02 / 1.24 = 97.5968: 97.60 + 20.50 + 2.93 is 121.03, and no net near it gives 121.02.
        {"el centavo en el IVA", Final("100", "121.02"), "3", "97.5968", "20.49", "2.93"},
        {"otro precio sin red exacta", Final("100", "122.02"), "3", "98.4032", "20.67", "2.95"},
        // A minimum of 100: the net inside the price would be 97.60, so the price holds no perception.
        {"el minimo sobre el neto mostrado", Final("100.0165", "121.02"), "1", "100.0165", "21.0035", "0"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(Abrir());
        Configurar(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
        const Moneda precio = c.linea[5].second.isEmpty() ? Moneda() : Moneda::DesdeTexto(c.linea[5].second);
        EXPECT_EQ(Totalizar({c.linea}, "1", c.percIva), precio);
        const RegistroTotales& r = Totales().mRegistro;
        EXPECT_EQ(r.pNetoGravado, M(c.neto));
        EXPECT_EQ(Mostrado(r.pImporteIVA), Mostrado(M(c.iva)));
        EXPECT_EQ(r.pPercepcionIVA, M(c.percepcion));
        // The dialog shows the same parts and the same total.
        ASSERT_NO_FATAL_FAILURE(Mostrar());
        EXPECT_EQ(Caja("TOTAL"), precio.ToString(2));
        EXPECT_EQ(Moneda::DesdeTexto(Caja("ImporteIVA")), Mostrado(M(c.iva)));
        TearDown();
        SetUp();
    }
}

// What the caller receives is what the dialog showed: the caller's percentage, with more decimals than the
// configured ones, is applied as given (never rounded to the letter's decimals), shown as it is applied
// and handed back as shown, on either letter.
TEST_F(TotalesUnaRegla, ElAceptarDevuelveLoMostrado) {
    struct Caso {
        const char* letra;
        const char* caja;      // the discount box
        double descuento;      // handed back
        const char* total, *neto;
    } casos[] = {
        {"B", "12.345", 12.345, "1060.63", "876.55"},
        {"A", "12.345", 12.345, "1060.63", "876.55"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.letra);
        ASSERT_NO_FATAL_FAILURE(Abrir());
        CargarArticulos({Articulo("A1", "1000")});
        clsTotales& t = Totales();
        t.mDescuento = 12.345;
        t.mNoMostrarMediosDePago = true;
        QString caja, total;
        EncolarGanchoDialogo([&](QDialog& q) {
            auto& dialogo = dynamic_cast<FrmMvVentasTotales&>(q);
            caja = dialogo.Campo(QStringLiteral("PorcentDescuento")).Text();
            total = dialogo.Campo(QStringLiteral("TOTAL")).Text();
            int k = vb::vbKeyF2;
            dialogo.Form_KeyDown(k, 0);
        });
        t.Totalizar(&Tareas(), &Articulos(), &OtrosConceptos(), QStringLiteral("1"), QString::fromLatin1(c.letra),
                    false, false, false, true, QStringLiteral("NOENVIADO"), QString(), false, QString(), QString(),
                    false, QStringLiteral("FC"), QStringLiteral("0001"));
        LimpiarGanchosDialogo();
        EXPECT_EQ(caja, QString::fromLatin1(c.caja));
        EXPECT_EQ(total, QString::fromLatin1(c.total));
        EXPECT_TRUE(t.Aceptar);
        EXPECT_EQ(t.mDescuento, c.descuento);
        EXPECT_EQ(t.mTotal, M(c.total));
        EXPECT_EQ(t.mNetoGravado, M(c.neto));
        TearDown();
        SetUp();
    }
}

// A typed percentage is kept to the four decimals it is taken to, never rounded to the configured ones;
// more decimals are refused, never rounded (into the range or out of it).
TEST_F(TotalesUnaRegla, ElPorcentajeTecleadoSeGuardaComoSeTecleo) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Totalizar({Articulo("A1", "1000")});
    ASSERT_NO_FATAL_FAILURE(Mostrar());
    Escribir("PorcentDescuento", "12.3456");
    EXPECT_FALSE(d->ErrorValidacion());
    EXPECT_EQ(Caja("PorcentDescuento"), "12.3456");
    EXPECT_EQ(Caja("ImpDescuento"), "123.46");
    Escribir("PorcentDescuento", "100.00001");
    EXPECT_TRUE(d->ErrorValidacion());
    EXPECT_TRUE(TextosMostrados().value(0).startsWith(QStringLiteral("\"% de Descuento\" admite hasta 4 decimales")))
        << TextosMostrados().value(0).toStdString();
    Escribir("PorcentDescuento", "12.3456");
    Aceptar();
    EXPECT_EQ(Totales().mRegistro.pDescuento, 12.3456);
    EXPECT_EQ(Totales().mRegistro.pTotal, M("1060.61"));
}

// A credit note with an advance: its nets, below 0, take none of it, and neither does the subtotal shown.
TEST_F(TotalesUnaRegla, UnaNotaDeCreditoNoTomaElAnticipo) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Totalizar({Celdas{{A::Articulo, "A1"}, {A::Cantidad, "-1"}, {A::AuxPrecioSinIVA, "100"}}});
    Totales().mRegistro.pImporteFCAnticipo = M("50");
    ASSERT_NO_FATAL_FAILURE(Mostrar());
    EXPECT_EQ(Caja("NetoGravado"), "-100.00");
    EXPECT_EQ(Caja("SubTOTAL"), "-100.00");
    EXPECT_EQ(Caja("TOTAL"), "-121.00");
}

// The hand-typed total mode opens with the focus on a box that takes typing (the articles' subtotal is
// locked on a sale), with the total box opened.
TEST_F(TotalesUnaRegla, ElTotalAManoAbreEnUnaCajaQueTomaLoTecleado) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Totalizar({Articulo("A1", "1000")});
    Totales().mRegistro.pTotalManual = true;
    ASSERT_NO_FATAL_FAILURE(Mostrar());
    d->activateWindow();
    d->Form_Activate();
    QApplication::processEvents();
    auto* foco = dynamic_cast<TextBox*>(QApplication::focusWidget());
    ASSERT_NE(foco, nullptr);
    EXPECT_FALSE(foco->Locked()) << foco->DataField().toStdString();
    EXPECT_EQ(foco->DataField(), QStringLiteral("PorcentDescuento"));
    EXPECT_FALSE(d->Campo(QStringLiteral("TOTAL")).Locked());
}

// A total typed by hand is taken apart as a final price is: each rate's VAT on its own net (the nets in the
// proportion the voucher's stand in), the surcharge and the perceptions (inside while the net passes their
// minimum) on that same net, the untaxed net as it stands, and the parts as shown add up to the total
// typed; the accept hands back what was shown.
TEST_F(TotalesUnaRegla, ElTotalTecleadoSeDesarmaComoUnPrecioFinal) {
    struct Caso {
        const char* nombre;
        std::vector<Celdas> lineas;
        const char* condicion, *percIva, *descuento, *tecleado;
        // nullptr: checked by its rate on the net shown, to within the cent that makes the parts add up.
        const char* neto, *iva, *iva2, *recargo, *percepcion, *noGravado;
    } casos[] = {
        {"2 x 500 con 12.345 %", {Articulo("A1", "500"), Articulo("A2", "500")}, "1", "", "12.345", "1100", "909.09",
         "190.91", "0.00", "0.00", "0.00", "0.00"},
        {"300 y un exento de 50", {Articulo("A1", "300"), Articulo("E1", "50", "", {{A::AuxEsExento, "-1"}})}, "1", "",
         "0", "500", "371.90", "78.10", "0.00", "0.00", "0.00", "50.00"},
        // 113.4752 at 10.5 % and 226.9503 at 21 %: half and whole, as 100 and 200.
        {"dos tasas", {Articulo("A1", "100", "10.5"), Articulo("A2", "200")}, "1", "", "0", "400", "340.43", "11.91",
         "47.66", "0.00", "0.00", "0.00"},
        {"recargo", {Articulo("A1", "1000")}, "2", "", "0", "1200", nullptr, nullptr, "0.00", nullptr, "0.00", "0.00"},
        {"percepcion adentro", {Articulo("A1", "1000")}, "1", "1", "0", "1240", "1000.00", "210.00", "0.00", "0.00",
         "30.00", "0.00"},
        {"percepcion bajo su minimo", {Articulo("A1", "100")}, "1", "1", "0", "110", "90.91", "19.09", "0.00", "0.00",
         "0.00", "0.00"},
        {"cero", {Articulo("A1", "300")}, "1", "", "0", "0", nullptr, nullptr, "0.00", "0.00", "0.00", "0.00"},
        {"recargo, percepcion y descuento", {Articulo("A1", "1000")}, "2", "1", "10", "1300", nullptr, nullptr, "0.00",
         nullptr, nullptr, "0.00"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(Abrir());
        Totalizar(c.lineas, c.condicion, c.percIva);
        Totales().mRegistro.pTotalManual = true;
        ASSERT_NO_FATAL_FAILURE(Mostrar());
        d->activateWindow();
        d->Form_Activate();
        QApplication::processEvents();
        Escribir("PorcentDescuento", c.descuento);
        TextBox& total = d->Campo(QStringLiteral("TOTAL"));
        ASSERT_FALSE(total.Locked());
        total.Text(QString::fromLatin1(c.tecleado));
        int tecla = vb::vbKeyReturn;
        d->TxtFields_KeyDown(total.Index(), tecla, 0);
        const auto caja = [&](const char* campo) { return Moneda::DesdeTexto(Caja(campo)); };
        const Moneda neto = caja("NetoGravado");
        EXPECT_EQ(Caja("TOTAL"), M(c.tecleado).ToString(2));
        EXPECT_EQ(neto + caja("NetoNoGravado") + caja("ImporteIVA") + caja("ImpIVA2") + caja("ImpIVA3") +
                      caja("ImpIVARec") + caja("PercepIVA") + caja("PercepIb"),
                  M(c.tecleado));
        const auto cerca = [](Moneda a, Moneda b) { return (a - b).Abs() <= M("0.01"); };
        const std::tuple<const char*, const char*, double> partes[] = {
            {"NetoGravado", c.neto, 0}, {"ImporteIVA", c.iva, 21}, {"ImpIVA2", c.iva2, 0}, {"ImpIVARec", c.recargo, 10.5},
            {"PercepIVA", c.percepcion, 0}, {"NetoNoGravado", c.noGravado, 0}};
        for (const auto& [campo, esperado, tasa] : partes) {
            if (esperado) {
                EXPECT_EQ(Caja(campo), QString::fromLatin1(esperado)) << campo;
            } else if (tasa != 0) {
                EXPECT_TRUE(cerca(caja(campo), clsTotales::PorcentajeDe(neto, tasa))) << campo << " " << Caja(campo).toStdString();
            }
        }
        Aceptar();
        const RegistroTotales& r = Totales().mRegistro;
        EXPECT_TRUE(r.pAcepto);
        EXPECT_EQ(r.pTotal, M(c.tecleado));
        EXPECT_EQ(r.pNetoGravado, neto);
        EXPECT_EQ(r.pImporteIVA, caja("ImporteIVA"));
        EXPECT_EQ(r.pImporteIVARec, caja("ImpIVARec"));
        TearDown();
        SetUp();
    }
}

// A total typed below what stands beside the nets (an exempt line) cannot be taken apart: it is refused with
// a message naming the least total, never shown and accepted as another amount.
TEST_F(TotalesUnaRegla, UnTotalTecleadoMenorQueLoExentoSeRechaza) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Totalizar({Articulo("A1", "300"), Articulo("E1", "50", "", {{A::AuxEsExento, "-1"}})}, "1", "");
    Totales().mRegistro.pTotalManual = true;
    ASSERT_NO_FATAL_FAILURE(Mostrar());
    d->activateWindow();
    d->Form_Activate();
    QApplication::processEvents();
    TextBox& total = d->Campo(QStringLiteral("TOTAL"));
    ServicioMensajes::LimpiarMostrados();
    total.Text(QStringLiteral("30"));
    int tecla = vb::vbKeyReturn;
    d->TxtFields_KeyDown(total.Index(), tecla, 0);
    EXPECT_TRUE(d->ErrorValidacion());
    EXPECT_EQ(TextosMostrados(), QStringList({"El total no puede ser menor que 50.00."}));
    EXPECT_EQ(Caja("NetoNoGravado"), "50.00");
    // 50 is taken: the exempt line alone.
    total.Text(QStringLiteral("50"));
    tecla = vb::vbKeyReturn;
    d->TxtFields_KeyDown(total.Index(), tecla, 0);
    EXPECT_FALSE(d->ErrorValidacion());
    EXPECT_EQ(Caja("TOTAL"), "50.00");
    EXPECT_EQ(Caja("NetoGravado"), "0.00");
}

// One number of decimals for a voucher's amounts, the configured one, whatever the workstation's currency:
// 100.40 at 21 % and 50.30 at 10.5 %, letter A, handed over by the class, shown and accepted; what the
// class reads back is what was shown, and its parts add up to its total. On workstations whose currency
// has no cents (Chile, Japan) with two decimals configured, and on one with cents with three configured.
TEST_F(TotalesUnaRegla, UnSoloNumeroDeDecimalesSeaCualSeaLaMonedaDeLaEstacion) {
    struct Caso {
        QLocale::Language idioma;
        QLocale::Country pais;
        const char* decimales;
        const char* neto, *iva, *iva2, *total;
    } casos[] = {
        {QLocale::Spanish, QLocale::Chile, "2", "150.70", "21.08", "5.28", "177.06"},
        {QLocale::Japanese, QLocale::Japan, "2", "150.70", "21.08", "5.28", "177.06"},
        {QLocale::Spanish, QLocale::Argentina, "3", "150.700", "21.084", "5.282", "177.066"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(QLocale(c.idioma, c.pais).name().toStdString() + " " + c.decimales);
        ASSERT_NO_FATAL_FAILURE(Abrir());
        // The workstation's locale for this case only, whatever stops it.
        struct Local {
            const QLocale antes;
            ~Local() { QLocale::setDefault(antes); }
        } local{QLocale()};
        QLocale::setDefault(QLocale(c.idioma, c.pais));
        gCantidadDecimales = QString::fromLatin1(c.decimales);
        CargarArticulos({Articulo("A1", "100.40"), Articulo("A2", "50.30", "10.5")});
        clsTotales& t = Totales();
        t.mNoMostrarMediosDePago = true;
        std::map<QString, Moneda> visto;
        EncolarGanchoDialogo([&](QDialog& q) {
            auto& dialogo = dynamic_cast<FrmMvVentasTotales&>(q);
            for (const char* campo : {"NetoGravado", "ImporteIVA", "ImpIVA2", "TOTAL"})
                visto[QString::fromLatin1(campo)] =
                    gUtil().TextoAImporte(dialogo.Campo(QString::fromLatin1(campo)).Text());
            int k = vb::vbKeyF2;
            dialogo.Form_KeyDown(k, 0);
        });
        t.Totalizar(&Tareas(), &Articulos(), &OtrosConceptos(), QStringLiteral("1"), QStringLiteral("A"), false, false,
                    false, true, QStringLiteral("NOENVIADO"), QString(), false, QString(), QString(), false,
                    QStringLiteral("FC"), QStringLiteral("0001"));
        LimpiarGanchosDialogo();
        ASSERT_TRUE(t.Aceptar);
        EXPECT_EQ(visto[QStringLiteral("NetoGravado")], M(c.neto));
        EXPECT_EQ(visto[QStringLiteral("ImporteIVA")], M(c.iva));
        EXPECT_EQ(visto[QStringLiteral("ImpIVA2")], M(c.iva2));
        EXPECT_EQ(visto[QStringLiteral("TOTAL")], M(c.total));
        EXPECT_EQ(t.mNetoGravado, M(c.neto));
        EXPECT_EQ(t.mImporteIVA, M(c.iva));
        EXPECT_EQ(t.mImporteIVA2, M(c.iva2));
        EXPECT_EQ(t.mTotal, M(c.total));
        EXPECT_EQ(t.mNetoGravado + t.mImporteIVA + t.mImporteIVA2, t.mTotal);
        TearDown();
        SetUp();
    }
}

}  // namespace
