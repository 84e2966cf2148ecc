/*
 * Checks the general helpers: reading words as booleans, the receipt letter from two VAT
 * conditions, string splitting, the minimum of a list of cells, case-blind searches in an array
 * and in the global gListaTotalizador, text cleaning, and Espera, a wait that keeps the event loop
 * running. BuscaEnLista's fixture empties that global after each test so no case sees another's
 * list. The wait tests create the application first so that an event dispatcher exists.
 */
#include "PruebaMarco.h"

#include <QAbstractEventDispatcher>
#include <QTimer>

#include "framework/ModGlobal.h"
#include "framework/Varios.h"
#include "platform/Errores.h"
#include "support/Espera.h"

namespace {

TEST(ValorLogico, PalabrasSegunElValorPorDefecto) {
    struct Caso {
        const char* texto;
        bool porDefecto;
        bool esperado;
    };
    // Words are read without regard to case but without trimming (" SI" and "NO " are not words).
    // Only the words of the side opposite the default change the result, and empty text gives the
    // default.
    const Caso casos[] = {
        {"si", false, true},      {" SI", false, false},  {"S", false, true},     {"verdadero", false, true},
        {"1", false, true},       {"TRUE", false, true},  {"", false, false},     {"x", false, false},
        {"", true, true},         {"falso", true, false}, {"No", true, false},    {"n", true, false},
        {"0", true, false},       {"FALSE", true, false}, {"NO ", true, true},    {"cualquiera", true, true},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ValorLogico(QString::fromUtf8(c.texto), c.porDefecto), c.esperado)
            << '"' << c.texto << "\" por defecto " << c.porDefecto;
}

TEST(LetraComprobante, SegunCondicionesDeIva) {
    struct Caso {
        const char* empresa;
        const char* cliente;
        const char* letra;
    };
    // The company's condition is read as a number (" 1" and "1.0" count as 1). A company of 1
    // gives "A" for a client of 1, 2 or empty and "B" otherwise, such as 3, 5 or 2.5; any other
    // company, empty included, gives "C".
    const Caso casos[] = {
        {"1", "1", "A"}, {"1", "2", "A"},  {"1", "3", "B"},   {"1", "5", "B"}, {"1", "", "A"},
        {" 1", "2.5", "B"}, {"2", "1", "C"}, {"", "1", "C"}, {" ", "3", "C"}, {"1.0", "1", "A"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LetraComprobante(QString::fromUtf8(c.empresa), QString::fromUtf8(c.cliente)),
                  QString::fromUtf8(c.letra))
            << c.empresa << " / " << c.cliente;
}

TEST(SeparaCadena, PiezasMasUnElementoVacio) {
    struct Caso {
        const char* texto;
        const char* separador;
        QStringList esperado;
    };
    // The pieces replace whatever the array held and one empty element always follows them, so
    // "0001,0002" gives three elements.
    const Caso casos[] = {
        {"0001,0002", ",", {"0001", "0002", ""}},
        {"", ",", {""}},
        {"a,,b", ",", {"a", "", "b", ""}},
        {"a,", ",", {"a", ""}},
        {",a", ",", {"", "a", ""}},
        {"uno Y dos y tres", " y ", {"uno", "dos", "tres", ""}},   // separator found without regard to case
        {"sin separador", "|", {"sin separador", ""}},
        {"a|b", "", {"a|b", ""}},                               // an empty separator does not loop
    };
    for (const auto& c : casos) {
        QString texto = QString::fromUtf8(c.texto);
        QStringList arreglo{QStringLiteral("viejo"), QStringLiteral("contenido")};
        SeparaCadena(texto, QString::fromUtf8(c.separador), arreglo);
        EXPECT_EQ(arreglo, c.esperado) << '"' << c.texto << '"';
        // The text is taken by reference and consumed, so it comes back empty.
        EXPECT_TRUE(texto.isEmpty());
    }
}

TEST(MinimoDeLista, ElUltimoNoCuentaYLosVaciosSePasan) {
    struct Caso {
        const char* nombre;
        QStringList valores;
        bool permitirCeros;
        std::optional<double> esperado;
    };
    // The last element is never examined, and blank or null cells are skipped rather than read as
    // zero. Zeros are skipped unless allowed, yet a list of only zeros gives 0, and each cell's
    // leading number counts ("7abc" gives 7). Traced: {"120","0","95",""} without zeros compares
    // 120 and 95 and gives 95; with zeros it gives 0.
    const Caso casos[] = {
        {"sin ceros", {"120", "0", "95", ""}, false, 95},
        {"cero primero", {"0", "120", "95", ""}, false, 95},
        {"todo ceros", {"0", "0", "0", ""}, false, 0.0},
        {"con ceros", {"120", "0", "95", ""}, true, 0.0},
        {"el último elemento no se examina", {"120", "95", "100", "1"}, false, 95},
        {"vacío en medio no corta la búsqueda", {"120", "", "95", ""}, false, 95},
        {"vacío en medio, con ceros, no vale cero", {"120", "", "95", ""}, true, 95},
        {"nulo primero", {QString(), "80", "95", ""}, false, 80},
        {"blancos como vacío", {"  ", "80.5", "95", ""}, true, 80.5},
        {"número inicial", {"12,5", "7abc", " 9", ""}, false, 7},
        {"negativo", {"10", "-3", "5", ""}, false, -3},
        {"nada que comparar", {"", QString(), "", ""}, false, std::nullopt},
        {"un solo elemento", {"5"}, false, std::nullopt},
        {"lista vacía", {}, true, std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(MinimoDeLista(c.valores, c.permitirCeros), c.esperado);
    }
}

TEST(MinimoDeLista, ValoresDeLaBase) {
    // A null read from the database is passed over like an empty cell.
    const QVariantList valores{QVariant(), QVariant(110.5), QVariant(QStringLiteral("99.25")), QVariant()};
    // The string "99.25" is read as a number and beats 110.5; the trailing null is the unexamined
    // last element.
    EXPECT_EQ(MinimoDeLista(valores, false), 99.25);
    EXPECT_EQ(MinimoDeLista(QVariantList{QVariant(), QVariant(), QVariant()}, false), std::nullopt);
}

TEST(BuscaEnArreglo, DesdeElInicioDado) {
    const QStringList a{QStringLiteral("0001"), QStringLiteral("Lista"), QStringLiteral("0002"), QStringLiteral("lista")};
    // Matches are whole and without regard to case, searched from the start index onward, and give
    // the first index found or -1.
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("LISTA")), 1);
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("LISTA"), 2), 3);
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("0002"), 3), -1);
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral(" 0001"), 0), -1);   // nothing trimmed
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("0001"), 4), -1);    // start past the end
    EXPECT_EQ(BuscaEnArreglo(a, QStringLiteral("0001"), 99), -1);
    EXPECT_EQ(BuscaEnArreglo({}, QStringLiteral("x"), 0), -1);
    // A negative start raises ErrorVB instead of returning -1.
    EXPECT_THROW(BuscaEnArreglo(a, QStringLiteral("0001"), -1), ErrorVB);
}

class BuscaEnLista : public ::testing::Test {
protected:
    void TearDown() override { gListaTotalizador.clear(); }
};

TEST_F(BuscaEnLista, ClaveLimpiaSinMayusculas) {
    const QString basura = QString(QChar(255)) + QStringLiteral(" Kg ") + QChar(0);
    gListaTotalizador = {{QString(), QString()}, {basura, QStringLiteral("3")}, {QStringLiteral("UN"), QStringLiteral("1")},
                         {QStringLiteral("kg"), QStringLiteral("9")}};
    // Each stored key is cleaned of control characters and blanks before a case-blind compare. So
    // the first entry, which cleans to "Kg", wins over the later "kg", and a null key finds the
    // null entry at 0.
    EXPECT_EQ(::BuscaEnLista(QStringLiteral("  KG ")), 1);
    EXPECT_EQ(::BuscaEnLista(QStringLiteral("un")), 2);
    EXPECT_EQ(::BuscaEnLista(QString()), 0);
    EXPECT_EQ(::BuscaEnLista(QStringLiteral("LT")), -1);
}

TEST_F(BuscaEnLista, ListaNuncaDimensionadaEsError) {
    gListaTotalizador.clear();
    // An empty list raises an error rather than reporting a miss.
    EXPECT_THROW(::BuscaEnLista(QStringLiteral("KG")), ErrorVB);
}

TEST(LimpiaTexto, SinCaracteresDeControlYRecortado) {
    const QString sucio = QStringLiteral("  AB") + QChar(0) + QStringLiteral("C\n") + QChar(255) + QStringLiteral("  ");
    EXPECT_EQ(LimpiaTexto(sucio), QStringLiteral("ABC"));
    EXPECT_EQ(LimpiaTexto(QStringLiteral("\tA\r")), QStringLiteral("\tA\r"));   // only blanks are trimmed
    // A null QVariant gives a null string, and a number is turned into its text.
    EXPECT_EQ(LimpiaTexto(QVariant()), QString());
    EXPECT_EQ(LimpiaTexto(QVariant(12)), QStringLiteral("12"));
}

// ---- the wait ----

class EsperaConEventos : public ::testing::Test {
protected:
    void SetUp() override { prueba_marco::Aplicacion(); }
};

TEST_F(EsperaConEventos, LosEventosPendientesCorrenDentro) {
    bool corrio = false;
    QTimer::singleShot(0, [&] { corrio = true; });
    // Even a zero wait runs the events already queued before it returns.
    Espera(0);
    EXPECT_TRUE(corrio);
}

// A wait of 100 ms returns only once a timer due at its end has run: the wait is at least that long, told
// by the event loop's own order (a timer due earlier runs first), not by a clock read here.
TEST_F(EsperaConEventos, UnTemporizadorQueVenceDuranteLaEsperaCorreAntesDeVolver) {
    bool soltado = false, alFinal = false;
    QTimer::singleShot(20, [&] { soltado = true; });   // the mouse-up that ends an auto-repeat
    // A precise timer, so it falls due at the wait's end rather than drifting past it.
    QTimer::singleShot(100, Qt::PreciseTimer, [&] { alFinal = true; });
    Espera(100);
    EXPECT_TRUE(soltado);
    EXPECT_TRUE(alFinal);
}

// It sleeps in the event loop: the event dispatcher blocks and wakes a few times (its timer, the events
// posted meanwhile), where a busy loop would wake it thousands of times. Counted, not timed.
TEST_F(EsperaConEventos, DuermeSinGastarProcesador) {
    QAbstractEventDispatcher* despachador = QAbstractEventDispatcher::instance();
    ASSERT_NE(despachador, nullptr);
    int despertares = 0, bloqueos = 0;
    const auto a = QObject::connect(despachador, &QAbstractEventDispatcher::awake, [&] { ++despertares; });
    const auto b = QObject::connect(despachador, &QAbstractEventDispatcher::aboutToBlock, [&] { ++bloqueos; });
    Espera(300);
    // Disconnected before the counts are checked and the test returns, since the lambdas hold
    // references to these locals.
    QObject::disconnect(a);
    QObject::disconnect(b);
    EXPECT_GE(bloqueos, 1) << "the wait never slept";
    EXPECT_LT(despertares, 100) << "a busy loop wakes the event loop at every turn";
}

}  // namespace
