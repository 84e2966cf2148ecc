#pragma once
// FrmFiltrosCarga ("Filtros de Carga"): the small modal dialog where the user says which articles the
// bulk insertion appends: comma-separated lists of family, brand, provider and category codes, and
// optionally article codes and a special number list, each typed or checked in a multiple-choice pick
// list (F5 or "&Consultar"). Accepting hands back the codes as a FiltroCarga (survey/FiltrosCarga.h),
// never as SQL text; the caller builds its selection from them.
//
// Use: set the public members the caller needs, Show(vb::vbModal), then read Cancelar and, when it is
// false, Filtro (and FiltrosFamilias when the "&Proponer Familias" button was offered). Accepting and
// cancelling hide the dialog, which keeps its texts until the caller releases it, so a dialog kept after
// a cancel shows the same texts next time. The window's close box counts as "&Cancelar".
#include "platform/Controles.h"
#include "platform/ControlesArreglo.h"
#include "platform/ControlesFormulario.h"
#include "survey/FiltrosCarga.h"

#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class FrmFiltrosCarga : public FormularioVB {
    Q_OBJECT
public:
    explicit FrmFiltrosCarga(QWidget* padre = nullptr);
    ~FrmFiltrosCarga() override;

    static inline const QString Titulo = QStringLiteral("Filtros de Carga");

    // ---- public members ----
    // In: offer the "&Proponer Familias" button. Out: true only when the user left through it.
    bool FiltrosFamilias = false;
    // In: show the special field and filter the column EspecialName with its numbers. A cancel clears it.
    bool FiltroEspecial = false;
    QString EspecialName;   // a plain SQL name the program gives
    // Out: true when the user cancelled (button or close box); false once the filter is built.
    bool Cancelar = false;
    // In: only articles not lent on loan.
    bool SinComodato = false;
    // In: show the article field and filter by its codes.
    bool FiltroArticulos = false;
    // Out: the codes chosen on acceptance; empty after a cancel.
    FiltroCarga Filtro;

    // ---- controls (names, captions and places as designed; twips) ----
    // txtFields by index: 0 "Familias", 1 "Marcas", 2 "Proveedores", 3 "Rubros", 4 "Especial",
    // 5 "Articulos" (DataField); the Tag of each but the special field names its pick list.
    ArregloControles<TextBox> txtFields{QStringLiteral("txtFields")};
    Label* Label1 = nullptr;   // " Familia:"
    Label* Label2 = nullptr;   // " Marca:"
    Label* Label3 = nullptr;   // " Proveedor:"
    Label* Label4 = nullptr;   // " Rubro:"
    Label* lblArt = nullptr;   // " Artículos:"
    Frame* FrmEspecial = nullptr;
    Label* lblEspecial = nullptr;
    CommandButton* cmdAceptar = nullptr;
    CommandButton* cmdConsultar = nullptr;
    CommandButton* cmdCancelar = nullptr;
    CommandButton* cmdFiltrosFlias = nullptr;

    enum Campo { kFamilias = 0, kMarcas = 1, kProveedores = 2, kRubros = 3, kEspecial = 4, kArticulos = 5 };

    // ---- handlers, as the controls raise them (public so that code can press them too) ----
    void Form_Load();
    void Form_KeyDown(int& KeyCode, int Shift);   // F5 runs the lookup
    void cmdAceptar_Click();
    void cmdFiltrosFlias_Click();
    void cmdCancelar_Click();
    // The pick list of the field that last had the focus: the codes checked replace the field's text
    // (a cancelled list leaves it), then the focus moves on to the next field.
    void cmdConsultar_Click();
    void txtFields_GotFocus(int Index);
    void txtFields_KeyDown(int Index, int& KeyCode, int Shift);   // Enter moves to the next field

    // A field refused with its own message (a control character in it): the message names the field.
    struct RechazoCampo {
        int indice;
        QString mensaje;
    };
    // Cleans the code fields (blanks removed, written back), sets Filtro from them (the article field
    // counts only when `conArticulos` and FiltroArticulos) and Cancelar to false. Throws ErrorVB 13 for a
    // special item that is no number, RechazoCampo for a field holding a control character (the fields
    // stay cleaned, Filtro empty).
    FiltroCarga ArmarFiltroCarga(bool conArticulos);

    // The text box the lookups act on (the last that had the focus); null before any.
    TextBox* CampoActivo() const { return mCampoActivo; }

public slots:
    // Every close that is no acceptance (the close box, the dialog runner) is "&Cancelar".
    void reject() override;

private:
    void CrearControles();
    void RechazarCampo(const RechazoCampo& r);   // its message, then the focus back in the field
    void OrdenTabulacion(bool especialPrimero);

    QPointer<TextBox> mCampoActivo;
    bool mProponerFamilias = false;
};

// The round of the bulk insertion's filter mode: makes the dialog over `padre` when `dialogo` holds none,
// asks only for articles not lent on loan (SinComodato), shows it modal and gives back its filter. A
// cancel (button or close box) gives nothing and keeps the dialog, so the next round shows the texts typed
// before; an acceptance releases it, so the next round starts empty.
std::optional<FiltroCarga> PedirFiltroCarga(std::unique_ptr<FrmFiltrosCarga>& dialogo, QWidget* padre = nullptr);
