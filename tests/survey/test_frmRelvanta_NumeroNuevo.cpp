// A clerk starting a new relvanta is given a free number, never a refusal nor another run's relvanta, whatever
// another run of the same user on the same workstation does with the proposed number meanwhile: it may reserve it
// and store its first row at any point of the load, before or after any statement of this window. The other run
// acts from the window's own statements (a trace hook on its connection), at the start of the first statement that
// reads or writes the numbers and relvantas, or at its end: events, not time.
#include "PruebaRelvanta.h"
#include "support/CorridasPrueba.h"

#include <sqlite3.h>

#include "core/Vb.h"

using namespace prueba_relvanta;
namespace NR = NumeroRelvanta;

namespace {

// Another run of the program on the same file: a connection of its own, holding its lock.
class OtraCorrida {
public:
    explicit OtraCorrida(const BaseDePrueba& base) : datos_(base.Abrir(QStringLiteral("demo"))), viva_(*datos_) {}
    QString Titular() const { return viva_.Titular(QStringLiteral("demo")); }
    // Reserves the first number from `desde` on that nobody holds and stores its relvanta's first row: the
    // number taken; -1 (with the reason) when something else failed.
    qint32 TomarYGuardar(qint32 desde) {
        try {
            for (qint32 n = desde;; ++n) {
                try {
                    datos_->Ejecutar(QStringLiteral("INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, USUARIO) "
                                                    "VALUES ('FRRV', '0001', ?, 'X', ?)"),
                                     {NR::Formatear(n), Titular()});
                } catch (const ErrorVB& e) {
                    if (e.NumeroNativo != 2627)
                        throw;
                    datos_->Errores().Clear();
                    continue;
                }
                datos_->Ejecutar(QStringLiteral("INSERT INTO V_MV_RELVANTA (IdArticulo, IdRelvanta, Fechacarga, IdLista, "
                                                "Usuario) VALUES (?, ?, '2024-05-01', '0001', 'otra')"),
                                 {QStringLiteral("1001").rightJustified(25, u' '), n});
                return n;
            }
        } catch (const ErrorVB& e) {
            error = e.Descripcion;
            return -1;
        }
    }
    QString error;

private:
    std::unique_ptr<AccesoDatos> datos_;
    CorridaViva viva_;
};

// Makes the other run act once, at the start or at the end of the first statement of `h` on the numbers.
struct Interferencia {
    OtraCorrida* otra = nullptr;
    qint32 desde = 0;
    qint32 tomado = 0;
    static int Traza(unsigned, void* yo, void* p, void*) {
        auto* i = static_cast<Interferencia*>(yo);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
        const QString texto = QString::fromUtf8(sql ? sql : "").toUpper();
        if (i->tomado == 0 && (texto.contains(QStringLiteral("V_MV_CTROL_CPTE")) || texto.contains(QStringLiteral("V_MV_RELVANTA"))))
            i->tomado = i->otra->TomarYGuardar(i->desde);
        return 0;
    }
};

class NumeroNuevo : public PruebaRelvanta {};

}  // namespace

TEST_F(NumeroNuevo, OtraCorridaQueTomaElNumeroPropuestoEnCualquierMomentoNoFrenaAlUsuario) {
    for (const bool alFinal : {false, true}) {
        for (const bool conEnter : {false, true}) {
            SCOPED_TRACE(testing::Message() << (alFinal ? "after" : "before") << " the first statement"
                                            << (conEnter ? ", the number left with Enter first" : ""));
            ASSERT_NO_FATAL_FAILURE(Preparar());
            frmRelvanta& v = Abrir();
            const QString propuesto = v.txtFields(frmRelvanta::kNumero).Text();
            ASSERT_EQ(propuesto, QStringLiteral("00000003"));
            v.txtFields(frmRelvanta::kCompetidor1).Text(QStringLiteral("Coto"));
            ServicioMensajes::LimpiarMostrados();

            OtraCorrida otra(*base_);
            Interferencia i{&otra, 3};
            sqlite3* h = gDatos().ManejadorSqlite();
            sqlite3_trace_v2(h, alFinal ? SQLITE_TRACE_PROFILE : SQLITE_TRACE_STMT, &Interferencia::Traza, &i);
            if (conEnter) {
                bool cancel = false;
                v.txtFields_Validate(frmRelvanta::kNumero, cancel);
                EXPECT_FALSE(cancel);
            }
            v.cmdFiltrar_Click();
            sqlite3_trace_v2(h, 0, nullptr, nullptr);

            ASSERT_GT(i.tomado, 0) << "the other run never acted " << otra.error.toStdString();
            EXPECT_TRUE(Textos().empty()) << Textos().front().toStdString();
            EXPECT_TRUE(AccesoRelvanta::Nuevo(v));
            const auto mio = NR::Leer(v.txtFields(frmRelvanta::kNumero).Text());
            ASSERT_TRUE(mio.has_value());
            EXPECT_NE(*mio, i.tomado);
            auto r = ReservasPorNumero();
            EXPECT_EQ(r[NR::Formatear(*mio)].usuario, PropietarioLocal());
            EXPECT_EQ(r[NR::Formatear(i.tomado)].usuario, otra.Titular());
            EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(*mio)).toInt(), 0);
            EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM V_MV_RELVANTA WHERE IdRelvanta = %1").arg(i.tomado)).toInt(), 1);
            v.close();
            ventana_.reset();
            LiberarDatos();
        }
    }
}

// A number typed that another run holds is refused, naming who holds it as a person knows them: the workstation
// and the user, never the run's token.
TEST_F(NumeroNuevo, ElAvisoDeUnNumeroAjenoNombraEquipoYUsuarioSinLaCorrida) {
    ASSERT_NO_FATAL_FAILURE(Preparar());
    OtraCorrida otra(*base_);
    const qint32 tomado = otra.TomarYGuardar(7);
    frmRelvanta& v = Abrir();
    ServicioMensajes::LimpiarMostrados();
    v.txtFields(frmRelvanta::kNumero).Text(QString::number(tomado));
    bool cancel = false;
    v.txtFields_Validate(frmRelvanta::kNumero, cancel);
    EXPECT_TRUE(cancel);
    v.txtFields(frmRelvanta::kNumero).Text(QString::number(tomado));
    v.cmdFiltrar_Click();
    const auto textos = Textos();
    ASSERT_EQ(textos.size(), 2u);
    for (const QString& t : textos) {
        EXPECT_TRUE(t.startsWith(QStringLiteral("El usuario: ") + titular::ParaMostrar(otra.Titular()) +
                                 QStringLiteral(", esta modificando este comprobante!")))
            << t.toStdString();
        EXPECT_FALSE(t.contains(QLatin1Char('@'))) << t.toStdString();
        EXPECT_FALSE(t.contains(otra.Titular().section(QLatin1Char('|'), -1).mid(1))) << t.toStdString();
    }
}
