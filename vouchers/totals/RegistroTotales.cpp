#include "vouchers/totals/RegistroTotales.h"

#include "framework/Formatos.h"
#include "platform/Vb.h"
#include "vouchers/totals/clsTotales.h"

#include <algorithm>

namespace {

Moneda ComoImporte(double v) { return Moneda::DesdeDouble(v); }

Moneda MenosPorcentaje(Moneda importe, double porcentaje) {
    if (porcentaje == 0 || importe.EsCero())
        return importe;
    return importe - clsTotales::PorcentajeDe(importe, porcentaje);
}

}  // namespace

std::optional<double> TasaDeTexto(const QString& texto) {
    if (vb::Trim(texto).isEmpty())
        return std::nullopt;
    const auto m = Moneda::LeerTexto(texto);
    if (!m)
        return std::nullopt;
    return m->ToDouble();
}

QString TextoDeTasa(double tasa) { return FmtMoneda(Moneda::DesdeDouble(tasa), DecimalesMoneda::Configurados); }

PartesDeTotal PartesDeTotalFinal(Moneda total, Moneda adicionales, double iva, double percepcionIva,
                                 double percepcionIb) {
    const double p = percepcionIva > 0 ? percepcionIva : 0;
    const double r = percepcionIb > 0 ? percepcionIb : 0;
    PartesDeTotal partes;
    const Moneda fijo = ComoImporte(adicionales.ToDouble() * (1 + p / 100 + r / 100));
    partes.neto = ComoImporte((total - fijo).ToDouble() / (1 + iva / 100 + p / 100 + r / 100));
    partes.iva = ComoImporte(partes.neto.ToDouble() * (iva / 100 + 1)) - partes.neto;
    const Moneda base = partes.neto + adicionales;
    if (p > 0)
        partes.percepcionIva = ComoImporte(base.ToDouble() * p / 100);
    if (r > 0)
        partes.percepcionIb = ComoImporte(ComoImporte(base.ToDouble() * r).ToDouble() / 100);
    return partes;
}

std::optional<double> PorcentajeDeSuBase(Moneda importe, Moneda base) {
    if (base.EsCero())
        return std::nullopt;
    return importe.ToDouble() * 100 / base.ToDouble();
}

std::array<NetoDeTasa, 3> NetosPorTasa(const RegistroTotales& r, const std::array<double, 3>& tasas,
                                       const std::array<double, 3>& descuentosPorClase, double descuentoGeneral,
                                       Moneda anticipo) {
    std::array<NetoDeTasa, 3> netos{};
    Moneda restante = anticipo > Moneda() ? anticipo : Moneda();
    for (size_t s = 0; s < 3; ++s) {
        Moneda neto;
        for (size_t k = 0; k < 3; ++k) neto += MenosPorcentaje(r.pNetoGravadoPorClaseYTasa[k][s], descuentosPorClase[k]);
        neto = MenosPorcentaje(neto, descuentoGeneral);
        if (neto > Moneda() && restante > Moneda()) {
            const Moneda quita = std::min(neto, restante);
            neto -= quita;
            restante -= quita;
        }
        netos[s].neto = neto;
        netos[s].iva = tasas[s] == 0 ? Moneda() : clsTotales::PorcentajeDe(neto, tasas[s]);
    }
    return netos;
}
