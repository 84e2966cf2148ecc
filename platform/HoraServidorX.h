#pragma once
// The X server's clock, which stamps every key press: what a box compares a key's stamp with to tell a key
// pressed after it could be seen from one typed before (a scanner running on).
#include <QtGlobal>

#include <optional>

// The server's time now, once the requests the program sent so far (its painting included) were carried
// out. Nothing off X11 (offscreen, Wayland) or when the server cannot be asked.
std::optional<quint32> HoraServidorX();

// Whether X time `a` comes after `b` (the server's clock turns over every 49 days).
inline bool PosteriorEnX(quint32 a, quint32 b) { return static_cast<qint32>(a - b) > 0; }
