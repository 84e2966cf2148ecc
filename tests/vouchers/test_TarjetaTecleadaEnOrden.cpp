// Keys typed ahead on the payment tab reach their fields in the order typed, whatever the pauses between
// them: the burst that closes the proposal's editor, puts the card account and its amount on row 1, fills the
// card window it opens and goes on to the next row, run on the stand-in of the payment tab with pauses of 0 to 100 ms drawn from a
// fixed seed, and in some runs with the program held still the moment the card window shows (as a loaded
// machine holds it) while the card data are typed. Every run must store the same row, and ask nothing.
#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <optional>
#include <random>

#include "EstacionPrueba.h"
#include "SustitutoEnPantalla.h"
#include "support/CongelarAlAbrir.h"

namespace {

const QString kTitulo = QStringLiteral("Totales - Carga de Medios de Pago");

// The keys, in xdotool's names: the card row, then, once the card window is accepted, the cash account on the
// row the tab moves to. The rows they make (cells 0, 1, 7, 9 to 13).
const QStringList kTeclas = [] {
    QStringList t = {"Escape", "5", "Return", "1", "0", "0", "Return"};
    for (QChar c : QStringLiteral("4509123456789012")) t << QString(c);
    t << QStringList{"Return", "n", "o", "t", "a", "Tab", "7", "7", "Return", "3", "Return", "1", "2", "Return", "Return"};
    t << QStringList{"1", "Return"};
    return t;
}();
const QStringList kFilaEsperada = {"5", "TARJETA VISA", "100.00", "450912******9012", "77", "3", "12", "nota"};
const QStringList kFila2Esperada = {"1", "CAJA EFECTIVO"};
constexpr int kAbreTarjeta = 7;   // the keys up to the amount's Enter, which opens the card window
const QString kTarjeta = QStringLiteral("Datos Tarjeta de Crédito");
const QString kCotizacion = QStringLiteral("Ingrese Moneda y Cotización");

// xdotool's arguments for keys `desde` to `hasta` (excluded), with the pauses before each but the first.
QStringList Orden(const std::vector<int>& pausas, qsizetype desde, qsizetype hasta) {
    QStringList orden;
    for (qsizetype i = desde; i < hasta; ++i) {
        if (i > desde && pausas[static_cast<size_t>(i - 1)] > 0)
            orden << QStringLiteral("sleep") << QString::number(pausas[static_cast<size_t>(i - 1)] / 1000.0, 'f', 3);
        orden << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("0") << kTeclas[i];
    }
    return orden;
}

class TarjetaTecleadaEnOrden : public SustitutoEnPantalla {
protected:
    // The pointer moved off every window and the window manager held still, as a loaded machine holds it,
    // until the guard goes.
    struct GestorDetenido {
        PantallaX& x;
        bool ok = false;
        explicit GestorDetenido(PantallaX& p) : x(p) {
            bool movido = false;
            x.Xdo({QStringLiteral("mousemove"), QStringLiteral("1279"), QStringLiteral("1023")}, &movido);
            ok = movido && x.DetenerGestor(true);
        }
        ~GestorDetenido() { x.DetenerGestor(false); }
        GestorDetenido(const GestorDetenido&) = delete;
        GestorDetenido& operator=(const GestorDetenido&) = delete;
    };
    TarjetaTecleadaEnOrden()
        : SustitutoEnPantalla(QStringLiteral("relvanta-pagos"),
                              {QStringLiteral("vouchers_pagos.sql"), QStringLiteral("vouchers_pagos_dialogo.sql")}) {}

    QStringList Lineas(const QString& prefijo) const {
        QFile f(resultados);
        QStringList r;
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return r;
        for (const QString& l : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            if (l.startsWith(prefijo + QLatin1Char(' '))) r << l.mid(prefijo.size() + 1);
        return r;
    }
    QStringList Celdas(int fila) const {
        const QString prefijo = QString::number(fila) + QLatin1Char(' ');
        for (const QString& l : Lineas(QStringLiteral("fila")))
            if (l.startsWith(prefijo))
                return l.mid(prefijo.size()).split(QLatin1Char('|'));
        return {};
    }
    QStringList Fila1() const {
        const QStringList c = Celdas(1);
        return c.isEmpty() ? c : QStringList{c.value(0), c.value(1), c.value(7)} + c.mid(9, 5);
    }
    QStringList Fila2() const { return Celdas(2).mid(0, 2); }

    // One run: the program started afresh, the keys sent by one xdotool with the pauses between them; with
    // `detenido`, the program is held still from the moment the card window shows until the card data, the
    // keys from `kAbreTarjeta + antes` on, have been typed. Returns what went wrong, "" when the row came out
    // as typed.
    QString Corrida(const std::vector<int>& pausas, bool detenido, int antes) {
        QFile::remove(resultados);
        if (!x.IniciarPrograma(programa, {base.Ruta(), resultados}) || !x.EsperarVentanaActiva(kTitulo, 30000))
            return QStringLiteral("the payment tab did not show: ") + x.SalidaPrograma();
        if (!PantallaX::Esperar([&] { return Lineas(QStringLiteral("editor")).value(0) == QStringLiteral("1 MP_Cuenta|1"); }) ||
            !x.EsperarReposo())
            return QStringLiteral("the proposal's editor did not open");
        if (detenido) {
            CongelarAlAbrir congelar(x.Display(), x.Programa().processId());
            const qsizetype corte = kAbreTarjeta + antes;
            if (!congelar.Listo() || !congelar.TeclearYDetener(x.Display(), Orden(pausas, 0, corte)))
                return QStringLiteral("the card window never showed");
            if (!PantallaX::Esperar([&] { return x.VentanaActiva() == kTarjeta; }))
                return QStringLiteral("the card window never had the focus");
            bool enviadas = false;
            x.Xdo(Orden(pausas, corte, kTeclas.size()), &enviadas);
            if (!enviadas)
                return QStringLiteral("xdotool failed");
        } else {
            bool enviadas = false;
            x.Xdo(Orden(pausas, 0, kTeclas.size()), &enviadas);
            if (!enviadas)
                return QStringLiteral("xdotool failed");
        }
        // Done once the card data stand in the row, the next row has its account and the card window is gone,
        // the program at rest.
        const auto listo = [&] {
            return !Fila1().value(3).isEmpty() && !Fila2().value(1).isEmpty() &&
                   Lineas(QStringLiteral("activa")).value(0) == kTitulo;
        };
        const bool termino = PantallaX::Esperar(listo) && x.EsperarReposo() && PantallaX::Esperar(listo);
        QString fallo;
        if (!termino)
            fallo = QStringLiteral("the card data never reached the row; ");
        if (Fila1() != kFilaEsperada)
            fallo += QStringLiteral("row 1 is ") + Fila1().join(u'|') + QStringLiteral("; ");
        if (Fila2() != kFila2Esperada)
            fallo += QStringLiteral("row 2 is ") + Fila2().join(u'|') + QStringLiteral("; ");
        if (const QStringList m = Lineas(QStringLiteral("mensaje")); !m.isEmpty())
            fallo += QStringLiteral("asked: ") + m.join(QStringLiteral(" / "));
        x.Tecla(QStringLiteral("Escape"));
        if (!x.ProgramaTerminado(20000))
            x.Programa().kill();
        x.ProgramaTerminado(20000);
        return fallo;
    }
};

// Pauses drawn from a fixed seed: each gap 0 (a scanner) or up to 100 ms, about half of them 0, one run with
// every gap 0; every other run held still when the card window shows, up to 3 of the card's keys typed before
// it does. A few runs here; each round of the soak (RV_REMOJO=<round>) runs more, from a seed of its own.
TEST_F(TarjetaTecleadaEnOrden, CadaTeclaLlegaASuCampoEnElOrdenTecleado) {
    const int ronda = std::max(0, qEnvironmentVariableIntValue("RV_REMOJO"));
    const int corridas = ronda > 0 ? 20 : 6;
    std::mt19937 azar(75 + ronda);
    std::uniform_int_distribution<int> pausa(0, 100);
    std::uniform_int_distribution<int> antesDeVerla(0, 3);
    std::bernoulli_distribution sinPausa(0.5);
    for (int k = 0; k < corridas; ++k) {
        std::vector<int> pausas(static_cast<size_t>(kTeclas.size() - 1), 0);
        if (k > 1)
            for (int& p : pausas)
                p = sinPausa(azar) ? 0 : pausa(azar);
        const bool detenido = k % 2 == 1;
        const int antes = detenido ? antesDeVerla(azar) : 0;
        QStringList texto;
        for (int p : pausas) texto << QString::number(p);
        const QString fallo = Corrida(pausas, detenido, antes);
        EXPECT_TRUE(fallo.isEmpty()) << "run " << k << (detenido ? " held" : "") << " (pauses "
                                     << texto.join(u',').toStdString() << "): " << fallo.toStdString();
    }
}

// The card window accepted while the window manager is held still, as a loaded machine holds it, and the
// pointer away from every window: the window gives the keyboard back before it goes, so "1 Return" typed
// right after reach row 2, not the gap until the window manager would give it.
TEST_F(TarjetaTecleadaEnOrden, LasTeclasTrasAceptarNoCaenEnElHueco) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(PantallaX::Esperar([&] { return Lineas(QStringLiteral("editor")).value(0) == QStringLiteral("1 MP_Cuenta|1"); }));
    ASSERT_TRUE(x.EsperarReposo());
    const qsizetype acepta = kTeclas.size() - 3;   // the Return that accepts the card window
    bool enviadas = false;
    x.Xdo(Orden(std::vector<int>(static_cast<size_t>(kTeclas.size()), 0), 0, acepta), &enviadas);
    ASSERT_TRUE(enviadas);
    ASSERT_TRUE(x.EsperarVentanaActiva(kTarjeta));
    GestorDetenido detenido(x);
    ASSERT_TRUE(detenido.ok);
    ASSERT_TRUE(x.Tecla(QStringLiteral("Return")));
    ASSERT_TRUE(PantallaX::Esperar([&] { return Fila1() == kFilaEsperada; })) << Fila1().join(u'|').toStdString();
    ASSERT_TRUE(x.EsperarReposo());
    ASSERT_TRUE(x.Teclas({QStringLiteral("1"), QStringLiteral("Return")}, 0));
    ASSERT_TRUE(x.EsperarReposo());
    ASSERT_TRUE(x.DetenerGestor(false));
    EXPECT_TRUE(PantallaX::Esperar([&] { return Fila2() == kFila2Esperada; }, 5000)) << Fila2().join(u'|').toStdString();
    EXPECT_EQ(Lineas(QStringLiteral("mensaje")), QStringList());
}

// Two windows that take keys typed ahead, one right after the other, at a scanner's pace: the card window
// cancelled with Escape, the dollar account on the next row and its rate and quantity typed before the
// currency window shows, accepted by its mnemonic, and a digit for the next row. The keys the card window gave
// back reach the currency window, not the row after it closes; the digit typed after Alt+A reaches the next
// row's amount, not the currency window before its accept; under es_AR and C, the rate in the workstation's
// sign. Once each here; each round of the soak (RV_REMOJO=<round>) runs it ten times.
TEST_F(TarjetaTecleadaEnOrden, DosVentanasSeguidasAlRitmoDelLector) {
    const EstacionEnPantalla c{"C", QStringLiteral("."), QStringLiteral("period")};
    const int vueltas = qEnvironmentVariableIntValue("RV_REMOJO") > 0 ? 10 : 1;
    for (int vuelta = 0; vuelta < vueltas; ++vuelta)
        for (const EstacionEnPantalla* e : {&kEstacionArgentina, &c}) {
            SCOPED_TRACE(std::string(e->locale) + ", run " + std::to_string(vuelta));
            QFile::remove(resultados);
            ASSERT_TRUE(IniciarEnEstacion(x, *e, programa, {base.Ruta(), resultados}));
            ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
            ASSERT_TRUE(PantallaX::Esperar([&] { return Lineas(QStringLiteral("editor")).value(0) == QStringLiteral("1 MP_Cuenta|1"); }));
            ASSERT_TRUE(x.EsperarReposo());
            QStringList teclas = kTeclas.mid(0, kAbreTarjeta);
            teclas << QStringList{"4", "5", "Escape", "2", "Return"} << TeclasDe(QStringLiteral("3") + e->signo + u'5', *e)
                   << QStringList{"Return", "2", "Return", "alt+a", "9"};
            bool enviadas = false;
            x.Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + teclas, &enviadas);
            ASSERT_TRUE(enviadas);
            // Done once the currency window has shown and gone, the payment tab alone again, the digit in the next
            // row's editor: the row's currency is set before that window shows.
            const auto listo = [&] {
                return Celdas(2).value(16) == "2" && Lineas(QStringLiteral("mostradas")).value(0).split(u'|').contains(kCotizacion) &&
                       Lineas(QStringLiteral("visibles")) == QStringList{kTitulo} && Lineas(QStringLiteral("activa")).value(0) == kTitulo &&
                       Lineas(QStringLiteral("editor")).value(0).startsWith(QStringLiteral("1 "));
            };
            EXPECT_TRUE(PantallaX::Esperar(listo) && x.EsperarReposo() && PantallaX::Esperar(listo))
                << "active: " << x.VentanaActiva().toStdString();
            const QStringList fila2 = Celdas(2);
            EXPECT_EQ(QStringList({fila2.value(0), fila2.value(1), fila2.value(7), fila2.value(16), fila2.value(17)}),
                      QStringList({"2", "CAJA DÓLARES", QStringLiteral("7") + e->signo + QStringLiteral("00"), "2", "3.5"}));
            EXPECT_EQ(Celdas(1).mid(9, 5), QStringList({"", "", "", "", ""}));
            EXPECT_EQ(Lineas(QStringLiteral("actual")).value(0), QStringLiteral("3 7"));
            EXPECT_EQ(Lineas(QStringLiteral("editor")).value(0), QStringLiteral("1 MP_Importe|9")) << "PIDX " << x.Programa().processId();
            EXPECT_EQ(Lineas(QStringLiteral("mensaje")), QStringList());
            // The digit's editor closed, then the dialog.
            x.Teclas({QStringLiteral("Escape"), QStringLiteral("Escape")});
            if (!x.ProgramaTerminado(20000))
                x.Programa().kill();
            x.ProgramaTerminado(20000);
        }
}

// A refusal over the card window (instalments beyond the bound) while the card data are typed on at a
// scanner's pace, "99" typed while the box opens. The box answered with the window manager held still, the
// clerk types on at once: the instalments mended, the rest of the card and the next row. No key is lost in
// the gap until the window manager would give the keyboard back, nor read by the box after its answer.
TEST_F(TarjetaTecleadaEnOrden, UnRechazoSobreLaTarjetaYSeSigueTecleando) {
    const QString aviso = QStringLiteral("Aviso al operador");
    ASSERT_TRUE(x.IniciarPrograma(QStringLiteral("/usr/bin/env"),
                                  {QStringLiteral("RV_CAJAS_REALES=1"), programa, base.Ruta(), resultados}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(PantallaX::Esperar([&] { return Lineas(QStringLiteral("editor")).value(0) == QStringLiteral("1 MP_Cuenta|1"); }));
    ASSERT_TRUE(x.EsperarReposo());
    const qsizetype cuotas = kTeclas.size() - 8;   // the instalments typed
    QStringList teclas = kTeclas.mid(0, cuotas);
    teclas << QStringList{"2", "0", "0", "0", "Return", "9", "9"};
    bool enviadas = false;
    x.Xdo(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0")} + teclas, &enviadas);
    ASSERT_TRUE(enviadas);
    ASSERT_TRUE(x.EsperarVentanaActiva(aviso));
    ASSERT_TRUE(x.EsperarReposo());
    GestorDetenido detenido(x);
    ASSERT_TRUE(detenido.ok);
    ASSERT_TRUE(x.Teclas(QStringList{"Return", "BackSpace", "BackSpace", "BackSpace", "BackSpace"} + kTeclas.mid(cuotas), 0));
    ASSERT_TRUE(x.EsperarReposo());
    ASSERT_TRUE(x.DetenerGestor(false));
    const auto listo = [&] { return Fila2() == kFila2Esperada && Lineas(QStringLiteral("activa")).value(0) == kTitulo; };
    EXPECT_TRUE(PantallaX::Esperar(listo) && x.EsperarReposo() && PantallaX::Esperar(listo))
        << "active: " << x.VentanaActiva().toStdString();
    EXPECT_EQ(Fila1(), kFilaEsperada);
    EXPECT_EQ(Fila2(), kFila2Esperada);
    x.Tecla(QStringLiteral("Escape"));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// A refusal over the card window and one over the currency window, each with keys typed 30 ms after the key that
// opens it, in the burst of that key (instalments of 5000; a rate of 0 at the accept), with the window manager
// running and held still, under es_AR and C. None of those keys is lost: the box names them on screen and stays
// until Enter answers it; the clerk mends the field, and both rows come out as mended.
TEST_F(TarjetaTecleadaEnOrden, LoTecleadoMientrasAbreUnRechazoSeNombra) {
    const QString aviso = QStringLiteral("Aviso al operador");
    const EstacionEnPantalla c{"C", QStringLiteral("."), QStringLiteral("period")};
    const qsizetype cuotas = kTeclas.size() - 8;   // the instalments typed
    // `antes`, then 30 ms later `despues`, in one xdotool command; with `detenido` the window manager held still
    // (the window the keys go to showing already) until the program has handled them.
    const auto rafaga = [&](const QStringList& antes, const QStringList& despues, bool detenido) {
        std::optional<GestorDetenido> gestor;
        if (detenido) {
            gestor.emplace(x);
            ASSERT_TRUE(gestor->ok);
        }
        bool enviadas = false;
        x.Xdo(QStringList{"key", "--delay", "0"} + antes + QStringList{"sleep", "0.030", "key", "--delay", "0"} + despues,
              &enviadas);
        ASSERT_TRUE(enviadas);
        ASSERT_TRUE(x.EsperarReposo());
    };
    const auto nombra = [&](const QString& teclas) {
        ASSERT_TRUE(x.EsperarVentanaActiva(aviso)) << x.VentanaActiva().toStdString();
        const QString texto = x.TextoDeCaja();
        EXPECT_TRUE(texto.contains(QStringLiteral("\u00ab") + teclas + QStringLiteral("\u00bb"))) << texto.toStdString();
        x.Tecla(QStringLiteral("Return"));
    };
    for (const EstacionEnPantalla* e : {&kEstacionArgentina, &c})
        for (const bool detenido : {false, true}) {
            SCOPED_TRACE(std::string(e->locale) + (detenido ? ", window manager held" : ""));
            QFile::remove(resultados);
            ASSERT_TRUE(IniciarEnEstacion(x, *e, QStringLiteral("/usr/bin/env"),
                                          {QStringLiteral("RV_CAJAS_REALES=1"), programa, base.Ruta(), resultados}));
            ASSERT_TRUE(x.EsperarVentanaActiva(kTitulo, 30000)) << x.SalidaPrograma().toStdString();
            ASSERT_TRUE(PantallaX::Esperar([&] { return Lineas(QStringLiteral("editor")).value(0) == QStringLiteral("1 MP_Cuenta|1"); }));
            ASSERT_TRUE(x.EsperarReposo());
            // The card: held still, the window manager lets the card window show first.
            QStringList antes = kTeclas.mid(0, cuotas);
            if (detenido) {
                ASSERT_TRUE(x.Teclas(antes, 0));
                ASSERT_TRUE(x.EsperarVentanaActiva(kTarjeta));
                antes.clear();
            }
            ASSERT_NO_FATAL_FAILURE(rafaga(antes + QStringList{"5", "0", "0", "0", "Return"}, {"8", "8"}, detenido));
            ASSERT_NO_FATAL_FAILURE(nombra(QStringLiteral("88")));
            // Mended, the card accepted, and the dollar account on the next row.
            ASSERT_TRUE(x.Teclas(QStringList{"BackSpace", "BackSpace", "BackSpace", "BackSpace"} + kTeclas.mid(cuotas, 6) +
                                     QStringList{"2", "Return"},
                                 0));
            ASSERT_TRUE(x.EsperarVentanaActiva(kCotizacion));
            ASSERT_NO_FATAL_FAILURE(rafaga({"0", "Return", "2", "Return", "alt+a"}, {"1", "2"}, detenido));
            ASSERT_NO_FATAL_FAILURE(nombra(QStringLiteral("12")));
            ASSERT_TRUE(x.Teclas({"3", "Return", "alt+a"}, 0));
            const auto listo = [&] {
                return Celdas(2).value(16) == "2" && Lineas(QStringLiteral("visibles")) == QStringList{kTitulo} &&
                       Lineas(QStringLiteral("mostradas")).value(0).split(u'|').count(kCotizacion) == 1 &&
                       Lineas(QStringLiteral("activa")).value(0) == kTitulo;
            };
            EXPECT_TRUE(PantallaX::Esperar(listo) && x.EsperarReposo() && PantallaX::Esperar(listo))
                << "active: " << x.VentanaActiva().toStdString();
            QStringList fila1 = kFilaEsperada;
            fila1[2].replace(u'.', e->signo);
            EXPECT_EQ(Fila1(), fila1);
            const QStringList fila2 = Celdas(2);
            EXPECT_EQ(QStringList({fila2.value(0), fila2.value(1), fila2.value(7), fila2.value(16), fila2.value(17)}),
                      QStringList({"2", "CAJA DÓLARES", QStringLiteral("6") + e->signo + QStringLiteral("00"), "2", "3"}));
            x.Tecla(QStringLiteral("Escape"));
            if (!x.ProgramaTerminado(20000))
                x.Programa().kill();
            x.ProgramaTerminado(20000);
        }
}

}  // namespace
