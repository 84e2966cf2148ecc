// The list view's typed sort key: a column of dates or amounts sorts by the value it shows, texts that
// show none first; the header click flips the order whatever the column's kind.
#include <gtest/gtest.h>

#include "core/Moneda.h"
#include "core/Vb.h"
#include "platform/VistaLista.h"
#include "support/AplicacionPrueba.h"

#include <QHeaderView>
#include <QLocale>

#include <memory>
#include <random>

namespace {

class VistaListaOrden : public ::testing::Test {
protected:
    // A single application object serves the whole suite; it must exist before any VistaLista
    // widget is built.
    static void SetUpTestSuite() { AplicacionDePrueba(); }
};

// Reads column c of every row from top to bottom; rows are counted from 1, as ListItems(i)
// expects.
QStringList Columna(VistaLista& v, int c) {
    QStringList r;
    for (int i = 1; i <= v.ListItems().Count(); ++i) r << v.ListItems(i).text(c);
    return r;
}

TEST_F(VistaListaOrden, FechasEImportesOrdenanPorValor) {
    VistaLista v(nullptr, QStringLiteral("Lista"));
    // Column 0 sorts by date and column 1 by number, while column 2 is left with no kind set and
    // sorts as text.
    v.ColumnHeaders().Add(0, {}, QStringLiteral("FECHA")).TipoOrden(vb::lvwOrdenFecha);
    v.ColumnHeaders().Add(0, {}, QStringLiteral("IMPORTE")).TipoOrden(vb::lvwOrdenNumero);
    v.ColumnHeaders().Add(0, {}, QStringLiteral("NOMBRE"));
    // Dates come in several writings (d/m/yyyy, ISO with a time, a two-digit year with a time)
    // plus an empty one; amounts use a point or a comma, and one of them is not a number at all.
    const char* filas[][3] = {{"20/01/2026", "100", "beta"},         {"03/02/2026", "20", "Alfa"},
                              {"28/12/2025", "-5.5", "gamma"},        {"", "1,25", "alfa"},
                              {"2026-01-19 10:30", "sin importe", "Delta"}, {"15/03/26 08:00", "20.0", "épsilon"}};
    for (const auto& f : filas) {
        ListItem& it = v.ListItems().Add(0, {}, QString::fromUtf8(f[0]));
        it.SubItems(1, QString::fromUtf8(f[1]));
        it.SubItems(2, QString::fromUtf8(f[2]));
    }
    v.SortKey(0);
    v.Sorted(true);
    // The empty date has no value and comes first; "2026-01-19 10:30" lands between 28/12/2025 and
    // 20/01/2026 despite its different writing, and "15/03/26" reads as the year 2026.
    EXPECT_EQ(Columna(v, 0), (QStringList{"", "28/12/2025", "2026-01-19 10:30", "20/01/2026", "03/02/2026", "15/03/26 08:00"}));
    v.SortOrder(vb::lvwDescending);
    EXPECT_EQ(Columna(v, 0).first(), QStringLiteral("15/03/26 08:00"));
    EXPECT_EQ(Columna(v, 0).last(), QString());
    v.SortOrder(vb::lvwAscending);
    v.SortKey(1);
    // "sin importe" has no value and goes first; "1,25" counts as 1.25, and "20" and "20.0" hold
    // the same value.
    EXPECT_EQ(Columna(v, 1), (QStringList{"sin importe", "-5.5", "1,25", "20", "20.0", "100"}));
    // A plain column keeps sorting by text, case ignored.
    v.SortKey(2);
    // Both spellings of "alfa" come before "beta", whatever their case.
    EXPECT_EQ(Columna(v, 2).mid(0, 3).join(u',').toLower(), QStringLiteral("alfa,alfa,beta"));
    // The kind can change while sorted: the list follows it at once.
    v.SortKey(1);
    // ColumnHeaders counts from 1, so ColumnHeaders(2) is the amount column that SortKey(1) names;
    // once it sorts as text, "100" comes before "20" and "sin importe" goes last.
    v.ColumnHeaders(2).TipoOrden(vb::lvwOrdenTexto);
    v.AsegurarOrden();
    EXPECT_EQ(Columna(v, 1), (QStringList{"-5.5", "1,25", "100", "20", "20.0", "sin importe"}));
}

// Rows that fill a sorted list in one batch come in the order the list would sort them into: every kind,
// both directions, ties kept in their arrival order, texts with no value first.
TEST_F(VistaListaOrden, UnLoteEnUnaListaOrdenadaLlegaEnSuOrden) {
    // The rows include repeated dates with different letters (ties), an empty date, "hoy" (no date
    // value) and letters that differ only in case.
    const char* filas[][2] = {{"20/01/2026", "b"}, {"", "a"}, {"03/02/2026", "c"}, {"20/01/2026", "a"},
                              {"hoy", "B"},        {"28/12/2025", "c"}, {"2026-01-20", "d"}, {"03/02/2026", "A"}};
    // This gives 2 kinds × 2 columns × 2 orders = 8 cases, each on fresh lists; column 1 never
    // gets a kind, so it always sorts as text.
    for (const int tipo : {vb::lvwOrdenFecha, vb::lvwOrdenTexto})
        for (const int columna : {0, 1})
            for (const int orden : {vb::lvwAscending, vb::lvwDescending}) {
                SCOPED_TRACE(testing::Message() << "tipo " << tipo << " columna " << columna << " orden " << orden);
                // Both lists are built with the same setup, so they differ only in how their rows
                // arrive.
                auto nueva = [&] {
                    auto v = std::make_unique<VistaLista>(nullptr, QStringLiteral("Lista"));
                    v->ColumnHeaders().Add(0, {}, QStringLiteral("FECHA")).TipoOrden(tipo);
                    v->ColumnHeaders().Add(0, {}, QStringLiteral("LETRA"));
                    v->SortKey(columna);
                    v->SortOrder(orden);
                    v->Sorted(true);
                    return v;
                };
                auto unoAUno = nueva(), enLote = nueva();
                QList<ListItem*> lote;
                for (const auto& f : filas) {
                    unoAUno->ListItems().Add(0, {}, QString::fromUtf8(f[0])).SubItems(1, QString::fromUtf8(f[1]));
                    // Preparar makes a row without adding it, and AgregarPreparados then adds the
                    // whole batch; the one-at-a-time list is the reference the batch must match
                    // row for row, ties included.
                    ListItem* it = enLote->ListItems().Preparar(QString::fromUtf8(f[0]));
                    it->setText(1, QString::fromUtf8(f[1]));
                    lote << it;
                }
                enLote->ListItems().AgregarPreparados(lote);
                unoAUno->AsegurarOrden();
                const auto filasDe = [](VistaLista& v) {
                    QStringList r;
                    for (int i = 1; i <= v.ListItems().Count(); ++i) r << v.ListItems(i).text(0) + u'|' + v.ListItems(i).text(1);
                    return r;
                };
                EXPECT_EQ(filasDe(*enLote), filasDe(*unoAUno));
            }
}

// A column of amounts sorts by their values in the workstation's writing: amounts as the program writes them
// for a person (the locale's decimal sign, 0, 2 or 3 decimals: "1,234" is one and a bit under es_AR) beside
// amounts as stored ("1234.5"), drawn from a fixed seed, under es_AR and C, both ways.
TEST_F(VistaListaOrden, LosImportesOrdenanPorSuValorEnCadaEscritura) {
    // The custom deleter puts back the default locale that was current at the start, whichever way
    // the test ends, so later tests see the locale they had.
    const std::unique_ptr<const QLocale, void (*)(const QLocale*)> antes(new QLocale(), [](const QLocale* l) {
        QLocale::setDefault(*l);
        delete l;
    });
    // A fixed seed draws the same 80 amounts on every run, so any failure repeats.
    std::mt19937_64 azar(4417);
    for (const char* locale : {"es_AR", "C"})
        for (const int decimales : {0, 2, 3}) {
            SCOPED_TRACE(testing::Message() << locale << ", " << decimales << " decimals");
            QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
            VistaLista v(nullptr, QStringLiteral("Lista"));
            v.ColumnHeaders().Add(0, {}, QStringLiteral("IMPORTE")).TipoOrden(vb::lvwOrdenNumero);
            v.ColumnHeaders().Add(0, {}, QStringLiteral("FILA"));
            std::vector<Moneda> valores;
            for (int i = 0; i < 80; ++i) {
                // 1 to 7 digits before the point, either sign: "1,234" and "1234,5" alike.
                std::uniform_int_distribution<int64_t> cifras(0, 7);
                // tope is measured in the ten-thousandths that DesdeDiezmilesimos takes; it starts
                // at Moneda::kEscala and grows tenfold for each digit drawn (0 to 7), and d is
                // then drawn evenly between -tope and tope.
                int64_t tope = Moneda::kEscala;
                for (int c = cifras(azar); c > 0; --c) tope *= 10;
                const int64_t d = std::uniform_int_distribution<int64_t>(-tope, tope)(azar);
                // Every fourth row (i = 3, 7, 11, …) is written as stored, through m.ToString()
                // after rounding to 4 decimals; the other rows use the locale's decimal sign and
                // the tested number of decimals.
                const bool comoGuardado = i % 4 == 3;
                // Rounding before writing keeps each stored value equal to what its text shows, so
                // valores gives the expected order.
                const Moneda m = Moneda::DesdeDiezmilesimos(d).Redondear(comoGuardado ? 4 : decimales);
                valores.push_back(m);
                const QString texto = comoGuardado ? m.ToString() : m.ToString(decimales, vb::SignoDecimal());
                // Column 1 holds each row's index into valores, so after sorting every row can be
                // traced back to its exact amount.
                v.ListItems().Add(0, {}, texto).SubItems(1, QString::number(i));
            }
            v.SortKey(0);
            for (const int orden : {vb::lvwAscending, vb::lvwDescending}) {
                v.SortOrder(orden);
                v.Sorted(true);
                v.AsegurarOrden();
                std::vector<Moneda> enOrden;
                QStringList textos;
                for (int i = 1; i <= v.ListItems().Count(); ++i) {
                    enOrden.push_back(valores[size_t(v.ListItems(i).text(1).toInt())]);
                    textos << v.ListItems(i).text(0);
                }
                // is_sorted over the reversed range checks for descending order; equal amounts
                // pass in either direction.
                const bool ordenados = orden == vb::lvwAscending ? std::is_sorted(enOrden.begin(), enOrden.end())
                                                                 : std::is_sorted(enOrden.rbegin(), enOrden.rend());
                EXPECT_TRUE(ordenados) << (orden == vb::lvwAscending ? "ascending: " : "descending: ")
                                       << textos.join(QStringLiteral(" ")).toStdString();
            }
        }
}

TEST_F(VistaListaOrden, ElClicEnElEncabezadoAlternaElOrden) {
    VistaLista v(nullptr, QStringLiteral("Lista"));
    // Header clicks only sort the list once this is switched on.
    v.OrdenarAlPulsarEncabezado(true);
    v.ColumnHeaders().Add(0, {}, QStringLiteral("FECHA")).TipoOrden(vb::lvwOrdenFecha);
    v.ColumnHeaders().Add(0, {}, QStringLiteral("IMPORTE")).TipoOrden(vb::lvwOrdenNumero);
    for (const char* f : {"02/01/2026", "01/02/2026", "31/12/2025"}) v.ListItems().Add(0, {}, QString::fromLatin1(f));
    // Read as day/month/year, the first click gives the newest date first and the second click the
    // oldest first: each click reverses the order.
    emit v.header()->sectionClicked(0);
    EXPECT_EQ(Columna(v, 0), (QStringList{"01/02/2026", "02/01/2026", "31/12/2025"}));
    emit v.header()->sectionClicked(0);
    EXPECT_EQ(Columna(v, 0), (QStringList{"31/12/2025", "02/01/2026", "01/02/2026"}));
    // A click on a different column also flips the order, so the ascending order left by the last
    // click becomes descending under the new key.
    emit v.header()->sectionClicked(1);
    EXPECT_EQ(v.SortOrder(), vb::lvwDescending);
    // A sort kind of 3 is refused with ErrorVB.
    EXPECT_THROW(v.ColumnHeaders(1).TipoOrden(3), ErrorVB);
}

TEST_F(VistaListaOrden, ValoresDeTextos) {
    struct Caso {
        const char* texto;
        int tipo;
        std::optional<double> valor;
    };
    // A date's value is in seconds: its Julian day times 86400, plus the time of day, as base + 30
    // for "00:00:30" shows.
    const double dia = 86400.0;
    const double base = QDate(2026, 1, 20).toJulianDay() * dia;
    // Two-digit years are accepted, but an impossible date (31 February), a one-digit month and a
    // word give no value; numbers are trimmed, take a comma or a point and accept an exponent; an
    // empty text, a unit suffix and "inf" give nothing, and the text kind never yields a value.
    const std::vector<Caso> casos = {
        {"20/01/2026", vb::lvwOrdenFecha, base},     {"2026-01-20", vb::lvwOrdenFecha, base},
        {"20/01/26", vb::lvwOrdenFecha, base},       {"2026-01-20 00:00:30", vb::lvwOrdenFecha, base + 30},
        {"31/02/2026", vb::lvwOrdenFecha, {}},       {"20/1/2026", vb::lvwOrdenFecha, {}},
        {"hoy", vb::lvwOrdenFecha, {}},              {" 12.5 ", vb::lvwOrdenNumero, 12.5},
        {"12,5", vb::lvwOrdenNumero, 12.5},          {"1e3", vb::lvwOrdenNumero, 1000},
        {"", vb::lvwOrdenNumero, {}},                {"12 kg", vb::lvwOrdenNumero, {}},
        {"inf", vb::lvwOrdenNumero, {}},             {"12", vb::lvwOrdenTexto, {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(ValorOrdenVista(QString::fromLatin1(c.texto), c.tipo), c.valor);
    }
}

}  // namespace
