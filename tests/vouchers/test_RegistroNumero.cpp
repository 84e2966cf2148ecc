// Letter and range validation, and recording a used number as statement text or directly: the counter
// only moves forward, a refused or failed recording leaves counters and reservations as they were.
#include "ArnesComprobante.h"

#include "core/TitularReserva.h"
#include "support/CorridasPrueba.h"
#include "vouchers/numbering/ast.h"

namespace {

class RegistroNumero : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql"}));
        gTalonario = 0;
    }
    struct Registro {
        bool ok = false;
        QString sentencias, tc, letra;
    };
    Registro Registrar(const QString& tc, const QString& sucursal, const QString& numero, const QString& letra,
                       bool comoTexto, const QString& sistema = QString(), const QString& previas = QString()) {
        Registro r{false, previas, tc, letra};
        r.ok = ActualizaNumeroComprobante(r.tc, sistema, sucursal, numero, r.letra, comoTexto, r.sentencias);
        return r;
    }
    qint64 ContadorX(const QString& tabla, const QString& tc) const {
        return Valor("SELECT X_ULTIMO_NRO FROM " + tabla + " WHERE CODIGO = '" + tc.rightJustified(4) + "'").toLongLong();
    }
    // Runs a statement text in one transaction of gDatos(), as a caller runs its batch.
    bool EjecutarLote(const QString& texto) {
        try {
            TransaccionDatos t(gDatos());
            gDatos().Ejecutar(texto);
            t.Confirmar();
            return true;
        } catch (const ErrorVB&) {
            gDatos().Errores().Clear();
            return false;
        }
    }
};

TEST_F(RegistroNumero, ValidaLetraYRango) {
    EjecutarSqlite("UPDATE V_TA_CPTE SET B_NRO_DESDE = 10 WHERE CODIGO = '  FC' AND TALONARIO = 1");
    const QString verifique = "\r\rVerifique los datos desde la TABLA DE COMPROBANTES y vuelta a Intentarlo";
    const struct {
        const char* tc;
        const char* sucursal;
        const char* numero;
        const char* letra;
        const char* fecha;
        bool valido;
        QString mensaje;
    } casos[] = {
        {"FC", "0001", "00000050", "A", "", true, ""},
        {"FC", "0001", "00000050", "a", "", true, ""},
        {"FC", "0001", "00000050", "Z", "", false, " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"},
        {"FC", "0001", "00000050", "A,B", "", false, " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"},
        {"FC", "0001", "00000050", ",", "", false, " La letra Informada no es Valida, la misma debe ser A,B,C,E,R,X,M"},
        {"FC", "0001", "00000000", "A", "", false, verifique},
        {"FC", "0001", "00000005", "B", "", false,
         "\rEl Número de comprobante (5) no respeta el parametro NRO DESDE del comprobante (10) , Nro de Control: 1" + verifique},
        {"FC", "0001", "00000600", "B", "", false,
         "\rEl Número de comprobante (600) no respeta el parametro NRO HASTA del comprobante (500) , Nro de Control: 1" + verifique},
        {"EX", "0001", "00000000", "X", "", true, ""},   // external: accepted untested
        {"LI", "0001", "00000077", "X", "", true, ""},   // free numbering
        {"VE", "0001", "00000005", "X", "2026-12-14", false,
         "El rango de numeracion del comprobante VE Control nro: 1 se encuenta vencida...! Debe dar de alta un nuevo "
         "talonario para el comprobante VE" + verifique},
        {"VE", "0001", "00000005", "X", "2020-01-15", true, ""},
    };
    for (const auto& c : casos) {
        QString letra = c.letra, mensaje;
        EXPECT_EQ(ValidaLetraYRango(c.tc, c.sucursal, c.numero, letra, mensaje, c.fecha), c.valido)
            << c.tc << " " << c.numero << " " << c.letra;
        EXPECT_EQ(mensaje, c.mensaje) << c.tc << " " << c.numero << " " << c.letra;
    }
    QString letra = "", mensaje;
    EXPECT_TRUE(ValidaLetraYRango("FC", "0001", "00000050", letra, mensaje, ""));
    EXPECT_EQ(letra, "X");
    gTalonario = 9;   // pointing at no booklet of the type
    letra = "X";
    EXPECT_FALSE(ValidaLetraYRango("PE", "0009", "00000050", letra, mensaje, ""));
    EXPECT_EQ(mensaje, "Debe configurar la numeracióN de Comprobantes");
}

TEST_F(RegistroNumero, ComoTextoConReserva) {
    // Used number 100 on a "Contable" booklet whose counter is 100: the counter moves to 101 and 100 is reserved.
    const Registro r = Registrar("CMV", "0001", "00000101", "X", true);
    ASSERT_TRUE(r.ok);
    const QString titular = "'" + titular::DeEsteProceso("prueba") + "'";
    EXPECT_EQ(r.sentencias, " UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 101 WHERE CODIGO = ' CMV' AND TALONARIO=1 AND "
                            "(X_ULTIMO_NRO IS NULL OR X_ULTIMO_NRO < 101)\r\n INSERT INTO V_MV_CTROL_CPTE "
                            "(TC,SUCURSAL,NUMERO,LETRA,USUARIO) VALUES (' CMV','0001','00000100','X'," + titular + ")\r\n");
    EXPECT_EQ(ContadorX("V_TA_CPTE", "CMV"), 100);   // nothing written until the caller runs it
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE"), 0);
    ASSERT_TRUE(EjecutarLote(r.sentencias));
    EXPECT_EQ(ContadorX("V_TA_CPTE", "CMV"), 101);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = ' CMV' AND NUMERO = '00000100'"), 1);

    // The counter already there: only the reservation.
    const Registro otra = Registrar("CMV", "0001", "00000101", "X", true);
    ASSERT_TRUE(otra.ok);
    EXPECT_TRUE(otra.sentencias.startsWith("\r\n INSERT INTO V_MV_CTROL_CPTE"));
    // The same number again: the batch fails on the reservation and leaves everything as it was.
    EXPECT_FALSE(EjecutarLote(otra.sentencias));
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE"), 1);

    // A later number whose reservation is taken: the whole batch goes back, the counter included.
    EjecutarSqlite("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES (' CMV', '0001', "
                   "'00000101', 'X', 'otra|juan')");
    const Registro tomada = Registrar("CMV", "0001", "00000102", "X", true);
    ASSERT_TRUE(tomada.ok);
    EXPECT_FALSE(EjecutarLote(tomada.sentencias));
    EXPECT_EQ(ContadorX("V_TA_CPTE", "CMV"), 101);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE"), 2);
}

TEST_F(RegistroNumero, TipoDeNumeracionYSistemaSinReserva) {
    Configurar("NUM_FC", "FA");
    const Registro r = Registrar("FC", "0003", "00000008", "A", true, "VENTAS", "previa;");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.tc, "FC");   // the caller's type comes back
    EXPECT_EQ(r.sentencias, "previa; UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 8 WHERE CODIGO = '  FA' AND TALONARIO=1 AND "
                            "(A_ULTIMO_NRO IS NULL OR A_ULTIMO_NRO < 8)");
    // A statement that would move the counter back does nothing when it runs.
    EjecutarSqlite("UPDATE V_TA_CPTE SET A_ULTIMO_NRO = 20 WHERE CODIGO = '  FA'");
    ASSERT_TRUE(EjecutarLote(r.sentencias.mid(QString("previa;").size())));
    EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  FA'").toInt(), 20);
}

// Refusals record nothing, leave the statement text as it was and say why.
TEST_F(RegistroNumero, Rechazos) {
    // No booklet chosen before and no range holding the number: the booklet is not found.
    EXPECT_FALSE(Registrar("FC", "0001", "00000502", "B", true).ok);
    EXPECT_EQ(TextosMostrados(), QStringList{"Debe configurar la numeracióN de Comprobantes"});
    const struct {
        const char* tc;
        const char* sucursal;
        const char* numero;
        const char* letra;
        const char* aviso;
    } casos[] = {
        {"CMV", "0001", "00000101", "Z", "La letra Informada no es Valida"},
        {"CMV", "0001", "00000101", "X' OR 'a'='a", "La letra Informada no es Valida"},
        {"CMV", "0001", "00000101", "%", "La letra Informada no es Valida"},
        {"FC", "0001", "00000502", "B", "NRO HASTA"},              // used 501, above the range
        {"CMV", "0009", "00000101", "X", "La sucursal 0009"},       // not the booklet's branch
        {"QQ", "0001", "00000002", "X", "no se ha encontrado el comprobante configurado"},
        {"VE", "0001", "00000006", "X", "El rango de numeracion del comprobante VE Control nro: 1 se encuenta vencida"},
    };
    for (bool comoTexto : {true, false}) {
        for (const auto& c : casos) {
            ServicioMensajes::LimpiarMostrados();
            gTalonario = 1;   // as the booklet choice left it
            const Registro r = Registrar(c.tc, c.sucursal, c.numero, c.letra, comoTexto, QString(), "previa");
            EXPECT_FALSE(r.ok) << c.tc << " " << c.letra;
            EXPECT_EQ(r.sentencias, "previa") << c.tc << " " << c.letra;
            ASSERT_EQ(Mostrados().size(), 1u) << c.tc << " " << c.letra;
            EXPECT_TRUE(Mostrados()[0].texto.contains(c.aviso)) << Mostrados()[0].texto.toStdString();
        }
    }
    EXPECT_EQ(ContadorX("V_TA_CPTE", "CMV"), 100);
    EXPECT_EQ(ContadorX("V_TA_CPTE", "VE"), 3);   // expired booklet
    EXPECT_EQ(Valor("SELECT B_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  FC' AND TALONARIO = 1").toInt(), 0);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE"), 0);
}

TEST_F(RegistroNumero, Directo) {
    ASSERT_TRUE(Registrar("FC", "0001", "00000151", "A", false).ok);
    EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  FC' AND TALONARIO = 1").toInt(), 151);
    EXPECT_FALSE(Valor("SELECT fechahora_modificacion FROM V_TA_CPTE WHERE CODIGO = '  FC' AND TALONARIO = 1")
                     .toString()
                     .isEmpty());
    // Only forward; no reservation row on this path.
    ASSERT_TRUE(Registrar("FC", "0001", "00000120", "A", false).ok);
    EXPECT_EQ(Valor("SELECT A_ULTIMO_NRO FROM V_TA_CPTE WHERE CODIGO = '  FC' AND TALONARIO = 1").toInt(), 151);
    ASSERT_TRUE(Registrar("CMV", "0001", "00000150", "X", false).ok);
    EXPECT_EQ(ContadorX("V_TA_CPTE", "CMV"), 150);
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE"), 0);
}

// A booklet kept only in the second table: its own counter moves, in both modes.
TEST_F(RegistroNumero, TalonarioDeLaSegundaTabla) {
    gTalonario = 1;
    const Registro r = Registrar("TB", "0001", "00000012", "X", true, "STOCK");
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(r.sentencias.startsWith(" UPDATE TA_Comprobantes SET X_ULTIMO_NRO = 12 WHERE CODIGO = '  TB' AND "
                                        "SISTEMA = 'STOCK' AND TALONARIO = 1"))
        << r.sentencias.toStdString();
    ASSERT_TRUE(EjecutarLote(r.sentencias));
    EXPECT_EQ(ContadorX("TA_Comprobantes", "TB"), 12);
    gTalonario = 1;
    ASSERT_TRUE(Registrar("TB", "0001", "00000015", "X", false, "STOCK").ok);
    EXPECT_EQ(ContadorX("TA_Comprobantes", "TB"), 15);
    gTalonario = 1;
    ASSERT_TRUE(Registrar("TB", "0001", "00000013", "X", false, "STOCK").ok);
    EXPECT_EQ(ContadorX("TA_Comprobantes", "TB"), 15);
}

// A direct recording the database refuses leaves the counter as it was and says so; "go on" does not
// go on past the failed write.
TEST_F(RegistroNumero, FallaDirectaNoCambiaNada) {
    EjecutarSqlite("CREATE TRIGGER falla BEFORE UPDATE ON V_TA_CPTE BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    for (int respuesta : {vb::vbAbort, vb::vbIgnore}) {
        Responder({respuesta});
        EXPECT_FALSE(Registrar("CMV", "0001", "00000150", "X", false).ok);
        EXPECT_EQ(ContadorX("V_TA_CPTE", "CMV"), 100);
        ASSERT_EQ(Mostrados().size(), 1u);
        EXPECT_TRUE(Mostrados()[0].texto.contains("ActualizaNumeroComprobante"));
        EXPECT_FALSE(gDatos().EnTransaccion());
    }
}

// Taking a number for this run passes over a number another run reserved meanwhile.
TEST_F(RegistroNumero, TomaElSiguienteLibre) {
    EjecutarSqlite("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES (' CMV', '0001', "
                   "'00000101', 'X', 'otra|juan')");
    EjecutarSqlite("UPDATE V_TA_CPTE SET X_ULTIMO_NRO = 101 WHERE CODIGO = ' CMV'");
    QString suc, num, letra = "X";
    ASSERT_TRUE(TomarNumeroComprobante("CMV", suc, num, letra, ""));
    EXPECT_EQ(suc + num + letra, "000100000102X");
    EXPECT_EQ(ContadorX("V_TA_CPTE", "CMV"), 103);
    ASSERT_TRUE(TomarNumeroComprobante("CMV", suc, num, letra, ""));
    EXPECT_EQ(num, "00000103");
    EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE USUARIO = 'otra|juan'"), 1);
}

// A number a run took and a voucher then used is that voucher's: when the run is gone, the next start gives
// it back neither to the booklet nor out of the reservations, wherever the voucher lies and under whichever
// type numbered by the same booklet; one nobody used goes back.
TEST_F(RegistroNumero, LaSiguienteCorridaNoDevuelveUnNumeroUsado) {
    EjecutarSqlite("INSERT INTO TA_CONFIGURACION (CLAVE, VALOR) VALUES ('NUM_DEV', 'CMV')");
    const QString muerta = TitularDeCorridaTerminada(gDatos(), gUsuario);
    const struct {
        const char* como;
        const char* guardar;   // %1 the type, %2 branch, %3 number, %4 letter
        const char* tipo;
    } casos[] = {
        {"sin usar", "", "CMV"},
        {"venta", "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES ('%1', '%2%3%4', '%2', '%3', '%4')", "CMV"},
        {"compra", "INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, CUENTA, SUCURSAL, NUMERO, LETRA) VALUES ('%1', '%2%3%4', 'X', '%2', '%3', '%4')", "CMV"},
        {"stock", "INSERT INTO V_MV_STOCK (TC, IdComprobante) VALUES ('%1', '%2%3%4')", "CMV"},
        {"viaje", "INSERT INTO MV_VIAJES (TC, IDCOMPROBANTE) VALUES ('%1', '%2%3%4')", "CMV"},
        {"otro tipo del talonario", "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA) VALUES ('%1', '%2%3%4', '%2', '%3', '%4')", "DEV"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.como);
        QString suc, num, letra = "X";
        ASSERT_TRUE(TomarNumeroComprobante("CMV", suc, num, letra, ""));
        const qint64 contador = ContadorX("V_TA_CPTE", "CMV");
        if (*c.guardar)
            EjecutarSqlite(QString::fromUtf8(c.guardar).arg(QString::fromUtf8(c.tipo).rightJustified(4), suc, num, letra));
        EjecutarSqlite("UPDATE V_MV_CTROL_CPTE SET USUARIO = '" + muerta + "' WHERE NUMERO = '" + num + "'");
        const bool usado = *c.guardar != 0;
        EXPECT_EQ(LiberarNumerosAbandonados(), usado ? 0 : 1);
        EXPECT_EQ(Contar("V_MV_CTROL_CPTE WHERE TC = ' CMV' AND NUMERO = '" + num + "'"), usado ? 1 : 0);
        EXPECT_EQ(ContadorX("V_TA_CPTE", "CMV"), usado ? contador : contador - 1);
        QString suc2, num2, letra2 = "X";
        ASSERT_TRUE(TomarNumeroComprobante("CMV", suc2, num2, letra2, ""));
        EXPECT_EQ(num2 == num, !usado) << num.toStdString();
        // The next case starts from a number nobody holds.
        EjecutarSqlite("UPDATE V_MV_CTROL_CPTE SET USUARIO = 'otra|juan' WHERE NUMERO = '" + num2 + "'");
    }
}

}  // namespace
