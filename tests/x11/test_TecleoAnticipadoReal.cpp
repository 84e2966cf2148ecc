// Keys typed ahead on the shipped program, as a barcode scanner types them (each burst one batch of requests the X
// server makes back to back, as it reads a scanner's keys), under each workstation locale, with the window manager
// running and held still as a loaded machine holds it: a box that the burst opens is answered by none of the keys
// of that burst, nor by a burst typed at it once it takes answers, names them on screen and stays until a key
// pressed later answers it; the load-filter dialog opened by F6 gets the family code typed right after F6 whole,
// and the box its accept leads to names the keys typed past Alt+A. What is stored is read back from the database.
#include "RelvantaDosEnPantalla.h"


namespace {

using namespace grilla_en_pantalla;

class TecleoAnticipadoReal : public RelvantaDosEnPantalla {
protected:
    static inline const QString kFiltros = QStringLiteral("Filtros de Carga");
    // How long a box the burst opens may take to show and be read: on a machine busy on every core it can take
    // many seconds, and the wait must end by the box, not by the clock.
    static constexpr int kSinApuro = 180000;

    // `teclas` sent to `p` in one batch, `pausaMs` apart; with `detenido`, the window manager held still
    // from before the first key until the program has handled them all, then let go.
    static void Rafaga(PantallaX& p, const QStringList& teclas, int pausaMs, bool detenido) {
        if (detenido) {
            bool movido = false;   // the pointer off every window: no window takes the focus by it
            p.Xdo({QStringLiteral("mousemove"), QStringLiteral("1279"), QStringLiteral("1023")}, &movido);
            ASSERT_TRUE(movido && p.DetenerGestor(true));
        }
        const bool enviadas = p.Teclas(teclas, pausaMs);
        if (detenido) {
            EXPECT_TRUE(p.EsperarReposo());
            ASSERT_TRUE(p.DetenerGestor(false));
        }
        ASSERT_TRUE(enviadas);
    }
    // The keys of `primeros` and of each of `siguientes` with Enter after it; `nombradas` the latter as a box names
    // them.
    static QStringList TeclasDePrecios(const QStringList& primeros, const QStringList& siguientes, QString& nombradas) {
        QStringList teclas;
        for (const QString& precio : primeros)
            teclas << TeclasDe(precio);
        for (const QString& precio : siguientes) {
            teclas << TeclasDe(precio);
            nombradas += precio + QStringLiteral("[Enter]");
        }
        return teclas;
    }
    // The box `titulo` shows and stays once the program is at rest: no key of the burst answered it. It names
    // `noTomado` as not taken, on screen.
    static void CajaQueNombra(PantallaX& p, const QString& titulo, const QString& noTomado) {
        ASSERT_TRUE(p.EsperarVentanaActiva(titulo, kSinApuro)) << p.VentanaActiva().toStdString();
        const QString texto = p.TextoDeCaja(kSinApuro);
        EXPECT_TRUE(texto.contains(QStringLiteral("No se tomó lo escrito")) &&
                    texto.contains(QStringLiteral("\u00ab") + noTomado + QStringLiteral("\u00bb")))
            << texto.toStdString();
        ASSERT_EQ(p.VentanaActiva(), titulo);
    }
};

// A row typed at a reader's pace: "21,5⏎ 1.234⏎" and the prices of the next rows. The refusal of 1.234 (it could
// be thousands) opens while the burst runs on: none of its keys answers the box, nor those of a burst typed at it
// once it takes answers (the next prices, begun with a digit, which answers nothing). The box names them, stays
// until Enter is pressed later, and nothing but 21.5 is stored.
TEST_P(TecleoAnticipadoReal, UnaRafagaNoContestaElRechazoQueAbre) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const QString r2 = Precio(QStringLiteral("Relvanta2")), r3 = Precio(QStringLiteral("Relvanta3"));
    const QStringList siguientes{QStringLiteral("23,5"), QStringLiteral("24,5"), QStringLiteral("25,5"), QStringLiteral("26,5"),
                                 QStringLiteral("27,5"), QStringLiteral("28,5"), QStringLiteral("29,5"), QStringLiteral("30,5")};
    for (const bool detenido : {false, true})
        for (const bool enLaCaja : {false, true}) {
            SCOPED_TRACE(std::string(detenido ? "window manager held, " : "") + (enLaCaja ? "a burst at the box" : "one burst"));
            ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
            QString nombradas;
            const QStringList teclas = TeclasDePrecios({QStringLiteral("21,5"), QStringLiteral("1.234")},
                                                       enLaCaja ? QStringList() : siguientes.mid(0, 1), nombradas);
            ASSERT_NO_FATAL_FAILURE(Rafaga(x, teclas, 0, detenido));
            if (enLaCaja) {
                ASSERT_TRUE(x.EsperarVentanaActiva(kAviso, kSinApuro)) << x.VentanaActiva().toStdString();
                ASSERT_TRUE(x.Teclas(TeclasDePrecios({}, siguientes, nombradas), 0));
            }
            ASSERT_NO_FATAL_FAILURE(CajaQueNombra(x, kAviso, nombradas));
            x.Tecla(QStringLiteral("Return"));
            ASSERT_NO_FATAL_FAILURE(SoloElPrimerPrecioGuardado(r2, r3));
        }
}

// Two workstations: B stores a price; A, whose screen still shows the old one, types over it "1234,5⏎" and the
// next prices in one burst, and then more at the question once it takes answers. The question about B's price
// stays open (No is its default, and the bursts' Enters are no answer), names what it did not take, and Alt+S
// pressed later stores A's price; the next competitor's keeps its own.
TEST_P(TecleoAnticipadoReal, LaPreguntaPorOtraTerminalNoLaContestaLaRafaga) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    PantallaX y;
    ASSERT_NO_FATAL_FAILURE(SegundaTerminal(y, kRelvanta));
    const QString r3 = Precio(QStringLiteral("Relvanta3"));
    const QStringList siguientes{QStringLiteral("2345,6"), QStringLiteral("3456,7"), QStringLiteral("4567,8"),
                                 QStringLiteral("5678,9"), QStringLiteral("6789,1"), QStringLiteral("7891,2")};
    int vez = 0;
    for (const bool detenido : {false, true})
        for (const bool enLaCaja : {false, true}) {
            SCOPED_TRACE(std::string(detenido ? "window manager held, " : "") + (enLaCaja ? "a burst at the box" : "one burst"));
            const QString deB = QString::number(4321 + vez), deA = QStringLiteral("1234,%1").arg(5 + vez);
            ++vez;
            // B reads the page again first: it shows what A stored the round before.
            y.ClicEnVentana(kActualizar.x(), kActualizar.y());
            ASSERT_TRUE(EsperarQuieto(y));
            ASSERT_NO_FATAL_FAILURE(ACelda(y, 8));
            y.Escribir(deB);
            y.Tecla(QStringLiteral("Return"));
            ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta2") + kPrimera, deB));
            ASSERT_NO_FATAL_FAILURE(ACelda(x, 8));
            QString nombradas;
            ASSERT_NO_FATAL_FAILURE(Rafaga(x, TeclasDePrecios({deA}, siguientes.mid(0, 1), nombradas), 0, detenido));
            if (enLaCaja) {
                ASSERT_TRUE(x.EsperarVentanaActiva(kAviso, kSinApuro)) << x.VentanaActiva().toStdString();
                ASSERT_TRUE(x.Teclas(TeclasDePrecios({}, siguientes.mid(1), nombradas), 0));
            }
            ASSERT_NO_FATAL_FAILURE(CajaQueNombra(x, kAviso, nombradas));
            x.Tecla(QStringLiteral("alt+s"));
            ASSERT_TRUE(EsperarValor(QStringLiteral("SELECT Relvanta2") + kPrimera, QString(deA).replace(u',', u'.')));
            ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
            ASSERT_TRUE(EsperarQuieto());
            EXPECT_EQ(Precio(QStringLiteral("Relvanta3")), r3);
        }
}

// F6 and the family code in one burst on the grid: the load-filter dialog opens over the survey while the code
// is typed, and its Familia field gets the code whole, in its order. Cancelled, nothing is loaded.
TEST_P(TecleoAnticipadoReal, ElCodigoTecleadoTrasF6LlegaAlFiltro) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const int filas = Filas();
    for (int vez = 0; vez < 6; ++vez) {
        const bool detenido = vez % 2 == 1;
        SCOPED_TRACE(std::to_string(vez) + (detenido ? ", window manager held" : ""));
        const QString codigo = QString::number(9876 - vez);
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 1));
        ASSERT_NO_FATAL_FAILURE(Rafaga(x, QStringList{QStringLiteral("F6")} + TeclasDe(codigo, false), 0, detenido));
        ASSERT_TRUE(x.EsperarVentanaActiva(kFiltros)) << x.VentanaActiva().toStdString();
        ASSERT_TRUE(x.AlPortapapeles(QStringLiteral("-")));
        x.Teclas({QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
        ASSERT_TRUE(x.EsperarReposo());
        EXPECT_EQ(x.Portapapeles().toStdString(), codigo.toStdString());
        x.Tecla(QStringLiteral("Escape"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal));
        ASSERT_TRUE(EsperarQuieto());
    }
    EXPECT_EQ(Filas(), filas);
}

// F6, a family code no article has, Alt+A and a price "55⏎" in one burst on a price cell: the filter is accepted,
// the load finds nothing and its result box opens. The keys typed past Alt+A were typed before that box showed: it
// names them all, in their order, and none reaches the grid (nothing is stored once the box is answered). At full
// speed, and with the program held still while the burst is sent, so that the dialog reads the keys past Alt+A
// together with it and gives them back as it closes.
TEST_P(TecleoAnticipadoReal, LoTecleadoTrasAceptarElFiltroLoNombraLaCaja) {
    ASSERT_TRUE(AbrirRelvanta(kRelvanta));
    const int filas = Filas();
    const QString r1 = Precio(QStringLiteral("Relvanta1"));
    for (const bool detenido : {true, false}) {
        SCOPED_TRACE(detenido ? "program held still" : "full speed");
        ASSERT_NO_FATAL_FAILURE(ACelda(x, 7));
        const QStringList teclas = QStringList{QStringLiteral("F6")} + TeclasDe(QStringLiteral("9876"), false) +
                                   QStringList{QStringLiteral("alt+a")} + TeclasDe(QStringLiteral("55"));
        ASSERT_TRUE(Teclear(teclas, 0, detenido));
        ASSERT_NO_FATAL_FAILURE(CajaQueNombra(x, kAviso, QStringLiteral("55[Enter]")));
        EXPECT_TRUE(x.TextoDeCaja().contains(QStringLiteral("No existen Items")));
        x.Tecla(QStringLiteral("Return"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPrincipal)) << x.VentanaActiva().toStdString();
        x.Tecla(QStringLiteral("Escape"));
        ASSERT_TRUE(EsperarQuieto());
        EXPECT_EQ(Filas(), filas);
        EXPECT_EQ(Precio(QStringLiteral("Relvanta1")), r1);
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, TecleoAnticipadoReal, ::testing::ValuesIn(kLocalesEstacion), NombreLocale);

}  // namespace
