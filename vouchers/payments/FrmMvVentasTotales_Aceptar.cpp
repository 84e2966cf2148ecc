// The accept of the totals dialog: the VAT-rate check, the payment totals, the acceptance checks, the copy
// of the boxes into the record and the turn to the payment tab; and the refresh of a dialog kept loaded
// with its payment rows, before it is shown again.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "core/AccesoDatos.h"
#include "components/CamposFormulario.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "platform/FlexGrid.h"
#include "platform/Pestanas.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"

namespace {

const QString kSinCobro = QStringLiteral(
    "No hay ningún medio de pago con su cuenta ni descuento otorgado: el comprobante queda sin cobrar.\n"
    "Para aceptarlo así, presione Aceptar (F2) otra vez.");

}  // namespace

void FrmMvVentasTotales::cmdAceptar_Click() {
    if (!ValidarCajaConFoco())
        return;
    if (!mRegistro.pEsProveedores) {
        // A refused discount (told once, when it was typed) takes the focus back to its box.
        const auto rechazado = [this](const char* campo) {
            TextBox& caja = Campo(QString::fromLatin1(campo));
            CampoValida(caja);
            if (!mErrorValidacion)
                return false;
            if (SSTab1->Tab() != 0 && SSTab1->TabVisible(0))
                SSTab1->Tab(0);
            if (Enfocar(&caja))
                gFormularios().SeleccionarTexto(caja, true);
            return true;
        };
        if (rechazado("PorcentDescuento"))
            return;
        if (mIndiceFoco == gFormularios().IndiceCampo(QStringLiteral("ImpDescuento"), txtFields) &&
            rechazado("ImpDescuento"))
            return;
    }
    // A cash row proposed and not typed into is the open balance: it gives way to the discounts granted as
    // they stand, also when their box still has the focus.
    SeguirSaldo();
    mAceptando = true;
    if (!AlicuotasIVAValidas()) {
        // Refused: later edits recompute again, as before the accept.
        mAceptando = false;
        ServicioMensajes::MsgBox(QStringLiteral("Datos no válidos, no puede haber neto gravado sin alícuotas de iva"),
                                 vb::vbInformation, QStringLiteral("Aviso al Usuario"));
        return;
    }
    try {
        Aceptar();
    } catch (...) {
        // An accept that fails half way (an amount out of range, the database) is a refused one: the
        // dialog stays open and the next edits recompute.
        mAceptando = false;
        throw;
    }
}

bool FrmMvVentasTotales::AlicuotasIVAValidas() {
    if (EmpresaSinIva())
        return true;
    Utilidades& u = gUtil();
    // A box may still hold a text it refused (the accept checks it next): read without failing.
    const auto texto = [&](const char* c) { return Campo(QString::fromLatin1(c)).Text(); };
    double tasas = 0;
    for (const char* c : {"AlicIva", "AlicIVARec", "AlicIVA2", "AlicIVA3"}) tasas += TasaDeTexto(texto(c)).value_or(0);
    return !(tasas == 0 && !u.ImporteCompleto(texto("NetoGravado")).value_or(Moneda()).EsCero());
}

void FrmMvVentasTotales::Aceptar() {
    RegistroTotales& r = mRegistro;
    ObtieneTotales();
    if (!DatosValidos()) {
        mAceptando = false;
        return;
    }
    CargarValores();
    r.pImprimirRecibo = ChkImprimeCobranza->Value() == vb::vbChecked;
    r.pAcepto = true;
    mAceptando = false;
    // A discount granted on collection is collected as the rows are: kept and handed over as the discount
    // it is, never dropped behind a collected amount that would then stand on nothing.
    r.pCargoMediosDePago = CobroCargado();
    if (SSTab1->Tab() == 0 || !r.pCargoMediosDePago) {
        r.pImprimirRecibo = false;
        // The withholdings are the payment rows' own: they go only when nothing is collected.
        if (!r.pCargoMediosDePago) {
            r.mTotalDescuentos = Moneda();
            r.mTotalRetGan = r.mTotalRetIB = r.mTotalRetIVA = Moneda();
        }
        if (SSTab1->TabVisible(1)) {
            const bool enPagos = SSTab1->Tab() == 1;
            SSTab1->Tab(1);
            ++mIntentosAceptar;
            if (mIntentosAceptar < 3) {
                // From the totals tab the payment tab shows what stays to see. On it, that turn shows nothing
                // new: the press says why it stays, and the next one closes without collecting.
                if (enPagos) {
                    mIntentosAceptar = 2;
                    ServicioMensajes::MsgBox(kSinCobro, vb::vbInformation, QStringLiteral("Aviso al Usuario"));
                }
                return;
            }
        }
    }
    mReciboAceptado = mReciboReservado;
    GuardarPagosAceptados();
    Hide();
}

bool FrmMvVentasTotales::DatosValidos() {
    mErrorValidacion = false;
    for (int i = 0; i <= 37 && !mErrorValidacion; ++i)
        if (txtFields.Existe(i))
            CampoValida(txtFields(i));
    if (mErrorValidacion)
        return false;
    // The payment tab: the discounts granted, the open editor and every payment row (_Edicion.cpp).
    return PagosValidos();
}

void FrmMvVentasTotales::CargarValores() {
    RegistroTotales& r = mRegistro;
    Utilidades& u = gUtil();
    const auto texto = [this](const char* c) { return Campo(QString::fromLatin1(c)).Text(); };
    const auto importe = [&](const char* c) { return u.TextoAImporte(texto(c)); };
    // A percentage as its box shows it, to the four decimals it was applied with.
    const auto numero = [&](const char* c) { return TasaDeTexto(texto(c)).value_or(0); };
    r.pParcial = importe("Parcial");
    r.pDescuento = numero("PorcentDescuento");
    r.pDescuento1 = numero("PorcentDescuento1");
    r.pDescuento2 = numero("PorcentDescuento2");
    r.pDescuento3 = numero("PorcentDescuento3");
    r.pImporteDescuento = importe("ImpDescuento");
    r.pImporteDescuento1 = importe("ImpDescuento1");
    r.pImporteDescuento2 = importe("ImpDescuento2");
    r.pImporteDescuento3 = importe("ImpDescuento3");
    r.pSubtotal = importe("SubTOTAL");
    r.pAlicIVA = texto("AlicIva");
    r.pAlicIVARec = texto("AlicIVARec");
    r.pImporteIVA = importe("ImporteIVA");
    r.pImporteIVARec = importe("ImpIVARec");
    r.pPercepcionIVA = importe("PercepIVA");
    r.pPercepcionIBrutos = importe("PercepIb");
    r.pImpuestoInterno = importe("ImpuestoInt");
    r.pNetoGravado = importe("NetoGravado");
    r.pNetoNoGravado = importe("NetoNoGravado");
    r.pTotal = importe("TOTAL");
}

void FrmMvVentasTotales::Refrescar() {
    RegistroTotales& r = mRegistro;
    // The steps of the load that read the record, in the load's order; the payment grid, the private
    // settings and the accept attempts stay as they are.
    const std::vector<Paso> pasos = {
        {[&] {
            if (TasaDeTexto(r.pAlicIVA).value_or(0) == 0)
                r.pAlicIVA = vb::Trim(Cfg(QStringLiteral("PIVA")));
            r.pAlicIVARec = vb::Trim(Cfg(QStringLiteral("PIVARec")));
            if (EmpresaSinIva()) {
                r.pAlicIVA = QStringLiteral("0");
                r.pAlicIVARec = QStringLiteral("0");
            }
            mAceptando = false;
            mTotalTecleado.reset();
            mRecargoTecleado = false;
            const QString condicion = vb::Trim(r.pCondicionIVA);
            if (condicion != QLatin1String("2") && condicion != QLatin1String("6"))
                r.pAlicIVARec = QStringLiteral("0");
        }},
        {[&] {
            TomarNetosRecibidos();
            TomarSubtotalesRecibidos();
        }},
        {[&] { CalcularTotales(true, true); }},
        {[&] { TomarAnteriores(); }},
        {[&] { ObtieneTotales(); }},
    };
    EjecutarPasosCpte(QStringLiteral("Form_Load"), pasos);
}
