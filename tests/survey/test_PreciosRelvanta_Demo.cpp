// Own and offer prices of demo articles (db/demo.sql, dated relative to today) for a list and for the
// wholesale group, against prices worked out by hand from the demo's rules.
#include "support/RutaFuente.h"
#include "PruebaPrecios.h"

#include "framework/ModGlobal.h"
#include "survey/PreciosRelvanta.h"

#include <QDate>

using namespace prueba_precios;

namespace {

enum class Oferta { Ninguna, DeLista, Insert };

struct CasoDemo {
    const char* articulo;
    SeleccionListaPrecios seleccion;
    const char* precio;     // own price
    const char* lista;      // the list that gave it
    Oferta oferta;
    int idInsert;           // insert offers
    int desde, hasta;       // offer period, days from today
    int mensajes;
};

// Worked out from db/demo.sql: PRECIO1 of article 1000 + n is round(base x brand factor / 10) x 10.
//  1001 yerba 4200 x 1.00 = 4200; list 0001 has a current offer (days -7 to +14) at round(4200 x .85 / 10) x 10
//       = 3570, which the list price already takes as class 2; the wholesale list 0003 gives 4200 x .85 = 3570.
//  1002 2300 x 1.12 = 2580; its 0001 offer ended 30 days ago.
//  1003 1100 x .92 = 1010; insert 101 (days -5 to +10) at round(1010 x .80 / 10) x 10 = 810.
//  1005 1150 x 1.05 = 1210; insert 107 ended 15 days ago.
//  1007 1900 x 1.18 = 2240; insert 108 starts in 5 days.
//  1009 3600 x 1.09 = 3920; insert 109 is not approved (FINALIZADO 0).
//  1010 1450 x 1.25 = 1810; missing from 0003 (every tenth), so the group takes 0004: 1810 x .82 = 1484.20.
//  1011  950 x 1.00 =  950; insert 106 ends today: round(950 x .82 / 10) x 10 = 780.
//  1015 1050 x 1.05 = 1100; 0003 gives 1100 x .85 = 935 (insert 105 of 0004 is never reached).
//  1025 1350 x 1.05 = 1420; insert 104 names 0003 in GRUPO: round(1420 x .78 / 10) x 10 = 1110.
//  1031 1500 x 1.00 = 1500; insert 102 (days -2 to +5) at round(1500 x .75 / 10) x 10 = 1130 wins over the
//       list offer of 0001.
//  1067 8900 x 1.02 = 9080; missing from 0001 (code a multiple of 97): the master's price with a message.
//  List 0005 holds dollars, PRECIO1 / 1200 rounded to cents, converted at today's rate of 1200.
std::vector<CasoDemo> Casos() {
    // The group row is named "MAYORISTA GRUPO LISTAS MAYORISTAS": its code is the first ten characters, trimmed.
    const auto l1 = SeleccionListaPrecios::Lista(QStringLiteral("0001"));
    const auto grupo = SeleccionListaPrecios::Grupo(QStringLiteral("MAYORISTA"));
    const auto dolares = SeleccionListaPrecios::Lista(QStringLiteral("0005"));
    return {
        {"1001", l1, "3570", "0001", Oferta::DeLista, 0, -7, 14, 0},
        {"1002", l1, "2580", "0001", Oferta::Ninguna, 0, 0, 0, 0},
        {"1003", l1, "810", "0001", Oferta::Insert, 101, -5, 10, 0},
        {"1005", l1, "1210", "0001", Oferta::Ninguna, 0, 0, 0, 0},
        {"1007", l1, "2240", "0001", Oferta::Ninguna, 0, 0, 0, 0},
        {"1009", l1, "3920", "0001", Oferta::Ninguna, 0, 0, 0, 0},
        {"1011", l1, "780", "0001", Oferta::Insert, 106, -14, 0, 0},
        {"1031", l1, "1130", "0001", Oferta::Insert, 102, -2, 5, 0},
        {"1067", l1, "9080", "0001", Oferta::Ninguna, 0, 0, 0, 1},
        {"1001", grupo, "3570", "0003", Oferta::Ninguna, 0, 0, 0, 0},
        {"1010", grupo, "1484.2", "0004", Oferta::Ninguna, 0, 0, 0, 0},
        {"1015", grupo, "935", "0003", Oferta::Ninguna, 0, 0, 0, 0},
        {"1025", grupo, "1110", "0003", Oferta::Insert, 104, -10, 20, 0},
        {"1067", grupo, "7718", "0003", Oferta::Ninguna, 0, 0, 0, 0},
        {"1001", dolares, "4200", "0005", Oferta::Ninguna, 0, 0, 0, 0},
        {"1002", dolares, "2580", "0005", Oferta::Ninguna, 0, 0, 0, 0},
    };
}

TEST_F(PruebaPrecios, PreciosPropiosDeArticulosDelDemo) {
    Preparar({}, {(RutaFuente() + QStringLiteral("/db/demo.sql"))});
    gUsaMultilesMonedas = true;   // as the demo's configuration says
    const auto clases = LeerClasesPrecioRelvanta();
    ASSERT_TRUE(clases.has_value());
    const QDate hoy = QDate::currentDate();
    auto iso = [&](int dias) { return hoy.addDays(dias).toString(QStringLiteral("yyyy-MM-dd")); };

    std::unique_ptr<clsTotales> totales;
    for (const CasoDemo& c : Casos()) {
        LimpiarMensajes();
        const std::string id = std::string(c.articulo) + " en " + c.lista;
        const QString codigo = QString::fromLatin1(c.articulo).rightJustified(25, u' ');
        const PrecioPropio r = BuscaPrecioEnGrupo(codigo, c.seleccion, hoy, *clases, totales);
        EXPECT_EQ(r.Precio, M(c.precio)) << id;
        EXPECT_EQ(r.Lista, QString::fromLatin1(c.lista)) << id;
        QString texto;
        if (c.oferta == Oferta::DeLista)
            texto = QStringLiteral("Precio de Oferta: Vigencia= %1 / %2").arg(iso(c.desde), iso(c.hasta));
        else if (c.oferta == Oferta::Insert)
            texto = QStringLiteral("Precio de Oferta: Insert =%1 Vigencia=%2 / %3")
                        .arg(c.idInsert)
                        .arg(iso(c.desde), iso(c.hasta));
        EXPECT_EQ(r.DatosOferta, texto) << id;
        EXPECT_EQ(static_cast<int>(Mensajes().size()), c.mensajes) << id;
    }
}

}  // namespace
