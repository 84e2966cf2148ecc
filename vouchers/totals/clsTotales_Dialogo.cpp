// The second half of Totalizar: the sums handed to the totals dialog in a fixed order, the supplier's
// purchase discounts, the user's locks, the dialog shown (or its totals taken without showing it), the
// accepted values read back, and the dialog released or kept with its payment rows.
//
// The dialog loads at one of the points below, the first time Totalizar touches it: the user's locks, the
// purchase rate box, the hidden-totals preparation, else the display itself, or the silent totalling.
// What the load sets (the first rate when it reads 0, YaPaso, the totals recomputed) therefore depends
// on which point came first. A dialog kept loaded from an earlier call is refreshed at that same point.
#include "vouchers/totals/clsTotales.h"

#include "core/AccesoDatos.h"
#include "components/CamposFormulario.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Pestanas.h"
#include "core/Vb.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/totals/ServicioTotales.h"

namespace {

const QString kTotalizar = QStringLiteral("Totalizar");

// The boxes the user's discount right opens or locks: every discount, rate and total a person can type.
const char* const kCajasConDerecho[] = {"PorcentDescuento",  "ImpDescuento",      "AlicIva",           "AlicIvaRec",
                                         "AlicIva2",          "AlicIVA3",          "PorcentDescuento1", "PorcentDescuento2",
                                         "PorcentDescuento3", "TOTAL"};

// One hand-over to the dialog: the steps in their order, and what they share (the dialog held for the
// whole call, whether it was kept from an earlier call, whether this call has touched it yet).
class Entrega {
public:
    Entrega(clsTotales& t, const QString& letra)
        : t_(t),
          r_(t.mRegistro),
          // A voucher's amounts keep one number of decimals, the configured one, whatever the workstation's
          // currency: what the dialog shows is what comes back, and the parts add up to the total.
          decimalesLetra_(vb::IgualTexto(vb::Trim(letra), QStringLiteral("B")) ? 4 : DecimalesMoneda::Configurados) {}

    // The dialog, made when the class holds none; held for the whole call, whatever the caller does with
    // the member meanwhile.
    void Crear();
    // 1. The members, in order.
    void Miembros();
    // 2. The supplier's purchase condition.
    void CondicionDeCompra(const QString& proveedor, const QString& condicion);
    // 3. The user's discount right, on a sale: it opens or locks every discount, rate and total box.
    void DerechoDeDescuento();
    // 4. A purchase: the first rate as plain text, in the member and in its box.
    void TasaDeCompra(double tasa1);
    // 5. Only the payment tab: the totals tab hidden, the totals and the default payment row prepared.
    void SoloPagos();
    // 6. The display. A new dialog loads when it is shown, after these members are set.
    void Mostrar(const QString& tcCtrol);
    // 7. No display: the payment totals as the dialog holds them.
    void TotalesSinMostrar();
    // 8. The accepted values, read back in order.
    void LeerAceptados();
    // 9. Released, unless it holds payment rows: then it stays, hidden, for the next call. A cancel keeps
    // the payment state of the last accepted display, so a kept dialog is never dropped by a cancel.
    void Soltar(bool mostrado);

private:
    // The first touch of the dialog in this call: a new dialog loads, a kept one is refreshed.
    void Tocar();
    // An amount as the letter's or the configured decimals show it (the value FmtMoneda writes).
    Moneda Letra(Moneda m) const { return ImporteRedondeado(m, decimalesLetra_); }
    Moneda Configurado(Moneda m) const { return ImporteRedondeado(m, DecimalesMoneda::Configurados); }

    clsTotales& t_;
    RegistroTotales& r_;
    Utilidades& u_ = gUtil();
    const int decimalesLetra_;
    std::shared_ptr<FrmMvVentasTotales> dialogo_;
    bool guardado_ = false;
    bool tocado_ = false;
};

void Entrega::Crear() {
    if (!t_.FrmMvVTotales)
        t_.FrmMvVTotales = std::make_shared<FrmMvVentasTotales>(r_);
    dialogo_ = t_.FrmMvVTotales;
    guardado_ = dialogo_->Cargado();
}

void Entrega::Tocar() {
    if (tocado_)
        return;
    tocado_ = true;
    if (guardado_)
        dialogo_->Refrescar();
    else
        dialogo_->Cargar();
}

void Entrega::Miembros() {
    RegistroTotales& r = r_;
    // The voucher's amounts as the class holds them (four decimals): the dialog takes every part from them
    // and shows it with the configured decimals, so a part taken from another (a perception from the
    // internal taxes) is never taken from a rounded one. The caller's advance and discounts as given,
    // never rounded either: the dialog applies them and shows what it applied.
    r.pImporteFCAnticipo = t_.mImporteFCAnticipo;
    r.pDescuento = PorcentajeTomado(t_.mDescuento);
    r.pDescuento1 = PorcentajeTomado(t_.mDescuento1);
    r.pDescuento2 = PorcentajeTomado(t_.mDescuento2);
    r.pDescuento3 = PorcentajeTomado(t_.mDescuento3);
    r.pServiciosSinIVA = Configurado(r.pServiciosSinIVA);
    r.pRepuestosSinIVA = Configurado(r.pRepuestosSinIVA);
    r.pOtrosSinIVA = Configurado(r.pOtrosSinIVA);
    r.pTieneTasaIVADiferencial = false;
    r.pTotalCobrarComanda = t_.mTotalCobrarComanda > Moneda() ? t_.mTotalCobrarComanda : Moneda();
}

void Entrega::CondicionDeCompra(const QString& proveedor, const QString& condicion) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT PorDto1, PorDto2, PorDto3, PorDto4, PorDto5 FROM C_PROVEEDORES_CCOMPRA "
                                             "WITH (NOLOCK) WHERE IDPROVEEDOR = ? AND IDCOND_CPRA_VTA = ?"),
                              {proveedor, u_.AlinearCodigo(vb::Trim(condicion), 4)}, rs);
    if (rs.HayFila()) {
        double* destino[5] = {&t_.MPorcMDescuento1, &t_.MPorcMDescuento2, &t_.MPorcMDescuento3, &t_.MPorcMDescuento4,
                              &t_.MPorcMDescuento5};
        for (int i = 0; i < 5; ++i)
            *destino[i] = u_.TextoAImporte(u_.ValorCampo(rs.Valor(i))).ToDouble();
    }
    gDatos().CerrarRecordset(rs);
    r_.PorcMDescuento1 = t_.MPorcMDescuento1;
    r_.PorcMDescuento2 = t_.MPorcMDescuento2;
    r_.PorcMDescuento3 = t_.MPorcMDescuento3;
    r_.PorcMDescuento4 = t_.MPorcMDescuento4;
    r_.PorcMDescuento5 = t_.MPorcMDescuento5;
}

void Entrega::DerechoDeDescuento() {
    Recordset rs;
    if (!gDatos().ExisteValor(QStringLiteral("TA_Usuarios"), gUsuario, QStringLiteral("Nombre"), &rs))
        return;
    const QVariant derecho = rs.Valor(QStringLiteral("V_Descuentos"));
    if (derecho.isNull())
        return;
    const bool puede = u_.TextoADoble(u_.ValorCampo(derecho)) != 0;
    Tocar();
    for (const char* c : kCajasConDerecho) dialogo_->Campo(QString::fromLatin1(c)).Enabled(puede);
    dialogo_->TxtTot_Descuentos->Enabled(puede);
}

void Entrega::TasaDeCompra(double tasa1) {
    // The slot's rate as the lines carry it, to four decimals (a float slot would add digits).
    const QString plano = vb::CStr(PorcentajeTomado(tasa1));
    r_.pAlicIVA = plano;
    Tocar();
    dialogo_->Campo(QStringLiteral("AlicIVA")).Text(plano);
}

void Entrega::SoloPagos() {
    FrmMvVentasTotales& d = *dialogo_;
    Tocar();
    d.SSTab1->TabVisible(0, false);
    d.CalcularTotales(true, true);
    // A kept dialog keeps what it collects (its rows, or discounts granted).
    if (!(guardado_ && d.CobroCargado())) {
        d.InicializaGrids();
        d.MediosPagoDefault();
    }
    d.SSTab1->TabVisible(0, false);
}

void Entrega::Mostrar(const QString& tcCtrol) {
    if (guardado_)
        Tocar();
    r_.pTotalCobrarComanda = t_.mTotalCobrarComanda;
    r_.pTotal = t_.mTotalCobrarComanda;
    r_.YaPaso = true;
    r_.TcCtrol = tcCtrol;
    // Only a cancel or a completed accept of this display decides it.
    r_.pAcepto = false;
    dialogo_->Show(vb::vbModal);
    t_.Aceptar = r_.pAcepto;
}

void Entrega::TotalesSinMostrar() {
    Tocar();
    dialogo_->ObtieneTotales();
    // Whether the dialog holds payments is read from its rows and discounts as they stand (a cancel put back
    // the last accepted ones).
    r_.pCargoMediosDePago = dialogo_->CobroCargado();
    t_.Aceptar = true;
}

void Entrega::LeerAceptados() {
    clsTotales& t = t_;
    const RegistroTotales& r = r_;
    using C = clsTotales;
    using R = RegistroTotales;
    using De = std::pair<Moneda C::*, Moneda R::*>;
    t.mDescuento = r.pDescuento;
    t.mDescuento1 = r.pDescuento1;
    t.mDescuento2 = r.pDescuento2;
    t.mDescuento3 = r.pDescuento3;
    t.mAlicIVA = r.pAlicIVA;
    t.mAlicIVARec = r.pAlicIVARec;
    t.mAlicIVA2 = r.pAlicIVA2;
    t.mAlicIVA3 = r.pAlicIVA3;
    // The amounts of the voucher at the letter's decimals; the totals at the configured ones.
    for (const auto& [miembro, deRegistro] :
         {De{&C::mImporteFCAnticipo, &R::pImporteFCAnticipo}, De{&C::mImporteDescuento, &R::pImporteDescuento},
          De{&C::mImporteDescuento1, &R::pImporteDescuento1}, De{&C::mImporteDescuento2, &R::pImporteDescuento2},
          De{&C::mImporteDescuento3, &R::pImporteDescuento3}, De{&C::mSubtotal, &R::pSubtotal},
          De{&C::mImporteIVA, &R::pImporteIVA}, De{&C::mImporteIVARec, &R::pImporteIVARec},
          De{&C::mImporteIVA2, &R::pImporteIVA2}, De{&C::mImporteIVA3, &R::pImporteIVA3},
          De{&C::mPercepcionIVA, &R::pPercepcionIVA}, De{&C::mImpuestoInterno, &R::pImpuestoInterno},
          De{&C::mImpuestoITC, &R::pimpuestoITC}, De{&C::mNetoGravado, &R::pNetoGravado},
          De{&C::mNetoNoGravado, &R::pNetoNoGravado}})
        t.*miembro = Letra(r.*deRegistro);
    t.mPercepcionIBrutos = Letra(Configurado(r.pPercepcionIBrutos));
    for (const auto& [miembro, deRegistro] :
         {De{&C::mTotal, &R::pTotal}, De{&C::mServiciosSinIVA, &R::pServiciosSinIVA},
          De{&C::mRepuestosSinIVA, &R::pRepuestosSinIVA}, De{&C::mOtrosSinIVA, &R::pOtrosSinIVA}})
        t.*miembro = Configurado(r.*deRegistro);
    // The payment tab's totals as the record holds them (the dialog wrote them with the boxes that show
    // them): the one channel of the hand-over.
    static_cast<TotalesDePagos&>(t) = static_cast<const TotalesDePagos&>(r);
    t.mTienePagos = r.pCargoMediosDePago;
    t.mImprimirRecibo = r.pImprimirRecibo;
    t.MPorcMDescuento1 = r.PorcMDescuento1;
    t.MPorcMDescuento2 = r.PorcMDescuento2;
    t.MPorcMDescuento3 = r.PorcMDescuento3;
    t.MPorcMDescuento4 = r.PorcMDescuento4;
    t.MPorcMDescuento5 = r.PorcMDescuento5;
    t.MImpMDescuento1 = r.ImpMDescuento1;
    t.MImpMDescuento2 = r.ImpMDescuento2;
    t.MImpMDescuento3 = r.ImpMDescuento3;
    t.MImpMDescuento4 = r.ImpMDescuento4;
    t.MImpMDescuento5 = r.ImpMDescuento5;
}

void Entrega::Soltar(bool mostrado) {
    if (mostrado)
        dialogo_->Hide();
    if (!t_.mTienePagos && t_.FrmMvVTotales == dialogo_)
        t_.FrmMvVTotales.reset();
}

}  // namespace

void clsTotales::EntregarAlDialogo(bool MuestraFormTotales, const QString& Letra, const QString& Proveedor,
                                   const QString& CondicionCpra, const QString& TcCtrol, double tasa1) {
    const ServicioError servicio = totales::Servicio(kTotalizar);
    Entrega e(*this, Letra);
    // Without a dialog nothing follows, whatever the answer to its failure.
    if (!EjecutarPasos({{[&] { e.Crear(); }}}, servicio) || !FrmMvVTotales)
        return;
    std::vector<Paso> pasos = {{[&] { e.Miembros(); }}};
    if (mEsProveedores && !vb::IgualTexto(Proveedor, QStringLiteral("NOENVIADO")) &&
        !vb::Trim(CondicionCpra).isEmpty() && mUsaMultiplesDescuentosCompras)
        pasos.push_back({[&] { e.CondicionDeCompra(Proveedor, CondicionCpra); }});
    if (MuestraFormTotales) {
        if (!mEsProveedores && !vb::Trim(gUsuario).isEmpty())
            pasos.push_back({[&] { e.DerechoDeDescuento(); }});
        if (mEsProveedores)
            pasos.push_back({[&] { e.TasaDeCompra(tasa1); }});
        if (mOcultarTotales)
            pasos.push_back({[&] { e.SoloPagos(); }});
        pasos.push_back({[&] { e.Mostrar(TcCtrol); }});
    } else {
        pasos.push_back({[&] { e.TotalesSinMostrar(); }});
    }
    pasos.push_back({[&] {
        if (Aceptar)
            e.LeerAceptados();
    }});
    pasos.push_back({[&] { e.Soltar(MuestraFormTotales); }});
    EjecutarPasos(pasos, servicio);
}
