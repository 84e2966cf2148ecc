// The voucher class's lot, serial and position prompts: each fills a fresh lots dialog for one article
// line, runs it, and hands its lists back to the window (which keeps them in the line's columns 21 and
// 22). A prompt that did not end in an accept gives back the line's earlier lists and says how it ended.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/lots/FrmCargaLotesySeries.h"
#include "vouchers/lots/FrmLoteyPosicion.h"

#include <QApplication>

#include <functional>
#include <memory>

namespace {

using Resultado = ClsCmnCptes::ResultadoPedido;

// One run of a fresh dialog, as steps reported under the prompt's name: made and filled (`preparar`),
// loaded, captioned, shown modal (or, unseen, accepted at once), and read back (`leer`) after an accept.
template <class D>
Resultado Pedir(const QString& procedimiento, const QString& titulo, bool mostrar,
                const std::function<void(D&)>& preparar, const std::function<void(D&)>& leer) {
    Resultado resultado = Resultado::Rechazado;
    std::unique_ptr<D> f;
    EjecutarPasosCpte(procedimiento, {{[&] {
                                           f = std::make_unique<D>(QApplication::activeWindow());
                                           preparar(*f);
                                       }},
                                      {[&] { f->CargaDatos(); }},
                                      {[&] { f->lblArticulo->Caption(titulo); }},
                                      {[&] {
                                          if (mostrar) {
                                              f->Show(vb::vbModal);
                                          } else {
                                              f->Cargar();
                                              f->cmdAceptar_Click();
                                          }
                                      }},
                                      {[&] {
                                          if (!f->Aceptado) {
                                              resultado = mostrar ? Resultado::Cancelado : Resultado::Rechazado;
                                              return;
                                          }
                                          leer(*f);
                                          resultado = Resultado::Aceptado;
                                      }}});
    return resultado;
}

}  // namespace

ClsCmnCptes::ResultadoPedido ClsCmnCptes::PideSerieLote(const QString& Articulo, double Cantidad,
                                                        const QString& SerieAnt, const QString& LoteAnt,
                                                        QString& SerieNvo, QString& LoteNvo, bool Serie, bool Lote,
                                                        bool Talle) {
    const QString seriesAntes = SerieAnt, lotesAntes = LoteAnt;   // the outputs may be the same variables
    if (Cantidad == 0) {
        SerieNvo.clear();
        LoteNvo.clear();
        return ResultadoPedido::SinDialogo;
    }
    SerieNvo = seriesAntes;
    LoteNvo = lotesAntes;
    if (const QString motivo = lotes::MotivoCantidadPedida(Cantidad, true, true); !motivo.isEmpty()) {
        lotes::Aviso(motivo);
        return ResultadoPedido::Rechazado;
    }
    // One row per unit: a line of less than half a unit has no row to type in.
    if (FrmCargaLotesySeries::FilasDeEntrada(Cantidad) == 0) {
        lotes::Aviso(QStringLiteral("La Cantidad de la línea debe ser de al menos una unidad para informar "
                                    "Series o Lotes"));
        return ResultadoPedido::Rechazado;
    }
    return Pedir<FrmCargaLotesySeries>(
        QStringLiteral("PideSerieLote"), Articulo, true,
        [&](FrmCargaLotesySeries& f) {
            f.Cantidad = Cantidad;
            f.EsSerie = Serie;
            f.EsLote = Lote;
            f.EsTalle = Talle;
            f.Articulo = Articulo;
            f.SeriesAnteriores = seriesAntes;
            f.LotesAnteriores = lotesAntes;
        },
        [&](FrmCargaLotesySeries& f) {
            SerieNvo = vb::Trim(f.Series);
            LoteNvo = vb::Trim(f.Lotes);
        });
}

ClsCmnCptes::ResultadoPedido ClsCmnCptes::PideSerieLote_Salidas(
    FlexGrid& Grilla, const QString& Articulo, const QString& Descripcion, double& Cantidad,
    const QString& SeriesLoteAnt, const QString& CantidadANT, QString& SeriesLoteNvo, QString& CantidadesNvo,
    bool Lote, bool Serie, bool Talle, QString* Deposito, bool MostrarForm) {
    const QString paresAntes = SeriesLoteAnt, cantidadesAntes = CantidadANT;
    QString deposito = Deposito ? *Deposito : QString();
    if (deposito.isEmpty() &&
        !EjecutarPasosCpte(QStringLiteral("PideSerieLote_Salidas"), {{[&] { deposito = Cfg(QStringLiteral("DepositoDefault")); }}}))
        return ResultadoPedido::Rechazado;
    if (Deposito)
        *Deposito = deposito;
    if (Cantidad == 0)
        return ResultadoPedido::SinDialogo;
    SeriesLoteNvo = paresAntes;
    CantidadesNvo = cantidadesAntes;
    // Refused here as a typed quantity is: unseen, the proposal would otherwise take it as it came.
    if (const QString motivo = lotes::MotivoCantidadPedida(Cantidad, false, false); !motivo.isEmpty()) {
        lotes::Aviso(motivo);
        return ResultadoPedido::Rechazado;
    }
    return Pedir<FrmCargaLotesySeries>(
        QStringLiteral("PideSerieLote_Salidas"), Articulo + QStringLiteral(" - ") + Descripcion, MostrarForm,
        [&](FrmCargaLotesySeries& f) {
            f.Cantidad = Cantidad;
            f.Articulo = Articulo;
            f.EsConsultaDeSerieLote = true;
            f.EsLote = Lote;
            f.EsSerie = Serie;
            f.EsTalle = Talle;
            f.Deposito = gUtil().AlinearCodigo(vb::Trim(deposito), 4);
            f.Lotes = paresAntes;
            f.Series = cantidadesAntes;
            CuentaLotesEnGrilla(Grilla, Articulo, f.LotesExistentes, f.SeriesExistentes);
            f.MostrarForm = MostrarForm;
        },
        [&](FrmCargaLotesySeries& f) {
            SeriesLoteNvo = f.Lotes;
            CantidadesNvo = f.Series;
            Cantidad = f.Cantidad;
        });
}

// Each row's list is taken without its leading "|" and closed with one, so that joining never runs the
// last item of a row into the first of the next.
void ClsCmnCptes::CuentaLotesEnGrilla(FlexGrid& Grilla, const QString& Articulo, QString& LotesEnGrid,
                                      QString& CantidadesEnGrid) {
    LotesEnGrid.clear();
    CantidadesEnGrid.clear();
    auto unir = [](QString& destino, const QString& lista) {
        QString items = vb::Trim(lista);
        if (items.startsWith(QLatin1Char('|')))
            items.remove(0, 1);
        if (vb::Trim(items).isEmpty())
            return;
        if (!items.endsWith(QLatin1Char('|')))
            items += QLatin1Char('|');
        if (destino.isEmpty())
            destino = QStringLiteral("|");
        destino += items;
    };
    for (int f = 1; f < Grilla.Rows(); ++f) {
        if (!vb::IgualTexto(Grilla.TextMatrix(f, GrillaArticulos::Articulo), Articulo))
            continue;
        unir(LotesEnGrid, Grilla.TextMatrix(f, GrillaArticulos::AuxNroLote));
        unir(CantidadesEnGrid, Grilla.TextMatrix(f, GrillaArticulos::AuxNroSerie));
    }
}

ClsCmnCptes::ResultadoPedido ClsCmnCptes::PidePosicionLote(const QString& Articulo, const QString& IdUnidad,
                                                           double Cantidad, const QString& Deposito,
                                                           const QString& PosicionAnt, const QString& LoteAnt,
                                                           QString& PosicionNVO, QString& LoteNvo, bool Posicion,
                                                           bool Lote) {
    const QString posicionesAntes = PosicionAnt, lotesAntes = LoteAnt;
    if (Cantidad == 0) {
        PosicionNVO.clear();
        LoteNvo.clear();
        return ResultadoPedido::SinDialogo;
    }
    PosicionNVO = posicionesAntes;
    LoteNvo = lotesAntes;
    if (const QString motivo = lotes::MotivoCantidadPedida(Cantidad, false, false); !motivo.isEmpty()) {
        lotes::Aviso(motivo);
        return ResultadoPedido::Rechazado;
    }
    // Lots alone have no balance by position to choose from.
    if (!Posicion) {
        lotes::Aviso(FrmLoteyPosicion::kSinPosiciones);
        return ResultadoPedido::Rechazado;
    }
    return Pedir<FrmLoteyPosicion>(
        QStringLiteral("PidePosicionLote"), Articulo, true,
        [&](FrmLoteyPosicion& f) {
            f.Cantidad1 = Cantidad;
            f.EsConsultaDePosicionLote = !posicionesAntes.isEmpty() || !lotesAntes.isEmpty();
            f.EsPosicion = Posicion;
            f.EsLote = Lote;
            f.IUNIDAD = IdUnidad;
            f.Articulo = Articulo;
            f.Deposito = Deposito;
            f.PosicionesAnteriores = posicionesAntes;
            f.LotesAnteriores = lotesAntes;
        },
        [&](FrmLoteyPosicion& f) {
            PosicionNVO = vb::Trim(f.Posiciones);
            LoteNvo = vb::Trim(f.Lotes);
        });
}
