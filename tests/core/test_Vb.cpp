/*
 * Tests the text, number and date helpers of namespace vb against fixed tables of inputs and
 * expected results. Val and NumeroInicial read only the number at the start of a text. IsNumeric
 * and CDbl accept a text only when all of it is a number. CLng, CInt and CStr round numbers and
 * write them as text, and the string and date helpers use 1-based positions. Each error case runs
 * the call inside a lambda given to NumeroDeError and compares the result with an Err constant.
 */
#include "support/NumeroDeError.h"
#include "core/Errores.h"
#include "core/Vb.h"
#include "support/ImprimirQt.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vb;

// ---------------------------------------------------------------------------------------------
// The leading-number rule
// ---------------------------------------------------------------------------------------------

struct CasoVal {
    const char* texto;
    double esperado;
};

// Reading stops at the first character that cannot continue the number. "1,5" gives 1 because the
// comma ends it. "2e" and "2ex" give 2 because an exponent without digits is not taken. "- 5"
// gives -5, so a blank may follow the sign.
TEST(Val, NumeroInicialDelTexto) {
    const CasoVal casos[] = {
        {"", 0},          {"abc", 0},        {"  12", 12},     {"12abc", 12},    {"3*A", 3},
        {"1 2", 1},       {"-5", -5},        {"+5", 5},        {".5", 0.5},      {"-.5", -0.5},
        {"1.", 1},        {".", 0},          {"-", 0},         {"1,5", 1},       {"1.5.3", 1.5},
        {"1e3", 1000},    {"1E-2", 0.01},    {"2e", 2},        {"2e+", 2},       {"2ex", 2},
        {"12:30", 12},    {"\t7", 7},        {"0012", 12},     {"15A123", 15},   {"- 5", -5},
        {"  -0.25kg", -0.25}, {"1234.5", 1234.5}, {"0000", 0},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.texto)), c.esperado) << c.texto;
}

// 1e400 is past the largest double and raises an error. 1e-400 is below the smallest one and
// quietly becomes 0.
TEST(Val, FueraDeRangoEsDesbordamiento) {
    EXPECT_EQ(NumeroDeError([] { Val("1e400"); }), ErrDesbordamiento);
    EXPECT_EQ(Val("1e-400"), 0.0);
}

// A number written out in more digits than a double reaches is too large whatever its exponent says:
// 5000 nines carry an exponent of 0. Every reader built on the one rule says so; a long run of zeros
// after the point is still a number too small, and 0.
TEST(Val, MuchasCifrasSonDesbordamientoParaCadaLector) {
    const QString nueves(5000, u'9');
    const QString textos[] = {nueves, QStringLiteral("-") + nueves, nueves + QStringLiteral(".5"),
                              QStringLiteral("1") + QString(400, u'0'), QString(330, u'9') + QStringLiteral("e-20")};
    for (const QString& t : textos) {
        // The trace shows only the first 12 characters and the length, so a failure message stays
        // short even for a 5000-character input.
        SCOPED_TRACE(t.left(12).toStdString() + "... (" + std::to_string(t.size()) + ")");
        // NumeroInicial itself does not raise; it returns infinity, and Val and CDbl turn that
        // into ErrDesbordamiento.
        EXPECT_TRUE(std::isinf(NumeroInicial(t).ADouble()));
        EXPECT_EQ(NumeroDeError([&] { Val(t); }), ErrDesbordamiento);
        EXPECT_EQ(NumeroDeError([&] { CDbl(t); }), ErrDesbordamiento);
    }
    // This is 1e-5001, far below the double range, so both readers give 0 rather than an error.
    const QString diminuto = QStringLiteral("0.") + QString(5000, u'0') + QStringLiteral("1");
    EXPECT_EQ(Val(diminuto), 0.0);
    EXPECT_EQ(CDbl(diminuto), 0.0);
    // 300 nines are just under 1e300. With e-700 the value is about 1e-400, which is read as 0.
    // With e-10 it is 1e290 to within the tolerance of EXPECT_DOUBLE_EQ.
    EXPECT_EQ(Val(QString(300, u'9') + QStringLiteral("e-700")), 0.0);
    EXPECT_DOUBLE_EQ(Val(QString(300, u'9') + QStringLiteral("e-10")), 1e290);
}

TEST(Val, CaracteresUsados) {
    // The count starts at -1, a value no case expects, so a count that is never written makes the
    // test fail.
    qsizetype usados = -1;
    NumeroInicial("  12.5abc", &usados);
    // Two blanks plus the four characters of "12.5" give 6.
    EXPECT_EQ(usados, 6);
    NumeroInicial("abc", &usados);
    EXPECT_EQ(usados, 0);
    NumeroInicial("1e", &usados);
    // The trailing 'e' has no digits, so it is not counted.
    EXPECT_EQ(usados, 1);
}

TEST(NumeroDecimal, ExactoSinDouble) {
    // Leading and trailing zeros are dropped, leaving the digits "125" with exponent -1, that is
    // 125 × 10^-1 = 12.5.
    const NumeroDecimal n = NumeroInicial("-0012.500");
    EXPECT_TRUE(n.negativo);
    EXPECT_EQ(n.digitos, "125");
    EXPECT_EQ(n.exponente, -1);
    EXPECT_EQ(n.ATexto(), "-12.5");
    EXPECT_EQ(NumeroInicial("0.000").ATexto(), "0");
    EXPECT_EQ(NumeroInicial("1.5e3").ATexto(), "1500");
    EXPECT_EQ(NumeroInicial("0.0012").ATexto(), "0.0012");
    // Twenty significant digits stay exact, where a double would not.
    EXPECT_EQ(NumeroInicial("12345678901234567890.5").ATexto(), "12345678901234567890.5");
}

// ---------------------------------------------------------------------------------------------
// Whole-text numbers
// ---------------------------------------------------------------------------------------------

struct CasoNumerico {
    const char* texto;
    bool numerico;
    double valor;
};

// Either '.' or ',' may be the decimal mark. The mark used last is the decimal one and a repeated
// mark is grouping, so "1.234,56" gives 1234.56 and "1.234.567" gives 1234567. Marks that
// alternate, as in "1.2,3.4", are refused. Blanks are allowed around the number but not inside it.
// A refused text makes CDbl raise ErrTiposNoCoinciden.
TEST(IsNumeric, TextoCompleto) {
    const CasoNumerico casos[] = {
        {"12", true, 12},           {" 12 ", true, 12},         {"-12.5", true, -12.5},
        {"12,5", true, 12.5},       {"1.234,56", true, 1234.56}, {"1,234.56", true, 1234.56},
        {"1.234.567", true, 1234567}, {"1e5", true, 100000},     {"- 5", true, -5},
        {".5", true, 0.5},          {"", false, 0},             {"   ", false, 0},
        {"abc", false, 0},          {"12a", false, 0},          {".", false, 0},
        {"-", false, 0},            {"5-", false, 0},           {"1.2,3.4", false, 0},
        {"1,234.5,6", false, 0},    {"1 2", false, 0},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(IsNumeric(QString::fromUtf8(c.texto)), c.numerico) << c.texto;
        if (c.numerico)
            EXPECT_DOUBLE_EQ(CDbl(QString::fromUtf8(c.texto)), c.valor) << c.texto;
        else
            EXPECT_EQ(NumeroDeError([&] { CDbl(QString::fromUtf8(c.texto)); }), ErrTiposNoCoinciden) << c.texto;
    }
}

// ---------------------------------------------------------------------------------------------
// Rounding and plain text of numbers
// ---------------------------------------------------------------------------------------------

TEST(CLng, MitadesAlPar) {
    // CLng rounds halves to the even integer: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    // 2147483647.4 rounds down to the largest int32. 2147483647.5 rounds to 2147483648, which is
    // out of range, and NaN is treated as overflow as well.
    const std::pair<double, int32_t> casos[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {2.4999, 2}, {2.5001, 3},
        {-0.4, 0}, {2147483647.4, 2147483647}, {-2147483648.0, -2147483647 - 1},
    };
    for (auto [v, e] : casos)
        EXPECT_EQ(CLng(v), e) << v;
    EXPECT_EQ(NumeroDeError([] { CLng(2147483647.5); }), ErrDesbordamiento);
    EXPECT_EQ(NumeroDeError([] { CLng(NAN); }), ErrDesbordamiento);
    // CInt rounds 32766.5 to the even 32766. 32767.5 rounds to 32768, which is out of CInt's
    // range.
    EXPECT_EQ(CInt(32766.5), 32766);
    EXPECT_EQ(NumeroDeError([] { CInt(32767.5); }), ErrDesbordamiento);
}

TEST(CStr, TextoPlanoConPunto) {
    // CStr writes '.' as the decimal mark and keeps at most 15 significant digits, so 0.1 + 0.2
    // prints as "0.3" and 1/3 prints as fifteen threes. 0.00001 and 1e15 switch to E notation.
    // -0.0 prints as "0".
    const std::pair<double, const char*> casos[] = {
        {0, "0"},           {-0.0, "0"},         {1234.5, "1234.5"},     {-0.0001, "-0.0001"},
        {0.00001, "1E-05"}, {1e15, "1E+15"},     {123456789012345.0, "123456789012345"},
        {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.333333333333333"}, {-12.75, "-12.75"},
    };
    for (auto [v, e] : casos)
        EXPECT_EQ(CStr(v), QString::fromLatin1(e)) << v;
    // Whatever CStr writes reads back through Val.
    for (double v : {1234.5, -0.0001, 1e-5, 1e15, 0.1 + 0.2})
        EXPECT_NEAR(Val(CStr(v)), v, std::abs(v) * 1e-14) << v;
}

// ---------------------------------------------------------------------------------------------
// Texts
// ---------------------------------------------------------------------------------------------

TEST(Textos, TrimSoloBlancos) {
    // Only spaces are removed; tabs stay at both ends.
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(Trim("\ta \t"), "\ta \t");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("   "), "");
}

TEST(Textos, LeftRightMidSegurosEnTextosCortos) {
    // Lengths past the end of the text are clamped to the text. Mid counts from 1, so
    // Mid("abcdef", 2, 3) is "bcd". A start of 0 or a negative length raises ErrLlamadaNoValida.
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Left("abc", 0), "");
    EXPECT_EQ(Right("abc", 5), "abc");
    EXPECT_EQ(Right("abcdef", 2), "ef");
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abcdef", 5), "ef");
    EXPECT_EQ(Mid("abc", 5), "");
    EXPECT_EQ(Mid("abc", 2, 50), "bc");
    EXPECT_EQ(NumeroDeError([] { Mid("abc", 0); }), ErrLlamadaNoValida);
    EXPECT_EQ(NumeroDeError([] { Left("abc", -1); }), ErrLlamadaNoValida);
}

TEST(Textos, InStr) {
    // By default the comparison is binary and case-sensitive, so "B" is found at position 5.
    // Comparacion::Texto matches the "b" at 2, and a result of 0 means not found.
    EXPECT_EQ(InStr("abcABC", "B"), 5);
    EXPECT_EQ(InStr("abcABC", "B", Comparacion::Texto), 2);
    EXPECT_EQ(InStr("abc", "x"), 0);
    EXPECT_EQ(InStr(3, "abcabc", "a"), 4);
    EXPECT_EQ(InStr(7, "abcabc", "a"), 0);
    // An empty search text is found at the start position itself. That holds only up to one past
    // the end: start 4 in "abc" gives 4, and start 5 gives 0.
    EXPECT_EQ(InStr("abc", ""), 1);
    EXPECT_EQ(InStr(4, "abc", ""), 4);
    EXPECT_EQ(InStr(5, "abc", ""), 0);
    EXPECT_EQ(InStr(QString::fromUtf8("XÁRBOL"), QString::fromUtf8("árbol"), Comparacion::Texto), 2);
    EXPECT_EQ(InStrRev("a|b|c", "|"), 4);
    EXPECT_EQ(NumeroDeError([] { InStr(0, "abc", "a"); }), ErrLlamadaNoValida);
}

TEST(Textos, ComparacionSinMayusculasUnicode) {
    // IgualTexto ignores case, accented letters included, but a trailing blank still makes the
    // texts differ.
    EXPECT_TRUE(IgualTexto(QString::fromUtf8("Ñandú"), QString::fromUtf8("ñANDÚ")));
    EXPECT_TRUE(IgualTexto("Codigo", "CODIGO"));
    EXPECT_FALSE(IgualTexto("a", "a "));
    EXPECT_EQ(StrComp("a", "B", Comparacion::Texto), -1);
    // In binary comparison 'a' (97) sorts after 'B' (66), so the result is 1. Texto comparison
    // orders them alphabetically and gives -1.
    EXPECT_EQ(StrComp("a", "B"), 1);
    EXPECT_EQ(UCase(QString::fromUtf8("año")), QString::fromUtf8("AÑO"));
    EXPECT_EQ(LCase("ABC"), "abc");
}

TEST(Textos, RellenosYReemplazos) {
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(String(3, QChar(u'0')), "000");
    // Given a text, String repeats only its first character.
    EXPECT_EQ(String(2, QString("xy")), "xx");
    EXPECT_EQ(Replace("a,b,c", ",", "."), "a.b.c");
    EXPECT_EQ(Replace("aXbx", "x", "-"), "aXb-");
    EXPECT_EQ(Replace("aXbx", "x", "-", Comparacion::Texto), "a-b-");
    // An empty search text leaves the input unchanged instead of inserting the replacement
    // everywhere.
    EXPECT_EQ(Replace("abc", "", "z"), "abc");
    EXPECT_EQ(Asc("A"), 65);
    EXPECT_EQ(Chr(255), QString(QChar(0xFF)));
}

// ---------------------------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------------------------

TEST(Fechas, FormatoDePatrones) {
    // "mm" means minutes after "hh" or before "ss", and month otherwise; "nn" is always minutes. A
    // backslash takes the next character literally and double quotes enclose literal text, so
    // "\hhh \"dd\"" gives "h" + "07" + " dd".
    const QDateTime fh(QDate(2024, 3, 5), QTime(7, 8, 9));
    const std::pair<const char*, const char*> casos[] = {
        {"dd/mm/yy hh:mm", "05/03/24 07:08"},
        {"dd/mm/yy", "05/03/24"},
        {"hh:mm", "07:08"},
        {"dd/mm/yyyy", "05/03/2024"},
        {"yyyymmdd", "20240305"},
        {"yyyy-mm-dd hh:nn:ss", "2024-03-05 07:08:09"},
        {"d/m/yyyy h:n", "5/3/2024 7:8"},
        {"mm:ss", "08:09"},
        {"\\hhh \"dd\"", "h07 dd"},
    };
    for (auto [p, e] : casos)
        EXPECT_EQ(Format(fh, p), e) << p;
    EXPECT_EQ(Format(QDate(2001, 12, 31), "dd/mm/yyyy"), "31/12/2001");
    EXPECT_EQ(FechaCorta(QDate(2024, 3, 5)), "05/03/2024");
    EXPECT_EQ(FechaIso(QDate(2024, 3, 5)), "2024-03-05");
    EXPECT_EQ(FechaHoraIso(fh), "2024-03-05 07:08:09");
}

TEST(Fechas, CDate) {
    struct Caso {
        const char* texto;
        QDateTime esperado;   // invalid: not a date
    };
    // Day, month and year may be separated by '/', '-' or '.', and two-digit years are placed in a
    // century: 24 and 29 become 2024 and 2029, and 99 becomes 1999. A time alone falls on
    // 1899-12-30. Impossible days, a missing year, mixed separators, hour 25 and empty text all
    // give no value.
    const Caso casos[] = {
        {"05/03/2024", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {" 5/3/24 ", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"5-3-99", QDateTime(QDate(1999, 3, 5), QTime(0, 0))},
        {"5.3.29", QDateTime(QDate(2029, 3, 5), QTime(0, 0))},
        {"05/03/2024 07:08", QDateTime(QDate(2024, 3, 5), QTime(7, 8))},
        {"05/03/2024 07:08:09", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))},
        {"2024-03-05", QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"2024-03-05 07:08:09", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))},
        {"2024-03-05T07:08:09.120", QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9, 120))},
        {"07:08", QDateTime(QDate(1899, 12, 30), QTime(7, 8))},
        {"31/02/2024", {}},
        {"13/13/2020", {}},
        {"5/3", {}},
        {"05/03-2024", {}},
        {"25:00", {}},
        {"abc", {}},
        {"", {}},
    };
    for (const auto& c : casos) {
        const auto r = CDate(c.texto);
        EXPECT_EQ(r.has_value(), c.esperado.isValid()) << c.texto;
        if (r && c.esperado.isValid()) {
            EXPECT_EQ(*r, c.esperado) << c.texto;
        }
    }
    // A date written by FechaCorta must be accepted again by IsDate.
    EXPECT_TRUE(IsDate(FechaCorta(QDate(2030, 1, 31))));
}
