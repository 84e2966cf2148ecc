// The relvanta window driven as the program runs it: start-up into header mode, the mode switch, the
// layout rule, the toolbar's keys and the three ways of closing, each of which releases this
// workstation's reservations and writes the exit time.
#include "PruebaRelvanta.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include <csignal>

#include "components/TulvaBar.h"
#include "grid/QvDbGrid.h"
#include "platform/BarraEstado.h"
#include "platform/FlexGrid.h"
#include "platform/Twips.h"
#include "core/Vb.h"

using namespace prueba_relvanta;

namespace {

// The control's own Enabled setting (its window or frame may disable it as a whole).
bool Propio(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// The toolbar's eight Enabled switches, read in the order Leer gives them; the defaulted == lets a
// whole toolbar state be compared in one expectation.
struct Interruptores {
    bool nuevo, borrar, reporte, consulta, planilla, cancelar, grabar, cerrar;
    bool operator==(const Interruptores&) const = default;
};
Interruptores Leer(const TulvaBar& t) {
    return {t.nuevoenabled(),   t.borrarenabled(),   t.reporteenabled(), t.consultaenabled(),
            t.planillaenabled(), t.cancelarenabled(), t.grabarenabled(),  t.cerrarenabled()};
}
// Found by gtest for Interruptores, so a failed comparison prints each switch by name rather than
// raw bytes.
void PrintTo(const Interruptores& i, std::ostream* os) {
    *os << "nuevo=" << i.nuevo << " borrar=" << i.borrar << " reporte=" << i.reporte << " consulta=" << i.consulta
        << " planilla=" << i.planilla << " cancelar=" << i.cancelar << " grabar=" << i.grabar << " cerrar=" << i.cerrar;
}
// Header mode: nuevo, borrar, reporte and grabar on; consulta, planilla, cancelar and cerrar off.
constexpr Interruptores kEncabezado{true, true, true, false, false, false, true, false};
constexpr Interruptores kGrilla{true, true, true, false, false, false, true, true};

// Sends a press and then a release through sendEvent, which delivers each event synchronously, so
// the window's key handling has finished when this returns; texto carries the typed character, for
// example "\r" for Return.
void Tecla(QWidget* w, int teclaQt, const QString& texto = {}) {
    QKeyEvent baja(QEvent::KeyPress, teclaQt, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &baja);
    QKeyEvent sube(QEvent::KeyRelease, teclaQt, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &sube);
}

// What the header-mode switch leaves: every header field and both selectors enabled, the grid disabled.
void EsperarModoEncabezado(frmRelvanta& v) {
    // Goes through every element of the control array, hidden ones included, and names the failing
    // index.
    for (TextBox* t : v.txtFields.Elementos())
        EXPECT_TRUE(Propio(t)) << "txtFields(" << t->Index() << ")";
    EXPECT_TRUE(Propio(v.dpdLista));
    EXPECT_TRUE(Propio(v.dpdGrupo));
    // The grid is judged by its inner flex grid, the control that DetalleOn switches.
    EXPECT_FALSE(Propio(v.QvDbGrid1->MsFlexGrid));
    EXPECT_EQ(Leer(*v.TulvaBar1), kEncabezado);
}

// An empty subclass, so these tests get their own suite name over the shared fixture.
class Relvanta : public PruebaRelvanta {};

}  // namespace

TEST_F(Relvanta, ArrancaMaximizadaEnModoEncabezadoConNumeroFechaYSelectores) {
    Preparar();
    frmRelvanta& v = Abrir();

    // The streamed text shows the first unexpected message; the check for an empty list keeps
    // front() from being called on it.
    EXPECT_TRUE(Textos().empty()) << (Textos().empty() ? std::string() : Textos().front().toStdString());
    EXPECT_EQ(v.Caption(), QStringLiteral("Carga de Relvanta"));
    EXPECT_TRUE(v.isMaximized());
    EXPECT_TRUE(v.KeyPreview());
    EXPECT_TRUE(AccesoRelvanta::Cargado(v));
    EXPECT_TRUE(AccesoRelvanta::Nuevo(v));
    EXPECT_EQ(AccesoRelvanta::TablaActiva(v), QStringLiteral("V_MV_RELVANTA"));
    EXPECT_TRUE(AccesoRelvanta::RecordsetAbierto(v));
    EXPECT_EQ(AccesoRelvanta::ClaseFinaliza(v), 3);
    EXPECT_EQ(AccesoRelvanta::ClaseVenta(v), QStringLiteral("1"));
    EXPECT_EQ(AccesoRelvanta::ClaseOferta(v), QStringLiteral("2"));
    EXPECT_TRUE(AccesoRelvanta::ClasesValidas(v));

    EsperarModoEncabezado(v);
    // One row means the header row alone.
    EXPECT_EQ(v.QvDbGrid1->MsFlexGrid->Rows(), 1);   // no rows

    // number proposed with eight digits, today's date, the number field focused
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    // The field holds the short-date text of today, and FechaCarga must parse back to the same
    // date.
    EXPECT_EQ(v.txtFields(frmRelvanta::kFechaCarga).Text(), vb::FechaCorta(QDate::currentDate()));
    EXPECT_EQ(v.FechaCarga(), QDate::currentDate());
    EXPECT_EQ(QApplication::focusWidget(), &v.txtFields(frmRelvanta::kNumero));

    // selectors: the sale lists in the table's order, the first chosen; the four stock groups
    ASSERT_EQ(v.dpdLista->ListCount(), 7);
    EXPECT_EQ(v.dpdLista->ListIndex(), 0);
    EXPECT_EQ(v.ListaElegida().CodigoLista(), QStringLiteral("0001"));
    EXPECT_EQ(EntradaListaPrecios::Leer(v.dpdLista->List(2)).CodigoGrupo(), QStringLiteral("MAYORISTA"));
    // The last entry, index 6, is the entry that stands for no list.
    EXPECT_TRUE(EntradaListaPrecios::Leer(v.dpdLista->List(6)).EsSinLista());
    EXPECT_EQ(EntradasDe(*v.dpdGrupo),
              (QStringList{QStringLiteral("Central"), QStringLiteral("Norte"), QStringLiteral("Sur"),
                           QStringLiteral("Mayorista")}));
    EXPECT_EQ(v.GrupoStockElegido().Numero, 1);

    // the rest of the reset
    EXPECT_TRUE(v.cmdFiltrar->isEnabled());
    EXPECT_FALSE(v.lblFinalizada->Visible());
    EXPECT_EQ(v.ChkFinalizar->Value(), vb::vbUnchecked);
    EXPECT_EQ(v.LblDatosOferta->Caption(), QStringLiteral("..."));
    EXPECT_FALSE(v.CmdOpcion(frmRelvanta::kTodos).Visible());
    EXPECT_FALSE(v.Frame1->Visible());

    // the status bar, and the entry row of this run still open
    EXPECT_EQ(v.sbStatusBar->Panels(QStringLiteral("USUARIO")).Text(), QStringLiteral("Uid: demo"));
    // A positive id means start-up wrote its access row; a null EGRESO on that row means no exit
    // time has been written yet.
    EXPECT_GT(gIdControlAcceso, 0);
    EXPECT_TRUE(Valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE ID = %1").arg(gIdControlAcceso)).isNull());
}

TEST_F(Relvanta, ElModoGrillaYDeVueltaDejaExactamenteElModoEncabezado) {
    Preparar();
    frmRelvanta& v = Abrir();

    // Grid mode must disable every header field and both selectors and enable only the grid.
    v.DetalleOn(true);
    for (TextBox* t : v.txtFields.Elementos())   // the hidden filter fields too
        EXPECT_FALSE(Propio(t)) << "txtFields(" << t->Index() << ")";
    EXPECT_FALSE(Propio(v.dpdLista));
    EXPECT_FALSE(Propio(v.dpdGrupo));
    EXPECT_TRUE(Propio(v.QvDbGrid1->MsFlexGrid));
    EXPECT_EQ(Leer(*v.TulvaBar1), kGrilla);

    v.DetalleOn(false);
    EsperarModoEncabezado(v);
    // the only switch that tells the modes apart
    Interruptores soloCerrar = kEncabezado;
    soloCerrar.cerrar = true;
    EXPECT_EQ(soloCerrar, kGrilla);
}

TEST_F(Relvanta, ElDisenoSeAjustaAlTamanoYUnaVentanaChicaNoDaError) {
    Preparar();
    frmRelvanta& v = Abrir();
    // Leaves the maximized state set at start-up, so that the size set next applies.
    v.showNormal();
    // 10110 by 8085 twips, converted to pixels for Qt.
    v.resize(TwipsAPixelesX(10110), TwipsAPixelesY(8085));
    DoEvents();
    // Called directly after the events are processed, so the layout runs for the new size.
    v.Form_Resize();
    // Places are kept in whole pixels: a twips value reads back within one pixel.
    const int px = static_cast<int>(TwipsPorPixelX()) + 1;
    // The footer is placed 800 twips above the window's bottom edge, and its width leaves 200
    // twips of margin.
    EXPECT_NEAR(v.FrmPie->Top(), v.Height() - v.FrmPie->Height() - 800, px);
    EXPECT_NEAR(v.FrmPie->Width(), v.Width() - 200, px);
    EXPECT_NEAR(v.QvDbGrid1->Top() + v.QvDbGrid1->Height(), v.FrmPie->Top(), px);
    EXPECT_NEAR(v.QvDbGrid1->Width(), v.FrmPie->Width(), px);
    EXPECT_NEAR(v.cmdCompletar->Left() + v.cmdCompletar->Width(), v.FrmPie->Width(), px);
    EXPECT_NEAR(v.CmdActualizaPrecios->Left(), v.cmdCompletar->Left() - v.cmdCompletar->Width() - 800, px);
    EXPECT_NEAR(v.LblDatosOferta->Left(),
                v.CmdOpcion(frmRelvanta::kTop).Left() + v.CmdOpcion(frmRelvanta::kTop).Width() + 200, px);
    EXPECT_NEAR(v.LblDatosOferta->Left() + v.LblDatosOferta->Width(), v.Width() - 200, px);

    // A window far smaller than the layout; the only requirement is that the layout records no
    // message.
    v.resize(40, 30);
    DoEvents();
    v.Form_Resize();
    EXPECT_TRUE(Textos().empty());
}

TEST_F(Relvanta, EnterEnLosSelectoresPasaAlCampoSiguiente) {
    Preparar();
    frmRelvanta& v = Abrir();
    v.dpdLista->SetFocus();
    // Each selector sends Enter to a fixed field, kCompetidor1 from the list and kCompetidor3 from
    // the group, without changing its choice.
    Tecla(v.dpdLista, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), &v.txtFields(frmRelvanta::kCompetidor1));
    v.dpdGrupo->SetFocus();
    Tecla(v.dpdGrupo, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(QApplication::focusWidget(), &v.txtFields(frmRelvanta::kCompetidor3));
    EXPECT_EQ(v.dpdLista->ListIndex(), 0);
    EXPECT_EQ(v.dpdGrupo->ListIndex(), 0);
}

TEST_F(Relvanta, NuevoDesdeElTecladoLiberaLasReservasDeEsteEquipoYReiniciaLaVentana) {
    // Two reservations belong to this workstation's owner and one belongs to another owner; only
    // the local ones may be released.
    Preparar({Fila(QStringLiteral("00000005"), PropietarioLocal()), Fila(QStringLiteral("00000006"), QStringLiteral("OTRA|ana")),
              Fila(QStringLiteral("00000007"), PropietarioLocal())});
    frmRelvanta& v = Abrir();
    v.DetalleOn(true);
    v.txtFields(frmRelvanta::kCompetidor1).Text(QStringLiteral("Super Uno"));
    // Marks the window as not new, so the check after F3 shows that the reset turned Nuevo back
    // on.
    AccesoRelvanta::FijarNuevo(v, false);

    // F3 is the toolbar's shortcut of NUEVO; the window hands it over from whichever control has the focus.
    v.cmdCompletar->SetFocus();
    // The key goes to a button, not to the toolbar, which exercises the window's KeyPreview
    // handling.
    Tecla(v.cmdCompletar, Qt::Key_F3);

    auto r = ReservasPorNumero();
    EXPECT_TRUE(r["00000005"].liberada);
    EXPECT_EQ(r["00000006"].usuario, QStringLiteral("OTRA|ana"));
    EXPECT_TRUE(r["00000007"].liberada);
    EsperarModoEncabezado(v);
    EXPECT_TRUE(AccesoRelvanta::Nuevo(v));
    EXPECT_EQ(v.txtFields(frmRelvanta::kCompetidor1).Text(), QString());
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    EXPECT_TRUE(Textos().empty());
}

TEST_F(Relvanta, CerrarLiberaLasReservasDeEsteEquipoYEscribeLaSalida) {
    // Each mode repeats the whole set-up and must leave the same database state.
    enum class Modo { CajaDeCierre, BotonCerrar, Senal };
    for (Modo modo : {Modo::CajaDeCierre, Modo::BotonCerrar, Modo::Senal}) {
        // Failures show the mode as 0, 1 or 2.
        SCOPED_TRACE(static_cast<int>(modo));
        Preparar({Fila(QStringLiteral("00000005"), PropietarioLocal()),
                  Fila(QStringLiteral("00000006"), QStringLiteral("OTRA|ana")),
                  Fila(QStringLiteral("00000007"), NumeroRelvanta::Propietario(gTerminal().NombreEquipo(),
                                                                              QStringLiteral("vendedor")))});
        frmRelvanta& v = Abrir();
        // Copied before closing, because the shut-down and the reset at the end of the loop may
        // change the global.
        const qint64 acceso = gIdControlAcceso;
        ASSERT_GT(acceso, 0);

        switch (modo) {
        case Modo::CajaDeCierre:
            v.close();
            break;
        case Modo::BotonCerrar:
            // Pulsar reports whether the click was taken; cerrar is off in header mode, as
            // kEncabezado shows.
            EXPECT_FALSE(v.TulvaBar1->Pulsar(TulvaBar::CERRAR));   // off in header mode
            v.DetalleOn(true);
            EXPECT_TRUE(v.TulvaBar1->Pulsar(TulvaBar::CERRAR));
            break;
        case Modo::Senal:
            // Registers the window that the signal must close; raise then delivers SIGTERM to this
            // process.
            CerrarAlRecibirSenal(&v);
            ::raise(SIGTERM);
            // At most 200 waits of up to 50 ms each, about ten seconds, handing control to the
            // event loop until the window is unloaded.
            for (int i = 0; i < 200 && !v.Descargada(); ++i)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            // Unregisters the window, so a later signal cannot reach a window that is about to be
            // destroyed.
            CerrarAlRecibirSenal(nullptr);
            break;
        }

        ASSERT_TRUE(v.Descargada());
        EXPECT_FALSE(v.isVisible());
        auto r = ReservasPorNumero();
        EXPECT_TRUE(r["00000005"].liberada);
        EXPECT_EQ(r["00000006"].usuario, QStringLiteral("OTRA|ana"));
        EXPECT_FALSE(r["00000007"].liberada);   // another user of this workstation
        EXPECT_FALSE(Valor(QStringLiteral("SELECT EGRESO FROM Control_Acceso WHERE ID = %1").arg(acceso)).isNull());
        EXPECT_FALSE(gDatos().Conectado());   // the shared instances went with the shut-down
        EXPECT_TRUE(Textos().empty());

        // Destroys the window and resets the globals, so the next mode starts from a fresh set-up.
        ventana_.reset();
        RestablecerValoresGlobales();
    }
}

TEST_F(Relvanta, UnaListaDePreciosVaciaSeInformaYLaVentanaArrancaIgual) {
    // With no sale price lists the load fails, and the scripted Ignore answer lets Form_Load
    // continue past the error.
    Preparar({QStringLiteral("DELETE FROM V_MA_PRECIOSCAB WHERE TIPOLISTA = 'V';")});
    ServicioMensajes::Guionizar({vb::vbIgnore});   // the error box: go on with the next step
    frmRelvanta& v = Abrir();

    ASSERT_EQ(ServicioMensajes::Mostrados().size(), 1u);
    EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("Form_Load")));
    EXPECT_EQ(v.dpdLista->ListCount(), 0);
    EXPECT_EQ(v.dpdGrupo->ListCount(), 0);   // the failure came before the stock groups
    EXPECT_TRUE(v.ListaElegida().EsSinLista());
    EsperarModoEncabezado(v);
    EXPECT_EQ(v.txtFields(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    EXPECT_TRUE(AccesoRelvanta::Cargado(v));
}

// A non-numeric sale class and a missing relvanta class: ClaseFinaliza falls to 0 while ClaseVenta
// keeps the raw text.
TEST_F(Relvanta, UnaClaseDePrecioMalConfiguradaSeAvisaUnaVezAlArrancar) {
    Preparar({QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'x' WHERE CLAVE = 'ClasePrecioVenta';"),
              QStringLiteral("DELETE FROM TA_CONFIGURACION WHERE CLAVE = 'CLASEPRECIORELVANTA';")});
    frmRelvanta& v = Abrir();
    EXPECT_FALSE(AccesoRelvanta::ClasesValidas(v));
    EXPECT_EQ(AccesoRelvanta::ClaseFinaliza(v), 0);
    EXPECT_EQ(AccesoRelvanta::ClaseVenta(v), QStringLiteral("x"));
    EXPECT_FALSE(Textos().empty());
    EsperarModoEncabezado(v);
}

TEST_F(Relvanta, UnCierrePedidoDuranteLaCargaEsperaAQueTermineYCierraTodo) {
    Preparar({Fila(QStringLiteral("00000005"), PropietarioLocal())});
    // The window is built by hand rather than through Abrir, so the close can be queued before
    // Show starts the load.
    ventana_ = std::make_unique<frmRelvanta>();
    frmRelvanta& v = *ventana_;
    // Runs at the first moment the load lets window events run (the window set-up does).
    QTimer::singleShot(0, &v, [&v] { v.close(); });
    v.Show();
    DoEvents();

    ASSERT_TRUE(v.Descargada());
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(ReservasPorNumero()["00000005"].liberada);
    // The entry row was written by the start-up and then closed by the shut-down, in that order.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso")).toInt(), 1);
    // No access row is left without an exit time.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM Control_Acceso WHERE EGRESO IS NULL")).toInt(), 0);
    EXPECT_TRUE(Textos().empty());
}
