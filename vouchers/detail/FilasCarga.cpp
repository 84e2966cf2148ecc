/*
 * Turns the current record of a stored voucher's task line into (column, text) pairs for a
 * GrillaTareas row, reading each field by name and formatting the amounts; no grid is touched
 * here, the caller writes the pairs. Purchases get only the code, description, hours and amounts;
 * other vouchers also get the auxiliary columns.
 */
#include "vouchers/detail/FilasCarga.h"

#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "core/Vb.h"
#include "vouchers/detail/GrillasDetalleCpte.h"

namespace {

// Field text as gUtil().ValorCampo gives it, untrimmed; Recortado is the same text trimmed.
QString Valor(const Recordset& rs, const char* campo) { return gUtil().ValorCampo(rs.Valor(QString::fromLatin1(campo))); }
QString Recortado(const Recordset& rs, const char* campo) { return vb::Trim(Valor(rs, campo)); }

}  // namespace

QString ImporteCargado(const Recordset& rs, const QString& campo, const std::optional<Moneda>& cotizacion) {
    const QString texto = vb::Trim(gUtil().ValorCampo(rs.Valor(campo)));
    // Without a rate the stored text is only reformatted; with one it is first read as a Moneda
    // and multiplied, so 10 at a rate of 2 is shown as 20 in the configured decimals.
    if (!cotizacion) return FmtMoneda(texto, DecimalesMoneda::Configurados);
    return FmtMoneda(Moneda::DesdeTexto(texto) * *cotizacion, DecimalesMoneda::Configurados);
}

CeldasFila CeldasTarea(const Recordset& rs, bool compras, const std::optional<Moneda>& cotizacion,
                       const QString& separadorHora) {
    namespace T = GrillaTareas;
    const QString codigo = Recortado(rs, "IdTarea");
    qint32 horas = 0, minutos = 0;
    // Minutes never recorded are no time at all rather than a line that cannot be loaded.
    const double minutosLinea = gUtil().TextoADoble(Recortado(rs, "Horas"));
    // The code goes into both Codigo and CodigoOriginal, the latter keeping it as loaded; the
    // whole hours and minutes MinutosAHora writes back are not used here.
    CeldasFila c = {
        {T::Codigo, codigo},
        {T::CodigoOriginal, codigo},
        {T::Descripcion, Recortado(rs, "Descripcion")},
        {T::Cantidad, MinutosAHora(minutosLinea, separadorHora, horas, minutos)},
        {T::Importe, ImporteCargado(rs, QStringLiteral("ValorHora"), cotizacion)},
        {T::ImporteSinIVA, ImporteCargado(rs, QStringLiteral("valorHora_S_Iva"), cotizacion)},
        {T::Total, ImporteCargado(rs, QStringLiteral("Total"), cotizacion)},
    };
    if (compras) return c;
    // Prioridad passes through vb::Val, so its text becomes a number written back as text; Usuario
    // and the FH and NROEXP fields keep their text untrimmed.
    c.insert(c.end(), {
        {T::AuxObservAdic, Recortado(rs, "descripcionadicional")},
        {T::AuxFechaInicio, Recortado(rs, "FechaEstInicio")},
        {T::AuxFechaFin, Recortado(rs, "FechaEstFin")},
        {T::AuxIdTecnico, Recortado(rs, "IdTecnico")},
        {T::AuxFechaREALInicio, Recortado(rs, "FechaREALInicio")},
        {T::AuxFechaREALFin, Recortado(rs, "FechaREALFin")},
        {T::Prioridad, vb::CStr(vb::Val(Valor(rs, "Prioridad")))},
        // The user who recorded the line, by name (a number would lose it).
        {T::Usuario, Valor(rs, "Usuario")},
        {T::AuxFhPresentacion, Valor(rs, "FHPRESENTACION")},
        {T::AuxFhEmision, Valor(rs, "FHEMISION")},
        {T::AuxNroExp, Valor(rs, "NROEXP")},
        {T::AuxFhEntrega, Valor(rs, "FhEntrega")},
    });
    return c;
}
