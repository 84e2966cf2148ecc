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
//   TEXTOS <window> <first voucher> <count> -> "TEXTOS <0|1>": <count> notes one after the other, each of one
//                                         COMBO and as many CAJA1 as its number, appended the same way
//   DIRECTO <window> <voucher> <combos> [<boxes>] -> "DIRECTO <0|1 HayError>": the same, posted at once
//   IR <TEXTO|DIRECTO> <window> <voucher> -> "IR <0|1 HayError>": an entry (type IR, letter X) of one LOTE1
//                                         typed without a lot, which takes the automatic lot when it is on
//   OP <TEXTO|DIRECTO> <window> <voucher> -> "OP <0|1 HayError>": a report of the production order (type OP,
//                                         letter X): one CAJA1 produced, one LOTE1 consumed
//   RECIBIR <TEXTO|DIRECTO> <window> <supplier> <voucher> <boxes> -> "RECIBIR <0|1 HayError>": a supplier's delivery
//                                         note received (type RMC, letter X) of <boxes> CAJA1, its account the
//                                         supplier's: two suppliers' notes may share a number
//   CARGAR <window> <note>             -> "CARGAR <0|1>": the window loads the stored delivery note "0007" n "R"
//   GUARDAR <TEXTO|DIRECTO> <window> <note> <boxes> [1] -> "GUARDAR <0|1 HayError>": the window saves the note it
//                                         loaded again as one COMBO and <boxes> CAJA1, as a window saves a changed
//                                         voucher: its stored stock rows removed first, in its batch or in the
//                                         transaction of its direct posting, where with "1" a statement of the
//                                         caller's fails after the posting and the whole transaction is undone
//   CORRER <window> <0|1>              -> "LOTE <0|1 failed>": the window's batch run, with a statement that
//                                         fails after it when 1; the batch is emptied either way
//   CERRAR <window>                    -> "CERRADA": the window and its voucher class go
//   FIN                                -> "FIN", and the run ends
// A voucher number n is "0001" n (8 digits) "R". Boxes are answered unseen. A "1" is followed by what the
// refusal said: the last box shown, or the batch's description.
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
#include <optional>
#include <utility>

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
             const QString& tc = QStringLiteral("RM"), QString cuenta = QStringLiteral("PorDefault")) {
    QString fecha = QStringLiteral("2026-12-14"), deposito = QStringLiteral("1"), destino, motivo, tcOrigen, cpteOrigen;
    QString tecnico = QStringLiteral("Null"), loteFijo, aduana, loteOrigen, vendedor;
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

// "<orden> 0", or "<orden> 1 <what the refusal said>" on one line.
void Resultado(const QString& orden, bool ok, QString motivo = QString()) {
    if (ok) return Responder(orden + QStringLiteral(" 0"));
    if (motivo.isEmpty() && !ServicioMensajes::Mostrados().empty()) motivo = ServicioMensajes::Mostrados().back().texto;
    Responder(orden + QStringLiteral(" 1 ") + motivo.replace(u'\r', u' ').replace(u'\n', u' '));
}

QString NumeroDeNota(const QString& n) { return QStringLiteral("0007%1R").arg(n.toInt(), 8, 10, QLatin1Char('0')); }

// What a window runs to remove a note's stored stock rows before it saves the note again.
QString BorrarStock(const QString& numero) {
    return QStringLiteral("DELETE FROM V_MV_STOCK WHERE (TC = '  RM' AND IdComprobante = '%1') OR (TC = '  PE' AND "
                          "IdComprobante_Origen = '%1')")
        .arg(numero);
}

// A note of `combos` COMBO lines and `cajas` CAJA1.
void Nota(FlexGrid& grilla, int combos, const QString& cajas) {
    Grilla(grilla, combos + 1);
    for (int f = 1; f <= combos; ++f) Linea(grilla, f, QStringLiteral("COMBO"), QStringLiteral("1"));
    Linea(grilla, combos + 1, QStringLiteral("CAJA1"), cajas);
}

// A voucher window: its voucher class and the batch it is building.
struct Ventana {
    std::unique_ptr<ClsCmnCptes> cptes = std::make_unique<ClsCmnCptes>();
    QString lote;
};

// The window saves the note it loaded again, as text appended to its batch or directly in a transaction of its own
// around the removal of the stored rows, which fails after the posting when `falla`. Refused: what it said.
std::optional<QString> GuardarNota(Ventana& v, const QString& numero, const QString& cajas, bool texto, bool falla) {
    FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
    Nota(grilla, 1, cajas);
    const QString rechazo;   // the box shown says it
    if (texto) {
        QString sql = v.lote + QLatin1Char('\r') + BorrarStock(numero);
        if (!Postear(*v.cptes, grilla, numero, true, sql)) return rechazo;
        v.lote = sql;
        return std::nullopt;
    }
    try {
        TransaccionDatos t(gDatos());
        gDatos().Ejecutar(BorrarStock(numero));
        QString sql;
        if (!Postear(*v.cptes, grilla, numero, false, sql)) return rechazo;
        if (falla) gDatos().Ejecutar(QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)"));
        t.Confirmar();
    } catch (const ErrorVB& e) {
        gDatos().Errores().Clear();
        return e.Descripcion;
    }
    return std::nullopt;
}

int Ordenes() {
    std::map<QString, Ventana> ventanas;
    QTextStream entrada(stdin);
    for (QString linea; entrada.readLineInto(&linea);) {
        const QStringList p = linea.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (p.isEmpty()) continue;
        const QString orden = p[0];
        ServicioMensajes::LimpiarMostrados();
        if (orden == QLatin1String("TITULAR")) {
            Responder(QStringLiteral("TITULAR ") + titular::DeEsteProceso(gUsuario));
        } else if ((orden == QLatin1String("TEXTO") || orden == QLatin1String("DIRECTO")) && p.size() > 3) {
            Ventana& v = ventanas[p[1]];
            const int combos = p[3].toInt();
            FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
            Nota(grilla, combos, p.size() > 4 ? p[4] : QStringLiteral("2"));
            const bool texto = orden == QLatin1String("TEXTO");
            QString sql = texto ? v.lote : QString();
            const bool ok = Postear(*v.cptes, grilla, NumeroDeRemito(p[2]), texto, sql);
            if (texto && ok) v.lote = sql;
            Resultado(orden, ok);
        } else if (orden == QLatin1String("TEXTOS") && p.size() > 3) {
            Ventana& v = ventanas[p[1]];
            bool ok = true;
            for (int n = p[2].toInt(), hasta = n + p[3].toInt(); ok && n < hasta; ++n) {
                FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
                Nota(grilla, 1, QString::number(n));
                ok = Postear(*v.cptes, grilla, NumeroDeRemito(QString::number(n)), true, v.lote);
            }
            Resultado(orden, ok);
        } else if (orden == QLatin1String("CARGAR") && p.size() > 2) {
            Ventana& v = ventanas[p[1]];
            FlexGrid tareas(nullptr, QStringLiteral("MSFlexGrid1")), articulos(nullptr, QStringLiteral("MSFlexGrid2")),
                otros(nullptr, QStringLiteral("MSFlexGrid3"));
            for (auto [g, columnas] : {std::pair{&tareas, int(GrillaTareas::kColumnas)}, std::pair{&articulos, int(A::kColumnas)},
                                       std::pair{&otros, int(GrillaOtrosConceptos::kColumnas)}}) {
                Grilla(*g, 1);
                g->Cols(columnas);
            }
            int reparto = 0;
            QString letra;
            const ResultadoCarga r = v.cptes->AsignarDatosComprobante(QStringLiteral("RM"), NumeroDeNota(p[2]),
                                                                       QStringLiteral("0"), tareas, articulos, otros, true,
                                                                       nullptr, false, QString(), reparto, false, {},
                                                                       QStringLiteral("RM"), letra);
            Resultado(orden, r.Estado == EstadoCarga::Completa);
        } else if (orden == QLatin1String("GUARDAR") && p.size() > 4) {
            Ventana& v = ventanas[p[2]];
            const std::optional<QString> rechazo =
                GuardarNota(v, NumeroDeNota(p[3]), p[4], p[1] == QLatin1String("TEXTO"), p.value(5) == QLatin1String("1"));
            Resultado(orden, !rechazo, rechazo.value_or(QString()));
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
            Resultado(orden, ok);
        } else if (orden == QLatin1String("RECIBIR") && p.size() > 5) {
            Ventana& v = ventanas[p[2]];
            const bool texto = p[1] == QLatin1String("TEXTO");
            FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
            Grilla(grilla, 1);
            Linea(grilla, 1, QStringLiteral("CAJA1"), p[5]);
            QString sql = texto ? v.lote : QString();
            const QString numero = QStringLiteral("0001%1X").arg(p[4].toInt(), 8, 10, QLatin1Char('0'));
            const bool ok = Postear(*v.cptes, grilla, numero, texto, sql, QStringLiteral("RMC"), p[3]);
            if (texto && ok) v.lote = sql;
            Resultado(orden, ok);
        } else if (orden == QLatin1String("CORRER") && p.size() > 2) {
            Ventana& v = ventanas[p[1]];
            QStringList lote{v.lote};
            if (p[2] == QLatin1String("1")) lote << QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)");
            v.lote.clear();
            bool fallo = false;
            qint32 numeroError = 0;
            QString texto, descripcion;
            GActualizarDatoScript(lote, fallo, numeroError, false, false, texto, descripcion, false);
            Resultado(QStringLiteral("LOTE"), !fallo, descripcion.trimmed());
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
