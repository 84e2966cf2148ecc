// The relvanta window on a stale screen: another workstation stored new prices after this window read the page.
// A price the clerk enters, typed or copied down, is set against what is stored now, even when it is the one
// the screen still shows (the price seen at the competitor): it is asked about as any other change over
// another's, naming both, and the cell then shows what is stored. Only a cell passed over (Enter, Enter) is
// taken as unchanged without reading its row.
#include "PruebaRelvanta.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include "grid/QvDbGrid.h"
#include "platform/FlexGrid.h"
#include "core/Vb.h"
#include "survey/DatosRelvanta.h"

using namespace prueba_relvanta;
namespace Col = DatosRelvanta::Columna;

namespace {

// Relvanta 2's first three rows at 12.5 for the first competitor, before the window reads them.
const QString kDoceYMedio = QStringLiteral(
    "UPDATE V_MV_RELVANTA SET Relvanta1 = 12.5 WHERE ID IN (SELECT ID FROM V_MV_RELVANTA WHERE IdRelvanta = 2 "
    "ORDER BY ID LIMIT 3);");

class PantallaVieja : public PruebaRelvanta {
protected:
    FlexGrid& G() { return *V().QvDbGrid1->MsFlexGrid; }
    TextBox& Editor() { return *V().QvDbGrid1->TxtEdit; }
    // Relvanta 2 open in the window, its first three rows at 12.5 for the first competitor.
    void AbrirRelvanta2() {
        Preparar({kDoceYMedio});
        frmRelvanta& v = Abrir();
        v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("2"));
        v.cmdFiltrar_Click();
        ASSERT_TRUE(G().Enabled());
        ServicioMensajes::Guionizar();
        ASSERT_EQ(G().TextMatrix(1, Col::Relvanta1), DatosRelvanta::TextoPrecio(Moneda::DesdeTexto(QStringLiteral("12.5"))));
    }
    QString Id(int fila) { return G().TextMatrix(fila, Col::Id); }
    // Another workstation stores `precio` for the first competitor of grid row `fila`.
    void OtraEstacion(int fila, const QString& precio) {
        Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Relvanta1 = %1 WHERE ID = %2;").arg(precio, Id(fila)));
    }
    Moneda Guardado(int fila) {
        return Moneda::DesdeTexto(Valor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE ID = ") + Id(fila)).toString());
    }
    void IrA(int fila) {
        G().Row(fila);
        G().Col(Col::Relvanta1);
    }
    // `primera` pressed on the cell opens the editor (Enter: with the cell's text); `texto`, when given, is
    // typed over it.
    void AbrirEditor(int primera, const std::optional<QString>& texto = std::nullopt) {
        V().QvDbGrid1_MSFlexGridKeyPress(primera);
        ASSERT_TRUE(Editor().Visible());
        if (texto)
            Editor().Text(*texto);
    }
    void Enter() {
        int codigo = vb::vbKeyReturn, shift = 0;
        V().QvDbGrid1_txtEditKeyDown(codigo, shift);
    }
    // A key as the window system sends it to the editor: pressed and let go, with the text it types.
    struct Tecla {
        int qt;
        Qt::KeyboardModifiers mods;
        const char* texto;
    };
    void Pulsar(const Tecla& t) {
        const QString texto = QString::fromLatin1(t.texto);
        QKeyEvent baja(QEvent::KeyPress, t.qt, t.mods, texto);
        QApplication::sendEvent(&Editor(), &baja);
        QKeyEvent sube(QEvent::KeyRelease, t.qt, t.mods, texto);
        QApplication::sendEvent(&Editor(), &sube);
    }
    // The questions about another workstation's change shown since the last script.
    static std::vector<QString> Preguntas() {
        std::vector<QString> r;
        for (const QString& t : Textos())
            if (t.startsWith(QStringLiteral("Otra estación de trabajo cambió")))
                r.push_back(t);
        return r;
    }
};

}  // namespace

// The clerk types the price the screen shows and presses Enter, over 4321 stored by another workstation: asked,
// naming both; No keeps 4321 and the cell shows it. After the other's next change, Yes stores the clerk's; so
// is asked the same price typed over the text an editor opened with. A cell passed over asks nothing and
// writes nothing; the same price typed and left in the editor is an edit pending.
TEST_F(PantallaVieja, ElPrecioQueLaPantallaMuestraTecleadoSeComparaConLoGuardado) {
    ASSERT_NO_FATAL_FAILURE(AbrirRelvanta2());
    const Moneda doce = Moneda::DesdeTexto(QStringLiteral("12.5"));
    const QString visto = G().TextMatrix(1, Col::Relvanta1);
    OtraEstacion(1, QStringLiteral("4321"));

    IrA(1);
    ASSERT_NO_FATAL_FAILURE(AbrirEditor(vb::vbKeyReturn));
    EXPECT_FALSE(V().EdicionPendiente());
    Enter();
    EXPECT_TRUE(Textos().empty());
    EXPECT_EQ(Guardado(1), Moneda(4321));

    IrA(1);
    ServicioMensajes::Guionizar({vb::vbNo});
    ASSERT_NO_FATAL_FAILURE(AbrirEditor(visto.at(0).unicode(), visto));
    EXPECT_TRUE(V().EdicionPendiente());
    Enter();
    ASSERT_EQ(Preguntas().size(), 1u);
    EXPECT_TRUE(Preguntas()[0].contains(DatosRelvanta::TextoPrecio(Moneda(4321))) && Preguntas()[0].contains(visto))
        << Preguntas()[0].toStdString();
    EXPECT_EQ(ServicioMensajes::Mostrados()[0].respuesta, vb::vbNo);
    EXPECT_EQ(Guardado(1), Moneda(4321));
    EXPECT_EQ(G().TextMatrix(1, Col::Relvanta1), DatosRelvanta::TextoPrecio(Moneda(4321)));
    EXPECT_FALSE(Editor().Visible());

    OtraEstacion(1, QStringLiteral("777"));
    IrA(1);
    ServicioMensajes::Guionizar({vb::vbYes});
    ASSERT_NO_FATAL_FAILURE(AbrirEditor('1', QStringLiteral("12,5")));
    Enter();
    EXPECT_EQ(Preguntas().size(), 1u);
    EXPECT_EQ(Guardado(1), doce);
    EXPECT_EQ(G().TextMatrix(1, Col::Relvanta1), visto);

    // Opened with Enter, the same price typed over the selected text: the clerk's too.
    OtraEstacion(1, QStringLiteral("555"));
    IrA(1);
    ServicioMensajes::Guionizar({vb::vbNo});
    ASSERT_NO_FATAL_FAILURE(AbrirEditor(vb::vbKeyReturn));
    Pulsar({Qt::Key_A, Qt::ControlModifier, "\x01"});
    for (const QChar c : visto) {
        const QByteArray letra = QString(c).toLatin1();
        Pulsar({c.unicode(), Qt::NoModifier, letra.constData()});
    }
    ASSERT_EQ(Editor().Text(), visto);
    Enter();
    EXPECT_EQ(Preguntas().size(), 1u);
    EXPECT_EQ(Guardado(1), Moneda(555));
    EXPECT_EQ(G().TextMatrix(1, Col::Relvanta1), DatosRelvanta::TextoPrecio(Moneda(555)));
}

// Copy down of the first competitor's 12.5 from row 1 over rows 2 and 3, which another workstation changed
// since the window read them while the screen still shows 12.5 there: each is asked about, naming both. Yes
// stores row 2's copy, No keeps row 3's 888, which its cell then shows; the source row, passed over, keeps
// the 999 the other stored there, and nothing is asked about it.
TEST_F(PantallaVieja, CompletarSobreFilasCambiadasEnOtraEstacionPregunta) {
    ASSERT_NO_FATAL_FAILURE(AbrirRelvanta2());
    const Moneda doce = Moneda::DesdeTexto(QStringLiteral("12.5"));
    OtraEstacion(1, QStringLiteral("999"));
    OtraEstacion(2, QStringLiteral("777"));
    OtraEstacion(3, QStringLiteral("888"));
    IrA(1);
    G().RowSel(3);
    ServicioMensajes::Guionizar({vb::vbYes, vb::vbYes, vb::vbNo});
    V().cmdCompletar_Click();
    ASSERT_EQ(Preguntas().size(), 2u);
    EXPECT_TRUE(Preguntas()[0].contains(DatosRelvanta::TextoPrecio(Moneda(777))));
    EXPECT_TRUE(Preguntas()[1].contains(DatosRelvanta::TextoPrecio(Moneda(888))));
    for (const QString& p : Preguntas())
        EXPECT_TRUE(p.contains(DatosRelvanta::TextoPrecio(doce))) << p.toStdString();
    EXPECT_EQ(Textos().back(), QStringLiteral("Proceso Finalizado!!!"));
    EXPECT_EQ(Guardado(1), Moneda(999));
    EXPECT_EQ(Guardado(2), doce);
    EXPECT_EQ(Guardado(3), Moneda(888));
    EXPECT_EQ(G().TextMatrix(2, Col::Relvanta1), DatosRelvanta::TextoPrecio(doce));
    EXPECT_EQ(G().TextMatrix(3, Col::Relvanta1), DatosRelvanta::TextoPrecio(Moneda(888)));
}

// Keys that only move, select or copy leave a cell passed over: no edit is pending and Enter on a stale screen
// asks nothing, another workstation's price staying. What the clerk types or pastes is the clerk's entry even when
// it puts back the very text the cell shows (its last character typed over itself; Ctrl+V, Shift+Insert or the
// box's menu over the selection): asked about.
TEST_F(PantallaVieja, SoloLoQueEscribeHaceSuyaUnaCeldaPasada) {
    ASSERT_NO_FATAL_FAILURE(AbrirRelvanta2());
    const Tecla ctrlA{Qt::Key_A, Qt::ControlModifier, "\x01"}, ctrlC{Qt::Key_C, Qt::ControlModifier, "\x03"},
        ctrlV{Qt::Key_V, Qt::ControlModifier, "\x16"}, shiftInsert{Qt::Key_Insert, Qt::ShiftModifier, ""},
        inicio{Qt::Key_Home, Qt::NoModifier, ""}, izquierda{Qt::Key_Left, Qt::ShiftModifier, ""},
        ctrlInsert{Qt::Key_Insert, Qt::ControlModifier, ""};
    const struct {
        const char* nombre;
        std::vector<Tecla> teclas;
        bool menu;     // then the box's menu pastes
        bool encima;   // then the selected last character is typed again
        bool suya;
    } casos[] = {
        {"Ctrl+A, Ctrl+C", {ctrlA, ctrlC}, false, false, false},
        {"Home, Shift+Left, Ctrl+Insert", {inicio, izquierda, ctrlInsert}, false, false, false},
        {"Ctrl+A, Ctrl+V", {ctrlA, ctrlV}, false, false, true},
        {"Ctrl+A, Shift+Insert", {ctrlA, shiftInsert}, false, false, true},
        {"Ctrl+A, the menu's Paste", {ctrlA}, true, false, true},
        {"Shift+Left, the last character over itself", {izquierda}, false, true, true},
    };
    int fila = 1;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        OtraEstacion(fila, QStringLiteral("4321"));
        IrA(fila);
        const QString visto = G().TextMatrix(fila, Col::Relvanta1);
        QGuiApplication::clipboard()->setText(visto);
        ASSERT_NO_FATAL_FAILURE(AbrirEditor(vb::vbKeyReturn));
        for (const Tecla& t : c.teclas)
            Pulsar(t);
        if (c.menu)
            Editor().paste();   // what the menu's Paste runs
        if (c.encima) {
            const QByteArray ultimo = visto.right(1).toLatin1();
            Pulsar({ultimo.at(0), Qt::NoModifier, ultimo.constData()});
        }
        ASSERT_EQ(Editor().Text(), visto);
        EXPECT_EQ(V().EdicionPendiente(), c.suya);
        ServicioMensajes::Guionizar({vb::vbNo});
        Enter();
        EXPECT_EQ(Preguntas().size(), c.suya ? 1u : 0u);
        EXPECT_EQ(Guardado(fila), Moneda(4321));
        EXPECT_FALSE(Editor().Visible());
        ++fila;
    }
}

// Copy down from row 1 over rows 2 to 4 after another workstation deleted row 2 and stored 777 on row 3: the
// gone row is told, row 3 is asked about (No keeps 777), row 4 takes the copy, and nothing reaches row 5, outside
// the selection. The grid then shows what is stored.
TEST_F(PantallaVieja, CompletarSobreUnaFilaBorradaEnOtraEstacionSigueEnLasElegidas) {
    ASSERT_NO_FATAL_FAILURE(AbrirRelvanta2());
    const Moneda doce = Moneda::DesdeTexto(QStringLiteral("12.5"));
    const QString id2 = Id(2), id3 = Id(3), id4 = Id(4), id5 = Id(5);
    const Moneda quinta = Guardado(5);
    ASSERT_NE(quinta, doce);
    Ejecutar(QStringLiteral("DELETE FROM V_MV_RELVANTA WHERE ID = %1;").arg(id2));
    OtraEstacion(3, QStringLiteral("777"));
    IrA(1);
    G().RowSel(4);
    ServicioMensajes::Guionizar({vb::vbYes, vb::vbOK, vb::vbNo});
    V().cmdCompletar_Click();
    const auto precio = [&](const QString& id) {
        return Moneda::DesdeTexto(Valor(QStringLiteral("SELECT Relvanta1 FROM V_MV_RELVANTA WHERE ID = ") + id).toString());
    };
    EXPECT_EQ(precio(id3), Moneda(777));
    EXPECT_EQ(precio(id4), doce);
    EXPECT_EQ(precio(id5), quinta);
    ASSERT_EQ(Preguntas().size(), 1u);
    EXPECT_TRUE(Preguntas()[0].contains(DatosRelvanta::TextoPrecio(Moneda(777))));
    int idas = 0;
    for (const QString& t : Textos())
        idas += t.contains(QStringLiteral("ya no existe"));
    EXPECT_EQ(idas, 1);
    EXPECT_EQ(Textos().back(), QStringLiteral("Proceso Finalizado!!!"));
    // The grid shows what is stored: row 2 gone, row 3's 777.
    for (int f = G().FixedRows(); f < G().Rows(); ++f) {
        EXPECT_NE(G().TextMatrix(f, Col::Id), id2);
        if (G().TextMatrix(f, Col::Id) == id3) {
            EXPECT_EQ(G().TextMatrix(f, Col::Relvanta1), DatosRelvanta::TextoPrecio(Moneda(777)));
        }
    }
}

// A row stored without an article (a comment typed on the empty last row): its comment cleared by the clerk is
// a change like any other, over another workstation's comment asked about (No keeps it, and the cell shows it;
// Yes stores it cleared); never left unstored with the cell showing it empty.
TEST_F(PantallaVieja, LaCeldaVaciadaDeUnaFilaSinArticuloSeGuarda) {
    ASSERT_NO_FATAL_FAILURE(AbrirRelvanta2());
    int insertar = vb::vbKeyInsert;
    V().MsflexKey(insertar);
    const int fila = G().Rows() - 1;
    G().Row(fila);
    G().Col(Col::Comentario);
    ASSERT_NO_FATAL_FAILURE(AbrirEditor('n', QStringLiteral("nota")));
    Enter();
    const QString id = G().TextMatrix(fila, Col::Id);
    ASSERT_FALSE(id.isEmpty());
    const QString comentario = QStringLiteral("SELECT COALESCE(Comentario, 'NULL') FROM V_MV_RELVANTA WHERE ID = ") + id;
    ASSERT_EQ(Valor(comentario).toString(), QStringLiteral("nota"));

    for (const int respuesta : {vb::vbNo, vb::vbYes}) {
        SCOPED_TRACE(respuesta);
        Ejecutar(QStringLiteral("UPDATE V_MV_RELVANTA SET Comentario = 'de la otra %1' WHERE ID = %2;").arg(respuesta).arg(id));
        G().Row(fila);
        G().Col(Col::Comentario);
        ServicioMensajes::Guionizar({respuesta});
        ASSERT_NO_FATAL_FAILURE(AbrirEditor(vb::vbKeyReturn));
        int borrar = vb::vbKeyBack;
        V().QvDbGrid1_txtEditKeyPress(borrar);
        Editor().Text(QString());
        Enter();
        EXPECT_EQ(Preguntas().size(), 1u);
        const QString queda = respuesta == vb::vbNo ? QStringLiteral("de la otra %1").arg(respuesta) : QStringLiteral("NULL");
        EXPECT_EQ(Valor(comentario).toString(), queda);
        EXPECT_EQ(G().TextMatrix(fila, Col::Comentario), respuesta == vb::vbNo ? queda : QString());
    }
}
