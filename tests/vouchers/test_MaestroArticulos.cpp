// The master rows a stock posting reads for its articles: on SQLite the codes go bound as one JSON array;
// the rows found must be those a list of quoted literals finds (the text the other engines are sent).
#include "support/BaseDePrueba.h"

#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "core/Vb.h"
#include "vouchers/stock/PosteoStock.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Codes stored right-aligned to 25 characters, as the master keeps them; some with components.
const QString kArticulos = QStringLiteral(
    "INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, COSTO, cuentacontableC, cuentaproveedor) VALUES "
    "(printf('%25s', 'O''NEIL'), 'apostrofo', 1, '1.1.01', 'P1'),"
    "(printf('%25s', 'ABC'), 'mayusculas', 2.5, '1.1.02', NULL),"
    "(printf('%25s', 'X1'), 'blancos', 3, NULL, 'P3'),"
    "(printf('%25s', 'A\"B'), 'comillas', 4, '1.1.04', 'P4'),"
    "(printf('%25s', 'C\\D'), 'barra', 5, '1.1.05', 'P5'),"
    "(printf('%!25s', 'ÑANDÚ'), 'acentos', 6, '1.1.06', 'P6'),"
    "(printf('%25s', 'T' || char(9) || 'AB'), 'tabulador', 7, '1.1.07', 'P7');"
    "INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, Cantidad) VALUES "
    "(printf('%25s', 'abc'), printf('%25s', 'X1'), 1),"
    "(printf('%25s', 'ABC'), printf('%25s', 'X1'), 2),"
    "(printf('%!25s', 'ñandú'), printf('%25s', 'X1'), 1);");

struct Fila {
    QString descripcion, cuentaProveedor, cuentaContable;
    qint64 costo = 0;
    bool insumos = false;
    bool operator==(const Fila&) const = default;
};

// The rows found by quoted literals in an IN list, by key.
std::map<QString, Fila> PorLiterales(const QStringList& codigos) {
    QStringList lista;
    for (const QString& c : codigos) lista << AccesoDatos::ValorSql(gUtil().AlinearCodigo(c, 25), MarcaSql::Texto);
    const QString en = QStringLiteral(" IN (") + lista.join(QLatin1Char(',')) + QLatin1Char(')');
    std::map<QString, Fila> r;
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT IDARTICULO, DESCRIPCION, CUENTAPROVEEDOR, COSTO, cuentacontableC "
                                             "FROM V_MA_ARTICULOS with(nolock) WHERE IDARTICULO") + en,
                              rs);
    for (; !rs.Eof(); rs.MoveNext()) {
        auto& u = gUtil();
        r[MaestroArticulos::Clave(u.ValorCampo(rs.Valor(0)))] = {
            u.ValorCampo(rs.Valor(1)), vb::Trim(u.ValorCampo(rs.Valor(2))), vb::Trim(u.ValorCampo(rs.Valor(4))),
            u.TextoAImporte(u.ValorCampo(rs.Valor(3))).Diezmilesimos(), false};
    }
    Recordset ri;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT DISTINCT IDARTICULO FROM V_MA_INSUMOS with(nolock) WHERE IDARTICULO") + en,
                              ri);
    for (; !ri.Eof(); ri.MoveNext())
        if (auto it = r.find(MaestroArticulos::Clave(gUtil().ValorCampo(ri.Valor(0)))); it != r.end())
            it->second.insumos = true;
    return r;
}

TEST(MaestroArticulos, LosCodigosEnlazadosEncuentranLasFilasDeLaListaDeLiterales) {
    BaseDePrueba base({}, {kArticulos});
    ASSERT_TRUE(base.Valida()) << base.Error().toStdString();
    ASSERT_TRUE(base.Conectar(gDatos()));
    // As a grid holds them: another case, blanks around, apostrophes, quotes, a backslash, a tab, a code
    // the master lacks, and one twice.
    const QStringList codigos = {QStringLiteral("o'neil"), QStringLiteral("abc "), QStringLiteral("  X1  "),
                                 QStringLiteral("A\"B"),   QStringLiteral("c\\d"), QStringLiteral("ñandú"),
                                 QStringLiteral("T\tAB"),  QStringLiteral("NOHAY"), QStringLiteral("ABC")};
    const auto esperadas = PorLiterales(codigos);
    ASSERT_EQ(esperadas.size(), 7u);
    MaestroArticulos maestro;
    maestro.Cargar(codigos);
    for (const QString& c : codigos) {
        SCOPED_TRACE(c.toStdString());
        const ArticuloDelPosteo* m = maestro.Buscar(c);
        const auto it = esperadas.find(MaestroArticulos::Clave(c));
        ASSERT_EQ(m != nullptr, it != esperadas.end());
        if (!m) continue;
        EXPECT_EQ((Fila{m->descripcion, m->cuentaProveedor, m->cuentaContable, m->costo.Diezmilesimos(), m->tieneInsumos}),
                  it->second);
    }
    EXPECT_TRUE(maestro.Buscar(QStringLiteral("ABC"))->tieneInsumos);
    EXPECT_TRUE(maestro.Buscar(QStringLiteral("ÑANDÚ"))->tieneInsumos);
    EXPECT_FALSE(maestro.Buscar(QStringLiteral("X1"))->tieneInsumos);
    LiberarDatos();
}

}   // namespace
