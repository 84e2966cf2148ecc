#include "vouchers/totals/RegistroTotales.h"

#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "platform/Errores.h"
#include "platform/Vb.h"
#include "vouchers/totals/clsTotales.h"

#include <algorithm>
#include <limits>

namespace {

Moneda MenosPorcentaje(Moneda importe, double porcentaje) {
    if (porcentaje == 0 || importe.EsCero())
        return importe;
    return importe - clsTotales::PorcentajeDe(importe, porcentaje);
}

// An amount as the totals boxes show it: rounded to the configured decimals.
Moneda Mostrado(Moneda m) { return gUtil().TextoAImporte(FmtMoneda(m, DecimalesMoneda::Configurados)); }

}  // namespace

NumeroDeCaja LeerNumeroDeCaja(const QString& texto) {
    NumeroDeCaja c;
    const auto n = vb::NumeroCompleto(texto);
    if (!n)
        return c;
    c.negativo = n->negativo;
    try {
        c.valor = Moneda::DesdeTexto(texto);
    } catch (const ErrorVB& e) {
        if (e.Numero != vb::ErrDesbordamiento)
            throw;
        c.estado = NumeroDeCaja::Desborda;
        return c;
    }
    c.estado = NumeroDeCaja::Numero;
    c.exacto = n->EsCero() || n->exponente >= -4;
    return c;
}

std::optional<double> TasaDeTexto(const QString& texto) {
    if (vb::Trim(texto).isEmpty())
        return std::nullopt;
    const NumeroDeCaja n = LeerNumeroDeCaja(texto);
    if (n.estado == NumeroDeCaja::NoEsNumero)
        return std::nullopt;
    if (n.estado == NumeroDeCaja::Desborda)
        return n.negativo ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return n.valor.ToDouble();
}

Moneda IvaDeTasa(Moneda neto, double tasa) {
    if (tasa == 0 || neto.EsCero())
        return Moneda();
    return clsTotales::PorcentajeDe(neto, tasa);
}

Moneda PercepcionIva(Moneda base, double P) {
    if (P <= 0 || base.EsCero())
        return Moneda();
    return clsTotales::PorcentajeDe(base, P);
}

Moneda PercepcionIb(Moneda base, double R) {
    if (R <= 0 || base.EsCero())
        return Moneda();
    return clsTotales::PorcentajeDe(base * Moneda::DesdeDouble(R), 1);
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

PartesPorTasa PartesDeTotalFinalPorTasa(const std::array<Moneda, 3>& brutos, const std::array<double, 3>& tasas,
                                        Moneda adicionales, Moneda aparte, Moneda entrado, double pIva, double pIb,
                                        double sobreIva, double sobreIb) {
    pIva = std::max(pIva, 0.0);
    pIb = std::max(pIb, 0.0);
    const double q = pIva + pIb;
    const double tasaIva = pIva > 0 ? pIva : sobreIva, tasaIb = pIb > 0 ? pIb : sobreIb;
    Moneda sumaBrutos;
    int ultima = -1;
    for (int s = 0; s < 3; ++s)
        if (!brutos[s].EsCero()) {
            sumaBrutos += brutos[s];
            ultima = s;
        }
    PartesPorTasa p;
    if (ultima < 0)
        return p;
    // The perceptions on the internal taxes and ITC are inside the price too: they come out of the
    // slots, in proportion to what each was entered for.
    const Moneda reduccion = clsTotales::PorcentajeDe(adicionales, q);
    Moneda repartida;
    std::array<Moneda, 3> netos{};
    for (int s = 0; s <= ultima; ++s) {
        if (brutos[s].EsCero())
            continue;
        // (Slots whose prices cancel out leave no proportion: the last one takes it all.)
        const Moneda parte = s == ultima           ? reduccion - repartida
                             : sumaBrutos.EsCero() ? Moneda()
                                                   : Moneda::Proporcional(reduccion, brutos[s], sumaBrutos);
        repartida += parte;
        netos[s] = clsTotales::SinPorcentaje(brutos[s] - parte, tasas[s] + q);
    }
    const auto partes = [&](const std::array<Moneda, 3>& n, Moneda& mostrado) {
        PartesPorTasa r;
        Moneda neto;
        mostrado = aparte;
        for (int s = 0; s < 3; ++s) {
            r.neto[s] = n[s];
            r.iva[s] = IvaDeTasa(n[s], tasas[s]);
            neto += n[s];
            mostrado += Mostrado(r.iva[s]);
        }
        mostrado += Mostrado(neto);
        const Moneda base = neto + adicionales;
        r.percepcionIva = PercepcionIva(base, tasaIva);
        r.percepcionIb = PercepcionIb(base, tasaIb);
        if (pIva > 0)
            mostrado += Mostrado(r.percepcionIva);
        if (pIb > 0)
            mostrado += Mostrado(r.percepcionIb);
        return r;
    };
    Moneda mostrado;
    p = partes(netos, mostrado);
    const Moneda objetivo = Mostrado(entrado);
    if (mostrado == objetivo)
        return p;
    // The last slot's net moved a ten-thousandth at a time, nearest first, until the parts as shown
    // add back to the price entered.
    constexpr int kPasos = 400;
    const Moneda paso = Moneda::DesdeDiezmilesimos(1);
    for (int k = 1; k <= kPasos; ++k)
        for (int signo : {1, -1}) {
            std::array<Moneda, 3> n = netos;
            n[ultima] += paso * (signo * k);
            Moneda m;
            PartesPorTasa r = partes(n, m);
            if (m == objetivo)
                return r;
        }
    return p;
}

std::optional<double> PorcentajeDeSuBase(Moneda importe, Moneda base) {
    if (base.EsCero())
        return std::nullopt;
    return importe.ToDouble() * 100 / base.ToDouble();
}

std::array<NetoDeTasa, 3> NetosPorTasa(const RegistroTotales& r, const std::array<double, 3>& tasas,
                                       const std::array<double, 3>& descuentosPorClase, double descuentoGeneral,
                                       Moneda anticipo, Moneda* anticipoRestante) {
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
        netos[s].iva = IvaDeTasa(neto, tasas[s]);
    }
    if (anticipoRestante)
        *anticipoRestante = restante;
    return netos;
}

bool TieneNetosPorTasa(const RegistroTotales& r) {
    if (!r.pNetoGravado1.EsCero() || !r.pNetoGravado2.EsCero() || !r.pNetoGravado3.EsCero())
        return true;
    for (const auto& clase : r.pNetoGravadoPorClaseYTasa)
        for (const Moneda& m : clase)
            if (!m.EsCero())
                return true;
    return false;
}
