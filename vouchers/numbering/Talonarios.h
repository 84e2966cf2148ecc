#pragma once
// Small helpers shared by the numbering procedures: the letters a booklet can serve and their columns,
// number texts, the literal of a code and the holder of this run's reservations.
#include <QString>
#include <QVariant>

class Recordset;

namespace talonarios {

// The letters of the booklets: "A,B,C,E,R,X,M".
inline const QString kLetras = QStringLiteral("A,B,C,E,R,X,M");
// Numbers run from 1 to this.
constexpr qint64 kNumeroMaximo = 99999999;

// Exactly one of the letters above (case ignored).
bool LetraValida(const QString& letra);
// The column of a letter: sufijo "_ULTIMO_NRO" gives "X_ULTIMO_NRO", "Vence" (a prefix) gives "VenceX".
// Empty when the letter is not one of the set, so a letter never builds an identifier of its own.
QString ColumnaLetra(const QString& letra, const QString& sufijo);
QString ColumnaVence(const QString& letra);

// A field of the row, null when the column is empty or missing.
QVariant Campo(const Recordset& rs, const QString& columna);
// The leading number of a value's text (0 for null or no number).
qint64 Numero(const QVariant& valor);
qint64 Numero(const QString& texto);
// n with `digitos` digits, zero-filled ("00000042").
QString Formato(qint64 n, int digitos);

// A text as an SQL literal (the one formatter).
QString Lit(const QString& texto);
// A code right-aligned to `ancho` as an SQL literal.
QString LitCodigo(const QString& codigo, int ancho);

// " WHERE" and the key of the reservation row of a number in V_MV_CTROL_CPTE: the numbering type, the branch
// (4 digits), the number (8 digits) and the letter, as a reservation is written.
QString DondeReserva(const QString& tcNumeracion, const QString& sucursal, qint64 numero, const QString& letra);

// The message of a type whose booklets are all used ("Todos los talonarios del comprobante ...").
void AvisarTalonariosUsados(const QString& tc);

// The holder written into this run's reservation rows: the workstation name, "|", the user, "|" and
// this process (components/TitularReserva.h).
QString TitularReserva();

}  // namespace talonarios
