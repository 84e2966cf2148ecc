#pragma once
// Small shared helpers of the framework: truth values, the voucher letter, searches in lists and
// arrays, splitting a text, the lowest of a list of values, cleaning a text and a short wait.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtGlobal>

#include <optional>

// A truth value from a text, compared without regard to case and not trimmed. With `porDefecto` true
// only "FALSE", "FALSO", "0", "NO" and "N" are false; with it false only "TRUE", "VERDADERO", "1",
// "SI" and "S" are true.
bool ValorLogico(const QString& texto, bool porDefecto);
// A flag read from a database row: NULL and blank are false, a number is true when not 0, a text as
// ValorLogico with false by default (blanks around ignored).
bool BanderaDeBase(const QVariant& v);

// The voucher letter: "C" when the leading number of the company's VAT condition is not 1, else "B"
// when that of the customer's condition is above 2, else "A".
QString LetraComprobante(const QString& condIvaEmpresa, const QString& condIvaCliente);

// Index of the first entry of gListaTotalizador whose Campo, without the characters 255 and 0 and
// trimmed, equals the text trimmed (case ignored); -1 when none. A list never sized (empty) raises
// ErrorVB 9.
qint32 BuscaEnLista(const QString& texto);

// Index of the first element from `inicio` up whose text equals `texto` (case ignored, nothing
// trimmed); -1 when none, at once when `inicio` is past the end. A negative `inicio` raises ErrorVB 9.
int BuscaEnArreglo(const QStringList& arreglo, const QString& texto, int inicio = 0);

// Splits `texto` at every `separador` (found without regard to case) into `arreglo`: the pieces in
// order followed by one empty element (callers walk to the last index minus one); an empty text
// gives the empty element alone. `texto` is left empty. An empty separator gives the whole text as
// one piece.
void SeparaCadena(QString& texto, const QString& separador, QStringList& arreglo);

// The lowest value among every element but the last (callers keep one spare element at the end),
// each read by its leading number. An empty (or blank) or null element has no value and is passed
// over. Without `permitirCeros` a zero is never the lowest, and the result is 0 when every value is
// 0. No value at all (every candidate empty or null, or fewer than two elements) gives nothing.
std::optional<double> MinimoDeLista(const QStringList& valores, bool permitirCeros);
std::optional<double> MinimoDeLista(const QVariantList& valores, bool permitirCeros);

// The value as text without the characters 0, 255 and line feed, then trimmed; a null value gives "".
QString LimpiaTexto(const QVariant& valor);

