#pragma once
// Re-pricing a relvanta: the own price of every stored row with an article is looked up again for the
// chosen price list or list group (BuscaPrecioEnGrupo, offers valid on the load date included) and
// stored together with its offer text where either changed. Competitor prices and comments are not
// touched. A finalized relvanta is refused. A row whose lookup fails keeps its stored price and offer and
// is listed in the closing message. Updates go in short transactions holding only the updates; a
// progress window with a cancel button runs meanwhile and input to every other window is blocked.
#include "core/Moneda.h"
#include "survey/InsercionMasiva.h"

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>
#include <vector>

class clsTotales;

// One stored row as re-pricing reads it.
struct FilaPrecioRelvanta {
    qlonglong ID = 0;
    QString IdArticulo;   // as stored
    Moneda Precio;
    QString DatosOferta;
};

// The stored rows of a relvanta, by ID. Throws ErrorVB on a failed read.
std::vector<FilaPrecioRelvanta> FilasDeRelvanta(qint32 idRelvanta);

struct OpcionesActualizaPrecios {
    int FilasPorTransaccion = 1000;
    // Called after each row has been looked up, with the count gone through (tests press cancel here).
    std::function<void(int)> AlAvanzar;
};

enum class EstadoActualizaPrecios {
    Completa,       // every row was gone through
    NoConfirmada,   // the user answered No to the question; nothing changed
    Cancelada,      // cancelled in the progress window; the rows updated until then keep their new prices
    Interrumpida,   // an error was answered "leave"; the rows updated until then keep their new prices
    Rechazada,      // refused (message shown): no list or group, no valid relvanta number, finalized
};

// A row whose stored price or offer changed, for the window to refresh its cells (Precio, DatosOferta)
// and the price cell's colour.
struct PrecioActualizado {
    qlonglong ID = 0;
    QString IdArticulo;
    Moneda PrecioAnterior;
    Moneda Precio;
    QString DatosOferta;
};

struct ResultadoActualizaPrecios {
    EstadoActualizaPrecios Estado = EstadoActualizaPrecios::Rechazada;
    int Filas = 0;                                 // stored rows gone through
    int SinArticulo = 0;                           // rows without an article code: left as they are
    int SinCambio = 0;                             // rows whose price and offer were already current
    std::vector<PrecioActualizado> Actualizados;   // rows stored with a new price or offer
    std::vector<ArticuloRechazado> Fallidos;       // rows left unchanged: lookup failed or row gone
    int SinCotizacion = 0;                         // of those, the rows without a rate for their list's currency
    bool FinalizadaEnOtra = false;                 // another workstation finalized the relvanta meanwhile: the
                                                   // run stopped, the rows of the write that met it unchanged
    QString Mensaje;                               // the closing message shown ("" when none was)
};

// The re-pricing command: refusals, the question "Esta opcion actualiza todos los precios ..." (Yes
// default), the run and the closing message "Proceso Finalizado!!!" (with the rows left unchanged).
ResultadoActualizaPrecios ActualizarPreciosRelvanta(const RelvantaDestino& relvanta,
                                                    std::unique_ptr<clsTotales>& totales,
                                                    const OpcionesActualizaPrecios& opciones = {});

namespace TextosActualizaPrecios {
inline const QString Pregunta = QStringLiteral(
    "Esta opcion actualiza todos los precios segun los precios vigentes\r\n-Esta seguro de Continuar...?");
inline const QString TituloPregunta = QStringLiteral("Atención!");
inline const QString Finalizado = QStringLiteral("Proceso Finalizado!!!");
inline const QString TituloFinalizado = QStringLiteral("Aviso al Usuario");
inline const QString TituloProgreso = QStringLiteral("Actualizando Precios!!!");
inline const QString TituloAvance = QStringLiteral("Actualizando Precios");
inline const QString Finalizada = QStringLiteral("No puede actualizar los precios de una relvanta finalizada!!!");
inline const QString NumeroInvalido = QStringLiteral("No hay una relvanta cargada cuyos precios actualizar.");
inline const QString FilaInexistente = QStringLiteral("La fila ya no existe en la relvanta");
}   // namespace TextosActualizaPrecios
