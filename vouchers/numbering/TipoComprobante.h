#pragma once
// Voucher type codes are stored right-aligned in 4 characters ("  FC"); callers pass them bare ("FC"),
// aligned, or with stray blanks. Every lookup by voucher type goes through this one form, so a stored
// type and a typed one find the same row.
#include <QString>

// The type code as stored: blanks around it removed, then right-aligned to 4 with leading blanks. A
// longer code comes back trimmed and whole.
QString NormalizarTipoCpte(const QString& tc);

// The same code as an SQL text literal (apostrophes doubled), ready for a statement.
QString TipoCpteSql(const QString& tc);
