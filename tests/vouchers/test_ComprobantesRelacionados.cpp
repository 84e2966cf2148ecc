// Related vouchers and real charges: which derived vouchers count, NULL amounts, a failure that is said
// instead of read as "no charges", and the real-charges window reached through its typed interface.
#include "ArnesComprobante.h"

#include "platform/Dialogos.h"
#include "vouchers/detail/VentanaCargosReales.h"

#include <QDialog>

namespace {

class ComprobantesRelacionados : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar(
            {}, {QStringLiteral(
                     "INSERT INTO V_MV_CargosAplicados (CUENTA, SALDO) VALUES ('C001', 10.25), ('C001', NULL), "
                     "('C001', -0.25), ('C002', NULL), ('C0011', 99);"
                     // Made from FC A1: an order under complement 0, an annulled note under 0, one under complement 1
                     // with no amount; from FC A2 only annulled ones.
                     "INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IdComplemento, Importe, ANULADA, TCORIGEN, "
                     "COMPROBANTEORIGEN, COMPLEMENTOORIGEN) VALUES "
                     "('  RM', 'R1', 0, 100.5, 0, '  FC', 'A1', 0), ('  NC', 'N1', 0, 40, 1, '  FC', 'A1', 0), "
                     "('  RM', 'R2', 0, NULL, 0, '  FC', 'A1', 1), ('  RM', 'R3', 0, 7, 0, '  FC', 'A1', 1), "
                     "('  NC', 'N2', 0, 5, 1, '  FC', 'A2', 0);")}));
    }
};

TEST_F(ComprobantesRelacionados, CargosRealesSumanElSaldoDeLaCuenta) {
    struct Caso {
        const char* cuenta;
        const char* importe;
    };
    for (const Caso c : {Caso{"C001", "10"}, Caso{" C001 ", "10"}, Caso{"C002", "0"}, Caso{"C999", "0"}, Caso{"C'01", "0"}}) {
        SCOPED_TRACE(c.cuenta);
        const std::optional<Moneda> m = Cptes().ImporteCargosReales(QString::fromLatin1(c.cuenta));
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->ToString(), QString::fromLatin1(c.importe));
    }
    EXPECT_TRUE(Mostrados().empty());
}

// A query that cannot run is said and gives no amount, never a zero that reads as "no charges".
TEST_F(ComprobantesRelacionados, UnFalloDeCargosRealesSeInformaYNoDaCero) {
    EjecutarSqlite(QStringLiteral("DROP TABLE V_MV_CargosAplicados;"));
    Responder({vb::vbAbort});
    EXPECT_FALSE(Cptes().ImporteCargosReales(QStringLiteral("C001")).has_value());
    ASSERT_EQ(Mostrados().size(), 1u);
}

TEST_F(ComprobantesRelacionados, RelacionadoSegunComplementoYAnulados) {
    struct Caso {
        const char* tc;
        const char* numero;
        const char* complemento;
        bool anulados;
        bool esperado;
    };
    const std::vector<Caso> casos = {
        {"FC", "A1", "0", false, true},   {" FC ", " A1 ", "0", false, true}, {"FC", "A1", "1", false, true},
        {"FC", "A1", "2", false, false},  {"FC", "A2", "0", false, false},    {"FC", "A2", "0", true, true},
        {"FC", "A2", "1", true, false},   {"NC", "A1", "0", true, false},     {"FC", "A1' OR '1'='1", "0", true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.tc) + c.numero + "/" + c.complemento);
        EXPECT_EQ(Cptes().EstaRelacionadoAOtroComprobante(QString::fromLatin1(c.tc), QString::fromLatin1(c.numero),
                                                          QString::fromLatin1(c.complemento), c.anulados),
                  c.esperado);
    }
}

// Every complement counts, annulled ones do not, and a derived voucher without amount counts as 0.
TEST_F(ComprobantesRelacionados, ImporteDeLosAsociadosCuentaNuloComoCero) {
    EXPECT_EQ(Cptes().ObtieneImporteCptesAsociados(QStringLiteral("FC"), QStringLiteral("A1")).ToString(),
              QStringLiteral("107.5"));
    EXPECT_EQ(Cptes().ObtieneImporteCptesAsociados(QStringLiteral("FC"), QStringLiteral("A2")).ToString(),
              QStringLiteral("0"));
    EXPECT_EQ(Cptes().ObtieneImporteCptesAsociados(QStringLiteral("FC"), QStringLiteral("A9")).ToString(),
              QStringLiteral("0"));
}

// The window gets the customer and registration through its interface and is shown modal.
TEST_F(ComprobantesRelacionados, LaVentanaDeCargosRecibeClienteYMatricula) {
    class Ventana : public VentanaCargosReales {
    public:
        void Cliente(const QString& c) override { cliente = c; }
        void Matricula(const QString& m) override { matricula = m; }
        QDialog& Dialogo() override { return dialogo; }
        QDialog dialogo;
        QString cliente, matricula;
    } ventana;
    ventana.dialogo.setObjectName(QStringLiteral("FrmCtrlCargosReales"));
    QString vistoEnPantalla;
    GanchoDialogoTemporal gancho([&](QDialog& d) {
        vistoEnPantalla = d.objectName() + u'|' + ventana.cliente + u'|' + ventana.matricula;
        d.accept();
    });
    Cptes().ControlDeCargosReales(ventana, QStringLiteral("C001"), QStringLiteral("AB 123 CD"));
    EXPECT_EQ(vistoEnPantalla, QStringLiteral("FrmCtrlCargosReales|C001|AB 123 CD"));
}

}  // namespace
