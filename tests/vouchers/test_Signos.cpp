// The stock sign and the VAT-book sign of a voucher type, and stock vouchers made on account of another.
#include "ArnesComprobante.h"

namespace {

class Signos : public ArnesComprobante {};

TEST_F(Signos, DelStockYDelLibroDeIva) {
    ASSERT_NO_FATAL_FAILURE(Preparar({}, {"INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, ES, Signo) VALUES "
                                          "('  ZE', 1, 'e', NULL), ('  ZS', 1, 'S', NULL), ('  FC', 1, ' ', NULL), "
                                          "('  TK', 1, NULL, NULL), (' AJP', 1, NULL, NULL), "
                                          "('  NC', 1, NULL, NULL), (' NCC', 1, NULL, 1), (' NCP', 1, NULL, 0), "
                                          "('  ND', 1, 'E', 1), ('  ZZ', 1, NULL, -1), ('  FP', 1, NULL, -1)"}));
    const struct {
        const char* tc;
        bool libroIva;
        bool debitoProveedor;
        int signo;
    } casos[] = {
        // Stock: ES decides, else the type lists, else 1.
        {"ZE", false, false, 1},
        {"zs", false, false, -1},
        {"FC", false, false, -1},
        {"fc", false, false, -1},
        // Found whatever the blanks around the code, but the type lists compare the code as passed.
        {"  FC", false, false, 1},
        {" FC", false, false, 1},
        {"TK", false, false, 1},
        {"AJP", false, false, 1},
        {"ND", false, false, 1},      // ES "E" wins over the list
        // VAT book.
        {"NC", true, false, -1},      // Signo null
        {"NCC", true, false, 1},      // stored sign wins
        {"NCP", true, false, 1},      // stored 0 becomes 1
        {"ND", true, false, 1},
        {"ND", true, true, -1},
        {"ZZ", true, false, -1},
        {"FP", true, false, 1},       // listed as 1 whatever is stored
    };
    for (const auto& c : casos) {
        Cptes().DebitoProveedor = c.debitoProveedor;
        EXPECT_EQ(Cptes().ObtieneSignoComprobante(c.tc, c.libroIva), c.signo) << c.tc << " " << c.libroIva;
    }
    EXPECT_TRUE(Mostrados().empty());
}

TEST_F(Signos, TipoInexistenteOSignoQueNoEsNumero) {
    ASSERT_NO_FATAL_FAILURE(Preparar({}, {"INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, Signo) VALUES ('  MA', 1, 'x')"}));
    EXPECT_EQ(Cptes().ObtieneSignoComprobante("QQ"), 0);
    ASSERT_EQ(Mostrados().size(), 1u);
    EXPECT_EQ(Mostrados()[0].texto, "El Tipo de Comprobante informado no existe en la tabla de comprobantes");
    EXPECT_EQ(Mostrados()[0].titulo, "Aviso al operador!!!");
    // A stored sign that is not a number is an error the service reports; the result is the sign so far.
    Responder({vb::vbAbort});
    EXPECT_EQ(Cptes().ObtieneSignoComprobante("MA", true), 0);
    ASSERT_EQ(Mostrados().size(), 1u);
    EXPECT_TRUE(Mostrados()[0].texto.contains("ObtieneSignoComprobante%"));
}

TEST_F(Signos, ComprobanteSpnlHechoPorOtro) {
    ASSERT_NO_FATAL_FAILURE(
        Preparar({}, {"INSERT INTO V_MV_STOCK (TC, IdComprobante, Tc_Origen, IdComprobante_Origen) VALUES "
                      "('SPNL', '000100000001X', '  OP', '000100000007X'), "
                      "('SPNL', '000100000002X', 'OT', '000100000008X'), "
                      "('  RM', '000100000003X', '  OP', '000100000009X')"}));
    const struct {
        const char* tc;
        const char* id;
        bool tiene;
    } casos[] = {
        {"OP", "000100000007X", true},   {"  OP", "000100000007X", true}, {"OT", "000100000008X", true},
        {"OP", "000100000008X", false},  {"OP", "000100000009X", false},  {"O'P", "000100000007X", false},
    };
    for (const auto& c : casos) EXPECT_EQ(Cptes().TieneSPNL(c.tc, c.id), c.tiene) << c.tc << " " << c.id;
}

}  // namespace

namespace {

// A sign given by the caller other than 1 (entry), -1 (exit) or 0 (the type's own) stops the posting with a
// message naming it, and writes nothing; a valid one posts.
TEST_F(Signos, SignoDadoPorElLlamadorFueraDeLosValidos) {
    ASSERT_NO_FATAL_FAILURE(Preparar({"vouchers_numeracion.sql", "vouchers_lotes.sql", "vouchers_stock.sql"}));
    gUnidadNegocio = QStringLiteral("   1");
    gCaja = QStringLiteral("1");
    gPeriodo = 2026;
    CargarArticulos({{{GrillaArticulos::Articulo, "CAJA1"}, {GrillaArticulos::Descripcion, "Caja"},
                      {GrillaArticulos::Unidad, "UN"}, {GrillaArticulos::UnidadBase, "UN"},
                      {GrillaArticulos::Cantidad, "2"}, {GrillaArticulos::AuxPideSerie, "0"},
                      {GrillaArticulos::AuxPideTalle, "0"}, {GrillaArticulos::Auxesperecedero, "0"}}});
    const struct {
        int signo;
        bool texto;
        bool error;
        const char* cantidad;
    } casos[] = {
        {2, false, true, ""}, {2, true, true, ""}, {-2, false, true, ""}, {99, true, true, ""},
        {1, false, false, "2.0"}, {-1, false, false, "-2.0"},
    };
    int numero = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.signo);
        ServicioMensajes::LimpiarMostrados();
        const QString cpte = QString("0001%1R").arg(++numero, 8, 10, QChar('0'));
        QString fecha = "2026-12-14", deposito = "1", destino, motivo, tcOrigen, cpteOrigen, cuenta = "PorDefault",
                tecnico = "Null", loteFijo, aduana, loteOrigen, vendedor, sql = "previa";
        bool error = false;
        Cptes().ActualizaStock(Articulos(), "RM", cpte, QString(), fecha, deposito, destino, motivo, tcOrigen,
                               cpteOrigen, false, cuenta, c.texto, sql, error, tecnico, loteFijo, aduana, loteOrigen,
                               c.signo, false, vendedor, 0);
        EXPECT_EQ(error, c.error);
        if (c.error) {
            EXPECT_EQ(sql, "previa");
            ASSERT_EQ(Mostrados().size(), 1u);
            EXPECT_EQ(Mostrados()[0].texto, QString("El signo de stock indicado (%1) no es válido: debe ser 1 (entrada) "
                                                    "o -1 (salida).")
                                                .arg(c.signo));
        }
        EXPECT_EQ(Valor("SELECT group_concat(Cantidad) FROM V_MV_STOCK WHERE TC = '  RM' AND IdComprobante = ?", {cpte})
                      .toString(),
                  c.cantidad);
    }
}

}  // namespace
