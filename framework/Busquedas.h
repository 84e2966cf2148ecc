#pragma once
// Pick-list lookup of a master table by its name alone, and the pick-list definition file.
#include <QString>

// The family's naming conventions: from a table or view name, the column that describes a row, the one
// that identifies it and an extra column the caller reads afterwards. Names the conventions do not know
// keep the columns passed. TA_COMPROBANTES and V_TA_Cpte change `tabla` to VT_TA_Cpte.
void AplicarConvencionesTabla(QString& tabla, QString& campoDescripcion, QString& campoCodigo,
                              QString& campoExtra);

// Shows the pick list of `Tabla` and hands back in `CampoCodigo` the key value chosen ("" when nothing was
// chosen, and also when nothing is shown). `Filtro` is program text placed after the table name.
// Names that are not plain SQL names raise ErrorVB; a failure of the list reaches the caller.
void ConsultarTabla(QString& Tabla, QString& CampoDescripcion, QString& CampoCodigo, QString& CampoExtra,
                    short MostrarSinDefinicion, const QString& Filtro);

// Appends the eleven fixed records to the definition file the pick-list component names, creating it when
// missing. Only a plain file is written (core/ArchivoComun.h): a link, a fifo or a folder under the name, a
// file that cannot be opened or written, or a record that does not read back as written raises ErrorVB
// (records written before stay).
void GeneraArchivoBusquedas();

// Where the start-up keeps the definition file: `carpetaPrograma`/consultas.qvl when it is there or can be
// written there, else the same name in the user's configuration folder. Writes the file when it is
// missing. A name where something else than a plain file stands (a link, a fifo) is passed over and left as
// it is (logged); with both names so taken, the lists go without definitions. Returns the path given to the
// pick-list component.
QString PrepararArchivoBusquedas(const QString& carpetaPrograma);

inline constexpr const char* NombreArchivoBusquedas = "consultas.qvl";
