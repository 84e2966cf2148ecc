// The totals dialog's payment tab on a real X server: a stand-in program shows it on a sale of 100.00,
// keys go through the server (typed ahead at a scanner's pace once), and what the grid, its editor and the
// boxes hold is read from the file the program rewrites after every key.
#include <gtest/gtest.h>

#include <QFile>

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

}  // namespace
