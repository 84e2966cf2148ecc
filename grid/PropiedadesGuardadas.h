#pragma once
// The saved settings of a control (BolsaPropiedades) as a text the host keeps with its own layout, and
// the typed reading of a saved value: a value that does not convert gives nothing, so the setting keeps
// what it had.
#include "platform/ControlesUsuario.h"

#include <QString>
#include <QVariant>
#include <optional>

// A JSON list of [name, value] pairs, in writing order.
QString GuardarPropiedades(const BolsaPropiedades& bolsa);
// Replaces the bag's entries with those of the text; false (and the bag emptied) when the text is not
// such a list.
bool CargarPropiedades(const QString& texto, BolsaPropiedades& bolsa);

std::optional<QString> PropiedadTexto(const QVariant& v);
std::optional<qint64> PropiedadEntero(const QVariant& v);
std::optional<bool> PropiedadLogica(const QVariant& v);
