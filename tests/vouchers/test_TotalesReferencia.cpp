// The voucher totals against a reference of their rules (tests/vouchers/ReferenciaTotales.h, exact
// fractions written from the rules and never from the code): a table of vouchers worked out by hand, and
// vouchers made from fixed seeds, each run through the totals class (totals only), the totals dialog
// (loaded new, and kept and shown again), the dialog's accept, and now and then the class's own hand-over
// to the dialog (shown and accepted, on letters A and B). Every part shown must be the reference's to the
// cent, and what an accept hands back must be what the screen showed. The same on workstations whose
// currency has no cents and with three configured decimals (one number of decimals for a voucher's
// amounts, the configured one, whatever the locale), and with a total typed by hand (taken apart as a
// final price is).
//
// A failure names its check, how many vouchers failed it and the first of each kind, each with its seed
// and number; RV_TOTALES_COMPROBANTE=<number> runs that generated voucher alone.
#include "ArnesComprobante.h"
#include "EstacionPrueba.h"
#include "ReferenciaTotales.h"
#include "support/ReferenciaNumeroTecleado.h"

#include "framework/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/PruebaVentanas.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QElapsedTimer>
#include <QLocale>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace referencia;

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

// The generated voucher RV_TOTALES_COMPROBANTE names (-1: all of them).
int SoloComprobante() {
    const char* v = std::getenv("RV_TOTALES_COMPROBANTE");
    return v ? std::atoi(v) : -1;
}
std::string Origen(uint32_t semilla, int i) {
    return "(semilla " + std::to_string(semilla) + ", comprobante " + std::to_string(i) + ")";
}

class TotalesReferencia : public ArnesComprobante {
protected:
    void Abrir() {
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_totales.sql", "vouchers_totales_dialogo.sql"}));
        gMaxDto = Moneda(100);
        Decimales(2, 2);
    }
    // The configured decimals of amounts, and those the amounts are shown with (the workstation currency's
    // when 0 is configured); the classes made again, as a workstation starts with them.
    void Decimales(int configurados, int mostrados) {
        dialogo.reset();
        clases_.clear();
        decimales_ = mostrados;
        gCantidadDecimales = QString::number(configurados);
        Configurar(QStringLiteral("CantidadDecimales"), gCantidadDecimales);
    }
    void TearDown() override {
        dialogo.reset();
        clases_.clear();
        ArnesComprobante::TearDown();
    }
    // The company a voucher is made by: its VAT condition and general rate configured (what the class reads
    // when it is made and the dialog when it loads), and the class a workstation of that company starts with,
    // with final prices or without.
    clsTotales& Clase(const Comprobante& c) {
        const std::string empresa = c.empresa + " " + c.general.Txt();
        if (empresa != empresa_) {
            empresa_ = empresa;
            Configurar(QStringLiteral("CONDIVA"), QS(c.empresa));
            Configurar(QStringLiteral("PIVA"), QS(c.general.Txt()));
            gCondIvaEmpresa = std::stoi(c.empresa);
        }
        std::unique_ptr<clsTotales>& t = clases_[std::string(c.finales ? "final " : "") + empresa];
        if (!t) {
            Configurar(QStringLiteral("PreciosFinales"), c.finales ? QStringLiteral("SI") : QStringLiteral("NO"));
            t = std::make_unique<clsTotales>();
            EXPECT_EQ(t->PreciosFinales(), c.finales);
            EXPECT_EQ(t->mEmpresaSinIva, EmpresaSinIva(c));
        }
        return *t;
    }

    static QString QS(const std::string& s) { return QString::fromStdString(s); }
    Q M(Q x) const { return Mos(x, decimales_); }

    // What a box shows, as an amount; a box that shows no number, or one in other decimals than the
    // voucher's or with another decimal sign than the workstation's, is told.
    Q Caja(const FrmMvVentasTotales& d, const char* campo) {
        const QString t = d.Campo(QString::fromLatin1(campo)).Text();
        const QString signo = QLocale().decimalPoint();
        const qsizetype punto = t.indexOf(signo);
        const bool otroSigno = (t.contains(u'.') && signo != QLatin1String(".")) || (t.contains(u',') && signo != QLatin1String(","));
        const int decimales = punto < 0 ? 0 : static_cast<int>(t.size() - punto - 1);
        if (const auto q = Q::Leer(t); q && !otroSigno && decimales == decimales_) return *q;
        ilegibles_ += std::string(" ") + campo + " '" + t.toStdString() + "'";
        return Q(-999999999);
    }
    Mostrado Cajas(const FrmMvVentasTotales& d) {
        Mostrado m;
        m.gravado = Caja(d, "NetoGravado");
        m.noGravado = Caja(d, "NetoNoGravado");
        m.iva = {Caja(d, "ImporteIVA"), Caja(d, "ImpIVA2"), Caja(d, "ImpIVA3")};
        m.recargo = Caja(d, "ImpIVARec");
        m.internos = Caja(d, "ImpuestoInt");
        m.itc = Caja(d, "ITC");
        m.percIva = Caja(d, "PercepIVA");
        m.percIb = Caja(d, "PercepIb");
        m.total = Caja(d, "TOTAL");
        return m;
    }
    // Boxes that showed no number since the last call, as a failure.
    void Ilegibles(const std::string& control, const Comprobante& c, Fallas& fallas) {
        if (!ilegibles_.empty())
            fallas.Agregar(control + ": una caja no muestra un importe con los decimales del comprobante", c, ilegibles_);
        ilegibles_.clear();
    }
    // Parts held as amounts (taxed and untaxed net, the three VATs, surcharge, internal taxes, ITC, the two
    // perceptions), as they would be shown, and their sum.
    Mostrado AlMostrarlas(const std::array<Moneda, 10>& v) const {
        const auto q = [&](int i) { return M(Q::DeMoneda(v[static_cast<size_t>(i)])); };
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
        m.total = m.Suma();
        return m;
    }
    // The parts a record holds.
    Mostrado DelRegistro(const RegistroTotales& r) const {
        Mostrado m = AlMostrarlas({r.pNetoGravado, r.pNetoNoGravado, r.pImporteIVA, r.pImporteIVA2, r.pImporteIVA3,
                                   r.pImporteIVARec, r.pImpuestoInterno, r.pimpuestoITC, r.pPercepcionIVA,
                                   r.pPercepcionIBrutos});
        m.netos = {Q::DeMoneda(r.pNetoGravado1), Q::DeMoneda(r.pNetoGravado2), Q::DeMoneda(r.pNetoGravado3), Q()};
        for (const auto& clase : r.pNetoGravadoPorClaseYTasa)
            m.netos[kPuestoSinIva] += Q::DeMoneda(clase[kPuestoSinIva]);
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

    // The parts of a voucher whose lines charge their VAT (letter B, final prices) against what they must
    // keep; empty when they keep it: the lines as shown, the untaxed net, internal taxes and ITC as they
    // charge them; each slot's net its lines' amount taken apart (within a few cents) and shared by the kinds
    // of line in proportion, its VAT its rate on that net (within a cent); the perceptions inside a final
    // price as their rules say, else on top of the nets so taken apart, as is the surcharge.
    std::string FaltasConIva(const Comprobante& c, const Partes& p, const Mostrado& m, const RegistroTotales& r,
                             Q total) const {
        const PrecioFinal f = PrecioFinalDe(c, p, decimales_);
        std::string d;
        if (m.total != total) d += " sus partes suman " + m.total.Txt() + " y cobra " + total.Txt() + ";";
        d += FaltasLineas(c, m, decimales_);
        const auto par = [&](const char* nombre, Q visto, Q ref) {
            if (visto != ref) d += std::string(" ") + nombre + " " + visto.Txt() + " (lineas " + ref.Txt() + ");";
        };
        par("no gravado", m.noGravado, p.noGravado[0] + p.noGravado[1] + p.noGravado[2]);
        par("internos", m.internos, p.internos);
        par("itc", m.itc, p.itc);
        const Q centavos = Centavos(decimales_);
        const Q base = m.netoGravado + p.internos + p.itc;
        if (c.finales) {
            const auto netoCon = [&](Q q) {
                Q suma;
                for (const Q& n : NetosExactos(f, p, q)) suma += n;
                return suma;
            };
            d += FaltasPercepciones(p, m, base, netoCon, Q::De(151, 10000) * centavos, decimales_);
        } else {
            Q recargo;
            for (int s = 0; s < 3; ++s) recargo += Imp(m.netos[s] * p.tasas[s] / Q(200));
            par("recargo", m.recargo, p.recargo ? M(recargo) : Q());
            par("perc iva", m.percIva, p.pIva && m.gravado > p.pIva->minimo ? M(Pct(base, p.pIva->tasa)) : Q());
            par("perc ib", m.percIb, p.pIb && m.gravado > p.pIb->minimo ? M(Imp(Imp(base * p.pIb->tasa) / Q(100))) : Q());
        }
        const Casillas exactos = NetosExactos(f, p, c.finales ? TasasDentro(p, m) : Q());
        for (int s = 0; s < kPuestos; ++s) {
            if (s == kPuestoSinIva ? f.brutos[s].EsCero() : p.tasas[s].EsCero()) continue;
            if ((m.netos[s] - exactos[s]).Abs() > Q::De(3, 100) * centavos)
                d += " neto " + std::to_string(s + 1) + " " + m.netos[s].Txt() + " lejos de " + Imp(exactos[s]).Txt() + ";";
            if (s < 3 && (m.iva[s] - m.netos[s] * p.tasas[s] / Q(100)).Abs() > Q::De(151, 10000) * centavos)
                d += " iva " + std::to_string(s + 1) + " " + m.iva[s].Txt() + " no es su tasa del neto;";
            Q repartido;
            for (int k = 0; k < 3; ++k) {
                const Q parte = Q::DeMoneda(r.pNetoGravadoPorClaseYTasa[static_cast<size_t>(k)][static_cast<size_t>(s)]);
                repartido += parte;
                // (Each kind's lines taken apart one by one, to four decimals, weigh it: within a cent.)
                const Q enProporcion = f.brutos[s].EsCero() ? Q() : m.netos[s] * p.bruto[k][s] / f.brutos[s];
                if ((parte - enProporcion).Abs() > kCentavo * centavos)
                    d += " la parte de la clase " + std::to_string(k) + " en la tasa " + std::to_string(s + 1) + " (" +
                         parte.Txt() + ") no sigue a sus lineas (" + Imp(enProporcion).Txt() + ");";
            }
            if (repartido != m.netos[s]) d += " las clases de la tasa " + std::to_string(s + 1) + " suman " + repartido.Txt() + ";";
        }
        return d;
    }

    // What the dialog shows over a voucher whose nets the class took apart from what its lines charge: the one
    // rule on those nets (each kind's share of each slot as the class handed it, checked above), a slot the
    // inputs leave as it was keeping the VAT that went with its lines.
    Mostrado SobreLosNetos(const Partes& partes, const RegistroTotales& r, const Mostrado& clase,
                           const Entradas& e) const {
        if (e.Ninguna()) return clase;
        Partes p = partes;
        for (size_t k = 0; k < 3; ++k)
            for (size_t s = 0; s < kPuestos; ++s) p.gravado[k][s] = Q::DeMoneda(r.pNetoGravadoPorClaseYTasa[k][s]);
        Mostrado ref = Calcular(p, e, decimales_);
        for (size_t s = 0; s < 3; ++s)
            if (ref.netos[s] == clase.netos[s]) ref.iva[s] = clase.iva[s];
        ref.total = ref.Suma();
        return ref;
    }

    // What the dialog shows over a voucher whose lines charge their VAT, under a discount, against what it
    // must keep; empty when it keeps it: the parts as shown add up to the total; without an advance the voucher
    // charges what its lines charge less the discount, rounded once, with the surcharge and any perception not
    // inside a final price on top; the untaxed net, internal taxes and ITC as the rule has them; the taxed net
    // and each VAT within cents of each slot's price less the discount taken apart (less the advance its net
    // took), the surcharge and the perceptions on it.
    std::string FaltasConIvaDescontado(const Comprobante& c, const Partes& p, const Mostrado& m) const {
        const Entradas& e = c.entradas;
        const PrecioFinal f = PrecioDescontado(p, e);
        const Q centavos = Centavos(decimales_);
        std::string d;
        const auto par = [&](const char* nombre, Q visto, Q ref) {
            if (visto != ref) d += std::string(" ") + nombre + " " + visto.Txt() + " (regla " + ref.Txt() + ");";
        };
        const auto cerca = [&](const char* nombre, Q visto, Q ref, Q tolerancia) {
            if ((visto - ref).Abs() > tolerancia * centavos)
                d += std::string(" ") + nombre + " " + visto.Txt() + " lejos de " + Imp(ref).Txt() + ";";
        };
        if (m.total != m.Suma()) d += " sus partes suman " + m.Suma().Txt() + " y muestra " + m.total.Txt() + ";";
        par("internos", m.internos, M(p.internos));
        par("itc", m.itc, M(p.itc));
        // (Under an advance the perceptions inside a final price may be charged on no net left: the rule
        // tells which.)
        const Q q = !c.finales                 ? Q()
                    : e.anticipo.EsCero() ? TasasDentro(p, m)
                                               : TasasDentroPorRegla(f, p, decimales_);
        Casillas n = NetosExactos(f, p, q);
        // The advance off the nets above 0 in slot order, the lines of no VAT last, then off the untaxed net.
        Q resto = e.anticipo, suma;
        for (Q& neto : n) {
            if (neto > Q(0) && resto > Q(0)) {
                const Q quita = Min(neto, resto);
                neto -= quita;
                resto -= quita;
            }
            suma += neto;
        }
        Q u = NoGravadoDescontado(p, e);
        const bool alNoGravado = u > Q(0) && resto > Q(0);
        if (alNoGravado) u -= Min(u, resto);
        // (What the advance leaves of the nets is exact only to the cents of their taking apart.)
        if (e.anticipo.EsCero() || (!alNoGravado && suma - e.anticipo > Q::De(5, 100)))
            par("no gravado", m.noGravado, M(u));
        else
            cerca("no gravado", m.noGravado, u, Q::De(5, 100));
        int casillas = 0;
        for (int s = 0; s < kPuestos; ++s) casillas += !f.brutos[s].EsCero();
        cerca("neto", m.gravado, suma, Q::De(3, 100) * Q(std::max(casillas, 1)));
        Q recargo;
        for (int s = 0; s < 3; ++s) {
            cerca(("iva" + std::to_string(s + 1)).c_str(), m.iva[static_cast<size_t>(s)], n[s] * p.tasas[s] / Q(100),
                  Q::De(2, 100));
            recargo += n[s] * p.tasas[s] / Q(200);
        }
        if (p.recargo) cerca("recargo", m.recargo, recargo, Q::De(2, 100));
        else par("recargo", m.recargo, Q());
        const Q base = m.gravado + p.internos + p.itc;
        if (c.finales) {
            const auto netoCon = [&](Q conEsta) {
                Q t;
                for (const Q& x : NetosExactos(f, p, conEsta)) t += x;
                return t;
            };
            if (e.anticipo.EsCero())
                d += FaltasPercepciones(p, m, suma + p.internos + p.itc, netoCon, Q::De(2, 100) * centavos, decimales_);
        } else {
            const auto encima = [&](const char* nombre, const std::optional<Percepcion>& per, Q cobrada, bool iva) {
                if (!per || m.gravado <= per->minimo) return par(nombre, cobrada, Q());
                cerca(nombre, cobrada, iva ? Pct(base, per->tasa) : Imp(Imp(base * per->tasa) / Q(100)), Q::De(1, 100));
            };
            encima("perc iva", p.pIva, m.percIva, true);
            encima("perc ib", p.pIb, m.percIb, false);
        }
        if (e.anticipo.EsCero()) {
            Q encima = m.recargo;
            if (!c.finales) encima += m.percIva + m.percIb;
            par("lo que cobra por sus lineas menos el descuento", m.total - encima, M(f.entrado));
        }
        return d;
    }
    // The parts a voucher whose lines charge their VAT shows under the dialog's discounts before a total is
    // typed: each slot's price less the discount taken apart exactly (what the typed total keeps the
    // proportions of), the untaxed net, internal taxes and ITC as shown.
    Mostrado AntesDescontado(const Partes& p, const Entradas& e) const {
        Mostrado m;
        m.netos = NetosExactos(PrecioDescontado(p, e), p, Q());
        m.noGravado = M(NoGravadoDescontado(p, e));
        m.internos = M(p.internos);
        m.itc = M(p.itc);
        return m;
    }
    static bool ConDescuento(const Entradas& e) {
        return !e.general.EsCero() || !e.porClase[0].EsCero() || !e.porClase[1].EsCero() || !e.porClase[2].EsCero();
    }

    // A total typed into the TOTAL box as a user does: the box takes the focus, the amount typed, Enter.
    void TeclearTotal(FrmMvVentasTotales& d, Q total) const {
        QApplication::setActiveWindow(&d);
        DoEvents();
        TextBox& caja = d.Campo(QStringLiteral("TOTAL"));
        caja.SetFocus();
        DoEvents();
        caja.selectAll();
        // Three decimals after at most three digits may be thousands ("576.230"): the box refuses them, and
        // a clerk types them as its message asks, with one decimal more.
        QString texto = M(total).ComoMoneda().ToString(decimales_, QLocale().decimalPoint().front());
        if (ref_tecleo::Leer(texto, 4, true, QString()).estado == ref_tecleo::Estado::Ambiguo) texto += u'0';
        prueba::Escribir(texto);
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
        DoEvents();
    }

    // The class alone: its parts against the reference (where the lines charge their VAT, against what they
    // must keep), and the lines as shown adding up to what it charges.
    RegistroTotales ClaseSola(const Comprobante& c, const Partes& partes, TablaLineas& s, TablaLineas& a,
                              TablaLineas& o, Fallas& fallas, const char* esperadoClase) {
        clsTotales& t = Clase(c);
        const Q total = Q::DeMoneda(t.ObtieneImporte(&s, &a, &o, QS(c.condicion), QString(QLatin1Char(c.letra)),
                                                     QS(c.percIb), QS(c.percIva), c.exentos[0], c.exentos[1],
                                                     c.exentos[2]));
        const RegistroTotales registro = t.mRegistro;
        Mostrado clase = DelRegistro(registro);
        if (partes.conIva) {
            const std::string d = FaltasConIva(c, partes, clase, registro, total);
            if (!d.empty()) fallas.Agregar(c.finales ? "clase: precio final" : "clase: letra B", c, d + " | " + Partido(clase));
        } else {
            const Mostrado ref = Calcular(partes, {}, decimales_);
            std::string d = Diferencias(clase, ref);
            if (total != ref.total) d += " ObtieneImporte " + total.Txt();
            clase.total = total;
            d += FaltasLineas(c, clase, decimales_);
            if (!d.empty()) fallas.Agregar("clase", c, d);
        }
        if (esperadoClase && total != Q::Texto(esperadoClase))
            fallas.Agregar("clase: a mano", c, "total " + total.Txt() + " (a mano " + esperadoClase + ")");
        return registro;
    }
    // The voucher's lines in the window's grids, each priced by the line totals and then priced again: every
    // line shows the reference's price and amounts both times, and the class charges the grids what it
    // charged their cells before (`total`).
    void LineasEnGrillas(const Comprobante& c, const TablaLineas& s, const TablaLineas& a, const TablaLineas& o,
                         Q total, Fallas& fallas) {
        namespace T = GrillaTareas;
        namespace A = GrillaArticulos;
        namespace O = GrillaOtrosConceptos;
        const auto copiar = [](const TablaLineas& t, FlexGrid& g, int columnas) {
            g.Clear();
            g.Cols(columnas);
            g.Rows(t.Rows());
            for (int f = 1; f < t.Rows(); ++f)
                for (int col = 0; col < columnas; ++col) g.TextMatrix(f, col, t.TextMatrix(f, col));
        };
        copiar(s, Tareas(), T::kColumnas);
        copiar(a, Articulos(), A::kColumnas);
        copiar(o, OtrosConceptos(), O::kColumnas);
        clsTotales& t = Clase(c);
        const std::vector<LineaMostrada> ref = LineasDe(c, decimales_);
        std::string d;
        int malas = 0;   // (the first few told)
        const auto celda = [&](const char* nombre, int linea, const FlexGrid& g, int f, int col, Q esperado) {
            const auto visto = Q::Leer(g.TextMatrix(f, col));
            if ((!visto || *visto != esperado) && ++malas <= 4)
                d += std::string(" linea ") + std::to_string(linea) + " " + nombre + " '" + g.TextMatrix(f, col).toStdString() +
                     "' (referencia " + esperado.Txt() + ");";
        };
        for (int vez = 1; vez <= 2 && d.empty(); ++vez) {
            size_t i = 0;
            for (int f = 1; f < Tareas().Rows(); ++f, ++i) {
                t.TotalizaLineaTareas(Tareas(), f, QString(QLatin1Char(c.letra)), Tareas().TextMatrix(f, T::Codigo), false,
                                      c.exentos[0]);
                celda("precio", static_cast<int>(i), Tareas(), f, T::Importe, ref[i].precio);
                celda("total", static_cast<int>(i), Tareas(), f, T::Total, ref[i].total);
            }
            for (int f = 1; f < Articulos().Rows(); ++f, ++i) {
                QString letra(QLatin1Char(c.letra));
                t.TotalizaLineaArticulos(Articulos(), f, letra, Articulos().TextMatrix(f, A::Articulo), false, false,
                                         c.exentos[1]);
                const Articulo& l = c.articulos[static_cast<size_t>(f - 1)];
                celda("precio", static_cast<int>(i), Articulos(), f, A::Importe,
                      ref[i].precio + (c.finales ? l.interno + l.itc : Q()));
                celda("importe", static_cast<int>(i), Articulos(), f, A::Total, ref[i].importe);
                celda("total", static_cast<int>(i), Articulos(), f, A::TotalVisible, ref[i].total);
            }
            for (int f = 1; f < OtrosConceptos().Rows(); ++f, ++i) {
                t.TotalizaLineaOtrosConceptos(OtrosConceptos(), f, QString(QLatin1Char(c.letra)), false, false, c.exentos[2]);
                celda("importe", static_cast<int>(i), OtrosConceptos(), f, O::ImporteSinIva, ref[i].precio);
                celda("con iva", static_cast<int>(i), OtrosConceptos(), f, O::Importe,
                      ref[i].exenta ? ref[i].precio : Mos(ConIva(ref[i].precio, ref[i].tasa), decimales_));
            }
            if (!d.empty()) d = " (vez " + std::to_string(vez) + ")" + d;
        }
        const Q cobrado = Q::DeMoneda(t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), QS(c.condicion),
                                                       QString(QLatin1Char(c.letra)), QS(c.percIb), QS(c.percIva),
                                                       c.exentos[0], c.exentos[1], c.exentos[2]));
        if (cobrado != total) d += " en las grillas cobra " + cobrado.Txt() + " (sin tocar las lineas " + total.Txt() + ");";
        if (!d.empty()) fallas.Agregar("lineas en las grillas", c, d);
    }
    // The record the dialog is given: the class's, with the dialog's inputs.
    static RegistroTotales ConEntradas(const Comprobante& c, RegistroTotales r) {
        r.pDescuento1 = c.entradas.porClase[0].ComoDouble();
        r.pDescuento2 = c.entradas.porClase[1].ComoDouble();
        r.pDescuento3 = c.entradas.porClase[2].ComoDouble();
        r.pDescuento = c.entradas.general.ComoDouble();
        r.pImporteFCAnticipo = c.entradas.anticipo.ComoMoneda();
        r.pNoHabilitarMediosDePago = true;
        r.pTotalManual = false;
        return r;
    }
    // The general discount handed back on an accept: the one given, from which the shown amounts come.
    static void DescuentoDado(const Comprobante& c, const std::string& control, double devuelto, Fallas& fallas) {
        if (Moneda::DesdeDouble(devuelto) != c.entradas.general.ComoMoneda())
            fallas.Agregar(control + ": el descuento devuelto no es el dado", c,
                           Moneda::DesdeDouble(devuelto).ToString().toStdString() + " (dado " +
                               c.entradas.general.Txt() + ")");
    }
    // The dialog accepted: it closes and hands back what it showed.
    void AceptarYComparar(const Comprobante& c, const Mostrado& visto, const std::string& control, Fallas& fallas) {
        const Q impDescuento = Caja(*dialogo, "ImpDescuento");
        dialogo->cmdAceptar_Click();
        if (!enDialogo.pAcepto || dialogo->isVisible()) {
            fallas.Agregar(control + ": no cierra", c, TextosMostrados().join(QStringLiteral(" / ")).toStdString());
            return;
        }
        Mostrado dado = DelRegistro(enDialogo);
        dado.total = Q::DeMoneda(enDialogo.pTotal);
        std::string e = Diferencias(dado, visto, "mostrado");
        if (Q::DeMoneda(enDialogo.pImporteDescuento) != impDescuento)
            e += " importe del descuento " + Q::DeMoneda(enDialogo.pImporteDescuento).Txt() + " (mostrado " +
                 impDescuento.Txt() + ")";
        if (!e.empty()) fallas.Agregar(control + ": lo devuelto no es lo mostrado", c, e);
        DescuentoDado(c, control, enDialogo.pDescuento, fallas);
    }
    // The class's own hand-over on the voucher's letter: the dialog shown over the class's record (with the
    // dialog's inputs), the total typed when one is given, accepted, read back. `faltas`: what the parts shown
    // miss.
    void Entregar(const Comprobante& c, TablaLineas& s, TablaLineas& a, TablaLineas& o,
                  const RegistroTotales& conEntradas, std::optional<Q> tecleado,
                  const std::function<std::string(const Mostrado&)>& faltas, Fallas& fallas) {
        clsTotales& t = Clase(c);
        t.mDescuento = conEntradas.pDescuento;
        t.mDescuento1 = conEntradas.pDescuento1;
        t.mDescuento2 = conEntradas.pDescuento2;
        t.mDescuento3 = conEntradas.pDescuento3;
        t.mImporteFCAnticipo = conEntradas.pImporteFCAnticipo;
        t.mNoMostrarMediosDePago = true;
        std::optional<Mostrado> enPantalla;
        {
            // Whoever sits at the screen types the total when there is one, reads the boxes and accepts.
            GanchoDialogoTemporal gancho([&](QDialog& q) {
                auto* d = dynamic_cast<FrmMvVentasTotales*>(&q);
                if (!d) return;
                if (tecleado) TeclearTotal(*d, *tecleado);
                enPantalla = Cajas(*d);
                d->cmdAceptar_Click();
            });
            t.TotalizarLineas(&s, &a, &o, QS(c.condicion), QString(QLatin1Char(c.letra)), c.exentos[0], c.exentos[1],
                              c.exentos[2], true, QStringLiteral("NOENVIADO"), QString(), false, QS(c.percIb),
                              QS(c.percIva), tecleado.has_value(), QStringLiteral("FC"), QString());
        }
        const std::string control = std::string(tecleado ? "total tecleado: " : "") + "entrega letra " + c.letra;
        Ilegibles(control, c, fallas);
        if (!enPantalla || !t.Aceptar) {
            fallas.Agregar(control + ": no aceptada", c, TextosMostrados().join(QStringLiteral(" / ")).toStdString());
        } else {
            const std::string d = faltas(*enPantalla);
            if (!d.empty()) fallas.Agregar(control + ": lo mostrado", c, d);
            Mostrado leido = AlMostrarlas({t.mNetoGravado, t.mNetoNoGravado, t.mImporteIVA, t.mImporteIVA2,
                                           t.mImporteIVA3, t.mImporteIVARec, t.mImpuestoInterno, t.mImpuestoITC,
                                           t.mPercepcionIVA, t.mPercepcionIBrutos});
            leido.total = Q::DeMoneda(t.mTotal);
            // Read back to the voucher's decimals: nothing beyond them, and the parts add to the total.
            const auto masDecimales = [&](const char* nombre, Moneda m) {
                return Q::DeMoneda(m) != M(Q::DeMoneda(m)) ? std::string(" ") + nombre + " " + Q::DeMoneda(m).Txt() : std::string();
            };
            std::string e = Diferencias(leido, *enPantalla, "mostrado");
            if (c.letra != 'B')
                e += masDecimales("neto", t.mNetoGravado) + masDecimales("iva1", t.mImporteIVA) +
                     masDecimales("iva2", t.mImporteIVA2) + masDecimales("iva3", t.mImporteIVA3) +
                     masDecimales("TOTAL", t.mTotal);
            if (!e.empty()) fallas.Agregar(control + ": lo devuelto no es lo mostrado", c, e);
            DescuentoDado(c, control, t.mDescuento, fallas);
        }
        t.mDescuento = t.mDescuento1 = t.mDescuento2 = t.mDescuento3 = 0;
        t.mImporteFCAnticipo = Moneda();
    }

    // One voucher through everything; what went wrong goes into `fallas`. `nuevo`: a new dialog (else
    // the kept one); `entregar`: the class's hand-over on the voucher's letter too; `grillas`: its lines
    // priced in the window's grids too. `esperado`: the hand-worked totals of the class and of the dialog,
    // when there are.
    void Probar(const Comprobante& c, bool nuevo, bool entregar, Fallas& fallas, const char* esperadoClase = nullptr,
                const char* esperadoDialogo = nullptr, bool grillas = true) {
        TablaLineas s, a, o;
        Llenar(c, s, a, o);
        const Partes partes = PartesDe(c, decimales_);
        const RegistroTotales registro = ClaseSola(c, partes, s, a, o, fallas, esperadoClase);
        const Mostrado clase = DelRegistro(registro);
        if (grillas) LineasEnGrillas(c, s, a, o, Q::DeMoneda(Clase(c).mTotal), fallas);

        // What the dialog must show: the same rule on the dialog's inputs; over nets the class took apart
        // from the lines' prices, on those nets; under a discount, what the lines charge less it taken apart.
        const bool descontado = partes.conIva && ConDescuento(c.entradas);
        const Mostrado ref = partes.conIva ? SobreLosNetos(partes, registro, clase, c.entradas)
                                           : Calcular(partes, c.entradas, decimales_);
        const auto faltas = [&](const Mostrado& m) {
            return descontado ? FaltasConIvaDescontado(c, partes, m) : Diferencias(m, ref);
        };
        // (The parts of a voucher whose lines charge their VAT are the class's, checked above; under a discount
        // the dialog's total is held against the hand-worked one below.)
        if (esperadoDialogo && !descontado && (!partes.conIva || !c.entradas.Ninguna()) &&
            ref.total != Q::Texto(esperadoDialogo))
            fallas.Agregar("referencia: a mano", c, "total " + ref.total.Txt() + " (a mano " + esperadoDialogo + ")");

        // The dialog, new or kept, on the record with the dialog's inputs.
        const RegistroTotales conEntradas = ConEntradas(c, registro);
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
        visto_ = visto;
        const std::string control = std::string(nuevo ? "dialogo nuevo" : "dialogo guardado") +
                                    (c.entradas.Ninguna() ? " sin descuentos ni anticipo" : "");
        Ilegibles(control, c, fallas);
        const std::string d = faltas(visto);
        if (!d.empty()) fallas.Agregar(control, c, d + (descontado ? " | " + Partido(visto) : std::string()));
        if (esperadoDialogo && visto.total != Q::Texto(esperadoDialogo))
            fallas.Agregar(control + ": a mano", c, "total " + visto.total.Txt() + " (a mano " + esperadoDialogo + ")");
        AceptarYComparar(c, visto, "aceptar", fallas);

        if (entregar)
            Entregar(c, s, a, o, conEntradas, std::nullopt, faltas, fallas);
    }

    // A voucher whose total is typed by hand, through the dialog and (`entregar`) the class's hand-over on the
    // voucher's letter: the parts shown must be the typed total taken apart; `esperado` the hand-worked ones.
    void ProbarTotalTecleado(const Comprobante& c, Q total, bool entregar, Fallas& fallas,
                             const std::function<std::string(const Mostrado&)>& esperado = {}) {
        TablaLineas s, a, o;
        Llenar(c, s, a, o);
        const Partes partes = PartesDe(c, decimales_);
        const RegistroTotales registro = ClaseSola(c, partes, s, a, o, fallas, nullptr);
        const Mostrado antes = partes.conIva && ConDescuento(c.entradas) ? AntesDescontado(partes, c.entradas)
                               : partes.conIva ? SobreLosNetos(partes, registro, DelRegistro(registro), c.entradas)
                                               : Calcular(partes, c.entradas, decimales_);
        const auto faltas = [&](const Mostrado& m) {
            std::string d = FaltasTotalTecleado(partes, antes, total, m, decimales_);
            if (esperado) d += esperado(m);
            return d.empty() ? d : d + " | " + Partido(m) + " (tecleado " + total.Txt() + ")";
        };
        RegistroTotales conEntradas = ConEntradas(c, registro);
        conEntradas.pTotalManual = true;
        dialogo.reset();
        enDialogo = conEntradas;
        dialogo = std::make_unique<FrmMvVentasTotales>(enDialogo);
        dialogo->Cargar();
        prueba::Mostrar(*dialogo);
        dialogo->Form_Activate();
        TeclearTotal(*dialogo, total);
        const Mostrado visto = Cajas(*dialogo);
        Ilegibles("total tecleado: dialogo", c, fallas);
        const std::string d = faltas(visto);
        if (!d.empty()) fallas.Agregar("total tecleado: dialogo", c, d);
        AceptarYComparar(c, visto, "total tecleado: aceptar", fallas);
        // A dialog left in the typed-total mode is not the next voucher's.
        dialogo.reset();
        if (entregar) Entregar(c, s, a, o, conEntradas, total, faltas, fallas);
    }

    int decimales_ = 2;
    std::string ilegibles_;
    std::map<std::string, std::unique_ptr<clsTotales>> clases_;
    Mostrado visto_;   // what the last dialog Probar made showed
    std::string empresa_;
    RegistroTotales enDialogo;
    std::unique_ptr<FrmMvVentasTotales> dialogo;
};

// ---- vouchers worked out by hand ----

struct AMano {
    Comprobante c;
    const char* totalClase;     // the class alone
    const char* totalDialogo;   // the dialog with its inputs, and what its accept hands back
};

// A voucher of a company of condition `empresa` (its letter C): 100 at 21 % and 100 at 10.5 %.
Comprobante SinIvaDe(const char* empresa) {
    Comprobante c;
    c.empresa = empresa;
    c.letra = 'C';
    c.articulos = {Art("1", "100", "21"), Art("1", "100", "10.5")};
    return c;
}

std::vector<AMano> CasosAMano() {
    std::vector<AMano> v;
    const auto caso = [&](const char* nombre, Comprobante c, const char* clase, const char* dialogo) {
        c.clase = nombre;
        v.push_back({c, clase, dialogo});
    };
    {
        // Letter B from a list whose prices include VAT: the line charges the list's price times the
        // quantity, and the voucher its lines: 19990.00 (16520.66 + 3469.34), never the 19990.05 of the VAT
        // taken on the net beside them.
        Comprobante c;
        c.letra = 'B';
        c.articulos = {DeListaConIva("1000", "19.99")};
        caso("letra B de lista con IVA, 1000 x 19.99", c, "19990.00", "19990.00");
        // A price with more decimals than the voucher keeps: 1234.50, the price as the list gives it.
        c.articulos = {DeListaConIva("1000", "1.2345")};
        caso("letra B de lista con IVA, 1000 x 1.2345", c, "1234.50", "1234.50");
        // 12.345, rounded once to the even cent.
        c.articulos = {DeListaConIva("10", "1.2345")};
        caso("letra B de lista con IVA, 10 x 1.2345", c, "12.34", "12.34");
        // Its general discount off the net taken apart, 10330.58 (1033.06 off): 9297.52 + 1952.48.
        c.articulos = {DeListaConIva("1000", "12.50")};
        c.entradas.general = Q(10);
        caso("letra B de lista con IVA y descuento general", c, "12500.00", "11250.00");
    }
    {
        // Letter B from a list without VAT: the price with VAT, 3.993, times the quantity.
        Comprobante c;
        c.letra = 'B';
        c.articulos = {Art("100", "3.30")};
        caso("letra B de lista sin IVA, 100 x 3.30", c, "399.30", "399.30");
        c.articulos = {Art("7", "3.30")};
        caso("letra B de lista sin IVA, 7 x 3.30", c, "27.95", "27.95");
        // Two lines at two rates and a surcharge customer: 27.95 + 11.05 shown, 23.0992 + 10 net, the
        // surcharge 2.4254 + 0.525 on top, 2.95.
        c.articulos = {Art("7", "3.30"), Art("1", "10", "10.5")};
        c.condicion = "2";
        caso("letra B de lista sin IVA con recargo", c, "41.95", "41.95");
    }
    {
        // Final prices with more decimals than the voucher keeps: 12.19 (12.19243), 14.98 (14.985 to the even
        // cent), each the line as shown.
        Comprobante c;
        c.finales = true;
        c.articulos = {FinalDeLinea("1.2345", "9.8765")};
        caso("precio final de cuatro decimales, 1.2345 x 9.8765", c, "12.19", "12.19");
        c.articulos = {FinalDeLinea("3", "4.995")};
        caso("precio final de tres decimales, 3 x 4.995", c, "14.98", "14.98");
        // Lines rounded one by one add up: 2.91 (2.91479) + 27.90 (27.90207), never 30.82.
        c.articulos = {FinalDeLinea("0.667", "4.37"), FinalDeLinea("0.333", "83.79")};
        caso("precios finales cuyas lineas suman", c, "30.81", "30.81");
    }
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
        // A final price times a fractional quantity: the line is 4.79 x 0.667 = 3.19493, rounded once: 3.19
        // (never its net and VAT times the quantity rounded apart).
        Comprobante c;
        c.finales = true;
        c.articulos = {FinalDeLinea("0.667", "4.79")};
        caso("precio final por cantidad fraccionaria", c, "3.19", "3.19");
        // 10.14507: 10.15.
        c.articulos = {FinalDeLinea("0.667", "15.21")};
        caso("precio final por cantidad fraccionaria, otro", c, "10.15", "10.15");
        // The sum of the lines as shown: 150 x 3.19 and 300 x 3.19 (never the 479.24 and 958.47 of the lines
        // unrounded).
        c.articulos.assign(150, FinalDeLinea("0.667", "4.79"));
        caso("150 precios finales por cantidad fraccionaria", c, "478.50", "478.50");
        c.articulos.assign(300, FinalDeLinea("0.667", "4.79"));
        caso("300 precios finales por cantidad fraccionaria", c, "957.00", "957.00");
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
        // Each line charges 0.01, its 0.0123 rounded once; 5.00 at 21 %: 1.05, not 500 times 0.0021.
        caso("500 lineas de 0.0123", c, "6.05", "6.05");
    }
    {
        Comprobante c;
        c.servicios = {Horas(0, 0, "100")};
        c.articulos = {Art("1", "100")};
        // A service of no time has no net and no VAT.
        caso("servicio de cero horas", c, "121.00", "121.00");
        c.servicios = {Horas(0, 0, "100", "10.5"), Horas(1, 30, "100", "27")};
        // Nor a slot: 27 (1:30 at 100, 150 net) takes the first, the article's 21 the second; 10.5 none.
        caso("servicio de cero horas a otra tasa", c, "311.50", "311.50");
        c.entradas.general = Q(10);
        caso("servicio de cero horas con descuento", c, "311.50", "280.35");
    }
    {
        Comprobante c;
        c.articulos = {Art("1", "100")};
        c.otros = {Otro{Q(100), Q()}, Otro{Q::Texto("50.5"), Q::Texto("10.5")}};
        c.exentos[2] = true;
        // Other concepts declared exempt: 150.50 untaxed, whatever their rate says.
        caso("otros conceptos exentos", c, "271.50", "271.50");
        c.entradas.general = Q(10);
        // 90 + 18.90 + 135.45.
        caso("otros conceptos exentos con descuento general", c, "271.50", "244.35");
        c.entradas.general = Q();
        c.entradas.porClase[2] = Q(50);
        // Their own kind's discount: 75.25 untaxed, the article untouched.
        caso("otros conceptos exentos con su descuento", c, "271.50", "196.25");
    }
    // A company whose VAT condition is 5 or 7 charges no VAT: its lines as they show them, 100 each, whatever
    // rate the article carries and whichever line comes first; no surcharge on a customer who would owe one.
    for (const char* empresa : {"5", "7"}) {
        const std::string de = std::string(" (condicion ") + empresa + ")";
        Comprobante c = SinIvaDe(empresa);
        caso(("21 y 10.5 sin IVA" + de).c_str(), c, "200.00", "200.00");
        c.articulos = {Art("1", "100", "10.5"), Art("1", "100", "21")};
        caso(("10.5 y 21 sin IVA" + de).c_str(), c, "200.00", "200.00");
        c.articulos = {Exento("1", "100"), Art("1", "100", "21"), Art("1", "100", "10.5"), Art("1", "100", "27")};
        caso(("exento, 21, 10.5 y 27 sin IVA" + de).c_str(), c, "400.00", "400.00");
        c.articulos = {Art("1", "100", "27"), Art("1", "100"), Exento("1", "100"), Art("1", "100", "21")};
        caso(("27, general, exento y 21 sin IVA" + de).c_str(), c, "400.00", "400.00");
        c.servicios = {Horas(1, 30, "100", "10.5")};
        c.otros = {Otro{Q(50), Q()}};
        caso(("servicio y otro concepto sin IVA" + de).c_str(), c, "600.00", "600.00");
        c.servicios.clear();
        c.otros.clear();
        c.condicion = "2";
        c.articulos = {Art("1", "100", "21"), Art("1", "100", "10.5")};
        caso(("sin recargo" + de).c_str(), c, "200.00", "200.00");
        c.condicion = "1";
        c.entradas.general = Q(10);
        caso(("sin IVA con descuento" + de).c_str(), c, "200.00", "180.00");
        // Prices shown with VAT (final prices): the price holds none, 100 each.
        c.entradas.general = Q();
        c.finales = true;
        c.letra = 'B';
        caso(("precios finales sin IVA" + de).c_str(), c, "200.00", "200.00");
    }
    // A general rate of 0 beside three other rates: those lines take no slot, whichever comes first, and every
    // rate is charged on its own lines only: 100 + 121 + 110.50 + 127.
    for (char letra : {'A', 'B'}) {
        const std::string de = std::string(" (letra ") + letra + ")";
        Comprobante c;
        c.general = Q();
        c.letra = letra;
        c.articulos = {Art("1", "100"), Art("1", "100", "21"), Art("1", "100", "10.5"), Art("1", "100", "27")};
        caso(("tasa general 0 y tres tasas" + de).c_str(), c, "458.50", "458.50");
        c.articulos = {Art("1", "100", "21"), Art("1", "100", "10.5"), Art("1", "100", "27"), Art("1", "100")};
        caso(("tres tasas y la general 0 al final" + de).c_str(), c, "458.50", "458.50");
        c.articulos = {Art("1", "100", "21"), Art("1", "100"), Art("1", "100", "10.5")};
        caso(("21, general 0 y 10.5" + de).c_str(), c, "331.50", "331.50");
        // 10 % off each: 360 + 18.90 + 9.45 + 24.30.
        c.articulos = {Art("1", "100"), Art("1", "100", "21"), Art("1", "100", "10.5"), Art("1", "100", "27")};
        c.entradas.general = Q(10);
        caso(("tasa general 0 y tres tasas con descuento" + de).c_str(), c, "458.50", "412.65");
    }

    // A company that charges no VAT under every input of the dialog: each kind's discount off its own lines,
    // the general one, the advance (none on a credit note, whose net is below 0), a perception on the net
    // (charged while the net passes its minimum), a surcharge customer owing none, returns, internal taxes and
    // exempt lines; and a list's price with VAT charged as the list gives it on letter C too (121, none taken
    // out).
    for (const char* empresa : {"5", "7"}) {
        const std::string de = std::string(" (condicion ") + empresa + ")";
        Comprobante c = SinIvaDe(empresa);
        // 200 less 10 % of the articles, 18 (10 % of 180) and 20: 142.
        c.entradas.porClase[1] = Q(10);
        c.entradas.general = Q(10);
        c.entradas.anticipo = Q(20);
        caso(("sin IVA con descuentos y anticipo" + de).c_str(), c, "200.00", "142.00");
        c.entradas = {};
        c.percIva = "1";
        caso(("sin IVA con percepcion" + de).c_str(), c, "206.00", "206.00");
        // 180 net after 10 %, its perception 5.40, no surcharge.
        c.condicion = "6";
        c.entradas.general = Q(10);
        caso(("sin IVA con recargo, percepcion y descuento" + de).c_str(), c, "206.00", "185.40");
        c.condicion = "1";
        c.percIva = "";
        c.entradas = {};
        c.percIb = "4";
        caso(("sin IVA bajo el minimo de ingresos brutos" + de).c_str(), c, "200.00", "200.00");
        c.percIb = "";
        c.articulos = {Art("-1", "100", "21"), Art("-1", "100", "10.5")};
        c.entradas.anticipo = Q(50);
        caso(("nota de credito sin IVA con anticipo" + de).c_str(), c, "-200.00", "-200.00");
        c.articulos = {Art("1", "300", "21"), Art("-1", "100", "10.5")};
        c.entradas.anticipo = Q();
        c.entradas.general = Q(10);
        caso(("sin IVA con una devolucion y descuento" + de).c_str(), c, "200.00", "180.00");
        // 150 + 50 + 100, less 15 off the services and 10 off the concepts.
        c.entradas = {};
        c.articulos = {Art("1", "100", "21")};
        c.servicios = {Horas(1, 30, "100", "10.5")};
        c.otros = {Otro{Q(50), Q(27)}};
        c.entradas.porClase = {Q(10), Q(), Q(20)};
        caso(("sin IVA, cada clase con su descuento" + de).c_str(), c, "300.00", "275.00");
        c.servicios.clear();
        c.otros.clear();
        // 90 taxed, 45 untaxed and the internal tax of 5.
        c.entradas = {};
        c.articulos = {Art("1", "100", "21"), Exento("1", "50")};
        c.articulos[0].interno = Q(5);
        c.entradas.general = Q(10);
        caso(("sin IVA con exento, internos y descuento" + de).c_str(), c, "155.00", "140.00");
        // The lines less the discount rounded once: 20.10 less 10 % is 18.09, the taxed net 9.05 beside the
        // untaxed 9.04 (9.045 to the even cent; never 9.04 + 9.04), on a credit note too, and under the
        // articles' own discount.
        c.articulos = {Art("1", "10.05", "21"), Exento("1", "10.05")};
        caso(("sin IVA, descuento redondeado una vez" + de).c_str(), c, "20.10", "18.09");
        c.articulos = {Art("-1", "10.05", "10.5"), Exento("-1", "10.05")};
        caso(("nota de credito sin IVA, descuento redondeado una vez" + de).c_str(), c, "-20.10", "-18.09");
        c.entradas = {};
        c.entradas.porClase[1] = Q(10);
        caso(("nota de credito sin IVA, descuento de articulos redondeado una vez" + de).c_str(), c, "-20.10", "-18.09");
        c.entradas = {};
        c.articulos = {DeListaConIva("2", "121", "21"), Art("1", "100", "21")};
        caso(("sin IVA de una lista con IVA, letra C" + de).c_str(), c, "342.00", "342.00");
        c.letra = 'B';
        caso(("sin IVA de una lista con IVA, letra B" + de).c_str(), c, "342.00", "342.00");
    }
    {
        // A general rate of 0 beside 21 %: the articles' 10 % off both (90 each), the advance of 30 off the
        // 21 % net first: 60 + 12.60 + 90; a surcharge customer owes it on the 21 % only.
        Comprobante c;
        c.general = Q();
        c.articulos = {Art("1", "100"), Art("1", "100", "21")};
        c.entradas.porClase[1] = Q(10);
        c.entradas.anticipo = Q(30);
        caso("tasa general 0 y 21 con descuento de articulos y anticipo", c, "221.00", "162.60");
        c.entradas = {};
        c.condicion = "2";
        caso("tasa general 0 y 21 con recargo", c, "231.50", "231.50");
        // Letter B: 100 + 121, the perception on the 200 net.
        c.condicion = "1";
        c.letra = 'B';
        c.percIva = "1";
        caso("tasa general 0 y 21 en letra B con percepcion", c, "227.00", "227.00");
    }
    return v;
}


TEST_F(TotalesReferencia, ComprobantesResueltosAMano) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Fallas fallas;
    int i = 0;
    for (const AMano& caso : CasosAMano()) {
        for (bool nuevo : {true, false}) Probar(caso.c, nuevo, false, fallas, caso.totalClase, caso.totalDialogo);
        // A final price shows its VAT on either letter: the class's hand-over on both.
        Comprobante c = caso.c;
        if (c.finales) c.letra = i++ % 2 ? 'A' : 'B';
        Probar(c, false, true, fallas, caso.totalClase, caso.totalDialogo);
    }
    fallas.Informar();
}

// Totals typed by hand, worked out by hand: what is left after the untaxed net, internal taxes and ITC
// holds each rate's net, its VAT, the surcharge and the perceptions that apply.
struct TecleadoAMano {
    const char* nombre;
    Comprobante c;
    const char* total;
    const char* neto;
    std::array<const char*, 3> iva;
    const char* recargo;
    const char* percIva;
};

std::vector<TecleadoAMano> CasosTecleadosAMano() {
    std::vector<TecleadoAMano> v;
    const auto caso = [&](const char* nombre, Comprobante c, const char* total, const char* neto,
                          std::array<const char*, 3> iva, const char* recargo = "0", const char* percIva = "0") {
        c.clase = nombre;
        v.push_back({nombre, c, total, neto, iva, recargo, percIva});
    };
    {
        Comprobante c;
        c.articulos = {Art("2", "500")};
        c.entradas.general = Q::Texto("12.345");
        // 1100 / 1.21, whatever the discount made of the net before.
        caso("dos de 500 con descuento, total 1100", c, "1100", "909.09", {"190.91", "0", "0"});
    }
    {
        Comprobante c;
        c.articulos = {Art("1", "300"), Exento("1", "50")};
        // The exempt 50 stays: 450 / 1.21.
        caso("300 y un exento de 50, total 500", c, "500", "371.90", {"78.10", "0", "0"});
    }
    {
        Comprobante c;
        c.condicion = "2";
        c.articulos = {Art("1", "1000")};
        // The surcharge inside: 1315 / 1.315.
        caso("recargo dentro del total", c, "1315", "1000.00", {"210.00", "0", "0"}, "105.00");
        // Another total: 1052 / 1.315.
        caso("recargo dentro de otro total", c, "1052", "800.00", {"168.00", "0", "0"}, "84.00");
    }
    {
        Comprobante c;
        c.percIva = "1";
        c.articulos = {Art("1", "1000")};
        caso("percepcion dentro del total", c, "1240", "1000.00", {"210.00", "0", "0"}, "0", "30.00");
        caso("percepcion dentro de otro total", c, "1488", "1200.00", {"252.00", "0", "0"}, "0", "36.00");
        c.articulos[0].interno = Q(50);
        // 1000 x 1.24 + 50 x 1.03: the perception on the internal taxes too.
        caso("percepcion e internos dentro del total", c, "1291.50", "1000.00", {"210.00", "0", "0"}, "0", "31.50");
    }
    {
        Comprobante c;
        c.percIva = "1";
        c.articulos = {Art("1", "100")};
        // With the perception inside the net would be 97.58, under the minimum of 100: none is charged.
        caso("total cuyo neto quedaria bajo el minimo", c, "121", "100.00", {"21.00", "0", "0"});
    }
    {
        Comprobante c;
        c.articulos = {Art("1", "100"), Art("1", "100", "10.5")};
        // The two rates keep their shares: 300 / 231.5 of 100 each.
        caso("dos tasas, total 300", c, "300", "259.18", {"27.21", "13.61", "0"});
        // A company that charges no VAT: the whole total is net.
        c.empresa = "5";
        caso("empresa sin IVA, total 150", c, "150", "150.00", {"0", "0", "0"});
        // A general rate of 0 beside 21 %: its net and the other keep their shares, 230 / 221 of 100 each.
        c.empresa = "1";
        c.general = Q();
        c.articulos = {Art("1", "100"), Art("1", "100", "21")};
        caso("tasa general 0 y 21, total 230", c, "230", "208.14", {"21.86", "0", "0"});
        // A company that charges no VAT, a surcharge customer and a perception: the exempt 50 stays, 309 is the
        // net of 300 and its perception of 9; no VAT, no surcharge.
        c.general = Q(21);
        c.empresa = "7";
        c.percIva = "1";
        c.condicion = "2";
        c.articulos = {Art("1", "100", "21"), Art("1", "100", "10.5"), Exento("1", "50")};
        caso("empresa sin IVA con recargo, percepcion y exento, total 359", c, "359", "300.00", {"0", "0", "0"}, "0",
             "9.00");
    }
    return v;
}

TEST_F(TotalesReferencia, TotalesTecleadosResueltosAMano) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Fallas fallas;
    int i = 0;
    for (const TecleadoAMano& caso : CasosTecleadosAMano()) {
        const auto esperado = [&](const Mostrado& m) {
            std::string d;
            const auto par = [&](const char* nombre, Q visto, const char* aMano) {
                if (visto != Q::Texto(aMano)) d += std::string(" ") + nombre + " " + visto.Txt() + " (a mano " + aMano + ")";
            };
            par("neto", m.gravado, caso.neto);
            for (int s = 0; s < 3; ++s) par(("iva" + std::to_string(s + 1)).c_str(), m.iva[static_cast<size_t>(s)], caso.iva[static_cast<size_t>(s)]);
            par("recargo", m.recargo, caso.recargo);
            par("perc iva", m.percIva, caso.percIva);
            return d;
        };
        Comprobante c = caso.c;
        c.letra = i++ % 2 ? 'A' : 'B';
        ProbarTotalTecleado(c, Q::Texto(caso.total), true, fallas, esperado);
    }
    fallas.Informar();
}

// ---- generated vouchers ----

constexpr uint32_t kSemilla = 53053u;
constexpr int kComprobantes = 10000;

TEST_F(TotalesReferencia, ComprobantesGeneradosAlCentavo) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Generador gen(kSemilla);
    Fallas fallas;
    const int solo = SoloComprobante();
    std::map<std::string, int> clases;
    int recargos = 0, cruces = 0, conDecimales = 0, anticipos = 0, entregas = 0, sinNeto = 0, ceroHoras = 0,
        otrosExentos = 0, letraB = 0, listasConIva = 0, masDecimales = 0, sinIva = 0, generalCero = 0,
        cuatroTasas = 0, conIvaDescontado = 0;
    QElapsedTimer reloj;
    reloj.start();
    for (int i = 0; i < kComprobantes; ++i) {
        Comprobante c = gen.Nuevo();
        c.origen = Origen(kSemilla, i);
        if (solo >= 0 && i != solo) continue;
        ++clases[c.clase];
        letraB += !c.finales && c.letra == 'B';
        sinIva += EmpresaSinIva(c);
        generalCero += c.general.EsCero() && !EmpresaSinIva(c);
        {
            const Partes p = PartesDe(c);
            bool cero = false;
            for (int k = 0; k < 3; ++k)
                cero = cero || !p.gravado[k][kPuestoSinIva].EsCero() || !p.bruto[k][kPuestoSinIva].EsCero();
            cuatroTasas += !p.tasas[2].EsCero() && cero;
            conIvaDescontado += p.conIva && ConDescuento(c.entradas);
        }
        for (const Articulo& l : c.articulos) {
            listasConIva += !c.finales && !l.conIva.EsCero();
            masDecimales += l.precio != Mos(l.precio) || l.conIva != Mos(l.conIva);
        }
        if (!c.finales) {
            // (What the generator makes, on the voucher's lines as letter A shows them.)
            Comprobante comoA = c;
            comoA.letra = 'A';
            const Partes p = PartesDe(comoA);
            const Mostrado sola = Calcular(p, {}), con = Calcular(p, c.entradas);
            recargos += !sola.recargo.EsCero();
            cruces += (sola.percIva.EsCero() != con.percIva.EsCero()) || (sola.percIb.EsCero() != con.percIb.EsCero());
        } else if (c.articulos.size() == 1 && c.articulos[0].interno.EsCero() && !c.percIva.empty() &&
                   c.articulos[0].cantidad == Q(1)) {
            // One price with a perception of 3 %: does its quotient's net add up to it as shown?
            const Articulo& l = c.articulos[0];
            const Q t = l.tasa.EsCero() ? kGeneral : l.tasa;
            const Q n = Imp(l.conIva / (Q(1) + (t + Q(3)) / Q(100)));
            const Q suma = Mos(n) + Mos(Imp(n * t / Q(100))) + Mos(Pct(n, Q(3)));
            sinNeto += n > Q(100) && suma != l.conIva;
        }
        for (const Servicio& l : c.servicios) ceroHoras += l.horas == 0 && l.minutos == 0;
        otrosExentos += c.exentos[2];
        conDecimales += c.entradas.general != c.entradas.general.Redondeo(2);
        anticipos += !c.entradas.anticipo.EsCero();
        entregas += i % 10 == 0;
        Probar(c, i % 50 == 0, i % 10 == 0, fallas);
    }
    const qint64 ms = reloj.elapsed();
    fallas.Informar();
    if (solo >= 0) return;
    std::string resumen;
    for (const auto& [clase, n] : clases) resumen += " " + clase + ":" + std::to_string(n);
    std::cout << "[ comprobantes ] " << kComprobantes << " en " << ms << " ms:" << resumen << "; " << recargos
              << " con recargo, " << cruces << " cuya percepcion cruza su minimo en el dialogo, " << conDecimales
              << " con un descuento de tres o cuatro decimales, " << anticipos << " con anticipo, " << entregas
              << " por la entrega de la clase, " << sinNeto << " precios a los que el cociente no suma, " << ceroHoras
              << " servicios de cero horas, " << otrosExentos << " con otros conceptos exentos, " << letraB
              << " de letra B, " << listasConIva << " lineas de listas con IVA, " << masDecimales
              << " precios de mas decimales que los del comprobante, " << sinIva << " de empresas sin IVA, "
              << generalCero << " con tasa general 0 (" << cuatroTasas << " con tres tasas mas), " << conIvaDescontado
              << " que cobran su IVA en las lineas con descuento\n";
    // What the vouchers went through.
    EXPECT_GT(recargos, 500);
    EXPECT_GT(cruces, 200);
    EXPECT_GT(conDecimales, 1000);
    EXPECT_GT(anticipos, 1000);
    EXPECT_GT(sinNeto, 3);
    EXPECT_GT(ceroHoras, 300);
    EXPECT_GT(otrosExentos, 500);
    EXPECT_GE(clases["500 lineas"], 20);
    EXPECT_GT(letraB, 2500);
    EXPECT_GT(listasConIva, 1000);
    EXPECT_GT(masDecimales, 3000);
    EXPECT_GT(sinIva, 500);
    EXPECT_GT(generalCero, 500);
    EXPECT_GT(cuatroTasas, 50);
    EXPECT_GT(conIvaDescontado, 1000);
}

// Totals typed by hand over generated sales: every kind of line, exempt ones, internal taxes, surcharge
// customers, perceptions at and around their minimums, a general discount, companies that charge no VAT and
// lines at a general rate of 0; through the dialog, its accept, and now and then the class's hand-over on
// letters A and B.
TEST_F(TotalesReferencia, TotalesTecleadosGenerados) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    constexpr uint32_t semilla = kSemilla + 1;
    Generador gen(semilla);
    Fallas fallas;
    const int solo = SoloComprobante();
    int recargos = 0, percepciones = 0, dosTasas = 0, sinIva = 0, generalCero = 0;
    for (int i = 0; i < 600; ++i) {
        auto [c, total] = gen.ConTotalTecleado();
        c.origen = Origen(semilla, i);
        c.letra = i % 2 ? 'B' : 'A';
        if (solo >= 0 && i != solo) continue;
        const Partes p = PartesDe(c);
        recargos += p.recargo;
        percepciones += p.pIva || p.pIb;
        dosTasas += !p.tasas[1].EsCero();
        sinIva += EmpresaSinIva(c);
        generalCero += c.general.EsCero();
        ProbarTotalTecleado(c, total, i % 4 < 2, fallas);
    }
    fallas.Informar();
    if (solo >= 0) return;
    EXPECT_GT(recargos, 100);
    EXPECT_GT(percepciones, 150);
    EXPECT_GT(dosTasas, 200);
    EXPECT_GT(sinIva, 50);
    EXPECT_GT(generalCero, 30);
}

// Workstations whose currency has no cents, and three configured decimals: the amounts of a voucher
// have one number of decimals, the configured one, in the boxes, the total, the accept and the class's
// hand-over on either letter, whatever the locale's currency says.
TEST_F(TotalesReferencia, ComprobantesEnOtrasEstaciones) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    struct Estacion {
        QLocale locale;
        int decimales;
        const char* totalAMano;   // 100.40 at 21 % and 50.30 at 10.5 %
    };
    const Estacion estaciones[] = {
        {QLocale(QLocale::Spanish, QLocale::Chile), 2, "177.06"},
        {QLocale(QLocale::Japanese, QLocale::Japan), 2, "177.06"},
        {QLocale(QLocale::Spanish, QLocale::Argentina), 3, "177.066"},
        {QLocale(QLocale::Spanish, QLocale::Chile), 3, "177.066"},
    };
    const int solo = SoloComprobante();
    uint32_t semilla = kSemilla + 10;
    for (const Estacion& e : estaciones) {
        SCOPED_TRACE(e.locale.name().toStdString() + " con " + std::to_string(e.decimales) + " decimales");
        EnLocale enLocale(e.locale);
        ASSERT_NO_FATAL_FAILURE(Decimales(e.decimales, e.decimales));
        Fallas fallas;
        Comprobante aMano;
        aMano.clase = "100.40 al 21 y 50.30 al 10.5 en " + e.locale.name().toStdString();
        aMano.articulos = {Art("1", "100.40"), Art("1", "50.30", "10.5")};
        for (char letra : {'A', 'B'}) {
            aMano.letra = letra;
            Probar(aMano, true, true, fallas, e.totalAMano, e.totalAMano);
        }
        Generador gen(semilla);
        for (int i = 0; i < 400; ++i) {
            Comprobante c = gen.Nuevo();
            c.origen = Origen(semilla, i) + " en " + e.locale.name().toStdString() + " con " +
                       std::to_string(e.decimales) + " decimales";
            if (solo >= 0 && i != solo) continue;
            Probar(c, i % 25 == 0, i % 2 == 0, fallas);
        }
        for (int i = 0; i < 60; ++i) {
            auto [c, total] = gen.ConTotalTecleado();
            c.origen = Origen(semilla, 400 + i) + " en " + e.locale.name().toStdString();
            if (solo >= 0 && 400 + i != solo) continue;
            c.letra = i % 4 < 2 ? 'A' : 'B';
            ProbarTotalTecleado(c, Mos(total, e.decimales), i % 2 == 0, fallas);
        }
        fallas.Informar();
        ++semilla;
    }
}

// Lines that showed one amount while the voucher charged another, at the decimals they were found at: each
// line and the voucher now charge the same, through the class, the dialog, the grids and the hand-over.
TEST_F(TotalesReferencia, LineasQueCobranLoQueMuestranEnSusDecimales) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    struct Caso {
        const char* nombre;
        QLocale locale;
        int decimales;   // configured (0: the currency's, none for the yen)
        Comprobante c;
        const char* total;
    };
    Comprobante listaSinIva;
    listaSinIva.letra = 'B';
    // 0.99 with its VAT is 1.1979: 14.3748, never the 14.376 of 12 times 1.198.
    listaSinIva.articulos = {Art("12", "0.99")};
    Comprobante final4;
    final4.finales = true;
    // 1999.49, the price as entered times the quantity (never 1999.50 from 19.995 shown).
    final4.articulos = {FinalDeLinea("100", "19.9949")};
    Comprobante sinCentavos;
    sinCentavos.finales = true;
    // 136.35 less 7.5 % is 126.12375: 126, the line and the voucher alike.
    sinCentavos.articulos = {FinalDeLinea("3", "45.45")};
    sinCentavos.articulos[0].dto = Q::Texto("7.5");
    const Caso casos[] = {
        {"12 x 0.99 de lista sin IVA en letra B, tres decimales", QLocale(QLocale::Spanish, QLocale::Argentina), 3,
         listaSinIva, "14.375"},
        {"100 x 19.9949 a precio final, tres decimales", QLocale(QLocale::C), 3, final4, "1999.49"},
        {"3 x 45.45 menos 7.5 % a precio final, sin decimales", QLocale(QLocale::Japanese, QLocale::Japan), 0,
         sinCentavos, "126"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        EnLocale enLocale(caso.locale);
        ASSERT_NO_FATAL_FAILURE(Decimales(caso.decimales, caso.decimales > 0 ? caso.decimales : 0));
        Fallas fallas;
        Comprobante c = caso.c;
        c.clase = caso.nombre;
        for (bool nuevo : {true, false}) Probar(c, nuevo, !nuevo, fallas, caso.total, caso.total);
        fallas.Informar();
    }
}

// A voucher whose lines charge their VAT, given a discount, charges its lines less the discount, rounded once,
// its parts taken apart from that: 48 at 21 % and 50 at 10.5 % from a list with VAT and 5 exempt (103) less
// 10 % are 92.70. Where amounts have no decimals that is 93 yen, 76 net, 8 and 5 VAT and 4 untaxed (4.50 to
// the even yen): the two yen the parts as shown miss land on the VATs, the last rate's first (never 76 + 7 +
// 4 + 4 = 91, each part discounted and rounded on its own). In pesos 92,70: 76.42 net (the 10.5 % net taken
// 16 ten-thousandths down, so the parts add up), 7.50 and 4.28 VAT, 4.50 untaxed (never 92,71). The same
// from final prices, and with the discount given to the articles' kind.
TEST_F(TotalesReferencia, DescuentoSobreLoQueCobranLasLineasDeLetraB) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    struct Caso {
        QLocale locale;
        int decimales;   // configured (0: the currency's, none for the yen)
        const char *total, *neto, *iva1, *iva2, *noGravado;
        const char* netoSinIva;   // the taxed net of a company that charges no VAT
    };
    const Caso casos[] = {
        {QLocale(QLocale::Japanese, QLocale::Japan), 0, "93", "76", "8", "5", "4", "89"},
        {QLocale(QLocale::Spanish, QLocale::Argentina), 2, "92.70", "76.42", "7.50", "4.28", "4.50", "88.20"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.locale.name().toStdString());
        EnLocale enLocale(caso.locale);
        ASSERT_NO_FATAL_FAILURE(Decimales(caso.decimales, caso.decimales));
        Fallas fallas;
        Comprobante lista;
        lista.letra = 'B';
        lista.articulos = {DeListaConIva("1", "48", "21"), DeListaConIva("1", "50", "10.5"), Exento("1", "5")};
        Comprobante finales = lista;
        finales.finales = true;
        finales.articulos = {Final("1", "48", "21"), Final("1", "50", "10.5"), Exento("1", "5")};
        Comprobante general = lista, deArticulos = lista;
        general.entradas.general = Q(10);
        deArticulos.entradas.porClase[1] = Q(10);
        finales.entradas.general = Q(10);
        for (Comprobante c : {general, deArticulos, finales}) {
            c.clase = "48, 50 y 5 exento menos 10 % en " + caso.locale.name().toStdString();
            const char* lineas = caso.decimales == 0 ? "103" : "103.00";
            for (bool nuevo : {true, false}) {
                Probar(c, nuevo, !nuevo, fallas, lineas, caso.total);
                EXPECT_EQ(visto_.gravado, Q::Texto(caso.neto));
                EXPECT_EQ(visto_.iva[0], Q::Texto(caso.iva1));
                EXPECT_EQ(visto_.iva[1], Q::Texto(caso.iva2));
                EXPECT_EQ(visto_.noGravado, Q::Texto(caso.noGravado));
            }
        }
        // A company that charges no VAT charges the same lines less 10 % on letter C as where its prices are
        // shown as final ones: 93 yen, 89 net and 4 untaxed (never 88 + 4 = 92, each rounded on its own).
        Comprobante sinIva;
        sinIva.empresa = "5";
        sinIva.letra = 'C';
        sinIva.articulos = {Art("1", "48", "21"), Art("1", "50", "10.5"), Exento("1", "5")};
        sinIva.entradas.general = Q(10);
        Comprobante sinIvaFinales = sinIva;
        sinIvaFinales.empresa = "7";
        sinIvaFinales.finales = true;
        for (Comprobante c : {sinIva, sinIvaFinales}) {
            c.clase = "48, 50 y 5 exento sin IVA menos 10 % en " + caso.locale.name().toStdString();
            for (bool nuevo : {true, false}) {
                Probar(c, nuevo, !nuevo, fallas, caso.decimales == 0 ? "103" : "103.00", caso.total);
                EXPECT_EQ(visto_.total, Q::Texto(caso.total));
                EXPECT_EQ(visto_.gravado, Q::Texto(caso.netoSinIva));
                EXPECT_EQ(visto_.noGravado, Q::Texto(caso.noGravado));
            }
        }
        fallas.Informar();
    }
}

// Vouchers worked out by hand at each number of shown decimals (0 to 4): a rate keeps its own decimals
// whatever the amounts keep (10.5 % is charged as 10.5 % where amounts have no cents), and a surcharge
// customer's voucher is accepted with its rates.
struct AManoPorDecimales {
    const char* nombre;
    Comprobante c;
    std::array<const char*, 5> total;   // shown with 0, 1, 2, 3, 4 decimals
};
std::vector<AManoPorDecimales> CasosPorDecimales() {
    std::vector<AManoPorDecimales> v;
    {
        Comprobante c;
        c.articulos = {Art("3", "19.99")};
        // 59.97 + 12.5937
        v.push_back({"3 x 19.99 al 21", c, {"73", "72.6", "72.56", "72.564", "72.5637"}});
    }
    {
        Comprobante c;
        c.articulos = {Art("1", "1000", "10.5")};
        v.push_back({"1 x 1000 al 10.5", c, {"1105", "1105", "1105", "1105", "1105"}});
    }
    {
        Comprobante c;
        c.articulos = {Art("2", "45.555", "10.5")};
        // 91.11 + 9.5666 (9.56655, the tie to the even digit)
        v.push_back({"2 x 45.555 al 10.5", c, {"101", "100.7", "100.68", "100.677", "100.6766"}});
    }
    {
        Comprobante c;
        c.finales = true;
        c.articulos = {FinalDeLinea("0.333", "99.99")};
        // A final price: 99.99 x 0.333 = 33.29667, 33.2967 as an amount; its net 82.6364 and VAT 17.3536 times
        // the quantity, rounded apart, came to 33.2966.
        v.push_back({"0.333 x 99.99 a precio final", c, {"33", "33.3", "33.30", "33.297", "33.2967"}});
    }
    {
        Comprobante c;
        c.condicion = "2";
        c.articulos = {Art("1", "1000", "10.5")};
        // 1000 + 105 + the surcharge at half the rate, 52.5 (52 to the even unit)
        v.push_back({"recargo: 1 x 1000 al 10.5", c, {"1157", "1157.5", "1157.5", "1157.5", "1157.5"}});
    }
    return v;
}

// Every kind of locale Qt offers (its currency's digits 0, 2 or 3; ".", "," or "٫" as its decimal sign;
// ",", ".", "٬", a blank, an apostrophe or another sign for thousands), one locale of each, with 0 to 4
// configured decimals: the vouchers worked out by hand and generated ones (a total typed by hand among
// them), through the class, the dialog, its accept and the class's hand-over. The boxes show the voucher's
// decimals in the workstation's decimal sign, and every part is the reference's.
TEST_F(TotalesReferencia, ComprobantesEnCadaClaseDeLocaleYDecimales) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    const std::vector<ClaseDeLocale> clases = ClasesDeLocale();
    const int solo = SoloComprobante();
    uint32_t semilla = kSemilla + 100;
    std::map<int, int> porDigitos;
    std::map<std::string, int> porSigno;
    for (const ClaseDeLocale& clase : clases) {
        ++porDigitos[clase.digitosMoneda];
        ++porSigno[clase.decimal.toStdString()];
        EnLocale enLocale(clase.locale);
        for (int configurados = 0; configurados <= 4; ++configurados) {
            const int mostrados = configurados > 0 ? configurados : clase.digitosMoneda;
            const std::string donde = clase.Nombre() + " con CantidadDecimales " + std::to_string(configurados);
            SCOPED_TRACE(donde);
            ASSERT_NO_FATAL_FAILURE(Decimales(configurados, mostrados));
            Fallas fallas;
            int i = 0;
            for (AManoPorDecimales caso : CasosPorDecimales()) {
                caso.c.clase = caso.nombre;
                caso.c.origen = donde;
                const char* total = caso.total[static_cast<size_t>(mostrados)];
                for (char letra : {'A', 'B'}) {
                    caso.c.letra = letra;
                    Probar(caso.c, i == 0, (i + configurados) % 2 == (letra == 'B'), fallas, total, total);
                }
                ++i;
            }
            Generador gen(semilla++);
            for (int k = 0; k < 3; ++k) {
                Comprobante c = gen.Nuevo();
                c.origen = Origen(semilla - 1, k) + " en " + donde;
                if (solo >= 0 && k != solo) continue;
                Probar(c, false, k == 0, fallas);
            }
            auto [c, total] = gen.ConTotalTecleado();
            c.origen = Origen(semilla - 1, 3) + " en " + donde;
            c.letra = configurados % 2 ? 'A' : 'B';
            if (solo < 0 || solo == 3) ProbarTotalTecleado(c, Mos(total, mostrados), true, fallas);
            fallas.Informar();
        }
    }
    // What was tried: currencies of 0, 2 and 3 decimals, and the three decimal signs.
    EXPECT_EQ(porDigitos.size(), 3u);
    EXPECT_EQ(porSigno.size(), 3u);
    EXPECT_GE(clases.size(), 15u);
}

}  // namespace
