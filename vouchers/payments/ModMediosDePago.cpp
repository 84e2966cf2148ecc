// The payment-means module: the currency window and the card-data window as a payment row asks for them,
// and the safe form of a card number.
#include "vouchers/payments/ModMediosDePago.h"

#include "components/Utilidades.h"
#include "framework/Cotizacion.h"
#include "platform/ControlesLista.h"
#include "platform/Errores.h"
#include "platform/Prompt.h"
#include "platform/Vb.h"
#include "vouchers/payments/FrmCotiz.h"
#include "vouchers/payments/FrmDatosTarjeta.h"

#include <QDebug>

namespace {

// The error service of these procedures: the user sees a fixed text (never a database's own words),
// the detail goes to the program's log. Retry and Ignore as everywhere; unattended, never a loop.
ServicioError ServicioFijo(const QString& procedimiento) {
    return [procedimiento, reintentos = 0](const ErrorVB& error) mutable -> int {
        qWarning().noquote() << procedimiento << "error" << error.Numero << error.Descripcion;
        const int r = ServicioMensajes::MsgBox(
            QStringLiteral("No se pudo completar la operación (%1). Reintente, o avise al administrador del sistema.")
                .arg(procedimiento),
            vb::vbCritical | vb::vbAbortRetryIgnore, QStringLiteral("Aviso al Operador"));
        if (r == vb::vbRetry && ++reintentos <= Utilidades::kMaxReintentosSinPersona) return RespuestaReintentar;
        if (r == vb::vbIgnore) return RespuestaContinuar;
        return 0;
    };
}

}  // namespace

QString NumeroTarjetaSeguro(const QString& texto) {
    QString t = vb::Trim(texto);
    if (t.startsWith(QStringLiteral("%b"), Qt::CaseInsensitive)) {
        t = t.mid(2);
        if (const qsizetype k = t.indexOf(u'&'); k >= 0) t = t.left(k);
    }
    t = gUtil().QuitarEspacios(t);
    if (t.size() <= 10) return t;
    return t.left(6) + QString(t.size() - 10, u'*') + t.right(4);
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
    if (!EjecutarPasos(pasos, ServicioFijo(QStringLiteral("PideCotizacion"))) || !seguir || !f.Aceptado())
        return false;
    cantidad = f.TxtCantidad->Text();
    cotizacion = vb::Trim(f.TxtCotiz->Text());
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
             f.SocioNro = NumeroTarjetaSeguro(socioNro);
             f.CuponNro = cuponNro;
             f.Cuotas = cuotas;
             f.Autorizacion = autorizacion;
             f.Observaciones = observaciones;
         }},
        {[&] { f.Show(vb::vbModal); }},
        {[&] {
             codigoCuenta = f.pCodigoCta;
             descripcionCuenta = f.pDescripcionCta;
             socioNro = NumeroTarjetaSeguro(f.SocioNro);
             cuponNro = f.CuponNro;
             cuotas = f.Cuotas;
             autorizacion = f.Autorizacion;
             observaciones = f.Observaciones;
         }},
    };
    const bool completo = EjecutarPasos(pasos, ServicioFijo(QStringLiteral("PideDatosTarjetaCredito")));
    return completo && f.Aceptado();
}
