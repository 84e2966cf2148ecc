#pragma once
// The payment-means module: the two small windows a payment row asks for, the currency and rate of a
// foreign-currency account (FrmCotiz) and the card data of a card account (FrmDatosTarjeta), and the
// safe form of a card number that every cell, member and message keeps, and the fields of those windows that
// take a number.
#include "core/Moneda.h"
#include "core/NumeroTecleado.h"
#include "core/Errores.h"

#include <QString>

#include <functional>
#include <optional>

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
// every card number in its safe form (SinNumeroDeTarjeta), blanks removed, and of a text longer than ten
// characters only the first six and the last four, the ones between replaced by "*". A text of ten
// characters or fewer (a coupon-like number, "1") stays as it is.
QString NumeroTarjetaSeguro(const QString& texto);

// The one rule of what is a card number, for every box and cell: 13 to 19 digits (any character that
// reads as one digit: any script's, full-width, superscript, circled) in groups, whatever stands between
// the groups. Groups written as a card is (one run, fours with a shorter last, 4-6-4, 4-6-5) are one when
// they stand close (at most three characters between them), when only blanks and signs or one same
// separator part them, or when their check digit is right (Luhn), whatever stands between; three or
// more close groups of four digits or more parted by signs are one too; close groups written otherwise
// (dates, phone and invoice numbers), and far groups of four digits or more parted by blanks and signs
// alone (a card wrapped in halves), are one only with a right check digit, and stay as typed without it.
// TieneNumeroDeTarjeta: the text holds one.
bool TieneNumeroDeTarjeta(const QString& texto);
// Every card number in a text kept only in its safe form: a card reader's text (InicioTextoDeLector, to
// the end) becomes the safe form of the number it carries, and every card number of the rule above (and
// any run of more than nineteen digits) becomes, from its first digit to its last, its first six and last
// four digits (as 0-9) with "*" between. The rest of the text stays as it is.
QString SinNumeroDeTarjeta(const QString& texto);
// Where a card reader's text begins in a text ("%b" or "%B" followed by a digit, or a second track: ";",
// a card number and "="); -1 when it holds none.
qsizetype InicioTextoDeLector(const QString& texto);

// The fields of the payment windows that take a number, read by the program's one reader of typed numbers
// (core/NumeroTecleado.h): a payment row's amount (the configured decimals, either sign), the discounts
// granted (the configured decimals; a negative is refused by their own rule), the currency window's rate
// (four decimals, not below 0) and quantity (four decimals, either sign), a cheque's clearing hours (whole,
// not below 0; its rule takes 24 to 168 by days) and a card's instalments (whole, not below 0, below 1000).
// Every one stays within what an amount holds.
CampoNumerico CampoImportePago();
CampoNumerico CampoDescuentosOtorgados();
CampoNumerico CampoCotizacion();
CampoNumerico CampoCantidadMoneda();
CampoNumerico CampoClearing();
CampoNumerico CampoCuotas();
// A card number where an amount is typed: no amount, and whoever reads it keeps nothing of it. A text
// written as a number is one when its whole part has 13 to 19 digits, or its whole part and its decimals but
// the trailing zeros do; in any other text the card rule (TieneNumeroDeTarjeta) decides.
bool EsTarjetaEnImporte(const QString& texto);
// The amount a payment cell holds (written by code, or typed and accepted, in the plain form the check
// leaves): an empty text is 0; nothing for a text that is no amount, a card number or beyond the range.
std::optional<Moneda> ImporteDeCeldaPago(const QString& texto);
// The decimals an amount is shown and kept with (the configured ones, as FmtMoneda writes them): an amount
// typed with more would be rounded by the next total, so the amount cells and boxes refuse it.
int DecimalesDeImportes();
// What a box or cell that reads an amount says of a card number typed into it.
inline const QString kTarjetaNoEsImporte = QStringLiteral("un número de tarjeta no es un importe: no se guardó");

// The error service of the payment windows and of the payment tab's handlers: the components' service
// (gUtil().Servicio) in fixed words that say which procedure failed (never a database's own words: those go
// to the program's log); Abort, Retry or Ignore as everywhere; unattended, a retry is never a loop.
ServicioError ServicioMediosDePago(const QString& procedimiento);
// A handler's body run as one step under that service; false when the user left it.
bool AtraparEnPagos(const QString& procedimiento, const std::function<void()>& cuerpo);

// A currency code names a foreign currency: its leading number (0 when it has none) is above 1. Read from
// its digits, whatever their count.
bool MonedaExtranjera(const QString& codigo);
