// The F5 lookups of the payment tab: the payment accounts on the account column, the banks on the bank
// column, and on a purchase the cheques held in portfolio on the series column, which fill the whole row.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "components/ListaSeleccion.h"
#include "framework/IdentidadPrograma.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"

namespace {

// A cheque account with no view type is no bank account either: it is offered too.
const char* const kCuentasVentas =
    "Select Descripcion ,CodigoOpcional from ma_cuentas where (mediodepago = 'EF' OR mediodepago = 'TJ'  OR "
    "(mediodepago = 'CH' AND ISNULL(TIPOVISTA,'') <>'BC')) AND SUBSTRING(CODIGO,1,1) = '1' order by Descripcion";
const char* const kCuentasTodas =
    "Select Descripcion ,CodigoOpcional, Codigo from ma_cuentas where (MedioDePago is not null AND mediodepago <> '')  "
    "order by Descripcion, CodigoOpcional";
const char* const kCheques =
    " SELECT V_ChequesEnCartera.VENCIMIENTO,V_ChequesEnCartera.IMPORTE,V_ChequesEnCartera.IdBanco AS Banco, "
    " ISNULL(V_ChequesEnCartera.CuentaOrigen,V_ChequesEnCartera.CUENTA) AS Cuenta,ISNULL(MA_CUENTAS1.DESCRIPCION, "
    "MA_CUENTAS.DESCRIPCION) AS cDescripcion, "
    " V_ChequesEnCartera.NroComprobanteBancario, V_ChequesEnCartera.ChPropio FROM V_ChequesEnCartera LEFT OUTER JOIN "
    "MA_CUENTAS MA_CUENTAS1 ON V_ChequesEnCartera.CuentaOrigen = MA_CUENTAS1.CODIGO LEFT "
    " Outer Join MA_CUENTAS ON V_ChequesEnCartera.Cuenta = MA_CUENTAS.Codigo ORDER BY V_ChequesEnCartera.VENCIMIENTO";
const char* const kBancos = "SELECT DESCRIPCION,IDBANCO FROM V_TA_BANCOS ORDER BY DESCRIPCION";

}  // namespace

void FrmMvVentasTotales::cmdConsultar() {
    if (!mControlActivo)
        return;
    TextBox& e = *mControlActivo;
    FlexGrid& g = *MSFlexGrid2;
    ListaSeleccion& lista = gConsultas();
    const QString tag = vb::Trim(e.Tag());
    QString elegido;
    const auto es = [&](const char* t) { return vb::IgualTexto(tag, QString::fromLatin1(t)); };
    // Each list names its own extra columns: none left over from another list.
    lista.Coleccion.clear();
    if (tag.isEmpty()) {
        // The account list belongs to the account column only: a code chosen on another column would land
        // in a cell that is no account (an amount, a number).
        if (g.Col() != 0)
            return;
        lista.CampoClave = QStringLiteral("CodigoOpcional");
        lista.Mostrar(QString::fromLatin1(EsProgramaDeVentas() ? kCuentasVentas : kCuentasTodas));
        elegido = lista.ValorElegido();
        if (elegido.isEmpty())
            return;
    } else if (es("SERIE")) {
        if (!mRegistro.pEsProveedores)
            return;
        lista.CampoClave = QStringLiteral("NROCOMPROBANTEBANCARIO");
        lista.Coleccion << QStringLiteral("Banco") << QStringLiteral("ChPropio");
        lista.Mostrar(QString::fromLatin1(kCheques), &lista.Coleccion);
        const QString cheque = lista.ValorElegido();
        if (cheque.isEmpty())
            return;
        const QString banco = lista.Seleccionados() ? lista.Seleccionados()->value(0) : QString();
        AgregaCheque(banco, cheque);
        if (!vb::Trim(cheque).isEmpty()) {
            // The row is filled: the editor's text is not the series', so it is dropped, and the cursor goes
            // to the account of the next row.
            e.Visible(false);
            Enfocar(&g);
            if (g.Row() < g.Rows() - 1) {
                g.Row(g.Row() + 1);
                g.Col(0);
            }
            return;
        }
    } else if (es("V_TA_BANCOS")) {
        lista.CampoClave = QStringLiteral("IDBANCO");
        lista.Mostrar(QString::fromLatin1(kBancos));
        elegido = lista.ValorElegido();
    } else if (!es("FECHA")) {
        // No other list belongs to this grid.
        return;
    }
    // The editor over the cell (with the cell's text when it was closed), then the value chosen.
    if (!e.Visible())
        AbrirEditor(g, e, vb::vbKeySpace);
    if (!es("FECHA") && !es("SERIE"))
        e.Text(vb::Trim(elegido));
    Enfocar(&e);
    int tecla = vb::vbKeyReturn;
    txtEdit2_KeyDown(tecla, 0);
}
