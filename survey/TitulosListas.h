#pragma once
// The caption a clerk reads over the pick list of a table of codes. The pick-list definitions file names only
// a few tables; without a caption a list would be titled with the table's own name.
#include <QString>

// "" for a table that has none here (the list then takes the definitions file's, else the table's name).
QString TituloDeLista(const QString& tabla);
