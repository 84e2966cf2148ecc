// The line totals of one row of the services, articles and other-concepts grids, and the hand-worked
// voucher of the loading passed row by row through the articles line.
#include "ArnesComprobante.h"
#include "EstacionPrueba.h"
#include "ReferenciaTotales.h"

#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"

#include <deque>
#include <map>
#include <random>

namespace {

namespace T = GrillaTareas;
namespace A = GrillaArticulos;
namespace O = GrillaOtrosConceptos;

QString F(const char* importe) { return FmtMoneda(QString::fromLatin1(importe), -1); }

class TotalesLineas : public ArnesComprobante {
protected:
    void Abrir(const QStringList& fixtures = {"vouchers_totales.sql"}) {
        ASSERT_NO_FATAL_FAILURE(Preparar(fixtures));
        gCantidadDecimales = QStringLiteral("2");
    }
    static void Fila(FlexGrid& g, const std::map<int, QString>& celdas) {
        g.Clear();
        g.Rows(2);
        for (const auto& [c, t] : celdas) g.TextMatrix(1, c, t);
    }
    static void Igual(const FlexGrid& g, const std::map<int, QString>& celdas) {
        for (const auto& [c, t] : celdas) EXPECT_EQ(g.TextMatrix(1, c), t) << "columna " << c;
    }
};

struct CasoTarea {
    const char* nombre;
    const char* letra;
    const char* tarea;
    std::map<int, QString> antes, despues;
    bool totalFinal = false;
};

TEST_F(TotalesLineas, Servicios) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    const CasoTarea casos[] = {
        {"letra B", "B", "1", {{T::Cantidad, "0001:30"}, {T::ImporteSinIVA, "100"}, {T::AuxTasaIVA, "21"}},
         {{T::ImporteSinIVA, "100"}, {T::AuxEsExento, "0"}, {T::Importe, F("121")}, {T::Total, F("181.5")}}},
        {"letra A", "A", "1", {{T::Cantidad, "1:30"}, {T::ImporteSinIVA, "100"}},
         {{T::Importe, F("100")}, {T::Total, F("150")}}},
        {"tarea exenta", "b", "2", {{T::Cantidad, "1:30"}, {T::ImporteSinIVA, "100"}},
         {{T::AuxEsExento, "1"}, {T::Importe, F("100")}}},
        {"total final", "B", "1", {{T::Cantidad, "2"}, {T::Importe, F("200")}, {T::ImporteSinIVA, "7"}},
         {{T::Importe, F("200")}, {T::ImporteSinIVA, "7"}, {T::AuxEsExento, ""}, {T::Total, F("400")}}, true},
        // The minutes are not rounded, as the voucher's partial takes them: 1.01 hours are 60.6 minutes.
        {"horas con decimales", "A", "1", {{T::Cantidad, "1.01"}, {T::ImporteSinIVA, "100"}},
         {{T::Total, F("101")}}},
    };
    for (const CasoTarea& c : casos) {
        SCOPED_TRACE(c.nombre);
        Fila(Tareas(), c.antes);
        Totales().TotalizaLineaTareas(Tareas(), 1, c.letra, c.tarea, c.totalFinal);
        Igual(Tareas(), c.despues);
    }
    EXPECT_TRUE(Mostrados().empty());
    // The partial of the voucher and the line agree.
    Fila(Tareas(), {{T::Codigo, "1"}, {T::Cantidad, "1.01"}, {T::ImporteSinIVA, "100"}});
    Totales().TotalizaLineaTareas(Tareas(), 1, "A", "1");
    Totales().ObtieneImporte(&Tareas(), nullptr, nullptr);
    EXPECT_EQ(Totales().mServiciosSinIVA, gUtil().TextoAImporte(Tareas().TextMatrix(1, T::Total)));
}

struct CasoArticulo {
    const char* nombre;
    const char* letra;
    std::map<int, QString> antes, despues;
    bool redondear = true;
};

TEST_F(TotalesLineas, Articulos) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    const std::map<int, QString> base = {{A::AuxPrecioSinIVA, "100"}, {A::PorcDto, "10"}, {A::Cantidad, "2"},
                                         {A::AuxTasaIVA, "21"}, {A::AuxListaConIVA, "0"}};
    auto con = [&](std::map<int, QString> cambios) {
        std::map<int, QString> m = base;
        for (auto& [c, t] : cambios) m[c] = t;
        return m;
    };
    const CasoArticulo casos[] = {
        {"letra A con descuento", "A", base,
         {{A::Importe, F("100")}, {A::AuxPrecioSinIVA, F("100")}, {A::AuxImporteDescuentoArticulo, "20"},
          {A::Total, "180"}, {A::AuxPrecioConIVA, "108.9"}, {A::TotalVisible, F("180")}}},
        // Letter B now writes the price with VAT too.
        {"letra B sin descuento", "B", con({{A::PorcDto, ""}, {A::Cantidad, "3"}, {A::Importe, "0"}}),
         {{A::Importe, F("121")}, {A::AuxImporteDescuentoArticulo, "0"}, {A::Total, "363"},
          {A::TotalVisible, F("363")}, {A::AuxPrecioConIVA, "121"}}},
        {"lista con IVA", "B", con({{A::PorcDto, ""}, {A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, "125"}}),
         {{A::Importe, F("125")}, {A::AuxPrecioConIVA, "125"}, {A::Total, "250"}}},
        // Rate 0 is the general rate: the price with VAT carries it.
        {"tasa 0", "A", con({{A::AuxTasaIVA, "0"}, {A::PorcDto, ""}}), {{A::AuxPrecioConIVA, "121"}}},
        {"tasa vacia", "A", con({{A::AuxTasaIVA, ""}, {A::PorcDto, ""}}), {{A::AuxPrecioConIVA, "121"}}},
        // An exempt line carries no VAT on its discount either.
        {"exenta en letra B", "B", con({{A::AuxEsExento, "-1"}}),
         {{A::Importe, F("100")}, {A::AuxImporteDescuentoArticulo, "20"}, {A::Total, "180"},
          {A::AuxPrecioConIVA, "90"}}},
        {"sin redondear", "A", con({{A::AuxPrecioSinIVA, "100.125"}, {A::PorcDto, ""}, {A::Impuestos, "0.5"}}),
         {{A::Importe, "100.125"}, {A::AuxPrecioSinIVA, "100.125"}, {A::Total, "200.25"}, {A::TotalVisible, "201.25"}},
         false},
        {"internos e ITC", "A", con({{A::PorcDto, ""}, {A::Impuestos, "5"}, {A::ITC, "1.5"}}),
         {{A::Total, "200"}, {A::TotalVisible, F("213")}}},
    };
    for (const CasoArticulo& c : casos) {
        SCOPED_TRACE(c.nombre);
        Fila(Articulos(), c.antes);
        QString letra = c.letra;
        Totales().TotalizaLineaArticulos(Articulos(), 1, letra, "X", false, false, false, c.redondear);
        Igual(Articulos(), c.despues);
        EXPECT_EQ(letra, QString::fromLatin1(c.letra));
    }
    EXPECT_TRUE(Mostrados().empty());
}

TEST_F(TotalesLineas, ArticulosEnPreciosFinalesYTotalFinal) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Configurar("PreciosFinales", "SI");
    Fila(Articulos(), {{A::AuxPrecioSinIVA, "100"}, {A::Cantidad, "1"}, {A::AuxTasaIVA, "21"}, {A::Impuestos, "2"},
                       {A::AuxListaConIVA, "0"}});
    QString letra = "A";
    Totales().TotalizaLineaArticulos(Articulos(), 1, letra, "X");
    EXPECT_EQ(letra, "B");
    EXPECT_EQ(Articulos().TextMatrix(1, A::Importe), F("123"));   // 121 and the internal tax per unit
    // A final total keeps the shown price; the totals follow it and the quantity.
    Fila(Articulos(), {{A::AuxPrecioSinIVA, "100"}, {A::Cantidad, "2"}, {A::Importe, "150"}, {A::AuxListaConIVA, "0"}});
    letra = "B";
    Totales().TotalizaLineaArticulos(Articulos(), 1, letra, "X", true);
    EXPECT_EQ(Articulos().TextMatrix(1, A::Total), "300");
    EXPECT_EQ(Articulos().TextMatrix(1, A::AuxPrecioConIVA), "121");
}

// A final price times a fractional quantity: each line is 4.79 x 0.667 = 3.19493, shown and charged as 3.19,
// and the voucher charges the sum of its lines as shown: 3.19 for one, 478.50 for 150 (never the 479.24 of
// the lines unrounded, which a customer adding them up cannot find).
TEST_F(TotalesLineas, UnPrecioFinalPorUnaCantidadFraccionariaSumaSusLineas) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Configurar("PreciosFinales", "SI");
    for (const auto& [lineas, total] : {std::pair<int, const char*>{1, "3.19"}, {150, "478.50"}}) {
        SCOPED_TRACE(lineas);
        FlexGrid& g = Articulos();
        g.Clear();
        g.Rows(lineas + 1);
        for (int f = 1; f <= lineas; ++f) {
            for (const auto& [c, t] : std::map<int, QString>{{A::Articulo, "A1"}, {A::Cantidad, "0.667"},
                                                              {A::AuxPrecioSinIVA, "3.9587"}, {A::AuxTasaIVA, "21"},
                                                              {A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, "4.79"}})
                g.TextMatrix(f, c, t);
            QString letra = "B";
            Totales().TotalizaLineaArticulos(g, f, letra, "A1");
            ASSERT_EQ(g.TextMatrix(f, A::Total), "3.19");
            ASSERT_EQ(g.TextMatrix(f, A::TotalVisible), F("3.19"));
        }
        const Moneda cobrado = Totales().ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "B");
        EXPECT_EQ(cobrado, Moneda::DesdeTexto(QString::fromLatin1(total)));
    }
    EXPECT_TRUE(Mostrados().empty());
}

// Final prices with a line discount, weighed quantities and credit notes, at 0, 2, 3 and 4 decimals: each
// line is its price entered times the quantity less its discount, rounded once, and the voucher charges the
// sum of its lines; a line priced again keeps its total, the discount taken once. Cases from a fixed seed;
// the lines worked out here by that rule.
TEST_F(TotalesLineas, PreciosFinalesConDescuentoDeLineaSumanSusLineas) {
    using referencia::Imp;
    using referencia::Mos;
    using referencia::Q;
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Configurar("PreciosFinales", "SI");
    std::mt19937 azar(77);
    const auto al = [&](int n) { return static_cast<int>(azar() % static_cast<unsigned>(n)); };
    const char* tasas[] = {"21", "10.5", "27"};
    const char* descuentos[] = {"0", "5", "10", "12.5", "33.3333"};
    const char* cantidades[] = {"0.667", "0.333", "1.25", "2.375", "0.125", "1.999", "3", "-0.667", "-2"};
    const QString antes = gCantidadDecimales;
    // The shown decimals: the configured ones, the currency's two when 0 is configured.
    for (const auto& [decimales, mostrados] : {std::pair{2, 2}, {3, 3}, {4, 4}, {0, 2}}) {
        gCantidadDecimales = QString::number(decimales);
        for (int caso = 0; caso < 60; ++caso) {
            FlexGrid& g = Articulos();
            const int n = 1 + al(4);
            g.Clear();
            g.Rows(n + 1);
            Q lineas;
            std::string detalle;
            for (int f = 1; f <= n; ++f) {
                const Q tasa = Q::Texto(tasas[al(3)]);
                const Q precio = decimales == 0 ? Q(1 + al(3000)) : Q::De(100 + al(200000), decimales == 3 ? 1000 : 100);
                const Q sinIva = Imp(precio / (Q(1) + tasa / Q(100)));
                const Q dto = Q::Texto(descuentos[al(5)]);
                const Q cantidad = Q::Texto(cantidades[al(9)]);
                const auto texto = [](const Q& q) { return QString::fromStdString(q.Txt()); };
                for (const auto& [c, t] : std::map<int, QString>{{A::Articulo, "A1"}, {A::Cantidad, texto(cantidad)},
                                                                  {A::AuxPrecioSinIVA, texto(sinIva)}, {A::AuxTasaIVA, texto(tasa)},
                                                                  {A::PorcDto, texto(dto)}, {A::AuxListaConIVA, "-1"},
                                                                  {A::AuxPrecioConIVA, texto(precio)}})
                    g.TextMatrix(f, c, t);
                const Q linea = Mos(precio * cantidad * (Q(1) - dto / Q(100)), mostrados);
                lineas += linea;
                detalle += " [" + precio.Txt() + " x " + cantidad.Txt() + " -" + dto.Txt() + "% al " + tasa.Txt() +
                           ": " + linea.Txt() + "]";
                for (int vez = 1; vez <= 2; ++vez) {
                    QString letra = "B";
                    Totales().TotalizaLineaArticulos(g, f, letra, "A1");
                    ASSERT_EQ(g.TextMatrix(f, A::Total), texto(linea)) << "vez " << vez << detalle;
                }
            }
            const Moneda cobrado = Totales().ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "B");
            ASSERT_EQ(Q::DeMoneda(cobrado), lineas) << decimales << " decimales:" << detalle;
        }
    }
    gCantidadDecimales = antes;
    EXPECT_TRUE(Mostrados().empty());
}

// A line shows what it charges and the voucher charges its lines, on every letter, list and setting: letter B
// from a list with VAT (the list's price times the quantity, never the VAT taken on the net beside it) and
// without VAT (its price with VAT as stored, 3.993, never the 3.99 shown), prices with more decimals than the
// voucher keeps (shown with them, never rounded before the quantity), final prices, at 2, 3 and 0 decimals.
// Each line priced twice: its price, its total and the voucher's are the same both times.
TEST_F(TotalesLineas, CadaLineaCobraLoQueMuestra) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    const struct Caso {
        const char* nombre;
        bool finales;
        int decimales;   // configured; 0 on a workstation whose currency has no cents
        const char *cantidad, *sinIva, *conIva, *dto;   // conIva: a list's price with VAT ("": none)
        const char *precio, *total;                     // shown: the unit price and the line's total
    } casos[] = {
        {"letra B de lista con IVA", false, 2, "1000", "16.5207", "19.99", "", "19.99", "19990.00"},
        {"letra B de lista con IVA de cuatro decimales", false, 2, "1000", "1.0202", "1.2345", "", "1.2345", "1234.50"},
        {"letra B de lista con IVA, al centavo par", false, 2, "10", "1.0202", "1.2345", "", "1.2345", "12.34"},
        {"letra B de lista sin IVA", false, 2, "100", "3.30", "", "", "3.993", "399.30"},
        {"letra B de lista sin IVA, siete", false, 2, "7", "3.30", "", "", "3.993", "27.95"},
        {"letra B de lista sin IVA, tres decimales", false, 3, "12", "0.99", "", "", "1.1979", "14.375"},
        {"precio final de cuatro decimales", true, 2, "1.2345", "8.1624", "9.8765", "", "9.8765", "12.19"},
        {"precio final de tres decimales", true, 2, "3", "4.1281", "4.995", "", "4.995", "14.98"},
        {"precio final a tres decimales", true, 3, "100", "16.5247", "19.9949", "", "19.9949", "1999.490"},
        {"precio final con descuento, sin decimales", true, 0, "3", "37.5620", "45.45", "7.5", "45.45", "126"},
    };
    const QString antes = gCantidadDecimales;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EnLocale yen(c.decimales == 0 ? QLocale(QLocale::Japanese, QLocale::Japan) : QLocale(QLocale::C));
        gCantidadDecimales = QString::number(c.decimales);
        Configurar("PreciosFinales", c.finales ? "SI" : "NO");
        clsTotales t;
        Fila(Articulos(), {{A::Articulo, "A1"}, {A::Cantidad, c.cantidad}, {A::AuxPrecioSinIVA, c.sinIva},
                           {A::AuxTasaIVA, "21"}, {A::PorcDto, c.dto},
                           {A::AuxListaConIVA, *c.conIva ? "-1" : "0"}, {A::AuxPrecioConIVA, c.conIva}});
        for (int vez = 1; vez <= 2; ++vez) {
            SCOPED_TRACE(vez);
            QString letra = "B";
            t.TotalizaLineaArticulos(Articulos(), 1, letra, "A1");
            EXPECT_EQ(Articulos().TextMatrix(1, A::Importe), FmtMoneda(QString::fromLatin1(c.precio),
                                                                       QString::fromLatin1(c.precio).section('.', 1).size()));
            EXPECT_EQ(Articulos().TextMatrix(1, A::TotalVisible), FmtMoneda(QString::fromLatin1(c.total), -1));
            EXPECT_EQ(t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "B"),
                      Moneda::DesdeTexto(QString::fromLatin1(c.total)));
        }
    }
    gCantidadDecimales = antes;
    EXPECT_TRUE(Mostrados().empty());
}

// Final prices rounded line by line add up as the customer adds them: 2.91 (2.91479) and 27.90 (27.90207)
// charge 30.81, never the 30.82 of the lines unrounded.
TEST_F(TotalesLineas, PreciosFinalesRedondeadosLineaPorLineaSuman) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Configurar("PreciosFinales", "SI");
    FlexGrid& g = Articulos();
    g.Clear();
    g.Rows(3);
    const char* lineas[][3] = {{"0.667", "3.6116", "4.37"}, {"0.333", "69.2479", "83.79"}};
    for (int f = 1; f <= 2; ++f) {
        for (const auto& [c, t] : std::map<int, QString>{{A::Articulo, "A1"}, {A::Cantidad, lineas[f - 1][0]},
                                                          {A::AuxPrecioSinIVA, lineas[f - 1][1]}, {A::AuxTasaIVA, "21"},
                                                          {A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, lineas[f - 1][2]}})
            g.TextMatrix(f, c, t);
        QString letra = "B";
        Totales().TotalizaLineaArticulos(g, f, letra, "A1");
    }
    EXPECT_EQ(g.TextMatrix(1, A::TotalVisible), F("2.91"));
    EXPECT_EQ(g.TextMatrix(2, A::TotalVisible), F("27.90"));
    EXPECT_EQ(Totales().ObtieneImporte(&Tareas(), &g, &OtrosConceptos(), "1", "B"), Moneda::DesdeTexto("30.81"));
}

// A letter B line from a list with VAT (not a final price) priced again takes its discount once: the list's
// price with VAT stays the one the line is priced from, never the discounted price written beside it.
TEST_F(TotalesLineas, UnaLineaConDescuentoPrecioDeNuevoLoTomaUnaVez) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    const struct {
        const char *cantidad, *sinIva, *conIva, *dto, *total;
    } casos[] = {{"1.5", "100", "121", "10", "163.35"}, {"1", "50", "60.5", "20", "48.40"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.total);
        Fila(Articulos(), {{A::Articulo, "A1"}, {A::Cantidad, c.cantidad}, {A::AuxPrecioSinIVA, c.sinIva},
                           {A::AuxTasaIVA, "21"}, {A::PorcDto, c.dto}, {A::AuxListaConIVA, "-1"},
                           {A::AuxPrecioConIVA, c.conIva}});
        for (int vez = 1; vez <= 3; ++vez) {
            SCOPED_TRACE(vez);
            QString letra = "B";
            Totales().TotalizaLineaArticulos(Articulos(), 1, letra, "A1");
            EXPECT_EQ(Articulos().TextMatrix(1, A::Importe), F(c.conIva));
            EXPECT_EQ(Articulos().TextMatrix(1, A::AuxPrecioConIVA), c.conIva);
            EXPECT_EQ(Articulos().TextMatrix(1, A::TotalVisible), F(c.total));
            EXPECT_EQ(Totales().ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "B"),
                      Moneda::DesdeTexto(QString::fromLatin1(c.total)));
        }
    }
}

// Letter B at four decimals: a concept charging 0.0002 and a returned article 0.0003 share a rate whose lines'
// nets, each taken apart to four decimals, cancel out (0.0002 and -0.0002) while the lines charge -0.0001: the
// rate keeps the net taken apart from what they charge, and the parts add up to the lines.
TEST_F(TotalesLineas, UnaTasaCuyasClasesSeAnulanConservaSuNeto) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    gCantidadDecimales = QStringLiteral("4");
    TablaLineas articulos, otros;
    articulos.Agregar({{A::Articulo, "A1"}, {A::Cantidad, "-1"}, {A::AuxPrecioSinIVA, "0.0002"}, {A::AuxTasaIVA, "21"},
                       {A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, "0.0003"}});
    otros.Agregar({{O::Detalle, "Flete"}, {O::ImporteSinIva, "0.0002"}});
    clsTotales& t = Totales();
    EXPECT_EQ(t.ObtieneImporte(nullptr, &articulos, &otros, "1", "B"), Moneda::DesdeTexto("-0.0001"));
    const RegistroTotales& r = t.mRegistro;
    EXPECT_EQ(r.pNetoGravado1, r.pNetoGravado);
    EXPECT_EQ(r.pNetoGravado1 + r.pImporteIVA, Moneda::DesdeTexto("-0.0001"));
    EXPECT_EQ(r.pNetoGravadoPorClaseYTasa[1][0] + r.pNetoGravadoPorClaseYTasa[2][0], r.pNetoGravado1);
    gCantidadDecimales = QStringLiteral("2");
}

// A company that charges no VAT (condition 5 or 7) has none to take out of a list's price with VAT: its line
// shows and charges that price as the list gives it, on its own letter as under final prices, as a company
// that charges VAT charges it with the VAT on top. Two from a list at 121.00 (21 %), less 10 %: 217.80 in
// every case; never 180.00 with the 21 % taken out and not charged. Priced again, and again as a voucher
// loaded from storage holds it (the list's price with VAT not kept), it charges the same.
TEST_F(TotalesLineas, LaListaConIvaCobraSuPrecioConOSinIvaDeLaEmpresa) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    const struct {
        const char *empresa, *finales, *letra, *precio, *linea;   // the line's price and total as shown
    } casos[] = {
        {"1", "NO", "A", "100", "180"},    {"1", "SI", "B", "121", "217.80"}, {"5", "NO", "C", "121", "217.80"},
        {"5", "SI", "C", "121", "217.80"}, {"7", "NO", "C", "121", "217.80"}, {"7", "SI", "B", "121", "217.80"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("condicion ") + c.empresa + " precios finales " + c.finales);
        Configurar("CONDIVA", c.empresa);
        Configurar("PreciosFinales", c.finales);
        clsTotales t;
        Fila(Articulos(), {{A::Articulo, "A1"}, {A::Cantidad, "2"}, {A::AuxPrecioSinIVA, "100"}, {A::AuxTasaIVA, "21"},
                           {A::PorcDto, "10"}, {A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, "121"}});
        for (const char* vez : {"primera", "otra vez", "cargado"}) {
            SCOPED_TRACE(vez);
            if (QLatin1String(vez) == QLatin1String("cargado"))
                Articulos().TextMatrix(1, A::AuxPrecioConIVA, QString());
            QString letra = c.letra;
            t.TotalizaLineaArticulos(Articulos(), 1, letra, "A1");
            EXPECT_EQ(Articulos().TextMatrix(1, A::Importe), F(c.precio));
            EXPECT_EQ(Articulos().TextMatrix(1, A::TotalVisible), F(c.linea));
            EXPECT_EQ(t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", letra),
                      Moneda::DesdeTexto("217.80"));
        }
    }
    EXPECT_TRUE(Mostrados().empty());
}

// A price typed with its VAT (letter B, final prices, a supplier's invoice) is taken to the price without VAT
// by the class's helper and the line shows it again: the price typed, on every company and rate. A company that
// charges no VAT has none to take out: 121 stays 121 (never 100, the 21 % lost).
TEST_F(TotalesLineas, UnPrecioTecleadoConSuIvaEsElQueLaLineaMuestra) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    const struct {
        const char *empresa, *tasa, *sinIva;
    } casos[] = {
        {"1", "21", "100"}, {"1", "10.5", "109.5023"}, {"1", "", "100"},
        {"5", "21", "121"}, {"5", "10.5", "121"},      {"5", "", "121"},
        {"7", "27", "121"},
    };
    for (const char* finales : {"SI", "NO"})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string("condicion ") + c.empresa + " tasa '" + c.tasa + "' precios finales " + finales);
            Configurar("CONDIVA", c.empresa);
            Configurar("PreciosFinales", finales);
            clsTotales t;
            const double tasa = gUtil().TextoADoble(QString::fromLatin1(c.tasa));
            QString letra = "B";
            const Moneda sinIva = t.ImporteSinIvaSegunLetra(Moneda::DesdeTexto("121"), letra, false, false, tasa);
            EXPECT_EQ(sinIva, Moneda::DesdeTexto(QString::fromLatin1(c.sinIva)));
            EXPECT_EQ(t.ImporteConIvaSegunLetra(sinIva, letra, false, false, tasa), Moneda::DesdeTexto("121"));
            Fila(Articulos(), {{A::Articulo, "A1"}, {A::Cantidad, "1"}, {A::AuxPrecioSinIVA, sinIva.ToString()},
                               {A::AuxTasaIVA, c.tasa}, {A::AuxListaConIVA, "0"}});
            t.TotalizaLineaArticulos(Articulos(), 1, letra, "A1");
            EXPECT_EQ(Articulos().TextMatrix(1, A::Importe), F("121"));
        }
}

TEST_F(TotalesLineas, OtrosConceptosASuPropiaTasa) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    const struct {
        const char *tasa, *importe;
        bool exento, final;
        QString uno, dos;
    } casos[] = {
        {"", "100", false, false, F("100"), F("121")},
        {"10.5", "100", false, false, F("100"), F("110.5")},
        {"10.5", "100", true, false, F("100"), F("100")},
        {"10.5", "100", false, true, "100", "7"},
    };
    for (const auto& c : casos) {
        Fila(OtrosConceptos(), {{O::Detalle, "Flete"}, {O::ImporteSinIva, c.importe}, {O::Importe, "7"},
                                {O::TasaIVA, c.tasa}});
        Totales().TotalizaLineaOtrosConceptos(OtrosConceptos(), 1, "A", c.final, false, c.exento);
        EXPECT_EQ(OtrosConceptos().TextMatrix(1, O::ImporteSinIva), c.uno);
        EXPECT_EQ(OtrosConceptos().TextMatrix(1, O::Importe), c.dos);
    }
}

TEST_F(TotalesLineas, UnaTareaQueNoExisteSeInforma) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Fila(Tareas(), {{T::Cantidad, "1"}, {T::ImporteSinIVA, "100"}, {T::Importe, "9"}});
    Responder({vb::vbAbort});
    Totales().TotalizaLineaTareas(Tareas(), 1, "A", "ZZ");
    ASSERT_EQ(Mostrados().size(), 1u);
    EXPECT_EQ(Tareas().TextMatrix(1, T::Importe), "9");   // left before anything was written
}

// The delivery note worked by hand for the loading, passed row by row through the articles line.
TEST_F(TotalesLineas, ComprobanteDeLaCargaFilaPorFila) {
    ASSERT_NO_FATAL_FAILURE(Abrir({"vouchers_carga.sql", "vouchers_carga_articulos.sql"}));
    gUnidadMedidaM3 = "M3";
    gUnidadMedidaBL = "UN";
    gUnidadMedidaKG = "KG";
    int reparto = 0;
    QString letraCarga;
    ASSERT_TRUE(Cptes().AsignarDatosComprobante("RM", "000100000077R", "0", Tareas(), Articulos(), OtrosConceptos(),
                                                true, nullptr, false, QString(), reparto, false, {}, "FC", letraCarga));
    ASSERT_EQ(Articulos().Rows(), 4);
    // Columns 15, 18 and 27 as loaded, then after the line totals on letter "B" (the customer's letter).
    const struct {
        int fila;
        QString total, totalVisible, conIva;
        QString totalDespues, totalVisibleDespues, conIvaDespues;
    } filas[] = {
        // 2 boxes at 100 with VAT, 10 % off: 180, plus 2 x (5 + 3); the list's price with VAT stays the one
        // the line is priced from.
        {1, "242", "258", "100", "180", F("196"), "100"},
        // Exempt: 3 at 10, no VAT anywhere.
        {2, "30", "30", "", "30", F("30"), "10"},
    };
    for (const auto& f : filas) {
        SCOPED_TRACE(f.fila);
        EXPECT_EQ(Articulos().TextMatrix(f.fila, A::Total), f.total);
        EXPECT_EQ(Articulos().TextMatrix(f.fila, A::TotalVisible), f.totalVisible);
        EXPECT_EQ(Articulos().TextMatrix(f.fila, A::AuxPrecioConIVA), f.conIva);
    }
    for (const auto& f : filas) {
        SCOPED_TRACE(f.fila);
        QString letra = "B";
        Totales().TotalizaLineaArticulos(Articulos(), f.fila, letra, Articulos().TextMatrix(f.fila, A::Articulo));
        EXPECT_EQ(Articulos().TextMatrix(f.fila, A::Total), f.totalDespues);
        EXPECT_EQ(Articulos().TextMatrix(f.fila, A::TotalVisible), f.totalVisibleDespues);
        EXPECT_EQ(Articulos().TextMatrix(f.fila, A::AuxPrecioConIVA), f.conIvaDespues);
    }
    EXPECT_TRUE(Mostrados().empty());
}

}  // namespace

namespace {

// An article line that fails half way (its price with VAT past an amount's range) writes none of its cells:
// Ignore, Retry then Ignore, and two Retries then Ignore all leave the row as it was (the old price, discount,
// totals and price with VAT), never a new total beside an old price nor a new price beside an old total.
TEST_F(TotalesLineas, UnPasoQueFallaNoDejaLaFilaAMedias) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    const std::map<int, QString> fila = {{A::Articulo, "A1"},           {A::Cantidad, "0.0001"},
                                         {A::AuxPrecioSinIVA, "800000000000000"}, {A::AuxTasaIVA, "21"},
                                         {A::Total, "7"},               {A::AuxImporteDescuentoArticulo, "3"},
                                         {A::AuxPrecioConIVA, "5"}};
    for (int reintentos = 0; reintentos <= 2; ++reintentos) {
        SCOPED_TRACE(reintentos);
        Fila(Articulos(), fila);
        std::deque<int> respuestas(static_cast<size_t>(reintentos), vb::vbRetry);
        respuestas.push_back(vb::vbIgnore);
        Responder(std::move(respuestas));
        const size_t antes = Mostrados().size();
        QString letra = QStringLiteral("A");
        Totales().TotalizaLineaArticulos(Articulos(), 1, letra, QStringLiteral("A1"));
        EXPECT_EQ(Mostrados().size() - antes, static_cast<size_t>(reintentos + 1));
        Igual(Articulos(), {{A::Total, "7"},
                            {A::AuxImporteDescuentoArticulo, "3"},
                            {A::AuxPrecioConIVA, "5"},
                            {A::TotalVisible, ""},
                            {A::Importe, ""}});
    }
}

}  // namespace
