#pragma once
// Price classes: 0 is the cost (column COSTO), 1 to 8 the sale prices (PRECIO1 to PRECIO8). A class read
// from the configuration becomes a column name only through ColumnaPrecio, after it has been checked.
#include "core/Moneda.h"

#include <QString>

#include <optional>

// The column of a price class ("COSTO", "PRECIO1" ... "PRECIO8"); ErrorVB 5 outside 0..8.
QString ColumnaPrecio(int clase);

// The price class a configuration value names: the whole value, blanks around it ignored, must be a whole
// number from `minimo` to `maximo`. A missing or blank value gives `siFalta` when one is given. Anything
// else is a configuration fault: nothing comes back and, the first time this key is found wrong in the
// run, one message names the key, the value and the allowed range.
std::optional<int> ClasePrecioConfigurada(const QString& clave, const QString& valor, int minimo, int maximo,
                                          std::optional<int> siFalta = std::nullopt);

// Forgets which keys were already reported (tests).
void OlvidarAvisosClasePrecio();

// The rate that takes an amount in currency `moneda` to the local currency on the day of `fecha` (a date
// text, with or without a time of day): 1 for the local currency; nothing when the currency is foreign and
// no rate above zero is stored for that day (the amount then has no local value, never a value of 0).
std::optional<Moneda> TasaAMonedaLocal(const QString& moneda, const QString& fecha);
