// Every caption, label, button text and column header of the survey's windows can be read whole, on a real
// X server with the fonts the program is installed with, at the design size and maximized.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <string_view>

#include "components/Reportes.h"
#include "platform/Dialogos.h"
#include "platform/Eventos.h"
#include "support/PantallaX.h"
#include "support/TextosCortados.h"
#include "survey/PruebaRelvanta.h"
#include "platform/Twips.h"

using namespace prueba_relvanta;

// Marks an event as the window system's own, as Qt's test library does: a key a person typed.
class QSpontaneKeyEvent {
public:
    static void setSpontaneous(QEvent* e) { e->setSpontaneous(); }
};

namespace {

class TextosVisibles : public PruebaRelvanta {
public:
    // The test program's own windows go to a display of their own: the application is made once, before
    // any test of the program runs (whichever runs first), so that no other test makes it offscreen.
    static void CrearAplicacion() {
        if (QCoreApplication::instance() || !PantallaX::Faltantes().isEmpty())
            return;
        static PantallaX pantalla;
        if (!pantalla.Iniciar()) {
            errorPantalla() = pantalla.Error();
            return;
        }
        qputenv("DISPLAY", pantalla.Display().toLatin1());
        qputenv("QT_QPA_PLATFORM", "xcb");
        AplicacionDePrueba();
    }

protected:
    static void SetUpTestSuite() { CrearAplicacion(); }
    static QString& errorPantalla() {
        static QString e;
        return e;
    }
    void SetUp() override {
        // Tools that are there but a server that did not start is a failure, not a missing tool.
        if (!errorPantalla().isEmpty())
            GTEST_FAIL() << errorPantalla().toStdString();
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            if (PantallaX::Faltantes().isEmpty())
                GTEST_FAIL() << "the test program's application was made on " << QGuiApplication::platformName().toStdString()
                             << " before this test";
            RV_SIN_PANTALLA_X(PantallaX::Faltantes().toStdString());
        }
        PruebaRelvanta::SetUp();
        ServicioMensajes::DejarDeGuionizar();   // message boxes are shown, to be read too
        gReportes().setCarpetaSalida(salida.path());   // the preview's PDF copy goes with the test
    }
    void TearDown() override {
        LimpiarGanchosDialogo();
        gReportes().setCarpetaSalida(QString());
        PruebaRelvanta::TearDown();
    }
    QTemporaryDir salida;

    // Waits for the window's events to settle at its new size.
    static void Asentar(QWidget& w, const QSize& tamano) {
        PantallaX::Esperar([&] {
            QApplication::processEvents();
            return w.isVisible() && (tamano.isEmpty() || w.size() == tamano);
        }, 10000);
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    void Revisar(QWidget& w, const QString& cuando) {
        for (const QString& t : TextosCortados(&w))
            cortados << cuando + QStringLiteral(": ") + t;
    }
    // Runs `abrir`, which shows a modal window; that window is read and closed.
    void RevisarModal(const QString& cuando, const std::function<void()>& abrir) {
        bool visto = false;
        QTimer t;
        t.setInterval(50);
        QObject::connect(&t, &QTimer::timeout, [&] {
            // Dialogs and boxes run unblocked (they take the keys typed ahead): the window over the survey's.
            auto* d = qobject_cast<QDialog*>(QApplication::activeWindow());
            if (!d || d == &V() || !d->isVisible())
                return;
            Revisar(*d, cuando);
            visto = true;
            d->reject();
        });
        t.start();
        abrir();
        EXPECT_TRUE(visto) << cuando.toStdString();
    }

    QStringList cortados;
};

// Before the program's first test, whatever the order: the application on the X display, when a test of
// the suite is to run.
class AplicacionEnPantalla : public ::testing::Environment {
public:
    void SetUp() override {
        const ::testing::UnitTest& unidad = *::testing::UnitTest::GetInstance();
        for (int i = 0; i < unidad.total_test_suite_count(); ++i) {
            const ::testing::TestSuite& s = *unidad.GetTestSuite(i);
            if (std::string_view(s.name()) == "TextosVisibles" && s.should_run())
                TextosVisibles::CrearAplicacion();
        }
    }
};
[[maybe_unused]] ::testing::Environment* const kAplicacionEnPantalla =
    ::testing::AddGlobalTestEnvironment(new AplicacionEnPantalla);

}  // namespace

TEST_F(TextosVisibles, NingunTextoQuedaCortadoEnLasVentanasDeLaEncuesta) {
    Preparar({QStringLiteral("UPDATE V_MV_RELVANTA SET Competidor1 = 'Supermercados Coto Sucursal Centro', "
                             "Competidor2 = 'Disco', Competidor3 = 'Hipermercado Libertad' WHERE IdRelvanta = 2")});
    frmRelvanta& v = Abrir();
    const QSize diseno(TwipsAPixelesX(10110), TwipsAPixelesY(8085));

    Asentar(v, {});
    Revisar(v, QStringLiteral("maximized, header"));

    // Stored relvanta 2, open, with its rows and long competitor names.
    v.txtFields(frmRelvanta::kNumero).Text(QStringLiteral("2"));
    v.cmdFiltrar_Click();
    Asentar(v, {});
    Revisar(v, QStringLiteral("maximized, grid"));
    RevisarModal(QStringLiteral("load filter"), [&] { v.CmdOpcion_Click(frmRelvanta::kConFiltros); });
    RevisarModal(QStringLiteral("relvanta pick list"), [&] { v.CmdOpcion_Click(frmRelvanta::kOtraRelvanta); });
    RevisarModal(QStringLiteral("report preview"), [&] { v.TulvaBar1_Click(QStringLiteral("REPORTE")); });
    RevisarModal(QStringLiteral("message box"), [&] {
        ServicioMensajes::MsgBox(QStringLiteral("Proceso Finalizado!!!"), vb::vbYesNo | vb::vbQuestion, QStringLiteral("Atención!"));
    });
    // A scanner typed on while a run held the window: the box that closes it names all it dropped, one long line of
    // keys with no blank.
    RevisarModal(QStringLiteral("message box naming a burst"), [&] {
        BloqueoEntrada corrida({&v});
        ulong hora = 0;
        for (int i = 0; i < 40; ++i)
            for (const QChar c : QStringLiteral("4%1,5\r").arg(i % 10))
                for (const QEvent::Type t : {QEvent::KeyPress, QEvent::KeyRelease}) {
                    QKeyEvent k(t, c == u'\r' ? int(Qt::Key_Return) : c.unicode(), Qt::NoModifier, QString(c));
                    k.setTimestamp(++hora);
                    QSpontaneKeyEvent::setSpontaneous(&k);
                    QApplication::instance()->notify(&v, &k);
                }
        ServicioMensajes::MsgBox(QStringLiteral("Proceso Finalizado!!!"), vb::vbOKOnly, QStringLiteral("Aviso al Usuario"));
    });

    v.showNormal();
    v.resize(diseno);
    Asentar(v, diseno);
    Revisar(v, QStringLiteral("design size, grid"));

    EXPECT_TRUE(cortados.isEmpty()) << cortados.join(QLatin1Char('\n')).toStdString();
}

// The detector itself: each kind of text it reads is shown once cut and once whole, so a detector that
// stops seeing cuts fails here rather than passing every window above.
TEST_F(TextosVisibles, ElDetectorVeCadaTextoCortadoYNingunoEntero) {
    const QString largo = QStringLiteral("Precio de lista con impuestos incluidos");
    QWidget w;
    w.resize(900, 400);
    auto* cortaEtiqueta = new QLabel(largo, &w);
    cortaEtiqueta->setObjectName(QStringLiteral("etiquetaCorta"));
    cortaEtiqueta->setGeometry(0, 0, 40, 20);
    auto* enteraEtiqueta = new QLabel(QStringLiteral("Precio"), &w);
    enteraEtiqueta->setObjectName(QStringLiteral("etiquetaEntera"));
    enteraEtiqueta->setGeometry(0, 30, 300, 30);
    auto* tapada = new QLabel(QStringLiteral("Competidor"), &w);
    tapada->setObjectName(QStringLiteral("etiquetaTapada"));
    tapada->setGeometry(0, 70, 300, 30);
    auto* encima = new QLabel(&w);   // made after, so drawn over it
    encima->setObjectName(QStringLiteral("tapa"));
    encima->setGeometry(0, 70, 300, 30);
    encima->setAutoFillBackground(true);
    // Wrapped: with margins, as a message box's note (whole); one long word with no break (cut at its right).
    auto* envuelta = new QLabel(largo + QLatin1Char(' ') + largo, &w);
    envuelta->setObjectName(QStringLiteral("envueltaEntera"));
    envuelta->setWordWrap(true);
    envuelta->setContentsMargins(0, 7, 0, 7);
    envuelta->setGeometry(0, 240, 150, envuelta->heightForWidth(150));
    auto* palabra = new QLabel(QString(largo).remove(QLatin1Char(' ')), &w);
    palabra->setObjectName(QStringLiteral("palabraCortada"));
    palabra->setWordWrap(true);
    palabra->setGeometry(0, 340, 150, 40);
    auto* boton = new QPushButton(largo, &w);
    boton->setObjectName(QStringLiteral("botonCorto"));
    boton->setGeometry(0, 110, 50, 30);
    auto* casilla = new QCheckBox(largo, &w);
    casilla->setObjectName(QStringLiteral("casillaCorta"));
    casilla->setGeometry(0, 150, 50, 30);
    auto* grupo = new QGroupBox(largo, &w);
    grupo->setObjectName(QStringLiteral("grupoCorto"));
    grupo->setGeometry(0, 190, 50, 40);
    auto* tabla = new QTableWidget(1, 2, &w);
    tabla->setObjectName(QStringLiteral("tabla"));
    tabla->setHorizontalHeaderLabels({largo, QStringLiteral("C")});
    tabla->horizontalHeader()->resizeSection(0, 30);
    tabla->horizontalHeader()->resizeSection(1, 200);
    tabla->setGeometry(320, 0, 500, 200);
    w.show();
    Asentar(w, {});

    const QString r = TextosCortados(&w).join(QLatin1Char('\n'));
    EXPECT_TRUE(r.contains(QStringLiteral("etiquetaCorta \""))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("etiquetaTapada \"Competidor\": covered by tapa"))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("botonCorto \""))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("casillaCorta \""))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("grupoCorto \""))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("column 0 \""))) << r.toStdString();
    EXPECT_TRUE(r.contains(QStringLiteral("palabraCortada \""))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("etiquetaEntera"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("envueltaEntera"))) << r.toStdString();
    EXPECT_FALSE(r.contains(QStringLiteral("column 1"))) << r.toStdString();
}
