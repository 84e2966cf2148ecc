// Statement batches as the program writes them in SQL Server's dialect (statements on lines of their own
// or after ";", IF [NOT] EXISTS (...) with a statement, another IF or a BEGIN ... END block and an ELSE,
// transaction words, session settings, comments), run through the connection on a database built from
// db/schema.sql.
// The texts in them are any text, written as literals by the one literal formatter (AccesoDatos::ValorSql),
// with or without N. No crash, and
//  - every batch runs without an error;
//  - afterwards the table holds exactly what a model of the batch says (each branch taken as its condition
//    reads the rows at that point), every text byte for byte; no other row of the file changed and no
//    object was made or dropped: so no text left its literal and no statement ran twice or not at all;
//  - a batch undone leaves the table as it was.
// Input: texts and choices drawn as the batch is written.
#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "fuzz/FuzzComun.h"
#include "fuzz/FuzzEntorno.h"
#include "core/Errores.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace {

constexpr int kClaves = 5;
using Modelo = std::map<int, QString>;

struct Escritor {
    FuzzedDataProvider& d;
    int sentencias = 0;
    qint64 cambios = 0;   // rows changed by the statements that run

    // A keyword in any case.
    QString P(const char* palabra) {
        QString w = QString::fromLatin1(palabra);
        switch (d.ConsumeIntegralInRange<int>(0, 2)) {
        case 0: return w.toUpper();
        case 1: return w.toLower();
        default:
            for (qsizetype i = 0; i < w.size(); i += 2) w[i] = w[i].toUpper();
            return w;
        }
    }

    QString TextoLibre(size_t largo) { return QString::fromStdString(d.ConsumeRandomLengthString(largo)); }

    QString Literal(const QString& t) {
        return (d.ConsumeIntegralInRange<int>(0, 3) == 0 ? QStringLiteral("N") : QString()) +
               AccesoDatos::ValorSql(t, MarcaSql::Texto);
    }

    QString Clave(int k) { return AccesoDatos::ValorSql(QStringLiteral("K%1").arg(k), MarcaSql::Texto); }

    // Blanks, line ends and comments between words and statements; comments hold any text that keeps them one.
    QString Entre() {
        switch (d.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: return QStringLiteral("\n");
        case 1: return QStringLiteral("\r\n");
        case 2: return QStringLiteral("\t ");
        case 3: {
            QString c = TextoLibre(40);
            c.remove(u'\r').remove(u'\n');
            return QStringLiteral(" -- ") + c + (d.ConsumeBool() ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        }
        case 4: {
            QString c = TextoLibre(40);
            c.replace(QStringLiteral("*/"), QStringLiteral("* /")).replace(QStringLiteral("/*"), QStringLiteral("/ *"));
            return QStringLiteral(" /*") + c + QStringLiteral("*/ ");
        }
        default: return QStringLiteral(" ");
        }
    }

    QString Fin() {
        switch (d.ConsumeIntegralInRange<int>(0, 3)) {
        case 0: return QStringLiteral(";") + Entre();
        case 1: return QStringLiteral(";");
        default: return Entre() + QStringLiteral("\n");
        }
    }

    // One statement that writes; `corre` tells whether it runs (the model changes only then).
    QString Escritura(Modelo& m, bool corre) {
        const int k = d.ConsumeIntegralInRange<int>(0, kClaves - 1);
        const bool existe = m.count(k) > 0;
        ++sentencias;
        switch (d.ConsumeIntegralInRange<int>(0, 3)) {
        case 0:
            if (!existe || !corre) {
                const QString t = TextoLibre(300);
                if (corre) {
                    m[k] = t;
                    ++cambios;
                }
                return P("insert into") + QStringLiteral(" TA_CONFIGURACION (CLAVE, VALOR) ") + P("values") +
                       QStringLiteral(" (") + Clave(k) + QStringLiteral(", ") + Literal(t) + QStringLiteral(")");
            }
            [[fallthrough]];
        case 1: {
            const QString t = TextoLibre(300);
            if (corre && existe) {
                m[k] = t;
                ++cambios;
            }
            return P("update") + QStringLiteral(" TA_CONFIGURACION ") + P("set") + QStringLiteral(" VALOR = ") + Literal(t) +
                   Entre() + P("where") + QStringLiteral(" CLAVE = ") + Clave(k);
        }
        case 2:
            if (corre && existe) {
                m.erase(k);
                ++cambios;
            }
            return P("delete") + (d.ConsumeBool() ? QStringLiteral(" ") + P("from") : QString()) +
                   QStringLiteral(" TA_CONFIGURACION ") + P("where") + QStringLiteral(" CLAVE = ") + Clave(k);
        default:
            return P("select") + QStringLiteral(" VALOR ") + P("from") + QStringLiteral(" TA_CONFIGURACION ") + P("where") +
                   QStringLiteral(" VALOR = ") + Literal(TextoLibre(60));
        }
    }

    // A branch: one statement, or a BEGIN ... END block of some (an IF among them at the first level).
    // `antesDeElse`: an ELSE follows the branch; an IF that is the branch then has an ELSE of its own, as an
    // ELSE is the nearest IF's.
    QString Rama(Modelo& m, bool corre, int nivel, bool antesDeElse) {
        if (d.ConsumeBool()) return Sentencia(m, corre, nivel, antesDeElse);
        QString r = P("begin") + Entre();
        const int n = d.ConsumeIntegralInRange<int>(1, 3);
        for (int i = 0; i < n; ++i) r += Sentencia(m, corre, nivel) + Fin();
        return r + P("end");
    }

    QString Sentencia(Modelo& m, bool corre, int nivel, bool antesDeElse = false) {
        if (nivel < 2 && d.ConsumeIntegralInRange<int>(0, 3) == 0) {
            const int k = d.ConsumeIntegralInRange<int>(0, kClaves - 1);
            const bool negada = d.ConsumeBool();
            const bool cumple = (m.count(k) > 0) != negada;
            const QString otra = TextoLibre(60);
            QString r = P("if") + QStringLiteral(" ") + (negada ? P("not") + QStringLiteral(" ") : QString()) + P("exists") +
                        QStringLiteral(" (") + P("select") + QStringLiteral(" 1 ") + P("from") +
                        QStringLiteral(" TA_CONFIGURACION ") + P("where") + QStringLiteral(" CLAVE = ") + Clave(k) +
                        (d.ConsumeBool() ? QStringLiteral(" AND ") + Literal(otra) + QStringLiteral(" = ") + Literal(otra) : QString()) +
                        QStringLiteral(")") + Entre();
            const bool conElse = d.ConsumeBool() || antesDeElse;
            r += Rama(m, corre && cumple, nivel + 1, conElse);
            if (conElse) r += Entre() + P("else") + Entre() + Rama(m, corre && !cumple, nivel + 1, false);
            return r;
        }
        switch (d.ConsumeIntegralInRange<int>(0, 9)) {
        case 0: return P("set") + QStringLiteral(" ") + P("nocount") + QStringLiteral(" ") + P("on");
        default: return Escritura(m, corre);
        }
    }
};

qint64 Numero(const QString& sql) {
    Recordset rs;
    gDatos().ObtenerRecordset(sql, rs);
    return rs.Valor(0).toLongLong();
}

Modelo Leer() {
    Modelo m;
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT CLAVE, VALOR FROM TA_CONFIGURACION"), rs);
    for (; rs.HayFila(); rs.MoveNext()) {
        const QString clave = rs.Texto(0);
        bool ok = false;
        const int k = clave.mid(1).toInt(&ok);
        if (!clave.startsWith(u'K') || !ok) m[-1] = clave;   // a row nobody wrote
        else m[k] = rs.Texto(1);
    }
    return m;
}

QString Describir(const Modelo& m) {
    QString r;
    for (const auto& [k, v] : m) r += QStringLiteral("K%1=[%2] ").arg(k).arg(v);
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Entorno(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider d(data, size);
    AccesoDatos& datos = gDatos();
    static const QString kObjetos = QStringLiteral("SELECT COUNT(*) FROM sqlite_master");
    static const qint64 objetos = Numero(kObjetos);
    RV_EXIGIR(Leer().empty(), Mostrar("quedaron", Describir(Leer())));

    // Rows that are there before the batch, written apart.
    Modelo m;
    datos.IniciarTransaccion();
    for (int k = 0; k < kClaves; ++k) {
        if (!d.ConsumeBool()) continue;
        m[k] = QString::fromStdString(d.ConsumeRandomLengthString(40));
        datos.Ejecutar(QStringLiteral("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES (?, ?)"),
                       {QStringLiteral("K%1").arg(k), m[k]});
    }
    const qint64 antes = Numero(QStringLiteral("SELECT total_changes()"));

    Escritor e{d};
    QString lote;
    const bool transaccion = d.ConsumeIntegralInRange<int>(0, 3) == 0;
    if (transaccion) lote += e.P("begin") + QStringLiteral(" ") + e.P("transaction") + e.Fin();
    const int n = d.ConsumeIntegralInRange<int>(1, 8);
    for (int i = 0; i < n; ++i) lote += e.Entre() + e.Sentencia(m, true, 0) + e.Fin();
    if (transaccion) lote += e.P("commit") + QStringLiteral(" ") + e.P("transaction") + e.Fin();

    std::optional<QString> error;
    try {
        datos.Ejecutar(lote);
    } catch (const ErrorVB& x) {
        error = x.Descripcion;
    }
    OlvidarMensajes();
    RV_EXIGIR(!error, Mostrar("lote", lote), Mostrar("error", error.value_or(QString())));
    const Modelo leido = Leer();
    RV_EXIGIR(leido == m, Mostrar("lote", lote), Mostrar("esperado", Describir(m)), Mostrar("leido", Describir(leido)));
    const qint64 cambios = Numero(QStringLiteral("SELECT total_changes()")) - antes;
    RV_EXIGIR(cambios == e.cambios, Mostrar("lote", lote),
              std::fprintf(stderr, "filas cambiadas %lld, esperadas %lld\n", static_cast<long long>(cambios),
                           static_cast<long long>(e.cambios)));
    RV_EXIGIR(Numero(kObjetos) == objetos, Mostrar("lote", lote));
    datos.DeshacerTransaccion();
    RV_EXIGIR(!datos.EnTransaccion() && Leer().empty(), Mostrar("lote", lote));
    return 0;
}
