// The card data window: its form, the boxes by data field, the card reader's text split in the number box,
// the safe form of a typed number, and the accept that asks about missing mandatory data.
#include "vouchers/payments/FrmDatosTarjeta.h"

#include "components/CamposFormulario.h"
#include "components/Utilidades.h"
#include "framework/Finalizacion.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "vouchers/payments/ModMediosDePago.h"

namespace {

const QString kSocio = QStringLiteral("SOCIO");
const QString kObservaciones = QStringLiteral("OBSERVACIONES");
const QString kCupon = QStringLiteral("CUPONNRO");
const QString kCuotas = QStringLiteral("CUOTAS");
const QString kAutorizacion = QStringLiteral("AUTORIZACION");

// Keys that move on from a box. Escape is not one here: it belongs to the window's cancel button.
bool EsAvance(int KeyCode) {
    return KeyCode == vb::vbKeyReturn || KeyCode == vb::vbKeyUp || KeyCode == vb::vbKeyDown;
}

}  // namespace

FrmDatosTarjeta::FrmDatosTarjeta(QWidget* padre) : FormularioVB(padre, QStringLiteral("FrmDatosTarjeta")) {
    Caption(kTitulo);
    BorderStyle(vb::vbFixedToolWindow);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    StartUpPosition(vb::vbStartUpWindowsDefault);
    Width(5835);
    Height(3855);
    lblTarjeta = new Label(this, QStringLiteral("lblTarjeta"));
    lblTarjeta->UseMnemonic(false);   // a description may hold "&"
    lblTarjeta->Alignment(vb::vbCenter);
    lblTarjeta->BackStyle(1);
    lblTarjeta->BackColor(vb::RGB(192, 192, 255));
    lblTarjeta->FontName(QStringLiteral("Times New Roman"));
    lblTarjeta->FontSize(8.25);
    lblTarjeta->FontBold(true);
    lblTarjeta->FontItalic(true);
    lblTarjeta->Move(0, 0, 5775, 300);
    Frame1 = new Frame(this, QStringLiteral("Frame1"));
    Frame1->Move(60, 330, 5655, 2475);

    struct Disenio {
        QString campo, etiqueta;
        int left, top, width, height, largo;
    };
    const Disenio cajas[] = {
        {kSocio, QStringLiteral("Tarjeta Nº"), 1380, 240, 4095, 315, 20},
        {kObservaciones, QStringLiteral("Observaciones"), 1380, 615, 4095, 855, 254},
        {kCupon, QStringLiteral("Cupón Nº"), 1380, 1530, 1455, 315, 20},
        {kCuotas, QStringLiteral("Cuotas"), 4020, 1530, 1455, 315, 0},
        {kAutorizacion, QStringLiteral("Autorización"), 1380, 1905, 1455, 315, 20},
    };
    int i = 0;
    for (const Disenio& d : cajas) {
        auto* l = lblFields.Agregar(new Label(Frame1), i);
        l->Caption(d.etiqueta);
        l->Move(d.campo == kCuotas ? 2970 : 120, d.top + 45, d.campo == kCuotas ? 1005 : 1215, 255);
        auto* t = txtFields.Agregar(new TextBox(Frame1), i);
        t->DataField(d.campo);
        t->MaxLength(d.largo);
        t->Move(d.left, d.top, d.width, d.height);
        t->TabIndex(i);
        TextBox& caja = *t;
        const int indice = i;
        t->GotFocus = [this, indice] { mValidar[indice] = true; };
        t->LostFocus = [this, &caja] {
            caja.BackColor(vb::vbWhite);
            caja.ForeColor(vb::vbBlack);
            // Typing is over once a box is left: from then on no box shows a whole card number.
            AtraparEnPagos(QStringLiteral("txtFields_LostFocus"), [&] { LimpiarCaja(caja); });
        };
        t->Validate = [this, &caja, indice](bool&) {
            if (mValidar[indice]) CampoValida(caja);
        };
        t->KeyDown = [this, &caja](int& KeyCode, int Shift) { TeclaCampo(caja, KeyCode, Shift); };
        t->KeyPress = [&caja](int& KeyAscii) { gFormularios().FiltrarTecla(caja, KeyAscii); };
        ++i;
    }
    CmdAceptar = new CommandButton(this, QStringLiteral("CmdAceptar"));
    CmdAceptar->Caption(QStringLiteral("&Aceptar"));
    CmdAceptar->Move(1080, 2925, 1695, 375);
    CmdAceptar->TabIndex(5);
    CmdCancelar = new CommandButton(this, QStringLiteral("CmdCancelar"));
    CmdCancelar->Caption(QStringLiteral("[ESC] &Cancelar"));
    CmdCancelar->Move(3000, 2925, 1695, 375);
    CmdCancelar->TabIndex(6);
    CmdCancelar->Cancel(true);
    CmdCancelar->CausesValidation(false);

    Load = [this] { Form_Load(); };
    CmdAceptar->Click = [this] { AtraparEnPagos(QStringLiteral("CmdAceptar_Click"), [&] { CmdAceptar_Click(); }); };
    CmdCancelar->Click = [this] { CmdCancelar_Click(); };
}

FrmDatosTarjeta::~FrmDatosTarjeta() = default;

TextBox& FrmDatosTarjeta::Campo(const QString& dataField) const {
    return txtFields(gFormularios().IndiceCampo(dataField, txtFields));
}

void FrmDatosTarjeta::Form_Load() {
    EjecutarPasos({{[this] { gUtil().PrepararFormulario(this, false); }},
                   {[this] { ConfigurarFormulario(this); }},
                   {[this] { lblTarjeta->Caption(pCodigoCta + QStringLiteral(" - ") + pDescripcionCta); }},
                   {[this] { AsignarDatos(); }}},
                  ServicioMediosDePago(QStringLiteral("Form_Load")));
}

void FrmDatosTarjeta::AsignarDatos() {
    Campo(kSocio).Text(NumeroTarjetaSeguro(vb::Trim(SocioNro)));
    Campo(kCupon).Text(SinNumeroDeTarjeta(vb::Trim(CuponNro)));
    Campo(kCuotas).Text(SinNumeroDeTarjeta(vb::Trim(Cuotas)));
    Campo(kAutorizacion).Text(SinNumeroDeTarjeta(vb::Trim(Autorizacion)));
    Campo(kObservaciones).Text(SinNumeroDeTarjeta(vb::Trim(Observaciones)));
    Campo(kSocio).MaxLength(200);
}

void FrmDatosTarjeta::TomarDatos() {
    // Whatever stands in a box (typed, or reader text never split) leaves without a whole card number.
    SocioNro = NumeroTarjetaSeguro(vb::Trim(Campo(kSocio).Text()));
    CuponNro = SinNumeroDeTarjeta(vb::Trim(Campo(kCupon).Text()));
    Cuotas = SinNumeroDeTarjeta(vb::Trim(Campo(kCuotas).Text()));
    Autorizacion = SinNumeroDeTarjeta(vb::Trim(Campo(kAutorizacion).Text()));
    Observaciones = SinNumeroDeTarjeta(vb::Trim(Campo(kObservaciones).Text()));
}

void FrmDatosTarjeta::LimpiarCaja(TextBox& caja) {
    const QString texto = vb::Trim(caja.Text());
    if (vb::IgualTexto(vb::Trim(caja.DataField()), kSocio)) {
        if (!LeerTextoLector(caja, texto, false)) caja.Text(NumeroTarjetaSeguro(SinNumeroDeTarjeta(texto)));
        return;
    }
    // A card swiped with the focus in another box: the number goes where a swipe puts it (its safe form
    // in the number box, the holder in the observations), and the box keeps only what it held before.
    if (const qsizetype inicio = InicioTextoDeLector(texto); inicio >= 0) {
        const QString lectura = texto.mid(inicio);
        caja.Text(vb::Trim(SinNumeroDeTarjeta(texto.left(inicio))));
        TextBox& socio = Campo(kSocio);
        if (!LeerTextoLector(socio, lectura, false)) socio.Text(SinNumeroDeTarjeta(lectura));
        return;
    }
    if (const QString limpio = SinNumeroDeTarjeta(caja.Text()); limpio != caja.Text()) caja.Text(limpio);
}

void FrmDatosTarjeta::InicializaDatos() {
    SocioNro.clear();
    CuponNro.clear();
    Cuotas.clear();
    Autorizacion.clear();
    Observaciones.clear();
}

bool FrmDatosTarjeta::CampoValida(TextBox& Texto) {
    if (!vb::IgualTexto(vb::Trim(Texto.DataField()), kCuotas))
        return true;
    const NumeroLeido n = LeerNumero(Texto, CampoCuotas());
    if (n.EsNumero() && n.escrito != Texto.Text())
        Texto.Text(n.escrito);
    if (!n.Rechazado())
        return true;   // empty: the accept asks for it
    ServicioMensajes::MsgBox(n.aviso, vb::vbCritical | vb::vbOKOnly, QStringLiteral("Aviso al operador"));
    return false;
}

bool FrmDatosTarjeta::LeerTextoLector(TextBox& caja, const QString& texto, bool mientrasSeEscribe) {
    if (!texto.startsWith(QStringLiteral("%b"), Qt::CaseInsensitive)) return false;
    const QString resto = texto.mid(2);
    const qsizetype k = resto.indexOf(u'&');
    // No "&" past the first two characters: nothing to split yet; the text stays while it is typed.
    if (k < 2) {
        if (!mientrasSeEscribe) caja.Text(NumeroTarjetaSeguro(texto));
        return true;
    }
    const QString despues = resto.mid(k + 1);
    const qsizetype fin = despues.indexOf(u'&');
    // Without a second "&" what follows is no name: the observations are left as they were.
    if (fin >= 0) Campo(kObservaciones).Text(vb::Trim(despues.left(fin)));
    caja.Text(NumeroTarjetaSeguro(resto.left(k)));
    if (mientrasSeEscribe) Campo(kCupon).SetFocus();
    return true;
}

void FrmDatosTarjeta::TeclaCampo(TextBox& caja, int& KeyCode, int) {
    if (!EsAvance(KeyCode)) return;
    const int tecla = KeyCode;
    // No window events run in here: keys a reader typed ahead wait for the box the focus moves to.
    KeyCode = 0;
    AtraparEnPagos(QStringLiteral("txtFields_KeyDown"), [&] {
        const bool socio = vb::IgualTexto(vb::Trim(caja.DataField()), kSocio);
        const QString texto = vb::Trim(caja.Text());
        if (socio) {
            if (LeerTextoLector(caja, texto, true)) return;
            caja.Text(NumeroTarjetaSeguro(texto));
        } else if (InicioTextoDeLector(texto) >= 0) {
            // A swipe into another box: split as in the number box; the focus stays for the box's own data.
            LimpiarCaja(caja);
            return;
        } else {
            LimpiarCaja(caja);
        }
        if (!CampoValida(caja)) return;   // the box keeps the focus to be mended
        mValidar[caja.Index()] = false;
        if (!vb::IgualTexto(vb::Trim(caja.DataField()), kObservaciones)) gFormularios().AvanzarFoco(tecla);
    });
}

void FrmDatosTarjeta::CmdAceptar_Click() {
    for (TextBox* caja : txtFields.Elementos()) LimpiarCaja(*caja);
    if (!CampoValida(Campo(kCuotas))) {
        Campo(kCuotas).SetFocus();
        return;
    }
    TomarDatos();
    CampoValida(Campo(kSocio));
    // What the window shows is what goes back: the number box too holds only the safe form now.
    Campo(kSocio).Text(SocioNro);
    if (CuponNro.isEmpty() || SocioNro.isEmpty() || Cuotas.isEmpty() || Autorizacion.isEmpty()) {
        if (ServicioMensajes::MsgBox(kPreguntaObligatorios, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1,
                                     QStringLiteral("Confirmación")) == vb::vbYes)
            return;
    }
    mAceptado = true;
    Hide();
}

void FrmDatosTarjeta::CmdCancelar_Click() {
    InicializaDatos();
    mAceptado = false;
    Hide();
}
