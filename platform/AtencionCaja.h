#pragma once
// Whether a key press answers a message box: only one a person could have pressed in reply. A person reads a
// box before answering it (browsers hold a security dialog's buttons for half a second to a second for the
// same reason), and a scanner or a card reader sends its keys a few milliseconds apart: so a press within the
// reaction time of the box's showing answers nothing, nor does one that follows the press before it at a
// reader's pace (a burst under way, whenever it began). Times are in milliseconds on one clock: the X server's
// stamps (which turn over every 49 days), or off X11 the program's own.
#include <QtGlobal>

#include <optional>

class AtencionCaja {
public:
    // How long after a box shows it takes no key as its answer.
    static constexpr int kReaccionMs = 500;
    // A press less than this after the press before it continues a burst (a reader or a scanner; a person's
    // keys come further apart).
    static constexpr int kRitmoLectorMs = 40;

    // `ultimaPulsacion`: the time of the last key press the program took before the box opened, if any.
    explicit AtencionCaja(std::optional<quint32> ultimaPulsacion) : anterior_(ultimaPulsacion) {}

    // From `hora` on, which is the reaction time after the box showed, a key may answer it.
    void Atender(quint32 hora) { atiendeDesde_ = hora; }
    bool Atiende() const { return atiendeDesde_.has_value(); }

    // A modifier (Shift, Control, Alt ...) is no press of its own: a chord such as Alt+S is one, its letter's.
    static bool EsModificador(int tecla);

    // A press of `tecla` at `hora` that reached the box: whether it answers it. A press is decided once: the
    // same press seen again (its shortcut override first, then the press itself, handed on to a parent) gets
    // the same answer. (Another press of the key in the same millisecond would be a burst's, refused anyway.)
    // A key's repeat answers nothing: a held key is one press, and its repeats are no reply (a held Enter that
    // opened a refusal would answer it, its Enter reopen it, and so on while held; over a question, choose its
    // default). A repeat is one the window system says is (`repetida`), or a press of the key released in the
    // same millisecond (X repeats a key as a release and a press stamped alike, and says which only when both
    // are read together).
    bool Contesta(quint32 hora, int tecla, bool repetida = false);
    // A release of `tecla` at `hora` seen by the box or the windows behind it.
    void Soltada(quint32 hora, int tecla) {
        soltadaHora_ = hora;
        teclaSoltada_ = tecla;
    }
    // A press that reached a window behind the box: it answers nothing, and a press right after it continues
    // its burst.
    void Pulsada(quint32 hora);

private:

    std::optional<quint32> anterior_;      // the press before the one being decided
    std::optional<quint32> atiendeDesde_;
    std::optional<quint32> soltadaHora_;   // the last release seen, and its key
    int teclaSoltada_ = 0;
    // The press decided last, and its answer.
    std::optional<quint32> horaDecidida_;
    int teclaDecidida_ = 0;
    bool contestaDecidida_ = false;
};
