// Stock balances by article, deposit, lot, serial, position and unit.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "core/AccesoDatos.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "core/Vb.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/Talonarios.h"
#include "vouchers/stock/SaldosStock.h"

using namespace talonarios;

namespace {

// A value equal to kIgnorar, compared as text through vb::IgualTexto, means "no filter on this
// field".
bool Ignorar(const QString& valor) { return vb::IgualTexto(valor, ClsCmnCptes::kIgnorar); }

// Gives the first column of the query's first row as a number, or 0 when the query returns no row.
double Saldo(const QString& sql) {
    Recordset rs;
    gDatos().ObtenerRecordset(sql, rs, 0, 1);
    return rs.HayFila() ? gUtil().TextoADoble(gUtil().ValorCampo(rs.Valor(0))) : 0;
}

}  // namespace

// Gets the stock in the base unit from ControlStock, then converts it into the requested
// equivalent unit. StockEquiv stays 0 when no equivalent unit is asked for.
void ClsCmnCptes::ObtieneStockxEquiv(const QString& IdDeposito, const QString& IdArticulo, QString& UdBase,
                                     const QString& udEquivBuscada, double& StockUdBase, double& StockEquiv) {
    StockUdBase = ControlStock(IdDeposito, IdArticulo, UdBase);
    StockEquiv = udEquivBuscada.isEmpty() ? 0 : CantidadEquivalenteInversa(IdArticulo, UdBase, StockUdBase, udEquivBuscada);
}

// Adds up the quantities of the article's lot in the deposit. An empty lot matches rows whose
// NroLote is either '' or NULL.
double ClsCmnCptes::ObtieneStockLOTE(const QString& IdArticulo, const QString& IdDeposito, const QString& NroLote) {
    double saldo = 0;
    EjecutarPasosCpte(QStringLiteral("ObtieneStockLOTE"), {{[&] {
        QString sql = QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES  WHERE IDARTICULO = ") +
                      LitCodigo(IdArticulo, 25) + QStringLiteral(" AND IdDeposito = ") + LitCodigo(IdDeposito, 4);
        sql += NroLote.isEmpty() ? QStringLiteral(" AND (NroLote = '' OR NROLOTE IS NULL)")
                                 : QStringLiteral(" AND NroLote = ") + LitCodigo(NroLote, 25);
        saldo = Saldo(sql);
    }}});
    return saldo;
}

// Passes kIgnorar as the unit. When lot and serial are ignored too, the balance is taken in the
// article's own unit.
double ClsCmnCptes::ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote,
                                 const QString& NroSerie, const QString& IdPosicion) {
    QString unidad = kIgnorar;
    return ObtieneStock(IdArticulo, IdDeposito, NroLote, NroSerie, IdPosicion, unidad);
}

double ClsCmnCptes::ObtieneStock(const QString& IdArticulo, QString& IdDeposito, const QString& NroLote,
                                 const QString& NroSerie, const QString& IdPosicion, QString& IdUnidad) {
    double saldo = 0;
    // With both lot and serial ignored, the balance comes from ControlStock. An ignored deposit
    // becomes the configured DepositoDefault, and an ignored unit becomes the article's IdUnidad.
    // Both are aligned to 4 characters and written back through the reference parameters, so the
    // caller sees what was used.
    if (Ignorar(NroLote) && Ignorar(NroSerie)) {
        EjecutarPasosCpte(QStringLiteral("ObtieneStock"), {{[&] {
            if (Ignorar(IdDeposito)) IdDeposito = gUtil().AlinearCodigo(vb::Trim(Cfg(QStringLiteral("DepositoDefault"))), 4);
            if (Ignorar(IdUnidad))
                IdUnidad = gUtil().AlinearCodigo(
                    vb::Trim(gUtil().ValorCampo(gDatos().BuscarValor(QStringLiteral("v_ma_articulos"),
                                                                     gUtil().AlinearCodigo(IdArticulo, 25),
                                                                     QStringLiteral("IdUnidad"),
                                                                     QStringLiteral("IdArticulo")))),
                    4);
        }}});
        return ControlStock(IdDeposito, IdArticulo, IdUnidad);
    }
    // Otherwise the balance is summed from STK_SERIES_Y_LOTES, filtered by whichever criteria were
    // given.
    EjecutarPasosCpte(QStringLiteral("ObtieneStock"), {{[&] {
        const QString articulo = LitCodigo(IdArticulo, 25);
        Recordset rs;
        gDatos().ObtenerRecordset(QStringLiteral("SELECT USASERIE, USALOTE FROM V_MA_ARTICULOS WHERE IDARTICULO = ") +
                                      articulo,
                                  rs, 0, 1);
        // An article missing from V_MA_ARTICULOS raises error 3021 rather than returning 0.
        if (!rs.HayFila())
            throw ErrorVB(3021, QStringLiteral("No hay ningún registro actual (artículo ") + vb::Trim(IdArticulo) +
                                    QStringLiteral(")"));
        const bool usaSerie = Numero(rs.Valor(0)) != 0, usaLote = Numero(rs.Valor(1)) != 0;
        QString sql = QStringLiteral(" SELECT SUM(CANTIDAD) AS SaldoStock FROM STK_SERIES_Y_LOTES  WHERE IDARTICULO = ") +
                      articulo;
        const std::pair<const QString*, std::pair<const char*, int>> criterios[] = {
            {&IdDeposito, {"IdDeposito", 4}}, {&NroLote, {"NroLote", 25}}, {&NroSerie, {"NroSerie", 25}},
            {&IdPosicion, {"IdPosicion", 15}}};
        // A criterion filters only when it is neither kIgnorar nor blank. For example, IdDeposito
        // "0001" with NroSerie "" and lot and position ignored adds only the deposit condition.
        for (const auto& [valor, columna] : criterios)
            if (!Ignorar(*valor) && !vb::Trim(*valor).isEmpty())
                sql += QStringLiteral(" AND ") + QLatin1String(columna.first) + QStringLiteral(" = ") +
                       LitCodigo(*valor, columna.second) + QStringLiteral(" ");
        // An article that uses serials but no lots counts only rows without a lot. One that uses
        // lots but no serials counts only rows without a serial.
        if (usaSerie && !usaLote) sql += QStringLiteral(" AND NroLote is NULL ");
        if (usaLote && !usaSerie) sql += QStringLiteral(" AND NroSerie is NULL ");
        saldo = Saldo(sql);
    }}});
    return saldo;
}
