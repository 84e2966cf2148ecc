#pragma once
// The message, input and login boxes as windows: what ServicioMensajes (core/Prompt.h) shows its boxes with in
// a program with windows. Installed once at the start, after the program's QApplication is made; a box then
// shows as a window unless the platform has no display (offscreen), where it takes its default answer.
void InstalarMensajesEnVentanas();
