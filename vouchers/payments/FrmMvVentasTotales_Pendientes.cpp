// Minimal stand-ins for operations whose own files are still to come (see FrmMvVentasTotales.h). Each
// is the least the load step and the window's keys need meanwhile; the file that brings an operation
// removes its stand-in from here.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "components/CamposFormulario.h"
#include "platform/FlexGrid.h"

// _Aceptar: the accept with its VAT-rate check, the payment totals and the acceptance checks. Meanwhile
// only its first step: on a sale the general discount (and the discount amount, when that box had the
// focus last) is validated; a refusal keeps the dialog open.
void FrmMvVentasTotales::cmdAceptar_Click() {
    if (!mRegistro.pEsProveedores) {
        CampoValida(Campo(QStringLiteral("PorcentDescuento")));
        if (mErrorValidacion)
            return;
        if (mIndiceFoco == gFormularios().IndiceCampo(QStringLiteral("ImpDescuento"), txtFields)) {
            CampoValida(Campo(QStringLiteral("ImpDescuento")));
            if (mErrorValidacion)
                return;
        }
    }
    Aceptar();
}

// _Aceptar: meanwhile the accepted values are those the boxes' validation stored in the record.
void FrmMvVentasTotales::Aceptar() {
    mRegistro.pImprimirRecibo = ChkImprimeCobranza->Value() == vb::vbChecked;
    mRegistro.pAcepto = true;
    mAceptando = false;
    Hide();
}

// _Numeracion: emptying the cells of a row from a column on. Meanwhile the least the payment rows need.
void FrmMvVentasTotales::BlanqueaFila(FlexGrid& MsFlexGrid, long Fila, long Desde) {
    for (long c = std::max(0L, Desde); c < MsFlexGrid.Cols(); ++c)
        MsFlexGrid.TextMatrix(static_cast<int>(Fila), static_cast<int>(c), QString());
}
