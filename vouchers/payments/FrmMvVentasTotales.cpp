/*
 * Builds the totals dialog's window and wires its events to handlers defined in the dialog's other
 * files. The constructor makes a two-tab control. The first tab lays out the totals boxes and
 * labels from two tables (kCajas, kEtiquetas), plus a frame of chained discounts whose ten boxes
 * are made in loops. The second tab holds the payment grid, its hidden in-cell editor and five
 * payment totals. A button frame sits below the tabs. Both tabs are built before any wiring,
 * because ConectarCampos walks the boxes they made and the click handler of CmdConsulta needs that
 * button to exist. Campo finds a totals box by data field, and Enfocar moves the focus only where
 * it can land.
 */
#include "vouchers/payments/FrmMvVentasTotales.h"

#include "components/CamposFormulario.h"
#include "platform/FlexGrid.h"
#include "platform/Pestanas.h"

namespace {

// Background of the three kinds' subtotal boxes and the TOTAL box; every other box gets white.
constexpr long kAmarilloClaro = vb::RGB(255, 255, 192);

// The places of the totals tab, in twips inside FrameTot: one row per line of the totals, a label column
// and three box columns (percentage or rate, amount, running amount).
constexpr int kArriba = 120, kAlto = 250, kAltoCaja = 240;
constexpr int kEtiquetaX = 100, kEtiquetaAncho = 2800;
constexpr int kCol1X = 2920, kCol1Ancho = 700;
constexpr int kCol2X = 3660, kCol2Ancho = 980;
constexpr int kCol3X = 4680, kCol3Ancho = 1000;

// Top of row n in twips, e.g. row 4 (the general discount) is 120 + 4 x 250 = 1120.
int Fila(int n) { return kArriba + n * kAlto; }

// One box of the table. `indice` is its position in txtFields, which the event handlers receive;
// it is not its place in the table. The table's order is the tab order.
struct CajaTotales {
    int indice;
    const char* campo;
    bool bloqueada;
    int fila;   // -1: inside Frame1
    int x, ancho;
};

// The 38 totals boxes: index, data field, locked at design time and place.
const CajaTotales kCajas[] = {
    {0, "Parcial", true, 0, kCol3X, kCol3Ancho},
    {29, "PorcentDescuento1", false, 1, kCol1X, kCol1Ancho},
    {32, "ImpDescuento1", true, 1, kCol2X, kCol2Ancho},
    {14, "SubServicios", true, 1, kCol3X, kCol3Ancho},
    {30, "PorcentDescuento2", false, 2, kCol1X, kCol1Ancho},
    {33, "ImpDescuento2", true, 2, kCol2X, kCol2Ancho},
    {15, "SubArticulos", true, 2, kCol3X, kCol3Ancho},
    {31, "PorcentDescuento3", false, 3, kCol1X, kCol1Ancho},
    {34, "ImpDescuento3", true, 3, kCol2X, kCol2Ancho},
    {16, "SubOtrosConceptos", true, 3, kCol3X, kCol3Ancho},
    {1, "PorcentDescuento", false, 4, kCol1X, kCol1Ancho},
    {2, "ImpDescuento", false, 4, kCol2X, kCol2Ancho},
    {13, "SubTOTAL", true, 4, kCol3X, kCol3Ancho},
    {10, "NetoGravado", true, 5, kCol3X, kCol3Ancho},
    {11, "NetoNoGravado", true, 6, kCol3X, kCol3Ancho},
    {3, "AlicIva", false, 7, kCol1X, kCol1Ancho},
    {4, "ImporteIVA", true, 7, kCol3X, kCol3Ancho},
    {5, "AlicIVARec", false, 8, kCol1X, kCol1Ancho},
    {6, "ImpIVARec", true, 8, kCol3X, kCol3Ancho},
    {27, "AlicIVA2", false, 9, kCol1X, kCol1Ancho},
    {28, "ImpIVA2", true, 9, kCol3X, kCol3Ancho},
    {35, "AlicIVA3", false, 10, kCol1X, kCol1Ancho},
    {36, "ImpIVA3", true, 10, kCol3X, kCol3Ancho},
    {7, "PercepIVA", true, 11, kCol3X, kCol3Ancho},
    {8, "PercepIb", true, 12, kCol3X, kCol3Ancho},
    {37, "ITC", true, 13, kCol2X, kCol2Ancho},
    {9, "ImpuestoInt", true, 13, kCol3X, kCol3Ancho},
    {12, "TOTAL", true, 14, kCol3X, kCol3Ancho},
};

// One label of the table. `indice` is its position in lblTotales; positions 11 to 20 are made
// separately for Frame1.
struct EtiquetaTotales {
    int indice;
    const char* texto;
    int fila;
    const char* campo;   // the label's own data field, where it has one
};

// Rows 1 to 3 have no entry here: their captions are lbldescServicios, lbldescArticulos and
// LblOtrosConceptos. An empty `campo` leaves the label's DataField empty.
const EtiquetaTotales kEtiquetas[] = {
    {0, "Parcial", 0, ""},
    {1, "Descuento %", 4, ""},
    {8, "Neto Gravado", 5, ""},
    {9, "Neto No Gravado", 6, ""},
    {3, "Alicuota IVA %", 7, ""},
    {4, "Alicuota IVA Recargo (R.No Insc.)  % ", 8, ""},
    {21, "Alicuota IVA Adicional%", 9, "AlicIva2"},
    {2, "Alicuota IVA Adicional%", 10, "AlicIva3"},
    {5, "Percepción IVA", 11, ""},
    {6, "Percepción Ingresos Brutos", 12, ""},
    {7, "Impuestos Internos", 13, ""},
    {10, "TOTAL", 14, ""},
};

}  // namespace

FrmMvVentasTotales::FrmMvVentasTotales(RegistroTotales& registro, QWidget* padre)
    : FormularioVB(padre, QStringLiteral("FrmMvVentasTotales")), mRegistro(registro) {
    Caption(QStringLiteral("Totales"));
    BorderStyle(vb::vbFixedSingle);
    MinButton(false);
    MaxButton(false);
    ShowInTaskbar(false);
    KeyPreview(true);
    Width(9510);
    Height(5550);

    SSTab1 = new Pestanas(this, QStringLiteral("SSTab1"), -1, 2);
    SSTab1->TabCaption(0, QStringLiteral("&Totales"));
    SSTab1->TabCaption(1, QStringLiteral("Carga de &Medios de pago"));
    SSTab1->Move(60, 60, 9300, 4380);
    CrearPestanaTotales(SSTab1->Pagina(0));
    CrearPestanaPagos(SSTab1->Pagina(1));

    FrmBtn = new Frame(this, QStringLiteral("FrmBtn"));
    FrmBtn->Caption(QString());
    FrmBtn->Move(60, 4470, 5775, 510);
    cmdAceptar = new CommandButton(FrmBtn, QStringLiteral("cmdAceptar"));
    cmdAceptar->Caption(QStringLiteral("[F2]  Aceptar"));
    cmdAceptar->Move(1200, 120, 1560, 300);
    cmdCancelar = new CommandButton(FrmBtn, QStringLiteral("cmdCancelar"));
    cmdCancelar->Caption(QStringLiteral("[ESC] Cancelar"));
    cmdCancelar->Move(3000, 120, 1560, 300);
    // As the window's cancel button it answers Escape, as its caption says.
    cmdCancelar->Cancel(true);

    // The tab control and the buttons' frame follow the window's width, which the tab switch changes.
    Resize = [this] {
        // Never narrower than 600 twips: with a ScaleWidth of 500, 500 - 120 = 380 becomes 600.
        SSTab1->Width(std::max(600, ScaleWidth() - 120));
        FrmBtn->Width(std::max(600, ScaleWidth() - 120));
    };

    // Also puts the two buttons at tab indexes 90 and 91, between the totals boxes (0 to 37) and
    // the payment tab's controls (100 to 103).
    ConectarCampos();
    ConectarPagos();
    Load = [this] { Form_Load(); };
    // The window's close box cancels, as the cancel button does: the dialog stays loaded for its caller.
    QueryUnload = [this](int& Cancel, int UnloadMode) {
        // Only a close from the window's control menu is turned into a cancel; every other unload
        // mode goes on unchanged.
        if (UnloadMode == vb::vbFormControlMenu) {
            Cancel = 1;
            cmdCancelar_Click();
        }
    };
    Activate = [this] { Form_Activate(); };
    KeyDown = [this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); };
    SSTab1->Click = [this](int PreviousTab) { SSTab1_Click(PreviousTab); };
    cmdAceptar->Click = [this] { cmdAceptar_Click(); };
    cmdCancelar->Click = [this] { cmdCancelar_Click(); };
    CmdConsulta->Click = [this] { CmdConsulta_Click(); };
}

FrmMvVentasTotales::~FrmMvVentasTotales() = default;

void FrmMvVentasTotales::CrearPestanaTotales(QWidget* pagina) {
    FrameTot = new Frame(pagina, QStringLiteral("FrameTot"));
    FrameTot->Caption(QString());
    FrameTot->Move(60, 60, 5795, 3900);

    for (const EtiquetaTotales& e : kEtiquetas) {
        Label* l = lblTotales.Agregar(new Label(FrameTot), e.indice);
        l->Caption(QString::fromUtf8(e.texto));
        l->DataField(QString::fromLatin1(e.campo));
        l->Move(kEtiquetaX, Fila(e.fila) + 15, kEtiquetaAncho, kAltoCaja - 15);
    }
    lbldescServicios = new Label(FrameTot, QStringLiteral("lbldescServicios"));
    lbldescServicios->Caption(QStringLiteral("Servicios"));
    lbldescArticulos = new Label(FrameTot, QStringLiteral("lbldescArticulos"));
    lbldescArticulos->Caption(QStringLiteral("Artículos"));
    LblOtrosConceptos = new Label(FrameTot, QStringLiteral("LblOtrosConceptos"));
    LblOtrosConceptos->Caption(QStringLiteral("Otros Conceptos"));
    Label* filas[] = {lbldescServicios, lbldescArticulos, LblOtrosConceptos};
    // These three rows keep a narrower caption (1900 twips instead of 2800), so that a
    // right-aligned "% Dto" label fits at 2040, before the percentage column at 2920.
    for (int i = 0; i < 3; ++i) {
        filas[i]->UseMnemonic(false);   // captions come from the configuration
        filas[i]->Move(kEtiquetaX, Fila(1 + i) + 15, 1900, kAltoCaja - 15);
        Label* p = lblPorcDto.Agregar(new Label(FrameTot), i);
        p->Caption(QStringLiteral("% Dto"));
        p->Alignment(vb::vbRightJustify);
        p->Move(2040, Fila(1 + i) + 15, 820, kAltoCaja - 15);
    }

    // Frame1: the chained purchase discounts, right of the totals (shown when the window widens).
    Frame1 = new Frame(FrameTot, QStringLiteral("Frame1"));
    Frame1->Caption(QString());
    Frame1->Move(5820, 60, 3360, 3780);
    Label1 = new Label(Frame1, QStringLiteral("Label1"));
    Label1->Caption(QStringLiteral("Descuentos Múltiples"));
    Label1->Alignment(vb::vbCenter);
    Label1->Move(100, 100, 3160, 240);
    // Five discount rows, 300 twips apart: y runs 420, 720, 1020, 1320, 1620. Each row pairs label
    // 11 + i with label 16 + i.
    for (int i = 0; i < 5; ++i) {
        const int y = 420 + i * 300;
        Label* p = lblTotales.Agregar(new Label(Frame1), 11 + i);
        p->Caption(QStringLiteral("% Dto %1").arg(i + 1));
        p->Move(100, y + 15, 700, kAltoCaja - 15);
        Label* s = lblTotales.Agregar(new Label(Frame1), 16 + i);
        s->Caption(QStringLiteral("Subtotal"));
        s->Move(1560, y + 15, 660, kAltoCaja - 15);
    }
    Label3 = new Label(Frame1, QStringLiteral("Label3"));
    Label3->Caption(QStringLiteral("DESCUENTO OBTENIDO"));
    Label3->Move(100, 2020, 1900, 240);
    lblTotalDescontado = new Label(Frame1, QStringLiteral("lblTotalDescontado"));
    lblTotalDescontado->Alignment(vb::vbRightJustify);
    lblTotalDescontado->Move(2040, 2020, 1200, 240);
    lblLineaDtos = new Label(Frame1, QStringLiteral("lblLineaDtos"));
    lblLineaDtos->Move(100, 2320, 3160, 240);

    // Tab order: the kCajas entries in table order (0 to 27), then each Frame1 row's percentage
    // box followed by its subtotal box (28 to 37).
    int orden = 0;
    for (const CajaTotales& c : kCajas) {
        TextBox* t = txtFields.Agregar(new TextBox(FrameTot), c.indice);
        t->DataField(QString::fromLatin1(c.campo));
        t->Move(c.x, Fila(c.fila), c.ancho, kAltoCaja);
        t->Locked(c.bloqueada);
        t->TabIndex(orden++);
    }
    for (int i = 0; i < 5; ++i) {
        const int y = 420 + i * 300;
        // Indexes 22 to 26 hold the percentages and 17 to 21 the subtotals, filling the gaps left
        // by kCajas, so txtFields covers 0 to 37.
        TextBox* p = txtFields.Agregar(new TextBox(Frame1), 22 + i);
        p->DataField(QStringLiteral("PorcMDescuento%1").arg(i + 1));
        p->Move(820, y, 700, kAltoCaja);
        p->TabIndex(orden++);
        TextBox* s = txtFields.Agregar(new TextBox(Frame1), 17 + i);
        s->DataField(QStringLiteral("ImpMDescuento%1").arg(i + 1));
        s->Move(2240, y, 1000, kAltoCaja);
        s->Locked(true);
        s->TabIndex(orden++);
    }
    // Every box starts as "0.00", right-aligned. The data-field comparison below is exact, so the
    // case must match the tables.
    for (TextBox* t : txtFields.Elementos()) {
        t->Alignment(vb::vbRightJustify);
        t->Text(QStringLiteral("0.00"));
        const QString campo = t->DataField();
        const bool amarilla = campo == QLatin1String("SubServicios") || campo == QLatin1String("SubArticulos") ||
                              campo == QLatin1String("SubOtrosConceptos") || campo == QLatin1String("TOTAL");
        t->BackColor(amarilla ? kAmarilloClaro : vb::vbWhite);
        t->ForeColor(vb::vbBlack);
    }
}

void FrmMvVentasTotales::CrearPestanaPagos(QWidget* pagina) {
    Label2 = new Label(pagina, QStringLiteral("Label2"));
    Label2->Caption(QStringLiteral("Medios de Pago"));
    Label2->Move(120, 100, 3000, 240);
    MSFlexGrid2 = new FlexGrid(pagina, QStringLiteral("MSFlexGrid2"));
    MSFlexGrid2->Move(120, 360, 8940, 2200);
    // Made after the grid, so that it lies over it.
    txtEdit2 = new TextBox(pagina, QStringLiteral("txtEdit2"));
    txtEdit2->BorderStyle(0);
    txtEdit2->Move(0, 0, 855, 285);
    txtEdit2->Visible(false);
    CmdConsulta = new CommandButton(pagina, QStringLiteral("CmdConsulta"));
    CmdConsulta->Caption(QStringLiteral("[F5] Consultar"));
    CmdConsulta->Move(120, 2640, 1500, 300);
    ChkImprimeCobranza = new CheckBox(pagina, QStringLiteral("ChkImprimeCobranza"));
    ChkImprimeCobranza->Caption(QStringLiteral("&Imprimir Recibo"));
    ChkImprimeCobranza->Move(1800, 2660, 2200, 260);

    FrmTotales = new Frame(pagina, QStringLiteral("FrmTotales"));
    FrmTotales->Caption(QStringLiteral("TOTALES"));
    FrmTotales->Move(120, 3000, 8940, 1000);
    struct Total {
        TextBox** caja;
        const char* nombre;
        const char* etiqueta;
        bool bloqueada;
    };
    const Total totales[] = {
        {&TxtTot_Debitos, "TxtTot_Debitos", "Comprobantes", true},
        {&TxtTot_Cobrado, "TxtTot_Cobrado", "Total Medios de Pago", true},
        {&TxtTot_Creditos, "TxtTot_Creditos", "Anticipos/N.Creditos Aplicados", true},
        {&TxtTot_Descuentos, "TxtTot_Descuentos", "Importe Descuentos Otorgados", false},
        {&TxtAnticipo, "TxtAnticipo", "Anticipo a Generar", true},
    };
    // Five columns, 1760 twips apart: x = 120, 1880, 3640, 5400, 7160. The last 1300-twip box ends
    // at 8460, inside the frame's 8940.
    for (int i = 0; i < 5; ++i) {
        const int x = 120 + i * 1760;
        // Each label is named "lbl" followed by its box's name, e.g. "lblTxtAnticipo".
        auto* l = new Label(FrmTotales, QStringLiteral("lbl") + QString::fromLatin1(totales[i].nombre));
        l->Caption(QString::fromLatin1(totales[i].etiqueta));
        l->WordWrap(true);
        l->Move(x, 220, 1680, 420);
        TextBox* t = new TextBox(FrmTotales, QString::fromLatin1(totales[i].nombre));
        t->Alignment(vb::vbRightJustify);
        t->MaxLength(10);
        t->Locked(totales[i].bloqueada);
        t->Move(x, 660, 1300, kAltoCaja);
        *totales[i].caja = t;
    }

    FijarTabIndex(MSFlexGrid2, 100);
    CmdConsulta->TabIndex(101);
    ChkImprimeCobranza->TabIndex(102);
    // TxtTot_Descuentos is the only payment total left unlocked in the table above, and the only
    // one given a place in the tab order.
    TxtTot_Descuentos->TabIndex(103);
}

void FrmMvVentasTotales::ConectarCampos() {
    for (TextBox* t : txtFields.Elementos()) {
        // The handlers receive the box's txtFields index from kCajas or the Frame1 loops, not its
        // position in Elementos().
        const int i = t->Index();
        t->GotFocus = [this, i] { txtFields_GotFocus(i); };
        t->LostFocus = [this, i] { txtFields_LostFocus(i); };
        t->KeyDown = [this, i](int& KeyCode, int Shift) { TxtFields_KeyDown(i, KeyCode, Shift); };
        t->KeyPress = [this, i](int& KeyAscii) { txtFields_KeyPress(i, KeyAscii); };
        t->Validate = [this, i](bool&) { txtFields_Validate(i); };
    }
    cmdAceptar->TabIndex(90);
    cmdCancelar->TabIndex(91);
}

TextBox& FrmMvVentasTotales::Campo(const QString& DataField) const {
    return txtFields(gFormularios().IndiceCampo(DataField, txtFields));
}

bool FrmMvVentasTotales::Enfocar(QWidget* w) {
    // Each check can refuse: no widget, its window not shown, the widget hidden within that
    // window, or the widget disabled. Any of these returns false without moving the focus.
    if (!w || !w->window()->isVisible() || !w->isVisibleTo(w->window()) || !w->isEnabled())
        return false;
    if (auto* c = dynamic_cast<ControlVB*>(w)) {
        try {
            c->SetFocus();
        } catch (const ErrorVB&) {
            return false;   // the control could not take it after all: the focus stays
        }
        return true;
    }
    // A FlexGrid takes its own SetFocus, which can fail with ErrorVB just like a ControlVB's.
    if (auto* g = qobject_cast<FlexGrid*>(w)) {
        try {
            g->SetFocus();
        } catch (const ErrorVB&) {
            return false;
        }
        return true;
    }
    // Any other widget gets Qt's plain focus request, which is reported as moved.
    w->setFocus();
    return true;
}
