// The audit row of a voucher action: the nine columns, the two ways of running it, hostile and refused
// values, and a failure that is said instead of lost.
#include "ArnesComprobante.h"

#include "components/Terminal.h"
#include "framework/ConstructorSql.h"
#include "framework/Formatos.h"

namespace {

class AccionComprobante : public ArnesComprobante {
protected:
    void SetUp() override {
        ArnesComprobante::SetUp();
        ASSERT_NO_FATAL_FAILURE(Preparar());
        FijarNombreEjecutable(QStringLiteral("relvanta-caja"));
    }
    void TearDown() override {
        FijarNombreEjecutable(QString());
        ArnesComprobante::TearDown();
    }
    QString Fila(const QString& columnas) const {
        return Valor(QStringLiteral("SELECT ") + columnas + QStringLiteral(" FROM V_MV_CPTEACCIONES ORDER BY ID DESC LIMIT 1"))
            .toString();
    }
};

TEST_F(AccionComprobante, LaAccionSaleDeLasDosBanderas) {
    struct Caso {
        bool alta, modificacion;
        const char* letra;
    };
    for (const Caso c : {Caso{true, true, "A"}, Caso{true, false, "A"}, Caso{false, true, "M"}, Caso{false, false, "B"}}) {
        QString sql;
        EXPECT_TRUE(Cptes().ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("A000100000001"), QStringLiteral("0"), c.alta,
                                            c.modificacion, false, sql, QString()));
        EXPECT_EQ(Fila(QStringLiteral("Tipo_accion")), QString::fromLatin1(c.letra));
    }
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTEACCIONES")), 4);
}

// Run at once: every value bound, the date-time in the stored ISO form, the type aligned, the entry number
// read in either decimal point; two actions of one minute share the date-time text.
TEST_F(AccionComprobante, DirectoGuardaLaFilaConSusValores) {
    gUsuario = QStringLiteral("o'neil");
    QString sql = QStringLiteral("sin tocar");
    const QString antes = FechaHoraRegistro();
    ASSERT_TRUE(Cptes().ActualizaBuchon(QStringLiteral(" OC "), QStringLiteral("0001'00000005"), QStringLiteral(" 3 "), false,
                                        true, false, sql, QStringLiteral("12,5")));
    EXPECT_EQ(sql, QStringLiteral("sin tocar"));
    EXPECT_EQ(Fila(QStringLiteral("TC || '|' || IdComprobante || '|' || IdComplemento || '|' || Usuario || '|' || "
                                  "SYSTEMUSER || '|' || NUMEROASIENTO")),
              QStringLiteral("  OC|0001'00000005|3|o'neil|relvanta-caja|12.5"));
    EXPECT_EQ(Fila(QStringLiteral("PC")), gTerminal().NombreEquipo());
    const QString fecha = Fila(QStringLiteral("FECHAHORA"));
    EXPECT_TRUE(fecha == antes || fecha == FechaHoraRegistro()) << fecha.toStdString();
    EXPECT_TRUE(QDateTime::fromString(fecha, QStringLiteral("yyyy-MM-dd hh:mm:ss")).isValid()) << fecha.toStdString();
    EXPECT_TRUE(Mostrados().empty());
}

// Handed back: one blank, the nine columns in order, literals through the one formatter (an apostrophe of
// the user doubled), the shared field list left as the caller had it; running the text stores the row.
TEST_F(AccionComprobante, ComoSentenciaDevuelveElTextoSinTocarLaListaCompartida) {
    gUsuario = QStringLiteral("d'artagnan");
    AgregaCampoValor(QStringLiteral("OTRA"), QStringLiteral("1"), QStringLiteral("@"), true);
    const auto lista = gListaCampos;
    QString sql;
    ASSERT_TRUE(Cptes().ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("A000100000001"), QStringLiteral("2"), true,
                                        false, true, sql, QStringLiteral("7")));
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTEACCIONES")), 0);
    EXPECT_TRUE(sql.startsWith(QStringLiteral(" INSERT INTO V_MV_CPTEACCIONES (TC,IdComprobante,IdComplemento,Tipo_accion,"
                                              "FECHAHORA,Usuario,PC,SYSTEMUSER,NUMEROASIENTO) VALUES ('  FC','A000100000001',2,'A','")))
        << sql.toStdString();
    EXPECT_TRUE(sql.endsWith(QStringLiteral("'d''artagnan','") + gTerminal().NombreEquipo() +
                             QStringLiteral("','relvanta-caja',7)")))
        << sql.toStdString();
    ASSERT_EQ(gListaCampos.size(), lista.size());
    EXPECT_EQ(gListaCampos[0].Campo, QStringLiteral("OTRA"));
    gDatos().Ejecutar(sql);
    EXPECT_EQ(Fila(QStringLiteral("Usuario")), QStringLiteral("d'artagnan"));
}

// A complement or entry number that is no number never reaches a statement: refused and said.
TEST_F(AccionComprobante, ValoresQueNoSonNumerosSeRechazan) {
    struct Caso {
        const char* complemento;
        const char* asiento;
        bool texto;
    };
    for (const Caso c : {Caso{"0 OR 1=1", "", false}, Caso{"", "1", true}, Caso{"1", "1); DELETE FROM AUX_ERR; --", true},
                         Caso{"1", "abc", false}}) {
        SCOPED_TRACE(std::string(c.complemento) + " / " + c.asiento);
        Responder({vb::vbAbort});
        QString sql = QStringLiteral("sin tocar");
        EXPECT_FALSE(Cptes().ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("A1"), QString::fromLatin1(c.complemento),
                                             true, false, c.texto, sql, QString::fromLatin1(c.asiento)));
        EXPECT_EQ(sql, QStringLiteral("sin tocar"));
        EXPECT_EQ(Mostrados().size(), 1u);
        ServicioMensajes::LimpiarMostrados();
    }
    EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTEACCIONES")), 0);
}

// A row the database refuses is said and leaves the error row; the result says it too.
TEST_F(AccionComprobante, UnRechazoDeLaBaseSeInformaYDejaLaFilaDeError) {
    EjecutarSqlite(QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON V_MV_CPTEACCIONES "
                                  "BEGIN SELECT RAISE(ABORT, 'auditoria cerrada'); END;"));
    Responder({vb::vbAbort});
    QString sql;
    EXPECT_FALSE(Cptes().ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("A1"), QStringLiteral("0"), true, false, false,
                                         sql, QString()));
    EXPECT_EQ(Mostrados().size(), 1u);
    EXPECT_EQ(Contar(QStringLiteral("AUX_ERR WHERE SQL LIKE '%V_MV_CPTEACCIONES%' AND Descripcion LIKE '%auditoria cerrada%'")),
              1);
}

}  // namespace
