// The audit row of a voucher action: the nine columns, the two ways of running it, hostile and refused
// values, and a failure that is said instead of lost.
#include "ArnesComprobante.h"

#include "core/Terminal.h"
#include "framework/ConstructorSql.h"
#include "framework/Formatos.h"

#include <random>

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

// Values the server's columns could not keep, or an entry number the column would not keep exactly, are
// refused by name in both ways of running, never thrown at the caller: the type beyond 4 characters, the
// number beyond 13, the complement beyond 32 bits, the entry number beyond the amounts' range or beyond 15
// digits. What stays within is stored whole.
TEST_F(AccionComprobante, LoQueLaColumnaNoGuardaSeRechazaPorSuNombre) {
    struct Caso {
        const char* tc;
        const char* numero;
        const char* complemento;
        const char* asiento;
        const char* nombrado;   // a part of the message; nullptr: stored
    };
    const Caso casos[] = {
        {"FC", "A1", "0", "1000000000000000", "asiento 1000000000000000 está fuera del rango"},
        {"FC", "A1", "0", "1e20", "asiento 1e20 está fuera del rango"},
        {"FC", "A1", "0", "99999999999999999999", "fuera del rango"},
        {"FC", "A1", "0", "-99999999999999999999", "fuera del rango"},
        {"FC", "A1", "0", "922337203685477.5807", "más de 15 cifras"},
        {"FC", "A1", "0", "1234567890123.4567", "más de 15 cifras"},
        {"FCXYZ", "A1", "0", "1", "El tipo de comprobante \"FCXYZ\" tiene 5 caracteres: el máximo es 4"},
        {"FC", "A0001000000011", "0", "1", "El número de comprobante \"A0001000000011\" tiene 14 caracteres"},
        {"FC", "A1", "2147483648", "1", "complemento"},
        {"FC", "A1", "-2147483649", "1", "complemento"},
        {"FC", "A1", "NaN", "1", "complemento"},
        {"FC", "A1", "0", "NaN", "no es un número"},
        // Decimals the column does not keep are refused, not rounded away.
        {"FC", "A1", "0", "1.00005", "asiento 1.00005 tiene más de 4 decimales"},
        {"FC", "A1", "0", "0.00001", "más de 4 decimales"},
        {"FC", "A1", "0", "1234567890.12345", "más de 4 decimales"},
        {"FC", "", "0", "1", "El número de comprobante está vacío"},
        {"FC", "   ", "0", "1", "El número de comprobante está vacío"},
        {"FC", "0001\t00000010", "0", "1", "El número de comprobante tiene un carácter de control"},
        {" FCC ", "A000100000001", "2147483647", "922337203685477", nullptr},
        {"NC", "A000100000001", "-2147483648", "-922337203685477", nullptr},
        {"ND", "A000100000001", "0", "12345678901.2345", nullptr},
    };
    for (const bool texto : {false, true}) {
        for (const Caso& c : casos) {
            SCOPED_TRACE(std::string(texto ? "texto " : "directo ") + c.tc + " " + c.numero + " " + c.complemento + " " +
                         c.asiento);
            ServicioMensajes::LimpiarMostrados();
            Responder({vb::vbAbort});
            EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
            QString sql = QStringLiteral("sin tocar");
            bool hecho = false;
            EXPECT_NO_THROW(hecho = Cptes().ActualizaBuchon(QString::fromLatin1(c.tc), QString::fromLatin1(c.numero),
                                                           QString::fromLatin1(c.complemento), true, false, texto, sql,
                                                           QString::fromLatin1(c.asiento)));
            if (c.nombrado) {
                EXPECT_FALSE(hecho);
                EXPECT_EQ(sql, QStringLiteral("sin tocar"));
                ASSERT_EQ(Mostrados().size(), 1u);
                EXPECT_TRUE(Mostrados()[0].texto.contains(QString::fromUtf8(c.nombrado))) << Mostrados()[0].texto.toStdString();
                EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTEACCIONES")), 0);
                continue;
            }
            ASSERT_TRUE(hecho);
            EXPECT_TRUE(Mostrados().empty());
            if (texto) gDatos().Ejecutar(sql);
            EXPECT_EQ(Fila(QStringLiteral("TC || '|' || IdComprobante || '|' || IdComplemento || '|' || NUMEROASIENTO")),
                      QString::fromLatin1("%1|%2|%3|%4")
                          .arg(QString::fromLatin1(c.tc).trimmed().rightJustified(4, u' '), QString::fromLatin1(c.numero),
                               QString::fromLatin1(c.complemento), QString::fromLatin1(c.asiento)));
        }
    }
}

// Texts are measured as the database measures them, in characters: a character outside the basic plane is
// one; half of one (stored, it would read "?") is refused.
TEST_F(AccionComprobante, AnchosEnCaracteresYMedioCaracterRechazado) {
    const QString caja = QString::fromUtf8("\xF0\x9F\x93\xA6");   // one character, two UTF-16 units
    const struct Caso {
        QString tc, numero;
        const char* nombrado;   // nullptr: stored
    } casos[] = {
        {"ABC" + caja, "A1", nullptr},
        {"FC", "A00010000" + caja + caja + "11", nullptr},
        {"FC", "0001" + QString(QChar(0xD83D)) + "00000010", "El número de comprobante tiene un carácter de control o medio"},
        {"F" + QString(QChar(0xDC00)), "A1", "El tipo de comprobante tiene un carácter de control o medio"},
        {"ABCD" + caja, "A1", "El tipo de comprobante \"ABCD" },
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tc.toStdString() + " " + c.numero.toStdString());
        ServicioMensajes::LimpiarMostrados();
        Responder({vb::vbAbort});
        EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        QString sql;
        const bool hecho = Cptes().ActualizaBuchon(c.tc, c.numero, QStringLiteral("0"), true, false, false, sql, "1");
        if (c.nombrado) {
            EXPECT_FALSE(hecho);
            ASSERT_EQ(Mostrados().size(), 1u);
            EXPECT_TRUE(Mostrados()[0].texto.contains(QString::fromUtf8(c.nombrado))) << Mostrados()[0].texto.toStdString();
            EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTEACCIONES")), 0);
            continue;
        }
        ASSERT_TRUE(hecho) << (Mostrados().empty() ? std::string() : Mostrados()[0].texto.toStdString());
        EXPECT_EQ(Fila(QStringLiteral("trim(TC) || '|' || IdComprobante")), vb::Trim(c.tc) + "|" + c.numero);
    }
}

// Entry numbers of up to 22 digits with up to four decimals, from a fixed seed: each is stored exactly as
// written, or refused with one message and no row (beyond the amounts' range, or beyond 15 significant
// digits); never thrown, never stored altered. The reference counts the digits by hand.
TEST_F(AccionComprobante, UnNumeroDeAsientoSeGuardaExactoOSeRechaza) {
    std::mt19937 g(4648);
    for (int caso = 0; caso < 400; ++caso) {
        const int enteras = std::uniform_int_distribution<int>(1, 18)(g);
        const int decimales = std::uniform_int_distribution<int>(0, 4)(g);
        QString entero, fraccion;
        entero += QChar(u'1' + std::uniform_int_distribution<int>(0, 8)(g));
        for (int i = 1; i < enteras; ++i) entero += QChar(u'0' + std::uniform_int_distribution<int>(0, 9)(g));
        for (int i = 0; i < decimales; ++i) fraccion += QChar(u'0' + std::uniform_int_distribution<int>(0, 9)(g));
        while (fraccion.endsWith(u'0')) fraccion.chop(1);
        const bool negativo = std::uniform_int_distribution<int>(0, 3)(g) == 0;
        const QString escrito = (negativo ? QStringLiteral("-") : QString()) + entero +
                                (fraccion.isEmpty() ? QString() : u'.' + fraccion);
        SCOPED_TRACE(escrito.toStdString());
        // Within the amounts' range: at most 922337203685477.5807 in size.
        const QString tope = QStringLiteral("922337203685477");
        const bool enRango = entero.size() < tope.size() ||
                             (entero.size() == tope.size() && (entero < tope || (entero == tope && fraccion <= QStringLiteral("5807"))));
        const bool guarda = enRango && entero.size() + fraccion.size() <= 15;
        ServicioMensajes::LimpiarMostrados();
        Responder({vb::vbAbort});
        EjecutarSqlite(QStringLiteral("DELETE FROM V_MV_CPTEACCIONES"));
        QString sql;
        const bool texto = caso % 2 == 1;
        bool hecho = false;
        EXPECT_NO_THROW(hecho = Cptes().ActualizaBuchon(QStringLiteral("FC"), QStringLiteral("A1"), QStringLiteral("0"), true,
                                                       false, texto, sql, escrito));
        EXPECT_EQ(hecho, guarda);
        EXPECT_EQ(Mostrados().size(), guarda ? 0u : 1u);
        if (hecho && texto) gDatos().Ejecutar(sql);
        EXPECT_EQ(Contar(QStringLiteral("V_MV_CPTEACCIONES")), guarda ? 1 : 0);
        if (guarda) {
            EXPECT_EQ(Fila(QStringLiteral("NUMEROASIENTO || ''")), escrito);
        }
    }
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
