// A stand-in voucher window for the lots dialogs on a real screen: one article line of 3 units of a
// lot-tracked article, whose lots are asked through the voucher class's prompt, shown as the user sees it.
//     relvanta-lotes <database file> <results file> <rounds> [nuevo]
// Each round asks once and then appends "<result> <lots list> <serials list>" as a line to the results
// file, so a test can wait for a round's end; the line keeps the lists between rounds, or with "nuevo"
// every round starts from a line without lists (so that what a round typed is all that comes back). Where the dialog's
// toolbar buttons are, as "<n> <x> <y>" (their middle in the window's client area), goes to the results file's
// name plus ".botones" whenever the toolbar is painted (laid out by then), so a test can click them.
#include "ConexionPrueba.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/MensajesEnVentanas.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <QApplication>
#include <QFile>
#include <QString>
#include <QToolButton>

#include <cstdio>
#include <utility>

namespace A = GrillaArticulos;

namespace {

QString Nombre(ClsCmnCptes::ResultadoPedido r) {
    switch (r) {
    case ClsCmnCptes::ResultadoPedido::Aceptado: return QStringLiteral("ACEPTADO");
    case ClsCmnCptes::ResultadoPedido::Cancelado: return QStringLiteral("CANCELADO");
    case ClsCmnCptes::ResultadoPedido::Rechazado: return QStringLiteral("RECHAZADO");
    case ClsCmnCptes::ResultadoPedido::SinDialogo: return QStringLiteral("SINDIALOGO");
    }
    return QString();
}

// Writes the middle of each toolbar button of a painted dialog.
class Botones : public QObject {
public:
    explicit Botones(QString ruta) : ruta_(std::move(ruta)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && o->objectName() == QStringLiteral("Toolbar1")) {
            auto* barra = static_cast<QWidget*>(o);
            QString texto;
            for (auto* b : barra->findChildren<QToolButton*>()) {
                const QPoint c = b->mapTo(barra->window(), b->rect().center());
                texto += QStringLiteral("%1 %2 %3\n").arg(b->objectName().mid(6)).arg(c.x()).arg(c.y());
            }
            EscribirEntero(ruta_, texto);
        }
        return false;
    }

private:
    QString ruta_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc < 4) {
        std::fprintf(stderr, "uso: relvanta-lotes <base> <resultados> <vueltas> [nuevo]\n");
        return 2;
    }
    if (!ConectarBaseDePrueba(argv[1])) return 3;

    FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
    grilla.Cols(A::kColumnas);
    grilla.Rows(2);
    grilla.FixedRows(1);
    grilla.FixedCols(0);
    grilla.TextMatrix(1, A::Articulo, QStringLiteral("LOTEA"));
    grilla.TextMatrix(1, A::Descripcion, QStringLiteral("Yerba & Mate en Lotes"));
    grilla.TextMatrix(1, A::Cantidad, QStringLiteral("3"));

    QFile salida(QString::fromLocal8Bit(argv[2]));
    Botones botones(salida.fileName() + QStringLiteral(".botones"));
    app.installEventFilter(&botones);
    const int vueltas = QString::fromLatin1(argv[3]).toInt();
    const bool nuevo = argc > 4 && QString::fromLatin1(argv[4]) == QStringLiteral("nuevo");
    ClsCmnCptes cptes;
    for (int v = 0; v < vueltas; ++v) {
        if (nuevo) {
            grilla.TextMatrix(1, A::AuxNroSerie, QString());
            grilla.TextMatrix(1, A::AuxNroLote, QString());
        }
        QString series = grilla.TextMatrix(1, A::AuxNroSerie), lotes = grilla.TextMatrix(1, A::AuxNroLote);
        const auto r = cptes.PideSerieLote(grilla.TextMatrix(1, A::Articulo),
                                           grilla.TextMatrix(1, A::Cantidad).toDouble(), series, lotes, series, lotes,
                                           false, true);
        grilla.TextMatrix(1, A::AuxNroSerie, series);
        grilla.TextMatrix(1, A::AuxNroLote, lotes);
        if (!salida.open(QIODevice::Append | QIODevice::Text)) return 4;
        salida.write((Nombre(r) + QLatin1Char(' ') + lotes + QLatin1Char(' ') + series + QLatin1Char('\n')).toUtf8());
        salida.close();
    }
    return 0;
}
