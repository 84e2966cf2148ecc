// The voucher class's lot, serial and position prompts: each fills a fresh lots dialog for one article
// line, runs it, and hands its lists back to the window (which keeps them in the line's columns 21 and
// 22). A prompt that did not end in an accept gives back the line's earlier lists and says how it ended.
#include "vouchers/numbering/ClsCmnCptes.h"

#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"
#include "vouchers/lots/ComunLotes.h"
#include "vouchers/lots/FrmCargaLotesySeries.h"
#include "vouchers/lots/FrmLoteyPosicion.h"

#include <QApplication>

#include <memory>

namespace {

QWidget* VentanaActiva() { return QApplication::activeWindow(); }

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
    // One row per unit: a line of less than half a unit has no row to type in.
    if (FrmCargaLotesySeries::FilasDeEntrada(Cantidad) == 0) {
        lotes::Aviso(QStringLiteral("La Cantidad de la línea debe ser de al menos una unidad para informar "
                                    "Series o Lotes"));
        return ResultadoPedido::Rechazado;
    }
    ResultadoPedido resultado = ResultadoPedido::Rechazado;
    std::unique_ptr<FrmCargaLotesySeries> f;
    EjecutarPasosCpte(QStringLiteral("PideSerieLote"),
                      {{[&] {
                           f = std::make_unique<FrmCargaLotesySeries>(VentanaActiva());
                           f->Cantidad = Cantidad;
                           f->EsSerie = Serie;
                           f->EsLote = Lote;
                           f->EsTalle = Talle;
                           f->Articulo = Articulo;
                           f->SeriesAnteriores = seriesAntes;
                           f->LotesAnteriores = lotesAntes;
                       }},
                       {[&] { f->CargaDatos(); }},
                       {[&] { f->lblArticulo->Caption(Articulo); }},
                       {[&] { f->Show(vb::vbModal); }},
                       {[&] {
                           if (!f->Aceptado) {
                               resultado = ResultadoPedido::Cancelado;
                               return;
                           }
                           SerieNvo = vb::Trim(f->Series);
                           LoteNvo = vb::Trim(f->Lotes);
                           resultado = ResultadoPedido::Aceptado;
                       }}});
    return resultado;
}

ClsCmnCptes::ResultadoPedido ClsCmnCptes::PideSerieLote_Salidas(
    FlexGrid& Grilla, const QString& Articulo, const QString& Descripcion, double& Cantidad,
    const QString& SeriesLoteAnt, const QString& CantidadANT, QString& SeriesLoteNvo, QString& CantidadesNvo,
    bool Lote, bool Serie, bool Talle, QString* Deposito, bool MostrarForm) {
    const QString paresAntes = SeriesLoteAnt, cantidadesAntes = CantidadANT;
    QString deposito = Deposito ? *Deposito : QString();
    ResultadoPedido resultado = ResultadoPedido::Rechazado;
    std::unique_ptr<FrmCargaLotesySeries> f;
    EjecutarPasosCpte(
        QStringLiteral("PideSerieLote_Salidas"),
        {{[&] {
             if (!deposito.isEmpty())
                 return;
             deposito = Cfg(QStringLiteral("DepositoDefault"));
             if (Deposito)
                 *Deposito = deposito;
         }},
         {[&] {
             if (Cantidad == 0) {
                 resultado = ResultadoPedido::SinDialogo;
                 return;
             }
             SeriesLoteNvo = paresAntes;
             CantidadesNvo = cantidadesAntes;
             f = std::make_unique<FrmCargaLotesySeries>(VentanaActiva());
             f->Cantidad = Cantidad;
             f->Articulo = Articulo;
             f->EsConsultaDeSerieLote = true;
             f->EsLote = Lote;
             f->EsSerie = Serie;
             f->EsTalle = Talle;
             f->Deposito = gUtil().AlinearCodigo(vb::Trim(deposito), 4);
             f->Lotes = paresAntes;
             f->Series = cantidadesAntes;
         }},
         {[&] {
             if (f)
                 CuentaLotesEnGrilla(Grilla, Articulo, f->LotesExistentes, f->SeriesExistentes);
         }},
         {[&] {
             if (!f)
                 return;
             f->CargaDatos();
             f->lblArticulo->Caption(Articulo + QStringLiteral(" - ") + Descripcion);
             f->MostrarForm = MostrarForm;
         }},
         {[&] {
             if (!f)
                 return;
             if (MostrarForm) {
                 f->Show(vb::vbModal);
             } else {
                 f->Cargar();
                 f->cmdAceptar_Click();
             }
         }},
         {[&] {
             if (!f)
                 return;
             SeriesLoteNvo = f->Lotes;
             CantidadesNvo = f->Series;
             Cantidad = f->Cantidad;
             resultado = f->Aceptado ? ResultadoPedido::Aceptado
                                     : (MostrarForm ? ResultadoPedido::Cancelado : ResultadoPedido::Rechazado);
         }}});
    return resultado;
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
    // Lots alone have no balance by position to choose from.
    if (!Posicion) {
        lotes::Aviso(FrmLoteyPosicion::kSinPosiciones);
        return ResultadoPedido::Rechazado;
    }
    ResultadoPedido resultado = ResultadoPedido::Rechazado;
    std::unique_ptr<FrmLoteyPosicion> f;
    EjecutarPasosCpte(QStringLiteral("PidePosicionLote"),
                      {{[&] {
                           f = std::make_unique<FrmLoteyPosicion>(VentanaActiva());
                           f->Cantidad1 = Cantidad;
                           f->EsConsultaDePosicionLote = !posicionesAntes.isEmpty() || !lotesAntes.isEmpty();
                           f->EsPosicion = Posicion;
                           f->EsLote = Lote;
                           f->IUNIDAD = IdUnidad;
                           f->Articulo = Articulo;
                           f->Deposito = Deposito;
                           f->PosicionesAnteriores = posicionesAntes;
                           f->LotesAnteriores = lotesAntes;
                       }},
                       {[&] { f->CargaDatos(); }},
                       {[&] { f->lblArticulo->Caption(Articulo); }},
                       {[&] { f->Show(vb::vbModal); }},
                       {[&] {
                           if (!f->Aceptado) {
                               resultado = ResultadoPedido::Cancelado;
                               return;
                           }
                           PosicionNVO = vb::Trim(f->Posiciones);
                           LoteNvo = vb::Trim(f->Lotes);
                           resultado = ResultadoPedido::Aceptado;
                       }}});
    return resultado;
}
