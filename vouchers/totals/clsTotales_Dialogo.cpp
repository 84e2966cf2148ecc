// The second half of Totalizar: the sums handed to the totals dialog in a fixed order, the supplier's
// purchase discounts, the user's locks, the dialog shown (or its totals taken without showing it), the
// accepted values read back, and the dialog released or kept with its payment rows.
//
// The dialog loads at one of the points below, the first time Totalizar touches it: the user's locks, the
// purchase rate box, the hidden-totals preparation, else the display itself, or the silent totalling.
// What the load sets (the first rate when it reads 0, YaPaso, the totals recomputed) therefore depends
// on which point came first. A dialog kept loaded from an earlier call is refreshed at that same point.
#include "vouchers/totals/clsTotales.h"

#include "components/AccesoDatos.h"
#include "components/CamposFormulario.h"
#include "components/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/Pestanas.h"
#include "platform/Vb.h"
#include "vouchers/payments/FrmMvVentasTotales.h"
#include "vouchers/totals/ServicioTotales.h"

namespace {

const QString kTotalizar = QStringLiteral("Totalizar");

// The boxes the user's discount right opens or locks: every discount, rate and total a person can type.
const char* const kCajasConDerecho[] = {"PorcentDescuento",  "ImpDescuento",      "AlicIva",           "AlicIvaRec",
                                         "AlicIva2",          "AlicIVA3",          "PorcentDescuento1", "PorcentDescuento2",
                                         "PorcentDescuento3", "TOTAL"};

}  // namespace

void clsTotales::EntregarAlDialogo(bool MuestraFormTotales, const QString& Letra, const QString& Proveedor,
                                   const QString& CondicionCpra, const QString& TcCtrol, double tasa1) {
    const ServicioError servicio = totales::Servicio(kTotalizar);
    Utilidades& u = gUtil();
    RegistroTotales& r = mRegistro;
    const int decimalesLetra =
        vb::IgualTexto(vb::Trim(Letra), QStringLiteral("B")) ? 4 : DecimalesMoneda::Estacion;
    const auto letra = [&](Moneda m) { return u.TextoAImporte(FmtMoneda(m, decimalesLetra)); };
    const auto configurado = [&](Moneda m) { return u.TextoAImporte(FmtMoneda(m, DecimalesMoneda::Configurados)); };
    const auto letraDoble = [&](double p) { return letra(Moneda::DesdeDouble(p)).ToDouble(); };

    if (!EjecutarPasos({{[&] {
            if (!FrmMvVTotales)
                FrmMvVTotales = std::make_shared<FrmMvVentasTotales>(r);
        }}}, servicio))
        return;
    // Held for the whole call, whatever the caller does with the member meanwhile.
    const std::shared_ptr<FrmMvVentasTotales> dialogo = FrmMvVTotales;
    FrmMvVentasTotales& d = *dialogo;
    const bool guardado = d.Cargado();
    bool tocado = false;
    // The first touch of the dialog in this call: a new dialog loads, a kept one is refreshed.
    const auto tocar = [&] {
        if (tocado)
            return;
        tocado = true;
        if (guardado)
            d.Refrescar();
        else
            d.Cargar();
    };

    // 1. The members, in order.
    if (!EjecutarPasos({{[&] {
            r.pParcial = letra(r.pParcial);
            r.pImpuestoInterno = letra(r.pImpuestoInterno);
            r.pimpuestoITC = letra(r.pimpuestoITC);
            r.pNetoGravado = letra(r.pNetoGravado);
            r.pNetoGravado1 = letra(r.pNetoGravado1);
            r.pNetoGravado2 = letra(r.pNetoGravado2);
            r.pNetoGravado3 = letra(r.pNetoGravado3);
            r.pNetoNoGravado = letra(r.pNetoNoGravado);
            r.pImporteIVA = letra(r.pImporteIVA);
            r.pImporteIVARec = letra(r.pImporteIVARec);
            r.pImporteIVA2 = letra(r.pImporteIVA2);
            r.pImporteIVA3 = letra(r.pImporteIVA3);
            r.pImporteFCAnticipo = configurado(mImporteFCAnticipo);
            r.pDescuento = letraDoble(mDescuento);
            r.pDescuento1 = letraDoble(mDescuento1);
            r.pDescuento2 = letraDoble(mDescuento2);
            r.pDescuento3 = letraDoble(mDescuento3);
            r.pServiciosSinIVA = configurado(r.pServiciosSinIVA);
            r.pRepuestosSinIVA = configurado(r.pRepuestosSinIVA);
            r.pOtrosSinIVA = configurado(r.pOtrosSinIVA);
            r.pTieneTasaIVADiferencial = false;
            r.pTotalCobrarComanda = mTotalCobrarComanda > Moneda() ? mTotalCobrarComanda : Moneda();
        }}}, servicio))
        return;

    // 2. The supplier's purchase condition.
    if (mEsProveedores && !vb::IgualTexto(Proveedor, QStringLiteral("NOENVIADO")) &&
        !vb::Trim(CondicionCpra).isEmpty() && mUsaMultiplesDescuentosCompras) {
        if (!EjecutarPasos({{[&] {
                Recordset rs;
                gDatos().ObtenerRecordset(
                    QStringLiteral("SELECT PorDto1, PorDto2, PorDto3, PorDto4, PorDto5 FROM C_PROVEEDORES_CCOMPRA "
                                   "WITH (NOLOCK) WHERE IDPROVEEDOR = ? AND IDCOND_CPRA_VTA = ?"),
                    {Proveedor, u.AlinearCodigo(vb::Trim(CondicionCpra), 4)}, rs);
                if (rs.HayFila()) {
                    double* destino[5] = {&MPorcMDescuento1, &MPorcMDescuento2, &MPorcMDescuento3, &MPorcMDescuento4,
                                          &MPorcMDescuento5};
                    for (int i = 0; i < 5; ++i)
                        *destino[i] = u.TextoAImporte(u.ValorCampo(rs.Valor(i))).ToDouble();
                }
                gDatos().CerrarRecordset(rs);
                r.PorcMDescuento1 = MPorcMDescuento1;
                r.PorcMDescuento2 = MPorcMDescuento2;
                r.PorcMDescuento3 = MPorcMDescuento3;
                r.PorcMDescuento4 = MPorcMDescuento4;
                r.PorcMDescuento5 = MPorcMDescuento5;
            }}}, servicio))
            return;
    }

    if (MuestraFormTotales) {
        // 3. The user's discount right, on a sale: it opens or locks every discount, rate and total box.
        if (!mEsProveedores && !vb::Trim(gUsuario).isEmpty())
            if (!EjecutarPasos({{[&] {
                    Recordset rs;
                    if (!gDatos().ExisteValor(QStringLiteral("TA_Usuarios"), gUsuario, QStringLiteral("Nombre"), &rs))
                        return;
                    const QVariant derecho = rs.Valor(QStringLiteral("V_Descuentos"));
                    if (derecho.isNull())
                        return;
                    const bool puede = u.TextoADoble(u.ValorCampo(derecho)) != 0;
                    tocar();
                    for (const char* c : kCajasConDerecho) d.Campo(QString::fromLatin1(c)).Enabled(puede);
                    d.TxtTot_Descuentos->Enabled(puede);
                }}}, servicio))
                return;
        // 4. A purchase: the first rate as plain text, in the member and in its box.
        if (mEsProveedores)
            if (!EjecutarPasos({{[&] {
                    // The slot's rate as the lines carry it, read through its text (a float slot would add digits).
                    const QString plano = vb::CStr(TasaDeTexto(TextoDeTasa(tasa1)).value_or(0));
                    r.pAlicIVA = plano;
                    tocar();
                    d.Campo(QStringLiteral("AlicIVA")).Text(plano);
                }}}, servicio))
                return;
        // 5. Only the payment tab: the totals tab hidden, the totals and the default payment row prepared.
        if (mOcultarTotales)
            if (!EjecutarPasos({{[&] {
                    tocar();
                    d.SSTab1->TabVisible(0, false);
                    d.CalcularTotales(true, true);
                    // A kept dialog keeps the payment rows it holds.
                    if (!(guardado && d.CargoMediosDePago())) {
                        d.InicializaGrids();
                        d.MediosPagoDefault();
                    }
                    d.SSTab1->TabVisible(0, false);
                }}}, servicio))
                return;
        // 6. The display. A new dialog loads when it is shown, after these members are set.
        if (!EjecutarPasos({{[&] {
                if (guardado)
                    tocar();
                r.pTotalCobrarComanda = mTotalCobrarComanda;
                r.pTotal = mTotalCobrarComanda;
                r.YaPaso = true;
                r.TcCtrol = TcCtrol;
                // Only a cancel or a completed accept of this display decides it.
                r.pAcepto = false;
                d.Show(vb::vbModal);
                Aceptar = r.pAcepto;
            }}}, servicio))
            return;
    } else {
        // 7. No display: the payment totals as the dialog holds them.
        if (!EjecutarPasos({{[&] {
                tocar();
                d.ObtieneTotales();
                Aceptar = true;
            }}}, servicio))
            return;
    }

    // 8. The accepted values, read back in order.
    if (Aceptar)
        if (!EjecutarPasos({{[&] {
                mDescuento = r.pDescuento;
                mDescuento1 = r.pDescuento1;
                mDescuento2 = r.pDescuento2;
                mDescuento3 = r.pDescuento3;
                mImporteFCAnticipo = letra(r.pImporteFCAnticipo);
                mImporteDescuento = letra(r.pImporteDescuento);
                mImporteDescuento1 = letra(r.pImporteDescuento1);
                mImporteDescuento2 = letra(r.pImporteDescuento2);
                mImporteDescuento3 = letra(r.pImporteDescuento3);
                mSubtotal = letra(r.pSubtotal);
                mAlicIVA = r.pAlicIVA;
                mAlicIVARec = r.pAlicIVARec;
                mAlicIVA2 = r.pAlicIVA2;
                mAlicIVA3 = r.pAlicIVA3;
                mImporteIVA = letra(r.pImporteIVA);
                mImporteIVARec = letra(r.pImporteIVARec);
                mImporteIVA2 = letra(r.pImporteIVA2);
                mImporteIVA3 = letra(r.pImporteIVA3);
                mPercepcionIVA = letra(r.pPercepcionIVA);
                mPercepcionIBrutos = letra(configurado(r.pPercepcionIBrutos));
                mImpuestoInterno = letra(r.pImpuestoInterno);
                mImpuestoITC = letra(r.pimpuestoITC);
                mNetoGravado = letra(r.pNetoGravado);
                mNetoNoGravado = letra(r.pNetoNoGravado);
                mTotal = configurado(r.pTotal);
                mServiciosSinIVA = configurado(r.pServiciosSinIVA);
                mRepuestosSinIVA = configurado(r.pRepuestosSinIVA);
                mOtrosSinIVA = configurado(r.pOtrosSinIVA);
                const auto caja = [&](TextBox* t) { return configurado(u.TextoAImporte(t->Text())); };
                mTotalDebitos = caja(d.TxtTot_Debitos);
                mTotalCobrado = caja(d.TxtTot_Cobrado);
                mTotalCreditos = caja(d.TxtTot_Creditos);
                if (vb::Trim(d.TxtTot_Descuentos->Text()).isEmpty())
                    d.TxtTot_Descuentos->Text(QStringLiteral("0"));
                mTotalDescuentos = caja(d.TxtTot_Descuentos);
                mTotalRetGan = configurado(r.mTotalRetGan);
                mTotalRetIB = configurado(r.mTotalRetIB);
                mTotalRetIVA = configurado(r.mTotalRetIVA);
                mTotalAnticipo = caja(d.TxtAnticipo);
                mTienePagos = r.pCargoMediosDePago;
                mImprimirRecibo = r.pImprimirRecibo;
                MPorcMDescuento1 = r.PorcMDescuento1;
                MPorcMDescuento2 = r.PorcMDescuento2;
                MPorcMDescuento3 = r.PorcMDescuento3;
                MPorcMDescuento4 = r.PorcMDescuento4;
                MPorcMDescuento5 = r.PorcMDescuento5;
                MImpMDescuento1 = r.ImpMDescuento1;
                MImpMDescuento2 = r.ImpMDescuento2;
                MImpMDescuento3 = r.ImpMDescuento3;
                MImpMDescuento4 = r.ImpMDescuento4;
                MImpMDescuento5 = r.ImpMDescuento5;
                MpNombreEfectivo = r.MpNombreEfectivo;
                MpNombreTarjeta = r.MpNombreTarjeta;
            }}}, servicio))
            return;

    // 9. Released, unless it holds payment rows: then it stays, hidden, for the next call. A cancel keeps
    // the payment state of the last accepted display, so a kept dialog is never dropped by a cancel.
    EjecutarPasos({{[&] {
        if (MuestraFormTotales)
            d.Hide();
        if (!mTienePagos && FrmMvVTotales == dialogo)
            FrmMvVTotales.reset();
    }}}, servicio);
}
