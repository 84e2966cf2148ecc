#pragma once
// The voucher lookup dialog: the stored vouchers of one voucher type (or a pending-only pseudo type such
// as "RM/PENDIENTES"), narrowed by part of a name or of a number, sorted by any column, and one voucher
// picked (several purchase orders at once, by their check boxes). The voucher class opens it through
// ClsCmnCptes::ConsultaComprobante; a fresh dialog serves each call.
//
// The caller narrows the list with a typed condition: a column of the looked-up source, an operator and a
// value that reaches the statement only as a bound parameter.
#include "platform/Controles.h"
#include "platform/ControlesFormulario.h"
#include "vouchers/detail/FiltroConsulta.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <vector>

class ListaImagenes;
class Recordset;
class VistaLista;

// One statement of the lookup with its bound values.
struct SentenciaConsulta {
    QString Sql;
    QVariantList Parametros;
};

// What a run needs besides the type: the two search texts (prompts and empty boxes add nothing) and the
// switches read from the configuration.
struct PedidoConsulta {
    QString Tipo;             // base type, "T3", "OC", ...
    bool Pendientes = false;
    QString Nombre, Numero;   // texts of the two search boxes
    FiltroConsulta Filtro;
    bool UsaRemitoContado = false;
    bool EntregaParcialRemito = false;
};
SentenciaConsulta ArmarSentenciaConsulta(const PedidoConsulta& pedido);

// The base type and the pending-only mode of a type the dialog is given ("RM/PENDIENTES": "RM", true).
void TipoBaseConsulta(const QString& tipoDado, QString& tipoBase, bool& pendientes);

class FrmConsComprobantes : public FormularioVB {
    Q_OBJECT
public:
    explicit FrmConsComprobantes(QWidget* padre = nullptr);
    ~FrmConsComprobantes() override;

    static inline const QString kPromptNombre = QStringLiteral("Buscar por nombre...");
    static inline const QString kPromptNumero = QStringLiteral("Buscar por Numero...");

    // ---- members set before the window loads, read after it closes ----
    QString tc;              // in: type or pseudo type; holds the base type once loaded
    FiltroConsulta Filtro;   // in
    QString NroComprobante;  // out: "" when nothing was chosen; orders: the ticked numbers joined by ","
    QString IdComplemento;   // out
    QString Proveedor;       // out

    // ---- controls ----
    TextBox* TxtNombre = nullptr;
    TextBox* TxtNumero = nullptr;
    CommandButton* CmdBuscar = nullptr;
    VistaLista* ListView1 = nullptr;
    CommandButton* CmdAceptar = nullptr;
    CommandButton* CmdCancelar = nullptr;
    ListaImagenes* ImageList1 = nullptr;

    // Rebuilds the list for the type and the search boxes. The list is filled whole and then shown; no
    // window event runs in between, and the dialog's input is blocked while it fills.
    void ConsultaCptes();
    // Column headers of the type held.
    void Encolumnar();
    // 1-based position of the picture tagged `clave` (trimmed, case ignored); "Generico" when none has
    // that tag; 0 when neither is there.
    int ObtieneIndiceImagen(const QString& clave) const;
    // Takes the chosen voucher into the out members and closes the window.
    void Aceptar();
    void CmdCancelar_Click();

    bool Pendientes() const { return mPendientes; }
    bool UsaReferencia() const { return mUsaReferencia; }
    const SentenciaConsulta& UltimaSentencia() const { return mSentencia; }

private:
    void LlenarLista(const Recordset& rs);
    QString mTipoDado;   // the type as given, pseudo type included: every run starts from it
    bool mUsaReferencia = false;
    bool mPendientes = false;
    bool mEnConsulta = false;
    SentenciaConsulta mSentencia;
};
