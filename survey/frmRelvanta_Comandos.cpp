// The relvanta window's commands: the load button, the toolbar's delete, save, report and cancel, the
// header validation before a save and the deletion batch; opening a stored relvanta; the grid's binding
// and its captions after each page load; and the save of the cell being edited, also when a command or
// the close leaves it.
#include "survey/frmRelvanta.h"

#include "core/AccesoDatos.h"
#include "components/TulvaBar.h"
#include "components/Utilidades.h"
#include "components/VentanaProgreso.h"
#include "framework/ModGlobal.h"
#include "grid/QvDbGrid.h"
#include "core/Errores.h"
#include "platform/Eventos.h"
#include "platform/FlexGrid.h"
#include "core/Prompt.h"
#include "core/Vb.h"
#include "platform/Twips.h"
#include "survey/RpRelvanta.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTableView>

namespace {

namespace Col = DatosRelvanta::Columna;
using DatosRelvanta::EstadoGuardado;

const QString kCrLf = QStringLiteral("\r\n");
constexpr long kVerdeOferta = vb::RGB(192, 255, 192);
// The grid's key column, appended by the paged grid after the SELECT's columns.
constexpr int kColClave = Col::Id + 1;

// The editable column a grid column shows (1 to 9); nothing for any other.
std::optional<DatosRelvanta::ColumnaEditable> ColumnaDeCelda(int columna) {
    using C = DatosRelvanta::ColumnaEditable;
    for (C c : {C::IdArticulo, C::DescripcionArticulo, C::Presentacion, C::Marca, C::Comentario, C::Precio, C::Relvanta1,
                C::Relvanta2, C::Relvanta3})
        if (DatosRelvanta::ColumnaDeGrilla(c) == columna)
            return c;
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Load button

bool frmRelvanta::RelvantaGuardada(qint32 numero) {
    Recordset rs;
    gDatos().ObtenerRecordset(QStringLiteral("SELECT TOP 1 ID FROM V_MV_RELVANTA WHERE IdRelvanta = ?"), {numero}, rs, 0,
                              1);
    return rs.HayFila();
}

void frmRelvanta::cmdFiltrar_Click() {
    EjecutarPasos(
        {{[this] {
            // The number is checked before anything is reserved or bound.
            if (!ValidarNumeroRelvanta())
                return;
            const qint32 numero = *NumeroEnCampo();
            // The number the window proposed asks for a new relvanta, whatever other runs did with it since: the
            // reservation settles it, moving on past a number held or stored meanwhile. Asked here first, the
            // answer could change before the reservation (another run storing the number in between), and the
            // user would be refused, or handed the other run's relvanta.
            const bool propuesto = mNuevo && !mEditaAjena && !mNumeroPropuesto.isEmpty() &&
                                   Campo(QStringLiteral("idRelvanta")).Text() == mNumeroPropuesto;
            // A stored number typed opens that relvanta (unless another workstation holds it), as the number
            // check does; reserving it would silently give a new relvanta under the next number.
            if (!propuesto && RelvantaGuardada(numero)) {
                if (!mEditaAjena) {
                    const QString titular = NumeroRelvanta::Titular(gDatos(), numero);
                    if (NumeroRelvanta::Bloquea(gDatos(), titular, PropietarioReserva())) {
                        ServicioMensajes::MsgBox(QStringLiteral("El usuario: ") + titular::ParaMostrar(titular) +
                                                     QStringLiteral(", esta modificando este comprobante!") + kCrLf +
                                                     QStringLiteral("No puede modificarlo!"),
                                                 vb::vbOKOnly | vb::vbCritical);
                        return;
                    }
                }
                AbrirRelvantaGuardada();
                return;
            }
            // Every row stores the load date and its offers are looked up on it: a date that is not a
            // real one ("31/02/20") is refused before anything is reserved.
            if (!FechaCarga().isValid()) {
                TextBox& fecha = Campo(QStringLiteral("FECHACARGA"));
                ServicioMensajes::MsgBox(QStringLiteral("La fecha de carga no es válida: \"") + vb::Trim(fecha.Text()) +
                                             QStringLiteral("\". Escriba una fecha como dd/mm/aa."),
                                         vb::vbOKOnly | vb::vbExclamation, TituloAviso);
                fecha.SetFocus();
                return;
            }
            // Header texts every row will store: one too long for its column is refused now, before a
            // number is reserved, rather than on the first row.
            if (const QString largo = DatosRelvanta::AvisoEncabezadoLargo(EncabezadoVentana()); !largo.isEmpty()) {
                ServicioMensajes::MsgBox(largo, vb::vbOKOnly | vb::vbExclamation, TituloAviso);
                return;
            }
            if (ListaElegida().EsSinLista()) {
                ServicioMensajes::MsgBox(DatosRelvanta::Textos::SinLista, vb::vbOKOnly | vb::vbCritical);
                if (dpdLista->ListCount() > 0)
                    dpdLista->ListIndex(0);
                return;
            }
            DetalleOn(true);
            if (mNuevo && !mEditaAjena && !ReservarNumeroRelvanta())
                return;
            // The reservation may have moved the number on.
            EnlazarGrilla(*NumeroEnCampo());
            cmdFiltrar->Enabled(false);
        }}},
        ServicioClick(QString()));
}

void frmRelvanta::EnlazarGrilla(qint32 numero) {
    const DatosRelvanta::ConsultaGrilla q = DatosRelvanta::ConsultaGrillaRelvanta(numero);
    QvDbGrid1->PrimaryKey(q.Clave);
    QvDbGrid1->SQL(q.Sql);
    QvDbGrid1->OcultarOrdenar(false);
    QvDbGrid1->LoadQvDBGrid();
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    for (int c : {Col::Id, kColClave})
        if (c < g.Cols())
            g.ColWidth(c, 0);
}

// After every page load: the hidden columns, the competitors' captions (the SELECT's aliases are fixed),
// and the own price in light green on the rows that have an offer.
void frmRelvanta::QvDbGrid1_PaginaCargada(int&) {
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    EjecutarPasos({{[&] {
        for (int c : {Col::DatosOferta, Col::Id, kColClave})
            if (c < g.Cols())
                g.ColWidth(c, 0);
    }}}, PasarDeLargo);
    // The comment and price cells from the stored values, before the widths are fitted to them.
    LeerValoresPagina();
    EjecutarPasos({{[&] {
        if (g.Cols() <= Col::Relvanta3 || g.Rows() <= 0)
            return;
        DatosRelvanta::PonerTitulosCompetidores(g, Campo(QStringLiteral("Competidor1")).Text(),
                                                Campo(QStringLiteral("Competidor2")).Text(),
                                                Campo(QStringLiteral("Competidor3")).Text());
        // The widths were fitted to the SELECT's aliases: fitted again, and never narrower than the name
        // (the fitting takes off a little from long texts), so each name is read whole.
        if (QvDbGrid1->AnchoColFijo())
            return;
        QvDbGrid1->AjustarColumnas();
        const QHeaderView* cabecera = g.Vista()->horizontalHeader();
        const int margen = 2 * cabecera->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, cabecera) + 2;
        for (int c : {Col::Relvanta1, Col::Relvanta2, Col::Relvanta3}) {
            const int px = QFontMetrics(cabecera->font()).horizontalAdvance(g.TextMatrix(0, c)) + margen;
            if (g.ColWidth(c) > 0 && g.ColWidth(c) < PixelesATwipsX(px))
                g.ColWidth(c, PixelesATwipsX(px));
        }
    }}}, PasarDeLargo);
    EjecutarPasos({{[&] {
        if (g.Cols() <= Col::DatosOferta)
            return;
        for (int r = 1; r < g.Rows(); ++r) {
            if (vb::Trim(g.TextMatrix(r, Col::DatosOferta)).isEmpty())
                continue;
            g.Row(r);
            g.Col(Col::Precio);
            g.CellBackColor(kVerdeOferta);
        }
    }}}, PasarDeLargo);
}

// ---------------------------------------------------------------------------------------------------
// Opening a stored relvanta

void frmRelvanta::AbrirRelvantaGuardada() {
    const auto numero = NumeroEnCampo();
    if (!numero) {
        ValidarNumeroRelvanta();
        return;
    }
    mNuevo = false;
    cmdFiltrar->Enabled(true);
    DetalleOn(false);
    TulvaBar1->grabarenabled(true);
    AsignarDatos();
    Campo(QStringLiteral("idRelvanta")).Text(NumeroRelvanta::Formatear(*numero));
}

void frmRelvanta::AsignarDatos() {
    const auto numero = NumeroEnCampo();
    if (!numero) {
        ValidarNumeroRelvanta();
        return;
    }
    // Its errors go to the error reporter as "Asignar Datos"; a read that did not happen opens nothing.
    const DatosRelvanta::RelvantaGuardada leida = DatosRelvanta::LeerEncabezado(gDatos(), *numero);
    if (leida.Estado == DatosRelvanta::EstadoLectura::Fallo)
        return;
    lblFinalizada->Visible(false);
    cmdFiltrar->Enabled(false);
    bool conLista = true;
    if (leida.Estado == DatosRelvanta::EstadoLectura::Encontrada) {
        const DatosRelvanta::EncabezadoRelvanta& e = leida.Encabezado;
        conLista = DatosRelvanta::ElegirListaDeRelvanta(*dpdLista, e);
        Campo(QStringLiteral("FECHACARGA")).Text(e.FechaCarga.isValid() ? vb::FechaCorta(e.FechaCarga) : e.FechaCargaTexto);
        Campo(QStringLiteral("Competidor1")).Text(e.Competidor1);
        Campo(QStringLiteral("Competidor2")).Text(e.Competidor2);
        Campo(QStringLiteral("Competidor3")).Text(e.Competidor3);
        Campo(QStringLiteral("Observaciones")).Text(e.Observaciones);
        lblFinalizada->Visible(e.Finalizada);
        TulvaBar1->cancelarenabled(false);
    }
    EjecutarPasos({{[&] { EnlazarGrilla(*numero); }}}, gUtil().Servicio(QStringLiteral("Asignar Datos")));
    DetalleOn(true);
    // With its list or group gone, one must be chosen before finalizing, re-pricing or inserting.
    if (!conLista)
        dpdLista->Enabled(true);
}

// ---------------------------------------------------------------------------------------------------
// Toolbar

void frmRelvanta::TulvaBar1_Borrar() {
    if (mNuevo)
        return;
    if (!ConfirmarEdicionPendiente())
        return;
    if (lblFinalizada->Visible()) {
        ServicioMensajes::MsgBox(DatosRelvanta::Textos::RelvantaFinalizada, vb::vbOKOnly | vb::vbCritical);
        return;
    }
    if (ServicioMensajes::MsgBox(QStringLiteral("Esta seguro que desea eliminar la Relvanta?"),
                                 vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2) != vb::vbYes)
        return;
    mBorrar = true;
    mGrabando = true;
    EjecutarPasos({{[this] { ActualizarDatos(); }},
                   {[this] {
                       if (lblFinalizada->Visible()) {   // not deleted: another workstation finalized it
                           mBorrar = false;
                           return;
                       }
                       Inicializa();
                   }}},
                  ServicioClick(QStringLiteral("TulvaBar1_click")));
    mGrabando = false;
}

void frmRelvanta::TulvaBar1_Grabar() {
    const QString numero = Campo(QStringLiteral("idRelvanta")).Text();
    if (lblFinalizada->Visible()) {
        ServicioMensajes::MsgBox(QStringLiteral("La Relvanta ") + numero + kCrLf + QStringLiteral("Se encuentra Finalizada.") +
                                     kCrLf + QStringLiteral("Imposible Guardar!"),
                                 vb::vbOKOnly | vb::vbInformation, QStringLiteral("Imposible Guardar"));
    } else if (ConfirmarEdicionPendiente()) {
        QString pregunta = QStringLiteral("¿Está seguro que desea Grabar la Relvanta: ") + numero + QStringLiteral(" ?");
        if (ChkFinalizar->Value() == vb::vbChecked)
            pregunta += kCrLf + QStringLiteral(" Se actualizara el precio Relvanta de") + kCrLf +
                        QStringLiteral("La lista de precios para los articulos Seleccionados");
        if (ServicioMensajes::MsgBox(pregunta, vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton1,
                                     QStringLiteral("ATENCIÓN")) == vb::vbYes) {
            mGrabando = true;
            bool xNumero = true;
            EjecutarPasos({{[&] {
                              if (!DatosValidos(xNumero))
                                  return;
                              ActualizarDatos();
                              if (mHuboError)
                                  return;
                              // The relvanta is left: its number is no longer held by this workstation.
                              EjecutarPasos({{[this] { LiberarReservas(); }}}, PasarDeLargo);
                              Inicializa();
                          }}},
                          ServicioClick(QStringLiteral("TulvaBar1_click")));
            mGrabando = false;
        }
    }
    EjecutarPasos({{[this] { txtFields(IndiceCampo(QStringLiteral("idRelvanta"))).SetFocus(); }}}, PasarDeLargo);
}

void frmRelvanta::TulvaBar1_Reporte() {
    if (!ConfirmarEdicionPendiente())
        return;
    mReporte = ReporteRelvanta;
    MostrarReporteRelvanta(Campo(QStringLiteral("idRelvanta")).Text(), this);
}

void frmRelvanta::TulvaBar1_Cancelar() {
    if (ServicioMensajes::MsgBox(QStringLiteral("¿Realmente desea abandonar la carga de datos?"),
                                 vb::vbYesNo | vb::vbQuestion | vb::vbDefaultButton2,
                                 QStringLiteral("Aviso al Operador")) != vb::vbYes)
        return;
    // Leaving the load drops what the editor holds, as the user just confirmed.
    EjecutarPasos({{[this] { QvDbGrid1->TxtEdit->Visible(false); }}}, PasarDeLargo);
    EjecutarPasos({{[this] { LiberarReservas(); }},
                   {[this] { Inicializa(); }},
                   {[this] { AbrirRecordset(mTablaActiva); }},
                   {[this] { txtFields(IndiceCampo(QStringLiteral("idRelvanta"))).SetFocus(); }},
                   {[this] { TulvaBar1->cerrarenabled(false); }}},
                  ServicioClick(QStringLiteral("TulvaBar1_click")));
}

bool frmRelvanta::DatosValidos(bool& xNumero) {
    mHuboError = false;
    for (TextBox* t : txtFields.Elementos()) {   // in index order
        CampoValida(*t, xNumero);
        if (mHuboError)
            break;
    }
    return !mHuboError;
}

void frmRelvanta::ActualizarDatos() {
    mHuboError = false;
    if (lblFinalizada->Visible() || !mBorrar) {
        ServicioMensajes::MsgBox(QStringLiteral("No se detectaron movimientos.") + kCrLf +
                                     QStringLiteral("Imposible generar La Preparacion."),
                                 vb::vbOKOnly | vb::vbInformation, QStringLiteral("Aviso al Usuario"));
        return;
    }
    const auto numero = NumeroEnCampo();
    if (!numero) {
        ValidarNumeroRelvanta();
        mHuboError = true;
        return;
    }
    // Rows and reservation go in one transaction; a refusal leaves both.
    const DatosRelvanta::ResultadoBorrado r = DatosRelvanta::BorrarRelvanta(*numero);
    // Left on an error (the reporter answered Abort): the shared progress window closes too.
    if (r.Estado == DatosRelvanta::EstadoBorrado::Abandonada)
        EjecutarPasos({{[] { gProgreso().Cerrar(); }}}, PasarDeLargo);
    // Finalized meanwhile by another workstation (told): the window shows it so.
    if (r.Estado == DatosRelvanta::EstadoBorrado::Finalizada)
        MostrarFinalizada();
    mHuboError = !r.Borrada();
}

// ---------------------------------------------------------------------------------------------------
// Saving the edited cell

DatosRelvanta::EncabezadoRelvanta frmRelvanta::EncabezadoVentana() const {
    DatosRelvanta::EncabezadoRelvanta e;
    e.IdRelvanta = NumeroEnCampo().value_or(0);
    e.FechaCarga = FechaCarga();
    e.Competidor1 = Campo(QStringLiteral("Competidor1")).Text();
    e.Competidor2 = Campo(QStringLiteral("Competidor2")).Text();
    e.Competidor3 = Campo(QStringLiteral("Competidor3")).Text();
    e.Observaciones = Campo(QStringLiteral("Observaciones")).Text();
    e.Usuario = gUsuario;
    return e;
}

DatosRelvanta::EstadoGuardado frmRelvanta::UpdateaCampo(TextBox& Texto) {
    const auto columna = DatosRelvanta::ColumnaPorDataField(Texto.DataField());
    if (!columna)
        return EstadoGuardado::ColumnaInvalida;
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    int fila = 0;
    DatosRelvanta::FilaGrilla actual;
    try {
        fila = g.Row();
        actual = FilaConValores(fila);
    } catch (const ErrorVB& e) {
        // A cell outside the grid ends the save silently.
        if (e.Numero != ErrNum::SubindiceNoValido)
            throw;
        mHuboError = true;
        return EstadoGuardado::Fallo;
    }
    const QString texto = Texto.Text();
    const DatosRelvanta::ResultadoGuardado r = DatosRelvanta::UpdateaCampo(gDatos(), EncabezadoVentana(), ListaElegida(),
                                                                           actual, *columna, texto, {}, OrigenEditor());
    // The cell shows what is stored (before the ordinals give the grid the focus: the grid taking it closes the
    // editor, and an editor that still differs from its cell would be saved a second time).
    const auto mostrar = [&] {
        if (r.Valores)
            GuardarValoresFila(fila, *r.Valores);
        if (*columna == DatosRelvanta::ColumnaEditable::IdArticulo && r.Estado != EstadoGuardado::SinCambios)
            g.TextMatrix(fila, Col::IdArticulo, texto);
        MostrarValoresFila(fila);
        if (ValoresDeFila(fila) || *columna == DatosRelvanta::ColumnaEditable::IdArticulo)
            Texto.Text(g.TextMatrix(fila, DatosRelvanta::ColumnaDeGrilla(*columna)));
    };
    switch (r.Estado) {
    case EstadoGuardado::Insertada:
        g.TextMatrix(fila, Col::Id, QString::number(r.Id));
        if (kColClave < g.Cols())
            g.TextMatrix(fila, kColClave, QString::number(r.Id));
        if (!r.Valores)
            g.TextMatrix(fila, DatosRelvanta::ColumnaDeGrilla(*columna), texto);
        mostrar();
        DoEventsSinEntrada();
        break;
    case EstadoGuardado::Actualizada:
    case EstadoGuardado::SinCambios:
        mostrar();
        break;
    case EstadoGuardado::CambiadaEnOtra:
        // The clerk kept what another workstation stored: the cell shows it, the typed text is dropped (the
        // question named it).
        mostrar();
        return r.Estado;
    case EstadoGuardado::ArticuloRepetido:
        g.TextMatrix(fila, Col::IdArticulo, QString());
        Texto.Text(QString());
        mHuboError = true;
        return r.Estado;
    case EstadoGuardado::FilaInexistente:
        // The user was told; the page shows what is stored now, the row's text gone with the row.
        QvDbGrid1->TxtEdit->Visible(false);
        if (mCopiando)
            mRecargarAlTerminar = true;
        else
            QvDbGrid1->CargarPaginas();
        return r.Estado;
    case EstadoGuardado::Finalizada:
        // The user was told; the cell shows what is stored, and the window the relvanta finalized.
        QvDbGrid1->TxtEdit->Visible(false);
        MostrarValoresFila(fila);
        MostrarFinalizada();
        return r.Estado;
    case EstadoGuardado::ColumnaInvalida:
        return r.Estado;
    case EstadoGuardado::ImporteInvalido:
    case EstadoGuardado::TextoLargo:
    case EstadoGuardado::SinLista:
    case EstadoGuardado::EncabezadoInvalido:
    case EstadoGuardado::Fallo:
        mHuboError = true;
        return r.Estado;
    }
    DoEventsSinEntrada();
    QvDbGrid1->AsignarOrdinal();
    return r.Estado;
}

bool frmRelvanta::EdicionPendiente() const {
    const TextBox& editor = *QvDbGrid1->TxtEdit;
    if (!editor.Visible())
        return false;
    // What the clerk typed is pending even when the cell shows the same: the row may hold another value now.
    if (mEditorDelOperador)
        return true;
    const FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    try {
        return editor.Text() != g.TextMatrix(g.Row(), g.Col());
    } catch (const ErrorVB&) {
        return !editor.Text().isEmpty();
    }
}

bool frmRelvanta::ConfirmarEdicionPendiente(bool descartarRechazado) {
    if (!EdicionPendiente())
        return true;
    const int r = ServicioMensajes::MsgBox(QStringLiteral("La celda que se está editando tiene un texto sin guardar:") +
                                               kCrLf + QLatin1Char('"') + QvDbGrid1->TxtEdit->Text() + QLatin1Char('"') +
                                               kCrLf + QStringLiteral("¿Desea guardarlo?"),
                                           vb::vbYesNoCancel | vb::vbQuestion | vb::vbDefaultButton1, TituloAviso);
    if (r == vb::vbYes) {
        if (GuardarCeldaEditada())
            return true;
        if (!descartarRechazado)
            return false;
        QvDbGrid1->TxtEdit->Visible(false);
        return true;
    }
    if (r == vb::vbNo) {
        QvDbGrid1->TxtEdit->Visible(false);
        return true;
    }
    return false;
}

bool frmRelvanta::GuardarEdicionSinAvisos() {
    if (!EdicionPendiente())
        return false;
    TextBox& editor = *QvDbGrid1->TxtEdit;
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    const QString texto = editor.Text();
    // Nobody is there to be told: what is not stored goes to the log, with where it was typed.
    QString donde = QStringLiteral("Cierre por señal; no se guardó \"%1\" de la Relvanta %2")
                        .arg(texto, Campo(QStringLiteral("idRelvanta")).Text());
    EjecutarPasos({{[&] {
                      donde = QStringLiteral("Cierre por señal; no se guardó \"%1\" en la columna \"%2\" de la fila %3 "
                                             "(artículo \"%4\") de la Relvanta %5")
                                  .arg(texto, g.TextMatrix(0, g.Col()), QString::number(g.Row()),
                                       vb::Trim(g.TextMatrix(g.Row(), Col::IdArticulo)),
                                       Campo(QStringLiteral("idRelvanta")).Text());
                  }}},
                  PasarDeLargo);
    // A failed step is logged and the save left: it must not go on past a check it could not make.
    const ServicioError alRegistro = SoloAlRegistro(donde, vb::vbAbort);
    QString motivo;
    bool guardada = false;
    EjecutarPasos({{[&] {
                      auto columna = DatosRelvanta::ColumnaPorDataField(editor.DataField());
                      if (!columna)
                          columna = ColumnaDeCelda(g.Col());
                      if (!columna) {
                          motivo = QStringLiteral("la celda no es de las que se guardan");
                          return;
                      }
                      if (*columna == DatosRelvanta::ColumnaEditable::IdArticulo) {
                          motivo = QStringLiteral("un código de artículo se guarda solo tras su validación");
                          return;
                      }
                      const int fila = g.Row();
                      // A refusal's message and a failed write's box would wait for nobody: kept for the log.
                      DatosRelvanta::AvisosRetenidos retenidos;
                      const DatosRelvanta::ResultadoGuardado r =
                          DatosRelvanta::UpdateaCampo(gDatos(), EncabezadoVentana(), ListaElegida(), FilaConValores(fila),
                                                      *columna, texto, alRegistro, OrigenEditor());
                      if (r.Estado == EstadoGuardado::Insertada)
                          g.TextMatrix(fila, Col::Id, QString::number(r.Id));
                      if (r.Valores)
                          GuardarValoresFila(fila, *r.Valores);
                      if (!r.Guardada()) {
                          motivo = retenidos.Textos().isEmpty() ? QStringLiteral("la grabación no se completó")
                                                                : retenidos.Textos().join(QLatin1Char(' '));
                          MostrarValoresFila(fila);
                          return;
                      }
                      guardada = true;
                      if (!r.Valores)
                          g.TextMatrix(fila, DatosRelvanta::ColumnaDeGrilla(*columna), texto);
                      MostrarValoresFila(fila);
                  }}},
                  alRegistro);
    if (!motivo.isEmpty())
        qWarning("%s: %s", qUtf8Printable(donde), qUtf8Printable(QString(motivo).replace(kCrLf, QStringLiteral(" "))));
    return guardada;
}

bool frmRelvanta::GuardarCeldaEditada() {
    // The save's own moves (the article's validation colours its row) leave the cell it stores: they only close.
    if (mGuardandoCelda)
        return false;
    const QScopedValueRollback<bool> guardando(mGuardandoCelda, true);
    TextBox& editor = *QvDbGrid1->TxtEdit;
    FlexGrid& g = *QvDbGrid1->MsFlexGrid;
    // The editor sits over the current cell; bind it to that column when nothing bound it.
    if (!DatosRelvanta::ColumnaPorDataField(editor.DataField())) {
        const auto c = ColumnaDeCelda(g.Col());
        if (!c) {
            editor.Visible(false);
            return true;
        }
        editor.DataField(DatosRelvanta::NombreColumna(*c));
    }
    bool xNumero = true;
    CampoValida(editor, xNumero);
    if (mHuboError)
        return false;
    int fila = 0;
    QString codigo;
    try {
        fila = g.Row();
        codigo = g.TextMatrix(fila, Col::IdArticulo);
    } catch (const ErrorVB&) {
        editor.Visible(false);
        return true;
    }
    // An empty text on a row without an article, not stored yet, has nothing to store. Otherwise the cell then
    // shows what is stored: the save writes it there (a stored row's cell emptied is a change like any other).
    DatosRelvanta::FilaGrilla guardada;
    EjecutarPasos({{[&] { guardada.Id = g.TextMatrix(fila, Col::Id); }}}, PasarDeLargo);
    if (!(vb::Trim(editor.Text()).isEmpty() && vb::Trim(codigo).isEmpty() && guardada.IdGuardado() <= 0)) {
        const EstadoGuardado e = UpdateaCampo(editor);
        // A row gone, another workstation's value kept by the clerk, or the relvanta finalized by another
        // workstation: told, and nothing more to store here.
        if (e == EstadoGuardado::FilaInexistente || e == EstadoGuardado::CambiadaEnOtra ||
            e == EstadoGuardado::Finalizada) {
            editor.Visible(false);
            return true;
        }
        if (e != EstadoGuardado::Actualizada && e != EstadoGuardado::Insertada && e != EstadoGuardado::SinCambios)
            return false;
    } else {
        const auto columna = DatosRelvanta::ColumnaPorDataField(editor.DataField());
        EjecutarPasos({{[&] { g.TextMatrix(g.Row(), DatosRelvanta::ColumnaDeGrilla(*columna), editor.Text()); }}}, PasarDeLargo);
    }
    editor.Visible(false);
    return true;
}
