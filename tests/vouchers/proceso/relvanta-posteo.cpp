// Posts one delivery note in direct mode on the database it is given and says when it starts and ends:
//     relvanta-posteo <database file> <voucher number> <article lines>
// Prints "POSTEANDO" before the posting and "LISTO <HayError>" after it. Boxes are answered unseen.
#include "ConexionPrueba.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/Prompt.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <QApplication>
#include <QString>

#include <cstdio>

namespace A = GrillaArticulos;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "uso: relvanta-posteo <base> <numero> <lineas>\n");
        return 2;
    }
    ServicioMensajes::Guionizar();
    if (!ConectarBaseDePrueba(argv[1])) return 3;
    gCaja = QStringLiteral("1");
    gPeriodo = 2026;

    const int lineas = QString::fromLatin1(argv[3]).toInt();
    FlexGrid grilla(nullptr, QStringLiteral("MSFlexGrid2"));
    grilla.Cols(A::kColumnas);
    grilla.Rows(lineas + 1);
    grilla.FixedRows(1);
    grilla.FixedCols(0);
    for (int f = 1; f <= lineas; ++f) {
        const bool combo = f % 10 == 0;   // every tenth line discharges components
        grilla.TextMatrix(f, A::Articulo, combo ? QStringLiteral("COMBO") : QStringLiteral("LOTE1"));
        grilla.TextMatrix(f, A::Descripcion, QStringLiteral("Línea %1").arg(f));
        grilla.TextMatrix(f, A::Unidad, QStringLiteral("UN"));
        grilla.TextMatrix(f, A::UnidadBase, QStringLiteral("UN"));
        grilla.TextMatrix(f, A::Cantidad, QStringLiteral("2"));
        grilla.TextMatrix(f, A::CostoUnitario, QStringLiteral("10"));
        for (int c : {int(A::AuxPideSerie), int(A::AuxPideTalle), int(A::Auxesperecedero)})
            grilla.TextMatrix(f, c, QStringLiteral("0"));
        if (!combo) {
            grilla.TextMatrix(f, A::AuxNroLote, QStringLiteral("|L1|L2|"));
            grilla.TextMatrix(f, A::AuxNroSerie, QStringLiteral("|1|1|"));
        }
    }

    ClsCmnCptes cptes;
    QString fecha = QStringLiteral("2026-12-14"), deposito = QStringLiteral("1"), destino, motivo, tcOrigen, cpteOrigen;
    QString cuenta = QStringLiteral("PorDefault"), sql, tecnico = QStringLiteral("Null"), loteFijo, aduana, loteOrigen,
            vendedor;
    bool error = false;
    const QString numero = QStringLiteral("0001%1R").arg(QString::fromLatin1(argv[2]).toInt(), 8, 10, QLatin1Char('0'));
    std::printf("POSTEANDO\n");
    std::fflush(stdout);
    cptes.ActualizaStock(grilla, QStringLiteral("RM"), numero, QString(), fecha, deposito, destino, motivo, tcOrigen,
                         cpteOrigen, false, cuenta, false, sql, error, tecnico, loteFijo, aduana, loteOrigen, 0, false,
                         vendedor, 0);
    std::printf("LISTO %d\n", error ? 1 : 0);
    std::fflush(stdout);
    return error ? 1 : 0;
}
