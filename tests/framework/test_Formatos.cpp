/*
 * Tests the formatting helpers: FmtMoneda's rounding, locale and decimal choices, HoraAMinutos and
 * MinutosAHora, and the date patterns and record timestamp. Money rows set the default QLocale and
 * gCantidadDecimales one by one, since the output depends on both. Separator rows seed
 * TA_CONFIGURACION and release the data after each row. The last test needs no database and uses a
 * plain TEST.
 */
#include "PruebaMarco.h"

#include "framework/Formatos.h"
#include "core/Vb.h"

#include <QDateTime>

using prueba_marco::PruebaMarco;

namespace {

class Formatos : public PruebaMarco {};

struct CasoMoneda {
    const char* importe;
    int decimales;
    const char* configurados;   // gCantidadDecimales
    QLocale::Language idioma;
    QLocale::Territory pais;
    const char* esperado;
};

}  // namespace

TEST_F(Formatos, FmtMonedaRedondeaElValorExactoAlPar) {
    const auto us = QLocale::English;
    const auto usa = QLocale::UnitedStates;
    // Rounding goes half to even on the exact decimal: 0.125 gives 0.12, 0.135 gives 0.14, 2.675
    // gives 2.68 where a binary double would round down, and -2.5 gives -2. Estacion uses the
    // locale's currency digits, two for the United States and none for Japan, so 9.5 becomes 10.
    // Under Configurados a blank or '0' setting falls back to those digits, '3' gives three and
    // '-2' gives none.
    const CasoMoneda casos[] = {
        {"1234.5", 2, "", us, usa, "1234.50"},
        {"1234.5", 2, "", QLocale::Spanish, QLocale::Argentina, "1234,50"},   // no grouping either way
        {"1234567.891", 2, "", QLocale::Spanish, QLocale::Argentina, "1234567,89"},
        {"12.7", DecimalesMoneda::SinDecimales, "", us, usa, "13"},           // no separator left at the end
        {"0.125", 2, "", us, usa, "0.12"},                                     // halves to the even digit ...
        {"0.135", 2, "", us, usa, "0.14"},
        {"2.675", 2, "", us, usa, "2.68"},                                     // ... on the exact value
        {"1.005", 2, "", us, usa, "1.00"},
        {"-2.5", DecimalesMoneda::SinDecimales, "", us, usa, "-2"},
        {"-0.001", 2, "", us, usa, "0.00"},                                    // no sign on a zero
        {"1.5", 5, "", us, usa, "1.50000"},
        {"  7 ", 1, "", us, usa, "7.0"},
        {"abc", DecimalesMoneda::SinConvertir, "", us, usa, "abc"},           // untouched, not a number
        {"1,5", DecimalesMoneda::SinConvertir, "", us, usa, "1,5"},
        {"9.999", DecimalesMoneda::Estacion, "", us, usa, "10.00"},            // currency digits of the locale
        {"9.5", DecimalesMoneda::Estacion, "", QLocale::Japanese, QLocale::Japan, "10"},
        {"3.14159", DecimalesMoneda::Configurados, " ", us, usa, "3.14"},      // blank: currency digits
        {"3.14159", DecimalesMoneda::Configurados, "0", us, usa, "3.14"},
        {"1.2345", DecimalesMoneda::Configurados, "3", us, usa, "1.234"},
        {"12.7", DecimalesMoneda::Configurados, "-2", us, usa, "13"},
    };
    for (const CasoMoneda& c : casos) {
        QLocale::setDefault(QLocale(c.idioma, c.pais));
        gCantidadDecimales = QString::fromUtf8(c.configurados);
        EXPECT_EQ(FmtMoneda(QString::fromUtf8(c.importe), c.decimales), QString::fromUtf8(c.esperado))
            << c.importe << " con " << c.decimales << " en " << QLocale().name().toStdString();
    }
    // No box for any row, not even for text that is not a number.
    EXPECT_TRUE(ServicioMensajes::Mostrados().empty());
}

TEST_F(Formatos, FmtMonedaConPuntoParaTextosQueSeVuelvenALeer) {
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Argentina));
    // The third argument true writes a point whatever the locale; -0.125 keeps its sign and goes
    // to the even digit.
    EXPECT_EQ(FmtMoneda(QStringLiteral("1234.5"), 2, true), QStringLiteral("1234.50"));
    EXPECT_EQ(FmtMoneda(Moneda::DesdeTexto(QStringLiteral("-0.125")), 2, true), QStringLiteral("-0.12"));
    EXPECT_EQ(FmtMoneda(Moneda::DesdeTexto(QStringLiteral("2.675")), 2), QStringLiteral("2,68"));
}

TEST_F(Formatos, FmtMonedaConUnCodigoNoValidoInformaYDevuelveVacio) {
    ServicioMensajes::Guionizar({vb::vbAbort});
    // -4 is no decimals code: one box, scripted to Abort, names FmtMoneda, and the result is
    // empty.
    EXPECT_EQ(FmtMoneda(QStringLiteral("12.5"), -4), QString());
    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("FmtMoneda")));
}

TEST_F(Formatos, HoraAMinutos) {
    struct Caso {
        const char* hora;
        const char* horas;
        const char* minutos;
        bool soloHora;
        double esperado;
    } const casos[] = {
        {"10:30", "HHHH", "MM", true, 630}, {"2", "HHHH", "MM", true, 120},    {":45", "HHHH", "MM", true, 45},
        {"", "HHHH", "MM", true, 0},        {"1.5", "HHHH", "MM", true, 90},   {"25:00", "HHHH", "MM", true, 1500},
        {"10:30", "", "", false, 630},      {"25:10", "", "", false, 1510},    {"", "2", "15", false, 135},
        {"  ", "0", "0", false, 0},
    };
    // Worked rows: with soloHora set, '10:30' gives 630, '2' whole hours gives 120, ':45' gives
    // 45, '1.5' hours gives 90, and '25:00' gives 1500 without wrapping. With it unset, a filled
    // hora is still read ('25:10' gives 1510), while an empty one takes horas 2 and minutos 15 for
    // 135.
    for (const Caso& c : casos)
        EXPECT_DOUBLE_EQ(HoraAMinutos(QString::fromUtf8(c.hora), QString::fromUtf8(c.horas),
                                      QString::fromUtf8(c.minutos), c.soloHora),
                         c.esperado)
            << c.hora << "|" << c.horas << "|" << c.minutos;
}

// A missing or blank SeparadorHora gives hh:mm with two-digit hours, and 'h' is used like the
// colon. '.' writes the minutes as hundredths of an hour, 90 as 1.50 and 30 as .50 with no leading
// zero, while resto stays in minutes. Half minutes round to even: 90.5 gives 01:30, 91.5 gives
// 01:32.
TEST_F(Formatos, MinutosAHoraSegunElSeparadorConfigurado) {
    struct Caso {
        const char* separador;   // nullptr: key missing
        double minutos;
        const char* esperado;
        qint32 horas, resto;
    } const casos[] = {
        {nullptr, 0, "00:00", 0, 0},   {nullptr, 90, "01:30", 1, 30},  {nullptr, 1500, "25:00", 25, 0},
        {nullptr, 6000, "100:00", 100, 0}, {nullptr, 90.5, "01:30", 1, 30}, {nullptr, 91.5, "01:32", 1, 32},
        {" ", 90, "01:30", 1, 30},     {"h", 90, "01h30", 1, 30},      {".", 90, "1.50", 1, 30},
        {".", 30, ".50", 0, 30},       {".", 0, ".00", 0, 0},          {".", 6000, "100.00", 100, 0},
    };
    for (const Caso& c : casos) {
        Preparar(c.separador ? QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('SeparadorHora', '%1');")
                                   .arg(QString::fromUtf8(c.separador))
                             : QString());
        // Started at -1 so the checks show both were written.
        qint32 horas = -1, resto = -1;
        EXPECT_EQ(MinutosAHora(c.minutos, horas, resto), QString::fromUtf8(c.esperado))
            << (c.separador ? c.separador : "(falta)") << " " << c.minutos;
        EXPECT_EQ(horas, c.horas) << c.minutos;
        EXPECT_EQ(resto, c.resto) << c.minutos;
        // Released after each row so the next row's separator comes from its own seed.
        LiberarDatos();
    }
}

TEST(FormatosFecha, PatronesYMarcaDeTiempo) {
    const QDateTime momento(QDate(2025, 3, 7), QTime(9, 5, 42));
    EXPECT_EQ(vb::Format(momento, FormatoFechaHora()), QStringLiteral("07/03/25 09:05"));
    EXPECT_EQ(vb::Format(momento, FormatoFecha()) + u' ' + vb::Format(momento, FormatoHora()),
              QStringLiteral("07/03/25 09:05"));
    // Stored and sent to SQL as ISO, to the minute: a start and an exit in one minute give equal texts.
    EXPECT_EQ(FechaHoraRegistro(momento), QStringLiteral("2025-03-07 09:05:00"));
    // 09:05:59 falls in the same minute as 09:05:42, so both texts match.
    EXPECT_EQ(FechaHoraRegistro(momento.addSecs(17)), FechaHoraRegistro(momento));
}
