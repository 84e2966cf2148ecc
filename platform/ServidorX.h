#pragma once
// The X server the windows are on. Its clock stamps every key press: what a box compares a key's stamp with
// to tell a key a person pressed in reply from one typed before it could be read (platform/AtencionCaja.h). And
// the keyboard a closing window hands on: keys a scanner types on reach the window that follows it, none lost.
#include <QtGlobal>

#include <optional>

class QWidget;

// The server's time now, once the requests the program sent so far (its painting included) were carried
// out. Nothing off X11 (offscreen, Wayland) or when the server cannot be asked.
std::optional<quint32> HoraServidorX();

// `de`'s window closes with the keyboard: `a`'s window gets it at once, before the window manager would
// (keys pressed meanwhile would reach no window), and the keys the server sent `de` before it moved, still
// unread, reach `a` instead, in their order (the release of a key `de` took reaches nobody). Whether the server
// now has the keyboard on `a`'s window; false off X11.
bool PasarTecladoX(QWidget* de, QWidget* a);

// Writes on `ventana`'s X window whether it takes an answer now (the property RV_ATIENDE, "1" or "0"): what a
// program that drives the windows as a person does (a test) waits for before it answers a box. Nothing off X11.
void MarcarAtencionX(QWidget* ventana, bool atiende);
