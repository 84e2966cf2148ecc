// Stock posting of a delivery note in direct mode (every line with two lots: two stock rows per line, and
// the accounting entry), beside the bare INSERTs of the same rows in one transaction, their values bound to
// statements prepared beforehand, in the same run.
// Goals, checked in the summary: at 1,000 lines the posting costs at most 2 times the bare INSERTs; the
// processor time per line at 5,000 lines is within 20% of that at 100. The clock's figure is printed beside it:
// each posting's commit waits for one sync of the disk (about 1 to 2 ms here, whatever its size), which the
// bare INSERTs pay too, so by the clock even they cost about half as much per line at 5,000 as at 100.
#include "Medicion.h"

#include "core/AccesoDatos.h"
#include "core/SqlSqlite.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "support/BaseDePrueba.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

namespace A = GrillaArticulos;
using medicion::BaseCruda;
using medicion::Par;

// `n` articles with their stock account, supplier account and cost.
QString Articulos(int n) {
    return QStringLiteral(
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, IDUNIDAD, COSTO, cuentacontableC, cuentaproveedor) "
               "WITH RECURSIVE s(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM s WHERE i < %1) "
               "SELECT printf('%25s', 'B' || i), 'ARTICULO ' || i, '  UN', 10 + i % 7, '1.1.0' || (i % 5), 'PROV' "
               "FROM s;")
        .arg(n);
}

struct Entorno {
    explicit Entorno(int n)
        : base({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"}, {Articulos(n)}) {
        medicion::Conectar(base, cruda);
        gUsuario = QStringLiteral("bench");
        gUnidadNegocio = QStringLiteral("   1");
        gCaja = QStringLiteral("1");
        gPeriodo = 2026;
        cptes = std::make_unique<ClsCmnCptes>();
        grilla.Cols(A::kColumnas);
        grilla.Rows(n + 1);
        grilla.FixedRows(1);
        for (int f = 1; f <= n; ++f) {
            grilla.TextMatrix(f, A::Articulo, QStringLiteral("B%1").arg(f));
            grilla.TextMatrix(f, A::Descripcion, QStringLiteral("ARTICULO %1").arg(f));
            grilla.TextMatrix(f, A::Unidad, QStringLiteral("UN"));
            grilla.TextMatrix(f, A::UnidadBase, QStringLiteral("UN"));
            grilla.TextMatrix(f, A::Cantidad, QStringLiteral("3"));
            grilla.TextMatrix(f, A::CostoUnitario, QStringLiteral("12.5"));
            grilla.TextMatrix(f, A::Importe, QStringLiteral("20"));
            for (int c : {int(A::AuxPideSerie), int(A::AuxPideTalle), int(A::Auxesperecedero)})
                grilla.TextMatrix(f, c, QStringLiteral("0"));
            grilla.TextMatrix(f, A::AuxNroLote, QStringLiteral("|L%1A|L%1B|").arg(f));
            grilla.TextMatrix(f, A::AuxNroSerie, QStringLiteral("|1|2|"));
        }
    }
    ~Entorno() { LiberarDatos(); }

    // Posts voucher `numero` of type RM; statement-text mode returns the statements instead.
    bool Postear(int numero, bool texto, QString& sql, FlexGrid* otra = nullptr) {
        QString fecha = QStringLiteral("2026-12-14"), deposito = QStringLiteral("1"), destino, motivo, tcOrigen,
                cpteOrigen, cuenta = QStringLiteral("PorDefault"), tecnico = QStringLiteral("Null"), loteFijo, aduana,
                loteOrigen, vendedor;
        bool error = false;
        sql.clear();
        cptes->ActualizaStock(otra ? *otra : grilla, QStringLiteral("RM"),
                             QStringLiteral("0001%1R").arg(numero, 8, 10, QLatin1Char('0')), QString(), fecha,
                             deposito, destino, motivo, tcOrigen, cpteOrigen, false, cuenta, texto, sql, error, tecnico,
                             loteFijo, aduana, loteOrigen, 0, false, vendedor, 0);
        return !error;
    }

    BaseDePrueba base;
    BaseCruda cruda;
    FlexGrid grilla;
    std::unique_ptr<ClsCmnCptes> cptes;
};

// The statements a posting would run, in one transaction on a plain SQLite connection, as cheaply as SQLite
// runs them: each INSERT's literals are read once, untimed, as values, then bound to one INSERT prepared per
// column list, as direct mode binds its rows; any other statement runs as its text.
class LoteEnlazado {
public:
    LoteEnlazado(sqlite3* db, const QString& texto) : db_(db) {
        static const QString kValores = QStringLiteral(" VALUES (");
        // The text is in the server's dialect, as the program's connection receives it; it is put in SQLite's
        // words here, untimed, as the program's statement cache keeps it rewritten.
        QStringList textos;
        for (const QString& s : texto.split(QLatin1Char('\r'), Qt::SkipEmptyParts))
            for (const SqlSqlite::Sentencia& r : SqlSqlite::Reescribir(s.trimmed())) textos << r.texto;
        for (const QString& s : textos) {
            const QString t = s.trimmed();
            if (t.isEmpty()) continue;
            Paso paso;
            // The column list holds no literal, so the first " VALUES (" ends it.
            const qsizetype corte = t.startsWith(QStringLiteral("INSERT INTO "), Qt::CaseInsensitive) ? t.indexOf(kValores) : -1;
            if (corte < 0 || !t.endsWith(QLatin1Char(')'))) {
                paso.texto = t.toUtf8();
                pasos_.push_back(std::move(paso));
                continue;
            }
            const QString lista = t.mid(corte + kValores.size(), t.size() - corte - kValores.size() - 1);
            sqlite3_stmt* valores = preparar(QStringLiteral("SELECT ") + lista);
            if (sqlite3_step(valores) != SQLITE_ROW) fallar("SELECT of the literals");
            const int n = sqlite3_column_count(valores);
            for (int i = 0; i < n; ++i) paso.valores.push_back(sqlite3_value_dup(sqlite3_column_value(valores, i)));
            sqlite3_finalize(valores);
            const QString cabecera = t.left(corte);
            auto it = inserts_.find(cabecera);
            if (it == inserts_.end()) {
                QString marcas;
                for (int i = 0; i < n; ++i) marcas += i ? QStringLiteral(",?") : QStringLiteral("?");
                it = inserts_.emplace(cabecera, preparar(cabecera + kValores + marcas + QLatin1Char(')'))).first;
            }
            paso.insert = it->second;
            pasos_.push_back(std::move(paso));
        }
    }
    ~LoteEnlazado() {
        for (Paso& p : pasos_)
            for (sqlite3_value* v : p.valores) sqlite3_value_free(v);
        for (auto& [cabecera, st] : inserts_) sqlite3_finalize(st);
    }
    LoteEnlazado(const LoteEnlazado&) = delete;
    LoteEnlazado& operator=(const LoteEnlazado&) = delete;

    void Correr() {
        ejecutar("BEGIN IMMEDIATE");
        for (const Paso& p : pasos_) {
            if (!p.insert) {
                ejecutar(p.texto.constData());
                continue;
            }
            for (size_t i = 0; i < p.valores.size(); ++i) sqlite3_bind_value(p.insert, int(i) + 1, p.valores[i]);
            if (sqlite3_step(p.insert) != SQLITE_DONE) fallar(sqlite3_sql(p.insert));
            sqlite3_reset(p.insert);
        }
        ejecutar("COMMIT");
    }

private:
    struct Paso {
        sqlite3_stmt* insert = nullptr;   // null: `texto` runs as it is
        std::vector<sqlite3_value*> valores;
        QByteArray texto;
    };
    sqlite3_stmt* preparar(const QString& sql) {
        const QByteArray u = sql.toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, u.constData(), -1, &st, nullptr) != SQLITE_OK) fallar(u.constData());
        return st;
    }
    void ejecutar(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fallar(sql);
    }
    [[noreturn]] void fallar(const char* sql) const {
        std::fprintf(stderr, "baseline: %s in: %s\n", sqlite3_errmsg(db_), sql);
        std::abort();
    }
    sqlite3* db_;
    std::map<QString, sqlite3_stmt*> inserts_;
    std::vector<Paso> pasos_;
};

void BM_PosteoStock(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Entorno entorno(n);
    Par par;
    par.elementos = n;
    int numero = 0;
    for (auto _ : state) {
        // The baseline's rows are those of another voucher number, built untimed by the same posting.
        QString textoBase;
        ++numero;
        if (!entorno.Postear(1000000 + numero, true, textoBase)) {
            state.SkipWithError("the posting failed");
            break;
        }
        LoteEnlazado lote(entorno.cruda.Manejador(), textoBase);
        bool ok = true;
        QString nada;
        medicion::Iteracion(state, par, [&] { lote.Correr(); },
                            [&] { ok = entorno.Postear(numero, false, nada); });
        if (!ok || entorno.cruda.Numero(QStringLiteral("SELECT COUNT(*) FROM V_MV_STOCK WHERE IdComprobante = '0001%1R'")
                                            .arg(numero, 8, 10, QLatin1Char('0'))) != 2 * n) {
            state.SkipWithError("not every row was posted");
            break;
        }
    }
    medicion::Informar(state, par, "posteo/" + std::to_string(n));
}

// The cost per line at 100 and at 5,000 lines, alternated in one loop on one database (the small voucher
// is the first 100 lines of the large one): the goal checks the median of the per-iteration ratios.
void BM_PorLineaAlternada(benchmark::State& state) {
    constexpr int kChico = 100, kGrande = 5000;
    Entorno entorno(kGrande);
    FlexGrid chica;
    chica.Cols(A::kColumnas);
    chica.Rows(kChico + 1);
    chica.FixedRows(1);
    for (int f = 1; f <= kChico; ++f)
        for (int c = 0; c < A::kColumnas; ++c)
            chica.TextMatrix(f, c, entorno.grilla.TextMatrix(f, c));
    int numero = 2000000;
    bool ok = true;
    QString nada;
    for (auto _ : state) {
        const medicion::Alternado r = medicion::Alternar(
            state, "por-linea-100-contra-5000", [&] { ok = entorno.Postear(++numero, false, nada, &chica) && ok; },
            [&] { ok = entorno.Postear(++numero, false, nada) && ok; }, double(kGrande) / kChico);
        if (r.cpuAbajo > 0)
            medicion::Cocientes()["por-linea-100-contra-5000-cpu"].push_back(r.cpuArriba / r.cpuAbajo * kGrande / kChico);
        if (!ok) {
            state.SkipWithError("the posting failed");
            break;
        }
    }
}

}  // namespace

BENCHMARK(BM_PosteoStock)->Arg(100)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosteoStock)->Arg(1000)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PosteoStock)->Arg(5000)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PorLineaAlternada)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        medicion::ImprimirResumen("Stock posting (direct mode) beside the bare INSERTs of its rows, values bound");
        const auto& r = medicion::Resultados();
        const auto chico = r.find("posteo/100"), medio = r.find("posteo/1000"), grande = r.find("posteo/5000");
        if (medio != r.end())
            std::printf("\n1,000 lines: %.2f times the bare INSERTs; goal at most 2: %s", medio->second.Ratio(),
                        medio->second.Ratio() <= 2.0 ? "MET" : "MISSED");
        if (chico != r.end() && grande != r.end()) {
            // Each voucher also pays a fixed part (its settings, numbers and entry queries, one commit),
            // which weighs on the small voucher's figure per line. Apart runs, for reference:
            for (bool cpu : {false, true}) {
                auto porLinea = [cpu](const Par& p) { return (cpu ? p.ProgramaCpuMs() : p.ProgramaMs()) * 1e3 / p.elementos; };
                const double a = porLinea(chico->second), b = porLinea(grande->second);
                std::printf("\nPer line (%s, apart runs): %.1f us at 100, %.1f us at 5,000 (%+.1f%%)", cpu ? "CPU" : "wall",
                            a, b, (b - a) / a * 100.0);
            }
        }
        // Ratio = per line at 100 over per line at 5,000; printed as the change of the per-line cost at 5,000.
        auto cambio = [](const char* nombre, double* valor) {
            const auto c = medicion::Cocientes().find(nombre);
            if (c == medicion::Cocientes().end() || c->second.empty()) return false;
            *valor = (1.0 / medicion::Mediana(c->second) - 1.0) * 100.0;
            return true;
        };
        double cpu = 0, reloj = 0;
        if (cambio("por-linea-100-contra-5000-cpu", &cpu) && cambio("por-linea-100-contra-5000", &reloj)) {
            std::printf("\nPer line, 100 and 5,000 lines alternated (median of %zu ratios): processor %+.1f%% at 5,000; "
                        "goal the same within 20%%: %s",
                        medicion::Cocientes()["por-linea-100-contra-5000-cpu"].size(), cpu,
                        std::fabs(cpu) <= 20.0 ? "MET" : "MISSED");
            std::printf("\n  by the clock %+.1f%% (each posting's commit waits for one disk sync whatever its size)", reloj);
            if (chico != r.end() && grande != r.end()) {
                const double a = chico->second.BaseMs() * 1e3 / chico->second.elementos;
                const double b = grande->second.BaseMs() * 1e3 / grande->second.elementos;
                std::printf("; the bare INSERTs, same sync, apart runs: %.1f us at 100, %.1f us at 5,000 (%+.1f%%)", a, b,
                            (b - a) / a * 100.0);
            }
        }
        if (medio != r.end() && grande != r.end()) {
            const double a = medio->second.ProgramaMs() * 1e3 / medio->second.elementos;
            const double b = grande->second.ProgramaMs() * 1e3 / grande->second.elementos;
            std::printf("\nPer line (wall): %.1f us at 1,000, %.1f us at 5,000 (%+.1f%%)", a, b, (b - a) / a * 100.0);
        }
        std::printf("\n");
    });
}
