#pragma once
// The exchange rate of a currency on a date (ta_cotizacion) and the database server's date and time.
#include "core/Moneda.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// How ObtieneCotizacion came by its rate, for callers that must not mistake a missing rate for 1.
enum class OrigenCotizacion {
    MonedaLocal,   // empty code, or a code other than "2".."5": rate 1, nothing read
    Leida,         // the rate stored for that date
    SinFila,       // no row for that date: rate 1
    SinValor,      // the date's row holds no rate for that currency (NULL): rate 0
    NoLeida        // the date text is not a date or the query failed: rate 0
};

// The rate of currency `moneda` ("2" to "5"; any other code is the local currency, rate 1) on the day of
// `fecha`. `moneda` is trimmed in place; a blank `fecha` is set in place to the workstation's date
// (vb::FechaCorta). `fecha` may carry a time of day ("15/03/2024 10:30:00", "2024-03-15T10:30:00"): the rate
// is the one stored for that day. Rates: the stored one; 1 for the local currency and for a day without a
// row; 0 when the row has no value or nothing could be read (see `origen`). Never raises an error.
Moneda ObtieneCotizacion(QString& moneda, QString& fecha, OrigenCotizacion* origen = nullptr);
Moneda ObtieneCotizacion(const QString& moneda, const QDate& fecha, OrigenCotizacion* origen = nullptr);

// The day a rate is taken for when the caller has none: the database server's current date and time, to
// the whole second; when it cannot be read, the operating date of the configuration ("FECHAOPERHASTA")
// when gUtilizarFechaDia is on and that value is a date. Else the error of the server's query is raised:
// never the workstation's clock, which may be on another day, so a rate of that day is never taken for
// the voucher's without a word.
QDateTime FechaParaCotizacion();

// The same date for showing or stamping (a title, a run's time): when neither can be read the failure is
// logged and the workstation's clock stands in. Never raises an error. Nothing that takes a rate by the
// day uses it.
QDateTime FechaServidor();
