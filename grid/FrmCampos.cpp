/*
 * Builds the column chooser's controls in code and runs its round. Form_Load turns the "|"-ended
 * gCampos into the list, puts the previous choice first and selected, and keeps the trailing key
 * apart in clave_. The arrow images move the current item: once per click, and once per timer tick
 * while the left button is held. cmdAplicar_Click writes gCamposSel, gOrdinalSel and gCamposOrden
 * and accepts; any other close passes through reject, which sets Cancelar. ElegirColumnas fills
 * the members from a PedidoColumnas, shows the dialog modal and hands an applied gCamposSel to
 * ArmarSeleccion.
 */
#include "grid/FrmCampos.h"

#include "grid/QvDbGridSql.h"
#include "platform/Controles.h"
#include "platform/ControlesLista.h"
#include "core/Vb.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTimer>

#include <algorithm>

using QvDbGridSql::EntreCorchetes;
using QvDbGridSql::ItemsDeLista;
using QvDbGridSql::SinCorchetes;

namespace {

// Pictures of the three images: an arrow up or down and a cross, drawn so no file is needed.
QPixmap Flecha(bool arriba) {
    // The up arrow has its point at (8,2) and its base on y=12; the down arrow mirrors it, with
    // its base on y=4 and its point at (8,14), inside the 16-pixel square.
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath t;
    if (arriba) {
        t.moveTo(8, 2);
        t.lineTo(14, 12);
        t.lineTo(2, 12);
    } else {
        t.moveTo(2, 4);
        t.lineTo(14, 4);
        t.lineTo(8, 14);
    }
    t.closeSubpath();
    g.fillPath(t, QColor(0, 0, 128));
    return p;
}

QPixmap Cruz() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // Two diagonals, (4,4) to (12,12) and (12,4) to (4,12), 2.5 pixels wide.
    g.setPen(QPen(QColor(128, 0, 0), 2.5));
    g.drawLine(4, 4, 12, 12);
    g.drawLine(12, 4, 4, 12);
    return p;
}

// The "|"-ended items of a text; a last item without its "|" counts as well, blank items do not.
QStringList ItemsConBarra(const QString& texto) {
    // E.g. "[A]|[B]| |ID" gives "[A]", "[B]", "ID": the blank item and the empty text after a
    // final "|" are dropped. Kept items are not trimmed.
    QStringList r;
    for (const QString& item : texto.split(QLatin1Char('|')))
        if (!vb::Trim(item).isEmpty())
            r << item;
    return r;
}

Shape* MarcoFlecha(QWidget* padre, const QString& nombre) {
    // Hidden until FlechaPresionada shows it while its arrow is held; FlechaLiberada hides it
    // again.
    auto* s = new Shape(padre, nombre);
    s->BorderColor(vb::RGB(0, 0, 128));
    s->BorderWidth(1);
    s->Visible(false);
    return s;
}

}  // namespace

FrmCampos::FrmCampos(QWidget* padre) : FormularioVB(padre, QStringLiteral("FrmCampos")) {
    BorderStyle(vb::vbBSNone);
    ShowInTaskbar(false);
    StartUpPosition(vb::vbStartUpScreen);
    setMouseTracking(true);
    CrearControles();
    // The timer is only started by FlechaPresionada, and each tick calls RepetirMovimiento.
    repeticion_ = new QTimer(this);
    repeticion_->setInterval(kIntervaloRepeticion);
    connect(repeticion_, &QTimer::timeout, this, [this] { RepetirMovimiento(); });
    // Form_Load reads gCampos, gCamposSel and gOrdinalSel, so these are set before the dialog is
    // shown, as ElegirColumnas does.
    Load = [this] { Form_Load(); };
}

FrmCampos::~FrmCampos() = default;

void FrmCampos::CrearControles() {
    Width(4200);
    Height(5400);

    Shape1 = new Shape(this, QStringLiteral("Shape1"));
    Shape1->Move(3780, 60, 330, 330);
    Shape1->BorderColor(vb::RGB(128, 128, 128));
    Shape1->BackStyle(vb::vbOpaque);
    Shape1->BackColor(vb::RGB(255, 224, 192));
    Shape1->Visible(false);
    ImgCancelar = new Image(this, QStringLiteral("ImgCancelar"));
    ImgCancelar->Picture(Cruz());
    ImgCancelar->Move(3825, 105, 240, 240);
    ImgCancelar->ToolTipText(QStringLiteral("Cerrar"));

    Label1 = new Label(this, QStringLiteral("Label1"));
    Label1->Caption(QStringLiteral("Seleccionar Columnas"));
    Label1->FontName(QStringLiteral("MS Sans Serif"));
    Label1->FontSize(13.5);
    Label1->FontItalic(true);
    Label1->Move(120, 90, 3600, 390);
    Label2 = new Label(this, QStringLiteral("Label2"));
    Label2->Caption(QStringLiteral("Control o Mayúscula para selección Múltiple"));
    Label2->Move(120, 510, 3960, 240);

    LstCampos = new ListBox(this, QStringLiteral("LstCampos"), -1, vb::vbMultiSelectExtended);
    LstCampos->Move(120, 810, 3420, 3780);

    shpSubir = MarcoFlecha(this, QStringLiteral("shpSubir"));
    shpSubir->Move(3615, 1845, 360, 360);
    ImgSubir = new Image(this, QStringLiteral("ImgSubir"));
    ImgSubir->Picture(Flecha(true));
    ImgSubir->Move(3675, 1905, 240, 240);
    shpBajar = MarcoFlecha(this, QStringLiteral("shpBajar"));
    shpBajar->Move(3615, 2385, 360, 360);
    ImgBajar = new Image(this, QStringLiteral("ImgBajar"));
    ImgBajar->Picture(Flecha(false));
    ImgBajar->Move(3675, 2445, 240, 240);

    cmdTodos = new CommandButton(this, QStringLiteral("cmdTodos"));
    cmdTodos->Caption(QStringLiteral("&Todas"));
    cmdTodos->Move(120, 4740, 1500, 420);
    cmdAplicar = new CommandButton(this, QStringLiteral("cmdAplicar"));
    cmdAplicar->Caption(QStringLiteral("&Aplicar Seleccón"));
    cmdAplicar->Move(1740, 4740, 1800, 420);

    cmdTodos->Click = [this] { cmdTodos_Click(); };
    cmdAplicar->Click = [this] { cmdAplicar_Click(); };
    ImgCancelar->Click = [this] { ImgCancelar_Click(); };
    ImgSubir->Click = [this] { ImgSubir_Click(); };
    ImgBajar->Click = [this] { ImgBajar_Click(); };
    // A press starts the repeat only for the left button; the image's Click still moves once on
    // its own.
    ImgSubir->MouseDown = [this](int Button, int, double, double) { FlechaPresionada(-1, Button); };
    ImgBajar->MouseDown = [this](int Button, int, double, double) { FlechaPresionada(+1, Button); };
    ImgSubir->MouseUp = [this](int Button, int, double, double) {
        if (Button == vb::vbLeftButton)
            FlechaLiberada();
    };
    // Both arrows share one release handler, which stops the repeat whichever arrow was held.
    ImgBajar->MouseUp = ImgSubir->MouseUp;
    // Moving over the close image turns its highlight on; moving over the title, or over the
    // window outside the image (mouseMoveEvent), turns it off.
    ImgCancelar->MouseMove = [this](int, int, double, double) { ResaltarCerrar(true); };
    Label1->MouseMove = [this](int, int, double, double) { ResaltarCerrar(false); };

    LstCampos->TabIndex(0);
    cmdTodos->TabIndex(1);
    cmdAplicar->TabIndex(2);
}

// Fills the list: the previous choice first, selected and in its order, then the other offered columns
// in the offered order. The bare key that ends the offered list is kept apart, not listed.
void FrmCampos::Form_Load() {
    // Reset here so that only an apply after this load clears Cancelar. gCamposOrden is cleared so
    // a cancelled run leaves it empty.
    Cancelar = true;
    gCamposOrden.clear();
    LstCampos->Clear();

    QStringList ofrecidos;
    for (const QString& item : ItemsConBarra(gCampos))
        ofrecidos << SinCorchetes(item);
    // E.g. gCampos "[A]|[B]|ID|" offers A and B with the key ID. With no items the key is empty.
    clave_ = ofrecidos.isEmpty() ? QString() : ofrecidos.takeLast();

    // The previous choice: as many leading names of gCamposSel as gOrdinalSel has items, never its final
    // bare key, and only names still offered (a stale choice cannot list a column the SELECT lacks).
    QStringList previos;
    if (!vb::Trim(gCamposSel).isEmpty()) {
        QStringList partes;
        for (const QString& item : ItemsDeLista(gCamposSel))
            partes << SinCorchetes(item);
        // The trailing key is dropped only when it matches clave_. E.g. gCamposSel "[B], [A], ID",
        // gOrdinalSel "1|0|" and offered A, B, C give previos B, A.
        if (!partes.isEmpty() && partes.last() == clave_)
            partes.removeLast();
        // Only the number of gOrdinalSel's items limits how many names are taken; the positions it
        // holds are not read.
        const qsizetype cuantos = std::min(ItemsConBarra(gOrdinalSel).size(), partes.size());
        for (qsizetype i = 0; i < cuantos; ++i)
            if (ofrecidos.contains(partes[i]) && !previos.contains(partes[i]))
                previos << partes[i];
    }
    for (const QString& nombre : previos) {
        LstCampos->AddItem(nombre);
        // NewIndex is the index AddItem just used, so each previous item is selected as it is
        // added.
        LstCampos->Selected(LstCampos->NewIndex(), true);
    }
    for (const QString& nombre : ofrecidos)
        if (!previos.contains(nombre))
            LstCampos->AddItem(nombre);
    // The first item becomes current, so the arrows have an item to move at once.
    if (LstCampos->ListCount() > 0)
        LstCampos->ListIndex(0);
}

void FrmCampos::cmdAplicar_Click() {
    QStringList elegidos, posiciones, orden;
    // Every listed item goes into orden; only selected ones go into elegidos, with their list
    // position. E.g. list B, A (both selected), C with key ID gives gCamposSel "[B], [A], [ID]",
    // gOrdinalSel "0|1|" and gCamposOrden "[B], [A], [C], [ID]".
    for (int i = 0; i < LstCampos->ListCount(); ++i) {
        const QString item = EntreCorchetes(LstCampos->List(i));
        if (LstCampos->Selected(i)) {
            elegidos << item;
            posiciones << QString::number(i);
        }
        orden << item;
    }
    if (!clave_.isEmpty()) {
        // The key is appended to the choice only when something was chosen, so an empty selection
        // leaves gCamposSel empty; gCamposOrden ends with the key whenever there is one.
        if (!elegidos.isEmpty())
            elegidos << EntreCorchetes(clave_);
        orden << EntreCorchetes(clave_);
    }
    gCamposSel = elegidos.join(QStringLiteral(", "));
    gOrdinalSel = posiciones.isEmpty() ? QString() : posiciones.join(QLatin1Char('|')) + QLatin1Char('|');
    gCamposOrden = orden.join(QStringLiteral(", "));
    Cancelar = false;
    // Stops any running repeat before the dialog closes.
    FlechaLiberada();
    accept();
}

void FrmCampos::cmdTodos_Click() {
    for (int i = 0; i < LstCampos->ListCount(); ++i)
        LstCampos->Selected(i, true);
    // Selects every item, then applies exactly as the apply button does.
    cmdAplicar_Click();
}

void FrmCampos::ImgCancelar_Click() { reject(); }

void FrmCampos::reject() {
    // The close image and every other close come here, so Cancelar is true and the repeat is
    // stopped whatever closed the dialog.
    Cancelar = true;
    FlechaLiberada();
    FormularioVB::reject();
}

void FrmCampos::ImgSubir_Click() { Mover(-1); }
void FrmCampos::ImgBajar_Click() { Mover(+1); }

// The current item one place up (-1) or down (+1); it stays the current item and keeps its selection.
void FrmCampos::Mover(int desplazamiento) {
    // Nothing moves without a current item or past either end; e.g. with three items, moving index
    // 2 by +1 is refused. The selection is read before removal, restored on the item inserted at
    // destino, and destino becomes current, so repeated moves keep carrying the same item.
    const int actual = LstCampos->ListIndex();
    const int destino = actual + desplazamiento;
    if (actual < 0 || destino < 0 || destino >= LstCampos->ListCount())
        return;
    const QString texto = LstCampos->List(actual);
    const bool elegido = LstCampos->Selected(actual);
    LstCampos->RemoveItem(actual);
    LstCampos->AddItem(texto, destino);
    LstCampos->Selected(destino, elegido);
    LstCampos->ListIndex(destino);
}

void FrmCampos::FlechaPresionada(int desplazamiento, int Button) {
    // Only the left button starts the repeat. The pressed arrow's frame stays shown until release.
    if (Button != vb::vbLeftButton)
        return;
    (desplazamiento < 0 ? shpSubir : shpBajar)->Visible(true);
    presionado_ = true;
    direccion_ = desplazamiento;
    repeticion_->start();
}

void FrmCampos::FlechaLiberada() {
    presionado_ = false;
    direccion_ = 0;
    repeticion_->stop();
    shpSubir->Visible(false);
    shpBajar->Visible(false);
}

void FrmCampos::RepetirMovimiento() {
    // A tick that comes after release, or with no direction, stops the timer instead of moving.
    if (!presionado_ || direccion_ == 0) {
        repeticion_->stop();
        return;
    }
    Mover(direccion_);
}

void FrmCampos::ResaltarCerrar(bool encendido) {
    // Visibility changes only when it differs, so repeated mouse moves do nothing.
    if (Shape1->Visible() != encendido)
        Shape1->Visible(encendido);
}

void FrmCampos::mouseMoveEvent(QMouseEvent* e) {
    // A move over a child that does not take it (the close image itself) reaches the window too.
    if (!ImgCancelar->geometry().contains(e->position().toPoint()))
        ResaltarCerrar(false);
    FormularioVB::mouseMoveEvent(e);
}

void FrmCampos::paintEvent(QPaintEvent* e) {
    FormularioVB::paintEvent(e);
    QPainter g(this);
    // Drawn after the base paint, one pixel in on the right and bottom so the whole line stays
    // visible.
    g.setPen(palette().color(QPalette::Dark));
    g.drawRect(rect().adjusted(0, 0, -1, -1));
}

// ---------------------------------------------------------------------------------------------------

SeleccionArmada ArmarSeleccion(const QString& camposSelDialogo, const QStringList& columnasFecha,
                               const QString& primaryKey, int formatDate) {
    // E.g. answer "[A], [F], [K]" with F a date column, a blank primaryKey and style 103 gives
    // camposSel "[A], CONVERT(NVARCHAR,[F],103) AS [F], ID" and camposElegidos "[A],[F], ID". The
    // dialog's trailing key is replaced by primaryKey.
    SeleccionArmada r;
    QStringList nombres;
    for (const QString& item : ItemsDeLista(camposSelDialogo))
        nombres << SinCorchetes(item);
    // An empty answer returns two empty texts, without the key: no column choice.
    if (nombres.isEmpty())
        return r;
    nombres.removeLast();   // the key the dialog appends
    const QString estilo = QString::number(formatDate);
    // A name counts as a date column only on an exact, case-sensitive match in columnasFecha. The
    // separator before it in the chosen list is "," alone.
    for (const QString& n : nombres) {
        const QString c = EntreCorchetes(n);
        const bool fecha = columnasFecha.contains(n);
        if (!r.camposSel.isEmpty())
            r.camposSel += QStringLiteral(", ");
        r.camposSel += fecha ? QStringLiteral("CONVERT(NVARCHAR,%1,%2) AS %1").arg(c, estilo) : c;
        if (!r.camposElegidos.isEmpty())
            r.camposElegidos += fecha ? QStringLiteral(",") : QStringLiteral(", ");
        r.camposElegidos += c;
    }
    const QString clave = vb::Trim(primaryKey).isEmpty() ? QStringLiteral("ID") : primaryKey;
    // Both lists end with the key. The ", " is left out only when a list is empty, as when the
    // answer held nothing but its key; e.g. "[K]" gives "ID" in both.
    for (QString* lista : {&r.camposSel, &r.camposElegidos})
        *lista += (lista->isEmpty() ? QString() : QStringLiteral(", ")) + clave;
    return r;
}

EleccionColumnas ElegirColumnas(const PedidoColumnas& pedido, QWidget* padre) {
    EleccionColumnas r;
    // The dialog lives on the stack and is destroyed on return, after its result members are read.
    FrmCampos dialogo(padre);
    // Cut at every comma outside brackets (a date column is joined by "," alone), one "|" after each.
    const QStringList ofrecidos = ItemsDeLista(pedido.camposVisibles);
    dialogo.gCampos = ofrecidos.isEmpty() ? QString() : ofrecidos.join(QLatin1Char('|')) + QLatin1Char('|');
    dialogo.gOrdinalSel = pedido.ordinalSel;
    dialogo.gCamposSel = pedido.camposElegidos;
    dialogo.Show(vb::vbModal);
    // On a cancel the result keeps cancelado true and empty texts, so the grid changes nothing.
    if (dialogo.Cancelar)
        return r;
    r.cancelado = false;
    // The select lists are built from the dialog's gCamposSel; ordinalSel and campos pass the
    // dialog's own texts through unchanged.
    const SeleccionArmada s = ArmarSeleccion(dialogo.gCamposSel, pedido.columnasFecha, pedido.primaryKey, pedido.formatDate);
    r.camposSel = s.camposSel;
    r.camposElegidos = s.camposElegidos;
    r.ordinalSel = dialogo.gOrdinalSel;
    r.campos = dialogo.gCamposOrden;
    return r;
}
