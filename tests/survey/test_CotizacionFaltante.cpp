// A price list in a foreign currency with no exchange rate for today: its articles have no price. A bulk run
// stores none of them (never at 0), re-pricing keeps their stored prices, each run says once how many
// articles had no rate, and a price of 0 computed from a real price is still a price.
#include "PruebaInsercionMasiva.h"

#include "survey/ActualizaPrecios.h"

using namespace prueba_masiva;

namespace {

// Family YER, its articles priced in dollars in list 0005 (the demo's).
const QString kSinCotizacionHoy =
    QStringLiteral("DELETE FROM ta_cotizacion WHERE fecha_hora >= date('now', 'localtime');");

EntradaListaPrecios Lista0005() {
    return EntradaListaPrecios::Leer(
        EntradaListaPrecios::Armar(QStringLiteral("LISTA EXPORTACIÓN EN DÓLARES"), QStringLiteral("0005")));
}

FiltroCarga Yerbas() {
    FiltroCarga f;
    f.Familias = {QStringLiteral("YER")};
    return f;
}

bool AvisoPorArticulo(const std::vector<MensajeMostrado>& mensajes) {
    for (const MensajeMostrado& m : mensajes)
        if (m.texto.startsWith(QStringLiteral("No se ha informado la cotización")))
            return true;
    return false;
}

}   // namespace

class CotizacionFaltante : public PruebaMasiva {};

TEST_F(CotizacionFaltante, LaCargaMasivaNoGuardaArticulosSinPrecioYLoDiceUnaVez) {
    PrepararDemo({kSinCotizacionHoy});
    const ResultadoInsercion r = InsertarConFiltros(Destino(3, Lista0005()), Yerbas(), totales_);

    EXPECT_EQ(r.Insertados, 0);
    EXPECT_TRUE(Articulos(3).isEmpty());
    EXPECT_GT(r.SinCotizacion, 0);
    EXPECT_EQ(static_cast<int>(r.Rechazados.size()), r.SinCotizacion);
    ASSERT_EQ(Mensajes().size(), 1u);   // the closing message only
    EXPECT_TRUE(Mensajes()[0].texto.contains(QStringLiteral("%1 artículos sin precio").arg(r.SinCotizacion)))
        << Mensajes()[0].texto.toStdString();
    EXPECT_FALSE(Mensajes()[0].texto.startsWith(QStringLiteral("Se agregaron")));
    // The window's own lookups say the missing rate again after the run.
    ASSERT_TRUE(totales_);
    EXPECT_TRUE(totales_->mAvisarFaltaCotizacion);
}

TEST_F(CotizacionFaltante, ActualizarPreciosSinCotizacionConservaLosPrecios) {
    PrepararDemo();
    const ResultadoInsercion cargada = InsertarConFiltros(Destino(3, Lista0005()), Yerbas(), totales_);
    ASSERT_GT(cargada.Insertados, 0);
    const auto antes = FilasPorArticulo(3);
    for (const auto& [articulo, f] : antes)
        ASSERT_GT(f.precio.Signo(), 0) << articulo.toStdString();
    gDatos().Ejecutar(kSinCotizacionHoy);
    LimpiarMensajes();

    const ResultadoActualizaPrecios r = ActualizarPreciosRelvanta(Destino(3, Lista0005()), totales_);
    EXPECT_TRUE(r.Actualizados.empty());
    EXPECT_EQ(r.SinCotizacion, cargada.Insertados);
    for (const auto& [articulo, f] : FilasPorArticulo(3))
        EXPECT_EQ(f.precio, antes.at(articulo).precio) << articulo.toStdString();
    EXPECT_FALSE(AvisoPorArticulo(Mensajes()));
    EXPECT_TRUE(Ultimo()->texto.contains(QStringLiteral("Precios actualizados: 0")));
    EXPECT_TRUE(Ultimo()->texto.contains(QStringLiteral("%1 artículos sin precio").arg(r.SinCotizacion)));
}

// A price of 0 in dollars at a real rate is a price of 0; no rate is no price, whatever the amount.
TEST_F(CotizacionFaltante, UnCeroCalculadoNoEsFaltaDePrecio) {
    PrepararDemo({QStringLiteral("UPDATE V_MA_PRECIOS SET Precio1 = 0 WHERE IDLISTA = '0005' AND "
                                 "trim(IDARTICULO) = '1001';")});
    const auto lista = SeleccionListaPrecios::Lista(QStringLiteral("0005"));
    struct Caso {
        const char* articulo;
        bool conCotizacion;
        bool sinPrecio;
        bool cero;
    } const casos[] = {{"1001", true, false, true}, {"1002", true, false, false},
                       {"1001", false, true, true}, {"1002", false, true, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(testing::Message() << c.articulo << (c.conCotizacion ? " with rate" : " without rate"));
        if (!c.conCotizacion)
            gDatos().Ejecutar(kSinCotizacionHoy);
        const PrecioPropio p =
            BuscaPrecioEnGrupo(Codigo(QString::fromLatin1(c.articulo).toInt()), lista, QDate::currentDate(), clases_, totales_);
        EXPECT_EQ(p.SinCotizacion, c.sinPrecio);
        EXPECT_EQ(p.Precio.EsCero(), c.cero);
    }
    // A run stores the real 0 and leaves out only what has no price.
    PrepararDemo({QStringLiteral("UPDATE V_MA_PRECIOS SET Precio1 = 0 WHERE IDLISTA = '0005' AND "
                                 "trim(IDARTICULO) = '1001';")});
    const ResultadoInsercion r = InsertarConFiltros(Destino(4, Lista0005()), Yerbas(), totales_);
    EXPECT_EQ(r.SinCotizacion, 0);
    const auto filas = FilasPorArticulo(4);
    ASSERT_TRUE(filas.count(QStringLiteral("1001")));
    EXPECT_TRUE(filas.at(QStringLiteral("1001")).precio.EsCero());
}
