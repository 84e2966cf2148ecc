// The voucher totals against a reference of their rules kept here in exact fractions, written from the
// rules and never from the code: a table of vouchers worked out by hand, and ten thousand vouchers made
// from a fixed seed, each run through the totals class (totals only), the totals dialog (loaded new, and
// kept and shown again), the dialog's accept, and now and then the class's own hand-over to the dialog
// (shown and accepted, on letters A and B). Every part shown must be the reference's to the cent, and
// what an accept hands back must be what the screen showed.
//
// The rules (general VAT 21 %, surcharge customers "2" and "6", two decimals; "amount": rounded to four
// decimals, "shown": rounded to two, both halves to the even digit):
// - a services line's net: amount(price per hour x minutes / 60); an article's: amount(N x quantity) with
//   N = price - amount(price x line discount / 100); an other concept's: its amount. Internal taxes and
//   ITC: amount(per unit x quantity). Exempt lines make the untaxed net of their kind.
// - taxed lines with a net go to the slot of their rate (0: the general rate), slots in the order rates
//   first appear over services, articles, other concepts. Each slot's VAT is amount(slot net x rate /
//   100); a surcharge customer owes amount(slot net x rate / 2 / 100) on each slot, added up.
// - the dialog's inputs: each kind's discount off that kind's share of each slot and off that kind's
//   untaxed net, the general discount off each slot's net and off the untaxed net, then the advance off
//   the slots whose net is above 0 in order and then off an untaxed net above 0. The taxed net is the
//   slots' sum. The totals class alone is the same rule with no input.
// - a perception applies when the taxed net as shown is above its code's minimum; it is charged on the
//   taxed net + internal taxes + ITC: VAT perception amount(base x P / 100), gross income
//   amount(amount(base x R) / 100). It follows the net after any discount or advance.
// - the total is the sum of the parts as shown: taxed and untaxed net, each slot's VAT, the surcharge,
//   internal taxes, ITC and the two perceptions.
// - final prices (articles entered with their VAT, and the perceptions that apply, inside the price):
//   the parts as shown add up exactly to the price entered; each slot's net is its price taken apart
//   (within a few cents: the cent that makes the sum exact may land on a VAT or on the net) and each VAT
//   and perception is its rate on that net to within a cent. A perception is charged only when the net
//   it leaves is above its minimum, so a price never pays a perception on a net under the minimum.
// - what an accept hands back is what the screen showed: total, nets, VAT, surcharge, perceptions, the
//   discount amount; the discount percentage is the one given (the one the shown amounts come from).
#include "ArnesComprobante.h"

#include "framework/ModGlobal.h"
#include "platform/Dialogos.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iostream>
#include <map>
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
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b != 0) {
        const i128 r = a % b;
        a = b;
        b = r;
    }
    return a;
}

class Q {
public:
    Q() = default;
    Q(long long entero) : n_(entero) {}
    static Q De(i128 n, i128 d) {
        if (d < 0) {
            n = -n;
            d = -d;
        }
        const i128 g = Mcd(n, d);
        Q q;
        q.n_ = g ? n / g : 0;
        q.d_ = g ? d / g : 1;
        return q;
    }
    // A decimal written out ("-12.345").
    static Q Texto(const char* t) {
        i128 n = 0, d = 1;
        bool negativo = false, decimales = false;
        for (const char* p = t; *p; ++p) {
            if (*p == '-')
                negativo = true;
            else if (*p == '.')
                decimales = true;
            else {
                n = n * 10 + (*p - '0');
                if (decimales) d *= 10;
            }
        }
        return De(negativo ? -n : n, d);
    }
    static Q DeMoneda(Moneda m) { return De(m.Diezmilesimos(), 10000); }

    friend Q operator+(Q a, Q b) { return De(a.n_ * b.d_ + b.n_ * a.d_, a.d_ * b.d_); }
    friend Q operator-(Q a, Q b) { return De(a.n_ * b.d_ - b.n_ * a.d_, a.d_ * b.d_); }
    friend Q operator*(Q a, Q b) { return De(a.n_ * b.n_, a.d_ * b.d_); }
    friend Q operator/(Q a, Q b) { return De(a.n_ * b.d_, a.d_ * b.n_); }
    Q operator-() const { return De(-n_, d_); }
    Q& operator+=(Q b) { return *this = *this + b; }
    Q& operator-=(Q b) { return *this = *this - b; }
    friend bool operator==(Q a, Q b) { return a.n_ == b.n_ && a.d_ == b.d_; }
    friend bool operator!=(Q a, Q b) { return !(a == b); }
    friend bool operator<(Q a, Q b) { return a.n_ * b.d_ < b.n_ * a.d_; }
    friend bool operator>(Q a, Q b) { return b < a; }
    friend bool operator<=(Q a, Q b) { return !(b < a); }
    bool EsCero() const { return n_ == 0; }
    Q Abs() const { return n_ < 0 ? -*this : *this; }

    // Rounded to `decimales`, halves to the even digit.
    Q Redondeo(int decimales) const {
        i128 escala = 1;
        for (int i = 0; i < decimales; ++i) escala *= 10;
        const i128 num = n_ * escala;
        i128 q = num / d_, r = num % d_;
        if (r < 0) {
            r += d_;
            q -= 1;
        }
        if (2 * r > d_ || (2 * r == d_ && q % 2 != 0)) q += 1;
        return De(q, escala);
    }
    // Only for values of four decimals at most.
    Moneda ComoMoneda() const {
        const Q r = Redondeo(4);
        return Moneda::DesdeDiezmilesimos(static_cast<int64_t>(r.n_ * 10000 / r.d_));
    }
    double ComoDouble() const { return static_cast<double>(n_) / static_cast<double>(d_); }
    std::string Txt() const { return ComoMoneda().ToString().toStdString(); }

private:
    i128 n_ = 0, d_ = 1;
};

Q Imp(Q x) { return x.Redondeo(4); }   // an amount
Q Mos(Q x) { return x.Redondeo(2); }   // as shown
Q Pct(Q x, Q p) { return Imp(x * p / Q(100)); }
Q Min(Q a, Q b) { return a < b ? a : b; }
const Q kCentavo = Q::De(1, 100);

// ---- a voucher ----

struct Servicio {
    bool exenta = false;
    Q tasa;   // 0: the general rate
    Q precioHora;
    int horas = 0, minutos = 0;
};
struct Articulo {
    bool exenta = false;
    Q tasa;
    Q precio, dto, cantidad = Q(1), interno, itc;
    Q conIva;   // the unit price with VAT as entered (a final price); 0: none
};
struct Otro {
    Q importe, tasa;
};
// What the dialog is given besides the totals: each kind's discount (services, articles, other
// concepts), the general discount, the advance already invoiced.
struct Entradas {
    std::array<Q, 3> porClase{};
    Q general, anticipo;
    bool Ninguna() const {
        return porClase[0].EsCero() && porClase[1].EsCero() && porClase[2].EsCero() && general.EsCero() &&
               anticipo.EsCero();
    }
};
struct Comprobante {
    std::string clase;   // what kind of voucher it is, for the report
    std::vector<Servicio> servicios;
    std::vector<Articulo> articulos;
    std::vector<Otro> otros;
    std::string condicion = "1";
    std::string percIva, percIb;
    bool finales = false;
    Entradas entradas;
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

// ---- the one rule: the parts of a voucher, given what the dialog is given ----

struct Partes {
    std::array<Q, 3> tasas{};                       // slot rates; 0: a free slot
    std::array<std::array<Q, 3>, 3> gravado{};      // taxed net [kind][slot]
    std::array<Q, 3> noGravado{};                   // untaxed net of each kind
    Q internos, itc;
    bool recargo = false;                           // a surcharge customer
    std::optional<Percepcion> pIva, pIb;
};

// Each part as shown (rounded to the cent) and their sum; the slot nets and the taxed net unrounded.
struct Mostrado {
    std::array<Q, 3> netos{};
    Q netoGravado;
    Q gravado, noGravado, recargo, internos, itc, percIva, percIb, total;
    std::array<Q, 3> iva{};
};

// What a deliberately broken reference leaves out, to show the generated vouchers would notice.
struct Mutacion {
    bool sinRecargo = false;
    bool descuentoEntero = false;   // a discount given with decimals taken as a whole percent
};

Mostrado Calcular(const Partes& p, const Entradas& e, Mutacion m = {}) {
    const auto dto = [&](Q d) { return m.descuentoEntero ? d.Redondeo(0) : d; };
    Mostrado r;
    Q resto = e.anticipo;
    for (int s = 0; s < 3; ++s) {
        Q n;
        for (int k = 0; k < 3; ++k) n += p.gravado[k][s] - Pct(p.gravado[k][s], dto(e.porClase[k]));
        r.netos[s] = n - Pct(n, dto(e.general));
    }
    for (int s = 0; s < 3; ++s)
        if (r.netos[s] > Q(0) && resto > Q(0)) {
            const Q quita = Min(r.netos[s], resto);
            r.netos[s] -= quita;
            resto -= quita;
        }
    Q u;
    for (int k = 0; k < 3; ++k) u += p.noGravado[k] - Pct(p.noGravado[k], dto(e.porClase[k]));
    u -= Pct(u, dto(e.general));
    if (u > Q(0) && resto > Q(0)) u -= Min(u, resto);

    Q neto, recargo;
    for (int s = 0; s < 3; ++s) {
        neto += r.netos[s];
        r.iva[s] = Mos(Imp(r.netos[s] * p.tasas[s] / Q(100)));
        recargo += Imp(r.netos[s] * p.tasas[s] / Q(200));
    }
    r.netoGravado = neto;
    r.gravado = Mos(neto);
    r.noGravado = Mos(u);
    r.recargo = p.recargo && !m.sinRecargo ? Mos(recargo) : Q();
    r.internos = Mos(p.internos);
    r.itc = Mos(p.itc);
    const Q base = neto + p.internos + p.itc;
    r.percIva = p.pIva && r.gravado > p.pIva->minimo ? Mos(Pct(base, p.pIva->tasa)) : Q();
    r.percIb = p.pIb && r.gravado > p.pIb->minimo ? Mos(Imp(Imp(base * p.pIb->tasa) / Q(100))) : Q();
    r.total = r.gravado + r.noGravado + r.iva[0] + r.iva[1] + r.iva[2] + r.recargo + r.internos + r.itc + r.percIva +
              r.percIb;
    return r;
}

// A voucher's lines taken to the parts.
Partes PartesDe(const Comprobante& c) {
    Partes p;
    p.recargo = c.condicion == "2" || c.condicion == "6";
    p.pIva = PercepcionDe(c.percIva, true);
    p.pIb = PercepcionDe(c.percIb, false);
    const auto gravada = [&](int clase, Q tasa, Q neto) {
        if (neto.EsCero()) return;
        const Q t = tasa.EsCero() ? kGeneral : tasa;
        int s = 0;
        while (s < 3 && !p.tasas[s].EsCero() && p.tasas[s] != t) ++s;
        ASSERT_LT(s, 3) << "more than three rates";
        p.tasas[s] = t;
        p.gravado[clase][s] += neto;
    };
    for (const Servicio& l : c.servicios) {
        const Q neto = Imp(l.precioHora * Q(l.horas * 60 + l.minutos) / Q(60));
        if (l.exenta)
            p.noGravado[0] += neto;
        else
            gravada(0, l.tasa, neto);
    }
    for (const Articulo& l : c.articulos) {
        const Q N = l.precio - Pct(l.precio, l.dto);
        const Q neto = Imp(N * l.cantidad);
        p.internos += Imp(l.interno * l.cantidad);
        p.itc += Imp(l.itc * l.cantidad);
        if (l.exenta)
            p.noGravado[1] += neto;
        else
            gravada(1, l.tasa, neto);
    }
    for (const Otro& l : c.otros) gravada(2, l.tasa, l.importe);
    return p;
}

// ---- final prices: what the parts must keep ----

struct PrecioFinal {
    Q entrado;                      // the price entered, all of it
    std::array<Q, 3> brutos{};      // what each slot's lines were entered for (net, VAT and the perceptions in it)
    Q brutoTotal, adicionales;      // internal taxes and ITC, entered once
};
PrecioFinal PrecioFinalDe(const Comprobante& c, const Partes& p) {
    PrecioFinal f;
    for (const Articulo& l : c.articulos) {
        const Q adicional = Imp(l.interno * l.cantidad) + Imp(l.itc * l.cantidad);
        f.adicionales += adicional;
        if (l.exenta) {
            f.entrado += Imp(l.precio * l.cantidad) + adicional;
            continue;
        }
        const Q bruto = Imp(l.conIva * l.cantidad);
        f.entrado += bruto + adicional;
        const Q t = l.tasa.EsCero() ? kGeneral : l.tasa;
        for (int s = 0; s < 3; ++s)
            if (p.tasas[s] == t) f.brutos[s] += bruto;
        f.brutoTotal += bruto;
    }
    return f;
}
// Each slot's net taken out of its price exactly, with perceptions of `q` percent in all inside it (the
// perceptions on the internal taxes and ITC shared over the slots by their prices).
std::array<Q, 3> NetosExactos(const PrecioFinal& f, const Partes& p, Q q) {
    std::array<Q, 3> n{};
    for (int s = 0; s < 3; ++s) {
        if (f.brutos[s].EsCero() || f.brutoTotal.EsCero()) continue;
        const Q parte = f.adicionales * q / Q(100) * f.brutos[s] / f.brutoTotal;
        n[s] = (f.brutos[s] - parte) / (Q(1) + (p.tasas[s] + q) / Q(100));
    }
    return n;
}

// ---- the voucher in the grids ----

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
        if (!l.conIva.EsCero()) {
            celdas.push_back({A::AuxListaConIVA, "-1"});
            celdas.push_back({A::AuxPrecioConIVA, Txt(l.conIva)});
        }
        articulos.Agregar(celdas);
    }
    for (const Otro& l : c.otros)
        otros.Agregar({{O::Detalle, "Flete"}, {O::ImporteSinIva, Txt(l.importe)}, {O::TasaIVA, TxtTasa(l.tasa)}});
}

// A voucher written out, for a failure's message (a long one cut short).
std::string Describir(const Comprobante& c) {
    std::string t = "[" + c.clase + "] cond " + c.condicion;
    for (const Servicio& l : c.servicios)
        t += " S[" + std::string(l.exenta ? "ex " : "") + l.tasa.Txt() + "% " + l.precioHora.Txt() + "/h " +
             std::to_string(l.horas) + ":" + std::to_string(l.minutos) + "]";
    for (const Articulo& l : c.articulos)
        t += " A[" + std::string(l.exenta ? "ex " : "") + l.tasa.Txt() + "% " + l.cantidad.Txt() + " x " +
             l.precio.Txt() + (l.dto.EsCero() ? "" : " -" + l.dto.Txt() + "%") +
             (l.conIva.EsCero() ? "" : " final " + l.conIva.Txt()) +
             (l.interno.EsCero() ? "" : " ii " + l.interno.Txt()) + (l.itc.EsCero() ? "" : " itc " + l.itc.Txt()) + "]";
    for (const Otro& l : c.otros) t += " O[" + l.tasa.Txt() + "% " + l.importe.Txt() + "]";
    if (t.size() > 400) t = t.substr(0, 400) + " ... (" + std::to_string(c.articulos.size()) + " articulos)";
    t += " percIva '" + c.percIva + "' percIb '" + c.percIb + "'" + (c.finales ? " finales" : "");
    const Entradas& e = c.entradas;
    if (!e.Ninguna())
        t += " | dto clases " + e.porClase[0].Txt() + "/" + e.porClase[1].Txt() + "/" + e.porClase[2].Txt() +
             " general " + e.general.Txt() + " anticipo " + e.anticipo.Txt();
    return t;
}

std::string Partido(const Mostrado& m) {
    return "neto " + m.gravado.Txt() + " no gravado " + m.noGravado.Txt() + " iva " + m.iva[0].Txt() + "/" +
           m.iva[1].Txt() + "/" + m.iva[2].Txt() + " recargo " + m.recargo.Txt() + " ii " + m.internos.Txt() +
           " itc " + m.itc.Txt() + " perc " + m.percIva.Txt() + "/" + m.percIb.Txt() + " TOTAL " + m.total.Txt();
}

// ---- the checks ----

// Failures by check, with a few examples each.
struct Fallas {
    struct Grupo {
        int cuantas = 0;
        std::map<std::string, int> porClase;
        std::vector<std::string> ejemplos;   // the first two of each kind of voucher
    };
    std::map<std::string, Grupo> grupos;
    void Agregar(const std::string& control, const Comprobante& c, const std::string& detalle) {
        Grupo& g = grupos[control];
        ++g.cuantas;
        if (++g.porClase[c.clase] <= 2) g.ejemplos.push_back(detalle + "\n      " + Describir(c));
    }
    void Informar() const {
        for (const auto& [control, g] : grupos) {
            std::string clases;
            for (const auto& [clase, n] : g.porClase) clases += " " + clase + ":" + std::to_string(n);
            std::string ejemplos;
            for (const std::string& e : g.ejemplos) ejemplos += "\n    " + e;
            ADD_FAILURE() << control << ": " << g.cuantas << " comprobantes (" << clases << " )" << ejemplos;
        }
    }
};

class TotalesReferencia : public ArnesComprobante {
protected:
    void Abrir() {
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_totales.sql", "vouchers_totales_dialogo.sql"}));
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(100);
        normales = std::make_unique<clsTotales>();
        Configurar(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
        finales = std::make_unique<clsTotales>();
        ASSERT_TRUE(finales->PreciosFinales());
    }
    void TearDown() override {
        dialogo.reset();
        normales.reset();
        finales.reset();
        ArnesComprobante::TearDown();
    }
    clsTotales& Clase(const Comprobante& c) { return c.finales ? *finales : *normales; }

    static QString QS(const std::string& s) { return QString::fromStdString(s); }

    // What a box shows, as an amount.
    static Q Caja(const FrmMvVentasTotales& d, const char* campo) {
        return Q::DeMoneda(Moneda::DesdeTexto(d.Campo(QString::fromLatin1(campo)).Text()));
    }
    static Mostrado Cajas(const FrmMvVentasTotales& d) {
        const auto Caja = [&](const char* campo) { return TotalesReferencia::Caja(d, campo); };
        Mostrado m;
        m.gravado = Caja("NetoGravado");
        m.noGravado = Caja("NetoNoGravado");
        m.iva = {Caja("ImporteIVA"), Caja("ImpIVA2"), Caja("ImpIVA3")};
        m.recargo = Caja("ImpIVARec");
        m.internos = Caja("ImpuestoInt");
        m.itc = Caja("ITC");
        m.percIva = Caja("PercepIVA");
        m.percIb = Caja("PercepIb");
        m.total = Caja("TOTAL");
        return m;
    }
    // Parts held as amounts (taxed and untaxed net, the three VATs, surcharge, internal taxes, ITC, the two
    // perceptions), as they would be shown, and their sum.
    static Mostrado AlCentavo(const std::array<Moneda, 10>& v) {
        const auto q = [&](int i) { return Mos(Q::DeMoneda(v[static_cast<size_t>(i)])); };
        Mostrado m;
        m.netoGravado = Q::DeMoneda(v[0]);
        m.gravado = q(0);
        m.noGravado = q(1);
        m.iva = {q(2), q(3), q(4)};
        m.recargo = q(5);
        m.internos = q(6);
        m.itc = q(7);
        m.percIva = q(8);
        m.percIb = q(9);
        m.total = m.gravado + m.noGravado + m.iva[0] + m.iva[1] + m.iva[2] + m.recargo + m.internos + m.itc +
                  m.percIva + m.percIb;
        return m;
    }
    // The parts a record holds.
    static Mostrado DelRegistro(const RegistroTotales& r) {
        Mostrado m = AlCentavo({r.pNetoGravado, r.pNetoNoGravado, r.pImporteIVA, r.pImporteIVA2, r.pImporteIVA3,
                                r.pImporteIVARec, r.pImpuestoInterno, r.pimpuestoITC, r.pPercepcionIVA,
                                r.pPercepcionIBrutos});
        m.netos = {Q::DeMoneda(r.pNetoGravado1), Q::DeMoneda(r.pNetoGravado2), Q::DeMoneda(r.pNetoGravado3)};
        return m;
    }
    // Which parts differ, named; empty when none does.
    static std::string Diferencias(const Mostrado& visto, const Mostrado& ref, const char* contra = "referencia") {
        std::string d;
        const auto par = [&](const char* nombre, Q a, Q b) {
            if (a != b) d += std::string(" ") + nombre + " " + a.Txt() + " (" + contra + " " + b.Txt() + ")";
        };
        par("TOTAL", visto.total, ref.total);
        par("neto", visto.gravado, ref.gravado);
        par("no gravado", visto.noGravado, ref.noGravado);
        par("iva1", visto.iva[0], ref.iva[0]);
        par("iva2", visto.iva[1], ref.iva[1]);
        par("iva3", visto.iva[2], ref.iva[2]);
        par("recargo", visto.recargo, ref.recargo);
        par("internos", visto.internos, ref.internos);
        par("itc", visto.itc, ref.itc);
        par("perc iva", visto.percIva, ref.percIva);
        par("perc ib", visto.percIb, ref.percIb);
        return d;
    }

    // A final-price voucher's parts against what they must keep; empty when they keep it.
    static std::string FaltasPrecioFinal(const Comprobante& c, const Partes& p, const Mostrado& m, Q total) {
        const PrecioFinal f = PrecioFinalDe(c, p);
        std::string d;
        if (total != f.entrado)
            d += " cobra " + total.Txt() + " por un precio de " + f.entrado.Txt() + ";";
        if (m.total != total) d += " sus partes suman " + m.total.Txt() + ";";
        const Q base = m.netoGravado + p.internos + p.itc;
        Q q;
        const auto percepcion = [&](const char* nombre, const std::optional<Percepcion>& per, Q cobrada, Q otra) {
            if (!per) {
                if (!cobrada.EsCero()) d += std::string(" ") + nombre + " sin codigo;";
                return;
            }
            if (!cobrada.EsCero()) {
                q += per->tasa;
                if (m.gravado <= per->minimo)
                    d += std::string(" ") + nombre + " cobrada sobre un neto de " + m.gravado.Txt() + ";";
                if ((cobrada - base * per->tasa / Q(100)).Abs() > Q::De(151, 10000))
                    d += std::string(" ") + nombre + " " + cobrada.Txt() + " no es su tasa del neto;";
            } else {
                // Not charged: the net it would leave must not be above the minimum.
                Q conEsta = per->tasa + otra, suma;
                for (const Q& n : NetosExactos(f, p, conEsta)) suma += n;
                if (Mos(suma) > per->minimo + kCentavo)
                    d += std::string(" ") + nombre + " no cobrada con un neto de " + Mos(suma).Txt() + ";";
            }
        };
        const auto pIvaAplica = !m.percIva.EsCero() && p.pIva ? p.pIva->tasa : Q();
        const auto pIbAplica = !m.percIb.EsCero() && p.pIb ? p.pIb->tasa : Q();
        percepcion("percepcion iva", p.pIva, m.percIva, pIbAplica);
        percepcion("percepcion ib", p.pIb, m.percIb, pIvaAplica);
        const std::array<Q, 3> exactos = NetosExactos(f, p, q);
        for (int s = 0; s < 3; ++s) {
            if (p.tasas[s].EsCero()) continue;
            if ((m.netos[s] - exactos[s]).Abs() > Q::De(3, 100))
                d += " neto " + std::to_string(s + 1) + " " + m.netos[s].Txt() + " lejos de " + Imp(exactos[s]).Txt() + ";";
            if ((m.iva[s] - m.netos[s] * p.tasas[s] / Q(100)).Abs() > Q::De(151, 10000))
                d += " iva " + std::to_string(s + 1) + " " + m.iva[s].Txt() + " no es su tasa del neto;";
        }
        return d;
    }

    // One voucher through everything; what went wrong goes into `fallas`. `nuevo`: a new dialog (else
    // the kept one); `entrega`: 'A' or 'B' to run the class's hand-over on that letter too, 0 not.
    // `esperado`: the hand-worked total of the dialog, when there is one.
    void Probar(const Comprobante& c, bool nuevo, char entrega, Fallas& fallas, const char* esperadoClase = nullptr,
                const char* esperadoDialogo = nullptr) {
        TablaLineas s, a, o;
        Llenar(c, s, a, o);
        const Partes partes = PartesDe(c);
        clsTotales& t = Clase(c);
        const QString percIb = QS(c.percIb), percIva = QS(c.percIva), condicion = QS(c.condicion);

        // The class alone.
        const Q total = Q::DeMoneda(t.ObtieneImporte(&s, &a, &o, condicion, QStringLiteral("B"), percIb, percIva));
        const RegistroTotales registro = t.mRegistro;
        const Mostrado clase = DelRegistro(registro);
        if (c.finales) {
            const std::string d = FaltasPrecioFinal(c, partes, clase, total);
            if (!d.empty()) fallas.Agregar("clase: precio final", c, d + " | " + Partido(clase));
        } else {
            const Mostrado ref = Calcular(partes, {});
            std::string d = Diferencias(clase, ref);
            if (total != ref.total) d += " ObtieneImporte " + total.Txt();
            if (!d.empty()) fallas.Agregar("clase", c, d);
        }
        if (esperadoClase && total != Q::Texto(esperadoClase))
            fallas.Agregar("clase: a mano", c, "total " + total.Txt() + " (a mano " + esperadoClase + ")");

        // What the dialog must show: the same rule on the dialog's inputs. A final-price voucher's parts
        // are what the class took out of its prices: shown as handed over when nothing changes them, and
        // otherwise recomputed from its slot nets.
        Mostrado ref;
        if (!c.finales) {
            ref = Calcular(partes, c.entradas);
        } else if (c.entradas.Ninguna()) {
            ref = clase;
        } else {
            Partes p = partes;
            p.gravado = {};
            p.noGravado = {};
            for (int k = 0; k < 3; ++k) p.gravado[1][k] = clase.netos[k];
            p.noGravado[1] = Q::DeMoneda(registro.pNetoNoGravado);
            p.internos = Q::DeMoneda(registro.pImpuestoInterno);
            p.itc = Q::DeMoneda(registro.pimpuestoITC);
            ref = Calcular(p, c.entradas);
        }
        // (A final price's own parts are the class's, checked above.)
        if (esperadoDialogo && (!c.finales || !c.entradas.Ninguna()) && ref.total != Q::Texto(esperadoDialogo))
            fallas.Agregar("referencia: a mano", c, "total " + ref.total.Txt() + " (a mano " + esperadoDialogo + ")");

        // The dialog, new or kept, on the record with the dialog's inputs.
        RegistroTotales conEntradas = registro;
        conEntradas.pDescuento1 = c.entradas.porClase[0].ComoDouble();
        conEntradas.pDescuento2 = c.entradas.porClase[1].ComoDouble();
        conEntradas.pDescuento3 = c.entradas.porClase[2].ComoDouble();
        conEntradas.pDescuento = c.entradas.general.ComoDouble();
        conEntradas.pImporteFCAnticipo = c.entradas.anticipo.ComoMoneda();
        conEntradas.pNoHabilitarMediosDePago = true;
        if (nuevo || !dialogo) {
            dialogo.reset();
            enDialogo = conEntradas;
            dialogo = std::make_unique<FrmMvVentasTotales>(enDialogo);
            dialogo->Cargar();
        } else {
            enDialogo = conEntradas;
            dialogo->Refrescar();
        }
        const Mostrado visto = Cajas(*dialogo);
        const std::string control = std::string(nuevo ? "dialogo nuevo" : "dialogo guardado") +
                                    (c.entradas.Ninguna() ? " sin descuentos ni anticipo" : "");
        const std::string d = Diferencias(visto, ref);
        if (!d.empty()) fallas.Agregar(control, c, d);

        // The general discount handed back on an accept: the one given, from which the shown amounts come.
        const auto descuentoDado = [&](const std::string& control, double devuelto) {
            if (Moneda::DesdeDouble(devuelto) != c.entradas.general.ComoMoneda())
                fallas.Agregar(control + ": el descuento devuelto no es el dado", c,
                               Moneda::DesdeDouble(devuelto).ToString().toStdString() + " (dado " +
                                   c.entradas.general.Txt() + ")");
        };
        // Its accept hands back what it showed.
        const Q impDescuento = Caja(*dialogo, "ImpDescuento");
        dialogo->cmdAceptar_Click();
        if (!enDialogo.pAcepto || dialogo->isVisible()) {
            fallas.Agregar("aceptar: no cierra", c, TextosMostrados().join(QStringLiteral(" / ")).toStdString());
        } else {
            Mostrado dado = DelRegistro(enDialogo);
            dado.total = Q::DeMoneda(enDialogo.pTotal);
            std::string e = Diferencias(dado, visto, "mostrado");
            if (Q::DeMoneda(enDialogo.pImporteDescuento) != impDescuento)
                e += " importe del descuento " + Q::DeMoneda(enDialogo.pImporteDescuento).Txt() + " (mostrado " +
                     impDescuento.Txt() + ")";
            if (!e.empty()) fallas.Agregar("aceptar: lo devuelto no es lo mostrado", c, e);
            descuentoDado("aceptar", enDialogo.pDescuento);
        }

        // The class's own hand-over: the dialog shown over the class's record, accepted, read back.
        if (entrega) {
            t.mDescuento = conEntradas.pDescuento;
            t.mDescuento1 = conEntradas.pDescuento1;
            t.mDescuento2 = conEntradas.pDescuento2;
            t.mDescuento3 = conEntradas.pDescuento3;
            t.mImporteFCAnticipo = conEntradas.pImporteFCAnticipo;
            t.mNoMostrarMediosDePago = true;
            std::optional<Mostrado> enPantalla;
            {
                // Whoever sits at the screen reads the boxes and presses accept.
                GanchoDialogoTemporal gancho([&](QDialog& q) {
                    auto* d = dynamic_cast<FrmMvVentasTotales*>(&q);
                    if (!d) return;
                    enPantalla = Cajas(*d);
                    d->cmdAceptar_Click();
                });
                t.TotalizarLineas(&s, &a, &o, condicion, QString(QLatin1Char(entrega)), false, false, false, true,
                                  QStringLiteral("NOENVIADO"), QString(), false, percIb, percIva, false,
                                  QStringLiteral("FC"), QString());
            }
            const std::string control2 = std::string("entrega letra ") + entrega;
            if (!enPantalla || !t.Aceptar) {
                fallas.Agregar(control2 + ": no aceptada", c, TextosMostrados().join(QStringLiteral(" / ")).toStdString());
            } else {
                const std::string d2 = Diferencias(*enPantalla, ref);
                if (!d2.empty()) fallas.Agregar(control2 + ": lo mostrado", c, d2);
                Mostrado leido = AlCentavo({t.mNetoGravado, t.mNetoNoGravado, t.mImporteIVA, t.mImporteIVA2,
                                            t.mImporteIVA3, t.mImporteIVARec, t.mImpuestoInterno, t.mImpuestoITC,
                                            t.mPercepcionIVA, t.mPercepcionIBrutos});
                leido.total = Q::DeMoneda(t.mTotal);
                const std::string e = Diferencias(leido, *enPantalla, "mostrado");
                if (!e.empty()) fallas.Agregar(control2 + ": lo devuelto no es lo mostrado", c, e);
                descuentoDado(control2, t.mDescuento);
            }
            t.mDescuento = t.mDescuento1 = t.mDescuento2 = t.mDescuento3 = 0;
            t.mImporteFCAnticipo = Moneda();
        }
    }

    std::unique_ptr<clsTotales> normales, finales;
    RegistroTotales enDialogo;
    std::unique_ptr<FrmMvVentasTotales> dialogo;
};

Articulo Art(const char* cantidad, const char* precio, const char* tasa = "0") {
    Articulo a;
    a.cantidad = Q::Texto(cantidad);
    a.precio = Q::Texto(precio);
    a.tasa = Q::Texto(tasa);
    return a;
}
// A final price: the unit price with VAT, and without it as the line keeps it.
Articulo Final(const char* cantidad, const char* conIva, const char* tasa = "0") {
    Articulo a = Art(cantidad, "0", tasa);
    a.conIva = Q::Texto(conIva);
    const Q t = a.tasa.EsCero() ? kGeneral : a.tasa;
    a.precio = Mos(a.conIva / (Q(1) + t / Q(100)));
    return a;
}
Articulo Exento(const char* cantidad, const char* precio) {
    Articulo a = Art(cantidad, precio);
    a.exenta = true;
    return a;
}

// ---- vouchers worked out by hand ----

struct AMano {
    Comprobante c;
    const char* totalClase;     // the class alone
    const char* totalDialogo;   // the dialog with its inputs, and what its accept hands back
};

std::vector<AMano> CasosAMano() {
    std::vector<AMano> v;
    const auto caso = [&](const char* nombre, Comprobante c, const char* clase, const char* dialogo) {
        c.clase = nombre;
        v.push_back({c, clase, dialogo});
    };
    {
        Comprobante c;
        c.condicion = "2";
        c.articulos = {Art("1", "100", "10.5"), Art("1", "100")};
        caso("recargo sin descuento", c, "247.25", "247.25");
        // 180 net, VAT 9.45 + 18.90, surcharge 4.725 + 9.45 shown as 14.18.
        c.entradas.general = Q(10);
        caso("recargo con descuento general", c, "247.25", "222.53");
    }
    {
        Comprobante c;
        c.percIva = "1";
        c.articulos = {Art("1", "100.01")};
        caso("percepcion sobre su minimo", c, "124.01", "124.01");
        // The net 99.01 is under the minimum of 100: no perception.
        c.entradas.general = Q(1);
        caso("percepcion bajo su minimo tras un descuento", c, "124.01", "119.80");
        c.entradas.general = Q();
        c.entradas.anticipo = Q::Texto("0.02");
        caso("percepcion bajo su minimo tras un anticipo", c, "124.01", "120.99");
    }
    {
        Comprobante c;
        c.finales = true;
        c.percIva = "1";
        c.articulos = {Final("1", "100"), Final("1", "100"), Final("1", "100"), Exento("1", "40")};
        caso("precios finales con exento y percepcion", c, "340.00", "340.00");
        // The perception follows the discounted net: 217.74 + 45.73 + 36 + 6.53.
        c.entradas.general = Q(10);
        caso("precios finales con exento, percepcion y descuento", c, "340.00", "306.00");
    }
    {
        Comprobante c;
        c.finales = true;
        c.percIva = "3";
        c.articulos = {Final("1", "121.02")};
        // No net makes the parts add to 121.02 (97.60 gives 121.03, 97.59 gives 121.01): the price stays.
        caso("precio final que ningun neto suma", c, "121.02", "121.02");
        c.percIva = "1";
        // With the perception the net would be 97.60, under the minimum of 100: none is charged.
        caso("precio final cuya percepcion dejaria el neto bajo el minimo", c, "121.02", "121.02");
    }
    {
        Comprobante c;
        c.articulos = {Art("1", "1000")};
        // Given by the caller with three decimals: 123.45 off, 876.55 + 184.08; the box shows 12.34.
        c.entradas.general = Q::Texto("12.345");
        caso("descuento del llamador con tres decimales", c, "1210.00", "1060.63");
    }
    {
        Comprobante c;
        c.articulos = {Art("-1", "100"), Art("-1", "100", "10.5")};
        c.entradas.anticipo = Q(50);
        // A credit note: each rate's VAT on its own negative net; an advance finds no net above 0.
        caso("nota de credito a dos tasas con anticipo", c, "-231.50", "-231.50");
    }
    {
        Comprobante c;
        for (int i = 0; i < 500; ++i) c.articulos.push_back(Art("1", "0.0123"));
        // 6.15 at 21 %: 1.2915, not 500 times 0.0026.
        caso("500 lineas de 0.0123", c, "7.44", "7.44");
    }
    return v;
}

TEST_F(TotalesReferencia, ComprobantesResueltosAMano) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Fallas fallas;
    int i = 0;
    for (const AMano& caso : CasosAMano()) {
        for (bool nuevo : {true, false}) Probar(caso.c, nuevo, 0, fallas, caso.totalClase, caso.totalDialogo);
        Probar(caso.c, false, i++ % 2 ? 'A' : 'B', fallas, caso.totalClase, caso.totalDialogo);
    }
    fallas.Informar();
}

// ---- generated vouchers ----

class Generador {
public:
    explicit Generador(uint32_t semilla) : g_(semilla) {}
    int Al(int n) { return static_cast<int>(g_() % static_cast<uint32_t>(n)); }
    bool Prob(int porciento) { return Al(100) < porciento; }
    template <class V>
    const V& Uno(const std::vector<V>& v) { return v[static_cast<size_t>(Al(static_cast<int>(v.size())))]; }
    // Cents up to `maximo` units, now and then a half cent or four decimals.
    Q Importe(int maximo) {
        const Q centavos = Q::De(1 + Al(maximo * 100), 100);
        switch (Al(8)) {
        case 0: return centavos + Q::De(5, 1000);
        case 1: return centavos + Q::De(Al(100), 10000);
        default: return centavos;
        }
    }
    // A percentage with three or four decimals, as a caller hands one in.
    Q ConDecimales(int maximo) { return Q::De(1 + Al(maximo * 10000 - 1), 10000); }
    // One to three distinct rates (21 sometimes written as 0, the general rate).
    std::vector<Q> Tasas() {
        std::vector<Q> todas = {Q(21), Q::Texto("10.5"), Q(27)};
        std::shuffle(todas.begin(), todas.end(), g_);
        todas.resize(static_cast<size_t>(1 + Al(3)));
        for (Q& t : todas)
            if (t == Q(21) && Prob(50)) t = Q();
        return todas;
    }

    Comprobante Nuevo() {
        const int tipo = Al(1000);
        Comprobante c;
        if (tipo < 5)
            c = Quinientas();
        else if (tipo < 170)
            c = AlMinimo();
        else if (tipo < 420)
            c = PreciosFinales();
        else
            c = Mezcla();
        Dialogo(c);
        return c;
    }

private:
    // Lines of every kind, up to three rates, returns and credit notes, surcharge customers.
    Comprobante Mezcla() {
        Comprobante c;
        c.clase = "mezcla";
        const std::vector<Q> tasas = Tasas();
        const bool credito = Prob(12);
        if (credito) c.clase = "nota de credito";
        const auto signo = [&](Q q) { return credito || Prob(6) ? -q : q; };
        if (Prob(30)) {
            c.condicion = Prob(70) ? "2" : "6";
            c.clase = credito ? "nota de credito con recargo" : "recargo";
        }
        const std::vector<Q> cantidades = {Q(1), Q(2), Q(3), Q(10), Q::Texto("0.5"), Q::Texto("1.25"), Q::Texto("0.333")};
        const std::vector<Q> descuentos = {Q(0), Q(0), Q(0), Q(5), Q(10), Q::Texto("12.5"), Q::Texto("33.3333"), Q(100)};
        const int ns = Al(3), na = Al(5), no = Al(3);
        for (int i = 0; i < ns; ++i) {
            Servicio s;
            s.exenta = Prob(15);
            s.tasa = Uno(tasas);
            s.precioHora = signo(Importe(300));
            s.horas = Al(9);
            s.minutos = s.horas == 0 ? 1 + Al(59) : (Prob(30) ? 0 : Al(60));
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
            // A list price with VAT changes nothing of the VAT: each rate's VAT is on its net.
            if (Prob(10)) a.conIva = Imp(a.precio * Q::Texto("1.21"));
            c.articulos.push_back(a);
        }
        for (int i = 0; i < no; ++i) c.otros.push_back({signo(Importe(500)), Uno(tasas)});
        if (c.servicios.empty() && c.articulos.empty() && c.otros.empty()) c.articulos.push_back(Art("1", "100"));
        c.percIva = Prob(25) ? (Prob(50) ? "1" : "3") : "";
        c.percIb = Prob(20) ? (Prob(50) ? "2" : "4") : "";
        return c;
    }
    // A net a few cents either side of a perception's minimum, most of the time with a discount or an
    // advance that takes it across.
    Comprobante AlMinimo() {
        Comprobante c;
        c.clase = "percepcion al minimo";
        const bool deIb = Prob(35);
        const int minimo = deIb ? 500 : 100;
        (deIb ? c.percIb : c.percIva) = deIb ? "4" : "1";
        if (Prob(30)) (deIb ? c.percIva : c.percIb) = deIb ? "3" : "2";
        const Q neto = Q(minimo) + Q::De(Al(401) - 100, 100);
        if (Prob(30)) {
            const Q parte = Q::De(Al(static_cast<int>(minimo) * 50), 100);
            Articulo a = Art("1", "0", "10.5");
            a.precio = parte;
            c.articulos.push_back(a);
            Articulo b = Art("1", "0");
            b.precio = neto - parte;
            c.articulos.push_back(b);
        } else {
            Articulo a = Art("1", "0");
            a.precio = neto;
            c.articulos.push_back(a);
        }
        if (Prob(20)) c.articulos.back().interno = Q::De(1 + Al(500), 100);
        if (Prob(25)) c.condicion = "2";
        const int forma = Al(4);
        if (forma == 0 || forma == 2) c.entradas.general = Q::De(1 + Al(40000), 10000);   // up to 4 %
        if (forma == 1 || forma == 2) c.entradas.anticipo = Q::De(1 + Al(400), 100);      // up to 4.00
        return c;
    }
    // Shelf prices over a range of cents, one to three rates, exempt lines, internal taxes, credit notes.
    Comprobante PreciosFinales() {
        Comprobante c;
        c.finales = true;
        c.clase = "precio final";
        const bool credito = Prob(8);
        const std::vector<Q> tasas = Tasas();
        const int n = 1 + Al(3);
        const bool angosto = Prob(50);   // 100.00 to 130.00, where about one price in a hundred finds no net
        for (int i = 0; i < n; ++i) {
            const Q cantidad = Q((1 + (Prob(80) ? 0 : Al(3))) * (credito ? -1 : 1));
            Articulo a;
            a.cantidad = cantidad;
            a.tasa = Uno(tasas);
            if (i > 0 && Prob(15)) {
                a.exenta = true;
                a.precio = Q::De(1 + Al(50000), 100);
            } else {
                const Q precio = angosto ? Q::De(10000 + Al(3001), 100) : Q::De(1 + Al(200000), 100);
                const Q t = a.tasa.EsCero() ? kGeneral : a.tasa;
                a.conIva = precio;
                a.precio = Mos(precio / (Q(1) + t / Q(100)));
                if (Prob(12)) a.interno = Q::De(1 + Al(2000), 100);
            }
            c.articulos.push_back(a);
        }
        if (credito) c.clase = "precio final de nota de credito";
        if (Prob(75)) c.percIva = Prob(30) ? "1" : "3";
        if (Prob(35)) c.percIb = Prob(60) ? "2" : "4";
        if (!c.percIva.empty() || !c.percIb.empty()) c.clase += " con percepcion";
        return c;
    }
    // 500 lines of amounts under three cents.
    Comprobante Quinientas() {
        Comprobante c;
        c.clase = "500 lineas";
        const std::vector<Q> tasas = Prob(50) ? std::vector<Q>{Q(21)} : std::vector<Q>{Q(21), Q::Texto("10.5")};
        for (int i = 0; i < 500; ++i) {
            Articulo a;
            a.tasa = Uno(tasas);
            a.precio = Q::De(1 + Al(300), 10000);
            c.articulos.push_back(a);
        }
        if (Prob(50)) c.condicion = "2";
        if (Prob(30)) c.percIva = "3";
        return c;
    }
    // What the caller hands the dialog: discounts with three or four decimals, advances.
    void Dialogo(Comprobante& c) {
        if (c.clase == "percepcion al minimo") return;
        if (Prob(35)) c.entradas.general = Prob(60) ? ConDecimales(Prob(80) ? 30 : 100)
                                                    : Uno(std::vector<Q>{Q(5), Q(10), Q::Texto("12.345"), Q(50), Q(100)});
        if (!c.finales && Prob(20)) {
            // Only on kinds whose lines add up to something: the dialog refuses a discount on nothing.
            const Partes p = PartesDe(c);
            for (int k = 0; k < 3; ++k) {
                const Q subtotal = p.gravado[k][0] + p.gravado[k][1] + p.gravado[k][2] + p.noGravado[k];
                if (!subtotal.EsCero() && Prob(60)) c.entradas.porClase[k] = Prob(70) ? ConDecimales(40) : Q(100);
            }
        }
        if (Prob(18)) c.entradas.anticipo = Importe(Prob(50) ? 200 : 3000);
    }

    std::mt19937 g_;
};

constexpr uint32_t kSemilla = 53053u;
constexpr int kComprobantes = 10000;

TEST_F(TotalesReferencia, ComprobantesGeneradosAlCentavo) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Generador gen(kSemilla);
    Fallas fallas;
    std::map<std::string, int> clases;
    int recargos = 0, cruces = 0, conDecimales = 0, anticipos = 0, entregas = 0, sinNeto = 0;
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < kComprobantes; ++i) {
        const Comprobante c = gen.Nuevo();
        ++clases[c.clase];
        if (!c.finales) {
            const Partes p = PartesDe(c);
            const Mostrado solo = Calcular(p, {}), con = Calcular(p, c.entradas);
            recargos += !solo.recargo.EsCero();
            cruces += (solo.percIva.EsCero() != con.percIva.EsCero()) || (solo.percIb.EsCero() != con.percIb.EsCero());
        } else if (c.articulos.size() == 1 && c.articulos[0].interno.EsCero() && !c.percIva.empty() &&
                   c.articulos[0].cantidad == Q(1)) {
            // One price with a perception of 3 %: does its quotient's net add up to it as shown?
            const Articulo& l = c.articulos[0];
            const Q t = l.tasa.EsCero() ? kGeneral : l.tasa;
            const Q n = Imp(l.conIva / (Q(1) + (t + Q(3)) / Q(100)));
            const Q suma = Mos(n) + Mos(Imp(n * t / Q(100))) + Mos(Pct(n, Q(3)));
            sinNeto += n > Q(100) && suma != l.conIva;
        }
        conDecimales += c.entradas.general != c.entradas.general.Redondeo(2);
        anticipos += !c.entradas.anticipo.EsCero();
        const char entrega = i % 10 == 0 ? (i % 20 == 0 ? 'A' : 'B') : 0;
        entregas += entrega != 0;
        Probar(c, i % 50 == 0, entrega, fallas);
    }
    const qint64 ms = reloj.elapsed();
    fallas.Informar();
    std::string resumen;
    for (const auto& [clase, n] : clases) resumen += " " + clase + ":" + std::to_string(n);
    std::cout << "[ comprobantes ] " << kComprobantes << " en " << ms << " ms:" << resumen << "; " << recargos
              << " con recargo, " << cruces << " cuya percepcion cruza su minimo en el dialogo, " << conDecimales
              << " con un descuento de tres o cuatro decimales, " << anticipos << " con anticipo, " << entregas
              << " por la entrega de la clase, " << sinNeto << " precios a los que el cociente no suma\n";
    // What the vouchers went through.
    EXPECT_GT(recargos, 500);
    EXPECT_GT(cruces, 200);
    EXPECT_GT(conDecimales, 1000);
    EXPECT_GT(anticipos, 1000);
    EXPECT_GT(sinNeto, 3);
    EXPECT_GE(clases["500 lineas"], 20);
}

// The reference is not blind: the same vouchers worked with the surcharge dropped, or with a discount
// given with decimals taken as a whole percent, come out different on many of them.
TEST_F(TotalesReferencia, LaReferenciaNotaUnaReglaQueFalta) {
    Generador gen(kSemilla);
    int sinRecargo = 0, descuentoEntero = 0;
    for (int i = 0; i < kComprobantes; ++i) {
        const Comprobante c = gen.Nuevo();
        if (c.finales) continue;
        const Partes p = PartesDe(c);
        const Mostrado bien = Calcular(p, c.entradas);
        sinRecargo += Calcular(p, c.entradas, {true, false}).total != bien.total;
        descuentoEntero += Calcular(p, c.entradas, {false, true}).total != bien.total;
    }
    EXPECT_GT(sinRecargo, 500);
    EXPECT_GT(descuentoEntero, 500);
    // And on the hand-worked vouchers the broken rules miss the hand's totals.
    const auto casos = CasosAMano();
    const auto diferencia = [&](const char* nombre, Mutacion m) {
        for (const AMano& caso : casos)
            if (caso.c.clase == nombre) return Calcular(PartesDe(caso.c), caso.c.entradas, m).total != Q::Texto(caso.totalDialogo);
        ADD_FAILURE() << nombre;
        return false;
    };
    EXPECT_TRUE(diferencia("recargo con descuento general", {true, false}));
    EXPECT_TRUE(diferencia("descuento del llamador con tres decimales", {false, true}));
}

}  // namespace
