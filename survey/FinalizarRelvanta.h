#pragma once
// Finalizing a relvanta: one statement batch, run by the statement runner as one transaction, marks every
// stored row of the relvanta finalized and carries each article's lowest competitor price into the price
// column of the configured class (CLASEPRECIORELVANTA) of the chosen price list, or of every list of the
// chosen group that already prices the article.
//
// The articles and their prices are the rows stored in V_MV_RELVANTA, not the page the grid shows, so
// every row marked finalized has its price written. The statements are set-based (a handful, whatever
// the number of articles): the stored rows are read inside the same transaction that writes the prices.
#include "survey/SelectorListas.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

enum class EstadoFinalizar {
    Finalizada,       // the batch ran and was committed
    SinLista,         // refused: no list or group chosen, or a group without sale lists; message shown
    ClaseInvalida,    // refused: CLASEPRECIORELVANTA is no price class from 1 to 8; message shown
    NumeroInvalido,   // refused: the relvanta number is outside 1 .. 99,999,999; message shown
    Abandonada,       // a read before the batch failed and was not retried; the error reporter showed it
    FalloLote,        // the database refused the batch: rolled back, one AUX_ERR row, the runner's box shown;
                      // or the company file was moved away once it was committed: its box shown
};

struct ResultadoFinalizar {
    EstadoFinalizar Estado = EstadoFinalizar::Abandonada;
    bool Finalizada() const { return Estado == EstadoFinalizar::Finalizada; }

    // The stored rows as counted just before the batch (articles are distinct codes):
    int Articulos = 0;             // articles with a stored 25-character code
    int ArticulosEscritos = 0;     // articles whose price went into at least one list
    int ArticulosSinPrecio = 0;    // left out: their three competitor prices are empty or not above 0
    int ArticulosSinLista = 0;     // left out (group): no list of the group prices them
    int FilasSinArticulo = 0;      // stored rows left out: empty article code, or not in the stored form
    int PreciosActualizados = 0;   // price rows updated
    int PreciosInsertados = 0;     // price rows inserted (a single list only)

    QString Columna;               // the price column written ("PRECIO3")
    QStringList Listas;            // the lists written into, as stored (right-aligned to 4)
    QString Mensaje;               // Finalizada: the closing message the window shows (MensajeFinalizada);
                                   // a refusal: the text already shown
    qint32 NumeroError = 0;        // FalloLote: native number of the first error
    QString DescripcionError;      // FalloLote: the runner's error lines
    QString Lote;                  // the batch as sent (the AUX_ERR row keeps it on failure)
};

// Finalizes relvanta `idRelvanta` against the chosen selector entry. Refusals (number, no list, bad
// class, group without lists) show their message and write nothing. Reads that fail go to the error
// reporter (no procedure name): Retry runs the read again, any other answer abandons with nothing written.
// The batch runs through GActualizarDatoScript (nothing muted, its own message on failure). On success
// nothing is shown: the window shows Mensaje (MostrarMensajeFinalizada). No window events are run.
ResultadoFinalizar FinalizarRelvanta(qint32 idRelvanta, const EntradaListaPrecios& lista);

// The closing message of a finalized relvanta, with the information icon, OK and "Aviso al Usuario".
void MostrarMensajeFinalizada(const ResultadoFinalizar& resultado);

// The price class CLASEPRECIORELVANTA names, read now from the configuration: a whole number from 1 to 8
// (blanks around it ignored). Nothing for anything else; `valorLeido` receives the value as read.
std::optional<int> ClaseFinalizaConfigurada(QString* valorLeido = nullptr);

namespace TextosFinalizar {
inline const QString TituloAtencion = QStringLiteral("ATENCIÓN");
inline const QString TituloFinalizada = QStringLiteral("Aviso al Usuario");
inline const QString TituloConfiguracion = QStringLiteral("Error de Configuración");
inline const QString ClaveClase = QStringLiteral("CLASEPRECIORELVANTA");
constexpr int ClaseMinima = 1;
constexpr int ClaseMaxima = 8;
}  // namespace TextosFinalizar
