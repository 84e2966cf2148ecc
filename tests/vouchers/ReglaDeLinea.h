#pragma once
// What a voucher charges, worked out apart from the totals class: each line its unit price as stored (four
// decimals; with its VAT where the voucher shows prices with VAT) times its quantity, less its discount, taken
// exactly and rounded once, halves to even, to the voucher's decimals; the voucher the sum of those amounts.
// Letter A: each rate's VAT on the rate's summed net, kept to four decimals and shown to the voucher's. Prices
// with VAT: each rate's net taken apart from what its lines charge, the VAT the rest. A line of a rate of 0
// carries no VAT (a general rate of 0; every line of a company that charges none, whatever its rate: its price
// with VAT is its price, and a list's price with VAT is its price on any letter: there is no VAT to take out).
// Every amount is a count of ten-thousandths in 128 bits, so nothing here overflows or rounds on the way.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace regla {

using i128 = __int128;

// a / b, halves to the even quotient (b > 0).
inline i128 DivPar(i128 a, i128 b) {
    i128 q = a / b, r = a % b;
    if (r < 0) {
        r += b;
        --q;
    }
    if (2 * r > b || (2 * r == b && (q % 2 != 0))) ++q;
    return q;
}

inline i128 Pot10(int n) {
    i128 p = 1;
    while (n-- > 0) p *= 10;
    return p;
}

// num / den ten-thousandths rounded to `dec` decimals, in ten-thousandths.
inline i128 AlDecimal(i128 num, i128 den, int dec) {
    const i128 u = Pot10(4 - dec);
    return DivPar(num, den * u) * u;
}

enum class Clase { Articulo, Servicio, Otro };

struct Linea {
    Clase clase = Clase::Articulo;
    int64_t minutos = 0;        // a service's time
    int64_t cantidad = 0;       // ten-thousandths
    int64_t sinIva = 0;         // unit price without VAT, ten-thousandths
    bool listaConIva = false;   // the list gives the price with VAT
    int64_t conIvaLista = 0;    // that price, ten-thousandths
    int64_t dto = 0;            // discount, hundredths of a percent
    int64_t tasa = 0;           // rate, hundredths of a percent; 0: the general one
    bool exenta = false;
};

struct Comprobante {
    bool conIva = false;        // letter B or final prices: prices shown with VAT
    int decimales = 2;
    int64_t tasaGeneral = 2100; // hundredths of a percent
    bool sinIva = false;        // the company charges no VAT (its condition is 5 or 7)
    bool todasExentas = false;   // every article line (the caller's switch)
    bool otrosExentos = false;   // every other concept
    std::vector<Linea> lineas;
};

struct PorTasa {
    i128 neto = 0, iva = 0, bruto = 0;
};

struct Resultado {
    std::vector<i128> precio, importe;   // per line: the unit price it charges for, its amount
    std::vector<i128> bruto;             // per line: before its discount (kept beside it, with the discount)
    std::map<int64_t, PorTasa> tasas;    // by rate
    i128 exento = 0, neto = 0, iva = 0, total = 0;
};

inline Resultado Calcular(const Comprobante& c) {
    Resultado r;
    for (const Linea& l : c.lineas) {
        const bool exenta = l.exenta || (l.clase == Clase::Articulo && c.todasExentas) ||
                            (l.clase == Clase::Otro && c.otrosExentos);
        const int64_t tasa = c.sinIva ? 0 : l.tasa != 0 ? l.tasa : c.tasaGeneral;
        // An other concept's amount is what it shows, to the voucher's decimals, before its VAT.
        i128 precio = l.clase == Clase::Otro ? AlDecimal(l.sinIva, 1, c.decimales) : i128(l.sinIva);
        if (c.conIva && !exenta)
            precio = l.listaConIva ? i128(l.conIvaLista) : DivPar(precio * (10000 + tasa), 10000);
        else if (c.sinIva && !exenta && l.listaConIva)
            precio = l.conIvaLista;
        i128 importe = 0, bruto = 0;
        switch (l.clase) {
        case Clase::Articulo:
            importe = AlDecimal(precio * l.cantidad * (10000 - l.dto), i128(100000000), c.decimales);
            bruto = AlDecimal(precio * l.cantidad, 10000, c.decimales);
            break;
        case Clase::Servicio: importe = AlDecimal(precio * l.minutos, 60, c.decimales); break;
        case Clase::Otro: importe = AlDecimal(precio, 1, c.decimales); break;
        }
        r.precio.push_back(precio);
        r.importe.push_back(importe);
        r.bruto.push_back(l.clase == Clase::Articulo ? bruto : importe);
        if (exenta) r.exento += importe;
        else r.tasas[tasa].bruto += importe;
    }
    for (auto& [tasa, t] : r.tasas) {
        if (c.conIva) {
            t.neto = AlDecimal(t.bruto * 10000, 10000 + tasa, c.decimales);
            t.iva = t.bruto - t.neto;
        } else {
            t.neto = t.bruto;
            // kept to four decimals as every amount is, then shown to the voucher's
            t.iva = AlDecimal(AlDecimal(t.neto * tasa, 10000, 4), 1, c.decimales);
        }
        r.neto += t.neto;
        r.iva += t.iva;
    }
    r.total = r.neto + r.iva + r.exento;
    return r;
}

}  // namespace regla
