// The relvanta window's commands over many rows, driven on the real window over the demo database: the
// insertion buttons, re-pricing, deleting the selected rows with the Delete key and copying a cell down.
#include "PruebaRelvanta.h"

#include <QAbstractItemModel>
#include <QDialog>
#include <QPushButton>
#include <QTableView>

#include "components/TulvaBar.h"
#include "grid/QvDbGrid.h"
#include "platform/ControlesBase.h"
#include "platform/Dialogos.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "survey/ActualizaPrecios.h"
#include "survey/DatosRelvanta.h"
#include "survey/FrmFiltrosCarga.h"
#include "survey/InsercionMasiva.h"

using namespace prueba_relvanta;
namespace Col = DatosRelvanta::Columna;

namespace {

class Carga : public PruebaRelvanta {
protected:
    void TearDown() override {
        LimpiarGanchosDialogo();
        PruebaRelvanta::TearDown();
    }
    FlexGrid& G() { return *V().QvDbGrid1->MsFlexGrid; }
    void Numero(const QString& n) { V().txtFields(frmRelvanta::kNumero).Text(n); }
    long Contar(const QString& sql) { return Valor(sql).toLongLong(); }
    long Filas(int relvanta) {
        return Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(relvanta));
    }
    // Opens stored relvanta `n` (1: finalized, 12 rows on list 0001; 2: open, 10 rows on a group).
    void AbrirGuardada(int n) {
        ServicioMensajes::Guionizar();
        Numero(QString::number(n));
        V().cmdFiltrar_Click();
        ASSERT_TRUE(G().Enabled());
        ServicioMensajes::Guionizar();
    }
    // A new relvanta (number 3) loaded on the first list.
    void CargarNueva() {
        ServicioMensajes::Guionizar();
        V().cmdFiltrar_Click();
        ASSERT_TRUE(G().Enabled());
        ServicioMensajes::Guionizar();
    }
    // Grid rows from `desde` to `hasta` selected.
    void Seleccionar(int desde, int hasta, int columna = Col::IdArticulo) {
        G().Row(desde);
        G().Col(columna);
        G().RowSel(hasta);
    }
    QStringList IdsEnGrilla() {
        QStringList r;
        for (int f = 1; f < G().Rows(); ++f)
            if (!G().TextMatrix(f, Col::Id).isEmpty())
                r << G().TextMatrix(f, Col::Id);
        return r;
    }
    // What the grid's Delete key runs.
    void PulsarSuprimir() { V().EliminarFilasSeleccionadas(); }
    // Chooses relvanta `n` in the pick list of relvantas.
    static void ElegirRelvantaEnLista(int n) {
        EncolarGanchoDialogo([n](QDialog& d) {
            auto* grilla = d.findChild<QTableView*>(QStringLiteral("grilla"));
            QAbstractItemModel* m = grilla->model();
            for (int f = 0; f < m->rowCount(); ++f)
                if (m->index(f, 0).data().toString().trimmed() == QString::number(n))
                    grilla->setCurrentIndex(m->index(f, 0));
            d.findChild<QPushButton*>(QStringLiteral("cmdAceptar"))->click();
        });
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Insertion buttons

// "Otra Relvanta" copies the articles of relvanta 1 into the new one; a code typed in a row not stored yet
// counts as present. The grid is reloaded once with the stored rows, counted again.
TEST_F(Carga, OtraRelvantaAgregaSusArticulosYRecargaLaGrilla) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    G().TextMatrix(1, Col::IdArticulo, QStringLiteral("1001"));   // typed, not stored
    ASSERT_EQ(v.ArticulosPendientes(), QStringList{QStringLiteral("1001")});

    ElegirRelvantaEnLista(1);
    v.CmdOpcion(frmRelvanta::kOtraRelvanta).Click();

    EXPECT_EQ(Filas(3), 11);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = 3 AND trim(IdArticulo) = '1001'")), 0);
    ASSERT_FALSE(Textos().empty());
    EXPECT_EQ(Textos().back(), TextosInsercion::Agregados(11));
    EXPECT_EQ(IdsEnGrilla().size(), 11);
    // One empty last row follows, numbered, to type the next code in.
    EXPECT_EQ(G().Rows(), 13);
    EXPECT_EQ(G().TextMatrix(12, Col::IdArticulo), QString());
    EXPECT_EQ(G().TextMatrix(12, 0), QStringLiteral("12"));
    EXPECT_FALSE(v.ProcesoEnCurso());
}

// TOP x with the amount asked; a cancelled amount or pick list adds nothing and shows nothing more.
TEST_F(Carga, TopAgregaLosMasVendidosYUnaCancelacionNoAgregaNada) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();

    ServicioMensajes::GuionizarEntradas({std::nullopt});
    v.CmdOpcion_Click(frmRelvanta::kTop);
    EXPECT_EQ(Filas(3), 0);

    EncolarGanchoDialogo([](QDialog& d) { d.findChild<QPushButton*>(QStringLiteral("cmdCancelar"))->click(); });
    v.CmdOpcion_Click(frmRelvanta::kOtraRelvanta);
    EXPECT_EQ(Filas(3), 0);
    // Only the amount's input box was shown: no closing message.
    ASSERT_EQ(Textos().size(), 1u);
    EXPECT_EQ(Textos()[0], TextosInsercion::PromptCantidad);

    ServicioMensajes::Guionizar();
    ServicioMensajes::GuionizarEntradas({QStringLiteral("5")});
    v.CmdOpcion_Click(frmRelvanta::kTop);
    EXPECT_EQ(Filas(3), 5);
    EXPECT_EQ(IdsEnGrilla().size(), 5);
}

// "Con Filtros": a closed filter dialog adds nothing and the next round shows the text typed before; an
// accepted one adds the articles of the filter.
TEST_F(Carga, ConFiltrosUsaElMismoDialogoHastaQueSeAcepta) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    EncolarGanchoDialogo([](QDialog& q) {
        auto& d = static_cast<FrmFiltrosCarga&>(q);
        d.txtFields(3).Text(QStringLiteral("2"));
        q.reject();
    });
    v.CmdOpcion_Click(frmRelvanta::kConFiltros);
    EXPECT_EQ(Filas(3), 0);
    EXPECT_TRUE(Textos().empty());

    QString visto;
    EncolarGanchoDialogo([&](QDialog& q) {
        auto& d = static_cast<FrmFiltrosCarga&>(q);
        visto = d.txtFields(3).Text();
        d.cmdAceptar->Click();
    });
    v.CmdOpcion_Click(frmRelvanta::kConFiltros);
    EXPECT_EQ(visto, QStringLiteral("2"));
    const long n = Filas(3);
    EXPECT_GT(n, 0);
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA r JOIN V_MA_ARTICULOS a ON a.IDARTICULO = "
                                    "r.IdArticulo WHERE r.IdRelvanta = 3 AND trim(a.IdRubro) <> '2'")),
              0);
    ASSERT_FALSE(Textos().empty());
    EXPECT_EQ(Textos().back(), TextosInsercion::Agregados(int(n)));
}

// In header mode (no reserved number) and on a finalized relvanta nothing is added.
TEST_F(Carga, SinRelvantaCargadaOFinalizadaNoSeAgregaNada) {
    Preparar();
    frmRelvanta& v = Abrir();
    ElegirRelvantaEnLista(2);
    v.CmdOpcion_Click(frmRelvanta::kOtraRelvanta);
    EXPECT_EQ(Textos(), std::vector<QString>{TextosInsercion::NumeroInvalido});
    EXPECT_EQ(Filas(3), 0);
    LimpiarGanchosDialogo();

    AbrirGuardada(1);
    ElegirRelvantaEnLista(2);
    v.CmdOpcion_Click(frmRelvanta::kOtraRelvanta);
    EXPECT_EQ(Filas(1), 12);
    EXPECT_EQ(Textos(), std::vector<QString>{TextosInsercion::Finalizada});
}

// While a run goes, the window's other bulk commands do nothing and its input is blocked.
TEST_F(Carga, DuranteUnaCorridaLaVentanaNoTomaOtroComando) {
    Preparar();
    frmRelvanta& v = Abrir();
    CargarNueva();
    bool visto = false;
    size_t mostrados = 0;
    v.AlAvanzarProceso = [&](int) {
        if (visto)
            return;
        visto = true;
        EXPECT_TRUE(v.ProcesoEnCurso());
        mostrados = ServicioMensajes::Mostrados().size();
        v.CmdActualizaPrecios_Click();
        v.cmdCompletar_Click();
        v.CmdOpcion_Click(frmRelvanta::kTop);
        v.EliminarFilasSeleccionadas();
        EXPECT_EQ(ServicioMensajes::Mostrados().size(), mostrados);   // nothing asked
    };
    ServicioMensajes::GuionizarEntradas({QStringLiteral("3")});
    v.CmdOpcion_Click(frmRelvanta::kTop);
    EXPECT_TRUE(visto);
    EXPECT_EQ(Filas(3), 3);
    EXPECT_FALSE(v.ProcesoEnCurso());
}

// ---------------------------------------------------------------------------------------------------
// Re-pricing

// The stored price that differs from the list goes back to it and the page shows it; a finalized relvanta
// is refused before anything is asked.
TEST_F(Carga, ActualizarPreciosRecargaLaPaginaYRechazaLaFinalizada) {
    Preparar();
    frmRelvanta& v = Abrir();
    AbrirGuardada(1);
    v.CmdActualizaPrecios_Click();
    EXPECT_EQ(Textos(), std::vector<QString>{TextosActualizaPrecios::Finalizada});

    ServicioMensajes::Guionizar();
    v.TulvaBar1_Click(TulvaBar::NUEVO);
    AbrirGuardada(2);
    const QString id = G().TextMatrix(1, Col::Id);
    const QString precio = G().TextMatrix(1, Col::Precio);
    Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Precio = 1 WHERE ID = ") + id);
    ServicioMensajes::Guionizar({vb::vbYes});
    v.CmdActualizaPrecios_Click();
    ASSERT_FALSE(Textos().empty());
    EXPECT_EQ(Textos().front(), TextosActualizaPrecios::Pregunta);
    EXPECT_NE(Valor(QStringLiteral("SELECT Precio FROM V_MV_RELVANTA WHERE ID = ") + id).toDouble(), 1.0);
    EXPECT_EQ(G().TextMatrix(1, Col::Id), id);
    EXPECT_EQ(G().TextMatrix(1, Col::Precio), precio);
}

// ---------------------------------------------------------------------------------------------------
// Deleting the selected rows

// The user confirms (No by default); the selected stored rows go, also selected upwards, and the grid is
// reloaded with what remains; a finalized relvanta keeps its rows and nothing is asked.
TEST_F(Carga, SuprimirBorraLasFilasSeleccionadasTrasConfirmar) {
    Preparar();
    frmRelvanta& v = Abrir();
    AbrirGuardada(1);
    Seleccionar(1, 3);
    PulsarSuprimir();
    EXPECT_TRUE(Textos().empty());
    EXPECT_EQ(Filas(1), 12);

    ServicioMensajes::Guionizar();
    v.TulvaBar1_Click(TulvaBar::NUEVO);
    AbrirGuardada(2);
    const QStringList antes = IdsEnGrilla();
    ASSERT_EQ(antes.size(), 10);
    Seleccionar(2, 4);
    PulsarSuprimir();   // the default answer: No
    ASSERT_EQ(Textos().size(), 1u);
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].respuesta, vb::vbNo);
    EXPECT_EQ(Filas(2), 10);

    ServicioMensajes::Guionizar({vb::vbYes});
    Seleccionar(4, 2);   // upwards
    PulsarSuprimir();
    EXPECT_EQ(Filas(2), 7);
    QStringList esperadas = antes;
    esperadas.erase(esperadas.begin() + 1, esperadas.begin() + 4);
    EXPECT_EQ(IdsEnGrilla(), esperadas);
    EXPECT_EQ(G().ColWidth(Col::Id), 0);
}

// Another relvanta's row whose ID a cell was made to hold is not touched: rows go by ID and relvanta.
TEST_F(Carga, SuprimirSoloBorraFilasDeLaRelvantaMostrada) {
    Preparar();
    Abrir();
    AbrirGuardada(2);
    const QString ajeno = Valor(QStringLiteral("SELECT MIN(ID) FROM V_MV_RELVANTA WHERE IdRelvanta = 1")).toString();
    G().TextMatrix(1, Col::Id, ajeno);
    ServicioMensajes::Guionizar({vb::vbYes});
    Seleccionar(1, 1);
    PulsarSuprimir();
    EXPECT_EQ(Filas(1), 12);
    EXPECT_EQ(Filas(2), 10);
}

// ---------------------------------------------------------------------------------------------------
// Copy down

// The comment of the current row is stored into the selected rows below; a selection made upwards copies
// nothing; a finalized relvanta is refused.
TEST_F(Carga, CompletarCopiaHaciaAbajoYGuardaCadaCelda) {
    Preparar();
    frmRelvanta& v = Abrir();
    AbrirGuardada(2);
    const QStringList ids = IdsEnGrilla();
    const QString texto = QStringLiteral("Sin stock ' O'Brien");
    G().TextMatrix(2, Col::Comentario, texto);
    Seleccionar(2, 4, Col::Comentario);
    ServicioMensajes::Guionizar({vb::vbYes});
    v.cmdCompletar->Click();
    EXPECT_EQ(Textos().back(), QStringLiteral("Proceso Finalizado!!!"));
    for (int f = 2; f <= 4; ++f)
        EXPECT_EQ(Valor(QStringLiteral("SELECT Comentario FROM V_MV_RELVANTA WHERE ID = ") + ids[f - 1]).toString(), texto)
            << f;
    EXPECT_NE(Valor(QStringLiteral("SELECT Comentario FROM V_MV_RELVANTA WHERE ID = ") + ids[4]).toString(), texto);
    EXPECT_EQ(G().Row(), 2);
    EXPECT_EQ(G().Col(), Col::Comentario);
    EXPECT_FALSE(v.QvDbGrid1->TxtEdit->Visible());

    // Upwards: nothing copied, the end is told all the same.
    G().TextMatrix(6, Col::Comentario, QStringLiteral("otro"));
    Seleccionar(6, 5, Col::Comentario);
    ServicioMensajes::Guionizar({vb::vbYes});
    v.cmdCompletar_Click();
    EXPECT_EQ(Textos().back(), QStringLiteral("Proceso Finalizado!!!"));
    EXPECT_NE(Valor(QStringLiteral("SELECT Comentario FROM V_MV_RELVANTA WHERE ID = ") + ids[5]).toString(),
              QStringLiteral("otro"));

    // No: nothing.
    Seleccionar(2, 3, Col::Relvanta1);
    ServicioMensajes::Guionizar({vb::vbNo});
    const QVariant r1 = Valor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE ID = ") + ids[2]);
    v.cmdCompletar_Click();
    EXPECT_EQ(Textos().size(), 1u);
    EXPECT_EQ(Valor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE ID = ") + ids[2]), r1);

    ServicioMensajes::Guionizar();
    v.TulvaBar1_Click(TulvaBar::NUEVO);
    AbrirGuardada(1);
    G().TextMatrix(1, Col::Comentario, QStringLiteral("nuevo"));
    Seleccionar(1, 3, Col::Comentario);
    ServicioMensajes::Guionizar({vb::vbYes});
    v.cmdCompletar_Click();
    ASSERT_EQ(Textos().size(), 1u);
    EXPECT_TRUE(Textos()[0].startsWith(QStringLiteral("No puede modificar")));
    EXPECT_EQ(Contar(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE Comentario = 'nuevo'")), 0);
}

// A competitor price that is no amount is refused on its row, left unstored, and the copy goes on.
TEST_F(Carga, CompletarConUnImporteInvalidoNoGuardaNada) {
    Preparar();
    frmRelvanta& v = Abrir();
    AbrirGuardada(2);
    const QStringList ids = IdsEnGrilla();
    const QVariant antes = Valor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE ID = ") + ids[1]);
    G().TextMatrix(1, Col::Relvanta1, QStringLiteral("0 --"));
    Seleccionar(1, 2, Col::Relvanta1);
    ServicioMensajes::Guionizar({vb::vbYes});
    v.cmdCompletar_Click();
    EXPECT_EQ(Textos().back(), QStringLiteral("Proceso Finalizado!!!"));
    EXPECT_EQ(Valor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE ID = ") + ids[1]), antes);
    EXPECT_EQ(Filas(2), 10);
}

// ---------------------------------------------------------------------------------------------------
// Page count

// After rows are deleted or added the pages are counted again: the last page is the real one, and an
// insertion shows it.
TEST_F(Carga, BorrarYAgregarCuentanLasPaginasDeNuevo) {
    Preparar();
    frmRelvanta& v = Abrir();
    AbrirGuardada(2);
    QvDbGrid& q = *v.QvDbGrid1;
    q.PageSize(4);
    q.CargarPaginas();
    ASSERT_EQ(q.UltimaPagina(), 3);   // 10 rows

    ServicioMensajes::Guionizar({vb::vbYes});
    Seleccionar(1, 3);
    PulsarSuprimir();
    EXPECT_EQ(Filas(2), 7);
    EXPECT_EQ(q.UltimaPagina(), 2);
    EXPECT_EQ(q.PaginaActual(), 1);

    // Relvanta 1's articles that relvanta 2 lacks go in; the last page is shown.
    ServicioMensajes::Guionizar();
    ElegirRelvantaEnLista(1);
    v.CmdOpcion_Click(frmRelvanta::kOtraRelvanta);
    const long total = Filas(2);
    ASSERT_GT(total, 7);
    const int paginas = int((total + 3) / 4);
    EXPECT_EQ(q.UltimaPagina(), paginas);
    EXPECT_EQ(q.PaginaActual(), paginas);
}

// With the price classes wrongly configured nothing is priced or stored: both commands refuse with a message.
TEST_F(Carga, SinClasesDePrecioValidasNoSeAgregaNiSeActualiza) {
    Preparar({QStringLiteral("UPDATE TA_CONFIGURACION SET VALOR = 'x' WHERE CLAVE = 'ClasePrecioVenta';")});
    frmRelvanta& v = Abrir();
    ASSERT_FALSE(AccesoRelvanta::ClasesValidas(v));
    AbrirGuardada(2);
    const QVariant precio = Valor(QStringLiteral("SELECT SUM(Precio) FROM V_MV_RELVANTA WHERE IdRelvanta = 2"));
    ServicioMensajes::GuionizarEntradas({QStringLiteral("5")});
    v.CmdOpcion_Click(frmRelvanta::kTop);
    ServicioMensajes::Guionizar({vb::vbYes});
    v.CmdActualizaPrecios_Click();
    EXPECT_EQ(Textos().size(), 1u);
    EXPECT_TRUE(Textos()[0].startsWith(QStringLiteral("Las clases de precio")));
    EXPECT_EQ(Filas(2), 10);
    EXPECT_EQ(Valor(QStringLiteral("SELECT SUM(Precio) FROM V_MV_RELVANTA WHERE IdRelvanta = 2")), precio);
}
