// Bulk insertion on the demo database: which articles each mode stores, with which prices and header
// values, and the parts the modes are built from (month, amount, tags, business units).
#include "PruebaInsercionMasiva.h"

#include "components/ListaSeleccion.h"
#include "platform/Dialogos.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

using namespace prueba_masiva;

// ---------------------------------------------------------------------------------------------------
// The helpers the modes are built from, without the database

TEST(InsercionMasivaSinBase, MesAnteriorVuelveADiciembreDelAnioAnteriorEnEnero) {
    // MesAnterior returns "M/YYYY" with no leading zero for the month before hoy. January wraps to
    // December of the year before, and the day of the month (1st, 28th, 31st) makes no difference.
    const struct {
        QDate hoy;
        const char* mes;
    } casos[] = {
        {QDate(2024, 1, 15), "12/2023"}, {QDate(2000, 1, 1), "12/1999"},  {QDate(2024, 3, 31), "2/2024"},
        {QDate(2024, 12, 1), "11/2024"}, {QDate(2024, 10, 31), "9/2024"}, {QDate(2025, 2, 28), "1/2025"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(MesAnterior(c.hoy), QString::fromLatin1(c.mes)) << c.hoy.toString(Qt::ISODate).toStdString();
}

// LeerCantidadMasVendidos trims its input and accepts a dot or comma decimal, dropping the
// fraction ("12.7" → 12). Empty, zero, negative and non-numeric text give nullopt. So do values
// whose whole part is below 1 ("0.5") and values beyond int range.
TEST(InsercionMasivaSinBase, CantidadDeMasVendidos) {
    const struct {
        const char* texto;
        std::optional<int> cantidad;
    } casos[] = {
        {"200", 200},          {" 15 ", 15},
        {"12.7", 12},          {"12,7", 12},
        {"", std::nullopt},    {"0", std::nullopt},
        {"-5", std::nullopt},  {"0.5", std::nullopt},
        {"abc", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LeerCantidadMasVendidos(QString::fromLatin1(c.texto)), c.cantidad) << c.texto;
}

// Maps a button tag to a mode without regard to case. "top200" means MasVendidos, and an unknown
// or empty tag gives nullopt.
TEST(InsercionMasivaSinBase, ModoPorEtiquetaDelBoton) {
    EXPECT_EQ(ModoDeOpcion(QStringLiteral("Filtros")), ModoInsercion::Filtros);
    EXPECT_EQ(ModoDeOpcion(QStringLiteral("FILTROS")), ModoInsercion::Filtros);
    EXPECT_EQ(ModoDeOpcion(QStringLiteral("top200")), ModoInsercion::MasVendidos);
    EXPECT_EQ(ModoDeOpcion(QStringLiteral("OtraRelvanta")), ModoInsercion::OtraRelvanta);
    EXPECT_EQ(ModoDeOpcion(QStringLiteral("TodosLosArticulos")), std::nullopt);
    EXPECT_EQ(ModoDeOpcion(QString()), std::nullopt);
}

// The count is written into the text as TOP 7. The business units and the month go in as bound
// parameters, units first and then the month. A unit holding a quote therefore never appears in
// Sql.
TEST(InsercionMasivaSinBase, ConsultaDeMasVendidosLlevaLasUnidadesComoValores) {
    const ConsultaSql c =
        ConsultaMasVendidos(7, {QStringLiteral("   1"), QStringLiteral("O'1")}, QStringLiteral("3/2024"));
    EXPECT_TRUE(c.Sql.startsWith(QStringLiteral("select TOP 7 "))) << c.Sql.toStdString();
    EXPECT_FALSE(c.Sql.contains(QStringLiteral("O'1")));
    EXPECT_EQ(c.Parametros, (QVariantList{QStringLiteral("   1"), QStringLiteral("O'1"), QStringLiteral("3/2024")}));
}

// ---------------------------------------------------------------------------------------------------
// On the demo database

class InsercionMasivaDemo : public PruebaMasiva {};

// UnidadesDeGrupoStock reads the group's STOCK_GRUPOn_DEPOSITOS key and returns each deposit's
// business unit once, padded to width 4.
TEST_F(InsercionMasivaDemo, UnidadesDeNegocioDeLosGruposDeStock) {
    PrepararDemo();
    // Group 1 holds deposits 1 and 2, both of business unit 1: the unit comes once.
    EXPECT_EQ(UnidadesDeGrupoStock({1, QStringLiteral("Central")}), QStringList{QStringLiteral("   1")});
    EXPECT_EQ(UnidadesDeGrupoStock({4, QStringLiteral("Mayorista")}), QStringList{QStringLiteral("   4")});
    EXPECT_TRUE(UnidadesDeGrupoStock({0, QString()}).isEmpty());
    // Spaces are trimmed and the empty item is skipped. Deposits 5 and 3 give units 4 and 2 in key
    // order, while 99 adds nothing.
    FijarClave(QStringLiteral("STOCK_GRUPO2_DEPOSITOS"), QStringLiteral(" 5 , 3,,99"));
    EXPECT_EQ(UnidadesDeGrupoStock({2, QStringLiteral("Norte")}),
              (QStringList{QStringLiteral("   4"), QStringLiteral("   2")}));
    // With the group's key removed, there are no deposits and so no units.
    BorrarClave(QStringLiteral("STOCK_GRUPO3_DEPOSITOS"));
    EXPECT_TRUE(UnidadesDeGrupoStock({3, QStringLiteral("Sur")}).isEmpty());
}

// Family YER (products 1 to 4 of every brand) on list 0001: 1001-1004, 1041-1044, ... 1281-1284 and 9001,
// less 1164, which the list lacks.
TEST_F(InsercionMasivaDemo, FiltrosInsertanLosArticulosDeLaListaConSuPrecioYOferta) {
    PrepararDemo();
    const RelvantaDestino d = Destino(3, Lista0001());
    FiltroCarga filtro;
    filtro.Familias = {QStringLiteral("YER")};

    const ResultadoInsercion r = InsertarConFiltros(d, filtro, totales_);

    // Eight bases (1000, 1040, …, 1280) × products 1–4 gives 32 codes. Removing 1164 and adding
    // 9001 leaves 32.
    QStringList esperados;
    for (int base = 1000; base < 1300; base += 40)
        for (int k = 1; k <= 4; ++k)
            if (base + k != 1164)
                esperados << QString::number(base + k);
    esperados << QStringLiteral("9001");
    QStringList guardados = Articulos(3);
    EXPECT_EQ(guardados, esperados);   // in the order of the code
    EXPECT_EQ(r.Estado, EstadoInsercion::Completa);
    EXPECT_EQ(r.Insertados, esperados.size());
    // One FilaInsertada per stored article, and none refused.
    EXPECT_EQ(static_cast<int>(r.Filas.size()), r.Insertados);
    EXPECT_TRUE(r.Rechazados.empty());
    // Exactly one message, with the added count and the operator title. Masking the style with
    // 0x70 keeps only the icon bits, which must be vbQuestion.
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].texto, TextosInsercion::Agregados(esperados.size()));
    EXPECT_EQ(Mensajes()[0].titulo, TextosInsercion::TituloOperador);
    EXPECT_EQ(Mensajes()[0].estilo & 0x70, vb::vbQuestion);

    auto filas = FilasPorArticulo(3);
    // 1001: the list's own offer of 0001 (class 2); 1002: its list price; 1003: insert offer 101.
    EXPECT_EQ(filas["1001"].precio, M("3570"));
    EXPECT_TRUE(filas["1001"].datosOferta.startsWith(QStringLiteral("Precio de Oferta: Vigencia= ")));
    EXPECT_EQ(filas["1002"].precio, M("2580"));
    EXPECT_EQ(filas["1002"].datosOferta, QString());
    EXPECT_EQ(filas["1003"].precio, M("810"));
    EXPECT_TRUE(filas["1003"].datosOferta.startsWith(QStringLiteral("Precio de Oferta: Insert =101 Vigencia=")));
    // PrecioEsperado works out the list price and offer text for the target, and every stored row
    // must agree with it.
    for (const QString& a : esperados) {
        const PrecioPropio p = PrecioEsperado(d, a);
        EXPECT_EQ(filas[a].precio, p.Precio) << a.toStdString();
        EXPECT_EQ(filas[a].datosOferta, p.DatosOferta) << a.toStdString();
    }
    // Header values and the article master's data on every row.
    const FilaLeida& f = filas["1041"];
    EXPECT_EQ(f.descripcion, QStringLiteral("YERBA MATE DON JULIÁN"));
    EXPECT_EQ(f.presentacion, QStringLiteral("1 KG"));
    EXPECT_EQ(f.marca, QStringLiteral("DON JULIÁN"));
    EXPECT_EQ(f.idLista, QStringLiteral("0001"));
    EXPECT_EQ(f.grupo, QString());
    EXPECT_EQ(f.finalizado, 0);
    EXPECT_EQ(f.fechaCarga, QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(f.usuario, QStringLiteral("demo"));
    EXPECT_EQ(f.competidor1, QStringLiteral("Super O'Higgins"));
    EXPECT_EQ(f.observaciones, QStringLiteral("Relevamiento de prueba"));
    EXPECT_EQ(f.r1, Moneda());
    // The rows handed back are the rows stored.
    for (const FilaInsertada& i : r.Filas)
        EXPECT_EQ(filas[i.IdArticulo.trimmed()].id, i.ID);
}

// On a list group an article priced in both lists of the group is selected twice and stored once.
TEST_F(InsercionMasivaDemo, FiltrosEnUnGrupoGuardanCadaArticuloUnaVez) {
    PrepararDemo();
    // The wholesale group covers lists 0003 and 0004.
    const RelvantaDestino d = Destino(4, GrupoMayorista());
    FiltroCarga filtro;
    filtro.Familias = {QStringLiteral("YER")};
    filtro.Marcas = {QStringLiteral("1")};   // LA PAMPEANA, stored as "   1": 1001, 1284 and 9001
    const ResultadoInsercion r = InsertarConFiltros(d, filtro, totales_);

    EXPECT_EQ(Articulos(4), (QStringList{"1001", "1284", "9001"}));
    EXPECT_EQ(r.Insertados, 3);
    // Each is priced in 0003 and in 0004: gone through once, and its second row is not "already there".
    EXPECT_EQ(r.Registros, 3);
    // The second row of the same article is not counted as already present.
    EXPECT_EQ(r.YaPresentes, 0);
    auto filas = FilasPorArticulo(4);
    for (const auto& [articulo, f] : filas) {
        // The stored list is 0003, the group's first list, for every article.
        EXPECT_EQ(f.idLista, QStringLiteral("0003")) << articulo.toStdString();
        EXPECT_EQ(f.grupo, QStringLiteral("MAYORISTA"));
        EXPECT_EQ(f.precio, PrecioEsperado(d, articulo).Precio) << articulo.toStdString();
    }
}

// A family with no articles stores nothing and shows only NoExisten.
TEST_F(InsercionMasivaDemo, FiltrosSinArticulosLoDicen) {
    PrepararDemo();
    FiltroCarga filtro;
    filtro.Familias = {QStringLiteral("NOHAY")};
    const ResultadoInsercion r = InsertarConFiltros(Destino(3, Lista0001()), filtro, totales_);
    EXPECT_EQ(r.Insertados, 0);
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].texto, TextosInsercion::NoExisten);
    EXPECT_TRUE(Articulos(3).isEmpty());
}

// Unit 1 of last month: quantities ((code x 37 + 11) mod 60) + 1 for codes whose (code + 1) mod 3 is not 0;
// 60 is the largest, for 1044, 1104, 1164, 1224 and 1284 (equal quantities in the order of the code).
TEST_F(InsercionMasivaDemo, MasVendidosDelMesAnteriorEnLasUnidadesDelGrupo) {
    // op.Hoy is today, so the month read is last month. Group 1 maps to business unit 1. Example:
    // for 1044, 1044 × 37 + 11 = 38639, and 38639 mod 60 = 59, so the quantity is 60. Since 1045
    // mod 3 = 1, the code is included.
    PrepararDemo();
    OpcionesInsercion op;
    op.Hoy = QDate::currentDate();
    const RelvantaDestino d = Destino(3, Lista0001());
    const ResultadoInsercion r = InsertarMasVendidos(d, 5, {1, QStringLiteral("Central")}, totales_, op);

    EXPECT_EQ(Articulos(3), (QStringList{"1044", "1104", "1164", "1224", "1284"}));
    EXPECT_EQ(r.Insertados, 5);
    // 1164 is not in list 0001: its price is the master's, with the list lookup's own notice (as by hand).
    EXPECT_EQ(Contar(QStringLiteral("El Artículo informado no existe en la lista de precios especificada")), 1);
    // The last message is the count, shown after the list notice.
    EXPECT_EQ(Ultimo()->texto, TextosInsercion::Agregados(5));
    auto filas = FilasPorArticulo(3);
    for (const auto& [articulo, f] : filas)
        EXPECT_EQ(f.precio, PrecioEsperado(d, articulo).Precio) << articulo.toStdString();
}

// Business unit 4 sells six times as much: 1035, 1095, 1155, 1215 and 1275 lead there.
TEST_F(InsercionMasivaDemo, MasVendidosDeOtroGrupo) {
    // Group 4 maps to unit 4, so the top three differ from unit 1's.
    PrepararDemo();
    OpcionesInsercion op;
    op.Hoy = QDate::currentDate();
    InsertarMasVendidos(Destino(3, Lista0001()), 3, {4, QStringLiteral("Mayorista")}, totales_, op);
    EXPECT_EQ(Articulos(3), (QStringList{"1035", "1095", "1155"}));
}

// The extra sales rows hold negative Consumo. With hoy 2031-01-20, only unit 1's rows dated
// 12/2030 count (1201, 1202). 1203 (1/2031), 1204 (12/2031) and 1205 (unit 2) are left out even
// though they are larger. Asking for 10 returns just these 2.
TEST_F(InsercionMasivaDemo, MasVendidosDeEneroLeeDiciembreDelAnioAnterior) {
    PrepararDemo({QStringLiteral(
        "INSERT INTO ac_ventasmes (idarticulo, Consumo, UNEGOCIO, fecha) VALUES"
        " (printf('%25s', '1201'), -5000, '   1', '12/2030'), (printf('%25s', '1202'), -4000, '   1', '12/2030'),"
        " (printf('%25s', '1203'), -9000, '   1', '1/2031'), (printf('%25s', '1204'), -9000, '   1', '12/2031'),"
        " (printf('%25s', '1205'), -9000, '   2', '12/2030');")});
    OpcionesInsercion op;
    op.Hoy = QDate(2031, 1, 20);
    const ResultadoInsercion r =
        InsertarMasVendidos(Destino(3, Lista0001()), 10, {1, QStringLiteral("Central")}, totales_, op);
    EXPECT_EQ(Articulos(3), (QStringList{"1201", "1202"}));
    EXPECT_EQ(r.Insertados, 2);
}

// Group 3 has no key, and group 2 lists deposits 98 and 99, which produce no unit (compare 99
// above). Both are refused with one exclamation message under the program title. Messages are
// cleared on each pass so each check sees only its own.
TEST_F(InsercionMasivaDemo, GrupoDeStockSinDepositosNoAgregaNada) {
    PrepararDemo();
    BorrarClave(QStringLiteral("STOCK_GRUPO3_DEPOSITOS"));
    FijarClave(QStringLiteral("STOCK_GRUPO2_DEPOSITOS"), QStringLiteral("98,99"));
    for (const GrupoStock& g : {GrupoStock{3, QStringLiteral("Sur")}, GrupoStock{2, QStringLiteral("Norte")}}) {
        LimpiarMensajes();
        const ResultadoInsercion r = InsertarMasVendidos(Destino(3, Lista0001()), 200, g, totales_);
        EXPECT_EQ(r.Estado, EstadoInsercion::Rechazada);
        ASSERT_EQ(Mensajes().size(), 1u);
        EXPECT_EQ(Mensajes()[0].texto, TextosInsercion::GrupoSinDepositos(g.Nombre));
        EXPECT_EQ(Mensajes()[0].estilo & 0x70, vb::vbExclamation);
        EXPECT_EQ(Mensajes()[0].titulo, kTituloPrograma);
    }
    EXPECT_TRUE(Articulos(3).isEmpty());
}

TEST_F(InsercionMasivaDemo, MasVendidosSinCantidadNoHaceNada) {
    PrepararDemo();
    // Scripts three answers: a cancel (nullopt), "0" and "25". One prompt is shown per call.
    ServicioMensajes::GuionizarEntradas({std::nullopt, QStringLiteral("0"), QStringLiteral("25")});
    EXPECT_EQ(PedirCantidadMasVendidos(), std::nullopt);
    EXPECT_EQ(PedirCantidadMasVendidos(), std::nullopt);
    EXPECT_EQ(PedirCantidadMasVendidos(), 25);
    ASSERT_EQ(Mensajes().size(), 3u);
    EXPECT_EQ(Mensajes()[0].texto, TextosInsercion::PromptCantidad);
    EXPECT_EQ(Mensajes()[0].titulo, TextosInsercion::TituloCantidad);
    LimpiarMensajes();
    // A count of 0 gives SinSeleccion and shows no message.
    EXPECT_EQ(InsertarMasVendidos(Destino(3, Lista0001()), 0, {1, QStringLiteral("Central")}, totales_).Estado,
              EstadoInsercion::SinSeleccion);
    EXPECT_TRUE(Mensajes().empty());
}

// Relvanta 1 (articles 1001 to 1012, finalized) into relvanta 2 (open, on the wholesale group, holding
// 1021 to 1030): priced by the group; 1010 is missing from 0003, so 0004 gives it.
TEST_F(InsercionMasivaDemo, OtraRelvantaCopiaSusArticulosConLosPreciosDelDestino) {
    // Relvanta 1 is copied into relvanta 2. The 12 new articles follow the 10 it already holds.
    // 1010 is missing from 0003, so its price 1484.2 comes from 0004.
    PrepararDemo();
    const RelvantaDestino d = Destino(2, GrupoMayorista(), QDate::currentDate().addDays(-2));
    const ResultadoInsercion r = InsertarDeOtraRelvanta(d, 1, totales_);

    QStringList esperados;
    for (int n = 1021; n <= 1030; ++n)
        esperados << QString::number(n);
    for (int n = 1001; n <= 1012; ++n)
        esperados << QString::number(n);
    EXPECT_EQ(Articulos(2), esperados);
    EXPECT_EQ(r.Insertados, 12);
    auto filas = FilasPorArticulo(2);
    EXPECT_EQ(filas["1010"].precio, M("1484.2"));
    EXPECT_EQ(filas["1001"].precio, M("3570"));
    EXPECT_EQ(filas["1001"].idLista, QStringLiteral("0003"));
    EXPECT_EQ(filas["1001"].grupo, QStringLiteral("MAYORISTA"));
    // The description comes from the article master, not from the other relvanta.
    EXPECT_EQ(filas["1001"].descripcion, QStringLiteral("YERBA MATE LA PAMPEANA"));
    // r1 and comentario stay empty: they are not copied from the source relvanta.
    EXPECT_EQ(filas["1001"].r1, Moneda());
    EXPECT_EQ(filas["1001"].comentario.toString(), QString());
}

// Running the same copy again is Completa but adds 0 and finds 10 already present, with a critical
// NoAgregados. Filters naming two of those articles also add 0, so the check for articles already
// present holds across modes.
TEST_F(InsercionMasivaDemo, RepetirUnaCorridaNoAgregaNadaYLoDice) {
    PrepararDemo();
    const RelvantaDestino d = Destino(3, Lista0001());
    ASSERT_EQ(InsertarDeOtraRelvanta(d, 2, totales_).Insertados, 10);
    LimpiarMensajes();
    const ResultadoInsercion r = InsertarDeOtraRelvanta(d, 2, totales_);
    EXPECT_EQ(r.Estado, EstadoInsercion::Completa);
    EXPECT_EQ(r.Insertados, 0);
    EXPECT_EQ(r.YaPresentes, 10);
    ASSERT_EQ(Mensajes().size(), 1u);
    EXPECT_EQ(Mensajes()[0].texto, TextosInsercion::NoAgregados);
    EXPECT_EQ(Mensajes()[0].estilo & 0x70, vb::vbCritical);
    EXPECT_EQ(Articulos(3).size(), 10);

    // The same articles through another mode: still nothing.
    LimpiarMensajes();
    FiltroCarga filtro;
    filtro.Articulos = {QStringLiteral("1021"), QStringLiteral("1022")};
    EXPECT_EQ(InsertarConFiltros(d, filtro, totales_).Insertados, 0);
    EXPECT_EQ(Mensajes().back().texto, TextosInsercion::NoAgregados);
}

// A relvanta into itself: every article is already there.
TEST_F(InsercionMasivaDemo, OtraRelvantaQueEsLaMismaNoAgregaNada) {
    // Copying relvanta 2 into itself finds all 10 of its articles already present.
    PrepararDemo();
    const ResultadoInsercion r =
        InsertarDeOtraRelvanta(Destino(2, GrupoMayorista(), QDate::currentDate().addDays(-2)), 2, totales_);
    EXPECT_EQ(r.Insertados, 0);
    EXPECT_EQ(r.YaPresentes, 10);
    EXPECT_EQ(Articulos(2).size(), 10);
}

// The pick list of relvantas chooses one, also after the filter dialog's lookups left multiple choice on.
TEST_F(InsercionMasivaDemo, ElegirOtraRelvantaEnLaListaDeRelvantas) {
    PrepararDemo();
    LimpiarGanchosDialogo();
    // Multiple choice is switched on first, to mimic what the filter dialog's lookups leave
    // behind.
    gConsultas().MultiSeleccion = true;
    QStringList numeros;
    // The hook records the first column of every grid row, selects the row whose number is 2, and
    // accepts.
    EncolarGanchoDialogo([&](QDialog& d) {
        auto* grilla = d.findChild<QTableView*>(QStringLiteral("grilla"));
        QAbstractItemModel* m = grilla->model();
        for (int f = 0; f < m->rowCount(); ++f) {
            numeros << m->index(f, 0).data().toString();
            if (m->index(f, 0).data().toString().trimmed() == QStringLiteral("2"))
                grilla->setCurrentIndex(m->index(f, 0));
        }
        d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
    });
    EXPECT_EQ(ElegirOtraRelvanta(), 2);
    // ElegirOtraRelvanta turns multiple choice back off.
    EXPECT_FALSE(gConsultas().MultiSeleccion);
    numeros.sort();
    // The grid offered exactly relvantas 1 and 2.
    EXPECT_EQ(numeros, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));

    // Cancelling the pick list gives nullopt.
    EncolarGanchoDialogo([](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click(); });
    EXPECT_EQ(ElegirOtraRelvanta(), std::nullopt);
    // Clearing the hooks keeps any unused queued hook away from later tests.
    LimpiarGanchosDialogo();
}
