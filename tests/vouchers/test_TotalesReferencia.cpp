// The voucher totals against a reference of their rules kept here, in exact fractions, written from the
// rules themselves and not from the code: a table of vouchers worked out by hand, and a few thousand
// vouchers generated from a fixed seed (one to three rates, returns and credit notes, line, kind and
// voucher discounts up to 100 %, advances, final prices with exempt lines, internal taxes, perceptions at
// and around their minimums, half cents). Each total must be the reference's to the cent, from the
// totals class's totals-only pass and from the totals dialog (loaded, and recomputed as a kept dialog is),
// and the two must agree wherever they are given the same voucher.
//
// The rules, with general VAT 21 %, two decimals, the customer owing no surcharge ("amount": rounded to
// four decimals, halves to the even digit; "shown": rounded to two the same way):
// - a services line: base = amount(price per hour x minutes / 60); its own VAT amount(price x rate / 100
//   / 60 x minutes), none without time; an article line: net price N = price - amount(price x line
//   discount / 100), net = amount(N x quantity), its own VAT amount((price with VAT - N) x quantity) when
//   its list price holds VAT, else amount(N x rate / 100 x quantity); internal tax and ITC amount(per unit
//   x quantity); an other concept: its amount, own VAT amount(amount x rate / 100). A rate of 0 is the
//   general rate. Exempt lines make the untaxed net.
// - rate slots in the order rates first appear, a taxed line with a net in its rate's slot whatever its
//   sign; each slot's VAT is amount(slot net x rate / 100) (one rule for the class and the dialog).
// - perceptions on a sale whose taxed net is above the code's minimum, on taxed net + internal taxes +
//   ITC: VAT perception amount(base x P / 100), gross income amount(amount(base x R) / 100).
// - final prices with a perception: each slot's lines were entered for their net plus their own VAT; the
//   perceptions on the internal taxes come out of the slots in proportion, each slot's net is what is
//   left over (1 + rate + perceptions), and the last slot's net is moved a ten-thousandth at a time,
//   nearest first, until the parts as shown add back to the price entered (untaxed net, internal taxes
//   and ITC once, as they are).
// - in the dialog: each kind's discount off that kind's share of each slot, the general discount off each
//   slot's net, the advance off the slots whose net is above 0 in order and then off an untaxed net above
//   0; the taxed net shown is the slots' sum; the untaxed net loses each kind's discount on that kind's
//   untaxed net and the general one; the VAT of each slot by the rule above on its net.
// - the total is the sum of the parts as shown: taxed and untaxed net, the VAT of each slot, internal
//   taxes, ITC and the two perceptions.
#include "ArnesComprobante.h"

#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QElapsedTimer>

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

namespace T = GrillaTareas;
namespace A = GrillaArticulos;
namespace O = GrillaOtrosConceptos;

// ---- exact fractions ----

using i128 = __int128;

i128 Mcd(i128 a, i128 b) {
    if (a < 0) a = -a;
    if (b < 0) b = -b;
    while (b != 0) {
        const i128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

struct Q {
    i128 n = 0, d = 1;
    Q() = default;
    Q(long long entero) : n(entero) {}
    static Q De(i128 n, i128 d) {
        if (d < 0) {
            n = -n;
            d = -d;
        }
        const i128 g = Mcd(n, d);
        Q q;
        q.n = g ? n / g : 0;
        q.d = g ? d / g : 1;
        return q;
    }
    // "12.345" exactly.
    static Q Texto(const char* t) {
        i128 n = 0, d = 1;
        bool neg = false, fraccion = false;
        for (const char* p = t; *p; ++p) {
            if (*p == '-') neg = true;
            else if (*p == '.') fraccion = true;
            else {
                n = n * 10 + (*p - '0');
                if (fraccion) d *= 10;
            }
        }
        return De(neg ? -n : n, d);
    }
    friend Q operator+(Q a, Q b) { return De(a.n * b.d + b.n * a.d, a.d * b.d); }
    friend Q operator-(Q a, Q b) { return De(a.n * b.d - b.n * a.d, a.d * b.d); }
    friend Q operator*(Q a, Q b) { return De(a.n * b.n, a.d * b.d); }
    friend Q operator/(Q a, Q b) { return De(a.n * b.d, a.d * b.n); }
    Q operator-() const { return De(-n, d); }
    friend bool operator==(Q a, Q b) { return a.n == b.n && a.d == b.d; }
    friend bool operator<(Q a, Q b) { return a.n * b.d < b.n * a.d; }
    friend bool operator>(Q a, Q b) { return b < a; }
    bool EsCero() const { return n == 0; }
    // Rounded to `decimales`, halves to the even digit.
    Q Redondeo(int decimales) const {
        i128 escala = 1;
        for (int i = 0; i < decimales; ++i) escala *= 10;
        const i128 num = n * escala;
        i128 q = num / d, r = num % d;
        if (r < 0) {
            r += d;
            q -= 1;
        }
        const i128 doble = 2 * r;
        if (doble > d || (doble == d && (q % 2 != 0)))
            q += 1;
        return De(q, escala);
    }
    Moneda ComoMoneda() const {
        const Q r = Redondeo(4);
        return Moneda::DesdeDiezmilesimos(static_cast<int64_t>(r.n * 10000 / r.d));
    }
    std::string ATexto() const { return ComoMoneda().ToString().toStdString(); }
};

Q Imp(Q x) { return x.Redondeo(4); }     // "an amount"
Q Mos(Q x) { return x.Redondeo(2); }     // "shown"
Q Pct(Q x, Q p) { return Imp(x * p / Q(100)); }

// ---- a voucher ----

struct Servicio {
    bool exenta = false;
    Q tasa;          // 0: the general rate
    Q precioHora;
    int horas = 0, minutos = 0;
};
struct Articulo {
    bool exenta = false;
    Q tasa;
    Q precio, dto, cantidad, interno, itc;
    bool listaConIva = false;
    Q precioConIva;
};
struct Otro {
    Q importe, tasa;
};
struct Comprobante {
    std::vector<Servicio> servicios;
    std::vector<Articulo> articulos;
    std::vector<Otro> otros;
    const char* percIva = "";
    const char* percIb = "";
    bool finales = false;
    // The dialog's side: the kinds' discounts (services, articles, other concepts), the general one, the advance.
    std::array<Q, 3> porClase{};
    Q general, anticipo;
    bool SinDescuentos() const {
        return porClase[0].EsCero() && porClase[1].EsCero() && porClase[2].EsCero() && general.EsCero() &&
               anticipo.EsCero();
    }
};

struct Percepcion {
    Q tasa, minimo;
};
// The fixture's codes (tests/fixtures/vouchers_totales.sql).
std::optional<Percepcion> PercepcionDe(const std::string& codigo, bool iva) {
    if (iva && codigo == "1") return Percepcion{Q(3), Q(100)};
    if (iva && codigo == "3") return Percepcion{Q(3), Q::Texto("0.30")};
    if (!iva && codigo == "2") return Percepcion{Q(3), Q(0)};
    if (!iva && codigo == "4") return Percepcion{Q::Texto("2.5"), Q(500)};
    return std::nullopt;
}

const Q kGeneral = Q(21);

struct Referencia {
    // What the voucher exercised: a final price taken apart, and its net moved for the cents to add up.
    bool derivado = false, ajustado = false;
    // The class's totals-only pass.
    Q totalClase;
    // The dialog's, with the voucher's own discounts and advance.
    Q totalDialogo, gravadoDialogo;
    std::array<Q, 3> ivaDialogo{};
};

Referencia Calcular(const Comprobante& c) {
    std::array<Q, 3> tasas{}, netoTasa{}, ivaLineas{};
    std::array<std::array<Q, 3>, 3> partes{};   // [kind][slot]
    std::array<Q, 3> noGravadoClase{};
    Q gravado, noGravado, internos, itc;
    int usadas = 0;
    const auto gravada = [&](int clase, Q tasa, Q neto, Q iva) {
        gravado = gravado + neto;
        if (neto.EsCero()) return;
        int s = 0;
        while (s < usadas && !(tasas[s] == tasa)) ++s;
        if (s == usadas) tasas[usadas++] = tasa;
        netoTasa[s] = netoTasa[s] + neto;
        ivaLineas[s] = ivaLineas[s] + iva;
        partes[clase][s] = partes[clase][s] + neto;
    };
    for (const Servicio& l : c.servicios) {
        const Q tasa = l.tasa.EsCero() ? kGeneral : l.tasa;
        const Q minutos(l.horas * 60 + l.minutos);
        const Q base = Imp(l.precioHora * minutos / Q(60));
        if (l.exenta) {
            noGravado = noGravado + base;
            noGravadoClase[0] = noGravadoClase[0] + base;
            continue;
        }
        const Q iva = minutos > Q(0) && !l.precioHora.EsCero()
                          ? Imp(l.precioHora * tasa / Q(100) / Q(60) * minutos)
                          : Q();
        gravada(0, tasa, base, iva);
    }
    for (const Articulo& l : c.articulos) {
        const Q tasa = l.tasa.EsCero() ? kGeneral : l.tasa;
        const Q N = l.precio - Pct(l.precio, l.dto);
        const Q neto = Imp(N * l.cantidad);
        internos = internos + Imp(l.interno * l.cantidad);
        itc = itc + Imp(l.itc * l.cantidad);
        if (l.exenta) {
            noGravado = noGravado + neto;
            noGravadoClase[1] = noGravadoClase[1] + neto;
            continue;
        }
        const Q iva = l.listaConIva && !l.precioConIva.EsCero() ? Imp((l.precioConIva - N) * l.cantidad)
                                                                 : Imp(N * tasa / Q(100) * l.cantidad);
        gravada(1, tasa, neto, iva);
    }
    for (const Otro& l : c.otros) {
        const Q tasa = l.tasa.EsCero() ? kGeneral : l.tasa;
        gravada(2, tasa, l.importe, Imp(l.importe * tasa / Q(100)));
    }
    std::array<Q, 3> ivaTasa{};
    for (int s = 0; s < 3; ++s) ivaTasa[s] = Pct(netoTasa[s], tasas[s]);

    // Perceptions.
    const Q adicionales = internos + itc;
    const auto pIva = PercepcionDe(c.percIva, true), pIb = PercepcionDe(c.percIb, false);
    const bool aplicaIva = pIva && gravado > pIva->minimo;
    const bool aplicaIb = pIb && gravado > pIb->minimo;
    const auto percepciones = [&](Q netoGravado, Q& pi, Q& pb) {
        const Q base = netoGravado + adicionales;
        pi = aplicaIva ? Pct(base, pIva->tasa) : Q();
        pb = aplicaIb ? Imp(Imp(base * pIb->tasa) / Q(100)) : Q();
    };
    Q percIva, percIb;
    percepciones(gravado, percIva, percIb);
    bool derivado = false, ajustado = false;
    if (c.finales && (aplicaIva || aplicaIb)) {
        derivado = true;
        const Q q = (aplicaIva ? pIva->tasa : Q()) + (aplicaIb ? pIb->tasa : Q());
        Q sumaBrutos, entrado = noGravado + adicionales;
        std::array<Q, 3> brutos{};
        int ultima = -1;
        for (int s = 0; s < 3; ++s) {
            brutos[s] = netoTasa[s] + ivaLineas[s];
            entrado = entrado + brutos[s];
            if (!brutos[s].EsCero()) {
                sumaBrutos = sumaBrutos + brutos[s];
                ultima = s;
            }
        }
        const Q reduccion = Pct(adicionales, q);
        Q repartida;
        std::array<Q, 3> netos{};
        for (int s = 0; s <= ultima; ++s) {
            if (brutos[s].EsCero()) continue;
            const Q parte = s == ultima            ? reduccion - repartida
                            : sumaBrutos.EsCero() ? Q()
                                                  : Imp(Imp(reduccion * brutos[s]) / sumaBrutos);
            repartida = repartida + parte;
            netos[s] = Imp((brutos[s] - parte) / (Q(1) + (tasas[s] + q) / Q(100)));
        }
        const Q aparte = Mos(noGravado) + Mos(internos) + Mos(itc);
        const auto mostrado = [&](const std::array<Q, 3>& n) {
            Q suma, pi, pb, iva;
            for (int s = 0; s < 3; ++s) {
                suma = suma + n[s];
                iva = iva + Mos(Pct(n[s], tasas[s]));
            }
            percepciones(suma, pi, pb);
            return aparte + Mos(suma) + iva + Mos(pi) + Mos(pb);
        };
        std::array<Q, 3> elegidos = netos;
        if (!(mostrado(netos) == Mos(entrado))) {
            for (int k = 1; k <= 400; ++k) {
                bool hallado = false;
                for (int signo : {1, -1}) {
                    std::array<Q, 3> n = netos;
                    n[ultima] = n[ultima] + Q::De(signo * k, 10000);
                    if (mostrado(n) == Mos(entrado)) {
                        elegidos = n;
                        hallado = ajustado = true;
                        break;
                    }
                }
                if (hallado) break;
            }
        }
        Q suma;
        for (int s = 0; s < 3; ++s) {
            // Each kind's share follows its slot's net (the voucher's lines here are articles).
            if (!netoTasa[s].EsCero()) {
                for (auto& clase : partes) clase[s] = Q();
                partes[1][s] = elegidos[s];
            }
            netoTasa[s] = elegidos[s];
            ivaTasa[s] = Pct(elegidos[s], tasas[s]);
            suma = suma + elegidos[s];
        }
        gravado = suma;
        percepciones(gravado, percIva, percIb);
    }
    percIva = Mos(percIva);
    percIb = Mos(percIb);

    Referencia r;
    r.derivado = derivado;
    r.ajustado = ajustado;
    const auto total = [&](Q netoGravado, Q netoNoGravado, const std::array<Q, 3>& iva) {
        return Mos(netoGravado) + Mos(netoNoGravado) + Mos(iva[0]) + Mos(iva[1]) + Mos(iva[2]) + Mos(internos) +
               Mos(itc) + percIva + percIb;
    };
    r.totalClase = total(gravado, noGravado, ivaTasa);

    // The dialog.
    std::array<Q, 3> netos{};
    Q anticipo = c.anticipo;
    Q gravadoD;
    for (int s = 0; s < 3; ++s) {
        Q n;
        for (int k = 0; k < 3; ++k) n = n + partes[k][s] - Pct(partes[k][s], c.porClase[k]);
        n = n - Pct(n, c.general);
        if (n > Q(0) && anticipo > Q(0)) {
            const Q quita = n < anticipo ? n : anticipo;
            n = n - quita;
            anticipo = anticipo - quita;
        }
        netos[s] = n;
        gravadoD = gravadoD + n;
        r.ivaDialogo[s] = Pct(n, tasas[s]);
    }
    Q noGravadoD = noGravado;
    for (int k = 0; k < 3; ++k)
        if (!c.porClase[k].EsCero() && !noGravadoD.EsCero()) noGravadoD = noGravadoD - Pct(noGravadoClase[k], c.porClase[k]);
    noGravadoD = noGravadoD - Pct(noGravadoD, c.general);
    if (noGravadoD > Q(0) && anticipo > Q(0)) noGravadoD = noGravadoD - (noGravadoD < anticipo ? noGravadoD : anticipo);
    r.gravadoDialogo = gravadoD;
    r.totalDialogo = total(gravadoD, noGravadoD, r.ivaDialogo);
    return r;
}

// A voucher written out, for a failure's message.
std::string Describir(const Comprobante& c) {
    std::string t;
    for (const Servicio& l : c.servicios)
        t += " S[" + std::string(l.exenta ? "ex " : "") + l.tasa.ATexto() + "% " + l.precioHora.ATexto() + "/h " +
             std::to_string(l.horas) + ":" + std::to_string(l.minutos) + "]";
    for (const Articulo& l : c.articulos)
        t += " A[" + std::string(l.exenta ? "ex " : "") + l.tasa.ATexto() + "% " + l.cantidad.ATexto() + " x " +
             l.precio.ATexto() + " -" + l.dto.ATexto() + "%" + (l.listaConIva ? " c/iva " + l.precioConIva.ATexto() : "") +
             (l.interno.EsCero() ? "" : " ii " + l.interno.ATexto()) + (l.itc.EsCero() ? "" : " itc " + l.itc.ATexto()) +
             "]";
    for (const Otro& l : c.otros) t += " O[" + l.tasa.ATexto() + "% " + l.importe.ATexto() + "]";
    t += std::string(" percIva '") + c.percIva + "' percIb '" + c.percIb + "'" + (c.finales ? " finales" : "");
    t += " dto " + c.porClase[0].ATexto() + "/" + c.porClase[1].ATexto() + "/" + c.porClase[2].ATexto() + " general " +
         c.general.ATexto() + " anticipo " + c.anticipo.ATexto();
    return t;
}

// ---- the voucher in the grids, through the class and the dialog ----

QString Txt(Q q) { return q.ComoMoneda().ToString(); }
QString TxtTasa(Q q) { return q.EsCero() ? QString() : q.ComoMoneda().ToString(); }

void Llenar(const Comprobante& c, TablaLineas& servicios, TablaLineas& articulos, TablaLineas& otros) {
    int n = 0;
    for (const Servicio& l : c.servicios)
        servicios.Agregar({{T::Codigo, l.exenta ? "2" : "1"},
                           {T::Cantidad, QStringLiteral("%1:%2").arg(l.horas).arg(l.minutos, 2, 10, QLatin1Char('0'))},
                           {T::ImporteSinIVA, Txt(l.precioHora)},
                           {T::AuxEsExento, l.exenta ? "1" : "0"},
                           {T::AuxTasaIVA, TxtTasa(l.tasa)}});
    for (const Articulo& l : c.articulos) {
        std::vector<std::pair<int, QString>> celdas = {{A::Articulo, QStringLiteral("A%1").arg(++n)},
                                                       {A::Cantidad, Txt(l.cantidad)},
                                                       {A::AuxPrecioSinIVA, Txt(l.precio)},
                                                       {A::PorcDto, Txt(l.dto)},
                                                       {A::AuxTasaIVA, TxtTasa(l.tasa)},
                                                       {A::Impuestos, Txt(l.interno)},
                                                       {A::ITC, Txt(l.itc)}};
        if (l.exenta) celdas.push_back({A::AuxEsExento, "-1"});
        if (l.listaConIva) {
            celdas.push_back({A::AuxListaConIVA, "-1"});
            celdas.push_back({A::AuxPrecioConIVA, Txt(l.precioConIva)});
        }
        articulos.Agregar(celdas);
    }
    for (const Otro& l : c.otros)
        otros.Agregar({{O::Detalle, "Flete"}, {O::ImporteSinIva, Txt(l.importe)}, {O::TasaIVA, TxtTasa(l.tasa)}});
}

class TotalesReferencia : public ArnesComprobante {
protected:
    void Abrir() {
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_totales.sql"}));
        gCantidadDecimales = QStringLiteral("2");
        normales = std::make_unique<clsTotales>();
        Configurar(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
        finales = std::make_unique<clsTotales>();
        ASSERT_TRUE(finales->PreciosFinales());
    }
    void TearDown() override {
        dialogo.reset();
        ArnesComprobante::TearDown();
    }
    clsTotales& Clase(const Comprobante& c) { return c.finales ? *finales : *normales; }

    // The totals-only pass: the total, and the record the class would hand the dialog.
    Moneda TotalClase(const Comprobante& c, RegistroTotales& registro) {
        TablaLineas s, a, o;
        Llenar(c, s, a, o);
        clsTotales& t = Clase(c);
        const Moneda total = t.ObtieneImporte(&s, &a, &o, QStringLiteral("1"), QStringLiteral("B"),
                                              QString::fromLatin1(c.percIb), QString::fromLatin1(c.percIva));
        registro = t.mRegistro;
        registro.pDescuento1 = c.porClase[0].ComoMoneda().ToDouble();
        registro.pDescuento2 = c.porClase[1].ComoMoneda().ToDouble();
        registro.pDescuento3 = c.porClase[2].ComoMoneda().ToDouble();
        registro.pDescuento = c.general.ComoMoneda().ToDouble();
        registro.pImporteFCAnticipo = c.anticipo.ComoMoneda();
        registro.pNoHabilitarMediosDePago = true;
        return total;
    }
    // The dialog on that record: a kept one refreshed as before it is shown again, or a new one loaded.
    struct Mostrado {
        Moneda total, gravado;
        std::array<Moneda, 3> iva;
    };
    Mostrado Dialogo(const RegistroTotales& registro, bool nuevo) {
        if (nuevo || !dialogo) {
            dialogo.reset();
            enDialogo = registro;
            dialogo = std::make_unique<FrmMvVentasTotales>(enDialogo);
            dialogo->Cargar();
        } else {
            enDialogo = registro;
            dialogo->Refrescar();
        }
        const auto caja = [&](const char* c) {
            return Moneda::DesdeTexto(dialogo->Campo(QString::fromLatin1(c)).Text());
        };
        return {enDialogo.pTotal, caja("NetoGravado"), {caja("ImporteIVA"), caja("ImpIVA2"), caja("ImpIVA3")}};
    }

    std::unique_ptr<clsTotales> normales, finales;
    RegistroTotales enDialogo;
    std::unique_ptr<FrmMvVentasTotales> dialogo;
};

Servicio Hora(const char* precio, const char* tasa = "0") { return {false, Q::Texto(tasa), Q::Texto(precio), 1, 0}; }
Articulo Art(const char* cantidad, const char* precio, const char* tasa = "0") {
    Articulo a;
    a.cantidad = Q::Texto(cantidad);
    a.precio = Q::Texto(precio);
    a.tasa = Q::Texto(tasa);
    return a;
}
Articulo ConIva(const char* cantidad, const char* precio, const char* conIva, const char* tasa = "0") {
    Articulo a = Art(cantidad, precio, tasa);
    a.listaConIva = true;
    a.precioConIva = Q::Texto(conIva);
    return a;
}
Articulo Exento(const char* cantidad, const char* precio) {
    Articulo a = Art(cantidad, precio);
    a.exenta = true;
    return a;
}

// ---- vouchers worked out by hand ----

struct AMano {
    const char* nombre;
    Comprobante c;
    const char* totalClase;     // ObtieneImporte
    const char* totalDialogo;   // the dialog with the voucher's discounts and advance
};

std::vector<AMano> CasosAMano() {
    std::vector<AMano> v;
    {
        Comprobante c;
        c.articulos = {Art("-1", "100"), Art("-1", "100", "10.5")};
        // -100 - 21 - 100 - 10.50: each rate's VAT on its own (negative) net.
        v.push_back({"nota de credito a dos tasas", c, "-231.50", "-231.50"});
    }
    {
        Comprobante c;
        c.articulos = {Art("1", "100"), Art("1", "1000", "10.5")};
        c.anticipo = Q(150);
        // The advance empties the 21 % net (100) and takes 50 of the 10.5 % one: 950 + 99.75.
        v.push_back({"anticipo mayor que el neto de una tasa", c, "1226.00", "1049.75"});
    }
    {
        Comprobante c;
        c.servicios = {Hora("100")};
        c.articulos = {Art("1", "1000", "10.5")};
        c.porClase = {Q(100), Q(), Q()};
        // The services' 21 % net is all discounted: no VAT at 21; 1000 + 105.
        v.push_back({"servicios descontados al 100 %", c, "1226.00", "1105.00"});
    }
    {
        Comprobante c;
        c.finales = true;
        c.percIva = "3";
        c.articulos = {ConIva("2", "100", "121"), Exento("1", "50")};
        // 242 holds net, VAT and the 3 % perception; the exempt 50 is there once: 292 back.
        v.push_back({"precio final con linea exenta y percepcion", c, "292.00", "292.00"});
    }
    {
        Comprobante c;
        c.finales = true;
        c.percIva = "3";
        c.articulos = {ConIva("1", "100", "121"), ConIva("1", "100", "110.50", "10.5")};
        // 121 = B1 x 1.24 and 110.50 = B2 x 1.135: each rate's VAT once, 231.50 back.
        v.push_back({"precio final a dos tasas con percepcion", c, "231.50", "231.50"});
    }
    {
        Comprobante c;
        c.finales = true;
        c.percIva = "3";
        c.articulos = {ConIva("1", "100", "110.50", "10.5"), ConIva("1", "-87", "-110.50", "27")};
        // Prices that cancel out with a taxed net above the minimum: nothing to share in proportion, and 0.
        v.push_back({"precios finales que se anulan", c, "0.00", "0.00"});
    }
    {
        Comprobante c;
        c.articulos = {Art("1.25", "168.015", "27")};
        // 210.01875 is a tie at the fourth decimal: 210.0188 (never the 210.0187 a double reads), VAT
        // 56.705076 is 56.7051, shown 56.71: 210.02 + 56.71.
        v.push_back({"un empate en el cuarto decimal", c, "266.73", "266.73"});
    }
    {
        Comprobante c;
        c.articulos = {Art("1", "100"), Art("-1", "20")};
        v.push_back({"linea de devolucion en la casilla de su tasa", c, "96.80", "96.80"});
    }
    {
        Comprobante c;
        c.articulos = {Art("1", "1000"), Art("-1", "100", "10.5")};
        c.general = Q(10);
        // 900 at 21 (189) and -90 at 10.5 (-9.45): 810 + 179.55.
        v.push_back({"devolucion a la segunda tasa con descuento general", c, "1099.50", "989.55"});
    }
    return v;
}

TEST_F(TotalesReferencia, ComprobantesResueltosAMano) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    for (const AMano& caso : CasosAMano()) {
        SCOPED_TRACE(caso.nombre);
        const Referencia ref = Calcular(caso.c);
        // The reference itself agrees with the hand.
        EXPECT_EQ(ref.totalClase.ATexto(), Moneda::DesdeTexto(caso.totalClase).ToString().toStdString());
        EXPECT_EQ(ref.totalDialogo.ATexto(), Moneda::DesdeTexto(caso.totalDialogo).ToString().toStdString());
        RegistroTotales registro;
        EXPECT_EQ(TotalClase(caso.c, registro), Moneda::DesdeTexto(caso.totalClase));
        for (bool nuevo : {true, false}) {
            SCOPED_TRACE(nuevo ? "dialogo nuevo" : "dialogo guardado");
            EXPECT_EQ(Dialogo(registro, nuevo).total, Moneda::DesdeTexto(caso.totalDialogo));
        }
    }
}

// The same vouchers through the class as a voucher window uses it: the dialog not shown, its totals
// taken and read back (the hand-over with its formatting, the dialog loaded on the record).
TEST_F(TotalesReferencia, ComprobantesAManoPorLaEntregaAlDialogo) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    for (const AMano& caso : CasosAMano()) {
        SCOPED_TRACE(caso.nombre);
        TablaLineas s, a, o;
        Llenar(caso.c, s, a, o);
        clsTotales& t = Clase(caso.c);
        t.mDescuento = caso.c.general.ComoMoneda().ToDouble();
        t.mDescuento1 = caso.c.porClase[0].ComoMoneda().ToDouble();
        t.mDescuento2 = caso.c.porClase[1].ComoMoneda().ToDouble();
        t.mDescuento3 = caso.c.porClase[2].ComoMoneda().ToDouble();
        t.mImporteFCAnticipo = caso.c.anticipo.ComoMoneda();
        t.mNoMostrarMediosDePago = true;
        for (const char* letra : {"A", "B"}) {
            SCOPED_TRACE(letra);
            t.TotalizarLineas(&s, &a, &o, QStringLiteral("1"), QString::fromLatin1(letra), false, false, false, false,
                              QStringLiteral("NOENVIADO"), QString(), false, QString::fromLatin1(caso.c.percIb),
                              QString::fromLatin1(caso.c.percIva), false, QStringLiteral("FC"), QString());
            EXPECT_TRUE(t.Aceptar);
            EXPECT_EQ(t.mTotal, Moneda::DesdeTexto(caso.totalDialogo));
        }
        t.mDescuento = t.mDescuento1 = t.mDescuento2 = t.mDescuento3 = 0;
        t.mImporteFCAnticipo = Moneda();
    }
}

// ---- generated vouchers ----

class Generador {
public:
    explicit Generador(uint32_t semilla) : g_(semilla) {}
    int Al(int n) { return static_cast<int>(g_() % static_cast<uint32_t>(n)); }
    bool Prob(int porciento) { return Al(100) < porciento; }
    // An amount of cents up to `maximo` units, now and then with a half cent or four decimals.
    Q Importe(int maximo) {
        const Q centavos = Q::De(1 + Al(maximo * 100), 100);
        switch (Al(8)) {
        case 0: return centavos + Q::De(5, 1000);
        case 1: return centavos + Q::De(Al(100), 10000);
        default: return centavos;
        }
    }
    template <class T>
    const T& Uno(const std::vector<T>& v) { return v[static_cast<size_t>(Al(static_cast<int>(v.size())))]; }

    Comprobante Nuevo() {
        Comprobante c;
        const std::vector<Q> todas = {Q(0), Q(21), Q::Texto("10.5"), Q(27)};
        std::vector<Q> tasas;
        const int cuantas = 1 + Al(3);
        for (int i = 0; i < cuantas; ++i) tasas.push_back(Uno(todas));
        const bool credito = Prob(10);
        c.finales = !credito && Prob(15);
        const std::vector<Q> cantidades = {Q(1), Q(2), Q(3), Q(10), Q::Texto("0.5"), Q::Texto("1.25"), Q::Texto("0.333")};
        const std::vector<Q> descuentos = {Q(0), Q(0), Q(0), Q(5), Q(10), Q::Texto("12.5"), Q::Texto("33.3333"), Q(100)};
        const auto signo = [&](Q q) { return credito || Prob(8) ? -q : q; };
        if (c.finales) {
            // Final prices: articles priced with VAT (their list price holds it), some exempt, some with
            // internal taxes; a perception most of the time.
            const int n = 1 + Al(3);
            for (int i = 0; i < n; ++i) {
                Articulo a;
                a.tasa = Uno(tasas);
                a.cantidad = Uno(cantidades);
                if (Prob(20)) {
                    a.exenta = true;
                    a.precio = Q::De(1 + Al(50000), 100);
                } else {
                    const Q tasa = a.tasa.EsCero() ? kGeneral : a.tasa;
                    a.listaConIva = true;
                    a.precioConIva = Q::De(1 + Al(200000), 100);
                    a.precio = Mos(a.precioConIva / (Q(1) + tasa / Q(100)));
                }
                if (Prob(15)) a.interno = Q::De(1 + Al(2000), 100);
                c.articulos.push_back(a);
            }
            c.percIva = Prob(70) ? (Prob(50) ? "1" : "3") : "";
            c.percIb = Prob(40) ? (Prob(50) ? "2" : "4") : "";
        } else {
            const int ns = Al(3), na = Al(5), no = Al(3);
            for (int i = 0; i < ns; ++i) {
                Servicio s;
                s.exenta = Prob(15);
                s.tasa = Uno(tasas);
                s.precioHora = signo(Importe(300));
                s.horas = Al(9);
                s.minutos = Prob(30) ? 0 : Al(60);
                c.servicios.push_back(s);
            }
            for (int i = 0; i < na; ++i) {
                Articulo a;
                a.exenta = Prob(10);
                a.tasa = Uno(tasas);
                a.precio = Importe(Prob(70) ? 200 : 5000);
                a.cantidad = signo(Uno(cantidades));
                a.dto = Uno(descuentos);
                if (Prob(10)) a.interno = Q::De(1 + Al(2000), 100);
                if (Prob(5)) a.itc = Q::De(1 + Al(1000), 1000);
                if (Prob(10)) {
                    const Q tasa = a.tasa.EsCero() ? kGeneral : a.tasa;
                    a.listaConIva = true;
                    a.precioConIva = Imp(a.precio * (Q(1) + tasa / Q(100)));
                }
                c.articulos.push_back(a);
            }
            for (int i = 0; i < no; ++i) c.otros.push_back({signo(Importe(500)), Uno(tasas)});
            if (c.servicios.empty() && c.articulos.empty() && c.otros.empty())
                c.articulos.push_back(Art("1", "100"));
            if (Prob(10)) {
                // A perception's minimum, and a cent either side of it.
                const int minimo = Prob(50) ? 100 : 500;
                c.servicios.clear();
                c.otros.clear();
                c.articulos = {Art("1", "1")};
                c.articulos[0].precio = Q(minimo) + Q::De(Al(3) - 1, 100);
                c.percIva = "1";
                c.percIb = "4";
            } else {
                c.percIva = Prob(25) ? (Prob(50) ? "1" : "3") : "";
                c.percIb = Prob(20) ? (Prob(50) ? "2" : "4") : "";
            }
        }
        // The dialog's side.
        if (Prob(40)) {
            const std::vector<Q> clase = {Q(0), Q(0), Q(10), Q(25), Q::Texto("33.3333"), Q(100)};
            for (Q& d : c.porClase) d = Uno(clase);
        }
        if (Prob(40)) c.general = Uno(std::vector<Q>{Q(5), Q::Texto("12.5"), Q(50), Q(100), Q::Texto("0.01")});
        if (Prob(25)) c.anticipo = Importe(Prob(50) ? 200 : 3000);
        return c;
    }

private:
    std::mt19937 g_;
};

TEST_F(TotalesReferencia, ComprobantesGeneradosAlCentavo) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Generador gen(20240611u);
    constexpr int kComprobantes = 4000;
    int iguales = 0, fallas = 0, derivados = 0, ajustados = 0, creditos = 0, negativos = 0, conDescuento = 0;
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < kComprobantes && fallas < 10; ++i) {
        const Comprobante c = gen.Nuevo();
        const Referencia ref = Calcular(c);
        derivados += ref.derivado;
        ajustados += ref.ajustado;
        creditos += ref.totalClase < Q(0);
        negativos += ref.ivaDialogo[1] < Q(0) || ref.ivaDialogo[2] < Q(0);
        conDescuento += !c.SinDescuentos();
        RegistroTotales registro;
        const Moneda clase = TotalClase(c, registro);
        // Every hundredth voucher in a new dialog, the others in the kept one refreshed.
        const Mostrado d = Dialogo(registro, i % 100 == 0);
        bool bien = clase == ref.totalClase.ComoMoneda() && d.total == ref.totalDialogo.ComoMoneda();
        if (!c.finales) {
            bien = bien && d.gravado == Mos(ref.gravadoDialogo).ComoMoneda();
            for (int s = 0; s < 3; ++s) bien = bien && d.iva[s] == Mos(ref.ivaDialogo[s]).ComoMoneda();
        }
        if (c.SinDescuentos()) {
            bien = bien && clase == d.total;
            ++iguales;
        }
        if (!bien) {
            ++fallas;
            ADD_FAILURE() << "comprobante " << i << (c.finales ? " (precios finales)" : "") << ": clase "
                          << clase << " (referencia " << ref.totalClase.ATexto() << "), dialogo " << d.total
                          << " (referencia " << ref.totalDialogo.ATexto() << "), neto " << d.gravado << " ("
                          << Mos(ref.gravadoDialogo).ATexto() << "), iva " << d.iva[0] << "/" << d.iva[1] << "/"
                          << d.iva[2] << " (" << Mos(ref.ivaDialogo[0]).ATexto() << "/"
                          << Mos(ref.ivaDialogo[1]).ATexto() << "/" << Mos(ref.ivaDialogo[2]).ATexto() << ")\n"
                          << Describir(c);
        }
    }
    EXPECT_EQ(fallas, 0);
    // What the vouchers went through: the engine and the dialog compared on a good share of them, final
    // prices taken apart (and moved to add up), credits, second and third rates below 0, discounts.
    EXPECT_GT(iguales, kComprobantes / 5);
    EXPECT_GT(derivados, 50);
    EXPECT_GT(ajustados, 5);
    EXPECT_GT(creditos, 100);
    EXPECT_GT(negativos, 20);
    EXPECT_GT(conDescuento, kComprobantes / 3);
    std::cout << "[ comprobantes ] " << kComprobantes << " en " << reloj.elapsed() << " ms: " << iguales
              << " comparados entre la clase y el dialogo, " << derivados << " de precio final (" << ajustados
              << " ajustados), " << creditos << " de total negativo, " << negativos
              << " con IVA negativo a la segunda o tercera tasa, " << conDescuento << " con descuentos o anticipo\n";
}

}  // namespace
