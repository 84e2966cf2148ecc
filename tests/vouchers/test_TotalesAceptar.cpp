// The totals dialog's accept (the VAT-rate check, the acceptance checks, the copy of the boxes, the turn to
// the payment tab) and its numbering and accounting lookups, on the real dialog over a fresh database.
#include "DialogoTotalesDeCien.h"
#include "ImportesPrueba.h"

#include "framework/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/Pestanas.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QApplication>

namespace {

using Dialogo = FrmMvVentasTotales;
class AceptarTotales : public DialogoTotalesDeCien {
protected:
    // Shown with its payment tab, the receipt ticked, and row 1 a VAT withholding of 5 as its checks leave it.
    void MostrarConRetencion() {
        ASSERT_NO_FATAL_FAILURE(Abrir());
        Mostrar(true);
        d->ChkImprimeCobranza->Value(vb::vbChecked);
        FilaRetencion(QStringLiteral("5"));
    }
};

// Every rate box at 0 with a taxed net: refused with its message, the dialog stays; a refused accept
// leaves the dialog as before it, so a rate typed next recomputes its VAT and is accepted with it.
TEST_F(AceptarTotales, SinAlicuotasConNetoGravadoSeRechazaYSeSigueEditando) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Mostrar();
    Escribir("AlicIva", "0");
    EXPECT_EQ(Caja("ImporteIVA"), QStringLiteral("0.00"));
    Tecla(vb::vbKeyF2);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(r.pAcepto);
    ASSERT_EQ(TextosMostrados(), QStringList{"Datos no válidos, no puede haber neto gravado sin alícuotas de iva"});
    EXPECT_EQ(Mostrados().back().titulo, QStringLiteral("Aviso al Usuario"));
    Escribir("AlicIva", "10.5");
    EXPECT_EQ(Caja("ImporteIVA"), QStringLiteral("10.50"));
    Tecla(vb::vbKeyF2);
    EXPECT_FALSE(d->isVisible());
    EXPECT_TRUE(r.pAcepto);
    EXPECT_EQ(r.pImporteIVA, M("10.5"));
    EXPECT_EQ(r.pTotal, M("110.5"));
}

// A voucher none of whose lines carries VAT (a general rate of 0) is refused as above; the rate typed next is
// charged on those lines, as the message asks, never shown beside a VAT of 0.00 and accepted without it. By
// hand: 100 at 21 %, 21.00 and 121.00; 100 and 50.50 less 10 % (135.45) at 10.5 %, 14.22 and 149.67; a
// purchase of 150.50 at 21 %, 31.60 (31.605 to the even cent) and 182.10.
TEST_F(AceptarTotales, SinAlicuotasLaTasaTecleadaSeCobraSobreLasLineasSinIva) {
    const struct {
        std::vector<const char*> precios;
        double descuento;
        bool compra;
        const char *tasa, *iva, *total;
    } casos[] = {
        {{"100"}, 0, false, "21", "21.00", "121.00"},
        {{"100", "50.50"}, 10, false, "10.5", "14.22", "149.67"},
        {{"100", "50.50"}, 0, true, "21", "31.60", "182.10"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        ASSERT_NO_FATAL_FAILURE(Abrir({QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '0' WHERE CLAVE = 'PIVA'")}));
        TablaLineas lineas;
        for (const char* precio : c.precios)
            lineas.Agregar({{GrillaArticulos::Articulo, "A1"}, {GrillaArticulos::Cantidad, "1"},
                            {GrillaArticulos::AuxPrecioSinIVA, precio}});
        clsTotales t;
        t.mEsProveedores = c.compra;
        t.ObtieneImporte(nullptr, &lineas, nullptr, "1", "A");
        r = t.mRegistro;
        r.pDescuento = c.descuento;
        r.pNoHabilitarMediosDePago = true;
        d = std::make_unique<Dialogo>(r);
        d->Show();
        QApplication::processEvents();
        Tecla(vb::vbKeyF2);
        EXPECT_TRUE(d->isVisible());
        ASSERT_EQ(TextosMostrados(), QStringList{"Datos no válidos, no puede haber neto gravado sin alícuotas de iva"});
        Escribir("AlicIva", c.tasa);
        EXPECT_EQ(Caja("ImporteIVA"), QString::fromLatin1(c.iva));
        EXPECT_EQ(Caja("TOTAL"), QString::fromLatin1(c.total));
        Tecla(vb::vbKeyF2);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(r.pAcepto);
        EXPECT_EQ(r.pImporteIVA, M(c.iva));
        EXPECT_EQ(r.pTotal, M(c.total));
        TearDown();
        SetUp();
    }
}

// Purchases, priced by the class and taken through the dialog: a company that charges no VAT pays its lines
// less the discounts, whatever rates its articles carry, and lines at a general rate of 0 take no slot beside
// three other rates, whichever comes first; under the general discount and under the chain of purchase
// discounts alike, credit notes too. By hand: 200 less 10 % is 180; less 10 % and 5 % is 171, less an advance
// of 20 is 151; 400 at 0, 21, 10.5 and 27 % less 10 % is 360 + 18.90 + 9.45 + 24.30; less 10 % and 5 %, 85.50
// each, 342 + 17.96 (17.955) + 8.98 (8.9775) + 23.08 (23.085); 21 and 10.5 % less the chain, 171 + 17.96 + 8.98.
TEST_F(AceptarTotales, ComprasSinIvaOATasaGeneralCeroPaganSusLineasDescontadas) {
    struct Linea {
        const char *cantidad, *tasa;
    };
    const struct {
        const char *condicion, *general;
        std::vector<Linea> lineas;
        bool cadena;
        const char *anticipo, *clase, *iva, *total;
    } casos[] = {
        {"5", "21", {{"1", "21"}, {"1", "10.5"}}, false, "0", "200.00", "0.00", "180.00"},
        {"7", "21", {{"-1", "21"}, {"-1", "10.5"}}, false, "0", "-200.00", "0.00", "-180.00"},
        {"5", "21", {{"1", "21"}, {"1", "10.5"}}, true, "20", "200.00", "0.00", "151.00"},
        {"7", "21", {{"-1", "10.5"}, {"-1", "21"}}, true, "0", "-200.00", "0.00", "-171.00"},
        {"1", "0", {{"1", ""}, {"1", "21"}, {"1", "10.5"}, {"1", "27"}}, false, "0", "458.50", "18.90", "412.65"},
        {"1", "0", {{"1", "21"}, {"1", "10.5"}, {"1", "27"}, {"1", ""}}, true, "0", "458.50", "17.96", "392.02"},
        {"1", "0", {{"-1", ""}, {"-1", "21"}}, true, "0", "-221.00", "-17.96", "-188.96"},
        {"1", "21", {{"1", "21"}, {"1", "10.5"}}, true, "0", "231.50", "17.96", "197.94"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("condicion ") + c.condicion + ", tasa general " + c.general + ", " + c.total);
        ASSERT_NO_FATAL_FAILURE(Abrir({
            QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'PIVA'").arg(c.general),
            QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'CONDIVA'").arg(c.condicion),
            QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('UsaMultiplesDescuentosCompras', '%1')")
                .arg(c.cadena ? "SI" : "NO"),
        }));
        TablaLineas lineas;
        int n = 0;
        for (const Linea& l : c.lineas)
            lineas.Agregar({{GrillaArticulos::Articulo, QStringLiteral("A%1").arg(++n)},
                            {GrillaArticulos::Cantidad, l.cantidad},
                            {GrillaArticulos::AuxPrecioSinIVA, "100"},
                            {GrillaArticulos::AuxTasaIVA, l.tasa}});
        clsTotales t;
        t.mEsProveedores = true;
        EXPECT_EQ(t.ObtieneImporte(nullptr, &lineas, nullptr, "1", "A"), M(c.clase));
        r = t.mRegistro;
        if (c.cadena) {
            r.PorcMDescuento1 = 10;
            r.PorcMDescuento2 = 5;
        } else {
            r.pDescuento = 10;
        }
        r.pImporteFCAnticipo = M(c.anticipo);
        r.pNoHabilitarMediosDePago = true;
        d = std::make_unique<Dialogo>(r);
        d->Show();
        QApplication::processEvents();
        EXPECT_EQ(Caja("ImporteIVA"), QString::fromLatin1(c.iva));
        EXPECT_EQ(Caja("TOTAL"), QString::fromLatin1(c.total));
        Tecla(vb::vbKeyF2);
        EXPECT_TRUE(r.pAcepto);
        EXPECT_EQ(r.pTotal, M(c.total));
        TearDown();
        SetUp();
    }
}

// The company exempt from VAT (condition 5 or 7): no rate is needed.
TEST_F(AceptarTotales, EmpresaExentaAceptaSinAlicuotas) {
    for (const char* condicion : {"5", "7"}) {
        SCOPED_TRACE(condicion);
        ASSERT_NO_FATAL_FAILURE(Abrir({QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'CONDIVA'")
                                           .arg(QString::fromLatin1(condicion))}));
        Mostrar();
        EXPECT_EQ(Caja("AlicIva"), QStringLiteral("0.00"));
        Tecla(vb::vbKeyF2);
        EXPECT_FALSE(d->isVisible());
        EXPECT_TRUE(r.pAcepto);
        EXPECT_TRUE(TextosMostrados().isEmpty()) << TextosMostrados().join(" / ").toStdString();
        TearDown();
        SetUp();
    }
}

// A box the acceptance checks refuse: its own message, the dialog stays, nothing copied; mended, the
// next accept copies every box into the record.
TEST_F(AceptarTotales, LosChequeosDeAceptacionYLaCopiaDeLasCajas) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Mostrar();
    Escribir("PorcentDescuento", "10");
    // A box the recomputation does not rewrite on a sale.
    d->Campo(QStringLiteral("PorcMDescuento1")).Text(QStringLiteral("abc"));
    Tecla(vb::vbKeyF2);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(r.pAcepto);
    ASSERT_EQ(TextosMostrados().size(), 1);
    EXPECT_TRUE(TextosMostrados()[0].startsWith(QStringLiteral("El Campo debe ser numerico\r\n")));
    EXPECT_EQ(r.pSubtotal, Moneda());
    // Not accepting any more: the general discount recomputes again.
    Escribir("PorcentDescuento", "20");
    EXPECT_EQ(Caja("ImpDescuento"), QStringLiteral("20.00"));
    d->Campo(QStringLiteral("PorcMDescuento1")).Text(QStringLiteral("0"));
    Tecla(vb::vbKeyF2);
    EXPECT_FALSE(d->isVisible());
    struct Copia {
        const char* miembro;
        QString valor;
        const char* esperado;
    } copias[] = {
        {"pParcial", r.pParcial.ToString(), "100"},          {"pDescuento", QString::number(r.pDescuento), "20"},
        {"pImporteDescuento", r.pImporteDescuento.ToString(), "20"}, {"pSubtotal", r.pSubtotal.ToString(), "80"},
        {"pAlicIVA", r.pAlicIVA, "21.00"},                   {"pAlicIVARec", r.pAlicIVARec, "0.00"},
        {"pImporteIVA", r.pImporteIVA.ToString(), "16.8"},   {"pNetoGravado", r.pNetoGravado.ToString(), "80"},
        {"pNetoNoGravado", r.pNetoNoGravado.ToString(), "0"}, {"pTotal", r.pTotal.ToString(), "96.8"},
    };
    for (const Copia& c : copias) EXPECT_EQ(c.valor, QString::fromLatin1(c.esperado)) << c.miembro;
    EXPECT_TRUE(r.pAcepto);
    EXPECT_FALSE(r.pImprimirRecibo);
}

// With the payment tab, an accept on the totals tab turns to the payment tab twice and closes at the
// third; no receipt and no withholdings. An accept on the payment tab with a row closes at once.
TEST_F(AceptarTotales, ElTercerF2EnLosTotalesCierraSinPagos) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Mostrar(true);
    d->ChkImprimeCobranza->Value(vb::vbChecked);
    r.mTotalRetIVA = M("5");
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        d->SSTab1->Tab(0);
        Tecla(vb::vbKeyF2);
        EXPECT_EQ(d->isVisible(), vez < 3);
        EXPECT_EQ(d->SSTab1->Tab(), 1);
        EXPECT_TRUE(r.pAcepto);
        EXPECT_FALSE(r.pImprimirRecibo);
        EXPECT_EQ(r.mTotalRetIVA, Moneda());
    }
    EXPECT_FALSE(r.pCargoMediosDePago);
    // Shown again, the attempts are kept: the first F2 on the totals tab closes.
    d->Show();
    d->SSTab1->Tab(0);
    Tecla(vb::vbKeyF2);
    EXPECT_FALSE(d->isVisible());
}

// On the payment tab with nothing collected (no row with an account, no discount granted) a press that
// stays says why, and the next one closes without collecting; from the totals tab the turn to the payment
// tab shows it, with no word.
TEST_F(AceptarTotales, CadaAceptarSinCobroDicePorQueNoCierra) {
    const QString sinCobro = QStringLiteral(
        "No hay ningún medio de pago con su cuenta ni descuento otorgado: el comprobante queda sin cobrar.\n"
        "Para aceptarlo así, presione Aceptar (F2) otra vez.");
    for (const bool desdeTotales : {false, true}) {
        SCOPED_TRACE(desdeTotales ? "desde los totales" : "en los pagos");
        ASSERT_NO_FATAL_FAILURE(Abrir());
        Mostrar(true);
        d->txtEdit2->Visible(false);
        d->PagoCpteMPVaciaLinea(1);
        d->SSTab1->Tab(desdeTotales ? 0 : 1);
        if (desdeTotales) {
            Tecla(vb::vbKeyF2);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(d->SSTab1->Tab(), 1);
            EXPECT_EQ(TextosMostrados(), QStringList());
        }
        Tecla(vb::vbKeyF2);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(TextosMostrados(), QStringList{sinCobro});
        Tecla(vb::vbKeyF2);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(TextosMostrados().size(), 1);
        EXPECT_TRUE(r.pAcepto);
        EXPECT_FALSE(r.pCargoMediosDePago);
        EXPECT_EQ(r.mTotalCobrado, Moneda());
        TearDown();
        SetUp();
    }
}

TEST_F(AceptarTotales, ConUnaFilaDePagoEnSuPestanaCierraEnseguida) {
    ASSERT_NO_FATAL_FAILURE(MostrarConRetencion());
    d->SSTab1->Tab(1);
    Tecla(vb::vbKeyF2);
    EXPECT_FALSE(d->isVisible()) << TextosMostrados().join(" / ").toStdString();
    EXPECT_TRUE(r.pCargoMediosDePago);
    EXPECT_TRUE(r.pImprimirRecibo);
    // A payment row's withholding stays.
    EXPECT_EQ(r.mTotalRetIVA, M("5"));
}

// Rows with an account, accepted from the totals tab: the third accept closes, without a receipt, and the
// rows' withholdings stay with the rows they belong to.
TEST_F(AceptarTotales, DesdeLosTotalesConFilasLasRetencionesQuedan) {
    ASSERT_NO_FATAL_FAILURE(MostrarConRetencion());
    for (int vez = 1; vez <= 3; ++vez) {
        d->SSTab1->Tab(0);
        Tecla(vb::vbKeyF2);
    }
    EXPECT_FALSE(d->isVisible()) << TextosMostrados().join(" / ").toStdString();
    EXPECT_TRUE(r.pCargoMediosDePago);
    EXPECT_FALSE(r.pImprimirRecibo);
    EXPECT_EQ(r.mTotalRetIVA, M("5"));
}

// ---- numbering and accounting lookups ----

TEST_F(AceptarTotales, EquivalentesTipoDeRegistroYNumeracion) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    r = RegistroTotales();
    Dialogo dlg(r);
    EXPECT_EQ(dlg.FNTC(), QStringLiteral("CB"));
    EXPECT_EQ(dlg.FNTC(), QStringLiteral("CB"));
    const std::pair<const char*, const char*> equivalentes[] = {
        {"FC", "FAC"}, {" nc ", "NCR"}, {"cb", "REC"}, {"ND", ""}, {"XX", ""}, {"", ""}};
    for (const auto& [tc, eq] : equivalentes) EXPECT_EQ(dlg.ObtieneEQCpteCont(tc), QString::fromLatin1(eq)) << tc;
    EXPECT_EQ(dlg.NumerarEnBaseA(QStringLiteral("NC")), QStringLiteral("FC"));
    EXPECT_EQ(dlg.NumerarEnBaseA(QStringLiteral("ND ")), QStringLiteral("ND "));
    // The invoicing record type exactly as stored, not the voucher type's own sub-journal.
    EXPECT_EQ(dlg.ObtieneTipoRegCont(), QStringLiteral(" V "));
    EjecutarSqlite("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'TIPOREGFACTURACION'");
    EXPECT_EQ(dlg.ObtieneTipoRegCont(), QStringLiteral(" "));
}

TEST_F(AceptarTotales, BlanqueaFila) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    r = RegistroTotales();
    Dialogo dlg(r);
    FlexGrid& g = *Ventana().MSFlexGrid4;
    struct Caso {
        long desde;
        const char* fila2;
    } casos[] = {{3, "a|b|c||"}, {0, "||||"}, {9, "a|b|c|d|e"}};
    for (const Caso& c : casos) {
        g.Clear();
        g.Cols(5);
        g.Rows(4);
        for (int f = 0; f < 4; ++f)
            for (int col = 0; col < 5; ++col) g.TextMatrix(f, col, QString(QChar('a' + col)));
        if (c.desde == 0)
            dlg.BlanqueaFila(g, 2);
        else
            dlg.BlanqueaFila(g, 2, c.desde);
        QStringList fila;
        for (int col = 0; col < 5; ++col) fila << g.TextMatrix(2, col);
        EXPECT_EQ(fila.join('|'), QString::fromLatin1(c.fila2)) << c.desde;
        EXPECT_EQ(g.TextMatrix(1, 4), QStringLiteral("e"));
        EXPECT_EQ(g.TextMatrix(3, 0), QStringLiteral("a"));
    }
}

TEST_F(AceptarTotales, BienDeUso) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    r = RegistroTotales();
    Dialogo dlg(r);
    struct Caso {
        QString cuenta;
        bool es;
        const char* acumulada;
        const char* ejercicio;
    } casos[] = {
        {QStringLiteral("1.2.01"), true, "1.2.09", "5.1.09"},
        {QStringLiteral(" 1.2.01") + QChar(0) + QStringLiteral(" "), true, "1.2.09", "5.1.09"},
        {QStringLiteral("1.1.01"), false, "", ""},
        {QStringLiteral("O'Brien"), true, "", "5.1.10"},
        {QStringLiteral("9.9.99"), false, "", ""},
        {QStringLiteral("x' OR '1'='1"), false, "", ""},
    };
    for (const Caso& c : casos) {
        QString acum = QStringLiteral("previo"), ejer = QStringLiteral("previo");
        EXPECT_EQ(dlg.EsBiendeUso(c.cuenta, &acum, &ejer), c.es) << c.cuenta.toStdString();
        EXPECT_EQ(acum, QString::fromLatin1(c.acumulada));
        EXPECT_EQ(ejer, QString::fromLatin1(c.ejercicio));
    }
    EXPECT_TRUE(dlg.EsBiendeUso(QStringLiteral("1.2.01")));
    EXPECT_TRUE(Mostrados().empty());
}

// The receipt number is taken for this run (reserved, the booklet moved on); the letter follows the
// company's and the customer's VAT conditions. A cancel gives it back.
TEST_F(AceptarTotales, NumeroDeReciboReservadoYDevueltoAlCancelar) {
    struct Caso {
        const char* condiva;
        const char* cuenta;
        const char* letra;
        const char* numero;
    } casos[] = {{"1", "C0004", "B", "00000123"},
                 {"1", "C0001", "A", "00000040"},
                 {"1", "SINFILA", "A", "00000040"},
                 {"2", "C0004", "C", "00000007"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.cuenta);
        ASSERT_NO_FATAL_FAILURE(Abrir({QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = '%1' WHERE CLAVE = 'CONDIVA'")
                                           .arg(QString::fromLatin1(c.condiva))}));
        Mostrar();
        d->CuentaCliente = QString::fromLatin1(c.cuenta);
        d->AsignarNumeroComprobante();
        ASSERT_TRUE(d->ReciboReservado()) << TextosMostrados().join(" / ").toStdString();
        EXPECT_EQ(d->SucursalRecibo, QStringLiteral("0001"));
        EXPECT_EQ(d->NumeroRecibo, QString::fromLatin1(c.numero));
        EXPECT_EQ(d->LetraRecibo, QString::fromLatin1(c.letra));
        const QString donde = QStringLiteral("V_MV_CTROL_CPTE WHERE TC = '  CB' AND SUCURSAL = '0001' AND NUMERO = '%1' "
                                             "AND LETRA = '%2'")
                                  .arg(QString::fromLatin1(c.numero), QString::fromLatin1(c.letra));
        EXPECT_EQ(Contar(donde), 1);
        const QString contador = QStringLiteral("SELECT %1_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  CB'")
                                     .arg(QString::fromLatin1(c.letra));
        const int numero = QString::fromLatin1(c.numero).toInt();
        EXPECT_EQ(Valor(contador).toInt(), numero + 1);
        Tecla(vb::vbKeyEscape);
        EXPECT_FALSE(d->ReciboReservado());
        EXPECT_EQ(Contar(donde), 0);
        EXPECT_EQ(Valor(contador).toInt(), numero);
        TearDown();
        SetUp();
    }
}

// Asked twice, the first number goes back; accepted, the number stays reserved for the voucher.
TEST_F(AceptarTotales, NumeroPedidoDosVecesYAceptado) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Mostrar();
    d->CuentaCliente = QStringLiteral("C0004");
    d->AsignarNumeroComprobante();
    d->AsignarNumeroComprobante();
    EXPECT_EQ(d->NumeroRecibo, QStringLiteral("00000123"));
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  CB'"), 1);
    // Another run took the next number meanwhile: a cancel cannot put the booklet back.
    EjecutarSqlite("UPDATE V_TA_CPTE SET B_ULTIMO_NRO = 125 WHERE CODIGO = '  CB'");
    d->AsignarNumeroComprobante();
    EXPECT_EQ(d->NumeroRecibo, QStringLiteral("00000125"));
    EXPECT_EQ(Valor("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  CB'").toInt(), 126);
    Tecla(vb::vbKeyF2);
    EXPECT_TRUE(r.pAcepto);
    EXPECT_TRUE(d->ReciboReservado());
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  CB' AND NUMERO = '00000125'"), 1);
}

}  // namespace
