// The relvanta window's commands over many rows: the insertion buttons of the footer, re-pricing, copying a
// cell down the selection and deleting the selected rows. While one of them runs the window takes no other
// of them, and user input to the window is blocked (the runs' progress windows keep their cancel buttons).
#include "survey/frmRelvanta.h"

#include "core/AccesoDatos.h"
#include "components/Utilidades.h"
#include "components/VentanaProgreso.h"
#include "framework/ModGlobal.h"
#include "grid/QvDbGrid.h"
#include "platform/ControlesBase.h"
#include "core/Errores.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "survey/ActualizaPrecios.h"
#include "vouchers/totals/ClasesPrecio.h"
#include "survey/FrmFiltrosCarga.h"
#include "survey/InsercionMasiva.h"
#include "vouchers/totals/clsTotales.h"

#include <QPointer>

#include <limits>
#include <utility>

namespace {

namespace Col = DatosRelvanta::Columna;

const QString kCrLf = QStringLiteral("\r\n");
const QString kTituloAtencion = QStringLiteral("Atención!");
const QString kTituloUsuario = QStringLiteral("Aviso al Usuario");
const QString kProcesoFinalizado = QStringLiteral("Proceso Finalizado!!!");
const QString kPreguntaCompletar = QStringLiteral("Muy importante...") + kCrLf +
                                   QStringLiteral("Esta opcion copia el contenido el primer campo seleccionado, al "
                                                  "resto de los campos seleccionados") +
                                   kCrLf + QStringLiteral("-Esta seguro de Continuar...?");
const QString kPreguntaEliminar =
    QStringLiteral("Se eliminarán de la relvanta las filas seleccionadas.") + kCrLf + QStringLiteral("-Esta seguro de Continuar...?");
const QString kTituloEliminando = QStringLiteral("Eliminando Registros!!!");
const QString kNoSeEliminaron = QStringLiteral("No se eliminaron las filas.");
const QString kCompletarFinalizada = QStringLiteral("No puede modificar una relvanta finalizada!!!");
const QString kSinClases =
    QStringLiteral("Las clases de precio de la relvanta no están bien configuradas: no se puede realizar la operación.");

// Marks the window busy and keeps the user's hands off it while a run goes; both end with the guard.
class ProcesoVentana {
public:
    ProcesoVentana(bool& enCurso, QWidget* ventana) : enCurso_(enCurso), bloqueo_({ventana}) { enCurso_ = true; }
    ~ProcesoVentana() { enCurso_ = false; }
    ProcesoVentana(const ProcesoVentana&) = delete;
    ProcesoVentana& operator=(const ProcesoVentana&) = delete;

private:
    bool& enCurso_;
    BloqueoEntrada bloqueo_;
};

// The columns whose cells copy down stores: the comment and the competitors' prices.
std::optional<DatosRelvanta::ColumnaEditable> ColumnaCopiable(int columna) {
    using C = DatosRelvanta::ColumnaEditable;
    for (C c : {C::Comentario, C::Relvanta1, C::Relvanta2, C::Relvanta3})
        if (DatosRelvanta::ColumnaDeGrilla(c) == columna)
            return c;
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Shared pieces

QStringList frmRelvanta::ArticulosPendientes() const {
    QStringList r;
    const FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    if (g.Cols() <= Col::Id)
        return r;
    for (int f = g.FixedRows(); f < g.Rows(); ++f) {
        const QString codigo = vb::Trim(g.TextMatrix(f, Col::IdArticulo));
        if (!codigo.isEmpty() && vb::Trim(g.TextMatrix(f, Col::Id)).isEmpty())
            r << codigo;
    }
    return r;
}

bool frmRelvanta::FinalizadaAntesDeEscribir(const QString& queNoSeHizo) {
    const auto numero = NumeroEnCampo();
    if (!numero)
        return false;
    bool finalizada = false;
    try {
        finalizada = DatosRelvanta::RelvantaFinalizada(gDatos(), *numero);
    } catch (const ErrorVB& e) {
        gUtil().ReportarError(e);
        return true;   // not known to be open: nothing is changed
    }
    if (finalizada && !lblFinalizada->Visible())
        AvisarFinalizadaEnOtra(queNoSeHizo);
    return finalizada;
}

void frmRelvanta::AvisarFinalizadaEnOtra(const QString& queNoSeHizo) {
    ServicioMensajes::MsgBox(DatosRelvanta::AvisoFinalizadaEnOtra(NumeroEnCampo().value_or(0), queNoSeHizo),
                             vb::vbOKOnly | vb::vbExclamation, TituloAviso);
    MostrarFinalizada();
}

void frmRelvanta::MostrarFinalizada() {
    QvDbGrid1->TxtEdit->Visible(false);
    lblFinalizada->Visible(true);
}

void frmRelvanta::RecargarGrilla(int pagina) {
    // Counts the rows again and loads that page (or the last) at once.
    QvDbGrid1->CargarPaginas(pagina > 0 ? pagina : std::numeric_limits<int>::max());
    QvDbGrid1->AsignarOrdinal();
}

bool frmRelvanta::PuedeCorrerProceso(const QString& sinCargar, const QString& titulo) {
    if (!QvDbGrid1->MsFlexGrid->Enabled()) {
        // Header mode: the number is not reserved yet, no row may be stored under it.
        ServicioMensajes::MsgBox(sinCargar, vb::vbOKOnly | vb::vbExclamation, titulo);
        return false;
    }
    if (!mClases) {
        ServicioMensajes::MsgBox(kSinClases, vb::vbOKOnly | vb::vbCritical, TituloAviso);
        return false;
    }
    return ConfirmarEdicionPendiente();
}

// ---------------------------------------------------------------------------------------------------
// Bulk insertion

void frmRelvanta::CmdOpcion_Click(int Index) {
    if (mProcesoEnCurso || !CmdOpcion.Existe(Index))
        return;
    const auto modo = ModoDeOpcion(CmdOpcion(Index).Tag());
    if (!modo)
        return;
    if (!PuedeCorrerProceso(TextosInsercion::NumeroInvalido, TextosInsercion::TituloUsuario))
        return;

    const RelvantaDestino destino{EncabezadoVentana(), ListaElegida(), *mClases};
    OpcionesInsercion op;
    op.ArticulosPendientes = ArticulosPendientes();
    op.AlAvanzar = AlAvanzarProceso;

    QPointer<frmRelvanta> yo(this);
    ResultadoInsercion r;
    EjecutarPasos(
        {{[&] {
            switch (*modo) {
            case ModoInsercion::Filtros: {
                if (!mFiltrosCarga)
                    mFiltrosCarga = std::make_shared<std::unique_ptr<FrmFiltrosCarga>>();
                const auto filtro = PedirFiltroCarga(*mFiltrosCarga, this);
                if (!filtro || !yo)
                    return;
                ProcesoVentana p(mProcesoEnCurso, this);
                r = InsertarConFiltros(destino, *filtro, mTotales, op);
                break;
            }
            case ModoInsercion::MasVendidos: {
                const auto n = PedirCantidadMasVendidos();
                if (!n)
                    return;
                ProcesoVentana p(mProcesoEnCurso, this);
                r = InsertarMasVendidos(destino, *n, GrupoStockElegido(), mTotales, op);
                break;
            }
            case ModoInsercion::OtraRelvanta: {
                const auto otra = ElegirOtraRelvanta();
                if (!otra)
                    return;
                ProcesoVentana p(mProcesoEnCurso, this);
                r = InsertarDeOtraRelvanta(destino, *otra, mTotales, op);
                break;
            }
            }
        }},
         {[&] {
             if (yo && r.FinalizadaEnOtra)
                 MostrarFinalizada();
             if (yo && r.Insertados > 0)
                 RecargarGrilla(0);
         }},
         {[&] {
             // A run that reached its closing message leaves an empty last row to type the next code in.
             if (!yo || r.Mensaje.isEmpty() || r.FinalizadaEnOtra)
                 return;
             AgregarFilaVacia();
             QvDbGrid1->AsignarOrdinal();
         }}},
        gUtil().Servicio(QStringLiteral("CmdOpcion_Click")));
}

// ---------------------------------------------------------------------------------------------------
// Re-pricing

void frmRelvanta::CmdActualizaPrecios_Click() {
    if (mProcesoEnCurso)
        return;
    if (!PuedeCorrerProceso(TextosActualizaPrecios::NumeroInvalido, TextosActualizaPrecios::TituloFinalizado))
        return;
    const RelvantaDestino destino{EncabezadoVentana(), ListaElegida(), *mClases};
    OpcionesActualizaPrecios op;
    op.AlAvanzar = AlAvanzarProceso;
    QPointer<frmRelvanta> yo(this);
    ResultadoActualizaPrecios r;
    EjecutarPasos({{[&] {
                       ProcesoVentana p(mProcesoEnCurso, this);
                       r = ActualizarPreciosRelvanta(destino, mTotales, op);
                   }},
                   {[&] {
                       if (yo && r.FinalizadaEnOtra)
                           MostrarFinalizada();
                       if (yo && !r.Actualizados.empty())
                           RecargarGrilla(QvDbGrid1->PaginaActual());
                   }}},
                  gUtil().Servicio(QStringLiteral("CmdActualizaPrecios_Click")));
}

// ---------------------------------------------------------------------------------------------------
// Copy down

void frmRelvanta::cmdCompletar_Click() {
    if (mProcesoEnCurso)
        return;
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    if (!g.Enabled())
        return;
    if (lblFinalizada->Visible()) {
        ServicioMensajes::MsgBox(kCompletarFinalizada, vb::vbOKOnly | vb::vbExclamation, TituloAviso);
        return;
    }
    if (FinalizadaAntesDeEscribir(QStringLiteral("No se copió nada.")))
        return;
    if (ServicioMensajes::MsgBox(kPreguntaCompletar, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1,
                                 kTituloAtencion) != vb::vbYes)
        return;
    // A text left in the editor is no part of the copy: it is stored or dropped first, as the user says.
    if (!ConfirmarEdicionPendiente())
        return;

    const int filaActual = g.Row();
    const int colActual = g.Col();
    const int filaFin = g.RowSel();
    const auto columna = ColumnaCopiable(colActual);
    QPointer<frmRelvanta> yo(this);
    if (columna && filaActual >= g.FixedRows()) {
        const QString texto = g.TextMatrix(filaActual, colActual);
        TextBox& editor = *QvDbGrid1->TxtEdit;
        ProcesoVentana p(mProcesoEnCurso, this);
        mCopiando = true;
        mRecargarAlTerminar = false;
        for (int f = filaActual; f <= filaFin && f < g.Rows(); ++f) {
            // Each copy is validated and stored as Enter stores a typed text (what a price cell shows reads back
            // as its value); a refused one is told, its cell keeps what is stored, and the copy goes on.
            // The cell keeps what it shows until the save: a cell that already shows the text is not written.
            g.Row(f);
            g.Col(colActual);
            editor.DataField(DatosRelvanta::NombreColumna(*columna));
            editor.Text(texto);
            // The rows below take the copy as the clerk's entry; the source row is passed over.
            mEditorDelOperador = f != filaActual;
            EjecutarPasos({{[&] {
                              if (!GuardarCeldaEditada())
                                  QvDbGrid1->TxtEdit->Visible(false);
                          }}},
                          gUtil().Servicio(QStringLiteral("Aviso al operador")));
            DoEventsSinEntrada();
            if (!yo)
                return;
            if (lblFinalizada->Visible())
                break;   // another workstation finalized it: told once, nothing more is stored
        }
        mCopiando = false;
        editor.Visible(false);
        // A row deleted meanwhile was told: the page now shows what is stored.
        if (std::exchange(mRecargarAlTerminar, false))
            EjecutarPasos({{[this] { QvDbGrid1->CargarPaginas(); }}}, gUtil().Servicio(QStringLiteral("cmdCompletar_Click")));
        g.Col(colActual);
        if (filaActual < g.Rows())
            g.Row(filaActual);
    }
    ServicioMensajes::MsgBox(kProcesoFinalizado, vb::vbOKOnly | vb::vbInformation, kTituloUsuario);
}

// ---------------------------------------------------------------------------------------------------
// Deleting the selected rows

void frmRelvanta::EliminarFilasSeleccionadas() {
    if (mProcesoEnCurso)
        return;
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    const auto numero = NumeroEnCampo();
    if (!g.Enabled() || !numero || g.Cols() <= Col::Id)
        return;
    // The Delete key does nothing on a relvanta shown finalized; one finalized elsewhere meanwhile is told.
    if (lblFinalizada->Visible() || FinalizadaAntesDeEscribir(kNoSeEliminaron))
        return;
    const int desde = qMin(g.Row(), g.RowSel());
    const int hasta = qMax(g.Row(), g.RowSel());
    QList<qlonglong> ids;
    for (int f = qMax(desde, g.FixedRows()); f <= hasta && f < g.Rows(); ++f) {
        bool ok = false;
        const qlonglong id = vb::Trim(g.TextMatrix(f, Col::Id)).toLongLong(&ok);
        if (ok && id > 0)
            ids << id;
    }
    if (ServicioMensajes::MsgBox(kPreguntaEliminar, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2,
                                 kTituloAtencion) != vb::vbYes)
        return;
    // The text in the editor belongs to a row that may go: dropped.
    QvDbGrid1->TxtEdit->Visible(false);

    ProcesoVentana p(mProcesoEnCurso, this);
    const int pagina = QvDbGrid1->PaginaActual();
    bool finalizada = false;
    EjecutarPasos({{[&] {
                      if (ids.isEmpty())
                          return;
                      gProgreso().Abrir(kTituloEliminando, false);
                      try {
                          AccesoDatos& d = gDatos();
                          TransaccionDatos t(d);
                          long borradas = 0;
                          for (qlonglong id : ids) {
                              long filas = 0;
                              d.Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = ? AND IdRelvanta = ?") +
                                             DatosRelvanta::CondicionSinFinalizar(),
                                         {id, *numero, *numero}, &filas);
                              borradas += filas;
                          }
                          // Rows deleted meanwhile meet nothing too; a relvanta finalized meanwhile meets nothing.
                          finalizada = borradas == 0 && DatosRelvanta::RelvantaFinalizada(d, *numero);
                          t.Confirmar();
                      } catch (...) {
                          gProgreso().Cerrar();
                          throw;
                      }
                      gProgreso().Cerrar();
                  }}},
                  gUtil().Servicio());
    if (finalizada) {
        AvisarFinalizadaEnOtra(kNoSeEliminaron);
        return;
    }
    // The grid shows what is stored now; rows appended and never stored go with the reload.
    try {
        RecargarGrilla(pagina);
        g.ColWidth(Col::Id, 0);
    } catch (const ErrorVB& e) {
        gUtil().ReportarError(e);
    }
}
