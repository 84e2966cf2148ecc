#pragma once
// Two voucher windows posting stock, each with its own voucher class and the batch it is building, on a database of
// the numbering, lots and stock fixtures: the fixture of the tests of what a posting checks when it saves (a number
// stored, a loaded voucher deleted, voided or posted by another window in between, a purchase's supplier).
#include "PruebaPosteo.h"

#include "framework/EjecutorSql.h"

#include <map>
#include <memory>

namespace {

struct Lote {
    bool fallo = false;
    qint32 nativo = 0;
    QString descripcion;
};

// Two voucher windows, each with its own voucher class and the batch it is building.
enum Estacion { kA, kB };

class GrabacionPosteo : public PruebaPosteoStock {
protected:
    void SetUp() override {
        PruebaPosteoStock::SetUp();
        ASSERT_NO_FATAL_FAILURE(PrepararStock({"INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, UNEGOCIO, LETRAS, Sistema, ES) "
                                               "VALUES ('  OP', 1, '   1', 'X', 'STOCK', 'E')"}));
    }
    void TearDown() override {
        Cerrar();   // the windows go before the database
        PruebaPosteoStock::TearDown();
    }
    // The windows' classes, made after the test's settings.
    ClsCmnCptes& Clase(Estacion v) {
        auto& c = clases_[v];
        if (!c) c = NuevaClase();
        return *c;
    }
    void Cerrar() { clases_.clear(); }
    // Posts the article grid as `p` says, through window `v`; a text goes to the end of the window's batch.
    bool PostearEn(Estacion v, Posteo& p) {
        p.sql = p.texto ? lotes_[v] : QString();
        Clase(v).ActualizaStock(Articulos(), p.tc, p.suc, p.complemento, p.fecha, p.deposito, p.destino, p.motivo,
                                p.tcOrigen, p.cpteOrigen, p.transferencia, p.cuenta, p.texto, p.sql, p.error, p.tecnico,
                                p.loteFijo, p.aduana, p.loteOrigen, 0, false, p.vendedor, 0);
        if (p.texto && !p.error) lotes_[v] = p.sql;
        return !p.error;
    }
    // The window's batch run as voucher windows run theirs, by the statement runner, between `antes` and `despues`;
    // then emptied.
    Lote CorrerLote(Estacion v, const QStringList& antes = {}, bool mostrar = false, const QStringList& despues = {}) {
        Lote l;
        QString texto;
        GActualizarDatoScript(antes + QStringList{lotes_[v]} + despues, l.fallo, l.nativo, false, false, texto,
                              l.descripcion, mostrar);
        lotes_[v].clear();
        return l;
    }
    // What must always hold: no automatic lot on two entries, no sequence twice within a voucher.
    QString LotesEnDosEntradas() const {
        return Valor("SELECT ifnull(group_concat(l), '') FROM (SELECT trim(NroLote) AS l FROM V_MV_STOCK WHERE TC = '  IR' "
                     "GROUP BY NroLote HAVING COUNT(DISTINCT IdComprobante) > 1)")
            .toString();
    }
    QString SecuenciasRepetidas() const {
        return Valor("SELECT ifnull(group_concat(c), '') FROM (SELECT TC || IdComprobante AS c FROM V_MV_STOCK WHERE TC <> "
                     "'  PE' GROUP BY TC, IdComprobante HAVING COUNT(*) > COUNT(DISTINCT Secuencia))")
            .toString();
    }
    // "sequence:quantity" of a voucher's rows of one article, in sequence order.
    QString Movimientos(const QString& tc, const QString& cpte, const QString& articulo = QString()) const {
        return Valor("SELECT ifnull(group_concat(s, ' '), '') FROM (SELECT Secuencia || ':' || Cantidad AS s FROM V_MV_STOCK "
                     "WHERE TC = ? AND IdComprobante = ? AND (? = '' OR trim(IdArticulo) = ?) ORDER BY Secuencia)",
                     {tc, cpte, articulo, articulo})
            .toString();
    }
    QString UltimoMensaje() const { return TextosMostrados().isEmpty() ? QString() : TextosMostrados().last(); }

    // A stored delivery note a window can load (header, lines CAJA1 5 and COMBO 1, its stock posted), with no save
    // mark (as one stored before marks were kept), or with the mark of a save by another workstation.
    void NotaCargable(const QString& numero, bool conMarca) {
        for (const char* tabla : {"V_MV_CPTE", "V_MV_CPTEINSUMOS"})
            EjecutarSqlite(QStringLiteral("DELETE FROM %1 WHERE TC = '  RM' AND IDCOMPROBANTE = '%2'").arg(tabla, numero));
        EjecutarSqlite(BorrarStock(numero));
        EjecutarSqlite("DELETE FROM V_MV_CTROL_CPTE WHERE TC = '  RM'");
        Cerrar();
        EjecutarSqlite("INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, CUENTA, ID, Cotizacion, Condicioniva) "
                       "VALUES ('  RM', '" + numero + "', 0, 'C1', 1, 1, '1')");
        EjecutarSqlite("INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IdComplemento, ID, IdArticulo, IdUnidad, "
                       "Equiv_UDBase, Ud_Pr, Importe_Ud, Cantidad, Importe, Total, Costo, Impuestos, iTC, PorcDto, Exento, "
                       "IdDeposito) VALUES "
                       "('  RM', '" + numero + "', 0, 1, printf('%25s', 'CAJA1'), 'UN', 1, 'UN', 3, 5, 3, 15, 3, 0, 0, 0, 0, "
                       "'   1'), ('  RM', '" + numero + "', 0, 2, printf('%25s', 'COMBO'), 'UN', 1, 'UN', 40, 1, 40, 40, 40, "
                       "0, 0, 0, 0, '   1')");
        CargarLineas("5");
        Posteo p;
        p.suc = numero;
        ASSERT_TRUE(PostearEn(kA, p)) << TextosMostrados().join(" | ").toStdString();
        Cerrar();
        // Its mark where the file keeps it: by its key (its posting wrote one), or in its reservation row.
        const bool completa = Base().EjecutarSqlite("DELETE FROM V_MV_MARCA_CPTE WHERE TC = '  RM' AND IDCOMPROBANTE = '" +
                                                    numero + "'");
        if (conMarca && completa)
            EjecutarSqlite("INSERT INTO V_MV_MARCA_CPTE (TC, IDCOMPROBANTE, CUENTA, MARCA) VALUES ('  RM', '" + numero +
                           "', '', 'PC9|eva|@5716#3')");
        else if (conMarca)
            EjecutarSqlite("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('  RM', '" +
                           numero.left(4) + "', '" + numero.mid(4, 8) + "', 'R', 'PC9|eva|@5716#3')");
    }
    // The note's lines as a window holds them, CAJA1 changed.
    void CargarLineas(const char* cajas) {
        CargarArticulos({Linea("CAJA1", cajas, {{A::CostoUnitario, "3"}}), Linea("COMBO", "1", {{A::CostoUnitario, "40"}})});
    }
    void CargarEn(Estacion v, const QString& numero) {
        int reparto = 0;
        QString letra;
        ASSERT_TRUE(Clase(v).AsignarDatosComprobante("RM", numero, "0", Tareas(), Articulos(), OtrosConceptos(), true,
                                                     nullptr, false, QString(), reparto, false, {}, "RM", letra));
    }
    // What a window runs to remove the note's stored stock rows before it saves the note again.
    static QString BorrarStock(const QString& numero) {
        return "DELETE FROM V_MV_STOCK WHERE (TC = '  RM' AND IdComprobante = '" + numero +
               "') OR (TC = '  PE' AND IdComprobante_Origen = '" + numero + "')";
    }
    // Window `v` saves the note it loaded again, CAJA1 changed: as text run in its batch after the removal of the
    // stored rows, or directly inside the caller's transaction that removed them, which then runs `despues` and
    // commits. The caller's `antes` go before the posting, in its batch or transaction. "ok", or the message of the
    // refusal.
    QString GuardarCargada(Estacion v, const QString& numero, const char* cajas, bool texto, const QStringList& despues = {},
                           const QStringList& antes = {}) {
        CargarLineas(cajas);
        Posteo p;
        p.suc = numero;
        p.texto = texto;
        return GuardarOtraVez(v, p, {BorrarStock(numero)}, despues, antes);
    }
    // Window `v` posts `p` (the grid as it stands) as a voucher saved again: its caller removes what was stored first
    // (`quitar`), in the batch the text runs in or in the transaction around the direct posting, as GuardarCargada.
    QString GuardarOtraVez(Estacion v, Posteo p, const QStringList& quitar, const QStringList& despues = {},
                           const QStringList& antes = {}) {
        if (p.texto) {
            for (const QString& s : antes) lotes_[v] += "\r" + s;
            if (!PostearEn(v, p)) return "rechazado al armar: " + UltimoMensaje();
            const Lote l = CorrerLote(v, quitar, true, despues);
            return l.fallo ? UltimoMensaje() : QStringLiteral("ok");
        }
        try {
            TransaccionDatos t(gDatos());
            for (const QString& s : quitar) gDatos().Ejecutar(s);
            for (const QString& s : antes) gDatos().Ejecutar(s);
            if (!PostearEn(v, p)) return UltimoMensaje();
            for (const QString& s : despues) gDatos().Ejecutar(s);
            t.Confirmar();
        } catch (const ErrorVB& e) {
            gDatos().Errores().Clear();
            return "falla del que llama: " + e.Descripcion;
        }
        return QStringLiteral("ok");
    }

    std::map<Estacion, std::unique_ptr<ClsCmnCptes>> clases_;
    std::map<Estacion, QString> lotes_;
};

inline QString NumeroEntrada(int n) { return QStringLiteral("0001%1X").arg(n, 8, 10, QLatin1Char('0')); }
inline QString NumeroRemito(int n) { return QStringLiteral("0001%1R").arg(n, 8, 10, QLatin1Char('0')); }

}  // namespace
