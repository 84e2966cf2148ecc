#include "vouchers/totals/RegistroTotales.h"

#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "core/Errores.h"
#include "core/Vb.h"
#include "vouchers/totals/ImportesLinea.h"
#include "vouchers/totals/PartesTotales.h"
#include "vouchers/totals/clsTotales.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

Moneda Mostrado(Moneda m) { return ImporteMostrado(m); }

}  // namespace

std::optional<double> TasaDeTexto(const QString& texto) {
    const auto n = vb::NumeroCompleto(texto);
    if (vb::Trim(texto).isEmpty() || !n)
        return std::nullopt;
    try {
        return Moneda::DesdeTexto(texto).ToDouble();
    } catch (const ErrorVB& e) {
        if (e.Numero != vb::ErrDesbordamiento)
            throw;
        return n->negativo ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    }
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

QString TextoDeTasa(double tasa) { return TextoDePorcentaje(tasa); }

double PorcentajeTomado(double porcentaje) {
    if (!std::isfinite(porcentaje) || std::abs(porcentaje) >= 1e12)
        return porcentaje;
    return Moneda::DesdeDouble(porcentaje).ToDouble();
}

QString TextoDePorcentaje(double porcentaje) {
    if (!std::isfinite(porcentaje) || std::abs(porcentaje) >= 1e12)
        return QString::number(porcentaje, 'g', 6);
    // More decimals than the amounts keep (10.5 where they keep none): as many as it holds, never rounded, as
    // a price is shown.
    return TextoDePrecio(Moneda::DesdeDouble(porcentaje));
}

PartesDeTotal PartesDeTotalFinal(Moneda total, Moneda adicionales, double iva, double percepcionIva,
                                 double percepcionIb) {
    const double p = percepcionIva > 0 ? percepcionIva : 0;
    const double r = percepcionIb > 0 ? percepcionIb : 0;
    PartesDeTotal partes;
    // Exact quotients of amounts, rounded once each (never through a double).
    const Moneda fijo = clsTotales::ConPorcentaje(adicionales, p + r);
    partes.neto = clsTotales::SinPorcentaje(total - fijo, iva + p + r);
    partes.iva = clsTotales::ConPorcentaje(partes.neto, iva) - partes.neto;
    const Moneda base = partes.neto + adicionales;
    partes.percepcionIva = PercepcionIva(base, p);
    partes.percepcionIb = PercepcionIb(base, r);
    return partes;
}

PartesPorTasa PartesDeTotalFinalPorTasa(const PorCasilla<Moneda>& brutos, const PorCasilla<double>& tasas,
                                        Moneda adicionales, Moneda aparte, Moneda entrado, double pIva, double pIb,
                                        double sobreIva, double sobreIb, const PorCasilla<double>& recargos,
                                        const RecargoDeNetos& recargo) {
    pIva = std::max(pIva, 0.0);
    pIb = std::max(pIb, 0.0);
    const double q = pIva + pIb;
    const double tasaIva = pIva > 0 ? pIva : sobreIva, tasaIb = pIb > 0 ? pIb : sobreIb;
    Moneda sumaBrutos;
    int ultima = -1;
    for (int s = 0; s < static_cast<int>(kCasillas); ++s)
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
    PorCasilla<Moneda> netos{};
    for (int s = 0; s <= ultima; ++s) {
        if (brutos[s].EsCero())
            continue;
        // (Slots whose prices cancel out leave no proportion: the last one takes it all.)
        const Moneda parte = s == ultima           ? reduccion - repartida
                             : sumaBrutos.EsCero() ? Moneda()
                                                   : Moneda::Proporcional(reduccion, brutos[s], sumaBrutos);
        repartida += parte;
        netos[s] = clsTotales::SinPorcentaje(brutos[s] - parte, tasas[s] + recargos[static_cast<size_t>(s)] + q);
    }
    const auto partes = [&](const PorCasilla<Moneda>& n, Moneda& mostrado) {
        PartesPorTasa r;
        Moneda neto;
        mostrado = aparte;
        for (size_t s = 0; s < kCasillas; ++s) {
            r.neto[s] = n[s];
            r.iva[s] = IvaDeTasa(n[s], tasas[s]);
            neto += n[s];
            mostrado += Mostrado(r.iva[s]);
        }
        mostrado += Mostrado(neto);
        if (recargo) {
            r.recargo = recargo(n);
            mostrado += Mostrado(r.recargo);
        }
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
            PorCasilla<Moneda> n = netos;
            n[ultima] += paso * (signo * k);
            Moneda m;
            PartesPorTasa r = partes(n, m);
            if (m == objetivo)
                return r;
        }
    // No net does: the cent lands on the last slot's VAT, which becomes an amount as shown, so the parts as
    // shown add back to the price entered and the customer never pays more than it.
    Moneda resto = objetivo - mostrado;
    // A cent, or the unit of the last decimal shown where the amounts keep fewer (ten cents, a unit).
    Moneda centavo = Moneda::DesdeDiezmilesimos(100);
    for (int i = 0; i < 2 && Mostrado(centavo) != centavo; ++i)
        centavo = centavo * 10;
    // Each part takes at most one of the cents, so each stays its rate on its net to within a cent: the
    // rates' VATs, then the perceptions inside the price; the last rate's VAT any rest.
    // (A slot of no VAT takes none: its VAT stays 0; only its net takes a rest no VAT can.)
    std::vector<Moneda*> partesQueToman;
    for (int s = ultima; s >= 0; --s)
        if (!brutos[s].EsCero() && tasas[s] != 0)
            partesQueToman.push_back(&p.iva[s]);
    Moneda* ultimaParte = partesQueToman.empty() ? &p.neto[ultima] : partesQueToman.front();
    if (pIva > 0)
        partesQueToman.push_back(&p.percepcionIva);
    if (pIb > 0)
        partesQueToman.push_back(&p.percepcionIb);
    for (Moneda* parte : partesQueToman) {
        if (resto.EsCero())
            break;
        const Moneda paso = resto.Abs() <= centavo ? resto : (resto > Moneda() ? centavo : -centavo);
        *parte = Mostrado(*parte) + paso;
        resto -= paso;
    }
    *ultimaParte += resto;
    return p;
}

PercepcionesDentro ElegirPercepcionesDentro(bool iva, Moneda minimoIva, bool ib, Moneda minimoIb,
                                            const std::function<Moneda(bool, bool)>& neto) {
    // Putting a perception inside lowers the net: a choice holds when what is inside passes its minimum and
    // what is left out would not.
    const auto vale = [&](bool i, bool b) {
        const Moneda n = neto(i, b);
        if ((i && !(n > minimoIva)) || (b && !(n > minimoIb)))
            return false;
        if (iva && !i && neto(true, b) > minimoIva)
            return false;
        if (ib && !b && neto(i, true) > minimoIb)
            return false;
        return true;
    };
    const PercepcionesDentro opciones[] = {{iva, ib}, {iva, false}, {false, ib}};
    for (const PercepcionesDentro& o : opciones)
        if ((o.iva || o.ib) && vale(o.iva, o.ib))
            return o;
    return {};
}

std::optional<double> PorcentajeDeSuBase(Moneda importe, Moneda base) {
    if (base.EsCero())
        return std::nullopt;
    return importe.ToDouble() * 100 / base.ToDouble();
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
