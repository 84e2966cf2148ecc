// The voucher lookup dialog on a real X server: a stand-in voucher window program asks for a purchase order,
// then for a pending delivery note, then for an invoice among tens of thousands; a name is searched with
// keys typed ahead as fast as a scanner after a click on the name box, a header is clicked twice, three orders are ticked by click and by
// Space, Enter accepts, Escape cancels; the invoices' window shows while its rows still come, shows how far
// the fill has come, Escape stops it keeping what was read, and the first row is chosen by keys.
// What came back is read from the file the program writes after each lookup; where things are drawn, and
// any caption that cannot be read whole, from the file it writes as the list is painted.
#include <gtest/gtest.h>

#include <QFile>
#include <QPoint>
#include <QTemporaryDir>

#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/PantallaX.h"
#include "SustitutoEnPantalla.h"
#include "core/FuncionesSqlite.h"

#include <sqlite3.h>

namespace {

const QString kTitulo = QStringLiteral("Consulta de Comprobantes");

class ConsultaEnPantalla : public SustitutoEnPantalla {
protected:
    ConsultaEnPantalla() : SustitutoEnPantalla(QStringLiteral("relvanta-consulta"), {QStringLiteral("vouchers_consulta.sql")}) {}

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

}  // namespace
