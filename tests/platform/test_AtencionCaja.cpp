// Which key answers a message box: the rule held on typing drawn from a fixed seed against a reference written
// apart from it. A person reads a box before answering: a press within the reaction time of its showing answers
// nothing, nor does a press at a reader's pace after the press before it (wherever that one went: the window
// behind, the box, a key the box refused), nor a held key's repeat; any other press once the box takes answers
// does. Each press is decided
// once, however many times the box sees it (its shortcut override, the press, the press handed to a parent).
#include <gtest/gtest.h>

#include <QtGlobal>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/AtencionCaja.h"

namespace {

// The reference: whether the press at `t` answers a box shown at `vista`, `anterior` being the press before it.
// Times on a clock that turns over at 2^32 ms.
bool ContestaSegunLaRegla(quint32 vista, std::optional<quint32> anterior, quint32 t, bool repetida) {
    if (repetida)
        return false;   // a key held down is one press
    const qint64 desdeVista = static_cast<qint32>(t - vista);
    const bool leida = desdeVista >= 500;   // half a second to read it
    const bool rafaga = anterior && static_cast<qint32>(t - *anterior) < 40;   // a reader's keys, a few ms apart
    return leida && !rafaga;
}

struct Pulsacion {
    quint32 hora;     // the X server's stamp
    quint32 llega;    // when the program handles it (never before its stamp, never before the one before)
    int tecla;
    bool enLaCaja;    // it reached the box (else the window behind)
    bool repetida;    // a held key's repeat
};

// A run's typing: a press that opens the box, keys on their way behind it while it opens, then keys at the box,
// the gaps a scanner's (0 to 9 ms), a fast typist's, a person's, or a long pause, drawn from `azar`.
std::vector<Pulsacion> Tecleo(std::mt19937& azar, quint32 inicio, quint32 vista, quint32& atiende) {
    std::uniform_int_distribution<int> clase(0, 9), rapido(0, 9), medio(10, 60), lento(61, 700), demora(0, 80);
    std::vector<Pulsacion> p;
    quint32 hora = inicio;
    quint32 llega = inicio;
    const int n = 4 + static_cast<int>(azar() % 40);
    for (int i = 0; i < n; ++i) {
        const int c = clase(azar);
        hora += static_cast<quint32>(c < 5 ? rapido(azar) : c < 8 ? medio(azar) : lento(azar));
        const quint32 atendida = hora + static_cast<quint32>(demora(azar));
        if (static_cast<qint32>(atendida - llega) > 0)
            llega = atendida;
        // It reaches the box once the box has the focus, some time after it is shown.
        const bool enLaCaja = static_cast<qint32>(llega - vista) >= 0 && azar() % 8 != 0;
        p.push_back({hora, llega, static_cast<int>('0' + azar() % 10), enLaCaja, azar() % 6 == 0});
    }
    // The box takes answers once its reaction time after it showed has passed, when its timer comes round.
    atiende = vista + 500 + static_cast<quint32>(demora(azar));
    return p;
}

TEST(AtencionCaja, ContestaSoloLaTeclaDeUnaPersonaQueLaLeyo) {
    std::mt19937 azar(8302);
    int contestadas = 0, rafagas = 0, antesDeLeer = 0, repetidas = 0;
    for (int corrida = 0; corrida < 4000; ++corrida) {
        // Some runs near the turn of the server's clock.
        const quint32 inicio = corrida % 4 == 0 ? 0xFFFFFFFFu - static_cast<quint32>(azar() % 3000) : azar();
        const quint32 vista = inicio + static_cast<quint32>(azar() % 120);
        quint32 atiende = 0;
        const std::vector<Pulsacion> tecleo = Tecleo(azar, inicio + 1, vista, atiende);
        AtencionCaja caja(inicio);   // the key that opened it
        std::optional<quint32> anterior = inicio;
        bool atendida = false;
        for (const Pulsacion& p : tecleo) {
            SCOPED_TRACE("run " + std::to_string(corrida) + " press at " + std::to_string(p.hora - inicio));
            if (!atendida && static_cast<qint32>(p.llega - atiende) >= 0) {
                caja.Atender(atiende);
                atendida = true;
            }
            if (!p.enLaCaja) {
                // The release of another key in the same millisecond makes no repeat of this one.
                caja.Soltada(p.hora, p.tecla + 1);
                caja.Pulsada(p.hora);
                anterior = p.hora;
                continue;
            }
            // A repeat the window system says is one, or told only by the release of its key stamped alike.
            const bool dicha = p.repetida && p.hora % 2 == 0;
            if (p.repetida && !dicha)
                caja.Soltada(p.hora, p.tecla);
            // Seen as its shortcut override, then as the press, sometimes handed on to a parent as well.
            const bool contesta = caja.Contesta(p.hora, p.tecla, dicha);
            EXPECT_EQ(caja.Contesta(p.hora, p.tecla, dicha), contesta);
            if (corrida % 3 == 0) {
                EXPECT_EQ(caja.Contesta(p.hora, p.tecla, dicha), contesta);
            }
            const bool regla = ContestaSegunLaRegla(vista, anterior, p.hora, p.repetida);
            // Never an answer the rule does not allow; and once the box takes answers, every press it allows.
            if (contesta) {
                EXPECT_TRUE(regla);
            }
            if (regla && static_cast<qint32>(p.hora - atiende) >= 0) {
                EXPECT_TRUE(contesta);
            }
            if (regla != ContestaSegunLaRegla(vista, anterior, p.hora, false))
                ++repetidas;   // a repeat the rest of the rule would have taken
            else if (!regla)
                ++(static_cast<qint32>(p.hora - vista) < 500 ? antesDeLeer : rafagas);
            anterior = p.hora;
            if (contesta) {
                ++contestadas;
                break;   // answered: the box is gone
            }
        }
    }
    // The draw covers each case many times.
    EXPECT_GT(contestadas, 500);
    EXPECT_GT(rafagas, 500);
    EXPECT_GT(antesDeLeer, 500);
    EXPECT_GT(repetidas, 200);
}

}  // namespace
