/*
 * Formats money amounts, time lengths and log time stamps. FmtMoneda and ImporteRedondeado pass
 * through Redondear, which runs the decimals lookup and the reading of the amount as trapped steps
 * under the "FmtMoneda" error service. Moneda then either writes the text or rounds the value. The
 * time helpers convert between minutes and "h:m" or decimal-hour texts.
 */
#include "framework/Formatos.h"

#include "core/Terminal.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"

#include <cmath>
#include <optional>
#include <utility>

namespace {

QChar Separador(bool separadorPunto) { return separadorPunto ? QChar(u'.') : vb::SignoDecimal(); }

// The amount and its decimals, as trapped steps: 4 repeats a step, 5 goes on with the next, anything else
// leaves with nothing.
template <typename Importe>
std::optional<std::pair<Moneda, int>> Redondear(const Importe& leer, int decimales) {
    // Any result other than a completed run of both steps gives nothing, so callers fall back to
    // "" or a default Moneda.
    int n = 0;
    Moneda valor;
    const bool completo = EjecutarPasos(
        {
            {[&] { n = DecimalesDeMoneda(decimales); }},
            {[&] { valor = leer(); }},
        },
        gUtil().Servicio(QStringLiteral("FmtMoneda")));
    if (!completo)
        return std::nullopt;
    return std::pair{valor, n};
}

template <typename Importe>
QString Formatear(const Importe& leer, int decimales, bool separadorPunto) {
    const auto r = Redondear(leer, decimales);
    return r ? r->first.ToString(r->second, Separador(separadorPunto)) : QString();
}

// "#####00": at least two digits, a leading minus for negatives.
QString DosDigitos(qint64 v) {
    // For example, -5 gives "-05" and 123 gives "123".
    const QString d = QString::number(v < 0 ? -v : v).rightJustified(2, u'0');
    return v < 0 ? QStringLiteral("-") + d : d;
}

}  // namespace

QString FmtMoneda(const QString& importe, int decimales, bool separadorPunto) {
    // SinConvertir returns the text before any reading, so even a text that is not an amount comes
    // back as is.
    if (decimales == DecimalesMoneda::SinConvertir)
        return importe;
    return Formatear([&] { return gUtil().TextoAImporte(importe); }, decimales, separadorPunto);
}

QString FmtMoneda(const Moneda& importe, int decimales, bool separadorPunto) {
    if (decimales == DecimalesMoneda::SinConvertir)
        return importe.ToString();
    return Formatear([&] { return importe; }, decimales, separadorPunto);
}

Moneda ImporteRedondeado(const Moneda& importe, int decimales) {
    if (decimales == DecimalesMoneda::SinConvertir)
        return importe;
    const auto r = Redondear([&] { return importe; }, decimales);
    return r ? r->first.Redondear(r->second) : Moneda();
}

// The order matters. A configured 0 goes on to the workstation's digits, and SinDecimales becomes
// 0 only after that test, so it never takes those digits. For example, gCantidadDecimales "-2"
// with Configurados gives 0. Any other negative, such as SinConvertir reaching here, raises an
// invalid-call error.
int DecimalesDeMoneda(int decimales) {
    int n = decimales;
    if (n == DecimalesMoneda::Configurados)
        n = vb::CInt(vb::Val(gCantidadDecimales));
    if (n == 0)
        n = gTerminal().DigitosMoneda();
    if (n == DecimalesMoneda::SinDecimales)
        n = 0;
    if (n < 0)
        vb::LanzarLlamadaNoValida(QStringLiteral("FmtMoneda"));
    return n;
}

QString ImportePlano(const Moneda& importe) { return importe.ToString().replace(u'.', vb::SignoDecimal()); }

double HoraAMinutos(const QString& hora, const QString& horas, const QString& minutos, bool soloHora) {
    auto porDosPuntos = [&] {
        // "1:30" gives 1*60 + 30 = 90, and "2" gives 120.
        const qsizetype p = hora.indexOf(u':');
        if (p >= 0)
            return vb::Val(hora.left(p)) * 60 + vb::Val(hora.mid(p + 1));
        return vb::Val(hora) * 60;
    };
    if (soloHora)
        return porDosPuntos();
    // A text read as a time gives its hour and minute; seconds are dropped.
    if (const auto t = vb::CDate(hora))
        return t->time().hour() * 60.0 + t->time().minute();
    if (!vb::Trim(hora).isEmpty())
        return porDosPuntos();
    // Reached only when `hora` is blank.
    const double h = vb::Val(horas), m = vb::Val(minutos);
    if (h > 0 || m > 0)
        return h * 60 + m;
    return 0;
}

QString MinutosAHora(double minutos, qint32& horas, qint32& minutosRestantes) {
    return MinutosAHora(minutos, Cfg(QStringLiteral("SeparadorHora")), horas, minutosRestantes);
}

QString MinutosAHora(double minutos, QString separador, qint32& horas, qint32& minutosRestantes) {
    if (vb::Trim(separador).isEmpty())
        separador = QStringLiteral(":");

    // For example, 125 gives 2 hours and 5 minutes and "02:05".
    const qint32 total = vb::CLng(minutos);
    horas = total / 60;
    minutosRestantes = total % 60;
    if (separador != QStringLiteral("."))
        return DosDigitos(horas) + separador + DosDigitos(minutosRestantes);

    // "#####.00": two decimals, no digit before the point below 1.
    QString t = QString::number(minutos / 60.0, 'f', 2);
    // A small negative such as -0.2 minutes would otherwise print "-0.00".
    if (t == QStringLiteral("-0.00"))
        t = QStringLiteral("0.00");
    // Drops the zero before the point: "0.50" becomes ".50" and "-0.50" becomes "-.50".
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QStringLiteral("-0.")))
        t.remove(1, 1);
    return t;
}

QString FormatoFechaHora() { return QStringLiteral("dd/mm/yy hh:mm"); }
QString FormatoFecha() { return QStringLiteral("dd/mm/yy"); }
QString FormatoHora() { return QStringLiteral("hh:mm"); }

QString FechaHoraRegistro() { return FechaHoraRegistro(QDateTime::currentDateTime()); }

QString FechaHoraRegistro(const QDateTime& momento) {
    QDateTime m = momento;
    // Seconds and milliseconds are zeroed, so two moments in the same minute give the same text.
    m.setTime(QTime(m.time().hour(), m.time().minute()));
    return vb::FechaHoraIso(m);
}
