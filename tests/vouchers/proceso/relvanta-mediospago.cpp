// A stand-in payment row for the currency and card-data windows on a real screen: it asks, as a payment
// row would, for a dollar amount (account currency "2", entry date today), then twice for the card data of
// the card account "5".
//     relvanta-mediospago <database file> <results file>
// After each window it appends a line to the results file:
//     COTIZ <1 accepted | 0> <currency>|<rate>|<quantity>|<amount>
//     TARJETA <1 accepted | 0> <card number>|<coupon>|<instalments>|<authorisation>|<observations>
// Whenever one of the windows is painted, the captions that cannot be read whole go to the results file's
// name plus "." and the window's name (an empty file: none), so a test can check them once it exists.
#include "ConexionPrueba.h"
#include "platform/MensajesEnVentanas.h"
#include "support/TextosCortados.h"
#include "vouchers/payments/ModMediosDePago.h"

#include <QApplication>
#include <QFile>
#include <QWidget>

#include <cstdio>

namespace {

class Pantalla : public QObject {
public:
    explicit Pantalla(QString ruta) : ruta_(std::move(ruta)) {}
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint || !o->isWidgetType()) return false;
        QWidget* v = static_cast<QWidget*>(o)->window();
        const QString nombre = v->objectName();
        if (!v->isVisible() || (nombre != QStringLiteral("FrmCotiz") && nombre != QStringLiteral("FrmDatosTarjeta")))
            return false;
        QString t;
        for (const QString& c : TextosCortados(v)) t += QStringLiteral("CORTADO ") + c + u'\n';
        EscribirEntero(ruta_ + u'.' + nombre, t);
        return false;
    }

private:
    QString ruta_;
};

bool Agregar(QFile& salida, const QString& linea) {
    if (!salida.open(QIODevice::Append | QIODevice::Text)) return false;
    salida.write((linea + u'\n').toUtf8());
    salida.close();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc < 3) {
        std::fprintf(stderr, "uso: relvanta-mediospago <base> <resultados>\n");
        return 2;
    }
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    QFile salida(QString::fromLocal8Bit(argv[2]));
    Pantalla pantalla(salida.fileName());
    app.installEventFilter(&pantalla);

    QString moneda = QStringLiteral("2"), cotizacion, cantidad, importe, fecha;
    const bool cotizada = PideCotizacion(moneda, cotizacion, cantidad, importe, fecha);
    if (!Agregar(salida, QStringLiteral("COTIZ %1 ").arg(cotizada ? 1 : 0) +
                             QStringList({moneda, cotizacion, cantidad, importe}).join(u'|')))
        return 4;

    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        QString codigo = QStringLiteral("5"), descripcion = QStringLiteral("TARJETA VISA"), socio, cupon, cuotas,
                autorizacion, observaciones;
        const bool aceptada =
            PideDatosTarjetaCredito(codigo, descripcion, socio, cupon, cuotas, autorizacion, observaciones);
        if (!Agregar(salida, QStringLiteral("TARJETA %1 ").arg(aceptada ? 1 : 0) +
                                 QStringList({socio, cupon, cuotas, autorizacion, observaciones}).join(u'|')))
            return 4;
    }
    return 0;
}
