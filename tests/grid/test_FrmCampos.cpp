// The column chooser: filling the list, selecting, moving (with the held-down repeat), applying and
// closing, and the select lists the grid gets back.
#include <gtest/gtest.h>

#include "grid/FrmCampos.h"
#include "platform/Controles.h"
#include "platform/ControlesLista.h"
#include "platform/Dialogos.h"
#include "platform/PruebaVentanas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

namespace {

QStringList Items(const FrmCampos& f) {
    QStringList r;
    for (int i = 0; i < f.LstCampos->ListCount(); ++i)
        r << f.LstCampos->List(i);
    return r;
}

QStringList Elegidos(const FrmCampos& f) {
    QStringList r;
    for (int i = 0; i < f.LstCampos->ListCount(); ++i)
        if (f.LstCampos->Selected(i))
            r << f.LstCampos->List(i);
    return r;
}

void Raton(QWidget* w, QEvent::Type tipo, Qt::MouseButton boton, Qt::KeyboardModifiers mods = Qt::NoModifier,
           QPointF donde = QPointF(-1, -1)) {
    if (donde.x() < 0)
        donde = QPointF(w->width() / 2.0, w->height() / 2.0);
    const Qt::MouseButtons botones = tipo == QEvent::MouseButtonPress ? Qt::MouseButtons(boton) : Qt::MouseButtons();
    QMouseEvent e(tipo, donde, w->mapToGlobal(donde), tipo == QEvent::MouseMove ? Qt::NoButton : boton, botones, mods);
    QApplication::sendEvent(w, &e);
}

// A click on a list item, with Ctrl or Shift when given, as the user's.
void ClicItem(ListBox* lista, int i, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* vista = lista->viewport();
    const QPointF centro = lista->visualItemRect(lista->item(i)).center();
    Raton(vista, QEvent::MouseButtonPress, Qt::LeftButton, mods, centro);
    Raton(vista, QEvent::MouseButtonRelease, Qt::LeftButton, mods, centro);
}

class ElegirColumnasPrueba : public ::testing::Test {
protected:
    void SetUp() override {
        AplicacionDePrueba();
        LimpiarGanchosDialogo();
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        dialogo_.reset();
    }

    // A chooser loaded with the given members and shown (not modal), as after the grid's Show.
    FrmCampos& Abrir(const QString& campos, const QString& camposSel = {}, const QString& ordinalSel = {}) {
        dialogo_ = std::make_unique<FrmCampos>();
        dialogo_->gCampos = campos;
        dialogo_->gCamposSel = camposSel;
        dialogo_->gOrdinalSel = ordinalSel;
        dialogo_->Show();
        prueba::Mostrar(*dialogo_);
        return *dialogo_;
    }

    std::unique_ptr<FrmCampos> dialogo_;
};

const QString kOfrecidos = QStringLiteral("[Codigo]|[Razon Social]|[Fecha]|[Precio]|ID|");

}  // namespace

TEST_F(ElegirColumnasPrueba, PrimeraVezListaTodoEnOrdenSinElegirNiLaClave) {
    FrmCampos& f = Abrir(kOfrecidos);
    EXPECT_EQ(Items(f), (QStringList{"Codigo", "Razon Social", "Fecha", "Precio"}));
    EXPECT_TRUE(Elegidos(f).isEmpty());
    EXPECT_EQ(f.LstCampos->ListIndex(), 0);
    EXPECT_EQ(f.Clave(), QStringLiteral("ID"));
    EXPECT_EQ(f.LstCampos->MultiSelect(), vb::vbMultiSelectExtended);

    // A bracketed key column of the field list is listed like any other; the bare key is not.
    FrmCampos& g = Abrir(QStringLiteral("[Codigo]|[ID]|ID|"));
    EXPECT_EQ(Items(g), (QStringList{"Codigo", "ID"}));
}

TEST_F(ElegirColumnasPrueba, LaEleccionAnteriorVaPrimeroElegidaYEnSuOrden) {
    // The chosen list joins a date column by "," alone; the positions only say how many there are.
    FrmCampos& f = Abrir(kOfrecidos, QStringLiteral("[Precio],[Fecha], ID"), QStringLiteral("3|1|"));
    EXPECT_EQ(Items(f), (QStringList{"Precio", "Fecha", "Codigo", "Razon Social"}));
    EXPECT_EQ(Elegidos(f), (QStringList{"Precio", "Fecha"}));
    EXPECT_EQ(f.LstCampos->ListIndex(), 0);
    EXPECT_EQ(f.Clave(), QStringLiteral("ID"));

    // A last position without its "|" counts too.
    FrmCampos& g = Abrir(kOfrecidos, QStringLiteral("[Precio], [Codigo], ID"), QStringLiteral("3|0"));
    EXPECT_EQ(Elegidos(g), (QStringList{"Precio", "Codigo"}));
}

TEST_F(ElegirColumnasPrueba, LosNombresSeComparanExactamente) {
    // Two columns whose names differ only in case are two columns; a previous choice in another case
    // names no offered column and is not listed.
    FrmCampos& f = Abrir(QStringLiteral("[Codigo]|[CODIGO]|[Nombre]|ID|"), QStringLiteral("[CODIGO], [nombre], ID"),
                         QStringLiteral("0|1|"));
    EXPECT_EQ(Items(f), (QStringList{"CODIGO", "Codigo", "Nombre"}));
    EXPECT_EQ(Elegidos(f), (QStringList{"CODIGO"}));
}

TEST_F(ElegirColumnasPrueba, AplicarConDosElegidas) {
    FrmCampos& f = Abrir(kOfrecidos);
    ClicItem(f.LstCampos, 0);
    ClicItem(f.LstCampos, 2, Qt::ControlModifier);
    ASSERT_EQ(Elegidos(f), (QStringList{"Codigo", "Fecha"}));
    prueba::Clic(f.cmdAplicar);
    EXPECT_FALSE(f.Cancelar);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.gCamposSel, QStringLiteral("[Codigo], [Fecha], [ID]"));
    EXPECT_EQ(f.gOrdinalSel, QStringLiteral("0|2|"));
    EXPECT_EQ(f.gCamposOrden, QStringLiteral("[Codigo], [Razon Social], [Fecha], [Precio], [ID]"));
}

TEST_F(ElegirColumnasPrueba, AplicarSinElegirYTodas) {
    FrmCampos& f = Abrir(kOfrecidos);
    prueba::Clic(f.cmdAplicar);
    EXPECT_FALSE(f.Cancelar);
    EXPECT_EQ(f.gCamposSel, QString());
    EXPECT_EQ(f.gOrdinalSel, QString());
    EXPECT_EQ(f.gCamposOrden, QStringLiteral("[Codigo], [Razon Social], [Fecha], [Precio], [ID]"));

    FrmCampos& g = Abrir(kOfrecidos);
    ClicItem(g.LstCampos, 1);   // "Todas" selects the rest as well
    prueba::Clic(g.cmdTodos);
    EXPECT_FALSE(g.Cancelar);
    EXPECT_EQ(g.gCamposSel, QStringLiteral("[Codigo], [Razon Social], [Fecha], [Precio], [ID]"));
    EXPECT_EQ(g.gOrdinalSel, QStringLiteral("0|1|2|3|"));
}

TEST_F(ElegirColumnasPrueba, CerrarNoAplica) {
    FrmCampos& f = Abrir(kOfrecidos);
    ClicItem(f.LstCampos, 1);
    prueba::Clic(f.ImgCancelar);
    EXPECT_TRUE(f.Cancelar);
    EXPECT_EQ(f.result(), QDialog::Rejected);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.gCamposSel, QString());
    EXPECT_EQ(f.ImgCancelar->ToolTipText(), QStringLiteral("Cerrar"));

    // Any other close (Escape, the dialog runner) counts as the close image, even after loading.
    FrmCampos& g = Abrir(kOfrecidos, QStringLiteral("[Precio], ID"), QStringLiteral("3|"));
    g.reject();
    EXPECT_TRUE(g.Cancelar);
    EXPECT_EQ(g.gCamposSel, QStringLiteral("[Precio], ID"));
}

TEST_F(ElegirColumnasPrueba, MoverArribaYAbajoConservaLaSeleccion) {
    FrmCampos& f = Abrir(kOfrecidos);
    f.LstCampos->Selected(0, true);
    f.LstCampos->ListIndex(0);
    prueba::Clic(f.ImgSubir);   // the first item does not go up
    EXPECT_EQ(Items(f), (QStringList{"Codigo", "Razon Social", "Fecha", "Precio"}));

    prueba::Clic(f.ImgBajar);
    prueba::Clic(f.ImgBajar);
    EXPECT_EQ(Items(f), (QStringList{"Razon Social", "Fecha", "Codigo", "Precio"}));
    EXPECT_EQ(f.LstCampos->ListIndex(), 2);
    EXPECT_EQ(Elegidos(f), (QStringList{"Codigo"}));

    prueba::Clic(f.ImgBajar);
    prueba::Clic(f.ImgBajar);   // the last item does not go down
    EXPECT_EQ(Items(f), (QStringList{"Razon Social", "Fecha", "Precio", "Codigo"}));
    EXPECT_EQ(f.LstCampos->ListIndex(), 3);

    prueba::Clic(f.ImgSubir);
    EXPECT_EQ(Items(f), (QStringList{"Razon Social", "Fecha", "Codigo", "Precio"}));

    // The positions applied are those of the new order.
    ClicItem(f.LstCampos, 3, Qt::ControlModifier);
    prueba::Clic(f.cmdAplicar);
    EXPECT_EQ(f.gCamposSel, QStringLiteral("[Codigo], [Precio], [ID]"));
    EXPECT_EQ(f.gOrdinalSel, QStringLiteral("2|3|"));
    EXPECT_EQ(f.gCamposOrden, QStringLiteral("[Razon Social], [Fecha], [Codigo], [Precio], [ID]"));
}

TEST_F(ElegirColumnasPrueba, FlechaSostenidaRepiteHastaSoltarla) {
    FrmCampos& f = Abrir(kOfrecidos);
    f.LstCampos->ListIndex(0);
    QWidget* bajar = f.ImgBajar;

    Raton(bajar, QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_TRUE(f.shpBajar->Visible());
    EXPECT_FALSE(f.shpSubir->Visible());
    ASSERT_TRUE(f.Repeticion()->isActive());
    EXPECT_EQ(f.Repeticion()->interval(), FrmCampos::kIntervaloRepeticion);
    EXPECT_EQ(Items(f).first(), QStringLiteral("Codigo"));   // nothing moves before the first tick

    f.RepetirMovimiento();   // two ticks of the repeat
    f.RepetirMovimiento();
    EXPECT_EQ(f.LstCampos->ListIndex(), 2);

    Raton(bajar, QEvent::MouseButtonRelease, Qt::LeftButton);   // and the click moves once more
    EXPECT_FALSE(f.shpBajar->Visible());
    EXPECT_FALSE(f.Repeticion()->isActive());
    EXPECT_EQ(Items(f), (QStringList{"Razon Social", "Fecha", "Precio", "Codigo"}));

    f.RepetirMovimiento();   // a tick after the release does nothing
    EXPECT_EQ(f.LstCampos->ListIndex(), 3);

    // Only the left button starts the repeat.
    Raton(f.ImgSubir, QEvent::MouseButtonPress, Qt::RightButton);
    EXPECT_FALSE(f.Repeticion()->isActive());
    EXPECT_FALSE(f.shpSubir->Visible());
    Raton(f.ImgSubir, QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(f.LstCampos->ListIndex(), 3);
}

TEST_F(ElegirColumnasPrueba, ResaltadoDelCierre) {
    FrmCampos& f = Abrir(kOfrecidos);
    EXPECT_FALSE(f.Shape1->Visible());
    Raton(f.ImgCancelar, QEvent::MouseMove, Qt::NoButton);
    EXPECT_TRUE(f.Shape1->Visible());
    Raton(f.Label1, QEvent::MouseMove, Qt::NoButton);
    EXPECT_FALSE(f.Shape1->Visible());
    Raton(f.ImgCancelar, QEvent::MouseMove, Qt::NoButton);
    Raton(&f, QEvent::MouseMove, Qt::NoButton, Qt::NoModifier, QPointF(5, f.height() - 5));
    EXPECT_FALSE(f.Shape1->Visible());
}

TEST_F(ElegirColumnasPrueba, VentanaSinBordeNiBarraDeTareas) {
    FrmCampos& f = Abrir(kOfrecidos);
    EXPECT_EQ(f.objectName(), QStringLiteral("FrmCampos"));
    EXPECT_TRUE(f.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(f.Label1->Caption(), QStringLiteral("Seleccionar Columnas"));
    EXPECT_TRUE(f.Label1->FontItalic());
    EXPECT_EQ(f.cmdAplicar->Caption(), QStringLiteral("&Aplicar Seleccón"));
    EXPECT_EQ(f.cmdTodos->Caption(), QStringLiteral("&Todas"));
}

// ---------------------------------------------------------------------------------------------------
// The round as the grid runs it.

TEST(ArmarSeleccion, ListasDeLaGrilla) {
    struct Caso {
        QString dialogo;
        QStringList fechas;
        QString clave;
        QString camposSel;
        QString camposElegidos;
    };
    const Caso casos[] = {
        {"", {}, "ID", "", ""},
        {"[Codigo], [Precio], [ID]", {}, "ID", "[Codigo], [Precio], ID", "[Codigo], [Precio], ID"},
        {"[Codigo], [Fecha], [Precio], [IDarticulo]", {"Fecha"}, "IDarticulo",
         "[Codigo], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], [Precio], IDarticulo", "[Codigo],[Fecha], [Precio], IDarticulo"},
        {"[Fecha], [ID]", {"Fecha"}, "", "CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], ID", "[Fecha], ID"},
        // A name with a bracket of its own, and one that only differs in case from a date column.
        {"[a]]b], [fecha], [ID]", {"Fecha"}, "ID", "[a]]b], [fecha], ID", "[a]]b], [fecha], ID"},
    };
    for (const Caso& c : casos) {
        const SeleccionArmada s = ArmarSeleccion(c.dialogo, c.fechas, c.clave, 103);
        EXPECT_EQ(s.camposSel, c.camposSel) << c.dialogo.toStdString();
        EXPECT_EQ(s.camposElegidos, c.camposElegidos) << c.dialogo.toStdString();
    }
}

TEST_F(ElegirColumnasPrueba, ElegirColumnasPorElEjecutorDeDialogos) {
    PedidoColumnas pedido;
    pedido.camposVisibles = QStringLiteral("[Codigo], [Razon Social],[Fecha], [Precio], ID");
    pedido.columnasFecha = {QStringLiteral("Fecha")};
    pedido.primaryKey = QStringLiteral("ID");
    pedido.formatDate = 103;

    QStringList ofrecidas;
    EncolarGanchoDialogo([&](QDialog& d) {
        auto& f = dynamic_cast<FrmCampos&>(d);
        ofrecidas = Items(f);
        ClicItem(f.LstCampos, 3);
        ClicItem(f.LstCampos, 2, Qt::ControlModifier);
        f.LstCampos->ListIndex(3);
        prueba::Clic(f.ImgSubir);   // Precio before Fecha
        prueba::Clic(f.cmdAplicar);
    });
    const EleccionColumnas r = ElegirColumnas(pedido);
    EXPECT_EQ(ofrecidas, (QStringList{"Codigo", "Razon Social", "Fecha", "Precio"}));
    ASSERT_FALSE(r.cancelado);
    EXPECT_EQ(r.camposSel, QStringLiteral("[Precio], CONVERT(NVARCHAR,[Fecha],103) AS [Fecha], ID"));
    EXPECT_EQ(r.camposElegidos, QStringLiteral("[Precio],[Fecha], ID"));
    EXPECT_EQ(r.ordinalSel, QStringLiteral("2|3|"));
    EXPECT_EQ(r.campos, QStringLiteral("[Codigo], [Razon Social], [Precio], [Fecha], [ID]"));

    // Opened again with what the grid keeps: the choice first, selected, in the order applied.
    pedido.camposElegidos = r.camposElegidos;
    pedido.ordinalSel = r.ordinalSel;
    EncolarGanchoDialogo([&](QDialog& d) {
        auto& f = dynamic_cast<FrmCampos&>(d);
        ofrecidas = Items(f);
        EXPECT_EQ(Elegidos(f), (QStringList{"Precio", "Fecha"}));
        prueba::Clic(f.ImgCancelar);
    });
    const EleccionColumnas otra = ElegirColumnas(pedido);
    EXPECT_EQ(ofrecidas, (QStringList{"Precio", "Fecha", "Codigo", "Razon Social"}));
    EXPECT_TRUE(otra.cancelado);
    EXPECT_EQ(otra.camposSel, QString());

    // Nothing chosen: no column choice, the grid shows every column of its SELECT.
    pedido.camposElegidos.clear();
    pedido.ordinalSel.clear();
    EncolarGanchoDialogo([&](QDialog& d) { prueba::Clic(dynamic_cast<FrmCampos&>(d).cmdAplicar); });
    const EleccionColumnas ninguna = ElegirColumnas(pedido);
    ASSERT_FALSE(ninguna.cancelado);
    EXPECT_EQ(ninguna.camposSel, QString());
    EXPECT_EQ(ninguna.camposElegidos, QString());
    EXPECT_EQ(ninguna.ordinalSel, QString());

    // Closed by the runner itself (nobody answered): cancelled.
    EncolarGanchoDialogo([](QDialog&) {});
    EXPECT_TRUE(ElegirColumnas(pedido).cancelado);
}
