#pragma once
// Record-existence and account lookups of the company database.
#include "core/AccesoDatos.h"
#include "core/Recordset.h"

#include <QString>

// Whether `Tabla` holds a row whose `Campo` equals `Valor`, or, when `Filtro` is not empty, a row that
// meets that condition (program text, never typed input; " WHERE " is put before it unless it holds
// one). `Tipo` says how `Valor` is compared:
//   8 text     the field trimmed on both sides against the value (not trimmed) as a quoted literal
//   7 date     a date (or a date literal between "'" or "#") sent as an ISO literal
//   3, 4, 5    the leading number of the value (0 when none), in plain digits with "." as decimal point
//   other      a number when the value is one, else a quoted text literal
// With `Registro`, it is (re)opened on the query and left open on the first row for the caller (cursor
// and lock types kept from its last opening unless `SoloLectura`); without it, a private recordset is
// used and closed. The SQL goes through the engine adaptation of gDatos(). Any failure shows the error
// in an Abort/Retry/Ignore box ("Aviso al Operador"): Retry runs the failing step again, Ignore goes
// on, Abort returns the result reached so far (false unless the presence test had run). `Tabla` and
// `Campo` must be plain SQL names.
bool ExisteRegistro(const QString& Tabla, const QString& Valor, const QString& Campo, Recordset* Registro = nullptr,
                    int Tipo = TipoValor::Texto, const QString& Filtro = QString(), bool SoloLectura = true);

// The account of MA_CUENTAS whose `Codigo` (or, with `PorCodigoOpcional`, whose `CodigoOpcional`) is
// `CodigoCuenta`, trying the other key when the first finds nothing. When found: true, `CodigoCuenta`
// is the account's Codigo and `PorCodigoOpcional` says which key matched (true: CodigoOpcional).
// `Registro` is left open on the last query (the account's row when found). No error is trapped.
bool ExisteCuenta(QString& CodigoCuenta, Recordset& Registro, bool SoloLectura, bool& PorCodigoOpcional);
