// The rules a payment row keeps whichever way it is typed and left, offscreen through the totals dialog's
// real widgets on the payment fixture: a foreign-currency account on an empty row, sums beyond the range
// of an amount, every way out of a cell running that cell's check, cheque numbers in one form, the issued
// cheques of both accounts of a bank, the discounts granted, rows without an amount, and the amounts as
// the accept leaves them. Then long sequences of edits generated from a fixed seed, checked after every
// step against rules written from what a payment row is: the shown total is the sum of the rows, no row
// holds another account's columns, no cell holds a whole card number, a refused text is never stored.
#include "ArnesPagos.h"
#include "ImportesPrueba.h"
#include "PruebaLotes.h"

#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "platform/ControlesLista.h"
#include "platform/Pestanas.h"
#include "vouchers/payments/FrmCotiz.h"
#include "vouchers/payments/FrmDatosTarjeta.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/payments/ModMediosDePago.h"

#include <QRegularExpression>

#include <map>
#include <optional>
#include <random>

using namespace prueba_lotes;

namespace {

constexpr int kCuenta = 0, kDescripcion = 1, kBanco = 2, kSerie = 4, kNumero = 5, kImporte = 7, kClearing = 8,
              kSocio = 9, kTipo = 15, kMoneda = 16, kCotizacion = 17;

QString Fmt(const Moneda& m) { return FmtMoneda(m, DecimalesMoneda::Configurados); }

void Teclear(const QString& texto) { prueba::Escribir(texto); }
void Tab() { prueba::Tecla(Qt::Key_Tab, QStringLiteral("\t")); }
void Arriba() { prueba::Tecla(Qt::Key_Up); }
// A click on a control: the focus moves to it as the window system moves it on a click.
void ClicEn(QWidget* w) {
    prueba::Clic(w);
    if (QApplication::focusWidget() != w && (w->focusPolicy() & Qt::ClickFocus))
        w->setFocus(Qt::MouseFocusReason);
    DoEvents();
}

class PagosReglas : public ArnesPagos {
protected:
    // The dialog for a voucher of `neto` untaxed (no VAT), shown on its payment tab.
    void Abrir(const QString& neto = QStringLiteral("100"), bool proveedores = false) {
        reg = RegistroTotales();
        reg.pEsProveedores = proveedores;
        reg.pParcial = reg.pNetoNoGravado = Moneda::DesdeTexto(neto);
        reg.pTotal = reg.pParcial;
        reg.pAlicIVA = reg.pAlicIVA2 = reg.pAlicIVA3 = QStringLiteral("0");
        d = std::make_unique<FrmMvVentasTotales>(reg);
        d->show();
        QApplication::setActiveWindow(d.get());
        DoEvents();
    }
    FlexGrid& G() { return *d->MSFlexGrid2; }
    TextBox& E() { return *d->txtEdit2; }
    void Ir(int r, int c) {
        QApplication::setActiveWindow(d.get());
        IrACelda(G(), r, c);
    }
    // Types into cell (r, c): the first key opens the editor, the rest go on into it (no key to leave).
    void Abrir(int r, int c, const QString& texto) {
        Ir(r, c);
        Teclear(texto);
    }
    QString Celda(int r, int c) { return G().TextMatrix(r, c); }
    QStringList Fila(int r) {
        QStringList f;
        for (int c = 0; c < G().Cols(); ++c) f << G().TextMatrix(r, c);
        return f;
    }
    // A refused editor closed by Escape, the dialog active again as after a small window closed.
    void Cerrar() {
        QApplication::setActiveWindow(d.get());
        DoEvents();
        if (E().Visible() && QApplication::focusWidget() == &E()) Escape();
        ASSERT_FALSE(E().Visible());
    }
    // F2 on the dialog, as the window's key preview gets it.
    void Aceptar() {
        int k = vb::vbKeyF2;
        d->Form_KeyDown(k, 0);
        DoEvents();
    }
};

// The currency window accepted with a rate and a quantity typed.
void CotizarCon(const QString& cotizacion, const QString& cantidad) {
    AlMostrar<FrmCotiz>([=](FrmCotiz& c) {
        c.TxtCotiz->Text(cotizacion);
        c.TxtCantidad->Text(cantidad);
        c.CmdOK->click();
    });
}

// ---------------------------------------------------------------------------------------------------
// A foreign-currency account on an empty row

// Row 1 pays the whole 100, the next-row step leaves an empty row 2, and the dollar account typed there:
// the row keeps the dollar payment; the rest (-700) goes to a row of its own. Before, the cash default
// took the row for an empty one (its account not yet written), blanked it and put -700 cash over it.
TEST_F(PagosReglas, UnaCuentaExtranjeraEnUnaFilaVaciaSeQuedaConSuPago) {
    Abrir();
    Enter();   // the proposed cash account accepted: on to its amount
    Teclear(QStringLiteral("100"));
    Enter();
    ASSERT_EQ(G().Rows(), 3);
    ASSERT_EQ(G().Row(), 2);
    ASSERT_EQ(Celda(2, kCuenta), "");
    CotizarCon(QStringLiteral("350"), QStringLiteral("2"));
    Teclear(QStringLiteral("2"));
    Enter();
    EXPECT_EQ(TextosMostrados(), QStringList());
    EXPECT_EQ(Fila(2).mid(0, 2), QStringList({"2", "CAJA DÓLARES"}));
    EXPECT_EQ(Celda(2, kImporte), "700.00");
    EXPECT_EQ(Celda(2, kMoneda), "2");
    EXPECT_EQ(Celda(2, kCotizacion), "350");
    EXPECT_EQ(Celda(2, kTipo).trimmed().toUpper(), "EF");
    ASSERT_EQ(G().Rows(), 4);
    EXPECT_EQ(Fila(3).mid(0, 2), QStringList({"1", "CAJA EFECTIVO"}));
    EXPECT_EQ(Celda(3, kImporte), "-700.00");
    EXPECT_EQ(d->TxtTot_Cobrado->Text(), "100.00");
    EXPECT_EQ(Celda(1, kImporte), "100.00");
}

// ---------------------------------------------------------------------------------------------------
// Sums beyond the range of an amount

// Typed amounts stop short of card numbers (twelve whole digits), so it takes hundreds of rows to leave
// the range of an amount: 922 cash rows of 999999999999 put there by a caller, and the same typed into row
// 923 is refused where it is typed; put into its cell some other way, the accept is refused, naming the
// row, and the boxes show no total. The same with a withholding sum, the collected one kept in range.
TEST_F(PagosReglas, UnImporteQueDesbordaElTotalSeRechazaNombrandoLaFila) {
    Abrir();
    Escape();
    const QString enorme = QStringLiteral("999999999999");
    G().Rows(924);
    for (int r = 1; r <= 923; ++r)
        for (const auto& [c, t] : std::vector<std::pair<int, QString>>{
                 {kCuenta, "1"}, {kDescripcion, "CAJA EFECTIVO"}, {kTipo, "EF"}, {kMoneda, "1"}, {kCotizacion, "1"}})
            G().TextMatrix(r, c, t);
    for (int r = 1; r <= 922; ++r) G().TextMatrix(r, kImporte, enorme);
    d->ObtieneTotales();
    ASSERT_NE(d->TxtTot_Cobrado->Text(), "");
    ServicioMensajes::LimpiarMostrados();
    Abrir(923, kImporte, enorme);
    Enter();
    EXPECT_EQ(TextosMostrados(), QStringList({"Campo Importe: con este importe el total de los medios de pago excede "
                                              "el máximo admitido"}));
    EXPECT_TRUE(E().Visible());
    Escape();
    EXPECT_NE(Celda(923, kImporte), enorme + ".00");

    // Put there by other means (a caller, a stored voucher): no total is shown, and the accept names it.
    ServicioMensajes::LimpiarMostrados();
    G().TextMatrix(923, kImporte, enorme);
    d->ObtieneTotales();
    EXPECT_EQ(d->TxtTot_Cobrado->Text(), "");
    Aceptar();
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(reg.pAcepto);
    EXPECT_EQ(TextosMostrados(), QStringList({"Fila 923: el total de los medios de pago excede el máximo admitido"}));

    // The withholdings: VAT withholdings on the odd rows, each paid back by a negative cash row after it.
    ServicioMensajes::LimpiarMostrados();
    G().Rows(1 + 2 * 923);
    for (int k = 0; k < 923; ++k)
        for (const auto& [r, cuenta, descripcion, tipo, importe] :
             {std::tuple<int, QString, QString, QString, QString>{1 + 2 * k, "7", "RETENCIONES DE IVA SUFRIDAS", "RI", enorme},
              {2 + 2 * k, "1", "CAJA EFECTIVO", "EF", "-" + enorme}}) {
            G().TextMatrix(r, kCuenta, cuenta);
            G().TextMatrix(r, kDescripcion, descripcion);
            G().TextMatrix(r, kTipo, tipo);
            G().TextMatrix(r, kMoneda, QStringLiteral("1"));
            G().TextMatrix(r, kCotizacion, QStringLiteral("1"));
            G().TextMatrix(r, kImporte, importe);
        }
    Aceptar();
    EXPECT_FALSE(reg.pAcepto);
    EXPECT_EQ(TextosMostrados(), QStringList({"Fila 1845: el total de los medios de pago excede el máximo admitido"}));
}

// ---------------------------------------------------------------------------------------------------
// Every way out of a cell runs its check

enum class Salida { Enter, Abajo, Arriba, Tab, ClicEnOtraCelda, ClicEnDescuentos, F2, BotonAceptar };
const std::pair<Salida, const char*> kSalidas[] = {
    {Salida::Enter, "Enter"},         {Salida::Abajo, "Abajo"},
    {Salida::Arriba, "Arriba"},       {Salida::Tab, "Tab"},
    {Salida::ClicEnOtraCelda, "clic en otra celda"}, {Salida::ClicEnDescuentos, "clic en los descuentos"},
    {Salida::F2, "F2"},               {Salida::BotonAceptar, "el botón Aceptar"},
};

class SalidasDeCelda : public PagosReglas {
protected:
    // Leaves the open editor the given way; the grid has two data rows.
    void Salir(Salida s) {
        switch (s) {
        case Salida::Enter: Enter(); break;
        case Salida::Abajo: Abajo(); break;
        case Salida::Arriba: Arriba(); break;
        case Salida::Tab: Tab(); break;
        case Salida::ClicEnOtraCelda: ClicCelda(G(), G().Row() == 1 ? 2 : 1, kDescripcion); break;
        case Salida::ClicEnDescuentos: ClicEn(d->TxtTot_Descuentos); break;
        case Salida::F2: Aceptar(); break;
        case Salida::BotonAceptar: ClicEn(d->cmdAceptar); break;
        }
        DoEvents();
    }
    // Row 1 a VAT withholding of 10, row 2 the cash rest, as typed.
    void ConRetencion() {
        Abrir();
        Escape();
        Abrir(1, kCuenta, QStringLiteral("7"));
        Enter();
        Teclear(QStringLiteral("10"));
        Enter();
        ASSERT_EQ(Celda(1, kTipo), "RI");
        ASSERT_EQ(Celda(2, kImporte), "90.00");
        ASSERT_EQ(d->Registro().mTotalRetIVA, M("10"));
        ServicioMensajes::LimpiarMostrados();
    }
};

// A VAT withholding retyped as cash: whichever way the cell is left, the row is cash and withholds
// nothing. Before, a click kept the withholding's columns and the accept reported 10 withheld.
TEST_F(SalidasDeCelda, UnaCuentaCambiadaTomaSusColumnasSalgaComoSalga) {
    for (const auto& [salida, nombre] : kSalidas) {
        SCOPED_TRACE(nombre);
        ASSERT_NO_FATAL_FAILURE(ConRetencion());
        Abrir(1, kCuenta, QStringLiteral("1"));
        Salir(salida);
        EXPECT_EQ(Celda(1, kCuenta), "1");
        EXPECT_EQ(Celda(1, kDescripcion), "CAJA EFECTIVO");
        EXPECT_EQ(Celda(1, kTipo), "EF");
        EXPECT_EQ(d->Registro().mTotalRetIVA, Moneda());
        if (salida == Salida::F2 || salida == Salida::BotonAceptar) {
            // The new account took nothing of the old one, its amount included: the row pays nothing yet.
            EXPECT_FALSE(reg.pAcepto);
            EXPECT_EQ(TextosMostrados(), QStringList({"Fila 1: Debe informar el Importe"}));
        }
        TearDown();
        SetUp();
    }
}

// A cash row retyped as the dollar account: the currency window opens whichever way the cell is left.
TEST_F(SalidasDeCelda, UnaCuentaExtranjeraPideSuCotizacionSalgaComoSalga) {
    for (const auto& [salida, nombre] : kSalidas) {
        SCOPED_TRACE(nombre);
        ASSERT_NO_FATAL_FAILURE(ConRetencion());
        CotizarCon(QStringLiteral("350"), QStringLiteral("2"));
        Abrir(2, kCuenta, QStringLiteral("2"));
        Salir(salida);
        EXPECT_TRUE(DialogosEjecutados().size() >= 1);
        EXPECT_EQ(Celda(2, kCuenta), "2");
        EXPECT_EQ(Celda(2, kMoneda), "2");
        EXPECT_EQ(Celda(2, kCotizacion), "350");
        EXPECT_EQ(Celda(2, kImporte), "700.00");
        LimpiarGanchosDialogo();
        TearDown();
        SetUp();
    }
}

// Amounts that are none, or beyond the range: refused whichever way the cell is left, and the cell keeps
// what it held. Before, a click stored them, and the accept read "abc" as 0.00, "1-2-3" as 1.00, and
// "1e309" or twenty digits gave the raw "6 : Desbordamiento".
TEST_F(SalidasDeCelda, UnImporteQueNoLoEsNoLlegaASuCeldaSalgaComoSalga) {
    const std::pair<const char*, const char*> malos[] = {
        {"abc", "Campo Importe: Se requiere un valor numerico\r\n"},
        {"1-2-3", "Campo Importe: Se requiere un valor numerico\r\n"},
        {"1e309", "Campo Importe: Se requiere un valor numerico\r\n"},
        {"12345678901234567890", "Campo Importe: Se requiere un valor numerico\r\n\"Importe\": lo escrito es demasiado grande"},
        {"1,250", "\"Importe\": \"1,250\" es ambiguo"},
    };
    for (const auto& [salida, nombre] : kSalidas) {
        for (const auto& [texto, mensaje] : malos) {
            SCOPED_TRACE(std::string(nombre) + " " + texto);
            ASSERT_NO_FATAL_FAILURE(ConRetencion());
            Abrir(1, kImporte, QString::fromLatin1(texto));
            Salir(salida);
            // Told once, whatever events the way out raised.
            ASSERT_EQ(TextosMostrados().size(), 1);
            EXPECT_TRUE(TextosMostrados()[0].startsWith(QString::fromUtf8(mensaje))) << TextosMostrados()[0].toStdString();
            EXPECT_EQ(Celda(1, kImporte), "10.00");
            EXPECT_EQ(d->TxtTot_Cobrado->Text(), "100.00");
            EXPECT_FALSE(reg.pAcepto);
            TearDown();
            SetUp();
        }
    }
}

// The cancel button is no way out that stores anything: it closes the dialog without checking, whatever
// the open editor or the discounts granted hold.
TEST_F(SalidasDeCelda, CancelarNoChequeaNiGuarda) {
    for (bool enDescuentos : {false, true}) {
        SCOPED_TRACE(enDescuentos ? "descuentos" : "celda");
        ASSERT_NO_FATAL_FAILURE(ConRetencion());
        if (enDescuentos) {
            d->TxtTot_Descuentos->SetFocus();
            d->TxtTot_Descuentos->Text(QStringLiteral("-50"));
        } else {
            Abrir(1, kImporte, QStringLiteral("abc"));
        }
        ClicEn(d->cmdCancelar);
        EXPECT_FALSE(d->isVisible());
        EXPECT_FALSE(reg.pAcepto);
        EXPECT_EQ(TextosMostrados(), QStringList());
        EXPECT_EQ(Celda(1, kImporte), "10.00");
        TearDown();
        SetUp();
    }
}

// What only the accept sees (cells set by the caller or a stored voucher): each refusal names its row and
// what is wrong with it; a row whose columns were left empty takes its account's.
TEST_F(PagosReglas, ElAceptarRechazaLasFilasQueNoSonDeSuCuenta) {
    struct Caso {
        const char* nombre;
        QStringList celdas;   // column=text over row 1 (after its editor is closed)
        QString mensaje;      // empty: accepted
    };
    const Caso casos[] = {
        {"efectivo con las columnas de una retención",
         {"0=1", "1=RETENCIONES DE IVA SUFRIDAS", "15=RI", "7=100"},
         "Fila 1: La fila no tiene los datos de la cuenta 1 (CAJA EFECTIVO): vuelva a ingresar la cuenta"},
        {"dólares a la cotización de la moneda local",
         {"0=2", "1=CAJA EFECTIVO", "15=EF", "16=1", "17=1", "7=100"},
         "Fila 1: La fila no tiene los datos de la cuenta 2 (CAJA DÓLARES): vuelva a ingresar la cuenta"},
        {"dólares sin cotización", {"0=2", "1=", "15=", "16=", "17=", "7=100"},
         "Fila 1: La fila no tiene los datos de la cuenta 2 (CAJA DÓLARES): vuelva a ingresar la cuenta"},
        {"dólares con su cotización", {"0=2", "1=CAJA DÓLARES", "15=ef ", "16=2", "17=350", "7=100"}, ""},
        {"efectivo con las columnas vacías", {"0=1", "1=", "15=", "16=", "17=", "7=100"}, ""},
        {"importe vacío", {"0=1", "7="}, "Fila 1: Debe informar el Importe"},
        {"importe cero", {"0=1", "7=0"}, "Fila 1: Debe informar el Importe"},
        {"importe que no lo es", {"0=1", "7=abc"}, "Fila 1: Campo Importe: Se requiere un valor numerico\r\n"},
        // Put there by code, a cell is read as the program writes numbers: an exponent is one, too large.
        {"importe con exponente", {"0=1", "7=1e309"},
         "Fila 1: Campo Importe: Se requiere un valor numerico\r\n\"Importe\": \"1e309\" es demasiado grande"},
        {"veinte dígitos", {"0=1", "7=12345678901234567890"},
         "Fila 1: Campo Importe: Se requiere un valor numerico\r\n\"Importe\": lo escrito es demasiado grande"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        Abrir();
        Escape();
        for (const QString& par : c.celdas) {
            const qsizetype igual = par.indexOf(u'=');
            G().TextMatrix(1, par.left(igual).toInt(), par.mid(igual + 1));
        }
        ServicioMensajes::LimpiarMostrados();
        Aceptar();
        if (c.mensaje.isEmpty()) {
            EXPECT_EQ(TextosMostrados(), QStringList());
            EXPECT_TRUE(reg.pAcepto);
            EXPECT_FALSE(d->isVisible());
        } else {
            ASSERT_EQ(TextosMostrados().size(), 1);
            EXPECT_TRUE(TextosMostrados()[0].startsWith(c.mensaje)) << TextosMostrados()[0].toStdString();
            EXPECT_FALSE(reg.pAcepto);
            EXPECT_TRUE(d->isVisible());
            EXPECT_EQ(G().Row(), 1);
        }
        d.reset();
    }
}

// After an accept the amounts look as they do when typed (they were left as plain "10" and "90").
TEST_F(PagosReglas, TrasAceptarLosImportesQuedanComoAlTeclearlos) {
    Abrir();
    Enter();
    Teclear(QStringLiteral("10"));
    Enter();
    ASSERT_EQ(Celda(2, kImporte), "90.00");
    Aceptar();
    ASSERT_TRUE(reg.pAcepto) << TextosMostrados().join(" / ").toStdString();
    EXPECT_EQ(Celda(1, kImporte), "10.00");
    EXPECT_EQ(Celda(2, kImporte), "90.00");
    EXPECT_TRUE(reg.pCargoMediosDePago);
}

// ---------------------------------------------------------------------------------------------------
// The clearing column

TEST_F(PagosReglas, ElClearingSeLeeSinPasarPorUnDouble) {
    Abrir(QStringLiteral("100"), true);
    Escape();
    const std::pair<const char*, const char*> casos[] = {
        {"48", nullptr},      {"168", nullptr},     {"48.0", nullptr},   {"24,00", nullptr},
        {"1.000,0", "Campo Clearing: Valor incorrecto"},
        {"50", "Campo Clearing: Valor incorrecto"},  {"48.5", "\"Clearing\" no admite decimales"},
        {"1e309", "Campo Clearing: Se requiere un valor numerico\r\n"},
        {"4.8e1", "Campo Clearing: Se requiere un valor numerico\r\n"},
        {"abc", "Campo Clearing: Se requiere un valor numerico\r\n"},
        {"1,024", "\"Clearing\": \"1,024\" es ambiguo"},
        {"99999999999999999999", "Campo Clearing: Se requiere un valor numerico\r\n\"Clearing\": lo escrito es demasiado grande"},
    };
    G().TextMatrix(1, kCuenta, QStringLiteral("4"));
    for (const auto& [texto, mensaje] : casos) {
        SCOPED_TRACE(texto);
        ServicioMensajes::LimpiarMostrados();
        Abrir(1, kClearing, QString::fromLatin1(texto));
        Enter();
        ASSERT_EQ(TextosMostrados().size(), mensaje ? 1 : 0);
        if (mensaje) {
            EXPECT_TRUE(TextosMostrados()[0].startsWith(QString::fromUtf8(mensaje))) << TextosMostrados()[0].toStdString();
        } else {
            EXPECT_EQ(Celda(1, kClearing), Moneda::DesdeTexto(QString::fromLatin1(texto)).ToString());   // kept as read back
        }
        if (E().Visible()) Escape();
    }
}

// ---------------------------------------------------------------------------------------------------
// Cheque numbers

class ChequesPropios : public PagosReglas {
protected:
    // A purchase; row `fila` an own cheque of account 4 (bank 0011), series A, and the number typed.
    void Cheque(int fila, const QString& numero) {
        if (G().Rows() <= fila) G().Rows(fila + 1);
        ServicioMensajes::LimpiarMostrados();
        Abrir(fila, kCuenta, QStringLiteral("4"));
        Enter();   // to the bank, filled from the account
        Enter();   // opens it with its text
        Enter();   // to the series
        Teclear(QStringLiteral("A"));
        Enter();
        Teclear(numero);
        Enter();
    }
};

// Cheque 20001, issued, is refused however it is written; a number that is no run of digits is refused
// as such; a number is kept in one form, and two spellings of one number are one cheque.
TEST_F(ChequesPropios, UnNumeroEnOtraGrafiaEsElMismoCheque) {
    Abrir(QStringLiteral("3000"), true);
    Escape();
    const QString emitido = QStringLiteral("El Numero de Cheque ya se encuentra registrado");
    const QString digitos = QStringLiteral("Numero Comprobante: Se requiere un valor numerico (solo dígitos)");
    const std::pair<const char*, QString> casos[] = {
        {"20001", emitido},   {"020001", emitido}, {"0020001", emitido},
        {"20001.0", digitos}, {"2.0001e4", digitos}, {"+20001", digitos}, {"20 001", digitos},
        {"-20001", digitos},
    };
    for (const auto& [texto, mensaje] : casos) {
        SCOPED_TRACE(texto);
        Cheque(1, QString::fromLatin1(texto));
        EXPECT_EQ(TextosMostrados(), QStringList({mensaje}));
        EXPECT_TRUE(E().Visible());
        Escape();
        EXPECT_NE(Celda(1, kNumero), QString::fromLatin1(texto));
    }
    // Typed with leading zeros, kept without them; the same number on another row is the same cheque.
    Cheque(1, QStringLiteral("010001"));
    EXPECT_EQ(TextosMostrados(), QStringList());
    EXPECT_EQ(Celda(1, kNumero), "10001");
    EXPECT_EQ(Celda(1, kBanco), "0011");
    Cheque(2, QStringLiteral("10001"));
    EXPECT_EQ(TextosMostrados(), QStringList({"El Cheque Informado Ya fue Cargado en la Fila 1"}));
    Escape();
    Cheque(2, QStringLiteral("0010001"));
    EXPECT_EQ(TextosMostrados(), QStringList({"El Cheque Informado Ya fue Cargado en la Fila 1"}));
}

// A cheque issued from the ordinary account of the bank is issued as much as one issued from its
// deferred-payment account (before, only the latter was looked at, and A-10005 passed again).
TEST_F(ChequesPropios, UnChequeEmitidoDesdeCualquieraDeLasDosCuentasDelBanco) {
    Abrir(QStringLiteral("3000"), true);
    Escape();
    for (const char* numero : {"10005", "20001", "010005"}) {
        SCOPED_TRACE(numero);
        Cheque(1, QString::fromLatin1(numero));
        EXPECT_EQ(TextosMostrados(), QStringList({"El Numero de Cheque ya se encuentra registrado"}));
        Escape();
    }
    Cheque(1, QStringLiteral("10006"));
    EXPECT_EQ(TextosMostrados(), QStringList());
}

// ---------------------------------------------------------------------------------------------------
// The discounts granted

// On a sale of 121 with no payment rows: a negative amount and one above the vouchers are refused, with a
// message naming the box, whichever way the box is left; 50 is taken and counted.
TEST_F(PagosReglas, LosDescuentosOtorgadosNoSonNegativosNiMayoresQueLosComprobantes) {
    const std::pair<const char*, const char*> casos[] = {
        {"-50", "Importe Descuentos Otorgados: el importe no puede ser negativo"},
        {"999999", "Importe Descuentos Otorgados: el importe no puede superar el saldo a cobrar (121.00)"},
        {"121.01", "Importe Descuentos Otorgados: el importe no puede superar el saldo a cobrar (121.00)"},
        {"abc", "El Campo debe ser numerico\r\n"},
        {"1e3", "El Campo debe ser numerico\r\n"},
        {"12,500", "\"Importe Descuentos Otorgados\": \"12,500\" es ambiguo"},
        {"1.000,5", "Importe Descuentos Otorgados: el importe no puede superar el saldo a cobrar (121.00)"},
    };
    enum class Modo { Enter, Tab, F2 };
    for (Modo modo : {Modo::Enter, Modo::Tab, Modo::F2}) {
        for (const auto& [texto, mensaje] : casos) {
            SCOPED_TRACE(std::to_string(static_cast<int>(modo)) + " " + texto);
            Abrir(QStringLiteral("121"));
            Escape();
            Ir(1, kCuenta);
            prueba::Tecla(Qt::Key_Delete);   // the proposed cash row blanked: no payment rows
            ASSERT_EQ(d->TxtTot_Cobrado->Text(), "0.00");
            ServicioMensajes::LimpiarMostrados();
            d->TxtTot_Descuentos->SetFocus();
            d->TxtTot_Descuentos->selectAll();
            Teclear(QString::fromLatin1(texto));
            if (modo == Modo::Enter) Enter();
            if (modo == Modo::Tab) Tab();
            if (modo == Modo::F2) Aceptar();
            DoEvents();
            ASSERT_FALSE(TextosMostrados().isEmpty());
            EXPECT_TRUE(TextosMostrados().front().startsWith(QString::fromUtf8(mensaje))) << TextosMostrados().front().toStdString();
            EXPECT_EQ(d->TxtTot_Cobrado->Text(), "0.00");
            EXPECT_FALSE(reg.pAcepto);
            EXPECT_EQ(QApplication::focusWidget(), d->TxtTot_Descuentos);
            d.reset();
        }
    }
    Abrir(QStringLiteral("121"));
    Escape();
    Ir(1, kCuenta);
    prueba::Tecla(Qt::Key_Delete);
    d->TxtTot_Descuentos->SetFocus();
    Teclear(QStringLiteral("50,5"));
    Enter();
    EXPECT_EQ(d->TxtTot_Cobrado->Text(), "50.50");
}

// A discount granted is at most what is still owed: with the whole 100 typed in cash nothing is owed,
// and 50 would have become an advance of 50 nobody paid. Whichever way the box is left.
TEST_F(PagosReglas, UnDescuentoNoSuperaElSaldo) {
    struct Caso {
        const char* efectivo;   // typed over the proposed 100; the rest deleted
        const char* descuento;
        const char* mensaje;    // nullptr: taken
    };
    const Caso casos[] = {
        {"100", "50", "Importe Descuentos Otorgados: el importe no puede superar el saldo a cobrar (0.00)"},
        {"100", "0.01", "Importe Descuentos Otorgados: el importe no puede superar el saldo a cobrar (0.00)"},
        {"60", "40.01", "Importe Descuentos Otorgados: el importe no puede superar el saldo a cobrar (40.00)"},
        {"60", "40", nullptr},
        {"60", "10", nullptr},
        {"150", "1", "Importe Descuentos Otorgados: el importe no puede superar el saldo a cobrar (0.00)"},
    };
    enum class Modo { Enter, Tab, F2 };
    for (Modo modo : {Modo::Enter, Modo::Tab, Modo::F2}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::to_string(static_cast<int>(modo)) + " " + c.efectivo + " " + c.descuento);
            Abrir();
            Enter();
            Teclear(QString::fromLatin1(c.efectivo));
            Enter();
            if (G().Rows() > 2) {
                Ir(2, kCuenta);
                prueba::Tecla(Qt::Key_Delete);
            }
            ASSERT_EQ(G().Rows(), 2);
            ServicioMensajes::LimpiarMostrados();
            d->TxtTot_Descuentos->SetFocus();
            d->TxtTot_Descuentos->Text(QString::fromLatin1(c.descuento));
            if (modo == Modo::Enter) Enter();
            if (modo == Modo::Tab) Tab();
            if (modo == Modo::F2) Aceptar();
            DoEvents();
            const Moneda efectivo = Moneda::DesdeTexto(QString::fromLatin1(c.efectivo));
            if (c.mensaje) {
                ASSERT_FALSE(TextosMostrados().isEmpty());
                EXPECT_EQ(TextosMostrados().front(), QString::fromUtf8(c.mensaje));
                EXPECT_FALSE(reg.pAcepto);
                EXPECT_EQ(d->TxtTot_Cobrado->Text(), Fmt(efectivo));
            } else {
                const Moneda total = efectivo + Moneda::DesdeTexto(QString::fromLatin1(c.descuento));
                if (modo != Modo::F2) { EXPECT_EQ(d->TxtTot_Cobrado->Text(), Fmt(total)); }
                EXPECT_EQ(d->TxtAnticipo->Text(), "0.00");
            }
            d.reset();
        }
    }
}

// A discount on collection beside the cash row the dialog proposed and nobody typed into: that row is the
// open balance, not a payment, so the discount is taken up to the whole balance and the proposal gives way
// to it (100 with 10 granted proposes 90); the accept hands back the discount, the rows and no advance.
// Whichever way the box is left; a discount past the balance is still refused, naming it.
TEST_F(PagosReglas, UnDescuentoAlCobrarDesplazaLaPropuestaSinTocar) {
    struct Caso {
        const char* neto;
        const char* descuento;
        const char* propuesta;   // what the proposed row holds then ("": no row left; nullptr: refused)
    };
    const Caso casos[] = {
        {"1000", "12.5", "987.50"}, {"100", "10", "90.00"}, {"100", "0.01", "99.99"},
        {"100", "100", ""},        {"100", "100.01", nullptr},
    };
    enum class Modo { Enter, Tab, F2 };
    for (Modo modo : {Modo::Enter, Modo::Tab, Modo::F2}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::to_string(static_cast<int>(modo)) + " " + c.neto + " " + c.descuento);
            Abrir(QString::fromLatin1(c.neto));
            Escape();   // the editor the load opened closed: nothing typed into the proposal
            const Moneda neto = M(c.neto), descuento = M(c.descuento);
            ASSERT_EQ(Celda(1, kImporte), Fmt(neto));
            ServicioMensajes::LimpiarMostrados();
            d->TxtTot_Descuentos->SetFocus();
            d->TxtTot_Descuentos->selectAll();
            Teclear(QString::fromLatin1(c.descuento));
            if (modo == Modo::Enter) Enter();
            if (modo == Modo::Tab) Tab();
            if (modo == Modo::F2) Aceptar();
            DoEvents();
            if (!c.propuesta) {
                ASSERT_FALSE(TextosMostrados().isEmpty());
                EXPECT_EQ(TextosMostrados().front(), "Importe Descuentos Otorgados: el importe no puede superar el saldo a "
                                                     "cobrar (" + Fmt(neto) + ")");
                EXPECT_FALSE(reg.pAcepto);
                EXPECT_EQ(Celda(1, kImporte), Fmt(neto));
                d.reset();
                continue;
            }
            EXPECT_EQ(TextosMostrados(), QStringList());
            if (*c.propuesta) {
                EXPECT_EQ(Fila(1).mid(0, 2), QStringList({"1", "CAJA EFECTIVO"}));
                EXPECT_EQ(Celda(1, kImporte), QString::fromLatin1(c.propuesta));
            } else {
                EXPECT_EQ(Celda(1, kCuenta), "");   // nothing left to collect: the proposal went
            }
            if (modo == Modo::F2 && *c.propuesta) {
                EXPECT_TRUE(reg.pAcepto);
                EXPECT_EQ(reg.mTotalDescuentos, descuento);
                EXPECT_EQ(reg.mTotalCobrado, neto);
                EXPECT_EQ(reg.mTotalAnticipo, Moneda());
            } else {
                EXPECT_EQ(d->TxtTot_Cobrado->Text(), Fmt(neto));
                EXPECT_EQ(d->TxtAnticipo->Text(), "0.00");
            }
            d.reset();
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// One reader for the rate box and the amount cell

// Whatever text the currency window's rate box takes as a number, the amount cell takes too, and the
// other way round.
TEST_F(PagosReglas, LaCotizacionYElImporteSeLeenIgual) {
    const char* textos[] = {"350",  "350,5", "350.5",  "1.234,56", "1,234.56", "1.234.567", " 7 ",
                            "3.5e2", "+350", "0x10",   ".5",       "5.",       "abc",       "1-2",
                            "1e309", "12345678901234567890", "1,250", "1.250,00", "1.2.3", "1 234"};
    Abrir();
    Escape();
    for (const char* t : textos) {
        SCOPED_TRACE(t);
        const QString texto = QString::fromLatin1(t);
        // The rate box: accepted (quantity 1) or refused as no number / too large.
        bool cotizacionLeida = false;
        AlMostrar<FrmCotiz>([&](FrmCotiz& c) {
            c.TxtCotiz->SetFocus();
            c.TxtCotiz->selectAll();
            Teclear(texto);
            c.TxtCantidad->Text(QStringLiteral("1"));
            c.CmdOK->click();
            cotizacionLeida = !c.isVisible();
        });
        ServicioMensajes::LimpiarMostrados();
        Abrir(1, kCuenta, QStringLiteral("2"));
        Enter();
        Cerrar();
        // The amount cell of a cash row.
        G().TextMatrix(1, kCuenta, QStringLiteral("1"));
        G().TextMatrix(1, kMoneda, QStringLiteral("1"));
        // Empty, so that a first blank (which opens the editor on the cell's text) adds to nothing.
        G().TextMatrix(1, kImporte, QString());
        ServicioMensajes::LimpiarMostrados();
        Abrir(1, kImporte, texto);
        Enter();
        const bool importeLeido = TextosMostrados().isEmpty();
        Cerrar();
        EXPECT_EQ(cotizacionLeida, importeLeido);
    }
}

// ---------------------------------------------------------------------------------------------------
// A row pays only with its account; what is typed stays

// Cash 60 on row 1, an empty row inserted below it and an amount typed there with no account: no total
// counts it, the balance (40) is proposed on a row of its own, the typed amount stays, and the accept
// refuses the row, naming it. Before, the 40 counted as paid and F2 accepted; the 30 was overwritten by
// the cash proposal (10).
TEST_F(PagosReglas, UnImporteSinCuentaNoCuentaNiSePisa) {
    for (const char* tecleado : {"30", "40", "150"}) {
        SCOPED_TRACE(tecleado);
        Abrir();
        Enter();
        Teclear(QStringLiteral("60"));
        Enter();
        ASSERT_EQ(Celda(2, kImporte), "40.00");
        Ir(2, kCuenta);
        prueba::Tecla(Qt::Key_Delete);
        ASSERT_EQ(G().Rows(), 2);
        Ir(1, kCuenta);
        prueba::Tecla(Qt::Key_Insert);
        ASSERT_EQ(G().Rows(), 3);
        ServicioMensajes::LimpiarMostrados();
        Abrir(2, kImporte, QString::fromLatin1(tecleado));
        Enter();
        EXPECT_EQ(TextosMostrados(), QStringList());
        EXPECT_EQ(Celda(2, kCuenta), "");
        EXPECT_EQ(Celda(2, kImporte), Fmt(Moneda::DesdeTexto(QString::fromLatin1(tecleado))));
        ASSERT_EQ(G().Rows(), 4);
        EXPECT_EQ(Fila(3).mid(0, 2), QStringList({"1", "CAJA EFECTIVO"}));
        EXPECT_EQ(Celda(3, kImporte), "40.00");
        EXPECT_EQ(d->TxtTot_Cobrado->Text(), "100.00");
        EXPECT_EQ(d->TxtAnticipo->Text(), "0.00");
        Aceptar();
        EXPECT_EQ(TextosMostrados(), QStringList({"Fila 2: Debe informar el Medio de Pago"}));
        EXPECT_FALSE(reg.pAcepto);
        EXPECT_EQ(G().Row(), 2);
        EXPECT_EQ(Celda(2, kImporte), Fmt(Moneda::DesdeTexto(QString::fromLatin1(tecleado))));
        // The row taken away, the accept goes through.
        QApplication::setActiveWindow(d.get());
        DoEvents();
        Ir(2, kCuenta);
        prueba::Tecla(Qt::Key_Delete);
        DoEvents();
        EXPECT_EQ(G().Rows(), 3) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "-")
                                 << " editor " << E().Visible();
        ServicioMensajes::LimpiarMostrados();
        Aceptar();
        EXPECT_TRUE(reg.pAcepto) << TextosMostrados().join(" / ").toStdString();
        d.reset();
    }
}

// ---------------------------------------------------------------------------------------------------
// A card number is no amount

// A card reader that sends only the number into an amount cell (or a box that takes an amount): refused
// with a message, nothing of it kept in the editor, the cell or the box; the totals as they were. Before,
// 378282246310005 became a cash payment and the change row its negative.
TEST_F(PagosReglas, UnNumeroDeTarjetaNoEsUnImporte) {
    const QString mensaje = QStringLiteral("Campo Importe: un número de tarjeta no es un importe: no se guardó");
    const QStringList tarjetas = {"378282246310005", "4509123456789012", "4509 1234 5678 9012", "4509.1234.5678.9012",
                                  QString::fromUtf8("４５０９１２３４５６７８９０１２"),
                                  // Written as a number: its decimals are digits of the card too.
                                  "450912345678.9012", "4509123456,789012", "-37828224631.0005"};
    for (const QString& t : tarjetas) {
        SCOPED_TRACE(t.toStdString());
        Abrir();
        Enter();
        ServicioMensajes::LimpiarMostrados();
        Teclear(t);
        Enter();
        EXPECT_EQ(TextosMostrados(), QStringList({mensaje}));
        EXPECT_TRUE(E().Visible());
        EXPECT_EQ(E().Text(), "");
        EXPECT_EQ(Celda(1, kImporte), "100.00");
        EXPECT_EQ(G().Rows(), 2);
        EXPECT_EQ(d->TxtTot_Cobrado->Text(), "100.00");
        Escape();
        // Put there other than by typing: the accept refuses it, naming the row, and empties the cell.
        G().TextMatrix(1, kImporte, t);
        ServicioMensajes::LimpiarMostrados();
        Aceptar();
        EXPECT_EQ(TextosMostrados(), QStringList({"Fila 1: " + mensaje}));
        EXPECT_FALSE(reg.pAcepto);
        EXPECT_EQ(Celda(1, kImporte), Fmt(Moneda()));
        d.reset();
        // The discounts granted.
        Abrir();
        Escape();
        ServicioMensajes::LimpiarMostrados();
        d->TxtTot_Descuentos->SetFocus();
        d->TxtTot_Descuentos->Text(t);
        Enter();
        EXPECT_EQ(TextosMostrados(), QStringList({"Importe Descuentos Otorgados: un número de tarjeta no es un importe: no se guardó"}));
        EXPECT_EQ(d->TxtTot_Descuentos->Text(), "");
        d.reset();
    }
}

// A card number left in the discounts granted when the dialog is cancelled (the cancel runs no check): the
// dialog stays loaded and its caller reads the box again without showing it, so nothing of it stays.
TEST_F(PagosReglas, CancelarNoDejaUnNumeroDeTarjetaEnLosDescuentos) {
    for (const char* t : {"378282246310005", "4509 1234 5678 9012"}) {
        SCOPED_TRACE(t);
        Abrir();
        Escape();
        d->TxtTot_Descuentos->SetFocus();
        d->TxtTot_Descuentos->Text(QString::fromLatin1(t));
        d->cmdCancelar->click();
        DoEvents();
        EXPECT_FALSE(reg.pAcepto);
        EXPECT_EQ(d->TxtTot_Descuentos->Text(), "");
        d.reset();
    }
}

// An amount with more decimals than amounts keep would be rounded by the next total (99.995 became 100.00,
// three rows of 33.335 paid 100.02): the cell and the discounts granted refuse it; trailing zeros are no
// decimals. A sign once before exactly three digits may be a thousands sign as well: refused as ambiguous.
TEST_F(PagosReglas, UnImporteConMasDecimalesDeLosQueGuardaSeRechaza) {
    struct Caso {
        const char* texto;
        const char* celda;   // "": refused
        const char* motivo;
    };
    const Caso casos[] = {{"99.995", "", "es ambiguo"}, {"99,9951", "", "admite hasta 2 decimales"},
                          {"10.00001", "", "admite hasta 2 decimales"}, {"0.001", "", "admite hasta 2 decimales"},
                          {"10.500", "", "es ambiguo"}, {"10,5", "10.50", ""}, {"10.0000000", "10.00", ""},
                          {"10,5000", "10.50", ""}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        Abrir();
        Enter();
        ServicioMensajes::LimpiarMostrados();
        Teclear(QString::fromLatin1(c.texto));
        Enter();
        if (*c.celda) {
            EXPECT_EQ(TextosMostrados(), QStringList());
            EXPECT_EQ(Celda(1, kImporte), c.celda);
        } else {
            ASSERT_EQ(TextosMostrados().size(), 1);
            EXPECT_TRUE(TextosMostrados()[0].startsWith(QStringLiteral("\"Importe\"")));
            EXPECT_TRUE(TextosMostrados()[0].contains(QString::fromUtf8(c.motivo))) << TextosMostrados()[0].toStdString();
            EXPECT_TRUE(E().Visible());
            EXPECT_EQ(Celda(1, kImporte), "100.00");
            EXPECT_EQ(d->TxtTot_Cobrado->Text(), "100.00");
            Escape();
        }
        d.reset();
        // The discounts granted, with the whole balance open (the proposed row deleted).
        Abrir();
        Escape();
        Ir(1, kCuenta);
        prueba::Tecla(Qt::Key_Delete);
        DoEvents();
        ASSERT_EQ(Celda(1, kCuenta), "");
        ServicioMensajes::LimpiarMostrados();
        d->TxtTot_Descuentos->SetFocus();
        Teclear(QString::fromLatin1(c.texto));
        Enter();
        ASSERT_EQ(TextosMostrados().size(), *c.celda ? 0 : 1);
        if (!*c.celda) {
            EXPECT_TRUE(TextosMostrados()[0].startsWith(QStringLiteral("\"Importe Descuentos Otorgados\"")));
            EXPECT_TRUE(TextosMostrados()[0].contains(QString::fromUtf8(c.motivo))) << TextosMostrados()[0].toStdString();
        }
        EXPECT_EQ(d->TxtTot_Cobrado->Text(), *c.celda ? QString::fromLatin1(c.celda) : Fmt(Moneda()));
        d.reset();
    }
}

// ---------------------------------------------------------------------------------------------------
// One cheque pays once

// A customer's cheque (account 3, bank 0011, series A) typed twice on one sale, "123" and "0123": the
// second is refused naming the first; stored that way by the caller, the accept refuses the later row.
TEST_F(PagosReglas, UnChequeNoPagaDosVecesUnaVenta) {
    Abrir();
    Escape();
    const auto cheque = [&](int fila, const QString& numero) {
        if (G().Rows() <= fila) G().Rows(fila + 1);
        ServicioMensajes::LimpiarMostrados();
        Abrir(fila, kCuenta, QStringLiteral("3"));
        Enter();   // on to the bank
        Teclear(QStringLiteral("0011"));
        Enter();   // on to the series
        Teclear(QStringLiteral("A"));
        Enter();
        Teclear(numero);
        Enter();
    };
    cheque(1, QStringLiteral("123"));
    ASSERT_EQ(TextosMostrados(), QStringList());
    ASSERT_EQ(Celda(1, kNumero), "123");
    for (const char* numero : {"123", "0123", "000123"}) {
        SCOPED_TRACE(numero);
        cheque(2, QString::fromLatin1(numero));
        EXPECT_EQ(TextosMostrados(), QStringList({"El Cheque Informado Ya fue Cargado en la Fila 1"}));
        Escape();
        EXPECT_EQ(Celda(2, kNumero), "");
    }
    // Another series, or another number: another cheque.
    cheque(2, QStringLiteral("124"));
    EXPECT_EQ(TextosMostrados(), QStringList());
    d.reset();

    Abrir();
    Escape();
    G().Rows(3);
    for (int c = 0; c < G().Cols(); ++c) G().TextMatrix(1, c, QString());
    for (int f : {1, 2})
        for (const auto& [c, t] : std::vector<std::pair<int, const char*>>{
                 {kCuenta, "3"}, {kBanco, "0011"}, {kSerie, "A"}, {6, "31/12/2099"}, {kImporte, "50"}})
            G().TextMatrix(f, c, QString::fromLatin1(t));
    G().TextMatrix(1, kNumero, QStringLiteral("123"));
    G().TextMatrix(2, kNumero, QStringLiteral("0123"));
    ServicioMensajes::LimpiarMostrados();
    Aceptar();
    EXPECT_EQ(TextosMostrados(), QStringList({"Fila 2: El Cheque Informado Ya fue Cargado en la Fila 1"}));
    EXPECT_FALSE(reg.pAcepto);
}

// ---------------------------------------------------------------------------------------------------
// Errors reach the user

// A read that fails while the dialog proposes its cash row, or while the currency window lists its
// currencies, is told (in fixed words); before, both were passed over in silence.
TEST_F(PagosReglas, UnaLecturaFallidaSeLeDiceAlUsuario) {
    EjecutarSqlite(QStringLiteral("ALTER TABLE MA_CUENTAS RENAME COLUMN TipoVista TO TipoVistaOtra;"));
    Abrir();
    bool dicho = false;
    for (const QString& t : TextosMostrados())
        dicho = dicho || t == "No se pudo completar la operación (MediosPagoDefault). Reintente, o avise al "
                              "administrador del sistema.";
    EXPECT_TRUE(dicho) << TextosMostrados().join(" / ").toStdString();
    d.reset();

    EjecutarSqlite(QStringLiteral("ALTER TABLE TA_MONEDAS RENAME TO TA_MONEDAS_OTRA;"));
    ServicioMensajes::LimpiarMostrados();
    AlMostrar<FrmCotiz>([](FrmCotiz& c) { c.CmdCancelar->click(); });
    QString moneda = QStringLiteral("2"), cotizacion, cantidad, importe, fecha;
    PideCotizacion(moneda, cotizacion, cantidad, importe, fecha);
    ASSERT_FALSE(TextosMostrados().isEmpty());
    EXPECT_EQ(TextosMostrados().front(),
              "No se pudo completar la operación (CargarMonedas). Reintente, o avise al administrador del sistema.");
}

// ---------------------------------------------------------------------------------------------------
// Generated sequences

// A reference reading of a typed amount, written from what the amount cell takes: one leading sign, the
// digits, one decimal sign ("." or ","), or both signs with the last one the decimal point and the other
// grouping thousands in groups of three; nothing else; 0 is no amount. The generator types at most two
// decimals, and never a sign once before exactly three digits.
std::optional<Moneda> ImporteReferencia(const QString& texto) {
    // A card number (13 to 19 digits) is never an amount.
    qsizetype digitos = 0;
    for (QChar c : texto) digitos += c.isDigit() ? 1 : 0;
    if (digitos >= 13 && digitos <= 19) return std::nullopt;
    static const QRegularExpression re(QStringLiteral("^\\s*([-+]?)([0-9]+|[1-9][0-9]{0,2}(?:\\.[0-9]{3})+(?=,)|[1-9][0-9]{0,2}(?:,[0-9]{3})+(?=\\.))(?:[.,]([0-9]{0,2}))?\\s*$"));
    const QRegularExpressionMatch m = re.match(texto);
    if (!m.hasMatch()) return std::nullopt;
    try {
        QString entera = m.captured(2);
        entera.remove(u'.').remove(u',');
        const Moneda v = Moneda::DesdeTexto((m.captured(1) == "-" ? QStringLiteral("-") : QString()) + entera + u'.' + m.captured(3) + u'0');
        if (v.EsCero()) return std::nullopt;
        return v;
    } catch (const ErrorVB&) {
        return std::nullopt;   // beyond what an amount holds
    }
}

struct CuentaFixture {
    QString descripcion, medio, moneda;
};

TEST_F(PagosReglas, SecuenciasGeneradasGuardanLasReglas) {
    std::mt19937 azar(45);
    const auto uno = [&](int n) { return static_cast<int>(azar() % static_cast<unsigned>(n)); };
    // The accounts as the chart holds them, read apart from the dialog.
    std::map<QString, CuentaFixture> cuentas;
    for (const char* c : {"1", "2", "12", "5", "15", "7", "8", "11", "3"}) {
        const QString codigo = QString::fromLatin1(c);
        cuentas[codigo] = {Valor("SELECT Descripcion FROM MA_CUENTAS WHERE CodigoOpcional = ?", {codigo}).toString().trimmed(),
                           Valor("SELECT MedioDePago FROM MA_CUENTAS WHERE CodigoOpcional = ?", {codigo}).toString().trimmed().toUpper(),
                           Valor("SELECT Moneda FROM MA_CUENTAS WHERE CodigoOpcional = ?", {codigo}).toString().trimmed()};
    }
    const QStringList codigos = {"1", "2", "12", "5", "15", "7", "8", "11", "3", "99", "1", "1"};
    // Card numbers the generator types or swipes: none may ever stand whole in a cell.
    QStringList tarjetas;
    for (int i = 0; i < 6; ++i) {
        QString n = QStringLiteral("4509");
        for (int k = 0; k < 12; ++k) n += QChar(u'0' + uno(10));
        tarjetas << n;
    }
    // The small windows answered at random: a currency accepted, refused or cancelled; card data typed
    // or swiped into any box.
    GanchoDialogoTemporal gancho([&](QDialog& q) {
        QApplication::setActiveWindow(&q);
        DoEvents();
        if (auto* c = dynamic_cast<FrmCotiz*>(&q)) {
            const char* tasas[] = {"350", "1,5", "0.25", "-3", "abc", "0"};
            const char* cantidades[] = {"2", "10,5", "3", "x"};
            if (uno(6) == 0) return c->CmdCancelar->click();
            c->TxtCotiz->Text(QString::fromLatin1(tasas[uno(6)]));
            c->TxtCantidad->Text(QString::fromLatin1(cantidades[uno(4)]));
            c->CmdOK->click();
            return;   // refused: still open, the hook's end cancels it
        }
        if (auto* t = dynamic_cast<FrmDatosTarjeta*>(&q)) {
            const QStringList campos = {"SOCIO", "CUPONNRO", "CUOTAS", "AUTORIZACION", "OBSERVACIONES"};
            for (const char* campo : {"CUPONNRO", "CUOTAS", "AUTORIZACION"})
                t->Campo(QString::fromLatin1(campo)).Text(QString::number(1 + uno(90)));
            for (int vez = 0; vez < 1 + uno(2); ++vez) {
                const QString numero = tarjetas[uno(tarjetas.size())];
                QString texto;
                switch (uno(4)) {
                case 0: texto = numero; break;
                case 1: texto = numero.left(4) + u' ' + numero.mid(4, 4) + u'-' + numero.mid(8); break;
                case 2: texto = QStringLiteral("%B") + numero + QStringLiteral("&PEREZ/JUAN&2812101"); break;
                default: texto = QStringLiteral("pago ") + numero + QStringLiteral(" ok"); break;
                }
                TextBox& caja = t->Campo(campos[uno(5)]);
                caja.SetFocus();
                caja.Text(QString());
                EscribirCaracteres(texto);
                if (uno(2) == 0) Enter();
            }
            t->CmdAceptar->click();
        }
    });

    const auto sinSeparadores = [](const QString& s) {
        QString r;
        for (QChar c : s)
            if (c.isDigit()) r += c;
        return r;
    };
    const auto comprobar = [&](int paso, const QString& accion) {
        SCOPED_TRACE("paso " + std::to_string(paso) + ": " + accion.toStdString());
        Moneda suma, iva, brutos, ganancias;
        for (int r = 1; r < G().Rows(); ++r) {
            const QString importe = Celda(r, kImporte);
            // Every amount in its cell is an amount (none refused got there), shown as typed amounts are.
            std::optional<Moneda> m;
            if (importe.isEmpty())
                m = Moneda();
            else if (const auto v = ImporteReferencia(importe); v && Fmt(*v) == importe)
                m = v;
            else if (importe == Fmt(Moneda()))
                m = Moneda();
            ASSERT_TRUE(m.has_value()) << "fila " << r << " importe " << importe.toStdString();
            const QString codigo = Celda(r, kCuenta).trimmed();
            const QString tipo = Celda(r, kTipo).trimmed().toUpper();
            // A row pays only with its account.
            if (!codigo.isEmpty()) {
                suma += *m;
                if (tipo == "RI") iva += *m;
                if (tipo == "RB") brutos += *m;
                if (tipo == "RG") ganancias += *m;
            }
            // No row holds another account's columns.
            if (codigo.isEmpty()) {
                for (int c : {kDescripcion, kTipo, kMoneda, kCotizacion})
                    EXPECT_EQ(Celda(r, c), "") << "fila " << r << " columna " << c;
            } else {
                ASSERT_TRUE(cuentas.count(codigo)) << "fila " << r << " cuenta " << codigo.toStdString();
                const CuentaFixture& f = cuentas[codigo];
                EXPECT_EQ(Celda(r, kDescripcion).trimmed(), f.descripcion) << "fila " << r;
                EXPECT_EQ(tipo, f.medio) << "fila " << r;
                EXPECT_EQ(Celda(r, kMoneda).trimmed(), f.moneda) << "fila " << r;
                if (f.moneda == "1")
                    EXPECT_EQ(Celda(r, kCotizacion), "1") << "fila " << r;
                else
                    EXPECT_GT(Moneda::DesdeTexto(Celda(r, kCotizacion)), Moneda()) << "fila " << r;
            }
            // No cell holds a whole card number.
            for (int c = 0; c < G().Cols(); ++c)
                for (const QString& n : tarjetas)
                    EXPECT_FALSE(sinSeparadores(Celda(r, c)).contains(n)) << "fila " << r << " columna " << c;
        }
        const Moneda descuentos = d->TxtTot_Descuentos->Text().trimmed().isEmpty()
                                      ? Moneda()
                                      : Moneda::DesdeTexto(d->TxtTot_Descuentos->Text());
        EXPECT_EQ(d->TxtTot_Cobrado->Text(), Fmt(suma + descuentos));
        EXPECT_EQ(d->Registro().mTotalRetIVA, iva);
        EXPECT_EQ(d->Registro().mTotalRetIB, brutos);
        EXPECT_EQ(d->Registro().mTotalRetGan, ganancias);
    };

    const QStringList importes = {"10", "25,5", "-7", "0.25", "1000", "3.1", "abc", "1-2-3", "1e309",
                                  "12345678901234567890", "1.234,56", "", "0", "+5", "--5", "99,99",
                                  "378282246310005", "4509.1234.5678.9012"};
    tarjetas << QStringLiteral("378282246310005") << QStringLiteral("4509123456789012");
    for (int vuelta = 0; vuelta < 3; ++vuelta) {
        Abrir(QStringLiteral("%1").arg(100 + 37 * vuelta));
        Escape();
        for (int paso = 0; paso < 120; ++paso) {
            ServicioMensajes::LimpiarMostrados();
            int fila = 1 + uno(G().Rows() - 1);
            QString accion;
            // A way out of the open cell, drawn from the seed: a key (Up only from an amount), a click on
            // another cell of the grid or on another box.
            const auto salir = [&](bool arriba) {
                const int salida = uno(arriba ? 6 : 5);
                accion += QStringLiteral(" salida %1").arg(salida);
                switch (arriba || salida < 2 ? salida : salida + 1) {
                case 0: Enter(); break;
                case 1: Abajo(); break;
                case 2: Arriba(); break;
                case 3: Tab(); break;
                case 4: ClicCelda(G(), 1 + uno(G().Rows() - 1), uno(9)); break;
                default: ClicEn(d->TxtTot_Descuentos); break;
                }
                DoEvents();
            };
            const int que = uno(10);
            // Amounts go mostly to rows with an account, where they count for something.
            if (que >= 4 && que < 8 && uno(4) != 0)
                for (int r = 0; r < G().Rows() - 1 && Celda(fila, kCuenta).isEmpty(); ++r)
                    fila = 1 + (fila % (G().Rows() - 1));
            if (que < 4) {
                const QString codigo = codigos[uno(codigos.size())];
                accion = QStringLiteral("cuenta %1 en la fila %2").arg(codigo).arg(fila);
                Abrir(fila, kCuenta, codigo);
            } else if (que < 8) {
                const QString texto = importes[uno(importes.size())];
                accion = QStringLiteral("importe '%1' en la fila %2").arg(texto).arg(fila);
                const QString antes = Celda(fila, kImporte);
                Ir(fila, kImporte);
                Teclear(texto.isEmpty() ? QStringLiteral(" ") : texto);
                // A foreign amount never opens: the keys went elsewhere, and are dropped below.
                const bool abierto = E().Visible() && G().Row() == fila && G().Col() == kImporte;
                if (abierto && texto.isEmpty()) E().Text(QString());
                if (abierto) {
                    salir(true);
                    // The refusals of a cell (the card window's own question is no refusal).
                    bool rechazado = false;
                    for (const MensajeMostrado& m : Mostrados())
                        rechazado = rechazado || m.titulo == kAviso;
                    const std::optional<Moneda> ref = ImporteReferencia(texto);
                    // Refused exactly when the reference refuses; a refused text never reaches its cell.
                    EXPECT_EQ(rechazado, !ref.has_value()) << accion.toStdString() << " "
                                                           << TextosMostrados().join(" / ").toStdString();
                    if (!ref) {
                        EXPECT_EQ(Celda(fila, kImporte), antes) << accion.toStdString();
                    }
                }
            } else if (que == 8) {
                accion = QStringLiteral("suprimir la fila %1").arg(fila);
                Ir(fila, kCuenta);
                prueba::Tecla(Qt::Key_Delete);
            } else {
                accion = QStringLiteral("insertar bajo la fila %1").arg(fila);
                Ir(fila, kCuenta);
                prueba::Tecla(Qt::Key_Insert);
            }
            if (que < 4) salir(false);
            QApplication::setActiveWindow(d.get());
            DoEvents();
            if (E().Visible() && QApplication::focusWidget() == &E()) Escape();
            ASSERT_NO_FATAL_FAILURE(comprobar(paso, accion));
            if (HasFailure()) return;
        }
        // The accept: refused naming a row, or taken with what the rows say.
        ServicioMensajes::LimpiarMostrados();
        Aceptar();
        if (!reg.pAcepto) {
            ASSERT_FALSE(TextosMostrados().isEmpty());
            EXPECT_TRUE(TextosMostrados().front().startsWith("Fila ")) << TextosMostrados().front().toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(comprobar(-1, QStringLiteral("aceptar rechazado")));
        // Every row made one the accept takes (an amount of 1 where there is none, no cheque rows without
        // their cheque): the caller gets the rows as they stand.
        for (int r = G().Rows() - 1; r >= 1; --r) {
            QApplication::setActiveWindow(d.get());
            // A row with an amount and no account pays nothing: the accept would refuse it.
            const bool sinCuentaConImporte = Celda(r, kCuenta) == "" && Celda(r, kImporte) != Fmt(Moneda()) &&
                                             Celda(r, kImporte) != "";
            if (sinCuentaConImporte || Celda(r, kCuenta) == "3" ||
                (Celda(r, kCuenta) != "" && Celda(r, kImporte) == Fmt(Moneda()) && Celda(r, kMoneda) != "1")) {
                Ir(r, kCuenta);
                prueba::Tecla(Qt::Key_Delete);
            } else if (Celda(r, kCuenta) != "" && Celda(r, kImporte) == Fmt(Moneda())) {
                Abrir(r, kImporte, QStringLiteral("1"));
                Enter();
            }
            Cerrar();
        }
        ASSERT_NO_FATAL_FAILURE(comprobar(-2, QStringLiteral("antes de aceptar")));
        ServicioMensajes::LimpiarMostrados();
        Aceptar();
        EXPECT_TRUE(reg.pAcepto) << TextosMostrados().join(" / ").toStdString();
        ASSERT_NO_FATAL_FAILURE(comprobar(-3, QStringLiteral("aceptado")));
        bool conCuenta = false;
        for (int r = 1; r < G().Rows(); ++r) conCuenta = conCuenta || !Celda(r, kCuenta).isEmpty();
        EXPECT_EQ(reg.pCargoMediosDePago, conCuenta);
        d.reset();
    }
}

}  // namespace
