/*
 * Collects the program's shared helpers in one lazily made instance: text-to-number and
 * value-to-text conversions, list and code checks, the error service that decides what the user
 * sees for a failure, a reversible hex encoding of text, and saving and restoring window geometry
 * in an INI file. The error service keeps state between calls (the last error's key, the
 * consecutive retries, and whether a damage notice was already shown), so it must be reached
 * through gUtil() at the moment of the error. Window geometry goes through gIni under the section
 * Ventanas, keyed by the window's name.
 */
#include "components/Utilidades.h"

#include "core/AccesoDatos.h"
#include "core/ArchivoIni.h"
#include "core/Terminal.h"
#include "platform/Dialogos.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QStringDecoder>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <cmath>
#include <memory>

namespace {

// Owned here; LiberarUtil destroys it and the next gUtil() makes a fresh one, losing the error
// service's counters.
std::unique_ptr<Utilidades> gInstancia;

// The number a text stands for: the whole text when it is a number, else its leading number.
vb::NumeroDecimal LeerNumero(const QString& texto) {
    if (auto n = vb::NumeroCompleto(texto))
        return *n;
    return vb::NumeroInicial(texto);
}

}  // namespace

Utilidades& gUtil() {
    if (!gInstancia)
        gInstancia = std::make_unique<Utilidades>();
    return *gInstancia;
}

void LiberarUtil() {
    gInstancia.reset();
}

// ---------------------------------------------------------------------------------------------
// Texts and numbers
// ---------------------------------------------------------------------------------------------

QString Utilidades::LimitarTexto(const QString& texto, qsizetype n) const {
    // A negative length gives an empty text instead of being passed on to left().
    return texto.left(n < 0 ? 0 : n);
}

Moneda Utilidades::TextoAImporte(const QString& texto) const {
    // A blank text is a zero amount; a text that does not parse as a whole amount is read by its
    // leading number.
    if (vb::Trim(texto).isEmpty())
        return Moneda();
    if (auto m = Moneda::LeerTexto(texto))
        return *m;
    return Moneda::DesdeNumeroInicial(texto);
}

double Utilidades::TextoADoble(const QString& texto) const {
    const double v = LeerNumero(texto).ADouble();
    // An infinite result, a number past the double range, is raised as an overflow instead of
    // being returned.
    if (std::isinf(v))
        vb::LanzarDesbordamiento(QStringLiteral("TextoADoble"));
    return v;
}

qint32 Utilidades::TextoAEntero(const QString& texto) const {
    return vb::CLng(TextoADoble(texto));
}

bool Utilidades::EsNumerico(const QString& texto) const {
    return vb::IsNumeric(texto);
}

std::optional<Moneda> Utilidades::ImporteCompleto(const QString& texto) const {
    // Gives no value for a text that is not numeric as a whole after trimming, or that the
    // conversion refuses by throwing.
    const QString t = vb::Trim(texto);
    if (!EsNumerico(t))
        return std::nullopt;
    try {
        return TextoAImporte(t);
    } catch (const std::exception&) {
        return std::nullopt;   // past what an amount holds
    }
}

QString Utilidades::ValorATexto(const QVariant& valor) const {
    if (!valor.isValid() || valor.isNull())
        return QString();
    // Moneda is a custom type with no fixed type id, so it is tested before the switch.
    if (valor.metaType() == QMetaType::fromType<Moneda>())
        return valor.value<Moneda>().ToString();
    switch (valor.metaType().id()) {
    case QMetaType::QString:
        return valor.toString();
    case QMetaType::Bool:
        return valor.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return vb::CStr(valor.toDouble());
    case QMetaType::QDate:
        return vb::FechaCorta(valor.toDate());
    case QMetaType::QDateTime: {
        const QDateTime fh = valor.toDateTime();
        // A date-time at exactly midnight shows only its short date; any other time is added after
        // the date.
        if (fh.time() == QTime(0, 0))
            return vb::FechaCorta(fh.date());
        // This pattern is in vb::Format's notation (nn for minutes), unlike the Qt pattern of the
        // QTime case below.
        return vb::Format(fh, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    }
    case QMetaType::QTime:
        return valor.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(valor.toByteArray());
    default:
        return valor.toString();
    }
}

QString Utilidades::ValorCampo(const QVariant& valor) const {
    return ValorATexto(valor);
}

int Utilidades::CantidadPalabras(const QString& texto) const {
    int n = 0;
    bool enPalabra = false;
    // A word starts at each non-blank character that follows a blank or the start, so "  ab\tc "
    // counts 2; only space, tab, CR and LF are blanks.
    for (QChar c : texto) {
        const bool blanco = c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
        if (!blanco && !enPalabra)
            ++n;
        enPalabra = !blanco;
    }
    return n;
}

QString Utilidades::QuitarCaracteres(const QString& texto, const QString& c1, const QString& c2,
                                     const QString& c3) const {
    QString r = texto;
    // Empty arguments are skipped; each of the others removes every occurrence, applied in the
    // order c1, c2, c3.
    for (const QString* c : {&c1, &c2, &c3})
        if (!c->isEmpty())
            r.remove(*c);
    return r;
}

QString Utilidades::Reemplazar(const QString& texto, const QString& de, const QString& a) const {
    return vb::Replace(texto, de, a);
}

bool Utilidades::PruebaCodigo(const QString& texto) const {
    const QString t = vb::Trim(texto);
    if (t.isEmpty())
        return false;
    // Only ASCII digits pass: " 0123 " is true, while "-3" and "12.5" are false.
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString Utilidades::QuitarEspacios(const QString& texto) const {
    QString r = texto;
    // Only the space character is removed; tabs and line breaks stay.
    return r.remove(u' ');
}

QString Utilidades::AlinearCodigo(const QString& texto, int ancho) const {
    const QString t = vb::Trim(texto);
    // A text as wide as ancho or wider is returned trimmed but not cut; a shorter one is padded on
    // the left, so "42" at 5 gives "   42".
    if (t.size() >= ancho)
        return t;
    return t.rightJustified(ancho, u' ');
}

bool Utilidades::EstaEnLista(const QString& valor, const QStringList& lista) const {
    // Both sides are trimmed before the comparison, so " a" matches "a  ".
    const QString v = vb::Trim(valor);
    for (const QString& e : lista)
        if (vb::IgualTexto(vb::Trim(e), v))
            return true;
    return false;
}

bool Utilidades::EstaEnLista(const QVariant& valor, const QVariantList& lista) const {
    QStringList textos;
    textos.reserve(lista.size());
    // Each element is converted with ValorATexto, so the integer 5 and the text "5" match.
    for (const QVariant& e : lista)
        textos << ValorATexto(e);
    return EstaEnLista(ValorATexto(valor), textos);
}

// ---------------------------------------------------------------------------------------------
// Error service
// ---------------------------------------------------------------------------------------------

QString AvisoBaseOcupada() {
    return QStringLiteral("Otra estación de trabajo tiene ocupada la base de datos en este momento. Lo que se "
                          "intentaba no se guardó: puede reintentar sin riesgo.");
}

bool EsDanioDeLaBase(const ErrorVB& error) {
    if (error.Numero == ErrNum::BaseDaniada)
        return true;
    // SQLite's "database disk image is malformed" (and its extended forms) and "file is not a database".
    constexpr long kCorrupta[] = {11, 267, 523, 779, 1035, 26};
    // Other error numbers are not damage; the generic database error counts only with one of the
    // listed native codes.
    return error.Numero == ErrNum::BaseDeDatos &&
           std::find(std::begin(kCorrupta), std::end(kCorrupta), error.NumeroNativo) != std::end(kCorrupta);
}

int Utilidades::ReportarError(const ErrorVB& error, const QString& procedimiento, const QString& textoFijo) {
    // A damaged file refuses every write of an action, and SQLite every read of a damaged page; a file no longer in
    // its place (removed, moved, or replaced by a copy) every write, and every read it fails: told once, in its own
    // words, and the action left (each step of a load would otherwise ask again, and no retry brings it back).
    const bool fuera = error.Numero == ErrNum::BaseDeDatos && gDatos().ArchivoMovido(error.NumeroNativo);
    if (fuera || EsDanioDeLaBase(error)) {
        qWarning("%s", qUtf8Printable(error.Descripcion));
        // danioAvisado_ limits the notice to one box per action, while the log line above is still
        // written for each refusal.
        if (!danioAvisado_) {
            const bool hayVentanas = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
            const QString texto =
                fuera ? error.Descripcion + QStringLiteral("\n\nNo se hizo lo pedido.")
                : error.Numero == ErrNum::BaseDaniada
                    ? error.Descripcion + QStringLiteral(".\n\nNo se guardó nada.")
                    : QStringLiteral("La base de datos está dañada: no se pudo leer (%1).\n\nNo se hizo lo pedido. Avise "
                                     "al administrador para que la repare o la restaure de una copia.")
                          .arg(error.Descripcion);
            // The box is shown only where a window or a script can answer it; either way the
            // action is aborted.
            if (error.NumeroNativo != 1 && (hayVentanas || ServicioMensajes::Guionizado()))
                ServicioMensajes::MsgBox(texto, vb::vbOKOnly | vb::vbCritical,
                                         fuera ? QStringLiteral("Aviso al Operador") : QStringLiteral("Base de datos dañada"));
            // Until the action is over (the event loop takes over again), its other refusals say nothing.
            if (QCoreApplication::instance()) {
                danioAvisado_ = true;
                // The zero-delay timer runs once the event loop resumes, after the current action
                // returns, and clears the flag for the next action.
                QTimer::singleShot(0, QCoreApplication::instance(), [this] { danioAvisado_ = false; });
            }
        }
        return vb::vbAbort;
    }
    // The key identifies the error by number, native code, procedure and description; the same key
    // again continues the count of consecutive retries, and any other key restarts it.
    const QString clave = QStringLiteral("%1|%2|%3|%4")
                              .arg(error.Numero)
                              .arg(error.NumeroNativo)
                              .arg(procedimiento, error.Descripcion);
    if (clave != ultimoError_) {
        ultimoError_ = clave;
        reintentosSeguidos_ = 0;
    }
    // Nobody answers a scripted box, nor one on a display-less platform.
    const bool hayVentanas = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    const bool sinPersona = ServicioMensajes::Guionizado() || !hayVentanas || EntornoSinPantalla();
    qWarning("Error %ld en %s: %s", error.Numero,
             qUtf8Printable(procedimiento.isEmpty() ? error.Origen : procedimiento),
             qUtf8Printable(error.Descripcion));
    // Where nobody answers the box, retries could repeat without end: after
    // kMaxReintentosSinPersona retries in a row of the same error the call aborts and clears both
    // the count and the key.
    if (sinPersona && reintentosSeguidos_ >= kMaxReintentosSinPersona) {
        reintentosSeguidos_ = 0;
        ultimoError_.clear();
        return vb::vbAbort;
    }

    if (!hayVentanas && !ServicioMensajes::Guionizado())
        return vb::vbAbort;   // no window can be shown at all: leave, as the default button would

    // A fixed text replaces the whole default message, procedure line included, and changes the
    // box title; the busy-database notice is appended either way.
    QString texto = textoFijo;
    if (texto.isEmpty()) {
        texto = QStringLiteral("Error %1").arg(error.Numero);
        if (error.NumeroNativo != 0)
            texto += QStringLiteral(" (%1)").arg(error.NumeroNativo);
        texto += QStringLiteral(": ") + error.Descripcion;
    }
    if (error.NumeroNativo == NativoBaseOcupada)
        texto += QStringLiteral("\n\n") + AvisoBaseOcupada();
    const QString donde = procedimiento.isEmpty() ? error.Origen : procedimiento;
    if (textoFijo.isEmpty() && !donde.isEmpty())
        texto += QStringLiteral("\n\nProcedimiento: ") + donde;
    const int respuesta =
        ServicioMensajes::MsgBox(texto, vb::vbAbortRetryIgnore | vb::vbCritical | vb::vbDefaultButton1,
                                 textoFijo.isEmpty() ? QStringLiteral("Error") : QStringLiteral("Aviso al Operador"));

    // Retry keeps the key and counts; Ignore and Abort both clear the state, so the next failure
    // starts fresh.
    if (respuesta == vb::vbRetry) {
        ++reintentosSeguidos_;
        return RespuestaReintentar;
    }
    reintentosSeguidos_ = 0;
    ultimoError_.clear();
    if (respuesta == vb::vbIgnore)
        return RespuestaContinuar;
    return vb::vbAbort;
}

// The lambda copies both texts, so it can outlive the caller's strings.
ServicioError Utilidades::Servicio(const QString& procedimiento, const QString& texto) {
    // The instance of the moment of the error: a step may end the program (FinalizaSistema releases this one).
    return [procedimiento, texto](const ErrorVB& e) { return gUtil().ReportarError(e, procedimiento, texto); };
}

// ---------------------------------------------------------------------------------------------
// Encoding
// ---------------------------------------------------------------------------------------------

namespace {

// A fixed byte sequence mixed into the text; with the chaining below equal characters do not give
// equal digits. Only obfuscation: the sequence is in the program.
class Secuencia {
public:
    // A linear congruential step whose output is bits 16 to 23 of the new state; each new
    // Secuencia starts from the same state, so encoding and decoding must each make their own to
    // stay in step.
    quint8 Siguiente() {
        x_ = x_ * 1103515245u + 12345u;
        return static_cast<quint8>((x_ >> 16) & 0xFF);
    }
private:
    quint32 x_ = 0x52564C54u;
};

constexpr quint8 kInicial = 0x5A;

}  // namespace

QString Utilidades::Codificar(const QString& texto) const {
    const QByteArray b = texto.toUtf8();
    QByteArray c(b.size(), '\0');
    Secuencia s;
    // Each encoded byte also mixes in the previous encoded byte (kInicial for the first), so a
    // changed input byte changes every digit after it.
    quint8 previo = kInicial;
    for (qsizetype i = 0; i < b.size(); ++i) {
        const quint8 x = static_cast<quint8>(b[i]) ^ s.Siguiente() ^ previo;
        c[i] = static_cast<char>(x);
        previo = x;
    }
    // Two upper-case hex digits per UTF-8 byte: a 3-byte text gives 6 characters, and an empty
    // text gives "".
    return QString::fromLatin1(c.toHex().toUpper());
}

QString Utilidades::Decodificar(const QString& texto) const {
    const QString t = vb::Trim(texto);
    // Odd-length or non-hex input gives "", the same result as decoding an empty text.
    if (t.size() % 2 != 0)
        return QString();
    for (QChar ch : t)
        if (!ch.isDigit() && !(ch.toUpper() >= u'A' && ch.toUpper() <= u'F'))
            return QString();
    const QByteArray c = QByteArray::fromHex(t.toLatin1());
    QByteArray b(c.size(), '\0');
    Secuencia s;
    quint8 previo = kInicial;
    for (qsizetype i = 0; i < c.size(); ++i) {
        const quint8 x = static_cast<quint8>(c[i]);
        b[i] = static_cast<char>(x ^ s.Siguiente() ^ previo);
        // The chain runs on the encoded byte just read, mirroring Codificar, where previo was the
        // byte it wrote.
        previo = x;
    }
    // Stateless decoding reports invalid UTF-8 through hasError; such bytes, or a decoded NUL,
    // give "" instead of a partial text.
    auto utf8 = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString r = utf8(b);
    if (utf8.hasError() || r.contains(QChar(0)))
        return QString();
    return r;
}

// ---------------------------------------------------------------------------------------------
// Paths and windows
// ---------------------------------------------------------------------------------------------

QString Utilidades::CarpetaDeRuta(const QString& ruta) const {
    if (ruta.isEmpty())
        return QString();
    // A path ending in a separator is taken as a folder already and returned unchanged.
    if (ruta.endsWith(u'/') || ruta.endsWith(u'\\'))
        return ruta;
    const QFileInfo fi(ruta);
    // An existing file gives its folder with the trailing separator, so "/tmp/a.txt" gives
    // "/tmp/"; a bare existing file name gives "./".
    if (fi.exists() && !fi.isDir()) {
        const qsizetype sep = std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\'));
        return sep >= 0 ? ruta.left(sep + 1) : QStringLiteral("./");
    }
    // Anything else is taken as a folder and gets a separator, a backslash only when the path uses
    // backslashes and no slash: "C:\datos" gives "C:\datos\".
    const bool barraInvertida = ruta.contains(u'\\') && !ruta.contains(u'/');
    return ruta + (barraInvertida ? u'\\' : u'/');
}

void Utilidades::AspectoFormulario(QWidget* ventana) const {
    if (!ventana)
        return;
    // Only a top-level window with no title of its own takes the application's name.
    if (ventana->isWindow() && ventana->windowTitle().isEmpty() && QCoreApplication::instance())
        ventana->setWindowTitle(QCoreApplication::applicationName());
}

void Utilidades::PrepararFormulario(QWidget* ventana, bool conservarPosicion) {
    if (!ventana)
        return;
    AspectoFormulario(ventana);
    if (conservarPosicion || !ventana->isWindow())
        return;
    QRect area;
    // The window is centered on its parent's top-level window when that is visible, else on the
    // available area of its screen; with neither, the position is left alone.
    if (QWidget* padre = ventana->parentWidget(); padre && padre->window()->isVisible())
        area = padre->window()->frameGeometry();
    else if (QScreen* pantalla = ventana->screen())
        area = pantalla->availableGeometry();
    if (area.isValid()) {
        QRect g = ventana->frameGeometry();
        g.moveCenter(area.center());
        ventana->move(g.topLeft());
    }
}

QString Utilidades::ArchivoVentanas() const {
    if (!archivoVentanas_.isEmpty())
        return archivoVentanas_;
    return gIni().CarpetaConfiguracion() + QStringLiteral("ventanas.ini");
}

void Utilidades::FijarArchivoVentanas(const QString& ruta) {
    archivoVentanas_ = ruta;
}

namespace {

// The window's key in the section "Ventanas" of the file: its name, and the caller's key after "_".
QString ClaveVentana(const QWidget* ventana, const QString& clave) {
    QString nombre = ventana->objectName();
    if (nombre.isEmpty())
        nombre = QString::fromLatin1(ventana->metaObject()->className());
    if (!clave.isEmpty())
        nombre += u'_' + clave;
    // Slashes, backslashes and equal signs in the name become underscores, so the name cannot hold
    // the INI key-value separator or a path separator: "Frm/A" with key "2" gives
    // "Frm_A_2/Geometria".
    nombre.replace(u'/', u'_').replace(u'\\', u'_').replace(u'=', u'_');
    return nombre + QStringLiteral("/Geometria");
}

const QString kSeccionVentanas = QStringLiteral("Ventanas");

}  // namespace

// Read and written by the one INI reader of the program (gIni): only a plain file is opened, never a fifo or a
// link another user put under the name.
void Utilidades::GuardarFormulario(QWidget* ventana, const QString& clave) {
    if (!ventana)
        return;
    gIni().EscribirValor(ArchivoVentanas(), kSeccionVentanas, ClaveVentana(ventana, clave),
                         QString::fromLatin1(ventana->saveGeometry().toBase64()));
}

void Utilidades::RestaurarFormulario(QWidget* ventana, const QString& clave) {
    if (!ventana)
        return;
    const QByteArray g = QByteArray::fromBase64(
        gIni().LeerValor(ArchivoVentanas(), kSeccionVentanas, ClaveVentana(ventana, clave)).toLatin1());
    // A missing entry reads as empty bytes and leaves the window as it is.
    if (!g.isEmpty())
        ventana->restoreGeometry(g);
}
