/*
 * Tests reading an exchange rate from ta_cotizacion, where column MonedaN holds currency N's rate
 * for a day, and reading the server date that picks the day. ObtieneCotizacion trims the caller's
 * code in place and fills a blank date with the workstation's short date. It reports through
 * OrigenCotizacion whether the rate was read, had no row, was null, was local or could not be
 * read, and returns the stored Moneda, 1 or 0 to match. FechaServidor falls back to the configured
 * FECHAOPERHASTA or the clock, while FechaParaCotizacion throws where only the clock would be
 * left.
 */
#include "PruebaMarco.h"

#include <sqlite3.h>

#include "framework/Configuracion.h"
#include "framework/Cotizacion.h"
#include "core/Vb.h"
#include "support/RegistroCapturado.h"

namespace {

using prueba_marco::PruebaMarco;

// Rates of two days; the 16th carries a time of day, the 17th has no rate for currency 4.
const char* kCotizaciones = R"(
INSERT INTO ta_cotizacion (ID, fecha_hora, Moneda2, Moneda3, Moneda4, Moneda5) VALUES
  (1, '2024-03-15', 1050.25, 1.0875, 3.5, 0.0123),
  (2, '2024-03-16 08:00:00', 1060.5, 1.09, 3.6, 0.0124),
  (3, '2024-03-17', 1070, 1.1, NULL, 0.0125);
)";

// One rate lookup: inputs, expected rate and origin, and the code the caller should hold
// afterwards.
struct CasoCotizacion {
    const char* nombre;
    const char* moneda;
    const char* fecha;
    const char* tasa;             // expected rate
    OrigenCotizacion origen;
    const char* monedaDespues;    // the caller's code afterwards
};

class Cotizacion : public PruebaMarco {};

TEST_F(Cotizacion, TasaPorMonedaYDia) {
    Preparar(QString::fromUtf8(kCotizaciones));
    // Only the day counts, whether a time comes with the date given or with the stored row. No row
    // gives 1 (SinFila), a null column 0 (SinValor), and code 1 or a code with no column 1
    // (MonedaLocal). An invalid date or one carrying an apostrophe gives 0 (NoLeida).
    const CasoCotizacion casos[] = {
        {"moneda 2 del día", "2", "15/03/2024", "1050.25", OrigenCotizacion::Leida, "2"},
        {"código entre blancos, recortado", " 3 ", "15/03/2024", "1.0875", OrigenCotizacion::Leida, "3"},
        {"moneda 5, cuatro decimales exactos", "5", "15/03/2024", "0.0123", OrigenCotizacion::Leida, "5"},
        {"fecha con hora del servidor: cuenta el día", "2", "15/03/2024 10:30:00", "1050.25", OrigenCotizacion::Leida,
         "2"},
        {"fecha ISO con hora", "4", "2024-03-15T23:59:59", "3.5", OrigenCotizacion::Leida, "4"},
        {"fila guardada con hora", "2", "16/03/2024", "1060.5", OrigenCotizacion::Leida, "2"},
        {"día sin fila: 1", "2", "14/03/2024", "1", OrigenCotizacion::SinFila, "2"},
        {"tasa nula: 0", "4", "17/03/2024", "0", OrigenCotizacion::SinValor, "4"},
        {"moneda local 1", "1", "15/03/2024", "1", OrigenCotizacion::MonedaLocal, "1"},
        {"otra moneda sin columna", "6", "15/03/2024", "1", OrigenCotizacion::MonedaLocal, "6"},
        {"código vacío", "  ", "15/03/2024", "1", OrigenCotizacion::MonedaLocal, ""},
        {"fecha imposible", "2", "31/02/2024", "0", OrigenCotizacion::NoLeida, "2"},
        {"fecha con apóstrofo no llega al SQL", "2", "15/03/2024' OR 1=1 --", "0", OrigenCotizacion::NoLeida, "2"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        QString moneda = QString::fromUtf8(c.moneda);
        QString fecha = QString::fromUtf8(c.fecha);
        OrigenCotizacion origen{};
        const Moneda tasa = ObtieneCotizacion(moneda, fecha, &origen);
        EXPECT_EQ(tasa, Moneda::DesdeTexto(QString::fromUtf8(c.tasa)));
        EXPECT_EQ(origen, c.origen);
        // The code is trimmed in place, so "  " comes back empty. A non-blank date is never
        // rewritten.
        EXPECT_EQ(moneda, QString::fromUtf8(c.moneda).trimmed());
        EXPECT_EQ(moneda, QString::fromUtf8(c.monedaDespues));
        EXPECT_EQ(fecha, QString::fromUtf8(c.fecha));   // a given date is handed back as it was
    }
}

TEST_F(Cotizacion, FechaVaciaTomaElDiaDelPuesto) {
    Preparar(QString::fromUtf8(kCotizaciones));
    QString moneda = QStringLiteral("2");
    QString fecha = QStringLiteral("   ");
    OrigenCotizacion origen{};
    EXPECT_EQ(ObtieneCotizacion(moneda, fecha, &origen), Moneda::DesdeEntero(1));
    EXPECT_EQ(origen, OrigenCotizacion::SinFila);
    // A blank date is replaced with today's short date, and today has no row in the data, so the
    // rate is 1 (SinFila).
    EXPECT_EQ(fecha, vb::FechaCorta(QDate::currentDate()));

    // An empty code returns before the date is looked at.
    QString vacia;
    QString sinFecha;
    // The empty code returns 1 before the date is touched, so sinFecha stays empty.
    EXPECT_EQ(ObtieneCotizacion(vacia, sinFecha), Moneda::DesdeEntero(1));
    EXPECT_TRUE(sinFecha.isEmpty());
}

TEST_F(Cotizacion, PorFechaDeCalendario) {
    Preparar(QString::fromUtf8(kCotizaciones));
    // The QDate overload finds the 16th's row although that row carries 08:00:00.
    EXPECT_EQ(ObtieneCotizacion(QStringLiteral("3"), QDate(2024, 3, 16)), Moneda::DesdeTexto(QStringLiteral("1.09")));
    OrigenCotizacion origen{};
    EXPECT_EQ(ObtieneCotizacion(QStringLiteral("3"), QDate(2024, 3, 18), &origen), Moneda::DesdeEntero(1));
    EXPECT_EQ(origen, OrigenCotizacion::SinFila);
}

TEST_F(Cotizacion, SinBaseExtranjeraEsCeroYLocalUno) {
    // gDatos() never connected: the query cannot run.
    QString dos = QStringLiteral("2"), uno = QStringLiteral("1"), fecha = QStringLiteral("15/03/2024");
    OrigenCotizacion origen{};
    // The query cannot run, so a foreign code gives the default Moneda, 0, while code 1 still
    // gives 1 and no message box is shown.
    EXPECT_EQ(ObtieneCotizacion(dos, fecha, &origen), Moneda());
    EXPECT_EQ(origen, OrigenCotizacion::NoLeida);
    EXPECT_EQ(ObtieneCotizacion(uno, fecha), Moneda::DesdeEntero(1));
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

// A rate that could not be read is 0 and "not read", as a day that is not a date; only the log tells the two
// apart, with the currency, the day and the database's reason.
TEST_F(Cotizacion, UnaLecturaQueFallaQuedaEnElRegistro) {
    Preparar(QStringLiteral("DROP TABLE ta_cotizacion;"));
    RegistroCapturado registro;
    OrigenCotizacion origen{};
    EXPECT_EQ(ObtieneCotizacion(QStringLiteral("3"), QDate(2024, 3, 15), &origen), Moneda());
    EXPECT_EQ(origen, OrigenCotizacion::NoLeida);
    // The log line names the reader, the currency, the ISO day and the missing table.
    EXPECT_EQ(RegistroCapturado::Con({QStringLiteral("LeerCotizacion"), QStringLiteral("moneda 3"),
                                      QStringLiteral("2024-03-15"), QStringLiteral("ta_cotizacion")})
                  .size(),
              1)
        << RegistroCapturado::lineas().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

// ---- server date ----

class FechaDelServidor : public PruebaMarco {
protected:
    // Without getdate() the server's date cannot be read, as with a server that does not answer.
    void QuitarGetDate() {
        // In SQLite, registering getdate with null callbacks deletes the function, so any query
        // that calls getdate() fails.
        ASSERT_EQ(sqlite3_create_function(gDatos().ManejadorSqlite(), "getdate", 0, SQLITE_UTF8, nullptr, nullptr,
                                          nullptr, nullptr),
                  SQLITE_OK);
    }
};

// The server time is read to the second: no milliseconds, and within one second of the local clock
// on either side.
TEST_F(FechaDelServidor, LaDelMotorAlSegundo) {
    Preparar();
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime f = FechaServidor();
    const QDateTime despues = QDateTime::currentDateTime().addSecs(1);
    ASSERT_TRUE(f.isValid());
    EXPECT_EQ(f.time().msec(), 0);
    EXPECT_GE(f, antes);
    EXPECT_LE(f, despues);
}

// With gUtilizarFechaDia set, the unreachable server is replaced by FECHAOPERHASTA at midnight;
// without it, by today's clock, with no message.
TEST_F(FechaDelServidor, SinServidorUsaLaFechaOperativaSiSeConfiguro) {
    Preparar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FECHAOPERHASTA', '31/12/2024');"));
    QuitarGetDate();
    gUtilizarFechaDia = true;
    EXPECT_EQ(FechaServidor(), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));

    gUtilizarFechaDia = false;
    const QDateTime f = FechaServidor();
    EXPECT_EQ(f.date(), QDate::currentDate());
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(FechaDelServidor, FechaOperativaQueNoEsFechaUsaElReloj) {
    // A setting that does not parse as a date falls back to the clock.
    Preparar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FECHAOPERHASTA', 'pronto');"));
    QuitarGetDate();
    gUtilizarFechaDia = true;
    EXPECT_EQ(FechaServidor().date(), QDate::currentDate());
}

// The day a rate is taken for: the server's, or the configured operating date, never the workstation's clock.
TEST_F(FechaDelServidor, ParaUnaCotizacionNuncaElRelojDelPuesto) {
    Preparar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('FECHAOPERHASTA', '31/12/2024');"));
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime delServidor = FechaParaCotizacion();
    EXPECT_GE(delServidor, antes);
    EXPECT_LE(delServidor, QDateTime::currentDateTime().addSecs(1));
    EXPECT_EQ(delServidor.time().msec(), 0);

    QuitarGetDate();
    gUtilizarFechaDia = true;
    EXPECT_EQ(FechaParaCotizacion(), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));

    gUtilizarFechaDia = false;
    // With no server and no operating date, FechaParaCotizacion throws instead of taking the
    // workstation clock.
    EXPECT_THROW(FechaParaCotizacion(), ErrorVB);
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());   // the caller's error service tells it
}

// With no connection at all, FechaServidor still gives the clock cut to the second, but
// FechaParaCotizacion throws.
TEST_F(FechaDelServidor, SinConexionUsaElReloj) {
    const QDateTime f = FechaServidor();
    EXPECT_EQ(f.date(), QDate::currentDate());
    EXPECT_EQ(f.time().msec(), 0);
    EXPECT_THROW(FechaParaCotizacion(), ErrorVB);
}

}  // namespace
