/*
 * Maps a detail grid's data field to the numeric rule its edit box is read with. The lookup trims
 * the field and compares it, ignoring case, against a fixed table. A match builds a CampoNumerico
 * with the display name and four decimals, plus a flag set only for quantities and amounts.
 * Percentages also get an upper bound. LeerEditorDeDetalle passes that rule to LeerNumero, and
 * returns an empty reading for a field the table does not list.
 */
#include "vouchers/detail/CeldasNumericas.h"

#include "platform/Controles.h"
#include "core/Vb.h"

namespace {

enum class Clase { Cantidad, Medida, Porcentaje, Importe };

constexpr struct {
    const char* dataField;
    const char* nombre;
    Clase clase;
} kCeldas[] = {
    {"HorasEstimadas", "Horas Estimadas", Clase::Medida},
    {"ValorHora", "Valor Hora", Clase::Importe},
    {"Total", "Total", Clase::Importe},
    {"Espesor", "Espesor", Clase::Medida},
    {"Ancho", "Ancho", Clase::Medida},
    {"Cantidad", "Cantidad", Clase::Cantidad},
    {"Largo", "Largo", Clase::Medida},
    {"CantidadEquiv", "Cantidad Equivalente", Clase::Cantidad},
    {"PorcDtoArticulo", "% de Descuento", Clase::Porcentaje},
    {"Importe_Ud", "Importe por Unidad", Clase::Importe},
    {"ArtImporte", "Importe", Clase::Importe},
    {"Impuestos", "Impuestos", Clase::Importe},
    {"ITC", "ITC", Clase::Importe},
    {"OCImporteSinIva", "Importe sin IVA", Clase::Importe},
    {"OCImporte", "Importe", Clase::Importe},
};

}  // namespace

std::optional<CampoNumerico> CampoNumericoDeDetalle(const QString& dataField) {
    const QString campo = vb::Trim(dataField);
    for (const auto& c : kCeldas) {
        if (!vb::IgualTexto(campo, QString::fromLatin1(c.dataField)))
            continue;
        // The flag is true only for quantity and amount rows, which the header lists as taking
        // either sign; sizes, hours and the discount get false.
        CampoNumerico r{QString::fromUtf8(c.nombre), 4, c.clase == Clase::Cantidad || c.clase == Clase::Importe};
        if (c.clase == Clase::Porcentaje)
            r.maximo = Moneda(100) + Moneda::DesdeDiezmilesimos(1);   // 100 itself is taken
        return r;
    }
    return std::nullopt;
}

NumeroLeido LeerEditorDeDetalle(const TextBox& editor) {
    const std::optional<CampoNumerico> campo = CampoNumericoDeDetalle(editor.DataField());
    if (!campo)
        return {};
    return LeerNumero(editor, *campo);
}
