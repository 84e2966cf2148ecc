#pragma once
// The text, number and date rules of the original platform that the rest of the program relies on (its
// colours are the platform's: platform/Colores.h). Everything here is locale-independent unless a function says otherwise: numbers are
// read and written with "." as the decimal point.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>
#include <string>

namespace vb {

// Error numbers raised by these functions (ErrorVB::Numero).
constexpr long ErrLlamadaNoValida = 5;    // "Llamada a procedimiento o argumento no válidos"
constexpr long ErrDesbordamiento = 6;     // "Desbordamiento"
constexpr long ErrDivisionPorCero = 11;   // "División por cero"
constexpr long ErrTiposNoCoinciden = 13;  // "No coinciden los tipos"

[[noreturn]] void LanzarLlamadaNoValida(const QString& origen = {});
[[noreturn]] void LanzarDesbordamiento(const QString& origen = {});
[[noreturn]] void LanzarDivisionPorCero(const QString& origen = {});
[[noreturn]] void LanzarTiposNoCoinciden(const QString& origen = {});

// ---------------------------------------------------------------------------------------------
// Numbers in texts
// ---------------------------------------------------------------------------------------------

// A decimal number exactly as written, never passed through a double: value = digitos x 10^exponente.
struct NumeroDecimal {
    bool negativo = false;
    std::string digitos;   // '0'..'9' without leading zeros; empty means zero
    int exponente = 0;

    bool EsCero() const { return digitos.empty(); }
    // The nearest double (correctly rounded); +-inf when out of range.
    double ADouble() const;
    // Plain text with "." and no exponent, e.g. "-12.05"; "0" for zero.
    std::string ATexto() const;
};

// The leading number of a text: blanks, tabs and line ends before it are passed over; then an optional
// "+" or "-" (blanks after it allowed), digits with at most one "." as decimal point, and an optional exponent "E" or "e" with an
// optional sign and at least one digit. Reading stops at the first character that does not fit, so
// "12abc" is 12, "3*A" is 3, "1 2" is 1 and "abc", "", "-" and "." are 0. No "&H"/"&O" forms and no "D"
// exponent: codes such as "2D3" read as 2. `usados` receives the number of
// characters taken (0 when the text does not begin with a number).
NumeroDecimal NumeroInicial(const QString& texto, qsizetype* usados = nullptr);

// The workstation's decimal sign: its locale's (QLocale(), the default a program or test sets), "." or ","
// or another ("٫" U+066B in Arabic and Persian locales). The one writer of amounts for a person (FmtMoneda)
// writes it; NumeroCompleto and the reader of typed numbers take it back.
QChar SignoDecimal();

// The whole text as a number, or nothing when it is not one. Blanks around it and between the sign and
// the digits are allowed. The decimal separator may be "." or ",": when both appear, the last one is the
// decimal separator and the other groups thousands; when only one kind appears it is the decimal
// separator if it occurs once and a thousands separator if it occurs more than once ("1,5" is 1.5,
// "1.234.567" is 1234567). The workstation's own decimal sign when it is neither (SignoDecimal: "2٫5" is
// 2.5) is a decimal separator too, written once and with no "." or "," beside it. An exponent as in
// NumeroInicial is allowed. So whatever the workstation, it reads back exactly what FmtMoneda wrote.
std::optional<NumeroDecimal> NumeroCompleto(const QString& texto);

// The leading number of the text as a double (see NumeroInicial). Raises error 6 when it is out of range.
double Val(const QString& texto);

// True when the whole text is a number as NumeroCompleto reads it. An empty or blank text is not.
bool IsNumeric(const QString& texto);

// The whole text as a number (NumeroCompleto); error 13 when it is not a number, 6 when out of range.
double CDbl(const QString& texto);

// Rounding of a double to a whole number, halves to the even number; error 6 outside the type's range.
int32_t CLng(double valor);
int16_t CInt(double valor);
// A double rounded to a whole number, halves to the even number (no range check).
double RedondearPar(double valor);

// The platform's plain text of a number: up to 15 significant digits, "." as decimal point, no
// thousands separator and no trailing zeros; exponent form "1E+15", "1E-05" for very large or small
// values. Read back by Val, CDbl and the amount readers.
QString CStr(double valor);
QString CStr(long long valor);

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

enum class Comparacion { Binaria, Texto };   // Texto: without regard to case (Unicode case folding)

// Trim removes blanks (U+0020) only; tabs and line ends stay.
QString Trim(const QString& texto);
QString LTrim(const QString& texto);
QString RTrim(const QString& texto);

// Left/Right take at most n characters; a negative n raises error 5.
QString Left(const QString& texto, qsizetype n);
QString Right(const QString& texto, qsizetype n);
// Mid from the 1-based position `inicio`, `largo` characters (all the rest when negative, the default).
// A start beyond the end gives ""; a start below 1 raises error 5.
QString Mid(const QString& texto, qsizetype inicio, qsizetype largo = -1);
qsizetype Len(const QString& texto);

// 1-based position of `buscado` in `texto` from position `inicio`, 0 when absent. An empty `buscado`
// gives `inicio` (0 when `inicio` lies beyond the end of the text plus one). A start below 1 raises error 5.
qsizetype InStr(const QString& texto, const QString& buscado, Comparacion c = Comparacion::Binaria);
qsizetype InStr(qsizetype inicio, const QString& texto, const QString& buscado, Comparacion c = Comparacion::Binaria);
// 1-based position of the last occurrence, 0 when absent.
qsizetype InStrRev(const QString& texto, const QString& buscado, Comparacion c = Comparacion::Binaria);

QString UCase(const QString& texto);
QString LCase(const QString& texto);

// Every occurrence of `de` replaced by `a`; an empty `de` leaves the text as it is.
QString Replace(const QString& texto, const QString& de, const QString& a, Comparacion c = Comparacion::Binaria);

// Texts compared without regard to case over Unicode (full case folding of QString).
bool IgualTexto(const QString& a, const QString& b);
// <0, 0, >0 like StrComp; Texto compares without regard to case.
int StrComp(const QString& a, const QString& b, Comparacion c = Comparacion::Binaria);

// n blanks; n copies of a character (the first of `c` for the text form). Negative n raises error 5.
QString Space(qsizetype n);
QString String(qsizetype n, QChar c);
QString String(qsizetype n, const QString& c);

// Code of the first character (error 5 for an empty text) and the character of a code.
int Asc(const QString& texto);
QString Chr(int codigo);

// ---------------------------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------------------------

// A date or date and time written with a pattern. Supported letters:
//   d dd       day (1 or 2 digits)                 yy yyyy   year of 2 or 4 digits
//   m mm       month; minutes when it follows h/hh (separators between them allowed) or precedes s/ss
//   h hh       hour of the 24-hour clock           n nn      minutes
//   s ss       seconds
// Any other character is copied as it stands ("/" and ":" are not replaced by the locale's
// separators); a character after "\" and text between double quotes are copied as they stand.
// Patterns in use: "dd/mm/yy hh:mm", "dd/mm/yy", "hh:mm", "dd/mm/yyyy", "yyyymmdd", "yyyy-mm-dd hh:nn:ss".
QString Format(const QDateTime& fechaHora, const QString& patron);
QString Format(const QDate& fecha, const QString& patron);

// A text read as a date and time. Accepted forms (blanks around allowed):
//   d/m/yyyy, d/m/yy (separators "/", "-" or "."), optionally followed by a blank and h:mm or h:mm:ss;
//   yyyy-mm-dd, optionally followed by "T" or a blank and hh:mm[:ss[.zzz]];
//   h:mm or h:mm:ss alone (the date is then 30/12/1899, the platform's day zero).
// Two-digit years 00-29 are 2000-2029 and 30-99 are 1930-1999. Nothing for any other text or an
// impossible date (31/02/2024).
std::optional<QDateTime> CDate(const QString& texto);
bool IsDate(const QString& texto);

// The workstation's short date form used by this program: "dd/mm/yyyy" (read back by CDate).
QString FechaCorta(const QDate& fecha);
// ISO forms used to store dates and send them to SQL: "yyyy-MM-dd" and "yyyy-MM-dd hh:mm:ss".
QString FechaIso(const QDate& fecha);
QString FechaHoraIso(const QDateTime& fechaHora);

}  // namespace vb
