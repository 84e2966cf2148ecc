// The payment tab against a reference of its rules, on sequences of user actions generated from fixed
// seeds, offscreen through the dialog's real widgets on the payment fixture (a sale, cash account "1"
// proposed for the balance). The reference is written from what a payment is, not from the dialog:
//   - "Total Medios de Pago" is the sum of the rows that have an account (the rows an accept hands over)
//     plus the discounts granted; a row with an amount and no account counts for nothing and the accept
//     refuses it, naming the row;
//   - nothing a person typed is overwritten: the cash proposal goes to a row of its own, and a proposed
//     row that nobody typed into follows the open balance (the voucher's total less the rows typed and
//     the discounts granted) after every change of the total or of the payments; "Comprobantes" is the
//     total, "Anticipo a Generar" what the payments exceed it by;
//   - a cash invoice is never accepted with collected different from its total: the accept refuses it
//     with a message naming both;
//   - a cancel after an accepted display leaves the last accepted state: the next display shows its rows,
//     and what the class reads back without a display is that state;
//   - a discount granted is at most what is still owed: the total less what the rows a person typed pay
//     (a proposed row nobody typed into is that balance, not a payment, and gives way to the discount);
//     above that it is refused and never counted. (A proposed row typed into and then put back as it was,
//     by a refusal, is no longer the proposal; the steps do not tell it apart, so such a row may count
//     either way: within what all the rows with an account leave a discount is always taken.)
//   - in the currency window, local = quantity x rate exactly, half to even to the cent, and the row holds
//     the rate the amount was computed with, or the window refuses what it cannot keep;
//   - a card number is a run of 13 to 19 digits (of any script, whatever stands between them) that passes
//     the Luhn check: no box of the card window and no cell keeps its digits, and an amount cell refuses
//     one with a message and keeps nothing of it; invoice numbers, dates and phone numbers, which pass no
//     such check, are kept as typed;
//   - a customer's cheque (account, bank, series, number without leading zeros) pays once per sale.
// Every rule is checked after every step. A failing rule is told once per sequence, with the seed and the
// steps that led there; RV_PAGOS_SEMILLA=<seed> runs that one sequence alone.
#include "ArnesPagos.h"
#include "ImportesPrueba.h"
#include "PruebaLotes.h"
#include "ReferenciaTotales.h"

#include "vouchers/payments/FrmCotiz.h"
#include "vouchers/payments/FrmDatosTarjeta.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace prueba_lotes;

namespace {

constexpr int kCuenta = 0, kBanco = 2, kSerie = 4, kNumero = 5, kVencimiento = 6, kImporte = 7, kClearing = 8,
              kSocio = 9, kMoneda = 16, kCotizacion = 17;

// ---------------------------------------------------------------------------------------------------
// Exact decimals: a value times 10^12 in 128 bits, so that a quantity and a rate of six decimals each
// multiply without loss.

using Exacto = __int128;
constexpr int kDecimales = 12;

constexpr Exacto Potencia(int n) {
    Exacto p = 1;
    while (n-- > 0) p *= 10;
    return p;
}
constexpr Exacto kUno = Potencia(kDecimales);

// A number as typed or shown: blanks around, an optional "-", the digits 0-9 with at most one decimal sign
// ("." or ","), at most twelve decimals. `decimales` receives how many were written.
std::optional<Exacto> LeerExacto(const QString& texto, int* decimales = nullptr) {
    const QString t = texto.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && t[i] == u'-') {
        negativo = true;
        ++i;
    }
    Exacto entero = 0, fraccion = 0;
    int digitosEnteros = 0, digitosDecimales = 0;
    bool signo = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' || c == u',') {
            if (signo) return std::nullopt;
            signo = true;
            continue;
        }
        if (c < u'0' || c > u'9') return std::nullopt;
        const int v = c.unicode() - u'0';
        if (signo) {
            if (digitosDecimales == kDecimales) return std::nullopt;
            fraccion = fraccion * 10 + v;
            ++digitosDecimales;
        } else {
            if (digitosEnteros == 20) return std::nullopt;
            entero = entero * 10 + v;
            ++digitosEnteros;
        }
    }
    if (digitosEnteros + digitosDecimales == 0) return std::nullopt;
    if (decimales) *decimales = digitosDecimales;
    const Exacto v = entero * kUno + fraccion * Potencia(kDecimales - digitosDecimales);
    return negativo ? -v : v;
}

// One sign written once between 1 to 3 digits (the first not 0) and exactly 3 digits: "1.250" may be 1250 or
// 1.25, so a box refuses it and asks for the number without a thousands sign.
bool Ambiguo(const QString& texto) {
    QString t = texto.trimmed();
    if (t.startsWith(u'-') || t.startsWith(u'+')) t = t.mid(1);
    const qsizetype signos = t.count(u'.') + t.count(u',');
    if (signos != 1) return false;
    const qsizetype k = std::max(t.indexOf(u'.'), t.indexOf(u','));
    const QString entera = t.left(k), fraccion = t.mid(k + 1);
    return entera.size() >= 1 && entera.size() <= 3 && entera[0] != u'0' && fraccion.size() == 3;
}

// To `n` decimals, half to the even digit.
Exacto Redondear(Exacto v, int n) {
    const Exacto paso = Potencia(kDecimales - n);
    const bool negativo = v < 0;
    Exacto a = negativo ? -v : v;
    Exacto q = a / paso;
    const Exacto resto = a % paso;
    if (resto * 2 > paso || (resto * 2 == paso && q % 2 == 1)) ++q;
    a = q * paso;
    return negativo ? -a : a;
}

// Exact for six decimals by six; the whole part apart, so that fifteen whole digits by four do not overflow.
Exacto Producto(Exacto a, Exacto b) { return a / kUno * b + a % kUno * b / kUno; }

std::string Texto(Exacto v) {
    const bool negativo = v < 0;
    Exacto a = negativo ? -v : v;
    std::string entero;
    Exacto e = a / kUno;
    do {
        entero.insert(entero.begin(), static_cast<char>('0' + static_cast<int>(e % 10)));
        e /= 10;
    } while (e > 0);
    std::string fraccion;
    Exacto f = a % kUno;
    for (int i = 0; i < kDecimales; ++i) {
        fraccion.insert(fraccion.begin(), static_cast<char>('0' + static_cast<int>(f % 10)));
        f /= 10;
    }
    while (fraccion.size() > 2 && fraccion.back() == '0') fraccion.pop_back();
    return (negativo ? "-" : "") + entero + "." + fraccion;
}

std::string Opcional(const std::optional<Exacto>& v) { return v ? Texto(*v) : std::string("(nada)"); }

// ---------------------------------------------------------------------------------------------------
// Card numbers

// The digits of a text in order, read by their value whatever their script, whatever stands between them.
QString DigitosDe(const QString& texto) {
    QString digitos;
    for (const char32_t c : texto.toUcs4())
        if (QChar::category(c) == QChar::Number_DecimalDigit) digitos += QChar(u'0' + QChar::digitValue(c));
    return digitos;
}

// The Luhn check of a run of digits (its last digit the check digit).
bool PasaLuhn(const QString& digitos) {
    int suma = 0;
    bool doble = false;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        int v = digitos[i].digitValue();
        if (doble && (v *= 2) > 9) v -= 9;
        suma += v;
        doble = !doble;
    }
    return suma % 10 == 0;
}

// The text holds the number, or thirteen of its digits in a row, whatever stands between them.
bool TieneNumeroEntero(const QString& texto, const QString& numero) {
    const QString digitos = DigitosDe(texto);
    for (qsizetype i = 0; i + 13 <= numero.size(); ++i)
        if (digitos.contains(numero.mid(i, 13))) return true;
    return false;
}

// The text holds a card number: 13 to 19 of its digits in a row (whatever stands between them) that pass
// the Luhn check.
bool PareceTarjeta(const QString& texto) {
    const QString digitos = DigitosDe(texto);
    for (qsizetype i = 0; i + 13 <= digitos.size(); ++i)
        for (qsizetype largo = 13; largo <= 19 && i + largo <= digitos.size(); ++largo)
            if (PasaLuhn(digitos.mid(i, largo))) return true;
    return false;
}

using Azar = std::mt19937;
int Uno(Azar& azar, int n) { return static_cast<int>(azar() % static_cast<unsigned>(n)); }

QString NumeroDeTarjeta(Azar& azar) {
    const int largos[] = {13, 14, 15, 15, 16, 16, 16, 16, 17, 18, 19};
    const int largo = largos[Uno(azar, 11)];
    QString n(QChar(u'3' + Uno(azar, 4)));
    while (n.size() < largo - 1) n += QChar(u'0' + Uno(azar, 10));
    for (int v = 0; v < 10; ++v)
        if (PasaLuhn(n + QChar(u'0' + v))) return n + QChar(u'0' + v);
    return n;
}

// The digit `v` in the script whose zero is `cero` (a code point, beyond the first plane too).
QString Digito(char32_t cero, int v) {
    const char32_t c = cero + static_cast<char32_t>(v);
    return QString::fromUcs4(&c, 1);
}

// A card number spelled as people and readers write it. `forma` names the spelling.
QString Grafia(const QString& numero, Azar& azar, std::string& forma) {
    // Groups of four, or 4-6-5 for fifteen digits.
    QStringList grupos;
    if (numero.size() == 15 && Uno(azar, 2) == 0) {
        grupos << numero.left(4) << numero.mid(4, 6) << numero.mid(10);
    } else {
        for (qsizetype i = 0; i < numero.size(); i += 4) grupos << numero.mid(i, 4);
    }
    const auto enEscritura = [&](const QString& g, char32_t cero) {
        QString r;
        for (QChar c : g) r += Digito(cero, c.digitValue());
        return r;
    };
    const auto unidos = [&](const QString& sep, char32_t cero = U'0') {
        QStringList g;
        for (const QString& x : grupos) g << enEscritura(x, cero);
        return g.join(sep);
    };
    switch (Uno(azar, 20)) {
    case 0: forma = "seguidos"; return numero;
    case 1: forma = "puntos"; return unidos(QStringLiteral("."));
    case 2: forma = "barras"; return unidos(QStringLiteral("/"));
    case 3: forma = "dos blancos"; return unidos(QStringLiteral("  "));
    case 4: forma = "blanco guion blanco"; return unidos(QStringLiteral(" - "));
    case 5: forma = "guiones bajos"; return unidos(QStringLiteral("_"));
    case 6: forma = "comas"; return unidos(QStringLiteral(","));
    case 7: forma = "ancho completo"; return unidos(QStringLiteral(" "), U'\uFF10');
    case 8: forma = "arábigo-índicos"; return unidos(QStringLiteral("-"), U'\u0660');
    case 9: forma = "arábigo-índicos extendidos"; return unidos(QString(), U'\u06F0');
    case 10: forma = "devanagari"; return unidos(QStringLiteral("."), U'\u0966');
    case 11: forma = "matemáticos (fuera del primer plano)"; return unidos(QStringLiteral(" "), U'\U0001D7D8');
    case 12: {
        forma = "escrituras y separadores mezclados";
        const char32_t ceros[] = {U'0', U'\uFF10', U'\u0660', U'\u06F0', U'\u0966', U'\u09E6'};
        const char* seps[] = {" ", ".", "-", "/", "_", ",", " - ", "..", " / ", "   ", ".-."};
        QString r;
        for (qsizetype i = 0; i < grupos.size(); ++i) {
            if (i > 0) r += QString::fromLatin1(seps[Uno(azar, 11)]);
            r += enEscritura(grupos[i], ceros[Uno(azar, 6)]);
        }
        return r;
    }
    case 13: forma = "dentro de un texto"; return QStringLiteral("tarjeta ") + unidos(QStringLiteral(".")) + QStringLiteral(" ok");
    // Groups far apart: no rule of how close two digits stand lets a number through.
    case 14: forma = "dobles guiones"; return unidos(QStringLiteral(" -- "));
    case 15: forma = "una palabra entre grupos"; return unidos(QStringLiteral(" (visa) "));
    case 16: forma = "cuatro puntos"; return unidos(QStringLiteral("...."));
    case 17: {
        forma = "palabras entre grupos";
        const char* palabras[] = {" pago en ", " cuotas sin interes ", " ok gracias ", " / "};
        QString r = grupos.value(0);
        for (qsizetype i = 1; i < grupos.size(); ++i) r += QString::fromLatin1(palabras[Uno(azar, 4)]) + grupos[i];
        return r;
    }
    case 18: {
        forma = "pegado en dos renglones";   // the line end typed as Enter where the box keeps the focus
        const qsizetype mitad = (grupos.size() + 1) / 2;
        return QStringLiteral("tarjeta ") + grupos.mid(0, mitad).join(u' ') + QStringLiteral("\n        ") +
               grupos.mid(mitad).join(u' ');
    }
    default: forma = "blancos"; return unidos(QStringLiteral(" "));
    }
}

// Numbers that are no card's, as people write them in observations, coupons and authorisations: invoice
// and delivery-note numbers, dates, phone numbers, tax ids (at most `largo` characters). Most hold 13 to
// 18 digits in all; none holds a run of 13 to 19 digits that passes the Luhn check.
QString TextoSinTarjeta(Azar& azar, int largo) {
    const auto n = [&](int digitos) {
        QString t;
        for (int i = 0; i < digitos; ++i) t += QChar(u'0' + Uno(azar, 10));
        return t;
    };
    const auto dosCifras = [&](int maximo) { return QStringLiteral("%1").arg(1 + Uno(azar, maximo), 2, 10, QLatin1Char('0')); };
    QString t = QStringLiteral("Factura A 0001-00012345");
    for (int intento = 0; intento < 2000; ++intento) {
        const QString partes[] = {
            QStringLiteral("Factura A ") + n(4) + u'-' + n(8),
            QStringLiteral("0001-") + n(9),
            QStringLiteral("del ") + dosCifras(28) + u'/' + dosCifras(12) + QStringLiteral("/20") + n(2),
            QStringLiteral("vence ") + dosCifras(28) + u'/' + dosCifras(12),
            QStringLiteral("tel. 011 ") + n(4) + u'-' + n(4),
            QStringLiteral("+54 9 11 ") + n(4) + u'-' + n(4),
            QStringLiteral("tel. ") + n(4) + u'-' + n(4),
            QStringLiteral("CUIT 20-") + n(8) + u'-' + n(1),
            QStringLiteral("remito R ") + n(4) + u'-' + n(8),
        };
        QStringList elegidas;
        const int cuantas = 1 + Uno(azar, 3);
        for (int i = 0; i < cuantas; ++i) elegidas << partes[Uno(azar, 9)];
        const QString candidato = elegidas.join(QStringLiteral(", "));
        const qsizetype digitos = DigitosDe(candidato).size();
        if (candidato.size() <= largo && digitos <= 18 && (digitos >= 13 || Uno(azar, 10) == 0) &&
            !PareceTarjeta(candidato))
            return candidato;
    }
    return t;
}

// Typed into the focused box as a keyboard does. A text of two lines (a wrapped paste) comes in with Enter
// between them where the box keeps the focus on Enter (`renglones`: the observations), and otherwise with
// the line end left out.
void TeclearTexto(const QString& texto, bool renglones = false) {
    const QStringList lineas = texto.split(u'\n');
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        if (i > 0 && renglones) Enter();
        EscribirCaracteres(lineas[i]);
    }
}

// ---------------------------------------------------------------------------------------------------
// What the reference keeps of a row: what was typed into it (or computed from what was typed, the
// amount of a foreign-currency row), which must stay there.

struct FilaTecleada {
    QString cuenta;
    std::optional<Exacto> importe, cotizacion;
    QString banco, serie, numero;
    bool Vacia() const {
        return cuenta.isEmpty() && !importe && !cotizacion && banco.isEmpty() && serie.isEmpty() && numero.isEmpty();
    }
    std::string Describir() const {
        std::string s;
        if (!cuenta.isEmpty()) s += "cuenta " + cuenta.toStdString() + " ";
        if (importe) s += "importe " + Texto(*importe) + " ";
        if (cotizacion) s += "cotización " + Texto(*cotizacion) + " ";
        if (!banco.isEmpty()) s += "banco " + banco.toStdString() + " ";
        if (!serie.isEmpty()) s += "serie " + serie.toStdString() + " ";
        if (!numero.isEmpty()) s += "número " + numero.toStdString() + " ";
        return s;
    }
};

QString SinCerosAdelante(QString n) {
    n = n.trimmed();
    while (n.size() > 1 && n.startsWith(u'0')) n.remove(0, 1);
    return n;
}

// The small windows answered as the current step planned.
struct PlanCotizacion {
    QString cotizacion, cantidad;   // typed
    bool visto = false, aceptado = false, mensajes = false;
    QString cajaCotizacion, cajaCantidad;   // what the boxes held when OK was pressed
};
struct PlanTarjeta {
    std::array<QString, 5> textos{QStringLiteral("1234"), QStringLiteral("77"), QStringLiteral("3"),
                                  QStringLiteral("A1"), QString()};
    std::array<bool, 5> conEnter{};
    bool visto = false, aceptado = false;
};
const char* const kCajasTarjeta[] = {"SOCIO", "CUPONNRO", "CUOTAS", "AUTORIZACION", "OBSERVACIONES"};

enum class Tema { Filas, Moneda, Tarjetas, Cheques };

struct Secuencia {
    uint32_t semilla = 0;
    Azar azar;
    Exacto debitos = 0;
    std::vector<std::string> pasos;
    std::set<std::string> anotadas;
    std::vector<FilaTecleada> filas;   // one per data row, in the grid's order
    bool siguiendoTecleado = true;
    std::optional<Exacto> descuento;   // the discount granted that counts
    QStringList numeros;               // card numbers typed so far
    std::optional<PlanCotizacion> cotizacion;
    std::optional<PlanTarjeta> tarjeta;
};

struct Informe {
    int veces = 0;
    std::vector<std::string> ejemplos;
};

// ---------------------------------------------------------------------------------------------------

class PagosReferencia : public ArnesPagos {
protected:
    // The dialog the steps work on: the test's own, or the one a display of the totals class shows.
    FrmMvVentasTotales* D() { return enUso_ ? enUso_ : d.get(); }

    FlexGrid& G() { return *D()->MSFlexGrid2; }
    TextBox& E() { return *D()->txtEdit2; }
    QString Celda(int r, int c) { return G().TextMatrix(r, c); }
    int Filas() { return G().Rows() - 1; }
    void Ir(int r, int c) {
        QApplication::setActiveWindow(D());
        IrACelda(G(), r, c);
    }
    void Activar() {
        QApplication::setActiveWindow(D());
        DoEvents();
    }
    // The open editor closed without writing, as a user leaves a refused cell.
    void CerrarEditor() {
        Activar();
        if (E().Visible() && QApplication::focusWidget() == &E()) Escape();
        Activar();
    }
    void Aceptar() {
        int k = vb::vbKeyF2;
        D()->Form_KeyDown(k, 0);
        DoEvents();
    }
    bool HuboAviso() {
        for (const MensajeMostrado& m : Mostrados())
            if (m.titulo == kAviso) return true;
        return false;
    }
    bool TieneCuenta(int r) { return !Celda(r, kCuenta).trimmed().isEmpty(); }
    bool Extranjera(int r) {
        const auto m = LeerExacto(Celda(r, kMoneda));
        return m && *m > kUno;
    }
    // The amount of a row as the reference reads it: empty is 0; nothing when it is no amount.
    std::optional<Exacto> ImporteDe(int r) {
        const QString t = Celda(r, kImporte);
        if (t.trimmed().isEmpty()) return Exacto(0);
        return LeerExacto(t);
    }
    // The sum of the rows that have an account; nothing when one of them holds no amount.
    std::optional<Exacto> SumaConCuenta() {
        Exacto s = 0;
        for (int r = 1; r <= Filas(); ++r) {
            if (!TieneCuenta(r)) continue;
            const auto v = ImporteDe(r);
            if (!v) return std::nullopt;
            s += *v;
        }
        return s;
    }

    // What the rows a person typed pay: the rows with an account, but a proposed one nobody typed into (it is
    // the open balance, not a payment); nothing when one of them holds no amount, or when the reference no
    // longer follows what was typed.
    std::optional<Exacto> Pagado(Secuencia& s) {
        if (!s.siguiendoTecleado) return std::nullopt;
        const std::vector<int> propuestas = FilasPropuestas(s);
        Exacto p = 0;
        for (int r = 1; r <= Filas(); ++r) {
            if (!TieneCuenta(r) || std::find(propuestas.begin(), propuestas.end(), r) != propuestas.end()) continue;
            const auto v = ImporteDe(r);
            if (!v) return std::nullopt;
            p += *v;
        }
        return p;
    }

    std::string Volcado() {
        std::ostringstream o;
        if (!D()) return "\n      (sin ventana)";
        for (int r = 1; r <= Filas(); ++r) {
            o << "\n      fila " << r << ":";
            for (int c : {0, 1, 2, 4, 5, 6, 7, 9, 10, 11, 12, 13, 16, 17}) o << " [" << Celda(r, c).toStdString() << "]";
        }
        o << "\n      cajas: Comprobantes [" << D()->TxtTot_Debitos->Text().toStdString() << "] Total Medios de Pago ["
          << D()->TxtTot_Cobrado->Text().toStdString() << "] Descuentos [" << D()->TxtTot_Descuentos->Text().toStdString()
          << "] Anticipo [" << D()->TxtAnticipo->Text().toStdString() << "]";
        if (!TextosMostrados().isEmpty())
            o << "\n      mensajes: " << TextosMostrados().join(QStringLiteral(" / ")).toStdString();
        return o.str();
    }

    void Anotar(Secuencia& s, const std::string& regla, const std::string& detalle) {
        if (!s.anotadas.insert(regla).second) return;
        Informe& i = informe_[regla];
        ++i.veces;
        if (i.ejemplos.size() >= 3) return;
        std::ostringstream o;
        o << "  semilla " << s.semilla << ", comprobantes " << Texto(s.debitos) << "\n    pasos:";
        for (const std::string& p : s.pasos) o << "\n      " << p;
        o << "\n    " << detalle << Volcado();
        i.ejemplos.push_back(o.str());
    }

    // ---- the checks after every step ----

    // What was typed stands where it was typed: row by row while the rows line up; else (rows added
    // elsewhere than at the end) the typed rows, in their order, among the grid's.
    bool Coincide(const FilaTecleada& f, int r) {
        if (!f.cuenta.isEmpty() && Celda(r, kCuenta).trimmed() != f.cuenta) return false;
        if (f.importe && ImporteDe(r) != f.importe) return false;
        if (f.cotizacion && LeerExacto(Celda(r, kCotizacion)) != f.cotizacion) return false;
        if (!f.banco.isEmpty() && Celda(r, kBanco).trimmed() != f.banco) return false;
        if (!f.serie.isEmpty() && Celda(r, kSerie).trimmed().compare(f.serie, Qt::CaseInsensitive) != 0) return false;
        if (!f.numero.isEmpty() && SinCerosAdelante(Celda(r, kNumero)) != SinCerosAdelante(f.numero)) return false;
        return true;
    }
    void ComprobarTecleado(Secuencia& s) {
        const int n = Filas();
        while (static_cast<int>(s.filas.size()) < n) s.filas.emplace_back();
        if (!s.siguiendoTecleado) {
            s.filas.assign(n, FilaTecleada());
            return;
        }
        bool enSuSitio = static_cast<int>(s.filas.size()) == n;
        for (int r = 1; enSuSitio && r <= n; ++r) enSuSitio = Coincide(s.filas[r - 1], r);
        if (enSuSitio) return;
        std::vector<FilaTecleada> nuevas(n);
        int r = 1;
        for (const FilaTecleada& f : s.filas) {
            if (f.Vacia()) continue;
            while (r <= n && !Coincide(f, r)) ++r;
            if (r > n) {
                Anotar(s, "tecleado", "lo tecleado ya no está: " + f.Describir());
                s.siguiendoTecleado = false;
                s.filas.assign(n, FilaTecleada());
                return;
            }
            nuevas[r - 1] = f;
            ++r;
        }
        s.filas = nuevas;
    }
    void ComprobarTotal(Secuencia& s, const std::string& momento) {
        const auto suma = SumaConCuenta();
        if (!suma) {
            Anotar(s, "total", momento + ": una fila con cuenta no tiene un importe legible");
            return;
        }
        const auto mostrado = LeerExacto(D()->TxtTot_Cobrado->Text());
        const Exacto conDescuento = *suma + (s.descuento ? *s.descuento : 0);
        // A discount that the rows' later payments left above the balance may count or not until the accept.
        const bool dudoso = s.descuento && *s.descuento > s.debitos - *suma;
        if (mostrado == conDescuento || (dudoso && mostrado == *suma)) return;
        Anotar(s, "total", momento + ": Total Medios de Pago " + Opcional(mostrado) + ", las filas con cuenta suman " +
                               Texto(*suma) + " y los descuentos otorgados " + Opcional(s.descuento));
    }
    void ComprobarTarjetas(Secuencia& s, const std::string& momento) {
        if (s.numeros.isEmpty()) return;
        QStringList textos;
        for (int r = 1; r <= Filas(); ++r)
            for (int c = 0; c < G().Cols(); ++c) textos << Celda(r, c);
        for (TextBox* caja : {D()->TxtTot_Debitos, D()->TxtTot_Cobrado, D()->TxtTot_Creditos, D()->TxtTot_Descuentos, D()->TxtAnticipo})
            textos << caja->Text();
        for (const QString& t : textos)
            for (const QString& n : s.numeros)
                if (TieneNumeroEntero(t, n)) {
                    Anotar(s, "tarjeta", momento + ": el número " + n.toStdString() + " (o trece de sus dígitos seguidos) en \"" +
                                            t.toStdString() + "\"");
                    return;
                }
    }
    void Comprobar(Secuencia& s, const std::string& momento) {
        ComprobarTecleado(s);
        ComprobarTotal(s, momento);
        ComprobarTarjetas(s, momento);
        if (s.siguiendoTecleado && s.descuento) {
            const QString caja = D()->TxtTot_Descuentos->Text();
            if (LeerExacto(caja) != s.descuento)
                Anotar(s, "tecleado", momento + ": los descuentos otorgados " + Texto(*s.descuento) + " muestran \"" +
                                          caja.toStdString() + "\"");
        }
    }

    // ---- the steps ----

    void Paso(Secuencia& s, const std::string& texto) { s.pasos.push_back(texto); }

    // Types the text into cell (r, c) as a user does (the first key opens the cell) and leaves it with
    // Enter. True when the cell took it (the editor went on).
    bool TeclearCelda(int r, int c, const QString& texto) {
        Ir(r, c);
        TeclearTexto(texto);
        if (!E().Visible()) return false;   // the cell did not open
        Enter();
        return !(E().Visible() && EditorEn(r, c));
    }
    bool EditorEn(int r, int c) { return G().Row() == r && G().Col() == c; }

    // An account typed on row r.
    void PasoCuenta(Secuencia& s, int r, const QString& codigo) {
        while (static_cast<int>(s.filas.size()) < Filas()) s.filas.emplace_back();
        Paso(s, "cuenta " + codigo.toStdString() + " en la fila " + std::to_string(r));
        const QString antes = Celda(r, kCuenta).trimmed();
        const bool tomada = TeclearCelda(r, kCuenta, codigo);
        CerrarEditor();
        if (!tomada) return;
        FilaTecleada& f = s.filas[r - 1];
        // A new account takes nothing of the one before it: what was typed for that one goes. A row that
        // had none keeps the amount typed into it.
        if (!antes.isEmpty()) {
            f = FilaTecleada();
        } else if (f.importe && ImporteDe(r) != f.importe) {
            Anotar(s, "tecleado", "fila " + std::to_string(r) + ": la cuenta tecleada en una fila sin cuenta se llevó su importe " +
                                      Texto(*f.importe));
            f.importe.reset();
        }
        f.cuenta = codigo;
    }

    // A foreign-currency account: the currency window answered with the planned rate and quantity.
    void PasoMoneda(Secuencia& s, int r, const QString& codigo, const QString& cotizacion, const QString& cantidad) {
        Paso(s, "cuenta " + codigo.toStdString() + " en la fila " + std::to_string(r) + ", cotización '" +
                    cotizacion.toStdString() + "' por cantidad '" + cantidad.toStdString() + "'");
        s.cotizacion.emplace();
        s.cotizacion->cotizacion = cotizacion;
        s.cotizacion->cantidad = cantidad;
        TeclearCelda(r, kCuenta, codigo);
        const PlanCotizacion p = *s.cotizacion;
        s.cotizacion.reset();
        CerrarEditor();
        if (!p.visto) {
            Anotar(s, "cotizacion", "la ventana de la moneda no se abrió");
            return;
        }
        int decCot = 0, decCant = 0;
        const auto cot = LeerExacto(p.cajaCotizacion, &decCot);
        const auto cant = LeerExacto(p.cajaCantidad, &decCant);
        if ((cot != LeerExacto(cotizacion) || cant != LeerExacto(cantidad)) && !p.mensajes)
            Anotar(s, "cotizacion", "la ventana cambió lo tecleado sin decirlo: cotización '" + p.cajaCotizacion.toStdString() +
                                        "', cantidad '" + p.cajaCantidad.toStdString() + "'");
        if (!p.aceptado) {
            // Refused: only what the amount cannot keep (more than four decimals, a card number) or what may mean two
            // numbers may be refused.
            int dc = 0, dq = 0;
            LeerExacto(cotizacion, &dc);
            LeerExacto(cantidad, &dq);
            if (!(dc > 4 || dq > 4 || PareceTarjeta(cantidad) || PareceTarjeta(cotizacion) || Ambiguo(cotizacion) ||
                  Ambiguo(cantidad)))
                Anotar(s, "cotizacion", "la ventana rechazó una cotización y una cantidad que puede guardar");
            return;
        }
        FilaTecleada& f = s.filas[r - 1];
        f = FilaTecleada();
        f.cuenta = codigo;
        if (!cot || !cant) {
            Anotar(s, "cotizacion", "la ventana aceptó lo que no es un número");
            return;
        }
        const Exacto esperado = Redondear(Producto(*cant, *cot), 2);
        const auto importe = ImporteDe(r);
        const auto guardada = LeerExacto(Celda(r, kCotizacion));
        if (importe != esperado || guardada != cot)
            Anotar(s, "cotizacion", "fila " + std::to_string(r) + ": cantidad " + Texto(*cant) + " x cotización " +
                                        Texto(*cot) + " = " + Texto(Producto(*cant, *cot)) + ", al centavo " +
                                        Texto(esperado) + "; la fila tiene importe " + Opcional(importe) +
                                        " y cotización " + Opcional(guardada));
        f.importe = importe;
        f.cotizacion = guardada;
    }

    // An amount typed into row r.
    void PasoImporte(Secuencia& s, int r, const QString& texto) {
        while (static_cast<int>(s.filas.size()) < Filas()) s.filas.emplace_back();
        const bool conCuenta = TieneCuenta(r);
        Paso(s, "importe '" + texto.toStdString() + "' en la fila " + std::to_string(r) +
                    (conCuenta ? "" : " (sin cuenta)"));
        const QString antes = Celda(r, kImporte);
        const bool tomado = TeclearCelda(r, kImporte, texto);
        const bool aviso = HuboAviso() || !TextosMostrados().isEmpty();
        CerrarEditor();
        if (PareceTarjeta(texto)) {
            if (tomado || !aviso || Celda(r, kImporte) != antes)
                Anotar(s, "tarjeta en importe", "fila " + std::to_string(r) + ": '" + texto.toStdString() + "' " +
                                                    (tomado ? "tomado como importe" : "rechazado") +
                                                    (aviso ? "" : " sin un mensaje") + ", la celda tiene \"" +
                                                    Celda(r, kImporte).toStdString() + "\" (tenía \"" +
                                                    antes.toStdString() + "\")");
            return;
        }
        if (tomado) s.filas[r - 1].importe = LeerExacto(texto).value_or(0);
    }

    // A row without an account inserted below row r, and an amount typed into it: now and then the open
    // balance as the tab shows it, which leaves nothing for the cash proposal to take.
    void PasoFilaSinCuenta(Secuencia& s, int r, QString texto) {
        if (Uno(s.azar, 3) == 0) {
            const auto cobrado = LeerExacto(D()->TxtTot_Cobrado->Text());
            if (cobrado && s.debitos - *cobrado > 0) texto = QString::fromStdString(Texto(s.debitos - *cobrado));
        }
        Paso(s, "insertar bajo la fila " + std::to_string(r));
        Ir(r, kCuenta);
        prueba::Tecla(Qt::Key_Insert);
        DoEvents();
        s.filas.insert(s.filas.begin() + r, FilaTecleada());
        ComprobarTecleado(s);
        PasoImporte(s, r + 1, texto);
    }

    // Delete on row r: the row goes, or is blanked when it is the only one.
    void Suprimir(Secuencia& s, int r) {
        const int antes = Filas();
        Ir(r, kCuenta);
        prueba::Tecla(Qt::Key_Delete);
        DoEvents();
        if (antes > 1 && r - 1 < static_cast<int>(s.filas.size()))
            s.filas.erase(s.filas.begin() + (r - 1));
        else if (!s.filas.empty())
            s.filas[0] = FilaTecleada();
    }
    void PasoSuprimir(Secuencia& s, int r) {
        Paso(s, "suprimir la fila " + std::to_string(r));
        Suprimir(s, r);
    }

    void PasoInsertar(Secuencia& s, int r) {
        Paso(s, "insertar bajo la fila " + std::to_string(r));
        Ir(r, kCuenta);
        prueba::Tecla(Qt::Key_Insert);
        DoEvents();
        s.filas.insert(s.filas.begin() + r, FilaTecleada());
    }

    // The discounts granted box given the text and left with Enter.
    void Descuentos(const QString& texto) {
        Activar();
        D()->TxtTot_Descuentos->SetFocus();
        D()->TxtTot_Descuentos->Text(texto);
        Enter();
        DoEvents();
    }

    // The discounts granted typed and left with Enter.
    void PasoDescuento(Secuencia& s) {
        const auto pagado = Pagado(s);
        const auto conCuenta = SumaConCuenta();
        if (!pagado || !conCuenta) return;
        const Exacto saldo = s.debitos - *pagado;
        const Exacto centavo = kUno / 100;
        std::vector<Exacto> opciones = {saldo, saldo + centavo, saldo + 50 * kUno,
                                        Redondear(Exacto(1 + Uno(s.azar, 4000)) * kUno / 100, 2)};
        if (saldo > centavo) opciones.push_back(saldo - centavo);
        if (saldo > 0) opciones.push_back(Redondear(saldo / 2, 2));
        Exacto valor = opciones[Uno(s.azar, static_cast<int>(opciones.size()))];
        if (valor < 0) valor = -valor;
        if (valor == 0) valor = centavo;
        QString texto = QString::fromStdString(Texto(valor));
        if (Uno(s.azar, 3) == 0) texto.replace(u'.', u',');
        Paso(s, "descuentos otorgados '" + texto.toStdString() + "' (saldo " + Texto(saldo) + ")");
        Descuentos(texto);
        const bool rechazado = !TextosMostrados().isEmpty();
        ComprobarTecleado(s);
        const auto despues = Pagado(s);
        if (!rechazado) {
            // Taken: it may not make an advance of what the customer never paid.
            if (despues && valor > s.debitos - *despues)
                Anotar(s, "descuento", "descuentos otorgados " + Texto(valor) + " tomados con un saldo de " +
                                           Texto(s.debitos - *despues));
            s.descuento = valor;
        } else {
            if (valor <= s.debitos - *conCuenta)
                Anotar(s, "descuento", "descuentos otorgados " + Texto(valor) + " rechazados dentro del saldo " +
                                           Texto(s.debitos - *conCuenta));
            // The refused text taken away: the box empty, nothing granted.
            Descuentos(QString());
            s.descuento.reset();
        }
    }

    // A card number spelled one way or another typed into a cell that opens for it.
    void PasoTarjetaEnCelda(Secuencia& s, int r, int c) {
        const QString numero = NumeroDeTarjeta(s.azar);
        std::string forma;
        QString texto = Grafia(numero, s.azar, forma);
        s.numeros << numero;
        // A reader that sends the number alone: digits only, half the time in an amount cell.
        if (c == kImporte && Uno(s.azar, 2) == 0) texto = numero;
        if (c == kImporte) return PasoImporte(s, r, texto);
        Paso(s, "tarjeta " + numero.toStdString() + " (" + forma + ") '" + texto.toStdString() + "' en la celda (" +
                    std::to_string(r) + ", " + std::to_string(c) + ")");
        Ir(r, c);
        Enter();   // opens the cell with its own text
        if (E().Visible()) {
            E().selectAll();
            TeclearTexto(texto);
            Enter();
        }
        CerrarEditor();
    }

    // A card account's amount: the card window answered with the planned boxes.
    void PasoTarjetaEnCajas(Secuencia& s, int r, bool conNumeros) {
        PlanTarjeta plan;
        std::string descripcion;
        // Numbers that are no card's in the coupon, the authorisation and the observations: kept as typed.
        std::map<int, QString> sinTarjeta;
        for (int caja : {1, 3, 4})
            if (Uno(s.azar, 4) == 0) {
                sinTarjeta[caja] = TextoSinTarjeta(s.azar, caja == 4 ? 120 : 20);
                plan.textos[static_cast<size_t>(caja)] = sinTarjeta[caja];
                descripcion += std::string(" ") + kCajasTarjeta[caja] + "='" + sinTarjeta[caja].toStdString() + "' (sin tarjeta)";
            }
        if (conNumeros) {
            const int veces = 1 + Uno(s.azar, 2);
            for (int v = 0; v < veces; ++v) {
                const int caja = Uno(s.azar, 5);
                sinTarjeta.erase(caja);
                const QString numero = NumeroDeTarjeta(s.azar);
                std::string forma;
                QString texto = Grafia(numero, s.azar, forma);
                if (caja == 4 && Uno(s.azar, 2) == 0) texto = QStringLiteral("pago ") + texto + QStringLiteral(" ok");
                s.numeros << numero;
                plan.textos[caja] = texto;
                plan.conEnter[caja] = Uno(s.azar, 2) == 0;
                descripcion += std::string(" ") + kCajasTarjeta[caja] + "='" + texto.toStdString() + "' (" + forma + ")";
            }
        }
        const QString importe = QString::number(1 + Uno(s.azar, 300));
        Paso(s, "cuenta 5 (tarjeta) en la fila " + std::to_string(r) + ", importe " + importe.toStdString() +
                    ", datos:" + (descripcion.empty() ? std::string(" corrientes") : descripcion));
        PasoCuenta(s, r, QStringLiteral("5"));
        s.pasos.pop_back();
        s.tarjeta = plan;
        PasoImporte(s, r, importe);
        s.pasos.pop_back();
        // A window refused (instalments that are no number, a card number among them) keeps nothing.
        const bool aceptado = s.tarjeta->visto && s.tarjeta->aceptado;
        s.tarjeta.reset();
        if (!aceptado || r > Filas() || Celda(r, kCuenta).trimmed() != "5") return;
        for (const auto& [caja, texto] : sinTarjeta)
            if (Celda(r, kSocio + caja) != texto.trimmed())
                Anotar(s, "sin tarjeta", "fila " + std::to_string(r) + ": " + kCajasTarjeta[caja] + " '" + texto.toStdString() +
                                             "', que no es un número de tarjeta, guardado como \"" +
                                             Celda(r, kSocio + caja).toStdString() + "\"");
    }

    // A customer's cheque on row r, cell by cell; a number refused ends it there.
    void PasoCheque(Secuencia& s, int r, const QString& banco, const QString& serie, const QString& numero,
                    const QString& importe) {
        Paso(s, "cheque de cliente en la fila " + std::to_string(r) + ": banco " + banco.toStdString() + ", serie " +
                    serie.toStdString() + ", número " + numero.toStdString() + ", importe " + importe.toStdString());
        // Another row holding the same cheque, as the reference tells one.
        bool repetido = false;
        for (int o = 1; o <= Filas(); ++o)
            repetido = repetido || (o != r && ChequeDeFila(o) == ClaveCheque(banco, serie, numero));
        FilaTecleada& f = s.filas[r - 1];
        const QString antes = Celda(r, kCuenta).trimmed();
        if (!TeclearCelda(r, kCuenta, QStringLiteral("3"))) return CerrarEditor();
        if (!antes.isEmpty()) f = FilaTecleada();
        f.cuenta = QStringLiteral("3");
        const std::pair<int, QString> celdas[] = {{kBanco, banco}, {kSerie, serie}, {kNumero, numero}};
        for (const auto& [c, texto] : celdas) {
            if (G().Row() != r || G().Col() != c) return CerrarEditor();
            EscribirCaracteres(texto);
            Enter();
            if (E().Visible() && EditorEn(r, c)) {
                if (c == kNumero && !repetido)
                    Anotar(s, "cheque repetido", "un número que ninguna otra fila tiene, rechazado");
                return CerrarEditor();
            }
            if (c == kBanco) s.filas[r - 1].banco = texto;
            if (c == kSerie) s.filas[r - 1].serie = texto;
            if (c == kNumero) {
                s.filas[r - 1].numero = texto;
                if (repetido)
                    Anotar(s, "cheque repetido", "fila " + std::to_string(r) + ": el cheque de otra fila, tomado");
            }
        }
        if (G().Row() == r && G().Col() == kVencimiento) {
            EscribirCaracteres(QStringLiteral("30/12/2026"));
            Enter();
        }
        if (G().Row() == r && G().Col() == kImporte && !E().Visible()) {
            EscribirCaracteres(importe);
            Enter();
            if (!(E().Visible() && EditorEn(r, kImporte))) s.filas[r - 1].importe = LeerExacto(importe);
        }
        CerrarEditor();
    }

    // ---- the accept ----

    // A customer's cheque as the reference tells one: bank, series without regard to case, number without
    // its leading zeros.
    static QString ClaveCheque(const QString& banco, const QString& serie, const QString& numero) {
        return banco.trimmed() + u'|' + serie.trimmed().toUpper() + u'|' + SinCerosAdelante(numero);
    }
    // Row r's customer cheque (account 3 with its bank and number), empty when it holds none.
    QString ChequeDeFila(int r) {
        if (Celda(r, kCuenta).trimmed() != "3" || Celda(r, kBanco).trimmed().isEmpty() ||
            Celda(r, kNumero).trimmed().isEmpty())
            return {};
        return ClaveCheque(Celda(r, kBanco), Celda(r, kSerie), Celda(r, kNumero));
    }
    bool ChequeIncompleto(int r) {
        return Celda(r, kCuenta).trimmed() == "3" &&
               (ChequeDeFila(r).isEmpty() || Celda(r, kVencimiento).trimmed().isEmpty());
    }

    // Why the reference refuses the grid as it stands ("" when it takes it): rows named by number.
    std::string MotivoDeRechazo(Secuencia& s, int* filaSinCuenta, bool* soloSinCuenta) {
        std::string motivo;
        *filaSinCuenta = 0;
        bool otros = false;
        std::set<std::string> cheques;
        for (int r = 1; r <= Filas(); ++r) {
            const auto v = ImporteDe(r);
            const bool conImporte = !v || *v != 0;
            if (!TieneCuenta(r)) {
                if (conImporte) {
                    if (*filaSinCuenta == 0) *filaSinCuenta = r;
                    motivo += "fila " + std::to_string(r) + " con importe y sin cuenta; ";
                }
                continue;
            }
            if (!conImporte || !v) {
                otros = true;
                motivo += "fila " + std::to_string(r) + " sin importe; ";
            }
            if (Celda(r, kCuenta).trimmed() == "3") {
                if (ChequeIncompleto(r)) {
                    otros = true;
                    motivo += "fila " + std::to_string(r) + " cheque incompleto; ";
                } else {
                    if (!cheques.insert(ChequeDeFila(r).toStdString()).second) {
                        otros = true;
                        motivo += "fila " + std::to_string(r) + " cheque repetido; ";
                    }
                }
            }
        }
        const auto pagado = Pagado(s);
        if (s.descuento && pagado && *s.descuento > std::max<Exacto>(0, s.debitos - *pagado)) {
            otros = true;
            motivo += "descuentos otorgados sobre el saldo; ";
        }
        *soloSinCuenta = *filaSinCuenta != 0 && !otros;
        return motivo;
    }

    // The accept, then (refused) the rows the reference refuses taken away and the accept again; what the
    // caller gets is checked.
    void AceptarYComprobar(Secuencia& s) {
        Paso(s, "aceptar (F2)");
        CerrarEditor();
        ServicioMensajes::LimpiarMostrados();
        int filaSinCuenta = 0;
        bool soloSinCuenta = false;
        const std::string motivo = MotivoDeRechazo(s, &filaSinCuenta, &soloSinCuenta);
        const bool habiaDuplicado = motivo.find("cheque repetido") != std::string::npos;
        const bool habiaDescuento = motivo.find("descuentos otorgados") != std::string::npos;
        Aceptar();
        if (reg.pAcepto) {
            if (filaSinCuenta)
                Anotar(s, "fila sin cuenta", "el aceptar tomó la fila " + std::to_string(filaSinCuenta) +
                                                 ", con importe y sin cuenta");
            if (habiaDuplicado) Anotar(s, "cheque repetido", "el aceptar tomó un cheque dos veces");
            if (habiaDescuento) Anotar(s, "descuento", "el aceptar tomó descuentos otorgados sobre el saldo");
        } else if (soloSinCuenta) {
            const QString esperado = QStringLiteral("Fila %1: Debe informar el Medio de Pago").arg(filaSinCuenta);
            if (!TextosMostrados().contains(esperado))
                Anotar(s, "fila sin cuenta", "el aceptar rechazado sin el mensaje \"" + esperado.toStdString() + "\"");
        }
        if (!D()->isVisible()) {
            Comprobar(s, "tras aceptar");
            return;
        }
        // Refused: the rows the reference refuses taken away, the discount emptied when above the balance.
        CerrarEditor();
        s.pasos.push_back("quitar lo que el aceptar no toma: " + (motivo.empty() ? std::string("nada") : motivo));
        for (int r = Filas(); r >= 1; --r) {
            const auto v = ImporteDe(r);
            const bool conImporte = !v || *v != 0;
            bool quitar = TieneCuenta(r) ? !v || !conImporte : conImporte;
            quitar = quitar || ChequeIncompleto(r);
            for (int o = 1; o < r && !quitar; ++o) quitar = !ChequeDeFila(r).isEmpty() && ChequeDeFila(o) == ChequeDeFila(r);
            if (quitar) Suprimir(s, r);
        }
        const auto pagado = Pagado(s);
        if (s.descuento && pagado && *s.descuento > std::max<Exacto>(0, s.debitos - *pagado)) {
            Descuentos(QString());
            s.descuento.reset();
        }
        CerrarEditor();
        Comprobar(s, "antes de aceptar de nuevo");
        bool conCuenta = false;
        for (int r = 1; r <= Filas(); ++r) conCuenta = conCuenta || TieneCuenta(r);
        if (!conCuenta) return;
        ServicioMensajes::LimpiarMostrados();
        Aceptar();
        if (D()->isVisible()) {
            Anotar(s, "aceptar", "el aceptar rechazó filas que la referencia toma");
            return;
        }
        Comprobar(s, "tras aceptar");
    }

    // ---- one sequence ----

    QString Importe(Azar& azar) {
        const int centavos = 1 + Uno(azar, 50000);
        QString t = QString::fromStdString(Texto(Exacto(centavos) * kUno / 100));
        if (t.endsWith(QStringLiteral(".00"))) t.chop(3);
        if (Uno(azar, 4) == 0) t.replace(u'.', u',');
        if (Uno(azar, 10) == 0) t.prepend(u'-');
        return t;
    }
    // A number of 0 to `enteros` whole digits and 0 to 6 decimals, never 0.
    QString Decimal(Azar& azar, int maximo) {
        const int decimales = Uno(azar, 7);
        QString t = QString::number(Uno(azar, maximo));
        if (decimales > 0) {
            t += Uno(azar, 4) == 0 ? u',' : u'.';
            for (int i = 0; i < decimales; ++i) t += QChar(u'0' + Uno(azar, 10));
        }
        if (LeerExacto(t) == Exacto(0)) t += decimales > 0 ? QStringLiteral("1") : QStringLiteral(".5");
        return t;
    }
    int FilaAlAzar(Secuencia& s) { return 1 + Uno(s.azar, Filas()); }
    // A row whose amount cell opens (not a foreign-currency row), or 0.
    int FilaConImporte(Secuencia& s) {
        std::vector<int> r;
        for (int f = 1; f <= Filas(); ++f)
            if (!Extranjera(f)) r.push_back(f);
        return r.empty() ? 0 : r[Uno(s.azar, static_cast<int>(r.size()))];
    }
    // A row without an account: the last one when it has none, else one inserted below the last.
    int FilaLibre(Secuencia& s) {
        if (!TieneCuenta(Filas())) return Filas();
        PasoInsertar(s, Filas());
        ComprobarTecleado(s);
        return Filas();
    }

    // Steps every theme has: accounts, amounts, rows without an account, rows in and out, discounts.
    void PasoComun(Secuencia& s) {
        Azar& a = s.azar;
        const int x = Uno(a, 100);
        if (x < 20) {
            const char* codigos[] = {"1", "7", "11", "8", "15", "1"};
            const int r = FilaAlAzar(s);
            PasoCuenta(s, r, QString::fromLatin1(codigos[Uno(a, 6)]));
        } else if (x < 45) {
            const int r = FilaConImporte(s);
            if (r) PasoImporte(s, r, Importe(a));
        } else if (x < 65) {
            const int r = FilaAlAzar(s);
            PasoFilaSinCuenta(s, r, Importe(a));
        } else if (x < 75) {
            PasoSuprimir(s, FilaAlAzar(s));
        } else if (x < 80) {
            PasoInsertar(s, FilaAlAzar(s));
        } else {
            PasoDescuento(s);
        }
    }

    void UnPaso(Secuencia& s, Tema tema) {
        Azar& a = s.azar;
        const int que = Uno(a, 100);
        switch (tema) {
        case Tema::Filas: PasoComun(s); break;
        case Tema::Moneda:
            if (que < 60) {
                const int r = Uno(a, 3) == 0 ? FilaLibre(s) : FilaAlAzar(s);
                const QString codigo = Uno(a, 3) == 0 ? QStringLiteral("12") : QStringLiteral("2");
                const QString cotizacion = Decimal(a, 2000);
                const QString cantidad = Decimal(a, 1000000);
                PasoMoneda(s, r, codigo, cotizacion, cantidad);
            } else {
                PasoComun(s);
            }
            break;
        case Tema::Tarjetas:
            if (que < 30) {
                const int c = Uno(a, 3) == 0 ? kImporte : (Uno(a, 2) == 0 ? kNumero : kClearing);
                // The number and clearing cells open on rows that are neither cash nor card.
                const int r = c == kImporte ? FilaConImporte(s) : FilaLibre(s);
                if (r) PasoTarjetaEnCelda(s, r, c);
            } else if (que < 60) {
                PasoTarjetaEnCajas(s, FilaAlAzar(s), true);
            } else if (que < 68) {
                // A card number as the quantity of a foreign currency at rate 1.
                const QString numero = NumeroDeTarjeta(a);
                std::string forma;
                const QString cantidad = Uno(a, 2) == 0 ? numero : Grafia(numero, a, forma);
                s.numeros << numero;
                PasoMoneda(s, FilaAlAzar(s), QStringLiteral("2"), QStringLiteral("1"), cantidad);
            } else {
                PasoComun(s);
            }
            break;
        case Tema::Cheques:
            if (que < 55) {
                const char* bancos[] = {"0011", "0014"};
                const char* series[] = {"A", "B", "a"};
                const char* numeros[] = {"123", "0123", "00123", "124"};
                const int r = FilaLibre(s);
                const QString banco = QString::fromLatin1(bancos[Uno(a, 2)]);
                const QString serie = QString::fromLatin1(series[Uno(a, 3)]);
                const QString numero = QString::fromLatin1(numeros[Uno(a, 4)]);
                PasoCheque(s, r, banco, serie, numero, Importe(a).remove(u'-'));
            } else {
                PasoComun(s);
            }
            break;
        }
    }

    // Sequences of `pasos` steps each, from seeds `base` on (or only RV_PAGOS_SEMILLA), each checked.
    void Correr(Tema tema, uint32_t base, int secuencias, int pasos) {
        const auto inicio = std::chrono::steady_clock::now();
        const std::vector<uint32_t> semillas = Semillas(base, secuencias);

        Secuencia* actual = nullptr;
        GanchoDialogoTemporal gancho([&](QDialog& q) {
            QApplication::setActiveWindow(&q);
            DoEvents();
            if (auto* c = dynamic_cast<FrmCotiz*>(&q)) {
                if (!actual || !actual->cotizacion) return c->CmdCancelar->click();
                PlanCotizacion& p = *actual->cotizacion;
                p.visto = true;
                const auto antes = Mostrados().size();
                for (auto [caja, texto] : {std::pair{c->TxtCotiz, p.cotizacion}, std::pair{c->TxtCantidad, p.cantidad}}) {
                    caja->SetFocus();
                    caja->selectAll();
                    TeclearTexto(texto);
                }
                p.cajaCotizacion = c->TxtCotiz->Text();
                p.cajaCantidad = c->TxtCantidad->Text();
                c->CmdOK->click();
                DoEvents();
                p.mensajes = Mostrados().size() > antes;
                p.aceptado = !c->isVisible();
                if (!p.aceptado) c->CmdCancelar->click();
                return;
            }
            if (auto* t = dynamic_cast<FrmDatosTarjeta*>(&q)) {
                if (actual && actual->tarjeta) actual->tarjeta->visto = true;
                const PlanTarjeta p = actual && actual->tarjeta ? *actual->tarjeta : PlanTarjeta();
                for (int i = 0; i < 5; ++i) {
                    TextBox& caja = t->Campo(QString::fromLatin1(kCajasTarjeta[i]));
                    caja.SetFocus();
                    caja.selectAll();
                    TeclearTexto(p.textos[i], i == 4);
                    if (p.conEnter[i]) Enter();
                }
                t->CmdAceptar->click();
                if (actual && actual->tarjeta) actual->tarjeta->aceptado = !t->isVisible();
            }
        });

        for (const uint32_t semilla : semillas) {
            const uint32_t indice = semilla - base;
            Secuencia s;
            s.semilla = semilla;
            s.azar.seed(semilla);
            actual = &s;
            s.debitos = Exacto(5000 + Uno(s.azar, 300000)) * kUno / 100;
            reg = RegistroTotales();
            reg.pParcial = reg.pNetoNoGravado = reg.pTotal = Moneda::DesdeTexto(QString::fromStdString(Texto(s.debitos)));
            reg.pAlicIVA = reg.pAlicIVA2 = reg.pAlicIVA3 = QStringLiteral("0");
            ServicioMensajes::LimpiarMostrados();
            d = std::make_unique<FrmMvVentasTotales>(reg);
            D()->show();
            Activar();
            CerrarEditor();
            s.filas.assign(Filas(), FilaTecleada());
            Comprobar(s, "al abrir");
            // The currency theme opens with the cases a clerk reported: 350.12345 x 1000 gave 350,123.40,
            // 1.00005 x 1,000,000 gave 1,000,000.00, 350 x 1.00005 gave 350.00.
            const std::pair<const char*, const char*> informados[] = {
                {"350.12345", "1000"}, {"1.00005", "1000000"}, {"350", "1.00005"}};
            if (tema == Tema::Moneda && indice < 3) {
                PasoMoneda(s, 1, QStringLiteral("2"), QString::fromLatin1(informados[indice].first),
                           QString::fromLatin1(informados[indice].second));
                Comprobar(s, "tras el paso 1");
            }
            const int n = 2 + Uno(s.azar, pasos - 1);
            for (int p = 0; p < n; ++p) {
                ServicioMensajes::LimpiarMostrados();
                UnPaso(s, tema);
                CerrarEditor();
                Comprobar(s, "tras el paso " + std::to_string(s.pasos.size()));
            }
            AceptarYComprobar(s);
            d.reset();
            actual = nullptr;
            ++hechas_;
        }

        Informar(inicio);
    }

    // Seeds `base` on, or only RV_PAGOS_SEMILLA.
    static std::vector<uint32_t> Semillas(uint32_t base, int secuencias) {
        std::vector<uint32_t> semillas;
        if (const char* una = std::getenv("RV_PAGOS_SEMILLA"))
            semillas.push_back(static_cast<uint32_t>(std::strtoul(una, nullptr, 10)));
        else
            for (int i = 0; i < secuencias; ++i) semillas.push_back(base + static_cast<uint32_t>(i));
        return semillas;
    }
    // Each failing rule, once, with how many sequences it failed in and its first examples.
    void Informar(std::chrono::steady_clock::time_point inicio) {
        const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        std::cout << "[ referencia ] " << hechas_ << " secuencias en " << segundos << " s" << std::endl;
        for (const auto& [regla, i] : informe_) {
            std::ostringstream o;
            o << "regla \"" << regla << "\": falla en " << i.veces << " de " << hechas_ << " secuencias; por ejemplo:";
            for (const std::string& e : i.ejemplos) o << "\n" << e;
            ADD_FAILURE() << o.str();
        }
    }

    // ---- the voucher's total changed under the payments ----

    // The totals class on the payment fixture: general VAT 21, surcharge 10.5, two decimals, discounts up to
    // 100 %.
    void PrepararTotales() {
        Configurar(QStringLiteral("PIVA"), QStringLiteral("21"));
        Configurar(QStringLiteral("PIVARec"), QStringLiteral("10.5"));
        Configurar(QStringLiteral("CantidadDecimales"), QStringLiteral("2"));
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(100);
    }
    // Sequences from seeds `base` on (or only RV_PAGOS_SEMILLA) over the totals class: each begun from its
    // seed with a voucher generator of the same seed, run by `cuerpo`, and the failing rules told at the end.
    void PorSemilla(uint32_t base, int secuencias, const std::function<void(Secuencia&, referencia::Generador&)>& cuerpo) {
        const auto inicio = std::chrono::steady_clock::now();
        PrepararTotales();
        for (const uint32_t semilla : Semillas(base, secuencias)) {
            Secuencia s;
            s.semilla = semilla;
            s.azar.seed(semilla);
            referencia::Generador gen(semilla);
            cuerpo(s, gen);
            ++hechas_;
        }
        Informar(inicio);
    }
    static Exacto DeMoneda(Moneda m) { return Exacto(m.Diezmilesimos()) * (kUno / 10000); }
    static Exacto DeQ(referencia::Q q) { return DeMoneda(q.ComoMoneda()); }
    static std::string DescribirComprobante(const referencia::Comprobante& c) { return referencia::Describir(c); }

    void IrAPestana(int pestana) {
        Activar();
        if (D()->SSTab1->Tab() == pestana) return;
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"), Qt::ShiftModifier);   // the next tab
        DoEvents();
        if (D()->SSTab1->Tab() != pestana) {
            D()->SSTab1->Tab(pestana);
            DoEvents();
        }
        Activar();
    }
    // A box of the totals tab typed as a user does: it takes the focus, the text is typed over it, Enter.
    // False when a message refused it.
    bool TeclearCaja(const char* campo, const QString& texto) {
        CerrarEditor();
        IrAPestana(0);
        ServicioMensajes::LimpiarMostrados();
        TextBox& caja = D()->Campo(QString::fromLatin1(campo));
        caja.SetFocus();
        DoEvents();
        caja.selectAll();
        EscribirCaracteres(texto);
        Enter();
        DoEvents();
        return TextosMostrados().isEmpty();
    }
    // A discount percentage typed on the totals tab. A text that may mean two numbers ("12.345") is refused;
    // the clerk then types it as the message asks, with one decimal more.
    bool TeclearPorcentaje(Secuencia& s, const QString& texto) {
        if (TeclearCaja("PorcentDescuento", texto)) return true;
        if (!Ambiguo(texto)) return false;
        Paso(s, "rechazado por ambiguo, tecleado de nuevo como '" + texto.toStdString() + "0'");
        return TeclearCaja("PorcentDescuento", texto + u'0');
    }
    bool CargoAlgunPago() {
        for (int r = 1; r <= Filas(); ++r)
            if (TieneCuenta(r)) return true;
        return false;
    }
    // Rows with an account nobody typed into: the cash proposal.
    std::vector<int> FilasPropuestas(Secuencia& s) {
        std::vector<int> r;
        for (int f = 1; f <= Filas(); ++f)
            if (TieneCuenta(f) && (f > static_cast<int>(s.filas.size()) || s.filas[f - 1].Vacia())) r.push_back(f);
        return r;
    }

    // What the voucher's total comes from: its lines and the general discount the dialog holds, or the
    // total typed by hand.
    struct Total {
        referencia::Comprobante c;
        referencia::Q general;
        std::optional<referencia::Q> tecleado;
        Exacto Valor() const {
            if (tecleado) return DeQ(*tecleado);
            referencia::Entradas e;
            e.general = general;
            return DeQ(referencia::Calcular(referencia::PartesDe(c), e).total);
        }
    };

    // The proposal after a step: "Comprobantes" is the total (the reference's), a proposed row that nobody
    // typed into holds the open balance (the total less the rows typed and the discounts granted), at most
    // one such row, and "Anticipo a Generar" is what the payments exceed the total by.
    void ComprobarPropuesta(Secuencia& s, const std::string& momento, const Total& tot) {
        const auto total = LeerExacto(D()->Campo(QStringLiteral("TOTAL")).Text());
        if (!total || *total != tot.Valor()) {
            Anotar(s, "total del comprobante", momento + ": TOTAL " + Opcional(total) + ", la referencia " + Texto(tot.Valor()));
            return;
        }
        s.debitos = *total;
        if (LeerExacto(D()->TxtTot_Debitos->Text()) != total)
            Anotar(s, "comprobantes", momento + ": Comprobantes \"" + D()->TxtTot_Debitos->Text().toStdString() +
                                          "\" con un TOTAL de " + Texto(*total));
        if (!s.siguiendoTecleado) return;
        Exacto tecleado = 0;
        for (int r = 1; r <= Filas(); ++r)
            if (TieneCuenta(r) && r <= static_cast<int>(s.filas.size()) && !s.filas[r - 1].Vacia())
                tecleado += ImporteDe(r).value_or(0);
        const Exacto saldo = *total - tecleado - s.descuento.value_or(0);
        const std::vector<int> propuestas = FilasPropuestas(s);
        if (propuestas.size() > 1)
            Anotar(s, "propuesta", momento + ": " + std::to_string(propuestas.size()) +
                                       " filas propuestas que nadie tecleó (las filas " + std::to_string(propuestas[0]) +
                                       " y " + std::to_string(propuestas[1]) + "), el saldo abierto es " + Texto(saldo));
        for (int r : propuestas)
            if (ImporteDe(r) != saldo && !(saldo == 0 && ImporteDe(r) == Exacto(0)))
                Anotar(s, "propuesta", momento + ": la fila propuesta " + std::to_string(r) + " tiene " +
                                           Opcional(ImporteDe(r)) + ", el saldo abierto es " + Texto(saldo) +
                                           " (TOTAL " + Texto(*total) + ", tecleado " + Texto(tecleado) +
                                           ", descuentos otorgados " + Opcional(s.descuento) + ")");
        const auto cobrado = LeerExacto(D()->TxtTot_Cobrado->Text());
        const auto anticipo = LeerExacto(D()->TxtAnticipo->Text());
        if (cobrado && anticipo != std::max<Exacto>(0, *cobrado - *total))
            Anotar(s, "anticipo", momento + ": Anticipo a Generar " + Opcional(anticipo) + " con " + Texto(*cobrado) +
                                      " cobrado sobre un TOTAL de " + Texto(*total));
    }

    // A step of a sequence over the total: the general discount or the typed total changed on the totals
    // tab, an amount typed into a row, a row of cash or of a withholding, discounts granted, the proposal
    // removed, or a round trip over the totals tab. `piso`: below the least total the sequence can reach.
    void PasoPropuesta(Secuencia& s, Total& tot, bool ocultos, bool contado, Exacto piso) {
        Azar& a = s.azar;
        // An amount of one cent up to `porciento` % of the floor.
        const auto importe = [&](int porciento) {
            const int64_t centavos = std::max<int64_t>(2, static_cast<int64_t>(piso * porciento / 100 / (kUno / 100)));
            return QString::fromStdString(Texto(Exacto(1 + static_cast<int64_t>(a() % static_cast<uint64_t>(centavos))) * (kUno / 100)));
        };
        const int x = Uno(a, 100);
        if (ocultos || x < 35) {
            if (D()->Registro().pTotalManual) {
                const referencia::Q antes = referencia::Calcular(referencia::PartesDe(tot.c), {}).total;
                const referencia::Q nuevo = referencia::Mos(antes * referencia::Q::De(80 + Uno(a, 51), 100));
                const QString texto = nuevo.ComoMoneda().ToString(2);
                Paso(s, "TOTAL tecleado '" + texto.toStdString() + "'");
                if (TeclearCaja("TOTAL", texto))
                    tot.tecleado = nuevo;
                else
                    Anotar(s, "total tecleado", "TOTAL " + texto.toStdString() + " rechazado: " +
                                                    TextosMostrados().join(QStringLiteral(" / ")).toStdString());
            } else {
                const char* opciones[] = {"0", "5", "10", "12.345", "20", "7.5", "30", "0.0001"};
                const char* elegida = opciones[Uno(a, 8)];
                Paso(s, std::string("descuento general '") + elegida + "' en la solapa de totales");
                if (TeclearPorcentaje(s, QString::fromLatin1(elegida)))
                    tot.general = referencia::Q::Texto(elegida);
                else
                    Anotar(s, "descuento general", std::string("'") + elegida + "' rechazado: " +
                                                       TextosMostrados().join(QStringLiteral(" / ")).toStdString());
            }
            CerrarEditor();
            if (!ocultos) IrAPestana(1);
        } else if (x < 55) {
            IrAPestana(1);
            std::vector<int> conCuenta;
            for (int r = 1; r <= Filas(); ++r)
                if (TieneCuenta(r) && !Extranjera(r)) conCuenta.push_back(r);
            if (!conCuenta.empty())
                PasoImporte(s, conCuenta[static_cast<size_t>(Uno(a, static_cast<int>(conCuenta.size())))], importe(30));
        } else if (x < 75) {
            IrAPestana(1);
            const int r = FilaLibre(s);
            PasoCuenta(s, r, Uno(a, 2) == 0 ? QStringLiteral("1") : QStringLiteral("7"));
            CerrarEditor();
            PasoImporte(s, r, importe(15));
        } else if (x < 85) {
            const QString texto = importe(10);
            Paso(s, "descuentos otorgados '" + texto.toStdString() + "'");
            ServicioMensajes::LimpiarMostrados();
            Descuentos(texto);
            if (TextosMostrados().isEmpty()) {
                s.descuento = LeerExacto(texto);
            } else {
                Descuentos(QString());
                s.descuento.reset();
            }
        } else if (x < 93 && contado) {
            IrAPestana(1);
            const std::vector<int> propuestas = FilasPropuestas(s);
            if (!propuestas.empty()) PasoSuprimir(s, propuestas[0]);
        } else {
            Paso(s, "ida y vuelta por la solapa de totales");
            CerrarEditor();
            IrAPestana(0);
            IrAPestana(1);
        }
    }

    // The accept at the end of a sequence over the total. A cash invoice whose collected differs from its
    // total is refused with a message naming both, and accepted once the difference is paid in cash; any
    // other sale closes. What the caller receives: the total shown, and with a proposed row that nobody
    // typed into, collected equal to the total and no advance.
    void AceptarPropuesta(Secuencia& s, const Total& tot, bool contado, bool ocultos) {
        Paso(s, "aceptar (F2)");
        CerrarEditor();
        IrAPestana(ocultos ? 0 : 1);
        ServicioMensajes::LimpiarMostrados();
        const QString textoTotal = D()->Campo(QStringLiteral("TOTAL")).Text();
        const QString textoCobrado = D()->TxtTot_Cobrado->Text();
        const auto total = LeerExacto(textoTotal), cobrado = LeerExacto(textoCobrado);
        Aceptar();
        if (contado && total && cobrado && *cobrado != *total) {
            // With no row of payment the accept turns to the payment tab twice before it may close: it never
            // closes on a cash invoice.
            for (int vez = 1; vez < 3 && D()->isVisible() && !CargoAlgunPago(); ++vez) Aceptar();
            if (!D()->isVisible()) {
                Anotar(s, "contado", "factura contado aceptada con " + Texto(*cobrado) + " cobrado y un total de " + Texto(*total));
                return;
            }
            bool nombra = false;
            for (const QString& m : TextosMostrados()) nombra = nombra || (m.contains(textoTotal) && m.contains(textoCobrado));
            if (!nombra)
                Anotar(s, "contado", "factura contado rechazada sin un mensaje que nombre su total \"" +
                                         textoTotal.toStdString() + "\" y lo cobrado \"" + textoCobrado.toStdString() +
                                         "\": " + TextosMostrados().join(QStringLiteral(" / ")).toStdString());
            if (ocultos) return;   // nobody can pay the difference on a hidden tab
            CerrarEditor();
            const int r = FilaLibre(s);
            PasoCuenta(s, r, QStringLiteral("1"));
            CerrarEditor();
            PasoImporte(s, r, QString::fromStdString(Texto(*total - *cobrado)));
            CerrarEditor();
            Comprobar(s, "antes de aceptar de nuevo");
            ComprobarPropuesta(s, "antes de aceptar de nuevo", tot);
            Paso(s, "aceptar (F2)");
            ServicioMensajes::LimpiarMostrados();
            Aceptar();
        }
        if (D()->isVisible()) {
            Anotar(s, "aceptar", "rechazada: " + TextosMostrados().join(QStringLiteral(" / ")).toStdString());
            return;
        }
        const auto totalFinal = LeerExacto(D()->Campo(QStringLiteral("TOTAL")).Text());
        const auto cobradoFinal = LeerExacto(D()->TxtTot_Cobrado->Text());
        const auto anticipo = LeerExacto(D()->TxtAnticipo->Text());
        if (!totalFinal || DeMoneda(reg.pTotal) != *totalFinal || *totalFinal != tot.Valor())
            Anotar(s, "aceptar", "el llamador recibe un total de " + Texto(DeMoneda(reg.pTotal)) + ", TOTAL " +
                                     Opcional(totalFinal) + ", la referencia " + Texto(tot.Valor()));
        if (!totalFinal || !cobradoFinal) return;
        if (contado && *cobradoFinal != *totalFinal)
            Anotar(s, "contado", "factura contado aceptada con " + Texto(*cobradoFinal) + " cobrado y un total de " +
                                     Texto(*totalFinal));
        if (!FilasPropuestas(s).empty() && (*cobradoFinal != *totalFinal || anticipo != Exacto(0)))
            Anotar(s, "propuesta", "aceptada con una fila propuesta, " + Texto(*cobradoFinal) + " cobrado, un total de " +
                                       Texto(*totalFinal) + " y un anticipo de " + Opcional(anticipo));
        if (anticipo != std::max<Exacto>(0, *cobradoFinal - *totalFinal))
            Anotar(s, "anticipo", "aceptada con un anticipo de " + Opcional(anticipo) + ", " + Texto(*cobradoFinal) +
                                      " cobrado sobre " + Texto(*totalFinal));
    }

    // Sequences over the total, from seeds `base` on: a small sale totalled by the class, in the dialog as a
    // sale, a cash invoice, or a cash invoice with the payment tab hidden, now and then with its total typed
    // by hand; steps that change the total and the payments, each checked; the accept.
    void CorrerPropuestas(uint32_t base, int secuencias) {
        PorSemilla(base, secuencias, [&](Secuencia& s, referencia::Generador& gen) {
            Total tot;
            tot.c = gen.Venta();
            const bool contado = Uno(s.azar, 5) < 2;
            const bool ocultos = contado && Uno(s.azar, 2) == 0;
            const bool manual = Uno(s.azar, 5) == 0;
            // (A total typed by hand replaces whatever the discounts made: no caller's discount then.)
            if (!manual && Uno(s.azar, 3) == 0) tot.general = referencia::Q::Texto(Uno(s.azar, 2) == 0 ? "10" : "12.345");
            TablaLineas sv, ar, ot;
            referencia::Llenar(tot.c, sv, ar, ot);
            Totales().ObtieneImporte(&sv, &ar, &ot, QString::fromStdString(tot.c.condicion), QStringLiteral("A"));
            reg = Totales().mRegistro;
            reg.pDescuento = tot.general.ComoDouble();
            reg.pEsFacturaContado = contado;
            reg.pNoHabilitarMediosDePago = ocultos;
            reg.pTotalManual = manual;
            s.pasos.push_back(std::string(contado ? (ocultos ? "factura contado sin la solapa de pagos" : "factura contado")
                                                  : "venta") +
                              (manual ? " con el total tecleado" : "") + ": " + DescribirComprobante(tot.c) +
                              (tot.general.EsCero() ? "" : ", descuento general " + tot.general.Txt()));
            try {
                ServicioMensajes::LimpiarMostrados();
                d = std::make_unique<FrmMvVentasTotales>(reg);
                d->show();
                Activar();
                if (manual) D()->Form_Activate();
                CerrarEditor();
                if (!ocultos) IrAPestana(1);
                s.filas.assign(Filas(), FilaTecleada());
                // Below every total the sequence reaches: 30 % off, or a typed total of 80 %.
                referencia::Entradas mas;
                mas.general = referencia::Q(30);
                const Exacto piso = DeQ(referencia::Calcular(referencia::PartesDe(tot.c), mas).total) * 7 / 10;
                Comprobar(s, "al abrir");
                ComprobarPropuesta(s, "al abrir", tot);
                const int n = 3 + Uno(s.azar, 5);
                for (int p = 0; p < n; ++p) {
                    ServicioMensajes::LimpiarMostrados();
                    PasoPropuesta(s, tot, ocultos, contado, piso);
                    CerrarEditor();
                    const std::string momento = "tras el paso " + std::to_string(s.pasos.size() - 1);
                    Comprobar(s, momento);
                    ComprobarPropuesta(s, momento, tot);
                }
                AceptarPropuesta(s, tot, contado, ocultos);
            } catch (const std::exception& e) {
                Anotar(s, "excepcion", std::string("la ventana lanzó: ") + e.what());
            }
            d.reset();
        });
    }

    // ---- a cancel after an accepted display ----

    // What a display leaves: the rows with an account, the total and the general discount, the payment
    // totals.
    struct EstadoPagos {
        std::vector<std::pair<QString, std::optional<Exacto>>> filas;
        std::optional<Exacto> total, porcentaje, cobrado, descuentos, anticipo;
        // Something collected: a row with an account, or discounts granted (a discount of the whole
        // balance is collected with no row); what the class holds as payments and keeps the dialog for.
        bool Cobra() const { return !filas.empty() || (descuentos && *descuentos > 0); }
        std::string Describir() const {
            std::string t = "filas";
            for (const auto& [cuenta, importe] : filas) t += " [" + cuenta.toStdString() + " " + Opcional(importe) + "]";
            return t + ", TOTAL " + Opcional(total) + " con un descuento de " + Opcional(porcentaje) + ", cobrado " +
                   Opcional(cobrado) + ", descuentos otorgados " + Opcional(descuentos) + ", anticipo " + Opcional(anticipo);
        }
    };
    EstadoPagos Estado() {
        EstadoPagos e;
        for (int r = 1; r <= Filas(); ++r)
            if (TieneCuenta(r)) e.filas.emplace_back(Celda(r, kCuenta).trimmed(), ImporteDe(r));
        e.total = LeerExacto(D()->Campo(QStringLiteral("TOTAL")).Text());
        e.porcentaje = LeerExacto(D()->Campo(QStringLiteral("PorcentDescuento")).Text());
        e.cobrado = LeerExacto(D()->TxtTot_Cobrado->Text());
        const QString descuentos = D()->TxtTot_Descuentos->Text();
        e.descuentos = descuentos.trimmed().isEmpty() ? std::optional<Exacto>(0) : LeerExacto(descuentos);
        e.anticipo = LeerExacto(D()->TxtAnticipo->Text());
        return e;
    }
    // Where what the class holds differs from a display's state; empty when it agrees. `conTotal`: the
    // total too (a cancelled display leaves the class its own sum before the perceptions, copying nothing).
    static std::string DistintoDe(const clsTotales& t, const EstadoPagos& e, bool conTotal = true) {
        std::string d;
        const auto par = [&](const char* nombre, Exacto v, const std::optional<Exacto>& esperado) {
            if (v != esperado) d += std::string(" ") + nombre + " " + Texto(v) + " (" + Opcional(esperado) + ")";
        };
        if (conTotal) par("total", DeMoneda(t.mTotal), e.total);
        par("descuento", DeMoneda(Moneda::DesdeDouble(t.mDescuento)), e.porcentaje);
        par("cobrado", DeMoneda(t.mTotalCobrado), e.cobrado);
        par("descuentos otorgados", DeMoneda(t.mTotalDescuentos), e.descuentos);
        par("anticipo", DeMoneda(t.mTotalAnticipo), e.anticipo);
        if (t.mTienePagos != e.Cobra())
            d += std::string(" tiene pagos ") + (t.mTienePagos ? "si" : "no") + " (" + (e.Cobra() ? "si" : "no") + ")";
        return d;
    }
    // A change on a display that may be cancelled: an amount, a row removed, a withholding row, discounts
    // granted, the general discount.
    void PasoCancelable(Secuencia& s) {
        Azar& a = s.azar;
        const QString importe = QString::number(1 + Uno(a, 400)) + QStringLiteral(".") + QString::number(10 + Uno(a, 90));
        const int x = Uno(a, 100);
        if (x < 25) {
            const int r = FilaConImporte(s);
            if (r && TieneCuenta(r)) PasoImporte(s, r, importe);
        } else if (x < 45) {
            PasoSuprimir(s, FilaAlAzar(s));
        } else if (x < 65) {
            const int r = FilaLibre(s);
            PasoCuenta(s, r, QStringLiteral("7"));
            CerrarEditor();
            PasoImporte(s, r, importe);
        } else if (x < 80) {
            const QString texto = QString::number(1 + Uno(a, 20));
            Paso(s, "descuentos otorgados '" + texto.toStdString() + "'");
            ServicioMensajes::LimpiarMostrados();
            Descuentos(texto);
            if (!TextosMostrados().isEmpty()) Descuentos(QString());
        } else {
            const char* opciones[] = {"0", "5", "10", "12.345"};
            const char* elegida = opciones[Uno(a, 4)];
            Paso(s, std::string("descuento general '") + elegida + "' en la solapa de totales");
            TeclearPorcentaje(s, QString::fromLatin1(elegida));
            CerrarEditor();
            IrAPestana(1);
        }
        CerrarEditor();
        ComprobarTecleado(s);
    }

    // Sequences of displays by the totals class of one sale, from seeds `base` on: the first accepted with
    // its cash row, the others changed and then accepted or cancelled (by the button or by Escape). Each
    // display opens on the last accepted rows; a cancel leaves the class as the last accept did; and the
    // totals read at the end without a display are the last accepted state, rows and all.
    void CorrerCancelaciones(uint32_t base, int secuencias) {
        PorSemilla(base, secuencias, [&](Secuencia& s, referencia::Generador& gen) {
            s.siguiendoTecleado = false;   // a cancel may take typed rows back
            const referencia::Comprobante c = gen.Venta();
            s.pasos.push_back("venta: " + DescribirComprobante(c));
            TablaLineas sv, ar, ot;
            referencia::Llenar(c, sv, ar, ot);
            auto t = std::make_unique<clsTotales>();
            t->mNoMostrarMediosDePago = false;
            const QString condicion = QString::fromStdString(c.condicion);
            // A failure seen between displays, told with the dialog the class keeps.
            const auto anotar = [&](const std::string& regla, const std::string& detalle) {
                enUso_ = t->FrmMvVTotales.get();
                Anotar(s, regla, detalle);
                enUso_ = nullptr;
            };
            EstadoPagos aceptado;
            bool hayAceptado = false;
            try {
                const int muestras = 2 + Uno(s.azar, 3);
                for (int k = 0; k < muestras; ++k) {
                    const bool aceptar = k == 0 || Uno(s.azar, 3) == 0;
                    Paso(s, "muestra " + std::to_string(k + 1) + (aceptar ? ", para aceptar" : ", para cancelar"));
                    std::optional<EstadoPagos> cerrada;
                    bool mostrada = false;
                    {
                        GanchoDialogoTemporal gancho([&](QDialog& q) {
                            auto* f = dynamic_cast<FrmMvVentasTotales*>(&q);
                            if (!f) return;
                            enUso_ = f;
                            mostrada = true;
                            CerrarEditor();
                            ComprobarTecleado(s);
                            if (hayAceptado && Estado().filas != aceptado.filas)
                                Anotar(s, "cancelar", "la muestra " + std::to_string(k + 1) + " abre con " + Estado().Describir() +
                                                          "; lo último aceptado: " + aceptado.Describir());
                            const int cambios = k == 0 ? Uno(s.azar, 2) : 1 + Uno(s.azar, 3);
                            for (int i = 0; i < cambios; ++i) PasoCancelable(s);
                            if (aceptar) {
                                IrAPestana(1);
                                Paso(s, "aceptar (F2)");
                                ServicioMensajes::LimpiarMostrados();
                                Aceptar();
                                if (!D()->isVisible()) {
                                    cerrada = Estado();
                                } else {
                                    Paso(s, "rechazada (" + TextosMostrados().join(QStringLiteral(" / ")).toStdString() + "): cancelar");
                                    D()->cmdCancelar_Click();
                                }
                            } else if (Uno(s.azar, 2) == 0) {
                                Paso(s, "cancelar (Escape)");
                                int tecla = vb::vbKeyEscape;
                                D()->Form_KeyDown(tecla, 0);
                            } else {
                                Paso(s, "cancelar (el botón)");
                                D()->cmdCancelar_Click();
                            }
                            DoEvents();
                            enUso_ = nullptr;
                        });
                        t->TotalizarLineas(&sv, &ar, &ot, condicion, QStringLiteral("A"), false, false, false, true,
                                           QStringLiteral("NOENVIADO"), QString(), false, QString(), QString(), false,
                                           QStringLiteral("FC"), QString());
                    }
                    enUso_ = nullptr;
                    if (!mostrada) {
                        anotar("cancelar", "la muestra " + std::to_string(k + 1) + " no se mostró");
                        break;
                    }
                    if (cerrada) {
                        const std::string distinto = DistintoDe(*t, *cerrada);
                        if (!t->Aceptar || !distinto.empty())
                            anotar("aceptar", "la clase lee tras aceptar" + distinto + (t->Aceptar ? "" : ", Aceptar falso"));
                        aceptado = *cerrada;
                        hayAceptado = true;
                        if (!aceptado.Cobra()) break;   // nothing kept: the dialog goes
                    } else {
                        if (t->Aceptar) anotar("cancelar", "Aceptar verdadero tras cancelar");
                        if (hayAceptado) {
                            const std::string distinto = DistintoDe(*t, aceptado, false);
                            if (!distinto.empty()) anotar("cancelar", "la clase cambió al cancelar:" + distinto);
                        }
                    }
                }
                if (hayAceptado && aceptado.Cobra()) {
                    Paso(s, "totales sin mostrar");
                    t->TotalizarLineas(&sv, &ar, &ot, condicion, QStringLiteral("A"), false, false, false, false,
                                       QStringLiteral("NOENVIADO"), QString(), false, QString(), QString(), false,
                                       QStringLiteral("FC"), QString());
                    const std::string distinto = DistintoDe(*t, aceptado);
                    if (!t->Aceptar || !distinto.empty())
                        anotar("cancelar", "sin mostrar, la clase lee" + distinto + (t->Aceptar ? "" : ", Aceptar falso") +
                                                  "; lo último aceptado: " + aceptado.Describir());
                    if (t->FrmMvVTotales) {
                        enUso_ = t->FrmMvVTotales.get();
                        const EstadoPagos e = Estado();
                        enUso_ = nullptr;
                        if (e.filas != aceptado.filas)
                            anotar("cancelar", "sin mostrar, la ventana guardada tiene " + e.Describir() +
                                                      "; lo último aceptado: " + aceptado.Describir());
                    }
                }
            } catch (const std::exception& e) {
                anotar("excepcion", std::string("la ventana lanzó: ") + e.what());
            }
            enUso_ = nullptr;
            t.reset();
        });
    }

    FrmMvVentasTotales* enUso_ = nullptr;
    std::map<std::string, Informe> informe_;
    int hechas_ = 0;
};

// Rows with and without an account, amounts typed before and after the cash proposal, rows inserted and
// removed, discounts granted up to and past the balance.
TEST_F(PagosReferencia, FilasImportesYDescuentos) { Correr(Tema::Filas, 5400, 120, 8); }

// Foreign-currency rows: rates and quantities of 0 to 6 decimals, the cases a clerk reported among them.
TEST_F(PagosReferencia, MonedaExtranjera) { Correr(Tema::Moneda, 5500, 80, 6); }

// Card numbers in every spelling, in every box of the card window and every cell that opens.
TEST_F(PagosReferencia, NumerosDeTarjeta) { Correr(Tema::Tarjetas, 5600, 100, 6); }

// Customers' cheques on a sale, the same one written with and without leading zeros.
TEST_F(PagosReferencia, ChequesDeClientes) { Correr(Tema::Cheques, 5700, 60, 6); }

// The voucher's total changed under the payments (the general discount, a total typed by hand) on sales
// and cash invoices, with the payment tab shown or hidden: the cash proposal follows the open balance, and
// a cash invoice closes only with collected equal to its total.
TEST_F(PagosReferencia, LaPropuestaSigueAlSaldo) { CorrerPropuestas(6100, 100); }

// Displays of the totals class accepted and cancelled: a cancel leaves the last accepted state, in the
// next display and in what the class reads back.
TEST_F(PagosReferencia, CancelarDejaLoUltimoAceptado) { CorrerCancelaciones(6300, 50); }

}  // namespace
