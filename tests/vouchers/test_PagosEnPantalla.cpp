// The totals dialog's payment tab on a real X server: a stand-in program shows it on a sale of 100.00,
// keys go through the server (typed ahead at a scanner's pace once), and what the grid, its editor and the
// boxes hold is read from the file the program rewrites after every key.
#include <gtest/gtest.h>

#include <QFile>

#include "EstacionPrueba.h"
#include "SustitutoEnPantalla.h"

namespace {

const QString kTitulo = QStringLiteral("Totales - Carga de Medios de Pago");
const QString kCotiz = QStringLiteral("Ingrese Moneda y Cotización");
const QString kTarjeta = QStringLiteral("Datos Tarjeta de Crédito");

class PagosEnPantalla : public SustitutoEnPantalla {
protected:
    PagosEnPantalla()
        : SustitutoEnPantalla(QStringLiteral("relvanta-pagos"),
                              {QStringLiteral("vouchers_pagos.sql"), QStringLiteral("vouchers_pagos_dialogo.sql")}) {}
    QString Texto() const {
        QFile f(resultados);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(f.readAll());
    }
    QStringList Lineas(const QString& prefijo) const {
        QStringList r;
        for (const QString& l : Texto().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (l.startsWith(prefijo + QLatin1Char(' '))) r << l.mid(prefijo.size() + 1);
        return r;
    }
    QStringList Fila(int r) const {
        for (const QString& l : Lineas(QStringLiteral("fila")))
            if (l.startsWith(QString::number(r) + QLatin1Char(' ')))
                return l.mid(QString::number(r).size() + 1).split(QLatin1Char('|'));
        return {};
    }
    int Filas() const { return static_cast<int>(Lineas(QStringLiteral("fila")).size()); }
    QString Celda(int r, int c) const { return Fila(r).value(c); }
    // Waits for the condition with the program at rest.
    bool Esperar(const std::function<bool()>& condicion) {
        return PantallaX::Esperar(condicion) && x.EsperarReposo() && PantallaX::Esperar(condicion);
    }
    // Keys sent with no pause between them, as a barcode scanner sends them.
    void Rafaga(const QStringList& teclas) {
        x.Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + teclas);
    }
    std::string Estado() { return (Texto() + x.SalidaPrograma()).toStdString(); }
    // A click in the middle of cell (r, c) of the payment grid, where the program says it is.
    bool ClicCelda(int r, int c) {
        QStringList xy;
        const QString prefijo = QStringLiteral("%1 %2 ").arg(r).arg(c);
        if (!Esperar([&] {
                for (const QString& l : Lineas(QStringLiteral("celda")))
                    if (l.startsWith(prefijo)) xy = l.mid(prefijo.size()).split(QLatin1Char(' '));
                return xy.size() == 2;
            }))
            return false;
        return x.ClicEnVentana(xy.value(0).toInt(), xy.value(1).toInt()) && x.EsperarReposo();
    }
    // A click in the discounts granted box, where the program says it is.
    bool ClicDescuentos() {
        QStringList xy;
        if (!Esperar([&] {
                for (const QString& l : Lineas("punto"))
                    if (l.startsWith("TxtTot_Descuentos ")) xy = l.split(u' ').mid(1);
                return xy.size() == 2;
            }))
            return false;
        return x.ClicEnVentana(xy.value(0).toInt(), xy.value(1).toInt()) && x.EsperarReposo();
    }
    // The currency window answered as a user does: Enter on the proposed rate, the quantity, Alt+A.
    bool Cotizar(const QString& cantidad) {
        if (!x.EsperarVentanaActiva(kCotiz) || !x.EsperarReposo()) return false;
        x.Tecla(QStringLiteral("Return"));
        x.Escribir(cantidad);
        x.Teclas({QStringLiteral("Return"), QStringLiteral("alt+a")});
        return x.EsperarVentanaActiva(kTitulo);
    }
};

TEST_F(PagosEnPantalla, FilasTecleadasMonedaTarjetaYConsultas) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    // Loaded: the cash row proposed for the whole balance, the editor open on its account.
    ASSERT_TRUE(Esperar([&] {
        return Lineas("editor").value(0) == "1 MP_Cuenta|1" && Lineas("activa").value(0) == kTitulo;
    })) << Estado();
    EXPECT_EQ(Fila(1).mid(0, 2), QStringList({"1", "CAJA EFECTIVO"}));
    EXPECT_EQ(Celda(1, 7), "100.00");

    // Typed ahead with no pause: the account accepted, 60 on row 1, Enter on the proposed rest of row 2
    // and 30 over it; the last 10 proposed on row 3. Every key lands in the cell it was meant for.
    Rafaga({"Return", "6", "0", "Return", "Return", "Return", "3", "0", "Return"});
    ASSERT_TRUE(Esperar([&] { return Filas() == 3 && Celda(3, 7) == "10.00"; })) << Estado();
    EXPECT_EQ(Celda(1, 7), "60.00");
    EXPECT_EQ(Fila(2).mid(0, 2), QStringList({"1", "CAJA EFECTIVO"}));
    EXPECT_EQ(Celda(2, 7), "30.00");
    EXPECT_EQ(Lineas("actual").value(0), "3 0");
    EXPECT_EQ(Lineas("cajas").value(0), "100.00|100.00|0.00||0.00");

    // Delete removes row 3 (the totals follow), Insert puts an empty row below row 2.
    x.Tecla("Delete");
    ASSERT_TRUE(Esperar([&] { return Filas() == 2; })) << Estado();
    EXPECT_EQ(Lineas("cajas").value(0), "100.00|90.00|0.00||0.00");
    x.Tecla("Insert");
    ASSERT_TRUE(Esperar([&] { return Filas() == 3; })) << Estado();
    EXPECT_EQ(Celda(3, 0), "");

    // F5 on the account column of row 3: the payment accounts, the second chosen by keys.
    x.Tecla("Down");
    ASSERT_TRUE(Esperar([&] { return Lineas("actual").value(0) == "3 0"; })) << Estado();
    x.Tecla("F5");
    ASSERT_TRUE(PantallaX::Esperar([&] { return Lineas("activa").value(0) != kTitulo; })) << Estado();
    ASSERT_TRUE(x.EsperarReposo());
    x.Teclas({"Down", "Return"});
    ASSERT_TRUE(Esperar([&] { return Celda(3, 0) == "13"; })) << Estado();
    EXPECT_EQ(Celda(3, 1), "BANCO GALICIA CUENTA CORRIENTE");
    EXPECT_EQ(Lineas("actual").value(0), "3 2");   // a bank account goes on to its bank

    // A foreign-currency account on row 3: the currency window; a rate of 0 refused, then 350 for 2 dollars.
    x.Tecla("Home");
    ASSERT_TRUE(Esperar([&] { return Lineas("actual").value(0) == "3 0"; })) << Estado();
    x.Escribir("2");
    x.Tecla("Return");
    ASSERT_TRUE(x.EsperarVentanaActiva(kCotiz)) << Estado();
    ASSERT_TRUE(x.EsperarReposo());
    x.Teclas({"ctrl+a", "0", "Return", "2", "Return", "alt+a"});
    ASSERT_TRUE(Esperar([&] { return Lineas("mensaje").contains("La cotización no puede ser un Cero (0)"); }))
        << Estado();
    EXPECT_EQ(x.VentanaActiva(), kCotiz);
    // The refusal put the focus back on the rate with its text chosen: 350 typed over it, then Alt+A.
    x.Escribir("350");
    x.Tecla("alt+a");
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo)) << Estado();
    ASSERT_TRUE(Esperar([&] { return Celda(3, 16) == "2"; })) << Estado();
    EXPECT_EQ(Celda(3, 17), "350");
    EXPECT_EQ(Celda(3, 7), "700.00");
    EXPECT_EQ(Celda(3, 1), "CAJA DÓLARES");
    EXPECT_EQ(Celda(3, 2), "");   // the old bank went with the old account
    EXPECT_EQ(Celda(4, 7), "-690.00");

    // A card account on row 4: the card window; the reader's text typed as keys, then Escape cancels it.
    x.Tecla("Home");
    ASSERT_TRUE(Esperar([&] { return Lineas("actual").value(0) == "4 0"; })) << Estado();
    x.Escribir("5");
    x.Tecla("Return");
    ASSERT_TRUE(Esperar([&] { return Celda(4, 15) == "TJ"; })) << Estado();
    x.Escribir("10");
    x.Tecla("Return");
    ASSERT_TRUE(x.EsperarVentanaActiva(kTarjeta)) << Estado();
    ASSERT_TRUE(x.EsperarReposo());
    x.Escribir("%b4509950000001234&PEREZ/JUAN&2812101");
    x.Tecla("Return");
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla("Escape");
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo)) << Estado();
    ASSERT_TRUE(Esperar([&] { return Celda(4, 7) == "10.00"; })) << Estado();
    EXPECT_EQ(Fila(4).mid(9, 5), QStringList({"", "", "", "", ""}));
    EXPECT_FALSE(Texto().contains("4509950000001234"));

    // Escape in an open editor closes only the editor; Escape on the grid cancels the dialog.
    x.Escribir("9");
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0).startsWith("1 "); })) << Estado();
    x.Tecla("Escape");
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0).startsWith("0 "); })) << Estado();
    EXPECT_EQ(x.VentanaActiva(), kTitulo);
    EXPECT_EQ(Lineas("cortado"), QStringList());
    x.Tecla("Escape");
    ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
    EXPECT_TRUE(x.SalidaPrograma().contains("ACEPTO 0"));
}

// A foreign-currency account on the empty row the next-row step leaves, typed at a scanner's pace up to
// it: the row keeps the dollar payment and the rest is proposed on a row of its own. Then cells left by a
// click: a withholding retyped as cash becomes cash, amounts that are none are refused and never stored, a
// cash row retyped as dollars asks for its rate. The accept refuses a row with no amount, naming it, and
// once it has one hands the caller what the rows say, the amounts formatted as typed.
TEST_F(PagosEnPantalla, FilaVaciaEnDolaresCeldasDejadasConUnClicYAceptar) {
    // The keyboard has a key for the Arabic-Indic one, as an Arabic keyboard has (typed below).
    QString error;
    ASSERT_TRUE(TeclaDelSigno(x, {"C", QString(QChar(0x0661)), QStringLiteral("U0661")}, error)) << error.toStdString();
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0) == "1 MP_Cuenta|1"; })) << Estado();

    Rafaga({"Return", "1", "0", "0", "Return"});
    ASSERT_TRUE(Esperar([&] { return Filas() == 2 && Lineas("actual").value(0) == "2 0"; })) << Estado();
    x.Escribir("2");
    x.Tecla("Return");
    ASSERT_TRUE(Cotizar("2")) << Estado();
    ASSERT_TRUE(Esperar([&] { return Filas() == 3 && Celda(3, 7) == "-700.00"; })) << Estado();
    EXPECT_EQ(Fila(2).mid(0, 2), QStringList({"2", "CAJA DÓLARES"}));
    EXPECT_EQ(Celda(2, 7), "700.00");
    EXPECT_EQ(Celda(2, 16), "2");
    EXPECT_EQ(Celda(2, 17), "350");
    EXPECT_EQ(Fila(3).mid(0, 2), QStringList({"1", "CAJA EFECTIVO"}));
    EXPECT_EQ(Lineas("cajas").value(0), "100.00|100.00|0.00||0.00");

    // Row 3 a VAT withholding of 10 (its account left by a click); then retyped as cash and left by a click.
    ASSERT_TRUE(ClicCelda(3, 0));
    x.Escribir("7");
    ASSERT_TRUE(ClicCelda(1, 7));
    ASSERT_TRUE(Esperar([&] { return Celda(3, 15) == "RI"; })) << Estado();
    ASSERT_TRUE(ClicCelda(3, 7));
    x.Escribir("10");
    x.Tecla("Return");
    ASSERT_TRUE(Esperar([&] { return Lineas("retenciones").value(0) == "10.00|0.00|0.00"; })) << Estado();
    ASSERT_TRUE(ClicCelda(3, 0));
    x.Escribir("1");
    ASSERT_TRUE(ClicCelda(1, 7));
    ASSERT_TRUE(Esperar([&] { return Celda(3, 15) == "EF"; })) << Estado();
    EXPECT_EQ(Celda(3, 1), "CAJA EFECTIVO");
    EXPECT_EQ(Lineas("retenciones").value(0), "0.00|0.00|0.00");

    // Amounts that are none, left by a click: refused, the cell keeps its 100.00. The message names the
    // digits and signs the cell takes, and what it does not take: 111 in Arabic-Indic digits, typed at a
    // scanner's pace, is digits to the one who typed it.
    const struct {
        QStringList teclas;
        const char* dice;
    } malos[] = {{{"a", "b", "c"}, "El campo no toma los caracteres a b c."},
                 {{"1", "minus", "2", "minus", "3"}, "Escríbalo con los dígitos 0 a 9"},
                 {{"1", "e", "3", "0", "9"}, "El campo no toma el carácter e."},
                 {{"U0661", "U0661", "U0661"}, "El campo no toma los dígitos \u0661 (solo los dígitos 0 a 9). "
                                               "Con los dígitos 0 a 9 se escribe 111."}};
    for (const auto& malo : malos) {
        SCOPED_TRACE(malo.teclas.join(u' ').toStdString());
        const int antes = static_cast<int>(Lineas("mensaje").size());
        ASSERT_TRUE(ClicCelda(1, 7));
        Rafaga(malo.teclas);
        ASSERT_TRUE(ClicCelda(2, 0));
        ASSERT_TRUE(Esperar([&] { return Lineas("mensaje").size() > antes; })) << Estado();
        // Told once for the one click.
        ASSERT_EQ(Lineas("mensaje").size(), antes + 1);
        const QString mensaje = Lineas("mensaje").value(antes);
        EXPECT_TRUE(mensaje.startsWith("Campo Importe: Se requiere un valor numerico  ")) << Estado();
        EXPECT_TRUE(mensaje.contains("Escríbalo con los dígitos 0 a 9 y, si lleva decimales"))
            << Estado();
        EXPECT_TRUE(mensaje.contains(QString::fromUtf8(malo.dice))) << Estado();
        EXPECT_EQ(Celda(1, 7), "100.00");
        x.Tecla("Escape");
        ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0).startsWith("0 "); })) << Estado();
    }

    // The cash row 1 retyped as dollars and left by a click: its rate is asked.
    ASSERT_TRUE(ClicCelda(1, 0));
    x.Escribir("2");
    ASSERT_TRUE(ClicCelda(2, 7));
    ASSERT_TRUE(Cotizar("2")) << Estado();
    ASSERT_TRUE(Esperar([&] { return Celda(1, 16) == "2" && Celda(1, 7) == "700.00"; })) << Estado();

    // Row 3 holds no amount (its new account took nothing of the old one): the accept names it.
    const int antes = static_cast<int>(Lineas("mensaje").size());
    x.Tecla("F2");
    ASSERT_TRUE(Esperar([&] { return Lineas("mensaje").size() > antes; })) << Estado();
    EXPECT_EQ(Lineas("mensaje").value(antes), "Fila 3: Debe informar el Importe");
    EXPECT_EQ(x.VentanaActiva(), kTitulo);
    // Row 4, proposed and not typed into, is the open balance: 100 - 700 - 700 while row 3 holds nothing;
    // -590 on row 3 and it follows to -710, the 100 settled; then the accept goes through.
    EXPECT_EQ(Celda(4, 7), "-1300.00");
    ASSERT_TRUE(ClicCelda(3, 7));
    x.Teclas({"minus", "5", "9", "0"});
    x.Tecla("Return");
    ASSERT_TRUE(Esperar([&] { return Celda(3, 7) == "-590.00" && Celda(4, 7) == "-710.00"; })) << Estado();
    EXPECT_EQ(Lineas("cajas").value(0), "100.00|100.00|0.00||0.00");
    x.Tecla("F2");
    ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
    EXPECT_TRUE(x.SalidaPrograma().contains("ACEPTO 1"));
    EXPECT_EQ(Lineas("registro").value(0), "1|1|0.00|0.00|0.00");
    EXPECT_EQ(Celda(1, 7), "700.00");
    EXPECT_EQ(Celda(3, 7), "-590.00");
    EXPECT_EQ(Lineas("cortado"), QStringList());
}

// At a scanner's pace: an amount typed on a row with no account pays nothing and stays (the balance goes
// to a row of its own, the accept names the row); a card reader's number sent into an amount cell is
// refused and kept nowhere; then the row made a card payment, and card numbers in other spellings typed
// into the card window's other boxes come back only in their safe form.
TEST_F(PagosEnPantalla, SinCuentaNoPagaYUnNumeroDeTarjetaNoEsImporte) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0) == "1 MP_Cuenta|1"; })) << Estado();
    Rafaga({"Return", "6", "0", "Return"});
    ASSERT_TRUE(Esperar([&] { return Filas() == 2 && Celda(2, 7) == "40.00"; })) << Estado();
    // The proposed row removed, an empty row put under row 1, 30 typed into its amount, no account.
    x.Tecla("Delete");
    ASSERT_TRUE(Esperar([&] { return Filas() == 1; })) << Estado();
    x.Tecla("Insert");
    ASSERT_TRUE(Esperar([&] { return Filas() == 2; })) << Estado();
    ASSERT_TRUE(ClicCelda(2, 7));
    Rafaga({"3", "0", "Return"});
    ASSERT_TRUE(Esperar([&] { return Filas() == 3 && Celda(3, 7) == "40.00"; })) << Estado();
    EXPECT_EQ(Celda(2, 0), "");
    EXPECT_EQ(Celda(2, 7), "30.00");
    EXPECT_EQ(Fila(3).mid(0, 2), QStringList({"1", "CAJA EFECTIVO"}));
    EXPECT_EQ(Lineas("cajas").value(0), "100.00|100.00|0.00||0.00");
    int antes = static_cast<int>(Lineas("mensaje").size());
    x.Tecla("F2");
    ASSERT_TRUE(Esperar([&] { return Lineas("mensaje").size() > antes; })) << Estado();
    EXPECT_EQ(Lineas("mensaje").value(antes), "Fila 2: Debe informar el Medio de Pago");
    EXPECT_EQ(x.VentanaActiva(), kTitulo);

    // A reader that sends only the number, into row 2's amount.
    ASSERT_TRUE(ClicCelda(2, 7));
    antes = static_cast<int>(Lineas("mensaje").size());
    QStringList teclas;
    for (QChar c : QStringLiteral("378282246310005")) teclas << QString(c);
    Rafaga(teclas << QStringLiteral("Return"));
    ASSERT_TRUE(Esperar([&] { return Lineas("mensaje").size() > antes; })) << Estado();
    EXPECT_EQ(Lineas("mensaje").mid(antes),
              QStringList({"Campo Importe: un número de tarjeta no es un importe: no se guardó"}));
    EXPECT_EQ(Lineas("editor").value(0), "1 MP_Importe|");
    EXPECT_EQ(Celda(2, 7), "30.00");
    EXPECT_FALSE(Texto().contains("378282246310005"));
    x.Tecla("Escape");
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0).startsWith("0 "); })) << Estado();

    // Row 2 the card account 5, its 30 confirmed: the card window, a number in every box.
    ASSERT_TRUE(ClicCelda(2, 0));
    x.Escribir("5");
    x.Tecla("Return");
    ASSERT_TRUE(Esperar([&] { return Celda(2, 15) == "TJ" && Lineas("actual").value(0) == "2 7"; })) << Estado();
    x.Tecla("Return");   // opens the amount with its text
    x.Tecla("Return");
    ASSERT_TRUE(x.EsperarVentanaActiva(kTarjeta)) << Estado();
    ASSERT_TRUE(x.EsperarReposo());
    x.Escribir("4509.1234.5678.9012", 0);
    x.Tecla("Return");   // on to the observations
    x.Escribir("pago 4509 - 1234 - 5678 - 9012", 0);
    x.Tecla("Tab");
    x.Escribir("4509/1234/5678/9012", 0);
    x.Tecla("Return");
    // The instalments are a number: a card number typed there is refused (and told masked), and the box
    // keeps the focus; a number typed over it goes on.
    x.Escribir("4509_1234_5678_9012", 0);
    x.Tecla("Return");
    ASSERT_TRUE(Esperar([&] { return Lineas("mensaje").join(" ").contains("\"Cuotas\""); })) << Estado();
    x.Teclas({"Home", "shift+End", "BackSpace"});
    x.Escribir("12", 0);
    x.Tecla("Return");
    x.Escribir("4509,1234,5678,9012", 0);
    x.Tecla("Return");
    x.Tecla("alt+a");
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo)) << Estado();
    ASSERT_TRUE(Esperar([&] { return !Celda(2, 9).isEmpty(); })) << Estado();
    const auto digitos = [](const QString& t) {
        QString r;
        for (QChar c : t)
            if (c.isDigit()) r += c;
        return r;
    };
    for (int c = 9; c <= 13; ++c) EXPECT_FALSE(digitos(Celda(2, c)).contains("4509123456789012")) << c;
    EXPECT_EQ(Celda(2, 9), "450912******9012");
    EXPECT_EQ(Celda(2, 11), "12");
    EXPECT_EQ(Celda(2, 13), "pago 450912******9012");
    EXPECT_EQ(Celda(2, 7), "30.00");
    // 60 + 30 and the proposal of row 3, which nobody typed into: it followed the balance down to 10, and
    // the accept takes the rows.
    x.Tecla("F2");
    ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
    EXPECT_TRUE(x.SalidaPrograma().contains("ACEPTO 1"));
    EXPECT_FALSE(digitos(Texto()).contains("4509123456789012"));
    EXPECT_FALSE(Texto().contains("378282246310005"));
}

// Card data typed ahead at a scanner's pace, with no pause from the grid into the card window it opens: the
// proposal's editor closed, the card account over the proposal, its amount, and then the number, the
// observations, the coupon, the instalments and the authorisation, each with its key, and Enter on the
// accept button. Every key reaches the window it was typed for; the row holds the data, the number in its
// safe form, and no question about missing data was asked.
TEST_F(PagosEnPantalla, DatosDeTarjetaTecleadosPorAdelantado) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0) == "1 MP_Cuenta|1"; })) << Estado();
    QStringList teclas = {"Escape", "5", "Return", "1", "0", "0", "Return"};
    for (QChar c : QStringLiteral("4509123456789012")) teclas << QString(c);
    teclas << QStringList{"Return", "n", "o", "t", "a", "Tab", "7", "7", "Return", "3", "Return", "1", "2", "Return",
                          "Return"};
    Rafaga(teclas);
    ASSERT_TRUE(Esperar([&] { return Celda(1, 9) == "450912******9012" && Lineas("activa").value(0) == kTitulo; }))
        << Estado();
    EXPECT_EQ(Fila(1).mid(0, 2), QStringList({"5", "TARJETA VISA"}));
    EXPECT_EQ(Celda(1, 7), "100.00");
    EXPECT_EQ(Fila(1).mid(9, 5), QStringList({"450912******9012", "77", "3", "12", "nota"}));
    EXPECT_EQ(Lineas("mensaje"), QStringList());
    EXPECT_FALSE(Texto().contains("4509123456789012"));
    x.Tecla("Escape");
    ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
}

// A card swiped with the focus in each box of the card window, at a scanner's pace: wherever it lands,
// the number goes only in its safe form to the number box, the holder to the observations, and the box it
// landed in is emptied for its own data. No cell and nothing written back holds a whole number.
TEST_F(PagosEnPantalla, TarjetaDeslizadaEnCadaCaja) {
    const QStringList numeros = {"4509950000000001", "4509950000000002", "4509950000000003",
                                 "4509950000000004", "4509950000000005"};
    const auto lector = [&](int i, const char* titular) {
        return QStringLiteral("%B") + numeros[i] + u'&' + QString::fromLatin1(titular) + QStringLiteral("&2812101");
    };
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0) == "1 MP_Cuenta|1"; })) << Estado();
    // Row 1 the card account 5, 100 on it: the card window.
    x.Teclas({"BackSpace", "5", "Return"});
    ASSERT_TRUE(Esperar([&] { return Celda(1, 15) == "TJ"; })) << Estado();
    x.Escribir("100");
    x.Tecla("Return");
    ASSERT_TRUE(x.EsperarVentanaActiva(kTarjeta)) << Estado();
    ASSERT_TRUE(x.EsperarReposo());
    // The number box, then back to the observations, the coupon, the instalments and the authorisation.
    x.Escribir(lector(0, "PEREZ/JUAN"), 0);
    x.Tecla("Return");
    x.Tecla("shift+Tab");
    x.Escribir(lector(1, "GOMEZ/ANA"), 0);
    x.Teclas({"Return", "Tab"});
    x.Escribir(lector(2, "DIAZ/EVA"), 0);
    x.Teclas({"Return", "7", "7", "Return"});
    x.Escribir(lector(3, "LOPEZ/LUIS"), 0);
    x.Teclas({"Return", "3", "Return"});
    x.Escribir(lector(4, "RUIZ/PAZ"), 0);
    x.Teclas({"Return", "A", "1", "Return"});
    x.Tecla("alt+a");
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo)) << Estado();
    ASSERT_TRUE(Esperar([&] { return Celda(1, 7) == "100.00" && !Celda(1, 9).isEmpty(); })) << Estado();
    // The last swipe into a box that takes it whole gave the holder; the last one of all, the number.
    EXPECT_EQ(Fila(1).mid(9, 5), QStringList({"450995******0005", "77", "3", "A1", "LOPEZ/LUIS"}));
    for (const QString& n : numeros) EXPECT_FALSE(Texto().contains(n)) << n.toStdString();
    x.Tecla("F2");
    ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
    EXPECT_TRUE(x.SalidaPrograma().contains("ACEPTO 1"));
    for (const QString& n : numeros) EXPECT_FALSE(Texto().contains(n)) << n.toStdString();
}

// At a scanner's pace, an amount and a rate with thousands signs: "1,250" may be one thousand two hundred
// and fifty or one and a quarter, and is refused with a message that says how to write it, the cell keeping
// its 100.00; "1.250,00" is 1250.00. The dollar account's rate "1,050" is refused the same way, "1.050,5"
// taken: 2 dollars are 2101.00.
TEST_F(PagosEnPantalla, ImporteYCotizacionConSeparadoresDeMiles) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0) == "1 MP_Cuenta|1"; })) << Estado();

    Rafaga({"Return", "1", "comma", "2", "5", "0", "Return"});
    ASSERT_TRUE(Esperar([&] { return !Lineas("mensaje").isEmpty(); })) << Estado();
    const QString ambiguo = Lineas("mensaje").value(0);
    EXPECT_TRUE(ambiguo.startsWith("\"Importe\": \"1,250\" es ambiguo: puede ser 1250 o 1,2500.")) << ambiguo.toStdString();
    EXPECT_TRUE(ambiguo.contains("sin separador de miles (1250)")) << ambiguo.toStdString();
    EXPECT_EQ(Lineas("editor").value(0), "1 MP_Importe|1,250");   // the text stays to be mended, as typed
    EXPECT_EQ(Celda(1, 7), "100.00");
    EXPECT_EQ(Filas(), 1);

    // Typed over with the thousands and the decimal sign: 1250.00, and the change proposed below.
    Rafaga({"Home", "shift+End", "BackSpace", "1", "period", "2", "5", "0", "comma", "0", "0", "Return"});
    ASSERT_TRUE(Esperar([&] { return Celda(1, 7) == "1250.00" && Filas() == 2; })) << Estado();
    EXPECT_EQ(Celda(2, 7), "-1150.00");
    EXPECT_EQ(Lineas("mensaje").size(), 1);

    // Row 2 the dollar account: the rate typed over the proposed one, "1,050" refused, then "1.050,5".
    ASSERT_TRUE(ClicCelda(2, 0));
    x.Escribir("2", 0);
    x.Tecla("Return");
    ASSERT_TRUE(x.EsperarVentanaActiva(kCotiz)) << Estado();
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla("ctrl+a");
    Rafaga({"1", "comma", "0", "5", "0", "Return", "2", "Return", "alt+a"});
    ASSERT_TRUE(Esperar([&] { return Lineas("mensaje").size() == 2; })) << Estado();
    EXPECT_TRUE(Lineas("mensaje").value(1).startsWith("\"Cotización\": \"1,050\" es ambiguo")) << Estado();
    EXPECT_EQ(x.VentanaActiva(), kCotiz);
    // The rate has the focus again, its text chosen: typed over, and Alt+A.
    Rafaga({"1", "period", "0", "5", "0", "comma", "5", "alt+a"});
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo)) << Estado();
    ASSERT_TRUE(Esperar([&] { return Celda(2, 16) == "2" && Celda(2, 7) == "2101.00"; })) << Estado();
    EXPECT_EQ(Celda(2, 17), "1050.5");
    EXPECT_EQ(Celda(3, 7), "-3251.00");
    EXPECT_EQ(Lineas("cajas").value(0), "100.00|100.00|0.00||0.00");
    x.Tecla("F2");
    ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
    EXPECT_TRUE(x.SalidaPrograma().contains("ACEPTO 1"));
    EXPECT_EQ(Celda(1, 7), "1250.00");
}

// Under the locales of our users' workstations (the program started in an environment of that locale): the
// boxes and cells show the workstation's decimal sign; the cash proposal nobody typed into gives way to 12.5
// granted on collection, typed in that sign at a scanner's pace; the row is then paid in dollars at a rate of
// 3.5 typed in that sign, 25 of them; F2 accepts: 87.50 collected, 12.5 granted, no advance, no message.
class PagosEnEstaciones : public PagosEnPantalla {
protected:
    void DescuentoYDolares(const EstacionEnPantalla& e) {
        const auto importe = [&](const char* entero, const char* decimales) {
            return QString::fromLatin1(entero) + e.signo + QString::fromLatin1(decimales);
        };
        const QString cajas = QStringList({importe("100", "00"), importe("100", "00"), importe("0", "00"), importe("12", "5"),
                                           importe("0", "00")})
                                  .join(u'|');
        ASSERT_TRUE(IniciarEnEstacion(x, e, programa, {base.Ruta(), resultados}));
        ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
        ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0) == "1 MP_Cuenta|1"; })) << Estado();
        EXPECT_EQ(Celda(1, 7), importe("100", "00"));
        x.Tecla(QStringLiteral("Escape"));   // the editor closed: nothing typed into the proposal
        ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0).startsWith("0 "); })) << Estado();
        ASSERT_TRUE(ClicDescuentos()) << Estado();
        Rafaga(TeclasDe(importe("12", "5"), e) << QStringLiteral("Return"));
        ASSERT_TRUE(Esperar([&] { return Celda(1, 7) == importe("87", "50"); })) << Estado();
        EXPECT_EQ(Lineas("cajas").value(0), cajas);
        EXPECT_EQ(Lineas("mensaje"), QStringList());

        // The row's account typed over with the dollars' (2): the currency window, its rate and quantity typed.
        ASSERT_TRUE(ClicCelda(1, 0));
        Rafaga({QStringLiteral("2"), QStringLiteral("Return")});
        ASSERT_TRUE(x.EsperarVentanaActiva(kCotiz)) << Estado();
        ASSERT_TRUE(x.EsperarReposo());
        x.Tecla(QStringLiteral("ctrl+a"));
        Rafaga(TeclasDe(importe("3", "5"), e) + QStringList{"Return", "2", "5", "Return", "alt+a"});
        ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo)) << Estado();
        ASSERT_TRUE(Esperar([&] { return Celda(1, 16) == "2" && Celda(1, 7) == importe("87", "50"); })) << Estado();
        EXPECT_EQ(Celda(1, 17), "3.5");
        EXPECT_EQ(Filas(), 1);
        EXPECT_EQ(Lineas("cajas").value(0), cajas);
        EXPECT_EQ(Lineas("mensaje"), QStringList());
        x.Tecla(QStringLiteral("F2"));
        ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
        EXPECT_TRUE(x.SalidaPrograma().contains("ACEPTO 1")) << Estado();
        EXPECT_EQ(Lineas("registro").value(0), "1|1|0.00|0.00|0.00");
        EXPECT_EQ(Lineas("cajas").value(0), cajas);
    }
};

TEST_F(PagosEnEstaciones, DescuentoAlCobrarYDolaresEnArgentina) { DescuentoYDolares(kEstacionArgentina); }

// Under es_AR, a sale of 1593.83: the cash proposal deleted, F2 on the payment tab with nothing collected says
// why it stays (and that the next press closes without collecting); then the whole balance typed into the
// discounts granted at a scanner's pace, and F2 accepts at once: collected the discount, handed over as the
// discount it is (never collected 1593.83 with no discount and no payment).
TEST_F(PagosEnEstaciones, DescuentoDeTodoElSaldoSeEntregaComoDescuento) {
    const EstacionEnPantalla& e = kEstacionArgentina;
    ASSERT_TRUE(IniciarEnEstacion(x, e, programa, {base.Ruta(), resultados, QStringLiteral("1593.83")}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0) == "1 MP_Cuenta|1"; })) << Estado();
    EXPECT_EQ(Celda(1, 7), "1593,83");
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0).startsWith("0 "); })) << Estado();
    x.Tecla(QStringLiteral("Delete"));
    ASSERT_TRUE(Esperar([&] { return Celda(1, 0).isEmpty() && Lineas("cajas").value(0) == "1593,83|0,00|0,00||0,00"; }))
        << Estado();
    x.Tecla(QStringLiteral("F2"));
    ASSERT_TRUE(Esperar([&] { return !Lineas("mensaje").isEmpty(); })) << Estado();
    EXPECT_EQ(Lineas("mensaje"), QStringList({"No hay ningún medio de pago con su cuenta ni descuento otorgado: el "
                                              "comprobante queda sin cobrar. Para aceptarlo así, presione Aceptar "
                                              "(F2) otra vez."}));
    EXPECT_EQ(x.VentanaActiva(), kTitulo);

    ASSERT_TRUE(ClicDescuentos()) << Estado();
    Rafaga(TeclasDe(QStringLiteral("1593,83"), e) << QStringLiteral("Return"));
    ASSERT_TRUE(Esperar([&] { return Lineas("cajas").value(0) == "1593,83|1593,83|0,00|1593,83|0,00"; })) << Estado();
    EXPECT_EQ(Filas(), 1);
    EXPECT_EQ(Celda(1, 0), "");
    EXPECT_EQ(Lineas("mensaje").size(), 1);
    x.Tecla(QStringLiteral("F2"));
    ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
    EXPECT_TRUE(x.SalidaPrograma().contains("ACEPTO 1")) << Estado();
    EXPECT_EQ(Lineas("registro").value(0), "1|1|0.00|0.00|0.00");
    EXPECT_EQ(Lineas("cobro").value(0), "1593.83|1593.83|0.00");
    EXPECT_EQ(Lineas("mensaje").size(), 1);
}

// Under es_AR, the cash proposal left as it came and a discount typed into its box with F2 pressed three
// times right after it, at a scanner's pace (no Return, the focus still in the box): the first press takes
// the discount as typed, the proposal giving way to it or following the balance it leaves, and accepts; no
// message, and collected the voucher's total.
TEST_F(PagosEnEstaciones, DescuentoSeguidoDeF2RepetidoAlRitmoDelLector) {
    const EstacionEnPantalla& e = kEstacionArgentina;
    const struct {
        const char* descuento;
        const char* cobro;   // collected, discounts granted, advance
        int filas;
    } casos[] = {{"1593,83", "1593.83|1593.83|0.00", 0}, {"15", "1593.83|15.00|0.00", 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.descuento);
        QFile::remove(resultados);   // each run's own results
        ASSERT_TRUE(IniciarEnEstacion(x, e, programa, {base.Ruta(), resultados, QStringLiteral("1593.83")}));
        ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
        ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0) == "1 MP_Cuenta|1"; })) << Estado();
        x.Tecla(QStringLiteral("Escape"));
        ASSERT_TRUE(Esperar([&] { return Lineas("editor").value(0).startsWith("0 "); })) << Estado();
        ASSERT_TRUE(ClicDescuentos()) << Estado();
        Rafaga(TeclasDe(QString::fromLatin1(c.descuento), e) << QStringLiteral("F2") << QStringLiteral("F2")
                                                             << QStringLiteral("F2"));
        ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
        EXPECT_TRUE(x.SalidaPrograma().contains("ACEPTO 1")) << Estado();
        EXPECT_EQ(Lineas("cobro").value(0), c.cobro) << Estado();
        EXPECT_EQ(Filas() > 0 && !Celda(1, 0).isEmpty() ? 1 : 0, c.filas) << Estado();
        EXPECT_EQ(Lineas("mensaje"), QStringList()) << Estado();
    }
}

TEST_F(PagosEnEstaciones, DescuentoAlCobrarYDolaresConSignoArabe) { DescuentoYDolares(kEstacionEgipto); }

}  // namespace
