// Booklet choice and the next free number: letters, branches, business units, full and expired
// booklets, moving past used numbers, the release of a reservation, the stock voucher number.
#include "ArnesComprobante.h"

#include "core/Terminal.h"
#include "core/TitularReserva.h"
#include "support/CorridasPrueba.h"
#include "vouchers/numbering/Stock.h"
#include "vouchers/numbering/ast.h"

#include <QProcess>

namespace {

// The process id of a process that has ended; 0 when it could not be run or did not end.
qint64 ProcesoTerminado() {
    QProcess corta;
    corta.start(QStringLiteral("true"), {});
    if (!corta.waitForStarted(10000)) return 0;
    const qint64 pid = corta.processId();
    return corta.waitForFinished(10000) ? pid : 0;
}

class Numeracion : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql"}));
    }
    struct Pedido {
        QString tc, sucursal, numero = "caller", letra;
        bool modifica = false;
        bool elegido = false;
    };
    Pedido Pedir(const QString& tc, const QString& sucursal, const QString& letra, const QString& unidad,
                 bool verificar = false) {
        Pedido p{tc, sucursal, "caller", letra};
        p.elegido = Obtener_Nro_Comprobante(p.tc, p.sucursal, p.numero, p.letra, p.modifica, verificar, QString(), unidad);
        return p;
    }
    void Contador(const QString& tc, const QString& letra, int valor) {
        EjecutarSqlite(QStringLiteral("UPDATE V_TA_CPTE SET %1_ULTIMO_NRO = %2 WHERE CODIGO = '%3'")
                           .arg(letra)
                           .arg(valor)
                           .arg(tc.rightJustified(4)));
    }
};

TEST_F(Numeracion, EleccionDelTalonario) {
    const struct {
        const char* tc;
        const char* sucursal;
        const char* letra;
        const char* unidad;
        const char* sucEsperada;
        const char* numero;
        const char* letraEsperada;
        int talonario;
    } casos[] = {
        {"FC", "", "A", "   1", "0001", "00000100", "A", 1},
        {"FC", "", "B", "1", "0001", "00000001", "B", 1},            // counter 0 offers 1
        {"FC", "", "C", "1", "0001", "00000100", "A", 1},            // not served: the booklet's first letter
        {"FC", "", "", "1", "0001", "00000100", "A", 1},             // no letter is X, not served either
        {"FC", "", "B", "2", "0002", "00000050", "A", 2},            // unit 2's booklet serves A only
        {"FC", "", "A", "9", "0001", "00000100", "A", 1},            // a unit without booklets: all of them
        {"FC", "*0002", "A", "", "0002", "00000050", "A", 2},        // starred branch filters
        {"FC", "*0007", "A", "", "0001", "00000100", "A", 1},        // matching nothing: filter dropped
        {"FC", "", "*B", "", "0001", "00000001", "B", 1},            // starred letter filters
        {"FC", "", "*%", "", "0001", "00000100", "A", 1},            // a wildcard is no letter
        {"RM", "", "R", "", "0004", "00000001", "R", 2},             // booklet 1 full (counter at its bound)
        {"OT", "", "A", "", "0005", "00000070", "B", 2},             // the user's branch and letter
        {"OT", "0001", "A", "", "0001", "00000020", "A", 1},
        {"QQ", "0003", "M", "", "1", "1", "X", 0},                   // no booklet at all
    };
    for (const auto& c : casos) {
        gTalonario = 0;
        const Pedido p = Pedir(c.tc, c.sucursal, c.letra, c.unidad);
        EXPECT_TRUE(p.elegido) << c.tc << " " << c.sucursal << " " << c.letra;
        EXPECT_EQ(p.sucursal, c.sucEsperada) << c.tc << " " << c.sucursal << " " << c.letra;
        EXPECT_EQ(p.numero, c.numero) << c.tc << " " << c.sucursal << " " << c.letra;
        EXPECT_EQ(p.letra, c.letraEsperada) << c.tc << " " << c.sucursal << " " << c.letra;
        EXPECT_EQ(p.tc, c.tc);
        EXPECT_EQ(gTalonario, c.talonario) << c.tc << " " << c.sucursal << " " << c.letra;
    }
    EXPECT_TRUE(Mostrados().empty());
}

TEST_F(Numeracion, TipoDeNumeracionPorConfiguracion) {
    Configurar("NUM_FC", " FA ");
    const Pedido p = Pedir("FC", "", "A", "1", true);
    EXPECT_EQ(p.tc, "FC");
    EXPECT_EQ(p.sucursal, "0003");
    EXPECT_EQ(p.numero, "00000007");
    EXPECT_EQ(TcNumeracion("FC"), "FA");
    EXPECT_EQ(TcNumeracion(" NC"), " NC");
}

TEST_F(Numeracion, TalonariosLlenosOVencidos) {
    // Every booklet full: the message, and the caller's number stands.
    Pedido p = Pedir("FU", "", "X", "");
    EXPECT_FALSE(p.elegido);
    EXPECT_EQ(p.numero, "caller");
    EXPECT_EQ(TextosMostrados(), QStringList{"Todos los talonarios del comprobante FU se encuentran utilizados, debe dar "
                                             "de alta un nuevo talonario para el comprobante FU"});
    // Expired for the date asked: skipped without a message.
    ServicioMensajes::LimpiarMostrados();
    QString suc, num = "caller", letra = "X", hasta;
    bool modifica = false;
    EXPECT_FALSE(Obtener_Nro_Comprobante_Contable("VE", suc, num, letra, modifica, "2026-12-14", "", hasta));
    EXPECT_EQ(num, "caller");
    EXPECT_TRUE(Mostrados().empty());
    EXPECT_TRUE(Obtener_Nro_Comprobante_Contable("VE", suc, num, letra, modifica, "2020-01-31", "", hasta));
    EXPECT_EQ(num, "00000003");
    EXPECT_EQ(hasta, "00001000");
    EXPECT_FALSE(modifica);
}

// A booklet whose counter is below 0 offers no number: it is passed over with a message naming it, and a
// number is not taken from it.
TEST_F(Numeracion, ContadorNegativo) {
    Contador("CMV", "X", -5);
    const Pedido p = Pedir("CMV", "", "X", "", true);
    EXPECT_FALSE(p.elegido);
    EXPECT_EQ(p.numero, "caller");
    EXPECT_EQ(TextosMostrados(), QStringList{"El último número del talonario 1 del comprobante CMV no es válido (-5). "
                                             "Verifique los datos desde la TABLA DE COMPROBANTES."});
    QString suc, num, letra = "X";
    EXPECT_FALSE(TomarNumeroComprobante("CMV", suc, num, letra, ""));
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE"), 0);
    EXPECT_EQ(Valor("SELECT X_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = ' CMV'").toInt(), -5);
    // Another booklet of the type still serves.
    EjecutarSqlite("INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, UNEGOCIO, LETRAS, Sistema, X_SUC_DEFAULT, X_ULTIMO_NRO, "
                   "X_NRO_DESDE, X_NRO_HASTA) VALUES (' CMV', 2, '   1', 'X', 'Contable', 2, 7, 1, 100)");
    const Pedido otro = Pedir("CMV", "", "X", "");
    EXPECT_TRUE(otro.elegido);
    EXPECT_EQ(otro.sucursal + otro.numero, "000200000007");
}

// A number already used in the type's own table moves past the highest one used for the branch and letter.
TEST_F(Numeracion, PasaLosNumerosUsados) {
    const struct {
        const char* tc;
        int contador;
        const char* numero;
    } casos[] = {
        {"VJ", 5, "00000010"},    // 5 stored, highest 9
        {"VJ", 6, "00000006"},    // 6 not stored
        {"OC", 5, "00000121"},    // highest purchase below 99999999 is 120
        {"OC", 6, "00000006"},
        {"CMV", 100, "00000101"}, // booked: past the highest entry
        {"FC", 100, "00000100"},  // no entry: no check
    };
    for (const auto& c : casos) {
        Contador(c.tc, c.tc == QString("FC") ? "A" : "X", c.contador);
        const Pedido p = Pedir(c.tc, "", c.tc == QString("FC") ? "A" : "X", "", true);
        EXPECT_TRUE(p.elegido) << c.tc;
        EXPECT_EQ(p.numero, c.numero) << c.tc << " " << c.contador;
    }
    // Moving past the last number of 8 digits: the booklet is full.
    const Pedido lleno = Pedir("LL", "", "X", "", true);
    EXPECT_FALSE(lleno.elegido);
    EXPECT_EQ(lleno.numero, "caller");
    EXPECT_EQ(TextosMostrados().size(), 1);
}

// Offering a number again releases its reservation only when nobody holds it, this run holds it, or a run
// of this workstation and user that is proven gone left it; another run of the same workstation and user
// keeps it, and so does a holder that cannot be proven gone (an older text naming a process that has ended,
// a text naming no run, a run that could not take its lock).
TEST_F(Numeracion, LiberaSoloReservasPropias) {
    Contador("CMV", "X", 200);
    const QString equipo = gTerminal().NombreEquipo();
    const qint64 muerta = ProcesoTerminado();
    ASSERT_GT(muerta, 0);
    const QString propio = titular::DeEsteProceso("prueba");
    const CorridaViva viva(gDatos());
    const QString terminada = TitularDeCorridaTerminada(gDatos(), "prueba");
    const struct {
        QString usuario;
        bool queda;
    } casos[] = {
        {"NULL", false},
        {"''", false},
        {"'" + propio + "'", false},
        {"'" + propio + "   '", false},
        {"'" + terminada + "'", false},                                                // its run is gone
        {"'" + terminada.toLower() + "   '", false},
        {"'" + viva.Titular("prueba") + "'", true},                                   // a live run of this user
        {"'" + equipo + "|prueba|" + QString::number(muerta) + "'", true},            // a process: not a proof
        {"'" + equipo + "|prueba'", true},                                             // names no run
        {"'" + equipo + "|prueba|?" + terminada.section('|', 2).mid(1) + "'", true},  // held no lock
        {"'otra|prueba'", true},
        {"'" + TitularDeCorridaTerminada(gDatos(), "prueba", "otra") + "'", false},   // gone, whoever's
        {"'" + equipo + "|juan'", true},
        {"'" + TitularDeCorridaTerminada(gDatos(), "juan") + "'", false},
    };
    for (const auto& c : casos) {
        EjecutarSqlite("DELETE FROM V_MV_CTROL_CPTE");
        EjecutarSqlite("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES (' CMV', '0001', "
                       "'00000200', 'X', " + c.usuario + ")");
        const Pedido p = Pedir("CMV", "", "X", "", true);
        EXPECT_EQ(p.numero, "00000200");
        EXPECT_EQ(Contar("V_MV_CTROL_CPTE"), c.queda ? 1 : 0) << c.usuario.toStdString();
    }
    // A type whose vouchers are checked elsewhere releases nothing.
    EjecutarSqlite("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA) VALUES ('  FC', '0001', '00000100', 'A')");
    Pedir("FC", "", "A", "", true);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = '  FC'"), 1);
}

TEST_F(Numeracion, NumeroDeComprobanteDeStock) {
    QString suc = "0001", letra = "X";
    EXPECT_EQ(AsignarNumeroComprobante("PE", suc, letra), "000100000042X");   // 41 used: past the highest
    Contador("PE", "X", 43);
    EXPECT_EQ(AsignarNumeroComprobante("PE", suc, letra), "000100000043X");
    // Past the last number: full, no number.
    Contador("PE", "X", 41);
    EjecutarSqlite("INSERT INTO V_MV_STOCK (TC, IdComprobante) VALUES ('  PE', '000199999999X')");
    EXPECT_EQ(AsignarNumeroComprobante("PE", suc, letra), "");
    EXPECT_EQ(TextosMostrados().size(), 1);
}

}  // namespace
