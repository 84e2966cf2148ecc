// The day a foreign price takes its rate for, when the caller gives none: the server's. When the server's
// date cannot be read the failure is told and no rate is taken, never the rate of the workstation's day.
#include "ArnesComprobante.h"
#include "ImportesPrueba.h"

#include "framework/ModGlobal.h"
#include "core/Vb.h"

#include <QDate>

#include <sqlite3.h>

namespace {

class TotalesCotizacion : public ArnesComprobante {
protected:
    // A dollar list price of 2.5 and a dollar rate of 1000 stored for the workstation's day, so a rate
    // taken by the workstation's clock would be found.
    void Abrir() {
        const QString hoy = QDate::currentDate().toString(Qt::ISODate);
        ASSERT_NO_FATAL_FAILURE(Preparar(
            {}, {QStringLiteral("INSERT INTO ta_cotizacion (ID, fecha_hora, Moneda2) VALUES (9, '%1', 1000);").arg(hoy),
                 QStringLiteral("INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, IdMoneda, coniva, Precio1) "
                                "VALUES ('L003', 'V', printf('%25s', 'A1'), '2', 0, 2.5);")}));
        gUsaMultilesMonedas = true;
    }
    // The server no longer answers with its date (a server that does not answer).
    static void SinFechaDelServidor() {
        ASSERT_EQ(sqlite3_create_function(gDatos().ManejadorSqlite(), "getdate", 0, SQLITE_UTF8, nullptr, nullptr,
                                          nullptr, nullptr),
                  SQLITE_OK);
    }
    Moneda PrecioDeLista(QString& fecha) {
        qint16 clase = 1;
        QString articulo = QStringLiteral("A1");
        bool tieneIva = false;
        Moneda conIva, precioLista;
        QString codArtPro;
        return Totales().ImporteLista(QStringLiteral("L003"), clase, articulo, tieneIva, conIva, QStringLiteral("V"),
                                      21, fecha, 0, QStringLiteral("1"), codArtPro, precioLista, false, nullptr, false);
    }
};

TEST_F(TotalesCotizacion, ConLaFechaDelServidorSeTomaLaTasaDeSuDia) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    QString fecha;
    EXPECT_EQ(PrecioDeLista(fecha), M("2500"));
    EXPECT_EQ(vb::CDate(fecha)->date(), QDate::currentDate());

    bool error = false;
    Moneda cotizacion = Moneda::DesdeEntero(-1);
    qint32 id = 0;
    QString blanco;
    EXPECT_EQ(Totales().ImporteMoneda(M("3"), error, QStringLiteral("2"), cotizacion, id, blanco), M("3000"));
    EXPECT_EQ(id, 9);
    EXPECT_FALSE(error);
    EXPECT_TRUE(Mostrados().empty());
}

TEST_F(TotalesCotizacion, SinLaFechaDelServidorNoSeTomaLaTasaDelDiaDelPuesto) {
    ASSERT_NO_FATAL_FAILURE(Abrir());
    ASSERT_NO_FATAL_FAILURE(SinFechaDelServidor());

    // The list price: the failure goes to the error service; answered "go on", the price has no rate, so
    // none at all (never a price at the rate of the workstation's day, never silently).
    for (const int respuesta : {vb::vbIgnore, vb::vbAbort}) {
        SCOPED_TRACE(respuesta);
        Responder({respuesta});
        QString fecha;
        EXPECT_TRUE(PrecioDeLista(fecha).EsCero());
        EXPECT_TRUE(fecha.isEmpty());
        EXPECT_EQ(Totales().mSinCotizacion, respuesta == vb::vbIgnore);
        ASSERT_EQ(Mostrados().size(), 1u);
        EXPECT_TRUE(Mostrados()[0].texto.contains(QStringLiteral("ImporteLista"))) << Mostrados()[0].texto.toStdString();
    }

    // The conversion: the error reaches the caller, and the rate asked for stays asked for.
    Responder({});
    bool error = false;
    Moneda cotizacion = Moneda::DesdeEntero(-1);
    qint32 id = 0;
    QString blanco;
    EXPECT_THROW(Totales().ImporteMoneda(M("3"), error, QStringLiteral("2"), cotizacion, id, blanco), ErrorVB);
    EXPECT_EQ(cotizacion, Moneda::DesdeEntero(-1));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(blanco.isEmpty());

    // A given rate, or the local currency, needs no day: the workstation's date is only handed back.
    cotizacion = M("2");
    EXPECT_EQ(Totales().ImporteMoneda(M("3"), error, QStringLiteral("2"), cotizacion, id, blanco), M("6"));
    EXPECT_EQ(vb::CDate(blanco)->date(), QDate::currentDate());
    EXPECT_FALSE(error);
}

}  // namespace
