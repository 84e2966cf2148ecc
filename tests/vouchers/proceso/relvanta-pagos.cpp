// A stand-in voucher window for the totals dialog's payment tab on a real screen: a sale of 100.00 (or the
// total given) with no VAT, the dialog shown on its payment tab as the totals class shows it, and what an
// accept hands back.
//     relvanta-pagos <database file> <results file> [<total, written with a point>]
// After every key or click handled (and whenever a window is shown) the results file is rewritten with:
//     activa <title of the active window>
//     fila <r> <cell 0>|<cell 1>|...|<cell 17>        every data row of the payment grid
//     actual <row> <column>
//     editor <visible 0/1> <data field>|<text>
//     cajas <Comprobantes>|<Total Medios de Pago>|<Anticipos>|<Descuentos>|<Anticipo a Generar>
//     retenciones <VAT>|<gross income>|<income tax>
//     celda <r> <c> <x> <y>                           where to click cells 0 and 7 of each row shown, in
//                                                     the dialog's client coordinates
//     punto <control> <x> <y>                         the same for the discounts granted
//     mostradas <title>|<title>|...                   every window shown so far, in the order shown
//     visibles <title>|<title>|...                    the windows showing now
//     mensaje <text>                                  every message shown so far (answered by its default)
//     cortado <text>                                  every caption seen that could not be read whole
// Once the dialog closes the file is written a last time with, besides, what the caller reads back:
//     registro <pAcepto>|<pCargoMediosDePago>|<mTotalRetIVA>|<mTotalRetIB>|<mTotalRetGan>
//     cobro <mTotalCobrado>|<mTotalDescuentos>|<mTotalAnticipo>
// The program ends when the dialog is closed, printing "ACEPTO 0/1".
#include "ConexionPrueba.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "platform/MensajesEnVentanas.h"
#include "support/TextosCortados.h"
#include "vouchers/payments/FrmMvVentasTotales.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTableView>
#include <QSet>
#include <QTimer>

#include <cstdio>

namespace {

class Observador : public QObject {
public:
    Observador(FrmMvVentasTotales& d, QString ruta) : d_(d), ruta_(std::move(ruta)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto t = e->type();
        const bool entrada = t == QEvent::KeyPress || t == QEvent::KeyRelease || t == QEvent::MouseButtonRelease;
        if (t == QEvent::Show && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow())
            mostradas_ << static_cast<QWidget*>(o)->windowTitle();
        if ((entrada || t == QEvent::Show || t == QEvent::Hide || t == QEvent::WindowActivate || t == QEvent::FocusIn) &&
            !pendiente_) {
            pendiente_ = true;
            QTimer::singleShot(0, this, [this] { Escribir(); });
        }
        return false;
    }
    void Escribir() {
        pendiente_ = false;
        QString t;
        QWidget* activa = QApplication::activeWindow();
        t += QStringLiteral("activa ") + (activa ? activa->windowTitle() : QString()) + u'\n';
        t += QStringLiteral("mostradas ") + mostradas_.join(u'|') + u'\n';
        QStringList visibles;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) visibles << w->windowTitle();
        t += QStringLiteral("visibles ") + visibles.join(u'|') + u'\n';
        const FlexGrid& g = *d_.MSFlexGrid2;
        for (int r = 1; r < g.Rows(); ++r) {
            QStringList celdas;
            for (int c = 0; c < g.Cols(); ++c) celdas << g.TextMatrix(r, c);
            t += QStringLiteral("fila %1 ").arg(r) + celdas.join(u'|') + u'\n';
        }
        t += QStringLiteral("actual %1 %2\n").arg(g.Row()).arg(g.Col());
        t += QStringLiteral("editor %1 ").arg(d_.txtEdit2->Visible() ? 1 : 0) + d_.txtEdit2->DataField() + u'|' +
             d_.txtEdit2->Text() + u'\n';
        t += QStringLiteral("cajas ") +
             QStringList{d_.TxtTot_Debitos->Text(), d_.TxtTot_Cobrado->Text(), d_.TxtTot_Creditos->Text(),
                         d_.TxtTot_Descuentos->Text(), d_.TxtAnticipo->Text()}
                 .join(u'|') +
             u'\n';
        const RegistroTotales& r = d_.Registro();
        t += QStringLiteral("retenciones %1|%2|%3\n")
                 .arg(r.mTotalRetIVA.ToString(2), r.mTotalRetIB.ToString(2), r.mTotalRetGan.ToString(2));
        if (cerrado_)
            t += QStringLiteral("registro %1|%2|%3|%4|%5\n")
                     .arg(r.pAcepto ? 1 : 0)
                     .arg(r.pCargoMediosDePago ? 1 : 0)
                     .arg(r.mTotalRetIVA.ToString(2), r.mTotalRetIB.ToString(2), r.mTotalRetGan.ToString(2));
        if (cerrado_)
            t += QStringLiteral("cobro %1|%2|%3\n")
                     .arg(r.mTotalCobrado.ToString(2), r.mTotalDescuentos.ToString(2), r.mTotalAnticipo.ToString(2));
        if (d_.isVisible()) {
            const QTableView* v = g.Vista();
            for (int f = 1; f < g.Rows(); ++f)
                for (int c : {0, 7}) {
                    const QRect celda = v->visualRect(v->model()->index(f - 1, c));
                    if (!celda.isValid() || !v->viewport()->rect().contains(celda.center())) continue;
                    const QPoint p = v->viewport()->mapTo(&d_, celda.center());
                    t += QStringLiteral("celda %1 %2 %3 %4\n").arg(f).arg(c).arg(p.x()).arg(p.y());
                }
            if (d_.TxtTot_Descuentos->isVisible()) {
                const QPoint p = d_.TxtTot_Descuentos->mapTo(&d_, d_.TxtTot_Descuentos->rect().center());
                t += QStringLiteral("punto TxtTot_Descuentos %1 %2\n").arg(p.x()).arg(p.y());
            }
        }
        for (const MensajeMostrado& m : ServicioMensajes::Mostrados()) t += QStringLiteral("mensaje ") + QString(m.texto).replace(u'\r', u' ').replace(u'\n', u' ') + u'\n';
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                for (const QString& c : TextosCortados(w)) cortados_.insert(c);
        for (const QString& c : cortados_) t += QStringLiteral("cortado ") + c + u'\n';
        EscribirEntero(ruta_, t);
    }

    void Cerrado() { cerrado_ = true; }

private:
    FrmMvVentasTotales& d_;
    bool cerrado_ = false;
    QString ruta_;
    bool pendiente_ = false;
    QSet<QString> cortados_;
    QStringList mostradas_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc < 3) {
        std::fprintf(stderr, "uso: relvanta-pagos <base> <resultados> [total]\n");
        return 2;
    }
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    // Every message is recorded and answered by its default, so a run never waits on a box; with
    // RV_CAJAS_REALES=1 the boxes show and wait for their keys (recorded only in the program's log).
    if (qEnvironmentVariableIntValue("RV_CAJAS_REALES") != 1)
        ServicioMensajes::Guionizar();

    RegistroTotales reg;
    reg.pParcial = reg.pNetoNoGravado = reg.pTotal =
        Moneda::DesdeTexto(argc > 3 ? QString::fromLatin1(argv[3]) : QStringLiteral("100"));
    // Every rate box holds a number, as the totals class leaves them: the accept can be reached.
    reg.pAlicIVA = reg.pAlicIVA2 = reg.pAlicIVA3 = QStringLiteral("0");
    reg.YaPaso = true;
    FrmMvVentasTotales d(reg);
    Observador obs(d, QString::fromLocal8Bit(argv[2]));
    app.installEventFilter(&obs);
    d.Show(vb::vbModal);
    obs.Cerrado();
    obs.Escribir();
    std::printf("ACEPTO %d\n", reg.pAcepto ? 1 : 0);
    std::fflush(stdout);
    return 0;
}
