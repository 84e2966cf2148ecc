/*
 * Holds the program's declared identity in a function-local static. Only FijarIdentidadDelPrograma
 * writes it, and only with a trimmed, upper-cased value from the fixed list. IdentidadDelPrograma
 * and EsProgramaDeVentas read it.
 */
#include "framework/IdentidadPrograma.h"

#include "core/Errores.h"
#include "core/Vb.h"

namespace {
QString& Identidad() {
    static QString identidad;
    return identidad;
}
}  // namespace

QString IdentidadDelPrograma() { return Identidad(); }

void FijarIdentidadDelPrograma(const QString& identidad) {
    namespace I = IdentidadPrograma;
    // " ventas " is stored as "VENTAS"; an unknown text throws and leaves the previous identity in
    // place.
    const QString t = vb::Trim(identidad).toUpper();
    for (const char* valida : {I::Ninguna, I::Ventas, I::PuntoDeVenta, I::Pedidos, I::Compras})
        if (t == QLatin1String(valida)) {
            Identidad() = t;
            return;
        }
    throw ErrorVB(vb::ErrLlamadaNoValida, QStringLiteral("Identidad de programa desconocida"));
}

bool EsProgramaDeVentas() {
    namespace I = IdentidadPrograma;
    const QString& t = Identidad();
    return t == QLatin1String(I::Ventas) || t == QLatin1String(I::PuntoDeVenta) || t == QLatin1String(I::Pedidos);
}
