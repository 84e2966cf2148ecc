// The currency window and the card-data window of a payment row, offscreen through their real widgets on
// the payment fixture, each opened as a payment row opens it (PideCotizacion, PideDatosTarjetaCredito).
#include "PruebaLotes.h"

#include "components/Utilidades.h"
#include "platform/ControlesLista.h"
#include "support/TextosHostiles.h"
#include "vouchers/payments/FrmCotiz.h"
#include "vouchers/payments/FrmDatosTarjeta.h"
#include "vouchers/payments/ModMediosDePago.h"

#include <QLocale>
#include <QRegularExpression>

using namespace prueba_lotes;

namespace {

class DialogosPago : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_pagos.sql")}));
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        ArnesComprobante::TearDown();
    }
    // "1050" and "00" with the workstation's decimal separator.
    static QString Importe(const QString& entero, const QString& decimales) {
        return entero + QLocale().decimalPoint() + decimales;
    }
};

void Reemplazar(TextBox& caja, const QString& texto) {
    caja.SetFocus();
    caja.selectAll();
    EscribirCaracteres(texto);
}

// ---------------------------------------------------------------------------------------------------
// The currency window

TEST_F(DialogosPago, LaMonedaSuCotizacionYElImporte) {
    struct Caso {
        const char* nombre;
        QString moneda, fecha;
        QString propuesta;     // what TxtCotiz shows when the window opens
        QString descripcion;   // the currency shown
        QString cotizacion, cantidad;   // typed ("-": left as proposed)
        bool acepta;           // Alt+A closes it
        QString importe;
        QStringList mensajes;
    };
    const QString hoy = vb::FechaCorta(QDate::currentDate());
    const Caso casos[] = {
        {"dólares al día", "2", hoy, "350", "DÓLARES", "-", "3", true, Importe("1050", "00"), {}},
        {"fecha vacía: la de hoy", "2", "", "350", "DÓLARES", "-", "2.5", true, Importe("875", "00"), {}},
        {"euros sin cotización del día: ninguna propuesta", "3", hoy, "", "EUROS", "-", "3", false, "",
         {"El campo cotización debe ser numérico"}},
        {"euros con la cotización tecleada", "3", hoy, "", "EUROS", "380", "1", true, Importe("380", "00"), {}},
        {"un día sin fila: ninguna propuesta", "4", "01/01/2000", "", "REALES", "-", "1", false, "",
         {"El campo cotización debe ser numérico"}},
        {"moneda local: 1", "1", hoy, "1", "PESOS", "-", "7", true, Importe("7", "00"), {}},
        {"cotización cero", "2", hoy, "350", "DÓLARES", "0", "3", false, "",
         {"La cotización no puede ser un Cero (0)"}},
        {"cotización cero con decimales", "2", hoy, "350", "DÓLARES", "0,00", "3", false, "",
         {"La cotización no puede ser un Cero (0)"}},
        // A negative rate used to pass (-350 by 1000 gave -350,000.00): it is refused now.
        {"cotización negativa", "2", hoy, "350", "DÓLARES", "-350", "1000", false, "",
         {"\"Cotización\" no admite números negativos: \"-350\""}},
        {"cotización demasiado grande", "2", hoy, "350", "DÓLARES", "99999999999999999999", "1", false, "",
         {"El campo cotización debe ser numérico\r\n\"Cotización\": lo escrito es demasiado grande"}},
        // Quantity x rate to the cent, rounded once on the exact product (1.00500049 is 1.01, not 1.00).
        {"el producto exacto al centavo", "2", hoy, "350", "DÓLARES", "1,0049", "1,0001", true, Importe("1", "01"), {}},
        {"350,1234 por mil", "2", hoy, "350", "DÓLARES", "350,1234", "1000", true, Importe("350123", "40"), {}},
        {"1,0001 por un millón", "2", hoy, "350", "DÓLARES", "1.0001", "1000000", true, Importe("1000100", "00"), {}},
        // More decimals than the rate or the quantity keeps: refused, never cut.
        {"cinco decimales en la cotización", "2", hoy, "350", "DÓLARES", "350.12345", "1000", false, "",
         {"\"Cotización\" admite hasta 4 decimales: \"350.12345\" tiene más"}},
        {"seis decimales en la cantidad", "2", hoy, "350", "DÓLARES", "-", "2,000001", false, "",
         {"\"Cantidad\" admite hasta 4 decimales: \"2,000001\" tiene más"}},
        // An amount of 0 pays nothing (and a foreign row's amount cannot be typed over).
        {"cantidad cero", "2", hoy, "350", "DÓLARES", "-", "0", false, "",
         {"La cantidad por la cotización da un importe de Cero (0)"}},
        {"un producto que redondea a cero", "2", hoy, "350", "DÓLARES", "0.0001", "0,0049", false, "",
         {"La cantidad por la cotización da un importe de Cero (0)"}},
        {"cantidad negativa: un vuelto en la moneda", "2", hoy, "350", "DÓLARES", "-", "-2", true, Importe("-700", "00"), {}},
        {"un número de tarjeta como cantidad", "2", hoy, "350", "DÓLARES", "-", "378282246310005", false, "",
         {"Un número de tarjeta no es una cotización ni una cantidad: no se guardó"}},
        // Read as every typed number: thousands groups and the decimal sign either way, never a thousand
        // times off (a sign once before three digits may be either, and is refused).
        {"cotización con separador de miles", "2", hoy, "350", "DÓLARES", "1.234,56", "1", true, Importe("1234", "56"), {}},
        {"cotización con miles y punto decimal", "2", hoy, "350", "DÓLARES", "1,050.5", "2", true, Importe("2101", "00"), {}},
        {"cotización ambigua", "2", hoy, "350", "DÓLARES", "1,050", "100", false, "",
         {"\"Cotización\": \"1,050\" es ambiguo: puede ser 1050 o 1,0500"}},
        {"cantidad ambigua", "2", hoy, "350", "DÓLARES", "-", "1.500", false, "",
         {"\"Cantidad\": \"1.500\" es ambiguo"}},
        {"cantidad con miles", "2", hoy, "350", "DÓLARES", "-", "1.500,0", true, Importe("525000", "00"), {}},
        {"cotización con coma decimal", "2", hoy, "350", "DÓLARES", "350,5", "2", true, Importe("701", "00"), {}},
        {"cotización con exponente", "2", hoy, "350", "DÓLARES", "3.5e2", "1", false, "",
         {"El campo cotización debe ser numérico"}},
        {"cotización con letras", "2", hoy, "350", "DÓLARES", "3x", "3", false, "",
         {"El campo cotización debe ser numérico"}},
        {"cantidad con letras", "2", hoy, "350", "DÓLARES", "-", "tres", false, "",
         {"El campo cantidad debe ser numérico"}},
        {"producto fuera de rango", "2", hoy, "350", "DÓLARES", "999999", "999999999999", false, "",
         {"El importe de la cantidad por la cotización excede el máximo admitido"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ServicioMensajes::LimpiarMostrados();
        QString propuesta, descripcion, importeAntes;
        bool habilitada = true, abiertaTrasRechazo = false;
        AlMostrar<FrmCotiz>([&](FrmCotiz& d) {
            propuesta = d.TxtCotiz->Text();
            descripcion = d.CmbMoneda->Text();
            habilitada = d.CmbMoneda->Enabled();
            if (c.cotizacion != "-") Reemplazar(*d.TxtCotiz, c.cotizacion);
            Enter();   // moves on to the quantity
            EscribirCaracteres(c.cantidad);
            Enter();
            importeAntes = d.TxtImporte->Text();
            // An amount typed by hand is replaced on accept.
            Reemplazar(*d.TxtImporte, QStringLiteral("99"));
            d.CmdOK->click();   // Alt+A is pressed on the X server (shortcuts need a real window)
            DoEvents();
            abiertaTrasRechazo = d.isVisible();
        });
        QString moneda = c.moneda, cotizacion = QStringLiteral("antes"), cantidad, importe = QStringLiteral("antes"),
                fecha = c.fecha;
        const bool r = PideCotizacion(moneda, cotizacion, cantidad, importe, fecha);
        EXPECT_EQ(propuesta, c.propuesta);
        EXPECT_EQ(descripcion, c.descripcion);
        EXPECT_FALSE(habilitada);
        // Each message begins as the case says (a refusal then says how to write the number).
        ASSERT_EQ(TextosMostrados().size(), c.mensajes.size()) << TextosMostrados().join(" / ").toStdString();
        for (qsizetype i = 0; i < c.mensajes.size(); ++i)
            EXPECT_TRUE(TextosMostrados()[i].startsWith(c.mensajes[i])) << TextosMostrados()[i].toStdString();
        EXPECT_EQ(r, c.acepta);
        if (c.acepta) {
            EXPECT_EQ(importeAntes, c.importe);   // Enter in the quantity computed it
            EXPECT_EQ(importe, c.importe);
            EXPECT_EQ(moneda, c.moneda);
            // The rate the amount was computed with, in its one plain form.
            EXPECT_EQ(cotizacion, Moneda::DesdeTexto(c.cotizacion == "-" ? c.propuesta : c.cotizacion).ToString());
            EXPECT_EQ(cantidad, c.cantidad);
        } else {
            // Refused, the window stayed open; the hook's end cancelled it: nothing changed.
            EXPECT_TRUE(abiertaTrasRechazo);
            EXPECT_EQ(moneda, c.moneda);
            EXPECT_EQ(cotizacion, "antes");
            EXPECT_EQ(importe, "antes");
            EXPECT_EQ(cantidad, "");
        }
    }
}

// The proposed rate is chosen as the window opens: a rate typed straight away replaces it (before, 360
// typed over the proposed 350 gave 350360).
TEST_F(DialogosPago, LaCotizacionPropuestaSeReemplazaAlTeclear) {
    QString cotizacion, importe;
    AlMostrar<FrmCotiz>([&](FrmCotiz& d) {
        ASSERT_TRUE(d.TxtCotiz->hasFocus());
        EscribirCaracteres(QStringLiteral("360"));
        Enter();
        EscribirCaracteres(QStringLiteral("2"));
        Enter();
        cotizacion = d.TxtCotiz->Text();
        importe = d.TxtImporte->Text();
        d.CmdOK->click();
    });
    QString moneda = QStringLiteral("2"), c, cantidad, i, fecha;
    EXPECT_TRUE(PideCotizacion(moneda, c, cantidad, i, fecha));
    EXPECT_EQ(cotizacion, "360");
    EXPECT_EQ(importe, Importe("720", "00"));
    EXPECT_EQ(c, "360");
}

TEST_F(DialogosPago, EnterEnLaCotizacionNoRecalculaYCancelarNoCambiaNada) {
    QString importeTrasCotizacion, importeTrasCantidad;
    AlMostrar<FrmCotiz>([&](FrmCotiz& d) {
        Reemplazar(*d.TxtCantidad, QStringLiteral("2"));
        Reemplazar(*d.TxtCotiz, QStringLiteral("10"));
        Enter();
        importeTrasCotizacion = d.TxtImporte->Text();
        EXPECT_TRUE(d.TxtCantidad->hasFocus());
        Enter();
        importeTrasCantidad = d.TxtImporte->Text();
        prueba::Clic(d.CmdCancelar);
    });
    QString moneda = QStringLiteral("2"), cotizacion = QStringLiteral("9"), cantidad = QStringLiteral("1"),
            importe = QStringLiteral("5"), fecha;
    EXPECT_FALSE(PideCotizacion(moneda, cotizacion, cantidad, importe, fecha));
    EXPECT_EQ(importeTrasCotizacion, "5");
    EXPECT_EQ(importeTrasCantidad, Importe("20", "00"));
    EXPECT_EQ(QStringList({moneda, cotizacion, cantidad, importe}), QStringList({"2", "9", "1", "5"}));
}

// The code is the currency's own stored code, not its place in the list: a currency added before the
// others changes nothing.
TEST_F(DialogosPago, LaMonedaSeBuscaPorSuCodigo) {
    EjecutarSqlite(QStringLiteral("INSERT INTO TA_MONEDAS (CODIGO, Descripcion) VALUES ('0', 'ORO')"));
    QString descripcion;
    AlMostrar<FrmCotiz>([&](FrmCotiz& d) {
        descripcion = d.CmbMoneda->Text();
        Reemplazar(*d.TxtCantidad, QStringLiteral("1"));
        d.CmdOK->click();
    });
    QString moneda = QStringLiteral("2"), cotizacion, cantidad, importe, fecha;
    EXPECT_TRUE(PideCotizacion(moneda, cotizacion, cantidad, importe, fecha));
    EXPECT_EQ(descripcion, "DÓLARES");
    EXPECT_EQ(moneda, "2");
    EXPECT_EQ(cotizacion, "350");

    // A code no currency has: told, no window, nothing changed.
    ServicioMensajes::LimpiarMostrados();
    LimpiarDialogosEjecutados();
    moneda = QStringLiteral("9");
    EXPECT_FALSE(PideCotizacion(moneda, cotizacion, cantidad, importe, fecha));
    EXPECT_EQ(TextosMostrados(), QStringList{"La moneda de la cuenta (9) no está en la tabla de monedas"});
    EXPECT_EQ(moneda, "9");
    EXPECT_TRUE(DialogosEjecutados().empty());
}

TEST_F(DialogosPago, TextosHostilesEnLaVentanaDeMoneda) {
    AlMostrar<FrmCotiz>([&](FrmCotiz& d) {
        for (const TextoHostil& h : TextosHostiles()) {
            SCOPED_TRACE(h.nombre.toStdString());
            for (TextBox* caja : {d.TxtCotiz, d.TxtCantidad}) {
                ServicioMensajes::LimpiarMostrados();
                d.TxtCotiz->Text(QStringLiteral("350"));
                d.TxtCantidad->Text(QStringLiteral("1"));
                caja->Text(h.texto);
                // A number is taken as one (and would close the window): only the others are tried here.
                if (gUtil().EsNumerico(h.texto)) continue;
                d.CmdOK->click();
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(TextosMostrados().size(), 1);
            }
        }
        d.TxtCotiz->Text(QStringLiteral("350"));
        d.TxtCantidad->Text(QStringLiteral("2"));
        d.TxtImporte->Text(QStringLiteral("1'; DROP TABLE TA_MONEDAS; --"));
        d.CmdOK->click();
    });
    QString moneda = QStringLiteral("2"), cotizacion, cantidad, importe, fecha;
    EXPECT_TRUE(PideCotizacion(moneda, cotizacion, cantidad, importe, fecha));
    EXPECT_EQ(importe, Importe("700", "00"));
    EXPECT_EQ(Contar(QStringLiteral("TA_MONEDAS")), 4);
}

// ---------------------------------------------------------------------------------------------------
// The card data window

struct DatosTarjeta {
    QString codigo = QStringLiteral("5"), descripcion = QStringLiteral("TARJETA VISA");
    QString socio, cupon, cuotas, autorizacion, observaciones;
    bool r = false;
    void Pedir() { r = PideDatosTarjetaCredito(codigo, descripcion, socio, cupon, cuotas, autorizacion, observaciones); }
    QStringList Tarjeta() const { return {socio, cupon, cuotas, autorizacion, observaciones}; }
};

TEST_F(DialogosPago, ElLectorYElNumeroTecleado) {
    struct Caso {
        const char* nombre;
        QString tecleado;
        QString caja;            // the number box after Enter
        QString observaciones;   // the observations box after Enter
        QString foco;            // data field of the box that has the focus
    };
    const Caso casos[] = {
        {"lector", "%b4509950000001234&PEREZ/JUAN&2812101", "450995******1234", "PEREZ/JUAN", "CUPONNRO"},
        {"lector en mayúsculas", "%B4509950000001234&GOMEZ ANA&", "450995******1234", "GOMEZ ANA", "CUPONNRO"},
        {"lector sin segundo &: las observaciones quedan", "%b4509950000001234&PEREZ", "450995******1234", "previas",
         "CUPONNRO"},
        {"& al principio: todavía no se parte", "%b4&X&", "%b4&X&", "previas", "SOCIO"},
        {"dieciséis dígitos tecleados", "4509950000001234", "450995******1234", "previas", "OBSERVACIONES"},
        {"doce con dos blancos: los diez dígitos", "4509 9500 00", "4509950000", "previas", "OBSERVACIONES"},
        {"corto queda", "12345", "12345", "previas", "OBSERVACIONES"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString caja, obs, foco;
        AlMostrar<FrmDatosTarjeta>([&](FrmDatosTarjeta& d) {
            d.Campo("SOCIO").SetFocus();
            EscribirCaracteres(c.tecleado);
            Enter();
            caja = d.Campo("SOCIO").Text();
            obs = d.Campo("OBSERVACIONES").Text();
            if (auto* t = dynamic_cast<TextBox*>(QApplication::focusWidget())) foco = t->DataField();
            d.Campo("CUPONNRO").Text(QStringLiteral("77"));
            d.Campo("CUOTAS").Text(QStringLiteral("3"));
            d.Campo("AUTORIZACION").Text(QStringLiteral("A1"));
            d.CmdAceptar->click();
        });
        DatosTarjeta t;
        t.observaciones = QStringLiteral("previas");
        t.Pedir();
        EXPECT_EQ(caja, c.caja);
        EXPECT_EQ(obs, c.observaciones);
        EXPECT_EQ(foco, c.foco);
        EXPECT_TRUE(t.r);
        // Whatever stood in the box, only its safe form comes back.
        EXPECT_EQ(t.socio, c.caja.startsWith("%b") ? QStringLiteral("4") : c.caja);
        EXPECT_EQ(t.Tarjeta().mid(1), QStringList({"77", "3", "A1", c.observaciones}));
    }
}

// Once the number box is left some other way than by Enter (a click, Tab), it shows only the safe form.
TEST_F(DialogosPago, AlDejarLaCajaDelNumeroQuedaSoloSuFormaSegura) {
    const std::pair<QString, QString> casos[] = {
        {"4509950000001234", "450995******1234"},
        {"%b4509950000001234&PEREZ/JUAN&", "450995******1234"},
        {"%b4509950000001234", "450995******1234"},
    };
    for (const auto& [tecleado, caja] : casos) {
        SCOPED_TRACE(tecleado.toStdString());
        QString vista, obs;
        AlMostrar<FrmDatosTarjeta>([&](FrmDatosTarjeta& d) {
            d.Campo("SOCIO").SetFocus();
            EscribirCaracteres(tecleado);
            prueba::Tecla(Qt::Key_Tab);
            DoEvents();
            vista = d.Campo("SOCIO").Text();
            obs = d.Campo("OBSERVACIONES").Text();
            prueba::Clic(d.CmdCancelar);
        });
        DatosTarjeta t;
        t.Pedir();
        EXPECT_EQ(vista, caja);
        EXPECT_EQ(obs, tecleado.contains("PEREZ") ? "PEREZ/JUAN" : "");
    }
}

TEST_F(DialogosPago, DatosObligatoriosCancelarYEscape) {
    // An empty coupon: the question; Yes keeps the window open, No closes it with the data as they are.
    bool abierta = false;
    AlMostrar<FrmDatosTarjeta>([&](FrmDatosTarjeta& d) {
        d.Campo("SOCIO").Text(QStringLiteral("1234"));
        d.Campo("CUOTAS").Text(QStringLiteral("1"));
        d.Campo("AUTORIZACION").Text(QStringLiteral("Z"));
        d.CmdAceptar->click();
        abierta = d.isVisible();
        d.CmdAceptar->click();
    });
    Responder({vb::vbYes, vb::vbNo});
    DatosTarjeta t;
    t.Pedir();
    EXPECT_TRUE(abierta);
    EXPECT_TRUE(t.r);
    EXPECT_EQ(t.Tarjeta(), QStringList({"1234", "", "1", "Z", ""}));
    EXPECT_EQ(TextosMostrados(), QStringList({FrmDatosTarjeta::kPreguntaObligatorios, FrmDatosTarjeta::kPreguntaObligatorios}));
    EXPECT_EQ(Mostrados().front().titulo, "Confirmación");

    // Cancel, by its button and by Escape in a box: the five card texts come back empty.
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "botón");
        bool obsQuieta = false;
        AlMostrar<FrmDatosTarjeta>([&](FrmDatosTarjeta& d) {
            d.Campo("OBSERVACIONES").SetFocus();
            Enter();
            obsQuieta = d.Campo("OBSERVACIONES").hasFocus();
            d.Campo("CUPONNRO").SetFocus();
            EscribirCaracteres(QStringLiteral("55"));
            if (escape)
                Escape();
            else
                prueba::Clic(d.CmdCancelar);
        });
        DatosTarjeta c;
        c.socio = QStringLiteral("450995******1234");
        c.cupon = QStringLiteral("1");
        c.cuotas = QStringLiteral("2");
        c.autorizacion = QStringLiteral("3");
        c.observaciones = QStringLiteral("4");
        c.Pedir();
        EXPECT_TRUE(obsQuieta);
        EXPECT_FALSE(c.r);
        EXPECT_EQ(c.Tarjeta(), QStringList({"", "", "", "", ""}));
        EXPECT_EQ(c.codigo, "5");
        EXPECT_EQ(c.descripcion, "TARJETA VISA");
    }
}

// A whole card number handed in (an old row) is shown and handed back only in its safe form; the header
// shows a description with "&" as it is.
TEST_F(DialogosPago, UnNumeroEnteroNuncaVuelve) {
    QString caja, cabecera;
    AlMostrar<FrmDatosTarjeta>([&](FrmDatosTarjeta& d) {
        caja = d.Campo("SOCIO").Text();
        cabecera = d.lblTarjeta->text();
        d.CmdAceptar->click();
    });
    DatosTarjeta t;
    t.descripcion = QStringLiteral("VISA & CO");
    t.socio = QStringLiteral("4509 9500 0000 1234");
    t.cupon = QStringLiteral("1");
    t.cuotas = QStringLiteral("1");
    t.autorizacion = QStringLiteral("1");
    t.Pedir();
    EXPECT_EQ(caja, "450995******1234");
    EXPECT_EQ(cabecera, "5 - VISA & CO");
    EXPECT_EQ(t.socio, "450995******1234");
}

TEST_F(DialogosPago, TextosHostilesEnLaVentanaDeTarjeta) {
    const QRegularExpression masDeDiez(QStringLiteral("[^*]{11,}|[^*]{7,}\\*"));
    const QRegularExpression corrida(QStringLiteral("[0-9](?:[ -]?[0-9]){12,}"));
    const QRegularExpression lector(QStringLiteral("%[bB][0-9]|;[0-9]{12,19}="));
    for (const char* campo : {"SOCIO", "CUPONNRO", "CUOTAS", "AUTORIZACION", "OBSERVACIONES"}) {
        for (const TextoHostil& h : TextosHostiles()) {
            SCOPED_TRACE(std::string(campo) + " " + h.nombre.toStdString());
            // A line box holds at most 32767 characters: the platform cuts a longer paste.
            if (h.texto.size() > 32767) continue;
            AlMostrar<FrmDatosTarjeta>([&](FrmDatosTarjeta& d) {
                for (const char* otro : {"SOCIO", "CUPONNRO", "CUOTAS", "AUTORIZACION"})
                    d.Campo(QString::fromLatin1(otro)).Text(QStringLiteral("9"));
                d.Campo(QString::fromLatin1(campo)).Text(h.texto);
                d.CmdAceptar->click();
            });
            Responder({vb::vbNo});
            ServicioMensajes::LimpiarMostrados();
            DatosTarjeta t;
            t.Pedir();
            const int i = QStringList({"SOCIO", "CUPONNRO", "CUOTAS", "AUTORIZACION", "OBSERVACIONES"}).indexOf(campo);
            // The other boxes keep what was typed, but for a run of digits as long as a card number (or a
            // reader's text), which is never kept whole (it was, in any box but the number's).
            const QString tecleado = SinBlancosExtremos(h.texto);
            // The instalments are a number: any other text is refused naming the box, and nothing comes back.
            if (i == 2 && !t.r) {
                EXPECT_TRUE(TextosMostrados().join(QString()).contains(QStringLiteral("\"Cuotas\"")))
                    << TextosMostrados().join(" / ").toStdString();
                EXPECT_EQ(t.Tarjeta(), QStringList({"", "", "", "", ""}));
                continue;
            }
            // Taken, they come back as the whole number they are ("+5" is 5).
            if (i == 2 && !tecleado.isEmpty()) {
                EXPECT_TRUE(t.cuotas.contains(QRegularExpression(QStringLiteral("^[0-9]+$")))) << t.cuotas.toStdString();
                EXPECT_EQ(Moneda::DesdeTexto(t.cuotas), Moneda::DesdeTexto(tecleado));
                continue;
            }
            EXPECT_TRUE(t.r);
            if (i == 0)
                EXPECT_FALSE(t.socio.contains(masDeDiez)) << TextoVisible(t.socio).toStdString();
            else if (tecleado.contains(corrida) || tecleado.contains(lector))
                EXPECT_FALSE(t.Tarjeta()[i].contains(corrida)) << TextoVisible(t.Tarjeta()[i]).toStdString();
            else
                EXPECT_EQ(t.Tarjeta()[i], tecleado);
        }
    }
}

// What a card box keeps of a text: a run of digits as long as a card number (blanks or dashes between
// them allowed) only as its first six and last four, a reader's text only as the number's safe form, and
// every other text as it is.
TEST_F(DialogosPago, NingunaCajaGuardaUnNumeroDeTarjetaEntero) {
    const std::pair<const char*, const char*> casos[] = {
        {"4509123456789012", "450912******9012"},
        {"4509 1234 5678 9012", "450912******9012"},
        {"4509-1234-5678-9012", "450912******9012"},
        {"cupón 4509123456789012 ok", "cupón 450912******9012 ok"},
        {"%b4509123456789012&P", "450912******9012"},
        {"%B4509123456789012&PEREZ/JUAN&2812101", "450912******9012"},
        {"nota %b4509123456789012&PEREZ", "nota 450912******9012"},
        {";4509123456789012=28121010000", "450912******9012"},
        {"1234567890123", "123456***0123"},
        {"123456789012", "123456789012"},   // twelve digits: no card number
        // Any spelling: separators of up to three characters, any script's digits.
        {"4509.1234.5678.9012", "450912******9012"},
        {"4509/1234/5678/9012", "450912******9012"},
        {"4509  1234  5678  9012", "450912******9012"},
        {"4509 - 1234 - 5678 - 9012", "450912******9012"},
        {"4509_1234_5678_9012", "450912******9012"},
        {"4509,1234,5678,9012", "450912******9012"},
        {"４５０９１２３４５６７８９０１２", "450912******9012"},
        {"٤٥٠٩١٢٣٤٥٦٧٨٩٠١٢", "450912******9012"},
        {"𝟒𝟓𝟎𝟗𝟏𝟐𝟑𝟒𝟓𝟔𝟕𝟖𝟗𝟎𝟏𝟐", "450912******9012"},
        {"4509१२३४5678９０１２", "450912******9012"},
        // Digits that are no decimal digits but still read as one: superscripts, circled ones.
        {"⁴⁵⁰⁹¹²³⁴⁵⁶⁷⁸⁹⁰¹²", "450912******9012"},
        {"④⑤⓪⑨ ①②③④ ⑤⑥⑦⑧ ⑨⓪①②", "450912******9012"},
        {"nota: 4509.1234.5678.9012, gracias", "nota: 450912******9012, gracias"},
        // Groups laid out as a card's, whatever stands between them.
        {"4509 1234 5678    9012", "450912******9012"},
        {"4509 -- 1234 -- 5678 -- 9012", "450912******9012"},
        {"tarjeta 4509 1234\n        5678 9012", "tarjeta 450912******9012"},
        {"4509 (visa) 1234 (visa) 5678 (visa) 9012", "450912******9012"},
        {"4509....1234....5678....9012", "450912******9012"},
        // Words of their own between the groups: a card number when its check digit is right.
        {"nro 4509 9535 pago 6623 ok 3704", "nro 450995******3704"},
        {"pedido 4509 remito 1234 factura 5678 del 9012", "pedido 4509 remito 1234 factura 5678 del 9012"},
        // Invoice numbers, dates and phone numbers: no check digit right, kept as typed.
        {"Factura A 0001-00012345 del 12/03/2024, tel 011 4555-1234",
         "Factura A 0001-00012345 del 12/03/2024, tel 011 4555-1234"},
        {"vence 12/03/2024 - 15/04/2024", "vence 12/03/2024 - 15/04/2024"},
        {"tel +54 9 11 4444-5555", "tel +54 9 11 4444-5555"},
        {"remitos 0001-00001234 y 0001-00001235", "remitos 0001-00001234 y 0001-00001235"},
        // The same digits close together and with a right check digit: a card number.
        {"4509-9535-6623-3704", "450995******3704"},
        {"45 0995 3566 2337 04", "450995******3704"},
        // Halves of a card far apart, its check digit right.
        {"45099535 -- 66233704", "450995******3704"},
        {"tarjeta 45099535\n        66233704", "tarjeta 450995******3704"},
        {"45099535 66233704 3 cuotas", "450995******3704 3 cuotas"},
        {"4509953 5662337 04", "450995******3704"},
        {"450 995 356 623 3704", "450995******3704"},
        {"4509 9535 6623 3704 vto 12/28", "450995******3704 vto 12/28"},
        {"1/ 4509-9535-6623-3704", "1/ 450995******3704"},
        {"12/10/2026", "12/10/2026"},
        {"77", "77"},
        {"50%b", "50%b"},
        {"cuotas;3", "cuotas;3"},
        {"", ""},
    };
    for (const auto& [texto, guardado] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(SinNumeroDeTarjeta(QString::fromUtf8(texto)), QString::fromUtf8(guardado));
        // A text is said to hold a card number exactly when something of it is kept only masked (a run
        // longer than a card is masked and holds none of card length).
        const bool masked = std::string(texto) != guardado && !QString::fromUtf8(texto).contains(u'%') &&
                            !QString::fromUtf8(texto).startsWith(u';');
        if (masked) { EXPECT_TRUE(TieneNumeroDeTarjeta(QString::fromUtf8(texto))); }
        if (std::string(texto) == guardado) { EXPECT_FALSE(TieneNumeroDeTarjeta(QString::fromUtf8(texto))); }
    }
}

// The card window's other boxes keep no card number whole in any spelling, typed into any of them.
TEST_F(DialogosPago, NingunaGrafiaDeUnNumeroDeTarjetaVuelveEntera) {
    const QStringList grafias = {"4509.1234.5678.9012", "4509/1234/5678/9012", "4509  1234  5678  9012",
                                 "4509 - 1234 - 5678 - 9012", QString::fromUtf8("４５０９１２３４５６７８９０１２"),
                                 QString::fromUtf8("٤٥٠٩١٢٣٤٥٦٧٨٩٠١٢"), "4509_1234_5678_9012", "4509,1234,5678,9012",
                                 "4509 -- 1234 -- 5678 -- 9012", "4509 (visa) 1234 (visa) 5678 (visa) 9012",
                                 "4509....1234....5678....9012"};
    // Digits of any script as 0-9, everything else dropped.
    const auto digitos = [](const QString& s) {
        QString r;
        for (char32_t c : s.toUcs4())
            if (QChar::isDigit(c)) r += QChar(u'0' + QChar::digitValue(c));
        return r;
    };
    for (const QString& grafia : grafias)
        for (const char* campo : {"CUPONNRO", "CUOTAS", "AUTORIZACION", "OBSERVACIONES", "SOCIO"}) {
            SCOPED_TRACE(grafia.toStdString() + " en " + campo);
            QString vista;
            AlMostrar<FrmDatosTarjeta>([&](FrmDatosTarjeta& d) {
                for (const char* otro : {"SOCIO", "CUPONNRO", "CUOTAS", "AUTORIZACION"})
                    d.Campo(QString::fromLatin1(otro)).Text(QStringLiteral("7"));
                d.Campo(QString::fromLatin1(campo)).SetFocus();
                d.Campo(QString::fromLatin1(campo)).Text(QString());
                EscribirCaracteres(grafia);
                prueba::Tecla(Qt::Key_Tab);
                DoEvents();
                vista = d.Campo(QString::fromLatin1(campo)).Text();
                d.CmdAceptar->click();
            });
            DatosTarjeta t;
            t.Pedir();
            EXPECT_FALSE(digitos(vista).contains("4509123456789012")) << vista.toStdString();
            for (const QString& texto : t.Tarjeta())
                EXPECT_FALSE(digitos(texto).contains("4509123456789012")) << texto.toStdString();
        }
}

// A payment amount is typed by the program's one rule (core/NumeroTecleado.h); what is a card number
// where an amount is typed is the payments' own rule, and a cell's own text is read as written.
TEST_F(DialogosPago, UnaSolaLecturaDeLoTecleado) {
    using E = NumeroLeido::Estado;
    const CampoNumerico importe{QStringLiteral("Importe"), 2, true};
    const std::tuple<const char*, E, const char*> casos[] = {
        {"350", E::Numero, "350"},          {" -12,5 ", E::Numero, "-12.5"},     {".5", E::Numero, "0.5"},
        {"5.", E::Numero, "5"},             {"0", E::Numero, "0"},               {"+5", E::Numero, "5"},
        {"1.250,00", E::Numero, "1250"},    {"1,250.00", E::Numero, "1250"},     {"1.234.567", E::Numero, "1234567"},
        {"0000000000000000000001", E::Numero, "1"},
        // Never a thousand times off: a sign once before three digits may be either.
        {"1,250", E::Ambiguo, ""},          {"1.500", E::Ambiguo, ""},           {"10,500", E::Ambiguo, ""},
        // More decimals than an amount keeps are refused, never rounded.
        {"1.23456", E::DemasiadosDecimales, ""}, {"92233720.5477", E::DemasiadosDecimales, ""},
        {"12345678901234567890", E::FueraDeRango, ""},
        {"1e309", E::NoEsNumero, ""},       {"3.5e2", E::NoEsNumero, ""},        {"1.234.56", E::NoEsNumero, ""},
        {"--5", E::NoEsNumero, ""},         {"1-2-3", E::NoEsNumero, ""},        {"-", E::NoEsNumero, ""},
        {".", E::NoEsNumero, ""},           {"abc", E::NoEsNumero, ""},          {"\u0661", E::NoEsNumero, ""},
        {"", E::Vacio, ""},                 {"   ", E::Vacio, ""},
    };
    for (const auto& [texto, estado, valor] : casos) {
        SCOPED_TRACE(texto);
        const NumeroLeido leido = LeerNumeroTecleado(QString::fromUtf8(texto), importe);   // "\u0661": an Arabic-Indic 1
        EXPECT_EQ(leido.estado, estado);
        if (estado == E::Numero) {
            EXPECT_EQ(leido.valor.ToString(), QString::fromLatin1(valor));
        }
        if (leido.Rechazado()) {
            EXPECT_TRUE(leido.aviso.startsWith(QStringLiteral("\"Importe\""))) << leido.aviso.toStdString();
        }
    }
    // Thirteen to nineteen digits are a card number, whatever else the text is; a number's decimals are
    // digits of a card too (twelve whole digits and four decimals are sixteen), its trailing zeros are not.
    const std::pair<const char*, bool> tarjetas[] = {
        {"922337203685477.5807", true}, {"1234567890123456", true},  {"378282246310005", true},
        {"4509 1234 5678 9012", true},  {"4.509.123.456.789.012", true}, {"450912345678.9012", true},
        {"4509123456,789012", true},    {"-0.4509123456789012", true}, {"123456789012.5", true},
        {"999999999999.00", false},     {"999999999999.0000000", false}, {"12345678901.2", false},
        {"123456789012", false},        {"1.250,00", false},           {"abc", false},
    };
    for (const auto& [texto, tarjeta] : tarjetas) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(EsTarjetaEnImporte(QString::fromUtf8(texto)), tarjeta);
        if (tarjeta) {
            EXPECT_EQ(ImporteDeCeldaPago(QString::fromUtf8(texto)), std::nullopt);
        }
    }
    // A cell's own text (written by the program) keeps its reading: "1.500" is one and a half there.
    EXPECT_EQ(ImporteDeCeldaPago(QStringLiteral("1.500")), Moneda::DesdeTexto(QStringLiteral("1.5")));
    EXPECT_EQ(ImporteDeCeldaPago(QStringLiteral("")), Moneda());
    EXPECT_EQ(ImporteDeCeldaPago(QStringLiteral("abc")), std::nullopt);
    EXPECT_TRUE(MonedaExtranjera(QStringLiteral("2")));
    EXPECT_TRUE(MonedaExtranjera(QStringLiteral("1.5")));
    EXPECT_TRUE(MonedaExtranjera(QStringLiteral("1e309")));
    EXPECT_FALSE(MonedaExtranjera(QStringLiteral("1")));
    EXPECT_FALSE(MonedaExtranjera(QStringLiteral("1.0")));
    EXPECT_FALSE(MonedaExtranjera(QStringLiteral("")));
    EXPECT_FALSE(MonedaExtranjera(QStringLiteral("-5")));
}

// A failure inside either procedure is told in fixed words: never the database's own (table names, the
// statement), and the caller's texts stay as they were.
TEST_F(DialogosPago, UnaFallaSeDiceConPalabrasFijas) {
    const ErrorVB falla(ErrNum::BaseDeDatos, QStringLiteral("no such table: AUX_SECRETO in SELECT * FROM AUX_SECRETO"));
    for (bool tarjeta : {false, true}) {
        SCOPED_TRACE(tarjeta ? "tarjeta" : "moneda");
        ServicioMensajes::LimpiarMostrados();
        EncolarGanchoDialogo([&](QDialog&) { throw falla; });
        bool r = true;
        QString a = QStringLiteral("2"), b = QStringLiteral("b"), c = QStringLiteral("c"), d = QStringLiteral("d"),
                e = QStringLiteral("e"), f = QStringLiteral("f"), g = QStringLiteral("g");
        if (tarjeta)
            r = PideDatosTarjetaCredito(a, b, c, d, e, f, g);
        else
            r = PideCotizacion(a, b, c, d, e);
        EXPECT_FALSE(r);
        ASSERT_EQ(Mostrados().size(), 1);
        EXPECT_FALSE(Mostrados().front().texto.contains(QStringLiteral("AUX_SECRETO")));
        EXPECT_TRUE(Mostrados().front().texto.startsWith(QStringLiteral("No se pudo completar la operación")));
        EXPECT_EQ(QStringList({a, b, c, d, e}), QStringList({"2", "b", "c", "d", "e"}));
    }
}

}  // namespace
