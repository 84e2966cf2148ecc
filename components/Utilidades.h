#pragma once
// The family's utility component: text and number conversions, codes, the error reporter, path
// and window helpers. One shared instance, gUtil(), made on first use.
#include "core/Moneda.h"
#include "core/Errores.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QWidget;

// Native error number of a database held by another connection (SQL Server's lock timeout; SQLite's busy
// and locked map to it), and the plain words every box about it adds.
constexpr long NativoBaseOcupada = 1222;
QString AvisoBaseOcupada();
// Whether the error is the company file found damaged: its refusal of a write, or SQLite unable to read a
// damaged page.
bool EsDanioDeLaBase(const ErrorVB& error);

class Utilidades {
public:
    // At most n characters of the text (n below 0 counts as 0).
    QString LimitarTexto(const QString& texto, qsizetype n) const;

    // Text to amount. A blank text gives 0. A whole number is read exactly ("." or "," as decimal point,
    // as vb::NumeroCompleto); any other text gives its leading number ("12abc" is 12, "abc" is 0).
    // More than four decimals round half to even; error 6 out of range.
    Moneda TextoAImporte(const QString& texto) const;
    // Text to a 32-bit integer: the number read as TextoADoble, rounded half to even; error 6 out of range.
    qint32 TextoAEntero(const QString& texto) const;
    // Text to double, by the same reading as TextoAImporte; error 6 out of range.
    double TextoADoble(const QString& texto) const;
    // The whole text is a number (vb::IsNumeric): blanks around, a sign, "." or "," as decimal point,
    // thousands separators, an exponent. A blank text is not.
    bool EsNumerico(const QString& texto) const;
    // The amount of a text that is wholly a number (EsNumerico, blanks around trimmed) an amount can hold;
    // none for any other text, a blank one included.
    std::optional<Moneda> ImporteCompleto(const QString& texto) const;

    // A field's or value's text; a null (or invalid) value gives "". See ValorATexto.
    QString ValorCampo(const QVariant& valor) const;
    // A value as text: texts as they are, whole numbers in digits, doubles as vb::CStr, amounts as
    // Moneda::ToString, Booleans "True"/"False", dates "dd/mm/yyyy" (with " hh:mm:ss" when a time is set),
    // null as "".
    QString ValorATexto(const QVariant& valor) const;

    // Words separated by blanks, tabs or line ends; an empty or blank text has 0.
    int CantidadPalabras(const QString& texto) const;
    // The text without every occurrence of the given characters (each argument may be a text; empty ones
    // are passed over).
    QString QuitarCaracteres(const QString& texto, const QString& c1, const QString& c2 = QString(),
                             const QString& c3 = QString()) const;
    // Every `de` replaced by `a` (exact case); an empty `de` leaves the text as it is.
    QString Reemplazar(const QString& texto, const QString& de, const QString& a) const;
    // True when the code, trimmed, is made only of the digits 0-9 (at least one): it can be padded with
    // zeros as text. False for anything else, which the caller formats as a number instead.
    bool PruebaCodigo(const QString& texto) const;
    // The text without any blank (card numbers, voucher type codes).
    QString QuitarEspacios(const QString& texto) const;
    // The code right-aligned to `ancho` with leading blanks, as codes are stored: the text is trimmed of
    // blanks first; a trimmed text as long as the width or longer comes back trimmed and whole, never cut
    // (so prepared literals such as "'   1'" and markers such as "NULL" pass through).
    QString AlinearCodigo(const QString& texto, int ancho = 4) const;

    // The error service: shows the error (Abort, Retry, Ignore) through ServicioMensajes and answers
    // 4 (retry the failing step), 5 (go on with the next one) or 3 (leave). When nobody can answer
    // (scripted prompts, a display-less platform, no widget application), the same error answered with
    // retry kMaxReintentosSinPersona times in a row is then answered with 3 without asking, so an
    // unattended run never loops; without a widget application nothing is shown and the answer is 3.
    // The error is also written to the program's log (qWarning). Given `texto`, the box says those fixed
    // words, titled "Aviso al Operador", instead of the error's own: a database's words (its tables, its
    // statement) then reach the log only.
    int ReportarError(const ErrorVB& error, const QString& procedimiento = QString(), const QString& texto = QString());
    // ReportarError as a ServicioError for EjecutarPasos.
    ServicioError Servicio(const QString& procedimiento = QString(), const QString& texto = QString());
    static constexpr int kMaxReintentosSinPersona = 3;

    // A reversible encoding of a text into hexadecimal digits, so it can stand in an INI file. It is
    // obfuscation, not encryption: anyone with the program can decode it. Decodificar of a text that is
    // not such an encoding gives "".
    QString Codificar(const QString& texto) const;
    QString Decodificar(const QString& texto) const;

    // The folder of a path with its trailing separator: an existing file gives its folder; anything
    // else is taken as a folder ("/opt/app" and "/opt/app/" both give "/opt/app/"). "" stays "".
    QString CarpetaDeRuta(const QString& ruta) const;

    // The workstation's window look. Windows take the application's style and palette, so nothing is
    // changed here beyond giving a window without a title the application's name; kept as the one
    // place to change the look of every window.
    void AspectoFormulario(QWidget* ventana) const;
    // Window set-up on load: the workstation look (AspectoFormulario) and, unless
    // `conservarPosicion`, a top-level window is centred over its parent or the screen.
    void PrepararFormulario(QWidget* ventana, bool conservarPosicion = false);
    // Window geometry saved to / restored from the user's settings (ArchivoVentanas), by the window's
    // objectName (else its class name) and the optional `clave`. Restoring without a saved geometry
    // leaves the window as it is.
    void GuardarFormulario(QWidget* ventana, const QString& clave = QString());
    void RestaurarFormulario(QWidget* ventana, const QString& clave = QString());
    // The settings file of the window operations: "ventanas.ini" in the configuration folder of gIni().
    QString ArchivoVentanas() const;
    void FijarArchivoVentanas(const QString& ruta);   // tests; "" restores the default

    // The value is in the list: texts compared trimmed and without regard to case.
    bool EstaEnLista(const QString& valor, const QStringList& lista) const;
    bool EstaEnLista(const QVariant& valor, const QVariantList& lista) const;

private:
    QString archivoVentanas_;
    QString ultimoError_;
    int reintentosSeguidos_ = 0;
    bool danioAvisado_ = false;   // the damaged file's refusal told in the action running now
};

// The shared instance, made on first use; LiberarUtil releases it (a later use makes a new one).
Utilidades& gUtil();
void LiberarUtil();
