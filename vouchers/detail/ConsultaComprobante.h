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
#include "vouchers/numbering/FiltroConsulta.h"
#include "vouchers/detail/ListaConsulta.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <vector>

class ListaImagenes;
class QLabel;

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
    // A fill that lasts longer than this shows its progress.
    static constexpr int kMomentoMs = 250;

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
    ListaConsulta* ListView1 = nullptr;
    CommandButton* CmdAceptar = nullptr;
    CommandButton* CmdCancelar = nullptr;
    ListaImagenes* ImageList1 = nullptr;

    // Rebuilds the list for the type and the search boxes (the load runs it once the window is first
    // painted). The statement is built at once; its rows come
    // behind (on a connection of their own when the database allows it), so the window shows and answers
    // while they come: a fill longer than a moment shows its progress, Escape stops it keeping the rows read,
    // a header click sorts what is there and places later rows in their order. Another search, an accept or a
    // close stops a fill under way.
    void ConsultaCptes();
    // Column headers of the type held.
    void Encolumnar();
    // 1-based position of the picture tagged `clave` (trimmed, case ignored); "Generico" when none has
    // that tag; 0 when neither is there.
    int ObtieneIndiceImagen(const QString& clave) const;
    // Takes the chosen voucher into the out members and closes the window.
    void Aceptar();
    void CmdCancelar_Click();

    // ---- the fill ----
    // A fill under way, or the first one waiting for the window's first paint.
    bool Llenando() const;
    // Waits until the fill under way has put all its rows in the list (for callers that need them all now).
    void EsperarLlenado();
    // Stops the fill under way; the rows read so far stay in the list.
    void DetenerLlenado();
    bool ProgresoVisible() const;
    QString TextoProgreso() const;
    // Test support: runs on the reading thread for every row read (a slow reader).
    static inline std::function<void()> PausaLecturaPrueba;

    bool Pendientes() const { return mPendientes; }
    const SentenciaConsulta& UltimaSentencia() const { return mSentencia; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    struct Llenado;
    void iniciarLlenado();
    void tomarLotes(quint64 corrida);
    void leerSinHilo(quint64 corrida);
    void convertirSinHilo(quint64 corrida, bool todo);
    void terminarLlenado(const QString& error, int codigo);
    void cancelarLlenado();
    void mostrarProgreso();

    QString mTipoDado;   // the type as given, pseudo type included: every run starts from it
    bool mUsaReferencia = false;
    bool mPendientes = false;
    bool mEnConsulta = false;
    bool mConsultaPendiente = false;   // loaded, its first query waiting for the window's first paint
    bool mConsultaPedida = false;      // the first paint has asked for it
    SentenciaConsulta mSentencia;
    std::unique_ptr<Llenado> mLlenado;
    quint64 mCorrida = 0;
    int mReintentos = 0;
    QWidget* mProgreso = nullptr;
    QLabel* mTextoProgreso = nullptr;
};
