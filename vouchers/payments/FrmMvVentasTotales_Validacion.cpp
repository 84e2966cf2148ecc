// CampoValida on the totals boxes: the box is found by its data field, its text checked, the value stored
// into the dialog's members and the totals recomputed; a refused value is told in one message box and is
// never stored. The payment cells' rules (data fields MP_...) come with the payment grid's editing.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "components/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Prompt.h"
#include "platform/Vb.h"

#include <cmath>
#include <limits>

namespace {

QString Fmt(Moneda m) { return FmtMoneda(m, DecimalesMoneda::Configurados); }

bool Es(const QString& campo, const char* nombre) { return vb::IgualTexto(campo, QString::fromLatin1(nombre)); }

const QString kNumerico = QStringLiteral("El Campo debe ser numerico");
const QString kNumericoTasa = QStringLiteral("El campo debe ser numerico!!!");
const QString kRangoTasa = QStringLiteral("La Alicuota de Iva debe ser mayor a cero y menor o igual a 100");
const QString kRangoPorcentaje = QStringLiteral("El Porcentaje debe ser >= 0 y <= 100");

}  // namespace

void FrmMvVentasTotales::Rechazar(const QString& mensaje) {
    mErrorValidacion = true;
    ServicioMensajes::MsgBox(mensaje, vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador!!"));
}

void FrmMvVentasTotales::Recalcular(bool CalcularIVA, bool ReCalcularNeto) {
    if (!mAceptando)
        CalcularTotales(CalcularIVA, ReCalcularNeto);
}

double FrmMvVentasTotales::DescuentoEfectivo(double general, const std::array<double, 3>& porClase) const {
    if (mBaseParcial <= Moneda())
        return std::max({general, porClase[0], porClase[1], porClase[2]});
    const Moneda subtotales[3] = {mSubServicios, mSubArticulos, mSubOtrosConceptos};
    Moneda descontado;
    for (int k = 0; k < 3; ++k) descontado += ImportePorcentajeDto(subtotales[k], porClase[k]);
    descontado += ImportePorcentajeDto(mBaseParcial - descontado, general);
    return descontado.ToDouble() * 100 / mBaseParcial.ToDouble();
}

void FrmMvVentasTotales::CampoValida(TextBox& Texto) {
    // A failure half way refuses the value: told through the error service, never counted as accepted.
    EjecutarPasos({{[&] { ValidarCampo(Texto); }}}, [this](const ErrorVB& e) {
        mErrorValidacion = true;
        return gDatos().ManejarError(e, QStringLiteral("CampoValida"));
    });
}

void FrmMvVentasTotales::ValidarCampo(TextBox& Texto) {
    RegistroTotales& r = mRegistro;
    Utilidades& u = gUtil();
    const QString campo = vb::Trim(Texto.DataField());
    const QString texto = vb::Trim(Texto.Text());
    mErrorValidacion = false;
    if (campo.startsWith(QLatin1String("MP_"), Qt::CaseInsensitive))
        return ValidarCampoPago(campo, texto);   // the payment cells' rules (_Edicion.cpp)
    const auto tres = [this] { mRecalcularIVA = mRecalcularIVARec = mRecalcularIVA2 = true; };
    // One reading of a number for the test, the range and the value stored. A number no amount holds is
    // refused with the box's own message, never left to the error service; one with more decimals than
    // an amount keeps is shown as the amount it is taken for.
    const NumeroDeCaja leido = LeerNumeroDeCaja(texto);
    const auto comoImporte = [&]() -> std::optional<Moneda> {
        if (!leido.EsNumero())
            return std::nullopt;
        if (!leido.exacto)
            Texto.Text(Fmt(leido.valor));
        return leido.valor;
    };
    // A percentage: nothing when the text is no number; NaN when it is one outside 0 to 100.
    const auto porcentaje = [&]() -> std::optional<double> {
        if (leido.estado == NumeroDeCaja::NoEsNumero)
            return std::nullopt;
        if (leido.estado == NumeroDeCaja::Desborda || leido.valor < Moneda() || leido.valor > Moneda(100))
            return std::numeric_limits<double>::quiet_NaN();
        return leido.valor.ToDouble();
    };

    // VAT rates.
    struct ReglaTasa {
        const char* campo;
        QString* miembro;
        QString* anterior;
        bool* bandera;
        bool siempre;   // the member is stored also when the rate did not change
        bool calcularIva;
    };
    const ReglaTasa tasas[] = {
        {"AlicIva", &r.pAlicIVA, &mAntAlicIva, &mRecalcularIVA, true, true},
        {"AlicIVARec", &r.pAlicIVARec, &mAntAlicIvaRec, &mRecalcularIVARec, true, false},
        {"AlicIVA2", &r.pAlicIVA2, &mAntAlicIVA2, &mRecalcularIVA2, false, false},
        {"AlicIVA3", &r.pAlicIVA3, &mAntAlicIVA3, &mRecalcularIVA3, true, false},
    };
    for (const ReglaTasa& t : tasas) {
        if (!Es(campo, t.campo))
            continue;
        const std::optional<double> tasa = TasaDeTexto(texto);
        if (!tasa)
            return Rechazar(kNumericoTasa);
        if (*tasa < 0 || *tasa > 100)
            return Rechazar(kRangoTasa);
        const bool cambio = *tasa != TasaDeTexto(*t.anterior).value_or(0);
        if (t.siempre || cambio)
            *t.miembro = TextoDeTasa(*tasa);
        if (cambio) {
            *t.bandera = true;
            *t.anterior = texto;
            Recalcular(t.calcularIva, false);
        }
        return;
    }

    // Tax amounts: stored; on a purchase a change recomputes.
    struct ReglaImporte {
        const char* campo;
        Moneda* miembro;
        const QString* mensaje;
    };
    const ReglaImporte importes[] = {
        {"ImporteIVA", &r.pImporteIVA, &kNumericoTasa},
        {"ImpIVARec", &r.pImporteIVARec, &kNumericoTasa},
        {"ImpIVA2", &r.pImporteIVA2, &kNumericoTasa},
        {"ImpIVA3", &r.pImporteIVA3, &kNumericoTasa},
        {"ImpuestoInt", &r.pImpuestoInterno, &kNumericoTasa},
        // Perceptions: kept apart from the withholdings of the payment rows.
        {"PercepIVA", &r.pPercepcionIVA, &kNumerico},
        {"PercepIb", &r.pPercepcionIBrutos, &kNumerico},
    };
    for (const ReglaImporte& i : importes) {
        if (!Es(campo, i.campo))
            continue;
        const std::optional<Moneda> valor = comoImporte();
        if (!valor)
            return Rechazar(*i.mensaje);
        // A change is against the amount the dialog last held, so typing back an earlier amount also
        // recomputes (against the text shown at load, the total kept the amount typed in between).
        const Moneda antes = *i.miembro;
        *i.miembro = *valor;
        if (r.pEsProveedores && *i.miembro != antes)
            Recalcular(false, false);
        return;
    }

    if (Es(campo, "TOTAL")) {
        if (!leido.EsNumero())
            return Rechazar(QStringLiteral("Debe Ingresar un valor numérico."));
        if (!Texto.Locked() && leido.valor < Moneda())
            return Rechazar(QStringLiteral("Debe ingresar un positivo."));
        Texto.Text(Fmt(leido.valor));
        return;
    }

    if (Es(campo, "ImpDescuento")) {
        if (texto.isEmpty())
            return;
        const std::optional<Moneda> valor = comoImporte();
        if (!valor)
            return Rechazar(kNumerico);
        if (mAceptando || Fmt(*valor) == Fmt(r.pImporteDescuento))
            return;
        // The amount as a percentage of what the general discount is taken from (the partial after the
        // discounts of each kind of line); with nothing to take it from, the amount is refused.
        const Moneda base = mBaseParcial - r.pImporteDescuento1 - r.pImporteDescuento2 - r.pImporteDescuento3;
        const std::optional<double> porcentaje = PorcentajeDeSuBase(*valor, base);
        if (!porcentaje)
            throw ErrorVB(11, QStringLiteral("División por cero"));
        TextBox& caja = Campo(QStringLiteral("PorcentDescuento"));
        const QString antes = caja.Text();
        // A percentage past what an amount holds is simply out of range.
        caja.Text(std::abs(*porcentaje) < 1e12 ? Moneda::DesdeDouble(*porcentaje).ToString()
                                               : QString::number(*porcentaje, 'g', 6));
        // A refused amount leaves the percentage box as it was: it never shows a discount not applied.
        try {
            ValidarCampo(caja);
        } catch (...) {
            caja.Text(antes);
            throw;
        }
        if (mErrorValidacion)
            caja.Text(antes);
        return;
    }

    // Discount percentages: the general one and those of each kind of line (services, articles, other
    // concepts). On a sale the discount they give together is held to the maximum, and the whole amount
    // needs the user's right; a refused percentage is not stored.
    const char* porcentajes[] = {"PorcentDescuento", "PorcentDescuento1", "PorcentDescuento2", "PorcentDescuento3"};
    for (int k = 0; k < 4; ++k) {
        if (!Es(campo, porcentajes[k]))
            continue;
        const std::optional<double> valor = porcentaje();
        if (!valor)
            return Rechazar(kNumerico);
        if (std::isnan(*valor))
            return Rechazar(kRangoPorcentaje);
        if (!leido.exacto)
            Texto.Text(Fmt(leido.valor));
        double* miembros[4] = {&r.pDescuento, &r.pDescuento1, &r.pDescuento2, &r.pDescuento3};
        QString* anteriores[4] = {&mAntPorcentDescuento, &mAntPorcentDescuento1, &mAntPorcentDescuento2,
                                  &mAntPorcentDescuento3};
        if (k > 0) {
            const Moneda subtotales[3] = {mSubServicios, mSubArticulos, mSubOtrosConceptos};
            const char* nombres[3] = {"Servicios", "Articulos", "Otros Conceptos"};
            if (*valor > 0 && subtotales[k - 1].EsCero()) {
                Texto.Text(Fmt(Moneda()));
                return Rechazar(QStringLiteral("No puede descontar %1 porque el Importe es 0.00")
                                    .arg(QString::fromLatin1(nombres[k - 1])));
            }
        }
        if (!r.pEsProveedores && *valor > 0) {
            double general = r.pDescuento;
            std::array<double, 3> porClase = {r.pDescuento1, r.pDescuento2, r.pDescuento3};
            (k == 0 ? general : porClase[k - 1]) = *valor;
            const double efectivo = DescuentoEfectivo(general, porClase);
            const double maximo = gMaxDto.ToDouble();
            constexpr double kTolerancia = 1e-9;
            if (efectivo >= 100 - kTolerancia && !mDerechoDescuentoTotal)
                return Rechazar(QStringLiteral("No tiene permiso para otorgar un descuento del 100 %"));
            if (efectivo > maximo + kTolerancia && efectivo < 100 - kTolerancia)
                return Rechazar(QStringLiteral("No se puede ingresar un descuento mayor al ") + gMaxDto.ToString() +
                                QStringLiteral(" %"));
        }
        const bool cambio = *valor != u.TextoADoble(*anteriores[k]);
        *miembros[k] = *valor;
        if (cambio) {
            tres();
            *anteriores[k] = texto;
        }
        if (k == 0)
            Recalcular(true, true);
        else
            Recalcular(false, false);
        return;
    }

    if (Es(campo, "NetoGravado") || Es(campo, "NetoNoGravado")) {
        if (!leido.EsNumero())
            return Rechazar(kNumerico);
        // Another box may still hold a text it refused: it counts as no amount here, never as a failure.
        const auto caja = [&](const char* c) {
            return u.ImporteCompleto(Campo(QString::fromLatin1(c)).Text()).value_or(Moneda());
        };
        const Moneda netos = caja("NetoGravado") + caja("NetoNoGravado") + caja("ImpuestoInt");
        const bool discrepa = caja("SubTOTAL") != netos;
        const Moneda importe = leido.valor;
        // A net typed back to what makes the subtotal agree again still differs from the net the total
        // was made of: it is taken and the total follows.
        const Moneda miembro = Es(campo, "NetoGravado") ? r.pNetoGravado : r.pNetoNoGravado;
        if ((!discrepa && importe == miembro) || Texto.Locked())
            return;
        if (Es(campo, "NetoGravado")) {
            if (importe != u.TextoAImporte(Fmt(r.pNetoGravado))) {
                tres();
                r.pNetoGravado = mBaseNetoGravado = importe;
                mBaseNetoGravado2 = r.pNetoGravado2;
                mBaseNetoGravado3 = r.pNetoGravado3;
            }
            CalcularTotales(false, false);   // also while accepting
        } else {
            if (r.pNetoNoGravado != importe)
                tres();
            r.pNetoNoGravado = mBaseNetoNoGravado = importe;
            Recalcular(false, false);
        }
        return;
    }

    if (Es(campo, "Parcial")) {
        if (!Texto.Enabled())
            return;
        const std::optional<Moneda> valor = comoImporte();
        if (!valor)
            return Rechazar(kNumerico);
        const Moneda importe = *valor;
        if (r.pParcial != importe)
            tres();
        r.pParcial = mBaseParcial = importe;
        Recalcular(false, false);
        return;
    }

    for (int i = 1; i <= 5; ++i) {
        if (!Es(campo, QStringLiteral("PorcMDescuento%1").arg(i).toLatin1().constData()))
            continue;
        // A chained discount is a percentage like any other: from 0 to 100 ("1.234,56" is not one).
        const std::optional<double> valor = porcentaje();
        if (!valor)
            return Rechazar(kNumerico);
        if (std::isnan(*valor))
            return Rechazar(kRangoPorcentaje);
        double* miembros[5] = {&r.PorcMDescuento1, &r.PorcMDescuento2, &r.PorcMDescuento3, &r.PorcMDescuento4,
                               &r.PorcMDescuento5};
        *miembros[i - 1] = *valor;
        Recalcular(true, false);
        return;
    }

    const struct {
        const char* campo;
        Moneda* miembro;
    } subtotales[] = {{"SubServicios", &r.pServiciosSinIVA},
                      {"SubArticulos", &r.pRepuestosSinIVA},
                      {"SubOtrosConceptos", &r.pOtrosSinIVA}};
    for (const auto& s : subtotales)
        if (Es(campo, s.campo)) {
            if (!r.pEsProveedores)
                return;
            // Typed on a purchase: an amount, or refused (never read as the 0 of a text that is none).
            const std::optional<Moneda> valor = comoImporte();
            if (!valor)
                return Rechazar(kNumerico);
            *s.miembro = *valor;
            return;
        }
    // Any other field (SubTOTAL, ITC, the discount amounts shown, an empty one) is accepted as it is.
}
