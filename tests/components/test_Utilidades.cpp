/*
 * Table-driven tests for the shared utility object reached through gUtil(): aligning and checking
 * codes, turning text into amounts and numbers, turning values into text, word counts, replacing
 * characters, list membership, hex encoding, and folder paths. Each case calls the shared instance
 * directly and compares text results with exact equality. The last test checks that LiberarUtil
 * drops the instance and that the next gUtil() call builds a new, working one.
 */
#include "support/NumeroDeError.h"
#include "components/Utilidades.h"
#include "core/Vb.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Googletest picks up this overload, so a failed comparison shows QString values as quoted text
// instead of raw bytes.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// ---------------------------------------------------------------------------------------------
// Codes
// ---------------------------------------------------------------------------------------------

TEST(AlinearCodigo, DerechaConBlancosSinCortar) {
    struct Caso {
        const char* texto;
        int ancho;
        const char* esperado;
    };
    // Blanks at both ends are trimmed, then the result is padded on the left with spaces up to the
    // width. For example "  1  " becomes "1", and then "   1" at width 4.
    const Caso casos[] = {
        {"1", 4, "   1"},
        {"  1  ", 4, "   1"},
        {"1   ", 4, "   1"},     // as long as the width only with its blanks: still aligned
        {"", 4, "    "},
        {"1234", 4, "1234"},
        {"12345", 4, "12345"},   // longer: whole, never cut
        {"ELDELGRID", 4, "ELDELGRID"},
        {"'   1'", 4, "'   1'"},  // a prepared literal passes through
        {"NULL", 4, "NULL"},
        {"ABC", 25, "                      ABC"},
        {"  0000000000000000000001234", 25, "0000000000000000000001234"},
        {"7", 15, "              7"},
        {"\t1", 4, "  \t1"},     // only blanks are trimmed
    };
    for (const auto& c : casos)
        EXPECT_EQ(gUtil().AlinearCodigo(QString::fromLatin1(c.texto), c.ancho), QString::fromLatin1(c.esperado))
            << '"' << c.texto << "\" " << c.ancho;
    // Without a width: the type-code width.
    EXPECT_EQ(gUtil().AlinearCodigo("FC"), "  FC");
}

TEST(Utilidades, PruebaCodigoYQuitarEspacios) {
    // True only for text that is all digits after trimming. Blank text, a sign or a decimal point
    // each make it false.
    const std::pair<const char*, bool> casos[] = {
        {"007", true}, {" 12 ", true}, {"A1", false}, {"", false}, {"   ", false}, {"1.5", false}, {"-1", false},
    };
    for (auto [t, e] : casos)
        EXPECT_EQ(gUtil().PruebaCodigo(t), e) << t;
    // Every space is removed, including those inside the text, not just at the ends.
    EXPECT_EQ(gUtil().QuitarEspacios(" 4509 1234  5678 "), "450912345678");
    EXPECT_EQ(gUtil().QuitarEspacios("F C"), "FC");
}

// ---------------------------------------------------------------------------------------------
// Numbers from texts
// ---------------------------------------------------------------------------------------------

TEST(Utilidades, TextoAImporte) {
    // Both comma and point are read as the decimal mark, and the thousands point is dropped.
    // Reading stops at the first character that is not part of a number, and text with no number
    // gives 0. At most four decimals are kept, with ties going to the even digit: 0.00005 becomes
    // 0 and 0.00015 becomes 0.0002.
    const std::pair<const char*, const char*> casos[] = {
        {"", "0"},           {"   ", "0"},        {"12.5", "12.5"},     {"12,5", "12.5"},
        {"1.234,56", "1234.56"}, {"-3", "-3"},    {"abc", "0"},         {"12abc", "12"},
        {" 7.25 kg", "7.25"}, {"0.00005", "0"},   {"0.00015", "0.0002"}, {"2.675", "2.675"},
    };
    for (auto [t, e] : casos)
        EXPECT_EQ(gUtil().TextoAImporte(t).ToString(), QString::fromLatin1(e)) << t;
    // A value too large for the amount type raises the overflow error instead of wrapping around.
    EXPECT_EQ(NumeroDeError([] { gUtil().TextoAImporte("1e30"); }), vb::ErrDesbordamiento);
}

TEST(Utilidades, TextoADobleYEntero) {
    EXPECT_DOUBLE_EQ(gUtil().TextoADoble("1,5"), 1.5);
    EXPECT_DOUBLE_EQ(gUtil().TextoADoble(" 2.5x"), 2.5);
    EXPECT_DOUBLE_EQ(gUtil().TextoADoble(""), 0.0);
    // Reads back the text form of 0.1 + 0.2, which prints as "0.3", so the result equals 0.3
    // within the few-ULP tolerance of EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(gUtil().TextoADoble(vb::CStr(0.1 + 0.2)), 0.3);
    // Halves round to the even integer: 12.5 becomes 12, 13.5 becomes 14, and -2.5 becomes -2. The
    // qint32 maximum is still accepted.
    const std::pair<const char*, qint32> enteros[] = {
        {"12.5", 12}, {"13.5", 14}, {"-2.5", -2}, {"abc", 0}, {"", 0}, {"2147483647", 2147483647}, {"7 unidades", 7},
    };
    for (auto [t, e] : enteros)
        EXPECT_EQ(gUtil().TextoAEntero(t), e) << t;
    // 3000000000 is above 2147483647, the qint32 maximum, so it raises overflow.
    EXPECT_EQ(NumeroDeError([] { gUtil().TextoAEntero("3000000000"); }), vb::ErrDesbordamiento);
    EXPECT_TRUE(gUtil().EsNumerico(" -12,50 "));
    EXPECT_FALSE(gUtil().EsNumerico(""));
    // A trailing minus sign is not accepted as numeric, although leading and surrounding blanks
    // and a decimal comma are.
    EXPECT_FALSE(gUtil().EsNumerico("12-"));
}

// ---------------------------------------------------------------------------------------------
// Values and texts
// ---------------------------------------------------------------------------------------------

TEST(Utilidades, ValorCampoYValorATexto) {
    EXPECT_EQ(gUtil().ValorCampo(QVariant()), "");
    // A null QVariant of any type, such as a SQL NULL, gives empty text rather than "0" or the
    // type's default value.
    EXPECT_EQ(gUtil().ValorCampo(QVariant(QMetaType::fromType<QString>())), "");   // a SQL NULL
    EXPECT_EQ(gUtil().ValorCampo(QVariant(QMetaType::fromType<double>())), "");
    EXPECT_EQ(gUtil().ValorCampo(QVariant(QString("  x "))), "  x ");
    EXPECT_EQ(gUtil().ValorCampo(QVariant(5)), "5");
    EXPECT_EQ(gUtil().ValorCampo(QVariant(qlonglong(-12345678901LL))), "-12345678901");
    EXPECT_EQ(gUtil().ValorCampo(QVariant(2.5)), "2.5");
    EXPECT_EQ(gUtil().ValorCampo(QVariant(0.1 + 0.2)), "0.3");
    EXPECT_EQ(gUtil().ValorATexto(QVariant::fromValue(Moneda::DesdeTexto("12.50"))), "12.5");
    // Booleans, dates and date-times use fixed text forms: True, day/month/year, and a 24-hour
    // time.
    EXPECT_EQ(gUtil().ValorATexto(QVariant(true)), "True");
    EXPECT_EQ(gUtil().ValorATexto(QVariant(QDate(2024, 3, 5))), "05/03/2024");
    EXPECT_EQ(gUtil().ValorATexto(QVariant(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9)))), "05/03/2024 07:08:09");
}

TEST(Utilidades, CantidadPalabras) {
    // Words are split on spaces, tabs and newlines only, so "len(x)" stays a single word.
    const std::pair<const char*, int> casos[] = {
        {"", 0}, {"   ", 0}, {"LEN", 1}, {"  LEN  ", 1}, {"len(x)", 1},
        {"Select TOP 1 * from Control_Acceso", 6}, {"a\tb\nc", 3},
    };
    for (auto [t, e] : casos)
        EXPECT_EQ(gUtil().CantidadPalabras(t), e) << t;
}

TEST(Utilidades, QuitarCaracteresYReemplazar) {
    EXPECT_EQ(gUtil().QuitarCaracteres("SRV|01|", "|"), "SRV01");
    const QString conRaros = QString("a") + QChar(0xFF) + "b" + QChar(0) + "c|";
    // Every string passed is removed wherever it appears, including the 0xFF and NUL characters.
    EXPECT_EQ(gUtil().QuitarCaracteres(conRaros, "|", QString(QChar(0xFF)), QString(QChar(0))), "abc");
    EXPECT_EQ(gUtil().QuitarCaracteres("O'Brien", "'"), "OBrien");
    // A null string among the arguments is skipped, not treated as something to remove.
    EXPECT_EQ(gUtil().QuitarCaracteres("-12-5", "-", QString()), "125");
    EXPECT_EQ(gUtil().Reemplazar("1,50", ",", "."), "1.50");
    // Matching is case-sensitive, and an empty search text leaves the input unchanged.
    EXPECT_EQ(gUtil().Reemplazar("aAa", "a", "x"), "xAx");
    EXPECT_EQ(gUtil().Reemplazar("abc", "", "x"), "abc");
    EXPECT_EQ(gUtil().LimitarTexto("abcdef", 3), "abc");
    EXPECT_EQ(gUtil().LimitarTexto("ab", 250), "ab");
    // A negative limit gives empty text.
    EXPECT_EQ(gUtil().LimitarTexto("ab", -1), "");
}

TEST(Utilidades, EstaEnLista) {
    const QStringList tipos{"FC", "TK", "FKFC", "FP", "NC", "NCP", "ND"};
    // Matching ignores case and leading blanks but needs the whole item: "FCC" does not match
    // "FC".
    EXPECT_TRUE(gUtil().EstaEnLista("fc", tipos));
    EXPECT_TRUE(gUtil().EstaEnLista("  TK", tipos));
    EXPECT_FALSE(gUtil().EstaEnLista("FCC", tipos));
    EXPECT_FALSE(gUtil().EstaEnLista("", tipos));
    // The variant version compares by value across types, so 5 matches 5.0.
    EXPECT_TRUE(gUtil().EstaEnLista(QVariant(5), QVariantList{QVariant("x"), QVariant(5.0)}));
    EXPECT_FALSE(gUtil().EstaEnLista(QVariant(5), QVariantList{}));
}

// ---------------------------------------------------------------------------------------------
// Encoding
// ---------------------------------------------------------------------------------------------

TEST(Codificar, IdaYVuelta) {
    const QString textos[] = {
        "", "juan", "P@ss;word=|[x]", QString::fromUtf8("ñandú € 漢字"), QString("a\nb\tc"), QString(300, u'z'), "aaaa",
    };
    for (const QString& t : textos) {
        // Each text must decode back to itself exactly, including non-ASCII characters, control
        // characters and a 300-character run.
        const QString c = gUtil().Codificar(t);
        EXPECT_EQ(gUtil().Decodificar(c), t) << t.toStdString();
        // Safe in an INI line: hexadecimal digits only.
        for (QChar ch : c)
            EXPECT_TRUE(QStringLiteral("0123456789ABCDEF").contains(ch)) << c.toStdString();
        if (!t.isEmpty()) {
            EXPECT_NE(c, t);
        }
    }
    // Equal characters do not give a repeating encoding.
    const QString c = gUtil().Codificar("aaaa");
    // The first two characters of the encoding of "aaaa" differ from the next two, so the same
    // character encodes differently at each position.
    EXPECT_NE(c.mid(0, 2), c.mid(2, 2));
}

TEST(Codificar, TextoQueNoEsCodificacion) {
    // Each of these gives empty text instead of garbage, including "ABC", whose letters are all
    // hexadecimal digits.
    for (const char* t : {"xyz", "ABC", "juan", "ZZ"})
        EXPECT_EQ(gUtil().Decodificar(t), "") << t;
}

// ---------------------------------------------------------------------------------------------
// Paths
// ---------------------------------------------------------------------------------------------

TEST(Utilidades, CarpetaDeRuta) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString dir = tmp.path();
    const QString archivo = dir + "/relvanta";
    QFile f(archivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // An existing file gives its folder, with the separator appended.
    EXPECT_EQ(gUtil().CarpetaDeRuta(archivo), dir + "/");
    EXPECT_EQ(gUtil().CarpetaDeRuta(dir), dir + "/");
    EXPECT_EQ(gUtil().CarpetaDeRuta(dir + "/"), dir + "/");
    // A path that does not exist is treated as a folder and only gets a trailing separator.
    EXPECT_EQ(gUtil().CarpetaDeRuta("/no/existe/app"), "/no/existe/app/");
    // A path written with backslashes gets a backslash, not a slash.
    EXPECT_EQ(gUtil().CarpetaDeRuta("C:\\Programas\\App"), "C:\\Programas\\App\\");
    EXPECT_EQ(gUtil().CarpetaDeRuta(""), "");
}

TEST(Utilidades, InstanciaCompartidaSeRehaceTrasLiberar) {
    Utilidades* antes = &gUtil();
    EXPECT_EQ(antes, &gUtil());
    // Releases the shared instance. The next gUtil() call must build a new one that still works.
    LiberarUtil();
    EXPECT_EQ(gUtil().AlinearCodigo("1"), "   1");
}
