// The one writer and the one reader of the numbers code writes, in every locale Qt offers: what FmtMoneda,
// the plain text of an amount and the rate and percentage boxes write is read back, by every reader of code's
// text (the amount of a text, the whole-text number, the reader of a box written by code, the rate of a text),
// exactly as the value written, at 0 to 4 decimals and as the configured decimals say; and the same text typed
// by a person, in the workstation's own decimal sign, is read as the rule of typed numbers says
// (tests/support/ReferenciaNumeroTecleado.h). Amounts are drawn from a fixed seed, ties at every decimal
// among them; each is checked against its exact value rounded by the reference (tests/vouchers/ReferenciaTotales.h).
#include "EstacionPrueba.h"
#include "ReferenciaTotales.h"
#include "support/ReferenciaNumeroTecleado.h"

#include "core/NumeroTecleado.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/payments/ModMediosDePago.h"
#include "vouchers/totals/RegistroTotales.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using referencia::Q;

// The configured decimals for a while, put back afterwards.
class ConDecimales {
public:
    explicit ConDecimales(const QString& decimales) : anterior_(gCantidadDecimales) { gCantidadDecimales = decimales; }
    ~ConDecimales() { gCantidadDecimales = anterior_; }

private:
    QString anterior_;
};

// Amounts from a seed: every magnitude up to the edge of the range, either sign, 0 to 4 decimals, and ties
// half way between two amounts of fewer decimals.
std::vector<Moneda> Importes(uint32_t semilla, int cuantos) {
    std::mt19937_64 g(semilla);
    // (The edges less a unit: rounded to no decimals they still fit an amount.)
    std::vector<Moneda> v = {Moneda(), Moneda::Maximo() - Moneda(1), Moneda::Minimo() + Moneda(1),
                             Moneda::DesdeDiezmilesimos(5), Moneda::DesdeDiezmilesimos(-50),
                             Moneda::DesdeDiezmilesimos(25), Moneda::DesdeDiezmilesimos(15000)};
    for (int i = 0; i < cuantos; ++i) {
        const int cifras = 1 + static_cast<int>(g() % 18);
        int64_t tope = 1;
        for (int k = 0; k < cifras; ++k) tope *= 10;
        int64_t d = static_cast<int64_t>(g() % static_cast<uint64_t>(tope));
        switch (g() % 4) {
        case 0: d = d / 10000 * 10000; break;          // whole
        case 1: d = d / 100 * 100 + 50 * (d % 2); break;   // a tie between cents, or cents
        case 2: d = d / 10 * 10 + 5; break;            // a tie at the third decimal
        default: break;                                // four decimals
        }
        v.push_back(Moneda::DesdeDiezmilesimos(g() % 3 == 0 ? -d : d));
    }
    return v;
}

// A text written for a person: an optional "-", digits, and at most one decimal sign, the workstation's;
// the decimals it shows (-1 when the text is not of that form).
int DecimalesEscritos(const QString& t, const QString& signo) {
    qsizetype i = t.startsWith(u'-') ? 1 : 0;
    int decimales = -1;
    bool digito = false;
    for (; i < t.size(); ++i) {
        if (t[i] >= u'0' && t[i] <= u'9') {
            digito = true;
            if (decimales >= 0) ++decimales;
        } else if (signo.size() == 1 && t[i] == signo.front() && decimales < 0) {
            decimales = 0;
        } else {
            return -1;
        }
    }
    return digito ? (decimales < 0 ? 0 : decimales) : -1;
}

// What every reader of code's text reads in `texto`, as the plain form of its value ("!" for a reader that
// reads no number): each name the reader, for the failure's message.
std::map<std::string, std::string> Lecturas(const QString& texto) {
    std::map<std::string, std::string> r;
    const auto moneda = [](const std::optional<Moneda>& m) { return m ? m->ToString().toStdString() : std::string("!"); };
    Utilidades& u = gUtil();
    r["TextoAImporte"] = u.TextoAImporte(texto).ToString().toStdString();
    r["ImporteCompleto"] = moneda(u.ImporteCompleto(texto));
    r["Moneda::LeerTexto"] = moneda(Moneda::LeerTexto(texto));
    const NumeroLeido escrito = LeerNumeroEscrito(texto, {QStringLiteral("x"), 4, true});
    r["LeerNumeroEscrito"] = escrito.EsNumero() ? escrito.valor.ToString().toStdString() : "!";
    const auto n = vb::NumeroCompleto(texto);
    r["vb::NumeroCompleto"] = n ? Moneda::DesdeTexto(QString::fromStdString(n->ATexto())).ToString().toStdString() : "!";
    return r;
}

struct Fallas {
    std::map<std::string, int> cuantas;
    std::map<std::string, std::vector<std::string>> ejemplos;
    void Agregar(const std::string& regla, const std::string& detalle) {
        if (++cuantas[regla] <= 3) ejemplos[regla].push_back(detalle);
    }
    void Informar() const {
        for (const auto& [regla, n] : cuantas) {
            std::string e;
            for (const std::string& x : ejemplos.at(regla)) e += "\n    " + x;
            ADD_FAILURE() << regla << ": " << n << " veces" << e;
        }
    }
};

// Amounts written by FmtMoneda (a count of decimals, the workstation's currency digits, none, and the
// configured 0 to 4) and as plain text, in every locale: each reader reads back the value written, and that
// value is the exact amount rounded half to even to the decimals the text shows.
TEST(NumerosEscritos, LoQueSeEscribeSeLeeIgualEnCadaLocale) {
    const std::vector<Moneda> importes = Importes(6901u, 12);
    const int codigos[] = {1, 2, 3, 4, DecimalesMoneda::Estacion, DecimalesMoneda::SinDecimales};
    Fallas fallas;
    int locales = 0, textos = 0;
    std::map<QChar, int> signos;
    for (const QLocale& locale : TodosLosLocales()) {
        EnLocale enLocale(locale);
        ++locales;
        const QString signo = locale.decimalPoint();
        ++signos[signo.front()];
        const auto probar = [&](const QString& texto, Moneda valor, int decimales, const std::string& como) {
            ++textos;
            const std::string donde = locale.name().toStdString() + " " + como + " '" + texto.toStdString() + "'";
            const int escritos = DecimalesEscritos(texto, signo);
            if (escritos < 0) return fallas.Agregar("el texto no es digitos con el signo decimal del locale", donde);
            if (decimales >= 0 && escritos != decimales)
                fallas.Agregar("decimales escritos", donde + " (" + std::to_string(decimales) + " pedidos)");
            const std::string esperado = Q::DeMoneda(valor).Redondeo(escritos).ComoMoneda().ToString().toStdString();
            for (const auto& [lector, leido] : Lecturas(texto))
                if (leido != esperado) fallas.Agregar(lector + " no lee lo escrito", donde + " leido " + leido + " (" + esperado + ")");
            // As a double: the nearest one to the value written.
            if (gUtil().TextoADoble(texto) != Moneda::DesdeTexto(QString::fromStdString(esperado)).ToDouble())
                fallas.Agregar("TextoADoble no lee lo escrito", donde);
        };
        for (const Moneda& m : importes) {
            for (int codigo : codigos) {
                const QString texto = FmtMoneda(m, codigo);
                probar(texto, m, codigo > 0 ? codigo : codigo == DecimalesMoneda::SinDecimales ? 0 : -1,
                       "FmtMoneda(" + std::to_string(codigo) + ")");
                if (gUtil().TextoAImporte(texto) != ImporteRedondeado(m, codigo))
                    fallas.Agregar("ImporteRedondeado no es lo que FmtMoneda escribe", locale.name().toStdString() + " '" + texto.toStdString() + "'");
            }
            for (int configurados = 0; configurados <= 4; ++configurados) {
                ConDecimales c(QString::number(configurados));
                probar(FmtMoneda(m, DecimalesMoneda::Configurados), m, configurados > 0 ? configurados : -1,
                       "FmtMoneda con CantidadDecimales " + std::to_string(configurados));
            }
            const QString plano = ImportePlano(m);
            probar(plano, m, -1, "ImportePlano");
            if (gUtil().TextoAImporte(plano) != m) fallas.Agregar("el texto plano pierde decimales", plano.toStdString());
        }
    }
    fallas.Informar();
    // What was tried: every locale Qt offers, and the three decimal signs among them.
    EXPECT_GT(locales, 500);
    EXPECT_GT(textos, 100000);
    EXPECT_EQ(signos.size(), 3u);
    EXPECT_GT(signos[QChar(0x066B)], 30);
}

// A rate and a discount percentage as their boxes show them and the record keeps them: in every locale and with
// 0 to 4 configured decimals, the text reads back the rate to its four decimals (never rounded to the amounts'
// decimals: 10.5 % on a currency without cents stays 10.5 %), the rate box written by code takes it, and a person
// typing it in the workstation's way is read as the rule says.
TEST(NumerosEscritos, UnaTasaGuardaSusDecimalesEnCadaLocaleYConCadaDecimalConfigurado) {
    const char* tasas[] = {"21", "10.5", "27", "2.5", "0", "100", "0.0001", "12.3456", "5.25", "33.333", "99.9999"};
    const char* cajas[] = {"AlicIva", "AlicIVARec", "AlicIVA2", "AlicIVA3", "PorcentDescuento"};
    Fallas fallas;
    int probadas = 0;
    for (const ClaseDeLocale& clase : ClasesDeLocale()) {
        EnLocale enLocale(clase.locale);
        for (int configurados = 0; configurados <= 4; ++configurados) {
            ConDecimales c(QString::number(configurados));
            for (const char* t : tasas) {
                ++probadas;
                const Q tasa = Q::Texto(t);
                const double d = tasa.ComoDouble();
                const std::string donde = clase.Nombre() + " CantidadDecimales " + std::to_string(configurados) + " tasa " + t;
                for (const auto& [nombre, texto] : {std::pair{"TextoDeTasa", TextoDeTasa(d)}, std::pair{"TextoDePorcentaje", TextoDePorcentaje(d)}}) {
                    const std::string en = donde + " " + nombre + " '" + texto.toStdString() + "'";
                    const std::optional<double> leida = TasaDeTexto(texto);
                    if (!leida || Q::DeMoneda(Moneda::DesdeDouble(*leida)) != tasa)
                        fallas.Agregar("la tasa escrita no se lee como era", en);
                    if (PorcentajeTomado(d) != tasa.ComoDouble()) fallas.Agregar("la tasa tomada no es la dada", en);
                    for (const char* caja : cajas) {
                        const CampoNumerico campo = FrmMvVentasTotales::CampoDeCaja(QString::fromLatin1(caja));
                        const NumeroLeido escrito = LeerNumeroEscrito(texto, campo);
                        if (!escrito.EsNumero() || Q::DeMoneda(escrito.valor) != tasa)
                            fallas.Agregar(std::string("la caja ") + caja + " no toma la tasa escrita", en + " " + escrito.aviso.toStdString());
                        const NumeroLeido tecleado = LeerNumeroTecleado(texto, campo);
                        const ref_tecleo::Lectura regla = ref_tecleo::Leer(texto, campo.decimales, campo.admiteNegativo, campo.maximo.ToString());
                        const bool iguales = regla.estado == ref_tecleo::Estado::Numero
                                                 ? tecleado.EsNumero() && ref_tecleo::MismoValor(tecleado.valor.ToString(), regla.valor)
                                                 : static_cast<int>(tecleado.estado) == static_cast<int>(regla.estado);
                        if (!iguales)
                            fallas.Agregar(std::string("la caja ") + caja + " no lee lo tecleado como dice la regla",
                                           en + " " + tecleado.aviso.toStdString());
                    }
                }
            }
        }
    }
    fallas.Informar();
    EXPECT_GT(probadas, 800);
}

// Amounts typed in the workstation's own way (generated spellings, its own decimal sign among them) in
// every kind of locale: the reader of typed numbers takes what the rule takes, as the amount meant.
TEST(NumerosEscritos, LoTecleadoConElSignoDeLaEstacionSeTomaComoDiceLaRegla) {
    Fallas fallas;
    int conSignoPropio = 0;
    for (const ClaseDeLocale& clase : ClasesDeLocale()) {
        EnLocale enLocale(clase.locale);
        for (int decimales : {0, 2, 4}) {
            const CampoNumerico campo{QStringLiteral("Importe"), decimales, true};
            for (const ref_tecleo::Caso& caso : ref_tecleo::Generar(6902u + static_cast<quint32>(decimales), 300, decimales, true,
                                                                    campo.maximo.ToString())) {
                // (A box refuses a control character before any reading.)
                if (std::any_of(caso.texto.begin(), caso.texto.end(), [](QChar c) { return c.unicode() < 0x20; })) continue;
                const ref_tecleo::Lectura regla = ref_tecleo::Leer(caso.texto, decimales, true, campo.maximo.ToString());
                const NumeroLeido leido = LeerNumeroTecleado(caso.texto, campo);
                conSignoPropio += clase.decimal.size() == 1 && caso.texto.contains(clase.decimal.front()) &&
                                  regla.estado == ref_tecleo::Estado::Numero;
                const std::string donde = clase.Nombre() + " '" + caso.texto.toStdString() + "' con " + std::to_string(decimales) + " decimales";
                if (static_cast<int>(leido.estado) != static_cast<int>(regla.estado))
                    fallas.Agregar("el lector y la regla no coinciden", donde + " " + leido.aviso.toStdString());
                else if (regla.estado == ref_tecleo::Estado::Numero &&
                         (!ref_tecleo::MismoValor(leido.valor.ToString(), regla.valor) ||
                          (!caso.significado.isEmpty() && !ref_tecleo::MismoValor(regla.valor, caso.significado))))
                    fallas.Agregar("no es el importe que se quiso", donde + " leido " + leido.valor.ToString().toStdString());
            }
        }
    }
    fallas.Informar();
    EXPECT_GT(conSignoPropio, 300);
}

}  // namespace
