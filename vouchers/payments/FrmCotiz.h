#pragma once
// FrmCotiz: the small modal window of a foreign-currency payment. It shows the account's currency (not
// changeable), proposes the rate stored for the entry date (none when there is no stored rate), and turns
// a quantity of that currency into an amount in local currency, quantity x rate. Opened by PideCotizacion
// (ModMediosDePago.h), a new window for each call.
#include "core/Moneda.h"
#include "platform/Controles.h"
#include "platform/ControlesFormulario.h"

#include <QDate>
#include <QStringList>

#include <optional>

class ComboBox;

class FrmCotiz : public FormularioVB {
    Q_OBJECT
public:
    explicit FrmCotiz(QWidget* padre = nullptr);
    ~FrmCotiz() override;

    // ---- public members, in their order of declaration ----
    QString Moneda;              // the stored code of the currency shown; written only on accept
    ::Moneda Cotizacion;         // the accepted rate; written only on accept
    QDate FechaAsiento;          // entry date given by the caller
    bool Cancelar = false;       // the user cancelled

    // True once an accept closed the window.
    bool Aceptado() const { return mAceptado; }

    // ---- controls ----
    Frame* Frame1 = nullptr;
    Label* lblMoneda = nullptr;
    Label* lblCotiz = nullptr;
    Label* lblCantidad = nullptr;
    Label* lblImporte = nullptr;
    ComboBox* CmbMoneda = nullptr;
    TextBox* TxtCotiz = nullptr;
    TextBox* TxtCantidad = nullptr;
    TextBox* TxtImporte = nullptr;
    CommandButton* CmdOK = nullptr;
    CommandButton* CmdCancelar = nullptr;

    static inline const QString kTitulo = QStringLiteral("Ingrese Moneda y Cotización");
    static inline const QString kTituloAviso = QStringLiteral("Aviso al operador");

    // ---- operations ----
    // Fills the list with the currencies in CODIGO order, keeping each one's stored code.
    void CargarMonedas();
    void CargarCotizacionMoneda(int Indice);
    // The amount box = quantity x rate with the configured decimals; false (the box emptied) when either
    // box is no number its field takes (CampoCantidadMoneda, CampoCotizacion), or the product lies beyond
    // what an amount holds.
    bool ObtieneTxtImporte();
    // The local amount of the quantity at the rate the boxes hold (read as typed, or as code wrote them): the
    // exact product rounded once to the configured decimals; none when ObtieneTxtImporte empties the box.
    std::optional<::Moneda> ImporteLocal() const;
    // a x b rounded once, on the exact product, to the configured decimals of amounts (at most four);
    // none beyond what an amount holds.
    static std::optional<::Moneda> ProductoRedondeado(::Moneda a, ::Moneda b);
    // The decimals a rate or a quantity keeps (as the row's rate and the accepted Cotizacion keep it).
    static constexpr int kDecimales = 4;
    // The list position of a stored currency code (compared trimmed); -1 when no currency has it.
    int PosicionDeCodigo(const QString& codigo) const;
    void CmdOK_Click();
    void CmdCancelar_Click();

private:
    void Form_Load();
    void Rechazar(TextBox* caja, const QString& mensaje);
    void Resaltar(TextBox* caja, bool conFoco);
    QStringList mCodigos;
    bool mAceptado = false;
};
