// A stand-in voucher window for the totals dialog on a real screen: one sale line of 100 at 21, totalled
// by the totals class with the dialog shown, as the user sees it.
//     relvanta-totalizar <database file> <results file> <rounds>
// Round n prices the line at 100 x n, shows the dialog, and once it closes appends to the results file
// "<ACEPTADO|CANCELADO> mDescuento mImporteDescuento mNetoGravado mImporteIVA mTotal mTienePagos", so a
// test can wait for a round's end. While the dialog is painted, the texts cut on it go to the results
// file's name plus ".pantalla": "VISTO <x> <y>" (the middle of the general discount box in the window's
// client area), then one "CORTADO <widget>" line per text cut.
#include "ConexionPrueba.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/MensajesEnVentanas.h"
#include "support/TextosCortados.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/totals/clsTotales.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QString>

#include <cstdio>
#include <utility>

namespace A = GrillaArticulos;

namespace {

class Pantalla : public QObject {
public:
    explicit Pantalla(QString ruta) : ruta_(std::move(ruta)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->objectName() == QStringLiteral("FrmMvVentasTotales")) {
            auto* d = static_cast<FrmMvVentasTotales*>(o);
            const QWidget* caja = &d->Campo(QStringLiteral("PorcentDescuento"));
            const QPoint c = caja->mapTo(d, caja->rect().center());
            QString t = QStringLiteral("VISTO %1 %2\n").arg(c.x()).arg(c.y());
            for (const QString& texto : TextosCortados(d)) t += QStringLiteral("CORTADO ") + texto + u'\n';
            EscribirEntero(ruta_, t);
        }
        return false;
    }

private:
    QString ruta_;
};

QString Importe(Moneda m) { return m.ToString(); }

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc < 4) {
        std::fprintf(stderr, "uso: relvanta-totalizar <base> <resultados> <vueltas>\n");
        return 2;
    }
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    gCantidadDecimales = QStringLiteral("2");
    gMaxDto = Moneda(50);

    FlexGrid tareas(nullptr, QStringLiteral("MSFlexGrid1")), articulos(nullptr, QStringLiteral("MSFlexGrid2")),
        otros(nullptr, QStringLiteral("MSFlexGrid3"));
    for (FlexGrid* g : {&tareas, &articulos, &otros}) {
        g->Cols(A::kColumnas);
        g->Rows(2);
        g->FixedRows(1);
        g->FixedCols(0);
    }
    articulos.TextMatrix(1, A::Articulo, QStringLiteral("A1"));
    articulos.TextMatrix(1, A::Cantidad, QStringLiteral("1"));

    QFile salida(QString::fromLocal8Bit(argv[2]));
    Pantalla pantalla(salida.fileName() + QStringLiteral(".pantalla"));
    app.installEventFilter(&pantalla);
    const int vueltas = QString::fromLatin1(argv[3]).toInt();
    clsTotales totales;
    totales.mNoMostrarMediosDePago = true;
    for (int v = 1; v <= vueltas; ++v) {
        articulos.TextMatrix(1, A::AuxPrecioSinIVA, QString::number(100 * v));
        totales.Totalizar(&tareas, &articulos, &otros, QStringLiteral("1"), QStringLiteral("A"), false, false, false,
                          true, QStringLiteral("NOENVIADO"), QString(), false, QString(), QString(), false,
                          QStringLiteral("FC"), QStringLiteral("0001"));
        const QString linea = QStringList{totales.Aceptar ? QStringLiteral("ACEPTADO") : QStringLiteral("CANCELADO"),
                                          QString::number(totales.mDescuento), Importe(totales.mImporteDescuento),
                                          Importe(totales.mNetoGravado), Importe(totales.mImporteIVA),
                                          Importe(totales.mTotal), totales.mTienePagos ? QStringLiteral("1")
                                                                                       : QStringLiteral("0")}
                                  .join(u' ');
        if (!salida.open(QIODevice::Append | QIODevice::Text)) return 4;
        salida.write((linea + u'\n').toUtf8());
        salida.close();
    }
    return 0;
}
