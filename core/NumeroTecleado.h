#pragma once
// A number a person typed, pasted or dropped into a box or cell: one reader and one rule for every field of
// the program that takes a number (the survey's prices, the voucher grids' cells, the totals and payment
// boxes and cells, the currency, card and lots windows). What it takes is the number the person meant; what
// it cannot be sure of it refuses with a message that names the field and says how to write the number.
//
// The rule, whatever the workstation's settings:
//  - blanks at both ends are ignored; an empty text is empty (each field says what empty means);
//  - one "+" or "-" may lead; a field that takes no negative refuses "-" unless the number is 0;
//  - digits 0-9 with "." and ",": with both signs the last one is the decimal point (written once) and the
//    other groups thousands; one sign written more than once groups thousands (no decimals); groups are
//    well formed: 1 to 3 digits not starting with 0, then groups of exactly 3;
//  - one sign written once between 1 to 3 digits (the first not 0) and exactly 3 digits ("1.234", "12,500")
//    may mean either and is refused as ambiguous; any other sign written once is the decimal point;
//  - the workstation's own decimal sign when it is neither "." nor "," (vb::SignoDecimal: "٫" U+066B) is the
//    decimal point, written once and with no "." or "," beside it ("2٫5" is 2.5);
//  - no exponent, no blank inside, no other character;
//  - digits past the field's decimals that are not 0 are refused, never rounded; the value stays under the
//    field's bound.
// Text written by code or read from the database is not a person's: it keeps the platform's reading
// (LeerNumeroEscrito). A TextBox knows which of the two its text is (TextBox::Tecleado), and LeerNumero
// (platform/Controles.h) reads a box's text by the one that fits.
#include "core/Moneda.h"

#include <QString>

// A field that takes a number.
struct CampoNumerico {
    QString nombre;                  // how a refusal names the field
    int decimales = 4;               // the decimals the field keeps, 0 to 4
    bool admiteNegativo = false;
    Moneda maximo = Moneda::Maximo();   // the value, either sign, stays below it
};

struct NumeroLeido {
    enum Estado { Vacio, Numero, NoEsNumero, Ambiguo, Negativo, DemasiadosDecimales, FueraDeRango };
    Estado estado = Vacio;
    Moneda valor;      // Numero: the number
    QString escrito;   // the number written, plain ("-1234.5": "." as decimal point, no zeros that say nothing);
                       // empty when the text is no number (Vacio, NoEsNumero, Ambiguo)
    QString aviso;     // a refusal: names the field, says what is wrong and how to write the number
    QString motivo;    // NoEsNumero: what of the text no number holds (digits of another script, other signs),
                       // and how it is written with the digits 0 to 9 when only its digits were foreign;
                       // empty when every character may be in a number and only their order is wrong

    bool EsNumero() const { return estado == Numero; }
    bool Rechazado() const { return estado != Vacio && estado != Numero; }
};

// What a person typed, by the rule above.
NumeroLeido LeerNumeroTecleado(const QString& texto, const CampoNumerico& campo);
// Text written by code or read from the database: the one reader of what code writes, the platform's
// whole-text reading (vb::NumeroCompleto: "." or "," or the workstation's own sign as decimal point, an
// exponent, no ambiguity), which reads back exactly what FmtMoneda wrote in any locale; then the field's
// sign, decimals and bound as for a typed number.
NumeroLeido LeerNumeroEscrito(const QString& texto, const CampoNumerico& campo);

// The refusal message of a reading that is not a number (as NumeroLeido::aviso), for `texto` in `campo`.
QString AvisoNumero(NumeroLeido::Estado estado, const QString& texto, const CampoNumerico& campo);
// A refusal in a field whose rule has words of its own for a text that is no number it can hold: those words,
// then how to write the number (no number at all, or an empty text) or what the field holds at most (too
// large); an ambiguous text, too many decimals or a sign the field takes not in the reader's words alone
// (NumeroLeido::aviso).
QString AvisoNumero(const NumeroLeido& leido, const CampoNumerico& campo, const QString& noEsNumero);
// How to write a number in `campo`, one sentence (the end of every refusal): the digits 0 to 9 and the
// signs the field takes.
QString ComoEscribirNumero(const CampoNumerico& campo);
// What of `texto` no number holds, as a sentence for a refusal (NumeroLeido::motivo); empty when nothing.
QString MotivoNoEsNumero(const QString& texto, const CampoNumerico& campo);
// The greatest number `campo` takes, as written in its refusals ("99999999999.9999").
QString MaximoDeCampo(const CampoNumerico& campo);
