/*
 * Maps price classes to price columns, reads a configured price class from a setting's text, and
 * gives a currency's rate to the local currency. A setting that holds no valid class shows one
 * critical message per key for as long as the key stays in ClavesAvisadas;
 * OlvidarAvisosClasePrecio empties that set, so every key can warn once again.
 */
#include "vouchers/totals/ClasesPrecio.h"

#include "framework/Cotizacion.h"
#include "core/Errores.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <QRegularExpression>
#include <QSet>

namespace {

// A function-local static, built on first use and shared by every call in the process.
QSet<QString>& ClavesAvisadas() {
    static QSet<QString> claves;
    return claves;
}

}  // namespace

// Class 0 is COSTO and classes 1 to 8 are PRECIO1 to PRECIO8; any other class throws
// ErrLlamadaNoValida naming it.
QString ColumnaPrecio(int clase) {
    if (clase < 0 || clase > 8)
        throw ErrorVB(vb::ErrLlamadaNoValida, QStringLiteral("Clase de precio fuera de rango: %1").arg(clase), 0,
                      QStringLiteral("ColumnaPrecio"));
    static const QString columnas[] = {QStringLiteral("COSTO"),   QStringLiteral("PRECIO1"), QStringLiteral("PRECIO2"),
                                       QStringLiteral("PRECIO3"), QStringLiteral("PRECIO4"), QStringLiteral("PRECIO5"),
                                       QStringLiteral("PRECIO6"), QStringLiteral("PRECIO7"), QStringLiteral("PRECIO8")};
    return columnas[clase];
}

std::optional<int> ClasePrecioConfigurada(const QString& clave, const QString& valor, int minimo, int maximo,
                                          std::optional<int> siFalta) {
    const QString texto = valor.trimmed();
    // A blank value takes the fallback without any range check; with no fallback, a blank falls
    // through to the warning.
    if (texto.isEmpty() && siFalta)
        return siFalta;
    // One to four digits only, so "-1", "+2" or "3.0" are refused; "07" with a range of 0 to 8
    // gives 7.
    static const QRegularExpression entero(QStringLiteral(R"(^[0-9]{1,4}$)"));
    if (entero.match(texto).hasMatch()) {
        const int clase = texto.toInt();
        if (clase >= minimo && clase <= maximo)
            return clase;
    }
    // Keys are trimmed and case-folded, so "Clase" and " CLASE " share one warning.
    const QString clavePlegada = clave.trimmed().toCaseFolded();
    if (!ClavesAvisadas().contains(clavePlegada)) {
        ClavesAvisadas().insert(clavePlegada);
        ServicioMensajes::MsgBox(QStringLiteral("La clave de configuración %1 tiene el valor \"%2\", que no es una "
                                                "clase de precio válida.\r\nDebe ser un número entero de %3 a %4. "
                                                "Corríjala en la configuración.")
                                     .arg(clave.trimmed(), texto)
                                     .arg(minimo)
                                     .arg(maximo),
                                 vb::vbOKOnly | vb::vbCritical, QStringLiteral("Error de Configuración"));
    }
    return std::nullopt;
}

void OlvidarAvisosClasePrecio() { ClavesAvisadas().clear(); }

std::optional<Moneda> TasaAMonedaLocal(const QString& moneda, const QString& fecha) {
    QString codigo = moneda;
    QString dia = fecha;
    OrigenCotizacion origen = OrigenCotizacion::MonedaLocal;
    const Moneda tasa = ObtieneCotizacion(codigo, dia, &origen);
    // Local currency is 1; a read rate counts only when it is positive, and any other result gives
    // nothing.
    if (origen == OrigenCotizacion::MonedaLocal)
        return Moneda::DesdeEntero(1);
    if (origen == OrigenCotizacion::Leida && tasa.Signo() > 0)
        return tasa;
    return std::nullopt;
}
