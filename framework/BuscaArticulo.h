#pragma once
// The article of V_MA_ARTICULOS that a typed or scanned code designates: the code is first taken
// apart (quantity "3*code", lot "15A123" while automatic lot numbering is on, in-store weighing
// barcodes) and then tried as article code, barcode, DUN, further barcodes and provider codes.
#include "core/Moneda.h"
#include "core/Recordset.h"

#include <QString>
#include <QStringList>

// Mask of in-store weighing barcodes (one of the twelve the lookup knows; empty: none decoded) and
// the decimals of the value packed into them (a whole number 0 to 4; empty is 0). Nothing in this
// program loads them.
extern QString gMascaraBalanza;
extern QString gDecimalesBalanza;

// Executable names of the family's article master program, which reads no quantity or lot prefix.
extern const QStringList kProgramasMaestroArticulos;

// Returns whether an article was found. In and out, by parameter:
//  CodigoArticulo  the input; on return the article's IdArticulo (as stored, right-aligned to 25), or
//                  when nothing was found the code left after taking the input apart (or the article
//                  code of a provider price-list row whose article is missing)
//  Registro        opened on every query; left open on the last one (the article's row when found).
//                  Barcode queries also carry the barcode's own unit as "UDBARRA" (the article's
//                  unit when the barcode has none); "UDBASE" is always the article's unit
//  SoloLectura     forward-only, read-only (true) or dynamic, optimistic (false) cursor
//  BarraPrimero    try the barcode before the article code; set false for inputs of 3 characters or less
//  DescripcionArticulo  the row's Descripcion when a row is held at the end; else unchanged
//  Proveedor       provider account for the provider steps (blank skips them)
//  UnidadBase      "" on entry; UDBASE of each row read
//  ListaPrecios    provider price list searched first in the provider steps (blank skips it)
//  Cantidad, Importe, Lote  decoded from the input; unchanged when the input carries none
// Shows no message and traps no error: a failing query, a bad number or a gDecimalesBalanza outside
// 0 to 4 (for a mask that packs a value) raises ErrorVB to the caller, with the outputs set so far.
bool BuscaArticulo(QString& CodigoArticulo, Recordset& Registro, bool SoloLectura, bool& BarraPrimero,
                   QString& DescripcionArticulo, const QString& Proveedor, QString& UnidadBase,
                   const QString& ListaPrecios, double& Cantidad, Moneda& Importe, QString& Lote);

// The common call: no provider and no price list; quantity, amount and lot decoded and dropped.
bool BuscaArticulo(QString& CodigoArticulo, Recordset& Registro, bool SoloLectura = true, bool BarraPrimero = false);
