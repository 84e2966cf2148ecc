// A stand-in voucher window for the voucher lookup dialog on a real screen: it asks the voucher class for
// a purchase order ("OC"), then for a pending delivery note ("RM/PENDIENTES"), then for an invoice ("FC"),
// as a user would pick them.
//     relvanta-consulta <database file> <results file> [microseconds each row read waits]
// After each lookup it appends "<type> <number>|<complement>|<supplier>" as a line to the results file.
// Whenever the dialog's list is painted, and every 50 ms while it is open, where its controls, headers and
// items are drawn (in the window's client area), how its fill goes and the captions that cannot be read
// whole go to the results file's name plus ".pantalla":
//     NOMBRE x y | ENCABEZADO c x y | ITEM <column 2> x y checkX checkY | CORTADO <text>
//     FILAS <items in the list> | LLENANDO 0|1 | PROGRESO 0|1
// items on screen, in the list's current order.
#include "ConexionPrueba.h"
#include "platform/MensajesEnVentanas.h"
#include "support/TextosCortados.h"
#include "vouchers/detail/ConsultaComprobante.h"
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
