// The control's children, their layout on resize, the properties, the saved settings and the relays of
// the inner grid's and the editor box's events.
#include "grid/QvDbGrid.h"

#include "core/AccesoDatos.h"
#include "grid/PropiedadesGuardadas.h"
#include "platform/BarraEstado.h"
#include "platform/Controles.h"
#include "platform/ControlesFormulario.h"
#include "platform/ControlesLista.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "platform/IconosEstandar.h"
#include "platform/Twips.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProgressBar>
#include <QResizeEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <limits>
#include <optional>

namespace {

QPixmap Icono(QStyle::StandardPixmap cual, int lado) {
    return IconoEstandar(cual).pixmap(lado, lado);
}

}  // namespace

QvDbGrid::QvDbGrid(QWidget* padre, const QString& nombre, int indice) : ControlUsuario(padre, nombre, indice) {
    // 8265 x 5370 twips is the designed size; Distribuir later fits the children to whatever size
    // the control gets.
    resize(TwipsAPixelesX(8265), TwipsAPixelesY(5370));
    // The children must exist before ConectarEventos hooks their events and before the setup below
    // touches them.
    CrearControles();
    ConectarEventos();
    // Creation: page 1, no column choice, the rows-per-page box empty, disabled until a SELECT is loaded.
    paginaActual_ = 1;
    camposSel_.clear();
    CboRegistros->Text(QString());
    // MsFlexGrid and TxtEdit are set to the same children, the inner grid and the editor box.
    MsFlexGrid = MsFlexGrid1;
    TxtEdit = txtEdit1;
    // Stays disabled until a query is loaded; Inicializa disables it again.
    setEnabled(false);
    Distribuir();
}

// The shared connection belongs to the program, which closes it at shut-down: nothing is released here.
QvDbGrid::~QvDbGrid() {
    // The pending read is dropped before the kept ones are cleared.
    DescartarLectura();
    dejadas_.clear();   // each waits for its thread
    delete bloqueo_;
    bloqueo_ = nullptr;
}

// The children in the order of their design (which gives their stacking): the filter bar, the inner grid,
// the command bar, then the status bar, the progress bar, the cancel button and the editor box on top.
void QvDbGrid::CrearControles() {
    CrearFiltros();
    // Placed just under the filter bar; its real size comes from Distribuir.
    MsFlexGrid1 = new FlexGrid(this, QStringLiteral("MsFlexGrid1"));
    MsFlexGrid1->Move(45, 465, 8175, 4125);
    CrearComandos();
    CrearPie();
}

QFont QvDbGrid::FuenteNegrita() const {
    // A copy of the control's own font with bold set, shared by the labels of both bars.
    QFont f = font();
    f.setBold(true);
    return f;
}

// Rows per page, the field to find by, the find, refresh, fit and export buttons, and the find box.
void QvDbGrid::CrearFiltros() {
    const QFont negrita = FuenteNegrita();
    FrmFiltros = new Frame(this, QStringLiteral("FrmFiltros"));
    FrmFiltros->Move(45, -60, 8205, 540);
    Label1 = new Label(FrmFiltros, QStringLiteral("Label1"));
    Label1->Caption(QStringLiteral("Registros:"));
    Label1->setFont(negrita);
    Label1->ForeColor(vb::RGB(64, 64, 64));
    Label1->BackStyle(0);
    Label1->Move(120, 225, 1230, 225);
    // An editable drop-down: a count can be typed as well as picked from the list. CboFiltroCampo
    // below is a fixed list filled with no items here.
    CboRegistros = new ComboBox(FrmFiltros, QStringLiteral("CboRegistros"), -1, vb::vbComboDropdown);
    for (const char* n : {"5", "10", "15", "20", "25", "30", "35", "40", "45", "50", "100", "500", "1000", "2000"})
        CboRegistros->AddItem(QString::fromLatin1(n));
    CboRegistros->Move(1005, 165, 735, 315);
    Label2 = new Label(FrmFiltros, QStringLiteral("Label2"));
    Label2->Caption(QStringLiteral("Buscar por:"));
    Label2->setFont(negrita);
    Label2->ForeColor(vb::RGB(64, 64, 64));
    Label2->BackStyle(0);
    Label2->Move(1755, 225, 990, 225);
    CboFiltroCampo = new ComboBox(FrmFiltros, QStringLiteral("CboFiltroCampo"), -1, vb::vbComboDropdownList);
    CboFiltroCampo->BackColor(vb::RGB(255, 224, 192));
    CboFiltroCampo->Move(2805, 165, 1530, 315);

    // Toolbar icons are 240 twips square, converted to pixels on the horizontal scale.
    const int lado = TwipsAPixelesX(240);
    Toolbar1 = new QToolBar(FrmFiltros);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(lado, lado));
    Toolbar1->setMovable(false);
    btnBuscar = new QToolButton(Toolbar1);
    btnBuscar->setObjectName(QStringLiteral("BUSCAR"));
    btnBuscar->setToolTip(QStringLiteral("Buscar"));
    btnBuscar->setIcon(IconoEstandar(QStyle::SP_FileDialogContentsView));
    // With MenuButtonPopup, the main part of the button runs the find (connected in
    // ConectarEventos) and its arrow opens the menu that picks the scope.
    btnBuscar->setPopupMode(QToolButton::MenuButtonPopup);
    mnuBuscar = new QMenu(btnBuscar);
    mnuBuscar->addAction(QStringLiteral("  Buscar en Página Actual"))->setData(QStringLiteral("ActualPage"));
    mnuBuscar->addAction(QStringLiteral("  Buscar en todas las Páginas"))->setData(QStringLiteral("AllPage"));
    btnBuscar->setMenu(mnuBuscar);
    Toolbar1->addWidget(btnBuscar);
    // The key is set as object name and as data. ConectarEventos reads the data to route each
    // button's trigger to Toolbar1_ButtonClick with that key.
    auto boton = [this](const QString& clave, const QString& tip, QStyle::StandardPixmap icono) {
        QAction* a = Toolbar1->addAction(IconoEstandar(icono), tip);
        a->setObjectName(clave);
        a->setToolTip(tip);
        a->setData(clave);
    };
    boton(QStringLiteral("ACTUALIZAR"), QStringLiteral("Actualizar"), QStyle::SP_BrowserReload);
    boton(QStringLiteral("AJUSTACOL"), QStringLiteral("Ajustar Columnas"), QStyle::SP_ToolBarHorizontalExtensionButton);
    boton(QStringLiteral("Excel"), QStringLiteral("Exportar a Excel"), QStyle::SP_DialogSaveButton);
    MoverTw(Toolbar1, 4350, 150, 1605, 330);
    txtBuscar = new TextBox(FrmFiltros, QStringLiteral("txtBuscar"));
    txtBuscar->Move(5955, 165, 2145, 315);
    // The designed width holds the four buttons in the design's own style only; elsewhere the last one
    // would go behind the overflow arrow. The bar takes what its buttons need, the find box moves over.
    if (const int falta = Toolbar1->sizeHint().width() - Toolbar1->width(); falta > 0) {
        Toolbar1->resize(Toolbar1->sizeHint().width(), Toolbar1->height());
        txtBuscar->move(txtBuscar->x() + falta, txtBuscar->y());
    }
}

// The page buttons and label, the page selector, the ordering menu and images, and the column chooser.
void QvDbGrid::CrearComandos() {
    const QFont negrita = FuenteNegrita();
    FrmComandos = new Frame(this, QStringLiteral("FrmComandos"));
    FrmComandos->Move(60, 4530, 8145, 600);
    // Page buttons never take focus, so clicking one leaves keyboard focus where it was.
    auto botonPagina = [this](const QString& nombre, const QString& tip, QStyle::StandardPixmap icono, int left) {
        auto* b = new CommandButton(FrmComandos, nombre);
        b->ToolTipText(tip);
        b->setIcon(IconoEstandar(icono));
        b->setFocusPolicy(Qt::NoFocus);
        b->Move(left, 75, 525, 510);
        return b;
    };
    // First and previous sit left of the page box (Shape1, from 1065 to 2790 twips); next and last
    // sit right of it.
    cmdPrimero = botonPagina(QStringLiteral("cmdPrimero"), QStringLiteral("Primer Página"), QStyle::SP_MediaSkipBackward, 0);
    cmdAnterior = botonPagina(QStringLiteral("cmdAnterior"), QStringLiteral("Página Anterior"), QStyle::SP_MediaSeekBackward, 510);
    cmdSiguiente = botonPagina(QStringLiteral("cmdSiguiente"), QStringLiteral("Página Siguiente"), QStyle::SP_MediaSeekForward, 2790);
    cmdUltimo = botonPagina(QStringLiteral("cmdUltimo"), QStringLiteral("Última Página"), QStyle::SP_MediaSkipForward, 3300);
    Shape1 = new Shape(FrmComandos, QStringLiteral("Shape1"));
    Shape1->BackStyle(vb::vbOpaque);
    Shape1->BackColor(vb::vbWhite);
    Shape1->BorderWidth(2);
    Shape1->Move(1065, 105, 1725, 465);
    lblPaginas = new Label(FrmComandos, QStringLiteral("lblPaginas"));
    lblPaginas->Alignment(vb::vbCenter);
    lblPaginas->setFont(negrita);
    lblPaginas->BackStyle(0);
    lblPaginas->Move(1080, 135, 1650, 375);
    lblPaginas->WordWrap(true);   // two lines, the word over the numbers: the caption is wider than the label
    lblPagSelect = new Label(FrmComandos, QStringLiteral("lblPagSelect"));
    lblPagSelect->Caption(QStringLiteral("Página:"));
    lblPagSelect->BackStyle(0);
    lblPagSelect->Move(3900, 240, 570, 285);
    cboPagSelect = new ComboBox(FrmComandos, QStringLiteral("cboPagSelect"), -1, vb::vbComboDropdownList);
    cboPagSelect->Move(4500, 180, 1080, 315);

    const int lado = TwipsAPixelesX(240);
    Toolbar2 = new QToolBar(FrmComandos);
    Toolbar2->setObjectName(QStringLiteral("Toolbar2"));
    Toolbar2->setIconSize(QSize(lado, lado));
    btnOrden = new QToolButton(Toolbar2);
    btnOrden->setObjectName(QStringLiteral("Orden"));
    btnOrden->setToolTip(QStringLiteral("Opciones de Ordenamiento"));
    btnOrden->setIcon(IconoEstandar(QStyle::SP_FileDialogListView));
    // InstantPopup opens the menu on any click; only its entries act, through
    // Toolbar2_ButtonMenuClick.
    btnOrden->setPopupMode(QToolButton::InstantPopup);
    mnuOrden = new QMenu(btnOrden);
    mnuOrden->addAction(QStringLiteral("  Ordemaniento Individual"))->setData(QStringLiteral("ActualPage"));
    mnuOrden->addAction(QStringLiteral("  Ordenamiento Múltiple"))->setData(QStringLiteral("AllPage"));
    btnOrden->setMenu(mnuOrden);
    Toolbar2->addWidget(btnOrden);
    MoverTw(Toolbar2, 5655, 180, 555, 330);

    const int ladoImg = TwipsAPixelesX(180);
    // Each image holds a standard icon drawn at 180 twips in pixels and stretched to its 180-twip
    // square.
    auto imagen = [&](const QString& nombre, const QString& tip, QStyle::StandardPixmap icono, int left, int top) {
        auto* i = new Image(FrmComandos, nombre);
        i->Stretch(true);
        i->Picture(Icono(icono, ladoImg));
        i->ToolTipText(tip);
        i->Move(left, top, 180, 180);
        return i;
    };
    ImgOrdenAsc = imagen(QStringLiteral("ImgOrdenAsc"), QStringLiteral("Orden Ascendente"), QStyle::SP_ArrowUp, 6285, 150);
    ImgOrdenDesc = imagen(QStringLiteral("ImgOrdenDesc"), QStringLiteral("Orden Descendente"), QStyle::SP_ArrowDown, 6285, 330);
    ImgOrdenN = imagen(QStringLiteral("ImgOrdenN"), QStringLiteral("Orden Natural"), QStyle::SP_BrowserReload, 6525, 240);
    cmdColumnas = new CommandButton(FrmComandos, QStringLiteral("cmdColumnas"));
    cmdColumnas->Caption(QStringLiteral("Columnas"));
    cmdColumnas->Move(6795, 150, 1260, 390);
    // Created hidden; nothing in this file shows it.
    cmdColumnas->Visible(false);
}

// The status bar with the load's progress and its cancel button, and the hidden editor box, over the rest.
void QvDbGrid::CrearPie() {
    StatusBar1 = new BarraEstado(this, QStringLiteral("StatusBar1"));
    StatusBar1->Align(vb::vbAlignNone);
    // A single spring panel that fills the bar's width whatever the control's size.
    StatusBar1->Panels().Add(QString(), QString(), 1440, vb::sbrSpring);
    StatusBar1->Move(0, 5115, 8265, 255);
    Pbar = new QProgressBar(this);
    Pbar->setObjectName(QStringLiteral("Pbar"));
    // The bar shows a percentage from 0 to 100, without text.
    Pbar->setRange(0, 100);
    Pbar->setValue(0);
    Pbar->setTextVisible(false);
    MoverTw(Pbar, 6840, 5175, 1320, 165);
    CmdCancel = new CommandButton(this, QStringLiteral("CmdCancel"));
    CmdCancel->Caption(QStringLiteral("Cancelar carga..."));
    CmdCancel->Move(5385, 5130, 1395, 225);
    CmdCancel->Visible(false);

    txtEdit1 = new TextBox(this, QStringLiteral("txtEdit1"));
    txtEdit1->BorderStyle(0);
    txtEdit1->Move(2190, 1215, 885, 285);
    txtEdit1->Visible(false);
    // Raised in this order, so the cancel button ends on top, then the progress bar, then the
    // editor box, all over the status bar and the grid they overlap.
    txtEdit1->raise();
    Pbar->raise();
    CmdCancel->raise();
}

void QvDbGrid::ConectarEventos() {
    // Inner grid: relayed to the host as they come; Key down is followed by the paging keys.
    MsFlexGrid1->Click = [this] { Disparar(MsFlexGridClick); };
    MsFlexGrid1->DblClick = [this] { Disparar(MsFlexGridDblClick); };
    MsFlexGrid1->GotFocus = [this] { Disparar(MsFlexGridGotFocus); };
    MsFlexGrid1->LostFocus = [this] { Disparar(MsFlexGridLostFocus); };
    MsFlexGrid1->EnterCell = [this] { Disparar(MsFlexGridEnterCell); };
    MsFlexGrid1->LeaveCell = [this] { Disparar(MSFlexGridLeaveCell); };
    MsFlexGrid1->RowColChange = [this] { Disparar(MSFlexGridRowColChange); };
    // Key down alone is handled here, by MsFlexGrid1_KeyDown, rather than relayed directly.
    MsFlexGrid1->KeyDown = [this](int& KeyCode, int Shift) { MsFlexGrid1_KeyDown(KeyCode, Shift); };
    MsFlexGrid1->KeyPress = [this](int& KeyAscii) { Disparar(MSFlexGridKeyPress, KeyAscii); };
    MsFlexGrid1->KeyUp = [this](int& KeyCode, int Shift) {
        int shift = Shift;
        Disparar(MSFlexGridKeyUp, KeyCode, shift);
    };
    MsFlexGrid1->MouseDown = [this](int Button, int Shift, double X, double Y) {
        // Button and shift are copied into ints and the double coordinates narrowed to float, the
        // types the relayed event is given.
        int b = Button, s = Shift;
        float x = static_cast<float>(X), y = static_cast<float>(Y);
        Disparar(MSFlexGridMouseDown, b, s, x, y);
    };

    // Editor box.
    txtEdit1->Change = [this] { Disparar(txtEditChange); };
    txtEdit1->Click = [this] { Disparar(txtEditClick); };
    txtEdit1->DblClick = [this] { Disparar(txtEditDblClick); };
    txtEdit1->GotFocus = [this] { Disparar(txtEditGotFocus); };
    txtEdit1->LostFocus = [this] { Disparar(txtEditLostFocus); };
    txtEdit1->KeyDown = [this](int& KeyCode, int Shift) {
        int shift = Shift;
        Disparar(txtEditKeyDown, KeyCode, shift);
    };
    txtEdit1->KeyPress = [this](int& KeyAscii) { Disparar(txtEditKeyPress, KeyAscii); };
    txtEdit1->MouseMove = [this](int Button, int Shift, double X, double Y) {
        int b = Button, s = Shift;
        float x = static_cast<float>(X), y = static_cast<float>(Y);
        Disparar(txtEditMouseDown, b, s, x, y);
    };

    // Own controls.
    cmdPrimero->Click = [this] { cmdPrimero_Click(); };
    cmdAnterior->Click = [this] { cmdAnterior_Click(); };
    cmdSiguiente->Click = [this] { cmdSiguiente_Click(); };
    cmdUltimo->Click = [this] { cmdUltimo_Click(); };
    cboPagSelect->Click = [this] { cboPagSelect_Click(); };
    CboRegistros->Click = [this] { CboRegistros_Click(); };
    CboRegistros->KeyPress = [this](int& KeyAscii) { CboRegistros_KeyPress(KeyAscii); };
    CboRegistros->KeyDown = [this](int& KeyCode, int Shift) { CboRegistros_KeyDown(KeyCode, Shift); };
    // The click only raises the flag; it stops nothing by itself.
    CmdCancel->Click = [this] { cancelarCarga_ = true; };
    ImgOrdenAsc->Click = [this] { ImgOrdenAsc_Click(); };
    ImgOrdenDesc->Click = [this] { ImgOrdenDesc_Click(); };
    ImgOrdenN->Click = [this] { ImgOrdenN_Click(); };
    cmdColumnas->Click = [this] { cmdColumnas_Click(); };
    // Only Enter runs the search; other keys pass by.
    txtBuscar->KeyDown = [this](int& KeyCode, int) {
        if (KeyCode == vb::vbKeyReturn)
            BuscarTexto();
    };
    // The find button's main click uses the same "BUSCAR" key as a toolbar action would.
    QObject::connect(btnBuscar, &QToolButton::clicked, this, [this] { Toolbar1_ButtonClick(QStringLiteral("BUSCAR")); });
    for (QAction* a : Toolbar1->actions()) {
        const QString clave = a->data().toString();
        // The find button's widget action carries no data, so this test leaves it to the
        // connection above; each other action relays its own key.
        if (!clave.isEmpty())
            QObject::connect(a, &QAction::triggered, this, [this, clave] { Toolbar1_ButtonClick(clave); });
    }
    const auto itemsBuscar = mnuBuscar->actions();
    for (int i = 0; i < itemsBuscar.size(); ++i)
        QObject::connect(itemsBuscar[i], &QAction::triggered, this, [this, i] { Toolbar1_ButtonMenuClick(i + 1); });
    const auto itemsOrden = mnuOrden->actions();
    for (int i = 0; i < itemsOrden.size(); ++i)
        QObject::connect(itemsOrden[i], &QAction::triggered, this, [this, i] { Toolbar2_ButtonMenuClick(i + 1); });
}

void QvDbGrid::resizeEvent(QResizeEvent* e) {
    // Children are laid out for the new size before the base class handles the event.
    Distribuir();
    ControlUsuario::resizeEvent(e);
}

// The layout rule: the grid fills the control but for the bars; each step passes over its own failure.
void QvDbGrid::Distribuir() {
    // Guards a call made before CrearControles has made the grid.
    if (!MsFlexGrid1)
        return;
    const int w = WidthTw(this);
    const int h = HeightTw(this);
    // Keeps the grid's position and gives it the control's width less 100 and its height less 1000
    // and the status bar. Example: 8265 x 5370 with a 255-twip status bar gives 8165 x 4115.
    auto medidasGrilla = [&] {
        MsFlexGrid1->Move(MsFlexGrid1->Left(), MsFlexGrid1->Top(), w - 100, h - 1000 - HeightTw(StatusBar1));
    };
    EjecutarPasos(
        {
            {[&] { MoverTw(StatusBar1, 0, h - HeightTw(StatusBar1), w, HeightTw(StatusBar1)); }},
            {[&] {
                // A value of 1 puts the command bar at the top and the grid right under it. Values
                // 0 and 2 to 4 put the bar 400 twips below the grid's height, so a 4115-twip grid
                // gives a bar top of 4515. Any other value moves nothing, not even the grid.
                switch (alignCommandBar_) {
                case 1:
                    medidasGrilla();
                    FrmComandos->Width(MsFlexGrid1->Width());
                    FrmComandos->Top(0);
                    MsFlexGrid1->Move(MsFlexGrid1->Left(), FrmComandos->Height());
                    break;
                case 0:
                case 2:
                case 3:
                case 4:
                    medidasGrilla();
                    FrmComandos->Top(MsFlexGrid1->Height() + 400);
                    FrmComandos->Width(MsFlexGrid1->Width());
                    break;
                default: break;
                }
            }},
            {[&] {
                // A value of 2 moves the filter bar under the grid, 600 twips below the grid's
                // height. Values 0, 1, 3 and 4 only match its width to the grid and leave it at
                // the top.
                switch (alignFilterBar_) {
                case 2:
                    medidasGrilla();
                    FrmFiltros->Top(MsFlexGrid1->Height() + 600);
                    FrmFiltros->Width(MsFlexGrid1->Width());
                    break;
                case 0:
                case 1:
                case 3:
                case 4:
                    medidasGrilla();
                    FrmFiltros->Width(MsFlexGrid1->Width());
                    break;
                default: break;
                }
            }},
            {[&] {
                // The progress bar sits 60 twips into the status bar, 100 twips from the control's
                // right edge: with a width of 8265 and a 1320-twip bar, its left is 6845.
                FijarTopTw(Pbar, TopTw(StatusBar1) + 60);
                FijarLeftTw(Pbar, w - WidthTw(Pbar) - 100);
            }},
            {[&] {
                CmdCancel->Top(TopTw(Pbar));
                // The cancel button is placed one progress-bar width plus 100 to the left of that
                // bar: 6845 - 1420 = 5425.
                CmdCancel->Left(LeftTw(Pbar) - (WidthTw(Pbar) + 100));
            }},
        },
        PasarDeLargo);
}

// ---------------------------------------------------------------------------------------------------
// Properties

void QvDbGrid::ConString(const QString& cadena) {
    // Connects only when the shared connection is not open yet; with an open connection the string
    // is not used.
    if (!gDatos().Conectado())
        gDatos().Conectar(false, 3, cadena, true, true);
    PropertyChanged(QStringLiteral("ConString"));
}

void QvDbGrid::SQL(const QString& texto) {
    // Kept with one blank added: "SELECT * FROM t" is stored as "SELECT * FROM t ".
    sql_ = texto + QLatin1Char(' ');
    PropertyChanged(QStringLiteral("SQL"));
}

void QvDbGrid::PrimaryKey(const QString& clave) {
    primaryKey_ = clave;
    PropertyChanged(QStringLiteral("PrimaryKey"));
}

void QvDbGrid::Find(int modo) {
    find_ = modo;
    // The menu mark follows the mode; a mode outside 1 or 2 changes the value and leaves the marks
    // as they were.
    MarcarMenu(mnuBuscar, modo);
    PropertyChanged(QStringLiteral("Find"));
}

void QvDbGrid::Order(int modo) {
    order_ = modo;
    MarcarMenu(mnuOrden, modo);
    PropertyChanged(QStringLiteral("Order"));
}

// The chosen entry carries "» " before its text; the other loses it. A mode other than 1 or 2 marks none.
void QvDbGrid::MarcarMenu(QMenu* menu, int elegido) {
    const auto items = menu->actions();
    if (elegido < 1 || elegido > items.size())
        return;
    for (int i = 0; i < items.size(); ++i) {
        QString t = items[i]->text();
        t.remove(QStringLiteral("» "));
        // Trimming also drops the two leading blanks the entries were created with, so after the
        // first marking the unmarked entry reads without them.
        t = t.trimmed();
        items[i]->setText(i + 1 == elegido ? QStringLiteral("» ") + t : t);
    }
}

void QvDbGrid::AlignCommandBar(int valor) {
    // The value is stored without moving anything; the bars move at the next Distribuir, on a
    // resize or after ReadProperties.
    alignCommandBar_ = valor;
    PropertyChanged(QStringLiteral("AlignCommandBar"));
}

void QvDbGrid::AlignFilterBar(int valor) {
    alignFilterBar_ = valor;
    PropertyChanged(QStringLiteral("AlignFilterBar"));
}

void QvDbGrid::PageSize(int filas) {
    pageSize_ = filas;
    PropertyChanged(QStringLiteral("PageSize"));
}

void QvDbGrid::AnchoColFijo(bool valor) {
    anchoColFijo_ = valor;
    PropertyChanged(QStringLiteral("AnchoColFijo"));
}

void QvDbGrid::CamposSel(const QString& lista) {
    camposSel_ = lista;
    PropertyChanged(QStringLiteral("CamposSel"));
}

void QvDbGrid::Campos(const QString& lista) {
    campos_ = lista;
    PropertyChanged(QStringLiteral("Campos"));
}

void QvDbGrid::OrdinalSel(const QString& lista) {
    ordinalSel_ = lista;
    PropertyChanged(QStringLiteral("OrdinalSel"));
}

void QvDbGrid::Columnas(bool valor) {
    columnas_ = valor;
    PropertyChanged(QStringLiteral("Columnas"));
}

void QvDbGrid::OcultarOrdenar(bool valor) {
    ocultarOrdenar_ = valor;
    PropertyChanged(QStringLiteral("OcultarOrdenar"));
}

void QvDbGrid::OrderBy(const QString& texto) {
    orderBy_ = texto;
    PropertyChanged(QStringLiteral("OrderBy"));
}

void QvDbGrid::OrdenSent(int valor) {
    ordenSent_ = valor;
    PropertyChanged(QStringLiteral("OrdenSent"));
}

void QvDbGrid::FormatDate(int estilo) {
    formatDate_ = estilo;
    PropertyChanged(QStringLiteral("FormatDate"));
}

// ---------------------------------------------------------------------------------------------------
// Saved settings

void QvDbGrid::InitProperties() {
    // Defaults for a new control. Find and Order go through their setters so that their menus are
    // marked, while the alignments, page size and date style are set directly without a change
    // notice.
    sql_.clear();
    primaryKey_ = QStringLiteral("ID");
    Find(2);
    Order(1);
    alignCommandBar_ = 2;
    alignFilterBar_ = 1;
    pageSize_ = 4000;
    formatDate_ = 103;
    Distribuir();
}

void QvDbGrid::ReadProperties(const BolsaPropiedades& b) {
    // A value that does not convert or falls outside minimo to maximo gives nothing. Example: Find
    // saved as 70000 is above 32767, so Find keeps its current mode.
    auto entero = [&](const char* nombre, qint64 porDefecto, qint64 minimo, qint64 maximo) -> std::optional<int> {
        const auto v = PropiedadEntero(b.ReadProperty(QString::fromLatin1(nombre), porDefecto));
        if (!v || *v < minimo || *v > maximo)
            return std::nullopt;   // does not convert: the setting keeps its value
        return static_cast<int>(*v);
    };
    // Find, Order, OrdenSent and FormatDate are bounded to 16-bit range; the alignments and page
    // size to 32-bit range.
    constexpr qint64 min16 = std::numeric_limits<qint16>::min(), max16 = std::numeric_limits<qint16>::max();
    constexpr qint64 min32 = std::numeric_limits<qint32>::min(), max32 = std::numeric_limits<qint32>::max();
    auto texto = [&](const char* nombre) { return PropiedadTexto(b.ReadProperty(QString::fromLatin1(nombre), QString())); };
    auto logico = [&](const char* nombre, const QVariant& porDefecto) {
        return PropiedadLogica(b.ReadProperty(QString::fromLatin1(nombre), porDefecto));
    };

    EjecutarPasos(
        {
            {[&] { if (auto v = texto("SQL")) sql_ = *v; }},
            {[&] {
                if (auto v = PropiedadTexto(b.ReadProperty(QStringLiteral("PrimaryKey"), QStringLiteral("ID"))))
                    primaryKey_ = *v;
            }},
            {[&] { if (auto v = entero("Find", 2, min16, max16)) Find(*v); }},
            {[&] { if (auto v = entero("Order", 1, min16, max16)) Order(*v); }},
            {[&] { if (auto v = entero("AlignCommandBar", 2, min32, max32)) alignCommandBar_ = *v; }},
            {[&] { if (auto v = entero("AlignFilterBar", 1, min32, max32)) alignFilterBar_ = *v; }},
            {[&] { if (auto v = entero("PageSize", 5, min32, max32)) pageSize_ = *v; }},
            {[&] { if (auto v = logico("AnchoColFijo", true)) anchoColFijo_ = *v; }},
            {[&] { if (auto v = texto("CamposSel")) camposSel_ = *v; }},
            {[&] { if (auto v = texto("Campos")) campos_ = *v; }},
            {[&] { if (auto v = texto("OrdinalSel")) ordinalSel_ = *v; }},
            {[&] { if (auto v = logico("Columnas", QVariant())) Columnas(*v); }},
            {[&] { if (auto v = logico("OcultarOrdenar", false)) OcultarOrdenar(*v); }},
            {[&] { if (auto v = texto("OrderBy")) OrderBy(*v); }},
            {[&] { if (auto v = entero("OrdenSent", 0, min16, max16)) OrdenSent(*v); }},
            {[&] { if (auto v = entero("FormatDate", 103, min16, max16)) FormatDate(*v); }},
        },
        PasarDeLargo);
    // Laid out again so the alignments just read take effect.
    Distribuir();
}

void QvDbGrid::WriteProperties(BolsaPropiedades& b) const {
    // The defaults passed here for Find, Order and the two alignments are the ones ReadProperties
    // passes for them.
    EjecutarPasos(
        {
            {[&] { b.WriteProperty(QStringLiteral("SQL"), sql_); }},
            {[&] { b.WriteProperty(QStringLiteral("PrimaryKey"), primaryKey_); }},
            {[&] { b.WriteProperty(QStringLiteral("Find"), find_, 2); }},
            {[&] { b.WriteProperty(QStringLiteral("Order"), order_, 1); }},
            {[&] { b.WriteProperty(QStringLiteral("AlignCommandBar"), alignCommandBar_, 2); }},
            {[&] { b.WriteProperty(QStringLiteral("AlignFilterBar"), alignFilterBar_, 1); }},
            {[&] { b.WriteProperty(QStringLiteral("PageSize"), pageSize_); }},
            {[&] { b.WriteProperty(QStringLiteral("AnchoColFijo"), anchoColFijo_); }},
            {[&] { b.WriteProperty(QStringLiteral("CamposSel"), camposSel_); }},
            {[&] { b.WriteProperty(QStringLiteral("Campos"), campos_); }},
            {[&] { b.WriteProperty(QStringLiteral("OrdinalSel"), ordinalSel_); }},
            {[&] { b.WriteProperty(QStringLiteral("Columnas"), columnas_); }},
            {[&] { b.WriteProperty(QStringLiteral("OcultarOrdenar"), ocultarOrdenar_); }},
            {[&] { b.WriteProperty(QStringLiteral("OrderBy"), orderBy_); }},
            {[&] { b.WriteProperty(QStringLiteral("OrdenSent"), ordenSent_); }},
            {[&] { b.WriteProperty(QStringLiteral("FormatDate"), formatDate_); }},
        },
        PasarDeLargo);
}

// ---------------------------------------------------------------------------------------------------

void QvDbGrid::Inicializa() {
    // The grid and the editor box are emptied and the control disabled, as at creation; OrdenSent
    // is then set to 3 and notified as a change.
    MsFlexGrid1->Clear();
    setEnabled(false);
    txtEdit1->Text(QString());
    txtEdit1->Visible(false);
    OrdenSent(3);
}
