// Keys typed ahead on the payment tab reach their fields in the order typed, whatever the pauses between
// them: the burst that closes the proposal's editor, puts the card account and its amount on row 1 and fills
// the card window it opens, run on the stand-in of the payment tab with pauses of 0 to 100 ms drawn from a
// fixed seed. Every run must store the same row, and ask nothing.
#include <gtest/gtest.h>

#include <QFile>

#include <random>

#include "SustitutoEnPantalla.h"

namespace {

const QString kTitulo = QStringLiteral("Totales - Carga de Medios de Pago");

// The keys, in xdotool's names, and the row they make (cells 0, 1, 7, 9 to 13).
const QStringList kTeclas = [] {
    QStringList t = {"Escape", "5", "Return", "1", "0", "0", "Return"};
    for (QChar c : QStringLiteral("4509123456789012")) t << QString(c);
    t << QStringList{"Return", "n", "o", "t", "a", "Tab", "7", "7", "Return", "3", "Return", "1", "2", "Return", "Return"};
    return t;
}();
const QStringList kFilaEsperada = {"5", "TARJETA VISA", "100.00", "450912******9012", "77", "3", "12", "nota"};

class TarjetaTecleadaEnOrden : public SustitutoEnPantalla {
protected:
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
    QStringList Fila1() const {
        for (const QString& l : Lineas(QStringLiteral("fila")))
            if (l.startsWith(QStringLiteral("1 "))) {
                const QStringList c = l.mid(2).split(QLatin1Char('|'));
                return QStringList{c.value(0), c.value(1), c.value(7)} + c.mid(9, 5);
            }
        return {};
    }

    // One run: the program started afresh, the keys sent by one xdotool with the pauses between them.
    // Returns what went wrong, "" when the row came out as typed.
    QString Corrida(const std::vector<int>& pausas) {
        QFile::remove(resultados);
        if (!x.IniciarPrograma(programa, {base.Ruta(), resultados}) || !x.EsperarVentanaActiva(kTitulo, 30000))
            return QStringLiteral("the payment tab did not show: ") + x.SalidaPrograma();
        if (!PantallaX::Esperar([&] { return Lineas(QStringLiteral("editor")).value(0) == QStringLiteral("1 MP_Cuenta|1"); }) ||
            !x.EsperarReposo())
            return QStringLiteral("the proposal's editor did not open");
        QStringList orden{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("0"), kTeclas.front()};
        for (qsizetype i = 1; i < kTeclas.size(); ++i) {
            if (pausas[static_cast<size_t>(i - 1)] > 0)
                orden << QStringLiteral("sleep") << QString::number(pausas[static_cast<size_t>(i - 1)] / 1000.0, 'f', 3);
            orden << QStringLiteral("key") << QStringLiteral("--delay") << QStringLiteral("0") << kTeclas[i];
        }
        bool enviadas = false;
        x.Xdo(orden, &enviadas);
        if (!enviadas)
            return QStringLiteral("xdotool failed");
        // Done once the card data stand in the row and the card window is gone, the program at rest.
        const auto listo = [&] {
            return !Fila1().value(3).isEmpty() && Lineas(QStringLiteral("activa")).value(0) == kTitulo;
        };
        const bool termino = PantallaX::Esperar(listo) && x.EsperarReposo() && PantallaX::Esperar(listo);
        QString fallo;
        if (!termino)
            fallo = QStringLiteral("the card data never reached the row; ");
        if (Fila1() != kFilaEsperada)
            fallo += QStringLiteral("row 1 is ") + Fila1().join(u'|') + QStringLiteral("; ");
        if (const QStringList m = Lineas(QStringLiteral("mensaje")); !m.isEmpty())
            fallo += QStringLiteral("asked: ") + m.join(QStringLiteral(" / "));
        x.Tecla(QStringLiteral("Escape"));
        if (!x.ProgramaTerminado(20000))
            x.Programa().kill();
        x.ProgramaTerminado(20000);
        return fallo;
    }
};

// Pauses drawn from a fixed seed: each gap 0 (a scanner) or up to 100 ms, about half of them 0, and one
// run with every gap 0. A few runs here; the soak (RV_REMOJO=1) runs many.
TEST_F(TarjetaTecleadaEnOrden, CadaTeclaLlegaASuCampoEnElOrdenTecleado) {
    const int corridas = qEnvironmentVariableIntValue("RV_REMOJO") > 0 ? 120 : 6;
    std::mt19937 azar(75);
    std::uniform_int_distribution<int> pausa(0, 100);
    std::bernoulli_distribution sinPausa(0.5);
    for (int k = 0; k < corridas; ++k) {
        std::vector<int> pausas(static_cast<size_t>(kTeclas.size() - 1), 0);
        if (k > 0)
            for (int& p : pausas)
                p = sinPausa(azar) ? 0 : pausa(azar);
        QStringList texto;
        for (int p : pausas) texto << QString::number(p);
        const QString fallo = Corrida(pausas);
        EXPECT_TRUE(fallo.isEmpty()) << "run " << k << " (pauses " << texto.join(u',').toStdString()
                                     << "): " << fallo.toStdString();
    }
}

}  // namespace
