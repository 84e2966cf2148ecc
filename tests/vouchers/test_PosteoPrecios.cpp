// What a posting stores of a priced line: the price it shows, its price without VAT, its discount and the VAT
// rate the voucher charged on it, so the stored rows say what the voucher charged.
#include "PruebaPosteo.h"

#include "framework/ModGlobal.h"

namespace {

class PosteoPrecios : public PruebaPosteoStock {};

// Three lines priced as a voucher window prices them (2 x 100 at the article's 10.5 %, 1 x 50 at the general
// rate, 1 from a list at 121.00 with its VAT), totalled and posted, under each company condition and with final
// prices: each row stores "shown price/price without VAT/VAT rate". A company that charges no VAT (5, 7)
// stores a rate of 0 on every row, whatever the article carries, and its list's price as the list gives it;
// one that charges VAT stores each line's own rate, the general one for a line without one.
TEST_F(PosteoPrecios, CadaFilaGuardaLoQueSuLineaCobra) {
    const struct {
        const char *empresa, *finales, *letra, *total;
        std::array<const char*, 3> filas;
    } casos[] = {
        {"1", "NO", "A", "402.50", {"100.00/100.00/10.50", "50.00/50.00/21.00", "100.00/100.00/21.00"}},
        {"1", "SI", "B", "402.50", {"110.50/100.00/10.50", "60.50/50.00/21.00", "121.00/100.00/21.00"}},
        {"5", "NO", "C", "371.00", {"100.00/100.00/0.00", "50.00/50.00/0.00", "121.00/121.00/0.00"}},
        {"7", "SI", "C", "371.00", {"100.00/100.00/0.00", "50.00/50.00/0.00", "121.00/121.00/0.00"}},
    };
    int numero = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string("condicion ") + c.empresa + " precios finales " + c.finales);
        ASSERT_NO_FATAL_FAILURE(PrepararStock());
        gCantidadDecimales = QStringLiteral("2");
        Configurar("PIVA", "21");
        Configurar("CONDIVA", c.empresa);
        Configurar("PreciosFinales", c.finales);
        CargarArticulos({Linea("CAJA1", "2", {{A::AuxPrecioSinIVA, "100"}, {A::AuxTasaIVA, "10.5"}}),
                         Linea("CAJA1", "1", {{A::AuxPrecioSinIVA, "50"}}),
                         Linea("CAJA1", "1", {{A::AuxPrecioSinIVA, "100"}, {A::AuxTasaIVA, "21"},
                                              {A::AuxListaConIVA, "-1"}, {A::AuxPrecioConIVA, "121"}})});
        clsTotales t;   // as the company's workstation makes it
        for (int f = 1; f <= 3; ++f) {
            QString letra = c.letra;
            t.TotalizaLineaArticulos(Articulos(), f, letra, "CAJA1");
        }
        EXPECT_EQ(t.ObtieneImporte(nullptr, &Articulos(), nullptr, "1", c.letra),
                  Moneda::DesdeTexto(QString::fromLatin1(c.total)));
        Posteo p;
        p.tc = QStringLiteral("FC");
        p.suc = QStringLiteral("0001%1%2").arg(++numero, 8, 10, QLatin1Char('0')).arg(QLatin1String(c.letra));
        Postear(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        for (int f = 1; f <= 3; ++f)
            EXPECT_EQ(Valor("SELECT printf('%.2f/%.2f/%.2f', PrecioVenta, Importe_S_Iva, IVARI) FROM V_MV_STOCK "
                            "WHERE TC = '  FC' AND IdComprobante = ? AND Secuencia = ?",
                            {p.suc, f})
                          .toString(),
                      QString::fromLatin1(c.filas[static_cast<size_t>(f - 1)]))
                << "fila " << f;
    }
}

}  // namespace
