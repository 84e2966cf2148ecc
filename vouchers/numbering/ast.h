#pragma once
// Booklet numbering, used-number recording and accounting entry numbers of the voucher library.
// Booklets are the TALONARIO rows of V_TA_CPTE (and, for some systems, TA_Comprobantes); a booklet keeps
// per letter a default branch, a counter (the number it offers next), a range and an expiry.
//
//   vouchers/numbering/ast_Numeracion.cpp   TcNumeracion, Obtener_Nro_Comprobante(_Contable)
//   vouchers/numbering/ast_Registro.cpp     ValidaLetraYRango, ActualizaNumeroComprobante
//   vouchers/numbering/ast_Asientos.cpp     ExisteAsiento, ObtieneTipoRegCont, ValidaTCRegistraciones
// The payment accounts, banks and cheques of the module are the payment dialog's:
// vouchers/payments/ast_MediosPago.h.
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
// moving past the used numbers would leave the 8 digits) or expired. `despuesDe` and `hasta`: as for
// Obtener_Nro_Comprobante_Contable.
bool Obtener_Nro_Comprobante(QString& tc, QString& sucursal, QString& numero, QString& letra,
                             bool& modificaNumeracion, bool verificar, const QString& noUsado,
                             const QString& unidadNegocio, int despuesDe = 0, QString* hasta = nullptr);
// Chooses the booklet of the numbering type `tc` for the branch, letter and business unit, and reads the
// number it offers (`numero`) and the letter's last number (`hasta`, left as passed when the type has no
// booklet). `fecha` (empty: none) skips expired booklets; `despuesDe` (a TALONARIO) every booklet up to it, as
// if full. False when every booklet visited is full or expired (`numero` left as passed).
bool Obtener_Nro_Comprobante_Contable(const QString& tc, QString& sucursal, QString& numero, QString& letra,
                                      bool& modificaNumeracion, const QString& fecha, const QString& unidadNegocio,
                                      QString& hasta, int despuesDe = 0);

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

// Gives back a number ReservarNumeroPropuesto took for this run and nothing used: its reservation row goes,
// and its booklet (of V_TA_CPTE, or of TA_Comprobantes under `sistema`) offers it again while nobody took a
// later one: its counter goes back to where it stood before this run took the number (one past the number
// when that is not known, as for a number another run took). `sucNroLetra` is the 13-character voucher
// number. One transaction.
void DevolverNumeroReservado(const QString& tc, const QString& sistema, const QString& sucNroLetra);
// At a start: every number reserved by a run of this workstation and user that is gone (killed while it
// accepted a voucher) is given back as DevolverNumeroReservado gives one back, whatever its type; a number
// a later voucher passed over already stays a gap. How many reservations were released.
int LiberarNumerosAbandonados();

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

// A voucher (and account, when given) has lines in MV_ASIENTOS; `asiento` gets "mm - nnnnnn". A purchase of supplier
// `proveedor` (where the file keeps it): that supplier's lines, or lines stored without one.
bool ExisteAsiento(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                   QString& asiento, const QString& cuenta = QString(), bool sinBloqueo = true,
                   const QString& proveedor = QString());
// The sub-journal code of a voucher type as stored; four blanks when it has none; "" when the lookup failed.
QString ObtieneTipoRegCont(const QString& tc);
// The next entry number of a month, period and record type (1 for the first).
qint32 ValidaTCRegistraciones(const QVariant& mes, const QVariant& periodo, const QVariant& tipoRegistro);
// The entry number of a voucher's entry as an SQL expression, for lines that run later in the caller's
// batch: the number the voucher's lines written before it in that batch carry, else the number
// ValidaTCRegistraciones would give when it runs. Two entries built before either runs never share one. A purchase's
// voucher is its supplier's (`proveedor`, where the file keeps it).
QString ExpresionNumeroAsiento(int mes, const QString& periodo, const QString& tipoRegistro, const QString& tc,
                               const QString& sucursal, const QString& numero, const QString& letra,
                               const QString& proveedor = QString());
