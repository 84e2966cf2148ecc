/*
 * Gives the checkout's folder from RV_SOURCE_DIR, fixed when this file compiles.
 */
#include "RutaFuente.h"

QString RutaFuente() { return QStringLiteral(RV_SOURCE_DIR); }
