#pragma once
// Amount, time and time-stamp formatting shared by the whole program.
#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include "core/Moneda.h"

// Decimals codes of FmtMoneda.
namespace DecimalesMoneda {
constexpr int Configurados = -1;   // gCantidadDecimales; 0 there means the workstation's currency digits
constexpr int SinDecimales = -2;
constexpr int SinConvertir = -3;   // the text comes back untouched
constexpr int Estacion = 0;        // the workstation's currency digits
}

// An amount given as text (read by Utilidades::TextoAImporte, exactly) with `decimales` decimals: a count
// above 0, or one of the codes above. The exact value is rounded half to even; no thousands separator;
// the workstation's decimal separator (vb::SignoDecimal) unless `separadorPunto` (the point, for a text sent
// to SQL). The one writer of amounts for a person: whatever the workstation's locale, the readers of text
// written by code (vb::NumeroCompleto, under TextoAImporte and LeerNumeroEscrito) read back exactly the
// value it wrote (ImporteRedondeado). Errors go to the error reporter as "FmtMoneda"; leaving gives "".
QString FmtMoneda(const QString& importe, int decimales, bool separadorPunto = false);
QString FmtMoneda(const Moneda& importe, int decimales, bool separadorPunto = false);
// The value FmtMoneda writes, without the text: the amount rounded half to even to the decimals of the
// code (an amount kept as shown). Errors as FmtMoneda's; leaving gives 0, as the reading of its "" does.
Moneda ImporteRedondeado(const Moneda& importe, int decimales);
// The decimals a code of FmtMoneda stands for (DecimalesMoneda::Configurados, a count, Estacion,
// SinDecimales); error 5 for a code that is neither.
int DecimalesDeMoneda(int decimales);
// The plain text of an amount for a person: no thousands separator, no trailing zeros, the workstation's
// decimal sign ("-1234,5" on a comma workstation). Read back by the same readers.
QString ImportePlano(const Moneda& importe);

// Minutes of a time text. With `soloHora` (what every caller passes): "h:m" gives h*60+m, a text without
// ":" its leading number times 60 (1.5 gives 90). Without it: a text that reads as a time first, then
// the same rule, then the leading numbers of `horas` and `minutos`. Errors reach the caller.
double HoraAMinutos(const QString& hora, const QString& horas, const QString& minutos, bool soloHora);

// Minutes as "hh<separator>mm" (configuration key "SeparadorHora", ":" when blank or missing; at least
// two digits each: 90 gives "01:30") or, when the key is exactly ".", as decimal hours "#####.00" (90 gives
// "1.50", 30 gives ".50"). In both forms `horas` and `minutosRestantes` receive the minutes rounded to a
// whole number (halves to even) split into whole hours and the remaining minutes. Errors reach the caller.
QString MinutosAHora(double minutos, qint32& horas, qint32& minutosRestantes);
// The same with the key's value already read (a caller formatting many times reads it once).
QString MinutosAHora(double minutos, QString separador, qint32& horas, qint32& minutosRestantes);

// The fixed patterns of the log rows and time stamps, in vb::Format letters.
QString FormatoFechaHora();   // "dd/mm/yy hh:mm"
QString FormatoFecha();       // "dd/mm/yy"
QString FormatoHora();        // "hh:mm"

// The workstation's current date and time to the minute as stored in log rows and time stamps and sent to SQL:
// ISO "yyyy-MM-dd hh:mm:00"
// (a start and an exit within one minute give equal texts).
QString FechaHoraRegistro();
QString FechaHoraRegistro(const QDateTime& momento);
