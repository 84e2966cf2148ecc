// Payment accounts, banks and cheques on the payment fixture: the four account checks, the payment
// accounts as a help text, the bank of an account and the account of a bank (checkbooks first, then the
// chart's rule), the checkbook ranges and what they tell, and the issued and portfolio cheques.
#include "ArnesComprobante.h"

#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "support/TextosHostiles.h"
#include "vouchers/payments/ast_MediosPago.h"

namespace {

// Fixture for the payment tests: each test starts from the voucher harness with the payment script
// vouchers_pagos.sql prepared on top of it.
class MediosPago : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        // ASSERT_NO_FATAL_FAILURE returns from SetUp on a fatal failure inside Preparar, so gtest
        // runs no test body on a half-prepared fixture.
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_pagos.sql")}));
    }
    // Gives the titles of the boxes shown so far, in the order Mostrados lists them; the checkbook
    // test uses it to require exactly one "Atención!" box.
    QStringList Titulos() const {
        QStringList t;
        for (const auto& m : Mostrados()) t << m.titulo;
        return t;
    }
};

// The one text both bank lookups must show when TituloBancos is "11020"; with the fixture's "1102"
// they must show nothing.
const QString kIncoherencia = QStringLiteral(
    "Incoherencia en la configuracion del Total de Digitos del Plan de Cuentas!, detectado al intentar asignar la "
    "cuenta Banco");

// Each row calls the validator its tipo chooses with a short and a full code, then checks the
// returned flag, the description written back and, for the bank check only, the full code written
// back.
TEST_F(MediosPago, LasCuatroComprobacionesDeCuenta) {
    enum Tipo { Efectivo, Banco, Cheque, Tarjeta };
    struct Caso {
        const char* nombre;
        Tipo tipo;
        QString corto, completo;
        bool resultado;
        QString descripcion;          // "x" is what the test put there: left alone
        QString completoDespues = {};   // the bank check's full code afterwards ("" : as passed)
    };
    const Caso casos[] = {
        {"efectivo por código corto", Efectivo, "1", "", true, "CAJA EFECTIVO"},
        {"medio en minúsculas con blancos", Efectivo, "2", "", true, "CAJA DÓLARES"},
        {"retención de IVA", Efectivo, "7", "", true, "RETENCIONES DE IVA SUFRIDAS"},
        {"retención de ganancias", Efectivo, "8", "", true, "RETENCIONES DE GANANCIAS"},
        {"retención de ingresos brutos", Efectivo, "11", "", true, "RETENCIONES DE INGRESOS BRUTOS"},
        {"una tarjeta no es efectivo, su descripción vuelve", Efectivo, "5", "", false, "TARJETA VISA"},
        {"código corto que solo es un Codigo", Efectivo, "77", "", true, "EFECTIVO SOLO POR CODIGO"},
        {"código completo primero", Efectivo, "1", "4101010101", false, "VENTAS DE MERCADERÍAS"},
        {"solo el código completo", Efectivo, "", " 1101010101 ", true, "CAJA EFECTIVO"},
        {"sin códigos: descripción vaciada", Efectivo, "  ", "", false, ""},
        {"inexistente: descripción vaciada", Efectivo, "99", "", false, ""},
        {"código con apóstrofo", Efectivo, "O'1", "", true, "CAJA O'BRIEN"},
        {"cheque", Cheque, "3", "", true, "VALORES A DEPOSITAR"},
        {"cheque: Codigo solo por el código completo", Cheque, "78", "", false, "x"},
        {"cheque por código completo", Cheque, "", "78", true, "CHEQUES SOLO POR CODIGO"},
        {"cheque: efectivo no", Cheque, "1", "", false, "CAJA EFECTIVO"},
        {"cheque sin códigos", Cheque, "", "", false, "x"},
        {"tarjeta que pide datos", Tarjeta, "5", "", true, "TARJETA VISA"},
        {"tarjeta sin datos", Tarjeta, "15", "", true, "TARJETA DEBITO SIN DATOS"},
        {"tarjeta: efectivo no", Tarjeta, "1", "", false, "CAJA EFECTIVO"},
        {"tarjeta: Codigo solo no", Tarjeta, "77", "", false, "x"},
        {"banco pagado con cheque", Banco, "4", "", true, "BANCO NACIÓN CUENTA CORRIENTE", "1102110101"},
        {"banco de débito no", Banco, "17", "", false, "BANCO DEBITO CUENTA CORRIENTE", "1102010201"},
        {"cheque que no es banco no", Banco, "3", "", false, "VALORES A DEPOSITAR", "1101010102"},
        {"banco: decide el código corto", Banco, "1", "1102110101", false, "CAJA EFECTIVO", "1101010101"},
        {"banco por código completo", Banco, "", "2102110101", true, "CHEQUES DIFERIDOS BANCO NACIÓN", "2102110101"},
        {"banco inexistente", Banco, "77", "", false, "x"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        // The description starts as "x" so that a row expecting "x" proves the validator left it
        // untouched. The bank check gets a copy of the full code so the end of the loop can see
        // whether it was rewritten.
        QString descripcion = QStringLiteral("x"), completo = c.completo;
        bool r = false;
        switch (c.tipo) {
        case Efectivo: r = ValidaCuentaEfectivo(c.corto, descripcion, c.completo); break;
        // The bank check takes its arguments in another order: short code, full code, an empty
        // third value, then the description.
        case Banco: r = ValidaCuentaBanco(c.corto, completo, QString(), descripcion); break;
        case Cheque: r = ValidaCuentaCheque(c.corto, descripcion, c.completo); break;
        case Tarjeta: r = ValidaCuentaTarjeta(c.corto, descripcion, c.completo); break;
        }
        EXPECT_EQ(r, c.resultado);
        EXPECT_EQ(descripcion, c.descripcion);
        // Example: "banco: decide el código corto" passes "1" with "1102110101" and expects false,
        // "CAJA EFECTIVO" and the full code rewritten to "1101010101". An empty completoDespues
        // means the full code must come back exactly as passed.
        if (c.tipo == Banco) { EXPECT_EQ(completo, c.completoDespues.isEmpty() ? c.completo : c.completoDespues); }
    }
}

// Typed text reaches the lookups bound: any text is an account that does not exist, never an SQL error.
TEST_F(MediosPago, TextosHostilesNoSonCuentasNiBancosNiCheques) {
    for (const TextoHostil& h : TextosHostiles()) {
        SCOPED_TRACE(h.nombre.toStdString());
        // The corpus's few short texts ("3", " a ") are real codes of the fixture.
        if (SinBlancosExtremos(h.texto).size() <= 3) continue;
        // Clearing per text lets the title check at the end of the body see only the boxes this
        // text caused.
        ServicioMensajes::LimpiarMostrados();
        // completo stays empty, so in the bank check only the hostile short code can match
        // anything.
        QString d = QStringLiteral("x"), completo;
        EXPECT_FALSE(ValidaCuentaCheque(h.texto, d, QString()));
        // The card check gets the text as its full code rather than its short code, which covers
        // the second lookup path.
        EXPECT_FALSE(ValidaCuentaTarjeta(QString(), d, h.texto));
        EXPECT_FALSE(ValidaCuentaBanco(h.texto, completo, QString(), d));
        EXPECT_FALSE(ValidaCuentaEfectivo(h.texto, d, QString()));
        EXPECT_FALSE(ExisteChequeFirmado(h.texto, h.texto));
        Recordset rs;
        // "C-123" exists in the portfolio for bank "0014", so a false here comes from the hostile
        // bank code alone.
        EXPECT_FALSE(ExisteChequeEnCartera(h.texto, QStringLiteral("C-123"), rs));
        // Bank "0011" has checkbooks, so an unknown series makes the check list them in an
        // "Atención!" box even with mostrar false, as the Z series row of the checkbook test
        // shows.
        EXPECT_FALSE(ValidaChequera(QStringLiteral("0011"), h.texto, 10500, false));
        // With cuentaDada true, a text that names no account must give an empty result rather than
        // be returned as given.
        EXPECT_EQ(CuentasDeBanco(h.texto, false, true), QString());
        // Only the checkbooks' own boxes were shown: never an error.
        for (const auto& m : Mostrados()) EXPECT_EQ(m.titulo, QStringLiteral("Atención!")) << m.texto.toStdString();
    }
}

// The outputs start as "x" to show they are overwritten, not appended to. The cortos list is in
// text order, so "11" comes before "2" and "O'1" comes last.
TEST_F(MediosPago, LaListaDeCuentasDeMedioDePago) {
    QString lineas = QStringLiteral("x"), codigos = QStringLiteral("x");
    const QStringList cortos = {"1", "11", "12", "13", "14", "15", "16", "17", "2", "3", "31", "4", "5", "7", "8", "9", "O'1"};
    const QString r = ListaCuentasMedioDePago(lineas, codigos);
    // The result begins with the separator itself: " , 1 , 11 , ...".
    EXPECT_EQ(r, QStringLiteral(" , ") + cortos.join(QStringLiteral(" , ")));
    const QStringList filas = lineas.split(QStringLiteral("\r\n"));
    // Every row of lineas ends in "\r\n", so the split leaves one empty piece after the last row.
    ASSERT_EQ(filas.size(), cortos.size() + 1);
    EXPECT_EQ(filas.first(), QStringLiteral("1: CAJA EFECTIVO"));
    EXPECT_EQ(filas[cortos.size() - 1], QStringLiteral("O'1: CAJA O'BRIEN"));
    EXPECT_TRUE(filas.last().isEmpty());
    EXPECT_TRUE(codigos.startsWith(QStringLiteral(" , 1101010101 , 1104010103 , ")));
    EXPECT_FALSE(lineas.contains(QStringLiteral("SIN CODIGO CORTO")));
    EXPECT_FALSE(lineas.contains(QStringLiteral("SOLO POR CODIGO")));

    // With no account marked as a payment medium, the second call must clear the outputs the first
    // call filled.
    EjecutarSqlite(QStringLiteral("UPDATE MA_CUENTAS SET MedioDePago = NULL"));
    EXPECT_EQ(ListaCuentasMedioDePago(lineas, codigos), QString());
    EXPECT_EQ(lineas, QString());
    EXPECT_EQ(codigos, QString());
}

// BancoDeCuenta asks the checkbooks first and only then the chart's rule; CuentasDeBanco goes the
// other way, from bank to account.
TEST_F(MediosPago, ElBancoDeUnaCuentaYLaCuentaDeUnBanco) {
    struct Caso {
        const char* nombre;
        QString titulo;   // TituloBancos ("" : the fixture's 1102)
        QString cuenta;
        QString banco;
    };
    const Caso bancos[] = {
        {"la chequera que nombra la cuenta", "", "1102110101", "0011"},
        {"la de diferidos también", "", "2102110101", "0011"},
        {"otra chequera", "", "1102140101", "0014"},
        {"sin chequera: el banco del plan", "", "1102010107", "0007"},
        {"sin chequera ni banco: nada, nunca la cuenta", "", "1102010199", ""},
        {"más corta que el nivel: tal cual", "", "1", "1"},
        {"título incoherente: la chequera responde", "11020", "1102110101", "0011"},
        {"título incoherente sin chequera: nada", "11020", "1102010107", ""},
    };
    for (const Caso& c : bancos) {
        SCOPED_TRACE(c.nombre);
        // TituloBancos is set on every row, because an incoherent row's "11020" would otherwise
        // carry over to the rows after it.
        Configurar(QStringLiteral("TituloBancos"), c.titulo.isEmpty() ? QStringLiteral("1102") : c.titulo);
        ServicioMensajes::LimpiarMostrados();
        // Example: "1102010107" has no checkbook, so the chart's rule gives "0007". "1102010199"
        // gives "", never the account itself.
        EXPECT_EQ(BancoDeCuenta(c.cuenta, QStringLiteral("NOENVIADA"), false), c.banco);
        // Even when a checkbook answers under the incoherent title, the message still shows,
        // exactly once.
        EXPECT_EQ(TextosMostrados(), c.titulo.isEmpty() ? QStringList{} : QStringList{kIncoherencia});
    }

    struct CasoCuenta {
        const char* nombre;
        QString titulo;
        QString banco;
        bool diferido, cuentaDada;
        QString cuenta;
    };
    // Example without a checkbook: title "1102" plus bank "7" in two digits gives "110207". "0007"
    // keeps its last two digits and gives the same account, and a deferred request swaps the title
    // for "2102", giving "210207".
    const CasoCuenta cuentas[] = {
        {"la cuenta de la chequera", "", "0011", false, false, "1102110101"},
        {"la de diferidos", "", "0011", true, false, "2102110101"},
        {"diferidos nulos", "", "0014", true, false, ""},
        {"sin chequera: título y banco en dos dígitos", "", "7", false, false, "110207"},
        {"código largo: sus últimos dígitos", "", "0007", false, false, "110207"},
        {"diferidos por el plan", "", "0007", true, false, "210207"},
        {"código que no es de dígitos", "", "A1", false, false, "110200"},
        {"una cuenta que una chequera nombra", "", "1102110101", false, false, "1102110101"},
        {"una cuenta que ninguna nombra", "", "1102999999", false, false, ""},
        {"cuenta dada", "", "2102110101", false, true, "2102110101"},
        {"título incoherente: la chequera responde", "11020", "0011", false, false, "1102110101"},
        {"título incoherente sin chequera: nada, nunca el título solo", "11020", "0007", false, false, ""},
    };
    for (const CasoCuenta& c : cuentas) {
        SCOPED_TRACE(c.nombre);
        Configurar(QStringLiteral("TituloBancos"), c.titulo.isEmpty() ? QStringLiteral("1102") : c.titulo);
        ServicioMensajes::LimpiarMostrados();
        EXPECT_EQ(CuentasDeBanco(c.banco, c.diferido, c.cuentaDada), c.cuenta);
        EXPECT_EQ(TextosMostrados(), c.titulo.isEmpty() ? QStringList{} : QStringList{kIncoherencia});
    }
}

TEST_F(MediosPago, LasChequerasYLoQueDicen) {
    // The range message lists only the range whose numbers lie above the one asked for, with no
    // trailing line break. The checkbook list ends every line in "\r\n".
    const QString rangos = QStringLiteral("Rangos Habilitados: \r\nSerie: A Desde: 20000 Hasta: 20999");
    const QString chequeras = QStringLiteral(
        "Chequeras Habilitadas:\r\nSerie: B Desde: 500 Hasta: 599\r\nSerie: A Desde: 20000 Hasta: 20999\r\n"
        "Serie: A Desde: 10000 Hasta: 10999\r\n");
    struct Caso {
        const char* nombre;
        QString banco, serie;
        double numero;
        bool mostrar;
        bool valido;
        QString mensaje;
    };
    const Caso casos[] = {
        {"primer número del rango", "0011", "A", 10000, true, true, ""},
        {"último número del rango", "0011", "A", 10999, true, true, ""},
        {"el otro rango de la serie", "0011", "A", 20999, true, true, ""},
        {"blancos alrededor", " 0011 ", " B ", 550, true, true, ""},
        {"entre los dos rangos: el mayor, siempre el mismo", "0011", "A", 15000, true, false, rangos},
        {"sin pedir el rango: nada", "0011", "A", 15000, false, false, ""},
        {"serie sin chequera: todas las del banco", "0011", "Z", 1, false, false, chequeras},
        {"banco sin chequeras", "0007", "A", 1, false, false, "No hay Chequeras Habilitadas "},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        EXPECT_EQ(ValidaChequera(c.banco, c.serie, c.numero, c.mostrar), c.valido);
        EXPECT_EQ(TextosMostrados(), c.mensaje.isEmpty() ? QStringList{} : QStringList{c.mensaje});
        if (!c.mensaje.isEmpty()) {
            EXPECT_EQ(Titulos(), QStringList{QStringLiteral("Atención!")});
            // In message box styles the icon bits sit in 0x70, so the box must carry the
            // information icon and no other.
            EXPECT_EQ(Mostrados().front().estilo & 0x70, vb::vbInformation);
        }
    }
}

// An issued cheque is found only on the account it was drawn on. "A-10005" exists for "1102110101"
// but not for "2102110101", and both the account and the number are trimmed.
TEST_F(MediosPago, ChequesFirmadosYEnCartera) {
    struct Firmado {
        QString cuenta, numero;
        bool existe;
    };
    const Firmado firmados[] = {
        {"1102110101", "A-10005", true}, {" 1102110101 ", " A-10005 ", true}, {"1102110101", "A-10006", false},
        {"2102110101", "A-10005", false}, {"2102110101", "A-20001", true},
    };
    for (const Firmado& f : firmados) {
        SCOPED_TRACE((f.cuenta + u' ' + f.numero).toStdString());
        EXPECT_EQ(ExisteChequeFirmado(f.cuenta, f.numero), f.existe);
    }
    struct Cartera {
        QString banco, numero;
        bool existe;
        QString importe;
    };
    // Bank 1 series 23 and bank 12 series 3 are two cheques, never one.
    const Cartera cartera[] = {
        {"0014", "C-123", true, "1500"}, {"0012", "3-45", true, "200"}, {"0001", "23-45", true, "300"},
        {"0012", "23-45", false, ""},    {"0001", "3-45", false, ""},    {"14", "C-123", false, ""},
    };
    // The bank code is compared as given, so "14" does not find bank "0014"'s "C-123". The amount
    // is read back through TextoAImporte, so "1500" is its text form.
    for (const Cartera& c : cartera) {
        SCOPED_TRACE((c.banco + u' ' + c.numero).toStdString());
        Recordset rs;
        EXPECT_EQ(ExisteChequeEnCartera(c.banco, c.numero, rs), c.existe);
        if (c.existe) { EXPECT_EQ(gUtil().TextoAImporte(rs.Texto(QStringLiteral("Importe"))).ToString(), c.importe); }
    }
}

}  // namespace
