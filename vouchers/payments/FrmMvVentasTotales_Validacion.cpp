// CampoValida on the totals boxes: the box is found by its data field, its text checked, the value stored
// into the dialog's members and the totals recomputed; a refused value is told in one message box and is
// never stored. The payment cells' rules (data fields MP_...) come with the payment grid's editing.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/payments/ModMediosDePago.h"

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

// A totals box as a field that takes a number (core/NumeroTecleado.h): the amounts with the configured
// decimals (what the boxes hold), the VAT rates and the discount percentages with four, their own whatever
// the amounts and the currency keep; either sign and an amount's range, for the rules to judge (a rate or a
// percentage from 0 to 100, a positive total).
CampoNumerico FrmMvVentasTotales::CampoDeCaja(const QString& campo) {
    static const struct {
        const char* dataField;
        const char* nombre;
        bool porcentaje;   // a rate or a percentage
    } cajas[] = {
        {"AlicIva", "Alícuota de IVA", true},
        {"AlicIVARec", "Alícuota de Recargo", true},
        {"AlicIVA2", "Alícuota de IVA 2", true},
        {"AlicIVA3", "Alícuota de IVA 3", true},
        {"ImporteIVA", "Importe de IVA", false},
        {"ImpIVARec", "Importe de Recargo", false},
        {"ImpIVA2", "Importe de IVA 2", false},
        {"ImpIVA3", "Importe de IVA 3", false},
        {"ImpuestoInt", "Impuestos Internos", false},
        {"PercepIVA", "Percepción de IVA", false},
        {"PercepIb", "Percepción de Ingresos Brutos", false},
        {"TOTAL", "Total", false},
        {"ImpDescuento", "Importe de Descuento", false},
        {"PorcentDescuento", "% de Descuento", true},
        {"PorcentDescuento1", "% de Descuento de Servicios", true},
        {"PorcentDescuento2", "% de Descuento de Artículos", true},
        {"PorcentDescuento3", "% de Descuento de Otros Conceptos", true},
        {"NetoGravado", "Neto Gravado", false},
        {"NetoNoGravado", "Neto No Gravado", false},
        {"Parcial", "Parcial", false},
        {"PorcMDescuento1", "% de Descuento 1", true},
        {"PorcMDescuento2", "% de Descuento 2", true},
        {"PorcMDescuento3", "% de Descuento 3", true},
        {"PorcMDescuento4", "% de Descuento 4", true},
        {"PorcMDescuento5", "% de Descuento 5", true},
        {"SubServicios", "Subtotal de Servicios", false},
        {"SubArticulos", "Subtotal de Artículos", false},
        {"SubOtrosConceptos", "Subtotal de Otros Conceptos", false},
    };
    for (const auto& c : cajas)
        if (Es(campo, c.dataField))
            return {QString::fromUtf8(c.nombre), c.porcentaje ? 4 : DecimalesDeImportes(), true};
    return {campo, 4, true};
}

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
    // The discounts as the totals' one rule takes them, with these percentages.
    EntradasTotales e;
    e.parcial = mBaseParcial;
    e.subtotalClase = {mSubServicios, mSubArticulos, mSubOtrosConceptos};
    e.descuentoClase = porClase;
    e.descuento = general;
    e.descontarNetos = false;
    const PartesTotales p = PartesDelTotal(mRegistro, e);
    const Moneda descontado = p.descuentoClase[0] + p.descuentoClase[1] + p.descuentoClase[2] + p.descuento;
    return descontado.ToDouble() * 100 / mBaseParcial.ToDouble();
}

void FrmMvVentasTotales::CampoValida(TextBox& Texto) {
    // A failure half way refuses the value: told through the error service, never counted as accepted.
    EjecutarPasos({{[&] { ValidarCampo(Texto); }}}, [this](const ErrorVB& e) {
        mErrorValidacion = true;
        return gDatos().ManejarError(e, QStringLiteral("CampoValida"));
    });
}

// A totals box under validation: its field and text, the number read from the text once (for the test,
// the range and the value stored), and the answers every rule shares.
struct FrmMvVentasTotales::CajaLeida {
    FrmMvVentasTotales& dialogo;
    TextBox& caja;
    const QString campo;
    const QString texto;
    const NumeroLeido leido;

    bool Es(const char* nombre) const { return ::Es(campo, nombre); }
    // The value refused and told (Rechazar); true: the box's rule has run. The same text of the same box
    // refused again for the same reason (Enter, then the focus leaving, then the accept) is told once.
    bool Rechazo(const QString& mensaje) const {
        const QString clave = campo + u'\n' + texto + u'\n' + mensaje;
        if (dialogo.mRechazoDicho == clave) {
            dialogo.mErrorValidacion = true;
            return true;
        }
        dialogo.Rechazar(mensaje);
        dialogo.mRechazoDicho = clave;
        return true;
    }
    // A text that is no number the box takes, refused: in the rule's own words when it is no number at all,
    // with how to write one, or one too large; in the reader's (which name the box) when it is ambiguous, has
    // more decimals than the box keeps or a sign it takes not.
    bool RechazoNumero(const QString& mensaje) const { return Rechazo(AvisoNumero(leido, CampoDeCaja(campo), mensaje)); }
    // The VAT of the first three rates to be taken again.
    void RecalcularIva() const { dialogo.mRecalcularIVA = dialogo.mRecalcularIVARec = dialogo.mRecalcularIVA2 = true; }
    // An amount: nothing when the text is no number the box takes (refused with the box's own message,
    // never left to the error service).
    std::optional<Moneda> Importe() const {
        if (!leido.EsNumero())
            return std::nullopt;
        return leido.valor;
    }
    // A percentage: nothing when the text is no number the box takes; NaN when it is one outside 0 to 100
    // (one too large for an amount among them).
    std::optional<double> Porcentaje() const {
        if (leido.estado == NumeroLeido::FueraDeRango)
            return std::numeric_limits<double>::quiet_NaN();
        if (!leido.EsNumero())
            return std::nullopt;
        if (leido.valor < Moneda() || leido.valor > Moneda(100))
            return std::numeric_limits<double>::quiet_NaN();
        return leido.valor.ToDouble();
    }
};

void FrmMvVentasTotales::ValidarCampo(TextBox& Texto) {
    const QString campo = vb::Trim(Texto.DataField());
    const QString texto = vb::Trim(Texto.Text());
    mErrorValidacion = false;
    if (campo.startsWith(QLatin1String("MP_"), Qt::CaseInsensitive))
        return ValidarCampoPago(campo, texto);   // the payment cells' rules (_Edicion.cpp)
    CajaLeida c{*this, Texto, campo, texto, LeerNumero(Texto, CampoDeCaja(campo))};
    // Each rule answers whether the box is one of its own; the first that does decides.
    using Regla = bool (FrmMvVentasTotales::*)(CajaLeida&);
    for (const Regla regla : {&FrmMvVentasTotales::ValidarTasa, &FrmMvVentasTotales::ValidarImporteDeImpuesto,
                              &FrmMvVentasTotales::ValidarTotal, &FrmMvVentasTotales::ValidarImporteDescuento,
                              &FrmMvVentasTotales::ValidarPorcentajeDescuento, &FrmMvVentasTotales::ValidarNeto,
                              &FrmMvVentasTotales::ValidarParcial, &FrmMvVentasTotales::ValidarDescuentoEncadenado,
                              &FrmMvVentasTotales::ValidarSubtotal})
        if ((this->*regla)(c)) {
            // Taken: a later refusal of this box is news again.
            if (!mErrorValidacion && mRechazoDicho.startsWith(campo + u'\n'))
                mRechazoDicho.clear();
            return;
        }
    // Any other field (SubTOTAL, ITC, the discount amounts shown, an empty one) is accepted as it is.
}

// VAT rates.
bool FrmMvVentasTotales::ValidarTasa(CajaLeida& c) {
    RegistroTotales& r = mRegistro;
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
        if (!c.Es(t.campo))
            continue;
        if (c.leido.estado == NumeroLeido::FueraDeRango)
            return c.Rechazo(kRangoTasa);
        if (!c.leido.EsNumero())
            return c.RechazoNumero(kNumericoTasa);
        const std::optional<double> tasa = c.leido.valor.ToDouble();
        if (*tasa < 0 || *tasa > 100)
            return c.Rechazo(kRangoTasa);
        const bool cambio = *tasa != TasaDeTexto(*t.anterior).value_or(0);
        if (t.siempre || cambio)
            *t.miembro = TextoDeTasa(*tasa);
        if (cambio) {
            if (t.miembro == &r.pAlicIVARec)
                mRecargoTecleado = true;   // a rate of its own: on the whole taxed net from now on
            *t.bandera = true;
            *t.anterior = c.texto;
            Recalcular(t.calcularIva, false);
        }
        return true;
    }
    return false;
}

// Tax amounts: stored; on a purchase a change recomputes.
bool FrmMvVentasTotales::ValidarImporteDeImpuesto(CajaLeida& c) {
    RegistroTotales& r = mRegistro;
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
        if (!c.Es(i.campo))
            continue;
        const std::optional<Moneda> valor = c.Importe();
        if (!valor)
            return c.RechazoNumero(*i.mensaje);
        // A change is against the amount the dialog last held, so typing back an earlier amount also
        // recomputes (against the text shown at load, the total kept the amount typed in between).
        const Moneda antes = *i.miembro;
        *i.miembro = *valor;
        if (r.pEsProveedores && *i.miembro != antes)
            Recalcular(false, false);
        return true;
    }
    return false;
}

bool FrmMvVentasTotales::ValidarTotal(CajaLeida& c) {
    if (!c.Es("TOTAL"))
        return false;
    if (!c.leido.EsNumero())
        return c.RechazoNumero(QStringLiteral("Debe Ingresar un valor numérico."));
    if (!c.caja.Locked() && c.leido.valor < Moneda())
        return c.Rechazo(QStringLiteral("Debe ingresar un positivo."));
    if (!c.caja.Locked() && mRegistro.pTotalManual) {
        // Below what stands beside the nets (exempt lines, internal taxes) no net can make it up.
        EntradasTotales e = Entradas(false, false);
        e.totalTecleado = c.leido.valor;
        const Moneda minimo = PartesDelTotal(mRegistro, e).total;
        if (minimo > ImporteMostrado(c.leido.valor))
            return c.Rechazo(QStringLiteral("El total no puede ser menor que ") + Fmt(minimo) + QStringLiteral("."));
    }
    c.caja.Text(Fmt(c.leido.valor));
    return true;
}

// The general discount typed as an amount: taken as the percentage it is of its base, and validated as
// that percentage.
bool FrmMvVentasTotales::ValidarImporteDescuento(CajaLeida& c) {
    const RegistroTotales& r = mRegistro;
    if (!c.Es("ImpDescuento"))
        return false;
    if (c.texto.isEmpty())
        return true;
    const std::optional<Moneda> valor = c.Importe();
    if (!valor)
        return c.RechazoNumero(kNumerico);
    if (mAceptando || ImporteMostrado(*valor) == ImporteMostrado(r.pImporteDescuento))
        return true;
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
    return true;
}

// Discount percentages: the general one and those of each kind of line (services, articles, other
// concepts). On a sale the discount they give together is held to the maximum, and the whole amount needs
// the user's right; a refused percentage is not stored.
bool FrmMvVentasTotales::ValidarPorcentajeDescuento(CajaLeida& c) {
    RegistroTotales& r = mRegistro;
    const char* porcentajes[] = {"PorcentDescuento", "PorcentDescuento1", "PorcentDescuento2", "PorcentDescuento3"};
    int k = 0;
    while (k < 4 && !c.Es(porcentajes[k]))
        ++k;
    if (k == 4)
        return false;
    const std::optional<double> valor = c.Porcentaje();
    if (!valor)
        return c.RechazoNumero(kNumerico);
    if (std::isnan(*valor))
        return c.Rechazo(kRangoPorcentaje);
    double* miembros[4] = {&r.pDescuento, &r.pDescuento1, &r.pDescuento2, &r.pDescuento3};
    QString* anteriores[4] = {&mAntPorcentDescuento, &mAntPorcentDescuento1, &mAntPorcentDescuento2,
                              &mAntPorcentDescuento3};
    if (k > 0) {
        const Moneda subtotales[3] = {mSubServicios, mSubArticulos, mSubOtrosConceptos};
        const char* nombres[3] = {"Servicios", "Articulos", "Otros Conceptos"};
        if (*valor > 0 && subtotales[k - 1].EsCero()) {
            c.caja.Text(Fmt(Moneda()));
            return c.Rechazo(QStringLiteral("No puede descontar %1 porque el Importe es 0.00")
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
            return c.Rechazo(QStringLiteral("No tiene permiso para otorgar un descuento del 100 %"));
        if (efectivo > maximo + kTolerancia && efectivo < 100 - kTolerancia)
            return c.Rechazo(QStringLiteral("No se puede ingresar un descuento mayor al ") + gMaxDto.ToString() +
                             QStringLiteral(" %"));
    }
    const bool cambio = *valor != gUtil().TextoADoble(*anteriores[k]);
    *miembros[k] = *valor;
    if (cambio) {
        c.RecalcularIva();
        *anteriores[k] = c.texto;
    }
    if (k == 0)
        Recalcular(true, true);
    else
        Recalcular(false, false);
    return true;
}

bool FrmMvVentasTotales::ValidarNeto(CajaLeida& c) {
    RegistroTotales& r = mRegistro;
    const bool gravado = c.Es("NetoGravado");
    if (!gravado && !c.Es("NetoNoGravado"))
        return false;
    if (!c.leido.EsNumero())
        return c.RechazoNumero(kNumerico);
    // Another box may still hold a text it refused: it counts as no amount here, never as a failure.
    const auto caja = [&](const char* nombre) {
        return gUtil().ImporteCompleto(Campo(QString::fromLatin1(nombre)).Text()).value_or(Moneda());
    };
    const Moneda netos = caja("NetoGravado") + caja("NetoNoGravado") + caja("ImpuestoInt");
    const bool discrepa = caja("SubTOTAL") != netos;
    const Moneda importe = c.leido.valor;
    // A net typed back to what makes the subtotal agree again still differs from the net the total
    // was made of: it is taken and the total follows.
    const Moneda miembro = gravado ? r.pNetoGravado : r.pNetoNoGravado;
    if ((!discrepa && importe == miembro) || c.caja.Locked())
        return true;
    // The net as the last recomputation showed it was not typed: its discounts and advance are already
    // off, and taken as the base again they would come off twice.
    if (c.caja.Text() == (gravado ? mNetoGravadoMostrado : mNetoNoGravadoMostrado))
        return true;
    if (gravado) {
        if (importe != ImporteMostrado(r.pNetoGravado)) {
            c.RecalcularIva();
            r.pNetoGravado = mBaseNetoGravado = importe;
            mBaseNetoGravado2 = r.pNetoGravado2;
            mBaseNetoGravado3 = r.pNetoGravado3;
        }
        CalcularTotales(false, false);   // also while accepting
    } else {
        if (r.pNetoNoGravado != importe)
            c.RecalcularIva();
        r.pNetoNoGravado = mBaseNetoNoGravado = importe;
        Recalcular(false, false);
    }
    return true;
}

bool FrmMvVentasTotales::ValidarParcial(CajaLeida& c) {
    RegistroTotales& r = mRegistro;
    if (!c.Es("Parcial"))
        return false;
    if (!c.caja.Enabled())
        return true;
    const std::optional<Moneda> valor = c.Importe();
    if (!valor)
        return c.RechazoNumero(kNumerico);
    if (r.pParcial != *valor)
        c.RecalcularIva();
    r.pParcial = mBaseParcial = *valor;
    Recalcular(false, false);
    return true;
}

// A chained purchase discount is a percentage like any other: from 0 to 100 ("1.234,56" is not one).
bool FrmMvVentasTotales::ValidarDescuentoEncadenado(CajaLeida& c) {
    RegistroTotales& r = mRegistro;
    double* miembros[5] = {&r.PorcMDescuento1, &r.PorcMDescuento2, &r.PorcMDescuento3, &r.PorcMDescuento4,
                           &r.PorcMDescuento5};
    for (int i = 1; i <= 5; ++i) {
        if (!c.Es(QStringLiteral("PorcMDescuento%1").arg(i).toLatin1().constData()))
            continue;
        const std::optional<double> valor = c.Porcentaje();
        if (!valor)
            return c.RechazoNumero(kNumerico);
        if (std::isnan(*valor))
            return c.Rechazo(kRangoPorcentaje);
        *miembros[i - 1] = *valor;
        Recalcular(true, false);
        return true;
    }
    return false;
}

// The subtotal of each kind of line: typed only on a purchase.
bool FrmMvVentasTotales::ValidarSubtotal(CajaLeida& c) {
    RegistroTotales& r = mRegistro;
    const struct {
        const char* campo;
        Moneda* miembro;
    } subtotales[] = {{"SubServicios", &r.pServiciosSinIVA},
                      {"SubArticulos", &r.pRepuestosSinIVA},
                      {"SubOtrosConceptos", &r.pOtrosSinIVA}};
    for (const auto& s : subtotales) {
        if (!c.Es(s.campo))
            continue;
        if (!r.pEsProveedores)
            return true;
        // Typed on a purchase: an amount, or refused (never read as the 0 of a text that is none).
        const std::optional<Moneda> valor = c.Importe();
        if (!valor)
            return c.RechazoNumero(kNumerico);
        *s.miembro = *valor;
        return true;
    }
    return false;
}
