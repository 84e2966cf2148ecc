// The reading of typed numbers used as a reference by the generated tests, held to examples worked out by
// hand, so that a slip in the reference shows before it judges the program.
#include "support/ReferenciaNumeroTecleado.h"

#include <gtest/gtest.h>

using ref_tecleo::Estado;

namespace {

const char* Nombre(Estado e) {
    switch (e) {
    case Estado::Vacio: return "Vacio";
    case Estado::Numero: return "Numero";
    case Estado::NoEsNumero: return "NoEsNumero";
    case Estado::Ambiguo: return "Ambiguo";
    case Estado::Negativo: return "Negativo";
    case Estado::DemasiadosDecimales: return "DemasiadosDecimales";
    case Estado::FueraDeRango: return "FueraDeRango";
    }
    return "?";
}

struct Ejemplo {
    const char16_t* texto;
    int decimales;
    bool admiteNegativo;
    const char* maximo;
    Estado estado;
    const char* valor;  // for Numero
};

constexpr const char* kTope = "100000000000";

}  // namespace

TEST(ReferenciaNumeroTecleado, EjemplosTrabajadosAMano) {
    const Ejemplo ejemplos[] = {
        // Empty after the blanks at the ends.
        {u"", 2, true, kTope, Estado::Vacio, ""},
        {u" \t ", 2, true, kTope, Estado::Vacio, ""},
        // Both separators: the last one is the point.
        {u"1.234,56", 2, true, kTope, Estado::Numero, "1234.56"},
        {u"1,234.56", 2, true, kTope, Estado::Numero, "1234.56"},
        {u"99.999.999.999,99", 2, true, kTope, Estado::Numero, "99999999999.99"},
        {u"1.234,", 2, true, kTope, Estado::Numero, "1234"},
        {u"1.234,567.8", 4, true, kTope, Estado::NoEsNumero, ""},   // the point twice
        {u"1234.567,8", 4, true, kTope, Estado::NoEsNumero, ""},    // a first group of four
        {u"01.234,5", 4, true, kTope, Estado::NoEsNumero, ""},      // a first group starting with 0
        {u"12.34,5", 4, true, kTope, Estado::NoEsNumero, ""},       // a group of two
        // One separator repeated: thousands, no decimals.
        {u"1.234.567", 2, true, kTope, Estado::Numero, "1234567"},
        {u"1,234,567", 0, true, kTope, Estado::Numero, "1234567"},
        {u"1.234.56", 2, true, kTope, Estado::NoEsNumero, ""},
        {u"1,234,5", 4, true, kTope, Estado::NoEsNumero, ""},
        {u"1..5", 2, true, kTope, Estado::NoEsNumero, ""},
        {u"1.234.", 2, true, kTope, Estado::NoEsNumero, ""},
        {u"0.123.456", 2, true, kTope, Estado::NoEsNumero, ""},
        // One separator once.
        {u"1.234", 4, true, kTope, Estado::Ambiguo, ""},
        {u"12,345", 4, true, kTope, Estado::Ambiguo, ""},
        {u"999.000", 0, true, kTope, Estado::Ambiguo, ""},
        {u"-1.234", 2, false, kTope, Estado::Ambiguo, ""},          // read before the sign is judged
        {u"12.345", 2, true, kTope, Estado::Ambiguo, ""},
        {u"12,5", 2, true, kTope, Estado::Numero, "12.5"},
        {u"1234.567", 3, true, kTope, Estado::Numero, "1234.567"},
        {u"0,123", 3, true, kTope, Estado::Numero, "0.123"},
        {u"01.234", 3, true, kTope, Estado::Numero, "1.234"},       // first digit 0: the point
        {u",500", 1, true, kTope, Estado::Numero, "0.5"},           // no digit before: the point
        {u".5", 2, true, kTope, Estado::Numero, "0.5"},
        {u"5.", 2, true, kTope, Estado::Numero, "5"},
        {u"0.000", 2, true, kTope, Estado::Numero, "0"},
        {u"007", 0, true, kTope, Estado::Numero, "7"},
        // Signs and blanks.
        {u"  -12,50  ", 2, true, kTope, Estado::Numero, "-12.5"},
        {u"+7", 2, false, kTope, Estado::Numero, "7"},
        {u"-12,5", 2, false, kTope, Estado::Negativo, ""},
        {u"-,5", 2, false, kTope, Estado::Negativo, ""},
        {u"-0", 2, false, kTope, Estado::Numero, "0"},
        {u"-0,00", 2, false, kTope, Estado::Numero, "0"},
        {u"- 5", 2, true, kTope, Estado::NoEsNumero, ""},
        {u"+-5", 2, true, kTope, Estado::NoEsNumero, ""},
        {u"5-", 2, true, kTope, Estado::NoEsNumero, ""},
        {u"1 234", 2, true, kTope, Estado::NoEsNumero, ""},
        {u"1\u00A0234", 2, true, kTope, Estado::NoEsNumero, ""},
        {u"\u2212" u"5", 2, true, kTope, Estado::NoEsNumero, ""},   // a minus sign that is not "-"
        // Other characters.
        {u"1e3", 4, true, kTope, Estado::NoEsNumero, ""},
        {u"12a", 4, true, kTope, Estado::NoEsNumero, ""},
        {u"$5", 4, true, kTope, Estado::NoEsNumero, ""},
        {u"\uFF11\uFF12", 4, true, kTope, Estado::NoEsNumero, ""},  // fullwidth digits
        {u".", 2, true, kTope, Estado::NoEsNumero, ""},
        {u"-", 2, true, kTope, Estado::NoEsNumero, ""},
        // Decimals: refused past the field's, trailing zeros not counted.
        {u"12.3400", 2, true, kTope, Estado::Numero, "12.34"},
        {u"12.3456", 2, true, kTope, Estado::DemasiadosDecimales, ""},
        {u"0,001", 2, true, kTope, Estado::DemasiadosDecimales, ""},
        {u"0,0010", 3, true, kTope, Estado::Numero, "0.001"},
        {u"5,0", 0, true, kTope, Estado::Numero, "5"},
        {u"5,5", 0, true, kTope, Estado::DemasiadosDecimales, ""},
        // The bound, exclusive, on the absolute value.
        {u"100000000000", 2, true, kTope, Estado::FueraDeRango, ""},
        {u"100.000.000.000,00", 2, true, kTope, Estado::FueraDeRango, ""},
        {u"-100000000000", 2, true, kTope, Estado::FueraDeRango, ""},
        {u"99999999999,99", 2, true, kTope, Estado::Numero, "99999999999.99"},
        {u"100", 4, true, "100", Estado::FueraDeRango, ""},
        {u"99,9999", 4, true, "100", Estado::Numero, "99.9999"},
        // Which refusal first: the sign, then the decimals, then the bound.
        {u"-1234,567", 2, false, "100", Estado::Negativo, ""},
        {u"1234,567", 2, true, "100", Estado::DemasiadosDecimales, ""},
    };
    for (const Ejemplo& e : ejemplos) {
        const QString texto = QString::fromUtf16(e.texto);
        const auto l = ref_tecleo::Leer(texto, e.decimales, e.admiteNegativo, QString::fromLatin1(e.maximo));
        const std::string donde = "\"" + texto.toStdString() + "\" decimales " + std::to_string(e.decimales) +
                                  (e.admiteNegativo ? " con" : " sin") + " negativos, tope " + e.maximo;
        EXPECT_STREQ(Nombre(l.estado), Nombre(e.estado)) << donde;
        EXPECT_EQ(l.valor.toStdString(), std::string(e.valor)) << donde;
    }
}

TEST(ReferenciaNumeroTecleado, MismoValorEntreTextosDecimales) {
    const struct {
        const char* a;
        const char* b;
        bool igual;
    } casos[] = {
        {"1234.50", "1234.5", true}, {"-0", "0", true},     {"0012", "12", true},
        {"-.5", "-0.5", true},       {"1.5", "1.50001", false}, {"-1", "1", false},
        {"10", "1", false},          {"", "", true},         {"", "0", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ref_tecleo::MismoValor(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.igual)
            << c.a << " / " << c.b;
}
