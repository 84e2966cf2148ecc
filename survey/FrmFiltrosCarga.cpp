#include "survey/FrmFiltrosCarga.h"
#include "survey/TitulosListas.h"

#include "components/ListaSeleccion.h"
#include "components/Utilidades.h"
#include "framework/Finalizacion.h"
#include "platform/Controles.h"
#include "core/Errores.h"
#include "core/Prompt.h"
#include "core/Vb.h"

#include <QApplication>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <array>

namespace {

// The pick list of each field, by the field's Tag.
struct ConsultaCampo {
    const char* tag;
    const char* campoClave;
    const char* fuente;   // a table the pick list lists by name, or a SELECT; none for the articles
    const char* tabla;    // the table listed, for the list's caption
    bool bandera;
    const char* separador;
};

constexpr std::array<ConsultaCampo, 5> kConsultas{{
    {"FAMILIAS", "IDFAMILIA", "SELECT IDFAMILIA, DESCRIPCION FROM V_TA_FAMILIAS ORDER BY IDFAMILIA ", "V_TA_FAMILIAS", true, ", "},
    {"MARCAS", "IdTipo", "V_TA_TIPOARTICULO", "V_TA_TIPOARTICULO", false, ", "},
    {"PROVEEDORES", "CODIGO", "VT_PROVEEDORES", "VT_PROVEEDORES", false, ", "},
    {"RUBROS", "IdRubro", "V_TA_RUBROS", "V_TA_RUBROS", false, ", "},
    {"ARTICULOS", "IdArticulo", nullptr, "V_MA_ARTICULOS", false, ","},
}};

const ConsultaCampo* BuscarConsulta(const QString& tag) {
    for (const ConsultaCampo& c : kConsultas)
        if (tag.compare(QLatin1String(c.tag), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The pick list is shared by the whole program: a lookup leaves it in the mode it found it.
class ModoListaGuardado {
public:
    explicit ModoListaGuardado(ListaSeleccion& lista) : lista_(lista), multiple_(lista.MultiSeleccion) {}
    ~ModoListaGuardado() { lista_.MultiSeleccion = multiple_; }
    ModoListaGuardado(const ModoListaGuardado&) = delete;
    ModoListaGuardado& operator=(const ModoListaGuardado&) = delete;

private:
    ListaSeleccion& lista_;
    bool multiple_;
};

// Pictures of the three big buttons, drawn so that no file is needed.
enum class Dibujo { Aceptar, Consultar, Cancelar };

QPixmap Figura(Dibujo d) {
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    switch (d) {
    case Dibujo::Aceptar:
        g.setPen(QPen(QColor(0, 128, 0), 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPolyline(QPolygonF({QPointF(4, 13), QPointF(10, 19), QPointF(20, 5)}));
        break;
    case Dibujo::Consultar:
        g.setPen(QPen(QColor(0, 0, 128), 2.5));
        g.drawEllipse(QPointF(10, 10), 6.5, 6.5);
        g.setPen(QPen(QColor(0, 0, 128), 3.5, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(15, 15), QPointF(21, 21));
        break;
    case Dibujo::Cancelar:
        g.setPen(QPen(QColor(160, 0, 0), 3.5, Qt::SolidLine, Qt::RoundCap));
        g.drawLine(QPointF(5, 5), QPointF(19, 19));
        g.drawLine(QPointF(19, 5), QPointF(5, 19));
        break;
    }
    return p;
}

CommandButton* BotonConFigura(QWidget* padre, const QString& nombre, const QString& caption, Dibujo d) {
    auto* b = new CommandButton(padre, nombre);
    b->Caption(caption);
    b->setIcon(QIcon(Figura(d)));
    b->setIconSize(QSize(24, 24));
    return b;
}

}  // namespace

FrmFiltrosCarga::FrmFiltrosCarga(QWidget* padre) : FormularioVB(padre, QStringLiteral("FrmFiltrosCarga")) {
    Caption(Titulo);
    BorderStyle(vb::vbFixedSingle);
    MinButton(false);
    MaxButton(false);
    StartUpPosition(vb::vbStartUpScreen);
    KeyPreview(true);
    CrearControles();
    Load = [this] { Form_Load(); };
    KeyDown = [this](int& KeyCode, int Shift) { Form_KeyDown(KeyCode, Shift); };
}

FrmFiltrosCarga::~FrmFiltrosCarga() = default;

void FrmFiltrosCarga::CrearControles() {
    Width(3810);
    Height(2910);

    struct Fila {
        Label** etiqueta;
        const char* nombreEtiqueta;
        const char* caption;
        int indice;
        const char* dataField;
        const char* tag;
        int top;
    };
    const Fila filas[] = {
        {&Label1, "Label1", " Familia:", kFamilias, "Familias", "FAMILIAS", 135},
        {&Label2, "Label2", " Marca:", kMarcas, "Marcas", "MARCAS", 540},
        {&Label3, "Label3", " Proveedor:", kProveedores, "Proveedores", "PROVEEDORES", 945},
        {&Label4, "Label4", " Rubro:", kRubros, "Rubros", "RUBROS", 1320},
        {&lblArt, "lblArt", " Artículos:", kArticulos, "Articulos", "ARTICULOS", 1695},
    };
    for (const Fila& f : filas) {
        auto* etiqueta = new Label(this, QString::fromLatin1(f.nombreEtiqueta));
        etiqueta->Caption(QString::fromUtf8(f.caption));
        etiqueta->BorderStyle(1);
        etiqueta->Move(45, f.top, 900, 315);
        *f.etiqueta = etiqueta;
        auto* campo = txtFields.Agregar(new TextBox(this), f.indice);
        campo->DataField(QString::fromLatin1(f.dataField));
        campo->NombreCampo(vb::Trim(etiqueta->Caption()).remove(QLatin1Char(':')));
        campo->Tag(QString::fromLatin1(f.tag));
        campo->Move(960, f.top, 2790, 315);
    }
    lblArt->Visible(false);
    txtFields(kArticulos).Visible(false);

    // Created after the rows, so that it lies over them when shown.
    FrmEspecial = new Frame(this, QStringLiteral("FrmEspecial"));
    FrmEspecial->Caption(Titulo);
    FrmEspecial->Move(15, 30, 3795, 945);
    lblEspecial = new Label(FrmEspecial, QStringLiteral("lblEspecial"));
    lblEspecial->Caption(QStringLiteral("IdForm Toma de Stock:"));
    lblEspecial->Move(150, 345, 2940, 285);
    auto* especial = txtFields.Agregar(new TextBox(FrmEspecial), kEspecial);
    especial->DataField(QStringLiteral("Especial"));
    especial->NombreCampo(QStringLiteral("IdForm Toma de Stock"));
    especial->Move(150, 585, 3480, 285);
    FrmEspecial->Visible(false);

    cmdAceptar = BotonConFigura(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"), Dibujo::Aceptar);
    cmdAceptar->Move(75, 2025, 1230, 885);
    cmdConsultar = BotonConFigura(this, QStringLiteral("cmdConsultar"), QStringLiteral("&Consultar"), Dibujo::Consultar);
    cmdConsultar->Move(1290, 2025, 1230, 885);
    cmdCancelar = BotonConFigura(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), Dibujo::Cancelar);
    cmdCancelar->Move(2505, 2025, 1230, 885);
    // Both captions mark Alt+C: it stays Consultar's (F5 too), and Cancelar is Escape's, so that each key
    // presses one button instead of moving the focus between the two.
    cmdCancelar->setShortcut(QKeySequence());
    cmdCancelar->Cancel(true);
    cmdFiltrosFlias = new CommandButton(this, QStringLiteral("cmdFiltrosFlias"));
    cmdFiltrosFlias->Caption(QStringLiteral("&Proponer Familias"));
    cmdFiltrosFlias->Move(75, 2940, 3660, 285);
    cmdFiltrosFlias->Visible(false);

    OrdenTabulacion(false);

    for (int i : txtFields.Indices()) {
        TextBox& t = txtFields(i);
        t.GotFocus = [this, i] { txtFields_GotFocus(i); };
        t.KeyDown = [this, i](int& KeyCode, int Shift) { txtFields_KeyDown(i, KeyCode, Shift); };
    }
    cmdAceptar->Click = [this] { cmdAceptar_Click(); };
    cmdFiltrosFlias->Click = [this] { cmdFiltrosFlias_Click(); };
    cmdCancelar->Click = [this] { cmdCancelar_Click(); };
    cmdConsultar->Click = [this] { cmdConsultar_Click(); };
}

// The fields in their rows' order, then the buttons; the special field first when it is shown.
void FrmFiltrosCarga::OrdenTabulacion(bool especialPrimero) {
    int n = 0;
    if (especialPrimero)
        txtFields(kEspecial).TabIndex(n++);
    for (int i : {kFamilias, kMarcas, kProveedores, kRubros, kArticulos})
        txtFields(i).TabIndex(n++);
    if (!especialPrimero)
        txtFields(kEspecial).TabIndex(n++);
    for (CommandButton* b : {cmdAceptar, cmdConsultar, cmdCancelar, cmdFiltrosFlias})
        b->TabIndex(n++);
}

// Each step that fails is passed over and the next one runs.
void FrmFiltrosCarga::Form_Load() {
    const std::vector<Paso> pasos{
        {[this] { ConfigurarFormulario(this); }},
        {[this] {
             if (!FiltrosFamilias)
                 return;
             cmdFiltrosFlias->Visible(true);
             Height(3615);
         }},
        {[this] {
             if (!FiltroEspecial)
                 return;
             FrmEspecial->Visible(true);
             FrmEspecial->Height(1635);
             FrmEspecial->ZOrder(0);
             OrdenTabulacion(true);
         }},
        {[this] {
             lblArt->Visible(FiltroArticulos);
             txtFields(kArticulos).Visible(FiltroArticulos);
         }},
    };
    EjecutarPasos(pasos, PasarDeLargo);
}

void FrmFiltrosCarga::Form_KeyDown(int& KeyCode, int) {
    if (KeyCode != vb::vbKeyF5)
        return;
    KeyCode = 0;
    cmdConsultar_Click();
}

void FrmFiltrosCarga::txtFields_GotFocus(int Index) { mCampoActivo = txtFields.Elemento(Index); }

void FrmFiltrosCarga::txtFields_KeyDown(int, int& KeyCode, int Shift) {
    if (KeyCode != vb::vbKeyReturn || Shift != 0)
        return;
    // Enter is spent here: were it left to the window, it would press the button the focus lands on.
    KeyCode = 0;
    const QWidget* foco = QApplication::focusWidget();
    if (foco && foco->window() == this)
        MoverFoco();
    else
        focusNextPrevChild(true);   // the window is not active yet (a pick list just closed): its own focus moves
}

FiltroCarga FrmFiltrosCarga::ArmarFiltroCarga(bool conArticulos) {
    Filtro = FiltroCarga();
    Cancelar = false;

    // No code holds a control character, and a NUL would end the statement inside its literal: a field
    // holding one (a tab, a line end, NUL ...) is refused, never sent nor silently cleaned, in the field's
    // own message (RechazoCampo), not as an error.
    auto sinControles = [this](int indice) {
        if (textos::TieneNoAdmitidos(txtFields(indice).Text()))
            throw RechazoCampo{indice, QStringLiteral("%1 tiene caracteres de control (tabulación, salto de línea, "
                                                      "NUL...): escriba solo los códigos, separados por comas.")
                                           .arg(txtFields(indice).NombreCampo())};
    };
    // Items of a code field: every blank removed (the field shows the cleaned text), split at each comma;
    // an empty piece stays an item that matches no code.
    auto codigos = [this, &sinControles](int indice) -> QStringList {
        TextBox& t = txtFields(indice);
        if (vb::Trim(t.Text()).isEmpty())
            return {};
        sinControles(indice);
        QString limpio = t.Text();
        limpio.remove(QLatin1Char(' '));
        t.Text(limpio);
        return limpio.split(QLatin1Char(','));
    };

    FiltroCarga f;
    if (FiltroEspecial && !vb::Trim(txtFields(kEspecial).Text()).isEmpty()) {
        sinControles(kEspecial);
        f.Especiales = txtFields(kEspecial).Text().split(QLatin1Char(','));
        f.ColumnaEspecial = EspecialName;
    }
    f.Familias = codigos(kFamilias);
    f.Marcas = codigos(kMarcas);
    f.Proveedores = codigos(kProveedores);
    f.Rubros = codigos(kRubros);
    if (conArticulos && FiltroArticulos)
        f.Articulos = codigos(kArticulos);
    f.SinComodato = SinComodato;
    CondicionesFiltroCarga(f);   // refuses now what no selection could take later

    if (!mProponerFamilias)
        FiltrosFamilias = false;
    Filtro = f;
    return f;
}

void FrmFiltrosCarga::cmdAceptar_Click() {
    try {
        ArmarFiltroCarga(true);
    } catch (const RechazoCampo& r) {
        RechazarCampo(r);
        return;   // the dialog stays, so the field can be corrected
    } catch (const ErrorVB& e) {
        gUtil().ReportarError(e, QStringLiteral("FrmFiltrosCarga.cmdAceptar_Click"));
        return;   // the dialog stays, so the field can be corrected
    }
    accept();
}

void FrmFiltrosCarga::cmdFiltrosFlias_Click() {
    FiltrosFamilias = true;
    mProponerFamilias = true;
    cmdAceptar_Click();
}

void FrmFiltrosCarga::cmdCancelar_Click() { reject(); }

void FrmFiltrosCarga::reject() {
    // The texts stay in the fields; SinComodato, FiltroArticulos and EspecialName are the caller's.
    Cancelar = true;
    Filtro = FiltroCarga();
    FiltrosFamilias = false;
    FiltroEspecial = false;
    mProponerFamilias = false;
    FormularioVB::reject();
}

void FrmFiltrosCarga::cmdConsultar_Click() {
    TextBox* campo = mCampoActivo;
    if (!campo || campo->Tag().isEmpty())
        return;

    if (const ConsultaCampo* c = BuscarConsulta(campo->Tag())) {
        try {
            ListaSeleccion& lista = gConsultas();
            const ModoListaGuardado modo(lista);
            // The articles offered are those that meet the other fields.
            const QString fuente = c->fuente ? QString::fromLatin1(c->fuente)
                                             : SqlListaArticulosFiltro(ArmarFiltroCarga(false));
            lista.MultiSeleccion = true;
            lista.CampoClave = QString::fromLatin1(c->campoClave);
            lista.Mostrar(fuente, nullptr, TituloDeLista(QString::fromLatin1(c->tabla)), QString(), QString(), QString(),
                          c->bandera ? 1 : 0, campo->Text());
            if (const auto& elegidos = lista.Seleccionados()) {
                QStringList valores;
                for (const QString& v : *elegidos)
                    valores << vb::Trim(v);
                campo->Text(valores.join(QLatin1String(c->separador)));
            }
        } catch (const RechazoCampo& r) {
            RechazarCampo(r);
            return;
        } catch (const ErrorVB& e) {
            gUtil().ReportarError(e, QStringLiteral("FrmFiltrosCarga.cmdConsultar_Click"));
            return;
        }
    }

    // Back to the field, then on to the next one as Enter does.
    if (!isVisible() || !campo->Widget()->isVisible())
        return;
    if (!isActiveWindow())
        activateWindow();
    campo->SetFocus();
    int tecla = vb::vbKeyReturn;
    txtFields_KeyDown(campo->Index(), tecla, 0);
}

void FrmFiltrosCarga::RechazarCampo(const RechazoCampo& r) {
    ServicioMensajes::MsgBox(r.mensaje, vb::vbOKOnly | vb::vbExclamation, Titulo);
    if (isVisible() && txtFields(r.indice).Widget()->isVisible())
        txtFields(r.indice).SetFocus();
}

std::optional<FiltroCarga> PedirFiltroCarga(std::unique_ptr<FrmFiltrosCarga>& dialogo, QWidget* padre) {
    if (!dialogo)
        dialogo = std::make_unique<FrmFiltrosCarga>(padre);
    dialogo->SinComodato = true;
    dialogo->Show(vb::vbModal);
    if (dialogo->Cancelar)
        return std::nullopt;
    FiltroCarga filtro = dialogo->Filtro;
    dialogo.reset();
    return filtro;
}
