// A stand-in voucher window that walks the whole voucher road on a real screen, each window modal in
// turn as the voucher window would chain them: the pending orders' lookup, the chosen order's load (with
// its printed-lines warning), the control totals, the lot line's lots dialog, the lines recomputed, the
// totals dialog shown by the totals class, then the voucher's number taken and its stock posting, audit
// row and number's recording run as one batch.
//     relvanta-recorrido <database file> <results file> [<type> <letter> <system> [OTRAVEZ]]
// (the voucher type posted, "FC" "A" "VENTAS" when not given; the totals are always an invoice "A"'s). With
// OTRAVEZ the window then runs the same batch again, as a save pressed twice would, its refusal shown in the
// runner's box.
// After each step one line is appended to the results file, so a test can wait for the step's end:
//     CONSULTA <number>|<complement>
//     CARGA <0|1> <lines a page> <article lines> <pages>
//     CONTROL <description>|<items>|<quantity>     (one per control-totals row)
//     LOTES <result> <lots list> <quantities list>
//     LINEAS <total of line 1>|<line 2>|<line 3>
//     TOTALES <ACEPTADO|CANCELADO> mDescuento mImporteDescuento mNetoGravado mImporteIVA mTotal mTotalCobrado mTienePagos
//     NUMERO <branch, number and letter>
//     LOTE <0|1 failed> <error number> <description>
//     OTRAVEZ <0|1 failed> <error number> <description>   (with OTRAVEZ, once its box is answered)
//     FIN
// A step that cannot go on writes "FALLO <why>" and the program ends.
// After every key or click handled, and whenever a window shows, the results file's name plus ".pantalla"
// is rewritten whole with what the active window shows (points in its client area):
//     activa <title>
//     mensaje <text>                                  a message box showing
//     item <order number> <x> <y>                      the lookup's list items
//     celda <row> <x> <y> <lot>|<quantity>            the lots dialog's rows (the point: the quantity cell)
//     actual <row> <col> | foco <name>                 its current cell and focused control
//     editor <visible 0/1> <text>                      the lots dialog's cell editor
//     tab <n> | foco <name> | caja <DataField> <text> | descuento <x> <y>     the totals dialog
//     pago <row> <account>|<description>|<amount>     its payment rows
//     pagoeditor <visible 0/1> <data field>|<text>
//     cortado <window title>: <text>                   every caption seen so far that could not be read whole
#include "ConexionPrueba.h"
#include "VentanaComprobanteEnPantalla.h"
#include "framework/EjecutorSql.h"
#include "framework/ModGlobal.h"
#include "platform/BarraEstado.h"
#include "platform/ControlesFormulario.h"
#include "platform/FlexGrid.h"
#include "platform/MensajesEnVentanas.h"
#include "platform/Pestanas.h"
#include "platform/VistaLista.h"
#include "support/TextosCortados.h"
#include "vouchers/numbering/CargaCpte.h"
#include "vouchers/detail/ConsultaComprobante.h"
#include "vouchers/detail/ListaConsulta.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/lots/FrmCargaLotesySeries.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/ast.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/totals/clsTotales.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QSet>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace A = GrillaArticulos;

namespace {

// The voucher window, its control totals with every row of theirs.
struct Ventana : VentanaComprobanteEnPantalla {
    Ventana() { MSFlexGrid4->Rows(GrillaTotalizador::kFilas); }
};

// The middle of a grid cell, in its window's client area. Only the first fixed row and column sit in the
// view's headers; any further fixed ones are cells of the view.
QPoint CentroCelda(FlexGrid& g, int r, int c) {
    QTableView* v = g.Vista();
    const QRect rect = v->visualRect(v->model()->index(r - std::min(g.FixedRows(), 1), c - std::min(g.FixedCols(), 1)));
    return v->viewport()->mapTo(g.window(), rect.center());
}

class Observador : public QObject {
public:
    explicit Observador(QString ruta) : ruta_(std::move(ruta)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto t = e->type();
        const bool entrada = t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::MouseButtonRelease;
        // A window's first paint after it shows (laid out by then); not every paint: reading the captions
        // can ask for one, which would never let the program rest.
        bool primeraPintura = false;
        if (o->isWidgetType()) {
            QWidget* w = static_cast<QWidget*>(o);
            if (t == QEvent::Hide && w->isWindow()) pintadas_.remove(w);
            if (t == QEvent::Paint && !pintadas_.contains(w->window())) {
                pintadas_.insert(w->window());
                primeraPintura = true;
            }
        }
        // The lookup's rows come after its window shows: each batch of them is written too.
        if (t == QEvent::Show)
            if (auto* d = qobject_cast<FrmConsComprobantes*>(o); d && !consultas_.contains(d)) {
                consultas_.insert(d);
                connect(&d->ListView1->Modelo(), &QAbstractItemModel::rowsInserted, this, [this] { Pedir(); });
                connect(d, &QObject::destroyed, this, [this, d] { consultas_.remove(d); });
            }
        if (entrada || primeraPintura || t == QEvent::Show || t == QEvent::WindowActivate || t == QEvent::FocusIn)
            Pedir();
        return false;
    }

private:
    void Pedir() {
        if (pendiente_) return;
        pendiente_ = true;
        QTimer::singleShot(0, this, [this] { Escribir(); });
    }
    QSet<QObject*> consultas_;

public:

private:
    void Escribir() {
        pendiente_ = false;
        QString t;
        QWidget* activa = QApplication::activeWindow();
        t += QStringLiteral("activa ") + (activa ? activa->windowTitle() : QString()) + u'\n';
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible()) continue;
            for (const QString& c : TextosCortados(w)) cortados_.insert(w->windowTitle() + QStringLiteral(": ") + c);
        }
        if (auto* m = qobject_cast<QMessageBox*>(activa))
            t += QStringLiteral("mensaje ") + QString(m->text()).replace(u'\r', u' ').replace(u'\n', u' ') + u'\n';
        if (auto* d = qobject_cast<FrmConsComprobantes*>(activa)) Consulta(*d, t);
        if (auto* d = dynamic_cast<FrmCargaLotesySeries*>(activa)) Lotes(*d, t);
        if (auto* d = dynamic_cast<FrmMvVentasTotales*>(activa)) Totales(*d, t);
        for (const QString& c : cortados_) t += QStringLiteral("cortado ") + c + u'\n';
        if (t == ultimo_) return;
        ultimo_ = t;
        EscribirEntero(ruta_, t);
    }
    static void Consulta(FrmConsComprobantes& d, QString& t) {
        ListaConsulta& lista = *d.ListView1;
        for (int i = 0; i < lista.ListItems().Count(); ++i) {
            const QRect r = lista.RectFila(i);
            if (r.isEmpty()) continue;
            const QPoint c = lista.viewport()->mapTo(&d, QPoint(r.left() + lista.columnWidth(0) + 20, r.center().y()));
            t += QStringLiteral("item %1 %2 %3\n").arg(lista.Modelo().Texto(i, 1).toString()).arg(c.x()).arg(c.y());
        }
    }
    static void Lotes(FrmCargaLotesySeries& d, QString& t) {
        FlexGrid& g = *d.MSFlexGrid1;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            const QPoint p = CentroCelda(g, r, 3);
            t += QStringLiteral("celda %1 %2 %3 %4|%5\n").arg(r).arg(p.x()).arg(p.y()).arg(g.TextMatrix(r, 0), g.TextMatrix(r, 3));
        }
        t += QStringLiteral("actual %1 %2\n").arg(g.Row()).arg(g.Col());
        const QWidget* foco = QApplication::focusWidget();
        t += QStringLiteral("foco %1\n").arg(foco ? foco->objectName() : QString());
        t += QStringLiteral("editor %1 %2\n").arg(d.TxtEdit->Visible() ? 1 : 0).arg(d.TxtEdit->Text());
    }
    static void Totales(FrmMvVentasTotales& d, QString& t) {
        t += QStringLiteral("tab %1\n").arg(d.SSTab1->Tab());
        QWidget* foco = QApplication::focusWidget();
        QString nombre;
        if (auto* c = dynamic_cast<TextBox*>(foco); c && !c->DataField().isEmpty())
            nombre = c->DataField();
        else if (foco)
            nombre = foco->objectName();
        t += QStringLiteral("foco %1\n").arg(nombre);
        for (const char* c : {"PorcentDescuento", "ImpDescuento", "NetoGravado", "ImporteIVA", "TOTAL"})
            t += QStringLiteral("caja %1 %2\n").arg(QString::fromLatin1(c), d.Campo(QString::fromLatin1(c)).Text());
        const QWidget* caja = &d.Campo(QStringLiteral("PorcentDescuento"));
        if (caja->isVisible()) {
            const QPoint c = caja->mapTo(&d, caja->rect().center());
            t += QStringLiteral("descuento %1 %2\n").arg(c.x()).arg(c.y());
        }
        const FlexGrid& g = *d.MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r)
            t += QStringLiteral("pago %1 ").arg(r) +
                 QStringList{g.TextMatrix(r, 0), g.TextMatrix(r, 1), g.TextMatrix(r, 7)}.join(u'|') + u'\n';
        t += QStringLiteral("actual %1 %2\n").arg(g.Row()).arg(g.Col());
        t += QStringLiteral("pagoeditor %1 ").arg(d.txtEdit2->Visible() ? 1 : 0) + d.txtEdit2->DataField() + u'|' +
             d.txtEdit2->Text() + u'\n';
    }

    QString ruta_, ultimo_;
    bool pendiente_ = false;
    QSet<QString> cortados_;
    QSet<const QWidget*> pintadas_;
};

class Salida {
public:
    explicit Salida(QString ruta) : f_(std::move(ruta)) {}
    bool operator()(const QString& linea) {
        if (!f_.open(QIODevice::Append | QIODevice::Text)) return false;
        f_.write((linea + u'\n').toUtf8());
        f_.close();
        return true;
    }

private:
    QFile f_;
};

QString Nombre(ClsCmnCptes::ResultadoPedido r) {
    switch (r) {
    case ClsCmnCptes::ResultadoPedido::Aceptado: return QStringLiteral("ACEPTADO");
    case ClsCmnCptes::ResultadoPedido::Cancelado: return QStringLiteral("CANCELADO");
    case ClsCmnCptes::ResultadoPedido::Rechazado: return QStringLiteral("RECHAZADO");
    case ClsCmnCptes::ResultadoPedido::SinDialogo: return QStringLiteral("SINDIALOGO");
    }
    return QString();
}

int Recorrer(Ventana& v, ClsCmnCptes& cptes, clsTotales& totales, Salida& escribir, const QString& tc,
             const QString& letraCpte, const QString& sistema, bool otraVez) {
    const auto fallo = [&](const QString& por) {
        escribir(QStringLiteral("FALLO ") + por);
        return 5;
    };
    FlexGrid &tareas = *v.MSFlexGrid1, &articulos = *v.MSFlexGrid2, &otros = *v.MSFlexGrid3;

    // The pending orders' lookup.
    QString numero, complemento, proveedor;
    cptes.ConsultaComprobante(QStringLiteral("NP/PENDIENTES"), numero, {}, complemento, proveedor);
    escribir(QStringLiteral("CONSULTA ") + numero + u'|' + complemento);
    if (numero.isEmpty()) return fallo(QStringLiteral("no order chosen"));

    // The order loaded for an invoice "A"; the complement as the lookup handed it back.
    FilaCampos cabecera;
    QString letra = QStringLiteral("A");
    int reparto = 0;
    const ResultadoCarga carga = cptes.AsignarDatosComprobante(
        QStringLiteral("NP"), numero, complemento, tareas, articulos, otros, true, &cabecera, false,
        QStringLiteral("P1"), reparto, false, FiltroTareas{}, QStringLiteral("FC"), letra);
    escribir(QStringLiteral("CARGA %1 %2 %3 %4")
                 .arg(carga ? 1 : 0)
                 .arg(carga.LineasPorHoja)
                 .arg(carga.LineasArticulos)
                 .arg(carga.Hojas));
    if (!carga) return fallo(QStringLiteral("the order did not load"));

    // The control totals of the articles' tab.
    v.SSTab1->TabVisible(0, false);
    v.SSTab1->TabVisible(1, true);
    v.SSTab1->TabVisible(2, false);
    cptes.TotalizadorControl(tareas, articulos, otros, *v.MSFlexGrid4, *v.SSTab1, false, false);
    for (int f = 1; f < v.MSFlexGrid4->Rows(); ++f)
        escribir(QStringLiteral("CONTROL ") + v.MSFlexGrid4->TextMatrix(f, 0) + u'|' + v.MSFlexGrid4->TextMatrix(f, 1) +
                 u'|' + v.MSFlexGrid4->TextMatrix(f, 2));

    // The lot line's lots, kept in the line's columns as the voucher window keeps them.
    double cantidad = articulos.TextMatrix(1, A::Cantidad).toDouble();
    QString deposito = articulos.TextMatrix(1, A::Deposito), lotes, series;
    const auto r = cptes.PideSerieLote_Salidas(articulos, articulos.TextMatrix(1, A::Articulo),
                                               articulos.TextMatrix(1, A::Descripcion), cantidad,
                                               articulos.TextMatrix(1, A::AuxNroLote),
                                               articulos.TextMatrix(1, A::AuxNroSerie), lotes, series, true, false,
                                               false, &deposito, true);
    escribir(QStringLiteral("LOTES ") + Nombre(r) + u' ' + lotes + u' ' + series);
    if (r != ClsCmnCptes::ResultadoPedido::Aceptado) return fallo(QStringLiteral("no lots"));
    articulos.TextMatrix(1, A::AuxNroLote, lotes);
    articulos.TextMatrix(1, A::AuxNroSerie, series);

    // Every line's totals again on the invoice's letter.
    QStringList lineas;
    for (int f = 1; f < articulos.Rows(); ++f) {
        if (articulos.TextMatrix(f, A::Articulo).isEmpty()) continue;
        QString l = QStringLiteral("A");
        totales.TotalizaLineaArticulos(articulos, f, l, articulos.TextMatrix(f, A::Articulo));
        lineas << articulos.TextMatrix(f, A::Total);
    }
    escribir(QStringLiteral("LINEAS ") + lineas.join(u'|'));

    // The totals dialog shown by the class, for an invoice "A" of a registered customer.
    totales.Totalizar(&tareas, &articulos, &otros, QStringLiteral("1"), QStringLiteral("A"), false, false, false, true,
                      QStringLiteral("NOENVIADO"), QString(), false, QString(), QString(), false, QStringLiteral("FC"),
                      QStringLiteral("0001"));
    escribir(QStringList{totales.Aceptar ? QStringLiteral("TOTALES ACEPTADO") : QStringLiteral("TOTALES CANCELADO"),
                         QString::number(totales.mDescuento), totales.mImporteDescuento.ToString(),
                         totales.mNetoGravado.ToString(), totales.mImporteIVA.ToString(), totales.mTotal.ToString(),
                         totales.mTotalCobrado.ToString(), totales.mTienePagos ? QStringLiteral("1") : QStringLiteral("0")}
                 .join(u' '));
    if (!totales.Aceptar) return fallo(QStringLiteral("the totals were not accepted"));

    // The number taken, then the stock posting, its audit row and the number's recording as one batch. The
    // window sets each line's switches and cost before posting.
    gCaja = QStringLiteral("1");
    gPeriodo = 2026;
    const char* costos[] = {"6", "15", "20"};
    for (int f = 1; f <= 3; ++f) {
        articulos.TextMatrix(f, A::AuxPideSerie, QStringLiteral("0"));
        articulos.TextMatrix(f, A::AuxPideTalle, QStringLiteral("0"));
        articulos.TextMatrix(f, A::Auxesperecedero, QStringLiteral("0"));
        articulos.TextMatrix(f, A::UnidadBase, QStringLiteral("UN"));
        articulos.TextMatrix(f, A::CostoUnitario, QString::fromLatin1(costos[f - 1]));
    }
    QString suc, nro, letraNumero = letraCpte;
    if (!TomarNumeroComprobante(tc, suc, nro, letraNumero, QStringLiteral("   1")))
        return fallo(QStringLiteral("no number"));
    const QString sucNroLetra = suc + nro + letraNumero;
    escribir(QStringLiteral("NUMERO ") + sucNroLetra);
    QString fecha = QStringLiteral("2026-12-14"), depositoStock = QStringLiteral("1"), destino, motivo, tcOrigen,
            cpteOrigen, cuenta = QStringLiteral("C002"), tecnico = QStringLiteral("Null"), loteFijo, aduana, loteOrigen,
            vendedor, stock;
    bool error = false;
    cptes.ActualizaStock(articulos, tc, sucNroLetra, QStringLiteral("0"), fecha, depositoStock, destino, motivo,
                         tcOrigen, cpteOrigen, false, cuenta, true, stock, error, tecnico, loteFijo, aduana, loteOrigen,
                         0, false, vendedor, 0);
    if (error) return fallo(QStringLiteral("the stock posting was refused"));
    QString auditoria;
    if (!cptes.ActualizaBuchon(tc, sucNroLetra, QStringLiteral("0"), true, false, true, auditoria, QString()))
        return fallo(QStringLiteral("no audit row"));
    QString tipo = tc, registro;
    const QString siguiente = QStringLiteral("%1").arg(nro.toLongLong() + 1, 8, 10, QLatin1Char('0'));
    if (!ActualizaNumeroComprobante(tipo, sistema, suc, siguiente, letraNumero, true, registro))
        return fallo(QStringLiteral("the number's recording was refused"));
    // The batch run by the statement runner, its outcome written on one line under `clave`; whether it failed.
    const auto correr = [&](const QString& clave, bool mostrar) {
        bool fallido = false;
        qint32 numeroError = 0;
        QString texto, descripcion;
        GActualizarDatoScript({stock, auditoria, registro}, fallido, numeroError, false, false, texto, descripcion,
                              mostrar);
        escribir(clave + QStringLiteral(" %1 %2 ").arg(fallido ? 1 : 0).arg(numeroError) +
                 QString(descripcion).replace(u'\r', u' ').replace(u'\n', u' '));
        return fallido;
    };
    const bool falloLote = correr(QStringLiteral("LOTE"), false);
    if (otraVez) correr(QStringLiteral("OTRAVEZ"), true);
    escribir(QStringLiteral("FIN"));
    return falloLote ? 6 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc < 3 || (argc > 3 && argc < 6)) {
        std::fprintf(stderr, "uso: relvanta-recorrido <base> <resultados> [<tipo> <letra> <sistema> [OTRAVEZ]]\n");
        return 2;
    }
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    gCantidadDecimales = QStringLiteral("2");
    gMaxDto = Moneda(50);
    const QString tc = argc > 3 ? QString::fromLatin1(argv[3]) : QStringLiteral("FC");
    const QString letra = argc > 3 ? QString::fromLatin1(argv[4]) : QStringLiteral("A");
    const QString sistema = argc > 3 ? QString::fromLatin1(argv[5]) : QStringLiteral("VENTAS");

    Salida escribir(QString::fromLocal8Bit(argv[2]));
    Observador observador(QString::fromLocal8Bit(argv[2]) + QStringLiteral(".pantalla"));
    app.installEventFilter(&observador);
    Ventana ventana;
    ventana.forma.show();
    ClsCmnCptes cptes;
    clsTotales totales;
    const bool otraVez = argc > 6 && QString::fromLatin1(argv[6]) == QLatin1String("OTRAVEZ");
    return Recorrer(ventana, cptes, totales, escribir, tc, letra, sistema, otraVez);
}
