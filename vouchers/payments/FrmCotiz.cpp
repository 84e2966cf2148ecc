// The currency and rate window: its form, the currency list, the amount of quantity x rate, the keys
// that move on from its boxes, and the accept that refuses a rate that is no number, too large, or not
// above zero.
#include "vouchers/payments/FrmCotiz.h"

#include "core/AccesoDatos.h"
#include "components/CamposFormulario.h"
#include "core/Recordset.h"
#include "components/Utilidades.h"
#include "framework/Finalizacion.h"
#include "framework/Formatos.h"
#include "framework/ModGlobal.h"
#include "platform/ControlesLista.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/payments/ModMediosDePago.h"

#include <QApplication>

#include <algorithm>

FrmCotiz::FrmCotiz(QWidget* padre) : FormularioVB(padre, QStringLiteral("FrmCotiz")) {
    Caption(kTitulo);
    BorderStyle(vb::vbFixedToolWindow);
    ControlBox(false);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    Width(4290);
    Height(2715);
    Frame1 = new Frame(this, QStringLiteral("Frame1"));
    Frame1->Move(60, 0, 4095, 1755);
    auto etiqueta = [this](const QString& nombre, const QString& texto, int top) {
        auto* l = new Label(Frame1, nombre);
        l->Caption(texto);
        l->Move(120, top + 45, 1095, 255);
        return l;
    };
    lblMoneda = etiqueta(QStringLiteral("lblMoneda"), QStringLiteral("Moneda:"), 240);
    lblCotiz = etiqueta(QStringLiteral("lblCotiz"), QStringLiteral("Cotización:"), 615);
    lblCantidad = etiqueta(QStringLiteral("lblCantidad"), QStringLiteral("Cantidad"), 990);
    lblImporte = etiqueta(QStringLiteral("lblImporte"), QStringLiteral("Importe"), 1365);
    CmbMoneda = new ComboBox(Frame1, QStringLiteral("CmbMoneda"), -1, vb::vbComboDropdownList);
    CmbMoneda->Move(1260, 240, 2715, 315);
    TxtCotiz = new TextBox(Frame1, QStringLiteral("TxtCotiz"));
    TxtCotiz->Move(1260, 615, 1695, 315);
    TxtCantidad = new TextBox(Frame1, QStringLiteral("TxtCantidad"));
    TxtCantidad->Move(1260, 990, 1695, 315);
    TxtImporte = new TextBox(Frame1, QStringLiteral("TxtImporte"));
    TxtImporte->Move(1260, 1365, 1695, 315);
    TxtImporte->BackColor(vb::RGB(192, 255, 255));
    CmdOK = new CommandButton(this, QStringLiteral("CmdOK"));
    CmdOK->Caption(QStringLiteral("&Aceptar"));
    CmdOK->Move(600, 1875, 1335, 375);
    CmdCancelar = new CommandButton(this, QStringLiteral("CmdCancelar"));
    CmdCancelar->Caption(QStringLiteral("&Cancelar"));
    CmdCancelar->Move(2280, 1875, 1335, 375);
    CmdCancelar->CausesValidation(false);

    CmbMoneda->TabIndex(0);
    TxtCotiz->TabIndex(1);
    TxtCantidad->TabIndex(2);
    TxtImporte->TabIndex(3);
    CmdOK->TabIndex(4);
    CmdCancelar->TabIndex(5);

    Load = [this] { Form_Load(); };
    CmbMoneda->Click = [this] { AtraparEnPagos(QStringLiteral("CargarCotizacionMoneda"), [&] { CargarCotizacionMoneda(CmbMoneda->ListIndex() + 1); }); };
    CmbMoneda->KeyDown = [](int& KeyCode, int) {
        if (gFormularios().EsTeclaAvance(KeyCode)) gFormularios().AvanzarFoco(vb::vbKeyReturn);
        KeyCode = 0;
    };
    // No window events run inside these handlers: keys typed ahead wait for the box the focus moves to.
    TxtCantidad->KeyDown = [this](int& KeyCode, int) {
        if (!gFormularios().EsTeclaAvance(KeyCode)) return;
        KeyCode = 0;
        AtraparEnPagos(QStringLiteral("TxtCantidad_KeyDown"), [&] {
            ObtieneTxtImporte();
            gFormularios().AvanzarFoco(vb::vbKeyReturn);
        });
    };
    TxtCotiz->KeyDown = [](int& KeyCode, int) {
        if (!gFormularios().EsTeclaAvance(KeyCode)) return;
        KeyCode = 0;
        gFormularios().AvanzarFoco(vb::vbKeyReturn);
    };
    for (TextBox* caja : {TxtCotiz, TxtCantidad}) {
        // The text chosen as the box takes the focus: what is typed replaces the proposed rate, not
        // added to it.
        caja->GotFocus = [this, caja] {
            Resaltar(caja, true);
            caja->selectAll();
        };
        caja->LostFocus = [this, caja] { Resaltar(caja, false); };
    }
    CmdOK->Click = [this] { AtraparEnPagos(QStringLiteral("CmdOK_Click"), [&] { CmdOK_Click(); }); };
    CmdCancelar->Click = [this] { CmdCancelar_Click(); };
}

FrmCotiz::~FrmCotiz() = default;

void FrmCotiz::Form_Load() {
    EjecutarPasos({{[this] { gUtil().PrepararFormulario(this, false); }},
                   {[this] { CargarMonedas(); }},
                   {[this] { Cancelar = false; }}},
                  ServicioMediosDePago(QStringLiteral("Form_Load")));
}

void FrmCotiz::CargarMonedas() {
    CmbMoneda->Clear();
    mCodigos.clear();
    // A failed read is told; the list keeps what was read so far.
    EjecutarPasos({{[this] {
                      Recordset rs;
                      gDatos().ObtenerRecordset(
                          QStringLiteral("SELECT CODIGO, Descripcion FROM TA_MONEDAS with(nolock) ORDER BY CODIGO"), rs, 0, 1);
                      for (; rs.HayFila(); rs.MoveNext()) {
                          CmbMoneda->AddItem(vb::Trim(gUtil().ValorCampo(rs.Valor(QStringLiteral("Descripcion")))));
                          mCodigos << vb::Trim(gUtil().ValorCampo(rs.Valor(QStringLiteral("CODIGO"))));
                      }
                  }}},
                  ServicioMediosDePago(QStringLiteral("CargarMonedas")));
    if (CmbMoneda->ListCount() > 0) {
        CmbMoneda->ListIndex(0);
        CargarCotizacionMoneda(1);
    }
}

// The proposed rate is not reloaded when the currency changes: the window is opened on one currency.
void FrmCotiz::CargarCotizacionMoneda(int) {}

int FrmCotiz::PosicionDeCodigo(const QString& codigo) const {
    const QString buscado = vb::Trim(codigo);
    for (int i = 0; i < mCodigos.size(); ++i)
        if (vb::IgualTexto(mCodigos[i], buscado)) return i;
    return -1;
}

std::optional<::Moneda> FrmCotiz::ImporteLocal() const {
    // Only what a box keeps (four decimals, never rounded) is multiplied, and the product is rounded once,
    // to the decimals the amount is shown with.
    const NumeroLeido cantidad = LeerNumero(*TxtCantidad, CampoCantidadMoneda());
    const NumeroLeido cotizacion = LeerNumero(*TxtCotiz, CampoCotizacion());
    if (!cantidad.EsNumero() || !cotizacion.EsNumero())
        return std::nullopt;
    return ProductoRedondeado(cantidad.valor, cotizacion.valor);
}

std::optional<::Moneda> FrmCotiz::ProductoRedondeado(::Moneda a, ::Moneda b) {
    // The exact product (hundred-millionths) rounded once, halves to the even digit, to the decimals the
    // amount is shown with.
    try {
        return ::Moneda::Cociente(static_cast<__int128>(a.Diezmilesimos()) * b.Diezmilesimos(), ::Moneda::kEscala,
                                  DecimalesDeImportes());
    } catch (const ErrorVB& e) {
        // Beyond what an amount holds: no amount, and the accept tells the user so.
        if (e.Numero != vb::ErrDesbordamiento) throw;
        return std::nullopt;
    }
}

bool FrmCotiz::ObtieneTxtImporte() {
    const std::optional<::Moneda> importe = ImporteLocal();
    TxtImporte->Text(importe ? FmtMoneda(*importe, DecimalesMoneda::Configurados) : QString());
    return importe.has_value();
}

void FrmCotiz::Resaltar(TextBox* caja, bool conFoco) {
    caja->BackColor(conFoco ? gColorFondo : vb::vbWhite);
    caja->ForeColor(conFoco ? gColorLetra : vb::vbBlack);
}

void FrmCotiz::Rechazar(TextBox* caja, const QString& mensaje) {
    ServicioMensajes::MsgBox(mensaje, vb::vbCritical, kTituloAviso);
    // The box to correct takes the focus with its text chosen, so typing replaces it.
    if (isVisible() && caja->isEnabled())
        EjecutarPasos({{[caja] { caja->SetFocus(); }}, {[caja] { caja->selectAll(); }}}, PasarDeLargo);
}

void FrmCotiz::CmdOK_Click() {
    const bool calculado = ObtieneTxtImporte();
    // A card number typed (or read by a card reader) into a box: nothing of it is kept.
    for (TextBox* caja : {TxtCotiz, TxtCantidad, TxtImporte})
        if (EsTarjetaEnImporte(caja->Text())) {
            caja->Text(QString());
            TxtImporte->Text(QString());
            return Rechazar(caja, QStringLiteral("Un número de tarjeta no es una cotización ni una cantidad: no se guardó"));
        }
    const NumeroLeido tasa = LeerNumero(*TxtCotiz, CampoCotizacion());
    if (!tasa.EsNumero())
        return Rechazar(TxtCotiz, AvisoNumero(tasa, CampoCotizacion(), QStringLiteral("El campo cotización debe ser numérico")));
    if (tasa.valor.EsCero()) return Rechazar(TxtCotiz, QStringLiteral("La cotización no puede ser un Cero (0)"));
    // A negative rate would turn a payment into a debt.
    if (tasa.valor < ::Moneda()) return Rechazar(TxtCotiz, QStringLiteral("La cotización debe ser mayor que cero"));
    // The amount comes from the quantity: a quantity that is no number would give an amount of 0.
    const NumeroLeido cantidad = LeerNumero(*TxtCantidad, CampoCantidadMoneda());
    if (!cantidad.EsNumero())
        return Rechazar(TxtCantidad,
                        AvisoNumero(cantidad, CampoCantidadMoneda(), QStringLiteral("El campo cantidad debe ser numérico")));
    if (!calculado)
        return Rechazar(TxtCantidad, QStringLiteral("El importe de la cantidad por la cotización excede el máximo admitido"));
    // An amount of 0 pays nothing, and the row's amount cannot be typed over: the accept would refuse the
    // row with no way to mend it but the account again.
    if (ImporteLocal()->EsCero())
        return Rechazar(TxtCantidad, QStringLiteral("La cantidad por la cotización da un importe de Cero (0)"));
    const int posicion = CmbMoneda->ListIndex();
    if (posicion < 0 || posicion >= mCodigos.size()) return Rechazar(TxtCotiz, QStringLiteral("No hay moneda elegida"));
    Moneda = mCodigos[posicion];
    Cotizacion = tasa.valor;
    mAceptado = true;
    Hide();
}

void FrmCotiz::CmdCancelar_Click() {
    Cancelar = true;
    mAceptado = false;
    Hide();
}
