// A stand-in voucher window for the voucher lookup dialog on a real screen: it asks the voucher class for
// a purchase order ("OC") and then for a pending delivery note ("RM/PENDIENTES"), as a user would pick them.
//     relvanta-consulta <database file> <results file>
// After each lookup it appends "<type> <number>|<complement>|<supplier>" as a line to the results file.
// Whenever the dialog's list is painted, where its controls, headers and items are drawn (in the window's
// client area) and the captions that cannot be read whole go to the results file's name plus ".pantalla":
//     NOMBRE x y | ENCABEZADO c x y | ITEM <order number> x y checkX checkY | CORTADO <text>
// items in the list's current order.
#include "ConexionPrueba.h"
#include "platform/VistaLista.h"
#include "support/TextosCortados.h"
#include "vouchers/detail/ConsultaComprobante.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionViewItem>

#include <cstdio>

namespace {

class Pantalla : public QObject {
public:
    explicit Pantalla(QString ruta) : ruta_(std::move(ruta)) {}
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
        VistaLista& lista = *d.ListView1;
        const auto en = [&](const QWidget* w, QPoint p) { return w->mapTo(&d, p); };
        QString t;
        const QPoint nombre = en(d.TxtNombre, d.TxtNombre->rect().center());
        t += QStringLiteral("NOMBRE %1 %2\n").arg(nombre.x()).arg(nombre.y());
        QHeaderView* h = lista.header();
        for (int c = 0; c < h->count(); ++c) {
            const QPoint p = en(h->viewport(), QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
            t += QStringLiteral("ENCABEZADO %1 %2 %3\n").arg(c).arg(p.x()).arg(p.y());
        }
        for (int i = 0; i < lista.topLevelItemCount(); ++i) {
            QTreeWidgetItem* it = lista.topLevelItem(i);
            const QRect r = lista.visualItemRect(it);
            if (r.isEmpty()) continue;
            QStyleOptionViewItem opt;
            opt.initFrom(lista.viewport());
            opt.rect = QRect(r.left(), r.top(), lista.columnWidth(0), r.height());
            opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay |
                           QStyleOptionViewItem::HasDecoration;
            opt.decorationSize = lista.iconSize();
            opt.text = it->text(0);
            opt.icon = it->icon(0);
            const QRect marca = lista.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, &lista);
            const QPoint centro = en(lista.viewport(), QPoint(r.left() + lista.columnWidth(0) + 20, r.center().y()));
            const QPoint cm = en(lista.viewport(), marca.center());
            t += QStringLiteral("ITEM %1 %2 %3 %4 %5\n").arg(it->text(2)).arg(centro.x()).arg(centro.y()).arg(cm.x()).arg(cm.y());
        }
        for (const QString& c : TextosCortados(&d)) t += QStringLiteral("CORTADO ") + c + u'\n';
        if (t == ultimo_) return;
        ultimo_ = t;
        QFile f(ruta_);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) f.write(t.toUtf8());
    }
    QString ruta_, ultimo_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "uso: relvanta-consulta <base> <resultados>\n");
        return 2;
    }
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    QFile salida(QString::fromLocal8Bit(argv[2]));
    Pantalla pantalla(salida.fileName() + QStringLiteral(".pantalla"));
    app.installEventFilter(&pantalla);
    ClsCmnCptes cptes;
    for (const QString tipo : {QStringLiteral("OC"), QStringLiteral("RM/PENDIENTES")}) {
        QString numero, complemento, proveedor;
        cptes.ConsultaComprobante(tipo, numero, {}, complemento, proveedor);
        if (!salida.open(QIODevice::Append | QIODevice::Text)) return 4;
        salida.write((tipo + u' ' + numero + u'|' + complemento + u'|' + proveedor + u'\n').toUtf8());
        salida.close();
    }
    return 0;
}
