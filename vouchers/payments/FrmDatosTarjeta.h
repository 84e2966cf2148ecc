#pragma once
// FrmDatosTarjeta: the small modal window of a card payment's data: card number, coupon, instalments,
// authorisation and observations. The card-number box also takes what a card reader types ("%b", the
// number, "&", the holder's name, "&", ...), which is split into the number and the observations. A card
// number is kept only in its safe form (NumeroTarjetaSeguro): the box shows the typed text only while it
// is typed, and no other box keeps one either: a swipe into any box is split as in the number box, and a
// run of digits as long as a card number is kept only masked (SinNumeroDeTarjeta). Opened by
// PideDatosTarjetaCredito (ModMediosDePago.h), a new window for each call.
#include "platform/Controles.h"
#include "platform/ControlesArreglo.h"
#include "platform/ControlesFormulario.h"

#include <map>

class FrmDatosTarjeta : public FormularioVB {
    Q_OBJECT
public:
    explicit FrmDatosTarjeta(QWidget* padre = nullptr);
    ~FrmDatosTarjeta() override;

    // ---- public members, in their order of declaration ----
    QString pCodigoCta;
    QString pDescripcionCta;
    QString SocioNro;        // "SOCIO": only ever the safe form of the number
    QString CuponNro;        // "CUPONNRO"       the others: never a whole card number either
    QString Cuotas;          // "CUOTAS"
    QString Autorizacion;    // "AUTORIZACION"
    QString Observaciones;   // "OBSERVACIONES"

    // True once an accept closed the window (also one that left mandatory data empty on purpose).
    bool Aceptado() const { return mAceptado; }

    // ---- controls ----
    Label* lblTarjeta = nullptr;
    Frame* Frame1 = nullptr;
    ArregloControles<TextBox> txtFields{QStringLiteral("txtFields")};
    ArregloControles<Label> lblFields{QStringLiteral("lblFields")};
    CommandButton* CmdAceptar = nullptr;
    CommandButton* CmdCancelar = nullptr;

    static inline const QString kTitulo = QStringLiteral("Datos Tarjeta de Crédito");
    static inline const QString kPreguntaObligatorios = QStringLiteral(
        "Los Campos Nº de Socio, Nº de Cupón, Cantidad de Cuotas y Autorización son Obligatorios, deberá "
        "completarlos antes de iniciar la grabación en caso contrario se abortará la misma. ¿Desea completarlos ahora?");

    // The box of a data field ("SOCIO", "CUPONNRO" ...); throws when the window has none.
    TextBox& Campo(const QString& dataField) const;

    // ---- operations ----
    // The instalments are a number of them (CampoCuotas, ModMediosDePago.h), shown as kept once taken; every
    // other box is accepted as typed. False, and told, when the box holds text that is no such number.
    bool CampoValida(TextBox& Texto);
    void AsignarDatos();
    void TomarDatos();
    void InicializaDatos();
    void CmdAceptar_Click();
    void CmdCancelar_Click();

private:
    void Form_Load();
    void TeclaCampo(TextBox& caja, int& KeyCode, int Shift);
    // Card-reader text in the number box: split it (and, while it is typed, move on to the coupon). Left
    // unsplit while typed when no "&" follows the number yet; afterwards only its safe form stays. False
    // when it is not reader text.
    bool LeerTextoLector(TextBox& caja, const QString& texto, bool mientrasSeEscribe);
    // A box once left: the number box split or in its safe form; another box without a card number (a
    // swipe into it moved to the number box, a long run of digits masked).
    void LimpiarCaja(TextBox& caja);
    std::map<int, bool> mValidar;   // by box index: got the focus and not left by an advance key
    bool mAceptado = false;
};
