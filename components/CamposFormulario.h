#pragma once
// The family's field-handling component: which keys move on from a field, where they move the focus,
// the key filter of a typed character, and finding a box of a control array by its data field. One
// shared instance, gFormularios(); it keeps no state.
#include <QString>

class TextBox;
template <class T>
class ArregloControles;

// Set by a host program that wants the totals dialog to accept itself each time it is activated; false
// when the program starts, and nothing of the framework sets it.
extern bool gAceptarAutomatico;

class CamposFormulario {
public:
    // A key that leaves the field it was pressed in: Enter, Escape, Up and Down.
    bool EsTeclaAvance(int KeyCode) const;

    // Filters a character typed into the box (KeyAscii 0 swallows it): every box drops control characters
    // other than Backspace, Enter and Escape, so that no tab or line end lands in a code. Nothing else is
    // dropped: a box that takes a number shows what was typed, and its reader judges the whole text
    // (core/NumeroTecleado.h), so no dropped separator turns it into another number.
    void FiltrarTecla(const TextBox& caja, int& KeyAscii) const;

    // Index of the box whose DataField, trimmed, equals the name without regard to case; -1 when no box
    // has it (the array then refuses that index with its own error instead of reaching past its end).
    int IndiceCampo(const QString& DataField, const ArregloControles<TextBox>& campos) const;

    // Moves the focus on from the focused control for an advance key: Enter and Down to the next control
    // in tab order, Up to the previous one; any other key leaves the focus where it is. False when the
    // focus did not move.
    bool AvanzarFoco(int KeyCode) const;

    // Selects the whole text of the box (true), or puts the caret after it with nothing selected.
    void SeleccionarTexto(TextBox& caja, bool Seleccionar) const;
};

CamposFormulario& gFormularios();
