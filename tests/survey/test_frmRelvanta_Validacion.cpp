// The relvanta window's header checks on the demo database: the number field refused when empty or out of
// range (the focus kept), a stored number opened on leaving the field unless another workstation holds
// it, the number field's key filter and the header boxes' focus colour.
#include "PruebaRelvanta.h"

#include "components/TulvaBar.h"
#include "platform/Vb.h"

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

// A stored number held by another workstation: a user is refused and given a free number; an administrator
// is asked, and takes it over on Yes.
TEST_F(Validacion, UnNumeroQueOtroEquipoEditaSoloLoTomaUnAdministrador) {
    const QString aviso = QStringLiteral("El usuario: OTRA|ana, esta modificando este comprobante!\r\n");
    const QString tomada = QStringLiteral("UPDATE V_MV_CTROL_CPTE SET USUARIO = 'OTRA|ana' WHERE NUMERO = '00000002';");
    struct Caso {
        const char* usuario;
        int respuesta;
        const char* pregunta;
        bool abre;
    };
    for (const Caso& c : {Caso{"vendedor", vb::vbOK, "No puede modificarlo!", false},
                          Caso{"demo", vb::vbNo, "Desea modificarlo?", false},
                          Caso{"demo", vb::vbYes, "Desea modificarlo?", true}}) {
        SCOPED_TRACE(std::string(c.usuario) + " " + c.pregunta);
        Preparar({tomada}, QString::fromUtf8(c.usuario));
        frmRelvanta& v = Abrir();
        ServicioMensajes::Guionizar({c.respuesta});
        Numero().Text(QStringLiteral("2"));
        EXPECT_EQ(Salir(), !c.abre);
        ASSERT_EQ(Textos().size(), 1u);
        EXPECT_EQ(Textos()[0], aviso + QString::fromUtf8(c.pregunta));
        EXPECT_EQ(AccesoRelvanta::Nuevo(v), !c.abre);
        EXPECT_EQ(Numero().Text(), c.abre ? QStringLiteral("00000002") : QStringLiteral("00000003"));
        v.close();
    }
}

// The number takes digits and control keys only; Enter moves on and is not typed.
TEST_F(Validacion, ElNumeroSoloAceptaDigitos) {
    Preparar();
    frmRelvanta& v = Abrir();
    for (const auto& [tecla, queda] : {std::pair{int('5'), int('5')}, std::pair{int('a'), 0}, std::pair{int('-'), 0},
                                       std::pair{int(vb::vbKeyBack), int(vb::vbKeyBack)},
                                       std::pair{int(vb::vbKeyReturn), 0}}) {
        int k = tecla;
        v.txtFields_KeyPress(frmRelvanta::kNumero, k);
        EXPECT_EQ(k, queda) << tecla;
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
