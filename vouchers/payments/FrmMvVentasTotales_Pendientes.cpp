// Minimal stand-ins for operations whose own files are still to come (see FrmMvVentasTotales.h). Each
// is the least the load step, the window's keys and the accept need meanwhile; the file that brings an
// operation removes its stand-in from here.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "platform/FlexGrid.h"
#include "platform/Vb.h"

// _Pagos: the proposed cash row. Meanwhile no row is proposed.
void FrmMvVentasTotales::MediosPagoDefault() {}

// _Pagos: the payment totals and withholdings. Meanwhile the totals the recomputation wrote stay.
void FrmMvVentasTotales::ObtieneTotales() {}

// _Pagos: whether a payment row has an account (column 0 not blank).
bool FrmMvVentasTotales::CargoMediosDePago() {
    for (int f = 1; f < MSFlexGrid2->Rows(); ++f)
        if (!vb::Trim(MSFlexGrid2->TextMatrix(f, 0)).isEmpty())
            return true;
    return false;
}

// _Edicion: binding the editor to a column. Meanwhile the editor keeps no data field, so the payment
// cells pass the acceptance checks as they are.
void FrmMvVentasTotales::TextPropiedades(TextBox& /*Texto*/, long /*Columna*/) {}

// _Edicion: opening the payment grid's editor on a key. Meanwhile the grid is left as it is.
void FrmMvVentasTotales::MsflexGridEdt(FlexGrid& /*MsFlexGrid*/, TextBox& /*Edt*/, int /*KeyAscii*/) {}

// _Consultas: the F5 lookups. Meanwhile F5 and the button do nothing.
void FrmMvVentasTotales::cmdConsultar() {}
