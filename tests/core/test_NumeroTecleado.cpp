// The one reader of a number a person types: the rule, each field's decimals, sign and bound, the
// refusal's words, and the reading of text written by code.
#include <gtest/gtest.h>

#include "core/NumeroTecleado.h"

#include <QLocale>
#include <QRegularExpression>

#include <memory>

namespace {

using E = NumeroLeido::Estado;

const CampoNumerico kPrecio{QStringLiteral("Precio"), 4, false, Moneda(100000000000LL)};
const CampoNumerico kImporte{QStringLiteral("Importe"), 2, true};
const CampoNumerico kCuotas{QStringLiteral("Cuotas"), 0, false, Moneda(1000)};
const CampoNumerico kTres{QStringLiteral("Importe"), 3, false};

struct Caso {
    const char* texto;
    const CampoNumerico* campo;
    E estado;
    const char* valor;   // Numero: the value; a refusal of a number: the number as written
};

// The rule, field by field: a text is the number it says, or refused for the reason it has.
TEST(NumeroTecleado, LaReglaCampoPorCampo) {
    const Caso casos[] = {
        // Blanks around; empty is empty.
        {"", &kPrecio, E::Vacio, ""},
        {"   ", &kPrecio, E::Vacio, ""},
        {"  12,5 ", &kPrecio, E::Numero, "12.5"},
        // One sign in front.
        {"+7", &kPrecio, E::Numero, "7"},
        {"-0", &kPrecio, E::Numero, "0"},
        {"-0,00", &kPrecio, E::Numero, "0"},
        {"-3", &kPrecio, E::Negativo, "-3"},
        {"-3", &kImporte, E::Numero, "-3"},
        {"-1.234,5", &kImporte, E::Numero, "-1234.5"},
        {"+-3", &kImporte, E::NoEsNumero, ""},
        {"- 3", &kImporte, E::NoEsNumero, ""},
        {"3-", &kImporte, E::NoEsNumero, ""},
        // Both signs: the last is the decimal point, once; the other groups thousands in well formed groups.
        {"1.234,56", &kPrecio, E::Numero, "1234.56"},
        {"1,234.56", &kPrecio, E::Numero, "1234.56"},
        {"12.345.678,9", &kPrecio, E::Numero, "12345678.9"},
        {"1.234,", &kPrecio, E::Numero, "1234"},
        {"1.234,5.6", &kPrecio, E::NoEsNumero, ""},
        {"1,23.5", &kPrecio, E::NoEsNumero, ""},
        {"1234,567.5", &kPrecio, E::NoEsNumero, ""},
        {"0.123,5", &kPrecio, E::NoEsNumero, ""},
        {",123.5", &kPrecio, E::NoEsNumero, ""},
        {"1.2345,6", &kPrecio, E::NoEsNumero, ""},
        // One sign more than once: thousands, no decimals.
        {"1.234.567", &kPrecio, E::Numero, "1234567"},
        {"1,234,567", &kCuotas, E::FueraDeRango, "1234567"},
        {"12.34.567", &kPrecio, E::NoEsNumero, ""},
        {"1.234.56", &kPrecio, E::NoEsNumero, ""},
        {"01.234.567", &kPrecio, E::NoEsNumero, ""},
        {"1..234", &kPrecio, E::NoEsNumero, ""},
        // One sign once: ambiguous between 1 to 3 digits (not starting with 0) and exactly 3.
        {"1.234", &kPrecio, E::Ambiguo, ""},
        {"12,500", &kImporte, E::Ambiguo, ""},
        {"999.999", &kCuotas, E::Ambiguo, ""},
        {"-1,250", &kImporte, E::Ambiguo, ""},
        {"0.123", &kPrecio, E::Numero, "0.123"},
        {"1234.567", &kPrecio, E::Numero, "1234.567"},
        {"1.2345", &kPrecio, E::Numero, "1.2345"},
        {"1.23", &kPrecio, E::Numero, "1.23"},
        {".5", &kPrecio, E::Numero, "0.5"},
        {"5.", &kPrecio, E::Numero, "5"},
        {"1.2340", &kTres, E::Numero, "1.234"},
        // Nothing else: no exponent, no inner blank, no other character or digit of another script.
        {"1e3", &kPrecio, E::NoEsNumero, ""},
        {"1E3", &kPrecio, E::NoEsNumero, ""},
        {"1 234", &kPrecio, E::NoEsNumero, ""},
        {"1'234", &kPrecio, E::NoEsNumero, ""},
        {"$5", &kPrecio, E::NoEsNumero, ""},
        {"\u0661", &kPrecio, E::NoEsNumero, ""},
        {"\u00a05", &kPrecio, E::NoEsNumero, ""},
        {".", &kPrecio, E::NoEsNumero, ""},
        {",.", &kPrecio, E::NoEsNumero, ""},
        {"-", &kPrecio, E::NoEsNumero, ""},
        // Decimals past the field's, not 0: refused, never rounded; trailing zeros say nothing.
        {"1,0051", &kImporte, E::DemasiadosDecimales, "1.0051"},
        {"1,0050", &kImporte, E::DemasiadosDecimales, "1.005"},
        {"1,2500", &kImporte, E::Numero, "1.25"},
        {"0.00015", &kPrecio, E::DemasiadosDecimales, "0.00015"},
        {"3,5", &kCuotas, E::DemasiadosDecimales, "3.5"},
        {"3,0", &kCuotas, E::Numero, "3"},
        {"1.000,0", &kCuotas, E::FueraDeRango, "1000"},
        // Each field's bound, either sign.
        {"99999999999.9999", &kPrecio, E::Numero, "99999999999.9999"},
        {"100000000000", &kPrecio, E::FueraDeRango, "100000000000"},
        {"100.000.000.000", &kPrecio, E::FueraDeRango, "100000000000"},
        {"999", &kCuotas, E::Numero, "999"},
        {"922337203685477", &kImporte, E::Numero, "922337203685477"},
        {"922337203685478", &kImporte, E::FueraDeRango, "922337203685478"},
        {"-922.337.203.685.476,99", &kImporte, E::Numero, "-922337203685476.99"},
        {"123456789012345678901234567890", &kImporte, E::FueraDeRango, "123456789012345678901234567890"},
        {"0000000000000000000001", &kImporte, E::Numero, "1"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " en " + c.campo->nombre.toStdString() + " de " +
                     std::to_string(c.campo->decimales) + " decimales");
        const NumeroLeido n = LeerNumeroTecleado(QString::fromUtf8(c.texto), *c.campo);
        EXPECT_EQ(n.estado, c.estado);
        EXPECT_EQ(n.escrito, QString::fromLatin1(c.valor));
        if (c.estado == E::Numero) {
            EXPECT_EQ(n.valor, Moneda::DesdeTexto(QString::fromLatin1(c.valor)));
        }
        // Every refusal names its field; only a refusal has words.
        EXPECT_EQ(n.aviso.startsWith(QLatin1Char('"') + c.campo->nombre + QLatin1Char('"')), n.Rechazado())
            << n.aviso.toStdString();
    }
}

// A refusal says what is wrong and how to write the number.
TEST(NumeroTecleado, LosAvisosDicenComoEscribirlo) {
    const struct {
        const char* texto;
        const CampoNumerico* campo;
        std::vector<const char*> dice;
    } casos[] = {
        {"1.234", &kPrecio, {"\"Precio\"", "ambiguo", "1234", "1.2340", "sin separador de miles"}},
        {"12,500", &kImporte, {"ambiguo", "12500", "con un decimal más (12,5000)"}},
        {"1,234", &kImporte, {"ambiguo", "sin separador de miles (1234)", "admite hasta 2 decimales"}},
        {"1,0051", &kImporte, {"admite hasta 2 decimales", "no se redondea"}},
        {"3,5", &kCuotas, {"no admite decimales", "entero"}},
        {"-3", &kPrecio, {"no admite números negativos", "de 0 en adelante"}},
        {"1000", &kCuotas, {"demasiado grande", "el máximo es 999)"}},
        {"100000000000", &kPrecio, {"\"100000000000\" es demasiado grande", "99999999999.9999"}},
        // As many digits as a card number: never repeated.
        {"4509123456789012", &kPrecio, {"\"Precio\": lo escrito es demasiado grande"}},
        {"4509-1234-5678-9012", &kPrecio, {"\"Precio\": lo escrito no es un número válido"}},
        {"1e3", &kImporte, {"no es un número válido", "1.234,50", "con un - delante"}},
        {"x", &kCuotas, {"no es un número válido", "solo con los dígitos 0 a 9"}},
        // A long text quoted by its start, cut between whole characters (never half of a pair).
        {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\U0001F600\U0001F600\U0001F600", &kPrecio,
         {"\"Precio\": \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa...\" no es"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const QString aviso = LeerNumeroTecleado(QString::fromUtf8(c.texto), *c.campo).aviso;
        for (const char* d : c.dice)
            EXPECT_TRUE(aviso.contains(QString::fromUtf8(d))) << aviso.toStdString() << " / " << d;
    }
}

// Digits of another script (Arabic-Indic, Persian) are digits to the one who typed them: the refusal names
// them and the digits and signs the field takes, and writes the number with 0 to 9 when only its digits were
// foreign; under the workstations that write them, and under others. What no number holds is named too.
TEST(NumeroTecleado, LosDigitosDeOtraEscrituraSeNombran) {
    struct Caso {
        const char* locale;
        const char* texto;
        const CampoNumerico* campo;
        std::vector<const char*> dice;
        std::vector<const char*> noDice;
    };
    const Caso casos[] = {
        {"ar_EG", "\u0661\u0662\u066b\u0665", &kImporte,
         {"los dígitos \u0661 \u0662 \u0665 (solo los dígitos 0 a 9)", "se escribe 12\u066b5",
          "Escríbalo con los dígitos 0 a 9", "el signo decimal \u066b"},
         {}},
        {"fa_IR", "\u06f1\u06f2\u06f3\u06f4\u066b\u06f5\u06f0", &kImporte,
         {"los dígitos \u06f1 \u06f2 \u06f3 \u06f4 \u06f5 \u06f0", "se escribe 1234\u066b50", "Escríbalo con los dígitos 0 a 9"},
         {}},
        // The Arabic thousands sign is no sign a number here takes: named, and no spelling offered.
        {"ar_EG", "\u0661\u066c\u0662\u0663\u0664", &kImporte,
         {"los dígitos \u0661 \u0662 \u0663 \u0664", "ni el carácter \u066c"}, {"se escribe"}},
        // A comma workstation: the Persian decimal sign is no decimal sign there.
        {"es_AR", "\u06f1\u06f2\u066b\u06f5", &kImporte,
         {"los dígitos \u06f1 \u06f2 \u06f5", "el carácter \u066b", "una coma o un punto decimal"}, {"se escribe"}},
        {"es_AR", "\u0661\u0662,\u0665", &kImporte, {"se escribe 12,5"}, {}},
        // Too many decimals once written with 0 to 9: no spelling offered that the field would refuse.
        {"es_AR", "\u0661,\u0662\u0663\u0664\u0665", &kImporte, {"los dígitos \u0661 \u0662 \u0663 \u0664 \u0665"}, {"se escribe"}},
        {"C", "\u0663", &kCuotas, {"los dígitos \u0663", "se escribe 3.", "solo con los dígitos 0 a 9, sin decimales"}, {}},
        // A card number in Arabic digits: never written out, in either script.
        {"ar_EG", "\u0664\u0665\u0660\u0669\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669\u0660\u0661\u0662",
         &kPrecio, {"solo los dígitos 0 a 9"},
         {"4509123456789012", "\u0664\u0665\u0660\u0669\u0661\u0662\u0663\u0664", "se escribe"}},
        // Whole characters, never half of a pair: digits and signs beyond the first plane.
        {"C", "\U0001D7CF\U0001D7D0", &kPrecio, {"los dígitos \U0001D7CF \U0001D7D0", "se escribe 12."}, {}},
        {"C", "5\U0001F600", &kPrecio, {"el carácter \U0001F600."}, {"se escribe"}},
        {"C", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\U0001F600\U0001F600\U0001F600", &kPrecio,
         {"los caracteres a \U0001F600."}, {}},
        {"C", "1 234", &kPrecio, {"blancos entre las cifras"}, {"carácter"}},
        {"C", "$5", &kPrecio, {"el carácter $"}, {"se escribe"}},
        {"C", "12abcdefghijk", &kPrecio, {"los caracteres a b c d e f g h ..."}, {"i j"}},
        // What shows nothing on its own is named by its code: a direction mark after Arabic digits, a
        // zero-width space, a lone accent.
        {"ar_EG", "\u0661\u0660\u0660\u200f", &kImporte,
         {"los dígitos \u0661 \u0660 (solo los dígitos 0 a 9), ni el carácter U+200F."}, {"se escribe"}},
        {"C", "\u200e12\u200b5", &kPrecio, {"los caracteres U+200E U+200B."}, {}},
        {"es_AR", "5\u0301", &kPrecio, {"el carácter U+0301."}, {}},
        // Only the order of its signs is wrong: nothing to name but how to write it.
        {"C", "1.234,5.6", &kPrecio, {"Escríbalo con los dígitos 0 a 9"}, {"no toma"}},
    };
    // The workstation's locale put back however the test ends.
    const std::unique_ptr<const QLocale, void (*)(const QLocale*)> antes(new QLocale(), [](const QLocale* l) {
        QLocale::setDefault(*l);
        delete l;
    });
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.texto);
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        const NumeroLeido n = LeerNumeroTecleado(QString::fromUtf8(c.texto), *c.campo);
        ASSERT_EQ(n.estado, E::NoEsNumero);
        // The same words in the reader's refusal and in a field's own (a payment cell, a totals box).
        const QString propia = AvisoNumero(n, *c.campo, QStringLiteral("Campo Importe: Se requiere un valor numerico"));
        for (const QString& aviso : {n.aviso, propia}) {
            for (qsizetype i = 0; i < aviso.size(); ++i)
                ASSERT_FALSE(aviso.at(i).isSurrogate() &&
                             !(aviso.at(i).isHighSurrogate() && i + 1 < aviso.size() && aviso.at(i + 1).isLowSurrogate()) &&
                             !(aviso.at(i).isLowSurrogate() && i > 0 && aviso.at(i - 1).isHighSurrogate()))
                    << "half a character at " << i;
            for (const char* d : c.dice)
                EXPECT_TRUE(aviso.contains(QString::fromUtf8(d))) << aviso.toStdString() << " / " << d;
            for (const char* d : c.noDice)
                EXPECT_FALSE(aviso.contains(QString::fromUtf8(d))) << aviso.toStdString() << " / " << d;
        }
    }
}

// A field's name is quoted as it stands, whatever it holds: a competitor's name typed as "Super %2" is no
// placeholder of the message, and every placeholder of the message is filled.
TEST(NumeroTecleado, ElNombreDelCampoNoEsParteDelMolde) {
    const QString nombres[] = {"Super %2", "%1", "%3 %4 %L1", "100%1 %99"};
    const struct {
        const char* texto;
        int decimales;
        E estado;
        const char* dice;
    } casos[] = {
        {"1,000001", 4, E::DemasiadosDecimales, "admite hasta 4 decimales: \"1,000001\" tiene más"},
        {"1,234", 2, E::Ambiguo, "admite hasta 2 decimales."},
        {"12,500", 4, E::Ambiguo, "con un decimal más (12,5000)"},
        {"3,5", 0, E::DemasiadosDecimales, "no admite decimales: \"3,5\""},
        {"-3", 2, E::Negativo, "no admite números negativos: \"-3\""},
        {"1000", 0, E::FueraDeRango, "el máximo es 999)"},
        {"x", 3, E::NoEsNumero, "(hasta 3)"},
    };
    for (const QString& nombre : nombres) {
        for (const auto& c : casos) {
            SCOPED_TRACE(nombre.toStdString() + " / " + c.texto);
            const NumeroLeido n = LeerNumeroTecleado(QString::fromUtf8(c.texto), {nombre, c.decimales, false, Moneda(1000)});
            ASSERT_EQ(n.estado, c.estado);
            EXPECT_TRUE(n.aviso.contains(u'"' + nombre + u'"')) << n.aviso.toStdString();
            EXPECT_TRUE(n.aviso.contains(QString::fromUtf8(c.dice))) << n.aviso.toStdString();
            EXPECT_FALSE(QString(n.aviso).remove(nombre).contains(QRegularExpression("%L?\\d"))) << n.aviso.toStdString();
        }
    }
}

// Text written by code or read from the database keeps the platform's reading ("1.500" written with three
// decimals is one and a half, an exponent is a number, "1..2" is twelve); the field's sign, decimals and bound
// hold for it as for what is typed.
TEST(NumeroTecleado, LoEscritoPorCodigoConservaSuLectura) {
    const CampoNumerico campo{QStringLiteral("Cantidad"), 4, false, Moneda(1000)};
    const struct {
        const char* texto;
        E estado;
        const char* valor;
    } casos[] = {
        {"1.500", E::Numero, "1.5"},       {"1,5", E::Numero, "1.5"},         {"1e2", E::Numero, "100"},
        {"1..2", E::Numero, "12"},         {"-0", E::Numero, "0"},            {"", E::Vacio, "0"},
        {"0.00015", E::DemasiadosDecimales, "0"}, {"1e-30", E::DemasiadosDecimales, "0"},
        {"-3", E::Negativo, "0"},          {"abc", E::NoEsNumero, "0"},       {"1e20", E::FueraDeRango, "0"},
        {"1e999999999", E::FueraDeRango, "0"}, {"1000", E::FueraDeRango, "0"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const NumeroLeido n = LeerNumeroEscrito(QString::fromLatin1(c.texto), campo);
        EXPECT_EQ(n.estado, c.estado);
        EXPECT_EQ(n.valor, Moneda::DesdeTexto(QString::fromLatin1(c.valor)));
    }
}

}  // namespace
