/*
 * Maps three code-table names, trimmed and compared without case, to their pick-list captions; any
 * other name gets an empty string.
 */
#include "survey/TitulosListas.h"

#include <utility>

QString TituloDeLista(const QString& tabla) {
    static const std::pair<const char*, const char*> titulos[] = {
        {"V_TA_TIPOARTICULO", "Marcas"},
        {"V_TA_RUBROS", "Rubros"},
        {"V_TA_FAMILIAS", "Familias"},
    };
    // A name with blanks or other case still matches: " v_ta_rubros " gives "Rubros".
    for (const auto& [nombre, titulo] : titulos)
        if (tabla.trimmed().compare(QLatin1String(nombre), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(titulo);
    return {};
}
