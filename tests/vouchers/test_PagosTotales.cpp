// The payment tab of the totals dialog, offscreen through its real widgets on the payment fixture: the
// cash row proposed for the open balance, the rows typed cell by cell (cash, foreign currency, card,
// cheques), the totals and withholdings after each edit, rows removed and inserted, the F5 lookups, and
// hostile texts through every payment cell.
#include "ImportesPrueba.h"
#include "PruebaLotes.h"

#include "components/ListaSeleccion.h"
#include "components/Utilidades.h"
#include "framework/IdentidadPrograma.h"
#include "framework/ModGlobal.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/totals/clsTotales.h"
#include "platform/ControlesLista.h"
#include "platform/Dialogos.h"
#include "platform/Pestanas.h"
#include "support/TextosHostiles.h"
#include "vouchers/payments/FrmCotiz.h"
#include "vouchers/payments/FrmDatosTarjeta.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>

#include "framework/Formatos.h"

using namespace prueba_lotes;

namespace {

constexpr int kCuenta = 0, kDescripcion = 1, kBanco = 2, kNombreBanco = 3, kSerie = 4, kNumero = 5,
              kVencimiento = 6, kImporte = 7, kClearing = 8, kSocio = 9, kOrigen = 14, kTipo = 15, kMoneda = 16,
              kCotizacion = 17;

class PagosTotales : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_pagos.sql")}));
        LimpiarDialogosEjecutados();
        Configurar(QStringLiteral("MedioDePagoContado"), QStringLiteral("1"));
    }
    void TearDown() override {
        d.reset();
        LimpiarGanchosDialogo();
        FijarIdentidadDelPrograma(QString());
        ArnesComprobante::TearDown();
    }
    // The dialog for a voucher of `neto` untaxed (no VAT), shown on its payment tab.
    void Abrir(const QString& neto = QStringLiteral("100"), bool proveedores = false) {
        reg.pEsProveedores = proveedores;
        reg.pParcial = reg.pNetoNoGravado = Moneda::DesdeTexto(neto);
        reg.pTotal = reg.pParcial;
        reg.pAlicIVA = QStringLiteral("0");
        d = std::make_unique<FrmMvVentasTotales>(reg);
        d->show();
        QApplication::setActiveWindow(d.get());
        DoEvents();
    }
    FlexGrid& G() { return *d->MSFlexGrid2; }
    // Cell (r, c) made current with the focus on the grid, the dialog active again (a small window that
    // closed leaves no active window offscreen).
    void Ir(int r, int c) {
        QApplication::setActiveWindow(d.get());
        IrACelda(G(), r, c);
    }
    TextBox& E() { return *d->txtEdit2; }
    QStringList Fila(int r) {
        QStringList f;
        for (int c = 0; c < G().Cols(); ++c) f << G().TextMatrix(r, c);
        return f;
    }
    // An empty row once the totals have counted it: its amount rewritten as an amount.
    static QStringList Vacia() {
        QStringList f(18, QString());
        f[kImporte] = QStringLiteral("0.00");
        return f;
    }
    // The five boxes of the payment totals.
    QStringList Cajas() {
        return {d->TxtTot_Debitos->Text(), d->TxtTot_Cobrado->Text(), d->TxtTot_Creditos->Text(),
                d->TxtTot_Descuentos->Text(), d->TxtAnticipo->Text()};
    }
    RegistroTotales reg;
    std::unique_ptr<FrmMvVentasTotales> d;
};

TEST_F(PagosTotales, AlCargarSeProponeElEfectivoPorElSaldo) {
    Abrir();
    EXPECT_EQ(d->SSTab1->Tab(), 1);
    EXPECT_EQ(G().Rows(), 2);
    EXPECT_EQ(Fila(1).mid(0, 8), QStringList({"1", "CAJA EFECTIVO", "", "", "", "", "", "100.00"}));
    EXPECT_EQ(G().TextMatrix(1, kTipo), "EF");
    EXPECT_EQ(Cajas(), QStringList({"100.00", "100.00", "0.00", "", "0.00"}));
    EXPECT_TRUE(E().Visible());
    EXPECT_EQ(QApplication::focusWidget(), &E());
    EXPECT_EQ(E().DataField(), "MP_Cuenta");
    EXPECT_EQ(TextosMostrados(), QStringList());
}

// Picks row `fila` of the pick list now showing and accepts it; `columnas` receives its headers.
GanchoDialogo Elegir(int fila, QStringList* columnas = nullptr) {
    return [=](QDialog& q) {
        auto* g = q.findChild<QTableView*>(QStringLiteral("grilla"));
        ASSERT_NE(g, nullptr);
        if (columnas)
            for (int c = 0; c < g->model()->columnCount(); ++c)
                *columnas << g->model()->headerData(c, Qt::Horizontal).toString();
        g->setCurrentIndex(g->model()->index(fila, 0));
        q.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
    };
}

void Teclear(const QString& texto) { prueba::Escribir(texto); }
void Suprimir() { prueba::Tecla(Qt::Key_Delete); }
void Insertar() { prueba::Tecla(Qt::Key_Insert); }
void F5() { prueba::Tecla(Qt::Key_F5); }
// The dialog active again after a small window closed (offscreen no window is activated by itself).
void Activar(QWidget* w) {
    QApplication::setActiveWindow(w);
    DoEvents();
}

TEST_F(PagosTotales, EfectivoTecleadoEnDosFilasYElSaldoPropuesto) {
    Abrir();
    // Enter on the proposed account, an amount typed on the grid: the rest is proposed on a new row.
    Enter();
    EXPECT_EQ(G().Col(), kImporte);
    EXPECT_FALSE(E().Visible());
    Teclear(QStringLiteral("60"));
    EXPECT_TRUE(E().Visible());
    EXPECT_EQ(E().Text(), "60");
    Enter();
    EXPECT_EQ(G().Rows(), 3);
    EXPECT_EQ(G().TextMatrix(1, kImporte), "60.00");
    EXPECT_EQ(Fila(2).mid(0, 8), QStringList({"1", "CAJA EFECTIVO", "", "", "", "", "", "40.00"}));
    EXPECT_EQ(G().Row(), 2);
    EXPECT_EQ(G().Col(), kCuenta);
    EXPECT_EQ(Cajas(), QStringList({"100.00", "100.00", "0.00", "", "0.00"}));

    // The amount of row 1 typed again: Enter goes on from row 1 (to row 2), whatever the painting did.
    Ir(1, kImporte);
    Teclear(QStringLiteral("60"));
    Enter();
    EXPECT_EQ(G().Row(), 2);
    EXPECT_EQ(G().Rows(), 3);

    // A payment above the vouchers: the advance shows it, and the next proposal is the negative rest.
    Ir(2, kImporte);
    Teclear(QStringLiteral("-1"));
    Enter();
    EXPECT_EQ(G().TextMatrix(2, kImporte), "-1.00");
    EXPECT_EQ(G().Rows(), 4);
    EXPECT_EQ(G().TextMatrix(3, kImporte), "41.00");
    EXPECT_EQ(Cajas(), QStringList({"100.00", "100.00", "0.00", "", "0.00"}));
    // The negative amount is painted red with white text, the others white with black.
    G().Row(2);
    G().Col(kImporte);
    EXPECT_EQ(G().CellBackColor(), vb::vbRed);
    EXPECT_EQ(G().CellForeColor(), vb::vbWhite);
    G().Row(1);
    EXPECT_EQ(G().CellBackColor(), vb::vbWhite);
    EXPECT_EQ(TextosMostrados(), QStringList());
}

// An amount takes one sign in front and thousands grouped as well as plain, and is kept in one plain form.
TEST_F(PagosTotales, LosImportesAdmitenSoloUnMenosAdelanteYSeGuardanNormalizados) {
    Abrir();
    Enter();
    struct Caso {
        const char* tecleado;
        const char* guardado;   // nullptr: refused
    };
    const Caso casos[] = {
        {"1-2-3", nullptr}, {"--5", nullptr}, {"5-", nullptr},  {"1e3", nullptr},    {"1.000,5", "1000.50"},
        {"abc", nullptr},   {"-12.5", "-12.50"}, {"12,25", "12.25"}, {".5", "0.50"}, {"7", "7.00"},
        {"+7", "7.00"},     {"-1,234.5", "-1234.50"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        ServicioMensajes::LimpiarMostrados();
        Ir(1, kImporte);
        Teclear(QString::fromLatin1(c.tecleado));
        Enter();
        if (c.guardado) {
            EXPECT_EQ(TextosMostrados(), QStringList());
            EXPECT_EQ(G().TextMatrix(1, kImporte), QString::fromLatin1(c.guardado));
        } else {
            ASSERT_EQ(TextosMostrados().size(), 1);
            EXPECT_TRUE(TextosMostrados()[0].startsWith(QStringLiteral("Campo Importe: Se requiere un valor numerico\r\n")));
            // Refused: the editor stays open on the cell, and Escape closes only the editor.
            EXPECT_TRUE(E().Visible());
            prueba_lotes::Escape();
            EXPECT_FALSE(E().Visible());
            EXPECT_TRUE(d->isVisible());
        }
        // Whatever was typed, the totals count exactly what the cell holds.
        Moneda suma;
        for (int r = 1; r < G().Rows(); ++r) suma += gUtil().TextoAImporte(G().TextMatrix(r, kImporte));
        EXPECT_EQ(d->TxtTot_Cobrado->Text(), FmtMoneda(suma, DecimalesMoneda::Configurados));
    }
}

TEST_F(PagosTotales, MonedaExtranjeraALaCotizacionDelDia) {
    Abrir();
    prueba_lotes::Escape();   // the proposed cash row's editor closed
    // The dollar account: the currency window proposes today's rate; 2 dollars at 350.
    bool propuesta = false;
    AlMostrar<FrmCotiz>([&](FrmCotiz& c) {
        propuesta = c.TxtCotiz->Text() == "350";
        Enter();
        EscribirCaracteres(QStringLiteral("2"));
        Enter();
        c.CmdOK->click();
    });
    Ir(1, kCuenta);
    Teclear(QStringLiteral("2"));
    Enter();
    EXPECT_TRUE(propuesta);
    EXPECT_EQ(G().TextMatrix(1, kDescripcion), "CAJA DÓLARES");
    EXPECT_EQ(G().TextMatrix(1, kMoneda), "2");
    EXPECT_EQ(G().TextMatrix(1, kCotizacion), "350");
    EXPECT_EQ(G().TextMatrix(1, kImporte), "700.00");
    // The rest (-600) proposed on a new row, and the foreign amount cell does not open: a key moves on.
    EXPECT_EQ(G().TextMatrix(2, kImporte), "-600.00");
    EXPECT_EQ(Cajas(), QStringList({"100.00", "100.00", "0.00", "", "0.00"}));
    Ir(1, kImporte);
    Teclear(QStringLiteral("9"));
    EXPECT_FALSE(E().Visible());
    EXPECT_EQ(G().Row(), 2);
    EXPECT_EQ(G().TextMatrix(1, kImporte), "700.00");

    // A cancelled window changes nothing: the row keeps what it held and the account is refused.
    const QStringList antes = Fila(2);
    AlMostrar<FrmCotiz>([&](FrmCotiz& c) { c.CmdCancelar->click(); });
    Ir(2, kCuenta);
    Teclear(QStringLiteral("2"));
    Enter();
    EXPECT_EQ(Fila(2), antes);
    EXPECT_TRUE(E().Visible());
    EXPECT_EQ(TextosMostrados(), QStringList({"Debe informar la cotización de la moneda de la cuenta"}));

    // Euros have no rate for today: none is proposed (never 1), and one typed is taken. The refused
    // account's editor is closed first, the dialog active again as after the small window closed (else the
    // Escape reaches no window offscreen, and the editor still open is checked again on the next move).
    ServicioMensajes::LimpiarMostrados();
    Activar(d.get());
    prueba_lotes::Escape();
    ASSERT_FALSE(E().Visible());
    QString propuestaEuros = "?";
    AlMostrar<FrmCotiz>([&](FrmCotiz& c) {
        propuestaEuros = c.TxtCotiz->Text();
        c.TxtCotiz->SetFocus();
        EscribirCaracteres(QStringLiteral("380"));
        Enter();
        EscribirCaracteres(QStringLiteral("1"));
        Enter();
        c.CmdOK->click();
    });
    Ir(2, kCuenta);
    Teclear(QStringLiteral("12"));
    Enter();
    EXPECT_EQ(propuestaEuros, "");
    EXPECT_EQ(G().TextMatrix(2, kCotizacion), "380");
    EXPECT_EQ(G().TextMatrix(2, kImporte), "380.00");
    EXPECT_EQ(G().TextMatrix(2, kTipo), "EF");
}

TEST_F(PagosTotales, TarjetaConSusDatosYSinElNumeroEntero) {
    Abrir();
    prueba_lotes::Escape();
    Ir(1, kCuenta);
    Teclear(QStringLiteral("5"));
    Enter();
    EXPECT_EQ(G().TextMatrix(1, kTipo), "TJ");
    // The old cash amount went with the old account.
    EXPECT_EQ(G().TextMatrix(1, kImporte), "0.00");
    EXPECT_EQ(G().Col(), kImporte);
    QString socio;
    AlMostrar<FrmDatosTarjeta>([&](FrmDatosTarjeta& t) {
        t.Campo("SOCIO").SetFocus();
        EscribirCaracteres(QStringLiteral("4509123456789012"));
        t.Campo("CUPONNRO").Text(QStringLiteral("77"));
        t.Campo("CUOTAS").Text(QStringLiteral("3"));
        t.Campo("AUTORIZACION").Text(QStringLiteral("A1"));
        t.CmdAceptar->click();
    });
    Teclear(QStringLiteral("100"));
    Enter();
    EXPECT_EQ(Fila(1).mid(kSocio, 4), QStringList({"450912******9012", "77", "3", "A1"}));
    for (int c = 0; c < G().Cols(); ++c) EXPECT_FALSE(G().TextMatrix(1, c).contains("4509123456789012"));
    EXPECT_EQ(G().TextMatrix(1, kImporte), "100.00");
    EXPECT_EQ(G().Rows(), 3);   // the next-row step; nothing left to propose
    EXPECT_EQ(Cajas(), QStringList({"100.00", "100.00", "0.00", "", "0.00"}));

    // A card account that asks for no data: "1" in the five cells, no window.
    Ir(2, kCuenta);
    Teclear(QStringLiteral("15"));
    Enter();
    EXPECT_EQ(Fila(2).mid(kSocio, 5), QStringList({"1", "1", "1", "1", "1"}));
    EXPECT_EQ(TextosMostrados(), QStringList());
}

TEST_F(PagosTotales, RetencionesYFilasQuitadasEInsertadas) {
    Abrir();
    prueba_lotes::Escape();
    // A VAT withholding of 10 on row 1 instead of the cash, a gross-income one of 5 on row 2.
    Ir(1, kCuenta);
    Teclear(QStringLiteral("7"));
    Enter();
    EXPECT_EQ(G().TextMatrix(1, kTipo), "RI");
    Teclear(QStringLiteral("10"));
    Enter();
    EXPECT_EQ(d->Registro().mTotalRetIVA, Moneda::DesdeTexto("10"));
    EXPECT_EQ(G().TextMatrix(2, kImporte), "90.00");   // the cash rest proposed
    Ir(2, kCuenta);
    Teclear(QStringLiteral("11"));
    Enter();
    Teclear(QStringLiteral("5"));
    Enter();
    EXPECT_EQ(d->Registro().mTotalRetIB, Moneda::DesdeTexto("5"));
    EXPECT_EQ(d->Registro().mTotalRetIVA, Moneda::DesdeTexto("10"));
    EXPECT_EQ(G().Rows(), 4);
    EXPECT_EQ(G().TextMatrix(3, kImporte), "85.00");

    // Insert below row 1: an empty row 2, the others move down, the current row stays.
    Ir(1, kCuenta);
    Insertar();
    EXPECT_EQ(G().Rows(), 5);
    EXPECT_EQ(G().Row(), 1);
    EXPECT_EQ(Fila(2), QStringList(18, QString()));   // not yet counted
    EXPECT_EQ(G().TextMatrix(3, kTipo), "RB");
    // Delete the withholding rows: the totals and the withholdings follow.
    Ir(1, kCuenta);
    Suprimir();
    EXPECT_EQ(d->Registro().mTotalRetIVA, Moneda());
    EXPECT_EQ(d->TxtTot_Cobrado->Text(), "90.00");
    Ir(2, kCuenta);
    Suprimir();
    EXPECT_EQ(d->Registro().mTotalRetIB, Moneda());
    EXPECT_EQ(G().Rows(), 3);
    // Down to one row: Delete blanks it and keeps it.
    Ir(1, kCuenta);
    Suprimir();
    Ir(1, kCuenta);
    Suprimir();
    EXPECT_EQ(G().Rows(), 2);
    EXPECT_EQ(Fila(1), Vacia());
    EXPECT_EQ(d->TxtTot_Cobrado->Text(), "0.00");
    EXPECT_FALSE(d->CargoMediosDePago());
}

TEST_F(PagosTotales, ChequesDeTercerosYPropiosEnUnaCompra) {
    Abrir(QStringLiteral("3000"), true);
    EXPECT_EQ(Fila(1), Vacia());   // a purchase gets no proposal
    // A cheque held in portfolio, typed by its bank, series and number, fills the row.
    prueba_lotes::Escape();
    const auto teclearFila = [&](int fila, const QStringList& celdas) {
        Ir(fila, kCuenta);
        for (const QString& t : celdas) {
            if (t.isEmpty())
                Enter();   // opens the cell with its own text
            else
                Teclear(t);
            Enter();
        }
    };
    teclearFila(1, {"3", "0014", "C", "123"});
    EXPECT_EQ(TextosMostrados(), QStringList());
    EXPECT_EQ(Fila(1).mid(0, 9), QStringList({"3", "VALORES A DEPOSITAR", "0014", "BANCO PROVINCIA", "C", "123",
                                              "30/12/2026", "1500.00", "48"}));
    EXPECT_EQ(G().TextMatrix(1, kOrigen), "1103020101");
    EXPECT_EQ(G().TextMatrix(1, kTipo), "CH");
    EXPECT_EQ(G().Rows(), 3);
    // The same cheque on row 2: row 2 takes it and row 1 is removed, told.
    teclearFila(2, {"3", "0014", "C", "123"});
    EXPECT_EQ(TextosMostrados(), QStringList({"El Cheque Informado Ya fue Cargado en la Fila 1"}));
    EXPECT_EQ(G().TextMatrix(1, kNumero), "123");
    EXPECT_EQ(Columna(G(), kNumero).count("123"), 1);
    EXPECT_EQ(G().Row(), 1);   // the cursor stayed on the row it filled
    EXPECT_EQ(G().Rows(), 3);
    // A received cheque the portfolio does not hold is refused.
    ServicioMensajes::LimpiarMostrados();
    EXPECT_FALSE(E().Visible());
    const int libre = G().Rows() - 1;
    teclearFila(libre, {"3", "0014", "C", "999"});
    EXPECT_EQ(TextosMostrados(), QStringList({"El Cheque Informado es Inexistente!!"}));

    // An own cheque: the bank comes from the account; the same number on a second row is refused.
    ServicioMensajes::LimpiarMostrados();
    ASSERT_TRUE(E().Visible());   // the refused number's editor
    prueba_lotes::Escape();
    EXPECT_TRUE(d->isVisible());
    G().TextMatrix(libre, kCuenta, QString());
    teclearFila(libre, {"4", "", "A", "10001"});
    EXPECT_EQ(TextosMostrados(), QStringList());
    EXPECT_EQ(G().TextMatrix(libre, kBanco), "0011");
    G().Rows(G().Rows() + 1);
    teclearFila(libre + 1, {"4", "", "A", "10001"});
    EXPECT_EQ(TextosMostrados(),
              QStringList({"El Cheque Informado Ya fue Cargado en la Fila " + QString::number(libre)}));
}

TEST_F(PagosTotales, UnChequeRepetidoSeComparaPorBancoSerieYNumeroPorSeparado) {
    Abrir();
    G().Rows(3);
    G().TextMatrix(1, kBanco, QStringLiteral("1"));
    G().TextMatrix(1, kSerie, QStringLiteral("23"));
    G().TextMatrix(1, kNumero, QStringLiteral("45"));
    G().Row(2);
    int fila = 0;
    EXPECT_FALSE(d->PagoCpteMPDuplicado("", "12", "3-45", fila));
    EXPECT_TRUE(d->PagoCpteMPDuplicado("", "1", "23-45", fila));
    EXPECT_EQ(fila, 1);
    // The current row itself is never reported.
    G().Row(1);
    EXPECT_FALSE(d->PagoCpteMPDuplicado("", "1", "23-45", fila));
}

TEST_F(PagosTotales, F5EnCadaColumna) {
    Abrir(QStringLiteral("3000"), true);
    prueba_lotes::Escape();
    // The account column: the list of payment accounts; the choice is checked as an account.
    QStringList columnas;
    EncolarGanchoDialogo(Elegir(0, &columnas));
    Ir(1, kCuenta);
    F5();
    EXPECT_EQ(columnas, QStringList({"Descripcion", "CodigoOpcional", "Codigo"}));
    EXPECT_FALSE(G().TextMatrix(1, kDescripcion).isEmpty());
    EXPECT_EQ(DialogosEjecutados().size(), 1u);
    // Amount, number, clearing: nothing is offered (an account code is no amount).
    for (int c : {kImporte, kNumero, kClearing, kDescripcion}) {
        SCOPED_TRACE(c);
        Ir(1, c);
        const QStringList antes = Fila(1);
        F5();
        EXPECT_EQ(DialogosEjecutados().size(), 1u);
        EXPECT_EQ(Fila(1), antes);
    }
    // The bank column: the banks; the code chosen is checked as a bank.
    G().TextMatrix(1, kCuenta, QStringLiteral("3"));
    EncolarGanchoDialogo(Elegir(0));
    Ir(1, kBanco);
    F5();
    EXPECT_EQ(G().TextMatrix(1, kBanco), "0007");   // the first by name
    EXPECT_EQ(G().TextMatrix(1, kNombreBanco), "BANCO DE GALICIA");
    EXPECT_EQ(G().Col(), kSerie);
    // The series column of a purchase: the cheques in portfolio, ordered by due date; the first fills the row.
    columnas.clear();
    EncolarGanchoDialogo(Elegir(0, &columnas));
    Activar(d.get());
    F5();
    EXPECT_TRUE(columnas.contains("NroComprobanteBancario"));
    EXPECT_EQ(Fila(1).mid(2, 6), QStringList({"0014", "BANCO PROVINCIA", "C", "123", "30/12/2026", "1500.00"}));
    EXPECT_EQ(G().Row(), 2);
    EXPECT_EQ(G().Col(), kCuenta);
    EXPECT_FALSE(E().Visible());
    // The due-date column: no list; the editor keeps its text and Enter checks it.
    const auto antes = DialogosEjecutados().size();
    Ir(1, kVencimiento);
    F5();
    EXPECT_EQ(DialogosEjecutados().size(), antes);
    EXPECT_EQ(G().TextMatrix(1, kVencimiento), "30/12/2026");
    EXPECT_EQ(TextosMostrados(), QStringList());
}

TEST_F(PagosTotales, LaListaDeCuentasSigueLaIdentidadDelPrograma) {
    FijarIdentidadDelPrograma(QString::fromLatin1(IdentidadPrograma::Ventas));
    Abrir();
    prueba_lotes::Escape();
    QStringList columnas;
    int filas = 0;
    EncolarGanchoDialogo([&](QDialog& q) {
        auto* g = q.findChild<QTableView*>(QStringLiteral("grilla"));
        filas = g->model()->rowCount();
        for (int c = 0; c < g->model()->columnCount(); ++c)
            columnas << g->model()->headerData(c, Qt::Horizontal).toString();
        q.reject();
    });
    Ir(1, kCuenta);
    F5();
    EXPECT_EQ(columnas, QStringList({"Descripcion", "CodigoOpcional"}));
    // Cash, card and third-party cheque accounts whose code begins with 1.
    EXPECT_EQ(filas, static_cast<int>(Valor("SELECT COUNT(*) FROM MA_CUENTAS WHERE (MedioDePago IN ('EF','TJ') OR "
                                            "(MedioDePago = 'CH' AND IFNULL(TipoVista,'') <> 'BC')) AND Codigo LIKE '1%'")
                                          .toInt()));
    EXPECT_EQ(G().TextMatrix(1, kCuenta), "1");   // nothing chosen, nothing changes
    EXPECT_THROW(FijarIdentidadDelPrograma(QStringLiteral("relvanta.exe")), ErrorVB);
}

TEST_F(PagosTotales, TextosHostilesEnCadaCelda) {
    Abrir(QStringLiteral("100"), true);
    prueba_lotes::Escape();
    const QString errorSql = QStringLiteral("SQL");
    for (int c : {kCuenta, kBanco, kSerie, kNumero, kVencimiento, kImporte, kClearing}) {
        for (const TextoHostil& h : TextosHostiles()) {
            SCOPED_TRACE(QString::number(c).toStdString() + " " + h.nombre.toStdString());
            ServicioMensajes::LimpiarMostrados();
            G().TextMatrix(1, kCuenta, QString());
            Ir(1, c);
            Enter();   // opens the editor
            ASSERT_TRUE(E().Visible());
            E().Text(h.texto);
            Enter();
            const QStringList mostrados = TextosMostrados();
            for (const QString& m : mostrados) {
                EXPECT_FALSE(m.contains(errorSql, Qt::CaseInsensitive)) << m.toStdString();
                EXPECT_FALSE(m.startsWith("Error")) << m.toStdString();
                EXPECT_FALSE(m.startsWith("No se pudo")) << m.toStdString();
            }
            if (mostrados.isEmpty() && c == kNumero) {
                // A number is taken only as digits, and kept without its leading zeros.
                QString normal = h.texto.trimmed();
                while (normal.size() > 1 && normal.startsWith(u'0')) normal.remove(0, 1);
                if (normal.isEmpty()) {
                    EXPECT_EQ(G().TextMatrix(1, c).trimmed(), "");
                } else {
                    EXPECT_EQ(G().TextMatrix(1, c), normal);
                    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]+$")).match(normal).hasMatch());
                }
            } else if (mostrados.isEmpty() && c != kImporte) {
                EXPECT_EQ(G().TextMatrix(1, c), h.texto);
            }
            if (E().Visible())
                prueba_lotes::Escape();
            EXPECT_TRUE(d->isVisible());
        }
    }
}

TEST_F(PagosTotales, UnaFallaDeLaBaseSeDiceConUnTextoFijo) {
    Abrir();
    prueba_lotes::Escape();
    G().TextMatrix(1, kCuenta, QStringLiteral("3"));
    EjecutarSqlite(QStringLiteral("DROP TABLE V_TA_BANCOS"));
    Ir(1, kBanco);
    Teclear(QStringLiteral("0014"));
    Enter();
    const QStringList mostrados = TextosMostrados();
    ASSERT_FALSE(mostrados.isEmpty());
    for (const QString& m : mostrados) {
        EXPECT_FALSE(m.contains(QStringLiteral("V_TA_BANCOS"), Qt::CaseInsensitive)) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("no such"), Qt::CaseInsensitive)) << m.toStdString();
    }
    // Refused: the editor stays on the cell, and the dialog goes on.
    EXPECT_TRUE(E().Visible());
    EXPECT_TRUE(d->isVisible());
}

TEST_F(PagosTotales, ElPrecioFinalSigueLaIdentidadDelProgramaNoElNombreDelArchivo) {
    Configurar(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    struct Caso {
        const char* identidad;
        const char* archivo;
        bool finales;
    };
    const Caso casos[] = {
        {"", "relvanta", true},      {"", "compras", true},           {"COMPRAS", "relvanta", false},
        {"", "puntoventa", true},    {"PUNTODEVENTA", "compras", true}, {"VENTAS", "compras", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.identidad) + "/" + c.archivo);
        FijarIdentidadDelPrograma(QString::fromLatin1(c.identidad));
        FijarNombreEjecutable(QString::fromLatin1(c.archivo));
        EXPECT_EQ(clsTotales().PreciosFinales(), c.finales);
    }
    FijarNombreEjecutable(QStringLiteral("relvanta"));
    Configurar(QStringLiteral("PreciosFinales"), QStringLiteral("NO"));
    FijarIdentidadDelPrograma(QStringLiteral("puntodeventa"));
    EXPECT_TRUE(clsTotales().PreciosFinales());
}

}  // namespace

namespace {

// A double click on a closed cell opens it with the cell's own text, the caret at its end, as a space
// typed there would; what is typed then goes on after that text.
TEST_F(PagosTotales, UnDobleClicAbreLaCeldaConSuTexto) {
    Abrir();
    Enter();
    ASSERT_EQ(G().Col(), kImporte);
    ASSERT_FALSE(E().Visible());
    QTableView* v = G().Vista();
    const QPoint p = v->visualRect(v->model()->index(1 - G().FixedRows(), kImporte - G().FixedCols())).center();
    ClicCelda(G(), 1, kImporte);
    QMouseEvent doble(QEvent::MouseButtonDblClick, QPointF(p), QPointF(v->viewport()->mapToGlobal(p)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(v->viewport(), &doble);
    DoEvents();
    ASSERT_TRUE(E().Visible());
    EXPECT_EQ(E().Text(), "100.00");
    EXPECT_EQ(E().DataField(), "MP_Importe");
    EXPECT_EQ(E().SelStart(), 6);
    EXPECT_EQ(E().SelLength(), 0);
    EXPECT_EQ(QApplication::focusWidget(), &E());
    prueba::Tecla(Qt::Key_Backspace, QStringLiteral("\b"));
    Teclear(QStringLiteral("5"));
    Enter();
    EXPECT_EQ(G().TextMatrix(1, kImporte), "100.05");
    EXPECT_EQ(TextosMostrados(), QStringList());
}

// The proposed cash row is the open balance while nobody types into it: it follows the total after each
// change (a discount on the totals tab); once typed into, even with the amount it held, it stays as typed
// and the rest goes to a row of its own. A cash invoice
// is accepted only when what its payments collect is its total, the refusal naming both.
TEST_F(PagosTotales, LaPropuestaSigueAlSaldoYUnaFacturaDeContadoSeCobraEntera) {
    gMaxDto = Moneda(50);
    reg.pEsFacturaContado = true;
    // Every rate box holds a number, as the totals class leaves them: the accept can be reached.
    reg.pAlicIVA2 = reg.pAlicIVA3 = QStringLiteral("0");
    Abrir();
    EXPECT_EQ(G().TextMatrix(1, kImporte), "100.00");
    TextBox& porcentaje = d->Campo(QStringLiteral("PorcentDescuento"));
    porcentaje.Text(QStringLiteral("10"));
    d->CampoValida(porcentaje);
    EXPECT_EQ(d->Campo(QStringLiteral("TOTAL")).Text(), "90.00");
    EXPECT_EQ(Fila(1).mid(0, 8), QStringList({"1", "CAJA EFECTIVO", "", "", "", "", "", "90.00"}));
    EXPECT_EQ(Cajas(), QStringList({"90.00", "90.00", "0.00", "", "0.00"}));
    // Back to no discount: the whole total again.
    porcentaje.Text(QStringLiteral("0"));
    d->CampoValida(porcentaje);
    EXPECT_EQ(G().TextMatrix(1, kImporte), "100.00");
    EXPECT_EQ(Cajas(), QStringList({"100.00", "100.00", "0.00", "", "0.00"}));

    // Typed into with the amount it holds: it stays, whatever the total does next.
    Ir(1, kImporte);
    Teclear(QStringLiteral("100"));
    Enter();
    porcentaje.Text(QStringLiteral("20"));
    d->CampoValida(porcentaje);
    EXPECT_EQ(G().TextMatrix(1, kImporte), "100.00");
    EXPECT_EQ(Cajas(), QStringList({"80.00", "100.00", "0.00", "", "20.00"}));
    porcentaje.Text(QStringLiteral("0"));
    d->CampoValida(porcentaje);
    // Typed into (80 over it): the row keeps it and the rest is proposed on a row of its own, which Delete
    // removes; a discount then moves no typed row.
    Ir(1, kImporte);
    Teclear(QStringLiteral("80"));
    Enter();
    EXPECT_EQ(G().TextMatrix(2, kImporte), "20.00");
    Ir(2, kCuenta);
    Suprimir();
    EXPECT_EQ(G().Rows(), 2);
    porcentaje.Text(QStringLiteral("10"));
    d->CampoValida(porcentaje);
    EXPECT_EQ(G().TextMatrix(1, kImporte), "80.00");
    EXPECT_EQ(Cajas(), QStringList({"90.00", "80.00", "0.00", "", "0.00"}));
    ServicioMensajes::LimpiarMostrados();
    Activar(d.get());
    F2();
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(reg.pAcepto);
    EXPECT_EQ(TextosMostrados(),
              QStringList({"Factura de contado: lo cobrado (80.00) debe ser el total del comprobante (90.00)"}));
    // 90 collected: accepted.
    Ir(1, kImporte);
    Teclear(QStringLiteral("90"));
    Enter();
    Activar(d.get());
    F2();
    EXPECT_TRUE(reg.pAcepto);
    EXPECT_EQ(reg.mTotalCobrado, M("90"));
}

// The hand-over: a cancel after an accepted display leaves the payments of that accept, and what the class
// reads back (also without showing the dialog) agrees with them; the caller's values come from the record,
// never by writing into a box of the dialog.
TEST_F(PagosTotales, UnCancelarDejaLosPagosDelUltimoAceptar) {
    TablaLineas servicios, articulos, otros;
    articulos.Agregar({{GrillaArticulos::Articulo, "A1"}, {GrillaArticulos::Cantidad, "1"},
                       {GrillaArticulos::AuxPrecioSinIVA, "100"}, {GrillaArticulos::AuxEsExento, "-1"}});
    clsTotales& t = Totales();
    const auto totalizar = [&](bool mostrar) {
        t.TotalizarLineas(&servicios, &articulos, &otros, QStringLiteral("1"), QStringLiteral("A"), false, false, false,
                          mostrar, QStringLiteral("NOENVIADO"), QString(), false, QString(), QString(), false,
                          QStringLiteral("FC"), QString());
    };
    // Display 1: the proposed 100.00 cash row accepted; the dialog is kept with it.
    EncolarGanchoDialogo([](QDialog& q) { dynamic_cast<FrmMvVentasTotales&>(q).cmdAceptar_Click(); });
    totalizar(true);
    ASSERT_TRUE(t.Aceptar);
    ASSERT_TRUE(t.FrmMvVTotales);
    EXPECT_TRUE(t.mTienePagos);
    EXPECT_EQ(t.mTotalCobrado, M("100"));
    EXPECT_EQ(t.mTotalDebitos, M("100"));
    EXPECT_EQ(t.FrmMvVTotales->TxtTot_Descuentos->Text(), QString());
    // Display 2: the row deleted, then cancelled.
    EncolarGanchoDialogo([](QDialog& q) {
        auto& dialogo = dynamic_cast<FrmMvVentasTotales&>(q);
        dialogo.MSFlexGrid2->Row(1);
        int k = vb::vbKeyDelete;
        dialogo.MsflexKey(*dialogo.MSFlexGrid2, k);
        EXPECT_EQ(dialogo.MSFlexGrid2->TextMatrix(1, kCuenta), QString());
        dialogo.cmdCancelar_Click();
    });
    totalizar(true);
    EXPECT_FALSE(t.Aceptar);
    ASSERT_TRUE(t.FrmMvVTotales);
    EXPECT_EQ(t.FrmMvVTotales->MSFlexGrid2->TextMatrix(1, kCuenta), "1");
    // Read without display: the payment of the last accept, collected.
    totalizar(false);
    EXPECT_TRUE(t.Aceptar);
    EXPECT_TRUE(t.mTienePagos);
    EXPECT_EQ(t.mTotalCobrado, M("100"));
    EXPECT_EQ(t.mTotalAnticipo, Moneda());
    LimpiarGanchosDialogo();
}

}  // namespace
