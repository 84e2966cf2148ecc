// One run of the program that takes, holds and releases numbers as a test tells it, one command a line on
// its standard input, one answer a line on its standard output:
//     relvanta-numeros <database file> [<answers to the boxes: 3 abort, 4 retry, 5 ignore, ...>]
//   TITULAR                     -> "TITULAR <this run's holder text>"
//   TOMAR <tipo>                -> "NUMERO <13-character number>" (TomarNumeroComprobante), "NUMERO -" when none
//   RELVANTA <n>                -> "RELVANTA <number reserved>" (the survey's reservation from n on)
//   LIBERAR                     -> "LIBERADAS <booklet numbers given back>" (what a start releases: the
//                                  booklets', and the survey's abandoned reservations)
//   POSTEAR <motivo> <costo>    -> "POSTEO <0|1 HayError>": a delivery of one COMBO and one CAJA1 of that
//                                  cost, as statement text, under that motive (each posting a number of its own,
//                                  apart from every other run's)
//   CORRER <0|1>                -> "LOTE <0|1 failed>": the last posting's text as the caller's batch, with a
//                                  statement that fails after it when 1
//   MENSAJES                    -> "MENSAJES <the texts of the boxes shown so far, ' | ' joined>"
//   FIN                         -> "FIN" once the voucher window has closed, and the run ends
// The program stands for a voucher window's run: the holder of its numbers is this run.
#include "ConexionPrueba.h"
#include "core/TitularReserva.h"
#include "framework/EjecutorSql.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "platform/MensajesEnVentanas.h"
#include "survey/frmRelvanta.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/ast.h"

#include <QApplication>
#include <QString>
#include <QTextStream>

#include <cstdio>
#include <deque>
#include <memory>

namespace A = GrillaArticulos;

namespace {

void Responder(const QString& linea) {
    std::printf("%s\n", linea.toUtf8().constData());
    std::fflush(stdout);
}

void Linea(FlexGrid& g, int f, const QString& articulo, const QString& costo) {
    g.TextMatrix(f, A::Articulo, articulo);
    g.TextMatrix(f, A::Descripcion, articulo);
    g.TextMatrix(f, A::Unidad, QStringLiteral("UN"));
    g.TextMatrix(f, A::UnidadBase, QStringLiteral("UN"));
    g.TextMatrix(f, A::Cantidad, QStringLiteral("2"));
    g.TextMatrix(f, A::CostoUnitario, costo);
    for (int c : {int(A::AuxPideSerie), int(A::AuxPideTalle), int(A::Auxesperecedero)}) g.TextMatrix(f, c, QStringLiteral("0"));
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    InstalarMensajesEnVentanas();
    if (argc < 2) {
        std::fprintf(stderr, "uso: relvanta-numeros <base> [respuestas...]\n");
        return 2;
    }
    std::deque<int> respuestas;
    for (int i = 2; i < argc; ++i) respuestas.push_back(QString::fromLatin1(argv[i]).toInt());
    ServicioMensajes::Guionizar(respuestas);
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    gCaja = QStringLiteral("1");
    gPeriodo = 2026;

    std::unique_ptr<ClsCmnCptes> cptes;
    QString ultimoTexto;
    // Each run numbers its delivery notes apart from any other run's: a number is saved once.
    int numeroVoucher = int(titular::NumeroDeEsteProceso() % 90000) * 1000;
    QTextStream entrada(stdin);
    for (QString linea; entrada.readLineInto(&linea);) {
        const QStringList partes = linea.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (partes.isEmpty()) continue;
        const QString orden = partes[0];
        if (orden == QLatin1String("TITULAR")) {
            Responder(QStringLiteral("TITULAR ") + titular::DeEsteProceso(gUsuario));
        } else if (orden == QLatin1String("TOMAR") && partes.size() > 1) {
            QString suc, num, letra = QStringLiteral("X");
            const bool ok = TomarNumeroComprobante(partes[1], suc, num, letra, QStringLiteral("   1"));
            Responder(QStringLiteral("NUMERO ") + (ok ? suc + num + letra : QStringLiteral("-")));
        } else if (orden == QLatin1String("RELVANTA") && partes.size() > 1) {
            const auto r = NumeroRelvanta::Reservar(gDatos(), partes[1].toInt(), titular::DeEsteProceso(gUsuario));
            Responder(QStringLiteral("RELVANTA ") +
                      (r.estado == NumeroRelvanta::EstadoReserva::Reservada ? QString::number(r.numero)
                                                                           : QStringLiteral("-")));
        } else if (orden == QLatin1String("LIBERAR")) {
            const int n = LiberarNumerosAbandonados();
            NumeroRelvanta::LiberarAbandonadas(gDatos(), titular::DeEsteProceso(gUsuario));
            Responder(QStringLiteral("LIBERADAS %1").arg(n));
        } else if (orden == QLatin1String("POSTEAR") && partes.size() > 2) {
            if (!cptes) cptes = std::make_unique<ClsCmnCptes>();
            FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
            grilla.Cols(A::kColumnas);
            grilla.Rows(3);
            grilla.FixedRows(1);
            grilla.FixedCols(0);
            Linea(grilla, 1, QStringLiteral("COMBO"), QStringLiteral("40"));
            Linea(grilla, 2, QStringLiteral("CAJA1"), partes[2]);
            QString fecha = QStringLiteral("2026-12-14"), deposito = QStringLiteral("1"), destino, motivo = partes[1],
                    tcOrigen, cpteOrigen, cuenta = QStringLiteral("PorDefault"), tecnico = QStringLiteral("Null"),
                    loteFijo, aduana, loteOrigen, vendedor, sql;
            bool error = false;
            const QString numero = QStringLiteral("0001%1R").arg(++numeroVoucher, 8, 10, QLatin1Char('0'));
            cptes->ActualizaStock(grilla, QStringLiteral("RM"), numero, QString(), fecha, deposito, destino, motivo,
                                  tcOrigen, cpteOrigen, false, cuenta, true, sql, error, tecnico, loteFijo, aduana,
                                  loteOrigen, 0, false, vendedor, 0);
            ultimoTexto = error ? QString() : sql;
            Responder(QStringLiteral("POSTEO %1").arg(error ? 1 : 0));
        } else if (orden == QLatin1String("CORRER") && partes.size() > 1 && cptes) {
            QStringList lote{ultimoTexto};
            if (partes[1] == QLatin1String("1")) lote << QStringLiteral("INSERT INTO TABLA_QUE_NO_EXISTE (X) VALUES (1)");
            bool fallo = false;
            qint32 numeroError = 0;
            QString texto, descripcion;
            GActualizarDatoScript(lote, fallo, numeroError, false, false, texto, descripcion, false);
            Responder(QStringLiteral("LOTE %1").arg(fallo ? 1 : 0));
        } else if (orden == QLatin1String("MENSAJES")) {
            QStringList textos;
            for (const MensajeMostrado& m : ServicioMensajes::Mostrados()) textos << m.texto;
            Responder(QStringLiteral("MENSAJES ") + textos.join(QStringLiteral(" | ")).replace(u'\n', u' ').replace(u'\r', u' '));
        } else if (orden == QLatin1String("FIN")) {
            cptes.reset();   // its window closes before the run says it ended
            Responder(QStringLiteral("FIN"));
            return 0;
        } else {
            Responder(QStringLiteral("ERROR ") + linea);
        }
    }
    return 0;
}
