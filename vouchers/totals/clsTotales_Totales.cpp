// The voucher totals of the totals class: the totals of the three line grids (each line as it charges,
// clsTotales_Lineas.cpp), and the tax amount helpers. Amounts stay exact (Moneda); a product or quotient "as
// an amount" is rounded to four decimals, at the points where the rules name it.
#include "vouchers/totals/clsTotales.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/totals/PartesTotales.h"
#include "vouchers/totals/ServicioTotales.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

namespace T = GrillaTareas;
namespace A = GrillaArticulos;
namespace O = GrillaOtrosConceptos;

const QString kTotalizar = QStringLiteral("Totalizar");

// Format(texto, "0000") of a branch: a number in four digits, any other text as it is.
QString Sucursal4(const QString& texto) {
    const QString t = vb::Trim(texto);
    if (t.isEmpty() || !vb::IsNumeric(t))
        return t;
    return QStringLiteral("%1").arg(static_cast<qlonglong>(vb::CLng(vb::Val(t))), 4, 10, QLatin1Char('0'));
}

// The three rate slots, filled in the order in which rates first appear. Lines that carry no VAT (a rate of
// 0) take none: they leave every slot to the rates that do, and each slot's VAT is its rate on its net.
struct Tasas {
    std::array<float, 3> tasa{};
    std::array<Moneda, 3> iva{};
    std::array<Moneda, 3> neto{};
    std::vector<float> sobrantes;   // distinct rates that found no slot

    int Ubicar(float r, Moneda ivaLinea, Moneda netoLinea) {
        int i = 0;
        while (i < 3 && tasa[i] != 0 && tasa[i] != r) ++i;
        if (i < 3) {
            tasa[i] = r;
            iva[i] += ivaLinea;
            neto[i] += netoLinea;
            return i;
        }
        bool vista = false;
        for (float s : sobrantes) vista = vista || s == r;
        if (!vista)
            sobrantes.push_back(r);
        return -1;
    }
};

enum Clase { kServicios = 0, kArticulos = 1, kOtros = 2 };

// The running sums of one call.
struct Sumas {
    Moneda parcial, gravado, noGravado, iva, recargo, internos, itc;
    std::array<Moneda, 3> sinIva{}, ivaClase{}, gravadoClase{}, noGravadoClase{};
    std::array<PorCasilla<Moneda>, 3> gravadoPorClaseYTasa{};   // kSinIva: the lines of no VAT
    Tasas tasas;                      // tasas.iva: the lines' own VAT of each slot
    std::array<Moneda, 3> ivaTasa{};  // the VAT of each slot: by the one rule on its net, or taken out of its lines
    Moneda netoSinCasilla, ivaSinCasilla;   // lines of a rate no slot holds
    Moneda m3, bl, kg;                      // the article lines' units
    std::vector<RegistroTotales::GrupoRecargo> gruposRecargo;
    // What the lines of each kind and slot charge with their VAT (letter B, final prices), and whether any
    // does: then each slot's net and VAT are taken apart from it (TomarAparteLosPrecios).
    std::array<PorCasilla<Moneda>, 3> bruto{};
    bool conIva = false;
    bool netosDeLosPrecios = false;
    // The perceptions of the codes, and a final price's perceptions inside it as its derivation left them.
    RegistroTotales::PercepcionDeCodigo codigoIva, codigoIb;
    bool preciosFinales = false;
    Moneda percepcionIvaFinal, percepcionIbFinal;

    // A taxed line: its net and VAT into the sums of its kind and, when it has a net, into the slot of its
    // effective rate (with what it charges with its VAT), whatever the sign of its VAT, and into its surcharge
    // group when the customer owes one. A line without a net carries no VAT; a line of no VAT (a rate of 0)
    // takes no slot and owes no surcharge.
    void Gravada(Clase c, Moneda neto, Moneda ivaLinea, Moneda brutoLinea, double tasa,
                 std::optional<double> tasaRecargo) {
        gravado += neto;
        gravadoClase[c] += neto;
        ivaClase[c] += ivaLinea;
        if (neto.EsCero())
            return;
        if (tasa == 0) {
            gravadoPorClaseYTasa[c][kSinIva] += neto;
            bruto[c][kSinIva] += brutoLinea;
            return;
        }
        const int slot = tasas.Ubicar(static_cast<float>(tasa), ivaLinea, neto);
        if (slot >= 0) {
            gravadoPorClaseYTasa[c][static_cast<size_t>(slot)] += neto;
            bruto[c][static_cast<size_t>(slot)] += brutoLinea;
        } else {
            netoSinCasilla += neto;
            ivaSinCasilla += ivaLinea;
        }
        if (tasaRecargo) {
            const int casilla = slot >= 0 ? slot : static_cast<int>(kCasillas);
            for (auto& g : gruposRecargo)
                if (g.clase == c && g.casilla == casilla && g.tasa == *tasaRecargo) {
                    g.neto += neto;
                    return;
                }
            gruposRecargo.push_back({c, casilla, *tasaRecargo, neto});
        }
    }
    void Exenta(Clase c, Moneda neto) {
        noGravado += neto;
        noGravadoClase[c] += neto;
    }
    // A line as it charges (ImportesDeLinea): its net into the partial and the kind's subtotal, then into the
    // exempt sums, or with its VAT and surcharge into the taxed ones. What a line charges with its VAT is
    // taken apart here only to place it and weigh it; its slot's net and VAT come from all its lines together.
    void Linea(Clase c, const ImportesDeLinea& l, std::optional<double> tasaRecargo) {
        Moneda neto = l.importe, ivaLinea, bruto;
        if (l.conIva) {
            neto = clsTotales::SinPorcentaje(l.importe, l.tasa);
            ivaLinea = l.importe - neto;
            bruto = l.importe;
            conIva = true;
        } else if (!l.exenta) {
            ivaLinea = IvaDeTasa(neto, l.tasa);
        }
        parcial += neto;
        sinIva[c] += neto;
        if (l.exenta) {
            Exenta(c, neto);
            return;
        }
        if (l.tasa == 0) {
            Gravada(c, neto, ivaLinea, bruto, 0, std::nullopt);
            return;
        }
        if (tasaRecargo)
            recargo += IvaDeTasa(neto, *tasaRecargo);
        Gravada(c, neto, ivaLinea, bruto, l.tasa, tasaRecargo);
    }
    // The rate of a slot as the dialog is handed it (to four decimals, what its text reads back as), so both
    // take the same rate.
    double Tasa(int slot) const { return PorcentajeTomado(tasas.tasa[slot]); }
    // Each slot's VAT by the rule the dialog follows too; the total VAT is theirs and that of lines in no slot.
    void IvaPorTasa() {
        iva = ivaSinCasilla;
        for (int i = 0; i < 3; ++i) {
            ivaTasa[i] = IvaDeTasa(tasas.neto[i], Tasa(i));
            iva += ivaTasa[i];
        }
    }
    PorCasilla<Moneda> NetosPorCasilla() const {
        PorCasilla<Moneda> n = {tasas.neto[0], tasas.neto[1], tasas.neto[2], Moneda()};
        for (const auto& clase : gravadoPorClaseYTasa) n[kSinIva] += clase[kSinIva];
        return n;
    }
    // What the lines charge, as the prices to take apart.
    PreciosConIva Precios() const {
        PreciosConIva p;
        p.bruto = bruto;
        p.tasas = {Tasa(0), Tasa(1), Tasa(2)};
        p.noGravado = noGravado;
        p.internos = internos;
        p.itc = itc;
        p.netoSinCasilla = netoSinCasilla;
        return p;
    }
    // Each slot's net and VAT, and each kind's share of them, as the prices were taken apart; the partial and
    // each kind's subtotal follow.
    void TomarNetos(const PreciosAparte& a) {
        for (size_t i = 0; i < kCasillas; ++i) {
            if (i < kTasas && clsTotales::AlDerivarTasaPrueba)
                clsTotales::AlDerivarTasaPrueba(static_cast<int>(i));
            for (size_t c = 0; c < 3; ++c) {
                Moneda& parte = gravadoPorClaseYTasa[c][i];
                const Moneda nueva = a.neto[c][i];
                gravadoClase[c] += nueva - parte;
                sinIva[c] += nueva - parte;
                parte = nueva;
            }
            if (i < kTasas) {
                tasas.neto[i] = a.netoTasa[i];
                ivaTasa[i] = a.iva[i];
            }
        }
        const Moneda nuevo = a.Gravado();
        parcial += nuevo - gravado;
        gravado = nuevo;
        iva = ivaSinCasilla + ivaTasa[0] + ivaTasa[1] + ivaTasa[2];
        netosDeLosPrecios = true;
        percepcionIvaFinal = a.percepcionIva;
        percepcionIbFinal = a.percepcionIb;
    }
};

// A row of V_Ta_Percepcion: its rate and its non-taxable minimum.
struct Percepcion {
    bool existe = false;
    double tasa = 0;
    Moneda minimo;
};

Percepcion LeerPercepcion(const QString& codigo) {
    Percepcion p;
    Recordset rs;
    gDatos().ObtenerRecordset(
        QStringLiteral("SELECT Percepcion, MinimoNoImponible FROM V_Ta_Percepcion WITH (NOLOCK) WHERE IdPercepcion = ?"),
        {gUtil().AlinearCodigo(vb::Trim(codigo), 4)}, rs);
    if (rs.HayFila()) {
        p.existe = true;
        p.tasa = gUtil().TextoAImporte(gUtil().ValorCampo(rs.Valor(0))).ToDouble();
        p.minimo = gUtil().TextoAImporte(gUtil().ValorCampo(rs.Valor(1)));
    }
    gDatos().CerrarRecordset(rs);
    return p;
}

}  // namespace

// ---- cells without widgets ----

int LineasDeFlexGrid::Rows() const { return g_.Rows(); }
QString LineasDeFlexGrid::TextMatrix(int fila, int columna) const { return g_.TextMatrix(fila, columna); }

void TablaLineas::Agregar(const std::vector<std::pair<int, QString>>& celdas) {
    std::vector<QString> fila;
    for (const auto& [c, texto] : celdas) {
        if (c >= static_cast<int>(fila.size()))
            fila.resize(static_cast<size_t>(c) + 1);
        fila[static_cast<size_t>(c)] = texto;
    }
    filas_.push_back(std::move(fila));
}

QString TablaLineas::TextMatrix(int fila, int columna) const {
    if (fila < 0 || fila >= Rows() || columna < 0)
        throw ErrorVB(ErrNum::SubindiceNoValido, QStringLiteral("Subíndice fuera del intervalo"));
    const auto& f = filas_[static_cast<size_t>(fila)];
    return columna < static_cast<int>(f.size()) ? f[static_cast<size_t>(columna)] : QString();
}

// ---- tax amount helpers ----

double clsTotales::ImporteIVA(Moneda Importe, double TasaIVA) const {
    const double r = TasaIVA == 0 ? gAlicIVA : TasaIVA;
    return Importe.ToDouble() * r / 100;
}

std::optional<double> clsTotales::TasaRecargo(Moneda AlicuotaIREC) const {
    // The customer's condition as the dialog keeps it, compared trimmed as the dialog does.
    const QString condicion = vb::Trim(mRegistro.pCondicionIVA);
    if (condicion != QLatin1String("2") && condicion != QLatin1String("6"))
        return std::nullopt;
    return AlicuotaIREC > Moneda() ? AlicuotaIREC.ToDouble() : gAlicIvaRec;
}

Moneda clsTotales::ImporteIVAREC(Moneda Importe, Moneda AlicuotaIREC) {
    if (!TasaRecargo(AlicuotaIREC))
        return Moneda();
    if (AlicuotaIREC > Moneda())
        return (Importe * AlicuotaIREC) / Moneda(100);
    return PorcentajeDe(Importe, gAlicIvaRec);
}

Moneda clsTotales::ImporteSinIvaSegunLetra(Moneda Importe, QString& Letra, bool Exento, bool ClienteExentoIVA,
                                          double Alic) const {
    // The line's own rate, as the line charges it: none to take out for a company that charges no VAT.
    const double r = TasaDeLinea(Alic);
    if (mPreciosFinales && !EsLetraB(Letra))
        Letra = QStringLiteral("B");
    if (!EsLetraB(Letra))
        return Importe;
    if (Exento || (ClienteExentoIVA && !mPreciosFinales))
        return Importe;
    return ImporteSinAlicIva(Importe, r);
}

Moneda clsTotales::ImporteConIvaSegunLetra(Moneda Importe, const QString& Letra, bool Exento, bool ClienteExento,
                                          double Alic) const {
    const double r = TasaDeLinea(Alic);
    // An exempt line carries no VAT, as ImporteSinIvaSegunLetra takes none out of it.
    if (EsLetraB(Letra) && !ClienteExento && !Exento)
        return ImporteConIva(Importe, r);
    return Importe;
}

namespace {

// The lines whose total is above 0, in the order services, articles, other concepts, top to bottom.
struct LineaPositiva {
    const FlexGrid* grilla;
    int fila;
    Moneda total;
};

std::vector<LineaPositiva> LineasPositivas(const FlexGrid& g1, const FlexGrid& g2, const FlexGrid& g3) {
    std::vector<LineaPositiva> r;
    const std::pair<const FlexGrid*, int> grillas[] = {{&g1, T::Total}, {&g2, A::Total}, {&g3, O::Importe}};
    for (const auto& [g, columna] : grillas)
        for (int f = 1; f < g->Rows(); ++f) {
            if (vb::Trim(g->TextMatrix(f, 0)).isEmpty())
                continue;   // a row without a code is no line
            const Moneda total = gUtil().TextoAImporte(g->TextMatrix(f, columna));
            if (total > Moneda())
                r.push_back({g, f, total});
        }
    return r;
}

}  // namespace

Moneda clsTotales::ImporteProporcionalPercep(FlexGrid& MSFlexGrid1, FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3) {
    const Moneda S = mPercepcionIVA + mPercepcionIBrutos + mRetencionGanancias;
    if (S.EsCero())
        return Moneda();
    const auto lineas = LineasPositivas(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3);
    if (lineas.empty())
        return Moneda();   // nothing to spread over
    return S / Moneda(static_cast<long long>(lineas.size()));
}

Moneda clsTotales::ImporteProporcionalPercep(FlexGrid& MSFlexGrid1, FlexGrid& MSFlexGrid2, FlexGrid& MSFlexGrid3,
                                             const FlexGrid& Grilla, long Linea) {
    const Moneda S = mPercepcionIVA + mPercepcionIBrutos + mRetencionGanancias;
    if (S.EsCero())
        return Moneda();
    const auto lineas = LineasPositivas(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3);
    Moneda suma;
    for (const auto& l : lineas) suma += l.total;
    Moneda repartido;
    for (size_t i = 0; i < lineas.size(); ++i) {
        const bool ultima = i + 1 == lineas.size();
        const Moneda parte = ultima ? S - repartido : Moneda::Proporcional(S, lineas[i].total, suma);
        if (lineas[i].grilla == &Grilla && lineas[i].fila == Linea)
            return parte;
        repartido += parte;
    }
    return Moneda();
}

namespace {

// One totalling of the three line grids, in named steps: services, articles, other concepts, perceptions,
// and the record handed to the dialog. Every line is one step under the error service: a line that fails
// is told, and the answer retries it, goes on with the next line or leaves the totalling. No window events
// run here: the grids cannot change under the sums.
class Totalizacion {
public:
    // `letraB`: the voucher shows its prices with VAT (letter B, or final prices).
    Totalizacion(clsTotales& t, bool letraB) : t_(t), letraB_(letraB), servicio_(totales::Servicio(kTotalizar)) {}

    Sumas s;

    // Each false when the answer to a failure was to leave.
    bool Servicios(const LineasGrilla* g, bool exentas) {
        return !g || CadaLinea(*g, [&](int f, Sumas& sumas) { LineaServicio(*g, f, exentas, sumas); });
    }
    bool Articulos(const LineasGrilla* g, bool exentas);
    bool Otros(const LineasGrilla* g, bool exentas) {
        return !g || CadaLinea(*g, [&](int f, Sumas& sumas) { LineaOtro(*g, f, exentas, sumas); });
    }
    bool Percepciones(const QString& idPercIva, const QString& idPercIb, const QString& sucursal);
    // What the dialog is handed (exact; the hand-over formats them for the letter).
    void Registro(bool totalManual);
    // The totals without the dialog: the sum of the parts as shown.
    void TotalMostrado();

private:
    // Which unit totals the article lines add up (the units the configuration names).
    struct Unidades {
        bool m3, bl, kg;
    };

    bool CadaLinea(const LineasGrilla& g, const std::function<void(int, Sumas&)>& linea);
    void LineaServicio(const LineasGrilla& g, int f, bool exentas, Sumas& sumas);
    void LineaArticulo(const LineasGrilla& g, int f, bool exentas, Unidades unidades, Sumas& sumas);
    void LineaOtro(const LineasGrilla& g, int f, bool exentas, Sumas& sumas);
    void SumarPercepciones(const QString& idPercIva, const QString& idPercIb, const QString& sucursal, Sumas& s);
    void LeerCodigos(const QString& idPercIva, const QString& idPercIb, Sumas& s);
    void PreciosFinalesConPercepciones(const QString& sucursal, Sumas& s);
    void SumarMostrado();

    clsTotales& t_;
    const bool letraB_;
    Utilidades& u_ = gUtil();
    const ServicioError servicio_;
    PartesTotales partes_;
};

bool Totalizacion::CadaLinea(const LineasGrilla& g, const std::function<void(int, Sumas&)>& linea) {
    int f = 1;
    // A line adds into a copy of the sums, which takes their place only once the whole line went in: a
    // line that fails half way (error 6 on one sum) leaves the sums as the lines before it left them, so
    // Retry adds it once and Ignore leaves it out whole. The step is made once for the whole grid: a
    // voucher may hold thousands of lines.
    Sumas trabajo;
    const std::vector<Paso> paso = {{[&] {
        trabajo = s;
        linea(f, trabajo);
        std::swap(s, trabajo);
    }}};
    for (; f < g.Rows(); ++f)
        if (!EjecutarPasos(paso, servicio_))
            return false;
    return true;
}

void Totalizacion::LineaServicio(const LineasGrilla& g, int f, bool exentas, Sumas& sumas) {
    if (vb::Trim(g.TextMatrix(f, T::Codigo)).isEmpty())
        return;
    const double M = HoraAMinutos(g.TextMatrix(f, T::Cantidad), QString(), QString(), true);
    const bool exenta = exentas || vb::IgualTexto(vb::Trim(g.TextMatrix(f, T::AuxEsExento)), QStringLiteral("1"));
    const ImportesDeLinea l = t_.ImportesServicio(u_.TextoAImporte(g.TextMatrix(f, T::ImporteSinIVA)), ComoImporte(M),
                                                  exenta, u_.TextoADoble(g.TextMatrix(f, T::AuxTasaIVA)), letraB_);
    sumas.Linea(kServicios, l, t_.TasaRecargo(ComoImporte(l.tasa / 2)));
}

bool Totalizacion::Articulos(const LineasGrilla* g, bool exentas) {
    if (!g)
        return true;
    const Unidades unidades{!gUnidadMedidaM3.isEmpty(), !gUnidadMedidaBL.isEmpty(), !gUnidadMedidaKG.isEmpty()};
    const bool sigue =
        CadaLinea(*g, [&](int f, Sumas& sumas) { LineaArticulo(*g, f, exentas, unidades, sumas); });
    // The units of the lines that went in, also when the answer to a failure was to leave.
    t_.mTotalM3 = s.m3;
    t_.mTotalBL = s.bl;
    t_.mTotalKG = s.kg;
    return sigue;
}

void Totalizacion::LineaArticulo(const LineasGrilla& g, int f, bool exentas, Unidades unidades, Sumas& sumas) {
    if (vb::Trim(g.TextMatrix(f, A::Articulo)).isEmpty())
        return;
    const EntradaArticulo e = LeerEntradaArticulo(g, f);
    Moneda lineaM3, lineaBL, lineaKG;
    if (unidades.m3)
        lineaM3 = u_.TextoAImporte(vb::Trim(g.TextMatrix(f, A::CantidadM3)));
    if (unidades.bl) {
        lineaBL = u_.TextoAImporte(vb::Trim(g.TextMatrix(f, A::CantidadBL)));
        if (lineaBL.EsCero())
            lineaBL = e.cantidad;
    } else {
        lineaBL = e.cantidad;
    }
    if (unidades.kg)
        lineaKG = u_.TextoAImporte(vb::Trim(g.TextMatrix(f, A::CantidadKG)));
    const ImportesDeLinea l = t_.ImportesArticulo(e, letraB_, exentas);
    sumas.m3 += lineaM3;
    sumas.bl += lineaBL;
    sumas.kg += lineaKG;
    sumas.internos += l.internos;
    sumas.itc += l.itc;
    // The surcharge at half the line's own rate (0: the configured surcharge rate).
    sumas.Linea(kArticulos, l, t_.TasaRecargo(ComoImporte(e.tasa / 2)));
}

// Other concepts: each at its own rate, its surcharge at half of it, as every other line's.
void Totalizacion::LineaOtro(const LineasGrilla& g, int f, bool exentas, Sumas& sumas) {
    if (vb::Trim(g.TextMatrix(f, O::Detalle)).isEmpty())
        return;
    const ImportesDeLinea l = t_.ImportesOtro(u_.TextoAImporte(g.TextMatrix(f, O::ImporteSinIva)),
                                              u_.TextoADoble(g.TextMatrix(f, O::TasaIVA)), exentas, letraB_);
    sumas.Linea(kOtros, l, t_.TasaRecargo(ComoImporte(l.tasa / 2)));
}

bool Totalizacion::Percepciones(const QString& idPercIva, const QString& idPercIb, const QString& sucursal) {
    // On a copy of the sums, kept once the step went through whole: the final-price derivation changes the
    // nets it starts from, so a retry must start again from the sums as the lines left them.
    Sumas trabajo;
    return EjecutarPasos({{[&] {
                             trabajo = s;
                             SumarPercepciones(idPercIva, idPercIb, sucursal, trabajo);
                             std::swap(s, trabajo);
                         }}},
                         servicio_);
}

void Totalizacion::SumarPercepciones(const QString& idPercIva, const QString& idPercIb, const QString& sucursal,
                                     Sumas& s) {
    if (!t_.mEsProveedores)
        LeerCodigos(idPercIva, idPercIb, s);
    // Lines that charge their VAT: each rate's net and VAT taken apart from what they charge (on a final price
    // with the perceptions inside it); others: each rate's VAT on its net.
    if (!s.conIva)
        s.IvaPorTasa();
    else if (t_.PreciosFinales() && !t_.mEsProveedores)
        PreciosFinalesConPercepciones(sucursal, s);
    else
        s.TomarNetos(TomarAparteLosPrecios(s.Precios()));
    t_.mTotal = s.iva + s.recargo + s.gravado + s.noGravado + s.internos + s.itc;
}

// Each code's rate and minimum: the perception is charged on the taxed net shown once that net passes the
// minimum (PartesDelTotal), so it follows the net after any discount too.
void Totalizacion::LeerCodigos(const QString& idPercIva, const QString& idPercIb, Sumas& s) {
    if (!vb::Trim(idPercIva).isEmpty())
        if (const Percepcion p = LeerPercepcion(idPercIva); p.existe && p.tasa > 0)
            s.codigoIva = {p.tasa, p.minimo};
    if (!vb::Trim(idPercIb).isEmpty())
        if (const Percepcion p = LeerPercepcion(idPercIb); p.existe && p.tasa > 0)
            s.codigoIb = {p.tasa, p.minimo};
}

// Final prices: what each rate's lines charge already holds their VAT and every perception that applies, so
// each rate's net is derived from it once, with the perception rates. A perception is in the price only while
// the net so derived passes its minimum (TomarAparteLosPrecios, as a total typed by hand); the gross income
// one of the revenue office's own point of sale goes on top of it.
void Totalizacion::PreciosFinalesConPercepciones(const QString& sucursal, Sumas& s) {
    s.codigoIva.enElPrecio = s.codigoIva.tasa > 0;
    s.codigoIb.enElPrecio =
        s.codigoIb.tasa > 0 && Sucursal4(Cfg(QStringLiteral("PuntoVentaRentas"))) != Sucursal4(sucursal);
    PreciosConIva precios = s.Precios();
    precios.finales = true;
    precios.iva = s.codigoIva;
    precios.ib = s.codigoIb;
    const PreciosAparte a = TomarAparteLosPrecios(precios);
    s.TomarNetos(a);
    s.preciosFinales = true;
    s.codigoIva.fuera = s.codigoIva.enElPrecio && !a.ivaDentro;
    s.codigoIb.fuera = s.codigoIb.enElPrecio && !a.ibDentro;
}

void Totalizacion::Registro(bool totalManual) {
    clsTotales& t = t_;
    RegistroTotales& r = t.mRegistro;
    r.pTotalManual = totalManual;
    r.pParcial = s.parcial;
    r.pImpuestoInterno = s.internos;
    r.pimpuestoITC = s.itc;
    r.pNetoGravado = s.gravado;
    r.pNetoGravado1 = s.tasas.neto[0];
    r.pNetoGravado2 = s.tasas.neto[1];
    r.pNetoGravado3 = s.tasas.neto[2];
    r.pNetoNoGravado = s.noGravado;
    r.pAlicIVA = TextoDeTasa(s.tasas.tasa[0]);
    r.pImporteIVA = s.ivaTasa[0];
    r.pAlicIVA2 = TextoDeTasa(s.tasas.tasa[1]);
    r.pImporteIVA2 = s.ivaTasa[1];
    r.pAlicIVA3 = TextoDeTasa(s.tasas.tasa[2]);
    r.pImporteIVA3 = s.ivaTasa[2];
    r.pImporteFCAnticipo = t.mImporteFCAnticipo;
    r.pDescuento = t.mDescuento;
    r.pDescuento1 = t.mDescuento1;
    r.pDescuento2 = t.mDescuento2;
    r.pDescuento3 = t.mDescuento3;
    r.pServiciosSinIVA = s.sinIva[kServicios];
    r.pRepuestosSinIVA = s.sinIva[kArticulos];
    r.pOtrosSinIVA = s.sinIva[kOtros];
    r.pNoHabilitarMediosDePago = t.mNoMostrarMediosDePago;
    r.pEsProveedores = t.mEsProveedores;
    r.pEsFacturaContado = t.mEsFacturaContado;
    r.pTieneTasaIVADiferencial = false;
    r.pImporteIvaServicios = s.ivaClase[kServicios];
    r.pNetoGravadoServicios = s.gravadoClase[kServicios];
    r.pNetoNOGravadoServicios = s.noGravadoClase[kServicios];
    r.pImporteIvaInsumos = s.ivaClase[kArticulos];
    r.pNetoGravadoInsumos = s.gravadoClase[kArticulos];
    r.pNetoNOGravadoInsumos = s.noGravadoClase[kArticulos];
    r.pImporteIvaOtrosC = s.ivaClase[kOtros];
    r.pNetoGravadoOtrosC = s.gravadoClase[kOtros];
    r.pNetoNOGravadoOtrosC = s.noGravadoClase[kOtros];
    r.pTotalCobrarComanda = t.mTotalCobrarComanda > Moneda() ? t.mTotalCobrarComanda : Moneda();
    r.pNetoGravadoPorClaseYTasa = s.gravadoPorClaseYTasa;
    r.pRecargoPorGrupo = s.gruposRecargo;
    r.pRecargoDeLasLineas = true;
    r.pNetoSinCasilla = s.netoSinCasilla;
    r.pIvaSinCasilla = s.ivaSinCasilla;
    r.pCodigoPercepcionIva = s.codigoIva;
    r.pCodigoPercepcionIb = s.codigoIb;
    r.pNetosDeLosPrecios = s.netosDeLosPrecios;
    r.pNetoDeLosPrecios = s.NetosPorCasilla();
    r.pBrutoPorClaseYTasa = s.bruto;
    r.pIvaDeLosPrecios = s.ivaTasa;
    r.pTasaDeLosPrecios = {s.Tasa(0), s.Tasa(1), s.Tasa(2)};
    r.pPreciosFinales = s.preciosFinales;
    r.pPercepcionIvaPrecioFinal = s.percepcionIvaFinal;
    r.pPercepcionIbPrecioFinal = s.percepcionIbFinal;
    r.pImporteIVARec = Moneda();
    r.pPercepcionIVA = r.pPercepcionIBrutos = Moneda();
    t.mTasasExcedidas = !s.tasas.sobrantes.empty();
    // The voucher's own parts, by the rule the dialog shows them by.
    partes_ = PartesDelTotal(r, EntradasDelComprobante(r));
    r.pImporteIVA = partes_.iva[0];
    r.pImporteIVA2 = partes_.iva[1];
    r.pImporteIVA3 = partes_.iva[2];
    r.pImporteIVARec = partes_.recargo;
    r.pPercepcionIVA = partes_.percepcionIva;
    r.pPercepcionIBrutos = partes_.percepcionIb;
    if (partes_.aplicaPercepcionIva)
        t.mPorcentajeRetIVA = Moneda::DesdeDouble(s.codigoIva.tasa);
    if (partes_.aplicaPercepcionIb)
        t.mPorcentajeRetIB = Moneda::DesdeDouble(s.codigoIb.tasa);
}

void Totalizacion::TotalMostrado() {
    EjecutarPasos({{[&] { SumarMostrado(); }}}, servicio_);
}

void Totalizacion::SumarMostrado() {
    // The sum of the parts as shown, as the dialog's total is: the voucher's printed parts add up to it.
    t_.mTotal = partes_.total;
    t_.mServiciosSinIVA = ImporteMostrado(s.sinIva[kServicios]);
    t_.mRepuestosSinIVA = ImporteMostrado(s.sinIva[kArticulos]);
    t_.mOtrosSinIVA = ImporteMostrado(s.sinIva[kOtros]);
    t_.mAlicIVA = TextoDeTasa(s.tasas.tasa[0]);
}

}  // namespace

// ---- voucher totals ----

Moneda clsTotales::ObtieneImporte(FlexGrid* MSFlexGrid1, FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3,
                                  const QString& CondivaCliente, const QString& Letra, const QString& IDPercIB,
                                  const QString& IDPercIVA, bool ExIvaServicios, bool ExIvaArticulos, bool ExIvaOtros) {
    Totalizar(MSFlexGrid1, MSFlexGrid2, MSFlexGrid3, CondivaCliente, Letra, ExIvaServicios, ExIvaArticulos,
              ExIvaOtros, false, QStringLiteral("NOENVIADO"), QString(), true, IDPercIB, IDPercIVA, false, QString(),
              QString());
    return mTotal;
}

Moneda clsTotales::ObtieneImporte(const LineasGrilla* Servicios, const LineasGrilla* Articulos,
                                  const LineasGrilla* Otros, const QString& CondivaCliente, const QString& Letra,
                                  const QString& IDPercIB, const QString& IDPercIVA, bool ExIvaServicios,
                                  bool ExIvaArticulos, bool ExIvaOtros) {
    TotalizarLineas(Servicios, Articulos, Otros, CondivaCliente, Letra, ExIvaServicios, ExIvaArticulos, ExIvaOtros,
                    false, QStringLiteral("NOENVIADO"), QString(), true, IDPercIB, IDPercIVA, false, QString(),
                    QString());
    return mTotal;
}

void clsTotales::Totalizar(FlexGrid* MSFlexGrid1, FlexGrid* MSFlexGrid2, FlexGrid* MSFlexGrid3,
                           const QString& CondivaCliente, const QString& Letra, bool ExIvaServicios,
                           bool ExIvaArticulos, bool ExIvaOtros, bool MuestraFormTotales, const QString& Proveedor,
                           const QString& CondicionCpra, bool SoloTotalizar, const QString& IDPercIB,
                           const QString& IDPercIVA, bool Totalmanual, const QString& TcCtrol,
                           const QString& Sucursal) {
    std::optional<LineasDeFlexGrid> g1, g2, g3;
    if (MSFlexGrid1)
        g1.emplace(*MSFlexGrid1);
    if (MSFlexGrid2)
        g2.emplace(*MSFlexGrid2);
    if (MSFlexGrid3)
        g3.emplace(*MSFlexGrid3);
    TotalizarLineas(g1 ? &*g1 : nullptr, g2 ? &*g2 : nullptr, g3 ? &*g3 : nullptr, CondivaCliente, Letra,
                    ExIvaServicios, ExIvaArticulos, ExIvaOtros, MuestraFormTotales, Proveedor, CondicionCpra,
                    SoloTotalizar, IDPercIB, IDPercIVA, Totalmanual, TcCtrol, Sucursal);
}

void clsTotales::TotalizarLineas(const LineasGrilla* Servicios, const LineasGrilla* Articulos,
                                 const LineasGrilla* Otros, const QString& CondivaCliente, const QString& Letra,
                                 bool ExIvaServicios, bool ExIvaArticulos, bool ExIvaOtros, bool MuestraFormTotales,
                                 const QString& Proveedor, const QString& CondicionCpra, bool SoloTotalizar,
                                 const QString& IDPercIB, const QString& IDPercIVA, bool Totalmanual,
                                 const QString& TcCtrol, const QString& Sucursal) {
    // Reset. The payment state is left alone: only an accepted dialog changes it.
    mTotalM3 = mTotalBL = mTotalKG = Moneda();
    mPorcentajeRetGan = mPorcentajeRetIB = mPorcentajeRetIVA = Moneda();
    mImprimirRecibo = false;
    mTasasExcedidas = false;
    mRegistro.pCondicionIVA = CondivaCliente;

    Totalizacion z(*this, EsLetraB(Letra) || mPreciosFinales);
    if (!z.Servicios(Servicios, ExIvaServicios) || !z.Articulos(Articulos, ExIvaArticulos) ||
        !z.Otros(Otros, ExIvaOtros) || !z.Percepciones(IDPercIVA, IDPercIB, Sucursal))
        return;
    z.Registro(Totalmanual);
    if (SoloTotalizar) {
        z.TotalMostrado();
        return;
    }

    Aceptar = false;
    if (mTasasExcedidas) {
        QStringList tasas;
        for (float t : z.s.tasas.sobrantes) tasas << TextoDeTasa(t);
        ServicioMensajes::MsgBox(
            QStringLiteral("El comprobante tiene más de tres alícuotas de IVA distintas; no entran: %1.\n"
                           "Separe esas líneas en otro comprobante.")
                .arg(tasas.join(QStringLiteral(", "))),
            vb::vbCritical, QStringLiteral("Aviso al operador!!"));
        return;
    }
    EntregarAlDialogo(MuestraFormTotales, Letra, Proveedor, CondicionCpra, TcCtrol, z.s.tasas.tasa[0]);
}
