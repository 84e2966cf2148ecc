// Runs of one user on workstations of one name, each in a process space of its own (as sandboxed or
// containerised instances, or cloned workstation images sharing the database, are): a number a live run
// holds is never given to another, whatever the other can see of its process; a run that is gone (killed)
// gives its numbers up to the next start. Real processes (tests/vouchers/proceso/relvanta-numeros), each
// started under `unshare --pid --fork` where the system allows it, so that every one is process 1 of its
// own space.
#include "ArnesComprobante.h"
#include "CorridaPrograma.h"

#include "components/TitularReserva.h"
#include "support/CorridasPrueba.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

class NumerosEntreCorridas : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        programa_ = ProgramaDeLaConstruccion(QStringLiteral("tests/vouchers/proceso/relvanta-numeros"));
        ASSERT_FALSE(programa_.isEmpty()) << "relvanta-numeros no está construido";
        ASSERT_TRUE(config_.isValid());
        if (EspacioPropio().isEmpty())
            std::fprintf(stderr, "[NumerosEntreCorridas] unshare no disponible: las corridas comparten su espacio de "
                                 "procesos\n");
    }
    std::unique_ptr<CorridaPrograma> Nueva(bool espacioPropio = true, const QStringList& respuestas = {}) {
        auto c = std::make_unique<CorridaPrograma>(programa_, QStringList{Base().Ruta()} + respuestas, config_.path(),
                                                   espacioPropio);
        EXPECT_TRUE(c->Iniciada());
        return c;
    }
    QString Usuario(const QString& tc, const QString& numero) const {
        return Valor("SELECT ifnull(USUARIO, '') FROM V_MV_CTROL_CPTE WHERE TC = ? AND NUMERO = ?", {tc, numero}).toString();
    }
    // Whether the run named by a holder text still holds its lock, as any run would ask.
    std::optional<bool> Viva(const QString& titular) const { return SigueViva(Base(), titular); }
    bool EsperarMuerte(const QString& titular) const { return ::EsperarMuerte(Base(), titular); }

    QString programa_;
    QTemporaryDir config_;
};

// Two runs of one user on one workstation name, in two process spaces (the first in the test's, the second
// in one of its own where it is process 1 and sees no other): the second neither releases nor shares what
// the first holds (booklet numbers, the survey's numbers). Once the first is killed, a third start releases
// its numbers; the second, which ended well, leaves its unused number to be given back too.
TEST_F(NumerosEntreCorridas, UnaCorridaVivaNuncaPierdeSusNumerosYUnaMuertaLosDevuelve) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql"}));
    auto a = Nueva(false);
    auto b = Nueva();
    const QString titularA = a->Pedir("TITULAR"), titularB = b->Pedir("TITULAR");
    // One workstation name and user, two runs.
    ASSERT_EQ(titularA.section('|', 0, 1), titularB.section('|', 0, 1));
    ASSERT_NE(titularA, titularB);
    ASSERT_TRUE(titularA.section('|', 2).startsWith('@')) << titularA.toStdString();

    EXPECT_EQ(a->Pedir("TOMAR CMV"), "000100000101X");
    EXPECT_EQ(a->Pedir("RELVANTA 1"), "1");
    EXPECT_EQ(Viva(titularA), std::optional<bool>(true));

    // The second run starts (a start releases what gone runs left) and takes numbers of its own.
    EXPECT_EQ(b->Pedir("LIBERAR"), "0");
    EXPECT_EQ(Usuario(" CMV", "00000100"), "");
    EXPECT_EQ(Usuario(" CMV", "00000101"), titularA);
    EXPECT_EQ(Usuario("FRRV", "00000001"), titularA);
    EXPECT_EQ(b->Pedir("TOMAR CMV"), "000100000102X");
    EXPECT_EQ(b->Pedir("RELVANTA 1"), "2");
    EXPECT_EQ(Usuario(" CMV", "00000101"), titularA);
    EXPECT_EQ(Usuario(" CMV", "00000102"), titularB);
    EXPECT_EQ(Usuario("FRRV", "00000001"), titularA);
    EXPECT_EQ(Usuario("FRRV", "00000002"), titularB);
    EXPECT_EQ(b->Pedir("FIN"), "");

    // The first is killed; a new start proves both runs gone.
    a->Matar();
    ASSERT_TRUE(EsperarMuerte(titularA));
    ASSERT_TRUE(EsperarMuerte(titularB));
    auto c = Nueva();
    EXPECT_EQ(c->Pedir("LIBERAR"), "1");
    // 101 was passed over by 102: it stays a gap, its row kept. 102 was the booklet's last: it goes back.
    EXPECT_EQ(Usuario(" CMV", "00000101"), titularA);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = ' CMV' AND NUMERO = '00000102'"), 0);
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = ' CMV'").toInt(), 102);
    // The survey's numbers of both are released (the rows stay, held by nobody).
    EXPECT_EQ(Usuario("FRRV", "00000001"), "");
    EXPECT_EQ(Usuario("FRRV", "00000002"), "");
    EXPECT_EQ(c->Pedir("TOMAR CMV"), "000100000102X");
    EXPECT_EQ(c->Pedir("FIN"), "");
}

// A run whose proof of life cannot be told (an older holder text naming a process, a holder that names no
// run, one that could not take its lock) keeps its numbers: a start gives none of them back.
TEST_F(NumerosEntreCorridas, LoQueNoSePuedeProbarMuertoNoSeLibera) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql"}));
    auto a = Nueva();
    const QString base = a->Pedir("TITULAR").section('|', 0, 1);
    const QStringList titulares{base + "|1",     base + "|999999", base,          base + "|?12345",
                                base + "|@0",    base + "|@x1",    base + "|@-5", base + "|@18446744073709551616",
                                base + "|@ 12", base + "|@012"};
    for (int i = 0; i < titulares.size(); ++i) {
        EjecutarSqlite(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES "
                                      "('FRRV', '0001', '%1', 'X', '%2')")
                           .arg(100 + i, 8, 10, QLatin1Char('0'))
                           .arg(titulares[i]));
    }
    EXPECT_EQ(a->Pedir("LIBERAR"), "0");
    for (int i = 0; i < titulares.size(); ++i)
        EXPECT_EQ(Usuario("FRRV", QStringLiteral("%1").arg(100 + i, 8, 10, QLatin1Char('0'))), titulares[i]);
    EXPECT_EQ(a->Pedir("RELVANTA 100"), QString::number(100 + titulares.size()));
}

// The lock file deleted under a live run (by hand, a copy put in place): the run's next holder text takes its
// lock again on the file in place, under the same number, so its rows are still proven alive; a run that
// ended stays gone.
TEST_F(NumerosEntreCorridas, ElArchivoDeSenalesBorradoSeVuelveATomar) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql"}));
    const QString propio = titular::DeEsteProceso(gUsuario);
    ASSERT_TRUE(propio.section('|', 2).startsWith('@')) << propio.toStdString();
    const QString terminada = TitularDeCorridaTerminada(gDatos(), gUsuario);
    const QString archivo = Base().Ruta() + QStringLiteral("-corridas");
    ASSERT_TRUE(QFile::exists(archivo));
    ASSERT_TRUE(QFile::remove(archivo));
    EXPECT_EQ(Viva(propio), std::nullopt);   // no file: nothing can be told, nothing is released
    EXPECT_EQ(titular::DeEsteProceso(gUsuario), propio);
    EXPECT_TRUE(QFile::exists(archivo));
    EXPECT_EQ(Viva(propio), std::optional<bool>(true));
    EXPECT_EQ(Viva(terminada), std::optional<bool>(false));
}

// A stock posting in statement-text mode reserves its PE number at once and hands it to the caller's batch,
// which records it. A posting that is refused, or stopped by an overflow the user answers Abort (at once, or
// after two retries), or whose caller's batch then fails (the window then closes), leaves no PE number spent:
// the booklet's counter stands where it stood and no reservation is left. A run killed before its batch runs
// leaves its reservation, and the next posting, of another run, takes the number over. A batch that runs
// keeps its number.
TEST_F(NumerosEntreCorridas, UnNumeroPENoQuedaGastadoSiElPosteoOElLoteFallan) {
    const QString grande = QStringLiteral("900000000000000");   // a cost whose entry overflows
    struct Caso {
        const char* nombre;
        QStringList extra;        // arrangement of the database
        QStringList respuestas;   // to the boxes: 3 abort, 4 retry
        QString costo;
        QString posteo;           // the POSTEAR answer
        QString lote;             // the CORRER argument, "" for none; "matar" to kill the run instead
        int contador;             // the PE booklet's counter afterwards
        long long reservas, filasPE;
    };
    const Caso casos[] = {
        {"rechazado: el motivo no tiene cuenta contable",
         {"UPDATE TA_CONFIGURACION SET VALOR = '3' WHERE CLAVE = 'MotivoStockRemito'"}, {}, "10", "1", "", 41, 0, 0},
        {"desbordamiento: Abortar", {}, {"3"}, grande, "1", "", 41, 0, 0},
        {"desbordamiento: Reintentar, Reintentar, Abortar", {}, {"4", "4", "3"}, grande, "1", "", 41, 0, 0},
        {"el lote de quien llama falla", {}, {}, "10", "0", "1", 41, 0, 0},
        {"el lote de quien llama corre", {}, {}, "10", "0", "0", 43, 1, 2},
        {"la corrida muere antes de su lote", {}, {}, "10", "0", "matar", 43, 1, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"}, c.extra));
        auto a = Nueva(true, c.respuestas);
        const QString titularA = a->Pedir("TITULAR");
        EXPECT_EQ(a->Pedir("POSTEAR 1 " + c.costo), c.posteo) << a->Pedir("MENSAJES").toStdString();
        if (QString(c.lote) == "matar") {
            a->Matar();
            ASSERT_TRUE(EsperarMuerte(titularA));
            EXPECT_EQ(Usuario("  PE", "00000042"), titularA);
            auto b = Nueva();
            EXPECT_EQ(b->Pedir("LIBERAR"), "0");
            EXPECT_EQ(b->Pedir("POSTEAR 1 10"), "0");
            EXPECT_EQ(b->Pedir("CORRER 0"), "0");
            EXPECT_EQ(Usuario("  PE", "00000042"), b->Pedir("TITULAR"));
            EXPECT_EQ(b->Pedir("FIN"), "");
        } else {
            if (!QString(c.lote).isEmpty()) EXPECT_EQ(a->Pedir("CORRER " + c.lote), c.lote);
            EXPECT_EQ(a->Pedir("FIN"), "");
        }
        EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), c.contador);
        EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  PE'"), c.reservas);
        EXPECT_EQ(Contar("V_MV_STOCK WHERE TC = '  PE' AND IdComprobante = '000100000042X'"), c.filasPE);
        TearDown();
        SetUp();
    }
}

// Two runs build their statement texts before either runs them: the second is never offered the number the
// first holds for its text, and both batches run, in either order.
TEST_F(NumerosEntreCorridas, DosCorridasQueArmanAntesDeCorrerNoCompartenElNumeroPE) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"}));
    auto a = Nueva(false);
    auto b = Nueva();
    EXPECT_EQ(a->Pedir("POSTEAR 1 10"), "0");
    EXPECT_EQ(b->Pedir("POSTEAR 1 10"), "0");
    EXPECT_EQ(b->Pedir("CORRER 0"), "0");
    EXPECT_EQ(a->Pedir("CORRER 0"), "0");
    const QString titularA = a->Pedir("TITULAR"), titularB = b->Pedir("TITULAR");
    EXPECT_EQ(Usuario("  PE", "00000042"), titularA);
    EXPECT_EQ(Usuario("  PE", "00000043"), titularB);
    EXPECT_EQ(Valor("SELECT group_concat(n) FROM (SELECT count(DISTINCT IdComprobante_Origen) AS n FROM V_MV_STOCK "
                    "WHERE TC = '  PE' AND IdComprobante IN ('000100000042X', '000100000043X') GROUP BY IdComprobante)")
                  .toString(),
              "1,1");
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  PE'").toInt(), 44);
    EXPECT_EQ(a->Pedir("FIN"), "");
    EXPECT_EQ(b->Pedir("FIN"), "");
}

}  // namespace
