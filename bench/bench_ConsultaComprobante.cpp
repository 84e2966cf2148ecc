// The voucher lookup dialog's search, from the click on Buscar until the list is filled and painted, for
// 10,000 and 100,000 stored vouchers: invoices ("FC") and purchase orders ("OC", each with the number of
// the receipt made from it); and the same search again with the list sorted by a header click (dates).
// The baseline, in the same run, reads the same rows with the same statement through bare SQLite and puts
// their texts into a plain QTreeWidget (sorting off), painted likewise.
// Goals: no more than 3x, and the cost per row at 100,000 no more than 1.5 times that at 10,000.
#include "Medicion.h"

#include "components/AccesoDatos.h"
#include "framework/ModGlobal.h"
#include "platform/VistaLista.h"
#include "support/BaseDePrueba.h"
#include "vouchers/detail/ConsultaComprobante.h"
#include "vouchers/numbering/TipoComprobante.h"

#include <QApplication>
#include <QHeaderView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using medicion::BaseCruda;
using medicion::Par;

QString Datos(int n) {
    return QStringLiteral(
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < @N@)"
               " INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Nombre, FECHA, Importe, ANULADA,"
               " APROBADO, OBSERVACIONES) SELECT '  FC', printf('A%012d', i), i % 3, printf('C%05d', i % 997), i,"
               " 'CLIENTE ' || (i % 997), date('2020-01-01', '+' || (i * 7919 % 2000) || ' days'), i * 1.5,"
               " i % 50 = 0, i % 3 = 0, 'observacion ' || i FROM s;"
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < @N@)"
               " INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, ID, NOMBRE, FECHA, Importe, ANULADA, APROBADO,"
               " FINALIZADA, comentarios, Garantia) SELECT '  OC', printf('%d', i), printf('P%03d', i % 100), i,"
               " 'PROVEEDOR ' || (i % 100), date('2020-01-01', '+' || (i * 7919 % 2000) || ' days'), i * 2.25, 0, 1,"
               " 0, 'comentario ' || i, i % 2 FROM s;"
               "WITH RECURSIVE s(i) AS (SELECT 2 UNION ALL SELECT i + 2 FROM s WHERE i < @N@)"
               " INSERT INTO V_MV_STOCK (TC, IdComprobante, Tc_Origen, IdComprobante_Origen, IdArticulo, Cantidad)"
               " SELECT '  IR', printf('R%08d', i), '  OC', printf('%d', i), 'ART', 1 FROM s;")
        .replace(QStringLiteral("@N@"), QString::number(n));
}

// The dialog's statement with its values written in, for the bare reader.
QString Literal(const SentenciaConsulta& s) {
    QString sql;
    int p = 0;
    for (const QChar c : s.Sql) {
        if (c == u'?')
            sql += AccesoDatos::ValorSql(s.Parametros.value(p++), MarcaSql::Texto);
        else
            sql += c;
    }
    // The bare reader is SQLite itself: the server's lock hint goes, as the program's rewriter drops it.
    return sql.replace(QStringLiteral(" with(nolock)"), QString());
}

// Reads the rows and puts their texts into a plain tree: the dialog's columns, sorting off.
int LlenarArbol(const BaseCruda& cruda, const QString& sql, QTreeWidget& arbol, int columnas) {
    arbol.clear();
    const QByteArray texto = sql.toUtf8();
    medicion::Preparada st(cruda, texto.constData());
    QList<QTreeWidgetItem*> items;
    while (st.Fila()) {
        auto* it = new QTreeWidgetItem;
        for (int c = 0; c < columnas; ++c) it->setText(c, QString::fromUtf8(st.Texto(c)));
        items << it;
    }
    arbol.addTopLevelItems(items);
    return static_cast<int>(items.size());
}

void Pintar(QWidget& w) {
    w.repaint();
    QApplication::processEvents();
}

void BM_Consulta(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const bool ordenes = state.range(1) == 1;
    const bool ordenada = state.range(2) == 1;
    static std::map<int, std::unique_ptr<BaseDePrueba>> bases;
    auto& base = bases[n];
    if (!base) base = std::make_unique<BaseDePrueba>(QStringList{}, QStringList{Datos(n)});
    if (!base->Valida() || !base->Conectar(gDatos())) {
        std::fprintf(stderr, "base: %s\n", qPrintable(base->Error()));
        std::abort();
    }
    BaseCruda cruda(base->Ruta());

    FrmConsComprobantes d;
    d.tc = ordenes ? QStringLiteral("OC") : QStringLiteral("FC");
    d.show();
    QApplication::processEvents();
    if (ordenada) emit d.ListView1->header()->sectionClicked(0);
    const QString sql = Literal(d.UltimaSentencia());
    QTreeWidget arbol;
    arbol.setColumnCount(6);
    arbol.resize(d.ListView1->size());
    arbol.show();
    Par par;
    par.elementos = n;
    int filasBase = 0;
    for (auto _ : state) {
        medicion::Iteracion(
            state, par,
            [&] {
                filasBase = LlenarArbol(cruda, sql, arbol, 6);
                Pintar(arbol);
            },
            [&] {
                d.CmdBuscar->Value(true);
                Pintar(d);
            });
        if (d.ListView1->ListItems().Count() != n || filasBase != n) {
            state.SkipWithError("the list does not hold every row");
            break;
        }
    }
    if (ordenes && d.ListView1->ListItems().Count() >= 2) {
        // The receipt numbers came with the rows: order 2 has one, order 1 none.
        bool bien = false;
        for (int i = 1; i <= d.ListView1->ListItems().Count(); ++i)
            if (d.ListView1->ListItems(i).text(2) == QLatin1String("2"))
                bien = d.ListView1->ListItems(i).text(5) == QLatin1String("R00000002");
        if (!bien) state.SkipWithError("the receipt number is missing");
    }
    d.hide();
    medicion::Informar(state, par,
                       std::string(ordenes ? "OC" : "FC") + (ordenada ? "/ordenada/" : "/") + std::to_string(n));
}
BENCHMARK(BM_Consulta)
    ->Args({10000, 0, 0})->Args({100000, 0, 0})
    ->Args({10000, 1, 0})->Args({100000, 1, 0})
    ->Args({10000, 0, 1})->Args({100000, 0, 1})
    ->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        LiberarDatos();
        medicion::ImprimirResumen("The voucher lookup's search, filled and shown");
        medicion::ImprimirMetas("a bare SELECT of the same rows into a plain QTreeWidget", 3.0);
        auto& r = medicion::Resultados();
        for (const char* clave : {"FC/", "OC/", "FC/ordenada/"}) {
            const auto a = r.find(std::string(clave) + "10000"), b = r.find(std::string(clave) + "100000");
            if (a == r.end() || b == r.end() || a->second.ProgramaMs() <= 0) continue;
            const double porFila10 = a->second.ProgramaMs() / 10000, porFila100 = b->second.ProgramaMs() / 100000;
            medicion::Meta(std::string(clave) + " cost per row at 100,000 against 10,000", porFila100 / porFila10, 1.5);
        }
    });
}
