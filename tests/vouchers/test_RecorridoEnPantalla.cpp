// The whole voucher road once on a real X server, in one run of a stand-in voucher program: the pending
// order chosen in the lookup by a click and Enter, the load's warning closed, the lot line's quantities
// typed into the lots dialog as fast as a scanner sends them, a discount and two payment rows typed into
// the totals dialog and F2; then the number, the stock posting, the audit row and the number's recording
// as one batch, checked in the database after the program ended. The window then saves the same voucher again:
// its batch is refused, and the box, answered with Enter once it shows, says which voucher and why in the
// program's words. The order and its hand-checked values
// are those of the offscreen road (test_RecorridoComprobante.cpp), the lots as typed here.
#include <gtest/gtest.h>

#include <QFile>

#include "core/Recordset.h"
#include "SustitutoEnPantalla.h"

namespace {

const QString kConsulta = QStringLiteral("Consulta de Comprobantes");
const QString kAviso = QStringLiteral("Aviso al operador");
const QString kLotes = QStringLiteral("Números de Lote (Deposito:    1)");
const QString kPagos = QStringLiteral("Totales - Carga de Medios de Pago");
const QString kTotales = QStringLiteral("Totales");

class RecorridoEnPantalla : public SustitutoEnPantalla {
protected:
    RecorridoEnPantalla()
        : SustitutoEnPantalla(QStringLiteral("relvanta-recorrido"),
                              {QStringLiteral("vouchers_totales.sql"), QStringLiteral("vouchers_totales_dialogo.sql"),
                               QStringLiteral("vouchers_lotes_dialogos.sql"), QStringLiteral("vouchers_recorrido.sql")}) {}

    static QStringList Lineas(const QString& ruta) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The steps the program finished, and what its active window shows.
    QStringList Pasos() const { return Lineas(resultados); }
    QStringList Pantalla() const { return Lineas(resultados + QStringLiteral(".pantalla")); }
    // The lines of `lineas` that begin with `clave`, without it.
    static QStringList De(const QStringList& lineas, const QString& clave) {
        QStringList r;
        for (const QString& l : lineas)
            if (l == clave || l.startsWith(clave + u' ')) r << l.mid(clave.size() + 1);
        return r;
    }
    QString Paso(const QString& clave) const { return De(Pasos(), clave).value(0); }
    bool EsperarPaso(const QString& clave) {
        return PantallaX::Esperar([&] { return !De(Pasos(), clave).isEmpty() || !De(Pasos(), "FALLO").isEmpty(); },
                                  30000);
    }
    // Waits until the screen file holds every line given, then for the program at rest.
    bool EsperarPantalla(const QStringList& lineas) {
        const auto estan = [&] {
            const QStringList p = Pantalla();
            for (const QString& l : lineas)
                if (!p.contains(l)) return false;
            return true;
        };
        return PantallaX::Esperar(estan) && x.EsperarReposo() && PantallaX::Esperar(estan);
    }
    // Clicks the point a screen line gives: "<clave> <inicio> ... x y", the point after `palabras` words.
    bool ClicEn(const QString& clave, const QString& inicio, int palabras) {
        QStringList p;
        const bool hay = PantallaX::Esperar([&] {
            for (const QString& l : De(Pantalla(), clave))
                if (l.startsWith(inicio + u' ')) {
                    p = l.split(u' ');
                    return true;
                }
            return false;
        });
        if (!hay) ADD_FAILURE() << "no " << clave.toStdString() << " " << inicio.toStdString() << " on the screen";
        return hay && x.ClicEnVentana(p.value(palabras).toInt(), p.value(palabras + 1).toInt()) && x.EsperarReposo();
    }
    QStringList Cortados() const { return De(Pantalla(), QStringLiteral("cortado")); }
    std::string Estado() { return (Pasos().join(u'\n') + "\n--\n" + Pantalla().join(u'\n') + "\n--\n" + x.SalidaPrograma()).toStdString(); }

    // Rows of a query, each row's columns joined by blanks.
    QStringList Filas(const QString& sql) const {
        auto d = base.Abrir();
        Recordset rs;
        d->ObtenerRecordset(sql, {}, rs);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < rs.FieldCount(); ++i) c << rs.Texto(i);
            r << c.join(u' ');
        }
        return r;
    }
};

TEST_F(RecorridoEnPantalla, PedidoLotesTotalesYPosteoHastaLaBase) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("RM"), QStringLiteral("R"),
                                             QStringLiteral("STOCK"), QStringLiteral("OTRAVEZ")}));

    // The pending orders: only order 11 (12 is finalized). Clicked and Enter.
    ASSERT_TRUE(x.EsperarVentanaActiva(kConsulta, 30000)) << Estado();
    ASSERT_TRUE(PantallaX::Esperar([&] { return De(Pantalla(), QStringLiteral("item")).size() == 1; })) << Estado();
    ASSERT_TRUE(ClicEn(QStringLiteral("item"), QStringLiteral("0001000000011"), 1));
    EXPECT_EQ(Cortados(), QStringList()) << Estado();
    x.Tecla(QStringLiteral("Return"));

    // The load warns of the two pages the four lines need at three a page; Enter closes the warning.
    ASSERT_TRUE(x.EsperarVentanaActiva(kAviso)) << Estado();
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("mensaje Recuerde que para facturar este pedido completo necesita 2 "
                                                "Hojas (El sistema tiene configurado 3 por hoja)")}))
        << Estado();
    EXPECT_EQ(Paso(QStringLiteral("CONSULTA")), QStringLiteral("0001000000011|"));
    x.Tecla(QStringLiteral("Return"));

    // Loaded: three lines, the control totals count them. The lots dialog proposes lot A 2 and lot B 2 for
    // the lot line's 4; the first quantity clicked, then 1 and 3 typed with no pause between the keys.
    ASSERT_TRUE(x.EsperarVentanaActiva(kLotes)) << Estado();
    EXPECT_EQ(Paso(QStringLiteral("CARGA")), QStringLiteral("1 3 3 2"));
    EXPECT_EQ(De(Pasos(), QStringLiteral("CONTROL")),
              (QStringList{QStringLiteral("Artículos|3|7.5"), "LOTEA-||4", "A02-||2", "A03-||1.5", "||"}));
    ASSERT_TRUE(PantallaX::Esperar([&] { return De(Pantalla(), QStringLiteral("celda")).size() == 3; })) << Estado();
    ASSERT_TRUE(ClicEn(QStringLiteral("celda"), QStringLiteral("1"), 1));
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("actual 1 3")})) << Estado();
    ASSERT_TRUE(x.Teclas({"1", "Return", "3", "Return"}, 0));
    ASSERT_TRUE(PantallaX::Esperar([&] {
        const QStringList c = De(Pantalla(), QStringLiteral("celda"));
        return c.size() == 3 && c[0].endsWith(QStringLiteral(" A|1")) && c[1].endsWith(QStringLiteral(" B|3"));
    })) << Estado();
    EXPECT_EQ(Cortados(), QStringList()) << Estado();
    x.Tecla(QStringLiteral("F2"));
    ASSERT_TRUE(EsperarPaso(QStringLiteral("LINEAS"))) << Estado();
    EXPECT_EQ(Paso(QStringLiteral("LOTES")), QStringLiteral("ACEPTADO |Aÿ|Bÿ|ÿ| |1|3|0|"));
    // Recomputed: 4 x 10, 2 x 25, 1.5 x 40.
    EXPECT_EQ(Paso(QStringLiteral("LINEAS")), QStringLiteral("40|50|60"));

    // The totals dialog opens on its payments, 150 net at 21 %. To the totals tab, a general discount of
    // 10: 135 net, VAT 28.35, total 163.35.
    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos)) << Estado();
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("tab 1"), QStringLiteral("caja TOTAL 181.50")})) << Estado();
    EXPECT_EQ(Cortados(), QStringList()) << Estado();
    x.Tecla(QStringLiteral("shift+Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTotales)) << Estado();
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("tab 0"), QStringLiteral("foco PorcentDescuento")})) << Estado();
    EXPECT_EQ(Cortados(), QStringList()) << Estado();
    x.Escribir(QStringLiteral("10"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("caja ImpDescuento 15.00"), QStringLiteral("caja NetoGravado 135.00"),
                                 QStringLiteral("caja ImporteIVA 28.35"), QStringLiteral("caja TOTAL 163.35")}))
        << Estado();

    // Back on the payments: cash 100 on the first row, then cash 63.35 on the second typed ahead at once.
    x.Tecla(QStringLiteral("shift+Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos)) << Estado();
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("tab 1"), QStringLiteral("actual 1 0")})) << Estado();
    x.Escribir(QStringLiteral("EF"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("pago 1 EF|CAJA EFECTIVO|0.00"), QStringLiteral("actual 1 7")}))
        << Estado();
    x.Escribir(QStringLiteral("100"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("pago 1 EF|CAJA EFECTIVO|100.00"), QStringLiteral("actual 2 0")}))
        << Estado();
    ASSERT_TRUE(x.Teclas({"E", "F", "Return", "6", "3", "period", "3", "5", "Return"}, 0));
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("pago 1 EF|CAJA EFECTIVO|100.00"),
                                 QStringLiteral("pago 2 EF|CAJA EFECTIVO|63.35")}))
        << Estado();
    EXPECT_EQ(Cortados(), QStringList()) << Estado();
    x.Tecla(QStringLiteral("F2"));

    // Accepted: the members as the offscreen road's, paid in full; the number taken and the batch run. The same
    // save again is refused in the program's words, never the database's.
    const QString otraVez = QStringLiteral("No se pudo grabar el comprobante RM 0001-00000010-R: ese número ya está "
                                           "grabado: otra ventana o estación lo grabó antes. No se grabó nada de esta "
                                           "operación.");
    ASSERT_TRUE(x.EsperarVentanaActiva(QStringLiteral("Aviso al Operador!"), 30000)) << Estado();
    ASSERT_TRUE(EsperarPantalla({QStringLiteral("mensaje ") + otraVez})) << Estado();
    EXPECT_EQ(Cortados(), QStringList()) << Estado();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarPaso(QStringLiteral("FIN"))) << Estado();
    EXPECT_EQ(Paso(QStringLiteral("OTRAVEZ")), QStringLiteral("1 2627 ") + otraVez);
    EXPECT_EQ(Paso(QStringLiteral("TOTALES")), QStringLiteral("ACEPTADO 10 15 135 28.35 163.35 163.35 1"));
    EXPECT_EQ(Paso(QStringLiteral("NUMERO")), QStringLiteral("000100000010R"));
    EXPECT_EQ(Paso(QStringLiteral("LOTE")), QStringLiteral("0 0 "));
    ASSERT_TRUE(x.ProgramaTerminado(20000)) << Estado();
    EXPECT_EQ(x.Programa().exitCode(), 0);
    EXPECT_EQ(Cortados(), QStringList()) << Estado();

    // The database: the lot line goes out by the lots typed, the other two lines as they are.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Secuencia, trim(IdArticulo), ifnull(trim(NroLote),'-'), trim(IdDeposito), "
                                   "Cantidad FROM V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = '000100000010R' "
                                   "ORDER BY Secuencia")),
              (QStringList{"1 LOTEA A 1 -1", "2 LOTEA B 1 -3", "3 A02 - 1 -2", "4 A03 - 1 -1.5"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT count(*) FROM V_MV_STOCK")), QStringList{"4"});
    // Goods delivered at cost, 4 x 6 + 2 x 15 + 1.5 x 20 = 84, against the stock accounts: balanced.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Secuencia, Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS WHERE TC = '  RM' "
                                   "AND NUMERO = '00000010' ORDER BY Secuencia")),
              (QStringList{"1 5.1.01 D 84", "2 1.1.05 H 24", "3 1.1.06 H 60"}));
    EXPECT_EQ(Filas(QStringLiteral("SELECT sum(CASE [DEBE-HABER] WHEN 'D' THEN Importe ELSE -Importe END), count(*) "
                                   "FROM MV_ASIENTOS")),
              QStringList{"0 3"});
    // The booklet offers the next number; the number is reserved once; one audit row, the note's.
    EXPECT_EQ(Filas(QStringLiteral("SELECT R_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  RM'")), QStringList{"11"});
    EXPECT_EQ(Filas(QStringLiteral("SELECT count(*) FROM V_MV_CTROL_CPTE WHERE TC = '  RM' AND NUMERO = '00000010' "
                                   "AND LETRA = 'R'")),
              QStringList{"1"});
    EXPECT_EQ(Filas(QStringLiteral("SELECT TC || '|' || IdComprobante || '|' || IdComplemento || '|' || Tipo_accion || "
                                   "'|' || Usuario FROM V_MV_CPTEACCIONES")),
              QStringList{"  RM|000100000010R|0|A|prueba"});
    // The second save's error row, in the database's words.
    EXPECT_EQ(Filas(QStringLiteral("SELECT Error FROM AUX_ERR")), QStringList{"2627"});
}

}  // namespace
