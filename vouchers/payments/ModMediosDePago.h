#pragma once
// The payment-means module: the two small windows a payment row asks for, the currency and rate of a
// foreign-currency account (FrmCotiz) and the card data of a card account (FrmDatosTarjeta), and the
// safe form of a card number that every cell, member and message keeps.
#include <QString>

// The currency window for an account's currency. In: `moneda` (the account's currency code, as stored in
// TA_MONEDAS.CODIGO), `cantidad` and `importe` shown, `fecha` the entry date whose stored rate is proposed
// (empty: today). A currency without a stored rate for that day gets no proposal: the user must type one.
// True when the user accepted: `moneda` is the currency shown, `cotizacion` the rate, `cantidad` the
// quantity and `importe` quantity x rate with the configured decimals. False when the user cancelled, or
// the currency is not in the list: the five texts are left exactly as they came.
bool PideCotizacion(QString& moneda, QString& cotizacion, QString& cantidad, QString& importe, QString& fecha);

// The card-data window with the row's card data. On return the texts hold what the window left: after an
// accept the typed data (the card number only in its safe form, see NumeroTarjetaSeguro), after a cancel
// the five card texts empty (account code and description unchanged). True when accepted.
bool PideDatosTarjetaCredito(QString& codigoCuenta, QString& descripcionCuenta, QString& socioNro, QString& cuponNro,
                             QString& cuotas, QString& autorizacion, QString& observaciones);

// What may be kept of a card number: a card reader's "%b" and whatever follows its first "&" dropped,
// blanks removed, and of a text longer than ten characters only the first six and the last four, the ones
// between replaced by "*". A text of ten characters or fewer (a coupon-like number, "1") stays as it is.
QString NumeroTarjetaSeguro(const QString& texto);
