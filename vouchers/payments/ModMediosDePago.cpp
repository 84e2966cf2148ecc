// The payment-means module: the currency window and the card-data window as a payment row asks for them,
// and the safe form of a card number.
#include "vouchers/payments/ModMediosDePago.h"

#include "components/Utilidades.h"
#include "framework/Cotizacion.h"
#include "framework/Formatos.h"
#include "platform/ControlesLista.h"
#include "platform/Errores.h"
#include "platform/Prompt.h"
#include "platform/Vb.h"
#include "vouchers/payments/FrmCotiz.h"
#include "vouchers/payments/FrmDatosTarjeta.h"

#include <QRegularExpression>

#include <algorithm>

ServicioError ServicioMediosDePago(const QString& procedimiento) {
    return gUtil().Servicio(
        procedimiento,
        QStringLiteral("No se pudo completar la operación (%1). Reintente, o avise al administrador del sistema.")
            .arg(procedimiento));
}

bool AtraparEnPagos(const QString& procedimiento, const std::function<void()>& cuerpo) {
    return EjecutarPasos({{cuerpo}}, ServicioMediosDePago(procedimiento));
}

namespace {

// A character that reads as one digit, in any script and any form (full-width, superscript, circled).
bool EsDigito(char32_t c) {
    const int v = QChar::digitValue(c);
    return v >= 0 && v <= 9;
}

// A digit in a card number as 0-9.
QChar DigitoAscii(char32_t c) { return QChar(u'0' + QChar::digitValue(c)); }

// The safe form of a card number: the first six and the last four characters kept.
QString DigitosSeguros(const QString& digitos) {
    if (digitos.size() <= 10) return digitos;
    return digitos.left(6) + QString(digitos.size() - 10, u'*') + digitos.right(4);
}

// A run of digits the card rule joins: from the first digit to the last (code point positions), and its
// digits as 0-9.
struct Corrida {
    qsizetype desde = 0, hasta = 0;   // [desde, hasta)
    QString digitos;
};

// The runs of digits of a text as the card rule joins them: a digit followed by at most three characters
// that are no digits and another digit belongs to the same run.
std::vector<Corrida> Corridas(const std::u32string& t) {
    std::vector<Corrida> r;
    qsizetype ultimo = -1;   // position of the last digit of the open run
    for (qsizetype i = 0; i < static_cast<qsizetype>(t.size()); ++i) {
        if (!EsDigito(t[i])) continue;
        if (ultimo < 0 || i - ultimo - 1 > 3) r.push_back({i, i, QString()});
        r.back().hasta = i + 1;
        r.back().digitos += DigitoAscii(t[i]);
        ultimo = i;
    }
    return r;
}

std::u32string Ucs4(const QString& s) {
    const QList<uint> u = s.toUcs4();
    return std::u32string(u.begin(), u.end());
}

QString DeUcs4(const std::u32string& s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }

// Where reader text begins in a text: "%b" or "%B" followed by a digit (the family's readers), or a
// card's second track, ";" and a card number ended by "=".
const QRegularExpression& InicioLector() {
    static const QRegularExpression re(QStringLiteral("(%[bB](?=[0-9])|;(?=[0-9]{12,19}=))"));
    return re;
}

}  // namespace

QString NumeroTarjetaSeguro(const QString& texto) {
    QString t = vb::Trim(texto);
    if (t.startsWith(QStringLiteral("%b"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        if (const qsizetype k = t.indexOf(u'&'); k >= 0) t = t.left(k);
    }
    return DigitosSeguros(gUtil().QuitarEspacios(SinNumeroDeTarjeta(t)));
}

bool TieneNumeroDeTarjeta(const QString& texto) {
    for (const Corrida& c : Corridas(Ucs4(texto)))
        if (c.digitos.size() >= 13 && c.digitos.size() <= 19) return true;
    return false;
}

qsizetype InicioTextoDeLector(const QString& texto) {
    const QRegularExpressionMatch m = InicioLector().match(texto);
    return m.hasMatch() ? m.capturedStart() : -1;
}

QString SinNumeroDeTarjeta(const QString& texto) {
    QString t = texto;
    // Reader text carries the number, the holder and the card's dates: only the number's safe form stays.
    if (const QRegularExpressionMatch m = InicioLector().match(t); m.hasMatch()) {
        const qsizetype inicio = m.capturedEnd();
        qsizetype fin = inicio;
        QString digitos;
        while (fin < t.size() && (t[fin].isDigit() || t[fin] == u' ' || t[fin] == u'-')) {
            if (t[fin].isDigit()) digitos += QChar(u'0' + t[fin].digitValue());
            ++fin;
        }
        t = t.left(m.capturedStart()) + DigitosSeguros(digitos);
    }
    // A run longer than a card is masked too: any thirteen of its digits could be one.
    const std::u32string u = Ucs4(t);
    std::u32string r;
    qsizetype desde = 0;
    for (const Corrida& c : Corridas(u)) {
        if (c.digitos.size() < 13) continue;
        r += u.substr(desde, c.desde - desde);
        r += Ucs4(DigitosSeguros(c.digitos));
        desde = c.hasta;
    }
    r += u.substr(desde);
    return DeUcs4(r);
}

CampoNumerico CampoImportePago() { return {QStringLiteral("Importe"), DecimalesDeImportes(), true}; }
CampoNumerico CampoDescuentosOtorgados() {
    return {QStringLiteral("Importe Descuentos Otorgados"), DecimalesDeImportes(), true};
}
CampoNumerico CampoCotizacion() { return {QStringLiteral("Cotización"), FrmCotiz::kDecimales, false}; }
CampoNumerico CampoCantidadMoneda() { return {QStringLiteral("Cantidad"), FrmCotiz::kDecimales, true}; }
CampoNumerico CampoClearing() { return {QStringLiteral("Clearing"), 0, false}; }
CampoNumerico CampoCuotas() { return {QStringLiteral("Cuotas"), 0, false, Moneda(1000)}; }

bool EsTarjetaEnImporte(const QString& texto) {
    const QString t = vb::Trim(texto);
    // Read by the typed rule only to see its digits: what it holds, not whether a field takes it.
    const NumeroLeido n = LeerNumeroTecleado(t, {QString(), 4, true});
    if (n.escrito.isEmpty())
        return TieneNumeroDeTarjeta(t);
    QString digitos = n.escrito;
    digitos.remove(u'-');
    const qsizetype punto = digitos.indexOf(u'.');
    const qsizetype entero = punto < 0 ? digitos.size() : punto;
    const qsizetype cifras = digitos.size() - (punto < 0 ? 0 : 1);
    const auto esTarjeta = [](qsizetype k) { return k >= 13 && k <= 19; };
    return esTarjeta(entero) || (entero < 13 && esTarjeta(cifras));
}

std::optional<Moneda> ImporteDeCeldaPago(const QString& texto) {
    if (EsTarjetaEnImporte(texto))
        return std::nullopt;
    const NumeroLeido n = LeerNumeroEscrito(texto, {QStringLiteral("Importe"), 4, true});
    if (n.Rechazado())
        return std::nullopt;
    return n.valor;
}

int DecimalesDeImportes() {
    const QString cero = FmtMoneda(Moneda(), DecimalesMoneda::Configurados, true);
    const qsizetype punto = cero.indexOf(u'.');
    return punto < 0 ? 0 : std::min(4, static_cast<int>(cero.size() - punto - 1));
}

bool MonedaExtranjera(const QString& codigo) {
    const vb::NumeroDecimal n = vb::NumeroInicial(codigo);
    if (n.negativo || n.EsCero()) return false;
    const long long enteros = static_cast<long long>(n.digitos.size()) + n.exponente;   // digits before the point
    if (enteros != 1) return enteros > 1;
    // One digit before the point: above 1 unless it is exactly 1.
    return n.digitos[0] > '1' || n.digitos.size() > 1;
}

bool PideCotizacion(QString& moneda, QString& cotizacion, QString& cantidad, QString& importe, QString& fecha) {
    FrmCotiz f;
    bool seguir = true;
    const std::vector<Paso> pasos = {
        {[&] {
             f.Cargar();
             f.TxtCantidad->Text(cantidad);
         }},
        {[&] { f.TxtImporte->Text(importe); }},
        {[&] {
             const int posicion = f.PosicionDeCodigo(moneda);
             if (posicion < 0) {
                 ServicioMensajes::MsgBox(QStringLiteral("La moneda de la cuenta (") + vb::Trim(moneda) +
                                              QStringLiteral(") no está en la tabla de monedas"),
                                          vb::vbCritical, FrmCotiz::kTituloAviso);
                 seguir = false;
                 return;
             }
             f.CmbMoneda->ListIndex(posicion);
         }},
        {[&] {
             if (!seguir) return;
             const auto d = vb::CDate(vb::Trim(fecha));
             f.FechaAsiento = d ? d->date() : QDate::currentDate();
         }},
        {[&] { f.CmbMoneda->Enabled(false); }},
        {[&] {
             if (!seguir) return;
             // A currency without a stored rate for the day gets no proposal: it is never taken as 1.
             QString codigo = vb::Trim(moneda), dia = fecha;
             OrigenCotizacion origen = OrigenCotizacion::NoLeida;
             const Moneda tasa = ObtieneCotizacion(codigo, dia, &origen);
             const bool conTasa = origen == OrigenCotizacion::Leida || origen == OrigenCotizacion::MonedaLocal;
             f.TxtCotiz->Text(conTasa ? tasa.ToString() : QString());
         }},
        {[&] {
             if (seguir) f.Show(vb::vbModal);
         }},
    };
    if (!EjecutarPasos(pasos, ServicioMediosDePago(QStringLiteral("PideCotizacion"))) || !seguir || !f.Aceptado())
        return false;
    cantidad = f.TxtCantidad->Text();
    // The rate the amount was computed with, in its one plain form.
    cotizacion = f.Cotizacion.ToString();
    importe = f.TxtImporte->Text();
    moneda = f.Moneda;
    return true;
}

bool PideDatosTarjetaCredito(QString& codigoCuenta, QString& descripcionCuenta, QString& socioNro, QString& cuponNro,
                             QString& cuotas, QString& autorizacion, QString& observaciones) {
    FrmDatosTarjeta f;
    const std::vector<Paso> pasos = {
        {[&] {
             f.pCodigoCta = codigoCuenta;
             f.pDescripcionCta = descripcionCuenta;
             // No card number reaches the window whole, whichever box held it.
             f.SocioNro = NumeroTarjetaSeguro(socioNro);
             f.CuponNro = SinNumeroDeTarjeta(cuponNro);
             f.Cuotas = SinNumeroDeTarjeta(cuotas);
             f.Autorizacion = SinNumeroDeTarjeta(autorizacion);
             f.Observaciones = SinNumeroDeTarjeta(observaciones);
         }},
        {[&] { f.Show(vb::vbModal); }},
        {[&] {
             codigoCuenta = f.pCodigoCta;
             descripcionCuenta = f.pDescripcionCta;
             socioNro = NumeroTarjetaSeguro(f.SocioNro);
             cuponNro = SinNumeroDeTarjeta(f.CuponNro);
             cuotas = SinNumeroDeTarjeta(f.Cuotas);
             autorizacion = SinNumeroDeTarjeta(f.Autorizacion);
             observaciones = SinNumeroDeTarjeta(f.Observaciones);
         }},
    };
    const bool completo = EjecutarPasos(pasos, ServicioMediosDePago(QStringLiteral("PideDatosTarjetaCredito")));
    return completo && f.Aceptado();
}
