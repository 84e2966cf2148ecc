// The control totals of a voucher: summary rows of the visible tabs, the articles' breakdown by
// category, type or code, the services' time, the colours of the rows and the group list left behind.
#include "ArnesComprobante.h"
#include "CantidadesAlAzar.h"

#include "framework/ModGlobal.h"
#include "framework/Varios.h"

#include <map>
#include <random>

namespace {

namespace A = GrillaArticulos;
namespace Z = GrillaTotalizador;

constexpr long kResumen = 255 + 256 * 255 + 65536 * 192;
constexpr long kDesglose = 255 + 256 * 224 + 65536 * 192;
constexpr long kAzul = 65536 * 255;

class TotalesDeControl : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar());
        EjecutarSqlite("INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES ('   A', 'Almacen'), ('   B', 'Bebidas');"
                       "INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES ('  T1', 'Tipo uno')");
    }
    // Each line: code, quantity, type (24), category (25).
    struct Art {
        const char* codigo;
        const char* cantidad;
        const char* tipo = "";
        const char* rubro = "";
    };
    void Lineas(const std::vector<Art>& arts, const std::vector<const char*>& horas, int otros) {
        FlexGrid& a = Articulos();
        a.Clear();
        a.Rows(static_cast<int>(arts.size()) + 2);
        for (size_t i = 0; i < arts.size(); ++i) {
            const int r = static_cast<int>(i) + 1;
            a.TextMatrix(r, A::Articulo, arts[i].codigo);
            a.TextMatrix(r, A::Cantidad, arts[i].cantidad);
            a.TextMatrix(r, A::AuxTipoArticulo, arts[i].tipo);
            a.TextMatrix(r, A::AuxRubroArticulo, arts[i].rubro);
        }
        FlexGrid& t = Tareas();
        t.Clear();
        t.Rows(static_cast<int>(horas.size()) + 2);
        for (size_t i = 0; i < horas.size(); ++i) {
            t.TextMatrix(static_cast<int>(i) + 1, GrillaTareas::Codigo, "T");
            t.TextMatrix(static_cast<int>(i) + 1, GrillaTareas::Cantidad, horas[i]);
        }
        t.TextMatrix(t.Rows() - 1, GrillaTareas::Cantidad, "9:00");   // no code: not a line
        FlexGrid& o = OtrosConceptos();
        o.Clear();
        o.Rows(otros + 2);
        for (int r = 1; r <= otros; ++r) o.TextMatrix(r, 0, "Flete");
    }
    // Every row after the header as "col0|col1|col2", with its colour (all cells the same, checked).
    struct Fila {
        QString texto;
        long color;
        bool operator==(const Fila&) const = default;
    };
    std::vector<Fila> Filas() {
        FlexGrid& g = Totalizador();
        std::vector<Fila> r;
        for (int f = 1; f < g.Rows(); ++f) {
            g.Row(f);
            g.Col(0);
            const long color = g.CellBackColor();
            for (int c = 1; c < g.Cols(); ++c) {
                g.Col(c);
                EXPECT_EQ(g.CellBackColor(), color) << "fila " << f << " columna " << c;
            }
            r.push_back({g.TextMatrix(f, 0) + "|" + g.TextMatrix(f, 1) + "|" + g.TextMatrix(f, 2), color});
        }
        return r;
    }
    void Visibles(bool s, bool a, bool o) {
        Pestanas1().TabVisible(0, s);
        Pestanas1().TabVisible(1, a);
        Pestanas1().TabVisible(2, o);
    }
};

[[maybe_unused]] void PrintTo(const std::vector<QString>& v, std::ostream* os) {
    for (const auto& s : v) *os << s.toStdString() << "; ";
}

TEST_F(TotalesDeControl, CasosDeResumenYDesglose) {
    const std::vector<Art> porRubro = {{"X1", "2", "", "A"}, {"X2", "5", "", "B"}, {"X3", "1.5", "", " a "}};
    const struct Caso {
        const char* nombre;
        bool servicios, articulos, otros;
        bool rubro, tipo;
        std::vector<Art> arts;
        std::vector<const char*> horas;
        const char* separador;
        int cantOtros;
        std::vector<std::pair<const char*, long>> filas;   // "col0|col1|col2" and colour
    } casos[] = {
        {"ninguna pestana visible", false, false, false, false, false, porRubro, {"1:00"}, "", 2, {{"||", kAzul}}},
        {"articulos sin filas usadas", false, true, false, true, false, {}, {}, "", 0,
         {{"Artículos|0|0", kResumen}, {"||", kAzul}}},
        {"por rubro", false, true, false, true, false, porRubro, {}, "", 0,
         {{"Artículos|3|8.5", kResumen}, {"A-Almacen||3.5", kDesglose}, {"B-Bebidas||5", kDesglose}, {"||", kAzul}}},
        {"rubro y tipo: gana el rubro", false, true, false, true, true, porRubro, {}, "", 0,
         {{"Artículos|3|8.5", kResumen}, {"A-Almacen||3.5", kDesglose}, {"B-Bebidas||5", kDesglose}, {"||", kAzul}}},
        {"rubro en blanco: el grupo vacio primero", false, true, false, true, false,
         {{"X1", "2", "", "B"}, {"X2", "1", "", "  "}, {"X3", "0.25", "", ""}}, {}, "", 0,
         {{"Artículos|3|3.25", kResumen}, {"-||1.25", kDesglose}, {"B-Bebidas||2", kDesglose}, {"||", kAzul}}},
        {"rubro sin descripcion", false, true, false, true, false, {{"X1", "2", "", "Q"}}, {}, "", 0,
         {{"Artículos|1|2", kResumen}, {"Q-||2", kDesglose}, {"||", kAzul}}},
        {"por tipo, por la columna Tipo", false, true, false, false, true,
         {{"X1", "2", "T1"}, {"X2", "3", "t1"}}, {}, "", 0,
         {{"Artículos|2|5", kResumen}, {"T1-Tipo uno||5", kDesglose}, {"||", kAzul}}},
        {"por codigo, sin consulta de descripcion", false, true, false, false, false,
         {{"P1", "1"}, {"P2", "2"}, {" p1 ", "3"}, {"P3", "-0.5"}}, {}, "", 0,
         {{"Artículos|4|5.5", kResumen}, {"P1-||4", kDesglose}, {"P2-||2", kDesglose}, {"P3-||-0.5", kDesglose},
          {"||", kAzul}}},
        {"servicios 1:30 y 2:45", true, false, false, false, false, {}, {"01:30", "2:45"}, "", 0,
         {{"Servicios|2|4:15", kResumen}, {"||", kAzul}}},
        {"servicios 1:90 y 8", true, false, false, false, false, {}, {"1:90", "8"}, ":", 0,
         {{"Servicios|2|10:30", kResumen}, {"||", kAzul}}},
        {"servicios sin lineas", true, false, false, false, false, {}, {}, "", 0,
         {{"Servicios|0|0:00", kResumen}, {"||", kAzul}}},
        {"servicios en horas decimales", true, false, false, false, false, {}, {"1.50", "2.75"}, ".", 0,
         {{"Servicios|2|4.25", kResumen}, {"||", kAzul}}},
        {"servicios con otro separador", true, false, false, false, false, {}, {"01h30", "00h45"}, "h", 0,
         {{"Servicios|2|2h15", kResumen}, {"||", kAzul}}},
        {"las tres pestanas", true, true, true, true, false, porRubro, {"0:30"}, "", 3,
         {{"Servicios|1|0:30", kResumen}, {"Artículos|3|8.5", kResumen}, {"A-Almacen||3.5", kDesglose},
          {"B-Bebidas||5", kDesglose}, {"Otros Conceptos|3|", kResumen}, {"||", kAzul}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EjecutarSqlite("DELETE FROM TA_CONFIGURACION");
        if (*c.separador) Configurar("SeparadorHora", c.separador);
        Lineas(c.arts, c.horas, c.cantOtros);
        Visibles(c.servicios, c.articulos, c.otros);
        // What an earlier call left goes, whatever the rows.
        Totalizador().Rows(5);
        for (int r = 1; r < 5; ++r) Totalizador().TextMatrix(r, 0, "viejo");
        Cptes().TotalizadorControl(Tareas(), Articulos(), OtrosConceptos(), Totalizador(), Pestanas1(), c.rubro,
                                   c.tipo);
        std::vector<Fila> esperadas;
        for (const auto& [texto, color] : c.filas) esperadas.push_back({QString::fromUtf8(texto), color});
        const std::vector<Fila> filas = Filas();
        ASSERT_EQ(filas.size(), esperadas.size());
        for (size_t i = 0; i < filas.size(); ++i) {
            EXPECT_EQ(filas[i].texto, esperadas[i].texto) << "fila " << i + 1;
            EXPECT_EQ(filas[i].color, esperadas[i].color) << "fila " << i + 1;
        }
        EXPECT_TRUE(TextosMostrados().isEmpty());
    }
}

// Group codes that differ only by the characters 255 and 0 (which the description lookup drops), by case or
// by blanks are one group, kept under the text of its first line: finding and storing use one key.
TEST_F(TotalesDeControl, CodigosConCaracteres255Y0SonUnGrupo) {
    const QString y = QString(QChar(255)), cero = QString(QChar(0));
    Lineas({{"X1", "1", "", ""}, {"X2", "2", "", ""}, {"X3", "4", "", ""}, {"X4", "8", "", ""}, {"X5", "16", "", ""}}, {},
           0);
    const QString codigos[] = {"A" + y + "B", "A" + y + "B", "AB", " a" + cero + "b ", "B"};
    for (int r = 1; r <= 5; ++r) Articulos().TextMatrix(r, GrillaArticulos::AuxRubroArticulo, codigos[r - 1]);
    Visibles(false, true, false);
    Cptes().TotalizadorControl(Tareas(), Articulos(), OtrosConceptos(), Totalizador(), Pestanas1(), true, false);
    std::vector<QString> textos;
    for (const Fila& f : Filas()) textos.push_back(f.texto);
    EXPECT_EQ(textos, std::vector<QString>({QString::fromUtf8("Artículos|5|31"), "A" + y + "B-||15", "B-Bebidas||16",
                                            "||"}));
    ASSERT_EQ(gListaTotalizador.size(), 3u);
    EXPECT_EQ(BuscaEnLista("ab"), 1);
    EXPECT_EQ(BuscaEnLista("b"), 2);
}

// A line whose quantity cannot be read, answered Retry any number of times and then Ignore, gives what one
// run that leaves out that quantity gives: the line counted once in the summary, the other quantities in
// the total and in their groups, every group written with its quantity; Abort stops before the summary.
// Many grids from a fixed seed, grouped by article code, against the rows worked out here by hand.
TEST_F(TotalesDeControl, ReintentarYOmitirDanLoDeUnaSolaPasada) {
    const QString y = QString(QChar(255)), cero = QString(QChar(0));
    const QString claves[] = {"A", "a", " A ", "A" + y, "B", "b" + cero, "", "  ", y, "C" + y + "D", "CD", "c" + cero + "d"};
    // The group a code falls in, as BuscaEnLista compares codes: without 255 and 0, trimmed, case ignored.
    const auto grupo = [&](const QString& codigo) {
        QString c = codigo;
        c.remove(QChar(255)).remove(QChar(0));
        return c.trimmed().toCaseFolded();
    };
    Visibles(true, true, false);
    std::mt19937 g(4647);
    for (int caso = 0; caso < 250; ++caso) {
        SCOPED_TRACE(caso);
        const int lineas = std::uniform_int_distribution<int>(0, 10)(g);
        std::vector<Art> vacias;
        Lineas(vacias, {"1:30", "0:45"}, 0);
        FlexGrid& a = Articulos();
        a.Rows(lineas + 2);
        std::deque<int> respuestas;
        bool anulada = false;
        int usadas = 0;
        int64_t total = 0;
        struct Grupo {
            QString texto;
            int64_t suma = 0;
        };
        std::vector<Grupo> grupos;   // in the order of their first line read whole
        std::map<QString, size_t> indice;
        bool blancas = false;
        int64_t sumaBlancas = 0;
        for (int r = 1; r <= lineas; ++r) {
            const bool usada = std::uniform_int_distribution<int>(0, 5)(g) != 0;
            const QString codigo = claves[std::uniform_int_distribution<size_t>(0, std::size(claves) - 1)(g)];
            const azar::Cantidad q = azar::UnaCantidad(g, 4);
            // Unused lines have a blank code; a used one's is never blank once trimmed (a lone 255 is not blank
            // and goes with the blank codes' group).
            const QString celda = usada ? (codigo.trimmed().isEmpty() ? QStringLiteral("Z") + codigo : codigo)
                                        : QStringLiteral(" ");
            a.TextMatrix(r, GrillaArticulos::Articulo, celda);
            a.TextMatrix(r, GrillaArticulos::Cantidad, q.texto);
            if (!usada || anulada) continue;
            ++usadas;
            if (q.falla) {
                for (int k = std::uniform_int_distribution<int>(0, 3)(g); k > 0; --k) respuestas.push_back(vb::vbRetry);
                anulada = std::uniform_int_distribution<int>(0, 9)(g) == 0;
                respuestas.push_back(anulada ? vb::vbAbort : vb::vbIgnore);
                continue;
            }
            total += q.diezmilesimos;
            const QString k = grupo(celda);
            if (k.isEmpty()) {
                blancas = true;
                sumaBlancas += q.diezmilesimos;
            } else if (auto it = indice.find(k); it != indice.end()) {
                grupos[it->second].suma += q.diezmilesimos;
            } else {
                indice[k] = grupos.size();
                grupos.push_back({celda.trimmed(), q.diezmilesimos});
            }
        }
        Responder(respuestas);
        Cptes().TotalizadorControl(Tareas(), Articulos(), OtrosConceptos(), Totalizador(), Pestanas1(), false, false);
        EXPECT_EQ(Mostrados().size(), respuestas.size());
        std::vector<QString> esperadas = {QStringLiteral("Servicios|2|2:15")};
        if (!anulada) {
            esperadas.push_back(QString::fromUtf8("Artículos|%1|%2").arg(usadas).arg(azar::TextoImporte(total)));
            if (blancas) esperadas.push_back(QStringLiteral("-||") + azar::TextoImporte(sumaBlancas));
            for (const Grupo& gr : grupos) esperadas.push_back(gr.texto + QStringLiteral("-||") + azar::TextoImporte(gr.suma));
        }
        esperadas.push_back(QStringLiteral("||"));
        std::vector<QString> textos;
        for (const Fila& f : Filas()) textos.push_back(f.texto);
        EXPECT_EQ(textos, esperadas);
    }
}

// The groups stay in gListaTotalizador in the order of their first rows, found by BuscaEnLista as the
// grid showed them; a hidden articles tab leaves the list of the last call alone.
TEST_F(TotalesDeControl, ListaDeGruposQueda) {
    Lineas({{"X1", "2", "", "A"}, {"X2", "5", "", "B"}, {"X3", "1.5", "", " a "}, {"X4", "1", "", ""}}, {}, 0);
    Visibles(false, true, false);
    Cptes().TotalizadorControl(Tareas(), Articulos(), OtrosConceptos(), Totalizador(), Pestanas1(), true, false);
    ASSERT_EQ(gListaTotalizador.size(), 3u);
    EXPECT_EQ(gListaTotalizador[0].Campo, "");
    EXPECT_EQ(gListaTotalizador[0].Valor, "1");
    EXPECT_EQ(gListaTotalizador[1].Campo, "A");
    EXPECT_EQ(gListaTotalizador[1].Valor, "3.5");
    EXPECT_EQ(gListaTotalizador[2].Campo, "B");
    EXPECT_EQ(BuscaEnLista(" a"), 1);
    EXPECT_EQ(BuscaEnLista("b "), 2);
    Visibles(true, false, false);
    Cptes().TotalizadorControl(Tareas(), Articulos(), OtrosConceptos(), Totalizador(), Pestanas1(), false, false);
    EXPECT_EQ(gListaTotalizador.size(), 3u);
}

// A lookup that fails is asked about: going on writes the row without its description, leaving stops
// with the rows written so far and no closing row.
TEST_F(TotalesDeControl, ConsultaQueFalla) {
    EjecutarSqlite("DROP TABLE V_TA_RUBROS");
    Lineas({{"X1", "2", "", "A"}, {"X2", "5", "", "B"}}, {}, 0);
    Visibles(false, true, false);
    Responder({vb::vbIgnore, vb::vbIgnore});
    Cptes().TotalizadorControl(Tareas(), Articulos(), OtrosConceptos(), Totalizador(), Pestanas1(), true, false);
    EXPECT_EQ(TextosMostrados().size(), 2);
    std::vector<QString> textos;
    for (const Fila& f : Filas()) textos.push_back(f.texto);
    EXPECT_EQ(textos, std::vector<QString>({"Artículos|2|7", "A-||2", "B-||5", "||"}));
    Responder({vb::vbAbort});
    Cptes().TotalizadorControl(Tareas(), Articulos(), OtrosConceptos(), Totalizador(), Pestanas1(), true, false);
    const std::vector<Fila> filas = Filas();
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].texto, "Artículos|2|7");
    EXPECT_EQ(filas[1].texto, "||");
    EXPECT_NE(filas[1].color, kAzul);
}

}  // namespace
