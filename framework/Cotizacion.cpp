#include "framework/Cotizacion.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"

#include <exception>
#include <optional>

namespace {

bool EsMonedaExtranjera(const QString& codigo) {
    return codigo == u"2" || codigo == u"3" || codigo == u"4" || codigo == u"5";
}

Moneda Resultado(Moneda valor, OrigenCotizacion o, OrigenCotizacion* origen) {
    if (origen)
        *origen = o;
    return valor;
}

// The rate of a foreign currency stored for the day. Rows may carry a time of day on some databases,
// so the whole day is taken rather than an equality with one instant.
Moneda LeerCotizacion(const QString& codigo, const QDate& dia, OrigenCotizacion* origen) {
    try {
        const QString sql = QStringLiteral("select * from ta_cotizacion  with(nolock)  where fecha_hora >= ") +
                            AccesoDatos::ValorSql(dia, MarcaSql::Fecha) + QStringLiteral(" and fecha_hora < ") +
                            AccesoDatos::ValorSql(dia.addDays(1), MarcaSql::Fecha) +
                            QStringLiteral(" order by fecha_hora");
        Recordset rs;
        gDatos().ObtenerRecordset(sql, rs, 0, 1);
        if (!rs.HayFila())
            return Resultado(Moneda::DesdeEntero(1), OrigenCotizacion::SinFila, origen);
        const QVariant v = rs.Valor(QStringLiteral("Moneda") + codigo);
        if (v.isNull())
            return Resultado(Moneda(), OrigenCotizacion::SinValor, origen);
        return Resultado(gUtil().TextoAImporte(gUtil().ValorCampo(v)), OrigenCotizacion::Leida, origen);
    } catch (...) {
        // Rate 0, "not read": no caller takes it as a rate (none is proposed or priced); the log says why.
        qWarning("LeerCotizacion; no se leyó la cotización de la moneda %s del %s: %s", qUtf8Printable(codigo),
                 qUtf8Printable(dia.toString(Qt::ISODate)), qUtf8Printable(ComoErrorVB(std::current_exception()).Descripcion));
        return Resultado(Moneda(), OrigenCotizacion::NoLeida, origen);
    }
}

}  // namespace

Moneda ObtieneCotizacion(QString& moneda, QString& fecha, OrigenCotizacion* origen) {
    moneda = vb::Trim(moneda);
    if (moneda.isEmpty())
        return Resultado(Moneda::DesdeEntero(1), OrigenCotizacion::MonedaLocal, origen);
    if (vb::Trim(fecha).isEmpty())
        fecha = vb::FechaCorta(QDate::currentDate());
    if (!EsMonedaExtranjera(moneda))
        return Resultado(Moneda::DesdeEntero(1), OrigenCotizacion::MonedaLocal, origen);
    const auto fechaHora = vb::CDate(fecha);
    if (!fechaHora || !fechaHora->date().isValid())
        return Resultado(Moneda(), OrigenCotizacion::NoLeida, origen);
    return LeerCotizacion(moneda, fechaHora->date(), origen);
}

Moneda ObtieneCotizacion(const QString& moneda, const QDate& fecha, OrigenCotizacion* origen) {
    const QString codigo = vb::Trim(moneda);
    if (codigo.isEmpty() || !EsMonedaExtranjera(codigo))
        return Resultado(Moneda::DesdeEntero(1), OrigenCotizacion::MonedaLocal, origen);
    if (!fecha.isValid())
        return Resultado(Moneda(), OrigenCotizacion::NoLeida, origen);
    return LeerCotizacion(codigo, fecha, origen);
}

namespace {

QDateTime AlSegundo(const QDateTime& f) {
    const QTime t = f.time();
    return QDateTime(f.date(), QTime(t.hour(), t.minute(), t.second()));
}

// The server's date and time; raises when it cannot be read.
QDateTime LeerFechaDelServidor() {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("select getDate() as fecha"), rs, 0, 1);
    QDateTime f;
    if (rs.HayFila()) {
        const QVariant v = rs.Valor(QStringLiteral("Fecha"));
        if (v.typeId() == QMetaType::QDateTime)
            f = v.toDateTime();
        else if (!v.isNull())
            f = vb::CDate(v.toString()).value_or(QDateTime());
    }
    if (!f.isValid())
        throw ErrorVB(ErrNum::TipoNoCoincide, QStringLiteral("El servidor no dio su fecha"), 0,
                      QStringLiteral("FechaServidor"));
    return AlSegundo(f);
}

}  // namespace

QDateTime FechaParaCotizacion() {
    std::exception_ptr fallo;
    try {
        return LeerFechaDelServidor();
    } catch (...) {
        fallo = std::current_exception();   // raised below unless the operating date stands in
    }
    if (gUtilizarFechaDia) {
        if (const auto f = vb::CDate(Cfg(QStringLiteral("FECHAOPERHASTA"))))
            return *f;
    }
    std::rethrow_exception(fallo);
}

QDateTime FechaServidor() {
    // A date to show or to stamp: the workstation's clock stands in, and the failure is logged.
    std::optional<QDateTime> f;
    EjecutarPasos({{[&] { f = FechaParaCotizacion(); }}}, SoloAlRegistro(QStringLiteral("FechaServidor")));
    return f ? *f : AlSegundo(QDateTime::currentDateTime());
}
