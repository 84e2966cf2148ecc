#pragma once
// What the totals tests share: an amount written as its text, and the totals dialog's messages as the
// dialog shows them.
#include "core/Moneda.h"

#include <QString>

inline Moneda M(const char* texto) { return Moneda::DesdeTexto(QString::fromLatin1(texto)); }

inline const QString kAviso = QStringLiteral("Aviso al operador!!");
inline const QString kNumerico = QStringLiteral("El Campo debe ser numerico");
inline const QString kNumericoTasa = QStringLiteral("El campo debe ser numerico!!!");
inline const QString kRangoTasa = QStringLiteral("La Alicuota de Iva debe ser mayor a cero y menor o igual a 100");
