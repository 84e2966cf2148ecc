#pragma once
// FrmCampos: the paged grid's column chooser. A borderless modal dialog that lists the grid's columns
// (the previous choice first, selected), lets the user select several (Shift and Ctrl), reorder the list
// with two arrow images (held down they repeat every 100 ms) and apply, or close without a change.
//
// The grid fills the public members, shows the dialog modal (Show(vb::vbModal), through the dialog runner),
// reads the result members and destroys it. ElegirColumnas below does that whole round and turns the
// answer into the grid's new select lists.
//
// Column names are compared exactly (case counts), unlike every other text of the program.
#include "platform/ControlesFormulario.h"

#include <QString>
#include <QStringList>

class CommandButton;
class Image;
class Label;
class ListBox;
class Shape;
class QTimer;

class FrmCampos : public FormularioVB {
    Q_OBJECT
public:
    explicit FrmCampos(QWidget* padre = nullptr);
    ~FrmCampos() override;

    // ---- public members ----
    // In: the columns offered, each followed by "|": bracketed names, then the bare key column last.
    QString gCampos;
    // In: the previous choice, bracketed names separated by commas, then the bare key; "" when none.
    // Out: the chosen columns in list order as "[name]" joined by ", ", then ", [key]"; "" when none.
    QString gCamposSel;
    // In: the list positions of the previous choice, each followed by "|" (only their number counts).
    // Out: the list positions (from 0) of the chosen items, "|"-joined with a final "|"; "" when none.
    QString gOrdinalSel;
    // Out: every listed column in list order as "[name]", then "[key]", joined by ", ".
    QString gCamposOrden;
    // Out: true unless the dialog was closed by an apply.
    bool Cancelar = true;

    // ---- controls ----
    Label* Label1 = nullptr;          // "Seleccionar Columnas"
    Label* Label2 = nullptr;          // the hint on multiple selection
    ListBox* LstCampos = nullptr;     // extended multiple selection
    CommandButton* cmdTodos = nullptr;
    CommandButton* cmdAplicar = nullptr;
    Image* ImgSubir = nullptr;
    Image* ImgBajar = nullptr;
    Shape* shpSubir = nullptr;        // frame shown while ImgSubir is held down
    Shape* shpBajar = nullptr;
    Image* ImgCancelar = nullptr;     // close image, tip "Cerrar"
    Shape* Shape1 = nullptr;          // highlight of the close image

    // The key column's name, taken from the end of gCampos while loading.
    QString Clave() const { return clave_; }

    // Handlers, as the controls raise them (public so that code can press them too).
    void cmdAplicar_Click();
    void cmdTodos_Click();
    void ImgCancelar_Click();
    void ImgSubir_Click();
    void ImgBajar_Click();

    // Auto-repeat of the arrow images: the left button held on one starts a 100 ms repeat that moves the
    // current item once per tick; releasing it stops the repeat (the image's click then moves once more).
    static constexpr int kIntervaloRepeticion = 100;
    const QTimer* Repeticion() const { return repeticion_; }
    // One tick of the repeat (what the timer runs); nothing when no arrow is held.
    void RepetirMovimiento();

public slots:
    // Any close other than an apply (Escape, the dialog runner) counts as the close image.
    void reject() override;

protected:
    void mouseMoveEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;   // a line round the borderless window

private:
    void CrearControles();
    void Form_Load();
    void Mover(int desplazamiento);
    void FlechaPresionada(int desplazamiento, int Button);
    void FlechaLiberada();
    void ResaltarCerrar(bool encendido);

    QString clave_;
    bool presionado_ = false;     // the left button is held on an arrow image
    int direccion_ = 0;           // -1 up, +1 down while held
    QTimer* repeticion_ = nullptr;
};

// ---------------------------------------------------------------------------------------------------
// The chooser as the grid runs it.
// ---------------------------------------------------------------------------------------------------

// What the grid hands the chooser.
struct PedidoColumnas {
    QString camposVisibles;     // the grid's mCamposVisibles: every displayable column, bracketed, bare key last
    QString camposElegidos;     // the grid's mCamposElegidos: the last choice, same form ("" when none)
    QString ordinalSel;         // the grid's OrdinalSel
    QStringList columnasFecha;  // names of the date-time columns of the field list (without brackets)
    QString primaryKey;         // the grid's PrimaryKey ("ID" when empty)
    int formatDate = 103;       // the CONVERT style of date columns
};

// What the grid takes back. When `cancelado` is true nothing is to change.
struct EleccionColumnas {
    bool cancelado = true;
    QString camposSel;          // new CamposSel: the chosen select list, the key last; "" = no choice (all columns)
    QString camposElegidos;     // new mCamposElegidos
    QString ordinalSel;         // new OrdinalSel
    QString campos;             // new Campos (every listed column in list order, then the key)
};

// Runs the chooser over `padre` (a grid's window) and builds the grid's new lists from the answer.
EleccionColumnas ElegirColumnas(const PedidoColumnas& pedido, QWidget* padre = nullptr);

// The grid's select list and chosen list for the dialog's answer `camposSelDialogo` (gCamposSel out:
// "[A], [B], [key]"): a date column becomes "CONVERT(NVARCHAR,[F],<formatDate>) AS [F]" in the select list
// and is joined by "," alone in the chosen list; the bare key ends both. An empty answer gives two empty
// texts: no column choice, the grid shows all the columns of its SELECT.
struct SeleccionArmada {
    QString camposSel;
    QString camposElegidos;
};
SeleccionArmada ArmarSeleccion(const QString& camposSelDialogo, const QStringList& columnasFecha,
                               const QString& primaryKey, int formatDate);
