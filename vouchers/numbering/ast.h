#pragma once
// Booklet numbering, used-number recording and accounting entry numbers of the voucher library.
// Booklets are the TALONARIO rows of V_TA_CPTE (and, for some systems, TA_Comprobantes); a booklet keeps
// per letter a default branch, a counter (the number it offers next), a range and an expiry.
//
//   vouchers/numbering/ast_Numeracion.cpp   TcNumeracion, Obtener_Nro_Comprobante(_Contable)
//   vouchers/numbering/ast_Registro.cpp     ValidaLetraYRango, ActualizaNumeroComprobante
//   vouchers/numbering/ast_Asientos.cpp     ExisteAsiento, ObtieneTipoRegCont, ValidaTCRegistraciones
//   vouchers/numbering/ast_MediosPago.cpp   payment accounts, banks, checkbooks and cheques
#include <QString>
#include <QVariant>
#include <QtGlobal>

#include <functional>

// The booklet last chosen by Obtener_Nro_Comprobante_Contable or matched by ValidaLetraYRango; 0 at start.
extern int gTalonario;

// ---- booklets and the next free number ----

// The type whose booklets number `tc`: the value of key "NUM_" + type when set, else `tc` itself.
QString TcNumeracion(const QString& tc);

// The next free number of a type: chooses the booklet (see below) and, with `verificar`, moves the number
// past the highest number already used in the type's movement table. `sucursal` and `letra` may come
// in starred ("*0005": a filter) and come back as the booklet's. `numero` is 8 digits; "1" when the type
// has no booklet. False, with `numero` as passed and a message, when every booklet is full (also when
// moving past the used numbers would leave the 8 digits) or expired.
bool Obtener_Nro_Comprobante(QString& tc, QString& sucursal, QString& numero, QString& letra,
                             bool& modificaNumeracion, bool verificar, const QString& noUsado,
                             const QString& unidadNegocio);
// Chooses the booklet of the numbering type `tc` for the branch, letter and business unit, and reads the
// number it offers (`numero`) and the letter's last number (`hasta`). `fecha` (empty: none) skips
// expired booklets. False when every booklet visited is full or expired (`numero` left as passed).
bool Obtener_Nro_Comprobante_Contable(const QString& tc, QString& sucursal, QString& numero, QString& letra,
                                      bool& modificaNumeracion, const QString& fecha, const QString& unidadNegocio,
                                      QString& hasta);

// Takes the next free number of a type for this run: the number Obtener_Nro_Comprobante proposes is
// reserved in V_MV_CTROL_CPTE (holder: this run: workstation, user and process) and recorded in its booklet in one
// transaction; a number reserved meanwhile by another run is passed over. False when no number could be
// taken (every booklet full, or the database refused).
bool TomarNumeroComprobante(const QString& tc, QString& sucursal, QString& numero, QString& letra,
                            const QString& unidadNegocio);
// What TomarNumeroComprobante does, with the number proposed by `proponer` (branch, 8-digit number and
// letter, from the caller's values; false: no number) and the booklet looked up under `sistema` as well.
using PropuestaNumero = std::function<bool(QString& sucursal, QString& numero, QString& letra)>;
bool ReservarNumeroPropuesto(const QString& tc, const QString& sistema, const PropuestaNumero& proponer,
                             QString& sucursal, QString& numero, QString& letra);

// ---- letter and range validation, recording a used number ----

// The letter is one of A, B, C, E, R, X, M (empty: "X") and the number lies in its booklet's range and
// is not expired; `mensaje` says why not. Leaves the booklet in gTalonario.
bool ValidaLetraYRango(const QString& tc, const QString& sucursal, const QString& numero, QString& letra,
                       QString& mensaje, const QString& fecha);

// Records a used number: the booklet's counter for the letter becomes `numero` (the used number plus
// one), only forward. `comoTexto`: the statements are appended to `sentencias` for the caller's batch
// (with the reservation row of V_MV_CTROL_CPTE for the "Contable" system, "OC", or `forzarControl`);
// otherwise the counter is written at once in one transaction. Returns false, with nothing recorded and
// `sentencias` as it was, when the letter, branch or booklet does not allow the recording.
bool ActualizaNumeroComprobante(QString& tc, const QString& sistema, const QString& sucursal, const QString& numero,
                                QString& letra, bool comoTexto, QString& sentencias, bool forzarControl = false,
                                bool sinSentenciaContador = false);

// ---- accounting entries ----

// A voucher (and account, when given) has lines in MV_ASIENTOS; `asiento` gets "mm - nnnnnn".
bool ExisteAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                   QString& asiento, const QString& cuenta = QString(), bool sinBloqueo = true);
// The sub-journal code of a voucher type as stored; four blanks when it has none; "" when the lookup failed.
QString ObtieneTipoRegCont(const QString& tc);
// The next entry number of a month, period and record type (1 for the first).
qint32 ValidaTCRegistraciones(const QVariant& mes, const QVariant& periodo, const QVariant& tipoRegistro);
// The entry number of a voucher's entry as an SQL expression, for lines that run later in the caller's
// batch: the number the voucher's lines written before it in that batch carry, else the number
// ValidaTCRegistraciones would give when it runs. Two entries built before either runs never share one.
QString ExpresionNumeroAsiento(int mes, const QString& periodo, const QString& tipoRegistro, const QString& tc,
                               const QString& sucursal, const QString& numero, const QString& letra);

// ---- payment accounts, banks and cheques (ast_MediosPago.cpp) ----
// These only read; none of them traps errors: a failure reaches the caller.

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
