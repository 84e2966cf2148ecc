// The relvanta window's header checks on the demo database: the number field refused when empty or out of
// range (the focus kept), a stored number opened on leaving the field unless another workstation holds
// it, the number field's key filter and the header boxes' focus colour.
#include "PruebaRelvanta.h"

#include "components/TulvaBar.h"
#include "core/Vb.h"

using namespace prueba_relvanta;

namespace {

class Validacion : public PruebaRelvanta {
protected:
    TextBox& Numero() { return V().txtFields(frmRelvanta::kNumero); }
    bool Salir() {
        bool cancel = false;
        V().txtFields_Validate(frmRelvanta::kNumero, cancel);
        return cancel;
    }
};

}  // namespace

// Empty, out-of-range or non-numeric text is refused with a message and keeps the focus.
TEST_F(Validacion, UnNumeroInvalidoSeRechazaYRetieneElFoco) {
    Preparar();
    Abrir();
    struct Caso {
        const char* texto;
        const char* mensaje;   // its start
    };
    for (const Caso& c : {Caso{"", "Debe ingresar un Numero!!!"}, Caso{"abc", ""}, Caso{"0", ""},
                          Caso{"123456789", ""}}) {
        SCOPED_TRACE(c.texto);
        ServicioMensajes::Guionizar();
        Numero().Text(QString::fromUtf8(c.texto));
        EXPECT_TRUE(Salir());
        ASSERT_EQ(Textos().size(), 1u);
        EXPECT_TRUE(Textos()[0].startsWith(QString::fromUtf8(c.mensaje)));
        EXPECT_TRUE(AccesoRelvanta::Nuevo(V()));
    }
}

// A free number is written with eight digits; a stored one opens in grid mode.
TEST_F(Validacion, UnNumeroGuardadoSeAbreAlSalirDelCampo) {
    Preparar();
    frmRelvanta& v = Abrir();
    ServicioMensajes::Guionizar();
    Numero().Text(QStringLiteral(" 7 "));
    EXPECT_FALSE(Salir());
    EXPECT_EQ(Numero().Text(), QStringLiteral("00000007"));
    EXPECT_TRUE(AccesoRelvanta::Nuevo(v));

    Numero().Text(QStringLiteral("2"));
    EXPECT_FALSE(Salir());
    EXPECT_TRUE(Textos().empty());
    EXPECT_FALSE(AccesoRelvanta::Nuevo(v));
    EXPECT_EQ(Numero().Text(), QStringLiteral("00000002"));
    EXPECT_TRUE(v.TulvaBar1->cerrarenabled());
}

// A number held by another workstation, stored or only reserved (its relvanta not stored yet): a user is
// refused and given a free number; an administrator is asked, and takes it over on Yes (the stored one
// opens; the reserved one stays a new relvanta under that number and the load reserves nothing more).
TEST_F(Validacion, UnNumeroQueOtroEquipoEditaSoloLoTomaUnAdministrador) {
    const QString tomadas = QStringLiteral(
        "UPDATE V_MV_CTROL_CPTE SET USUARIO = 'OTRA|ana' WHERE NUMERO = '00000002';"
        "INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) VALUES ('FRRV', '0001', '00000020', 'X', "
        "'OTRA|ana');");
    struct Caso {
        const char* numero;
        const char* usuario;
        int respuesta;
        const char* pregunta;
        bool toma;
    };
    for (const Caso& c : {Caso{"2", "vendedor", vb::vbOK, "No puede modificarlo!", false},
                          Caso{"2", "demo", vb::vbNo, "Desea modificarlo?", false},
                          Caso{"2", "demo", vb::vbYes, "Desea modificarlo?", true},
                          Caso{"20", "vendedor", vb::vbOK, "No puede modificarlo!", false},
                          Caso{"20", "demo", vb::vbNo, "Desea modificarlo?", false},
                          Caso{"20", "demo", vb::vbYes, "Desea modificarlo?", true}}) {
        SCOPED_TRACE(std::string(c.numero) + " " + c.usuario + " " + c.pregunta);
        const bool guardada = QByteArray(c.numero) == "2";
        const QString numero = QString::fromLatin1(c.numero).rightJustified(8, u'0');
        Preparar({tomadas}, QString::fromUtf8(c.usuario));
        frmRelvanta& v = Abrir();
        ServicioMensajes::Guionizar({c.respuesta});
        Numero().Text(QString::fromLatin1(c.numero));
        EXPECT_EQ(Salir(), !c.toma);
        ASSERT_EQ(Textos().size(), 1u);
        EXPECT_EQ(Textos()[0], QStringLiteral("El usuario: OTRA|ana, esta modificando este comprobante!\r\n") +
                                   QString::fromUtf8(c.pregunta));
        EXPECT_EQ(AccesoRelvanta::Nuevo(v), !(c.toma && guardada));
        EXPECT_EQ(Numero().Text(), c.toma ? numero : QStringLiteral("00000003"));
        if (c.toma && !guardada) {
            v.cmdFiltrar_Click();
            EXPECT_EQ(Numero().Text(), numero);
            EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_CTROL_CPTE WHERE NUMERO = '%1'").arg(numero)).toInt(), 1);
        }
        v.close();
    }
}

// The number takes digits and control keys only; anything else typed (a blank too) is refused at once with a
// message; Enter moves on and is not typed.
TEST_F(Validacion, ElNumeroSoloAceptaDigitos) {
    Preparar();
    frmRelvanta& v = Abrir();
    for (const auto& [tecla, queda] : {std::pair{int('5'), int('5')}, std::pair{int('a'), 0}, std::pair{int('-'), 0},
                                       std::pair{int(' '), 0}, std::pair{int(vb::vbKeyBack), int(vb::vbKeyBack)},
                                       std::pair{int(vb::vbKeyReturn), 0}}) {
        ServicioMensajes::LimpiarMostrados();
        int k = tecla;
        v.txtFields_KeyPress(frmRelvanta::kNumero, k);
        EXPECT_EQ(k, queda) << tecla;
        const bool rechazada = tecla >= 32 && queda == 0;
        ASSERT_EQ(ServicioMensajes::Mostrados().size(), rechazada ? 1u : 0u) << tecla;
        if (rechazada) {
            EXPECT_TRUE(ServicioMensajes::Mostrados()[0].texto.contains(QStringLiteral("dígitos")));
        }
    }
    int k = 'a';
    v.txtFields_KeyPress(frmRelvanta::kObservaciones, k);
    EXPECT_EQ(k, 'a');

    v.txtFields_GotFocus(frmRelvanta::kObservaciones);
    const long enfocado = v.txtFields(frmRelvanta::kObservaciones).BackColor();
    v.txtFields_LostFocus(frmRelvanta::kObservaciones);
    EXPECT_NE(v.txtFields(frmRelvanta::kObservaciones).BackColor(), enfocado);
    EXPECT_EQ(v.txtFields(frmRelvanta::kObservaciones).BackColor(), vb::RGB(255, 255, 255));
}
