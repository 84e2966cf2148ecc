// The dialog's lifecycle: load, activation, the window's keys, the tab switch, cancel, and the set-up of
// the payment grid.
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "core/AccesoDatos.h"
#include "components/CamposFormulario.h"
#include "components/Utilidades.h"
#include "framework/Configuracion.h"
#include "framework/Finalizacion.h"
#include "framework/ModGlobal.h"
#include "platform/FlexGrid.h"
#include "platform/Pestanas.h"
#include "core/Vb.h"
#include "vouchers/numbering/ClsCmnCptes.h"
#include "vouchers/payments/ModMediosDePago.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace {


// Every word with its first letter in upper case and the others in lower case.
QString Propio(const QString& texto) {
    QString r = texto.toLower();
    bool inicio = true;
    for (QChar& c : r) {
        if (c.isLetter() && inicio)
            c = c.toUpper();
        inicio = c.isSpace();
    }
    return r;
}

struct ColumnaPago {
    int columna;
    int letras;   // width: that many capital X in the dialog's font
    const char* titulo;
};
// In the order the set-up writes them.
const ColumnaPago kColumnasPago[] = {
    {0, 4, "Cpte"},          {1, 21, "Descripción"},   {4, 4, "Serie"},         {5, 8, "Numero"},
    {6, 10, "Vencimiento"},  {7, 9, "Importe"},        {2, 6, "Cod.Bco."},      {3, 16, "Banco"},
    {8, 6, "Clearing"},      {9, 0, "SocioNro"},       {10, 0, "CuponNro"},     {11, 0, "Cuotas"},
    {12, 0, "Autorizacion"}, {13, 0, "Observaciones"}, {14, 0, "AuxCuentaOrigen"}, {15, 0, "AuxMedioDePago"},
    {16, 0, "Moneda"},       {17, 0, "Cotizacion"},
};

// Lays the payment grid out: cleared, one empty data row, 18 columns with their widths and titles. A
// failing statement goes to the error service with the step reached.
void InicializaGridsMP(FlexGrid& grilla, const QWidget& ventana) {
    int paso = 0;
    const QFontMetrics fm(ventana.font());
    const int margen = grilla.Vista()->horizontalHeader()->style()->pixelMetric(QStyle::PM_HeaderMargin);
    const auto ancho = [&](int letras) {
        if (letras == 0)
            return 0;
        // The title's margins on top of the letters, so a title as long as its letters is not cut.
        return PixelesATwipsX(fm.horizontalAdvance(QString(letras, QLatin1Char('X'))) + 2 * margen + 4);
    };
    std::vector<Paso> pasos;
    pasos.push_back({[&] { grilla.Clear(); }});
    pasos.push_back({[&] {
        grilla.Rows(2);
        grilla.FixedRows(1);
        grilla.FixedCols(0);
        grilla.Cols(18);
        paso = 1;
    }});
    for (const ColumnaPago& c : kColumnasPago)
        pasos.push_back({[&grilla, &paso, c, ancho] {
            grilla.ColWidth(c.columna, ancho(c.letras));
            grilla.TextMatrix(0, c.columna, QString::fromUtf8(c.titulo));
            if (c.columna != 17)
                ++paso;
        }});
    EjecutarPasos(pasos, [&](const ErrorVB& e) {
        return gDatos().ManejarError(e, QStringLiteral("InicializaGridsMP NroErr% = %1").arg(paso));
    });
}

}  // namespace

void FrmMvVentasTotales::Atrapar(const QString& procedimiento, const std::function<void()>& cuerpo) {
    EjecutarPasosCpte(procedimiento, {{cuerpo}});
}

void FrmMvVentasTotales::showEvent(QShowEvent* e) {
    mCancelado = false;
    mRechazoDicho.clear();
    mActivacionPendiente = true;
    FormularioVB::showEvent(e);
}

void FrmMvVentasTotales::TomarNetosRecibidos() {
    const RegistroTotales& r = mRegistro;
    // The nets as received: a purchase's chained discounts and a sale's recomputation start from them.
    mBaseNetoGravado = r.pNetoGravado;
    mBaseNetoNoGravado = r.pNetoNoGravado;
    if (r.pEsProveedores) {
        mBaseNetoGravado2 = r.pNetoGravado2;
        mBaseNetoGravado3 = r.pNetoGravado3;
        return;
    }
    // A rate's row shows whenever it holds an amount: a return at that rate (VAT below 0) is in the total
    // and is shown with it.
    const bool segunda = !r.pImporteIVA2.EsCero() || !r.pNetoGravado2.EsCero();
    const bool tercera = !r.pImporteIVA3.EsCero() || !r.pNetoGravado3.EsCero();
    Campo(QStringLiteral("AlicIVA2")).Visible(segunda);
    Campo(QStringLiteral("ImpIVA2")).Visible(segunda);
    lblTotales(21).Visible(segunda);
    Campo(QStringLiteral("AlicIVA3")).Visible(tercera);
    Campo(QStringLiteral("ImpIVA3")).Visible(tercera);
    lblTotales(2).Visible(tercera);
}

void FrmMvVentasTotales::TomarSubtotalesRecibidos() {
    const RegistroTotales& r = mRegistro;
    mBaseParcial = r.pParcial;
    mSubServicios = r.pServiciosSinIVA;
    mSubArticulos = r.pRepuestosSinIVA;
    mSubOtrosConceptos = r.pOtrosSinIVA;
    mRecalcularIVA = true;
}

void FrmMvVentasTotales::TomarAnteriores() {
    const auto texto = [&](const char* c) { return Campo(QString::fromLatin1(c)).Text(); };
    mAntPorcentDescuento = texto("PorcentDescuento");
    mAntPorcentDescuento1 = texto("PorcentDescuento1");
    mAntPorcentDescuento2 = texto("PorcentDescuento2");
    mAntPorcentDescuento3 = texto("PorcentDescuento3");
    mAntAlicIva = texto("AlicIva");
    mAntImporteIVA = texto("ImporteIVA");
    mAntImpIVARec = texto("ImpIVARec");
    mAntImpIVA2 = texto("ImpIVA2");
    mAntImpIVA3 = texto("ImpIVA3");
    mAntImpuestoInt = texto("ImpuestoInt");
    mAntPercepIVA = texto("PercepIVA");
    mAntPercepIb = texto("PercepIb");
    mAntAlicIvaRec = texto("AlicIVARec");
    mAntAlicIVA2 = texto("AlicIVA2");
    mAntAlicIVA3 = texto("AlicIVA3");
}

void FrmMvVentasTotales::Form_Load() {
    RegistroTotales& r = mRegistro;
    bool porSolapa = false;
    const std::vector<Paso> pasos = {
        {[&] {
            ConfigurarFormulario(this);
            gUtil().PrepararFormulario(this, false);
            mIntentosAceptar = 0;
        }},
        {[&] {
            if (TasaDeTexto(r.pAlicIVA).value_or(0) == 0)
                r.pAlicIVA = vb::Trim(Cfg(QStringLiteral("PIVA")));
        }},
        {[&] { r.pAlicIVARec = vb::Trim(Cfg(QStringLiteral("PIVARec"))); }},
        {[&] {
            if (EmpresaSinIva()) {
                r.pAlicIVA = QStringLiteral("0");
                r.pAlicIVARec = QStringLiteral("0");
            }
        }},
        {[&] { mCuentaContado = vb::Trim(Cfg(QStringLiteral("MedioDePagoContado"))); }},
        {[&] { porSolapa = CfgEsSi(QStringLiteral("UsaDescuentoDiferencialPorSolapa")); }},
        {[&] {
            mAceptando = false;
            r.YaPaso = false;
        }},
        {[&] {
            const QString condicion = vb::Trim(r.pCondicionIVA);
            if (condicion != QLatin1String("2") && condicion != QLatin1String("6"))
                r.pAlicIVARec = QStringLiteral("0");
        }},
        {[&] { TomarNetosRecibidos(); }},
        {[&] { TomarSubtotalesRecibidos(); }},
        {[&] { CalcularTotales(true, true); }},
        {[&] {
            lbldescServicios->Caption(Propio(vb::Trim(Cfg(QStringLiteral("SolapaServicios")))));
            lbldescArticulos->Caption(Propio(vb::Trim(Cfg(QStringLiteral("SolapaArticulos")))));
            LblOtrosConceptos->Caption(Propio(vb::Trim(Cfg(QStringLiteral("SolapaOConceptos")))));
        }},
        {[&] {
            SSTab1->TabVisible(1, !r.pNoHabilitarMediosDePago);
            if (SSTab1->TabVisible(1))
                SSTab1->Tab(1);
        }},
        {[&] { InicializaGrids(); }},
        {[&] {
            SSTab1_Click(SSTab1->Tab());
            r.pCargoMediosDePago = false;
        }},
        {[&] {
            Campo(QStringLiteral("AlicIva")).Visible(!r.pTieneTasaIVADiferencial);
            Campo(QStringLiteral("AlicIVARec")).Visible(!r.pTieneTasaIVADiferencial);
            for (const char* c : {"ImporteIVA", "ImpIVARec", "ImpIVA2", "ImpuestoInt", "NetoGravado", "NetoNoGravado",
                                  "PercepIVA", "PercepIb", "SubServicios", "SubArticulos", "SubOtrosConceptos"})
                Campo(QString::fromLatin1(c)).Locked(!r.pEsProveedores);
            const bool categorias = !r.pEsProveedores && porSolapa;
            for (int i = 1; i <= 3; ++i) {
                Campo(QStringLiteral("PorcentDescuento%1").arg(i)).Visible(categorias);
                Campo(QStringLiteral("ImpDescuento%1").arg(i)).Visible(categorias);
                lblPorcDto(i - 1).Visible(categorias);
            }
        }},
        {[&] { TomarAnteriores(); }},
        {[&] { Campo(QStringLiteral("Parcial")).Enabled(r.pEsProveedores); }},
        // The user's right to grant the whole amount as a discount: the user's row says so (a bound value).
        {[&] {
            if (!vb::Trim(gUsuario).isEmpty()) {
                const QVariant v = gDatos().BuscarValor(QStringLiteral("TA_Usuarios"), gUsuario,
                                                        QStringLiteral("V_Descuentos"), QStringLiteral("Nombre"));
                mDerechoDescuentoTotal = !v.isNull() && gUtil().TextoADoble(v.toString()) != 0;
            }
        }},
        {[&] {
            if (SSTab1->TabVisible(1) || r.pEsFacturaContado) {
                MediosPagoDefault();
                FijarTabIndex(MSFlexGrid2, 0);
                AplicarOrdenTabulacion();
                MsflexGridEdt(*MSFlexGrid2, *txtEdit2, vb::vbKeySpace);
            }
        }},
    };
    EjecutarPasosCpte(QStringLiteral("Form_Load"), pasos);
}

void FrmMvVentasTotales::Form_Activate() {
    // Once per display: a message box closing over the dialog activates it again.
    if (!mActivacionPendiente)
        return;
    mActivacionPendiente = false;
    Atrapar(QStringLiteral("Form_Activate"), [this] {
        EnfocarPrimeraCaja();
        if (mRegistro.pTotalManual) {
            // The boxes are on the totals tab: brought to the front, or the focus could not go there.
            if (SSTab1->Tab() != 0 && SSTab1->TabVisible(0))
                SSTab1->Tab(0);
            EnfocarTotalManual();
        }
        if (gAceptarAutomatico) {
            int tecla = vb::vbKeyF2;
            Form_KeyDown(tecla, 0);
        }
    });
}

void FrmMvVentasTotales::EnfocarPrimeraCaja() {
    // The load puts the focus on the current tab's first box, but the window is hidden then and the move
    // is refused; shown, the window would leave it on the accept button, where typed digits are lost and
    // Enter accepts. So once shown the tab's first box takes it, unless the focus is already in one.
    QWidget* foco = QApplication::focusWidget();
    QWidget* pagina = SSTab1->Pagina(SSTab1->Tab());
    if (foco && foco->window() == this && pagina && pagina->isAncestorOf(foco) &&
        !qobject_cast<QAbstractButton*>(foco))
        return;
    if (SSTab1->Tab() == 1) {
        if (!(txtEdit2->Visible() && Enfocar(txtEdit2)))
            Enfocar(MSFlexGrid2);
        return;
    }
    if (Enfocar(&txtFields(1)))
        return;
    // The general discount closed to this user: the first box of the tab that takes typing.
    std::vector<TextBox*> cajas = txtFields.Elementos();
    std::sort(cajas.begin(), cajas.end(), [](TextBox* a, TextBox* b) { return a->TabIndex() < b->TabIndex(); });
    for (TextBox* c : cajas)
        if (!c->Locked() && pagina && pagina->isAncestorOf(c) && Enfocar(c))
            return;
}

void FrmMvVentasTotales::Form_KeyDown(int& KeyCode, int Shift) {
    // Each test on its own: a failure is reported and the next test still runs.
    const auto prueba = [this](const std::function<void()>& f) { Atrapar(QStringLiteral("Form_KeyDown"), f); };
    if (KeyCode == vb::vbKeyF5)
        prueba([this] { cmdConsultar(); });
    // Escape in the open cell editor closes only the editor (its own key handling); elsewhere it cancels.
    const bool enEditor = txtEdit2->Visible() && txtEdit2->hasFocus();
    if (KeyCode == vb::vbKeyEscape && !enEditor) {
        prueba([this] { cmdCancelar_Click(); });
        // Consumed once the dialog is hidden: the focused box must not take the Escape as a next-field
        // key and validate (and refuse) after the dialog closed.
        if (!isVisible())
            KeyCode = 0;
    }
    if (KeyCode == vb::vbKeyF2) {
        prueba([this] { cmdAceptar_Click(); });
        if (!isVisible())
            KeyCode = 0;
    }
    if (Shift == vb::vbShiftMask && KeyCode == vb::vbKeyReturn) {
        prueba([this] { SSTab1->Tab(SSTab1->Tab() < SSTab1->Tabs() - 1 ? SSTab1->Tab() + 1 : 0); });
        KeyCode = 0;
    }
}

void FrmMvVentasTotales::SSTab1_Click(int /*PreviousTab*/) {
    const std::vector<Paso> pasos = {
        {[this] { mUsaMultiplesDescuentosCompras = CfgEsSi(QStringLiteral("UsaMultiplesDescuentosCompras")); }},
        {[this] {
            FrameTot->Width(5795);
            Width(5895);
        }},
        {[this] {
            const bool multiples = mUsaMultiplesDescuentosCompras && mRegistro.pEsProveedores;
            Frame1->Visible(multiples);
            if (SSTab1->Tab() == 0) {
                Caption(QStringLiteral("Totales"));
                if (multiples) {
                    Width(9495);
                    FrameTot->Width(9255);
                }
            } else {
                Width(9495);
                Caption(QStringLiteral("Totales - Carga de Medios de Pago"));
            }
        }},
        {[this] { gUtil().PrepararFormulario(this, false); }},
        {[this] {
            if (SSTab1->Tab() == 1) {
                Enfocar(MSFlexGrid2);
                MSFlexGrid2->Col(0);
            } else if (SSTab1->Tab() == 0) {
                Enfocar(&txtFields(1));
            }
        }},
    };
    EjecutarPasosCpte(QStringLiteral("SSTab1_Click"), pasos);
}

void FrmMvVentasTotales::cmdCancelar_Click() {
    mAceptando = false;
    mRegistro.pImprimirRecibo = false;
    mRegistro.pAcepto = false;
    mCancelado = true;
    // The dialog stays loaded for its caller, who may read its boxes again without showing it: nothing of
    // a card number left unchecked in the discounts granted stays there.
    if (EsTarjetaEnImporte(TxtTot_Descuentos->Text()))
        TxtTot_Descuentos->Text(QString());
    Hide();
    // The payments as the last accept left them: that is what the caller holds.
    VolverAPagosAceptados();
    // A receipt number reserved for this display is not used by a cancelled voucher; one an earlier
    // accept closed with stays with the voucher that was accepted.
    if (!mReciboAceptado)
        LiberarNumeroRecibo();
}

void FrmMvVentasTotales::CmdConsulta_Click() {
    Atrapar(QStringLiteral("cmdConsultar"), [this] { cmdConsultar(); });
}

void FrmMvVentasTotales::InicializaGrids() {
    EjecutarPasosCpte(QStringLiteral("InicializaGrids"), {{[this] { InicializaGridsMP(*MSFlexGrid2, *this); }},
                                                          {[this] { MSFlexGrid2->Refresh(); }},
                                                          {[this] { txtEdit2->Visible(false); }}});
}
