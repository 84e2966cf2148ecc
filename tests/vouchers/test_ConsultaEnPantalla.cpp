// The voucher lookup dialog on a real X server: a stand-in voucher window program asks for a purchase order,
// then for a pending delivery note, then for an invoice among tens of thousands; a name is searched with
// keys typed ahead as fast as a scanner after a click on the name box, a header is clicked twice, three orders are ticked by click and by
// Space, Enter accepts, Escape cancels; the invoices' window shows while its rows still come, shows how far
// the fill has come, Escape stops it keeping what was read, and the first row is chosen by keys.
// What came back is read from the file the program writes after each lookup; where things are drawn, and
// any caption that cannot be read whole, from the file it writes as the list is painted.
// The same program as a purchase window: two suppliers' delivery notes of one number, posted by another run; the
// second supplier's chosen by a click and Enter, loaded and saved again by Enter on the box that asks, its rows alone
// changed; chosen and loaded again, another workstation deletes it and enters it again under its number before Enter
// saves: the runner's box names the note and why, and the note keeps what was entered.
#include <gtest/gtest.h>

#include <QFile>
#include <QPoint>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/PantallaX.h"
#include "CorridaPrograma.h"
#include "SustitutoEnPantalla.h"
#include "core/FuncionesSqlite.h"

#include <sqlite3.h>

namespace {

const QString kTitulo = QStringLiteral("Consulta de Comprobantes");

class ConsultaEnPantalla : public SustitutoEnPantalla {
protected:
    explicit ConsultaEnPantalla(const QStringList& fixtures = {QStringLiteral("vouchers_consulta.sql")})
        : SustitutoEnPantalla(QStringLiteral("relvanta-consulta"), fixtures) {}

    static QStringList Lineas(const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList Pantalla() const { return Lineas(resultados + QStringLiteral(".pantalla")); }
    // The lines of the screen file that begin with `clave`, split at the blanks.
    QList<QStringList> De(const QString& clave) const {
        QList<QStringList> r;
        for (const QString& l : Pantalla())
            if (l.startsWith(clave + u' ')) r << l.split(u' ');
        return r;
    }
    // The order numbers of the items, in the list's order.
    QStringList Items() const {
        QStringList r;
        for (const QStringList& p : De(QStringLiteral("ITEM"))) r << p.value(1);
        return r;
    }
    bool EsperarItems(const QStringList& esperados) {
        return PantallaX::Esperar([&] { return Items() == esperados; });
    }
    bool Clic(const QStringList& linea, int desde) {
        return x.ClicEnVentana(linea.value(desde).toInt(), linea.value(desde + 1).toInt()) && x.EsperarReposo();
    }
    // The number after `clave` in the screen file; -1 when it is not there.
    int Valor(const QString& clave) const {
        const QList<QStringList> l = De(clave);
        return l.isEmpty() ? -1 : l.first().value(1).toInt();
    }
    static constexpr int kFacturas = 60000;
    bool AgregarFacturas() {
        sqlite3* db = nullptr;
        bool ok = sqlite3_open_v2(QFile::encodeName(base.Ruta()).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
                  FuncionesSqlite::Registrar(db);
        const QByteArray sql = QStringLiteral(
                                   "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < @N@)"
                                   " INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Nombre, FECHA,"
                                   " Importe, ANULADA, APROBADO) SELECT '  FC', printf('C%012d', i), 0, 'C001', i,"
                                   " 'CLIENTE ' || (i % 97), date('2020-01-01', '+' || (i % 900) || ' days'), i, 0, 0 FROM s")
                                   .replace(QStringLiteral("@N@"), QString::number(kFacturas))
                                   .toUtf8();
        ok = ok && sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return ok;
    }
    QStringList Item(const QString& numero) const {
        for (const QStringList& p : De(QStringLiteral("ITEM")))
            if (p.value(1) == numero) return p;
        return {};
    }
    bool Sql(const QString& texto) const { return base.EjecutarSqlite(texto); }
    QVariant Dato(const QString& sql) const {
        sqlite3* db = nullptr;
        QVariant v;
        sqlite3_stmt* st = nullptr;
        // The program under test may hold the file a moment (its save, its checkpoint as it closes): wait for it
        // as the program's own connections do, and never take a read that failed for an empty answer.
        if (sqlite3_open_v2(QFile::encodeName(base.Ruta()).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_busy_timeout(db, FuncionesSqlite::kEsperaOcupadoMs) == SQLITE_OK && FuncionesSqlite::Registrar(db) &&
            sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        else
            ADD_FAILURE() << "read failed: " << (db ? sqlite3_errmsg(db) : "no connection") << "\n" << sql.toStdString();
        sqlite3_finalize(st);
        sqlite3_close(db);
        return v;
    }

};

TEST_F(ConsultaEnPantalla, BuscarOrdenarMarcarAceptarYCancelar) {
    // Tens of thousands of invoices, each read by the stand-in a little slowly, so that a person has time to
    // see the fill and stop it.
    ASSERT_TRUE(AgregarFacturas());
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("40")}));

    // The orders' lookup: the first list as the statement orders it.
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(EsperarItems({"9", "7", "5", "16", "12"})) << Pantalla().join(u'\n').toStdString();
    EXPECT_TRUE(De(QStringLiteral("CORTADO")).isEmpty()) << Pantalla().join(u'\n').toStdString();

    // A click on the name box takes its prompt away (typing would go beside it); a name with an apostrophe,
    // then Enter, Enter and Enter on Buscar, all typed ahead at once.
    const QList<QStringList> nombre = De(QStringLiteral("NOMBRE"));
    ASSERT_FALSE(nombre.isEmpty()) << Pantalla().join(u'\n').toStdString();
    ASSERT_TRUE(Clic(nombre.first(), 1));
    x.Escribir(QStringLiteral("o'brien"));
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
    ASSERT_TRUE(EsperarItems({"9", "7", "5", "12"})) << Pantalla().join(u'\n').toStdString();

    // The date header clicked twice: oldest first.
    const QList<QStringList> encabezados = De(QStringLiteral("ENCABEZADO"));
    ASSERT_GE(encabezados.size(), 6);
    ASSERT_TRUE(Clic(encabezados[0], 2));
    ASSERT_TRUE(EsperarItems({"12", "9", "5", "7"})) << Pantalla().join(u'\n').toStdString();
    // The second click lands a little aside, so that a slow screen never takes the two for a double click.
    ASSERT_TRUE(x.ClicEnVentana(encabezados[0].value(2).toInt() + 25, encabezados[0].value(3).toInt()) &&
                x.EsperarReposo());
    ASSERT_TRUE(EsperarItems({"7", "5", "9", "12"})) << Pantalla().join(u'\n').toStdString();

    // Order 5 ticked by a click on its box; 9 and 12 chosen by click and ticked by Space. Enter accepts.
    ASSERT_TRUE(Clic(Item(QStringLiteral("5")), 4));
    ASSERT_TRUE(Clic(Item(QStringLiteral("9")), 2));
    x.Tecla(QStringLiteral("space"));
    ASSERT_TRUE(Clic(Item(QStringLiteral("12")), 2));
    x.Teclas({QStringLiteral("space"), QStringLiteral("Return")});
    ASSERT_TRUE(PantallaX::Esperar([&] { return Lineas(resultados).size() >= 1; })) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(resultados).value(0), QStringLiteral("OC 5,9,12|0|"));

    // The pending delivery notes' lookup, left by Escape: nothing comes back.
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo));
    ASSERT_TRUE(EsperarItems({""})) << Pantalla().join(u'\n').toStdString();
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(PantallaX::Esperar([&] { return Lineas(resultados).size() >= 2; })) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(resultados).value(1), QStringLiteral("RM/PENDIENTES ||"));

    // The invoices: the window is on screen while its rows still come; after a moment it shows the fill's
    // progress. Escape stops the fill: the rows read stay, the window too. Home and Enter, typed ahead with
    // no pause, choose the first row: the newest invoice. While its rows come the window is never at rest
    // for long, so only its title is awaited.
    ASSERT_TRUE(PantallaX::Esperar([&] { return x.VentanaActiva() == kTitulo; }, 30000));
    ASSERT_TRUE(PantallaX::Esperar([&] { return Valor(QStringLiteral("LLENANDO")) == 1 && Valor(QStringLiteral("PROGRESO")) == 1; }))
        << Pantalla().join(u'\n').toStdString();
    EXPECT_GT(Valor(QStringLiteral("FILAS")), 0);
    x.Tecla(QStringLiteral("Escape"));
    ASSERT_TRUE(PantallaX::Esperar([&] { return Valor(QStringLiteral("LLENANDO")) == 0; })) << Pantalla().join(u'\n').toStdString();
    const int leidas = Valor(QStringLiteral("FILAS"));
    EXPECT_GT(leidas, 0);
    EXPECT_LT(leidas, kFacturas);
    EXPECT_EQ(Valor(QStringLiteral("PROGRESO")), 0);
    EXPECT_EQ(x.VentanaActiva(), kTitulo);
    x.Teclas({QStringLiteral("Home"), QStringLiteral("Return")}, 0);
    ASSERT_TRUE(PantallaX::Esperar([&] { return Lineas(resultados).size() >= 3; })) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(resultados).value(2), QStringLiteral("FC C%1|0|").arg(kFacturas, 12, 10, QLatin1Char('0')));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// A purchase window's road on suppliers' delivery notes of one number: the window works on the one it chose, and
// refuses a stale save of one deleted and entered again meanwhile.
class RecepcionEnPantalla : public ConsultaEnPantalla {
protected:
    RecepcionEnPantalla()
        : ConsultaEnPantalla({QStringLiteral("vouchers_numeracion.sql"), QStringLiteral("vouchers_lotes.sql"),
                              QStringLiteral("vouchers_stock.sql")}) {}

    static constexpr const char* kNumero = "000100000123X";
    // A supplier's header and its line of CAJA1 5, as the lookup lists it and a window loads it (the window saves only
// the stock: its line stays 5).
    bool Cabecera(const QString& proveedor, int id) const {
        return Sql(QStringLiteral("INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, ID, NOMBRE, FECHA, Importe, ANULADA, "
                                  "APROBADO, FINALIZADA, Cotizacion) VALUES (' RMC', '%1', '%2', %3, 'Proveedor %2', "
                                  "'2026-12-14', 15, 0, 1, 0, 1)")
                       .arg(kNumero, proveedor)
                       .arg(id)) &&
               Sql(QStringLiteral("INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, CUENTA, IdComplemento, ID, IdArticulo, "
                                  "Descripcion, IdUnidad, Equiv_UDBase, Importe_Ud, Cantidad, Importe, Total, Costo, "
                                  "Impuestos, iTC, PorcDto, Exento, IdDeposito) VALUES (' RMC', '%1', '%2', 0, 1, "
                                  "printf('%25s', 'CAJA1'), 'Caja', 'UN', 1, 3, 5, 3, 15, 3, 0, 0, 0, 0, '   1')")
                       .arg(kNumero, proveedor));
    }
    // The CAJA1 the supplier's note brings in, over its rows: "<quantity> x<rows>".
    QString Stock(const QString& proveedor) const {
        return Dato(QStringLiteral("SELECT ifnull(sum(Cantidad) || ' x' || count(*), '') FROM V_MV_STOCK WHERE TC = ' RMC' "
                                   "AND IdComprobante = '%1' AND CuentaCpte = '%2'")
                        .arg(kNumero, proveedor))
            .toString();
    }
    // Another run (the stand-in posting program) posts the supplier's note of `cajas` CAJA1 directly.
    bool Recibir(const QString& proveedor, int cajas) const {
        CorridaPrograma otra(ProgramaDeLaConstruccion(QStringLiteral("tests/vouchers/proceso/relvanta-posteo")),
                             {base.Ruta()}, dir.path(), false);
        return otra.Iniciada() &&
               otra.Pedir(QStringLiteral("RECIBIR DIRECTO 1 %1 123 %2").arg(proveedor).arg(cajas)) == QLatin1String("0") &&
               otra.Pedir(QStringLiteral("FIN")).isEmpty();
    }
    // The lookup up: the second supplier's note chosen by a click on it and Enter.
    bool ElegirProv02() {
        if (!x.EsperarVentanaActiva(kTitulo, 30000)) return false;
        if (!PantallaX::Esperar([&] { return !Item(QStringLiteral("PROV02")).isEmpty() && !Item(QStringLiteral("PROV01")).isEmpty(); }))
            return false;
        return Clic(Item(QStringLiteral("PROV02")), 2) && x.Tecla(QStringLiteral("Return"));
    }
    bool EsperarLinea(int n) {
        return PantallaX::Esperar([&] { return Lineas(resultados).size() >= n; });
    }
};

TEST_F(RecepcionEnPantalla, CadaProveedorGuardaLoSuyoYUnaGrabacionViejaSeRechaza) {
    ASSERT_TRUE(Cabecera(QStringLiteral("PROV01"), 1) && Cabecera(QStringLiteral("PROV02"), 2));
    ASSERT_TRUE(Recibir(QStringLiteral("PROV01"), 5));
    ASSERT_TRUE(Recibir(QStringLiteral("PROV02"), 5));
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("RECEPCION")}));

    // PROV02's note chosen, loaded and saved with one more: only its rows change.
    ASSERT_TRUE(ElegirProv02()) << Pantalla().join(u'\n').toStdString() << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Recepción"))) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarLinea(3)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(resultados).mid(0, 3),
              (QStringList{QStringLiteral("CONSULTA %1|PROV02").arg(kNumero), "CARGA 0 5", "GUARDADO 0"}));
    EXPECT_EQ(Stock(QStringLiteral("PROV02")) + "|" + Stock(QStringLiteral("PROV01")), "6.0 x1|5.0 x1");

    // Chosen and loaded again; meanwhile another workstation deletes it and enters it again under its number.
    ASSERT_TRUE(ElegirProv02()) << Pantalla().join(u'\n').toStdString() << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Recepción"))) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(x.EsperarReposo());
    for (const char* tabla : {"C_MV_CPTE", "C_MV_CPTEINSUMOS", "V_MV_STOCK"})
        ASSERT_TRUE(Sql(QStringLiteral("DELETE FROM %1 WHERE TC = ' RMC' AND %2 = '%3' AND %4 = 'PROV02'")
                            .arg(tabla, QString(tabla) == "V_MV_STOCK" ? "IdComprobante" : "IDCOMPROBANTE", kNumero,
                                 QString(tabla) == "V_MV_STOCK" ? "CuentaCpte" : "CUENTA")));
    ASSERT_TRUE(Cabecera(QStringLiteral("PROV02"), 3));
    ASSERT_TRUE(Recibir(QStringLiteral("PROV02"), 9));
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Recepción")));
    x.Tecla(QStringLiteral("Return"));
    // The runner's box says why, until it is answered.
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Operador!"))) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(x.EsperarReposo());
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarLinea(6)) << x.SalidaPrograma().toStdString();
    EXPECT_EQ(Lineas(resultados).mid(3),
              (QStringList{QStringLiteral("CONSULTA %1|PROV02").arg(kNumero), "CARGA 0 5",
                           QStringLiteral("GUARDADO 1 No se pudo grabar el comprobante RMC 0001-00000123-X del proveedor "
                                          "PROV02: otra ventana o estación lo volvió a grabar como uno nuevo con su número "
                                          "después de que se cargó en esta ventana, así que el cargado ya no es el que está "
                                          "grabado. Cárguelo de nuevo para ver lo que quedó grabado. No se grabó nada de "
                                          "esta operación.")}));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
    EXPECT_EQ(Stock(QStringLiteral("PROV02")) + "|" + Stock(QStringLiteral("PROV01")), "9.0 x1|5.0 x1");
}

}  // namespace
