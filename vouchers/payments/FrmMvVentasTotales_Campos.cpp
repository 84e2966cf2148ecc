// The totals boxes on their own: colours and highlighted row while a box has the focus, the next-field
// keys with the validation of the value typed, the key filter, the validation on leaving, and the
// hand-typed total (the taxed net derived from the total the user typed).
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "components/CamposFormulario.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Pestanas.h"
#include "core/Vb.h"

#include <QApplication>

#include <algorithm>

namespace {

constexpr long kAmarilloClaro = vb::RGB(255, 255, 192);

}  // namespace

void FrmMvVentasTotales::txtFields_GotFocus(int Index) {
    Atrapar(QStringLiteral("txtFields_GotFocus"), [this, Index] {
        TextBox& caja = txtFields(Index);
        mIndiceFoco = Index;
        if (Index >= 0 && Index < static_cast<int>(mPorValidar.size()))
            mPorValidar[Index] = true;
        caja.CausesValidation(true);
        caja.BackColor(gColorFondo);
        caja.ForeColor(gColorLetra);
        gFormularios().SeleccionarTexto(caja, true);
        Resalta(Index, true);
    });
}

void FrmMvVentasTotales::txtFields_LostFocus(int Index) {
    Atrapar(QStringLiteral("txtFields_LostFocus"), [this, Index] {
        TextBox& caja = txtFields(Index);
        const QString campo = vb::Trim(caja.DataField());
        bool amarilla = false;
        for (const char* c : {"SubServicios", "SubArticulos", "SubOtrosConceptos", "TOTAL"})
            amarilla = amarilla || vb::IgualTexto(campo, QString::fromLatin1(c));
        caja.BackColor(amarilla ? kAmarilloClaro : vb::vbWhite);
        caja.ForeColor(vb::vbBlack);
        Resalta(Index, false);
    });
}

void FrmMvVentasTotales::TxtFields_KeyDown(int Index, int& KeyCode, int /*Shift*/) {
    if (!gFormularios().EsTeclaAvance(KeyCode))
        return;
    // Escape belongs to the window: its key preview cancels, and a box never validates on it.
    if (KeyCode == vb::vbKeyEscape || mCancelado || !isVisible())
        return;
    const int tecla = KeyCode;
    // The box's own key: never the window's button under the new focus.
    KeyCode = 0;
    Atrapar(QStringLiteral("TxtFields_KeyDown"), [this, Index, tecla] {
        TextBox& caja = txtFields(Index);
        CampoValida(caja);
        const QString campo = vb::Trim(caja.DataField());
        const bool total = vb::IgualTexto(campo, QStringLiteral("TOTAL"));
        // The total as it was taken: the box the focus leaves next may recompute over it.
        const QString tecleado = caja.Text();
        if (!mErrorValidacion) {
            if (vb::IgualTexto(campo, QStringLiteral("PercepIb")) && !caja.Locked())
                Enfocar(&Campo(QStringLiteral("TOTAL")));
            else if (total)
                Enfocar(cmdAceptar);
            else
                gFormularios().AvanzarFoco(tecla);
        } else {
            gFormularios().SeleccionarTexto(caja, true);   // the refused text is typed over
        }
        if (total && !caja.Locked() && !mErrorValidacion)
            DerivarNetoDeTotal(tecleado);
    });
}

void FrmMvVentasTotales::txtFields_KeyPress(int Index, int& KeyAscii) {
    gFormularios().FiltrarTecla(txtFields(Index), KeyAscii);
    if (KeyAscii == 13)
        KeyAscii = 0;
}

void FrmMvVentasTotales::txtFields_Validate(int Index) {
    // Not once the dialog was cancelled: a refusal would show over the window behind it.
    if (mCancelado || !isVisible())
        return;
    if (Index < 0 || Index >= static_cast<int>(mPorValidar.size()) || !mPorValidar[Index])
        return;
    Atrapar(QStringLiteral("txtFields_Validate"), [this, Index] { ValidarAlSalir(txtFields(Index)); });
}

void FrmMvVentasTotales::ValidarAlSalir(TextBox& caja) {
    CampoValida(caja);
    // A total typed by hand gives its net whichever way the box is left.
    if (!mErrorValidacion && vb::IgualTexto(vb::Trim(caja.DataField()), QStringLiteral("TOTAL")) && !caja.Locked())
        DerivarNetoDeTotal(caja.Text());
}

bool FrmMvVentasTotales::ValidarCajaConFoco() {
    // The accept keys (F2) leave the focus where it is: the box the user typed in is checked as leaving it
    // would check it, before anything recomputes over what it holds.
    auto* caja = dynamic_cast<TextBox*>(QApplication::focusWidget());
    if (!caja || caja->window() != this)
        return true;
    const int i = caja->Index();
    if (i < 0 || i >= static_cast<int>(mPorValidar.size()) || !txtFields.Existe(i) || &txtFields(i) != caja ||
        !mPorValidar[i])
        return true;
    ValidarAlSalir(*caja);
    return !mErrorValidacion;
}

void FrmMvVentasTotales::DerivarNetoDeTotal(const QString& texto) {
    // The total typed is taken as an input of the totals (PartesDelTotal takes it apart), and whatever
    // recomputes afterwards (the accept's own check of the discount among them) takes it apart again.
    const auto total = gUtil().ImporteCompleto(texto);
    if (!total)
        return;
    mTotalTecleado = total;
    CalcularTotales(false, false);
}

void FrmMvVentasTotales::Resalta(int lIndex, bool Resaltado) {
    if (mAceptando || lIndex < 0 || lIndex > 36)
        return;
    RegistroTotales& r = mRegistro;
    Utilidades& u = gUtil();
    Label* etiqueta = nullptr;
    switch (lIndex) {
    case 0: etiqueta = &lblTotales(0); break;
    case 4: etiqueta = &lblTotales(3); break;
    case 6: etiqueta = &lblTotales(4); break;
    case 7: etiqueta = &lblTotales(5); break;
    case 8: etiqueta = &lblTotales(6); break;
    case 9: etiqueta = &lblTotales(7); break;
    case 10: etiqueta = &lblTotales(8); break;
    case 11: etiqueta = &lblTotales(9); break;
    case 13: etiqueta = &lblTotales(1); break;
    case 14: case 29: case 32: etiqueta = lbldescServicios; break;
    case 15: case 30: case 33: etiqueta = lbldescArticulos; break;
    case 16: case 31: case 34: etiqueta = LblOtrosConceptos; break;
    case 28: etiqueta = &lblTotales(21); break;
    case 36: etiqueta = &lblTotales(2); break;
    default: break;
    }
    if (etiqueta) {
        etiqueta->FontBold(Resaltado);
        etiqueta->ForeColor(Resaltado ? vb::vbBlue : vb::vbBlack);
    }
    // A purchase's nets follow their boxes, but only a text their own check takes: a refused text (not a
    // number, or one no amount holds) never reaches the record, not even as the 0 or the leading digits a
    // plain conversion would read in it. Nor a net as the recomputation showed it: that one already has
    // the discounts and the advance off, and taken as the base again they would come off twice.
    const QString& mostrado = lIndex == 10 ? mNetoGravadoMostrado : mNetoNoGravadoMostrado;
    if (r.pEsProveedores && (lIndex == 10 || lIndex == 11) && txtFields(lIndex).Text() != mostrado) {
        if (const auto importe = u.ImporteCompleto(txtFields(lIndex).Text())) {
            if (lIndex == 10) {
                r.pNetoGravado = *importe;
                mBaseNetoGravado = r.pNetoGravado;
            } else {
                r.pNetoNoGravado = *importe;
                mBaseNetoNoGravado = r.pNetoNoGravado;
            }
        }
    }
    const bool categoria = (lIndex >= 14 && lIndex <= 16) || (lIndex >= 29 && lIndex <= 34);
    if (categoria && r.pTotalManual)
        PrepararTotalManual();
}

void FrmMvVentasTotales::PrepararTotalManual() {
    RegistroTotales& r = mRegistro;
    Utilidades& u = gUtil();
    Campo(QStringLiteral("TOTAL")).Locked(false);
    // The kinds' discounts stay as last accepted: a refused percentage left in its box is never taken;
    // nor is a subtotal whose box holds no amount.
    const auto importe = [&](const char* c, Moneda anterior) {
        return u.ImporteCompleto(Campo(QString::fromLatin1(c)).Text()).value_or(anterior);
    };
    mSubServicios = importe("SubServicios", mSubServicios);
    mSubArticulos = importe("SubArticulos", mSubArticulos);
    mSubOtrosConceptos = importe("SubOtrosConceptos", mSubOtrosConceptos);
    r.pParcial = mSubServicios + mSubArticulos + mSubOtrosConceptos;
    mBaseParcial = r.pParcial;
    Campo(QStringLiteral("Parcial")).Text(r.pParcial.ToString());
    Campo(QStringLiteral("NetoGravado")).Text(r.pNetoGravado.ToString());
    CalcularTotales(false, false);
}

void FrmMvVentasTotales::EnfocarTotalManual() {
    // The mode prepared as the subtotal of the articles would prepare it on taking the focus; the focus
    // itself goes to that box only when it takes typing (a purchase), else to the first box of the tab
    // that does: on a locked box the digits typed at open would be lost.
    // The box is selected whole once the recomputation has rewritten it, so what is typed replaces it.
    PrepararTotalManual();
    const auto enfocar = [this](TextBox& c) {
        if (c.Locked() || !Enfocar(&c))
            return false;
        gFormularios().SeleccionarTexto(c, true);
        return true;
    };
    if (enfocar(Campo(QStringLiteral("SubArticulos"))))
        return;
    std::vector<TextBox*> cajas = txtFields.Elementos();
    std::sort(cajas.begin(), cajas.end(), [](TextBox* a, TextBox* b) { return a->TabIndex() < b->TabIndex(); });
    QWidget* pagina = SSTab1->Pagina(0);
    for (TextBox* c : cajas)
        if (pagina && pagina->isAncestorOf(c) && enfocar(*c))
            return;
}
