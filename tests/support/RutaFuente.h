#pragma once
// The checkout's folder, for tests that read db/ and tests/fixtures/. Kept out of the compile flags so
// that checkouts in other folders share compiled objects.
#include <QString>

QString RutaFuente();
