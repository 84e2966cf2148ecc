#pragma once
// The cells a loaded voucher's lines give their grid rows, worked out before any cell is written so a
// line that cannot be read leaves its row untouched.
#include "core/Moneda.h"
#include "vouchers/detail/CantidadesCarga.h"

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class Recordset;

using CeldasFila = std::vector<std::pair<int, QString>>;

// An amount field of the current record in the configured decimals; times `cotizacion` when given (the
// stored voucher's rate multiplies, a NULL amount then being an error).
QString ImporteCargado(const Recordset& rs, const QString& campo, const std::optional<Moneda>& cotizacion);

// A task line: code, description, hours from the stored minutes, amounts; outside purchases also the
// additional text, dates, technician, priority and user.
// `separadorHora` is the value of the key "SeparadorHora" as read.
CeldasFila CeldasTarea(const Recordset& rs, bool compras, const std::optional<Moneda>& cotizacion,
                       const QString& separadorHora);
