// The voucher totals of the totals class: vouchers a person can check by hand (three line grids in, the
// totals out), the tax amount helpers, and the switches the totals read.
#include "ArnesComprobante.h"
#include "ImportesPrueba.h"

#include "framework/Formatos.h"
#include "framework/Configuracion.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "vouchers/totals/LineasGrilla.h"
#include "vouchers/totals/PartesTotales.h"

#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>

namespace {

namespace T = GrillaTareas;
namespace A = GrillaArticulos;
namespace O = GrillaOtrosConceptos;
using Celdas = std::vector<std::pair<int, QString>>;

class TotalesCpte : public ArnesComprobante {
protected:
    void Abrir(const QStringList& textos = {}) {
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_totales.sql"}, textos));
        gCantidadDecimales = QStringLiteral("2");
    }
    static void Llenar(FlexGrid& g, const std::vector<Celdas>& lineas) {
        g.Clear();
        g.Rows(1);
        g.Rows(static_cast<int>(lineas.size()) + 2);   // and the empty line a voucher window keeps last
        for (int i = 0; i < static_cast<int>(lineas.size()); ++i)
            for (const auto& [c, texto] : lineas[i]) g.TextMatrix(i + 1, c, texto);
    }
    void Grillas(const std::vector<Celdas>& tareas, const std::vector<Celdas>& articulos,
                 const std::vector<Celdas>& otros) {
        Llenar(Tareas(), tareas);
        Llenar(Articulos(), articulos);
        Llenar(OtrosConceptos(), otros);
    }
};

// A rate slot as the dialog is handed it: rate text, VAT, net.
struct Casilla {
    const char* tasa;
    const char* iva;
    const char* neto;
};

struct CasoComprobante {
    const char* nombre;
    std::vector<Celdas> tareas, articulos, otros;
    const char* condicion = "1";
    const char* percIva = "";
    const char* percIb = "";
    std::function<void()> preparar;   // switches set before the class is made
    // Expected: total, taxed and untaxed nets, the three slots, the perceptions.
    const char* total;
    const char* gravado;
    const char* noGravado;
    std::vector<Casilla> casillas;
    const char* percepcionIva = "0";
    const char* percepcionIb = "0";
};

Celdas Articulo(const char* codigo, const char* cantidad, const char* precio, const char* tasa = "",
                Celdas mas = {}) {
    Celdas c = {{A::Articulo, codigo}, {A::Cantidad, cantidad}, {A::AuxPrecioSinIVA, precio}, {A::AuxTasaIVA, tasa}};
    c.insert(c.end(), mas.begin(), mas.end());
    return c;
}

const CasoComprobante kComprobantes[] = {
    {"dos tasas en sus casillas", {}, {Articulo("A1", "2", "100"), Articulo("A2", "1", "100", "10.5")}, {},
     "1", "", "", {}, "352.50", "300", "0", {{"21.00", "42", "200"}, {"10.50", "10.5", "100"}, {"0.00", "0", "0"}}},
    {"percepcion en su minimo: ninguna", {}, {Articulo("A1", "1", "100")}, {}, "1", "1", "", {}, "121.00", "100",
     "0", {{"21.00", "21", "100"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"percepcion apenas sobre el minimo: sobre toda la base", {}, {Articulo("A1", "1", "100.01")}, {}, "1", "1", "",
     {}, "124.01", "100.01", "0", {{"21.00", "21.0021", "100.01"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}, "3"},
    {"minimo 0.30 con lineas de 0.10 y 0.20: ninguna", {}, {Articulo("A1", "1", "0.10"), Articulo("A2", "1", "0.20")},
     {}, "1", "3", "", {}, "0.36", "0.30", "0", {{"21.00", "0.063", "0.30"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"precio final con percepcion de IVA: 1240 es 1000 + 210 + 30", {},
     {Articulo("A1", "1", "1000", "", {{A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, "1240"}})}, {}, "1", "1", "",
     [] {}, "1240.00", "1000", "0", {{"21.00", "210", "1000"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}, "30"},
    {"precio final con las dos percepciones: vuelve al precio cargado", {},
     {Articulo("A1", "1", "1000", "", {{A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, "1240"}})}, {}, "1", "1", "2",
     [] {}, "1240.00", "976.378", "0", {{"21.00", "205.0394", "976.378"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}},
     "29.29", "29.29"},
    {"servicio por hora: 1:30 a 100", {{{T::Codigo, "1"}, {T::Cantidad, "1:30"}, {T::ImporteSinIVA, "100"}}}, {}, {},
     "1", "", "", {}, "181.50", "150", "0", {{"21.00", "31.5", "150"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"servicio sin tiempo: sin IVA ni casilla",
     {{{T::Codigo, "1"}, {T::Cantidad, "0:00"}, {T::ImporteSinIVA, "100"}, {T::AuxTasaIVA, "10.5"}}},
     {Articulo("A1", "1", "100")}, {}, "1", "", "", {}, "121.00", "100", "0",
     {{"21.00", "21", "100"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"servicio exento", {{{T::Codigo, "2"}, {T::Cantidad, "2"}, {T::ImporteSinIVA, "50"}, {T::AuxEsExento, "1"}}}, {},
     {}, "1", "", "", {}, "100.00", "0", "100", {{"0.00", "0", "0"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"otro concepto con su propia tasa", {}, {}, {{{O::Detalle, "Flete"}, {O::ImporteSinIva, "100"}, {O::TasaIVA, "10.5"}}},
     "1", "", "", {}, "110.50", "100", "0", {{"10.50", "10.5", "100"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"linea de tasa 0 con un precio con IVA viejo: la tasa general", {},
     {Articulo("A1", "1", "100", "0", {{A::AuxListaConIVA, "0"}, {A::AuxPrecioConIVA, "100"}})}, {}, "1", "", "", {},
     "121.00", "100", "0", {{"21.00", "21", "100"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"linea de credito en la casilla de su tasa", {}, {Articulo("A1", "1", "100"), Articulo("A2", "-1", "20")}, {}, "1",
     "", "", {}, "96.80", "80", "0", {{"21.00", "16.8", "80"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"articulo exento y descuento de linea", {},
     {Articulo("E1", "3", "10", "", {{A::AuxEsExento, "-1"}}), Articulo("A1", "2", "100", "", {{A::PorcDto, "10"}})},
     {}, "1", "", "", {}, "247.80", "180", "30", {{"21.00", "37.8", "180"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"recargo a un responsable no inscripto escrito con blancos", {}, {Articulo("A1", "1", "100")}, {}, " 2", "", "",
     {}, "131.50", "100", "0", {{"21.00", "21", "100"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
    {"impuestos internos e ITC", {}, {Articulo("A1", "2", "100", "", {{A::Impuestos, "5"}, {A::ITC, "1.5"}})}, {}, "1",
     "", "", {}, "255.00", "200", "0", {{"21.00", "42", "200"}, {"0.00", "0", "0"}, {"0.00", "0", "0"}}},
};

class ComprobantesAMano : public TotalesCpte, public ::testing::WithParamInterface<CasoComprobante> {};

TEST_P(ComprobantesAMano, TresGrillasEntranLosTotalesSalen) {
    const CasoComprobante& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Abrir());
    if (c.preparar)
        Configurar(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    Grillas(c.tareas, c.articulos, c.otros);
    clsTotales& t = Totales();
    const Moneda total = t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), QString::fromLatin1(c.condicion),
                                          QStringLiteral("A"), QString::fromLatin1(c.percIb),
                                          QString::fromLatin1(c.percIva));
    EXPECT_EQ(total, M(c.total));
    EXPECT_EQ(t.mTotal, M(c.total));
    const RegistroTotales& r = t.mRegistro;
    EXPECT_EQ(r.pNetoGravado, M(c.gravado));
    EXPECT_EQ(r.pNetoNoGravado, M(c.noGravado));
    const QString tasas[] = {r.pAlicIVA, r.pAlicIVA2, r.pAlicIVA3};
    const Moneda ivas[] = {r.pImporteIVA, r.pImporteIVA2, r.pImporteIVA3};
    const Moneda netos[] = {r.pNetoGravado1, r.pNetoGravado2, r.pNetoGravado3};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(tasas[i], FmtMoneda(QString::fromLatin1(c.casillas[size_t(i)].tasa), -1));
        EXPECT_EQ(ivas[i], M(c.casillas[size_t(i)].iva));
        EXPECT_EQ(netos[i], M(c.casillas[size_t(i)].neto));
    }
    // The totals-only path also leaves the first slot's rate in the class, formatted as the slot's.
    EXPECT_EQ(t.mAlicIVA, FmtMoneda(QString::fromLatin1(c.casillas[0].tasa), -1));
    EXPECT_EQ(r.pPercepcionIVA, M(c.percepcionIva));
    EXPECT_EQ(r.pPercepcionIBrutos, M(c.percepcionIb));
    // Perceptions are never taken for withholdings.
    EXPECT_EQ(r.mTotalRetIVA, Moneda());
    EXPECT_EQ(r.mTotalRetIB, Moneda());
    EXPECT_FALSE(t.mTasasExcedidas);
    // The slots hold the whole taxed net: no line's VAT is left out of them.
    EXPECT_EQ(r.pNetoGravado1 + r.pNetoGravado2 + r.pNetoGravado3, r.pNetoGravado);
}

INSTANTIATE_TEST_SUITE_P(Casos, ComprobantesAMano, ::testing::ValuesIn(kComprobantes),
                         [](const auto& i) { return "caso" + std::to_string(i.index); });

TEST_F(TotalesCpte, PercepcionesRegistranSuTasaYLasComprasNoLlevan) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Grillas({}, {Articulo("A1", "10", "100")}, {});
    clsTotales& t = Totales();
    // 1000 taxed: VAT perception 3 % (minimum 100) and gross income 2.5 % (minimum 500) both apply.
    EXPECT_EQ(t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "A", "4", "1"), M("1265.00"));
    EXPECT_EQ(t.mPorcentajeRetIVA, M("3"));
    EXPECT_EQ(t.mPorcentajeRetIB, M("2.5"));
    EXPECT_EQ(t.mRegistro.pPercepcionIBrutos, M("25"));
    // A code without a row: nothing, and no error.
    EXPECT_EQ(t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "A", "99", "98"), M("1210.00"));
    EXPECT_EQ(t.mPorcentajeRetIVA, Moneda());
    EXPECT_TRUE(Mostrados().empty());
    t.mEsProveedores = true;
    EXPECT_EQ(t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "A", "4", "1"), M("1210.00"));
}

TEST_F(TotalesCpte, SinGrillasTodoEsCero) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    clsTotales& t = Totales();
    t.mTotalM3 = M("5");
    EXPECT_EQ(t.ObtieneImporte(static_cast<FlexGrid*>(nullptr), nullptr, nullptr), Moneda());
    EXPECT_EQ(t.mTotalM3, Moneda());
    EXPECT_EQ(t.mRepuestosSinIVA, Moneda());
}

TEST_F(TotalesCpte, UnidadesDeMedidaSumanSinMirarLaExencion) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Grillas({}, {Articulo("A1", "2", "10", "", {{A::CantidadM3, "0.5"}, {A::CantidadKG, "4"}}),
                 Articulo("A2", "3", "10", "", {{A::CantidadBL, "6"}, {A::AuxEsExento, "-1"}})}, {});
    const struct {
        const char *m3u, *blu, *kgu, *m3, *bl, *kg;
    } casos[] = {
        {"M3", "BL", "KG", "0.5", "8", "4"},   // BL empty on the first line: its quantity
        {"", "", "", "0", "5", "0"},           // BL not configured: every line's quantity
    };
    for (const auto& c : casos) {
        gUnidadMedidaM3 = c.m3u;
        gUnidadMedidaBL = c.blu;
        gUnidadMedidaKG = c.kgu;
        Totales().ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos());
        EXPECT_EQ(Totales().mTotalM3, M(c.m3));
        EXPECT_EQ(Totales().mTotalBL, M(c.bl));
        EXPECT_EQ(Totales().mTotalKG, M(c.kg));
    }
}

TEST_F(TotalesCpte, UnaCuartaTasaNoSePierdeYElDialogoSeRechaza) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Grillas({}, {Articulo("A1", "1", "100", "21"), Articulo("A2", "1", "100", "10.5"), Articulo("A3", "1", "100", "27"),
                 Articulo("A4", "1", "100", "2.5")}, {});
    clsTotales& t = Totales();
    EXPECT_EQ(t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos()), M("461.00"));
    EXPECT_TRUE(t.mTasasExcedidas);
    EXPECT_EQ(t.mRegistro.pAlicIVA, FmtMoneda("21", -1));
    EXPECT_EQ(t.mRegistro.pAlicIVA2, FmtMoneda("10.5", -1));
    EXPECT_EQ(t.mRegistro.pAlicIVA3, FmtMoneda("27", -1));
    EXPECT_TRUE(Mostrados().empty());
    t.Aceptar = true;
    t.Totalizar(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "A", false, false, false, true, "NOENVIADO", "", false,
                "", "", false, "FC", "0001");
    EXPECT_FALSE(t.Aceptar);
    ASSERT_EQ(Mostrados().size(), 1u);
    EXPECT_TRUE(Mostrados()[0].texto.contains(FmtMoneda("2.5", -1))) << Mostrados()[0].texto.toStdString();
}

// Lines at a general rate of 0 carry no VAT and take no slot: beside three rates the voucher is accepted, each
// rate in its slot; beside four, the one refused is a rate that carries VAT, never 0.
TEST_F(TotalesCpte, LaTasaGeneralCeroNoOcupaCasilla) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Configurar("PIVA", "0");
    Grillas({}, {Articulo("A1", "1", "100"), Articulo("A2", "1", "100", "21"), Articulo("A3", "1", "100", "10.5"),
                 Articulo("A4", "1", "100", "27")}, {});
    clsTotales& t = Totales();
    EXPECT_EQ(t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos()), M("458.50"));
    EXPECT_FALSE(t.mTasasExcedidas);
    EXPECT_EQ(t.mRegistro.pAlicIVA, FmtMoneda("21", -1));
    EXPECT_EQ(t.mRegistro.pAlicIVA2, FmtMoneda("10.5", -1));
    EXPECT_EQ(t.mRegistro.pAlicIVA3, FmtMoneda("27", -1));
    EXPECT_EQ(t.mRegistro.pNetoGravado, M("400"));
    Grillas({}, {Articulo("A1", "1", "100", "21"), Articulo("A2", "1", "100", "10.5"), Articulo("A3", "1", "100", "27"),
                 Articulo("A4", "1", "100", "2.5"), Articulo("A5", "1", "100")}, {});
    t.Totalizar(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "A", false, false, false, true, "NOENVIADO", "", false,
                "", "", false, "FC", "0001");
    EXPECT_FALSE(t.Aceptar);
    ASSERT_EQ(Mostrados().size(), 1u);
    const QString texto = Mostrados()[0].texto;
    EXPECT_TRUE(texto.contains(QStringLiteral("no entran: ") + FmtMoneda("2.5", -1) + QStringLiteral(".")))
        << texto.toStdString();
    EXPECT_FALSE(texto.contains(FmtMoneda("0", -1))) << texto.toStdString();
}

TEST_F(TotalesCpte, ElEstadoDePagosSoloLoCambiaUnDialogoAceptado) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Grillas({}, {Articulo("A1", "1", "100")}, {});
    clsTotales& t = Totales();
    t.mTienePagos = true;
    t.Totalizar(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "A", false, false, false, true, "NOENVIADO", "", true,
                "", "", false, "FC", "0001");
    EXPECT_TRUE(t.mTienePagos);
    EXPECT_EQ(t.mTotal, M("121"));
}

TEST_F(TotalesCpte, LaPasadaDeServiciosNoDejaCorrerEventos) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Grillas({{{T::Codigo, "1"}, {T::Cantidad, "1"}, {T::ImporteSinIVA, "100"}},
             {{T::Codigo, "1"}, {T::Cantidad, "2"}, {T::ImporteSinIVA, "100"}}},
            {}, {});
    bool corrio = false;
    QMetaObject::invokeMethod(&Ventana(), [&] { corrio = true; }, Qt::QueuedConnection);
    EXPECT_EQ(Totales().ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos()), M("363.00"));
    EXPECT_FALSE(corrio);
    QCoreApplication::processEvents();
    EXPECT_TRUE(corrio);
}

TEST_F(TotalesCpte, LaCondicionDeLaEmpresaSeLeeUnaSolaManera) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    // CONDIVAEMPRESA rules over CONDIVA, as the start-up reads it.
    Configurar("CONDIVAEMPRESA", "1");
    Configurar("CONDIVA", "5");
    EXPECT_EQ(CondicionIvaEmpresa(), 1);
    EXPECT_EQ(clsTotales().gAlicIVA, 21);
    Configurar("CONDIVAEMPRESA", "7");
    Configurar("CONDIVA", "1");
    EXPECT_EQ(clsTotales().gAlicIVA, 0);
    // Once loaded at start-up, the loaded value holds.
    gCondIvaEmpresa = 1;
    EXPECT_EQ(clsTotales().gAlicIVA, 21);
}

TEST_F(TotalesCpte, UnaLineaQueFallaSeInformaYNuncaSeSumaDosVeces) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    // A quantity past the amount's range fails the line; the other lines stand.
    Grillas({}, {Articulo("A1", "1", "100"), Articulo("A2", "1e300", "100"), Articulo("A3", "1", "10")}, {});
    clsTotales& t = Totales();
    // Retry (the same line fails again), then go on: the line is left out once, the rest is added once.
    Responder({vb::vbRetry, vb::vbIgnore});
    EXPECT_EQ(t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos()), M("133.10"));
    EXPECT_EQ(Mostrados().size(), 2u);
    EXPECT_TRUE(Mostrados()[0].texto.contains("Totalizar")) << Mostrados()[0].texto.toStdString();
    // Leaving: the total is not taken as computed.
    t.mTotal = M("1");
    Responder({vb::vbAbort});
    t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos());
    EXPECT_EQ(t.mTotal, M("1"));
    // Hostile texts in every cell the totals read give no failure at all.
    for (const QString& texto : {QStringLiteral("'; DROP TABLE V_TA_PERCEPCION; --"), QStringLiteral("abc"),
                                 QStringLiteral("  "), QStringLiteral("-"), QStringLiteral("1,2,3")}) {
        Grillas({{{T::Codigo, texto}, {T::Cantidad, texto}, {T::ImporteSinIVA, texto}, {T::AuxTasaIVA, texto}}},
                {Articulo("A1", texto.toLatin1().constData(), texto.toLatin1().constData(),
                          texto.toLatin1().constData())},
                {{{O::Detalle, texto}, {O::ImporteSinIva, texto}, {O::TasaIVA, texto}}});
        Responder({});
        t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "A", texto, texto);
        EXPECT_TRUE(Mostrados().empty()) << texto.toStdString();
    }
    EXPECT_EQ(Contar("V_TA_PERCEPCION"), 4);
}

// The cells of a grid with one cell that reads wrong: always, or only until the failure it causes has been
// told (the user mends the line, then answers Retry).
class LineasConUnaFalla final : public LineasGrilla {
public:
    LineasConUnaFalla(std::vector<Celdas> lineas, int fila = -1, int columna = -1, QString mala = {},
                      bool hastaElAviso = false)
        : fila_(fila), columna_(columna), mala_(std::move(mala)), hastaElAviso_(hastaElAviso) {
        for (const Celdas& l : lineas) tabla_.Agregar(l);
    }
    int Rows() const override { return tabla_.Rows(); }
    QString TextMatrix(int fila, int columna) const override {
        if (fila == fila_ && columna == columna_ && (!hastaElAviso_ || ServicioMensajes::Mostrados().empty()))
            return mala_;
        return tabla_.TextMatrix(fila, columna);
    }

private:
    TablaLineas tabla_;
    int fila_, columna_;
    QString mala_;
    bool hastaElAviso_;
};

// Everything one totalling leaves: the total, the units, and the sums the dialog is handed.
std::vector<std::pair<std::string, Moneda>> Foto(const clsTotales& t) {
    const RegistroTotales& r = t.mRegistro;
    return {{"total", t.mTotal},
            {"m3", t.mTotalM3},
            {"bl", t.mTotalBL},
            {"kg", t.mTotalKG},
            {"parcial", r.pParcial},
            {"internos", r.pImpuestoInterno},
            {"itc", r.pimpuestoITC},
            {"gravado", r.pNetoGravado},
            {"noGravado", r.pNetoNoGravado},
            {"gravado1", r.pNetoGravado1},
            {"gravado2", r.pNetoGravado2},
            {"gravado3", r.pNetoGravado3},
            {"iva1", r.pImporteIVA},
            {"iva2", r.pImporteIVA2},
            {"iva3", r.pImporteIVA3},
            {"recargo", r.pImporteIVARec},
            {"serviciosSinIva", r.pServiciosSinIVA},
            {"repuestosSinIva", r.pRepuestosSinIVA},
            {"otrosSinIva", r.pOtrosSinIVA},
            {"ivaServicios", r.pImporteIvaServicios},
            {"gravadoServicios", r.pNetoGravadoServicios},
            {"noGravadoServicios", r.pNetoNOGravadoServicios},
            {"ivaInsumos", r.pImporteIvaInsumos},
            {"gravadoInsumos", r.pNetoGravadoInsumos},
            {"noGravadoInsumos", r.pNetoNOGravadoInsumos},
            {"ivaOtros", r.pImporteIvaOtrosC},
            {"gravadoOtros", r.pNetoGravadoOtrosC},
            {"noGravadoOtros", r.pNetoNOGravadoOtrosC}};
}

// A line whose cell makes one sum leave the amounts' range after others already took the line (error 6 half
// way through the line). Mended before Retry, the line goes in once: the totals of one clean run of the mended
// grid. Left wrong and passed over (after any number of Retry), the sums are those of the grid without that
// line: nothing of it stays half added.
TEST_F(TotalesCpte, UnaLineaQueDesbordaAMitadSeReintentaOSeOmiteEntera) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    gUnidadMedidaM3 = QStringLiteral("M3");
    const Celdas conIva = {{A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, "1210"}};
    const struct Caso {
        const char* nombre;
        int grilla;   // 0 services, 1 articles, 2 other concepts
        std::vector<Celdas> tareas, articulos, otros;
        int fila, columna;   // the cell that reads wrong (row from 1) and what it reads
        const char* mala;
    } casos[] = {
        {"articulo: su IVA desborda tras las unidades", 1, {},
         {Articulo("A1", "1", "1000", "", {{A::CantidadM3, "2"}}),
          Articulo("A2", "3", "100", "", {{A::CantidadM3, "1.5"}, {A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, "121"}}),
          Articulo("A3", "1", "10")},
         {}, 2, A::AuxTasaIVA, "922337203685400"},
        {"articulo: su impuesto interno desborda tras las unidades", 1, {},
         {Articulo("A1", "1", "1000", "", {{A::Impuestos, "1000"}, {A::CantidadM3, "2"}}),
          Articulo("A2", "2", "100", "", {{A::Impuestos, "5"}, {A::CantidadM3, "1"}}), Articulo("A3", "1", "10", "", conIva)},
         {}, 2, A::Impuestos, "461168601842700"},
        {"servicio: su IVA desborda tras el neto", 0,
         {{{T::Codigo, "1"}, {T::Cantidad, "1:00"}, {T::ImporteSinIVA, "1000"}},
          {{T::Codigo, "1"}, {T::Cantidad, "1:00"}, {T::ImporteSinIVA, "100"}},
          {{T::Codigo, "2"}, {T::Cantidad, "0:30"}, {T::ImporteSinIVA, "10"}}},
         {Articulo("A1", "1", "50")}, {}, 2, T::AuxTasaIVA, "922337203685400"},
        {"otro concepto: el neto de su clase desborda tras el parcial", 2,
         {{{T::Codigo, "1"}, {T::Cantidad, "1:00"}, {T::ImporteSinIVA, "-600000000000000"}}}, {},
         {{{O::Detalle, "Flete"}, {O::ImporteSinIva, "600000000000000"}},
          {{O::Detalle, "Seguro"}, {O::ImporteSinIva, "100"}, {O::TasaIVA, "10.5"}},
          {{O::Detalle, "Otro"}, {O::ImporteSinIva, "7"}}},
         2, O::ImporteSinIva, "600000000000000"},
    };
    clsTotales& t = Totales();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto totalizar = [&](const std::vector<Celdas>& quitar, int fila, bool hastaElAviso) {
            std::vector<Celdas> grillas[] = {c.tareas, c.articulos, c.otros};
            if (!quitar.empty())
                grillas[c.grilla] = quitar;
            const int f = fila;
            const LineasConUnaFalla s(grillas[0], c.grilla == 0 ? f : -1, c.columna, c.mala, hastaElAviso);
            const LineasConUnaFalla a(grillas[1], c.grilla == 1 ? f : -1, c.columna, c.mala, hastaElAviso);
            const LineasConUnaFalla o(grillas[2], c.grilla == 2 ? f : -1, c.columna, c.mala, hastaElAviso);
            t.ObtieneImporte(static_cast<const LineasGrilla*>(&s), &a, &o);
            return Foto(t);
        };
        const std::vector<Celdas>& propia = c.grilla == 0 ? c.tareas : c.grilla == 1 ? c.articulos : c.otros;
        std::vector<Celdas> sinLaLinea = propia;
        sinLaLinea.erase(sinLaLinea.begin() + (c.fila - 1));

        Responder({});
        const auto limpia = totalizar({}, -1, false);
        const auto sinElla = totalizar(sinLaLinea, -1, false);
        ASSERT_TRUE(Mostrados().empty());
        ASSERT_NE(limpia, sinElla);

        // Mended, then Retry.
        Responder({vb::vbRetry});
        EXPECT_EQ(totalizar({}, c.fila, true), limpia);
        EXPECT_EQ(Mostrados().size(), 1u);
        // Left as it is: Retry any number of times, then Ignore.
        for (int reintentos = 0; reintentos <= 2; ++reintentos) {
            SCOPED_TRACE(reintentos);
            std::deque<int> respuestas(static_cast<size_t>(reintentos), vb::vbRetry);
            respuestas.push_back(vb::vbIgnore);
            Responder(respuestas);
            EXPECT_EQ(totalizar({}, c.fila, false), sinElla);
            ASSERT_EQ(Mostrados().size(), respuestas.size());
            EXPECT_TRUE(Mostrados()[0].texto.contains("Totalizar")) << Mostrados()[0].texto.toStdString();
        }
    }
}

// Final prices with a perception: each rate's net is derived again from what its lines were entered for, and
// the kinds of line in a rate share its net in proportion. Two kinds of 100,000,000 at one rate share it
// without a message (their product would pass an amount's range; their share does not). When a rate fails
// after the one before it was derived, Retry starts again from the sums the lines left, never from nets already
// derived: Retry and then success gives the clean run, and any number of Retries before Ignore gives the same.
TEST_F(TotalesCpte, PreciosFinalesQueFallanAMitadNoSeDerivanDosVeces) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    Configurar(QStringLiteral("PreciosFinales"), QStringLiteral("SI"));
    Grillas({{{T::Codigo, "1"}, {T::Cantidad, "1:00"}, {T::ImporteSinIVA, "100"}},
             {{T::Codigo, "2"}, {T::Cantidad, "1:00"}, {T::ImporteSinIVA, "100000000"}, {T::AuxTasaIVA, "10.5"}}},
            {Articulo("A1", "1", "100000000", "10.5")}, {});
    clsTotales& t = Totales();
    int ronda = 0;
    const auto totalizar = [&](std::deque<int> respuestas) {
        ++ronda;
        const size_t preguntas = respuestas.size();
        Responder(std::move(respuestas));
        t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos(), "1", "B", "", "1");
        EXPECT_EQ(Mostrados().size(), preguntas) << TextosMostrados().join(" / ").toStdString();
        return Foto(t);
    };
    const auto limpia = totalizar({});
    // What the lines were entered for: 121 at 21 % and 2 x 110,500,000 at 10.5 %.
    EXPECT_EQ(t.mTotal, M("221000121"));

    struct Quitar {
        ~Quitar() { clsTotales::AlDerivarTasaPrueba = nullptr; }
    } quitar;
    // Each round's error told apart, so that the retries of one round never count for the next.
    int fallos = 0;
    clsTotales::AlDerivarTasaPrueba = [&](int tasa) {
        if (tasa == 1 && fallos-- > 0)
            throw ErrorVB(vb::ErrDesbordamiento, QStringLiteral("Desbordamiento (ronda %1)").arg(ronda));
    };
    std::vector<std::vector<std::pair<std::string, Moneda>>> omitidas;
    for (int reintentos = 1; reintentos <= 3; ++reintentos) {
        SCOPED_TRACE(reintentos);
        fallos = reintentos;
        EXPECT_EQ(totalizar(std::deque<int>(static_cast<size_t>(reintentos), vb::vbRetry)), limpia);
        fallos = 1000;
        std::deque<int> respuestas(static_cast<size_t>(reintentos - 1), vb::vbRetry);
        respuestas.push_back(vb::vbIgnore);
        omitidas.push_back(totalizar(std::move(respuestas)));
        EXPECT_EQ(omitidas.back(), omitidas.front());
    }
}

// ---- tax amount helpers ----

TEST_F(TotalesCpte, AyudantesDeImpuestos) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    clsTotales& t = Totales();
    EXPECT_DOUBLE_EQ(t.ImporteIVA(M("100")), 21);
    EXPECT_DOUBLE_EQ(t.ImporteIVA(M("100"), 10.5), 10.5);
    EXPECT_DOUBLE_EQ(t.ImporteIVA(M("0.01"), 21), 0.0021);
    // Before any totals: no customer condition, no surcharge.
    EXPECT_EQ(t.ImporteIVAREC(M("100")), Moneda());
    const struct {
        const char *condicion, *alicuota, *esperado;
    } recargos[] = {{"2", "0", "10.5"}, {"6", "0", "10.5"}, {" 2", "0", "10.5"}, {"2 ", "5", "5"}, {"1", "0", "0"},
                    {"", "5", "0"}};
    for (const auto& r : recargos) {
        t.mRegistro.pCondicionIVA = r.condicion;
        EXPECT_EQ(t.ImporteIVAREC(M("100"), M(r.alicuota)), M(r.esperado)) << "'" << r.condicion << "'";
    }
    const struct {
        const char* letra;
        bool exento, clienteExento, finales;
        const char *sinIva, *letraDespues, *conIva;
    } letras[] = {
        {"b", false, false, false, "100", "b", "146.41"},
        {"B", true, false, false, "121", "B", "121"},
        {"B", false, true, false, "121", "B", "121"},
        {"B", false, true, true, "100", "B", "121"},
        {"A", false, false, true, "100", "B", "146.41"},
        {"A", false, false, false, "121", "A", "121"},
    };
    for (const auto& l : letras) {
        SCOPED_TRACE(std::string(l.letra) + (l.exento ? " exento" : "") + (l.clienteExento ? " cliente" : "") +
                     (l.finales ? " finales" : ""));
        if (l.finales) Configurar("PreciosFinales", "SI");
        clsTotales c;
        QString letra = l.letra;
        EXPECT_EQ(c.ImporteSinIvaSegunLetra(M("121"), letra, l.exento, l.clienteExento, 21), M(l.sinIva));
        EXPECT_EQ(letra, QString::fromLatin1(l.letraDespues));
        EXPECT_EQ(c.ImporteConIvaSegunLetra(M("121"), letra, l.exento, l.clienteExento), M(l.conIva));
        Configurar("PreciosFinales", "NO");
    }
}

TEST_F(TotalesCpte, PercepcionesRepartidasSegunLoQueDiceSuNombre) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    clsTotales& t = Totales();
    Grillas({{{T::Codigo, "1"}, {T::Total, "100"}}},
            {{{A::Articulo, "A1"}, {A::Total, "50"}}, {{A::Articulo, "A2"}, {A::Total, "-20"}},
             {{A::Articulo, ""}, {A::Total, "500"}}},
            {{{O::Detalle, "Flete"}, {O::Importe, "50"}}});
    EXPECT_EQ(t.ImporteProporcionalPercep(Tareas(), Articulos(), OtrosConceptos()), Moneda());
    t.mPercepcionIVA = M("30");
    t.mRetencionGanancias = M("0.01");
    // Three lines above 0 (a row without a code is no line): 30.01 over 200.
    EXPECT_EQ(t.ImporteProporcionalPercep(Tareas(), Articulos(), OtrosConceptos()), M("10.0033"));
    EXPECT_EQ(t.ImporteProporcionalPercep(Tareas(), Articulos(), OtrosConceptos(), Tareas(), 1), M("15.005"));
    EXPECT_EQ(t.ImporteProporcionalPercep(Tareas(), Articulos(), OtrosConceptos(), Articulos(), 1), M("7.5025"));
    EXPECT_EQ(t.ImporteProporcionalPercep(Tareas(), Articulos(), OtrosConceptos(), Articulos(), 2), Moneda());
    EXPECT_EQ(t.ImporteProporcionalPercep(Tareas(), Articulos(), OtrosConceptos(), OtrosConceptos(), 1), M("7.5025"));
    // The shares add up to the whole, the remainder on the last line.
    t.mPercepcionIVA = M("10");
    t.mRetencionGanancias = Moneda();
    Llenar(Articulos(), {{{A::Articulo, "A1"}, {A::Total, "1"}}, {{A::Articulo, "A2"}, {A::Total, "1"}}});
    Llenar(Tareas(), {});
    Llenar(OtrosConceptos(), {{{O::Detalle, "Flete"}, {O::Importe, "1"}}});
    EXPECT_EQ(t.ImporteProporcionalPercep(Tareas(), Articulos(), OtrosConceptos(), Articulos(), 1), M("3.3333"));
    EXPECT_EQ(t.ImporteProporcionalPercep(Tareas(), Articulos(), OtrosConceptos(), OtrosConceptos(), 1), M("3.3334"));
    // Nothing above 0: nothing to spread, no division by zero.
    Llenar(Articulos(), {});
    Llenar(OtrosConceptos(), {});
    EXPECT_EQ(t.ImporteProporcionalPercep(Tareas(), Articulos(), OtrosConceptos()), Moneda());
}

// ---- rules shared with the totals dialog ----

TEST_F(TotalesCpte, ReglasCompartidasConElDialogo) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    // One reading of a rate whatever the separator; no number is no rate, never 0.
    const struct {
        const char* texto;
        std::optional<double> tasa;
    } tasas[] = {{"10.5", 10.5}, {"10,5", 10.5}, {"100,5", 100.5}, {" 21 ", 21}, {"abc", std::nullopt},
                 {"", std::nullopt}, {"12abc", std::nullopt}};
    for (const auto& t : tasas) EXPECT_EQ(TasaDeTexto(QString::fromLatin1(t.texto)), t.tasa) << t.texto;
    EXPECT_EQ(TasaDeTexto(TextoDeTasa(10.5)), 10.5);
    // A typed total taken apart adds back to itself: 1100 at 21 is 909.0909 + 190.9091.
    const PartesDeTotal a = PartesDeTotalFinal(M("1100"), Moneda(), 21);
    EXPECT_EQ(a.neto, M("909.0909"));
    EXPECT_EQ(a.neto + a.iva, M("1100"));
    // Both perceptions in one derivation: 1240 at 21 + 3 + 3.
    const PartesDeTotal b = PartesDeTotalFinal(M("1240"), Moneda(), 21, 3, 3);
    EXPECT_EQ(b.neto + b.iva + b.percepcionIva + b.percepcionIb, M("1240"));
    EXPECT_EQ(b.percepcionIva, b.percepcionIb);
    // With internal taxes, on one base for both perceptions.
    const PartesDeTotal c = PartesDeTotalFinal(M("1291.5"), M("50"), 21, 3, 0);
    EXPECT_EQ(c.neto, M("1000"));
    EXPECT_EQ(c.percepcionIva, M("31.5"));
    // Taken apart in exact amounts: a total past what a double holds to the ten-thousandth keeps its digits.
    const PartesDeTotal e = PartesDeTotalFinal(M("800000000000000.0001"), Moneda(), 21);
    EXPECT_EQ(e.neto, M("661157024793388.4298"));
    EXPECT_EQ(e.neto + e.iva, M("800000000000000.0001"));
    // A discount amount is a percentage of its own base; no base, no percentage.
    EXPECT_EQ(PorcentajeDeSuBase(M("100"), M("1000")), 10.0);
    EXPECT_EQ(PorcentajeDeSuBase(M("100"), Moneda()), std::nullopt);
}

TEST_F(TotalesCpte, ElIvaSigueALosNetosQueSeMuestran) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    // Services 100 and articles 900 at 21 (slot 1), 10 % off the services only: 990 and 207.90.
    Grillas({{{T::Codigo, "1"}, {T::Cantidad, "1"}, {T::ImporteSinIVA, "100"}}}, {Articulo("A1", "9", "100")}, {});
    clsTotales& t = Totales();
    t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos());
    EntradasTotales e = EntradasDelComprobante(t.mRegistro);
    e.descuentoClase = {10, 0, 0};
    PartesTotales p = PartesDelTotal(t.mRegistro, e);
    EXPECT_EQ(p.netoTasa[0], M("990"));
    EXPECT_EQ(p.iva[0], M("207.9"));
    // Taxed 1000 at 21, an advance of 300: the VAT of 700.
    Grillas({}, {Articulo("A1", "10", "100"), Articulo("E1", "1", "200", "", {{A::AuxEsExento, "-1"}})}, {});
    t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos());
    e = EntradasDelComprobante(t.mRegistro);
    e.anticipo = M("300");
    p = PartesDelTotal(t.mRegistro, e);
    EXPECT_EQ(p.netoTasa[0], M("700"));
    EXPECT_EQ(p.iva[0], M("147"));
    EXPECT_EQ(p.total, M("1047"));
    // Two slots: the advance takes the first one first, never below 0.
    Grillas({}, {Articulo("A1", "1", "100"), Articulo("A2", "1", "1000", "10.5")}, {});
    t.ObtieneImporte(&Tareas(), &Articulos(), &OtrosConceptos());
    e = EntradasDelComprobante(t.mRegistro);
    e.descuento = 10;
    e.anticipo = M("150");
    p = PartesDelTotal(t.mRegistro, e);
    EXPECT_EQ(p.netoTasa[0], Moneda());
    EXPECT_EQ(p.netoTasa[1], M("840"));
    EXPECT_EQ(p.iva[1], M("88.2"));
}

// ---- without any window system ----

TEST(TotalesSinPantalla, UnProcesoSinVentanasTotaliza) {
    AplicacionDePrueba();
    BaseDePrueba base({"vouchers_totales.sql"});
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    const QString programa = ProgramaDeLaConstruccion(QStringLiteral("tests/vouchers/proceso/relvanta-totales"));
    ASSERT_FALSE(programa.isEmpty()) << "relvanta-totales no está construido";
    QTemporaryDir config;
    QProcess p;
    EntornoDelPrograma(p, config.path());
    QProcessEnvironment entorno = p.processEnvironment();
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) entorno.remove(QString::fromLatin1(v));
    p.setProcessEnvironment(entorno);
    p.start(programa, {base.Ruta()});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString salida = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_EQ(p.exitCode(), 0) << salida.toStdString() << p.readAllStandardError().toStdString();
    EXPECT_TRUE(salida.contains("APLICACION QCoreApplication")) << salida.toStdString();
    // Services 150 + 31.50, articles 300 + 52.50, freight 100 + 21, VAT perception 3 % of 550.
    EXPECT_TRUE(salida.contains("TOTAL 671.50")) << salida.toStdString();
    EXPECT_TRUE(salida.contains("GRAVADO 550.00 IVA1 94.50 IVA2 10.50 PERCEPCION 16.50")) << salida.toStdString();
}

}  // namespace
