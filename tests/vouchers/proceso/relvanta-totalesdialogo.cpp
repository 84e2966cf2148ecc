// A stand-in voucher window for the totals dialog on a real screen: a voucher of two articles at 500
// (net 1000 at 21 %) totalled by the totals class, whose record the dialog shows.
//     relvanta-totalesdialogo <database file> <results file> <rounds> [compra|manual|contado|recargo]
// ("compra": the same voucher taken as a purchase, whose nets and tax amounts are typed; "manual": a sale
// whose total is typed by hand; "contado": a cash invoice given a general discount of 10 by its caller;
// "recargo": instead, one article of 1000 at 10.5 % sold to a customer who owes the surcharge, with no
// configured decimals, so the amounts keep the workstation currency's; "letraB": instead, an invoice "B" of
// two lines priced by the line totals in the article grid, 7 at 3.30 from a list without VAT and 1.5 at 121
// with VAT less 10 % priced twice, each line's shown total going to the state file as "LINEA <n> <text>";
// "sinIva": instead, a company of VAT condition 5, which charges no VAT, and its voucher "C" of two lines of 100
// whose articles carry 21 % and 10.5 %, priced by the line totals, each line's shown total to the state file
// as in "letraB"; "sinIvaAlReves": the same lines, the one of 10.5 % first.)
// Each round shows a new dialog modal on the class's record and then appends
//     RONDA <n> ACEPTO <0|1> DESCUENTO <pDescuento> ALICIVA <pAlicIVA> TOTAL <pTotal> NETO <pNetoGravado>
//         IVA <pImporteIVA> COBRADO <mTotalCobrado> ANTICIPO <mTotalAnticipo>
// to the results file (one line), the payment totals as the record hands them to the class. While a dialog shows, what it looks like goes to the results file's name plus
// ".estado" whenever it changes: the current tab, the focused box (its data field, or the control's name),
// the texts of a few boxes, where the discounts granted box, the total, the untaxed net and the accept
// button are, the captions that cannot be read whole and the messages shown so far:
//     TAB <n> | FOCO <name> | <DataField> <text> | PUNTO <name> <x> <y> | CORTADO <text> | MENSAJE <text>
#include "ConexionPrueba.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/MensajesEnVentanas.h"
#include "platform/Pestanas.h"
#include "support/TextosCortados.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/totals/clsTotales.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>

#include <cstdio>

namespace A = GrillaArticulos;

namespace {

class Estado : public QObject {
public:
    explicit Estado(QString ruta) : ruta_(std::move(ruta)) {}
    void Ver(FrmMvVentasTotales* d) { d_ = d; }
    QStringList lineas;   // written as they are, before the boxes
    bool eventFilter(QObject* o, QEvent* e) override {
        // A message box shown over the dialog: its text is kept for the next write.
        if (e->type() == QEvent::Show && o->isWidgetType())
            if (auto* caja = qobject_cast<QMessageBox*>(static_cast<QWidget*>(o)->window()))
                if (!mensajes_.contains(caja->text()))
                    mensajes_ << caja->text();
        if ((e->type() == QEvent::Paint || e->type() == QEvent::FocusIn) && d_ && d_->isVisible() &&
            o->isWidgetType() && static_cast<QWidget*>(o)->window() == d_)
            Escribir();
        return false;
    }

private:
    void Escribir() {
        QString t = QStringLiteral("TAB %1\n").arg(d_->SSTab1->Tab());
        for (const QString& l : lineas) t += l + u'\n';
        QWidget* foco = QApplication::focusWidget();
        QString nombre;
        if (auto* c = dynamic_cast<TextBox*>(foco); c && !c->DataField().isEmpty())
            nombre = c->DataField();
        else if (foco)
            nombre = foco->objectName();
        t += QStringLiteral("FOCO %1\n").arg(nombre);
        for (const char* c : {"PorcentDescuento", "ImpDescuento", "NetoGravado", "NetoNoGravado", "AlicIva", "ImporteIVA", "TOTAL"})
            t += QStringLiteral("%1 %2\n").arg(QString::fromLatin1(c), d_->Campo(QString::fromLatin1(c)).Text());
        // The discounts granted of the payment tab: its text, and where to click it in the window.
        t += QStringLiteral("TxtTot_Descuentos %1\n").arg(d_->TxtTot_Descuentos->Text());
        t += QStringLiteral("TxtTot_Cobrado %1\nTxtAnticipo %2\n").arg(d_->TxtTot_Cobrado->Text(), d_->TxtAnticipo->Text());
        const std::pair<QString, QWidget*> puntos[] = {
            {QStringLiteral("TxtTot_Descuentos"), d_->TxtTot_Descuentos},
            {QStringLiteral("TOTAL"), &d_->Campo(QStringLiteral("TOTAL"))},
            {QStringLiteral("NetoNoGravado"), &d_->Campo(QStringLiteral("NetoNoGravado"))},
            {QStringLiteral("cmdAceptar"), d_->cmdAceptar}};
        for (const auto& [nombre, w] : puntos)
            if (w->isVisible()) {
                const QPoint p = w->mapTo(d_, w->rect().center());
                t += QStringLiteral("PUNTO %1 %2 %3\n").arg(nombre).arg(p.x()).arg(p.y());
            }
        for (const QString& c : TextosCortados(d_)) t += QStringLiteral("CORTADO ") + c + u'\n';
        for (const QString& m : mensajes_) t += QStringLiteral("MENSAJE ") + QString(m).replace(u'\n', u' ') + u'\n';
        if (t == ultimo_)
            return;
        ultimo_ = t;
        EscribirEntero(ruta_, t);
    }
    QString ruta_, ultimo_;
    QStringList mensajes_;
    QPointer<FrmMvVentasTotales> d_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc < 4) {
        std::fprintf(stderr, "uso: relvanta-totalesdialogo <base> <resultados> <vueltas>\n");
        return 2;
    }
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    gCantidadDecimales = QStringLiteral("2");
    gMaxDto = Moneda(20);

    const QString modo = argc > 4 ? QString::fromLatin1(argv[4]) : QString();
    TablaLineas servicios, articulos, otros;
    QString condicion = QStringLiteral("1");
    if (modo == QLatin1String("recargo")) {
        gCantidadDecimales = QStringLiteral("0");
        condicion = QStringLiteral("2");
        articulos.Agregar({{A::Articulo, "A1"}, {A::Cantidad, "1"}, {A::AuxPrecioSinIVA, "1000"}, {A::AuxTasaIVA, "10.5"}});
    } else {
        articulos.Agregar({{A::Articulo, "A1"}, {A::Cantidad, "2"}, {A::AuxPrecioSinIVA, "500"}});
    }
    const bool sinIva = modo == QLatin1String("sinIva") || modo == QLatin1String("sinIvaAlReves");
    if (sinIva)
        gCondIvaEmpresa = 5;
    clsTotales totales;
    QStringList lineas;
    if (sinIva) {
        FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
        grilla.Cols(A::kColumnas);
        grilla.Rows(3);
        grilla.FixedRows(1);
        grilla.FixedCols(0);
        const bool alReves = modo == QLatin1String("sinIvaAlReves");
        const char* tasas[2] = {alReves ? "10.5" : "21", alReves ? "21" : "10.5"};
        QString letra = QStringLiteral("C");
        for (int f = 1; f <= 2; ++f) {
            grilla.TextMatrix(f, A::Articulo, QStringLiteral("A%1").arg(f));
            grilla.TextMatrix(f, A::Cantidad, QStringLiteral("1"));
            grilla.TextMatrix(f, A::AuxPrecioSinIVA, QStringLiteral("100"));
            grilla.TextMatrix(f, A::AuxTasaIVA, QString::fromLatin1(tasas[f - 1]));
            totales.TotalizaLineaArticulos(grilla, f, letra, grilla.TextMatrix(f, A::Articulo));
            lineas << QStringLiteral("LINEA %1 %2").arg(f).arg(grilla.TextMatrix(f, A::TotalVisible));
        }
        totales.ObtieneImporte(nullptr, &grilla, nullptr, condicion, letra);
    } else if (modo == QLatin1String("letraB")) {
        FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
        grilla.Cols(A::kColumnas);
        grilla.Rows(3);
        grilla.FixedRows(1);
        grilla.FixedCols(0);
        const char* celdas[2][6] = {{"A1", "7", "3.30", "", "0", ""}, {"A2", "1.5", "100", "10", "-1", "121"}};
        for (int f = 1; f <= 2; ++f) {
            const int columnas[] = {A::Articulo, A::Cantidad, A::AuxPrecioSinIVA, A::PorcDto, A::AuxListaConIVA, A::AuxPrecioConIVA};
            for (int c = 0; c < 6; ++c) grilla.TextMatrix(f, columnas[c], QString::fromLatin1(celdas[f - 1][c]));
            grilla.TextMatrix(f, A::AuxTasaIVA, QStringLiteral("21"));
            for (int vez = 1; vez <= f; ++vez) {
                QString letra = QStringLiteral("B");
                totales.TotalizaLineaArticulos(grilla, f, letra, grilla.TextMatrix(f, A::Articulo));
            }
            lineas << QStringLiteral("LINEA %1 %2").arg(f).arg(grilla.TextMatrix(f, A::TotalVisible));
        }
        totales.ObtieneImporte(nullptr, &grilla, nullptr, condicion, QStringLiteral("B"));
    } else {
        totales.ObtieneImporte(&servicios, &articulos, &otros, condicion, QStringLiteral("A"));
    }
    if (argc > 4 && QString::fromLatin1(argv[4]) == QLatin1String("compra"))
        totales.mRegistro.pEsProveedores = true;
    if (argc > 4 && QString::fromLatin1(argv[4]) == QLatin1String("manual"))
        totales.mRegistro.pTotalManual = true;
    if (argc > 4 && QString::fromLatin1(argv[4]) == QLatin1String("contado")) {
        totales.mRegistro.pEsFacturaContado = true;
        totales.mRegistro.pDescuento = 10;
    }

    QFile salida(QString::fromLocal8Bit(argv[2]));
    Estado estado(salida.fileName() + QStringLiteral(".estado"));
    estado.lineas = lineas;
    app.installEventFilter(&estado);
    const int vueltas = QString::fromLatin1(argv[3]).toInt();
    // Each round the record is handed over again as the class would hand it (an accept copies the
    // discounted boxes into it), keeping the discount the last round took.
    const RegistroTotales recibido = totales.mRegistro;
    for (int v = 1; v <= vueltas; ++v) {
        if (v > 1) {
            const double descuento = totales.mRegistro.pDescuento;
            totales.mRegistro = recibido;
            totales.mRegistro.pDescuento = descuento;
        }
        FrmMvVentasTotales d(totales.mRegistro);
        estado.Ver(&d);
        d.Show(vb::vbModal);
        estado.Ver(nullptr);
        const RegistroTotales& r = totales.mRegistro;
        if (!salida.open(QIODevice::Append | QIODevice::Text)) return 4;
        salida.write(QStringLiteral("RONDA %1 ACEPTO %2 DESCUENTO %3 ALICIVA %4 TOTAL %5 NETO %6 IVA %7 COBRADO %8 "
                                    "ANTICIPO %9\n")
                         .arg(v)
                         .arg(r.pAcepto ? 1 : 0)
                         .arg(vb::CStr(r.pDescuento), r.pAlicIVA, r.pTotal.ToString(2), r.pNetoGravado.ToString(2),
                              r.pImporteIVA.ToString(2), r.mTotalCobrado.ToString(2), r.mTotalAnticipo.ToString(2))
                         .toUtf8());
        salida.close();
    }
    return 0;
}
