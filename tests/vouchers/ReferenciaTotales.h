#pragma once
// The voucher totals' rules kept in exact fractions, written from the rules and never from the code, and
// vouchers made from a fixed seed to hold them against: what the totals tests and the payment tests that
// change a voucher's total share.
//
// The rules (general VAT 21 %, surcharge customers "2" and "6"; "amount": rounded to four decimals,
// "shown": rounded to the configured decimals (the workstation currency's digits when 0 is configured),
// whatever else the workstation's locale says, and written with its decimal sign; both halves to the even
// digit; a rate is no amount: 10.5 % is 10.5 % whatever decimals the amounts keep):
// - a line charges its unit price as stored, with its decimals, times its quantity, less its discount taken
//   once, rounded once to the voucher's decimals ("shown"), and shows that amount: on letter A its price
//   without VAT; on letter B and under final prices (unless exempt) its price with VAT: its list's price with
//   VAT where the list gives one, else amount(price + price x rate / 100). A services line's quantity is its
//   minutes / 60 (no time, nothing charged); an other concept's amount is shown, its price with VAT that
//   amount's. An article's internal taxes and ITC: shown(per unit x quantity) each; under final prices, whose
//   shown price holds them, its total is shown(price x quantity less the discount + (internal + ITC) x
//   quantity) and the internal taxes what that leaves. The voucher charges the sum of its lines as shown.
//   Exempt lines (and every line of a kind the caller declares exempt) make the untaxed net of their kind.
// - letter A: each slot's net is the sum of its lines. Letter B (prices with VAT): each slot's net and VAT
//   are taken apart from what its lines charge, the parts as shown adding up to the lines as shown (each net
//   its lines' amount over 1 + rate to within a few cents, each VAT its rate on that net to within a cent);
//   the surcharge and the perceptions go on top, on the nets so taken apart.
// - taxed lines with a net go to the slot of their rate (0: the general rate), slots in the order rates
//   first appear over services, articles, other concepts; a line with no net takes no slot. Each slot's VAT
//   is amount(slot net x rate / 100); a surcharge customer owes amount(slot net x rate / 2 / 100) on each
//   slot, added up.
// - a line whose rate is 0 carries no VAT: lines at a general rate of 0, and every line of a company whose VAT
//   condition is 5 or 7 (whatever rate its article carries). It takes no slot (three other rates beside it
//   all find one), owes no surcharge, and its net is taxed net as it charges it. A company that charges no
//   VAT has none to take out of a list's price with VAT: on every letter its line shows and charges the list's
//   price as given (else the price without VAT, which then holds no VAT).
// - the dialog's inputs: each kind's discount off that kind's share of each slot and off that kind's
//   untaxed net, the general discount off each slot's net and off the untaxed net, then the advance off
//   the slots whose net is above 0 in order, then off the lines of no VAT and then off an untaxed net above
//   0. The taxed net is the slots' sum. The totals class alone is the same rule with no input.
// - where the lines charge their VAT (letter B, final prices), the discounts come off what the lines charge:
//   each kind's off its lines of each slot, the general one off each slot's sum; the voucher charges that,
//   rounded once (never each part discounted and rounded on its own), its parts taken apart from it as the
//   lines' are; the advance then comes off the nets so taken apart as above.
// - a perception applies when the taxed net as shown is above its code's minimum; it is charged on the
//   taxed net + internal taxes + ITC: VAT perception amount(base x P / 100), gross income
//   amount(amount(base x R) / 100). It follows the net after any discount or advance.
// - the total is the sum of the parts as shown: taxed and untaxed net, each slot's VAT, the surcharge,
//   internal taxes, ITC and the two perceptions.
// - final prices (articles entered with their VAT, and the perceptions that apply, inside the price):
//   the price entered is each line's unit price times its quantity as an amount, rounded once (never its
//   net and its VAT rounded apart and added), so the voucher is the sum of its lines; the parts as shown
//   add up exactly to the price entered as shown, never a cent above it; each slot's net is its price taken apart
//   (within a few cents: the cent that makes the sum exact may land on a VAT or on the net) and each VAT
//   and perception is its rate on that net to within a cent. A perception is charged only when the net
//   it leaves is above its minimum, so a price never pays a perception on a net under the minimum.
// - a total typed by hand is taken apart as a final price is: the untaxed net, internal taxes and ITC
//   stay as shown, and what is left holds each rate's net with its VAT, the surcharge and the perceptions
//   that apply; the rates keep the shares of the net the screen showed before (each slot's net scaled by
//   one factor), each rate's VAT is on its own net, and the parts as shown add up exactly to the total typed.
#include "core/Moneda.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/totals/LineasGrilla.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace referencia {

// ---- exact fractions ----

using i128 = __int128;

inline i128 Mcd(i128 a, i128 b) {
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
    // A decimal as a box or a cell shows it ("-12.345", "5,282", "72٫56" where the workstation writes "٫"):
    // blanks around, an optional "-", digits with at most one "." or "," or the workstation's own decimal
    // sign (its locale's). Nothing for any other text (a blank one included).
    static std::optional<Q> Leer(const QString& texto) {
        const QString propio = QLocale().decimalPoint();
        const QString t = texto.trimmed();
        i128 n = 0, d = 1;
        int digitos = 0;
        bool decimales = false;
        qsizetype i = 0;
        const bool negativo = t.startsWith(u'-');
        if (negativo) ++i;
        for (; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c == u'.' || c == u',' || (propio.size() == 1 && c == propio.front())) {
                if (decimales) return std::nullopt;
                decimales = true;
            } else if (c >= u'0' && c <= u'9') {
                if (++digitos > 30) return std::nullopt;
                n = n * 10 + (c.unicode() - u'0');
                if (decimales) d *= 10;
            } else {
                return std::nullopt;
            }
        }
        if (digitos == 0) return std::nullopt;
        return De(negativo ? -n : n, d);
    }
    // A decimal written out in the source ("-12.345").
    static Q Texto(const char* t) { return Leer(QString::fromLatin1(t)).value_or(Q()); }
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
    friend bool operator>=(Q a, Q b) { return !(a < b); }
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

// How a failing check prints one: as a decimal.
inline void PrintTo(const Q& q, std::ostream* os) { *os << q.Txt(); }

inline Q Imp(Q x) { return x.Redondeo(4); }                        // an amount
inline Q Mos(Q x, int decimales = 2) { return x.Redondeo(decimales); }   // as shown
inline Q Pct(Q x, Q p) { return Imp(x * p / Q(100)); }
inline Q Min(Q a, Q b) { return a < b ? a : b; }
inline const Q kCentavo = Q::De(1, 100);
// What "a cent" stands for in a rule where the amounts are shown with fewer decimals than cents: the unit
// of the last decimal shown (ten cents with one decimal, a unit with none); one where they have cents or more.
inline Q Centavos(int decimales) { return decimales >= 2 ? Q(1) : decimales == 1 ? Q(10) : Q(100); }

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
    Q conIva;   // the unit price with VAT its list gives (a list with VAT, a final price); 0: none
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
    std::string clase;    // what kind of voucher it is, for the report
    std::string origen;   // where it came from (seed and number), for the report
    std::vector<Servicio> servicios;
    std::vector<Articulo> articulos;
    std::vector<Otro> otros;
    std::array<bool, 3> exentos{};   // every line of that kind exempt (services, articles, other concepts)
    std::string condicion = "1";
    std::string empresa = "1";   // the company's VAT condition: 5 and 7 charge no VAT
    Q general = Q(21);           // the general rate (PIVA)
    std::string percIva, percIb;
    bool finales = false;
    char letra = 'A';   // the voucher's letter; 'B' shows prices with VAT, as final prices always do
    Entradas entradas;
};

struct Percepcion {
    Q tasa, minimo;
};
// The fixture's codes (tests/fixtures/vouchers_totales.sql).
inline std::optional<Percepcion> PercepcionDe(const std::string& codigo, bool iva) {
    if (iva && codigo == "1") return Percepcion{Q(3), Q(100)};
    if (iva && codigo == "3") return Percepcion{Q(3), Q::Texto("0.30")};
    if (!iva && codigo == "2") return Percepcion{Q(3), Q(0)};
    if (!iva && codigo == "4") return Percepcion{Q::Texto("2.5"), Q(500)};
    return std::nullopt;
}

inline const Q kGeneral = Q(21);

// ---- the lines: what each shows and charges ----

inline bool EmpresaSinIva(const Comprobante& c) { return c.empresa == "5" || c.empresa == "7"; }
// The VAT a line carries: none for a company that charges none, else its own rate (0: the general one).
inline Q TasaDe(const Comprobante& c, Q tasa) { return EmpresaSinIva(c) ? Q() : tasa.EsCero() ? c.general : tasa; }
inline bool MuestraIva(const Comprobante& c) { return c.finales || c.letra == 'B'; }
inline Q ConIva(Q precio, Q tasa) { return precio + Pct(precio, tasa); }

struct LineaMostrada {
    int clase = 0;           // services, articles, other concepts
    bool exenta = false, conIva = false;
    Q tasa;                  // its rate (the general one for 0)
    Q precio;                // the unit price it shows (an article's without its internal taxes and ITC)
    Q importe;               // what it charges for its price
    Q internos, itc, total;  // an article's internal taxes and ITC; what it shows as its total
};

inline std::vector<LineaMostrada> LineasDe(const Comprobante& c, int decimales = 2) {
    const auto mos = [&](Q x) { return Mos(x, decimales); };
    const auto linea = [&](int clase, bool exenta, Q tasa) {
        LineaMostrada m;
        m.clase = clase;
        m.exenta = exenta;
        m.conIva = MuestraIva(c) && !exenta;
        m.tasa = TasaDe(c, tasa);
        return m;
    };
    std::vector<LineaMostrada> v;
    for (const Servicio& l : c.servicios) {
        LineaMostrada m = linea(0, l.exenta || c.exentos[0], l.tasa);
        m.precio = m.conIva ? ConIva(l.precioHora, m.tasa) : l.precioHora;
        m.importe = m.total = mos(m.precio * Q(l.horas * 60 + l.minutos) / Q(60));
        v.push_back(m);
    }
    for (const Articulo& l : c.articulos) {
        LineaMostrada m = linea(1, l.exenta || c.exentos[1], l.tasa);
        const bool deLista = !l.conIva.EsCero() && (m.conIva || (EmpresaSinIva(c) && !m.exenta));
        m.precio = deLista ? l.conIva : !m.conIva ? l.precio : ConIva(l.precio, m.tasa);
        const Q neto = m.precio * l.cantidad * (Q(1) - l.dto / Q(100));
        m.importe = mos(neto);
        m.itc = mos(l.itc * l.cantidad);
        if (c.finales) {
            m.total = mos(neto + (l.interno + l.itc) * l.cantidad);
            m.internos = m.total - m.importe - m.itc;
        } else {
            m.internos = mos(l.interno * l.cantidad);
            m.total = m.importe + m.internos + m.itc;
        }
        v.push_back(m);
    }
    for (const Otro& l : c.otros) {
        LineaMostrada m = linea(2, c.exentos[2], l.tasa);
        m.precio = mos(l.importe);
        m.importe = m.total = m.conIva ? mos(ConIva(m.precio, m.tasa)) : m.precio;
        v.push_back(m);
    }
    return v;
}
inline Q SumaDeLineas(const std::vector<LineaMostrada>& v) {
    Q s;
    for (const LineaMostrada& l : v) s += l.total;
    return s;
}

// ---- the one rule: the parts of a voucher, given what the dialog is given ----

// The three slots, then the lines of no VAT.
constexpr int kPuestos = 4, kPuestoSinIva = 3;
using Casillas = std::array<Q, kPuestos>;

struct Partes {
    Casillas tasas{};                               // slot rates; 0: a free slot (and the lines of no VAT)
    std::array<Casillas, 3> gravado{};              // taxed net [kind][slot] (letter A)
    std::array<Casillas, 3> bruto{};                // what the lines charge with their VAT [kind][slot] (letter B)
    bool conIva = false;                            // the lines charge their VAT: the class takes the nets apart
    std::array<Q, 3> noGravado{};                   // untaxed net of each kind
    Q internos, itc;
    bool recargo = false;                           // a surcharge customer
    std::optional<Percepcion> pIva, pIb;
};

// Each part as shown and their sum; the slot nets and the taxed net unrounded.
struct Mostrado {
    Casillas netos{};
    Q netoGravado;
    Q gravado, noGravado, recargo, internos, itc, percIva, percIb, total;
    std::array<Q, 3> iva{};
    Q Suma() const {
        return gravado + noGravado + iva[0] + iva[1] + iva[2] + recargo + internos + itc + percIva + percIb;
    }
};

// The untaxed net less each kind's discount and the general one (before any advance).
inline Q NoGravadoDescontado(const Partes& p, const Entradas& e) {
    Q u;
    for (int k = 0; k < 3; ++k) u += p.noGravado[k] - Pct(p.noGravado[k], e.porClase[k]);
    return u - Pct(u, e.general);
}

inline Mostrado Calcular(const Partes& p, const Entradas& e, int decimales = 2) {
    const auto mos = [&](Q x) { return Mos(x, decimales); };
    Mostrado r;
    Q resto = e.anticipo;
    for (int s = 0; s < kPuestos; ++s) {
        Q n;
        for (int k = 0; k < 3; ++k) n += p.gravado[k][s] - Pct(p.gravado[k][s], e.porClase[k]);
        r.netos[s] = n - Pct(n, e.general);
    }
    for (int s = 0; s < kPuestos; ++s)
        if (r.netos[s] > Q(0) && resto > Q(0)) {
            const Q quita = Min(r.netos[s], resto);
            r.netos[s] -= quita;
            resto -= quita;
        }
    Q u = NoGravadoDescontado(p, e);
    if (u > Q(0) && resto > Q(0)) u -= Min(u, resto);

    Q neto = r.netos[kPuestoSinIva], recargo;
    for (int s = 0; s < 3; ++s) {
        neto += r.netos[s];
        r.iva[s] = mos(Imp(r.netos[s] * p.tasas[s] / Q(100)));
        recargo += Imp(r.netos[s] * p.tasas[s] / Q(200));
    }
    r.netoGravado = neto;
    r.gravado = mos(neto);
    r.noGravado = mos(u);
    // No rate on the voucher: its lines charge what they show, and it charges them less the discounts, rounded
    // once; the untaxed net as shown, the taxed net the rest.
    if (p.tasas[0].EsCero() && p.tasas[1].EsCero() && p.tasas[2].EsCero()) r.gravado = mos(neto + u) - r.noGravado;
    r.recargo = p.recargo ? mos(recargo) : Q();
    r.internos = mos(p.internos);
    r.itc = mos(p.itc);
    const Q base = neto + p.internos + p.itc;
    r.percIva = p.pIva && r.gravado > p.pIva->minimo ? mos(Pct(base, p.pIva->tasa)) : Q();
    r.percIb = p.pIb && r.gravado > p.pIb->minimo ? mos(Imp(Imp(base * p.pIb->tasa) / Q(100))) : Q();
    r.total = r.Suma();
    return r;
}

// A voucher's lines taken to the parts.
inline Partes PartesDe(const Comprobante& c, int decimales = 2) {
    Partes p;
    p.recargo = c.condicion == "2" || c.condicion == "6";
    p.pIva = PercepcionDe(c.percIva, true);
    p.pIb = PercepcionDe(c.percIb, false);
    p.conIva = MuestraIva(c);
    for (const LineaMostrada& l : LineasDe(c, decimales)) {
        p.internos += l.internos;
        p.itc += l.itc;
        if (l.exenta) {
            p.noGravado[l.clase] += l.importe;
            continue;
        }
        if (l.importe.EsCero()) continue;   // a line with no net takes no slot
        int s = 0;
        if (l.tasa.EsCero()) {
            s = kPuestoSinIva;   // no VAT: no slot
        } else {
            while (s < 3 && !p.tasas[s].EsCero() && p.tasas[s] != l.tasa) ++s;
            if (s == 3) continue;   // the generators never use more than three rates
            p.tasas[s] = l.tasa;
        }
        (l.conIva ? p.bruto : p.gravado)[l.clase][s] += l.importe;
    }
    return p;
}

// ---- final prices: what the parts must keep ----

struct PrecioFinal {
    Q entrado;                      // what the lines charge, all of it
    Casillas brutos{};              // what each slot's lines charge (net, VAT and the perceptions in it)
    Q brutoTotal, adicionales;      // internal taxes and ITC, charged once
};
inline PrecioFinal PrecioFinalDe(const Comprobante& c, const Partes& p, int decimales = 2) {
    PrecioFinal f;
    f.entrado = SumaDeLineas(LineasDe(c, decimales));
    f.adicionales = p.internos + p.itc;
    for (int s = 0; s < kPuestos; ++s) {
        for (int k = 0; k < 3; ++k) f.brutos[s] += p.bruto[k][s];
        f.brutoTotal += f.brutos[s];
    }
    return f;
}
// Lines that charge their VAT under the dialog's discounts: what each slot's lines charge less each kind's
// discount, less the general one, and the untaxed net likewise: the price the parts are taken apart from.
inline PrecioFinal PrecioDescontado(const Partes& p, const Entradas& e) {
    PrecioFinal f;
    f.adicionales = p.internos + p.itc;
    for (int s = 0; s < kPuestos; ++s) {
        Q b;
        for (int k = 0; k < 3; ++k) b += p.bruto[k][s] - Pct(p.bruto[k][s], e.porClase[k]);
        f.brutos[s] = b - Pct(b, e.general);
        f.brutoTotal += f.brutos[s];
    }
    f.entrado = f.brutoTotal + NoGravadoDescontado(p, e) + f.adicionales;
    return f;
}
// Each slot's net taken out of its price exactly, with perceptions of `q` percent in all inside it (the
// perceptions on the internal taxes and ITC shared over the slots by their prices).
inline Casillas NetosExactos(const PrecioFinal& f, const Partes& p, Q q) {
    Casillas n{};
    for (int s = 0; s < kPuestos; ++s) {
        if (f.brutos[s].EsCero() || f.brutoTotal.EsCero()) continue;
        const Q parte = f.adicionales * q / Q(100) * f.brutos[s] / f.brutoTotal;
        n[s] = (f.brutos[s] - parte) / (Q(1) + (p.tasas[s] + q) / Q(100));
    }
    return n;
}

// The rates of the perceptions a price taken apart holds, as the shown ones say.
inline Q TasasDentro(const Partes& p, const Mostrado& m) {
    Q q;
    if (!m.percIva.EsCero() && p.pIva) q += p.pIva->tasa;
    if (!m.percIb.EsCero() && p.pIb) q += p.pIb->tasa;
    return q;
}
// The rates of the perceptions a final price holds by the rule: each one inside only while the net the price
// leaves, with those inside, is above its minimum, and none left out that would be above its minimum put
// inside too; both when they can, else the VAT one, else the gross income one, else none.
inline Q TasasDentroPorRegla(const PrecioFinal& f, const Partes& p, int decimales) {
    const auto neto = [&](bool i, bool b) {
        Q q, n;
        if (i) q += p.pIva->tasa;
        if (b) q += p.pIb->tasa;
        for (const Q& x : NetosExactos(f, p, q)) n += x;
        return Mos(n, decimales);
    };
    const bool iva = p.pIva.has_value(), ib = p.pIb.has_value();
    const auto vale = [&](bool i, bool b) {
        const Q n = neto(i, b);
        if ((i && !(n > p.pIva->minimo)) || (b && !(n > p.pIb->minimo))) return false;
        if (iva && !i && neto(true, b) > p.pIva->minimo) return false;
        if (ib && !b && neto(i, true) > p.pIb->minimo) return false;
        return true;
    };
    for (const auto& [i, b] : {std::pair{iva, ib}, std::pair{iva, false}, std::pair{false, ib}})
        if ((i || b) && vale(i, b)) return (i ? p.pIva->tasa : Q()) + (b ? p.pIb->tasa : Q());
    return Q();
}
// What the parts as shown miss of the lines as shown; empty when they keep it: the voucher charges the sum of
// its lines, with the VAT beside them on letter A, the surcharge and the perceptions not inside a final price
// on top.
inline std::string FaltasLineas(const Comprobante& c, const Mostrado& m, int decimales) {
    const Q lineas = SumaDeLineas(LineasDe(c, decimales));
    Q encima = m.recargo;
    if (!c.finales) encima += m.percIva + m.percIb;
    if (!MuestraIva(c)) encima += m.iva[0] + m.iva[1] + m.iva[2];
    if (m.total - encima == lineas) return {};
    return " las lineas suman " + lineas.Txt() + " y el comprobante cobra " + (m.total - encima).Txt() + " por ellas;";
}

// What the shown perceptions of a price taken apart (a final price or a typed total) must keep: one
// charged only on a net above its minimum, at its rate of `base` to within `tolerancia`; one not charged
// only when the net it would leave (`netoCon(rates inside)`, as shown) is not above its minimum.
template <class NetoCon>
std::string FaltasPercepciones(const Partes& p, const Mostrado& m, Q base, NetoCon netoCon, Q tolerancia,
                               int decimales) {
    std::string d;
    const Q pIvaAplica = !m.percIva.EsCero() && p.pIva ? p.pIva->tasa : Q();
    const Q pIbAplica = !m.percIb.EsCero() && p.pIb ? p.pIb->tasa : Q();
    const auto percepcion = [&](const char* nombre, const std::optional<Percepcion>& per, Q cobrada, Q otra) {
        if (!per) {
            if (!cobrada.EsCero()) d += std::string(" ") + nombre + " sin codigo;";
            return;
        }
        if (!cobrada.EsCero()) {
            if (m.gravado <= per->minimo)
                d += std::string(" ") + nombre + " cobrada sobre un neto de " + m.gravado.Txt() + ";";
            if ((cobrada - base * per->tasa / Q(100)).Abs() > tolerancia)
                d += std::string(" ") + nombre + " " + cobrada.Txt() + " no es su tasa del neto;";
        } else {
            const Q neto = Mos(netoCon(per->tasa + otra), decimales);
            if (neto > per->minimo + kCentavo * Centavos(decimales))
                d += std::string(" ") + nombre + " no cobrada con un neto de " + neto.Txt() + ";";
        }
    };
    percepcion("percepcion iva", p.pIva, m.percIva, pIbAplica);
    percepcion("percepcion ib", p.pIb, m.percIb, pIvaAplica);
    return d;
}

// ---- a total typed by hand ----

// Each slot's net inside the typed total `T` with perceptions of `q` percent in all inside it: the slot
// nets the screen showed (`antes.netos`) scaled by one factor, so that the untaxed net, internal taxes
// and ITC as shown, each slot's net with its VAT and surcharge, and the perceptions on the taxed net plus
// internal taxes and ITC add up to T.
inline Casillas NetosDeTotalTecleado(const Partes& p, const Mostrado& antes, Q T, Q q) {
    Q divisor;
    for (int s = 0; s < kPuestos; ++s) {
        const Q recargo = p.recargo ? p.tasas[s] / Q(200) : Q();
        divisor += antes.netos[s] * (Q(1) + p.tasas[s] / Q(100) + recargo + q / Q(100));
    }
    Casillas n{};
    if (divisor.EsCero()) return n;
    const Q gravada = T - antes.noGravado - antes.internos - antes.itc - (p.internos + p.itc) * q / Q(100);
    for (int s = 0; s < kPuestos; ++s) n[s] = antes.netos[s] * gravada / divisor;
    return n;
}

// What the parts shown after a total typed by hand miss of the rule; empty when they keep it. `antes`:
// the parts as the dialog showed them before the total was typed (Calcular on its inputs).
inline std::string FaltasTotalTecleado(const Partes& p, const Mostrado& antes, Q T, const Mostrado& m,
                                       int decimales = 2) {
    std::string d;
    if (m.total != T) d += " TOTAL " + m.total.Txt() + " por un total tecleado de " + T.Txt() + ";";
    if (m.Suma() != T) d += " sus partes suman " + m.Suma().Txt() + ";";
    if (m.noGravado != antes.noGravado) d += " no gravado " + m.noGravado.Txt() + " (era " + antes.noGravado.Txt() + ");";
    if (m.internos != antes.internos) d += " internos " + m.internos.Txt() + " (eran " + antes.internos.Txt() + ");";
    if (m.itc != antes.itc) d += " itc " + m.itc.Txt() + " (era " + antes.itc.Txt() + ");";
    const auto suma = [](const Casillas& n) { return n[0] + n[1] + n[2] + n[kPuestoSinIva]; };
    const Q tolerancia = Q::De(2, 100) * Centavos(decimales);
    const Casillas n = NetosDeTotalTecleado(p, antes, T, TasasDentro(p, m));
    const Q neto = suma(n);
    const auto netoCon = [&](Q conEsta) { return suma(NetosDeTotalTecleado(p, antes, T, conEsta)); };
    d += FaltasPercepciones(p, m, neto + p.internos + p.itc, netoCon, tolerancia, decimales);
    if ((m.gravado - neto).Abs() > Q::De(3, 100) * Centavos(decimales))
        d += " neto " + m.gravado.Txt() + " lejos de " + Imp(neto).Txt() + ";";
    Q recargo;
    for (int s = 0; s < 3; ++s) {
        recargo += n[s] * p.tasas[s] / Q(200);
        if ((m.iva[s] - n[s] * p.tasas[s] / Q(100)).Abs() > tolerancia)
            d += " iva " + std::to_string(s + 1) + " " + m.iva[s].Txt() + " no es el " + p.tasas[s].Txt() + " % de " +
                 Imp(n[s]).Txt() + ";";
    }
    if (!p.recargo && !m.recargo.EsCero()) d += " recargo " + m.recargo.Txt() + " sin recargo;";
    if (p.recargo && (m.recargo - recargo).Abs() > tolerancia)
        d += " recargo " + m.recargo.Txt() + " no es la mitad de cada tasa del neto (" + Imp(recargo).Txt() + ");";
    return d;
}

// ---- the voucher in the grids ----

inline QString Txt(Q q) { return q.ComoMoneda().ToString(); }
inline QString TxtTasa(Q q) { return q.EsCero() ? QString() : q.ComoMoneda().ToString(); }

inline void Llenar(const Comprobante& c, TablaLineas& servicios, TablaLineas& articulos, TablaLineas& otros) {
    namespace T = GrillaTareas;
    namespace A = GrillaArticulos;
    namespace O = GrillaOtrosConceptos;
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
inline std::string Describir(const Comprobante& c) {
    std::string t = (c.origen.empty() ? "" : c.origen + " ") + "[" + c.clase + "] letra " + std::string(1, c.letra) +
                    " cond " + c.condicion;
    if (c.empresa != "1" || c.general != Q(21)) t += " empresa " + c.empresa + " tasa general " + c.general.Txt();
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
    if (c.exentos[0] || c.exentos[1] || c.exentos[2])
        t += std::string(" exentos") + (c.exentos[0] ? " servicios" : "") + (c.exentos[1] ? " articulos" : "") +
             (c.exentos[2] ? " otros" : "");
    t += " percIva '" + c.percIva + "' percIb '" + c.percIb + "'" + (c.finales ? " finales" : "");
    const Entradas& e = c.entradas;
    if (!e.Ninguna())
        t += " | dto clases " + e.porClase[0].Txt() + "/" + e.porClase[1].Txt() + "/" + e.porClase[2].Txt() +
             " general " + e.general.Txt() + " anticipo " + e.anticipo.Txt();
    return t;
}

inline std::string Partido(const Mostrado& m) {
    return "neto " + m.gravado.Txt() + " no gravado " + m.noGravado.Txt() + " iva " + m.iva[0].Txt() + "/" +
           m.iva[1].Txt() + "/" + m.iva[2].Txt() + " recargo " + m.recargo.Txt() + " ii " + m.internos.Txt() +
           " itc " + m.itc.Txt() + " perc " + m.percIva.Txt() + "/" + m.percIb.Txt() + " TOTAL " + m.total.Txt();
}

inline Articulo Art(const char* cantidad, const char* precio, const char* tasa = "0") {
    Articulo a;
    a.cantidad = Q::Texto(cantidad);
    a.precio = Q::Texto(precio);
    a.tasa = Q::Texto(tasa);
    return a;
}
// A final price: the unit price with VAT, and without it as the line keeps it.
inline Articulo Final(const char* cantidad, const char* conIva, const char* tasa = "0") {
    Articulo a = Art(cantidad, "0", tasa);
    a.conIva = Q::Texto(conIva);
    const Q t = a.tasa.EsCero() ? kGeneral : a.tasa;
    a.precio = Mos(a.conIva / (Q(1) + t / Q(100)));
    return a;
}
// A final price as a letter B line keeps it: its price without VAT to four decimals.
inline Articulo FinalDeLinea(const char* cantidad, const char* conIva, const char* tasa = "0") {
    Articulo a = Final(cantidad, conIva, tasa);
    const Q t = a.tasa.EsCero() ? kGeneral : a.tasa;
    a.precio = Imp(a.conIva / (Q(1) + t / Q(100)));
    return a;
}
// A line of a list whose prices include VAT: the list's price with VAT, and without it to four decimals.
inline Articulo DeListaConIva(const char* cantidad, const char* conIva, const char* tasa = "0") {
    return FinalDeLinea(cantidad, conIva, tasa);
}
inline Articulo Exento(const char* cantidad, const char* precio) {
    Articulo a = Art(cantidad, precio);
    a.exenta = true;
    return a;
}
inline Servicio Horas(int horas, int minutos, const char* precioHora, const char* tasa = "0") {
    Servicio s;
    s.horas = horas;
    s.minutos = minutos;
    s.precioHora = Q::Texto(precioHora);
    s.tasa = Q::Texto(tasa);
    return s;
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
    // One to three distinct rates (21 sometimes written as 0, the general rate); where the general rate is 0,
    // lines at it (no VAT) beside those three.
    std::vector<Q> Tasas() {
        std::vector<Q> todas = {Q(21), Q::Texto("10.5"), Q(27)};
        std::shuffle(todas.begin(), todas.end(), g_);
        todas.resize(static_cast<size_t>(1 + Al(3)));
        for (Q& t : todas)
            if (t == Q(21) && !generalCero_ && Prob(50)) t = Q();
        if (generalCero_) {
            todas.push_back(Q());
            std::shuffle(todas.begin(), todas.end(), g_);
        }
        return todas;
    }

    // Now and then a company that charges no VAT (conditions 5 and 7), or whose general rate is 0.
    Comprobante Nuevo() {
        const int tipo = Al(1000), iva = Al(100);
        generalCero_ = iva < 8;
        Comprobante c;
        if (tipo < 5)
            c = Quinientas();
        else if (tipo < 170)
            c = AlMinimo();
        else if (tipo < 420)
            c = PreciosFinales();
        else
            c = Mezcla();
        if (generalCero_) {
            c.general = Q();
            // Now and then a line at each rate: the general one of 0 beside three others.
            if (!c.finales && c.clase != "500 lineas" && Prob(35))
                for (const Q& t : {Q(), Q(21), Q::Texto("10.5"), Q(27)}) {
                    Articulo a;
                    a.tasa = t;
                    a.precio = Importe(200);
                    c.articulos.insert(c.articulos.begin() + Al(static_cast<int>(c.articulos.size()) + 1), a);
                }
            // A company of condition 1 whose taxed lines all carry no VAT is refused at the accept (a taxed net
            // without a rate, the accept's own tests hold it): such a voucher keeps a general rate of 21.
            if (PartesDe(c).tasas[0].EsCero()) c.general = Q(21);
        }
        if (iva >= 8 && iva < 16) c.empresa = iva < 12 ? "5" : "7";
        generalCero_ = false;
        // Either letter (a final price shows its VAT on both; the letter is then only the hand-over's).
        c.letra = Prob(50) ? 'A' : 'B';
        Dialogo(c);
        return c;
    }

    // A sale whose total is then typed by hand, and that total: positive lines of every kind, exempt ones,
    // internal taxes and ITC, surcharge customers, perceptions, a general discount from the caller, now and then
    // a company that charges no VAT or lines at a general rate of 0 beside the others; no kind's discount and no
    // advance. The total is most of the time anything from half to one and a half times the voucher's, and now
    // and then one whose net lands a few cents either side of a perception's minimum.
    std::pair<Comprobante, Q> ConTotalTecleado() {
        Comprobante c;
        c.clase = "total tecleado";
        const int iva = Al(100);
        generalCero_ = iva < 15;
        if (generalCero_) c.general = Q();
        if (iva >= 15 && iva < 30) c.empresa = iva < 22 ? "5" : "7";
        const std::vector<Q> tasas = Tasas();
        generalCero_ = false;
        if (Prob(30)) c.condicion = Prob(70) ? "2" : "6";
        const int ns = Al(2), na = 1 + Al(4), no = Al(2);
        for (int i = 0; i < ns; ++i) {
            Servicio s;
            s.exenta = Prob(15);
            s.tasa = Uno(tasas);
            s.precioHora = Importe(300);
            s.horas = Al(5);
            s.minutos = Prob(15) ? 0 : Al(60);
            c.servicios.push_back(s);
        }
        for (int i = 0; i < na; ++i) {
            Articulo a;
            a.exenta = i > 0 && Prob(15);
            a.tasa = Uno(tasas);
            a.precio = Importe(Prob(70) ? 300 : 3000);
            a.cantidad = Uno(std::vector<Q>{Q(1), Q(2), Q(3), Q::Texto("0.5"), Q::Texto("1.25")});
            a.dto = Uno(std::vector<Q>{Q(0), Q(0), Q(0), Q(10), Q::Texto("12.5")});
            if (Prob(10)) a.interno = Q::De(1 + Al(2000), 100);
            if (Prob(5)) a.itc = Q::De(1 + Al(1000), 1000);
            c.articulos.push_back(a);
        }
        for (int i = 0; i < no; ++i) c.otros.push_back({Importe(300), Uno(tasas)});
        if (!c.otros.empty() && Prob(30)) c.exentos[2] = true;
        c.percIva = Prob(30) ? (Prob(50) ? "1" : "3") : "";
        c.percIb = Prob(20) ? (Prob(50) ? "2" : "4") : "";
        if (Prob(40))
            c.entradas.general = Prob(30) ? Q::Texto("12.345") : Prob(50) ? ConDecimales(30) : Q(Al(20) + 1);
        // (Taxed lines that all carry no VAT under condition 1 are refused at the accept, as in Nuevo.)
        if (c.general.EsCero() && PartesDe(c).tasas[0].EsCero()) c.general = Q(21);
        const Partes p = PartesDe(c);
        const Mostrado antes = Calcular(p, c.entradas);
        const Q fuera = antes.noGravado + antes.internos + antes.itc;
        Q T = Mos(antes.total * Q::De(50 + Al(111), 100));
        const std::optional<Percepcion> per = p.pIva ? p.pIva : p.pIb;
        if (per && per->minimo > Q(1) && Prob(40)) {
            // A net a few cents either side of the minimum, every charge inside.
            Q q;
            if (p.pIva) q += p.pIva->tasa;
            if (p.pIb) q += p.pIb->tasa;
            Q bruto, neto;
            for (int s = 0; s < 3; ++s) {
                const Q recargo = p.recargo ? p.tasas[s] / Q(200) : Q();
                bruto += antes.netos[s] * (Q(1) + p.tasas[s] / Q(100) + recargo + q / Q(100));
                neto += antes.netos[s];
            }
            if (neto > Q(0)) {
                const Q objetivo = per->minimo + Q::De(Al(11) - 5, 100);
                T = Mos(objetivo / neto * bruto + fuera + (p.internos + p.itc) * q / Q(100));
            }
        }
        if (T - fuera * Q::De(105, 100) < Q(5)) T = Mos(fuera * Q::De(105, 100) + Q(5) + Importe(100));
        return {c, T};
    }

    // A small sale for the payment tab: one to three articles (one rate or two, an exempt one now and
    // then), a surcharge customer now and then; its total from ten to a couple of thousand.
    Comprobante Venta() {
        Comprobante c;
        c.clase = "venta";
        const std::vector<Q> tasas = Tasas();
        const int n = 1 + Al(3);
        for (int i = 0; i < n; ++i) {
            Articulo a;
            a.exenta = i > 0 && Prob(15);
            a.tasa = Uno(tasas);
            a.precio = Q::De(1000 + Al(30000), 100);
            a.cantidad = Q(1 + Al(2));
            c.articulos.push_back(a);
        }
        if (Prob(20)) c.condicion = "2";
        return c;
    }

private:
    // Lines of every kind, up to three rates, returns and credit notes, surcharge customers, services of
    // no time, kinds the caller declares exempt.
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
            if (Prob(12)) s.horas = s.minutos = 0;   // a service of no time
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
        if (!c.otros.empty() && Prob(25)) c.exentos[2] = true;
        if (!c.servicios.empty() && Prob(5)) c.exentos[0] = true;
        if (!c.articulos.empty() && Prob(3)) c.exentos[1] = true;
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
        // A quantity of a few units, or now and then a fraction (a weighed or measured article).
        const std::vector<Q> fracciones = {Q::Texto("0.667"), Q::Texto("0.333"), Q::Texto("0.5"), Q::Texto("1.25"),
                                           Q::Texto("2.375"), Q::Texto("0.125"), Q::Texto("1.999")};
        for (int i = 0; i < n; ++i) {
            const Q unidades = Prob(30) ? Uno(fracciones) : Q(1 + (Prob(80) ? 0 : Al(3)));
            const Q cantidad = credito ? -unidades : unidades;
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
                // Without VAT in cents, or to four decimals as a letter B line keeps it.
                a.precio = Prob(50) ? Mos(precio / (Q(1) + t / Q(100))) : Imp(precio / (Q(1) + t / Q(100)));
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
                Q subtotal = p.noGravado[k];
                for (const Q& g : p.gravado[k]) subtotal += g;
                if (!subtotal.EsCero() && Prob(60)) c.entradas.porClase[k] = Prob(70) ? ConDecimales(40) : Q(100);
            }
        }
        if (Prob(18)) c.entradas.anticipo = Importe(Prob(50) ? 200 : 3000);
    }

    std::mt19937 g_;
    bool generalCero_ = false;   // the voucher in the making: its general rate is 0
};

}  // namespace referencia
