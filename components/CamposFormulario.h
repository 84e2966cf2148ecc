#pragma once
// The family's field-handling component: which keys move on from a field, and the key filter of a typed
// character. One shared instance, gFormularios(); it keeps no state.
class TextBox;

class CamposFormulario {
public:
    // A key that leaves the field it was pressed in: Enter, Escape, Up and Down.
    bool EsTeclaAvance(int KeyCode) const;

    // Filters a character typed into the box (KeyAscii 0 swallows it). A box whose DataField is
    // "Cantidad" takes digits, a sign and the decimal point ("."), as quantities are read; every box drops control characters other
    // than Backspace, Enter and Escape, so that no tab or line end lands in a code.
    void FiltrarTecla(const TextBox& caja, int& KeyAscii) const;
};

CamposFormulario& gFormularios();
