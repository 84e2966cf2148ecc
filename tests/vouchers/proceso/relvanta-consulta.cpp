// A stand-in voucher window for the voucher lookup dialog on a real screen: it asks the voucher class for
// a purchase order ("OC"), then for a pending delivery note ("RM/PENDIENTES"), then for an invoice ("FC"),
// as a user would pick them.
//     relvanta-consulta <database file> <results file> [microseconds each row read waits]
// After each lookup it appends "<type> <number>|<complement>|<supplier>" as a line to the results file.
//     relvanta-consulta <database file> <results file> RECEPCION
// stands for a purchase window instead, twice: a supplier's delivery note ("RMC") chosen in the lookup, loaded from
// its supplier's header, a box asking whether to save it with one more of its first line, and then its stock saved
// again in one batch (its supplier's rows removed first, the posting naming the supplier), a refusal shown in the
// runner's box. It appends "CONSULTA <number>|<supplier>", "CARGA <0|1> <first line's quantity>" and
// "GUARDADO <0 | 1 <description> | NO>".
// Whenever the dialog's list is painted, and every 50 ms while it is open, where its controls, headers and
// items are drawn (in the window's client area), how its fill goes and the captions that cannot be read
// whole go to the results file's name plus ".pantalla":
//     NOMBRE x y | ENCABEZADO c x y | ITEM <column 2> x y checkX checkY | CORTADO <text>
//     FILAS <items in the list> | LLENANDO 0|1 | PROGRESO 0|1
// items on screen, in the list's current order.
#include "ConexionPrueba.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "framework/EjecutorSql.h"
#include "platform/FlexGrid.h"
#include "platform/MensajesEnVentanas.h"
#include "support/TextosCortados.h"
#include "vouchers/detail/ConsultaComprobante.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/detail/ListaConsulta.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <QApplication>
#include <QFile>
#include <QTimer>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

namespace {

class Pantalla : public QObject {
public:
    explicit Pantalla(QString ruta) : ruta_(std::move(ruta)) {
        // Rows that join below the rows on screen repaint nothing: the fill's state is written now and then.
        auto* reloj = new QTimer(this);
        connect(reloj, &QTimer::timeout, this, [this] {
            if (auto* d = qobject_cast<FrmConsComprobantes*>(QApplication::activeWindow()); d && d->isVisible()) Escribir(*d);
        });
        reloj->start(50);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        auto* d = qobject_cast<FrmConsComprobantes*>(w->window());
        if (!d || !d->isVisible() || (w != d->ListView1->viewport() && w != d->ListView1->header()->viewport()))
            return false;
        Escribir(*d);
        return false;
    }

private:
    void Escribir(FrmConsComprobantes& d) {
        ListaConsulta& lista = *d.ListView1;
        const auto en = [&](const QWidget* w, QPoint p) { return w->mapTo(&d, p); };
        QString t;
        const QPoint nombre = en(d.TxtNombre, d.TxtNombre->rect().center());
        t += QStringLiteral("NOMBRE %1 %2\n").arg(nombre.x()).arg(nombre.y());
        QHeaderView* h = lista.header();
        for (int c = 0; c < h->count(); ++c) {
            const QPoint p = en(h->viewport(), QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
            t += QStringLiteral("ENCABEZADO %1 %2 %3\n").arg(c).arg(p.x()).arg(p.y());
        }
        // Only the rows on screen, from the first one down: a pass over tens of thousands of rows at every
        // tick would hold the window's own events up.
        const int primera = std::max(0, lista.rowAt(0));
        for (int i = primera; i < lista.ListItems().Count(); ++i) {
            const QRect r = lista.RectFila(i);
            if (r.isEmpty()) break;
            QStyleOptionViewItem opt;
            opt.initFrom(lista.viewport());
            opt.rect = QRect(r.left(), r.top(), lista.columnWidth(0), r.height());
            opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                           QStyleOptionViewItem::HasDecoration;
            opt.decorationSize = lista.iconSize();
            opt.text = lista.Modelo().Texto(i, 0).toString();
            const QRect marca = lista.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &lista);
            const QPoint centro = en(lista.viewport(), QPoint(r.left() + lista.columnWidth(0) + 20, r.center().y()));
            const QPoint cm = en(lista.viewport(), marca.center());
            t += QStringLiteral("ITEM %1 %2 %3 %4 %5\n")
                     .arg(lista.Modelo().Texto(i, 2).toString())
                     .arg(centro.x())
                     .arg(centro.y())
                     .arg(cm.x())
                     .arg(cm.y());
        }
        t += QStringLiteral("FILAS %1\nLLENANDO %2\nPROGRESO %3\n")
                 .arg(lista.ListItems().Count())
                 .arg(d.Llenando() ? 1 : 0)
                 .arg(d.ProgresoVisible() ? 1 : 0);
        for (const QString& c : TextosCortados(&d)) t += QStringLiteral("CORTADO ") + c + u'\n';
        if (t == ultimo_) return;
        ultimo_ = t;
        EscribirEntero(ruta_, t);
    }
    QString ruta_, ultimo_;
};

void Anotar(QFile& salida, const QString& linea) {
    if (!salida.open(QIODevice::Append | QIODevice::Text)) return;
    salida.write((linea + u'\n').toUtf8());
    salida.close();
}

// The purchase window's road, twice (see the head of the file).
int Recepciones(QFile& salida) {
    namespace A = GrillaArticulos;
    ClsCmnCptes cptes;
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        QString numero, complemento, proveedor;
        cptes.ConsultaComprobante(QStringLiteral("RMC"), numero, {}, complemento, proveedor);
        Anotar(salida, QStringLiteral("CONSULTA ") + numero + u'|' + proveedor);
        if (numero.isEmpty()) return 5;
        FlexGrid tareas(nullptr, QStringLiteral("MSFlexGrid1")), articulos(nullptr, QStringLiteral("MSFlexGrid2")),
            otros(nullptr, QStringLiteral("MSFlexGrid3"));
        for (auto [g, columnas] : {std::pair{&tareas, int(GrillaTareas::kColumnas)}, std::pair{&articulos, int(A::kColumnas)},
                                   std::pair{&otros, int(GrillaOtrosConceptos::kColumnas)}}) {
            g->Cols(columnas);
            g->Rows(2);
            g->FixedRows(1);
            g->FixedCols(0);
        }
        int reparto = 0;
        QString letra;
        const ResultadoCarga r = cptes.AsignarDatosComprobante(QStringLiteral("RMC"), numero, complemento, tareas, articulos,
                                                               otros, true, nullptr, true, proveedor, reparto, false, {},
                                                               QStringLiteral("RMC"), letra);
        const double cantidad = vb::Val(articulos.TextMatrix(1, A::Cantidad));
        Anotar(salida, QStringLiteral("CARGA %1 %2").arg(r.Estado == EstadoCarga::Completa ? 0 : 1).arg(cantidad));
        if (ServicioMensajes::MsgBox(QStringLiteral("¿Guarda la recepción %1 de %2 con una unidad más?").arg(numero, proveedor),
                                     vb::vbYesNo | vb::vbQuestion, QStringLiteral("Recepción")) != vb::vbYes) {
            Anotar(salida, QStringLiteral("GUARDADO NO"));
            continue;
        }
        articulos.TextMatrix(1, A::Cantidad, QString::number(cantidad + 1));
        QString sql = QStringLiteral("DELETE FROM V_MV_STOCK WHERE TC = ' RMC' AND IdComprobante = '%1' AND CuentaCpte = '%2'")
                          .arg(numero, proveedor);
        QString fecha = QStringLiteral("2026-12-14"), deposito = QStringLiteral("1"), destino, motivo, tcOrigen, cpteOrigen,
                cuenta = proveedor, tecnico = QStringLiteral("Null"), loteFijo, aduana, loteOrigen, vendedor;
        bool error = false;
        cptes.ActualizaStock(articulos, QStringLiteral("RMC"), numero, QString(), fecha, deposito, destino, motivo, tcOrigen,
                             cpteOrigen, false, cuenta, true, sql, error, tecnico, loteFijo, aduana, loteOrigen, 0, false,
                             vendedor, 0);
        if (error) {
            Anotar(salida, QStringLiteral("GUARDADO 1 ") + ServicioMensajes::Mostrados().back().texto);
            continue;
        }
        bool fallo = false;
        qint32 nativo = 0;
        QString texto, descripcion;
        GActualizarDatoScript({sql}, fallo, nativo, false, false, texto, descripcion, true);
        Anotar(salida, fallo ? QStringLiteral("GUARDADO 1 ") + descripcion.trimmed() : QStringLiteral("GUARDADO 0"));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc < 3) {
        std::fprintf(stderr, "uso: relvanta-consulta <base> <resultados>\n");
        return 2;
    }
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    QFile salida(QString::fromLocal8Bit(argv[2]));
    Pantalla pantalla(salida.fileName() + QStringLiteral(".pantalla"));
    app.installEventFilter(&pantalla);
    if (argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("RECEPCION")) return Recepciones(salida);
    if (argc > 3) {
        const int pausa = QString::fromLocal8Bit(argv[3]).toInt();
        FrmConsComprobantes::PausaLecturaPrueba = [pausa] { std::this_thread::sleep_for(std::chrono::microseconds(pausa)); };
    }
    ClsCmnCptes cptes;
    for (const QString& tipo : {QStringLiteral("OC"), QStringLiteral("RM/PENDIENTES"), QStringLiteral("FC")}) {
        QString numero, complemento, proveedor;
        cptes.ConsultaComprobante(tipo, numero, {}, complemento, proveedor);
        if (!salida.open(QIODevice::Append | QIODevice::Text)) return 4;
        salida.write((tipo + u' ' + numero + u'|' + complemento + u'|' + proveedor + u'\n').toUtf8());
        salida.close();
    }
    return 0;
}
