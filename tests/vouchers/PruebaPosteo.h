#pragma once
// The stock posting's test fixture: a voucher window's article grid on a database of the numbering, lots
// and stock fixtures, the arguments of one posting with a voucher window's defaults, and readers of the
// rows and entries it wrote.
#include "ArnesComprobante.h"

#include "core/Recordset.h"
#include "framework/ModGlobal.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"

#include <QChar>

#include <functional>

namespace A = GrillaArticulos;

namespace {

const QString kFF = QString(QChar(255));

// The arguments of one posting, with the defaults a voucher window passes.
struct Posteo {
    QString tc = QStringLiteral("RM");
    QString suc = QStringLiteral("000100000001R");
    QString fecha = QStringLiteral("2026-12-14");
    QString deposito = QStringLiteral("1");
    QString destino, motivo, tcOrigen, cpteOrigen;
    QString complemento;
    QString cuenta = QStringLiteral("PorDefault");
    QString tecnico = QStringLiteral("Null");
    QString loteFijo, aduana, loteOrigen, vendedor;
    bool transferencia = false;
    bool texto = false;
    QString sql;
    bool error = false;
};

}   // namespace

class PruebaPosteoStock : public ArnesComprobante {
protected:
    void PrepararStock(const QStringList& extra = {}) {
        ASSERT_NO_FATAL_FAILURE(
            Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"}, extra));
        gUnidadNegocio = QStringLiteral("   1");
        gCaja = QStringLiteral("1");
        gPeriodo = 2026;
    }

    void Postear(Posteo& p) {
        Cptes().ActualizaStock(Articulos(), p.tc, p.suc, p.complemento, p.fecha, p.deposito, p.destino, p.motivo,
                               p.tcOrigen, p.cpteOrigen, p.transferencia, p.cuenta, p.texto, p.sql, p.error, p.tecnico,
                               p.loteFijo, p.aduana, p.loteOrigen, 0, false, p.vendedor, 0);
    }

    // Direct mode writes at once; statement-text mode is run here, as its caller would, in one batch.
    void PostearYCorrer(Posteo& p) {
        Postear(p);
        if (p.texto && !p.error) {
            TransaccionDatos tx(gDatos());
            gDatos().Ejecutar(p.sql);
            tx.Confirmar();
        }
    }

    // Posts voucher 1 of three boxes, runs `entre`, posts voucher 2 of the same; `segundo` gets the second's
    // "header account|first row's quantity" (the first's is checked).
    void DosPosteos(const std::function<void()>& entre, QString& segundo) {
        CargarArticulos({Linea("CAJA1", "3", {{A::CostoUnitario, "3"}})});
        auto cuentaYCantidad = [&](const QString& nro) {
            return Valor("SELECT (SELECT Cuenta FROM MV_ASIENTOS WHERE TC = '  RM' AND NUMERO = ? AND Secuencia = 1) "
                         "|| '|' || (SELECT Cantidad FROM V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = ? "
                         "AND Secuencia = 1)",
                         {nro, QStringLiteral("0001") + nro + QStringLiteral("R")})
                .toString();
        };
        Posteo p;
        Postear(p);
        ASSERT_FALSE(p.error) << TextosMostrados().join(" | ").toStdString();
        ASSERT_EQ(cuentaYCantidad("00000001"), "5.1.01|-3.0");
        entre();
        Posteo q;
        q.suc = QStringLiteral("000100000002R");
        Postear(q);
        ASSERT_FALSE(q.error) << TextosMostrados().join(" | ").toStdString();
        segundo = cuentaYCantidad("00000002");
    }

    // The stock rows of a voucher in sequence order: "seq art lot serial dep dest qty qtyUD".
    QStringList Filas(const QString& tc, const QString& cpte) const {
        auto d = Base().Abrir();
        Recordset rs;
        d->ObtenerRecordset(
            QStringLiteral("SELECT Secuencia, trim(IdArticulo), ifnull(trim(NroLote),'-'), ifnull(trim(NroSerie),'-'), "
                           "trim(IdDeposito), ifnull(trim(IDDEPOSITO_DESTINO),'-'), Cantidad, ifnull(CantidadUD,'-') "
                           "FROM V_MV_STOCK WHERE TC = ? AND IdComprobante = ? ORDER BY Secuencia"),
            {tc, cpte}, rs);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext()) {
            QStringList c;
            for (int i = 0; i < 8; ++i) c << rs.Texto(i);
            r << c.join(QLatin1Char(' '));
        }
        return r;
    }

    // The entry lines of a voucher: "seq account side amount entry-number".
    QStringList Asiento(const QString& tc, const QString& nro) const {
        auto d = Base().Abrir();
        Recordset rs;
        d->ObtenerRecordset(QStringLiteral("SELECT Secuencia, Cuenta, [DEBE-HABER], Importe, [Numero Asiento] "
                                           "FROM MV_ASIENTOS WHERE TC = ? AND NUMERO = ? ORDER BY Secuencia"),
                            {tc, nro}, rs);
        QStringList r;
        for (; !rs.Eof(); rs.MoveNext())
            r << QStringLiteral("%1 %2 %3 %4 %5").arg(rs.Texto(0), rs.Texto(1), rs.Texto(2), rs.Texto(3), rs.Texto(4));
        return r;
    }

    // Every cell of the article grid, row by row.
    QStringList Grilla() { return TextosGrilla(Articulos()); }
};

