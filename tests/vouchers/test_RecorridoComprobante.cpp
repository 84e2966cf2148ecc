// The whole voucher road through the stand-in window, on one stored order: the lookup's choice, the load
// with its printed-lines limit, the control totals, and the steps after them in the order a user takes.
#include "ArnesComprobante.h"
#include "ImportesPrueba.h"
#include "PruebaLotes.h"

#include "components/CamposFormulario.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Dialogos.h"
#include "platform/Pestanas.h"
#include "platform/PruebaVentanas.h"
#include "platform/VistaLista.h"
#include "core/Recordset.h"
#include "framework/EjecutorSql.h"
#include "vouchers/numbering/CargaCpte.h"
#include "vouchers/numbering/ast.h"
#include "vouchers/detail/ConsultaComprobante.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QApplication>

namespace {

namespace A = GrillaArticulos;
using namespace prueba_lotes;
using Resultado = ClsCmnCptes::ResultadoPedido;

class RecorridoComprobante : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({QStringLiteral("vouchers_totales.sql"), QStringLiteral("vouchers_totales_dialogo.sql"),
                                           QStringLiteral("vouchers_lotes_dialogos.sql"), QStringLiteral("vouchers_recorrido.sql")}));
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        ArnesComprobante::TearDown();
    }

    // The pending orders' lookup, the shown dialog driven by `guion`: the number and complement chosen.
    std::pair<QString, QString> ElegirPedido(const std::function<void(FrmConsComprobantes&)>& guion) {
        GanchoDialogoTemporal gancho([&](QDialog& dlg) {
            auto* d = dynamic_cast<FrmConsComprobantes*>(&dlg);
            ASSERT_NE(d, nullptr);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            d->EsperarLlenado();
            guion(*d);
        });
        QString numero = QStringLiteral("sin tocar"), complemento = QStringLiteral("sin tocar"), proveedor;
        Cptes().ConsultaComprobante(QStringLiteral("NP/PENDIENTES"), numero, {}, complemento, proveedor);
        return {numero, complemento};
    }

    // The chosen order loaded into the grids for an invoice "A".
    ResultadoCarga CargarPedido(const QString& numero, const QString& complemento, FilaCampos& cabecera) {
        QString letra = QStringLiteral("A");
        int reparto = 0;
        // The complement exactly as the lookup hands it back: none for an order (only invoices and work
        // orders show one), which the load reads as 0.
        return Cptes().AsignarDatosComprobante(QStringLiteral("NP"), numero, complemento, Tareas(), Articulos(),
                                               OtrosConceptos(), true, &cabecera, false, QStringLiteral("P1"), reparto,
                                               false, FiltroTareas{}, QStringLiteral("FC"), letra);
    }

    // Lookup and load, as every later step starts.
    void HastaLaCarga() {
        const auto [numero, complemento] = ElegirPedido([](FrmConsComprobantes& d) {
            ASSERT_EQ(d.ListView1->ListItems().Count(), 1);
            d.ListView1->ListItems(1).Selected(true);
            d.CmdAceptar->Value(true);
        });
        ASSERT_EQ(numero, QStringLiteral("0001000000011"));
        FilaCampos cabecera;
        ASSERT_TRUE(CargarPedido(numero, complemento, cabecera));
        ServicioMensajes::Guionizar();
    }

    // The lot line (row 1) asks for its lots; the dialog's proposal (lot A 2, lot B 2) is accepted with F2
    // and the lists go to the line's columns, as the voucher window keeps them.
    void ElegirLotes() {
        AlMostrar<FrmCargaLotesySeries>([](FrmCargaLotesySeries& f) {
            EXPECT_EQ(Columna(*f.MSFlexGrid1, 0), (QStringList{"A", "B", ""}));
            EXPECT_EQ(Columna(*f.MSFlexGrid1, 3), (QStringList{"2", "2", "0"}));
            F2();
        });
        FlexGrid& g = Articulos();
        double cantidad = g.TextMatrix(1, A::Cantidad).toDouble();
        QString deposito = g.TextMatrix(1, A::Deposito), lotes, series;
        ASSERT_EQ(Cptes().PideSerieLote_Salidas(g, g.TextMatrix(1, A::Articulo), g.TextMatrix(1, A::Descripcion),
                                                cantidad, g.TextMatrix(1, A::AuxNroLote),
                                                g.TextMatrix(1, A::AuxNroSerie), lotes, series, true, false, false,
                                                &deposito, true),
                  Resultado::Aceptado);
        g.TextMatrix(1, A::AuxNroLote, lotes);
        g.TextMatrix(1, A::AuxNroSerie, series);
    }
    // Every loaded line's totals again, on the invoice's letter.
    void RecalcularLineas() {
        for (int f = 1; f < Articulos().Rows(); ++f) {
            if (Articulos().TextMatrix(f, A::Articulo).isEmpty()) continue;
            QString letra = QStringLiteral("A");
            Totales().TotalizaLineaArticulos(Articulos(), f, letra, Articulos().TextMatrix(f, A::Articulo));
        }
    }
    // Totalizar with the dialog shown, `mientras` running while it shows, for an invoice "A" of a
    // registered customer.
    void TotalizarConDialogo(const std::function<void(FrmMvVentasTotales&)>& mientras) {
        mostrado = nullptr;
        EncolarGanchoDialogo([this, mientras](QDialog& q) {
            auto& d = dynamic_cast<FrmMvVentasTotales&>(q);
            mostrado = &d;
            QApplication::setActiveWindow(&d);
            DoEvents();
            if (mientras) mientras(d);
        });
        Totales().Totalizar(&Tareas(), &Articulos(), &OtrosConceptos(), QStringLiteral("1"), QStringLiteral("A"),
                            false, false, false, true, QStringLiteral("NOENVIADO"), QString(), false, QString(),
                            QString(), false, QStringLiteral("FC"), QStringLiteral("0001"));
    }
    static void Tecla(FrmMvVentasTotales& d, int tecla) {
        int k = tecla;
        d.Form_KeyDown(k, 0);
    }
    static void Escribir(FrmMvVentasTotales& d, const char* campo, const char* texto) {
        TextBox& t = d.Campo(QString::fromLatin1(campo));
        t.Text(QString::fromLatin1(texto));
        d.CampoValida(t);
    }
    // A 10 % discount typed, one cash row for the whole total, and F2.
    static void DescuentoYPago(FrmMvVentasTotales& d) {
        Escribir(d, "PorcentDescuento", "10");
        d.txtEdit2->Visible(false);   // the editor opened on load, closed: the cells are set directly
        d.MSFlexGrid2->TextMatrix(1, 0, QStringLiteral("EF"));
        d.MSFlexGrid2->TextMatrix(1, 7, QStringLiteral("163.35"));
        Tecla(d, vb::vbKeyF2);
    }
    FrmMvVentasTotales* mostrado = nullptr;

    // Every cell of the three line grids.
    QStringList Grillas() {
        QStringList r;
        for (FlexGrid* g : {&Tareas(), &Articulos(), &OtrosConceptos()})
            for (int f = 0; f < g->Rows(); ++f)
                for (int c = 0; c < g->Cols(); ++c) r << g->TextMatrix(f, c);
        return r;
    }
    // The members the accept writes.
    QStringList Miembros() {
        clsTotales& t = Totales();
        QStringList r;
        for (const Moneda& m : {t.mNetoGravado, t.mImporteDescuento, t.mImporteIVA, t.mTotal, t.mTotalCobrado,
                                t.mTotalDescuentos})
            r << m.ToString();
        r << QString::number(t.mDescuento) << QString::number(t.Aceptar) << QString::number(t.mTienePagos);
        return r;
    }
    // What the road writes in the database: its rows and the booklet counters.
    QString EstadoBase() const {
        return Valor(QStringLiteral(
                         "SELECT (SELECT count(*) FROM V_MV_STOCK) || '|' || (SELECT count(*) FROM MV_ASIENTOS) || '|' || "
                         "(SELECT count(*) FROM V_MV_CPTEACCIONES) || '|' || (SELECT count(*) FROM V_MV_CTROL_CPTE) || '|' || "
                         "(SELECT group_concat(CODIGO || ':' || ifnull(A_ULTIMO_NRO, '') || ':' || ifnull(B_ULTIMO_NRO, ''), ',') "
                         "FROM V_TA_CPTE) || '|' || (SELECT count(*) FROM STK_SERIES_Y_LOTES)"))
            .toString();
    }

    // The road up to the accepted totals dialog.
    void HastaLosTotales() {
        ASSERT_NO_FATAL_FAILURE(HastaLaCarga());
        ASSERT_NO_FATAL_FAILURE(ElegirLotes());
        RecalcularLineas();
        gCantidadDecimales = QStringLiteral("2");
        gMaxDto = Moneda(50);
        TotalizarConDialogo(DescuentoYPago);
        ASSERT_TRUE(Totales().Aceptar);
    }
    struct Lote {
        QStringList sentencias;
        QString sucNroLetra;
        bool fallo = false;
        qint32 numeroError = 0;
        QString texto, descripcion;
    };
    // The voucher's number taken, then its stock posting as statement text, its audit row and the number's
    // recording run as one batch.
    Lote NumerarYPostear(const QString& tc = QStringLiteral("FC"), const QString& letraCpte = QStringLiteral("A"),
                         const QString& sistema = QStringLiteral("VENTAS")) {
        Lote l;
        gUnidadNegocio = QStringLiteral("   1");
        gCaja = QStringLiteral("1");
        gPeriodo = 2026;
        // The window sets each line's switches and cost before posting.
        const char* costos[] = {"6", "15", "20"};
        for (int f = 1; f <= 3; ++f) {
            Articulos().TextMatrix(f, A::AuxPideSerie, QStringLiteral("0"));
            Articulos().TextMatrix(f, A::AuxPideTalle, QStringLiteral("0"));
            Articulos().TextMatrix(f, A::Auxesperecedero, QStringLiteral("0"));
            Articulos().TextMatrix(f, A::UnidadBase, QStringLiteral("UN"));
            Articulos().TextMatrix(f, A::CostoUnitario, QString::fromLatin1(costos[f - 1]));
        }
        QString suc, numero, letra = letraCpte;
        EXPECT_TRUE(TomarNumeroComprobante(tc, suc, numero, letra, QStringLiteral("   1")))
            << TextosMostrados().join(" / ").toStdString();
        l.sucNroLetra = suc + numero + letra;
        QString fecha = QStringLiteral("2026-12-14"), deposito = QStringLiteral("1"), destino, motivo, tcOrigen,
                cpteOrigen, cuenta = QStringLiteral("C002"), tecnico = QStringLiteral("Null"), loteFijo, aduana,
                loteOrigen, vendedor, stock;
        bool error = false;
        Cptes().ActualizaStock(Articulos(), tc, l.sucNroLetra, QStringLiteral("0"), fecha, deposito,
                               destino, motivo, tcOrigen, cpteOrigen, false, cuenta, true, stock, error, tecnico,
                               loteFijo, aduana, loteOrigen, 0, false, vendedor, 0);
        EXPECT_FALSE(error) << TextosMostrados().join(" / ").toStdString();
        l.fallo = error;
        if (error) return l;
        QString auditoria;
        EXPECT_TRUE(Cptes().ActualizaBuchon(tc, l.sucNroLetra, QStringLiteral("0"), true, false, true,
                                            auditoria, QString()));
        QString tipo = tc, registro;
        const QString siguiente = QStringLiteral("%1").arg(numero.toLongLong() + 1, 8, 10, QLatin1Char('0'));
        EXPECT_TRUE(ActualizaNumeroComprobante(tipo, sistema, suc, siguiente, letra, true, registro));
        l.sentencias = {stock, auditoria, registro};
        GActualizarDatoScript(l.sentencias, l.fallo, l.numeroError, false, false, l.texto, l.descripcion, false);
        return l;
    }
    // The stock rows of the invoice: "seq art lot dep qty".
    QStringList FilasStock(const QString& sucNroLetra) const {
        auto d = Base().Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT Secuencia, trim(IdArticulo), ifnull(trim(NroLote),'-'), trim(IdDeposito), "
                                           "Cantidad FROM V_MV_STOCK WHERE TC = '  FC' AND IdComprobante = ? "
                                           "ORDER BY Secuencia"),
                            {sucNroLetra}, rs);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < 5; ++i) c << rs.Texto(i);
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }
    QStringList Asiento(const QString& tc, const QString& numero) const {
        auto d = Base().Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT Secuencia, Cuenta, [DEBE-HABER], Importe FROM MV_ASIENTOS "
                                           "WHERE TC = ? AND NUMERO = ? ORDER BY Secuencia"),
                            {tc, numero}, rs);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << QStringLiteral("%1 %2 %3 %4").arg(rs.Texto(0), rs.Texto(1), rs.Texto(2), rs.Texto(3));
        return r;
    }

    QStringList FilasTotalizador() {
        QStringList r;
        FlexGrid& g = Totalizador();
        for (int f = 1; f < g.Rows(); ++f)
            r << g.TextMatrix(f, 0) + u'|' + g.TextMatrix(f, 1) + u'|' + g.TextMatrix(f, 2);
        return r;
    }
};

// The lookup lists only the pending order; chosen by Enter, it loads three of its four lines (an invoice
// "A" prints three a page) with the warning of the two pages it needs, and the control totals count them.
TEST_F(RecorridoComprobante, PedidoElegidoCargadoYTotalesDeControl) {
    const auto [numero, complemento] = ElegirPedido([](FrmConsComprobantes& d) {
        ASSERT_EQ(d.ListView1->ListItems().Count(), 1);
        EXPECT_EQ(d.ListView1->ListItems(1).text(1), QStringLiteral("0001000000011"));
        d.ListView1->ListItems(1).Selected(true);
        d.ListView1->setFocus();
        prueba::Tecla(Qt::Key_Return, QStringLiteral("\r"));
    });
    ASSERT_EQ(numero, QStringLiteral("0001000000011"));

    FilaCampos cabecera;
    const ResultadoCarga r = CargarPedido(numero, complemento, cabecera);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.LineasPorHoja, 3);
    EXPECT_EQ(r.LineasArticulos, 3);
    EXPECT_EQ(r.Hojas, 2);   // four lines at three a page
    ASSERT_EQ(TextosMostrados().size(), 1);
    EXPECT_EQ(TextosMostrados()[0], QStringLiteral("Recuerde que para facturar este pedido completo necesita 2 Hojas "
                                                   "(El sistema tiene configurado 3 por hoja)"));
    EXPECT_EQ(Cptes().NPP_Cliente, QStringLiteral("C002"));
    EXPECT_EQ(Cptes().NPP_IDCpte, numero);
    // The first three lines, then the row the cut leaves and the one every load adds.
    EXPECT_EQ(Columna(Articulos(), A::Articulo), (QStringList{"LOTEA", "A02", "A03", "", ""}));
    EXPECT_EQ(Columna(Articulos(), A::Cantidad).mid(0, 3), (QStringList{"4", "2", "1.5"}));

    Pestanas1().TabVisible(0, false);
    Pestanas1().TabVisible(1, true);
    Pestanas1().TabVisible(2, false);
    Cptes().TotalizadorControl(Tareas(), Articulos(), OtrosConceptos(), Totalizador(), Pestanas1(), false, false);
    EXPECT_EQ(FilasTotalizador(), (QStringList{QString::fromUtf8("Artículos|3|7.5"), "LOTEA-||4", "A02-||2",
                                               "A03-||1.5", "||"}));
}

// The lots of the lot line chosen in the lots dialog, then the lines recomputed: 4 x 10, 2 x 25, 1.5 x 40.
TEST_F(RecorridoComprobante, LotesElegidosYLineasRecalculadas) {
    ASSERT_NO_FATAL_FAILURE(HastaLaCarga());
    ASSERT_NO_FATAL_FAILURE(ElegirLotes());
    EXPECT_EQ(Articulos().TextMatrix(1, A::AuxNroLote), L("|Aÿ|Bÿ|ÿ|"));
    EXPECT_EQ(Articulos().TextMatrix(1, A::AuxNroSerie), QStringLiteral("|2|2|0|"));
    EXPECT_EQ(DialogosEjecutados().back(), "FrmCargaLotesySeries");
    EXPECT_EQ(Articulos().TextMatrix(1, A::Total), QStringLiteral("39"));   // as stored
    RecalcularLineas();
    const QStringList totales = Columna(Articulos(), A::Total).mid(0, 3);
    EXPECT_EQ(totales, (QStringList{"40", "50", "60"}));
    EXPECT_TRUE(TextosMostrados().isEmpty()) << TextosMostrados().join(" / ").toStdString();
}

// The totals dialog shown from the class on the recomputed lines: 150 net; 10 % off leaves 135, VAT 21 %
// 28.35, total 163.35, paid in cash; the accept hands those back to the class's members.
TEST_F(RecorridoComprobante, DialogoDeTotalesConDescuentoYPagoAceptado) {
    ASSERT_NO_FATAL_FAILURE(HastaLaCarga());
    ASSERT_NO_FATAL_FAILURE(ElegirLotes());
    RecalcularLineas();
    gCantidadDecimales = QStringLiteral("2");
    gMaxDto = Moneda(50);
    QString totalMostrado;
    TotalizarConDialogo([&](FrmMvVentasTotales& d) {
        totalMostrado = d.Campo(QStringLiteral("TOTAL")).Text();
        DescuentoYPago(d);
        EXPECT_FALSE(d.isVisible());
    });
    ASSERT_NE(mostrado, nullptr);
    EXPECT_EQ(totalMostrado, QStringLiteral("181.50"));
    const struct {
        const char* nombre;
        Moneda valor, esperado;
    } miembros[] = {
        {"mNetoGravado", Totales().mNetoGravado, M("135")},
        {"mImporteDescuento", Totales().mImporteDescuento, M("15")},
        {"mImporteIVA", Totales().mImporteIVA, M("28.35")},
        {"mTotal", Totales().mTotal, M("163.35")},
        {"mTotalCobrado", Totales().mTotalCobrado, M("163.35")},
    };
    for (const auto& m : miembros) EXPECT_EQ(m.valor, m.esperado) << m.nombre;
    EXPECT_TRUE(Totales().Aceptar);
    EXPECT_EQ(Totales().mDescuento, 10);
    EXPECT_TRUE(Totales().mTienePagos);
    EXPECT_TRUE(TextosMostrados().isEmpty()) << TextosMostrados().join(" / ").toStdString();
}

// Accepted with its cash row the dialog is kept; shown again it is the same dialog, with the row and the
// totals as they are now. A cancel then leaves the grids, the members and the database as they were.
TEST_F(RecorridoComprobante, DialogoGuardadoMostradoDosVecesYCancelacionSinCambios) {
    ASSERT_NO_FATAL_FAILURE(HastaLaCarga());
    ASSERT_NO_FATAL_FAILURE(ElegirLotes());
    RecalcularLineas();
    gCantidadDecimales = QStringLiteral("2");
    gMaxDto = Moneda(50);
    TotalizarConDialogo(DescuentoYPago);
    ASSERT_TRUE(Totales().Aceptar);
    ASSERT_TRUE(Totales().FrmMvVTotales);
    FrmMvVentasTotales* primero = Totales().FrmMvVTotales.get();
    EXPECT_FALSE(primero->isVisible());

    // The user drops the third line (60 net): shown again, the kept dialog has the new totals and its row.
    Articulos().TextMatrix(3, A::Cantidad, QStringLiteral("0"));
    RecalcularLineas();
    QString total, cuenta, importe;
    TotalizarConDialogo([&](FrmMvVentasTotales& d) {
        total = d.Campo(QStringLiteral("TOTAL")).Text();
        cuenta = d.MSFlexGrid2->TextMatrix(1, 0);
        importe = d.MSFlexGrid2->TextMatrix(1, 7);
        d.txtEdit2->Visible(false);
        d.MSFlexGrid2->TextMatrix(1, 7, QStringLiteral("98.01"));
        Tecla(d, vb::vbKeyF2);
    });
    EXPECT_EQ(mostrado, primero);
    // 90 net, 10 % off: 81, VAT 17.01, total 98.01.
    EXPECT_EQ(total, QStringLiteral("98.01"));
    EXPECT_EQ(cuenta, QStringLiteral("EF"));
    EXPECT_EQ(importe, QStringLiteral("163.35"));
    EXPECT_TRUE(Totales().Aceptar);
    EXPECT_EQ(Totales().mTotal, M("98.01"));
    EXPECT_EQ(Totales().mTotalCobrado, M("98.01"));
    EXPECT_EQ(Totales().FrmMvVTotales.get(), primero);

    // Cancelled after a change of discount: nothing moves.
    const QStringList grillas = Grillas(), miembros = Miembros();
    const QString base = EstadoBase();
    TotalizarConDialogo([&](FrmMvVentasTotales& d) {
        Escribir(d, "PorcentDescuento", "20");
        Tecla(d, vb::vbKeyEscape);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(mostrado, primero);
    EXPECT_FALSE(Totales().Aceptar);
    EXPECT_EQ(Grillas(), grillas);
    QStringList despues = Miembros();
    // The cancel is no accept, and the total is the lines' own again (90 with VAT, no discount), as every
    // Totalizar leaves it before its dialog; what the accept read back stays.
    EXPECT_EQ(despues[3], QStringLiteral("108.9"));
    despues[3] = miembros[3];
    despues[7] = miembros[7];
    EXPECT_EQ(despues, miembros);
    EXPECT_EQ(EstadoBase(), base);
    EXPECT_EQ(Totales().FrmMvVTotales.get(), primero);
    EXPECT_EQ(primero->MSFlexGrid2->TextMatrix(1, 0), QStringLiteral("EF"));
    EXPECT_TRUE(TextosMostrados().isEmpty()) << TextosMostrados().join(" / ").toStdString();
}

// The number taken, then the stock posting, the audit row and the number's recording in one batch: the
// lot line goes out by its two lots, the booklet offers the next number, the audit row is the invoice's.
// An invoice's stock posting makes no entry of its own (its cost entry is not the stock posting's), so
// the batch leaves no entry lines.
TEST_F(RecorridoComprobante, NumeroPosteoAuditoriaYRegistroEnUnLote) {
    ASSERT_NO_FATAL_FAILURE(HastaLosTotales());
    const Lote l = NumerarYPostear();
    ASSERT_FALSE(l.fallo) << l.descripcion.toStdString() << "\n" << l.texto.toStdString();
    EXPECT_EQ(l.sucNroLetra, QStringLiteral("000100000100A"));
    EXPECT_EQ(FilasStock(l.sucNroLetra), (QStringList{"1 LOTEA A 1 -2", "2 LOTEA B 1 -2", "3 A02 - 1 -2",
                                                      "4 A03 - 1 -1.5"}));
    EXPECT_EQ(Contar("MV_ASIENTOS"), 0);
    // Taken, the number is reserved for this run and its booklet moved on at once; the batch's recording
    // has nothing left to move.
    EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  FC'").toLongLong(), 101);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  FC' AND NUMERO = '00000100' AND LETRA = 'A'"), 1);
    EXPECT_EQ(Valor("SELECT TC || '|' || IdComprobante || '|' || IdComplemento || '|' || Tipo_accion || '|' || "
                    "Usuario FROM V_MV_CPTEACCIONES").toString(),
              QStringLiteral("  FC|000100000100A|0|A|prueba"));
    EXPECT_EQ(Contar("V_MV_CPTEACCIONES"), 1);
}

// The database refuses the audit row: the whole batch goes back, the stock rows and the entry of the
// posting with it, and the failure is said; the number stays taken (reserved when taken, not by the batch).
TEST_F(RecorridoComprobante, UnaAuditoriaRechazadaDeshaceTodoElLote) {
    ASSERT_NO_FATAL_FAILURE(HastaLosTotales());
    EjecutarSqlite(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_CPTEACCIONES "
                                  "BEGIN SELECT RAISE(ABORT, 'auditoria cerrada'); END;"));
    const QString antes = Valor("SELECT (SELECT count(*) FROM V_MV_STOCK) || '|' || (SELECT count(*) FROM MV_ASIENTOS) "
                                "|| '|' || (SELECT count(*) FROM V_MV_CPTEACCIONES)").toString();
    const Lote l = NumerarYPostear(QStringLiteral("RM"), QStringLiteral("R"), QStringLiteral("STOCK"));
    EXPECT_TRUE(l.fallo);
    EXPECT_TRUE(l.descripcion.contains(QStringLiteral("auditoria cerrada"))) << l.descripcion.toStdString();
    // The batch did hold the posting's rows and entry before the refused row.
    EXPECT_TRUE(l.texto.contains(QStringLiteral("INSERT INTO V_MV_STOCK")));
    EXPECT_TRUE(l.texto.contains(QStringLiteral("MV_ASIENTOS")));
    EXPECT_EQ(Valor("SELECT (SELECT count(*) FROM V_MV_STOCK) || '|' || (SELECT count(*) FROM MV_ASIENTOS) "
                    "|| '|' || (SELECT count(*) FROM V_MV_CPTEACCIONES)").toString(), antes);
    EXPECT_EQ(Contar("AUX_ERR WHERE Descripcion LIKE '%auditoria cerrada%'"), 1);
    EXPECT_EQ(Valor("SELECT R_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  RM'").toLongLong(), 11);
}

// The same order delivered by a delivery note instead: its stock posting carries the entry, the goods'
// cost (4 x 6 + 2 x 15 + 1.5 x 20 = 84) against the motive's account, balanced.
TEST_F(RecorridoComprobante, ElRemitoLlevaSuAsientoBalanceado) {
    ASSERT_NO_FATAL_FAILURE(HastaLosTotales());
    const Lote l = NumerarYPostear(QStringLiteral("RM"), QStringLiteral("R"), QStringLiteral("STOCK"));
    ASSERT_FALSE(l.fallo) << l.descripcion.toStdString() << "\n" << l.texto.toStdString();
    EXPECT_EQ(l.sucNroLetra, QStringLiteral("000100000010R"));
    // Goods delivered 84 on the debit side; the lot article's stock account 4 x 6, the other two's 2 x 15 +
    // 1.5 x 20 on the credit side.
    EXPECT_EQ(Asiento(QStringLiteral("  RM"), QStringLiteral("00000010")),
              (QStringList{"1 5.1.01 D 84", "2 1.1.05 H 24", "3 1.1.06 H 60"}));
    EXPECT_EQ(Contar("V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = '000100000010R'"), 4);
    EXPECT_EQ(Valor("SELECT R_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  RM'").toLongLong(), 11);
    EXPECT_EQ(Valor("SELECT TC || '|' || IdComprobante || '|' || Tipo_accion FROM V_MV_CPTEACCIONES").toString(),
              QStringLiteral("  RM|000100000010R|A"));
    EXPECT_EQ(Valor("SELECT sum(CASE [DEBE-HABER] WHEN 'D' THEN Importe ELSE -Importe END) FROM MV_ASIENTOS").toDouble(),
              0.0);
}

}  // namespace
