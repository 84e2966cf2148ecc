// The totals dialog under hostile use: an accept that fails half way, discounts granted that are no amount
// (offscreen through the totals class, and once through the X server), and the receipt number when the
// database refuses half way or a kept dialog is cancelled after an accepted display.
#include "DialogoTotalesDeCien.h"
#include "ImportesPrueba.h"
#include "SustitutoEnPantalla.h"

#include "framework/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "platform/Pestanas.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ast.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/totals/clsTotales.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>

namespace {

using Dialogo = FrmMvVentasTotales;
class RobustezTotales : public DialogoTotalesDeCien {
protected:
    long long Reservas() const { return Contar("V_MV_CTROL_CPTE WHERE TC = '  CB'"); }
    int Contador() const { return Valor("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  CB'").toInt(); }
};

// An amount past any currency in a payment row is refused by the accept, naming the row (it was told as
// the raw "6 : Desbordamiento" of a failure half way): the dialog stays, and it is not left accepting, so
// a rate typed next still recomputes its VAT.
TEST_F(RobustezTotales, UnAceptarQueFallaAMitadDejaSeguirEditando) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Mostrar(true);
    FilaRetencion(QStringLiteral("1e309"));
    d->SSTab1->Tab(1);
    Tecla(vb::vbKeyF2);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(r.pAcepto);
    ASSERT_EQ(TextosMostrados().size(), 1u);
    EXPECT_TRUE(TextosMostrados().front().startsWith(QStringLiteral("Fila 1: Campo Importe: Se requiere un valor numerico\r\n")))
        << TextosMostrados().front().toStdString();
    d->MSFlexGrid2->TextMatrix(1, 7, QStringLiteral("5"));
    d->SSTab1->Tab(0);
    TextBox& tasa = d->Campo(QStringLiteral("AlicIva"));
    tasa.Text(QStringLiteral("10.5"));
    d->CampoValida(tasa);
    EXPECT_EQ(Caja("ImporteIVA"), QStringLiteral("10.50"));
    d->SSTab1->Tab(1);
    Tecla(vb::vbKeyF2);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(r.pAcepto);
    EXPECT_EQ(r.pImporteIVA, M("10.5"));
    EXPECT_EQ(r.pTotal, M("110.5"));
    EXPECT_EQ(r.mTotalRetIVA, M("5"));
}

// The database refuses half way. The held number cannot go back: it stays the dialog's and no second one
// is taken (it would stay reserved for nobody); once the database answers again a cancel gives it back.
// The reservation refused: nothing held, the booklet where it was.
TEST_F(RobustezTotales, ElNumeroDeReciboCuandoLaBaseSeNiegaAMitad) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Mostrar();
    d->CuentaCliente = QStringLiteral("C0004");
    d->AsignarNumeroComprobante();
    ASSERT_EQ(d->NumeroRecibo, QStringLiteral("00000123"));
    EjecutarSqlite("CREATE TRIGGER sin_borrar BEFORE DELETE ON V_MV_CTROL_CPTE BEGIN SELECT RAISE(ABORT, 'bloqueada'); END;");
    d->AsignarNumeroComprobante();
    EXPECT_EQ(TextosMostrados().size(), 1u) << TextosMostrados().join(" / ").toStdString();
    EXPECT_TRUE(d->ReciboReservado());
    EXPECT_EQ(d->NumeroRecibo, QStringLiteral("00000123"));
    EXPECT_EQ(Reservas(), 1);
    EXPECT_EQ(Contador(), 124);
    EjecutarSqlite("DROP TRIGGER sin_borrar");
    Tecla(vb::vbKeyEscape);
    EXPECT_FALSE(d->ReciboReservado());
    EXPECT_EQ(Reservas(), 0);
    EXPECT_EQ(Contador(), 123);

    EjecutarSqlite("CREATE TRIGGER sin_reservar BEFORE INSERT ON V_MV_CTROL_CPTE BEGIN SELECT RAISE(ABORT, 'bloqueada'); END;");
    d->Show();
    d->AsignarNumeroComprobante();
    EXPECT_FALSE(d->ReciboReservado());
    EXPECT_TRUE(d->NumeroRecibo.isEmpty());
    EXPECT_EQ(Reservas(), 0);
    EXPECT_EQ(Contador(), 123);
}

// A kept dialog shown again and cancelled: the number its accepted display closed with stays the
// voucher's (given back, another workstation would print it again). A cancel after an accept that only
// turned to the payment tab gives the number back: that display was never accepted.
TEST_F(RobustezTotales, UnCancelarTrasAceptarConservaElNumeroAceptado) {
    struct Caso {
        const char* nombre;
        bool conPagos;
        bool retenido;
    } casos[] = {{"aceptado y cerrado", false, true}, {"solo paso a los pagos", true, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(Abrir());
        Mostrar(c.conPagos);
        d->CuentaCliente = QStringLiteral("C0004");
        d->AsignarNumeroComprobante();
        d->SSTab1->Tab(0);
        Tecla(vb::vbKeyF2);
        EXPECT_EQ(d->isVisible(), c.conPagos);
        if (!d->isVisible()) {
            d->Show();
            QApplication::processEvents();
        }
        Tecla(vb::vbKeyEscape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(r.pAcepto);
        EXPECT_EQ(d->ReciboReservado(), c.retenido);
        EXPECT_EQ(Reservas(), c.retenido ? 1 : 0);
        EXPECT_EQ(Contador(), c.retenido ? 124 : 123);
        // Asked again: a number an accept closed with stays the accepted voucher's and the next one is
        // given; one a cancel gave back is given again.
        d->AsignarNumeroComprobante();
        EXPECT_EQ(d->NumeroRecibo, c.retenido ? QStringLiteral("00000124") : QStringLiteral("00000123"));
        EXPECT_EQ(Reservas(), c.retenido ? 2 : 1);
        EXPECT_EQ(Contador(), c.retenido ? 125 : 124);
        TearDown();
        SetUp();
    }
}

// The number an accept closed with, recorded by the caller as used, is never given again: the dialog
// shown again (kept, or a new one on another workstation's run) takes the next one, and the booklet's
// counter never goes back.
TEST_F(RobustezTotales, UnNumeroAceptadoNoSeDaDosVeces) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Mostrar();
    d->CuentaCliente = QStringLiteral("C0004");
    d->AsignarNumeroComprobante();
    ASSERT_EQ(d->SucursalRecibo + d->NumeroRecibo + d->LetraRecibo, QStringLiteral("000100000123B"));
    ASSERT_EQ(Contador(), 124);
    Tecla(vb::vbKeyF2);
    ASSERT_FALSE(d->isVisible());
    ASSERT_TRUE(r.pAcepto);
    QString tc = QStringLiteral("CB"), letra = QStringLiteral("B"), sentencias;
    ASSERT_TRUE(ActualizaNumeroComprobante(tc, QString(), QStringLiteral("0001"), QStringLiteral("00000124"), letra,
                                           false, sentencias));
    EXPECT_EQ(Contador(), 124);
    d->Show();
    QApplication::processEvents();
    d->AsignarNumeroComprobante();
    EXPECT_EQ(d->NumeroRecibo, QStringLiteral("00000124"));
    EXPECT_EQ(Contador(), 125);
    // Given back by a cancel, only the number this display took goes: the accepted one stays.
    Tecla(vb::vbKeyEscape);
    EXPECT_EQ(Contador(), 124);
    EXPECT_EQ(Reservas(), 1);
    // Another run's dialog after it: neither 123 nor a number anyone holds.
    RegistroTotales otro = r;
    FrmMvVentasTotales d2(otro);
    d2.Show();
    QApplication::processEvents();
    d2.CuentaCliente = QStringLiteral("C0004");
    d2.AsignarNumeroComprobante();
    EXPECT_EQ(d2.NumeroRecibo, QStringLiteral("00000124"));
    d->Show();
    QApplication::processEvents();
    d->AsignarNumeroComprobante();
    EXPECT_EQ(d->NumeroRecibo, QStringLiteral("00000125"));
    EXPECT_EQ(Reservas(), 3);
    EXPECT_EQ(Contador(), 126);
}

}  // namespace
namespace {

// The discounts granted, typed by hand on the payment tab, are read back by the totals class once the
// dialog has closed. A text that is no amount is refused at the accept, the dialog staying open; before,
// one out of range closed the dialog and broke the read-back half way (the class told accepted, its
// payment state and its withholdings those of the previous call).
class EntregaRobusta : public ArnesComprobante {
protected:
    void TearDown() override {
        LimpiarGanchosDialogo();
        ArnesComprobante::TearDown();
    }
};

TEST_F(EntregaRobusta, LosDescuentosOtorgadosQueNoSonImporteSeRechazan) {
    for (const char* malo : {"1e309", "abc", "-", "' OR 1=1 --"}) {
        SCOPED_TRACE(malo);
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_totales.sql", "vouchers_totales_dialogo.sql"}));
        gCantidadDecimales = QStringLiteral("2");
        namespace A = GrillaArticulos;
        CargarArticulos({{{A::Articulo, "A1"}, {A::Cantidad, "1"}, {A::AuxPrecioSinIVA, "100"}}});
        bool abiertoTrasElRechazo = false;
        QStringList mensajes;
        EncolarGanchoDialogo([&](QDialog& q) {
            auto& d = dynamic_cast<Dialogo&>(q);
            d.txtEdit2->Visible(false);   // the editor opened on load, closed: the cells are set directly
            d.MSFlexGrid2->TextMatrix(1, 0, QStringLiteral("EF"));
            d.MSFlexGrid2->TextMatrix(1, 7, QStringLiteral("100"));
            d.TxtTot_Descuentos->Text(QString::fromUtf8(malo));
            int k = vb::vbKeyF2;
            d.Form_KeyDown(k, 0);
            abiertoTrasElRechazo = d.isVisible();
            mensajes = TextosMostrados();
            d.TxtTot_Descuentos->Text(QStringLiteral("5"));
            k = vb::vbKeyF2;
            d.Form_KeyDown(k, 0);
        });
        Totales().Totalizar(&Tareas(), &Articulos(), &OtrosConceptos(), QStringLiteral("1"), QStringLiteral("A"),
                            false, false, false, true, QStringLiteral("NOENVIADO"), QString(), false, QString(),
                            QString(), false, QStringLiteral("FC"), QStringLiteral("0001"));
        EXPECT_TRUE(abiertoTrasElRechazo);
        ASSERT_EQ(mensajes.size(), 1);
        EXPECT_TRUE(mensajes[0].startsWith(QStringLiteral("El Campo debe ser numerico\r\n"))) << mensajes[0].toStdString();
        EXPECT_TRUE(Totales().Aceptar);
        EXPECT_EQ(Totales().mTotalDescuentos, M("5"));
        EXPECT_EQ(Totales().mTotalCobrado, M("105"));
        EXPECT_TRUE(Totales().mTienePagos);
        EXPECT_TRUE(Totales().FrmMvVTotales);
        TearDown();
        SetUp();
    }
}

}  // namespace
namespace {

// The same refusal through the X server, on the stand-in voucher window of the totals dialog: the
// discounts granted clicked, a text that is no amount typed as fast as a scanner sends keys, F2 refused
// with its message, Enter back to the dialog, then 5 typed and the accept going through.
class RobustezEnPantalla : public SustitutoEnPantalla {
protected:
    RobustezEnPantalla()
        : SustitutoEnPantalla(QStringLiteral("relvanta-totalesdialogo"), {QStringLiteral("vouchers_totales.sql")}) {}
    QStringList Lineas(const QString& ruta) const {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList Rondas() const { return Lineas(resultados); }
    QStringList Estado() const { return Lineas(resultados + QStringLiteral(".estado")); }
    bool EsperarEstado(const QStringList& lineas) {
        return PantallaX::Esperar([&] {
            const QStringList e = Estado();
            for (const QString& l : lineas)
                if (!e.contains(l)) return false;
            return true;
        });
    }
    QString Diagnostico() { return Estado().join(QLatin1Char('\n')) + "\n" + x.SalidaPrograma(); }
};

TEST_F(RobustezEnPantalla, DescuentosOtorgadosQueNoSonImporteYLuegoCinco) {
    const QString pagos = QStringLiteral("Totales - Carga de Medios de Pago");
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("1")}));
    ASSERT_TRUE(x.EsperarVentanaActiva(pagos, 30000)) << x.SalidaPrograma().toStdString();
    QStringList punto;
    ASSERT_TRUE(PantallaX::Esperar([&] {
        punto = Estado().filter(QRegularExpression(QStringLiteral("^PUNTO TxtTot_Descuentos ")));
        return !punto.isEmpty();
    })) << Diagnostico().toStdString();
    const QStringList xy = punto.front().split(QLatin1Char(' '));
    ASSERT_TRUE(x.ClicEnVentana(xy.value(2).toInt(), xy.value(3).toInt()) && x.EsperarReposo());
    ASSERT_TRUE(EsperarEstado({"FOCO TxtTot_Descuentos"})) << Diagnostico().toStdString();

    x.Teclas({QStringLiteral("ctrl+a"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("F2")},
             0);
    ASSERT_TRUE(x.EsperarVentanaActiva(kAviso)) << Diagnostico().toStdString();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(pagos)) << Diagnostico().toStdString();
    ASSERT_TRUE(EsperarEstado({"TAB 1", "TxtTot_Descuentos abc"})) << Diagnostico().toStdString();
    EXPECT_TRUE(Rondas().isEmpty());

    ASSERT_TRUE(x.ClicEnVentana(xy.value(2).toInt(), xy.value(3).toInt()) && x.EsperarReposo());
    x.Teclas({QStringLiteral("ctrl+a"), QStringLiteral("5")}, 0);
    ASSERT_TRUE(EsperarEstado({"TxtTot_Descuentos 5"})) << Diagnostico().toStdString();
    // No payment row has an account: the dialog offers its payment tab twice, the third F2 closes it.
    for (int vez = 1; vez <= 3 && Rondas().isEmpty(); ++vez) {
        x.Tecla(QStringLiteral("F2"));
        PantallaX::Esperar([&] { return !Rondas().isEmpty(); }, vez < 3 ? 3000 : 20000);
    }
    ASSERT_EQ(Rondas().size(), 1) << Diagnostico().toStdString();
    EXPECT_EQ(Rondas().value(0), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 0 ALICIVA 21.00 TOTAL 1210.00 NETO 1000.00 IVA 210.00 "
                                                 "COBRADO 5.00 ANTICIPO 0.00"));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

}  // namespace
