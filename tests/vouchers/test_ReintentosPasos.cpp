// A step that fails and is retried, or passed over, leaves what a run without that step leaves: every loop of
// steps of the library that writes outside its step (a row merged into an earlier one, a number reserved, a
// running count), answered Ignore, Retry then Ignore, and Retry twice then Ignore, against a clean run.
#include "ArnesComprobante.h"

#include "framework/ModGlobal.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Stock.h"

#include <functional>

namespace {

namespace A = GrillaArticulos;

class ReintentosPasos : public ArnesComprobante {
protected:
    // ---- a stored invoice loaded with merged lines ----
    // Two equal lines of quantity 1 whose totals together pass the range of an amount; the clean run loads
    // the first alone.
    void PrepararCarga(bool conSegunda) {
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_carga.sql", "vouchers_carga_articulos.sql"}));
        gMaderera = true;
        EjecutarSqlite(QStringLiteral(
            "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, IdReparto, Cotizacion, Condicioniva) "
            "VALUES ('  FC', '000100000090A', 0, 'C1', 1, NULL, 1, '5');"
            "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, IdArticulo, IdUnidad, Ud_Pr, "
            "Importe_Ud, Cantidad, Importe, Total, Costo, Impuestos, iTC, PorcDto, Exento) VALUES "
            "('  FC', '000100000090A', 0, 1, '                       M2', 'UN', 'UN', 9, 1, 9, 600000000000000, 1, 0, 0, 0, 0)"));
        if (conSegunda)
            EjecutarSqlite(QStringLiteral(
                "INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, IdArticulo, IdUnidad, Ud_Pr, "
                "Importe_Ud, Cantidad, Importe, Total, Costo, Impuestos, iTC, PorcDto, Exento) VALUES "
                "('  FC', '000100000090A', 0, 2, '                       M2', 'UN', 'UN', 9, 1, 9, 600000000000000, 3, 0, "
                "0, 0, 0)"));
    }
    QString Cargar() {
        int reparto = 0;
        QString letra;
        const ResultadoCarga r = Cptes().AsignarDatosComprobante("FC", "000100000090A", "0", Tareas(), Articulos(),
                                                                  OtrosConceptos(), true, nullptr, false, QString(),
                                                                  reparto, false, {}, "FC", letra);
        return QStringLiteral("lineas %1\n").arg(r.LineasArticulos) + TextosGrilla(Articulos()).join('\n');
    }

    // ---- a stock posting whose entry fails after its components took a PE number ----
    void PrepararPosteo(bool conFalla) {
        ASSERT_NO_FATAL_FAILURE(
            Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"}));
        gUnidadNegocio = QStringLiteral("   1");
        gCaja = QStringLiteral("1");
        gPeriodo = 2026;
        std::vector<Celdas> lineas{Linea("COMBO", "1", {{A::CostoUnitario, "40"}})};
        // Its cost times its quantity passes the range of an amount: the entry cannot be made.
        if (conFalla) lineas.push_back(Linea("CAJA1", "1000", {{A::CostoUnitario, "900000000000000"}}));
        CargarArticulos(lineas);
    }
    QString Postear(bool texto) {
        QString fecha = "2026-12-14", deposito = "1", destino, motivo, tcOrigen, cpteOrigen, cuenta = "PorDefault",
                tecnico = "Null", loteFijo, aduana, loteOrigen, vendedor, sql = "SELECT 1";
        bool error = false;
        Cptes().ActualizaStock(Articulos(), "RM", "000100000001R", QString(), fecha, deposito, destino, motivo, tcOrigen,
                               cpteOrigen, false, cuenta, texto, sql, error, tecnico, loteFijo, aduana, loteOrigen, 0,
                               false, vendedor, 0);
        return EstadoPosteo(sql);
    }
    // What a posting leaves: the rows, the reservations, the PE number offered next, the caller's text and
    // the grid.
    QString EstadoPosteo(const QString& sql = QStringLiteral("SELECT 1")) {
        QString suc = "0001", letra = "X";
        return QStringLiteral("stock %1 asientos %2 reservas %3 siguiente PE %4 texto %5\n")
                   .arg(Contar("V_MV_STOCK"))
                   .arg(Contar("MV_ASIENTOS"))
                   .arg(Contar("V_MV_CTROL_CPTE"))
                   .arg(AsignarNumeroComprobante("PE", suc, letra), sql) +
               TextosGrilla(Articulos()).join('\n');
    }

    // ---- the item and unit counts ----
    void PrepararConteo(bool conFalla) {
        ASSERT_NO_FATAL_FAILURE(Preparar());
        CargarArticulos({{{A::Articulo, "A1"}, {A::Cantidad, "2"}},
                         {{A::Articulo, "A2"}, {A::Cantidad, conFalla ? "1e30" : "0"}},
                         {{A::Articulo, "A3"}, {A::Cantidad, "3"}}});
    }
    QString ContarItems() {
        qint32 t = -1, n = -1, o = -1, u = -1;
        const qint32 total = Cptes().CuentaItems(&Tareas(), &Articulos(), &OtrosConceptos(), t, n, o, u);
        return QStringLiteral("%1 %2 %3 %4 %5").arg(total).arg(t).arg(n).arg(o).arg(u);
    }
};

TEST_F(ReintentosPasos, ReintentarOSeguirDejaLoQueDejaUnaCorridaSinElPaso) {
    using Preparacion = std::function<void(bool conFalla)>;
    using Corrida = std::function<QString()>;
    const Preparacion prepararPosteo = [this](bool f) { PrepararPosteo(f); };
    // A posting leaves the step by any answer but Retry (it writes): its clean run is no posting at all.
    const Corrida sinPosteo = [this] {
        TearDown();
        SetUp();
        PrepararPosteo(true);
        return EstadoPosteo();
    };
    const struct Caso {
        const char* nombre;
        Preparacion preparar;   // the database and grids, with the failing step or without it
        Corrida correr;         // runs the loop and gives what it left
        Corrida limpia;         // what a run without the failing step leaves, after preparar(false)
    } casos[] = {
        {"carga de líneas que se juntan", [this](bool f) { PrepararCarga(f); },
         [this] { return Cargar(); }, [this] { return Cargar(); }},
        {"posteo como texto con insumos", prepararPosteo, [this] { return Postear(true); }, sinPosteo},
        {"posteo directo con insumos", prepararPosteo, [this] { return Postear(false); }, sinPosteo},
        {"conteo de ítems y unidades", [this](bool f) { PrepararConteo(f); },
         [this] { return ContarItems(); }, [this] { return ContarItems(); }},
    };
    const struct Respuestas {
        const char* nombre;
        std::deque<int> respuestas;
    } respuestas[] = {
        {"seguir", {vb::vbIgnore}},
        {"reintentar y seguir", {vb::vbRetry, vb::vbIgnore}},
        {"reintentar dos veces y seguir", {vb::vbRetry, vb::vbRetry, vb::vbIgnore}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(c.preparar(false));
        const QString limpia = c.limpia();
        ASSERT_TRUE(Mostrados().empty()) << TextosMostrados().join(" | ").toStdString();
        for (const Respuestas& r : respuestas) {
            SCOPED_TRACE(r.nombre);
            TearDown();
            SetUp();
            ASSERT_NO_FATAL_FAILURE(c.preparar(true));
            Responder(r.respuestas);
            EXPECT_EQ(c.correr(), limpia);
            // One box for every answer: the step failed each time it ran.
            EXPECT_EQ(Mostrados().size(), r.respuestas.size()) << TextosMostrados().join(" | ").toStdString();
        }
        TearDown();
        SetUp();
    }
}

}  // namespace
