#pragma once
// What the windows call around their lifetime: the common window set-up, the status bar of the main
// window, and the framework's part of the shut-down.
#include <QString>

class QWidget;
class BarraEstado;

// The family's look: the program's icon (the resource ":/ICONQUORVEL", else "quorvel.ico" in the
// program's folder; never a file of the current folder), the workstation's window look and the toolbar
// style gFlatToolbars on the controls named "TulvaBar1", "TBarRep1" and "Util0011". A window whose type
// name (class or object name) is "FRMMDI" gets the icon only. Every step that fails is passed over.
void ConfigurarFormulario(QWidget* ventana);

// Adds the family's status-bar panels, in their order and widths: MENSAJE (springs), SERVER, BASEDEDATOS,
// USUARIO, CAJA and VERSION.
void AgregarPanelesFamilia(BarraEstado& barra);

// The status bar's panels by key: "MENSAJE" gets the message; the first time (panel "SERVER" still
// empty) also "SERVER", "USUARIO", "BASEDEDATOS", "CAJA" and "VERSION". The workstation's cash box (gCaja,
// "1" when empty) is looked up right-aligned to 4, as it is stored, and inserted when missing
// ("   7", "CAJA 7"). Every step that fails is passed over.
void IniciarBarraEstado(BarraEstado& barra, const QString& mensaje);

// Writes the exit time of this run's access-log row and releases the shared instances (INI, utilities,
// progress window, connection, workstation...), all but the pick list and the statistics connection.
void FinalizaSistema();
