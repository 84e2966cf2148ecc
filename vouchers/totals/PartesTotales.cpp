#include "vouchers/totals/PartesTotales.h"

#include "framework/Formatos.h"
#include "vouchers/totals/clsTotales.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The percentage p of an amount, as an amount (0 for a zero amount or percentage), and the amount less it:
// the discount helpers of the totals class.
Moneda Porcentaje(Moneda importe, double p) { return clsTotales::ImportePorcentajeDto(importe, p); }
Moneda Menos(Moneda importe, double p) { return clsTotales::ImporteMenosPorcDto(importe, p); }

bool TienePartes(const RegistroTotales& v) {
    for (const auto& clase : v.pNetoGravadoPorClaseYTasa)
        for (const Moneda& m : clase)
            if (!m.EsCero())
                return true;
    return false;
}

// The advance off a net above 0 only (a credit's net is never raised by it).
Moneda QuitarAnticipo(Moneda& neto, Moneda& restante) {
    if (neto <= Moneda() || restante <= Moneda())
        return Moneda();
    const Moneda quita = std::min(neto, restante);
    neto -= quita;
    restante -= quita;
    return quita;
}

// The surcharge of the lines: each group's rate on its share of the net its slot shows, the slot's net
// split in proportion to what each group's lines come to after their kind's discount (the last group
// takes what rounding leaves). A slot of a single group: its rate on the slot's net.
Moneda RecargoDeLasLineas(const RegistroTotales& v, const EntradasTotales& e, const std::array<Moneda, 3>& netos) {
    Moneda recargo;
    for (int casilla = 0; casilla < 4; ++casilla) {
        const Moneda netoCasilla = casilla < 3 ? netos[static_cast<size_t>(casilla)] : v.pNetoSinCasilla;
        std::vector<std::pair<const RegistroTotales::GrupoRecargo*, Moneda>> grupos;
        Moneda suma;
        for (const auto& g : v.pRecargoPorGrupo) {
            if (g.casilla != casilla)
                continue;
            const Moneda peso = casilla < 3 ? Menos(g.neto, e.descuentoClase[static_cast<size_t>(g.clase)]) : g.neto;
            grupos.emplace_back(&g, peso);
            suma += peso;
        }
        // The shares of one surcharge rate are added before the rate is taken: one rounding per rate.
        Moneda repartido;
        std::vector<std::pair<double, Moneda>> porTasa;
        for (size_t i = 0; i < grupos.size(); ++i) {
            const bool ultimo = i + 1 == grupos.size();
            const Moneda parte = ultimo          ? netoCasilla - repartido
                                 : suma.EsCero() ? Moneda()
                                                 : Moneda::Proporcional(netoCasilla, grupos[i].second, suma);
            repartido += parte;
            const double tasa = grupos[i].first->tasa;
            auto it = std::find_if(porTasa.begin(), porTasa.end(), [&](const auto& t) { return t.first == tasa; });
            if (it == porTasa.end())
                porTasa.emplace_back(tasa, parte);
            else
                it->second += parte;
        }
        for (const auto& [tasa, neto] : porTasa) recargo += Porcentaje(neto, tasa);
    }
    return recargo;
}

// The surcharge as the dialog takes it (each line's own rate on its share of the net shown, or the rate of
// the box on the whole taxed net), and the rate each slot's net carries of it.
struct ReglaRecargo {
    bool deLasLineas;
    std::array<double, 3> tasaDeCasilla{};
};
ReglaRecargo RecargoQueSeToma(const RegistroTotales& v, const EntradasTotales& e) {
    ReglaRecargo r{e.recargoDeLasLineas && !v.pRecargoPorGrupo.empty(), {}};
    for (size_t s = 0; s < 3; ++s) {
        if (!r.deLasLineas) {
            r.tasaDeCasilla[s] = e.tasaRecargo;
            continue;
        }
        double ponderado = 0, peso = 0;
        for (const auto& g : v.pRecargoPorGrupo)
            if (g.casilla == static_cast<int>(s)) {
                const double w = Menos(g.neto, e.descuentoClase[static_cast<size_t>(g.clase)]).ToDouble();
                ponderado += w * g.tasa;
                peso += w;
            }
        r.tasaDeCasilla[s] = peso != 0 ? ponderado / peso : 0;
    }
    return r;
}

// A total typed by hand on a sale, taken apart as a final price is: what stands beside the rates' nets
// (the untaxed net, internal taxes, ITC, the lines of a rate no slot holds, and whatever is not to follow
// its rule) stays as it is, and the rest is each slot's net with its VAT, its surcharge and the perceptions
// whose minimum the net passes, in the proportion the slots' nets stand in, by the split a final price
// uses (PartesDeTotalFinalPorTasa): each VAT its rate on its own net, the parts as shown adding up to the
// total typed. Without a slot net above 0 to share it by, the total leaves the taxed net as before.
void TotalTecleado(const RegistroTotales& v, const EntradasTotales& e, Moneda tecleado, Moneda noGravado,
                   std::array<Moneda, 3>& netos, Moneda& gravado, PartesTotales& p) {
    std::array<Moneda, 3> pesos{};
    int ultima = -1;
    for (size_t s = 0; s < 3; ++s)
        if (netos[s] > Moneda() && e.recalcularIva[s]) {
            pesos[s] = netos[s];
            ultima = static_cast<int>(s);
        }
    if (ultima < 0) {
        Moneda otros = ImporteMostrado(noGravado) + ImporteMostrado(p.recargo) + ImporteMostrado(p.ivaSinCasilla) +
                       ImporteMostrado(p.internos) + ImporteMostrado(p.itc) + ImporteMostrado(p.percepcionIva) +
                       ImporteMostrado(p.percepcionIb);
        for (const Moneda& i : p.iva) otros += ImporteMostrado(i);
        gravado = std::max(tecleado - otros, Moneda());
        return;
    }
    const ReglaRecargo regla = RecargoQueSeToma(v, e);
    const bool recargoDentro = e.recalcularRecargo;
    const RecargoDeNetos recargo = [&](const std::array<Moneda, 3>& n) {
        if (regla.deLasLineas)
            return RecargoDeLasLineas(v, e, n);
        return IvaDeTasa(v.pNetoSinCasilla + n[0] + n[1] + n[2], e.tasaRecargo);
    };
    // The amounts that stay: exact, and as shown.
    std::vector<Moneda> fijos = {noGravado, p.internos, p.itc, v.pNetoSinCasilla, p.ivaSinCasilla};
    for (size_t s = 0; s < 3; ++s)
        if (pesos[s].EsCero())
            fijos.push_back(p.iva[s]);
    if (!recargoDentro)
        fijos.push_back(p.recargo);
    const auto fija = [](const RegistroTotales::PercepcionDeCodigo& c) { return c.tasa <= 0; };
    if (fija(v.pCodigoPercepcionIva))
        fijos.push_back(p.percepcionIva);
    if (fija(v.pCodigoPercepcionIb))
        fijos.push_back(p.percepcionIb);
    Moneda fijo, aparte;
    for (const Moneda& m : fijos) {
        fijo += m;
        aparte += ImporteMostrado(m);
    }
    const Moneda adicionales = p.internos + p.itc;
    // The total taken apart with the perceptions of the codes given inside: the slots' parts and the net.
    struct Desarme {
        PartesPorTasa t;
        Moneda neto;
    };
    const auto desarmar = [&](bool conIva, bool conIb) {
        const double P = conIva ? v.pCodigoPercepcionIva.tasa : 0, R = conIb ? v.pCodigoPercepcionIb.tasa : 0;
        std::array<double, 3> divisores{};
        std::array<Moneda, 3> brutos{};
        Moneda sumaPesos;
        for (size_t s = 0; s < 3; ++s) {
            if (pesos[s].EsCero())
                continue;
            divisores[s] = recargoDentro ? regla.tasaDeCasilla[s] : 0;
            // What the slot's net comes to with all it carries: its share of what the total leaves.
            brutos[s] = clsTotales::ConPorcentaje(pesos[s], e.tasas[s] + divisores[s] + P + R);
            sumaPesos += brutos[s];
        }
        const Moneda resto = std::max(tecleado - fijo, Moneda());
        Moneda repartido;
        for (size_t s = 0; s < 3; ++s) {
            if (pesos[s].EsCero())
                continue;
            const Moneda parte = static_cast<int>(s) == ultima ? resto - repartido
                                                               : Moneda::Proporcional(resto, brutos[s], sumaPesos);
            repartido += parte;
            brutos[s] = parte;
        }
        Desarme d{PartesDeTotalFinalPorTasa(brutos, e.tasas, adicionales, aparte, tecleado, P, R, 0, 0, divisores,
                                            recargoDentro ? recargo : RecargoDeNetos()),
                  v.pNetoSinCasilla};
        for (size_t s = 0; s < 3; ++s)
            if (!pesos[s].EsCero())
                d.neto += d.t.neto[s];
        return d;
    };
    // The perceptions of the codes are inside the total while the net it leaves passes their minimum.
    const PercepcionesDentro dentro = ElegirPercepcionesDentro(
        !fija(v.pCodigoPercepcionIva) && !v.pCodigoPercepcionIva.fuera, v.pCodigoPercepcionIva.minimo,
        !fija(v.pCodigoPercepcionIb) && !v.pCodigoPercepcionIb.fuera, v.pCodigoPercepcionIb.minimo,
        [&](bool i, bool b) { return ImporteMostrado(desarmar(i, b).neto); });
    const Desarme d = desarmar(dentro.iva, dentro.ib);
    for (size_t s = 0; s < 3; ++s)
        if (!pesos[s].EsCero()) {
            netos[s] = d.t.neto[s];
            p.iva[s] = d.t.iva[s];
        }
    gravado = d.neto;
    if (recargoDentro)
        p.recargo = d.t.recargo;
    if (!fija(v.pCodigoPercepcionIva)) {
        p.aplicaPercepcionIva = dentro.iva;
        p.percepcionIva = dentro.iva ? ImporteMostrado(d.t.percepcionIva) : Moneda();
    }
    if (!fija(v.pCodigoPercepcionIb)) {
        p.aplicaPercepcionIb = dentro.ib;
        p.percepcionIb = dentro.ib ? ImporteMostrado(d.t.percepcionIb) : Moneda();
    }
}

}  // namespace

Moneda ImporteMostrado(Moneda m) { return ImporteRedondeado(m, DecimalesMoneda::Configurados); }

EntradasTotales EntradasDelComprobante(const RegistroTotales& v) {
    EntradasTotales e;
    e.parcial = v.pParcial;
    e.subtotalClase = {v.pServiciosSinIVA, v.pRepuestosSinIVA, v.pOtrosSinIVA};
    e.netoGravado = v.pNetoGravado;
    e.netoNoGravado = v.pNetoNoGravado;
    e.netoTasa = {v.pNetoGravado1, v.pNetoGravado2, v.pNetoGravado3};
    e.desdeRecibidos = !v.pEsProveedores;
    e.tasas = {TasaDeTexto(v.pAlicIVA).value_or(0), TasaDeTexto(v.pAlicIVA2).value_or(0),
               TasaDeTexto(v.pAlicIVA3).value_or(0)};
    // The surcharge only as the lines owe it (the rate box belongs to the dialog).
    e.tasaRecargo = 0;
    e.esVenta = !v.pEsProveedores;
    return e;
}

PartesTotales PartesDelTotal(const RegistroTotales& v, const EntradasTotales& e) {
    PartesTotales p;
    const auto& partes = v.pNetoGravadoPorClaseYTasa;
    const bool hayPartes = TienePartes(v);

    // The chained purchase discounts: each amount rounded as shown, the nets down the same chain.
    Moneda gravado = e.netoGravado, noGravado = e.netoNoGravado;
    std::array<Moneda, 3> netos = e.netoTasa;
    if (e.encadenados) {
        Moneda descontado, parcial = e.parcial;
        for (size_t i = 0; i < 5; ++i) {
            const double porc = e.porcEncadenados[i];
            p.descuentoEncadenado[i] = ImporteMostrado(Porcentaje(parcial, porc));
            descontado += p.descuentoEncadenado[i];
            parcial = e.parcial - descontado;
            p.subtotalEncadenado[i] = parcial;
            gravado = Menos(gravado, porc);
            noGravado = Menos(noGravado, porc);
            for (Moneda& n : netos) n = Menos(n, porc);
        }
        p.netoGravadoCadena = gravado;
        p.netoNoGravadoCadena = noGravado;
        p.netoTasaCadena = netos;
    }

    // The discounts of each kind on the subtotals as received, the general one on what they leave.
    p.parcial = e.parcial;
    for (size_t k = 0; k < 3; ++k) {
        p.descuentoClase[k] = Porcentaje(e.subtotalClase[k], e.descuentoClase[k]);
        p.parcial -= p.descuentoClase[k];
    }
    p.descuento = Porcentaje(p.parcial, e.descuento);

    // Taxed nets: a kind's discount lowers only that kind's share of each rate, the general one each
    // rate's net, and the advance the rates' nets above 0, in slot order.
    const Moneda anticipo = e.anticipo > Moneda() ? e.anticipo : Moneda();
    Moneda restante = anticipo;
    const bool algunaClase = e.descuentoClase[0] != 0 || e.descuentoClase[1] != 0 || e.descuentoClase[2] != 0;
    if (e.descontarNetos && e.desdeRecibidos && hayPartes) {
        // The taxed net is the rates' nets and what lines of a rate no slot holds left as it came (never
        // the hand-over's rounding of the taxed net: the dialog and the class take the same net).
        gravado = v.pNetoSinCasilla;
        for (size_t s = 0; s < 3; ++s) {
            Moneda neto;
            for (size_t k = 0; k < 3; ++k) neto += Menos(partes[k][s], e.descuentoClase[k]);
            neto = Menos(neto, e.descuento);
            QuitarAnticipo(neto, restante);
            netos[s] = neto;
            gravado += neto;
        }
    } else if (e.descontarNetos) {
        const Moneda gravadoInicial = gravado;
        const Moneda gravadoClase[3] = {v.pNetoGravadoServicios, v.pNetoGravadoInsumos, v.pNetoGravadoOtrosC};
        for (size_t k = 0; k < 3; ++k)
            if (e.descuentoClase[k] != 0 && !gravado.EsCero())
                gravado -= Porcentaje(gravadoClase[k], e.descuentoClase[k]);
        if (algunaClase)
            for (size_t s = 0; s < 3; ++s) {
                if (netos[s].EsCero())
                    continue;
                if (hayPartes) {
                    netos[s] = Moneda();
                    for (size_t k = 0; k < 3; ++k) netos[s] += Menos(partes[k][s], e.descuentoClase[k]);
                } else if (!gravadoInicial.EsCero()) {
                    // Without the shares, in the proportion the taxed net was lowered.
                    netos[s] = Moneda::Proporcional(netos[s], gravado, gravadoInicial);
                }
            }
        gravado = Menos(gravado, e.descuento);
        for (Moneda& n : netos)
            if (!n.EsCero())
                n = Menos(n, e.descuento);
        Moneda resto = QuitarAnticipo(gravado, restante);
        for (Moneda& n : netos) QuitarAnticipo(n, resto);
    }
    p.netoTasa = netos;

    // Untaxed net, whatever the switches say; then what is left of the advance. A sale starts from the
    // untaxed nets of each kind as the lines gave them (never the hand-over's rounding of their sum).
    const Moneda noGravadoClase[3] = {v.pNetoNOGravadoServicios, v.pNetoNOGravadoInsumos, v.pNetoNOGravadoOtrosC};
    const Moneda noGravadoLineas = noGravadoClase[0] + noGravadoClase[1] + noGravadoClase[2];
    if (e.desdeRecibidos && !noGravadoLineas.EsCero())
        noGravado = noGravadoLineas;
    for (size_t k = 0; k < 3; ++k)
        if (e.descuentoClase[k] != 0 && !noGravado.EsCero())
            noGravado -= Porcentaje(noGravadoClase[k], e.descuentoClase[k]);
    noGravado = Menos(noGravado, e.descuento);
    QuitarAnticipo(noGravado, restante);
    p.netoNoGravado = noGravado;
    // The subtotal takes off the advance the nets took: none on a credit note, whose nets are below 0.
    p.subtotal = p.parcial - p.descuento - (anticipo - restante);

    // VAT: each rate's on its own net (a record that never carried the rates' nets: on the taxed net). A
    // final price's slot whose net and rate are still those its price gave keeps the VAT that went with it.
    const bool sinNetosPorTasa = !TieneNetosPorTasa(v);
    const Moneda recibidos[3] = {v.pImporteIVA, v.pImporteIVA2, v.pImporteIVA3};
    for (size_t s = 0; s < 3; ++s) {
        p.iva[s] = recibidos[s];
        if (s == 0 && e.ivaPorClase) {
            p.iva[0] = Menos(v.pImporteIvaServicios, e.descuentoClase[0]) +
                       Menos(v.pImporteIvaInsumos, e.descuentoClase[1]) +
                       Menos(v.pImporteIvaOtrosC, e.descuentoClase[2]);
            if (e.esVenta)
                p.iva[0] = Menos(p.iva[0], e.descuento);
        }
        if (!e.recalcularIva[s])
            continue;
        const Moneda base = sinNetosPorTasa ? gravado : netos[s];
        if (v.pNetosDeLosPrecios && !base.EsCero() && base == v.pNetoDeLosPrecios[s] &&
            e.tasas[s] == v.pTasaDeLosPrecios[s])
            p.iva[s] = v.pIvaDeLosPrecios[s];
        else
            p.iva[s] = IvaDeTasa(base, e.tasas[s]);
    }
    p.ivaSinCasilla = v.pIvaSinCasilla;

    // Surcharge: each line's own rate on the net shown; a rate typed in its box, on the whole taxed net.
    p.recargo = v.pImporteIVARec;
    if (e.recalcularRecargo)
        p.recargo = e.recargoDeLasLineas && !v.pRecargoPorGrupo.empty() ? RecargoDeLasLineas(v, e, netos)
                                                                        : IvaDeTasa(gravado, e.tasaRecargo);

    // Perceptions follow the net they are charged on: its minimum judged on the taxed net as shown, the
    // perception on that net plus internal taxes and ITC. Without the code's rate, as the voucher holds them.
    // A final price whose nets are still those its price gave keeps the perceptions that went with them.
    p.internos = v.pImpuestoInterno;
    p.itc = v.pimpuestoITC;
    const Moneda base = gravado + p.internos + p.itc;
    const bool netosDelPrecio = v.pPreciosFinales && netos == v.pNetoDeLosPrecios;
    const auto percepcion = [&](const RegistroTotales::PercepcionDeCodigo& c, Moneda recibida, bool& aplica,
                                Moneda (*regla)(Moneda, double), Moneda delPrecio) {
        if (c.tasa <= 0)
            return recibida;
        aplica = !c.fuera && ImporteMostrado(gravado) > c.minimo;
        return aplica ? ImporteMostrado(netosDelPrecio ? delPrecio : regla(base, c.tasa)) : Moneda();
    };
    p.percepcionIva = percepcion(v.pCodigoPercepcionIva, v.pPercepcionIVA, p.aplicaPercepcionIva, &PercepcionIva,
                                 v.pPercepcionIvaPrecioFinal);
    p.percepcionIb = percepcion(v.pCodigoPercepcionIb, v.pPercepcionIBrutos, p.aplicaPercepcionIb, &PercepcionIb,
                                v.pPercepcionIbPrecioFinal);

    // A total typed by hand on a sale is taken apart as a final price is (TotalTecleado); on a purchase,
    // whose taxes are typed as its supplier's invoice says, the taxed net is what the total leaves over
    // the other parts as shown, never below 0.
    if (e.totalTecleado && e.esVenta)
        TotalTecleado(v, e, ImporteMostrado(*e.totalTecleado), noGravado, netos, gravado, p);
    p.netoTasa = netos;
    const Moneda otros = ImporteMostrado(noGravado) + ImporteMostrado(p.iva[0]) + ImporteMostrado(p.recargo) +
                         ImporteMostrado(p.iva[1]) + ImporteMostrado(p.iva[2]) + ImporteMostrado(p.ivaSinCasilla) +
                         ImporteMostrado(p.internos) + ImporteMostrado(p.itc) + ImporteMostrado(p.percepcionIva) +
                         ImporteMostrado(p.percepcionIb);
    if (e.totalTecleado && !e.esVenta)
        gravado = std::max(ImporteMostrado(*e.totalTecleado) - otros, Moneda());
    p.netoGravado = gravado;
    p.total = ImporteMostrado(gravado) + otros;
    return p;
}
