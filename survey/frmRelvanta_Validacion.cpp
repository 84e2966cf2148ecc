// The relvanta window's field validation: the number field and the article code typed into the grid's
// editor box (in the master, not lent on loan, not already in the grid; the row then filled with its
// description, own price and offer), and the header boxes' focus, keys and check on leaving.
#include "survey/frmRelvanta.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "framework/ModGlobal.h"
#include "grid/QvDbGrid.h"
#include "core/Errores.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "survey/InsercionMasiva.h"
#include "survey/PreciosRelvanta.h"

namespace {

namespace Col = DatosRelvanta::Columna;

constexpr long kVerdeOferta = vb::RGB(192, 255, 192);
constexpr long kBlanco = vb::RGB(255, 255, 255);
constexpr long kFocoEncabezado = vb::RGB(255, 255, 192);

const QString kArticuloInexistente = QStringLiteral("Articulo inexistente");
const QString kArticuloDuplicado = QStringLiteral("Articulo duplicado en la carga");
const QString kSinNumero = QStringLiteral("Debe ingresar un Numero!!!");
const QString kSoloDigitos = QStringLiteral("El N° de Relvanta se escribe solo con dígitos (sin blancos, letras ni signos).");

struct ArticuloLeido {
    QString IdArticulo, Descripcion, Presentacion, Marca;
};

// The article as a typed code names it: in the master and not lent on loan.
std::optional<ArticuloLeido> LeerArticulo(const QString& codigo) {
    Recordset rs;
    gDatos().ObtenerRecordset(SqlArticuloCargable(), {codigo}, rs, 0, 1);
    if (!rs.HayFila())
        return std::nullopt;
    return ArticuloLeido{rs.Texto(QStringLiteral("IdArticulo")), rs.Texto(QStringLiteral("Descripcion")),
                         rs.Texto(QStringLiteral("Presentacion")), rs.Texto(QStringLiteral("marca"))};
}

// Whether the user may take over a number another workstation holds.
bool EsAdministrador() {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT Administrador FROM ta_usuarios WHERE NOMBRE = ?"), {gUsuario}, rs, 0, 1);
    return rs.HayFila() && rs.Valor(0).toInt() != 0;
}

}  // namespace

bool frmRelvanta::ExisteArticuloEnGrid(const QString& Articulo, int Fila, int& FilaEncontrada) const {
    const FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    const QString buscado = vb::Trim(Articulo);
    if (buscado.isEmpty() || g.Cols() <= Col::IdArticulo)
        return false;
    for (int r = 1; r < g.Rows(); ++r) {
        if (r == Fila)
            continue;
        if (vb::Trim(g.TextMatrix(r, Col::IdArticulo)).compare(buscado, Qt::CaseInsensitive) == 0) {
            FilaEncontrada = r;
            return true;
        }
    }
    return false;
}

void frmRelvanta::CampoValida(TextBox& Texto, bool& xNumero) {
    (void)xNumero;
    mHuboError = false;
    const QString texto = vb::Trim(Texto.Text());
    const QString campo = vb::Trim(Texto.DataField());
    QString mensaje;
    try {
        if (campo.compare(QStringLiteral("idRelvanta"), Qt::CaseInsensitive) == 0) {
            if (texto.isEmpty()) {
                mensaje = kSinNumero;
                mHuboError = true;
            } else if (!ValidarNumeroRelvanta()) {
                mHuboError = true;
            }
        } else if (campo.compare(QStringLiteral("IDARTICULO"), Qt::CaseInsensitive) == 0 && !texto.isEmpty()) {
            ValidarArticulo(Texto, mensaje);
        }
    } catch (const ErrorVB& e) {
        // A failed read stores nothing: the article was not checked.
        gUtil().ReportarError(e, QStringLiteral("CAMPO_VALIDA"));
        mHuboError = true;
        return;
    }
    if (!mensaje.isEmpty())
        ServicioMensajes::MsgBox(mensaje, vb::vbOKOnly | vb::vbCritical, TituloAviso);
}

void frmRelvanta::ValidarArticulo(TextBox& Texto, QString& mensaje) {
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    const int fila = g.Row();
    const QString texto = vb::Trim(Texto.Text());
    const auto articulo = LeerArticulo(gUtil().AlinearCodigo(texto, 25));
    if (!articulo) {
        for (int c : {Col::IdArticulo, Col::DescripcionArticulo, Col::Presentacion, Col::Marca})
            g.TextMatrix(fila, c, QString());
        GuardarPrecioPropio(fila, QString(), std::nullopt);
        mensaje = kArticuloInexistente;
        mHuboError = true;
        return;
    }
    int encontrada = 0;
    if (ExisteArticuloEnGrid(texto, -1, encontrada)) {
        mensaje = kArticuloDuplicado;
        mHuboError = true;
        return;
    }
    // The own price first: a lookup that fails leaves the row as it was.
    PrecioPropio precio;
    if (mClases)
        precio = BuscaPrecioEnGrupo(articulo->IdArticulo, ProcesoMasivo::SeleccionDe(ListaElegida()), FechaCarga(),
                                    *mClases, mTotales);
    if (precio.SinCotizacion) {   // no price (the missing rate was said): the article is not taken at 0
        mHuboError = true;
        return;
    }
    g.TextMatrix(fila, Col::IdArticulo, articulo->IdArticulo);
    g.TextMatrix(fila, Col::DescripcionArticulo, articulo->Descripcion);
    g.TextMatrix(fila, Col::Presentacion, articulo->Presentacion);
    g.TextMatrix(fila, Col::Marca, articulo->Marca);
    // The own price is a value of the row's until it is stored with it; its cell shows it.
    GuardarPrecioPropio(fila, articulo->IdArticulo, mClases ? std::optional<Moneda>(precio.Precio) : std::nullopt);
    g.TextMatrix(fila, Col::Precio, mClases ? DatosRelvanta::TextoPrecio(precio.Precio) : QString());
    if (g.Cols() > Col::DatosOferta)
        g.TextMatrix(fila, Col::DatosOferta, precio.DatosOferta);
    // The code is stored as the master holds it.
    Texto.Text(articulo->IdArticulo);
    const int columna = g.Col();
    g.Col(Col::Precio);
    g.CellBackColor(vb::Trim(precio.DatosOferta).isEmpty() ? kBlanco : kVerdeOferta);
    g.Col(columna);
    LblDatosOferta->Caption(precio.DatosOferta);
}

// ---------------------------------------------------------------------------------------------------
// Header boxes

// The focus colour and the selection are a courtesy: a box that cannot show them is still typed into.
void frmRelvanta::txtFields_GotFocus(int Index) {
    EjecutarPasos({{[&] {
                      TextBox& t = txtFields(Index);
                      mCampoActivo = &t;
                      t.BackColor(kFocoEncabezado);
                      t.SelStart(0);
                      t.SelLength(t.Text().size());
                  }}},
                  PasarDeLargo);
}

void frmRelvanta::txtFields_LostFocus(int Index) {
    EjecutarPasos({{[&] { txtFields(Index).BackColor(kBlanco); }}}, PasarDeLargo);
}

void frmRelvanta::txtFields_KeyDown(int, int&, int) {}

void frmRelvanta::txtFields_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii == vb::vbKeyReturn) {
        KeyAscii = 0;
        MoverFoco();
        return;
    }
    // The number takes digits only: anything else typed, a blank too, is refused as it comes, with a word.
    if (Index == kNumero && KeyAscii >= 32 && (KeyAscii < '0' || KeyAscii > '9')) {
        KeyAscii = 0;
        ServicioMensajes::MsgBox(kSoloDigitos, vb::vbOKOnly | vb::vbExclamation, TituloAviso);
    }
}

void frmRelvanta::txtFields_MouseDown(int Index, int Button, int, double, double) {
    if (!txtFields.Existe(Index))
        return;
    mCampoActivo = &txtFields(Index);
    if (Button == vb::vbRightButton)
        cmdConsultar();
}

void frmRelvanta::txtFields_Validate(int Index, bool& Cancel) {
    // Only a new relvanta's number, typed in header mode, is checked on leaving; opening a stored one
    // leaves header mode, so the check does not run again under itself.
    if (Index != kNumero || !mCargado || !mNuevo || !txtFields(Index).Enabled())
        return;
    bool xNumero = true;
    try {
        CampoValida(txtFields(Index), xNumero);
        // A refused number keeps the focus until it is put right.
        if (mHuboError) {
            Cancel = true;
            return;
        }
        const qint32 numero = *NumeroEnCampo();
        txtFields(Index).Text(NumeroRelvanta::Formatear(numero));
        // Held numbers first, stored or not: one reserved elsewhere and not stored yet is that
        // workstation's new relvanta.
        mEditaAjena = false;
        // The number the window proposed: a new relvanta's unless it is stored and nobody loads it now (then it
        // opens, as typed). One another run took since is left to the load's reservation, which moves on past it;
        // the question would refuse the clerk over it. Its rows are read first: a run reserves before it stores.
        if (!mNumeroPropuesto.isEmpty() && txtFields(Index).Text() == mNumeroPropuesto) {
            if (RelvantaGuardada(numero) && !NumeroRelvanta::Bloquea(gDatos(), NumeroRelvanta::Titular(gDatos(), numero),
                                                                     PropietarioReserva()))
                AbrirRelvantaGuardada();
            return;
        }
        const QString titular = NumeroRelvanta::Titular(gDatos(), numero);
        if (NumeroRelvanta::Bloquea(gDatos(), titular, PropietarioReserva())) {
            const QString aviso = QStringLiteral("El usuario: ") + titular::ParaMostrar(titular) +
                                  QStringLiteral(", esta modificando este comprobante!\r\n");
            if (EsAdministrador()) {
                mEditaAjena = ServicioMensajes::MsgBox(aviso + QStringLiteral("Desea modificarlo?"),
                                                       vb::vbYesNo | vb::vbCritical | vb::vbDefaultButton2) == vb::vbYes;
            } else {
                ServicioMensajes::MsgBox(aviso + QStringLiteral("No puede modificarlo!"), vb::vbOKOnly | vb::vbCritical);
            }
            if (!mEditaAjena) {
                // A free number instead of the held one, checked like any other.
                ProponerNumeroRelvanta();
                mHuboError = true;
                Cancel = true;
                return;
            }
        }
        if (!RelvantaGuardada(numero))
            return;   // a new relvanta under that number (taken over when mEditaAjena)
        AbrirRelvantaGuardada();
    } catch (const ErrorVB& e) {
        gUtil().ReportarError(e, QStringLiteral("CAMPO_VALIDA"));
    }
}
