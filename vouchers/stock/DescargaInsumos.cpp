// The discharge of components: every posted line whose article is made of other articles moves those
// components too, under an internal stock voucher "PE" (branch 0001, letter X) whose number is recorded
// in its booklet with the posting's own statements.
#include "vouchers/stock/PosteoStock.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Varios.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/TipoComprobante.h"
#include "vouchers/numbering/ast.h"

#include <cmath>

namespace A = GrillaArticulos;

namespace {
bool Es(const QString& valor, const char* texto) { return vb::IgualTexto(vb::Trim(valor), QString::fromLatin1(texto)); }
}   // namespace

bool DescargaInsumos::Ejecutar() {
    const QString& tc = p_.a_.tc;
    if (p_.esOP_ && p_.conSPNL_) return true;
    if (Es(tc, "OP") || Es(tc, "SPL") || Es(tc, "AJP") || Es(tc, "AJN")) return true;
    if (ValorEsSi(p_.lecturas_.Cfg(QStringLiteral("DescargaInsumosProduccion")))) return true;

    if (p_.a_.EsTransferencia) {
        // The components follow the articles: out of each row's source deposit, into the destination,
        // both under one PE number.
        if (!correr(false, -1) || !correr(true, 1)) return false;
    } else {
        p_.secuencia_ = 0;
        if (!correr(false, p_.signo_)) return false;
    }
    return true;
}

bool DescargaInsumos::correr(bool destino, int signo) {
    const int filas = p_.g_.Rows();
    for (int f = 1; f < filas; ++f)
        if (!fila(f, destino, signo)) return false;
    return true;
}

bool DescargaInsumos::fila(int filaGrilla, bool destino, int signo) {
    auto& u = gUtil();
    FlexGrid& g = p_.g_;
    auto celda = [&](int col) { return g.TextMatrix(filaGrilla, col); };
    auto recortada = [&](int col) { return vb::Trim(g.TextMatrix(filaGrilla, col)); };
    if (p_.numeros_.Importe(A::Cantidad, celda(A::Cantidad)).EsCero()) return true;
    Linea l;
    l.fila = filaGrilla;
    l.destino = destino;
    l.signo = signo;
    l.articulo = recortada(A::Articulo);
    if (l.articulo.isEmpty()) return true;

    const ArticuloDelPosteo* maestro = p_.maestro_.BuscarAlineado(p_.codigos_.articulo.Alineado(l.articulo, 25));
    if (!maestro || !maestro->tieneInsumos) return true;

    l.cantidad = u.TextoAImporte(celda(A::Cantidad)).ToDouble();
    l.porPorcentaje =
        recortada(A::Aux_InsumosPorPorcentaje).isEmpty() ? false : ValorLogico(recortada(A::Aux_InsumosPorPorcentaje), true);
    if (l.porPorcentaje && u.TextoAImporte(celda(A::CantidadUdBase)) > Moneda()) {
        l.cantidad = u.TextoAImporte(celda(A::CantidadUdBase)).ToDouble();
    }
    std::vector<RegInsumo> insumos;
    if (!IdArticuloTieneInsumos(l.articulo, insumos, false)) return true;

    if (!elegirDeposito(l)) return false;
    if (l.porPorcentaje && !escribirProducido(l)) return false;
    QString textoInsumo;
    for (size_t i = 0; i < insumos.size(); ++i)
        if (!escribirInsumo(l, i, insumos[i], textoInsumo)) return false;
    return true;
}

bool DescargaInsumos::tomarNumeroPE() {
    if (!nroPE_.isEmpty()) return true;
    QString suc = QStringLiteral("0001"), letra = QStringLiteral("X");
    // One rule in both modes: reserved at once, so no other posting of any run takes it while this one's
    // statements wait to run (direct mode inside its own transaction: whole or absent with its rows).
    nroPE_ = ReservarNumeroComprobanteStock(QStringLiteral("PE"), suc, letra);
    if (vb::Trim(nroPE_).isEmpty())
        return p_.rechazar(QStringLiteral("No se pudo obtener el número del comprobante interno de stock (PE)."));
    p_.reservas_.push_back({QStringLiteral("PE"), nroPE_});

    // Recorded before its rows, in the same statements: the booklet's counter and the reservation row (written
    // again if it went meanwhile; the batch fails when another run holds it).
    QString tcPE = QStringLiteral("PE");
    QString registro;
    const QString numero = QString::number(gUtil().TextoAImporte(nroPE_.mid(4, 8)).ToDouble() + 1, 'f', 0);
    if (!ActualizaNumeroComprobante(tcPE, QStringLiteral("STOCK"), nroPE_.left(4), numero, letra, true, registro, true,
                                    false))
        return p_.rechazar(QStringLiteral("No se pudo registrar el número del comprobante interno de stock ") + nroPE_ +
                           QLatin1Char('.'));
    if (!vb::Trim(registro).isEmpty()) p_.Sentencias.push_back(registro);
    // A text runs later: a voucher that took the number meanwhile makes its batch fail instead of sharing it.
    if (p_.a_.GeneraSentenciaSQL)
        p_.Sentencias.push_back(SentenciaNumeroStockLibre(tcPE, nroPE_, p_.a_.tc, p_.a_.SucNroLetra, registro));
    return true;
}

// The components move in the deposit the line itself moves: the row's own on the way out, the
// destination on the way in.
bool DescargaInsumos::elegirDeposito(Linea& l) {
    if (l.destino) {
        l.deposito = p_.depositoDestino_;
        if (l.deposito.isEmpty())
            return p_.rechazar(QStringLiteral("No se ha indicado el depósito de destino de la transferencia."));
        return true;
    }
    const int pasada = p_.pasada_;
    p_.pasada_ = 1;
    const bool ok = p_.depositoDeFila(l.fila, l.deposito);
    p_.pasada_ = pasada;
    return ok;
}

bool DescargaInsumos::agregarComunes(FilaSql& f, const Linea& l) {
    using namespace valfila;
    // Taken with the first row: a line whose components give no row takes none.
    if (!tomarNumeroPE()) return false;
    f.Agregar(QStringLiteral("TC"), Texto(NormalizarTipoCpte(QStringLiteral("PE"))));
    f.Agregar(QStringLiteral("IdComprobante"), Texto(nroPE_));
    // The voucher's key after its number, as its own rows carry it: a purchase's PE rows are its supplier's.
    p_.agregarClaveFila(f);
    p_.secuencia_ += 1;
    f.Agregar(QStringLiteral("Secuencia"), Numero(p_.secuencia_));
    f.Agregar(QStringLiteral("Fecha"), Texto(p_.a_.Fecha));
    f.Agregar(QStringLiteral("IdDeposito"), Texto(l.deposito));
    return true;
}

void DescargaInsumos::agregarCuenta(FilaSql& f, const QString& codigoCuenta) {
    using namespace valfila;
    p_.cuentaMovimiento_ = vb::Trim(p_.a_.Cuenta);
    if (vb::IgualTexto(p_.cuentaMovimiento_, QStringLiteral("PorDefault"))) {
        const ArticuloDelPosteo* m = p_.maestro_.Buscar(codigoCuenta);
        p_.cuentaMovimiento_ = m ? m->cuentaProveedor : QString();
        if (p_.cuentaMovimiento_.isEmpty()) p_.cuentaMovimiento_ = QStringLiteral("NULL");
    }
    if (!vb::IgualTexto(p_.cuentaMovimiento_, QStringLiteral("NULL")))
        f.Agregar(QStringLiteral("CuentaProveedor"), Texto(p_.cuentaMovimiento_));
    f.Agregar(QStringLiteral("IdMotivoStock"), vb::Trim(p_.motivo_).isEmpty() ? Nulo() : Codigo(p_.motivo_, 4));
}

void DescargaInsumos::agregarOrigen(FilaSql& f, const Linea& l) {
    using namespace valfila;
    f.Agregar(QStringLiteral("Tc_Origen"), Texto(NormalizarTipoCpte(p_.a_.tc)));
    f.Agregar(QStringLiteral("IdComprobante_Origen"), Texto(p_.a_.SucNroLetra));
    f.Agregar(QStringLiteral("ControladoPor"), Texto(l.articulo));
}

// The produced article enters stock as its components leave it (and the other way round).
bool DescargaInsumos::escribirProducido(const Linea& l) {
    using namespace valfila;
    auto& u = gUtil();
    FlexGrid& g = p_.g_;
    auto celda = [&](int col) { return g.TextMatrix(l.fila, col); };
    auto recortada = [&](int col) { return vb::Trim(g.TextMatrix(l.fila, col)); };
    FilaSql f;
    if (!agregarComunes(f, l)) return false;
    f.Agregar(QStringLiteral("IdArticulo"), Codigo(l.articulo, 25));
    f.Agregar(QStringLiteral("Descripcion"), Texto(recortada(A::Descripcion)));
    f.Agregar(QStringLiteral("IdUnidad"), Codigo(celda(A::Unidad), 4));
    const Moneda haciaUd = Moneda(l.signo == -1 ? 1 : -1);
    if (ValorLogico(recortada(A::UsaCantidadUdBase), true)) {
        f.Agregar(QStringLiteral("CantidadUD"), Importe(u.TextoAImporte(celda(A::CantidadUdBase)) * haciaUd));
        f.Agregar(QStringLiteral("IdUnidadBase"), Codigo(recortada(A::UnidadBase), 4));
    } else if (p_.confirmaEquivalencia_) {
        f.Agregar(QStringLiteral("CantidadUD"), Importe(u.TextoAImporte(celda(A::CantEquiv)) * haciaUd));
        f.Agregar(QStringLiteral("IdUnidadBase"), Codigo(recortada(A::UDEquiv), 4));
    }
    f.Agregar(QStringLiteral("Cantidad"), Importe(u.TextoAImporte(celda(A::Cantidad)) * haciaUd));
    agregarCuenta(f, l.articulo);
    f.Agregar(QStringLiteral("PrecioVenta"), ValorFila::Entero(0));
    f.Agregar(QStringLiteral("Importe_S_iva"), ValorFila::Entero(0));
    f.Agregar(QStringLiteral("Costo"), Importe(u.TextoAImporte(celda(A::CostoUnitario))));
    agregarOrigen(f, l);
    return escribir(f);
}

// `textoInsumo`: the text of the last free-text component ("*..."), which a later "*" takes too.
bool DescargaInsumos::escribirInsumo(const Linea& l, size_t i, const RegInsumo& insumo, QString& textoInsumo) {
    using namespace valfila;
    auto& u = gUtil();
    QString codigo = LimpiaTexto(insumo.IdArticuloInsumo);
    if (codigo.isEmpty()) return true;
    if (codigo.size() > 1 && codigo.startsWith(QLatin1Char('*'))) {
        textoInsumo = codigo.mid(1);
        codigo = QStringLiteral("*");
    }
    const double cantidadInsumo = l.porPorcentaje ? l.cantidad * insumo.Cantidad / 100.0 : l.cantidad * insumo.Cantidad;
    // A transfer's destination receives what left the source; anything else takes the deposit's lots.
    const auto salida = l.destino ? salidas_.find({l.fila, i}) : salidas_.end();
    std::vector<RegInsumo> lotes;
    // The lots hold what the earlier rows of this posting (its lines, and the components of earlier lines)
    // left them: a lot is never taken past what it holds.
    const bool tieneLotes = salida != salidas_.end()
                                ? salida->second.conLotes
                                : ArticuloTieneLotes(codigo, l.deposito, lotes, cantidadInsumo, [&](const QString& lote) {
                                      return p_.movido(l.deposito, codigo, lote);
                                  });
    Salida* registro = nullptr;
    if (p_.a_.EsTransferencia && !l.destino) {
        registro = &salidas_[{l.fila, i}];
        *registro = Salida{tieneLotes, {}};
    }
    const ArticuloDelPosteo* mi = codigo == QStringLiteral("*") ? nullptr : p_.maestro_.Buscar(codigo);
    const QString descripcion = codigo == QStringLiteral("*") ? textoInsumo : (mi ? vb::Trim(mi->descripcion) : QString());
    const QString unidad = vb::Trim(LimpiaTexto(insumo.IdUnidadInsumo));

    auto escribirLote = [&](const QString& lote, double cantidad) {
        FilaSql f;
        if (!agregarComunes(f, l)) return false;
        f.Agregar(QStringLiteral("IdArticulo"), Codigo(codigo, 25));
        f.Agregar(QStringLiteral("Descripcion"), Texto(descripcion));
        if (tieneLotes)
            f.Agregar(QStringLiteral("NroLote"), vb::Trim(lote).isEmpty() ? Nulo() : Codigo(lote, 25));
        f.Agregar(QStringLiteral("IdUnidad"), unidad.isEmpty() ? Nulo() : Codigo(unidad, 4));
        f.Agregar(QStringLiteral("Cantidad"), Numero(l.signo * cantidad));
        agregarCuenta(f, l.porPorcentaje ? l.articulo : codigo);
        f.Agregar(QStringLiteral("PrecioVenta"), ValorFila::Entero(0));
        f.Agregar(QStringLiteral("Importe_S_iva"), ValorFila::Entero(0));
        f.Agregar(QStringLiteral("Costo"), Importe(mi ? mi->costo : Moneda()));
        agregarOrigen(f, l);
        if (registro) registro->lotes.emplace_back(lote, cantidad);
        p_.anotarMovido(l.deposito, codigo, lote, l.signo * cantidad);
        return escribir(f);
    };
    if (salida != salidas_.end()) {
        for (const auto& [lote, cantidad] : salida->second.lotes)
            if (!escribirLote(lote, cantidad)) return false;
        return true;
    }
    if (tieneLotes) {
        // Lots the quantity does not reach (quantity 0) move nothing and get no row.
        for (const RegInsumo& lote : lotes)
            if (lote.Cantidad != 0 && !escribirLote(u.ValorATexto(lote.IdArticuloInsumo), lote.Cantidad)) return false;
        return true;
    }
    return escribirLote(QString(), cantidadInsumo);
}

bool DescargaInsumos::escribir(FilaSql& f) {
    p_.agregarFila(std::move(f));
    return true;
}
