// The payment-means module: the currency window and the card-data window as a payment row asks for them,
// and the safe form of a card number.
#include "vouchers/payments/ModMediosDePago.h"

#include "components/Utilidades.h"
#include "framework/Cotizacion.h"
#include "framework/Formatos.h"
#include "platform/ControlesLista.h"
#include "core/Errores.h"
#include "core/Prompt.h"
#include "core/Vb.h"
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

// A group: a run of digits with nothing between them (code point positions), its digits as 0-9.
struct Grupo {
    qsizetype desde = 0, hasta = 0;   // [desde, hasta)
    QString digitos;
};

std::vector<Grupo> Grupos(const std::u32string& t) {
    std::vector<Grupo> r;
    for (qsizetype i = 0; i < static_cast<qsizetype>(t.size()); ++i) {
        if (!EsDigito(t[i])) continue;
        if (r.empty() || r.back().hasta != i) r.push_back({i, i, QString()});
        r.back().hasta = i + 1;
        r.back().digitos += DigitoAscii(t[i]);
    }
    return r;
}

// The check digit every card number carries (Luhn).
bool Luhn(const QString& digitos) {
    int suma = 0;
    bool doble = false;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        int d = digitos[i].digitValue();
        if (doble) d = d * 2 > 9 ? d * 2 - 9 : d * 2;
        suma += d;
        doble = !doble;
    }
    return suma % 10 == 0;
}

// The card numbers of a text: runs of groups g[i..j] (13 to 19 digits) that are one. Close groups (at most
// three characters between them, as a card is typed) are one when laid out as a card's (one run, fours
// with a shorter last, 4-6-4, 4-6-5) or three or more of four digits or more parted by signs; far apart (a wrapped
// paste, words between) only when laid out as a card's and parted by blanks and signs alone, by one same
// separator, or with a right check digit. Close groups of shorter ones (dates, phone numbers) or with
// words between (invoice numbers in a sentence) are one only with a right check digit, and as a whole.
class Tarjetas {
public:
    explicit Tarjetas(const std::u32string& t) : t_(t), g_(Grupos(t)) {}

    const std::vector<Grupo>& GruposDelTexto() const { return g_; }

    // Every card window as [first group, last group]; a single group of more than 19 digits too (any
    // thirteen of them could be one).
    std::vector<std::pair<size_t, size_t>> Ventanas(bool tambienLargas) const {
        std::vector<std::pair<size_t, size_t>> r;
        for (size_t i = 0; i < g_.size(); ++i) {
            if (tambienLargas && g_[i].digitos.size() > 19) {
                r.emplace_back(i, i);
                continue;
            }
            qsizetype cifras = 0;
            for (size_t j = i; j < g_.size(); ++j) {
                cifras += g_[j].digitos.size();
                if (cifras > 19) break;
                if (cifras >= 13 && EsTarjeta(i, j)) r.emplace_back(i, j);
            }
        }
        return r;
    }

private:
    std::u32string Entre(size_t k) const { return t_.substr(g_[k].hasta, g_[k + 1].desde - g_[k].hasta); }
    bool Cerca(size_t k) const { return g_[k + 1].desde - g_[k].hasta <= 3; }

    bool ComoTarjeta(size_t i, size_t j) const {
        const size_t n = j - i + 1;
        if (n == 1) return true;
        const auto largo = [&](size_t k) { return g_[i + k].digitos.size(); };
        if (n == 3 && largo(0) == 4 && largo(1) == 6 && (largo(2) == 4 || largo(2) == 5)) return true;
        for (size_t k = 0; k + 1 < n; ++k)
            if (largo(k) != 4) return false;
        return largo(n - 1) >= 1 && largo(n - 1) <= 4;
    }

    bool EsTarjeta(size_t i, size_t j) const {
        if (i == j) return true;
        QString digitos;
        for (size_t k = i; k <= j; ++k) digitos += g_[k].digitos;
        bool cerca = true;
        for (size_t k = i; k < j; ++k) cerca = cerca && Cerca(k);
        const bool forma = ComoTarjeta(i, j);
        bool sinLetras = true, iguales = true, deCuatro = true;
        const std::u32string primero = Entre(i);
        for (size_t k = i; k < j; ++k) {
            const std::u32string e = Entre(k);
            iguales = iguales && e == primero;
            for (char32_t c : e) sinLetras = sinLetras && !QChar::isLetter(c);
        }
        for (size_t k = i; k <= j; ++k) deCuatro = deCuatro && g_[k].digitos.size() >= 4;
        const bool entera = (i == 0 || !Cerca(i - 1)) && (j + 1 == g_.size() || !Cerca(j));
        if (cerca) {
            // Typed close, in three groups or more of four digits or more with signs between: a card however
            // grouped (two such groups are an invoice number's).
            if (forma || (deCuatro && sinLetras && j - i >= 2)) return true;
            // Halves of four digits or more stay one beside a short number (instalments typed after it).
            return (entera || (deCuatro && sinLetras)) && Luhn(digitos);
        }
        // A card wrapped or spaced in halves (8 and 8) has no card layout but still its check digit.
        return (forma && (sinLetras || iguales || Luhn(digitos))) || (deCuatro && sinLetras && entera && Luhn(digitos));
    }

    const std::u32string& t_;
    std::vector<Grupo> g_;
};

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
    const std::u32string t = Ucs4(texto);
    return !Tarjetas(t).Ventanas(false).empty();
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
    // Each card number, from its first digit to its last (what stands between its groups with it), in its
    // safe form; card numbers that share a group are one stretch. A run longer than a card is masked too.
    const std::u32string u = Ucs4(t);
    const Tarjetas tarjetas(u);
    const std::vector<Grupo>& g = tarjetas.GruposDelTexto();
    std::vector<std::pair<size_t, size_t>> tramos;
    for (const auto& v : tarjetas.Ventanas(true)) {
        if (!tramos.empty() && v.first <= tramos.back().second)
            tramos.back().second = std::max(tramos.back().second, v.second);
        else
            tramos.push_back(v);
    }
    std::u32string r;
    qsizetype desde = 0;
    for (const auto& [i, j] : tramos) {
        QString digitos;
        for (size_t k = i; k <= j; ++k) digitos += g[k].digitos;
        r += u.substr(desde, g[i].desde - desde);
        r += Ucs4(DigitosSeguros(digitos));
        desde = g[j].hasta;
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
    int n = 0;
    // A configured count that is none is told as the formatter tells it; the amounts then keep none.
    EjecutarPasos({{[&] { n = DecimalesDeMoneda(DecimalesMoneda::Configurados); }}},
                  gUtil().Servicio(QStringLiteral("FmtMoneda")));
    return std::clamp(n, 0, 4);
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
