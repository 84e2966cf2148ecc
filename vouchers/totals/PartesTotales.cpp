#include "vouchers/totals/PartesTotales.h"

#include "framework/Formatos.h"
#include "vouchers/totals/clsTotales.h"

#include <algorithm>
#include <optional>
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
Moneda RecargoDeLasLineas(const RegistroTotales& v, const EntradasTotales& e, const PorCasilla<Moneda>& netos) {
    Moneda recargo;
    for (const int casilla : {0, 1, 2, static_cast<int>(kCasillas)}) {
        const bool conTasa = casilla < static_cast<int>(kTasas);
        const Moneda netoCasilla = conTasa ? netos[static_cast<size_t>(casilla)] : v.pNetoSinCasilla;
        std::vector<std::pair<const RegistroTotales::GrupoRecargo*, Moneda>> grupos;
        Moneda suma;
        for (const auto& g : v.pRecargoPorGrupo) {
            if (g.casilla != casilla)
                continue;
            const Moneda peso = conTasa ? Menos(g.neto, e.descuentoClase[static_cast<size_t>(g.clase)]) : g.neto;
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

// Whether the surcharge is the lines' own (the box's rate not typed, and the record carries what the lines
// owe), rather than the rate of the box on the whole taxed net.
bool RecargoDeLineas(const RegistroTotales& v, const EntradasTotales& e) {
    return e.recargoDeLasLineas && (v.pRecargoDeLasLineas || !v.pRecargoPorGrupo.empty());
}

// The surcharge as the dialog takes it (each line's own rate on its share of the net shown, or the rate of
// the box on the whole taxed net), and the rate each slot's net carries of it.
struct ReglaRecargo {
    bool deLasLineas;
    PorCasilla<double> tasaDeCasilla{};
};
ReglaRecargo RecargoQueSeToma(const RegistroTotales& v, const EntradasTotales& e) {
    ReglaRecargo r{RecargoDeLineas(v, e), {}};
    for (size_t s = 0; s < kCasillas; ++s) {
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
                   PorCasilla<Moneda>& netos, Moneda& gravado, PartesTotales& p) {
    // The lines of no VAT share it as the rates do, their net with nothing on it.
    const PorCasilla<double> tasas = {e.tasas[0], e.tasas[1], e.tasas[2], 0};
    const auto sigueSuRegla = [&](size_t s) { return s == kSinIva || e.recalcularIva[s]; };
    PorCasilla<Moneda> pesos{};
    int ultima = -1;
    for (size_t s = 0; s < kCasillas; ++s)
        if (netos[s] > Moneda() && sigueSuRegla(s)) {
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
    const RecargoDeNetos recargo = [&](const PorCasilla<Moneda>& n) {
        if (regla.deLasLineas)
            return RecargoDeLasLineas(v, e, n);
        return IvaDeTasa(v.pNetoSinCasilla + n[0] + n[1] + n[2] + n[kSinIva], e.tasaRecargo);
    };
    // The amounts that stay: exact, and as shown.
    std::vector<Moneda> fijos = {noGravado, p.internos, p.itc, v.pNetoSinCasilla, p.ivaSinCasilla};
    for (size_t s = 0; s < kTasas; ++s)
        if (pesos[s].EsCero())
            fijos.push_back(p.iva[s]);
    if (pesos[kSinIva].EsCero())
        fijos.push_back(netos[kSinIva]);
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
        PorCasilla<double> divisores{};
        PorCasilla<Moneda> brutos{};
        Moneda sumaPesos;
        for (size_t s = 0; s < kCasillas; ++s) {
            if (pesos[s].EsCero())
                continue;
            divisores[s] = recargoDentro ? regla.tasaDeCasilla[s] : 0;
            // What the slot's net comes to with all it carries: its share of what the total leaves.
            brutos[s] = clsTotales::ConPorcentaje(pesos[s], tasas[s] + divisores[s] + P + R);
            sumaPesos += brutos[s];
        }
        const Moneda resto = std::max(tecleado - fijo, Moneda());
        Moneda repartido;
        for (size_t s = 0; s < kCasillas; ++s) {
            if (pesos[s].EsCero())
                continue;
            const Moneda parte = static_cast<int>(s) == ultima ? resto - repartido
                                                               : Moneda::Proporcional(resto, brutos[s], sumaPesos);
            repartido += parte;
            brutos[s] = parte;
        }
        Desarme d{PartesDeTotalFinalPorTasa(brutos, tasas, adicionales, aparte, tecleado, P, R, 0, 0, divisores,
                                            recargoDentro ? recargo : RecargoDeNetos()),
                  v.pNetoSinCasilla};
        for (size_t s = 0; s < kCasillas; ++s)
            d.neto += pesos[s].EsCero() ? (s == kSinIva ? netos[s] : Moneda()) : d.t.neto[s];
        return d;
    };
    // The perceptions of the codes are inside the total while the net it leaves passes their minimum.
    const PercepcionesDentro dentro = ElegirPercepcionesDentro(
        !fija(v.pCodigoPercepcionIva) && !v.pCodigoPercepcionIva.fuera, v.pCodigoPercepcionIva.minimo,
        !fija(v.pCodigoPercepcionIb) && !v.pCodigoPercepcionIb.fuera, v.pCodigoPercepcionIb.minimo,
        [&](bool i, bool b) { return ImporteMostrado(desarmar(i, b).neto); });
    const Desarme d = desarmar(dentro.iva, dentro.ib);
    for (size_t s = 0; s < kCasillas; ++s)
        if (!pesos[s].EsCero()) {
            netos[s] = d.t.neto[s];
            if (s < kTasas)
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

Moneda PreciosAparte::Gravado() const {
    Moneda g = netoSinCasilla;
    for (const Moneda& n : netoTasa) g += n;
    return g;
}

namespace {

// What each slot's lines charge (less the general discount), taken apart with the perceptions of P and R
// percent inside and one of `sobreIb` on top; each slot's net shared by the kinds as they charge.
PreciosAparte Desarmar(const PreciosConIva& e, const PorCasilla<Moneda>& brutos, double P, double R, double sobreIb) {
    const PorCasilla<double> tasas = {e.tasas[0], e.tasas[1], e.tasas[2], 0};
    const Moneda adicionales = e.internos + e.itc;
    Moneda entrado = e.noGravado + adicionales, aparte;
    for (const Moneda& b : brutos) entrado += b;
    for (const Moneda& m : {e.noGravado, e.internos, e.itc}) aparte += ImporteMostrado(m);
    const PartesPorTasa t = PartesDeTotalFinalPorTasa(brutos, tasas, adicionales, aparte, entrado, P, R, 0, sobreIb);
    PreciosAparte r;
    r.netoTasa = t.neto;
    r.iva = {t.iva[0], t.iva[1], t.iva[2]};
    r.netoSinCasilla = e.netoSinCasilla;
    r.percepcionIva = t.percepcionIva;
    r.percepcionIb = t.percepcionIb;
    for (size_t s = 0; s < kCasillas; ++s) {
        Moneda suma;
        int ultima = -1;
        for (size_t k = 0; k < 3; ++k)
            if (!e.bruto[k][s].EsCero()) {
                suma += e.bruto[k][s];
                ultima = static_cast<int>(k);
            }
        // (Kinds whose prices cancel out leave no proportion: the last one takes it all.)
        Moneda repartido;
        for (int k = 0; k <= ultima; ++k) {
            const Moneda bruto = e.bruto[static_cast<size_t>(k)][s];
            if (bruto.EsCero())
                continue;
            const Moneda parte = k == ultima     ? t.neto[s] - repartido
                                 : suma.EsCero() ? Moneda()
                                                 : Moneda::Proporcional(t.neto[s], bruto, suma);
            repartido += parte;
            r.neto[static_cast<size_t>(k)][s] = parte;
        }
    }
    return r;
}

}  // namespace

PreciosAparte TomarAparteLosPrecios(const PreciosConIva& e) {
    PorCasilla<Moneda> brutos{};
    for (const auto& clase : e.bruto)
        for (size_t s = 0; s < kCasillas; ++s) brutos[s] += clase[s];
    for (Moneda& b : brutos) b = Menos(b, e.descuento);
    if (!e.finales)
        return Desarmar(e, brutos, 0, 0, 0);
    // A final price holds each perception of its codes that may be inside it while the net it leaves passes
    // the perception's minimum; one that may not goes on top, on the net taken apart.
    const bool ivaPuede = e.iva.tasa > 0 && e.iva.enElPrecio;
    const bool ibPuede = e.ib.tasa > 0 && e.ib.enElPrecio;
    const double sobreIb = e.ib.tasa > 0 && !e.ib.enElPrecio ? e.ib.tasa : 0;
    const auto desarmar = [&](bool iva, bool ib) {
        return Desarmar(e, brutos, iva ? e.iva.tasa : 0, ib ? e.ib.tasa : 0, sobreIb);
    };
    const PercepcionesDentro dentro =
        ElegirPercepcionesDentro(ivaPuede, e.iva.minimo, ibPuede, e.ib.minimo,
                                 [&](bool i, bool b) { return ImporteMostrado(desarmar(i, b).Gravado()); });
    PreciosAparte r = desarmar(dentro.iva, dentro.ib);
    r.ivaDentro = dentro.iva;
    r.ibDentro = dentro.ib;
    return r;
}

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

namespace {

// One computation of the parts, in named steps: the chained purchase discounts, the discounts of each kind
// and the general one, the taxed nets, the untaxed net, the VAT, the surcharge, the perceptions and the
// total (a typed one taken apart). Each step works on what the ones before it left.
class Calculo {
public:
    Calculo(const RegistroTotales& v, const EntradasTotales& e)
        : v_(v), e_(e), gravado_(e.netoGravado), noGravado_(e.netoNoGravado),
          netos_{e.netoTasa[0], e.netoTasa[1], e.netoTasa[2], Moneda()},
          anticipo_(e.anticipo > Moneda() ? e.anticipo : Moneda()), restante_(anticipo_) {}

    PartesTotales Partes() {
        DescuentosEncadenados();
        Descuentos();
        if (e_.descontarNetos && e_.desdeRecibidos && TienePartes(v_))
            NetosDeLasPartes();
        else if (e_.descontarNetos)
            NetosDelGravado();
        TasaDeLasLineasSinIva();
        p_.netoTasa = Tasas(netos_);
        NetoNoGravado();
        Iva();
        Recargo();
        Percepciones();
        Total();
        return p_;
    }

private:
    static std::array<Moneda, 3> Tasas(const PorCasilla<Moneda>& n) { return {n[0], n[1], n[2]}; }
    void DescuentosEncadenados();
    void Descuentos();
    void NetosDeLasPartes();
    void NetosDeLosPreciosDescontados();
    void NetosDelGravado();
    void TasaDeLasLineasSinIva();
    Moneda NoGravadoDescontado() const;
    void NetoNoGravado();
    // A code's perception as the nets now stand: a final price taken apart again under a discount holds it
    // or not as that derivation chose.
    RegistroTotales::PercepcionDeCodigo Codigo(const RegistroTotales::PercepcionDeCodigo& c, bool dentro) const;
    void Iva();
    void Recargo();
    void Percepciones();
    bool SinIva() const;
    void Total();

    const RegistroTotales& v_;
    const EntradasTotales& e_;
    PartesTotales p_;
    Moneda gravado_, noGravado_;
    PorCasilla<Moneda> netos_;   // kSinIva: the lines of no VAT
    const Moneda anticipo_;
    Moneda restante_;   // the advance the nets have not taken yet
    // Lines that charge their VAT, under a discount: their prices less the discount, taken apart.
    std::optional<PreciosAparte> precios_;
};

// The chained purchase discounts: each amount rounded as shown, the nets down the same chain.
void Calculo::DescuentosEncadenados() {
    if (!e_.encadenados)
        return;
    Moneda descontado, parcial = e_.parcial;
    for (size_t i = 0; i < 5; ++i) {
        const double porc = e_.porcEncadenados[i];
        p_.descuentoEncadenado[i] = ImporteMostrado(Porcentaje(parcial, porc));
        descontado += p_.descuentoEncadenado[i];
        parcial = e_.parcial - descontado;
        p_.subtotalEncadenado[i] = parcial;
        gravado_ = Menos(gravado_, porc);
        noGravado_ = Menos(noGravado_, porc);
        for (Moneda& n : netos_) n = Menos(n, porc);
    }
    p_.netoGravadoCadena = gravado_;
    p_.netoNoGravadoCadena = noGravado_;
    p_.netoTasaCadena = Tasas(netos_);
}

// The discounts of each kind on the subtotals as received, the general one on what they leave.
void Calculo::Descuentos() {
    p_.parcial = e_.parcial;
    for (size_t k = 0; k < 3; ++k) {
        p_.descuentoClase[k] = Porcentaje(e_.subtotalClase[k], e_.descuentoClase[k]);
        p_.parcial -= p_.descuentoClase[k];
    }
    p_.descuento = Porcentaje(p_.parcial, e_.descuento);
}

// Taxed nets from each kind's share of each rate: a kind's discount lowers only its own share, the general
// one each rate's net, and the advance the rates' nets above 0, in slot order, then the net of the lines of
// no VAT. The taxed net is the rates' nets, the lines of no VAT and what lines of a rate no slot holds left as
// it came (never the hand-over's rounding of the taxed net: the dialog and the class take the same net).
// Lines that charge their VAT under a discount: their prices less it, taken apart.
void Calculo::NetosDeLasPartes() {
    const auto& partes = v_.pNetoGravadoPorClaseYTasa;
    const bool descuento =
        e_.descuento != 0 || e_.descuentoClase[0] != 0 || e_.descuentoClase[1] != 0 || e_.descuentoClase[2] != 0;
    if (v_.pNetosDeLosPrecios && descuento) {
        NetosDeLosPreciosDescontados();
    } else {
        for (size_t s = 0; s < kCasillas; ++s) {
            Moneda neto;
            for (size_t k = 0; k < 3; ++k) neto += Menos(partes[k][s], e_.descuentoClase[k]);
            netos_[s] = Menos(neto, e_.descuento);
        }
    }
    gravado_ = v_.pNetoSinCasilla;
    for (Moneda& neto : netos_) {
        QuitarAnticipo(neto, restante_);
        gravado_ += neto;
    }
}

// What the lines charge less each kind's discount and the general one, taken apart as the class takes
// the lines apart: the voucher charges its lines less the discount, rounded once, and the parts as shown
// add up to it (never each part discounted and rounded on its own).
void Calculo::NetosDeLosPreciosDescontados() {
    PreciosConIva e;
    for (size_t k = 0; k < 3; ++k)
        for (size_t s = 0; s < kCasillas; ++s)
            e.bruto[k][s] = Menos(v_.pBrutoPorClaseYTasa[k][s], e_.descuentoClase[k]);
    e.descuento = e_.descuento;
    e.tasas = v_.pTasaDeLosPrecios;
    e.noGravado = NoGravadoDescontado();
    e.internos = v_.pImpuestoInterno;
    e.itc = v_.pimpuestoITC;
    e.netoSinCasilla = v_.pNetoSinCasilla;
    e.finales = v_.pPreciosFinales;
    e.iva = v_.pCodigoPercepcionIva;
    e.ib = v_.pCodigoPercepcionIb;
    precios_ = TomarAparteLosPrecios(e);
    netos_ = precios_->netoTasa;
}

// Taxed nets from the taxed net as it starts (a purchase, a record without the shares): each kind's discount
// off its taxed net, each rate's net following (from its shares when the record has them, else in the
// proportion the taxed net was lowered), then the general discount and the advance.
void Calculo::NetosDelGravado() {
    const auto& partes = v_.pNetoGravadoPorClaseYTasa;
    const bool hayPartes = TienePartes(v_);
    const bool algunaClase = e_.descuentoClase[0] != 0 || e_.descuentoClase[1] != 0 || e_.descuentoClase[2] != 0;
    const Moneda gravadoInicial = gravado_;
    const Moneda gravadoClase[3] = {v_.pNetoGravadoServicios, v_.pNetoGravadoInsumos, v_.pNetoGravadoOtrosC};
    for (size_t k = 0; k < 3; ++k)
        if (e_.descuentoClase[k] != 0 && !gravado_.EsCero())
            gravado_ -= Porcentaje(gravadoClase[k], e_.descuentoClase[k]);
    if (algunaClase)
        for (size_t s = 0; s < 3; ++s) {
            if (netos_[s].EsCero())
                continue;
            if (hayPartes) {
                netos_[s] = Moneda();
                for (size_t k = 0; k < 3; ++k) netos_[s] += Menos(partes[k][s], e_.descuentoClase[k]);
            } else if (!gravadoInicial.EsCero()) {
                netos_[s] = Moneda::Proporcional(netos_[s], gravado_, gravadoInicial);
            }
        }
    gravado_ = Menos(gravado_, e_.descuento);
    for (Moneda& n : netos_)
        if (!n.EsCero())
            n = Menos(n, e_.descuento);
    Moneda resto = QuitarAnticipo(gravado_, restante_);
    for (Moneda& n : netos_) QuitarAnticipo(n, resto);
}

// No line carries VAT (the first slot holds none of their rates, nor a net) and a rate stands in the first box:
// the accept refuses a taxed net without a rate, and the rate typed for it is charged on the whole taxed net, as
// the first rate's net (never shown beside a VAT of 0).
void Calculo::TasaDeLasLineasSinIva() {
    if (e_.tasas[0] == 0 || v_.pTasaDeLosPrecios[0] != 0 || !netos_[0].EsCero())
        return;
    netos_[0] = gravado_;
    netos_[kSinIva] = Moneda();
}

// Untaxed net, whatever the switches say; then what is left of the advance. A sale starts from the untaxed
// nets of each kind as the lines gave them (never the hand-over's rounding of their sum). The subtotal takes
// off the advance the nets took: none on a credit note, whose nets are below 0.
Moneda Calculo::NoGravadoDescontado() const {
    const Moneda noGravadoClase[3] = {v_.pNetoNOGravadoServicios, v_.pNetoNOGravadoInsumos, v_.pNetoNOGravadoOtrosC};
    const Moneda noGravadoLineas = noGravadoClase[0] + noGravadoClase[1] + noGravadoClase[2];
    Moneda noGravado = e_.desdeRecibidos && !noGravadoLineas.EsCero() ? noGravadoLineas : noGravado_;
    for (size_t k = 0; k < 3; ++k)
        if (e_.descuentoClase[k] != 0 && !noGravado.EsCero())
            noGravado -= Porcentaje(noGravadoClase[k], e_.descuentoClase[k]);
    return Menos(noGravado, e_.descuento);
}

void Calculo::NetoNoGravado() {
    noGravado_ = NoGravadoDescontado();
    QuitarAnticipo(noGravado_, restante_);
    p_.netoNoGravado = noGravado_;
    p_.subtotal = p_.parcial - p_.descuento - (anticipo_ - restante_);
}

// VAT: each rate's on its own net (a record that never carried the rates' nets: on the taxed net). A slot
// whose net and rate are still those its lines' prices with VAT were taken apart into keeps the VAT that
// went with them, so the parts add up to the lines.
void Calculo::Iva() {
    const bool sinNetosPorTasa = !TieneNetosPorTasa(v_);
    const Moneda recibidos[3] = {v_.pImporteIVA, v_.pImporteIVA2, v_.pImporteIVA3};
    for (size_t s = 0; s < 3; ++s) {
        p_.iva[s] = recibidos[s];
        if (s == 0 && e_.ivaPorClase) {
            p_.iva[0] = Menos(v_.pImporteIvaServicios, e_.descuentoClase[0]) +
                        Menos(v_.pImporteIvaInsumos, e_.descuentoClase[1]) +
                        Menos(v_.pImporteIvaOtrosC, e_.descuentoClase[2]);
            if (e_.esVenta)
                p_.iva[0] = Menos(p_.iva[0], e_.descuento);
        }
        if (!e_.recalcularIva[s])
            continue;
        const Moneda base = sinNetosPorTasa ? gravado_ : netos_[s];
        const bool deLosPrecios = precios_ || v_.pNetosDeLosPrecios;
        const Moneda netoDelPrecio = precios_ ? precios_->netoTasa[s] : v_.pNetoDeLosPrecios[s];
        if (deLosPrecios && !base.EsCero() && base == netoDelPrecio && e_.tasas[s] == v_.pTasaDeLosPrecios[s])
            p_.iva[s] = precios_ ? precios_->iva[s] : v_.pIvaDeLosPrecios[s];
        else
            p_.iva[s] = IvaDeTasa(base, e_.tasas[s]);
    }
    p_.ivaSinCasilla = v_.pIvaSinCasilla;
}

// Surcharge: each line's own rate on the net shown; a rate typed in its box, on the whole taxed net.
void Calculo::Recargo() {
    p_.recargo = v_.pImporteIVARec;
    if (e_.recalcularRecargo)
        p_.recargo = RecargoDeLineas(v_, e_) ? RecargoDeLasLineas(v_, e_, netos_) : IvaDeTasa(gravado_, e_.tasaRecargo);
}

// Perceptions follow the net they are charged on: its minimum judged on the taxed net as shown, the
// perception on that net plus internal taxes and ITC. Without the code's rate, as the voucher holds them.
// A final price whose nets are still those its price gave keeps the perceptions that went with them.
void Calculo::Percepciones() {
    p_.internos = v_.pImpuestoInterno;
    p_.itc = v_.pimpuestoITC;
    const Moneda base = gravado_ + p_.internos + p_.itc;
    const bool netosDelPrecio = v_.pPreciosFinales && netos_ == (precios_ ? precios_->netoTasa : v_.pNetoDeLosPrecios);
    const auto percepcion = [&](const RegistroTotales::PercepcionDeCodigo& c, Moneda recibida, bool& aplica,
                                Moneda (*regla)(Moneda, double), Moneda delPrecio) {
        if (c.tasa <= 0)
            return recibida;
        aplica = !c.fuera && ImporteMostrado(gravado_) > c.minimo;
        return aplica ? ImporteMostrado(netosDelPrecio ? delPrecio : regla(base, c.tasa)) : Moneda();
    };
    p_.percepcionIva = percepcion(Codigo(v_.pCodigoPercepcionIva, precios_ && precios_->ivaDentro), v_.pPercepcionIVA,
                                  p_.aplicaPercepcionIva, &PercepcionIva,
                                  precios_ ? precios_->percepcionIva : v_.pPercepcionIvaPrecioFinal);
    p_.percepcionIb = percepcion(Codigo(v_.pCodigoPercepcionIb, precios_ && precios_->ibDentro), v_.pPercepcionIBrutos,
                                 p_.aplicaPercepcionIb, &PercepcionIb,
                                 precios_ ? precios_->percepcionIb : v_.pPercepcionIbPrecioFinal);
}

RegistroTotales::PercepcionDeCodigo Calculo::Codigo(const RegistroTotales::PercepcionDeCodigo& c, bool dentro) const {
    RegistroTotales::PercepcionDeCodigo r = c;
    if (precios_ && v_.pPreciosFinales)
        r.fuera = c.enElPrecio && !dentro;
    return r;
}

// Nothing on the voucher carries VAT (a company that charges none, lines of no VAT, no rate typed): its lines
// charge what they show, so it charges them less the discounts rounded once, as where they show their VAT
// (whose nets, taken apart from their prices, already add up to them); the taxed net shown takes what
// rounding it and the untaxed net each on its own would miss.
bool Calculo::SinIva() const {
    for (size_t s = 0; s < kTasas; ++s)
        if (e_.tasas[s] != 0 || !p_.iva[s].EsCero())
            return false;
    return p_.recargo.EsCero() && p_.ivaSinCasilla.EsCero();
}

// The total, the sum of the parts as shown. A total typed by hand on a sale is taken apart as a final price
// is (TotalTecleado); on a purchase, whose taxes are typed as its supplier's invoice says, the taxed net is
// what the total leaves over the other parts as shown, never below 0.
void Calculo::Total() {
    if (e_.totalTecleado && e_.esVenta)
        TotalTecleado(v_, e_, ImporteMostrado(*e_.totalTecleado), noGravado_, netos_, gravado_, p_);
    else if (!e_.totalTecleado && !precios_ && !v_.pNetosDeLosPrecios && SinIva())
        gravado_ = ImporteMostrado(gravado_ + noGravado_) - ImporteMostrado(noGravado_);
    p_.netoTasa = Tasas(netos_);
    const Moneda otros = ImporteMostrado(noGravado_) + ImporteMostrado(p_.iva[0]) + ImporteMostrado(p_.recargo) +
                         ImporteMostrado(p_.iva[1]) + ImporteMostrado(p_.iva[2]) + ImporteMostrado(p_.ivaSinCasilla) +
                         ImporteMostrado(p_.internos) + ImporteMostrado(p_.itc) + ImporteMostrado(p_.percepcionIva) +
                         ImporteMostrado(p_.percepcionIb);
    if (e_.totalTecleado && !e_.esVenta)
        gravado_ = std::max(ImporteMostrado(*e_.totalTecleado) - otros, Moneda());
    p_.netoGravado = gravado_;
    p_.total = ImporteMostrado(gravado_) + otros;
}

}  // namespace

PartesTotales PartesDelTotal(const RegistroTotales& v, const EntradasTotales& e) { return Calculo(v, e).Partes(); }
