#pragma once
// Payment accounts, banks and cheques, the part of module `ast` the totals and payment-means dialog asks:
// what kind of payment an account stands for, the payment accounts as a help text, the bank of a bank
// account and the account of a bank, and the checks of a cheque number. These only read; none of them traps
// errors: a failure reaches the caller.
#include <QString>
#include <QtGlobal>

class Recordset;

// Digits and end positions of the chart of accounts' levels, read from the "Digitos_" keys. Reloaded by
// BancoDeCuenta and CuentasDeBanco at every call.
struct NivelesPlanCuentas {
    qint16 Capitulo = 0, SubCapitulo = 0, Rubro = 0, SubRubro = 0, Cuenta = 0, SubCuenta = 0;
    qint16 TotalDigitos = 0;
    qint16 FinCapitulo = 0, FinSubCapitulo = 0, FinRubro = 0, FinSubRubro = 0, FinCuenta = 0, FinSubCuenta = 0;
    qint16 LargoTotal = 0;
};
extern NivelesPlanCuentas gNivelesPlanCuentas;
void LeeDigitosPlanCuentas();
void LeePosicionesPlanCuentas();

// The account checks of a payment row. Both codes empty, or an account not found: false and the outputs
// left alone (the cash check clears its description first). A found account gives its trimmed description
// back whatever the answer.
// A cash or withholding account ("EF", "RI", "RG", "RB"): the full code by Codigo, else the short code by
// CodigoOpcional and then by Codigo.
bool ValidaCuentaEfectivo(const QString& codigoOpcional, QString& descripcion, const QString& codigo);
// A bank account paid by cheque (TipoVista "BC", "CH"): the short code by CodigoOpcional, else the full code
// by Codigo; `codigo` receives the account's trimmed Codigo.
bool ValidaCuentaBanco(const QString& codigoOpcional, QString& codigo, const QString& noUsado, QString& descripcion);
// A cheque account ("CH") and a card account ("TJ"): the full code by Codigo, else the short code by
// CodigoOpcional.
bool ValidaCuentaCheque(const QString& codigoOpcional, QString& descripcion, const QString& codigo);
bool ValidaCuentaTarjeta(const QString& codigoOpcional, QString& descripcion, const QString& codigo);

// The short codes of the payment accounts, each after " , " (empty when there is none); `lineas` gets
// "<short code>: <description>" and a line end per account, `codigos` the full codes as " , <code>".
QString ListaCuentasMedioDePago(QString& lineas, QString& codigos);

// The bank code of a bank account: the checkbook that names the account, else the bank the chart rule
// gives (when that bank exists), else "". An account shorter than the bank level comes back as it is.
// A bank title that is no level end of the chart is reported, and then only a checkbook can answer.
QString BancoDeCuenta(const QString& cuenta, const QString& noUsado = QStringLiteral("NOENVIADA"),
                      bool noUsado2 = false);
// The bank account (or, `diferido`, the deferred-payment account) of a bank code: the checkbook's, else
// the title followed by the bank's part of the chart. A text that is an account already (`cuentaDada`,
// or longer than the title) comes back when a checkbook names it, else "". A bank title that is no level
// end of the chart is reported, and then only a checkbook can answer ("" otherwise).
QString CuentasDeBanco(const QString& banco, bool diferido, bool cuentaDada);

// The cheque number lies in an enabled range (both ends included) of the bank and series. When it does
// not: with `mostrarRango`, the highest range of the series is told; when the series has no checkbook, the
// bank's checkbooks (or that it has none) are told always.
bool ValidaChequera(const QString& banco, const QString& serie, double numero, bool mostrarRango);
// A cheque number in its one form: its digits without leading zeros ("0" for zeros only); empty when the
// text (blanks around trimmed) is not made of the digits 0-9 only.
QString NumeroChequeNormal(const QString& numero);
// An own cheque already issued from the bank account. `nroComprobante` is the series, "-" and the number;
// the series is compared trimmed without regard to case, the number in its one form, so "A-020001" is the
// cheque "A-20001".
bool ExisteChequeFirmado(const QString& cuentaBanco, const QString& nroComprobante);
// A received cheque held in the portfolio; `rs` is left on it.
bool ExisteChequeEnCartera(const QString& banco, const QString& nroComprobante, Recordset& rs);
