#pragma once
// Lines per printed page of a voucher type and letter (TA_CONFIG_IMP_CPTE): one reading for every
// caller, so the loader and the line-limit check never disagree on the type's form or the rules.
#include <QString>

#include <optional>

// CANTLINEAS of the row with the lowest ID for the type (normalised as stored) and the letter (as
// given); nothing when there is no row, 0 when CANTLINEAS is NULL, 0 or negative (all: no limit). The amount is
// rounded to a whole number, halves to even; ErrorVB 6 when it does not fit 16 bits.
std::optional<int> LineasPorHojaConfiguradas(const QString& tc, const QString& letra);
