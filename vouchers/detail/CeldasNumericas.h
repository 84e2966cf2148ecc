#pragma once
// The cells of the voucher detail grids that take a number, as the voucher window's edit boxes serve them:
// the box bound to a column (ClsCmnCptes::TextPropiedades) carries its data field, and the field says the
// decimals, sign and bound of what may be typed there (core/NumeroTecleado.h). Every one keeps four
// decimals (what the grids' cells hold and the totals read exactly) and stays within what an amount holds:
//  - quantities (Cantidad, CantidadEquiv): either sign (a return is typed below 0);
//  - sizes and hours (Espesor, Ancho, Largo, HorasEstimadas): not below 0;
//  - the line discount (PorcDtoArticulo): a percentage from 0 to 100;
//  - prices and amounts (ValorHora, Importe_Ud, ArtImporte, Total, Impuestos, ITC, OCImporteSinIva,
//    OCImporte): either sign.
#include "core/NumeroTecleado.h"

#include <optional>

class TextBox;

// The field of a data field an edit box was bound to; nothing for a cell that takes text (a code, a
// description, a unit).
std::optional<CampoNumerico> CampoNumericoDeDetalle(const QString& dataField);
// What the edit box holds, read as its cell takes it: typed by the rule, put there by code as written. A box
// bound to a cell that takes text reads as empty (Vacio).
NumeroLeido LeerEditorDeDetalle(const TextBox& editor);
