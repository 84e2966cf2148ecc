// The whole program's bulk load as the user starts it: the shipped survey window in a process of its own
// (the scripted driver, tests/robot), a new relvanta on a price list, then "Con Filtros" with a family of
// 5,000 articles typed in the filter dialog and accepted; timed from the action's start to its end as the
// driver prints them (dialog, progress window, checks, price look-ups, its transactions). Baseline, in the
// same run: the same 5,000 rows (read back from the program's result) inserted one by one with one
// INSERT prepared once, in one transaction, on a raw connection to a fresh copy of the same file.
// Both sides alternate (which goes first swaps every iteration), each on its own fresh copy; the goal
// checks the median of the per-iteration ratios: within 3 times.
#include "Medicion.h"

#include "support/AplicacionPrueba.h"
#include "support/BaseDePrueba.h"
#include "support/RutaFuente.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using medicion::BaseCruda;
using medicion::Par;

constexpr int kArticulos = 5000;
constexpr double kMeta = 3.0;

// 5,000 articles of family BEN priced in list B001 (a few more of another family, not loaded).
QString Articulos() {
    return QStringLiteral(
               "INSERT INTO V_TA_FAMILIAS (IDFAMILIA, DESCRIPCION) VALUES ('BEN', 'ARTICULOS DE MEDICION'), "
               "('BEO', 'OTROS');"
               "INSERT INTO V_MA_ARTICULOS (IDARTICULO, Descripcion, presentacion, idtipo, IdRubro, idfamilia, "
               "cuentaproveedor, EnComodato, COSTO, PRECIO1, PRECIO2, PRECIO4, PRECIO5, Moneda, IDUNIDAD) "
               "WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < %1) "
               "SELECT printf('%25s', 30000 + n), 'ARTICULO DE MEDICION ' || n, '1 U', '   1', '   1', "
               "CASE WHEN n <= %2 THEN 'BEN' ELSE 'BEO' END, 'PR001', 0, 100, 200 + n % 50, 0, 180, 220, '1', '  UN' "
               "FROM s;"
               "INSERT INTO V_MA_PRECIOSCAB (IdLista, nombre, Grupo, TIPOLISTA, IdMoneda) VALUES "
               "('B001', 'MEDICION', NULL, 'V', '1');"
               "INSERT INTO V_MA_PRECIOS (IDLISTA, TIPOLISTA, IDARTICULO, NOMBRE, DESCRIPCIONARTICULO, idunidad, "
               "IdMoneda, coniva, COSTO, Precio1, Precio4, Precio5) "
               "SELECT 'B001', 'V', a.IDARTICULO, 'MEDICION', a.Descripcion, a.IDUNIDAD, '1', 1, a.COSTO, a.PRECIO1, "
               "a.PRECIO4, a.PRECIO5 FROM V_MA_ARTICULOS a WHERE a.idfamilia IN ('BEN', 'BEO');")
        .arg(kArticulos + 200)
        .arg(kArticulos);
}

const char* const kColumnas =
    "IdArticulo, DescripcionArticulo, Presentacion, Marca, Comentario, Precio, Relvanta1, Relvanta2, Relvanta3, "
    "IdRelvanta, Fechacarga, Observaciones, IdLista, Grupo, Finalizado, Usuario, Competidor1, Competidor2, "
    "Competidor3, DatosOferta";
constexpr int kCantColumnas = 20;

QString Conexion(const QString& base) {
    return QStringLiteral("@Server=local;@DbName=%1;@Usuario=demo;@Password=;@UsuarioLogeado=demo;@Caja=1;").arg(base);
}

struct Entorno {
    std::unique_ptr<BaseDePrueba> base;
    QTemporaryDir dir;
    QString limpia;   // the file before any load, copied for each side
    int copias = 0;
    std::vector<std::vector<QByteArray>> filas;   // the rows the program stored (NULL: a null QByteArray)
};

Entorno& E() {
    static Entorno e = [] {
        Entorno n;
        n.base = std::make_unique<BaseDePrueba>(QStringList{RutaFuente() + QStringLiteral("/db/demo.sql")},
                                                QStringList{Articulos()});
        if (!n.base->Valida()) {
            std::fprintf(stderr, "no se pudo preparar la base: %s\n", qPrintable(n.base->Error()));
            std::abort();
        }
        n.limpia = n.dir.filePath(QStringLiteral("limpia.db"));
        BaseCruda b(n.base->Ruta());
        b.Ejecutar("PRAGMA wal_checkpoint(TRUNCATE)");
        b.Cerrar();
        if (!QFile::copy(n.base->Ruta(), n.limpia))
            std::abort();
        return n;
    }();
    return e;
}

// A fresh copy of the file before any load.
QString Copia() {
    const QString r = E().dir.filePath(QStringLiteral("c%1.db").arg(++E().copias));
    if (!QFile::copy(E().limpia, r))
        std::abort();
    return r;
}

// The milliseconds after " @" at the end of a driver's line.
qint64 Marca(const QString& linea) { return linea.section(QStringLiteral(" @"), -1).toLongLong(); }

// The program's load on a fresh copy: its seconds from the action's start to its end, and the relvanta's
// number; the file is left for reading its rows.
double Programa(QString& archivo, int& numero) {
    archivo = Copia();
    QTemporaryDir config;
    QTemporaryFile guion;
    if (!guion.open())
        std::abort();
    guion.write("lista B001\ncompetidor Uno\ncargar\nfiltros BEN\ncerrar\n");
    guion.flush();
    QProcess p;
    EntornoDelPrograma(p, config.path());
    p.start(QStringLiteral(RV_ROBOT), {guion.fileName(), Conexion(archivo)});
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "the driver failed:\n%s\n%s\n", p.readAllStandardOutput().constData(),
                     p.readAllStandardError().constData());
        std::abort();
    }
    const QStringList lineas = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    qint64 desde = -1, hasta = -1;
    numero = -1;
    for (const QString& l : lineas) {
        if (l.startsWith(QLatin1String("FASE filtros")))
            desde = Marca(l);
        else if (l.startsWith(QLatin1String("HECHO filtros")))
            hasta = Marca(l);
        else if (l.startsWith(QLatin1String("NUMERO ")))
            numero = l.mid(7).trimmed().toInt();
        else if (l.startsWith(QLatin1String("CAJA ")))
            std::fprintf(stderr, "box: %s\n", qPrintable(l));
    }
    if (desde < 0 || hasta < desde || numero < 0) {
        std::fprintf(stderr, "the driver's phases are missing:\n%s\n", qPrintable(lineas.join(QLatin1Char('\n'))));
        std::abort();
    }
    return (hasta - desde) / 1000.0;
}

// The rows the program stored, read back.
void LeerFilas(const QString& archivo, int numero) {
    BaseCruda b(archivo);
    const QByteArray sql = QStringLiteral("SELECT %1 FROM V_MV_RELVANTA WHERE IdRelvanta = %2 ORDER BY ID")
                               .arg(QLatin1String(kColumnas))
                               .arg(numero)
                               .toUtf8();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(b.Manejador(), sql.constData(), -1, &st, nullptr);
    E().filas.clear();
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::vector<QByteArray> f;
        for (int c = 0; c < kCantColumnas; ++c)
            f.push_back(sqlite3_column_type(st, c) == SQLITE_NULL
                            ? QByteArray()
                            : QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
        E().filas.push_back(std::move(f));
    }
    sqlite3_finalize(st);
    if (E().filas.size() != static_cast<size_t>(kArticulos)) {
        std::fprintf(stderr, "the program stored %zu rows, not %d\n", E().filas.size(), kArticulos);
        std::abort();
    }
}

// The same rows inserted bare on a fresh copy: one INSERT prepared once, one transaction.
double Base() {
    BaseCruda b(Copia());
    QString marcas;
    for (int c = 0; c < kCantColumnas; ++c)
        marcas += c ? QStringLiteral(", ?") : QStringLiteral("?");
    const QByteArray sql =
        QStringLiteral("INSERT INTO V_MV_RELVANTA (%1) VALUES (%2)").arg(QLatin1String(kColumnas), marcas).toUtf8();
    return medicion::Segundos([&] {
        sqlite3* db = b.Manejador();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        b.Ejecutar("BEGIN IMMEDIATE");
        for (const auto& f : E().filas) {
            for (int c = 0; c < kCantColumnas; ++c) {
                if (f[static_cast<size_t>(c)].isNull())
                    sqlite3_bind_null(st, c + 1);
                else
                    sqlite3_bind_text(st, c + 1, f[static_cast<size_t>(c)].constData(),
                                      static_cast<int>(f[static_cast<size_t>(c)].size()), SQLITE_STATIC);
            }
            if (sqlite3_step(st) != SQLITE_DONE) {
                std::fprintf(stderr, "baseline: %s\n", sqlite3_errmsg(db));
                std::abort();
            }
            sqlite3_reset(st);
        }
        b.Ejecutar("COMMIT");
        sqlite3_finalize(st);
    });
}

void BM_CargaMasivaPrograma(benchmark::State& state) {
    E();
    // One untimed run first: the rows the baseline inserts, and a warm file cache.
    {
        QString archivo;
        int numero = 0;
        Programa(archivo, numero);
        LeerFilas(archivo, numero);
    }
    Par par;
    par.elementos = kArticulos;
    int vuelta = 0;
    for (auto _ : state) {
        double programa = 0, base = 0;
        for (int lado = 0; lado < 2; ++lado) {
            if ((lado == 0) == (vuelta % 2 == 0)) {
                QString archivo;
                int numero = 0;
                programa = Programa(archivo, numero);
            } else {
                base = Base();
            }
        }
        ++vuelta;
        par.programa += programa;
        par.base += base;
        ++par.iteraciones;
        medicion::Cocientes()["carga-masiva-programa"].push_back(programa / base);
        state.SetIterationTime(programa);
    }
    medicion::Informar(state, par, "carga-masiva-programa/5000");
}

}  // namespace

BENCHMARK(BM_CargaMasivaPrograma)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return medicion::Principal(argc, argv, [] {
        medicion::ImprimirResumen("The whole program's bulk load of 5,000 articles, through the scripted driver");
        std::printf("\nGoals\n");
        if (const auto c = medicion::Cocientes().find("carga-masiva-programa"); c != medicion::Cocientes().end())
            medicion::Meta("the program's bulk load of 5,000 articles over bare prepared INSERTs in one transaction "
                           "(median of " + std::to_string(c->second.size()) + " alternated ratios)",
                           medicion::Mediana(c->second), kMeta);
    });
}
