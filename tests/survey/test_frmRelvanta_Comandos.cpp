// The relvanta window's commands driven on the real window over the demo database: the load button for a
// new and for a stored relvanta (its list or group, or none when it is gone), the grid's captions, the
// toolbar's delete, save, cancel and report, the cell save from the editor and the text left in the editor
// when a command or the close leaves it.
#include "PruebaRelvanta.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include "components/Reportes.h"
#include "components/TulvaBar.h"
#include "grid/QvDbGrid.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "platform/Vb.h"
#include "survey/DatosRelvanta.h"

using namespace prueba_relvanta;
namespace Col = DatosRelvanta::Columna;
using DatosRelvanta::EstadoGuardado;

namespace {

const QString kHostil = QStringLiteral("Co ] O'Brien FROM x join y [z]");

class Comandos : public PruebaRelvanta {
protected:
    FlexGrid& G() { return *V().QvDbGrid1->MsFlexGrid; }
    TextBox& Campo(int i) { return V().txtFields(i); }
    void Numero(const QString& n) { Campo(frmRelvanta::kNumero).Text(n); }
    int IndiceEntrada(const QString& fin) {
        for (int i = 0; i < V().dpdLista->ListCount(); ++i)
            if (V().dpdLista->List(i).endsWith(fin))
                return i;
        return -2;
    }
    long Contar(const QString& sql) { return Valor(sql).toLongLong(); }
    // Reservations this workstation holds (a released one may be taken back by the next proposal).
    long Retenidas() {
        return Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE USUARIO = '%1'").arg(PropietarioLocal()));
    }
    bool ModoGrilla() { return V().TulvaBar1->cerrarenabled() && !V().cmdFiltrar->isEnabled(); }
    // The editor open over cell (fila, columna) with `texto`, bound to the column's data field.
    void Editar(int fila, int columna, const QString& dataField, const QString& texto) {
        G().Row(fila);
        G().Col(columna);
        TextBox& e = *V().QvDbGrid1->TxtEdit;
        e.DataField(dataField);
        e.Text(texto);
        e.Visible(true);
    }
    // A new relvanta loaded under the proposed number (3) with the given competitors.
    void CargarNueva(const QString& c1 = QStringLiteral("Uno"), const QString& c2 = QString(),
                     const QString& c3 = QStringLiteral("Tres")) {
        Campo(frmRelvanta::kCompetidor1).Text(c1);
        Campo(frmRelvanta::kCompetidor2).Text(c2);
        Campo(frmRelvanta::kCompetidor3).Text(c3);
        V().cmdFiltrar_Click();
    }
};

}  // namespace

// A new relvanta is reserved and bound: grid mode, the competitors' names as typed over their columns
// (an empty one gives "Relvanta 2"), the key columns hidden, the load button off.
TEST_F(Comandos, CargarUnaRelvantaNuevaLaReservaYEnlazaLaGrilla) {
    Preparar();
    frmRelvanta& v = Abrir();
    ASSERT_EQ(Campo(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));
    CargarNueva(kHostil, QString(), QStringLiteral(" Tres "));

    EXPECT_TRUE(Textos().empty()) << (Textos().empty() ? "" : Textos()[0].toStdString());
    EXPECT_TRUE(ModoGrilla());
    EXPECT_TRUE(AccesoRelvanta::Nuevo(v));
    EXPECT_EQ(ReservasPorNumero()[QStringLiteral("00000003")].usuario, PropietarioLocal());
    EXPECT_EQ(G().TextMatrix(0, Col::Relvanta1), kHostil);
    EXPECT_EQ(G().TextMatrix(0, Col::Relvanta2), QStringLiteral("Relvanta 2"));
    EXPECT_EQ(G().TextMatrix(0, Col::Relvanta3), QStringLiteral(" Tres "));
    EXPECT_EQ(G().ColWidth(Col::Id), 0);
    EXPECT_EQ(G().ColWidth(Col::DatosOferta), 0);
    EXPECT_EQ(G().Rows(), 2);   // one empty row to fill
    EXPECT_TRUE(G().TextMatrix(1, Col::IdArticulo).isEmpty());
}

// Another workstation took the proposed number: the load moves on to the next one and binds that.
TEST_F(Comandos, CargarConElNumeroTomadoPasaAlSiguiente) {
    Preparar({Fila(QStringLiteral("00000003"), QStringLiteral("OTRA|ana"))});
    Abrir();
    Numero(QStringLiteral("3"));
    CargarNueva();
    EXPECT_TRUE(Textos().empty());
    EXPECT_EQ(Campo(frmRelvanta::kNumero).Text(), QStringLiteral("00000004"));
    EXPECT_EQ(ReservasPorNumero()[QStringLiteral("00000004")].usuario, PropietarioLocal());
    EXPECT_TRUE(V().QvDbGrid1->SQL().contains(QStringLiteral("IdRelvanta = 4")));
}

TEST_F(Comandos, CargarSinListaSeRechazaYVuelveALaPrimeraEntrada) {
    Preparar();
    frmRelvanta& v = Abrir();
    const int sinLista = IndiceEntrada(QStringLiteral("*|*|"));
    ASSERT_GE(sinLista, 0);
    v.dpdLista->ListIndex(sinLista);
    v.cmdFiltrar_Click();
    ASSERT_EQ(Textos(), std::vector<QString>{DatosRelvanta::Textos::SinLista});
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, frmRelvanta::TituloPrograma);
    EXPECT_EQ(v.dpdLista->ListIndex(), 0);
    EXPECT_TRUE(v.cmdFiltrar->isEnabled());
    EXPECT_FALSE(v.TulvaBar1->cerrarenabled());
    EXPECT_EQ(Reservas().size(), 2u);   // the demo's two, nothing added
}

// A load date that is no date is refused before a number is reserved, with the focus on the date; a real
// one then loads.
TEST_F(Comandos, CargarConUnaFechaQueNoExisteSeRechazaSinReservar) {
    Preparar();
    frmRelvanta& v = Abrir();
    v.activateWindow();
    for (const char* fecha : {"31/02/20", "99/99/99", "hoy"}) {
        SCOPED_TRACE(fecha);
        ServicioMensajes::LimpiarMostrados();
        Campo(frmRelvanta::kFechaCarga).Text(QString::fromLatin1(fecha));
        CargarNueva();
        ASSERT_EQ(Textos().size(), 1u);
        EXPECT_TRUE(Textos()[0].startsWith(QStringLiteral("La fecha de carga no es válida"))) << Textos()[0].toStdString();
        EXPECT_EQ(QApplication::focusWidget(), &Campo(frmRelvanta::kFechaCarga));
        EXPECT_EQ(Reservas().size(), 2u);   // the demo's two, nothing added
        EXPECT_FALSE(ModoGrilla());
    }
    Campo(frmRelvanta::kFechaCarga).Text(QStringLiteral("28/02/20"));
    CargarNueva();
    EXPECT_TRUE(ModoGrilla());
}

// Typing a stored number and loading opens that relvanta on its list or group, finalized mark included,
// and reserves nothing.
TEST_F(Comandos, UnNumeroGuardadoSeAbreConSuListaOGrupo) {
    struct Caso {
        const char* numero;
        const char* entrada;   // the end of the selector entry it opens on
        const char* competidor1;
        bool finalizada;
        int filas;
    };
    const Caso casos[] = {{"1", "0001", "Supermercado La Estrella", true, 12},
                          {" 2 ", "||||", "Mayorista El Trébol", false, 10}};
    Preparar();
    frmRelvanta& v = Abrir();
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        ServicioMensajes::Guionizar();
        v.TulvaBar1_Click(TulvaBar::NUEVO);
        Numero(QString::fromLatin1(c.numero));
        v.cmdFiltrar_Click();
        EXPECT_TRUE(Textos().empty());
        EXPECT_FALSE(AccesoRelvanta::Nuevo(v));
        EXPECT_TRUE(ModoGrilla());
        EXPECT_EQ(v.dpdLista->ListIndex(), IndiceEntrada(QString::fromLatin1(c.entrada)));
        EXPECT_EQ(v.ListaElegida().EsGrupo(), QByteArray(c.entrada) == "||||");
        EXPECT_EQ(Campo(frmRelvanta::kNumero).Text(), NumeroRelvanta::Formatear(vb::Val(QString::fromLatin1(c.numero))));
        EXPECT_EQ(Campo(frmRelvanta::kCompetidor1).Text(), QString::fromUtf8(c.competidor1));
        EXPECT_EQ(G().TextMatrix(0, Col::Relvanta1), QString::fromUtf8(c.competidor1));
        EXPECT_EQ(v.lblFinalizada->Visible(), c.finalizada);
        EXPECT_EQ(G().Rows() - 1, c.filas);
        EXPECT_FALSE(G().TextMatrix(1, Col::Id).isEmpty());
        EXPECT_EQ(Reservas().size(), 2u);
        for (const auto& r : Reservas())
            EXPECT_TRUE(r.liberada);
    }
    // Relvanta 2's third competitor is empty.
    EXPECT_EQ(G().TextMatrix(0, Col::Relvanta3), QStringLiteral("Relvanta 3"));
}

// Its group gone, a stored relvanta opens on no entry: the user is told, the selector stays enabled and
// nothing that needs a list (a new row here) is stored until one is chosen.
TEST_F(Comandos, SinSuGrupoNoQuedaNingunaEntradaYNoSeGuardaHastaElegirUna) {
    Preparar({QStringLiteral("UPDATE V_MV_RELVANTA SET Grupo = 'YANOESTA' WHERE IdRelvanta = 2;")});
    frmRelvanta& v = Abrir();
    Numero(QStringLiteral("2"));
    v.cmdFiltrar_Click();
    ASSERT_EQ(Textos().size(), 1u);
    EXPECT_TRUE(Textos()[0].contains(QStringLiteral("YANOESTA")));
    EXPECT_EQ(v.dpdLista->ListIndex(), -1);
    EXPECT_TRUE(v.ListaElegida().EsSinLista());
    EXPECT_TRUE(ModoGrilla());
    EXPECT_TRUE(v.dpdLista->isEnabled());

    G().Rows(G().Rows() + 1);
    const int fila = G().Rows() - 1;
    Editar(fila, Col::Comentario, QStringLiteral("Comentario"), QStringLiteral("nuevo"));
    EXPECT_EQ(v.UpdateaCampo(*v.QvDbGrid1->TxtEdit), EstadoGuardado::SinLista);
    EXPECT_TRUE(v.HuboError());
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 2")), 10);

    v.dpdLista->ListIndex(IndiceEntrada(QStringLiteral("0001")));
    EXPECT_EQ(v.UpdateaCampo(*v.QvDbGrid1->TxtEdit), EstadoGuardado::Insertada);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 2")), 11);
}

TEST_F(Comandos, UnNumeroGuardadoQueOtroEquipoEstaEditandoNoSeAbre) {
    Preparar({QStringLiteral("UPDATE V_MV_CTROL_CPTE SET USUARIO = 'OTRA|ana' WHERE NUMERO = '00000002';")});
    frmRelvanta& v = Abrir();
    Numero(QStringLiteral("2"));
    v.cmdFiltrar_Click();
    ASSERT_EQ(Textos().size(), 1u);
    EXPECT_EQ(Textos()[0], QStringLiteral("El usuario: OTRA|ana, esta modificando este comprobante!\r\nNo puede modificarlo!"));
    EXPECT_TRUE(AccesoRelvanta::Nuevo(v));
    EXPECT_TRUE(v.cmdFiltrar->isEnabled());
    EXPECT_FALSE(v.TulvaBar1->cerrarenabled());
}

// ---------------------------------------------------------------------------------------------------
// Toolbar

// BORRAR asks (No the default), then deletes the relvanta and its reservation in one transaction and
// resets the window; a new or finalized relvanta is not deleted.
TEST_F(Comandos, BorrarEliminaLaRelvantaYSuReserva) {
    Preparar();
    frmRelvanta& v = Abrir();

    v.TulvaBar1_Click(TulvaBar::BORRAR);   // a new relvanta: nothing at all
    EXPECT_TRUE(Textos().empty());

    Numero(QStringLiteral("1"));
    v.cmdFiltrar_Click();
    ServicioMensajes::Guionizar({vb::vbYes});
    v.TulvaBar1_Click(TulvaBar::BORRAR);
    EXPECT_EQ(Textos(), std::vector<QString>{DatosRelvanta::Textos::RelvantaFinalizada});
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 1")), 12);

    v.TulvaBar1_Click(TulvaBar::NUEVO);
    Numero(QStringLiteral("2"));
    v.cmdFiltrar_Click();
    ServicioMensajes::Guionizar();   // the default: No
    v.TulvaBar1_Click(TulvaBar::BORRAR);
    ASSERT_EQ(Textos(), std::vector<QString>{QStringLiteral("Esta seguro que desea eliminar la Relvanta?")});
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].respuesta, vb::vbNo);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 2")), 10);
    EXPECT_TRUE(ModoGrilla());

    ServicioMensajes::Guionizar({vb::vbYes});
    v.TulvaBar1_Click(TulvaBar::BORRAR);
    EXPECT_EQ(Textos().size(), 1u);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 2")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000002'")), 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 1")), 12);
    EXPECT_TRUE(AccesoRelvanta::Nuevo(v));
    EXPECT_FALSE(AccesoRelvanta::Borrar(v));
    EXPECT_FALSE(v.TulvaBar1->cerrarenabled());
    EXPECT_TRUE(v.cmdFiltrar->isEnabled());
}

TEST_F(Comandos, UnBorradoQueLaBaseRechazaNoBorraNadaYReiniciaIgual) {
    Preparar({QStringLiteral("CREATE TRIGGER NoBorrarDos BEFORE DELETE ON V_MV_RELVANTA WHEN OLD.IdRelvanta = 2 "
                             "BEGIN SELECT RAISE(ABORT, 'relvanta 2 bloqueada'); END;")});
    frmRelvanta& v = Abrir();
    Numero(QStringLiteral("2"));
    v.cmdFiltrar_Click();
    ServicioMensajes::Guionizar({vb::vbYes});
    v.TulvaBar1_Click(TulvaBar::BORRAR);
    ASSERT_EQ(Textos().size(), 2u);
    EXPECT_EQ(ServicioMensajes::Mostrados()[1].titulo, QStringLiteral("Aviso al Operador!"));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 2")), 10);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE NUMERO = '00000002'")), 1);
    EXPECT_TRUE(AccesoRelvanta::Nuevo(v));   // reset all the same
    EXPECT_FALSE(v.TulvaBar1->cerrarenabled());
}

// GRABAR stores nothing more (cells are stored as they are edited): it says so, releases the number and
// starts a new relvanta; a finalized one cannot be saved.
TEST_F(Comandos, GrabarReiniciaLaVentanaYLiberaElNumero) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    ServicioMensajes::Guionizar({vb::vbYes});
    v.TulvaBar1_Click(TulvaBar::GRABAR);
    ASSERT_EQ(Textos().size(), 2u);
    EXPECT_EQ(Textos()[0], QStringLiteral("¿Está seguro que desea Grabar la Relvanta: 00000003 ?"));
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, QStringLiteral("ATENCIÓN"));
    EXPECT_EQ(Textos()[1], QStringLiteral("No se detectaron movimientos.\r\nImposible generar La Preparacion."));
    EXPECT_EQ(Retenidas(), 0);
    EXPECT_EQ(Campo(frmRelvanta::kNumero).Text(), QStringLiteral("00000003"));   // proposed afresh
    EXPECT_FALSE(v.TulvaBar1->cerrarenabled());
    EXPECT_TRUE(v.cmdFiltrar->isEnabled());

    Numero(QStringLiteral("1"));
    v.cmdFiltrar_Click();
    ServicioMensajes::Guionizar();
    v.TulvaBar1_Click(TulvaBar::GRABAR);
    ASSERT_EQ(Textos(), std::vector<QString>{QStringLiteral(
                            "La Relvanta 00000001\r\nSe encuentra Finalizada.\r\nImposible Guardar!")});
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].titulo, QStringLiteral("Imposible Guardar"));
    EXPECT_TRUE(ModoGrilla());
}

TEST_F(Comandos, CancelarPreguntaYVuelveAlEncabezado) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    ServicioMensajes::Guionizar();   // No, the default
    v.TulvaBar1_Click(TulvaBar::CANCELAR);
    ASSERT_EQ(Textos(), std::vector<QString>{QStringLiteral("¿Realmente desea abandonar la carga de datos?")});
    EXPECT_TRUE(ModoGrilla());
    EXPECT_EQ(Retenidas(), 1);

    ServicioMensajes::Guionizar({vb::vbYes});
    v.TulvaBar1_Click(TulvaBar::CANCELAR);
    EXPECT_EQ(Textos().size(), 1u);
    EXPECT_FALSE(v.TulvaBar1->cerrarenabled());
    EXPECT_TRUE(v.cmdFiltrar->isEnabled());
    EXPECT_EQ(Retenidas(), 0);
}

TEST_F(Comandos, ReporteMuestraElPdfDeLaRelvanta) {
    Preparar();
    QTemporaryDir salida;
    LiberarReportes();
    gReportes().setCarpetaSalida(salida.path());
    LimpiarDialogosEjecutados();
    frmRelvanta& v = Abrir();
    Numero(QStringLiteral("2"));
    v.cmdFiltrar_Click();
    v.TulvaBar1_Click(TulvaBar::REPORTE);
    EXPECT_TRUE(Textos().empty());
    EXPECT_EQ(DialogosEjecutados(), std::vector<QString>{QStringLiteral("RP_RELVANTA")});
    const QStringList pdfs = QDir(salida.path()).entryList({QStringLiteral("*.pdf")});
    ASSERT_EQ(pdfs.size(), 1);
    EXPECT_TRUE(pdfs[0].startsWith(QStringLiteral("RP_RELVANTA_2_")));
    LimpiarDialogosEjecutados();
    LiberarReportes();
}

// ---------------------------------------------------------------------------------------------------
// Cell saving

// The first save of a new row inserts it with the header values and puts its ID in column 11; the next
// one updates its column; a row deleted meanwhile is told and the page reloaded.
TEST_F(Comandos, GuardarCeldasDesdeLaVentana) {
    Preparar();
    frmRelvanta& v = Abrir();
    Campo(frmRelvanta::kObservaciones).Text(QStringLiteral("zona ' sur"));
    CargarNueva(kHostil);
    TextBox& editor = *v.QvDbGrid1->TxtEdit;

    Editar(1, Col::Comentario, QStringLiteral("Comentario"), QStringLiteral(" O'Brien "));
    ASSERT_EQ(v.UpdateaCampo(editor), EstadoGuardado::Insertada);
    const QString id = G().TextMatrix(1, Col::Id);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(G().TextMatrix(1, Col::Comentario), QStringLiteral("O'Brien"));   // as stored
    EXPECT_EQ(G().TextMatrix(1, Col::Ordinal), QStringLiteral("1"));
    const QString fila = QStringLiteral(" FROM V_MV_RELVANTA WHERE ID = ") + id;
    EXPECT_EQ(Valor(QStringLiteral("SELECT IdRelvanta") + fila).toInt(), 3);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Competidor1") + fila).toString(), vb::Trim(kHostil));
    EXPECT_EQ(Valor(QStringLiteral("SELECT Observaciones") + fila).toString(), QStringLiteral("zona ' sur"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT IdLista") + fila).toString(), QStringLiteral("0001"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT Usuario") + fila).toString(), QStringLiteral("demo"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT Finalizado") + fila).toInt(), 0);

    Editar(1, Col::Relvanta2, QStringLiteral("Relvanta2"), QStringLiteral("12.5"));
    ASSERT_EQ(v.UpdateaCampo(editor), EstadoGuardado::Actualizada);
    EXPECT_DOUBLE_EQ(Valor(QStringLiteral("SELECT Relvanta2") + fila).toDouble(), 12.5);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3")), 1);

    Editar(1, Col::Relvanta1, QStringLiteral("Relvanta1"), QStringLiteral("0 --"));
    EXPECT_EQ(v.UpdateaCampo(editor), EstadoGuardado::ImporteInvalido);
    EXPECT_TRUE(v.HuboError());

    Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = ") + id);
    ServicioMensajes::Guionizar();
    Editar(1, Col::Relvanta3, QStringLiteral("Relvanta3"), QStringLiteral("7"));
    EXPECT_EQ(v.UpdateaCampo(editor), EstadoGuardado::FilaInexistente);
    ASSERT_EQ(Textos().size(), 1u);
    EXPECT_TRUE(Textos()[0].startsWith(QStringLiteral("La fila ya no existe")));
    EXPECT_TRUE(G().TextMatrix(1, Col::Id).isEmpty());   // the page shows what is stored: nothing
}

// Text left in the editor is stored or dropped as the user answers, or the command stops; never lost
// silently.
TEST_F(Comandos, ElTextoDelEditorSeGuardaOSePreguntaAntesDeSalir) {
    struct Caso {
        const char* caso;
        int respuesta;
        bool reinicia;   // NUEVO went on
        long filas;      // stored rows of relvanta 3 afterwards
    };
    const Caso casos[] = {{"Si: se guarda", vb::vbYes, true, 1},
                          {"No: se descarta", vb::vbNo, true, 0},
                          {"Cancelar: nada", vb::vbCancel, false, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        Preparar();
        frmRelvanta& v = Abrir();
        CargarNueva();
        Editar(1, Col::Comentario, QString(), QStringLiteral("faltante"));
        ASSERT_TRUE(v.EdicionPendiente());
        ServicioMensajes::Guionizar({c.respuesta});
        v.TulvaBar1_Click(TulvaBar::NUEVO);
        ASSERT_GE(Textos().size(), 1u);
        EXPECT_TRUE(Textos()[0].contains(QStringLiteral("\"faltante\"")));
        EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3 AND Comentario = "
                                        "'faltante'")),
                  c.filas);
        EXPECT_EQ(!v.TulvaBar1->cerrarenabled(), c.reinicia);
        EXPECT_EQ(v.EdicionPendiente(), !c.reinicia);
        v.QvDbGrid1->TxtEdit->Visible(false);
        ventana_->close();
        ventana_.reset();
        RestablecerValoresGlobales();
    }
}

// Closing with text in the editor asks too: Cancel keeps the window open, Yes stores and closes.
TEST_F(Comandos, CerrarConTextoEnElEditorPregunta) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    Editar(1, Col::Relvanta1, QStringLiteral("Relvanta1"), QStringLiteral("99"));
    ServicioMensajes::Guionizar({vb::vbCancel});
    EXPECT_FALSE(v.TulvaBar1->Pulsar(TulvaBar::CERRAR) && v.Descargada());
    EXPECT_FALSE(v.Descargada());

    ServicioMensajes::Guionizar({vb::vbYes});
    v.close();
    EXPECT_TRUE(v.Descargada());
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3 AND Relvanta1 = 99")), 1);
}

// Closing with a code the save refuses in the editor always ends: Yes shows the refusal, drops the text
// and closes (nothing stored); Cancel keeps the window open.
TEST_F(Comandos, CerrarConUnCodigoRechazadoEnElEditorTermina) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    Editar(1, Col::IdArticulo, QStringLiteral("IdArticulo"), QStringLiteral("NOEXISTE"));
    ServicioMensajes::Guionizar({vb::vbCancel});
    v.close();
    EXPECT_FALSE(v.Descargada());

    ServicioMensajes::Guionizar({vb::vbYes});
    v.close();
    EXPECT_TRUE(v.Descargada());
    ASSERT_EQ(Textos().size(), 2u);   // the question, then the refusal
    EXPECT_TRUE(Textos()[0].contains(QStringLiteral("¿Desea guardarlo?")));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3")), 0);
}

// Competitor names stored with "]", apostrophes, " FROM " and " join " reopen as typed over their columns
// and the grid still shows the relvanta's rows.
TEST_F(Comandos, NombresDeCompetidoresHostilesReabrenComoSeEscribieron) {
    Preparar({QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, Precio, Relvanta1, Relvanta2, Relvanta3, IdRelvanta, "
                             "Fechacarga, IdLista, Finalizado, Usuario, Competidor1, Competidor2, Competidor3) VALUES "
                             "(printf('%25s', '1001'), 1, 2, 3, 4, 40, '2026-03-01', '0002', 0, 'demo', "
                             "'Co ] O''Brien FROM x join y [z]', 'a'' join b', '');")});
    frmRelvanta& v = Abrir();
    Numero(QStringLiteral("40"));
    v.cmdFiltrar_Click();
    EXPECT_TRUE(Textos().empty());
    EXPECT_EQ(Campo(frmRelvanta::kCompetidor1).Text(), kHostil);
    EXPECT_EQ(G().TextMatrix(0, Col::Relvanta1), kHostil);
    EXPECT_EQ(G().TextMatrix(0, Col::Relvanta2), QStringLiteral("a' join b"));
    EXPECT_EQ(G().TextMatrix(0, Col::Relvanta3), QStringLiteral("Relvanta 3"));
    ASSERT_EQ(G().Rows(), 2);
    EXPECT_EQ(vb::Trim(G().TextMatrix(1, Col::IdArticulo)), QStringLiteral("1001"));
    EXPECT_EQ(v.dpdLista->ListIndex(), IndiceEntrada(QStringLiteral("0002")));
}
