// Vouchers made from a fixed seed, each line priced by the line totals as a voucher window prices it and the
// voucher totalled, against ReglaDeLinea.h; and vouchers worked out by hand from the same rule.
#include "ArnesComprobante.h"
#include "EstacionPrueba.h"
#include "ReglaDeLinea.h"

#include "components/Utilidades.h"
#include "core/Terminal.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/totals/PartesTotales.h"

#include <QApplication>

#include <random>
#include <sstream>

namespace regla_prueba {

namespace A = GrillaArticulos;
namespace T = GrillaTareas;
namespace O = GrillaOtrosConceptos;

// Writes an amount kept in ten-thousandths as a signed decimal with four places, for the failure
// reports. It builds the digits from the magnitude and pads to at least five so one digit always
// stands before the point: 12345 gives "1.2345", 7 gives "0.0007", -250 gives "-0.0250".
std::string Dm(regla::i128 v) {
    const bool neg = v < 0;
    unsigned __int128 a = neg ? (unsigned __int128)(-v) : (unsigned __int128)v;
    std::string s;
    do {
        s.insert(s.begin(), char('0' + int(a % 10)));
        a /= 10;
    } while (a);
    while (s.size() < 5) s.insert(s.begin(), '0');
    // The point goes four digits from the end, since every value here is in ten-thousandths.
    s.insert(s.end() - 4, '.');
    return (neg ? "-" : "") + s;
}

// Both ends are inclusive. Every draw advances the one generator, so adding, removing or
// reordering a draw changes every voucher that follows for the same seed.
int64_t Entre(std::mt19937_64& g, int64_t a, int64_t b) { return std::uniform_int_distribution<int64_t>(a, b)(g); }

// The text typed into a grid cell for an amount held in ten-thousandths.
QString Plano(int64_t d) { return ImportePlano(Moneda::DesdeDiezmilesimos(d)); }

// A voucher for the reference, plus how it is put on screen: the letter, whether prices are final,
// the configured decimals, the locale and each line's rate text. The rate texts run parallel to
// the lines in c.
struct Generado {
    regla::Comprobante c;
    // Final prices always come with letter B.
    bool letraB = false, finales = false;
    // 0 means the currency's own digits for the locale; the others are the decimals themselves.
    int configurados = 2;
    QLocale locale;
    std::vector<QString> textoTasa;   // the rate cell as typed
};

// Draws one random voucher from g. Each line near or past the range of amounts adds one to
// desborda, which the caller keeps across vouchers.
Generado Generar(std::mt19937_64& g, int64_t& desborda) {
    static const char* locales[] = {"C", "es_AR", "de_CH", "ar_EG", "ja_JP", "ar_KW", "en_US", "fr_FR"};
    Generado v;
    // One of the eight locales, each as likely as the others.
    v.locale = QLocale(QString::fromLatin1(locales[Entre(g, 0, 7)]));
    // One voucher in four shows final prices.
    v.finales = Entre(g, 0, 3) == 0;
    // Final prices force letter B; otherwise A and B are equally likely.
    v.letraB = v.finales || Entre(g, 0, 1) == 0;
    v.configurados = std::array<int, 4>{0, 2, 3, 4}[Entre(g, 0, 3)];
    // Rates in hundredths of a percent: 2100 is 21%, 1050 is 10.5%.
    static const int64_t tasas[] = {2100, 1050, 2700, 500, 250, 1900};
    const int64_t general = Entre(g, 0, 9);
    // One voucher in ten has a general rate of 10.5%, one in ten a general rate of 0, and the rest
    // 21%.
    v.c.tasaGeneral = general == 0 ? 1050 : general == 1 ? 0 : 2100;
    // up to three distinct rates on a voucher
    std::vector<int64_t> usadas;
    // One to seven lines.
    const int n = int(Entre(g, 1, 7));
    // The three draws may repeat, which is why at most three rates differ.
    for (int k = 0; k < 3; ++k) usadas.push_back(tasas[Entre(g, 0, 5)]);
    if (v.c.tasaGeneral == 0) usadas[2] = 0;   // lines at a general rate of 0 beside the others
    v.c.sinIva = Entre(g, 0, 9) == 0;        // a company of condition 5 or 7
    // One voucher in 31 has all its articles priced as exempt, and one in 21 has its other
    // concepts exempt.
    v.c.todasExentas = Entre(g, 0, 30) == 0;
    v.c.otrosExentos = Entre(g, 0, 20) == 0;
    for (int i = 0; i < n; ++i) {
        regla::Linea l;
        const int64_t clase = Entre(g, 0, 9);
        // Seven lines in ten are articles, two are services and one is another concept.
        l.clase = clase < 7 ? regla::Clase::Articulo : clase < 9 ? regla::Clase::Servicio : regla::Clase::Otro;
        switch (Entre(g, 0, 6)) {
        // Quantities in ten-thousandths: 10000 is one unit.
        case 0: l.cantidad = Entre(g, 1, 20) * 10000; break;
        case 1: l.cantidad = Entre(g, 1, 99999) * 10; break;   // 3 decimals
        case 2: l.cantidad = Entre(g, 1, 9999999); break;       // 4 decimals
        case 3: l.cantidad = -Entre(g, 1, 50000); break;        // a return
        case 4: l.cantidad = Entre(g, 1, 1000) * 10000; break;
        // A zero quantity one time in three, otherwise a single unit.
        case 5: l.cantidad = Entre(g, 0, 2) == 0 ? 0 : 10000; break;
        // 0.5, 1 or 1.5 units.
        default: l.cantidad = Entre(g, 1, 3) * 5000; break;
        }
        switch (Entre(g, 0, 4)) {
        case 0: l.sinIva = Entre(g, 1, 999999); break;           // 4 decimals
        case 1: l.sinIva = Entre(g, 1, 99999) * 100; break;      // 2 decimals
        case 2: l.sinIva = Entre(g, 1, 9999999) * 10; break;
        // A price ending in .4999, just under half a unit at two decimals.
        case 3: l.sinIva = Entre(g, 1, 200) * 10000 + 4999; break;
        // Multiples of 0.99: 5 gives 50000 / 100 * 99 = 49500, that is 4.95.
        default: l.sinIva = Entre(g, 1, 999) * 10000 / 100 * 99; break;
        }
        switch (Entre(g, 0, 7)) {
        // Discounts in hundredths of a percent. Three draws in eight give no discount; 1000 is 10%
        // and 750 is 7.5%.
        case 0: case 1: case 2: l.dto = 0; break;
        case 3: l.dto = 1000; break;
        case 4: l.dto = 750; break;
        // 10000 is a whole discount and occurs one time in ten here; 3333 is 33.33%.
        case 5: l.dto = Entre(g, 0, 9) == 0 ? 10000 : 3333; break;
        default: l.dto = Entre(g, 1, 9999); break;
        }
        // The line's rate comes from the voucher's three drawn rates.
        const int64_t t = usadas[Entre(g, 0, 2)];
        QString texto;
        // The cell is left blank only for the general rate, and only half the time, so both a
        // blank cell and a typed general rate get priced.
        if (t == v.c.tasaGeneral && Entre(g, 0, 1) == 0) texto = QString();   // blank: the general rate
        else texto = QLocale::c().toString(double(t) / 100);
        // A rate of 0 in the reference line stands for a blank cell, which takes the general rate.
        l.tasa = texto.isEmpty() ? 0 : t;
        // One line in ten is exempt.
        l.exenta = Entre(g, 0, 9) == 0;
        // One line in three has a list price with VAT.
        if (Entre(g, 0, 2) == 0) {
            // the list's price with VAT, and the price without VAT the lookup takes out of it
            l.listaConIva = true;
            // Either an amount with two decimals or one with up to four.
            l.conIvaLista = Entre(g, 0, 1) ? Entre(g, 1, 99999) * 100 : Entre(g, 1, 9999999);
            const int64_t tasa = l.tasa ? l.tasa : v.c.tasaGeneral;
            // The price without VAT is the list price divided by one plus the rate: 121.00
            // (1210000) at 2100 gives 1210000 * 10000 / 12100 = 1000000, that is 100.0000.
            l.sinIva = int64_t(regla::DivPar(regla::i128(l.conIvaLista) * 10000, 10000 + tasa));
        }
        if (Entre(g, 0, 40) == 0) {
            // near the amounts' range, or past it
            l.cantidad = Entre(g, 100000, 90000000) * 100000000LL;
            ++desborda;
        }
        if (l.clase != regla::Clase::Articulo) {
            // a task (exempt when its code is 2) for a time, or a concept for its amount: no list, no discount
            l.listaConIva = false;
            l.conIvaLista = 0;
            l.dto = 0;
            l.cantidad = 10000;
            // One time in six the minutes are a whole number of hours from 0 to 3; otherwise they
            // run from 1 to 600.
            l.minutos = Entre(g, 0, 5) == 0 ? Entre(g, 0, 3) * 60 : Entre(g, 1, 600);
            // Only a task can be exempt here, one time in six.
            l.exenta = l.clase == regla::Clase::Servicio && Entre(g, 0, 5) == 0;
            if (l.clase == regla::Clase::Otro) l.exenta = false;
        }
        v.textoTasa.push_back(texto);
        v.c.lineas.push_back(l);
    }
    // The reference computes prices with VAT exactly for letter B.
    v.c.conIva = v.letraB;
    return v;
}

// What the totals show: the total, the taxed and untaxed nets, each slot's VAT and rate.
struct Vistos {
    // Each amount as read back from the totals.
    Moneda total, gravado, noGravado;
    // The three VAT slots, in the order the totals fill them.
    std::array<Moneda, 3> iva;
    // Each slot's rate as text; an empty text is a slot not in use.
    std::array<QString, 3> tasa;
};

// Letter A: each VAT the reference's. Prices with VAT: each VAT within a unit of the last decimal of the rate
// on what its lines charge (the cent that cannot split lands on one), the taxed net within a unit of the exact
// for each rate (each rate's net is rounded on its own).
// Always: the parts add up to the total, the reference's.
bool Comparar(const Generado& v, const regla::Resultado& r, const Vistos& h, std::ostringstream& o, const char* donde) {
    // All checks run even after a failure, so one report lists every difference found.
    bool bien = true;
    if (h.total.Diezmilesimos() != r.total) bien = false, o << "  total is not the reference's\n";
    if (h.noGravado.Diezmilesimos() != r.exento) bien = false, o << "  untaxed is not the reference's\n";
    // The nets and the three VAT amounts must add to the total exactly, with no tolerance.
    if ((h.gravado + h.noGravado + h.iva[0] + h.iva[1] + h.iva[2]) != h.total) bien = false, o << "  parts do not add up\n";
    // One unit of the last shown decimal, in ten-thousandths: at 2 decimals this is 100, at 0 it
    // is 10000.
    const regla::i128 unidad = regla::Pot10(4 - v.c.decimales);
    regla::i128 netoExacto = 0;   // in 1e-4 x 1e4 (exact to 8 decimals)
    int gravadas = 0;             // rates whose lines charge something
    // Goes through the reference's rates and matches each to the slot that shows it.
    for (const auto& [tasa, c] : r.tasas) {
        // A gross at a rate of 0 is all net, so it is added to the exact net as it is.
        if (tasa == 0) {
            // no VAT: no slot shows it, and it leaves the slots to the rates that carry VAT
            for (int i = 0; i < 3; ++i)
                if (!h.tasa[i].isEmpty() && Moneda::DesdeTexto(h.tasa[i]).EsCero() && !h.iva[i].EsCero())
                    bien = false, o << "  a rate of 0 charged " << h.iva[i].ToString().toStdString() << "\n";
            // Scaled by 1e8 so it adds to the nets below, which are kept to 1e-12.
            netoExacto += c.bruto * 100000000;
            continue;
        }
        // The tolerance on the taxed net grows by one unit for each rate whose lines charge
        // something.
        gravadas += c.bruto != 0;
        // A slot matches when its rate text, times 100 and rounded, equals the rate: "21" gives
        // 2100. If several match, the last one is used.
        int s = -1;
        for (int i = 0; i < 3; ++i)
            if (!h.tasa[i].isEmpty() && std::llround(Moneda::DesdeTexto(h.tasa[i]).ToDouble() * 100) == tasa) s = i;
        // No slot shows this rate. That is only wrong when its lines charge something.
        if (s < 0) {
            if (c.bruto != 0) bien = false;
            continue;
        }
        const regla::i128 iva = h.iva[s].Diezmilesimos();
        // Letter A: the VAT must equal the reference's exactly.
        if (!v.c.conIva) {
            if (iva != c.iva) bien = false, o << "  vat of rate " << tasa << " is not the reference's " << Dm(c.iva) << "\n";
        } else {
            // rate x gross / (1 + rate), scaled by (10000 + rate)
            const regla::i128 exacto = c.bruto * tasa, escala = 10000 + tasa;
            const regla::i128 dif = iva * escala - exacto;
            // The allowed gap is one unit of the last decimal, scaled the same way.
            if ((dif < 0 ? -dif : dif) > unidad * escala) {
                bien = false;
                o << "  vat of rate " << tasa << " off the exact by " << Dm(dif / escala) << "\n";
            }
            // Gross * 10000 / (10000 + rate), computed at 1e-12: 1210000 at 2100 gives 100.0000
            // exactly.
            netoExacto += c.bruto * 10000 * 100000000 / escala;   // truncated, to 1e-12
        }
    }
    // The taxed net is checked only for prices with VAT, where it comes from the gross.
    if (v.c.conIva && !r.tasas.empty()) {
        const regla::i128 dif = regla::i128(h.gravado.Diezmilesimos()) * 100000000 - netoExacto;
        // The gap allowed is one unit for each rate that charges something, at the same 1e-12
        // scale.
        if ((dif < 0 ? -dif : dif) > gravadas * unidad * 100000000) {
            bien = false;
            o << "  taxed net off the exact by " << Dm(dif / 100000000) << "\n";
        }
    }
    // The amounts seen are written only when something failed, after the reasons.
    if (!bien)
        o << "  " << donde << ": total " << h.total.ToString().toStdString() << " taxed " << h.gravado.ToString().toStdString()
          << " untaxed " << h.noGravado.ToString().toStdString() << " vat " << h.iva[0].ToString().toStdString() << "/"
          << h.iva[1].ToString().toStdString() << "/" << h.iva[2].ToString().toStdString() << " rates "
          << h.tasa[0].toStdString() << "/" << h.tasa[1].toStdString() << "/" << h.tasa[2].toStdString() << "\n";
    return bien;
}

// Reads the dialog's boxes by field name, parses their text into amounts, and checks them the same
// way as the record's amounts.
bool Partes(const Generado& v, const regla::Resultado& r, FrmMvVentasTotales& d, std::ostringstream& o, const char* donde) {
    const auto caja = [&](const char* c) { return Moneda::DesdeTexto(d.Campo(QString::fromLatin1(c)).Text()); };
    // The VAT boxes and the rate boxes are read in the slot order Comparar expects.
    Vistos h{caja("TOTAL"), caja("NetoGravado"), caja("NetoNoGravado"), {caja("ImporteIVA"), caja("ImpIVA2"), caja("ImpIVA3")},
             {d.Campo(QStringLiteral("AlicIva")).Text(), d.Campo(QStringLiteral("AlicIVA2")).Text(),
              d.Campo(QStringLiteral("AlicIVA3")).Text()}};
    return Comparar(v, r, h, o, donde);
}

// Whether an amount the voucher keeps (a line's, its gross and discount, a rate's, the total) is past the
// range of amounts.
bool FueraDeRango(const regla::Resultado& r) {
    // The range is symmetric, plus or minus INT64_MAX, in ten-thousandths.
    const auto fuera = [](regla::i128 x) { return x > INT64_MAX || x < -INT64_MAX; };
    // The total, the taxed net, and the taxed net with the untaxed net added.
    bool si = fuera(r.total) || fuera(r.neto) || fuera(r.neto + r.exento);
    for (size_t i = 0; i < r.importe.size(); ++i)
        si |= fuera(r.importe[i]) || fuera(r.bruto[i]) || fuera(r.bruto[i] - r.importe[i]);
    // Each rate's gross, its net and VAT together, and its net.
    for (const auto& [tasa, t] : r.tasas) si |= fuera(t.bruto) || fuera(t.neto + t.iva) || fuera(t.neto);
    return si;
}

class TotalesReglaDeLinea : public ArnesComprobante {
protected:
    // The voucher's lines into the three grids as a voucher window holds them: each line's grid and row.
    std::vector<std::pair<FlexGrid*, int>> Cargar(const Generado& v) {
        std::vector<Celdas> lineas;
        std::vector<std::pair<FlexGrid*, int>> donde;
        // Row 0 is kept for the header; this clears what the previous voucher left.
        Tareas().Rows(1);
        OtrosConceptos().Rows(1);
        for (size_t i = 0; i < v.c.lineas.size(); ++i) {
            const regla::Linea& l = v.c.lineas[i];
            // The typed rate goes from hundredths of a percent to ten-thousandths, so 2100 becomes
            // 210000 and is shown as "21". A blank rate stays blank, so the grid takes the general
            // rate.
            const QString tasa = v.textoTasa[i].isEmpty() ? QString() : Plano(l.tasa * 100);
            if (l.clase == regla::Clase::Servicio) {
                FlexGrid& t = Tareas();
                const int f = t.Rows();
                t.Rows(f + 1);
                t.TextMatrix(f, T::Codigo, l.exenta ? QStringLiteral("2") : QStringLiteral("1"));
                // The time is typed as hours:minutes, with the minutes padded to two digits: 125
                // becomes "2:05".
                t.TextMatrix(f, T::Cantidad, QStringLiteral("%1:%2").arg(l.minutos / 60).arg(l.minutos % 60, 2, 10, QLatin1Char('0')));
                t.TextMatrix(f, T::ImporteSinIVA, Plano(l.sinIva));
                t.TextMatrix(f, T::AuxTasaIVA, tasa);
                donde.push_back({&t, f});
                continue;
            }
            if (l.clase == regla::Clase::Otro) {
                FlexGrid& o = OtrosConceptos();
                const int f = o.Rows();
                o.Rows(f + 1);
                o.TextMatrix(f, O::Detalle, QStringLiteral("Flete"));
                o.TextMatrix(f, O::ImporteSinIva, Plano(l.sinIva));
                o.TextMatrix(f, O::TasaIVA, tasa);
                donde.push_back({&o, f});
                continue;
            }
            // The discount goes from hundredths of a percent to ten-thousandths, so 750 shows as
            // "7.5". The flags use -1 for true and 0 for false.
            lineas.push_back(Linea(QStringLiteral("A%1").arg(i + 1), Plano(l.cantidad),
                                   {{A::PorcDto, Plano(l.dto * 100)},
                                    {A::AuxPrecioSinIVA, Plano(l.sinIva)},
                                    {A::AuxTasaIVA, tasa},
                                    {A::AuxEsExento, l.exenta ? QStringLiteral("-1") : QStringLiteral("0")},
                                    {A::AuxListaConIVA, l.listaConIva ? QStringLiteral("-1") : QStringLiteral("0")},
                                    {A::AuxPrecioConIVA, l.listaConIva ? Plano(l.conIvaLista) : QString()}}));
            // The row is the article's place in the list counted from 1, because the rows after
            // the header row 0 take the articles in order.
            donde.push_back({&Articulos(), int(lineas.size())});
        }
        CargarArticulos(lineas);
        return donde;
    }
};

TEST_F(TotalesReglaDeLinea, VouchersFromASeedChargeTheirLines) {
    // A fixed seed, so every run draws the same vouchers.
    std::mt19937_64 g(20240884);
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_totales.sql", "vouchers_totales_dialogo.sql"}, {}, QStringLiteral("nulo")));
    int fallas = 0, hechos = 0, errores = 0;
    int64_t desborda = 0;
    // RV_VOUCHERS, when above 0, sets how many vouchers run; otherwise 1500 run. The loop stops
    // early after 25 failures.
    const int kVouchers = qEnvironmentVariableIntValue("RV_VOUCHERS") > 0 ? qEnvironmentVariableIntValue("RV_VOUCHERS") : 1500;
    for (int k = 0; k < kVouchers && fallas < 25; ++k) {
        Generado v = Generar(g, desborda);
        EnLocale en(v.locale);
        // 0 means the currency's digits, which the reference then takes from the terminal for the
        // voucher's locale.
        gCantidadDecimales = QString::number(v.configurados);
        v.c.decimales = v.configurados == 0 ? gTerminal().DigitosMoneda(v.locale) : v.configurados;
        Configurar(QStringLiteral("PreciosFinales"), v.finales ? QStringLiteral("SI") : QStringLiteral("NO"));
        // The general rate is typed in percent: 1050 becomes "10.5".
        Configurar(QStringLiteral("PIVA"), QLocale::c().toString(double(v.c.tasaGeneral) / 100));
        // A company that charges no VAT takes condition 5 or 7 on alternate vouchers; otherwise it
        // is condition 1.
        gCondIvaEmpresa = v.c.sinIva ? (k % 2 ? 5 : 7) : 1;
        // A fresh totals object for each voucher, so nothing carries over from the last one.
        auto tot = std::make_unique<clsTotales>();
        const std::vector<std::pair<FlexGrid*, int>> donde = Cargar(v);   // each line's grid and row
        const regla::Resultado r = regla::Calcular(v.c);
        const bool fueraDeRango = FueraDeRango(r);
        QString letra = v.letraB ? QStringLiteral("B") : QStringLiteral("A");
        // The count of messages so far, so any message this voucher raises shows as growth.
        const size_t antes = Mostrados().size();
        // Prices every row after the header in the tasks, articles and other concepts grids, in
        // that order. It runs a second time to check that pricing again changes nothing.
        const auto precios = [&] {
            for (int f = 1; f < Tareas().Rows(); ++f)
                tot->TotalizaLineaTareas(Tareas(), f, letra, Tareas().TextMatrix(f, T::Codigo));
            for (int f = 1; f < Articulos().Rows(); ++f)
                tot->TotalizaLineaArticulos(Articulos(), f, letra, Articulos().TextMatrix(f, A::Articulo), false, false,
                                            v.c.todasExentas);
            for (int f = 1; f < OtrosConceptos().Rows(); ++f)
                tot->TotalizaLineaOtrosConceptos(OtrosConceptos(), f, letra, false, false, v.c.otrosExentos);
        };
        precios();
        // What a line shows it charges: an article its total, a task its total, a concept its amount (with
        // its VAT where the voucher shows prices with VAT).
        const auto mostrado = [&](size_t i) {
            auto [grilla, f] = donde[i];
            // Letter A concepts show their amount without VAT; letter B concepts show it with VAT.
            const int col = grilla == &Articulos() ? int(A::TotalVisible)
                            : grilla == &Tareas()  ? int(T::Total)
                            : v.letraB             ? int(O::Importe)
                                                   : int(O::ImporteSinIva);
            return gUtil().TextoAImporte(grilla->TextMatrix(f, col));
        };
        // The voucher and each line, with the reference's price and amount, are written up front
        // and reported only if something fails.
        std::ostringstream o;
        o << "voucher " << k << " " << v.locale.name().toStdString() << " letter " << letra.toStdString()
          << (v.finales ? " final" : "") << " cfg dec " << v.configurados << " dec " << v.c.decimales << " general "
          << v.c.tasaGeneral << (v.c.todasExentas ? " all exempt" : "") << (v.c.sinIva ? " company of no VAT" : "")
          << "\n";
        for (size_t i = 0; i < v.c.lineas.size(); ++i) {
            const auto& l = v.c.lineas[i];
            o << "  q " << Dm(l.cantidad) << " sin " << Dm(l.sinIva) << " lista " << l.listaConIva << " " << Dm(l.conIvaLista)
              << " dto " << l.dto << " tasa " << l.tasa << " ex " << l.exenta << " | ref precio " << Dm(r.precio[i])
              << " importe " << Dm(r.importe[i]) << " | " << int(l.clase) << " min " << l.minutos << " engine row '"
              << donde[i].first->TextMatrix(donde[i].second, 0).toStdString() << "' shows '"
              << (donde[i].first == &Articulos() ? Articulos().TextMatrix(donde[i].second, A::Importe).toStdString() : "")
              << "' charges " << mostrado(i).ToString().toStdString() << "\n";
        }
        // Out of range, the only check is that a message was shown; the amounts themselves are not
        // compared.
        if (fueraDeRango) {
            // past the amounts' range: the pricing says so, never a wrong amount without a word
            ++errores;
            // lines in range whose sum is not: the totalling says so
            if (Mostrados().size() == antes)
                tot->ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), QStringLiteral("1"), letra, QString(),
                                    QString(), false, v.c.todasExentas, v.c.otrosExentos);
            // Neither pricing nor totalling showed a message.
            if (Mostrados().size() == antes) {
                ADD_FAILURE() << "past the range without a message\n" << o.str();
                ++fallas;
            }
            continue;
        }
        // In range, any message while pricing is a failure, and the voucher is not compared
        // further.
        if (Mostrados().size() != antes) {
            ADD_FAILURE() << "a message while pricing\n" << o.str();
            ++fallas;
            continue;
        }
        const Moneda total = tot->ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), QStringLiteral("1"), letra,
                                                 QString(), QString(), false, v.c.todasExentas, v.c.otrosExentos);
        bool mal = false;
        regla::i128 suma = 0;
        for (size_t i = 0; i < v.c.lineas.size(); ++i) {
            const Moneda linea = mostrado(i);
            suma += linea.Diezmilesimos();
            // Each line must charge exactly the reference's amount.
            if (linea.Diezmilesimos() != r.importe[i]) mal = true, o << "  line " << i << " is not the reference's\n";
        }
        const RegistroTotales& reg = tot->mRegistro;
        o << "  ref total " << Dm(r.total) << " neto " << Dm(r.neto) << " iva " << Dm(r.iva) << " exento " << Dm(r.exento)
          << " | engine total " << total.ToString().toStdString() << " lines " << Dm(suma) << " pNetoGravado "
          << reg.pNetoGravado.ToString().toStdString() << " pNetoNoGravado " << reg.pNetoNoGravado.ToString().toStdString()
          << " iva " << reg.pImporteIVA.ToString().toStdString() << "/" << reg.pImporteIVA2.ToString().toStdString() << "/"
          << reg.pImporteIVA3.ToString().toStdString() << " nets " << reg.pNetoGravado1.ToString().toStdString() << "/"
          << reg.pNetoGravado2.ToString().toStdString() << "/" << reg.pNetoGravado3.ToString().toStdString() << " rates "
          << reg.pAlicIVA.toStdString() << "/" << reg.pAlicIVA2.toStdString() << "/" << reg.pAlicIVA3.toStdString() << "\n";
        if (total.Diezmilesimos() != r.total) mal = true;
        // the lines as shown add up to the total (letter A: to the nets the VAT is charged on)
        if (v.letraB ? suma != total.Diezmilesimos()
                     : suma != (reg.pNetoGravado + reg.pNetoNoGravado).Diezmilesimos()) {
            mal = true;
            o << "  lines do not add up\n";
        }
        if (total.Diezmilesimos() != r.total) o << "  total differs\n";
        // a line priced again does not change
        if (!mal) {
            const QStringList antesDe = TextosGrilla(Articulos()) + TextosGrilla(Tareas()) + TextosGrilla(OtrosConceptos());
            precios();
            const QStringList despues = TextosGrilla(Articulos()) + TextosGrilla(Tareas()) + TextosGrilla(OtrosConceptos());
            if (despues != antesDe) {
                mal = true;
                o << "  priced again, changed:\n";
                for (int f = 0; f < antesDe.size(); ++f)
                    if (antesDe[f] != despues[f])
                        o << "   " << antesDe[f].toStdString() << "\n   " << despues[f].toStdString() << "\n";
            }
        }
        // the dialog on the record: its boxes; then the hand-over without the dialog on screen
        if (!mal && k % 5 == 0) {
            FrmMvVentasTotales d(tot->mRegistro);
            d.Show();
            QApplication::processEvents();
            mal |= !Partes(v, r, d, o, "dialog");
            d.Hide();
        }
        if (!mal) {
            // Hands the totals over without the dialog on screen.
            tot->Totalizar(&Tareas(), &Articulos(), &OtrosConceptos(), QStringLiteral("1"), letra, false, v.c.todasExentas,
                           v.c.otrosExentos, false, QStringLiteral("NOENVIADO"), QString(), false, QString(), QString(), false,
                           QString(), QString());
            const int dec = v.c.decimales;
            // The nets and VAT are rounded to the voucher's decimals before they are compared; the
            // total is compared as kept.
            Vistos h{tot->mTotal, tot->mNetoGravado.Redondear(dec), tot->mNetoNoGravado.Redondear(dec),
                     {tot->mImporteIVA.Redondear(dec), tot->mImporteIVA2.Redondear(dec), tot->mImporteIVA3.Redondear(dec)},
                     {tot->mAlicIVA, tot->mAlicIVA2, tot->mAlicIVA3}};
            mal |= !Comparar(v, r, h, o, "hand-over");
        }
        // Counts only vouchers compared in full; out-of-range vouchers and those with a message
        // skip it.
        ++hechos;
        if (mal) {
            ++fallas;
            ADD_FAILURE() << o.str();
        }
    }
    // The summary: vouchers compared, vouchers out of range, and vouchers that failed.
    std::cout << "vouchers " << hechos << " out of range " << errores << " failing " << fallas << "\n";
}

}  // namespace regla_prueba


namespace regla_prueba {

// Vouchers worked out by hand from the rule: each line's amount as it shows (the unit price times the
// quantity less the discount, rounded once), what the voucher charges, its taxed net and each rate's VAT as
// shown; then every line priced again, which changes nothing.
class TotalesReglaDeLineaAMano : public ArnesComprobante {};

// One article as typed. An empty text leaves its cell blank.
struct ArtAMano {
    const char* cant;
    const char* sinIva;
    // Blank means no discount.
    const char* dto = "";
    const char* tasa = "";          // "" the general rate
    const char* listaConIva = "";   // the list's price with VAT, "" none
};

// One hand-worked voucher: its settings, its articles, and what each line, the total, the taxed
// net and each VAT slot must show.
struct CasoAMano {
    const char* nombre;
    const char* locale;
    const char* letra;
    // This is the configured value; "0" gives the ja_JP case the yen's 0 decimals.
    const char* decimales;   // as configured; "0" the currency's
    bool finales;
    const char* piva;
    std::vector<ArtAMano> arts;
    // The lines show VAT only under letter B.
    std::vector<const char*> lineas;   // what each line shows it charges
    const char* total;
    const char* neto;
    std::array<const char*, 3> iva;
};

TEST_F(TotalesReglaDeLineaAMano, CadaLineaCobraLoQueMuestraYElComprobanteSusLineas) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_totales.sql", "vouchers_totales_dialogo.sql"}, {}, QStringLiteral("nulo")));
    // Worked examples. In "rate 27 B", 7 * 3.3 = 23.10 and * 1.27 = 29.337, which shows as 29.34,
    // with 6.24 of VAT. In "list with vat B", the line charges 1000 * 19.99 = 19990, not 16.5207 *
    // 1000 * 1.21 = 19990.05, and the net is 19990 / 1.21 = 16520.66. In "list without vat, 3
    // decimals", 12 * 0.99 = 11.880 and * 1.21 = 14.3748, which shows as 14.375.
    const CasoAMano casos[] = {
        {"a whole discount", "C", "B", "2", false, "21", {{"3", "10", "100"}}, {"0"}, "0", "0", {"0", "0", "0"}},
        {"a negative price B", "C", "B", "2", false, "21", {{"2", "-10.555"}, {"1", "30"}}, {"-25.54", "36.30"},
         "10.76", "8.89", {"1.87", "0", "0"}},
        {"a negative price A", "C", "A", "2", false, "21", {{"2", "-10.555"}, {"1", "30"}}, {"-21.11", "30"},
         "10.76", "8.89", {"1.87", "0", "0"}},
        {"no quantity", "C", "B", "2", false, "21", {{"0", "10"}, {"1", "30"}}, {"0", "36.30"}, "36.30", "30",
         {"6.30", "0", "0"}},
        // a general rate of 0 between two others takes no slot: nothing charged on its net
        {"rate 0 between A", "C", "A", "2", false, "0", {{"1", "100", "", "21"}, {"1", "100"}, {"1", "100", "", "10.5"}},
         {"100", "100", "100"}, "331.50", "300", {"21", "10.50", "0"}},
        {"rate 0 between B", "C", "B", "2", false, "0", {{"1", "100", "", "21"}, {"1", "100"}, {"1", "100", "", "10.5"}},
         {"121", "100", "110.50"}, "331.50", "300", {"21", "10.50", "0"}},
        // nor beside three others
        {"rate 0 and three A", "C", "A", "2", false, "0",
         {{"1", "100"}, {"1", "100", "", "21"}, {"1", "100", "", "10.5"}, {"1", "100", "", "27"}},
         {"100", "100", "100", "100"}, "458.50", "400", {"21", "10.50", "27"}},
        {"three and rate 0 B", "C", "B", "2", false, "0",
         {{"1", "100", "", "21"}, {"1", "100", "", "10.5"}, {"1", "100", "", "27"}, {"1", "100"}},
         {"121", "110.50", "127", "100"}, "458.50", "400", {"21", "10.50", "27"}},
        {"rate 27 B", "C", "B", "2", false, "21", {{"7", "3.3", "", "27"}}, {"29.34"}, "29.34", "23.10", {"6.24", "0", "0"}},
        {"typed rate A", "C", "A", "2", false, "21", {{"7", "3.3", "", "12.35"}}, {"23.10"}, "25.95", "23.10",
         {"2.85", "0", "0"}},
        {"typed rate B", "C", "B", "2", false, "21", {{"7", "3.3", "", "12.35"}}, {"25.95"}, "25.95", "23.10",
         {"2.85", "0", "0"}},
        {"list with vat, 0 decimals", "ja_JP", "B", "0", true, "21", {{"3", "37.562", "7.5", "", "45.45"}}, {"126"}, "126",
         "104", {"22", "0", "0"}},
        {"list without vat, 3 decimals", "ar_KW", "B", "0", false, "21", {{"12", "0.99"}}, {"14.375"}, "14.375", "11.880",
         {"2.495", "0", "0"}},
        {"list with vat B", "C", "B", "2", false, "21", {{"1000", "16.5207", "", "", "19.99"}}, {"19990"}, "19990",
         "16520.66", {"3469.34", "0", "0"}},
        {"list with vat and a discount B", "de_CH", "B", "2", false, "21", {{"1.5", "100", "10", "", "121"}}, {"163.35"},
         "163.35", "135", {"28.35", "0", "0"}},
    };
    // Parses an expected amount written with a point.
    const auto valor = [](const char* t) { return Moneda::DesdeTexto(QString::fromLatin1(t)); };
    for (const CasoAMano& c : casos) {
        SCOPED_TRACE(c.nombre);
        EnLocale en{QLocale(QString::fromLatin1(c.locale))};
        gCantidadDecimales = QString::fromLatin1(c.decimales);
        Configurar(QStringLiteral("PreciosFinales"), c.finales ? QStringLiteral("SI") : QStringLiteral("NO"));
        Configurar(QStringLiteral("PIVA"), QString::fromLatin1(c.piva));
        // A fresh totals object for each case.
        clsTotales tot;
        std::vector<Celdas> lineas;
        int i = 0;
        for (const ArtAMano& a : c.arts) {
            // A non-empty list price marks the line as priced from a list with VAT.
            const bool lista = *a.listaConIva != 0;
            // Blank stays blank; any other text is reparsed and written the way the grid takes
            // amounts.
            const auto plano = [](const char* t) { return *t ? ImportePlano(Moneda::DesdeTexto(QString::fromLatin1(t))) : QString(); };
            lineas.push_back(Linea(QStringLiteral("A%1").arg(++i), plano(a.cant),
                                   {{A::PorcDto, plano(a.dto)},
                                    {A::AuxPrecioSinIVA, plano(a.sinIva)},
                                    {A::AuxTasaIVA, plano(a.tasa)},
                                    {A::AuxEsExento, QStringLiteral("0")},
                                    {A::AuxListaConIVA, lista ? QStringLiteral("-1") : QStringLiteral("0")},
                                    {A::AuxPrecioConIVA, plano(a.listaConIva)}}));
        }
        CargarArticulos(lineas);
        QString letra = QString::fromLatin1(c.letra);
        // Only articles are priced here, from row 1 past the header.
        const auto precios = [&] {
            for (int f = 1; f < Articulos().Rows(); ++f)
                tot.TotalizaLineaArticulos(Articulos(), f, letra, Articulos().TextMatrix(f, A::Articulo));
        };
        precios();
        // Row f + 1 holds the case's line f.
        for (size_t f = 0; f < c.lineas.size(); ++f)
            EXPECT_EQ(gUtil().TextoAImporte(Articulos().TextMatrix(int(f) + 1, A::TotalVisible)), valor(c.lineas[f]))
                << "line " << f + 1;
        // Pricing a second time must leave every cell as it was.
        const QStringList antes = TextosGrilla(Articulos());
        precios();
        EXPECT_EQ(TextosGrilla(Articulos()), antes) << "priced again";
        const Moneda total = tot.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), QStringLiteral("1"), letra);
        const RegistroTotales& r = tot.mRegistro;
        EXPECT_EQ(total, valor(c.total));
        // The taxed net is compared as shown, at the voucher's decimals.
        EXPECT_EQ(ImporteMostrado(r.pNetoGravado), valor(c.neto));
        const Moneda ivas[3] = {r.pImporteIVA, r.pImporteIVA2, r.pImporteIVA3};
        for (int s = 0; s < 3; ++s) EXPECT_EQ(ImporteMostrado(ivas[s]), valor(c.iva[s])) << "vat of slot " << s + 1;
        // No message may have been shown for the case; any that were are printed.
        EXPECT_TRUE(Mostrados().empty()) << TextosMostrados().join(QLatin1Char('\n')).toStdString();
    }
}

}  // namespace regla_prueba
