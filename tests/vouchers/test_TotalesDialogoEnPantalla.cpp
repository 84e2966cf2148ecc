// The totals dialog on a real X server: a stand-in voucher window shows it for a voucher the totals class
// totalled (net 1000 at 21 %), keys typed through the server edit its boxes, and what came back to the
// class's record is read from the file the program writes after each round; how the dialog looks while it
// shows (tab, focused box, a few boxes, captions cut) from the file it keeps up to date.
#include <gtest/gtest.h>
#include "ImportesPrueba.h"

#include <QFile>

#include <functional>

#include "EstacionPrueba.h"
#include "SustitutoEnPantalla.h"

namespace {

const QString kPagos = QStringLiteral("Totales - Carga de Medios de Pago");
const QString kTotales = QStringLiteral("Totales");
const QString kAvisoUsuario = QStringLiteral("Aviso al Usuario");
// Nothing collected, on the payment tab: why the accept stays (as the state file writes it, on one line).
const QString kSinCobro = QStringLiteral(
    "MENSAJE No hay ningún medio de pago con su cuenta ni descuento otorgado: el comprobante queda sin cobrar. "
    "Para aceptarlo así, presione Aceptar (F2) otra vez.");

class TotalesDialogoEnPantalla : public SustitutoEnPantalla {
protected:
    explicit TotalesDialogoEnPantalla(const QStringList& fixtures = {QStringLiteral("vouchers_totales.sql")})
        : SustitutoEnPantalla(QStringLiteral("relvanta-totalesdialogo"), fixtures) {}

    QStringList Lineas(const QString& ruta) const {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
        return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QStringList Rondas() const { return Lineas(resultados); }
    // Round `n`'s line once it is written ("" when it never comes).
    QString Ronda(int n) const {
        PantallaX::Esperar([&] { return Rondas().size() >= n; });
        return Rondas().value(n - 1);
    }
    // The focused box's text selected and typed over with `teclas`.
    void Sobreescribir(const QStringList& teclas, int pausaMs = PantallaX::kPausaPersona) {
        x.Teclas(QStringList{QStringLiteral("Home"), QStringLiteral("shift+End")} + teclas, pausaMs);
    }
    // Accept pressed (`pulsar`) until the round ends, as a person does: from the totals tab the dialog turns to
    // its payment tab; on it, with nothing collected, it says why it stays (answered with Enter once the box
    // takes an answer) and the next press closes. Each press waits until the keys before it have done what they
    // do: the window read before a press is the one they left (keys typed at a scanner's pace may still be
    // on their way), and a press never lands in the box they opened.
    void AceptarHasta(PantallaX& x, const std::function<bool()>& pulsar, int rondas) {
        for (int vez = 1; vez <= 3; ++vez) {
            if (Rondas().size() >= rondas || !x.EsperarReposo()) return;
            if (x.VentanaActiva() == kAvisoUsuario) {
                x.Tecla(QStringLiteral("Return"));
                if (!x.EsperarVentanaActiva(kPagos)) return;
                EXPECT_TRUE(EsperarEstado({kSinCobro})) << Diagnostico().toStdString();
            }
            const QString antes = x.VentanaActiva();
            if (!pulsar()) return;
            if (!PantallaX::Esperar([&] {
                    if (Rondas().size() >= rondas) return true;
                    const QString ahora = x.VentanaActiva();
                    return !ahora.isEmpty() && ahora != antes;
                }))
                return;
        }
    }
    void AceptarConF2(PantallaX& x, int rondas) {
        AceptarHasta(x, [&] { return x.Tecla(QStringLiteral("F2")); }, rondas);
    }
    QStringList Estado() const { return Lineas(resultados + QStringLiteral(".estado")); }
    // Waits until the dialog's state holds every line given.
    bool EsperarEstado(const QStringList& lineas) {
        return PantallaX::Esperar([&] {
            const QStringList e = Estado();
            for (const QString& l : lineas)
                if (!e.contains(l)) return false;
            return true;
        });
    }
    // The point of a control in the window, as the dialog last told it ("PUNTO <name> <x> <y>").
    bool Punto(const QString& nombre, int& px, int& py) const {
        for (const QString& l : Estado()) {
            const QStringList p = l.split(u' ');
            if (p.size() == 4 && p[0] == QLatin1String("PUNTO") && p[1] == nombre) {
                px = p[2].toInt();
                py = p[3].toInt();
                return true;
            }
        }
        return false;
    }
    bool ClicEn(const QString& nombre) {
        int px = 0, py = 0;
        return Punto(nombre, px, py) && x.ClicEnVentana(px, py) && x.EsperarReposo();
    }
    // The accept button clicked until the round ends, as AceptarHasta.
    void AceptarConBoton(int rondas) {
        AceptarHasta(x, [&] {
            if (ClicEn(QStringLiteral("cmdAceptar"))) return true;
            ADD_FAILURE() << "the accept button was not clicked\n" << Diagnostico().toStdString();
            return false;
        }, rondas);
    }
    // The dialog as it opens on a purchase (its payment tab), then the totals tab's taxed net reached
    // by keys sent as fast as a scanner sends them.
    void AlNetoGravado() {
        ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
        ASSERT_TRUE(EsperarEstado({"TAB 1", "TOTAL 1210.00"})) << Diagnostico().toStdString();
        x.Teclas({QStringLiteral("shift+Return"), QStringLiteral("Return"), QStringLiteral("Return"),
                  QStringLiteral("Return")},
                 0);
        ASSERT_TRUE(EsperarEstado({"TAB 0", "FOCO NetoGravado"})) << Diagnostico().toStdString();
    }
    QStringList Cortados() const { return Estado().filter(QRegularExpression(QStringLiteral("^CORTADO "))); }
    QString Diagnostico() { return Estado().join(QLatin1Char('\n')) + "\n" + x.SalidaPrograma(); }
};

TEST_F(TotalesDialogoEnPantalla, DescuentoTasaRechazadaPestanasAceptarYCancelar) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("2")}));

    // Round 1: the dialog opens on the payment tab, its captions whole.
    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(EsperarEstado({"TAB 1", "TOTAL 1210.00"})) << Diagnostico().toStdString();
    EXPECT_TRUE(Cortados().isEmpty()) << Cortados().join(u'\n').toStdString();

    // Shift+Enter to the totals tab: the focus on the general discount, the captions whole there too.
    x.Tecla(QStringLiteral("shift+Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTotales));
    ASSERT_TRUE(EsperarEstado({"TAB 0", "FOCO PorcentDescuento"})) << Diagnostico().toStdString();
    EXPECT_TRUE(Cortados().isEmpty()) << Cortados().join(u'\n').toStdString();

    // A general discount of 10 and Enter: the focus moves on and the total follows.
    x.Escribir(QStringLiteral("10"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarEstado({"FOCO ImpDescuento", "ImpDescuento 100.00", "NetoGravado 900.00", "TOTAL 1089.00"}))
        << Diagnostico().toStdString();

    // On to the first rate; 100.01 and Enter: refused, Enter closes the message, the focus stays.
    x.Teclas({QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return"), QStringLiteral("Return")});
    ASSERT_TRUE(EsperarEstado({"FOCO AlicIva"})) << Diagnostico().toStdString();
    x.Escribir(QStringLiteral("100.01"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kAviso)) << Diagnostico().toStdString();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTotales));
    ASSERT_TRUE(EsperarEstado({"FOCO AlicIva", "AlicIva 100.01", "TOTAL 1089.00"})) << Diagnostico().toStdString();
    // 21 again, taken: the focus moves on.
    x.Escribir(QStringLiteral("21"));
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarEstado({"FOCO ImporteIVA", "AlicIva 21"})) << Diagnostico().toStdString();

    // To the payment tab and back.
    x.Tecla(QStringLiteral("shift+Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos));
    ASSERT_TRUE(EsperarEstado({"TAB 1"}));
    x.Tecla(QStringLiteral("shift+Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTotales));
    ASSERT_TRUE(EsperarEstado({"TAB 0", "FOCO PorcentDescuento"}));

    // F2 accepts.
    AceptarConF2(x, 1);
    EXPECT_EQ(Ronda(1), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 10 ALICIVA 21.00 TOTAL 1089.00 NETO 900.00 IVA 189.00 COBRADO 0.00 ANTICIPO 0.00"));

    // Round 2, as fast as a scanner sends keys: to the totals tab, a discount of 5, Enter, Escape. The
    // discount was taken before the cancel; the cancel reports no accept, and no message shows.
    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(EsperarEstado({"TAB 1", "TOTAL 1089.00"})) << Diagnostico().toStdString();
    x.Teclas({QStringLiteral("shift+Return"), QStringLiteral("5"), QStringLiteral("Return"), QStringLiteral("Escape")}, 0);
    EXPECT_EQ(Ronda(2), QStringLiteral("RONDA 2 ACEPTO 0 DESCUENTO 5 ALICIVA 21.00 TOTAL 1149.50 NETO 1000.00 IVA 199.50 COBRADO 0.00 ANTICIPO 0.00"));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// A discount amount over the maximum typed as fast as a scanner sends it: refused, Enter closes the message,
// the general discount box still shows no discount; an amount within it is then taken and F2 accepts it.
TEST_F(TotalesDialogoEnPantalla, ImporteDeDescuentoRechazadoYLuegoTomado) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("1")}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(EsperarEstado({"TAB 1", "TOTAL 1210.00"})) << Diagnostico().toStdString();
    x.Teclas({QStringLiteral("shift+Return"), QStringLiteral("Return"), QStringLiteral("3"), QStringLiteral("0"),
              QStringLiteral("0"), QStringLiteral("Return")},
             0);
    ASSERT_TRUE(x.EsperarVentanaActiva(kAviso)) << Diagnostico().toStdString();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTotales));
    ASSERT_TRUE(EsperarEstado({"FOCO ImpDescuento", "ImpDescuento 300", "PorcentDescuento 0.00", "TOTAL 1210.00"}))
        << Diagnostico().toStdString();
    x.Escribir(QStringLiteral("100"), 0);
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarEstado({"FOCO SubTOTAL", "PorcentDescuento 10.00", "ImpDescuento 100.00", "TOTAL 1089.00"}))
        << Diagnostico().toStdString();
    AceptarConF2(x, 1);
    EXPECT_EQ(Ronda(1), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 10 ALICIVA 21.00 TOTAL 1089.00 NETO 900.00 IVA 189.00 COBRADO 0.00 ANTICIPO 0.00")) << Diagnostico().toStdString();
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// A purchase: its taxed net typed lower and then back to the amount the subtotal shows, as fast as a
// scanner sends keys; the total follows both times, and F2 hands back the total of the nets shown.
TEST_F(TotalesDialogoEnPantalla, UnaCompraConSuNetoTecleadoDeVuelta) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("1"), QStringLiteral("compra")}));
    ASSERT_NO_FATAL_FAILURE(AlNetoGravado());
    x.Escribir(QStringLiteral("500"), 0);
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(EsperarEstado({"FOCO NetoNoGravado", "NetoGravado 500.00", "TOTAL 710.00"})) << Diagnostico().toStdString();
    x.Teclas({QStringLiteral("Up"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
              QStringLiteral("Return")},
             0);
    ASSERT_TRUE(EsperarEstado({"FOCO NetoNoGravado", "TOTAL 1210.00"})) << Diagnostico().toStdString();
    AceptarConF2(x, 1);
    EXPECT_EQ(Ronda(1), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 0 ALICIVA 21.00 TOTAL 1210.00 NETO 1000.00 IVA 210.00 COBRADO 0.00 ANTICIPO 0.00"));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// A sale whose total is typed by hand: the dialog opens with the focus on the first box that takes typing
// (the articles' subtotal is locked on a sale), so digits typed at open, as fast as a scanner sends them,
// are taken; the caller gets the typed total taken apart as a final price is (its net, and that net's VAT
// at its rate), the box left by Tab and the dialog accepted with its button, or accepted with F2 straight
// from the box, F2 typed with the total at a scanner's pace. Once here; each round of the soak
// (RV_REMOJO=<round>) runs it ten times.
TEST_F(TotalesDialogoEnPantalla, ElTotalTecleadoAManoLlegaAlQueLlama) {
    const int vueltas = qEnvironmentVariableIntValue("RV_REMOJO") > 0 ? 10 : 1;
    for (int vuelta = 0; vuelta < vueltas; ++vuelta) {
        SCOPED_TRACE("run " + std::to_string(vuelta));
        QFile::remove(resultados);
        ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("2"), QStringLiteral("manual")}));
        ASSERT_TRUE(x.EsperarVentanaActiva(kTotales, 30000)) << x.SalidaPrograma().toStdString();
        ASSERT_TRUE(EsperarEstado({"TAB 0", "FOCO PorcentDescuento", "TOTAL 1210.00"})) << Diagnostico().toStdString();
        x.Teclas({QStringLiteral("5"), QStringLiteral("Return")}, 0);
        ASSERT_TRUE(EsperarEstado({"PorcentDescuento 5.00", "ImpDescuento 50.00", "FOCO ImpDescuento"}))
            << Diagnostico().toStdString();
        ASSERT_TRUE(ClicEn(QStringLiteral("TOTAL")));
        ASSERT_TRUE(EsperarEstado({"FOCO TOTAL"})) << Diagnostico().toStdString();
        Sobreescribir({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
                       QStringLiteral("Tab")});
        ASSERT_TRUE(EsperarEstado({"TOTAL 1100.00", "NetoGravado 909.09", "ImporteIVA 190.91"})) << Diagnostico().toStdString();
        AceptarConBoton(1);
        EXPECT_EQ(Ronda(1), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 5 ALICIVA 21.00 TOTAL 1100.00 NETO 909.09 IVA 190.91 COBRADO 0.00 ANTICIPO 0.00"));

        ASSERT_TRUE(x.EsperarVentanaActiva(kTotales, 30000)) << x.SalidaPrograma().toStdString();
        // Round 2 opens with the discount kept: the nets show it until a total is typed.
        ASSERT_TRUE(EsperarEstado({"TAB 0", "FOCO PorcentDescuento", "TOTAL 1149.50"})) << Diagnostico().toStdString();
        ASSERT_TRUE(ClicEn(QStringLiteral("TOTAL")));
        Sobreescribir({QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("0"),
                       QStringLiteral("F2")},
                      0);
        AceptarConF2(x, 2);
        EXPECT_EQ(Ronda(2), QStringLiteral("RONDA 2 ACEPTO 1 DESCUENTO 5 ALICIVA 21.00 TOTAL 1150.00 NETO 950.41 IVA 199.59 COBRADO 0.00 ANTICIPO 0.00"))
            << Diagnostico().toStdString();
        EXPECT_TRUE(x.ProgramaTerminado(20000));
    }
}

// A purchase: a "-" typed in the taxed net is refused whether the box is left by Tab or by a click on
// another box, and never becomes a net of 0: the untaxed 5 typed next gives a total of 1215.00, and the
// accept (the button, then F2) hands back the net received.
TEST_F(TotalesDialogoEnPantalla, UnNetoRechazadoNoSeGuarda) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("2"), QStringLiteral("compra")}));
    for (int ronda = 1; ronda <= 2; ++ronda) {
        SCOPED_TRACE(ronda);
        ASSERT_NO_FATAL_FAILURE(AlNetoGravado());
        Sobreescribir({QStringLiteral("minus")}, 0);
        if (ronda == 1)
            x.Tecla(QStringLiteral("Tab"));
        else
            ASSERT_TRUE(ClicEn(QStringLiteral("NetoNoGravado"))) << Diagnostico().toStdString();
        ASSERT_TRUE(x.EsperarVentanaActiva(kAviso)) << Diagnostico().toStdString();
        x.Tecla(QStringLiteral("Return"));
        ASSERT_TRUE(x.EsperarVentanaActiva(kTotales));
        ASSERT_TRUE(EsperarEstado({"FOCO NetoNoGravado", "TOTAL 1210.00"})) << Diagnostico().toStdString();
        Sobreescribir({QStringLiteral("5"), QStringLiteral("Return")}, 0);
        ASSERT_TRUE(EsperarEstado({"NetoGravado 1000.00", "NetoNoGravado 5.00", "TOTAL 1215.00"}))
            << Diagnostico().toStdString();
        if (ronda == 1)
            AceptarConBoton(ronda);
        else
            AceptarConF2(x, ronda);
        ASSERT_TRUE(PantallaX::Esperar([&] { return Rondas().size() >= ronda; })) << Diagnostico().toStdString();
        EXPECT_EQ(Rondas().value(ronda - 1), QStringLiteral("RONDA %1 ACEPTO 1 DESCUENTO 0 ALICIVA 21.00 TOTAL "
                                                            "1215.00 NETO 1000.00 IVA 210.00 COBRADO 0.00 ANTICIPO 0.00")
                                                 .arg(ronda));
    }
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// A voucher of 2 x 500 at 21 % with a discount of 12.345 % typed as fast as a scanner sends keys
// (as "12.3450": "12.345" could be thousands) and the total then typed by hand: the VAT shown and handed back is 21 % of the net the total leaves.
TEST_F(TotalesDialogoEnPantalla, ElTotalTecleadoLlevaElIvaDeSuTasa) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("1"), QStringLiteral("manual")}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kTotales, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(EsperarEstado({"TAB 0", "FOCO PorcentDescuento", "TOTAL 1210.00"})) << Diagnostico().toStdString();
    x.Teclas({"1", "2", "period", "3", "4", "5", "0", "Return"}, 0);
    ASSERT_TRUE(EsperarEstado({"ImpDescuento 123.45", "NetoGravado 876.55", "ImporteIVA 184.08", "TOTAL 1060.63"}))
        << Diagnostico().toStdString();
    ASSERT_TRUE(ClicEn(QStringLiteral("TOTAL")));
    ASSERT_TRUE(EsperarEstado({"FOCO TOTAL"})) << Diagnostico().toStdString();
    Sobreescribir({"1", "1", "0", "0", "Return"}, 0);
    ASSERT_TRUE(EsperarEstado({"TOTAL 1100.00", "NetoGravado 909.09", "ImporteIVA 190.91"})) << Diagnostico().toStdString();
    AceptarConF2(x, 1);
    EXPECT_EQ(Ronda(1), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 12.345 ALICIVA 21.00 TOTAL 1100.00 NETO 909.09 "
                                       "IVA 190.91 COBRADO 0.00 ANTICIPO 0.00"));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// Under the locales of our users' workstations, the program started in an environment of that locale: one
// article of 1000 at 10.5 % for a customer who owes the surcharge, no configured decimals (the amounts keep
// the currency's). The totals tab shows the amounts in the workstation's decimal sign with the currency's
// decimals and the rate with its own (never rounded to the amounts'); a general discount of 2.5 % typed in
// that sign at a scanner's pace is taken, and F2 accepts the dialog's own boxes (the surcharge rate's 10.5
// among them) with no refusal.
class TotalesEnEstaciones : public TotalesDialogoEnPantalla {
protected:
    void Recargo(const EstacionEnPantalla& e, const QString& tasa, const QString& antes, const QString& despues,
                 const QString& ronda) {
        ASSERT_TRUE(IniciarEnEstacion(x, e, programa, {base.Ruta(), resultados, QStringLiteral("1"), QStringLiteral("recargo")}));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
        ASSERT_TRUE(EsperarEstado({"TAB 1", "TOTAL " + antes, "AlicIva " + tasa})) << Diagnostico().toStdString();
        x.Teclas(QStringList{QStringLiteral("shift+Return")} + TeclasDe(QStringLiteral("2") + e.signo + QStringLiteral("5"), e) +
                     QStringList{QStringLiteral("Return")},
                 0);
        ASSERT_TRUE(EsperarEstado({"TAB 0", "FOCO ImpDescuento", "TOTAL " + despues})) << Diagnostico().toStdString();
        AceptarConF2(x, 1);
        EXPECT_EQ(Ronda(1), ronda) << Diagnostico().toStdString();
        // No refusal: only the payment tab's word that nothing is collected, before the press that closes.
        EXPECT_EQ(Estado().filter(QStringLiteral("MENSAJE")), QStringList{kSinCobro}) << Diagnostico().toStdString();
        EXPECT_TRUE(x.ProgramaTerminado(20000));
    }
};

// es_AR: the currency's two decimals. 2,5 % off: net 975, VAT 102,38 (102.375 to the even cent), surcharge
// 51,19 (half the rate on the net shown).
TEST_F(TotalesEnEstaciones, RecargoYTasaEnArgentina) {
    Recargo(kEstacionArgentina, QStringLiteral("10,50"), QStringLiteral("1157,50"), QStringLiteral("1128,57"),
            QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 2.5 ALICIVA 10,50 TOTAL 1128.57 NETO 975.00 IVA 102.38 "
                           "COBRADO 0.00 ANTICIPO 0.00"));
}

// fa_IR: a currency without decimals and "٫" as the decimal sign. The rate stays 10٫5 (neither 10 nor 11),
// the surcharge rate's box is accepted, 2٫5 % typed is taken: 975 + 102 + 51.
TEST_F(TotalesEnEstaciones, RecargoYTasaEnUnaMonedaSinCentavosConSignoArabe) {
    const QString tasa = QStringLiteral("10") + kEstacionIran.signo + QStringLiteral("5");
    Recargo(kEstacionIran, tasa, QStringLiteral("1157"), QStringLiteral("1128"),
            QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 2.5 ALICIVA ") + tasa +
                QStringLiteral(" TOTAL 1128.00 NETO 975.00 IVA 102.00 COBRADO 0.00 ANTICIPO 0.00"));
}

// An invoice "B" whose lines the line totals priced, one of them twice: 7 at 3.30 from a list without VAT shows
// its price with VAT times the quantity, 27,95 (never 7 times the 3,99 shown before, 27,93), and 1.5 at 121 less
// 10 % shows 163,35 both times (never the discount taken again, 145,20). The dialog's total is the lines' sum,
// 191,30, its net and VAT taken apart from the lines, under es_AR and C. A general discount of 10 % typed at a
// scanner's pace is the voucher's own: 158,0992 less 10 % is 142,29 net, VAT 29,88, 172,17; F2 accepts it.
TEST_F(TotalesEnEstaciones, LasLineasDeLetraBSumanElTotal) {
    const EstacionEnPantalla enC{"C.UTF-8", QStringLiteral("."), QStringLiteral("period")};
    for (const EstacionEnPantalla& e : {kEstacionArgentina, enC}) {
        SCOPED_TRACE(e.locale);
        QFile::remove(resultados);
        QFile::remove(resultados + QStringLiteral(".estado"));
        ASSERT_TRUE(IniciarEnEstacion(x, e, programa, {base.Ruta(), resultados, QStringLiteral("1"), QStringLiteral("letraB")}));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
        const auto conSigno = [&](QString t) { return t.replace(u'.', e.signo); };
        ASSERT_TRUE(EsperarEstado({conSigno("LINEA 1 27.95"), conSigno("LINEA 2 163.35"), conSigno("TOTAL 191.30"),
                                   conSigno("NetoGravado 158.10"), conSigno("ImporteIVA 33.20")}))
            << Diagnostico().toStdString();
        x.Teclas({QStringLiteral("shift+Return"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Return")}, 0);
        ASSERT_TRUE(EsperarEstado({conSigno("TOTAL 172.17"), conSigno("NetoGravado 142.29")})) << Diagnostico().toStdString();
        AceptarConF2(x, 1);
        EXPECT_EQ(Ronda(1), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 10 ALICIVA %1 TOTAL 172.17 NETO 142.29 IVA 29.88 "
                                           "COBRADO 0.00 ANTICIPO 0.00")
                                .arg(conSigno("21.00")))
            << Diagnostico().toStdString();
        EXPECT_TRUE(x.ProgramaTerminado(20000));
    }
}

// A company of VAT condition 5 charges no VAT: its invoice "C" of two lines of 100 whose articles carry 21 % and
// 10.5 % shows 100,00 a line and charges 200,00 (never 231,50, nor 210,50 or 221,00 by which line came
// first), the lines' order changed from one locale to the other. A general discount of 10 % typed at a
// scanner's pace: 180,00, all of it net; F2 accepts it with no refusal for the rates at 0.
TEST_F(TotalesEnEstaciones, UnaEmpresaSinIvaCobraSusLineas) {
    const EstacionEnPantalla enC{"C.UTF-8", QStringLiteral("."), QStringLiteral("period")};
    const std::pair<EstacionEnPantalla, QString> corridas[] = {{kEstacionArgentina, QStringLiteral("sinIva")},
                                                               {enC, QStringLiteral("sinIvaAlReves")}};
    for (const auto& [e, modo] : corridas) {
        SCOPED_TRACE(e.locale);
        QFile::remove(resultados);
        QFile::remove(resultados + QStringLiteral(".estado"));
        ASSERT_TRUE(IniciarEnEstacion(x, e, programa, {base.Ruta(), resultados, QStringLiteral("1"), modo}));
        ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
        const auto conSigno = [&](QString t) { return t.replace(u'.', e.signo); };
        ASSERT_TRUE(EsperarEstado({conSigno("LINEA 1 100.00"), conSigno("LINEA 2 100.00"), conSigno("TOTAL 200.00"),
                                   conSigno("NetoGravado 200.00"), conSigno("ImporteIVA 0.00")}))
            << Diagnostico().toStdString();
        x.Teclas({QStringLiteral("shift+Return"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("Return")},
                 0);
        ASSERT_TRUE(
            EsperarEstado({conSigno("TOTAL 180.00"), conSigno("NetoGravado 180.00"), conSigno("ImporteIVA 0.00")}))
            << Diagnostico().toStdString();
        AceptarConF2(x, 1);
        EXPECT_EQ(Ronda(1), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 10 ALICIVA %1 TOTAL 180.00 NETO 180.00 IVA 0.00 "
                                           "COBRADO 0.00 ANTICIPO 0.00")
                                .arg(conSigno("0.00")))
            << Diagnostico().toStdString();
        EXPECT_EQ(Estado().filter(QStringLiteral("MENSAJE")), QStringList{kSinCobro}) << Diagnostico().toStdString();
        EXPECT_TRUE(x.ProgramaTerminado(20000));
    }
}

// The same voucher with the cash account configured: the dialog proposes a cash row for the whole total.
class TotalesContadoEnPantalla : public TotalesDialogoEnPantalla {
protected:
    TotalesContadoEnPantalla()
        : TotalesDialogoEnPantalla({QStringLiteral("vouchers_totales.sql"), QStringLiteral("vouchers_totales_dialogo.sql"),
                                    QStringLiteral("vouchers_totales_contado.sql")}) {}
};

// The proposed cash row nobody typed into follows the total: a discount of 12.345 % ("12.3450") typed on the
// totals tab at a scanner's pace, Enter, F2 (to the payment tab), F2: the caller is handed what the voucher comes to,
// collected whole, and no advance.
TEST_F(TotalesContadoEnPantalla, LaPropuestaDeContadoSigueAlTotal) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("1")}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(EsperarEstado({"TAB 1", "TOTAL 1210.00", "TxtTot_Cobrado 1210.00"})) << Diagnostico().toStdString();
    x.Teclas({"shift+Return", "1", "2", "period", "3", "4", "5", "0", "Return", "F2", "F2"}, 0);
    EXPECT_EQ(Ronda(1), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 12.345 ALICIVA 21.00 TOTAL 1060.63 NETO 876.55 "
                                       "IVA 184.08 COBRADO 1060.63 ANTICIPO 0.00"))
        << Diagnostico().toStdString();
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

// A cash invoice whose caller gave 10 % off: the proposal of 1089.00 follows the discount taken back to 0
// and the invoice is collected whole (round 1). Round 2: the proposal typed over with 1000 and the rest
// proposed on a row of its own deleted: the accept is refused with a message naming what is collected and
// the total, and Escape cancels.
TEST_F(TotalesContadoEnPantalla, UnaFacturaDeContadoSeCobraEntera) {
    ASSERT_TRUE(x.IniciarPrograma(programa, {base.Ruta(), resultados, QStringLiteral("2"), QStringLiteral("contado")}));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(EsperarEstado({"TAB 1", "TOTAL 1089.00", "TxtTot_Cobrado 1089.00"})) << Diagnostico().toStdString();
    x.Teclas({"shift+Return", "Home", "shift+End", "0", "Return"}, 0);
    ASSERT_TRUE(EsperarEstado({"TOTAL 1210.00", "TxtTot_Cobrado 1210.00", "TxtAnticipo 0.00"})) << Diagnostico().toStdString();
    AceptarConF2(x, 1);
    EXPECT_EQ(Ronda(1), QStringLiteral("RONDA 1 ACEPTO 1 DESCUENTO 0 ALICIVA 21.00 TOTAL 1210.00 NETO 1000.00 "
                                       "IVA 210.00 COBRADO 1210.00 ANTICIPO 0.00"));

    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos, 30000)) << x.SalidaPrograma().toStdString();
    ASSERT_TRUE(EsperarEstado({"TAB 1", "TOTAL 1210.00", "TxtTot_Cobrado 1210.00"})) << Diagnostico().toStdString();
    // The editor opened on the proposal's account: Enter to its amount, 1000 over it; the 210 left is
    // proposed on row 2, which Delete removes.
    x.Teclas({"Return", "1", "0", "0", "0", "Return"}, 0);
    ASSERT_TRUE(EsperarEstado({"TxtTot_Cobrado 1210.00"})) << Diagnostico().toStdString();
    x.Tecla(QStringLiteral("Delete"));
    ASSERT_TRUE(EsperarEstado({"TxtTot_Cobrado 1000.00"})) << Diagnostico().toStdString();
    x.Tecla(QStringLiteral("F2"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kAviso)) << Diagnostico().toStdString();
    x.Tecla(QStringLiteral("Return"));
    ASSERT_TRUE(x.EsperarVentanaActiva(kPagos));
    ASSERT_TRUE(EsperarEstado({"MENSAJE Factura de contado: lo cobrado (1000.00) debe ser el total del comprobante "
                               "(1210.00)"}))
        << Diagnostico().toStdString();
    x.Tecla(QStringLiteral("Escape"));
    EXPECT_EQ(Ronda(2), QStringLiteral("RONDA 2 ACEPTO 0 DESCUENTO 0 ALICIVA 21.00 TOTAL 1210.00 NETO 1000.00 "
                                       "IVA 210.00 COBRADO 1000.00 ANTICIPO 0.00"));
    EXPECT_TRUE(x.ProgramaTerminado(20000));
}

}  // namespace
