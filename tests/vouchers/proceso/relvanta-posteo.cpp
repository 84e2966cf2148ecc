// Stock postings of delivery notes on the database it is given, for the tests that run several at once and
// kill them. Two ways to run it:
//
//     relvanta-posteo <database file> <voucher number> <article lines>
// posts one delivery note in direct mode: "POSTEANDO" before the posting, "LISTO <HayError>" after it.
//
//     relvanta-posteo <database file>
// stands for a run with voucher windows (one voucher class each), one command a line on its standard
// input, one answer a line on its standard output:
//   TITULAR                            -> "TITULAR <this run's holder text>"
//   TEXTO <window> <voucher> <combos> [<boxes>]
//                                      -> "TEXTO <0|1 HayError>": a delivery note of <combos> lines of COMBO
//                                         (whose components are discharged) and one of <boxes> (2 when not
//                                         given) CAJA1, as statement text appended to the window's open batch
//   DIRECTO <window> <voucher> <combos> [<boxes>] -> "DIRECTO <0|1 HayError>": the same, posted at once
//   IR <TEXTO|DIRECTO> <window> <voucher> -> "IR <0|1 HayError>": an entry (type IR, letter X) of one LOTE1
//                                         typed without a lot, which takes the automatic lot when it is on
//   OP <TEXTO|DIRECTO> <window> <voucher> -> "OP <0|1 HayError>": a report of the production order (type OP,
//                                         letter X): one CAJA1 produced, one LOTE1 consumed
//   CORRER <window> <0|1>              -> "LOTE <0|1 failed>": the window's batch run, with a statement that
//                                         fails after it when 1; the batch is emptied either way
//   CERRAR <window>                    -> "CERRADA": the window and its voucher class go
//   FIN                                -> "FIN", and the run ends
// A voucher number n is "0001" n (8 digits) "R". Boxes are answered unseen.
#include "ConexionPrueba.h"
#include "core/TitularReserva.h"
#include "framework/EjecutorSql.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "platform/MensajesEnVentanas.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <QApplication>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <map>
#include <memory>

namespace A = GrillaArticulos;

namespace {

void Linea(FlexGrid& g, int f, const QString& articulo, const QString& cantidad) {
    g.TextMatrix(f, A::Articulo, articulo);
    g.TextMatrix(f, A::Descripcion, QStringLiteral("Línea %1").arg(f));
    g.TextMatrix(f, A::Unidad, QStringLiteral("UN"));
    g.TextMatrix(f, A::UnidadBase, QStringLiteral("UN"));
    g.TextMatrix(f, A::Cantidad, cantidad);
    g.TextMatrix(f, A::CostoUnitario, QStringLiteral("10"));
    for (int c : {int(A::AuxPideSerie), int(A::AuxPideTalle), int(A::Auxesperecedero)}) g.TextMatrix(f, c, QStringLiteral("0"));
}

QString NumeroDeRemito(const QString& n) { return QStringLiteral("0001%1R").arg(n.toInt(), 8, 10, QLatin1Char('0')); }

bool Postear(ClsCmnCptes& cptes, FlexGrid& grilla, const QString& numero, bool texto, QString& sql,
             const QString& tc = QStringLiteral("RM")) {
    QString fecha = QStringLiteral("2026-12-14"), deposito = QStringLiteral("1"), destino, motivo, tcOrigen, cpteOrigen;
    QString cuenta = QStringLiteral("PorDefault"), tecnico = QStringLiteral("Null"), loteFijo, aduana, loteOrigen, vendedor;
    bool error = false;
    cptes.ActualizaStock(grilla, tc, numero, QString(), fecha, deposito, destino, motivo, tcOrigen, cpteOrigen, false,
                         cuenta, texto, sql, error, tecnico, loteFijo, aduana, loteOrigen, 0, false, vendedor, 0);
    return !error;
}

// A grid of `lineas` article lines.
void Grilla(FlexGrid& g, int lineas) {
    g.Cols(A::kColumnas);
    g.Rows(lineas + 1);
    g.FixedRows(1);
    g.FixedCols(0);
}

void Responder(const QString& linea) {
    std::printf("%s\n", linea.toUtf8().constData());
    std::fflush(stdout);
}

// A voucher window: its voucher class and the batch it is building.
struct Ventana {
    std::unique_ptr<ClsCmnCptes> cptes = std::make_unique<ClsCmnCptes>();
    QString lote;
};

int Ordenes() {
    std::map<QString, Ventana> ventanas;
    QTextStream entrada(stdin);
    for (QString linea; entrada.readLineInto(&linea);) {
        const QStringList p = linea.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (p.isEmpty()) continue;
        const QString orden = p[0];
        if (orden == QLatin1String("TITULAR")) {
            Responder(QStringLiteral("TITULAR ") + titular::DeEsteProceso(gUsuario));
        } else if ((orden == QLatin1String("TEXTO") || orden == QLatin1String("DIRECTO")) && p.size() > 3) {
            Ventana& v = ventanas[p[1]];
            const int combos = p[3].toInt();
            FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
            Grilla(grilla, combos + 1);
            for (int f = 1; f <= combos; ++f) Linea(grilla, f, QStringLiteral("COMBO"), QStringLiteral("1"));
            Linea(grilla, combos + 1, QStringLiteral("CAJA1"), p.size() > 4 ? p[4] : QStringLiteral("2"));
            const bool texto = orden == QLatin1String("TEXTO");
            QString sql = texto ? v.lote : QString();
            const bool ok = Postear(*v.cptes, grilla, NumeroDeRemito(p[2]), texto, sql);
            if (texto && ok) v.lote = sql;
            Responder(orden + (ok ? QStringLiteral(" 0") : QStringLiteral(" 1")));
        } else if ((orden == QLatin1String("IR") || orden == QLatin1String("OP")) && p.size() > 3) {
            Ventana& v = ventanas[p[2]];
            const bool texto = p[1] == QLatin1String("TEXTO");
            FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
            if (orden == QLatin1String("IR")) {
                Grilla(grilla, 1);
                Linea(grilla, 1, QStringLiteral("LOTE1"), QStringLiteral("1"));
            } else {
                Grilla(grilla, 2);
                Linea(grilla, 1, QStringLiteral("CAJA1"), QStringLiteral("1"));
                grilla.TextMatrix(1, A::AuxCantidadInsumo, QStringLiteral("-1"));
                Linea(grilla, 2, QStringLiteral("LOTE1"), QStringLiteral("1"));
            }
            QString sql = texto ? v.lote : QString();
            const QString numero = QStringLiteral("0001%1X").arg(p[3].toInt(), 8, 10, QLatin1Char('0'));
            const bool ok = Postear(*v.cptes, grilla, numero, texto, sql, orden);
            if (texto && ok) v.lote = sql;
            Responder(orden + (ok ? QStringLiteral(" 0") : QStringLiteral(" 1")));
        } else if (orden == QLatin1String("CORRER") && p.size() > 2) {
            Ventana& v = ventanas[p[1]];
            QStringList lote{v.lote};
            if (p[2] == QLatin1String("1")) lote << QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)");
            v.lote.clear();
            bool fallo = false;
            qint32 numeroError = 0;
            QString texto, descripcion;
            GActualizarDatoScript(lote, fallo, numeroError, false, false, texto, descripcion, false);
            Responder(QStringLiteral("LOTE %1").arg(fallo ? 1 : 0));
        } else if (orden == QLatin1String("CERRAR") && p.size() > 1) {
            ventanas.erase(p[1]);
            Responder(QStringLiteral("CERRADA"));
        } else if (orden == QLatin1String("FIN")) {
            ventanas.clear();
            Responder(QStringLiteral("FIN"));
            return 0;
        } else {
            Responder(QStringLiteral("ERROR ") + linea);
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc != 2 && argc < 4) {
        std::fprintf(stderr, "uso: relvanta-posteo <base> [<numero> <lineas>]\n");
        return 2;
    }
    ServicioMensajes::Guionizar();
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    gCaja = QStringLiteral("1");
    gPeriodo = 2026;
    if (argc == 2) return Ordenes();

    const int lineas = QString::fromLatin1(argv[3]).toInt();
    FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
    Grilla(grilla, lineas);
    for (int f = 1; f <= lineas; ++f) {
        const bool combo = f % 10 == 0;   // every tenth line discharges components
        Linea(grilla, f, combo ? QStringLiteral("COMBO") : QStringLiteral("LOTE1"), QStringLiteral("2"));
        if (!combo) {
            grilla.TextMatrix(f, A::AuxNroLote, QStringLiteral("|L1|L2|"));
            grilla.TextMatrix(f, A::AuxNroSerie, QStringLiteral("|1|1|"));
        }
    }

    ClsCmnCptes cptes;
    QString sql;
    std::printf("POSTEANDO\n");
    std::fflush(stdout);
    const bool ok = Postear(cptes, grilla, NumeroDeRemito(QString::fromLatin1(argv[2])), false, sql);
    std::printf("LISTO %d\n", ok ? 0 : 1);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
