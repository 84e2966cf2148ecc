// The relvanta window: its controls, start-up, reset, modes, layout, keys, shut-down and the toolbar's
// dispatch. The relvanta number lives in frmRelvanta_Numero.cpp, the selectors in SelectorListas.cpp.
#include "survey/frmRelvanta.h"

#include "core/AccesoDatos.h"
#include "components/TulvaBar.h"
#include "components/Utilidades.h"
#include "framework/Senales.h"
#include "framework/Configuracion.h"
#include "framework/Finalizacion.h"
#include "framework/Inicio.h"
#include "framework/ModGlobal.h"
#include "grid/ModExportarExcel.h"
#include "grid/QvDbGrid.h"
#include "platform/BarraEstado.h"
#include "core/Errores.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Salida.h"
#include "platform/Twips.h"
#include "core/Vb.h"
#include "survey/PreciosRelvanta.h"
#include "vouchers/totals/clsTotales.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>

namespace {

// A window unloaded only closes: its timers and the calls queued to it (its grid's count still pending, a
// read behind handing its rows over) no longer run, as they would reach the connection its unload released.
class DescargadaSinEventos : public QObject {
public:
    explicit DescargadaSinEventos(QObject* ventana) : QObject(ventana), ventana_(ventana) {}
    bool eventFilter(QObject* destino, QEvent* e) override {
        if (e->type() != QEvent::Timer && e->type() != QEvent::MetaCall)
            return false;
        for (QObject* o = destino; o; o = o->parent())
            if (o == ventana_)
                return true;
        return false;
    }

private:
    QObject* ventana_;
};

void Fuente(ControlVB& c, const QString& nombre, double puntos, bool negrita) {
    c.FontName(nombre);
    c.FontSize(puntos);
    c.FontBold(negrita);
}

constexpr long kTeal = vb::RGB(0, 128, 128);
constexpr int kAltoCampo = 315;

}  // namespace

ServicioError frmRelvanta::ServicioClick(const QString& procedimiento) {
    return [procedimiento](const ErrorVB& e) {
        if (e.Numero == vb::ErrLlamadaNoValida)
            return RespuestaContinuar;
        return gUtil().ReportarError(e, procedimiento);
    };
}

frmRelvanta::frmRelvanta(QWidget* padre) : FormularioVB(padre, QStringLiteral("frmRelvanta")) {
    ServicioMensajes::FijarTituloPrograma(TituloPrograma);
    Caption(TituloPrograma);
    KeyPreview(true);
    WindowState(vb::vbMaximized);
    resize(TwipsAPixelesX(10110), TwipsAPixelesY(8085));
    {
        // The design's font, which the controls take unless they have their own.
        QFont f = font();
        f.setFamily(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        setFont(f);
    }
    CrearControles();
    ConectarEventos();
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    KeyDown = [this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); };
    Unload = [this](int& Cancel) { Form_Unload(Cancel); };
}

frmRelvanta::~frmRelvanta() = default;

// ---------------------------------------------------------------------------------------------------
// Controls

void frmRelvanta::CrearControles() {
    TulvaBar1 = new TulvaBar(this, QStringLiteral("TulvaBar1"));
    MoverTw(TulvaBar1, 0, 0, 10455, 570);
    {
        QFont f = TulvaBar1->font();
        f.setFamily(QStringLiteral("MS Sans Serif"));
        f.setPointSizeF(8.25);
        TulvaBar1->setFont(f);
    }
    FijarCausesValidation(TulvaBar1, false);

    CrearEncabezado();

    LblDetalle = new Label(this, QStringLiteral("LblDetalle"));
    LblDetalle->Caption(QStringLiteral("Articulos que componen la Relvanta"));
    LblDetalle->Alignment(vb::vbCenter);
    LblDetalle->ForeColor(vb::vbWhite);
    LblDetalle->BackColor(kTeal);
    Fuente(*LblDetalle, QStringLiteral("Tahoma"), 8.25, true);
    LblDetalle->Move(0, 2475, 10050, 255);

    chkRetorno = new CheckBox(this, QStringLiteral("chkRetorno"));
    chkRetorno->Caption(QStringLiteral("Proxima Fila"));
    chkRetorno->ForeColor(vb::vbWhite);
    chkRetorno->BackColor(kTeal);
    Fuente(*chkRetorno, QStringLiteral("Tahoma"), 8.25, false);
    // As wide as its box and caption, not the designed 2535: the layout keeps its right edge at the price
    // button, and a wider opaque box would hide the band's centred caption at the design size.
    chkRetorno->Move(0, 2520, qMin(2535, PixelesATwipsX(chkRetorno->sizeHint().width())), 210);
    chkRetorno->TabIndex(11);

    CmdActualizaPrecios = new CommandButton(this, QStringLiteral("CmdActualizaPrecios"));
    CmdActualizaPrecios->Caption(QStringLiteral("Actualizar precios"));
    CmdActualizaPrecios->ToolTipText(QStringLiteral("Actualiza los precios segun lista de precios actual"));
    CmdActualizaPrecios->Move(7200, 2475, 1830, 255);
    CmdActualizaPrecios->TabIndex(12);

    cmdCompletar = new CommandButton(this, QStringLiteral("cmdCompletar"));
    cmdCompletar->Caption(QStringLiteral("Co&mpletar"));
    cmdCompletar->CausesValidation(false);
    cmdCompletar->Move(9075, 2475, 990, 255);
    cmdCompletar->TabIndex(13);

    QvDbGrid1 = new QvDbGrid(this, QStringLiteral("QvDbGrid1"));
    QvDbGrid1->Move(0, 2775, 10140, 4665);
    QvDbGrid1->CausesValidation(false);
    QvDbGrid1->TabIndex(10);
    ConfigurarGrilla();

    CrearPie();

    sbStatusBar = new BarraEstado(this, QStringLiteral("sbStatusBar"));
    AgregarPanelesFamilia(*sbStatusBar);

    CrearFiltros();

    // Over the header frame, though it stands on the window.
    dpdLista->raise();
}

void frmRelvanta::CrearEncabezado() {
    frmEncabezado = new Frame(this, QStringLiteral("frmEncabezado"));
    frmEncabezado->Caption(QString());
    frmEncabezado->Move(0, 600, 10065, 1815);

    auto campo = [this](int indice, const QString& dataField, int maxLength, const QString& tag, int left, int top,
                        int ancho, int tabIndex) {
        TextBox* t = txtFields.Agregar(new TextBox(frmEncabezado), indice);
        t->DataField(dataField);
        t->MaxLength(maxLength);
        t->Tag(tag);
        t->Move(left, top, ancho, kAltoCampo);
        t->TabIndex(tabIndex);
    };
    auto etiqueta = [this](int indice, const QString& caption, int left, int top, int ancho) {
        Label* l = Label1.Agregar(new Label(frmEncabezado), indice);
        l->Caption(caption);
        l->Alignment(vb::vbRightJustify);
        l->Move(left, top + 45, ancho, 225);
    };
    // A refused entry names the field as its label does (the save's messages name them so too).
    auto nombrar = [this](int indice) {
        txtFields(indice).NombreCampo(vb::Trim(Label1(indice).Caption()).remove(QLatin1Char(':')));
    };

    etiqueta(kNumero, QStringLiteral("N° de Relvanta:"), 75, 225, 1290);
    campo(kNumero, QStringLiteral("idRelvanta"), 9, QStringLiteral("V_MA_Relvanta"), 1425, 225, 1215, 0);
    etiqueta(kFechaCarga, QStringLiteral("Fecha de Carga:"), 2700, 225, 1215);
    campo(kFechaCarga, QStringLiteral("FECHACARGA"), 10, QStringLiteral("V_MA_Precios"), 3975, 225, 1215, 1);
    etiqueta(kCompetidor1, QStringLiteral("Competidor 1:"), 75, 600, 1065);
    campo(kCompetidor1, QStringLiteral("Competidor1"), 50, QString(), 1200, 600, 2295, 3);
    etiqueta(kCompetidor2, QStringLiteral("Competidor 2:"), 3525, 600, 1140);
    campo(kCompetidor2, QStringLiteral("Competidor2"), 50, QString(), 4725, 600, 2175, 4);
    etiqueta(kCompetidor3, QStringLiteral("Competidor 3:"), 75, 975, 1065);
    campo(kCompetidor3, QStringLiteral("Competidor3"), 50, QString(), 1200, 975, 2295, 6);
    etiqueta(kObservaciones, QStringLiteral("Observaciones:"), 3525, 975, 1140);
    campo(kObservaciones, QStringLiteral("Observaciones"), 250, QString(), 4725, 975, 5190, 7);
    for (int i : {kNumero, kFechaCarga, kCompetidor1, kCompetidor2, kCompetidor3, kObservaciones})
        nombrar(i);

    lblLista = new Label(frmEncabezado, QStringLiteral("lblLista"));
    lblLista->Caption(QStringLiteral("Lista:"));
    lblLista->Alignment(vb::vbRightJustify);
    lblLista->Move(6840, 270, 600, 225);
    dpdLista = new ComboBox(this, QStringLiteral("dpdLista"), -1, vb::vbComboDropdownList);
    dpdLista->Move(7500, 825, 2415, kAltoCampo);
    dpdLista->TabIndex(2);

    lblGrupo = new Label(frmEncabezado, QStringLiteral("lblGrupo"));
    lblGrupo->Caption(QStringLiteral("Grupo:"));
    lblGrupo->Alignment(vb::vbRightJustify);
    lblGrupo->Move(6840, 645, 600, 225);
    dpdGrupo = new ComboBox(frmEncabezado, QStringLiteral("dpdGrupo"), -1, vb::vbComboDropdownList);
    dpdGrupo->Move(7500, 600, 2415, kAltoCampo);
    dpdGrupo->TabIndex(5);

    cmdFiltrar = new CommandButton(frmEncabezado, QStringLiteral("cmdFiltrar"));
    cmdFiltrar->Caption(QStringLiteral("&Cargar  >>>"));
    cmdFiltrar->Move(7560, 1320, 2430, 405);
    cmdFiltrar->TabIndex(8);

    ChkFinalizar = new CheckBox(frmEncabezado, QStringLiteral("ChkFinalizar"));
    ChkFinalizar->Caption(QStringLiteral("Finalizar la Relvanta"));
    ChkFinalizar->Move(150, 1425, 1905, 255);
    ChkFinalizar->TabIndex(9);

    lblFinalizada = new Label(frmEncabezado, QStringLiteral("lblFinalizada"));
    lblFinalizada->Caption(QStringLiteral("*** Finalizada ***"));
    lblFinalizada->ForeColor(vb::vbRed);
    Fuente(*lblFinalizada, QStringLiteral("Tahoma"), 8.25, true);
    lblFinalizada->Move(2100, 1425, 1500, 225);
    lblFinalizada->AutoSize(true);
    lblFinalizada->Visible(false);
}

void frmRelvanta::CrearFiltros() {
    Frame1 = new Frame(this, QStringLiteral("Frame1"));
    Frame1->Caption(QStringLiteral("Filtros "));
    Frame1->Move(9150, 0, 6345, 1890);
    struct Fila {
        int desde, hasta;   // hasta -1: one field across
        const char* dataDesde;
        const char* dataHasta;
        const char* tagDesde;
        const char* tagHasta;
        const char* titulo;
    };
    const Fila filas[] = {
        {kCodigoDesde, kCodigoHasta, "CodigoDesde", "CodigoHasta", "v_Ma_articulos", "v_ma_articulos", "Código Desde"},
        {kDescripcion, -1, "Descripcion", nullptr, "v_ma_articulosdes", nullptr, "Descripción"},
        {kRubroDesde, kRubroHasta, "RubroDesde", "RubroHasta", "v_ta_rubros", "v_ta_rubros", "Rubro Desde"},
        {kTipoDesde, kTipoHasta, "TipoDesde", "TipoHasta", "v_ta_tipoarticulo", "v_ta_tipoarticulo", "Marca Desde"},
        {kProveedorDesde, kProveedorHasta, "ProveedorDesde", "ProveedorHasta", "vt_proveedores", "vt_proveedores",
         "Proveedor Desde"},
        {kFamiliaDesde, kFamiliaHasta, "FamiliaDesde", "FamiliaHasta", "v_ta_familias", "v_ta_familias",
         "Familia Desde"},
    };
    int top = 180;
    int tab = 20;
    for (const Fila& f : filas) {
        auto agregar = [&](int indice, const char* dataField, const char* tag, const QString& titulo, int leftEtiqueta,
                           int anchoEtiqueta, int left, int ancho) {
            Label* l = Label1.Agregar(new Label(Frame1), indice);
            l->Caption(titulo);
            l->Move(leftEtiqueta, top + 30, anchoEtiqueta, 225);
            TextBox* t = txtFields.Agregar(new TextBox(Frame1), indice);
            t->DataField(QString::fromLatin1(dataField));
            t->NombreCampo(titulo == QLatin1String("Hasta") ? QString::fromUtf8(f.titulo) + QStringLiteral(" (hasta)") : titulo);
            t->MaxLength(100);
            t->Tag(QString::fromLatin1(tag));
            t->Move(left, top, ancho, 285);
            t->TabIndex(tab++);
        };
        const QString titulo = QString::fromUtf8(f.titulo);
        if (f.hasta < 0) {
            agregar(f.desde, f.dataDesde, f.tagDesde, titulo, 120, 1320, 1500, 4725);
        } else {
            agregar(f.desde, f.dataDesde, f.tagDesde, titulo, 120, 1320, 1500, 2100);
            agregar(f.hasta, f.dataHasta, f.tagHasta, QStringLiteral("Hasta"), 3660, 495, 4125, 2100);
        }
        top += 285;
    }
    Frame1->Visible(false);
    Frame1->Enabled(false);
}

void frmRelvanta::CrearPie() {
    FrmPie = new Frame(this, QStringLiteral("FrmPie"));
    FrmPie->BorderStyle(0);
    FrmPie->Move(-75, 7500, 9915, 345);

    Label* insertar = Label3.Agregar(new Label(FrmPie), 9);
    insertar->Caption(QStringLiteral("Insertar"));
    Fuente(*insertar, QStringLiteral("MS Sans Serif"), 8.25, true);
    insertar->Move(75, 0, 780, 345);
    insertar->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    struct Opcion {
        int indice;
        const char* caption;
        const char* tag;
        int left, ancho, tabIndex;
    };
    const Opcion opciones[] = {
        {kConFiltros, "[F6] Con Filtros", "Filtros", 900, 1275, 14},
        {kOtraRelvanta, "Otra Relvanta", "OtraRelvanta", 2190, 1395, 15},
        {kTop, "TOP x", "Top200", 3600, 990, 16},
        {kTodos, "Todos los Articulos", "TodosLosArticulos", 4575, 1695, 17},
    };
    for (const Opcion& o : opciones) {
        CommandButton* b = CmdOpcion.Agregar(new CommandButton(FrmPie), o.indice);
        b->Caption(QString::fromLatin1(o.caption));
        b->Tag(QString::fromLatin1(o.tag));
        b->Move(o.left, 0, o.ancho, 345);
        b->TabIndex(o.tabIndex);
        if (o.indice != kConFiltros)
            b->CausesValidation(false);
    }
    CmdOpcion(kTodos).Visible(false);

    LblDatosOferta = new Label(FrmPie, QStringLiteral("LblDatosOferta"));
    LblDatosOferta->Caption(QStringLiteral("..."));
    LblDatosOferta->ForeColor(vb::vbGreen);
    LblDatosOferta->BackColor(vb::vbBlack);
    Fuente(*LblDatosOferta, QStringLiteral("MS Sans Serif"), 8.25, true);
    LblDatosOferta->Move(6315, 15, 3795, 225);
}

void frmRelvanta::ConfigurarGrilla() {
    BolsaPropiedades b;
    DatosRelvanta::PropiedadesGrilla(b);
    QvDbGrid1->ReadProperties(b);
    // The export writes the prices from their values, not from the text the cells show them in.
    FijarValoresExcel(*QvDbGrid1->MsFlexGrid, [this](int fila, int columna) { return ValorCelda(fila, columna); });
}

void frmRelvanta::ConectarEventos() {
    TulvaBar1->Click = [this](const QString& Key) { TulvaBar1_Click(Key); };
    dpdLista->KeyPress = [this](int& KeyAscii) { dpdLista_KeyPress(KeyAscii); };
    dpdGrupo->KeyPress = [this](int& KeyAscii) { dpdGrupo_KeyPress(KeyAscii); };
    cmdFiltrar->Click = [this] { cmdFiltrar_Click(); };
    for (TextBox* t : txtFields.Elementos()) {
        const int i = t->Index();
        t->GotFocus = [this, i] { txtFields_GotFocus(i); };
        t->LostFocus = [this, i] { txtFields_LostFocus(i); };
        t->KeyDown = [this, i](int& KeyCode, int Shift) { txtFields_KeyDown(i, KeyCode, Shift); };
        t->KeyPress = [this, i](int& KeyAscii) { txtFields_KeyPress(i, KeyAscii); };
        t->MouseDown = [this, i](int Button, int Shift, double X, double Y) { txtFields_MouseDown(i, Button, Shift, X, Y); };
        t->Validate = [this, i](bool& Cancel) { txtFields_Validate(i, Cancel); };
    }
    cmdCompletar->Click = [this] { cmdCompletar_Click(); };
    for (CommandButton* b : CmdOpcion.Elementos()) {
        const int i = b->Index();
        b->Click = [this, i] { CmdOpcion_Click(i); };
    }
    ChkFinalizar->Click = [this] { ChkFinalizar_Click(); };
    CmdActualizaPrecios->Click = [this] { CmdActualizaPrecios_Click(); };

    QvDbGrid& g = *QvDbGrid1;
    g.PaginaCargada = [this](int& PageNumber) { QvDbGrid1_PaginaCargada(PageNumber); };
    g.AntesDeCargar = [this] { CerrarEditorAlSalir(); };
    g.MsFlexGridClick = [this] { QvDbGrid1_MsFlexGridClick(); };
    g.MsFlexGridDblClick = [this] { QvDbGrid1_MsFlexGridDblClick(); };
    g.MsFlexGridGotFocus = [this] { QvDbGrid1_MsFlexGridGotFocus(); };
    g.MsFlexGridEnterCell = [this] { QvDbGrid1_MsFlexGridEnterCell(); };
    g.MSFlexGridKeyDown = [this](int& KeyCode, int& Shift) { QvDbGrid1_MSFlexGridKeyDown(KeyCode, Shift); };
    g.MSFlexGridKeyPress = [this](int& KeyAscii) { QvDbGrid1_MSFlexGridKeyPress(KeyAscii); };
    g.MSFlexGridLeaveCell = [this] { QvDbGrid1_MSFlexGridLeaveCell(); };
    g.MSFlexGridMouseDown = [this](int& Button, int& Shift, float& X, float& Y) {
        QvDbGrid1_MSFlexGridMouseDown(Button, Shift, X, Y);
    };
    g.MSFlexGridRowColChange = [this] { QvDbGrid1_MSFlexGridRowColChange(); };
    g.txtEditChange = [this] { QvDbGrid1_txtEditChange(); };
    QObject::connect(g.TxtEdit, &QLineEdit::textEdited, this, [this] { QvDbGrid1_txtEditEditado(); });
    g.txtEditGotFocus = [this] { QvDbGrid1_txtEditGotFocus(); };
    g.txtEditKeyDown = [this](int& KeyCode, int& Shift) { QvDbGrid1_txtEditKeyDown(KeyCode, Shift); };
    g.txtEditKeyPress = [this](int& KeyAscii) { QvDbGrid1_txtEditKeyPress(KeyAscii); };
}

// ---------------------------------------------------------------------------------------------------
// Start-up

void frmRelvanta::Form_Load() {
    // A close asked for while the load lets window events run (a termination signal) waits until the
    // load is over, so that the shut-down never runs under the start-up.
    cargando_ = true;
    try {
        // The start-up ends the process itself when it cannot connect or the user is refused.
        QString cadenaConexion;
        IniciaSistema(false, QString(), cadenaConexion, 3);
        if (gDatos().Conectado())
            CargarVentana();
    } catch (...) {
        cargando_ = false;
        throw;
    }
    cargando_ = false;
    if (cierrePendiente_) {
        cierrePendiente_ = false;
        Descargar();
    }
}

// The steps of the load after the start-up.
void frmRelvanta::CargarVentana() {
    auto paso = [](std::function<void()> f) { return Paso{std::move(f)}; };
    const std::vector<Paso> pasos = {
        paso([this] { IniciarBarraEstado(*sbStatusBar, QString()); }),
        paso([this] { ConfigurarFormulario(this); }),
        paso([this] { mTablaActiva = TablaRelvanta; }),
        paso([this] { AbrirRecordset(mTablaActiva); }),
        paso([this] { gUtil().PrepararFormulario(this, false); }),
        paso([this] {
            mClaseFinaliza = vb::CInt(gUtil().TextoAImporte(Cfg(QStringLiteral("CLASEPRECIORELVANTA"))).ToDouble());
        }),
        paso([this] { mClaseVenta = Cfg(QStringLiteral("ClasePrecioVenta")); }),
        paso([this] { mClaseOferta = Cfg(QStringLiteral("ClasePrecioOferta")); }),
        // The classes become column names later: a wrong one is told once, now, not on every article.
        paso([this] {
            const auto clases = LeerClasesPrecioRelvanta();
            mClases = clases ? std::make_shared<ClasesPrecioRelvanta>(*clases) : nullptr;
        }),
        paso([this] { CargarListasYGrupos(); }),
        // Numbers left held by runs that were killed (this user's or another's): free again, so that the
        // proposal can give them and nobody is told they are being edited. A failure only goes to the log:
        // the numbers stay held until the next start.
        paso([this] {
            EjecutarPasos({{[this] { NumeroRelvanta::LiberarAbandonadas(gDatos(), PropietarioReserva()); }}},
                          SoloAlRegistro(QStringLiteral("LiberarAbandonadas")));
        }),
        paso([this] { Inicializa(); }),
        paso([this] { mCargado = false; }),
        paso([this] { gUtil().RestaurarFormulario(this, QString()); }),
        paso([this] { mCargado = true; }),
        // A fresh proposal after the restore.
        paso([this] { ProponerNumeroRelvanta(); }),
    };
    EjecutarPasos(pasos, gUtil().Servicio(QStringLiteral("Form_Load")));
}

void frmRelvanta::AbrirRecordset(const QString& lTablaActiva) {
    EjecutarPasos({{[&] {
                      mRsTabla.Cerrar();
                      gDatos().ObtenerRecordset(QStringLiteral("SELECT TOP 1 * FROM ") + lTablaActiva, mRsTabla, 2, 3);
                  }}},
                  gUtil().Servicio(QStringLiteral("Abrir Recordser")));
}

void frmRelvanta::CargarListasYGrupos() { ::CargarListasYGrupos(*dpdLista, *dpdGrupo); }

void frmRelvanta::PrepararCampos() {
    for (TextBox* t : txtFields.Elementos())
        t->Text(QString());
}

// ---------------------------------------------------------------------------------------------------
// Reset and modes

void frmRelvanta::Inicializa() {
    EjecutarPasos(
        {
            {[this] {
                mNuevo = true;
                mBorrar = false;
            }},
            {[this] { PrepararCampos(); }},
            {[this] { DetalleOn(false); }},
            {[this] { Campo(QStringLiteral("FECHACARGA")).Text(vb::FechaCorta(QDate::currentDate())); }},
            {[this] { ProponerNumeroRelvanta(); }},
            {[this] {
                // No rows show until the grid is bound again; an editor box left open over them goes with them
                // (its text belonged to a row of the relvanta left, and the next load would store it in the new one).
                QvDbGrid1->TxtEdit->Visible(false);
                mEditorConFoco = false;
                FlexGrid& g = *QvDbGrid1->MsFlexGrid;
                g.Clear();
                g.CargarDatos(QStringList(), std::vector<QStringList>());
            }},
            {[this] { lblFinalizada->Visible(false); }},
            {[this] { ChkFinalizar->Value(vb::vbUnchecked); }},
            {[this] { TulvaBar1->grabarenabled(true); }},
            {[this] { cmdFiltrar->Enabled(true); }},
            {[this] { LblDatosOferta->Caption(QStringLiteral("...")); }},
            // Before the window first shows the field cannot take the focus (SetFocus would refuse it): not asked.
            {[this] {
                if (isVisible())
                    txtFields(kNumero).SetFocus();
            }},
        },
        PasarDeLargo);
}

void frmRelvanta::DetalleOn(bool on) {
    QvDbGrid1->MsFlexGrid->Enabled(on);
    for (TextBox* t : txtFields.Elementos())
        t->Enabled(!on);
    dpdLista->Enabled(!on);
    dpdGrupo->Enabled(!on);
    if (on) {
        TulvaBar1->nuevoenabled(true);
        TulvaBar1->cerrarenabled(true);
        TulvaBar1->borrarenabled(true);
        TulvaBar1->cancelarenabled(false);
    } else {
        TulvaBar1->nuevoenabled(true);
        TulvaBar1->borrarenabled(true);
        TulvaBar1->cancelarenabled(false);
        TulvaBar1->cerrarenabled(false);
    }
    TulvaBar1->grabarenabled(true);
    TulvaBar1->planillaenabled(false);
    TulvaBar1->reporteenabled(true);
}

// ---------------------------------------------------------------------------------------------------
// Layout and keys

void frmRelvanta::Form_Resize() {
    EjecutarPasos(
        {
            {[this] { FrmPie->Top(Height() - FrmPie->Height() - 800); }},
            {[this] { FrmPie->Width(Width() - 200); }},
            {[this] { QvDbGrid1->Height(FrmPie->Top() - QvDbGrid1->Top()); }},
            {[this] { QvDbGrid1->Width(FrmPie->Width()); }},
            {[this] { frmEncabezado->Width(FrmPie->Width()); }},
            {[this] { cmdCompletar->Left(FrmPie->Width() - cmdCompletar->Width()); }},
            {[this] { CmdActualizaPrecios->Left(cmdCompletar->Left() - cmdCompletar->Width() - 800); }},
            {[this] { chkRetorno->Left(CmdActualizaPrecios->Left() - chkRetorno->Width()); }},
            {[this] { LblDetalle->Width(CmdActualizaPrecios->Left()); }},
            {[this] { FijarWidthTw(TulvaBar1, FrmPie->Width()); }},
            {[this] { LblDatosOferta->Left(CmdOpcion(kTop).Left() + CmdOpcion(kTop).Width() + 200); }},
            {[this] { LblDatosOferta->Width(Width() - LblDatosOferta->Left() - 200); }},
        },
        PasarDeLargo);
}

void frmRelvanta::Form_KeyDown(int& KeyCode, int Shift) {
    (void)Shift;
    TulvaBar1->TeclaAtajo(KeyCode);
    if (KeyCode == vb::vbKeyF6)
        CmdOpcion_Click(kConFiltros);
}

void frmRelvanta::dpdLista_KeyPress(int& KeyAscii) {
    if (KeyAscii == vb::vbKeyReturn)
        MoverFoco();
}

void frmRelvanta::dpdGrupo_KeyPress(int& KeyAscii) {
    if (KeyAscii == vb::vbKeyReturn)
        MoverFoco();
}

// ---------------------------------------------------------------------------------------------------
// Shut-down

void frmRelvanta::Form_Unload(int& Cancel) {
    if (descargada_)
        return;
    if (cargando_) {
        cierrePendiente_ = true;
        Cancel = 1;
        return;
    }
    // Text typed in the grid's editor is stored or dropped as the user says; Cancel keeps the window. A
    // text the save refuses is dropped once its message was seen, so the close always ends. A signal's
    // close has nobody to ask: a valid text is stored as leaving the cell would store it, any other dropped.
    if (CierrePorSenal()) {
        GuardarEdicionSinAvisos();
        QvDbGrid1->TxtEdit->Visible(false);
    } else if (!ConfirmarEdicionPendiente(true)) {
        Cancel = 1;
        return;
    }
    descargada_ = true;
    QvDbGrid1->DejarLecturas();
    EjecutarPasos({{[this] {
                       if (gDatos().Conectado())
                           LiberarReservas();
                   }},
                   {[this] { gUtil().GuardarFormulario(this, QString()); }}},
                  gUtil().Servicio(QStringLiteral("Form_Unload")));
    // The exit time is written whatever the steps above answered, and the window closes whatever this
    // answers: what it could not release goes with the process. Closing the last window then ends the
    // program's event loop; until then the window handles no event of its own, as the connection is gone.
    QCoreApplication::instance()->installEventFilter(new DescargadaSinEventos(this));
    EjecutarPasos({{[] { FinalizaSistema(); }}}, PasarDeLargo);
    mCargado = false;
}

// ---------------------------------------------------------------------------------------------------
// Header values

TextBox& frmRelvanta::Campo(const QString& dataField) const {
    TextBox* t = txtFields.PorDataField(dataField);
    if (!t)
        throw ErrorVB(ErrCtl::ElementoInexistente,
                      QStringLiteral("No hay un campo con el dato '%1'").arg(dataField));
    return *t;
}

QDate frmRelvanta::FechaCarga() const {
    const auto f = vb::CDate(Campo(QStringLiteral("FECHACARGA")).Text());
    return f ? f->date() : QDate();
}

// ---------------------------------------------------------------------------------------------------
// Toolbar

void frmRelvanta::TulvaBar1_Click(const QString& Key) {
    const QString clave = vb::UCase(Key);
    EjecutarPasos({{[this, clave] {
                      if (clave == TulvaBar::NUEVO)
                          TulvaBar1_Nuevo();
                      else if (clave == TulvaBar::BORRAR)
                          TulvaBar1_Borrar();
                      else if (clave == TulvaBar::GRABAR)
                          TulvaBar1_Grabar();
                      else if (clave == TulvaBar::CONSULTAR)
                          TulvaBar1_Consultar();
                      else if (clave == TulvaBar::REPORTE)
                          TulvaBar1_Reporte();
                      else if (clave == TulvaBar::CERRAR)
                          Descargar();   // the window's Unload: the same road as its close box
                      else if (clave == TulvaBar::CANCELAR)
                          TulvaBar1_Cancelar();
                  }}},
                  ServicioClick(QStringLiteral("TulvaBar1_click")));
}

void frmRelvanta::TulvaBar1_Nuevo() {
    if (!ConfirmarEdicionPendiente())
        return;
    EjecutarPasos({{[this] { LiberarReservas(); }},
                   {[this] { Inicializa(); }},
                   {[this] {
                       mNuevo = true;
                       mBorrar = false;
                   }}},
                  ServicioClick(QStringLiteral("TulvaBar1_click")));
}

// ---------------------------------------------------------------------------------------------------
// Hooks of the commands, rows, validation, grid editing, bulk insertion and finalizing. Each is taken
// over by the file of its own topic (_Validacion, _Edicion, _Carga, _Finalizar); until then they do
// nothing. The commands, the load button and the page-loaded event are in frmRelvanta_Comandos.cpp.

void frmRelvanta::QvDbGrid1_MSFlexGridMouseDown(int& Button, int&, float&, float&) {
    // The field active last, in practice the grid's editor, shows its list.
    if (Button == vb::vbRightButton)
        cmdConsultar();
}
